// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Loads the built module the way Caja does and drives it through libcaja-extension;
// needs no Caja, no display.
#include <libcaja-extension/caja-file-info.h>
#include <libcaja-extension/caja-menu-provider.h>
#include <libcaja-extension/caja-menu.h>

#include "frischblatt/module/module.hpp"
#include "gtk3_modul_laden.hpp"

FRISCHBLATT_TEST_DATEI_INFO(CAJA_TYPE_FILE_INFO, CajaFileInfoIface, CajaFileInfo)

namespace {
GType anbieterTyp = 0;
}

struct Gast {
    static constexpr const char* kName = "Caja";
    static constexpr bool kTrenner = false;
    static GObject* anbieterLaden(const char* modul) {
        anbieterTyp = test_gtk3_modul_typ(modul, "caja");
        return anbieterTyp ? G_OBJECT(g_object_new(anbieterTyp, nullptr)) : nullptr;
    }
    static GObject* dateiInfo(GFile* ort) { return test_datei_info_neu(ort); }
    static GList* auswahl(GObject* anbieter, GList* infos) {
        return caja_menu_provider_get_file_items(CAJA_MENU_PROVIDER(anbieter), nullptr, infos);
    }
    static GList* ordner(GObject* anbieter, GObject* info) {
        return caja_menu_provider_get_background_items(CAJA_MENU_PROVIDER(anbieter), nullptr,
                                                       reinterpret_cast<CajaFileInfo*>(info));
    }
    static GList* untermenue(GObject* menue) { return caja_menu_get_items(CAJA_MENU(menue)); }
    static constexpr bool kFragtBeimOeffnen = false;
    // Caja asks for the items again from inside the signal's emission.
    static gulong erneuerungZaehlen(GObject* anbieter, GObject* info, int* zaehler);
};

#include "menue_modul_test.hpp"

gulong Gast::erneuerungZaehlen(GObject* anbieter, GObject* info, int* zaehler) {
    return menue_modul_test::nachItemsUpdated(anbieter, info, zaehler);
}

namespace {

// Caja's extension list names a module by its file name without ".so"; the registry
// tool writes that name into Caja's switch.
TEST(CajaModul, DateinameIstDerNameInCajasFreigabe) {
    ASSERT_TRUE(menue_modul_test::anbieter);
    EXPECT_TRUE(g_type_is_a(anbieterTyp, CAJA_TYPE_MENU_PROVIDER));
    EXPECT_EQ(std::filesystem::path(menue_modul_test::kModulPfad).stem(),
              frischblatt::Module::fuer("caja").freigabe.name);
}

}  // namespace

// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Loads the built module the way Nemo does and drives it through libnemo-extension;
// needs no Nemo, no display.
#include <libnemo-extension/nemo-file-info.h>
#include <libnemo-extension/nemo-menu-provider.h>
#include <libnemo-extension/nemo-menu.h>

#include "frischblatt/module/module.hpp"
#include "gtk3_modul_laden.hpp"

FRISCHBLATT_TEST_DATEI_INFO(NEMO_TYPE_FILE_INFO, NemoFileInfoInterface, NemoFileInfo)

namespace {
GType anbieterTyp = 0;
}

struct Gast {
    static constexpr const char* kName = "Nemo";
    static constexpr bool kTrenner = true;
    static GObject* anbieterLaden(const char* modul) {
        anbieterTyp = test_gtk3_modul_typ(modul, "nemo");
        return anbieterTyp ? G_OBJECT(g_object_new(anbieterTyp, nullptr)) : nullptr;
    }
    static GObject* dateiInfo(GFile* ort) { return test_datei_info_neu(ort); }
    static GList* auswahl(GObject* anbieter, GList* infos) {
        return nemo_menu_provider_get_file_items(NEMO_MENU_PROVIDER(anbieter), nullptr, infos);
    }
    static GList* ordner(GObject* anbieter, GObject* info) {
        return nemo_menu_provider_get_background_items(NEMO_MENU_PROVIDER(anbieter), nullptr,
                                                       reinterpret_cast<NemoFileInfo*>(info));
    }
    static GList* untermenue(GObject* menue) { return nemo_menu_get_items(NEMO_MENU(menue)); }
    static constexpr bool kFragtBeimOeffnen = false;
    // Nemo asks for the items again from inside the signal's emission.
    static gulong erneuerungZaehlen(GObject* anbieter, GObject* info, int* zaehler);
};

#include "menue_modul_test.hpp"

gulong Gast::erneuerungZaehlen(GObject* anbieter, GObject* info, int* zaehler) {
    return menue_modul_test::nachItemsUpdated(anbieter, info, zaehler);
}

namespace {

// Nemo's extension list names a C extension by its provider's type name; the registry
// tool writes that name into Nemo's switch.
TEST(NemoModul, TypnameIstDerNameInNemosFreigabe) {
    ASSERT_TRUE(menue_modul_test::anbieter);
    EXPECT_TRUE(g_type_is_a(anbieterTyp, NEMO_TYPE_MENU_PROVIDER));
    EXPECT_EQ(g_type_name(anbieterTyp), frischblatt::Module::fuer("nemo").freigabe.name);
}

}  // namespace

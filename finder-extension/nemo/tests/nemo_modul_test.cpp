// Loads the built module the way Nemo does and drives it through libnemo-extension;
// needs no Nemo, no display.
#include <libnemo-extension/nemo-file-info.h>
#include <libnemo-extension/nemo-menu-provider.h>
#include <libnemo-extension/nemo-menu.h>

#include "frischblatt/registry/gastgeber_schalter.hpp"
#include "gtk3_modul_laden.hpp"

// ---- A file-info object as Nemo hands them to menu providers: a location only.
struct TestNemoInfo {
    GObject parent;
    GFile* ort;
};
struct TestNemoInfoClass {
    GObjectClass parent;
};
static void test_nemo_info_schnittstelle(NemoFileInfoInterface* s);
G_DEFINE_TYPE_WITH_CODE(TestNemoInfo, test_nemo_info, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(NEMO_TYPE_FILE_INFO, test_nemo_info_schnittstelle))
static void test_nemo_info_init(TestNemoInfo*) {}
static void test_nemo_info_finalize(GObject* o) {
    g_clear_object(&reinterpret_cast<TestNemoInfo*>(o)->ort);
    G_OBJECT_CLASS(test_nemo_info_parent_class)->finalize(o);
}
static void test_nemo_info_class_init(TestNemoInfoClass* k) {
    G_OBJECT_CLASS(k)->finalize = test_nemo_info_finalize;
}
static void test_nemo_info_schnittstelle(NemoFileInfoInterface* s) {
    s->get_location = [](NemoFileInfo* i) -> GFile* {
        return G_FILE(g_object_ref(reinterpret_cast<TestNemoInfo*>(i)->ort));
    };
}

namespace {
GType anbieterTyp = 0;
}

struct Gast {
    static constexpr const char* name = "Nemo";
    static constexpr bool trenner = true;
    static GObject* anbieterLaden(const char* modul) {
        anbieterTyp = test_gtk3_modul_typ(modul, "nemo");
        return anbieterTyp ? G_OBJECT(g_object_new(anbieterTyp, nullptr)) : nullptr;
    }
    static GObject* dateiInfo(GFile* ort) {
        auto* info = static_cast<TestNemoInfo*>(g_object_new(test_nemo_info_get_type(), nullptr));
        info->ort = ort;
        return G_OBJECT(info);
    }
    static GList* auswahl(GObject* anbieter, GList* infos) {
        return nemo_menu_provider_get_file_items(NEMO_MENU_PROVIDER(anbieter), nullptr, infos);
    }
    static GList* ordner(GObject* anbieter, GObject* info) {
        return nemo_menu_provider_get_background_items(NEMO_MENU_PROVIDER(anbieter), nullptr,
                                                       reinterpret_cast<NemoFileInfo*>(info));
    }
    static GList* untermenue(GObject* menue) { return nemo_menu_get_items(NEMO_MENU(menue)); }
};

#include "gtk3_modul_test.hpp"

namespace {

// Nemo's extension list names a C extension by its provider's type name; the registry
// tool writes that name into Nemo's switch.
TEST(NemoModul, TypnameIstDerNameInNemosSchalter) {
    ASSERT_TRUE(gtk3_modul_test::anbieter);
    EXPECT_TRUE(g_type_is_a(anbieterTyp, NEMO_TYPE_MENU_PROVIDER));
    EXPECT_EQ(g_type_name(anbieterTyp), frischblatt::Gastgeberschalter::nemo.name);
}

}  // namespace

// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Loads the built module the way Thunar does, as a provider plug-in, and drives it
// through thunarx-3; needs no Thunar, no display.
#include <gmodule.h>

#include "../src/thunarx.hpp"
#include "gtk3_modul_laden.hpp"

FRISCHBLATT_TEST_DATEI_INFO(THUNARX_TYPE_FILE_INFO, ThunarxFileInfoIface, ThunarxFileInfo)

// ---- Thunar's provider plug-in: a type module that also offers its type registration
// through ThunarxProviderPlugin.
struct TestPlugin {
    GTypeModule parent;
    GModule* bibliothek;
    gboolean resident;
};
struct TestPluginClass {
    GTypeModuleClass parent;
};
static void test_plugin_schnittstelle(ThunarxProviderPluginIface* s);
G_DEFINE_TYPE_WITH_CODE(TestPlugin, test_plugin, G_TYPE_TYPE_MODULE,
                        G_IMPLEMENT_INTERFACE(THUNARX_TYPE_PROVIDER_PLUGIN,
                                              test_plugin_schnittstelle))

namespace {
const char* pluginPfad = nullptr;
void (*listTypes)(const GType**, gint*) = nullptr;
}  // namespace

static gboolean test_plugin_load(GTypeModule* basis) {
    auto* plugin = reinterpret_cast<TestPlugin*>(basis);
    plugin->bibliothek = g_module_open(pluginPfad, G_MODULE_BIND_LAZY);
    gpointer a = nullptr, b = nullptr, c = nullptr;
    if (!plugin->bibliothek ||
        !g_module_symbol(plugin->bibliothek, "thunar_extension_initialize", &a) ||
        !g_module_symbol(plugin->bibliothek, "thunar_extension_shutdown", &b) ||
        !g_module_symbol(plugin->bibliothek, "thunar_extension_list_types", &c)) {
        return FALSE;
    }
    listTypes = reinterpret_cast<void (*)(const GType**, gint*)>(c);
    reinterpret_cast<void (*)(ThunarxProviderPlugin*)>(a)(THUNARX_PROVIDER_PLUGIN(plugin));
    return TRUE;
}
static void test_plugin_unload(GTypeModule*) {}
static void test_plugin_init(TestPlugin*) {}
static void test_plugin_class_init(TestPluginClass* klasse) {
    G_TYPE_MODULE_CLASS(klasse)->load = test_plugin_load;
    G_TYPE_MODULE_CLASS(klasse)->unload = test_plugin_unload;
    // The interface's "resident" property, kept in the instance.
    auto* objekt = G_OBJECT_CLASS(klasse);
    objekt->get_property = [](GObject* o, guint, GValue* wert, GParamSpec*) {
        g_value_set_boolean(wert, reinterpret_cast<TestPlugin*>(o)->resident);
    };
    objekt->set_property = [](GObject* o, guint, const GValue* wert, GParamSpec*) {
        reinterpret_cast<TestPlugin*>(o)->resident = g_value_get_boolean(wert);
    };
    g_object_class_override_property(objekt, 1, "resident");
}
static void test_plugin_schnittstelle(ThunarxProviderPluginIface* s) {
    s->get_resident = [](const ThunarxProviderPlugin* p) {
        return reinterpret_cast<const TestPlugin*>(p)->resident;
    };
    s->set_resident = [](ThunarxProviderPlugin* p, gboolean resident) {
        reinterpret_cast<TestPlugin*>(p)->resident = resident;
    };
    s->register_type = [](ThunarxProviderPlugin* p, GType eltern, const gchar* name,
                          const GTypeInfo* info, GTypeFlags flags) {
        return g_type_module_register_type(G_TYPE_MODULE(p), eltern, name, info, flags);
    };
    s->add_interface = [](ThunarxProviderPlugin* p, GType typ, GType schnittstelle,
                          const GInterfaceInfo* info) {
        g_type_module_add_interface(G_TYPE_MODULE(p), typ, schnittstelle, info);
    };
}

namespace {
TestPlugin* plugin = nullptr;
}

struct Gast {
    static constexpr const char* kName = "Thunar";
    static constexpr bool kTrenner = false;
    static GObject* anbieterLaden(const char* modul) {
        pluginPfad = modul;
        plugin = static_cast<TestPlugin*>(g_object_new(test_plugin_get_type(), nullptr));
        if (!g_type_module_use(G_TYPE_MODULE(plugin)) || !listTypes) {
            return nullptr;
        }
        const GType* typen = nullptr;
        gint anzahl = 0;
        listTypes(&typen, &anzahl);
        return anzahl == 1 ? G_OBJECT(g_object_new(typen[0], nullptr)) : nullptr;
    }
    static GObject* dateiInfo(GFile* ort) { return test_datei_info_neu(ort); }
    // thunarx's request functions insist on a GtkWindow, which needs a display; the
    // requests go through the provider's interface table instead, with the checks of
    // those functions that apply without one.
    static GList* auswahl(GObject* anbieter, GList* infos) {
        return THUNARX_MENU_PROVIDER_GET_IFACE(anbieter)->get_file_menu_items(
            THUNARX_MENU_PROVIDER(anbieter), nullptr, infos);
    }
    static GList* ordner(GObject* anbieter, GObject* info) {
        if (!THUNARX_IS_FILE_INFO(info)) {
            return nullptr;
        }
        return THUNARX_MENU_PROVIDER_GET_IFACE(anbieter)->get_folder_menu_items(
            THUNARX_MENU_PROVIDER(anbieter), nullptr, THUNARX_FILE_INFO(info));
    }
    static GList* untermenue(GObject* menue) { return thunarx_menu_get_items(THUNARX_MENU(menue)); }
    static constexpr bool kFragtBeimOeffnen = true;
    static gulong erneuerungZaehlen(GObject*, GObject*, int*) { return 0; }
};

#include "menue_modul_test.hpp"

namespace {

// The module's state cannot be unloaded and loaded again: it asks Thunar to keep it.
TEST(ThunarModul, BleibtGeladen) {
    ASSERT_TRUE(menue_modul_test::anbieter);
    EXPECT_TRUE(THUNARX_IS_MENU_PROVIDER(menue_modul_test::anbieter));
    EXPECT_TRUE(thunarx_provider_plugin_get_resident(THUNARX_PROVIDER_PLUGIN(plugin)));
}

}  // namespace

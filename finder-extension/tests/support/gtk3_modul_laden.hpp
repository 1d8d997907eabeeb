// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A GTypeModule that loads a module file as Nemo's and Caja's own type modules do: it
// looks up <praefix>_module_initialize, _shutdown and _list_types and makes an object
// of the first type listed. Include in one source file per program.
#include <gmodule.h>

#include <string>

// One loaded module: the caller's path and symbol prefix go in, and the load callback fills in the
// library handle and the two entry points. The parent has to stay the first member, because
// GObject treats a pointer to this struct and a pointer to its GTypeModule as the same address.
struct TestGtk3Modul {
    GTypeModule parent;
    // Both strings are borrowed, not copied, so they must stay valid until the load callback has
    // read them.
    const char* pfad;
    const char* praefix;
    GModule* bibliothek;
    void (*initialize)(GTypeModule*);
    void (*list_types)(const GType**, int*);
};
struct TestGtk3ModulClass {
    GTypeModuleClass parent;
};
// Generates test_gtk3_modul_get_type and ties in the instance and class init functions defined
// further down, which must keep these exact names.
G_DEFINE_TYPE(TestGtk3Modul, test_gtk3_modul, G_TYPE_TYPE_MODULE)

static gboolean test_gtk3_modul_load(GTypeModule* basis) {
    auto* modul = reinterpret_cast<TestGtk3Modul*>(basis);
    // Lazy binding resolves the module's functions at their first call, so a missing one need not
    // show up here.
    modul->bibliothek = g_module_open(modul->pfad, G_MODULE_BIND_LAZY);
    if (!modul->bibliothek) {
        return FALSE;
    }
    // A std::string, so that the suffixes can be appended: the prefix "nemo" gives
    // "nemo_module_initialize".
    const std::string praefix = modul->praefix;
    gpointer a = nullptr, b = nullptr, c = nullptr;
    // All three symbols must exist or the load fails. The shutdown function is only checked for
    // presence; its address in b is not kept.
    if (!g_module_symbol(modul->bibliothek, (praefix + "_module_initialize").c_str(), &a) ||
        !g_module_symbol(modul->bibliothek, (praefix + "_module_shutdown").c_str(), &b) ||
        !g_module_symbol(modul->bibliothek, (praefix + "_module_list_types").c_str(), &c)) {
        return FALSE;
    }
    // A looked-up symbol carries no type, so these signatures must match the module's own
    // definitions; the compiler cannot check it.
    modul->initialize = reinterpret_cast<void (*)(GTypeModule*)>(a);
    modul->list_types = reinterpret_cast<void (*)(const GType**, int*)>(c);
    // The module registers its types against this GTypeModule here, which has to happen before
    // list_types is asked for them.
    modul->initialize(basis);
    return TRUE;
}
// The library stays open, so code and type data inside it remain valid.
static void test_gtk3_modul_unload(GTypeModule*) {}
static void test_gtk3_modul_init(TestGtk3Modul*) {}
// GTypeModule reaches the loader through these class slots, the first use of a module calling
// load.
static void test_gtk3_modul_class_init(TestGtk3ModulClass* klasse) {
    G_TYPE_MODULE_CLASS(klasse)->load = test_gtk3_modul_load;
    G_TYPE_MODULE_CLASS(klasse)->unload = test_gtk3_modul_unload;
}

// Loads the module at `pfad` and answers the one type it lists, or 0.
inline GType test_gtk3_modul_typ(const char* pfad, const char* praefix) {
    // The reference is kept for good: GType goes on using the module object as the plugin behind
    // the types registered with it.
    auto* modul = static_cast<TestGtk3Modul*>(g_object_new(test_gtk3_modul_get_type(), nullptr));
    modul->pfad = pfad;
    modul->praefix = praefix;
    // Runs the load callback, so path and prefix must be set by now. The use is not given back,
    // which keeps the types available to the caller.
    if (!g_type_module_use(G_TYPE_MODULE(modul))) {
        return 0;
    }
    // The array belongs to the module and is not freed here.
    const GType* typen = nullptr;
    int anzahl = 0;
    modul->list_types(&typen, &anzahl);
    // Exactly one type is accepted: a count of 0 or 2 gives 0, the same answer as a failed load.
    return anzahl == 1 ? typen[0] : 0;
}

// A file-info object of the host's type as the host hands them to menu providers, with
// its location only: TestDateiInfo, made by test_datei_info_neu(ort), which takes `ort`.
// SCHNITTSTELLE is the interface's GType, STRUKTUR its vtable, INFO its instance type.
#define FRISCHBLATT_TEST_DATEI_INFO(SCHNITTSTELLE, STRUKTUR, INFO)                               \
    struct TestDateiInfo {                                                                       \
        GObject parent;                                                                          \
        GFile* ort;                                                                              \
    };                                                                                           \
    struct TestDateiInfoClass {                                                                  \
        GObjectClass parent;                                                                     \
    };                                                                                           \
    static void test_datei_info_schnittstelle(STRUKTUR* s) {                                     \
        s->get_location = [](INFO* i) -> GFile* {                                                \
            return G_FILE(g_object_ref(reinterpret_cast<TestDateiInfo*>(i)->ort));               \
        };                                                                                       \
    }                                                                                            \
    G_DEFINE_TYPE_WITH_CODE(TestDateiInfo, test_datei_info, G_TYPE_OBJECT,                       \
                            G_IMPLEMENT_INTERFACE(SCHNITTSTELLE, test_datei_info_schnittstelle)) \
    static void test_datei_info_init(TestDateiInfo*) {}                                          \
    static void test_datei_info_finalize(GObject* o) {                                           \
        g_clear_object(&reinterpret_cast<TestDateiInfo*>(o)->ort);                               \
        G_OBJECT_CLASS(test_datei_info_parent_class)->finalize(o);                               \
    }                                                                                            \
    static void test_datei_info_class_init(TestDateiInfoClass* k) {                              \
        G_OBJECT_CLASS(k)->finalize = test_datei_info_finalize;                                  \
    }                                                                                            \
    [[maybe_unused]] static GObject* test_datei_info_neu(GFile* ort) {                           \
        auto* info =                                                                             \
            static_cast<TestDateiInfo*>(g_object_new(test_datei_info_get_type(), nullptr));      \
        info->ort = ort;                                                                         \
        return G_OBJECT(info);                                                                   \
    }

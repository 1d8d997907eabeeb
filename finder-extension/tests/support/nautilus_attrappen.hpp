// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Stand-ins for what GNOME Files gives a module: the type module that loads it and the
// file-info objects of its menu requests. Include in one source file per program.
#include <gmodule.h>
#include <nautilus-extension.h>

#include <cstdlib>

// ---- A GTypeModule that loads a module file as GNOME Files' own type module does.

// The module file that the next g_type_module_use() loads.
inline const char* test_modul_pfad = nullptr;

// `parent` must stay the first member, because GObject casts between the instance and its
// GTypeModule base. The remaining fields start zeroed, and the three function pointers are set
// only once a load has found all the symbols.
struct TestModul {
    GTypeModule parent;
    GModule* bibliothek;
    void (*initialize)(GTypeModule*);
    void (*shutdown)();
    void (*list_types)(const GType**, int*);
};
struct TestModulClass {
    GTypeModuleClass parent;
};
G_DEFINE_TYPE(TestModul, test_modul, G_TYPE_TYPE_MODULE)

static gboolean test_modul_load(GTypeModule* basis) {
    auto* modul = reinterpret_cast<TestModul*>(basis);
    // The path is read here, not when the object is created, so it must be set before
    // g_type_module_use(). With a null path, g_module_open() opens the running program itself
    // instead of failing.
    modul->bibliothek = g_module_open(test_modul_pfad, G_MODULE_BIND_LAZY);
    if (!modul->bibliothek) {
        return FALSE;
    }
    gpointer a = nullptr, b = nullptr, c = nullptr;
    // All three entry points must exist before any of them runs; a missing one makes
    // g_type_module_use() report failure.
    if (!g_module_symbol(modul->bibliothek, "nautilus_module_initialize", &a) ||
        !g_module_symbol(modul->bibliothek, "nautilus_module_shutdown", &b) ||
        !g_module_symbol(modul->bibliothek, "nautilus_module_list_types", &c)) {
        return FALSE;
    }
    modul->initialize = reinterpret_cast<void (*)(GTypeModule*)>(a);
    modul->shutdown = reinterpret_cast<void (*)()>(b);
    modul->list_types = reinterpret_cast<void (*)(const GType**, int*)>(c);
    // Runs while the type module is in use, so the module can register its dynamic types on
    // `basis`. Nothing here calls `shutdown`; that is left to the test.
    modul->initialize(basis);
    return TRUE;
}
// Keeps the library mapped when the use count falls to zero, so its code and types stay valid.
static void test_modul_unload(GTypeModule*) {}
static void test_modul_init(TestModul*) {}
static void test_modul_class_init(TestModulClass* klasse) {
    G_TYPE_MODULE_CLASS(klasse)->load = test_modul_load;
    G_TYPE_MODULE_CLASS(klasse)->unload = test_modul_unload;
}

// ---- A file-info object as GNOME Files hands them to menu providers.

struct TestDateiInfo {
    GObject parent;
    // An owned reference, released in finalize. The location getters below use it without a null
    // check, so set it before handing the object out.
    GFile* ort;
    // Decides the directory flag, the file type and the MIME type together, so the three agree.
    gboolean ordner;
    int* erneuert;  // counts changes of extension attributes, if set
};
struct TestDateiInfoClass {
    GObjectClass parent;
};
// Declared ahead because the type macro below already names it.
static void test_datei_info_schnittstelle(NautilusFileInfoInterface* s);
G_DEFINE_TYPE_WITH_CODE(TestDateiInfo, test_datei_info, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(NAUTILUS_TYPE_FILE_INFO,
                                              test_datei_info_schnittstelle))

static TestDateiInfo* info(NautilusFileInfo* i) {
    return reinterpret_cast<TestDateiInfo*>(i);
}
static void test_datei_info_init(TestDateiInfo*) {}
static void test_datei_info_finalize(GObject* o) {
    // g_clear_object() accepts null, so an object that never got a location can still be
    // finalized.
    g_clear_object(&reinterpret_cast<TestDateiInfo*>(o)->ort);
    G_OBJECT_CLASS(test_datei_info_parent_class)->finalize(o);
}
static void test_datei_info_class_init(TestDateiInfoClass* k) {
    G_OBJECT_CLASS(k)->finalize = test_datei_info_finalize;
}
static void test_datei_info_schnittstelle(NautilusFileInfoInterface* s) {
    s->is_gone = [](NautilusFileInfo*) -> gboolean { return FALSE; };
    s->add_string_attribute = [](NautilusFileInfo* i, const char*, const char*) {
        // Attributes are counted, not stored: two calls raise a counter of 0 to 2, whatever their
        // names and values.
        if (info(i)->erneuert) {
            ++*info(i)->erneuert;
        }
    };
    s->get_location = [](NautilusFileInfo* i) -> GFile* {
        // The caller receives a reference of its own; without the extra one, its unref would use
        // up the one held in `ort`.
        return G_FILE(g_object_ref(info(i)->ort));
    };
    s->get_uri = [](NautilusFileInfo* i) { return g_file_get_uri(info(i)->ort); };
    s->get_name = [](NautilusFileInfo* i) { return g_file_get_basename(info(i)->ort); };
    s->get_uri_scheme = [](NautilusFileInfo* i) { return g_file_get_uri_scheme(info(i)->ort); };
    s->get_parent_location = [](NautilusFileInfo* i) { return g_file_get_parent(info(i)->ort); };
    s->get_parent_uri = [](NautilusFileInfo* i) -> char* {
        GFile* eltern = g_file_get_parent(info(i)->ort);
        char* uri = eltern ? g_file_get_uri(eltern) : g_strdup("");
        if (eltern) {
            g_object_unref(eltern);
        }
        return uri;
    };
    s->is_directory = [](NautilusFileInfo* i) { return info(i)->ordner; };
    s->get_file_type = [](NautilusFileInfo* i) {
        return info(i)->ordner ? G_FILE_TYPE_DIRECTORY : G_FILE_TYPE_REGULAR;
    };
    s->get_mime_type = [](NautilusFileInfo* i) {
        // The caller frees the result, so the literals have to be duplicated.
        return g_strdup(info(i)->ordner ? "inode/directory" : "application/octet-stream");
    };
}

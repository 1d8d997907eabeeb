// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <dlfcn.h>

#include <gio/gio.h>

// The host display's services, for modules that link no toolkit of their own: GNOME
// Files runs GTK 4, the others GTK 3, and both name these alike. Each is looked up in the
// process at the moment of need; without a display (a host test) there is none.
namespace frischblatt::gastgeber::gdk {

// The process's function `name` as a `Funktion`, or null.
template <class Funktion>
Funktion suchen(const char* name) {
    return reinterpret_cast<Funktion>(dlsym(RTLD_DEFAULT, name));
}

// The default display, or null.
inline void* anzeige() {
    const auto standard = suchen<void* (*)()>("gdk_display_get_default");
    return standard ? standard() : nullptr;
}

// The display's alert sound.
inline void piepen() {
    const auto piep = suchen<void (*)(void*)>("gdk_display_beep");
    if (void* display = piep ? anzeige() : nullptr) {
        piep(display);
    }
}

// A new reference to the launch context of the display, or null.
inline GAppLaunchContext* startkontext() {
    const auto kontext =
        suchen<GAppLaunchContext* (*)(void*)>("gdk_display_get_app_launch_context");
    void* display = kontext ? anzeige() : nullptr;
    return display ? kontext(display) : nullptr;
}

}  // namespace frischblatt::gastgeber::gdk

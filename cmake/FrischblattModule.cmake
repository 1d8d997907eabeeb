# One table of the file managers Frischblatt has a module for, generated from the module
# targets into the build tree as frischblatt/extension/module.hpp (target frischblatt_module).
# The app's extension dialog and the registry's Dolphin switch read it, and the package
# check reads its plain-text twin (generated/module.txt); nothing else knows
# module names or the folders the file managers load them from.
#
# A new host is one more frischblatt_modul_zeile() call. Its folder comes from the module
# target's property FRISCHBLATT_HOST_ORDNER when the host's CMake sets it, else from the
# given pkg-config variable, else from the fallback.

add_library(frischblatt_module INTERFACE)
set(_fb_module_include "${CMAKE_BINARY_DIR}/generated/include")
target_include_directories(frischblatt_module INTERFACE "${_fb_module_include}")

set(_FB_MODUL_ZEILEN "")
set(_FB_MODUL_ANZAHL 0)
set(_FB_MODUL_LISTE "")

# frischblatt_modul_zeile(<target> <name key> <module file> <program> <restart command>
#                         <pkg-config module> <pkg-config variable> <fallback folder>)
function(frischblatt_modul_zeile ziel name datei programm neustart paket variable ersatz)
    set(gebaut false)
    set(ordner "")
    if(TARGET ${ziel})
        set(gebaut true)
        set(datei "$<TARGET_FILE_NAME:${ziel}>")
        get_target_property(ordner ${ziel} FRISCHBLATT_HOST_ORDNER)
        if(NOT ordner)
            set(ordner "")
            if(paket)
                pkg_get_variable(ordner ${paket} ${variable})
            endif()
            if(NOT ordner)
                set(ordner "${ersatz}")
            endif()
        endif()
    endif()
    string(APPEND _FB_MODUL_ZEILEN
        "    {\"${name}\", \"${datei}\", \"${ordner}\", \"${programm}\", \"${neustart}\", ${gebaut}},\n")
    math(EXPR _FB_MODUL_ANZAHL "${_FB_MODUL_ANZAHL} + 1")
    if(gebaut)
        string(APPEND _FB_MODUL_LISTE "${ziel} ${ordner} ${datei}\n")
    endif()
    set(_FB_MODUL_LISTE "${_FB_MODUL_LISTE}" PARENT_SCOPE)
    set(_FB_MODUL_ZEILEN "${_FB_MODUL_ZEILEN}" PARENT_SCOPE)
    set(_FB_MODUL_ANZAHL "${_FB_MODUL_ANZAHL}" PARENT_SCOPE)
endfunction()

set(_fb_lib "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}")
frischblatt_modul_zeile(frischblatt-nautilus "app.verwaltung.nautilus" "libfrischblatt-nautilus.so"
    "nautilus" "nautilus -q" libnautilus-extension-4 extensiondir "${_fb_lib}/nautilus/extensions-4")
frischblatt_modul_zeile(frischblatt-dolphin "app.verwaltung.dolphin" "frischblatt-dolphin.so"
    "dolphin" "kquitapp5 dolphin" "" "" "${FRISCHBLATT_DOLPHIN_PLUGIN_DIR}")
frischblatt_modul_zeile(frischblatt-nemo "app.verwaltung.nemo" "libfrischblatt-nemo.so"
    "nemo" "nemo -q" libnemo-extension extensiondir "${_fb_lib}/nemo/extensions-3.0")
frischblatt_modul_zeile(frischblatt-caja "app.verwaltung.caja" "libfrischblatt-caja.so"
    "caja" "caja -q" libcaja-extension extensiondir "${_fb_lib}/caja/extensions-2.0")
frischblatt_modul_zeile(frischblatt-thunar "app.verwaltung.thunar" "libfrischblatt-thunar.so"
    "thunar" "thunar -q" thunarx-3 extensionsdir "${_fb_lib}/thunarx-3")

file(READ "${CMAKE_CURRENT_LIST_DIR}/module.hpp.in" _fb_vorlage)
string(CONFIGURE "${_fb_vorlage}" _fb_inhalt @ONLY)
file(GENERATE OUTPUT "${_fb_module_include}/frischblatt/extension/module.hpp"
    CONTENT "${_fb_inhalt}")

# The same table for scripts (tools/paket-probe), one built module a line:
# <package> <module folder> <module file>.
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/generated/module.txt" CONTENT "${_FB_MODUL_LISTE}")

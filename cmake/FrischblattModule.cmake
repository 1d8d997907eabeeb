# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# The host table (finder-extension/gastgebertabelle.cmake), generated for those who read
# it after the build is configured:
# - frischblatt/module/module.hpp in the build tree (target frischblatt_module), for the
#   app's extension dialog and the registry tool, which keeps the hosts' own switches;
# - generated/module.txt, one built module a line, for tools/paket-probe and
#   tools/install-and-start;
# - generated/gastgeber.md, the host table of README.md, which the test
#   readme_gastgebertabelle compares with the README.
# Included after the modules' targets exist: a row's module counts as built when its
# target does.

add_library(frischblatt_module INTERFACE)
set(_fb_module_include "${CMAKE_BINARY_DIR}/generated/include")
target_include_directories(frischblatt_module INTERFACE "${_fb_module_include}")

set(_FB_MODUL_ZEILEN "")
set(_FB_MODUL_LISTE "")
set(_FB_README_ZEILEN "")
frischblatt_gastgeber_liste(_fb_gastgeber)
list(LENGTH _fb_gastgeber _FB_MODUL_ANZAHL)
foreach(_fb_ordner IN LISTS _fb_gastgeber)
    foreach(_fb_feld IN ITEMS NAME TEXT PROGRAMM NEUSTART DATEI PAKETE FREIGABE)
        frischblatt_gastgeber_feld(_fb_${_fb_feld} ${_fb_ordner} ${_fb_feld})
    endforeach()
    frischblatt_gastgeber_ziel(_fb_ziel ${_fb_ordner})
    frischblatt_gastgeber_freigabename(_fb_freigabename ${_fb_ordner})
    set(_fb_gebaut false)
    set(_fb_modulordner "")
    if(TARGET ${_fb_ziel})
        set(_fb_gebaut true)
        get_target_property(_fb_modulordner ${_fb_ziel} FRISCHBLATT_HOST_ORDNER)
        string(APPEND _FB_MODUL_LISTE "${_fb_ziel}\t${_fb_modulordner}\t${_fb_DATEI}\t"
                                      "${_fb_PROGRAMM}\t${_fb_NEUSTART}\t${_fb_NAME}\n")
    endif()
    set(_fb_freigabe "Freigabeort::keine, \"\", \"\", \"\"")
    if(_fb_FREIGABE)
        list(GET _fb_FREIGABE 0 _fb_ablage)
        list(GET _fb_FREIGABE 1 _fb_schema)
        list(GET _fb_FREIGABE 2 _fb_schluessel)
        string(CONCAT _fb_freigabe "Freigabeort::${_fb_ablage}, \"${_fb_schema}\", "
                                   "\"${_fb_schluessel}\", \"${_fb_freigabename}\"")
    endif()
    string(APPEND _FB_MODUL_ZEILEN
        "    {\"${_fb_TEXT}\", \"${_fb_DATEI}\", \"${_fb_modulordner}\", \"${_fb_PROGRAMM}\", "
        "\"${_fb_NEUSTART}\", ${_fb_gebaut}, {${_fb_freigabe}}},\n")
    # The README's table stands for every release; the rest is for the one built for.
    frischblatt_gastgeber_feld_je_release(_fb_pakete_text ${_fb_ordner} PAKETE "" "")
    frischblatt_gastgeber_feld_je_release(_fb_neustart_text ${_fb_ordner} NEUSTART "`" "`")
    frischblatt_gastgeber_feld(_fb_pflicht ${_fb_ordner} PFLICHT)
    string(TOUPPER "`FRISCHBLATT_${_fb_ordner}`" _fb_option)
    if(_fb_pflicht)
        set(_fb_option "(always built)")
    endif()
    string(APPEND _FB_README_ZEILEN
        "| ${_fb_NAME} | ${_fb_neustart_text} | `${_fb_ziel}` | `${_fb_DATEI}` "
        "| `finder-extension/${_fb_ordner}/` | ${_fb_pakete_text} | ${_fb_option} |\n")
endforeach()

file(READ "${CMAKE_CURRENT_LIST_DIR}/module.hpp.in" _fb_vorlage)
string(CONFIGURE "${_fb_vorlage}" _fb_inhalt @ONLY)
file(GENERATE OUTPUT "${_fb_module_include}/frischblatt/module/module.hpp"
    CONTENT "${_fb_inhalt}")

# <package> <module folder> <module file> <program> <quit command> <name>, separated by tabs.
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/generated/module.txt" CONTENT "${_FB_MODUL_LISTE}")

string(CONCAT _fb_readme_tabelle
    "| File manager | Quit it with | Module package | Module | Source "
    "| Built with (Debian) | Leave out with |\n"
    "|---|---|---|---|---|---|---|\n"
    "${_FB_README_ZEILEN}")
file(WRITE "${CMAKE_BINARY_DIR}/generated/gastgeber.md" "${_fb_readme_tabelle}")
if(FRISCHBLATT_BUILD_TESTS)
    add_test(NAME readme_gastgebertabelle
        COMMAND ${CMAKE_COMMAND} -D "TABELLE=${CMAKE_BINARY_DIR}/generated/gastgeber.md"
                -D "README=${PROJECT_SOURCE_DIR}/README.md"
                -P "${CMAKE_CURRENT_LIST_DIR}/FrischblattReadmePruefen.cmake")
endif()

# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# The host table (finder-extension/gastgebertabelle.cmake): the function that makes a
# row, the functions that read it, and the two that build and install a host's module
# from its row. Included from the top-level CMakeLists.txt, so every folder may read the table.

set_property(GLOBAL PROPERTY FRISCHBLATT_GASTGEBER "")

# A row may give the fields that differ between Debian releases once more for one
# release, as <field>_<release> (NEUSTART_13): on that release (FRISCHBLATT_DEBIAN,
# cmake/FrischblattSettings.cmake) the build reads that instead of <field>. The releases
# a row may give fields for, and the fields that may differ between them:
set(_FB_GASTGEBER_RELEASES 13)
set(_FB_GASTGEBER_JE_RELEASE NEUSTART FINDEN PAKETE)

set(_FB_GASTGEBER_WERTE NAME TEXT PROGRAMM NEUSTART DATEI PAKET)
set(_FB_GASTGEBER_LISTEN PKGCONFIG FINDEN PAKETE FREIGABE)
foreach(_fb_release IN LISTS _FB_GASTGEBER_RELEASES)
    list(APPEND _FB_GASTGEBER_WERTE NEUSTART_${_fb_release})
    list(APPEND _FB_GASTGEBER_LISTEN FINDEN_${_fb_release} PAKETE_${_fb_release})
endforeach()

# A row of the host table; the fields are described at the top of
# finder-extension/gastgebertabelle.cmake.
function(frischblatt_gastgeber ordner)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "PFLICHT" "${_FB_GASTGEBER_WERTE}"
                          "${_FB_GASTGEBER_LISTEN}")
    set(fehler "")
    foreach(feld IN ITEMS NAME TEXT PROGRAMM NEUSTART DATEI PAKETE PAKET)
        if(NOT ARG_${feld})
            string(APPEND fehler " ${feld} is missing.")
        endif()
    endforeach()
    if(ARG_UNPARSED_ARGUMENTS)
        string(APPEND fehler " Unknown: ${ARG_UNPARSED_ARGUMENTS}.")
    endif()
    list(LENGTH ARG_PKGCONFIG n)
    if(NOT ((n EQUAL 3 AND NOT ARG_FINDEN) OR (n EQUAL 0 AND ARG_FINDEN)))
        string(APPEND fehler " Give either PKGCONFIG <module> <prefix> <variable> or FINDEN.")
    endif()
    if(NOT ARG_DATEI MATCHES "\\.so$")
        string(APPEND fehler " DATEI must end in .so.")
    endif()
    if(ARG_FREIGABE)
        list(LENGTH ARG_FREIGABE n)
        list(GET ARG_FREIGABE 0 ablage)
        list(GET ARG_FREIGABE -1 form)
        if(NOT n EQUAL 4 OR NOT ablage MATCHES "^(gsettings|kservicemenu)$"
           OR NOT form MATCHES "^(datei|typ)$")
            string(APPEND fehler " FREIGABE is gsettings|kservicemenu <schema> <key> datei|typ.")
        endif()
    endif()
    get_property(bekannt GLOBAL PROPERTY FRISCHBLATT_GASTGEBER)
    if(ordner IN_LIST bekannt)
        string(APPEND fehler " The folder has a row already.")
    endif()
    if(fehler)
        message(FATAL_ERROR "Host table, row ${ordner}:${fehler}")
    endif()
    foreach(feld IN LISTS _FB_GASTGEBER_WERTE _FB_GASTGEBER_LISTEN ITEMS PFLICHT)
        set_property(GLOBAL PROPERTY FRISCHBLATT_GASTGEBER_${ordner}_${feld} "${ARG_${feld}}")
    endforeach()
    set_property(GLOBAL APPEND PROPERTY FRISCHBLATT_GASTGEBER ${ordner})
endfunction()

# frischblatt_gastgeber_liste(<out>): the folders of the rows, in the table's order.
function(frischblatt_gastgeber_liste out)
    get_property(liste GLOBAL PROPERTY FRISCHBLATT_GASTGEBER)
    set(${out} "${liste}" PARENT_SCOPE)
endfunction()

# frischblatt_gastgeber_feld(<out> <folder> <field>): a field of a row (a list for
# PKGCONFIG, FINDEN, PAKETE and FREIGABE; empty when the row leaves it out), as it is on
# the release built for (FRISCHBLATT_DEBIAN).
function(frischblatt_gastgeber_feld out ordner feld)
    get_property(wert GLOBAL PROPERTY FRISCHBLATT_GASTGEBER_${ordner}_${feld})
    if(FRISCHBLATT_DEBIAN AND feld IN_LIST _FB_GASTGEBER_JE_RELEASE)
        get_property(eigener GLOBAL PROPERTY
                     FRISCHBLATT_GASTGEBER_${ordner}_${feld}_${FRISCHBLATT_DEBIAN})
        if(eigener)
            set(wert "${eigener}")
        endif()
    endif()
    set(${out} "${wert}" PARENT_SCOPE)
endfunction()

# frischblatt_gastgeber_feld_je_release(<out> <folder> <field>): a field of a row as
# text, on every release: "<field>", or "<field>; Debian <release>: <field_release>"
# where the row gives it for one. Lists are joined with spaces, each value put in
# <before> and <after> (for the README's code marks).
function(frischblatt_gastgeber_feld_je_release out ordner feld vor nach)
    get_property(wert GLOBAL PROPERTY FRISCHBLATT_GASTGEBER_${ordner}_${feld})
    list(JOIN wert " " wert)
    set(text "${vor}${wert}${nach}")
    foreach(release IN LISTS _FB_GASTGEBER_RELEASES)
        get_property(eigener GLOBAL PROPERTY FRISCHBLATT_GASTGEBER_${ordner}_${feld}_${release})
        if(eigener)
            list(JOIN eigener " " eigener)
            string(APPEND text "; Debian ${release}: ${vor}${eigener}${nach}")
        endif()
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# frischblatt_gastgeber_ziel(<out> <folder>): the module's target, also its install
# component and the name of its Debian package.
function(frischblatt_gastgeber_ziel out ordner)
    set(${out} "frischblatt-${ordner}" PARENT_SCOPE)
endfunction()

# frischblatt_gastgeber_freigabename(<out> <folder>): the name the host's own switch lists
# the module under; empty for a host without a switch.
function(frischblatt_gastgeber_freigabename out ordner)
    frischblatt_gastgeber_feld(freigabe ${ordner} FREIGABE)
    set(name "")
    if(freigabe)
        list(GET freigabe 3 form)
        if(form STREQUAL "typ")
            string(SUBSTRING "${ordner}" 0 1 erster)
            string(SUBSTRING "${ordner}" 1 -1 rest)
            string(TOUPPER "${erster}" erster)
            set(name "Frischblatt${erster}${rest}Anbieter")
        else()
            frischblatt_gastgeber_feld(datei ${ordner} DATEI)
            string(REGEX REPLACE "\\.so$" "" name "${datei}")
        endif()
    endif()
    set(${out} "${name}" PARENT_SCOPE)
endfunction()

# frischblatt_gastgeber_namen(<out>): the English names of all rows as one text,
# "A, B and C".
function(frischblatt_gastgeber_namen out)
    frischblatt_gastgeber_liste(liste)
    set(namen "")
    foreach(ordner IN LISTS liste)
        frischblatt_gastgeber_feld(name ${ordner} NAME)
        list(APPEND namen "${name}")
    endforeach()
    list(POP_BACK namen letzter)
    list(JOIN namen ", " text)
    if(text)
        set(text "${text} and ${letzter}")
    else()
        set(text "${letzter}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# frischblatt_modul_installieren(<folder> <module folder>)
# The module target of <folder>'s row, whatever made it: named by the row's file, built
# into the extension bundle's Contents/MacOS (so the core finds the bundle's resources from
# the module's own location), installed there in its own component, and reached from the
# host's <module folder> through a link (frischblatt_modul_verweis). The module folder is
# kept on the target for the generated table of modules.
function(frischblatt_modul_installieren ordner modulordner)
    frischblatt_gastgeber_ziel(ziel ${ordner})
    frischblatt_gastgeber_feld(datei ${ordner} DATEI)
    frischblatt_gastgeber_feld(name ${ordner} NAME)
    string(REGEX REPLACE "\\.so$" "" ohne_endung "${datei}")
    set_target_properties(${ziel} PROPERTIES
        PREFIX ""
        OUTPUT_NAME "${ohne_endung}"
        SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY "${FRISCHBLATT_APPEX_BUNDLE}/Contents/MacOS"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        FRISCHBLATT_HOST_ORDNER "${modulordner}")
    if(TARGET frischblatt_appex_resources)
        add_dependencies(${ziel} frischblatt_appex_resources)
    endif()
    install(TARGETS ${ziel}
        LIBRARY DESTINATION "${FRISCHBLATT_INSTALL_APPEX_DIR}/Contents/MacOS"
        COMPONENT ${ziel})
    frischblatt_modul_verweis(${ziel} "${name}" "${modulordner}" "${datei}")
endfunction()

# frischblatt_gtk_modul(<folder> SOURCES <file>... LIBS <library>...)
# The module of a host whose extension library is found through pkg-config (the row's
# PKGCONFIG): a loadable module linked with <library>... and the host's library, in the
# module folder the host's pkg-config variable names (FRISCHBLATT_<FOLDER>_ERWEITERUNGEN,
# set by finder-extension/CMakeLists.txt).
function(frischblatt_gtk_modul ordner)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    frischblatt_gastgeber_ziel(ziel ${ordner})
    frischblatt_gastgeber_feld(pkgconfig ${ordner} PKGCONFIG)
    list(GET pkgconfig 1 praefix)
    string(TOUPPER "FRISCHBLATT_${ordner}_ERWEITERUNGEN" modulordner)
    add_library(${ziel} MODULE ${ARG_SOURCES})
    target_link_libraries(${ziel} PRIVATE ${ARG_LIBS} PkgConfig::${praefix} frischblatt_warnings)
    if(NOT FRISCHBLATT_SANITIZE)
        target_link_options(${ziel} PRIVATE -Wl,--no-undefined)
    endif()
    frischblatt_modul_installieren(${ordner} "${${modulordner}}")
endfunction()

include("${PROJECT_SOURCE_DIR}/finder-extension/gastgebertabelle.cmake")

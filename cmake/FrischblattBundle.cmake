# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# Helpers that lay out bundle resources in the build tree and install them alongside.
#
# A bundle keeps this relative layout:
#   X.app/Contents/MacOS            programs and loadable modules
#   X.app/Contents/Resources        resources and the string table
#   X.app/Contents/PlugIns/Y.appex  embedded plug-in bundles, same layout inside

find_program(FRISCHBLATT_MSGFMT msgfmt REQUIRED)
find_program(FRISCHBLATT_MSGCAT msgcat REQUIRED)

# frischblatt_bundle_files(<target> BUILD_DIR <dir> INSTALL_DIR <dir> FILES <file>...)
# Copies the files into BUILD_DIR when <target> is built and installs them to INSTALL_DIR.
function(frischblatt_bundle_files target)
    cmake_parse_arguments(ARG "" "BUILD_DIR;INSTALL_DIR" "FILES" ${ARGN})
    set(outputs)
    foreach(file IN LISTS ARG_FILES)
        get_filename_component(name "${file}" NAME)
        set(out "${ARG_BUILD_DIR}/${name}")
        add_custom_command(OUTPUT "${out}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${ARG_BUILD_DIR}"
            COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${out}"
            DEPENDS "${file}" VERBATIM)
        list(APPEND outputs "${out}")
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
    install(FILES ${ARG_FILES} DESTINATION "${ARG_INSTALL_DIR}")
endfunction()

# frischblatt_bundle_strings(<target> BUNDLE_BUILD_DIR <dir> BUNDLE_INSTALL_DIR <dir>
#                            PO <file.po>...)
# Compiles each gettext source <lang>.po into the bundle's string table
# Contents/Resources/locale/<lang>/LC_MESSAGES/Localizable.mo.
# SHARED_PO_DIR names a folder of tables (<lang>.po) merged into each language's table:
# texts of the core, which every program carries.
function(frischblatt_bundle_strings target)
    cmake_parse_arguments(ARG "" "BUNDLE_BUILD_DIR;BUNDLE_INSTALL_DIR;SHARED_PO_DIR" "PO" ${ARGN})
    set(outputs)
    foreach(po IN LISTS ARG_PO)
        get_filename_component(lang "${po}" NAME_WE)
        set(rel "Contents/Resources/locale/${lang}/LC_MESSAGES")
        set(out "${ARG_BUNDLE_BUILD_DIR}/${rel}/Localizable.mo")
        set(quelle "${po}")
        set(abhaengig "${po}")
        if(ARG_SHARED_PO_DIR)
            set(quelle "${CMAKE_CURRENT_BINARY_DIR}/${target}/${lang}.po")
            list(APPEND abhaengig "${ARG_SHARED_PO_DIR}/${lang}.po")
            add_custom_command(OUTPUT "${quelle}"
                COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/${target}"
                COMMAND ${FRISCHBLATT_MSGCAT} --use-first -o "${quelle}" "${po}"
                        "${ARG_SHARED_PO_DIR}/${lang}.po"
                DEPENDS ${abhaengig} VERBATIM)
        endif()
        add_custom_command(OUTPUT "${out}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${ARG_BUNDLE_BUILD_DIR}/${rel}"
            COMMAND ${FRISCHBLATT_MSGFMT} --check-format --check-header -o "${out}" "${quelle}"
            DEPENDS "${quelle}" VERBATIM)
        list(APPEND outputs "${out}")
        install(FILES "${out}" DESTINATION "${ARG_BUNDLE_INSTALL_DIR}/${rel}")
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

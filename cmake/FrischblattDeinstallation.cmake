# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# The uninstall step of an install into a prefix (`cmake --install`), for those who do not
# use the Debian packages: removes every file and link the install manifest lists (the
# modules' links in the file managers' folders included), then the folders named after
# Frischblatt that are empty now.
#
#   cmake -P <build folder>/deinstallieren.cmake        (through sudo for a system prefix)
#
# Configured into the build folder with the manifest's location and the prefix.

set(_manifest "@FRISCHBLATT_MANIFEST@")
set(_eigene_ordner "@FRISCHBLATT_EIGENE_ORDNER@")
if(NOT EXISTS "${_manifest}")
    message(FATAL_ERROR "No install manifest at ${_manifest}: nothing was installed from "
                        "this build folder, or it was removed already.")
endif()
file(STRINGS "${_manifest}" _dateien)
set(_fehler 0)
# An install below DESTDIR is removed below the same DESTDIR.
list(TRANSFORM _dateien PREPEND "$ENV{DESTDIR}")
list(TRANSFORM _eigene_ordner PREPEND "$ENV{DESTDIR}")
foreach(_datei IN LISTS _dateien)
    if(IS_SYMLINK "${_datei}" OR EXISTS "${_datei}")
        if(IS_DIRECTORY "${_datei}" AND NOT IS_SYMLINK "${_datei}")
            continue()
        endif()
        file(REMOVE "${_datei}")
        if(IS_SYMLINK "${_datei}" OR EXISTS "${_datei}")
            message(WARNING "Cannot remove ${_datei}")
            math(EXPR _fehler "${_fehler} + 1")
        else()
            message(STATUS "Removed: ${_datei}")
            # A folder named after Frischblatt (a package's documentation folder) goes
            # with its last file.
            get_filename_component(_ordner "${_datei}" DIRECTORY)
            get_filename_component(_ordnername "${_ordner}" NAME)
            file(GLOB _rest "${_ordner}/*")
            if(_ordnername MATCHES "^frischblatt" AND NOT _rest)
                file(REMOVE_RECURSE "${_ordner}")
            endif()
        endif()
    endif()
endforeach()
# Folders of Frischblatt's own, deepest first, once nothing is left in them.
foreach(_ordner IN LISTS _eigene_ordner)
    if(IS_DIRECTORY "${_ordner}")
        file(GLOB_RECURSE _rest LIST_DIRECTORIES false "${_ordner}/*")
        if(_rest)
            message(STATUS "Kept ${_ordner}: it holds files the install did not write.")
        else()
            file(REMOVE_RECURSE "${_ordner}")
            message(STATUS "Removed: ${_ordner}")
        endif()
    endif()
endforeach()
if(_fehler GREATER 0)
    message(FATAL_ERROR "${_fehler} files could not be removed (run it as root?).")
endif()
file(REMOVE "${_manifest}")

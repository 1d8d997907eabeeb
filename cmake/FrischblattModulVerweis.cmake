# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# frischblatt_modul_verweis(<component> <host name> <module folder> <module file>)
# Installs, in <component>, a link in the host's module folder to the module in the
# extension bundle. The link is relative, so a package's tree stays movable and a staged
# install (DESTDIR) points at the final location. The module folder is the host's
# compiled-in one, whatever the prefix.
function(frischblatt_modul_verweis komponente gastgeber modulordner datei)
    install(CODE "
        set(_modul \"${FRISCHBLATT_INSTALL_APPEX_DIR}/Contents/MacOS/${datei}\")
        if(NOT IS_ABSOLUTE \"\${_modul}\")
            set(_modul \"\${CMAKE_INSTALL_PREFIX}/\${_modul}\")
        endif()
        file(RELATIVE_PATH _relativ \"${modulordner}\" \"\${_modul}\")
        set(_ordner \"\$ENV{DESTDIR}${modulordner}\")
        set(_verweis \"\${_ordner}/${datei}\")
        file(MAKE_DIRECTORY \"\${_ordner}\")
        if(IS_SYMLINK \"\${_verweis}\")
            file(REMOVE \"\${_verweis}\")
        endif()
        file(CREATE_LINK \"\${_relativ}\" \"\${_verweis}\" RESULT _ergebnis SYMBOLIC)
        if(_ergebnis STREQUAL \"0\")
            # In the install manifest (which, as CMake writes it, leaves DESTDIR out), so
            # that the uninstall step removes the link too.
            list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"${modulordner}/${datei}\")
            message(STATUS \"Linking: \${_verweis} -> \${_relativ}\")
            message(STATUS \"${gastgeber} loads the module when it next starts.\")
        else()
            message(WARNING \"Cannot link \${_verweis}: \${_ergebnis}. ${gastgeber} finds \"
                            \"modules only there; link \${_modul} there as root.\")
        endif()
    " COMPONENT ${komponente})
endfunction()

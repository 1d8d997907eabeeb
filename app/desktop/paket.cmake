# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian packages: `cmake --build <dir> --target package` (or `cpack` in <dir>) writes
# one .deb per install component, the way Debian ships file-manager extensions:
#   frischblatt              the app, the core's templates and texts, the registry tool
#   frischblatt-<host>       one per module built: the module and its link in the host's
#                            module folder; depends on frischblatt and, as the module's
#                            shared-library dependencies say, on the host's library.
#
# The install runs below a staging DESTDIR with the package's own prefix, so the links
# that the modules' install rules place outside the prefix (the file managers' module
# folders) land in the packages as well, relative to the final locations.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "frischblatt")
set(CPACK_PACKAGE_VENDOR "Frischblatt")
set(CPACK_PACKAGE_CONTACT "Frischblatt developers <frischblatt@users.noreply.invalid>")
# The release built for is part of the version (0.2.0~deb12, 0.2.0~deb13): the packages
# of each release are built on it and depend on its libraries, and both sets can lie side
# by side in one folder or archive. "~" sorts before the end, so a plain 0.2.0 is newer.
if(FRISCHBLATT_DEBIAN)
    set(FRISCHBLATT_PAKET_VERSION "${PROJECT_VERSION}~deb${FRISCHBLATT_DEBIAN}")
else()
    set(FRISCHBLATT_PAKET_VERSION "${PROJECT_VERSION}")
endif()
set(CPACK_PACKAGE_VERSION "${FRISCHBLATT_PAKET_VERSION}")
# Each package's description begins with its own synopsis line. CPack would put one
# summary for all in front of every description, except when the summary is its own
# default, which it leaves out.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://frischblatt.invalid")
# Dependencies on shared libraries come from dpkg-shlibdeps, for each package's own files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The module packages of this build: one per row of the host table whose module is built.
set(CPACK_COMPONENTS_ALL frischblatt)
set(_fb_gastgeber_liste)
frischblatt_gastgeber_liste(_fb_gastgeber)
foreach(_fb_ordner IN LISTS _fb_gastgeber)
    frischblatt_gastgeber_ziel(_fb_paket ${_fb_ordner})
    frischblatt_gastgeber_feld(_fb_name ${_fb_ordner} NAME)
    frischblatt_gastgeber_feld(_fb_programmpaket ${_fb_ordner} PAKET)
    if(NOT TARGET ${_fb_paket})
        continue()
    endif()
    list(APPEND CPACK_COMPONENTS_ALL ${_fb_paket})
    list(APPEND _fb_gastgeber_liste "${_fb_name}")
    string(TOUPPER "${_fb_paket}" _fb_gross)
    set(CPACK_DEBIAN_${_fb_gross}_PACKAGE_NAME "${_fb_paket}")
    set(CPACK_DEBIAN_${_fb_gross}_PACKAGE_DEPENDS "frischblatt (= ${FRISCHBLATT_PAKET_VERSION})")
    set(CPACK_DEBIAN_${_fb_gross}_PACKAGE_ENHANCES "${_fb_programmpaket}")
    set(CPACK_DEBIAN_${_fb_gross}_DESCRIPTION
        "${_fb_name} module of Frischblatt
Adds the Frischblatt submenu to ${_fb_name}'s context menu: it makes a new
file from a template in the folder shown or selected. The templates and the
companion app that manages them come with the frischblatt package.")
endforeach()
string(REPLACE ";" ", " _fb_gastgeber_text "${_fb_gastgeber_liste}")

set(CPACK_DEBIAN_FRISCHBLATT_PACKAGE_NAME "frischblatt")
# Qt finds its platform plug-ins at run time; without one it shows no window. Its SVG
# plug-ins draw the app's icon and the themes' symbolic icons sharp at every scale: part
# of Qt's SVG library up to Debian 12, a package of their own from Debian 13 on.
if(FRISCHBLATT_DEBIAN AND FRISCHBLATT_DEBIAN VERSION_GREATER_EQUAL 13)
    set(CPACK_DEBIAN_FRISCHBLATT_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-svg-plugins")
else()
    set(CPACK_DEBIAN_FRISCHBLATT_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
endif()
# Qt's Wayland plug-in makes the app a native client of GNOME's and KDE's Wayland sessions;
# the platform themes give it the desktop's dialogs and fonts: GTK's on GNOME, the desktop
# portal's on KDE (whose colours Qt reads itself) and elsewhere.
set(CPACK_DEBIAN_FRISCHBLATT_PACKAGE_RECOMMENDS
    "adwaita-icon-theme, qt6-wayland, qt6-gtk-platformtheme, qt6-xdgdesktopportal-platformtheme")
set(CPACK_DEBIAN_FRISCHBLATT_DESCRIPTION
    "New files from templates in the file manager's context menu
Frischblatt makes a new file from a template in the current folder, under a
name that is still free there. The companion app manages the built-in and
own templates. The file-manager modules come in packages of their own
(${_fb_gastgeber_text}).")
set(CPACK_DEBIAN_FRISCHBLATT_PACKAGE_SUGGESTS "")
foreach(_fb_paket IN LISTS CPACK_COMPONENTS_ALL)
    if(NOT _fb_paket STREQUAL "frischblatt")
        string(APPEND CPACK_DEBIAN_FRISCHBLATT_PACKAGE_SUGGESTS ", ${_fb_paket}")
    endif()
endforeach()
string(REGEX REPLACE "^, " "" CPACK_DEBIAN_FRISCHBLATT_PACKAGE_SUGGESTS
       "${CPACK_DEBIAN_FRISCHBLATT_PACKAGE_SUGGESTS}")

# What Debian asks of every package: the copyright file and a compressed changelog in its
# documentation folder, and lintian's overrides where a tag is expected.
find_program(FRISCHBLATT_GZIP gzip REQUIRED)
foreach(_fb_paket IN LISTS CPACK_COMPONENTS_ALL)
    set(_fb_doku "${CMAKE_CURRENT_BINARY_DIR}/paket/${_fb_paket}")
    set(PAKET "${_fb_paket}")
    configure_file(debian/changelog.in "${_fb_doku}/changelog" @ONLY)
    add_custom_command(OUTPUT "${_fb_doku}/changelog.gz"
        COMMAND ${FRISCHBLATT_GZIP} -9n -f -k "${_fb_doku}/changelog"
        DEPENDS "${_fb_doku}/changelog" VERBATIM)
    list(APPEND _fb_paketdateien "${_fb_doku}/changelog.gz")
    install(FILES debian/copyright "${_fb_doku}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${_fb_paket}" COMPONENT ${_fb_paket})
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/debian/${_fb_paket}.lintian-overrides")
        install(FILES "debian/${_fb_paket}.lintian-overrides"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
            RENAME "${_fb_paket}" COMPONENT ${_fb_paket})
    endif()
endforeach()

# The manual page of the `frischblatt` command, naming the file managers of the host table.
frischblatt_gastgeber_namen(FRISCHBLATT_GASTGEBER_NAMEN)
configure_file(frischblatt.1 "${CMAKE_CURRENT_BINARY_DIR}/paket/frischblatt.1" @ONLY)
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/paket/frischblatt.1.gz"
    COMMAND ${FRISCHBLATT_GZIP} -9n -f -k "${CMAKE_CURRENT_BINARY_DIR}/paket/frischblatt.1"
    DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/paket/frischblatt.1" VERBATIM)
list(APPEND _fb_paketdateien "${CMAKE_CURRENT_BINARY_DIR}/paket/frischblatt.1.gz")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/paket/frischblatt.1.gz"
    DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT frischblatt)
add_custom_target(frischblatt_paketdateien ALL DEPENDS ${_fb_paketdateien})

include(CPack)

# The packages and lintian's verdict on them: `cmake --build <dir> --target lintian`,
# after a build (cpack packs what is built; it builds nothing itself).
find_program(FRISCHBLATT_LINTIAN lintian)
if(FRISCHBLATT_LINTIAN)
    add_custom_target(lintian
        COMMAND ${CMAKE_CPACK_COMMAND} --config "${CMAKE_BINARY_DIR}/CPackConfig.cmake"
        COMMAND sh -c "${FRISCHBLATT_LINTIAN} --fail-on error,warning --tag-display-limit 0 *.deb"
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
        USES_TERMINAL VERBATIM)
endif()

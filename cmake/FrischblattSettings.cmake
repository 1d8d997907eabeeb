# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# Build-time settings shared by both deliverables.

set(FRISCHBLATT_ERWEITERUNGS_KENNUNG "org.frischblatt.Frischblatt.Finder" CACHE STRING
    "Identifier of the file-manager extension bundle")

# Both deliverables are laid out as relocatable bundles in the build tree, so that the
# programs run from there exactly as they do once installed.
set(FRISCHBLATT_APP_NAME "Frischblatt.app")
set(FRISCHBLATT_APPEX_NAME "FrischblattFinder.appex")
set(FRISCHBLATT_APP_BUNDLE "${CMAKE_BINARY_DIR}/${FRISCHBLATT_APP_NAME}")
set(FRISCHBLATT_APPEX_BUNDLE
    "${FRISCHBLATT_APP_BUNDLE}/Contents/PlugIns/${FRISCHBLATT_APPEX_NAME}")

# Where the bundle lands below the install prefix.
set(FRISCHBLATT_INSTALL_BUNDLE_DIR "lib/frischblatt" CACHE STRING
    "Folder below the prefix that receives Frischblatt.app")
set(FRISCHBLATT_INSTALL_APP_DIR "${FRISCHBLATT_INSTALL_BUNDLE_DIR}/${FRISCHBLATT_APP_NAME}")
set(FRISCHBLATT_INSTALL_APPEX_DIR
    "${FRISCHBLATT_INSTALL_APP_DIR}/Contents/PlugIns/${FRISCHBLATT_APPEX_NAME}")

# The Debian release the build is for, as its number (12, 13), from /etc/os-release;
# testing and unstable name only their code name. It picks the host table's fields of
# that release and the package dependencies whose names differ between releases.
cmake_host_system_information(RESULT _fb_system
    QUERY DISTRIB_ID DISTRIB_VERSION_ID DISTRIB_VERSION_CODENAME)
list(GET _fb_system 0 _fb_system_id)
list(GET _fb_system 1 _fb_system_version)
list(GET _fb_system 2 _fb_system_codename)
set(_fb_debian "")
if(_fb_system_codename STREQUAL "bookworm")
    set(_fb_debian 12)
elseif(_fb_system_codename STREQUAL "trixie")
    set(_fb_debian 13)
elseif(_fb_system_id STREQUAL "debian")
    set(_fb_debian "${_fb_system_version}")
endif()
set(FRISCHBLATT_DEBIAN "${_fb_debian}" CACHE STRING
    "The Debian release built for; picks the host table's fields and package names of that release")

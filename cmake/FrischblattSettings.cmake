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

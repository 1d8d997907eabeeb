# The Debian package: `cmake --build <dir> --target package` (or `cpack` in <dir>) writes
# frischblatt_<version>_<arch>.deb with everything `cmake --install` puts in place.
#
# The install runs below a staging DESTDIR with the package's own prefix, so the links
# that the modules' install rules place outside the prefix (the file managers' module
# folders) land in the package as well, pointing at the final locations.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "frischblatt")
set(CPACK_PACKAGE_VENDOR "Frischblatt")
set(CPACK_PACKAGE_CONTACT "Frischblatt developers <frischblatt@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "New files from templates in the file manager's context menu")
set(CPACK_PACKAGE_DESCRIPTION
    "Frischblatt adds a submenu to the context menu of GNOME Files (and Dolphin) that makes a new file from a template in the current folder. The companion app manages built-in and own templates.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://frischblatt.invalid")
# The run-time libraries of Debian 12 that the program, the tool and the modules use,
# and the platform plug-ins without which a Qt program shows no window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6dbus6 (>= 6.4), libqt6svg6 (>= 6.4), qt6-qpa-plugins, libglib2.0-0, libicu72, libnautilus-extension4")
# The Dolphin module needs KDE Frameworks, but only Dolphin loads it, and Dolphin brings
# them; a GNOME desktop does not get them through this package.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "nautilus, adwaita-icon-theme")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dolphin")

include(CPack)

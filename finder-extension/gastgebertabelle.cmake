# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# The file managers Frischblatt has a module for: one row each. Outside its own folder
# (finder-extension/<folder>) and its texts, nothing knows a file manager that is not in
# its row here. The row's function and its readers are in
# cmake/FrischblattGastgebertabelle.cmake.
# From these rows come: which modules the build looks for and builds
# (finder-extension/CMakeLists.txt), the generated table of modules for the app and the
# registry tool (frischblatt/module/module.hpp, FrischblattModule.cmake), the module
# packages (app/desktop/paket.cmake), the manual page's list, the package lists of
# tools/lib.sh (which reads the PAKETE lines below), tools/install-and-start, and the
# host table in README.md (the test readme_gastgebertabelle holds it to the rows).
#
# frischblatt_gastgeber(<folder>
#     NAME       <English name>            package descriptions, messages, README
#     TEXT       <text key>                the name the app shows, in its string tables
#     PROGRAMM   <program>                 also the name its processes run under
#     NEUSTART   <command>                 quits it, so that its next start loads modules
#     DATEI      <module file>             in the bundle, and its link's name
#     PKGCONFIG  <module> <prefix> <variable>
#                                          its extension library: pkg-config module, the
#                                          prefix of PkgConfig::<prefix>, and the variable
#                                          that names the folder it loads modules from
#   | FINDEN     <find_package arguments>... (instead) the CMake packages the module needs;
#                                          its CMakeLists.txt then finds the module folder
#     PAKETE     <Debian package>...       what the module is built against
#     PAKET      <Debian package>          the file manager itself (end-to-end runs)
#     FREIGABE   <store> <schema> <key> <name form>
#                                          the host's own switch for the module, if any:
#                                          kept in `gsettings` (a schema's string list of
#                                          disabled names) or in a `kservicemenu` file of
#                                          the config folder (group <key>, one key per
#                                          module); the module listed by file name without
#                                          ".so" (`datei`) or by its provider's type name,
#                                          Frischblatt<Folder>Anbieter (`typ`)
#     PFLICHT)                             the build stops when the library is missing
#
# NEUSTART, FINDEN and PAKETE may stand once more for one Debian release, as
# NEUSTART_13, FINDEN_13 and PAKETE_13: on Debian 13 they are read instead (the build
# reads the release from /etc/os-release, FRISCHBLATT_DEBIAN). The README's table shows
# both.
#
# Every other module is built whenever its library is found; -DFRISCHBLATT_<FOLDER>=OFF
# leaves it out. Each keyword stands at the start of its own line, and a row's last line
# ends in ")": tools/lib.sh reads the PAKETE and PAKET lines (and their _<release> forms)
# of this file.

frischblatt_gastgeber(nautilus
    NAME      "GNOME Files"
    TEXT      app.verwaltung.nautilus
    PROGRAMM  nautilus
    NEUSTART  "nautilus -q"
    DATEI     libfrischblatt-nautilus.so
    PKGCONFIG libnautilus-extension-4 NAUTILUS extensiondir
    PAKETE    libnautilus-extension-dev
    PAKET     nautilus
    PFLICHT)

frischblatt_gastgeber(dolphin
    NAME      "Dolphin"
    TEXT      app.verwaltung.dolphin
    PROGRAMM  dolphin
    NEUSTART  "kquitapp5 dolphin"
    NEUSTART_13 "kquitapp6 dolphin"
    DATEI     frischblatt-dolphin.so
    FINDEN    "KF5KIO 5.103" "KF5WindowSystem 5.103"
    FINDEN_13 "KF6KIO 6.13" "KF6WindowSystem 6.13"
    PAKETE    extra-cmake-modules libkf5kio-dev libkf5windowsystem-dev
    PAKETE_13 extra-cmake-modules libkf6kio-dev libkf6windowsystem-dev
    PAKET     dolphin
    FREIGABE  kservicemenu kservicemenurc Show datei)

frischblatt_gastgeber(nemo
    NAME      "Nemo"
    TEXT      app.verwaltung.nemo
    PROGRAMM  nemo
    NEUSTART  "nemo -q"
    DATEI     libfrischblatt-nemo.so
    PKGCONFIG libnemo-extension NEMO extensiondir
    PAKETE    libnemo-extension-dev
    PAKET     nemo
    FREIGABE  gsettings org.nemo.plugins disabled-extensions typ)

frischblatt_gastgeber(caja
    NAME      "Caja"
    TEXT      app.verwaltung.caja
    PROGRAMM  caja
    NEUSTART  "caja -q"
    DATEI     libfrischblatt-caja.so
    PKGCONFIG libcaja-extension CAJA extensiondir
    PAKETE    libcaja-extension-dev
    PAKET     caja
    FREIGABE  gsettings org.mate.caja.extensions disabled-extensions datei)

frischblatt_gastgeber(thunar
    NAME      "Thunar"
    TEXT      app.verwaltung.thunar
    PROGRAMM  thunar
    NEUSTART  "thunar -q"
    DATEI     libfrischblatt-thunar.so
    PKGCONFIG thunarx-3 THUNARX extensionsdir
    PAKETE    libthunarx-3-dev
    PAKET     thunar)

# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by the set-up commands: package lists and the privileged helper.
# Sourced, not run.

FB_QUELLE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# fb_gastgeber_pakete <field>: the Debian packages of one field of the host table
# (finder-extension/gastgebertabelle.cmake) for every file manager: PAKETE, what a module
# is built against, or PAKET, the file manager itself. Each field stands on a line of its
# own.
fb_gastgeber_pakete() {
    sed -n "s/^ *$1 \+\([^)]*\).*$/\1/p" "$FB_QUELLE/finder-extension/gastgebertabelle.cmake"
}

# Packages to build Frischblatt and the module of each file manager in the host table. A
# module whose headers are missing is left out of the build.
# shellcheck disable=SC2207  # one package name a word
FB_PAKETE_BAU=(
    cmake ninja-build g++ pkg-config gettext dpkg-dev file
    nlohmann-json3-dev libicu-dev libfontconfig-dev
    libglib2.0-dev
    qt6-base-dev libqt6svg6 libxcb1-dev
    $(fb_gastgeber_pakete PAKETE)
)
# Packages the tests need on top: test frameworks (and Qt's private headers, with which
# the accessibility test switches accessibility on), sanitizer and fuzzer runtimes, the
# user-database wrapper, readers for the built-in office templates, a display server
# with the file manager of each row of the host table for the end-to-end runs (GTK's
# introspection data and a screen grabber for their screenshots, gsettings for Caja's
# switch), two headless Wayland compositors (GNOME's, which offers activation tokens, and
# weston) and Qt's Wayland plug-in for the app's Wayland runs, the locale data for the
# German end-to-end run, GNOME's settings schemas for the app's colour-scheme test, the
# package tools and what the packages depend on beyond the build's libraries
# (tools/paket-probe installs them with dpkg), strace for the memory measurement in
# bench/, xev for timing the name prompt's window there, clang-format 16 for the
# layout check of the sources, and reuse, which checks that every file names its
# copyright holders and licence.
# shellcheck disable=SC2207
FB_PAKETE_TEST=(
    libgtest-dev libgmock-dev libbenchmark-dev qt6-base-private-dev
    clang libclang-rt-14-dev
    libnss-wrapper
    python3 python3-docx python3-openpyxl python3-lxml zip unzip
    libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui
    xvfb dbus dbus-x11 at-spi2-core gir1.2-atspi-2.0 python3-gi xdotool
    $(fb_gastgeber_pakete PAKET) gir1.2-gtk-3.0 libglib2.0-bin imagemagick
    mutter weston qt6-wayland gsettings-desktop-schemas locales
    lintian qt6-qpa-plugins strace x11-utils clang-format-16 reuse
)

fb_als_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# fb_pakete <package>...: installs what is missing, without recommends.
fb_pakete() {
    local fehlt=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" \
            || fehlt+=("$p")
    done
    [ ${#fehlt[@]} -eq 0 ] && return 0
    echo "Installing: ${fehlt[*]}"
    fb_als_root apt-get update -q
    fb_als_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${fehlt[@]}"
}

# fb_gebietsschema <locale>: generates a locale such as de_DE.UTF-8 unless it exists.
fb_gebietsschema() {
    local name=${1%%.*} kodierung=${1#*.}
    if locale -a 2>/dev/null | grep -qix "$name.$(tr -d - <<< "$kodierung")"; then
        return 0
    fi
    echo "Generating the locale $1"
    fb_als_root sed -i "s/^# *\($1 $kodierung\)$/\1/" /etc/locale.gen
    grep -q "^$1 $kodierung$" /etc/locale.gen ||
        echo "$1 $kodierung" | fb_als_root tee -a /etc/locale.gen >/dev/null
    fb_als_root locale-gen
}

# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by the set-up commands: package lists and the privileged helper.
# Sourced, not run.

FB_QUELLE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The Debian release this runs on, as its number (12, 13), from /etc/os-release; testing
# and unstable name only their code name. Package names that differ between the releases
# are picked by it: here, and in the host table, whose rows may give a field once more for
# one release (PAKETE_13 beside PAKETE).
FB_DEBIAN=$(
    # shellcheck disable=SC1091
    . /etc/os-release 2>/dev/null || true
    case "${VERSION_CODENAME:-}" in
        bookworm) echo 12 ;;
        trixie) echo 13 ;;
        *) echo "${VERSION_ID:-}" ;;
    esac
)
# Per release: the package of Qt's SVG plug-ins, which draw the app's icons (part of
# Qt's SVG library on Debian 12, a package of their own on Debian 13); the libraries the
# SSH server of the remote-folder tests links beyond those every system has (see
# fb_sshd_holen: TCP wrappers on both, the login record library on Debian 13); the
# clang whose sanitizer and fuzzer runtimes the fuzz build links (Debian's default
# clang); and the clang-format of the layout check (16 and 19 lay the sources out alike).
case "$FB_DEBIAN" in
    12)
        FB_QT_SVG=libqt6svg6
        FB_SSHD_BIBLIOTHEKEN=(libwrap0)
        FB_CLANG=14
        FB_CLANG_FORMAT=clang-format-16
        ;;
    13)
        FB_QT_SVG=qt6-svg-plugins
        FB_SSHD_BIBLIOTHEKEN=(libwrap0 libwtmpdb0)
        FB_CLANG=19
        FB_CLANG_FORMAT=clang-format-19
        ;;
    *)
        echo "tools/lib.sh: Debian ${FB_DEBIAN:-(unknown release)}: Frischblatt knows the" \
             "package names of Debian 12 and 13 only" >&2
        return 1
        ;;
esac

# fb_gastgeber_pakete <field>: the Debian packages of one field of the host table
# (finder-extension/gastgebertabelle.cmake) for every file manager: PAKETE, what a module
# is built against, or PAKET, the file manager itself; a row's <field>_<release> instead
# where it has one for this release. Each field stands on a line of its own, and a row
# ends with the line that ends in ")".
fb_gastgeber_pakete() {
    awk -v feld="$1" -v eigenes="$1_$FB_DEBIAN" '
        /^[[:space:]]*#/ { next }
        /^frischblatt_gastgeber\(/ { wert = ""; besonderer = "" }
        $1 == feld || $1 == eigenes {
            zeile = $0
            sub(/^[[:space:]]*[^[:space:]]+[[:space:]]+/, "", zeile)
            sub(/[[:space:]]*\)[[:space:]]*$/, "", zeile)
            if ($1 == feld) wert = zeile; else besonderer = zeile
        }
        /\)[[:space:]]*$/ {
            if (besonderer != "") print besonderer; else if (wert != "") print wert
            wert = ""; besonderer = ""
        }
    ' "$FB_QUELLE/finder-extension/gastgebertabelle.cmake"
}

# Packages to build Frischblatt and the module of each file manager in the host table. A
# module whose headers are missing is left out of the build.
# shellcheck disable=SC2207  # one package name a word
FB_PAKETE_BAU=(
    cmake ninja-build g++ pkg-config gettext dpkg-dev file
    nlohmann-json3-dev libicu-dev libfontconfig-dev
    libglib2.0-dev
    qt6-base-dev "$FB_QT_SVG" libxcb1-dev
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
# (tools/paket-probe installs the packages with apt in a throw-away
# copy of this system's root, and takes what they depend on from what is installed here), strace for the memory measurement in
# bench/, xev for timing the name prompt's window there, clang-format for the layout
# check of the sources (FB_CLANG_FORMAT), reuse, which checks that every file names its
# copyright holders and licence, and clang-tidy (tools/clang-tidy-pruefen).
# For the runs against a remote folder (a throw-away SSH server on 127.0.0.1,
# finder-extension/tests/support/sftp_dienst.py): the SSH client, which makes the keys
# and which GIO's sftp backend runs to log in; GIO's backends and the daemons that mount
# them (gvfs-backends, gvfs-daemons; not gvfs-fuse, since a remote folder must stay one
# without a local path); Dolphin's sftp worker (kio-extras, of KF5 on Debian 12 and of
# KF6 on Debian 13); the command-line copy tools of the two for the tests and the
# benchmark (gio from libglib2.0-bin, above; kioclient from kde-cli-tools, KF5's on
# Debian 12, where kioclient5 names it too, KF6's on Debian 13); and the libraries the
# SSH server links (FB_SSHD_BIBLIOTHEKEN). The server itself is never installed as a
# package, which would start a system SSH service on the machine that runs the tests:
# fb_sshd_holen unpacks it into a cache folder instead.
# shellcheck disable=SC2207
FB_PAKETE_TEST=(
    libgtest-dev libgmock-dev libbenchmark-dev qt6-base-private-dev
    clang "libclang-rt-$FB_CLANG-dev"
    libnss-wrapper
    python3 python3-docx python3-openpyxl python3-lxml zip unzip
    libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui
    xvfb dbus dbus-x11 at-spi2-core gir1.2-atspi-2.0 python3-gi xdotool
    $(fb_gastgeber_pakete PAKET) gir1.2-gtk-3.0 libglib2.0-bin imagemagick
    mutter weston qt6-wayland gsettings-desktop-schemas locales
    lintian qt6-qpa-plugins strace x11-utils "$FB_CLANG_FORMAT" reuse
    "clang-tidy-$FB_CLANG"
    openssh-client gvfs-backends gvfs-daemons kio-extras kde-cli-tools
    "${FB_SSHD_BIBLIOTHEKEN[@]}"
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

# The OpenSSH server of the remote-folder tests, unpacked, never installed: its package
# would set up and start a system SSH service. Cached per release below FB_SSHD_ORDNER
# (which the tests' sftp_dienst.py looks at; FRISCHBLATT_SSHD there names another
# binary), and unpacked again when apt offers a newer version.
FB_SSHD_ORDNER=/var/cache/frischblatt/sshd/$FB_DEBIAN

# fb_sshd_holen: downloads the candidate version of openssh-server with apt-get download
# and unpacks it with dpkg-deb into $FB_SSHD_ORDNER, so that its usr/sbin/sshd (and, from
# OpenSSH 9.8 on, usr/lib/openssh/sshd-session beside it) can run from there; the sftp
# subsystem is the server's built-in one, so openssh-sftp-server is not needed. Fails when
# the unpacked server misses a shared library (FB_SSHD_BIBLIOTHEKEN is then out of date).
fb_sshd_holen() {
    local version
    version=$(apt-cache policy openssh-server | sed -n 's/^ *Candidate: *//p')
    if [ -z "$version" ] || [ "$version" = "(none)" ]; then
        echo "fb_sshd_holen: apt knows no openssh-server" >&2
        return 1
    fi
    if [ -x "$FB_SSHD_ORDNER/usr/sbin/sshd" ] &&
        [ "$(cat "$FB_SSHD_ORDNER/version" 2>/dev/null)" = "$version" ]; then
        return 0
    fi
    echo "Unpacking openssh-server $version into $FB_SSHD_ORDNER"
    local neu="$FB_SSHD_ORDNER.neu"
    fb_als_root rm -rf "$neu"
    fb_als_root mkdir -p "$neu/deb"
    # apt's download user must be able to write there; as root it warns otherwise.
    fb_als_root chown _apt "$neu/deb" 2>/dev/null || true
    (cd "$neu/deb" && fb_als_root apt-get download -q "openssh-server=$version") || return 1
    fb_als_root dpkg-deb -x "$neu"/deb/openssh-server_*.deb "$neu"
    fb_als_root rm -rf "$neu/deb"
    local fehlt
    fehlt=$(ldd "$neu/usr/sbin/sshd" "$neu"/usr/lib/openssh/sshd-* 2>/dev/null |
        grep 'not found' | sort -u || true)
    if [ -n "$fehlt" ]; then
        echo "fb_sshd_holen: the unpacked sshd misses libraries:" >&2
        echo "$fehlt" >&2
        return 1
    fi
    echo "$version" | fb_als_root tee "$neu/version" >/dev/null
    fb_als_root rm -rf "$FB_SSHD_ORDNER"
    fb_als_root mv "$neu" "$FB_SSHD_ORDNER"
}

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# The app as a native Wayland client under a headless compositor (GNOME's mutter, or
# weston's headless back end), on a private session bus (run inside dbus-run-session):
#  - with XDG_SESSION_TYPE=wayland and no QT_QPA_PLATFORM Qt picks its Wayland plug-in,
#    and the window appears: the compositor configures it and it attaches a buffer;
#  - a second launch with an activation token hands over to the first and ends; when the
#    compositor offers xdg-activation (mutter does; weston 10 does not, and then none is
#    due), the first window asks for activation with that token;
#  - the window's screenshots are taken there too (the screenshot test on this platform).
#
#   wayland_test.sh mutter|weston <Frischblatt program> <screenshot test program>
set -uo pipefail
kompositor=$1
programm=$2
fotos=$3

laufzeit=$(mktemp -d /tmp/frischblatt-wayland.XXXXXX)
chmod 700 "$laufzeit"
export XDG_RUNTIME_DIR=$laufzeit
export WAYLAND_DISPLAY=frischblatt-test
export XDG_SESSION_TYPE=wayland
unset DISPLAY QT_QPA_PLATFORM
pids=()
aufraeumen() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    rm -rf "$laufzeit"
}
trap aufraeumen EXIT
fehler=0
falsch() { echo "FAIL: $*"; fehler=$((fehler + 1)); }
warten() {  # warten <seconds> <command...>
    local frist=$(($(date +%s) + $1)); shift
    until "$@"; do
        [ "$(date +%s)" -lt "$frist" ] || return 1
        sleep 0.2
    done
}

case "$kompositor" in
    mutter)
        mutter --headless --wayland --no-x11 --virtual-monitor 1600x2400 \
            --wayland-display="$WAYLAND_DISPLAY" >"$laufzeit/kompositor.log" 2>&1 &
        ;;
    weston)
        weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --width=1600 \
            --height=2400 --use-pixman --idle-time=0 --no-config \
            --log="$laufzeit/kompositor.log" &
        ;;
    *) echo "unknown compositor $kompositor"; exit 2 ;;
esac
pids+=($!)
if ! warten 20 test -S "$laufzeit/$WAYLAND_DISPLAY"; then
    cat "$laufzeit/kompositor.log"
    echo "FAIL: $kompositor did not start"
    exit 1
fi

# The first launch. WAYLAND_DEBUG logs every request and event of the client, and names
# each object interface@id up to libwayland 1.22 (Debian 12), interface#id from 1.23
# (Debian 13): `$o` matches either.
o='[@#]'
WAYLAND_DEBUG=client "$programm" 2>"$laufzeit/erste.log" &
erste=$!
pids+=($erste)
sichtbar() {
    grep -q "xdg_toplevel${o}[0-9]*\\.set_app_id(\"org.frischblatt.Frischblatt\")" "$laufzeit/erste.log" &&
        grep -q "xdg_surface${o}[0-9]*\\.ack_configure" "$laufzeit/erste.log" &&
        grep -q "wl_surface${o}[0-9]*\\.attach(wl_buffer${o}" "$laufzeit/erste.log"
}
if warten 30 sichtbar; then
    echo "ok: the window appeared on $kompositor"
else
    falsch "no window appeared"
    grep -v '^\[' "$laufzeit/erste.log" | tail -20
fi
kill -0 "$erste" 2>/dev/null || falsch "the first launch ended"
grep -q "xdg_toplevel${o}[0-9]*\\.set_title(\"" "$laufzeit/erste.log" || falsch "the window has no title"

# The second launch hands over its token and ends.
XDG_ACTIVATION_TOKEN=frischblatt-test-token "$programm" 2>"$laufzeit/zweite.log" &
zweite=$!
if warten 30 bash -c "! kill -0 $zweite 2>/dev/null"; then
    wait "$zweite"
    code=$?
    [ "$code" -eq 0 ] && echo "ok: the second launch handed over and ended" ||
        falsch "the second launch ended with $code"
else
    falsch "the second launch did not end"
    kill "$zweite"
fi
grep -q "wl_surface${o}" "$laufzeit/zweite.log" 2>/dev/null && falsch "the second launch showed a window"
kill -0 "$erste" 2>/dev/null || falsch "the first instance ended"
if grep -q "wl_registry${o}[0-9]*\\.global([0-9]*, \"xdg_activation_v1\"" "$laufzeit/erste.log"; then
    if warten 10 grep -q 'activate("frischblatt-test-token"' "$laufzeit/erste.log"; then
        echo "ok: the first window asked for activation with the second launch's token"
    else
        falsch "the first window did not use the token"
    fi
else
    echo "note: this compositor offers no xdg-activation; the token is taken but not used"
fi

# The screenshots, on this platform.
if "$fotos"; then
    echo "ok: screenshots taken on $kompositor"
else
    falsch "the screenshot run failed on $kompositor"
fi

[ "$fehler" -eq 0 ] || exit 1

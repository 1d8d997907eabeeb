# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""Verdict lines shared by the resource checks: one line per checked item, its faults
indented below it, and an exit status that fails when any item had a fault."""


def melde(name, fehler, urteil=None):
    """Prints the verdict on `name` and its faults; answers how many faults there were.
    `urteil` replaces the usual "ok" / "N fault(s)" verdict."""
    if urteil is None:
        urteil = "ok" if not fehler else f"{len(fehler)} fault(s)"
    print(f"{name}: {urteil}")
    for f in fehler:
        print(f"  {f}")
    return len(fehler)


def status(gesamt):
    """The exit status for `gesamt` faults over all items."""
    return 1 if gesamt else 0

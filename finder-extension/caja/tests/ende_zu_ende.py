#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""The module in the real Caja; the cases are those of tests/support/gtk3_ende_zu_ende.py.
Caja reads its own extension switch on every request, so the run also checks that the
name the registry tool writes there is the one Caja goes by.

Usage: ende_zu_ende.py HEIM MODUL MODULORDNER PLUGINKIT APPEX KENNUNG BILD
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
from gtk3_ende_zu_ende import Gastgeber, main  # noqa: E402  (the shared run sits there)

if __name__ == "__main__":
    sys.exit(main(Gastgeber(name="Caja", programm=["caja", "--no-desktop"], klasse="caja",
                            schalter=("org.mate.caja.extensions", "disabled-extensions",
                                      "libfrischblatt-caja")),
                  sys.argv[1:]))

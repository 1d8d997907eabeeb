#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""The module in the real Thunar; the cases are those of tests/support/gtk3_ende_zu_ende.py.
Thunar has no extension switch of its own.

Usage: ende_zu_ende.py HEIM MODUL MODULORDNER PLUGINKIT APPEX KENNUNG BILD
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
from gtk3_ende_zu_ende import Gastgeber, main  # noqa: E402  (the shared run sits there)

if __name__ == "__main__":
    sys.exit(main(Gastgeber(name="Thunar", programm=["thunar"], klasse="thunar"),
                  sys.argv[1:]))

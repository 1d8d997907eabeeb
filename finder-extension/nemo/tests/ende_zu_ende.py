#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""The module in the real Nemo; the cases are those of tests/support/gtk3_ende_zu_ende.py.

Nemo reads its own extension switch only when it starts, so that switch is not checked in
the running Nemo; the module's provider type name, which Nemo lists, is checked by the
host test.

Usage: ende_zu_ende.py HEIM MODUL MODULORDNER PLUGINKIT APPEX KENNUNG BILD
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
from gtk3_ende_zu_ende import Gastgeber, main  # noqa: E402  (the shared run sits there)

if __name__ == "__main__":
    sys.exit(main(Gastgeber(name="Nemo", programm=["nemo", "--no-desktop"], klasse="nemo",
                            trenner=True),
                  sys.argv[1:]))

#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""Opens the Word and Excel templates with python-docx and openpyxl.

These are independent readers of the formats: each loads the whole package through
its own parser and object model. Every warning they raise counts as a failure, and
the loaded documents must be what the templates promise: one empty paragraph on an
A4 page with a default paragraph style; one empty sheet named "Sheet1".

    pruefe_leser.py WORD.docx EXCEL.xlsx
"""

import sys
import warnings

from pruefhilfe import melde, status

A4_EMU = (7560310, 10692130)  # 210 mm x 297 mm, as python-docx reports twips in EMU
TOLERANZ_EMU = 36000  # 1 mm


def word(pfad):
    import docx
    from docx.enum.style import WD_STYLE_TYPE

    fehler = []
    d = docx.Document(pfad)
    if len(d.paragraphs) != 1 or d.paragraphs[0].text != "":
        fehler.append(f"expected one empty paragraph, found {[p.text for p in d.paragraphs]}")
    if d.tables:
        fehler.append("unexpected table")
    if len(d.sections) != 1:
        fehler.append(f"expected one section, found {len(d.sections)}")
    else:
        s = d.sections[0]
        for ist, soll, name in ((s.page_width, A4_EMU[0], "width"),
                                (s.page_height, A4_EMU[1], "height")):
            if ist is None or abs(ist - soll) > TOLERANZ_EMU:
                fehler.append(f"page {name} {ist} EMU is not A4")
    stil = d.styles.default(WD_STYLE_TYPE.PARAGRAPH)
    if stil is None:
        fehler.append("no default paragraph style")
    elif d.paragraphs and d.paragraphs[0].style.style_id != stil.style_id:
        fehler.append("the paragraph does not use the default style")
    d.core_properties.title  # the core properties part must load
    return fehler


def excel(pfad):
    import openpyxl

    fehler = []
    wb = openpyxl.load_workbook(pfad)
    if wb.sheetnames != ["Sheet1"]:
        fehler.append(f"sheets {wb.sheetnames}, expected ['Sheet1']")
    ws = wb.active
    if ws is None or ws.title != "Sheet1":
        fehler.append("the active sheet is not Sheet1")
    else:
        werte = [c.value for row in ws.iter_rows() for c in row if c.value is not None]
        if werte:
            fehler.append(f"sheet is not empty: {werte}")
    if not wb._fonts or not wb._fills or len(wb._fills) < 2:
        fehler.append("styles without fonts or the two required fills")
    return fehler


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    gesamt = 0
    for pfad, leser in ((argv[1], word), (argv[2], excel)):
        with warnings.catch_warnings(record=True) as warnungen:
            warnings.simplefilter("always")
            try:
                fehler = leser(pfad)
            except ImportError as e:
                fehler = [f"reader library missing ({e}); install python3-docx and "
                          "python3-openpyxl for the interpreter that runs this test"]
            except Exception as e:  # any failure to load is the finding
                fehler = [f"cannot be read: {type(e).__name__}: {e}"]
        fehler += [f"warning: {w.message}" for w in warnungen]
        gesamt += melde(pfad, fehler)
    return status(gesamt)


if __name__ == "__main__":
    sys.exit(main(sys.argv))

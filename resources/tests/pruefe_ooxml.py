#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""Strict structural reader for the office templates (.docx, .xlsx, .pptx).

Office suites refuse or "repair" packages that a lenient reader accepts, so this
checks what they are strict about:

- the package: a readable zip with "[Content_Types].xml" first, no duplicate or
  unsafe part names, every part well-formed XML without a DTD;
- content types: every part has one, every override names an existing part;
- relationships: unique ids, every internal target exists, every part is reachable
  from the package relationships, and each relationship type points at a part of
  the content type that type demands;
- per format: the required parts and relationships, the element order of the parts
  (the schemas use sequences, and Office rejects elements out of order), ids and
  cross references (slide, master and layout ids; sheet names; style indices).

    pruefe_ooxml.py DATEI...              check the packages
    pruefe_ooxml.py --selbsttest DATEI... break each package in typical ways and
                                          make sure every break is caught
"""

import io
import posixpath
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

from pruefhilfe import melde, status

NS = {
    "ct": "http://schemas.openxmlformats.org/package/2006/content-types",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "w": "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
    "x": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "p": "http://schemas.openxmlformats.org/presentationml/2006/main",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
}

RT = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
RT_KERN = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"
CT = "application/vnd.openxmlformats-officedocument."
CT_RELS = "application/vnd.openxmlformats-package.relationships+xml"
CT_KERN = "application/vnd.openxmlformats-package.core-properties+xml"

# Relationship type -> content type its target must have.
ZIELTYP = {
    RT + "officeDocument": None,  # depends on the format, checked there
    RT_KERN: CT_KERN,
    RT + "extended-properties": CT + "extended-properties+xml",
    RT + "theme": CT + "theme+xml",
    RT + "styles": None,  # word and spreadsheet styles differ, checked below
    RT + "settings": CT + "wordprocessingml.settings+xml",
    RT + "webSettings": CT + "wordprocessingml.webSettings+xml",
    RT + "fontTable": CT + "wordprocessingml.fontTable+xml",
    RT + "worksheet": CT + "spreadsheetml.worksheet+xml",
    RT + "slideMaster": CT + "presentationml.slideMaster+xml",
    RT + "slideLayout": CT + "presentationml.slideLayout+xml",
    RT + "slide": CT + "presentationml.slide+xml",
    RT + "presProps": CT + "presentationml.presProps+xml",
    RT + "viewProps": CT + "presentationml.viewProps+xml",
    RT + "tableStyles": CT + "presentationml.tableStyles+xml",
}

FORMATE = {
    ".docx": (CT + "wordprocessingml.document.main+xml", CT + "wordprocessingml.styles+xml"),
    ".xlsx": (CT + "spreadsheetml.sheet.main+xml", CT + "spreadsheetml.styles+xml"),
    ".pptx": (CT + "presentationml.presentation.main+xml", None),
}


def q(name):
    """'w:body' -> '{namespace}body'."""
    praefix, _, lokal = name.partition(":")
    return "{%s}%s" % (NS[praefix], lokal)


def kurz(tag):
    """'{namespace}body' -> 'w:body'."""
    for praefix, uri in NS.items():
        if tag.startswith("{%s}" % uri):
            return praefix + ":" + tag[len(uri) + 2:]
    return tag


class Befund:
    def __init__(self, datei):
        self.datei = datei
        self.fehler = []

    def __call__(self, meldung):
        self.fehler.append(meldung)


# --- element order -----------------------------------------------------------------
#
# Each order is a list of slots; a slot is "prefix:name" (at most once), "prefix:name*"
# (repeatable) or "a:x|a:y" (one of several, at most once). Children must fill the
# slots in order; a child that fits no slot is an error, so these lists only cover
# elements whose full content model is written out here.

def _slots(reihenfolge):
    slots = []
    for eintrag in reihenfolge:
        wiederholbar = eintrag.endswith("*")
        namen = eintrag.rstrip("*").split("|")
        slots.append(({q(n) for n in namen}, wiederholbar))
    return slots


def ordnung(befund, element, reihenfolge, pflicht=(), ort=""):
    slots = _slots(reihenfolge)
    wo = ort or kurz(element.tag)
    pos = 0
    gesehen = {}
    for kind in element:
        if not isinstance(kind.tag, str):
            continue
        treffer = next((i for i in range(len(slots)) if kind.tag in slots[i][0]), None)
        if treffer is None:
            befund(f"{wo}: unexpected child {kurz(kind.tag)}")
            continue
        if treffer < pos:
            befund(f"{wo}: {kurz(kind.tag)} out of order")
            continue
        if gesehen.get(treffer) and not slots[treffer][1]:
            befund(f"{wo}: {kurz(kind.tag)} more than once")
        gesehen[treffer] = gesehen.get(treffer, 0) + 1
        pos = treffer
    for name in pflicht:
        if element.find(q(name)) is None:
            befund(f"{wo}: required child {name} missing")


W_SECTPR = ["w:headerReference|w:footerReference*", "w:footnotePr", "w:endnotePr", "w:type",
            "w:pgSz", "w:pgMar", "w:paperSrc", "w:pgBorders", "w:lnNumType", "w:pgNumType",
            "w:cols", "w:formProt", "w:vAlign", "w:noEndnote", "w:titlePg", "w:textDirection",
            "w:bidi", "w:rtlGutter", "w:docGrid", "w:printerSettings", "w:sectPrChange"]
W_STYLE = ["w:name", "w:aliases", "w:basedOn", "w:next", "w:link", "w:autoRedefine", "w:hidden",
           "w:uiPriority", "w:semiHidden", "w:unhideWhenUsed", "w:qFormat", "w:locked",
           "w:personal", "w:personalCompose", "w:personalReply", "w:rsid", "w:pPr", "w:rPr",
           "w:tblPr", "w:trPr", "w:tcPr", "w:tblStylePr*"]
W_PPR = ["w:pStyle", "w:keepNext", "w:keepLines", "w:pageBreakBefore", "w:framePr",
         "w:widowControl", "w:numPr", "w:suppressLineNumbers", "w:pBdr", "w:shd", "w:tabs",
         "w:suppressAutoHyphens", "w:kinsoku", "w:wordWrap", "w:overflowPunct",
         "w:topLinePunct", "w:autoSpaceDE", "w:autoSpaceDN", "w:bidi", "w:adjustRightInd",
         "w:snapToGrid", "w:spacing", "w:ind", "w:contextualSpacing", "w:mirrorIndents",
         "w:suppressOverlap", "w:jc", "w:textDirection", "w:textAlignment",
         "w:textboxTightWrap", "w:outlineLvl", "w:divId", "w:cnfStyle", "w:rPr", "w:sectPr",
         "w:pPrChange"]
W_RPR = ["w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:iCs", "w:caps", "w:smallCaps",
         "w:strike", "w:dstrike", "w:outline", "w:shadow", "w:emboss", "w:imprint",
         "w:noProof", "w:snapToGrid", "w:vanish", "w:webHidden", "w:color", "w:spacing", "w:w",
         "w:kern", "w:position", "w:sz", "w:szCs", "w:highlight", "w:u", "w:effect", "w:bdr",
         "w:shd", "w:fitText", "w:vertAlign", "w:rtl", "w:cs", "w:em", "w:lang",
         "w:eastAsianLayout", "w:specVanish", "w:oMath"]
W_TBLPR = ["w:tblStyle", "w:tblpPr", "w:tblOverlap", "w:bidiVisual", "w:tblStyleRowBandSize",
           "w:tblStyleColBandSize", "w:tblW", "w:jc", "w:tblCellSpacing", "w:tblInd",
           "w:tblBorders", "w:shd", "w:tblLayout", "w:tblCellMar", "w:tblLook",
           "w:tblCaption", "w:tblDescription"]
W_SETTINGS = [
    "w:writeProtection", "w:view", "w:zoom", "w:removePersonalInformation",
    "w:removeDateAndTime", "w:doNotDisplayPageBoundaries", "w:displayBackgroundShape",
    "w:printPostScriptOverText", "w:printFractionalCharacterWidth", "w:printFormsData",
    "w:embedTrueTypeFonts", "w:embedSystemFonts", "w:saveSubsetFonts", "w:saveFormsData",
    "w:mirrorMargins", "w:alignBordersAndEdges", "w:bordersDoNotSurroundHeader",
    "w:bordersDoNotSurroundFooter", "w:gutterAtTop", "w:hideSpellingErrors",
    "w:hideGrammaticalErrors", "w:activeWritingStyle*", "w:proofState", "w:formsDesign",
    "w:attachedTemplate", "w:linkStyles", "w:stylePaneFormatFilter",
    "w:stylePaneSortMethod", "w:documentType", "w:mailMerge", "w:revisionView",
    "w:trackRevisions", "w:doNotTrackMoves", "w:doNotTrackFormatting",
    "w:documentProtection", "w:autoFormatOverride", "w:styleLockTheme", "w:styleLockQFSet",
    "w:defaultTabStop", "w:autoHyphenation", "w:consecutiveHyphenLimit",
    "w:hyphenationZone", "w:doNotHyphenateCaps", "w:showEnvelope", "w:summaryLength",
    "w:clickAndTypeStyle", "w:defaultTableStyle", "w:evenAndOddHeaders",
    "w:bookFoldRevPrinting", "w:bookFoldPrinting", "w:bookFoldPrintingSheets",
    "w:drawingGridHorizontalSpacing", "w:drawingGridVerticalSpacing",
    "w:displayHorizontalDrawingGridEvery", "w:displayVerticalDrawingGridEvery",
    "w:doNotUseMarginsForDrawingGridOrigin", "w:drawingGridHorizontalOrigin",
    "w:drawingGridVerticalOrigin", "w:doNotShadeFormData", "w:noPunctuationKerning",
    "w:characterSpacingControl", "w:printTwoOnOne", "w:strictFirstAndLastChars",
    "w:noLineBreaksAfter", "w:noLineBreaksBefore", "w:savePreviewPicture",
    "w:doNotValidateAgainstSchema", "w:saveInvalidXml", "w:ignoreMixedContent",
    "w:alwaysShowPlaceholderText", "w:doNotDemarcateInvalidXml", "w:saveXmlDataOnly",
    "w:useXSLTWhenSaving", "w:saveThroughXslt", "w:showXMLTags",
    "w:alwaysMergeEmptyNamespace", "w:updateFields", "w:hdrShapeDefaults",
    "w:footnotePr", "w:endnotePr", "w:compat", "w:docVars", "w:rsids", "w:mathPr",
    "w:attachedSchema*", "w:themeFontLang", "w:clrSchemeMapping",
    "w:doNotIncludeSubdocsInStats", "w:doNotAutoCompressPictures", "w:forceUpgrade",
    "w:captions", "w:readModeInkLockDown", "w:smartTagType*", "w:schemaLibrary",
    "w:shapeDefaults", "w:doNotEmbedSmartTags", "w:decimalSymbol", "w:listSeparator"]
W_WEBSETTINGS = ["w:frameset", "w:divs", "w:encoding", "w:optimizeForBrowser", "w:relyOnVML",
                 "w:allowPNG", "w:doNotRelyOnCSS", "w:doNotSaveAsSingleFile",
                 "w:doNotOrganizeInFolder", "w:doNotUseLongFileNames", "w:pixelsPerInch",
                 "w:targetScreenSz", "w:saveSmartTagsAsXml"]
W_FONT = ["w:altName", "w:panose1", "w:charset", "w:family", "w:notTrueType", "w:pitch",
          "w:sig", "w:embedRegular", "w:embedBold", "w:embedItalic", "w:embedBoldItalic"]

X_WORKBOOK = ["x:fileVersion", "x:fileSharing", "x:workbookPr", "x:workbookProtection",
              "x:bookViews", "x:sheets", "x:functionGroups", "x:externalReferences",
              "x:definedNames", "x:calcPr", "x:oleSize", "x:customWorkbookViews",
              "x:pivotCaches", "x:smartTagPr", "x:smartTagTypes", "x:webPublishing",
              "x:fileRecoveryPr", "x:webPublishObjects", "x:extLst"]
X_WORKSHEET = ["x:sheetPr", "x:dimension", "x:sheetViews", "x:sheetFormatPr", "x:cols*",
               "x:sheetData", "x:sheetCalcPr", "x:sheetProtection", "x:protectedRanges",
               "x:scenarios", "x:autoFilter", "x:sortState", "x:dataConsolidate",
               "x:customSheetViews", "x:mergeCells", "x:phoneticPr",
               "x:conditionalFormatting*", "x:dataValidations", "x:hyperlinks",
               "x:printOptions", "x:pageMargins", "x:pageSetup", "x:headerFooter",
               "x:rowBreaks", "x:colBreaks", "x:customProperties", "x:cellWatches",
               "x:ignoredErrors", "x:smartTags", "x:drawing", "x:legacyDrawing",
               "x:legacyDrawingHF", "x:drawingHF", "x:picture", "x:oleObjects", "x:controls",
               "x:webPublishItems", "x:tableParts", "x:extLst"]
X_STYLESHEET = ["x:numFmts", "x:fonts", "x:fills", "x:borders", "x:cellStyleXfs", "x:cellXfs",
                "x:cellStyles", "x:dxfs", "x:tableStyles", "x:colors", "x:extLst"]
X_BORDER = ["x:start|x:left", "x:end|x:right", "x:top", "x:bottom", "x:diagonal", "x:vertical",
            "x:horizontal"]

P_PRESENTATION = ["p:sldMasterIdLst", "p:notesMasterIdLst", "p:handoutMasterIdLst",
                  "p:sldIdLst", "p:sldSz", "p:notesSz", "p:smartTags", "p:embeddedFontLst",
                  "p:custShowLst", "p:photoAlbum", "p:custDataLst", "p:kinsoku",
                  "p:defaultTextStyle", "p:modifyVerifier", "p:extLst"]
P_MASTER = ["p:cSld", "p:clrMap", "p:sldLayoutIdLst", "p:transition", "p:timing", "p:hf",
            "p:txStyles", "p:extLst"]
P_LAYOUT = ["p:cSld", "p:clrMapOvr", "p:transition", "p:timing", "p:hf", "p:extLst"]
P_SLIDE = ["p:cSld", "p:clrMapOvr", "p:transition", "p:timing", "p:extLst"]
P_CSLD = ["p:bg", "p:spTree", "p:custDataLst", "p:controls", "p:extLst"]
P_SPTREE = ["p:nvGrpSpPr", "p:grpSpPr",
            "p:sp|p:grpSp|p:graphicFrame|p:cxnSp|p:pic|p:contentPart*", "p:extLst"]
P_SP = ["p:nvSpPr", "p:spPr", "p:style", "p:txBody", "p:extLst"]
P_NVSPPR = ["p:cNvPr", "p:cNvSpPr", "p:nvPr"]
P_VIEWPR = ["p:normalViewPr", "p:slideViewPr", "p:outlineViewPr", "p:notesTextViewPr",
            "p:sorterViewPr", "p:notesViewPr", "p:gridSpacing", "p:extLst"]
P_TXSTYLES = ["p:titleStyle", "p:bodyStyle", "p:otherStyle", "p:extLst"]
A_TXBODY = ["a:bodyPr", "a:lstStyle", "a:p*"]
A_LISTSTYLE = ["a:defPPr", "a:lvl1pPr", "a:lvl2pPr", "a:lvl3pPr", "a:lvl4pPr", "a:lvl5pPr",
               "a:lvl6pPr", "a:lvl7pPr", "a:lvl8pPr", "a:lvl9pPr", "a:extLst"]
A_PPR = ["a:lnSpc", "a:spcBef", "a:spcAft", "a:buClrTx|a:buClr",
         "a:buSzTx|a:buSzPct|a:buSzPts", "a:buFontTx|a:buFont",
         "a:buNone|a:buAutoNum|a:buChar|a:buBlip", "a:tabLst", "a:defRPr", "a:extLst"]
A_RPR = ["a:ln", "a:noFill|a:solidFill|a:gradFill|a:blipFill|a:pattFill|a:grpFill",
         "a:effectLst|a:effectDag", "a:highlight", "a:uLnTx|a:uLn", "a:uFillTx|a:uFill",
         "a:latin", "a:ea", "a:cs", "a:sym", "a:hlinkClick", "a:hlinkMouseOver", "a:rtl",
         "a:extLst"]
A_THEME = ["a:themeElements", "a:objectDefaults", "a:extraClrSchemeLst", "a:custClrLst",
           "a:extLst"]
A_THEMEELEMENTS = ["a:clrScheme", "a:fontScheme", "a:fmtScheme", "a:extLst"]
A_CLRSCHEME = ["a:dk1", "a:lt1", "a:dk2", "a:lt2", "a:accent1", "a:accent2", "a:accent3",
               "a:accent4", "a:accent5", "a:accent6", "a:hlink", "a:folHlink", "a:extLst"]
A_FONTCOLLECTION = ["a:latin", "a:ea", "a:cs", "a:font*", "a:extLst"]
A_FMTSCHEME = ["a:fillStyleLst", "a:lnStyleLst", "a:effectStyleLst", "a:bgFillStyleLst"]
A_LN = ["a:noFill|a:solidFill|a:gradFill|a:pattFill", "a:prstDash|a:custDash",
        "a:round|a:bevel|a:miter", "a:headEnd", "a:tailEnd", "a:extLst"]


# --- package --------------------------------------------------------------------------

class Paket:
    """The parts, content types and relationships of one package."""

    def __init__(self, befund, daten):
        self.befund = befund
        self.xml = {}
        self.typen = {}
        self.bez = {}  # source part ("" for the package) -> list of (id, type, target)
        try:
            zf = zipfile.ZipFile(io.BytesIO(daten))
        except zipfile.BadZipFile as fehler:
            befund(f"not a zip archive: {fehler}")
            self.namen = []
            return
        with zf:
            infos = zf.infolist()
            self.namen = [i.filename for i in infos]
            self._namen_pruefen(infos)
            if zf.testzip() is not None:
                befund(f"bad checksum in {zf.testzip()}")
                return
            for info in infos:
                self._teil_lesen(info.filename, zf.read(info))
        self._inhaltstypen()
        self._beziehungen()

    def _namen_pruefen(self, infos):
        befund = self.befund
        if not infos:
            befund("empty archive")
            return
        if infos[0].filename != "[Content_Types].xml":
            befund(f"first entry is {infos[0].filename}, not [Content_Types].xml")
        klein = set()
        for info in infos:
            name = info.filename
            if name.endswith("/"):
                befund(f"folder entry {name}")
            if name.startswith("/") or "\\" in name or ".." in name.split("/") or "//" in name:
                befund(f"unsafe part name {name}")
            if name.lower() in klein:
                befund(f"duplicate part name {name}")
            klein.add(name.lower())
            if info.compress_type not in (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED):
                befund(f"{name}: compression method {info.compress_type}")

    def _teil_lesen(self, name, daten):
        if b"<!DOCTYPE" in daten:
            self.befund(f"{name}: document type declarations are not allowed")
        try:
            self.xml[name] = ET.fromstring(daten)
        except ET.ParseError as fehler:
            self.befund(f"{name}: not well-formed XML: {fehler}")

    def _inhaltstypen(self):
        befund = self.befund
        wurzel = self.xml.get("[Content_Types].xml")
        if wurzel is None:
            befund("[Content_Types].xml missing or unreadable")
            return
        if wurzel.tag != "{%s}Types" % NS["ct"]:
            befund("[Content_Types].xml: root is not Types")
        standard, einzeln = {}, {}
        teile = {n.lower(): n for n in self.namen}
        for e in wurzel:
            if e.tag == "{%s}Default" % NS["ct"]:
                endung = e.get("Extension", "").lower()
                if not endung or not e.get("ContentType"):
                    befund("[Content_Types].xml: incomplete Default")
                if endung in standard:
                    befund(f"[Content_Types].xml: Default for {endung} twice")
                standard[endung] = e.get("ContentType")
            elif e.tag == "{%s}Override" % NS["ct"]:
                name = e.get("PartName", "")
                if not name.startswith("/") or not e.get("ContentType"):
                    befund(f"[Content_Types].xml: bad Override {name!r}")
                    continue
                if name.lower() in einzeln:
                    befund(f"[Content_Types].xml: Override for {name} twice")
                if name[1:].lower() not in teile:
                    befund(f"[Content_Types].xml: Override for missing part {name}")
                einzeln[name.lower()] = e.get("ContentType")
            else:
                befund(f"[Content_Types].xml: unexpected element {e.tag}")
        for name in self.namen:
            if name == "[Content_Types].xml":
                continue
            typ = einzeln.get("/" + name.lower())
            if typ is None:
                # The extension is what follows the last dot of the last segment,
                # so "_rels/.rels" has the extension "rels".
                segment = name.rsplit("/", 1)[-1]
                endung = segment.rsplit(".", 1)[1].lower() if "." in segment else ""
                typ = standard.get(endung)
            if typ is None:
                befund(f"{name}: no content type")
            else:
                self.typen[name] = typ
            if name.endswith(".rels") and typ not in (None, CT_RELS):
                befund(f"{name}: content type {typ}, expected {CT_RELS}")

    @staticmethod
    def bez_teil(quelle):
        if quelle == "":
            return "_rels/.rels"
        ordner, datei = posixpath.split(quelle)
        return posixpath.join(ordner, "_rels", datei + ".rels")

    def _beziehungen(self):
        befund = self.befund
        quellen = {self.bez_teil(n): n for n in self.namen if not n.endswith(".rels")}
        quellen["_rels/.rels"] = ""
        for name in self.namen:
            if not name.endswith(".rels"):
                continue
            if name not in quellen:
                befund(f"{name}: relationships of a part that does not exist")
                continue
            wurzel = self.xml.get(name)
            if wurzel is None:
                continue
            quelle = quellen[name]
            eintraege, ids = [], set()
            for e in wurzel:
                if e.tag != "{%s}Relationship" % NS["rel"]:
                    befund(f"{name}: unexpected element {e.tag}")
                    continue
                rid, typ, ziel = e.get("Id"), e.get("Type"), e.get("Target")
                if not rid or not re.fullmatch(r"[A-Za-z_][\w.-]*", rid):
                    befund(f"{name}: bad relationship id {rid!r}")
                if rid in ids:
                    befund(f"{name}: relationship id {rid} twice")
                ids.add(rid)
                if not typ or not ziel:
                    befund(f"{name}: relationship {rid} without type or target")
                    continue
                if e.get("TargetMode") == "External":
                    continue
                if ziel.startswith("/"):
                    pfad = ziel[1:]
                else:
                    pfad = posixpath.normpath(posixpath.join(posixpath.dirname(quelle), ziel))
                if pfad not in self.namen:
                    befund(f"{name}: relationship {rid} points at missing part {pfad}")
                    continue
                erwartet = ZIELTYP.get(typ)
                if erwartet and self.typen.get(pfad) != erwartet:
                    befund(f"{name}: {rid} of type {typ.rsplit('/', 1)[-1]} points at "
                           f"{pfad} of content type {self.typen.get(pfad)}")
                eintraege.append((rid, typ, pfad))
            self.bez[quelle] = eintraege
        # Every part must be reachable from the package relationships.
        erreicht, offen = set(), [""]
        while offen:
            teil = offen.pop()
            for _, _, ziel in self.bez.get(teil, []):
                if ziel not in erreicht:
                    erreicht.add(ziel)
                    offen.append(ziel)
        for name in self.namen:
            if name != "[Content_Types].xml" and not name.endswith(".rels") \
                    and name not in erreicht:
                befund(f"{name}: not reachable from the package relationships")

    def ziele(self, quelle, typ):
        return [ziel for _, t, ziel in self.bez.get(quelle, []) if t == RT + typ]

    def ziel_von(self, quelle, rid):
        for i, typ, ziel in self.bez.get(quelle, []):
            if i == rid:
                return typ, ziel
        return None, None

    def genau_ein(self, quelle, typ):
        ziele = self.ziele(quelle, typ)
        if len(ziele) != 1:
            self.befund(f"{quelle or 'package'}: {len(ziele)} relationships of type {typ}, "
                        "expected 1")
            return None
        return ziele[0]


# --- formats --------------------------------------------------------------------------

def zahl(befund, element, attribut, ort, minimum=None, maximum=None):
    wert = element.get(attribut)
    try:
        n = int(wert)
    except (TypeError, ValueError):
        befund(f"{ort}: {attribut}={wert!r} is not a number")
        return None
    if (minimum is not None and n < minimum) or (maximum is not None and n > maximum):
        befund(f"{ort}: {attribut}={n} outside {minimum}..{maximum}")
    return n


def pruefe_thema(befund, paket, teil):
    t = paket.xml.get(teil)
    if t is None:
        return
    if t.tag != q("a:theme"):
        befund(f"{teil}: root is not a:theme")
        return
    ordnung(befund, t, A_THEME, ["a:themeElements"], teil)
    te = t.find(q("a:themeElements"))
    if te is None:
        return
    ordnung(befund, te, A_THEMEELEMENTS, ["a:clrScheme", "a:fontScheme", "a:fmtScheme"], teil)
    farben = te.find(q("a:clrScheme"))
    if farben is not None:
        ordnung(befund, farben, A_CLRSCHEME, [n for n in A_CLRSCHEME if n != "a:extLst"],
                teil + " clrScheme")
    schriften = te.find(q("a:fontScheme"))
    if schriften is not None:
        for art in ("a:majorFont", "a:minorFont"):
            s = schriften.find(q(art))
            if s is None:
                befund(f"{teil}: {art} missing")
            else:
                ordnung(befund, s, A_FONTCOLLECTION, ["a:latin", "a:ea", "a:cs"], f"{teil} {art}")
    fmt = te.find(q("a:fmtScheme"))
    if fmt is not None:
        ordnung(befund, fmt, A_FMTSCHEME, A_FMTSCHEME, teil + " fmtScheme")
        for liste in A_FMTSCHEME:
            l = fmt.find(q(liste))
            if l is not None and len(l) < 3:
                befund(f"{teil}: {liste} has {len(l)} entries, at least 3 required")
        for ln in fmt.iter(q("a:ln")):
            ordnung(befund, ln, A_LN, (), teil + " a:ln")
        for es in fmt.iter(q("a:effectStyle")):
            if es.find(q("a:effectLst")) is None and es.find(q("a:effectDag")) is None:
                befund(f"{teil}: effectStyle without effectLst")


def pruefe_word(befund, paket, haupt):
    doc = paket.xml.get(haupt)
    if doc is None:
        return
    if doc.tag != q("w:document"):
        befund(f"{haupt}: root is not w:document")
        return
    ordnung(befund, doc, ["w:background", "w:body"], ["w:body"], haupt)
    body = doc.find(q("w:body"))
    if body is not None:
        kinder = list(body)
        if not any(k.tag == q("w:p") for k in kinder):
            befund(f"{haupt}: body without a paragraph")
        for i, k in enumerate(kinder):
            if k.tag == q("w:sectPr") and i != len(kinder) - 1:
                befund(f"{haupt}: body sectPr is not the last child")
        sect = body.find(q("w:sectPr"))
        if sect is None:
            befund(f"{haupt}: body has no sectPr")
        else:
            ordnung(befund, sect, W_SECTPR, ["w:pgSz", "w:pgMar"], haupt + " sectPr")
            pg = sect.find(q("w:pgSz"))
            if pg is not None:
                zahl(befund, pg, q("w:w"), "pgSz", 1, 31680)
                zahl(befund, pg, q("w:h"), "pgSz", 1, 31680)
    for p in doc.iter(q("w:pPr")):
        ordnung(befund, p, W_PPR, (), haupt + " pPr")
    for r in doc.iter(q("w:rPr")):
        ordnung(befund, r, W_RPR, (), haupt + " rPr")

    teile = {typ: paket.genau_ein(haupt, typ)
             for typ in ("styles", "settings", "fontTable", "theme")}
    stile = paket.xml.get(teile["styles"])
    if stile is not None:
        ordnung(befund, stile, ["w:docDefaults", "w:latentStyles", "w:style*"], (), "styles")
        ids, standard = set(), {}
        for s in stile.findall(q("w:style")):
            sid, typ = s.get(q("w:styleId")), s.get(q("w:type"))
            ordnung(befund, s, W_STYLE, ["w:name"], f"style {sid}")
            if typ not in ("paragraph", "character", "table", "numbering"):
                befund(f"style {sid}: type {typ!r}")
            if sid in ids:
                befund(f"style id {sid} twice")
            ids.add(sid)
            if s.get(q("w:default")) in ("1", "true", "on"):
                if typ in standard:
                    befund(f"two default {typ} styles")
                standard[typ] = sid
        for s in stile.findall(q("w:style")):
            for bezug in ("w:basedOn", "w:next", "w:link"):
                b = s.find(q(bezug))
                if b is not None and b.get(q("w:val")) not in ids:
                    befund(f"style {s.get(q('w:styleId'))}: {bezug} names a missing style")
        if "paragraph" not in standard:
            befund("styles: no default paragraph style")
        for p in stile.iter(q("w:pPr")):
            ordnung(befund, p, W_PPR, (), "styles pPr")
        for r in stile.iter(q("w:rPr")):
            ordnung(befund, r, W_RPR, (), "styles rPr")
        for t in stile.iter(q("w:tblPr")):
            ordnung(befund, t, W_TBLPR, (), "styles tblPr")
    einst = paket.xml.get(teile["settings"])
    if einst is not None:
        ordnung(befund, einst, W_SETTINGS, (), "settings")
    schriften = paket.xml.get(teile["fontTable"])
    if schriften is not None:
        ordnung(befund, schriften, ["w:font*"], (), "fontTable")
        for f in schriften.findall(q("w:font")):
            if not f.get(q("w:name")):
                befund("fontTable: font without name")
            ordnung(befund, f, W_FONT, (), f"font {f.get(q('w:name'))}")
    web = paket.ziele(haupt, "webSettings")
    if web and paket.xml.get(web[0]) is not None:
        ordnung(befund, paket.xml[web[0]], W_WEBSETTINGS, (), "webSettings")
    if teile["theme"]:
        pruefe_thema(befund, paket, teile["theme"])


UNZULAESSIG_IM_BLATTNAMEN = set("[]:*?/\\")


def pruefe_excel(befund, paket, haupt):
    mappe = paket.xml.get(haupt)
    if mappe is None:
        return
    if mappe.tag != q("x:workbook"):
        befund(f"{haupt}: root is not workbook")
        return
    ordnung(befund, mappe, X_WORKBOOK, ["x:sheets"], haupt)
    blaetter = mappe.findall(q("x:sheets") + "/" + q("x:sheet"))
    if not blaetter:
        befund(f"{haupt}: no sheet")
    namen, nummern = set(), set()
    for b in blaetter:
        name = b.get("name", "")
        if not 1 <= len(name) <= 31 or set(name) & UNZULAESSIG_IM_BLATTNAMEN \
                or name.startswith("'") or name.endswith("'"):
            befund(f"sheet name {name!r} not allowed")
        if name.lower() in namen:
            befund(f"sheet name {name!r} twice")
        namen.add(name.lower())
        nr = zahl(befund, b, "sheetId", f"sheet {name}", 1)
        if nr in nummern:
            befund(f"sheetId {nr} twice")
        nummern.add(nr)
        typ, ziel = paket.ziel_von(haupt, b.get(q("r:id")))
        if typ != RT + "worksheet":
            befund(f"sheet {name}: r:id does not name a worksheet relationship")
            continue
        pruefe_blatt(befund, paket, ziel, mappe)
    ansichten = mappe.findall(q("x:bookViews") + "/" + q("x:workbookView"))
    if mappe.find(q("x:bookViews")) is not None and not ansichten:
        befund("bookViews without workbookView")
    for v in ansichten:
        if v.get("activeTab") is not None:
            zahl(befund, v, "activeTab", "workbookView", 0, len(blaetter) - 1)

    stil_teil = paket.genau_ein(haupt, "styles")
    stile = paket.xml.get(stil_teil)
    if stile is not None:
        pruefe_excel_stile(befund, stile)
    thema = paket.genau_ein(haupt, "theme")
    if thema:
        pruefe_thema(befund, paket, thema)


def pruefe_blatt(befund, paket, teil, mappe):
    blatt = paket.xml.get(teil)
    if blatt is None:
        return
    if blatt.tag != q("x:worksheet"):
        befund(f"{teil}: root is not worksheet")
        return
    ordnung(befund, blatt, X_WORKSHEET, ["x:sheetData"], teil)
    ansichten = len(mappe.findall(q("x:bookViews") + "/" + q("x:workbookView")))
    for v in blatt.iter(q("x:sheetView")):
        zahl(befund, v, "workbookViewId", f"{teil} sheetView", 0, max(ansichten - 1, 0))
    fmt = blatt.find(q("x:sheetFormatPr"))
    if fmt is not None and fmt.get("defaultRowHeight") is None:
        befund(f"{teil}: sheetFormatPr without defaultRowHeight")
    raender = blatt.find(q("x:pageMargins"))
    if raender is not None:
        for seite in ("left", "right", "top", "bottom", "header", "footer"):
            if raender.get(seite) is None:
                befund(f"{teil}: pageMargins without {seite}")


def pruefe_excel_stile(befund, stile):
    if stile.tag != q("x:styleSheet"):
        befund("styles: root is not styleSheet")
        return
    ordnung(befund, stile, X_STYLESHEET,
            ["x:fonts", "x:fills", "x:borders", "x:cellStyleXfs", "x:cellXfs"], "styles")
    anzahl = {}
    for liste in ("x:numFmts", "x:fonts", "x:fills", "x:borders", "x:cellStyleXfs",
                  "x:cellXfs", "x:cellStyles", "x:dxfs", "x:tableStyles"):
        l = stile.find(q(liste))
        if l is None:
            continue
        anzahl[liste] = len(l)
        if l.get("count") is not None and l.get("count") != str(len(l)):
            befund(f"styles {liste}: count={l.get('count')} but {len(l)} entries")
    fuellungen = stile.findall(q("x:fills") + "/" + q("x:fill"))
    muster = [f.find(q("x:patternFill")) for f in fuellungen[:2]]
    if len(muster) < 2 or muster[0] is None or muster[1] is None \
            or muster[0].get("patternType") != "none" \
            or muster[1].get("patternType") != "gray125":
        befund("styles: the first two fills must be none and gray125")
    for rahmen in stile.iter(q("x:border")):
        ordnung(befund, rahmen, X_BORDER, (), "styles border")
    formate = {f.get("numFmtId") for f in stile.iter(q("x:numFmt"))}
    for liste, verweis in (("x:cellStyleXfs", False), ("x:cellXfs", True)):
        for xf in stile.findall(q(liste) + "/" + q("x:xf")):
            for attribut, ziel in (("fontId", "x:fonts"), ("fillId", "x:fills"),
                                   ("borderId", "x:borders")):
                zahl(befund, xf, attribut, f"{liste} xf", 0, anzahl.get(ziel, 0) - 1)
            nf = xf.get("numFmtId", "0")
            if not (nf.isdigit() and int(nf) < 164) and nf not in formate:
                befund(f"{liste} xf: unknown numFmtId {nf}")
            if verweis:
                zahl(befund, xf, "xfId", "cellXfs xf", 0, anzahl.get("x:cellStyleXfs", 0) - 1)
    for cs in stile.findall(q("x:cellStyles") + "/" + q("x:cellStyle")):
        zahl(befund, cs, "xfId", "cellStyle", 0, anzahl.get("x:cellStyleXfs", 0) - 1)


ERSTE_FOLIEN_ID, GRENZE_MASTER_ID = 256, 2147483648
CLRMAP = ("bg1", "tx1", "bg2", "tx2", "accent1", "accent2", "accent3", "accent4", "accent5",
          "accent6", "hlink", "folHlink")


def pruefe_text(befund, wurzel, ort):
    for tb in wurzel.iter(q("p:txBody")):
        ordnung(befund, tb, A_TXBODY, ["a:bodyPr", "a:p"], ort + " txBody")
    for name in ("a:lstStyle", "p:titleStyle", "p:bodyStyle", "p:otherStyle",
                 "p:defaultTextStyle"):
        for ls in wurzel.iter(q(name)):
            ordnung(befund, ls, A_LISTSTYLE, (), f"{ort} {name}")
    ppr_namen = ["a:defPPr"] + [f"a:lvl{i}pPr" for i in range(1, 10)] + ["a:pPr"]
    for name in ppr_namen:
        for ppr in wurzel.iter(q(name)):
            ordnung(befund, ppr, A_PPR, (), f"{ort} {name}")
    for name in ("a:defRPr", "a:rPr", "a:endParaRPr"):
        for rpr in wurzel.iter(q(name)):
            ordnung(befund, rpr, A_RPR, (), f"{ort} {name}")


def platzhalter(wurzel):
    """(type, idx) of every placeholder of a slide, layout or master."""
    return [(ph.get("type", "obj"), ph.get("idx", "0")) for ph in wurzel.iter(q("p:ph"))]


def pruefe_folienbaum(befund, wurzel, reihenfolge, ort):
    ordnung(befund, wurzel, reihenfolge, ["p:cSld"], ort)
    csld = wurzel.find(q("p:cSld"))
    if csld is None:
        return
    ordnung(befund, csld, P_CSLD, ["p:spTree"], ort + " cSld")
    baum = csld.find(q("p:spTree"))
    if baum is None:
        return
    ordnung(befund, baum, P_SPTREE, ["p:nvGrpSpPr", "p:grpSpPr"], ort + " spTree")
    ids = []
    for c in baum.iter(q("p:cNvPr")):
        ids.append(c.get("id"))
        if c.get("name") is None:
            befund(f"{ort}: shape without name")
    if len(ids) != len(set(ids)):
        befund(f"{ort}: shape ids not unique")
    for sp in baum.iter(q("p:sp")):
        ordnung(befund, sp, P_SP, ["p:nvSpPr", "p:spPr"], ort + " sp")
        nv = sp.find(q("p:nvSpPr"))
        if nv is not None:
            ordnung(befund, nv, P_NVSPPR, P_NVSPPR, ort + " nvSpPr")
    pruefe_text(befund, wurzel, ort)


def pruefe_powerpoint(befund, paket, haupt):
    pres = paket.xml.get(haupt)
    if pres is None:
        return
    if pres.tag != q("p:presentation"):
        befund(f"{haupt}: root is not p:presentation")
        return
    ordnung(befund, pres, P_PRESENTATION, ["p:sldMasterIdLst", "p:sldSz", "p:notesSz"], haupt)
    pruefe_text(befund, pres, haupt)
    sz = pres.find(q("p:sldSz"))
    if sz is not None:
        zahl(befund, sz, "cx", "sldSz", 914400, 51206400)
        zahl(befund, sz, "cy", "sldSz", 914400, 51206400)
    nsz = pres.find(q("p:notesSz"))
    if nsz is not None:
        zahl(befund, nsz, "cx", "notesSz", 1)
        zahl(befund, nsz, "cy", "notesSz", 1)

    ids = set()

    def neue_id(element, ort, minimum, maximum):
        n = zahl(befund, element, "id", ort, minimum, maximum)
        if n in ids:
            befund(f"{ort}: id {n} used twice")
        ids.add(n)

    master_teile = []
    master_liste = pres.findall(q("p:sldMasterIdLst") + "/" + q("p:sldMasterId"))
    if not master_liste:
        befund(f"{haupt}: no slide master")
    for m in master_liste:
        neue_id(m, "sldMasterId", GRENZE_MASTER_ID, 4294967295)
        typ, ziel = paket.ziel_von(haupt, m.get(q("r:id")))
        if typ != RT + "slideMaster":
            befund("sldMasterId: r:id does not name a slideMaster relationship")
        else:
            master_teile.append(ziel)
    if sorted(master_teile) != sorted(paket.ziele(haupt, "slideMaster")):
        befund(f"{haupt}: slide masters and sldMasterIdLst differ")

    layouts_der_master = {}
    for teil in master_teile:
        master = paket.xml.get(teil)
        if master is None:
            continue
        if master.tag != q("p:sldMaster"):
            befund(f"{teil}: root is not p:sldMaster")
            continue
        pruefe_folienbaum(befund, master, P_MASTER, teil)
        for pflicht in ("p:clrMap", "p:sldLayoutIdLst", "p:txStyles"):
            if master.find(q(pflicht)) is None:
                befund(f"{teil}: {pflicht} missing")
        cm = master.find(q("p:clrMap"))
        if cm is not None:
            for attr in CLRMAP:
                if cm.get(attr) is None:
                    befund(f"{teil}: clrMap without {attr}")
        ts = master.find(q("p:txStyles"))
        if ts is not None:
            ordnung(befund, ts, P_TXSTYLES, ["p:titleStyle", "p:bodyStyle", "p:otherStyle"],
                    teil + " txStyles")
        thema = paket.genau_ein(teil, "theme")
        if thema:
            pruefe_thema(befund, paket, thema)
        layouts = []
        for l in master.findall(q("p:sldLayoutIdLst") + "/" + q("p:sldLayoutId")):
            neue_id(l, "sldLayoutId", GRENZE_MASTER_ID, 4294967295)
            typ, ziel = paket.ziel_von(teil, l.get(q("r:id")))
            if typ != RT + "slideLayout":
                befund("sldLayoutId: r:id does not name a slideLayout relationship")
            else:
                layouts.append(ziel)
        if not layouts:
            befund(f"{teil}: no slide layout")
        if sorted(layouts) != sorted(paket.ziele(teil, "slideLayout")):
            befund(f"{teil}: layout relationships and sldLayoutIdLst differ")
        layouts_der_master[teil] = layouts
        for layout in layouts:
            lw = paket.xml.get(layout)
            if lw is None:
                continue
            if lw.tag != q("p:sldLayout"):
                befund(f"{layout}: root is not p:sldLayout")
                continue
            pruefe_folienbaum(befund, lw, P_LAYOUT, layout)
            if paket.genau_ein(layout, "slideMaster") != teil:
                befund(f"{layout}: does not belong to the master that lists it")

    folien = []
    for s in pres.findall(q("p:sldIdLst") + "/" + q("p:sldId")):
        neue_id(s, "sldId", ERSTE_FOLIEN_ID, GRENZE_MASTER_ID - 1)
        typ, ziel = paket.ziel_von(haupt, s.get(q("r:id")))
        if typ != RT + "slide":
            befund("sldId: r:id does not name a slide relationship")
        else:
            folien.append(ziel)
    if sorted(folien) != sorted(paket.ziele(haupt, "slide")):
        befund(f"{haupt}: slide relationships and sldIdLst differ")
    alle_layouts = {l for ls in layouts_der_master.values() for l in ls}
    for folie in folien:
        fw = paket.xml.get(folie)
        if fw is None:
            continue
        if fw.tag != q("p:sld"):
            befund(f"{folie}: root is not p:sld")
            continue
        pruefe_folienbaum(befund, fw, P_SLIDE, folie)
        layout = paket.genau_ein(folie, "slideLayout")
        if layout is None:
            continue
        if layout not in alle_layouts:
            befund(f"{folie}: its layout is not listed by any master")
        elif paket.xml.get(layout) is not None:
            vorhanden = platzhalter(paket.xml[layout])
            for typ, idx in platzhalter(fw):
                if not any(idx == i or (idx == "0" and typ == t) for t, i in vorhanden):
                    befund(f"{folie}: placeholder {typ}/{idx} not in its layout")

    for typ, wurzel, ordn in (("presProps", "p:presentationPr", None),
                              ("viewProps", "p:viewPr", P_VIEWPR),
                              ("tableStyles", "a:tblStyleLst", None)):
        teil = paket.genau_ein(haupt, typ)
        w = paket.xml.get(teil)
        if w is None:
            continue
        if w.tag != q(wurzel):
            befund(f"{teil}: root is not {wurzel}")
        elif ordn:
            ordnung(befund, w, ordn, (), teil)
    thema = paket.genau_ein(haupt, "theme")
    if thema:
        pruefe_thema(befund, paket, thema)


PRUEFUNG = {".docx": pruefe_word, ".xlsx": pruefe_excel, ".pptx": pruefe_powerpoint}


def pruefen(name, daten):
    """Returns the list of faults of the package `daten`, named `name`."""
    befund = Befund(name)
    endung = posixpath.splitext(name)[1].lower()
    if endung not in FORMATE:
        befund(f"unknown format {endung}")
        return befund.fehler
    paket = Paket(befund, daten)
    if not paket.xml:
        return befund.fehler or ["no parts"]
    haupt = paket.genau_ein("", "officeDocument")
    kern = [z for _, t, z in paket.bez.get("", []) if t == RT_KERN]
    if len(kern) != 1:
        befund(f"package: {len(kern)} core-properties relationships, expected 1")
    paket.genau_ein("", "extended-properties")
    if haupt is None:
        return befund.fehler
    if paket.typen.get(haupt) != FORMATE[endung][0]:
        befund(f"main part {haupt} has content type {paket.typen.get(haupt)}, "
               f"not the one of {endung}")
        return befund.fehler
    stil_typ = FORMATE[endung][1]
    for ziel in paket.ziele(haupt, "styles"):
        if stil_typ and paket.typen.get(ziel) != stil_typ:
            befund(f"{ziel}: styles of the wrong kind")
    PRUEFUNG[endung](befund, paket, haupt)
    return befund.fehler


# --- self test ------------------------------------------------------------------------
#
# Each break turns a good package into one an office suite would reject or repair.
# The checker must find a fault in every one of them, or it proves nothing.

def _teile(daten):
    with zipfile.ZipFile(io.BytesIO(daten)) as zf:
        return [(i.filename, zf.read(i)) for i in zf.infolist()]


def _zip(teile):
    puffer = io.BytesIO()
    with zipfile.ZipFile(puffer, "w", zipfile.ZIP_DEFLATED) as zf:
        for name, daten in teile:
            zf.writestr(name, daten)
    return puffer.getvalue()


def _ersetzen(teil, muster, ersatz):
    def bruch(teile):
        ergebnis, getroffen = [], False
        for name, daten in teile:
            if name == teil:
                neu, n = re.subn(muster.encode(), ersatz.encode(), daten, count=1, flags=re.S)
                getroffen = getroffen or n > 0
                daten = neu
            ergebnis.append((name, daten))
        if not getroffen:
            raise AssertionError(f"self test: pattern {muster!r} not found in {teil}")
        return ergebnis
    return bruch


def _ohne(teil):
    def bruch(teile):
        if teil not in [n for n, _ in teile]:
            raise AssertionError(f"self test: {teil} not in the package")
        return [(n, d) for n, d in teile if n != teil]
    return bruch


ALLGEMEINE_BRUECHE = [
    ("content types not first", lambda t: t[1:] + t[:1]),
    ("part without content type", _ersetzen(
        "[Content_Types].xml",
        r'<Default Extension="xml"[^>]*/>(.*)<Override PartName="/docProps/app.xml"[^>]*/>',
        r"\1")),
    ("core properties typed as plain XML", _ersetzen(
        "[Content_Types].xml", r'<Override PartName="/docProps/core.xml"[^>]*/>', "")),
    ("core properties missing", _ohne("docProps/core.xml")),
    ("duplicate relationship id", _ersetzen("_rels/.rels", r'Id="rId3"', 'Id="rId1"')),
    ("part not well-formed", _ersetzen("docProps/app.xml", r"</Properties>", "")),
    ("unreferenced part", lambda t: t + [("docProps/extra.xml", b"<extra/>")]),
    ("empty archive", lambda t: []),
    ("DTD in a part", _ersetzen("docProps/app.xml", r"<Properties",
                                '<!DOCTYPE Properties []><Properties')),
]

BRUECHE = {
    ".docx": [
        ("theme part missing", _ohne("word/theme/theme1.xml")),
        ("sectPr before the paragraph", _ersetzen(
            "word/document.xml", r"(<w:p/>)(\s*)(<w:sectPr>.*</w:sectPr>)", r"\3\2\1")),
        ("no default paragraph style", _ersetzen("word/styles.xml",
                                                 r'w:type="paragraph" w:default="1"',
                                                 'w:type="paragraph"')),
        ("settings out of order", _ersetzen(
            "word/settings.xml", r"(<w:zoom [^>]*/>)(\s*)(<w:defaultTabStop [^>]*/>)",
            r"\3\2\1")),
        ("wrong main content type", _ersetzen("[Content_Types].xml", r"document\.main\+xml",
                                              "template.main+xml")),
    ],
    ".xlsx": [
        ("theme part missing", _ohne("xl/theme/theme1.xml")),
        ("pageMargins before sheetData", _ersetzen(
            "xl/worksheets/sheet1.xml", r"(<sheetData/>)(\s*)(<pageMargins [^>]*/>)",
            r"\3\2\1")),
        ("gray125 fill missing", _ersetzen("xl/styles.xml",
                                           r'<fill><patternFill patternType="gray125"/></fill>',
                                           "")),
        ("style index out of range", _ersetzen("xl/styles.xml",
                                               r'(<cellXfs[^>]*>\s*<xf [^>]*)fontId="0"',
                                               r'\1fontId="7"')),
        ("sheet without relationship", _ersetzen("xl/workbook.xml", r'r:id="rId1"',
                                                 'r:id="rId9"')),
        ("bad sheet name", _ersetzen("xl/workbook.xml", r'name="Sheet1"', 'name="Sheet[1]"')),
    ],
    ".pptx": [
        ("theme part missing", _ohne("ppt/theme/theme1.xml")),
        ("slide id below 256", _ersetzen("ppt/presentation.xml", r'<p:sldId id="256"',
                                         '<p:sldId id="10"')),
        ("layout id clashes with master id", _ersetzen(
            "ppt/slideMasters/slideMaster1.xml", r'<p:sldLayoutId id="2147483649"',
            '<p:sldLayoutId id="2147483648"')),
        ("clrMap after txStyles", _ersetzen(
            "ppt/slideMasters/slideMaster1.xml",
            r"(<p:clrMap [^>]*/>)(.*)(</p:txStyles>)", r"\2\3\1")),
        ("master without txStyles", _ersetzen(
            "ppt/slideMasters/slideMaster1.xml", r"<p:txStyles>.*</p:txStyles>", "")),
        ("layout missing", _ohne("ppt/slideLayouts/slideLayout2.xml")),
        ("slide without layout", _ohne("ppt/slides/_rels/slide1.xml.rels")),
        ("notesSz missing", _ersetzen("ppt/presentation.xml", r"<p:notesSz [^>]*/>", "")),
        ("bullet before spacing", _ersetzen(
            "ppt/slideMasters/slideMaster1.xml",
            r"(<a:spcBef>.*?</a:spcBef>)(\s*)(<a:buNone/>)", r"\3\2\1")),
        ("text body without paragraph", _ersetzen("ppt/slides/slide1.xml", r"<a:p/>", "")),
    ],
}


def selbsttest(name, daten):
    endung = posixpath.splitext(name)[1].lower()
    teile = _teile(daten)
    fehler = []
    if pruefen(name, _zip(teile)):
        fehler.append("the unbroken package is rejected; fix that first")
    brueche = ALLGEMEINE_BRUECHE + BRUECHE[endung]
    for beschreibung, bruch in brueche:
        kaputt = _zip(bruch(list(teile)))
        if not pruefen(name, kaputt):
            fehler.append(f"break not caught: {beschreibung}")
    if not pruefen(name, b""):
        fehler.append("break not caught: zero-byte file")
    return fehler, len(brueche) + 1


def main(argv):
    modus_selbsttest = "--selbsttest" in argv[1:]
    dateien = [a for a in argv[1:] if a != "--selbsttest"]
    if not dateien:
        raise SystemExit(__doc__)
    gesamt = 0
    for datei in dateien:
        try:
            with open(datei, "rb") as f:
                daten = f.read()
        except OSError as fehler:
            print(f"{datei}: {fehler}")
            gesamt += 1
            continue
        if modus_selbsttest:
            fehler, anzahl = selbsttest(datei, daten)
            gesamt += melde(datei, fehler, f"{anzahl} breaks, {len(fehler)} not caught")
        else:
            gesamt += melde(datei, pruefen(datei, daten))
    return status(gesamt)


if __name__ == "__main__":
    sys.exit(main(sys.argv))

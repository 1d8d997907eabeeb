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

The per-format checks are tables: a row of type Teil describes one kind of part (the
relationship that reaches it, its content type, its root element, the rows that
check its content, the parts and id lists it leads on to), and a handful of generic
functions walk the package along those rows. Only checks that are truly specific to
one part remain functions of their own (the rows' "zusatz").

    pruefe_ooxml.py DATEI...              check the packages
    pruefe_ooxml.py --selbsttest DATEI... break each package in typical ways and
                                          make sure every break is caught, with the
                                          finding the break table expects
"""

import io
import posixpath
import re
import sys
import zipfile
import xml.etree.ElementTree as ET
from typing import Callable, NamedTuple, Optional

from pruefhilfe import melde, status

NS = {
    "ct": "http://schemas.openxmlformats.org/package/2006/content-types",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "w": "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
    "x": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "p": "http://schemas.openxmlformats.org/presentationml/2006/main",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
    "cp": "http://schemas.openxmlformats.org/package/2006/metadata/core-properties",
    "ep": "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties",
}

RT = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
RT_KERN = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"
CT = "application/vnd.openxmlformats-officedocument."
CT_RELS = "application/vnd.openxmlformats-package.relationships+xml"
CT_KERN = "application/vnd.openxmlformats-package.core-properties+xml"


def beziehungstyp(kurzname):
    """'theme' -> the full relationship type. The rows and the findings use the short
    name; only the core properties live outside the common namespace."""
    return RT_KERN if kurzname == "core-properties" else RT + kurzname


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


def lokal(name):
    """'w:name' or '{namespace}name' -> 'name'."""
    return name.rsplit("}", 1)[-1].rsplit(":", 1)[-1]


def attribut(element, name):
    """The value of attribute `name` ("w:val" for a namespaced one, "id" for a plain
    one) of `element`, or None."""
    return element.get(q(name) if ":" in name else name)


class Befund:
    def __init__(self, datei):
        self.datei = datei
        self.fehler = []

    def __call__(self, meldung):
        self.fehler.append(meldung)


# --- element order --------------------------------------------------------------------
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
    """Reports children of `element` out of `reihenfolge` and missing `pflicht` children.
    Without a `reihenfolge` (None), only the required children are checked."""
    wo = ort or kurz(element.tag)
    if reihenfolge is not None:
        slots = _slots(reihenfolge)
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
X_BOOKVIEWS = ["x:workbookView*"]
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
A_FONTSCHEME = ["a:majorFont", "a:minorFont", "a:extLst"]
A_FONTCOLLECTION = ["a:latin", "a:ea", "a:cs", "a:font*", "a:extLst"]
A_FMTSCHEME = ["a:fillStyleLst", "a:lnStyleLst", "a:effectStyleLst", "a:bgFillStyleLst"]
A_LN = ["a:noFill|a:solidFill|a:gradFill|a:pattFill", "a:prstDash|a:custDash",
        "a:round|a:bevel|a:miter", "a:headEnd", "a:tailEnd", "a:extLst"]


# --- package --------------------------------------------------------------------------

class Paket:
    """The parts, content types and relationships of one package. `zieltypen` maps a
    full relationship type to the content type its targets must have."""

    def __init__(self, befund, daten, zieltypen):
        self.befund = befund
        self.zieltypen = zieltypen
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
                erwartet = self.zieltypen.get(typ)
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
        """The targets of the relationships of type `typ` (short name) from `quelle`."""
        voll = beziehungstyp(typ)
        return [ziel for _, t, ziel in self.bez.get(quelle, []) if t == voll]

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


# --- rows that check the content of a part --------------------------------------------
#
# A row checks every element that its path selects in one part. Paths are ElementTree
# paths from the part's root with the prefixes of NS: "." is the root, "w:body/w:sectPr"
# a grandchild, ".//w:pPr" every w:pPr in the part. A row whose path selects nothing
# checks nothing; whether an element must exist is up to its parent's row ("pflicht").
#
# `ort` templates name the element in findings: "{teil}" stands for the part (its name,
# or the label its Teil row gives it), "{@w:styleId}" for an attribute of the element.

def benennen(vorlage, teil, element):
    def feld(treffer):
        if treffer.group(1) == "teil":
            return teil
        return attribut(element, treffer.group(1)[1:]) or ""
    return re.sub(r"\{(teil|@[\w:]+)\}", feld, vorlage)


def zahl(befund, element, name, ort, minimum=None, maximum=None):
    """The integer in attribute `name` of `element`; None, after a finding, when it is not
    one. A number out of bounds is reported and still returned."""
    wert = attribut(element, name)
    try:
        n = int(wert)
    except (TypeError, ValueError):
        befund(f"{ort}: {name}={wert!r} is not a number")
        return None
    if (minimum is not None and n < minimum) or (maximum is not None and n > maximum):
        befund(f"{ort}: {name}={n} outside {minimum}..{maximum}")
    return n


class Regel(NamedTuple):
    """The children of each selected element follow `reihenfolge` (None: any order and
    any element) and include every element of `pflicht`."""
    pfad: str
    reihenfolge: Optional[list]
    pflicht: tuple = ()
    ort: str = "{teil}"

    def pruefen(self, befund, wurzel, teil):
        for element in wurzel.findall(self.pfad, NS):
            ordnung(befund, element, self.reihenfolge, self.pflicht,
                    benennen(self.ort, teil, element))


class Attribute(NamedTuple):
    """Each selected element has every attribute in `namen`, and with leer=False none of
    them is empty. `was` names the element in findings (default: its local name)."""
    pfad: str
    namen: tuple
    was: Optional[str] = None
    leer: bool = True

    def pruefen(self, befund, wurzel, teil):
        for element in wurzel.findall(self.pfad, NS):
            was = self.was or lokal(element.tag)
            for name in self.namen:
                wert = attribut(element, name)
                if wert is None or (not self.leer and not wert):
                    befund(f"{teil}: {was} without {lokal(name)}")


class Zahl(NamedTuple):
    """Attribute `name` of each selected element is an integer within the bounds
    (None: unbounded)."""
    pfad: str
    name: str
    ort: str
    minimum: Optional[int] = None
    maximum: Optional[int] = None

    def pruefen(self, befund, wurzel, teil):
        for element in wurzel.findall(self.pfad, NS):
            zahl(befund, element, self.name, benennen(self.ort, teil, element), self.minimum,
                 self.maximum)


# --- rows that describe parts and how they are reached --------------------------------

class Teil(NamedTuple):
    """A kind of part: the relationship that reaches it, the content type and root it
    must have, the rows that check its content, and the parts it leads on to."""
    beziehung: str              # short relationship type, "theme" for .../relationships/theme
    inhaltstyp: str
    wurzel: str                 # root element
    regeln: tuple = ()          # Regel, Attribute and Zahl rows for its content
    teile: tuple = ()           # Teil rows: the parts it reaches by relationship
    listen: tuple = ()          # Liste rows: the id lists in it
    zusatz: tuple = ()          # checks of its own: function(pruefung, teil, wurzel, ort)
    ort: Optional[str] = None   # how findings name it; None: by its part name
    kann_fehlen: bool = False   # the source has at most one such relationship, not exactly one


class Liste(NamedTuple):
    """An id list: each entry at `pfad` names, by r:id, a relationship of type
    teil.beziehung from the listing part, and the part it reaches is checked as `teil`."""
    pfad: str
    teil: Teil
    ort: Optional[str] = None       # how findings name an entry; None: its local name
    nummer: Optional[tuple] = None  # (attribute, minimum, maximum) of the entry's id; ids
                                    # under the same attribute are unique in the package
    leer: Optional[str] = None      # the finding when no entry names a part of its type;
                                    # None: the list may be empty
    abgleich: bool = False          # the list names exactly the relationships of that type
    rueckbezug: Optional[str] = None  # each listed part has exactly one relationship of
                                      # this type, and it points back at the listing part


class Pruefung:
    """One walk over a package along the rows, from the package relationships down."""

    def __init__(self, befund, paket):
        self.befund = befund
        self.paket = paket
        self.haupt = None    # the main part, once its content type is known to be right
        self.gelistet = {}   # relationship type -> the parts that id lists named so far
        self.nummern = {}    # id attribute -> the ids that id lists used so far

    def bezogen(self, quelle, teil):
        """The relationships of type teil.beziehung from `quelle`, and the part reached."""
        if teil.kann_fehlen:
            ziele = self.paket.ziele(quelle, teil.beziehung)
            if len(ziele) > 1:
                self.befund(f"{quelle or 'package'}: {len(ziele)} relationships of type "
                            f"{teil.beziehung}, expected at most 1")
        else:
            ziel = self.paket.genau_ein(quelle, teil.beziehung)
            ziele = [ziel] if ziel else []
        if ziele:
            self.inhalt(ziele[0], teil)

    def inhalt(self, name, teil):
        """Checks part `name` as a part of kind `teil`. Answers whether it was readable
        and had the right root, that is, whether what refers to it can rely on it.

        A part reached twice is checked twice: each time its lists count again, so a
        master listed twice shows in its layout ids used twice. The walk follows the
        rows, not the relationships, so it ends however the relationships run."""
        wurzel = self.paket.xml.get(name)
        if wurzel is None:
            return False  # missing or not well-formed: the package check reported that
        ort = teil.ort or name
        if wurzel.tag != q(teil.wurzel):
            self.befund(f"{ort}: root is not {teil.wurzel}")
            return False
        for regel in teil.regeln:
            regel.pruefen(self.befund, wurzel, ort)
        for pruefe in teil.zusatz:
            pruefe(self, name, wurzel, ort)
        for unter in teil.teile:
            self.bezogen(name, unter)
        for liste in teil.listen:
            self.liste(name, wurzel, liste)
        return True

    def liste(self, quelle, wurzel, liste):
        """Checks the id list `liste` in part `quelle` (root `wurzel`): the entries' ids
        and relationships, then each part they name."""
        befund, paket = self.befund, self.paket
        typ = liste.teil.beziehung
        genannt = []
        for eintrag in wurzel.findall(liste.pfad, NS):
            ort = benennen(liste.ort, quelle, eintrag) if liste.ort else lokal(eintrag.tag)
            if liste.nummer:
                name, minimum, maximum = liste.nummer
                n = zahl(befund, eintrag, name, ort, minimum, maximum)
                vergeben = self.nummern.setdefault(name, set())
                if n in vergeben:
                    befund(f"{ort}: {name} {n} used twice")
                vergeben.add(n)
            rtyp, ziel = paket.ziel_von(quelle, attribut(eintrag, "r:id"))
            if rtyp != beziehungstyp(typ):
                befund(f"{ort}: r:id does not name a {typ} relationship")
            else:
                genannt.append(ziel)
        if not genannt and liste.leer:
            befund(f"{quelle}: {liste.leer}")
        if liste.abgleich and sorted(genannt) != sorted(paket.ziele(quelle, typ)):
            befund(f"{quelle}: {typ} relationships and {lokal(liste.pfad.split('/')[0])} "
                   "differ")
        self.gelistet.setdefault(typ, []).extend(genannt)
        for ziel in genannt:
            if self.inhalt(ziel, liste.teil) and liste.rueckbezug \
                    and paket.genau_ein(ziel, liste.rueckbezug) != quelle:
                befund(f"{ziel}: does not belong to the {liste.rueckbezug} that lists it")


# --- checks of their own --------------------------------------------------------------
#
# What no row can say: cross references within a part and into other parts. Each is
# called as function(pruefung, teil, wurzel, ort) after the part's rows.

def pruefe_thema_listen(pruefung, teil, thema, ort):
    """Each style list of the format scheme holds at least three entries (subtle,
    moderate, intense), and an effect style has its effects."""
    for liste in A_FMTSCHEME:
        for l in thema.findall("a:themeElements/a:fmtScheme/" + liste, NS):
            if len(l) < 3:
                pruefung.befund(f"{ort}: {liste} has {len(l)} entries, at least 3 required")
    for es in thema.findall("a:themeElements/a:fmtScheme//a:effectStyle", NS):
        if es.find(q("a:effectLst")) is None and es.find(q("a:effectDag")) is None:
            pruefung.befund(f"{ort}: effectStyle without effectLst")


def pruefe_koerper(pruefung, teil, dokument, ort):
    """The body's sectPr describes the body's last section, so nothing may follow it."""
    for body in dokument.findall("w:body", NS):
        kinder = list(body)
        for i, kind in enumerate(kinder):
            if kind.tag == q("w:sectPr") and i != len(kinder) - 1:
                pruefung.befund(f"{ort}: body sectPr is not the last child")


def pruefe_wortstile(pruefung, teil, stile, ort):
    """Known style types, unique style ids, at most one default style per type and a
    default paragraph style, and basedOn/next/link naming existing styles."""
    befund = pruefung.befund
    ids, standard = set(), {}
    for s in stile.findall("w:style", NS):
        sid, typ = attribut(s, "w:styleId"), attribut(s, "w:type")
        if typ not in ("paragraph", "character", "table", "numbering"):
            befund(f"style {sid}: type {typ!r}")
        if sid in ids:
            befund(f"style id {sid} twice")
        ids.add(sid)
        if attribut(s, "w:default") in ("1", "true", "on"):
            if typ in standard:
                befund(f"two default {typ} styles")
            standard[typ] = sid
    for s in stile.findall("w:style", NS):
        for bezug in ("w:basedOn", "w:next", "w:link"):
            b = s.find(q(bezug))
            if b is not None and attribut(b, "w:val") not in ids:
                befund(f"style {attribut(s, 'w:styleId')}: {bezug} names a missing style")
    if "paragraph" not in standard:
        befund(f"{ort}: no default paragraph style")


UNZULAESSIG_IM_BLATTNAMEN = set("[]:*?/\\")


def pruefe_mappe(pruefung, teil, mappe, ort):
    """Sheet names are 1..31 characters without []:*?/\\ or an apostrophe at either end,
    and unique regardless of case; the active tab is one of the sheets."""
    befund = pruefung.befund
    blaetter = mappe.findall("x:sheets/x:sheet", NS)
    namen = set()
    for b in blaetter:
        name = b.get("name", "")
        if not 1 <= len(name) <= 31 or set(name) & UNZULAESSIG_IM_BLATTNAMEN \
                or name.startswith("'") or name.endswith("'"):
            befund(f"sheet name {name!r} not allowed")
        if name.lower() in namen:
            befund(f"sheet name {name!r} twice")
        namen.add(name.lower())
    for v in mappe.findall("x:bookViews/x:workbookView", NS):
        if v.get("activeTab") is not None:
            zahl(befund, v, "activeTab", "workbookView", 0, len(blaetter) - 1)


def pruefe_blattansichten(pruefung, teil, blatt, ort):
    """Each sheet view belongs to one of the workbook's views (a sheet is only reached
    from the main part, so that is the workbook)."""
    mappe = pruefung.paket.xml[pruefung.haupt]
    ansichten = len(mappe.findall("x:bookViews/x:workbookView", NS))
    for v in blatt.iter(q("x:sheetView")):
        zahl(pruefung.befund, v, "workbookViewId", f"{teil} sheetView", 0,
             max(ansichten - 1, 0))


def pruefe_zellformate(pruefung, stil_teil, stile, ort):
    """List counts match, the first two fills are the reserved ones, and every index in
    a cell format or cell style names an existing entry."""
    befund = pruefung.befund
    anzahl = {}
    for liste in ("x:numFmts", "x:fonts", "x:fills", "x:borders", "x:cellStyleXfs",
                  "x:cellXfs", "x:cellStyles", "x:dxfs", "x:tableStyles"):
        l = stile.find(q(liste))
        if l is None:
            continue
        anzahl[liste] = len(l)
        if l.get("count") is not None and l.get("count") != str(len(l)):
            befund(f"{ort} {liste}: count={l.get('count')} but {len(l)} entries")
    fuellungen = stile.findall("x:fills/x:fill", NS)
    muster = [f.find(q("x:patternFill")) for f in fuellungen[:2]]
    if len(muster) < 2 or muster[0] is None or muster[1] is None \
            or muster[0].get("patternType") != "none" \
            or muster[1].get("patternType") != "gray125":
        befund(f"{ort}: the first two fills must be none and gray125")
    formate = {f.get("numFmtId") for f in stile.iter(q("x:numFmt"))}
    for liste, verweis in (("x:cellStyleXfs", False), ("x:cellXfs", True)):
        for xf in stile.findall(q(liste) + "/" + q("x:xf")):
            for name, ziel in (("fontId", "x:fonts"), ("fillId", "x:fills"),
                               ("borderId", "x:borders")):
                zahl(befund, xf, name, f"{liste} xf", 0, anzahl.get(ziel, 0) - 1)
            nf = xf.get("numFmtId", "0")
            if not (nf.isdigit() and int(nf) < 164) and nf not in formate:
                befund(f"{liste} xf: unknown numFmtId {nf}")
            if verweis:
                zahl(befund, xf, "xfId", "cellXfs xf", 0, anzahl.get("x:cellStyleXfs", 0) - 1)
    for cs in stile.findall("x:cellStyles/x:cellStyle", NS):
        zahl(befund, cs, "xfId", "cellStyle", 0, anzahl.get("x:cellStyleXfs", 0) - 1)


def pruefe_formen(pruefung, teil, wurzel, ort):
    """Shape ids are unique within a slide, layout or master."""
    for baum in wurzel.findall("p:cSld/p:spTree", NS):
        ids = [c.get("id") for c in baum.iter(q("p:cNvPr"))]
        if len(ids) != len(set(ids)):
            pruefung.befund(f"{ort}: shape ids not unique")


def platzhalter(wurzel):
    """(type, idx) of every placeholder of a slide, layout or master."""
    return [(ph.get("type", "obj"), ph.get("idx", "0")) for ph in wurzel.iter(q("p:ph"))]


def pruefe_folienlayout(pruefung, teil, folie, ort):
    """A slide's layout is one that a master lists, and it has every placeholder the
    slide fills (by index, or by type for the unindexed ones). Slides come after the
    masters in the presentation, so every listed layout is known by now."""
    paket, befund = pruefung.paket, pruefung.befund
    layout = paket.genau_ein(teil, "slideLayout")
    if layout is None:
        return
    if layout not in pruefung.gelistet.get("slideLayout", ()):
        befund(f"{teil}: its layout is not listed by any master")
    elif paket.xml.get(layout) is not None:
        vorhanden = platzhalter(paket.xml[layout])
        for typ, idx in platzhalter(folie):
            if not any(idx == i or (idx == "0" and typ == t) for t, i in vorhanden):
                befund(f"{teil}: placeholder {typ}/{idx} not in its layout")


# --- the parts of each format ---------------------------------------------------------

THEMA = Teil(
    "theme", CT + "theme+xml", "a:theme",
    regeln=(
        Regel(".", A_THEME, ("a:themeElements",)),
        Regel("a:themeElements", A_THEMEELEMENTS,
              ("a:clrScheme", "a:fontScheme", "a:fmtScheme")),
        Regel("a:themeElements/a:clrScheme", A_CLRSCHEME,
              tuple(n for n in A_CLRSCHEME if n != "a:extLst"), "{teil} clrScheme"),
        Regel("a:themeElements/a:fontScheme", A_FONTSCHEME, ("a:majorFont", "a:minorFont")),
        Regel("a:themeElements/a:fontScheme/a:majorFont", A_FONTCOLLECTION,
              ("a:latin", "a:ea", "a:cs"), "{teil} a:majorFont"),
        Regel("a:themeElements/a:fontScheme/a:minorFont", A_FONTCOLLECTION,
              ("a:latin", "a:ea", "a:cs"), "{teil} a:minorFont"),
        Regel("a:themeElements/a:fmtScheme", A_FMTSCHEME, A_FMTSCHEME, "{teil} fmtScheme"),
        Regel("a:themeElements/a:fmtScheme//a:ln", A_LN, (), "{teil} a:ln"),
    ),
    zusatz=(pruefe_thema_listen,))

WORT = Teil(
    "officeDocument", CT + "wordprocessingml.document.main+xml", "w:document",
    regeln=(
        Regel(".", ["w:background", "w:body"], ("w:body",)),
        Regel("w:body", None, ("w:p", "w:sectPr"), "{teil} body"),
        Regel("w:body/w:sectPr", W_SECTPR, ("w:pgSz", "w:pgMar"), "{teil} sectPr"),
        Zahl("w:body/w:sectPr/w:pgSz", "w:w", "pgSz", 1, 31680),
        Zahl("w:body/w:sectPr/w:pgSz", "w:h", "pgSz", 1, 31680),
        Regel(".//w:pPr", W_PPR, (), "{teil} pPr"),
        Regel(".//w:rPr", W_RPR, (), "{teil} rPr"),
    ),
    zusatz=(pruefe_koerper,),
    teile=(
        Teil("styles", CT + "wordprocessingml.styles+xml", "w:styles", ort="styles",
             regeln=(Regel(".", ["w:docDefaults", "w:latentStyles", "w:style*"]),
                     Regel("w:style", W_STYLE, ("w:name",), "style {@w:styleId}"),
                     Regel(".//w:pPr", W_PPR, (), "{teil} pPr"),
                     Regel(".//w:rPr", W_RPR, (), "{teil} rPr"),
                     Regel(".//w:tblPr", W_TBLPR, (), "{teil} tblPr")),
             zusatz=(pruefe_wortstile,)),
        Teil("settings", CT + "wordprocessingml.settings+xml", "w:settings", ort="settings",
             regeln=(Regel(".", W_SETTINGS),)),
        Teil("fontTable", CT + "wordprocessingml.fontTable+xml", "w:fonts", ort="fontTable",
             regeln=(Regel(".", ["w:font*"]),
                     Regel("w:font", W_FONT, (), "font {@w:name}"),
                     Attribute("w:font", ("w:name",), leer=False))),
        THEMA,
        Teil("webSettings", CT + "wordprocessingml.webSettings+xml", "w:webSettings",
             ort="webSettings", regeln=(Regel(".", W_WEBSETTINGS),), kann_fehlen=True),
    ))

BLATT = Teil(
    "worksheet", CT + "spreadsheetml.worksheet+xml", "x:worksheet",
    regeln=(
        Regel(".", X_WORKSHEET, ("x:sheetData",)),
        Attribute("x:sheetFormatPr", ("defaultRowHeight",)),
        Attribute("x:pageMargins", ("left", "right", "top", "bottom", "header", "footer")),
    ),
    zusatz=(pruefe_blattansichten,))

MAPPE = Teil(
    "officeDocument", CT + "spreadsheetml.sheet.main+xml", "x:workbook",
    regeln=(
        Regel(".", X_WORKBOOK, ("x:sheets",)),
        Regel("x:bookViews", X_BOOKVIEWS, ("x:workbookView",), "bookViews"),
    ),
    zusatz=(pruefe_mappe,),
    listen=(
        Liste("x:sheets/x:sheet", BLATT, ort="sheet {@name}", nummer=("sheetId", 1, None),
              leer="no sheet"),
    ),
    teile=(
        Teil("styles", CT + "spreadsheetml.styles+xml", "x:styleSheet", ort="styles",
             regeln=(Regel(".", X_STYLESHEET, ("x:fonts", "x:fills", "x:borders",
                                               "x:cellStyleXfs", "x:cellXfs")),
                     Regel(".//x:border", X_BORDER, (), "{teil} border")),
             zusatz=(pruefe_zellformate,)),
        THEMA,
    ))

# Text in presentation parts: text bodies, list styles, and the paragraph and run
# properties at every level.
LISTENSTILE = ("a:lstStyle", "p:titleStyle", "p:bodyStyle", "p:otherStyle",
               "p:defaultTextStyle")
ABSATZEIGENSCHAFTEN = ("a:defPPr",) + tuple(f"a:lvl{i}pPr" for i in range(1, 10)) + ("a:pPr",)
ZEICHENEIGENSCHAFTEN = ("a:defRPr", "a:rPr", "a:endParaRPr")
TEXT = ((Regel(".//p:txBody", A_TXBODY, ("a:bodyPr", "a:p"), "{teil} txBody"),)
        + tuple(Regel(".//" + n, A_LISTSTYLE, (), "{teil} " + n) for n in LISTENSTILE)
        + tuple(Regel(".//" + n, A_PPR, (), "{teil} " + n) for n in ABSATZEIGENSCHAFTEN)
        + tuple(Regel(".//" + n, A_RPR, (), "{teil} " + n) for n in ZEICHENEIGENSCHAFTEN))

# The shape tree that masters, layouts and slides share.
FOLIENBAUM = (
    Regel("p:cSld", P_CSLD, ("p:spTree",), "{teil} cSld"),
    Regel("p:cSld/p:spTree", P_SPTREE, ("p:nvGrpSpPr", "p:grpSpPr"), "{teil} spTree"),
    Regel("p:cSld/p:spTree//p:sp", P_SP, ("p:nvSpPr", "p:spPr"), "{teil} sp"),
    Regel("p:cSld/p:spTree//p:sp/p:nvSpPr", P_NVSPPR, tuple(P_NVSPPR), "{teil} nvSpPr"),
    Attribute("p:cSld/p:spTree//p:cNvPr", ("name",), was="shape"),
) + TEXT

# Slide ids start at 256; master and layout ids share the range from 2^31 up.
ERSTE_FOLIEN_ID, GRENZE_MASTER_ID = 256, 2147483648
CLRMAP = ("bg1", "tx1", "bg2", "tx2", "accent1", "accent2", "accent3", "accent4", "accent5",
          "accent6", "hlink", "folHlink")

LAYOUT = Teil(
    "slideLayout", CT + "presentationml.slideLayout+xml", "p:sldLayout",
    regeln=(Regel(".", P_LAYOUT, ("p:cSld",)),) + FOLIENBAUM,
    zusatz=(pruefe_formen,))

MASTER = Teil(
    "slideMaster", CT + "presentationml.slideMaster+xml", "p:sldMaster",
    regeln=(
        Regel(".", P_MASTER, ("p:cSld", "p:clrMap", "p:sldLayoutIdLst", "p:txStyles")),
        Attribute("p:clrMap", CLRMAP),
        Regel("p:txStyles", P_TXSTYLES, ("p:titleStyle", "p:bodyStyle", "p:otherStyle"),
              "{teil} txStyles"),
    ) + FOLIENBAUM,
    zusatz=(pruefe_formen,),
    teile=(THEMA,),
    listen=(
        Liste("p:sldLayoutIdLst/p:sldLayoutId", LAYOUT,
              nummer=("id", GRENZE_MASTER_ID, 4294967295), leer="no slide layout",
              abgleich=True, rueckbezug="slideMaster"),
    ))

FOLIE = Teil(
    "slide", CT + "presentationml.slide+xml", "p:sld",
    regeln=(Regel(".", P_SLIDE, ("p:cSld",)),) + FOLIENBAUM,
    zusatz=(pruefe_formen, pruefe_folienlayout))

PRAESENTATION = Teil(
    "officeDocument", CT + "presentationml.presentation.main+xml", "p:presentation",
    regeln=(
        Regel(".", P_PRESENTATION, ("p:sldMasterIdLst", "p:sldSz", "p:notesSz")),
        Zahl("p:sldSz", "cx", "sldSz", 914400, 51206400),
        Zahl("p:sldSz", "cy", "sldSz", 914400, 51206400),
        Zahl("p:notesSz", "cx", "notesSz", 1),
        Zahl("p:notesSz", "cy", "notesSz", 1),
    ) + TEXT,
    listen=(  # masters first: the slides' layouts are checked against what they list
        Liste("p:sldMasterIdLst/p:sldMasterId", MASTER,
              nummer=("id", GRENZE_MASTER_ID, 4294967295), leer="no slide master",
              abgleich=True),
        Liste("p:sldIdLst/p:sldId", FOLIE,
              nummer=("id", ERSTE_FOLIEN_ID, GRENZE_MASTER_ID - 1), abgleich=True),
    ),
    teile=(
        Teil("presProps", CT + "presentationml.presProps+xml", "p:presentationPr"),
        Teil("viewProps", CT + "presentationml.viewProps+xml", "p:viewPr",
             regeln=(Regel(".", P_VIEWPR),)),
        Teil("tableStyles", CT + "presentationml.tableStyles+xml", "a:tblStyleLst"),
        THEMA,
    ))

# What the package relationships reach besides the main part.
PAKETTEILE = (
    Teil("core-properties", CT_KERN, "cp:coreProperties"),
    Teil("extended-properties", CT + "extended-properties+xml", "ep:Properties"),
)

# File extension -> the main part.
FORMATE = {".docx": WORT, ".xlsx": MAPPE, ".pptx": PRAESENTATION}


def _teile_unter(teile):
    """Every Teil row reachable from `teile`."""
    for teil in teile:
        yield teil
        yield from _teile_unter(teil.teile)
        yield from _teile_unter(liste.teil for liste in teil.listen)


def zieltypen(haupt):
    """Full relationship type -> the content type its targets must have, in a package
    whose main part is of kind `haupt`: what this format's rows say, and for the other
    types what the rows of all formats agree on, so that a stray relationship is held to
    its type too. The main part is left out: pruefen() checks it on its own, as it
    decides whether the rest can be read as this format at all."""
    alle = {}
    for teil in _teile_unter(PAKETTEILE + tuple(FORMATE.values())):
        alle.setdefault(beziehungstyp(teil.beziehung), set()).add(teil.inhaltstyp)
    typen = {typ: inhalt.pop() for typ, inhalt in alle.items() if len(inhalt) == 1}
    typen.update((beziehungstyp(t.beziehung), t.inhaltstyp)
                 for t in _teile_unter(PAKETTEILE + (haupt,)))
    del typen[beziehungstyp(haupt.beziehung)]
    return typen


def pruefen(name, daten):
    """Returns the list of faults of the package `daten`, named `name`."""
    befund = Befund(name)
    endung = posixpath.splitext(name)[1].lower()
    haupt_teil = FORMATE.get(endung)
    if haupt_teil is None:
        befund(f"unknown format {endung}")
        return befund.fehler
    paket = Paket(befund, daten, zieltypen(haupt_teil))
    if not paket.xml:
        return befund.fehler or ["no parts"]
    pruefung = Pruefung(befund, paket)
    haupt = paket.genau_ein("", "officeDocument")
    for teil in PAKETTEILE:
        pruefung.bezogen("", teil)
    if haupt is None:
        return befund.fehler
    if paket.typen.get(haupt) != haupt_teil.inhaltstyp:
        befund(f"main part {haupt} has content type {paket.typen.get(haupt)}, "
               f"not the one of {endung}")
        return befund.fehler
    pruefung.haupt = haupt
    pruefung.inhalt(haupt, haupt_teil)
    return befund.fehler


# --- self test ------------------------------------------------------------------------
#
# Each break turns a good package into one an office suite would reject or repair, and
# names a text that one of the findings must contain: a break caught only by accident,
# through some other finding, proves nothing about the check it is meant for.

def _teile(daten):
    with zipfile.ZipFile(io.BytesIO(daten)) as zf:
        return [(i.filename, zf.read(i)) for i in zf.infolist()]


def _zip(teile):
    puffer = io.BytesIO()
    with zipfile.ZipFile(puffer, "w", zipfile.ZIP_DEFLATED) as zf:
        for name, daten in teile:
            zf.writestr(name, daten)
    return puffer.getvalue()


def _umbau(aenderung):
    """A break made by `aenderung`, from the list of (name, bytes) parts to a new one."""
    return lambda daten: _zip(aenderung(_teile(daten)))


def _ersetzen(teil, muster, ersatz):
    """Replaces the first match of the regular expression `muster` in `teil`. A pattern
    that no longer matches fails the self test: the break would test nothing."""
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
    return _umbau(bruch)


def _ohne(teil):
    def bruch(teile):
        if teil not in [n for n, _ in teile]:
            raise AssertionError(f"self test: {teil} not in the package")
        return [(n, d) for n, d in teile if n != teil]
    return _umbau(bruch)


class Bruch(NamedTuple):
    was: str                         # what the break does
    bruch: Callable[[bytes], bytes]  # the good package -> the broken one
    befund: str                      # a text that one of the findings must contain


MASTER_XML = "ppt/slideMasters/slideMaster1.xml"

BRUECHE = {
    "*": [
        Bruch("content types not first", _umbau(lambda t: t[1:] + t[:1]),
              ", not [Content_Types].xml"),
        Bruch("part without content type", _ersetzen(
            "[Content_Types].xml",
            r'<Default Extension="xml"[^>]*/>(.*)<Override PartName="/docProps/app.xml"[^>]*/>',
            r"\1"), "docProps/app.xml: no content type"),
        Bruch("core properties typed as plain XML", _ersetzen(
            "[Content_Types].xml", r'<Override PartName="/docProps/core.xml"[^>]*/>', ""),
            "of type core-properties points at docProps/core.xml of content type "
            "application/xml"),
        Bruch("core properties missing", _ohne("docProps/core.xml"),
              "package: 0 relationships of type core-properties, expected 1"),
        Bruch("duplicate relationship id", _ersetzen("_rels/.rels", r'Id="rId3"', 'Id="rId1"'),
              "_rels/.rels: relationship id rId1 twice"),
        Bruch("part not well-formed", _ersetzen("docProps/app.xml", r"</Properties>", ""),
              "docProps/app.xml: not well-formed XML"),
        Bruch("unreferenced part", _umbau(lambda t: t + [("docProps/extra.xml", b"<extra/>")]),
              "docProps/extra.xml: not reachable from the package relationships"),
        Bruch("empty archive", _umbau(lambda t: []), "empty archive"),
        Bruch("DTD in a part", _ersetzen("docProps/app.xml", r"<Properties",
                                         '<!DOCTYPE Properties []><Properties'),
              "docProps/app.xml: document type declarations are not allowed"),
        Bruch("zero-byte file", lambda daten: b"", "not a zip archive"),
    ],
    ".docx": [
        Bruch("theme part missing", _ohne("word/theme/theme1.xml"),
              "word/document.xml: 0 relationships of type theme, expected 1"),
        Bruch("sectPr before the paragraph", _ersetzen(
            "word/document.xml", r"(<w:p/>)(\s*)(<w:sectPr>.*</w:sectPr>)", r"\3\2\1"),
            "word/document.xml: body sectPr is not the last child"),
        Bruch("body without a paragraph", _ersetzen("word/document.xml", r"<w:p/>", ""),
              "word/document.xml body: required child w:p missing"),
        Bruch("page width zero", _ersetzen("word/document.xml", r'w:w="11906"', 'w:w="0"'),
              "pgSz: w:w=0 outside 1..31680"),
        Bruch("no default paragraph style", _ersetzen(
            "word/styles.xml", r'w:type="paragraph" w:default="1"', 'w:type="paragraph"'),
            "styles: no default paragraph style"),
        Bruch("style based on a missing style", _ersetzen(
            "word/styles.xml", r'(<w:name w:val="Normal"/>)', r'\1<w:basedOn w:val="Fehlt"/>'),
            "style Normal: w:basedOn names a missing style"),
        Bruch("settings out of order", _ersetzen(
            "word/settings.xml", r"(<w:zoom [^>]*/>)(\s*)(<w:defaultTabStop [^>]*/>)",
            r"\3\2\1"), "settings: w:zoom out of order"),
        Bruch("settings part of another kind", _ersetzen(
            "word/settings.xml", r"<w:settings\b(.*)</w:settings>",
            r"<w:einstellungen\1</w:einstellungen>"), "settings: root is not w:settings"),
        Bruch("web settings out of order", _ersetzen(
            "word/webSettings.xml", r"(<w:optimizeForBrowser/>)(\s*)(<w:allowPNG/>)", r"\3\2\1"),
            "webSettings: w:optimizeForBrowser out of order"),
        Bruch("font with an empty name", _ersetzen(
            "word/fontTable.xml", r'w:name="Calibri"', 'w:name=""'),
            "fontTable: font without name"),
        Bruch("styles of a spreadsheet", _ersetzen(
            "[Content_Types].xml", r"wordprocessingml\.styles\+xml", "spreadsheetml.styles+xml"),
            "of type styles points at word/styles.xml of content type "
            "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"),
        Bruch("wrong main content type", _ersetzen(
            "[Content_Types].xml", r"document\.main\+xml", "template.main+xml"),
            "not the one of .docx"),
    ],
    ".xlsx": [
        Bruch("theme part missing", _ohne("xl/theme/theme1.xml"),
              "xl/workbook.xml: 0 relationships of type theme, expected 1"),
        Bruch("unknown element in the workbook", _ersetzen(
            "xl/workbook.xml", r"<workbookPr/>", "<workbookPr/><frischblatt/>"),
            "xl/workbook.xml: unexpected child x:frischblatt"),
        Bruch("sheet list twice", _ersetzen(
            "xl/workbook.xml", r"(<sheets>.*?</sheets>)", r"\1\1"),
            "xl/workbook.xml: x:sheets more than once"),
        Bruch("pageMargins before sheetData", _ersetzen(
            "xl/worksheets/sheet1.xml", r"(<sheetData/>)(\s*)(<pageMargins [^>]*/>)",
            r"\3\2\1"), "xl/worksheets/sheet1.xml: x:sheetData out of order"),
        Bruch("sheet format without default row height", _ersetzen(
            "xl/worksheets/sheet1.xml", r'<sheetFormatPr defaultRowHeight="15"/>',
            "<sheetFormatPr/>"),
            "xl/worksheets/sheet1.xml: sheetFormatPr without defaultRowHeight"),
        Bruch("sheet view of a missing workbook view", _ersetzen(
            "xl/worksheets/sheet1.xml", r'workbookViewId="0"', 'workbookViewId="1"'),
            "xl/worksheets/sheet1.xml sheetView: workbookViewId=1 outside 0..0"),
        Bruch("gray125 fill missing", _ersetzen(
            "xl/styles.xml", r'<fill><patternFill patternType="gray125"/></fill>', ""),
            "styles: the first two fills must be none and gray125"),
        Bruch("style index out of range", _ersetzen(
            "xl/styles.xml", r'(<cellXfs[^>]*>\s*<xf [^>]*)fontId="0"', r'\1fontId="7"'),
            "x:cellXfs xf: fontId=7 outside 0..0"),
        Bruch("sheet without relationship", _ersetzen(
            "xl/workbook.xml", r'r:id="rId1"', 'r:id="rId9"'),
            "sheet Sheet1: r:id does not name a worksheet relationship"),
        Bruch("bad sheet name", _ersetzen(
            "xl/workbook.xml", r'name="Sheet1"', 'name="Sheet[1]"'),
            "sheet name 'Sheet[1]' not allowed"),
    ],
    ".pptx": [
        Bruch("theme part missing", _ohne("ppt/theme/theme1.xml"),
              f"{MASTER_XML}: 0 relationships of type theme, expected 1"),
        Bruch("slide too narrow", _ersetzen(
            "ppt/presentation.xml", r'<p:sldSz cx="12192000"', '<p:sldSz cx="100"'),
            "sldSz: cx=100 outside 914400..51206400"),
        Bruch("notesSz missing", _ersetzen("ppt/presentation.xml", r"<p:notesSz [^>]*/>", ""),
              "ppt/presentation.xml: required child p:notesSz missing"),
        Bruch("master id not a number", _ersetzen(
            "ppt/presentation.xml", r'<p:sldMasterId id="2147483648"',
            '<p:sldMasterId id="x"'), "sldMasterId: id='x' is not a number"),
        Bruch("slide id below 256", _ersetzen(
            "ppt/presentation.xml", r'<p:sldId id="256"', '<p:sldId id="10"'),
            "sldId: id=10 outside 256..2147483647"),
        Bruch("slide id names the presentation properties", _ersetzen(
            "ppt/presentation.xml", r'<p:sldId id="256" r:id="rId2"/>',
            '<p:sldId id="256" r:id="rId3"/>'),
            "sldId: r:id does not name a slide relationship"),
        Bruch("slide missing from sldIdLst", _ersetzen(
            "ppt/presentation.xml", r'<p:sldId id="256" r:id="rId2"/>', ""),
            "ppt/presentation.xml: slide relationships and sldIdLst differ"),
        Bruch("layout id clashes with master id", _ersetzen(
            MASTER_XML, r'<p:sldLayoutId id="2147483649"', '<p:sldLayoutId id="2147483648"'),
            "sldLayoutId: id 2147483648 used twice"),
        Bruch("layout missing from sldLayoutIdLst", _ersetzen(
            MASTER_XML, r'<p:sldLayoutId id="2147483651" r:id="rId3"/>', ""),
            f"{MASTER_XML}: slideLayout relationships and sldLayoutIdLst differ"),
        Bruch("master lists no layout", _ersetzen(
            MASTER_XML, r"<p:sldLayoutIdLst>.*</p:sldLayoutIdLst>", "<p:sldLayoutIdLst/>"),
            f"{MASTER_XML}: no slide layout"),
        Bruch("clrMap after txStyles", _ersetzen(
            MASTER_XML, r"(<p:clrMap [^>]*/>)(.*)(</p:txStyles>)", r"\2\3\1"),
            f"{MASTER_XML}: p:clrMap out of order"),
        Bruch("clrMap without bg1", _ersetzen(MASTER_XML, r' bg1="lt1"', ""),
              f"{MASTER_XML}: clrMap without bg1"),
        Bruch("master without txStyles", _ersetzen(
            MASTER_XML, r"<p:txStyles>.*</p:txStyles>", ""),
            f"{MASTER_XML}: required child p:txStyles missing"),
        Bruch("bullet before spacing", _ersetzen(
            MASTER_XML, r"(<a:spcBef>.*?</a:spcBef>)(\s*)(<a:buNone/>)", r"\3\2\1"),
            f"{MASTER_XML} a:lvl1pPr: a:spcBef out of order"),
        Bruch("layout missing", _ohne("ppt/slideLayouts/slideLayout2.xml"),
              "sldLayoutId: r:id does not name a slideLayout relationship"),
        Bruch("layout part of another kind", _ersetzen(
            "ppt/slideLayouts/slideLayout2.xml", r"<p:sldLayout\b(.*)</p:sldLayout>",
            r"<p:sld\1</p:sld>"), "ppt/slideLayouts/slideLayout2.xml: root is not p:sldLayout"),
        Bruch("layout without its master", _ohne("ppt/slideLayouts/_rels/slideLayout3.xml.rels"),
              "ppt/slideLayouts/slideLayout3.xml: does not belong to the slideMaster that "
              "lists it"),
        Bruch("shape ids not unique", _ersetzen(
            "ppt/slideLayouts/slideLayout2.xml", r'<p:cNvPr id="3"', '<p:cNvPr id="2"'),
            "ppt/slideLayouts/slideLayout2.xml: shape ids not unique"),
        Bruch("slide without layout", _ohne("ppt/slides/_rels/slide1.xml.rels"),
              "ppt/slides/slide1.xml: 0 relationships of type slideLayout, expected 1"),
        Bruch("placeholder not in its layout", _ersetzen(
            "ppt/slides/slide1.xml", r'<p:ph type="subTitle" idx="1"/>',
            '<p:ph type="subTitle" idx="7"/>'),
            "ppt/slides/slide1.xml: placeholder subTitle/7 not in its layout"),
        Bruch("shape without name", _ersetzen("ppt/slides/slide1.xml", r' name="Title 1"', ""),
              "ppt/slides/slide1.xml: shape without name"),
        Bruch("text body without paragraph", _ersetzen("ppt/slides/slide1.xml", r"<a:p/>", ""),
              "ppt/slides/slide1.xml txBody: required child a:p missing"),
    ],
}


def selbsttest(name, daten):
    """Applies every break for the format of `name` to `daten`; answers the breaks not
    caught as expected, and how many breaks there were."""
    endung = posixpath.splitext(name)[1].lower()
    fehler = []
    if pruefen(name, _zip(_teile(daten))):
        fehler.append("the unbroken package is rejected; fix that first")
    brueche = BRUECHE["*"] + BRUECHE[endung]
    for b in brueche:
        befunde = pruefen(name, b.bruch(daten))
        if not befunde:
            fehler.append(f"break not caught: {b.was}")
        elif not any(b.befund in f for f in befunde):
            fehler.append(f"break caught without the expected finding: {b.was}: "
                          f"expected {b.befund!r}, found {befunde}")
    return fehler, len(brueche)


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

// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Dolphin's items to the extension's request, and menu titles for Qt.
#include <gtest/gtest.h>

#include <QUrl>

#include "frischblatt/dolphin/anbindung.hpp"

using namespace frischblatt;
using namespace frischblatt::dolphin;
namespace fs = std::filesystem;

namespace {

// Marks the entry as a folder by hand. No file system is asked, so the paths in the tables need
// not exist. The literal is read as UTF-8, so a raw umlaut is one character before QUrl parses it.
Eintrag ordner(const char* url) {
    return {QUrl(QString::fromUtf8(url)), true};
}
// Same as `ordner`, but not marked as a folder; for a single entry this flag decides between the
// container menu and the items menu.
Eintrag datei(const char* url) {
    return {QUrl(QString::fromUtf8(url)), false};
}

}  // namespace

// Each case compares the whole answer: the kind of menu, the target folder and the selected items.
TEST(Anfrage, ordnetDieEintraegeZu) {
    // `erwartet` has two levels of "nothing". An empty optional means there is no request at all;
    // a request whose target is `std::nullopt` still lists its items but has no folder common to
    // them.
    struct Fall {
        const char* name;
        std::vector<Eintrag> eintraege;
        std::optional<Anfrage> erwartet;
    };
    const Fall faelle[] = {
        {"hintergrund",
         {ordner("file:///home/a/Dokumente/")},
         Anfrage{menuearten::contextualMenuForContainer, {fs::path("/home/a/Dokumente"), {}}}},
        {"wurzel",
         {ordner("file:///")},
         Anfrage{menuearten::contextualMenuForContainer, {fs::path("/"), {}}}},
        {"eineDatei",
         {datei("file:///home/a/x.txt")},
         Anfrage{menuearten::contextualMenuForItems,
                 {fs::path("/home/a"), {fs::path("/home/a/x.txt")}}}},
        {"zweiOrdner",
         {ordner("file:///home/a/b"), ordner("file:///home/a/c")},
         Anfrage{menuearten::contextualMenuForItems,
                 {fs::path("/home/a"), {fs::path("/home/a/b"), fs::path("/home/a/c")}}}},
        {"ausgeklappterBaum",
         {datei("file:///home/a/b/x"), datei("file:///home/a/c/d/y")},
         Anfrage{menuearten::contextualMenuForItems,
                 {std::nullopt, {fs::path("/home/a/b/x"), fs::path("/home/a/c/d/y")}}}},
        {"verschiedeneOrdnerOhneZiel",
         {datei("file:///a/x"), datei("file:///b/y")},
         Anfrage{menuearten::contextualMenuForItems,
                 {std::nullopt, {fs::path("/a/x"), fs::path("/b/y")}}}},
        {"kodierterName",
         {datei("file:///home/a/%C3%BC%20%26%20b.txt")},
         Anfrage{menuearten::contextualMenuForItems,
                 {fs::path("/home/a"), {fs::path("/home/a/\xC3\xBC & b.txt")}}}},
        // Remote folders: their URL, as KIO reaches them, is the location.
        {"entfernterOrdner",
         {ordner("sftp://nutzer@rechner:22/home/a/")},
         Anfrage{menuearten::contextualMenuForContainer,
                 {fs::path("sftp://nutzer@rechner:22/home/a"), {}}}},
        {"freigabe",
         {ordner("smb://nas/freigabe")},
         Anfrage{menuearten::contextualMenuForContainer, {fs::path("smb://nas/freigabe"), {}}}},
        {"entfernteWurzel",
         {ordner("sftp://rechner/")},
         Anfrage{menuearten::contextualMenuForContainer, {fs::path("sftp://rechner/"), {}}}},
        {"entfernteWurzelOhneSchraegstrich",
         {ordner("sftp://rechner")},
         Anfrage{menuearten::contextualMenuForContainer, {fs::path("sftp://rechner/"), {}}}},
        {"entfernteDatei",
         {datei("sftp://rechner/home/a/x.txt")},
         Anfrage{menuearten::contextualMenuForItems,
                 {fs::path("sftp://rechner/home/a"), {fs::path("sftp://rechner/home/a/x.txt")}}}},
        {"entfernterNameWirdKodiert",
         {datei("smb://nas/freigabe/\xC3\xBC b%231.txt")},
         Anfrage{menuearten::contextualMenuForItems,
                 {fs::path("smb://nas/freigabe"),
                  {fs::path("smb://nas/freigabe/%C3%BC%20b%231.txt")}}}},
        {"lokalUndEntferntOhneZiel",
         {datei("file:///home/a/x"), datei("smb://r/y")},
         Anfrage{menuearten::contextualMenuForItems,
                 {std::nullopt, {fs::path("/home/a/x"), fs::path("smb://r/y")}}}},
        {"keinEintrag", {}, std::nullopt},
        // KIO's virtual places, and the network before a host is chosen, hold no folder.
        {"papierkorb", {datei("trash:/x.txt")}, std::nullopt},
        {"netzwerk", {ordner("remote:/")}, std::nullopt},
        {"zuletztBenutzt", {ordner("recentlyused:/")}, std::nullopt},
        {"arbeitsflaeche", {ordner("desktop:/")}, std::nullopt},
        {"smbOhneRechner", {ordner("smb://")}, std::nullopt},
        {"einerVonZweiVirtuell", {datei("file:///home/a/x"), datei("trash:/y")}, std::nullopt},
        {"ungueltig", {datei("")}, std::nullopt},
    };
    // The case name is printed on failure, because every row fails at the same source line.
    for (const auto& fall : faelle) {
        EXPECT_EQ(anfrageAus(fall.eintraege), fall.erwartet) << fall.name;
    }
}

// `pfadAus` answers only for local URLs, so http gives nothing, while `ortAus` also accepts a
// remote folder and keeps it as URL text.
TEST(Anfrage, pfadeBehaltenIhreForm) {
    // "a/.." cancels out and the closing slash goes, which leaves /tmp/b.
    EXPECT_EQ(pfadAus(QUrl(QStringLiteral("file:///tmp/a/../b/"))), fs::path("/tmp/b"));
    // The root keeps its slash, since without it the path would be empty.
    EXPECT_EQ(pfadAus(QUrl(QStringLiteral("file:///"))), fs::path("/"));
    EXPECT_EQ(pfadAus(QUrl(QStringLiteral("http://x/y"))), std::nullopt);
    EXPECT_EQ(ortAus(QUrl(QStringLiteral("file:///tmp/a/"))), fs::path("/tmp/a"));
    // Only the path part is tidied: /a/../b/ becomes /b, while scheme and host stay.
    EXPECT_EQ(ortAus(QUrl(QStringLiteral("sftp://h/a/../b/"))), fs::path("sftp://h/b"));
}

// Qt takes a single "&" in an action's text as the mark of a shortcut letter and does not show it;
// a doubled one is shown as one.
TEST(Titel, kaufmannsUndBleibtSichtbar) {
    // Each ampersand is doubled by itself, so two become four. The umlaut literals are split
    // because a hex escape would otherwise swallow the following "be" as further digits.
    const struct {
        const char* modell;
        const char* qt;
    } faelle[] = {
        {"Markdown", "Markdown"},
        {"A&B", "A&&B"},
        {"&&", "&&&&"},
        {"\xC3\x9C"
         "bersicht",
         "\xC3\x9C"
         "bersicht"},
        {"", ""},
    };
    // The expected text is decoded from UTF-8, so a title decoded byte by byte would show two
    // characters for the umlaut and fail.
    for (const auto& fall : faelle) {
        EXPECT_EQ(titelFuerQt(fall.modell), QString::fromUtf8(fall.qt)) << fall.modell;
    }
}

// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Platform services: error texts, UTF-8 repair, language and collation locale choice,
// name ordering, canonical equivalence, the JSON writer and the string-table reader.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/json.hpp"
#include "frischblatt/core/plattform/ordnung.hpp"
#include "frischblatt/core/plattform/sprache.hpp"
#include "frischblatt/core/plattform/stempel.hpp"
#include "hilfe.hpp"
#include "zeichentabelle.hpp"

namespace frischblatt::plattform {
namespace {

using test::Sprachumgebung;

// ---- UTF-8 repair and error texts ----

struct Utf8Fall {
    std::string eingabe, erwartet;
};

// In these cases every byte of a malformed sequence gets its own U+FFFD, not the sequence as a
// whole: the cut-off E2 82 gives two, the four bytes F4 90 80 80 give four.
TEST(GueltigesUtf8, ErsetztJedeUngueltigeFolge) {
    const std::string ersatz = "\xEF\xBF\xBD";
    // The literal with \xFF is split so that the following b is not read as another hex digit. The
    // NUL case passes its length 6, because a plain literal would end at the NUL.
    const Utf8Fall faelle[] = {
        {"", ""},
        {"Protokoll.docx", "Protokoll.docx"},
        {"\xC3\xA4rger", "\xC3\xA4rger"},          // ä
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four bytes
        {"a\xFF"
         "b",
         "a" + ersatz + "b"},                                     // never valid
        {"\xC0\xAF", ersatz + ersatz},                            // overlong "/"
        {"\xED\xA0\x80", ersatz + ersatz + ersatz},               // surrogate
        {"\xF4\x90\x80\x80", ersatz + ersatz + ersatz + ersatz},  // beyond U+10FFFF
        {"x\xE2\x82", "x" + ersatz + ersatz},                     // cut short
        {std::string("nul\0ok", 6), std::string("nul\0ok", 6)},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(gueltigesUtf8(f.eingabe), f.erwartet) << f.eingabe;
    }
}

// Outside any bundle there is no string table: the key still names the operation.
TEST(DateiFehler, NenntVorgangPfadUndGrund) {
    // The path holds an invalid byte, so the message must show the repaired form with U+FFFD.
    const auto fehler = DateiFehler::aus(ENOENT, "fehler.kopieren", "/tmp/a\xFF.txt");
    const std::string erwartet =
        std::string("fehler.kopieren \u201C/tmp/a\uFFFD.txt\u201D: ") + std::strerror(ENOENT);
    EXPECT_EQ(fehler.what(), erwartet);
    EXPECT_EQ(fehler.code(), std::errc::no_such_file_or_directory);
    // The copy must carry the same text, as exceptions may be copied when thrown or caught. A
    // DateiFehler built from a finished text keeps it unchanged, with no reason from the error
    // number added.
    const DateiFehler kopie = fehler;
    EXPECT_STREQ(kopie.what(), fehler.what());
    EXPECT_STREQ(DateiFehler(EACCES, "Eigener Text").what(), "Eigener Text");
}

// ---- language and collation locale ----

using Werte = std::map<std::string, std::string>;

// Builds an environment lookup from a map, so the cases below neither read nor change the
// process's own variables. The map is captured by copy and so outlives the argument. A name not in
// the map counts as unset, which is different from one listed with an empty value.
Umgebung aus(const Werte& werte) {
    return [werte](std::string_view name) -> std::optional<std::string> {
        const auto it = werte.find(std::string(name));
        if (it == werte.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

// A case lists only the variables that are set; the expected languages stand in the order in which
// they are to be tried.
struct SprachFall {
    Werte umgebung;
    std::vector<std::string> erwartet;
};

TEST(NachrichtenSprachen, FolgtDenRegelnVonGettext) {
    // Each locale name is widened from the most exact form to the bare language. For
    // de_AT.UTF-8@euro the charset goes first, then the modifier, then both, and last the
    // territory. With LANGUAGE set to fr:de_CH each entry is widened in turn, and en_US from LANG
    // adds nothing to the list. Empty entries, as in "::de::", are skipped. LANGUAGE alone gives
    // nothing, because without a locale the C rules apply.
    const SprachFall faelle[] = {
        {{}, {}},
        {{{"LANG", "C"}}, {}},
        {{{"LANG", "POSIX"}}, {}},
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8", "de_DE", "de"}},
        {{{"LANG", "de_AT.UTF-8@euro"}},
         {"de_AT.UTF-8@euro", "de_AT@euro", "de_AT.UTF-8", "de_AT", "de"}},
        {{{"LANG", "de"}}, {"de"}},
        // LANGUAGE wins over the locale, but not under C, POSIX or C.UTF-8.
        {{{"LANGUAGE", "fr:de_CH"}, {"LANG", "en_US.UTF-8"}}, {"fr", "de_CH", "de"}},
        {{{"LANGUAGE", "de"}, {"LANG", "C"}}, {}},
        {{{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, {}},
        {{{"LANGUAGE", "de"}}, {}},
        {{{"LANGUAGE", ""}, {"LANG", "de_DE"}}, {"de_DE", "de"}},
        {{{"LANGUAGE", "::de::"}, {"LANG", "fr_FR"}}, {"de"}},
        // LC_ALL, then LC_MESSAGES, then LANG; empty counts as unset.
        {{{"LC_ALL", "de_CH.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "it_IT"}},
         {"de_CH.UTF-8", "de_CH", "de"}},
        {{{"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, {"fr_FR", "fr"}},
        {{{"LC_ALL", ""}, {"LANG", "de_DE"}}, {"de_DE", "de"}},
        {{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, {}},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(nachrichtenSprachen(aus(f.umgebung)), f.erwartet)
            << ::testing::PrintToString(f.umgebung);
    }
}

struct GebietFall {
    Werte umgebung;
    std::string erwartet;
};

TEST(SortierGebietsschema, WurzelUnterCUndOhneAngabe) {
    // Charset and modifier are cut off, so de_DE.UTF-8 and de_DE@euro both give de_DE. LC_ALL
    // comes before LC_COLLATE, and that before LANG. The first one set decides even when it means
    // C: LC_ALL=C.UTF-8 gives root although LANG names German.
    const GebietFall faelle[] = {
        {{}, "root"},
        {{{"LANG", "C"}}, "root"},
        {{{"LANG", "C.UTF-8"}}, "root"},
        {{{"LANG", "C.utf8"}}, "root"},
        {{{"LANG", "POSIX"}}, "root"},
        {{{"LANG", "de_DE.UTF-8"}}, "de_DE"},
        {{{"LANG", "de_DE@euro"}}, "de_DE"},
        {{{"LC_COLLATE", "sv_SE.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "sv_SE"},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LC_COLLATE", "sv_SE.UTF-8"}}, "en_US"},
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "root"},
        // LC_MESSAGES has no say in ordering.
        {{{"LC_MESSAGES", "de_DE.UTF-8"}}, "root"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(sortierGebietsschema(aus(f.umgebung)), f.erwartet)
            << ::testing::PrintToString(f.umgebung);
    }
}

// ---- name order ----

struct OrdnungFall {
    std::string a, b;
    std::weak_ordering erwartet;
};

// The parameter is the value of LANG, or nothing to leave LANG unset.
class DateinamenOrdnung : public ::testing::TestWithParam<std::optional<std::string>> {};

TEST_P(DateinamenOrdnung, GrossKleinGleichZahlenNachWert) {
    // The fields not named here stay empty, so the other four language variables are unset.
    // Otherwise an LC_ALL from the calling shell would override the parameter. The guard lives
    // until the end of the test and then restores them.
    const Sprachumgebung umgebung({.lang = GetParam()});
    const auto kleiner = std::weak_ordering::less;
    const auto gleich = std::weak_ordering::equivalent;
    const auto groesser = std::weak_ordering::greater;
    // One table holds for all parameters, so these results must not depend on the locale. Digits
    // count by value, which puts 2 before 10 and "a 9" before "a 10". "A" and "a" are equivalent
    // without being the same string, hence the weak ordering.
    const OrdnungFall faelle[] = {
        {"Vorlage 2", "Vorlage 10", kleiner},
        {"x9", "x10", kleiner},
        {"a", "B", kleiner},
        {"B", "a", groesser},
        {"A", "a", gleich},
        {"Notiz", "NOTIZ", gleich},
        {"A", "a 9", kleiner},
        {"a 9", "a 10", kleiner},
        {"a 10", "b", kleiner},
        {"\xC3\x84pfel", "Zebra", kleiner},  // Äpfel before Zebra
        {"Arger", "\xC3\x84rger", kleiner},  // accents count, after the letters
        {"e\xCC\x81", "\xC3\xA9", gleich},   // é decomposed and precomposed
        {"", "a", kleiner},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(dateinamenOrdnung(f.a, f.b), f.erwartet) << f.a << " <> " << f.b;
    }
    // Invalid UTF-8 compares, and never equal to a different valid name.
    EXPECT_NE(dateinamenOrdnung("a\xFF", "b"), std::weak_ordering::greater);
    // Only inequality is asked for here; which of the two names comes first is left open.
    EXPECT_NE(dateinamenOrdnung("\xFF", "x"), std::weak_ordering::equivalent);
}

// Unset, C.UTF-8 and C are settings for which sortierGebietsschema gives root in the cases above;
// the last two name a language and territory.
INSTANTIATE_TEST_SUITE_P(Gebiete, DateinamenOrdnung,
                         ::testing::Values(std::nullopt, std::optional<std::string>("C.UTF-8"),
                                           std::optional<std::string>("C"),
                                           std::optional<std::string>("de_DE.UTF-8"),
                                           std::optional<std::string>("en_US.UTF-8")));

struct GleichFall {
    std::string a, b;
    bool erwartet;
};

TEST(KanonischGleich, NurKanonischeAequivalenz) {
    // The pairs with \xFF show that names must not be compared after repair by gueltigesUtf8: \xFF
    // and \xFE would both become U+FFFD and so be taken for the same name. Identical invalid bytes
    // are still equal.
    const GleichFall faelle[] = {
        {"eigen:Caf\xC3\xA9.txt", "eigen:Cafe\xCC\x81.txt", true},  // é two ways
        {"\xC3\x85", "\xE2\x84\xAB", true},                         // Å and the Ångström sign
        {"eingebaut:text", "eingebaut:text", true},
        {"eingebaut:text", "eingebaut:Text", false},   // no case folding
        {"eingebaut:text", "eingebaut:text ", false},  // no trimming
        {"\xEF\xAC\x81", "fi", false},                 // ligature: compatibility only
        {"\xFF", "\xFF", true},
        {"\xFF", "\xFE", false},  // both would read as U+FFFD
        {"\xFF", "\xEF\xBF\xBD", false},
        {"", "", true},
    };
    for (const auto& f : faelle) {
        // Each pair is checked both ways round, since equality must not depend on the order of the
        // arguments.
        EXPECT_EQ(kanonischGleich(f.a, f.b), f.erwartet) << f.a << " == " << f.b;
        EXPECT_EQ(kanonischGleich(f.b, f.a), f.erwartet) << f.b << " == " << f.a;
    }
}

// ---- JSON writer ----

TEST(JsonSchreiben, FormDerEinstellungsdatei) {
    // The key oeffnen is given first but written second: keys come out sorted. The form also has a
    // space on both sides of the colon and a newline at the end.
    const nlohmann::json wert = {{"oeffnen", false}, {"ausgeblendet", {"eingebaut:rtf"}}};
    EXPECT_EQ(jsonSchreiben(wert),
              "{\n"
              "  \"ausgeblendet\" : [\n"
              "    \"eingebaut:rtf\"\n"
              "  ],\n"
              "  \"oeffnen\" : false\n"
              "}\n");
}

TEST(JsonSchreiben, LeereListenVerschachtelungUndZeichen) {
    // In nlohmann::json an initializer list becomes an object if each element is a pair that
    // starts with a string, otherwise an array. So "a" is an object and "m" an array. The empty
    // array is spelled out with array(), because an empty initializer list would not give one.
    const nlohmann::json wert = {
        {"z", nlohmann::json::array()},
        {"a", {{"y", 1}, {"x", nullptr}}},
        {"m", {"\"Zitat\"\n", "\xC3\xA4", true}},
        {"leer", nlohmann::json::object()},
    };
    // Empty lists and objects stay on one line. Quotes and newlines are escaped, while the ä is
    // written as its UTF-8 bytes.
    EXPECT_EQ(jsonSchreiben(wert),
              "{\n"
              "  \"a\" : {\n"
              "    \"x\" : null,\n"
              "    \"y\" : 1\n"
              "  },\n"
              "  \"leer\" : {},\n"
              "  \"m\" : [\n"
              "    \"\\\"Zitat\\\"\\n\",\n"
              "    \"\xC3\xA4\",\n"
              "    true\n"
              "  ],\n"
              "  \"z\" : []\n"
              "}\n");
    // Reading the output and writing it again must give the same text, so saving unchanged data
    // does not change the form.
    EXPECT_EQ(jsonSchreiben(wert), jsonSchreiben(nlohmann::json::parse(jsonSchreiben(wert))));
}

TEST(JsonSchreiben, UngueltigesUtf8IstEinFehler) {
    // Unlike gueltigesUtf8, the writer refuses bad bytes instead of replacing them, so a stored
    // identifier cannot turn into a different one unnoticed.
    EXPECT_THROW(jsonSchreiben({{"ausgeblendet", {"eigen:\xFF"}}}), DateiFehler);
}

// ---- string tables ----

// A .mo image in the given byte order with the entries in the order given (gettext
// sorts them, but a reader must not depend on it).
std::string moBild(const std::vector<std::pair<std::string, std::string>>& eintraege,
                   bool grossEndian) {
    // The image consists of a header of seven words, a table for the keys, a table for the
    // translations, and then the texts. Each table entry takes 8 bytes, a length and an offset.
    // With two entries the tables start at 28 and 44 and the texts at 60.
    std::string bild;
    const auto wort = [&](std::uint32_t w) {
        for (int i = 0; i < 4; ++i) {
            // Picks which byte of the word comes next: for big-endian the highest first (3, 2, 1,
            // 0), otherwise the lowest first.
            const int stelle = grossEndian ? 3 - i : i;
            bild += static_cast<char>((w >> (8 * stelle)) & 0xFF);
        }
    };
    const auto n = static_cast<std::uint32_t>(eintraege.size());
    const std::uint32_t original = 28;
    const std::uint32_t uebersetzung = original + 8 * n;
    std::uint32_t daten = uebersetzung + 8 * n;
    // The magic number is written in the chosen byte order too, which is how a reader can tell the
    // two orders apart. The two zeros at the end of the header stand for an absent hash table.
    wort(0x950412de);
    wort(0);
    wort(n);
    wort(original);
    wort(uebersetzung);
    wort(0);
    wort(0);
    std::string texte;
    std::vector<std::uint32_t> orte;
    // All keys are laid down before all translations, so orte holds first the n key offsets and
    // then the n translation offsets, in the order of the two tables.
    for (const bool zweite : {false, true}) {
        for (const auto& [k, v] : eintraege) {
            const std::string& s = zweite ? v : k;
            orte.push_back(daten + static_cast<std::uint32_t>(texte.size()));
            texte += s;
            texte += '\0';
        }
    }
    // Runs over both tables in one go: with two entries, i = 0 and 1 describe the keys and i = 2
    // and 3 the translations of entries 0 and 1. The length leaves out the closing NUL but counts
    // NULs inside the text.
    for (std::size_t i = 0; i < orte.size(); ++i) {
        const auto& [k, v] = eintraege[i % eintraege.size()];
        wort(static_cast<std::uint32_t>((i < eintraege.size() ? k : v).size()));
        wort(orte[i]);
    }
    return bild + texte;
}

TEST(Zeichentabelle, LiestBeideByteFolgen) {
    for (const bool gross : {false, true}) {
        // The last entry is a plural one: singular and plural are joined by a NUL in both key and
        // translation. It is found under "datei" alone and gives only the first form. The image
        // itself is a temporary that is gone before the lookups below.
        const auto tabelle = Zeichentabelle::auslesen(
            moBild({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                    {"name.unbenannt", "Unbenannt"},
                    {"app.fehler", "Fehler: %s"},
                    {"leer.uebersetzt", ""},
                    {std::string("datei\0dateien", 13), std::string("Datei\0Dateien", 13)}},
                   gross));
        ASSERT_TRUE(tabelle) << gross;
        EXPECT_EQ(tabelle->suchen("name.unbenannt"), "Unbenannt");
        EXPECT_EQ(tabelle->suchen("app.fehler"), "Fehler: %s");
        EXPECT_EQ(tabelle->suchen("datei"), "Datei");
        EXPECT_FALSE(tabelle->suchen(""));                 // the header is no entry
        EXPECT_FALSE(tabelle->suchen("leer.uebersetzt"));  // untranslated
        EXPECT_FALSE(tabelle->suchen("fehlt"));
    }
}

TEST(Zeichentabelle, LiestWasMsgfmtSchreibt) {
    // Reads a table file from disk rather than an image from moBild; it is the German file that
    // bundleBauen copies into a test bundle.
    const auto pfad =
        std::filesystem::path(FRISCHBLATT_TEST_LOCALE) / "de" / "LC_MESSAGES" / "Localizable.mo";
    const auto tabelle = Zeichentabelle::laden(pfad);
    ASSERT_TRUE(tabelle);
    EXPECT_EQ(tabelle->suchen("name.unbenannt"), "Unbenannt");
    EXPECT_EQ(tabelle->suchen("vorlage.word"), "Word-Dokument");
    // This compares the pointers, not the contents, so a second parse of the same file would fail
    // here.
    EXPECT_EQ(Zeichentabelle::laden(pfad), tabelle) << "a parse is kept per file";
    EXPECT_EQ(Zeichentabelle::laden(pfad.parent_path() / "fehlt.mo"), nullptr);
}

TEST(Zeichentabelle, FalscheBilderWerdenAbgelehnt) {
    const std::string gut = moBild({{"a", "b"}, {"schluessel", "Wert"}}, false);
    // Returns a copy of the good image with one word replaced, lowest byte first to match the
    // little-endian image. Offset 4 is the revision, 8 the count, 12 the place of the key table;
    // 28 and 32 are the length and offset of the first key.
    const auto mitWort = [&](std::size_t stelle, std::uint32_t w) {
        std::string b = gut;
        for (int i = 0; i < 4; ++i) {
            b[stelle + static_cast<std::size_t>(i)] = static_cast<char>((w >> (8 * i)) & 0xFF);
        }
        return b;
    };
    // The large values also catch bounds checks done in 32 bits, where sums wrap round. A table at
    // 0xFFFFFFF0 with two entries of 8 bytes would end at 0, and a key at 60 with length
    // 0xFFFFFFFF would end at 59, both seemingly inside the image.
    const std::string schlecht[] = {
        "",
        "\xde\x12\x04",
        std::string(28, '\0'),
        mitWort(4, 0x00020000),   // unknown major revision
        mitWort(8, 0xFFFFFFFF),   // more entries than the image holds
        mitWort(12, 0xFFFFFFF0),  // table beyond the end
        mitWort(28, 0xFFFFFFFF),  // first key longer than the image
        mitWort(32, 0xFFFFFFFE),  // first key beyond the end
    };
    for (const auto& bild : schlecht) {
        EXPECT_FALSE(Zeichentabelle::auslesen(bild)) << ::testing::PrintToString(bild);
    }
}

TEST(Zeichentabelle, UeberstehtJedeKuerzungUndZufaelligeBytes) {
    const std::string gut = moBild({{"name.unbenannt", "Unbenannt"}, {"x", "y"}}, true);
    // The loop stops one short of the full size, so each image lacks at least its last byte.
    // Whether a shortened image is accepted is left open; a table that does result may not hold
    // more than the two entries written.
    for (std::size_t n = 0; n < gut.size(); ++n) {
        const auto t = Zeichentabelle::auslesen(std::string_view(gut).substr(0, n));
        if (t) {
            EXPECT_LE(t->groesse(), 2u);
        }
    }
    // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
    std::mt19937 zufall(4711);
    for (int runde = 0; runde < 2000; ++runde) {
        std::string b = gut;
        for (int i = 0; i < 3; ++i) {
            // Up to three bytes change per round, as the same place may be hit twice.
            b[zufall() % b.size()] = static_cast<char>(zufall() & 0xFF);
        }
        const auto t = Zeichentabelle::auslesen(b);
        if (t) {
            EXPECT_LE(t->groesse(), 2u);
        }
    }
}

}  // namespace
}  // namespace frischblatt::plattform

namespace frischblatt::plattform {
namespace {

// A stamp is trusted only once its times lie a whole timestamp tick (2 s, FAT) before the
// read: a change in the same tick as the read would leave it as it was.
TEST(Stempel, VerlaesslichErstNachEinemTakt) {
    constexpr std::int64_t kSekunde = 1'000'000'000;
    const std::int64_t gelesen = 1'700'000'000 * kSekunde;
    // Only the last two fields, the times of content change and status change in nanoseconds, vary
    // between the cases; the other numbers are arbitrary.
    const auto stempel = [](std::int64_t geaendert, std::int64_t status) {
        return Stempel{true, 1, 2, 3, geaendert, status};
    };
    // Both times must be old enough: 3 s before the read passes, whereas 1 s for the content or 1
    // ns for the status alone is enough to fail.
    EXPECT_TRUE(verlaesslich(stempel(gelesen - 3 * kSekunde, gelesen - 3 * kSekunde), gelesen));
    EXPECT_FALSE(verlaesslich(stempel(gelesen - kSekunde, gelesen - 3 * kSekunde), gelesen));
    EXPECT_FALSE(verlaesslich(stempel(gelesen - 3 * kSekunde, gelesen - 1), gelesen))
        << "ctime counts";
    EXPECT_FALSE(verlaesslich(stempel(gelesen + kSekunde, gelesen + kSekunde), gelesen))
        << "clock went back";
    EXPECT_TRUE(verlaesslich(Stempel{}, gelesen)) << "a missing entry shows up when created";
}

TEST(Nachgelesen, LiestNurNachAenderungOderUnsichererLesung) {
    namespace fs = std::filesystem;
    const fs::path heim = std::getenv("FRISCHBLATT_TEST_HOME");
    const fs::path datei = heim / "nachgelesen.txt";
    fs::create_directories(heim);
    fs::remove(datei);
    int gelesen = 0;
    Nachgelesen<int> wert;
    // The reader returns its own call count, so the number from holen tells whether it read again:
    // the same number means the kept value was used.
    const auto holen = [&] { return wert.holen(datei, [&] { return ++gelesen; }); };
    EXPECT_EQ(holen(), 1);
    EXPECT_EQ(holen(), 1) << "missing, and still missing";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the next holen.
    std::ofstream(datei) << "x";
    EXPECT_EQ(holen(), 2) << "created";
    EXPECT_EQ(holen(), 3) << "read in the tick of its change: not trusted, read again";
    // Back-dated by two ticks: the read is trusted, and only a change makes another one.
    const timespec alt[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    // Sets access and modification time back to a moment long past. The system sets the status
    // change time to now in the same call, and it cannot be set back this way, so the next two
    // calls of holen both read again.
    ASSERT_EQ(::utimensat(AT_FDCWD, datei.c_str(), alt, 0), 0);
    EXPECT_EQ(holen(), 4);
    EXPECT_TRUE(wert.frisch());
    EXPECT_EQ(holen(), 5) << "its ctime is still new";
}

}  // namespace
}  // namespace frischblatt::plattform

// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings file: reading falls back to the defaults as a whole, writing gives the
// documented form and replaces the file atomically.
#include "frischblatt/core/einstellungen.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/plattform/fehler.hpp"
#include "hilfe.hpp"

namespace frischblatt {
namespace {

namespace fs = std::filesystem;
using test::inhalt;
using test::schreiben;

// Tests that reach the settings path through Ablage use this fixture; those that only turn bytes
// into values and back, or work on a list in memory, are plain TESTs and need no files.
class EinstellungsDatei : public test::ImTestHeim {};

TEST_F(EinstellungsDatei, OhneDateiDieVorgabenUndNichtsAngelegt) {
    EXPECT_EQ(Einstellungen::laden(), Einstellungen());
    EXPECT_TRUE(Einstellungen::laden().ausgeblendet.empty());
    EXPECT_FALSE(Einstellungen::laden().oeffnen);
    // Checked after the three loads, so it covers them: reading must not create the folder as a
    // side effect.
    EXPECT_FALSE(fs::exists(Ablage::ordner()));
}

// One row of the decoder table. An empty erwartet means the input is refused as a whole, and name
// is printed on failure because the bytes themselves are often unreadable. Since bytes is a
// std::string, a row can also hold a NUL.
struct DekodierFall {
    const char* name;
    std::string bytes;
    std::optional<Einstellungen> erwartet;
};

TEST(EinstellungenDekodieren, GanzOderGarNicht) {
    // Wraps the value in an optional, so that a row can give its ids as a plain braced list next
    // to rows that hold std::nullopt.
    const auto e = [](std::vector<std::string> ids, bool oeffnen) {
        return std::optional<Einstellungen>(Einstellungen(std::move(ids), oeffnen));
    };
    // Both members must be present with exactly the right type; other members are ignored, however
    // deeply they nest, and ids keep their order and duplicates. The two nesting rows also require
    // the decoder to get through thousands of brackets without exhausting the stack. The NUL row
    // needs its explicit length: the text is 36 bytes with the NUL as the 20th, and without the
    // length the string would end after 19 bytes, testing a truncated object instead.
    const DekodierFall faelle[] = {
        {"sample",
         "{\n  \"ausgeblendet\" : [\n    \"eingebaut:rtf\"\n  ],\n  \"oeffnen\" : false\n}",
         e({"eingebaut:rtf"}, false)},
        {"compact", R"({"oeffnen":true,"ausgeblendet":[]})", e({}, true)},
        {"extra member", R"({"ausgeblendet":["a"],"oeffnen":true,"neu":{"x":[1,2]}})",
         e({"a"}, true)},
        {"order and duplicates kept", R"({"ausgeblendet":["b","a","b"],"oeffnen":false})",
         e({"b", "a", "b"}, false)},
        {"escapes", R"({"ausgeblendet":["eigen:\u00c4 \"x\"\n"],"oeffnen":false})",
         e({"eigen:\xC3\x84 \"x\"\n"}, false)},
        {"byte order mark", "\xEF\xBB\xBF{\"ausgeblendet\":[],\"oeffnen\":false}", e({}, false)},
        {"empty", "", std::nullopt},
        {"only a brace", "{", std::nullopt},
        {"not an object", "[]", std::nullopt},
        {"only the list", R"({"ausgeblendet":["eingebaut:rtf"]})", std::nullopt},
        {"only the flag", R"({"oeffnen":true})", std::nullopt},
        {"flag is a string", R"({"ausgeblendet":["a"],"oeffnen":"true"})", std::nullopt},
        {"flag is a number", R"({"ausgeblendet":[],"oeffnen":1})", std::nullopt},
        {"flag is null", R"({"ausgeblendet":[],"oeffnen":null})", std::nullopt},
        {"list is null", R"({"ausgeblendet":null,"oeffnen":false})", std::nullopt},
        {"list is a string", R"({"ausgeblendet":"a","oeffnen":false})", std::nullopt},
        {"list holds a number", R"({"ausgeblendet":["a",1],"oeffnen":false})", std::nullopt},
        {"trailing garbage", R"({"ausgeblendet":[],"oeffnen":false} x)", std::nullopt},
        {"comment", "{/*x*/\"ausgeblendet\":[],\"oeffnen\":false}", std::nullopt},
        {"invalid UTF-8", "{\"ausgeblendet\":[\"\xFF\"],\"oeffnen\":false}", std::nullopt},
        {"deep nesting", std::string(100000, '['), std::nullopt},
        {"deep nesting in an extra member",
         R"({"ausgeblendet":[],"oeffnen":true,"x":)" + std::string(20000, '[') +
             std::string(20000, ']') + "}",
         e({}, true)},
        {"NUL inside", std::string("{\"ausgeblendet\":[],\0\"oeffnen\":false}", 36), std::nullopt},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(einstellungenDekodieren(f.bytes), f.erwartet) << f.name;
    }
}

// The list in this file is valid and only the flag has the wrong type, so a reader that kept the
// good half would return "a" as hidden. The defaults must come back instead, and loading must not
// repair or overwrite what the user has on disk.
TEST_F(EinstellungsDatei, KaputteDateiGibtVorgabenUndBleibtUnveraendert) {
    schreiben(Ablage::einstellungsDatei(), R"({"ausgeblendet":["a"],"oeffnen":"ja"})");
    EXPECT_EQ(Einstellungen::laden(), Einstellungen());
    EXPECT_EQ(inhalt(Ablage::einstellungsDatei()), R"({"ausgeblendet":["a"],"oeffnen":"ja"})");
    fs::remove(Ablage::einstellungsDatei());
    // A directory at the file's path is a failure of reading, not of decoding, and must end in the
    // defaults too. The file is removed first because a directory cannot be created over it.
    fs::create_directory(Ablage::einstellungsDatei());
    EXPECT_EQ(Einstellungen::laden(), Einstellungen());
}

TEST_F(EinstellungsDatei, RiesigeDateiGibtVorgaben) {
    // Only the first bytes are read: a file over 16 MiB is not one of ours.
    schreiben(Ablage::einstellungsDatei(),
              std::string(16 * 1024 * 1024, ' ') + R"({"ausgeblendet":[],"oeffnen":true})");
    // Leading spaces are legal JSON, so without the size limit this file would decode and give
    // oeffnen as true. Getting the default false therefore shows that the limit took effect.
    EXPECT_EQ(Einstellungen::laden(), Einstellungen());
}

TEST_F(EinstellungsDatei, SpeichernLegtOrdnerAnUndSchreibtDieForm) {
    EXPECT_FALSE(fs::exists(Ablage::ordner()));
    // The folder was just shown to be absent, so speichern has to create it before it can write.
    Einstellungen({"eingebaut:rtf"}, false).speichern();
    EXPECT_EQ(inhalt(Ablage::einstellungsDatei()),
              "{\n"
              "  \"ausgeblendet\" : [\n"
              "    \"eingebaut:rtf\"\n"
              "  ],\n"
              "  \"oeffnen\" : false\n"
              "}\n");
    // Saving again over a longer file must leave none of the old text behind, and an empty list is
    // written as [] on one line.
    Einstellungen().speichern();
    EXPECT_EQ(inhalt(Ablage::einstellungsDatei()),
              "{\n"
              "  \"ausgeblendet\" : [],\n"
              "  \"oeffnen\" : false\n"
              "}\n");
}

TEST_F(EinstellungsDatei, HinUndZurueckMitReihenfolgeUndDoppelten) {
    const Einstellungen e({"eigen:b.txt", "eingebaut:rtf", "eigen:b.txt", "eigen:Caf\xC3\xA9"},
                          true);
    e.speichern();
    const std::string erste = inhalt(Ablage::einstellungsDatei());
    EXPECT_EQ(Einstellungen::laden(), e);
    // Writing an unchanged value must be repeatable byte for byte, duplicates included.
    e.speichern();
    EXPECT_EQ(inhalt(Ablage::einstellungsDatei()), erste) << "same value, same bytes";
}

TEST_F(EinstellungsDatei, FremdesGliedFaelltBeimNaechstenSpeichernWeg) {
    schreiben(Ablage::einstellungsDatei(),
              R"({"zukunft":1,"ausgeblendet":["eingebaut:csv"],"oeffnen":true})");
    const auto e = Einstellungen::laden();
    EXPECT_EQ(e, Einstellungen({"eingebaut:csv"}, true));
    // Unknown members are skipped on loading and not carried in the value, so a load followed by a
    // save loses them. Only the two known members survive here.
    e.speichern();
    EXPECT_EQ(inhalt(Ablage::einstellungsDatei()).find("zukunft"), std::string::npos);
}

// The name prompt's switch is a third member: absent means off, it is written only when
// on, and a reader that knows only the first two members still takes such a file.
TEST(EinstellungenDekodieren, NamenErfragenAlsDrittesGlied) {
    // Unlike the first two members, nameErfragen cannot spoil the file: "ja" or null simply reads
    // as off, and {"a"} with oeffnen true is still returned. It cannot rescue one either, as the
    // last row has the switch on but no oeffnen and is refused.
    const struct {
        const char* name;
        std::string bytes;
        std::optional<Einstellungen> erwartet;
    } faelle[] = {
        {"without the member", R"({"ausgeblendet":["a"],"oeffnen":true})",
         Einstellungen({"a"}, true, false)},
        {"on", R"({"ausgeblendet":[],"nameErfragen":true,"oeffnen":false})",
         Einstellungen({}, false, true)},
        {"off", R"({"ausgeblendet":[],"nameErfragen":false,"oeffnen":true})",
         Einstellungen({}, true, false)},
        {"of another type keeps the other two",
         R"({"ausgeblendet":["a"],"nameErfragen":"ja","oeffnen":true})",
         Einstellungen({"a"}, true, false)},
        {"null", R"({"ausgeblendet":[],"nameErfragen":null,"oeffnen":false})",
         Einstellungen({}, false, false)},
        {"on, but the flag is missing", R"({"ausgeblendet":[],"nameErfragen":true})", std::nullopt},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(einstellungenDekodieren(f.bytes), f.erwartet) << f.name;
    }
}

// A reader of the two-member form, as every earlier reader of the file is: both members
// present with their types, anything else ignored.
std::optional<std::pair<std::vector<std::string>, bool>> zweiGliederLesen(const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so falls out at the next check.
    const auto wert = nlohmann::json::parse(text, nullptr, false);
    // The order matters: operator[] on a const json needs the key to exist, so contains has to
    // come before the type checks.
    if (!wert.is_object() || !wert.contains("ausgeblendet") || !wert.contains("oeffnen") ||
        !wert["ausgeblendet"].is_array() || !wert["oeffnen"].is_boolean()) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (const auto& id : wert["ausgeblendet"]) {
        // One id that is not a string refuses the whole file, the same rule the real decoder
        // follows.
        if (!id.is_string()) {
            return std::nullopt;
        }
        ids.push_back(id.get<std::string>());
    }
    return std::pair(ids, wert["oeffnen"].get<bool>());
}

TEST_F(EinstellungsDatei, NamenErfragenGeschriebenUndVomAltenLeserAngenommen) {
    Einstellungen({"eingebaut:rtf"}, true, true).speichern();
    const std::string an = inhalt(Ablage::einstellungsDatei());
    EXPECT_EQ(an,
              "{\n"
              "  \"ausgeblendet\" : [\n"
              "    \"eingebaut:rtf\"\n"
              "  ],\n"
              "  \"nameErfragen\" : true,\n"
              "  \"oeffnen\" : true\n"
              "}\n");
    EXPECT_EQ(Einstellungen::laden(), Einstellungen({"eingebaut:rtf"}, true, true));
    const auto alt = zweiGliederLesen(an);
    // ASSERT rather than EXPECT, because the lines below dereference alt.
    ASSERT_TRUE(alt.has_value());
    EXPECT_EQ(alt->first, std::vector<std::string>{"eingebaut:rtf"});
    EXPECT_TRUE(alt->second);
    // Off, the file is the two-member form exactly.
    Einstellungen({"eingebaut:rtf"}, true, false).speichern();
    EXPECT_EQ(inhalt(Ablage::einstellungsDatei()).find("nameErfragen"), std::string::npos);
    // Leaving out the third constructor argument means the switch is off, so this equals the value
    // that was saved.
    EXPECT_EQ(Einstellungen::laden(), Einstellungen({"eingebaut:rtf"}, true));
    // The switch counts in the comparison: two values that differ only in it are not equivalent.
    EXPECT_FALSE(Einstellungen({}, false, true).gleichwertig(Einstellungen({}, false, false)));
}

TEST_F(EinstellungsDatei, OrdnerNichtAnlegbarWirft) {
    // Only the parent is created, so that an ordinary file can take the folder's own path and make
    // creating the folder fail.
    fs::create_directories(Ablage::ordner().parent_path());
    schreiben(Ablage::ordner(), "eine Datei, wo der Ordner hin soll");
    EXPECT_THROW(Einstellungen({"x"}, true).speichern(), plattform::DateiFehler);
    // The obstacle must survive: speichern may not delete a file to make room for its folder.
    EXPECT_EQ(inhalt(Ablage::ordner()), "eine Datei, wo der Ordner hin soll");
}

TEST_F(EinstellungsDatei, VollePlatteWirftUndLaesstDieDateiStehen) {
    // A good file has to exist first, since the test is about what a failed save leaves of it.
    Einstellungen({"eingebaut:rtf"}, true).speichern();
    const std::string vorher = inhalt(Ablage::einstellungsDatei());
    {
        // The 500 ids of 18 bytes come to 9000 bytes before any quotes or indentation, far beyond
        // 1024. The inner block ends grenze's lifetime before the checks that follow.
        const test::Dateigrenze grenze(1024);
        EXPECT_THROW(
            Einstellungen(std::vector<std::string>(500, "eigen:Vorlage.docx"), false).speichern(),
            plattform::DateiFehler);
    }
    EXPECT_EQ(inhalt(Ablage::einstellungsDatei()), vorher);
    EXPECT_EQ(Einstellungen::laden(), Einstellungen({"eingebaut:rtf"}, true));
    // Exactly one entry, the settings file itself, may remain; a leftover from the failed write
    // would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(Ablage::ordner()), fs::directory_iterator()), 1)
        << "the temporary file was left behind";
}

TEST_F(EinstellungsDatei, UngueltigerTextWirftUndLaesstDieDateiStehen) {
    Einstellungen({"a"}, false).speichern();
    const std::string vorher = inhalt(Ablage::einstellungsDatei());
    // The byte 0xFF is not valid UTF-8, and the decoder refuses such text, so writing it would
    // produce a file that reads back as the defaults. The save has to fail before the old file is
    // replaced.
    EXPECT_THROW(Einstellungen({"eigen:\xFF"}, false).speichern(), plattform::DateiFehler);
    EXPECT_EQ(inhalt(Ablage::einstellungsDatei()), vorher);
}

TEST(EinstellungenKodieren, RundreiseUeberDenDekodierer) {
    // Values picked for what the encoder must escape or pass through: an empty id, control
    // characters, a quote, both slashes, a four-byte UTF-8 character, and the optional third
    // member.
    const Einstellungen werte[] = {
        Einstellungen(),
        Einstellungen({""}, true),
        Einstellungen({"\x01\x1F\"\\/", "eigen:\xF0\x9F\x98\x80"}, false),
        Einstellungen({"a"}, false, true),
    };
    for (const auto& e : werte) {
        EXPECT_EQ(einstellungenDekodieren(einstellungenKodieren(e)), e);
    }
}

// The hidden list as the menu and the app's switches read it: ids are equal under
// canonical equivalence, never by case or by invalid bytes turned into U+FFFD.
TEST(Ausblenden, IdsGeltenUnterKanonischerAequivalenz) {
    // The same visible name in two spellings: é as one code point, and as a plain e followed by a
    // combining acute accent.
    const std::string zusammen = "eigen:Caf\xC3\xA9.txt";
    const std::string zerlegt = "eigen:Cafe\xCC\x81.txt";
    struct Fall {
        std::vector<std::string> liste;
        std::string id;
        bool verborgen;
    };
    // Equivalence joins the two spellings of é in both directions but does not drop the accent, so
    // Cafe stays a different id. The 0xFF and 0xFE rows guard against replacing bad bytes before
    // comparing: both would become U+FFFD and match. Identical invalid bytes still match.
    const Fall faelle[] = {
        {{}, "eingebaut:text", false},
        {{"eingebaut:text"}, "eingebaut:text", true},
        {{"eingebaut:Text"}, "eingebaut:text", false},
        {{"eingebaut:text"}, "eingebaut:tex", false},
        {{zerlegt}, zusammen, true},
        {{zusammen}, zerlegt, true},
        {{"eingebaut:text", zerlegt}, zusammen, true},
        {{"eigen:Cafe.txt"}, zusammen, false},
        {{"eigen:\xFF.txt"}, "eigen:\xFE.txt", false},
        {{"eigen:\xFF.txt"}, "eigen:\xFF.txt", true},
    };
    for (const Fall& fall : faelle) {
        const Einstellungen e(fall.liste);
        EXPECT_EQ(e.verbirgt(fall.id), fall.verborgen) << fall.id;
        // The second template is in none of the lists and always stays, so the filtered result has
        // one entry when the id is hidden and two when it is not.
        const std::vector<Vorlage> vorlagen{Vorlage(fall.id, "x", "/x", false),
                                            Vorlage("eingebaut:leer", "leer", "/leer", true)};
        EXPECT_EQ(e.ohneVerborgene(vorlagen).size(), fall.verborgen ? 1U : 2U) << fall.id;
    }
}

TEST(Ausblenden, VerbergenUndZeigenMitDoppeltenUndAequivalenten) {
    const std::string zusammen = "eigen:\xC3\x84.txt";
    const std::string zerlegt = "eigen:A\xCC\x88.txt";
    Einstellungen e({zerlegt, "x", zerlegt});
    // The id is already hidden in its decomposed spelling, so nothing is added, and the existing
    // duplicates are left as they are.
    e.verbergen(zusammen);
    EXPECT_EQ(e.ausgeblendet, (std::vector<std::string>{zerlegt, "x", zerlegt}));
    // Showing has to remove every equivalent entry; if one of the two duplicates stayed, the id
    // would still be hidden.
    e.zeigen(zusammen);
    EXPECT_EQ(e.ausgeblendet, std::vector<std::string>{"x"});
    // Now that no equivalent is left, the id is appended at the end in the spelling that was
    // passed in.
    e.verbergen(zusammen);
    EXPECT_EQ(e.ausgeblendet, (std::vector<std::string>{"x", zusammen}));

    // gleichwertig ignores only the spelling of ids. The switch, the order of the list and the
    // number of duplicates all still count, as the next three checks show.
    EXPECT_TRUE(Einstellungen({zusammen}, true).gleichwertig(Einstellungen({zerlegt}, true)));
    EXPECT_FALSE(Einstellungen({zusammen}, true).gleichwertig(Einstellungen({zerlegt}, false)));
    EXPECT_FALSE(Einstellungen({"a", "b"}).gleichwertig(Einstellungen({"b", "a"})));
    EXPECT_FALSE(Einstellungen({"a"}).gleichwertig(Einstellungen({"a", "a"})));
}

}  // namespace
}  // namespace frischblatt

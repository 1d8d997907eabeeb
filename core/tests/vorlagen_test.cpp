// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Template records, locations, text lookup, bundles, the catalogue and file creation.
#include "frischblatt/core/vorlagen.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <unordered_set>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/kopieren.hpp"
#include "frischblatt/core/plattform/ordnung.hpp"
#include "frischblatt/core/text.hpp"
#include "hilfe.hpp"

namespace frischblatt {
namespace {

namespace fs = std::filesystem;
using plattform::Bundle;
using test::inhalt;
using test::namenIn;
using test::schreiben;
using test::Sprachumgebung;

// The designated initializers set only LANG and leave the other language variables of Werte
// without a value, so LANG alone decides. A Sprachumgebung built from one of these applies for as
// long as the object lives.
const Sprachumgebung::Werte kEnglisch{.lang = "en_US.UTF-8"};
const Sprachumgebung::Werte kDeutsch{.lang = "de_DE.UTF-8"};

// Keeps the order of the list, so comparing the result with a literal vector checks the sorting as
// well as the names.
std::vector<std::string> namenVon(const std::vector<Vorlage>& liste) {
    std::vector<std::string> namen;
    for (const auto& v : liste) {
        namen.push_back(v.name);
    }
    return namen;
}

// Ids still tell templates apart when their display names are equal, which makes them the right
// thing to compare in tests of stable sorting.
std::vector<std::string> idsVon(const std::vector<Vorlage>& liste) {
    std::vector<std::string> ids;
    for (const auto& v : liste) {
        ids.push_back(v.id);
    }
    return ids;
}

// ---- Vorlage ----

struct NamensFall {
    // Neither basis nor endung holds the dot between them. An empty endung means that the whole
    // file name is the base.
    std::string datei, basis, endung;
};

// The last dot splits a name only when there is something on both sides of it. In "a..b" that dot
// is at index 2, which gives "a." and "b". In ".bashrc" nothing stands before the dot and in
// "notiz." nothing after it, so both stay whole. Case is kept, as "SH" shows, and the executable
// rule in anlegen depends on that.
TEST(TeileName, LetzterPunktMitRaendern) {
    const NamensFall faelle[] = {
        {"Protokoll.docx", "Protokoll", "docx"},
        {"Bericht.tar.gz", "Bericht.tar", "gz"},
        {"Notiz", "Notiz", ""},
        {"leer", "leer", ""},
        {".bashrc", ".bashrc", ""},
        {"notiz.", "notiz.", ""},
        {".versteckt.txt", ".versteckt", "txt"},
        {"a..b", "a.", "b"},
        {"", "", ""},
        {"build.SH", "build", "SH"},
    };
    for (const auto& f : faelle) {
        const auto teile = teileName(f.datei);
        EXPECT_EQ(teile.basis, f.basis) << f.datei;
        EXPECT_EQ(teile.endung, f.endung) << f.datei;
    }
}

// The extension comes from the file name in quelle, not from the display name or the id: the third
// template is called "x" and still has the extension of its source, which is none.
TEST(Vorlage, EndungAusDerQuelle) {
    EXPECT_EQ(Vorlage("eigen:Notiz", "Notiz", "/v/Notiz", false).endung(), "");
    EXPECT_EQ(Vorlage("eigen:Bericht.tar.gz", "Bericht.tar", "/v/Bericht.tar.gz", false).endung(),
              "gz");
    EXPECT_EQ(Vorlage("eingebaut:leer", "x", "/b/Vorlagen/leer", true).endung(), "");
    // std::filesystem gives an empty filename() for a path that ends in a slash, so endung() has
    // to look at the component before it to find "d".
    EXPECT_EQ(Vorlage("eigen:Projekt", "Projekt", "/v/Projekt.d/", false).endung(), "d");
}

TEST(Vorlage, GleichheitUndHashUeberAlleVierFelder) {
    const Vorlage a("eigen:a.txt", "a", "/v/a.txt", false);
    // Each variant differs from a in exactly one field, in the order id, name, quelle, eingebaut.
    // A comparison that forgot a field would treat one of them as equal to a.
    const Vorlage varianten[] = {
        Vorlage("eigen:b.txt", "a", "/v/a.txt", false),
        Vorlage("eigen:a.txt", "A", "/v/a.txt", false),
        Vorlage("eigen:a.txt", "a", "/w/a.txt", false),
        Vorlage("eigen:a.txt", "a", "/v/a.txt", true),
    };
    EXPECT_EQ(a, Vorlage("eigen:a.txt", "a", "/v/a.txt", false));
    // Equal values must hash alike, or an unordered_set would keep both. The hashes of unequal
    // values may collide, so the test does not compare those directly.
    EXPECT_EQ(std::hash<Vorlage>{}(a),
              std::hash<Vorlage>{}(Vorlage("eigen:a.txt", "a", "/v/a.txt", false)));
    std::unordered_set<Vorlage> menge{a};
    for (const auto& v : varianten) {
        EXPECT_NE(a, v) << v.id << " " << v.name << " " << v.quelle;
        menge.insert(v);
    }
    // The set holds a and its four variants. A smaller size would mean that equality merged two
    // different templates.
    EXPECT_EQ(menge.size(), 5u);
}

// ---- Ablage ----

class Orte : public test::ImTestHeim {};

// Asking for a location only computes a path. The check at the end runs after the calls above it
// and shows that none of them left a folder behind in the test home.
TEST_F(Orte, AllesUnterDemHeimUndNichtsAngelegt) {
    EXPECT_EQ(Ablage::zuhause(), heim());
    EXPECT_EQ(Ablage::eigeneVorlagen().parent_path().filename(), "frischblatt");
    EXPECT_EQ(Ablage::einstellungsDatei(), Ablage::ordner() / "einstellungen.json");
    // This location is built from the home folder passed in and lies under Library, apart from the
    // XDG locations that the next test checks.
    EXPECT_EQ(Ablage::frueherOrdner(heim()), heim() / "Library/Application Support/Frischblatt");
    for (const fs::path& ort :
         {heim() / "Library", Ablage::ordner(), Ablage::eigeneVorlagen().parent_path()}) {
        EXPECT_FALSE(fs::exists(ort)) << ort;
    }
}

// An XDG variable counts only when it holds an absolute path.
TEST_F(Orte, XdgVariablenNurAbsolut) {
    const fs::path h = heim();
    struct Fall {
        std::optional<std::string> wert;
        fs::path konfiguration;
        fs::path vorlagen;
    };
    // An unset variable, an empty one, a relative path and a path with a tilde all lead to the
    // defaults below the home folder. The tilde is not expanded, so "~/ort" counts as relative.
    // Only "/xdg/ort" is taken over, with "frischblatt" appended.
    const Fall faelle[] = {
        {std::nullopt, h / ".config/frischblatt", h / ".local/share/frischblatt/Vorlagen"},
        {"", h / ".config/frischblatt", h / ".local/share/frischblatt/Vorlagen"},
        {"relativ/ort", h / ".config/frischblatt", h / ".local/share/frischblatt/Vorlagen"},
        {"~/ort", h / ".config/frischblatt", h / ".local/share/frischblatt/Vorlagen"},
        {"/xdg/ort", "/xdg/ort/frischblatt", "/xdg/ort/frischblatt/Vorlagen"},
    };
    for (const Fall& fall : faelle) {
        // Both variables get the same value for one round of the loop, and the two objects go out
        // of scope before the next round sets its own.
        const test::Umgebungswert konfiguration("XDG_CONFIG_HOME", fall.wert);
        const test::Umgebungswert daten("XDG_DATA_HOME", fall.wert);
        const auto anzeige = fall.wert.value_or("(unset)");
        EXPECT_EQ(Ablage::ordner(h), fall.konfiguration) << anzeige;
        EXPECT_EQ(Ablage::einstellungsDatei(h), fall.konfiguration / "einstellungen.json")
            << anzeige;
        EXPECT_EQ(Ablage::eigeneVorlagen(h), fall.vorlagen) << anzeige;
    }
    // Each location follows its own variable.
    const test::Umgebungswert konfiguration("XDG_CONFIG_HOME", "/k");
    // The loop gave both variables the same value, so it could not notice if the two were swapped.
    // With "/k" and "/d" the settings must follow XDG_CONFIG_HOME and the templates XDG_DATA_HOME.
    const test::Umgebungswert daten("XDG_DATA_HOME", "/d");
    EXPECT_EQ(Ablage::ordner(h), fs::path("/k/frischblatt"));
    EXPECT_EQ(Ablage::eigeneVorlagen(h), fs::path("/d/frischblatt/Vorlagen"));
}

// ---- bundles and text lookup ----

class Texte : public test::ImTestHeim {
  protected:
    // The main bundle is state of the whole process, and L reads its texts from there. It is reset
    // here so that a later test does not look up texts in a bundle that this one built.
    void TearDown() override {
        plattform::hauptBundleFestlegen(std::nullopt);
        test::ImTestHeim::TearDown();
    }
};

TEST_F(Texte, OhneHauptbundleDerSchluessel) {
    plattform::hauptBundleFestlegen(std::nullopt);
    EXPECT_FALSE(Bundle::haupt()) << "the test program lies in no bundle";
    // With no table to ask, L returns the key itself, so callers get a visible text rather than an
    // error.
    EXPECT_EQ(L("name.unbenannt"), "name.unbenannt");
}

// Error texts read in one language: the operation with the language's own quotes around
// the path, and the reason, from the program's table; the C library's words only for
// causes the table does not know.
TEST_F(Texte, FehlertexteInEinerSprache) {
    // Without template files the bundle still gets its string tables, and these are all that the
    // error texts need.
    test::bundleBauen(arbeit() / "Test.app", {});
    plattform::hauptBundleFestlegen(arbeit() / "Test.app");
    const fs::path pfad = "/tmp/Brief.txt";
    {
        // The inner block ends the German environment before the English one begins, so each
        // message is built under exactly one language.
        const Sprachumgebung umgebung(kDeutsch);
        EXPECT_STREQ(plattform::DateiFehler::aus(ENOENT, "fehler.kopieren", pfad).what(),
                     "\u201E/tmp/Brief.txt\u201C konnte nicht kopiert werden: "
                     "Datei oder Ordner nicht gefunden");
        // Adding a source without a name says so in the same words.
        try {
            // The path "/" has no file name from which a template name could be made, so adding it
            // has to fail. The message must still name the operation and quote the path like other
            // copy errors.
            Vorlagen::hinzufuegen("/");
            ADD_FAILURE() << "added /";
        } catch (const plattform::DateiFehler& e) {
            const std::string text = e.what();
            // rfind with position 0 matches only at the start of the text, so this is a prefix
            // test. The reason after the colon is left open.
            EXPECT_EQ(text.rfind("\u201E/\u201C konnte nicht kopiert werden: ", 0), 0u) << text;
        }
    }
    {
        const Sprachumgebung umgebung(kEnglisch);
        EXPECT_STREQ(plattform::DateiFehler::aus(ENOENT, "fehler.kopieren", pfad).what(),
                     "Could not copy \u201C/tmp/Brief.txt\u201D: No such file or folder");
        EXPECT_EQ(plattform::grund(EXDEV), std::strerror(EXDEV));
    }
}

struct TextFall {
    Sprachumgebung::Werte umgebung;
    std::string schluessel, erwartet;
};

TEST_F(Texte, SpracheNachUmgebungMitEnglischerBasis) {
    test::bundleBauen(arbeit() / "Test.app", {});
    plattform::hauptBundleFestlegen(arbeit() / "Test.app");
    // LC_ALL outranks LC_MESSAGES, which outranks LANG. LANGUAGE goes before LANG, but has no
    // effect when the locale is C or C.UTF-8. Region, encoding and modifier are dropped, so
    // "de_AT.UTF-8@euro" finds the German table. With LANGUAGE "fr" and LANG "de_DE.UTF-8" the
    // result is English: the base language follows LANGUAGE, not LANG. A key missing in German is
    // looked up in English, and one missing in both comes back unchanged.
    const TextFall faelle[] = {
        {kDeutsch, "name.unbenannt", "Unbenannt"},
        {kEnglisch, "name.unbenannt", "Untitled"},
        {{.lang = "de_AT.UTF-8@euro"}, "name.unbenannt", "Unbenannt"},
        {{.language = "de", .lang = "fr_FR.UTF-8"}, "name.unbenannt", "Unbenannt"},
        {{.language = "fr", .lang = "de_DE.UTF-8"}, "name.unbenannt", "Untitled"},
        {{.lcAll = "de_DE.UTF-8", .lang = "en_US.UTF-8"}, "name.unbenannt", "Unbenannt"},
        {{.lcMessages = "de_DE.UTF-8", .lang = "en_US.UTF-8"}, "name.unbenannt", "Unbenannt"},
        {{.lang = "fr_FR.UTF-8"}, "name.unbenannt", "Untitled"},
        {{.language = "de", .lang = "C.UTF-8"}, "name.unbenannt", "Untitled"},
        {{.lang = "C"}, "name.unbenannt", "Untitled"},
        {{}, "name.unbenannt", "Untitled"},
        {kDeutsch, "vorlage.shell", "Shell Script"},  // German table lacks it
        {kDeutsch, "fehlt.ganz", "fehlt.ganz"},
        {kDeutsch, "", ""},
    };
    for (const auto& f : faelle) {
        const Sprachumgebung umgebung(f.umgebung);
        EXPECT_EQ(L(f.schluessel), f.erwartet)
            << f.schluessel << " LANG=" << f.umgebung.lang.value_or("-")
            << " LANGUAGE=" << f.umgebung.language.value_or("-");
    }
}

// Only the first "%s" takes the value and "%%" becomes "%"; other percent sequences and a lone "%"
// at the end stay as they are. The inserted text is not scanned again, so the value "%s%n" arrives
// intact. A format without "%s" simply drops the value, which means that a faulty translation
// cannot read arguments that do not exist, as printf would.
TEST_F(Texte, FormatiereSetztNurDasErsteSEin) {
    const struct {
        std::string format, wert, erwartet;
    } faelle[] = {
        {"Fehler: %s", "kaputt", "Fehler: kaputt"},
        {"%s und %s", "a", "a und %s"},
        {"100%% von %s", "x", "100% von x"},
        {"%d %n %@ %s", "%s%n", "%d %n %@ %s%n"},
        {"ohne", "x", "ohne"},
        {"am Ende %", "x", "am Ende %"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(formatiere(f.format, f.wert), f.erwartet) << f.format;
    }
}

TEST_F(Texte, FormatiereMitMehrerenWertenInIhrerReihenfolge) {
    // A value that holds "%s" is inserted as it is and takes no later value.
    EXPECT_EQ(formatiere("\u201C%s\u201D: %s", {"a%s", "b"}), "\u201Ca%s\u201D: b");
    // The format is read from left to right as "%s", "%%", "%s", which gives "1", "%", "2". Too
    // few values leave the remaining "%s" standing, and surplus values are ignored.
    EXPECT_EQ(formatiere("%s%%%s", {"1", "2"}), "1%2");
    EXPECT_EQ(formatiere("%s und %s", {"a"}), "a und %s");
    EXPECT_EQ(formatiere("%s", {"a", "b"}), "a");
}

TEST_F(Texte, BundleOrte) {
    EXPECT_FALSE(Bundle::oeffnen(arbeit() / "fehlt.app"));
    // A plain file with a fitting name is not a bundle; oeffnen wants a folder.
    schreiben(arbeit() / "datei.app", "");
    EXPECT_FALSE(Bundle::oeffnen(arbeit() / "datei.app"));

    // Any folder opens as a bundle, even an empty one. Each optional location then has to be
    // empty, and a text lookup has to return its key.
    fs::create_directories(arbeit() / "Leer.app");
    const auto leer = Bundle::oeffnen(arbeit() / "Leer.app");
    ASSERT_TRUE(leer);
    EXPECT_EQ(leer->bundleURL(), arbeit() / "Leer.app");
    EXPECT_FALSE(leer->resourceURL());
    EXPECT_FALSE(leer->builtInPlugInsURL());
    EXPECT_FALSE(leer->erweiterungURL());
    EXPECT_FALSE(leer->erweiterung());
    EXPECT_EQ(leer->lokalisiert("name.unbenannt"), "name.unbenannt");

    const fs::path app = arbeit() / "Frischblatt.app";
    const fs::path appex = app / "Contents" / "PlugIns" / "FrischblattFinder.appex";
    test::bundleBauen(appex, {"text.txt"});
    // The app gets a Resources folder but no tables or templates of its own. Those lie only in the
    // extension, which the two lookups at the end rely on.
    fs::create_directories(app / "Contents" / "Resources");
    const auto b = Bundle::oeffnen(app);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->resourceURL(), app / "Contents" / "Resources");
    // The next line dereferences this value, so the test must stop here if it is missing.
    ASSERT_EQ(b->builtInPlugInsURL(), app / "Contents" / "PlugIns");
    const auto erw = Bundle::oeffnen(*b->builtInPlugInsURL() / "FrischblattFinder.appex");
    ASSERT_TRUE(erw);
    // Three components above the extension bundle lies the app.
    EXPECT_EQ(erw->bundleURL().parent_path().parent_path().parent_path(), app);
    EXPECT_EQ(b->erweiterungURL(), appex);
    ASSERT_TRUE(b->erweiterung());
    EXPECT_EQ(b->erweiterung()->bundleURL(), appex);
    EXPECT_EQ(erw->umgebendeAppURL(), app);
    // Appending an empty component leaves a trailing slash. Counting parents from there would come
    // out one level too low, so the bundle has to cope with that form of the path.
    EXPECT_EQ(Bundle::oeffnen(appex / "")->umgebendeAppURL(), app);
    const Sprachumgebung umgebung(kDeutsch);
    EXPECT_EQ(erw->lokalisiert("vorlage.word"), "Word-Dokument");
    // A bundle looks only in its own tables. The app does not borrow the text from the extension
    // inside it and returns the key, while the extension finds "Word-Dokument".
    EXPECT_EQ(b->lokalisiert("vorlage.word"), "vorlage.word");
}

TEST_F(Texte, KaputteTabelleFaelltAufEnglischZurueck) {
    test::bundleBauen(arbeit() / "Test.app", {});
    // This replaces the German table that bundleBauen has just written. The first four bytes are
    // the magic number of a little-endian .mo file and the rest is no valid content, so the reader
    // cannot reject it by the magic number alone. The English table beside it stays usable.
    schreiben(arbeit() / "Test.app/Contents/Resources/locale/de/LC_MESSAGES/Localizable.mo",
              "\xde\x12\x04\x95 kein gueltiges Bild");
    plattform::hauptBundleFestlegen(arbeit() / "Test.app");
    const Sprachumgebung umgebung(kDeutsch);
    EXPECT_EQ(L("name.unbenannt"), "Untitled");
}

// ---- catalogue ----

std::vector<std::string_view> alleDateien() {
    // The names come from Vorlagen::mitgeliefert itself, so the test bundles follow that table
    // when a row is added. The counts 14 and 13 in the tests below are written out and must be
    // changed along with it.
    std::vector<std::string_view> dateien;
    for (const auto& z : Vorlagen::mitgeliefert) {
        dateien.push_back(z.datei);
    }
    return dateien;
}

class Katalog : public test::ImTestHeim {
  protected:
    // Puts an extension bundle with the given template files into the work folder. With
    // mitTabellen false it has no string tables, so display names fall back to their keys.
    fs::path bundle(std::initializer_list<std::string_view> dateien, bool mitTabellen = true) {
        const fs::path ort = arbeit() / "FrischblattFinder.appex";
        test::bundleBauen(ort, dateien, mitTabellen);
        return ort;
    }
    // The folder for own templates does not exist when a test begins, and some tests delete it in
    // between. This works because schreiben creates missing parent folders.
    fs::path eigenes(const std::string& name, std::string_view text = "eigen") {
        const fs::path p = Ablage::eigeneVorlagen() / name;
        schreiben(p, text);
        return p;
    }
};

TEST_F(Katalog, AlleVierzehnMitgelieferten) {
    const fs::path ort = arbeit() / "FrischblattFinder.appex";
    test::bundleBauen(ort, {});
    // The helper bundle() takes an initializer_list, which cannot be filled from a list made at
    // run time, so the files are written one by one.
    for (const auto datei : alleDateien()) {
        schreiben(ort / "Contents/Resources/Vorlagen" / datei, "x");
    }
    const Sprachumgebung umgebung(kDeutsch);
    // The Bundle is a temporary that ends with this statement, so the returned templates must not
    // depend on it afterwards.
    const auto liste = Vorlagen::eingebaute(*Bundle::oeffnen(ort));
    ASSERT_EQ(liste.size(), 14u);
    for (const auto& v : liste) {
        EXPECT_TRUE(v.eingebaut);
        EXPECT_TRUE(v.id.starts_with("eingebaut:")) << v.id;
        EXPECT_EQ(v.quelle.parent_path(), ort / "Contents/Resources/Vorlagen");
    }
    // The template is searched by its id because its position depends on the translated names and
    // on the collation.
    const auto text = std::find_if(liste.begin(), liste.end(),
                                   [](const Vorlage& v) { return v.id == "eingebaut:text"; });
    ASSERT_NE(text, liste.end());
    EXPECT_EQ(text->name, "Text");
    EXPECT_EQ(text->quelle, ort / "Contents/Resources/Vorlagen/text.txt");
    // Keys the tables lack come back as display names; "vorlage.shell" has an English text.
    const auto namen = namenVon(liste);
    for (const char* erwartet :
         {"Leere Datei", "Word-Dokument", "Shell Script", "vorlage.javascript", "vorlage.rtf"}) {
        EXPECT_NE(std::find(namen.begin(), namen.end(), erwartet), namen.end()) << erwartet;
    }
    // dateinamenOrdnung returns a negative number when a comes before b. The German environment is
    // still in force here and has to be, since the list was sorted under it.
    EXPECT_TRUE(std::is_sorted(liste.begin(), liste.end(), [](const auto& a, const auto& b) {
        return plattform::dateinamenOrdnung(a.name, b.name) < 0;
    }));
}

TEST_F(Katalog, FindenNachIdWieInDenListen) {
    const auto b = Bundle::oeffnen(bundle({"text.txt", "markdown.md"}));
    ASSERT_TRUE(b);
    // The id of an own template holds the full file name with its extension, while that of a
    // built-in one holds a short key such as "text". A field such as "{date}" stays unfilled in
    // the id.
    eigenes("Notiz.txt");
    eigenes("Protokoll {date}.md");
    const auto eingebaut = Vorlagen::eingebaute(*b);
    const auto eigen = Vorlagen::eigene();
    // Each template is found as its list has it.
    for (const auto* liste : {&eingebaut, &eigen}) {
        for (const Vorlage& v : *liste) {
            const auto gefunden = Vorlagen::finden(&*b, v.id);
            ASSERT_TRUE(gefunden) << v.id;
            // The comparison covers all four fields, so a lookup by id must give the same display
            // name and source path as the list does.
            EXPECT_EQ(*gefunden, v);
        }
    }
    // Own templates need no bundle; built-in ones do.
    ASSERT_EQ(eigen.size(), 2u);
    // "Notiz" sorts before "Protokoll", so front() is the template asked for. The null pointer
    // stands for a missing bundle.
    EXPECT_EQ(Vorlagen::finden(nullptr, "eigen:Notiz.txt"), eigen.front());
    EXPECT_FALSE(Vorlagen::finden(nullptr, "eingebaut:text"));
    // Not present, unknown, or an id of one kind that names the other's file.
    for (const char* fehlt : {"eingebaut:word", "eingebaut:gibtsnicht", "eigen:Fehlt.txt",
                              "eigen:text.txt", "eingebaut:Notiz", "", "text"}) {
        EXPECT_FALSE(Vorlagen::finden(&*b, fehlt)) << fehlt;
    }
}

TEST_F(Katalog, FehlendeDateiFehltInDerListe) {
    // Every file of the table except word.docx. Its row stays in the table, so the list must leave
    // out a template whose file is absent rather than offer it and fail later.
    std::vector<std::string_view> ohneWord;
    for (const auto d : alleDateien()) {
        if (d != "word.docx") {
            ohneWord.push_back(d);
        }
    }
    const fs::path ort = arbeit() / "FrischblattFinder.appex";
    test::bundleBauen(ort, {});
    for (const auto datei : ohneWord) {
        schreiben(ort / "Contents/Resources/Vorlagen" / datei, "x");
    }
    const auto liste = Vorlagen::eingebaute(*Bundle::oeffnen(ort));
    EXPECT_EQ(liste.size(), 13u);
    const auto ids = idsVon(liste);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "eingebaut:word"), ids.end());
}

TEST_F(Katalog, LinksImVorlagenordnerZaehlenNurMitZiel) {
    const fs::path ort = bundle({"text.txt"});
    const fs::path vorlagen = ort / "Contents/Resources/Vorlagen";
    // A relative link is resolved from its own folder, so this one reaches text.txt and counts as
    // present. The next one points at nothing and its template is left out.
    fs::create_symlink("text.txt", vorlagen / "markdown.md");
    fs::create_symlink("fehlt.rtf", vorlagen / "rtf.rtf");
    fs::create_directory(vorlagen / "csv.csv");  // a folder counts as present too
    const auto ids = idsVon(Vorlagen::eingebaute(*Bundle::oeffnen(ort)));
    // Only the selection matters here, so the ids are compared as a set, without regard to
    // sorting.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()),
              (std::set<std::string>{"eingebaut:text", "eingebaut:markdown", "eingebaut:csv"}));
}

// Checks two depths of absence: first there is no Resources folder, then there is one without
// Vorlagen in it. Both give an empty list and no exception.
TEST_F(Katalog, OhneResourcenOderVorlagenordnerLeer) {
    fs::create_directories(arbeit() / "Leer.appex/Contents");
    EXPECT_TRUE(Vorlagen::eingebaute(*Bundle::oeffnen(arbeit() / "Leer.appex")).empty());
    fs::create_directories(arbeit() / "Leer.appex/Contents/Resources");
    EXPECT_TRUE(Vorlagen::eingebaute(*Bundle::oeffnen(arbeit() / "Leer.appex")).empty());
}

TEST_F(Katalog, OhneTabelleDerSchluesselAlsName) {
    const auto liste = Vorlagen::eingebaute(*Bundle::oeffnen(bundle({"text.txt"}, false)));
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0].name, "vorlage.text");
    // The id does not depend on the string tables, so an id that was stored finds its template
    // under any language.
    EXPECT_EQ(liste[0].id, "eingebaut:text");
}

TEST_F(Katalog, GleicheNamenBehaltenTabellenfolge) {
    // Both display names come back as "Markdown"/"Text"-style equal keys when the table
    // gives the same text; make two rows share a name through the English table.
    const fs::path ort = bundle({"markdown.md", "text.txt"});
    const Sprachumgebung umgebung(kEnglisch);
    auto liste = Vorlagen::eingebaute(*Bundle::oeffnen(ort));
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(namenVon(liste), (std::vector<std::string>{"Markdown", "Text"}));
}

// Listing only reads. A missing folder counts as no templates, and neither it nor the settings
// folder is created as a side effect.
TEST_F(Katalog, EigeneOhneOrdnerLeerUndNichtsAngelegt) {
    EXPECT_TRUE(Vorlagen::eigene().empty());
    EXPECT_FALSE(fs::exists(Ablage::eigeneVorlagen()));
    EXPECT_FALSE(fs::exists(Ablage::ordner()));
}

TEST_F(Katalog, EigeneMitVerstecktenPaketenUndOrdnern) {
    // A name that starts with a dot is hidden and left out, so four of the five entries remain.
    eigenes(".DS_Store");
    fs::create_directories(Ablage::eigeneVorlagen() / "Angebot.pages" / "Inhalt");
    fs::create_directories(Ablage::eigeneVorlagen() / "Projekt");
    eigenes("Bericht.tar.gz");
    // A dangling link among the own templates is still listed, unlike one in the bundle's template
    // folder. The missing target only matters once the template is used.
    fs::create_symlink("fehlt", Ablage::eigeneVorlagen() / "Link.txt");
    const auto liste = Vorlagen::eigene();
    ASSERT_EQ(liste.size(), 4u);
    // Folders are templates too, and their names are split by the same rule as those of files:
    // "Angebot.pages" is shown as "Angebot", and "Projekt" has no extension.
    EXPECT_EQ(liste[0], Vorlage("eigen:Angebot.pages", "Angebot",
                                Ablage::eigeneVorlagen() / "Angebot.pages", false));
    EXPECT_EQ(liste[1], Vorlage("eigen:Bericht.tar.gz", "Bericht.tar",
                                Ablage::eigeneVorlagen() / "Bericht.tar.gz", false));
    EXPECT_EQ(liste[2],
              Vorlage("eigen:Link.txt", "Link", Ablage::eigeneVorlagen() / "Link.txt", false));
    EXPECT_EQ(liste[3],
              Vorlage("eigen:Projekt", "Projekt", Ablage::eigeneVorlagen() / "Projekt", false));
    EXPECT_EQ(liste[3].endung(), "");
}

// A file name on Linux may hold any bytes. In the id and the display name the bad byte 0xFF
// becomes U+FFFD, written EF BF BD, so both are valid UTF-8. The source path keeps the original
// bytes, since the file could not be opened otherwise.
TEST_F(Katalog, EigeneMitUngueltigemUtf8) {
    eigenes("Kaputt\xFF.txt");
    const auto liste = Vorlagen::eigene();
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0].id, "eigen:Kaputt\xEF\xBF\xBD.txt");
    EXPECT_EQ(liste[0].name, "Kaputt\xEF\xBF\xBD");
    EXPECT_EQ(liste[0].quelle, Ablage::eigeneVorlagen() / "Kaputt\xFF.txt");
    EXPECT_EQ(inhalt(liste[0].quelle), "eigen");
}

// The order of own templates under the collation locales that matter.
struct OrdnungsFall {
    // Serves as the failure message and, with its special characters replaced, as the name of the
    // test. The descriptions must stay distinct after that step, because GoogleTest refuses
    // duplicate names in a suite.
    const char* beschreibung;
    Sprachumgebung::Werte umgebung;
};

class Reihenfolge : public Katalog, public ::testing::WithParamInterface<OrdnungsFall> {};

// The expected order is the same for every locale in the list, including C. Plain byte order would
// put "Z" before "a", "a 10" before "a 9" and "Äpfel" behind "zebra", so the comparison cannot
// fall back to it when the locale names no language.
TEST_P(Reihenfolge, GrossKleinEgalZahlenNachWert) {
    const Sprachumgebung umgebung(GetParam().umgebung);
    struct Fall {
        std::vector<std::string> dateien, erwartet;
    };
    const Fall faelle[] = {
        {{"b.txt", "A.txt", "a 10.txt", "a 9.txt"}, {"A", "a 9", "a 10", "b"}},
        {{"Vorlage 10.md", "Vorlage 2.md", "Vorlage 1.md"},
         {"Vorlage 1", "Vorlage 2", "Vorlage 10"}},
        {{"zebra.txt", "\xC3\x84pfel.txt", "Birne.txt", "apfel.txt"},
         {"apfel", "\xC3\x84pfel", "Birne", "zebra"}},
        {{"Z.txt", "a.txt", "B.txt", "c.txt"}, {"a", "B", "c", "Z"}},
    };
    for (const auto& f : faelle) {
        // Without this the files of the previous case would still be in the folder and appear in
        // the list.
        fs::remove_all(Ablage::eigeneVorlagen());
        for (const auto& d : f.dateien) {
            eigenes(d);
        }
        EXPECT_EQ(namenVon(Vorlagen::eigene()), f.erwartet) << GetParam().beschreibung;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gebiete, Reihenfolge,
    ::testing::Values(OrdnungsFall{"LANG unset", {}}, OrdnungsFall{"C.UTF-8", {.lang = "C.UTF-8"}},
                      OrdnungsFall{"de_DE.UTF-8", {.lang = "de_DE.UTF-8"}},
                      OrdnungsFall{"LC_ALL=C", {.lcAll = "C", .lang = "de_DE.UTF-8"}}),
    [](const ::testing::TestParamInfo<OrdnungsFall>& fall) {
        std::string n = fall.param.beschreibung;
        // Names of parameterized tests may hold only letters, digits and underscores, so
        // "LC_ALL=C" becomes "LC_ALL_C". The cast is needed because isalnum is undefined for
        // negative char values.
        std::replace_if(
            n.begin(), n.end(),
            [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
        return n;
    });

TEST(Sortiert, StabilBeiGleichenNamen) {
    // "Notiz.txt" stands before "Notiz.md" and both share the name "Notiz". Breaking the tie by id
    // would swap them, so the expected result holds only when equal names keep the order of the
    // input.
    const std::vector<Vorlage> eingabe{
        Vorlage("eigen:Notiz.txt", "Notiz", "/v/Notiz.txt", false),
        Vorlage("eigen:b", "b", "/v/b", false),
        Vorlage("eigen:Notiz.md", "Notiz", "/v/Notiz.md", false),
        Vorlage("eigen:notiz.rtf", "notiz", "/v/notiz.rtf", false),
        Vorlage("eingebaut:a", "a", "/b/a", true),
    };
    EXPECT_EQ(idsVon(Vorlagen::sortiert(eingabe)),
              (std::vector<std::string>{"eingebaut:a", "eigen:b", "eigen:Notiz.txt",
                                        "eigen:Notiz.md", "eigen:notiz.rtf"}));
    EXPECT_TRUE(Vorlagen::sortiert({}).empty());
}

TEST(Sortiert, WieDerPaarweiseVergleich) {
    // The parts are chosen to be awkward: upper and lower case, "1" beside "01", an é in composed
    // and in decomposed form, punctuation, and a byte that is not UTF-8.
    const char* teile[] = {"a",  "A", "\xC3\xA4", "b",         "B",        " ", "1",    "2", "10",
                           "01", "_", ".",        "e\xCC\x81", "\xC3\xA9", "z", "\xFF", "-"};
    // The fixed seed gives the same names in every run, because the standard defines the output of
    // mt19937. A failure can therefore be repeated.
    std::mt19937 zufall(17);
    for (const char* gebiet : {"C.UTF-8", "de_DE.UTF-8"}) {
        const Sprachumgebung umgebung({.lang = gebiet});
        std::vector<Vorlage> liste;
        for (int i = 0; i < 300; ++i) {
            std::string name;
            // Joins zero to four parts, so empty and repeated names can occur and stability is
            // tested along the way.
            for (auto n = zufall() % 5; n > 0; --n) {
                name += teile[zufall() % std::size(teile)];
            }
            // The running number in the id makes every entry unique, so comparing ids also reveals
            // two equal names that changed places.
            liste.emplace_back("eigen:" + std::to_string(i), name, "/v/" + name, false);
        }
        auto erwartet = liste;
        // The reference result asks the pairwise comparison directly. sortiert may use precomputed
        // keys, but those must order the names exactly like this, ties included.
        std::stable_sort(erwartet.begin(), erwartet.end(), [](const auto& a, const auto& b) {
            return plattform::dateinamenOrdnung(a.name, b.name) < 0;
        });
        EXPECT_EQ(idsVon(Vorlagen::sortiert(liste)), idsVon(erwartet)) << gebiet;
    }
}

// Keys of names seen before are kept per collator: the same names must still sort by
// the collation in force, also when a locale comes back after another.
TEST(Sortiert, BekannteNamenNachGeltenderSortierung) {
    const std::vector<Vorlage> liste{
        Vorlage("eigen:z", "z", "/v/z", false),
        Vorlage("eigen:ae", "\xC3\xA4", "/v/\xC3\xA4", false),
        Vorlage("eigen:a", "a", "/v/a", false),
    };
    // German sorts ä next to a, while Swedish treats it as a letter of its own after z. The same
    // three names therefore need a different order for each locale.
    const std::vector<std::string> deutsch{"eigen:a", "eigen:ae", "eigen:z"};
    const std::vector<std::string> schwedisch{"eigen:a", "eigen:z", "eigen:ae"};
    // In the second round every name has already been sorted under both locales. A key kept from
    // the wrong collation would show up here at the latest.
    for (int runde = 0; runde < 2; ++runde) {
        {
            const Sprachumgebung umgebung({.lang = "de_DE.UTF-8"});
            EXPECT_EQ(idsVon(Vorlagen::sortiert(liste)), deutsch) << runde;
        }
        {
            const Sprachumgebung umgebung({.lang = "sv_SE.UTF-8"});
            EXPECT_EQ(idsVon(Vorlagen::sortiert(liste)), schwedisch) << runde;
        }
    }
}

// ---- free names ----

struct KandidatFall {
    std::string basis, endung;
    // Counted from 1, where 1 stands for the name without a number.
    unsigned long nummer;
    std::string erwartet;
};

// The number goes between base and extension, from 2 onwards and after a space: "Bericht.tar",
// "gz" and 2 give "Bericht.tar 2.gz". Without an extension there is no dot either. The base is not
// split again, so the dot in "name.unbenannt" does no harm.
TEST(Kandidat, Namensfolge) {
    const KandidatFall faelle[] = {
        {"Unbenannt", "txt", 1, "Unbenannt.txt"},
        {"Unbenannt", "txt", 2, "Unbenannt 2.txt"},
        {"Unbenannt", "txt", 10, "Unbenannt 10.txt"},
        {"Unbenannt", "", 1, "Unbenannt"},
        {"Unbenannt", "", 3, "Unbenannt 3"},
        {"Bericht.tar", "gz", 2, "Bericht.tar 2.gz"},
        {"name.unbenannt", "txt", 1, "name.unbenannt.txt"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(Vorlagen::kandidat(f.basis, f.endung, f.nummer), f.erwartet);
    }
}

class FreierName : public test::ImTestHeim {};

TEST_F(FreierName, ErsteLueckeInDerFolge) {
    // The search takes the lowest free number, not the one after the highest: with "Unbenannt.txt"
    // and "Unbenannt 3.txt" present it returns "Unbenannt 2.txt". Only the complete name counts,
    // so "Unbenannt.txt" does not block "Unbenannt".
    const struct {
        std::vector<std::string> vorhanden;
        std::string endung, erwartet;
    } faelle[] = {
        {{}, "txt", "Unbenannt.txt"},
        {{"Unbenannt.txt"}, "txt", "Unbenannt 2.txt"},
        {{"Unbenannt.txt", "Unbenannt 3.txt"}, "txt", "Unbenannt 2.txt"},
        {{"Unbenannt 2.txt"}, "txt", "Unbenannt.txt"},
        {{"Unbenannt.txt", "Unbenannt 2.txt", "Unbenannt 3.txt"}, "txt", "Unbenannt 4.txt"},
        {{"unbenannt.txt"}, "txt", "Unbenannt.txt"},  // a case-sensitive file system
        {{"Unbenannt"}, "", "Unbenannt 2"},
        {{"Unbenannt.txt"}, "", "Unbenannt"},
        {{"Unbenannt/"}, "", "Unbenannt 2"},  // a folder takes the name too
    };
    for (const auto& f : faelle) {
        const fs::path ordner = arbeit() / "fall";
        // Each case starts in an empty folder, since entries left from the previous one would take
        // names.
        fs::remove_all(ordner);
        fs::create_directory(ordner);
        for (const auto& name : f.vorhanden) {
            // A trailing slash in the case table marks an entry to be made as a folder. The slash
            // is cut off before the folder is created.
            if (name.ends_with('/')) {
                fs::create_directory(ordner / name.substr(0, name.size() - 1));
            } else {
                schreiben(ordner / name, "");
            }
        }
        EXPECT_EQ(Vorlagen::freierName("Unbenannt", f.endung, ordner), ordner / f.erwartet)
            << ::testing::PrintToString(f.vorhanden);
    }
}

TEST_F(FreierName, BleibtImOrdner) {
    // Joining a std::filesystem path with an absolute one drops the left side, so a base that
    // begins with a slash would lead out of the folder. The result must instead lie below it, here
    // two levels down because of the slash inside "etc/passwd".
    EXPECT_EQ(Vorlagen::freierName("/etc/passwd", "", arbeit()).parent_path().parent_path(),
              arbeit());
    EXPECT_TRUE(Vorlagen::freierName("/tmp/x", "txt", arbeit())
                    .native()
                    .starts_with(arbeit().native() + "/"));
}

TEST_F(FreierName, JederEintragBelegtSeinenNamenAuchEinToterLink) {
    schreiben(arbeit() / "ziel", "");
    fs::create_symlink("ziel", arbeit() / "A.txt");
    fs::create_symlink("fehlt", arbeit() / "B.txt");
    EXPECT_EQ(Vorlagen::freierName("A", "txt", arbeit()), arbeit() / "A 2.txt");
    // The check has to look at the entry itself and not follow it. A test that follows links would
    // report the name of the dangling link as free, and the later copy would meet the link.
    EXPECT_EQ(Vorlagen::freierName("B", "txt", arbeit()), arbeit() / "B 2.txt");
    // In a folder that does not exist no name is taken, so the first candidate comes back without
    // an error. The failure is left to the copy, as a later test with anlegen shows.
    EXPECT_EQ(Vorlagen::freierName("X", "txt", arbeit() / "fehlt"), arbeit() / "fehlt/X.txt");
}

// ---- creating files ----

class Anlegen : public test::ImTestHeim {
  protected:
    // The base class goes first, since the lines below already use its work folder. The main
    // bundle has string tables but no templates; anlegen takes the base name for built-in
    // templates from those tables.
    void SetUp() override {
        test::ImTestHeim::SetUp();
        test::bundleBauen(arbeit() / "Frischblatt.app", {});
        plattform::hauptBundleFestlegen(arbeit() / "Frischblatt.app");
        ziel_ = arbeit() / "Schreibtisch";
        fs::create_directory(ziel_);
    }
    // Resets the process-wide main bundle before the base class ends the test environment.
    void TearDown() override {
        plattform::hauptBundleFestlegen(std::nullopt);
        test::ImTestHeim::TearDown();
    }
    // Writes a source file and returns a built-in template for it. No expected file name in these
    // tests contains "Anzeige", so using the display name by mistake would be noticed.
    Vorlage eingebaut(const std::string& datei, std::string_view text = "vorlage") {
        const fs::path quelle = arbeit() / "Vorlagen" / datei;
        schreiben(quelle, text);
        return Vorlage("eingebaut:x", "Anzeige", quelle, true);
    }
    // The counterpart for own templates, where the new name comes from the file name of the
    // source. Calling it again with the same name writes the same source file anew.
    Vorlage eigen(const std::string& datei, std::string_view text = "eigen") {
        const fs::path quelle = arbeit() / "eigene" / datei;
        schreiben(quelle, text);
        return Vorlage("eigen:" + datei, "Anzeige", quelle, false);
    }
    const fs::path& ziel() const { return ziel_; }

  private:
    fs::path ziel_;
};

mode_t rechteVon(const fs::path& p) {
    struct stat st = {};
    // stat follows links, so this gives the rights of the target. If it fails, the test is marked
    // as failed and the zeroed struct makes the result 0.
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    // Keeps the permission bits together with setuid, setgid and sticky, and cuts off the file
    // type.
    return st.st_mode & 07777;
}

TEST_F(Anlegen, EingebauteMitUebersetztemNamen) {
    const Sprachumgebung umgebung(kDeutsch);
    const auto v = eingebaut("text.txt", "Hallo");
    // The first call finds the folder empty and uses the plain name; the second finds that name
    // taken and moves on to number 2.
    EXPECT_EQ(Vorlagen::anlegen(v, ziel()), ziel() / "Unbenannt.txt");
    EXPECT_EQ(Vorlagen::anlegen(v, ziel()), ziel() / "Unbenannt 2.txt");
    EXPECT_EQ(inhalt(ziel() / "Unbenannt 2.txt"), "Hallo");
    // The second environment covers the first while both exist, and the two end in reverse order.
    // The base name is looked up anew on each call, so "Untitled.txt" is still free although two
    // German names exist.
    const Sprachumgebung englisch(kEnglisch);
    EXPECT_EQ(Vorlagen::anlegen(v, ziel()), ziel() / "Untitled.txt");
}

TEST_F(Anlegen, LeerOhneEndungOhnePunkt) {
    const Sprachumgebung umgebung(kDeutsch);
    const auto v = eingebaut("leer", "");
    EXPECT_EQ(Vorlagen::anlegen(v, ziel()), ziel() / "Unbenannt");
    EXPECT_EQ(Vorlagen::anlegen(v, ziel()), ziel() / "Unbenannt 2");
    EXPECT_EQ(Vorlagen::anlegen(v, ziel()), ziel() / "Unbenannt 3");
    EXPECT_EQ(fs::file_size(ziel() / "Unbenannt 3"), 0u);
}

TEST_F(Anlegen, OhneTabelleDerSchluesselAlsName) {
    plattform::hauptBundleFestlegen(std::nullopt);
    // The key serves as the base name here. The dot inside it is not taken for the start of an
    // extension, so ".txt" is still appended.
    EXPECT_EQ(Vorlagen::anlegen(eingebaut("text.txt"), ziel()), ziel() / "name.unbenannt.txt");
}

TEST_F(Anlegen, EigeneNachDateinamenNichtNachAnzeigename) {
    // A folder already holds the name "Brief.docx", so the new file has to be given the number 2
    // even though no file of that name exists.
    fs::create_directory(ziel() / "Brief.docx");
    const auto v = eigen("Brief.docx", "Briefkopf");
    EXPECT_EQ(Vorlagen::anlegen(v, ziel()), ziel() / "Brief 2.docx");
    EXPECT_EQ(inhalt(ziel() / "Brief 2.docx"), "Briefkopf");
    EXPECT_EQ(Vorlagen::anlegen(eigen("Bericht.tar.gz"), ziel()), ziel() / "Bericht.tar.gz");
    EXPECT_EQ(Vorlagen::anlegen(eigen("Bericht.tar.gz"), ziel()), ziel() / "Bericht.tar 2.gz");
}

TEST_F(Anlegen, SkripteWerdenAusfuehrbarNurBeiKleinerEndung) {
    // st_mtim.tv_sec below counts whole seconds, so a file made in this same second could seem
    // older than the start. One second of slack prevents that.
    const auto vorher = std::chrono::system_clock::now() - std::chrono::seconds(1);
    const struct {
        std::string datei;
        bool ausfuehrbar;
    } faelle[] = {{"build.sh", true}, {"tool.py", true},    {"build.SH", false},
                  {"tool.Py", false}, {"notiz.txt", false}, {"sh", false}};
    for (const auto& f : faelle) {
        const auto v = eigen(f.datei);
        fs::permissions(v.quelle, fs::perms(0640));
        // Makes the source two days old. If the copy took over its modification time, the
        // comparison with vorher would fail.
        fs::last_write_time(v.quelle, fs::file_time_type::clock::now() - std::chrono::hours(48));
        const fs::path neu = Vorlagen::anlegen(v, ziel());
        // Scripts get 0755 whatever rights the source had, while other files keep the 0640 of
        // their source.
        EXPECT_EQ(rechteVon(neu), f.ausfuehrbar ? 0755u : 0640u) << f.datei;
        struct stat st = {};
        ASSERT_EQ(::stat(neu.c_str(), &st), 0);
        EXPECT_GE(st.st_mtim.tv_sec, std::chrono::system_clock::to_time_t(vorher)) << f.datei;
    }
}

// Catalogue, lookup and creation from several threads at once (shared caches of string
// tables and collators); under the sanitizers this also checks for races on them.
TEST_F(Anlegen, AusMehrerenThreads) {
    // Set once before the threads start and left alone until they have ended, because environment
    // variables belong to the whole process and must not change while other threads read them.
    const Sprachumgebung umgebung(kDeutsch);
    for (const char* name : {"b.txt", "A.txt", "a 10.txt", "a 9.txt"}) {
        schreiben(Ablage::eigeneVorlagen() / name, "x");
    }
    const auto v = eingebaut("text.txt");
    std::vector<std::thread> faeden;
    std::atomic<int> fehler{0};
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop changes it while the thread may still be starting.
        // Everything else is captured by reference and stays alive until the join below.
        faeden.emplace_back([&, t] {
            // Each thread works in a folder of its own, so the threads do not compete for names
            // and the final name can be predicted.
            const fs::path ordner = ziel() / std::to_string(t);
            fs::create_directory(ordner);
            for (int i = 0; i < 20; ++i) {
                if (namenVon(Vorlagen::eigene()) !=
                        std::vector<std::string>{"A", "a 9", "a 10", "b"} ||
                    L("name.unbenannt") != "Unbenannt") {
                    ++fehler;
                }
                // An exception that left the thread function would end the whole program through
                // std::terminate, so an error here shows as an abort and not as a failed check.
                Vorlagen::anlegen(v, ordner);
            }
        });
    }
    for (auto& f : faeden) {
        // All threads must have ended before the counter is read and before the captured variables
        // go out of scope.
        f.join();
    }
    EXPECT_EQ(fehler, 0);
    for (int t = 0; t < 4; ++t) {
        // Twenty calls in one folder give "Unbenannt.txt" and then the numbers 2 to 20, so the
        // last name exists only if no call failed or skipped ahead.
        EXPECT_TRUE(fs::exists(ziel() / std::to_string(t) / "Unbenannt 20.txt"));
    }
}

TEST_F(Anlegen, OrdnerVorlageMitLinkschleife) {
    const fs::path quelle = arbeit() / "eigene" / "Projekt";
    schreiben(quelle / "a.txt", "a");
    // One link leads back to the folder above the template and the next one to itself. Following
    // the first would copy the template into itself over and over, and the second can never be
    // resolved.
    fs::create_symlink("..", quelle / "hoch");
    fs::create_symlink("schleife", quelle / "schleife");
    const fs::path neu =
        Vorlagen::anlegen(Vorlage("eigen:Projekt", "Projekt", quelle, false), ziel());
    EXPECT_EQ(neu, ziel() / "Projekt");
    EXPECT_EQ(inhalt(neu / "a.txt"), "a");
    // The link must arrive as a link with its text unchanged. It is not rewritten to the place it
    // pointed to from the source.
    EXPECT_EQ(fs::read_symlink(neu / "hoch"), "..");
    EXPECT_EQ(fs::read_symlink(neu / "schleife"), "schleife");
}

TEST_F(Anlegen, FehlenderZielordnerWirftUndLegtNichtsAn) {
    // The target folder is a precondition: anlegen reports its absence and does not create it.
    EXPECT_THROW(Vorlagen::anlegen(eigen("a.txt"), ziel() / "fehlt"), plattform::DateiFehler);
    EXPECT_FALSE(fs::exists(ziel() / "fehlt"));
}

TEST_F(Anlegen, FehlendeVorlageWirft) {
    const Vorlage v("eigen:weg.txt", "weg", arbeit() / "weg.txt", false);
    EXPECT_THROW(Vorlagen::anlegen(v, ziel()), plattform::DateiFehler);
    // A failed copy must not leave an empty or partial file behind under the new name.
    EXPECT_TRUE(fs::is_empty(ziel()));
}

// Another process takes the chosen name between the free-name check and the copy: the
// copy must fail and leave that entry alone.
TEST_F(Anlegen, NameZwischenPruefungUndKopieVergeben) {
    const Sprachumgebung umgebung(kDeutsch);
    const auto v = eingebaut("text.txt", "Vorlage");
    // Carries out the steps of anlegen by hand, so that the other entry can be written between
    // choosing the name and copying.
    const fs::path gewaehlt = Vorlagen::freierName(L("name.unbenannt"), "txt", ziel());
    schreiben(gewaehlt, "vom anderen Prozess");
    try {
        plattform::kopieren(v.quelle, gewaehlt);
        ADD_FAILURE() << "the copy replaced an entry made in between";
    } catch (const plattform::DateiFehler& f) {
        // The copy has to create its target exclusively. With this code a caller can tell a name
        // that was taken meanwhile from other failures and try the next one.
        EXPECT_EQ(f.code(), std::errc::file_exists);
    }
    EXPECT_EQ(inhalt(gewaehlt), "vom anderen Prozess");
    fs::remove(gewaehlt);
    // A dangling link takes its name: the next name is used, for good, and nothing is
    // written through the link.
    fs::create_symlink("woanders.txt", gewaehlt);
    // The link stays in place, so the second round must pass over it again and also over the file
    // from the first. That gives the numbers 2 and 3.
    for (int i = 0; i < 2; ++i) {
        const auto neu = Vorlagen::anlegen(v, ziel());
        EXPECT_NE(neu, gewaehlt);
        EXPECT_EQ(inhalt(neu), "Vorlage");
    }
    EXPECT_TRUE(fs::is_symlink(gewaehlt));
    EXPECT_FALSE(fs::exists(ziel() / "woanders.txt"));
}

TEST_F(Anlegen, SonderbareNamen) {
    // A byte that is not UTF-8, a line break, quotes, and leading dashes that a command-line tool
    // would read as options. The last name is 254 bytes long, just within the limit of 255.
    const std::string namen[] = {
        "nicht-utf8-\xFF.txt",
        "zeile\numbruch.md",
        "\"zitat\" 'x'.txt",
        "-rf.sh",
        "--help",
        std::string(250, 'n') + ".txt",
    };
    for (const auto& name : namen) {
        const fs::path neu = Vorlagen::anlegen(eigen(name, name), ziel());
        EXPECT_EQ(neu.parent_path(), ziel()) << name;
        // The content of each source is its own name, so this shows that the right source was
        // copied.
        EXPECT_EQ(inhalt(neu), name);
    }
    // 251 bytes fit, "… 2.txt" does not: a clear error instead of a file elsewhere.
    const auto lang = eigen(std::string(251, 'l') + ".txt");
    EXPECT_EQ(Vorlagen::anlegen(lang, ziel()).filename().native().size(), 255u);
    try {
        Vorlagen::anlegen(lang, ziel());
        ADD_FAILURE() << "a name over 255 bytes";
    } catch (const plattform::DateiFehler& f) {
        EXPECT_EQ(f.code(), std::errc::filename_too_long);
    }
    // The count is one file for each name in the list plus the first long one. The failed second
    // attempt must leave nothing behind.
    EXPECT_EQ(namenIn(ziel()).size(), std::size(namen) + 1);
}

TEST_F(Anlegen, UebersetzungMitSchraegstrichFuehrtNichtHinaus) {
    const fs::path app = arbeit() / "Boese.app";
    // Built without tables, so the only table in this bundle is the one written by hand below.
    test::bundleBauen(app, {}, false);
    // A table whose base name would climb out of the target folder.
    const std::string schluessel = "name.unbenannt";
    const std::string wert = "../../entkommen";
    std::string mo;
    // Appends a 32-bit number with its lowest byte first, whatever the byte order of the machine.
    const auto wort = [&](std::uint32_t w) {
        for (int i = 0; i < 4; ++i) {
            mo += static_cast<char>((w >> (8 * i)) & 0xFF);
        }
    };
    // Builds a GNU .mo file with one entry. The header has seven words, 28 bytes: magic number,
    // revision, number of strings, offset of the key table, offset of the text table, and size and
    // offset of an unused hash table. Each table has one pair of length and offset, 8 bytes, so
    // they start at 28 and 36 and the strings at 44.
    wort(0x950412de);
    wort(0);
    wort(1);
    wort(28);
    wort(36);
    wort(0);
    wort(0);
    wort(static_cast<std::uint32_t>(schluessel.size()));
    wort(44);
    wort(static_cast<std::uint32_t>(wert.size()));
    // The key is 14 bytes long and is followed by a NUL byte, so the text starts at 44 + 14 + 1 =
    // 59. The stored lengths do not include the NUL bytes.
    wort(static_cast<std::uint32_t>(44 + schluessel.size() + 1));
    mo += schluessel + '\0' + wert + '\0';
    schreiben(app / "Contents/Resources/locale/en/LC_MESSAGES/Localizable.mo", mo);
    plattform::hauptBundleFestlegen(app);
    // Makes sure that the handmade table is really read, since otherwise the checks below would
    // pass without testing anything. No language is set here: English is the base for every
    // lookup, and this bundle has no other table.
    ASSERT_EQ(L("name.unbenannt"), wert);
    EXPECT_THROW(Vorlagen::anlegen(eingebaut("text.txt"), ziel()), plattform::DateiFehler);
    EXPECT_FALSE(fs::exists(arbeit() / "entkommen.txt"));
    // Seen from the target folder, "../../" leads to the parent of the work folder, which is the
    // place checked here. The line before covers one level less.
    EXPECT_FALSE(fs::exists(ziel().parent_path().parent_path() / "entkommen.txt"));
    EXPECT_TRUE(fs::is_empty(ziel()));
}

}  // namespace
}  // namespace frischblatt

namespace frischblatt {
namespace {

// ---- Fields in own template names ----

Vorlagen::Feldwerte feldwerte(std::string ordner = "Projekte") {
    Vorlagen::Feldwerte w;
    // struct tm counts years from 1900 and months from 0, so these values mean 7 December 2026,
    // 09:05. Day, hour and minute have one digit, which makes missing leading zeros visible in the
    // filled names.
    w.zeit.tm_year = 2026 - 1900;
    w.zeit.tm_mon = 11;
    w.zeit.tm_mday = 7;
    w.zeit.tm_hour = 9;
    w.zeit.tm_min = 5;
    w.ordner = std::move(ordner);
    return w;
}

TEST(FelderFuellen, BekannteFelderUnbekannteBleiben) {
    // A field is replaced only when the braces enclose exactly a known name, so "{Date}", "{
    // date}" and an unclosed "{date" stay. In "{{date}}" the inner pair is the field and the outer
    // braces remain. The time is written with a dot, "09.05".
    const struct {
        std::string name, erwartet;
    } faelle[] = {
        {"Protokoll {date}", "Protokoll 2026-12-07"},
        {"{time} Notiz", "09.05 Notiz"},
        {"{year}/{month}/{day}", "2026/12/07"},
        {"{day}.{month}.{year}", "07.12.2026"},
        {"Aus {folder}", "Aus Projekte"},
        {"{date}{date}", "2026-12-072026-12-07"},
        {"kein Feld", "kein Feld"},
        {"{Date} {datum} {date", "{Date} {datum} {date"},
        {"{{date}}", "{2026-12-07}"},
        {"{", "{"},
        {"}{date}{", "}2026-12-07{"},
        {"{ date}", "{ date}"},
        {"", ""},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(Vorlagen::felderFuellen(f.name, feldwerte()), f.erwartet) << f.name;
    }
}

TEST(FelderFuellen, OrdnernameBleibtEinName) {
    // Line break, tab, DEL, other control characters and slashes in the folder name each become
    // "_". The literal is split in two because the "d" would otherwise be read as part of the
    // hexadecimal escape before it.
    EXPECT_EQ(Vorlagen::felderFuellen("{folder}", feldwerte("a\nb\tc\x7F"
                                                            "d\x01")),
              "a_b_c_d_");
    EXPECT_EQ(Vorlagen::felderFuellen("{folder}", feldwerte("/")), "_");
    // Bytes that are not UTF-8 are the folder's real name and stay.
    EXPECT_EQ(Vorlagen::felderFuellen("{folder}", feldwerte("Caf\xE9")), "Caf\xE9");
}

TEST(FelderFuellen, OrtszeitJetzt) {
    // The trailing slash must not lead to an empty folder name. The folder does not have to exist,
    // since only its path is used.
    const auto w = Vorlagen::Feldwerte::jetzt("/srv/ablage/Berichte/");
    EXPECT_EQ(w.ordner, "Berichte");
    const std::time_t t = std::time(nullptr);
    std::tm ort{};
    ::localtime_r(&t, &ort);
    // Year and day of the year are compared, not the time of day, because the clock moves on
    // between the two readings.
    EXPECT_EQ(w.zeit.tm_year, ort.tm_year);
    EXPECT_EQ(w.zeit.tm_yday, ort.tm_yday);
}

// The name is split where the template's own name has its last dot; each half is filled.
TEST(NeuerName, FelderInBasisUndEndung) {
    // Splitting comes first and filling second. "Notiz {time}" has no dot of its own and so no
    // extension; filled first, it would become "Notiz 09.05" and be split into "Notiz 09" and
    // "05". In "Sicherung.{date}" the field is the extension.
    const struct {
        std::string datei, basis, endung;
    } faelle[] = {
        {"Protokoll {date}.md", "Protokoll 2026-12-07", "md"},
        {"Notiz {time}.txt", "Notiz 09.05", "txt"},
        {"Notiz {time}", "Notiz 09.05", ""},
        {"Sicherung.{date}", "Sicherung", "2026-12-07"},
        {"{folder}.{year}.tar", "Projekte.2026", "tar"},
        {"{unbekannt}.md", "{unbekannt}", "md"},
    };
    for (const auto& f : faelle) {
        const Vorlage v("eigen:" + f.datei, "x", "/vorlagen/" + f.datei, false);
        const auto teile = Vorlagen::neuerName(v, feldwerte());
        EXPECT_EQ(teile.basis, f.basis) << f.datei;
        EXPECT_EQ(teile.endung, f.endung) << f.datei;
    }
    // Built-in templates have no fields.
    const Vorlage eingebaut("eingebaut:text", "Text", "/b/{date}.txt", true);
    // Only the extension is compared. For a built-in template the base is a translated text and
    // depends on the language in force.
    EXPECT_EQ(Vorlagen::neuerName(eingebaut, feldwerte()).endung, "txt");
}

TEST(Beispiel, NurWennFelderEtwasAendern) {
    const auto eigen = [](const std::string& datei) {
        return Vorlage("eigen:" + datei, "x", "/v/" + datei, false);
    };
    EXPECT_EQ(Vorlagen::beispiel(eigen("Protokoll {date}.md"), feldwerte()),
              "Protokoll 2026-12-07.md");
    EXPECT_EQ(Vorlagen::beispiel(eigen("{folder} {time}"), feldwerte()), "Projekte 09.05");
    // Without a known field the filled name equals the file name, so there is nothing to show and
    // the result is empty. The unknown "{x}" in the next line counts the same way.
    EXPECT_EQ(Vorlagen::beispiel(eigen("Brief.docx"), feldwerte()), std::nullopt);
    EXPECT_EQ(Vorlagen::beispiel(eigen("{x}.md"), feldwerte()), std::nullopt);
    EXPECT_EQ(
        Vorlagen::beispiel(Vorlage("eingebaut:text", "Text", "/b/{date}.txt", true), feldwerte()),
        std::nullopt);
}

TEST_F(Anlegen, FelderGefuelltDannFreierName) {
    char heute[16];
    const std::time_t t = std::time(nullptr);
    std::tm ort{};
    ::localtime_r(&t, &ort);
    std::strftime(heute, sizeof heute, "%Y-%m-%d", &ort);
    const auto v = eigen("Protokoll {date}.md", "# Protokoll");
    const fs::path erste = Vorlagen::anlegen(v, ziel());
    // A run across midnight would change the date between the two calls.
    const std::string datum = erste.filename().string().substr(10, 10);
    EXPECT_EQ(erste, ziel() / ("Protokoll " + datum + ".md"));
    // Dates written as year, month and day sort as text in the order of time. The second condition
    // accepts a run in which midnight passed after heute was computed.
    EXPECT_TRUE(datum == heute || datum > heute) << datum;
    EXPECT_EQ(inhalt(erste), "# Protokoll");
    const fs::path zweite = Vorlagen::anlegen(v, ziel());
    // If the date changed between the two calls, the second name is free without a number, so the
    // comparison applies only when both carry the same date.
    if (zweite.filename().string().find(datum) != std::string::npos) {
        EXPECT_EQ(zweite, ziel() / ("Protokoll " + datum + " 2.md"));
    }
    // The executable rule goes by the template's own extension.
    const fs::path skript = Vorlagen::anlegen(eigen("lauf {folder}.sh"), ziel());
    EXPECT_EQ(skript.filename(), "lauf " + ziel().filename().string() + ".sh");
    EXPECT_EQ(rechteVon(skript), 0755u);
}

TEST_F(Anlegen, DurchFelderZuLangerNameWirftUndLegtNichtsAn) {
    const fs::path tief = ziel() / std::string(200, 'o');
    fs::create_directory(tief);
    // The name grows to 200 + 1 + 200 + 4 = 405 bytes, far over the limit of 255, although the
    // name of the template itself is short. It must be refused and not cut off.
    const auto v = eigen("{folder} {folder}.txt");
    try {
        Vorlagen::anlegen(v, tief);
        ADD_FAILURE() << "a name of over 400 bytes was made";
    } catch (const plattform::DateiFehler& f) {
        EXPECT_EQ(f.code(), std::errc::filename_too_long);
    }
    EXPECT_TRUE(fs::is_empty(tief));
    // The folder's name alone, 200 bytes, still fits.
    const auto nurOrdner = eigen("{folder}");
    EXPECT_EQ(Vorlagen::anlegen(nurOrdner, tief), tief / std::string(200, 'o'));
}

// The checks of a name typed by the user, and the exact creation behind them.
TEST_F(Anlegen, NamensmangelUndAnlegenAls) {
    schreiben(ziel() / "da.txt", "alt");
    fs::create_symlink("nirgends", ziel() / "toter Link");
    // An empty mangel means that the name can be used. Only "." and ".." are refused as dots, so
    // "..." is allowed, and spaces at the start or inside are kept. The limit is 255 bytes. A
    // dangling link counts as taken, as it does in the search for a free name.
    const struct {
        std::string name;
        std::optional<Vorlagen::Namensmangel> mangel;
    } faelle[] = {
        {"", Vorlagen::Namensmangel::leer},
        {".", Vorlagen::Namensmangel::punkte},
        {"..", Vorlagen::Namensmangel::punkte},
        {"a/b.txt", Vorlagen::Namensmangel::schraegstrich},
        {"/", Vorlagen::Namensmangel::schraegstrich},
        {std::string("a\0b", 3), Vorlagen::Namensmangel::schraegstrich},
        {std::string(256, 'x'), Vorlagen::Namensmangel::zuLang},
        {"da.txt", Vorlagen::Namensmangel::vergeben},
        {"toter Link", Vorlagen::Namensmangel::vergeben},
        {std::string(255, 'x'), std::nullopt},
        {"...", std::nullopt},
        {" neu .txt", std::nullopt},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(Vorlagen::namensmangel(f.name, ziel()), f.mangel) << f.name;
    }
    EXPECT_EQ(Vorlagen::mangelSchluessel(Vorlagen::Namensmangel::zuLang), "name.mangel.zulang");

    const auto v = eigen("tool.py", "print()");
    // anlegenAls uses the path exactly as given and adds neither extension nor number. The file is
    // executable because the template ends in ".py", although the new name has no extension.
    const fs::path neu = Vorlagen::anlegenAls(v, ziel() / "mein Werkzeug");
    EXPECT_EQ(inhalt(neu), "print()");
    EXPECT_EQ(rechteVon(neu), 0755u);
    try {
        // Where anlegen would move on to the next number, this call has to fail: the name was
        // chosen by the user, and the file that has it must keep its content.
        Vorlagen::anlegenAls(v, ziel() / "da.txt");
        ADD_FAILURE() << "an existing file was replaced";
    } catch (const plattform::DateiFehler& f) {
        EXPECT_EQ(f.code(), std::errc::file_exists);
    }
    EXPECT_EQ(inhalt(ziel() / "da.txt"), "alt");
}

}  // namespace
}  // namespace frischblatt

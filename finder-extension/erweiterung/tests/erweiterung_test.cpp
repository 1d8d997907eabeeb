// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "attrappen.hpp"
#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/core/text.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "frischblatt/erweiterung/fb_finder_erweiterung.hpp"
#include "frischblatt/erweiterung/namensabfrage.hpp"

namespace fs = std::filesystem;
using namespace frischblatt;
using frischblatt::test::AttrappeArbeitsplatz;
using frischblatt::test::AttrappeSteuerung;

namespace {

// Parent folders are created on the way, so a test can name a file deep inside a bundle that is
// still empty. An existing file is overwritten from the start, and the temporary stream closes at
// the end of the statement, so the content can be read back as soon as the call returns.
void schreibe(const fs::path& pfad, const std::string& inhalt) {
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary) << inhalt;
}

// The menu's shape in one line: tags in order, "|" for a separator.
std::string gestalt(const Menue& menue) {
    std::string text;
    // A separator between two entries gives for example "0 1 | 9999". Submenus are not followed,
    // so callers pass the template menu itself; the wrapper of a context menu would show up as a
    // single tag.
    for (const auto& e : menue.items) {
        if (!text.empty()) {
            text += " ";
        }
        text += e.isSeparatorItem() ? "|" : std::to_string(e.tag);
    }
    return text;
}

// Runs the extension against real files under the test home and two fakes. A test lays out
// templates and settings, builds the extension, asks for a menu and clicks an entry, then checks
// the work folder and the journal of `arbeitsplatz`. The main bundle is set for the whole process,
// which is why it is set and cleared around each test.
class ErweiterungTest : public ::testing::Test {
  protected:
    // Templates, settings, the pretend app and the work folder are wiped before the empty folders
    // are made again, so a test starts without any template and with default settings.
    // TagsUndTrennerJeNachGruppen also calls this between its cases.
    void SetUp() override {
        fs::remove_all(Ablage::ordner());
        fs::remove_all(Ablage::eigeneVorlagen().parent_path());
        fs::remove_all(heim / "Programme");
        fs::remove_all(arbeit);
        fs::create_directories(appex / "Contents/MacOS");
        fs::create_directories(arbeit);
        plattform::hauptBundleFestlegen(appex);
    }
    // The bundle set in SetUp is not a member of the fixture and would outlive it. Clearing it
    // keeps later tests that do not use this fixture from running with a path of this one.
    void TearDown() override { plattform::hauptBundleFestlegen(std::nullopt); }

    // The content names its origin, so a copy shows which template it came from: text.txt holds
    // "eingebaut text.txt". Files are added to those already there, and creating them in some
    // order does not fix the order of the menu.
    void eingebaute(std::initializer_list<std::string> dateien) {
        for (const auto& d : dateien) {
            schreibe(appex / "Contents/Resources/Vorlagen" / d, "eingebaut " + d);
        }
    }
    // Differs from the built-in ones in place and in the first word of the content, so two
    // templates with the same file name could still be told apart after a copy.
    void eigene(std::initializer_list<std::string> dateien) {
        for (const auto& d : dateien) {
            schreibe(Ablage::eigeneVorlagen() / d, "eigen " + d);
        }
    }
    // Saves a complete new set of settings, not an addition: `einstellen({})` shows every hidden
    // template again and turns opening off. Asking for a name stays at its default; tests that
    // need it save a three-argument Einstellungen themselves.
    static void einstellen(std::vector<std::string> ausgeblendet, bool oeffnen = false) {
        Einstellungen(std::move(ausgeblendet), oeffnen).speichern();
    }

    // The answer to a request of `art` for `kontext`, as the hosts make it.
    std::shared_ptr<const Antwort> fragen(FBFinderErweiterung& erweiterung, MenueArt art,
                                          const Kontext& kontext) {
        // EXPECT reports a null answer but lets the test run on, so null can reach the caller. An
        // ASSERT_TRUE on the result is what stops a test before it dereferences it.
        auto antwort = erweiterung.antwort(art, kontext);
        EXPECT_TRUE(antwort);
        return antwort;
    }
    // The template menu of an answer: the wrapper's submenu, or the toolbar's menu itself.
    static const Menue& vorlagenmenue(const Antwort& antwort) {
        // One lone entry with a submenu is the wrapper. A toolbar menu cannot be mistaken for it,
        // since even without templates it holds a separator and the manage entry, "| 9999". The
        // result refers into the answer, so the caller has to keep the answer alive while using
        // it.
        const auto& items = antwort.menue.items;
        return items.size() == 1 && items.front().submenu ? *items.front().submenu : antwort.menue;
    }
    // The entry of the answer's template menu with `tag`.
    static const MenueEintrag& mitTag(const Antwort& antwort, Tag tag) {
        // Separators are entries of the same type and carry a tag field too, so they are ruled out
        // before the tag is compared.
        for (const auto& e : vorlagenmenue(antwort).items) {
            if (!e.isSeparatorItem() && e.tag == tag) {
                return e;
            }
        }
        ADD_FAILURE() << "no entry with tag " << tag;
        static const MenueEintrag kKeiner;
        return kKeiner;
    }
    // A click on the entry with `tag` of the background menu of `ziel`, as a host delivers
    // it: the entry and the context the menu was shown for.
    void klicken(FBFinderErweiterung& erweiterung, const fs::path& ziel, Tag tag) {
        // One context serves both the request and the click. Its selection is empty, so the new
        // file belongs in `ziel` itself.
        const Kontext kontext{ziel, {}};
        const auto antwort = fragen(erweiterung, menuearten::contextualMenuForContainer, kontext);
        if (antwort) {
            erweiterung.ausfuehren(mitTag(*antwort, tag), kontext);
        }
    }

    // FRISCHBLATT_TEST_HOME has to be set before a fixture is built, because a path cannot be made
    // from a null pointer. SetUp deletes folders below it, so it must point to a directory meant
    // for tests. The paths below derive from it and rely on being declared after it.
    const fs::path heim = std::getenv("FRISCHBLATT_TEST_HOME");
    const fs::path app = heim / "Programme/Test.app";
    // Lies inside the app's own bundle, three levels below Test.app. The manage entry is expected
    // to start exactly that app, so the two paths have to keep this relation.
    const fs::path appex = app / "Contents/PlugIns/Test.appex";
    const fs::path arbeit = heim / "Arbeit";
    // Tests put the target, the selection and the resource values in here and read back what the
    // extension did: the watched folders, the number of times they were set, and `veraltet`, which
    // counts how often the host's menus were declared out of date.
    AttrappeSteuerung steuerung;
    // Its journal holds one string per visible effect, in order: "zeigen" or "oeffnen" with a
    // path, "log", "piep", "meldung" with title and text, "app", "programm". Comparing the whole
    // journal therefore also proves that nothing else happened.
    AttrappeArbeitsplatz arbeitsplatz;
};

TEST_F(ErweiterungTest, KonstruktionUeberwachtDieWurzelUndLaesstDieListeLeer) {
    // A template exists on purpose: the empty list below then shows that the constructor did not
    // read the folder, not that there was nothing to find.
    eingebaute({"text.txt"});
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    EXPECT_EQ(steuerung.ueberwacht, std::set<fs::path>{"/"});
    EXPECT_EQ(steuerung.setzAufrufe, 1);
    EXPECT_TRUE(erweiterung.liste().empty());
    EXPECT_TRUE(arbeitsplatz.journal.empty());
}

// The first menu moves an earlier version's layout before it lists: the own template and
// the hidden list from the old place count at once.
TEST_F(ErweiterungTest, ErstesMenueZiehtAltesLagerUm) {
    eingebaute({"text.txt", "markdown.md"});
    const fs::path alt = Ablage::frueherOrdner(heim);
    schreibe(alt / "Vorlagen/Alt.txt", "alt");
    schreibe(alt / "einstellungen.json",
             einstellungenKodieren(Einstellungen({"eingebaut:text"}, false)));
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    const auto antwort =
        fragen(erweiterung, menuearten::contextualMenuForContainer, Kontext{arbeit, {}});
    std::vector<std::string> ids;
    for (const Vorlage& v : erweiterung.liste()) {
        ids.push_back(v.id);
    }
    // Both halves of the move show here. Built-in text is missing because the old settings hid it,
    // and Alt.txt can only come from the old template folder. The built-in one leads, as in any
    // list.
    EXPECT_EQ(ids, (std::vector<std::string>{"eingebaut:markdown", "eigen:Alt.txt"}));
    EXPECT_EQ(plattform::lesen(Ablage::eigeneVorlagen() / "Alt.txt"), "alt");
    EXPECT_FALSE(fs::exists(heim / "Library"));
}

// Name, tooltip and image are asked for with no template on disk and no menu built before, so they
// must not depend on the list.
TEST_F(ErweiterungTest, WerkzeugleisteZeigtDenMenuetitel) {
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    EXPECT_EQ(erweiterung.toolbarItemName(), L("menu.titel"));
    EXPECT_EQ(erweiterung.toolbarItemToolTip(), erweiterung.toolbarItemName());
    const auto bild = erweiterung.toolbarItemImage();
    EXPECT_EQ(bild.iconName, "document-new");
    EXPECT_EQ(bild.beschreibung, L("menu.titel"));
}

// The controller API the extension keeps beside the hosts' path: menu(kind) for the
// controller's context, the toolbar kind, and anlegen(tag), whose tag is a position in
// the list of the menu built last. Every host goes through antwort() and
// ausfuehren(entry, context) instead; the tests above and below use that path.
TEST_F(ErweiterungTest, SteuerungsschnittstelleMitMenueartUndTag) {
    eingebaute({"text.txt", "markdown.md"});
    eigene({"Brief.txt"});
    {
        SCOPED_TRACE("menu(kind): the same menus as the answers, from the controller's context");
        FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
        // menu(kind) takes no context, so the target has to be put into the controller first. The
        // answer it is compared with gets the same folder handed over directly.
        steuerung.ziel = arbeit;
        const auto vorlagen = erweiterung.menu(menuearten::toolbarItemMenu);
        ASSERT_TRUE(vorlagen);
        EXPECT_EQ(*vorlagen, fragen(erweiterung, menuearten::toolbarItemMenu, {arbeit, {}})->menue);
        // Two built-in templates take tags 0 and 1, the own one tag 2, and 9999 is the manage
        // entry.
        EXPECT_EQ(gestalt(*vorlagen), "0 1 | 2 | 9999");
        for (const MenueArt art :
             {menuearten::contextualMenuForItems, menuearten::contextualMenuForContainer}) {
            const auto huelle = erweiterung.menu(art);
            ASSERT_TRUE(huelle) << art;
            ASSERT_EQ(huelle->items.size(), 1u);
            ASSERT_TRUE(huelle->items.front().submenu);
            EXPECT_EQ(*huelle->items.front().submenu, *vorlagen) << art;
        }
        const auto vorher = erweiterung.liste();
        // An unknown kind gives null and must leave the list alone. A tag is a position in that
        // list, so a changed list would make entries of a menu still on screen point to other
        // templates.
        for (const MenueArt art : {MenueArt{2}, MenueArt{4}, MenueArt{1000}}) {
            EXPECT_FALSE(erweiterung.menu(art)) << art;
            EXPECT_EQ(erweiterung.liste(), vorher) << art;
        }
    }
    {
        SCOPED_TRACE("the manage tag starts the app without reading the list");
        // The fakes belong to the fixture and carry their state from block to block, while the
        // extension is new in each and starts with an empty list. That is why the journal is
        // cleared before it is compared.
        FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
        arbeitsplatz.journal.clear();
        erweiterung.anlegen(kVerwaltenTag);
        EXPECT_EQ(arbeitsplatz.journal, std::vector<std::string>{"app " + app.string()});
        EXPECT_TRUE(erweiterung.liste().empty());
    }
    {
        SCOPED_TRACE("an empty list is read again before the tag is resolved");
        FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
        steuerung.ziel = arbeit;
        ASSERT_TRUE(erweiterung.liste().empty());
        // No menu was built, yet tag 2 finds the own template: the list is read first, giving two
        // built-in entries and then Brief.txt. An own template keeps its file name when copied,
        // whereas a built-in one becomes the untitled name plus its extension.
        erweiterung.anlegen(2);
        ASSERT_EQ(erweiterung.liste().size(), 3u);
        EXPECT_EQ(plattform::lesen(arbeit / "Brief.txt"), "eigen Brief.txt");
        // A later block expects the work folder to be empty, so the copy has to go.
        fs::remove(arbeit / "Brief.txt");
    }
    {
        SCOPED_TRACE("the controller's target and selection decide the folder");
        FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
        fs::create_directories(arbeit / "A");
        steuerung.ziel = arbeit;
        // Exactly one plain folder is selected, so A replaces the controller's target as the place
        // for the new file.
        steuerung.auswahl = std::vector<fs::path>{arbeit / "A"};
        arbeitsplatz.journal.clear();
        erweiterung.anlegen(0);
        // The catalogue's order puts Markdown first.
        const auto neu = arbeit / "A" / (L("name.unbenannt") + ".md");
        EXPECT_EQ(plattform::lesen(neu), "eingebaut markdown.md");
        EXPECT_EQ(arbeitsplatz.journal, std::vector<std::string>{"zeigen " + neu.string()});
        fs::remove_all(arbeit / "A");
        steuerung.auswahl.reset();
    }
    {
        SCOPED_TRACE("tags outside the list do nothing");
        FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
        steuerung.ziel = arbeit;
        // Building the menu fills the list with three templates, which makes 0 to 2 the valid
        // positions for the loop below.
        ASSERT_TRUE(erweiterung.menu(menuearten::contextualMenuForContainer));
        arbeitsplatz.journal.clear();
        // The values sit at the edges: -1 is below the list, 3 is the first position past its end,
        // and 9998 and 10000 are the neighbours of the manage tag. An unknown tag is ignored
        // without a log line or a beep.
        for (const Tag tag : {Tag{-1}, Tag{3}, Tag{4}, Tag{9998}, Tag{10000}}) {
            erweiterung.anlegen(tag);
            EXPECT_TRUE(arbeitsplatz.journal.empty()) << tag;
            EXPECT_TRUE(plattform::auflisten(arbeit)->empty()) << tag;
        }
    }
    {
        SCOPED_TRACE("a template that vanished after the list was made fails as a copy");
        FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
        fs::create_directories(arbeit / "ok");
        steuerung.ziel = arbeit / "ok";
        ASSERT_TRUE(erweiterung.menu(menuearten::contextualMenuForContainer));
        // Taken as a copy, so name and source path remain at hand after the file is gone. Position
        // 1 is the built-in text template, since Markdown comes first.
        const auto verschwunden = erweiterung.liste()[1];
        fs::remove(verschwunden.quelle);
        arbeitsplatz.journal.clear();
        // The list is not empty and so is not read again; the vanished template is still found in
        // it and the failure comes from the copy. A click through ausfuehren() notices the loss
        // earlier and reports a fixed text instead, see VeralteterEintragNenntDieVorlage.
        erweiterung.anlegen(1);
        ASSERT_EQ(arbeitsplatz.journal.size(), 3u);
        const auto anfang =
            "log Frischblatt: Anlegen fehlgeschlagen in " + (arbeit / "ok").string() + ": ";
        EXPECT_EQ(arbeitsplatz.journal[0].substr(0, anfang.size()), anfang);
        EXPECT_GT(arbeitsplatz.journal[0].size(), anfang.size()) << "carries the error text";
        EXPECT_EQ(arbeitsplatz.journal[1], "piep");
        // The reason is cut out of the log line, not spelled out, so the test does not depend on
        // the system's wording. It does demand that log and notification give the same reason.
        const auto fehlertext = arbeitsplatz.journal[0].substr(anfang.size());
        EXPECT_EQ(arbeitsplatz.journal[2],
                  "meldung " + formatiere(L("menu.fehlt"), verschwunden.name) + " | " + fehlertext);
        EXPECT_TRUE(plattform::auflisten(arbeit / "ok")->empty());
    }
}

TEST_F(ErweiterungTest, MenueartenBestimmenDieAntwort) {
    eingebaute({"text.txt", "markdown.md"});
    eigene({"Brief.odt"});
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    const Kontext kontext{arbeit, {}};

    const auto werkzeugleiste = fragen(erweiterung, menuearten::toolbarItemMenu, kontext);
    ASSERT_TRUE(werkzeugleiste);
    const auto& vorlagen = werkzeugleiste->menue;
    EXPECT_EQ(vorlagen.title, L("menu.titel"));
    EXPECT_EQ(gestalt(vorlagen), "0 1 | 2 | 9999");

    // Both context kinds get an untitled menu with one entry that does nothing itself and only
    // opens the submenu. The submenu is compared by value with the toolbar's menu, so tags mean
    // the same template in all three.
    for (const MenueArt art :
         {menuearten::contextualMenuForItems, menuearten::contextualMenuForContainer}) {
        const auto antwort = fragen(erweiterung, art, kontext);
        ASSERT_TRUE(antwort) << art;
        const auto& huelle = antwort->menue;
        EXPECT_EQ(huelle.title, "");
        ASSERT_EQ(huelle.items.size(), 1u);
        const auto& eintrag = huelle.items.front();
        EXPECT_EQ(eintrag.title, L("menu.titel"));
        EXPECT_EQ(eintrag.action, Aktion::keine);
        EXPECT_EQ(eintrag.keyEquivalent, "");
        EXPECT_EQ(eintrag.iconName, "document-new");
        ASSERT_TRUE(eintrag.submenu);
        EXPECT_EQ(*eintrag.submenu, vorlagen) << "same entries as the toolbar menu";
    }

    // Kind 2 and kinds above 3 answer nothing and leave the list as it was.
    const auto vorher = erweiterung.liste();
    // With the own templates deleted, a request that read the folder again would drop Brief.odt
    // and change the list. The list staying equal thus proves that these kinds stop before
    // reading.
    fs::remove_all(Ablage::eigeneVorlagen());
    for (const MenueArt art : {MenueArt{2}, MenueArt{4}, MenueArt{1000}}) {
        EXPECT_FALSE(erweiterung.antwort(art, kontext)) << art;
        EXPECT_EQ(erweiterung.liste(), vorher) << art;
    }
}

TEST_F(ErweiterungTest, TagsUndTrennerJeNachGruppen) {
    struct Fall {
        std::vector<std::string> eingebaut;
        std::vector<std::string> eigen;
        std::string gestalt;
    };
    // The separator before the manage entry is there even with no templates at all, while the one
    // between the groups needs both groups to be filled. In the last row three built-in templates
    // take 0 to 2 and the own ones go on with 3 and 4.
    const std::vector<Fall> faelle = {
        {{}, {}, "| 9999"},
        {{}, {"A.txt", "B.txt"}, "0 1 | 9999"},
        {{"text.txt", "markdown.md", "leer"}, {}, "0 1 2 | 9999"},
        {{"text.txt", "markdown.md", "leer"}, {"A.txt", "B.txt"}, "0 1 2 | 3 4 | 9999"},
    };
    for (const auto& fall : faelle) {
        // All cases run inside one test, so the files of the previous case have to be cleared by
        // hand; otherwise the counts below would include them.
        SetUp();
        for (const auto& d : fall.eingebaut) {
            eingebaute({d});
        }
        for (const auto& d : fall.eigen) {
            eigene({d});
        }
        FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
        const auto antwort = fragen(erweiterung, menuearten::toolbarItemMenu, {arbeit, {}});
        ASSERT_TRUE(antwort);
        const auto* menue = &antwort->menue;
        EXPECT_EQ(gestalt(*menue), fall.gestalt);

        const auto& liste = erweiterung.liste();
        ASSERT_EQ(liste.size(), fall.eingebaut.size() + fall.eigen.size());
        for (std::size_t i = 0; i < liste.size(); ++i) {
            EXPECT_EQ(liste[i].eingebaut, i < fall.eingebaut.size()) << "built-in ones first";
        }
        for (const auto& e : menue->items) {
            if (e.isSeparatorItem()) {
                continue;
            }
            EXPECT_EQ(e.action, Aktion::anlegen);
            EXPECT_EQ(e.keyEquivalent, "");
            EXPECT_FALSE(e.submenu);
            // Handled before the lookup because 9999 is no position in the list, and `at` would
            // throw for it.
            if (e.tag == kVerwaltenTag) {
                EXPECT_EQ(e.title, L("menu.verwalten"));
                EXPECT_EQ(e.iconName, "");
                continue;
            }
            const auto& vorlage = liste.at(static_cast<std::size_t>(e.tag));
            EXPECT_EQ(e.title, vorlage.name);
            // The icon follows the template's file name, not its shown title: text.txt gives
            // "symbol:text.txt".
            EXPECT_EQ(e.iconName, "symbol:" + vorlage.quelle.filename().string());
        }
    }
}

TEST_F(ErweiterungTest, AusgeblendeteFehlenUndDieTagsDahinterRuecken) {
    eingebaute({"text.txt", "markdown.md", "leer"});
    // The own template's name is decomposed on disk and precomposed in the hidden list.
    eigene(
        {"U\xcc\x88"
         "bung.txt",
         "Brief.txt"});
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    const Kontext kontext{arbeit, {}};
    const auto werkzeugleiste = [&] {
        return fragen(erweiterung, menuearten::toolbarItemMenu, kontext);
    };
    ASSERT_TRUE(werkzeugleiste());
    // A copy is needed here, since the next request replaces the extension's list, and the full
    // set serves below to pick ids and to state what should remain.
    const auto alle = erweiterung.liste();
    ASSERT_EQ(alle.size(), 5u);

    // Two of the five templates are hidden, and the third id matches nothing and must do no harm,
    // which leaves two built-in and one own: "0 1 | 2 | 9999". The literal is split before "bung"
    // because b is a hex digit and would otherwise be read as part of the escape.
    einstellen({alle[1].id,
                "eigen:\xc3\x9c"
                "bung.txt",
                "eingebaut:gibt-es-nicht"});
    const auto antwort = werkzeugleiste();
    ASSERT_TRUE(antwort);
    const auto* menue = &antwort->menue;
    EXPECT_EQ(gestalt(*menue), "0 1 | 2 | 9999");
    // Which of the two own templates is listed first is left open, so the one that stays visible
    // is looked up by its id.
    const std::vector<Vorlage> erwartet = {alle[0], alle[2],
                                           alle[3].id == "eigen:Brief.txt" ? alle[3] : alle[4]};
    EXPECT_EQ(erweiterung.liste(), erwartet);
    // Tag 1 belonged to the template that is now hidden. The one behind it moves up and takes the
    // tag, because tags count visible templates and are not fixed to one of them.
    EXPECT_EQ(menue->items[1].title, alle[2].name);

    // Everything hidden: only the fixed entries remain.
    einstellen({alle[0].id, alle[1].id, alle[2].id, alle[3].id, alle[4].id});
    EXPECT_EQ(gestalt(werkzeugleiste()->menue), "| 9999");
    EXPECT_TRUE(erweiterung.liste().empty());
}

// Every request lists exactly what a fresh read would, though it reads again only what
// changed: each change is seen by the very next request, also when the change kept the
// stamps the request saw (same size, modification time set back), and an unchanged
// request hands out the same answer again.
TEST_F(ErweiterungTest, JedeAenderungZeigtSichBeiDerNaechstenAnfrage) {
    eingebaute({"text.txt", "word.docx"});
    // The built-in names are translated, so the bundle needs the catalogues before the language
    // case can tell "Word Document" from "Word-Dokument".
    fs::copy(FRISCHBLATT_TEST_LOCALE, appex / "Contents/Resources/locale",
             fs::copy_options::recursive);
    eigene({"Brief.txt", "Notiz.txt"});
    einstellen({});
    const auto sprache = [](const char* wert) { setenv("LANG", wert, 1); };
    sprache("en_US.UTF-8");
    const Kontext kontext{arbeit, {}};

    // Sets the modification time of `ort` back to what it was before `aenderung`.
    const auto mitAltemStempel = [](const fs::path& ort, const std::function<void()>& aenderung) {
        // Reads the stamps before the change and writes them back by path afterwards, so `ort` has
        // to exist at both moments. Access and modification time return to their old values; the
        // status change time cannot be set this way and moves on with the call itself.
        struct stat vorher = {};
        ASSERT_EQ(::stat(ort.c_str(), &vorher), 0) << ort;
        aenderung();
        const timespec zeiten[2] = {vorher.st_atim, vorher.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, ort.c_str(), zeiten, 0), 0) << ort;
    };
    const fs::path eigenerOrdner = Ablage::eigeneVorlagen();
    struct Fall {
        const char* name;
        fs::path ort;  // whose stamp the change touches
        std::function<void()> aenderung;
        std::vector<std::string> erwartet;  // the names on offer afterwards
    };
    // The cases build on each other and have to run in this order: Notiz stays renamed to Liste
    // from the third on. The two hidden ids "eingebaut:text" and "eingebaut:word" are equally
    // long, so the settings file keeps its size between them. The language case names no place, as
    // no file changes in it.
    const std::vector<Fall> faelle = {
        {"eigene hinzu",
         eigenerOrdner,
         [&] { eigene({"Zettel.txt"}); },
         {"Text", "Word Document", "Brief", "Notiz", "Zettel"}},
        {"eigene weg",
         eigenerOrdner,
         [&] { fs::remove(eigenerOrdner / "Zettel.txt"); },
         {"Text", "Word Document", "Brief", "Notiz"}},
        {"eigene umbenannt",
         eigenerOrdner,
         [&] { fs::rename(eigenerOrdner / "Notiz.txt", eigenerOrdner / "Liste.txt"); },
         {"Text", "Word Document", "Brief", "Liste"}},
        {"ausgeblendet",
         Ablage::einstellungsDatei(),
         [&] { einstellen({"eingebaut:text"}); },
         {"Word Document", "Brief", "Liste"}},
        {"gleich lang anders ausgeblendet",
         Ablage::einstellungsDatei(),
         [&] { einstellen({"eingebaut:word"}); },
         {"Text", "Brief", "Liste"}},
        {"wieder sichtbar",
         Ablage::einstellungsDatei(),
         [&] { einstellen({}); },
         {"Text", "Word Document", "Brief", "Liste"}},
        {"Sprache",
         {},
         [&] { sprache("de_DE.UTF-8"); },
         {"Text", "Word-Dokument", "Brief", "Liste"}},
    };
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    const auto namen = [&] {
        const auto antwort = erweiterung.antwort(menuearten::toolbarItemMenu, kontext);
        std::vector<std::string> ergebnis;
        for (const auto& e : antwort->menue.items) {
            if (!e.isSeparatorItem() && e.tag != kVerwaltenTag) {
                ergebnis.push_back(e.title);
            }
        }
        return ergebnis;
    };
    // The first round makes the changes plainly, the second also sets the stamp back after each
    // change that touches a file. A reader that relied on the modification time alone would pass
    // the first and fail the second.
    for (const bool stempelZurueck : {false, true}) {
        // Starts again from the same state each round.
        sprache("en_US.UTF-8");
        einstellen({});
        fs::remove_all(eigenerOrdner);
        eigene({"Brief.txt", "Notiz.txt"});
        ASSERT_EQ(namen(), (std::vector<std::string>{"Text", "Word Document", "Brief", "Notiz"}));
        for (const auto& fall : faelle) {
            // Asking just before the change makes sure there is an earlier answer that could
            // wrongly be handed out again. Holding it also keeps its address in use, so the
            // pointer comparison below cannot be fooled by a new answer placed at the same
            // address.
            const auto vorher = erweiterung.antwort(menuearten::toolbarItemMenu, kontext);
            if (stempelZurueck && !fall.ort.empty()) {
                mitAltemStempel(fall.ort, fall.aenderung);
            } else {
                fall.aenderung();
            }
            EXPECT_EQ(namen(), fall.erwartet)
                << fall.name << (stempelZurueck ? ", stamp set back" : "");
            const auto danach = erweiterung.antwort(menuearten::toolbarItemMenu, kontext);
            EXPECT_NE(danach.get(), vorher.get()) << fall.name;
            EXPECT_EQ(erweiterung.antwort(menuearten::toolbarItemMenu, kontext).get(), danach.get())
                << fall.name << ": nothing changed since";
        }
    }
    // The environment belongs to the whole process; without this, the German of the last case
    // would reach the tests that run later.
    unsetenv("LANG");
}

// A change that brings back a menu answered before (a template hidden and shown again,
// a setting the menu does not show) brings back that answer: hosts that keep the objects
// of every menu they are given then get no new ones. Another kind or target folder keeps
// its own answer, and a click on the earlier answer still acts on the offer of now.
TEST_F(ErweiterungTest, DasselbeMenueBringtDieselbeAntwortZurueck) {
    eingebaute({"text.txt", "word.docx"});
    eigene({"Brief.txt"});
    einstellen({});
    fs::create_directories(arbeit / "B");
    const Kontext kontext{arbeit, {}};
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    const auto hintergrund = [&] {
        return erweiterung.antwort(menuearten::contextualMenuForContainer, kontext);
    };

    // Held until the end of the test. The comparisons below are about identity, not equal content:
    // the very same object has to come back.
    const auto gezeigt = hintergrund();
    const auto anderswo =
        erweiterung.antwort(menuearten::contextualMenuForContainer, Kontext{arbeit / "B", {}});
    const auto auswahl =
        erweiterung.antwort(menuearten::contextualMenuForItems, Kontext{arbeit, {}});
    ASSERT_TRUE(gezeigt && anderswo && auswahl);
    EXPECT_NE(anderswo.get(), gezeigt.get());
    EXPECT_NE(auswahl.get(), gezeigt.get());

    // Several rounds show that the earlier answer survives being replaced more than once and is
    // not just the one before the current.
    for (int runde = 0; runde < 3; ++runde) {
        einstellen({"eingebaut:text"});
        const auto ohneText = hintergrund();
        EXPECT_NE(ohneText.get(), gezeigt.get()) << runde;
        // With all three templates the submenu has six items: three templates, two separators and
        // the manage entry. Hiding text still leaves a template in each group, so both separators
        // stay and exactly one item is missing.
        EXPECT_EQ(ohneText->menue.items[0].submenu->items.size(),
                  gezeigt->menue.items[0].submenu->items.size() - 1);
        einstellen({});
        EXPECT_EQ(hintergrund().get(), gezeigt.get()) << runde << ": shown again";
    }
    // Opening new files is no part of the menu.
    einstellen({}, true);
    EXPECT_EQ(hintergrund().get(), gezeigt.get());
    EXPECT_EQ(erweiterung.antwort(menuearten::contextualMenuForContainer, Kontext{arbeit / "B", {}})
                  .get(),
              anderswo.get());

    // The template's content changed since that answer was made: a click copies it as it
    // is now.
    schreibe(Ablage::eigeneVorlagen() / "Brief.txt", "eigen Brief neu");
    const auto& brief =
        *std::find_if(gezeigt->menue.items[0].submenu->items.begin(),
                      gezeigt->menue.items[0].submenu->items.end(),
                      [](const MenueEintrag& e) { return e.id == "eigen:Brief.txt"; });
    // Clicks with the context stored in the answer itself, as a host may do that keeps only the
    // answer.
    erweiterung.ausfuehren(brief, gezeigt->kontext);
    EXPECT_EQ(plattform::lesen(arbeit / "Brief.txt"), "eigen Brief neu");
}

TEST_F(ErweiterungTest, ZielordnerNachAuswahl) {
    eingebaute({"text.txt"});
    const auto ordnerA = arbeit / "A";
    const auto ordnerB = arbeit / "B";
    const auto paket = arbeit / "Programm.app";
    const auto datei = arbeit / "notiz.txt";
    for (const auto& o : {ordnerA, ordnerB, paket}) {
        fs::create_directories(o);
    }
    schreibe(datei, "x");
    // On disk the package is a plain folder like A. Only the values given to the controller make
    // it a package, inside which no file may be created.
    steuerung.werte[paket] = Ressourcenwerte{true, true};
    // An empty value stands for resource values that could not be read. The item then does not
    // count as a folder, and the container stays the target.
    steuerung.werte[arbeit / "unlesbar"] = std::nullopt;

    struct Fall {
        std::string name;
        std::optional<std::vector<fs::path>> auswahl;
        fs::path erwartet;
    };
    // A selection changes the target in just one case: a single item that is an ordinary folder.
    // Everything else, including two folders at once, falls back to the folder the menu was opened
    // in.
    const std::vector<Fall> faelle = {
        {"nichts ausgewaehlt", std::nullopt, arbeit},
        {"leere Auswahl", std::vector<fs::path>{}, arbeit},
        {"ein Ordner", std::vector<fs::path>{ordnerA}, ordnerA},
        {"ein Paket", std::vector<fs::path>{paket}, arbeit},
        {"eine Datei", std::vector<fs::path>{datei}, arbeit},
        {"zwei Ordner", std::vector<fs::path>{ordnerA, ordnerB}, arbeit},
        {"unlesbare Werte", std::vector<fs::path>{arbeit / "unlesbar"}, arbeit},
    };
    const auto neuerName = L("name.unbenannt") + ".txt";
    for (const auto& fall : faelle) {
        FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
        // A context has no separate state for "no selection", so the first two cases become the
        // same request.
        const Kontext kontext{arbeit, fall.auswahl.value_or(std::vector<fs::path>{})};
        arbeitsplatz.journal.clear();
        const auto antwort = fragen(erweiterung, menuearten::contextualMenuForItems, kontext);
        ASSERT_TRUE(antwort) << fall.name;
        EXPECT_EQ(antwort->kontext.ziel, fall.erwartet) << fall.name << ": the answer's target";
        // The click gets the original context with its selection, not the resolved one from the
        // answer, so executing has to arrive at the same folder by itself.
        erweiterung.ausfuehren(mitTag(*antwort, 0), kontext);
        const auto neu = fall.erwartet / neuerName;
        EXPECT_EQ(plattform::lesen(neu), "eingebaut text.txt") << fall.name;
        EXPECT_EQ(arbeitsplatz.journal, std::vector<std::string>{"zeigen " + neu.string()})
            << fall.name;
        // Several cases share a target. If the file stayed, the next copy would find the name
        // taken and get a number appended.
        fs::remove(neu);
    }
}

// A click without a target folder creates nothing and is told like a failed copy: the
// log line names the folders the items lie in.
TEST_F(ErweiterungTest, OhneZielordnerLogzeilePiepUndMeldung) {
    eingebaute({"text.txt"});
    schreibe(arbeit / "A/notiz.txt", "x");
    schreibe(arbeit / "B/brief.txt", "x");
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    const auto text = L("menu.ohneziel.text");
    // Taken from the bundle, not written out, because the names of built-in templates depend on
    // the language.
    const auto name = Vorlagen::eingebaute(*plattform::Bundle::haupt()).front().name;
    const auto titel = formatiere(L("menu.ohneziel"), name);
    // One file selected, and the host names no folder of its own.
    const Kontext eineDatei{std::nullopt, {arbeit / "A/notiz.txt"}};
    const auto antwort = fragen(erweiterung, menuearten::contextualMenuForItems, eineDatei);
    ASSERT_TRUE(antwort);
    erweiterung.ausfuehren(mitTag(*antwort, 0), eineDatei);
    EXPECT_EQ(
        arbeitsplatz.journal,
        (std::vector<std::string>{"log " + FBFinderErweiterung::fehlerZeile(arbeit / "A", text),
                                  "piep", "meldung " + titel + " | " + text}));
    EXPECT_EQ(steuerung.veraltet, 1);

    // Items of several folders, as a search shows them.
    arbeitsplatz.journal.clear();
    // The third item is the folder A itself, which lies in the work folder. The log line therefore
    // lists three parents in the order of the selection: A, B and the work folder.
    const auto kontext =
        Kontext::ausAuswahl({arbeit / "A/notiz.txt", arbeit / "B/brief.txt", arbeit / "A"});
    const auto mehrere = fragen(erweiterung, menuearten::contextualMenuForItems, kontext);
    ASSERT_TRUE(mehrere);
    erweiterung.ausfuehren(mehrere->menue.items[0].submenu->items[0], kontext);
    ASSERT_EQ(arbeitsplatz.journal.size(), 3u);
    EXPECT_EQ(arbeitsplatz.journal[0],
              "log " + FBFinderErweiterung::fehlerZeile((arbeit / "A").string() + ", " +
                                                            (arbeit / "B").string() + ", " +
                                                            arbeit.string(),
                                                        text));
    EXPECT_EQ(steuerung.veraltet, 2);
    EXPECT_FALSE(fs::exists(arbeit / "A" / (name + ".txt")));
    // A and B are the two entries made at the start, so a count of two means no file was created
    // beside them.
    EXPECT_EQ(plattform::auflisten(arbeit)->size(), 2u);
}

// An entry of a menu made before its template went away, was renamed or hidden: the
// failure names the template as the entry showed it, and the host's menus are renewed.
TEST_F(ErweiterungTest, VeralteterEintragNenntDieVorlage) {
    fs::create_directories(arbeit / "Ziel");
    struct Fall {
        std::string name;
        std::function<void()> aendern;
    };
    // In each case the id in the entry no longer leads to a template on offer when the click
    // arrives. Hiding counts just like deleting, although the file is still there.
    const std::vector<Fall> faelle = {
        {"entfernt", [] { fs::remove(Ablage::eigeneVorlagen() / "Alt.txt"); }},
        {"umbenannt",
         [] {
             fs::rename(Ablage::eigeneVorlagen() / "Alt.txt", Ablage::eigeneVorlagen() / "Neu.txt");
         }},
        {"ausgeblendet", [] { einstellen({"eigen:Alt.txt"}); }},
    };
    for (const auto& fall : faelle) {
        fs::remove_all(Ablage::ordner());
        fs::remove_all(Ablage::eigeneVorlagen().parent_path());
        eigene({"Alt.txt"});
        FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
        const Kontext kontext{arbeit / "Ziel", {}};
        const auto antwort = erweiterung.antwort(menuearten::contextualMenuForContainer, kontext);
        ASSERT_TRUE(antwort);
        // Without built-in templates the first item is the own one. Its title is the file name
        // without the extension, and this is the name the failure message has to use later.
        const auto eintrag = antwort->menue.items[0].submenu->items[0];
        ASSERT_EQ(eintrag.title, "Alt");
        fall.aendern();
        // The stamp of a change in the same tick as the read is not trusted: no wait.
        arbeitsplatz.journal.clear();
        // The counter belongs to the fixture and would otherwise add up over the cases.
        steuerung.veraltet = 0;
        erweiterung.ausfuehren(eintrag, kontext);
        const auto titel = formatiere(L("menu.fehlt"), "Alt");
        // Here the log line carries the title naming the template as its reason, while the
        // notification has its own explanatory text below that title.
        EXPECT_EQ(arbeitsplatz.journal,
                  (std::vector<std::string>{
                      "log " + FBFinderErweiterung::fehlerZeile(arbeit / "Ziel", titel), "piep",
                      "meldung " + titel + " | " + L("menu.fehlt.text")}))
            << fall.name;
        EXPECT_EQ(steuerung.veraltet, 1) << fall.name;
        EXPECT_TRUE(plattform::auflisten(arbeit / "Ziel")->empty()) << fall.name;
    }
}

TEST_F(ErweiterungTest, VerwaltenStartetDieApp) {
    eingebaute({"text.txt"});
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    klicken(erweiterung, arbeit, kVerwaltenTag);
    // The app's path is found from the extension's bundle, which lies inside it. One journal line
    // and an empty folder show that the manage entry goes nowhere near the copying.
    EXPECT_EQ(arbeitsplatz.journal, std::vector<std::string>{"app " + app.string()});
    EXPECT_TRUE(plattform::auflisten(arbeit)->empty());
}

TEST_F(ErweiterungTest, FehlschlagGibtLogzeileUndDannPiep) {
    eingebaute({"text.txt", "markdown.md"});
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);

    struct Fall {
        std::string name;
        fs::path ziel;
    };
    // The byte \xff is not valid UTF-8 but is allowed in a file name on Linux, so the first case
    // also checks how such a path is reported.
    std::vector<Fall> faelle = {
        {"Ordner fehlt", arbeit / "gibt es nicht \xff"},
        {"Ziel ist eine Datei", arbeit / "datei"},
    };
    schreibe(arbeit / "datei", "x");
    if (geteuid() != 0) {
        // Permission bits stop only a user other than root.
        fs::create_directories(arbeit / "schreibgeschuetzt");
        fs::permissions(arbeit / "schreibgeschuetzt",
                        fs::perms::owner_read | fs::perms::owner_exec);
        faelle.push_back({"ohne Schreibrecht", arbeit / "schreibgeschuetzt"});
    }

    for (const auto& fall : faelle) {
        const Kontext kontext{fall.ziel, {}};
        // The menu comes even for a target that is missing or cannot be written to. The folder is
        // not put to the test until the copy.
        const auto antwort = fragen(erweiterung, menuearten::contextualMenuForContainer, kontext);
        ASSERT_TRUE(antwort) << fall.name;
        arbeitsplatz.journal.clear();
        erweiterung.ausfuehren(mitTag(*antwort, 0), kontext);
        ASSERT_EQ(arbeitsplatz.journal.size(), 3u) << fall.name;
        const auto anfang =
            "log Frischblatt: Anlegen fehlgeschlagen in " + fall.ziel.string() + ": ";
        EXPECT_EQ(arbeitsplatz.journal[0].substr(0, anfang.size()), anfang) << fall.name;
        EXPECT_GT(arbeitsplatz.journal[0].size(), anfang.size()) << "carries the error text";
        EXPECT_EQ(arbeitsplatz.journal[1], "piep") << fall.name;
        // Then the notification: the folder in the title, the same error text below it.
        const auto fehlertext = arbeitsplatz.journal[0].substr(anfang.size());
        // The log keeps the raw bytes of the path, whereas the notification is text for display
        // and gets the path made valid first. For the two plain paths both are the same.
        const auto titel =
            formatiere(L("menu.fehler"), plattform::gueltigesUtf8(fall.ziel.native()));
        EXPECT_EQ(arbeitsplatz.journal[2], "meldung " + titel + " | " + fehlertext) << fall.name;
    }
    if (geteuid() != 0) {
        // Without write permission nothing inside the folder could be deleted, so the rights are
        // given back before a later SetUp clears the work folder.
        fs::permissions(arbeit / "schreibgeschuetzt", fs::perms::owner_all);
        EXPECT_TRUE(plattform::auflisten(arbeit / "schreibgeschuetzt")->empty());
    }
}

// An own template that is there but cannot be read (a socket cannot be opened, not even
// by root): the notification names the template.
TEST_F(ErweiterungTest, UnlesbareVorlageWirdGenannt) {
    fs::create_directories(Ablage::eigeneVorlagen());
    // Bound by a relative name: the full path is longer than a socket address holds.
    const auto vorher = fs::current_path();
    fs::current_path(Ablage::eigeneVorlagen());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    const std::string name = "Sockel";
    // The address was zeroed when it was declared, so the short name is terminated without a
    // copied null byte.
    std::copy(name.begin(), name.end(), adresse.sun_path);
    // Binding creates the directory entry, and closing the descriptor does not remove it. What
    // stays behind is a name in the template folder that can be listed but not opened.
    const int gebunden = ::bind(fd, reinterpret_cast<const sockaddr*>(&adresse), sizeof(adresse));
    ::close(fd);
    // Goes back before the result of bind is asserted, because a failing ASSERT leaves the test at
    // once and would strand the process in the template folder.
    fs::current_path(vorher);
    ASSERT_EQ(gebunden, 0);

    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    const Kontext kontext{arbeit, {}};
    const auto antwort = erweiterung.antwort(menuearten::contextualMenuForContainer, kontext);
    ASSERT_TRUE(antwort);
    const auto& eintrag = antwort->menue.items[0].submenu->items[0];
    ASSERT_EQ(eintrag.title, "Sockel");
    // With "Ask for a name" on, it fails the same way and no prompt is started.
    for (const bool erfragen : {false, true}) {
        Einstellungen({}, false, erfragen).speichern();
        arbeitsplatz.journal.clear();
        steuerung.veraltet = 0;
        erweiterung.ausfuehren(eintrag, kontext);
        ASSERT_EQ(arbeitsplatz.journal.size(), 3u) << erfragen;
        EXPECT_EQ(arbeitsplatz.journal[1], "piep");
        // Only the start is compared, since the rest after the bar is the reason for the failed
        // read and its wording is left open.
        EXPECT_TRUE(arbeitsplatz.journal[2].starts_with(
            "meldung " + formatiere(L("menu.unlesbar"), "Sockel") + " | "))
            << arbeitsplatz.journal[2];
        EXPECT_EQ(steuerung.veraltet, 1);
        EXPECT_TRUE(plattform::auflisten(arbeit)->empty());
    }
}

// Titles for hosts that read a mnemonic mark: shown exactly as they are.
TEST(OhneKuerzel, VerdoppeltNurDasZeichen) {
    struct Fall {
        std::string titel;
        char zeichen;
        std::string erwartet;
    };
    // Every occurrence is doubled on its own, so "&&_" with '&' becomes "&&&&_", and the two
    // underscores on either side of "__init__" become four. A mark that the host does not use is
    // left alone, as in "A & B" with '_'.
    const std::vector<Fall> faelle = {
        {"Rechnung_2024", '_', "Rechnung__2024"},
        {"__init__", '_', "____init____"},
        {"A & B", '_', "A & B"},
        {"A & B", '&', "A && B"},
        {"Rechnung_2024", '&', "Rechnung_2024"},
        {"&&_", '&', "&&&&_"},
        {"", '_', ""},
    };
    for (const auto& fall : faelle) {
        EXPECT_EQ(ohneKuerzel(fall.titel, fall.zeichen), fall.erwartet) << fall.titel;
    }
}

// Path and reason are inserted literally. Either may contain "%@" itself, which must not be taken
// for a placeholder and filled in again, and the byte \xff passes through unchanged.
TEST_F(ErweiterungTest, FehlerzeileSetztPfadUndTextEin) {
    EXPECT_EQ(FBFinderErweiterung::fehlerZeile("/a/%@ b\xff", "kaputt: %@"),
              "Frischblatt: Anlegen fehlgeschlagen in /a/%@ b\xff: kaputt: %@");
}

TEST_F(ErweiterungTest, OeffnenOderZeigenNachDenFrischGelesenenEinstellungen) {
    eingebaute({"text.txt"});
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    const Kontext kontext{arbeit, {}};
    const auto antwort = fragen(erweiterung, menuearten::contextualMenuForContainer, kontext);
    ASSERT_TRUE(antwort);
    const auto basis = L("name.unbenannt");

    einstellen({}, true);  // saved after the menu was built
    // Both clicks use one answer made before either setting was saved, so the choice between
    // opening and showing has to be read at the click. The second copy finds the untitled name
    // taken and becomes "… 2.txt".
    erweiterung.ausfuehren(mitTag(*antwort, 0), kontext);
    einstellen({}, false);
    erweiterung.ausfuehren(mitTag(*antwort, 0), kontext);
    EXPECT_EQ(arbeitsplatz.journal,
              (std::vector<std::string>{"oeffnen " + (arbeit / (basis + ".txt")).string(),
                                        "zeigen " + (arbeit / (basis + " 2.txt")).string()}));
}

// A folder whose layer stopped answering: its copy waits until it is cancelled.
class StummerOrdner final : public plattform::Zielordner {
  public:
    explicit StummerOrdner(fs::path ort) : ort_(std::move(ort)) {}
    const fs::path& ort() const override { return ort_; }
    // Reporting the name as free lets the caller get as far as the copy, which is the step that
    // hangs.
    plattform::Belegung belegung(const std::string&) override { return plattform::Belegung::frei; }
    std::optional<std::size_t> namensGrenze() override { return std::nullopt; }
    void kopieren(const fs::path&, const std::string& name, plattform::Kopierlauf*) override {
        std::unique_lock sperre(mutex_);
        // The condition guards against chance wake-ups, and if the cancel arrives before the copy
        // starts waiting, it is already true and the wait ends at once. The copy then fails with
        // ECANCELED and does not return as if it had worked.
        wecker_.wait(sperre, [&] { return abgebrochen_; });
        throw plattform::DateiFehler::aus(ECANCELED, "fehler.anlegen", ort_ / name);
    }
    bool attributeSetzen(const std::string&, std::chrono::system_clock::time_point,
                         std::optional<mode_t>) noexcept override {
        return true;
    }
    void abbrechen() noexcept override {
        const std::lock_guard sperre(mutex_);
        // Set under the same mutex the waiting copy uses, so the wake-up cannot slip in between
        // its check and its sleep. The flag is not reset: a cancelled folder stays cancelled.
        abgebrochen_ = true;
        wecker_.notify_all();
    }

  private:
    fs::path ort_;
    std::mutex mutex_;
    std::condition_variable wecker_;
    bool abgebrochen_ = false;
};

// A workspace with a main loop that the test turns by hand: work runs on threads of its
// own, what follows it and the repeated looks run when the test says so. URIs lead to a
// folder that never answers.
class LaufenderArbeitsplatz final : public AttrappeArbeitsplatz {
  public:
    // A thread that is still joinable when destroyed ends the program, so leftovers are joined
    // here. The follow-ups run too, possibly after the extension that ordered them is gone, since
    // tests declare the workspace first.
    ~LaufenderArbeitsplatz() override { fertigstellen(); }
    LaufenderArbeitsplatz() = default;
    LaufenderArbeitsplatz(const LaufenderArbeitsplatz&) = delete;
    LaufenderArbeitsplatz& operator=(const LaufenderArbeitsplatz&) = delete;

    std::unique_ptr<plattform::Zielordner> zielordner(const fs::path& ort) override {
        // A URI target gets the folder that hangs, so nothing is sent over a network. The
        // qualified call below takes the base implementation, which makes copies to local paths
        // real.
        if (plattform::istUri(ort)) {
            return std::make_unique<StummerOrdner>(ort);
        }
        return Arbeitsplatz::zielordner(ort);
    }
    void nebenher(std::function<void()> arbeit, std::function<void()> danach) override {
        // The work starts at once on its own thread; its follow-up just waits in the queue until
        // fertigstellen() runs it on the test's thread.
        faeden_.emplace_back(std::move(arbeit));
        danach_.push_back(std::move(danach));
    }
    void wiederholt(std::chrono::milliseconds takt, std::function<bool()> tun) override {
        // One period is held for all looks, and the latest registration sets it.
        takt_ = takt;
        wiederholt_.push_back(std::move(tun));
    }
    // The main loop for `dauer`: every repeated look once per its period.
    void ticken(std::chrono::milliseconds dauer) {
        // No real time passes: the loop calls each look as often as its period fits into `dauer`,
        // so a period of one second and 19 seconds give 19 calls. A look that returns false is
        // finished and dropped, as in a main loop.
        for (auto zeit = takt_; zeit <= dauer; zeit += takt_) {
            std::erase_if(wiederholt_, [](auto& tun) { return !tun(); });
        }
    }
    // Waits for every worker, then runs what follows each.
    void fertigstellen() {
        // Joining blocks until the work returns. A copy into a silent folder has to be cancelled
        // first, or this would wait for ever.
        for (auto& faden : faeden_) {
            faden.join();
        }
        faeden_.clear();
        // The queue is emptied before the follow-ups run, so one that starts new work adds to a
        // fresh list and not to the one being walked through.
        for (auto& danach : std::exchange(danach_, {})) {
            danach();
        }
    }
    std::size_t wartende() const { return wiederholt_.size(); }

  private:
    std::vector<std::thread> faeden_;
    std::vector<std::function<void()>> danach_;
    std::vector<std::function<bool()>> wiederholt_;
    std::chrono::milliseconds takt_{1};
};

TEST_F(ErweiterungTest, AnlegenLaeuftNebenherUndDasErgebnisFolgtImHauptfaden) {
    eingebaute({"text.txt"});
    // Declared outside the block below, so the workspace outlives the extension and can deliver a
    // result to one that no longer exists.
    LaufenderArbeitsplatz platz;
    const Kontext kontext{arbeit, {}};
    {
        FBFinderErweiterung erweiterung(steuerung, platz);
        const auto antwort = fragen(erweiterung, menuearten::contextualMenuForContainer, kontext);
        ASSERT_TRUE(antwort);
        erweiterung.ausfuehren(mitTag(*antwort, 0), kontext);
        EXPECT_TRUE(platz.journal.empty()) << "nothing is shown before the copy returned";
        platz.fertigstellen();
        const auto neu = arbeit / (L("name.unbenannt") + ".txt");
        EXPECT_EQ(platz.journal, std::vector<std::string>{"zeigen " + neu.string()});
        // The copy is done, but the look finds out only when it is called the next time; the tick
        // below lets it report that and be removed.
        EXPECT_EQ(platz.wartende(), 1u);
        platz.ticken(std::chrono::seconds(1));
        EXPECT_EQ(platz.wartende(), 0u) << "the look for a stall ends with the copy";

        // An instance that is gone by the time its copy returns shows nothing.
        platz.journal.clear();
        // Started and left unfinished on purpose: the extension is destroyed at the end of this
        // block while its copy and its look are still pending.
        erweiterung.ausfuehren(mitTag(*antwort, 0), kontext);
    }
    platz.ticken(std::chrono::seconds(1));
    platz.fertigstellen();
    EXPECT_TRUE(platz.journal.empty());
    // Only the display is dropped with the extension; the copy itself goes through and takes the
    // next free name.
    EXPECT_TRUE(fs::exists(arbeit / (L("name.unbenannt") + " 2.txt")));
}

TEST_F(ErweiterungTest, EinVerstummterServerWirdNachDerFristGemeldet) {
    eingebaute({"text.txt"});
    LaufenderArbeitsplatz platz;
    FBFinderErweiterung erweiterung(steuerung, platz);
    const fs::path fern = "sftp://127.0.0.1:2222/srv/Neue%20Ablage";
    const Kontext kontext{fern, {}};
    const auto antwort = fragen(erweiterung, menuearten::contextualMenuForContainer, kontext);
    ASSERT_TRUE(antwort);
    erweiterung.ausfuehren(mitTag(*antwort, 0), kontext);

    // The deadline must fall after 19 and no later than 21 seconds of ticks, which are counted
    // calls and not time on the clock.
    platz.ticken(std::chrono::seconds(19));
    EXPECT_TRUE(platz.journal.empty()) << "a slow server gets its time";
    platz.ticken(std::chrono::seconds(2));
    // The title names the folder as the user reads it, the text the reason alone.
    const std::string grund = plattform::grund(ETIMEDOUT);
    // The log keeps the address as given, while the title shows the folder with %20 turned back
    // into a space.
    EXPECT_EQ(
        platz.journal,
        (std::vector<std::string>{
            "log " + FBFinderErweiterung::fehlerZeile(fern, grund), "piep",
            "meldung " + formatiere(L("menu.fehler"), "sftp://127.0.0.1:2222/srv/Neue Ablage") +
                " | " + grund}));
    EXPECT_EQ(steuerung.veraltet, 1);

    // The cancelled copy returns at last: the user was told already, and once.
    platz.fertigstellen();
    // That the workers could be joined at all shows the copy was cancelled at the deadline. Its
    // own error arrives afterwards and must not add to the three lines already there.
    EXPECT_EQ(platz.journal.size(), 3u);
    EXPECT_EQ(platz.wartende(), 0u);
}

TEST_F(ErweiterungTest, OhneBundleNurEigeneVorlagenUndKeinAppStart) {
    plattform::hauptBundleFestlegen(heim / "gibt-es-nicht");
    eigene({"Brief.txt"});
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    EXPECT_EQ(gestalt(fragen(erweiterung, menuearten::toolbarItemMenu, {arbeit, {}})->menue),
              "0 | 9999");
    // With no bundle there is no app to find, and the click then ends silently: neither a start
    // nor a beep.
    klicken(erweiterung, arbeit, kVerwaltenTag);
    EXPECT_TRUE(arbeitsplatz.journal.empty());
}

}  // namespace

namespace {

// With "Ask for a name" on, the prompt program gets the folder and the template's id and
// nothing is created here; if it cannot start, the file is made as without the prompt.
TEST_F(ErweiterungTest, NamensabfrageUebernimmtDasAnlegen) {
    eingebaute({"text.txt"});
    eigene({"Protokoll {date}.md"});
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    // Space, percent sign and a non-ASCII letter all need encoding on the way to the prompt
    // program.
    const fs::path ziel = arbeit / "Ordner 100% ä";
    fs::create_directories(ziel);
    const Kontext kontext{ziel, {}};
    const auto antwort = fragen(erweiterung, menuearten::contextualMenuForContainer, kontext);
    ASSERT_TRUE(antwort);
    // Saved after the menu was made, so the click has to read the setting afresh.
    Einstellungen({}, false, true).speichern();

    // Tag 1 is the own template, as the single built-in one takes 0. Its id goes to the program
    // with {date} still in it.
    erweiterung.ausfuehren(mitTag(*antwort, 1), kontext);
    const auto programm = appex / "Contents/MacOS/frischblatt-name";
    const auto argumente = Namensabfrage::argumente({ziel, "eigen:Protokoll {date}.md"});
    EXPECT_EQ(arbeitsplatz.journal, std::vector<std::string>{"programm " + programm.string() + " " +
                                                             argumente[0] + " " + argumente[1]});
    EXPECT_TRUE(plattform::auflisten(ziel)->empty());
    // Reading the arguments back gives the same folder and id, so nothing was lost in what the
    // program is handed.
    EXPECT_EQ(Namensabfrage::lesen(argumente),
              (Namensabfrage::Auftrag{ziel, "eigen:Protokoll {date}.md"}));

    arbeitsplatz.journal.clear();
    // The fake now reports that the program did not start. The second journal line says so, and
    // one file in the folder shows that the click was still carried out without asking for a name.
    arbeitsplatz.programmStartet = false;
    erweiterung.ausfuehren(mitTag(*antwort, 0), kontext);
    ASSERT_EQ(arbeitsplatz.journal.size(), 3u);
    EXPECT_EQ(arbeitsplatz.journal[1],
              "log Frischblatt: Namensabfrage nicht gestartet: " + programm.string());
    EXPECT_EQ(plattform::auflisten(ziel)->size(), 1u);
}

TEST(Namensabfrage, ArgumenteSindAsciiUndKommenUnveraendertZurueck) {
    // The second folder gathers what is awkward in an argument: a space, quotes, a dollar sign, a
    // line break, a byte outside UTF-8, and a percent sign, which has to be escaped itself since
    // it introduces the escapes. The last folder already contains %20 and must come back with it,
    // not with a space.
    const Namensabfrage::Auftrag auftraege[] = {
        {"/", "eingebaut:text"},
        {"/a b/100%/\xff\n'\"$x", "eigen:Caf\xC3\xA9 {date}.md"},
        {"sftp://anna@127.0.0.1:2222/srv/Neuer%20Ordner", "eingebaut:text"},
    };
    for (const auto& a : auftraege) {
        const auto argumente = Namensabfrage::argumente(a);
        for (const auto& arg : argumente) {
            for (const char z : arg) {
                // The cast is needed because isalnum is undefined for negative values other than
                // EOF, and a char above 127 may be negative.
                EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(z)) ||
                            std::string_view("-._/:%").find(z) != std::string_view::npos)
                    << arg;
            }
        }
        EXPECT_EQ(Namensabfrage::lesen(argumente), a);
    }
    // Rejected are a wrong number of arguments (none, one, three), a relative folder, an empty id,
    // an escape cut short ("%4") or without hex digits ("%zz"), and two URIs that cannot be a
    // target folder.
    const std::vector<std::vector<std::string>> kaputt = {
        {},
        {"/a"},
        {"/a", "x", "y"},
        {"relativ", "x"},
        {"/a", ""},
        {"/a%4", "x"},
        {"/a%zz", "x"},
        {"trash:/", "x"},
        {"://h/a", "x"},
    };
    for (const auto& k : kaputt) {
        EXPECT_FALSE(Namensabfrage::lesen(k).has_value()) << k.size();
    }
}

}  // namespace

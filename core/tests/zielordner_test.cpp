// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Folders of another I/O layer: locations written as URIs, the free name from one
// listing, and the copy made entry by entry that leaves nothing behind when it fails.
#include "frischblatt/core/plattform/zielordner.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "hilfe.hpp"

namespace frischblatt {
namespace {

namespace fs = std::filesystem;
using test::inhalt;
using test::namenIn;
using test::schreiben;

TEST(OrtTest, UriOderPfad) {
    struct Fall {
        const char* ort;
        bool uri;
        const char* name;
    };
    const Fall faelle[] = {
        {"/home/anna/Briefe", false, "Briefe"},
        {"/", false, ""},
        {"sftp://127.0.0.1:2222/srv/Ablage", true, "Ablage"},
        {"smb://nas/Freigabe/Neuer%20Ordner/", true, "Neuer Ordner"},
        {"sftp://host", true, ""},
        {"sftp://host/", true, ""},
        {"dav+sd://h/a%2", true, "a%2"},
        {"dav+sd://h/%e2%82%ac", true, "\xe2\x82\xac"},
        {"relativ://nicht", true, ""},
        {"/x/sftp://y", false, "y"},
        {"1ab://h/x", false, "x"},
        {"a_b://h/x", false, "x"},
        {"://h/x", false, "x"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ort);
        EXPECT_EQ(plattform::istUri(f.ort), f.uri);
        EXPECT_EQ(plattform::letzterNameVon(f.ort), f.name);
    }

    // The display form decodes escapes in a URI, and %FF, which is not valid UTF-8, turns into the
    // replacement character U+FFFD.
    EXPECT_EQ(plattform::anzeigeVon("smb://nas/Neuer%20Ordner/%FF"),
              "smb://nas/Neuer Ordner/\xef\xbf\xbd");
    // A plain path keeps "%20" literally, since percent signs have no special meaning there; only
    // the invalid byte is replaced.
    EXPECT_EQ(plattform::anzeigeVon("/a%20b/\xff"), "/a%20b/\xef\xbf\xbd");

    // A new entry's location: a name is one segment, and a URI stays one, read back as
    // the same name.
    const struct {
        const char* ort;
        const char* name;
        const char* eintrag;
    } eintraege[] = {
        {"/home/anna", "Untitled 2.md", "/home/anna/Untitled 2.md"},
        {"/", "a%20b", "/a%20b"},
        {"sftp://h:22/srv", "Untitled 2.md", "sftp://h:22/srv/Untitled%202.md"},
        {"sftp://h/", "a#b?c%d/e", "sftp://h/a%23b%3Fc%25d%2Fe"},
        {"smb://nas/Freigabe", "\xc3\xa4~_-.", "smb://nas/Freigabe/%C3%A4~_-."},
    };
    for (const auto& e : eintraege) {
        SCOPED_TRACE(e.eintrag);
        const auto ort = plattform::eintragsOrt(e.ort, e.name);
        // Compared as strings, because path equality works element by element and would overlook a
        // doubled or missing slash after the scheme.
        EXPECT_EQ(ort.native(), e.eintrag);
        EXPECT_EQ(plattform::letzterNameVon(ort),
                  e.name == std::string_view("a%20b") ? "a%20b" : e.name)
            << "the name comes back";
    }
}

// A folder of a layer that makes one entry at a time, here backed by a local folder so
// that the result can be read back. The `n`-th step fails when `scheitertBei` is set.
class Fernablage final : public plattform::FernerOrdner {
  public:
    Fernablage(fs::path lokal, fs::path uri) : lokal_(std::move(lokal)), uri_(std::move(uri)) {}

    // Log of the attempted steps. Its size is also the index of the next step, which schritt()
    // compares with scheitertBei.
    std::vector<std::string> schritte;
    // Zero-based index of the step that throws; -1 never equals a size, so nothing fails.
    int scheitertBei = -1;
    // When false, namen() answers nullopt, which means "cannot list" and differs from an empty
    // folder.
    bool listet = true;
    // Successful listings and single-name lookups are counted apart, so a test can tell which way
    // a free name was found.
    int gelistet = 0;
    int angesehen = 0;

    const fs::path& ort() const override { return uri_; }
    plattform::Belegung belegung(const std::string& name) override {
        ++angesehen;
        struct stat st = {};
        // lstat does not follow links, so a dangling symlink still occupies its name.
        return ::lstat((lokal_ / name).c_str(), &st) == 0 ? plattform::Belegung::belegt
                                                          : plattform::Belegung::frei;
    }
    std::optional<std::vector<std::string>> namen() override {
        if (!listet) {
            return std::nullopt;
        }
        ++gelistet;
        return namenIn(lokal_);
    }
    std::optional<std::size_t> namensGrenze() override { return std::nullopt; }
    // The time is ignored here, and without rights the mode stays as it was created.
    bool attributeSetzen(const std::string& name, std::chrono::system_clock::time_point,
                         std::optional<mode_t> rechte) noexcept override {
        if (rechte) {
            rechteSetzen(name, *rechte);
        }
        return true;
    }

  protected:
    // Owns the descriptor and reports its writes to the folder's step log, so the folder must
    // outlive it.
    class LokalerSchreiber final : public Schreiber {
      public:
        LokalerSchreiber(int fd, Fernablage& ablage) : fd_(fd), ablage_(ablage) {}
        ~LokalerSchreiber() override {
            // Covers the writer dropped before fertig() got to its close, for example when a step
            // throws.
            if (fd_ >= 0) {
                ::close(fd_);
            }
        }
        LokalerSchreiber(const LokalerSchreiber&) = delete;
        LokalerSchreiber& operator=(const LokalerSchreiber&) = delete;
        void schreiben(std::string_view bytes) override {
            ablage_.schritt("schreiben");
            // A short write counts as a failure too. ASSERT_EQ returns only from this function, so
            // the copy itself goes on.
            ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        }
        void fertig() override {
            // Logged before the close: if this step throws, the descriptor is still open and the
            // destructor closes it.
            ablage_.schritt("fertig");
            ::close(fd_);
            // Marks the descriptor as given up, so the destructor does not close it a second time.
            fd_ = -1;
        }

      private:
        int fd_;
        Fernablage& ablage_;
    };

    void ordnerAnlegen(const std::string& weg) override {
        // The step comes before mkdir, so an injected failure means that this entry was never
        // made.
        schritt("ordner " + weg);
        if (::mkdir((lokal_ / weg).c_str(), 0700) != 0) {
            werfen(weg);
        }
    }
    std::unique_ptr<Schreiber> dateiAnlegen(const std::string& weg) override {
        schritt("datei " + weg);
        // O_EXCL makes an existing name fail with EEXIST instead of opening it. The narrow mode
        // 0600 is only a start; the final rights come through rechteSetzen().
        const int fd = ::open((lokal_ / weg).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            werfen(weg);
        }
        return std::make_unique<LokalerSchreiber>(fd, *this);
    }
    void verweisAnlegen(const std::string& weg, const std::string& ziel) override {
        schritt("verweis " + weg + " -> " + ziel);
        if (::symlink(ziel.c_str(), (lokal_ / weg).c_str()) != 0) {
            werfen(weg);
        }
    }
    void entfernen(const std::string& weg) noexcept override {
        entfernt.push_back(weg);
        // unlink removes files and links, and rmdir is the fallback for folders. It takes only
        // empty ones, so a folder's contents must be removed before the folder.
        if (::unlink((lokal_ / weg).c_str()) != 0) {
            ::rmdir((lokal_ / weg).c_str());
        }
    }
    void rechteSetzen(const std::string& weg, mode_t rechte) noexcept override {
        ::fchmodat(AT_FDCWD, (lokal_ / weg).c_str(), rechte, 0);
    }

  public:
    std::vector<std::string> entfernt;

  private:
    void schritt(std::string was) {
        // With scheitertBei at 2, two logged steps let the third call throw. The failed step is
        // logged as well, so the size moves past the index and later steps succeed until the log
        // is cleared.
        if (static_cast<int>(schritte.size()) == scheitertBei) {
            schritte.push_back(std::move(was));
            throw plattform::DateiFehler::aus(ECONNRESET, "fehler.kopieren", uri_);
        }
        schritte.push_back(std::move(was));
    }
    // Reads errno, so it must be called directly after the failed system call.
    [[noreturn]] void werfen(const std::string& weg) const {
        throw plattform::DateiFehler::aus(errno, "fehler.anlegen", uri_ / weg);
    }

    fs::path lokal_;
    fs::path uri_;
};

class FernerOrdnerTest : public test::ImTestHeim {
  protected:
    void SetUp() override {
        ImTestHeim::SetUp();
        fs::create_directories(fern());
        // A folder template: a file, a script, a link inside, an empty folder.
        fs::create_directories(projekt() / "leer");
        fs::create_directories(projekt() / "src");
        schreiben(projekt() / "src" / "main.txt", std::string(200'000, 'x'));
        schreiben(projekt() / "lauf.sh", "#!/bin/sh\n");
        ::chmod((projekt() / "lauf.sh").c_str(), 0750);
        fs::create_symlink("src/main.txt", projekt() / "haupt");
        ::chmod((projekt() / "leer").c_str(), 0555);
    }
    void TearDown() override {
        ::chmod((projekt() / "leer").c_str(), 0755);
        // Copies carry the 0555 of the empty folder, so write permission is restored before the
        // base class tears down. Each folder is changed before the iterator descends into it.
        for (const auto& e : fs::recursive_directory_iterator(fern())) {
            // is_directory() follows links and so does chmod, so links are left out explicitly.
            if (e.is_directory() && !e.is_symlink()) {
                ::chmod(e.path().c_str(), 0755);
            }
        }
        ImTestHeim::TearDown();
    }
    fs::path fern() const { return arbeit() / "fern"; }
    fs::path projekt() const { return arbeit() / "Projekt"; }

    // Made once the test home is there.
    Fernablage& ablage() {
        // Later calls return the same object, so the log, the counters and the chosen failure last
        // for the whole test.
        if (!ablage_) {
            ablage_ = std::make_unique<Fernablage>(fern(), "sftp://127.0.0.1:2222/srv/Ablage");
        }
        return *ablage_;
    }

  private:
    std::unique_ptr<Fernablage> ablage_;
};

TEST_F(FernerOrdnerTest, KopiertEinenOrdnerWieDieLokaleKopie) {
    Fernablage& ablage = this->ablage();
    const Vorlage v("eigen:Projekt", "Projekt", projekt(), false);
    EXPECT_EQ(Vorlagen::anlegen(v, ablage), fs::path("sftp://127.0.0.1:2222/srv/Ablage/Projekt"));
    const fs::path skript = arbeit() / "mein skript.sh";
    schreiben(skript, "echo\n");
    EXPECT_EQ(
        Vorlagen::anlegen(Vorlage("eigen:mein skript.sh", "mein skript", skript, false), ablage),
        fs::path("sftp://127.0.0.1:2222/srv/Ablage/mein%20skript.sh"));
    EXPECT_EQ(namenIn(fern() / "Projekt"),
              (std::vector<std::string>{"haupt", "lauf.sh", "leer", "src"}));
    EXPECT_EQ(inhalt(fern() / "Projekt/src/main.txt"), std::string(200'000, 'x'));
    // The link's target text is copied unchanged; being relative, it points to the main.txt inside
    // the copy.
    EXPECT_EQ(fs::read_symlink(fern() / "Projekt/haupt"), "src/main.txt");
    struct stat st = {};
    ASSERT_EQ(::stat((fern() / "Projekt/lauf.sh").c_str(), &st), 0);
    // Files are created with 0600, so 0750 shows that the template's rights were applied
    // afterwards.
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    ASSERT_EQ(::stat((fern() / "Projekt/leer").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0555u);
    // Each entry once, a folder before what it holds.
    EXPECT_EQ(ablage.schritte.front(), "ordner Projekt");
    EXPECT_TRUE(ablage.entfernt.empty());

    // The same template again: the next free name, found in one listing.
    EXPECT_EQ(plattform::letzterNameVon(Vorlagen::anlegen(v, ablage)), "Projekt 2");
    // Three creations, one listing each, and no lookup of a single name.
    EXPECT_EQ(ablage.gelistet, 3);
    EXPECT_EQ(ablage.angesehen, 0);
}

TEST_F(FernerOrdnerTest, EinFehlerInJedemSchrittLaesstNichtsZurueck) {
    Fernablage& ablage = this->ablage();
    const Vorlage v("eigen:Projekt", "Projekt", projekt(), false);
    // A trial run without failures records how many steps the copy takes; the loop then fails each
    // of them once.
    Fernablage probe(arbeit() / "probe", "sftp://h/probe");
    fs::create_directories(arbeit() / "probe");
    Vorlagen::anlegen(v, probe);
    ASSERT_GT(probe.schritte.size(), 6u);
    for (int schritt = 0; schritt < static_cast<int>(probe.schritte.size()); ++schritt) {
        SCOPED_TRACE(probe.schritte[static_cast<std::size_t>(schritt)]);
        // The log's size is the step index, so it has to start at zero for every round.
        ablage.schritte.clear();
        ablage.scheitertBei = schritt;
        try {
            Vorlagen::anlegen(v, ablage);
            ADD_FAILURE() << "no failure";
        } catch (const plattform::DateiFehler& e) {
            // The injected error must reach the caller unchanged, even though cleanup has run in
            // between.
            EXPECT_EQ(e.code().value(), ECONNRESET);
            EXPECT_NE(std::string(e.what()).find("sftp://127.0.0.1:2222/srv/Ablage"),
                      std::string::npos);
        }
        // The next round relies on this too: an empty folder gives the name "Projekt" again and so
        // the same sequence of steps.
        EXPECT_TRUE(namenIn(fern()).empty());
    }
}

TEST_F(FernerOrdnerTest, EinBelegterNameWirdNieErsetzt) {
    Fernablage& ablage = this->ablage();
    schreiben(fern() / "Projekt", "vorher");
    const Vorlage v("eigen:Projekt", "Projekt", projekt(), false);
    try {
        // anlegenAls() takes the name as given, whereas anlegen() moves on to a free one.
        Vorlagen::anlegenAls(v, ablage, "Projekt");
        ADD_FAILURE() << "no failure";
    } catch (const plattform::DateiFehler& e) {
        EXPECT_EQ(e.code(), std::errc::file_exists);
    }
    EXPECT_EQ(inhalt(fern() / "Projekt"), "vorher");
    // Cleanup may cover only entries this copy made. Removing "Projekt" after the failed mkdir
    // would delete the file that was there before.
    EXPECT_TRUE(ablage.entfernt.empty());
}

TEST_F(FernerOrdnerTest, WasEsDortNichtGibtUndAbbruch) {
    Fernablage& ablage = this->ablage();
    // A FIFO inside a folder template has no remote form; a FIFO is never opened.
    ASSERT_EQ(::mkfifo((projekt() / "src" / "rohr").c_str(), 0600), 0);
    const Vorlage v("eigen:Projekt", "Projekt", projekt(), false);
    try {
        Vorlagen::anlegen(v, ablage);
        ADD_FAILURE() << "no failure";
    } catch (const plattform::DateiFehler& e) {
        EXPECT_EQ(e.code().value(), EOPNOTSUPP);
    }
    EXPECT_TRUE(namenIn(fern()).empty());
    // Without the FIFO, the next failure can come only from the cancellation.
    ASSERT_EQ(::unlink((projekt() / "src" / "rohr").c_str()), 0);

    plattform::Kopierlauf lauf;
    // Set before the start, so the copy has to notice it by itself and end with ECANCELED.
    lauf.abbrechen = true;
    try {
        Vorlagen::anlegen(v, ablage, &lauf);
        ADD_FAILURE() << "no failure";
    } catch (const plattform::DateiFehler& e) {
        EXPECT_EQ(e.code().value(), ECANCELED);
    }
    EXPECT_TRUE(namenIn(fern()).empty());

    // A name with a slash never reaches the layer.
    EXPECT_THROW(Vorlagen::anlegenAls(v, ablage, "a/b"), plattform::DateiFehler);
    // The log may hold steps from the runs above, so only its last entry is checked; the empty()
    // test keeps back() off an empty vector.
    EXPECT_TRUE(ablage.schritte.empty() || ablage.schritte.back() != "ordner a/b");
}

TEST_F(FernerOrdnerTest, FreierNameUndSkriptrechte) {
    Fernablage& ablage = this->ablage();
    const fs::path skript = arbeit() / "skript.sh";
    schreiben(skript, "echo\n");
    const Vorlage v("eigen:skript.sh", "skript", skript, false);
    for (int i = 0; i < 100; ++i) {
        // Candidates count from 1, so i from 0 to 99 occupies the first hundred names and number
        // 101 is the first free one.
        schreiben(fern() / Vorlagen::kandidat("skript", "sh", static_cast<unsigned long>(i + 1)),
                  "");
    }
    const auto neu = Vorlagen::anlegen(v, ablage);
    EXPECT_EQ(plattform::letzterNameVon(neu), "skript 101.sh");
    EXPECT_EQ(inhalt(fern() / "skript 101.sh"), "echo\n");
    struct stat st = {};
    ASSERT_EQ(::stat((fern() / "skript 101.sh").c_str(), &st), 0);
    // The test sets no execute bits on the template, yet the new script is expected to be
    // executable.
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    // A layer that cannot list: the same answer, name by name.
    ablage.listet = false;
    EXPECT_EQ(Vorlagen::vorschlag(v, ablage), "skript 102.sh");
    // The creation above used the listing, so the count began at zero: 101 taken names and then
    // the free one make 102 lookups.
    EXPECT_EQ(ablage.angesehen, 102);
    EXPECT_EQ(Vorlagen::namensmangel("skript 5.sh", ablage), Vorlagen::Namensmangel::vergeben);
    // nullopt means there is no objection to the name.
    EXPECT_EQ(Vorlagen::namensmangel("neu.sh", ablage), std::nullopt);
}

}  // namespace
}  // namespace frischblatt

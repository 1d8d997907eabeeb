// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/gio/gio_ordner.hpp"

#include <gio/gio.h>

#include <cerrno>
#include <utility>

#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/gio_fehler.hpp"

namespace frischblatt {

namespace fs = std::filesystem;

namespace {

// Reaches a destination folder through GIO, so that entries can be looked up, created and removed
// on locations given as a URI. A folder object resolves each name against one GFile and hands one
// cancellation token to nearly all its calls, so a single cancel affects them together. Creating a
// file returns a writer that borrows this token: bytes go in, then an explicit finish closes the
// stream and reports a late failure. GIO errors become errno numbers and leave as exceptions from
// creating and writing, while lookups and attribute changes report through their return values or
// stay silent.
constexpr std::string_view kAnlegen = "fehler.anlegen";
constexpr std::string_view kKopieren = "fehler.kopieren";

struct GObjektFreigabe {
    void operator()(gpointer p) const { g_object_unref(p); }
};
// For references this code owns. unique_ptr skips the deleter on null, so a failed GIO call can be
// stored directly.
template <typename T>
using GRef = std::unique_ptr<T, GObjektFreigabe>;

class GioSchreiber final : public plattform::FernerOrdner::Schreiber {
  public:
    // Takes over the reference to `strom` but only borrows `abbruch`, so the folder that owns the
    // token must outlive the writer.
    GioSchreiber(GFileOutputStream* strom, GCancellable* abbruch, fs::path ort)
        : strom_(strom), abbruch_(abbruch), ort_(std::move(ort)) {}
    ~GioSchreiber() override {
        // Not finished: the stream goes without a flush; the copy removes the file.
        if (strom_ != nullptr) {
            g_output_stream_close(G_OUTPUT_STREAM(strom_), nullptr, nullptr);
            g_object_unref(strom_);
        }
    }
    GioSchreiber(const GioSchreiber&) = delete;
    GioSchreiber& operator=(const GioSchreiber&) = delete;

    void schreiben(std::string_view bytes) override {
        GError* fehler = nullptr;
        // write_all continues after partial writes, so success means that every byte was accepted
        // by the stream.
        if (!g_output_stream_write_all(G_OUTPUT_STREAM(strom_), bytes.data(), bytes.size(), nullptr,
                                       abbruch_, &fehler)) {
            scheitern(fehler);
        }
    }

    void fertig() override {
        GError* fehler = nullptr;
        const bool zu = g_output_stream_close(G_OUTPUT_STREAM(strom_), abbruch_, &fehler);
        // Dropped before the error check: when closing fails, the throw leaves a null stream and
        // the destructor does not close it again. No write may follow.
        g_object_unref(std::exchange(strom_, nullptr));
        if (!zu) {
            scheitern(fehler);
        }
    }

  private:
    [[noreturn]] void scheitern(GError* fehler) const {
        // The number must be read before the error is freed.
        const int nummer = GioOrdner::fehlernummer(fehler);
        g_error_free(fehler);
        throw plattform::DateiFehler::aus(nummer, kKopieren, ort_);
    }

    GFileOutputStream* strom_;
    GCancellable* abbruch_;
    fs::path ort_;
};

}  // namespace

GioOrdner::GioOrdner(fs::path uri)
    : uri_(std::move(uri)),
      ordner_(g_file_new_for_uri(uri_.c_str())),
      abbruch_(g_cancellable_new()) {}

GioOrdner::~GioOrdner() {
    g_object_unref(abbruch_);
    g_object_unref(ordner_);
}

GFile* GioOrdner::kind(const std::string& weg) const {
    // Returns a new reference that the caller must release. Resolving does no I/O, so the entry
    // need not exist.
    return g_file_resolve_relative_path(ordner_, weg.c_str());
}

int GioOrdner::fehlernummer(const GError* fehler) noexcept {
    const int nummer = plattform::fehlernummerVon(fehler);
    // An error without a matching number becomes EIO, so a failure never carries 0, which errno
    // uses for no error.
    return nummer != 0 ? nummer : EIO;
}

void GioOrdner::werfen(GError* fehler, const std::string& weg) const {
    const int nummer = fehlernummer(fehler);
    g_clear_error(&fehler);
    // Joining with "" ensures one trailing slash, and += then appends plain text: "a/b" and "c"
    // give "a/b/c". With / instead, a `weg` starting with a slash would replace the whole base.
    fs::path eintrag = uri_ / "";
    eintrag += weg;
    throw plattform::DateiFehler::aus(nummer, kAnlegen, eintrag);
}

plattform::Belegung GioOrdner::belegung(const std::string& name) {
    const GRef<GFile> eintrag(kind(name));
    GError* fehler = nullptr;
    // Links are not followed, so a dangling link still counts as taken.
    const GRef<GFileInfo> info(g_file_query_info(eintrag.get(), G_FILE_ATTRIBUTE_STANDARD_TYPE,
                                                 G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, abbruch_,
                                                 &fehler));
    if (info) {
        return plattform::Belegung::belegt;
    }
    // Only a definite "not found" means free; a refused or cancelled query stays unclear.
    const bool frei = g_error_matches(fehler, G_IO_ERROR, G_IO_ERROR_NOT_FOUND);
    g_error_free(fehler);
    return frei ? plattform::Belegung::frei : plattform::Belegung::unklar;
}

std::optional<std::vector<std::string>> GioOrdner::namen() {
    const GRef<GFileEnumerator> liste(
        g_file_enumerate_children(ordner_, G_FILE_ATTRIBUTE_STANDARD_NAME,
                                  G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, abbruch_, nullptr));
    if (!liste) {
        return std::nullopt;
    }
    std::vector<std::string> namen;
    for (;;) {
        GFileInfo* info = nullptr;
        GError* fehler = nullptr;
        // The enumerator owns `info`, so it is not released here and its name is copied before the
        // next step. The end is a success with a null `info`.
        if (!g_file_enumerator_iterate(liste.get(), &info, nullptr, abbruch_, &fehler)) {
            g_error_free(fehler);
            // A listing cut short would call a taken name free: the caller looks name by
            // name instead.
            return std::nullopt;
        }
        if (info == nullptr) {
            break;
        }
        namen.emplace_back(g_file_info_get_name(info));
    }
    return namen;
}

bool GioOrdner::attributeSetzen(const std::string& name, std::chrono::system_clock::time_point zeit,
                                std::optional<mode_t> rechte) noexcept {
    const GRef<GFile> eintrag(kind(name));
    const auto mikro =
        std::chrono::duration_cast<std::chrono::microseconds>(zeit.time_since_epoch()).count();
    // Whole seconds only: 1,500,000 microseconds are stored as 1.
    bool alles = g_file_set_attribute_uint64(
        eintrag.get(), G_FILE_ATTRIBUTE_TIME_MODIFIED, static_cast<guint64>(mikro / 1'000'000),
        G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, abbruch_, nullptr);
    if (rechte) {
        // The call stands before `&& alles` so that the mode is set even if the time failed;
        // either failure makes the result false.
        alles =
            g_file_set_attribute_uint32(eintrag.get(), G_FILE_ATTRIBUTE_UNIX_MODE, *rechte,
                                        G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, abbruch_, nullptr) &&
            alles;
    }
    return alles;
}

void GioOrdner::abbrechen() noexcept {
    // The token stays cancelled afterwards, so later calls that use it fail too.
    g_cancellable_cancel(abbruch_);
}

void GioOrdner::ordnerAnlegen(const std::string& weg) {
    const GRef<GFile> eintrag(kind(weg));
    GError* fehler = nullptr;
    // Creates one level only: the parent must exist, and an existing entry is an error.
    if (!g_file_make_directory(eintrag.get(), abbruch_, &fehler)) {
        werfen(fehler, weg);
    }
}

std::unique_ptr<plattform::FernerOrdner::Schreiber> GioOrdner::dateiAnlegen(
    const std::string& weg) {
    const GRef<GFile> eintrag(kind(weg));
    GError* fehler = nullptr;
    // Exclusive: GIO fails with G_IO_ERROR_EXISTS rather than replace an entry.
    GFileOutputStream* strom = g_file_create(eintrag.get(), G_FILE_CREATE_NONE, abbruch_, &fehler);
    if (strom == nullptr) {
        werfen(fehler, weg);
    }
    fs::path ort = uri_ / "";
    ort += weg;
    // The writer now owns the stream and closes it.
    return std::make_unique<GioSchreiber>(strom, abbruch_, std::move(ort));
}

void GioOrdner::verweisAnlegen(const std::string& weg, const std::string& ziel) {
    const GRef<GFile> eintrag(kind(weg));
    GError* fehler = nullptr;
    // `ziel` is stored as the link's text, not resolved against this folder.
    if (!g_file_make_symbolic_link(eintrag.get(), ziel.c_str(), abbruch_, &fehler)) {
        werfen(fehler, weg);
    }
}

void GioOrdner::entfernen(const std::string& weg) noexcept {
    // Clean-up also runs after a cancelled call, so it must not use the cancelled token.
    const GRef<GFile> eintrag(kind(weg));
    // A folder must be empty to be deleted, so its contents have to go first. Failures are
    // ignored.
    g_file_delete(eintrag.get(), nullptr, nullptr);
}

void GioOrdner::rechteSetzen(const std::string& weg, mode_t rechte) noexcept {
    const GRef<GFile> eintrag(kind(weg));
    // Best effort: a failure, including a cancelled token, goes unreported.
    g_file_set_attribute_uint32(eintrag.get(), G_FILE_ATTRIBUTE_UNIX_MODE, rechte,
                                G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, abbruch_, nullptr);
}

std::unique_ptr<plattform::Zielordner> zielordnerFuer(const fs::path& ort) {
    if (plattform::istUri(ort)) {
        return std::make_unique<GioOrdner>(ort);
    }
    return std::make_unique<plattform::LokalerOrdner>(ort);
}

}  // namespace frischblatt

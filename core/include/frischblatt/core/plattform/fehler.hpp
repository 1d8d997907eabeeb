// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace frischblatt::plattform {

// A failed file operation. what() is a complete sentence for the user, in the language
// of the running program's string table, naming the path involved.
class DateiFehler : public std::system_error {
  public:
    DateiFehler(int fehlernummer, std::string beschreibung);

    // The text of the key `vorgang` (a format whose "%s" takes the path, with the
    // language's own quotes around it), then ": " and grund(fehlernummer). `pfad` is shown
    // with invalid UTF-8 replaced. Vorgang keys: "fehler.anlegen", "fehler.kopieren",
    // "fehler.ordner", "fehler.schreiben", "fehler.lesen", "fehler.beiseite",
    // "fehler.papierkorb".
    static DateiFehler aus(int fehlernummer, std::string_view vorgang,
                           const std::filesystem::path& pfad);
    // The same for an operation that names no path.
    static DateiFehler ohnePfad(int fehlernummer, std::string_view vorgang);

    // Exactly the description given to the constructor.
    const char* what() const noexcept override;

  private:
    // Shared so that copying the exception cannot throw.
    std::shared_ptr<const std::string> text_;
};

// Why an operation failed, in the language of the running program's string table
// ("fehler.grund." and the error's lower-case name, e.g. "fehler.grund.eacces") for the
// common causes; the C library's description otherwise.
std::string grund(int fehlernummer);

// `bytes` as valid UTF-8, every invalid sequence replaced by U+FFFD.
std::string gueltigesUtf8(std::string_view bytes);
// The same, appended to `ziel`.
void gueltigesUtf8Anhaengen(std::string& ziel, std::string_view bytes);

}  // namespace frischblatt::plattform

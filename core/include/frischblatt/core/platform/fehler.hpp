#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace frischblatt::plattform {

// A failed file operation. what() is a complete sentence for the user, in the
// C library's language for LC_MESSAGES, naming the path involved.
class DateiFehler : public std::system_error {
  public:
    DateiFehler(int fehlernummer, std::string beschreibung);

    // "<was> „<pfad>“: <strerror>"; `pfad` is shown with invalid UTF-8 replaced.
    static DateiFehler aus(int fehlernummer, std::string_view was,
                           const std::filesystem::path& pfad);

    // Exactly the description given to the constructor.
    const char* what() const noexcept override;

  private:
    // Shared so that copying the exception cannot throw.
    std::shared_ptr<const std::string> text_;
};

// `bytes` as valid UTF-8, every invalid sequence replaced by U+FFFD.
std::string gueltigesUtf8(std::string_view bytes);
// The same, appended to `ziel`.
void gueltigesUtf8Anhaengen(std::string& ziel, std::string_view bytes);

}  // namespace frischblatt::plattform

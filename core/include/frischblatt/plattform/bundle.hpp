#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace frischblatt::plattform {

// A folder with the relative layout Contents/MacOS, Contents/Resources, Contents/PlugIns.
class Bundle {
  public:
    // The bundle at `ort`, or nothing when `ort` is not a folder.
    static std::optional<Bundle> oeffnen(const std::filesystem::path& ort);

    // The bundle that holds the running program, or the loaded module this code is
    // linked into; links on the way are resolved. Nothing when the code does not lie in
    // a bundle's Contents/MacOS folder.
    static std::optional<Bundle> haupt();

    const std::filesystem::path& bundleURL() const { return ort_; }
    // Contents/Resources, when that folder exists.
    std::optional<std::filesystem::path> resourceURL() const;
    // Contents/PlugIns, when that folder exists.
    std::optional<std::filesystem::path> builtInPlugInsURL() const;

    // Text of `schluessel` in the bundle's string table for the user's language, then in
    // the English base table; the key itself when neither has it.
    std::string lokalisiert(std::string_view schluessel) const;

  private:
    explicit Bundle(std::filesystem::path ort) : ort_(std::move(ort)) {}
    std::filesystem::path ort_;
};

// Tests run outside any bundle; this sets what haupt() answers for the whole process.
// Pass nothing to go back to finding the bundle from the code's own location.
void hauptBundleFestlegen(std::optional<std::filesystem::path> ort);

}  // namespace frischblatt::plattform

#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace frischblatt {

// A template the user already keeps for a file manager.
struct VorhandeneVorlage {
    std::filesystem::path datei;  // the original, a file or a folder; only ever read
    std::string name;             // its file name as UTF-8, the name the own template gets

    friend bool operator==(const VorhandeneVorlage&, const VorhandeneVorlage&) = default;
};

// The templates in the desktop's two places that are not among the own templates yet,
// sorted by name:
// - the user's templates folder (XDG_TEMPLATES_DIR, as GLib reads user-dirs.dirs), one
//   level, files and folders, no hidden entries; not when it is unset or the home folder;
// - the file-manager descriptors in <user data folder>/templates: each "*.desktop" file of
//   Type=Link whose URL names an existing local file, a relative URL taken against the
//   descriptor's folder.
// "Among the own templates" means an own template of the same name with the same contents.
// A template both places name is listed once. Never fails; reads nothing but these.
std::vector<VorhandeneVorlage> vorhandeneVorlagen();

}  // namespace frischblatt

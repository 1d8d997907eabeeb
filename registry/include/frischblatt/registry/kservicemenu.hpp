#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frischblatt/extension/module.hpp"

// Dolphin's own switch for its context-menu plug-ins: group [Show] of kservicemenurc in
// the user's config folder, one key per plug-in id, "false" hides the plug-in. Dolphin
// reads it only when it starts, so the module checks the registry on every request as
// well; keeping the switch in step with the registry makes Dolphin's settings page show
// the same state as the app.
namespace frischblatt::Dienstmenue {

// The plug-in id of the Dolphin module, its file name without ".so".
inline constexpr std::string_view dolphinModul = Module::kennung(Module::fuer("dolphin"));

enum class Anzeige { zeigen, verbergen };

// kservicemenurc in the same config folder as the registry file.
std::filesystem::path datei();

// `inhalt` of a kservicemenurc with `[Show] schluessel=wert` set: every existing line
// for that key in a [Show] group gets the new value, or one line is added to the first
// [Show] group, or the group is appended. Every other line stays byte for byte.
std::string mitEintrag(std::string_view inhalt, std::string_view schluessel, std::string_view wert);

// Sets the switch of `modul` in the file at `pfad`. A missing file stands for "shown",
// so showing creates none. An existing file that cannot be read is left alone.
// Throws plattform::DateiFehler.
void setzen(const std::filesystem::path& pfad, std::string_view modul, Anzeige anzeige);

// The extension id whose Dolphin module this build installs.
std::string_view erweiterung();

// After the registry tool has carried out `argumente` successfully: when they switch
// this build's extension ("-e use|ignore -i ID" with ID == erweiterung()), sets the
// Dolphin module's switch, and Nemo's and Caja's (gastgeber_schalter.hpp), to match.
// Best-effort; each switch that fails adds one line to `fehlerausgabe` and never changes
// the tool's outcome. Other argument lists do nothing.
void nachziehen(const std::vector<std::string>& argumente, std::string& fehlerausgabe) noexcept;

}  // namespace frischblatt::Dienstmenue

// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the extension hands a creation to the name prompt, a program of its own next to
// the modules: which program, and the command line both sides agree on.
namespace frischblatt::Namensabfrage {

// The prompt program in the extension bundle's Contents/MacOS.
inline constexpr std::string_view kProgramm = "frischblatt-name";

// What the prompt is asked to do: create a file from the template with this id, as it is
// on offer when the prompt starts, in `ziel`.
struct Auftrag {
    std::filesystem::path ziel;
    std::string id;

    friend bool operator==(const Auftrag&, const Auftrag&) = default;
};

// The prompt's arguments: the folder and the id, each percent-encoded to plain ASCII, so
// that any bytes survive the desktop's launcher entry and its quoting.
std::vector<std::string> argumente(const Auftrag& auftrag);
// The order back from the arguments after the program's name; nothing unless there are
// exactly two, the folder is an absolute path or a URI and the id is not empty.
std::optional<Auftrag> lesen(const std::vector<std::string>& argumente);

}  // namespace frischblatt::Namensabfrage

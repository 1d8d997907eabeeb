// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The app's one way to the plug-in registry: it reads the registry file (through the
// registry library) and changes it only through the registry tool, the registry's one
// writer, so that the tool also keeps the file managers' own switches in step.
namespace frischblatt {

// Runs the plug-in registry tool with `argumente`, each passed as one argument, no shell.
// Standard input, output and error are the app's own. Blocks until the tool has exited and
// returns its exit status; -1 when it cannot be started or does not exit normally.
int pluginkit(const std::vector<std::string>& argumente);

// Switches this build's extension (erweiterungsKennung) on or off through the tool:
// "-e use|ignore -i <id>". Returns the tool's exit status as pluginkit() does.
int erweiterungSchalten(bool an);

// Registers the extension bundle at `appex` through the tool ("-a <appex>"), unless the
// registry lists that very path already: then the tool would change nothing, and a start
// is spared running it. Returns the tool's exit status as pluginkit() does, 0 when it did
// not need to run.
int erweiterungRegistrieren(const std::filesystem::path& appex);

// Whether the registry says this build's extension is enabled; read afresh on each call.
bool erweiterungEingeschaltet();

// Where pluginkit() finds the tool: the build setting, resolved against the main bundle's
// Contents/MacOS when it is relative. Nothing when it is relative and no main bundle exists.
std::optional<std::filesystem::path> pluginkitWerkzeug();

// Tests point pluginkit() at a stand-in tool for the whole process; nothing goes back to
// the build setting.
void pluginkitWerkzeugFestlegen(std::optional<std::filesystem::path> werkzeug);

}  // namespace frischblatt

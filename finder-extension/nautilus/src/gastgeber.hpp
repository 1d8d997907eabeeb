#pragma once

#include <nautilus-extension.h>

// The GNOME Files host: maps its menu requests onto the extension and the extension's
// menu model onto NautilusMenuItem objects. GNOME Files calls everything here on its
// main thread; no C++ exception leaves these functions.
namespace frischblatt::nautilus {

// Creates the one extension instance of the host process.
void starten() noexcept;
void beenden() noexcept;

// The selected-items request (kind 0); the folder the items lie in is the target.
GList* auswahlEintraege(GList* dateien) noexcept;
// The folder-background request (kind 1); the folder shown is the target.
GList* hintergrundEintraege(NautilusFileInfo* ordner) noexcept;

}  // namespace frischblatt::nautilus

// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Some of thunarx-3's headers declare their functions without C linkage; they are C
// functions. The toolkit headers come first, outside the block, as they hold C++ parts.
#include <gio/gio.h>
#include <gtk/gtk.h>

extern "C" {
#include <thunarx/thunarx.h>
}

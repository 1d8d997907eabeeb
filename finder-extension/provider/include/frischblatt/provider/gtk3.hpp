#pragma once

#include <gdk/gdk.h>

namespace frischblatt::anbieter {

// The alert sound of a GTK 3 host's display; a host test without a display stays silent
// beyond the log line.
inline void gdkPiepen() {
    if (GdkDisplay* anzeige = gdk_display_get_default())
        gdk_display_beep(anzeige);
}

}  // namespace frischblatt::anbieter

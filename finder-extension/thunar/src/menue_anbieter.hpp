#pragma once

#include "thunarx.hpp"

G_BEGIN_DECLS

// The menu provider GObject type; registered in Thunar's provider plug-in.
GType frischblatt_thunar_anbieter_get_type(void);
void frischblatt_thunar_anbieter_register_type(ThunarxProviderPlugin* plugin);

G_END_DECLS

#pragma once

#include <glib-object.h>

G_BEGIN_DECLS

// The menu provider GObject type; registered in the module's type module.
GType frischblatt_nemo_anbieter_get_type(void);
void frischblatt_nemo_anbieter_registrieren(GTypeModule* modul);

G_END_DECLS

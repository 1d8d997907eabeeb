// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <glib-object.h>

G_BEGIN_DECLS

// The menu provider GObject type; registered in the module's type module.
G_DECLARE_FINAL_TYPE(FrischblattCajaAnbieter, frischblatt_caja_anbieter, FRISCHBLATT, CAJA_ANBIETER,
                     GObject)
void frischblatt_caja_anbieter_registrieren(GTypeModule* modul);

G_END_DECLS

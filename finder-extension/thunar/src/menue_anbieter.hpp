// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "thunarx.hpp"

G_BEGIN_DECLS

// The menu provider GObject type; registered in Thunar's provider plug-in.
G_DECLARE_FINAL_TYPE(FrischblattThunarAnbieter, frischblatt_thunar_anbieter, FRISCHBLATT,
                     THUNAR_ANBIETER, GObject)
void frischblatt_thunar_anbieter_register_type(ThunarxProviderPlugin* plugin);

G_END_DECLS

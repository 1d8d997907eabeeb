// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <exception>
#include <string>

namespace frischblatt {

// Why an operation failed, in the app's language (plattform::grund).
std::string grund(int fehlernummer);
// The same for an exception caught in a model operation: a system error by its number,
// anything else by its own description.
std::string grund(const std::exception& e);

}  // namespace frischblatt

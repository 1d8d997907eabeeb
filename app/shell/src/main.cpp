// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/shell/shell.hpp"

int main(int argc, char** argv) {
    return frischblatt::programm(argc, argv);
}

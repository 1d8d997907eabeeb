// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include <iostream>
#include <string>
#include <vector>

#include "frischblatt/registry/register.hpp"

// Passes the command line, without the program name, to the registry tool, then prints its
// collected messages to standard error and returns its status.
int main(int argc, char** argv) {
    const std::vector<std::string> argumente(argv + 1, argv + argc);
    std::string fehlerausgabe;
    const int status = frischblatt::Register::werkzeug(argumente, fehlerausgabe);
    std::cerr << fehlerausgabe;
    return status;
}

// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Reports the main bundle as the core finds it, from inside a loadable module or, built
// as a program, from the program itself.
#include <cstdio>
#include <string>

#include "frischblatt/core/plattform/bundle.hpp"

namespace {

std::string ort() {
    const auto bundle = frischblatt::plattform::Bundle::haupt();
    return bundle ? bundle->bundleURL().string() : std::string("-");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* frischblatt_test_bundle_ort() {
    static std::string text;
    text = ort();
    return text.c_str();
}

#ifdef FRISCHBLATT_ALS_PROGRAMM
int main() {
    std::puts(ort().c_str());
    return 0;
}
#endif

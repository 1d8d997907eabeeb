# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# Warnings are errors for all of our own targets.
add_library(frischblatt_warnings INTERFACE)
target_compile_options(frischblatt_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
    -Wconversion -Wsign-conversion -Wnull-dereference -Wdouble-promotion
    -Wformat=2 -Wimplicit-fallthrough
    $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wlogical-op -Wuseless-cast>)
# GCC 12 at -O3 reports -Wrestrict on plain `"text" + std::string` (GCC bug 105329);
# with -Werror that would fail Release builds over correct code.
target_compile_options(frischblatt_warnings INTERFACE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)

# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# cmake -D TABELLE=<generated table> -D README=<README.md> -P FrischblattReadmePruefen.cmake
# Fails unless README.md holds the host table exactly as the host table's rows make it
# (generated/gastgeber.md): the table that begins with the generated header line, up to
# its last row.
file(READ "${TABELLE}" _soll)
file(STRINGS "${README}" _zeilen)
string(REGEX MATCH "^[^\n]*" _kopf "${_soll}")
set(_ist "")
set(_drin OFF)
foreach(_zeile IN LISTS _zeilen)
    if(_zeile STREQUAL _kopf)
        set(_drin ON)
    elseif(_drin AND NOT _zeile MATCHES "^\\|")
        break()
    endif()
    if(_drin)
        string(APPEND _ist "${_zeile}\n")
    endif()
endforeach()
if(NOT _ist STREQUAL _soll)
    # Printed as they stand (an error message would be rewrapped), so rows can be copied.
    message(NOTICE "README.md's host table should read:\n${_soll}\nIt reads:\n${_ist}")
    message(FATAL_ERROR "README.md's host table differs from the host table "
                        "(finder-extension/gastgebertabelle.cmake).")
endif()
message(STATUS "README.md's host table matches the host table")

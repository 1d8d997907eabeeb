# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# cmake -D QUELLE=<source folder> -D CLANG_FORMAT=<clang-format> -P FrischblattFormatPruefen.cmake
# Fails unless every C++ file of the source tree is laid out as .clang-format says, and
# names the files that are not. Build folders inside the source tree are left out.
cmake_policy(SET CMP0009 NEW)  # links are not followed
file(GLOB_RECURSE _dateien LIST_DIRECTORIES false RELATIVE "${QUELLE}"
     "${QUELLE}/*.cpp" "${QUELLE}/*.hpp")
list(FILTER _dateien EXCLUDE REGEX "^(build[^/]*|\\.git)/")
list(SORT _dateien)
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror ${_dateien}
                WORKING_DIRECTORY "${QUELLE}"
                RESULT_VARIABLE _ergebnis
                ERROR_VARIABLE _meldungen)
if(NOT _ergebnis EQUAL 0)
    string(REGEX MATCHALL "[^\n:]+\\.[ch]pp:[0-9]+" _stellen "${_meldungen}")
    list(TRANSFORM _stellen REPLACE ":[0-9]+$" "")
    list(REMOVE_DUPLICATES _stellen)
    list(JOIN _stellen "\n  " _liste)
    message(FATAL_ERROR "Not laid out as .clang-format says (fix with "
                        "`${CLANG_FORMAT} -i <file>`):\n  ${_liste}")
endif()

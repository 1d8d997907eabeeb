# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

# Test executables run with a user database of their own (nss_wrapper), so that the
# home folder the code finds through getpwuid() lies in the build tree, never in the
# real home of whoever runs the tests. Each executable gets its own home, so ctest may
# run them in parallel.

find_library(FRISCHBLATT_NSS_WRAPPER NAMES nss_wrapper REQUIRED)
execute_process(COMMAND id -u OUTPUT_VARIABLE _fb_uid OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND id -g OUTPUT_VARIABLE _fb_gid OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND id -un OUTPUT_VARIABLE _fb_user OUTPUT_STRIP_TRAILING_WHITESPACE)

# frischblatt_test_umgebung(<out-var> <name> [NO_HOME_FIELD])
# Writes a passwd and group file for <name> and returns the environment for a test.
# The home folder is ${CMAKE_BINARY_DIR}/testhome/<name>/home; with NO_HOME_FIELD the
# database entry has an empty home field and HOME points at .../prozess-home instead.
function(frischblatt_test_umgebung out name)
    cmake_parse_arguments(ARG "NO_HOME_FIELD" "" "" ${ARGN})
    set(dir "${CMAKE_BINARY_DIR}/testhome/${name}")
    set(home "${dir}/home")
    set(pw_home "${home}")
    set(env_home "${home}")
    if(ARG_NO_HOME_FIELD)
        set(pw_home "")
        set(env_home "${dir}/prozess-home")
    endif()
    file(WRITE "${dir}/passwd" "${_fb_user}:x:${_fb_uid}:${_fb_gid}:Test:${pw_home}:/bin/sh\n")
    file(WRITE "${dir}/group" "${_fb_user}:x:${_fb_gid}:\n")
    set(${out}
        "LD_PRELOAD=${FRISCHBLATT_NSS_WRAPPER}"
        "NSS_WRAPPER_PASSWD=${dir}/passwd"
        "NSS_WRAPPER_GROUP=${dir}/group"
        "HOME=${env_home}"
        "FRISCHBLATT_TEST_HOME=${env_home}"
        # Whatever the caller's session names must not lead a test out of its home.
        "XDG_CONFIG_HOME=${env_home}/.config"
        "XDG_DATA_HOME=${env_home}/.local/share"
        # GSettings writes (the registry tool keeps file managers' switches) go to a
        # file below that folder, never to the caller's settings.
        "GSETTINGS_BACKEND=keyfile"
        # The sanitizer runtime must come first in the library list; the preloaded
        # user database is the one library allowed before it.
        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        PARENT_SCOPE)
endfunction()

# frischblatt_add_gtest(<name> SOURCES <file>... LIBS <lib>... [NO_HOME_FIELD] [ENV <var=value>...])
function(frischblatt_add_gtest name)
    cmake_parse_arguments(ARG "NO_HOME_FIELD" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main
                          frischblatt_warnings)
    if(ARG_NO_HOME_FIELD)
        frischblatt_test_umgebung(env ${name} NO_HOME_FIELD)
    else()
        frischblatt_test_umgebung(env ${name})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};${ARG_ENV}")
endfunction()

# frischblatt_ende_zu_ende(<name> [DEUTSCH] [SKRIPT <file>] <argument>...)
# A real file manager's end-to-end run <name>: the ende_zu_ende.py (or <file>) beside
# the calling CMakeLists.txt, run by the system's Python (FRISCHBLATT_SYSTEM_PYTHON) with
# the test's home and <argument>...; exit status 77 means skipped (no root, no locale). With
# DEUTSCH, also <name>_de: the same script in German (`--sprache de`), which makes fewer
# checks and has a shorter time limit. One session at a time: two of them at once on a
# small machine starve each other's menus of time.
function(frischblatt_ende_zu_ende name)
    cmake_parse_arguments(ARG "DEUTSCH" "SKRIPT" "" ${ARGN})
    if(NOT ARG_SKRIPT)
        set(ARG_SKRIPT ende_zu_ende.py)
    endif()
    _frischblatt_ende_zu_ende_test(${name} 300 ${ARG_SKRIPT} ${ARG_UNPARSED_ARGUMENTS})
    if(ARG_DEUTSCH)
        _frischblatt_ende_zu_ende_test(${name}_de 240 ${ARG_SKRIPT} ${ARG_UNPARSED_ARGUMENTS}
                                       --sprache de)
    endif()
endfunction()

function(_frischblatt_ende_zu_ende_test name zeit skript)
    frischblatt_test_umgebung(env ${name})
    add_test(NAME ${name}
        COMMAND ${FRISCHBLATT_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/${skript}
            "${CMAKE_BINARY_DIR}/testhome/${name}/home" ${ARGN})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${env}" LABELS ende-zu-ende TIMEOUT ${zeit} SKIP_RETURN_CODE 77
        RESOURCE_LOCK sitzung)
endfunction()

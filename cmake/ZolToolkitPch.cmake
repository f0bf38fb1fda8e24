# SPDX-License-Identifier: GPL-3.0-or-later
# The toolkit's GUI header, precompiled. Nearly every file of the user interface and of the
# drawing layer, and of their test programs, reads the toolkit's GUI module header, which costs
# most of such a file's compile time: parsed once per target into a precompiled header, it is
# then loaded in a fraction of that. The header holds the toolkit's module headers only, by
# their usual names (so every include path and setting of the target applies to it as to its
# files), and is built with the target's own options and definitions: a precompiled header
# differing from its users in these is refused by the compiler (-Winvalid-pch warns then).
set(ZOL_TOOLKIT_PCH_HEADERS <juce_gui_basics/juce_gui_basics.h>)

option(ZOL_TOOLKIT_PCH "Precompile the toolkit's GUI header for the targets that read it" ON)

# Gives target a precompiled header of the given headers, in that order (C++ files only), for
# it and the targets that reuse it (zol_toolkit_pch_reuse).
function(zol_headers_pch target)
    if(NOT ZOL_TOOLKIT_PCH)
        return()
    endif()
    foreach(header IN LISTS ARGN)
        target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
endfunction()

# Gives target its own precompiled toolkit header. For a test program (TESTS) GoogleTest's
# header comes first, as in its files: with the X headers the toolkit reads in some programs,
# the X library's macros (None, Bool) would otherwise reach GoogleTest's names (and Google
# Benchmark's, which the benchmarks' shared header puts first for the same reason).
function(zol_toolkit_pch target)
    cmake_parse_arguments(PARSE_ARGV 1 PCH "TESTS" "" "")
    set(headers ${ZOL_TOOLKIT_PCH_HEADERS})
    if(PCH_TESTS)
        list(PREPEND headers <gtest/gtest.h>)
    endif()
    zol_headers_pch(${target} ${headers})
endfunction()

# Lets target use the precompiled header of from, whose compile options and toolkit
# settings it shares (only definitions the toolkit's headers never read may differ).
function(zol_toolkit_pch_reuse target from)
    if(NOT ZOL_TOOLKIT_PCH)
        return()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${from})
    # The header is precompiled for C++ only: the target's C files go without it, and outside
    # the unity units (a unit of C files would ask for a C one).
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.c$")
    if(sources)
        set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES
            SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endfunction()

# Makes target name, a program of its own that does nothing, to hold a precompiled header of the
# given headers for a family of programs to reuse. The compiler refuses a header made with a
# definition its user lacks: made by one of the family, the header would be lost to the rest as
# soon as that one took a definition of its own. Called in the folder of the family, whose
# folder-wide options it shares; LINK names what gives the family its usage requirements,
# OPTIONS compile options every member has.
function(zol_pch_owner name)
    cmake_parse_arguments(PARSE_ARGV 1 OWNER "" "" "LINK;OPTIONS;HEADERS")
    add_executable(${name} ${CMAKE_SOURCE_DIR}/cmake/pch_owner.cpp)
    target_link_libraries(${name} PRIVATE ${OWNER_LINK})
    target_compile_options(${name} PRIVATE ${OWNER_OPTIONS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
    zol_headers_pch(${name} ${OWNER_HEADERS})
endfunction()

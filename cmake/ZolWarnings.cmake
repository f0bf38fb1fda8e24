# SPDX-License-Identifier: GPL-3.0-or-later
# Warning flags for Zol's own targets (never for JUCE, whose sources we do not change).
# Methods of every prototype are kept as the one generic `method` type and called back through
# it, by design of the object kernel, so function-type casts are not warned about. GCC 12 gives
# false dangling-pointer warnings on some of JUCE's inline code.
function(zol_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-cast-function-type
        $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-dangling-pointer>)
endfunction()

function(zol_test_warnings target)
    zol_warnings(${target})
endfunction()

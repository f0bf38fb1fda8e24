# SPDX-License-Identifier: GPL-3.0-or-later
# Warning flags for Zol's own targets (never for JUCE, whose sources we do not change).
function(zol_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra
        $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-dangling-pointer>)
endfunction()

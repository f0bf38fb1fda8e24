// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/fonts/systemfontname.h"

#include "zol_strutil.h"

namespace {

// One buffer for the whole process: a later copy overwrites it in place, so pointers handed out
// earlier show the new name.
char system_font_name[128] = "";  // main thread

}  // namespace

void jgraphics_copysystemfontname(const char *toolkit_sans) noexcept
{
    if (!toolkit_sans) return;
    string_copywhole(system_font_name, sizeof system_font_name, toolkit_sans);
}

const char *jgraphics_systemfontname(void) noexcept
{
    return system_font_name;
}

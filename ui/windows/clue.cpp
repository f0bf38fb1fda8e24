// SPDX-License-Identifier: GPL-3.0-or-later
/* The clue window's contents. The window itself comes with the window layer; until then the
   texts are kept here, so whatever sets them works and the window shows them when it exists. */
#include "ui/windows/clue_internal.h"

#include <string>

#include "zol_windows.h"

namespace {

struct Clue {
    int32_t kind = 0;
    std::string headline;
    std::string text;
    bool shown = false;
};

Clue &clue()
{
    static Clue *current = new Clue;  // outlives every quit-time caller
    return *current;
}

}  // namespace

void jclue_show(void) noexcept
{
    clue().shown = true;
}

void jclue_settext(int32_t kind, const char *headline, const char *text) noexcept
{
    Clue &c = clue();
    c.kind = kind;
    c.headline = headline ? headline : "";
    c.text = text ? text : "";
}

const char *jclue_headline(void) noexcept
{
    return clue().headline.c_str();
}

const char *jclue_text(void) noexcept
{
    return clue().text.c_str();
}

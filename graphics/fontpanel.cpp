// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel's recent fonts, a short list kept for the process. Main thread. */
#include "graphics/fontpanel_internal.h"

#include <algorithm>
#include <array>

namespace {

std::array<t_symbol *, FONTPANEL_RECENT_MAX> recent{};  // null past the last
int32_t count = 0;

}  // namespace

void fontpanel_addrecentfont(t_symbol *font) noexcept
{
    if (!font || !*font->s_name) return;
    auto end = recent.begin() + count;
    auto found = std::find(recent.begin(), end, font);
    if (found == end) {
        if (count < FONTPANEL_RECENT_MAX) ++count;
        found = recent.begin() + count - 1;
    }
    std::rotate(recent.begin(), found, found + 1);
    recent[0] = font;
}

t_symbol *fontpanel_recentfont(int32_t index) noexcept
{
    return index >= 0 && index < count ? recent[static_cast<size_t>(index)] : nullptr;
}

void fontpanel_clearrecent(void) noexcept
{
    recent.fill(nullptr);
    count = 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour popup's window rectangle. Main thread (the display list is the toolkit's). */
#include "ui/colors/colorpopup_geometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The two flags add up independently: 247 plain, 273 with gradient, 286 with captions, 312 with
// both. The increments must equal the row shifts in colorpopup_build.
double colorpopup_height(int32_t flags) noexcept
{
    double h = 244.0;
    if (flags & colorpopup_flag_gradient) h += 26.0;
    if (flags & colorpopup_flag_caption) h += 39.0;
    return h + 3.0;
}

t_rect colorpopup_windowrect(t_rect source, int32_t offset, int32_t flags, t_rect area) noexcept
{
    t_rect r;
    r.width = colorpopup_width;
    r.height = colorpopup_height(flags);
    r.x = source.x + source.width * 0.5 - colorpopup_width * 0.5;
    r.y = source.y + source.height + offset;
    if (r.x < area.x) r.x = area.x;
    const double right = area.x + area.width;
    // Subtracts the overhang: x = 900 in an area ending at 1000 overhangs by 104 and becomes 796.
    // Coming after the left clamp, the right edge wins in an area narrower than the popup.
    if (r.x + r.width > right) r.x -= r.x + r.width - right;
    // Opened above, the window touches the source's top edge; the offset is not applied.
    if (r.y + r.height > area.y + area.height) r.y = source.y - r.height;
    return r;
}

t_rect colorpopup_userarea(t_rect source) noexcept
{
    const juce::Point<int> at(juce::roundToInt(source.x), juce::roundToInt(source.y));
    const juce::Displays::Display *d = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(at);
    if (!d) return source;
    const juce::Rectangle<int> u = d->userArea;
    return {double(u.getX()), double(u.getY()), double(u.getWidth()), double(u.getHeight())};
}

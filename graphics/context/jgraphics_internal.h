// SPDX-License-Identifier: GPL-3.0-or-later
/* The graphics context record the drawing files share. The current path holds context
   coordinates (user points mapped through the user transform as they are added), so a
   transform set after a point does not move it; drawing hands the path to the toolkit
   Graphics of the current state's surface with the base transform. Main thread. */
#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "graphics/context/jgraphics_state_internal.h"
#include "graphics/surfaces/jsurface_internal.h"
#include "platform/internal_api.h"
#include "zol_jgraphics.h"

struct jgraphics {
    t_jgraphics_state *state = nullptr;     /* owned */
    juce::Path path;                        /* context coordinates; non-zero winding at first */
    std::vector<t_jgraphics_state *> saved; /* owned; the last is the latest saved */
    t_jsurface *target = nullptr;           /* referenced */
    int32_t references = 1;
};

/* The toolkit Graphics drawing calls go through now: the current state's surface's. Null when
   that surface has none. */
inline juce::Graphics *jgraphics_toolkit(t_jgraphics *g) noexcept
{
    return jsurface_graphics(g->state->surface);
}

/* User coordinates to device pixels: the user transform, then the base transform. */
inline juce::AffineTransform jgraphics_full_transform(const t_jgraphics *g) noexcept
{
    return g->state->user.followedBy(g->state->base);
}

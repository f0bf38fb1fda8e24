// SPDX-License-Identifier: GPL-3.0-or-later
/* Groups: a push saves the state and swaps the current state's surface for a cleared ARGB
   surface the size of the target in device pixels (1 by 1 for an image-surface target, whose
   record keeps no size); transforms stay, so drawing lands in the group at the device position
   it would have had. A pop makes an image pattern of the group, restores, and places the
   pattern by the restored user transform followed by the base transform, so that, set as the
   source, the group's pixels go back to the device pixels they were drawn for (by the user
   transform alone they would land a second base transform away). Main thread. */
#include <cmath>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/context/jpattern_internal.h"

namespace {

int whole_pixels(float v)
{
    double larger = std::max(1.0, static_cast<double>(v));
    return static_cast<int>(std::min(std::floor(larger + 0.5 + 1.5e-8), 65536.0));
}

}  // namespace

void jgraphics_push_group(t_jgraphics *g) noexcept
{
    if (!g) return;
    jgraphics_save(g);
    t_jgraphics_state *state = g->state;
    float x = static_cast<float>(g->target->width), y = static_cast<float>(g->target->height);
    state->base.transformPoint(x, y);
    t_jsurface *group = jgraphics_image_surface_create(0, whole_pixels(x), whole_pixels(y));
    if (!group) return;
    juce::Graphics *drawn_into = jgraphics_toolkit(g);
    juce::Graphics *own = jsurface_graphics(group);
    if (own && drawn_into) own->setFont(drawn_into->getCurrentFont());
    jgraphics_surface_destroy(state->surface);
    state->surface = group;
}

t_jsurface *jgraphics_get_group_target(t_jgraphics *g) noexcept
{
    return g ? g->state->surface : nullptr;
}

t_jpattern *jgraphics_pop_group(t_jgraphics *g) noexcept
{
    if (!g) return nullptr;
    t_jpattern *pattern = jgraphics_pattern_create_for_surface(g->state->surface);
    jgraphics_restore(g);
    if (pattern) pattern->matrix = g->state->user.followedBy(g->state->base);
    return pattern;
}

void jgraphics_pop_group_to_source(t_jgraphics *g) noexcept
{
    t_jpattern *pattern = jgraphics_pop_group(g);
    if (!pattern) return;
    jgraphics_set_source(g, pattern);
    jgraphics_pattern_destroy(pattern);
}

t_jsurface *jgraphics_pop_group_surface(t_jgraphics *g) noexcept
{
    if (!g) return nullptr;
    t_jsurface *group = jgraphics_surface_reference(g->state->surface);
    jgraphics_restore(g);
    return group;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The shared checker pattern and the drawing layer's start-up and quit work. The pattern and
   its surface live in two process-wide variables; the pattern holds its own reference to the
   surface and the variable another, so freeing releases both. Main thread. */
#include "graphics/context/jgraphics_shared_internal.h"

#include "graphics/context/jpattern_internal.h"
#include "graphics/surfaces/jsurface_internal.h"
#include "zol_object.h"

namespace {

t_jpattern *shared_pattern = nullptr;  // main thread
t_jsurface *shared_surface = nullptr;  // main thread
double font_scale = 1.0;               // main thread

void *free_shared_task(void *, ...)
{
    jgraphics_free_shared();
    return nullptr;
}

}  // namespace

void jgraphics_make_shared(void) noexcept
{
    if (shared_pattern) return;
    t_jsurface *surface = jgraphics_image_surface_create(1, 8, 8);
    if (!surface) return;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            surface->image.setPixelAt(x, y, (x + y) % 2 ? juce::Colours::white
                                                         : juce::Colours::black);
    t_jpattern *pattern = jgraphics_pattern_create_for_surface(surface);
    if (!pattern) {
        jgraphics_surface_destroy(surface);
        return;
    }
    shared_surface = surface;
    shared_pattern = pattern;
}

void jgraphics_free_shared(void) noexcept
{
    jgraphics_pattern_destroy(shared_pattern);
    jgraphics_surface_destroy(shared_surface);
    shared_pattern = nullptr;
    shared_surface = nullptr;
}

t_jpattern *jgraphics_shared_pattern(void) noexcept
{
    return shared_pattern;
}

t_jsurface *jgraphics_shared_surface(void) noexcept
{
    return shared_surface;
}

double jgraphics_get_font_scale(void) noexcept
{
    return font_scale;
}

void jgraphics_set_font_scale(double scale) noexcept
{
    font_scale = scale;
}

void jgraphics_init_globals(void) noexcept
{
    jgraphics_set_font_scale(1.0);
    jgraphics_make_shared();
    quittask_install(free_shared_task, nullptr);
}

void jgraphics_set_source_shared(t_jgraphics *g) noexcept
{
    if (!g) return;
    jgraphics_make_shared();
    jgraphics_set_source(g, shared_pattern);
}

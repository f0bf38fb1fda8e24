// SPDX-License-Identifier: GPL-3.0-or-later
/* Graphics contexts: made on an image surface (a private 1 by 1 one for null), zoomed, or
   around a component's paint; counted and freed. A context holds one reference to its target
   and each of its states one to the surface it draws into, so a target outlives the caller's
   own reference while a context uses it, and a private target goes with its context.
   Destroying a context undoes the toolkit saves of its unrestored states. Main thread; the
   count is a plain integer. */
#include <memory>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jgraphics_toolkit.h"

namespace {

// Takes over the caller's reference to target (released here when the context cannot be made).
t_jgraphics *adopt_target(t_jsurface *target, const juce::AffineTransform &base) noexcept
{
    if (!target) return nullptr;
    try {
        auto g = std::make_unique<t_jgraphics>();
        g->target = target;
        g->state = jgraphics_state_create(target);
        if (!g->state) {
            jgraphics_surface_destroy(target);
            return nullptr;
        }
        g->state->base = base;
        g->path.setUsingNonZeroWinding(true);
        return g.release();
    } catch (...) {
        jgraphics_surface_destroy(target);
        return nullptr;
    }
}

t_jgraphics *on_surface(t_jsurface *target, const juce::AffineTransform &base) noexcept
{
    if (target) return adopt_target(jgraphics_surface_reference(target), base);
    t_jsurface *own = jgraphics_image_surface_create(0, 1, 1);
    if (!own) return nullptr;
    t_jgraphics *g = adopt_target(jgraphics_surface_reference(own), base);
    jgraphics_surface_destroy(own);  // the creator's reference: only the context holds it now
    return g;
}

}  // namespace

t_jgraphics *jgraphics_create(t_jsurface *target) noexcept
{
    return on_surface(target, juce::AffineTransform());
}

t_jgraphics *jgraphics_create_zoomed(t_jsurface *target, double zoom) noexcept
{
    auto factor = static_cast<float>(zoom);
    return on_surface(target, juce::AffineTransform(factor, 0.0f, 0.0f, 0.0f, factor, 0.0f));
}

t_jgraphics *jgraphics_create_for_graphics(juce::Graphics &graphics,
                                           const juce::AffineTransform *transform, double width,
                                           double height) noexcept
{
    return adopt_target(jsurface_create_for_graphics(graphics, width, height),
                        transform ? *transform : juce::AffineTransform());
}

t_jgraphics *jgraphics_reference(t_jgraphics *g) noexcept
{
    if (g) ++g->references;
    return g;
}

void jgraphics_destroy(t_jgraphics *g) noexcept
{
    if (!g || --g->references > 0) return;
    std::unique_ptr<t_jgraphics> gone(g);
    jgraphics_state_free(g->state);
    // Each unrestored save also saved the toolkit's state: undo those, so that the Graphics
    // of a paint (or of a shared surface) is left with the clip and origin it had.
    for (auto saved = g->saved.rbegin(); saved != g->saved.rend(); ++saved) {
        if (juce::Graphics *toolkit = jsurface_graphics((*saved)->surface))
            toolkit->restoreState();
        jgraphics_state_free(*saved);
    }
    jgraphics_surface_destroy(g->target);
}

t_jsurface *jgraphics_get_target(t_jgraphics *g) noexcept
{
    return g ? g->target : nullptr;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Drawing SVG drawings through a graphics context. Rendering uses the context's whole
   transform; fitting into a rectangle uses only its base transform, since the rectangle is
   already in the context's coordinates. Fitting keeps proportions and centres on both axes;
   with the view-box flag it fits the document's view box and cuts what lies outside it.
   Main thread. */
#include "graphics/context/jgraphics_internal.h"
#include "graphics/svg/jsvg_internal.h"

namespace {

constexpr int32_t fit_view_box = 2;

// Centred on both axes, scaled to fit inside, proportions kept.
const juce::RectanglePlacement centred(juce::RectanglePlacement::xMid |
                                       juce::RectanglePlacement::yMid);

}  // namespace

void jsvg_render(t_jsvg *svg, t_jgraphics *g) noexcept
{
    if (!svg || !g || !svg->drawable) return;
    try {
        juce::Graphics *graphics = jgraphics_toolkit(g);
        if (graphics) svg->drawable->draw(*graphics, 1.0f, jgraphics_full_transform(g));
    } catch (...) {
    }
}

void jgraphics_draw_jsvg(t_jgraphics *g, t_jsvg *svg, t_rect rect, int32_t flags,
                         double opacity) noexcept
{
    if (!g || !svg || !svg->drawable) return;
    if (rect.width == 0 || rect.height == 0) return;
    try {
        juce::Graphics *graphics = jgraphics_toolkit(g);
        if (!graphics) return;
        juce::Drawable &drawable = *svg->drawable;
        const juce::Rectangle<float> destination(float(rect.x), float(rect.y), float(rect.width),
                                                 float(rect.height));
        if (!(flags & fit_view_box)) {
            juce::Rectangle<float> source = drawable.getDrawableBounds();
            drawable.draw(*graphics, float(opacity),
                          centred.getTransformToFit(source, destination)
                              .followedBy(g->state->base));
            return;
        }
        juce::Rectangle<float> source = drawable.getDrawableBounds();
        if (auto *composite = dynamic_cast<juce::DrawableComposite *>(&drawable))
            source = composite->getContentArea();
        juce::Graphics::ScopedSaveState saved(*graphics);
        graphics->addTransform(g->state->base);
        graphics->addTransform(centred.getTransformToFit(source, destination));
        graphics->reduceClipRegion(source.getSmallestIntegerContainer());
        drawable.draw(*graphics, float(opacity));
    } catch (...) {
    }
}

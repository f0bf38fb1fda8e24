// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's frame: its border, then, outside presentation, its inlets and outlets and the mark
   of a box included in presentation. A let with a cord is drawn in its theme colour around a
   dot; one without, only where lets are shown in full, in the unconnected colour or faded
   against the box's colour; a highlighted let (the end of a selected cord) is drawn enlarged
   whatever the lock. An inlet the held object calls cold ("inletinfo", through jbox_assist)
   is drawn in the cool colour; a box that holds no object has hot inlets. Theme colours a
   theme lacks fall back to the colours below. Main thread. */
#include <cmath>
#include <optional>
#include <vector>

#include "graphics/colors/themecolour.h"
#include "patcher/boxes/jbox_letqueries.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/ShapePictures.h"
#include "ui/patcherview/box/contrasting_colour.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jpopupmenu.h"
#include "zol_patcheraccess.h"

namespace {

// The second colour of a theme colour where it has one, else first (its first colour, as the
// theme colour call gives it).
juce::Colour second_colour(const char *name, juce::Colour first)
{
    const juce::Colour other = jcolor_themecolour_second(name, juce::Colour());
    return other.getARGB() ? other : first;
}

namespace BoxComponent_paintframe_local {
void set_source(t_jgraphics *g, juce::Colour c)
{
    jgraphics_set_source_rgba(g, c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(),
                              c.getFloatAlpha());
}
}  // namespace BoxComponent_paintframe_local

}  // namespace

void BoxComponent::paintFrame(t_jgraphics *g, float cornersize, float thickness,
                              const double *bordercolor)
{
    const juce::Rectangle<double> r = getCanvasBounds().reduced(getMarginSize());
    const double w = r.getWidth(), h = r.getHeight();
    if (thickness > 0 && bordercolor[3] > 0) {
        jgraphics_new_path(g);
        jgraphics_rectangle_rounded(g, thickness / 2.0, thickness / 2.0, w - thickness,
                                    h - thickness, cornersize, cornersize);
        jgraphics_set_source_rgba(g, bordercolor[0], bordercolor[1], bordercolor[2],
                                  bordercolor[3]);
        jgraphics_set_line_width(g, std::fabs(thickness));
        jgraphics_stroke(g);
    }
    if (canvas->mode().presentation) return;

    const auto *b = reinterpret_cast<const t_jbox *>(box);
    const bool locked = canvas->mode().locked;
    const bool anyHighlight = highlightedInlet >= 0 || highlightedOutlet >= 0;
    bool draw = !(locked && !b->b_drawiolocked);
    if (draw && canvas->autoLocksBox(this) && !isSelected() && !hovered && !inspectorButtonShown &&
        highlightedInlet < 0)
        draw = highlightedOutlet >= 0;
    const bool expanded = inletsExpanded && !canvas->cordHandlesAreHidden() &&
                          !canvas->getDraggedHandle() && !canvas->boxesAreMoving() &&
                          !canvas->autoLocksBox(nullptr);
    if (draw || anyHighlight) {
        paintLets(g, false, draw, expanded);
        paintLets(g, true, draw, expanded);
    }

    if (!locked && !isSelected() && b->b_presentation) {
        jgraphics_new_path(g);
        jgraphics_rectangle_rounded(g, 0, 0, w, h, cornersize, cornersize);
        BoxComponent_paintframe_local::set_source(
            g, jcolor_themecolour("presentation_frame", juce::Colour()));
        jgraphics_set_line_width(g, 5);
        jgraphics_stroke(g);
    }
}

void BoxComponent::paintLets(t_jgraphics *g, bool outlets, bool draw, bool expanded)
{
    const auto *b = reinterpret_cast<const t_jbox *>(box);
    const long highlighted = outlets ? highlightedOutlet : highlightedInlet;
    const bool anyHighlight = highlightedInlet >= 0 || highlightedOutlet >= 0;
    const bool full = expanded || anyHighlight;
    const bool small = !(viewTransform() && viewTransform()->getZoom() > 1.5);
    const char *letName = outlets ? "patcher_outlet" : "patcher_hot_inlet";
    const uint32_t letFallback = outlets ? 0xff4f86c6u : 0xffd9a441u;
    const juce::Colour hot = jcolor_themecolour(letName, juce::Colour(letFallback));
    const juce::Colour hotEnlarged = second_colour(letName, hot);
    const juce::Colour cool = jcolor_themecolour("patcher_cool_inlet", juce::Colour(0xff458fc2u));
    const juce::Colour coolEnlarged = second_colour("patcher_cool_inlet", cool);
    const juce::Colour dot =
        jcolor_themecolour("toolbar_background_active", juce::Colour(0xffe8e8e8u));
    // Named by themes, drawn by none.
    jcolor_themecolour("patcher_io_connected_inside", juce::Colour());
    juce::Colour unconnected =
        jcolor_themecolour("patcher_io_unconnected", juce::Colour(0xff9a9a9au));
    if (!(expanded || b->b_drawiolocked || anyHighlight)) {
        double bg[4] = {0, 0, 0, 1};
        object_attr_getdouble_array(box, gensym("bgcolor"), 4, bg);
        unconnected = contrastingColour(juce::Colour::fromFloatRGBA(float(bg[0]), float(bg[1]),
                                                                    float(bg[2]), float(bg[3])),
                                        0.21f);
    }
    const int32_t count = jbox_letcount(box, outlets ? 1 : 0);
    std::vector<char> connected(size_t(std::max(count, 0)), 0);
    jbox_connectedlets(box, outlets ? 1 : 0, connected.data(), count);
    char assistance[ZOL_ASSIST_SIZE];
    const LetLook::Shape half = outlets ? LetLook::upperHalf : LetLook::lowerHalf;
    // Drawn from pictures where the lets go straight through the pass's graphics (not into a
    // layer of the box's own, painted with none).
    const bool pictures = passGraphics != nullptr;
    std::optional<juce::Graphics::ScopedSaveState> kept;
    if (pictures) {
        kept.emplace(*passGraphics);
        passGraphics->setColour(juce::Colours::black);  // pictures are blended whole
    }
    for (int32_t k = 0; k < count; ++k) {
        double rect[4] = {0, 0, 0, 0};
        if (jbox_letrect(box, k, outlets ? 1 : 0, rect) != ZOL_ERR_NONE) continue;
        const double x = rect[0], y = rect[1];
        char cold = 0;
        if (!outlets && b->b_firstin)
            jbox_assist(box, ZOL_ASSIST_INLET, k, assistance, &cold, b->b_firstin);
        const juce::Colour let = cold ? cool : hot;
        const juce::Colour enlarged = cold ? coolEnlarged : hotEnlarged;
        LetLook look;
        if (k == highlighted)
            look = {small ? LetLook::enlarged : LetLook::enlargedZoomed, enlarged, dot};
        else if (connected[size_t(k)])
            look = {full ? LetLook::circle : half, let, dot};
        else if (draw)
            look = {full ? LetLook::circle : half, unconnected, juce::Colour()};
        else
            continue;
        if (!(pictures && letlook_draw_picture(*passGraphics, passTransform, x, y, look)))
            letlook_paint(g, x, y, look);
    }
}

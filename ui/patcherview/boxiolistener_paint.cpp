// SPDX-License-Identifier: GPL-3.0-or-later
/* The box component's highlighted inlet or outlet: a circle in the let's colour (its second
   colour where the theme colour has one) around an inner dot. The rest of the box's look is
   drawn by its object. Main thread. */
#include "patcher/boxes/jbox_letqueries.h"
#include "ui/patcherview/canvas.h"
#include "zol_inout.h"
#include "zol_jpopupmenu.h"

namespace {

juce::Colour themeColour(const char *name, bool second)
{
    uint32_t first = 0, other = 0;
    jcolor_getcolors_argb(gensym(name), &first, &other);
    if (!second) return juce::Colour(first);
    return juce::Colour(other ? other : first);
}

void paintLet(juce::Graphics &g, t_object *box, long n, bool outlet, double zoom)
{
    double r[4] = {};
    if (n < 0 || jbox_letrect(box, int32_t(n), outlet, r) != ZOL_ERR_NONE) return;
    const char *name = "patcher_outlet";
    if (!outlet) {
        char text[ZOL_ASSIST_SIZE];
        char cold = 0;
        jbox_get_assist_text(box, ZOL_ASSIST_INLET, int32_t(n), text, &cold, nullptr);
        name = cold ? "patcher_cool_inlet" : "patcher_hot_inlet";
    }
    const bool small = zoom <= 1.5;
    const double d = small ? 11.0 : 7.0;
    const juce::Point<double> at = small ? juce::Point<double>(r[0] - 2, r[1] - 1.5)
                                         : juce::Point<double>(r[0], r[1] + 0.5);
    const double inset = small ? 2.0 : 1.0;
    const auto scale = juce::AffineTransform::scale(float(zoom));
    juce::Path outer, inner;
    outer.addEllipse(float(at.x), float(at.y), float(d), float(d));
    inner.addEllipse(float(at.x + inset), float(at.y + inset), float(d - 2 * inset),
                     float(d - 2 * inset));
    g.setColour(themeColour(name, true));
    g.fillPath(outer, scale);
    g.setColour(themeColour("toolbar_background_active", false));
    g.fillPath(inner, scale);
}

}  // namespace

void BoxComponent::paintDecorations(juce::Graphics &g, const juce::AffineTransform &)
{
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    paintLet(g, box, highlightedInlet, false, zoom);
    paintLet(g, box, highlightedOutlet, true, zoom);
}

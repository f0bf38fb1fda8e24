// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/cord/CordBadgeComponent.h"

#include "graphics/colors/themecolour.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "zol_attr.h"
#include "zol_sysmem.h"
#include "zol_trace.h"

namespace {

// Draws the badges that sit on cords: a round one for the cord's disabled and wiretap state, and a
// square one for its channel count and colour. moveToTarget places a badge at the middle of the
// longest segment and notes how far along the cord that is. On painting, look reads the cord's
// object afresh and decides on text and colours, and paintZoomed draws the result. The square
// badge supplies its own look and paintZoomed and shares the shadow and font caches with the round
// one.
constexpr float tolerance = 0.6f;

// Read at paint time, so a theme change reaches badges already on screen; the fallbacks are
// for a theme without badge colours.
juce::Colour state_colour(int which)
{
    switch (which) {
    case CordBadgeComponent::monitorColour:
        return jcolor_themecolour("patchline_badge_monitor", juce::Colour(0xFF39A64Au));
    case CordBadgeComponent::disabledColour:
        return jcolor_themecolour("patchline_badge_disabled", juce::Colour(0xFF7F7F7Fu));
    case CordBadgeComponent::breakColour:
        return jcolor_themecolour("patchline_badge_break", juce::Colour(0xFFD43C3Cu));
    default:
        return jcolor_themecolour("patchline_badge_post", juce::Colour(0xFF3C7FD4u));
    }
}

}  // namespace

// A cord without points gives an empty path, which the length and position functions below answer
// with 0 and the origin.
juce::Path cordbadge_path(const CordComponent *cord)
{
    juce::Path p;
    p.setUsingNonZeroWinding(true);
    const auto points = cord->allPoints();
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            p.startNewSubPath(points[i].toFloat());
        else
            p.lineTo(points[i].toFloat());
    }
    return p;
}

float cordbadge_length(const juce::Path &path)
{
    return path.isEmpty() ? 0.0f : path.getLength({}, tolerance);
}

juce::Point<float> cordbadge_pointat(const juce::Path &path, float distance)
{
    return path.isEmpty() ? juce::Point<float>() : path.getPointAlongPath(distance, {}, tolerance);
}

bool cordbadge_tracemode()
{
    return msg_stack_getflag(ZOL_TRACE_TRACING) != 0;
}

CordBadgeComponent::CordBadgeComponent(CordComponent *c)
    : ZoomableComponent(c->viewTransform()), cord(c)
{
    repaint();
    // The destructor takes the listener off again through the same pointer, so the cord must
    // outlive its badge.
    cord->addChangeListener(this);
    // Clicks pass through the badge and its children to what lies beneath.
    setInterceptsMouseClicks(false, false);
}

CordBadgeComponent::~CordBadgeComponent()
{
    cord->removeChangeListener(this);
}

void CordBadgeComponent::paintShadow(juce::Graphics &g, const juce::Path &shape)
{
    // A blur per paint of each of many badges costs more than all the rest of their drawing.
    if (shadow.getWidth() != getWidth() || shadow.getHeight() != getHeight()) {
        // The size is the cache's only key, so the shape passed in must depend on nothing else: a
        // new shape at the same size would keep the old shadow. The floor of 1 avoids an image
        // without pixels.
        shadow = juce::Image(juce::Image::ARGB, juce::jmax(1, getWidth()), juce::jmax(1, getHeight()), true);
        juce::Graphics s(shadow);
        juce::DropShadow(juce::Colours::black.withAlpha(juce::uint8(0x99)), 2, {}).drawForPath(s, shape);
    }
    g.drawImageAt(shadow, 0, 0);
}

const juce::Font &CordBadgeComponent::fontOf(float height)
{
    // A typeface lookup per paint would cost more than the drawing.
    if (height != fontHeight) {
        // One font is held at a time. The reference returned shows another font once a call asks
        // for a different height, so use it before the next call.
        font = juce::Font("Arial", height, juce::Font::bold);
        fontHeight = height;
    }
    return font;
}

juce::Rectangle<double> CordBadgeComponent::canvasTarget() const
{
    double x1, y1, x2, y2;
    cord->longestSegment(&x1, &y1, &x2, &y2);
    // The disk's centre, not the rectangle's, falls on the segment's middle: the corner lies half
    // a diameter before it, and the 2 extra units extend right and down.
    const double half = diameter / 2.0;
    return {(x1 + x2) / 2.0 - half, (y1 + y2) / 2.0 - half, diameter + 2.0, diameter + 2.0};
}

void CordBadgeComponent::moveToTarget()
{
    const juce::Rectangle<double> r = canvasTarget();
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    const juce::Point<int> at = viewTransform()->mapToComponent(r.getPosition(), getParentComponent());
    setBounds(at.x, at.y, juce::roundToInt(r.getWidth() * zoom), juce::roundToInt(r.getHeight() * zoom));
    const juce::Path path = cordbadge_path(cord);
    juce::Point<float> nearest;
    // Half the diameter from the corner gives back the segment's middle; the rectangle's own
    // centre would be 1 unit off on both axes.
    const juce::Point<float> middle = r.getPosition().toFloat() + juce::Point<float>(diameter / 2, diameter / 2);
    distance = path.isEmpty() ? 0.0f : path.getNearestPoint(middle, nearest, {}, tolerance);
}

bool CordBadgeComponent::hiddenInLockedView() const
{
    t_object *c = cord->getObject();
    // The hidden attribute counts only while the view is locked, and it is read only after the
    // object has been found live.
    return cord->getCanvas()->mode().locked && c && liveobject_check(c) &&
           object_attr_getlong(c, gensym("hidden"));
}

CordBadgeComponent::Look CordBadgeComponent::look() const
{
    Look l;
    t_object *c = cord->getObject();
    // Returns the look as it was made, with shown unset, and paintZoomed then draws nothing.
    if (!c || !liveobject_check(c) || hiddenInLockedView()) return l;
    // Looked up once and kept, as this runs on every paint.
    static t_symbol *const disabledName = gensym("disabled"), *const wiretapName = gensym("wiretap"),
                           *const flagsName = gensym("flags"), *const idName = gensym("id");
    const bool trace = cordbadge_tracemode();
    const bool disabled = object_attr_getlong(c, disabledName) != 0;
    // With tracing off, a locked view shows a badge only for a disabled cord. An unlocked view
    // shows the others too, at the fainter alpha below.
    if (!trace && !disabled && cord->getCanvas()->mode().locked) return l;
    l.shown = true;
    const float alpha = trace ? 1.0f : 0.4f;
    auto *wiretap = static_cast<t_object *>(object_attr_getobj(c, wiretapName));
    // The attribute may still name an object that is gone; it is then treated as no wiretap, which
    // gives flags 0 and no number.
    if (wiretap && !liveobject_check(wiretap)) wiretap = nullptr;
    const long flags = wiretap ? static_cast<long>(object_attr_getlong(wiretap, flagsName)) : 0;
    if (disabled) {
        l.text = "x";
    } else if (wiretap) {
        const t_atom_long id = object_attr_getlong(wiretap, idName);
        // An id of -1 leaves the text empty.
        if (id != -1) l.text = juce::String(static_cast<juce::int64>(id));
    }
    l.fontHeight = l.text.length() < 2 ? 14.0f : 12.0f;
    // The order of the tests decides the colour. Flags 3 give a monitor disk with a break centre,
    // while 2, 6 and 7 give break alone. Flags 1 give monitor, 5 give post, and 0 or 4 the
    // disabled colour. A disabled cord skips the first test and takes the break colour.
    if (!disabled && flags == 3) {
        l.disk = state_colour(monitorColour);
        l.centre = state_colour(breakColour);
    } else if (disabled || (flags & 2)) {
        l.disk = state_colour(breakColour);
    } else if (!(flags & 1)) {
        l.disk = state_colour(disabledColour);
    } else if (flags & 4) {
        l.disk = state_colour(postColour);
    } else {
        l.disk = state_colour(monitorColour);
    }
    l.disk = l.disk.withAlpha(alpha);
    // An unset centre is transparent, and paintZoomed skips it for that reason. Giving it an alpha
    // would make it a visible spot.
    if (!l.centre.isTransparent()) l.centre = l.centre.withAlpha(alpha);
    l.textColour = (disabled || flags != 0
                        ? jcolor_themecolour("patchline_badge_text", juce::Colours::white)
                        : jcolor_themecolour("patchline_badge_idletext", juce::Colour(0xFF555555u)))
                       .withAlpha(alpha);
    return l;
}

void CordBadgeComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &m)
{
    const Look l = look();
    if (!l.shown) return;
    juce::Path disk;
    disk.addEllipse(0.0f, 0.0f, diameter, diameter);
    disk.applyTransform(m);
    // The shadow image is in the component's pixels, so the disk is transformed by hand and the
    // shadow drawn before the transform is added to g; afterwards it would be zoomed twice.
    paintShadow(g, disk);
    g.addTransform(m);
    const float d = diameter;
    g.setColour(l.disk);
    g.fillEllipse(0.0f, 0.0f, d, d);
    if (!l.centre.isTransparent()) {
        g.setColour(l.centre);
        // The inset of a fifth on each side leaves the outer disk visible as a ring.
        g.fillEllipse(0.2f * d, 0.2f * d, 0.6f * d, 0.6f * d);
    }
    if (l.text.isEmpty()) return;
    g.setColour(l.textColour);
    g.setFont(fontOf(l.fontHeight));
    g.drawText(l.text, juce::Rectangle<float>(0.0f, 0.0f, d, d), juce::Justification::centred, false);
}

// Unlike the round badge, this one does not depend on tracing: it shows for any live cord not
// hidden by the lock. Without a channel count the text stays empty and only the square is drawn.
CordBadgeComponent::Look CordInfoBadgeComponent::look() const
{
    Look l;
    t_object *c = cord->getObject();
    if (!c || !liveobject_check(c) || hiddenInLockedView()) return l;
    l.shown = true;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(c, gensym("channels"), &ac, &av) == ZOL_ERR_NONE && ac > 0 && av)
        l.text = juce::String(static_cast<juce::int64>(atom_getlong(av)));
    // The atoms are the caller's to free, and this is done whatever the call returned.
    if (av) sysmem_freeptr(av);
    l.fontHeight = l.text.length() < 2 ? 14.0f : l.text.length() == 2 ? 12.0f : 10.0f;
    ac = 0;
    // Cleared so that the second read does not start from the pointer just freed.
    av = nullptr;
    l.disk = jcolor_themecolour("patchline_infobadge", juce::Colours::black);
    // Fewer than three atoms do not make a colour, and the theme's colour set above stays.
    if (object_attr_getvalueof(c, gensym("paintcolor"), &ac, &av) == ZOL_ERR_NONE && ac >= 3 && av) {
        // Each of red, green and blue darkened to five sixths, truncated; alpha kept.
        auto channel = [&](int i) {
            // A component of 1.0 gives 212.49 and is stored as 212. The limit comes before the
            // cast, so values outside 0 to 1 cannot wrap round.
            return static_cast<juce::uint8>(juce::jlimit(0.0, 255.0, atom_getfloat(av + i) * 255.0 * 0.8333333));
        };
        // Three atoms carry no alpha and count as opaque. Alpha is rounded, not truncated: 0.5
        // gives 128.
        const double a = ac >= 4 ? atom_getfloat(av + 3) : 1.0;
        l.disk = juce::Colour(channel(0), channel(1), channel(2),
                              static_cast<juce::uint8>(juce::jlimit(0.0, 255.0, a * 255.0 + 0.5)));
    }
    if (av) sysmem_freeptr(av);
    l.textColour = jcolor_themecolour("patchline_infobadge_text", juce::Colours::white);
    return l;
}

void CordInfoBadgeComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &m)
{
    const Look l = look();
    if (!l.shown) return;
    juce::Path square;
    // The same corner radius as the fill below, so that the shadow follows its outline.
    square.addRoundedRectangle(0.0f, 0.0f, diameter, diameter, 4.0f);
    square.applyTransform(m);
    paintShadow(g, square);
    g.addTransform(m);
    g.setColour(l.disk);
    g.fillRoundedRectangle(0.0f, 0.0f, diameter, diameter, 4.0f);
    if (l.text.isEmpty()) return;
    g.setColour(l.textColour);
    g.setFont(fontOf(l.fontHeight));
    g.drawText(l.text, juce::Rectangle<float>(0.0f, 0.0f, diameter, diameter),
               juce::Justification::centred, false);
}

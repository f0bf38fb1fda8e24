// SPDX-License-Identifier: GPL-3.0-or-later
/* The assistance bubble for the let under the mouse: its text, colours, marker and side, put
   on the desktop pointing at the let's centre. Main thread. */
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/colors/themecolour.h"
#include "patcher/boxes/jbox_letqueries.h"
#include "ui/patcherview/overlays/AssistancePatcherComponentListener.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_prefs.h"
#include "zol_windows.h"

namespace {

// Tells the user what the inlet or outlet under the mouse is for, in a bubble that points at it.
// show collects the text, colours and preferred side from the hovered box, makes the bubble on
// first use and restyles it on later calls. showAt then turns the screen position into bounds
// within the window. If the "assistance" preference is off, the text goes to the clue window
// instead.
constexpr int bubbleWindowStyle = 1030;

// The bubble goes into the canvas's window, over everything in it. A window of its own on the
// desktop shows its clear pixels black on X: its visual has no alpha, and without a compositing
// manager nothing would blend them.
juce::Component *bubbleHost(PatcherComponent *canvas)
{
    return canvas ? canvas->getTopLevelComponent() : nullptr;
}

juce::Rectangle<double> patchingRect(t_object *box)
{
    // Starts as zeros, so a box that gives no rectangle yields an empty one.
    double r[4] = {};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, r);
    return {r[0], r[1], r[2], r[3]};
}

// The cord's own bounds; while the cord object gives none, those of its points.
juce::Rectangle<double> cordBounds(PatcherComponent *canvas, t_object *cord)
{
    CordComponent *c = canvas->findCordComponent(cord);
    if (!c) return {};
    juce::Rectangle<double> r = c->canvasBounds();
    if (!r.isEmpty()) return r;
    const std::vector<juce::Point<double>> points = c->allPoints();
    for (size_t i = 0; i < points.size(); ++i)
        r = i == 0 ? juce::Rectangle<double>(points[i], points[i])
                   : r.getUnion(juce::Rectangle<double>(points[i], points[i]));
    return r;
}

}  // namespace

AssistanceBubble::AssistanceBubble()
{
    // No fade times, so the bubble does not lag behind the mouse as it moves between lets.
    setFadeTimes(0, 0);
    setArrow(false);
    setCompactMargins();
    hasTargetCircle = true;
    setCornerSize(4.0f);
}

void AssistanceBubble::showAt(juce::Point<int> p, juce::Rectangle<int> target)
{
    constexpr int gap = 8;
    point = p;
    // Laid out in the parent's coordinates: the screen's on the desktop.
    if (juce::Component *parent = getParentComponent()) {
        // Both arrive in screen coordinates; null as the source component means the screen to
        // JUCE. Without a parent they are used as they are.
        p = parent->getLocalPoint(nullptr, p);
        target = parent->getLocalArea(nullptr, target);
    }
    const juce::Point<int> size = bodySize();
    juce::Rectangle<int> body(size.x, size.y);
    // With p.x at 300 and a body 100 wide, x is 308 to the right, 192 to the left and 250 when
    // centred.
    const int x = placement > 0   ? p.x + gap
                  : placement < 0 ? p.x - gap - body.getWidth()
                                  : p.x - body.getWidth() / 2;
    // Below the whole target and not just below the point, so the body does not cover the box.
    body.setPosition(x, target.getBottom() + gap);
    // In a window the body stays inside it, where it can be read whole.
    if (juce::Component *parent = getParentComponent())
        body.setX(juce::jlimit(0, std::max(0, parent->getWidth() - body.getWidth()), body.getX()));
    layoutBubble(this, p.x, p.y, body);
}

AssistanceComponent::AssistanceComponent(PatcherComponent *c) : canvas(c) {}

// The clue window is cleared only if this component wrote to it, so a hint from elsewhere is left
// alone.
AssistanceComponent::~AssistanceComponent()
{
    if (bubble) bubble->dismiss();
    bubble.reset();
    if (cluedInstead) jclue_clear();
}

// Keeps the bubble away from the cord being dragged, judged by the first one alone. For a box at x
// 200, a cord that begins at 150 comes from the left and gives 1, the right side; one that begins
// at 190 and reaches 260 gives -1. The left test comes first, so a cord that extends both ways
// gives 1. Without a dragged cord the result is 0, centred.
int AssistanceComponent::sidePreference(PatcherComponent *canvas, BoxComponent *box)
{
    const auto &cords = canvas->getDragCords();
    if (cords.empty() || !box) return 0;
    const juce::Rectangle<double> bounds = cordBounds(canvas, cords.front().cord);
    const double left = bounds.getX(), right = bounds.getRight();
    const double boxX = patchingRect(box->getObject()).getX();
    if (left < boxX - 20.0) return 1;
    if (right > boxX) return -1;
    return 0;
}

void AssistanceComponent::show()
{
    BoxComponent *box = canvas->getHoverBox();
    const int kind = canvas->getHoverKind();
    // Returns without touching a bubble that is already up; hiding it is not done here.
    if (!box || (kind != PatcherComponent::hoverInlet && kind != PatcherComponent::hoverOutlet))
        return;
    const bool outlet = kind == PatcherComponent::hoverOutlet;
    const int n = canvas->getHoverIndex();
    t_object *b = box->getObject();
    const juce::Rectangle<double> r = patchingRect(b);
    // Both corners are mapped, so the target has the size of the box on screen at the current
    // zoom.
    const juce::Rectangle<int> target(canvas->canvasToScreenPoint(r.getX(), r.getY()),
                                      canvas->canvasToScreenPoint(r.getRight(), r.getBottom()));
    double let[4] = {};
    jbox_letrect(b, n, outlet, let);
    // The let rectangle is relative to the box: a box at x 100 with a let at 10 that is 8 wide has
    // its centre at 114.
    const juce::Point<double> centre(r.getX() + let[0] + let[2] / 2, r.getY() + let[1] + let[3] / 2);
    const int side = sidePreference(canvas, box);

    char text[ZOL_ASSIST_SIZE];
    char cold = 0;
    jbox_assist(b, outlet ? ZOL_ASSIST_OUTLET : ZOL_ASSIST_INLET, n, text, &cold, jbox_get_object(b));
    // The cold flag counts for inlets only, so an outlet keeps the ordinary accent whatever the
    // box reports.
    const bool coldInlet = !outlet && cold;
    const juce::Colour letColour =
        jcolor_themecolour(outlet      ? "patcher_outlet"
                           : coldInlet ? "patcher_cool_inlet"
                                       : "patcher_hot_inlet",
                           juce::Colour());
    const juce::Colour background = jcolor_themecolour("assistance_background", juce::Colour());
    const juce::Colour textColour = jcolor_themecolour("assistance_text", juce::Colour());
    const juce::Point<int> pointing = canvas->canvasToScreenPoint(centre.x, centre.y);

    // Built once and kept for later calls. It joins the canvas's window where there is one and
    // becomes a desktop window of its own otherwise.
    if (!bubble) {
        bubble = std::make_unique<AssistanceBubble>();
        bubble->setInterceptsMouseClicks(false, false);
        bubble->setAlwaysOnTop(true);
        if (juce::Component *host = bubbleHost(canvas)) host->addAndMakeVisible(bubble.get());
        else bubble->addToDesktop(bubbleWindowStyle);
        bubble->setVisible(true);
    }
    AssistanceBubble::Look &look = bubble->look;
    const double zoom = canvas->transform()->getZoom();
    // Grows with the zoom to match the let: 3 at zoom 1, 6 at zoom 2.
    bubble->targetCircleRadius = float(3.0 * zoom);
    look.outletMarker = outlet;
    const juce::Colour accent =
        coldInlet ? jcolor_themecolour("assistance_accent_cold", juce::Colour(0xFF0000FFu))
                  : jcolor_themecolour("assistance_accent", juce::Colour(0xFFFF0000u));
    // 0x4C of 255 is about 30 percent opacity, so the let can still be seen through the marker.
    bubble->targetCircleColour = accent.withAlpha(juce::uint8(0x4C));
    // Has to be set before showAt, which chooses the horizontal position by it.
    bubble->setPlacement(side);
    // The third colour is a darker, fully opaque shade of the background. The products are cut to
    // whole numbers, so 200 becomes 173.
    bubble->setColours(background, background,
                       juce::Colour::fromRGBA(juce::uint8(background.getRed() * 0.8695652),
                                              juce::uint8(background.getGreen() * 0.8695652),
                                              juce::uint8(background.getBlue() * 0.8695652), 255));
    look.activityDark = jcolor_themecolour("assistance_activity_dark", juce::Colour(0xFF282828u));
    look.activityLet = letColour;
    bubble->textColour = textColour;
    bubble->setCornerSize(4.0f);
    // Read at each call, so a changed preference takes effect with the next let.
    bubble->painted = preferences_getchar("assistance") != 0;
    if (!bubble->painted) {
        t_symbol *name = object_classname(b);
        jclue_settext(0, name ? name->s_name : "", text);
        // Remembered so that the destructor knows it has a clue text to clear.
        cluedInstead = true;
    }
    bubble->setText(juce::String::fromUTF8(text));
    bubble->showAt(pointing, target);
    bubble->appear();
    bubble->restartFade();
}

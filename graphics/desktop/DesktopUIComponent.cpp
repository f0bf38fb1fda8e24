// SPDX-License-Identifier: GPL-3.0-or-later
/* The desktop window: paints through its owner's "paint" with a context around the paint's
   Graphics, forwards hit tests and mouse events to the owner, and fades by a 30 Hz timer that
   recomputes the opacity from the time left. Main thread. */
#include "graphics/desktop/DesktopUIComponent.h"

#include <algorithm>
#include <cmath>

#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/desktop/ui_clock.h"
#include "zol_jdisplay.h"

namespace {

namespace DesktopUIComponent_local {
t_symbol *sym(const char *name)
{
    return gensym(name);
}
}  // namespace DesktopUIComponent_local

}  // namespace

DesktopUIComponent::DesktopUIComponent(t_object *owner, int32_t style)
    : owner(owner), style(style)
{
    // The owner may leave pixels unpainted and the fade draws translucently, so the toolkit must
    // not assume the window covers what lies behind it.
    setOpaque(false);
}

DesktopUIComponent::~DesktopUIComponent()
{
    // Stopped here so that no tick can call timerCallback on a window already being destroyed.
    stopTimer();
}

// Times are in milliseconds, and 0 makes setVisibleFading switch at once. A running fade keeps its
// end time but divides by the new length at its next tick, so set these before starting one.
void DesktopUIComponent::setFadeTimes(int32_t in_ms, int32_t out_ms)
{
    fade_in = in_ms;
    fade_out = out_ms;
}

// Only sets the direction, the end time and the timer; timerCallback works out each opacity from
// them.
void DesktopUIComponent::setVisibleFading(bool visible)
{
    juce::uint32 now = ui_clock::now();
    if (visible) {
        if (fade_in == 0) {
            setVisible(true);
            return;
        }
        fading_in = 1;
        double remaining = 1.0;
        if (isVisible()) {
            if (alpha == 1.0f) return;
            // A fade in that starts part way takes only the time still needed. With alpha 0.25 and
            // fade_in 400 the end is 300 ms away, and the timer's formula gives 1 - 300/400 = 0.25
            // there, so the opacity does not jump.
            if (alpha > 0.0f && alpha < 1.0f) remaining = 1.0 - alpha;
            repaint();
        } else {
            // Cleared before the window is shown, so that its first paint is not at full opacity.
            alpha = 0.0f;
            setVisible(true);
        }
        fade_end = now + static_cast<juce::uint32>(fade_in * remaining);
        startTimer(fadeTickMs);
        return;
    }
    if (fade_out == 0) {
        setVisible(false);
        return;
    }
    // The window stays visible while it fades out; the tick that brings the opacity to 0 hides it.
    fading_in = 0;
    fade_end = now + static_cast<juce::uint32>(fade_out);
    startTimer(fadeTickMs);
    repaint();
}

void DesktopUIComponent::timerCallback()
{
    // Signed difference, so a late tick past the end reads as none left.
    auto left = static_cast<int32_t>(fade_end - ui_clock::now());
    // The subtraction also holds when the unsigned clock wraps: an end of 5 read at 4294967290
    // leaves 11.
    double remaining = std::max(0, left);
    if (fading_in) {
        // With fade_in 400 and 100 ms left the opacity is 0.75. A length that is not positive goes
        // straight to 1 and avoids the division.
        alpha = fade_in > 0 ? static_cast<float>(1.0 - remaining / fade_in) : 1.0f;
        repaint();
        // Once fully shown there is nothing left to fade, so the timer stops here.
        if (alpha >= 1.0f) {
            alpha = 1.0f;
            stopTimer();
        }
        return;
    }
    // The mirror of the fade in: 50 ms left of 200 gives 0.25. With no time left the quotient is
    // exactly 0, so the comparison below needs no tolerance.
    alpha = fade_out > 0 ? static_cast<float>(remaining / fade_out) : 0.0f;
    if (alpha != 0.0f) {
        repaint();
        return;
    }
    setVisible(false);
    stopTimer();
}

void DesktopUIComponent::paint(juce::Graphics &g)
{
    t_jgraphics *made = jgraphics_create_for_graphics(g, nullptr, getWidth(), getHeight());
    if (!made) return;
    // Published for getContext during the owner's paint only, and set back to null afterwards so
    // that no one keeps reading a destroyed context.
    context = made;
    if (method m = zgetfn(owner, DesktopUIComponent_local::sym("paint"))) {
        // An opacity on the Graphics alone would last only until the owner's first colour;
        // a transparency layer fades everything the owner paints.
        const bool faded = alpha < 1.0f;
        if (faded) g.beginTransparencyLayer(alpha);
        reinterpret_cast<void (*)(t_object *, t_jdesktopui *)>(m)(owner, jdesktopui_handle(this));
        // Closing the layer is what draws its contents at the reduced opacity, so each begin needs
        // its end before g goes out of use.
        if (faded) g.endTransparencyLayer();
    }
    jgraphics_destroy(made);
    context = nullptr;
}

bool DesktopUIComponent::hitTest(int x, int y)
{
    method m = zgetfn(owner, DesktopUIComponent_local::sym("hittest"));
    // An owner without the method gets the toolkit's own test. Otherwise any nonzero answer counts
    // as a hit.
    if (!m) return juce::Component::hitTest(x, y);
    using HitTest = t_atom_long (*)(t_object *, t_jdesktopui *, t_atom_long, t_atom_long);
    return reinterpret_cast<HitTest>(m)(owner, jdesktopui_handle(this), x, y) != 0;
}

// Shared by the mouse callbacks except the wheel. The method is looked up by name at each event,
// and an owner without it ignores the event. The cast is unchecked, so the owner's method must
// take exactly the arguments of Mouse.
void DesktopUIComponent::forwardMouse(const char *name, const juce::MouseEvent &e)
{
    method m = zgetfn(owner, DesktopUIComponent_local::sym(name));
    if (!m) return;
    // The event may be expressed relative to another component, so it is converted to this
    // window's coordinates first.
    juce::MouseEvent here = e.getEventRelativeTo(this);
    t_pt pt{here.position.x, here.position.y};
    using Mouse = void (*)(t_object *, t_jdesktopui *, t_pt, t_atom_long);
    const int32_t modifiers = jkeyboard_convert_modifiers(e.mods.getRawFlags(), 0);
    reinterpret_cast<Mouse>(m)(owner, jdesktopui_handle(this), pt, modifiers);
}

void DesktopUIComponent::mouseMove(const juce::MouseEvent &e)
{
    forwardMouse("mousemove", e);
}
void DesktopUIComponent::mouseEnter(const juce::MouseEvent &e)
{
    forwardMouse("mouseenter", e);
}
// The owner knows this event as "mouseleave", not by the toolkit's name for it.
void DesktopUIComponent::mouseExit(const juce::MouseEvent &e)
{
    forwardMouse("mouseleave", e);
}
void DesktopUIComponent::mouseDown(const juce::MouseEvent &e)
{
    forwardMouse("mousedown", e);
}
// A drag goes on outside the window, so the point can be negative or lie beyond its size.
void DesktopUIComponent::mouseDrag(const juce::MouseEvent &e)
{
    forwardMouse("mousedrag", e);
}
void DesktopUIComponent::mouseUp(const juce::MouseEvent &e)
{
    forwardMouse("mouseup", e);
}
// The toolkit reports the two clicks as ordinary presses as well, so the owner also receives their
// "mousedown" and "mouseup".
void DesktopUIComponent::mouseDoubleClick(const juce::MouseEvent &e)
{
    forwardMouse("mousedoubleclick", e);
}

// Kept apart from forwardMouse because the owner's method takes two more arguments, the horizontal
// and vertical deltas, passed on unscaled.
void DesktopUIComponent::mouseWheelMove(const juce::MouseEvent &e,
                                        const juce::MouseWheelDetails &w)
{
    method m = zgetfn(owner, DesktopUIComponent_local::sym("mousewheel"));
    if (!m) return;
    juce::MouseEvent here = e.getEventRelativeTo(this);
    t_pt pt{here.position.x, here.position.y};
    using Wheel = void (*)(t_object *, t_jdesktopui *, t_pt, t_atom_long, double, double);
    const int32_t modifiers = jkeyboard_convert_modifiers(e.mods.getRawFlags(), 0);
    reinterpret_cast<Wheel>(m)(owner, jdesktopui_handle(this), pt, modifiers,
                               w.deltaX, w.deltaY);
}

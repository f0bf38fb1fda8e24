// SPDX-License-Identifier: GPL-3.0-or-later
/* The calls on desktop windows; each ignores a null window. Main thread. */
#include <cmath>
#include <new>

#include "graphics/desktop/DesktopUIComponent.h"

namespace {

// The nudge breaks ties upward, since nearbyint in the default rounding mode sends halves to the
// even neighbour: 2.5 would give 2 but gives 3, and -2.5 gives -2.
int round_half_up(double v)
{
    return static_cast<int>(std::nearbyint(v + 1.5e-8));
}

juce::Rectangle<int> rounded(const t_rect &r)
{
    return {round_half_up(r.x), round_half_up(r.y), round_half_up(r.width),
            round_half_up(r.height)};
}

}  // namespace

// The window is the caller's until jdesktopui_destroy deletes it. It starts hidden, a null rect
// leaves the bounds the constructor gave, and an exception comes back as null.
t_jdesktopui *jdesktopui_new(t_object *owner, int32_t style, t_rect *rect) noexcept
{
    try {
        auto *window = new DesktopUIComponent(owner, style);
        if (rect) window->setBounds(rounded(*rect));
        // The bounds are set before this, so the native window is created at its place rather than
        // moved there.
        window->addToDesktop(juce::ComponentPeer::windowIsTemporary |
                             juce::ComponentPeer::windowIgnoresKeyPresses);
        window->setVisible(false);
        return jdesktopui_handle(window);
    } catch (...) {
        return nullptr;
    }
}

void jdesktopui_destroy(t_jdesktopui *x) noexcept
{
    delete jdesktopui_component(x);
}

void jdesktopui_setvisible(t_jdesktopui *x, int32_t visible) noexcept
{
    if (x) jdesktopui_component(x)->setVisibleFading(visible != 0);
}

void jdesktopui_setalwaysontop(t_jdesktopui *x, int32_t flag) noexcept
{
    if (x) jdesktopui_component(x)->setAlwaysOnTop(flag != 0);
}

void jdesktopui_setrect(t_jdesktopui *x, t_rect *rect) noexcept
{
    if (x && rect) jdesktopui_component(x)->setBounds(rounded(*rect));
}

void jdesktopui_setposition(t_jdesktopui *x, t_pt pt) noexcept
{
    if (x) jdesktopui_component(x)->setTopLeftPosition(round_half_up(pt.x), round_half_up(pt.y));
}

void jdesktopui_getrect(t_jdesktopui *x, t_rect *rect) noexcept
{
    if (!rect) return;
    *rect = t_rect{0.0, 0.0, 0.0, 0.0};
    // By now rect holds zeros, so a null window gives an empty rectangle and not the caller's old
    // values.
    if (!x) return;
    juce::Rectangle<int> b = jdesktopui_component(x)->getBounds();
    *rect = t_rect{double(b.getX()), double(b.getY()), double(b.getWidth()),
                   double(b.getHeight())};
}

void jdesktopui_setfadetimes(t_jdesktopui *x, int32_t fade_in_ms, int32_t fade_out_ms) noexcept
{
    if (x) jdesktopui_component(x)->setFadeTimes(fade_in_ms, fade_out_ms);
}

void jdesktopui_redraw(t_jdesktopui *x) noexcept
{
    if (x) jdesktopui_component(x)->repaint();
}

void jdesktopui_redrawrect(t_jdesktopui *x, t_rect *rect) noexcept
{
    if (x && rect) jdesktopui_component(x)->repaint(rounded(*rect));
}

t_jgraphics *jdesktopui_get_jgraphics(t_jdesktopui *x) noexcept
{
    return x ? jdesktopui_component(x)->getContext() : nullptr;
}

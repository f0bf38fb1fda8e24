// SPDX-License-Identifier: GPL-3.0-or-later
/* Keeping a window's title bar on a display ("moveifoffdisplay"): a window whose title strip
   lies wholly off the area of all displays moves back by the shortest way, keeping its size,
   so it can always be dragged. Main thread. */
#include "ui/windows/frames/windowdisplay_internal.h"

#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/frames/jwind_internal.h"

namespace {

constexpr int assumed_title_height = 20;  // a title bar the native frame does not report

juce::Rectangle<int> all_displays()
{
    juce::Rectangle<int> area;
    for (const juce::Displays::Display &d : juce::Desktop::getInstance().getDisplays().displays)
        area = area.isEmpty() ? d.userArea : area.getUnion(d.userArea);
    return area;
}

// Overlapping or sharing an edge.
bool touches(juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    return a.getX() <= b.getRight() && b.getX() <= a.getRight() && a.getY() <= b.getBottom() &&
           b.getY() <= a.getBottom();
}

}  // namespace

void jwind_moveifoffdisplay(t_jwind *x) noexcept
{
    ZolTopLevelWindow *w = x->component;
    if (!w || !w->getPeer() || w->peerStateTest()) return;
    const juce::Rectangle<int> area = all_displays();
    if (area.isEmpty()) return;
    const juce::BorderSize<int> frame = w->getNativeFrame();
    int top = frame.getTop();
    if (top == 0 && w->hasTitleBar()) top = assumed_title_height;
    const juce::Rectangle<int> window = w->getScreenBounds();
    const juce::Rectangle<int> strip(window.getX() - frame.getLeft(), window.getY() - top,
                                     window.getWidth() + frame.getLeftAndRight(), top);
    if (touches(strip, area)) return;
    int dx = 0, dy = 0;
    if (strip.getX() < area.getX()) dx = area.getX() - strip.getX();
    else if (strip.getRight() > area.getRight()) dx = area.getRight() - strip.getRight();
    if (strip.getY() < area.getY()) dy = area.getY() - strip.getY();
    else if (window.getY() > area.getBottom())
        dy = area.getBottom() - window.getHeight() / 2 - window.getY();
    w->setTopLeftPosition(window.getX() + dx, window.getY() + dy);
}

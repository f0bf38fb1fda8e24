// SPDX-License-Identifier: GPL-3.0-or-later
/* The magnifier's window: its geometry, its painting, which of its pixels take the mouse, its
   showing and hiding, and the mouse events it hears from every component while it shows.
   The window's place is remembered at each hide for the next show. Main thread. */
#include <cmath>

#include "graphics/colors/themecolour.h"
#include "ui/windows/toolwindows/PatcherMagnifierComponent.h"

namespace {

// The screen rectangle of the last hidden magnifier; 0 until the first hide.
double remembered[4] = {0, 0, 0, 0};

}  // namespace

// show() then finds zeros where it looks for a remembered corner and centres the window on the
// primary display.
void magnifier_forgetplace(void) noexcept
{
    for (double &v : remembered) v = 0;
}

PatcherMagnifierComponent::PatcherMagnifierComponent(t_object *magnifier) : owner(magnifier)
{
    addChildComponent(settingsButton);
    settingsButton.setVisible(true);
    settingsButton.toBack();
    addChildComponent(clip);
    clip.setInterceptsMouseClicks(false, false);  // the lens itself is dragged
    clip.setVisible(true);
    // Sent back after the button was, so the lens content ends up behind the button.
    clip.toBack();
    setAlwaysOnTop(true);
    // The first size calls resized(), so the lens and corner paths exist before the first paint or
    // hit test.
    setBounds(100, 100, 200, 200);
}

PatcherMagnifierComponent::~PatcherMagnifierComponent()
{
    // hide() also unregisters globalMouse; the desktop would otherwise keep a pointer to a member
    // of a destroyed object.
    if (isOnDesktop()) hide();
}

void PatcherMagnifierComponent::resized()
{
    const float w = float(getWidth()), h = float(getHeight());
    clip.setBounds(getLocalBounds());
    lensPath.clear();
    lensPath.addEllipse(5.0f, 5.0f, w - 10.0f, h - 10.0f);
    // The clip covers the whole window from its origin, so the path can be used in the same
    // coordinates by clip, painting and hit test.
    clip.setClipPath(lensPath);

    // The region between the lens's lower-right quarter and the window's corner.
    const float rx = (w - 10.0f) / 2.0f, ry = (h - 10.0f) / 2.0f;
    cornerPath.clear();
    // JUCE measures angles clockwise from the top, so this runs from the lens's rightmost point to
    // its lowest. In a 200 by 200 window that is (195, 100) to (100, 195), closed by way of (195,
    // 195).
    cornerPath.addCentredArc(rx + 5.0f, ry + 5.0f, rx, ry, 0.0f,
                             juce::MathConstants<float>::halfPi, juce::MathConstants<float>::pi,
                             true);
    cornerPath.lineTo(w - 5.0f, h - 5.0f);
    cornerPath.closeSubPath();

    // The button sits in that corner, as far in as the lens leaves room.
    const int iw = getWidth(), ih = getHeight();
    // r reaches from the centre to the corner; r less half the width is the diagonal gap, and the
    // factor 0.5 under the root turns it into a distance along each axis. At 200 by 200, r is
    // 141.4, the gap 41.4 and k 29, so the button is 14 by 14 at (171, 171).
    const double r = std::sqrt(double(iw / 2.0) * (iw / 2.0) + double(ih / 2.0) * (ih / 2.0));
    const int k = int(std::lround(std::sqrt((r - iw / 2.0) * (r - iw / 2.0) * 0.5) + 1.5e-8));
    settingsButton.setBounds(iw - k, ih - k, k / 2, k / 2);
}

void PatcherMagnifierComponent::paint(juce::Graphics &g)
{
    g.setColour(jcolor_themecolour("formatpalette_background", juce::Colour()));
    g.strokePath(lensPath, juce::PathStrokeType(ringThickness));
    g.fillPath(cornerPath);
    g.strokePath(cornerPath, juce::PathStrokeType(ringThickness));
    // target is a safe pointer: it turns null when the canvas is deleted, and the next paint shows
    // the empty lens.
    if (!target) {
        g.setColour(jcolor_themecolour("magnifier_empty_lens", juce::Colour(0x66000000u)));
        g.fillPath(lensPath);
    }
}

// Shared by hitTest() and the global press handler, so the area that takes the mouse is also the
// area that starts a drag.
bool PatcherMagnifierComponent::onLens(juce::Point<float> local) const
{
    return lensPath.contains(local, 1.0f) || cornerPath.contains(local, 1.0f);
}

bool PatcherMagnifierComponent::hitTest(int x, int y)
{
    return onLens({float(x), float(y)});
}

void PatcherMagnifierComponent::toggle()
{
    if (isOnDesktop()) hide();
    else show();
}

void PatcherMagnifierComponent::show()
{
    // A second call must not register the mouse listener again or move the window.
    if (isOnDesktop()) return;
    setVisible(true);
    if (remembered[0] != 0 && remembered[1] != 0)
        setTopLeftPosition(int(remembered[0]), int(remembered[1]));
    else if (const auto *display =
                 juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        setCentrePosition(display->userArea.getCentre());
    addToDesktop(juce::ComponentPeer::windowIsTemporary |
                 juce::ComponentPeer::windowIgnoresKeyPresses);
    juce::Desktop::getInstance().addGlobalMouseListener(&globalMouse);
    // Fills the lens without waiting for a mouse move. In the Alt mode without Alt there is no
    // point, and the lens starts empty.
    if (const std::optional<juce::Point<int>> at = modePoint()) retarget(*at);
}

void PatcherMagnifierComponent::hide()
{
    if (!isOnDesktop()) return;
    // Read while the window is on the desktop, so these are the screen coordinates show() hands
    // back to setTopLeftPosition().
    const juce::Rectangle<int> shown = getScreenBounds();
    remembered[0] = shown.getX();
    remembered[1] = shown.getY();
    remembered[2] = shown.getWidth();
    remembered[3] = shown.getHeight();
    juce::Desktop::getInstance().removeGlobalMouseListener(&globalMouse);
    removeFromDesktop();
    setVisible(false);
    release();
}

std::optional<juce::Point<int>> PatcherMagnifierComponent::modePoint() const
{
    // For a 200 by 200 window at (100, 100) this gives (200, 200).
    if (mode == underMagnifier) return localPointToGlobal(getLocalBounds().getCentre());
    if (mode == underCursorWithAlt && !juce::ModifierKeys::currentModifiers.isAltDown())
        return std::nullopt;
    return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
}

void PatcherMagnifierComponent::moved(const juce::MouseEvent &e)
{
    // Mode 3 ignores the pointer. When Alt is released in mode 2, the lens keeps its last view.
    if (mode == underCursor || (mode == underCursorWithAlt && e.mods.isAltDown()))
        retarget(e.getScreenPosition());
}

void PatcherMagnifierComponent::GlobalMouse::mouseMove(const juce::MouseEvent &e)
{
    magnifier.moved(e);
}

void PatcherMagnifierComponent::GlobalMouse::mouseDown(const juce::MouseEvent &e)
{
    PatcherMagnifierComponent &m = magnifier;
    // Presses anywhere arrive here with coordinates relative to the component pressed, hence the
    // conversion. A press on the settings button is not the window's own and starts no drag.
    m.dragIgnored = !(e.eventComponent == &m && m.onLens(e.getEventRelativeTo(&m).position));
    if (!m.dragIgnored) m.dragStart = m.getPosition();
}

void PatcherMagnifierComponent::GlobalMouse::mouseDrag(const juce::MouseEvent &e)
{
    PatcherMagnifierComponent &m = magnifier;
    if (m.menuOpen) return;
    if (e.eventComponent != &m) {
        // A drag in another component counts as a move, so the lens follows the pointer during it.
        m.moved(e);
        return;
    }
    if (m.dragIgnored) return;
    // Screen positions are used because local ones would shift with the moving window. From a
    // start at (100, 100), a pointer going from (150, 150) to (180, 140) puts the window at (130,
    // 90).
    m.setTopLeftPosition(m.dragStart + (e.getScreenPosition() - e.getMouseDownScreenPosition()));
    if (m.mode == underMagnifier) m.retarget(m.localPointToGlobal(m.getLocalBounds().getCentre()));
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The holder window around a view's canvas and its click screen. The canvas belongs to the
   view: the window shows it without owning it and lets go of it when it goes. */
#include "ui/windows/toolwindows/JPatcherHolderComponent.h"

#include <algorithm>
#include <cmath>

#include "ui/windows/frames/viewcanvas.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"

namespace {

// The nearest integer, halves away from zero (the toolkit's own rounding takes halves to even).
int viewholder_round(double v)
{
    // NaN and infinities give 0 because lround has no defined result for them. The clamp keeps the
    // rest within int, so 3e9 becomes 2147483647, while 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -2147483648.0, 2147483647.0)));
}

}  // namespace

void RoundedResizableWindow::paint(juce::Graphics &g)
{
    g.setColour(fillColour());
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 15.0f);
    if (!isFullScreen())
        getLookAndFeel().drawResizableWindowBorder(g, getWidth(), getHeight(),
                                                   getBorderThickness(), *this);
}

void RoundedResizableWindow::resized()
{
    juce::ResizableWindow::resized();
    // The base call places the corner first, so this must follow it. The 18-pixel square ends 6
    // pixels short of both edges: at 176, 76 in a 200 by 100 window.
    if (resizableCorner) resizableCorner->setBounds(getWidth() - 24, getHeight() - 24, 18, 18);
}

// The false keeps the base constructor from putting the window on the desktop. That waits for the
// body, where getDesktopWindowStyleFlags resolves to this class's version. With a null canvas the
// window has no content, but the click screen still exists.
JPatcherHolderComponent::JPatcherHolderComponent(t_object *v, t_object *t, t_object *o)
    : RoundedResizableWindow("PatcherHolder", juce::Colours::white.withAlpha(juce::uint8(102)),
                             false),
      view(v), target(t), owner(o)
{
    juce::Component *canvas = view_canvas_component(view);
    clickScreen = std::make_unique<PatcherClickScreen>(this, canvas, target, owner, view);
    if (canvas) setContentNonOwned(canvas, false);
    setAlwaysOnTop(true);
    setWantsKeyboardFocus(true);
    addToDesktop(getDesktopWindowStyleFlags());
    askOwner();
}

void JPatcherHolderComponent::askOwner()
{
    t_atom_long options = 0;
    if (owner && zgetfn(owner, gensym("holderoptions")))
        object_method(owner, gensym("holderoptions"), &options);
    // The options are bits and stay 0 without an answer: 1 makes the window resizable with a
    // corner, 4 gives it its own constrainer, 5 does both.
    if (options & 1) setResizable(true, true);
    if (options & 4) {
        // A new constrainer allows 0 to 1073741823 each way and no fixed aspect ratio.
        constrainer = std::make_unique<juce::ComponentBoundsConstrainer>();
        setConstrainer(constrainer.get());
    }
    double limits[4] = {-1, 0, 0, 0};
    if (owner && zgetfn(owner, gensym("resizelimits")))
        object_method(owner, gensym("resizelimits"), limits);
    // The preset -1 survives when the owner lacks the message or leaves the array alone, and then
    // no limits are set. Otherwise the order is minimum width, minimum height, maximum width,
    // maximum height.
    if (limits[0] == -1) return;
    int l[4];
    for (int i = 0; i < 4; ++i) l[i] = viewholder_round(limits[i]);
    // The toolkit refuses negative minimums and maximums below them.
    const int minW = std::max(0, l[0]), minH = std::max(0, l[1]);
    // A maximum below its minimum is raised to it: 100, 50, 80, 400 fixes the width at 100 and
    // lets the height run from 50 to 400.
    const int maxW = std::max(minW, l[2]), maxH = std::max(minH, l[3]);
    if (constrainer) {
        constrainer->setMinimumWidth(minW);
        constrainer->setMinimumHeight(minH);
        constrainer->setMaximumWidth(maxW);
        constrainer->setMaximumHeight(maxH);
    } else {
        // setResizeLimits writes to the window's built-in constrainer, which is out of use once
        // askOwner has installed another, hence the two branches.
        setResizeLimits(minW, minH, maxW, maxH);
    }
}

// The order matters. The window holds a bare pointer to the constrainer, so it is detached before
// being freed. Clearing the content only detaches the canvas, which the window does not own, and
// the click screen then takes itself off the canvas.
JPatcherHolderComponent::~JPatcherHolderComponent()
{
    if (isCurrentlyModal(false)) exitModalState(0);
    setConstrainer(nullptr);
    constrainer.reset();
    clearContentComponent();
    clickScreen.reset();
}

int JPatcherHolderComponent::getDesktopWindowStyleFlags() const
{
    return RoundedResizableWindow::getDesktopWindowStyleFlags() &
           ~(juce::ComponentPeer::windowAppearsOnTaskbar |
             juce::ComponentPeer::windowHasDropShadow);
}

juce::Colour JPatcherHolderComponent::fillColour() const
{
    t_object *patcher = view ? patcherview_get_patcher(view) : nullptr;
    t_jrgba c{};
    if (!patcher || jpatcher_get_bgcolor(patcher, &c) != ZOL_ERR_NONE)
        return juce::Colours::black.withAlpha(juce::uint8(127));
    return juce::Colour(jrgba_to_pixel(c.red, c.green, c.blue, c.alpha));
}

// Resetting first drops the box and caption left from the last showing. hide() takes the window
// off the desktop, so it is added again here, before the focus and the modal state, which need a
// showing window.
void JPatcherHolderComponent::show()
{
    clickScreen->reset();
    setVisible(true);
    addToDesktop(getDesktopWindowStyleFlags());
    grabKeyboardFocus();
    enterModalState(true, nullptr, false);
}

void JPatcherHolderComponent::hide()
{
    // Hiding gives the focus away; that is no reason to close a second time.
    const bool wasClosing = closing;
    // The old value is restored at the end rather than false, because inputAttemptWhenModal sets
    // the flag before calling and keeps it set until its own last step.
    closing = true;
    if (view) object_attr_setlong(view, gensym("visible"), 0);
    setVisible(false);
    if (isOnDesktop()) removeFromDesktop();
    closing = wasClosing;
}

bool JPatcherHolderComponent::keyPressed(const juce::KeyPress &key)
{
    return clickScreen->keyPressed(key);
}

void JPatcherHolderComponent::focusOfChildComponentChanged(FocusChangeType)
{
    if (closing) return;
    juce::Component *focused = getCurrentlyFocusedComponent();
    // Focus on the window or anything inside it is no reason to close. A null focused component,
    // when nothing here has the focus, does close it.
    if (focused == this || isParentOf(focused)) return;
    exitModalState(0);
    if (clickScreen->getOwner()) clickscreen_tell(owner, "invisaction");
    hide();
    clickscreen_tell(target, "showtarget");
}

void JPatcherHolderComponent::inputAttemptWhenModal()
{
    // Set before the modal state ends, so that focus changes on the way out do not make
    // focusOfChildComponentChanged close the window and tell the target a second time.
    closing = true;
    exitModalState(0);
    hide();
    clickscreen_tell(target, "showtarget");
    closing = false;
}

t_rect JPatcherHolderComponent::getContentRect() const
{
    // The toolkit asks for the border without promising constness.
    const juce::BorderSize<int> b = const_cast<JPatcherHolderComponent *>(this)->getBorderThickness();
    const juce::Rectangle<int> r = getBounds();
    return {double(r.getX() + b.getLeft()), double(r.getY() + b.getTop()),
            double(r.getWidth() - b.getLeftAndRight()), double(r.getHeight() - b.getTopAndBottom())};
}

void JPatcherHolderComponent::setBoundsFromRect(const t_rect &rect)
{
    const juce::BorderSize<int> b = getBorderThickness();
    const juce::Rectangle<int> bounds(
        viewholder_round(rect.x - b.getLeft()), viewholder_round(rect.y - b.getTop()),
        viewholder_round(rect.width + b.getLeftAndRight()),
        viewholder_round(rect.height + b.getTopAndBottom()));
    setBounds(bounds);
    // The ratio is that of the outer bounds, border included: content of 292 by 192 in a 4-pixel
    // border makes 300 by 200, so 1.5. A ratio of 0 means none is fixed, which also avoids
    // dividing by a zero height.
    if (constrainer)
        constrainer->setFixedAspectRatio(
            bounds.getHeight() > 0 ? double(bounds.getWidth()) / bounds.getHeight() : 0.0);
}

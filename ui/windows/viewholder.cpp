// SPDX-License-Identifier: GPL-3.0-or-later
/* The holder window around a view's canvas and its click screen. The canvas belongs to the
   view: the window shows it without owning it and lets go of it when it goes. */
#include "ui/windows/viewholder.h"

#include "ui/windows/countbadge.h"
#include "zol_attr.h"

// Shows a view's canvas in a desktop window, with a click screen as a second child that can carry
// a badge. The window borrows the canvas, sizes itself from the view's content rect plus its
// border, and on closing drops the badge before it lets the canvas go.
PatcherClickScreen::PatcherClickScreen()
{
    setInterceptsMouseClicks(false, false);
}

PatcherClickScreen::~PatcherClickScreen() = default;

void PatcherClickScreen::showBadge(BoxComponent *box, t_atom_long count)
{
    // The old badge is destroyed before a new one is made, so a null box or a count of 0 simply
    // leaves none.
    badge.reset();
    if (box && count != 0) badge = std::make_unique<PrototypeButtonComponent>(box, count, this);
}

void PatcherClickScreen::reset()
{
    badge.reset();
}

void PatcherClickScreen::specialClick(BoxComponent *)
{
    badge.reset();
}

JPatcherHolderComponent::JPatcherHolderComponent(t_object *v, t_object *s, t_object *owner)
    : juce::ResizableWindow("PatcherHolder", false), view(v), second(s)
{
    setResizable(true, false);
    juce::Component *canvas = nullptr;
    if (zgetfn(view, gensym("patchercomponent")))
        object_method(view, gensym("patchercomponent"), &canvas);
    if (canvas) setContentNonOwned(canvas, false);
    // Named through Component to pass by ResizableWindow's own version, which is there to warn
    // against adding children directly. The screen is added invisible.
    Component::addChildComponent(clickScreen);
    if (owner && zgetfn(owner, gensym("holderoptions")))
        object_method(owner, gensym("holderoptions"), &options);
    double rect[4] = {0, 0, 0, 0};
    if (object_attr_getdouble_array(view, gensym("rect"), 4, rect) == 4)
        setBoundsFromRect(t_rect{rect[0], rect[1], rect[2], rect[3]});
}

JPatcherHolderComponent::~JPatcherHolderComponent()
{
    clickScreen.reset();
    clearContentComponent();
}

int JPatcherHolderComponent::getDesktopWindowStyleFlags() const
{
    return ResizableWindow::getDesktopWindowStyleFlags() | juce::ComponentPeer::windowHasTitleBar;
}

void JPatcherHolderComponent::show()
{
    clickScreen.reset();
    addToDesktop(getDesktopWindowStyleFlags());
    setVisible(true);
    // JUCE expects a component to be showing before it takes the keyboard focus.
    if (isShowing()) grabKeyboardFocus();
    toFront(true);
}

void JPatcherHolderComponent::hide()
{
    if (view) object_attr_setlong(view, gensym("visible"), 0);
    setVisible(false);
    if (isOnDesktop()) removeFromDesktop();
}

t_rect JPatcherHolderComponent::getContentRect() const
{
    // The toolkit asks for the border without promising constness.
    auto *self = const_cast<JPatcherHolderComponent *>(this);
    const juce::Rectangle<int> r = self->getContentComponentBorder().subtractedFrom(getBounds());
    return {double(r.getX()), double(r.getY()), double(r.getWidth()), double(r.getHeight())};
}

void JPatcherHolderComponent::setBoundsFromRect(const t_rect &rect)
{
    const juce::Rectangle<int> content(juce::roundToInt(rect.x), juce::roundToInt(rect.y),
                                       juce::roundToInt(rect.width),
                                       juce::roundToInt(rect.height));
    // The reverse of getContentRect: with a border of 4 on each side, content at 100, 100 of 300
    // by 200 gives bounds at 96, 96 of 308 by 208.
    setBounds(getContentComponentBorder().addedTo(content));
}

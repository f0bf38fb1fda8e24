// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher toolbar itself: its items, its pinned and shown state, where it goes when shown
   or hidden, and its background. */
#include "ui/windows/toolbars/PatcherToolbarComponent.h"

#include "graphics/colors/themecolour.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"

#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

// Runs a toolbar along one edge of a patcher frame, from building its items to sliding it on and
// off screen. Two flags carry its state: pinned is the lasting choice, shown says where the
// toolbar should be now. Sliding changes only shown and then animates towards getTargetBounds(),
// whereas pinning sets both flags together and can leave the layout to the frame. The items follow
// the current view's toolbar definition and are made anew by rebuildItems().
bool isInActiveWindow(const juce::Component *c)
{
    // The search starts with the component itself and ends at the first top-level window, whose
    // answer is final. A null component, or one outside such a window, gives false.
    for (; c; c = c->getParentComponent())
        if (auto *top = dynamic_cast<const juce::TopLevelWindow *>(c))
            return top->isActiveWindow() || ZolTopLevelWindow::isActiveNonFloating(top);
    return false;
}

PatcherToolbarComponent::PatcherToolbarComponent(PatcherFrameComponent *f, int e)
    : frame(f), edge(e)
{
    // The orientation is set before the size, because it decides which dimension gets the
    // thickness.
    setVertical(edge == 2 || edge == 3);
    if (isVertical()) setSize(thickness, 0);
    else setSize(0, thickness);
    setInterceptsMouseClicks(true, true);
    setWantsKeyboardFocus(false);
    setStyle(juce::Toolbar::iconsOnly);
    rebuildItems();
    patcherListener = std::make_unique<PatcherToolbarPatcherComponentMouseListener>(this);
    editorListener = std::make_unique<PatcherToolbarEditorMouseListener>(this);
    // True passes on events from nested children as well, so clicks on the items reach the
    // listener too.
    addMouseListener(editorListener.get(), true);
    // Read after rebuildItems(), since a toolbar without items keeps its default flags. Only the
    // flags change here, with no animation.
    const bool initial = readInitialPinned();
    if (initial != pinned && getNumItems() > 0) {
        if (frame) frame->finishFrameAnimation();
        pinned = shown = initial;
    }
}

// The helpers that point back to this toolbar go first. The editor listener is unregistered before
// it is deleted, and the items are cleared before their factory goes.
PatcherToolbarComponent::~PatcherToolbarComponent()
{
    pin.reset();
    patcherListener.reset();
    removeMouseListener(editorListener.get());
    editorListener.reset();
    clear();
    itemFactory.reset();
}

t_object *PatcherToolbarComponent::getCurrentView() const
{
    return frame ? frame->getCurrentPatcherView() : nullptr;
}

// Replaces the items and the factory together, for the toolbar the current view names. The old
// items are cleared before the factory that made them is destroyed. The pin is kept from one
// rebuild to the next, and dropped only when there are no items.
void PatcherToolbarComponent::rebuildItems()
{
    clear();
    itemFactory.reset();
    t_object *view = getCurrentView();
    toolbarId = view ? object_attr_getsym(view, gensym("toolbarid")) : gensym("");
    itemFactory = std::make_unique<PatcherToolbarItemFactory>(this, toolbarId, edge);
    addDefaultItems(*itemFactory);
    if (getNumItems() == 0) {
        pin.reset();
    } else {
        if (!pin) pin = std::make_unique<PatcherToolbarPinComponent>(this);
        addAndMakeVisible(pin.get());
        pin->toFront(false);
        setVisible(true);
    }
    for (int i = 0; i < getNumItems(); ++i) getItemComponent(i)->setWantsKeyboardFocus(false);
    placePin();
}

void PatcherToolbarComponent::resized()
{
    // Setting the size in the constructor already calls this, before rebuildItems() has made a
    // factory.
    if (!itemFactory) itemFactory = std::make_unique<PatcherToolbarItemFactory>(this, toolbarId, edge);
    updateItemStates();
    juce::Toolbar::resized();
    placePin();
}

// A layout change among the children can displace the pin, so it is placed again.
void PatcherToolbarComponent::childBoundsChanged(juce::Component *)
{
    placePin();
}

void PatcherToolbarComponent::updateItemStates()
{
    if (itemFactory) itemFactory->updateItemStates();
}

// Spacers and margins fail the cast and are skipped. Names are symbols, so comparing pointers is
// enough; the first match wins, and null means none.
PatcherToolbarItemComponent *PatcherToolbarComponent::findItem(t_symbol *name) const
{
    for (int i = 0; i < getNumItems(); ++i)
        if (auto *item = dynamic_cast<PatcherToolbarItemComponent *>(getItemComponent(i)))
            if (item->getEntry() && item->getEntry()->name == name) return item;
    return nullptr;
}

// Goes from view to patcher to controller; a missing link anywhere means no edit is open.
bool PatcherToolbarComponent::editUnderWay() const
{
    t_object *view = frame ? frame->getCurrentPatcherView() : nullptr;
    t_object *patcher = view ? static_cast<t_object *>(object_attr_getobj(view, gensym("patcher"))) : nullptr;
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    return controller && jpatchercontroller_getopenstep(controller);
}

void PatcherToolbarComponent::updateVisibility()
{
    // While an edit is open (a drag, a typed box) the states wait for its end.
    const bool busy = editUnderWay();
    if (!(isVisible() && isInActiveWindow(this)) || busy) {
        if (!busy) updateItemStates();
    }
    // Runs even while an edit is open; only the item states wait.
    hideIfUnneeded();
}

// Mode 0 hides the toolbar, mode 1 keeps it, and other modes follow pinned. In mode 2, an unpinned
// toolbar that slid in leaves once holdCount is 0. Without a frame the mode counts as 1, so
// nothing hides.
void PatcherToolbarComponent::hideIfUnneeded()
{
    const int mode = frame ? frame->getToolbarMode() : 1;
    if (shown && !(mode != 0 && (mode == 1 || pinned)) && holdCount == 0) {
        // Must change before the animation starts, because getTargetBounds() reads it.
        shown = false;
        animateToTarget(250);
    }
}

// Leaves pinned untouched, so isSlidIn() becomes true for an unpinned toolbar and hideIfUnneeded()
// can send it away again.
void PatcherToolbarComponent::slideIn()
{
    if (shown || !isVisible() || !isInActiveWindow(this)) return;
    shown = true;
    animateToTarget(250);
}

// Hiding moves the toolbar just outside the frame's area, keeping its thickness. On the right edge
// of an area from x 0 to 800, a 34 pixel toolbar sits at 766 when shown and at 800 when hidden.
juce::Rectangle<int> PatcherToolbarComponent::getTargetBounds(bool whenShown) const
{
    const juce::Rectangle<int> a = frame ? frame->getToolbarArea() : getBounds();
    const int w = getWidth(), h = getHeight();
    switch (edge) {
    case 1: {
        int y = a.getY();
        if (!whenShown) {
            y = a.getY() - h;
            auto *anchor = frame ? frame->getTopAnchorContainer() : nullptr;
            // A bar shown in the top anchor container pushes the hidden place further up by its
            // height: with the area at 0 and a bar of 20, y is -34 - 20 = -54.
            if (anchor && anchor->isBarShown()) y -= anchor->getHeight();
        }
        return {a.getX(), y, a.getWidth(), h};
    }
    case 2: return {whenShown ? a.getX() : a.getX() - w, a.getY(), w, a.getHeight()};
    case 3: return {whenShown ? a.getRight() - w : a.getRight(), a.getY(), w, a.getHeight()};
    default: return {a.getX(), whenShown ? a.getBottom() - h : a.getBottom(), a.getWidth(), h};
    }
}

void PatcherToolbarComponent::animateToTarget(int ms)
{
    const juce::Rectangle<int> target = getTargetBounds();
    // The speeds 3.0 and 0.0 make the slide start fast and slow to a stop.
    if (ms <= 0) setBounds(target);
    else juce::Desktop::getInstance().getAnimator().animateComponent(this, target, 1.0f, ms, false, 3.0, 0.0);
}

bool PatcherToolbarComponent::isAnimating() const
{
    // The cast is needed because JUCE's animator takes a non-const component; it is only queried
    // here.
    return juce::Desktop::getInstance().getAnimator().isAnimating(const_cast<PatcherToolbarComponent *>(this));
}

// The same mode rule as in hideIfUnneeded(), but without the hold count.
bool PatcherToolbarComponent::shouldBeShown() const
{
    const int mode = frame ? frame->getToolbarMode() : 1;
    if (mode == 0) return false;
    if (mode == 1) return true;
    return pinned;
}

// Any running frame animation is finished before the flags change. With relayout false the flags
// change but nothing moves, which leaves the layout to the caller.
void PatcherToolbarComponent::setPinned(bool state, bool relayout)
{
    if (state == pinned || getNumItems() == 0) return;
    if (frame) frame->finishFrameAnimation();
    pinned = shown = state;
    if (relayout && frame) frame->toolbarShownOrHidden(this);
}

void PatcherToolbarComponent::setAllPinned(bool state)
{
    if (!frame) return;
    for (int e = 0; e < 4; ++e) {
        PatcherToolbarComponent *t = frame->getToolbar(e);
        // Toolbars without items or already in the wanted state are skipped, so the frame is told
        // only about real changes.
        if (!t || t->getNumItems() == 0 || t->pinned == state) continue;
        frame->finishFrameAnimation();
        t->pinned = t->shown = state;
        frame->toolbarShownOrHidden(t);
    }
}

t_symbol *PatcherToolbarComponent::getPinnedAttributeName() const
{
    static const char *names[] = {"bottomtoolbarpinned", "toptoolbarpinned", "lefttoolbarpinned",
                                  "righttoolbarpinned"};
    // The names are in edge order (bottom, top, left, right), and the mask keeps the index within
    // 0 to 3.
    return gensym(names[edge & 3]);
}

// The patcher's own attribute decides when it is 1 (pinned) or 2 (not pinned); any other value
// falls back on the bits from the last save. Without a patcher the present flag is returned.
bool PatcherToolbarComponent::readInitialPinned() const
{
    t_object *view = getCurrentView();
    t_object *patcher = view ? static_cast<t_object *>(object_attr_getobj(view, gensym("patcher"))) : nullptr;
    if (!patcher) return pinned;
    const t_atom_long value = object_attr_getlong(patcher, getPinnedAttributeName());
    if (value == 1) return true;
    if (value == 2) return false;
    const t_atom_long bits = object_attr_getlong(patcher, gensym("toolbars_unpinned_last_save"));
    // A set bit means unpinned. Bits of 6 (2 + 4) leave the top and right toolbars unpinned and
    // the bottom and left ones pinned; 0 pins all four.
    static const int bitOfEdge[] = {8, 2, 1, 4};
    return (bits & bitOfEdge[edge & 3]) == 0;
}

void PatcherToolbarComponent::setMouseInside(bool inside)
{
    if (inside == mouseInside) return;
    mouseInside = inside;
    repaint();
    if (pin) pin->repaint();
}

// Applies to the top edge only, when the frame has tabs, a shown find bar or a shown top anchor
// bar.
bool PatcherToolbarComponent::captionNeedsBorder() const
{
    if (edge != 1 || !frame) return false;
    auto shownBar = [](PatcherFrameBarContainerComponent *c) { return c && c->isBarShown(); };
    return frame->getTabbedComponent() != nullptr || shownBar(frame->getFindBarContainer()) ||
           shownBar(frame->getTopAnchorContainer());
}

void PatcherToolbarComponent::paint(juce::Graphics &g)
{
    const bool active = isInActiveWindow(this);
    if (active != wasActive) {
        // Painting is where a change of window activation is noticed. The flag is stored before
        // the updates, so a repaint they cause does not count as another change.
        wasActive = active;
        updateVisibility();
        updateItemStates();
    }
    g.fillAll(jcolor_themecolour(
        active ? "toolbar_background_active" : "toolbar_background_inactive", juce::Colour()));
}

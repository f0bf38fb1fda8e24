// SPDX-License-Identifier: GPL-3.0-or-later
/* The frame's making and freeing, what it answers about its content and view, and the calls it
   hands on to its toolbars. */
#include "ui/windows/frames/PatcherFrameComponent.h"

#include "ui/widgets/FindComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "ui/windows/dialogs/SaveByNameComponent.h"
#include "ui/windows/frames/viewcanvas.h"
#include "zol_attr.h"

// Builds the frame around a view's canvas, takes it apart again, and passes toolbar calls on to
// the four edges. The focus container is made first because the canvas, toolbars and bar
// containers become its children. The current view is the selected tab's if it has one, and the
// frame's own otherwise. Calls for all toolbars go through getToolbar(), which may return null.
PatcherFrameComponent::PatcherFrameComponent(t_object *view) : patcherView(view)
{
    setOpaque(false);
    focusContainer = std::make_unique<PatcherFrameComponentFocusContainer>(this);
    addAndMakeVisible(focusContainer.get());
    patcherComponent = view_canvas_component(view);
    // A view without a canvas gives null here, and the frame is built without one.
    if (patcherComponent) focusContainer->addAndMakeVisible(patcherComponent.getComponent());
    const bool toolbars = view && object_attr_getlong(view, gensym("toolbarvisible")) != 0;
    // Runs while all four toolbars are still null; they are made afterwards, when the mode is
    // already set.
    setToolbarMode(toolbars ? 2 : 0, false);
    bottomToolbar = std::make_unique<PatcherToolbarComponent>(this, 0);
    topToolbar = std::make_unique<PatcherToolbarComponent>(this, 1);
    leftToolbar = std::make_unique<PatcherToolbarComponent>(this, 2);
    rightToolbar = std::make_unique<PatcherToolbarComponent>(this, 3);
    for (PatcherToolbarComponent *t :
         {bottomToolbar.get(), topToolbar.get(), leftToolbar.get(), rightToolbar.get()})
        focusContainer->addChildComponent(t);
    saveByNameComponent = std::make_unique<SaveByNameComponent>(this);
    // The containers form a chain, each taking the one before as its reference: top toolbar,
    // anchor, find bar, message bar. That fixes the order in which they are made. The anchor has
    // no content of its own.
    topAnchorContainer =
        std::make_unique<PatcherFrameBarContainerComponent>(this, topToolbar.get(), nullptr);
    findBar = std::make_unique<FindComponent>(true);
    findBarContainer = std::make_unique<PatcherFrameBarContainerComponent>(
        this, topAnchorContainer.get(), findBar.get());
    messageBar = std::make_unique<MessageBarComponent>();
    messageBar->addListener(this);
    messageBarContainer = std::make_unique<PatcherFrameBarContainerComponent>(
        this, findBarContainer.get(), messageBar.get());
    // A toolbar without items stays hidden.
    for (PatcherToolbarComponent *t :
         {bottomToolbar.get(), topToolbar.get(), leftToolbar.get(), rightToolbar.get()})
        t->setVisible(t->getItemCount() > 0);
    focusContainer->addAndMakeVisible(messageBarContainer.get());
    focusContainer->addAndMakeVisible(findBarContainer.get());
    focusContainer->addAndMakeVisible(topAnchorContainer.get());
    // The hidden bars sit under the top toolbar; the bottom toolbar covers the top one. A
    // hidden bar waits right above its place, that is over the bar before it: each bar goes in
    // front of the one after it, so a hidden message bar never covers a shown find bar.
    topToolbar->toBehind(bottomToolbar.get());
    // Each call puts its component directly behind the top toolbar and so in front of those placed
    // earlier. From front to back the result is top toolbar, anchor, find bar, message bar, right
    // toolbar, left toolbar, so the order of this list matters.
    for (juce::Component *c :
         {static_cast<juce::Component *>(leftToolbar.get()), static_cast<juce::Component *>(rightToolbar.get()),
          static_cast<juce::Component *>(messageBarContainer.get()),
          static_cast<juce::Component *>(findBarContainer.get()),
          static_cast<juce::Component *>(topAnchorContainer.get())})
        c->toBehind(topToolbar.get());
    // Canvas and animator callbacks are connected last, when the toolbars and bars already exist.
    if (patcherComponent) patcherComponent->addComponentListener(this);
    juce::Desktop::getInstance().getAnimator().addChangeListener(this);
}

PatcherFrameComponent::~PatcherFrameComponent()
{
    // Listeners are removed before anything is freed, so the animator and the canvas cannot call
    // into a frame that is half gone.
    juce::Desktop::getInstance().getAnimator().removeChangeListener(this);
    if (messageBar) {
        messageBar->removeComponentListener(this);
        messageBar->removeListener(this);
    }
    if (patcherComponent) patcherComponent->removeComponentListener(this);
    if (tabbedComponent) tabbedComponent->removeComponentListener(this);
    // The frame owns the tab bar through a safe pointer, which does not delete it. If the tab bar
    // is already gone the pointer is null and the delete does nothing.
    delete tabbedComponent.getComponent();
    // The canvas belongs to the view, which deletes it before the frame.
    if (patcherComponent && patcherComponent->getParentComponent())
        patcherComponent->getParentComponent()->removeChildComponent(patcherComponent.getComponent());
    // The parts are freed here, while the frame's other members still exist, because several hold
    // a plain pointer to the frame. The toolbars go before the focus container, their parent. The
    // find and message bars can go last, since their containers hold them only by safe pointer.
    topAnchorContainer.reset();
    findBarContainer.reset();
    messageBarContainer.reset();
    saveByNameComponent.reset();
    clickScreen.reset();
    drawer.reset();
    divider.reset();
    rightToolbar.reset();
    leftToolbar.reset();
    topToolbar.reset();
    bottomToolbar.reset();
    focusContainer.reset();
    findBar.reset();
    messageBar.reset();
}

juce::Component *PatcherFrameComponent::getContentComponent() const
{
    if (tabbedComponent) return tabbedComponent.getComponent();
    return patcherComponent.getComponent();
}

t_object *PatcherFrameComponent::getCurrentPatcherView() const
{
    if (t_object *tab = getSelectedTabView()) return tab;
    return patcherView;
}

juce::Component *PatcherFrameComponent::getCurrentPatcherComponent() const
{
    // Looked up on each call instead of using patcherComponent, which stays the canvas of the
    // frame's own view when a tab is selected.
    return view_canvas_component(getCurrentPatcherView());
}

PatcherToolbarComponent *PatcherFrameComponent::getToolbar(int edge) const
{
    switch (edge) {
    case 0: return bottomToolbar.get();
    case 1: return topToolbar.get();
    case 2: return leftToolbar.get();
    case 3: return rightToolbar.get();
    default: return nullptr;
    }
}

juce::Component *PatcherFrameComponent::findToolbarItem(t_symbol *name) const
{
    // Searched in edge order, so a name found on both the bottom and the top toolbar gives the
    // bottom one's item.
    for (int edge = 0; edge < 4; ++edge)
        if (PatcherToolbarComponent *t = getToolbar(edge))
            if (juce::Component *item = t->findItem(name)) return item;
    return nullptr;
}

void PatcherFrameComponent::updateToolbars()
{
    for (int edge = 0; edge < 4; ++edge)
        if (PatcherToolbarComponent *t = getToolbar(edge)) t->updateVisibility();
}

void PatcherFrameComponent::reloadToolbars()
{
    for (int edge = 0; edge < 4; ++edge)
        if (PatcherToolbarComponent *t = getToolbar(edge)) t->rebuildItems();
}

void PatcherFrameComponent::rebuildToolbarItems()
{
    // Counts calls, whether or not a toolbar exists. The existing items only have their states
    // updated here; reloadToolbars() is the call that reaches rebuildItems().
    ++toolbarRebuilds;
    for (int edge = 0; edge < 4; ++edge)
        if (PatcherToolbarComponent *t = getToolbar(edge)) t->updateItemStates();
}

bool PatcherFrameComponent::barHasKeyboardFocus() const
{
    // The focused component may belong to another window of the application; it then matches no
    // bar and the answer is false.
    juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
    if (!focused) return false;
    // Focus on a child counts too, such as a field inside the find bar. Focus in a toolbar or the
    // canvas does not.
    for (juce::Component *bar : {static_cast<juce::Component *>(topAnchorContainer.get()),
                                 static_cast<juce::Component *>(findBarContainer.get()),
                                 static_cast<juce::Component *>(messageBarContainer.get())})
        if (bar && (focused == bar || bar->isParentOf(focused))) return true;
    return false;
}

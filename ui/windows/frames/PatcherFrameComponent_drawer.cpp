// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening and closing the side drawer, and the divider the user drags to size it. A drawer
   that opens inside the window narrows the canvas, which first scrolls its selected boxes into
   sight; closing it scrolls back unless the user scrolled meanwhile. */
#include "ui/windows/frames/PatcherFrameComponent.h"

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

constexpr int leastDrawerWidth = 50;
constexpr double selectionMargin = 20.0;

// The selected boxes' patching rectangles, united; empty without selection.
juce::Rectangle<double> selected_area(PatcherComponent &canvas)
{
    long count = 0;
    t_atom *atoms = nullptr;
    juce::Rectangle<double> area;
    if (canvas.getSelectedBoxes(&count, &atoms) != 0) return area;
    for (long i = 0; i < count; ++i) {
        double r[4] = {0, 0, 0, 0};
        t_object *box = static_cast<t_object *>(atom_getobj(atoms + i));
        if (!box || object_attr_getdouble_array(box, gensym("patching_rect"), 4, r) != 4) continue;
        const juce::Rectangle<double> one(r[0], r[1], r[2], r[3]);
        area = area.isEmpty() ? one : area.getUnion(one);
    }
    sysmem_freeptr(atoms);
    return area;
}

}  // namespace

void PatcherFrameComponent::keepScrollForDrawer()
{
    auto *canvas = dynamic_cast<PatcherComponent *>(patcherComponent.getComponent());
    PatcherViewport *viewport = canvas ? canvas->getViewport() : nullptr;
    if (!viewport) return;
    if (drawerOpen && drawerInside) {
        savedViewPosition = viewport->getViewPosition();
        const juce::Rectangle<double> area = selected_area(*canvas);
        if (!area.isEmpty()) canvas->scrollRectToVisible(area.expanded(selectionMargin), false);
        viewPositionAfterOpen = viewport->getViewPosition();
    } else if (!drawerOpen && scrollBackOnClose) {
        scrollBackOnClose = false;
        viewport->setViewPosition(savedViewPosition);
        canvas->updateCanvasSize();
    }
}

// Asked as the drawer starts to close: the canvas widening while it closes moves the scroll
// position too, and that is no scroll by the user.
bool PatcherFrameComponent::scrolledSinceDrawerOpened() const
{
    auto *canvas = dynamic_cast<PatcherComponent *>(patcherComponent.getComponent());
    PatcherViewport *viewport = canvas ? canvas->getViewport() : nullptr;
    return !viewport || viewport->getViewPosition() != viewPositionAfterOpen;
}

void PatcherFrameComponent::openDrawer(juce::Component *content)
{
    if (!drawer) {
        drawer = std::make_unique<DrawerComponent>(this);
        addChildComponent(drawer.get());
    }
    if (!divider) {
        divider = std::make_unique<DividerComponent>(drawer.get());
        divider->setListener(this);
        addChildComponent(divider.get());
    }
    finishFrameAnimation();
    drawer->setContent(content);
    relayout(0);
    if (drawerOpen) return;
    drawerOpen = true;
    drawerInside = false;
    divider->setVisible(true);
    drawer->setVisible(true);
    changingElement = drawer.get();
    drawer->setSize(drawer->getStoredWidth(), drawer->getHeight());
    animateWindowToFit();
}

void PatcherFrameComponent::closeDrawer()
{
    if (!drawer || !drawerOpen) return;
    finishFrameAnimation();
    scrollBackOnClose = drawerInside && !scrolledSinceDrawerOpened();
    changingElement = drawer.get();
    drawerOpen = false;
    animateWindowToFit();
}

void PatcherFrameComponent::dividerPressed()
{
    if (toolbarMode != 2) return;
    for (PatcherToolbarComponent *t :
         {rightToolbar.get(), leftToolbar.get(), topToolbar.get(), bottomToolbar.get()})
        if (t && t->isShowing() && !t->isPinned() && t->isSlidIn()) t->hideIfUnneeded();
}

void PatcherFrameComponent::dividerDragged(int newDrawerWidth)
{
    // A window that keeps its layout (a guided tour's) leaves the drawer as it is.
    static t_symbol *const cantresize = gensym("drawer_cantresize");
    if (patcherView && object_attr_getlong(patcherView, cantresize)) return;
    relayout(newDrawerWidth);
}

void PatcherFrameComponent::dividerReleased()
{
    if (!drawer) return;
    if (drawer->getWidth() < leastDrawerWidth) closeDrawer();
    else drawer->storeWidth();
}

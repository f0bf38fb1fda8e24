// SPDX-License-Identifier: GPL-3.0-or-later
/* The frame's tab bar: while the patcher lists tab records, a tabbed component stands in the
   canvas's place among the focus container's children; when the list empties, the canvas
   goes back. Main thread. */
#include "ui/windows/frames/PatcherFrameComponent.h"

#include "patcher/document/views/jpatcher_tabs.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "zol_linklist.h"

namespace {

// The tab bar of a patcher window is this deep.
constexpr int tabBarDepth = 26;

}  // namespace

void PatcherFrameComponent::updateTabbedComponent()
{
    auto *canvas = dynamic_cast<PatcherComponent *>(patcherComponent.getComponent());
    t_object *patcher = canvas ? canvas->getPatcher() : nullptr;
    if (!patcher || !focusContainer) return;
    t_linklist *list = jpatcher_get_tablist(patcher);
    const t_atom_long n = list ? linklist_getsize(list) : 0;
    auto *tabs = dynamic_cast<PatcherTabbedComponent *>(tabbedComponent.getComponent());
    if (tabs && n == 0) {
        tabbedComponent = nullptr;
        tabs->clearAllTabs();
        focusContainer->removeChildComponent(tabs);
        focusContainer->addAndMakeVisible(canvas);
        tabs->removeComponentListener(this);
        delete tabs;
        resized();
        return;
    }
    if (n == 0) return;
    if (!tabs) {
        tabs = new PatcherTabbedComponent(patcherView);
        tabs->setTabBarDepth(tabBarDepth);
        tabs->addComponentListener(this);
        const int place = focusContainer->getIndexOfChildComponent(canvas);
        focusContainer->addChildComponent(tabs, place);
        tabs->setVisible(true);
        focusContainer->removeChildComponent(canvas);
        tabbedComponent = tabs;
        resized();
    }
    tabs->rebuildTabs();
}

void patcherview_updatetabbedcomponent(PatcherFrameComponent *frame) noexcept
{
    if (frame) frame->updateTabbedComponent();
}

t_object *PatcherFrameComponent::getSelectedTabView() const
{
    auto *tabs = dynamic_cast<PatcherTabbedComponent *>(tabbedComponent.getComponent());
    return tabs ? tabs->getPatcherViewAt(tabs->getCurrentTabIndex()) : nullptr;
}

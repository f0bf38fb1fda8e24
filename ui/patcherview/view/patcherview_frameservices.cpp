// SPDX-License-Identifier: GPL-3.0-or-later
/* What other parts of the interface ask of the frame around a patcher view: bringing the tab
   that shows the view to the front, and putting a text into the toolbar's sidebar search
   field. Both go through the window's root view, which holds the frame, its tab bar and its
   toolbars. Main thread. */
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "zol_attr.h"
#include "zol_patcherview.h"

t_zol_err patcherview_showtab(t_object *view) noexcept
{
    PatcherView *x = patcherview_cast(view);
    if (!x || !x->window) return ZOL_ERR_GENERIC;
    PatcherView *root = patcherview_root(x);
    PatcherFrameComponent *frame = root->patcherframe;
    if (!frame) return ZOL_ERR_GENERIC;
    object_attr_setlong(&root->ob, gensym("visible"), 1);
    // Showing the window may lay the frame out again: the tab bar is looked for after it.
    auto *tabs = dynamic_cast<PatcherTabbedComponent *>(frame->getTabbedComponent());
    const int index = tabs ? tabs->indexOfPatcherView(view) : -1;
    if (index < 0) return ZOL_ERR_GENERIC;
    tabs->setCurrentTabIndex(index);
    return ZOL_ERR_NONE;
}

int32_t patcherview_setsidebarsearchtext(t_object *view, const char *text) noexcept
{
    PatcherView *x = patcherview_cast(view);
    PatcherFrameComponent *frame = x ? patcherview_frame(x) : nullptr;
    auto *item = frame ? dynamic_cast<PatcherToolbarItemComponent *>(
                             frame->findToolbarItem(gensym("sidebarsearchbar")))
                       : nullptr;
    t_object *control = item ? item->getControlObject() : nullptr;
    if (!control || object_classname(control) != gensym("toolbarsearchbar")) return 0;
    object_method(control, gensym("setsearchtext"), text ? text : "");
    return 1;
}

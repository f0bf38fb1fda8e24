// SPDX-License-Identifier: GPL-3.0-or-later
/* The commands that toggle a drawer tab, "showsidebarsearch" (the "Search" tab) and
   "showmappings" (the "Mappings" tab), and "closesidebar", which a view in the drawer (a
   sidebar page) sends to close it. They work on the window's root view, which holds the
   frame and the drawer controller: when the drawer is open on that tab it closes and the
   current tab's view is active again; otherwise the controller opens the tab. Main thread. */
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/patcherview/view/patcherview_commands.h"
#include "ui/windows/frames/drawercontroller_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_attr.h"
#include "zol_translation.h"

namespace {

void close_drawer(PatcherView *root)
{
    root->patcherframe->closeDrawer();
    auto *current = static_cast<t_object *>(object_method(&root->ob, gensym("currenttabpatcherview")));
    auto *active = static_cast<t_object *>(
        object_attr_getobj(root->drawercontroller, gensym("activeview")));
    if (active && active != current) object_method(&root->ob, gensym("deactivatedrawerview"));
    if (current) object_method(current, gensym("activate"), reinterpret_cast<void *>(1));
    if (t_object *attr = object_attr_get(&root->ob, gensym("patcherdraweropen")))
        object_notify(&root->ob, gensym("attr_modified"), attr);
}

void toggle(PatcherView *x, const char *tab, void (*open)(t_object *))
{
    PatcherView *root = patcherview_root(x);
    if (!root->patcherframe || !root->drawercontroller) return;
    t_symbol *shown = object_attr_getsym(root->drawercontroller, gensym("activeviewname"));
    if (root->patcherframe->isDrawerOpen() && shown == symbol_tr(gensym(tab))) close_drawer(root);
    else open(root->drawercontroller);
}

}  // namespace

void *patcherview_showsidebarsearch(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    toggle(x, "Search", drawercontroller_opensearch);
    return nullptr;
}

void *patcherview_closesidebar(PatcherView *x) noexcept
{
    PatcherView *root = patcherview_root(x);
    if (root->patcherframe && root->patcherframe->isDrawerOpen()) close_drawer(root);
    return nullptr;
}

void *patcherview_showmappings(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    toggle(x, "Mappings", drawercontroller_openmappings);
    return nullptr;
}

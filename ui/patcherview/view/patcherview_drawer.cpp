// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's side of the drawer: which view the drawer's panels follow ("currenttabpatcherview"),
   putting a view into the frame's drawer ("opendrawerwithpatcherview", and "setdocwindowview"
   for a panel that documents the window, such as the snapshot panel), taking the shown one
   away ("deactivatedrawerview"), whether the drawer is open ("patcherdraweropen") and how wide
   it is ("getdrawerwidth", and the width the view asks for, `drawerwidth`). The view shown
   tells its clients that it is in a drawer ("indrawer" with the drawer's patcher), so a panel
   that watches its view learns where it is. "keepopenzolsidebar" opens the console there and
   answers its view. Views that cannot yet be activated, shown or hidden by message get their
   "active" and "visible" attributes set instead. Main thread. */
#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_commands.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/drawercontroller_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_attr.h"

namespace {

constexpr double drawer_screen_margin = 40.0;

t_object *active_of(PatcherView *x)
{
    return x->drawercontroller
               ? static_cast<t_object *>(object_attr_getobj(x->drawercontroller, gensym("activeview")))
               : nullptr;
}

// What a view shows when it goes into a drawer: its owner's component, else its frame, else
// its canvas; for other objects their own "getcomponent", else their "patchercomponent".
namespace patcherview_drawer_local {
juce::Component *component_of(t_object *view)
{
    juce::Component *out = nullptr;
    if (PatcherView *v = patcherview_cast(view)) {
        if (v->owner && zgetfn(v->owner, gensym("getcomponent"))) {
            object_method(v->owner, gensym("getcomponent"), &out);
            if (out) return out;
        }
        if (v->patcherframe) return v->patcherframe;
        return v->canvas;
    }
    if (zgetfn(view, gensym("getcomponent"))) {
        object_method(view, gensym("getcomponent"), &out);
        return out;
    }
    return static_cast<juce::Component *>(object_method(view, gensym("patchercomponent")));
}
}  // namespace patcherview_drawer_local

// A view goes into a drawer in a frame of its own, so it keeps its toolbars and bars there.
void give_frame(PatcherView *v)
{
    if (v->patcherframe || !v->canvas) return;
    v->patcherframe = new PatcherFrameComponent(&v->ob);
    const juce::Rectangle<int> content = v->canvas->getBounds();
    v->patcherframe->setBounds(
        v->patcherframe->getFrameBoundsForContent(content).withPosition(0, 0));
}

bool is_visible(t_object *view)
{
    return object_attr_getlong(view, gensym("visible")) != 0;
}

void deactivate_and_hide(t_object *view)
{
    // The stored states follow whether or not the view answers the messages itself.
    if (zgetfn(view, gensym("activate"))) object_method(view, gensym("activate"), nullptr);
    object_attr_setlong(view, gensym("active"), 0);
    if (zgetfn(view, gensym("invis"))) object_method(view, gensym("invis"));
    object_attr_setlong(view, gensym("visible"), 0);
    if (juce::Component *shown = patcherview_drawer_local::component_of(view))
        shown->setVisible(false);
}

// Shown without being brought to the front.
void make_visible(t_object *view)
{
    if (zgetfn(view, gensym("makevisible"))) object_method(view, gensym("makevisible"));
    else object_attr_setlong(view, gensym("visible"), 1);
}

void notify_draweropen(PatcherView *x)
{
    if (t_object *attr = object_attr_get(&x->ob, gensym("patcherdraweropen")))
        object_notify(&x->ob, gensym("attr_modified"), attr);
}

void *view_currenttab(PatcherView *x) noexcept
{
    PatcherView *root = patcherview_root(x);
    if (root->patcherframe) return root->patcherframe->getCurrentPatcherView();
    return x;
}

void *view_opendrawer(PatcherView *x, t_object *view) noexcept
{
    PatcherFrameComponent *frame = x->patcherframe;
    if (!frame) return nullptr;
    t_object *active = active_of(x);
    t_object *show = view;
    if (view) {
        if (active && active != view && is_visible(active)) deactivate_and_hide(active);
    } else {
        show = active;
        if (!show) {
            if (!x->drawercontroller) return nullptr;
            if (x->patcher && object_attr_getlong(x->patcher, gensym("ishelpfile")))
                drawercontroller_openreference(x->drawercontroller);
            else
                drawercontroller_tabclicked(x->drawercontroller,
                                            drawercontroller_defaulttab(x->drawercontroller));
            return nullptr;
        }
    }
    if (PatcherView *v = patcherview_cast(show); v && v != x) {
        give_frame(v);
        // A view that made its own window keeps it.
        if (!v->windowmade) v->window = x->window;
    }
    make_visible(show);
    juce::Component *content = patcherview_drawer_local::component_of(show);
    if (!content) return nullptr;
    // The drawer shows a content it already holds as it is, so one hidden before comes back here.
    content->setVisible(true);
    frame->openDrawer(content);
    if (x->drawercontroller) object_attr_setobj(x->drawercontroller, gensym("activeview"), show);
    notify_draweropen(x);
    object_notify(show, gensym("indrawer"), x->patcher);
    return nullptr;
}

// The console of the window's drawer, opened when it is not shown: its view, or null for a
// view without a drawer.
void *view_keepopenzolsidebar(PatcherView *x) noexcept
{
    PatcherView *root = patcherview_root(x);
    if (!root || !root->drawercontroller || !root->patcherframe) return nullptr;
    drawercontroller_openconsole(root->drawercontroller);
    return drawercontroller_consoleview(root->drawercontroller);
}

void *view_deactivatedrawer(PatcherView *x) noexcept
{
    t_object *active = active_of(x);
    if (active && is_visible(active)) deactivate_and_hide(active);
    return nullptr;
}

void *view_getdrawerwidth(PatcherView *x, int32_t *width) noexcept
{
    PatcherFrameComponent *frame = patcherview_frame(x);
    if (width)
        *width = frame && frame->isDrawerOpen() && frame->getDrawer()
                     ? frame->getDrawer()->getWidth()
                     : 0;
    return nullptr;
}

t_zol_err draweropen_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setlong(*av, x->patcherframe && x->patcherframe->isDrawerOpen() ? 1 : 0);
    return ZOL_ERR_NONE;
}

}  // namespace

// A window that cannot grow keeps its size: the drawer gets what the display leaves to the
// right of the view instead, less a margin.
t_atom_long patcherview_drawerwidth(PatcherView *x) noexcept
{
    t_object *wind = nullptr;
    object_method(&x->ob, gensym("getwind"), &wind);
    static t_symbol *const hasgrow = gensym("hasgrow");
    if (wind && object_attr_get(wind, hasgrow) && object_attr_getlong(wind, hasgrow) != 0)
        return x->drawerwidth;
    double rect[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(&x->ob, gensym("rect"), 4, rect);
    const double right = rect[0] + rect[2];
    const juce::Point<int> corner(juce::roundToInt(right), juce::roundToInt(rect[1]));
    const juce::Displays::Display *display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(corner);
    if (!display) return x->drawerwidth;
    return t_atom_long(display->userArea.getRight() - right - drawer_screen_margin);
}

void patcherview_releasedrawer(PatcherView *x) noexcept
{
    PatcherView *shown = patcherview_cast(active_of(x));
    if (shown && shown != x && !shown->windowmade && shown->window == x->window)
        shown->window = nullptr;
}

void patcherview_adddrawermessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_currenttab), "currenttabpatcherview");
    class_addcodemethod(c, as_method(view_opendrawer), "opendrawerwithpatcherview");
    // A panel the window documents itself with goes into the same drawer.
    class_addcodemethod(c, as_method(view_opendrawer), "setdocwindowview");
    class_addcodemethod(c, as_method(view_deactivatedrawer), "deactivatedrawerview");
    class_addcodemethod(c, as_method(view_keepopenzolsidebar), "keepopenzolsidebar");
    class_addcodemethod(c, as_method(view_getdrawerwidth), "getdrawerwidth");
    class_addmethod(c, as_method(patcherview_closesidebar), "closesidebar", 0);
    class_addattr(c, attribute_new("patcherdraweropen", gensym("char"), 0x202,
                                   as_method(draweropen_get), nullptr));
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* How a patcher view follows its document: the patcher's own notices ("patchernotify"), its
   cords' ("linenotify"; the boxes' are in patcherview_notify_box.cpp) and the kernel's
   notifications to the view as a client ("notify"): the explorer target going, edit
   transactions, selection changes and the console badge. A notice without the atoms it needs
   is ignored. Main thread: the patcher moves notices from other threads here first. */
#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/overlays/BoxGroupOutlines.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace {

bool is(t_symbol *s, const char *name)
{
    return s == gensym(name);
}

void repaint_content(PatcherView *x)
{
    if (x->canvas) x->canvas->getContent()->repaint();
}

// Clients hear the title again, and the workspace learns that the window changed.
void announce_title(PatcherView *x)
{
    if (t_object *title = object_attr_get(x, gensym("title")))
        object_notify(x, gensym("attr_modified"), title);
    if (x->patcher) object_method(x->patcher, gensym("notifyzolworkspacechange"));
}

// A view in a tab has no frame of its own: the one of its window's root view is used.
t_object *root_view(PatcherView *x)
{
    t_object *root = nullptr;
    object_method(x, gensym("rootpatcherview"), &root);
    return root ? root : &x->ob;
}

// The view's attribute takes the patcher's value, through the view's own setter.
void copy_patcher_attribute(PatcherView *x, t_symbol *name)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (!x->patcher || object_attr_getvalueof(x->patcher, name, &ac, &av) != ZOL_ERR_NONE)
        return;
    if (ac > 0 && av) object_attr_setvalueof(x, name, ac, av);
    if (av) sysmem_freeptr(av);
}

void background_clicks(PatcherView *x)
{
    if (!x->canvas || !x->patcher) return;
    const bool through = x->locked || !object_attr_getlong(x->patcher, gensym("bglocked"));
    x->canvas->backgroundBoxLayer()->setInterceptsMouseClicks(false, through);
}

void patcher_freed(PatcherView *x)
{
    if (x->patcher) jpatcher_removeview(x->patcher, &x->ob);
    x->patcher = nullptr;
    object_free(x);
}

void *view_patchernotify(PatcherView *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) return nullptr;
    t_symbol *kind = atom_getsym(av);
    if (is(kind, "redraw") || is(kind, "snaptogrid")) {
        repaint_content(x);
    } else if (is(kind, "title")) {
        announce_title(x);
    } else if (is(kind, "bgcolor") || is(kind, "locked_bgcolor")) {
        repaint_content(x);
        object_attr_touch(root_view(x), gensym("bgcolor"));
    } else if (is(kind, "free")) {
        patcher_freed(x);
    } else if (is(kind, "vis")) {
        object_method(x, gensym("vis"));
    } else if (is(kind, "invis")) {
        object_method(x, gensym("invis"));
    } else if (is(kind, "bglocked")) {
        background_clicks(x);
    } else if (is(kind, "imbed")) {
        if (x->window && zgetfn(x->window, kind)) object_method(x->window, kind);
        announce_title(x);
    } else if (is(kind, "toolbarvisible") || is(kind, "toolbarid")) {
        copy_patcher_attribute(x, kind);
    } else if (is(kind, "enablehscroll") || is(kind, "enablevscroll")) {
        copy_patcher_attribute(x, kind);
        if (x->canvas) x->canvas->requestCanvasSize();
    } else if (is(kind, "obtrusiveerror")) {
        if (PatcherFrameComponent *frame = patcherview_frame(x)) frame->updateMessageBar();
    } else if (is(kind, "tabschanged")) {
        patcherview_updatetabbedcomponent(x->patcherframe);
    } else if (is(kind, "boxgroups")) {
        patcherview_boxgroupsnotify(&x->ob, kind);
    }
    return nullptr;
}

// The canvas keeps the cord's component; the view's clients hear of connections.
void *view_linenotify(PatcherView *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !av || atom_gettype(av) != atomtype_sym || atom_gettype(av + 1) != atomtype_obj)
        return nullptr;
    t_symbol *kind = atom_getsym(av);
    auto *cord = static_cast<t_object *>(atom_getobj(av + 1));
    if (!cord) return nullptr;
    if (is(kind, "lineconnected") || is(kind, "linedisconnected"))
        object_notify(x, kind, cord);
    else if (x->canvas)
        x->canvas->cordNotify(cord, kind);
    return nullptr;
}

void console_badge(PatcherView *x, void *data)
{
    const char messages = data ? 1 : 0;
    char errors = x->newerrors;
    if (!data) errors = 0;
    else if (data == reinterpret_cast<void *>(-1)) errors = 1;
    if (messages == x->newmessages && errors == x->newerrors) return;
    x->newmessages = messages;
    x->newerrors = errors;
    patcherview_commandupdate(x);
}

t_zol_err view_notify(PatcherView *x, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    if (!msg) return ZOL_ERR_NONE;
    if (is(msg, "free")) {
        if (sender && sender == x->explorertarget) x->explorertarget = nullptr;
        if (sender) object_detach_byptr(x, sender);
    } else if (is(msg, "begintransaction") || is(msg, "endtransaction")) {
        if (PatcherFrameComponent *frame = patcherview_frame(x)) frame->updateToolbars();
        if (is(msg, "endtransaction")) patcherview_commandupdate(x);
    } else if (is(msg, "attr_modified") && data) {
        auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        // First: what hears of the change below reads the mode from the canvas.
        if (x->canvas && ViewMode::isModeAttribute(name)) x->canvas->refreshMode();
        if (is(name, "selectedboxes") || is(name, "selectedlines")) patcherview_commandupdate(x);
        patcherview_boxgroupsnotify(&x->ob, name);
    } else if (is(msg, "zolwindow_updated")) {
        console_badge(x, data);
    }
    return ZOL_ERR_NONE;
}

}  // namespace

void patcherview_addnotifymessages(t_class *c) noexcept
{
    class_addmethod(c, as_method(view_patchernotify), "patchernotify", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(patcherview_boxnotify), "boxnotify", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(view_linenotify), "linenotify", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(view_notify), "notify", ZOL_ARG_CANT, 0);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The least patcher view: a member of its patcher's view list with the state the patcher reads
   and sets (window ownership, presentation, zoom, rectangle, owner, visibility). It frees
   itself when its patcher goes. Window commands and moves onto the display wait for the view
   that draws. Main thread. */
#include "ui/patcherview/patcherview_internal.h"

#include <cstddef>

#include "kernel/object/liveobject.h"
#include "kernel/object/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_attr.h"

namespace {

struct PatcherView {
    t_object ob;
    t_object *patcher;  // not owned; null once it is freed
    t_object *owner;    // the box or object the view lives in; null for a window
    char viewownswindow;
    char visible;
    char presentation;
    double zoomfactor;
    double rect[4];
};

t_class *view_class = nullptr;

void *view_new(t_object *patcher, t_object *owner) noexcept
{
    if (!jpatcher_is(patcher)) return nullptr;
    auto *x = static_cast<PatcherView *>(object_alloc(view_class));
    if (!x) return nullptr;
    x->patcher = patcher;
    x->owner = owner;
    x->viewownswindow = owner ? 0 : 1;
    x->zoomfactor = object_attr_getfloat(patcher, gensym("zoomfactor"));
    if (x->zoomfactor <= 0.0) x->zoomfactor = 1.0;
    object_attr_getdouble_array(patcher, gensym("defrect"), 4, x->rect);
    if (jpatcher_addview(patcher, &x->ob) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void view_free(PatcherView *x) noexcept
{
    if (x->patcher && jpatcher_is(x->patcher)) jpatcher_removeview(x->patcher, &x->ob);
    x->patcher = nullptr;
}

// The patcher's last word: the view goes with it.
void *view_patchernotify(PatcherView *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0 && atom_gettype(av) == atomtype_sym && atom_getsym(av) == gensym("free")) {
        if (x->patcher) jpatcher_removeview(x->patcher, &x->ob);
        x->patcher = nullptr;
        object_free(x);
    }
    return nullptr;
}

void *view_wclose(PatcherView *x) noexcept
{
    x->visible = 0;
    return nullptr;
}

void *view_vis(PatcherView *x) noexcept
{
    x->visible = 1;
    return nullptr;
}

void *view_nothing(PatcherView *) noexcept
{
    return nullptr;
}

}  // namespace

void patcherview_initclass(void) noexcept
{
    if (view_class) return;
    t_class *c = class_new("patcherview", as_method(view_new), as_method(view_free),
                           sizeof(PatcherView), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addmethod(c, as_method(view_patchernotify), "patchernotify", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(view_nothing), "boxnotify", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(view_nothing), "linenotify", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(view_wclose), "wclose", ZOL_ARG_NOTHING);
    class_addcodemethod(c, as_method(view_vis), "vis");
    class_addcodemethod(c, as_method(view_nothing), "moveifoffdisplay");
    class_addcodemethod(c, as_method(view_nothing), "window");
    t_symbol *chr = gensym("char");
    class_addattr(c, attr_offset_new("viewownswindow", chr, 0x202, nullptr, nullptr,
                                     offsetof(PatcherView, viewownswindow)));
    class_addattr(c, attr_offset_new("visible", chr, 0, nullptr, nullptr,
                                     offsetof(PatcherView, visible)));
    class_addattr(c, attr_offset_new("presentation", chr, 0, nullptr, nullptr,
                                     offsetof(PatcherView, presentation)));
    class_addattr(c, attr_offset_new("zoomfactor", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(PatcherView, zoomfactor)));
    class_addattr(c, attr_offset_array_new("rect", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                           offsetof(PatcherView, rect)));
    class_addattr(c, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr,
                                     offsetof(PatcherView, owner)));
    class_addattr(c, attr_offset_new("patcher", gensym("object"), 0x202, nullptr, nullptr,
                                     offsetof(PatcherView, patcher)));
    class_register(gensym("nobox"), c);
    view_class = c;
}

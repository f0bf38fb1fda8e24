// SPDX-License-Identifier: GPL-3.0-or-later
/* The least patcher view: a member of its patcher's view list with the state the patcher reads
   and sets (window ownership, presentation, zoom, rectangle, owner, visibility). It frees
   itself when its patcher goes. Window commands and moves onto the display wait for the view
   that draws. Main thread. */
#include "ui/patcherview/patcherview_internal.h"

#include <cstddef>

#include "graphics/fontfolders.h"
#include "kernel/object/liveobject.h"
#include "kernel/object/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_patcher.h"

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

// A new box from atoms (its class, then "@name value ..." pairs) with its corner at where.
void *view_insertobj(PatcherView *x, t_ptr_int ac, t_atom *av, const t_pt *where) noexcept
{
    if (!x->patcher || ac < 1 || ac > 4096 || !av || !where || atom_gettype(av) != atomtype_sym)
        return nullptr;
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    dictionary_appendsym(d, gensym("zolclass"), atom_getsym(av));
    attr_args_dictionary(d, static_cast<int16_t>(ac - 1), av + 1);
    // The box text is kept as one string, whatever its words.
    t_symbol *text = nullptr;
    if (dictionary_getsym(d, gensym("text"), &text) == ZOL_ERR_NONE && text)
        dictionary_appendstring(d, gensym("text"), text->s_name);
    t_object *box = newobject_fromdictionary(x->patcher, d);
    object_free(d);
    if (!box) return nullptr;
    t_atom corner[2];
    atom_setfloat(&corner[0], where->x);
    atom_setfloat(&corner[1], where->y);
    object_attr_setvalueof(box, gensym("position"), 2, corner);
    return box;
}

}  // namespace

void patcherview_initclass(void) noexcept
{
    if (view_class) return;
    fonts_addcustomfolders();  // before any view draws text in a shipped font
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
    class_addcodemethod(c, as_method(view_insertobj), "insertobj");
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

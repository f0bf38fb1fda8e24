// SPDX-License-Identifier: GPL-3.0-or-later
/* The messages every box passes on to the object it holds ("message", "understands",
   "subpatcher", "bpupdate"), the ones it passes up to its patcher (progress, focus, captions,
   the object box's request to be replaced), the console dump of a box, and the "color" message
   of the classes that ask for it. A box holds an object of its own (an object box) or itself (a
   user-interface box); b_firstin is null only while neither is there. Main thread. */
#include "patcher/boxes/jbox_internal.h"

#include <algorithm>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_post.h"

namespace {

t_zol_err give_long(t_atom *rv, t_atom_long value)
{
    if (rv) atom_setlong(rv, value);
    return ZOL_ERR_NONE;
}

void *box_boxdump(t_jbox *b) noexcept
{
    t_symbol *name = b->b_varname;
    t_symbol *zolclass = object_classname(jbox_get_object(&b->b_ob));
    post("jbox: varname=[%s] zolclass=[%s] background=[%d]", name ? name->s_name : "",
         zolclass ? zolclass->s_name : "", static_cast<int>(b->b_background));
    return nullptr;
}

// The first atom names the message, the rest are its atoms; the answer is the method's.
t_zol_err box_message(t_jbox *b, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (ac < 1 || !av || !b->b_firstin) return ZOL_ERR_GENERIC;
    t_symbol *selector = jbox_atomsymbol(1, av);
    if (!*selector->s_name) return ZOL_ERR_GENERIC;
    return object_method_typed(b->b_firstin, selector, ac - 1, av + 1, rv);
}

t_zol_err box_subpatcher(t_jbox *b, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    t_object *held = b->b_firstin;
    t_object *found = nullptr;
    if (held && held != &b->b_ob) {
        int32_t index = ac > 0 && av ? static_cast<int32_t>(atom_getlong(av)) : 0;
        found = object_subpatcher(held, &index, nullptr);
    }
    if (rv) atom_setobj(rv, found);
    return ZOL_ERR_NONE;
}

t_zol_err box_understands(t_jbox *b, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    t_symbol *selector = jbox_atomsymbol(ac, av);
    const bool knows = b->b_firstin && *selector->s_name && jbox_answers(b->b_firstin, selector);
    return give_long(rv, knows ? 1 : 0);
}

void *box_openquery(t_jbox *) noexcept
{
    return nullptr;
}

void *box_bpupdate(t_jbox *b, void *argument) noexcept
{
    static t_symbol *const pupdate = gensym("pupdate");
    if (!b->b_firstin || !jbox_answers(b->b_firstin, pupdate)) return nullptr;
    return object_method(b->b_firstin, pupdate, argument);
}

// progress: a double the bar shown over the box reads while the work goes on.
void *box_startprogress(t_jbox *b, double *progress) noexcept
{
    if (b->b_patcher) object_method(b->b_patcher, gensym("startprogress"), b, progress);
    return nullptr;
}

void *box_stopprogress(t_jbox *b) noexcept
{
    if (b->b_patcher) object_method(b->b_patcher, gensym("stopprogress"), b);
    return nullptr;
}

// One number picks a stock colour; three or four are red, green, blue out of 1 or out of 255
// (each on its own), then alpha as given. Two are not a colour.
void *box_color(t_jbox *b, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    static t_symbol *const color = gensym("color");
    if (ac < 1 || ac == 2 || !av) return nullptr;
    if (ac == 1) {
        t_atom index;
        atom_setlong(&index, std::clamp<t_atom_long>(atom_getlong(av), 0, 15));
        object_attr_setvalueof(b, color, 1, &index);
        return nullptr;
    }
    t_atom rgba[4];
    for (int i = 0; i < 3; ++i) {
        double value = atom_getfloat(&av[i]);
        atom_setfloat(&rgba[i], value > 1.0 ? value / 255.0 : value);
    }
    atom_setfloat(&rgba[3], ac > 3 ? atom_getfloat(&av[3]) : 1.0);
    object_attr_setvalueof(b, color, 4, rgba);
    return nullptr;
}

void mark_undocumented(t_class *c, const char *selector)
{
    t_object *method_object = class_getmethod_object(c, gensym(selector));
    if (!method_object) return;
    t_atom one;
    atom_setlong(&one, 1);
    t_object *mark = attribute_new_atoms("undocumented", gensym("long"), 0, 1, &one);
    if (mark && object_addattr(method_object, mark) != ZOL_ERR_NONE) object_free(mark);
}

// The patcher hears these as box notices, which it passes on to its views.
void tell(t_jbox *b, const char *kind)
{
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, gensym(kind));
}

}  // namespace

void jbox_messages_addmethods(t_class *c, int32_t flags) noexcept
{
    class_addmethod(c, as_method(box_boxdump), "boxdump", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_message), "message", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(box_subpatcher), "subpatcher", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(box_understands), "understands", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(box_openquery), "openquery", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_bpupdate), "bpupdate", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_startprogress), "startprogress", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_stopprogress), "stopprogress", ZOL_ARG_CANT, 0);
    if (static_cast<uint32_t>(flags) & ZOL_JBOX_COLORMETHOD) {
        class_addmethod(c, as_method(box_color), "color", ZOL_ARG_GIMME, 0);
        mark_undocumented(c, "color");
    }
}

t_zol_err jbox_requestreplace(t_jbox *b, t_dictionary *fragment) noexcept
{
    if (!b || !fragment || !b->b_patcher) return ZOL_ERR_GENERIC;
    t_atom args[2], result;
    atom_setobj(&args[0], fragment);
    atom_setobj(&args[1], &b->b_ob);
    atom_setlong(&result, 0);
    return object_method_typed(b->b_patcher, gensym("replace"), 2, args, &result);
}

void jbox_grabfocus(t_jbox *b) noexcept
{
    if (!jbox_record(b) || !b->b_patcher) {
        object_warn(nullptr, "method %s called on invalid object", "grabfocus");
        return;
    }
    tell(b, "grabfocus");
}

void jbox_hide_caption(t_jbox *b) noexcept
{
    if (jbox_record(b) && b->b_patcher) tell(b, "hidecaption");
}

void jbox_show_caption(t_jbox *b) noexcept
{
    if (jbox_record(b) && b->b_patcher) tell(b, "showcaption");
}

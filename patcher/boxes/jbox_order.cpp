// SPDX-License-Identifier: GPL-3.0-or-later
/* Where a box stands in its patcher's drawing order. The box list runs from back to front and
   holds two parts: the background boxes first, then the others; the moves here keep a box in
   its own part. Each message answers 0, or -1 when nothing could be done, and every move tells
   the patcher "zorder". While the list is being walked it must not change under the walk: the
   four plain moves then wait for the main queue and run again from there (a box freed before
   that drops its wait), while the moves relative to another box act at once, as their caller
   asked for an exact place. Main thread. */
#include "patcher/boxes/jbox_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_attr.h"
#include "zol_linklist.h"
#include "zol_sched.h"

namespace {

void *answer(t_ptr_int value)
{
    return reinterpret_cast<void *>(value);
}

void *const done = answer(0);
void *const refused = answer(-1);

t_linklist *list_of(t_jbox *b)
{
    return b && b->b_patcher ? jpatcher_boxlist(b->b_patcher) : nullptr;
}

bool busy(t_linklist *list)
{
    static t_symbol *const isiterating = gensym("isiterating");
    return object_method(list, isiterating) != nullptr;
}

t_atom_long background_count(t_jbox *b)
{
    static t_symbol *const bgcount = gensym("bgcount");
    return object_attr_getlong(b->b_patcher, bgcount);
}

// The last index the box's part of the list reaches.
t_atom_long part_end(t_jbox *b, t_linklist *list)
{
    return (b->b_background ? background_count(b) : linklist_getsize(list)) - 1;
}

void tell_zorder(t_jbox *b)
{
    static t_symbol *const zorder = gensym("zorder");
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, zorder);
}

void again(t_object *box, t_symbol *s, t_atom_long, t_atom *) noexcept
{
    object_method(box, s);
}

// Leaves the move to a later pass of the main queue, through the box's own method again.
void *later(t_jbox *b, const char *selector)
{
    defer_low(b, as_method(again), gensym(selector), 0, nullptr);
    return done;
}

void *box_sendtoback(t_jbox *b) noexcept
{
    t_linklist *list = list_of(b);
    if (!list) return refused;
    if (busy(list)) return later(b, "sendtoback");
    if (linklist_chuckobject(list, b) != ZOL_ERR_NONE) return refused;
    // Counted with the box out, so a normal box lands right after the background ones.
    linklist_insertindex(list, b, b->b_background ? 0 : background_count(b));
    tell_zorder(b);
    return done;
}

void *box_bringtofront(t_jbox *b) noexcept
{
    t_linklist *list = list_of(b);
    if (!list) return refused;
    if (busy(list)) return later(b, "bringtofront");
    // Counted with the box in: once it is out the background part ends one place earlier.
    const t_atom_long background = b->b_background ? background_count(b) : 0;
    if (linklist_chuckobject(list, b) != ZOL_ERR_NONE) return refused;
    if (b->b_background) linklist_insertindex(list, b, background - 1);
    else linklist_append(list, b);
    tell_zorder(b);
    return done;
}

void *box_bringforward(t_jbox *b) noexcept
{
    t_linklist *list = list_of(b);
    if (!list) return refused;
    if (busy(list)) return later(b, "bringforward");
    const t_atom_long index = linklist_objptr2index(list, b);
    if (index < 0) return refused;
    if (index < part_end(b, list)) linklist_swap(list, index, index + 1);
    tell_zorder(b);
    return done;
}

void *box_sendbackward(t_jbox *b) noexcept
{
    t_linklist *list = list_of(b);
    if (!list) return refused;
    if (busy(list)) return later(b, "sendbackward");
    const t_atom_long index = linklist_objptr2index(list, b);
    if (index <= 0) return refused;
    if (b->b_background || index > background_count(b)) linklist_swap(list, index, index - 1);
    tell_zorder(b);
    return done;
}

// The other box shares the patcher and is not the box itself.
bool beside(t_jbox *b, t_object *other)
{
    t_jbox *o = jbox_record(other);
    return o && o != b && o->b_patcher == b->b_patcher;
}

void *box_orderbefore(t_jbox *b, t_object *other) noexcept
{
    if (!other) return object_method(b, gensym("bringtofront"));
    t_linklist *list = list_of(b);
    if (!list || !beside(b, other) || !linklist_movebeforeobjptr(list, b, other)) return refused;
    tell_zorder(b);
    return done;
}

void *box_orderafter(t_jbox *b, t_object *other) noexcept
{
    if (!other) return object_method(b, gensym("sendtoback"));
    t_linklist *list = list_of(b);
    if (!list || !beside(b, other) || !linklist_moveafterobjptr(list, b, other)) return refused;
    tell_zorder(b);
    return done;
}

void *box_orderdecrement(t_jbox *b) noexcept
{
    t_linklist *list = list_of(b);
    void *previous = nullptr;
    if (!list || linklist_prev(list, b, &previous) < 0 || !previous) return refused;
    return object_method(b, gensym("orderbefore"), previous);
}

void *box_orderincrement(t_jbox *b) noexcept
{
    t_linklist *list = list_of(b);
    void *following = nullptr;
    if (!list || linklist_next(list, b, &following) < 0 || !following) return refused;
    return object_method(b, gensym("orderafter"), following);
}

void *box_canmoveforward(t_jbox *b) noexcept
{
    t_linklist *list = list_of(b);
    const t_atom_long index = list ? linklist_objptr2index(list, b) : -1;
    return answer(index >= 0 && index < part_end(b, list) ? 1 : 0);
}

void *box_canmovebackward(t_jbox *b) noexcept
{
    t_linklist *list = list_of(b);
    const t_atom_long index = list ? linklist_objptr2index(list, b) : -1;
    if (index <= 0) return answer(0);
    return answer(b->b_background || index > background_count(b) ? 1 : 0);
}

}  // namespace

void jbox_order_addmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(box_bringtofront), "bringtofront", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_sendtoback), "sendtoback", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_bringforward), "bringforward", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_sendbackward), "sendbackward", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_orderbefore), "orderbefore", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_orderafter), "orderafter", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_orderdecrement), "orderdecrement", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_orderincrement), "orderincrement", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_canmoveforward), "canmoveforward", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_canmovebackward), "canmovebackward", ZOL_ARG_CANT, 0);
}

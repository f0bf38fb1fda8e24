// SPDX-License-Identifier: GPL-3.0-or-later
/* The controller's edits of a cord's shape: taking a segment out, moving one, and shifting all
   midpoints, as the patcher view's mouse drives them. Undo puts back the cord's "midpoints"
   (a recorded "setattr"), so the cord may be remade in between. A drag records the shape before
   its first move and after each move; it is one complete step only when the view keeps one
   transaction open for the whole drag. Main thread. */
#include <initializer_list>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/cords/jpatchline_internal.h"

using namespace controller_edits;

namespace {

// A cord, or the cord a reference dictionary names; null for anything else.
t_object *cord_of(t_object *x, t_object *thing)
{
    if (!thing) return nullptr;
    t_object *found = jpatcher_reference_fromdictionary(patcher_of(x), thing);
    return jpatchline_is(found) ? found : nullptr;
}

void record_shape(t_object *x, int32_t undo, t_object *cord)
{
    t_atom a;
    atom_setobj(&a, cord);
    jpatchercontroller_recordattrstate(x, undo, 1, &a, gensym("midpoints"));
}

// One move of a drag: the shape before the first one, the change, the shape after.
template <typename Change>
t_zol_err drag_step(t_object *x, t_object *thing, bool first, Change change)
{
    t_object *cord = cord_of(x, thing);
    if (!cord) return ZOL_ERR_GENERIC;
    const bool record = !jpatchercontroller_isreplaying(x);
    if (record && first) jpatchercontroller_recordmidpoints(x, 1, cord);
    t_zol_err err = change(cord);
    if (record) jpatchercontroller_recordmidpoints(x, 0, cord);
    return err;
}

t_zol_err typed(t_object *cord, const char *message, std::initializer_list<t_atom> args)
{
    t_atom result;
    atom_setlong(&result, 0);
    object_method_typed(cord, gensym(message), static_cast<int32_t>(args.size()),
                        const_cast<t_atom *>(args.begin()), &result);
    return static_cast<t_zol_err>(atom_getlong(&result));
}

// Code-only messages for the view, which sees no internal header; doubles go by address.
void *as_result(t_zol_err err)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(err));
}

void *controller_removesegment(t_object *x, t_object *cord, t_ptr_int index) noexcept
{
    return as_result(jpatchercontroller_removesegment(x, cord, index));
}

void *controller_movesegment(t_object *x, t_object *cord, t_ptr_int first, t_ptr_int index,
                             const double *delta) noexcept
{
    if (!delta) return as_result(ZOL_ERR_INVALID_PTR);
    return as_result(
        jpatchercontroller_movesegment(x, cord, first != 0, index, delta[0], delta[1]));
}

void *controller_offsetmidpoints(t_object *x, t_ptr_int first, t_object *cord,
                                 const double *delta) noexcept
{
    if (!delta) return as_result(ZOL_ERR_INVALID_PTR);
    return as_result(
        jpatchercontroller_offsetmidpoints(x, first != 0, cord, delta[0], delta[1]));
}

}  // namespace

t_zol_err jpatchercontroller_recordmidpoints(t_object *x, int32_t undo, t_object *cord) noexcept
{
    if (!jpatchline_is(cord)) return ZOL_ERR_GENERIC;
    jpatchercontroller_begintransaction_key(x, "movelines");
    record_shape(x, undo, cord);
    return jpatchercontroller_endtransaction(x);
}

t_zol_err jpatchercontroller_removesegment(t_object *x, t_object *thing,
                                           t_atom_long index) noexcept
{
    t_object *cord = cord_of(x, thing);
    if (!cord) return ZOL_ERR_GENERIC;
    const bool record =
        open_unless_replaying(x, jpatchercontroller_begintransaction_key, "removesegment");
    if (record) record_shape(x, 1, cord);
    typed(cord, "removesegment", {atom_fromlong(index)});
    if (record) {
        record_shape(x, 0, cord);
        jpatchercontroller_endtransaction(x);
    }
    return ZOL_ERR_NONE;
}

t_zol_err jpatchercontroller_movesegment(t_object *x, t_object *cord, bool first,
                                         t_atom_long index, double dx, double dy) noexcept
{
    return drag_step(x, cord, first, [&](t_object *c) {
        return typed(c, "movesegment",
                     {atom_fromlong(index), atom_fromfloat(dx), atom_fromfloat(dy)});
    });
}

t_zol_err jpatchercontroller_offsetmidpoints(t_object *x, bool first, t_object *cord, double dx,
                                             double dy) noexcept
{
    return drag_step(x, cord, first, [&](t_object *c) {
        typed(c, "offsetmidpoints", {atom_fromfloat(dx), atom_fromfloat(dy)});
        return ZOL_ERR_NONE;
    });
}

void jpatchercontroller_cordshape_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(controller_removesegment), "removesegment");
    class_addcodemethod(c, as_method(controller_movesegment), "movesegment");
    class_addcodemethod(c, as_method(controller_offsetmidpoints), "offsetmidpoints");
}

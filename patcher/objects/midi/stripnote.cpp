// SPDX-License-Identifier: GPL-3.0-or-later
/* "stripnote": a pitch passes, after its velocity, only while the stored velocity is not 0, so
   note-offs are dropped. */
#include <cstdio>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "zol_inout.h"

namespace {

// Gates each number that reaches the left inlet with the last velocity stored from the right one.
// The right inlet only stores and the left one triggers output, so a velocity has to arrive before
// its pitch. Floats are cut to whole numbers and then treated like ints. Instances share just the
// class pointer, which is filled once, by setup or by the first object made.
typedef struct stripnote {
    t_object ob;
    t_outlet *pitch, *velocity_out;
    t_atom_long velocity;
} t_stripnote;

t_class *stripnote_class = nullptr;

void *stripnote_new(void) noexcept
{
    if (!stripnote_class) stripnote_setup();
    auto *x = stripnote_class ? static_cast<t_stripnote *>(object_alloc(stripnote_class)) : nullptr;
    if (!x) return nullptr;
    // Outlets are made from right to left, so the velocity outlet comes first and the pitch outlet
    // ends up leftmost, which is the order the assist text assumes.
    x->velocity_out = outlet_new(x, "int");
    x->pitch = outlet_new(x, "int");
    inlet_new_imp(x, x, gensym("int"), gensym("in1"));
    return x;
}

void *stripnote_int(t_stripnote *x, t_atom_long p) noexcept
{
    if (!x->velocity) return nullptr;
    // Velocity leaves before pitch, so whatever the pitch outlet triggers already has the matching
    // velocity.
    outlet_int(x->velocity_out, x->velocity);
    outlet_int(x->pitch, p);
    return nullptr;
}

void *stripnote_float(t_stripnote *x, double f) noexcept
{
    return stripnote_int(x, truncate_to_long(f));
}

void *stripnote_in1(t_stripnote *x, t_atom_long v) noexcept
{
    x->velocity = v;
    return nullptr;
}

void *stripnote_ft1(t_stripnote *x, double f) noexcept
{
    // The cut to a whole number comes before the zero test, so 0.7 is stored as 0 and blocks the
    // pitches that follow.
    x->velocity = truncate_to_long(f);
    return nullptr;
}

void *stripnote_assist(t_stripnote *, void *, t_atom_long io, t_atom_long index,
                       char *text) noexcept
{
    if (!text) return nullptr;
    if (io == ZOL_ASSIST_INLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s",
                      index == 0 ? " Pitch (from notein Left Outlet)"
                                 : " Velocity (from notein Velocity Outlet)");
    else
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s",
                      index == 0 ? " Pitch" : " Velocity if Note-on Message");
    return nullptr;
}

}  // namespace

void *stripnote_make(void) noexcept
{
    return stripnote_new();
}

void stripnote_setup(void) noexcept
{
    if (stripnote_class) return;
    t_class *c = class_new("stripnote", as_method(stripnote_new), nullptr, sizeof(t_stripnote),
                           nullptr, 0);
    class_addmethod(c, as_method(stripnote_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(stripnote_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(stripnote_in1), "in1", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(stripnote_ft1), "ft1", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(stripnote_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    stripnote_class = c;
}

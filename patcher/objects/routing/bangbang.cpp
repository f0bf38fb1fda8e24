// SPDX-License-Identifier: GPL-3.0-or-later
/* "bangbang" ("b"): any message becomes one bang out of every outlet, rightmost first. */
#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {

// Turns each incoming message into a row of bangs, with the arguments dropped. The int, float and
// anything handlers all end in bangbang_bang, which walks the outlet array that bangbang_new
// filled. That array and its count are fixed when the object is made, and both loops run from the
// last index down.
constexpr t_atom_long most_outlets = 40;

typedef struct bangbang {
    t_object ob;
    int16_t count;
    t_outlet **outs;  // count, sysmem; outs[0] is the leftmost
} t_bangbang;

t_class *bangbang_class = nullptr;

void *bangbang_new(t_atom_long n) noexcept
{
    auto *x = static_cast<t_bangbang *>(object_alloc(bangbang_class));
    if (!x) return nullptr;
    // The range is settled before the cast to 16 bits, so a large argument can't wrap: 0 or -3
    // gives 2 outlets, 1 gives 1, and 500 gives 40.
    x->count = static_cast<int16_t>(n <= 0 ? 2 : n > most_outlets ? most_outlets : n);
    x->outs = reinterpret_cast<t_outlet **>(
        sysmem_newptrclear(static_cast<t_ptr_size>(sizeof(t_outlet *)) * x->count));
    if (!x->outs) {
        object_free(x);
        return nullptr;
    }
    // A new outlet is placed to the left of those already made, so counting down leaves outs[0]
    // leftmost. The index must be signed, since the loop ends when it reaches -1.
    for (int16_t k = static_cast<int16_t>(x->count - 1); k >= 0; --k)
        x->outs[k] = outlet_new(x, "bang");
    return x;
}

// Frees only the array of pointers, which is null if its allocation failed in bangbang_new.
void *bangbang_free(t_bangbang *x) noexcept
{
    if (x->outs) sysmem_freeptr(x->outs);
    x->outs = nullptr;
    return nullptr;
}

void *bangbang_bang(t_bangbang *x) noexcept
{
    // Each bang is followed through its cords before the next one is sent, so whatever hangs on a
    // right outlet has finished before its left neighbour starts.
    for (int16_t k = static_cast<int16_t>(x->count - 1); k >= 0; --k) outlet_bang(x->outs[k]);
    return nullptr;
}

void *bangbang_int(t_bangbang *x, t_atom_long) noexcept { return bangbang_bang(x); }
void *bangbang_float(t_bangbang *x, double) noexcept { return bangbang_bang(x); }
void *bangbang_anything(t_bangbang *x, t_symbol *, int32_t, t_atom *) noexcept
{
    return bangbang_bang(x);
}

void *bangbang_assist(t_bangbang *x, void *, t_atom_long io, t_atom_long index,
                      char *text) noexcept
{
    if (!text) return nullptr;
    if (io == ZOL_ASSIST_INLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Any Message, Repeated as One or More bangs");
    else if (index == x->count - 1) std::snprintf(text, ZOL_ASSIST_SIZE, "First bang Output");
    else if (index == 0) std::snprintf(text, ZOL_ASSIST_SIZE, "Last bang Output");
    else std::snprintf(text, ZOL_ASSIST_SIZE, "bang Output After Right Outlet");
    return nullptr;
}

}  // namespace

void bangbang_setup(void) noexcept
{
    if (bangbang_class) return;
    t_class *c = class_new("bangbang", as_method(bangbang_new), as_method(bangbang_free),
                           sizeof(t_bangbang), nullptr, ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, as_method(bangbang_bang), "bang", 0);
    class_addmethod(c, as_method(bangbang_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(bangbang_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(bangbang_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(bangbang_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    class_alias(c, gensym("b"));
    bangbang_class = c;
}

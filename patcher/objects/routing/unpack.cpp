// SPDX-License-Identifier: GPL-3.0-or-later
/* "unpack": the elements of a list go out of separate outlets, right to left, each converted
   to the kind of its slot. A slot keeps the last atom it got, whatever its kind, and "bang"
   sends every slot's atom again by the same rules. On the main thread inside a send, a number
   goes straight to where its outlet's lone cord leads, as the outlet's own short way would
   call it; those targets are kept while nothing that could move them has changed (the
   delivery edition), and asked again before each element, as a delivery may change them. */
#include <cstdio>

#include "kernel/object/messages/delivery_edition_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/object/messages/sendstate_internal.h"
#include "patcher/objects/routing/message_atoms.h"
#include "patcher/objects/routing/message_classes_internal.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {

typedef struct unpack_slot {
    t_atom stored;  /* the last atom given, of any kind */
    int16_t kind;   /* atomtype_long, atomtype_float or atomtype_sym, fixed at creation */
    t_outlet *out;
    method hop;     /* where a number out of out goes straight (outlet_lone_target); null: */
    t_object *hop_receiver; /* out's own way. Main thread, valid under the unpack's hops_stamp */
} t_unpack_slot;

typedef struct unpack {
    t_object ob;
    int32_t count;
    t_unpack_slot *slots;  /* count, sysmem; slot 0 feeds the leftmost outlet */
    uint64_t hops_stamp;   /* the delivery edition the slots' hops were taken at; main thread */
} t_unpack;

using IntMethod = void *(*)(void *, t_atom_long);
using FloatMethod = void *(*)(void *, double);

t_class *unpack_class = nullptr;

// The slot an argument makes; false for an argument that is neither a number nor a symbol.
bool unpack_slot_of(const t_atom *a, t_unpack_slot *slot)
{
    slot->stored = *a;
    switch (atom_gettype(a)) {
    case atomtype_long:
    case atomtype_float:
        slot->kind = atom_gettype(a);
        return true;
    case atomtype_sym:
        break;
    default:
        return false;
    }
    t_symbol *s = atom_getsym(a);
    if (s == gensym("i")) {
        slot->kind = atomtype_long;
        atom_setlong(&slot->stored, 0);
    } else if (s == gensym("f")) {
        slot->kind = atomtype_float;
        atom_setfloat(&slot->stored, 0.0);
    } else {
        slot->kind = atomtype_sym;
    }
    return true;
}

void *unpack_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_unpack *>(object_alloc(unpack_class));
    if (!x) return nullptr;
    int32_t n = ac > 0 ? ac : 2;
    x->slots = reinterpret_cast<t_unpack_slot *>(
        sysmem_newptrclear(static_cast<t_ptr_size>(sizeof(t_unpack_slot)) * n));
    if (!x->slots) {
        object_free(x);
        return nullptr;
    }
    if (ac <= 0) {
        for (int32_t k = 0; k < 2; ++k) {
            x->slots[k].kind = atomtype_long;
            atom_setlong(&x->slots[k].stored, 0);
        }
        x->count = 2;
    }
    for (int32_t i = 0; i < ac; ++i)
        if (unpack_slot_of(&av[i], &x->slots[x->count])) ++x->count;
    for (int32_t k = x->count - 1; k >= 0; --k) {  // outlets are made right to left
        int16_t kind = x->slots[k].kind;
        x->slots[k].out = outlet_new(x, kind == atomtype_long    ? "int"
                                        : kind == atomtype_float ? "float"
                                                                 : nullptr);
    }
    return x;
}

void *unpack_free(t_unpack *x) noexcept
{
    if (x->slots) sysmem_freeptr(x->slots);
    x->slots = nullptr;
    return nullptr;
}

// Whether the slots' hops stand for their outlets' sends now: the main thread inside a send
// with room on the stack, and nothing changed since they were taken (which also covers what
// watches sends). Checked off the main thread without reading the stamp.
[[gnu::always_inline]] inline bool hops_hold(const t_unpack *x)
{
    return sendstate_main_stack_short() && x->hops_stamp == delivery_edition();
}

// Takes every slot's hop afresh, on the main thread only.
[[gnu::noinline]] void take_hops(t_unpack *x)
{
    if (!sendstate_learn_main()) return;
    const uint64_t stamp = delivery_edition();  // read first: a change meanwhile leaves it stale
    // Taken only while nothing watches sends (a change of that moves the edition): a watched
    // send must go its own way.
    if (send_watch_now() != 0) return;
    for (int32_t k = 0; k < x->count; ++k) {
        t_unpack_slot *slot = &x->slots[k];
        slot->hop = slot->kind == atomtype_sym
                        ? nullptr
                        : outlet_lone_target(slot->out, &slot->hop_receiver);
    }
    x->hops_stamp = stamp;
}

// Reads the atom a field at a time (message_copy): lists come here straight from a sender's
// slots. What goes out is worked out from the atom as read, not read back from the slot.
void slot_send(const t_unpack *x, t_unpack_slot *slot, const t_atom *v)
{
    t_atom kept;
    message_copy(&kept, v);
    message_copy(&slot->stored, &kept);
    switch (slot->kind) {
    case atomtype_long: {
        const t_atom_long n = message_long(&kept);
        if (slot->hop && hops_hold(x)) [[likely]]
            reinterpret_cast<IntMethod>(slot->hop)(slot->hop_receiver, n);
        else
            outlet_int(slot->out, n);
        break;
    }
    case atomtype_float: {
        const double f = message_float(&kept);
        if (slot->hop && hops_hold(x)) [[likely]]
            reinterpret_cast<FloatMethod>(slot->hop)(slot->hop_receiver, f);
        else
            outlet_float(slot->out, f);
        break;
    }
    default:
        if (kept.a_type == atomtype_sym) outlet_anything(slot->out, kept.a_w.w_sym, 0, nullptr);
        break;
    }
}

void *unpack_int(t_unpack *x, t_atom_long n) noexcept
{
    const t_atom v = atom_fromlong(n);
    if (x->count > 0) slot_send(x, &x->slots[0], &v);
    return nullptr;
}

void *unpack_float(t_unpack *x, double f) noexcept
{
    const t_atom v = atom_fromfloat(f);
    if (x->count > 0) slot_send(x, &x->slots[0], &v);
    return nullptr;
}

void *unpack_list(t_unpack *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    int32_t m = ac < x->count ? ac : x->count;
    // Stale, or the thread not yet known: asked inside a send only, where the hops serve.
    if (!hops_hold(x) && sendstate_thread.busy && !sendstate_thread.inlet_number) [[unlikely]]
        take_hops(x);
    for (int32_t j = m - 1; j >= 0; --j) slot_send(x, &x->slots[j], &av[j]);
    return nullptr;
}

void *unpack_anything(t_unpack *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (x->count <= 0) return nullptr;
    int32_t m = ac < x->count - 1 ? ac : x->count - 1;
    for (int32_t j = m - 1; j >= 0; --j) slot_send(x, &x->slots[j + 1], &av[j]);
    const t_atom selector = atom_fromsym(s);
    slot_send(x, &x->slots[0], &selector);
    return nullptr;
}

void *unpack_bang(t_unpack *x) noexcept
{
    for (int32_t k = x->count - 1; k >= 0; --k) slot_send(x, &x->slots[k], &x->slots[k].stored);
    return nullptr;
}

void *unpack_assist(t_unpack *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    if (io == ZOL_ASSIST_INLET) std::snprintf(text, ZOL_ASSIST_SIZE, "List to be Unpacked");
    else std::snprintf(text, ZOL_ASSIST_SIZE, "Element %ld of List", static_cast<long>(index + 1));
    return nullptr;
}

}  // namespace

void unpack_setup(void) noexcept
{
    if (unpack_class) return;
    t_class *c = class_new("unpack", as_method(unpack_new), as_method(unpack_free),
                           sizeof(t_unpack), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(unpack_bang), "bang", 0);
    class_addmethod(c, as_method(unpack_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(unpack_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(unpack_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(unpack_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(unpack_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    unpack_class = c;
}

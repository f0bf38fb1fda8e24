// SPDX-License-Identifier: GPL-3.0-or-later
/* "pack" ("list"): one typed slot per inlet; a value at the left inlet sends every slot as one
   list, or as one message when slot 0 holds a symbol. A slot keeps its kind for the object's
   life: what arrives is converted to it. Inlets but the leftmost are proxies, and cold; a
   number through one is stored by a method told the inlet, without the proxy's delivery. On
   the main thread inside a send, a list goes straight to the "list" method its outlet's one
   cord leads to, kept while nothing that could move it has changed (the delivery edition). */
#include <cstdio>
#include <vector>

#include "kernel/object/messages/delivery_edition_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/object/messages/proxy_internal.h"
#include "kernel/object/messages/sendstate_internal.h"
#include "patcher/objects/routing/message_atoms.h"
#include "patcher/objects/routing/message_classes_internal.h"
#include "patcher/objects/preset_buffer_internal.h"
#include "zol_binbuf.h"
#include "zol_inout.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

/* Where a list out goes straight (outlet_list_target); main thread. It heads the one block
   that also holds the slots and the proxies: two blocks cost as much memory as this one. */
typedef struct pack_hop {
    method fun;            /* null: the outlet's own way */
    t_object *receiver;
    uint64_t stamp;        /* the delivery edition fun was taken at */
} t_pack_hop;

typedef struct pack {
    t_object ob;
    int16_t count;
    t_atom *slots;    /* count, after the hop in one sysmem block; kinds fixed at creation */
    void **proxies;   /* count - 1, after the slots in that block; proxy k - 1 is inlet k */
    t_outlet *out;
} t_pack;

using ListMethod = void *(*)(void *, t_symbol *, int32_t, t_atom *);

t_class *pack_class = nullptr;
t_symbol *pack_sym_empty, *pack_sym_list, *sym_set;

constexpr int32_t on_stack = 64;  // slots sent without the heap
// Slots copied in the frame of the method that sends them. Kept small: each stage of a chain of
// packs nests one such frame, and a kilobyte each cost more time than the rest of the stage.
constexpr int32_t in_frame = 4;

// The atoms' fields read in place: every message through a pack comes here.
void store(t_atom *slot, const t_atom *v)
{
    switch (slot->a_type) {
    case atomtype_long: slot->a_w.w_long = message_long(v); break;  // a symbol reads as 0
    case atomtype_float: slot->a_w.w_float = message_float(v); break;
    default:
        atom_setsym(slot,
                    v->a_type == atomtype_sym && v->a_w.w_sym ? v->a_w.w_sym : pack_sym_empty);
        break;
    }
}

t_pack_hop *hop_of(t_pack *x)
{
    return reinterpret_cast<t_pack_hop *>(x->slots) - 1;
}

// Whether the kept hop stands for the outlet's list now: the main thread inside a send with
// room on the stack and nothing changed since it was taken (which covers what watches sends).
// Off the main thread the stamp is not read.
[[gnu::always_inline]] inline bool hop_holds(const t_pack_hop *hop)
{
    return sendstate_main_stack_short() && hop->stamp == delivery_edition();
}

// Takes the hop afresh, on the main thread only.
[[gnu::noinline]] void take_hop(t_pack *x, t_pack_hop *hop)
{
    if (!sendstate_learn_main()) return;
    const uint64_t stamp = delivery_edition();  // read first: a change meanwhile leaves it stale
    // Taken only while nothing watches sends (a change of that moves the edition): a watched
    // send must go its own way.
    if (send_watch_now() != 0) return;
    hop->fun = x->out ? outlet_list_target(x->out, &hop->receiver) : nullptr;
    hop->stamp = stamp;
}

void send_all(t_pack *x, int32_t n, t_atom *av)
{
    if (n <= 0) return;
    if (av->a_type == atomtype_sym) {
        outlet_anything(x->out, atom_getsym(av), static_cast<int16_t>(n - 1), av + 1);
        return;
    }
    t_pack_hop *hop = hop_of(x);
    if (hop->fun && hop_holds(hop)) [[likely]] {
        reinterpret_cast<ListMethod>(hop->fun)(hop->receiver, pack_sym_list, n, av);
        return;
    }
    // Stale, or the thread not yet known: asked inside a send only, where the hop serves.
    if (!hop_holds(hop) && sendstate_thread.busy && !sendstate_thread.inlet_number)
        take_hop(x, hop);
    outlet_list(x->out, pack_sym_list, static_cast<int16_t>(n), av);
}

// The copy of more slots than the common output's frame holds, out of its way.
[[gnu::noinline]] void output_large(t_pack *x)
{
    if (x->count <= on_stack) {
        t_atom copy[on_stack];
        for (int32_t i = 0; i < x->count; ++i) message_copy(&copy[i], &x->slots[i]);
        send_all(x, x->count, copy);
        return;
    }
    try {
        std::vector<t_atom> copy(x->slots, x->slots + x->count);
        send_all(x, x->count, copy.data());
    } catch (...) {
        object_error(&x->ob, "out of memory");
    }
}

// Sends a copy: a receiver may come back and change the slots while the message is out.
// Inlined into the methods of the left inlet, so a list out costs them no call of its own.
[[gnu::always_inline]] inline void output(t_pack *x)
{
    const int32_t n = x->count;
    if (n > in_frame) [[unlikely]] {
        output_large(x);
        return;
    }
    t_atom copy[in_frame];
    for (int32_t i = 0; i < n; ++i) message_copy(&copy[i], &x->slots[i]);
    send_all(x, n, copy);
}

int32_t inlet_of(t_pack *x)
{
    return proxy_getinlet(&x->ob);
}

void store_one(t_pack *x, t_atom v)
{
    int32_t k = inlet_of(x);
    if (k >= x->count) return;
    store(&x->slots[k], &v);
    if (k == 0) output(x);
}

// Numbers reach pack_int and pack_float by the left inlet only: the right inlets' proxies hand
// theirs to pack_in_int and pack_in_float, told the inlet.
void *pack_int(t_pack *x, t_atom_long n) noexcept
{
    if (x->count <= 0) return nullptr;
    const t_atom v = atom_fromlong(n);
    store(&x->slots[0], &v);
    output(x);
    return nullptr;
}

void *pack_float(t_pack *x, double f) noexcept
{
    if (x->count <= 0) return nullptr;
    const t_atom v = atom_fromfloat(f);
    store(&x->slots[0], &v);
    output(x);
    return nullptr;
}

void *pack_symbol(t_pack *x, t_symbol *s) noexcept
{
    store_one(x, atom_fromsym(s));
    return nullptr;
}

// A number into the right inlet k (from 1), straight from its proxy: stored, never sent.
void *pack_in_int(t_object *ob, int32_t k, t_atom_long n) noexcept
{
    auto *x = reinterpret_cast<t_pack *>(ob);
    if (k < x->count) {
        const t_atom v = atom_fromlong(n);
        store(&x->slots[k], &v);
    }
    return nullptr;
}

void *pack_in_float(t_object *ob, int32_t k, double f) noexcept
{
    auto *x = reinterpret_cast<t_pack *>(ob);
    if (k < x->count) {
        const t_atom v = atom_fromfloat(f);
        store(&x->slots[k], &v);
    }
    return nullptr;
}

void *pack_list(t_pack *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    int32_t k = inlet_of(x);
    for (int32_t i = 0; i < ac && k + i < x->count; ++i) store(&x->slots[k + i], &av[i]);
    if (k == 0 && s != sym_set) output(x);
    return nullptr;
}

void *pack_anything(t_pack *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (s == pack_sym_list) return pack_list(x, s, ac, av);
    int32_t k = inlet_of(x);
    if (k >= x->count) return nullptr;
    for (int32_t i = 0; i < ac && k + 1 + i < x->count; ++i)
        store(&x->slots[k + 1 + i], &av[i]);
    const t_atom selector = atom_fromsym(s);
    store(&x->slots[k], &selector);
    if (k == 0) output(x);
    return nullptr;
}

void *pack_bang(t_pack *x) noexcept
{
    if (inlet_of(x) == 0) output(x);
    return nullptr;
}

void *pack_nth(t_pack *x, t_atom_long n) noexcept
{
    if (n < 1 || n > x->count) return nullptr;
    t_atom slot = x->slots[n - 1];
    if (atom_gettype(&slot) == atomtype_long) outlet_int(x->out, message_long(&slot));
    else if (atom_gettype(&slot) == atomtype_float) outlet_float(x->out, message_float(&slot));
    else outlet_anything(x->out, atom_getsym(&slot), 0, nullptr);
    return nullptr;
}

void *pack_send(t_pack *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (inlet_of(x) != 0) return nullptr;
    if (ac < 1 || atom_gettype(av) != atomtype_sym) {
        object_error(&x->ob, "missing or incorrect arguments to send");
        return nullptr;
    }
    t_object *bound = atom_getsym(av)->s_thing;
    if (!bound || x->count <= 0) return nullptr;
    try {
        std::vector<t_atom> copy(x->slots, x->slots + x->count);
        if (atom_gettype(&copy[0]) == atomtype_sym)
            typedmess(bound, atom_getsym(&copy[0]), x->count - 1, copy.data() + 1);
        else
            typedmess(bound, pack_sym_list, x->count, copy.data());
    } catch (...) {
        object_error(&x->ob, "out of memory");
    }
    return nullptr;
}

void *pack_preset(t_pack *x) noexcept
{
    t_binbuf *collecting = preset_getbuffer();
    if (!collecting) return nullptr;
    try {
        std::vector<t_atom> line(static_cast<size_t>(x->count) + 3);
        atom_setobj(&line[0], x);
        atom_setsym(&line[1], object_classname(x));
        atom_setsym(&line[2], pack_sym_list);
        for (int32_t i = 0; i < x->count; ++i) line[static_cast<size_t>(i) + 3] = x->slots[i];
        binbuf_insert(collecting, nullptr, static_cast<int32_t>(line.size()), line.data());
    } catch (...) {
        object_error(&x->ob, "out of memory");
    }
    return nullptr;
}

const char *kind_name(const t_atom *slot)
{
    switch (atom_gettype(slot)) {
    case atomtype_long: return "int";
    case atomtype_float: return "float";
    case atomtype_sym: return "symbol";
    default: return "???";
    }
}

void *pack_assist(t_pack *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    text[0] = '\0';
    if (io == ZOL_ASSIST_OUTLET) {
        std::snprintf(text, ZOL_ASSIST_SIZE, "Combined list from Inputs");
    } else if (index >= 0 && index < x->count) {
        const char *kind = kind_name(&x->slots[index]);
        if (index == 0)
            std::snprintf(text, ZOL_ASSIST_SIZE, "%s to be Element 1 In List, Causes Output", kind);
        else
            std::snprintf(text, ZOL_ASSIST_SIZE, "%s to be Element %ld In List", kind,
                          static_cast<long>(index + 1));
    }
    return nullptr;
}

// A slot from an argument: "i" and "f" are number slots holding 0; false for an argument that
// is neither a number nor a symbol.
bool slot_of(const t_atom *a, t_atom *slot)
{
    switch (atom_gettype(a)) {
    case atomtype_long:
    case atomtype_float: *slot = *a; return true;
    case atomtype_sym: break;
    default: return false;
    }
    t_symbol *s = atom_getsym(a);
    if (s == gensym("i")) atom_setlong(slot, 0);
    else if (s == gensym("f")) atom_setfloat(slot, 0.0);
    else atom_setsym(slot, s);
    return true;
}

void *pack_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_pack *>(object_alloc(pack_class));
    if (!x) return nullptr;
    int32_t n = ac > 0 ? (ac < 32767 ? ac : 32767) : 2;
    const t_ptr_size bytes = static_cast<t_ptr_size>(sizeof(t_pack_hop)) +
                             static_cast<t_ptr_size>(sizeof(t_atom)) * n +
                             static_cast<t_ptr_size>(sizeof(void *)) * (n - 1);
    auto *block = reinterpret_cast<t_pack_hop *>(sysmem_newptrclear(bytes));
    if (!block) {
        object_free(x);
        return nullptr;
    }
    x->slots = reinterpret_cast<t_atom *>(block + 1);
    int32_t count = 0;
    if (ac <= 0) {
        atom_setlong(&x->slots[0], 0);
        atom_setlong(&x->slots[1], 0);
        count = 2;
    }
    for (int32_t i = 0; i < n && ac > 0; ++i)
        if (slot_of(&av[i], &x->slots[count])) ++count;
    x->count = static_cast<int16_t>(count);
    if (count > 1) {
        x->proxies = reinterpret_cast<void **>(x->slots + n);
        // Inlets are made right to left. The inlet is asked of proxy_getinlet, so the proxies
        // keep no location: a delivery then only sets the thread's number.
        for (int32_t k = count - 1; k >= 1; --k)
            x->proxies[k - 1] = proxy_new_numbered(x, k, as_method(pack_in_int),
                                                   as_method(pack_in_float));
    }
    x->out = outlet_new(x, nullptr);
    return x;
}

void *pack_free(t_pack *x) noexcept
{
    if (x->proxies) {
        for (int32_t k = 0; k + 1 < x->count; ++k)
            if (x->proxies[k]) proxy_delete(x->proxies[k]);
    }
    x->proxies = nullptr;
    if (x->slots) sysmem_freeptr(hop_of(x));
    x->slots = nullptr;
    return nullptr;
}

}  // namespace

void pack_setup(void) noexcept
{
    if (pack_class) return;
    pack_sym_empty = gensym("");
    pack_sym_list = gensym("list");
    sym_set = gensym("set");
    t_class *c = class_new("pack", as_method(pack_new), as_method(pack_free), sizeof(t_pack),
                           nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pack_bang), "bang", 0);
    class_addmethod(c, as_method(pack_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(pack_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(pack_symbol), "symbol", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(pack_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pack_list), "set", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pack_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pack_send), "send", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pack_nth), "nth", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(pack_preset), "preset", 0);
    class_addmethod(c, as_method(pack_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    class_alias(c, gensym("list"));
    pack_class = c;
}

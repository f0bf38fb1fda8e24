// SPDX-License-Identifier: GPL-3.0-or-later
/* "messfilt": messages sorted by selector, at most ten named selectors, one outlet each. Every
   pair whose selector is the message's sends, rightmost first; a number or list keeps its
   selector, any other message goes without it. No match: the message leaves unchanged by the
   reject outlet. */
#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/routing/routing_classes_internal.h"
#include "zol_inout.h"

namespace {

// Sorts incoming messages by comparing their selector with a table filled once at creation. Bang,
// int, float and list have methods that look up a fixed symbol, and other messages look up their
// own selector; the five methods share each_pair, which does the sending and reports whether a
// pair fitted. A false result makes the method send the message to the reject outlet. The table is
// not written after messfilt_new, so a message that comes back in during a send finds the same
// pairs.
constexpr int16_t most_selectors = 10;

typedef struct messfilt_pair {
    t_symbol *selector;  // null for an argument that was no symbol: matches nothing
    t_outlet *out;
} t_messfilt_pair;

typedef struct messfilt {
    t_object ob;
    t_outlet *reject;
    int16_t count;
    t_messfilt_pair pairs[most_selectors];  // pair 0 feeds the leftmost outlet
} t_messfilt;

t_class *messfilt_class = nullptr;
t_symbol *messfilt_sym_bang, *messfilt_sym_int, *messfilt_sym_float, *messfilt_sym_list;

void *messfilt_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_messfilt *>(object_alloc(messfilt_class));
    if (!x) return nullptr;
    // Clamped to the array: 12 arguments keep the first 10, and none gives count 0, so every
    // message is rejected.
    x->count = static_cast<int16_t>(ac < most_selectors ? (ac > 0 ? ac : 0) : most_selectors);
    // An argument that is no symbol still takes a pair and an outlet, so later arguments keep
    // their positions: in "a 5 b", b stays pair 2.
    for (int16_t k = 0; k < x->count; ++k)
        x->pairs[k].selector = atom_gettype(&av[k]) == atomtype_sym ? atom_getsym(&av[k]) : nullptr;
    // Outlets are made right to left, so the reject outlet comes first and pair 0 last.
    x->reject = outlet_new(x, nullptr);
    for (int16_t k = x->count - 1; k >= 0; --k) x->pairs[k].out = outlet_new(x, nullptr);
    return x;
}

// Sends through every pair of the selector, rightmost first; false when none has it.
template <class Send>
bool each_pair(t_messfilt *x, t_symbol *s, Send send)
{
    bool fitted = false;
    // There is no stop at the first match: with "a b a", the message a leaves by outlet 2, then
    // outlet 0. Selectors compare by pointer, which works because gensym gives one symbol per
    // name.
    for (int16_t k = x->count - 1; k >= 0; --k) {
        if (x->pairs[k].selector != s) continue;
        fitted = true;
        send(x->pairs[k].out);
    }
    return fitted;
}

void *messfilt_bang(t_messfilt *x) noexcept
{
    if (!each_pair(x, messfilt_sym_bang, [](t_outlet *o) { outlet_bang(o); }))
        outlet_bang(x->reject);
    return nullptr;
}

void *messfilt_int(t_messfilt *x, t_atom_long n) noexcept
{
    if (!each_pair(x, messfilt_sym_int, [n](t_outlet *o) { outlet_int(o, n); }))
        outlet_int(x->reject, n);
    return nullptr;
}

void *messfilt_float(t_messfilt *x, double f) noexcept
{
    if (!each_pair(x, messfilt_sym_float, [f](t_outlet *o) { outlet_float(o, f); }))
        outlet_float(x->reject, f);
    return nullptr;
}

void *messfilt_list(t_messfilt *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The outlet calls take a 16-bit count.
    auto n = static_cast<int16_t>(ac);
    auto send = [n, av](t_outlet *o) { outlet_list(o, messfilt_sym_list, n, av); };
    if (!each_pair(x, messfilt_sym_list, send)) outlet_list(x->reject, messfilt_sym_list, n, av);
    return nullptr;
}

// With a pair for foo, "foo 1 2" sends the list 1 2, "foo" alone sends a bang, and "foo bar 3"
// sends bar with the argument 3. The reject outlet gets the selector back in front.
void *messfilt_anything(t_messfilt *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (!each_pair(x, s, [ac, av](t_outlet *o) { outlet_stripped(o, ac, av); }))
        outlet_anything(x->reject, s, static_cast<int16_t>(ac), av);
    return nullptr;
}

void *messfilt_assist(t_messfilt *x, void *, t_atom_long io, t_atom_long index,
                      char *text) noexcept
{
    if (!text) return nullptr;
    text[0] = '\0';
    if (io == ZOL_ASSIST_INLET) {
        std::snprintf(text, ZOL_ASSIST_SIZE, "Message to be Routed");
    } else if (io == ZOL_ASSIST_OUTLET && index >= 0 && index < x->count) {
        // Pair numbers are outlet numbers from the left, which puts the reject outlet at index
        // count.
        t_symbol *s = x->pairs[index].selector;
        std::snprintf(text, ZOL_ASSIST_SIZE, "Message Arguments if Message is %s",
                      s ? s->s_name : "");
    } else if (io == ZOL_ASSIST_OUTLET && index == x->count) {
        std::snprintf(text, ZOL_ASSIST_SIZE, "Input Message if Message Doesn't Match");
    }
    return nullptr;
}

}  // namespace

void messfilt_setup(void) noexcept
{
    // The class pointer is set last, so a second call finds it and registers nothing again.
    if (messfilt_class) return;
    messfilt_sym_bang = gensym("bang");
    messfilt_sym_int = gensym("int");
    messfilt_sym_float = gensym("float");
    messfilt_sym_list = gensym("list");
    t_class *c = class_new("messfilt", as_method(messfilt_new), nullptr, sizeof(t_messfilt),
                           nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(messfilt_bang), "bang", 0);
    class_addmethod(c, as_method(messfilt_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(messfilt_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(messfilt_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(messfilt_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(messfilt_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    messfilt_class = c;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* "if": a condition over up to nine inlet values, compiled by the expression engine, chooses
   the "then" or the "else" message, which goes out with the values put in for $i, $f and $s
   arguments. A message led by "send" goes to the receivers of the name after it, one led by
   "out2" out of the right outlet, any other out of the left. Every slot k from 1 up to the
   highest used has an inlet, so inlet k always feeds slot k; a symbol inlet stores into its
   slot. */
#include <cstdio>
#include <cstring>
#include <utility>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/expressions/expr_internal.h"
#include "patcher/objects/expressions/slot_methods.h"
#include "patcher/objects/expressions/number_classes_internal.h"
#include "zol_binbuf.h"
#include "zol_expr.h"
#include "zol_inout.h"
#include "zol_post.h"

namespace {

enum SlotType : char { SLOT_NONE = 0, SLOT_INT = 1, SLOT_FLOAT = 2, SLOT_SYMBOL = 3 };

typedef struct if_box {
    t_object ob;
    t_object *condition;          /* an "expr" from expr_new, owned */
    t_binbuf *then_message;       /* owned */
    t_binbuf *else_message;       /* owned; null without "else" */
    t_outlet *then_out, *else_out; /* null: the message goes to named receivers */
    int32_t inlet_count;          /* 1..9 */
    char types[EXPR_SLOTS];       /* SlotType, or another kind expr_new reported */
    t_atom slots[EXPR_SLOTS];
    t_atom result;
} t_if;

t_class *if_class = nullptr;

/* Stores atoms into the slots from first on, converting integer and float to the slot's
   type; a mismatch is posted and leaves the slot as it was. */
void typed_store(t_if *x, int32_t first, int32_t ac, const t_atom *av)
{
    for (int32_t i = 0; i < ac && first + i < EXPR_SLOTS; ++i) {
        int32_t slot = first + i;
        int32_t type = x->types[slot];
        const t_atom *a = &av[i];
        int32_t kind = atom_gettype(a);
        if (type == SLOT_NONE || kind == type) x->slots[slot] = *a;
        else if (type == SLOT_INT && kind == atomtype_float)
            atom_setlong(&x->slots[slot], static_cast<int32_t>(truncate_to_long(atom_getfloat(a))));
        else if (type == SLOT_FLOAT && kind == atomtype_long)
            atom_setfloat(&x->slots[slot], static_cast<double>(atom_getlong(a)));
        else
            object_error(&x->ob, "type conflict, %d, if %d, in %d", slot, type, kind);
    }
}

void evaluate(t_if *x)
{
    if (!expr_eval(x->condition, x->inlet_count, x->slots, &x->result)) return;
    bool truth = x->result.a_w.w_long != 0;  // all 64 bits: -0.0 is true
    t_binbuf *message = truth ? x->then_message : x->else_message;
    t_outlet *out = truth ? x->then_out : x->else_out;
    if (message) binbuf_evalwithmessage(message, x->inlet_count, x->slots, out);
}

void *if_bang(t_if *x) noexcept
{
    evaluate(x);
    return nullptr;
}

void *if_int(t_if *x, t_atom_long n) noexcept
{
    if (x->types[0] == SLOT_FLOAT) atom_setfloat(&x->slots[0], static_cast<double>(n));
    else if (x->types[0] == SLOT_NONE || x->types[0] == SLOT_INT) atom_setlong(&x->slots[0], n);
    evaluate(x);
    return nullptr;
}

void *if_float(t_if *x, double f) noexcept
{
    if (x->types[0] == SLOT_INT)
        atom_setlong(&x->slots[0], static_cast<int32_t>(truncate_to_long(f)));
    else if (x->types[0] == SLOT_NONE || x->types[0] == SLOT_FLOAT) atom_setfloat(&x->slots[0], f);
    evaluate(x);
    return nullptr;
}

void *if_symbol(t_if *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    typed_store(x, 0, ac, av);
    evaluate(x);
    return nullptr;
}

void *if_set(t_if *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    typed_store(x, 0, ac, av);
    return nullptr;
}

template <int N>
void *if_in(t_if *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, n);
    typed_store(x, N, 1, &a);
    return nullptr;
}

template <int N>
void *if_ft(t_if *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    typed_store(x, N, 1, &a);
    return nullptr;
}

/* Called as the symbol inlet calls it: the selector "symbol" and the symbol as the atom. */
template <int N>
void *if_sm(t_if *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0) typed_store(x, N, 1, av);
    return nullptr;
}

void *if_assist(t_if *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    if (io == ZOL_ASSIST_INLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "int = $i%ld, float = $f%ld",
                      static_cast<long>(index + 1), static_cast<long>(index + 1));
    else if (index == 0)
        std::snprintf(text, ZOL_ASSIST_SIZE, " Message Following \"then\" or \"else\"");
    else std::snprintf(text, ZOL_ASSIST_SIZE, " Message if \"out2\" Follows then or else");
    return nullptr;
}

void *if_free(t_if *x) noexcept
{
    if (x->condition) freeobject(x->condition);
    if (x->then_message) freeobject(reinterpret_cast<t_object *>(x->then_message));
    if (x->else_message) freeobject(reinterpret_cast<t_object *>(x->else_message));
    return nullptr;
}

enum Destination { TO_LEFT, TO_RIGHT, TO_NAMED };

/* $iD, $fD or $sD (D from 1 to 9): its letter's slot type and D, else 0. */
int32_t variable_of(t_symbol *s, char *type)
{
    const char *name = s->s_name;
    if (name[0] != '$' || !name[1] || name[2] < '1' || name[2] > '9' || name[3]) return 0;
    switch (name[1]) {
    case 'i': *type = SLOT_INT; break;
    case 'f': *type = SLOT_FLOAT; break;
    case 's': *type = SLOT_SYMBOL; break;
    default: return 0;
    }
    return name[2] - '0';
}

/* Builds a message from the atoms; null (with *where) when out of memory is not an issue. */
t_binbuf *compile_message(t_if *x, int32_t ac, t_atom *av, Destination *where)
{
    *where = TO_LEFT;
    t_binbuf *b = binbuf_new();
    if (!b) return nullptr;
    int32_t first = 0;
    if (ac > 0 && atom_gettype(av) == atomtype_sym) {
        if (atom_getsym(av) == gensym("send")) {
            *where = TO_NAMED;
            t_atom semi;
            semi.a_type = atomtype_semi;
            semi.a_w.w_long = 0;
            binbuf_append(b, nullptr, 1, &semi);
            first = 1;
        } else if (atom_getsym(av) == gensym("out2")) {
            *where = TO_RIGHT;
            first = 1;
        }
    }
    for (int32_t i = first; i < ac; ++i) {
        t_atom a = av[i];
        char type = SLOT_NONE;
        int32_t d = atom_gettype(&a) == atomtype_sym ? variable_of(atom_getsym(&a), &type) : 0;
        if (d) {
            a.a_type = atomtype_dollar;
            a.a_w.w_long = d;
            if (x->types[d - 1] == SLOT_NONE) x->types[d - 1] = type;
            if (x->inlet_count < d) x->inlet_count = d;
        }
        binbuf_append(b, nullptr, 1, &a);
    }
    return b;
}

void if_make_inlets(t_if *x)
{
    char selector[16];
    for (int32_t k = x->inlet_count - 1; k >= 1; --k) {
        const char *type = "int", *prefix = "in";
        if (x->types[k] == SLOT_FLOAT) type = "float", prefix = "ft";
        else if (x->types[k] == SLOT_SYMBOL) type = "symbol", prefix = "sm";
        std::snprintf(selector, sizeof selector, "%s%d", prefix, static_cast<int>(k));
        inlet_new_imp(x, x, gensym(type), gensym(selector));
    }
}

void *if_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    int32_t then_at = -1, else_at = -1;
    t_symbol *then_sym = gensym("then"), *else_sym = gensym("else");
    for (int32_t i = 0; i < ac; ++i) {
        if (atom_gettype(&av[i]) != atomtype_sym) continue;
        if (then_at < 0 && atom_getsym(&av[i]) == then_sym) then_at = i;
        else if (then_at >= 0 && else_at < 0 && atom_getsym(&av[i]) == else_sym) else_at = i;
    }
    if (then_at <= 0) {
        object_error(gensym("#B")->s_thing, "if: missing then");
        return nullptr;
    }
    auto *x = static_cast<t_if *>(object_alloc(if_class));
    if (!x) return nullptr;
    t_atom types[EXPR_SLOTS] = {};
    x->condition = expr_new(then_at, av, types);
    if (!x->condition) {
        object_free(x);
        return nullptr;
    }
    x->inlet_count = 1;
    for (int32_t k = 0; k < EXPR_SLOTS; ++k) {
        int32_t type = types[k].a_type;
        x->types[k] = static_cast<char>(type);
        if (type == SLOT_FLOAT) atom_setfloat(&x->slots[k], 0.0);
        else if (type == SLOT_SYMBOL) atom_setsym(&x->slots[k], gensym(""));
        else atom_setlong(&x->slots[k], 0);
        if (type != SLOT_NONE) x->inlet_count = k + 1;
    }
    int32_t then_end = else_at < 0 ? ac : else_at;
    Destination then_to = TO_LEFT, else_to = TO_LEFT;
    x->then_message = compile_message(x, then_end - then_at - 1, av + then_at + 1, &then_to);
    if (else_at >= 0)
        x->else_message = compile_message(x, ac - else_at - 1, av + else_at + 1, &else_to);
    t_outlet *right = nullptr, *left = nullptr;
    bool has_else = else_at >= 0;
    if (then_to == TO_RIGHT || (has_else && else_to == TO_RIGHT)) right = outlet_new(x, nullptr);
    bool left_needed = !(then_to == TO_NAMED && (!has_else || else_to == TO_NAMED));
    if (left_needed) left = outlet_new(x, nullptr);
    x->then_out = then_to == TO_RIGHT ? right : then_to == TO_LEFT ? left : nullptr;
    x->else_out = else_to == TO_RIGHT ? right : else_to == TO_LEFT ? left : nullptr;
    if_make_inlets(x);
    return x;
}

}  // namespace

void if_setup(void) noexcept
{
    if (if_class) return;
    expr_setup();
    t_class *c = class_new("if", as_method(if_new), as_method(if_free), sizeof(t_if), nullptr,
                           ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(if_bang), "bang", 0);
    class_addmethod(c, as_method(if_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(if_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(if_symbol), "symbol", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(if_set), "set", ZOL_ARG_GIMME, 0);
    slot_methods_add(
        c,
        [](auto k) {
            constexpr int n = decltype(k)::value;
            return t_slot_methods{as_method(if_in<n>), as_method(if_ft<n>),
                                  as_method(if_sm<n>)};
        },
        std::make_integer_sequence<int, EXPR_SLOTS>{});
    class_addmethod(c, as_method(if_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    if_class = c;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* "expr": an expression typed as box text, compiled once when the box is made. Variables $iN,
   $fN and $sN live in nine slots, one kind per slot; the left inlet stores slot 0 and
   evaluates, the other inlets only store. expr_new and expr_eval offer the same compiler and
   evaluator to other code ("if" among them), with an object that has no inlets or outlets. */
#include <cstdio>
#include <cstring>
#include <utility>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "outside/tabledata_internal.h"
#include "patcher/objects/expressions/expr_internal.h"
#include "patcher/objects/expressions/slot_methods.h"
#include "zol_expr.h"
#include "zol_inout.h"
#include "zol_post.h"

namespace {

// The program is fixed at creation; afterwards only the slots change, and each evaluation reads
// the nodes together with the slots. Two ways lead in: expr_new_box makes a box with inlets and an
// outlet and sends results through output(), while expr_new makes a bare object whose caller
// passes all values to expr_eval and gets the result in an atom. Both go through compile_new, and
// both copy the slot kinds from the program afterwards, because the store functions decide by slot
// kind what they accept.
typedef struct expr_object {
    t_object ob;
    t_outlet *out;             /* null for expr_new's objects */
    t_expr_program program;    /* nodes owned */
    t_expr_value slots[EXPR_SLOTS];  /* kind: the slot's variable kind (or 1 after expr_eval) */
    t_expr_value result;
} t_expr;

t_class *expr_class = nullptr;

void output(t_expr *x)
{
    // A failed evaluation sends nothing. Only integer and float results leave the outlet; any
    // other kind, a symbol for instance, is reported as an error.
    if (!expr_evaluate(x->program.nodes, x->slots, &x->result, &x->ob)) return;
    if (x->result.kind == EX_INT) outlet_int(x->out, x->result.i);
    else if (x->result.kind == EX_FLOAT) outlet_float(x->out, x->result.f);
    else object_error(&x->ob, "bang: unrecognized result %ld", static_cast<long>(x->result.kind));
}

void *expr_bang(t_expr *x) noexcept
{
    output(x);
    return nullptr;
}

/* An integer into slot n; false when the slot is of a kind that takes no number. */
bool store_int(t_expr *x, int n, t_atom_long value)
{
    t_expr_value &slot = x->slots[n];
    // The value is converted to the slot's kind. A slot the expression does not use takes the
    // number without storing it and still counts as success, so a false result means a symbol or
    // signal slot.
    if (slot.kind == EX_IVAR) slot.i = value;
    else if (slot.kind == EX_FVAR) slot.f = static_cast<double>(value);
    else return slot.kind == EX_NONE;
    return true;
}

// Works like store_int, but an integer slot cuts the fraction off: 2.9 is stored as 2.
bool store_float(t_expr *x, int n, double value)
{
    t_expr_value &slot = x->slots[n];
    if (slot.kind == EX_FVAR) slot.f = value;
    else if (slot.kind == EX_IVAR) slot.i = truncate_to_long(value);
    else return slot.kind == EX_NONE;
    return true;
}

void *expr_int(t_expr *x, t_atom_long n) noexcept
{
    // The result is ignored on purpose of the flow here: when slot 0 takes no number, the
    // expression is still evaluated with what the slot held before.
    store_int(x, 0, n);
    output(x);
    return nullptr;
}

void *expr_float(t_expr *x, double f) noexcept
{
    store_float(x, 0, f);
    output(x);
    return nullptr;
}

// Handles a symbol message in the left inlet. The first atom goes into slot 0 if its type fits,
// and evaluation follows in every case, so with no atoms or after an error the old slot value is
// used.
void *expr_symbol(t_expr *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_expr_value &slot = x->slots[0];
    if (ac > 0) {
        int32_t type = atom_gettype(av);
        if (slot.kind == EX_SVAR) {
            if (type == atomtype_sym) slot.s = atom_getsym(av);
            else object_error(&x->ob, "list: inlet %d expects a symbol", 1);
        } else if (slot.kind == EX_IVAR || slot.kind == EX_FVAR) {
            if (type == atomtype_long) store_int(x, 0, atom_getlong(av));
            else if (type == atomtype_float) store_float(x, 0, atom_getfloat(av));
            else object_error(&x->ob, "set: bad type for inlet %d", 1);
        }
    }
    output(x);
    return nullptr;
}

// N is the slot index counted from 0, while messages count inlets from 1: expr_in<1> stores what
// the expression calls $i2, and an error there names inlet 2. Nothing is evaluated until the left
// inlet gets a message.
template <int N>
void *expr_in(t_expr *x, t_atom_long n) noexcept
{
    if (N >= EXPR_SLOTS) object_error(&x->ob, "expr_integer: inlet out of range %d", N + 1);
    else if (!store_int(x, N, n))
        object_error(&x->ob, "expr_integer: bad type for inlet %d", N + 1);
    return nullptr;
}

template <int N>
void *expr_ft(t_expr *x, double f) noexcept
{
    if (N >= EXPR_SLOTS) object_error(&x->ob, "expr_flt: inlet out of range %d", N + 1);
    else if (!store_float(x, N, f)) object_error(&x->ob, "expr_flt: bad type for inlet %d", N + 1);
    return nullptr;
}

// The symbol counterpart of expr_in and expr_ft. Numbers are not converted to symbols; a first
// atom of another type is an error and leaves the slot as it was.
template <int N>
void *expr_sm(t_expr *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (N >= EXPR_SLOTS) {
        object_error(&x->ob, "list: inlet out of range %d", N + 1);
        return nullptr;
    }
    t_expr_value &slot = x->slots[N];
    // An unused slot ignores the message quietly, as the number stores do.
    if (slot.kind == EX_NONE) return nullptr;
    if (slot.kind != EX_SVAR) object_error(&x->ob, "list: bad type for inlet %d", N + 1);
    else if (ac < 1 || atom_gettype(av) != atomtype_sym)
        object_error(&x->ob, "list: inlet %d expects a symbol", N + 1);
    else slot.s = atom_getsym(av);
    return nullptr;
}

// Stores one atom per slot without evaluating, from the last atom to the first: "set 1 2" fills
// slot 1 with 2 and then slot 0 with 1. A bad atom is reported and the remaining ones are still
// stored.
void *expr_set(t_expr *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    for (int32_t i = ac - 1; i >= 0; --i) {
        const t_atom *a = &av[i];
        int32_t type = atom_gettype(a);
        if (type == atomtype_long || type == atomtype_float) {
            bool real = type == atomtype_float;
            // Atom 10 has index 9 and no slot, so it is reported and skipped; the indexed accesses
            // below rely on this check.
            if (i >= EXPR_SLOTS) {
                object_error(&x->ob, real ? "expr_flt: inlet out of range %d"
                                          : "expr_integer: inlet out of range %d", i + 1);
                continue;
            }
            bool stored = real ? store_float(x, i, atom_getfloat(a))
                               : store_int(x, i, atom_getlong(a));
            // A number that does not fit is reported for the right-hand slots only; for slot 0 it
            // is dropped silently.
            if (!stored && i > 0)
                object_error(&x->ob, real ? "expr_flt: bad type for inlet %d"
                                          : "expr_integer: bad type for inlet %d", i + 1);
        } else if (type == atomtype_sym) {
            if (i >= EXPR_SLOTS) {
                object_error(&x->ob, "list: inlet out of range %d", i + 1);
                continue;
            }
            t_expr_value &slot = x->slots[i];
            if (slot.kind == EX_SVAR) slot.s = atom_getsym(a);
            else if (i == 0 && (slot.kind == EX_IVAR || slot.kind == EX_FVAR))
                object_error(&x->ob, "set: bad type for inlet %d", 1);
            else if (i > 0 && slot.kind != EX_NONE)
                object_error(&x->ob, "list: bad type for inlet %d", i + 1);
        }
    }
    return nullptr;
}

// The index counts inlets from 0 and the variables from 1, hence the + 1. The text names all three
// kinds rather than the one the expression really uses.
void *expr_assist(t_expr *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    if (io == ZOL_ASSIST_OUTLET) std::snprintf(text, ZOL_ASSIST_SIZE, " Expression Result");
    else if (index == 0)
        std::snprintf(text, ZOL_ASSIST_SIZE, " Evaluate Expression, int $i1, float $f1, table $s1");
    else
        std::snprintf(text, ZOL_ASSIST_SIZE, "int $i%ld, float $f%ld, table $s%ld",
                      static_cast<long>(index + 1), static_cast<long>(index + 1),
                      static_cast<long>(index + 1));
    return nullptr;
}

void *expr_free(t_expr *x) noexcept
{
    expr_program_free(&x->program);
    return nullptr;
}

/* A new object with text compiled, or null (the object freed) when it does not compile. */
t_expr *compile_new(const char *text)
{
    t_class *c = expr_class_get();
    auto *x = c ? static_cast<t_expr *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    for (t_expr_value &slot : x->slots) slot = t_expr_value{};
    // expr_compile sets the node pointer to null before it can fail, so object_free, which runs
    // expr_free, finds either a valid list or nothing to free.
    if (!expr_compile(text, &x->ob, &x->program)) {
        object_free(x);
        return nullptr;
    }
    return x;
}

// Makes the inlets for slots 8 down to 1, since inlets are created from right to left; slot 0 is
// the box's own left inlet. For "$i1 + $f3" this gives a float inlet "ft2", then an integer inlet
// "in1" for the unused $2, so that the third inlet really feeds slot 2.
void make_inlets(t_expr *x)
{
    bool higher = false;
    char selector[16];
    for (int n = EXPR_SLOTS - 1; n >= 1; --n) {
        int32_t kind = x->program.slotkinds[n];
        const char *type = nullptr;
        const char *prefix = nullptr;
        // An unused slot gets an inlet only when a higher slot already has one. Unused slots
        // beyond the last variable get none.
        if (kind == EX_IVAR || (kind == EX_NONE && higher)) type = "int", prefix = "in";
        else if (kind == EX_FVAR) type = "float", prefix = "ft";
        else if (kind == EX_SVAR) type = "symbol", prefix = "sm";
        else if (kind == EX_SIGVAR)
            object_error(&x->ob, "bad type (%lx) inlet = %d\n", static_cast<unsigned long>(kind),
                         n);
        if (!type) continue;
        std::snprintf(selector, sizeof selector, "%s%d", prefix, n);
        inlet_new_imp(x, x, gensym(type), gensym(selector));
        higher = true;
    }
}

void *expr_new_box(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1) {
        // There is no expr object yet, so the error is posted for the object bound to "#B".
        object_error(gensym("#B")->s_thing, "missing an expression");
        return nullptr;
    }
    char text[EXPR_TEXT_MAX + 1];
    expr_atomstotext(ac, av, text);
    t_expr *x = compile_new(text);
    if (!x) return nullptr;
    // Until the kinds are copied every slot counts as unused and would swallow its input.
    for (int n = 0; n < EXPR_SLOTS; ++n) x->slots[n].kind = x->program.slotkinds[n];
    make_inlets(x);
    // The outlet stays untyped because the same expression may give an integer or a float.
    x->out = outlet_new(x, nullptr);
    return x;
}

}  // namespace

// Registers the class on first demand, so expr_new works even if no setup ran before. The result
// is null if the class could not be made.
t_class *expr_class_get(void) noexcept
{
    if (!expr_class) expr_setup();
    return expr_class;
}

void expr_setup(void) noexcept
{
    if (expr_class) return;
    tabledata_initclass();
    t_class *c = class_new("expr", as_method(expr_new_box), as_method(expr_free), sizeof(t_expr),
                           nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(expr_bang), "bang", 0);
    class_addmethod(c, as_method(expr_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(expr_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(expr_symbol), "symbol", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(expr_set), "set", ZOL_ARG_GIMME, 0);
    // Adds three handlers for every slot from 0 to 8. The argument k carries its number in its
    // type, so n is a compile-time constant and can select the template instances.
    slot_methods_add(
        c,
        [](auto k) {
            constexpr int n = decltype(k)::value;
            return t_slot_methods{as_method(expr_in<n>), as_method(expr_ft<n>),
                                  as_method(expr_sm<n>)};
        },
        std::make_integer_sequence<int, EXPR_SLOTS>{});
    class_addmethod(c, as_method(expr_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    expr_class = c;
}

// Makes an object for expr_eval, or returns null when the text does not compile. If types is given
// it must have room for nine atoms; only their a_type is written, with 0 for an unused slot and 1
// to 4 for integer, float, symbol and signal.
t_object *expr_new(int32_t argc, t_atom *argv, t_atom *types) noexcept
{
    if (argc < 0 || (argc > 0 && !argv)) return nullptr;
    char text[EXPR_TEXT_MAX + 1];
    expr_atomstotext(argc, argv, text);
    t_expr *x = compile_new(text);
    if (!x) {
        post("bad expression %s", text);
        return nullptr;
    }
    for (int n = 0; n < EXPR_SLOTS; ++n) {
        int32_t kind = x->program.slotkinds[n];
        x->slots[n] = t_expr_value{};
        x->slots[n].kind = kind;
        int16_t type;
        switch (kind) {
        case EX_NONE: type = 0; break;
        case EX_IVAR: type = 1; break;
        case EX_FVAR: type = 2; break;
        case EX_SVAR: type = 3; break;
        case EX_SIGVAR: type = 4; break;
        default:
            post("expr: bad type (%lx) inlet = %d", static_cast<unsigned long>(kind), n + 1);
            type = 0;
            break;
        }
        if (types) types[n].a_type = type;
    }
    return &x->ob;
}

// Stores argv into the slots, evaluates and writes one atom to result; returns 1 on success and 0
// on failure. The class name is checked first because the object is then cast to t_expr and its
// fields are used directly.
int32_t expr_eval(t_object *x, int32_t argc, t_atom *argv, t_atom *result) noexcept
{
    if (!x || !expr_class || object_classname(x) != gensym("expr") || !result) {
        post("invalid object for expr_eval");
        return 0;
    }
    auto *e = reinterpret_cast<t_expr *>(x);
    for (int k = 0; k < EXPR_SLOTS; ++k) {
        t_expr_value &slot = e->slots[k];
        // Slots without an argument become integer 0: with argc 1, slots 1 to 8 are all reset this
        // way.
        if (k >= argc || !argv) {
            slot.kind = EX_INT;
            slot.i = 0;
            continue;
        }
        int32_t type = atom_gettype(&argv[k]);
        // The constant kinds are accepted beside the variable kinds because an earlier call may
        // have turned the slot into a plain integer. An argument of another type leaves the slot's
        // value unchanged.
        if (type == atomtype_long && (slot.kind == EX_IVAR || slot.kind == EX_INT))
            slot.i = atom_getlong(&argv[k]);
        else if (type == atomtype_float && (slot.kind == EX_FVAR || slot.kind == EX_FLOAT))
            slot.f = atom_getfloat(&argv[k]);
        else if (type == atomtype_sym && (slot.kind == EX_SVAR || slot.kind == EX_SYM))
            slot.s = atom_getsym(&argv[k]);
    }
    if (!expr_evaluate(e->program.nodes, e->slots, &e->result, x)) return 0;
    switch (e->result.kind) {
    case EX_INT: case EX_IVAR: atom_setlong(result, e->result.i); break;
    case EX_FLOAT: case EX_FVAR: atom_setfloat(result, e->result.f); break;
    case EX_SYM: case EX_SVAR: atom_setsym(result, e->result.s); break;
    // No result is still a success; the atom is cleared so that it does not keep the caller's old
    // contents.
    case EX_NONE:
        result->a_type = atomtype_nothing;
        result->a_w.w_long = 0;
        break;
    default:
        post("extoa: unknown expr type %ld", static_cast<long>(e->result.kind));
        atom_setlong(result, 0);
        break;
    }
    return 1;
}

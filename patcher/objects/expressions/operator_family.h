// SPDX-License-Identifier: GPL-3.0-or-later
/* The two-operand operators: one record, one constructor and one set of methods, made per
   operator from a small description of what it computes. The left inlet sets the left operand
   and sends the result; the right inlet only stores. An operator with a float form has two
   classes of one name; the first argument's type picks the class at creation, and the name
   itself always finds the integer class. Integer arithmetic wraps; nothing divides by zero or
   shifts out of range. */
#pragma once

#include <cstdint>
#include <cstring>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/outlet_internal.h"
#include "platform/internal_api.h"
#include "zol_inout.h"

typedef struct operator_object {
    t_object ob;
    t_outlet *out;
    t_atom_long left, right;  // the integer class's operands
    double fleft, fright;     // the float class's; in a float "/" fright is the reciprocal
} t_operator;

/* One member of the family: how its classes are made, in registration order. */
typedef struct operator_member {
    const char *name;
    void (*make_int_class)(void);
    void (*make_float_class)(void);  // null: integer only
} t_operator_member;

ZOL_EXTERN_C_BEGIN
ZOL_INTERNAL const t_operator_member *arithmetic_operators(int32_t *count) ZOL_NOEXCEPT;
ZOL_INTERNAL const t_operator_member *comparison_operators(int32_t *count) ZOL_NOEXCEPT;
ZOL_INTERNAL void operators_setup(void) ZOL_NOEXCEPT;
/* Shared by every member: help texts, the name it reports, the class's file name and its
   entry in the name table. */
ZOL_INTERNAL void *operator_assist(t_operator *x, void *, t_atom_long io, t_atom_long index,
                                   char *text) ZOL_NOEXCEPT;
ZOL_INTERNAL void *operator_opname(t_operator *x, char *text) ZOL_NOEXCEPT;
ZOL_INTERNAL void operator_register(t_class *c, const char *file) ZOL_NOEXCEPT;
/* "int only" against the box being made. */
ZOL_INTERNAL void operator_int_only(void) ZOL_NOEXCEPT;
ZOL_EXTERN_C_END

/* Wrapping integer steps: the arithmetic is done unsigned, where overflow is defined. */
inline t_atom_long wrap_add(t_atom_long a, t_atom_long b)
{
    return static_cast<t_atom_long>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline t_atom_long wrap_sub(t_atom_long a, t_atom_long b)
{
    return static_cast<t_atom_long>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
inline t_atom_long wrap_mul(t_atom_long a, t_atom_long b)
{
    return static_cast<t_atom_long>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

/* Defaults of a member description: a float form that sends 0 or 1, operands stored as
   given. */
struct OperatorTraits {
    static constexpr bool has_float = true;
    static constexpr bool sends_float = false;
    static t_atom_long right_int(t_atom_long n) { return n; }
    static double right_float(double f) { return f; }
};

template <class Op> inline t_class *operator_int_class = nullptr;
template <class Op> inline t_class *operator_float_class = nullptr;

template <class Op>
void *operator_int_int(t_operator *x, t_atom_long n) noexcept
{
    x->left = n;
    return outlet_int_last(x->out, Op::ints(n, x->right));
}

template <class Op>
void *operator_int_float(t_operator *x, double f) noexcept
{
    return operator_int_int<Op>(x, truncate_to_long(f));
}

template <class Op>
void *operator_int_bang(t_operator *x) noexcept
{
    return outlet_int_last(x->out, Op::ints(x->left, x->right));
}

template <class Op>
void *operator_int_set(t_operator *x, t_atom_long n) noexcept
{
    x->left = n;
    return nullptr;
}

template <class Op>
void *operator_int_right(t_operator *x, t_atom_long n) noexcept
{
    x->right = Op::right_int(n);
    return nullptr;
}

template <class Op>
void operator_float_send(t_operator *x)
{
    if constexpr (Op::sends_float) outlet_float(x->out, Op::floats(x->fleft, x->fright));
    else outlet_int(x->out, Op::floats(x->fleft, x->fright));
}

template <class Op>
void *operator_float_float(t_operator *x, double f) noexcept
{
    x->fleft = f;
    operator_float_send<Op>(x);
    return nullptr;
}

template <class Op>
void *operator_float_int(t_operator *x, t_atom_long n) noexcept
{
    return operator_float_float<Op>(x, static_cast<double>(n));
}

template <class Op>
void *operator_float_bang(t_operator *x) noexcept
{
    operator_float_send<Op>(x);
    return nullptr;
}

template <class Op>
void *operator_float_set(t_operator *x, double f) noexcept
{
    x->fleft = f;
    return nullptr;
}

template <class Op>
void *operator_float_right(t_operator *x, double f) noexcept
{
    x->fright = Op::right_float(f);
    return nullptr;
}

template <class Op>
void *operator_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    bool real = ac > 0 && atom_gettype(av) == atomtype_float;
    if (real && !Op::has_float) {
        operator_int_only();
        return nullptr;
    }
    t_class *c = real ? operator_float_class<Op> : operator_int_class<Op>;
    auto *x = c ? static_cast<t_operator *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->left = x->right = 0;
    x->fleft = x->fright = 0.0;
    if (real) {
        x->fright = Op::right_float(atom_getfloat(av));
        x->out = outlet_new(x, Op::sends_float ? "float" : "int");
        inlet_new_imp(x, x, gensym("float"), gensym("ft1"));
    } else {
        if (ac > 0 && atom_gettype(av) == atomtype_long) x->right = atom_getlong(av);
        x->right = Op::right_int(x->right);
        x->out = outlet_new(x, "int");
        inlet_new_imp(x, x, gensym("int"), gensym("in1"));
    }
    return x;
}

template <class Op>
void operator_add_common(t_class *c)
{
    class_addmethod(c, as_method(operator_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(operator_opname), "opname", ZOL_ARG_CANT, 0);
}

template <class Op>
void operator_make_int_class()
{
    if (operator_int_class<Op>) return;
    t_class *c = class_new(Op::name, as_method(operator_new<Op>), nullptr, sizeof(t_operator),
                           nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(operator_int_int<Op>), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(operator_int_float<Op>), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(operator_int_bang<Op>), "bang", 0);
    class_addmethod(c, as_method(operator_int_set<Op>), "set", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(operator_int_right<Op>), "in1", ZOL_ARG_LONG, 0);
    operator_add_common<Op>(c);
    operator_register(c, Op::file);
    operator_int_class<Op> = c;
}

template <class Op>
void operator_make_float_class()
{
    if constexpr (Op::has_float) {
        if (operator_float_class<Op>) return;
        t_class *c = class_new(Op::name, as_method(operator_new<Op>), nullptr,
                               sizeof(t_operator), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(c, as_method(operator_float_int<Op>), "int", ZOL_ARG_LONG, 0);
        class_addmethod(c, as_method(operator_float_float<Op>), "float", ZOL_ARG_FLOAT, 0);
        class_addmethod(c, as_method(operator_float_bang<Op>), "bang", 0);
        class_addmethod(c, as_method(operator_float_set<Op>), "set", ZOL_ARG_FLOAT, 0);
        class_addmethod(c, as_method(operator_float_right<Op>), "ft1", ZOL_ARG_FLOAT, 0);
        operator_add_common<Op>(c);
        operator_register(c, Op::file);  // refused as a duplicate name: reached by argument only
        operator_float_class<Op> = c;
    }
}

template <class Op>
constexpr t_operator_member operator_member_of()
{
    return {Op::name, operator_make_int_class<Op>,
            Op::has_float ? operator_make_float_class<Op> : nullptr};
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The arithmetic, bitwise and shift operators: + - * / % & | >> <<. Integer "/" and "%" keep a
   right operand of 0 as 1, and the lowest integer divided by -1 wraps to itself (remainder 0)
   as the rest of the integer arithmetic wraps. A float "/" keeps the reciprocal of its right
   operand and multiplies. Shifts count only the low six bits of the right operand. */
#include <cmath>

#include "patcher/objects/expressions/operator_family.h"

namespace {

// Describes each operator as a struct of static constants and functions without state, which
// operator_member_of turns into a row of the table that arithmetic_operators hands out. A struct
// inherits from OperatorTraits and redeclares only what differs. Where right_int or right_float is
// redeclared, it prepares the right operand before the calculation, so ints and floats must agree
// with it on what their second argument means.
t_atom_long nonzero(t_atom_long n) { return n ? n : 1; }

struct Plus : OperatorTraits {
    static constexpr const char *name = "+";
    static constexpr const char *file = "plus";
    static constexpr bool sends_float = true;
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return wrap_add(l, r); }
    static double floats(double l, double r) { return l + r; }
};

struct Minus : OperatorTraits {
    static constexpr const char *name = "-";
    static constexpr const char *file = "minus";
    static constexpr bool sends_float = true;
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return wrap_sub(l, r); }
    static double floats(double l, double r) { return l - r; }
};

struct Times : OperatorTraits {
    static constexpr const char *name = "*";
    static constexpr const char *file = "times";
    static constexpr bool sends_float = true;
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return wrap_mul(l, r); }
    static double floats(double l, double r) { return l * r; }
};

struct Divide : OperatorTraits {
    static constexpr const char *name = "/";
    static constexpr const char *file = "div";
    static constexpr bool sends_float = true;
    static t_atom_long ints(t_atom_long l, t_atom_long r)
    {
        // The lowest integer has no positive counterpart, so dividing it by -1 would overflow,
        // which is undefined; subtracting from 0 with wrapping gives the same result for other
        // values, such as -7 for 7.
        if (r == -1) return wrap_sub(0, l);
        // Guards against 0 even if the operand did not pass through right_int: 7 / 0 becomes 7 / 1
        // = 7. The quotient is cut toward zero, so -7 / 2 is -3.
        return l / nonzero(r);
    }
    // Expects the result of right_float, not the operand itself: for 6 / 4 it receives 0.25 and
    // returns 1.5. A right operand of 0 arrives as infinity, so 5 gives infinity and 0 gives NaN.
    static double floats(double l, double reciprocal) { return l * reciprocal; }
    static t_atom_long right_int(t_atom_long n) { return nonzero(n); }
    static double right_float(double f) { return 1.0 / f; }
};

struct Modulo : OperatorTraits {
    static constexpr const char *name = "%";
    static constexpr const char *file = "modulo";
    static constexpr bool sends_float = true;
    static t_atom_long ints(t_atom_long l, t_atom_long r)
    {
        if (r == -1) return 0;
        // The remainder takes the sign of the left operand: -7 % 3 is -1. With 0 on the right the
        // divisor is 1, so the result is 0.
        return l % nonzero(r);
    }
    // No reciprocal here: fmod needs the divisor itself. 5.5 and 2 give 1.5; a divisor of 0 gives
    // NaN.
    static double floats(double l, double r) { return std::fmod(l, r); }
    static t_atom_long right_int(t_atom_long n) { return nonzero(n); }
};

struct IntOnly : OperatorTraits {
    static constexpr bool has_float = false;
};

struct BitAnd : IntOnly {
    static constexpr const char *name = "&";
    static constexpr const char *file = "bitand";
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return l & r; }
};

struct BitOr : IntOnly {
    static constexpr const char *name = "|";
    static constexpr const char *file = "bitor";
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return l | r; }
};

struct ShiftRight : IntOnly {
    static constexpr const char *name = ">>";
    static constexpr const char *file = "shiftright";
    // The mask keeps the count within 0 to 63: 65 shifts by 1 and -1 by 63.
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return l >> (r & 63); }
};

struct ShiftLeft : IntOnly {
    static constexpr const char *name = "<<";
    static constexpr const char *file = "shiftleft";
    static t_atom_long ints(t_atom_long l, t_atom_long r)
    {
        // Shifted as unsigned so that bits may reach or pass the sign bit without signed overflow:
        // 1 << 63 gives the lowest integer.
        return static_cast<t_atom_long>(static_cast<uint64_t>(l) << (r & 63));
    }
};

// Row order is free, because the rows are found by name.
const t_operator_member members[] = {
    operator_member_of<Plus>(),   operator_member_of<Minus>(),      operator_member_of<Times>(),
    operator_member_of<Divide>(), operator_member_of<Modulo>(),     operator_member_of<BitAnd>(),
    operator_member_of<BitOr>(),  operator_member_of<ShiftRight>(), operator_member_of<ShiftLeft>(),
};

}  // namespace

const t_operator_member *arithmetic_operators(int32_t *count) noexcept
{
    *count = static_cast<int32_t>(sizeof members / sizeof members[0]);
    return members;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The comparison and logical operators: > >= < <= == != && ||. Each sends 1 or 0 as an integer
   in both forms; float comparisons follow the IEEE rules, so NaN is unequal to everything. */
#include "patcher/objects/expressions/operator_family.h"

namespace {

// Gives each comparison as a pair of static functions, ints and floats, whose bool result converts
// to 1 or 0; the logical operators have ints alone. Both forms return t_atom_long, so a float
// comparison also yields an integer. operator_member_of turns the structs into table rows, and
// comparison_operators hands the table to the code that looks operators up by name.
struct Greater : OperatorTraits {
    static constexpr const char *name = ">";
    static constexpr const char *file = "greaterthan";
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return l > r; }
    static t_atom_long floats(double l, double r) { return l > r; }
};

struct GreaterEq : OperatorTraits {
    static constexpr const char *name = ">=";
    static constexpr const char *file = "greaterthaneq";
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return l >= r; }
    // Not the negation of "<" for floats: with NaN on either side both give 0.
    static t_atom_long floats(double l, double r) { return l >= r; }
};

struct Less : OperatorTraits {
    static constexpr const char *name = "<";
    static constexpr const char *file = "lessthan";
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return l < r; }
    static t_atom_long floats(double l, double r) { return l < r; }
};

struct LessEq : OperatorTraits {
    static constexpr const char *name = "<=";
    static constexpr const char *file = "lessthaneq";
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return l <= r; }
    static t_atom_long floats(double l, double r) { return l <= r; }
};

struct Equal : OperatorTraits {
    static constexpr const char *name = "==";
    static constexpr const char *file = "equals";
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return l == r; }
    // Compares exactly, with no tolerance: 0.1 + 0.2 against 0.3 gives 0.
    static t_atom_long floats(double l, double r) { return l == r; }
};

struct NotEqual : OperatorTraits {
    static constexpr const char *name = "!=";
    static constexpr const char *file = "notequals";
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return l != r; }
    static t_atom_long floats(double l, double r) { return l != r; }
};

// Turning has_float off goes with the absence of a floats function here.
struct LogicalAnd : OperatorTraits {
    static constexpr const char *name = "&&";
    static constexpr const char *file = "logand";
    static constexpr bool has_float = false;
    // Tests each operand for nonzero rather than combining bits: 2 && 4 is 1, while 2 & 4 is 0.
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return l != 0 && r != 0; }
};

struct LogicalOr : OperatorTraits {
    static constexpr const char *name = "||";
    static constexpr const char *file = "logor";
    static constexpr bool has_float = false;
    // The result is reduced to 1 or 0: 0 || -3 is 1, while 0 | -3 is -3.
    static t_atom_long ints(t_atom_long l, t_atom_long r) { return l != 0 || r != 0; }
};

const t_operator_member comparison_members[] = {
    operator_member_of<Greater>(),    operator_member_of<GreaterEq>(),
    operator_member_of<Less>(),       operator_member_of<LessEq>(),
    operator_member_of<Equal>(),      operator_member_of<NotEqual>(),
    operator_member_of<LogicalAnd>(), operator_member_of<LogicalOr>(),
};

}  // namespace

// count must not be null, as it is written unconditionally. The rows are static, so the pointer
// stays valid and the caller must not free it.
const t_operator_member *comparison_operators(int32_t *count) noexcept
{
    *count = static_cast<int32_t>(sizeof comparison_members / sizeof comparison_members[0]);
    return comparison_members;
}

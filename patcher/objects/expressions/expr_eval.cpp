// SPDX-License-Identifier: GPL-3.0-or-later
/* The expression evaluator: a recursive walk over the prefix-ordered nodes. Both operands of
   a binary operator are always evaluated. Integers stay integers (64-bit, wrapping) until a
   float meets them; a symbol counts as an integer (its identity). Table lookups and function
   calls hold at most ten argument values on the stack, so an evaluation allocates nothing. */
#include <cmath>
#include <cstdint>

#include "kernel/data/atoms/truncate_to_long.h"
#include "patcher/objects/expressions/expr_internal.h"
#include "zol_expr.h"
#include "zol_post.h"

namespace {

using Node = const t_expr_value *;

// Only the kind tag decides what counts as a float here. Integers and symbols both answer false,
// so a symbol mixed with an integer keeps the result an integer.
bool is_float(const t_expr_value &v) { return v.kind == EX_FLOAT; }


int64_t wrap_add(int64_t a, int64_t b)
{
    // The sum is made in unsigned arithmetic because signed overflow is undefined in C++. The
    // highest integer plus 1 comes out as the lowest one.
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t wrap_sub(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
int64_t wrap_mul(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

/* Integer division and remainder that cannot trap: the lowest integer by -1 wraps. */
int64_t safe_div(int64_t a, int64_t b) { return b == -1 ? wrap_sub(0, a) : a / b; }
// Both divisions expect a non-zero b, which binary makes sure of first. The remainder takes the
// sign of a: -7 by 3 gives -1.
int64_t safe_mod(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }

/* The number of the operator in the bad-type messages. */
int op_number(int64_t op, bool left_float, bool bad_left)
{
    // The two flags matter only for % and /, and bad_left wins over left_float. The 0 for an
    // unknown operator is also used by eval to reject it, so a new binary operator needs a case
    // here as well as in binary.
    switch (op) {
    case EXOP_LOR: return 760;
    case EXOP_LAND: return 758;
    case EXOP_BOR: return 756;
    case EXOP_BXOR: return 754;
    case EXOP_BAND: return 752;
    case EXOP_NE: return 750;
    case EXOP_EQ: return 748;
    case EXOP_GE: return 746;
    case EXOP_GT: return 744;
    case EXOP_LE: return 742;
    case EXOP_LT: return 740;
    case EXOP_SR: return 738;
    case EXOP_SL: return 736;
    case EXOP_SUB: return 734;
    case EXOP_ADD: return 732;
    case EXOP_MOD: return bad_left ? 725 : left_float ? 720 : 699;
    case EXOP_DIV: return bad_left ? 675 : left_float ? 670 : 650;
    case EXOP_MUL: return 630;
    default: return 0;
    }
}

// Gatekeeper for binary and unary: a value of another kind is reported there and ends the
// evaluation.
bool numeric(const t_expr_value &v)
{
    return v.kind == EX_INT || v.kind == EX_FLOAT || v.kind == EX_SYM;
}

// Compares as doubles even when both sides are integers, which is exact for magnitudes up to 2^53.
// With a NaN on either side only != is true.
bool compare(int64_t op, const t_expr_value &a, const t_expr_value &b, t_expr_value *r)
{
    double x = expr_as_double(a), y = expr_as_double(b);
    bool truth;
    switch (op) {
    case EXOP_NE: truth = x != y; break;
    case EXOP_EQ: truth = x == y; break;
    case EXOP_GE: truth = x >= y; break;
    case EXOP_GT: truth = x > y; break;
    case EXOP_LE: truth = x <= y; break;
    case EXOP_LT: truth = x < y; break;
    default: return false;
    }
    // The truth value takes the type of its operands: 2 < 3 gives the integer 1, 2.0 < 3 gives the
    // float 1.0.
    if (is_float(a) || is_float(b)) expr_set_float(r, truth ? 1.0 : 0.0);
    else expr_set_int(r, truth ? 1 : 0);
    return true;
}

bool binary(int64_t op, const t_expr_value &a, const t_expr_value &b, t_expr_value *r,
            t_object *owner)
{
    if (!numeric(a)) {
        object_error(owner, "ex_eval(%d): bad left type %ld", op_number(op, false, true),
                     static_cast<long>(a.kind));
        return false;
    }
    if (!numeric(b)) {
        object_error(owner, "ex_eval(%d): bad right type %ld", op_number(op, is_float(a), false),
                     static_cast<long>(b.kind));
        return false;
    }
    // One float operand is enough to make +, -, * and / work in floating point. The remainder,
    // logical, bitwise and shift operators ignore this flag and yield integers.
    bool real = is_float(a) || is_float(b);
    switch (op) {
    case EXOP_ADD:
        if (real) expr_set_float(r, expr_as_double(a) + expr_as_double(b));
        else expr_set_int(r, wrap_add(expr_as_long(a), expr_as_long(b)));
        return true;
    case EXOP_SUB:
        if (real) expr_set_float(r, expr_as_double(a) - expr_as_double(b));
        else expr_set_int(r, wrap_sub(expr_as_long(a), expr_as_long(b)));
        return true;
    case EXOP_MUL:
        if (real) expr_set_float(r, expr_as_double(a) * expr_as_double(b));
        else expr_set_int(r, wrap_mul(expr_as_long(a), expr_as_long(b)));
        return true;
    case EXOP_DIV: {
        double divisor = expr_as_double(b);
        // With a non-float on the left, a zero divisor is reported and the left value becomes the
        // result, so evaluation goes on: 7 / 0 gives 7, and 7 / 0.0 gives 7.0.
        if (!is_float(a)) {
            if (divisor == 0.0) {
                object_error(owner, "divide by zero detected");
                if (real) expr_set_float(r, expr_as_double(a));
                else expr_set_int(r, expr_as_long(a));
                return true;
            }
            if (real) expr_set_float(r, expr_as_double(a) / divisor);
            else expr_set_int(r, safe_div(expr_as_long(a), expr_as_long(b)));
            return true;
        }
        // With a float on the left, a zero divisor is replaced by 1 without a message: 7.0 / 0
        // gives 7.0.
        expr_set_float(r, a.f / (divisor == 0.0 ? 1.0 : divisor));
        return true;
    }
    case EXOP_MOD: {
        // The remainder is taken on integers even for float operands, so the zero test has to
        // follow the conversion. A zero divisor is reported and becomes 1, which makes the result
        // 0.
        int64_t divisor = expr_as_long(b);
        if (divisor == 0) {
            object_error(owner, "divide by zero detected");
            divisor = 1;
        }
        expr_set_int(r, safe_mod(expr_as_long(a), divisor));
        return true;
    }
    case EXOP_LAND: expr_set_int(r, expr_as_long(a) != 0 && expr_as_long(b) != 0); return true;
    case EXOP_LOR: expr_set_int(r, expr_as_long(a) != 0 || expr_as_long(b) != 0); return true;
    case EXOP_BOR: expr_set_int(r, expr_as_long(a) | expr_as_long(b)); return true;
    case EXOP_BXOR: expr_set_int(r, expr_as_long(a) ^ expr_as_long(b)); return true;
    case EXOP_BAND: expr_set_int(r, expr_as_long(a) & expr_as_long(b)); return true;
    // The mask keeps the count within 0 to 63, since shifting a 64-bit value by more is undefined.
    // A count of 64 therefore shifts by 0, and -1 shifts by 63.
    case EXOP_SR: expr_set_int(r, expr_as_long(a) >> (expr_as_long(b) & 63)); return true;
    case EXOP_SL:
        // Shifted as unsigned so that bits may pass through the sign position without undefined
        // behaviour.
        expr_set_int(r, static_cast<int64_t>(static_cast<uint64_t>(expr_as_long(a))
                                             << (expr_as_long(b) & 63)));
        return true;
    default: return compare(op, a, b, r);
    }
}

bool unary(int64_t op, const t_expr_value &a, t_expr_value *r, t_object *owner)
{
    if (!numeric(a)) {
        object_error(owner, "ex_eval(%d): bad left type %ld", 0, static_cast<long>(a.kind));
        return false;
    }
    switch (op) {
    case EXOP_NEG:
        if (is_float(a)) expr_set_float(r, -a.f);
        else expr_set_int(r, wrap_sub(0, expr_as_long(a)));
        return true;
    case EXOP_COMPL: expr_set_int(r, ~expr_as_long(a)); return true;
    // A float is tested against 0.0 directly, while && and || convert their operands to integers
    // first. The result is an integer either way.
    case EXOP_NOT: expr_set_int(r, is_float(a) ? a.f == 0.0 : expr_as_long(a) == 0); return true;
    default: return false;
    }
}

// Declared early because eval, eval_table and eval_function call each other. Each writes its value
// to r and returns the node just after the subexpression it consumed, or null on failure. That
// returned pointer is how a caller finds the next operand: for + 3 * 4 5, the left call returns
// the node of *, and the right call consumes the rest, giving 23.
Node eval(Node node, const t_expr_value *slots, t_expr_value *r, t_object *owner);

/* Reads a table entry, or the name itself for the index -1. */
Node eval_table(Node node, const t_expr_value *slots, t_expr_value *r, t_object *owner)
{
    t_symbol *name;
    if (node->kind == EX_TABLE) {
        name = node->s;
    } else if (node->kind == EX_SVAR) {
        name = slots[node->slot].s;
        if (!name) {
            object_error(owner, "no string for inlet %ld", static_cast<long>(node->slot));
            return nullptr;
        }
    } else {
        object_error(owner, "eval_tbl: bad type %ld", static_cast<long>(node->kind));
        return nullptr;
    }
    t_expr_value index{};
    // The index expression follows the name node and is evaluated before the table is looked up,
    // so a store made inside the index is already visible to this read.
    Node next = eval(node + 1, slots, &index, owner);
    if (!next) return nullptr;
    int32_t **handle = nullptr;
    int32_t size = 0;
    if (table_get(name, &handle, &size) != 0) {
        object_error(owner, "no such table \"%s\"", name->s_name);
        expr_set_int(r, 0);
        return nullptr;
    }
    // An empty table yields 0 and evaluation goes on, whereas an unknown name stops it. This test
    // must stay ahead of the % size below, which would otherwise divide by zero.
    if (size <= 0 || !handle || !*handle) {
        expr_set_int(r, 0);
        return next;
    }
    const int32_t *entries = *handle;
    if (index.kind == EX_INT) {
        // Yielding the name is what lets a table reach functions such as size or store, which want
        // a symbol as first argument. Only the integer -1 does this; the float -1.0 reads entry 0.
        if (index.i == -1) {
            r->kind = EX_SYM;
            r->s = name;
            return next;
        }
        // A negative index reads entry 0, as store writes it.
        int64_t i = index.i < 0 ? 0 : index.i % size;
        expr_set_int(r, entries[i]);
        return next;
    }
    if (index.kind == EX_FLOAT) {
        // A float index interpolates between neighbours. With entries 10 and 20, index 0.5 gives
        // 10 + 10 * 0.5 = 15. The whole part wraps like an integer index: in a table of 4, 9.5
        // falls between entries 1 and 2.
        int64_t whole = truncate_to_long(index.f);
        int64_t i = whole < 0 ? 0 : whole % size;
        int64_t value = entries[i];
        // The last entry has no right neighbour and is returned as it stands; interpolation does
        // not wrap round to entry 0.
        if (i + 1 < size) {
            // The difference is taken in 64 bits because two 32-bit entries can lie further apart
            // than 32 bits hold.
            auto step = static_cast<float>(static_cast<int64_t>(entries[i + 1]) - entries[i]);
            value += truncate_to_long(step * (index.f - std::trunc(index.f)));
        }
        expr_set_int(r, value);
        return next;
    }
    object_error(owner, "bad argument for table \"%s\"", name->s_name);
    return nullptr;
}

Node eval_function(Node node, const t_expr_value *slots, t_expr_value *r, t_object *owner)
{
    const t_expr_function *fn = node->fn;
    // Checked before any argument is evaluated, as the count bounds the writes into the fixed
    // array below.
    if (fn->argcount > EXPR_MAX_ARGS) {
        object_error(owner, "eval_func: asking too many arguments");
        return nullptr;
    }
    t_expr_value args[EXPR_MAX_ARGS];
    Node next = node + 1;
    for (int32_t i = 0; i < fn->argcount; ++i) {
        args[i] = t_expr_value{};
        // Each argument starts where the one before it ended, so the nodes need no separators or
        // lengths.
        next = eval(next, slots, &args[i], owner);
        if (!next) return nullptr;
    }
    // The routine cannot report failure to the evaluator. After an error message of its own,
    // evaluation carries on with whatever it left in r, so a routine must write r on every path.
    fn->routine(fn->argcount, args, r, owner);
    return next;
}

Node eval(Node node, const t_expr_value *slots, t_expr_value *r, t_object *owner)
{
    switch (node->kind) {
    case EX_INT:
    case EX_FLOAT:
    case EX_SYM: *r = *node; return node + 1;
    // Slot numbers are used unchecked; slots must cover every number that occurs in the nodes.
    case EX_IVAR: expr_set_int(r, slots[node->slot].i); return node + 1;
    case EX_FVAR: expr_set_float(r, slots[node->slot].f); return node + 1;
    case EX_SLOTSYM:
        r->kind = EX_SYM;
        // An unset symbol slot falls back to a real symbol here, so r->s is not null. The same
        // slot used as a table name is an error in eval_table.
        r->s = slots[node->slot].s ? slots[node->slot].s : gensym("");
        return node + 1;
    case EX_TABLE:
    case EX_SVAR: return eval_table(node, slots, r, owner);
    case EX_FUNC: return eval_function(node, slots, r, owner);
    case EX_OP: break;
    default:
        object_error(owner, "ex_eval: unexpected type %d", static_cast<int>(node->kind));
        return nullptr;
    }
    int64_t op = node->op;
    bool is_unary = op == EXOP_NEG || op == EXOP_COMPL || op == EXOP_NOT;
    // The node list must end with an EX_NONE node. Looking for it before descending gives a
    // message about missing operands instead of one about an unexpected type.
    if (node[1].kind == EX_NONE) {
        object_error(owner, is_unary ? "ex_eval: not enough nodes 1\n"
                                     : "ex_eval: not enough nodes 2\n");
        return nullptr;
    }
    t_expr_value left{};
    Node next = eval(node + 1, slots, &left, owner);
    if (!next) return nullptr;
    if (is_unary) {
        if (!unary(op, left, r, owner)) return nullptr;
        return next;
    }
    if (next->kind == EX_NONE) {
        object_error(owner, "ex_eval: not enough nodes 2\n");
        return nullptr;
    }
    t_expr_value right{};
    next = eval(next, slots, &right, owner);
    if (!next) return nullptr;
    // An unknown operator is turned away only after both operands have been evaluated, so any side
    // effects of theirs, such as a store, have already happened.
    if (op_number(op, false, false) == 0 && !(op >= EXOP_NE && op <= EXOP_LT)) {
        object_error(owner, "ex_print: bad op 0x%p",
                     reinterpret_cast<void *>(static_cast<intptr_t>(op)));
        return nullptr;
    }
    if (!binary(op, left, right, r, owner)) return nullptr;
    return next;
}

}  // namespace

int32_t expr_evaluate(const t_expr_value *nodes, const t_expr_value *slots, t_expr_value *result,
                      t_object *owner) noexcept
{
    // Returns 1 on success. Only the first complete expression is evaluated, and nodes after it
    // are ignored. On 0 the result may already have been written, for instance with 0 for an
    // unknown table, so it should be read only after a 1.
    if (!nodes || !slots || !result) return 0;
    return eval(nodes, slots, result, owner) ? 1 : 0;
}

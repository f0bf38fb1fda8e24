// SPDX-License-Identifier: GPL-3.0-or-later
/* The functions an expression may call, searched by exact name in the one order of the table
   below. Numeric functions take integers or floats (a symbol counts as its identity); the
   table functions take a table name as a symbol and read or write the named table's 32-bit
   entries in place. None allocates. */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "kernel/data/algorithms/random_internal.h"
#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/expressions/expr_internal.h"
#include "zol_expr.h"
#include "zol_post.h"

namespace {

using Value = t_expr_value;


// The chosen argument is copied whole and keeps its kind: min(2, 2.5) is the integer 2, min(3,
// 2.5) the float 2.5. On a tie the second argument wins, so min(2, 2.0) is 2.0.
void fn_min(int32_t, const Value *av, Value *r, t_object *)
{
    *r = expr_as_double(av[0]) < expr_as_double(av[1]) ? av[0] : av[1];
}

// Ties go to the second argument, as in fn_min.
void fn_max(int32_t, const Value *av, Value *r, t_object *)
{
    *r = expr_as_double(av[0]) > expr_as_double(av[1]) ? av[0] : av[1];
}

void fn_int(int32_t, const Value *av, Value *r, t_object *)
{
    expr_set_int(r, expr_as_long(av[0]));
}

void fn_float(int32_t, const Value *av, Value *r, t_object *)
{
    expr_set_float(r, expr_as_double(av[0]));
}

void fn_pow(int32_t, const Value *av, Value *r, t_object *)
{
    double p = std::pow(expr_as_double(av[0]), expr_as_double(av[1]));
    // The power is computed in double and turned back into an integer only when neither argument
    // is a float: pow(2, 3) is 8, pow(2, 3.0) is 8.0, and pow(2, -1) drops its 0.5 to 0.
    if (av[0].kind == EX_FLOAT || av[1].kind == EX_FLOAT) expr_set_float(r, p);
    else expr_set_int(r, truncate_to_long(p));
}

// Adapts a plain double function to the routine signature, with one instantiation for each
// function in the table. The result is a float even for round, ceil and floor: round(2.5) gives
// 3.0. Arguments outside the domain are not checked, so sqrt(-1) gives a NaN.
template <double (*F)(double)>
void fn_real(int32_t, const Value *av, Value *r, t_object *)
{
    expr_set_float(r, F(expr_as_double(av[0])));
}

// The std functions are overloaded; these wrappers give fn_real a single double version to take as
// its template argument.
double c_sqrt(double x) { return std::sqrt(x); }
double c_exp(double x) { return std::exp(x); }
double c_log10(double x) { return std::log10(x); }
// The natural logarithm, listed in the table under both ln and log.
double c_log(double x) { return std::log(x); }
double c_sin(double x) { return std::sin(x); }
double c_cos(double x) { return std::cos(x); }
double c_tan(double x) { return std::tan(x); }
double c_asin(double x) { return std::asin(x); }
double c_acos(double x) { return std::acos(x); }
double c_atan(double x) { return std::atan(x); }
double c_sinh(double x) { return std::sinh(x); }
double c_cosh(double x) { return std::cosh(x); }
double c_tanh(double x) { return std::tanh(x); }
double c_round(double x) { return std::round(x); }  // halfway cases away from zero
double c_ceil(double x) { return std::ceil(x); }
double c_floor(double x) { return std::floor(x); }

void fn_atan2(int32_t, const Value *av, Value *r, t_object *)
{
    expr_set_float(r, std::atan2(expr_as_double(av[0]), expr_as_double(av[1])));
}

void fn_fmod(int32_t, const Value *av, Value *r, t_object *)
{
    double divisor = expr_as_double(av[1]);
    // A zero divisor silently becomes 1, leaving the fractional part: fmod(7.25, 0) gives 0.25.
    // The % operator posts an error in that case.
    expr_set_float(r, std::fmod(expr_as_double(av[0]), divisor == 0.0 ? 1.0 : divisor));
}

void fn_fact(int32_t, const Value *av, Value *r, t_object *)
{
    int64_t n = expr_as_long(av[0]);
    if (n < 0) {
        expr_set_int(r, 0);
        return;
    }
    uint64_t product = 1;
    // The product wraps in 64 bits, so results are exact up to 20!. From 66! on the product holds
    // 64 factors of two and has wrapped to 0; stopping there keeps a huge n from looping for ages.
    // For n of 0 or 1 the result is 1.
    for (int64_t i = 2; i <= n && product != 0; ++i) product *= static_cast<uint64_t>(i);
    expr_set_int(r, static_cast<int64_t>(product));
}

void fn_random(int32_t, const Value *av, Value *r, t_object *)
{
    // Cutting the bounds to 32 bits keeps the product below in range: a span under 2^32 times a
    // draw under 2^31 stays under 2^63.
    auto lo = static_cast<int32_t>(expr_as_long(av[0]));
    auto hi = static_cast<int32_t>(expr_as_long(av[1]));
    int64_t drawn = rerand() & 0x7fffffff;
    // Scales the 31-bit draw to the span, so for lo < hi the result runs from lo to hi - 1. With
    // bounds 0 and 10, a draw of 2^30 gives 10 * 2^30 >> 31 = 5.
    expr_set_int(r, lo + ((static_cast<int64_t>(hi) - lo) * drawn >> 31));
}

void fn_abs(int32_t, const Value *av, Value *r, t_object *)
{
    if (av[0].kind == EX_FLOAT) expr_set_float(r, std::fabs(av[0].f));
    else {
        int64_t n = expr_as_long(av[0]);
        // Negated as unsigned because the lowest integer has no positive counterpart; it comes
        // back unchanged.
        expr_set_int(r, n < 0 ? static_cast<int64_t>(0 - static_cast<uint64_t>(n)) : n);
    }
}

void fn_bitfill(int32_t, const Value *av, Value *r, t_object *)
{
    // Only the lowest bit counts: 7 gives 127, 6 gives 0.
    expr_set_int(r, (expr_as_long(av[0]) & 1) ? 127 : 0);
}

/* The entries of the table named by the first argument, or null (with the result 0 and, for a
   first argument that is not a symbol, "<name>: need a table name"). */
const int32_t *table_of(const char *function, const Value *av, Value *r, t_object *owner,
                        int32_t *size, int32_t **writable = nullptr)
{
    // Set before any test, so a caller that returns early on null leaves a result of 0.
    expr_set_int(r, 0);
    if (av[0].kind != EX_SYM) {
        object_error(owner, "%s: need a table name", function);
        return nullptr;
    }
    int32_t **handle = nullptr;
    *size = 0;
    // An unknown table posts nothing here, unlike in eval_table. A non-null return does not
    // promise any entries, so callers that divide by the size or write must check it themselves.
    if (table_get(av[0].s, &handle, size) != 0 || !handle || !*handle) return nullptr;
    // Only store asks for the writable pointer; the other callers get read-only access.
    if (writable) *writable = *handle;
    return *handle;
}

/* The 32-bit wrapping sum of entries [lo, hi), the bounds clamped to the table. */
int32_t range_sum(const int32_t *entries, int32_t size, int64_t lo, int64_t hi)
{
    if (lo < 0) lo = 0;
    // An upper bound of -1 means the end of the table. With 8 entries, (2, 5) sums entries 2 to 4
    // and (2, -1) sums 2 to 7. Any other negative bound, or one not above lo, gives an empty range
    // and 0.
    if (hi > size || hi == -1) hi = size;
    uint32_t sum = 0;
    for (int64_t i = lo; i < hi; ++i) sum += static_cast<uint32_t>(entries[i]);
    return static_cast<int32_t>(sum);
}

void fn_size(int32_t, const Value *av, Value *r, t_object *owner)
{
    int32_t size = 0;
    if (table_of("size", av, r, owner, &size)) expr_set_int(r, size);
}

void fn_sum(int32_t, const Value *av, Value *r, t_object *owner)
{
    int32_t size = 0;
    if (const int32_t *entries = table_of("sum", av, r, owner, &size))
        expr_set_int(r, range_sum(entries, size, 0, size));
}

void fn_avg(int32_t, const Value *av, Value *r, t_object *owner)
{
    int32_t size = 0;
    const int32_t *entries = table_of("avg", av, r, owner, &size);
    // The size test prevents a division by zero; an empty table keeps the 0 from table_of. The sum
    // has wrapped to 32 bits before the division, which truncates: 1, 2 and 4 average to 7 / 3 =
    // 2.
    if (entries && size > 0) expr_set_int(r, range_sum(entries, size, 0, size) / size);
}

int64_t wrap_span(int64_t lo, int64_t hi)
{
    // Subtracts as unsigned, since bounds far apart could overflow a signed difference.
    return static_cast<int64_t>(static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo));
}

bool int_bounds(const char *function, const Value *av, Value *r, t_object *owner)
{
    // The kind must be exactly EX_INT: a float such as 2.0 is refused, not converted.
    if (av[1].kind == EX_INT && av[2].kind == EX_INT) return true;
    object_error(owner, "%s: boundries have to be int values", function);
    expr_set_int(r, 0);
    return false;
}

void fn_Sum(int32_t, const Value *av, Value *r, t_object *owner)
{
    int32_t size = 0;
    const int32_t *entries = table_of("Sum", av, r, owner, &size);
    if (entries && int_bounds("Sum", av, r, owner))
        expr_set_int(r, range_sum(entries, size, av[1].i, av[2].i));
}

void fn_Avg(int32_t, const Value *av, Value *r, t_object *owner)
{
    int32_t size = 0;
    const int32_t *entries = table_of("Avg", av, r, owner, &size);
    if (!entries || !int_bounds("Avg", av, r, owner)) return;
    // The divisor is the span asked for, before the bounds are clamped.
    int64_t span = wrap_span(av[1].i, av[2].i);
    // A span below 1 gives 0 and also keeps the divisor positive. For entries 1, 2, 3, 4, bounds 0
    // and 4 give 10 / 4 = 2, while 2 and 10 give 7 / 8 = 0.
    expr_set_int(r, span < 1 ? 0 : range_sum(entries, size, av[1].i, av[2].i) / span);
}

void fn_store(int32_t, const Value *av, Value *r, t_object *owner)
{
    int32_t size = 0;
    int32_t *entries = nullptr;
    if (!table_of("store", av, r, owner, &size, &entries)) return;
    // On this error the result stays at the 0 set by table_of, and the table is left untouched.
    if (av[1].kind != EX_INT || av[2].kind != EX_INT) {
        object_error(owner, "store: arguments have to be integer");
        return;
    }
    if (size > 0) {
        // Must match the index rule in eval_table, so that a value is read back from where it was
        // stored: in a table of 8, index 10 means entry 2 in both.
        int64_t index = av[1].i < 0 ? 0 : av[1].i % size;
        entries[index] = static_cast<int32_t>(av[2].i);
        // Called after the write, and only when an entry was really written.
        table_dirty(av[0].s);
    }
    // The result is the full 64-bit value, although the entry keeps its low 32 bits: storing
    // 4294967297 writes 1 and returns 4294967297. An empty table still returns the value.
    expr_set_int(r, av[2].i);
}

// Must agree with the signature of the checksum methods it is used to call, because the cast in
// fn_checksum bypasses type checking.
typedef void (*t_checksum_method)(t_object *x, t_atom_long a, t_atom_long b, t_atom_long c,
                                  unsigned char *result);

void fn_checksum(int32_t, const Value *av, Value *r, t_object *owner)
{
    expr_set_int(r, 0);
    // The object to ask is not an argument: it is whatever is bound to this symbol at the time of
    // the call, so the binding has to be in place before evaluation.
    auto *target = static_cast<t_object *>(gensym("__sxformat__")->s_thing);
    if (!target) {
        object_error(owner, "checksum: no current object");
        return;
    }
    method fn = getfn(target, gensym("checksum"));
    if (!fn) return;
    // Starts at 0, so a method that writes nothing yields 0. The result lies between 0 and 255.
    unsigned char byte = 0;
    as_function<t_checksum_method>(fn)(target, static_cast<int32_t>(expr_as_long(av[0])),
                                       static_cast<int32_t>(expr_as_long(av[1])),
                                       static_cast<int32_t>(expr_as_long(av[2])), &byte);
    expr_set_int(r, byte);
}

// The last field is the number of arguments eval_function evaluates. The routines ignore the count
// passed to them and index av directly, so it must match what they read and stay within
// EXPR_MAX_ARGS. Names are case-sensitive: sum takes a whole table, Sum a range.
const t_expr_function functions[] = {
    {"min", fn_min, 2},
    {"max", fn_max, 2},
    {"int", fn_int, 1},
    {"float", fn_float, 1},
    {"pow", fn_pow, 2},
    {"sqrt", fn_real<c_sqrt>, 1},
    {"exp", fn_real<c_exp>, 1},
    {"log10", fn_real<c_log10>, 1},
    {"ln", fn_real<c_log>, 1},
    {"log", fn_real<c_log>, 1},
    {"sin", fn_real<c_sin>, 1},
    {"cos", fn_real<c_cos>, 1},
    {"tan", fn_real<c_tan>, 1},
    {"asin", fn_real<c_asin>, 1},
    {"acos", fn_real<c_acos>, 1},
    {"atan", fn_real<c_atan>, 1},
    {"atan2", fn_atan2, 2},
    {"sinh", fn_real<c_sinh>, 1},
    {"cosh", fn_real<c_cosh>, 1},
    {"tanh", fn_real<c_tanh>, 1},
    {"fact", fn_fact, 1},
    {"random", fn_random, 2},
    {"abs", fn_abs, 1},
    {"size", fn_size, 1},
    {"sum", fn_sum, 1},
    {"Sum", fn_Sum, 3},
    {"avg", fn_avg, 1},
    {"Avg", fn_Avg, 3},
    {"store", fn_store, 3},
    {"checksum", fn_checksum, 3},
    {"bitfill", fn_bitfill, 1},
    {"round", fn_real<c_round>, 1},
    {"ceil", fn_real<c_ceil>, 1},
    {"floor", fn_real<c_floor>, 1},
    {"fmod", fn_fmod, 2},
};

}  // namespace

// Returns a pointer into the static table, which stays valid while the program runs and must not
// be freed. A null name and an unknown one both give null.
const t_expr_function *expr_function_find(const char *name) noexcept
{
    if (!name) return nullptr;
    for (const t_expr_function &fn : functions)
        if (std::strcmp(fn.name, name) == 0) return &fn;
    return nullptr;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Atoms: accessors and converters, the out-pair allocation convention, comparison, cloning and
   the two simple text forms. Integers are 64-bit, so every float-to-integer conversion here goes
   through 64 bits, saturating outside that range, with NaN as 0. Object pointers are followed
   only after the live-object test. Everything is reentrant except atom_string, whose buffer is
   shared by design. */
#include "zol_atom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/console/post_internal.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

enum {
    ATOM_TEXT_BYTES = 32768,  /* one atom's text, with its NUL */
    ATOM_STRING_BYTES = 32768 /* atom_string's shared buffer */
};

// Whatever atom_string formats lands here, so each formatted result overwrites the one before it.
char string_buffer[ATOM_STRING_BYTES];

/* Truncation toward zero in 64 bits: the range ends saturate, NaN gives 0. */
t_atom_long float_to_long(double value)
{
    // 2^63 is exact as a double while INT64_MAX is not, so the upper test is >= against the first
    // value that no longer fits. -2^63 does fit, so the lower test is a strict < and that value
    // goes through the cast.
    constexpr double two_to_63 = 9223372036854775808.0;
    // NaN fails both range comparisons below and would reach the cast, where its conversion is
    // undefined.
    if (std::isnan(value)) return 0;
    if (value >= two_to_63) return INT64_MAX;
    if (value < -two_to_63) return INT64_MIN;
    return static_cast<t_atom_long>(value);
}

// Reads the leading integer of the name and ignores what follows it: "12abc" gives 12 and "3.7"
// gives 3. A name with no number at its start gives 0 and a warning; a null symbol or name gives 0
// silently.
t_atom_long symbol_to_long(const t_symbol *s)
{
    if (!s || !s->s_name) return 0;
    long long value = 0;
    if (std::sscanf(s->s_name, "%lld", &value) != 1) {
        post_warning_formatted("%s: bad number", s->s_name);
        return 0;
    }
    return value;
}

t_atom_float symbol_to_float(const t_symbol *s)
{
    if (!s || !s->s_name) return 0.0;
    float value = 0.0f;  // single precision on purpose: "0.1" reads as the float 0.1
    // %f takes exponents as well, so "1e3" gives 1000, and trailing text is ignored as in
    // symbol_to_long.
    if (std::sscanf(s->s_name, "%f", &value) != 1) {
        post_warning_formatted("%s: bad number", s->s_name);
        return 0.0;
    }
    return value;
}

/* An integer and a float are equal when the float truncates to the integer and lies within a
   thousandth above that whole number (in magnitude). */
bool long_equals_float(t_atom_long i, double f)
{
    // Truncation drops the fraction toward zero, so only floats at or just beyond the integer can
    // match: 3.0005 equals 3, but 2.9999 truncates to 2 and does not. Working on the magnitude
    // makes negatives behave alike: -3.0005 equals -3.
    if (float_to_long(f) != i) return false;
    double magnitude = std::fabs(f);
    return magnitude - std::floor(magnitude) < 0.001;  // false for NaN and infinities
}

/* The object's class name, or the empty text when it is not a live object. */
const char *object_classtext(t_object *x)
{
    if (!x || !liveobject_check(x)) return "";
    t_symbol *name = object_classname(x);
    return name && name->s_name ? name->s_name : "";
}

bool atom_isobjectofclass(const t_atom *a, t_symbol *classname)
{
    if (!a || a->a_type != atomtype_obj || !a->a_w.w_obj) return false;
    // The live test has to come before object_classname, which would otherwise be handed a pointer
    // to an object that may be gone.
    if (!liveobject_check(a->a_w.w_obj)) return false;
    // Symbols are interned, so comparing pointers compares names; classname must come from gensym.
    return object_classname(a->a_w.w_obj) == classname;
}

/* The "object_clone" method found in the object's own message list, or null. The object has
   passed the live-object test. */
method find_clone_method(t_object *x)
{
    t_symbol *selector = gensym("object_clone");
    // The list has no count: an entry with a null m_sym ends it.
    for (const t_messlist *entry = x->o_messlist; entry && entry->m_sym; ++entry) {
        if (entry->m_sym == selector) return entry->m_fun;
    }
    return nullptr;
}

// Expects a non-null object pointer in the atom, as atom_clonearray checks. When the object is
// dead, has no clone method or its method returns null, the atom keeps the original pointer, so
// source and copy then share that object.
void clone_object_atom(t_atom *a)
{
    t_object *x = a->a_w.w_obj;
    method clone = liveobject_check(x) ? find_clone_method(x) : nullptr;
    void *copy = clone ? clone(x) : nullptr;
    if (copy) {
        a->a_w.w_obj = static_cast<t_object *>(copy);
    } else {
        cpost("cloneatoms: non-clonable object; class is %s\n", object_classtext(x));
    }
}

/* A string object's text, asked of the object itself; the empty text when it has none. */
const char *string_text(t_object *x)
{
    auto *text = static_cast<const char *>(object_method(x, gensym("getptr")));
    return text ? text : "";
}

bool callers_array(const int32_t *ac, t_atom *const *av)
{
    // The convention for out-pairs: a positive count with a non-null pointer means the caller
    // supplied the storage. Any other combination, such as a count of 0 or a null pointer, makes
    // the functions below treat the pair as empty and allocate.
    return *ac > 0 && *av;
}

/* Writes one atom's text and a blank at end (at most ATOM_TEXT_BYTES - 1 characters); returns
   the new end. Separators and unknown tags write nothing. */
char *append_atom(const t_atom *a, char *end)
{
    int written = 0;
    switch (atom_gettype(a)) {
    case atomtype_long:
        written = std::snprintf(end, ATOM_TEXT_BYTES, "%lld ",
                                static_cast<long long>(a->a_w.w_long));
        break;
    case atomtype_float:
        written = std::snprintf(end, ATOM_TEXT_BYTES, "%f ", a->a_w.w_float);
        break;
    case atomtype_sym:
        written = std::snprintf(end, ATOM_TEXT_BYTES, "%s ",
                                a->a_w.w_sym ? a->a_w.w_sym->s_name : "");
        break;
    case atomtype_obj:
        written = std::snprintf(end, ATOM_TEXT_BYTES, "%s ", object_classtext(a->a_w.w_obj));
        break;
    case atomtype_dollar:
        written = std::snprintf(end, ATOM_TEXT_BYTES, "$%lld ",
                                static_cast<long long>(a->a_w.w_long));
        break;
    case atomtype_dollsym:
        written = std::snprintf(end, ATOM_TEXT_BYTES, "$%s ",
                                a->a_w.w_sym ? a->a_w.w_sym->s_name : "");
        break;
    default:
        // The text already in the buffer stays as it was, its NUL included.
        return end;
    }
    if (written < 0) {
        *end = '\0';
        return end;
    }
    // snprintf returns the length the full text would have had, which exceeds what was written
    // when the text was cut. The cap puts the new end on the NUL actually written, where the next
    // atom's text starts.
    return end + std::min(written, ATOM_TEXT_BYTES - 1);
}

}  // namespace

int32_t atom_gettype(const t_atom *a) noexcept
{
    // A null atom reads as atomtype_nothing, so the accessors that switch on this result reach
    // their default case and never dereference it.
    return a ? a->a_type : int32_t{atomtype_nothing};
}

// Floats lose their fraction toward zero: 2.9 gives 2 and -2.9 gives -2. A dollar atom gives 0
// although it also keeps a number in w_long.
t_atom_long atom_getlong(const t_atom *a) noexcept
{
    switch (atom_gettype(a)) {
    case atomtype_long: return a->a_w.w_long;
    case atomtype_float: return float_to_long(a->a_w.w_float);
    case atomtype_sym: return symbol_to_long(a->a_w.w_sym);
    default: return 0;
    }
}

t_atom_float atom_getfloat(const t_atom *a) noexcept
{
    switch (atom_gettype(a)) {
    case atomtype_long: return static_cast<t_atom_float>(a->a_w.w_long);
    case atomtype_float: return a->a_w.w_float;
    case atomtype_sym: return symbol_to_float(a->a_w.w_sym);
    default: return 0.0;
    }
}

// Only symbols and live string objects give their text; a number is not converted to a symbol of
// its digits.
t_symbol *atom_getsym(const t_atom *a) noexcept
{
    if (atom_gettype(a) == atomtype_sym && a->a_w.w_sym) return a->a_w.w_sym;
    // atomisstring has already applied the live-object test, which string_text needs before it
    // sends a message.
    if (atomisstring(a)) return gensym(string_text(a->a_w.w_obj));
    return gensym("");
}

void *atom_getobj(const t_atom *a) noexcept
{
    // The pointer is returned as stored, without the live-object test, so a caller that can't
    // vouch for the object must test it before following it.
    return atom_gettype(a) == atomtype_obj ? a->a_w.w_obj : nullptr;
}

int32_t atom_getcharfix(const t_atom *a) noexcept
{
    t_atom_long value;
    switch (atom_gettype(a)) {
    case atomtype_long: value = a->a_w.w_long; break;
    case atomtype_float: value = float_to_long(a->a_w.w_float * 255.0); break;
    default: return 0;
    }
    return static_cast<int32_t>(std::clamp<t_atom_long>(value, 0, 255));
}

// This and the setters below overwrite tag and value without releasing anything, so an owned
// object in the atom must be freed or kept elsewhere first.
t_zol_err atom_setlong(t_atom *a, t_atom_long value) noexcept
{
    if (!a) return ZOL_ERR_INVALID_PTR;
    a->a_type = atomtype_long;
    a->a_w.w_long = value;
    return ZOL_ERR_NONE;
}

t_zol_err atom_setfloat(t_atom *a, t_atom_float value) noexcept
{
    if (!a) return ZOL_ERR_INVALID_PTR;
    a->a_type = atomtype_float;
    a->a_w.w_float = value;
    return ZOL_ERR_NONE;
}

t_zol_err atom_setsym(t_atom *a, t_symbol *value) noexcept
{
    if (!a) return ZOL_ERR_INVALID_PTR;
    a->a_type = atomtype_sym;
    a->a_w.w_sym = value;
    return ZOL_ERR_NONE;
}

t_zol_err atom_setobj(t_atom *a, void *value) noexcept
{
    if (!a) return ZOL_ERR_INVALID_PTR;
    a->a_type = atomtype_obj;
    a->a_w.w_obj = static_cast<t_object *>(value);
    return ZOL_ERR_NONE;
}

namespace {

// Valid indices run from 0 to argc - 1. When this fails, the atom_arg_ functions leave *out
// untouched, so a caller can store a default there beforehand and ignore the error.
bool argument_present(const void *out, int32_t index, int32_t argc, const t_atom *argv)
{
    return out && argv && argc > 0 && index >= 0 && index < argc;
}

}  // namespace

// Success means the argument is present, not that it is a number: a symbol such as "abc" still
// succeeds and stores 0.
t_zol_err atom_arg_getlong(t_atom_long *out, int32_t index, int32_t argc,
                           const t_atom *argv) noexcept
{
    if (!argument_present(out, index, argc, argv)) return ZOL_ERR_GENERIC;
    *out = atom_getlong(argv + index);
    return ZOL_ERR_NONE;
}

t_zol_err atom_arg_getfloat(float *out, int32_t index, int32_t argc,
                            const t_atom *argv) noexcept
{
    if (!argument_present(out, index, argc, argv)) return ZOL_ERR_GENERIC;
    *out = static_cast<float>(atom_getfloat(argv + index));
    return ZOL_ERR_NONE;
}

t_zol_err atom_arg_getdouble(double *out, int32_t index, int32_t argc,
                             const t_atom *argv) noexcept
{
    if (!argument_present(out, index, argc, argv)) return ZOL_ERR_GENERIC;
    *out = atom_getfloat(argv + index);
    return ZOL_ERR_NONE;
}

t_zol_err atom_arg_getsym(t_symbol **out, int32_t index, int32_t argc,
                          const t_atom *argv) noexcept
{
    if (!argument_present(out, index, argc, argv)) return ZOL_ERR_GENERIC;
    *out = atom_getsym(argv + index);
    return ZOL_ERR_NONE;
}

// Asked of every value of every document read: the class names are interned once.
int32_t atomisstring(const t_atom *a) noexcept
{
    // A function-local static is initialised once even when several threads arrive together, which
    // keeps this reentrant.
    static t_symbol *const name = gensym("string");
    return atom_isobjectofclass(a, name) ? 1 : 0;
}

int32_t atomisdictionary(const t_atom *a) noexcept
{
    static t_symbol *const name = gensym("dictionary");
    return atom_isobjectofclass(a, name) ? 1 : 0;
}

int32_t atomisatomarray(const t_atom *a) noexcept
{
    static t_symbol *const name = gensym("atomarray");
    return atom_isobjectofclass(a, name) ? 1 : 0;
}

// Symbols match by pointer, and two floats must be exactly equal; the thousandth of tolerance
// applies only between an integer and a float.
int32_t atom_equal(const t_atom *a, const t_atom *b) noexcept
{
    if (!a || !b) return 0;
    switch (a->a_type) {
    case atomtype_sym:
        return b->a_type == atomtype_sym && a->a_w.w_sym == b->a_w.w_sym;
    case atomtype_long:
        if (b->a_type == atomtype_long) return a->a_w.w_long == b->a_w.w_long;
        if (b->a_type == atomtype_float) return long_equals_float(a->a_w.w_long, b->a_w.w_float);
        return 0;
    case atomtype_float:
        if (b->a_type == atomtype_float) return a->a_w.w_float == b->a_w.w_float;
        // The arguments are swapped so that the comparison gives the same answer in either order.
        if (b->a_type == atomtype_long) return long_equals_float(b->a_w.w_long, a->a_w.w_float);
        return 0;
    default:
        return 0;  // objects, separators and placeholders are never equal, not even to themselves
    }
}

// Makes sure the pair has at least one atom. Caller's storage is kept as it is, count included;
// otherwise one zeroed atom is allocated. *alloc, when given, tells the caller whether it now has
// a block to free, and is written only on success.
t_zol_err atom_alloc(int32_t *ac, t_atom **av, char *alloc) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    if (callers_array(ac, av)) {
        if (alloc) *alloc = 0;
        return ZOL_ERR_NONE;
    }
    *ac = 0;
    *av = reinterpret_cast<t_atom *>(sysmem_newptrclear(sizeof(t_atom)));
    if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    if (alloc) *alloc = 1;
    *ac = 1;
    return ZOL_ERR_NONE;
}

// Like atom_alloc for minsize atoms, but a caller's array is also checked for size and its count
// lowered to the number asked for: 8 atoms with a minsize of 3 leave *ac at 3. An array that is
// too small is an error and is never replaced by a larger block.
t_zol_err atom_alloc_array(int32_t minsize, int32_t *ac, t_atom **av, char *alloc) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    if (callers_array(ac, av)) {
        if (alloc) *alloc = 0;
        if (*ac < minsize) return ZOL_ERR_GENERIC;
        *ac = std::max(minsize, 0);
        return ZOL_ERR_NONE;
    }
    *ac = 0;
    *av = nullptr;
    // With no caller's array and nothing to allocate, the answer is the out-of-memory error, with
    // *ac 0 and *av null.
    if (minsize <= 0) return ZOL_ERR_OUT_OF_MEMORY;
    *av = reinterpret_cast<t_atom *>(sysmem_newptrclear(sizeof(t_atom) * minsize));
    if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    if (alloc) *alloc = 1;
    *ac = minsize;
    return ZOL_ERR_NONE;
}

// Copies into the caller's array when there is one, else into a new block that the caller must
// free. There is no alloc flag, so the caller has to remember which case it set up. Objects are
// copied as pointers only.
t_zol_err atom_copytooutarray(int32_t count, const t_atom *src, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_GENERIC;
    if (count < 0 || (count > 0 && !src)) return ZOL_ERR_INVALID_PTR;
    if (callers_array(ac, av)) {
        // A short array takes what fits and still reports success: 5 atoms into room for 3 copy 3
        // and set *ac to 3, so callers must read *ac to see the loss.
        int32_t n = std::min(count, *ac);
        // memmove, because src may overlap the caller's own array.
        if (n > 0) std::memmove(*av, src, sizeof(t_atom) * n);
        *ac = n;
        return ZOL_ERR_NONE;
    }
    *ac = 0;
    *av = nullptr;
    // An empty source succeeds with a caller's array but fails here, where there would be nothing
    // to allocate.
    if (count == 0) return ZOL_ERR_GENERIC;
    *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * count));
    if (!*av) return ZOL_ERR_GENERIC;
    std::memcpy(*av, src, sizeof(t_atom) * count);
    *ac = count;
    return ZOL_ERR_NONE;
}

t_zol_err atom_clonearray(int32_t count, const t_atom *src, int32_t *ac, t_atom **av) noexcept
{
    if (!ac) return ZOL_ERR_GENERIC;
    t_zol_err result = atom_copytooutarray(count, src, ac, av);
    if (result != ZOL_ERR_NONE) return result;
    // The bound is *ac, not count, since the copy may have been cut to the caller's array. Only
    // the copied atoms get new pointers.
    for (int32_t i = 0; i < *ac; ++i) {
        t_atom *a = *av + i;
        if (a->a_type == atomtype_obj && a->a_w.w_obj) clone_object_atom(a);
    }
    return result;
}

// Picks the caller's array when it is large enough, else a zeroed block: with 16 static atoms, a
// need of 10 uses the array and a need of 40 allocates. The static contents are not copied over,
// and the result is null when the allocation fails. Pair it with atom_dynamic_end.
t_atom *atom_dynamic_start(const t_atom *static_av, int32_t static_count, int32_t needed) noexcept
{
    if (needed > 0 && static_count < needed) {
        return reinterpret_cast<t_atom *>(sysmem_newptrclear(sizeof(t_atom) * needed));
    }
    // The caller's own array, handed back writable as the caller gave it.
    return const_cast<t_atom *>(static_av);
}

void atom_dynamic_end(const t_atom *static_av, t_atom *used_av) noexcept
{
    // The pointer comparison is what tells an allocated block from the caller's array, so
    // static_av must be the one given to atom_dynamic_start.
    if (used_av && used_av != static_av) sysmem_freeptr(used_av);
}

// Fixed texts are returned as constants, the rest in the shared buffer, so a caller must copy the
// result before formatting another atom. Floats get two decimals here, against six in append_atom.
const char *atom_string(const t_atom *a) noexcept
{
    const int32_t type = atom_gettype(a);
    switch (type) {
    case atomtype_nothing: return "(end)";
    case atomtype_semi: return ";";
    case atomtype_comma: return ",";
    case atomtype_long:
    case atomtype_dollar:
        std::snprintf(string_buffer, sizeof string_buffer, type == atomtype_long ? "%lld" : "$%lld",
                      static_cast<long long>(a->a_w.w_long));
        return string_buffer;
    case atomtype_float:
        std::snprintf(string_buffer, sizeof string_buffer, "%.2f", a->a_w.w_float);
        return string_buffer;
    case atomtype_sym:
    case atomtype_dollsym:
        std::snprintf(string_buffer, sizeof string_buffer, type == atomtype_sym ? "%s" : "$%s",
                      a->a_w.w_sym ? a->a_w.w_sym->s_name : "");
        return string_buffer;
    case atomtype_obj:
        std::snprintf(string_buffer, sizeof string_buffer, "%s",
                      a->a_w.w_obj ? object_classtext(a->a_w.w_obj) : "NULL");
        return string_buffer;
    default: return "?";
    }
}

// buf must already hold a terminated string, because strlen finds where to append. The blank after
// the atom stays, ready for the next one.
void atom_appendtext(const t_atom *a, char *buf) noexcept
{
    if (!buf) return;
    append_atom(a, buf + std::strlen(buf));
}

// n counts atoms, not bytes. The atoms' texts are chained through append_atom's returned end,
// which avoids searching for the NUL each time.
int32_t atoms_totext(char *buf, int32_t n, const t_atom *atoms) noexcept
{
    if (!buf) return 0;
    buf[0] = '\0';
    char *end = buf;
    if (atoms) {
        for (int32_t i = 0; i < n; ++i) end = append_atom(atoms + i, end);
    }
    // Removes the last atom's blank: the integer 1 and the symbol foo build "1 foo ", which
    // becomes "1 foo" with a result of 5. The end > buf test keeps end[-1] from reading before the
    // buffer when nothing was written.
    if (end > buf && end[-1] == ' ') *--end = '\0';
    return static_cast<int32_t>(end - buf);
}

void atom_stringtosym(t_atom *a) noexcept
{
    if (!atomisstring(a)) return;
    t_object *string = a->a_w.w_obj;
    t_symbol *s = gensym(string_text(string));  // interned before the text goes with its owner
    // The atom must own its string, since any other holder of the pointer is left with a freed
    // object.
    freeobject(string);
    atom_setsym(a, s);
}

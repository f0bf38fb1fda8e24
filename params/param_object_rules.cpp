// SPDX-License-Identifier: GPL-3.0-or-later
/* Texts joined from atoms go through a fixed buffer (4,096 bytes for attribute texts, 1,024
   for each enumeration item): longer input is cut there, never written past it. */
#include "params/param_object_rules.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "kernel/object/classes/method_cast.h"
#include "params/param_symbols_internal.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

const t_param_symbols &S()
{
    return *param_symbols();
}

// ---- small helpers ----

t_symbol *joined(int32_t ac, const t_atom *av, size_t size)
{
    // No atoms, or a failed conversion, gives the empty symbol, never null, so callers can compare
    // the result directly.
    if (ac <= 0 || !av) return gensym("");
    char text[PARAM_ATTR_TEXT_SIZE];
    size = std::min(size, sizeof text);
    char *out = text;
    t_atom_long n = static_cast<t_atom_long>(size);
    text[0] = '\0';
    if (atom_gettext(ac, av, &n, &out, 2) != ZOL_ERR_NONE) return gensym("");
    // Ends the text at the size asked for, not at the size of the buffer: an enumeration item
    // stops at 1,023 characters. Trailing spaces are then trimmed, so names that differ only in
    // them become the same symbol.
    text[size - 1] = '\0';
    size_t len = std::strlen(text);
    while (len > 0 && text[len - 1] == ' ') text[--len] = '\0';
    return gensym(text);
}


// Shared by the getters that answer with several atoms. An empty list is a valid answer, with
// count 0 and no error. Only the atoms are copied; an object among them stays with its owner.
t_zol_err give_atoms(int32_t *ac, t_atom **av, int32_t count, const t_atom *atoms)
{
    if (count <= 0 || !atoms) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    char alloc = 0;
    if (atom_alloc_array(count, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    for (int32_t i = 0; i < count; ++i) (*av)[i] = atoms[i];
    *ac = count;
    return ZOL_ERR_NONE;
}

bool is_symbol(const t_atom *a)
{
    return atom_gettype(a) == atomtype_sym;
}

bool is_number(const t_atom *a)
{
    return atom_gettype(a) == atomtype_long || atom_gettype(a) == atomtype_float;
}

// Keeps infinities and NaN out of the ranges: the caller passes the present value as the fallback,
// so a bad number changes nothing.
double finite_or(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// Only a successful lookup is remembered. An owner that gets its value attribute later is
// therefore still found, because each call tries again until then.
t_object *value_attr(t_param_object *x)
{
    if (!x->owner) return nullptr;
    if (!x->value_attr_cached) {
        x->value_attr = object_attr_get(x->owner, S().valueof);
        x->value_attr_cached = x->value_attr ? 1 : 0;
    }
    return x->value_attr;
}

// ---- value pushes ----

double clip_value(t_param_object *x, double v)
{
    const double low = param_object_low(x), high = param_object_high(x);
    // Written as a negated comparison so that NaN, which compares false with everything, also ends
    // at the low bound.
    if (!(v > low)) v = low;
    if (v > high) v = high;
    if (x->parameter_type != PARAM_TYPE_FLOAT) v = std::round(v);
    else if (x->parameter_steps > 1 && high > low) {
        // The steps count the positions including both ends. With a range of 0 to 10 and 5 steps
        // the distance is 2.5, and 6 moves to 5. Counts of 0 and 1 mean no grid, which also keeps
        // the divisor above zero.
        const double step = (high - low) / (x->parameter_steps - 1);
        v = low + std::round((v - low) / step) * step;
    }
    return v;
}

// Sends the linear value, clipped, to the owner as its value.
void push_value(t_param_object *x, double v)
{
    // Unregistered records push nothing, so setters that run before registration change fields
    // without reaching the owner.
    if (!x->owner || !x->registered) return;
    // The record keeps the linear value, while the owner gets it after the curve. held_value is
    // set under the lock before the owner is called, so it already matches while the owner's
    // setter runs.
    x->parameter_liveval = clip_value(x, v);
    const double owner_value = param_object_curve(x, x->parameter_liveval);
    critical_enter(x->value_lock);
    x->held_value = owner_value;
    t_atom a;
    atom_setfloat(&a, owner_value);
    object_setvalueof(x->owner, 1, &a);
    critical_exit(x->value_lock);
}

// Called after a change of range, type or steps: pushing the same value again sends it through
// clip_value under the new rules.
void push_current(t_param_object *x)
{
    push_value(x, x->parameter_liveval);
}

// ---- inspector attribute states ----

void pair_disabled(t_param_object *x, t_symbol *name, t_symbol *inspector, bool disabled)
{
    if (!x->owner) return;
    const int32_t want = disabled ? 1 : 0;
    // An inspector attribute already in the wanted state ends the call here, so the owner gets no
    // copy of its own without need.
    if (object_attr_get(x->owner, inspector) &&
        (object_attr_getdisabled(x->owner, inspector) != 0) == disabled)
        return;
    if (t_object *va = value_attr(x)) object_attr_setdisabled(va, name, want);
    // The owner's own copy: the class's attribute is every object's.
    if (object_attr_get(x->owner, inspector) &&
        object_attr_enforcelocal(x->owner, inspector) == ZOL_ERR_NONE)
        object_attr_setdisabled(x->owner, inspector, want);
}

// Each 0 or 1 in the text becomes one atom and other characters are skipped, so 1 0 0 0 1 enables
// the first and last choice of five.
void set_enumenabled(t_param_object *x, t_symbol *name, t_symbol *inspector, const char *flags)
{
    t_atom atoms[PARAM_UNITSTYLE_COUNT];
    int32_t n = 0;
    for (const char *c = flags; *c && n < PARAM_UNITSTYLE_COUNT; ++c)
        if (*c == '0' || *c == '1') atom_setlong(&atoms[n++], *c - '0');
    t_object *va = value_attr(x);
    if (!va) return;
    if (object_attr_get(va, name)) object_attr_attr_setvalueof(va, name, S().enumenabled, n, atoms);
    if (object_attr_get(x->owner, inspector) &&
        object_attr_enforcelocal(x->owner, inspector) == ZOL_ERR_NONE) {
        // Looked up only after the owner has its own copy, so the notice names that copy and not
        // the class's attribute.
        t_object *attr = object_attr_get(x->owner, inspector);
        object_attr_attr_setvalueof(x->owner, inspector, S().enumenabled, n, atoms);
        object_notify(x->owner, gensym("attr_modified"), attr);
    }
}

// An enumeration has a units text only with the custom unit style, so this has to run after a
// change of type and after a change of unit style.
void units_pair(t_param_object *x)
{
    const int32_t t = x->parameter_type;
    const bool enabled = (t == PARAM_TYPE_ENUM && x->parameter_unitstyle == PARAM_UNIT_CUSTOM) ||
                         t == PARAM_TYPE_FLOAT || t == PARAM_TYPE_INT;
    pair_disabled(x, S().parameter_units, S().ui_parameter_units, !enabled);
}

// The modulation range counts only in mode 4, and only for types 0 and 1.
void modrange_pair(t_param_object *x)
{
    pair_disabled(x, S().parameter_modrange, S().ui_parameter_modrange,
                  x->parameter_type > 1 || x->parameter_modmode != 4);
}

// ---- setters of the rules ----

t_zol_err invisible_set(t_param_object *x, t_object *, int32_t ac, t_atom *av);
// Declared ahead because the setters call each other: mmax_set and type_set reach enum_set, and
// enum_set calls type_set again.
t_zol_err range_get(t_param_object *x, t_object *, int32_t *ac, t_atom **av);
t_zol_err range_set(t_param_object *x, t_object *, int32_t ac, t_atom *av);
t_zol_err enum_set(t_param_object *x, t_object *, int32_t ac, t_atom *av);

// The automation value is pulled inside the new bound before the bound is stored. With a value of
// 90 and a new maximum of 64, both the value and parameter_lmax become 64.
void clip_automation(t_param_object *x, bool maximum, double bound)
{
    if (maximum) {
        if (x->parameter_automation_value > bound) x->parameter_automation_value = bound;
        x->parameter_lmax = bound;
    } else {
        if (x->parameter_automation_value < bound) x->parameter_automation_value = bound;
        x->parameter_lmin = bound;
    }
}

// The owner hears of a range change only if its value would actually move.
void repush_if_clipped(t_param_object *x)
{
    if (x->owner && x->registered && clip_value(x, x->parameter_liveval) != x->parameter_liveval)
        push_current(x);
}

t_zol_err mmin_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    double v = x->parameter_mmin;
    // A symbol or a number that is not finite keeps the present minimum, and the steps below still
    // run with it.
    if (!is_symbol(av)) v = finite_or(atom_getfloat(av), v);
    // An integer range spans at most 255. With a maximum of 300, a requested minimum of 0 becomes
    // 45. An enumeration starts at 0 whatever was asked.
    if (x->parameter_type == PARAM_TYPE_INT) v = std::max(v, x->parameter_mmax - 255);
    if (x->parameter_type == PARAM_TYPE_ENUM) v = 0;
    x->parameter_mmin = v;
    clip_automation(x, false, v);
    repush_if_clipped(x);
    return ZOL_ERR_NONE;
}

t_zol_err mmax_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    double v = x->parameter_mmax;
    if (!is_symbol(av)) v = finite_or(atom_getfloat(av), v);
    // The same limit seen from the other end: with a minimum of 10, a requested maximum of 1000
    // becomes 265.
    if (x->parameter_type == PARAM_TYPE_INT) v = std::min(v, x->parameter_mmin + 255);
    x->parameter_mmax = v;
    clip_automation(x, true, v);
    // An enumeration without items gets numbered ones from its maximum: 3 makes the items 0, 1, 2
    // and 3. enum_set keeps its own symbols, so the atoms are freed here.
    if (x->parameter_type == PARAM_TYPE_ENUM && x->enum_count == 0) {
        // Items 0 to the maximum; a huge maximum is held to what one enumeration can carry.
        const t_atom_long top = v < 0 ? 0 : static_cast<t_atom_long>(std::min(v, 1023.0));
        t_atom *items = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * (top + 1)));
        if (items) {
            for (t_atom_long i = 0; i <= top; ++i) atom_setlong(&items[i], i);
            enum_set(x, nullptr, static_cast<int32_t>(top + 1), items);
            sysmem_freeptr(items);
        }
    }
    repush_if_clipped(x);
    return ZOL_ERR_NONE;
}

t_zol_err mmin_get(t_param_object *x, t_object *, int32_t *ac, t_atom **av)
{
    if (x->parameter_type == PARAM_TYPE_ENUM) return param_answer_long(ac, av, 0);
    return param_answer_float(ac, av, x->parameter_mmin);
}

// For an enumeration the maximum is worked out from the items and not read from the field: four
// items answer 3.
t_zol_err mmax_get(t_param_object *x, t_object *, int32_t *ac, t_atom **av)
{
    if (x->parameter_type == PARAM_TYPE_ENUM) return param_answer_long(ac, av, x->enum_count - 1);
    return param_answer_float(ac, av, x->parameter_mmax);
}

// Goes through the attribute instead of the field, so that mmin_set or mmax_set applies its limits
// and clips the values.
void set_atom(t_param_object *x, t_symbol *name, double v)
{
    t_atom a;
    atom_setfloat(&a, v);
    object_attr_setvalueof(x, name, 1, &a);
}

// Needs an owner, which type_set checks. Each setting is named twice: once as it is known to the
// value attribute and once as the owner's inspector shows it.
void type_pairs(t_param_object *x)
{
    const int32_t t = x->parameter_type;
    object_attr_setdisabled(x->owner, S().parameter_mappable, t > 2 ? 1 : 0);
    const struct {
        t_symbol *name, *inspector;
    } above_two[] = {
        {S().parameter_range, S().ui_parameter_range},
        {gensym("parameter_exponent"), S().ui_parameter_exponent},
        {S().parameter_steps, S().ui_parameter_steps},
        {S().parameter_ratelimit, S().ui_parameter_ratelimit},
        {S().parameter_defer, S().ui_parameter_defer},
        {S().parameter_unitstyle, S().ui_parameter_unitstyle},
        {S().parameter_info, S().ui_parameter_info},
    };
    // These settings apply to types 0 to 2 and are greyed out for the two types above.
    for (const auto &p : above_two) pair_disabled(x, p.name, p.inspector, t > 2);
    units_pair(x);
    pair_disabled(x, S().parameter_modmode, S().ui_parameter_modmode, t > 1);
    modrange_pair(x);
    pair_disabled(x, S().parameter_enum_icons, S().ui_parameter_enum_icons,
                  t != PARAM_TYPE_ENUM);
}

void type_enumerations(t_param_object *x, bool became_int)
{
    if (!value_attr(x)) return;
    const int32_t t = x->parameter_type;
    // An integer allows only modes 0 and 4, so any other mode in use when the type becomes integer
    // turns into 4: mode 2 becomes 4, while mode 0 stays.
    if (became_int && x->parameter_modmode != 0) x->parameter_modmode = 4;
    // Indexed by type, one text for each of the five, with one flag for each mode. type_set holds
    // the type to 0 to 4, which keeps the index in range.
    static const char *const modmodes[] = {"1 1 1 1 1", "1 0 0 0 1", "1 0 0 0 0", "0 0 0 0 0",
                                           "0 0 0 0 0"};
    set_enumenabled(x, S().parameter_modmode, S().ui_parameter_modmode, modmodes[t]);
    // Types above 2 cannot choose 0, in agreement with invisible_set, which raises 0 to 1 for
    // them.
    set_enumenabled(x, S().parameter_invisible, S().ui_parameter_invisible,
                    t > 2 ? "0 1 1" : "1 1 1");
    // Types 0 and 1 may use all eleven unit styles, an enumeration only 9 and 10, the others only
    // 10.
    const char *styles = t < 2 ? "1 1 1 1 1 1 1 1 1 1 1"
                         : t == PARAM_TYPE_ENUM ? "0 0 0 0 0 0 0 0 0 1 1"
                                                : "0 0 0 0 0 0 0 0 0 0 1";
    set_enumenabled(x, S().parameter_unitstyle, S().ui_parameter_unitstyle, styles);
}

t_zol_err type_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const int32_t previous = x->parameter_type;
    const t_atom_long wanted = atom_getlong(av);
    // Numbers out of range are clamped, not refused: -1 becomes 0 and 9 becomes 4. Tables indexed
    // by type depend on this.
    x->parameter_type = static_cast<int32_t>(std::clamp<t_atom_long>(wanted, 0, 4));
    const int32_t t = x->parameter_type;
    if (t == PARAM_TYPE_ENUM) {
        // An enumeration needs at least two items, so 0 and 1 replace a shorter list. enum_set
        // then calls this function again with two items in place, and that call does the rest.
        if (x->enum_count < 2) {
            t_atom two[2];
            atom_setlong(&two[0], 0);
            atom_setlong(&two[1], 1);
            return enum_set(x, nullptr, 2, two);  // which sets the type again
        }
        // The range follows the items: three items give 0 to 2. Unit styles below 9 do not suit an
        // enumeration and become 10.
        x->parameter_mmin = 0;
        x->parameter_mmax = x->enum_count - 1;
        if (x->parameter_unitstyle < 9) x->parameter_unitstyle = 10;
        push_current(x);
    } else if (t == PARAM_TYPE_FLOAT || t == PARAM_TYPE_INT) {
        // The stored bounds pass through their setters again so that the limits of the new type
        // apply. A float range of 0 to 1000 that turns integer first gets the minimum 745, and the
        // maximum then stays at 1000.
        set_atom(x, S().parameter_mmin, x->parameter_mmin);
        set_atom(x, S().parameter_mmax, x->parameter_mmax);
        push_current(x);
    }
    t_atom again;
    // The setting is applied again because the new type may not allow it: 0 becomes 1 for types
    // above the enumeration.
    atom_setlong(&again, x->parameter_invisible);
    invisible_set(x, nullptr, 1, &again);
    if (x->owner) {
        type_pairs(x);
        type_enumerations(x, t == PARAM_TYPE_INT && previous != PARAM_TYPE_INT);
    }
    // Reading the range and setting it again brings an owner with its own range into step. For an
    // enumeration this comes back here through enum_set, but the type is then unchanged, so the
    // recursion ends. Types without a range give an error and are passed over.
    if (t != previous) {
        int32_t n = 0;
        t_atom *range = nullptr;
        if (range_get(x, nullptr, &n, &range) == ZOL_ERR_NONE && n > 0)
            range_set(x, nullptr, n, range);
        if (range) sysmem_freeptr(range);
    }
    return ZOL_ERR_NONE;
}

t_zol_err symbols_set(t_atom *&items, int32_t &count, int32_t ac, const t_atom *av)
{
    if (ac <= 0 || !av) return ZOL_ERR_NONE;
    auto *made = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * ac));
    if (!made) return ZOL_ERR_OUT_OF_MEMORY;
    // Items are kept as symbols whatever they came as, so the number 3 is stored as the text 3.
    for (int32_t i = 0; i < ac; ++i) atom_setsym(&made[i], joined(1, &av[i], PARAM_ENUM_ITEM_SIZE));
    // The old list is freed only when the new one is complete. A failed allocation leaves the old
    // list and its count as they were.
    if (items) sysmem_freeptr(items);
    items = made;
    count = ac;
    return ZOL_ERR_NONE;
}

t_zol_err enum_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac <= 0 || !av) return ZOL_ERR_NONE;
    const t_zol_err err = symbols_set(x->parameter_enum, x->enum_count, ac, av);
    if (err != ZOL_ERR_NONE) return err;
    // Setting the same type again makes the range, the unit style and the inspector follow the new
    // number of items. For the other types the items are just stored.
    t_atom again;
    atom_setlong(&again, x->parameter_type);
    return type_set(x, nullptr, 1, &again);
}

t_zol_err enum_get(t_param_object *x, t_object *, int32_t *ac, t_atom **av)
{
    return give_atoms(ac, av, x->enum_count, x->parameter_enum);
}

// Icons change neither type nor range, so unlike enum_set nothing has to be set again. An empty
// list leaves the present icons in place.
t_zol_err icons_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    return symbols_set(x->parameter_enum_icons, x->enum_icon_count, ac, av);
}

t_zol_err icons_get(t_param_object *x, t_object *, int32_t *ac, t_atom **av)
{
    return give_atoms(ac, av, x->enum_icon_count, x->parameter_enum_icons);
}

// The shape of the answer depends on the type: the list of items for an enumeration, two numbers
// for float and integer, and an error with count 0 for the rest.
t_zol_err range_get(t_param_object *x, t_object *, int32_t *ac, t_atom **av)
{
    switch (x->parameter_type) {
    case PARAM_TYPE_ENUM: return enum_get(x, nullptr, ac, av);
    case PARAM_TYPE_FLOAT:
    case PARAM_TYPE_INT: {
        // An owner that keeps its own range answers with it.
        double low = x->parameter_mmin, high = x->parameter_mmax;
        int32_t n = 0;
        t_atom *own = nullptr;
        if (x->owner && object_attr_get(x->owner, S().hh_parameter_minmax) &&
            object_attr_getvalueof(x->owner, S().hh_parameter_minmax, &n, &own) == ZOL_ERR_NONE &&
            n >= 2 && own) {
            low = atom_getfloat(own);
            high = atom_getfloat(own + 1);
        }
        // The owner's answer is a separate array; its two numbers have been read, so it is freed
        // whether or not it was usable.
        if (own) sysmem_freeptr(own);
        t_atom pair[2];
        if (x->parameter_type == PARAM_TYPE_FLOAT) {
            atom_setfloat(&pair[0], low);
            atom_setfloat(&pair[1], high);
        } else {
            // The cast drops the fraction, so a bound of 2.7 is answered as 2.
            atom_setlong(&pair[0], static_cast<t_atom_long>(low));
            atom_setlong(&pair[1], static_cast<t_atom_long>(high));
        }
        return give_atoms(ac, av, 2, pair);
    }
    default: *ac = 0; return ZOL_ERR_GENERIC;
    }
}

t_zol_err range_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 2 || !av) return ZOL_ERR_NONE;
    const int32_t t = x->parameter_type;
    if (t == PARAM_TYPE_ENUM) {
        // The owner's own range may answer with the items it keeps instead.
        int32_t count = ac;
        // Starts as the caller's atoms. If the owner puts another array in its place, that array
        // is freed below, while the caller's own is left alone.
        t_atom *items = av;
        if (x->owner)
            object_parameter_range_to_owner(x->owner, t, nullptr, nullptr, ac, av, &count,
                                            &items);
        const t_zol_err result =
            count > 0 && items ? enum_set(x, nullptr, count, items) : t_zol_err{ZOL_ERR_NONE};
        if (items && items != av) sysmem_freeptr(items);
        return result;
    }
    if (t > PARAM_TYPE_ENUM || is_symbol(&av[0]) || is_symbol(&av[1])) return ZOL_ERR_NONE;
    double low = finite_or(atom_getfloat(&av[0]), x->parameter_mmin);
    double high = finite_or(atom_getfloat(&av[1]), x->parameter_mmax);
    // Reversed bounds are accepted and swapped: 10 and 2 become 2 and 10.
    if (high < low) std::swap(low, high);
    if (x->owner) {
        object_parameter_range_to_owner(x->owner, t, &low, &high, 0, nullptr, nullptr, nullptr);
        // The owner may have changed both numbers through the pointers, so they are checked and
        // put in order a second time.
        low = finite_or(low, x->parameter_mmin);
        high = finite_or(high, x->parameter_mmax);
        if (high < low) std::swap(low, high);
    }
    if (t == PARAM_TYPE_INT) {
        // Both fields are written before the setters run, because each setter limits its bound
        // against the other field. Moving from 1000-1100 to 0-100, mmin_set alone would compare 0
        // with the old maximum and give 845.
        high = std::min(high, low + 255);
        x->parameter_mmin = low;
        x->parameter_mmax = high;
    }
    // The setters still have to run, for the clipping of the automation value and for the push to
    // the owner if its value falls outside.
    set_atom(x, S().parameter_mmin, low);
    set_atom(x, S().parameter_mmax, high);
    return ZOL_ERR_NONE;
}

t_zol_err modmode_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    int32_t m = static_cast<int32_t>(std::clamp<t_atom_long>(atom_getlong(av), 0, 4));
    // An integer accepts modes 0 and 4 and turns the others into 0; the types above it accept only
    // 0.
    if (x->parameter_type == PARAM_TYPE_INT && m != 0 && m != 4) m = 0;
    if (x->parameter_type > PARAM_TYPE_INT) m = 0;
    x->parameter_modmode = m;
    modrange_pair(x);
    // Changing the mode restarts modulation: the value begins at 1.0 in mode 1 and at 0.0 in the
    // others, and a ramp under way is dropped by clearing its rate and remaining count.
    x->parameter_modulation_value = m == 1 ? 1.0 : 0.0;
    x->modulation_rate = x->modulation_remaining = 0;
    return ZOL_ERR_NONE;
}

// Applies the limits of the type to the answer only. A stored mode 2 reads as 0 while the type is
// integer, and reading does not change the field.
t_zol_err modmode_get(t_param_object *x, t_object *, int32_t *ac, t_atom **av)
{
    int32_t m = x->parameter_modmode;
    if (x->parameter_type == PARAM_TYPE_INT && m != 4) m = 0;
    if (x->parameter_type > PARAM_TYPE_INT) m = 0;
    return param_answer_long(ac, av, m);
}

t_zol_err modbound_set(t_param_object *x, t_object *attr, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av || !is_number(av)) return ZOL_ERR_NONE;
    // One setter serves both bounds, so the attribute it was called for tells which field to
    // write.
    auto *name = static_cast<t_symbol *>(object_method(attr, gensym("getname")));
    const double v = atom_getfloat(av);
    if (name == S().parameter_modmin) x->parameter_modmin = v;
    else x->parameter_modmax = v;
    return ZOL_ERR_NONE;
}

t_zol_err modrange_get(t_param_object *x, t_object *, int32_t *ac, t_atom **av)
{
    t_atom pair[2];
    atom_setfloat(&pair[0], x->parameter_modmin);
    atom_setfloat(&pair[1], x->parameter_modmax);
    return give_atoms(ac, av, 2, pair);
}

t_zol_err modrange_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 2 || !av || is_symbol(&av[0]) || is_symbol(&av[1])) return ZOL_ERR_NONE;
    const double a = atom_getfloat(&av[0]), b = atom_getfloat(&av[1]);
    // The pair is stored in rising order however it came: 5 and -5 give -5 to 5.
    x->parameter_modmin = std::min(a, b);
    x->parameter_modmax = std::max(a, b);
    return ZOL_ERR_NONE;
}

t_zol_err initial_get(t_param_object *x, t_object *, int32_t *ac, t_atom **av)
{
    t_atom_long n = 0;
    t_atom *atoms = nullptr;
    if (!x->parameter_initial) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    atomarray_getatoms(x->parameter_initial, &n, &atoms);
    // The answer is a new list of atoms, but an object among them is still the one the record's
    // array holds.
    return give_atoms(ac, av, static_cast<int32_t>(n), atoms);
}

// The atoms in a new array; a dictionary in the first atom is replaced by a clone the array
// owns.
t_atomarray *array_of_own(int32_t n, const t_atom *av)
{
    // The first atom is read before any check, so there must be at least one. It is copied because
    // it may be replaced by the clone without changing the caller's atoms.
    t_atom first = av[0];
    t_dictionary *copy = nullptr;
    // The array can own only the clone: with other objects among the atoms it keeps them all
    // as given.
    bool others = false;
    for (int32_t i = 1; i < n; ++i) others = others || atom_gettype(&av[i]) == atomtype_obj;
    if (!others && atom_gettype(av) == atomtype_obj &&
        object_classname(atom_getobj(av)) == gensym("dictionary")) {
        copy = dictionary_clone(static_cast<t_dictionary *>(atom_getobj(av)));
        if (!copy) return nullptr;
        atom_setobj(&first, copy);
    }
    // Built from the first atom and then extended, since that atom may now hold the clone and no
    // longer match the caller's list.
    t_atomarray *made = atomarray_new(1, &first);
    if (made && n > 1) atomarray_appendatoms(made, n - 1, av + 1);
    if (!made) {
        if (copy) object_free(copy);
        return nullptr;
    }
    // The ownership flag is set only when a clone was made. Otherwise the array would also free
    // objects that belong to the caller.
    if (copy) atomarray_flags(made, ZOL_ATOMARRAY_OWNS_OBJECTS);
    return made;
}

t_zol_err initial_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac <= 0 || !av) {
        if (x->parameter_initial) object_free(x->parameter_initial);
        x->parameter_initial = nullptr;
        return ZOL_ERR_NONE;
    }
    // A whole array given as one object is cloned with all its atoms, whatever the type. The clone
    // is made before the old array is freed, so a failed clone leaves the initial value as it was.
    if (atom_gettype(av) == atomtype_obj &&
        object_classname(atom_getobj(av)) == gensym("atomarray")) {
        t_atomarray *clone = atomarray_clone(static_cast<t_atomarray *>(atom_getobj(av)));
        if (!clone) return ZOL_ERR_OUT_OF_MEMORY;
        if (x->parameter_initial) object_free(x->parameter_initial);
        x->parameter_initial = clone;
        return ZOL_ERR_NONE;
    }
    // Types up to the enumeration have a single value, so three atoms given to a float keep only
    // the first. The types above keep the whole list.
    const int32_t n = x->parameter_type <= PARAM_TYPE_ENUM ? 1 : ac;
    t_atomarray *made = array_of_own(n, av);
    if (!made) return ZOL_ERR_OUT_OF_MEMORY;
    if (x->parameter_initial) object_free(x->parameter_initial);
    x->parameter_initial = made;
    // Before registration the initial value also becomes the stored value. It is built as a second
    // array, because the two fields are freed separately, and swapped in under the lock that
    // guards the stored value.
    if (!x->registered) {
        t_atomarray *stored = array_of_own(n, av);
        critical_enter(x->stored_lock);
        if (x->stored_value) object_free(x->stored_value);
        x->stored_value = stored;
        critical_exit(x->stored_lock);
    }
    return ZOL_ERR_NONE;
}

t_zol_err initial_enable_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->parameter_initial_enable = atom_getlong(av) != 0 ? 1 : 0;
    // Skipped for a record that is not yet registered, so setting the flag early does not touch
    // the owner.
    if (x->parameter_initial_enable && x->registered && x->owner)
        object_parameter_current_to_initial(x->owner);
    return ZOL_ERR_NONE;
}

t_zol_err unitstyle_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av || !x->owner) return ZOL_ERR_NONE;
    const t_atom_long v = atom_getlong(av);
    // An enumeration knows only styles 9 and 10, so a request for 3 gives 9. Other types take 0 to
    // 10, and numbers beyond that are clamped.
    if (x->parameter_type == PARAM_TYPE_ENUM) x->parameter_unitstyle = v < 10 ? 9 : 10;
    else x->parameter_unitstyle = static_cast<int32_t>(std::clamp<t_atom_long>(v, 0, 10));
    units_pair(x);
    return ZOL_ERR_NONE;
}

t_zol_err steps_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->parameter_steps =
        static_cast<int32_t>(std::clamp<t_atom_long>(atom_getlong(av), 0, INT32_MAX));
    // The value moves onto the new grid at once: with a float range of 0 to 1 and 3 steps, 0.3
    // goes to 0.5.
    if (value_attr(x)) push_current(x);
    return ZOL_ERR_NONE;
}

t_zol_err invisible_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    char v = static_cast<char>(std::clamp<t_atom_long>(atom_getlong(av), 0, 2));
    // Types above the enumeration are never stored with 0, so a request for 0 is kept as 1.
    // invisible_get applies the same rule when reading, for a field written some other way.
    if (x->parameter_type > PARAM_TYPE_ENUM && v < 2) v = 1;
    x->parameter_invisible = v;
    return ZOL_ERR_NONE;
}

t_zol_err invisible_get(t_param_object *x, t_object *, int32_t *ac, t_atom **av)
{
    char v = x->parameter_invisible;
    if (x->parameter_type > PARAM_TYPE_ENUM && v < 2) v = 1;
    return param_answer_long(ac, av, v);
}

t_zol_err order_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    // Only an integer atom counts; a float or a symbol leaves the order alone.
    if (ac >= 1 && av && atom_gettype(av) == atomtype_long)
        x->parameter_order = static_cast<int32_t>(atom_getlong(av));
    return ZOL_ERR_NONE;
}

t_zol_err longname_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    t_symbol *name = joined(ac, av, PARAM_ATTR_TEXT_SIZE);
    // An empty name is ignored, so a name once set cannot be cleared this way.
    if (name == gensym("")) return ZOL_ERR_NONE;
    // The name being replaced is kept with the record, so that tell_renamed can pass it to
    // listeners after registration.
    if (x->parameter_longname && x->parameter_longname != gensym(""))
        object_obex_storesym(x, S().old_longname, x->parameter_longname);
    x->parameter_longname = name;
    t_object *box = nullptr;
    if (x->parameter_linknames && x->owner &&
        object_obex_lookup(x->owner, gensym("#B"), &box) == ZOL_ERR_NONE && box) {
        // The flag is up only while the box is being renamed, which marks that change as coming
        // from the record itself.
        x->renaming_box = 1;
        jbox_set_varname(box, name);
        x->renaming_box = 0;
    }
    // Outside a load the new name is entered at once; a load registers its records itself.
    if (!eventcontext_isloading()) {
        // Clearing the flag gets param_object_loadfn past its early return for registered records.
        // It may still change the name, adding a number if another live record has it.
        x->registered = 0;
        param_object_loadfn(x);
    }
    return ZOL_ERR_NONE;
}

t_zol_err shortname_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    t_symbol *name = joined(ac, av, PARAM_ATTR_TEXT_SIZE);
    if (name != gensym("")) x->parameter_shortname = name;
    return ZOL_ERR_NONE;
}

// Unlike the names, an empty text is stored, so the hint can be cleared. The owner's annotation is
// kept the same.
t_zol_err info_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    x->parameter_info = joined(ac, av, PARAM_ATTR_TEXT_SIZE);
    if (x->owner) object_attr_setsym(x->owner, gensym("annotation"), x->parameter_info);
    return ZOL_ERR_NONE;
}

t_zol_err annotation_name_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    x->parameter_annotation_name = joined(ac, av, PARAM_ATTR_TEXT_SIZE);
    if (x->owner)
        object_attr_setsym(x->owner, gensym("annotation_name"), x->parameter_annotation_name);
    return ZOL_ERR_NONE;
}

t_zol_err units_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    x->parameter_units = joined(ac, av, PARAM_ATTR_TEXT_SIZE);
    return ZOL_ERR_NONE;
}

t_zol_err type_enable_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    // Without an atom the setting becomes 0. Values other than 0 and 1 are kept as given, since
    // param_object_attribute_applies treats 3 specially.
    x->parameter_type_enable = ac >= 1 && av ? static_cast<char>(atom_getlong(av)) : 0;
    if (t_object *va = value_attr(x))
        object_attr_setchar(va, S().parameter_type_enable, x->parameter_type_enable);
    return ZOL_ERR_NONE;
}

// Forwarded to the value attribute; nothing without one.
t_zol_err forward_get(t_param_object *x, t_object *attr, int32_t *ac, t_atom **av)
{
    *ac = 0;
    t_object *va = value_attr(x);
    if (!va) return ZOL_ERR_NONE;
    // The same getter serves several attributes, so the name is asked of the attribute it was
    // called for. The count set to 0 above is the answer when there is no value attribute.
    auto *name = static_cast<t_symbol *>(object_method(attr, gensym("getname")));
    return object_attr_getvalueof(va, name, ac, av);
}

t_zol_err forward_set(t_param_object *x, t_object *attr, int32_t ac, t_atom *av)
{
    t_object *va = value_attr(x);
    if (!va) return ZOL_ERR_NONE;
    auto *name = static_cast<t_symbol *>(object_method(attr, gensym("getname")));
    return object_attr_setvalueof(va, name, ac, av);
}

// The value attribute answers first; the record's own field is used only for an owner without one,
// or for no owner.
t_zol_err liveval_get(t_param_object *x, t_object *attr, int32_t *ac, t_atom **av)
{
    if (value_attr(x)) return forward_get(x, attr, ac, av);
    return param_answer_float(ac, av, x->parameter_liveval);
}

// Passes through the public function, so the checks on registration, type and finite numbers hold
// here too.
t_zol_err liveval_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac >= 1 && av) object_parameter_setliveval(x, atom_getfloat(av));
    return ZOL_ERR_NONE;
}

t_zol_err zolval_get(t_param_object *x, t_object *, int32_t *ac, t_atom **av)
{
    *ac = 0;
    // The value attribute is only tested for here. The value itself is read from the owner, so
    // this answers with the owner's value and not with the linear one in the record.
    if (!value_attr(x)) return ZOL_ERR_NONE;
    return object_attr_getvalueof(x->owner, S().valueof, ac, av);
}

t_zol_err zolval_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (!value_attr(x)) return ZOL_ERR_NONE;
    return object_attr_setvalueof(x->owner, S().valueof, ac, av);
}

t_zol_err mapping_index_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_long) return ZOL_ERR_GENERIC;
    const auto index = static_cast<int32_t>(atom_getlong(av));
    // Index 0 is never checked for duplicates. Any other index is looked up in the hub, but one
    // already in use only brings a warning and is stored all the same.
    if (index != 0 && x->hub) {
        t_atom_long used = 0;
        object_method(x->hub, gensym("automappingindexexists"), reinterpret_cast<void *>(
                                                                    static_cast<t_ptr_int>(index)),
                      &used);
        if (used && x->registered && x->owner)
            object_warn(x->owner, "Automapping index exists.");
    }
    x->parameter_mapping_index = index;
    return ZOL_ERR_NONE;
}

t_zol_err mapping_index_get(t_param_object *x, t_object *, int32_t *ac, t_atom **av)
{
    return param_answer_long(ac, av, x->parameter_mapping_index);
}

t_zol_err learning_mode_get(t_param_object *x, t_object *, int32_t *ac, t_atom **av)
{
    // Asked from the device on each read rather than taken from the field; without a device the
    // answer is 0.
    t_atom_long color = 0;
    if (x->device) object_method(x->device, gensym("getlearningcolor"), &color);
    return param_answer_long(ac, av, color);
}

t_zol_err fileref_path_set(t_param_object *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av || !is_symbol(av)) return ZOL_ERR_NONE;
    x->parameter_fileref_path = atom_getsym(av);
    // Called after the field is written, so the hub finds the new path in the record.
    param_hub_fileref_changed(x);
    return ZOL_ERR_NONE;
}

// ---- the table ----

struct Declared {
    const char *name;
    const char *type;
    int32_t flags;
    method getter, setter;
    // Decides how the attribute is built: with an offset it is tied to a field of the record, with
    // -1 it exists only through its getter and setter.
    int32_t offset; /* -1: no field */
};

// Works the offset out from the field's name, so moving a field in the record needs no change in
// the table, and a renamed one fails to compile.
#define ZOL_FIELD(f) static_cast<int32_t>(offsetof(t_param_object, f))
#define ZOL_M(f) as_method(f)

}  // namespace

// Getters use this to answer with a single atom. The count is written only after the allocation
// succeeded.
t_zol_err param_answer_long(int32_t *ac, t_atom **av, t_atom_long v) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, v);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err param_answer_float(int32_t *ac, t_atom **av, double v) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, v);
    *ac = 1;
    return ZOL_ERR_NONE;
}

void param_object_setdefaults(t_param_object *x, t_object *owner) noexcept
{
    // Text fields start with the empty symbol and not null, because later code reads their
    // characters directly; an empty registry key, for example, makes param_object_unkey return at
    // once.
    t_symbol *empty = gensym("");
    x->owner = owner;
    x->parameter_type_enable = 1;
    // An index of -1 means none, and param_object_refreshstate then asks no device. Fields not
    // named in this function, such as the minimum and the step count, keep what the record came
    // with.
    x->parameter_index = -1;
    x->parameter_longname = x->parameter_shortname = empty;
    x->parameter_mmax = x->parameter_lmax = x->parameter_modmax = 127;
    x->parameter_unitstyle = PARAM_UNIT_NATIVE;
    x->parameter_exponent = 1.0;
    x->parameter_ratelimit = 1.0;
    x->parameter_units = x->parameter_info = x->parameter_annotation_name = empty;
    x->registry_key = empty;
    x->parameter_assignment_text_midi = x->parameter_assignment_text_key =
        x->parameter_assignment_text_macro = empty;
    x->parameter_fileref_path = x->parameter_fileref_displaypath =
        x->parameter_fileref_displayname = empty;
    x->gather_on_change = 1;
    x->hub_pass = 1;
}

void param_object_addattributes(t_class *c) noexcept
{
    const int32_t none = -1;
    // Each row joins a public name to its storage and its rules. A setter that calls other setters
    // does so by these names or directly, so a new rule has to be entered here to be reached from
    // outside.
    const Declared table[] = {
        {"parameter_order", "long", 0, nullptr, ZOL_M(order_set), ZOL_FIELD(parameter_order)},
        {"parameter_index", "long", 0x300, nullptr, nullptr, ZOL_FIELD(parameter_index)},
        {"parameter_linknames", "char", 0, nullptr, nullptr, ZOL_FIELD(parameter_linknames)},
        {"parameter_longname", "symbol", 0,
         nullptr, ZOL_M(longname_set), ZOL_FIELD(parameter_longname)},
        {"parameter_scriptname", "symbol", 0, ZOL_M(forward_get), ZOL_M(forward_set), none},
        {"parameter_shortname", "symbol", 0,
         nullptr, ZOL_M(shortname_set), ZOL_FIELD(parameter_shortname)},
        {"parameter_type", "int32", 0, nullptr, ZOL_M(type_set), ZOL_FIELD(parameter_type)},
        {"parameter_mmin", "float64", 0,
         ZOL_M(mmin_get), ZOL_M(mmin_set), ZOL_FIELD(parameter_mmin)},
        {"parameter_mmax", "float64", 0,
         ZOL_M(mmax_get), ZOL_M(mmax_set), ZOL_FIELD(parameter_mmax)},
        {"parameter_zolval", "atom", 0, ZOL_M(zolval_get), ZOL_M(zolval_set), none},
        {"parameter_enum", "atom", 0, ZOL_M(enum_get), ZOL_M(enum_set), none},
        {"parameter_enum_icons", "atom", 0, ZOL_M(icons_get), ZOL_M(icons_set), none},
        {"parameter_range", "atom", 0, ZOL_M(range_get), ZOL_M(range_set), none},
        {"parameter_lmin", "float64", 0, nullptr, nullptr, ZOL_FIELD(parameter_lmin)},
        {"parameter_lmax", "float64", 0, nullptr, nullptr, ZOL_FIELD(parameter_lmax)},
        {"parameter_liveval", "float64", 0,
         ZOL_M(liveval_get), ZOL_M(liveval_set), ZOL_FIELD(parameter_liveval)},
        {"parameter_modmode", "int32", 0,
         ZOL_M(modmode_get), ZOL_M(modmode_set), ZOL_FIELD(parameter_modmode)},
        {"parameter_modmin", "float64", 0,
         nullptr, ZOL_M(modbound_set), ZOL_FIELD(parameter_modmin)},
        {"parameter_modmax", "float64", 0,
         nullptr, ZOL_M(modbound_set), ZOL_FIELD(parameter_modmax)},
        {"parameter_modrange", "atom", 0, ZOL_M(modrange_get), ZOL_M(modrange_set), none},
        {"parameter_initial_enable", "char", 0,
         nullptr, ZOL_M(initial_enable_set), ZOL_FIELD(parameter_initial_enable)},
        {"parameter_initial", "atom", 0, ZOL_M(initial_get), ZOL_M(initial_set), none},
        {"parameter_initial_editable", "char", 0, ZOL_M(forward_get), ZOL_M(forward_set), none},
        {"parameter_unitstyle", "int32", 0,
         nullptr, ZOL_M(unitstyle_set), ZOL_FIELD(parameter_unitstyle)},
        {"parameter_exponent", "float64", 0, nullptr, nullptr, ZOL_FIELD(parameter_exponent)},
        {"parameter_steps", "long", 0, nullptr, ZOL_M(steps_set), ZOL_FIELD(parameter_steps)},
        {"parameter_ratelimit", "float64", 0, nullptr, nullptr, ZOL_FIELD(parameter_ratelimit)},
        {"parameter_defer", "char", 0, nullptr, nullptr, ZOL_FIELD(parameter_defer)},
        {"parameter_units", "symbol", 0, nullptr, ZOL_M(units_set), ZOL_FIELD(parameter_units)},
        {"parameter_annotation_name", "symbol", 0,
         nullptr, ZOL_M(annotation_name_set), ZOL_FIELD(parameter_annotation_name)},
        {"parameter_info", "symbol", 0, nullptr, ZOL_M(info_set), ZOL_FIELD(parameter_info)},
        {"parameter_bogus", "int32", 0, nullptr, nullptr, ZOL_FIELD(parameter_bogus)},
        {"parameter_focus", "char", 0, nullptr, nullptr, ZOL_FIELD(parameter_focus)},
        {"parameter_invisible", "char", 0,
         ZOL_M(invisible_get), ZOL_M(invisible_set), ZOL_FIELD(parameter_invisible)},
        {"parameter_type_enable", "char", 0,
         nullptr, ZOL_M(type_enable_set), ZOL_FIELD(parameter_type_enable)},
        {"parameter_automation_value", "float64", 0,
         nullptr, nullptr, ZOL_FIELD(parameter_automation_value)},
        {"parameter_modulation_value", "float64", 0,
         nullptr, nullptr, ZOL_FIELD(parameter_modulation_value)},
        {"parameter_automation_state", "int32", 0,
         nullptr, nullptr, ZOL_FIELD(parameter_automation_state)},
        {"parameter_dirty", "char", 0, nullptr, nullptr, ZOL_FIELD(parameter_dirty)},
        {"parameter_assignment_text_midi", "symbol", 0,
         nullptr, nullptr, ZOL_FIELD(parameter_assignment_text_midi)},
        {"parameter_assignment_text_key", "symbol", 0,
         nullptr, nullptr, ZOL_FIELD(parameter_assignment_text_key)},
        {"parameter_assignment_text_macro", "symbol", 0,
         nullptr, nullptr, ZOL_FIELD(parameter_assignment_text_macro)},
        {"parameter_learning_mode", "int32", 0x202,
         ZOL_M(learning_mode_get), nullptr, ZOL_FIELD(parameter_learning_mode)},
        {"parameter_mapping_index", "long", 0,
         ZOL_M(mapping_index_get), ZOL_M(mapping_index_set), ZOL_FIELD(parameter_mapping_index)},
        {"parameter_fileref_path", "symbol", 0x200,
         nullptr, ZOL_M(fileref_path_set), ZOL_FIELD(parameter_fileref_path)},
        {"parameter_fileref_displaypath", "symbol", 0x202,
         nullptr, nullptr, ZOL_FIELD(parameter_fileref_displaypath)},
        {"parameter_fileref_displayname", "symbol", 0x202,
         nullptr, nullptr, ZOL_FIELD(parameter_fileref_displayname)},
        {"parameter_noblobcache", "char", 0, nullptr, nullptr, ZOL_FIELD(parameter_noblobcache)},
    };
    for (const Declared &d : table) {
        t_symbol *type = gensym(d.type);
        t_object *attr = d.offset >= 0
                             ? attr_offset_new(d.name, type, d.flags, d.getter, d.setter, d.offset)
                             : attribute_new(d.name, type, d.flags, d.getter, d.setter);
        // An attribute that could not be made is passed over and the rest are still added.
        if (attr) class_addattr(c, attr);
    }
    t_atom one;
    atom_setlong(&one, 1);
    class_attr_addattr_atoms(c, "parameter_focus", "readonly", gensym("long"), 0, 1, &one);
    class_attr_addattr_atoms(c, "parameter_mapping_index", "invisible", gensym("long"), 0, 1, &one);
}

void param_object_setlongname_linked(t_param_object *x, t_symbol *name) noexcept
{
    t_atom a;
    atom_setsym(&a, name);
    // The value attribute is preferred when the owner has one; only without it does the record set
    // its own name directly.
    if (t_object *va = value_attr(x)) object_attr_setvalueof(va, S().parameter_longname, 1, &a);
    else longname_set(x, nullptr, 1, &a);
}

void param_object_keepoverride(t_param_object *x, t_symbol *name) noexcept
{
    int32_t n = 0;
    t_atom *value = nullptr;
    // Needs an owner, since the value is read from there. If it cannot be read, the overrides stay
    // unchanged.
    if (object_attr_getvalueof(x->owner, name, &n, &value) != ZOL_ERR_NONE) return;
    if (!x->overrides) x->overrides = dictionary_new();
    // The key is the attribute's name without its first character, so _parameter_range is kept as
    // parameter_range. An empty value makes no entry.
    if (x->overrides && n > 0)
        dictionary_appendatoms_flags(x->overrides, gensym(name->s_name + 1), n, value, 0x2000);
    if (value) sysmem_freeptr(value);
}

namespace {

bool applies_named_in(t_symbol *name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == gensym(n)) return true;
    return false;
}

// Whether the setting's first atom is an object (a dictionary or list held whole).
bool applies_holds_object(t_param_object *x, t_symbol *name)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    const bool object = object_attr_getvalueof(x, name, &ac, &av) == ZOL_ERR_NONE && ac > 0 &&
                        av && atom_gettype(av) == atomtype_obj;
    // Only the type of the first atom was needed, so the fetched list is freed at once.
    if (av) sysmem_freeptr(av);
    return object;
}

}  // namespace

int32_t param_object_attribute_applies(t_param_object *x, t_symbol *name) noexcept
{
    // A record whose owner went has no applicable settings, and the mapping index never applies.
    if (!x || !name || x->parameter_bogus != 0 || name == S().parameter_mapping_index) return 0;
    const int32_t t = x->parameter_type;
    // The settings from here to the units are decided by type alone and return before the value
    // attribute is asked. The type itself can be changed unless type_enable is 0 or 3.
    if (name == S().parameter_type)
        return x->parameter_type_enable != 0 && x->parameter_type_enable != 3;
    if (name == S().parameter_modmode) return t == PARAM_TYPE_FLOAT || t == PARAM_TYPE_INT;
    if (name == S().parameter_info || name == S().parameter_annotation_name)
        return t <= PARAM_TYPE_ENUM;
    if (name == S().parameter_units)
        return t == PARAM_TYPE_FLOAT || t == PARAM_TYPE_INT ||
               (t == PARAM_TYPE_ENUM && x->parameter_unitstyle == PARAM_UNIT_CUSTOM);
    if (t_object *va = value_attr(x)) {
        if (t_object *setting = object_attr_get(va, name)) {
            // A setting is ruled out if it is invisible, disabled, or has an inspector flag of 0.
            // A missing inspector flag does not rule it out, which is why its presence is tested
            // first.
            if (object_attr_getlong(setting, gensym("invisible")) ||
                (object_attr_get(setting, gensym("inspector")) &&
                 object_attr_getlong(setting, gensym("inspector")) == 0) ||
                object_attr_getlong(setting, gensym("disabled")))
                return 0;
        }
    }
    // A dictionary or other object held as the value cannot be treated like plain atoms, so
    // neither the initial nor the current value applies then.
    if ((name == S().parameter_initial || name == S().parameter_zolval) && applies_holds_object(x, name))
        return 0;
    if (t <= PARAM_TYPE_ENUM) return 1;
    // The two types above the enumeration accept only the settings listed for them; a setting on
    // neither list does not apply.
    if (t == PARAM_TYPE_BLOB)
        return applies_named_in(name, {"parameter_shortname", "parameter_longname", "parameter_order",
                               "parameter_linknames", "parameter_zolval", "parameter_invisible",
                               "parameter_initial_enable", "parameter_path",
                               "parameter_initial"});
    if (t == PARAM_TYPE_FILE)
        return applies_named_in(name, {"parameter_longname", "parameter_order", "parameter_linknames",
                               "parameter_zolval", "parameter_initial_enable",
                               "parameter_initial"});
    return 0;
}

t_zol_err object_parameter_setliveval(t_param_object *x, double value) noexcept
{
    // A refused value is dropped silently and the result is still no error, so a caller cannot
    // tell from it whether the value was taken.
    if (x && x->owner && x->registered && x->parameter_type <= PARAM_TYPE_ENUM &&
        std::isfinite(value))
        push_value(x, value);
    return ZOL_ERR_NONE;
}

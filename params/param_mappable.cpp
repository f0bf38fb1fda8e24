// SPDX-License-Identifier: GPL-3.0-or-later
/* The mappable value attribute: an automatic parameter class tells where its objects' range
   comes from (fixed defaults, an enumeration, minimum and maximum attributes, a size
   attribute, or a getter and setter), so a parameter made for one of them is numeric and
   ranged instead of a Blob. Each class's description is kept once, keyed by class, and read by
   the two invisible attributes "##parameter_hasminmax##" and "##parameter_minmax##". Main
   thread. */
#include <algorithm>
#include <map>
#include <mutex>

#include "params/param_object_internal.h"
#include "params/param_symbols_internal.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_parameter.h"
#include "zol_sysmem.h"

namespace {

const t_param_symbols &S()
{
    return *param_symbols();
}

constexpr int32_t override_bit = 16;

struct Description {
    t_param_mappable d{};
    bool readonly = true;
    // The setters of the class's own range attributes, called by the wrappers put in their
    // place, and the attribute whose changes bring a new range.
    method previous_minimum = nullptr;
    method previous_maximum = nullptr;
    method previous_size = nullptr;
    t_symbol *watch = nullptr;
    // Whether the class has the range attributes the description names.
    bool minmax_found = false;
    bool size_found = false;
};

std::mutex &descriptions_lock()
{
    static std::mutex lock;
    return lock;
}

std::map<t_class *, Description> &descriptions()
{
    static std::map<t_class *, Description> table;
    return table;
}

bool description_of(t_object *x, Description *out)
{
    std::scoped_lock lock(descriptions_lock());
    auto it = descriptions().find(object_class(x));
    if (it == descriptions().end()) return false;
    *out = it->second;
    return true;
}

t_zol_err enum_longs(t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc_array(2, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, 0);
    atom_setlong(*av + 1, 1);
    *ac = 2;
    return ZOL_ERR_NONE;
}

t_zol_err enum_onoff(t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc_array(2, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setsym(*av, gensym("off"));
    atom_setsym(*av + 1, gensym("on"));
    *ac = 2;
    return ZOL_ERR_NONE;
}

t_symbol *as_symbol(void *p)
{
    return static_cast<t_symbol *>(p);
}

t_zol_err two_floats(int32_t *ac, t_atom **av, double low, double high)
{
    char alloc = 0;
    if (atom_alloc_array(2, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, low);
    atom_setfloat(*av + 1, high);
    *ac = 2;
    return ZOL_ERR_NONE;
}

t_param_object *record_of(t_object *x)
{
    t_object *found = nullptr;
    if (object_obex_lookup(x, S().ui_parameter, &found) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_param_object *>(found);
}

t_zol_err hasminmax_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    Description found;
    t_atom_long v = 0;
    if (description_of(x, &found))
        v = found.d.hasminmax_get ? found.d.hasminmax_get(x) : object_parameter_hasminmax_true(x);
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, v);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err hasminmax_set(t_object *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    Description found;
    if (ac >= 1 && av && description_of(x, &found) && found.d.hasminmax_set)
        found.d.hasminmax_set(x, atom_getlong(av));
    return ZOL_ERR_NONE;
}

t_zol_err minmax_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    Description found;
    if (!description_of(x, &found)) return ZOL_ERR_GENERIC;
    const t_param_mappable &d = found.d;
    if (d.flags & override_bit) {
        if (d.override_kind == 1 && found.minmax_found) {
            if (!object_attr_getlong(x, S().hh_parameter_hasminmax)) return ZOL_ERR_GENERIC;
            return two_floats(ac, av, object_attr_getfloat(x, as_symbol(d.a)),
                              object_attr_getfloat(x, as_symbol(d.b)));
        }
        if (d.override_kind == 2 && found.size_found)
            return two_floats(ac, av, 0.0, object_attr_getfloat(x, as_symbol(d.a)) - 1);
        if (d.override_kind == 3 && d.a) {
            double low = 0, high = 0;
            if (reinterpret_cast<t_param_range_getter>(d.a)(x, &low, &high) != 0)
                return ZOL_ERR_GENERIC;
            return two_floats(ac, av, low, high);
        }
    }
    const t_param_object *p = record_of(x);
    if (!p) return ZOL_ERR_GENERIC;
    return two_floats(ac, av, p->parameter_mmin, p->parameter_mmax);
}

t_zol_err minmax_set(t_object *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    Description found;
    if (ac < 2 || !av || !description_of(x, &found)) return ZOL_ERR_GENERIC;
    const t_param_mappable &d = found.d;
    if (d.flags & override_bit) {
        if (d.override_kind == 1 && found.minmax_found) {
            const t_zol_err err = object_attr_setfloat(x, as_symbol(d.a), atom_getfloat(av));
            return err == ZOL_ERR_NONE
                       ? object_attr_setfloat(x, as_symbol(d.b), atom_getfloat(av + 1))
                       : err;
        }
        if (d.override_kind == 2 && found.size_found)
            return object_attr_setfloat(x, as_symbol(d.a), atom_getfloat(av + 1) + 1);
        if (d.override_kind == 3 && d.b) {
            reinterpret_cast<t_param_range_setter>(d.b)(x, atom_getfloat(av),
                                                        atom_getfloat(av + 1));
            return ZOL_ERR_NONE;
        }
    }
    return ZOL_ERR_GENERIC;
}

constexpr int32_t most_atoms = 256;

t_zol_err call_previous(method previous, t_object *x, t_object *attribute, int32_t ac,
                        t_atom *av)
{
    if (!previous) return ZOL_ERR_GENERIC;
    return reinterpret_cast<t_attr_setter>(previous)(x, attribute, std::min(ac, most_atoms), av);
}

// A bound of the class's own comes into the parameter as its minimum (6) or maximum (7).
t_zol_err bound_wrapper(t_object *x, t_object *attribute, int32_t ac, t_atom *av, bool maximum)
{
    Description found;
    if (!description_of(x, &found)) return ZOL_ERR_GENERIC;
    const method previous = maximum ? found.previous_maximum : found.previous_minimum;
    const t_zol_err result = call_previous(previous, x, attribute, ac, av);
    if (previous && ac > 0 && av)
        object_parameter_setinfo(x, maximum ? 7 : 6, std::min(ac, most_atoms), av);
    return result;
}

t_zol_err minimum_wrapper(t_object *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    return bound_wrapper(x, attribute, ac, av, false);
}

t_zol_err maximum_wrapper(t_object *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    return bound_wrapper(x, attribute, ac, av, true);
}

// A size becomes the range 0 to size - 1, or for an Enum parameter its items.
t_zol_err size_wrapper(t_object *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    Description found;
    if (!description_of(x, &found) || !found.previous_size) return ZOL_ERR_GENERIC;
    const bool given = ac > 0 && av;
    t_atom size;
    if (given) atom_setfloat(&size, atom_getfloat(av));
    const t_zol_err result =
        call_previous(found.previous_size, x, attribute, given ? 1 : 0, given ? &size : nullptr);
    double n = given ? atom_getfloat(av) : 1.0;
    if (!(n >= 1.0)) n = 1.0;
    if (n > 65536.0) n = 65536.0;  // a hostile size: no enumeration of billions of items
    t_param_object *p = record_of(x);
    if (!p) return result;
    if (p->parameter_type == PARAM_TYPE_ENUM) {
        if (!given) return result;
        int32_t count = 0;
        t_atom *items = nullptr;
        if (!param_mappable_enumeration(x, &count, &items)) {
            if (items) sysmem_freeptr(items);
            count = static_cast<int32_t>(n);
            items = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * count));
            if (!items) return result;
            for (int32_t i = 0; i < count; ++i) atom_setlong(items + i, i);
        }
        object_parameter_setinfo(x, 39, count, items);
        sysmem_freeptr(items);
        return result;
    }
    if (!p->mode_enabled || object_attr_attr_getlong(p, S().parameter_range, gensym("readonly")))
        return result;
    t_atom pair[2];
    atom_setfloat(pair, 0.0);
    atom_setfloat(pair + 1, n - 1);
    object_attr_setvalueof(p, S().parameter_range, 2, pair);
    return result;
}

t_attr_setter as_setter(t_zol_err (*wrapper)(t_object *, t_object *, int32_t, t_atom *) noexcept)
{
    return reinterpret_cast<t_attr_setter>(wrapper);
}

// Puts wrapper in place of the setter of c's attribute name; the setter it had, or null.
method wrap_setter(t_class *c, void *name, t_attr_setter wrapper)
{
    t_object *attribute = class_attr_get(c, as_symbol(name));
    if (!attribute) return nullptr;
    auto previous = reinterpret_cast<method>(object_method(attribute, gensym("getmethod"),
                                                           gensym("set")));
    if (!previous) return nullptr;
    object_method(attribute, gensym("setmethod"), gensym("set"), reinterpret_cast<method>(wrapper));
    return previous;
}

void install_overrides(t_class *c, Description &made)
{
    const t_param_mappable &d = made.d;
    if (!(d.flags & override_bit)) return;
    switch (d.override_kind) {
    case 1:
        if (d.a && d.b && class_attr_get(c, as_symbol(d.a)) && class_attr_get(c, as_symbol(d.b))) {
            made.minmax_found = true;
            made.previous_minimum = wrap_setter(c, d.a, as_setter(minimum_wrapper));
            made.previous_maximum = wrap_setter(c, d.b, as_setter(maximum_wrapper));
        }
        break;
    case 2:
        if (d.a && class_attr_get(c, as_symbol(d.a))) {
            made.size_found = true;
            made.previous_size = wrap_setter(c, d.a, as_setter(size_wrapper));
        }
        break;
    case 3:
        if (d.c && class_attr_get(c, as_symbol(d.c))) made.watch = as_symbol(d.c);
        break;
    default:
        break;
    }
}

void add_invisible(t_class *c, t_object *attribute, const char *name)
{
    if (!attribute || class_addattr(c, attribute) != ZOL_ERR_NONE) {
        if (attribute) object_free(attribute);
        return;
    }
    t_atom one;
    atom_setlong(&one, 1);
    class_attr_addattr_atoms(c, name, "invisible", gensym("long"), 0, 1, &one);
}

void write_defaults(t_class *c, int32_t style)
{
    if (style < 1 || style > 6) return;
    t_dictionary *proto = dictionary_prototypefromclass(c);
    if (!proto) return;
    t_object *found = nullptr;
    t_dictionary *defaults = nullptr;
    if (dictionary_getdictionary(proto, S().hh_parameter_prototype, &found) == ZOL_ERR_NONE &&
        found) {
        defaults = reinterpret_cast<t_dictionary *>(found);
    } else {
        defaults = dictionary_new();
        if (!defaults) return;
        dictionary_appenddictionary(proto, S().hh_parameter_prototype,
                                    reinterpret_cast<t_object *>(defaults));
    }
    const bool enumerated = style <= 3;
    dictionary_appendlong(defaults, S().parameter_type,
                          enumerated ? PARAM_TYPE_ENUM : PARAM_TYPE_INT);
    if (style == 6) return;
    dictionary_appendfloat(defaults, S().parameter_mmin, 0.0);
    dictionary_appendfloat(defaults, S().parameter_mmax,
                           enumerated ? 1.0 : style == 4 ? 127.0 : 255.0);
}

// Whether "##parameter_minmax##" may be written: only with an override whose attributes take
// writes (or whose setter exists), or one that does not default.
bool minmax_readonly(t_class *c, const t_param_mappable &d, bool defaulting)
{
    if (!(d.flags & override_bit)) return true;
    auto request = [](void *p) { return p && *static_cast<const char *>(p) != 0; };
    switch (d.override_kind) {
    case 1: {
        const bool found = d.a && d.b && class_attr_get(c, as_symbol(d.a)) &&
                           class_attr_get(c, as_symbol(d.b));
        return found ? request(d.c) : defaulting;
    }
    case 2: {
        const bool found = d.a && class_attr_get(c, as_symbol(d.a));
        return found ? request(d.b) : defaulting;
    }
    case 3:
        return !(d.b && !defaulting);
    default:
        return true;
    }
}

}  // namespace

t_atom_long object_parameter_hasminmax_true(t_object *) noexcept
{
    return 1;
}

t_atom_long object_parameter_hasminmax_false(t_object *) noexcept
{
    return 0;
}

void class_parameter_mappable(t_class *c, const t_param_mappable *description) noexcept
{
    if (!c || !description || !(class_getflags(c) & ZOL_CLASS_FLAG_PARAMETER) ||
        class_attr_get(c, S().hh_parameter_hasminmax) || class_attr_get(c, S().hh_parameter_minmax))
        return;
    add_invisible(c,
                  attribute_new(S().hh_parameter_hasminmax->s_name, gensym("char"), 0,
                                reinterpret_cast<method>(hasminmax_get),
                                reinterpret_cast<method>(hasminmax_set)),
                  S().hh_parameter_hasminmax->s_name);
    add_invisible(c,
                  attr_offset_array_new(S().hh_parameter_minmax->s_name, gensym("atom"), 2, 0,
                                        reinterpret_cast<method>(minmax_get),
                                        reinterpret_cast<method>(minmax_set), 0, 0),
                  S().hh_parameter_minmax->s_name);
    Description made;
    made.d = *description;
    const int32_t style = made.d.flags & 15;
    write_defaults(c, style);
    if (style == 1 && !made.d.enum_get) made.d.enum_get = enum_longs;
    if (style == 2 && !made.d.enum_get) made.d.enum_get = enum_onoff;
    if (style == 3 || style == 6) made.d.flags |= override_bit;
    if (!made.d.hasminmax_get) made.d.hasminmax_get = object_parameter_hasminmax_true;
    const bool defaulting = style == 1 || style == 2 || style == 4 || style == 5;
    made.readonly = minmax_readonly(c, made.d, defaulting);
    if (made.readonly) {
        t_atom one;
        atom_setlong(&one, 1);
        class_attr_addattr_atoms(c, S().hh_parameter_minmax->s_name, "readonly", gensym("long"),
                                 0, 1, &one);
    }
    install_overrides(c, made);
    std::scoped_lock lock(descriptions_lock());
    descriptions()[c] = made;
}

int32_t param_mappable_watches(t_object *x, t_symbol *name) noexcept
{
    Description found;
    return x && name && description_of(x, &found) && found.watch == name;
}

int32_t param_mappable_enumeration(t_object *x, int32_t *ac, t_atom **av) noexcept
{
    Description found;
    if (!description_of(x, &found) || !found.d.enum_get) return 0;
    return found.d.enum_get(x, ac, av) == ZOL_ERR_NONE;
}

t_zol_err object_parameter_range_to_owner(t_object *x, int32_t type, double *low, double *high,
                                          int32_t count, t_atom *items, int32_t *outcount,
                                          t_atom **outitems) noexcept
{
    if (!x || !object_attr_get(x, S().hh_parameter_minmax)) return ZOL_ERR_NONE;
    t_object *guard = nullptr;
    if (object_obex_lookup(x, S().hh_parameter_minmax_setting, &guard) == ZOL_ERR_NONE && guard)
        return ZOL_ERR_NONE;
    object_obex_storeflags(x, S().hh_parameter_minmax_setting, reinterpret_cast<t_object *>(1),
                           ZOL_OBJ_FLAG_DATA);
    Description found;
    const bool known = description_of(x, &found);
    bool written = false;
    if (known && !found.readonly) {
        if (type == PARAM_TYPE_ENUM && found.d.enum_set &&
            found.d.enum_set(x, count, items) == ZOL_ERR_NONE) {
            written = true;
        } else {
            t_atom pair[2];
            atom_setfloat(pair, type == PARAM_TYPE_ENUM ? 0.0 : (low ? *low : 0.0));
            atom_setfloat(pair + 1, type == PARAM_TYPE_ENUM ? count - 1 : (high ? *high : 0.0));
            written = object_attr_setvalueof(x, S().hh_parameter_minmax, 2, pair) == ZOL_ERR_NONE;
        }
        if (written && outcount && outitems) {
            *outcount = count;
            *outitems = items;
        }
    }
    if (!written) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (type != PARAM_TYPE_ENUM) {
            if (object_attr_getvalueof(x, S().hh_parameter_minmax, &ac, &av) == ZOL_ERR_NONE &&
                ac >= 2 && av) {
                if (low) *low = atom_getfloat(av);
                if (high) *high = atom_getfloat(av + 1);
            }
            if (av) sysmem_freeptr(av);
        } else if (outcount && outitems && !param_mappable_enumeration(x, outcount, outitems)) {
            // Without an enumeration getter the items are the numbers 0 to the owner's maximum.
            double maximum = 0;
            if (object_attr_getvalueof(x, S().hh_parameter_minmax, &ac, &av) == ZOL_ERR_NONE &&
                ac >= 2 && av)
                maximum = atom_getfloat(av + 1);
            if (av) sysmem_freeptr(av);
            const int32_t size = maximum >= 0 && maximum < 65536 ? static_cast<int32_t>(maximum) + 1 : 1;
            *outcount = 0;
            *outitems = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size));
            if (*outitems) {
                for (int32_t i = 0; i < size; ++i) atom_setlong(*outitems + i, i);
                *outcount = size;
            }
        }
    }
    object_obex_chuck(x, S().hh_parameter_minmax_setting);
    return ZOL_ERR_NONE;
}

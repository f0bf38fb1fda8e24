// SPDX-License-Identifier: GPL-3.0-or-later
/* The mappable value attribute: an automatic parameter class tells where its objects' range
   comes from (fixed defaults, an enumeration, minimum and maximum attributes, a size
   attribute, or a getter and setter), so a parameter made for one of them is numeric and
   ranged instead of a Blob. The description is read once: what it names lives on the two
   invisible class attributes "##parameter_hasminmax##" and "##parameter_minmax##" as their own
   attributes (the functions as pointers, the wrapped range attributes with their previous
   setters, the watched attribute, "readonly"), so a class needs no table of its own. Main
   thread. */
#include <algorithm>

#include "params/param_object_internal.h"
#include "params/param_symbols_internal.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_parameter.h"
#include "zol_sysmem.h"

namespace {

// Gives the file its attribute names as ready-made symbols, so lookups here compare symbols
// instead of building them from strings on each call.
const t_param_symbols &S()
{
    return *param_symbols();
}

// Sits just above the four style bits (flags & 15), so one flags word holds both: 20 is style 4
// with an override. class_parameter_mappable turns it on itself for styles 3 and 6.
constexpr int32_t override_bit = 16;

using t_hasminmax_getter = t_atom_long (*)(t_object *);
using t_hasminmax_setter = void (*)(t_object *, t_atom_long);
using t_enum_getter = t_zol_err (*)(t_object *, int32_t *, t_atom **);
using t_enum_setter = t_zol_err (*)(t_object *, int32_t, t_atom *);

// A range attribute of the class's own and the setter it had before the wrapper took its place
// (the attribute-of-attribute "override_minimum", "override_maximum" or "override_size").
struct Override {
    // Null means that no override of this kind is installed; the range functions test the name to
    // choose their source.
    t_symbol *name = nullptr;
    // The wrapper calls this to do the real store; without it the wrapper returns an error.
    method previous = nullptr;
};

// What an object's "##parameter_minmax##" carries as its own attributes, read in one place.
struct Mappable {
    // The attribute object the rest was read from, not the object whose range is described.
    t_object *minmax = nullptr;
    t_enum_getter enum_get = nullptr;
    t_enum_setter enum_set = nullptr;
    t_param_range_getter range_get = nullptr;
    t_param_range_setter range_set = nullptr;
    // The minimum and maximum count only as a pair: minmax_get and minmax_set go on to the next
    // source unless both names are present.
    Override minimum, maximum, size;
    t_symbol *watch = nullptr;
    // Stays true until mappable_of has read the attribute, so a description that was not filled in
    // never counts as writable.
    bool readonly = true;
};

// Tests that the attribute exists before reading it, so a function the class never supplied comes
// back as null; attach_pointer leaves null functions out for the same reason.
void *pointer_of(t_object *attribute, t_symbol *key)
{
    return object_attr_get(attribute, key) ? object_attr_getobj(attribute, key) : nullptr;
}

// Expects the two-atom form that attach_override writes, a symbol and then the setter as an object
// atom. Any other content gives an Override with both fields null.
Override override_of(t_object *attribute, t_symbol *key)
{
    Override found;
    if (!object_attr_get(attribute, key)) return found;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(attribute, key, &ac, &av) == ZOL_ERR_NONE && ac >= 2 && av &&
        atom_gettype(av) == atomtype_sym && atom_gettype(av + 1) == atomtype_obj) {
        found.name = atom_getsym(av);
        found.previous = reinterpret_cast<method>(atom_getobj(av + 1));
    }
    // The value array belongs to this function once it has been read, so it is freed whether or
    // not the atoms had the expected types.
    if (av) sysmem_freeptr(av);
    return found;
}

// The object's "##parameter_minmax##" attribute, or null.
t_object *minmax_of(t_object *x)
{
    return x ? object_attr_get(x, S().hh_parameter_minmax) : nullptr;
}

// Returns false and leaves out untouched when the object's class was not described; otherwise
// every field is filled again from the attribute, with null for what is absent.
bool mappable_of(t_object *x, Mappable *out)
{
    t_object *minmax = minmax_of(x);
    if (!minmax) return false;
    out->minmax = minmax;
    out->enum_get = reinterpret_cast<t_enum_getter>(pointer_of(minmax, S().enumgetter));
    out->enum_set = reinterpret_cast<t_enum_setter>(pointer_of(minmax, S().enumsetter));
    // The keys getter and setter are also used on "##parameter_hasminmax##", but with other
    // signatures. Here they are the range functions, there the flag functions, so each cast must
    // match the attribute it reads from.
    out->range_get = reinterpret_cast<t_param_range_getter>(pointer_of(minmax, S().getter));
    out->range_set = reinterpret_cast<t_param_range_setter>(pointer_of(minmax, S().setter));
    out->minimum = override_of(minmax, S().override_minimum);
    out->maximum = override_of(minmax, S().override_maximum);
    out->size = override_of(minmax, S().override_size);
    out->watch = object_attr_get(minmax, S().override_watch)
                     ? object_attr_getsym(minmax, S().override_watch)
                     : nullptr;
    // An absent "readonly" means writable, since class_parameter_mappable adds the attribute only
    // when the range must not be written.
    out->readonly = object_attr_get(minmax, gensym("readonly")) &&
                    object_attr_getlong(minmax, gensym("readonly")) != 0;
    return true;
}

// Enumeration getter given to style 1 classes that bring none: the items are the numbers 0 and 1,
// matching the 0 to 1 range that write_defaults stores.
t_zol_err enum_longs(t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc_array(2, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, 0);
    atom_setlong(*av + 1, 1);
    *ac = 2;
    return ZOL_ERR_NONE;
}

// Enumeration getter given to style 2 classes that bring none. The order matters: "off" is item 0
// and "on" is item 1.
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

// Builds the two-atom low and high answer that every successful path of minmax_get returns.
t_zol_err two_floats(int32_t *ac, t_atom **av, double low, double high)
{
    char alloc = 0;
    if (atom_alloc_array(2, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, low);
    atom_setfloat(*av + 1, high);
    *ac = 2;
    return ZOL_ERR_NONE;
}

// Finds the parameter record in the object's obex under the ui_parameter key. Null means the
// object has no parameter at the moment, and callers must handle that.
t_param_object *record_of(t_object *x)
{
    t_object *found = nullptr;
    if (object_obex_lookup(x, S().ui_parameter, &found) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_param_object *>(found);
}

t_zol_err hasminmax_get(t_object *x, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    // The attribute may come in as null, so it is looked up again on the object before its getter
    // is read.
    if (!attribute) attribute = object_attr_get(x, S().hh_parameter_hasminmax);
    auto get = attribute ? reinterpret_cast<t_hasminmax_getter>(pointer_of(attribute, S().getter))
                         : nullptr;
    // With no getter stored the answer is 0. A class described without one still answers 1,
    // because class_parameter_mappable stores object_parameter_hasminmax_true for it.
    const t_atom_long v = get ? get(x) : object_parameter_hasminmax_false(x);
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, v);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err hasminmax_set(t_object *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    if (!attribute) attribute = object_attr_get(x, S().hh_parameter_hasminmax);
    auto set = attribute ? reinterpret_cast<t_hasminmax_setter>(pointer_of(attribute, S().setter))
                         : nullptr;
    // A class without a setter ignores the write, and the call still reports success.
    if (ac >= 1 && av && set) set(x, atom_getlong(av));
    return ZOL_ERR_NONE;
}

// Takes the range from the first source available: the minimum and maximum pair, the size
// attribute, the range getter, and last the limits in the parameter record. minmax_set follows the
// same order, so a range is written to the place it is read from.
t_zol_err minmax_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    Mappable m;
    if (!mappable_of(x, &m)) return ZOL_ERR_GENERIC;
    if (m.minimum.name && m.maximum.name) {
        // The class can say that its bounds do not apply just now; the read then fails instead of
        // returning stale numbers. This test guards only the attribute pair, not the other
        // sources.
        if (!object_attr_getlong(x, S().hh_parameter_hasminmax)) return ZOL_ERR_GENERIC;
        return two_floats(ac, av, object_attr_getfloat(x, m.minimum.name),
                          object_attr_getfloat(x, m.maximum.name));
    }
    // A size counts items while a range names the last index, so a size of 8 reads as 0 to 7.
    if (m.size.name) return two_floats(ac, av, 0.0, object_attr_getfloat(x, m.size.name) - 1);
    if (m.range_get) {
        double low = 0, high = 0;
        // A nonzero result from the class's getter means it has no range to give.
        if (m.range_get(x, &low, &high) != 0) return ZOL_ERR_GENERIC;
        return two_floats(ac, av, low, high);
    }
    const t_param_object *p = record_of(x);
    if (!p) return ZOL_ERR_GENERIC;
    return two_floats(ac, av, p->parameter_mmin, p->parameter_mmax);
}

t_zol_err minmax_set(t_object *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    Mappable m;
    // A range needs both atoms; anything shorter is refused before a bound is touched.
    if (ac < 2 || !av || !mappable_of(x, &m)) return ZOL_ERR_GENERIC;
    if (m.minimum.name && m.maximum.name) {
        // Goes through the class's ordinary attributes, so their setters, including the wrappers
        // installed here, run as for any other change. If the minimum is refused, the maximum is
        // not attempted.
        const t_zol_err err = object_attr_setfloat(x, m.minimum.name, atom_getfloat(av));
        return err == ZOL_ERR_NONE ? object_attr_setfloat(x, m.maximum.name, atom_getfloat(av + 1))
                                   : err;
    }
    // Inverse of the size case in minmax_get: a range of 0 to 7 writes a size of 8. The low value
    // is dropped, because a size always starts at 0.
    if (m.size.name) return object_attr_setfloat(x, m.size.name, atom_getfloat(av + 1) + 1);
    if (m.range_set) {
        m.range_set(x, atom_getfloat(av), atom_getfloat(av + 1));
        return ZOL_ERR_NONE;
    }
    // No fallback to the parameter record here: minmax_get can read the limits from it, but a
    // write needs a place in the owner.
    return ZOL_ERR_GENERIC;
}

// Upper limit on the atom count passed on to a previous setter and to the parameter.
constexpr int32_t most_atoms = 256;

// Runs the setter a wrapper replaced, with the same object and attribute it would have received
// directly.
t_zol_err call_previous(method previous, t_object *x, t_object *attribute, int32_t ac,
                        t_atom *av)
{
    if (!previous) return ZOL_ERR_GENERIC;
    return reinterpret_cast<t_attr_setter>(previous)(x, attribute, std::min(ac, most_atoms), av);
}

// A bound of the class's own comes into the parameter as its minimum (6) or maximum (7).
t_zol_err bound_wrapper(t_object *x, t_object *attribute, int32_t ac, t_atom *av, bool maximum)
{
    t_object *minmax = minmax_of(x);
    if (!minmax) return ZOL_ERR_GENERIC;
    // The previous setter is looked up at each call from the object's own "##parameter_minmax##",
    // which lets one wrapper function serve every class.
    const method previous =
        override_of(minmax, maximum ? S().override_maximum : S().override_minimum).previous;
    // The class stores its value first, so by the time the parameter is told, the owner already
    // holds the new bound. The setter's result is what the caller gets back.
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
    t_object *minmax = minmax_of(x);
    const method previous = minmax ? override_of(minmax, S().override_size).previous : nullptr;
    if (!previous) return ZOL_ERR_GENERIC;
    const bool given = ac > 0 && av;
    t_atom size;
    // The previous setter receives one float atom, whatever type the size was sent as, and it is
    // the size as given, before the limits below.
    if (given) atom_setfloat(&size, atom_getfloat(av));
    const t_zol_err result =
        call_previous(previous, x, attribute, given ? 1 : 0, given ? &size : nullptr);
    double n = given ? atom_getfloat(av) : 1.0;
    // Written as a negated test so that NaN also becomes 1. A size of 0 or less gives n = 1 and so
    // the range 0 to 0.
    if (!(n >= 1.0)) n = 1.0;
    if (n > 65536.0) n = 65536.0;  // a hostile size: no enumeration of billions of items
    t_param_object *p = record_of(x);
    if (!p) return result;
    if (p->parameter_type == PARAM_TYPE_ENUM) {
        if (!given) return result;
        int32_t count = 0;
        t_atom *items = nullptr;
        // Asked after the previous setter has run, so a class getter that depends on the size sees
        // the new one. Only if it yields nothing are numbers used: a size of 4 gives the items 0,
        // 1, 2 and 3.
        if (!param_mappable_enumeration(x, &count, &items)) {
            if (items) sysmem_freeptr(items);
            count = static_cast<int32_t>(n);
            items = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * count));
            if (!items) return result;
            for (int32_t i = 0; i < count; ++i) atom_setlong(items + i, i);
        }
        object_parameter_setinfo(x, 39, count, items);
        // Both sources end here, so an enumeration getter must return memory that sysmem_freeptr
        // can release and must not keep it.
        sysmem_freeptr(items);
        return result;
    }
    // The parameter's own range is written only while its mode is enabled and the range is not
    // readonly; the owner's size has been set in either case.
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
method wrap_setter(t_class *c, t_symbol *name, t_attr_setter wrapper)
{
    // The setter is replaced on the class attribute, so the change applies to every object of the
    // class.
    t_object *attribute = class_attr_get(c, name);
    // With a set filter the setter handed out is the filtered one, which calls the setter in
    // place, the wrapper itself, again: such an attribute is left alone.
    if (!attribute || object_method(attribute, gensym("get_filterset"))) return nullptr;
    // Must be read before the wrapper goes in; read afterwards it would be the wrapper itself,
    // which would then call itself without end.
    auto previous = reinterpret_cast<method>(object_method(attribute, gensym("getmethod"),
                                                           gensym("set")));
    if (!previous) return nullptr;
    object_method(attribute, gensym("setmethod"), gensym("set"), reinterpret_cast<method>(wrapper));
    return previous;
}

void attach_pointer(t_class *c, t_symbol *attribute, t_symbol *key, void *p)
{
    // A missing function leaves no attribute behind, which pointer_of reports as null.
    if (!p) return;
    t_atom a;
    atom_setobj(&a, p);
    class_attr_addattr_atoms(c, attribute->s_name, key->s_name, gensym("pointer"), 0, 1, &a);
}

// The class attribute name gets wrapper as its setter; its name and the setter it had are kept
// on "##parameter_minmax##" under key.
void attach_override(t_class *c, t_symbol *key, t_symbol *name, t_attr_setter wrapper)
{
    // An attribute that could not be wrapped is not recorded, so minmax_get and minmax_set do not
    // treat it as a range source.
    const method previous = wrap_setter(c, name, wrapper);
    if (!previous) return;
    t_atom pair[2];
    atom_setsym(pair, name);
    atom_setobj(pair + 1, reinterpret_cast<void *>(previous));
    class_attr_addattr_atoms(c, S().hh_parameter_minmax->s_name, key->s_name, gensym("atom"), 0,
                             2, pair);
}

// The meaning of a, b and c depends on the kind: two attribute names for 1, one attribute name for
// 2, and for 3 a range getter, a range setter and an attribute to watch.
void install_overrides(t_class *c, const t_param_mappable &d)
{
    if (!(d.flags & override_bit)) return;
    t_symbol *minmax = S().hh_parameter_minmax;
    switch (d.override_kind) {
    case 1:
        // Both attributes must exist before either is wrapped, so a class with only one of them
        // keeps its setters unchanged.
        if (d.a && d.b && class_attr_get(c, as_symbol(d.a)) && class_attr_get(c, as_symbol(d.b))) {
            attach_override(c, S().override_minimum, as_symbol(d.a), as_setter(minimum_wrapper));
            attach_override(c, S().override_maximum, as_symbol(d.b), as_setter(maximum_wrapper));
        }
        break;
    case 2:
        if (d.a && class_attr_get(c, as_symbol(d.a)))
            attach_override(c, S().override_size, as_symbol(d.a), as_setter(size_wrapper));
        break;
    case 3:
        attach_pointer(c, minmax, S().getter, d.a);
        attach_pointer(c, minmax, S().setter, d.b);
        // The watch is optional: without an attribute of that name the functions still serve, and
        // param_mappable_watches answers 0 for every name.
        if (d.c && class_attr_get(c, as_symbol(d.c))) {
            t_atom name;
            atom_setsym(&name, as_symbol(d.c));
            class_attr_addattr_atoms(c, minmax->s_name, S().override_watch->s_name,
                                     gensym("symbol"), 0, 1, &name);
        }
        break;
    default:
        break;
    }
}

void add_invisible(t_class *c, t_object *attribute, const char *name)
{
    // The class takes the attribute over only if class_addattr succeeds; otherwise it still
    // belongs to this function and is freed here.
    if (!attribute || class_addattr(c, attribute) != ZOL_ERR_NONE) {
        if (attribute) object_free(attribute);
        return;
    }
    t_atom one;
    atom_setlong(&one, 1);
    class_attr_addattr_atoms(c, name, "invisible", gensym("long"), 0, 1, &one);
}

// Stores the starting type and limits in the class's prototype dictionary: styles 1 to 3 are Enum
// with 0 to 1, style 4 is Int with 0 to 127, style 5 is Int with 0 to 255, and style 6 is Int
// without limits. Other styles write nothing.
void write_defaults(t_class *c, int32_t style)
{
    if (style < 1 || style > 6) return;
    t_dictionary *proto = dictionary_prototypefromclass(c);
    if (!proto) return;
    t_object *found = nullptr;
    t_dictionary *defaults = nullptr;
    // Defaults the class has already stored are extended, not replaced, so its entries under other
    // keys remain.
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
    // Style 6 takes its range from the override, so no fixed limits are written.
    if (style == 6) return;
    dictionary_appendfloat(defaults, S().parameter_mmin, 0.0);
    dictionary_appendfloat(defaults, S().parameter_mmax,
                           enumerated ? 1.0 : style == 4 ? 127.0 : 255.0);
}

// Whether "##parameter_minmax##" may be written: only with an override whose attributes take
// writes (or whose setter exists), or one that does not default.
bool minmax_readonly(t_class *c, const t_param_mappable &d, bool defaulting)
{
    // True means readonly. With no override there is nowhere in the owner to put a range, and
    // object_parameter_range_to_owner then only reads from it.
    if (!(d.flags & override_bit)) return true;
    // Reads the pointer as a C string: a non-empty one asks for readonly, while null or "" leaves
    // the range writable. It is c for a pair of attributes and b for a size.
    auto request = [](void *p) { return p && *static_cast<const char *>(p) != 0; };
    switch (d.override_kind) {
    case 1: {
        const bool found = d.a && d.b && class_attr_get(c, as_symbol(d.a)) &&
                           class_attr_get(c, as_symbol(d.b));
        // If the named attributes are missing the override is not installed, and the style
        // decides: one with fixed defaults becomes readonly.
        return found ? request(d.c) : defaulting;
    }
    case 2: {
        const bool found = d.a && class_attr_get(c, as_symbol(d.a));
        return found ? request(d.b) : defaulting;
    }
    case 3:
        // Writable only with a range setter and a style without fixed defaults; style 4 stays
        // readonly even when b is given.
        return !(d.b && !defaulting);
    default:
        return true;
    }
}

}  // namespace

// Stands in for a flag getter the description leaves out, so a minimum and maximum pair is taken
// as present.
t_atom_long object_parameter_hasminmax_true(t_object *) noexcept
{
    return 1;
}

// The answer of hasminmax_get when the attribute carries no getter.
t_atom_long object_parameter_hasminmax_false(t_object *) noexcept
{
    return 0;
}

// Call it once the class has its parameter flag and the attributes the description names, because
// both are checked here and a name not found is not wrapped. A second call does nothing, since the
// invisible attributes then exist; this also keeps a setter from being wrapped twice.
void class_parameter_mappable(t_class *c, const t_param_mappable *description) noexcept
{
    if (!c || !description || !(class_getflags(c) & ZOL_CLASS_FLAG_PARAMETER) ||
        class_attr_get(c, S().hh_parameter_hasminmax) || class_attr_get(c, S().hh_parameter_minmax))
        return;
    // Both attributes are added before anything is attached, because the functions, overrides and
    // "readonly" are stored on them.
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
    // Works on a copy, so the functions and the override bit filled in below do not change the
    // caller's description.
    t_param_mappable d = *description;
    const int32_t style = d.flags & 15;
    write_defaults(c, style);
    if (style == 1 && !d.enum_get) d.enum_get = enum_longs;
    if (style == 2 && !d.enum_get) d.enum_get = enum_onoff;
    // These two styles have no fixed range of their own, so the override is consulted even if the
    // caller did not set the bit.
    if (style == 3 || style == 6) d.flags |= override_bit;
    if (!d.hasminmax_get) d.hasminmax_get = object_parameter_hasminmax_true;
    t_symbol *minmax = S().hh_parameter_minmax, *hasminmax = S().hh_parameter_hasminmax;
    attach_pointer(c, minmax, S().enumgetter, reinterpret_cast<void *>(d.enum_get));
    attach_pointer(c, minmax, S().enumsetter, reinterpret_cast<void *>(d.enum_set));
    attach_pointer(c, hasminmax, S().getter, reinterpret_cast<void *>(d.hasminmax_get));
    attach_pointer(c, hasminmax, S().setter, reinterpret_cast<void *>(d.hasminmax_set));
    // Styles whose range is fixed by write_defaults; 3 and 6 are left out because theirs comes
    // from the override.
    const bool defaulting = style == 1 || style == 2 || style == 4 || style == 5;
    if (minmax_readonly(c, d, defaulting)) {
        t_atom one;
        atom_setlong(&one, 1);
        class_attr_addattr_atoms(c, minmax->s_name, "readonly", gensym("long"), 0, 1, &one);
    }
    install_overrides(c, d);
}

int32_t param_mappable_watches(t_object *x, t_symbol *name) noexcept
{
    // Asked at every attribute change of the owner: only the watch is read.
    t_object *minmax = name ? minmax_of(x) : nullptr;
    // Symbols are unique for each name, so comparing pointers is enough.
    return minmax && object_attr_get(minmax, S().override_watch) &&
           object_attr_getsym(minmax, S().override_watch) == name;
}

// Nonzero means the class's getter filled ac and av, and the caller then owns the items. Zero
// means there is no getter or it failed, and callers build numbered items instead.
int32_t param_mappable_enumeration(t_object *x, int32_t *ac, t_atom **av) noexcept
{
    t_object *minmax = minmax_of(x);
    auto get = minmax ? reinterpret_cast<t_enum_getter>(pointer_of(minmax, S().enumgetter))
                      : nullptr;
    return get && get(x, ac, av) == ZOL_ERR_NONE;
}

// Tries to write the parameter's range or items into the owner. If the owner does not take them,
// the values go the other way: low and high, or outcount and outitems, are replaced by what the
// owner has. An object whose class was not described is left alone, and the result is ZOL_ERR_NONE
// in every case.
t_zol_err object_parameter_range_to_owner(t_object *x, int32_t type, double *low, double *high,
                                          int32_t count, t_atom *items, int32_t *outcount,
                                          t_atom **outitems) noexcept
{
    if (!x || !object_attr_get(x, S().hh_parameter_minmax)) return ZOL_ERR_NONE;
    t_object *guard = nullptr;
    // Writing the owner's range can run the wrappers above, which report to the parameter again.
    // The mark in the obex makes a nested call return at once instead of looping.
    if (object_obex_lookup(x, S().hh_parameter_minmax_setting, &guard) == ZOL_ERR_NONE && guard)
        return ZOL_ERR_NONE;
    // The stored 1 is only a mark, not an object, hence the data flag; nothing may follow it as a
    // pointer.
    object_obex_storeflags(x, S().hh_parameter_minmax_setting, reinterpret_cast<t_object *>(1),
                           ZOL_OBJ_FLAG_DATA);
    Mappable m;
    bool written = false;
    if (mappable_of(x, &m) && !m.readonly) {
        // A class with an enumeration setter receives the items themselves. If it has none or
        // refuses them, only the item count is written, as a range.
        if (type == PARAM_TYPE_ENUM && m.enum_set && m.enum_set(x, count, items) == ZOL_ERR_NONE) {
            written = true;
        } else {
            t_atom pair[2];
            atom_setfloat(pair, type == PARAM_TYPE_ENUM ? 0.0 : (low ? *low : 0.0));
            // For an Enum the range is that of the item indexes: 4 items write 0 to 3, which a
            // size attribute turns back into 4.
            atom_setfloat(pair + 1, type == PARAM_TYPE_ENUM ? count - 1 : (high ? *high : 0.0));
            written = object_attr_setvalueof(x, S().hh_parameter_minmax, 2, pair) == ZOL_ERR_NONE;
        }
        // After a write the caller gets its own items pointer back, not a copy, whereas the
        // reading branch below returns a new array. Whoever frees outitems must tell the two
        // apart.
        if (written && outcount && outitems) {
            *outcount = count;
            *outitems = items;
        }
    }
    if (!written) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (type != PARAM_TYPE_ENUM) {
            // If the owner has no range to give, low and high keep the values the caller passed
            // in.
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
            // A maximum of 127 gives 128 items, 0 to 127. A negative, NaN or too large maximum
            // fails the test and leaves the single item 0, which also keeps the cast in range.
            const int32_t size = maximum >= 0 && maximum < 65536 ? static_cast<int32_t>(maximum) + 1 : 1;
            *outcount = 0;
            *outitems = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size));
            if (*outitems) {
                for (int32_t i = 0; i < size; ++i) atom_setlong(*outitems + i, i);
                *outcount = size;
            }
        }
    }
    // Every path after the mark was stored must reach this line; a mark left behind would make all
    // later calls for this object return without doing anything.
    object_obex_chuck(x, S().hh_parameter_minmax_setting);
    return ZOL_ERR_NONE;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Attribute filters: objects that see the atoms on their way out of a getter or into a setter
   and may change them in place. "attr_filter_clip" scales and clips numbers by the attribute's
   type; its settings are attributes of its own, so they are set like any other. "attr_filter_proc"
   calls a function. An attribute owns its filters; while one is installed, "getmethod" hands
   out the filtered getter or setter below instead of the plain one. The filtered setter works on
   a private copy of at most 256 atoms, so the caller's atoms never change and filtering takes
   no memory. */
#include "kernel/object/attributes/attr_internal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"

namespace {

// A longer list is cut to this many atoms on its way into a setter. The bound also fixes the size
// of the stack array there, so raising it costs stack on every filtered set.
constexpr int32_t max_filtered_atoms = 256;

// The object header comes first in both filter structs, so a pointer to the struct and one to its
// header can stand for each other.
struct filter_proc {
    t_object ob;
    method proc;  /* t_attr_filterproc */
};

// The settings are registered as attributes by byte offset, so a field's C type has to agree with
// the attribute type given for it in attr_filter_initclasses: double with float64, char with
// char_.
struct filter_clip {
    t_object ob;
    t_symbol *type;
    double scale;
    double min;
    double max;
    char usescale;
    char usemin;
    char usemax;
};

// Null until attr_filter_initclasses has run, and until then the two constructors answer null. A
// set clip_class also marks that setup as done.
t_class *proc_class = nullptr;
t_class *clip_class = nullptr;

// Methods answer with a pointer-sized word, so error codes and counts travel as pointers;
// hand_over turns the word back into a number.
void *filter_as_word(t_atom_long n)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(n));
}

// The cast checks nothing: the attribute has to be laid out as an attr_record.
attr_record *filter_record(t_object *x)
{
    return reinterpret_cast<attr_record *>(x);
}

// Truncation toward zero that stays defined for values no integer holds.
t_atom_long truncate_to_integer(double v)
{
    // NaN fails both range comparisons below, so it is caught first and becomes 0. In range, 2.9
    // gives 2 and -2.9 gives -2.
    if (std::isnan(v)) return 0;
    // As a double this constant rounds up to 2^63, one past INT64_MAX. With >= the cast below sees
    // only values it can hold.
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<t_atom_long>(v);
}

/* Filter classes */

void *clip_filter(filter_clip *x, t_symbol *, t_atom_long ac, t_atom *av, void *,
                  t_object *) noexcept
{
    if (!x) return filter_as_word(ZOL_ERR_INVALID_PTR);
    // The kind is worked out from the type symbol on each call, so a changed "type" setting counts
    // from the next value on.
    attr_kind kind = attr_kind_of(x->type);
    bool integer = kind == ATTR_KIND_CHAR || kind == ATTR_KIND_INT32 ||
                   kind == ATTR_KIND_ATOM_LONG;
    bool real = kind == ATTR_KIND_FLOAT32 || kind == ATTR_KIND_FLOAT64;
    // Atoms of a type that is not numeric pass through untouched, and that is no error.
    if ((!integer && !real) || !av) return filter_as_word(ZOL_ERR_NONE);
    for (t_atom_long i = 0; i < ac; ++i) {
        double v = atom_getfloat(av + i);
        // Scaling comes before clipping, so min and max apply to the scaled number: with scale 2
        // and a range of 0 to 1, 0.75 becomes 1.5 and then 1.0. The upper limit is tested last and
        // wins if min is above max.
        if (x->usescale) v *= x->scale;
        if (x->usemin && v < x->min) v = x->min;
        if (x->usemax && v > x->max) v = x->max;
        if (integer) {
            atom_setlong(av + i, truncate_to_integer(v));
        } else {
            atom_setfloat(av + i, v);
        }
    }
    return filter_as_word(ZOL_ERR_NONE);
}

// Unlike the clip filter, this one needs both the target and the attribute, since the function is
// handed them; without either it answers an error and the atoms stay as they were.
void *proc_filter(filter_proc *x, t_symbol *, t_atom_long ac, t_atom *av, void *target,
                  t_object *attribute) noexcept
{
    if (!x || !x->proc || !target || !attribute) return filter_as_word(ZOL_ERR_INVALID_PTR);
    auto proc = as_function<t_attr_filterproc>(x->proc);
    return filter_as_word(proc(target, attribute, static_cast<int32_t>(ac), av));
}

void *proc_setproc(filter_proc *x, method proc) noexcept
{
    if (x) x->proc = proc;
    return nullptr;
}

void *proc_getproc(filter_proc *x) noexcept
{
    return x ? reinterpret_cast<void *>(x->proc) : nullptr;
}

void *filter_clone(t_object *x) noexcept
{
    return object_clone_generic(x);
}

// A new filter clips to 0 through 1 as float64 with scaling off. add_clip overwrites each of these
// settings before it installs the filter.
t_object *clip_new() noexcept
{
    auto *x = clip_class ? static_cast<filter_clip *>(object_alloc(clip_class)) : nullptr;
    if (!x) return nullptr;
    x->type = attr_symbols()->float64;
    x->scale = 1.0;
    x->min = 0.0;
    x->max = 1.0;
    x->usescale = 0;
    x->usemin = 1;
    x->usemax = 1;
    return &x->ob;
}

t_object *proc_new(method proc) noexcept
{
    auto *x = proc_class ? static_cast<filter_proc *>(object_alloc(proc_class)) : nullptr;
    if (!x) return nullptr;
    x->proc = proc;
    return &x->ob;
}

// The type symbol tells how the bytes at the offset are read and written, so it must match the
// field found there.
void add_clip_attribute(t_class *c, const char *name, t_symbol *type, size_t offset)
{
    class_addattr(c, attr_offset_new(name, type, 0, nullptr, nullptr,
                                     static_cast<int32_t>(offset)));
}

/* Installation */

void *install(t_object *attribute, t_object *filter, bool get)
{
    if (!attribute) return filter_as_word(ZOL_ERR_INVALID_PTR);
    if (filter) {
        // A filter must answer "filter"; method_false is also taken as having no such method.
        // Refusing here leaves the filter already installed in place.
        method answers = object_getmethod(filter, attr_symbols()->filter);
        if (!answers || answers == reinterpret_cast<method>(method_false))
            return filter_as_word(ZOL_ERR_GENERIC);
    }
    attr_record *r = filter_record(attribute);
    t_object *&slot = get ? r->filterget : r->filterset;
    t_object *old = slot;
    // The slot takes the new filter before the old one is freed, so it never points at a freed
    // object. Installing the same filter again frees nothing, and a null filter just empties the
    // slot.
    slot = filter;
    if (old && old != filter) attr_filter_release(old);
    return filter_as_word(ZOL_ERR_NONE);
}

bool filter_class_registered(const char *name)
{
    return class_getifloaded(attr_symbols()->nobox, gensym(name)) != nullptr;
}

// Hands the filter to the attribute; a refused filter is not the attribute's, so it goes.
t_zol_err hand_over(t_object *attribute, t_object *filter, bool get)
{
    // The filter goes in by message, and any answer but ZOL_ERR_NONE counts as a refusal. The
    // caller must not touch the filter after a failure, since it is freed here.
    const attr_symbol_table *k = attr_symbols();
    auto result = reinterpret_cast<t_ptr_int>(
        object_method(attribute, get ? k->filterget : k->filterset, filter));
    if (result != ZOL_ERR_NONE) {
        object_free(filter);
        return ZOL_ERR_GENERIC;
    }
    return ZOL_ERR_NONE;
}

t_zol_err add_proc(t_object *attribute, method proc, bool get)
{
    if (!attribute || !filter_class_registered("attr_filter_proc")) return ZOL_ERR_GENERIC;
    auto *filter = static_cast<t_object *>(
        object_new(attr_symbols()->nobox, gensym("attr_filter_proc"), proc));
    if (!filter) return ZOL_ERR_GENERIC;
    return hand_over(attribute, filter, get);
}

// The callers below fill this by position, so the order of the fields matters: scale, min, max,
// usemin, usemax, usescale.
struct ClipSettings {
    double scale;
    double min;
    double max;
    int32_t usemin;
    int32_t usemax;
    int32_t usescale;
};

t_zol_err add_clip(t_object *attribute, const ClipSettings &settings, bool get)
{
    if (!attribute || !filter_class_registered("attr_filter_clip")) return ZOL_ERR_GENERIC;
    auto *filter = static_cast<t_object *>(
        object_new(attr_symbols()->nobox, gensym("attr_filter_clip")));
    if (!filter) return ZOL_ERR_GENERIC;
    t_atom a;
    // The filter takes over the attribute's own type, which decides whether results are written as
    // integers or floats. All settings are made before hand_over, so no value passes through a
    // half-configured filter.
    atom_setsym(&a, static_cast<t_symbol *>(object_method(attribute, attr_symbols()->gettype)));
    object_attr_setvalueof(filter, gensym("type"), 1, &a);
    atom_setfloat(&a, settings.scale);
    object_attr_setvalueof(filter, gensym("scale"), 1, &a);
    atom_setfloat(&a, settings.min);
    object_attr_setvalueof(filter, gensym("min"), 1, &a);
    atom_setfloat(&a, settings.max);
    object_attr_setvalueof(filter, gensym("max"), 1, &a);
    atom_setlong(&a, settings.usemin);
    object_attr_setvalueof(filter, gensym("usemin"), 1, &a);
    atom_setlong(&a, settings.usemax);
    object_attr_setvalueof(filter, gensym("usemax"), 1, &a);
    atom_setlong(&a, settings.usescale);
    object_attr_setvalueof(filter, gensym("usescale"), 1, &a);
    return hand_over(attribute, filter, get);
}

}  // namespace

void *attr_filterget_method(t_object *attribute, t_object *filter) noexcept
{
    // The edition moves even if install then refuses the filter; the cost is only that class lists
    // are read again.
    attr_edition_bump();
    return install(attribute, filter, true);
}

void *attr_filterset_method(t_object *attribute, t_object *filter) noexcept
{
    attr_edition_bump();
    return install(attribute, filter, false);
}

void attr_filter_release(t_object *filter) noexcept
{
    // A filter that is no longer a live object is skipped, so it is not freed a second time.
    if (filter && liveobject_check(filter)) object_free(filter);
}

t_zol_err attr_filtered_get(void *target, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    if (!attribute) return ZOL_ERR_INVALID_PTR;
    attr_record *r = filter_record(attribute);
    t_object *filter = r->filterget;
    if (!filter) return ZOL_ERR_INVALID_PTR;
    auto getter = as_function<t_attr_getter>(r->getter);
    t_zol_err result = getter ? getter(target, attribute, ac, av) : t_zol_err{ZOL_ERR_GENERIC};
    const attr_symbol_table *k = attr_symbols();
    if (ac && av) {
        // The name is passed twice: once to choose the method, once as the symbol argument that
        // the filter methods take before the count. The filter edits the getter's atoms in place;
        // its answer is ignored and the getter's result is returned.
        object_method(filter, k->filter, k->filter, filter_as_word(*ac), *av, target, attribute);
    }
    return result;
}

t_zol_err attr_filtered_set(void *target, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    if (!attribute) return ZOL_ERR_INVALID_PTR;
    attr_record *r = filter_record(attribute);
    t_object *filter = r->filterset;
    if (!filter) return ZOL_ERR_INVALID_PTR;
    t_atom copy[max_filtered_atoms];
    // 300 atoms are cut to 256; a negative count or null atoms give 0, and the setter is still
    // called with that count.
    int32_t count = av ? std::clamp(ac, 0, max_filtered_atoms) : 0;
    if (count > 0) std::memcpy(copy, av, sizeof(t_atom) * static_cast<size_t>(count));
    const attr_symbol_table *k = attr_symbols();
    object_method(filter, k->filter, k->filter, filter_as_word(count), copy, target, attribute);
    auto setter = as_function<t_attr_setter>(r->setter);
    return setter ? setter(target, attribute, count, copy) : t_zol_err{ZOL_ERR_GENERIC};
}

void attr_filter_initclasses(void) noexcept
{
    // Both classes are made in one call, so a repeated call has nothing left to do.
    if (clip_class) return;
    t_symbol *nobox = attr_symbols()->nobox;
    t_class *c = class_new("attr_filter_clip", as_method(clip_new), nullptr, sizeof(filter_clip),
                           nullptr, 0);
    if (c) {
        class_addmethod(c, as_method(clip_filter), "filter", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_method(filter_clone), "object_clone", ZOL_ARG_CANT, 0);
        const attr_symbol_table *k = attr_symbols();
        add_clip_attribute(c, "type", k->symbol, offsetof(filter_clip, type));
        add_clip_attribute(c, "scale", k->float64, offsetof(filter_clip, scale));
        add_clip_attribute(c, "min", k->float64, offsetof(filter_clip, min));
        add_clip_attribute(c, "max", k->float64, offsetof(filter_clip, max));
        add_clip_attribute(c, "usescale", k->char_, offsetof(filter_clip, usescale));
        add_clip_attribute(c, "usemin", k->char_, offsetof(filter_clip, usemin));
        add_clip_attribute(c, "usemax", k->char_, offsetof(filter_clip, usemax));
        class_register(nobox, c);
        clip_class = c;
    }
    // The constructor takes a raw function pointer instead of atoms, hence ZOL_ARG_CANT; add_proc
    // passes that pointer through object_new.
    c = class_new("attr_filter_proc", as_method(proc_new), nullptr, sizeof(filter_proc), nullptr,
                  ZOL_ARG_CANT, 0);
    if (c) {
        class_addmethod(c, as_method(proc_filter), "filter", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_method(filter_clone), "object_clone", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_method(proc_setproc), "setproc", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_method(proc_getproc), "getproc", ZOL_ARG_CANT, 0);
        class_register(nobox, c);
        proc_class = c;
    }
}

t_object *attr_filter_proc_new(method proc) noexcept
{
    return proc_new(proc);
}

t_object *attr_filter_clip_new(void) noexcept
{
    return clip_new();
}

t_zol_err attr_addfilterset_proc(t_object *attribute, method proc) noexcept
{
    return add_proc(attribute, proc, false);
}

t_zol_err attr_addfilterget_proc(t_object *attribute, method proc) noexcept
{
    return add_proc(attribute, proc, true);
}

t_zol_err attr_addfilterset_clip(t_object *attribute, double min, double max, int32_t usemin,
                                 int32_t usemax) noexcept
{
    return add_clip(attribute, {1.0, min, max, usemin, usemax, 0}, false);
}

t_zol_err attr_addfilterget_clip(t_object *attribute, double min, double max, int32_t usemin,
                                 int32_t usemax) noexcept
{
    return add_clip(attribute, {1.0, min, max, usemin, usemax, 0}, true);
}

t_zol_err attr_addfilterset_clip_scale(t_object *attribute, double scale, double min, double max,
                                       int32_t usemin, int32_t usemax) noexcept
{
    return add_clip(attribute, {scale, min, max, usemin, usemax, 1}, false);
}

t_zol_err attr_addfilterget_clip_scale(t_object *attribute, double scale, double min, double max,
                                       int32_t usemin, int32_t usemax) noexcept
{
    return add_clip(attribute, {scale, min, max, usemin, usemax, 1}, true);
}

t_zol_err attr_addfilter_clip(t_object *attribute, double min, double max, int32_t usemin,
                              int32_t usemax) noexcept
{
    // Only values being set are clipped; the getter stays unfiltered.
    return attr_addfilterset_clip(attribute, min, max, usemin, usemax);
}

t_zol_err attr_addfilter_clip_scale(t_object *attribute, double scale, double min, double max,
                                    int32_t usemin, int32_t usemax) noexcept
{
    t_zol_err result = attr_addfilterset_clip_scale(attribute, scale, min, max, usemin, usemax);
    if (result != ZOL_ERR_NONE) return result;
    // The getter undoes the scale without clipping, so the zero limits are unused. With scale 0.01
    // and a range of 0 to 1, setting 50 stores 0.5 and reads back as 50, while 150 is clipped to 1
    // and reads back as 100.
    return attr_addfilterget_clip_scale(attribute, 1.0 / scale, 0.0, 0.0, 0, 0);
}

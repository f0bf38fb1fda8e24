// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter interface of objects and classes: a class's "parameter_enable" and
   "parameter_mappable" attributes, the record made lazily when parameter mode goes on and
   seeded from saved settings, the class prototype and the constructor's hints, the owner's
   "valueof" attribute through which the value flows, and the per-object queries and settings
   by information identifier. Main thread, except the "valueof" accessors, which the value
   flow also calls from the scheduler thread. */
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/object/objects/liveobject_check.h"
#include "params/attr_param_internal.h"
#include "params/param_hub_internal.h"
#include "params/param_object_flow.h"
#include "params/param_object_internal.h"
#include "params/param_object_rules.h"
#include "params/param_symbols_internal.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_eventcontext.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"
#include "zol_translation.h"

namespace {

// Switches objects into parameter mode and out of it, and answers and sets what other code asks
// about them. The shared state is one record per object, kept in the object's obex, which stays
// there when the mode is switched off. A constructor may leave hints before the record exists; the
// enable setter then creates the record, merges saved, class and constructor settings into it, and
// adds the owner's "valueof" attribute. Values travel through that attribute or straight to the
// value setter, and the kind of the event context around a change decides whether it goes to the
// owner, to the parameter or nowhere.
const t_param_symbols &S()
{
    return *param_symbols();
}

// Gives null for a null object, a failed lookup and an empty entry alike, so callers need a single
// test. A record found here may belong to an object whose parameter mode is off; check
// mode_enabled where that matters.
t_param_object *record_of(t_object *x)
{
    t_object *found = nullptr;
    if (!x || object_obex_lookup(x, S().ui_parameter, &found) != ZOL_ERR_NONE || !found)
        return nullptr;
    return reinterpret_cast<t_param_object *>(found);
}

// Leans on the order of the type constants: those up to PARAM_TYPE_ENUM hold one number, those
// after it hold atoms that are passed on whole. A new type has to be placed on the right side of
// that line.
bool numeric(const t_param_object *p)
{
    return p->parameter_type <= PARAM_TYPE_ENUM;
}

bool automatic_class(t_object *x)
{
    return (class_getflags(object_class(x)) & ZOL_CLASS_FLAG_PARAMETER) != 0;
}

// Both tests are needed, because switching the mode off clears the flag but leaves the record in
// the obex.
bool mode_on(t_object *x)
{
    const t_param_object *p = record_of(x);
    return p && p->mode_enabled;
}


// ---- the owner's "valueof" attribute ----

t_zol_err valueof_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // Non-numeric types are answered by the owner directly. For numeric ones the owner's atoms are
    // reduced to one float, so a reader gets a single number whatever the owner returns.
    t_param_object *p = record_of(x);
    if (!p || !ac || !av) return ZOL_ERR_GENERIC;
    if (!numeric(p)) return object_getvalueof_ext(x, ac, av, p);
    double v = 0;
    // While owner notification is off, the owner is not asked and the value last held by a kind 3
    // change is returned. Otherwise its first atom counts, and 0 stands in when it fails or has
    // none.
    if (!param_object_notifyflag(p)) {
        v = p->held_value;
    } else {
        int32_t n = 0;
        t_atom *atoms = nullptr;
        if (object_getvalueof_ext(x, &n, &atoms, p) == ZOL_ERR_NONE && n > 0 && atoms)
            v = atom_getfloat(atoms);
        if (atoms) sysmem_freeptr(atoms);
    }
    // Types other than float round down, not toward zero: 2.7 reads as 2 and -0.5 as -1.
    if (p->parameter_type != PARAM_TYPE_FLOAT) v = std::floor(v);
    return param_answer_float(ac, av, v);
}

// Runs the owner's own setter inside a kind 4 context. If the owner writes its "valueof" attribute
// in response, valueof_set sees kind 4 and returns at once, so the change does not circle back.
t_zol_err pass_to_owner(t_object *x, t_param_object *p, int32_t ac, t_atom *av)
{
    param_object_begincontext(p, 4, 1);
    const t_zol_err result = object_setvalueof_ext(x, ac, av, p);
    eventcontext_end();
    return result;
}

// Sorts a write by the kind of change under way. Kind 4 is dropped as an echo. For numeric types
// kind 2 is dropped too, kind 3 goes to the owner, and the remaining kinds except 1 enter as a
// user value. Kind 1, and every non-numeric type, takes the path at the bottom, which hands over
// the atoms as they came. Ignored writes still report success.
t_zol_err valueof_set(t_object *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    t_param_object *p = record_of(x);
    if (!p || ac < 1 || !av) return ZOL_ERR_NONE;
    const int32_t k = param_object_changekind(p);
    if (k == 4) return ZOL_ERR_NONE;
    if (numeric(p) && k != 1) {
        if (k == 2) return ZOL_ERR_NONE;
        const double f = atom_getfloat(av);
        if (k == 3) {
            // Held even when the owner is not told, so that valueof_get can return it while
            // notification is off.
            p->held_value = f;
            if (param_object_notifyflag(p)) pass_to_owner(x, p, ac, av);
        } else {
            // The incoming number is on the scale the user sees, while the record keeps the
            // uncurved one, so it is constrained first and then converted, just as apply_settings
            // does with a saved value.
            const double v = param_object_uncurve(p, param_object_constrain(p, f));
            // The kind 2 context makes a numeric write that returns here during the call drop out
            // above. The notify flag is carried over from the surrounding context, so a silent
            // change stays silent.
            param_object_begincontext(p, 2, param_object_notifyflag(p));
            param_user_value_set(p, v);
            eventcontext_end();
        }
        param_object_cacheblob(p, ac, av);
        return ZOL_ERR_NONE;
    }
    // A value arriving before the parameter is registered is dropped here, neither cached nor
    // passed to the owner.
    if (!p->registered) return ZOL_ERR_NONE;
    if (p->parameter_type == PARAM_TYPE_FILE) {
        // A file parameter takes a symbol and nothing else, and atoms after the first are cut off.
        if (atom_gettype(av) != atomtype_sym) return ZOL_ERR_NONE;
        ac = 1;
    }
    param_object_cacheblob(p, ac, av);
    t_zol_err result = ZOL_ERR_NONE;
    if (param_object_notifyflag(p)) result = object_setvalueof_ext(x, ac, av, p);
    // Sent even when the owner was not given the value, so listeners of the record learn of silent
    // changes too.
    object_notify(p, gensym("attr_modified"), attribute);
    return result;
}

// Gives null when the attribute cannot be made or added. Until object_addattr succeeds the
// attribute belongs to this function and has to be freed here; afterwards it is the object's, and
// object_parameter_free deletes it.
t_object *make_valueof(t_object *x, t_param_object *p)
{
    t_object *attribute = attr_param_new(x, reinterpret_cast<method>(valueof_get),
                                         reinterpret_cast<method>(valueof_set));
    if (!attribute) return nullptr;
    if (object_addattr(x, attribute) != ZOL_ERR_NONE) {
        object_free(attribute);
        return nullptr;
    }
    // Attaches the owner to its own attribute. object_parameter_free undoes this before it deletes
    // the attribute.
    object_attach_byptr_register(x, attribute, gensym("nobox"));
    object_attr_setchar(attribute, S().parameter_type_enable, p->parameter_type_enable);
    object_attr_setchar(attribute, S().parameter_initial_editable, 1);
    p->value_attr = attribute;
    p->value_attr_cached = 1;
    // The owner's hook runs after the defaults above are set, so what it changes on the attribute
    // is not overwritten by them.
    if (zgetfn(x, gensym("parameter_attr_override")))
        object_method(x, gensym("parameter_attr_override"), attribute);
    object_parameter_showattrs(x);
    return attribute;
}

// ---- the settings a new record starts from ----

t_dictionary *saved_settings(t_object *x)
{
    // Looks on the object first, then on its box; the null entry means the box, which is looked up
    // when its turn comes. No box ends the search, while a holder without usable settings just
    // passes it on.
    for (t_object *holder : {x, static_cast<t_object *>(nullptr)}) {
        t_object *from = holder;
        if (!from && object_obex_lookup(x, gensym("#B"), &from) != ZOL_ERR_NONE) break;
        if (!from) break;
        t_object *saved = nullptr;
        if (object_obex_lookup(from, gensym("saved_attribute_attributes"), &saved) !=
                ZOL_ERR_NONE ||
            !saved)
            continue;
        auto *all = reinterpret_cast<t_dictionary *>(saved);
        t_object *entry = nullptr;
        if (dictionary_getdictionary(all, S().valueof, &entry) != ZOL_ERR_NONE || !entry)
            continue;
        // Takes the entry out without freeing it, since it is returned. The caller owns it from
        // here on, and a second call no longer finds it.
        dictionary_chuckentry(all, S().valueof);
        auto *settings = reinterpret_cast<t_dictionary *>(entry);
        // A rate limit saved as the single integer 0 is replaced by 1.0. The atom type matters: a
        // saved float 0.0 fails the test and is kept.
        t_atom_long rate = -1;
        int32_t n = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(settings, S().parameter_ratelimit, &n, &atoms) == ZOL_ERR_NONE &&
            n == 1 && atom_gettype(atoms) == atomtype_long &&
            dictionary_getlong(settings, S().parameter_ratelimit, &rate) == ZOL_ERR_NONE &&
            rate == 0)
            dictionary_appendfloat(settings, S().parameter_ratelimit, 1.0);
        return settings;
    }
    return nullptr;
}

// The result belongs to the class's prototype dictionary and must not be freed or changed on
// behalf of one object. With make false, a class without parameter settings gives null and is left
// as it was.
t_dictionary *prototype_settings(t_class *c, bool make)
{
    t_dictionary *proto = dictionary_prototypefromclass(c);
    if (!proto) return nullptr;
    t_object *entry = nullptr;
    if (dictionary_getdictionary(proto, S().hh_parameter_prototype, &entry) == ZOL_ERR_NONE && entry)
        return reinterpret_cast<t_dictionary *>(entry);
    if (!make) return nullptr;
    t_dictionary *made = dictionary_new();
    if (made) dictionary_appenddictionary(proto, S().hh_parameter_prototype, reinterpret_cast<t_object *>(made));
    return made;
}

// Merges three sources, the earlier winning: saved settings, the class prototype, the
// constructor's hints. Each copyunique adds the keys still missing. The result is the caller's to
// free, which is why the prototype is cloned when there are no saved settings.
t_dictionary *gather_settings(t_object *x)
{
    t_dictionary *settings = saved_settings(x);
    if (t_dictionary *proto = prototype_settings(object_class(x), false)) {
        if (settings) dictionary_copyunique(settings, proto);
        else settings = dictionary_clone(proto);
    }
    if (!settings) settings = dictionary_new();
    if (!settings) return nullptr;
    t_object *found = nullptr;
    if (object_obex_lookup(x, S().ui_parameter_initinfo, &found) == ZOL_ERR_NONE && found) {
        auto *info = reinterpret_cast<t_dictionary *>(found);
        dictionary_copyunique(settings, info);
        // The one exception to that order. When the hints carry type enable 0 or 3 together with a
        // type, both replace what was saved: hints of 3 and blob turn a saved float parameter into
        // a blob. A type enable of 2 leaves a saved type standing.
        t_atom_long enable = -1, type = -1;
        if (dictionary_getlong(info, S().parameter_type_enable, &enable) == ZOL_ERR_NONE &&
            (enable == 0 || enable == 3) &&
            dictionary_getlong(info, S().parameter_type, &type) == ZOL_ERR_NONE) {
            dictionary_appendlong(settings, S().parameter_type_enable, enable);
            dictionary_appendlong(settings, S().parameter_type, type);
        }
        object_obex_store(x, S().ui_parameter_initinfo, nullptr);  // frees the info
    }
    return settings;
}

// Deletes the key once applied, so that the closing loop in apply_settings does not apply it a
// second time. The result tells whether the key was there.
bool apply_key(t_dictionary *s, t_symbol *key, t_param_object *p)
{
    if (!dictionary_hasentry(s, key)) return false;
    dictionary_getattribute(s, key, key, &p->ob);
    dictionary_deleteentry(s, key);
    return true;
}

// A mappable class's own range and enumeration; parameter mode switched on by the mapping code
// tells the object that it has one.
void apply_range(t_object *x, t_param_object *p, bool typed)
{
    // Does nothing for an object without a range attribute, or whose "has range" flag stays zero.
    if (!object_attr_get(x, S().hh_parameter_minmax)) return;
    // A type found in the settings keeps the flag as the object has it, even when the mapping code
    // is the one switching the mode on.
    const t_eventcontext *e = eventcontext_get();
    if (!typed && e && e->kind == 16 && e->variant == 4096)
        object_attr_setlong(x, S().hh_parameter_hasminmax, 1);
    if (!object_attr_getlong(x, S().hh_parameter_hasminmax)) return;
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Needs both ends; a shorter answer leaves the limits that the settings gave.
    if (object_attr_getvalueof(x, S().hh_parameter_minmax, &ac, &av) == ZOL_ERR_NONE && ac >= 2 &&
        av) {
        p->parameter_mmin = atom_getfloat(av);
        p->parameter_mmax = atom_getfloat(av + 1);
    }
    if (av) sysmem_freeptr(av);
    // The enumeration is read for the enum type alone. Its items are freed below whether or not
    // the call succeeded.
    if (p->parameter_type != PARAM_TYPE_ENUM) return;
    int32_t n = 0;
    t_atom *items = nullptr;
    if (param_mappable_enumeration(x, &n, &items))
        object_attr_setvalueof(p, S().parameter_enum, n, items);
    if (items) sysmem_freeptr(items);
}

// The order matters. Type enable and type come first, then limits and exponent, then the object's
// own range, which overrides saved limits. A saved value is converted after that, because
// constraining and uncurving work from the record. Whatever keys are left follow in one sweep. The
// dictionary is used up on the way, but the caller still frees it.
void apply_settings(t_object *x, t_param_object *p, t_dictionary *s)
{
    apply_key(s, S().parameter_type_enable, p);
    const bool typed = apply_key(s, S().parameter_type, p);
    for (t_symbol *key : {S().parameter_mmin, S().parameter_mmax, S().parameter_exponent})
        apply_key(s, key, p);
    apply_range(x, p, typed);
    // Both start at 0 and stay there when no value was saved. A saved value sets the two alike, so
    // the live and the automation value begin equal.
    p->parameter_liveval = p->parameter_automation_value = 0;
    if (dictionary_hasentry(s, S().parameter_zolval)) {
        double v = 0;
        dictionary_getfloat(s, S().parameter_zolval, &v);
        v = param_object_uncurve(p, param_object_constrain(p, v));
        p->parameter_liveval = p->parameter_automation_value = v;
        dictionary_deleteentry(s, S().parameter_zolval);
    }
    t_symbol *longname = nullptr;
    // Written to the field and not through the attribute; enable_set later passes the name on
    // through the "valueof" attribute. The key is deleted even when no name could be read, to keep
    // it out of the sweep below.
    if (dictionary_getsym(s, S().parameter_longname, &longname) == ZOL_ERR_NONE && longname)
        p->parameter_longname = longname;
    dictionary_deleteentry(s, S().parameter_longname);
    apply_key(s, S().parameter_linknames, p);
    apply_key(s, S().parameter_initial_enable, p);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    // Handles the keys that have not been deleted above, in the dictionary's own order. A setting
    // that must precede another has to be applied before this point.
    if (dictionary_getkeys(s, &count, &keys) == ZOL_ERR_NONE && keys) {
        for (int32_t i = 0; i < count; ++i) dictionary_getattribute(s, keys[i], keys[i], &p->ob);
        dictionary_freekeys(s, count, keys);
    }
    // Without a type in the settings, an object of an automatic class that has a range becomes a
    // float parameter, and any other a blob.
    if (!typed) {
        const bool ranged = automatic_class(x) && object_attr_getlong(x, S().hh_parameter_hasminmax);
        t_atom a;
        atom_setlong(&a, ranged ? PARAM_TYPE_FLOAT : PARAM_TYPE_BLOB);
        object_attr_setvalueof(p, S().parameter_type, 1, &a);
    }
}

// ---- the class attributes ----

t_zol_err enable_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    const t_param_object *p = record_of(x);
    return param_answer_long(ac, av, p ? p->mode_enabled : 0);
}

// Switching off keeps the record and marks it, and a later switch on takes that record up again
// with its settings. Switching on may run repeatedly: each step is skipped when its result is
// already there.
t_zol_err enable_set(t_object *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const t_atom_long v = atom_getlong(av);
    // Creates a record only for a nonzero value, so switching off an object that was never a
    // parameter does nothing.
    t_param_object *p = object_parameter_getobject(x, v != 0);
    if (!p) return ZOL_ERR_NONE;
    p->mode_enabled = v != 0;
    if (!v) {
        p->parameter_bogus = 1;
        object_parameter_free(x);
        return ZOL_ERR_NONE;
    }
    if (!object_attr_get(x, S().valueof) && !make_valueof(x, p)) return ZOL_ERR_GENERIC;
    // The mark left by switching off. object_parameter_free detached the record from its owner, so
    // the link and the attachment are made anew. A fresh record may not carry the mark and then
    // skips this.
    if (p->parameter_bogus == 1) {
        p->owner = x;
        object_attach_byptr_register(p, x, gensym("nobox"));
        p->parameter_bogus = 0;
    }
    // A registered parameter already has its type and names, so enabling it again must not send
    // them once more.
    if (p->registered) return ZOL_ERR_NONE;
    t_atom a;
    atom_setlong(&a, p->parameter_type);
    object_attr_setvalueof(p, S().parameter_type, 1, &a);
    // The box gets a scripting name when it has none; the parameter keeps its long name.
    t_object *valueof = object_attr_get(x, S().valueof);
    object_attr_setvalueof(valueof, S().parameter_scriptname, 0, nullptr);
    if (p->parameter_longname && p->parameter_longname != gensym("")) {
        atom_setsym(&a, p->parameter_longname);
        object_attr_setvalueof(valueof, S().parameter_longname, 1, &a);
    }
    return ZOL_ERR_NONE;
}

// Never set reads as the default, 1, as the mapping code takes an object without the entry
// for mappable: a saved box then writes nothing, and does not come back unmappable.
t_zol_err mappable_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // The obex slot holds the number itself, not a pointer to an object, and must not be
    // dereferenced.
    t_object *stored = nullptr;
    const t_atom_long v =
        object_obex_lookup(x, S().parameter_mappable, &stored) == ZOL_ERR_NONE
            ? reinterpret_cast<t_atom_long>(stored)
            : 1;
    return param_answer_long(ac, av, v);
}

// A call without a value stores 1, the same as the default. The data flag marks the stored pointer
// as a plain number, so that it is not handled as an object.
t_zol_err mappable_set(t_object *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    const t_atom_long v = ac >= 1 && av ? atom_getlong(av) : 1;
    object_obex_storeflags(x, S().parameter_mappable, reinterpret_cast<t_object *>(v),
                           ZOL_OBJ_FLAG_DATA);
    return ZOL_ERR_NONE;
}

// A switch that cannot be made or added is left out silently, and class setup goes on. The
// attribute is freed here only if the class did not take it.
void add_switch(t_class *c, const char *name, method getter, method setter, const char *label,
                t_atom_long order)
{
    t_object *attribute = attribute_new(name, gensym("char"), 0, getter, setter);
    if (!attribute || class_addattr(c, attribute) != ZOL_ERR_NONE) {
        if (attribute) object_free(attribute);
        return;
    }
    attr_param_classtext(c, name, "style", gensym("onoff"));
    attr_param_classtext(c, name, "label", symbol_tr(gensym(label)));
    attr_param_classmark(c, name, "order", order);
    attr_param_classmark(c, name, "save", 1);
}

}  // namespace

// The sticky category applies to attributes added while it is set, so the two switches and the
// proxies must be added before it is cleared at the end; otherwise it would carry over to
// attributes the class adds later.
t_zol_err class_parameter_init(t_class *c) noexcept
{
    if (!c) return ZOL_ERR_INVALID_PTR;
    t_atom category;
    atom_setsym(&category, symbol_tr(gensym("Parameter")));
    t_object *sticky = attribute_new_atoms("category", gensym("symbol"), 0, 1, &category);
    if (sticky && class_sticky(c, gensym("sticky_attr"), gensym("category"), sticky) != ZOL_ERR_NONE)
        object_free(sticky);
    add_switch(c, "parameter_enable", reinterpret_cast<method>(enable_get),
               reinterpret_cast<method>(enable_set), "Parameter Mode Enable", 5);
    add_switch(c, "parameter_mappable", reinterpret_cast<method>(mappable_get),
               reinterpret_cast<method>(mappable_set), "Visible to Mapping", 10);
    // Has to agree with the 1 that mappable_get reports for an object that never stored a value.
    attr_param_classmark(c, "parameter_mappable", "default", 1);
    class_parameter_addproxies(c);
    class_sticky_clear(c, gensym("sticky_attr"), gensym("category"));
    return ZOL_ERR_NONE;
}

// The single place where a record is made. With create zero it is a plain lookup; otherwise a
// missing record is made with parameter mode already on. Null then means that creation failed, and
// the error has been posted.
t_param_object *object_parameter_getobject(t_object *x, int32_t create) noexcept
{
    if (t_param_object *p = record_of(x)) return p;
    if (!x || !create) return nullptr;
    t_param_object *p = param_object_new(x);
    if (!p) {
        object_error(x, "%s: could not create parameter object", object_classname(x)->s_name);
        return nullptr;
    }
    // The parameter of an object in an object box hears of its box too (its scripting name);
    // a user-interface box is the object itself.
    const uint32_t flags = class_getflags(object_class(x));
    t_object *box = nullptr;
    if ((flags & ZOL_CLASS_FLAG_BOX) && !(flags & ZOL_CLASS_FLAG_UI) &&
        object_obex_lookup(x, gensym("#B"), &box) == ZOL_ERR_NONE && box && box != x)
        object_attach_byptr_register(&p->ob, box, gensym("box"));
    p->mode_enabled = 1;
    // Stored before the settings are applied, because applying them can call back into the object.
    // A nested call then finds this record and does not make a second one.
    object_obex_storeflags(x, S().ui_parameter, &p->ob, ZOL_OBJ_FLAG_REF);
    // Without a settings dictionary the record keeps the values it was created with. The
    // dictionary is owned here and freed after use.
    if (t_dictionary *settings = gather_settings(x)) {
        apply_settings(x, p, settings);
        object_free(settings);
    }
    return p;
}

// Leaves the constructor's wishes in the obex, where gather_settings picks them up when the record
// is made. Hints therefore have to come before parameter mode is first switched on; with a record
// present the call succeeds and changes nothing.
t_zol_err object_parameter_init_flags(t_object *x, t_atom_long type, t_atom_long flags) noexcept
{
    if (!x || !liveobject_check(x) || !object_obex_enforce(x)) return ZOL_ERR_GENERIC;
    if (record_of(x)) return ZOL_ERR_NONE;
    // While a box is being loaded, its saved "valueof" entry is removed, from the nested attribute
    // dictionary if there is one. The object has no record yet, and its "valueof" attribute is
    // added later by enable_set.
    if (t_object *loading = gensym("#D")->s_thing) {
        auto *d = reinterpret_cast<t_dictionary *>(loading);
        t_object *saved = nullptr;
        if (dictionary_getdictionary(d, gensym("saved_object_attributes"), &saved) ==
                ZOL_ERR_NONE &&
            saved)
            d = reinterpret_cast<t_dictionary *>(saved);
        dictionary_deleteentry(d, S().valueof);
    }
    t_dictionary *info = dictionary_new();
    if (!info) return ZOL_ERR_OUT_OF_MEMORY;
    // A type of -1 means none was given; the key is then left out, and the type can come from
    // elsewhere.
    if (type != -1) dictionary_appendlong(info, S().parameter_type, type);
    const bool blob = type == PARAM_TYPE_BLOB;
    // Type enable follows from three cases: flag bit 0 gives 0, an automatic class gives 2, and a
    // blob in any other class gives 3. A plain float hint in a class that is not automatic gives
    // none. Mapping is hidden for blobs in the first and third case, but not for a blob of an
    // automatic class without the flag.
    bool hide_mappable = false;
    if (flags & 1) {
        dictionary_appendlong(info, S().parameter_type_enable, 0);
        hide_mappable = blob;
    } else if (automatic_class(x) || blob) {
        dictionary_appendlong(info, S().parameter_type_enable, automatic_class(x) ? 2 : 3);
        hide_mappable = blob && !automatic_class(x);
    }
    if (hide_mappable && object_attr_get(x, S().parameter_mappable)) {
        object_attr_setlong(x, S().parameter_mappable, 0);
        object_attr_setinvisible(x, S().parameter_mappable, 1);
    }
    // Hands the dictionary to the obex; it must not be freed or touched here afterwards.
    object_obex_store(x, S().ui_parameter_initinfo, reinterpret_cast<t_object *>(info));
    return ZOL_ERR_NONE;
}

t_zol_err object_parameter_init(t_object *x, t_atom_long type) noexcept
{
    return object_parameter_init_flags(x, type, 0);
}

// Frees no record, despite the name: it cuts the record's ties and removes the "valueof"
// attribute. The inspector attributes are hidden first, while that attribute still exists.
t_zol_err object_parameter_free(t_object *x) noexcept
{
    if (!x) return ZOL_ERR_INVALID_PTR;
    object_parameter_hideattrs(x);
    if (t_param_object *p = record_of(x)) {
        t_object *box = nullptr;
        if (object_obex_lookup(x, gensym("#B"), &box) == ZOL_ERR_NONE && box && box != x)
            object_detach_byptr(&p->ob, box);
        if (p->owner) object_detach_byptr(p, p->owner);
        // Clears the pointers together with their cached marks, so that a re-enabled record does
        // not go on using the hub, device or attribute of its earlier life.
        p->hub = nullptr;
        p->hub_cached = 0;
        p->device = nullptr;
        p->device_cached = 0;
        p->value_attr = nullptr;
        p->value_attr_cached = 0;
    }
    if (t_object *attribute = object_attr_get(x, S().valueof)) {
        // The attachment made in make_valueof is undone first, while the attribute is still there
        // to detach from.
        object_detach_byptr(x, attribute);
        object_deleteattr(x, S().valueof);
    }
    return ZOL_ERR_NONE;
}

// Reads the value from the owner but stores it on the "valueof" attribute object, which carries
// the parameter's settings. It reports success even when there was no value to copy, and the
// initial value is then unchanged.
t_zol_err object_parameter_current_to_initial(t_object *x) noexcept
{
    if (!x || !object_attr_getlong(x, S().parameter_enable)) return ZOL_ERR_GENERIC;
    t_object *valueof = object_attr_get(x, S().valueof);
    int32_t n = 0;
    t_atom *value = nullptr;
    if (valueof && object_attr_getvalueof(x, S().valueof, &n, &value) == ZOL_ERR_NONE && n > 0) {
        object_attr_setvalueof(valueof, S().parameter_initial, n, value);
        object_attr_touch(x, S().ui_parameter_initial);
    }
    if (value) sysmem_freeptr(value);
    return ZOL_ERR_NONE;
}

int32_t object_parameter_is_initialized(t_object *x) noexcept
{
    const t_param_object *p = record_of(x);
    return p && p->mode_enabled && p->registered;
}

// A 0 is also the answer for an object without a record or with the mode off.
t_atom_long object_parameter_get_order(t_object *x) noexcept
{
    const t_param_object *p = record_of(x);
    return p && p->mode_enabled ? p->parameter_order : 0;
}

t_zol_err object_parameter_wants_focus(t_object *x) noexcept
{
    t_param_object *p = record_of(x);
    if (!p || !p->mode_enabled) return ZOL_ERR_GENERIC;
    t_object *hub = param_object_gethub(p, 0);
    if (!hub) return ZOL_ERR_GENERIC;
    object_method(hub, gensym("wantsfocus"), p);
    return ZOL_ERR_NONE;
}

// Serves three groups of identifiers. 35 is the device state and works without a record, through
// the hub found for the object. 40 to 42 are computed from the live value and need a record, but
// not the mode switched on. 0 to 39 are read as attributes of the record and need both.
t_zol_err object_parameter_getinfo(t_object *x, t_atom_long index, int32_t *ac,
                                   t_atom **av) noexcept
{
    if (!x || !ac || !av) return ZOL_ERR_INVALID_PTR;
    t_param_object *p = record_of(x);
    if (index == 35) {
        t_object *hub = p ? param_object_gethub(p, 0) : param_hub_find(x);
        if (!hub) return ZOL_ERR_GENERIC;
        return param_answer_long(ac, av,
                        reinterpret_cast<t_atom_long>(object_method(hub, S().getdevicestate)));
    }
    if (!p) return ZOL_ERR_GENERIC;
    switch (index) {
    case 40:
        return param_answer_float(ac, av, param_object_curve(p, p->parameter_liveval));
    // The position of the live value between the limits: with limits 20 and 120 a live value of 45
    // gives 25 / 100 = 0.25. Equal limits give 0, which avoids a division by zero.
    case 41: {
        const double low = param_object_low(p), high = param_object_high(p);
        return param_answer_float(ac, av, high == low ? 0 : (p->parameter_liveval - low) / (high - low));
    }
    case 42:
        return param_answer_float(ac, av, p->parameter_liveval);
    default:
        break;
    }
    // The range is checked on the wide integer before the cast, so that a large index cannot wrap
    // into a valid one. An identifier with no name is an error.
    t_symbol *name = index >= 0 && index <= 39 ? param_infoid_symbol(static_cast<int32_t>(index))
                                               : nullptr;
    if (!p->mode_enabled || !name || name == gensym("")) return ZOL_ERR_GENERIC;
    return object_attr_getvalueof(p, name, ac, av);
}

// Takes identifiers 0 to 39 without 35, so the values getinfo computes cannot be set. The mode
// must be on.
t_zol_err object_parameter_setinfo(t_object *x, t_atom_long index, int32_t ac,
                                   t_atom *av) noexcept
{
    if (index == 35 || !x || ac < 1 || !av || !mode_on(x)) return ZOL_ERR_GENERIC;
    t_param_object *p = record_of(x);
    t_symbol *name = index >= 0 && index <= 39 ? param_infoid_symbol(static_cast<int32_t>(index))
                                               : nullptr;
    if (!name || name == gensym("") || !object_attr_get(p, name)) return ZOL_ERR_GENERIC;
    // A read-only attribute counts as success although nothing is written.
    if (object_attr_attr_getlong(p, name, gensym("readonly"))) return ZOL_ERR_NONE;
    return object_attr_setvalueof(p, name, ac, av);
}

// Answers from what was stored in the class prototype and nothing else; an identifier that was
// never set there is an error, with no default filled in.
t_zol_err class_parameter_getinfo(t_class *c, t_atom_long index, int32_t *ac,
                                  t_atom **av) noexcept
{
    if (!c || !ac || !av) return ZOL_ERR_INVALID_PTR;
    t_symbol *name = index >= 0 && index <= 39 ? param_infoid_symbol(static_cast<int32_t>(index))
                                               : nullptr;
    t_dictionary *proto = name && name != gensym("") ? prototype_settings(c, false) : nullptr;
    if (!proto || !dictionary_hasentry(proto, name)) return ZOL_ERR_GENERIC;
    int32_t n = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(proto, name, &n, &atoms) != ZOL_ERR_NONE || n <= 0) return ZOL_ERR_GENERIC;
    char alloc = 0;
    // The atoms looked up belong to the prototype, so they are copied into the caller's array.
    if (atom_alloc_array(n, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    for (int32_t i = 0; i < n; ++i) (*av)[i] = atoms[i];
    *ac = n;
    return ZOL_ERR_NONE;
}

// Creates the prototype settings on first use. They reach an object when its record is made, so
// records that already exist keep what they have.
t_zol_err class_parameter_setinfo(t_class *c, t_atom_long index, int32_t ac, t_atom *av) noexcept
{
    if (!c || ac < 1 || !av) return ZOL_ERR_INVALID_PTR;
    t_symbol *name = index >= 0 && index <= 39 ? param_infoid_symbol(static_cast<int32_t>(index))
                                               : nullptr;
    if (!name || name == gensym("")) return ZOL_ERR_GENERIC;
    t_dictionary *proto = prototype_settings(c, true);
    if (!proto) return ZOL_ERR_OUT_OF_MEMORY;
    return dictionary_appendatoms(proto, name, ac, av);
}

namespace {

// A record keeps its device, which is its owner's too (the same patcher asked); any other
// object asks by its kind each time.
t_object *device_of_object(t_object *x)
{
    if (!x) return nullptr;
    // A record may be passed in place of its owner and is then used directly, without an obex
    // lookup.
    if (object_classname(x) == gensym("param_object"))
        return param_object_getdevice(reinterpret_cast<t_param_object *>(x));
    if (t_param_object *p = record_of(x)) return param_object_getdevice(p);
    return param_getplugdevice(x, nullptr);
}

}  // namespace

int32_t object_parameter_is_in_Stage(t_object *x) noexcept
{
    t_object *device = device_of_object(x);
    return device ? param_device_class_is_stage(object_class(device)) : 0;
}

int32_t object_parameter_is_in_zoltilde(t_object *x) noexcept
{
    t_object *device = device_of_object(x);
    return device && object_classname(device) == gensym("zoltilde_plugdevice");
}

t_zol_err object_parameter_dictionary_process(t_object *x, t_dictionary *d) noexcept
{
    if (!x || !d) return ZOL_ERR_INVALID_PTR;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    // The key list is separate from the dictionary, so entries can be deleted while it is walked.
    // Keys such as "_parameter_x" go before attr_dictionary_process can apply them, while
    // "parameter_enable" stays. These are the underscored names that object_parameter_notify
    // touches.
    if (dictionary_getkeys(d, &count, &keys) == ZOL_ERR_NONE && keys) {
        for (int32_t i = 0; i < count; ++i)
            if (std::strncmp(keys[i]->s_name, "_parameter_", 11) == 0)
                dictionary_deleteentry(d, keys[i]);
        dictionary_freekeys(d, count, keys);
    }
    attr_dictionary_process(x, d);
    return ZOL_ERR_NONE;
}

int32_t object_parameter_notify(t_object *x, t_symbol *, t_symbol *msg, t_object *sender,
                                void *data, t_param_notify_info *info) noexcept
{
    if (!info) return 0;
    // Reset before any early return, so that a caller seeing 0 finds index -1 and no atoms.
    info->index = -1;
    info->count = 0;
    info->atoms = nullptr;
    t_param_object *p = record_of(x);
    // Messages from anything but this object's own record are ignored, so an owner can pass on
    // every notification it gets.
    if (!p || sender != &p->ob) return 0;
    if (msg == gensym("attr_modified") && data) {
        auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        // Attributes without an information identifier come out negative and are ignored; -2
        // stands for a missing name.
        const int32_t id = name ? param_infoid_fromsymbol(name) : -2;
        if (id < 0) return 0;
        int32_t ac = 0;
        t_atom *av = nullptr;
        object_attr_getvalueof(p, name, &ac, &av);
        // The atoms are left in info for the caller, which has to release them after use.
        info->index = id;
        info->count = ac;
        info->atoms = av;
        char inspector[256];
        std::snprintf(inspector, sizeof inspector, "_%s", name->s_name);
        // Touches the owner's underscored counterpart, so that a view of that attribute follows
        // the record.
        object_attr_touch(x, gensym(inspector));
        return 1;
    }
    if (msg == S().devicestatechanged) {
        info->index = 35;
        // If the allocation fails the result is still 1, with index 35, a count of 0 and null
        // atoms, so callers have to check the count.
        info->atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (info->atoms) {
            atom_setlong(info->atoms, reinterpret_cast<t_atom_long>(data));
            info->count = 1;
        }
        return 1;
    }
    return 0;
}

namespace {

// Numeric values go straight to the value setter, with mode 4 for silent changes and 1 otherwise.
// Everything else, including an empty list, goes through the "valueof" attribute and so through
// valueof_set, which ignores empty input.
t_zol_err common_set(t_object *x, int32_t ac, t_atom *av, bool nonotify, t_atom_long flag)
{
    t_param_object *p = record_of(x);
    if (!p) return ZOL_ERR_NONE;
    // Set before the value is handed on, so that it is in place while the change is processed.
    p->gather_on_change = flag != 0;
    if (numeric(p) && ac > 0 && av) {
        double value = atom_getfloat(av), normalized = 0;
        return object_parameter_value_set(x, nonotify ? 4 : 1, &normalized, &value, 0);
    }
    return object_attr_setvalueof(x, S().valueof, ac, av);
}

// For an owner that has already changed its own value: the value is read back through "valueof"
// and sent on as a parameter change.
void value_changed(t_object *x, t_atom_long flag, bool nonotify)
{
    t_param_object *p = record_of(x);
    if (!p) return;
    // Types beyond file, and file parameters in Stage, send a notification without reading the
    // value back or starting a gesture.
    if (p->parameter_type > PARAM_TYPE_FILE ||
        (p->parameter_type == PARAM_TYPE_FILE && object_parameter_is_in_Stage(x))) {
        p->gather_on_change = flag != 0;
        object_notify(p, gensym("attr_modified"), object_attr_get(x, S().valueof));
        return;
    }
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(x, S().valueof, &ac, &av) != ZOL_ERR_NONE || ac <= 0 || !av) {
        if (av) sysmem_freeptr(av);
        return;
    }
    // A value the hub itself gives the owner is no gesture of the user's.
    t_object *device = p->registered ? param_object_getdevice(p) : nullptr;
    if (device && !param_object_inhubcontext(p)) {
        // Calls a Stage device directly on the main thread. From another thread, or for a
        // different device, the gesture goes through the qelem, which runs later on the main
        // thread.
        if (param_device_class_is_stage(object_class(device)) && systhread_ismainthread())
            object_method(device, gensym("begingesture"));
        else if (p->gesture_qelem)
            qelem_set(p->gesture_qelem);
    }
    if (nonotify) object_parameter_value_setvalueof_nonotify(x, ac, av, flag);
    else common_set(x, ac, av, false, flag);
    sysmem_freeptr(av);
}

}  // namespace

t_zol_err object_parameter_value_setvalueof(t_object *x, int32_t ac, t_atom *av,
                                            t_atom_long flag) noexcept
{
    return common_set(x, ac, av, false, flag);
}

t_zol_err object_parameter_value_setvalueof_nonotify(t_object *x, int32_t ac, t_atom *av,
                                                     t_atom_long flag) noexcept
{
    t_param_object *p = record_of(x);
    if (!p) return ZOL_ERR_NONE;
    // Keeps the kind of the change under way and turns notification off for the owner; a negative
    // kind, which means there is none to keep, becomes 0. Each begincontext needs its
    // eventcontext_end, so no return may be put between them.
    const int32_t source = param_object_changekind(p);
    param_object_begincontext(p, source < 0 ? 0 : source, 0);
    const t_zol_err result = common_set(x, ac, av, true, flag);
    eventcontext_end();
    return result;
}

t_zol_err object_parameter_value_getvalueof(t_object *x, int32_t *ac, t_atom **av) noexcept
{
    if (!x || !ac || !av) return ZOL_ERR_INVALID_PTR;
    return object_attr_getvalueof(x, S().valueof, ac, av);
}

void object_parameter_value_changed(t_object *x, t_atom_long flag) noexcept
{
    value_changed(x, flag, false);
}

void object_parameter_value_changed_nonotify(t_object *x, t_atom_long flag) noexcept
{
    value_changed(x, flag, true);
}

// Changes the caller's text to upper case in place, so it must be a writable buffer. A null object
// reports success but leaves value unwritten.
t_zol_err object_parameter_stringtovalue(t_object *x, double *value, char *text) noexcept
{
    if (!x) return ZOL_ERR_NONE;
    t_param_object *p = record_of(x);
    if (!p || !p->mode_enabled || !value || !text) return ZOL_ERR_GENERIC;
    // The cast to unsigned char is required: toupper is undefined for negative values, which bytes
    // above 127 give where char is signed.
    for (char *c = text; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    *value = param_object_stringtovalue(p, text);
    return ZOL_ERR_NONE;
}

// A null object reports success without setting text, so callers should give the pointer a value
// beforehand.
t_zol_err object_parameter_string_get(t_object *x, double value, const char **text) noexcept
{
    if (!x) return ZOL_ERR_NONE;
    t_param_object *p = record_of(x);
    if (!p || !p->mode_enabled || !text) return ZOL_ERR_GENERIC;
    *text = param_object_valuetostring(p, value, 0);
    return ZOL_ERR_NONE;
}

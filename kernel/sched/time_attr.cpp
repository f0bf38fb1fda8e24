// SPDX-License-Identifier: GPL-3.0-or-later
/* Time attributes: class_time_addattr gives a class an attribute whose value lives in the
   owner's time value of that name, plus, by flag, the companions "lookahead", "defer",
   "transport" and "eventlist". A companion finds its time value through its "timeobj"
   attribute attribute. Setting "transport" moves all the owner's time values to another
   keeper. */
#include <cmath>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/itm_internal.h"
#include "kernel/sched/time_internal.h"
#include "zol_attr.h"
#include "zol_string.h"

namespace {

// The symbol got here is the key for two lookups: the time value in the owner's holder, and the
// attributes of the attribute itself, such as "timeobj".
t_symbol *attribute_name(t_object *attribute)
{
    return static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
}

// Works because the owner makes its time value under the same name as the attribute. The result is
// null when the owner has no holder yet or holds no value of that name, and the accessors turn
// that into ZOL_ERR_GENERIC.
t_timeobject *value_of(t_object *owner, t_object *attribute)
{
    return time_getnamed(owner, attribute_name(attribute));
}

// A companion's time value: named by the companion's "timeobj".
t_timeobject *companion_value(t_object *owner, t_object *attribute)
{
    // The companion's own name is no key in the holder. If "lookahead" was added for an attribute
    // "interval", its "timeobj" is "interval", and that is the value looked up.
    t_symbol *timeobj = object_attr_attr_getsym(owner, attribute_name(attribute),
                                                gensym("timeobj"));
    return timeobj ? time_getnamed(owner, timeobj) : nullptr;
}

// Makes room for a one-atom reply, either in the caller's array or in a new one. Getters must call
// it before they write to *av.
t_zol_err one_atom(int32_t *ac, t_atom **av)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    return ZOL_ERR_NONE;
}

// Reads a name from a symbol or from a string object. Missing atoms, numbers and other objects
// give the fallback symbol instead of null, so callers can store or pass on the result untested.
t_symbol *symbol_argument(int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return gensym("");
    if (atom_gettype(av) == ZOL_ARG_SYM) return atom_getsym(av);
    if (atom_gettype(av) == ZOL_ARG_OBJ) {
        auto *o = static_cast<t_object *>(atom_getobj(av));
        // The object is checked before its class name is asked for. Its text is interned, because
        // names are compared by pointer elsewhere.
        if (o && !object_isnogood(o) && object_classname(o) == gensym("string"))
            return gensym(string_getptr(reinterpret_cast<t_string *>(o)));
    }
    return gensym("");
}

t_zol_err value_get(t_object *owner, t_object *attribute, int32_t *ac, t_atom **av)
{
    t_timeobject *x = value_of(owner, attribute);
    if (!x) return ZOL_ERR_GENERIC;
    time_attr_format(x, ac, av);
    // time_attr_format returns nothing. A count of 0 is its sign that allocation failed or that
    // the caller's array was too short, and both are reported as the same error.
    return *ac ? ZOL_ERR_NONE : ZOL_ERR_OUT_OF_MEMORY;
}

// A refused value, unreadable or below the minimum, leaves the old one in place. Unlike
// time_setvalue, this path does not call object_attr_touch.
t_zol_err value_set(t_object *owner, t_object *attribute, int32_t ac, t_atom *av)
{
    t_timeobject *x = value_of(owner, attribute);
    if (!x) return ZOL_ERR_GENERIC;
    return time_attr_setvalue(x, ac, av) ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_zol_err lookahead_get(t_object *owner, t_object *attribute, int32_t *ac, t_atom **av)
{
    t_timeobject *x = companion_value(owner, attribute);
    // The value is looked up first, so nothing is allocated for a reply that can't be given.
    if (!x || one_atom(ac, av) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    atom_setfloat(*av, *time_lookahead_field(x));
    return ZOL_ERR_NONE;
}

t_zol_err lookahead_set(t_object *owner, t_object *attribute, int32_t ac, t_atom *av)
{
    t_timeobject *x = companion_value(owner, attribute);
    // The atoms are tested before the read because a set with no arguments is possible. The new
    // number is just stored: nothing is scheduled again here.
    if (!x || ac < 1 || !av) return ZOL_ERR_GENERIC;
    *time_lookahead_field(x) = atom_getfloat(av);
    return ZOL_ERR_NONE;
}

t_zol_err defer_get(t_object *owner, t_object *attribute, int32_t *ac, t_atom **av)
{
    t_timeobject *x = companion_value(owner, attribute);
    if (!x || one_atom(ac, av) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    atom_setlong(*av, *time_defer_field(x));
    return ZOL_ERR_NONE;
}

// The fraction is cut toward zero before the number is stored, so 0.9 gives 0 and 1.0 gives 1.
// call_task later passes the field to the task as its second argument.
t_zol_err defer_set(t_object *owner, t_object *attribute, int32_t ac, t_atom *av)
{
    t_timeobject *x = companion_value(owner, attribute);
    if (!x || ac < 1 || !av) return ZOL_ERR_GENERIC;
    *time_defer_field(x) = static_cast<char>(std::trunc(atom_getfloat(av)));
    return ZOL_ERR_NONE;
}

t_zol_err eventlist_get(t_object *owner, t_object *attribute, int32_t *ac, t_atom **av)
{
    t_timeobject *x = companion_value(owner, attribute);
    if (!x || one_atom(ac, av) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    atom_setsym(*av, *time_eventlist_field(x));
    return ZOL_ERR_NONE;
}

// An empty argument list is no error here, unlike in lookahead_set and defer_set: symbol_argument
// then supplies the fallback symbol.
t_zol_err eventlist_set(t_object *owner, t_object *attribute, int32_t ac, t_atom *av)
{
    t_timeobject *x = companion_value(owner, attribute);
    if (!x) return ZOL_ERR_GENERIC;
    *time_eventlist_field(x) = symbol_argument(ac, av);
    return ZOL_ERR_NONE;
}

// The keeper belongs to the owner's holder and is shared by all its values, so neither transport
// accessor looks up a single time value or reads "timeobj".
t_zol_err transport_get(t_object *owner, t_object *, int32_t *ac, t_atom **av)
{
    if (one_atom(ac, av) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    t_itm *keeper = time_holder_keeper(owner);
    t_symbol *name = keeper ? itm_getname(keeper) : gensym("");
    // The global keeper's internal name is replaced by a readable one for display.
    if (name == gensym("__masterclock__")) name = gensym("<default>");
    atom_setsym(*av, name);
    return ZOL_ERR_NONE;
}

t_zol_err transport_set(t_object *owner, t_object *, int32_t ac, t_atom *av)
{
    // Without a holder there is nothing to switch, and that counts as success. time_new picks a
    // keeper itself when it makes the holder.
    if (!time_holder_keeper(owner)) return ZOL_ERR_NONE;
    t_itm *keeper = itm_getfromarg(owner, symbol_argument(ac, av));
    // A null keeper leaves the present one in use. Asking for the keeper already in use is
    // harmless, since time_holder_switch returns at once for it.
    if (keeper) time_holder_switch(owner, keeper);
    return ZOL_ERR_NONE;
}

void add_attr_attr(t_class *c, t_symbol *name, const char *key, t_atom *value)
{
    // The type follows the atom: text is declared "symbol", anything else "long", as for the 1
    // given to "invisible".
    t_symbol *type = atom_gettype(value) == ZOL_ARG_SYM ? gensym("symbol") : gensym("long");
    class_attr_addattr(c, name, attribute_new_atoms(key, type, 0, 1, value));
}

void add_attr_sym(t_class *c, t_symbol *name, const char *key, const char *text)
{
    t_atom a;
    atom_setsym(&a, gensym(text));
    add_attr_attr(c, name, key, &a);
}

void add_companion(t_class *c, const char *name, const char *type, const char *label,
                   method getter, method setter, const char *timeobj)
{
    // The attribute goes into the class first, because the calls after it refer to it by name.
    class_addattr(c, attribute_new(name, gensym(type), 0, getter, setter));
    t_symbol *s = gensym(name);
    add_attr_sym(c, s, "label", label);
    add_attr_sym(c, s, "timeobj", timeobj);
}

}  // namespace

t_zol_err class_time_addattr(t_class *c, const char *attrname, const char *label,
                             int32_t flags) noexcept
{
    if (!c || !attrname) return ZOL_ERR_INVALID_PTR;
    // The type is "atom" because a value may be a number, a symbol or a list. The offsets are 0
    // because nothing is stored in the owner's struct: the two accessors reach the value through
    // the holder.
    t_object *attribute = attr_offset_array_new(attrname, gensym("atom"), 10, 0,
                                                as_method(value_get), as_method(value_set), 0,
                                                0);
    if (!attribute) return ZOL_ERR_OUT_OF_MEMORY;
    t_zol_err err = class_addattr(c, attribute);
    if (err != ZOL_ERR_NONE) return err;
    t_symbol *name = gensym(attrname);
    add_attr_sym(c, name, "style", "time");
    if (label) add_attr_sym(c, name, "label", label);
    // ZOL_TIME_TICKSONLY is tested first and wins if both flags are given, the same precedence as
    // in symbol_rule.
    const char *units = (flags & ZOL_TIME_TICKSONLY) ? "ticks bars.beats.units notevalues"
                        : (flags & ZOL_TIME_FIXEDONLY)
                            ? "ms hh:mm:ss hz samples"
                            : "ms hh:mm:ss ticks bars.beats.units notevalues hz samples";
    add_attr_sym(c, name, "units", units);
    add_attr_sym(c, name, "category", "Timing");
    if (flags & ZOL_TIME_LOOKAHEAD) {
        add_companion(c, "lookahead", "float64", "Lookahead", as_method(lookahead_get),
                      as_method(lookahead_set), attrname);
        t_atom on;
        atom_setlong(&on, 1);
        add_attr_attr(c, gensym("lookahead"), "invisible", &on);
    }
    // With this flag time_new routes the clocks through tick_step, which hands the defer field to
    // the task. Without it the clocks call the task directly, so the attribute is tied to the
    // flag.
    if (flags & ZOL_TIME_TICKSTEP) {
        add_companion(c, "defer", "float64", "Defer", as_method(defer_get),
                      as_method(defer_set), attrname);
        add_attr_sym(c, gensym("defer"), "style", "onoff");
        add_attr_sym(c, gensym("defer"), "category", "Timing");
    }
    if (flags & ZOL_TIME_TRANSPORT) {
        add_companion(c, "transport", "symbol", "Transport", as_method(transport_get),
                      as_method(transport_set), attrname);
        add_attr_sym(c, gensym("transport"), "category", "Timing");
    }
    if (flags & ZOL_TIME_EVENTLIST) {
        add_companion(c, "eventlist", "symbol", "Event List", as_method(eventlist_get),
                      as_method(eventlist_set), attrname);
        add_attr_sym(c, gensym("eventlist"), "category", "Timing");
    }
    return ZOL_ERR_NONE;
}

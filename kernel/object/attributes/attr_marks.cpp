// SPDX-License-Identifier: GPL-3.0-or-later
/* Per-object marks on attributes and the per-object attribute lock. Disabled marks sit in a
   small table of plain numbers in the object's per-object storage; frozen and invisible marks
   are attributes of the attribute ("frozen", "freezevalue", "invisible"), added to a local copy
   of a class attribute so other instances keep theirs. The lock is a "mutex_object" made on
   first use and kept in the per-object storage, which frees it with the object. Also here: the
   accessors of obsolete attributes and the setter that calls a method object.
   Lock order: the lock-making mutex (held only while a first lock object is stored), then the
   per-object table's own locks. */
#include "kernel/object/attributes/attr_internal.h"

#include <mutex>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

constexpr int32_t disabled_slots = 3;

// The initialisers call gensym when the one instance is built, that is on the first marks_names
// call and not at load time, so nothing at namespace scope here may rely on these symbols.
struct MarksNames {
    t_symbol *attr_lock = gensym("attr_lock");
    t_symbol *disabledattrs = gensym("disabledattrs");
    t_symbol *disabled = gensym("disabled");
    t_symbol *frozen = gensym("frozen");
    t_symbol *freezevalue = gensym("freezevalue");
    t_symbol *invisible = gensym("invisible");
    t_symbol *typedfun = gensym("typedfun");
    t_symbol *attr_setdisabled = gensym("attr_setdisabled");
    t_symbol *attr_freeze = gensym("attr_freeze");
    t_symbol *attr_setinvisible = gensym("attr_setinvisible");
};

const MarksNames &marks_names()
{
    // A function-local static is built once even when several threads arrive together, so callers
    // need no lock of their own.
    static const MarksNames all;
    return all;
}

/* The lock object */

struct mutex_object {
    t_object ob;
    t_critical region;  /* null: the global region */
};

// Stays null until mutex_object_class has run, and for good when class_new fails there: the once
// flag is spent either way, so no later call tries again and lock_enforce then gives null.
t_class *mutex_class = nullptr;
std::once_flag mutex_class_once;  // call_once publishes the class it made
std::mutex lock_making;           // two first locks of one object must make one lock object

// The class's free method. Only a region of the object's own is released; null stands for the
// global region, which belongs to everyone.
void mutex_free(mutex_object *x) noexcept
{
    if (x->region) critical_free(x->region);
    x->region = nullptr;
}

t_class *mutex_object_class()
{
    std::call_once(mutex_class_once, [] {
        t_class *c = class_new("mutex_object", nullptr, as_method(mutex_free),
                               sizeof(mutex_object), nullptr, 0);
        if (!c) return;
        class_register(attr_symbols()->nobox, c);
        mutex_class = c;
    });
    return mutex_class;
}

// Looks without making. The cast holds because ob is the first member of mutex_object; found
// starts as null so that a lookup that stores nothing reads as no lock.
mutex_object *lock_of(t_object *x)
{
    t_object *found = nullptr;
    object_obex_lookup(x, marks_names().attr_lock, &found);
    return reinterpret_cast<mutex_object *>(found);
}

mutex_object *lock_enforce(t_object *x)
{
    // The lookup and the store must happen under one hold of this mutex: otherwise two threads
    // could both find nothing, store two lock objects and enter different regions for the same
    // object.
    std::scoped_lock guard(lock_making);
    if (mutex_object *found = lock_of(x)) return found;
    t_class *c = mutex_object_class();
    auto *made = c ? static_cast<mutex_object *>(object_alloc(c)) : nullptr;
    if (!made) return nullptr;
    // Made before the store, since object_attr_unlock looks the lock up without holding
    // lock_making and must not find an object whose region is still to come.
    critical_new(&made->region);
    if (object_obex_store(x, marks_names().attr_lock, &made->ob) != ZOL_ERR_NONE) {
        // Not stored, so still ours to free; mutex_free releases the region with it.
        object_free(made);
        return nullptr;
    }
    return made;
}

/* Disabled marks */

t_hashtab *disabled_table(t_object *x, bool make)
{
    // With make clear this only asks, and an object without marks gets no table from being
    // queried.
    t_object *found = nullptr;
    object_obex_lookup(x, marks_names().disabledattrs, &found);
    if (found || !make) return reinterpret_cast<t_hashtab *>(found);
    t_hashtab *made = hashtab_new(disabled_slots);
    if (!made) return nullptr;
    // The values are the integers 0 and 1, not objects, so the table is flagged as holding data
    // before anyone can store into it.
    hashtab_flags(made, ZOL_OBJ_FLAG_DATA);
    if (object_obex_store(x, marks_names().disabledattrs, reinterpret_cast<t_object *>(made)) !=
        ZOL_ERR_NONE) {
        object_free(made);
        return nullptr;
    }
    return made;
}

int32_t disabled_in(t_hashtab *table, t_symbol *name)
{
    t_atom_long value = 0;
    // A name without an entry counts as not disabled, the same as a stored 0.
    return hashtab_lookuplong(table, name, &value) == ZOL_ERR_NONE && value ? 1 : 0;
}

// A new attribute of the attribute named name, holding one integer; added to the object's
// local copy. A refused attribute is nobody's, so it goes.
t_zol_err add_char_mark(t_object *x, t_symbol *name, const char *mark, t_atom_long flag)
{
    t_atom a;
    atom_setlong(&a, flag);
    t_object *attribute = attribute_new_atoms(mark, attr_symbols()->char_, 0, 1, &a);
    if (!attribute) return ZOL_ERR_GENERIC;
    t_zol_err result = object_attr_addattr(x, name, attribute);
    if (result != ZOL_ERR_NONE) object_free(attribute);
    return result;
}

}  // namespace

/* Lock */

t_zol_err object_attr_lock(void *x) noexcept
{
    if (!x || !liveobject_check(x)) return ZOL_ERR_INVALID_PTR;
    mutex_object *lock = lock_enforce(static_cast<t_object *>(x));
    if (!lock) return ZOL_ERR_GENERIC;
    // Entered after lock_enforce has let go of lock_making, so a long wait for this region does
    // not hold up first locks on other objects.
    critical_enter(lock->region);
    return ZOL_ERR_NONE;
}

t_zol_err object_attr_unlock(void *x) noexcept
{
    if (!x || !liveobject_check(x)) return ZOL_ERR_INVALID_PTR;
    // Uses lock_of, not lock_enforce: unlocking an object that was never locked gives
    // ZOL_ERR_GENERIC and makes nothing. The calling thread must hold the region.
    mutex_object *lock = lock_of(static_cast<t_object *>(x));
    if (!lock) return ZOL_ERR_GENERIC;
    critical_exit(lock->region);
    return ZOL_ERR_NONE;
}

/* Disabled */

t_zol_err object_attr_setdisabled(void *x, t_symbol *name, int32_t flag) noexcept
{
    t_object *attribute = object_attr_get(x, name);
    if (!attribute) return ZOL_ERR_GENERIC;
    auto *object = static_cast<t_object *>(x);
    t_hashtab *table = disabled_table(object, true);
    if (!table) return ZOL_ERR_GENERIC;
    // Kept under the name in x's own table, so the attribute, which other instances may share, is
    // untouched. Flag 5 is stored as 1; clearing stores 0 and keeps the entry.
    hashtab_storelong(table, name, flag ? 1 : 0);
    object_notify(object, marks_names().attr_setdisabled, attribute);
    return ZOL_ERR_NONE;
}

int32_t object_attr_getdisabled(void *x, t_symbol *name) noexcept
{
    if (!x || !liveobject_check(x)) return 0;
    auto *object = static_cast<t_object *>(x);
    // Once x has a table, it alone answers, even for names it lacks: after "a" is disabled on x,
    // asking for "b" gives 0 here without looking at the box's object or the attribute's own
    // "disabled".
    if (t_hashtab *table = disabled_table(object, false)) return disabled_in(table, name);
    t_class *c = object_class(object);
    if (c && (c->c_flags & ZOL_CLASS_FLAG_UI)) {
        if (t_hashtab *table = disabled_table(jbox_get_object(object), false))
            return disabled_in(table, name);
    }
    t_object *attribute = object_attr_get(object, name);
    return attribute && object_attr_getlong(attribute, marks_names().disabled) ? 1 : 0;
}

/* Frozen */

t_zol_err object_attr_freeze(void *x, t_symbol *name, int32_t flag) noexcept
{
    t_object *attribute = object_attr_get(x, name);
    if (!attribute) return ZOL_ERR_GENERIC;
    const MarksNames &k = marks_names();
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Read before any mark changes, as this is the value kept in "freezevalue". The block that
    // comes back in av is released below on success and failure alike.
    object_attr_getvalueof(x, name, &ac, &av);
    t_zol_err result = ZOL_ERR_NONE;
    if (object_attr_get(attribute, k.frozen)) {
        object_attr_setlong(attribute, k.frozen, flag);
        // Freezing again replaces the kept value with the present one. Unfreezing leaves the old
        // one in place, where object_attr_getfrozenvalue passes over it because "frozen" is 0.
        if (flag) object_attr_setvalueof(attribute, k.freezevalue, ac, av);
    } else if (!flag) {
        // Unfreezing what was never frozen is an error, and no notification goes out.
        result = ZOL_ERR_GENERIC;
    } else {
        t_object *value = attribute_new_atoms("freezevalue", attr_symbols()->atom, 0, ac, av);
        if (value && object_attr_addattr(x, name, value) != ZOL_ERR_NONE) object_free(value);
        add_char_mark(static_cast<t_object *>(x), name, "frozen", flag);
    }
    sysmem_freeptr(av);
    if (result != ZOL_ERR_NONE) return result;
    object_notify(x, k.attr_freeze, attribute);
    return ZOL_ERR_NONE;
}

t_zol_err object_attr_getfrozenvalue(void *x, t_symbol *name, int32_t frozenonly, int32_t *ac,
                                     t_atom **av) noexcept
{
    t_object *attribute = object_attr_get(x, name);
    if (!attribute) return ZOL_ERR_GENERIC;
    const MarksNames &k = marks_names();
    // A frozen attribute answers with its kept value. Otherwise frozenonly decides: set, the call
    // fails; clear, the current value is given.
    if (object_attr_getlong(attribute, k.frozen))
        return object_attr_getvalueof(attribute, k.freezevalue, ac, av);
    if (frozenonly) return ZOL_ERR_GENERIC;
    return object_attr_getvalueof(x, name, ac, av);
}

int32_t object_attr_isfrozen(void *x, t_symbol *name) noexcept
{
    t_object *attribute = object_attr_get(x, name);
    return attribute && object_attr_getlong(attribute, marks_names().frozen) ? 1 : 0;
}

/* Invisible */

t_zol_err object_attr_setinvisible(void *x, t_symbol *name, int32_t flag) noexcept
{
    t_object *attribute = object_attr_get(x, name);
    if (!attribute) return ZOL_ERR_GENERIC;
    const MarksNames &k = marks_names();
    if (object_attr_get(attribute, k.invisible)) {
        object_attr_setlong(attribute, k.invisible, flag);
    } else {
        // Unlike unfreezing, a flag of 0 without an earlier mark is no error: an "invisible"
        // attribute holding 0 is added and listeners are told.
        add_char_mark(static_cast<t_object *>(x), name, "invisible", flag);
    }
    object_notify(x, k.attr_setinvisible, attribute);
    return ZOL_ERR_NONE;
}

/* Special accessors */

t_zol_err object_attr_obsolete_getter(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // Reads as an empty value with success; either pointer may be null.
    if (ac) *ac = 0;
    if (av) *av = nullptr;
    return ZOL_ERR_NONE;
}

t_zol_err object_attr_obsolete_setter(void *, t_object *, int32_t, t_atom *) noexcept
{
    // Accepts the value and drops it, so setting an obsolete attribute does not fail.
    return ZOL_ERR_NONE;
}

t_zol_err attr_typedfun_set(void *target, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    if (!attribute) return ZOL_ERR_INVALID_PTR;
    // The method object hangs on the attribute as its "typedfun" value, and is checked to be live
    // before its entry is read.
    auto *holder = static_cast<t_object *>(object_attr_getobj(attribute, marks_names().typedfun));
    t_messlist *entry = holder && liveobject_check(holder) ? method_object_getmesslist(holder)
                                                           : nullptr;
    if (!entry) {
        error("attr_typedfun_set: no method object");
        // A missing method object is reported on the console only; the set itself still counts as
        // done.
        return ZOL_ERR_NONE;
    }
    char code = entry->m_type[0];
    // The first type code picks the call. ZOL_ARG_GIMME and 65 to 68 get the atoms unconverted,
    // straight through the function pointer: code 66 ends in fun(target, m_sym, ac, av), its
    // result ignored.
    if (code == ZOL_ARG_GIMME || (code >= 65 && code <= 68)) {
        if (entry->m_fun) {
            auto fun = as_function<void *(*)(void *, t_symbol *, t_atom_long, t_atom *)>(
                entry->m_fun);
            fun(target, entry->m_sym, ac, av);
        }
    } else if (code != ZOL_ARG_CANT && code != ZOL_ARG_GIMMEBACK) {
        // Other codes go through typedmess_call with the entry's types, except ZOL_ARG_CANT and
        // ZOL_ARG_GIMMEBACK, for which nothing is called and success is returned.
        typedmess_call(static_cast<t_object *>(target), entry, entry->m_sym, ac, av);
    }
    return ZOL_ERR_NONE;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Reaching attributes: finding one by name (the object's own table, then its class's, then the
   object's "attr_get" method), listing names, reading and writing values as atoms or as typed
   values, the function a message that names an attribute reaches, and touching. A value lives
   in the attribute's target: the object, or what its "attr_gettarget" method names. Every set
   marks the attribute; one the setter accepts notifies "attr_modified", from the box when the
   attribute was found through an object box. These calls take no lock of their own. */
#include "kernel/object/attributes/attr_internal.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/obex_internal.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/registry/registry_internal.h"
#include "kernel/object/symbols/symbol_internal.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t max_array_values = 256;
constexpr int32_t max_touched_names = 256;

t_object *live(void *x)
{
    return x && liveobject_check(x) ? static_cast<t_object *>(x) : nullptr;
}

// A class method looked up once and kept in the class record: 0 not yet, -1 absent. Any
// thread may fill the cache; every filler writes the same value.
method cached_method(method *cache, t_class *c, t_symbol *selector)
{
    std::atomic_ref<method> slot(*cache);
    method m = slot.load(std::memory_order_relaxed);
    if (!m) {
        t_messlist *entry = class_findmess(c, selector);
        m = entry && entry->m_fun ? entry->m_fun : reinterpret_cast<method>(-1);
        slot.store(m, std::memory_order_relaxed);
    }
    return m == reinterpret_cast<method>(-1) ? nullptr : m;
}

t_object *table_lookup(t_hashtab *table, t_symbol *name)
{
    t_object *found = nullptr;
    if (table && name) hashtab_lookup(table, name, &found);
    return found;
}

// Where a value call goes: the attribute, the object it was found on, and the box it was
// found through (null when none).
struct Found {
    t_object *attribute = nullptr;
    t_object *holder = nullptr;
    t_object *box = nullptr;
};

t_object *find_attribute(t_object *x, t_symbol *name);

Found find_for_value(t_object *x, t_symbol *name)
{
    Found found;
    found.attribute = find_attribute(x, name);
    found.holder = x;
    if (!found.attribute && isnewex(x)) {
        t_object *inside = jbox_get_object(x);
        found.attribute = object_attr_get(inside, name);
        found.holder = inside;
        found.box = x;
    }
    return found;
}

// One value into the caller's single atom; null when nothing was read.
const t_atom *read_one(void *x, t_symbol *name, t_atom *one)
{
    int32_t ac = 1;
    t_atom *av = one;
    if (object_attr_getvalueof(x, name, &ac, &av) != ZOL_ERR_NONE || ac < 1 || !av) {
        if (av != one) sysmem_freeptr(av);
        return nullptr;
    }
    if (av != one) {  // a getter that made its own block
        *one = av[0];
        sysmem_freeptr(av);
    }
    return one;
}

t_zol_err set_one(void *x, t_symbol *name, const t_atom &a)
{
    if (!x || !name) return ZOL_ERR_GENERIC;
    t_atom copy = a;
    return object_attr_setvalueof(x, name, 1, &copy);
}

template <class T, class Make>
t_zol_err set_array(void *x, t_symbol *name, int32_t count, const T *values, Make make)
{
    if (!x || !name || !values || count < 0 || count > max_array_values)
        return ZOL_ERR_GENERIC;
    t_atom atoms[max_array_values];
    for (int32_t i = 0; i < count; ++i) make(atoms + i, values[i]);
    return object_attr_setvalueof(x, name, count, atoms);
}

template <class T, class Read>
t_atom_long get_array(void *x, t_symbol *name, int32_t max, T *values, Read read)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(x, name, &ac, &av) != ZOL_ERR_NONE || !av) {
        sysmem_freeptr(av);
        return 0;
    }
    int32_t n = values ? std::clamp(std::min(max, ac), 0, ac) : 0;
    for (int32_t i = 0; i < n; ++i) values[i] = read(av + i);
    sysmem_freeptr(av);
    return ac;
}

// The selector as an attribute name: "getname" reads "name", anything else sets itself. A
// name never interned names no attribute: looking it up interns nothing, so stray "get..."
// messages do not grow the symbol table.
t_symbol *attribute_name_of(t_symbol *selector, int32_t *isget)
{
    if (std::strncmp(selector->s_name, "get", 3) == 0) {
        *isget = 1;
        return symtab_lookup(selector->s_name + 3, nullptr);
    }
    *isget = 0;
    return selector;
}

void *getdump_message(void *x, t_symbol *selector, int32_t ac, t_atom *av) noexcept
{
    object_attr_getdump(x, selector, ac, av);
    return nullptr;
}

t_messlist getdump_entry = {gensym("g_mess_attr_getdump"), as_method(getdump_message),
                            {ZOL_ARG_GIMME}};
t_messlist setvalueof_entry = {gensym("g_mess_attr_setvalueof"),
                               as_method(object_attr_setvalueof), {ZOL_ARG_GIMME}};

void *dumpout_message(void *x, t_symbol *selector, int32_t, t_atom *) noexcept
{
    if (!selector || std::strncmp(selector->s_name, "get", 3) != 0 || !selector->s_name[3])
        return reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_GENERIC));
    t_symbol *name = gensym(selector->s_name + 3);
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(x, name, &ac, &av) != ZOL_ERR_NONE) {
        sysmem_freeptr(av);
        return reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_GENERIC));
    }
    object_method(x, attr_symbols()->dumpout, name,
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(ac)), av);
    sysmem_freeptr(av);
    return nullptr;
}

}  // namespace

method attr_dumpout_method(void) noexcept
{
    return as_method(dumpout_message);
}

t_messlist *attr_getdump_entry(void) noexcept
{
    return &getdump_entry;
}

t_messlist *attr_setvalueof_entry(void) noexcept
{
    return &setvalueof_entry;
}

t_hashtab *attr_object_table(t_object *x, int32_t make) noexcept
{
    // The record's fixed slot answers without a table search.
    t_obex_record *record = obex_record(x);
    t_object *table = record ? std::atomic_ref<t_object *>(record->attributes)
                                   .load(std::memory_order_acquire)
                             : nullptr;
    if (table || !make) return reinterpret_cast<t_hashtab *>(table);
    t_symbol *key = attr_symbols()->attributes;
    t_hashtab *made = hashtab_new(7);
    if (!made) return nullptr;
    if (object_obex_storeflags(x, key, reinterpret_cast<t_object *>(made), 0) != ZOL_ERR_NONE) {
        object_free(made);
        return nullptr;
    }
    return made;
}

void attr_mark_modified(t_object *x, t_object *attribute) noexcept
{
    attr_flags_set(attribute, ZOL_ATTR_SETMARK);
    object_notify(x, attr_symbols()->attr_modified, attribute);
}

/* Finding and listing */

t_object *class_attr_get(t_class *c, t_symbol *name) noexcept
{
    // A class's attributes are read on every box made and seldom change: kept per thread.
    return c && name ? hashtab_lookup_kept(c->c_attributes, name) : nullptr;
}

t_zol_err class_attr_getnames(t_class *c, t_atom_long *count, t_symbol ***names) noexcept
{
    if (!c || !count || !names) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *names = nullptr;
    if (!c->c_attributes) return ZOL_ERR_NONE;
    return hashtab_getkeys(c->c_attributes, count, names);
}

namespace {

// object_attr_get for an object known to be live.
t_object *find_attribute(t_object *object, t_symbol *name)
{
    t_class *c = object_class_of(object);
    if (!c || !name) return nullptr;
    if (t_object *own = table_lookup(attr_object_table(object, 0), name)) return own;
    if (t_object *shared = class_attr_get(c, name)) return shared;
    method attr_get = cached_method(&c->c_attr_get, c, attr_symbols()->attr_get);
    if (!attr_get) return nullptr;
    void *const words[OBJECT_CALL_WORDS] = {object, name};
    return static_cast<t_object *>(object_call_words(attr_get, words));
}

}  // namespace

t_object *object_attr_get(void *x, t_symbol *name) noexcept
{
    t_object *object = live(x);
    return object ? find_attribute(object, name) : nullptr;
}

t_zol_err object_attr_getnames(void *x, t_atom_long *count, t_symbol ***names) noexcept
{
    t_object *object = live(x);
    t_class *c = object ? object_class(object) : nullptr;
    if (!c || !count || !names) return ZOL_ERR_INVALID_PTR;
    if (c->c_flags & ZOL_CLASS_FLAG_NOATTRIBUTES) return ZOL_ERR_NONE;
    if (method own = cached_method(&c->c_attr_getnames, c, attr_symbols()->attr_getnames)) {
        void *const words[OBJECT_CALL_WORDS] = {object, count, names};
        return static_cast<t_zol_err>(reinterpret_cast<t_ptr_int>(object_call_words(own, words)));
    }
    t_atom_long shared_count = 0;
    t_symbol **shared = nullptr;
    if (c->c_attributes) hashtab_getkeys(c->c_attributes, &shared_count, &shared);
    t_hashtab *table = attr_object_table(object, 0);
    if (!table) {
        *count = shared_count;
        *names = shared;
        return ZOL_ERR_NONE;
    }
    t_atom_long own_count = 0;
    t_symbol **own = nullptr;
    hashtab_getkeys(table, &own_count, &own);
    t_atom_long total = shared_count;
    for (t_atom_long i = 0; i < own_count; ++i) {
        if (!table_lookup(c->c_attributes, own[i])) ++total;
    }
    t_symbol **all = nullptr;
    if (total > 0) {
        all = reinterpret_cast<t_symbol **>(
            sysmem_newptr(static_cast<t_ptr_size>(total) * sizeof(t_symbol *)));
    }
    t_atom_long n = 0;
    if (all) {
        for (t_atom_long i = 0; i < shared_count; ++i) all[n++] = shared[i];
        for (t_atom_long i = 0; i < own_count; ++i) {
            if (!table_lookup(c->c_attributes, own[i])) all[n++] = own[i];
        }
    }
    sysmem_freeptr(shared);
    sysmem_freeptr(own);
    *count = n;
    *names = all;
    return total > 0 && !all ? ZOL_ERR_OUT_OF_MEMORY : ZOL_ERR_NONE;
}

namespace {

// Attributes gathered under a table's slot locks, to be marked after the locks are let go.
struct GatheredAttributes {
    static constexpr int capacity = 256;
    t_symbol *keys[capacity];
    t_object *values[capacity];
    int count = 0;
    int own_count = 0;          /* the first own_count came from the object's own table */
    bool overflow = false;
};

bool gathered_own(const GatheredAttributes &g, t_symbol *key)
{
    for (int i = 0; i < g.own_count; ++i) {
        if (g.keys[i] == key) return true;
    }
    return false;
}

void gather_attribute(t_hashtab_entry *entry, void *argument) noexcept
{
    auto *g = static_cast<GatheredAttributes *>(argument);
    if (!entry->value || gathered_own(*g, entry->key)) return;
    if (g->count == GatheredAttributes::capacity) {
        g->overflow = true;
        return;
    }
    g->keys[g->count] = entry->key;
    g->values[g->count++] = entry->value;
}

void clear_setmark(t_symbol *, t_object *attribute, void *) noexcept
{
    attr_flags_clear(attribute, ZOL_ATTR_SETMARK);
}

}  // namespace

namespace {

// The attributes attr_foreach visits, read from the tables; false when they are asked for by
// name instead (the class lists or finds its own) or are too many to gather.
bool gather_all(t_object *object, t_class *c, GatheredAttributes &gathered)
{
    const attr_symbol_table *k = attr_symbols();
    if (cached_method(&c->c_attr_getnames, c, k->attr_getnames) ||
        cached_method(&c->c_attr_get, c, k->attr_get))
        return false;
    hashtab_visit(attr_object_table(object, 0), gather_attribute, &gathered);
    gathered.own_count = gathered.count;
    if (gathered.overflow) return false;
    const int32_t listed =
        attr_class_gather(c, gathered.keys, gathered.values, GatheredAttributes::capacity,
                          gathered.own_count, &gathered.count);
    if (listed < 0) hashtab_visit(c->c_attributes, gather_attribute, &gathered);
    return listed != 0 && !gathered.overflow;
}

}  // namespace

void attr_foreach(t_object *x, t_attr_visit visit, void *context) noexcept
{
    t_object *object = live(x);
    t_class *c = object ? object_class(object) : nullptr;
    if (!c || !visit || (c->c_flags & ZOL_CLASS_FLAG_NOATTRIBUTES)) return;
    // A class that lists or finds attributes by its own methods is asked name by name; the
    // rest are walked table by table, without making the list of names.
    GatheredAttributes gathered;
    if (gather_all(object, c, gathered)) {
        for (int i = 0; i < gathered.count; ++i)
            visit(gathered.keys[i], gathered.values[i], context);
        return;
    }
    t_atom_long count = 0;
    t_symbol **all = nullptr;
    if (object_attr_getnames(object, &count, &all) != ZOL_ERR_NONE) return;
    for (t_atom_long i = 0; i < count; ++i)
        if (t_object *attribute = find_attribute(object, all[i])) visit(all[i], attribute, context);
    sysmem_freeptr(all);
}

bool attr_tables(t_object *x, t_hashtab **own, t_hashtab **shared) noexcept
{
    t_object *object = live(x);
    t_class *c = object ? object_class(object) : nullptr;
    if (!c || !own || !shared || (c->c_flags & ZOL_CLASS_FLAG_NOATTRIBUTES)) return false;
    const attr_symbol_table *k = attr_symbols();
    if (cached_method(&c->c_attr_getnames, c, k->attr_getnames) ||
        cached_method(&c->c_attr_get, c, k->attr_get))
        return false;
    *own = attr_object_table(object, 0);
    *shared = c->c_attributes;
    return true;
}

void attr_clear_setmarks(t_object *x) noexcept
{
    // Every box made clears some fifty marks: the class's are cleared in place on its list,
    // the object's own after one walk of its table.
    t_object *object = live(x);
    t_class *c = object ? object_class(object) : nullptr;
    if (!c || (c->c_flags & ZOL_CLASS_FLAG_NOATTRIBUTES)) return;
    const attr_symbol_table *k = attr_symbols();
    if (!cached_method(&c->c_attr_getnames, c, k->attr_getnames) &&
        !cached_method(&c->c_attr_get, c, k->attr_get)) {
        GatheredAttributes own;
        hashtab_visit(attr_object_table(object, 0), gather_attribute, &own);
        if (!own.overflow) {
            attr_flags_clear_each(own.values, own.count, ZOL_ATTR_SETMARK);
            t_object *others[GatheredAttributes::capacity];
            int32_t other_count = 0;
            if (attr_class_clearflags(c, own.keys, own.count, ZOL_ATTR_SETMARK, others,
                                      GatheredAttributes::capacity, &other_count) > 0) {
                attr_flags_clear_each(others, other_count, ZOL_ATTR_SETMARK);
                return;
            }
        }
    }
    attr_foreach(object, clear_setmark, nullptr);
}

method class_attr_method(t_class *c, t_symbol *selector, t_object **attribute,
                         int32_t *isget) noexcept
{
    int32_t get = 0;
    if (attribute) *attribute = nullptr;
    if (isget) *isget = 0;
    if (!c || !selector || !c->c_attributes) return nullptr;
    t_symbol *name = attribute_name_of(selector, &get);
    if (isget) *isget = get;
    t_object *found = class_attr_get(c, name);
    if (!found) return nullptr;
    if (attribute) *attribute = found;
    return attr_accessor(found, get);
}

method object_attr_method(void *x, t_symbol *selector, t_object **attribute,
                          int32_t *isget) noexcept
{
    if (attribute) *attribute = nullptr;
    if (isget) *isget = 0;
    t_object *object = live(x);
    t_class *c = object ? object_class(object) : nullptr;
    if (!c || !selector || (c->c_flags & ZOL_CLASS_FLAG_NOATTRIBUTES)) return nullptr;
    int32_t get = 0;
    t_symbol *name = attribute_name_of(selector, &get);
    if (isget) *isget = get;
    // The object's own attribute hides the class's.
    t_object *found = table_lookup(attr_object_table(object, 0), name);
    if (!found) found = class_attr_get(c, name);
    if (!found) return nullptr;
    if (attribute) *attribute = found;
    return attr_accessor(found, get);
}

int32_t object_attr_usercanget(void *x, t_symbol *name) noexcept
{
    t_object *attribute = object_attr_get(x, name);
    if (!attribute) return 0;
    return object_method(attribute, attr_symbols()->usercanget) ? 1 : 0;
}

int32_t object_attr_usercanset(void *x, t_symbol *name) noexcept
{
    t_object *attribute = object_attr_get(x, name);
    if (!attribute) return 0;
    return object_method(attribute, attr_symbols()->usercanset) ? 1 : 0;
}

/* Values */

t_zol_err object_attr_getvalueof(void *x, t_symbol *name, int32_t *ac, t_atom **av) noexcept
{
    t_object *object = live(x);
    // -1, not -2, for a null object or name, here and in the setters: the documented answer.
    if (!object || !name) return ZOL_ERR_GENERIC;
    Found found = find_for_value(object, name);
    if (!found.attribute) return ZOL_ERR_GENERIC;
    t_object *target = object_attr_gettarget(found.holder, name);
    method getter = attr_accessor(found.attribute, 1);
    if (!getter) return ZOL_ERR_GENERIC;
    return as_function<t_attr_getter>(getter)(target, found.attribute, ac, av);
}

namespace {

// A read-only attribute still holding its class's own setter: nothing of its class takes a
// value there, so a set would write where no code expects a change. A read-only attribute
// given a setter of its own leaves the answer to that setter.
bool sealed(t_object *attribute)
{
    if (!(attr_flags(attribute) & ZOL_ATTR_NOT_WRITABLE)) return false;
    static t_symbol *const set_default = gensym("set_default");
    method setter = nullptr;
    if (attr_record *r = attr_record_of(attribute)) {
        setter = r->setter;
    } else {
        const attr_symbol_table *k = attr_symbols();
        setter = reinterpret_cast<method>(object_method(attribute, k->getmethod, k->set));
    }
    return setter == reinterpret_cast<method>(object_method(attribute, set_default));
}

// The set itself, for a live object and what was found on it.
t_zol_err set_found(t_object *object, t_symbol *name, const Found &found, int32_t ac, t_atom *av)
{
    if (sealed(found.attribute)) return ZOL_ERR_GENERIC;
    t_object *target = object_attr_gettarget(found.holder, name);
    method setter = attr_accessor(found.attribute, 0);
    if (!setter) return ZOL_ERR_GENERIC;
    t_zol_err result = as_function<t_attr_setter>(setter)(target, found.attribute, ac, av);
    attr_flags_set(found.attribute, ZOL_ATTR_SETMARK);
    // A refused value changed nothing, so clients are not told to redraw or save it.
    if (result != ZOL_ERR_NONE) return result;
    t_symbol *modified = attr_symbols()->attr_modified;
    // The object (or its box) was checked by the caller; a target elsewhere was not.
    object_notify_live(found.box ? found.box : object, modified, found.attribute);
    if (!found.box && target != object) object_notify(target, modified, found.attribute);
    return result;
}

}  // namespace

t_object *attr_find(t_object *object, t_symbol *name) noexcept
{
    return object ? find_attribute(object, name) : nullptr;
}

int32_t attr_find_each(t_object *object, t_symbol *const *names, int32_t count,
                       t_object **found, t_attr_found_at *at) noexcept
{
    t_class *c = object ? object_class_of(object) : nullptr;
    if (!c || cached_method(&c->c_attr_get, c, attr_symbols()->attr_get)) return 0;
    if (attr_class_find_each(c, names, count, found, &at->edition) <= 0) return 0;
    // Adding an attribute to the object, or dropping its table, changes the edition too.
    at->own = attr_object_table(object, 0);
    return 1;
}

t_object *attr_find_found(t_object *object, t_symbol *name, t_object *class_found,
                          const t_attr_found_at *at) noexcept
{
    if (!name) return nullptr;
    if (attr_edition() != at->edition) return attr_find(object, name);
    if (t_object *own = table_lookup(at->own, name)) return own;  // hides the class's
    return class_found;
}

t_zol_err attr_setvalue_found(t_object *object, t_symbol *name, t_object *attribute, int32_t ac,
                              t_atom *av) noexcept
{
    if (!object || !name || !attribute) return ZOL_ERR_GENERIC;
    Found found;
    found.attribute = attribute;
    found.holder = object;
    return set_found(object, name, found, ac, av);
}

int32_t attr_set_unchanged_unheard(t_object *object, t_symbol *name, t_object *attribute,
                                   int32_t ac, const t_atom *av) noexcept
{
    if (!object || !name || !attribute) return 0;
    if (object_attr_gettarget(object, name) != object) return 0;
    // Who would hear the set: clients, the object itself, the box holding it (object_notify).
    if (t_obex_record *record = obex_record(object)) {
        const uint32_t flags =
            std::atomic_ref<uint32_t>(record->flags).load(std::memory_order_acquire);
        if (flags & (OBEX_FLAG_SELF | OBEX_FLAG_CLIENTS)) return 0;
        const t_class *c = object_class_of(object);
        if (c && (c->c_flags & ZOL_CLASS_FLAG_BOX) && !(c->c_flags & ZOL_CLASS_FLAG_UI) &&
            std::atomic_ref<t_object *>(record->box).load(std::memory_order_acquire))
            return 0;
    }
    return attr_offset_holds(attribute, object, ac, av);
}

t_zol_err attr_setvalue_live(t_object *object, t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    if (!object || !name) return ZOL_ERR_GENERIC;
    Found found = find_for_value(object, name);
    if (!found.attribute) return ZOL_ERR_GENERIC;
    return set_found(object, name, found, ac, av);
}

t_zol_err object_attr_setvalueof(void *x, t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    return attr_setvalue_live(live(x), name, ac, av);
}

void object_attr_getdump(void *x, t_symbol *selector, int32_t, t_atom *) noexcept
{
    if (!selector) return;
    method dumpout = zgetfn(static_cast<t_object *>(x), attr_symbols()->dumpout);
    if (!dumpout || std::strlen(selector->s_name) < 3) return;
    t_symbol *name = gensym(selector->s_name + 3);
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(x, name, &ac, &av) == ZOL_ERR_NONE) {
        void *const words[OBJECT_CALL_WORDS] = {
            x, name, reinterpret_cast<void *>(static_cast<t_ptr_int>(ac)), av};
        object_call_words(dumpout, words);
    }
    sysmem_freeptr(av);
}

t_zol_err object_attr_touch(void *x, t_symbol *name) noexcept
{
    t_object *attribute = object_attr_get(x, name);
    if (!attribute) return ZOL_ERR_GENERIC;
    attr_flags_set(attribute, ZOL_ATTR_SETMARK);
    return object_notify(x, attr_symbols()->attr_modified, attribute);
}

t_zol_err object_attr_touch_parse(void *x, const char *names) noexcept
{
    t_atom atoms[max_touched_names];
    int32_t ac = max_touched_names;
    t_atom *av = atoms;
    if (!names || atom_setparse(&ac, &av, names) != ZOL_ERR_NONE || ac <= 0) return ZOL_ERR_GENERIC;
    for (int32_t i = 0; i < ac; ++i) {
        t_symbol *name = atom_getsym(av + i);  // a string atom names it by its text
        if (object_attr_get(x, name)) object_attr_touch(x, name);
    }
    return ZOL_ERR_NONE;
}

/* Typed values */

t_zol_err object_attr_setlong(void *x, t_symbol *name, t_atom_long value) noexcept
{
    t_atom a;
    atom_setlong(&a, value);
    return set_one(x, name, a);
}

t_zol_err object_attr_setfloat(void *x, t_symbol *name, double value) noexcept
{
    t_atom a;
    atom_setfloat(&a, value);
    return set_one(x, name, a);
}

t_zol_err object_attr_setsym(void *x, t_symbol *name, t_symbol *value) noexcept
{
    t_atom a;
    atom_setsym(&a, value);
    return set_one(x, name, a);
}

t_zol_err object_attr_setchar(void *x, t_symbol *name, t_atom_long value) noexcept
{
    t_atom a;
    atom_setlong(&a, static_cast<int8_t>(static_cast<uint8_t>(value & 0xFF)));
    return set_one(x, name, a);
}

t_zol_err object_attr_setobj(void *x, t_symbol *name, void *value) noexcept
{
    t_atom a;
    atom_setobj(&a, value);
    return set_one(x, name, a);
}

t_atom_long object_attr_getlong(void *x, t_symbol *name) noexcept
{
    t_atom one;
    const t_atom *a = read_one(x, name, &one);
    return a ? atom_getlong(a) : 0;
}

t_atom_float object_attr_getfloat(void *x, t_symbol *name) noexcept
{
    t_atom one;
    const t_atom *a = read_one(x, name, &one);
    return a ? atom_getfloat(a) : 0.0;
}

t_symbol *object_attr_getsym(void *x, t_symbol *name) noexcept
{
    t_atom one;
    const t_atom *a = read_one(x, name, &one);
    return a ? atom_getsym(a) : nullptr;
}

int8_t object_attr_getchar(void *x, t_symbol *name) noexcept
{
    t_atom one;
    const t_atom *a = read_one(x, name, &one);
    return a ? static_cast<int8_t>(static_cast<uint8_t>(atom_getlong(a) & 0xFF)) : 0;
}

void *object_attr_getobj(void *x, t_symbol *name) noexcept
{
    t_atom one;
    const t_atom *a = read_one(x, name, &one);
    return a && a->a_type == atomtype_obj ? a->a_w.w_obj : nullptr;
}

t_zol_err object_attr_setlong_array(void *x, t_symbol *name, int32_t count,
                                    const t_atom_long *values) noexcept
{
    return set_array(x, name, count, values, [](t_atom *a, t_atom_long v) { atom_setlong(a, v); });
}

t_zol_err object_attr_setfloat_array(void *x, t_symbol *name, int32_t count,
                                     const float *values) noexcept
{
    return set_array(x, name, count, values, [](t_atom *a, float v) { atom_setfloat(a, v); });
}

t_zol_err object_attr_setdouble_array(void *x, t_symbol *name, int32_t count,
                                      const double *values) noexcept
{
    return set_array(x, name, count, values, [](t_atom *a, double v) { atom_setfloat(a, v); });
}

t_zol_err object_attr_setsym_array(void *x, t_symbol *name, int32_t count,
                                   t_symbol *const *values) noexcept
{
    return set_array(x, name, count, values, [](t_atom *a, t_symbol *v) { atom_setsym(a, v); });
}

t_zol_err object_attr_setchar_array(void *x, t_symbol *name, int32_t count,
                                    const uint8_t *values) noexcept
{
    return set_array(x, name, count, values, [](t_atom *a, uint8_t v) { atom_setlong(a, v); });
}

t_atom_long object_attr_getlong_array(void *x, t_symbol *name, int32_t max,
                                      t_atom_long *values) noexcept
{
    return get_array(x, name, max, values, [](const t_atom *a) { return atom_getlong(a); });
}

t_atom_long object_attr_getfloat_array(void *x, t_symbol *name, int32_t max,
                                       float *values) noexcept
{
    return get_array(x, name, max, values,
                     [](const t_atom *a) { return static_cast<float>(atom_getfloat(a)); });
}

t_atom_long object_attr_getdouble_array(void *x, t_symbol *name, int32_t max,
                                        double *values) noexcept
{
    return get_array(x, name, max, values, [](const t_atom *a) { return atom_getfloat(a); });
}

t_atom_long object_attr_getsym_array(void *x, t_symbol *name, int32_t max,
                                     t_symbol **values) noexcept
{
    return get_array(x, name, max, values, [](const t_atom *a) { return atom_getsym(a); });
}

t_atom_long object_attr_getchar_array(void *x, t_symbol *name, int32_t max,
                                      uint8_t *values) noexcept
{
    return get_array(x, name, max, values, [](const t_atom *a) {
        return static_cast<uint8_t>(atom_getlong(a) & 0xFF);
    });
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Per-object storage. An object's obex is a 7-slot hash table whose owner pointer holds the
   object's registration record. The class's obex offset says where the table pointer lives:
   above 0 in the instance; 0 in the first inlet record, where an obex container stands in
   while the object has no inlet; below 0 nowhere. Keys "#P", "#B" and "#S" live only in fixed
   slots of the record, "attributes" in the table and a slot, so the common look-ups need no
   table search. Built on the obex: sticky tables, per-object methods, cloning, the value
   protocol, class commands, patcher-argument placeholders and enumeration entries. Making an
   obex in the instance is one compare-and-swap, so two threads making one for the same object
   end with one. */
#include "kernel/object/objects/obex_internal.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/messages/delivery_edition_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_free_unseen.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/registry/registry_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t obex_slots = 1;
constexpr int32_t sticky_slots = 7;
constexpr int32_t command_slots = 59;

struct Keys {
    t_symbol *attributes = gensym("attributes");
    t_symbol *patcher = gensym("#P");
    t_symbol *box = gensym("#B");
    t_symbol *scheduler = gensym("#S");
    t_symbol *dumpout = gensym("dumpout");
    t_symbol *methods = gensym("methods");
    t_symbol *all = gensym("all");
    t_symbol *object_clone = gensym("object_clone");
    t_symbol *setvalueof = gensym("setvalueof");
    t_symbol *setvalueof_ext = gensym("setvalueof_ext");
    t_symbol *getvalueof = gensym("getvalueof");
    t_symbol *getvalueof_ext = gensym("getvalueof_ext");
    t_symbol *attr_deleted = gensym("attr_deleted");
    t_symbol *commandtab = gensym("commandtab");
    t_symbol *enablertab = gensym("enablertab");
    t_symbol *nobox = gensym("nobox");
    t_symbol *arguments = gensym("arguments");
    t_symbol *enumenabled = gensym("enumenabled");
};

// Inline: every store and fixed-slot look-up asks for it, and the first-use test is one byte.
[[gnu::always_inline]] inline const Keys &keys()
{
    static const Keys all;
    return all;
}

/* The record and its fixed slots */

t_obex_record *record_of(t_hashtab *obex)
{
    return static_cast<t_obex_record *>(hashtab_getowner(obex));
}

// Inline: asked on every look-up and store in an object's own table.
[[gnu::always_inline]] inline t_object **fixed_slot(t_obex_record *record, t_symbol *key)
{
    const Keys &k = keys();
    if (key == k.attributes) return &record->attributes;
    if (key == k.patcher) return &record->patcher;
    if (key == k.box) return &record->box;
    if (key == k.scheduler) return &record->scheduler;
    return nullptr;
}

bool fixed_slot_only(t_symbol *key)
{
    const Keys &k = keys();
    return key == k.patcher || key == k.box || key == k.scheduler;
}

// Fixed slots are read by any thread without a lock.
t_object *slot_load(t_object **slot)
{
    return std::atomic_ref<t_object *>(*slot).load(std::memory_order_acquire);
}

void slot_store(t_object **slot, t_object *value)
{
    std::atomic_ref<t_object *>(*slot).store(value, std::memory_order_release);
}

t_obex_container *first_inlet(t_object *x)
{
    return reinterpret_cast<t_obex_container *>(x->o_inlet);
}

// The record lives in the table's own block, so an object's storage is one allocation.
t_hashtab *obex_make()
{
    void *room = nullptr;
    t_hashtab *table = hashtab_new_withroom(obex_slots, sizeof(t_obex_record), &room);
    if (!table) return nullptr;
    auto *record = static_cast<t_obex_record *>(room);
    record->notify = OBEX_NOTIFY_UNKNOWN;
    record->retain = 1;
    hashtab_setowner(table, record);
    return table;
}

// A record kept without a table (obex_isbare), tagged as obex_word answers it.
t_hashtab *bare_make()
{
    auto *record = static_cast<t_obex_record *>(smallblock_alloc(sizeof(t_obex_record)));
    if (!record) return nullptr;
    std::memset(static_cast<void *>(record), 0, sizeof *record);
    record->notify = OBEX_NOTIFY_UNKNOWN;
    record->retain = 1;
    return reinterpret_cast<t_hashtab *>(reinterpret_cast<uintptr_t>(record) | obex_bare_mark);
}

// Frees a table or bare record no object points at any more. The dump outlet and the patcher
// and box are never the table's to free. The table is its owner's alone: it is freed the short
// way (its destructor and its memory), inside the owner's free or before anyone saw it.
void obex_destroy(t_hashtab *obex)
{
    if (obex_isbare(obex)) {
        t_obex_record *record = obex_bare_record(obex);
        if (record->box) outlet_positions_changed();
        // Kept in the record alone by a class that makes records on first need (obex_store).
        if (t_object *attributes = record->attributes) freeobject(attributes);
        smallblock_free(record);
        return;
    }
    const Keys &k = keys();
    t_symbol *const kept[] = {k.dumpout, k.patcher, k.box};
    hashtab_chuckkeys(obex, kept, 3);
    t_obex_record *record = record_of(obex);
    if (record && record->box) outlet_positions_changed();
    hashtab_setowner(obex, nullptr);
    const bool own_room = record && record == hashtab_room(obex);  // freed with the table
    object_free_unseen(reinterpret_cast<t_object *>(obex));
    if (!own_room) smallblock_free(record);  // a bare record the table was made around
}

// The class only names the container (inlet code tells it from an inlet by its name): the
// container itself is a plain kernel block, never a live object, as nothing outside the owner
// ever holds it and every box-class object without an inlet carries one.
t_class *container_class()
{
    // A function-local static: made once, published to every thread, and asked for with one
    // guard test on every container made.
    static t_class *const made = [] {
        t_class *c = class_new("obex_container", nullptr, nullptr,
                               sizeof(t_obex_container), nullptr, 0);
        if (!c) return c;
        c->c_tiny = 1;  // never an obex of its own
        class_register(keys().nobox, c);
        return c;
    }();
    return made;
}

t_zol_err set_behind_inlet(t_object *x, t_hashtab *obex)
{
    t_obex_container *inlet = first_inlet(x);
    if (!inlet) {
        if (!obex) return ZOL_ERR_NONE;
        t_class *c = container_class();
        inlet = c ? static_cast<t_obex_container *>(smallblock_alloc(sizeof *inlet)) : nullptr;
        if (!inlet) return ZOL_ERR_GENERIC;
        std::memset(static_cast<void *>(inlet), 0, sizeof *inlet);
        inlet->messlist = c->c_messlist + 1;
        inlet->owner = x;
        x->o_inlet = reinterpret_cast<struct inlet *>(inlet);
    }
    if (!inlet->obex || !obex || inlet->obex == obex) {
        inlet->obex = obex;
        return ZOL_ERR_NONE;
    }
    error("object_obex_set_sneaky: already existing outlet object %s for %s",
          obex_isbare(inlet->obex) ? "obex" : object_classname(inlet->obex)->s_name,
          object_classname(x)->s_name);
    return ZOL_ERR_GENERIC;
}

t_object *live(void *x)
{
    return liveobject_check(x) ? static_cast<t_object *>(x) : nullptr;
}

// A table kept in the obex under key (sticky tables, "methods", "attributes"), made when asked.
t_hashtab *obex_table(t_object *x, t_symbol *key, bool make)
{
    t_object *table = nullptr;
    object_obex_lookup(x, key, &table);
    if (table || !make) return reinterpret_cast<t_hashtab *>(table);
    t_hashtab *made = hashtab_new(sticky_slots);
    if (!made) return nullptr;
    if (object_obex_storeflags(x, key, reinterpret_cast<t_object *>(made), 0) != ZOL_ERR_NONE) {
        freeobject(reinterpret_cast<t_object *>(made));
        return nullptr;
    }
    return made;
}

// Removes a key from a table of the obex; frees the value by its flags when asked.
t_zol_err obex_table_remove(void *x, t_symbol *table_key, t_symbol *key, bool free_value)
{
    if (!x || !key) return ZOL_ERR_INVALID_PTR;
    t_object *object = live(x);
    if (!object) return ZOL_ERR_INVALID_PTR;
    if (!obex_word(object)) return ZOL_ERR_GENERIC;
    t_hashtab *table = obex_table(object, table_key, false);
    if (!table) return ZOL_ERR_GENERIC;
    if (free_value) {
        hashtab_delete(table, key);
    } else {
        hashtab_chuckkey(table, key);
    }
    return ZOL_ERR_NONE;
}

void *call_words(method fun, void *x, void *p1, void *p2, void *p3, void *p4)
{
    void *const words[OBJECT_CALL_WORDS] = {x, p1, p2, p3, p4, nullptr, nullptr, nullptr, nullptr};
    return object_call_words(fun, words);
}

method class_table_function(void *x, t_symbol *table_key, t_symbol *name)
{
    t_object *object = live(x);
    t_class *c = object ? object_class_of(object) : nullptr;
    auto *table = c ? static_cast<t_hashtab *>(class_extra_lookup(c, table_key)) : nullptr;
    t_object *found = nullptr;
    if (!table || !name || hashtab_lookup(table, name, &found) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<method>(found);
}

t_hashtab *class_command_table(t_class *c, t_symbol *key)
{
    auto *table = static_cast<t_hashtab *>(class_extra_lookup(c, key));
    if (table) return table;
    table = hashtab_new(command_slots);
    if (!table) return nullptr;
    object_method(table, gensym("readonly"), reinterpret_cast<void *>(1));
    class_extra_storeflags(c, key, reinterpret_cast<t_object *>(table), 0);
    return table;
}

}  // namespace

/* Finding, making and freeing */

t_hashtab *object_obex(t_object *x) noexcept
{
    t_hashtab *word = obex_word(x);
    return obex_isbare(word) ? obex_enforce(x) : word;
}

namespace {

// The table for an object that kept its record bare: made around that record, which stays
// where it is, as other threads may be reading its fixed slots.
t_hashtab *wrap_bare(t_object *x, t_hashtab *bare, t_hashtab **slot)
{
    t_hashtab *table = hashtab_new(obex_slots);
    if (!table) return nullptr;
    t_obex_record *record = obex_bare_record(bare);
    // An attribute table kept in the record alone is the table's from now on, as if stored
    // there (freed with it, listed among its keys).
    t_object *attributes = slot_load(&record->attributes);
    if (attributes && hashtab_storeflags(table, keys().attributes, attributes, 0) != ZOL_ERR_NONE) {
        object_free_unseen(reinterpret_cast<t_object *>(table));
        return nullptr;
    }
    hashtab_setowner(table, record);
    bool placed = false;
    if (slot) {
        t_hashtab *expected = bare;
        placed = std::atomic_ref<t_hashtab *>(*slot).compare_exchange_strong(
            expected, table, std::memory_order_acq_rel, std::memory_order_acquire);
    } else if (first_inlet(x) && first_inlet(x)->obex == bare) {
        first_inlet(x)->obex = table;
        placed = true;
    }
    if (placed) return table;
    hashtab_setowner(table, nullptr);  // the record is not the table's to free
    if (attributes) hashtab_chuckkey(table, keys().attributes);  // nor its attributes
    object_free_unseen(reinterpret_cast<t_object *>(table));
    return obex_find(x);
}

}  // namespace

t_hashtab *obex_enforce(t_object *x) noexcept
{
    t_hashtab *word = obex_word(x);
    if (word && !obex_isbare(word)) return word;
    t_class *c = object_class_of(x);
    t_hashtab **slot = obex_instance_slot(x, c);
    if (!slot && !obex_behind_inlet(c)) return nullptr;
    if (word) return wrap_bare(x, word, slot);
    t_hashtab *made = obex_make();
    if (!made) return nullptr;
    if (slot) {
        t_hashtab *expected = nullptr;
        if (std::atomic_ref<t_hashtab *>(*slot).compare_exchange_strong(
                expected, made, std::memory_order_acq_rel, std::memory_order_acquire)) {
            return made;
        }
        obex_destroy(made);  // another thread made one first
        return expected;
    }
    if (set_behind_inlet(x, made) != ZOL_ERR_NONE) obex_destroy(made);
    return obex_find(x);
}

namespace {

// What the object keeps as its obex, made when missing: a bare record behind the first inlet
// or in the slot of a class that makes it on first need, else a table. Null when the object
// cannot carry one.
t_hashtab *obex_word_enforce(t_object *x)
{
    if (t_hashtab *word = obex_word(x)) return word;
    t_class *c = object_class_of(x);
    t_hashtab **slot = obex_instance_slot(x, c);
    if (slot ? !c->c_obexlazy : !obex_behind_inlet(c)) return obex_enforce(x);
    t_hashtab *made = bare_make();
    if (!made) return nullptr;
    if (slot) {
        t_hashtab *expected = nullptr;
        if (!std::atomic_ref<t_hashtab *>(*slot).compare_exchange_strong(
                expected, made, std::memory_order_acq_rel, std::memory_order_acquire)) {
            obex_destroy(made);  // another thread made one first
        }
    } else if (set_behind_inlet(x, made) != ZOL_ERR_NONE) {
        obex_destroy(made);
    }
    return obex_word(x);
}

}  // namespace

t_obex_record *obex_record_enforce(t_object *x) noexcept
{
    t_hashtab *word = obex_word_enforce(x);
    return word ? obex_table_record(word) : nullptr;
}

void obex_free(t_object *x) noexcept
{
    if (t_hashtab *obex = obex_word(x)) obex_free_table(x, obex);
}

void obex_free_table(t_object *x, t_hashtab *obex) noexcept
{
    if (!obex_isbare(obex) && !liveobject_check(obex)) {
        cpost("object_obex_free: %lx: bad obex object",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(obex)));
        return;
    }
    registry_detach_all(x);
    // Cleared first, so destructors of the values freed below find no half-freed obex.
    t_class *c = object_class_of(x);
    if (t_hashtab **slot = obex_instance_slot(x, c)) {
        std::atomic_ref<t_hashtab *>(*slot).store(nullptr, std::memory_order_release);
    } else {
        first_inlet(x)->obex = nullptr;
    }
    obex_destroy(obex);
}

void obex_container_free(struct inlet *container) noexcept
{
    auto *x = reinterpret_cast<t_obex_container *>(container);
    if (!x) return;
    t_hashtab *obex = x->obex;
    x->obex = nullptr;
    if (obex) obex_destroy(obex);
    smallblock_free(x);
}

t_object *obex_method_object(t_object *x, t_symbol *selector) noexcept
{
    t_class *c = object_class_of(x);
    if (!c || !(c->c_flags & ZOL_CLASS_FLAG_OBJECT_METHODS) || !selector) return nullptr;
    t_hashtab *table = obex_table(x, keys().methods, false);
    t_object *found = nullptr;
    if (table) hashtab_lookup(table, selector, &found);
    return found;
}

method obex_findmethod(t_object *x, t_symbol *selector) noexcept
{
    auto none = reinterpret_cast<method>(method_false);
    if (t_object *own = obex_method_object(x, selector)) {
        method m = method_object_getmethod(own);
        if (m && m != none) return m;
    }
    method m = class_method(object_class_of(x), selector);
    return m && m != none ? m : nullptr;
}

/* The exported calls */

t_hashtab *object_obex_get(void *x) noexcept
{
    t_object *object = live(x);
    return object ? object_obex(object) : nullptr;
}

t_zol_err object_obex_set(void *x, t_hashtab *obex) noexcept
{
    t_object *object = live(x);
    t_class *c = object ? object_class_of(object) : nullptr;
    if (!c) return ZOL_ERR_GENERIC;
    outlet_positions_changed();  // the "#B" slot comes with the table
    if (t_hashtab **slot = obex_instance_slot(object, c)) {
        std::atomic_ref<t_hashtab *>(*slot).store(obex, std::memory_order_release);
        return ZOL_ERR_NONE;
    }
    if (obex_behind_inlet(c)) return set_behind_inlet(object, obex);
    return ZOL_ERR_GENERIC;
}

t_hashtab *object_obex_enforce(void *x) noexcept
{
    t_object *object = live(x);
    return object ? obex_enforce(object) : nullptr;
}

t_zol_err object_obex_storeflags(void *x, t_symbol *key, t_object *value, int32_t flags) noexcept
{
    if (!x || !key) return ZOL_ERR_INVALID_PTR;
    t_object *object = live(x);
    if (!object) return ZOL_ERR_INVALID_PTR;
    return obex_store(object, key, value, flags);
}

t_zol_err obex_store(t_object *object, t_symbol *key, t_object *value, int32_t flags) noexcept
{
    // Keys kept only in fixed slots need no table: a bare record takes them. So does the
    // attribute table of an object whose class makes its record on first need (an attribute's
    // own attributes, set while its class is set up), which the record then owns.
    bool table_needed = !fixed_slot_only(key);
    if (table_needed && key == keys().attributes && object_class_of(object)->c_obexlazy)
        table_needed = !obex_isbare(obex_word_enforce(object));
    t_hashtab *obex = table_needed ? obex_enforce(object) : obex_word_enforce(object);
    if (!obex) return ZOL_ERR_GENERIC;
    t_zol_err result = ZOL_ERR_NONE;
    if (table_needed) result = hashtab_storeflags(obex, key, value, flags);
    if (t_obex_record *record = obex_table_record(obex)) {
        if (t_object **slot = fixed_slot(record, key)) {
            if (key == keys().box && slot_load(slot) != value) outlet_positions_changed();
            slot_store(slot, value);
        }
    }
    if (key == keys().attributes) attr_edition_bump();  // the object's attribute table changed
    return result;
}

t_zol_err object_obex_store(void *x, t_symbol *key, t_object *value) noexcept
{
    return object_obex_storeflags(x, key, value, 0);
}

t_zol_err object_obex_storesym(void *x, t_symbol *key, t_symbol *value) noexcept
{
    return object_obex_storeflags(x, key, reinterpret_cast<t_object *>(value), ZOL_OBJ_FLAG_DATA);
}

t_zol_err object_obex_storelong(void *x, t_symbol *key, t_atom_long value) noexcept
{
    return object_obex_storeflags(x, key, reinterpret_cast<t_object *>(value), ZOL_OBJ_FLAG_DATA);
}

t_zol_err object_obex_lookup(void *x, t_symbol *key, t_object **out_value) noexcept
{
    if (out_value) *out_value = nullptr;
    if (!out_value || !key) return ZOL_ERR_INVALID_PTR;
    t_object *object = live(x);
    return object ? obex_lookup(object, key, out_value) : t_zol_err{ZOL_ERR_GENERIC};
}

t_zol_err obex_lookup(t_object *x, t_symbol *key, t_object **out_value) noexcept
{
    *out_value = nullptr;
    t_hashtab *obex = obex_word(x);
    if (!obex) return ZOL_ERR_GENERIC;
    if (t_obex_record *record = obex_table_record(obex)) {
        if (t_object **slot = fixed_slot(record, key)) {
            *out_value = slot_load(slot);
            return ZOL_ERR_NONE;
        }
    }
    if (obex_isbare(obex)) return ZOL_ERR_GENERIC;  // as an empty table answers
    return hashtab_lookup(obex, key, out_value);
}

namespace {

// A table set from outside may have no record: its keys are then only in the table.
t_object *fixed_or_looked_up(t_object *x, t_object *t_obex_record::*field,
                             t_symbol *Keys::*key)
{
    t_hashtab *obex = obex_word(x);
    if (!obex) return nullptr;
    if (t_obex_record *record = obex_table_record(obex)) return slot_load(&(record->*field));
    t_object *found = nullptr;
    hashtab_lookup(obex, keys().*key, &found);
    return found;
}

}  // namespace

t_object *obex_patcher_of(t_object *x) noexcept
{
    return fixed_or_looked_up(x, &t_obex_record::patcher, &Keys::patcher);
}

t_object *obex_scheduler_of(t_object *x) noexcept
{
    return fixed_or_looked_up(x, &t_obex_record::scheduler, &Keys::scheduler);
}

t_object *obex_scheduler_and_patcher_of(t_object *x, t_object **patcher) noexcept
{
    t_hashtab *obex = obex_word(x);
    t_obex_record *record = obex ? obex_table_record(obex) : nullptr;
    if (!record) [[unlikely]] {  // a table set from outside: its keys are only in the table
        *patcher = obex_patcher_of(x);
        return obex_scheduler_of(x);
    }
    *patcher = slot_load(&record->patcher);
    return slot_load(&record->scheduler);
}

t_zol_err object_obex_lookupsym(void *x, t_symbol *key, t_symbol **out_value) noexcept
{
    t_object *value = nullptr;
    t_zol_err result = object_obex_lookup(x, key, &value);
    if (out_value) *out_value = reinterpret_cast<t_symbol *>(value);
    return out_value ? result : t_zol_err{ZOL_ERR_INVALID_PTR};
}

t_zol_err object_obex_lookuplong(void *x, t_symbol *key, t_atom_long *out_value) noexcept
{
    t_object *value = nullptr;
    t_zol_err result = object_obex_lookup(x, key, &value);
    if (out_value) *out_value = reinterpret_cast<t_atom_long>(value);
    return out_value ? result : t_zol_err{ZOL_ERR_INVALID_PTR};
}

t_zol_err object_obex_chuck(void *x, t_symbol *key) noexcept
{
    t_hashtab *obex = object_obex_get(x);
    if (!obex) return ZOL_ERR_GENERIC;
    t_zol_err result = hashtab_chuckkey(obex, key);
    if (key == keys().attributes) attr_edition_bump();  // the object's attribute table went
    return result;
}

void object_obex_dumpout(void *x, t_symbol *selector, int32_t ac, t_atom *av) noexcept
{
    t_object *outlet = nullptr;
    object_obex_lookup(x, keys().dumpout, &outlet);
    if (outlet) {
        outlet_anything(reinterpret_cast<t_outlet *>(outlet), selector, static_cast<int16_t>(ac),
                        av);
    }
}

void object_obex_free(void *) noexcept
{
}

void object_obex_quickref(void *, t_atom_long *, t_symbol **) noexcept
{
    post_warning_formatted("object_obex_quickref obsolete");
}

/* Sticky tables and per-object methods */

t_zol_err object_sticky(void *x, t_symbol *table_key, t_symbol *key, t_object *value) noexcept
{
    if (!x || !table_key || !key || !value) return ZOL_ERR_INVALID_PTR;
    t_object *object = live(x);
    if (!object) return ZOL_ERR_INVALID_PTR;
    t_hashtab *table = obex_table(object, table_key, true);
    if (!table) return ZOL_ERR_GENERIC;
    t_zol_err result = hashtab_storeflags(table, key, value, 0);
    if (table_key == keys().attributes) attr_edition_bump();  // an attribute of the object
    return result;
}

t_zol_err object_sticky_clear(void *x, t_symbol *table_key, t_symbol *key) noexcept
{
    if (!x || !table_key) return ZOL_ERR_INVALID_PTR;
    t_object *object = live(x);
    if (!object) return ZOL_ERR_INVALID_PTR;
    if (!obex_word(object)) return ZOL_ERR_GENERIC;
    if (key && key != keys().all) {
        t_hashtab *table = obex_table(object, table_key, false);
        t_zol_err result = table ? hashtab_delete(table, key) : t_zol_err{ZOL_ERR_GENERIC};
        // An attribute of the object went: what was found of them is looked up again.
        if (table_key == keys().attributes) attr_edition_bump();
        return result;
    }
    t_hashtab *obex = obex_enforce(object);
    if (!obex) return ZOL_ERR_GENERIC;
    t_zol_err result = hashtab_delete(obex, table_key);
    // The fixed slot must not keep the freed table.
    t_obex_record *record = record_of(obex);
    if (t_object **slot = record ? fixed_slot(record, table_key) : nullptr) {
        if (result == ZOL_ERR_NONE) slot_store(slot, nullptr);
    }
    if (table_key == keys().attributes) attr_edition_bump();
    return result;
}

t_zol_err object_addmethod(void *x, method m, const char *selector, ...) noexcept
{
    t_object *object = live(x);
    if (!object) return ZOL_ERR_INVALID_PTR;
    if (!selector) return ZOL_ERR_INVALID_PTR;
    t_class *c = object_class_of(object);
    std::atomic_ref<uint32_t>(c->c_flags)
        .fetch_or(ZOL_CLASS_FLAG_OBJECT_METHODS, std::memory_order_relaxed);
    // Targets kept of the class's methods no longer stand for its objects.
    delivery_edition_bump();
    t_messlist entry = {};
    entry.m_sym = gensym(selector);
    entry.m_fun = m;
    va_list codes;
    va_start(codes, selector);
    for (int i = 0; i < 7; ++i) {
        int code = va_arg(codes, int);
        if (code == 0) break;
        entry.m_type[i] = static_cast<char>(code);
    }
    va_end(codes);
    t_object *method_object = method_object_new_messlist(&entry);
    if (!method_object) return ZOL_ERR_NONE;
    if (object_sticky(object, keys().methods, entry.m_sym, method_object) != ZOL_ERR_NONE)
        freeobject(method_object);
    return ZOL_ERR_NONE;
}

t_zol_err object_chuckmethod(void *x, t_symbol *selector) noexcept
{
    return obex_table_remove(x, keys().methods, selector, false);
}

t_zol_err object_deletemethod(void *x, t_symbol *selector) noexcept
{
    return obex_table_remove(x, keys().methods, selector, true);
}

t_zol_err object_chuckattr(void *x, t_symbol *name) noexcept
{
    attr_edition_bump();
    return obex_table_remove(x, keys().attributes, name, false);
}

t_zol_err object_deleteattr(void *x, t_symbol *name) noexcept
{
    if (!x || !name) return ZOL_ERR_INVALID_PTR;
    t_object *object = live(x);
    if (!object) return ZOL_ERR_INVALID_PTR;
    t_hashtab *table = obex_find(object) ? obex_table(object, keys().attributes, false) : nullptr;
    t_object *attribute = nullptr;
    if (table) hashtab_lookup(table, name, &attribute);
    if (attribute) object_notify(object, keys().attr_deleted, attribute);
    attr_edition_bump();
    return obex_table_remove(x, keys().attributes, name, true);
}

/* Cloning */

void *object_clone(void *x) noexcept
{
    return object_method(x, keys().object_clone);
}

int32_t class_clonable(t_class *c) noexcept
{
    if (!c) return 0;
    method m = class_method(c, keys().object_clone);
    return m && m != reinterpret_cast<method>(method_false) ? 1 : 0;
}

int32_t object_clonable(void *x) noexcept
{
    t_object *object = live(x);
    return object ? class_clonable(object_class_of(object)) : 0;
}

void *object_clone_generic(void *x) noexcept
{
    t_object *source = live(x);
    t_class *c = source ? object_class_of(source) : nullptr;
    if (!c) return nullptr;
    auto *copy = static_cast<t_object *>(object_alloc(c));
    if (!copy) return nullptr;
    // The byte copy would hand the copy the source's obex (and with it the source's record,
    // registration and per-object methods): the copy keeps the obex and inlet made for it.
    t_hashtab *own_obex = obex_word(copy);
    struct inlet *own_inlet = c->c_tiny ? nullptr : copy->o_inlet;
    std::memcpy(static_cast<void *>(copy), source, c->c_size);
    if (!c->c_tiny) {
        copy->o_inlet = own_inlet;
        copy->o_outlet = nullptr;
    }
    if (t_hashtab **slot = obex_instance_slot(copy, c))
        std::atomic_ref<t_hashtab *>(*slot).store(own_obex, std::memory_order_release);

    t_hashtab *attributes = obex_table(source, keys().attributes, false);
    if (!attributes || hashtab_getsize(attributes) == 0) return copy;
    t_hashtab *copied = obex_table(copy, keys().attributes, true);
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (!copied || hashtab_getkeys(attributes, &count, &names) != ZOL_ERR_NONE) return copy;
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *attribute = nullptr;
        hashtab_lookup(attributes, names[i], &attribute);
        if (auto *clone = static_cast<t_object *>(object_clone(attribute)))
            hashtab_storeflags(copied, names[i], clone, 0);
    }
    sysmem_freeptr(names);
    return copy;
}

/* The value protocol */

t_zol_err object_setvalueof_ext(void *x, int32_t ac, t_atom *av, void *extra) noexcept
{
    t_object *object = live(x);
    if (!object || ac <= 0 || !av) return ZOL_ERR_INVALID_PTR;
    const Keys &k = keys();
    void *count = reinterpret_cast<void *>(static_cast<intptr_t>(ac));
    void *result = nullptr;
    if (extra && obex_findmethod(object, k.setvalueof_ext)) {
        result = object_method(object, k.setvalueof_ext, count, av, extra);
    } else {
        result = object_method(object, k.setvalueof, count, av);
    }
    object_notify(object, k.setvalueof, nullptr);
    return static_cast<t_zol_err>(reinterpret_cast<intptr_t>(result));
}

t_zol_err object_setvalueof(void *x, int32_t ac, t_atom *av) noexcept
{
    return object_setvalueof_ext(x, ac, av, nullptr);
}

t_zol_err object_getvalueof_ext(void *x, int32_t *ac, t_atom **av, void *extra) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    t_object *object = live(x);
    if (!object) return ZOL_ERR_INVALID_PTR;
    const Keys &k = keys();
    void *result = nullptr;
    if (extra && obex_findmethod(object, k.getvalueof_ext)) {
        result = object_method(object, k.getvalueof_ext, ac, av, extra);
    } else {
        result = object_method(object, k.getvalueof, ac, av);
    }
    return static_cast<t_zol_err>(reinterpret_cast<intptr_t>(result));
}

t_zol_err object_getvalueof(void *x, int32_t *ac, t_atom **av) noexcept
{
    return object_getvalueof_ext(x, ac, av, nullptr);
}

/* Class commands */

void *class_addcommand(t_class *c, method command, method enabler, method handler,
                       const char *name) noexcept
{
    if (!c || !command || !name) return nullptr;
    const Keys &k = keys();
    t_hashtab *commands = class_command_table(c, k.commandtab);
    t_hashtab *enablers = class_command_table(c, k.enablertab);
    class_addmethod(c, handler ? handler : command, name, ZOL_ARG_GIMMEBACK, 0);
    t_symbol *s = gensym(name);
    // Functions, not objects: stored as data so the tables never free or message them.
    if (commands)
        hashtab_storeflags(commands, s, reinterpret_cast<t_object *>(command), ZOL_OBJ_FLAG_DATA);
    if (enablers && enabler)
        hashtab_storeflags(enablers, s, reinterpret_cast<t_object *>(enabler), ZOL_OBJ_FLAG_DATA);
    return nullptr;
}

t_zol_err object_getcommand(void *x, t_symbol *name, method *out_command) noexcept
{
    method found = class_table_function(x, keys().commandtab, name);
    if (out_command) *out_command = found;
    return found ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_zol_err object_getenabler(void *x, t_symbol *name, method *out_enabler) noexcept
{
    method found = class_table_function(x, keys().enablertab, name);
    if (out_enabler) *out_enabler = found;
    return found ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

void *object_handlecommand(void *x, t_symbol *name, void *p1, void *p2, void *p3) noexcept
{
    method command = class_table_function(x, keys().commandtab, name);
    return command ? call_words(command, x, name, p1, p2, p3) : nullptr;
}

t_atom_long object_commandenabled(void *x, t_symbol *name) noexcept
{
    method enabler = class_table_function(x, keys().enablertab, name);
    if (!enabler) return 0;
    return reinterpret_cast<t_atom_long>(call_words(enabler, x, name, nullptr, nullptr, nullptr));
}

/* Patcher arguments */

t_zol_err object_replaceargs(void *x, int32_t ac, t_atom *av, char placeholder,
                             int32_t keep_unresolved) noexcept
{
    t_object *object = live(x);
    t_object *patcher = nullptr;
    if (object) object_obex_lookup(object, keys().patcher, &patcher);
    if (!patcher) return ZOL_ERR_GENERIC;
    if (ac <= 0 || !av) return ZOL_ERR_NONE;
    // A patcher without arguments still resolves its placeholders: to 0, or kept.
    int32_t argc = 0;
    t_atom *argv = nullptr;
    if (object_attr_getvalueof(patcher, keys().arguments, &argc, &argv) != ZOL_ERR_NONE) argc = 0;
    if (!argv) argc = 0;
    for (int32_t i = 0; i < ac; ++i)
        atom_substituteargument(av + i, argc, argv, placeholder, keep_unresolved, 0);
    sysmem_freeptr(argv);
    return ZOL_ERR_NONE;
}

/* Enumeration entries */

t_zol_err object_enumenabled_append(void *x, t_symbol *key, int32_t ac, t_atom *av) noexcept
{
    t_object *object = live(x);
    // -1, not -2, for a null object: as _get answers an object without the dictionary.
    if (!object || !key) return ZOL_ERR_GENERIC;
    t_object *table = nullptr;
    object_obex_lookup(object, keys().enumenabled, &table);
    if (!table) {
        t_dictionary *made = dictionary_new();
        if (!made) return ZOL_ERR_GENERIC;
        table = reinterpret_cast<t_object *>(made);
        if (object_obex_storeflags(object, keys().enumenabled, table, 0) != ZOL_ERR_NONE) {
            object_free(table);
            return ZOL_ERR_GENERIC;
        }
    }
    return dictionary_appendatoms(reinterpret_cast<t_dictionary *>(table), key, ac, av);
}

t_zol_err object_enumenabled_get(void *x, t_symbol *key, int32_t *ac, t_atom **av) noexcept
{
    t_object *object = live(x);
    t_object *table = nullptr;
    if (object) object_obex_lookup(object, keys().enumenabled, &table);
    if (!table) return ZOL_ERR_GENERIC;
    return dictionary_copyatoms(reinterpret_cast<t_dictionary *>(table), key, ac, av);
}

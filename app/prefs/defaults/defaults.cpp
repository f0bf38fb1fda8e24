// SPDX-License-Identifier: GPL-3.0-or-later
/* Object defaults: the store objects (class "defaults") and the lookups boxes use. A store
   keeps its defaults in a C++ table behind the object (the body is zeroed memory), keyed by
   class then attribute and by name, in the order they were made. Each default holds its
   current and its factory value; a list keeps its atoms even when it has one. A change
   notifies the clients before the new value is stored, so they still read the old one from
   the store; inside an update transaction changes collect per class and attribute (the first
   old value, the last new one) and the clients hear of them once, at the end. Names no
   default has (kept from a file) are held apart and written back, never applied. Main
   thread. */
#include "app/prefs/defaults/defaults_internal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/prefs/defaults/defaults_messages_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

using Atoms = std::vector<t_atom>;
using Key = std::pair<t_symbol *, t_symbol *>;  // class name, attribute name

// One attribute default of one class. The symbols are never null, since missing ones are stored as
// the empty symbol, so their text can be read without a test.
struct Default {
    t_symbol *name;
    t_symbol *classname;
    t_symbol *attrname;
    t_symbol *label;
    t_symbol *style;
    t_symbol *category;
    Atoms enumvals;
    // Empty means there is no default to apply: defaults_attr_getdefault then fails and
    // defaults_overprototype skips the entry.
    Atoms value;
    // Set when the default is defined and not touched by later changes of the value.
    Atoms factory;
    // Tells a list that happens to hold one atom from a single value. It also decides whether
    // defaults_attr_getdefault lends the stored atoms or hands out a copy.
    bool list;
};

struct Pending {
    Atoms old_value;
    Atoms new_value;
    t_symbol *name;
};

// The vector owns the defaults and the two maps only point at them. Holding them by unique_ptr
// keeps those addresses fixed while the vector grows; replacing an element means updating both
// maps.
struct DefaultsTable {
    std::vector<std::unique_ptr<Default>> all;  // in the order they were made
    std::map<Key, Default *> byclass;
    std::map<t_symbol *, Default *> byname;
    // A name is here or in byname, not in both: defaults_define takes it out of here when it makes
    // the default.
    std::map<t_symbol *, Atoms> kept;           // names no default has
    // A flag, not a depth: begins do not nest, and the first defaults_endupdate closes the
    // transaction.
    bool updating = false;
    std::vector<std::pair<Key, Pending>> pending;  // in the order of their first change
};

// The object header must stay the first member, because pointers are cast between t_object and
// this type.
typedef struct _defaults {
    t_object ob;
    DefaultsTable *table; /* made in defaults_construct, deleted in defaults_destruct */
} t_defaults;

t_class *defaults_class = nullptr;
t_object *global_store = nullptr;
bool global_changed = false;
bool definitions_loaded = false;  // into the global store; a new store starts without them

// The gate of the functions that take a store: null for no store, for an object of another class
// and before the class exists. It reads the object's class, so a pointer that is not null must
// point to a live object.
DefaultsTable *table_of(t_object *store)
{
    if (!store || !defaults_class || object_classname(store) != gensym("defaults")) return nullptr;
    return reinterpret_cast<t_defaults *>(store)->table;
}

// The "Patcher" category is also what defaults_getinfo and defaults_getnames test to tell patcher
// defaults from those of other classes.
t_symbol *category_of(t_symbol *classname)
{
    return classname == gensym("jpatcher") ? gensym("Patcher") : classname;
}

t_symbol *or_empty(t_symbol *s)
{
    return s ? s : gensym("");
}

Atoms copy_atoms(int32_t count, const t_atom *atoms)
{
    if (count <= 0 || !atoms) return {};
    return Atoms(atoms, atoms + count);
}

// The caller owns the copy and frees it with sysmem_freeptr. An empty value is a success with
// count 0 and null atoms, so a caller must look at the count before reading an atom.
t_zol_err answer_copy(const Atoms &value, int32_t *count, t_atom **atoms)
{
    if (!count || !atoms) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *atoms = nullptr;
    if (value.empty()) return ZOL_ERR_NONE;
    auto *copy = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * value.size()));
    if (!copy) return ZOL_ERR_OUT_OF_MEMORY;
    std::copy(value.begin(), value.end(), copy);
    *count = static_cast<int32_t>(value.size());
    *atoms = copy;
    return ZOL_ERR_NONE;
}

void *defaults_construct() noexcept
{
    auto *x = static_cast<t_defaults *>(object_alloc(defaults_class));
    if (!x) return nullptr;
    try {
        x->table = new DefaultsTable();
    } catch (...) {
        // The body is zeroed, so the table is still null here and the destructor has nothing to
        // delete.
        object_free(x);
        return nullptr;
    }
    return x;
}

void defaults_destruct(t_defaults *x) noexcept
{
    delete x->table;
    x->table = nullptr;
    // Other stores can come and go without touching the shared state. For the global one the
    // symbol's pointer must be cleared, or "defs" would lead to freed memory, and the definitions
    // count as not loaded, since the next global store starts empty.
    if (reinterpret_cast<t_object *>(x) == global_store) {
        global_store = nullptr;
        definitions_loaded = false;
        gensym("defs")->s_thing = nullptr;
    }
}

// Ignored: a store hears nothing it acts on.
void defaults_notify(t_object *, t_symbol *, t_symbol *, void *, void *) noexcept
{
}

// The record lives on the stack and borrows the atoms of both vectors, so a client that needs them
// after the notification must copy them.
void notify_change(t_object *store, Default &entry, const Atoms &old_value,
                   const Atoms &new_value)
{
    t_defaults_change change{store,
                             static_cast<int32_t>(old_value.size()),
                             const_cast<t_atom *>(old_value.data()),
                             entry.attrname,
                             entry.classname,
                             static_cast<int32_t>(new_value.size()),
                             const_cast<t_atom *>(new_value.data()),
                             entry.name};
    object_notify(store, gensym("defaultvaluechanged"), &change);
}

// Values are not compared: setting a default to what it already holds still notifies, or joins the
// transaction, and still marks the global store as changed.
void set_entry(t_object *store, DefaultsTable &table, Default &entry, Atoms value)
{
    Atoms old_value = entry.value;
    if (table.updating) {
        Key key{entry.classname, entry.attrname};
        auto found = std::find_if(table.pending.begin(), table.pending.end(),
                                  [&key](const auto &p) { return p.first == key; });
        if (found != table.pending.end()) {
            // Only the new value is replaced. Setting a default from 1 to 2 and then to 3 in one
            // transaction leaves old 1 and new 3, so boxes still showing 1 are the ones that
            // follow.
            found->second.new_value = value;
        } else {
            table.pending.push_back({key, Pending{old_value, value, entry.name}});
        }
    } else {
        notify_change(store, entry, old_value, value);
    }
    entry.value = std::move(value);
    // Changes to other stores do not count towards defaults_changed.
    if (store == global_store) global_changed = true;
}

}  // namespace

// Can be called repeatedly. The class pointer is set last, so after a failed class_new it stays
// null and the next call tries again.
void defaults_initclass(void) noexcept
{
    if (defaults_class) return;
    t_class *c = class_new("defaults", as_method(defaults_construct),
                           as_method(defaults_destruct), sizeof(t_defaults), nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(defaults_notify), "notify", ZOL_ARG_CANT, 0);
    defaults_addmessages(c);
    defaults_addinspectormessages(c);
    class_register(gensym("nobox"), c);
    defaults_class = c;
}

// Makes a separate store that the caller owns; it takes no part in the global state.
t_object *defaults_new(void) noexcept
{
    defaults_initclass();
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym("defaults")));
}

// Made on the first call and then reused. It is registered under a unique name and reachable
// through the symbol "defs"; a failed creation leaves nothing set, so a later call tries again.
t_object *defaults_store(void) noexcept
{
    if (global_store) return global_store;
    t_object *store = defaults_new();
    if (!store) return nullptr;
    object_register_unique(gensym("nobox"), symbol_unique(), store);
    gensym("defs")->s_thing = store;
    global_store = store;
    return store;
}

// The change mark is cleared as well, so whether the defaults need saving has to be asked before
// this call.
void defaults_free(void) noexcept
{
    if (global_store) object_free(global_store);  // the destructor forgets it
    global_changed = false;
}

int32_t defaults_definitionsloaded(void) noexcept
{
    return definitions_loaded ? 1 : 0;
}

void defaults_setdefinitionsloaded(void) noexcept
{
    definitions_loaded = true;
}

int32_t defaults_changed(void) noexcept
{
    return global_changed ? 1 : 0;
}

void defaults_setchanged(int32_t changed) noexcept
{
    global_changed = changed != 0;
}

t_zol_err defaults_define(t_object *store, t_symbol *classname, t_symbol *attrname,
                          const char *label, t_symbol *style, int32_t enumcount,
                          const t_atom *enumvals, int32_t count, const t_atom *atoms,
                          int32_t islist) noexcept
{
    DefaultsTable *table = table_of(store);
    if (!table || !classname || !attrname) return ZOL_ERR_INVALID_PTR;
    try {
        // Class "toggle" and attribute "size" give "toggle_size", the name that the functions
        // taking a name look up.
        std::string name = std::string(classname->s_name) + "_" + attrname->s_name;
        auto entry = std::make_unique<Default>();
        entry->name = gensym(name.c_str());
        entry->classname = classname;
        entry->attrname = attrname;
        entry->label = label && *label ? gensym_tr(label) : gensym("");
        entry->style = or_empty(style);
        entry->category = category_of(classname);
        entry->enumvals = copy_atoms(enumcount, enumvals);
        entry->factory = copy_atoms(count, atoms);
        entry->value = entry->factory;
        entry->list = islist != 0;
        auto kept = table->kept.find(entry->name);  // a value read before the default was made
        if (kept != table->kept.end()) {
            // Only the current value comes from the kept one. With 30 kept and a factory value of
            // 24, the default starts at 30 and still reports 24 as its factory value.
            entry->value = kept->second;
            table->kept.erase(kept);
        }
        // Taken before entry is moved into the vector, which leaves entry null.
        Default *made = entry.get();
        auto previous = table->byname.find(made->name);
        // The new default takes the old one's place in the order, and the assignment destroys the
        // old one together with its current value. The map updates below must follow, as the maps
        // still point at it.
        if (previous != table->byname.end()) {  // a second definition replaces the first
            auto at = std::find_if(table->all.begin(), table->all.end(),
                                   [&](const auto &d) { return d.get() == previous->second; });
            *at = std::move(entry);
        } else {
            table->all.push_back(std::move(entry));
        }
        table->byclass[Key{classname, attrname}] = made;
        table->byname[made->name] = made;
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

// Brings a class attribute into the global store, making that store if needed. An existing default
// is completed from the attribute; otherwise a new one is defined with the attribute's own default
// as its factory value.
void defaults_addclassattr(t_symbol *classname, t_object *attr) noexcept
{
    t_object *store = defaults_store();
    DefaultsTable *table = table_of(store);
    if (!table || !classname || !attr) return;
    int32_t count = 0;
    t_atom *prototype = nullptr;  // the class's own default of the attribute
    object_attr_getvalueof(attr, gensym("defaultname"), &count, &prototype);
    t_symbol *label = object_attr_getsym(attr, gensym("label"));
    t_symbol *style = object_attr_getsym(attr, gensym("style"));
    t_symbol *attrname = attr_name(attr);
    try {
        auto found = attrname ? table->byclass.find(Key{classname, attrname})
                              : table->byclass.end();
        if (found != table->byclass.end()) {
            Default &entry = *found->second;
            // A label already set is kept. An empty one is filled with the class name added:
            // "Size" of class "toggle" becomes "Size (toggle)".
            if (!entry.label->s_name[0] && label && label->s_name[0]) {
                std::string text = std::string(label->s_name) + " (" + classname->s_name + ")";
                entry.label = gensym(text.c_str());
            }
            if (style && style->s_name[0]) entry.style = style;
            entry.category = category_of(classname);
            // A value that does not fit the attribute's number of atoms gives way to the class's
            // own. A single stored value against an attribute of 4 atoms compares 1 with 4 and is
            // replaced by those 4 as a list; a stored list of 4 stays.
            size_t stored = entry.list ? entry.value.size() : 1;
            size_t wanted = count > 1 ? static_cast<size_t>(count) : 1;
            if (stored != wanted && count > 0) {
                // Written straight into the entry: clients are not notified, the store is not
                // marked as changed and the factory value stays as it was.
                entry.value = copy_atoms(count, prototype);
                entry.list = true;
            }
        } else if (attrname && object_attr_getlong(attr, gensym("nodefaultname")) == 0) {
            // Reached when the pair has no default yet and the attribute does not opt out through
            // a nonzero "nodefaultname".
            int32_t enumcount = 0;
            t_atom *enumvals = nullptr;
            object_attr_getvalueof(attr, gensym("enumvals"), &enumcount, &enumvals);
            defaults_define(store, classname, attrname, label ? label->s_name : nullptr, style,
                            enumcount, enumvals, count, prototype, count > 1);
            if (enumvals) sysmem_freeptr(enumvals);
        }
    } catch (...) {
    }
    // After the try block, so the atoms are freed also when an exception was swallowed.
    if (prototype) sysmem_freeptr(prototype);
}

// Goes from a class and attribute to the name that defaults_getvalue and defaults_setvalue expect;
// null when the pair has no default.
t_symbol *defaults_lookup(t_object *store, t_symbol *classname, t_symbol *attrname) noexcept
{
    DefaultsTable *table = table_of(store);
    if (!table) return nullptr;
    auto found = table->byclass.find(Key{classname, attrname});
    return found == table->byclass.end() ? nullptr : found->second->name;
}

t_zol_err defaults_getinfo(t_object *store, t_symbol *name, t_defaults_info *info) noexcept
{
    DefaultsTable *table = table_of(store);
    if (!table || !info) return ZOL_ERR_INVALID_PTR;
    auto found = table->byname.find(name);
    if (found == table->byname.end()) return ZOL_ERR_GENERIC;
    const Default &entry = *found->second;
    *info = t_defaults_info{entry.label, entry.style, entry.category,
                            entry.category == gensym("Patcher") ? 1 : 0, entry.list ? 1 : 0};
    return ZOL_ERR_NONE;
}

// The caller frees the array with sysmem_freeptr; the symbols in it are not the caller's to free.
t_zol_err defaults_getnames(t_object *store, int32_t *count, t_symbol ***names) noexcept
{
    DefaultsTable *table = table_of(store);
    if (!table || !count || !names) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *names = nullptr;
    if (table->all.empty()) return ZOL_ERR_NONE;
    auto *out = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * table->all.size()));
    if (!out) return ZOL_ERR_OUT_OF_MEMORY;
    int32_t n = 0;
    // Two passes put the patcher's names first and keep the order of making within both groups:
    // toggle_size, jpatcher_color, slider_size come out as jpatcher_color, toggle_size,
    // slider_size. An entry matches exactly one pass, so the array is filled exactly.
    for (bool first : {true, false}) {
        for (const auto &entry : table->all) {
            if ((entry->category == gensym("Patcher")) == first) out[n++] = entry->name;
        }
    }
    *count = n;
    *names = out;
    return ZOL_ERR_NONE;
}

t_zol_err defaults_getvalue(t_object *store, t_symbol *name, int32_t *count,
                            t_atom **atoms) noexcept
{
    DefaultsTable *table = table_of(store);
    if (!table) return ZOL_ERR_INVALID_PTR;
    try {
        auto found = table->byname.find(name);
        if (found != table->byname.end()) return answer_copy(found->second->value, count, atoms);
        // Kept names can be read here too, which lets their values be written back.
        // defaults_getfactory does not know them, as they have no factory value.
        auto kept = table->kept.find(name);
        if (kept != table->kept.end()) return answer_copy(kept->second, count, atoms);
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return ZOL_ERR_GENERIC;
}

t_zol_err defaults_getfactory(t_object *store, t_symbol *name, int32_t *count,
                              t_atom **atoms) noexcept
{
    DefaultsTable *table = table_of(store);
    if (!table) return ZOL_ERR_INVALID_PTR;
    auto found = table->byname.find(name);
    if (found == table->byname.end()) return ZOL_ERR_GENERIC;
    return answer_copy(found->second->factory, count, atoms);
}

// A count of 0 is accepted and empties the value, after which the default is no longer applied to
// boxes.
t_zol_err defaults_setvalue(t_object *store, t_symbol *name, int32_t count,
                            const t_atom *atoms) noexcept
{
    DefaultsTable *table = table_of(store);
    if (!table || !name || count < 0 || (count > 0 && !atoms)) return ZOL_ERR_INVALID_PTR;
    try {
        auto found = table->byname.find(name);
        if (found == table->byname.end()) {
            // No client hears of this, not even in a transaction, since no class and attribute are
            // known for the name. The value waits until defaults_define makes a default of that
            // name.
            table->kept[name] = copy_atoms(count, atoms);
            if (store == global_store) global_changed = true;
            return ZOL_ERR_NONE;
        }
        set_entry(store, *table, *found->second, copy_atoms(count, atoms));
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

t_zol_err defaults_attr_getdefault(t_object *x, t_symbol *attrname, int32_t *count,
                                   t_atom **atoms, char *allocated) noexcept
{
    if (!x || !attrname || !count || !atoms || !allocated) return ZOL_ERR_INVALID_PTR;
    t_object *own = nullptr;
    // A store attached to the box itself comes first, then one attached to its patcher; the search
    // does not go further up.
    if (object_obex_lookup(x, gensym("defaults"), &own) != ZOL_ERR_NONE || !own) {
        t_object *patcher = nullptr;
        own = nullptr;
        if (object_obex_lookup(x, gensym("#P"), &patcher) == ZOL_ERR_NONE && patcher &&
            object_obex_lookup(patcher, gensym("defaults"), &own) != ZOL_ERR_NONE)
            own = nullptr;
    }
    t_symbol *classname = object_classname(x);
    const Default *entry = nullptr;
    // The first store that has the pair decides, even with an empty value: the call then fails
    // instead of going on to the global store. The global store is used only if it exists; a
    // lookup does not create it.
    for (t_object *store : {own, global_store}) {
        DefaultsTable *table = table_of(store);
        if (!table) continue;
        auto found = table->byclass.find(Key{classname, attrname});
        if (found != table->byclass.end()) {
            entry = found->second;
            break;
        }
    }
    if (!entry || entry->value.empty()) return ZOL_ERR_GENERIC;
    // A list is lent straight from the store, so its atoms are good only until that default
    // changes and must not be freed. Anything else is copied, and allocated tells the caller to
    // free it.
    if (entry->list) {
        *count = static_cast<int32_t>(entry->value.size());
        *atoms = const_cast<t_atom *>(entry->value.data());
        *allocated = 0;
        return ZOL_ERR_NONE;
    }
    t_zol_err result = answer_copy(entry->value, count, atoms);
    *allocated = result == ZOL_ERR_NONE ? 1 : 0;
    return result;
}

// An attribute without a default answers 0, as does one whose value cannot be read.
int32_t defaults_attr_isdefault(t_object *x, t_symbol *attrname) noexcept
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    char allocated = 0;
    if (defaults_attr_getdefault(x, attrname, &count, &atoms, &allocated) != ZOL_ERR_NONE)
        return 0;
    int32_t current_count = 0;
    t_atom *current = nullptr;
    int32_t same = 0;
    if (object_attr_getvalueof(x, attrname, &current_count, &current) == ZOL_ERR_NONE) {
        // Comparing the counts first keeps the loop inside both arrays; the loop stops at the
        // first atom that differs.
        same = current_count == count ? 1 : 0;
        for (int32_t i = 0; same && i < count; ++i) same = atom_equal(&current[i], &atoms[i]);
    }
    if (current) sysmem_freeptr(current);
    if (allocated) sysmem_freeptr(atoms);
    return same;
}

// Lets a box follow a changed default unless its value was set otherwise. With a change from 12 to
// 14, a box at 12 goes to 14 and the answer is 1; a box at 20 keeps 20 and the answer is 0.
int32_t defaults_attr_setifunchanged(t_object *x, const t_defaults_change *change) noexcept
{
    if (!x || !change || !change->attrname) return 0;
    // With no old value there is nothing to compare, so the new one is set whatever the box holds.
    // If there is one and the attribute cannot be read, the box is left alone.
    bool unchanged = change->oldcount == 0;
    if (!unchanged) {
        int32_t count = 0;
        t_atom *current = nullptr;
        if (object_attr_getvalueof(x, change->attrname, &count, &current) == ZOL_ERR_NONE) {
            unchanged = count == change->oldcount;
            for (int32_t i = 0; unchanged && i < count; ++i)
                unchanged = atom_equal(&current[i], &change->oldatoms[i]) != 0;
        }
        if (current) sysmem_freeptr(current);
    }
    if (!unchanged) return 0;
    object_attr_setvalueof(x, change->attrname, change->newcount, change->newatoms);
    return 1;
}

void defaults_beginupdate(t_object *store) noexcept
{
    DefaultsTable *table = table_of(store);
    if (!table) return;
    table->updating = true;
}

void defaults_endupdate(t_object *store) noexcept
{
    DefaultsTable *table = table_of(store);
    if (!table) return;
    // Sent before pending is cleared, because clients call defaults_applypending from this
    // notification to get the changes. The transaction is still open meanwhile, so a default set
    // by a client now joins pending and sends no notice of its own.
    object_notify(store, gensym("defaultupdatetransaction"), nullptr);
    table = table_of(store);  // a client may not free the store, but look again all the same
    if (!table) return;
    table->pending.clear();
    table->updating = false;
}

// Meant for a client hearing "defaultupdatetransaction": outside a transaction pending is empty
// and nothing happens.
void defaults_applypending(t_object *store, t_object *x) noexcept
{
    DefaultsTable *table = table_of(store);
    if (!table || !x) return;
    t_symbol *classname = object_classname(x);
    try {
        // A copy: setting the attribute may reach code that changes the store.
        std::vector<std::pair<Key, Pending>> pending = table->pending;
        for (const auto &[key, change] : pending) {
            // Only changes for exactly the object's own class are applied, in the order in which
            // the defaults were first changed.
            if (key.first != classname) continue;
            // Points into the local copy, so the atoms stay valid while the attribute is being
            // set.
            t_defaults_change record{store,
                                     static_cast<int32_t>(change.old_value.size()),
                                     const_cast<t_atom *>(change.old_value.data()),
                                     key.second,
                                     key.first,
                                     static_cast<int32_t>(change.new_value.size()),
                                     const_cast<t_atom *>(change.new_value.data()),
                                     change.name};
            defaults_attr_setifunchanged(x, &record);
        }
    } catch (...) {
    }
}

// The map is ordered by symbol address, so the names come in no meaningful order, and it may
// differ between runs. The caller frees the array.
t_zol_err defaults_getkept(t_object *store, int32_t *count, t_symbol ***names) noexcept
{
    DefaultsTable *table = table_of(store);
    if (!table || !count || !names) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *names = nullptr;
    if (table->kept.empty()) return ZOL_ERR_NONE;
    auto *out = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * table->kept.size()));
    if (!out) return ZOL_ERR_OUT_OF_MEMORY;
    int32_t n = 0;
    for (const auto &[name, value] : table->kept) out[n++] = name;
    *count = n;
    *names = out;
    return ZOL_ERR_NONE;
}

// Entries without a value are skipped, leaving what the dictionary holds for them. An error ends
// the loop at once, with the attributes before it already written.
t_zol_err defaults_overprototype(t_object *store, t_symbol *classname, t_dictionary *d) noexcept
{
    DefaultsTable *table = table_of(store);
    if (!table || !classname || !d) return ZOL_ERR_INVALID_PTR;
    for (const auto &entry : table->all) {
        if (entry->classname != classname || entry->value.empty()) continue;
        const Atoms &value = entry->value;
        // A list of one atom is still written as a list, and an object atom takes the same route
        // because the clone flag is passed there.
        bool one = value.size() == 1 && !entry->list && atom_gettype(&value[0]) != atomtype_obj;
        t_zol_err result =
            one ? dictionary_appendatom(d, entry->attrname, &value[0])
                : dictionary_appendatoms_flags(d, entry->attrname,
                                               static_cast<int32_t>(value.size()), value.data(),
                                               ZOL_DICTIONARY_FLAG_CLONE);
        if (result != ZOL_ERR_NONE) return result;
    }
    return ZOL_ERR_NONE;
}

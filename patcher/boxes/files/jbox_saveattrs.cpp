// SPDX-License-Identifier: GPL-3.0-or-later
/* The attributes a box writes into its entry. Those marked "save" are written unless they are
   at their default, which a patcher with "imprint" on writes too; a frozen attribute is always
   written, at the value it was frozen at. Attributes frozen by hand are listed under
   "frozen_box_attributes" so a reload freezes them again; those frozen from the patcher's
   "#N" arguments are not, since their written form still holds the "#N" items. Attributes
   added to this one box ("instanceattr") go under "instance_attributes", and the saved
   attributes of attributes under "saved_attribute_attributes". Names go in ascending order,
   so an entry is written the same way each time. Main thread. */
#include <vector>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "patcher/boxes/files/jbox_save_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

// Every box saved asks for these: interned once, not per box.
struct SaveattrsNames {
    t_symbol *imprint = gensym("imprint");
    t_symbol *instance_attributes = gensym("instance_attributes");
    t_symbol *frozen_box_attributes = gensym("frozen_box_attributes");
    t_symbol *saved_attribute_attributes = gensym("saved_attribute_attributes");
    t_symbol *valueof = gensym("valueof");
    t_symbol *save = gensym("save");
};

const SaveattrsNames &saveattrs_names()
{
    static const SaveattrsNames made;
    return made;
}

// Read from the patcher's record when it is one: the generic getter costs more than the
// rest of a small box's entry.
bool imprints(t_object *patcher)
{
    if (!patcher) return false;
    if (const t_jpatcher *record = jpatcher_record(patcher)) return record->imprint != 0;
    return object_attr_getlong(patcher, saveattrs_names().imprint) != 0;
}

bool may_be_written(const jbox_save_marks &m)
{
    return m.frozen || m.autofrozen || m.save;
}

bool plain_atoms(int32_t count, const t_atom *atoms)
{
    for (int32_t i = 0; i < count; ++i) {
        const auto type = atoms[i].a_type;
        if (type != atomtype_long && type != atomtype_float && type != atomtype_sym) return false;
    }
    return true;
}

// As dictionary_appendattributevalue stores it: clones, an atom array for several atoms or
// an array attribute. Clones of numbers and symbols are the atoms themselves. The caller has
// found the key new to the entry.
void append_value(jbox_new_values &entry, const jbox_save_step &s, const jbox_attribute_value &v)
{
    if (v.count <= 0 || !v.atoms) return;
    if (v.count > 1 || s.array) {
        const int32_t flags = plain_atoms(v.count, v.atoms) ? 0 : ZOL_DICTIONARY_FLAG_CLONE;
        entry.add_atoms(s.name, v.count, v.atoms, flags);
    } else {
        entry.add(s.name, *v.atoms, ZOL_DICTIONARY_FLAG_CLONE, false);
    }
}

// The keys an entry held before its attributes were written: as its writer listed them, else
// read from it. Each step writes its own name alone and no two steps share one, so a step's key
// is taken only when it was held before.
class KeysBefore {
public:
    KeysBefore(t_dictionary *d, const jbox_entry_keys *listed) noexcept : d(d)
    {
        if (listed && listed->count >= 0) {
            keys = listed->keys;
            count = listed->count;
        } else if (dictionary_getkeys_ordered(d, &count, &owned) == ZOL_ERR_NONE) {
            keys = owned;
        } else {
            owned = nullptr;  // asked of the entry each time instead
            count = 0;
            return;
        }
        known = true;
        for (int32_t i = 0; i < count; ++i) seen |= bit_of(keys[i]);
    }
    ~KeysBefore()
    {
        if (owned) dictionary_freekeys(d, count, owned);
    }
    KeysBefore(const KeysBefore &) = delete;
    KeysBefore &operator=(const KeysBefore &) = delete;

    bool held(t_symbol *key) const noexcept
    {
        if (!known) return dictionary_hasentry(d, key) != 0;
        if (!(seen & bit_of(key))) return false;
        for (int32_t i = 0; i < count; ++i)
            if (keys[i] == key) return true;
        return false;
    }

private:
    // Most steps' names are not held: one bit per key, taken from its address, tells most of
    // them at once.
    static uint64_t bit_of(const t_symbol *key) noexcept
    {
        return uint64_t{1} << ((reinterpret_cast<uintptr_t>(key) >> 4) & 63);
    }

    t_dictionary *d;
    uint64_t seen = 0;
    t_symbol *const *keys = nullptr;
    t_symbol **owned = nullptr;  // read from the entry, freed with this
    int32_t count = 0;
    bool known = false;
};

// Writes the step's attribute into d by the saving rule, a new value through waiting (null:
// straight away); true when it was frozen by hand. before holds d's keys from before the
// walk; null: ask d.
bool write_attribute(t_jbox *x, t_dictionary *d, jbox_new_values *waiting,
                     const KeysBefore *before, const jbox_save_step &s, bool imprint,
                     jbox_walk_facts &facts)
{
    const jbox_save_marks &m = s.marks;
    if (!m.frozen && !m.autofrozen) {
        if (!m.save) return false;
        // A key held before stays whatever the value: asked first, that spares the test.
        if (before ? before->held(s.name) : dictionary_hasentry(d, s.name) != 0) return false;
        jbox_attribute_value value;
        if (!jbox_step_value(&x->b_ob, s, imprint, value, facts)) return false;
        if (waiting) {
            append_value(*waiting, s, value);
        } else {
            jbox_new_values now(d);
            append_value(now, s, value);
        }
        return false;
    }
    if (waiting) waiting->store();
    if (dictionary_hasentry(d, s.name)) dictionary_deleteentry(d, s.name);
    dictionary_appendattribute_imp(d, s.name, s.name, &x->b_ob, 1);
    return !m.autofrozen;
}

// The box's "valueof", when it has one marked "save": it has a place of its own in the entry,
// after the frozen names.
void append_valueof(t_jbox *x, t_dictionary *d)
{
    const SaveattrsNames &k = saveattrs_names();
    t_object *attribute = object_attr_get(x, k.valueof);
    if (!attribute || dictionary_hasentry(d, k.valueof)) return;
    if (object_attr_getlong(attribute, k.save) == 0) return;
    dictionary_appendattribute_imp(d, k.valueof, k.valueof, &x->b_ob, 1);
}

}  // namespace

void jbox_save_attributes(t_jbox *x, t_dictionary *d, const jbox_save_plan &plan,
                          const jbox_entry_keys *listed) noexcept
{
    if (!x || !d) return;
    t_dictionary *instance = nullptr;
    t_dictionary *attributes = nullptr;
    try {
        const SaveattrsNames &k = saveattrs_names();
        const bool imprint = imprints(x->b_patcher);
        const KeysBefore before(d, listed);
        jbox_walk_facts facts = jbox_walk_facts_of(&x->b_ob);
        std::vector<t_atom> frozen;
        jbox_new_values waiting(d);
        for (const jbox_save_step &s : plan.steps) {
            if (s.marks.attr_attr_save)
                jbox_append_attribute_attributes(&attributes, &x->b_ob, s.name);
            if (!may_be_written(s.marks)) continue;
            if (s.name == k.valueof && !s.marks.instance) continue;  // has its own place
            t_dictionary *target = d;
            jbox_new_values *into = &waiting;
            const KeysBefore *held = &before;
            if (s.marks.instance) {
                if (!instance) instance = dictionary_new();
                if (!instance) continue;
                target = instance;
                into = nullptr;
                held = nullptr;
            }
            if (write_attribute(x, target, into, held, s, imprint, facts)) {
                t_atom a;
                atom_setsym(&a, s.name);
                frozen.push_back(a);
            }
        }
        waiting.store();
        if (instance)
            dictionary_appenddictionary(d, k.instance_attributes,
                                        reinterpret_cast<t_object *>(instance));
        if (!frozen.empty())
            dictionary_appendatoms(d, k.frozen_box_attributes,
                                   static_cast<t_atom_long>(frozen.size()), frozen.data());
        append_valueof(x, d);
        if (attributes)
            dictionary_appenddictionary(d, k.saved_attribute_attributes,
                                        reinterpret_cast<t_object *>(attributes));
    } catch (...) {
        // Out of memory: the entry holds what was written so far, without the groups.
        if (instance) object_free(instance);
        if (attributes) object_free(attributes);
    }
}

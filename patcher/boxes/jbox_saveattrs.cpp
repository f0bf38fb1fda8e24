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

#include "kernel/data/dictionary_internal.h"
#include "patcher/boxes/jbox_save_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

// Every box saved asks for these: interned once, not per box.
struct Names {
    t_symbol *imprint = gensym("imprint");
    t_symbol *instance_attributes = gensym("instance_attributes");
    t_symbol *frozen_box_attributes = gensym("frozen_box_attributes");
    t_symbol *saved_attribute_attributes = gensym("saved_attribute_attributes");
};

const Names &names()
{
    static const Names made;
    return made;
}

bool may_be_written(const jbox_save_marks &m)
{
    return m.frozen || m.autofrozen || m.save;
}

// Written itself, or the saved attributes of it.
bool leaves_a_mark(t_object *, t_symbol *, t_object *attribute)
{
    const jbox_save_marks m = jbox_attribute_marks(attribute);
    return may_be_written(m) || m.attr_attr_save;
}

// Writes name into d by the saving rule; true when it was frozen by hand.
bool write_attribute(t_jbox *x, t_dictionary *d, t_symbol *name, t_object *attribute,
                     const jbox_save_marks &m, bool imprint)
{
    if (!m.frozen && !m.autofrozen) {
        if (!m.save || dictionary_hasentry(d, name)) return false;
        jbox_attribute_value value;
        if (!imprint && jbox_attribute_atdefault(&x->b_ob, name, attribute, &value)) return false;
        jbox_attribute_read(&x->b_ob, name, value);  // read once for the test and the write
        if (value.err == ZOL_ERR_NONE)
            dictionary_appendattributevalue(d, name, attribute, value.count, value.atoms);
        return false;
    }
    if (dictionary_hasentry(d, name)) dictionary_deleteentry(d, name);
    dictionary_appendattribute_imp(d, name, name, &x->b_ob, 1);
    return !m.autofrozen;
}

}  // namespace

void jbox_save_attributes(t_jbox *x, t_dictionary *d) noexcept
{
    if (!x || !d) return;
    t_dictionary *instance = nullptr;
    t_dictionary *attributes = nullptr;
    try {
        const Names &k = names();
        const bool imprint = x->b_patcher && object_attr_getlong(x->b_patcher, k.imprint) != 0;
        std::vector<t_atom> listed;
        for (const auto &[name, attribute] : jbox_sorted_attributes(&x->b_ob, leaves_a_mark)) {
            const jbox_save_marks m = jbox_attribute_marks(attribute);
            if (m.attr_attr_save) jbox_append_attribute_attributes(&attributes, &x->b_ob, name);
            if (!may_be_written(m)) continue;
            t_dictionary *target = d;
            if (m.instance) {
                if (!instance) instance = dictionary_new();
                if (!instance) continue;
                target = instance;
            }
            if (write_attribute(x, target, name, attribute, m, imprint)) {
                t_atom a;
                atom_setsym(&a, name);
                listed.push_back(a);
            }
        }
        if (instance)
            dictionary_appenddictionary(d, k.instance_attributes,
                                        reinterpret_cast<t_object *>(instance));
        if (!listed.empty())
            dictionary_appendatoms(d, k.frozen_box_attributes,
                                   static_cast<t_atom_long>(listed.size()), listed.data());
        if (attributes)
            dictionary_appenddictionary(d, k.saved_attribute_attributes,
                                        reinterpret_cast<t_object *>(attributes));
    } catch (...) {
        // Out of memory: the entry holds what was written so far, without the groups.
        if (instance) object_free(instance);
        if (attributes) object_free(attributes);
    }
}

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

#include "patcher/boxes/jbox_save_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

bool marked(t_jbox *x, t_symbol *name, const char *mark)
{
    return object_attr_attr_getlong(x, name, gensym(mark)) != 0;
}

// Writes name into d by the saving rule; true when it was frozen by hand.
bool write_attribute(t_jbox *x, t_dictionary *d, t_symbol *name, bool imprint)
{
    const bool frozen = marked(x, name, "frozen") || marked(x, name, "autofrozen");
    if (!frozen) {
        if (!marked(x, name, "save") || dictionary_hasentry(d, name)) return false;
        if (!imprint && jbox_isdefaultattribute(x, name)) return false;
        dictionary_appendattribute_imp(d, name, name, &x->b_ob, 0);
        return false;
    }
    if (dictionary_hasentry(d, name)) dictionary_deleteentry(d, name);
    dictionary_appendattribute_imp(d, name, name, &x->b_ob, 1);
    return !marked(x, name, "autofrozen");
}

}  // namespace

void jbox_save_attributes(t_jbox *x, t_dictionary *d) noexcept
{
    if (!x || !d) return;
    try {
        const bool imprint =
            x->b_patcher && object_attr_getlong(x->b_patcher, gensym("imprint")) != 0;
        std::vector<t_atom> listed;
        t_dictionary *instance = nullptr;
        for (t_symbol *name : jbox_sorted_attrnames(&x->b_ob)) {
            t_dictionary *target = d;
            if (marked(x, name, "instanceattr")) {
                if (!instance) instance = dictionary_new();
                if (!instance) continue;
                target = instance;
            }
            if (write_attribute(x, target, name, imprint)) {
                t_atom a;
                atom_setsym(&a, name);
                listed.push_back(a);
            }
        }
        if (instance)
            dictionary_appenddictionary(d, gensym("instance_attributes"),
                                        reinterpret_cast<t_object *>(instance));
        if (!listed.empty())
            dictionary_appendatoms(d, gensym("frozen_box_attributes"),
                                   static_cast<t_atom_long>(listed.size()), listed.data());
        if (t_dictionary *attributes = jbox_attribute_attributes(&x->b_ob))
            dictionary_appenddictionary(d, gensym("saved_attribute_attributes"),
                                        reinterpret_cast<t_object *>(attributes));
    } catch (...) {
        // Out of memory: the entry holds what was written so far.
    }
}

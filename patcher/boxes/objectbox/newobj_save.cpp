// SPDX-License-Identifier: GPL-3.0-or-later
/* What the object box saves for its object: the messages its "save" and "save2" write, what
   it appends to the box's entry itself, and three dictionaries of its attributes: those
   marked "save", those frozen, and the saved attributes of its attributes. A frozen value is
   written as frozen; values equal to their default are left out; names go in ascending
   character order; an empty dictionary is not written. An abstraction (a patcher the box
   does not hold as "p") saves nothing of its object: its content lives in its own file. Main
   thread. */
#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/object_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/files/jbox_save_internal.h"
#include "patcher/boxes/objectbox/newobj_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"

namespace {

// Every object box saved asks for these: interned once, not per box.
struct NewobjSaveNames {
    t_symbol *save = gensym("save");
    t_symbol *save2 = gensym("save2");
    t_symbol *appendtodictionary = gensym("appendtodictionary");
    t_symbol *saved_object_attributes = gensym("saved_object_attributes");
    t_symbol *frozen_object_attributes = gensym("frozen_object_attributes");
    t_symbol *saved_attribute_attributes = gensym("saved_attribute_attributes");
};

const NewobjSaveNames &newobj_save_names()
{
    static const NewobjSaveNames made;
    return made;
}

bool is_marked(t_object *, t_symbol *, t_object *attribute)
{
    const jbox_save_marks m = jbox_attribute_marks(attribute);
    return m.frozen || m.save || m.attr_attr_save;
}

bool is_saved(t_object *, t_symbol *, t_object *attribute)
{
    return jbox_attribute_marks(attribute).save;
}

// One value into a dictionary made on first use; false when out of memory.
bool append_value(t_dictionary **out, t_symbol *name, t_object *object, bool frozen)
{
    if (!*out) *out = dictionary_new();
    if (!*out) return false;
    dictionary_appendattribute_imp(*out, name, name, object, frozen ? 1 : 0);
    return true;
}

// The saved attributes of an attribute; null when none is written.
t_dictionary *saved_attributes_of(t_object *attribute)
{
    t_dictionary *out = nullptr;
    for (const auto &[name, inner] : jbox_sorted_attributes(attribute, is_saved)) {
        bool frozen = jbox_attribute_marks(inner).frozen;
        if (!frozen && jbox_attribute_atdefault(attribute, name, inner)) continue;
        if (!append_value(&out, name, attribute, frozen)) return nullptr;
    }
    return out;
}

// The object's attributes marked "save", those frozen, and the saved attributes of its
// attributes, in one walk of its names; each dictionary is null when nothing goes in it.
struct Written {
    t_dictionary *saved = nullptr;
    t_dictionary *frozen = nullptr;
    t_dictionary *attribute_attributes = nullptr;
};

void attributes_of(t_object *object, Written &w)
{
    for (const auto &[name, attribute] : jbox_sorted_attributes(object, is_marked)) {
        const jbox_save_marks m = jbox_attribute_marks(attribute);
        if (m.save && (m.frozen || !jbox_attribute_atdefault(object, name, attribute)))
            append_value(&w.saved, name, object, m.frozen);
        if (m.frozen) append_value(&w.frozen, name, object, true);
        if (m.attr_attr_save)
            jbox_append_attribute_attributes(&w.attribute_attributes, object, name);
    }
}

}  // namespace

void jbox_append_attribute_attributes(t_dictionary **out, t_object *object,
                                      t_symbol *name) noexcept
{
    t_object *attribute = object_attr_get(object, name);
    t_dictionary *inner = attribute ? saved_attributes_of(attribute) : nullptr;
    if (!inner) return;
    if (!*out) *out = dictionary_new();
    if (!*out) {
        object_free(inner);
        return;
    }
    dictionary_appenddictionary(*out, name, reinterpret_cast<t_object *>(inner));
}
namespace {

// The box's object, checked alive once for the three questions its entry asks of it.
struct Asked {
    t_object *object;
    bool live;
    // As jbox_answers: from the kept look-ups.
    bool answers(t_symbol *selector) const
    {
        const method m = live ? object_getmethod_kept(object, selector) : nullptr;
        return m && m != reinterpret_cast<method>(method_false);
    }
};

void append_dictionary(t_dictionary *d, t_symbol *key, t_dictionary *value)
{
    if (value) dictionary_appenddictionary(d, key, reinterpret_cast<t_object *>(value));
}

void append_save(const Asked &asked, t_dictionary *d)
{
    t_symbol *save = newobj_save_names().save;
    if (!asked.answers(save)) return;
    t_object *object = asked.object;
    t_binbuf *b = binbuf_new();
    if (!b) return;
    object_method(object, save, b);
    dictionary_appendbinbuf(d, save, b);
    object_free(b);
}

// "save2" messages as atoms a file can hold: separators and dollars become symbols.
void append_save2(const Asked &asked, t_dictionary *d)
{
    t_symbol *save2 = newobj_save_names().save2;
    if (!asked.answers(save2)) return;
    t_object *object = asked.object;
    t_binbuf *b = binbuf_new();
    if (!b) return;
    object_method(object, save2, b);
    std::vector<t_atom> atoms;
    t_atom_long typepos = 0, valuepos = 0;
    t_atom a;
    try {
        while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) atoms.push_back(a);
    } catch (...) {
        atoms.clear();
    }
    object_free(b);
    if (atoms.empty()) return;
    t_atombuf *ab = atombuf_new(static_cast<t_atom_long>(atoms.size()), atoms.data());
    if (!ab) return;
    std::vector<t_atom> written(atoms.size());
    atombuf_save(ab, written.data(), static_cast<int32_t>(written.size()));
    atombuf_free(ab);
    dictionary_appendatoms(d, save2, static_cast<t_atom_long>(written.size()),
                           written.data());
}

}  // namespace

void *newobj_jsave(t_jbox *x, t_dictionary *d) noexcept
{
    t_object *object = x->b_firstin;
    if (!d || !object || object == &x->b_ob) return nullptr;
    if (jpatcher_is(object) && !newobj_starts_subpatcher(x)) return nullptr;
    const NewobjSaveNames &k = newobj_save_names();
    Written w;
    const Asked asked{object, liveobject_check(object) != 0};
    try {
        append_save(asked, d);
        append_save2(asked, d);
        if (asked.answers(k.appendtodictionary))
            object_method(object, k.appendtodictionary, d);
        attributes_of(object, w);
    } catch (...) {
        // Out of memory: the entry holds what was written so far.
    }
    append_dictionary(d, k.saved_object_attributes, w.saved);
    append_dictionary(d, k.frozen_object_attributes, w.frozen);
    append_dictionary(d, k.saved_attribute_attributes, w.attribute_attributes);
    return nullptr;
}

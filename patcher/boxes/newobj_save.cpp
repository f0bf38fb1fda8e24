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

#include "kernel/object/class_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/jbox_save_internal.h"
#include "patcher/boxes/newobj_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"

namespace {

enum class Kind { saved, frozen, attribute };

bool at_default(t_object *object, t_symbol *name)
{
    return jbox_isdefaultattribute(object, name) != 0;
}

// The chosen attributes of object into a new dictionary; null when none is written.
t_dictionary *attributes_of(t_object *object, Kind kind)
{
    t_dictionary *out = nullptr;
    for (t_symbol *name : jbox_sorted_attrnames(object)) {
        bool frozen = object_attr_attr_getlong(object, name, gensym("frozen")) != 0;
        if (kind == Kind::frozen && !frozen) continue;
        if (kind == Kind::saved && !object_attr_attr_getlong(object, name, gensym("save")))
            continue;
        if (!frozen && at_default(object, name)) continue;
        if (!out) out = dictionary_new();
        if (!out) return nullptr;
        dictionary_appendattribute_imp(out, name, name, object, frozen ? 1 : 0);
    }
    return out;
}

}  // namespace

t_dictionary *jbox_attribute_attributes(t_object *object) noexcept
{
    t_dictionary *out = nullptr;
    for (t_symbol *name : jbox_sorted_attrnames(object)) {
        if (!object_attr_attr_getlong(object, name, gensym("attr_attr_save"))) continue;
        t_object *attribute = object_attr_get(object, name);
        t_dictionary *inner = attribute ? attributes_of(attribute, Kind::saved) : nullptr;
        if (!inner) continue;
        if (!out) out = dictionary_new();
        if (!out) {
            object_free(inner);
            return nullptr;
        }
        dictionary_appenddictionary(out, name, reinterpret_cast<t_object *>(inner));
    }
    return out;
}

namespace {

void append_dictionary(t_dictionary *d, const char *key, t_dictionary *value)
{
    if (value) dictionary_appenddictionary(d, gensym(key), reinterpret_cast<t_object *>(value));
}

void append_save(t_object *object, t_dictionary *d)
{
    if (!jbox_answers(object, gensym("save"))) return;
    t_binbuf *b = binbuf_new();
    if (!b) return;
    object_method(object, gensym("save"), b);
    dictionary_appendbinbuf(d, gensym("save"), b);
    object_free(b);
}

// "save2" messages as atoms a file can hold: separators and dollars become symbols.
void append_save2(t_object *object, t_dictionary *d)
{
    if (!jbox_answers(object, gensym("save2"))) return;
    t_binbuf *b = binbuf_new();
    if (!b) return;
    object_method(object, gensym("save2"), b);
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
    dictionary_appendatoms(d, gensym("save2"), static_cast<t_atom_long>(written.size()),
                           written.data());
}

}  // namespace

void *newobj_jsave(t_jbox *x, t_dictionary *d) noexcept
{
    t_object *object = x->b_firstin;
    if (!d || !object || object == &x->b_ob) return nullptr;
    if (jpatcher_is(object) && !newobj_starts_subpatcher(x)) return nullptr;
    try {
        append_save(object, d);
        append_save2(object, d);
        if (jbox_answers(object, gensym("appendtodictionary")))
            object_method(object, gensym("appendtodictionary"), d);
        append_dictionary(d, "saved_object_attributes", attributes_of(object, Kind::saved));
        append_dictionary(d, "frozen_object_attributes", attributes_of(object, Kind::frozen));
        append_dictionary(d, "saved_attribute_attributes", jbox_attribute_attributes(object));
    } catch (...) {
        // Out of memory: the entry holds what was written so far.
    }
    return nullptr;
}

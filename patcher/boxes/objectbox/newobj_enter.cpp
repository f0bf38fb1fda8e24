// SPDX-License-Identifier: GPL-3.0-or-later
/* The object box after its text was edited. A retype the held object takes itself (its class
   says so and keeps its name, or a sub-patcher stays a sub-patcher) is sent to it as one
   message; any other text makes a new box through the patcher's "replace", from a dictionary
   holding what the user set on the old one. While that box is made "__newobj_old_object__"
   names what the old object wrote of itself, so a new object of its kind can take it over.
   The first word goes into the user's object history, the whole text to the front of the
   object browser's recent texts. Main thread. */
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/prefs/userhistory_internal.h"
#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/classes/class_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/views/jbox_views.h"
#include "patcher/boxes/objectbox/newobj_internal.h"
#include "patcher/boxes/objectbox/substitution_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr size_t first_word_max = 1023;  // characters of the text the first word is cut from
constexpr uint32_t retype_in_place_flag = 0x80000u;

struct DictionaryFree {
    void operator()(t_dictionary *d) const
    {
        if (d) object_free(d);
    }
};

void first_word(const char *text, char *word)
{
    char copy[first_word_max + 1];
    std::snprintf(copy, sizeof copy, "%s", text);
    size_t length = std::strcspn(copy, " \t\r\n");
    copy[length] = '\0';
    std::memcpy(word, copy, length + 1);
}

// The held object keeps itself and takes the new text as a message.
void retype_in_place(t_jbox *x, const char *text)
{
    auto *frozen = static_cast<t_object *>(object_attr_getobj(&x->b_ob, gensym("frozen_text")));
    if (frozen) {
        object_attr_setobj(&x->b_ob, gensym("frozen_text"), nullptr);
        object_free(frozen);
    }
    char *cursor = const_cast<char *>(text);
    atombuf_parsetext(&x->b_binbuf, &cursor, static_cast<t_atom_long>(std::strlen(text)),
                      ZOL_READATOM_NOCOMMA | ZOL_READATOM_NOSEMI);
    int32_t ac = x->b_binbuf ? atombuf_count(x->b_binbuf) : 0;
    t_atom *av = ac > 0 ? atombuf_atoms(x->b_binbuf) : nullptr;
    if (ac < 1 || atom_gettype(av) != atomtype_sym) return;
    t_object *object = x->b_firstin;
    if (jpatcher_is(object) && newobj_is_subpatcher_word(atom_getsym(av))) {
        newobj_namesubpatcher(object, ac - 1, av + 1);
        return;
    }
    t_atom result;
    object_method_typed(object, atom_getsym(av), ac - 1, av + 1, &result);
}

bool retypes_in_place(t_jbox *x, const char *word)
{
    t_object *object = x->b_firstin;
    if (!object || object == &x->b_ob) return false;
    t_class *c = object_class(object);
    if (c && (c->c_flags & retype_in_place_flag) && std::strcmp(word, c->c_sym->s_name) == 0)
        return true;
    return newobj_starts_subpatcher(x) && newobj_is_subpatcher_word(gensym(word));
}

void append_if_set(t_jbox *x, t_dictionary *d, const char *name)
{
    t_symbol *value = object_attr_getsym(&x->b_ob, gensym(name));
    if (value && *value->s_name) dictionary_appendsym(d, gensym(name), value);
}

// What the new box keeps of this one.
void carry_over(t_jbox *x, t_dictionary *d)
{
    for (const char *key : {"patching_rect", "presentation_rect"})
        dictionary_appendattribute_imp(d, gensym(key), gensym(key), &x->b_ob, 1);
    dictionary_appendlong(d, gensym("linecount"), -1);
    dictionary_appendlong(d, gensym("presentation_linecount"), -1);
    for (const char *key : {"background", "hidden", "ignoreclick"})
        dictionary_appendattribute_imp(d, gensym(key), gensym(key), &x->b_ob, 1);
    for (const char *key : {"varname", "annotation", "hint"}) append_if_set(x, d, key);
    jboxview_appendviewattrs(&x->b_ob, d);
}

t_dictionary *old_object_record(t_jbox *x)
{
    t_object *object = x->b_firstin;
    if (!object || object == &x->b_ob || !jbox_answers(object, gensym("appendtodictionary")))
        return nullptr;
    t_dictionary *record = dictionary_new();
    t_dictionary *written = dictionary_new();
    if (!record || !written) {
        if (record) object_free(record);
        if (written) object_free(written);
        return nullptr;
    }
    object_method(object, gensym("appendtodictionary"), written);
    dictionary_appendsym(record, gensym("newobj_old_object_classname"), object_classname(object));
    dictionary_appenddictionary(record, gensym("newobj_old_object_dictionary"),
                                reinterpret_cast<t_object *>(written));
    return record;
}

// The typed text, or what its first word stands for.
std::string substituted(const char *text, const char *word)
{
    const t_atom *atoms = nullptr;
    int32_t n = newobj_substitution(gensym(word), &atoms);
    if (n <= 0) return text;
    char *made = nullptr;
    t_atom_long size = 0;
    std::string out = text;
    if (atom_gettext(n, const_cast<t_atom *>(atoms), &size, &made, 0) == ZOL_ERR_NONE && made &&
        *made)
        out = made;
    if (made) sysmem_freeptr(made);
    return out;
}

void replace_box(t_jbox *x, const char *text, const char *word)
{
    std::unique_ptr<t_dictionary, DictionaryFree> box(dictionary_new());
    std::unique_ptr<t_dictionary, DictionaryFree> wrapper(dictionary_new());
    std::unique_ptr<t_dictionary, DictionaryFree> fragment(dictionary_new());
    if (!box || !wrapper || !fragment) return;
    t_dictionary *old_record = old_object_record(x);
    t_symbol *old_binding = gensym("__newobj_old_object__");
    if (old_record) old_binding->s_thing = reinterpret_cast<t_object *>(old_record);
    dictionary_appendsym(box.get(), gensym("zolclass"), gensym("newobj"));
    if (!class_findbyname_casefree(gensym("box"), gensym(word)) ||
        !(class_findbyname_casefree(gensym("box"), gensym(word))->c_flags & ZOL_CLASS_FLAG_UI))
        carry_over(x, box.get());
    else
        dictionary_appendattribute_imp(box.get(), gensym("patching_rect"),
                                       gensym("patching_rect"), &x->b_ob, 1);
    dictionary_appendstring(box.get(), gensym("text"), substituted(text, word).c_str());
    dictionary_appenddictionary(wrapper.get(), gensym("box"),
                                reinterpret_cast<t_object *>(box.release()));
    t_atom entry;
    atom_setobj(&entry, wrapper.release());
    t_atomarray *boxes = atomarray_new(1, &entry);
    if (!boxes) {
        object_free(atom_getobj(&entry));
        return;
    }
    atomarray_flags(boxes, ZOL_ATOMARRAY_OWNS_OBJECTS);
    dictionary_appendatomarray(fragment.get(), gensym("boxes"), reinterpret_cast<t_object *>(boxes));
    // A fragment of this version: restored without the defaults of older documents.
    jpatcher_dictionary_addappversion(fragment.get());
    jbox_requestreplace(x, fragment.get());
    if (old_record) {
        old_binding->s_thing = nullptr;
        object_free(old_record);
    }
}

// The whole text leads the recent texts the object browser offers for the patcher's kind of
// class.
void add_recent(t_jbox *x, const char *text)
{
    t_symbol *name_space =
        x->b_patcher ? object_attr_getsym(x->b_patcher, gensym("classnamespace")) : nullptr;
    if (!name_space || !*name_space->s_name) name_space = gensym("box");
    if (t_object *collection = userdb_hooks.objectcollection_get(name_space, gensym("newobj")))
        userdb_hooks.objectcollection_additem(collection, gensym("recent"), gensym(text));
}

}  // namespace

void *newobj_enter(t_jbox *x) noexcept
{
    t_object *field = jbox_textfield(x);
    if (!field) {
        object_error(&x->b_ob, "jnewobj_enter: no textfield!");
        return nullptr;
    }
    char *text = nullptr;
    t_ptr_size size = 0;
    object_method(field, gensym("gettextptr"), &text, &size);
    if (!text) {
        object_error(&x->b_ob, "jnewobj_enter: textPtr is NULL!");
        return nullptr;
    }
    // An empty box holds only the placeholder of its empty text: nothing to make anew.
    bool holds_nothing = !x->b_firstin || x->b_firstin == &x->b_ob ||
                         (object_classname(x->b_firstin) == gensym("jbogus") &&
                          (!x->b_binbuf || atombuf_count(x->b_binbuf) == 0));
    if (!*text && holds_nothing) return nullptr;
    char word[first_word_max + 1];
    first_word(text, word);
    if (*word)
        userhistory_add(gensym("newobj"), gensym(word), gensym("object"), gensym(""));
    add_recent(x, text);
    try {
        std::string copy = text;  // the field may change while the box is replaced
        if (retypes_in_place(x, word)) retype_in_place(x, copy.c_str());
        else replace_box(x, copy.c_str(), word);
    } catch (...) {
        return nullptr;  // out of memory: the box stays as it was
    }
    return nullptr;
}

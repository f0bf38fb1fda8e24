// SPDX-License-Identifier: GPL-3.0-or-later
/* The saved form of a box: the class, hint, annotation, scripting and prototype names, the text
   (as written, "#N" items and all, when the patcher saves frozen text), line counts and
   rectangles, then the saved attributes; the box's class then writes what it holds through
   its "jsave". A
   placeholder writes back the dictionary it was made from, unchanged, so a document whose
   classes are missing loses nothing when saved. Main thread. */
#include "patcher/boxes/files/jbox_save_internal.h"

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/views/jbox_views.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_jbox.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

// Every box saved writes these keys: interned once, not per box.
struct SaveNames {
    t_symbol *id = gensym("id");
    t_symbol *zolclass = gensym("zolclass");
    t_symbol *patching_rect = gensym("patching_rect");
    t_symbol *presentation = gensym("presentation");
    t_symbol *presentation_rect = gensym("presentation_rect");
    t_symbol *text = gensym("text");
    t_symbol *measuretext = gensym("measuretext");
    t_symbol *dontsave = gensym("dontsave");
    t_symbol *linecount = gensym("linecount");
    t_symbol *presentation_linecount = gensym("presentation_linecount");
    t_symbol *varname = gensym("varname");
    t_symbol *style = gensym("style");
    t_symbol *hidden = gensym("hidden");
    t_symbol *background = gensym("background");
    t_symbol *ignoreclick = gensym("ignoreclick");
    t_symbol *annotation = gensym("annotation");
    t_symbol *hint = gensym("hint");
    t_symbol *frozen = gensym("frozen");
    t_symbol *autofrozen = gensym("autofrozen");
    t_symbol *frozen_box_attributes = gensym("frozen_box_attributes");
    t_symbol *frozen_text = gensym("frozen_text");
    t_symbol *prototypename = gensym("prototypename");
    t_symbol *jsave = gensym("jsave");
    t_symbol *empty = gensym("");
};

const SaveNames &save_names()
{
    static const SaveNames made;
    return made;
}

// The keys most boxes write: their entry's memory is made once.
constexpr int32_t entry_room = 16;

// What an entry's writer carries: the entry, and the keys it wrote while it knows them all.
// Each key is written once, so while the entry started empty every key written is new to it,
// and waits to be stored with the others.
struct Entry {
    explicit Entry(t_dictionary *d) noexcept : d(d) {}
    Entry(const Entry &) = delete;
    Entry &operator=(const Entry &) = delete;

    t_dictionary *d;
    jbox_entry_keys keys;
    jbox_new_values waiting{d, &keys};

    void wrote(t_symbol *key, t_zol_err err)
    {
        if (err == ZOL_ERR_NONE) keys.add(key);
    }
    bool fresh() const { return keys.count >= 0; }
    void append(t_symbol *key, const t_atom &value)
    {
        if (fresh()) waiting.add(key, value, 0, false);
        else wrote(key, dictionary_appendatom(d, key, &value));
    }
    void append_atoms(t_symbol *key, int32_t count, const t_atom *atoms)
    {
        if (fresh()) waiting.add_atoms(key, count, atoms, 0);
        else wrote(key, dictionary_appendatoms(d, key, count, atoms));
    }
};

// Always four numbers, zeros for what the attribute does not give. The box's own getter is
// read from its fields; another is asked.
void append_rect(t_jbox *x, Entry &e, t_symbol *key, method getter)
{
    t_atom atoms[4];
    const double *fields = jbox_rect_fields(x, getter);
    if (fields && object_attr_gettarget(&x->b_ob, key) == &x->b_ob) {
        for (int32_t i = 0; i < 4; ++i) atom_setfloat(&atoms[i], fields[i]);
    } else {
        jbox_attribute_value value;
        jbox_attribute_read(&x->b_ob, key, object_attr_get(&x->b_ob, key), value);
        const int32_t given = value.err == ZOL_ERR_NONE && value.atoms ? value.count : 0;
        for (int32_t i = 0; i < 4; ++i)
            atom_setfloat(&atoms[i], i < given ? atom_getfloat(value.atoms + i) : 0.0);
    }
    e.append_atoms(key, 4, atoms);
}

void append_long(Entry &e, t_symbol *key, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    e.append(key, a);
}

void append_flag(Entry &e, t_symbol *key, char value)
{
    if (value) append_long(e, key, 1);
}

void append_symbol(Entry &e, t_symbol *key, t_symbol *value)
{
    if (!value || !*value->s_name) return;
    t_atom a;
    atom_setsym(&a, value);
    e.append(key, a);
}

void append_text(Entry &e, t_symbol *key, const char *text)
{
    if (!text || !*text) return;
    if (!e.fresh()) {
        e.wrote(key, dictionary_appendstring(e.d, key, text));
        return;
    }
    t_atom a;
    atom_setobj(&a, string_new(text));
    e.waiting.add(key, a, 0, true);
}

// The text of every box saved is written into one block, kept for the next.
t_handle text_block()
{
    static const t_handle kept = sysmem_newhandle(0);
    return kept;
}

// The text as the user wrote it, kept while the patcher's "#N" arguments stand replaced in
// the atoms; null when there is none or the patcher saves the replaced text.
const char *written_text(t_jbox *x)
{
    const t_jpatcher *patcher = jpatcher_record(x->b_patcher);
    if (patcher && !patcher->save_frozen_text) return nullptr;
    // The attribute is only ever added to the box itself: most boxes have no table for it.
    if (!attr_object_table(&x->b_ob, 0) || !object_attr_get(x, save_names().frozen_text))
        return nullptr;
    auto *written = reinterpret_cast<t_string *>(object_attr_getobj(x, save_names().frozen_text));
    return written ? string_getptr(written) : nullptr;
}

// The box text from its atoms, as the box would show it: an object box's in its own text
// mode, where commas and semicolons are words. A text written with "#N" items goes back as
// written, so the arguments of the next load take their places again.
void append_boxtext(t_jbox *x, Entry &e)
{
    int32_t ac = x->b_binbuf ? atombuf_count(x->b_binbuf) : 0;
    if (ac <= 0) return;
    if (const char *written = written_text(x)) {
        append_text(e, save_names().text, written);
        return;
    }
    t_handle text = text_block();
    if (!text) return;
    t_ptr_size size = 0;
    const int32_t mode = x->b_madeasnewobj ? 3 : 0;
    if (atombuf_totext_handle(x->b_binbuf, text, &size, mode) == 0 &&
        sysmem_resizehandle(text, size + 1) == ZOL_ERR_NONE) {
        (*text)[size] = '\0';
        append_text(e, save_names().text, *text);
    }
}

// The lines the text takes at a size, written only when more than one: a one-line box needs
// no count to be laid out again.
void append_linecount(t_jbox *x, Entry &e, t_symbol *which, t_symbol *key)
{
    t_atom_long lines = 0;
    typedef void *(*t_measuretext)(t_object *, t_symbol *, t_atom_long *, double *);
    if (const method m = jbox_classmethod(&x->b_ob, save_names().measuretext))
        as_function<t_measuretext>(m)(&x->b_ob, which, &lines, nullptr);
    else
        object_method(&x->b_ob, save_names().measuretext, which, &lines, nullptr);
    if (lines > 1) append_long(e, key, lines);
}

// The field's switch as object_attr_getlong reads it. The box's own field lives as long as the
// box: found straight, without the liveness check the generic read makes.
bool field_switch(t_object *field, t_symbol *name)
{
    t_object *attribute = attr_find(field, name);
    if (!attribute) return object_attr_getlong(field, name) != 0;
    jbox_attribute_value value;
    jbox_attribute_read(field, name, attribute, value);
    return value.err == ZOL_ERR_NONE && value.count > 0 && value.atoms &&
           atom_getlong(value.atoms) != 0;
}

void append_linecounts(t_jbox *x, Entry &e)
{
    const SaveNames &k = save_names();
    t_object *field = jbox_textfield(x);
    if (!field || field_switch(field, k.dontsave)) return;
    append_linecount(x, e, k.patching_rect, k.linecount);
    if (x->b_presentation_rect[2] > 0.0 && x->b_presentation_rect[3] > 0.0)
        append_linecount(x, e, k.presentation_rect, k.presentation_linecount);
}

// A placeholder writes back the entry it was read from, in its order, but what the box itself
// holds goes as it is now: a placeholder moved, renamed or hidden keeps the change.
void placeholder_switch(t_dictionary *d, t_symbol *key, char value)
{
    if (value || dictionary_hasentry(d, key)) dictionary_appendlong(d, key, value ? 1 : 0);
}

void placeholder_text(t_dictionary *d, t_symbol *key, const char *text)
{
    if (text && *text) dictionary_appendsym(d, key, gensym(text));
    else if (dictionary_hasentry(d, key)) dictionary_deleteentry(d, key);
}

void refresh_placeholder(t_jbox *x, t_dictionary *d)
{
    const SaveNames &k = save_names();
    dictionary_appendsym(d, k.id, x->b_id ? x->b_id : k.empty);
    t_atom rect[4];
    for (int32_t i = 0; i < 4; ++i) atom_setfloat(&rect[i], x->b_patching_rect[i]);
    dictionary_appendatoms(d, k.patching_rect, 4, rect);
    placeholder_switch(d, k.presentation, x->b_presentation);
    if (x->b_presentation) {
        for (int32_t i = 0; i < 4; ++i) atom_setfloat(&rect[i], x->b_presentation_rect[i]);
        dictionary_appendatoms(d, k.presentation_rect, 4, rect);
    } else if (dictionary_hasentry(d, k.presentation_rect)) {
        dictionary_deleteentry(d, k.presentation_rect);
    }
    placeholder_switch(d, k.hidden, x->b_hidden);
    placeholder_switch(d, k.background, x->b_background);
    placeholder_switch(d, k.ignoreclick, x->b_ignoreclick);
    placeholder_text(d, k.varname, x->b_varname ? x->b_varname->s_name : nullptr);
    placeholder_text(d, k.hint, x->b_hint);
    placeholder_text(d, k.annotation, x->b_annotation);
}

void *box_appendtodictionary(t_jbox *x, t_dictionary *d) noexcept
{
    if (!d) return reinterpret_cast<void *>(static_cast<t_ptr_int>(-1));
    if (t_dictionary *saved = jbox_placeholder_saved(&x->b_ob)) {
        dictionary_copyunique(d, saved);
        refresh_placeholder(x, d);
        return nullptr;
    }
    const SaveNames &k = save_names();
    const std::shared_ptr<const jbox_save_plan> plan = jbox_save_plan_of(&x->b_ob);
    Entry e(d);
    // Keys held before are known only of an entry that starts empty.
    if (dictionary_reserve(d, entry_room) != 0) e.keys.count = -1;
    // The keys stand in one order, so a document saved twice reads the same.
    t_atom a;
    atom_setsym(&a, object_classname(x));
    e.append(k.zolclass, a);
    append_text(e, k.hint, x->b_hint);
    append_text(e, k.annotation, x->b_annotation);
    append_symbol(e, k.varname, x->b_varname);
    append_symbol(e, k.prototypename, x->b_prototypename);
    append_boxtext(x, e);
    append_linecounts(x, e);
    if (x->b_presentation)
        append_rect(x, e, k.presentation_rect, plan ? plan->presentation_rect_getter : nullptr);
    // The saved attributes every box has, then the others the plan walks.
    atom_setsym(&a, x->b_id ? x->b_id : k.empty);
    e.append(k.id, a);
    append_rect(x, e, k.patching_rect, plan ? plan->patching_rect_getter : nullptr);
    if (x->b_presentation) append_flag(e, k.presentation, 1);
    append_symbol(e, k.style, jbox_get_style(&x->b_ob));
    e.waiting.store();  // the attributes look at what the entry holds
    if (plan) jbox_save_attributes(x, d, *plan, &e.keys);
    if (jbox_candisplayview(&x->b_ob)) jboxview_appendviewattrs(&x->b_ob, d);
    // The box's own class writes what it holds last.
    typedef void *(*t_jsave)(t_object *, t_dictionary *);
    if (const method m = jbox_classmethod(&x->b_ob, k.jsave))
        as_function<t_jsave>(m)(&x->b_ob, d);
    else if (jbox_answers(&x->b_ob, k.jsave))
        object_method(&x->b_ob, k.jsave, d);
    return nullptr;
}

}  // namespace

void jbox_new_values::add_atoms(t_symbol *key, int32_t n, const t_atom *atoms,
                                int32_t flags) noexcept
{
    if (t_atomarray *array = dictionary_newarray(n, atoms, flags)) {
        t_atom a;
        atom_setobj(&a, array);
        add(key, a, 0, true);
    }
}

void jbox_new_values::store() noexcept
{
    if (count == 0) return;
    dictionary_appendnew_all(d, waiting, count);
    if (keys) {
        for (int32_t i = 0; i < count; ++i)
            if (waiting[i].stored) keys->add(waiting[i].key);
    }
    count = 0;
}

void jbox_save_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(box_appendtodictionary), "appendtodictionary");
}

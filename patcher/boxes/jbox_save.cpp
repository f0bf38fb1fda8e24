// SPDX-License-Identifier: GPL-3.0-or-later
/* The saved form of a box, in the least form the patcher's writer needs until the box layer
   writes its full entry: the class, id, rectangles, text, scripting name and the flags that
   differ from a new box; the box's class then writes what it holds through its "jsave". A
   placeholder writes back the dictionary it was made from, unchanged, so a document whose
   classes are missing loses nothing when saved. Main thread. */
#include "patcher/boxes/jbox_save_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/object/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

namespace {

void append_rect(t_jbox *x, t_dictionary *d, const char *key)
{
    double rect[4] = {0.0, 0.0, 0.0, 0.0};
    object_attr_getdouble_array(x, gensym(key), 4, rect);
    t_atom atoms[4];
    for (int32_t i = 0; i < 4; ++i) atom_setfloat(&atoms[i], rect[i]);
    dictionary_appendatoms(d, gensym(key), 4, atoms);
}

void append_flag(t_dictionary *d, const char *key, char value)
{
    if (value) dictionary_appendlong(d, gensym(key), 1);
}

void append_symbol(t_dictionary *d, const char *key, t_symbol *value)
{
    if (value && *value->s_name) dictionary_appendsym(d, gensym(key), value);
}

void append_text(t_dictionary *d, const char *key, const char *text)
{
    if (text && *text) dictionary_appendstring(d, gensym(key), text);
}

// The box text from its atoms, as the box would show it: an object box's in its own text
// mode, where commas and semicolons are words.
void append_boxtext(t_jbox *x, t_dictionary *d)
{
    int32_t ac = x->b_binbuf ? atombuf_count(x->b_binbuf) : 0;
    if (ac <= 0) return;
    t_handle text = sysmem_newhandle(0);
    if (!text) return;
    t_ptr_size size = 0;
    const int32_t mode = x->b_madeasnewobj ? 3 : 0;
    if (atombuf_totext_handle(x->b_binbuf, text, &size, mode) == 0 &&
        sysmem_resizehandle(text, size + 1) == ZOL_ERR_NONE) {
        (*text)[size] = '\0';
        append_text(d, "text", *text);
    }
    sysmem_freehandle(text);
}

// The lines the text takes at a size, written only when more than one: a one-line box needs
// no count to be laid out again.
void append_linecount(t_jbox *x, t_dictionary *d, const char *which, const char *key)
{
    t_atom_long lines = 0;
    object_method(&x->b_ob, gensym("measuretext"), gensym(which), &lines, nullptr);
    if (lines > 1) dictionary_appendlong(d, gensym(key), lines);
}

void append_linecounts(t_jbox *x, t_dictionary *d)
{
    if (!x->b_textfield || object_attr_getlong(x->b_textfield, gensym("dontsave"))) return;
    append_linecount(x, d, "patching_rect", "linecount");
    if (x->b_presentation_rect[2] > 0.0 && x->b_presentation_rect[3] > 0.0)
        append_linecount(x, d, "presentation_rect", "presentation_linecount");
}

}  // namespace

std::vector<t_symbol *> jbox_sorted_attrnames(t_object *object) noexcept
{
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    std::vector<t_symbol *> out;
    if (object_attr_getnames(object, &count, &names) != ZOL_ERR_NONE || !names) return out;
    out.assign(names, names + count);
    sysmem_freeptr(names);
    std::sort(out.begin(), out.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
    return out;
}

namespace {

void *box_appendtodictionary(t_jbox *x, t_dictionary *d) noexcept
{
    if (!d) return reinterpret_cast<void *>(static_cast<t_ptr_int>(-1));
    if (t_dictionary *saved = jbox_placeholder_saved(&x->b_ob)) {
        dictionary_copyunique(d, saved);
        return nullptr;
    }
    dictionary_appendsym(d, gensym("id"), x->b_id ? x->b_id : gensym(""));
    dictionary_appendsym(d, gensym("zolclass"), object_classname(x));
    append_rect(x, d, "patching_rect");
    if (x->b_presentation) {
        append_flag(d, "presentation", 1);
        append_rect(x, d, "presentation_rect");
    }
    append_boxtext(x, d);
    append_linecounts(x, d);
    append_symbol(d, "varname", x->b_varname);
    append_symbol(d, "style", jbox_get_style(&x->b_ob));
    append_text(d, "annotation", x->b_annotation);
    append_text(d, "hint", x->b_hint);
    jbox_save_attributes(x, d);
    // The box's own class writes what it holds last.
    if (jbox_answers(&x->b_ob, gensym("jsave"))) object_method(&x->b_ob, gensym("jsave"), d);
    return nullptr;
}

}  // namespace

void jbox_save_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(box_appendtodictionary), "appendtodictionary");
}

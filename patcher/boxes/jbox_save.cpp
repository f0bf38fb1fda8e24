// SPDX-License-Identifier: GPL-3.0-or-later
/* The saved form of a box, in the least form the patcher's writer needs until the box layer
   writes its full entry: the class, id, rectangles, text, scripting name and the flags that
   differ from a new box; an object that is itself a patcher writes itself under "patcher". A
   placeholder writes back the dictionary it was made from, unchanged, so a document whose
   classes are missing loses nothing when saved. Main thread. */
#include "patcher/boxes/jbox_save_internal.h"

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

// The box text from its atoms, as the box would show it.
void append_boxtext(t_jbox *x, t_dictionary *d)
{
    int32_t ac = x->b_binbuf ? atombuf_count(x->b_binbuf) : 0;
    if (ac <= 0) return;
    char *text = nullptr;
    t_atom_long size = 0;
    if (atom_gettext(ac, atombuf_atoms(x->b_binbuf), &size, &text, 0) == ZOL_ERR_NONE && text)
        append_text(d, "text", text);
    if (text) sysmem_freeptr(text);
}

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
    append_symbol(d, "varname", x->b_varname);
    append_symbol(d, "style", jbox_get_style(&x->b_ob));
    append_flag(d, "hidden", x->b_hidden);
    append_flag(d, "background", x->b_background);
    append_flag(d, "ignoreclick", x->b_ignoreclick);
    append_text(d, "annotation", x->b_annotation);
    append_text(d, "hint", x->b_hint);
    if (x->b_firstin && jpatcher_is(x->b_firstin))
        object_method(x->b_firstin, gensym("appendtodictionary"), d);
    return nullptr;
}

}  // namespace

void jbox_save_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(box_appendtodictionary), "appendtodictionary");
}

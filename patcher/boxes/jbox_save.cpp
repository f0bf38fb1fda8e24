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
#include "zol_jbox.h"

namespace {

void append_rect(t_dictionary *d, const char *key, const double *rect)
{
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

void *box_appendtodictionary(t_jbox *x, t_dictionary *d) noexcept
{
    if (!d) return reinterpret_cast<void *>(static_cast<t_ptr_int>(-1));
    if (x->b_placeholder && x->b_saved) {
        dictionary_copyunique(d, x->b_saved);
        return nullptr;
    }
    dictionary_appendsym(d, gensym("id"), x->b_id ? x->b_id : gensym(""));
    dictionary_appendsym(d, gensym("zolclass"), object_classname(x));
    append_rect(d, "patching_rect", x->b_patching_rect);
    if (x->b_presentation) {
        append_flag(d, "presentation", 1);
        append_rect(d, "presentation_rect", x->b_presentation_rect);
    }
    if (x->b_text) dictionary_appendstring(d, gensym("text"), x->b_text->s_name);
    append_symbol(d, "varname", x->b_varname);
    append_flag(d, "hidden", x->b_hidden);
    append_flag(d, "background", x->b_background);
    append_flag(d, "ignoreclick", x->b_ignoreclick);
    append_symbol(d, "annotation", x->b_annotation);
    append_symbol(d, "hint", x->b_hint);
    if (x->b_firstin && jpatcher_is(x->b_firstin))
        object_method(x->b_firstin, gensym("appendtodictionary"), d);
    return nullptr;
}

}  // namespace

void jbox_save_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(box_appendtodictionary), "appendtodictionary");
}

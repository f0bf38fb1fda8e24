// SPDX-License-Identifier: GPL-3.0-or-later
/* What the object box saves for its object: the messages its "save" and "save2" write, what
   it appends to the box's entry itself, and its saved, frozen and attribute-saved
   attributes. An abstraction (a patcher the box does not hold as "p") saves nothing of its
   object: its content lives in its own file. Main thread. */
#include "kernel/object/class_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/newobj_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"

namespace {

bool starts_subpatcher(t_jbox *x)
{
    int32_t ac = x->b_binbuf ? atombuf_count(x->b_binbuf) : 0;
    t_atom *av = ac > 0 ? atombuf_atoms(x->b_binbuf) : nullptr;
    return ac > 0 && atom_gettype(av) == atomtype_sym &&
           newobj_is_subpatcher_word(atom_getsym(av));
}

}  // namespace

void *newobj_jsave(t_jbox *x, t_dictionary *d) noexcept
{
    t_object *object = x->b_firstin;
    if (!d || !object || object == &x->b_ob) return nullptr;
    if (jpatcher_is(object) && !starts_subpatcher(x)) return nullptr;
    if (jbox_answers(object, gensym("appendtodictionary")))
        object_method(object, gensym("appendtodictionary"), d);
    return nullptr;
}

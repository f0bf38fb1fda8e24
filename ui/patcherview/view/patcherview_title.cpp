// SPDX-License-Identifier: GPL-3.0-or-later
/* The title of a patcher view: the owner's, then the view's override, then the patcher's own,
   bracketed for an untitled patcher inside a box. Main thread. */
#include <string>

#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_translation.h"

t_symbol *patcherview_title(PatcherView *x) noexcept
{
    if (x->owner && object_attr_get(x->owner, gensym("title")))
        return object_attr_getsym(x->owner, gensym("title"));
    if (x->title) return x->title;
    t_symbol *const empty = gensym("");
    if (!x->patcher) return empty;
    t_symbol *text = object_attr_getsym(x->patcher, gensym("title"));
    bool untitled = false;
    if (!text || !*text->s_name) {
        text = object_attr_getsym(x->patcher, gensym("name"));
        if (!text) text = empty;
        untitled = true;
    }
    const bool bracketed = untitled && object_attr_getobj(x->patcher, gensym("box")) &&
                           !object_attr_getlong(x->patcher, gensym("editedabstraction"));
    if (!bracketed && x->locked && !x->presentation) return text;
    std::string shown = *text->s_name ? text->s_name : str_tr("sub patch");
    if (bracketed) shown = "[" + shown + "]";
    return gensym(shown.c_str());
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher or help file dragged onto a bpatcher in an unlocked patcher: the box offers to show
   it instead of its own file, as one undoable change of its "name". Main thread. */
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/bpatcher/bpatcher_internal.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/drag/jdrag.h"
#include "patcher/document/jpatcher_record.h"

namespace {

t_atom_long bp_acceptsdrag_unlocked(t_bpatcher *x, t_object *drag) noexcept
{
    if (!jdrag_matchdragrole(drag, gensym("patcher"), 1) &&
        !jdrag_matchdragrole(drag, gensym("helpfile"), 1))
        return 0;
    dropaction_new(drag, &x->box.b_ob, gensym("drag_replace"), bpatcher_text("Set Patcher"),
                   nullptr, 0);
    return 1;
}

// The dragged item's name becomes the box's "name".
void *bp_drag_replace(t_bpatcher *x, t_object *drag, t_ptr_int index) noexcept
{
    t_object *item = jdrag_getobject(drag, index);
    t_symbol *name = nullptr;
    if (item && zgetfn(item, gensym("getname"))) object_method(item, gensym("getname"), &name);
    t_jpatcher *p = jpatcher_record(x->box.b_patcher);
    if (!name || name == gensym("") || !p || !p->controller) return nullptr;
    t_atom box, value;
    atom_setobj(&box, &x->box.b_ob);
    atom_setsym(&value, name);
    jpatchercontroller_begintransaction_key(p->controller, "dragpatcher");
    jpatchercontroller_setattr(p->controller, 1, &box, gensym("name"), 0, 1, &value);
    jpatchercontroller_endtransaction(p->controller);
    return nullptr;
}

}  // namespace

void bpatcher_drop_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(answer_word<bp_acceptsdrag_unlocked, t_bpatcher *,
                                                 t_object *>),
                        "acceptsdrag_unlocked");
    class_addcodemethod(c, as_method(bp_drag_replace), "drag_replace");
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* A new object box at a point of a patcher view: the text edit under way ends first (its text
   is entered), the edit controller makes an empty object box there as one undoable step, and
   the new box's text opens for typing; the box and its first text are one step, and a box
   left empty goes with it (newbox_step.h). The box is described in attribute arguments
   ("@patching_position x y ..."), read into its dictionary as a box's own arguments are. Main
   thread. */
#include "ui/patcherview/view/patcherview_newobject.h"

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/canvas_mouse_rules.h"
#include "ui/patcherview/canvas/newbox_step.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jdisplay.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {

// The box's dictionary from its attribute arguments; null when none can be had.
t_dictionary *box_dictionary(const juce::String &text)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (atom_setparse(&ac, &av, text.toRawUTF8()) != ZOL_ERR_NONE || ac <= 0) {
        sysmem_freeptr(av);
        return nullptr;
    }
    t_dictionary *d = dictionary_new();
    if (d) attr_args_dictionary(d, static_cast<int16_t>(ac), av);
    sysmem_freeptr(av);
    return d;
}

}  // namespace

t_object *patcherview_newobjectatpoint(t_object *view, double x, double y) noexcept
{
    PatcherView *v = patcherview_cast(view);
    if (!v || !v->patcher) return nullptr;
    if (v->canvas) v->canvas->finishBoxEditing();
    t_object *controller = jpatcher_get_controller(v->patcher);
    if (!controller) return nullptr;
    t_dictionary *d = box_dictionary(canvas_mouse_rules::newObjectText({x, y}));
    if (!d) return nullptr;
    const long flags = canvas_mouse_rules::newObjectFlags(
        preferences_getlong("patchingmechanics") != 0,
        object_attr_getlong(view, gensym("presentation")) != 0, jkeyboard_getcurrentmodifiers());
    if (v->canvas) newbox_step_open(v->canvas, controller);
    t_object *box = jpatchercontroller_createobject(controller, d, flags);
    object_free(d);
    // "insertboxtext" takes machine words, the box and its text.
    static char empty[] = "";
    if (box) object_method(view, gensym("insertboxtext"), box, empty);
    if (v->canvas) {
        BoxComponent *edited = v->canvas->getEditingBox();
        // A box not open for typing now ends its step at once.
        newbox_step_made(v->canvas, box && edited && edited->getObject() == box ? box : nullptr);
    }
    return box;
}

t_object *patcherview_insertincenter(t_object *view, long count, const t_atom *names) noexcept
{
    PatcherView *v = patcherview_cast(view);
    if (!v || !v->patcher || !v->canvas || count < 1 || count > 4096 || !names) return nullptr;
    // A box is placed and left selected for editing: a locked view unlocks first, as a typed
    // box in a locked view would stay empty.
    if (object_attr_getlong(view, gensym("locked"))) object_attr_setlong(view, gensym("locked"), 0);
    const t_pt centre = patcherview_visiblecenter(view);
    t_object *last = nullptr;
    for (long i = 0; i < count; ++i) {
        if (atom_gettype(&names[i]) != atomtype_sym) continue;
        t_symbol *name = atom_getsym(&names[i]);
        if (!name || !name->s_name[0]) continue;
        t_object *box = patcherview_newobjectatpoint(view, centre.x, centre.y);
        if (!box) continue;
        t_symbol *id = object_attr_getsym(box, gensym("id"));
        // The class name is entered as if typed, so the box becomes what its text names.
        object_method(view, gensym("insertboxtext"), box, name->s_name);
        if (v->canvas) v->canvas->finishBoxEditing();
        t_object *made = id ? jpatcher_getboxfromid(v->patcher, id) : nullptr;
        if (made) last = made;
    }
    if (last && v->canvas) {
        if (!v->canvas->findBoxComponent(last)) v->canvas->addBoxComponent(last);
        t_atom a;
        atom_setobj(&a, last);
        v->canvas->setBoxSelection(1, &a);
    }
    return last;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/patcherview_newobject.h"

#include "ui/patcherview/canvas.h"
#include "ui/patcherview/canvas_mouse_rules.h"
#include "ui/patcherview/patcherview_object.h"
#include "zol_attr.h"
#include "zol_dictobj.h"
#include "zol_jdisplay.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"

// Makes a box in steps that each return null on failure: the point becomes a textual description,
// that is parsed into a dictionary, and the patcher's edit controller creates the box from it. The
// view is then sent insertboxtext with the new box. The canvas reaches this through the static
// pointer newObjectAt, which starts out as makeAt.
t_object *patcherview_newobjectatpoint(t_object *view, double x, double y) noexcept
{
    auto *v = reinterpret_cast<PatcherView *>(view);
    if (!v || !v->patcher) return nullptr;
    if (v->canvas) v->canvas->setEditingBox(nullptr);
    t_object *controller = jpatcher_get_controller(v->patcher);
    if (!controller) return nullptr;
    t_dictionary *d = nullptr;
    const juce::String text = canvas_mouse_rules::newObjectText({x, y});
    if (dictobj_dictionaryfromstring(&d, text.toRawUTF8(), 0, nullptr) != ZOL_ERR_NONE || !d)
        return nullptr;
    // Combines a stored preference, the view's presentation state and the modifier keys held at
    // this moment.
    const long flags = canvas_mouse_rules::newObjectFlags(
        preferences_getlong("patchingmechanics") != 0,
        object_attr_getlong(view, gensym("presentation")) != 0, jkeyboard_getcurrentmodifiers());
    t_object *box = jpatchercontroller_createobject(controller, d, flags);
    // The dictionary belongs to this function and is released whether or not a box was made.
    object_free(d);
    if (box) {
        t_atom a[2];
        atom_setobj(&a[0], box);
        atom_setsym(&a[1], gensym(""));
        object_method_typed(view, gensym("insertboxtext"), 2, a, nullptr);
    }
    return box;
}

// The canvas makes its double-click box here unless a test put another maker in place.
static t_object *makeAt(t_object *view, double x, double y)
{
    return patcherview_newobjectatpoint(view, x, y);
}

PatcherComponent::NewObjectAt PatcherComponent::newObjectAt = makeAt;

// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's class commands: the table the class registers, with the handlers of the edit
   commands, which hand the work to the canvas, and of "transform_object", which applies a
   transform from the process-wide transform table to each selected box through the edit
   controller. None of them edits while the view maps parameters. Main thread. */
#include <iterator>
#include <optional>
#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/transformtable.h"
#include "ui/patcherview/canvas/EditTransaction.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_commands.h"
#include "zol_patcheraccess.h"
#include "zol_string.h"

namespace {

PatcherComponent *editing_canvas(PatcherView *x)
{
    return x->ismappingenabled ? nullptr : x->canvas;
}

void *cut(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    if (PatcherComponent *canvas = editing_canvas(x)) canvas->cutCommand();
    return nullptr;
}

void *copy(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    if (PatcherComponent *canvas = editing_canvas(x)) canvas->copyCommand(false);
    return nullptr;
}

void *copycompressed(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    if (PatcherComponent *canvas = editing_canvas(x)) canvas->copyCommand(true);
    return nullptr;
}

void *paste(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    if (PatcherComponent *canvas = editing_canvas(x)) canvas->pasteCommand(false);
    return nullptr;
}

void *clear(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    if (PatcherComponent *canvas = editing_canvas(x)) canvas->clearCommand();
    return nullptr;
}

void *duplicate(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    if (PatcherComponent *canvas = editing_canvas(x)) canvas->duplicateCommand();
    return nullptr;
}

// The transform's name: a symbol, or a string object.
t_symbol *transform_name(t_ptr_int ac, t_atom *av)
{
    if (ac < 1 || !av) return nullptr;
    if (atom_gettype(av) == atomtype_sym) return atom_getsym(av);
    auto *o = atom_gettype(av) == atomtype_obj ? static_cast<t_object *>(atom_getobj(av)) : nullptr;
    if (!o || !liveobject_check(o) || object_classname(o) != gensym("string")) return nullptr;
    const char *text = string_getptr(reinterpret_cast<t_string *>(o));
    return text ? gensym(text) : nullptr;
}

void *transform_object(PatcherView *x, t_symbol *s, t_ptr_int ac, t_atom *av, void *) noexcept
{
    t_symbol *transform = transformtable_lookup(transform_name(ac, av));
    PatcherComponent *canvas = editing_canvas(x);
    if (!transform || !canvas) return nullptr;
    t_object *controller = x->patcher ? jpatcher_get_controller(x->patcher) : nullptr;
    if (!controller) return nullptr;
    // Copied first: each transform replaces a box, and the selection with it.
    std::vector<t_object *> boxes;
    try {
        for (SelectableComponent *c : canvas->getSelectedBoxes().getItemArray())
            boxes.push_back(c->getObject());
    } catch (...) {
        return nullptr;
    }
    // Several transforms are one step; one alone is its own.
    std::optional<EditTransaction> step;
    if (boxes.size() > 1) step = EditTransaction::forCommand(controller, s->s_name);
    for (t_object *box : boxes)
        if (liveobject_check(box)) jpatchercontroller_transform(controller, box, transform);
    return nullptr;
}

const PatcherViewCommand commands[] = {
    {"cut", as_method(cut), 0},
    {"copy", as_method(copy), 0},
    {"copycompressed", as_method(copycompressed), 0},
    {"paste", as_method(paste), 0},
    {"clr", as_method(clear), 0},
    {"dup", as_method(duplicate), 0},
    {"transform_object", as_method(transform_object), 0},
    {"showmappings", as_method(patcherview_showmappings), 2},
    {"enablemidimapping", as_method(patcherview_enablemidimapping), 0},
    {"enablekeymapping", as_method(patcherview_enablekeymapping), 0},
    {"midimap", as_method(patcherview_midimap), 0},
    {"keymap", as_method(patcherview_keymap), 0},
    {"enableformapping", as_method(patcherview_enableformapping), 0},
    {"deletemapping", as_method(patcherview_deletemapping), 0},
    {"showsidebarsearch", as_method(patcherview_showsidebarsearch), 2},
};

}  // namespace

const PatcherViewCommand *patcherview_classcommands(int *count) noexcept
{
    if (count) *count = static_cast<int>(std::size(commands));
    return commands;
}

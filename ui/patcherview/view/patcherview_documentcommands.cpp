// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's document commands, which the menus and key commands of the interface send to the
   front window's view: undo and redo through the patcher's edit controller, select all, lock
   and unlock, zoom in, zoom out and back to actual size, and save and save as through the
   window that shows the view. Each has its
   enabler, so a key whose command is greyed falls through to the canvas. Undo and redo leave
   a box's text to its own editor, which takes those keys before the menus see them. Main
   thread. */
#include <iterator>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/zoomsteps.h"
#include "ui/patcherview/view/patcherview_commands.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"
#include "zol_windows.h"

namespace {

t_object *controller_of(PatcherView *x)
{
    return x->patcher ? jpatcher_get_controller(x->patcher) : nullptr;
}

bool asks(t_object *controller, const char *question)
{
    return controller && object_method(controller, gensym(question)) != nullptr;
}

void *undo(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    if (t_object *controller = controller_of(x)) object_method(controller, gensym("undo"));
    return nullptr;
}

void *redo(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    if (t_object *controller = controller_of(x)) object_method(controller, gensym("redo"));
    return nullptr;
}

void *enable_undo(PatcherView *x, t_symbol *) noexcept
{
    return patcherview_answer(!x->ismappingenabled && asks(controller_of(x), "canundo"));
}

void *enable_redo(PatcherView *x, t_symbol *) noexcept
{
    return patcherview_answer(!x->ismappingenabled && asks(controller_of(x), "canredo"));
}

// Every box the view shows, in an unlocked view.
void *selectall(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    PatcherComponent *canvas = x->canvas;
    if (!canvas || x->locked || x->ismappingenabled) return nullptr;
    for (BoxComponent *box : canvas->getBoxComponents())
        if (box && box->isVisible()) canvas->getSelectedBoxes().addToSelection(box);
    return nullptr;
}

void *enable_selectall(PatcherView *x, t_symbol *) noexcept
{
    return patcherview_answer(x->canvas && !x->locked && !x->ismappingenabled &&
                              !x->canvas->getBoxComponents().empty());
}

void *lock(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    object_attr_setlong(&x->ob, gensym("locked"), x->locked ? 0 : 1);
    return nullptr;
}

// The check mark shows a locked view.
void *enable_lock(PatcherView *x, t_symbol *command) noexcept
{
    jmenu_command_setstate(command, x->locked ? 1 : 0);
    return patcherview_answer(1);
}

double zoom_of(PatcherView *x)
{
    return object_attr_getfloat(&x->ob, gensym("zoomfactor"));
}

// Through the attribute, so the toolbar's zoom menu and the patcher hear of it.
void zoom_to(PatcherView *x, double zoom)
{
    object_attr_setfloat(&x->ob, gensym("zoomfactor"), zoom);
}

void *zoomin(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    zoom_to(x, zoomsteps::next(zoom_of(x), true));
    return nullptr;
}

void *zoomout(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    zoom_to(x, zoomsteps::next(zoom_of(x), false));
    return nullptr;
}

void *zoomnormal(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    zoom_to(x, 1.0);
    return nullptr;
}

// Greyed at the end of the stops, and at actual size for the command that returns there.
void *enable_zoomin(PatcherView *x, t_symbol *) noexcept
{
    return patcherview_answer(x->canvas && zoomsteps::next(zoom_of(x), true) != zoom_of(x));
}

void *enable_zoomout(PatcherView *x, t_symbol *) noexcept
{
    return patcherview_answer(x->canvas && zoomsteps::next(zoom_of(x), false) != zoom_of(x));
}

void *enable_zoomnormal(PatcherView *x, t_symbol *) noexcept
{
    return patcherview_answer(x->canvas && zoom_of(x) != 1.0);
}

// The window that shows the view, or that of the view it lies in.
t_object *window_of(PatcherView *x)
{
    PatcherView *root = patcherview_root(x);
    t_object *window = root ? root->window : x->window;
    return window && liveobject_check(window) ? window : nullptr;
}

void *windsave(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    if (t_object *window = window_of(x)) object_method(window, gensym("save"));
    return nullptr;
}

void *windsaveas(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    if (t_object *window = window_of(x)) object_method(window, gensym("saveas"));
    return nullptr;
}

void *enable_save(PatcherView *x, t_symbol *) noexcept
{
    return patcherview_answer(window_of(x) != nullptr);
}

namespace patcherview_documentcommands_local {
const PatcherViewDocumentCommand commands[] = {
    {"undo", as_method(undo), as_method(enable_undo)},
    {"redo", as_method(redo), as_method(enable_redo)},
    {"selectall", as_method(selectall), as_method(enable_selectall)},
    {"lock", as_method(lock), as_method(enable_lock)},
    {"zoomin", as_method(zoomin), as_method(enable_zoomin)},
    {"zoomout", as_method(zoomout), as_method(enable_zoomout)},
    {"zoomnormal", as_method(zoomnormal), as_method(enable_zoomnormal)},
    {"windsave", as_method(windsave), as_method(enable_save)},
    {"windsaveas", as_method(windsaveas), as_method(enable_save)},
};
}  // namespace patcherview_documentcommands_local

}  // namespace

const PatcherViewDocumentCommand *patcherview_documentcommands(int *count) noexcept
{
    if (count) *count = static_cast<int>(std::size(patcherview_documentcommands_local::commands));
    return patcherview_documentcommands_local::commands;
}

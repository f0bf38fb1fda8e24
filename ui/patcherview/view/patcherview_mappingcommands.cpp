// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's parameter-mapping commands: switching MIDI or key learning on and off, enabling
   the one selected box (or the box a context menu was opened on) for mapping, which sets its
   "parameter_enable" through the edit controller so that the change can be undone, and makes
   it the learning focus. A box can be mapped when its object has a "parameter_enable"
   attribute: on, it is a parameter now (kind 3); off, it can become one (kind 2).
   Main thread. */
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_commands.h"
#include "ui/patcherview/view/patcherview_enablers.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"

namespace {

// The event context an enabling runs in, so that what hears the change knows its origin.
constexpr int32_t enable_event_kind = 16;
constexpr int32_t enable_event_variant = 4096;

namespace patcherview_mappingcommands_local {
t_object *object_of(t_object *box)
{
    t_object *o = jbox_get_object(box);
    return o ? o : box;
}
}  // namespace patcherview_mappingcommands_local

// The mode the view maps in now: its mapping byte's key bit, else MIDI.
namespace patcherview_mappingcommands_local {
t_symbol *current_mode(PatcherView *x)
{
    return gensym(x->ismappingenabled & 2 ? "key" : "midi");
}
}  // namespace patcherview_mappingcommands_local

void enable_box(PatcherView *x, t_symbol *mode, t_object *box, bool on)
{
    if (!x->patcher || patcherview_mappingkind(box) == 0) return;
    static t_symbol *const enable = gensym("parameter_enable");
    if ((object_attr_getlong(patcherview_mappingcommands_local::object_of(box), enable) != 0) !=
        on) {
        t_object *controller = jpatcher_get_controller(x->patcher);
        t_atom target, value;
        atom_setobj(&target, box);
        atom_setlong(&value, on ? 1 : 0);
        t_eventcontext *context =
            eventcontext_begin(enable_event_kind, enable_event_variant, 0, &x->ob);
        if (controller) jpatchercontroller_setattr(controller, 1, &target, enable, -1, 1, &value);
        if (context) eventcontext_end();
    }
    if (on) {
        parameter_map_setlearn(x->patcher, mode, 1);
        object_method(&x->ob, gensym("setlearningfocusbox"), box);
    } else {
        object_method(&x->ob, gensym("setlearningfocusbox"), nullptr);
    }
}

void toggle_learning(PatcherView *x, char bit, const char *mode)
{
    if (!x->patcher) return;
    if (x->ismappingenabled & bit) parameter_map_setlearn(x->patcher, gensym(""), 0);
    else parameter_map_setlearn(x->patcher, gensym(mode), 1);
}

void enable_selected(PatcherView *x, const char *mode)
{
    if (!x->canvas || patcherview_selectionsummary(x).boxCount != 1) return;
    SelectedComponentSet &selected = x->canvas->getSelectedBoxes();
    if (selected.getNumSelected() != 1) return;
    enable_box(x, gensym(mode), selected.getSelectedItem(0)->getObject(), true);
}

}  // namespace

void *patcherview_midimap(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    toggle_learning(x, 1, "midi");
    return nullptr;
}

void *patcherview_keymap(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    toggle_learning(x, 2, "key");
    return nullptr;
}

void *patcherview_enablemidimapping(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    enable_selected(x, "midi");
    return nullptr;
}

void *patcherview_enablekeymapping(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    enable_selected(x, "key");
    return nullptr;
}

void *patcherview_enableformapping(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    t_object *box = x->mapping_ctx_box;
    const int kind = patcherview_mappingkind(box);
    if (kind != 0)
        enable_box(x, patcherview_mappingcommands_local::current_mode(x), box, kind != 3);
    return nullptr;
}

// Removes, undoably, the mapping of the mode the view maps in from the menu's box.
void *patcherview_deletemapping(PatcherView *x, t_symbol *, t_ptr_int, t_atom *, void *) noexcept
{
    if (x->patcher && x->mapping_ctx_box)
        jpatcher_mapping_removebox(x->patcher, patcherview_mappingcommands_local::current_mode(x),
                                   x->mapping_ctx_box);
    return nullptr;
}

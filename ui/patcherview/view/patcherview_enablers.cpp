// SPDX-License-Identifier: GPL-3.0-or-later
/* Enablers of the view's class commands and the selection summary they share. Menus and
   toolbars ask them for every item they show, many times per toolkit event, so the summary is
   walked at most once per event: it is keyed by the serial of the thread's current event
   context. The edit commands' enablers honour, in this order, another editor owning the keys,
   a box's text being edited, a box that takes the menu's clipboard commands itself, and only
   then the selection. The mapping enablers live in patcherview_enablers_mapping.cpp. Main
   thread. */
#include "ui/patcherview/view/patcherview_enablers.h"

#include <cstring>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/attributes/jpatcher_accessors.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

bool debugger_halted()
{
    return PatcherComponent::seams().debuggerHalted && PatcherComponent::seams().debuggerHalted();
}

namespace patcherview_enablers_local {
t_object *object_of(t_object *box)
{
    t_object *o = box ? jbox_get_object(box) : nullptr;
    return o ? o : box;
}
}  // namespace patcherview_enablers_local

// Another editor owns the keys: the focus is in a text editor that is not a box's own, or a
// modal component that keeps events from the canvas is up.
bool other_editor_owns_keys(PatcherComponent *canvas)
{
    juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
    auto *editor = dynamic_cast<juce::TextEditor *>(focused);
    if (!editor && focused) editor = focused->findParentComponentOfClass<juce::TextEditor>();
    if (editor && !editor->findParentComponentOfClass<TextfieldComponent>()) return true;
    if (juce::Component *modal = juce::Component::getCurrentlyModalComponent())
        if (modal != canvas && !modal->isParentOf(canvas) &&
            !modal->canModalEventBeSentToComponent(canvas))
            return true;
    return false;
}

// The box of this canvas that holds the keyboard focus, when it takes the menu's commands:
// always in a locked view, in an unlocked one when it keeps the focus between clicks.
t_object *menu_target_box(PatcherView *x)
{
    juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
    auto *box = dynamic_cast<BoxComponent *>(focused);
    if (!box && focused) box = focused->findParentComponentOfClass<BoxComponent>();
    if (!box || box->getCanvas() != x->canvas) return nullptr;
    if (x->locked) return box->getObject();
    static t_symbol *const continuous = gensym("unlockedinteraction_continuousfocus");
    t_object *o = patcherview_enablers_local::object_of(box->getObject());
    return o && zgetfn(o, continuous) && object_method(o, continuous) ? box->getObject()
                                                                        : nullptr;
}

// The menu target box rule: true when it decides, with its answer in *state. A locked view
// without such a box decides too: its selection takes no clipboard commands, unless the view
// keeps its commands enabled while locked.
bool target_box_decides(PatcherView *x, const char *boxlevel, t_atom_long *state)
{
    t_object *box = menu_target_box(x);
    if (!box) {
        *state = 0;
        return x->locked != 0 && !x->overridelockedcommandenable;
    }
    *state = 0;
    if (!boxlevel) return true;
    t_object *o = patcherview_enablers_local::object_of(box);
    static t_symbol *const menuitem_enable = gensym("menuitem_enable");
    t_symbol *name = gensym(boxlevel);
    if (zgetfn(o, menuitem_enable))
        *state = reinterpret_cast<t_ptr_int>(object_method(o, menuitem_enable, name)) != 0;
    else
        *state = zgetfn(o, name) != nullptr;
    return true;
}

juce::TextEditor *editing_editor(PatcherComponent *canvas)
{
    BoxComponent *box = canvas->getEditingBox();
    TextfieldComponent *field = box ? box->getTextfieldComponent() : nullptr;
    return field ? field->getEditor() : nullptr;
}

const char *boxlevel_of(t_symbol *command)
{
    const char *name = command ? command->s_name : "";
    if (!std::strcmp(name, "copy")) return "bcopy";
    if (!std::strcmp(name, "cut")) return "bcut";
    if (!std::strcmp(name, "paste")) return "bpaste";
    if (!std::strcmp(name, "clr")) return "bclear";
    return nullptr;
}

t_atom_long copy_state(PatcherView *x, t_symbol *command)
{
    if (!x->canvas || other_editor_owns_keys(x->canvas)) return 0;
    if (x->canvas->getEditingBox()) {
        juce::TextEditor *editor = editing_editor(x->canvas);
        return editor && !editor->getHighlightedRegion().isEmpty() ? 1 : 0;
    }
    t_atom_long state = 0;
    if (target_box_decides(x, boxlevel_of(command), &state)) return state;
    return x->canvas->getSelectedBoxes().getNumSelected();
}

void *enable_copy(PatcherView *x, t_symbol *command) noexcept
{
    return patcherview_answer(copy_state(x, command));
}

void *enable_cut(PatcherView *x, t_symbol *command) noexcept
{
    return patcherview_answer(debugger_halted() ? 0 : copy_state(x, command));
}

// The clipboard's kinds: bit 0 text, bit 1 older patcher text, bit 2 patcher JSON. The
// clipboard keeps its answer until its content changes, so asking per item reads nothing
// twice.
void *enable_paste(PatcherView *x, t_symbol *command) noexcept
{
    if (!x->canvas || other_editor_owns_keys(x->canvas)) return patcherview_answer(0);
    const t_atom_long kinds = clipboard_getdatatypes();
    if (x->canvas->getEditingBox()) return patcherview_answer((kinds & 1) && !(kinds & 4) ? 1 : 0);
    t_atom_long state = 0;
    if (target_box_decides(x, boxlevel_of(command), &state)) return patcherview_answer(state);
    return patcherview_answer((kinds & 6) != 0 ? 1 : 0);
}

void *enable_clear(PatcherView *x, t_symbol *command) noexcept
{
    if (!x->canvas || debugger_halted()) return patcherview_answer(0);
    if (x->canvas->getEditingBox()) return patcherview_answer(1);
    t_atom_long state = 0;
    if (target_box_decides(x, boxlevel_of(command), &state)) return patcherview_answer(state);
    PatcherComponent *c = x->canvas;
    return patcherview_answer(c->getSelectedBoxes().getNumSelected() + c->getSelectedCords().getNumSelected() > 0);
}

void *enable_duplicate(PatcherView *x, t_symbol *command) noexcept
{
    if (x->canvas && x->canvas->getEditingBox()) return patcherview_answer(1);
    return patcherview_answer(copy_state(x, command));
}

// Boxes of one class share their transforms, so the menu listing them is made again for them.
void *enable_transform(PatcherView *x, t_symbol *command) noexcept
{
    const SelectionSummary &s = patcherview_selectionsummary(x);
    if (s.boxCount > 0 && s.sameClass) {
        jmenu_command_invalidate(command);
        return patcherview_answer(1);
    }
    jmenu_command_enable(command, 0);
    return patcherview_answer(0);
}

/* Drawer tabs */

// Enabled when the root view's framed window can grow; the check mark follows whether the
// drawer is open on that tab.
t_atom_long drawer_tab_state(PatcherView *x, t_symbol *command, const char *tab)
{
    PatcherView *root = patcherview_root(x);
    bool open = false;
    if (root->patcherframe && root->patcherframe->isDrawerOpen() && root->drawercontroller) {
        t_symbol *shown = object_attr_getsym(root->drawercontroller, gensym("activeviewname"));
        open = shown && shown == gensym_tr(tab);
    }
    jmenu_command_setstate(command, open ? 1 : 0);
    if (!root->patcherframe || !root->window || !zgetfn(root->window, gensym("getwind")))
        return 0;
    auto *wind = static_cast<t_object *>(object_method(root->window, gensym("getwind")));
    return wind && object_attr_getlong(wind, gensym("hasgrow")) != 0 ? 1 : 0;
}

void *enable_showsidebarsearch(PatcherView *x, t_symbol *command) noexcept
{
    return patcherview_answer(drawer_tab_state(x, command, "Search"));
}

void *enable_showmappings(PatcherView *x, t_symbol *command) noexcept
{
    const t_atom_long state = drawer_tab_state(x, command, "Mappings");
    t_object *holder = x->patcher ? jpatcher_get_hubholder(x->patcher) : nullptr;
    t_object *hub = nullptr;
    if (!holder || object_obex_lookup(holder, gensym("_parameter_hub"), &hub) != ZOL_ERR_NONE)
        hub = nullptr;
    return patcherview_answer(hub ? state : 0);
}

struct Enabler {
    const char *command;
    method enabler;
};

const Enabler enablers[] = {
    {"cut", as_method(enable_cut)},
    {"copy", as_method(enable_copy)},
    {"copycompressed", as_method(enable_copy)},
    {"paste", as_method(enable_paste)},
    {"clr", as_method(enable_clear)},
    {"dup", as_method(enable_duplicate)},
    {"transform_object", as_method(enable_transform)},
    {"showmappings", as_method(enable_showmappings)},
    {"showsidebarsearch", as_method(enable_showsidebarsearch)},
    {"enablemidimapping", as_method(patcherview_enable_mappingselection)},
    {"enablekeymapping", as_method(patcherview_enable_mappingselection)},
    {"midimap", as_method(patcherview_enable_mapmode)},
    {"keymap", as_method(patcherview_enable_mapmode)},
    {"enableformapping", as_method(patcherview_enable_formapping)},
    {"deletemapping", as_method(patcherview_enable_deletemapping)},
};

}  // namespace

method patcherview_commandenabler(t_symbol *command) noexcept
{
    if (!command) return nullptr;
    for (const Enabler &e : enablers)
        if (gensym(e.command) == command) return e.enabler;
    return nullptr;
}

// Without an event context there is no event to key on: every call walks.
const SelectionSummary &patcherview_selectionsummary(PatcherView *x) noexcept
{
    const t_eventcontext *context = eventcontext_get();
    const int32_t serial = context ? context->serial : 0;
    if (serial != 0 && serial == x->summaryserial) return x->summary;
    x->summary = x->canvas ? x->canvas->summariseSelection() : SelectionSummary{};
    x->summaryserial = serial;
    return x->summary;
}

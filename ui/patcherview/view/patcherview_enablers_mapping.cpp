// SPDX-License-Identifier: GPL-3.0-or-later
/* The enablers of the parameter-mapping commands: the check marks of the two mapping modes,
   whether the selection or the mapping context box can be mapped, the changing text of
   "enableformapping", and whether the context box has a mapping to delete, which the top
   patcher's mapping store answers. Main thread. */
#include "ui/patcherview/view/patcherview_enablers.h"

#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/windows/keys/command_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

namespace patcherview_enablers_mapping_local {
t_object *object_of(t_object *box)
{
    t_object *o = box ? jbox_get_object(box) : nullptr;
    return o ? o : box;
}
}  // namespace patcherview_enablers_mapping_local

// The commands' own test: a box whose parameter mode is off can be mapped too.
bool can_map(PatcherView *x, t_object *box)
{
    return x->canvas && patcherview_mappingkind(box) != 0;
}

// The mode whose learning is on in this view: "midi" or "key", null when neither.
t_symbol *current_mode(PatcherView *x)
{
    if (x->ismappingenabled == 1) return gensym("midi");
    if (x->ismappingenabled == 2) return gensym("key");
    return nullptr;
}

}  // namespace

int32_t patcherview_mappingkind(t_object *box) noexcept
{
    static t_symbol *const parameter_enable = gensym("parameter_enable");
    if (!box || !liveobject_check(box)) return 0;
    t_object *o = patcherview_enablers_mapping_local::object_of(box);
    if (!o || !object_attr_get(o, parameter_enable)) return 0;
    return object_attr_getlong(o, parameter_enable) ? 3 : 2;
}

void *patcherview_enable_mapmode(PatcherView *x, t_symbol *command) noexcept
{
    const int bit = command == gensym("keymap") ? 2 : 1;
    jmenu_command_setstate(command, (x->ismappingenabled & bit) ? 1 : 0);
    return patcherview_answer(1);
}

void *patcherview_enable_mappingselection(PatcherView *x, t_symbol *) noexcept
{
    const SelectionSummary &s = patcherview_selectionsummary(x);
    if (s.boxCount != 1 || !x->canvas) return patcherview_answer(0);
    SelectableComponent *only = x->canvas->getSelectedBoxes().getSelectedItem(0);
    return patcherview_answer(only && can_map(x, only->getObject()) ? 1 : 0);
}

void *patcherview_enable_formapping(PatcherView *x, t_symbol *command) noexcept
{
    const int32_t kind = patcherview_mappingkind(x->mapping_ctx_box);
    jmenu_command_settext(command, str_tr(kind == 3 ? "Disable for Mapping" : "Enable for Mapping"));
    return patcherview_answer(kind == 2 || kind == 3 ? 1 : 0);
}

void *patcherview_enable_deletemapping(PatcherView *x, t_symbol *) noexcept
{
    t_object *box = x->mapping_ctx_box;
    t_symbol *mode = current_mode(x);
    if (!mode || !can_map(x, box)) return patcherview_answer(0);
    return patcherview_answer(jpatcher_mapping_hasbox(x->patcher, mode, box) ? 1 : 0);
}

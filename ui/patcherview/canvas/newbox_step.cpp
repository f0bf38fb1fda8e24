// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas/newbox_step.h"

#include <unordered_map>
#include <utility>

#include "ui/patcherview/canvas/EditTransaction.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

// Keeps an open edit transaction per canvas in a map, from the making of a box until its first
// text edit ends. Opening stores the transaction without an id, newbox_step_made fills the id in,
// and the end and close calls act only when their id matches it. Erasing an entry destroys its
// transaction, which closes it unless it was cancelled or abandoned before.
struct NewBoxStep {
    EditTransaction step;
    t_symbol *id = nullptr;
};

std::unordered_map<const PatcherComponent *, NewBoxStep> &steps()
{
    static std::unordered_map<const PatcherComponent *, NewBoxStep> open;
    return open;
}

// An object box with no text holds nothing a person made.
bool empty_object_box(t_object *box)
{
    // A null box counts as not empty, so newbox_step_end closes the step instead of cancelling it.
    if (!box || object_classname(box) != gensym("newobj")) return false;
    t_object *field = jbox_get_textfield(box);
    auto *text = field ? static_cast<const char *>(object_method(field, gensym("getptr"))) : nullptr;
    return !text || !*text;
}

}  // namespace

void newbox_step_open(PatcherComponent *canvas, t_object *controller)
{
    if (!canvas || !controller) return;
    steps().erase(canvas);  // closes an earlier box's step
    EditTransaction step(controller, "insertobject");
    // A transaction that did not open is not stored, so the later calls find no entry and do
    // nothing.
    if (step.isOpen()) steps()[canvas] = NewBoxStep{std::move(step), nullptr};
}

void newbox_step_made(PatcherComponent *canvas, t_object *box)
{
    auto found = steps().find(canvas);
    if (found == steps().end()) return;
    t_symbol *id = box ? object_attr_getsym(box, gensym("id")) : nullptr;
    if (id && *id->s_name) {
        found->second.id = id;
        return;
    }
    steps().erase(found);  // closes the step
}

void newbox_step_end(PatcherComponent *canvas, t_symbol *id)
{
    auto found = steps().find(canvas);
    if (found == steps().end() || !id || found->second.id != id) return;
    // The step leaves the map before it is cancelled or closed: cancelling may free the box and
    // its component, and a call back into these functions then finds no entry to end twice.
    EditTransaction step = std::move(found->second.step);
    steps().erase(found);
    if (empty_object_box(jpatcher_getboxfromid(canvas->getPatcher(), id))) step.cancel(true);
    else step.close();
}

void newbox_step_close(PatcherComponent *canvas, t_symbol *id)
{
    auto found = steps().find(canvas);
    if (found != steps().end() && id && found->second.id == id) steps().erase(found);
}

void newbox_step_forget(PatcherComponent *canvas)
{
    auto found = steps().find(canvas);
    if (found == steps().end()) return;
    // Abandoning has to come before the erase, whose destructor would otherwise close the step.
    found->second.step.abandon();
    steps().erase(found);
}

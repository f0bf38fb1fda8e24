// SPDX-License-Identifier: GPL-3.0-or-later
/* What a patcher view does when its patcher tells it about one of its boxes ("boxnotify": kind,
   box). Adding, removing and the property changes of a component are the canvas's own answers
   (PatcherComponent_model_events.cpp), handed to it as they come; this file adds what only the
   view knows: the box's place and stacking, its text field, the clients attached to the view,
   the find and command updates, and boxes that show a view of their own. Main thread: the
   patcher moves notices from other threads here first. */
#include <vector>

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/overlays/BoxGroupOutlines.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "patcher/boxes/views/jbox_views.h"
#include "zol_jbox.h"
#include "zol_sched.h"

namespace {

enum class Row {
    patchingRect, presentationRect, newObject, freeObject, zorder, background, canvasProperty,
    textMargins, editorSync, editOnClick, freeContainedView, rebuildContainedView,
    viewVisibility
};

struct Kind {
    const char *name;
    Row row = Row::canvasProperty;
};

namespace patcherview_notify_box_local {
const Kind kinds[] = {
    {"patching_rect", Row::patchingRect},
    {"presentation_rect", Row::presentationRect},
    {"newobject", Row::newObject},
    {"free", Row::freeObject},
    {"zorder", Row::zorder},
    {"background", Row::background},
    {"hidden", Row::canvasProperty},
    {"canhilite", Row::canvasProperty},
    {"ignoreclick", Row::canvasProperty},
    {"redraw", Row::canvasProperty},
    {"redrawcontents", Row::canvasProperty},
    {"color", Row::canvasProperty},
    {"grabfocus", Row::canvasProperty},
    {"outline", Row::canvasProperty},
    {"inletoutlet", Row::canvasProperty},
    {"presentation", Row::canvasProperty},
    {"opaque", Row::canvasProperty},
    {"useimagebuffer", Row::canvasProperty},
    {"annotation", Row::canvasProperty},
    {"textmargins", Row::textMargins},
    {"textchanged", Row::editorSync},
    {"textcolor", Row::editorSync},
    {"readonly", Row::editorSync},
    {"wordwrap", Row::editorSync},
    {"useellipsis", Row::editorSync},
    {"autoscroll", Row::editorSync},
    {"wantsreturn", Row::editorSync},
    {"wantstab", Row::editorSync},
    {"editonclick", Row::editOnClick},
    {"freecontainedview", Row::freeContainedView},
    {"rebuildcontainedview", Row::rebuildContainedView},
    {"viewvisibilitychanged", Row::viewVisibility},
};
}  // namespace patcherview_notify_box_local

// Kinds not listed ("varname_set", "showcaption", ...) ask nothing of a view.
bool row_of(t_symbol *kind, Row *row)
{
    for (const Kind &k : patcherview_notify_box_local::kinds) {
        if (gensym(k.name) != kind) continue;
        *row = k.row;
        return true;
    }
    return false;
}

bool answers(t_object *o, const char *message)
{
    return o && zgetfn(o, gensym(message)) && object_method(o, gensym(message)) != nullptr;
}

// A box shows a view of its own once it carries its view record.
bool displays_view(t_object *box)
{
    t_object *record = nullptr;
    return object_obex_lookup(box, gensym("jboxview"), &record) == ZOL_ERR_NONE && record;
}

// The box, or the object it holds, may show a view of its own.
bool can_display_view(t_object *box)
{
    return jbox_candisplayview(box) != 0;
}

void tell_box(PatcherView *x, t_object *box, const char *message)
{
    if (zgetfn(box, gensym(message))) object_method(box, gensym(message), x);
}

void refresh_find(PatcherView *x)
{
    if (x->findqelem) qelem_set(reinterpret_cast<t_qelem *>(x->findqelem));
}

// The box is now at another place: its component follows in the view's mode.
void moved(PatcherView *x, t_object *box, bool layers)
{
    if (BoxComponent *c = x->canvas ? x->canvas->findBoxComponent(box) : nullptr) {
        if (layers) c->invalidateLayers();
        c->updateBounds();
    }
    if (x->canvas) x->canvas->requestCanvasSize();
    tell_box(x, box, "moved_or_resized");
    patcherview_boxgroupsmoved(&x->ob, box);
}

void relayout(PatcherView *x)
{
    x->canvas->resized();
    x->canvas->applyViewMode(false);
}

// The box's component is made again, keeping the box selection (mapping has none to keep).
void remake_component(PatcherView *x, t_object *box)
{
    PatcherComponent *canvas = x->canvas;
    std::vector<t_atom> kept;
    if (!x->ismappingenabled) kept = canvas->getSelectedBoxes().objectAtoms();
    canvas->removeBoxComponent(box);
    canvas->addBoxComponent(box);
    if (!x->ismappingenabled)
        canvas->setBoxSelection(static_cast<long>(kept.size()), kept.data());
    relayout(x);
}

void text_field_notice(PatcherView *x, t_object *box, Row row)
{
    BoxComponent *c = x->canvas ? x->canvas->findBoxComponent(box) : nullptr;
    TextfieldComponent *field = c ? c->getTextfieldComponent() : nullptr;
    if (!field) return;
    if (row == Row::textMargins) {
        c->resized();  // places the field inside the new margins
        field->repaint();
    } else if (row == Row::editorSync) {
        field->syncEditor();
    } else {
        field->updateEditFlags();
    }
}

}  // namespace

void *patcherview_boxnotify(PatcherView *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !av || atom_gettype(av) != atomtype_sym || atom_gettype(av + 1) != atomtype_obj)
        return nullptr;
    t_symbol *kind = atom_getsym(av);
    auto *box = static_cast<t_object *>(atom_getobj(av + 1));
    Row row = Row::canvasProperty;
    if (!box || !row_of(kind, &row)) return nullptr;
    PatcherComponent *canvas = x->canvas;
    switch (row) {
    case Row::patchingRect:
    case Row::presentationRect:
        moved(x, box, row == Row::presentationRect);
        break;
    case Row::newObject:
        if (canvas) canvas->boxNotify(box, kind);
        object_notify(x, gensym("boxnotify_newobject"), box);
        if (canvas && displays_view(box)) relayout(x);
        refresh_find(x);
        patcherview_commandupdate(x);
        break;
    case Row::freeObject:
        if (canvas) canvas->boxNotify(box, kind);
        object_notify(x, gensym("boxnotify_freeobject"), box);
        refresh_find(x);
        break;
    case Row::zorder:
        if (canvas) canvas->addBoxToLayer(box);
        object_notify(x, gensym("boxnotify_zorder"), box);
        break;
    case Row::background:
        if (!canvas) break;
        canvas->addBoxToLayer(box);
        canvas->requestCanvasSize();
        break;
    case Row::canvasProperty:
        if (canvas) canvas->boxNotify(box, kind);
        break;
    case Row::textMargins:
    case Row::editorSync:
    case Row::editOnClick:
        text_field_notice(x, box, row);
        break;
    case Row::freeContainedView:
        if (!answers(box, "displaycontainingview")) break;
        tell_box(x, box, "freepatcherview");
        object_method(x, gensym("forgetcontainedcomponent"), box);
        break;
    case Row::rebuildContainedView:
        if (answers(box, "displaycontainingview")) tell_box(x, box, "internalnewpatcherview");
        break;
    case Row::viewVisibility:
        if (!can_display_view(box)) break;
        jboxview_applysize(box);
        if (canvas) remake_component(x, box);
        break;
    }
    return nullptr;
}

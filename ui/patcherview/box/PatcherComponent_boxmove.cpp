// SPDX-License-Identifier: GPL-3.0-or-later
/* Moving boxes by a drag or an arrow-key nudge: one named transaction from the first step to
   the release; each step sets the rectangles from where the boxes started, inside one move
   batch, and shifts the bends of the cords between moving boxes by as much. Main thread. */
#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/box/boxmove_rules.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "patcher/document/uitext/uitext.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Property names under which beginMoveBoxes keeps each box's starting rectangle on its component.
// moveBoxesBy reads the position back, and SizingPatcherComponentListener looks up the same
// strings to report how far a box went, so the spelling has to agree in both places.
const juce::Identifier startX("start_x"), startY("start_y"), startWidth("start_width"),
    startHeight("start_height");

// Resolves one atom to a box: a symbol is taken as a box id, an object is first checked to be live
// and then looked up in the patcher. Another atom type or a dead object gives null, which
// beginMoveBoxes skips.
t_object *namedBox(t_object *patcher, const t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return jpatcher_getboxfromid(patcher, atom_getsym(a));
    if (atom_gettype(a) != atomtype_obj) return nullptr;
    auto *o = static_cast<t_object *>(atom_getobj(a));
    if (!o || !liveobject_check(o)) return nullptr;
    return jpatcher_reference_fromdictionary(patcher, o);
}

// True only when all four numbers were read; callers must not use r otherwise.
bool readRect(t_object *box, t_symbol *which, double r[4])
{
    return object_attr_getdouble_array(box, which, 4, r) == 4;
}

void setRect(t_object *box, t_symbol *which, const double r[4])
{
    t_atom a[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&a[i], r[i]);
    object_attr_setvalueof(box, which, 4, a);
}

}  // namespace

namespace boxmove_rules {

// Builds the undo name from the verb and a looked-up noun: a count of 1 asks for "box", every
// other count, 0 included, for "boxes". A missing verb or noun becomes an empty string, and the
// result is cut at 255 bytes.
std::string transactionName(const char *verb, long count)
{
    const char *thing = nullptr;
    uitext_lookup(gensym("things"), gensym(count == 1 ? "box" : "boxes"), &thing);
    char name[256];
    std::snprintf(name, sizeof name, "%s %s", verb ? verb : "", thing ? thing : "");
    return name;
}

// Holds a drag to one axis while shift is down without ctrl, as long as the smaller movement stays
// under 10. So (4, -30) gives (0, -30) and (30, 4) gives (30, 0), but (12, 40) passes unchanged
// because both distances have left the 10 unit band. Equal small distances, such as (5, 5), keep
// the horizontal part.
juce::Point<double> lockAxis(double dx, double dy, bool shift, bool ctrl)
{
    if (!shift || ctrl) return {dx, dy};
    if (std::fabs(dy) > std::fabs(dx) && std::fabs(dx) < 10) return {0, dy};
    if (std::fabs(dy) < 10) return {dx, 0};
    return {dx, dy};
}

}  // namespace boxmove_rules

void PatcherComponent::moveSelection(int mode)
{
    if (viewMode.mappingEnabled) return;  // the argument hides mode()
    std::vector<t_atom> atoms;
    for (SelectableComponent *c : selectedBoxes.getItemArray()) {
        t_atom a;
        atom_setobj(&a, c->getObject());
        atoms.push_back(a);
    }
    beginMoveBoxes(long(atoms.size()), atoms.data(), str_tr("Move"), mode);
}

// Called while a move is running, this ends that move and starts no new one. Otherwise it records
// where each box starts, and the later steps are computed from those records.
void PatcherComponent::beginMoveBoxes(long count, t_atom *atoms, const char *verb, int byte)
{
    if (boxesMoving) {
        endMoveBoxes();
        return;
    }
    // A transaction that is already open is kept, so the move joins it under its existing name.
    if (!mouseEdit.transaction) {
        const std::string name = boxmove_rules::transactionName(verb, count);
        mouseEdit.transaction.emplace(controller(), name.c_str());
    }
    t_symbol *which = gensym(mode().presentation ? "presentation_rect" : "patching_rect");
    // Counting down reverses the order: atoms A, B, C leave draggedBoxes as C, B, A. The sizing
    // listener relies on this when it takes back() as its anchor for a nudge.
    for (long i = count; --i >= 0;) {
        t_object *box = atoms ? namedBox(patcher, atoms + i) : nullptr;
        BoxComponent *c = box ? findBoxComponent(box) : nullptr;
        double r[4];
        // A box with no component here, or without a readable rectangle for the current mode,
        // takes no part in the move.
        if (!c || !readRect(box, which, r)) continue;
        auto &props = c->getProperties();
        props.set(startX, r[0]);
        props.set(startY, r[1]);
        props.set(startWidth, r[2]);
        props.set(startHeight, r[3]);
        mouseEdit.draggedBoxes.push_back(c);
        c->repaint();
    }
    // Set even if no box was gathered, so endMoveBoxes has to follow in every case. moveBegun
    // stays true until the first step is done, which marks that step for the cord offsets.
    boxesMoving = moveBegun = mouseEdit.movingBoxes = true;
    setChildrenVisible(cordOverlayLayer(), false);
    callListeners([this, byte](PatcherComponentListener &l) { l.boxMoveBegun(this, byte); });
    object_method(view, gensym("startmoveboxes"));
    canvasSizeFrozen = true;
}

// dx and dy are the whole distance from the start of the move, not the distance since the last
// step. A box that started at 100 and gets 10 and then 15 ends at 115, not 125, so rounding and
// snapping do not add up over a drag.
void PatcherComponent::moveBoxesBy(double dx, double dy)
{
    auto &dragged = mouseEdit.draggedBoxes;
    if (!boxesMoving || dragged.empty()) return;
    const bool presentation = mode().presentation;
    // Boxes duplicated in this drag get both rectangles moved; otherwise only the one of the
    // current mode changes.
    const bool patching = duplicatedInDrag || !presentation;
    const bool shown = duplicatedInDrag || presentation;
    const auto mods = juce::ModifierKeys::getCurrentModifiers();
    const auto d = boxmove_rules::lockAxis(dx, dy, mods.isShiftDown(), mods.isCtrlDown());
    t_symbol *patchingRect = gensym("patching_rect"), *presentationRect = gensym("presentation_rect");
    t_object *first = dragged.front()->getObject();
    double before[4] = {};
    // The first box stands for all of them: its patching position before and after the step tells
    // how far the cord bends must go. In a plain presentation move this stays false and the bends
    // are left alone.
    const bool haveBefore = patching && liveobject_check(first) && readRect(first, patchingRect, before);
    jpatcher_beginmovebatch(patcher);
    for (BoxComponent *c : dragged) {
        t_object *box = c->getObject();
        const auto &props = c->getProperties();
        if (!liveobject_check(box) || !props.contains(startX)) continue;
        const double x = double(props[startX]) + d.x, y = double(props[startY]) + d.y;
        double r[4];
        // The rectangle is read again so that the current width and height are kept and only the
        // corner changes.
        if (patching && readRect(box, patchingRect, r)) {
            r[0] = x;
            r[1] = y;
            setRect(box, patchingRect, r);
        }
        if (shown && readRect(box, presentationRect, r)) {
            r[0] = x;
            r[1] = y;
            setRect(box, presentationRect, r);
        }
    }
    jpatcher_endmovebatch(patcher);
    // Listeners run after the batch is closed and may shift the boxes again to snap them. The
    // position after the step is therefore read below this call: a step of 10 that snaps 2 further
    // moves the bends by 12.
    callListeners([this](PatcherComponentListener &l) { l.boxesMoved(this); });
    double after[4];
    if (haveBefore && liveobject_check(first) && readRect(first, patchingRect, after))
        offsetCordsBetweenMovedBoxes(after[0] - before[0], after[1] - before[1]);
    moveBegun = false;
    updateDragoverFeedback(false);
}

// Takes the distance of this one step, unlike moveBoxesBy, since the bends are shifted from where
// they are now.
void PatcherComponent::offsetCordsBetweenMovedBoxes(double dx, double dy)
{
    if (dx == 0 && dy == 0) return;
    std::vector<t_atom> boxes;
    for (BoxComponent *c : mouseEdit.draggedBoxes) {
        t_atom a;
        atom_setobj(&a, c->getObject());
        boxes.push_back(a);
    }
    t_atom_long n = 0;
    t_atom *cords = nullptr;
    if (jpatcher_cordsamong(patcher, t_atom_long(boxes.size()), boxes.data(), &n, &cords) != 0)
        return;
    t_object *c = controller();
    for (t_atom_long i = 0; i < n; ++i) {
        auto *cord = static_cast<t_object *>(atom_getobj(cords + i));
        // A cord without midpoints has no bends to shift.
        if (!cord || object_attr_getlong(cord, gensym("nummidpoints")) <= 0) continue;
        if (c) jpatchercontroller_offsetmidpoints(c, moveBegun, cord, dx, dy);
    }
    // The atom array was allocated for this caller, so it is freed here.
    if (cords) sysmem_freeptr(cords);
}

// The listeners hear of the end while boxesMoving is still set, and only if a move was running.
// The rest runs either way, so that the cord overlay hidden by beginMoveBoxes is shown again.
void PatcherComponent::endMoveBoxes()
{
    if (boxesMoving) {
        callListeners([this](PatcherComponentListener &l) { l.boxMoveEnded(this); });
        boxesMoving = mouseEdit.movingBoxes = false;
    }
    // Cleared here too, since a press released without a step leaves it set.
    moveBegun = false;
    object_method(view, gensym("endmoveboxes"));
    updateDragoverFeedback(true);
    finishBoxDrag();
    setChildrenVisible(cordOverlayLayer(), true);
    for (SelectableComponent *c : selectedCords.getItemArray()) c->repaint();
}

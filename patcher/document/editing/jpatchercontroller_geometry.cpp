// SPDX-License-Identifier: GPL-3.0-or-later
/* The controller's edits of box rectangles: one rectangle ("setboxrect", the stored send every
   other edit here records), group moves, fitting widths to text, lining boxes up, aligning
   their edges or centres and spreading them evenly. Each change of a box's rectangle goes
   through "setboxrect", so one gesture of any number of changes keeps one rectangle per box
   and attribute on each list: the one before the gesture to undo, the last one to redo.
   Main thread. */
#include "patcher/document/editing/jpatchercontroller_edits.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "zol_post.h"

using namespace controller_edits;

namespace {

// One entry per box and rectangle attribute.
t_symbol *boxrect_key(t_object *invocation) noexcept
{
    // The send's atoms are laid out as boxrect_send writes them: attribute at 0, flags at 1, box
    // at 2, then four numbers. With fewer than three atoms there is no box to read, so the answer
    // is null instead of a key.
    t_atom *av = nullptr;
    int32_t ac = invocation_getargs(invocation, &av);
    if (ac < 3) return nullptr;
    std::string key = std::string(rect_attribute(&av[0])->s_name) + '\x1e' + box_key(&av[2]);
    return gensym(key.c_str());
}

// The same key for a box not yet turned into a reference: its id stands for the reference.
t_symbol *boxrect_key_of(t_symbol *which, t_object *box)
{
    // This must spell the same text as boxrect_key does for the finished send, separators
    // included, or kept_already misses the entry and a second one is recorded. For "patching_rect"
    // and a box with id "obj-3" the text is patching_rect, the 1e byte, obj-3, the 1f byte. A box
    // without an id puts nothing between the two bytes.
    t_symbol *id = object_attr_getsym(box, gensym("id"));
    std::string key = std::string(which->s_name) + '\x1e' + (id ? id->s_name : "") + '\x1f';
    return gensym(key.c_str());
}

// A drag sends many rectangles for one box: the one already kept is found by its key before
// any reference is made, and on the do list only its numbers change.
bool kept_already(t_object *controller, int32_t undo, t_symbol *which, t_object *box,
                  const double *rect)
{
    // Without an open step there is nothing to look in, so the answer is false and the caller goes
    // on to make its own send.
    t_object *step = jpatchercontroller_getopenstep(controller);
    t_object *existing = step ? undoable_command_findkey(step, undo, boxrect_key_of(which, box))
                              : nullptr;
    if (!existing) return false;
    // The undo side keeps the first rectangle it was given, so an entry found there is left alone.
    // The do side must end with the newest rectangle, so its four numbers are overwritten in
    // place. If a box goes from x 10 to 20 to 35 in one step, undo holds 10 and redo holds 35.
    if (!undo) {
        t_atom *av = nullptr;
        if (invocation_getargs(existing, &av) < 7) return false;
        for (int i = 0; i < 4; ++i) atom_setfloat(&av[3 + i], rect[i]);
    }
    return true;
}

// Builds the "setboxrect" invocation that both lists store. The box goes in as a reference atom,
// not as the plain object, so that a later replay can look it up again.
t_object *boxrect_send(t_object *controller, t_symbol *which, int32_t flags, t_object *box,
                       const double *rect)
{
    t_atom av[7];
    atom_setsym(&av[0], which);
    atom_setlong(&av[1], flags);
    av[2] = reference_atom(controller, box);
    for (int i = 0; i < 4; ++i) atom_setfloat(&av[3 + i], rect[i]);
    t_object *send = invocation_new(controller, gensym("setboxrect"), 7, av);
    // The reference may be an object made just above. When no invocation could be built, nothing
    // else took it over, so it is freed here.
    if (!send && atom_gettype(&av[2]) == atomtype_obj) object_free(atom_getobj(&av[2]));
    return send;
}

// Sets one rectangle, both for live edits and for replayed steps. Flag 1 asks for a keyed step
// with the old rectangle recorded for undo, and flag 2 asks for the font to be scaled along with
// the box. A replay records nothing and selects the box in the view instead.
t_zol_err controller_setboxrect(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                t_atom *rv) noexcept
{
    if (ac < 7 || !av) return answer(rv, ZOL_ERR_GENERIC);
    t_symbol *which = rect_attribute(&av[0]);
    auto flags = static_cast<int32_t>(atom_getlong(&av[1]));
    t_object *box = resolve(x, &av[2]);
    const bool replaying = jpatchercontroller_isreplaying(x) != 0;
    bool opened = false;
    if (replaying) {
        select_in_view(x, box, false);
    } else if (flags & 1) {
        // The step is opened even when the box did not resolve, and "opened" remembers it, so the
        // closing call further down runs on that path too.
        jpatchercontroller_begintransaction_key(x, "setboxrect");
        opened = true;
        // This has to run before the rectangle is changed below, because it reads the box's
        // current rectangle as the one to return to.
        if (box) jpatchercontroller_recordboxrects(x, 1, which, 1, &av[2]);
    }
    t_zol_err err = ZOL_ERR_GENERIC;
    if (box) {
        double rect[4];
        for (int i = 0; i < 4; ++i) rect[i] = atom_getfloat(&av[3 + i]);
        // Dropped ahead of either way of setting the rectangle, and during replay as well.
        object_deleteattr(box, gensym("boxtextinfo"));
        // kept_already comes first and does the update itself when this step already has a send
        // for the box. A new send is built only for the first change, so a drag of many events
        // leaves one redo entry.
        if (!replaying && !kept_already(x, 0, which, box, rect))
            if (t_object *send = boxrect_send(x, which, flags, box, rect))
                jpatchercontroller_record(x, 0, send, boxrect_key, nullptr);
        // Font scaling works on the box's internal record. A box without one falls through to the
        // plain attribute, even if flag 2 is set.
        if ((flags & 2) && jbox_record(box)) {
            jbox_set_rect_scalefont(jbox_record(box), which, rect);
            err = ZOL_ERR_NONE;
        } else {
            err = object_attr_setdouble_array(box, which, 4, rect);
        }
    }
    if (opened) jpatchercontroller_endtransaction(x);
    return answer(rv, err);
}

// Expects an attribute name, two numbers and at least one box, and hands all of the atoms on to
// the patcher, which does the move. No step is opened and nothing is recorded at this level.
t_zol_err controller_moveboxes(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                               t_atom *rv) noexcept
{
    auto number = [](t_atom *a) {
        return atom_gettype(a) == atomtype_float || atom_gettype(a) == atomtype_long;
    };
    if (ac < 4 || !av || atom_gettype(&av[0]) != atomtype_sym || !number(&av[1]) ||
        !number(&av[2]))
        return answer(rv, ZOL_ERR_GENERIC);
    // Preset to zero, so a patcher method that leaves the result untouched reads as no error.
    t_atom result;
    atom_setlong(&result, 0);
    object_method_typed(patcher_of(x), gensym("moveboxes"), ac, av, &result);
    return answer(rv, static_cast<t_zol_err>(atom_getlong(&result)));
}

t_zol_err controller_sizeboxes(t_object *, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    return answer(rv, ZOL_ERR_GENERIC);
}

// A box with a working copy of its rectangle, in the order x, y, width, height. The layout edits
// change the copies first and write them back in one go with apply_all.
struct Placed {
    t_object *box;
    double rect[4];
};

// Atoms that resolve to no box are left out, so the result can be shorter than ac and callers must
// check its size again. The order of the arguments is kept. Growing the vector can throw, which is
// why the noexcept callers wrap this in a try.
std::vector<Placed> placed_boxes(t_object *controller, t_symbol *which, int32_t ac, t_atom *av)
{
    std::vector<Placed> out;
    for (int32_t i = 0; i < ac; ++i) {
        Placed p{resolve(controller, &av[i]), {}};
        if (!p.box) continue;
        read_rect(p.box, which, p.rect);
        out.push_back(p);
    }
    return out;
}

// Flag 1 makes every send record its own old rectangle, so callers need not do so beforehand. They
// do open a step around the call, which brings all of the boxes under one command.
void apply_all(t_object *controller, t_symbol *which, const std::vector<Placed> &boxes)
{
    for (const Placed &p : boxes)
        jpatchercontroller_setboxrect_values(controller, p.box, which, p.rect, 1);
}

// The first atom is either a view, which decides the rectangle attribute, or something
// rect_attribute can read. The boxes follow it.
t_zol_err controller_fixwidth(t_object *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (ac < 2 || !av) return answer(rv, ZOL_ERR_NONE);
    t_object *view = atom_gettype(&av[0]) == atomtype_obj
                         ? static_cast<t_object *>(atom_getobj(&av[0]))
                         : nullptr;
    t_symbol *which = view ? view_rect_attribute(view) : rect_attribute(&av[0]);
    const bool record = open_unless_replaying(x, jpatchercontroller_begintransaction_command,
                                              "fixwidth");
    // The boxes change their own width through "bfixwidth" and not through a "setboxrect" send, so
    // the old rectangles have to be recorded by hand before the loop.
    if (record) jpatchercontroller_recordboxrects(x, 1, which, ac - 1, av + 1);
    for (int32_t i = 1; i < ac; ++i) jpatchercontroller_fixboxwidth(resolve(x, &av[i]), view);
    if (record) {
        // Read again after the loop, so that redo gets the widths the boxes settled on. It must
        // come before the step is closed.
        jpatchercontroller_recordboxrects(x, 0, which, ac - 1, av + 1);
        jpatchercontroller_endtransaction(x);
    }
    return answer(rv, ZOL_ERR_NONE);
}

// Lines boxes up as a row (x spread wider than y) at the y of the left-most box, else as a
// column at the x of the top-most box.
t_zol_err controller_alignboxes(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                t_atom *rv) noexcept
{
    // One attribute and at least two boxes; with less there is nothing to line up, which is not
    // treated as an error.
    if (ac < 3 || !av) return answer(rv, ZOL_ERR_NONE);
    t_symbol *which = rect_attribute(&av[0]);
    std::vector<Placed> boxes;
    try {
        boxes = placed_boxes(x, which, ac - 1, av + 1);
    } catch (...) {
        return answer(rv, ZOL_ERR_OUT_OF_MEMORY);
    }
    if (boxes.empty()) return answer(rv, ZOL_ERR_NONE);
    jpatchercontroller_begintransaction_command(x, "lineup");
    // Start values far beyond real coordinates, so the first box replaces all four.
    double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
    for (const Placed &p : boxes) {
        minx = std::min(minx, p.rect[0]);
        maxx = std::max(maxx, p.rect[0]);
        miny = std::min(miny, p.rect[1]);
        maxy = std::max(maxy, p.rect[1]);
    }
    // Boxes at (10,20), (100,25) and (200,30) spread 190 in x and 10 in y, so they form a row and
    // all take y 20 from the left-most one. Equal spreads count as a column.
    const bool row = maxx - minx > maxy - miny;
    double target = 0.0;
    // The exact comparison of doubles is sound because minx and miny were copied from these same
    // rectangles. When several boxes share the smallest position, the first one in argument order
    // gives the target.
    for (const Placed &p : boxes)
        if ((row ? p.rect[0] == minx : p.rect[1] == miny)) {
            target = row ? p.rect[1] : p.rect[0];
            break;
        }
    // Index 1 is y for a row and index 0 is x for a column. The other coordinate and the size stay
    // as they were.
    for (Placed &p : boxes) p.rect[row ? 1 : 0] = target;
    apply_all(x, which, boxes);
    jpatchercontroller_endtransaction(x);
    return answer(rv, ZOL_ERR_NONE);
}

// The rectangle around a set of boxes, plus the sums of their sizes, which controller_distribute
// needs to work out the free space. With no boxes the edges keep their reversed start values.
struct Extent {
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300, widths = 0.0,
           heights = 0.0;
};

Extent extent_of(const std::vector<Placed> &boxes)
{
    Extent e;
    for (const Placed &p : boxes) {
        e.left = std::min(e.left, p.rect[0]);
        e.right = std::max(e.right, p.rect[0] + p.rect[2]);
        e.top = std::min(e.top, p.rect[1]);
        e.bottom = std::max(e.bottom, p.rect[1] + p.rect[3]);
        e.widths += p.rect[2];
        e.heights += p.rect[3];
    }
    return e;
}

// Where the mode puts one box; false for a mode that is no alignment.
bool align_one(const char *mode, const Extent &e, double *rect)
{
    // Sizes are never touched, only x or y. For "align_center" with an extent from 10 to 110 and a
    // box 40 wide, the middle is 60 and the new x is 60 - 20 = 40.
    if (!std::strcmp(mode, "align_left")) rect[0] = e.left;
    else if (!std::strcmp(mode, "align_center")) rect[0] = (e.left + e.right) / 2 - rect[2] / 2;
    else if (!std::strcmp(mode, "align_right")) rect[0] = e.right - rect[2];
    else if (!std::strcmp(mode, "align_top")) rect[1] = e.top;
    else if (!std::strcmp(mode, "align_middle")) rect[1] = (e.top + e.bottom) / 2 - rect[3] / 2;
    else if (!std::strcmp(mode, "align_bottom")) rect[1] = e.bottom - rect[3];
    else return false;
    return true;
}

t_zol_err controller_alignboxes_specific(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                         t_atom *rv) noexcept
{
    // Attribute, mode and at least two boxes.
    if (ac < 4 || !av) return answer(rv, ZOL_ERR_NONE);
    t_symbol *which = rect_attribute(&av[0]);
    const char *mode = atom_gettype(&av[1]) == atomtype_sym ? atom_getsym(&av[1])->s_name : "";
    double probe[4] = {0, 0, 0, 0};
    // A trial run on a dummy rectangle, used only for its true or false. An unknown mode is turned
    // away here, before a step has been opened.
    if (!align_one(mode, Extent{}, probe)) return answer(rv, ZOL_ERR_GENERIC);
    std::vector<Placed> boxes;
    try {
        boxes = placed_boxes(x, which, ac - 2, av + 2);
    } catch (...) {
        return answer(rv, ZOL_ERR_OUT_OF_MEMORY);
    }
    jpatchercontroller_begintransaction_menucommand(x, "alignmenu", mode);
    // Measured once, before any rectangle changes, so every box is placed against the original
    // edges and not against those left by the boxes before it.
    const Extent e = extent_of(boxes);
    for (Placed &p : boxes) align_one(mode, e, p.rect);
    apply_all(x, which, boxes);
    jpatchercontroller_endtransaction(x);
    return answer(rv, ZOL_ERR_NONE);
}

// Spreads boxes so that the gaps between them are equal; the first in position stays.
t_zol_err controller_distribute(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                t_atom *rv) noexcept
{
    // Attribute, mode and at least three boxes, since with two the gap between them is already the
    // only one.
    if (ac < 5 || !av) return answer(rv, ZOL_ERR_NONE);
    t_symbol *which = rect_attribute(&av[0]);
    const char *mode = atom_gettype(&av[1]) == atomtype_sym ? atom_getsym(&av[1])->s_name : "";
    const bool horizontal = !std::strcmp(mode, "distribute_horizontally");
    if (!horizontal && std::strcmp(mode, "distribute_vertically") != 0)
        return answer(rv, ZOL_ERR_GENERIC);
    std::vector<Placed> boxes;
    try {
        boxes = placed_boxes(x, which, ac - 2, av + 2);
    } catch (...) {
        return answer(rv, ZOL_ERR_OUT_OF_MEMORY);
    }
    // Some atoms may not have resolved. This also keeps the division by size - 1 below away from
    // zero.
    if (boxes.size() < 2) return answer(rv, ZOL_ERR_NONE);
    jpatchercontroller_begintransaction_menucommand(x, "distributemenu", mode);
    const int axis = horizontal ? 0 : 1;
    // Walking the boxes from one end to the other needs them in order of position. The stable sort
    // keeps boxes at the same position in argument order.
    std::stable_sort(boxes.begin(), boxes.end(), [axis](const Placed &a, const Placed &b) {
        return a.rect[axis] < b.rect[axis];
    });
    const Extent e = extent_of(boxes);
    // The free space is the whole extent less the sizes of the boxes. Widths 20, 30 and 10 at x 0,
    // 50 and 120 give 130 - 0 - 60 = 70, a gap of 35, and new positions 0, 55 and 120. Overlapping
    // boxes can make the span negative; the gap is then 0 and the boxes are packed edge to edge.
    double span = horizontal ? e.right - e.left - e.widths : e.bottom - e.top - e.heights;
    double gap = std::max(0.0, span / static_cast<double>(boxes.size() - 1));
    // Each position builds on the previous box's new one, so the loop must run upwards. Index axis
    // + 2 is the size along the same axis.
    for (size_t i = 1; i < boxes.size(); ++i)
        boxes[i].rect[axis] = boxes[i - 1].rect[axis] + boxes[i - 1].rect[axis + 2] + gap;
    // The first box has not moved, so it is taken out before the sends and gets no undo entry.
    boxes.erase(boxes.begin());
    apply_all(x, which, boxes);
    jpatchercontroller_endtransaction(x);
    return answer(rv, ZOL_ERR_NONE);
}

}  // namespace

// Stores the boxes' present rectangles on one list of the open step: call it with undo 1 before a
// change and with undo 0 after it.
void jpatchercontroller_recordboxrects(t_object *controller, int32_t undo, t_symbol *which,
                                       int32_t ac, t_atom *av) noexcept
{
    for (int32_t i = 0; i < ac; ++i) {
        t_object *box = resolve(controller, &av[i]);
        if (!box) continue;
        double rect[4];
        read_rect(box, which, rect);
        // On the undo side an earlier entry wins and this one is skipped. On the do side the call
        // has already written the new numbers into the entry.
        if (kept_already(controller, undo, which, box, rect)) continue;
        if (t_object *send = boxrect_send(controller, which, 1, box, rect))
            jpatchercontroller_record(controller, undo, send, boxrect_key, nullptr);
    }
}

// Asks the box to fit its own width, and passes over null and boxes that do not answer
// "bfixwidth". With a view there is one call, for that view; without one the rectangle is named
// instead.
void jpatchercontroller_fixboxwidth(t_object *box, t_object *view) noexcept
{
    static t_symbol *const bfixwidth = gensym("bfixwidth");
    if (!box || !jbox_answers(box, bfixwidth)) return;
    t_atom arg;
    if (view) atom_setobj(&arg, view);
    else atom_setsym(&arg, gensym("patching_rect"));
    object_method_typed(box, bfixwidth, 1, &arg, nullptr);
    // With no view to choose between them, a box that is also in the presentation has its second
    // rectangle fitted as well.
    if (!view && object_attr_getlong(box, gensym("presentation"))) {
        atom_setsym(&arg, gensym("presentation_rect"));
        object_method_typed(box, bfixwidth, 1, &arg, nullptr);
    }
}

// Records the undo half only, ahead of changes that come later. The redo half is left to the sends
// that make those changes. Does nothing during a replay.
void jpatchercontroller_saveboxrects(t_object *controller, t_symbol *which, int32_t ac,
                                     t_atom *av) noexcept
{
    if (jpatchercontroller_isreplaying(controller)) return;
    jpatchercontroller_begintransaction_key(controller, "saveboxrects");
    jpatchercontroller_recordboxrects(controller, 1, which, ac, av);
    jpatchercontroller_endtransaction(controller);
}

// Packs the values into the atom layout that controller_setboxrect reads and sends the message.
// The box travels as a plain object atom; a reference is made only if the send has to be recorded.
t_zol_err jpatchercontroller_setboxrect_values(t_object *controller, t_object *box,
                                               t_symbol *which, const double *rect,
                                               int32_t flags) noexcept
{
    if (!box || !which || !rect) return ZOL_ERR_INVALID_PTR;
    std::vector<t_atom> atoms(7);
    atom_setsym(&atoms[0], which);
    atom_setlong(&atoms[1], flags);
    atom_setobj(&atoms[2], box);
    for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[3 + i], rect[i]);
    return static_cast<t_zol_err>(send(controller, "setboxrect", atoms));
}

void jpatchercontroller_geometry_addmethods(t_class *c) noexcept
{
    // The invocations built for the undo and redo lists all name "setboxrect", which is the one
    // entry marked true.
    const EditMessage messages[] = {
        {"setboxrect", as_method(controller_setboxrect), true},
        {"moveboxes", as_method(controller_moveboxes), false},
        {"sizeboxes", as_method(controller_sizeboxes), false},
        {"fixwidth", as_method(controller_fixwidth), false},
        {"alignboxes", as_method(controller_alignboxes), false},
        {"alignboxes_specific", as_method(controller_alignboxes_specific), false},
        {"distribute", as_method(controller_distribute), false},
    };
    add_edit_messages(c, messages);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The controller's box creation, removal, retyping and text edits. Boxes are recreated from
   their own dictionaries, listed front-most first and each naming the box in front of it, so
   that undo puts them back in their stacking place; every creation is followed by the cords of
   its boxes. Freshly made boxes are finished by their creation flags: selected, stacked,
   placed, kept in view and connected to what was selected. Main thread. */
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/jbox_stamp.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/groups/jboxgroup.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/editing/jpatchercontroller_state.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "zol_eventcontext.h"
#include "zol_geometry.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"
#include "zol_trace.h"

using namespace controller_edits;

namespace controller_edits {

// A failed allocation or a throwing constructor becomes null, so nothing escapes through noexcept;
// the edits that use the state test the pointer before touching it.
State *new_state() noexcept
{
    try {
        return new State;
    } catch (...) {
        return nullptr;
    }
}

// Null is accepted. The two scratch undo commands are owned by the state and go with it; the
// selected boxes and cords it lists are borrowed pointers and are left alone.
void free_state(State *state) noexcept
{
    if (!state) return;
    if (state->savebox) object_free(state->savebox);
    if (state->savetext) object_free(state->savetext);
    delete state;
}

}  // namespace controller_edits

namespace {

// The answer is never null: a missing box or a missing id gives the empty symbol, so callers can
// store or compare the result without a test of their own.
t_symbol *id_of(t_object *box)
{
    t_symbol *id = box ? object_attr_getsym(box, gensym("id")) : nullptr;
    return id ? id : gensym("");
}

// The boxes atoms name, resolved, each once.
std::vector<t_object *> resolve_boxes(t_object *x, int32_t ac, t_atom *av)
{
    // Order of first mention is kept. Atoms that resolve to nothing are skipped, so the result can
    // be shorter than ac, or empty: atoms naming A, B, A and an unknown box give A, B.
    std::vector<t_object *> boxes;
    std::unordered_set<t_object *> seen;
    for (int32_t i = 0; i < ac; ++i) {
        t_object *box = resolve(x, &av[i]);
        if (box && seen.insert(box).second) boxes.push_back(box);
    }
    return boxes;
}

// Front-most first: the box list runs from the back to the front.
std::vector<t_object *> front_first(t_object *patcher, const std::vector<t_object *> &boxes)
{
    // The patcher's own list decides the order, not the order of the argument, and a box that is
    // not in that list is dropped. With A, B, C from back to front and C, A wanted, the walk
    // collects A, C and the reversal gives C, A.
    std::unordered_set<t_object *> wanted(boxes.begin(), boxes.end());
    std::vector<t_object *> ordered;
    ordered.reserve(boxes.size());
    jpatcher_list_each(jpatcher_boxlist(patcher), [&](t_object *box) {
        // erase answers 1 only for a box still wanted, so it is both the membership test and the
        // guard against taking a box twice.
        if (wanted.erase(box)) ordered.push_back(box);
        return false;
    });
    std::reverse(ordered.begin(), ordered.end());
    return ordered;
}

// Names in d the box in front of box ("orderbefore"), or says it is in front of all, and puts d
// into wrapper under "box"; frees both and answers null when d finds no place there.
t_dictionary *wrapped_with_stacking(t_dictionary *wrapper, t_dictionary *d, t_object *box)
{
    // Exactly one of the two keys is written: the id of the box in front, or "orderfront" when
    // there is none. The id is used rather than the pointer because the entry outlives the box it
    // describes.
    auto *next = static_cast<t_object *>(object_attr_getobj(box, gensym("nextobject")));
    if (next)
        dictionary_appendsym(d, gensym("orderbefore"), id_of(next));
    else
        dictionary_appendlong(d, gensym("orderfront"), 1);
    if (dictionary_appenddictionary(wrapper, gensym("box"), reinterpret_cast<t_object *>(d)) !=
        ZOL_ERR_NONE) {
        object_free(d);
        object_free(wrapper);
        return nullptr;
    }
    return wrapper;
}

// {"box": the box's own dictionary, with the box in front of it named}.
t_dictionary *box_entry(t_object *box)
{
    t_dictionary *wrapper = dictionary_new();
    t_dictionary *d = dictionary_new();
    if (!wrapper || !d) {
        // Either allocation may have failed alone, so whichever one succeeded is released before
        // giving up.
        if (wrapper) object_free(wrapper);
        if (d) object_free(d);
        return nullptr;
    }
    object_method(box, gensym("appendtodictionary"), d);
    // The box may have written stacking keys of its own; they are dropped so that only the place
    // it holds now is named.
    dictionary_deleteentry(d, gensym("orderbefore"));
    dictionary_deleteentry(d, gensym("orderfront"));
    return wrapped_with_stacking(wrapper, d, box);
}

// {"box": the entry the box was just pasted from, with the box's id, place and stacking}.
t_dictionary *pasted_entry(t_dictionary *source, t_object *box)
{
    // A clone is edited because the source stays in the state's pasted entries and may be asked
    // for again, for instance when the same boxes are recorded a second time.
    t_dictionary *d = dictionary_clone(source);
    t_dictionary *wrapper = d ? dictionary_new() : nullptr;
    if (!wrapper) {
        if (d) object_free(d);
        return nullptr;
    }
    // These keys describe the box that was copied, not the one that was pasted. Left in, the entry
    // would recreate the box under the wrong id or in the old place.
    for (const char *key : {"id", "patching_rect", "patching_position", "presentation_rect",
                            "presentation_position", "orderbefore", "orderfront"})
        dictionary_deleteentry(d, gensym(key));
    dictionary_appendsym(d, gensym("id"), id_of(box));
    for (const char *key : {"patching_rect", "presentation_rect"}) {
        // The second letter tells the keys apart: 'a' in "patching_rect", 'r' in
        // "presentation_rect". A box that is not in the presentation gets no presentation
        // rectangle.
        if (key[1] == 'r' && !object_attr_getlong(box, gensym("presentation"))) continue;
        double r[4];
        read_rect(box, gensym(key), r);
        t_atom atoms[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], r[i]);
        dictionary_appendatoms(d, gensym(key), 4, atoms);
    }
    return wrapped_with_stacking(wrapper, d, box);
}

// These are the kinds of box that go straight into text editing after creation when the state asks
// for it. A null box or class name answers false.
bool is_text_box(t_object *box)
{
    t_symbol *name = box ? object_classname(box) : nullptr;
    return name &&
           (name == gensym("newobj") || name == gensym("message") || name == gensym("comment"));
}

// Rectangles come in as left, top, width, height, are merged as edges, and go out as left, top,
// width, height again. {10, 20, 30, 40} and {50, 10, 20, 20} give edges 10, 10, 70, 60 and so {10,
// 10, 60, 50}. No boxes give four zeros.
void bounds_of(const std::vector<t_object *> &boxes, t_symbol *which, double out[4])
{
    double l = 0, t = 0, r = 0, b = 0;
    bool first = true;
    for (t_object *box : boxes) {
        double rect[4];
        read_rect(box, which, rect);
        // The first rectangle sets the edges outright; merging it with the zeros would stretch the
        // bounds to the origin.
        if (first) {
            l = rect[0], t = rect[1], r = rect[0] + rect[2], b = rect[1] + rect[3];
            first = false;
            continue;
        }
        l = std::min(l, rect[0]);
        t = std::min(t, rect[1]);
        r = std::max(r, rect[0] + rect[2]);
        b = std::max(b, rect[1] + rect[3]);
    }
    out[0] = l, out[1] = t, out[2] = r - l, out[3] = b - t;
}

// A zero shift returns before any box is touched.
void move_boxes(const std::vector<t_object *> &boxes, t_symbol *which, double dx, double dy)
{
    if (dx == 0.0 && dy == 0.0) return;
    for (t_object *box : boxes) jpatcher_box_offsetposition(box, which, dx, dy);
}

// Automatic placement: shifted right past every box the new ones overlap, 500 at most.
void autoplace(t_object *x, const std::vector<t_object *> &boxes, t_object *view)
{
    // The search moves only a trial rectangle; the boxes themselves are shifted once, at the end,
    // by the same amount, so their places relative to one another are kept.
    if (!view || boxes.empty()) return;
    t_symbol *which = view_rect_attribute(view);
    double rect[4];
    bounds_of(boxes, which, rect);
    // A margin of 3 on each side keeps the new boxes clear of their neighbours. start is taken
    // after the margin is added, so rect[0] - start is the plain shift to apply.
    rect[0] -= 3, rect[1] -= 3, rect[2] += 6, rect[3] += 6;
    const double start = rect[0];
    std::vector<t_object *> others;
    // The new boxes are left out, or they would collide with themselves at the first try.
    jpatcher_list_each(jpatcher_boxlist(patcher_of(x)), [&](t_object *box) {
        if (std::find(boxes.begin(), boxes.end(), box) == boxes.end()) others.push_back(box);
        return false;
    });
    for (;;) {
        std::vector<t_object *> hit;
        for (t_object *box : others)
            if (jbox_intersectsrect_for_sym(reinterpret_cast<t_jbox *>(box), which, rect))
                hit.push_back(box);
        if (hit.empty()) break;
        double hb[4];
        bounds_of(hit, which, hb);
        // The trial jumps to the right edge of whatever it hit, and by at least 1, so the loop
        // always advances. A box at x 100 gives a trial left edge of 97; a hit whose right edge is
        // 150 moves that to 150, a shift of 53, and the box lands at 153.
        rect[0] = std::max(rect[0] + 1.0, hb[0] + hb[2]);
        // A shift of exactly 500 is still taken. Beyond that the search ends and the boxes stay
        // where they were, overlapping.
        if (rect[0] - start > 500.0) return;
    }
    move_boxes(boxes, which, rect[0] - start, 0.0);
}

void let_rect(t_object *box, int32_t n, bool outlet, double out[4])
{
    // The rectangle is relative to the box, so callers add the box's own corner. Zeros are set
    // first so that a let that can't be measured counts as lying at the corner.
    out[0] = out[1] = out[2] = out[3] = 0.0;
    jbox_getletrect(reinterpret_cast<t_jbox *>(box), n, out, nullptr, outlet ? 1 : 0);
}

int32_t let_count(t_object *box, bool outlet)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    return outlet ? jbox_countoutlets(b) : jbox_countinlets(b);
}

// The let of box whose centre lies nearest the point (box coordinates added).
int32_t nearest_let(t_object *box, bool outlet, t_symbol *which, double px, double py)
{
    // Squared distances are enough to compare. A tie keeps the lower number, and a box without
    // lets of this kind answers 0. With the box at x 100, a let at 20 that is 10 wide has its
    // centre at 125.
    double r[4];
    read_rect(box, which, r);
    int32_t best = 0;
    // A negative distance marks that nothing has been measured yet, so the first let is taken
    // whatever its distance.
    double bestd = -1.0;
    for (int32_t i = 0; i < let_count(box, outlet); ++i) {
        double let[4];
        let_rect(box, i, outlet, let);
        double cx = r[0] + let[0] + let[2] / 2 - px;
        double cy = r[1] + let[1] + let[3] / 2 - py;
        double d = cx * cx + cy * cy;
        if (bestd < 0 || d < bestd) bestd = d, best = i;
    }
    return best;
}

// Works from the selection kept in the state, not the view's present one, because the new boxes
// may already be selected there. One selected box is joined to the new one, by height or by mouse
// position; one selected cord, with no box selected, is split around it. Other selections do
// nothing.
void autoconnect(t_object *x, State *st, t_object *newbox, t_object *view)
{
    if (!newbox) return;
    const bool onebox = st->selectedboxes.size() == 1;
    const bool onecord = st->selectedboxes.empty() && st->selectedlines.size() == 1;
    if (!onebox && !onecord) return;
    t_object *p = patcher_of(x);
    double grid[2] = {0.0, 0.0};
    object_attr_getdouble_array(p, gensym("gridsize"), 2, grid);
    // The gap left between the two boxes is the vertical grid step, but at most 10: a step of 15
    // gives 10, a step of 5 gives 5.
    const double gap = std::min(grid[1], 10.0);
    const bool bymouse = preferences_getlong("autoconnectusesmouseposition") != 0;
    t_symbol *which = view_rect_attribute(view);
    double nr[4];
    read_rect(newbox, which, nr);
    // The mouse position only makes sense relative to a selected box, so a selected cord takes
    // this branch whatever the preference says.
    if (!bymouse || !onebox) {
        if (onebox) {
            t_object *sel = st->selectedboxes[0];
            double sr[4];
            read_rect(sel, which, sr);
            // The upper box feeds the lower one, first outlet to first inlet. At equal heights the
            // selected box feeds the new one.
            if (sr[1] <= nr[1])
                jpatchercontroller_connect(x, sel, 0, newbox, 0);
            else
                jpatchercontroller_connect(x, newbox, 0, sel, 0);
            return;
        }
        t_object *cord = st->selectedlines[0];
        if (!jpatchline_is(cord)) return;
        // Both ends and their let numbers are read before the cord is removed below; afterwards it
        // can't be asked.
        t_object *src = jpatchline_box1_of(cord);
        t_object *dst = jpatchline_box2_of(cord);
        t_atom_long outlet = object_attr_getlong(cord, gensym("outletnum"));
        t_atom_long inlet = object_attr_getlong(cord, gensym("inletnum"));
        double srect[4], drect[4];
        read_rect(src, which, srect);
        read_rect(dst, which, drect);
        // The new box keeps its x and its size and moves halfway between the tops of the two ends:
        // tops at 100 and 200 put it at 150.
        double moved[4] = {nr[0], (srect[1] + drect[1]) / 2, nr[2], nr[3]};
        jpatchercontroller_setboxrect_values(x, newbox, which, moved, 1);
        // The settings are taken while the cord still exists. They belong to this function, which
        // frees them once both new cords have been given a copy of the look.
        t_dictionary *settings = jpatchline_getsettings(cord);
        std::vector<t_atom> ref{reference_atom(x, cord)};
        send(x, "removelines", ref);
        // The reference was made for this message alone and send doesn't consume it.
        free_objects(ref);
        jpatchercontroller_connect(x, src, outlet, newbox, 0);
        jpatchercontroller_connect(x, newbox, 0, dst, inlet);
        // The two new cords keep the old one's colour, hidden and disabled states.
        for (t_object *made : {jpatcher_findcord(p, src, outlet, newbox, 0),
                               jpatcher_findcord(p, newbox, 0, dst, inlet)})
            if (made) jpatchline_setsettings(made, settings);
        if (settings) object_free(settings);
        t_atom two[2];
        atom_setobj(&two[0], src);
        atom_setobj(&two[1], newbox);
        // Done after connecting, since lining up goes by the cord between the source and the new
        // box.
        jpatchercontroller_lineupconnections(x, 2, two);
        t_atom spread[5];
        atom_setsym(&spread[0], gensym("patching_rect"));
        atom_setsym(&spread[1], gensym("distribute_vertically"));
        atom_setobj(&spread[2], src);
        atom_setobj(&spread[3], newbox);
        atom_setobj(&spread[4], dst);
        std::vector<t_atom> evenly(spread, spread + 5);
        send(x, "distribute", evenly);
        return;
    }
    t_object *sel = st->selectedboxes[0];
    double sr[4];
    read_rect(sel, which, sr);
    t_pt screen{0.0, 0.0}, point{0.0, 0.0};
    view_hooks.jmouse_getposition_global(&screen.x, &screen.y);
    // Without a view there is nothing to convert with, and the screen position is used as it is.
    point = screen;
    if (view)
        object_method(view, gensym("screentocanvas"),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(std::lround(screen.x))),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(std::lround(screen.y))),
                      &point.x, &point.y);
    double y = 0.0, xpos = nr[0];
    // y grows downwards. With the mouse in the lower half of the selected box or below it, the new
    // box goes underneath and is fed by the nearest outlet; otherwise it goes above and feeds the
    // nearest inlet.
    if (point.y >= sr[1] + sr[3] / 2) {
        int32_t outlet = nearest_let(sel, true, which, point.x, point.y);
        double let[4], in[4];
        let_rect(sel, outlet, true, let);
        let_rect(newbox, 0, false, in);
        y = sr[1] + sr[3] + gap;
        // Lines up the left edges of the two lets rather than of the boxes. A selected box at x
        // 100 with its outlet at 40 and an inlet at 2 on the new box gives x 138.
        xpos = sr[0] + let[0] - in[0];
        jpatchercontroller_connect(x, sel, outlet, newbox, 0);
    } else {
        int32_t inlet = nearest_let(sel, false, which, point.x, point.y);
        double let[4], out[4];
        let_rect(sel, inlet, false, let);
        let_rect(newbox, 0, true, out);
        // A new box that has no height yet is taken to be 25 high, so that it doesn't end up
        // overlapping the selected one.
        y = sr[1] - (nr[3] == 0.0 ? 25.0 : nr[3]) - gap;
        xpos = sr[0] + let[0] - out[0];
        jpatchercontroller_connect(x, newbox, 0, sel, inlet);
    }
    if (view && object_attr_getlong(view, gensym("gridsnap")) && grid[1] > 0) {
        // Rounds to the nearest grid line. trunc cuts towards zero, so the half step must carry
        // the sign of y: with a step of 15, 37 becomes 44.5 / 15, cut to 2, giving 30, and -37
        // gives -30.
        double half = y < 0 ? -grid[1] / 2 : grid[1] / 2;
        y = std::trunc((y + half) / grid[1]) * grid[1];
    }
    double moved[4] = {xpos, y, nr[2], nr[3]};
    // The size is written back unchanged; only the place is new. This is a plain attribute change,
    // and finishnewobjects records the creation after it, so the recorded rectangle is the moved
    // one.
    object_attr_setdouble_array(newbox, which, 4, moved);
}

void take_selection(t_object *x, State *st)
{
    // Cleared before the view is looked up, so a patcher without a view ends with an empty
    // snapshot and not with an older one.
    st->selectedboxes.clear();
    st->selectedlines.clear();
    t_object *view = jpatchercontroller_getpatcherview(x);
    if (!view) return;
    for (const char *name : {"selectedboxes", "selectedlines"}) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        object_attr_getvalueof(view, gensym(name), &ac, &av);
        // The ninth letter separates "selectedboxes" from "selectedlines".
        auto &into = name[8] == 'b' ? st->selectedboxes : st->selectedlines;
        for (int32_t i = 0; i < ac; ++i)
            if (atom_gettype(&av[i]) == atomtype_obj)
                into.push_back(static_cast<t_object *>(atom_getobj(&av[i])));
        // The atom array was allocated for this call and is released here; the objects named in it
        // are not owned.
        if (av) sysmem_freeptr(av);
    }
}

// Keep in view: boxes wholly outside the visible part land at its top-left plus the offset.
void keep_in_view(t_object *view, State *st, const std::vector<t_object *> &boxes, t_symbol *which,
                  double bounds[4])
{
    t_rect visible{0, 0, 0, 0};
    object_method(view, gensym("getvisiblecanvasrect"), &visible);
    // Once either offset passes the limit near the right or bottom edge, both start again at 15.
    // With the visible part at 0 and 800 wide, an offset of 760 is past 750 and is reset.
    if (st->pasteoffset[0] > visible.x + visible.width - 50 ||
        st->pasteoffset[1] > visible.y + visible.height - 50)
        st->pasteoffset[0] = st->pasteoffset[1] = 15.0;
    // Boxes that merely touch an edge from outside count as outside; one unit of overlap is enough
    // to leave them in place.
    const bool outside = bounds[0] >= visible.x + visible.width ||
                         bounds[1] >= visible.y + visible.height ||
                         bounds[0] + bounds[2] <= visible.x || bounds[1] + bounds[3] <= visible.y;
    // A visible part without width or height can't show anything, so the boxes are moved in that
    // case too.
    if (!outside && visible.width > 0 && visible.height > 0) return;
    move_boxes(boxes, which, visible.x - bounds[0] + st->pasteoffset[0],
               visible.y - bounds[1] + st->pasteoffset[1]);
    // bounds belongs to the caller, which goes on to offset and scroll by it, so it has to follow
    // the move.
    bounds_of(boxes, which, bounds);
}

void add_recent(t_object *p, const std::vector<t_object *> &boxes)
{
    // A patcher with no namespace, or an empty one, uses the "box" collection.
    t_symbol *ns = object_attr_getsym(p, gensym("classnamespace"));
    if (!ns || !*ns->s_name) ns = gensym("box");
    t_object *collection = userdb_hooks.objectcollection_get(ns, gensym("newobj"));
    if (!collection) return;
    for (t_object *box : boxes) {
        // The name stored is that of the object inside the box, not of the box around it. Boxes
        // without an object are passed over.
        t_object *object = jbox_get_object(box);
        if (object)
            userdb_hooks.objectcollection_additem(collection, gensym("recent"),
                                               object_classname(object));
    }
}

// Reads the patcher's log of new objects, which must have been begun and not yet ended. Entries
// that aren't boxes are left out and the log's order is kept; callers that want a single box take
// the first one.
std::vector<t_object *> logged_boxes(t_object *p)
{
    std::vector<t_object *> boxes;
    t_atom_long n = 0;
    t_atom *av = nullptr;
    if (jpatcher_getlognewobjects(p, &n, &av) != ZOL_ERR_NONE) return boxes;
    for (t_atom_long i = 0; i < n; ++i) {
        auto *box = static_cast<t_object *>(atom_getobj(&av[i]));
        if (jbox_is(box)) boxes.push_back(box);
    }
    sysmem_freeptr(av);
    return boxes;
}

std::vector<t_atom> box_atoms(const std::vector<t_object *> &boxes)
{
    std::vector<t_atom> atoms(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
    return atoms;
}

// The first atom holds the creation flags, the rest one entry per box. The order matters: snapshot
// the selection, open the step, begin the log, create, then finish the boxes from what the log
// holds.
t_zol_err controller_newobjects(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                t_atom *rv) noexcept
{
    State *st = jpatchercontroller_editstate(x);
    if (ac < 1 || !av || !st) return answer(rv, ZOL_ERR_GENERIC);
    const t_atom_long flags = atom_getlong(av);
    // The selection has to be taken before anything is made, because finishing may replace it with
    // the new boxes.
    if (flags & 0x400) take_selection(x, st);
    // ac counts the flags atom as well, so ac - 1 is the number of entries and chooses between the
    // singular and the plural name. opened remembers whether this call has a step to close.
    const bool opened = open_unless_replaying(x, jpatchercontroller_begintransaction_key,
                                              ac - 1 == 1 ? "insertobject" : "insertobjects");
    t_object *p = patcher_of(x);
    jpatcher_beginlognewobjects(p);
    for (int32_t i = 1; i < ac; ++i) {
        t_atom result;
        object_method_typed(p, gensym("newobject"), 1, &av[i], &result);
    }
    // Success is judged by the log: one box made is enough, even if other entries failed.
    bool made = !logged_boxes(p).empty();
    jpatchercontroller_finishnewobjects(x, jpatchercontroller_getpatcherview(x), flags);
    // The snapshot holds bare pointers to boxes and cords that may be deleted later, so it is not
    // kept beyond this creation.
    st->selectedboxes.clear();
    st->selectedlines.clear();
    // createobject still has to read the log after this message returns; it sets the flag and ends
    // the log itself.
    if (!st->keepnewobjectlog) jpatcher_endlognewobjects(p);
    if (opened) jpatchercontroller_endtransaction(x);
    return answer(rv, made ? ZOL_ERR_NONE : ZOL_ERR_GENERIC);
}

// The same creation: equal length, and equal box ids wherever both hold entries.
int32_t same_creation(t_object *existing, t_object *fresh)
{
    // Decides whether a creation already in an undo step may be replaced by a fresh one for the
    // same boxes. Entries are compared place by place, so the same boxes in another stacking order
    // do not match.
    if (invocation_getmessage(existing) != gensym("newobjects")) return 0;
    t_atom *a = nullptr, *b = nullptr;
    int32_t na = invocation_getargs(existing, &a), nb = invocation_getargs(fresh, &b);
    if (na != nb) return 0;
    for (int32_t i = 0; i < na; ++i) {
        // The leading flags atom is a number and is passed over, so creations that differ only in
        // their flags still match.
        if (atom_gettype(&a[i]) != atomtype_obj || atom_gettype(&b[i]) != atomtype_obj) continue;
        auto entry_id = [](t_atom *e) -> t_symbol * {
            t_object *inner = nullptr;
            t_symbol *id = nullptr;
            auto *d = static_cast<t_dictionary *>(atom_getobj(e));
            if (dictionary_getdictionary(d, gensym("box"), &inner) != ZOL_ERR_NONE || !inner)
                return nullptr;
            dictionary_getsym(reinterpret_cast<t_dictionary *>(inner), gensym("id"), &id);
            return id;
        };
        // Symbols are unique per text, so comparing pointers compares ids. Two entries that both
        // lack an id count as equal.
        if (entry_id(&a[i]) != entry_id(&b[i])) return 0;
    }
    return 1;
}

// The cords of many boxes go in one pass before the boxes, which then find none of their own to
// look for.
void free_cords_of(t_object *p, std::vector<t_atom> &boxes)
{
    // For a single box the extra pass gains nothing, and its cords are left to the patcher's own
    // removal.
    if (boxes.size() < 2) return;
    t_atom_long n = 0;
    t_atom *cords = nullptr;
    if (jpatcher_cords_touching(p, static_cast<t_atom_long>(boxes.size()), boxes.data(), &n,
                                &cords) != ZOL_ERR_NONE)
        return;
    for (t_atom_long i = 0; i < n; ++i) {
        auto *cord = static_cast<t_object *>(atom_getobj(&cords[i]));
        if (!jpatchline_is(cord)) continue;
        // The outlet's number and its box are read first, because the cord is gone by the time the
        // outlet is told about the change.
        t_atom_long outlet = object_attr_getlong(cord, gensym("outletnum"));
        t_object *source = jpatchline_box1_of(cord);
        object_free(cord);
        if (void *o =
                jbox_getoutlet(reinterpret_cast<t_jbox *>(source), static_cast<int32_t>(outlet)))
            outlet_notify(static_cast<t_outlet *>(o));
    }
    if (cords) sysmem_freeptr(cords);
}

t_zol_err controller_removeobjects(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                   t_atom *rv) noexcept
{
    if (ac < 1 || !av) return answer(rv, ZOL_ERR_GENERIC);
    bool refresh = true;
    // An optional leading number says whether a replayed removal should refresh the step's other
    // list; without it the answer is yes. The replace edit records a 0 here, since its redo is a
    // replace and not a creation.
    if (atom_gettype(av) == atomtype_long) {
        refresh = atom_getlong(av) != 0;
        ++av;
        --ac;
    }
    std::vector<t_object *> boxes = resolve_boxes(x, ac, av);
    const char *name = boxes.size() == 1 ? "removeobject" : "removeobjects";
    // The whole list is checked before a step is opened or a group touched, so one box in use
    // leaves the others in place as well. The caller is still answered with no error.
    for (t_object *box : boxes) {
        if (msg_stack_contains(box) || msg_stack_contains(jbox_get_object(box))) {
            object_error(box, "%s: object in use by debugger", name);
            return answer(rv, ZOL_ERR_NONE);
        }
    }
    if (boxes.empty()) return answer(rv, ZOL_ERR_GENERIC);
    const bool opened = open_unless_replaying(x, jpatchercontroller_begintransaction_key, name);
    t_object *p = patcher_of(x);
    // The same atoms serve the groups, the cords and the final removal. Groups are settled now,
    // while the boxes still exist.
    std::vector<t_atom> atoms = box_atoms(boxes);
    if (jpatchercontroller_isreplaying(x))
        jboxgroup_removeboxes(p, t_atom_long(atoms.size()), atoms.data(), nullptr, nullptr);
    else
        jboxgroup_boxesdeleted(x, static_cast<int32_t>(atoms.size()), atoms.data());
    if (opened) {
        std::vector<t_atom> refs;
        // Redo refers to the boxes by reference and not by pointer, since undo will have made new
        // boxes in the meantime.
        for (t_object *box : boxes) refs.push_back(reference_atom(x, box));
        if (t_object *again = make_send(x, "removeobjects", refs))
            jpatchercontroller_record(x, 0, again, nullptr, nullptr);
    }
    t_object *manager = jpatchercontroller_getundomanager(x);
    t_object *replayed = undomanager_getcurrent(manager);
    if (jpatchercontroller_isreplaying(x)) {
        if (refresh && replayed) {
            // The step's other list recreates the boxes as they are now.
            const int32_t list = undomanager_isredoing(manager) ? 1 : 0;
            if (t_object *fresh = jpatchercontroller_newobjectssend(x, 16, boxes))
                undoable_command_add(replayed, list, fresh, list == 0 ? UNDO_ADD_REPLACE : 0,
                                     nullptr, same_creation);
        }
    } else if (jpatchercontroller_recordnewobjects(x, 1, 16, boxes) != ZOL_ERR_NONE) {
        // Without a recorded creation undo could not bring the boxes back, so the removal is given
        // up before any cord or box is freed.
        if (opened) jpatchercontroller_endtransaction(x);
        return answer(rv, ZOL_ERR_GENERIC);
    }
    // Must follow the recording above, which reads the cords that are about to be freed.
    free_cords_of(p, atoms);
    t_atom result;
    // Preset to 0, so a removal that writes no result counts as success.
    atom_setlong(&result, 0);
    object_method_typed(p, gensym("remove"), static_cast<int32_t>(atoms.size()), atoms.data(),
                        &result);
    if (opened) jpatchercontroller_endtransaction(x);
    return answer(rv, static_cast<t_zol_err>(atom_getlong(&result)));
}

// A box being remade leaves its group for the while: the members' ids, and the group dissolved
// (none for a box in no group). Ids find the members again after the box was replaced.
std::vector<t_symbol *> dissolve_group(t_object *x, t_object *box)
{
    std::vector<t_symbol *> ids;
    t_atom_long n = 0;
    t_object **members = nullptr;
    if (jbox_getboxgroup(box, &n, &members) != ZOL_ERR_NONE || !members) return ids;
    // Running out of memory must not leak the member array, so the exception is caught here, the
    // ids are dropped and the array is freed below.
    try {
        for (t_atom_long i = 0; i < n; ++i) ids.push_back(id_of(members[i]));
    } catch (...) {
        ids.clear();
    }
    sysmem_freeptr(members);
    // With no ids there would be no way to make the group again, so it is left as it is rather
    // than dissolved.
    if (ids.empty()) return ids;
    t_atom a;
    // This atom holds the box itself, not a reference made for the message, so it must not be
    // freed after sending.
    atom_setobj(&a, box);
    std::vector<t_atom> one{a};
    send(x, "boxgroup_delete", one);
    return ids;
}

void recreate_group(t_object *x, const std::vector<t_symbol *> &ids)
{
    // Fewer than two members make no group, and an empty list means that the box was in none.
    if (ids.size() < 2) return;
    std::vector<t_atom> atoms(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) atom_setsym(&atoms[i], ids[i]);
    send(x, "boxgroup_create", atoms);
}

// Text of a box: its text field's, else what it says it holds.
std::string box_text(t_object *box)
{
    t_object *field = jbox_textfield(reinterpret_cast<t_jbox *>(box));
    char *text = nullptr;
    t_ptr_size size = 0;
    if (field) object_method(field, gensym("gettextptr"), &text, &size);
    // A copy is returned, so later changes to the field do not reach it. A box without a text
    // field gives the empty string.
    return text ? std::string(text) : std::string();
}

t_object *entertext_send(t_object *x, t_object *box)
{
    // Builds eleven atoms: the box, 0 for no width fixing, the text, then four numbers for each of
    // the two rectangles. controller_entertext reads the rectangles at 3 to 6 and 7 to 10 and only
    // when all eleven are there, so the two must change together.
    std::vector<t_atom> atoms(3);
    atoms[0] = reference_atom(x, box);
    atom_setlong(&atoms[1], 0);
    atom_setsym(&atoms[2], gensym(box_text(box).c_str()));
    for (const char *which : {"patching_rect", "presentation_rect"}) {
        double r[4];
        read_rect(box, gensym(which), r);
        for (double v : r) {
            t_atom a;
            atom_setfloat(&a, v);
            atoms.push_back(a);
        }
    }
    return make_send(x, "entertext", atoms);
}

// Makes a box take its text. "enter" may keep the box or put another in its place under the same
// id, and which it did is only known from the log afterwards; the recording then follows one of
// two ways. A replay applies the text and rectangles but records nothing.
t_zol_err controller_entertext(t_object *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    t_object *box = ac >= 2 && av ? resolve(x, &av[0]) : nullptr;
    if (!box) return answer(rv, ZOL_ERR_GENERIC);
    State *st = jpatchercontroller_editstate(x);
    if (!st) return answer(rv, ZOL_ERR_GENERIC);
    const bool fixwidth = atom_getlong(&av[1]) != 0;
    std::string text;
    bool hastext = false;
    if (ac >= 3) {
        t_symbol *s = rect_attribute(&av[2]);
        // An empty symbol still counts as text, so undo can put back a text that was empty;
        // anything else counts only if it reads as a non-empty symbol.
        hastext = atom_gettype(&av[2]) == atomtype_sym || *s->s_name;
        text = s->s_name;
    }
    const bool replaying = jpatchercontroller_isreplaying(x) != 0;
    t_object *p = patcher_of(x);
    // Kept because the box pointer may be dead after "enter"; the box is looked up again by this
    // id, and it may not be found.
    t_symbol *id = id_of(box);
    if (!replaying) {
        // Begun before "enter", so that an empty log afterwards means the box was kept.
        jpatcher_beginlognewobjects(p);
        // The state to go back to, unless the user's first change already kept it.
        if (!st->savebox) jpatchercontroller_capturetextstate(x, box);
    }
    if (hastext) object_method(box, gensym("settext"), text.c_str());
    bool opened = false;
    // When the caller already has a step open, the edit joins it and leaves the closing to the
    // caller.
    if (!replaying && !jpatchercontroller_getopenstep(x)) {
        jpatchercontroller_begintransaction_key(x, "typing");
        opened = true;
    }
    std::vector<t_symbol *> group;
    try {
        group = dissolve_group(x, box);
    } catch (...) {
        group.clear();
    }
    object_method(box, gensym("enter"));
    box = jpatcher_getboxfromid(p, id);
    // Stored rectangles follow the text (undo puts both back).
    if (box && ac >= 11) {
        double r[4];
        for (int i = 0; i < 4; ++i) r[i] = atom_getfloat(&av[3 + i]);
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
        for (int i = 0; i < 4; ++i) r[i] = atom_getfloat(&av[7 + i]);
        // A box that has no presentation size stored keeps the rectangle it has.
        if (r[2] > 0 && r[3] > 0)
            object_attr_setdouble_array(box, gensym("presentation_rect"), 4, r);
    }
    if (box && fixwidth) jpatchercontroller_fixboxwidth(box, jpatchercontroller_getpatcherview(x));
    if (!replaying) {
        std::vector<t_object *> made = logged_boxes(p);
        if (!made.empty() && box) {
            // The box was remade. Redo runs in recorded order: remove the box that has this id,
            // then create the new one with its cords.
            std::vector<t_atom> ref{reference_atom(x, box)};
            if (t_object *again = make_send(x, "removeobjects", ref))
                jpatchercontroller_record(x, 0, again, nullptr, nullptr);
            jpatchercontroller_recordnewobjects(x, 0, 16, {box});
            if (st->savebox)
                undoable_command_copyundo(jpatchercontroller_getopenstep(x), st->savebox);
            // Recorded last because undo runs its list from the end: the new box goes first, then
            // the old one comes back under the same id, then its cords.
            std::vector<t_atom> back{reference_atom(x, box)};
            if (t_object *remove = make_send(x, "removeobjects", back))
                jpatchercontroller_record(x, 1, remove, nullptr, nullptr);
        } else if (box) {
            // The box was kept, so redo enters the new text again and undo enters the text
            // captured before the change.
            if (t_object *again = entertext_send(x, box))
                jpatchercontroller_record(x, 0, again, nullptr, nullptr);
            if (st->savetext)
                undoable_command_copyundo(jpatchercontroller_getopenstep(x), st->savetext);
        }
        // Done while the step is still open and after the box is recorded, so that a redo finds
        // the box again before it is grouped.
        recreate_group(x, group);
        if (opened) jpatchercontroller_endtransaction(x);
        jpatcher_endlognewobjects(p);
        // Both captures are dropped, the unused one included, so that the next edit keeps its own
        // starting state instead of this one's.
        for (t_object **scratch : {&st->savebox, &st->savetext}) {
            if (*scratch) object_free(*scratch);
            *scratch = nullptr;
        }
    } else {
        recreate_group(x, group);
    }
    return answer(rv, ZOL_ERR_NONE);
}

t_zol_err controller_replace(t_object *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    // The arguments are optional flags, the dictionary to replace with, then the boxes to be
    // replaced.
    t_atom_long flags = 0;
    if (ac > 0 && av && atom_gettype(av) == atomtype_long) {
        flags = atom_getlong(av);
        ++av;
        --ac;
    }
    if (ac < 1 || !av || atom_gettype(av) != atomtype_obj) return answer(rv, ZOL_ERR_GENERIC);
    const bool replaying = jpatchercontroller_isreplaying(x) != 0;
    // Outside a transaction there is no step to record into.
    if (!replaying && !jpatchercontroller_getopenstep(x)) return answer(rv, ZOL_ERR_GENERIC);
    std::vector<t_object *> boxes = resolve_boxes(x, ac - 1, av + 1);
    std::vector<std::vector<t_symbol *>> groups;
    if (!replaying) {
        try {
            for (t_object *box : boxes) groups.push_back(dissolve_group(x, box));
        } catch (...) {
            // Out of memory: groups not remembered are not made again.
        }
        // Redo is the same replace again, with its own clone of the dictionary, since the caller's
        // may not live as long as the step.
        std::vector<t_atom> again(1);
        atom_setlong(&again[0], flags);
        t_atom copy;
        atom_setobj(&copy, dictionary_clone(static_cast<t_dictionary *>(atom_getobj(av))));
        again.push_back(copy);
        for (t_object *box : boxes) again.push_back(reference_atom(x, box));
        if (t_object *send = make_send(x, "replace", again))
            jpatchercontroller_record(x, 0, send, nullptr, nullptr);
        // The old boxes must be described before the replacement destroys them. Undo runs from the
        // end of its list, so it removes the replacements, then recreates these boxes, then their
        // cords.
        jpatchercontroller_recordnewobjects(x, 1, flags, boxes);
        std::vector<t_atom> remove(1);
        atom_setlong(&remove[0], 0);
        for (t_object *box : boxes) remove.push_back(reference_atom(x, box));
        if (t_object *send = make_send(x, "removeobjects", remove))
            jpatchercontroller_record(x, 1, send, nullptr, nullptr);
    }
    t_object *p = patcher_of(x);
    jpatcher_beginlognewobjects(p);
    std::vector<t_atom> args{av[0]};
    for (t_object *box : boxes) {
        t_atom a;
        atom_setobj(&a, box);
        args.push_back(a);
    }
    t_atom result;
    // Preset to an error, so a patcher that writes no result isn't taken to have succeeded.
    atom_setlong(&result, -1);
    object_method_typed(p, gensym("replace"), static_cast<int32_t>(args.size()), args.data(),
                        &result);
    for (const auto &group : groups) recreate_group(x, group);
    // 0x200 keeps finishnewobjects from recording the new boxes, because the step already holds
    // the replace and its undo.
    jpatchercontroller_finishnewobjects(x, jpatchercontroller_getpatcherview(x), flags | 0x200);
    jpatcher_endlognewobjects(p);
    return answer(rv, static_cast<t_zol_err>(atom_getlong(&result)));
}

void *controller_createobject(t_object *x, t_dictionary *d, t_ptr_int flags) noexcept
{
    return jpatchercontroller_createobject(x, d, flags);
}

void *controller_entertext_box(t_object *x, t_object *box, t_ptr_int fixwidth) noexcept
{
    // The error code travels in the pointer-sized result that a method call hands back; it is a
    // number, not an address.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(
        jpatchercontroller_entertext_box(x, box, fixwidth != 0)));
}

}  // namespace

t_object *jpatchercontroller_newobjectssend(t_object *x, t_atom_long flags,
                                            const std::vector<t_object *> &boxes) noexcept
{
    try {
        // The flags come first and the entries follow front-most first. Each entry names the box
        // in front of it, so when they are replayed in this order a named box from the same list
        // already exists.
        std::vector<t_atom> atoms(1);
        atom_setlong(&atoms[0], flags);
        State *st = jpatchercontroller_editstate(x);
        for (t_object *box : front_first(patcher_of(x), boxes)) {
            t_dictionary *entry = nullptr;
            // A box that was just pasted is described by the entry it came from. If it has none,
            // or that entry can't be copied, the box describes itself.
            if (st && !st->pastedentries.empty()) {
                auto found = st->pastedentries.find(id_of(box));
                if (found != st->pastedentries.end()) entry = pasted_entry(found->second, box);
            }
            if (!entry) entry = box_entry(box);
            if (!entry) continue;
            t_atom a;
            atom_setobj(&a, entry);
            atoms.push_back(a);
        }
        // Only the flags are left when no box could be described, and a creation of nothing is not
        // worth recording.
        if (atoms.size() < 2) return nullptr;
        return make_send(x, "newobjects", atoms);
    } catch (...) {
        return nullptr;
    }
}

t_zol_err jpatchercontroller_recordnewobjects(t_object *x, int32_t undo, t_atom_long flags,
                                              const std::vector<t_object *> &boxes) noexcept
{
    // undo chooses the list: nonzero records into the undo list, 0 into the redo list. The boxes
    // must still exist with their cords attached. No boxes is not an error.
    if (boxes.empty()) return ZOL_ERR_NONE;
    t_object *creation = jpatchercontroller_newobjectssend(x, flags, boxes);
    if (!creation) return ZOL_ERR_GENERIC;
    t_object *cords = nullptr;
    // Failing to collect the cords is tolerated: the boxes are still recorded, without them.
    try {
        std::vector<t_atom> atoms = box_atoms(boxes);
        t_atom_long n = 0;
        t_atom *found = nullptr;
        jpatcher_cords_touching(patcher_of(x), static_cast<t_atom_long>(atoms.size()), atoms.data(),
                                &n, &found);
        if (n > 0) cords = jpatchercontroller_newlinessend(x, n, found);
        if (found) sysmem_freeptr(found);
    } catch (...) {
    }
    // Replayed, the boxes come before their cords.
    if (undo) {
        // The undo list is run from its end, so the cords are recorded first here; the redo list
        // below runs as recorded and takes the opposite order.
        if (cords) jpatchercontroller_record(x, 1, cords, nullptr, nullptr);
        return jpatchercontroller_record(x, 1, creation, nullptr, nullptr);
    }
    t_zol_err err = jpatchercontroller_record(x, 0, creation, nullptr, nullptr);
    if (cords) jpatchercontroller_record(x, 0, cords, nullptr, nullptr);
    return err;
}

t_zol_err jpatchercontroller_finishnewobjects(t_object *x, t_object *view,
                                              t_atom_long flags) noexcept
{
    // The flags: 0x1 bring to front, 0x2 scroll to show, 0x4 move to the patcher's creation
    // offset, 0x8 fix widths, 0x10 select, 0x20 place automatically, 0x40 keep in view, 0x80
    // stamp, 0x100 put at the stored position, 0x200 do not record, 0x400 connect, 0x800 add to
    // the recent objects. The boxes come from the log, which must still be open.
    State *st = jpatchercontroller_editstate(x);
    t_object *p = patcher_of(x);
    std::vector<t_object *> boxes;
    try {
        boxes = logged_boxes(p);
    } catch (...) {
    }
    if (!st || boxes.empty()) {
        // The request to edit a new box is good for one creation only and must not carry over to
        // the next.
        if (st) st->editnewbox = false;
        return ZOL_ERR_GENERIC;
    }
    const bool replaying = jpatchercontroller_isreplaying(x) != 0;
    const bool restoring = jpatchercontroller_isrestoring(x) != 0;
    const bool editnew = st->editnewbox && boxes.size() == 1 && is_text_box(boxes[0]);
    std::vector<t_atom> atoms = box_atoms(boxes);
    const auto n = static_cast<int32_t>(atoms.size());
    if (view) {
        // Made while the view shows the presentation, a box has to join it or it would not be seen
        // there. A replay skips this, since the recorded entry already says so.
        if (!replaying && object_attr_getlong(view, gensym("presentation"))) {
            t_atom on;
            atom_setlong(&on, 1);
            jpatchercontroller_setattr(x, n, atoms.data(), gensym("presentation"), -1, 1, &on);
        }
        // A locked view selects nothing, and a box about to be edited is left unselected because
        // editing begins on it below.
        if ((flags & 0x10) && !restoring && !object_attr_getlong(view, gensym("locked")) &&
            !editnew)
            object_attr_setvalueof(view, gensym("selectedboxes"), n, atoms.data());
    }
    // Replayed boxes take their stacking from their entries; bringing them to the front would undo
    // that.
    if ((flags & 0x1) && !replaying) {
        t_atom result;
        object_method_typed(p, gensym("bringtofront"), n, atoms.data(), &result);
    }
    if (flags & 0x8)
        for (t_object *box : boxes) jpatchercontroller_fixboxwidth(box, view);
    if ((flags & 0x80) && st->newboxstamp) {
        for (t_object *box : boxes) jbox_setstamp(box, st->newboxstamp);
        // The stamp is used up by this batch, so later creations do not inherit it.
        st->newboxstamp = 0;
    }
    if (flags & 0x800) add_recent(p, boxes);
    // A replay scrolls to what it brought back even without the flag; restoring never moves the
    // view.
    const bool scroll = ((flags & 0x2) || replaying) && !restoring;
    const bool keep = (flags & 0x40) && !restoring;
    if (view && ((flags & 0x4) || scroll || keep || (flags & 0x100))) {
        t_symbol *which = view_rect_attribute(view);
        double bounds[4];
        bounds_of(boxes, which, bounds);
        // The moves run in a fixed order, and bounds is renewed after each one, so that scrolling
        // goes by where the boxes ended up.
        if (keep) keep_in_view(view, st, boxes, which, bounds);
        if (flags & 0x4) {
            t_jpatcher *record = jpatcher_record(p);
            // The boxes move as one, so that the top-left of their bounds meets the offset: an
            // offset of 20 and bounds at 120 give a shift of -100.
            move_boxes(boxes, which, record->creationoffset[0] - bounds[0],
                       record->creationoffset[1] - bounds[1]);
            bounds_of(boxes, which, bounds);
        }
        if (scroll) {
            t_rect r{bounds[0], bounds[1], bounds[2], bounds[3]};
            object_method(view, gensym("scrollviewtoshow"), &r, reinterpret_cast<void *>(1));
        }
        if (flags & 0x100)
            for (t_object *box : boxes) {
                double r[4];
                read_rect(box, which, r);
                // Size is kept; several boxes would be put on the same spot.
                r[0] = st->newboxposition[0], r[1] = st->newboxposition[1];
                object_attr_setdouble_array(box, which, 4, r);
            }
    }
    // Placing comes before connecting, which reads the new box's rectangle, and both come before
    // the recording, so that redo recreates the final places and the cords.
    if (flags & 0x20) autoplace(x, boxes, view);
    if (flags & 0x400) autoconnect(x, st, boxes[0], view);
    if (!(flags & 0x200) && jpatchercontroller_getopenstep(x)) {
        std::vector<t_atom> refs;
        for (t_object *box : boxes) refs.push_back(reference_atom(x, box));
        if (t_object *remove = make_send(x, "removeobjects", refs))
            jpatchercontroller_record(x, 1, remove, nullptr, nullptr);
        // 0x4 is taken out because the recorded rectangles already include that move; replaying it
        // would shift the boxes again.
        jpatchercontroller_recordnewobjects(x, 0, flags & ~static_cast<t_atom_long>(0x4), boxes);
    }
    if (editnew && view)
        object_method_typed(view, gensym("begineditbox"), n, atoms.data(), nullptr);
    st->editnewbox = false;
    return ZOL_ERR_GENERIC;
}

// Goes through the "newobjects" message, so the box gets the same step, flags and recording as any
// other creation. The caller keeps its dictionary, since a clone is wrapped, and gets null when
// nothing was made.
t_object *jpatchercontroller_createobject(t_object *x, t_dictionary *d, t_atom_long flags) noexcept
{
    State *st = jpatchercontroller_editstate(x);
    if (!st || !d) return nullptr;
    t_dictionary *wrapper = dictionary_new();
    if (!wrapper) return nullptr;
    dictionary_appenddictionary(wrapper, gensym("box"),
                                reinterpret_cast<t_object *>(dictionary_clone(d)));
    // Asks controller_newobjects to leave the log open, as it is the only way to learn which box
    // was made. It must be reset below, or later creations would leave their logs open.
    st->keepnewobjectlog = true;
    t_atom args[2];
    atom_setlong(&args[0], flags);
    atom_setobj(&args[1], wrapper);
    t_atom result;
    object_method_typed(x, gensym("newobjects"), 2, args, &result);
    object_free(wrapper);
    t_object *p = patcher_of(x);
    std::vector<t_object *> made = logged_boxes(p);
    st->keepnewobjectlog = false;
    jpatcher_endlognewobjects(p);
    return made.empty() ? nullptr : made[0];
}

t_zol_err jpatchercontroller_entertext_box(t_object *x, t_object *box, int32_t fixwidth) noexcept
{
    // The typed message needs a real box, so a null controller or an object that is not a box is
    // refused here.
    if (!x || !jbox_is(box)) return ZOL_ERR_GENERIC;
    t_atom args[2];
    atom_setobj(&args[0], box);
    atom_setlong(&args[1], fixwidth ? 1 : 0);
    // What the box does on "enter" may ask what kind of event it runs in.
    const bool began = eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_ENTERTEXT, 0, box);
    t_atom result;
    atom_setlong(&result, 0);
    object_method_typed(x, gensym("entertext"), 2, args, &result);
    // Ended only when this call began it; otherwise the context belongs to someone further out.
    if (began) eventcontext_end();
    return static_cast<t_zol_err>(atom_getlong(&result));
}

// Must run before the text changes. Both ways back are captured, recreating the box and entering
// the old text again, since only after "enter" is it known whether the box was remade.
// controller_entertext copies the fitting one into the step. An earlier capture is thrown away.
void jpatchercontroller_capturetextstate(t_object *x, t_object *box) noexcept
{
    State *st = jpatchercontroller_editstate(x);
    if (!st || !box) return;
    for (t_object **scratch : {&st->savebox, &st->savetext}) {
        if (*scratch) object_free(*scratch);
        *scratch = nullptr;
    }
    st->savebox = undoable_command_new("savebox");
    st->savetext = undoable_command_new("savetext");
    if (st->savebox) {
        // 16 is the select flag, 0x10, so the box comes back selected.
        t_object *creation = jpatchercontroller_newobjectssend(x, 16, {box});
        t_object *cords = nullptr;
        t_atom a;
        atom_setobj(&a, box);
        t_atom_long n = 0;
        t_atom *found = nullptr;
        jpatcher_cords_touching(patcher_of(x), 1, &a, &n, &found);
        if (n > 0) cords = jpatchercontroller_newlinessend(x, n, found);
        if (found) sysmem_freeptr(found);
        // Cords go in before the box because undo runs from the end, in the same order as
        // jpatchercontroller_recordnewobjects.
        if (cords) undoable_command_add(st->savebox, 1, cords, 0, nullptr, nullptr);
        if (creation) undoable_command_add(st->savebox, 1, creation, 0, nullptr, nullptr);
    }
    if (st->savetext)
        if (t_object *text = entertext_send(x, box))
            undoable_command_add(st->savetext, 1, text, 0, nullptr, nullptr);
}

// For callers that create boxes without the "newobjects" message and connect them with
// jpatchercontroller_autoconnect, which needs the selection as it was beforehand.
void jpatchercontroller_snapshotselection(t_object *x) noexcept
{
    if (State *st = jpatchercontroller_editstate(x)) take_selection(x, st);
}

void jpatchercontroller_clearselectionsnapshot(t_object *x) noexcept
{
    // The snapshot holds bare pointers, so it should be dropped before the boxes or cords in it
    // can be deleted.
    if (State *st = jpatchercontroller_editstate(x)) {
        st->selectedboxes.clear();
        st->selectedlines.clear();
    }
}

void jpatchercontroller_boxedits_addmethods(t_class *c) noexcept
{
    // The same names are given to make_send when steps are recorded, so renaming one here without
    // the other breaks undo and redo.
    const EditMessage messages[] = {
        {"newobjects", as_method(controller_newobjects), true},
        {"removeobjects", as_method(controller_removeobjects), true},
        {"entertext", as_method(controller_entertext), true},
        {"replace", as_method(controller_replace), true},
    };
    add_edit_messages(c, messages);
    class_addcodemethod(c, as_method(controller_createobject), "createobject");
    class_addcodemethod(c, as_method(controller_entertext_box), "entertext_box");
}

void jpatchercontroller_autoplace(t_object *x, t_atom_long count, t_object **boxes,
                                  t_object *view) noexcept
{
    // The boxes are copied into a list for the search; the caller keeps its array. A missing view
    // leaves them where they are.
    if (!x || !boxes || count <= 0) return;
    autoplace(x, std::vector<t_object *>(boxes, boxes + count), view);
}

void jpatchercontroller_autoconnect(t_object *x) noexcept
{
    State *st = jpatchercontroller_editstate(x);
    if (!st) return;
    // Needs the log of new objects still open and a selection snapshot taken before the creation;
    // only the first box made is connected.
    std::vector<t_object *> made = logged_boxes(patcher_of(x));
    if (!made.empty()) autoconnect(x, st, made[0], jpatchercontroller_getpatcherview(x));
}

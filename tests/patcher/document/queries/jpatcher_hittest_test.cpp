// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's geometry answers: which box a click lands on, the span of boxes and their
   cords, grid and alignment snapping, finding a cord by its objects, and move batches that
   update each cord once. */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "patcher/boxes/box_fixture.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "patcher/document/queries/jpatcher_neighbour.h"
#include "patcher/document/jpatcher_record.h"

namespace {
namespace jpatcher_hittest_test {

using namespace box_fixture;

namespace {

// A box whose object says no part of it is under any point.
t_atom_long refuse_hit(t_jbox *, t_object *, double *) noexcept
{
    return 0;
}

// Class set-up callback handed to box_class: it binds the refusing answer to the "hittest"
// message, so boxes of this class are asked and decline.
void refusing(t_class *c)
{
    class_addcodemethod(c, as_method(refuse_hit), "hittest");
}

class HitTest : public PatcherTest {
protected:
    // The base set-up comes first, and the box classes must be registered before a box of theirs
    // is made. Tests that loop over cases replace p with a fresh patcher for each one.
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        box_class("zphitrefuses", 0, 0, refusing);
        p = patcher();
    }
    // Makes the box in the current p, so a test that changes patchers must assign p before calling
    // this. Its 50 by 20 size matches what make_box gives, which lets the two kinds cover each
    // other exactly.
    t_object *refusing_box(double x, double y)
    {
        t_dictionary *d = box_dictionary("zphitrefuses");
        put_numbers(d, "patching_rect", {x, y, 50, 20});
        return reinterpret_cast<t_object *>(make_ui(p, d));
    }
    static t_object *box_hit(t_object *patcher, t_object *view, double x, double y)
    {
        t_pt point{x, y};
        int32_t part = 0, extra = 0;
        t_object *box = nullptr;
        object_method(patcher, gensym("hittest"), view, &point, &part, &box, &extra);
        // A part of 0 means no hit, whatever the box output holds, so the box counts only with a
        // non-zero part. Part starts at 0, which also makes an unanswered message read as no hit.
        return part ? box : nullptr;
    }
    // Takes the atoms by value because the message wants a pointer it could write through. The
    // count travels as a pointer-sized integer in a pointer argument.
    static std::vector<double> span(t_object *patcher, t_object *view, std::vector<t_atom> boxes)
    {
        // Starting from -1 tells an answer of four zeros apart from a rectangle that was never
        // written.
        t_rect r{-1, -1, -1, -1};
        object_method(patcher, gensym("boxspan"), view,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(boxes.size())),
                      boxes.data(), &r);
        return {r.x, r.y, r.width, r.height};
    }
    t_object *p = nullptr;
};

TEST_F(HitTest, SkipsWhatCannotBeClickedAndFallsThroughToTheBack)
{
    enum Front { plain, hidden, ignoring, background, background_unlocked, not_presented,
                 refuses };
    struct Case {
        const char *name;
        Front front;
        bool locked;
        bool presentation;
        bool back_wins;
    };
    const Case cases[] = {
        {"plain", plain, false, false, false},
        {"hidden", hidden, false, false, true},
        {"ignores clicks", ignoring, false, false, true},
        {"background while the background is locked", background, false, false, true},
        {"background, background unlocked", background_unlocked, false, false, false},
        {"presentation view, front not presented", not_presented, false, true, true},
        {"front reports part 0", refuses, true, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Assigned before the boxes are made, since refusing_box builds in p.
        p = patcher();
        t_object *back = make_box(p, "zptest back", 100, 100, "obj-back");
        t_object *front = k.front == refuses ? refusing_box(100, 100)
                                             : make_box(p, "zptest front", 100, 100, "obj-front");
        ASSERT_NE(nullptr, front);
        // Both boxes are presented in every case but one, so the presentation case fails over to
        // the back box only because of the front's own setting.
        object_attr_setlong(back, gensym("presentation"), 1);
        object_attr_setlong(front, gensym("presentation"), k.front == not_presented ? 0 : 1);
        if (k.front == hidden) object_attr_setlong(front, gensym("hidden"), 1);
        if (k.front == ignoring) object_attr_setlong(front, gensym("ignoreclick"), 1);
        if (k.front == background || k.front == background_unlocked)
            object_attr_setlong(front, gensym("background"), 1);  // which sends it back
        // Put at the very front by hand: a background box's own moves keep it behind the others.
        linklist_chuckobject(jpatcher_boxlist(p), front);
        // The end of the box list is the front-most place. Without this step the background box
        // would already lie behind the other, and the back box would win without the background
        // rule being tried.
        linklist_append(jpatcher_boxlist(p), front);
        // Background boxes are passed over only while this is set. The unlocked case leaves it at
        // 0, and there the background box is hit like an ordinary one.
        jpatcher_record(p)->bglocked = k.front == background ? 1 : 0;
        RecordingView view(p);
        view.setLocked(k.locked);
        view.setPresentation(k.presentation);
        // Both boxes cover 100 to 150 across and 100 to 120 down, so 110, 110 lies in each. The
        // second point lies in neither and must give null.
        EXPECT_EQ(k.back_wins ? back : front, box_hit(p, view.object(), 110, 110));
        EXPECT_EQ(nullptr, box_hit(p, view.object(), 400, 400));
    }
}

// The neighbour a key walk selects is a box the view shows: a hidden box is passed over while
// the view is locked, a box not in presentation while it presents.
TEST_F(HitTest, TheNeighbourIsABoxTheViewShows)
{
    struct Case {
        const char *name;
        bool locked;
        bool presentation;
        const char *want;
    };
    const Case cases[] = {
        {"unlocked: the hidden box is next", false, false, "obj-hidden"},
        {"locked: past the hidden box", true, false, "obj-far"},
        {"presentation: past the box not presented", false, true, "obj-far"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        p = patcher();
        // The three boxes share one x and go up the page: from at 200, hidden at 100, far at 20.
        // Walking up meets the hidden box first, and far is the answer only if that one is passed
        // over.
        t_object *from = make_box(p, "zptest from", 100, 200, "obj-from");
        t_object *hidden = make_box(p, "zptest hidden", 100, 100, "obj-hidden");
        t_object *far = make_box(p, "zptest far", 100, 20, "obj-far");
        ASSERT_TRUE(from && hidden && far);
        object_attr_setlong(hidden, gensym("hidden"), 1);
        // The box in the middle is left out here, so it is both hidden and not presented and
        // serves the locked case as well as the presentation case.
        for (t_object *b : {from, far}) object_attr_setlong(b, gensym("presentation"), 1);
        RecordingView view(p);
        view.setLocked(k.locked);
        view.setPresentation(k.presentation);
        t_object *found = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, jpatcher_findneighbourbox(p, view.object(), from, 1, &found));
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(gensym(k.want), object_attr_getsym(found, gensym("id")));
    }
}

TEST_F(HitTest, BoxSpanOfHiddenBoxesAndOfCordsLeavingThem)
{
    t_object *a = make_box(p, "zptest a", 0, 0, "obj-a");
    t_object *b = make_box(p, "zptest b", 200, 0, "obj-b");
    for (t_object *box : {a, b}) {
        object_attr_setlong(box, gensym("presentation"), 1);
        // Both boxes get the same presentation rectangle, so an answer taken from it, 50 wide,
        // can't be confused with the patching one, 250 wide.
        set_numbers(box, "presentation_rect", {0, 0, 50, 20});
    }
    t_object *cord = jpatcher_connectboxes(p, a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    // The boxes cover 0 to 50 and 200 to 250 across, which gives a width of 250. A cord without
    // midpoints adds nothing to that.
    EXPECT_EQ((std::vector<double>{0, 0, 250, 20}), span(p, nullptr, {obj_atom(a), obj_atom(b)}));
    // One midpoint at 100, 300 pulls the cord far below both boxes, and the span's height grows
    // from 20 to 300.
    set_numbers(cord, "midpoints", {100, 300});
    struct Case {
        const char *name;
        bool view;
        bool presentation;
        std::vector<double> want;
    };
    const Case cases[] = {
        {"no view: the cord widens the span", false, false, {0, 0, 250, 300}},
        {"patching view: likewise", true, false, {0, 0, 250, 300}},
        {"presentation: boxes only", true, true, {0, 0, 50, 20}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        RecordingView view(p);
        view.setPresentation(k.presentation);
        // Here the boxes are named by their ids, while the other calls pass the objects; the
        // message takes either.
        EXPECT_EQ(k.want, span(p, k.view ? view.object() : nullptr, atom_list({"obj-a", "obj-b"})));
    }
    for (t_object *box : {a, b}) object_attr_setlong(box, gensym("hidden"), 1);
    RecordingView locked(p);
    locked.setLocked(true);
    // In a locked view the hidden boxes don't count, and their cord doesn't widen the result
    // either, so it is written as all zeros.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0}),
              span(p, locked.object(), {obj_atom(a), obj_atom(b)}));
    // An empty list stands for every box in the patcher. With no view to hide anything, the hidden
    // boxes and the cord's midpoint count again.
    EXPECT_EQ((std::vector<double>{0, 0, 250, 300}), span(p, nullptr, {}));  // all boxes
}

TEST_F(HitTest, GridSnapping)
{
    jpatcher_record(p)->gridsize[0] = 15;
    jpatcher_record(p)->gridsize[1] = 15;
    // Each value goes to the nearest multiple of 15, with a positive half going up: 7.5 is half a
    // step and becomes 15, 22 is 1.47 steps and becomes 15, 23 is 1.53 and becomes 30. Negative
    // values round to the nearest as well, so -8 goes to -15 and not to 0.
    const double cases[][2] = {{7.4, 0}, {7.5, 15}, {22, 15}, {23, 30}, {-8, -15}, {0, 0}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k[0]);
        double x = k[0], y = k[0];
        jpatcher_snappoint_togrid(p, &x, &y);
        EXPECT_DOUBLE_EQ(k[1], x);
        EXPECT_DOUBLE_EQ(k[1], y);
    }
}

TEST_F(HitTest, AlignmentSnapsWithinTheTolerance)
{
    t_object *box = make_box(p, "zptest", 50, 0, "obj-1");  // right edge at 100
    struct Case {
        int32_t mode;
        double x, y;
        bool found;
        double want_x, want_y;
    };
    // The box covers 50 to 100. Mode 3 uses the right edge: 96 and 105 snap to 100, the latter
    // exactly 5 away, so the tolerance is inclusive, while 94 is 6 away and stays. Mode 1 uses the
    // left edge at 50 and mode 6 the middle at 75. In the matching cases only x changes, and a
    // miss leaves both coordinates alone.
    const Case cases[] = {
        {3, 96, 40, true, 100, 40},  {3, 105, 40, true, 100, 40}, {3, 94, 40, false, 94, 40},
        {1, 53, 40, true, 50, 40},   {6, 72, 40, true, 75, 40},   {7, 96, 40, false, 96, 40},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.mode);
        SCOPED_TRACE(k.x);
        double x = k.x, y = k.y;
        t_jpatcher_alignquery q{0, nullptr, 0, nullptr, k.mode, 5.0};
        t_object *found = jpatcher_findalignmentboxes(p, nullptr, &x, &y, &q);
        EXPECT_EQ(k.found ? box : nullptr, found);
        EXPECT_EQ(k.want_x, x);
        EXPECT_EQ(k.want_y, y);
    }
    t_atom leave = obj_atom(box);
    // The third and fourth fields are the count and list of boxes to leave out. The same x of 96
    // snapped above, so the null answer comes from leaving out the only box.
    t_jpatcher_alignquery without{0, nullptr, 1, &leave, 3, 5.0};
    double x = 96, y = 0;
    EXPECT_EQ(nullptr, jpatcher_findalignmentboxes(p, nullptr, &x, &y, &without));
}

// The search follows the boxes as they move, come and go between searches: each step's answer
// is the one a look at every box gives (the box whose right edge is within 5 of x, the nearest
// to the point, back-most of equals).
TEST_F(HitTest, AlignmentFollowsBoxesMovedMadeAndFreed)
{
    std::vector<t_object *> boxes;
    // The right edges start at 50, 70, 90 and 110, with each box 40 lower than the one before.
    for (int i = 0; i < 4; ++i)
        boxes.push_back(make_box(p, "zptest", 20.0 * i, 40.0 * i, nullptr));
    auto move = [&](size_t i, double x, double y) {
        double r[4] = {x, y, 50, 20};
        object_attr_setdouble_array(boxes[i], gensym("patching_rect"), 4, r);
    };
    // What a look at every box answers, in the list's order.
    auto expected = [&](double x, double y) -> t_object * {
        t_object *best = nullptr;
        double nearest = HUGE_VAL;
        for (t_object *box : boxes_of(p)) {
            double r[4];
            object_attr_getdouble_array(box, gensym("patching_rect"), 4, r);
            if (std::fabs(r[0] + r[2] - x) > 5.0) continue;
            // Distance from the point to the rectangle along each axis, zero while the point is
            // between the two edges.
            const double dx = x < r[0] ? r[0] - x : x > r[0] + r[2] ? x - (r[0] + r[2]) : 0.0;
            const double dy = y < r[1] ? r[1] - y : y > r[1] + r[3] ? y - (r[1] + r[3]) : 0.0;
            // Strictly less keeps the first of equal boxes. The list runs from back to front, so
            // that is the back-most one.
            if (dx * dx + dy * dy < nearest) {
                nearest = dx * dx + dy * dy;
                best = box;
            }
        }
        return best;
    };
    struct Step {
        const char *name;
        std::function<void()> run;
        double x, y;
    };
    // The steps build on each other and can't be reordered. In the tie, boxes 0 and 1 cover 100 to
    // 120 and 140 to 160 down, so y 130 is 10 from each. Once box 1 is freed, y 150, which lay
    // inside it, must lead to box 0, 30 away, and never to the freed box. Erasing its pointer
    // shifts the later indices down by one.
    const Step steps[] = {
        {"as made", [] {}, 72, 45},
        {"box 3 moved onto 100", [&] { move(3, 50, 200); }, 98, 190},
        {"box 3 moved away again", [&] { move(3, 300, 200); }, 98, 190},
        {"a tie above and below", [&] { move(0, 50, 100); move(1, 50, 140); }, 100, 130},
        {"a new box", [&] { boxes.push_back(make_box(p, "zptest", 60, 300, nullptr)); }, 111, 310},
        {"box 1 freed", [&] { object_free(boxes[1]); boxes.erase(boxes.begin() + 1); }, 100, 150},
        {"presentation rectangles are not patching ones",
         [&] { object_attr_setlong(boxes[0], gensym("presentation"), 1); }, 100, 100},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The change has to come before expected is asked, as that reads the boxes as they are
        // now.
        step.run();
        double x = step.x, y = step.y;
        t_jpatcher_alignquery q{0, nullptr, 0, nullptr, 3, 5.0};
        t_object *want = expected(step.x, step.y);
        EXPECT_EQ(want, jpatcher_findalignmentboxes(p, nullptr, &x, &y, &q));
        if (want) {
            double r[4];
            object_attr_getdouble_array(want, gensym("patching_rect"), 4, r);
            EXPECT_EQ(r[0] + r[2], x) << "the point moves onto the edge";
        }
    }
}

TEST_F(HitTest, LineFromObjectsNeedsTheRightLets)
{
    t_object *a = make_box(p, "zptest a", 0, 0, "obj-a");
    t_object *b = make_box(p, "zptest b", 0, 100, "obj-b");
    t_object *cord = jpatcher_connectboxes(p, a, 0, b, 1);
    ASSERT_NE(nullptr, cord);
    // The message wants the objects inside the boxes, not the boxes themselves, and takes the let
    // numbers as pointer-sized integers.
    auto find = [&](t_atom_long outlet, t_atom_long inlet) {
        return static_cast<t_object *>(object_method(p, gensym("linefromobjects"),
                                                     jbox_get_object(a), jbox_get_object(b),
                                                     reinterpret_cast<void *>(outlet),
                                                     reinterpret_cast<void *>(inlet)));
    };
    // The cord runs from outlet 0 to inlet 1. Each of the other two calls gets one let wrong, so
    // neither end may be ignored in the match.
    EXPECT_EQ(cord, find(0, 1));
    EXPECT_EQ(nullptr, find(0, 0));
    EXPECT_EQ(nullptr, find(1, 1));
}

TEST_F(HitTest, AMoveBatchUpdatesEachCordOnce)
{
    struct Case {
        bool batch;
        size_t updates;
    };
    // The cord joins both boxes. Moved one by one, each box updates it, making two; in a batch the
    // two moves are gathered into a single update.
    for (const Case &k : {Case{false, 2}, Case{true, 1}}) {
        SCOPED_TRACE(k.batch);
        p = patcher();
        t_object *a = make_box(p, "zptest a", 0, 0, "obj-a");
        t_object *b = make_box(p, "zptest b", 0, 100, "obj-b");
        ASSERT_NE(nullptr, jpatcher_connectboxes(p, a, 0, b, 0));
        // Made after the cord, so the notices recorded are those of the moves.
        RecordingView view(p);
        if (k.batch) jpatcher_beginmovebatch(p);
        set_numbers(a, "patching_rect", {10, 0, 50, 20});
        set_numbers(b, "patching_rect", {10, 100, 50, 20});
        if (k.batch) {
            // Inside the batch nothing is sent yet; the update comes from jpatcher_endmovebatch,
            // so a begun batch must be ended for views to hear of the moves.
            EXPECT_TRUE(view.kinds("linenotify").empty());
            jpatcher_endmovebatch(p);
        }
        std::vector<std::string> changed;
        for (const std::string &kind : view.kinds("linenotify"))
            if (kind == "linechanged") changed.push_back(kind);
        EXPECT_EQ(k.updates, changed.size());
    }
}

}  // namespace

namespace {

// d is dragged; a above feeds both its inlets, b below takes its first outlet, f far to the
// right feeds its first inlet and u, above it, takes its second outlet (a cord running up).
TEST_F(HitTest, FindsTheCordOfADraggedBoxThatCanRunStraight)
{
    t_object *a = make_box(p, "zptest a", 0, 0);
    t_object *d = make_box(p, "zptest d", 0, 100);
    t_object *b = make_box(p, "zptest b", 0, 200);
    t_object *f = make_box(p, "zptest f", 300, 0);
    t_object *u = make_box(p, "zptest u", 0, -100);
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, a, 0, d, 0));
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, a, 1, d, 1));
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, d, 0, b, 0));
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, f, 0, d, 0));
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, d, 1, u, 0));
    struct Case {
        const char *name;
        int32_t mode, override;
        double tolerance;
        std::vector<t_object *> leaveout;
        int32_t found;
        t_atom_long index;
        int32_t isdestination;
    };
    // Inlets are looked at before outlets: with a left out, a tolerance of 5 rules out f, 300 to
    // the right, and the cord from outlet 0 to b is found with isdestination 0, but a tolerance of
    // 1000 lets f's cord into inlet 0 win. The last case leaves out b too, and the cord to u
    // doesn't count because it runs up.
    const Case cases[] = {
        {"a cord in at a higher inlet wins", 0, 0, 5, {}, 1, 1, 1},
        {"mode 1 passes over the last inlet", 1, 0, 5, {}, 1, 0, 1},
        {"mode 3 passes over index 0", 3, 0, 5, {}, 1, 1, 1},
        {"override looks at every cord", 1, 1, 5, {}, 1, 1, 1},
        {"left-out sources leave the cord out", 0, 0, 5, {a}, 1, 0, 0},
        {"a wide tolerance reaches the far box", 0, 0, 1000, {a}, 1, 0, 1},
        {"nothing runs down within the tolerance", 0, 0, 5, {a, b}, 0, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the query takes a pointer to non-const entries and the case is const. It
        // must outlive the call.
        std::vector<t_object *> leaveout = c.leaveout;
        t_jpatcher_straightcordquery q{};
        q.mode = c.mode;
        q.override = c.override;
        q.tolerance = c.tolerance;
        q.leaveoutcount = static_cast<t_atom_long>(leaveout.size());
        q.leaveout = leaveout.data();
        // The query starts at zero, which is a valid index and a valid side, so both outputs are
        // set to -1. The case that finds nothing expects them still to be -1.
        q.index = -1;
        q.isdestination = -1;
        EXPECT_EQ(c.found, jpatcher_findstraightcord(p, d, &q));
        EXPECT_EQ(c.index, q.index);
        EXPECT_EQ(c.isdestination, q.isdestination);
        if (c.found) {
            // Whatever cord is found must start above its end, and its ends may differ sideways by
            // no more than the tolerance.
            EXPECT_LT(q.start[1], q.end[1]);
            EXPECT_LE(std::abs(q.end[0] - q.start[0]), c.tolerance);
        }
    }
    // With neither a box nor a query the answer is 0, the same as for no cord found.
    EXPECT_EQ(0, jpatcher_findstraightcord(p, nullptr, nullptr));
}

}  // namespace

}  // namespace jpatcher_hittest_test
}  // namespace

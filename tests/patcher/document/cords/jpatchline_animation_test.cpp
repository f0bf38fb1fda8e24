// SPDX-License-Identifier: GPL-3.0-or-later
/* Cords in motion on the animators' own clock, stepped by the test: a dropped pending cord
   shrinks back and is freed, a connection made by the mouse animates in 33 ms steps to
   progress 1 and done, switching "patchline_curved" swings every cord for 1000 ms on, 500 ms
   off and 2500 ms with Shift, but not while start-up sets it, and "pulsate" keeps its flag for
   the views. */
#include "cord_paint_fixture.h"

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/hooks/view_hooks.h"
#include "kernel/sched/queue_internal.h"
#include "support/recording_view.h"
#include "zol_eventcontext.h"

namespace {
namespace jpatchline_animation_test {

using namespace cord_paint_fixture;

// Set by a test just around the call that should see it. It sits at namespace scope because the
// hook is a plain function pointer and so can't carry any state of its own.
int32_t modifiers_now = 0;
int32_t fake_modifiers()
{
    return modifiers_now;
}

// Puts a fake keyboard under the cord fixture so a test can hold Shift or Ctrl without real input.
// The real hook is saved after the base set-up and put back before the base tear-down, so the swap
// is nested inside the fixture's life and doesn't reach other tests.
class CordMotion : public CordPaintTest {
public:
    void SetUp() override
    {
        CordPaintTest::SetUp();
        saved_modifiers = view_hooks.jkeyboard_getcurrentmodifiers;
        view_hooks.jkeyboard_getcurrentmodifiers = fake_modifiers;
        modifiers_now = 0;
    }
    void TearDown() override
    {
        view_hooks.jkeyboard_getcurrentmodifiers = saved_modifiers;
        CordPaintTest::TearDown();
    }
    void advance(double ms) { cord_animation_clock::advance(ms); }
    double width(t_object *cord) { return bounds(cord)[2]; }
    // A vertical cord: a straight line at rest in either mode, a curve only while it swings.
    t_object *vertical_cord()
    {
        t_object *a = box("zptest a", 100, 40);
        t_object *b = box("zptest b", 100, 240);
        t_object *cord = connect(a, 0, b);
        // Both boxes sit at x 100, but the outlet and inlet needn't line up, so the ends are
        // measured on the finished cord and the lower box is moved by the difference. With a start
        // x of 110 and an end x of 107, the box shifts 3 to the right and both ends lie at 110.
        double start[2] = {}, end[2] = {}, rect[4] = {};
        object_attr_getdouble_array(cord, gensym("startpoint"), 2, start);
        object_attr_getdouble_array(cord, gensym("endpoint"), 2, end);
        object_attr_getdouble_array(b, gensym("patching_rect"), 4, rect);
        rect[0] += start[0] - end[0];
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, rect);
        return cord;
    }
    // Paints first, because the elements read here are those of the latest paint. Type 3 is a
    // curve and type 1 a line, so this only tells motion from rest on a vertical cord; a slanted
    // one is also a curve at rest in curved mode.
    bool swinging(t_object *cord)
    {
        paint(cord);
        std::vector<Element> e = elements(cord);
        return e.size() == 2 && e[1].type == 3;
    }
    int32_t (*saved_modifiers)() = nullptr;
};

TEST_F(CordMotion, TheDraggedEndIsTheMidpointTakenAway)
{
    // From an outlet the last midpoint is the dragged end, from an inlet the first.
    t_object *a = box("zptest a", 100, 40);
    // Midpoints are x, y pairs: this cord bends at 220, 60 and is dragged at 300, 200. Retracting
    // takes the last pair into the record's "from" and leaves the bend.
    t_object *fromoutlet = pending(a, {220, 60, 300, 200});
    // The null object with -1 leaves the outlet end open, while the box with 0 fills the inlet
    // end. The same two points are then set in reverse order, so the dragged one comes first.
    t_atom atoms[5] = {obj_atom(p), obj_atom(nullptr), long_atom(-1), obj_atom(a), long_atom(0)};
    auto *frominlet = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, atoms));
    ASSERT_NE(nullptr, frominlet);
    set_mids(frominlet, {300, 200, 220, 60});
    const struct {
        const char *name;
        t_object *cord;
        std::vector<double> left;
        bool endanimated;
    } cases[] = {{"from an outlet", fromoutlet, {220, 60}, true},
                 {"from an inlet", frominlet, {220, 60}, false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        double ms = 125;
        object_method(k.cord, gensym("retract"), &ms);
        EXPECT_EQ(k.left, midpointsOf(k.cord));
        const t_jpatchline_animation *r = jpatchline_record(k.cord)->extras->animation;
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(300, r->from[0]);
        EXPECT_EQ(200, r->from[1]);
        EXPECT_EQ(k.endanimated, r->endanimated != 0);
        EXPECT_EQ(!k.endanimated, r->startanimated != 0);
        EXPECT_EQ(1.0, r->delay);
        EXPECT_TRUE(r->freewhendone);
    }
    // The clock stands still during the loop, so both records can be read there. After this step
    // they must not be touched: 200 ms is more than the 125 ms run plus one 33 ms tick.
    advance(200);
    EXPECT_FALSE(liveobject_check(fromoutlet));
    EXPECT_FALSE(liveobject_check(frominlet));
}

TEST_F(CordMotion, ADroppedPendingCordShrinksBackAndIsFreed)
{
    const struct {
        double ms;
        double alive_until;  // still there this long after the drop
    } cases[] = {{125, 120}, {2000, 1990}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ms);
        t_object *a = box("zptest a", 100, 40);
        t_object *cord = pending(a, {220, 60, 300, 200});
        ASSERT_NE(nullptr, cord);
        const double before = width(cord);
        double ms = c.ms;
        object_method(cord, gensym("retract"), &ms);
        // Holds for the 0 ms case too: the cord outlives the call itself and goes only once the
        // clock moves.
        EXPECT_TRUE(liveobject_check(cord));
        if (c.alive_until > 0) {
            advance(c.alive_until / 2);
            ASSERT_TRUE(liveobject_check(cord));
            const double halfway = width(cord);
            EXPECT_LT(halfway, before);
            advance(c.alive_until / 2);
            // Asserted before the width is read, since measuring a freed cord would use a dead
            // object.
            ASSERT_TRUE(liveobject_check(cord));
            EXPECT_LT(width(cord), halfway);
        }
        // Ends 40 ms past the duration, which leaves room for one more 33 ms tick. For 125 ms the
        // total is 60 + 60 + 45 = 165.
        advance(c.ms - c.alive_until + 40);
        EXPECT_FALSE(liveobject_check(cord));
    }
}

TEST_F(CordMotion, AConnectionByMouseAnimatesInStepsToDone)
{
    const t_atom_long saved = preferences_getlong("wiggletime");
    preferences_setlong("wiggletime", 250);
    t_object *a = box("zptest a", 100, 40);
    t_object *b = box("zptest b", 300, 240);
    t_object *cord = pending(a, {200, 200});
    eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_MOUSE, 0, nullptr);
    object_method(cord, gensym("completeconnection"), b, 0);
    eventcontext_end();
    // Put back before the clock moves, so the 250 ms must have been taken up while the connection
    // was made.
    preferences_setlong("wiggletime", static_cast<int32_t>(saved));
    t_jpatchline *x = jpatchline_record(cord);
    ASSERT_TRUE(x->extras && x->extras->animation);
    std::vector<double> seen;
    for (int frame = 0; frame < 40 && x->extras->animation; ++frame) {
        advance(11);
        // Looked up anew after each step, because the step may have ended the animation and freed
        // its record.
        if (x->extras->animation) seen.push_back(x->extras->animation->progress);
    }
    EXPECT_EQ(nullptr, x->extras->animation) << "done frees the record";
    ASSERT_GE(seen.size(), 6u);
    // Progress moves only on the 33 ms ticks, and grows with elapsed time over 250 ms.
    int changes = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], seen[i - 1]);
        changes += seen[i] != seen[i - 1];
    }
    EXPECT_GE(changes, 5);
    // Samples come every 11 ms, about three to a tick. Some 22 samples allow at most 12 changes,
    // whereas progress moving at every sample would give 21.
    EXPECT_LE(changes, int(seen.size()) / 2 + 1);
    EXPECT_LT(seen.back(), 1.0);
    EXPECT_TRUE(liveobject_check(cord));
}

TEST_F(CordMotion, SwitchingCurvedCordsSwingsEveryCordForItsDuration)
{
    t_object *cord = vertical_cord();
    set_curved(0);
    EXPECT_FALSE(swinging(cord));
    // The rows alternate on and off, starting from off, so each one really changes the mode.
    const struct {
        const char *name;
        t_atom_long on;
        int32_t modifiers;
        double duration;
    } cases[] = {{"on", 1, 0, 1000},
                 {"off", 0, 0, 500},
                 {"on with Shift", 1, 2, 2500},
                 {"off with Shift", 0, 2, 2500},
                 {"on with Ctrl only", 1, 4, 1000}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        modifiers_now = k.modifiers;
        preferences_setlong("patchline_curved", static_cast<int32_t>(k.on));
        // Released before time runs, so the length has to be chosen at the moment of the switch.
        modifiers_now = 0;
        EXPECT_EQ(k.on, preferences_getlong("patchline_curved"));
        advance(40);
        EXPECT_TRUE(swinging(cord));
        // Checking at three quarters and again 40 ms past the end separates the lengths: at 750 ms
        // a 500 ms swing would be over, and at 540 ms a 1000 ms one would still be going.
        advance(k.duration * 0.75 - 40);
        EXPECT_TRUE(swinging(cord));
        advance(k.duration * 0.25 + 40);
        EXPECT_FALSE(swinging(cord));
    }
}

TEST_F(CordMotion, StartUpSetsTheModeWithoutSwinging)
{
    t_object *cord = vertical_cord();
    t_object *a = box("zptest e", 100, 40);
    t_object *b = box("zptest f", 300, 240);
    t_object *slanted = connect(a, 0, b);
    // Starts curved so that the first case, 0, is a change, and the second changes it back.
    set_curved(1);
    for (t_atom_long on : {0, 1}) {
        SCOPED_TRACE(on);
        // Gives the slanted cord a drawing in the old mode, which the paint after the switch has
        // to replace.
        paint(slanted);
        eventcontext_begin(ZOL_EVENT_STARTUP, ZOL_EVENT_VARIANT_NONE, 0, nullptr);
        preferences_setlong("patchline_curved", static_cast<int32_t>(on));
        eventcontext_end();
        EXPECT_EQ(on, preferences_getlong("patchline_curved"));
        advance(40);
        EXPECT_FALSE(swinging(cord));
        // The next paint draws the slanted cord in the mode set: one curve or one line.
        paint(slanted);
        std::vector<Element> e = elements(slanted);
        ASSERT_EQ(2u, e.size());
        EXPECT_EQ(on ? 3 : 1, e[1].type);
    }
}

TEST_F(CordMotion, PulsateKeepsItsFlagAndTellsTheViews)
{
    t_object *a = box("zptest a", 100, 40);
    t_object *b = box("zptest b", 300, 240);
    t_object *cord = connect(a, 0, b);
    RecordingView view(p);
    const struct {
        const char *name;
        void *argument;
        t_atom_long flag;
    } cases[] = {{"1 starts", reinterpret_cast<void *>(1), 1},
                 {"nothing stops", nullptr, 0},
                 {"any other number starts", reinterpret_cast<void *>(7), 1},
                 {"0 stops", reinterpret_cast<void *>(0), 0}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        view.clear();
        object_method(cord, gensym("pulsate"), k.argument);
        EXPECT_EQ(k.flag, object_attr_getlong(cord, gensym("pulsate")));
        // Exactly one notification per call, for stopping as well as starting.
        EXPECT_EQ(std::vector<std::string>{"pulsate"}, view.kinds("linenotify"));
    }
    // The typed message, as a patch would send it; the flag cannot be set as an attribute.
    t_atom one;
    atom_setlong(&one, 1);
    object_method_typed(cord, gensym("pulsate"), 1, &one, nullptr);
    EXPECT_EQ(1, object_attr_getlong(cord, gensym("pulsate")));
    // The flag is 1 at this point, so a write of 0 that got through would show.
    object_attr_setlong(cord, gensym("pulsate"), 0);
    EXPECT_EQ(1, object_attr_getlong(cord, gensym("pulsate")));
}

}  // namespace jpatchline_animation_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* Cords in motion on the animators' own clock, stepped by the test: a dropped pending cord
   shrinks back and is freed, a connection made by the mouse animates in 33 ms steps to
   progress 1 and done, and switching "patchline_curved" swings every cord for 1000 ms on and
   500 ms off. */
#include "cord_paint_fixture.h"

#include "kernel/object/liveobject.h"
#include "kernel/sched/queue_internal.h"
#include "zol_eventcontext.h"

namespace {
namespace jpatchline_animation_test {

using namespace cord_paint_fixture;

class CordMotion : public CordPaintTest {
public:
    double now()
    {
        double t = 0.0;
        scheduler_gettime(jpatchline_animationscheduler(), &t);
        return t;
    }
    // Moves the animators' clock on by ms, one millisecond at a time, running what falls due
    // and then the main thread's queue.
    void advance(double ms)
    {
        t_scheduler *s = jpatchline_animationscheduler();
        const double end = now() + ms;
        for (double t = now() + 1.0; t <= end; t += 1.0) {
            scheduler_settime(s, t);
            scheduler_run(s, t);
            sched_dequeue();
        }
    }
    double width(t_object *cord) { return bounds(cord)[2]; }
};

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
        EXPECT_TRUE(liveobject_check(cord));
        if (c.alive_until > 0) {
            advance(c.alive_until / 2);
            ASSERT_TRUE(liveobject_check(cord));
            const double halfway = width(cord);
            EXPECT_LT(halfway, before);
            advance(c.alive_until / 2);
            ASSERT_TRUE(liveobject_check(cord));
            EXPECT_LT(width(cord), halfway);
        }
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
    preferences_setlong("wiggletime", static_cast<int32_t>(saved));
    t_jpatchline *x = jpatchline_record(cord);
    ASSERT_TRUE(x->extras && x->extras->animation);
    std::vector<double> seen;
    for (int frame = 0; frame < 40 && x->extras->animation; ++frame) {
        advance(11);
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
    EXPECT_LE(changes, int(seen.size()) / 2 + 1);
    EXPECT_LT(seen.back(), 1.0);
    EXPECT_TRUE(liveobject_check(cord));
}

TEST_F(CordMotion, SwitchingCurvedCordsSwingsEveryCordForItsDuration)
{
    // A vertical cord is a straight line at rest in either mode; it is a curve only while it
    // swings.
    t_object *a = box("zptest a", 100, 40);
    t_object *b = box("zptest b", 100, 240);
    t_object *cord = connect(a, 0, b);
    double start[2] = {}, end[2] = {}, rect[4] = {};
    object_attr_getdouble_array(cord, gensym("startpoint"), 2, start);
    object_attr_getdouble_array(cord, gensym("endpoint"), 2, end);
    object_attr_getdouble_array(b, gensym("patching_rect"), 4, rect);
    rect[0] += start[0] - end[0];
    object_attr_setdouble_array(b, gensym("patching_rect"), 4, rect);
    auto swinging = [&] {
        paint(cord);
        std::vector<Element> e = elements(cord);
        return e.size() == 2 && e[1].type == 3;
    };
    set_curved(0);
    EXPECT_FALSE(swinging());
    const struct {
        t_atom_long on;
        double duration;
    } cases[] = {{1, 1000}, {0, 500}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.on);
        preferences_setlong("patchline_curved", static_cast<int32_t>(c.on));
        EXPECT_EQ(c.on, preferences_getlong("patchline_curved"));
        advance(40);
        EXPECT_TRUE(swinging());
        advance(c.duration * 0.75 - 40);
        EXPECT_TRUE(swinging());
        advance(c.duration * 0.25 + 40);
        EXPECT_FALSE(swinging());
    }
}

}  // namespace jpatchline_animation_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The transport control: while the transport runs its clock is set one beat ahead at every
   tick (read from the clock's scheduled time, never waited for); a start notification or a
   component made while running starts the ticks, a pause ends them at the next tick; the ring
   is cut into the bar's beats with the current one lit; clicks pause and resume; a freed
   control hears nothing more from its transport. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <cmath>

#include "kernel/sched/itm_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "tests/ui/windows/toolbars/toolbarcontrol_status_fixture.h"
#include "zol_attr.h"

namespace {
namespace toolbarcontrol_transport_test {

using namespace toolbarcontrol_status_fixture;

class Transport : public StatusTest {
protected:
    void TearDown() override
    {
        if (itm) {
            itm_pause(itm);
            itm_settimesignature(itm, 4, 4);
            object_attr_setfloat(itm, gensym("tempo"), 120.0);
            itm_seek(itm, itm_getticks(itm), 0.0);
        }
        StatusTest::TearDown();
    }
    ToolbarTransportComponent *transport(View &view)
    {
        framed(view);
        auto *t = status<ToolbarTransportComponent>("zp_st_transport");
        if (t) {
            t->setSize(40, 40);
            itm = objectOf<toolbartransport>(t)->itm;
        }
        return t;
    }
    toolbartransport *object(ToolbarTransportComponent *t) { return objectOf<toolbartransport>(t); }
    static bool isSet(t_clock *c) { return c->list != nullptr; }
    // Where a tick sets the clock, bracketed by the scheduler's time before and after the tick:
    // the time runs on meanwhile, so a busy machine widens the bracket instead of failing it.
    struct TickSet {
        bool set;
        double time, before, after;
    };
    static TickSet tick(toolbartransport *x)
    {
        TickSet r{};
        scheduler_gettime(x->clock->scheduler, &r.before);
        toolbartransport_tick(x);
        scheduler_gettime(x->clock->scheduler, &r.after);
        r.set = isSet(x->clock);
        r.time = x->clock->time;
        return r;
    }
    t_itm *itm = nullptr;
};

TEST_F(Transport, WhileRunningEachTickSetsTheClockOneBeatAhead)
{
    struct Case {
        const char *name;
        int numerator, denominator;
        double tempo, delay;
    } cases[] = {
        {"4/4 at 120", 4, 4, 120, 500},
        {"6/8 at 120", 6, 8, 120, 250},
        {"3/4 at 60", 3, 4, 60, 1000},
        {"4/4 at tempo 0", 4, 4, 0, 500},
    };
    View &view = servedView();
    ToolbarTransportComponent *t = transport(view);
    ASSERT_NE(nullptr, t);
    ASSERT_NE(nullptr, itm);
    toolbartransport *x = object(t);
    itm_resume(itm);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        itm_settimesignature(itm, c.numerator, c.denominator);
        itm->tempo = c.tempo;  // raw: the attribute refuses 0
        const TickSet r = tick(x);
        ASSERT_TRUE(r.set);
        EXPECT_GE(r.time, r.before + c.delay - 1e-6);
        EXPECT_LE(r.time, r.after + c.delay + 1e-6);
    }
    // Paused: the next tick sets nothing.
    itm_pause(itm);
    clock_unset(x->clock);
    EXPECT_FALSE(tick(x).set);
}

TEST_F(Transport, AStartNotificationOrAComponentMadeWhileRunningStartsTheTicks)
{
    View &view = servedView();
    ToolbarTransportComponent *t = transport(view);
    ASSERT_NE(nullptr, t);
    toolbartransport *x = object(t);
    EXPECT_FALSE(isSet(x->clock));  // made while paused
    object_attr_setfloat(itm, gensym("tempo"), 1.0);  // a tick a minute: none fires meanwhile
    itm_resume(itm);  // notifies "start"
    EXPECT_TRUE(isSet(x->clock));
    frame.reset();
    t = transport(view);  // made while running
    ASSERT_NE(nullptr, t);
    EXPECT_TRUE(isSet(object(t)->clock));
}

TEST_F(Transport, ClicksResumeAPausedTransportAndPauseARunningOne)
{
    View &view = servedView();
    ToolbarTransportComponent *t = transport(view);
    ASSERT_NE(nullptr, t);
    object_attr_setfloat(itm, gensym("tempo"), 1.0);
    t->mouseDown(pressAt(*t, centreOf(*t)));
    EXPECT_EQ(1, itm_getstate(itm));
    t->mouseDown(pressAt(*t, centreOf(*t), 1, right));
    t->mouseDown(pressAt(*t, centreOf(*t), 1, altLeft));
    EXPECT_EQ(1, itm_getstate(itm));
    t->mouseDown(pressAt(*t, centreOf(*t)));
    EXPECT_EQ(0, itm_getstate(itm));
}

// Beat 2 of 3/4: division lines at 0, 120 and 240 degrees, the ring lit from 120 to 240.
TEST_F(Transport, ABarOfThreeIsCutInThreeAndLightsTheCurrentBeat)
{
    View &view = servedView();
    ToolbarTransportComponent *t = transport(view);
    ASSERT_NE(nullptr, t);
    itm_settimesignature(itm, 3, 4);
    object_attr_setfloat(itm, gensym("tempo"), 1.0);  // half a minute to the next beat
    itm_resume(itm);
    itm_seek(itm, itm_getticks(itm), 480 + 240);
    t_atom_long beat = 0, num = 0;
    object_method(object(t), gensym("getbeat"), &beat);
    object_method(object(t), gensym("getnum"), &num);
    EXPECT_EQ(2, beat);
    EXPECT_EQ(3, num);
    const juce::Image image = snapshot(*t);
    const float cx = 20, cy = 20;
    auto at = [&](double degrees, double radius) {
        const double a = degrees * juce::MathConstants<double>::pi / 180;
        return image.getPixelAt(static_cast<int>(std::lround(cx + radius * std::sin(a) - 0.5)),
                                static_cast<int>(std::lround(cy - radius * std::cos(a) - 0.5)));
    };
    const juce::Colour mark = argb(toolbarcontrol_colour("toolbar_disabled_inactive"));
    const juce::Colour track = argb(toolbarcontrol_colour("toolbar_disabled_inactive"));
    const juce::Colour ticks = argb(toolbarcontrol_colour("toolbar_background_inactive"));
    (void)track;
    for (double d : {0.0, 120.0, 240.0}) {
        SCOPED_TRACE(d);
        EXPECT_GT(at(d, 16).getAlpha(), 100);
        EXPECT_TRUE(near(ticks, at(d, 16), 20));
    }
    for (double d : {60.0, 180.0, 300.0}) EXPECT_EQ(0, at(d, 16).getAlpha()) << d;
    EXPECT_TRUE(near(mark, at(180, 9.5), 12));
    EXPECT_GT(at(180, 9.5).getAlpha(), 200);
}

TEST_F(Transport, TheLitBeatShowsInTheEnabledLook)
{
    View &view = servedView();
    ToolbarTransportComponent *t = transport(view);
    ASSERT_NE(nullptr, t);
    ASSERT_TRUE(activeWindow());
    itm_settimesignature(itm, 3, 4);
    object_attr_setfloat(itm, gensym("tempo"), 1.0);
    itm_resume(itm);
    itm_seek(itm, itm_getticks(itm), 480 + 240);
    const juce::Image image = snapshot(*t);
    const juce::Colour mark = argb(toolbarcontrol_colour("toolbar_enabled_off"));
    const juce::Colour track = argb(toolbarcontrol_colour("toolbar_disabled_active"));
    EXPECT_TRUE(near(mark, image.getPixelAt(19, 29), 12));   // 180 degrees: lit
    EXPECT_TRUE(near(track, image.getPixelAt(28, 15), 12));  // 60 degrees: beat 1, not lit
    EXPECT_TRUE(near(mark, image.getPixelAt(17, 20), 12));   // the pause sign's left bar
}

TEST_F(Transport, AFreedControlHearsNothingMoreFromItsTransport)
{
    View &view = servedView();
    ToolbarTransportComponent *t = transport(view);
    ASSERT_NE(nullptr, t);
    object_attr_setfloat(itm, gensym("tempo"), 1.0);
    itm_resume(itm);
    EXPECT_TRUE(isSet(object(t)->clock));
    EXPECT_FALSE(freedStillAttached([this] { frame.reset(); }, t->getItemObject()));
    itm_pause(itm);
    itm_resume(itm);  // "start" again: a freed control would be told (the sanitizer sees it)
    EXPECT_EQ(1, itm_getstate(itm));
}

}  // namespace toolbarcontrol_transport_test
}  // namespace

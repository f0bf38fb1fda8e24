// SPDX-License-Identifier: GPL-3.0-or-later
/* The value flow of parameter records: quantising, pushes into the owner by source, the
   exported value calls, the modulation combination, the speed limit on the rate clock and
   deferral to the main thread. Clocks run on the fixture's scheduler, driven by hand. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "params/hub_fixture.h"
#include "params/param_object_flow.h"
#include "support/queue_fixture.h"
#include "zol_eventcontext.h"
#include "zol_parameter.h"

namespace {
namespace param_flow_test {

using hub_fixture::Holder;

void set_range(t_param_object *p, int32_t type, double low, double high)
{
    p->parameter_type = type;
    p->parameter_mmin = p->parameter_lmin = low;
    p->parameter_mmax = p->parameter_lmax = high;
}

double owner_value(t_param_object *p)
{
    return reinterpret_cast<fake_owner::Owner *>(p->owner)->value;
}

size_t pushes()
{
    return fake_owner::pushed().size();
}

// A context of the given source around fn, throttled or not.
template <typename Fn> void in_context(t_param_object *p, int32_t source, int32_t throttled, Fn fn)
{
    param_object_begincontext(p, source, throttled);
    fn();
    eventcontext_end();
}

class ParamFlow : public queue_fixture::QueueTest {};

TEST_F(ParamFlow, QuantisingClipsAndSteps)
{
    Holder h;
    t_param_object *p = h.add({"q"});
    ASSERT_NE(nullptr, p);
    struct Case {
        int32_t type, steps;
        double low, high, in, want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {PARAM_TYPE_FLOAT, 5, 0, 100, 37, 25},   {PARAM_TYPE_FLOAT, 5, 0, 100, 38, 50},
        {PARAM_TYPE_FLOAT, 0, 0, 100, 37.5, 37.5}, {PARAM_TYPE_FLOAT, 0, 0, 100, nan, 0},
        {PARAM_TYPE_FLOAT, 0, 10, 20, 25, 20},   {PARAM_TYPE_INT, 0, 0, 10, 3.4, 3.4},
        {PARAM_TYPE_INT, 3, 0, 10, 6, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        set_range(p, c.type, c.low, c.high);
        p->parameter_steps = c.steps;
        EXPECT_DOUBLE_EQ(c.want, param_object_quantize(p, c.in));
    }
    set_range(p, PARAM_TYPE_INT, 0, 10);
    p->parameter_steps = 0;
    EXPECT_EQ(3.0, param_object_quantize_store(p, 3.4));
    EXPECT_EQ(3.0, p->parameter_liveval);
}

TEST_F(ParamFlow, AnIntPushStoresTheRoundedValueAndARampEchoChangesNothing)
{
    Holder h;
    t_param_object *p = h.add({"int"});
    ASSERT_NE(nullptr, p);
    set_range(p, PARAM_TYPE_INT, 0, 10);
    const size_t before = pushes();
    EXPECT_EQ(1, param_object_pushvalue(p, 3.4));
    EXPECT_EQ(3.0, p->parameter_liveval);
    EXPECT_EQ(3.0, owner_value(p));
    in_context(p, 1, 1, [&] { EXPECT_EQ(0, param_object_pushvalue(p, 3.2)); });
    EXPECT_EQ(before + 1, pushes());
    EXPECT_EQ(3.0, p->parameter_liveval);
    // A push's own echo (source 3) and a nested update (4) never push.
    for (int32_t source : {3, 4}) {
        SCOPED_TRACE(source);
        in_context(p, source, 1, [&] { EXPECT_EQ(0, param_object_pushvalue(p, 7)); });
    }
    EXPECT_EQ(before + 1, pushes());
}

TEST_F(ParamFlow, TheExponentCurvesBetweenLinearAndOwnerValues)
{
    Holder h;
    t_param_object *p = h.add({"curve"});
    ASSERT_NE(nullptr, p);
    set_range(p, PARAM_TYPE_FLOAT, 0, 100);
    p->parameter_exponent = 2;
    EXPECT_EQ(1, param_object_pushvalue(p, 50));
    EXPECT_DOUBLE_EQ(25.0, owner_value(p));
    EXPECT_DOUBLE_EQ(50.0, param_object_uncurve(p, 25));
}

TEST_F(ParamFlow, TheExportedSetterConvertsClipsAndRefusesDuringAPush)
{
    Holder h;
    t_param_object *p = h.add({"set"});
    ASSERT_NE(nullptr, p);
    set_range(p, PARAM_TYPE_FLOAT, 0, 10);
    t_object *owner = p->owner;
    {
        // Without the owner's value attribute nothing is set, and nothing refused.
        double normalized = 0.5, value = 7;
        EXPECT_EQ(ZOL_ERR_NONE, object_parameter_value_set(owner, 1, &normalized, &value, 0));
        EXPECT_EQ(0.0, owner_value(p));
        EXPECT_EQ(7.0, value);
        EXPECT_EQ(0.5, normalized);
    }
    fake_owner::give_valueof(reinterpret_cast<fake_owner::Owner *>(owner));
    struct Case {
        int32_t kind;
        double normalized, value, want_owner;
    };
    const Case cases[] = {{0, 1.5, 0, 10}, {0, 0.25, 0, 2.5}, {1, 0, 4, 4}, {4, 0, -3, 0},
                          {3, 0.5, 0, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        double normalized = c.normalized, value = c.value;
        EXPECT_EQ(ZOL_ERR_NONE, object_parameter_value_set(owner, c.kind, &normalized, &value, 0));
        EXPECT_DOUBLE_EQ(c.want_owner, owner_value(p));
        EXPECT_DOUBLE_EQ(c.want_owner, value);
        EXPECT_DOUBLE_EQ(c.want_owner / 10.0, normalized);
    }
    double normalized = 0.5, value = 0;
    in_context(p, 3, 1, [&] {
        EXPECT_EQ(ZOL_ERR_GENERIC, object_parameter_value_set(owner, 0, &normalized, &value, 0));
    });
    EXPECT_DOUBLE_EQ(5.0, owner_value(p));
    // A nested update only converts.
    in_context(p, 4, 1, [&] {
        EXPECT_EQ(ZOL_ERR_GENERIC, object_parameter_value_set(owner, 0, &normalized, &value, 0));
    });
    EXPECT_DOUBLE_EQ(5.0, value);
    EXPECT_DOUBLE_EQ(5.0, owner_value(p));
    double read = -1, readnormal = -1;
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_value_set(owner, 2, &readnormal, &read, 0));
    EXPECT_DOUBLE_EQ(5.0, read);
    EXPECT_DOUBLE_EQ(0.5, readnormal);
}

TEST_F(ParamFlow, TheExportedGetterReadsByKindAndScale)
{
    Holder h;
    t_param_object *p = h.add({"get"});
    ASSERT_NE(nullptr, p);
    set_range(p, PARAM_TYPE_INT, 0, 10);
    p->parameter_exponent = 2;
    p->parameter_liveval = 5;
    p->parameter_automation_value = 6.5;
    struct Case {
        int32_t kind, scale;
        double want;
    };
    const Case cases[] = {{0, 1, 5}, {0, 0, 0.5}, {0, 2, 2.5}, {1, 1, 7}, {1, 0, 0.7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.scale);
        double out = -1;
        EXPECT_EQ(ZOL_ERR_NONE, object_parameter_value_get(p->owner, c.kind, c.scale, &out));
        EXPECT_DOUBLE_EQ(c.want, out);
    }
    double untouched = 42;
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_value_get(p->owner, 2, 0, &untouched));
    EXPECT_EQ(42.0, untouched);
    owned_object::Owned<fake_owner::Owner> plain{fake_owner::owner_new()};
    double zeroed = 42;
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_value_get(&plain->ob, 0, 1, &zeroed));
    EXPECT_EQ(0.0, zeroed);
    double value = 3;
    EXPECT_EQ(ZOL_ERR_NONE, object_parameter_value_set(&plain->ob, 1, nullptr, &value, 0));
}

TEST_F(ParamFlow, ModulationCombinesByMode)
{
    Holder h;
    t_param_object *p = h.add({"mod"});
    ASSERT_NE(nullptr, p);
    set_range(p, PARAM_TYPE_FLOAT, 0, 100);
    struct Case {
        const char *label;
        int32_t mode;
        double a, m, want;
    };
    const Case cases[] = {
        {"unipolar full", PARAM_MODMODE_UNIPOLAR, 60, 1, 60},
        {"unipolar none", PARAM_MODMODE_UNIPOLAR, 60, -1, 0},
        {"unipolar is not limited", PARAM_MODMODE_UNIPOLAR, 150, 1, 150},
        {"bipolar at the middle", PARAM_MODMODE_BIPOLAR, 50, 0.5, 75},
        {"bipolar above the middle", PARAM_MODMODE_BIPOLAR, 80, 0.5, 90},
        {"bipolar limited", PARAM_MODMODE_BIPOLAR, 40, -2, 0},
        {"additive limited", PARAM_MODMODE_ADDITIVE, 80, 1, 100},
        {"additive", PARAM_MODMODE_ADDITIVE, 20, 0.5, 45},
        {"absolute", PARAM_MODMODE_ABSOLUTE, 20, 7, 27},
        {"none ignores m", PARAM_MODMODE_NONE, 20, 7, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        p->parameter_modmode = c.mode;
        EXPECT_DOUBLE_EQ(c.want, param_object_combine(p, c.a, c.m));
    }
    // Apply pushes the combined value.
    p->parameter_modmode = PARAM_MODMODE_ADDITIVE;
    p->parameter_automation_value = 80;
    p->parameter_modulation_value = 1;
    param_object_apply(p, 1000);
    EXPECT_EQ(100.0, owner_value(p));
    EXPECT_EQ(1000.0, p->last_apply_time);
    EXPECT_EQ(0, p->apply_depth);
}

// 1,000 updates within 100 ms under a 10 ms speed limit: each one after an apply only moves
// the rate clock, which applies once per limit.
TEST_F(ParamFlow, TheSpeedLimitFoldsRampUpdatesIntoOneApplyPerLimit)
{
    Holder h;
    t_param_object *p = h.add({"limited"});
    ASSERT_NE(nullptr, p);
    set_range(p, PARAM_TYPE_FLOAT, 0, 1000);
    p->parameter_ratelimit = 10;
    const size_t before = pushes();
    // Off the clock's 10 ms grid: an update at the very time of an apply applies as well.
    for (int i = 0; i < 1000; ++i) {
        const double t = 1000.0 + i * 0.0999;
        h.at(t, [&] {
            p->parameter_automation_value = i;
            in_context(p, 1, 1, [&] { param_object_ramp(p, t, 1); });
        });
    }
    h.at(1120, [] {});
    const size_t applies = pushes() - before;
    EXPECT_LE(applies, 11u);
    EXPECT_GE(applies, 9u);
    EXPECT_EQ(999.0, owner_value(p));  // the last update reaches the owner by the clock
    EXPECT_NE(nullptr, p->rate_clock);
}

// A ramp stepped twice at one scheduler time moves once: a step at the ramp's own time changes
// nothing, so the ramp is not used up ahead of time and ends exactly at its target.
TEST_F(ParamFlow, ARampSteppedTwiceAtOneTimeEndsAtItsTarget)
{
    Holder h;
    t_param_object *p = h.add({"ramped"});
    ASSERT_NE(nullptr, p);
    set_range(p, PARAM_TYPE_FLOAT, 0, 100);
    p->parameter_automation_value = 10;
    p->automation_rate = 2.0;  // 10 to 50 in 20 ms
    p->automation_remaining = 20;
    p->automation_time = 1000;
    const struct {
        double time, want;
    } steps[] = {{1000, 10}, {1000, 10}, {1010, 30}, {1010, 30}, {1020, 50}, {1020, 50}, {1030, 50}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.time);
        in_context(p, 1, 0, [&] { param_object_ramp(p, step.time, 0); });
        EXPECT_EQ(step.want, p->parameter_automation_value);
    }
    EXPECT_EQ(0.0, p->automation_rate);
    EXPECT_EQ(0.0, p->automation_remaining);
    EXPECT_EQ(50.0, owner_value(p));
}

// The hub's own context of a record (0x905, with or without the throttle bit) is told apart
// from the value-change sources, which read it as none, and from another record's; a push
// inside it still sees it.
TEST_F(ParamFlow, TheHubsOwnContextIsToldApart)
{
    Holder h;
    t_param_object *p = h.add({"mine"});
    t_param_object *q = h.add({"other"});
    ASSERT_NE(nullptr, p);
    ASSERT_NE(nullptr, q);
    struct Case {
        int32_t variant;
        t_param_object *record;
        int32_t want;
    };
    const Case cases[] = {{0x905, p, 1}, {0x905 | (1 << 28), p, 1}, {0x904, p, 0},
                          {0x900, p, 0}, {0x906, p, 0},           {0x905, q, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        eventcontext_begin(9, c.variant, 0, &c.record->ob);
        EXPECT_EQ(c.want, param_object_inhubcontext(p));
        if (c.want) {
            EXPECT_EQ(-1, param_object_changekind(p));
        }
        in_context(p, 3, 1, [&] { EXPECT_EQ(c.want, param_object_inhubcontext(p)); });
        eventcontext_end();
    }
    EXPECT_EQ(0, param_object_inhubcontext(p));
}

TEST_F(ParamFlow, WithoutThrottleEveryUpdateApplies)
{
    Holder h;
    t_param_object *p = h.add({"unlimited"});
    ASSERT_NE(nullptr, p);
    set_range(p, PARAM_TYPE_FLOAT, 0, 1000);
    p->parameter_ratelimit = 10;
    const size_t before = pushes();
    for (int i = 0; i < 20; ++i) {
        const double t = 1000.0 + i * 0.1;
        h.at(t, [&] {
            p->parameter_automation_value = i;
            in_context(p, 1, 0, [&] { param_object_ramp(p, t, 1); });
        });
    }
    EXPECT_EQ(before + 20, pushes());
}

TEST_F(ParamFlow, DeferredAppliesRunOnTheMainThread)
{
    Holder h;
    t_param_object *p = h.add({"deferred"});
    ASSERT_NE(nullptr, p);
    set_range(p, PARAM_TYPE_FLOAT, 0, 100);
    p->parameter_defer = 1;
    p->parameter_automation_value = 42;
    const size_t before = pushes();
    std::thread other([p] { in_context(p, 1, 1, [p] { param_object_ramp(p, 1000, 1); }); });
    other.join();
    EXPECT_EQ(before, pushes());
    ASSERT_NE(nullptr, p->defer_qelem);
    queue_fixture::drain();
    EXPECT_EQ(before + 1, pushes());
    EXPECT_EQ(42.0, owner_value(p));
}

// Blob and File parameters take no normalised value (kinds 0 and 3 are refused); a value is
// given to the owner as it is (kinds 1 and 4, not inside source 4) and read back (kind 2).
TEST_F(ParamFlow, TheExportedSetterOnBlobAndFileParameters)
{
    Holder h;
    t_param_object *p = h.add({"stored"});
    ASSERT_NE(nullptr, p);
    fake_owner::give_valueof(reinterpret_cast<fake_owner::Owner *>(p->owner));
    struct Case {
        int32_t type, kind, source;
        t_zol_err result;
        double want_owner, want_value;
    };
    const Case cases[] = {
        {PARAM_TYPE_BLOB, 0, -1, ZOL_ERR_GENERIC, 1, 8},
        {PARAM_TYPE_FILE, 3, -1, ZOL_ERR_GENERIC, 1, 8},
        {PARAM_TYPE_BLOB, 1, -1, ZOL_ERR_NONE, 8, 8},
        {PARAM_TYPE_FILE, 4, -1, ZOL_ERR_NONE, 8, 8},
        {PARAM_TYPE_BLOB, 1, 4, ZOL_ERR_NONE, 1, 8},  // inside source 4: only converts
        {PARAM_TYPE_FILE, 2, -1, ZOL_ERR_NONE, 1, 1},  // reads the owner's value
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type * 10 + c.kind);
        p->parameter_type = c.type;
        reinterpret_cast<fake_owner::Owner *>(p->owner)->value = 1;
        double normalized = 0.5, value = 8;
        if (c.source >= 0) param_object_begincontext(p, c.source, 1);
        EXPECT_EQ(c.result, object_parameter_value_set(p->owner, c.kind, &normalized, &value, 1));
        if (c.source >= 0) eventcontext_end();
        EXPECT_EQ(c.want_owner, owner_value(p));
        EXPECT_EQ(c.want_value, value);
        EXPECT_EQ(c.result == ZOL_ERR_NONE ? 0.0 : 0.5, normalized);
        EXPECT_EQ(1, p->gather_on_change);
        EXPECT_EQ(-1, param_object_changekind(p)) << "the context is closed";
    }
}

// With deferral on, the rate clock firing on the scheduler hands its apply to the main thread's
// queue instead of applying there; without it, the clock applies itself.
TEST_F(ParamFlow, TheRateClockHandsOverToTheMainThreadWhenDeferred)
{
    for (const char defer : {char{1}, char{0}}) {
        SCOPED_TRACE(static_cast<int>(defer));
        Holder h;
        t_param_object *p = h.add({"clocked"});
        ASSERT_NE(nullptr, p);
        set_range(p, PARAM_TYPE_FLOAT, 0, 100);
        p->parameter_ratelimit = 10;
        p->parameter_defer = defer;
        h.at(1000, [&] {
            p->parameter_automation_value = 5;
            in_context(p, 1, 1, [&] { param_object_ramp(p, 1000, 1); });
        });
        const size_t before = pushes();
        h.at(1002, [&] {  // within the limit: only the rate clock is armed
            p->parameter_automation_value = 7;
            in_context(p, 1, 1, [&] { param_object_ramp(p, 1002, 1); });
        });
        EXPECT_EQ(before, pushes());
        ASSERT_NE(nullptr, p->rate_clock);
        h.at(1011, [] {});  // the clock fires
        EXPECT_EQ(defer ? before : before + 1, pushes());
        EXPECT_EQ(defer != 0, p->defer_qelem != nullptr);
        queue_fixture::drain();
        EXPECT_EQ(before + 1, pushes());
        EXPECT_EQ(7.0, owner_value(p));
    }
}

// Only the second word reaches the apply: a ramp source (1) keeps an Int value that rounds to
// the same number, source 0 writes it.
TEST_F(ParamFlow, TwoDeferredRequestsApplyOnceWithTheSecondWord)
{
    struct Case {
        int32_t first_ramp, second_ramp;
        size_t want_pushes;
    };
    const Case cases[] = {{0, 1, 0}, {1, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.second_ramp);
        Holder h;
        t_param_object *p = h.add({"words"});
        ASSERT_NE(nullptr, p);
        set_range(p, PARAM_TYPE_INT, 0, 10);
        p->parameter_liveval = 3;
        p->parameter_automation_value = 3.2;
        const size_t before = pushes();
        param_object_defer(p, param_object_requestword(1, c.first_ramp));
        param_object_defer(p, param_object_requestword(1, c.second_ramp));
        EXPECT_EQ(before, pushes());
        queue_fixture::drain();
        EXPECT_EQ(before + c.want_pushes, pushes());
    }
}

}  // namespace param_flow_test
}  // namespace

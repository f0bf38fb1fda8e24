// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher animator on its own clock, stepped by the test: an animation gets growing
   progress below 1 on 33 ms ticks and one last call with 1 and done, then stops; one of no
   length gets that last call alone; a second animation shares the first one's ticks; pruning a
   target stops its calls at once and leaves the others going, also when "animate" prunes; an
   object without "animate" is dropped uncalled. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/cords/jpatcheranimator.h"
#include "support/cord_animation_clock.h"
#include "support/test_class.h"

namespace {
namespace jpatcheranimator_test {

struct Call {
    int target;
    double progress;
    bool done;
    double at;  // the animators' clock at the step that called
};

std::vector<Call> calls;

struct Animated;
// What a target does inside its "animate", before recording nothing further.
using Reaction = void (*)(Animated *x);

struct Animated {
    t_object ob;
    int id;
    Reaction react;
    t_object *other;  // the target react works on
};

t_object *animator()
{
    return jpatcheranimator_get(nullptr);
}

void *animated_animate(Animated *x, void *argument, double *progress, void *done) noexcept
{
    calls.push_back({x->id, *progress, done != nullptr, cord_animation_clock::step_time()});
    EXPECT_EQ(static_cast<void *>(&x->id), argument);
    if (x->react) x->react(x);
    return nullptr;
}

t_class *animated_class()
{
    static t_class *c = test_class_new("zp_animated", sizeof(Animated), [](t_class *made) {
        class_addmethod(made, as_method(animated_animate), "animate", ZOL_ARG_CANT, 0);
    });
    return c;
}

t_class *still_class()
{
    static t_class *c = test_class_new("zp_still", sizeof(t_object));
    return c;
}

class PatcherAnimator : public ::testing::Test {
protected:
    void SetUp() override
    {
        cord_animation_clock::hold();
        cord_animation_clock::finish();  // nothing left from another test
        ASSERT_NE(nullptr, animator());
        ASSERT_EQ(0, jpatcheranimator_count(animator()));
        calls.clear();
    }
    void TearDown() override
    {
        for (Animated *x : made) {
            jpatcheranimator_remove(animator(), &x->ob);
            object_free(&x->ob);
        }
        cord_animation_clock::finish();
        calls.clear();
    }
    Animated *target(int id, Reaction react = nullptr, t_object *other = nullptr)
    {
        auto *x = static_cast<Animated *>(object_alloc(animated_class()));
        x->id = id;
        x->react = react;
        x->other = other;
        made.push_back(x);
        return x;
    }
    void add(Animated *x, double duration)
    {
        jpatcheranimator_add(animator(), &x->ob, &x->id, duration);
    }
    static std::vector<Call> of(int id)
    {
        std::vector<Call> out;
        for (const Call &c : calls)
            if (c.target == id) out.push_back(c);
        return out;
    }
    std::vector<Animated *> made;
};

TEST_F(PatcherAnimator, ProgressGrowsBelowOneThenEndsOnceWithDone)
{
    struct Case {
        const char *name;
        double duration;
        size_t least_calls;  // at least this many calls before the last
    };
    const Case cases[] = {{"100 ms", 100.0, 3}, {"no length", 0.0, 0}, {"negative", -5.0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        add(target(1), c.duration);
        cord_animation_clock::advance(400.0);
        const std::vector<Call> got = of(1);
        ASSERT_GE(got.size(), c.least_calls + 1);
        if (c.least_calls == 0) {
            EXPECT_EQ(1u, got.size());
        }
        for (size_t i = 0; i + 1 < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(got[i].done);
            EXPECT_LT(got[i].progress, 1.0);
            EXPECT_GE(got[i].progress, 0.0);
            if (i > 0) {
                EXPECT_GT(got[i].progress, got[i - 1].progress);
                EXPECT_NEAR(33.0, got[i].at - got[i - 1].at, 0.5);  // steps of 1 ms
            }
        }
        EXPECT_TRUE(got.back().done);
        EXPECT_EQ(1.0, got.back().progress);
        EXPECT_EQ(0, jpatcheranimator_count(animator()));
        // The clock has stopped: nothing more is called however long the time runs.
        const size_t before = calls.size();
        cord_animation_clock::advance(200.0);
        EXPECT_EQ(before, calls.size());
    }
}

TEST_F(PatcherAnimator, ASecondAnimationSharesTheFirstOnesTicks)
{
    Animated *first = target(1);
    Animated *second = target(2);
    add(first, 300.0);
    cord_animation_clock::advance(50.0);
    add(second, 100.0);
    cord_animation_clock::advance(400.0);
    const std::vector<Call> a = of(1), b = of(2);
    ASSERT_FALSE(b.empty());
    ASSERT_GE(a.size(), 8u);
    for (const Call &call : b) {
        SCOPED_TRACE(call.at);
        EXPECT_TRUE(std::any_of(a.begin(), a.end(), [&](const Call &x) { return x.at == call.at; }));
    }
    for (size_t i = 1; i + 1 < a.size(); ++i) EXPECT_NEAR(33.0, a[i].at - a[i - 1].at, 0.5);
    EXPECT_TRUE(a.back().done);
    EXPECT_TRUE(b.back().done);
    EXPECT_EQ(1u, std::count_if(a.begin(), a.end(), [](const Call &x) { return x.done; }));
    EXPECT_EQ(1u, std::count_if(b.begin(), b.end(), [](const Call &x) { return x.done; }));
}

void prune_other(Animated *x)
{
    jpatcheranimator_remove(animator(), x->other);
}

void prune_self(Animated *x)
{
    jpatcheranimator_remove(animator(), &x->ob);
}

void add_again(Animated *x)
{
    // Pruned and added anew from inside the call: the new animation starts on the next tick.
    x->react = nullptr;
    jpatcheranimator_remove(animator(), &x->ob);
    jpatcheranimator_add(animator(), &x->ob, &x->id, 1000.0);
}

TEST_F(PatcherAnimator, APrunedTargetHearsNoMoreAndTheOthersGoOn)
{
    constexpr size_t going_on = 99;  // more than two calls
    struct Case {
        const char *name;
        Reaction react;      // of target 1, inside its "animate"
        bool from_outside;   // target 2 pruned after the first tick instead
        size_t first_calls;  // calls of target 1, or going_on
        size_t second_calls;
    };
    const Case cases[] = {
        {"from outside", nullptr, true, going_on, 1},
        {"a later entry, inside animate", prune_other, false, going_on, 0},
        {"itself, inside animate", prune_self, false, 1, going_on},
        {"itself, then added again", add_again, false, going_on, going_on},
    };
    auto matches = [](size_t want, size_t got) { return want == going_on ? got > 2 : got == want; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        Animated *second = target(2);
        Animated *first = target(1, c.react, &second->ob);
        Animated *third = target(3);
        add(first, 200.0);
        add(second, 200.0);
        add(third, 200.0);
        cord_animation_clock::advance(1.0);  // the first tick
        if (c.from_outside) jpatcheranimator_remove(animator(), &second->ob);
        cord_animation_clock::advance(100.0);
        EXPECT_TRUE(matches(c.first_calls, of(1).size())) << of(1).size();
        EXPECT_TRUE(matches(c.second_calls, of(2).size())) << of(2).size();
        EXPECT_GT(of(3).size(), 2u);  // the others go on
        for (Animated *x : {first, second, third}) jpatcheranimator_remove(animator(), &x->ob);
    }
}

TEST_F(PatcherAnimator, AnObjectWithoutAnimateIsDroppedUncalled)
{
    auto *still = static_cast<t_object *>(object_alloc(still_class()));
    ASSERT_NE(nullptr, still);
    jpatcheranimator_add(animator(), still, nullptr, 500.0);
    add(target(1), 500.0);
    EXPECT_EQ(2, jpatcheranimator_count(animator()));
    cord_animation_clock::advance(1.0);
    EXPECT_EQ(1, jpatcheranimator_count(animator()));
    EXPECT_EQ(1u, of(1).size());
    jpatcheranimator_add(nullptr, still, nullptr, 500.0);  // no animator: nothing
    jpatcheranimator_remove(nullptr, still);
    EXPECT_EQ(0, jpatcheranimator_count(nullptr));
    EXPECT_EQ(1, jpatcheranimator_count(animator()));
    object_free(still);
}

}  // namespace jpatcheranimator_test
}  // namespace

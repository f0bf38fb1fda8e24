// SPDX-License-Identifier: GPL-3.0-or-later
/* The exported alerts: their texts and labels as the window layer gets them, the answers that
   come back, and ouchstring from other threads: of threads racing before the main thread runs,
   one alert is shown, its text verbatim with "OK"; the slot is free again once shown. */
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "support/dialog_standin.h"
#include "zol_app.h"

namespace {
namespace alerts_test {

using Labels = std::vector<std::string>;

class Alerts : public testing::Test {
protected:
    void SetUp() override { sched_dequeue(); }
    void TearDown() override { sched_dequeue(); }
};

TEST_F(Alerts, EachAlertOffersItsLabelsAndGivesTheAnswerBack)
{
    // The call under test is a plain function pointer, so the lambdas below can't capture: each
    // carries its own arguments.
    struct Case {
        const char *name;
        int32_t (*ask)();
        std::string message;
        std::string explanation;
        Labels labels;
    };
    const Case cases[] = {
        {"ouchstring", [] { return ouchstring("%d%% done", 50); }, "50% done", "",
         {"OK", "", ""}},
        {"advise", [] { return advise("Save %s?", "Melody"); }, "Save Melody?", "",
         {"Yes", "No", "Cancel"}},
        {"wind_advise", [] { return wind_advise(nullptr, "Save %s?", "Melody"); },
         "Save Melody?", "", {"&Save", "Do&n't Save", "Cancel"}},
        {"advise_explain",
         [] { return advise_explain("Replace it?", "It exists.", "Replace", nullptr, "Keep"); },
         "Replace it?", "It exists.", {"Replace", "", "Keep"}},
        {"wind_advise_explain",
         [] { return wind_advise_explain(nullptr, "M", nullptr, "A", "B", "C"); }, "M", "",
         {"A", "B", "C"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DialogStandIn person;
        person.button = 1;
        EXPECT_EQ(1, c.ask());
        // Must stop the test on failure, since the lines after it index the first entry.
        ASSERT_EQ(1u, person.asked.size());
        EXPECT_EQ(c.message, person.asked[0].message);
        EXPECT_EQ(c.explanation, person.asked[0].explanation);
        EXPECT_EQ(c.labels, person.asked[0].labels);
    }
}

TEST_F(Alerts, ARefusedFormatShowsNothing)
{
    DialogStandIn person;
    // With button 1 set, an alert that was shown would answer 1, so the zeros below mean that the
    // question was never put.
    person.button = 1;
    int n = 0;
    // Three kinds of refusal: a conversion that would write through its argument, a null format,
    // and a conversion that standard printf doesn't have.
    EXPECT_EQ(0, ouchstring("%n", &n));
    EXPECT_EQ(0, advise(nullptr));
    EXPECT_EQ(0, wind_advise(nullptr, "%q"));
    EXPECT_TRUE(person.asked.empty());
}

// A window object answering "getsyswind" with a native handle of its own.
struct Window {
    // Must stay the first member: object_alloc's result is cast to Window, and &window->ob is
    // passed on as the object, so both need the same address.
    t_object ob;
    void *handle;
};

void *window_getsyswind(Window *x) noexcept
{
    return x->handle;
}

TEST_F(Alerts, TheSaveQuestionSitsOverTheWindowsNativeWindow)
{
    // A static local, so the class is made and registered once even if the test runs repeatedly in
    // one process.
    static t_class *window_class = [] {
        t_class *c = class_new("tst_alert_window", nullptr, nullptr, sizeof(Window), nullptr, 0);
        class_addmethod(c, as_method(window_getsyswind), "getsyswind", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    auto *window = static_cast<Window *>(object_alloc(window_class));
    ASSERT_NE(nullptr, window);
    // Only the address serves as the handle; the value is never read. An address of this test's
    // own can't be mistaken for some default parent.
    int native = 0;
    window->handle = &native;
    DialogStandIn person;
    // The second button this time: the answers have to follow the button pressed, not be a fixed
    // 1.
    person.button = 2;
    EXPECT_EQ(2, wind_advise(&window->ob, "Save?"));
    EXPECT_EQ(2, wind_advise_explain(&window->ob, "Save?", "", "&Save", "Do&n't Save", ""));
    ASSERT_EQ(2u, person.asked.size());
    EXPECT_EQ(&native, person.asked[0].parent);
    EXPECT_EQ(&native, person.asked[1].parent);
    object_free(window);
}

TEST_F(Alerts, RacingThreadsShowOneAlertVerbatimAndTheSlotFreesOnceShown)
{
    // Repeated because a single round may not make the two calls overlap. Each round ends with its
    // alerts shown, so the next starts with a free slot.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        DialogStandIn person;
        person.button = 1;
        // Holds each thread until both have arrived, so that the two calls come as close together
        // as possible.
        std::latch start(2);
        // Starts at -1 so that the 0 expected below must have come from the call. Each thread
        // writes its own element, and the joins order those writes before the reads, so no lock is
        // needed.
        int32_t answers[2] = {-1, -1};
        auto raise = [&](int i, const char *text) {
            start.arrive_and_wait();
            answers[i] = ouchstring("%s", text);
        };
        // The texts hold percent signs on purpose: formatting the queued text a second time would
        // alter them, or read arguments that don't exist.
        std::thread a(raise, 0, "first %d 100%");
        std::thread b(raise, 1, "second %s");
        a.join();
        b.join();
        EXPECT_EQ(0, answers[0]);
        EXPECT_EQ(0, answers[1]);
        EXPECT_TRUE(person.asked.empty());  // nothing before the main thread runs the queue
        sched_dequeue();
        ASSERT_EQ(1u, person.asked.size());
        const std::string shown = person.asked[0].message;
        // Which thread wins is left to chance, so either text will do, but it must be whole and
        // unchanged.
        EXPECT_TRUE(shown == "first %d 100%" || shown == "second %s") << shown;
        EXPECT_EQ((Labels{"OK", "", ""}), person.asked[0].labels);

        // Raised only after the first alert was shown: a slot still taken would drop this one and
        // leave the count at 1.
        std::thread later([] { ouchstring("later"); });
        later.join();
        sched_dequeue();
        ASSERT_EQ(2u, person.asked.size());
        EXPECT_EQ("later", person.asked[1].message);
    }
}

}  // namespace alerts_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* Boxes that keep time (metro, line, ratelimit) made from text in a patcher, with logical time
   the test drives by hand: the system timer stopped and read from the clock fixture's source.
   Times in a test count from a zero the test moves with restart(); timeline() ticks the
   scheduler 1 ms at a time and tags each output with its time ("inside" for output sent within
   the message before); drain() runs one main-thread queue pass, for output that was deferred. */
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "support/clock_fixture.h"
#include "support/message_fixture.h"
#include "zol_itm.h"

namespace timed_box_fixture {

using namespace message_fixture;

// The clock fixture's set-up and clean-up, borrowed by a fixture that has a base of its own.
class LogicalTime : public clock_fixture::ClockTest {
public:
    void TestBody() override {}
    void start() { SetUp(); }
    void finish() { TearDown(); }
    double origin() const { return base; }
};

class TimedBoxTest : public ObjectTableTest {
protected:
    void SetUp() override
    {
        ObjectTableTest::SetUp();
        time.start();
        now = time.origin();
        zero = now;
    }
    void TearDown() override
    {
        ObjectTableTest::TearDown();  // the boxes go before the listeners on their outlets
        listeners.clear();
        time.finish();
    }
    void drain() { sched_dequeue(); }
    // Times count from here on.
    void restart() { zero = now; }
    double elapsed() const { return now - zero; }
    // Ticks 1 ms at a time up to ms; each output is tagged with the ms it came.
    std::vector<std::string> timeline(Listener &heard, double ms)
    {
        std::vector<std::string> out;
        for (std::string &line : heard.take()) out.push_back("inside " + line);
        run_to(now);  // clocks due now, from the scheduler
        for (std::string &line : heard.take()) out.push_back(stamp(line));
        while (elapsed() + 1 <= ms + 1e-9) {
            run_to(now + 1);
            for (std::string &line : heard.take()) out.push_back(stamp(line));
        }
        return out;
    }
    // Straight to ms in one tick, so clocks due on the way run late.
    void jump(double ms) { run_to(zero + ms); }
    // From a new zero: the events fed in turn at their times, then time runs on to until.
    struct Event {
        double ms;
        std::string input;
    };
    std::vector<std::string> play(t_object *x, const std::vector<Event> &events, double until)
    {
        restart();
        Listener &heard = listener(x);
        std::vector<std::string> out;
        for (const Event &e : events) {
            for (std::string &line : timeline(heard, e.ms)) out.push_back(line);
            feed(x, {e.input});
        }
        for (std::string &line : timeline(heard, until)) out.push_back(line);
        return out;
    }
    // The listener on every outlet of x, made on first use and kept as long as the test.
    Listener &listener(t_object *x)
    {
        std::unique_ptr<Listener> &held = listeners[x];
        if (!held) {
            held = std::make_unique<Listener>();
            held->listen(x);
        }
        return *held;
    }
    // A transport of its own for the box, at 125 bpm (one tick a millisecond), not yet started.
    t_itm *transport(t_object *x, const char *name)
    {
        object_attr_setsym(x, gensym("transport"), gensym(name));
        t_itm *keeper = itm_getnamed(gensym(name), nullptr, nullptr, 0);
        if (keeper) object_attr_setfloat(keeper, gensym("tempo"), 125.0);
        return keeper;
    }
    // The name the object answers "helpname" with.
    static std::string helpname(t_object *x)
    {
        char text[256] = "unset";
        object_method(x, gensym("helpname"), text);
        return text;
    }
    LogicalTime time;
    double now = 0;   /* logical time reached */
    double zero = 0;  /* what times count from */
    std::map<t_object *, std::unique_ptr<Listener>> listeners;

private:
    std::string stamp(const std::string &line) const
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", elapsed());
        return std::string(text) + " " + line;
    }
    void run_to(double t)
    {
        clock_fixture::fake_now = t;
        sure_tick(t);
        now = t;
    }
};

}  // namespace timed_box_fixture

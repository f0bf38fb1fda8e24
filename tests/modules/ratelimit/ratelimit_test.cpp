// SPDX-License-Identifier: GPL-3.0-or-later
/* The "ratelimit" module (also made as "qlim"): the first message after a quiet spell at once,
   the latest one held until the threshold has passed, every kind of message sent as it came,
   thresholds in ms or tempo-relative, long messages kept whole and the deferred output of
   "qlim". */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/files/hooks/userdb_hooks.h"
#include "modules/timed_box_fixture.h"
#include "zol_attr.h"
#include "support/false_restrict.h"

namespace ratelimit_test {

namespace {

using namespace timed_box_fixture;

class RatelimitHold : public TimedBoxTest {
protected:
    void SetUp() override
    {
        TimedBoxTest::SetUp();
        // The start-up file is not run here: the name it maps, added by hand.
        userdb_hooks.nametab_add(gensym("qlim"), gensym("ratelimit"), gensym("qlim"), nullptr);
    }
};

TEST_F(RatelimitHold, PassesOneMessagePerThreshold)
{
    struct Case {
        const char *text;
        std::vector<Event> events;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"ratelimit 100", {{0, "1"}, {5, "2"}, {10, "3"}}, {"inside 0: int 1", "100 0: int 3"}},
        {"ratelimit 100", {{0, "1"}, {150, "2"}}, {"inside 0: int 1", "inside 0: int 2"}},
        {"ratelimit 100", {{0, "1"}, {100, "2"}, {110, "3"}},
         {"inside 0: int 1", "inside 0: int 2", "200 0: int 3"}},
        {"ratelimit 100", {{0, "bang"}, {10, "bang"}}, {"inside 0: bang", "100 0: bang"}},
        {"ratelimit 100", {{0, "1 2 3"}, {10, "4 5 6"}},
         {"inside 0: list 1 2 3", "100 0: list 4 5 6"}},
        {"ratelimit 100", {{0, "foo 1"}, {10, "foo 2"}}, {"inside 0: foo 1", "100 0: foo 2"}},
        {"ratelimit 100", {{0, "foo"}, {10, "list foo 2"}}, {"inside 0: foo", "100 0: foo 2"}},
        {"ratelimit 100", {{0, "1.5"}, {10, "4294967301"}}, {"inside 0: float 1.5",
                                                             "100 0: int 5"}},
        // A bang at the right inlet is stored and limited like one at the left.
        {"ratelimit 100", {{0, "1> bang"}, {10, "1> bang"}}, {"inside 0: bang", "100 0: bang"}},
        // Numbers at the right inlet change the threshold and send nothing.
        {"ratelimit 100", {{0, "1> 200"}, {0, "1"}, {50, "2"}}, {"inside 0: int 1",
                                                                "200 0: int 2"}},
        {"ratelimit 100", {{0, "1> 20."}, {0, "1"}, {5, "2"}}, {"inside 0: int 1",
                                                               "20 0: int 2"}},
        {"ratelimit 100", {{0, "1> 50 ms"}, {0, "1"}, {5, "2"}}, {"inside 0: int 1",
                                                                 "50 0: int 2"}},
        {"ratelimit @threshold 50", {{0, "1"}, {5, "2"}}, {"inside 0: int 1", "50 0: int 2"}},
        // Threshold 0, the default, passes everything at once.
        {"ratelimit", {{0, "1"}, {0, "2"}, {0, "3"}},
         {"inside 0: int 1", "inside 0: int 2", "inside 0: int 3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " <- " + c.events.front().input);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.out, play(x, c.events, 400));
    }
}

// On the global transport set to 125 bpm, a quarter note is 480 ms.
TEST_F(RatelimitHold, ANoteValueMakesTheThresholdFollowTheTempo)
{
    t_object *x = object_from(p, "ratelimit 100");
    ASSERT_NE(nullptr, x);
    t_itm *keeper = itm_getglobal();
    double tempo = itm_gettempo(keeper);
    object_attr_setfloat(keeper, gensym("tempo"), 125.0);
    feed(x, {"1> 4n"});
    itm_resume(keeper);
    EXPECT_EQ((std::vector<std::string>{"inside 0: int 1", "480 0: int 2"}),
              play(x, {{0, "1"}, {10, "2"}}, 600));
    itm_pause(keeper);
    object_attr_setfloat(keeper, gensym("tempo"), tempo);
}

TEST_F(RatelimitHold, QlimSendsThroughTheMainThreadQueue)
{
    t_object *x = object_from(p, "qlim 100");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(1, object_attr_getlong(x, gensym("defer")));
    t_object *plain = object_from(p, "ratelimit 100");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(0, object_attr_getlong(plain, gensym("defer")));
    Listener &heard = listener(x);
    feed(x, {"1"});
    EXPECT_TRUE(heard.log.empty());
    drain();
    EXPECT_EQ((std::vector<std::string>{"0: int 1"}), heard.take());
    feed(x, {"2"});
    EXPECT_TRUE(play(x, {}, 150).empty());  // released at 100, waiting in the queue
    drain();
    EXPECT_EQ((std::vector<std::string>{"0: int 2"}), heard.take());
    for (const char *name : {"ratelimit", "qlim"}) {
        t_object *made = object_from(p, name);
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(name, helpname(made));
    }
    EXPECT_EQ("Incoming Continuous Value", assist(x, 1, 0));
    EXPECT_EQ("Sets Output Interval to Send Input", assist(x, 1, 1));
    EXPECT_EQ("Speed-limited Output of Incoming Values", assist(x, 2, 0));
}

// 3,000 atoms: more than the built-in room, kept whole both at once and when held.
TEST_F(RatelimitHold, LongMessagesAreKeptWhole)
{
    t_object *x = object_from(p, "ratelimit 100");
    ASSERT_NE(nullptr, x);
    Listener &heard = listener(x);
    restart();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<t_atom> atoms(3000);
        for (int i = 0; i < 3000; ++i) atom_setlong(&atoms[i], i * 2 + round);
        typedmess(x, gensym("list"), 3000, atoms.data());
        std::vector<std::string> got = round == 0 ? heard.take() : timeline(heard, 100);
        ASSERT_EQ(1u, got.size());
        std::string want = "0: list";
        ZOL_FALSE_RESTRICT_BEGIN
        for (int i = 0; i < 3000; ++i) want += " " + std::to_string(i * 2 + round);
        ZOL_FALSE_RESTRICT_END
        EXPECT_EQ(want, got.front().substr(got.front().find("0: list")));
    }
}

}  // namespace

}  // namespace ratelimit_test

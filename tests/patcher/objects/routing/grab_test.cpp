// SPDX-License-Identifier: GPL-3.0-or-later
/* "grab": the answer of the object it asks leaves the grab, and the answering object's own
   cords stay silent, whether the object is connected, bound to a name, or reached through a
   send/receive name; an unbound name does nothing. The answering object here is a "+ 5",
   which answers "bang" with 5 and "int" n with n + 5. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/message_fixture.h"

namespace {
namespace grab_test {

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

class Grab : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
        answerer = object_from(p, "+ 5");
        ASSERT_NE(nullptr, answerer);
        own.listen(answerer, 0, 9);  // the answerer's own cord, tagged 9
    }
    t_object *p = nullptr;
    t_object *answerer = nullptr;
    Listener own;
};

TEST_F(Grab, WithoutANameItAsksTheObjectsConnectedToItsRightOutlet)
{
    t_object *x = object_from(p, "grab");
    ASSERT_NE(nullptr, x);
    ASSERT_EQ(2, outlet_count(x));
    ASSERT_EQ(0, outlet_add(outlet_nth(x, 1), answerer));
    Listener heard;
    heard.listen(x, 0, 0);
    feed(x, {"bang", "2", "1.5"});
    EXPECT_EQ((Lines{"0: int 5", "0: int 7", "0: int 6"}), heard.take());
    EXPECT_EQ(Lines{}, own.take());
    send_text(answerer, "1");  // afterwards its cord is its own again
    EXPECT_EQ(Lines{"9: int 6"}, own.take());
    EXPECT_EQ("Connect to Object That Will Receive Message", assist(x, 2, 1));
    EXPECT_EQ("Result of Remote Message", assist(x, 2, 0));
}

TEST_F(Grab, ACordIntoARightInletIsReportedAndSkipped)
{
    t_object *x = object_from(p, "grab");
    t_object *second = object_from(p, "+ 100");
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, second);
    ASSERT_EQ(0, outlet_add(outlet_nth(x, 1), inlet_nth(answerer, 1)));
    ASSERT_EQ(0, outlet_add(outlet_nth(x, 1), second));
    Listener heard;
    heard.listen(x, 0, 0);
    ConsoleCapture console;
    feed(x, {"2"});
    EXPECT_EQ(1u, console.count("grab: can only connect to leftmost inlet"));
    EXPECT_EQ(Lines{"0: int 102"}, heard.take());  // only the object asked at its left answers
    send_text(answerer, "1");  // the right inlet was not set by the grab's message
    EXPECT_EQ(Lines{"9: int 6"}, own.take());
}

TEST_F(Grab, ANameReachesTheObjectBoundToIt)
{
    t_symbol *name = gensym("zol_test_grab_bound");
    name->s_thing = answerer;
    t_object *x = object_from(p, "grab 1 zol_test_grab_bound");
    ASSERT_NE(nullptr, x);
    ASSERT_EQ(1, outlet_count(x));
    Listener heard;
    heard.listen(x);
    feed(x, {"bang", "set zol_test_grab_nobody", "bang"});
    name->s_thing = nullptr;
    EXPECT_EQ(Lines{"0: int 5"}, heard.take());  // the unbound name does nothing
    EXPECT_EQ(Lines{}, own.take());
}

TEST_F(Grab, ASendReceiveNameReachesTheObjectsAfterItsReceivers)
{
    t_object *r = object_from(p, "r zol_test_grab_hub");
    ASSERT_NE(nullptr, r);
    ASSERT_EQ(0, outlet_add(outlet_nth(r, 0), answerer));
    t_object *x = object_from(p, "grab 1 zol_test_grab_hub");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    feed(x, {"3"});
    EXPECT_EQ(Lines{"0: int 8"}, heard.take());
    EXPECT_EQ(Lines{}, own.take());
}

}  // namespace

}  // namespace grab_test
}  // namespace

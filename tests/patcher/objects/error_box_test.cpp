// SPDX-License-Identifier: GPL-3.0-or-later
/* The "error" object: switched on by its argument, ints and floats, it sends each console
   error out as "error" and the error's words, once however often it was switched on. */
#include <string>
#include <vector>

#include "support/message_fixture.h"
#include "zol_post.h"

namespace {
namespace error_box_test {

namespace {

using message_fixture::feed;
using message_fixture::Listener;
using message_fixture::object_from;
using message_fixture::ObjectTableTest;

class ErrorBoxTest : public ObjectTableTest {};

TEST_F(ErrorBoxTest, ListensWhileSwitchedOn)
{
    struct Case { const char *text; std::vector<std::string> inputs; bool hears; };
    const Case cases[] = {
        {"error", {}, false},
        {"error 1", {}, true},
        {"error 1", {"1"}, true},      // once, however often switched on
        {"error 1", {"1", "7"}, true},
        {"error", {"1"}, true},
        {"error", {"2.7"}, true},
        {"error 1", {"0"}, false},
        {"error 1", {"0.5"}, false},   // truncated to 0
        {"error 1", {"0", "1"}, true},
        {"error 1", {"1", "0"}, false},  // one switch-off removes the one entry
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " <- " + ::testing::PrintToString(c.inputs));
        t_object *box = message_fixture::make_box(p, c.text);
        t_object *x = box ? jbox_get_object(box) : nullptr;
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        feed(x, c.inputs);
        error("disk %d is full", 3);
        std::vector<std::string> want;
        if (c.hears) want.push_back("0: error disk 3 is full");
        EXPECT_EQ(want, heard.take());
        object_free(box);  // leaves the list: later cases hear nothing from it
    }
}

TEST_F(ErrorBoxTest, ErrorsWithASourceLeadWithItsName)
{
    t_object *x = object_from(p, "error 1");
    t_object *source = object_from(p, "trigger b");
    ASSERT_TRUE(x && source);
    Listener heard;
    heard.listen(x);
    object_error(source, "bad %s", "input");
    EXPECT_EQ((std::vector<std::string>{"0: error trigger: bad input"}), heard.take());
}

TEST_F(ErrorBoxTest, ErrorsOfANamedPrintLeadWithItsName)
{
    t_object *x = object_from(p, "error 1");
    t_object *foo = object_from(p, "print foo");
    t_object *plain = object_from(p, "print");
    ASSERT_TRUE(x && foo && plain);
    Listener heard;
    heard.listen(x);
    object_error(foo, "no %s here", "way");
    object_error(plain, "unnamed");
    EXPECT_EQ((std::vector<std::string>{"0: error foo: no way here", "0: error print: unnamed"}),
              heard.take());
}

TEST_F(ErrorBoxTest, NeverSubscribedIsNotInTheList)
{
    t_object *x = object_from(p, "error");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(-1, error_unsubscribe(x));
    feed(x, {"1"});
    EXPECT_GE(error_unsubscribe(x), 0);
    EXPECT_EQ(-1, error_unsubscribe(x));
    feed(x, {"0"});  // off: its entry was already taken; nothing else is removed
}

}  // namespace

}  // namespace error_box_test
}  // namespace

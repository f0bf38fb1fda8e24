// SPDX-License-Identifier: GPL-3.0-or-later
/* The onloadsend module loaded from the modules folder: the message its arguments store, the
   posts of "set" with arguments of the wrong kind, the load-time send (skipped while Ctrl and
   Shift are held) and the deferred send. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/system/keystate_internal.h"
#include "kernel/sched/queue_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "support/patcher_text.h"
#include "support/false_restrict.h"

namespace onloadsend_test {

namespace {

using namespace message_fixture;

// Checks onloadsend objects by comparing the text lines a Listener heard, such as "0: int 5", with
// the expected ones. A test that listens for itself makes the object in p or loads a document,
// attaches the Listener before the message that should be heard, feeds messages and then calls
// take(), which also empties the record for the next check. The modifier-key mask is set through a
// free function and outlives the object under test, so the fixture puts it back after a test.
class OnloadsendObject : public ObjectTableTest {
protected:
    // Runs even when a test stops early at a failed assertion, so a mask of held keys can't reach
    // the next test.
    void TearDown() override
    {
        keystate_settestmask(-1);
        ObjectTableTest::TearDown();
    }
};

TEST_F(OnloadsendObject, ArgumentsAreTheMessage)
{
    // A row gives the box text, the messages fed and the output expected. 4294967301 is 2^32 + 5,
    // so int 5 shows that only the low 32 bits are kept. "@defer 0" is taken as an attribute and
    // stays out of the message. In the last row two bangs give two sends: sending doesn't use up
    // the stored message, and an empty "set" stores bang.
    const Case cases[] = {
        {"onloadsend", {"bang"}, {"0: bang"}},
        {"onloadsend 1 2 3", {"bang"}, {"0: list 1 2 3"}},
        {"onloadsend 5", {"bang"}, {"0: int 5"}},
        {"onloadsend 4294967301", {"bang"}, {"0: int 5"}},
        {"onloadsend 2.5", {"bang"}, {"0: float 2.5"}},
        {"onloadsend foo", {"bang"}, {"0: foo"}},
        {"onloadsend foo 1 2", {"bang"}, {"0: foo 1 2"}},
        {"onloadsend foo @defer 0", {"bang"}, {"0: foo"}},
        {"onloadsend 7", {"set 1 2", "bang"}, {"0: list 1 2"}},
        {"onloadsend 7", {"set", "bang", "bang"}, {"0: bang", "0: bang"}},
    };
    run(cases);
}

// "set" stores without sending; the posts show the value a wrong or missing argument became.
TEST_F(OnloadsendObject, SetWithWrongArgumentsPostsAndKeepsAValue)
{
    struct Row {
        const char *set;
        std::vector<std::string> posts;
        const char *sent;
    };
    // The conversion to int drops the fraction toward zero: -2.7 gives -2, not -3. An int given to
    // "set float" is posted as a wrong kind yet still converted; 16777217 is 2^24 + 1, which a
    // 32-bit float can't hold, so it becomes 16777216 and prints with six digits as 1.67772e+07.
    // With extra arguments the first one is kept.
    const Row rows[] = {
        {"set int", {"int message needs integer argument. setting to 0"}, "0: int 0"},
        {"set int 2.7", {"int message needs integer argument. setting to 2"}, "0: int 2"},
        {"set int -2.7", {"int message needs integer argument. setting to -2"}, "0: int -2"},
        {"set int foo", {"int message needs integer argument. setting to 0"}, "0: int 0"},
        {"set int 1 2", {"ignoring extra arguments to int message"}, "0: int 1"},
        {"set float",
         {"float message needs floating-point argument. setting to 0.000000"},
         "0: float 0.0"},
        {"set float 16777217",
         {"float message needs floating-point argument. setting to 16777216.000000"},
         "0: float 1.67772e+07"},
        {"set float 1.5 2", {"ignoring extra arguments to float message"}, "0: float 1.5"},
        {"set bang 1", {"ignoring extra arguments to bang message"}, "0: bang"},
        {"set float 2.5", {}, "0: float 2.5"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.set);
        t_object *x = object_from(p, "onloadsend");
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        // Starts after the object is made, so only posts caused by "set" are compared.
        ConsoleCapture console;
        feed(x, {row.set});
        EXPECT_TRUE(heard.take().empty());
        std::vector<std::string> posted;
        // Lines posted by other sources are left out, so they can't upset the comparison.
        for (const CapturedLine &line : console.lines())
            if (line.source == x) posted.push_back(line.text);
        EXPECT_EQ(row.posts, posted);
        feed(x, {"bang"});
        EXPECT_EQ(std::vector<std::string>{row.sent}, heard.take());
    }
}

// The limit counts the arguments and not a leading selector: of 0 to 299, both "list" and "foo"
// are followed by 0 to 255.
TEST_F(OnloadsendObject, KeepsAtMost256Atoms)
{
    for (const char *lead : {"", "foo "}) {
        SCOPED_TRACE(lead);
        std::string text = std::string("onloadsend ") + lead;
        std::string want = *lead ? "0: foo" : "0: list";
        for (int i = 0; i < 300; ++i) {
            text += std::to_string(i) + " ";
            ZOL_FALSE_RESTRICT_BEGIN
            if (i < 256) want += " " + std::to_string(i);
            ZOL_FALSE_RESTRICT_END
        }
        t_object *x = object_from(p, text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        feed(x, {"bang"});
        EXPECT_EQ(std::vector<std::string>{want}, heard.take());
    }
}

// A patcher loaded from its document: the load sends once, unless Ctrl and Shift are both
// held, which skips that send but not a later bang or double-click.
TEST_F(OnloadsendObject, LoadSendsUnlessCtrlAndShiftAreHeld)
{
    struct Row {
        int32_t keys;
        std::vector<std::string> at_load;
    };
    // A mask of 0 means that no key is held, unlike -1, which ends the override.
    const Row rows[] = {
        {0, {"0: foo 1"}},
        {KEYSTATE_CONTROL, {"0: foo 1"}},
        {KEYSTATE_SHIFT, {"0: foo 1"}},
        {KEYSTATE_CONTROL | KEYSTATE_SHIFT, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.keys);
        t_object *loaded = from_text(patcher_with_boxes({"onloadsend foo 1"}));
        ASSERT_NE(nullptr, loaded);
        std::vector<t_object *> boxes = boxes_of(loaded);
        ASSERT_EQ(1u, boxes.size());
        t_object *x = jbox_get_object(boxes[0]);
        Listener heard;
        heard.listen(x);
        // The mask and the Listener must both be in place before "loadbang", which the test sends
        // by hand once the document is open.
        keystate_settestmask(row.keys);
        object_method(loaded, gensym("loadbang"));
        EXPECT_EQ(row.at_load, heard.take());
        // The mask is still in force here, so for the last row this shows that held keys stop only
        // the load-time send.
        feed(x, {"bang"});
        object_method(x, gensym("dblclick"));  // the box calls it on a double-click
        EXPECT_EQ((std::vector<std::string>{"0: foo 1", "0: foo 1"}), heard.take());
        keystate_settestmask(-1);
    }
}

// With "defer" on, the send waits for the main thread's low-priority queue.
TEST_F(OnloadsendObject, DeferredSendComesFromTheQueue)
{
    t_object *x = object_from(p, "onloadsend 3 @defer 1");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(1, object_attr_getlong(x, gensym("defer")));
    Listener heard;
    heard.listen(x);
    feed(x, {"bang"});
    // Nothing may arrive inside the bang call itself; sched_dequeue then runs the waiting send.
    EXPECT_TRUE(heard.take().empty());
    sched_dequeue();
    EXPECT_EQ(std::vector<std::string>{"0: int 3"}, heard.take());
    // The attribute reads back as on or off: 5 is stored as 1.
    object_attr_setlong(x, gensym("defer"), 5);
    EXPECT_EQ(1, object_attr_getlong(x, gensym("defer")));
    object_attr_setlong(x, gensym("defer"), 0);
    // With "defer" off again the output arrives within the call, with no sched_dequeue needed.
    feed(x, {"bang"});
    EXPECT_EQ(std::vector<std::string>{"0: int 3"}, heard.take());
}

TEST_F(OnloadsendObject, AssistTextsAndAttributeLabel)
{
    t_object *x = object_from(p, "onloadsend");
    ASSERT_NE(nullptr, x);
    EXPECT_STREQ("Defer", object_attr_attr_getsym(x, gensym("defer"), gensym("label"))->s_name);
    EXPECT_STREQ("onoff", object_attr_attr_getsym(x, gensym("defer"), gensym("style"))->s_name);
    EXPECT_EQ("Double-Click or bang to Re-Trigger Message", assist(x, 1, 0));
    EXPECT_EQ("Message Output When Patcher Is Loaded", assist(x, 2, 0));
}

}  // namespace

}  // namespace onloadsend_test

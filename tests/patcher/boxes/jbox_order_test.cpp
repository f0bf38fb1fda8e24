// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's drawing-order messages over a list of three background and five normal boxes: where
   each move puts the box, what it answers, when the patcher hears "zorder", and how the plain
   moves wait while the list is being walked. */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "patcher/boxes/box_fixture.h"
#include "support/queue_fixture.h"

namespace {
namespace ordorder {

namespace {

using namespace box_fixture;

// The tests send drawing-order messages to boxes picked by label and check the answer, the list
// read back as one string, and the number of "zorder" notices a recording view heard. The fixture
// makes eight boxes, marks the g ones as background and keeps a map in both directions between
// label and box. Its arrange() puts the list in a known order and clears the view, so it has to
// run before a message whose notices are counted. Two tests send messages from inside
// linklist_funall and drain the queue afterwards, which separates what happens during the walk
// from what waits.
const char *const base = "g0 g1 g2 n0 n1 n2 n3 n4";

// Holds the state the tests share. The two maps must stay in step with the boxes alive: a test
// that frees a box has to erase it from both, since order() looks up by pointer and send() by
// label.
class BoxStackingOrder : public PatcherTest {
public:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        box_class("zbplain", 0, 0);
        p = patcher();
        view = std::make_unique<RecordingView>(p);
        for (const char *label : {"g0", "g1", "g2", "n0", "n1", "n2", "n3", "n4"}) {
            TestBox *made = make_ui(p, box_dictionary("zbplain"));
            ASSERT_NE(nullptr, made);
            // The comparison yields 1 for the labels that start with g and 0 for the n ones, which
            // splits the list into its two parts.
            object_attr_setlong(&made->box.b_ob, gensym("background"), label[0] == 'g');
            labels[&made->box.b_ob] = label;
            boxes[label] = &made->box.b_ob;
        }
        // Sets the starting order whatever place each new box was given, and drops the notices
        // heard during set-up.
        arrange(base);
    }
    void TearDown() override
    {
        // The view is let go before the base class tears down, and the queue is drained in between
        // so that no waiting move is carried over into the next test.
        view.reset();
        queue_fixture::drain();
        PatcherTest::TearDown();
    }
    // Puts the list in the order the labels give, without the messages under test.
    void arrange(const std::string &order)
    {
        t_linklist *list = jpatcher_boxlist(p);
        std::istringstream words(order);
        // Taking a box out and appending it moves it to the end, so after the last word the list
        // reads exactly as the words do. Boxes left out of the string would end up in front of the
        // named ones. An unknown label makes boxes.at throw.
        for (std::string label; words >> label;) {
            linklist_chuckobject(list, boxes.at(label));
            linklist_append(list, boxes.at(label));
        }
        view->clear();
    }
    std::string order() const
    {
        std::string out;
        for (t_object *box : boxes_of(p)) {
            // A box without a label is written as "?", so a stranger in the list fails the
            // comparison instead of going unnoticed.
            auto found = labels.find(box);
            out += (out.empty() ? "" : " ") + (found == labels.end() ? "?" : found->second);
        }
        return out;
    }
    t_ptr_int send(const char *message, const char *label, t_object *other = nullptr)
    {
        // The answer comes back in the pointer object_method returns, so 0 reads as a null pointer
        // and -1 as a refusal.
        return reinterpret_cast<t_ptr_int>(object_method(boxes.at(label), gensym(message), other));
    }
    size_t zorders() const
    {
        size_t n = 0;
        // Each comparison adds 1 when the notice is "zorder" and 0 for other kinds.
        for (const std::string &kind : view->kinds("boxnotify")) n += kind == "zorder";
        return n;
    }
    t_object *p = nullptr;
    std::unique_ptr<RecordingView> view;
    std::map<std::string, t_object *> boxes;
    std::map<t_object *, std::string> labels;
};

TEST_F(BoxStackingOrder, EachMoveStaysInItsPartOfTheList)
{
    struct Case {
        const char *message;
        const char *box;
        const char *other;  // the box to order against, or none
        t_ptr_int want;
        const char *order;
        size_t zorders;
    };
    // An unchanged order does not mean a refusal: "bringforward" on n4 answers 0 and tells the
    // patcher once, while "orderincrement" on n4 answers -1 and tells nothing. Without a box to
    // order against, "orderbefore" puts n3 at the very end and "orderafter" puts it first among
    // the normal boxes.
    const Case cases[] = {
        {"sendtoback", "n2", nullptr, 0, "g0 g1 g2 n2 n0 n1 n3 n4", 1},
        {"sendtoback", "g2", nullptr, 0, "g2 g0 g1 n0 n1 n2 n3 n4", 1},
        {"bringtofront", "n0", nullptr, 0, "g0 g1 g2 n1 n2 n3 n4 n0", 1},
        {"bringtofront", "g0", nullptr, 0, "g1 g2 g0 n0 n1 n2 n3 n4", 1},
        {"bringforward", "n4", nullptr, 0, base, 1},
        {"bringforward", "n1", nullptr, 0, "g0 g1 g2 n0 n2 n1 n3 n4", 1},
        {"bringforward", "g2", nullptr, 0, base, 1},
        {"bringforward", "g0", nullptr, 0, "g1 g0 g2 n0 n1 n2 n3 n4", 1},
        {"sendbackward", "n0", nullptr, 0, base, 1},
        {"sendbackward", "g0", nullptr, -1, base, 0},
        {"sendbackward", "n2", nullptr, 0, "g0 g1 g2 n0 n2 n1 n3 n4", 1},
        {"sendbackward", "g1", nullptr, 0, "g1 g0 g2 n0 n1 n2 n3 n4", 1},
        {"orderbefore", "n4", "n0", 0, "g0 g1 g2 n4 n0 n1 n2 n3", 1},
        {"orderbefore", "n3", nullptr, 0, "g0 g1 g2 n0 n1 n2 n4 n3", 1},
        {"orderbefore", "n1", "n1", -1, base, 0},
        {"orderafter", "n0", "n4", 0, "g0 g1 g2 n1 n2 n3 n4 n0", 1},
        {"orderafter", "n3", nullptr, 0, "g0 g1 g2 n3 n0 n1 n2 n4", 1},
        {"orderdecrement", "g0", nullptr, -1, base, 0},
        {"orderdecrement", "n1", nullptr, 0, "g0 g1 g2 n1 n0 n2 n3 n4", 1},
        {"orderincrement", "n4", nullptr, -1, base, 0},
        {"orderincrement", "n1", nullptr, 0, "g0 g1 g2 n0 n2 n1 n3 n4", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + c.box);
        // Each row starts again from base with no notices recorded, so rows do not depend on one
        // another.
        arrange(base);
        EXPECT_EQ(c.want, send(c.message, c.box, c.other ? boxes.at(c.other) : nullptr));
        EXPECT_EQ(c.order, order());
        EXPECT_EQ(c.zorders, zorders());
    }
}

TEST_F(BoxStackingOrder, CanMoveAnswersAtBothEndsOfEachPart)
{
    struct Case {
        const char *box;
        t_ptr_int forward;
        t_ptr_int backward;
    };
    // The ends are those of each part, not of the whole list: g2 cannot go forward although n0
    // follows it, and n0 cannot go backward although g2 precedes it.
    const Case cases[] = {
        {"g0", 1, 0}, {"g1", 1, 1}, {"g2", 0, 1}, {"n0", 1, 0},
        {"n1", 1, 1}, {"n3", 1, 1}, {"n4", 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(c.forward, send("canmoveforward", c.box));
        EXPECT_EQ(c.backward, send("canmovebackward", c.box));
    }
    EXPECT_EQ(base, order());
    EXPECT_EQ(0u, zorders());
}

TEST_F(BoxStackingOrder, ABoxOfAnotherPatcherIsNoPlaceToMoveTo)
{
    // The second patcher's box is a real box of the same class, so the patcher it belongs to is
    // what makes the move fail.
    t_object *q = patcher();
    TestBox *stranger = make_ui(q, box_dictionary("zbplain"));
    ASSERT_NE(nullptr, stranger);
    for (const char *message : {"orderbefore", "orderafter"}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(-1, send(message, "n1", &stranger->box.b_ob));
        EXPECT_EQ(base, order());
        EXPECT_EQ(0u, zorders());
    }
}

// A box whose patcher is gone is in no list: every move refuses and nothing is told.
TEST_F(BoxStackingOrder, ABoxWithoutPatcherRefusesEveryMove)
{
    auto *loose = static_cast<TestBox *>(object_alloc(box_class("zbplain", 0, 0)));
    ASSERT_NE(nullptr, loose);
    // With no atoms there is no patcher to take, so jbox_new fails; the object still exists and
    // has to be freed by the test.
    EXPECT_NE(ZOL_ERR_NONE, jbox_new(&loose->box, 0, 0, nullptr));
    for (const char *message : {"sendtoback", "bringtofront", "bringforward", "sendbackward",
                                "orderdecrement", "orderincrement"}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(-1, reinterpret_cast<t_ptr_int>(object_method(loose, gensym(message))));
    }
    // A null answer is the integer 0 here: the box cannot move.
    EXPECT_EQ(nullptr, object_method(loose, gensym("canmoveforward")));
    object_free(loose);
    EXPECT_EQ(base, order());
}

// Carries results out of the list callback, which gets one pointer argument. The flag sent makes
// the callback act on the first visit only, because linklist_funall calls it for every box.
struct BoxStackingOrderWalk {
    BoxStackingOrder *test = nullptr;
    bool sent = false;
    std::vector<t_ptr_int> answers;
    std::string order_during;
    size_t zorders_during = 0;
};

TEST_F(BoxStackingOrder, WhileTheListIsWalkedThePlainMovesWaitForTheQueue)
{
    // Empties the queue first, so that the drain further down runs the moves this test sends.
    queue_fixture::drain();
    struct Step {
        static void *visit(void *, void *argument) noexcept
        {
            auto *walk = static_cast<BoxStackingOrderWalk *>(argument);
            if (walk->sent) return nullptr;
            walk->sent = true;
            BoxStackingOrder &t = *walk->test;
            const char *const moves[][2] = {{"sendtoback", "n4"}, {"bringtofront", "n0"},
                                            {"bringforward", "g0"}, {"sendbackward", "n2"}};
            for (const auto &move : moves) walk->answers.push_back(t.send(move[0], move[1]));
            // Ordering against a named box acts at once, even during the walk: n3 goes in front of
            // n1 while the four plain moves are still waiting.
            walk->answers.push_back(t.send("orderbefore", "n3", t.boxes.at("n1")));
            walk->order_during = t.order();
            walk->zorders_during = t.zorders();
            return nullptr;
        }
    };
    BoxStackingOrderWalk walk;
    walk.test = this;
    linklist_funall(jpatcher_boxlist(p), reinterpret_cast<method>(Step::visit), &walk);
    EXPECT_EQ((std::vector<t_ptr_int>{0, 0, 0, 0, 0}), walk.answers);
    EXPECT_EQ("g0 g1 g2 n0 n3 n1 n2 n4", walk.order_during);  // only "orderbefore" acted
    EXPECT_EQ(1u, walk.zorders_during);
    EXPECT_EQ("g0 g1 g2 n0 n3 n1 n2 n4", order());
    queue_fixture::drain();
    // The waiting moves run in the order sent, starting from g0 g1 g2 n0 n3 n1 n2 n4. n4 goes to
    // the start of the normal part, n0 to the end, g0 swaps with g1, and n2 then swaps with n1.
    // Four notices join the one from the walk, which makes five.
    EXPECT_EQ("g1 g0 g2 n4 n3 n2 n1 n0", order());
    EXPECT_EQ(5u, zorders());
}

TEST_F(BoxStackingOrder, ABoxFreedBeforeItsTurnIsPassedOver)
{
    queue_fixture::drain();
    struct Step {
        static void *visit(void *, void *argument) noexcept
        {
            auto *walk = static_cast<BoxStackingOrderWalk *>(argument);
            if (!walk->sent) walk->answers.push_back(walk->test->send("sendtoback", "n3"));
            walk->sent = true;
            return nullptr;
        }
    };
    BoxStackingOrderWalk walk;
    walk.test = this;
    linklist_funall(jpatcher_boxlist(p), reinterpret_cast<method>(Step::visit), &walk);
    EXPECT_EQ(std::vector<t_ptr_int>{0}, walk.answers);
    t_object *gone = boxes.at("n3");
    // Both map entries go before the box does, while its move is still in the queue. The drain
    // must then cope with a box that no longer exists and leave the other seven in order.
    labels.erase(gone);
    boxes.erase("n3");
    object_free(gone);
    queue_fixture::drain();
    EXPECT_EQ("g0 g1 g2 n0 n1 n2 n4", order());
}

}  // namespace

}  // namespace ordorder
}  // namespace

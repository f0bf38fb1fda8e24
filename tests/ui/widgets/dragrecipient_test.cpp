// SPDX-License-Identifier: GPL-3.0-or-later
/* A drop target on a real display: a drag started through the toolkit's drag-and-drop container
   and played by the pointer reaches the recipient object as messages; files and text from other
   programs arrive through the toolkit's file and text calls. The poll that repeats the move
   while nothing is offered, the interest test and its fallback, offers kept when a later
   recipient refuses files, one drag for one file list, colours and addresses from text, what
   follows a drop, and the fresh offers a recipient asks for while the drag moves. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/drag/jdrag.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "ui/widgets/dragrecipient.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_attr.h"
#include "zol_windows.h"

namespace {
namespace dragrecipient_test {

// One message as the recipient heard it, with the offers the drag held at that moment.
struct Heard {
    std::string message;
    t_object *drag;
    // For a drag started inside the program this is the source component; for files it is null.
    void *third;
    // The coordinates travel as pointer-sized arguments and are relative to the target component.
    // The two interest questions carry none, so their records hold 0, 0.
    t_ptr_int x, y;
    t_atom_long actions;
};

// What a recipient answers: the actions it offers on "acceptsdrag", its "couldacceptdrag", and
// how many moves ask for the offers again.
struct Answers {
    // The order matters: the first name becomes action 0 of the drag, the second action 1.
    std::vector<std::string> offers;
    t_ptr_int could = 0;
    // Each granted refresh lowers this by one, so a value of 1 makes the next move ask again and
    // leaves the one after it quiet.
    int refreshes = 0;
    std::vector<Heard> heard;
};

// The object header has to stay the first member, because the same address is used both as a
// Recipient and as a t_object. The answers belong to the Target that made the recipient and are
// borrowed here, so they must be set before any message arrives.
struct Recipient {
    t_object ob;
    Answers *answers;
};

void note(Recipient *x, const char *message, t_object *drag, void *third = nullptr,
          void *px = nullptr, void *py = nullptr)
{
    // The actions are counted at the moment of the message. A handler that changes the drag has to
    // call this first, or the record would show its own changes instead of what the caller handed
    // over.
    x->answers->heard.push_back({message, drag, third, reinterpret_cast<t_ptr_int>(px),
                                 reinterpret_cast<t_ptr_int>(py), jdrag_actioncount(drag)});
}

void *recipient_accepts(Recipient *x, t_object *drag, t_object *) noexcept
{
    // Noted before the offers go in: with one offer configured, a properly cleared drag is
    // recorded with 0 actions here and holds 1 when the method returns.
    note(x, "acceptsdrag", drag);
    for (const std::string &offer : x->answers->offers)
        jdrag_add(drag, &x->ob, gensym(offer.c_str()), "Offer %s", nullptr);
    // With no offers the answer is 0, which leads the caller on to "couldacceptdrag".
    return reinterpret_cast<void *>(t_ptr_int(x->answers->offers.empty() ? 0 : 1));
}

// Adds no action whatever it answers. A yes from here therefore gives a target that is interested
// while the drag offers nothing, the state in which the move is polled.
void *recipient_could(Recipient *x, t_object *drag, t_object *) noexcept
{
    note(x, "couldacceptdrag", drag);
    return reinterpret_cast<void *>(x->answers->could);
}

// A handler isn't told which message called it, so the name is baked in as a template argument and
// each message gets a function of its own.
template <const char *Name>
void *recipient_hears(Recipient *x, t_object *drag, t_object *, void *third, void *px,
                      void *py) noexcept
{
    note(x, Name, drag, third, px, py);
    return nullptr;
}

// The extra last argument is an output: writing 1 there asks the caller to clear the actions and
// send "acceptsdrag" again. It is left untouched when no refresh is due.
void *recipient_move(Recipient *x, t_object *drag, t_object *, void *third, void *px, void *py,
                     int32_t *flag) noexcept
{
    note(x, "dragmove", drag, third, px, py);
    if (flag && x->answers->refreshes > 0) {
        --x->answers->refreshes;
        *flag = 1;
    }
    return nullptr;
}

// Named arrays with static storage, because a string literal can't be a template argument.
constexpr char enter_name[] = "dragenter";
constexpr char exit_name[] = "dragexit";
constexpr char drop_name[] = "dragdrop";
constexpr char fail_name[] = "dragfail";

t_class *recipient_class()
{
    // A function-local static, so the class is registered on the first call and shared by every
    // target in the process.
    static t_class *c = test_class_new("zprecipient", sizeof(Recipient), [](t_class *k) {
        class_addmethod(k, as_method(recipient_accepts), "acceptsdrag", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(recipient_could), "couldacceptdrag", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(recipient_hears<enter_name>), enter_name, ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(recipient_move), "dragmove", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(recipient_hears<exit_name>), exit_name, ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(recipient_hears<drop_name>), drop_name, ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(recipient_hears<fail_name>), fail_name, ZOL_ARG_CANT, 0);
    });
    return c;
}

// A component whose drags go to its recipient object.
class Target : public juce::Component, public DragRecipient {
public:
    // Component is the first base and so already constructed when its address is passed to
    // DragRecipient.
    Target() : DragRecipient(this)
    {
        recipient = static_cast<Recipient *>(object_alloc(recipient_class()));
        recipient->answers = &answers;
    }
    // The destructor body runs before the members are destroyed, so the answers still exist while
    // the object that points to them is freed.
    ~Target() override { object_free(&recipient->ob); }
    t_object *getRecipientObject() override { return &recipient->ob; }
    t_object *getRecipientView() override { return nullptr; }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const Heard &h : answers.heard) out.push_back(h.message);
        return out;
    }
    // The messages other than the interest questions, which the toolkit asks at every step.
    std::vector<std::string> events() const
    {
        std::vector<std::string> out;
        for (const Heard &h : answers.heard)
            if (h.message != "acceptsdrag" && h.message != "couldacceptdrag")
                out.push_back(h.message);
        return out;
    }
    Answers answers;
    Recipient *recipient = nullptr;
};

// The window: a drag source at the left, two drop targets beside it.
class Window : public juce::Component, public juce::DragAndDropContainer {
public:
    // First covers x 100 to 249 and second x 250 to 399. A window point of (160, 50) is therefore
    // (60, 50) in first, and (300, 50) is (50, 50) in second.
    Window()
    {
        addAndMakeVisible(source);
        addAndMakeVisible(first);
        addAndMakeVisible(second);
        source.setBounds(0, 0, 100, 200);
        first.setBounds(100, 0, 150, 200);
        second.setBounds(250, 0, 150, 200);
    }
    juce::Component source;
    Target first, second;
};

juce::StringArray file_list(const std::vector<std::string> &paths)
{
    juce::Array<juce::String> names;
    for (const auto &p : paths) names.add(juce::String(p));
    return juce::StringArray(names);
}

class DropTarget : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip returns from here with no window made, which is why TearDown checks the pointer
        // before using it.
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        window = std::make_unique<Window>();
        window->setBounds(100, 100, 400, 200);
        // This creates the native peer that the pointer helper dereferences, so it has to come
        // before any mouse event is sent.
        window->addToDesktop(0);
        window->setVisible(true);
        // The window system maps the window in its own time; positions and pointer events mean
        // little until it is showing.
        ASSERT_TRUE(gui_wait::waitFor([this] { return window->isShowing(); }));
        folder.addFile("notes.txt", "words\n");
        // The eight signature bytes of a PNG with no image after them. The length is passed
        // explicitly so the string is taken as bytes.
        folder.addFile("face.png", std::string("\x89PNG\r\n\x1a\n", 8));
        files = file_list({folder.at("notes.txt"), folder.at("face.png")});
    }
    void TearDown() override
    {
        if (window) window->removeFromDesktop();
        window.reset();
        // The drag object is shared by the whole process and outlives the window. Its actions can
        // name recipients that were freed with the window, so it is reset before the next test
        // uses it.
        jdrag_reset(jdrag_get());
    }
    // The pointer at a point of the window, pressed or not.
    void pointer(juce::Point<int> at, bool pressed)
    {
        // Each event gets a time one millisecond after the last, so the toolkit sees them in order
        // however fast the test runs.
        gui_events::send_mouse(*window->getPeer(), at.toFloat(),
                               pressed ? juce::ModifierKeys::leftButtonModifier
                                       : juce::ModifierKeys(),
                               pressed ? 1.0f : 0.0f, now++);
    }
    // A drag of the process's drag object from the source, as a box or a list row starts one.
    void startDrag(t_object *drag)
    {
        // The toolkit starts a drag only from a mouse source whose button is already down, so the
        // pointer first moves onto the source component and then presses there.
        pointer({50, 100}, false);
        pointer({50, 100}, true);
        const juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
        // The description is the drag's pointer written as a string, which the receiving side
        // turns back into the object. With an empty image the toolkit takes a snapshot of the
        // source component to show under the pointer.
        window->startDragging(juce::String(jdrag_pointerstring(drag)), &window->source,
                              juce::ScaledImage(), false, nullptr, &mouse);
        ASSERT_TRUE(window->isDragAndDropActive());
    }
    // The drag of a text dragged in the program.
    static t_object *newDrag(const char *text)
    {
        return jdrag_frompointerstring(jdrag_starturldrag(text));
    }
    // Declared first so that it is constructed before the window and destroyed after it;
    // components need the toolkit running for their whole life.
    juce::ScopedJuceInitialiser_GUI toolkit;
    std::unique_ptr<Window> window;
    TempFolder folder;
    juce::StringArray files;
    juce::int64 now = juce::Time::currentTimeMillis();
};

TEST_F(DropTarget, AnInternalDragEntersMovesAndDropsWithNoExitAfter)
{
    Target &target = window->first;
    // Having offers also keeps the poll from starting, which would add moves to the exact list
    // expected below.
    target.answers.offers = {"zoffer_a", "zoffer_b"};
    t_object *drag = jdrag_frompointerstring(jdrag_starturldrag("object:metro"));
    startDrag(drag);
    // The first move over the target yields both "dragenter" and "dragmove", the second one more
    // "dragmove": three events from two pointer positions.
    pointer({160, 50}, true);
    pointer({170, 60}, true);
    ASSERT_EQ((std::vector<std::string>{"dragenter", "dragmove", "dragmove"}), target.events());
    EXPECT_EQ("acceptsdrag", target.messages()[0]) << "asked before it hears the drag";
    const Heard &enter = *std::find_if(target.answers.heard.begin(), target.answers.heard.end(),
                                       [](const Heard &h) { return h.message == "dragenter"; });
    EXPECT_EQ(drag, enter.drag);
    EXPECT_EQ(&window->source, enter.third) << "the source component";
    EXPECT_EQ(60, enter.x);
    EXPECT_EQ(50, enter.y);
    // The second position, 170 in the window, less the target's left edge at 100.
    EXPECT_EQ(70, target.answers.heard.back().x);
    target.answers.heard.clear();
    pointer({170, 60}, false);
    EXPECT_EQ(std::vector<std::string>{"dragdrop"}, target.events()) << "no dragexit";
    EXPECT_EQ(70, target.answers.heard.back().x);
    EXPECT_EQ(60, target.answers.heard.back().y);
    int32_t gx = 0, gy = 0;
    jdrag_getglobalcoords(drag, &gx, &gy);
    EXPECT_EQ(window->getScreenX() + 170, gx) << "the action menu opens where the drop was";
    EXPECT_EQ(window->getScreenY() + 60, gy);
    // Not even an interest question reaches a target the pointer never crossed.
    EXPECT_TRUE(window->second.answers.heard.empty());
}

TEST_F(DropTarget, AnInternalDragLeavingOneTargetForAnotherExitsTheFirst)
{
    window->first.answers.offers = {"zoffer_a"};
    window->second.answers.offers = {"zoffer_b"};
    // Put up by hand so that there is a clue to lose; without it the two empty strings checked
    // below would prove nothing.
    jclue_settext(0, "Drop here", "to make a box");
    t_object *drag = jdrag_frompointerstring(jdrag_starturldrag("object:metro"));
    startDrag(drag);
    pointer({160, 50}, true);
    pointer({300, 50}, true);
    EXPECT_EQ((std::vector<std::string>{"dragenter", "dragmove", "dragexit"}),
              window->first.events());
    EXPECT_STREQ("", jclue_headline()) << "the clue goes with the drag";
    EXPECT_STREQ("", jclue_text());
    EXPECT_EQ((std::vector<std::string>{"dragenter", "dragmove"}), window->second.events());
    // Action 0 now comes from the second target: its interest test cleared the first one's offer
    // before adding its own.
    EXPECT_EQ(std::vector<std::string>{"zoffer_b"},
              (std::vector<std::string>{jdrag_actionmessage(drag, 0)->s_name}));
    // Releases the button so that no drag is still active when the window is taken down.
    pointer({300, 50}, false);
}

TEST_F(DropTarget, NothingOfferedPollsTheMoveAtThePointerUntilTheDragLeaves)
{
    Target &target = window->first;
    // Interested but with nothing offered, which is what starts the poll.
    target.answers.could = 1;
    ASSERT_TRUE(target.isInterestedInFileDrag(files));
    target.fileDragEnter(files, 10, 10);
    ASSERT_TRUE(target.isPolling());
    // The poll reads the real pointer, not the coordinates given to fileDragEnter. The point (40,
    // 30) differs from the (10, 10) used there, so the two can't be confused.
    const juce::Point<int> screen = target.localPointToGlobal(juce::Point<int>(40, 30));
    juce::Desktop::setMousePosition(screen);
    const juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    // The toolkit learns of the new position with a delay. Clearing the log before it arrives
    // could leave a poll with the old coordinates in it.
    ASSERT_TRUE(gui_wait::waitFor([&] { return mouse.getScreenPosition().toInt() == screen; }));
    target.answers.heard.clear();
    // Waiting lets the message loop run, so the timer can fire. Two moves are needed to show that
    // it repeats.
    ASSERT_TRUE(gui_wait::waitFor([&] { return target.answers.heard.size() >= 2; }))
        << "two polls";
    for (const Heard &h : target.answers.heard) {
        EXPECT_EQ("dragmove", h.message);
        EXPECT_EQ(40, h.x);
        EXPECT_EQ(30, h.y);
        EXPECT_EQ(nullptr, h.third) << "files have no source component";
    }
    target.fileDragExit(files);
    EXPECT_FALSE(target.isPolling());
    EXPECT_EQ("dragexit", target.messages().back());
}

TEST_F(DropTarget, AnInterestTestAsksAcceptsdragThenCouldacceptdrag)
{
    struct Case {
        const char *label;
        std::vector<std::string> offers;
        t_ptr_int could;
        bool interested;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"offers", {"zoffer_a"}, 0, true, {"acceptsdrag"}},
        {"could", {}, 1, true, {"acceptsdrag", "couldacceptdrag"}},
        {"neither", {}, 0, false, {"acceptsdrag", "couldacceptdrag"}},
    };
    Target &target = window->first;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *drag = newDrag("object:metro");
        // A leftover action with no target. If the interest test didn't clear the drag first, the
        // opening question would be recorded with 1 action instead of 0.
        jdrag_add(drag, nullptr, gensym("zstale"), "left from the last target", nullptr);
        target.answers.offers = c.offers;
        target.answers.could = c.could;
        target.answers.heard.clear();
        const juce::var description(juce::String(jdrag_pointerstring(drag)));
        EXPECT_EQ(c.interested, target.isInterestedInDragSource({description, nullptr, {5, 5}}));
        EXPECT_EQ(c.heard, target.messages());
        EXPECT_EQ(0, target.answers.heard[0].actions) << "asked with the actions cleared";
        // After the call the drag holds 1, 0 and 0 actions for the three cases, so a refused
        // internal drag ends up empty. A refused file drag keeps its earlier offers, as the next
        // test shows.
        EXPECT_EQ(t_atom_long(c.offers.size()), jdrag_actioncount(drag));
    }
}

TEST_F(DropTarget, ARefusedFileInterestKeepsTheOffersMadeBefore)
{
    window->first.answers.offers = {"zoffer_a", "zoffer_b"};
    ASSERT_TRUE(window->first.isInterestedInFileDrag(files));
    // The test never receives a drag object for files, so it takes the pointer from the
    // recipient's log.
    t_object *drag = window->first.answers.heard.back().drag;
    ASSERT_EQ(2, jdrag_actioncount(drag));
    // Second has no offers and a "couldacceptdrag" of 0, so both questions are asked and both are
    // refused.
    EXPECT_FALSE(window->second.isInterestedInFileDrag(files));
    EXPECT_EQ((std::vector<std::string>{"acceptsdrag", "couldacceptdrag"}),
              window->second.messages());
    ASSERT_EQ(2, jdrag_actioncount(drag));
    // Message, target and description are compared one by one, since a matching count alone would
    // miss an offer restored with the wrong owner or text.
    for (t_atom_long i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gensym(i == 0 ? "zoffer_a" : "zoffer_b"), jdrag_actionmessage(drag, i));
        EXPECT_EQ(window->first.getRecipientObject(), jdrag_actiontarget(drag, i));
        EXPECT_STREQ("Offer %s", jdrag_actiondescription(drag, i));
    }
}

TEST_F(DropTarget, OneFileListOverTwoTargetsMakesItsItemsOnce)
{
    window->first.answers.offers = {"zoffer_a"};
    window->second.answers.offers = {"zoffer_b"};
    ASSERT_TRUE(window->first.isInterestedInFileDrag(files));
    window->first.fileDragEnter(files, 10, 10);
    t_object *drag = window->first.answers.heard.back().drag;
    ASSERT_EQ(2, jdrag_itemcount(drag));
    t_object *notes = jdrag_getobject(drag, 0), *face = jdrag_getobject(drag, 1);
    EXPECT_EQ(gensym("textfile"), object_attr_getsym(notes, gensym("dragrole")));
    EXPECT_EQ(gensym("imagefile"), object_attr_getsym(face, gensym("dragrole")));
    window->first.fileDragExit(files);
    ASSERT_TRUE(window->second.isInterestedInFileDrag(files));
    window->second.fileDragEnter(files, 10, 10);
    EXPECT_EQ(drag, window->second.answers.heard.back().drag);
    ASSERT_EQ(2, jdrag_itemcount(drag));
    // Comparing pointers shows that the items were kept; items rebuilt from the same paths would
    // look alike but be other objects.
    EXPECT_EQ(notes, jdrag_getobject(drag, 0)) << "the same items";
    EXPECT_EQ(face, jdrag_getobject(drag, 1));
    const auto other = file_list({folder.at("face.png")});
    ASSERT_TRUE(window->second.isInterestedInFileDrag(other));
    // The list now names one file, so the two old items are replaced by one rather than added to.
    EXPECT_EQ(1, jdrag_itemcount(drag)) << "another list is another drag";
}

TEST_F(DropTarget, AFileDropWithNothingOfferedFailsAndOneWithAnOfferExits)
{
    Target &target = window->first;
    target.answers.could = 1;
    ASSERT_TRUE(target.isInterestedInFileDrag(files));
    target.fileDragEnter(files, 10, 10);
    target.answers.heard.clear();
    target.filesDropped(files, 20, 30);
    EXPECT_EQ(std::vector<std::string>{"dragfail"}, target.messages()) << "and no dragexit";
    EXPECT_FALSE(target.isPolling());
    // The failed drop ended the first drag, so the second half goes through the interest test
    // again, which is where the new offer is added.
    target.answers.offers = {"zoffer_a"};
    ASSERT_TRUE(target.isInterestedInFileDrag(files));
    target.fileDragEnter(files, 10, 10);
    target.answers.heard.clear();
    target.filesDropped(files, 20, 30);
    // A file drop that succeeds is followed by "dragexit", unlike the internal drag above, which
    // ends with "dragdrop" alone.
    EXPECT_EQ((std::vector<std::string>{"dragdrop", "dragexit"}), target.messages());
    EXPECT_EQ(20, target.answers.heard[0].x);
    EXPECT_EQ(30, target.answers.heard[0].y);
    int32_t gx = 0, gy = 0;
    jdrag_getglobalcoords(target.answers.heard[0].drag, &gx, &gy);
    EXPECT_EQ(target.getScreenX() + 20, gx);
    EXPECT_EQ(target.getScreenY() + 30, gy);
}

TEST_F(DropTarget, TextIsAColourWithItsAlphaFirstOrAnAddress)
{
    struct Case {
        const char *text, *role;
        double rgba[4];
        const char *name;
    };
    // The eight digits are alpha, red, green, blue, while the attribute is read as red, green,
    // blue, alpha. So 80ff0000 becomes 1, 0, 0 and 128/255, and 00336699 keeps its colour though
    // its alpha is 0. The prefix must match exactly: "colors:" falls through to an address.
    const Case cases[] = {
        {"color: 80ff0000", "color", {1, 0, 0, 128 / 255.0}, ""},
        {"color: ff0000ff", "color", {0, 0, 1, 1}, ""},
        {"color: 00336699", "color", {0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 0}, ""},
        {"object:metro", "object", {}, "metro"},
        {"http://example.org/a", "url", {}, ""},
        {"colors: 80ff0000", "url", {}, ""},
    };
    Target &target = window->first;
    target.answers.offers = {"zoffer_a"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        target.answers.heard.clear();
        ASSERT_TRUE(target.isInterestedInTextDrag(c.text));
        target.textDragEnter(c.text, 5, 6);
        target.textDropped(c.text, 7, 8);
        // A text drop ends with "dragdrop" and no "dragexit", as an internal one does and a file
        // drop doesn't.
        ASSERT_EQ((std::vector<std::string>{"acceptsdrag", "dragenter", "dragdrop"}),
                  target.messages());
        t_object *drag = target.answers.heard.back().drag;
        EXPECT_EQ(7, target.answers.heard.back().x);
        ASSERT_EQ(1, jdrag_itemcount(drag));
        t_object *item = jdrag_getobject(drag, 0);
        EXPECT_EQ(gensym(c.role), object_attr_getsym(item, gensym("dragrole")));
        EXPECT_STREQ(c.name, jdrag_getitemstring(drag, 0, 0, 0));
        if (std::string(c.role) == "color") {
            double rgba[4] = {};
            object_attr_getdouble_array(item, gensym("color"), 4, rgba);
            // The tolerance is tight enough to demand doubles: 0x66/255 is 0.4, and passing
            // through a float would make it about 0.400000006, off by more than 1e-9.
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.rgba[i], rgba[i], 1e-9) << i;
        }
    }
}

TEST_F(DropTarget, AMoveThatAsksForFreshOffersGetsAcceptsdragAtOnce)
{
    Target &target = window->first;
    target.answers.offers = {"zoffer_a"};
    target.answers.refreshes = 1;
    t_object *drag = newDrag("object:metro");
    const juce::var description(juce::String(jdrag_pointerstring(drag)));
    ASSERT_TRUE(target.isInterestedInDragSource({description, nullptr, {5, 5}}));
    target.itemDragEnter({description, nullptr, {5, 5}});
    target.answers.heard.clear();
    target.itemDragMove({description, nullptr, {8, 9}});
    // The move is heard first and the question follows within the same call, with no further
    // pointer movement needed.
    ASSERT_EQ((std::vector<std::string>{"dragmove", "acceptsdrag"}), target.messages());
    EXPECT_EQ(1, target.answers.heard[0].actions) << "the offer stood during the move";
    EXPECT_EQ(0, target.answers.heard[1].actions) << "cleared before it was asked again";
    EXPECT_EQ(1, jdrag_actioncount(drag));
    target.answers.heard.clear();
    target.itemDragMove({description, nullptr, {9, 9}});
    EXPECT_EQ(std::vector<std::string>{"dragmove"}, target.messages()) << "no flag, no question";
    target.answers.refreshes = 1;
    target.answers.heard.clear();
    // Called with no file interest test or enter before it; the flag is honoured on this path too.
    target.fileDragMove(files, 3, 4);
    EXPECT_EQ((std::vector<std::string>{"dragmove", "acceptsdrag"}), target.messages())
        << "the same for files";
    target.itemDragExit({description, nullptr, {9, 9}});
}

}  // namespace dragrecipient_test
}  // namespace

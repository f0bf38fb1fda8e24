// SPDX-License-Identifier: GPL-3.0-or-later
// The event probe: the last message of a cord in a bubble after a short rest on it.
#include "probe_fixture.h"

#include "support/console_capture.h"

namespace {
namespace probe_event_test {

using namespace probe_fixture;

// Tests the hover probe of message cords: entering a cord starts a wait, show() is called by hand
// to end it, and the bubble's text is compared with the message held in the cord double.
// setMessage writes that message, messageCord puts a cord on a canvas and remembers it in last,
// and the fixture's enter and leave move the hover. told() then reads back what that cord heard,
// so messageCord has to run before last or told() is used.
void setMessage(Cord *c, const char *selector, std::vector<t_atom> atoms, bool truncated = false)
{
    c->message->clear();
    c->truncated = truncated;
    // A null selector stops here with the message already emptied, which is how the "nothing yet"
    // row gets its "no data".
    if (!selector) return;
    t_atom s;
    atom_setsym(&s, gensym(selector));
    c->message->push_back(s);
    for (const t_atom &a : atoms) c->message->push_back(a);
}

t_atom lng(t_atom_long v)
{
    t_atom a;
    atom_setlong(&a, v);
    return a;
}

t_atom sym(const char *s)
{
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

t_atom flt(double v)
{
    t_atom a;
    atom_setfloat(&a, v);
    return a;
}

class EventProbeTest : public ProbeTest {
protected:
    void SetUp() override
    {
        ProbeTest::SetUp();
        // The event probe works only in the box namespace. The last test puts dsp.gen here instead
        // and gets no bubble.
        object_attr_setsym(p, gensym("classnamespace"), gensym("box"));
    }
    CordComponent *messageCord(PatcherComponent *on = nullptr)
    {
        Cord *c = cord({10, 10, 90, 10});
        last = c;
        // Without an argument the cord goes on the fixture's canvas; a test with its own view
        // passes that view here and to probe(), enter() and leave() alike.
        on = on ? on : canvas.get();
        on->addCordComponent(&c->ob);
        return on->findCordComponent(&c->ob);
    }
    EventProbePatcherComponentListener *probe(PatcherComponent *on = nullptr)
    {
        return listener<EventProbePatcherComponentListener>(on);
    }
    // What the event probe told the cord (the signal probe's own messages left out).
    std::vector<std::string> told() const
    {
        std::vector<std::string> out;
        // rfind from position 0 can match only at the start, so "eventprobe_stop" is kept and
        // "startprobe" is dropped.
        for (const std::string &m : *last->heard)
            if (m.rfind("eventprobe", 0) == 0) out.push_back(m);
        return out;
    }
    // The cord of the latest messageCord call, null before the first one. told() dereferences it
    // unchecked.
    Cord *last = nullptr;
};

TEST_F(EventProbeTest, TheTextShowsTheLastMessage)
{
    std::vector<t_atom> twelve;
    for (int i = 1; i <= 12; ++i) twelve.push_back(lng(i));
    // The rows fix which selectors are printed: list, int and float are left out, so list 1 2 3
    // reads "1 2 3", while set and bang stay in the text.
    struct Row {
        const char *name;
        const char *selector;
        std::vector<t_atom> atoms;
        const char *text;
    } rows[] = {{"a list", "list", {lng(1), lng(2), lng(3)}, "1 2 3"},
                {"set foo", "set", {sym("foo")}, "set foo"},
                {"an int", "int", {lng(5)}, "5"},
                {"a float", "float", {flt(0.5)}, "0.5"},
                {"a bare selector", "bang", {}, "bang"},
                {"past ten atoms", "list", twelve, "1 2 3 4 5 6 7 8 9 10 ..."},
                {"nothing yet", nullptr, {}, "no data"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Cord *c = cord({0, 0, 10, 10});
        setMessage(c, row.selector, row.atoms);
        // textFor needs only the cord object, so no hover, wait or bubble is involved.
        EXPECT_EQ(juce::String(row.text), EventProbePatcherComponentListener::textFor(&c->ob));
    }
}

TEST_F(EventProbeTest, TheBubbleComesAfterTheDelayAndFollowsNewMessages)
{
    CordComponent *c = messageCord();
    setMessage(last, "set", {sym("foo")});
    enter(c);
    EXPECT_TRUE(probe()->waiting());
    EXPECT_EQ(nullptr, probe()->getBubble());
    // Leaving early: nothing shown, nothing started.
    leave();
    EXPECT_FALSE(probe()->waiting());
    // The stop message is sent even though no start came before it, because the bubble never
    // opened.
    EXPECT_EQ((std::vector<std::string>{"eventprobe_stop"}), told());
    // Emptied so that the comparisons below see only the second entry's messages.
    last->heard->clear();
    // This entry uses the locked hover part, the first one the unlocked part, so both are covered.
    enter(c, true);
    EXPECT_TRUE(probe()->waiting()) << "the next entry waits again";
    // Called directly so that the result does not depend on a timer running out.
    probe()->show();
    MyBubbleMessageComponent *bubble = probe()->getBubble();
    ASSERT_NE(nullptr, bubble);
    EXPECT_FALSE(probe()->waiting());
    EXPECT_EQ(juce::String("set foo"), bubble->getText());
    EXPECT_TRUE(bubble->isOnDesktop());
    EXPECT_TRUE(bubble->isVisible());
    // The target is 8 by 8 around the fixture's pointer at (300, 200): 300 - 4 = 296 and 200 - 4 =
    // 196.
    EXPECT_EQ(juce::Rectangle<int>(296, 196, 8, 8), bubble->getTarget());
    EXPECT_EQ((std::vector<std::string>{"eventprobe_start"}), told());
    const int narrow = bubble->getWidth();
    setMessage(last, "list", {lng(100), lng(200), lng(300), lng(400), lng(500)});
    // setMessage changes only the stored atoms; this notification is what makes the open bubble
    // read them again.
    cordbadge_cordnotify(canvas.get(), &last->ob, gensym("watchpoint_gotmessage"));
    EXPECT_EQ(juce::String("100 200 300 400 500"), bubble->getText());
    EXPECT_LT(narrow, bubble->getWidth()) << "resized to the new text";
    leave();
    EXPECT_EQ(nullptr, probe()->getBubble());
    EXPECT_EQ((std::vector<std::string>{"eventprobe_start", "eventprobe_stop"}), told());
}

TEST_F(EventProbeTest, WithAltTheTextIsPostedForTheSourceBoxsObject)
{
    CordComponent *c = messageCord();
    Wiretap *stand = wiretap(0, 0);  // any object will do as the source
    last->box1 = &stand->ob;
    setMessage(last, "set", {sym("foo")});
    for (bool alt : {false, true}) {
        SCOPED_TRACE(alt);
        // A new capture for each pass keeps the lines of one pass out of the other's count.
        ConsoleCapture console;
        // Set before the probe shows. The last pass leaves alt held, and the fixture's TearDown
        // releases it.
        juce::ModifierKeys::currentModifiers = alt ? juce::ModifierKeys(juce::ModifierKeys::altModifier) : juce::ModifierKeys();
        enter(c);
        probe()->show();
        EXPECT_EQ(alt ? 1u : 0u, console.count("set foo")) << console.joined();
        // The count check above does not stop the test, and back() on an empty vector is
        // undefined, hence the guard.
        if (alt && !console.lines().empty()) { EXPECT_EQ(&stand->ob, console.lines().back().source); }
        leave();
    }
}

TEST_F(EventProbeTest, ShowsNothingOffTheBoxNamespaceOnSignalCordsOrWithProbingOff)
{
    // Each row differs in one condition from the state that does show a bubble: box namespace,
    // kind 0, probing on.
    struct Row {
        const char *name;
        const char *space;
        char kind;
        bool probing;
    } rows[] = {{"another namespace", "dsp.gen", 0, true}, {"a signal cord", "box", 1, true},
                {"a multichannel cord", "box", 2, true}, {"a matrix cord", "box", 3, true},
                {"probing off", "box", 0, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        t_object *other = patcher();
        object_attr_setsym(other, gensym("classnamespace"), gensym(row.space));
        outlet_eventprobe_enable(row.probing);
        // Built after the namespace and the probing switch are set, so the view starts out under
        // the row's conditions.
        auto on = std::make_unique<PatcherComponent>(other, &view->ob);
        CordComponent *c = messageCord(on.get());
        last->signal = row.kind;
        setMessage(last, "set", {sym("foo")});
        enter(c, false, on.get());
        // Not even the wait begins, so the missing bubble is not just one that is still to come.
        EXPECT_FALSE(probe(on.get())->waiting());
        EXPECT_EQ(nullptr, probe(on.get())->getBubble());
        leave(on.get());
        EXPECT_EQ(nullptr, probe(on.get())->getBubble());
        on.reset();
    }
}

}  // namespace probe_event_test
}  // namespace

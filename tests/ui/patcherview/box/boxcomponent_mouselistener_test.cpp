// SPDX-License-Identifier: GPL-3.0-or-later
// Box listeners of a patcher hear the mouse over its boxes through a window, at box-local points.
#include "support/gui/mouse_events.h"
#include "tests/ui/patcherview/canvas/canvas_fixture.h"

#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/box/BoxComponentMouseListener.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_geometry.h"
#include "zol_patcher.h"

namespace {
namespace boxlistener_test {

// The box and view pointers are kept along with the point, so a test can check which box and which
// view a message was about.
struct Heard {
    std::string selector;
    t_object *box, *view;
    double x, y;
    long modifiers;
};

// The t_object has to come first, since the object system handles a listener through a pointer to
// it. The vector is held by pointer because object_alloc hands out memory without running C++
// constructors; SetUp creates it and listener_free deletes it.
struct Listener {
    t_object ob;
    std::vector<Heard> *heard;
};

// Which is an index into names, so the order of the names must match the numbers used in
// listener_class.
template <int Which>
void *listener_mouse(Listener *x, t_object *box, t_object *view, t_pt pt, long modifiers) noexcept
{
    static const char *const names[] = {"boxmouseenter", "boxmousemove", "boxmouseleave",
                                        "boxmousedown",  "boxmousedrag", "boxmouseup"};
    x->heard->push_back({names[Which], box, view, pt.x, pt.y, modifiers});
    return nullptr;
}

// Registered as the class's free method, so object_free on the listener also releases its vector.
void listener_free(Listener *x) noexcept
{
    delete x->heard;
}

// Built once, on the first call. The class has no constructor, so SetUp allocates the listener
// directly and fills in its vector by hand.
t_class *listener_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolboxlistenertest", nullptr, as_method(listener_free), sizeof(Listener),
                                  nullptr, 0, 0);
        class_addmethod(made, as_method(listener_mouse<0>), "boxmouseenter", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(listener_mouse<1>), "boxmousemove", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(listener_mouse<2>), "boxmouseleave", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(listener_mouse<3>), "boxmousedown", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(listener_mouse<4>), "boxmousedrag", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(listener_mouse<5>), "boxmouseup", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Puts a patcher view in a real window and feeds mouse events to the window's peer, so they find
// their way to the box through the toolkit's own hit testing.
class BoxListenerTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
        box = patcher_fixture::make_box(p, "zptest", 60, 40);
        ASSERT_NE(nullptr, box);
        t_atom a;
        atom_setobj(&a, p);
        view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &a));
        ASSERT_NE(nullptr, view);
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        // The view may already have made a component for the box, and it must not get a second
        // one.
        if (!canvas->findBoxComponent(box)) canvas->addBoxComponent(box);
        listener = static_cast<Listener *>(object_alloc(listener_class()));
        listener->heard = new std::vector<Heard>();
        top = canvas->getTopLevelComponent();
        // Only a component on the desktop has a peer to send events to. ownsWindow records that
        // the window was opened here, so that TearDown closes it only in that case.
        if (!top->isOnDesktop()) {
            top->addToDesktop(0);
            ownsWindow = true;
        }
        if (top->getWidth() < 400 || top->getHeight() < 300) top->setBounds(100, 100, 400, 300);
        if (top != canvas) canvas->setBounds(top->getLocalBounds());
        // The toolkit skips hidden components when it looks for the one under the mouse, so both
        // must be visible.
        top->setVisible(true);
        canvas->setVisible(true);
    }
    // The listener is taken off the patcher before it is freed, so the patcher is not left with a
    // dangling pointer. The window is closed before the view is freed, while top still exists.
    void TearDown() override
    {
        jpatcher_removeboxlistener(p, &listener->ob);
        if (ownsWindow) top->removeFromDesktop();
        object_free(view);
        object_free(listener);
        PatcherTest::TearDown();
    }
    BoxComponent *comp() const { return canvas->findBoxComponent(box); }
    // Moves, presses or releases the mouse at a point of the box, in pixels from its corner
    // (inside the component's margin).
    void send(juce::Point<int> local, juce::ModifierKeys mods)
    {
        // Event times move forward by 10 ms, so each event is later than the one before.
        time += 10;
        juce::ComponentPeer *peer = canvas->getPeer();
        ASSERT_NE(nullptr, peer);
        const int m = comp()->marginPixels();
        // The point goes from the component to the screen and from there to the peer. With a
        // margin of m, the box point (4, 4) is (4 + m, 4 + m) in the component.
        const juce::Point<float> at =
            peer->globalToLocal(comp()->localPointToGlobal(local + juce::Point<int>(m, m)).toFloat());
        gui_events::send_mouse(*peer, at, mods, juce::MouseInputSource::defaultPressure, time);
    }
    // Moves the mouse to the screen point (5, 5). With the window placed at (100, 100) that is
    // outside it, so the next move onto the box counts as entering.
    void leaveWindow()
    {
        juce::ComponentPeer *peer = canvas->getPeer();
        const juce::Point<float> far = peer->globalToLocal(juce::Point<float>(5, 5));
        time += 10;
        gui_events::send_mouse(*peer, far, {}, juce::MouseInputSource::defaultPressure, time);
    }
    std::vector<std::string> selectors() const
    {
        std::vector<std::string> out;
        for (const Heard &h : *listener->heard) out.push_back(h.selector);
        return out;
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *p = nullptr, *box = nullptr, *view = nullptr;
    PatcherComponent *canvas = nullptr;
    juce::Component *top = nullptr;
    bool ownsWindow = false;
    Listener *listener = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// The seven messages come from four events and the departure. The move to (10, 4) gives enter and
// move. The press is at a new point, (4, 4), so a move comes before the down. The drag and the
// release at (20, 8) give one message each, and leaving the window gives the last.
TEST_F(BoxListenerTest, ListenersHearEveryBoxEventAtBoxLocalPointsAtAnyZoom)
{
    ASSERT_GE(jpatcher_addboxlistener(p, &listener->ob), 0);
    const juce::ModifierKeys none, left(juce::ModifierKeys::leftButtonModifier);
    for (double zoom : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(zoom);
        canvas->setZoom(zoom);
        // The zoom keeps the view's centre; bring the box into the window.
        auto *port = canvas->getViewport();
        // Scrolls so that the box lies 50 pixels from the canvas's corner on both axes: a box
        // found at (170, 130) needs a scroll of (120, 80).
        const juce::Point<int> shift = comp()->getScreenPosition() - canvas->getScreenPosition() - juce::Point<int>(50, 50);
        port->setViewPosition(port->getViewPosition() + shift);
        // Unless the whole box is within the canvas, the points sent below could miss it.
        ASSERT_TRUE(canvas->getScreenBounds().contains(comp()->getScreenBounds()));
        // Moving away before clearing drops whatever the last round, the zoom or the scroll
        // caused, so each zoom starts with the mouse outside the box.
        leaveWindow();
        listener->heard->clear();
        // Turns box units into pixels. At 1.5, (4, 4) becomes (6, 6) and (20, 8) becomes (30, 12);
        // the points used are whole pixels at all three zooms, so nothing is lost to rounding and
        // the listener's points can be checked exactly.
        auto px = [zoom](double x, double y) {
            return juce::Point<int>(int(std::lround(x * zoom)), int(std::lround(y * zoom)));
        };
        send(px(10, 4), none);
        send(px(4, 4), left);  // clear of the rounded corner
        send(px(20, 8), left);
        send(px(20, 8), none);
        leaveWindow();
        EXPECT_EQ((std::vector<std::string>{"boxmouseenter", "boxmousemove", "boxmousemove", "boxmousedown", "boxmousedrag",
                                            "boxmouseup", "boxmouseleave"}),
                  selectors());
        ASSERT_GE(listener->heard->size(), 4u);
        for (const Heard &h : *listener->heard) {
            EXPECT_EQ(box, h.box) << h.selector;
            EXPECT_EQ(view, h.view) << h.selector;
        }
        const Heard *down = nullptr;
        for (const Heard &h : *listener->heard)
            if (h.selector == "boxmousedown") down = &h;
        ASSERT_NE(nullptr, down);
        // The box's top-left corner is (0, 0), whatever the zoom.
        EXPECT_DOUBLE_EQ(4.0, down->x);
        EXPECT_DOUBLE_EQ(4.0, down->y);
        EXPECT_EQ(16, down->modifiers & 16);
        // Entry 1 is the move that follows the enter, sent at (10, 4).
        const Heard &move = (*listener->heard)[1];
        EXPECT_NEAR(10.0, move.x, 1e-9);
        EXPECT_NEAR(4.0, move.y, 1e-9);
    }
}

// A box showing a canvas of its own: the mouse crossing into that canvas and out again is told
// once each way, at the box point, as every other event.
TEST_F(BoxListenerTest, ACanvasInsideTheBoxIsEnteredAndLeftOnce)
{
    t_object *inner = patcher();
    t_atom a;
    atom_setobj(&a, inner);
    t_object *innerView =
        static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &a));
    ASSERT_NE(nullptr, innerView);
    PatcherComponent *innerCanvas = reinterpret_cast<PatcherView *>(innerView)->canvas;
    ASSERT_NE(nullptr, innerCanvas);
    comp()->addAndMakeVisible(*innerCanvas);
    // The inner canvas covers the whole component, so the mouse events land on it and not on the
    // box component itself.
    innerCanvas->setBounds(comp()->getLocalBounds());
    ASSERT_GE(jpatcher_addboxlistener(p, &listener->ob), 0);
    leaveWindow();
    listener->heard->clear();
    send({10, 8}, {});
    send({12, 9}, {});
    leaveWindow();
    // Moves are left out, since only the crossings are counted here. A second enter or leave,
    // caused by passing between the box and its inner canvas, would make the list longer.
    std::vector<Heard> crossings;
    for (const Heard &h : *listener->heard)
        if (h.selector != "boxmousemove") crossings.push_back(h);
    std::vector<std::string> names;
    for (const Heard &h : crossings) names.push_back(h.selector);
    EXPECT_EQ((std::vector<std::string>{"boxmouseenter", "boxmouseleave"}), names);
    if (!crossings.empty()) {
        // The listener must be told of the outer box and the outer view, although the mouse is
        // over the inner canvas.
        EXPECT_EQ(box, crossings[0].box);
        EXPECT_EQ(view, crossings[0].view);
        EXPECT_NEAR(10.0, crossings[0].x, 1e-9);
        EXPECT_NEAR(8.0, crossings[0].y, 1e-9);
    }
    jpatcher_removeboxlistener(p, &listener->ob);
    // TearDown frees only the outer view, so the inner one is freed here, while the box component
    // that shows its canvas still exists.
    object_free(innerView);
}

// Covers three states in turn: no listener yet, one added and removed again, and one added a
// second time. A removal must silence the listener without keeping it from being added later.
TEST_F(BoxListenerTest, NothingIsToldWithoutListenersOrAfterRemoval)
{
    send({2, 2}, {});
    ASSERT_GE(jpatcher_addboxlistener(p, &listener->ob), 0);
    jpatcher_removeboxlistener(p, &listener->ob);
    send({3, 3}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    send({3, 3}, {});
    EXPECT_TRUE(listener->heard->empty());
    ASSERT_GE(jpatcher_addboxlistener(p, &listener->ob), 0);
    // The mouse is already over the box, so the step from (3, 3) to (4, 4) is enough for the
    // listener to hear something.
    send({4, 4}, {});
    EXPECT_FALSE(listener->heard->empty());
}

// Ctrl and the right button set two bits each, 1 + 4 = 5 and 32 + 128 = 160. The last two rows
// check that flags combine by OR: shift with ctrl is 7, left with right is 176. No window is
// needed, so this is a plain TEST without the fixture.
TEST(BoxListenerBits, ModifierBitsOfTheKeysAndButtons)
{
    using M = juce::ModifierKeys;
    const struct {
        int flags;
        long bits;
    } rows[] = {{0, 0},
                {M::ctrlModifier, 1 | 4},
                {M::shiftModifier, 2},
                {M::altModifier, 8},
                {M::leftButtonModifier, 16},
                {M::rightButtonModifier, 32 | 128},
                {M::middleButtonModifier, 64},
                {M::shiftModifier | M::ctrlModifier, 1 | 2 | 4},
                {M::leftButtonModifier | M::rightButtonModifier, 16 | 32 | 128}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.flags);
        // Caps Lock comes from the display's keyboard state, not from these flags.
        EXPECT_EQ(row.bits, BoxComponentMouseListener::modifierBits(M(row.flags)) & ~256L);
    }
}

}  // namespace boxlistener_test
}  // namespace

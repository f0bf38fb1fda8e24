// SPDX-License-Identifier: GPL-3.0-or-later
// Objects that listen to a view's mouse: what they hear, in canvas units, and their removal.
#include "canvas_fixture.h"

#include <cmath>

#include "support/gui/mouse_events.h"
#include "ui/patcherview/canvas/PatcherviewMouseListener.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_geometry.h"

namespace {
namespace mouselisteners_test {

// Registers a small recording object as a mouse listener of a patcher view and checks what it is
// told. Events enter at the window: a canvas point is converted to screen and then window
// coordinates, the toolkit dispatches it, and the view's listener calls the client's method, which
// appends a record to the client's list. A client hears nothing until it is added, and the fixture
// takes its own client off before freeing the view and then the client. Records of plain mouse
// events carry zero for the wheel amounts.
struct Heard {
    std::string selector;
    t_object *view;
    double x, y;
    long modifiers;
    double dx, dy;
};

// The object header has to come first so that a Client pointer can serve as a t_object. The list
// is held by pointer because object_alloc runs no C++ constructor; whoever allocates a client also
// creates its list.
struct Client {
    t_object ob;
    std::vector<Heard> *heard;
};

// One handler for seven messages: the number picks the recorded name, so it must agree with the
// name the instance is registered under. For example, client_mouse<3> records mousedown and is
// registered as mousedown.
template <int Which>
void *client_mouse(Client *x, t_object *view, t_pt pt, long modifiers) noexcept
{
    static const char *const names[] = {"mousemove", "mouseenter", "mouseleave", "mousedown",
                                        "mousedrag", "mouseup", "mousedoubleclick"};
    x->heard->push_back({names[Which], view, pt.x, pt.y, modifiers, 0, 0});
    return nullptr;
}

void *client_wheel(Client *x, t_object *view, t_pt pt, long modifiers, double dx, double dy) noexcept
{
    x->heard->push_back({"mousewheel", view, pt.x, pt.y, modifiers, dx, dy});
    return nullptr;
}

// Runs through object_free, so the list goes with its client and must not be read afterwards.
void client_free(Client *x) noexcept
{
    delete x->heard;
}

t_class *client_class()
{
    // The static makes the class once, on the first call; later calls return the same one instead
    // of registering the name again.
    static t_class *c = [] {
        // No creation method is given, so clients come from object_alloc and are filled in by
        // hand.
        t_class *made = class_new("zolmouseclient", nullptr, as_method(client_free), sizeof(Client), nullptr, 0, 0);
        // ZOL_ARG_CANT marks methods that take C arguments directly instead of atoms, so the
        // signatures above must match what the sender passes.
        class_addmethod(made, as_method(client_mouse<0>), "mousemove", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(client_mouse<1>), "mouseenter", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(client_mouse<2>), "mouseleave", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(client_mouse<3>), "mousedown", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(client_mouse<4>), "mousedrag", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(client_mouse<5>), "mouseup", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(client_mouse<6>), "mousedoubleclick", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(client_wheel), "mousewheel", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class MouseListenerTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        t_atom a;
        atom_setobj(&a, patcher());
        view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &a));
        ASSERT_NE(nullptr, view);
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        client = static_cast<Client *>(object_alloc(client_class()));
        client->heard = new std::vector<Heard>();
        // Whatever holds the canvas goes on screen, so that events come through a window.
        top = canvas->getTopLevelComponent();
        // Remembers whether the window was opened here, so that TearDown takes down only what this
        // fixture put up.
        if (!top->isOnDesktop()) {
            top->addToDesktop(0);
            ownsWindow = true;
        }
        // Makes room for the points the tests use, which lie up to 130 by 80 units from the
        // visible corner.
        if (top->getWidth() < 400 || top->getHeight() < 300) top->setBounds(100, 100, 400, 300);
        if (top != canvas) canvas->setBounds(top->getLocalBounds());
        top->setVisible(true);
        canvas->setVisible(true);
    }
    void TearDown() override
    {
        // Some tests have already removed the client; the call then returns -1, which is ignored
        // here.
        object_method(view, gensym("removemouselistener"), client);
        // Must come before the view is freed, because top may be the view's own canvas.
        if (ownsWindow) top->removeFromDesktop();
        object_free(view);
        object_free(client);
        PatcherTest::TearDown();
    }
    // The method's result comes back in a pointer, so it is turned into a number: 0 for success,
    // -1 for failure.
    long add(t_object *c) { return long(reinterpret_cast<t_ptr_int>(object_method(view, gensym("addmouselistener"), c))); }
    long remove(t_object *c) { return long(reinterpret_cast<t_ptr_int>(object_method(view, gensym("removemouselistener"), c))); }
    // Moves, presses or releases the mouse over the canvas point (x, y) through the window.
    void send(double x, double y, juce::ModifierKeys mods)
    {
        // Each event is 10 ms after the last, which keeps the times rising and puts two quick
        // presses close enough for a double-click.
        time += 10;
        juce::ComponentPeer *peer = canvas->getPeer();
        ASSERT_NE(nullptr, peer);
        const juce::Point<int> screen = canvas->canvasToScreenPoint(x, y);
        const juce::Point<float> at = peer->globalToLocal(screen.toFloat());
        gui_events::send_mouse(*peer, at, mods, juce::MouseInputSource::defaultPressure, time);
    }
    void wheel(double x, double y, float dx, float dy)
    {
        time += 10;
        juce::ComponentPeer *peer = canvas->getPeer();
        const juce::Point<float> at = peer->globalToLocal(canvas->canvasToScreenPoint(x, y).toFloat());
        juce::MouseWheelDetails w{dx, dy, false, false, false};
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, at, time, w);
    }
    // Constructed before SetUp and destroyed after TearDown, so the toolkit is running for as long
    // as the view and its window exist.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    juce::Component *top = nullptr;
    bool ownsWindow = false;
    Client *client = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST_F(MouseListenerTest, TheClientHearsEveryMouseEventAtItsCanvasPointAtAnyZoomAndScroll)
{
    ASSERT_EQ(0, add(&client->ob));
    const juce::ModifierKeys none, left(juce::ModifierKeys::leftButtonModifier);
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        canvas->setZoom(zoom);
        canvas->getViewport()->setViewPosition(canvas->getViewport()->getViewPosition() + juce::Point<int>(13, 7));
        // Drops whatever zooming, scrolling or the previous round's exit produced, so the indexes
        // below start at the first move.
        client->heard->clear();
        // Points inside what the viewport shows, whole canvas units from its corner.
        const juce::Point<double> o = canvas->visiblePatcherArea().getPosition();
        const double ox = std::ceil(o.x), oy = std::ceil(o.y);
        send(ox + 100, oy + 50, none);
        send(ox + 110, oy + 60, none);
        send(ox + 110, oy + 60, left);
        send(ox + 120, oy + 70, left);
        send(ox + 120, oy + 70, none);
        send(ox + 120, oy + 70, left);
        send(ox + 120, oy + 70, none);
        send(ox + 120, oy + 70, left);  // a second click at once: a double-click
        send(ox + 120, oy + 70, none);
        wheel(ox + 130, oy + 80, 0.25f, -0.5f);
        std::vector<std::string> selectors;
        for (const Heard &h : *client->heard) {
            selectors.push_back(h.selector);
            EXPECT_EQ(view, h.view) << h.selector;
        }
        // Three entries are easy to miss. Entering the canvas adds mouseenter before the first
        // mousemove, mousedoubleclick follows the second release instead of the press, and the
        // wheel event at a new point first causes a mousemove there.
        const std::vector<std::string> want = {"mouseenter", "mousemove", "mousemove", "mousedown",
                                               "mousedrag", "mouseup", "mousedown", "mouseup",
                                               "mousedown", "mouseup", "mousedoubleclick",
                                               "mousemove", "mousewheel"};
        EXPECT_EQ(want, selectors);
        // Screen points are whole pixels, so a point may be off by up to one pixel: 1 canvas unit
        // at zoom 1, half a unit at zoom 2.
        const double slack = 1.0 / zoom + 1e-6;
        // The index refers to the list of wanted messages: 4 is the drag to (120, 70), 12 the
        // wheel at (130, 80).
        const struct {
            size_t index;
            double x, y;
        } points[] = {{1, 100, 50}, {2, 110, 60}, {3, 110, 60}, {4, 120, 70}, {10, 120, 70}, {11, 130, 80}, {12, 130, 80}};
        for (const auto &p : points) {
            if (p.index >= client->heard->size()) break;
            const Heard &h = (*client->heard)[p.index];
            EXPECT_NEAR(ox + p.x, h.x, slack) << h.selector;
            EXPECT_NEAR(oy + p.y, h.y, slack) << h.selector;
        }
        // The checks below use fixed positions, so they run only when the count is right.
        if (client->heard->size() == want.size()) {
            EXPECT_EQ(16, (*client->heard)[3].modifiers & 16) << "left button down";
            EXPECT_EQ(0.25, client->heard->back().dx);
            EXPECT_EQ(-0.5, client->heard->back().dy);
        }
        // Leaves the canvas so that the next zoom begins with a mouseenter again.
        send(ox + 900, oy + 900, none);  // out of the canvas
    }
}

TEST_F(MouseListenerTest, ModifierBitsFollowTheKeysAndButtons)
{
    using M = juce::ModifierKeys;
    // Some flags set two bits: Ctrl gives 1 + 4 = 5 and the right button 32 + 128 = 160. Combined
    // flags simply add up, so Shift, Alt and the right button give 2 + 8 + 160 = 170.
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
                {M::shiftModifier | M::altModifier | M::rightButtonModifier, 2 | 8 | 32 | 128}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.flags);
        EXPECT_EQ(row.bits, PatcherviewMouseListener::modifierBits(M(row.flags)));
    }
}

TEST_F(MouseListenerTest, RemovingTakesOnlyThatClientsListenersOffTheCanvas)
{
    auto *other = static_cast<Client *>(object_alloc(client_class()));
    other->heard = new std::vector<Heard>();
    EXPECT_EQ(-1, remove(&client->ob)) << "none yet";
    ASSERT_EQ(0, add(&client->ob));
    ASSERT_EQ(0, add(&other->ob));
    // A null client is refused with -1 and leaves the listeners already there alone.
    EXPECT_EQ(-1, add(nullptr));
    EXPECT_EQ(0, remove(&client->ob));
    EXPECT_EQ(-1, remove(&client->ob));
    send(100, 50, juce::ModifierKeys());
    send(110, 50, juce::ModifierKeys());
    EXPECT_TRUE(client->heard->empty());
    EXPECT_FALSE(other->heard->empty());
    EXPECT_EQ(0, remove(&other->ob));
    // Emptied first, so that anything found after the next move must have come after the removal.
    other->heard->clear();
    send(120, 50, juce::ModifierKeys());
    EXPECT_TRUE(other->heard->empty());
    object_free(other);
}

// The view goes with listeners still on it (TearDown removes only the fixture's client's): it
// deletes them, or the toolkit's leak report and the leak checker fail the program at exit.
TEST_F(MouseListenerTest, AViewGoingTakesTheListenersLeftOnIt)
{
    auto *other = static_cast<Client *>(object_alloc(client_class()));
    other->heard = new std::vector<Heard>();
    ASSERT_EQ(0, add(&other->ob));
    // Adding the same client again also succeeds. Neither is removed here, so the view still has
    // them when it is freed.
    ASSERT_EQ(0, add(&other->ob));
    send(100, 50, juce::ModifierKeys());
    EXPECT_FALSE(other->heard->empty());
    object_free(other);  // a listener outliving its client never calls it
}

}  // namespace mouselisteners_test
}  // namespace

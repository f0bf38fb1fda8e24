// SPDX-License-Identifier: GPL-3.0-or-later
/* The event hook inside the toolkit's own dispatch: a real window on the display gets X events
   sent to it (a button press, a key press, a request to close), a paint pass and a command, and
   the message loop runs an asynchronous call and a timer; each handler reads the event context
   current while it runs. */
// The window's X events need the X headers, before any toolkit include.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/patcherview/setup/PatcherviewEventContextListener.h"
#include "ui/patcherview/setup/view_setup.h"
#include "zol_eventcontext.h"
#include "zol_object.h"

namespace juce {
// Added to the toolkit by its patch: the hook its dispatch calls after each event.
extern void (*eventContextEnd)();
}  // namespace juce

namespace {
namespace eventcontext_dispatch_test {

struct Seen {
    bool seen = false;
    int32_t kind = -1, variant = -1;
    t_object *data = nullptr;
    void take()
    {
        t_eventcontext *c = eventcontext_get();
        seen = true;
        kind = c ? c->kind : -1;
        variant = c ? c->variant : -1;
        data = c ? c->data : nullptr;
    }
};

class Probe : public juce::Component, public juce::ApplicationCommandTarget {
public:
    Probe() { setWantsKeyboardFocus(true); }
    void mouseDown(const juce::MouseEvent &) override { mouse.take(); }
    bool keyPressed(const juce::KeyPress &) override
    {
        key.take();
        return true;
    }
    void paint(juce::Graphics &g) override
    {
        painting.take();
        g.fillAll(juce::Colours::white);
    }
    void userTriedToCloseWindow() override { front.take(); }

    ApplicationCommandTarget *getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID> &commands) override { commands.add(1); }
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo &info) override
    {
        info.setInfo("probe", "probe", "test", 0);
    }
    bool perform(const InvocationInfo &) override
    {
        command.take();
        return true;
    }

    Seen mouse, key, painting, front, command;
};

void send_x_event(::Window window, XEvent event)
{
    auto *x = juce::X11Symbols::getInstance();
    ::Display *display = juce::XWindowSystem::getInstance()->getDisplay();
    event.xany.display = display;
    event.xany.window = window;
    x->xSendEvent(display, window, False, 0, &event);
    x->xFlush(display);
}

// Runs the message loop until the handler has run (or the loop gave up: a bounded count).
// Events the display library already read from the connection wait in its queue, where the
// loop's wait on the connection cannot see them: a client message of no type, which the
// toolkit ignores, makes the connection readable again so that the queue is emptied.
bool dispatch_until(const Seen &seen, ::Window window)
{
    auto *x = juce::X11Symbols::getInstance();
    ::Display *display = juce::XWindowSystem::getInstance()->getDisplay();
    for (int i = 0; i < 2500 && !seen.seen; ++i) {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        if (!seen.seen && x->xPending(display) > 0) {
            XEvent nudge{};
            nudge.xclient.type = ClientMessage;
            nudge.xclient.format = 32;
            send_x_event(window, nudge);
        }
    }
    return seen.seen;
}


TEST(EventHookDispatch, HandlersRunInsideTheirEventContext)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    patcherview_ui_quit();
    patcherview_setup();
    // Any object serves as the window the peer carries.
    std::unique_ptr<t_object, t_zol_err (*)(void *)> owned(
        static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("drawercontroller"), 0, nullptr)),
        object_free);
    t_object *window = owned.get();
    ASSERT_NE(nullptr, window);
    Probe probe;
    probe.setBounds(50, 50, 200, 150);
    probe.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    probe.setVisible(true);
    juce::ComponentPeer *peer = probe.getPeer();
    ASSERT_NE(nullptr, peer);
    patcherview_seteventcontextparam(peer, window);
    auto handle = reinterpret_cast<::Window>(peer->getNativeHandle());
    // Shown once it has painted: the display has mapped it.
    ASSERT_TRUE(dispatch_until(probe.painting, handle));
    t_eventcontext *outside = eventcontext_get();

    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.button = Button1;
    press.xbutton.x = 20;
    press.xbutton.y = 20;
    send_x_event(handle, press);
    ASSERT_TRUE(dispatch_until(probe.mouse, handle));
    XEvent release = press;
    release.xbutton.type = ButtonRelease;
    send_x_event(handle, release);

    probe.grabKeyboardFocus();
    XEvent key{};
    key.xkey.type = 2;  // X11 KeyPress, a name the toolkit takes for its own class
    key.xkey.keycode = 38;  // a letter key on the virtual keyboard
    send_x_event(handle, key);
    const bool keyed = dispatch_until(probe.key, handle);

    // The window manager's request to close the window.
    const auto &atoms = juce::XWindowSystem::getInstance()->getAtoms();
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.message_type = atoms.protocols;
    close.xclient.format = 32;
    close.xclient.data.l[0] =
        static_cast<long>(atoms.protocolList[juce::XWindowSystemUtilities::Atoms::DELETE_WINDOW]);
    send_x_event(handle, close);
    ASSERT_TRUE(dispatch_until(probe.front, handle));

    probe.painting = {};
    probe.repaint();
    peer->performAnyPendingRepaintsNow();
    // A loaded display may hand the paint over later than the pending repaint.
    ASSERT_TRUE(probe.painting.seen || dispatch_until(probe.painting, handle));

    juce::ApplicationCommandManager commands;
    commands.registerAllCommandsForTarget(&probe);
    commands.setFirstCommandTarget(&probe);
    ASSERT_TRUE(commands.invokeDirectly(1, false) || probe.command.seen);
    juce::ApplicationCommandTarget::InvocationInfo info(1);
    commands.invoke(info, false);
    ASSERT_TRUE(probe.command.seen);

    const struct {
        const char *name;
        const Seen &seen;
        int32_t variant;
        t_object *data;
    } rows[] = {
        {"mouse", probe.mouse, ZOL_EVENT_VARIANT_MOUSE, window},
        {"window", probe.front, ZOL_EVENT_VARIANT_WINDOW, window},
        {"paint", probe.painting, ZOL_EVENT_VARIANT_PAINT, window},
        {"command", probe.command, ZOL_EVENT_VARIANT_COMMAND, nullptr},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ZOL_EVENT_UI, r.seen.kind);
        EXPECT_EQ(r.variant, r.seen.variant);
        EXPECT_EQ(r.data, r.seen.data);
    }
    EXPECT_TRUE(keyed);
    if (keyed) {
        EXPECT_EQ(ZOL_EVENT_UI, probe.key.kind);
        EXPECT_EQ(ZOL_EVENT_VARIANT_KEYBOARD, probe.key.variant);
        EXPECT_EQ(window, probe.key.data);
    }
    // After each dispatch the context outside it is current again.
    EXPECT_EQ(outside, eventcontext_get());

    patcherview_seteventcontextparam(peer, nullptr);
    probe.removeFromDesktop();
}

// A second listener that opens no context: it keeps the toolkit's event types of the events in
// dispatch, innermost last; listening while it lives.
class TypeRecorder : public PatcherviewEventContextListener {
public:
    TypeRecorder() { eventcontext_addlistener(this); }
    ~TypeRecorder() override { eventcontext_removelistener(this); }
    void begin(int kind, void *) override { open.push_back(kind); }
    void end() override
    {
        if (!open.empty()) open.pop_back();
    }
    std::vector<int> open;
};

struct Handled {
    bool ran = false;
    std::vector<int> types;  // the recorder's open types inside the handler
    Seen context;
};

class OneShotTimer : public juce::Timer {
public:
    void timerCallback() override
    {
        stopTimer();
        if (fire) fire();
    }
    std::function<void()> fire;
};

// Runs the message loop until the handler has run, a bounded number of passes.
bool run_until(const Handled &handled)
{
    for (int i = 0; i < 1000 && !handled.ran; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    return handled.ran;
}

TEST(EventHookDispatch, AsynchronousCallsAndTimersRunInsideTheirEventContext)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    patcherview_ui_quit();
    patcherview_setup();
    TypeRecorder recorder;

    OneShotTimer timer;
    const struct {
        const char *name;
        int type;
        std::function<void(std::function<void()>)> start;
    } rows[] = {
        {"asynchronous call", 5,
         [](std::function<void()> f) { juce::MessageManager::callAsync(std::move(f)); }},
        {"timer", 6,
         [&timer](std::function<void()> f) {
             timer.fire = std::move(f);
             timer.startTimer(1);
         }},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        t_eventcontext *outside = eventcontext_get();
        Handled handled;
        r.start([&handled, &recorder] {
            handled.types = recorder.open;
            handled.context.take();
            handled.ran = true;
        });
        ASSERT_TRUE(run_until(handled));
        EXPECT_EQ(std::vector<int>{r.type}, handled.types);
        EXPECT_EQ(ZOL_EVENT_UI, handled.context.kind);
        EXPECT_EQ(ZOL_EVENT_VARIANT_NONE, handled.context.variant);
        EXPECT_EQ(nullptr, handled.context.data);
        EXPECT_TRUE(recorder.open.empty());
        EXPECT_EQ(outside, eventcontext_get());
    }
}

// The only listener leaves while its event runs: the context it opened still ends with the
// event, and the toolkit is unhooked only then.
TEST(EventHookDispatch, AListenerLeavingInsideItsEventStillClosesTheContext)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    patcherview_ui_quit();
    patcherview_setup();
    // Alone: the views' own listener steps aside meanwhile.
    PatcherviewEventContextListener *views = patcherview_eventhook();
    eventcontext_removelistener(views);
    auto own = std::make_unique<PatcherviewEventContextListener>();
    eventcontext_addlistener(own.get());
    t_eventcontext *outside = eventcontext_get();
    Handled handled;
    bool hookedAfterLeaving = false;
    juce::MessageManager::callAsync([&] {
        handled.context.take();
        eventcontext_removelistener(own.get());
        own.reset();
        hookedAfterLeaving = juce::eventContextEnd != nullptr;
        handled.ran = true;
    });
    ASSERT_TRUE(run_until(handled));
    EXPECT_EQ(ZOL_EVENT_UI, handled.context.kind);
    EXPECT_TRUE(hookedAfterLeaving) << "the event under way keeps its end";
    EXPECT_EQ(outside, eventcontext_get());
    EXPECT_TRUE(juce::eventContextEnd == nullptr) << "no listener: the toolkit is unhooked";
    if (own) eventcontext_removelistener(own.get());
    eventcontext_addlistener(views);
}

}  // namespace eventcontext_dispatch_test
}  // namespace

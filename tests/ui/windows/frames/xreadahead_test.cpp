// SPDX-License-Identifier: GPL-3.0-or-later
/* Events that a round trip on the toolkit's X connection reads ahead into the connection's own
   queue, while no event callback runs (a clipboard or pointer query from a timer or a posted
   call), still reach their window: the message loop dispatches them before it sleeps, though
   the connection's socket has nothing more to say. A key sent to a window is read ahead this
   way and must arrive. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <memory>
#include <vector>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"

namespace {
namespace xreadahead_test {

struct KeyTarget : juce::Component {
    bool keyPressed(const juce::KeyPress &) override
    {
        ++keys;
        return true;
    }
    int keys = 0;
};

// The loop's descriptor for the X connection: the one socket whose peer has a name.
int x_connection_fd()
{
    for (int fd : juce::LinuxEventLoopInternal::getRegisteredFds()) {
        sockaddr_un peer{};
        socklen_t size = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) == 0 &&
            peer.sun_family == AF_UNIX && size > sizeof(sa_family_t))
            return fd;
    }
    return -1;
}

bool readable(int fd, int wait_ms)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, wait_ms) > 0;
}

class XReadAhead : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        sender = window_manager_names::names_connection();
        target = std::make_unique<KeyTarget>();
        target->setBounds(10, 10, 40, 40);
        target->setWantsKeyboardFocus(true);
        target->addToDesktop(0);
        target->setVisible(true);
        target->grabKeyboardFocus();
    }
    void TearDown() override
    {
        target.reset();
        toolkit.reset();
    }

    // A key press from another client, straight to the window.
    void sendKey()
    {
        XKeyEvent key{};
        key.type = 2;  // KeyPress, a name the toolkit takes over
        key.display = sender;
        key.window = static_cast<Window>(
            reinterpret_cast<uintptr_t>(target->getPeer()->getNativeHandle()));
        key.root = DefaultRootWindow(sender);
        key.keycode = XKeysymToKeycode(sender, XK_a);
        key.same_screen = True;
        XSendEvent(sender, key.window, False, KeyPressMask, reinterpret_cast<XEvent *>(&key));
        XSync(sender, False);
    }

    ::Display *sender = nullptr;  // the names' connection, another client than the toolkit
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<KeyTarget> target;
};

TEST_F(XReadAhead, KeyReadAheadByARoundTripReachesItsWindow)
{
    const int fd = x_connection_fd();
    ASSERT_GE(fd, 0);
    sendKey();
    // The key reaches the toolkit's socket; the server sends it there without being asked.
    ASSERT_TRUE(readable(fd, 30000));
    // Round trips outside any event callback read it into the connection's queue, with
    // whatever else came, until the socket is quiet.
    for (int i = 0; i < 1000 && readable(fd, 0); ++i)
        juce::ModifierKeys::getCurrentModifiersRealtime();
    ASSERT_FALSE(readable(fd, 0));
    ASSERT_EQ(0, target->keys);

    // Nothing more comes on the socket: only the loop's look into the queue finds the key.
    EXPECT_TRUE(gui_wait::waitFor([&] { return target->keys > 0; }));
    EXPECT_EQ(1, target->keys);
}

}  // namespace xreadahead_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The connection to a local host program: each text's frame byte for byte on the wire, a port
   nobody listens on (nothing sent, nothing kept, one error, the next text tries again), the
   toolkit connection's own connect that leaves the flag clear, a peer that went away (the next
   text reconnects first), the console notes of made and lost connections, and the
   "ipcwrapper" object's messages with the host's answers reaching its receiver on the reader
   thread. Servers listen on the loopback address only. */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "hosting/connections/ipcwrapper_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "tests/hosting/connections/connection_test_support.h"
#include "tests/hosting/connections/message_loop.h"
#include "support/console_capture.h"
#include "support/test_class.h"

namespace {
namespace ipcwrapper_test {

using Bytes = std::vector<unsigned char>;
using connection_test::free_port;

using message_loop::hang_guard_ms;
using message_loop::pump_until;
using IpcWrapper = message_loop::Test;

/* What a frame of the toolkit's connection holds: header number and length as little-endian
   words, then the payload. */
Bytes frame_of(const std::string &payload)
{
    Bytes frame = {0x2C, 0x9E, 0xB4, 0xF2};
    auto n = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<unsigned char>(n >> (8 * i)));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

std::string with_zero(const std::string &text)
{
    return text + std::string(1, '\0');
}

/* A plain listening socket: shows the bytes exactly as they arrive. Connections wait in the
   listener's backlog until taken, so one thread does for both ends. */
class RawListener {
public:
    explicit RawListener(int port = 0)
    {
        listening = socket.createListener(port, "127.0.0.1");
    }
    int port() const { return socket.getBoundPort(); }
    bool ok() const { return listening; }

    /* The next connection, taken from the backlog. */
    std::unique_ptr<juce::StreamingSocket> take()
    {
        if (socket.waitUntilReady(true, hang_guard_ms) != 1) return nullptr;
        return std::unique_ptr<juce::StreamingSocket>(socket.waitForNextConnection());
    }

private:
    juce::StreamingSocket socket;
    bool listening = false;
};

/* n bytes from peer; fewer when it closed first. */
Bytes read_bytes(juce::StreamingSocket &peer, size_t n)
{
    Bytes got(n);
    size_t have = 0;
    while (have < n) {
        if (peer.waitUntilReady(true, hang_guard_ms) != 1) break;
        int r = peer.read(got.data() + have, int(n - have), false);
        if (r <= 0) break;
        have += size_t(r);
    }
    got.resize(have);
    return got;
}

/* The peer sent nothing before it closed. */
bool closed_without_bytes(juce::StreamingSocket &peer)
{
    if (peer.waitUntilReady(true, hang_guard_ms) != 1) return false;
    unsigned char byte = 0;
    return peer.read(&byte, 1, false) <= 0;
}

/* The host program's side: a toolkit server whose connections record what they are sent. */
class HostConnection : public juce::InterprocessConnection {
public:
    HostConnection() : juce::InterprocessConnection(false, 0xF2B49E2C) {}
    ~HostConnection() override { disconnect(); }

    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived(const juce::MemoryBlock &message) override
    {
        std::lock_guard<std::mutex> held(lock);
        received.push_back(message.toString().toStdString() + "|" +
                           std::to_string(message.getSize()));
        arrived.notify_all();
    }

    /* Waits for the count-th message. */
    std::vector<std::string> wait_for(size_t count)
    {
        std::unique_lock<std::mutex> held(lock);
        arrived.wait_for(held, std::chrono::milliseconds(hang_guard_ms),
                         [&] { return received.size() >= count; });
        return received;
    }

private:
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::string> received;
};

class Host : public juce::InterprocessConnectionServer {
public:
    Host() { listening = beginWaitingForSocket(0, "127.0.0.1"); }
    ~Host() override { stop(); }

    bool ok() const { return listening; }

    /* Waits for the count-th connection. */
    HostConnection *connection(size_t count)
    {
        std::unique_lock<std::mutex> held(lock);
        arrived.wait_for(held, std::chrono::milliseconds(hang_guard_ms),
                         [&] { return connections.size() >= count; });
        return connections.size() >= count ? connections[count - 1].get() : nullptr;
    }

    size_t count()
    {
        std::lock_guard<std::mutex> held(lock);
        return connections.size();
    }

private:
    juce::InterprocessConnection *createConnectionObject() override
    {
        std::lock_guard<std::mutex> held(lock);
        connections.push_back(std::make_unique<HostConnection>());
        arrived.notify_all();
        return connections.back().get();
    }

    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::unique_ptr<HostConnection>> connections;
    bool listening = false;
};

/* The payload as the host records it: the text with its zero, and the size. */
std::string recorded(const std::string &text)
{
    return text + "|" + std::to_string(text.size() + 1);
}

TEST_F(IpcWrapper, EachTextIsOneFrameOnTheWire)
{
    std::string long_text(5000, 'x');
    const std::string cases[] = {
        "",
        "a",
        "hello host",
        "\xff\xfe\x80 not utf-8 \xc3",
        std::string("tab\there\r\nand newline"),
        long_text,
    };
    for (const std::string &text : cases) {
        SCOPED_TRACE(testing::Message() << text.size() << " bytes");
        RawListener listener;
        ASSERT_TRUE(listener.ok());
        WrapperInterprocessConnection c(nullptr, nullptr, listener.port());
        c.connected.store(c.connectToLocalhost());
        ASSERT_TRUE(c.connected.load());
        c.sendText(text.c_str());
        auto peer = listener.take();
        ASSERT_NE(nullptr, peer);
        Bytes want = frame_of(with_zero(text));
        EXPECT_EQ(text.size() + 9, want.size());
        EXPECT_EQ(want, read_bytes(*peer, want.size()));
        c.disconnect();
        EXPECT_TRUE(closed_without_bytes(*peer));  // nothing more followed the frame
    }
}

TEST_F(IpcWrapper, NobodyListeningSendsNothingAndTheNextTextTriesAgain)
{
    int port = free_port();
    WrapperInterprocessConnection c(nullptr, nullptr, port);
    const char *lost[] = {"first", "", "third"};
    const std::string refused =
        "ipcwrapper: could not connect to port " + std::to_string(port) + ", message not sent";
    for (const char *text : lost) {
        SCOPED_TRACE(text);
        ConsoleCapture console;
        c.sendText(text);
        EXPECT_FALSE(c.connected.load());
        EXPECT_FALSE(c.isConnected());
        EXPECT_EQ(1u, console.count(refused)) << console.joined();
    }
    RawListener listener(port);
    ASSERT_TRUE(listener.ok()) << "port " << port << " was taken meanwhile";
    c.sendText("now");
    EXPECT_TRUE(c.connected.load());
    auto peer = listener.take();
    ASSERT_NE(nullptr, peer);
    // Only the text sent while connected: nothing was kept from before.
    Bytes want = frame_of(with_zero("now"));
    EXPECT_EQ(want, read_bytes(*peer, want.size()));
    c.disconnect();
    EXPECT_TRUE(closed_without_bytes(*peer));
}

TEST_F(IpcWrapper, ConnectLeavesTheFlagSoTheNextTextConnectsAnew)
{
    RawListener listener;
    ASSERT_TRUE(listener.ok());
    WrapperInterprocessConnection c(nullptr, nullptr, listener.port());
    ASSERT_TRUE(c.connectToLocalhost());
    EXPECT_FALSE(c.connected.load());  // connecting alone never sets it
    c.sendText("again");
    EXPECT_TRUE(c.connected.load());
    auto first = listener.take();
    auto second = listener.take();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(closed_without_bytes(*first));  // closed by the second connection
    Bytes want = frame_of(with_zero("again"));
    EXPECT_EQ(want, read_bytes(*second, want.size()));
    c.disconnect();
}

// Whether the connection's own thread noticed the host went, within the hang guard; the lost
// callback may still be running there.
bool noticed_the_end(WrapperInterprocessConnection &c)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(hang_guard_ms);
    while (c.isConnected() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return !c.isConnected();
}

// Waits, without the message loop, for the reader thread's lost callback to clear the flag.
bool flag_cleared(WrapperInterprocessConnection &c)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(hang_guard_ms);
    while (c.connected.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return !c.connected.load();
}

TEST_F(IpcWrapper, AfterThePeerWentTheNextTextReconnectsFirst)
{
    Host host;
    ASSERT_TRUE(host.ok());
    WrapperInterprocessConnection c(nullptr, nullptr, host.getBoundPort());
    c.sendText("one");
    ASSERT_TRUE(c.connected.load());
    HostConnection *first = host.connection(1);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(std::vector<std::string>{recorded("one")}, first->wait_for(1));

    first->disconnect();  // the host goes away
    ASSERT_TRUE(flag_cleared(c));
    EXPECT_EQ(1u, host.count());
    c.sendText("two");  // connects anew, then sends
    EXPECT_TRUE(c.connected.load());
    HostConnection *second = host.connection(2);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(std::vector<std::string>{recorded("two")}, second->wait_for(1));
    EXPECT_EQ(std::vector<std::string>{recorded("one")}, first->wait_for(1));
    c.disconnect();
}

TEST_F(IpcWrapper, MadeAndLostConnectionsAreNotedOnTheConsole)
{
    Host host;
    ASSERT_TRUE(host.ok());
    ConsoleCapture console;
    auto c = std::make_unique<WrapperInterprocessConnection>(nullptr, nullptr,
                                                             host.getBoundPort());
    char made[160], lost[160];
    std::snprintf(made, sizeof made,
                  "WrapperInterprocessConnection(%p): ZOL SIDE connection made %d\n",
                  static_cast<void *>(c.get()), host.getBoundPort());
    std::snprintf(lost, sizeof lost,
                  "WrapperInterprocessConnection(%p): ZOL SIDE connection lost %d\n",
                  static_cast<void *>(c.get()), host.getBoundPort());
    c->sendText("x");
    EXPECT_EQ(1u, console.debugCount(made));
    EXPECT_EQ(0u, console.debugCount(lost));
    HostConnection *peer = host.connection(1);
    ASSERT_NE(nullptr, peer);
    peer->wait_for(1);
    peer->disconnect();
    ASSERT_TRUE(flag_cleared(*c));
    EXPECT_EQ(1u, console.debugCount(lost));
    EXPECT_FALSE(c->connected.load());
    c.reset();  // nothing open: no second loss
    EXPECT_EQ(1u, console.debugCount(lost));
}

// The loss of the first connection is told on the message thread after a reconnect already
// opened the second: the flag of the open one stays set.
TEST_F(IpcWrapper, ALateLossOfAReplacedConnectionLeavesTheFlag)
{
    Host host;
    ASSERT_TRUE(host.ok());
    WrapperInterprocessConnection c(nullptr, nullptr, host.getBoundPort());
    c.sendText("one");
    ASSERT_TRUE(c.connected.load());
    HostConnection *first = host.connection(1);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(std::vector<std::string>{recorded("one")}, first->wait_for(1));

    first->disconnect();
    ASSERT_TRUE(noticed_the_end(c));  // its callback still queued
    c.connected.store(c.connectToLocalhost());  // as the wrapper's making does
    ASSERT_TRUE(c.connected.load());
    ASSERT_TRUE(c.isConnected());
    // Everything queued before this marker (the loss, then the new connection) is delivered.
    bool delivered = false;
    juce::MessageManager::callAsync([&delivered] { delivered = true; });
    ASSERT_TRUE(pump_until([&delivered] { return delivered; }));
    EXPECT_TRUE(c.isConnected());
    EXPECT_TRUE(c.connected.load());

    c.sendText("two");  // over the open connection, no third one
    HostConnection *second = host.connection(2);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(std::vector<std::string>{recorded("two")}, second->wait_for(1));
    EXPECT_EQ(2u, host.count());
    c.disconnect();
}

/* The receiver of the object: records every "handlemessage". */
/* What the receiver heard, from the reader thread. */
struct Hearing {
    std::mutex lock;
    std::vector<std::string> texts;
    t_object *owner = nullptr;  /* the last sender */
    bool on_message_thread = false;

    size_t count()
    {
        std::lock_guard<std::mutex> held(lock);
        return texts.size();
    }
};

struct Receiver {
    t_object ob;
    Hearing *heard;
};

void *receiver_handlemessage(Receiver *x, t_object *owner, const char *data,
                             t_ptr_int size) noexcept
{
    if (!x->heard) return nullptr;
    std::lock_guard<std::mutex> held(x->heard->lock);
    x->heard->owner = owner;
    x->heard->on_message_thread =
        x->heard->on_message_thread ||
        juce::MessageManager::getInstance()->isThisTheMessageThread();
    x->heard->texts.push_back(std::string(data, size_t(size)));
    return nullptr;
}

bool heard_at_least(Hearing &heard, size_t n)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(hang_guard_ms);
    while (heard.count() < n && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return heard.count() >= n;
}

t_class *receiver_class()
{
    static t_class *c = test_class_new("zol_test_ipc_receiver", sizeof(Receiver), [](t_class *m) {
        class_addmethod(m, as_method(receiver_handlemessage), "handlemessage", ZOL_ARG_CANT, 0);
    });
    return c;
}

struct Freed {
    void operator()(void *x) const { object_free(x); }
};
using Object = std::unique_ptr<t_object, Freed>;

Object make_wrapper(t_object *receiver, int port)
{
    connections_initclasses();
    return Object(static_cast<t_object *>(
        object_new(gensym("nobox"), gensym("ipcwrapper"), receiver,
                   reinterpret_cast<void *>(static_cast<t_ptr_int>(port)))));
}

TEST_F(IpcWrapper, ObjectMessagesReachTheHostAndItsAnswersTheReceiver)
{
    Host host;
    ASSERT_TRUE(host.ok());
    Hearing heard;
    Object receiver(static_cast<t_object *>(object_alloc(receiver_class())));
    ASSERT_NE(nullptr, receiver);
    reinterpret_cast<Receiver *>(receiver.get())->heard = &heard;
    Object wrapper = make_wrapper(receiver.get(), host.getBoundPort());
    ASSERT_NE(nullptr, wrapper);
    HostConnection *made = host.connection(1);  // connected when it was made
    ASSERT_NE(nullptr, made);

    const std::string texts[] = {"alpha", "", "gamma"};
    for (const std::string &t : texts)
        object_method(wrapper.get(), gensym("sendmessage"), t.c_str());
    EXPECT_EQ((std::vector<std::string>{recorded("alpha"), recorded(""), recorded("gamma")}),
              made->wait_for(3));
    EXPECT_EQ(1u, host.count());  // all three over the connection made with the object

    juce::MemoryBlock answer("reply\0x", 7);
    ASSERT_TRUE(made->sendMessage(answer));
    ASSERT_TRUE(made->sendMessage(juce::MemoryBlock("second", 6)));
    ASSERT_TRUE(heard_at_least(heard, 2));  // no message loop runs: the reader thread calls
    {
        std::lock_guard<std::mutex> held(heard.lock);
        EXPECT_EQ((std::vector<std::string>{std::string("reply\0x", 7), "second"}),
                  heard.texts);
        EXPECT_EQ(wrapper.get(), heard.owner);
        EXPECT_FALSE(heard.on_message_thread);
    }

    // "connect" answers whether it connected; the host sees a new connection.
    EXPECT_EQ(1, connection_test::call(wrapper.get(), "connect"));
    EXPECT_NE(nullptr, host.connection(2));
    object_method(wrapper.get(), gensym("disconnect"));
    wrapper.reset();
    reinterpret_cast<Receiver *>(receiver.get())->heard = nullptr;
}

TEST_F(IpcWrapper, ObjectWithoutHostAnswersConnectWithZero)
{
    int port = free_port();
    Object wrapper = make_wrapper(nullptr, port);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(0, connection_test::call(wrapper.get(), "connect"));
    object_method(wrapper.get(), gensym("sendmessage"), "nobody");  // nothing, no hang
    RawListener listener(port);
    ASSERT_TRUE(listener.ok());
    EXPECT_EQ(1, connection_test::call(wrapper.get(), "connect"));
}

TEST_F(IpcWrapper, BadPortsMakeNoObject)
{
    const int ports[] = {-1, 65536, 1 << 20};
    for (int port : ports) {
        SCOPED_TRACE(port);
        EXPECT_EQ(nullptr, make_wrapper(nullptr, port));
    }
}

}  // namespace ipcwrapper_test
}  // namespace

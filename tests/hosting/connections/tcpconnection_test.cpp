// SPDX-License-Identifier: GPL-3.0-or-later
/* The TCP connection: which URLs connect, a listener handing each peer to its server (on its
   own thread, or on the accepting thread with "handleimmediate"), whole reads, lines, the end
   of a peer, and "stoplistening" ending the accepting thread. */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "hosting/connections/connection_listen.h"
#include "hosting/remote/zolremote_internal.h"
#include "support/console_capture.h"
#include "tests/hosting/connections/connection_test_support.h"
#include "zol_attr.h"

namespace {
namespace tcpconnection_test {

namespace {

using namespace connection_test;

class TcpConnection : public testing::Test {
protected:
    void SetUp() override
    {
        server = make_server(record);
        listener = make("tcpconnection");
        ASSERT_TRUE(listener);
        // Another process may take the port between the probe and the listen: probe again.
        for (int attempt = 0; attempt < 5 && port == 0; ++attempt) {
            int32_t candidate = free_port();
            t_atom address;
            atom_setlong(&address, candidate);
            if (start_listening(listener.get(), address, server.get()) == 0) port = candidate;
        }
        ASSERT_NE(0, port);
    }
    void TearDown() override
    {
        listener.reset();  // stops the accepting thread first
        record.release();
        EXPECT_TRUE(record.wait_finished());
        for (const Served &served : record.served()) object_free(served.connection);
        server.reset();
    }
    std::string url() const { return "zolremote://127.0.0.1:" + std::to_string(port); }

    // A client connected to the listener whose peer the test server keeps.
    std::pair<ObjectPtr, t_object *> kept_pair()
    {
        record.mode = Mode::keep;
        ObjectPtr client = make("tcpconnection");
        size_t before = record.served().size();
        EXPECT_EQ(0, call(client.get(), "connect", gensym(url().c_str())));
        EXPECT_TRUE(record.wait_for(before + 1));
        std::vector<Served> served = record.served();
        return {std::move(client), served.size() > before ? served.back().connection : nullptr};
    }

    ServerRecord record;
    ObjectPtr server, listener;
    int32_t port = 0;
};

TEST_F(TcpConnection, UrlsNamingALocalPortConnect)
{
    struct Case {
        std::string url;
        intptr_t result;
    };
    const std::string p = std::to_string(port);
    const Case cases[] = {
        {"zolremote://127.0.0.1:" + p, 0},
        {"127.0.0.1:" + p, 0},
        {"zolremote://localhost:" + p, 0},
        {"zolremote://127.0.0.1", -1},
        {"zolremote://127.0.0.1:", -1},
        {"zolremote://127.0.0.1:x" + p, -1},
        {"zolremote://127.0.0.1:" + p + "x", -1},
        {"zolremote://10.0.0.1:" + p, -1},
        {"zolremote://example.invalid:" + p, -1},
        {"zolremote://127.0.0.1:" + std::to_string(free_port()), -1},
        {"", -1},
    };
    record.mode = Mode::keep;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        ObjectPtr client = make("tcpconnection");
        EXPECT_EQ(c.result, call(client.get(), "connect", gensym(c.url.c_str())));
        EXPECT_EQ(c.result == 0 ? 1 : 0, call(client.get(), "isconnected"));
    }
    EXPECT_TRUE(record.wait_for(3));  // the three that connected were accepted
}

TEST_F(TcpConnection, ListenerHandsEachPeerToItsServer)
{
    for (const char *text : {"first", "second"}) {
        SCOPED_TRACE(text);
        ObjectPtr client = make("tcpconnection");
        ASSERT_EQ(0, call(client.get(), "connect", gensym(url().c_str())));
        EXPECT_EQ(intptr_t(std::string(text).size() + 2), write_text(client.get(),
                                                                     text + std::string("\r\n")));
        Line reply = read_line(client.get());
        EXPECT_EQ(0, reply.result);
        EXPECT_EQ("got " + std::string(text), reply.text);
        EXPECT_EQ(0, call(client.get(), "disconnect"));
        EXPECT_EQ(0, call(client.get(), "isconnected"));
    }
    ASSERT_TRUE(record.wait_for(2));
    std::vector<Served> served = record.served();
    EXPECT_EQ("first", served[0].line.text);
    EXPECT_EQ("second", served[1].line.text);
    EXPECT_NE(systhread_self(), served[0].thread);
}

TEST_F(TcpConnection, PeersAreServedSideBySideOnThreadsOfTheirOwn)
{
    record.hold = true;  // the first peer's server waits until the second one was served
    ObjectPtr first = make("tcpconnection"), second = make("tcpconnection");
    ASSERT_EQ(0, call(first.get(), "connect", gensym(url().c_str())));
    write_text(first.get(), "one\n");
    ASSERT_TRUE(record.wait_for(1));
    ASSERT_EQ(0, call(second.get(), "connect", gensym(url().c_str())));
    write_text(second.get(), "two\n");
    ASSERT_TRUE(record.wait_for(2));
    record.release();
    EXPECT_EQ("got one", read_line(first.get()).text);
    EXPECT_EQ("got two", read_line(second.get()).text);
}

// Past the most peers served at once, a new peer is closed at once and the console hears of
// it once however many come; once a place is free, peers are served again.
TEST_F(TcpConnection, PeersBeyondTheMostServedAreRefused)
{
    connection_setservingmax(2);
    record.hold = true;  // the two served peers stay in their servers
    ConsoleCapture console;
    ObjectPtr first = make("tcpconnection"), second = make("tcpconnection");
    for (t_object *client : {first.get(), second.get()}) {
        ASSERT_EQ(0, call(client, "connect", gensym(url().c_str())));
        write_text(client, "held\n");
    }
    ASSERT_TRUE(record.wait_for(2));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ObjectPtr refused = make("tcpconnection");
        ASSERT_EQ(0, call(refused.get(), "connect", gensym(url().c_str())));
        EXPECT_NE(0, read_line(refused.get()).result);  // closed without a word
    }
    EXPECT_EQ(1u, console.count("remote connections: 2 are served already; further peers are "
                                "refused"));
    record.release();
    EXPECT_EQ("got held", read_line(first.get()).text);
    EXPECT_EQ("got held", read_line(second.get()).text);
    first.reset();
    second.reset();
    ASSERT_TRUE(record.wait_finished());
    // The serving threads give their places back just after their servers return.
    auto deadline = std::chrono::steady_clock::now() + hang_guard;
    while (connection_servingcount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ObjectPtr later = make("tcpconnection");
    ASSERT_EQ(0, call(later.get(), "connect", gensym(url().c_str())));
    write_text(later.get(), "again\n");
    EXPECT_EQ("got again", read_line(later.get()).text);
    connection_setservingmax(0);
}

TEST_F(TcpConnection, HandleImmediateServesOnTheAcceptingThread)
{
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setchar(listener.get(), gensym("handleimmediate"), 1));
    zolremote_setdebugipc(1);
    ConsoleCapture capture;
    for (const char *text : {"a", "b"}) {
        ObjectPtr client = make("tcpconnection");
        ASSERT_EQ(0, call(client.get(), "connect", gensym(url().c_str())));
        write_text(client.get(), std::string(text) + "\n");
        EXPECT_EQ("got " + std::string(text), read_line(client.get()).text);
    }
    zolremote_setdebugipc(0);
    ASSERT_TRUE(record.wait_for(2));
    std::vector<Served> served = record.served();
    EXPECT_EQ(served[0].thread, served[1].thread);
    EXPECT_NE(systhread_self(), served[0].thread);
    EXPECT_EQ(2u, capture.debugCount(
                      "ZOL (0.     0): tcpconnection_listenthread: calling handleconnection\n"));
    EXPECT_EQ(0u, capture.debugCount(
                      "ZOL (0.     0): tcpconnection_listenthread: calling systhread_create\n"));
}

TEST_F(TcpConnection, StopListeningReturnsOnceTheAcceptingThreadHasEnded)
{
    zolremote_setdebugipc(1);
    ConsoleCapture capture;
    auto stopped = std::async(std::launch::async,
                              [&] { return call(listener.get(), "stoplistening"); });
    ASSERT_EQ(std::future_status::ready, stopped.wait_for(hang_guard));
    EXPECT_EQ(0, stopped.get());
    // A thread woken in its wait traces that last pass before the call returns; one stopped
    // before it first waited (a loaded machine may not have run it yet) traces nothing.
    const std::string last_pass =
        "ZOL (0.     0): tcpconnection_listenthread: returned (nil) from waitForNextConnection\n";
    const size_t traced = capture.debugCount(last_pass);
    EXPECT_LE(traced, 1u);
    ObjectPtr client = make("tcpconnection");
    EXPECT_EQ(-1, call(client.get(), "connect", gensym(url().c_str())));
    EXPECT_EQ(traced, capture.debugCount(last_pass));  // the thread has ended: no later pass
    zolremote_setdebugipc(0);
    EXPECT_EQ(0, call(listener.get(), "stoplistening"));  // again: nothing to stop
}

TEST_F(TcpConnection, StartListeningChecksItsAddress)
{
    ObjectPtr other = make("tcpconnection");
    t_atom address;
    atom_setsym(&address, gensym("qdr64_8110_LS"));
    EXPECT_EQ(-1, start_listening(other.get(), address, server.get()));
    atom_setlong(&address, port);  // taken by the fixture's listener
    EXPECT_EQ(-1, start_listening(other.get(), address, server.get()));
    atom_setlong(&address, 70000);
    EXPECT_EQ(-1, start_listening(other.get(), address, server.get()));
    EXPECT_EQ(-1, call(other.get(), "startlistening", t_atom_long{1}, &address));
}

TEST_F(TcpConnection, ReadWaitsForTheWholeBlock)
{
    auto [client, peer] = kept_pair();
    ASSERT_NE(nullptr, peer);
    char block[10] = {};
    auto reading = std::async(std::launch::async, [&, peer = peer] {
        return call(peer, "read", block, t_atom_long{10});
    });
    EXPECT_EQ(4, write_text(client.get(), "0123"));
    EXPECT_EQ(6, write_text(client.get(), "456789"));
    ASSERT_EQ(std::future_status::ready, reading.wait_for(hang_guard));
    EXPECT_EQ(10, reading.get());
    EXPECT_EQ("0123456789", std::string(block, 10));

    write_text(client.get(), "abc");
    call(client.get(), "disconnect");
    EXPECT_EQ(-1, call(peer, "read", block, t_atom_long{10}));  // the peer ended first
    EXPECT_EQ(-1, call(client.get(), "write", "x", t_atom_long{1}));  // not connected
}

TEST_F(TcpConnection, LinesKeepNulAndIgnoreCarriageReturns)
{
    auto [client, peer] = kept_pair();
    ASSERT_NE(nullptr, peer);
    EXPECT_EQ(intptr_t(sample_lines.size()), write_text(client.get(), sample_lines));
    call(client.get(), "disconnect");
    expect_sample_lines(peer);
}

TEST_F(TcpConnection, WaitForClientDisconnectReturnsWhenThePeerCloses)
{
    auto [client, peer] = kept_pair();
    ASSERT_NE(nullptr, peer);
    auto waiting = std::async(std::launch::async,
                              [peer = peer] { return call(peer, "waitforclientdisconnect"); });
    write_text(client.get(), "bytes nobody reads");
    client.reset();
    ASSERT_EQ(std::future_status::ready, waiting.wait_for(hang_guard));
    EXPECT_EQ(0, waiting.get());
}

}  // namespace

}  // namespace tcpconnection_test
}  // namespace

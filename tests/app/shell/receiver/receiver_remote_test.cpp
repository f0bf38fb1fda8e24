// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's remote-object server switches: one server however often it is started, where
   it says its peer listens, stopping and starting again, a port in use, and the protocol trace
   switch. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/receiver/receiver_internal.h"
#include "hosting/remote/zolremote_internal.h"
#include "hosting/remote/zolserver_internal.h"
#include "kernel/sched/queue_internal.h"
#include "platform/localsocket_os.h"
#include "platform/tcpsocket_os.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "support/scoped_env.h"
#include "zol_atom.h"

namespace {
namespace receiver_remote_test {

// The atoms default to none, so a bare selector can be sent as well.
void send(const char *selector, std::vector<t_atom> atoms = {})
{
    object_method_typed(zol_receiver(), gensym(selector), static_cast<int32_t>(atoms.size()),
                        atoms.data(), nullptr);
}

class ReceiverRemote : public testing::Test {
protected:
    // The folder name carries the process id, so test programs running side by side do not share
    // it. Only its owner may enter it, and XDG_RUNTIME_DIR points there. Stopping first and then
    // running the queue clears away a server left by an earlier test.
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("zol-rremote-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        env.set("XDG_RUNTIME_DIR", folder.c_str());
        send("stopzolserver");
        sched_dequeue();
    }
    // The server is stopped and the queued work run before the folder is removed, so neither finds
    // it gone.
    void TearDown() override
    {
        send("stopzolserver");
        sched_dequeue();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    ScopedEnv env;
};

TEST_F(ReceiverRemote, OneServerHoweverOftenItIsStarted)
{
    ConsoleCapture console;
    send("startzolserver", {long_atom(0)});
    t_object *first = zolserver_instance();
    ASSERT_NE(nullptr, first);
    // The running server is also bound to this symbol, and both ways of reaching it must give the
    // same object.
    EXPECT_EQ(first, gensym("s_zolserver_instance")->s_thing);
    send("startzolserver", {long_atom(0)});
    send("startzolserver");
    EXPECT_EQ(first, zolserver_instance());
    // The trace line is posted for every start message, including the two that find a server
    // already running. It therefore counts messages, not servers.
    EXPECT_EQ(3u, console.debugCount("zol_startzolserver\n"));
}

TEST_F(ReceiverRemote, ThePeerListensOneAboveTheGivenPortOrOnTheLocalSocket)
{
    struct Case {
        std::vector<t_atom> atoms;
        const char *url;
    };
    t_atom word;
    atom_setsym(&word, gensym("pipes"));
    // A port nobody listens on now: the start listens before it returns.
    const int32_t probe = os_tcpsocket_listen(0);
    // Listening on port 0 lets the system choose a free port. Its number is read, and the probe
    // closed, so the server can take it.
    const int32_t port = os_tcpsocket_port(probe);
    os_socket_close(probe);
    // With port 40000 the peer's address ends in 40001. The string is named because the cases keep
    // only a pointer into it.
    const std::string peer = "zolremote://127.0.0.1:" + std::to_string(port + 1);
    const Case cases[] = {
        {{long_atom(port)}, peer.c_str()},
        {{word}, "qdr64_8110"},
        {{}, "qdr64_8110"},
    };
    // A number selects TCP. A symbol or no argument at all selects the local socket, whose name
    // does not depend on what was sent.
    for (const Case &c : cases) {
        ConsoleCapture console;
        send("startzolserver", c.atoms);
        EXPECT_EQ(1u, console.debugCount("zol_startzolserver\n"));
        ASSERT_NE(nullptr, zolserver_instance());
        t_symbol *url = zolserver_remoteurl(zolserver_instance());
        ASSERT_NE(nullptr, url);
        EXPECT_STREQ(c.url, url->s_name);
        send("stopzolserver");
        // Both the instance and its symbol are cleared by the time the stop message returns,
        // before the queue is run.
        EXPECT_EQ(nullptr, zolserver_instance());
        EXPECT_EQ(nullptr, gensym("s_zolserver_instance")->s_thing);
        sched_dequeue();
    }
}

TEST_F(ReceiverRemote, AStoppedServerCanBeStartedAgain)
{
    ConsoleCapture console;
    // Stopping with no server running must do no harm to the start that follows.
    send("stopzolserver");  // nothing to stop
    send("startzolserver");
    sched_dequeue();
    ASSERT_NE(nullptr, zolserver_listener(zolserver_instance()));
    send("stopzolserver");
    // Started again without running the queue in between, so whatever the stop left queued runs
    // after the new server exists and must not take it down.
    send("startzolserver");
    sched_dequeue();
    EXPECT_NE(nullptr, zolserver_instance());
    EXPECT_EQ(2u, console.debugCount("zol_startzolserver\n"));
}

TEST_F(ReceiverRemote, APortInUseLeavesNoServerAndSaysWhy)
{
    // The test itself keeps this port occupied, which makes the first start fail.
    const int32_t taken = os_tcpsocket_listen(0);
    ASSERT_GE(taken, 0);
    const int32_t port = os_tcpsocket_port(taken);
    ConsoleCapture console;
    send("startzolserver", {long_atom(port)});
    // A failed start leaves nothing behind, neither an instance nor a bound symbol. A half-made
    // server left there would count as the one already running and block the retry below.
    EXPECT_EQ(nullptr, zolserver_instance());
    EXPECT_EQ(nullptr, gensym("s_zolserver_instance")->s_thing);
    EXPECT_EQ(1u, console.count("zolserver: could not listen on port " + std::to_string(port) +
                                " (in use, or not allowed)"))
        << console.joined();
    // Closing the socket frees the port, so the same message now succeeds and the server has a
    // listener.
    os_socket_close(taken);
    send("startzolserver", {long_atom(port)});  // free now: a second start tries again
    ASSERT_NE(nullptr, zolserver_instance());
    EXPECT_NE(nullptr, zolserver_listener(zolserver_instance()));
}

TEST_F(ReceiverRemote, DebugipcSwitchesTheProtocolTrace)
{
    // The switch is read back directly after each message, with no server started and no queue
    // run.
    send("debugipc", {long_atom(1)});
    EXPECT_EQ(1, zolremote_debugipc());
    send("debugipc", {long_atom(0)});
    EXPECT_EQ(0, zolremote_debugipc());
}

}  // namespace receiver_remote_test
}  // namespace

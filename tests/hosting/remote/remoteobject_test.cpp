// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hosting/connections/connection_listen.h"
#include "hosting/remote/raw_peer.h"
#include "hosting/remote/remote_test_support.h"
#include "hosting/remote/remote_test_target.h"
#include "hosting/remote/zolremote_internal.h"
#include "hosting/remote/zolserver_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/sched/critical_internal.h"
#include "support/console_capture.h"
#include "support/test_home.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_remote.h"
#include "zol_sysmem.h"

namespace {

using remote_test::listen_loopback;
using remote_test::pump;
using remote_test::RawPeer;
using remote_test::read_raw_line;
using remote_test::url_of;
using remote_test::connect_loopback;
using remote_test::blob_class;
using remote_test::target_class;
using remote_test::targets_freed;

/* This process's server, listening on a loopback port; calls to its URL from the main thread
   are served by the main thread's own wait. */
class ClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        target_class();
        blob_class();
        server = zolserver_new();
        // A port free a moment ago can be taken by any process before the server binds it.
        t_zol_err started = ZOL_ERR_GENERIC;
        for (int attempt = 0; attempt < 5 && started != ZOL_ERR_NONE; ++attempt) {
            ::close(listen_loopback(&port));
            t_atom a;
            atom_setlong(&a, port);
            started = zolserver_start(server, 1, &a);
        }
        ASSERT_EQ(ZOL_ERR_NONE, started);
        url = url_of(port);
    }
    void TearDown() override
    {
        object_free(server);
        pump();
    }
    t_object *server = nullptr;
    int32_t port = 0;
    std::string url;
};

TEST_F(ClientTest, CallsReachTheServer)
{
    t_remoteobject *proxy = remote_object_new_typed(url.c_str(), gensym("nobox"),
                                                    gensym("remotetest_target"), 0, nullptr, 0,
                                                    nullptr);
    ASSERT_NE(nullptr, proxy);
    t_atom args[2];
    atom_setlong(&args[0], 40);
    atom_setlong(&args[1], 2);
    t_atom rv;
    EXPECT_EQ(0, remote_object_method_typed(proxy, gensym("sum"), 2, args, &rv, 0, nullptr));
    EXPECT_EQ(atomtype_long, atom_gettype(&rv));
    EXPECT_EQ(42, atom_getlong(&rv));
    EXPECT_EQ(-1, remote_object_method_typed(proxy, gensym("nomethod"), 0, nullptr, &rv, 0,
                                             nullptr));

    int32_t ac = 7;
    t_atom *av = reinterpret_cast<t_atom *>(1);
    EXPECT_EQ(0, remote_object_attr_getvalueof(proxy, gensym("values"), &ac, &av, 0, nullptr));
    EXPECT_EQ(0, ac);
    EXPECT_EQ(nullptr, av);
    EXPECT_EQ(0, remote_object_attr_setvalueof(proxy, gensym("values"), 2, args, 0, nullptr));
    EXPECT_EQ(0, remote_object_attr_getvalueof(proxy, gensym("values"), &ac, &av, 0, nullptr));
    ASSERT_EQ(2, ac);
    EXPECT_EQ(40, atom_getlong(av));
    EXPECT_EQ(2, atom_getlong(av + 1));
    sysmem_freeptr(av);

    int freed = targets_freed;
    object_free(proxy);  // frees the peer's object too
    EXPECT_EQ(freed + 1, targets_freed);
}

TEST_F(ClientTest, ReturnedObjectsAreRestored)
{
    t_remoteobject *proxy = remote_object_new_typed(url.c_str(), gensym("nobox"),
                                                    gensym("remotetest_target"), 0, nullptr, 0,
                                                    nullptr);
    ASSERT_NE(nullptr, proxy);
    t_atom rv;
    EXPECT_EQ(0, remote_object_method_typed(proxy, gensym("makedict"), 0, nullptr, &rv, 0,
                                            nullptr));
    ASSERT_EQ(atomtype_obj, atom_gettype(&rv));
    auto *d = static_cast<t_dictionary *>(atom_getobj(&rv));
    EXPECT_EQ(gensym("dictionary"), object_classname(d));
    t_atom_long k = 0;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d, gensym("k"), &k));
    EXPECT_EQ(42, k);
    object_free(d);

    // The restoring object refuses the bytes: its answer is the result, and nothing returns.
    EXPECT_EQ(3, remote_object_method_typed(proxy, gensym("makeblob"), 0, nullptr, &rv, 0,
                                            nullptr));
    EXPECT_EQ(atomtype_nothing, atom_gettype(&rv));
    object_free(proxy);
}

TEST_F(ClientTest, GetFindsBoundObjectsOnly)
{
    t_object *callee = static_cast<t_object *>(object_alloc(target_class()));
    gensym("remotetest_named")->s_thing = callee;
    t_remoteobject *proxy = remote_object_get(url.c_str(), gensym("remotetest_named"), 0, nullptr);
    ASSERT_NE(nullptr, proxy);
    t_atom rv;
    EXPECT_EQ(0, remote_object_method_typed(proxy, gensym("sum"), 0, nullptr, &rv, 0, nullptr));
    object_free(proxy);  // a looked-up object outlives its proxy
    EXPECT_TRUE(liveobject_check(callee));
    EXPECT_EQ(nullptr, remote_object_get(url.c_str(), gensym("remotetest_nobody"), 0, nullptr));
    ConsoleCapture capture;
    EXPECT_EQ(nullptr, remote_object_new_typed(url.c_str(), gensym("nobox"),
                                               gensym("remotetest_noclass"), 0, nullptr, 0,
                                               nullptr));
    // The server tried twice, loading the signal library between the tries.
    EXPECT_EQ(2u, capture.debugCount("loading audio lib!\n"));
    gensym("remotetest_named")->s_thing = nullptr;
    object_free(callee);
}

TEST_F(ClientTest, DetachedProxyOpensNoConnection)
{
    t_object *callee = static_cast<t_object *>(object_alloc(target_class()));
    gensym("remotetest_named")->s_thing = callee;
    t_remoteobject *proxy = remote_object_get(url.c_str(), gensym("remotetest_named"), 0, nullptr);
    ASSERT_NE(nullptr, proxy);
    object_method(proxy, gensym("detach"));
    ConsoleCapture capture;
    zolremote_setdebugipc(1);
    t_atom rv;
    int32_t ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(-1, remote_object_method_typed(proxy, gensym("sum"), 0, nullptr, &rv, 0, nullptr));
    EXPECT_EQ(-1, remote_object_attr_setvalueof(proxy, gensym("values"), 0, nullptr, 0, nullptr));
    EXPECT_EQ(-1, remote_object_attr_getvalueof(proxy, gensym("values"), &ac, &av, 0, nullptr));
    object_free(proxy);
    zolremote_setdebugipc(0);
    EXPECT_EQ(0u, capture.debugCount("ZOL (0.     0): remoteobject_createconnection: calling "
                                     "connect\n"));
    EXPECT_TRUE(liveobject_check(callee));
    gensym("remotetest_named")->s_thing = nullptr;
    object_free(callee);
}

TEST_F(ClientTest, CallsTraceOnlyWhileDebugIpc)
{
    const std::string connect_line =
        "ZOL (0.     0): remoteobject_createconnection: calling connect\n";
    for (int32_t on : {1, 0}) {
        SCOPED_TRACE(on);
        ConsoleCapture capture;
        zolremote_setdebugipc(on);
        t_remoteobject *proxy = remote_object_new_typed(url.c_str(), gensym("nobox"),
                                                        gensym("remotetest_target"), 0, nullptr,
                                                        0, nullptr);
        zolremote_setdebugipc(0);
        ASSERT_NE(nullptr, proxy);
        EXPECT_EQ(on ? 1u : 0u, capture.debugCount(connect_line));
        object_free(proxy);
    }
}

TEST_F(ClientTest, NoPeerNoProxy)
{
    int32_t free_port = 0;
    ::close(listen_loopback(&free_port));
    EXPECT_EQ(nullptr, remote_object_get(url_of(free_port).c_str(), gensym("x"), 0, nullptr));
    EXPECT_EQ(nullptr, remote_object_get(nullptr, gensym("x"), 0, nullptr));
    EXPECT_EQ(-1, remote_object_method_typed(nullptr, gensym("x"), 0, nullptr, nullptr, 0,
                                             nullptr));
    EXPECT_EQ(-1, remote_object_attr_getvalueof(nullptr, gensym("x"), nullptr, nullptr, 0,
                                                nullptr));
}

TEST_F(ClientTest, RepliesAsThePeerSendsThem)
{
    using namespace std::string_literals;
    RawPeer peer({
        {"remote message object_get_response 0 7\0\r\n"s, {}},
        {"remote message object_method_typed_response 0\r\n", {}},  // no return value
        {"remote message object_attr_getvalueof_response 0\r\n", {}},  // no values
        {"remote message object_attr_setvalueof_response\r\n", {}},    // no result
        {"remote message wrong_response 0\r\n", {}},
        {"remote message object_free_response 0\r\n", {}},
    });
    t_remoteobject *proxy = remote_object_get(peer.url().c_str(), gensym("far name"), 0, nullptr);
    ASSERT_NE(nullptr, proxy);
    t_atom rv;
    atom_setlong(&rv, 99);
    EXPECT_EQ(0, remote_object_method_typed(proxy, gensym("m"), 0, nullptr, &rv, 3, "abc"));
    EXPECT_EQ(atomtype_nothing, atom_gettype(&rv));
    int32_t ac = 5;
    t_atom *av = nullptr;
    EXPECT_EQ(0, remote_object_attr_getvalueof(proxy, gensym("a"), &ac, &av, 0, nullptr));
    EXPECT_EQ(0, ac);
    EXPECT_EQ(nullptr, av);
    EXPECT_EQ(-1, remote_object_attr_setvalueof(proxy, gensym("a"), 0, nullptr, 0, nullptr));
    EXPECT_EQ(-1, remote_object_attr_setvalueof(proxy, gensym("a"), 0, nullptr, 0, nullptr));
    object_free(proxy);
    // The raw peer reads the request line of each connection; content after it goes unread.
    const std::vector<std::string> want = {
        "remote message object_get \"far name\"\0"s,
        "remote content-length 3 message object_method_typed 7 \"m\"\0"s,
        "remote message object_attr_getvalueof 7 \"a\"\0"s,
        "remote message object_attr_setvalueof 7 \"a\"\0"s,
        "remote message object_attr_setvalueof 7 \"a\"\0"s,
        "remote message object_free 7\0"s,
    };
    EXPECT_EQ(want, peer.finish());
}

/* While the main thread waits for a peer's reply, the peer calls this process's server; the
   call is served by the waiting main thread before the peer answers. */
TEST_F(ClientTest, MainThreadServesWhileWaiting)
{
    using namespace std::string_literals;
    t_object *callee = static_cast<t_object *>(object_alloc(target_class()));
    gensym("remotetest_named")->s_thing = callee;
    t_atom_long peer_result = -99;
    std::string own_url = url;
    RawPeer peer({{"remote message object_get_response 0 9\0\r\n"s, [&] {
                       // On the peer's thread: a call into the waiting process.
                       t_remoteobject *back = remote_object_get(
                           own_url.c_str(), gensym("remotetest_named"), 0, nullptr);
                       t_atom rv;
                       t_atom one;
                       atom_setlong(&one, 5);
                       peer_result = remote_object_method_typed(back, gensym("sum"), 1, &one,
                                                                &rv, 0, nullptr);
                       if (back) object_free(back);
                   }}});
    t_remoteobject *proxy = remote_object_get(peer.url().c_str(), gensym("x"), 0, nullptr);
    ASSERT_NE(nullptr, proxy);
    EXPECT_EQ(0, peer_result);
    object_method(proxy, gensym("detach"));
    object_free(proxy);
    peer.finish();
    gensym("remotetest_named")->s_thing = nullptr;
    object_free(callee);
}

/* A request flagged not to run during a wait stays queued until the next ordinary pass. */
TEST_F(ClientTest, FlaggedRequestsWaitForTheNextPass)
{
    using namespace std::string_literals;
    t_object *callee = static_cast<t_object *>(object_alloc(target_class()));
    gensym("remotetest_named")->s_thing = callee;
    int own = -1;
    int32_t own_port = port;
    RawPeer peer({{"remote message object_get_response 0 9\0\r\n"s, [&] {
                       own = connect_loopback(own_port);
                       remote_test::write_raw(
                           own, "remote flags 1 message object_get \"remotetest_named\"\0\r\n"s);
                       // Answer only once the request is queued at the waiting process.
                       for (int i = 0; i < 10000; ++i) {
                           {
                               CriticalScope locked(zolserver_lock(server));
                               if (zolserver_hasrunnable(server, 0)) return;
                           }
                           std::this_thread::sleep_for(std::chrono::milliseconds(1));
                       }
                   }}});
    t_remoteobject *proxy = remote_object_get(peer.url().c_str(), gensym("x"), 0, nullptr);
    ASSERT_NE(nullptr, proxy);
    object_method(proxy, gensym("detach"));
    object_free(proxy);
    peer.finish();
    {
        CriticalScope locked(zolserver_lock(server));
        EXPECT_EQ(1, zolserver_hasrunnable(server, 0));  // still queued
        EXPECT_EQ(0, zolserver_hasrunnable(server, 1));
    }
    pump();  // the ordinary pass runs it
    EXPECT_EQ("remote message object_get_response 0 1\0"s, read_raw_line(own));
    ::close(own);
    pump();
    gensym("remotetest_named")->s_thing = nullptr;
    object_free(callee);
}

}  // namespace

namespace {

/* The local-socket transport carries the same calls: a server started without a port listens
   on "qdr64_8110_LS" under the user's name, and a client reaches it by that name. The name is
   fixed, so the socket lives in this run's own runtime folder. */
TEST(ClientPipe, CallsReachTheServerOverTheLocalSocket)
{
    ASSERT_FALSE(test_home_runtimefolder().empty());
    target_class();
    t_object *server = zolserver_new();
    zolserver_start(server, 0, nullptr);
    pump();
    t_object *callee = static_cast<t_object *>(object_alloc(target_class()));
    gensym("remotetest_named")->s_thing = callee;
    t_remoteobject *proxy = remote_object_get("qdr64_8110_LS", gensym("remotetest_named"), 0,
                                              nullptr);
    ASSERT_NE(nullptr, proxy);
    t_atom one;
    atom_setlong(&one, 6);
    t_atom rv;
    EXPECT_EQ(0, remote_object_method_typed(proxy, gensym("sum"), 1, &one, &rv, 0, nullptr));
    EXPECT_EQ(6, atom_getlong(&rv));
    object_free(proxy);
    EXPECT_EQ(nullptr, remote_object_get("qdr64_8110_nobody", gensym("remotetest_named"), 0,
                                         nullptr));
    object_free(server);
    pump();
    gensym("remotetest_named")->s_thing = nullptr;
    object_free(callee);
}

/* The ids of this process's threads. */
std::set<std::string> thread_ids()
{
    std::set<std::string> ids;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(entry.path().filename().string());
    return ids;
}

/* True once no thread is left that was not there before; its end is waited for, the deadline
   only guards a hang. Threads that other tests left may end meanwhile: sets are compared. */
bool no_new_thread(const std::set<std::string> &before)
{
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const std::set<std::string> now = thread_ids();
        if (std::includes(before.begin(), before.end(), now.begin(), now.end())) return true;
        if (std::chrono::steady_clock::now() >= guard) return false;
        std::this_thread::yield();
    }
}

/* The reply wait shortened for a test, restored after it. */
struct ShortReplyWait {
    explicit ShortReplyWait(int32_t ms) { connection_setreplywait(ms); }
    ~ShortReplyWait() { connection_setreplywait(0); }
};

TEST_F(ClientTest, APeerThatNeverRepliesFailsTheCallAfterTheWait)
{
    // The kernel accepts on a listener nobody takes connections from: the request is written,
    // no reply ever comes.
    int32_t silent_port = 0;
    const int silent = listen_loopback(&silent_port);
    ASSERT_GE(silent, 0);
    const std::string silent_url = url_of(silent_port);
    const std::set<std::string> threads = thread_ids();
    ShortReplyWait wait(200);
    ConsoleCapture console;
    EXPECT_EQ(nullptr, remote_object_get(silent_url.c_str(), gensym("x"), 0, nullptr));
    const std::string line =
        "remote object: object_get got no reply from " + silent_url + " within 200 ms";
    EXPECT_EQ(1u, console.count(line)) << console.joined();
    EXPECT_TRUE(no_new_thread(threads));  // the reading worker is gone
    ::close(silent);
}

TEST_F(ClientTest, APeerThatHangsUpFailsTheCallAtOnce)
{
    // As the server does with a selector it does not serve: it reads the request and closes.
    int32_t closing_port = 0;
    const int closing = listen_loopback(&closing_port);
    ASSERT_GE(closing, 0);
    std::thread peer([closing] {
        const int fd = ::accept(closing, nullptr, nullptr);
        if (fd < 0) return;
        read_raw_line(fd);
        ::close(fd);
    });
    ConsoleCapture console;
    // With the full wait in force, a call that waited would outlast the test's hang guard.
    EXPECT_EQ(nullptr, remote_object_get(url_of(closing_port).c_str(), gensym("x"), 0, nullptr));
    peer.join();
    EXPECT_EQ(0u, console.lines().size()) << console.joined();
    ::close(closing);
}

/* Peers that answer with something other than a whole reply: the call fails, after the
   reply wait only where the peer went silent, and leaves no reading worker behind. */
TEST_F(ClientTest, BrokenRepliesFailTheCall)
{
    using namespace std::string_literals;
    struct Case {
        const char *what;
        std::string reply;
        bool hangs_up;  // the peer ends its side after the reply
        bool waits;     // the call runs into the reply wait
    };
    const Case cases[] = {
        {"accepts and says nothing", "", false, true},
        {"never sends a line end", "remote message object_get_response 0 7", false, true},
        {"closes in the middle of its content",
         "remote content-length 10 message object_get_response 0 7\0\r\nabc"s, true, false},
        {"announces 2^31-1 bytes",
         "remote content-length 2147483647 message object_get_response 0 7\0\r\n"s, false,
         false},
    };
    ShortReplyWait wait(200);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int32_t peer_port = 0;
        const int listener = listen_loopback(&peer_port);
        ASSERT_GE(listener, 0);
        const std::string peer_url = url_of(peer_port);
        const std::set<std::string> threads = thread_ids();
        std::thread peer([&] {
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) return;
            read_raw_line(fd);
            remote_test::write_raw(fd, c.reply);
            if (c.hangs_up) ::shutdown(fd, SHUT_WR);
            remote_test::read_to_end(fd);  // until the client gives up and closes
            ::close(fd);
        });
        ConsoleCapture console;
        EXPECT_EQ(nullptr, remote_object_get(peer_url.c_str(), gensym("x"), 0, nullptr));
        peer.join();
        const std::string line =
            "remote object: object_get got no reply from " + peer_url + " within 200 ms";
        EXPECT_EQ(c.waits ? 1u : 0u, console.count(line)) << console.joined();
        EXPECT_TRUE(no_new_thread(threads));
        ::close(listener);
    }
}

/* A second process serving the target class, started for one test and killed after it. */
class PeerProcess {
public:
    explicit PeerProcess(const juce::StringArray &arguments)
    {
        juce::StringArray command{ZOL_REMOTE_PEER};
        command.addArray(arguments);
        if (!child.start(command, juce::ChildProcess::wantStdOut)) return;
        // It says so once it listens; a peer that failed says "failed" or ends.
        char said[6] = {};
        int got = 0;
        while (got < 6) {
            const int n = child.readProcessOutput(said + got, 6 - got);
            if (n <= 0) break;
            got += n;
        }
        ready = got == 6 && std::memcmp(said, "ready\n", 6) == 0;
    }
    ~PeerProcess() { child.kill(); }
    bool ready = false;

private:
    juce::ChildProcess child;
};

TEST(PeerProcessTest, CreateCallFreeOverEachTransport)
{
    ASSERT_FALSE(test_home_runtimefolder().empty());  // the pipe's socket goes there
    int32_t port = 0;
    ::close(listen_loopback(&port));
    struct Case {
        juce::StringArray arguments;
        std::string url;
    };
    const Case cases[] = {
        {{"tcp", juce::String(port)}, url_of(port)},
        {{"pipe"}, "qdr64_8110_LS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        PeerProcess peer(c.arguments);
        ASSERT_TRUE(peer.ready);
        t_remoteobject *proxy = remote_object_new_typed(c.url.c_str(), gensym("nobox"),
                                                        gensym("remotetest_target"), 0, nullptr,
                                                        0, nullptr);
        ASSERT_NE(nullptr, proxy);
        t_atom args[2];
        atom_setlong(&args[0], 40);
        atom_setlong(&args[1], 2);
        t_atom rv;
        EXPECT_EQ(0, remote_object_method_typed(proxy, gensym("sum"), 2, args, &rv, 0, nullptr));
        EXPECT_EQ(42, atom_getlong(&rv));
        object_free(proxy);  // frees the peer's object, and waits for it to say so
        // The peer still serves after the free.
        t_remoteobject *again = remote_object_new_typed(c.url.c_str(), gensym("nobox"),
                                                        gensym("remotetest_target"), 0, nullptr,
                                                        0, nullptr);
        EXPECT_NE(nullptr, again);
        object_free(again);
    }
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "hosting/connections/connection_listen.h"
#include "hosting/connections/connection_test_support.h"
#include "hosting/remote/raw_peer.h"
#include "hosting/remote/remote_test_support.h"
#include "hosting/remote/remote_test_target.h"
#include "hosting/remote/zolremote_internal.h"
#include "hosting/remote/zolserver_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/sched/critical_internal.h"
#include "platform/localsocket_os.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "support/test_home.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_remote.h"

namespace {

using remote_test::make_pair;
using remote_test::Pair;
using remote_test::pump;
using remote_test::target_class;
using remote_test::targets_freed;
using remote_test::wrap_fd;

struct Reply {
    t_zol_err err = ZOL_ERR_GENERIC;
    std::string selector;
    std::vector<t_atom> atoms;
    std::string content;
};

/* Reads one message from a descriptor that the other side has finished writing to. */
Reply read_reply(int fd)
{
    Reply reply;
    t_object *connection = wrap_fd(fd);
    t_symbol *s = nullptr;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    t_atom_long content_length = 0;
    char *content = nullptr;
    reply.err = zolremote_readmessage(connection, &s, &ac, &av, nullptr, &content_length,
                                      &content);
    object_free(connection);
    reply.selector = s ? s->s_name : "";
    reply.atoms.assign(av, av + ac);
    if (content) reply.content.assign(content, static_cast<size_t>(content_length));
    sysmem_freeptr(av);
    sysmem_freeptr(content);
    return reply;
}

class ServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        target_class();
        server = zolserver_new();
        ASSERT_NE(nullptr, server);
    }
    void TearDown() override
    {
        object_free(server);
        pump();
        EXPECT_EQ(nullptr, zolserver_instance());
        EXPECT_EQ(nullptr, gensym("s_zolserver_instance")->s_thing);
    }

    /* Executes one request as the main thread does and returns what was replied. */
    Reply request(const char *selector, std::vector<t_atom> atoms,
                  const std::string &content = "", bool expect_reply = true)
    {
        Pair pair = make_pair();
        t_atom *av = nullptr;
        if (!atoms.empty()) {
            av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * atoms.size()));
            std::copy(atoms.begin(), atoms.end(), av);
        }
        char *block = nullptr;
        if (!content.empty()) {
            block = sysmem_newptr(content.size());
            std::copy(content.begin(), content.end(), block);
        }
        t_object *context = zolservercontext_new(
            server, pair.connection, gensym(selector), static_cast<t_atom_long>(atoms.size()), av,
            0, static_cast<t_atom_long>(content.size()), block);
        zolservercontext_execute(context);
        object_free(context);  // closes our end: the reply is all there is
        if (!expect_reply) {
            std::string rest = remote_test::read_to_end(pair.peer);
            ::close(pair.peer);
            EXPECT_EQ("", rest);
            return {};
        }
        return read_reply(pair.peer);
    }

    t_atom_long id_of(const Reply &reply)
    {
        EXPECT_EQ(2u, reply.atoms.size());
        EXPECT_EQ(0, atom_getlong(reply.atoms.data()));
        return reply.atoms.size() > 1 ? atom_getlong(reply.atoms.data() + 1) : 0;
    }

    t_atom_long result_of(const Reply &reply)
    {
        EXPECT_FALSE(reply.atoms.empty());
        return reply.atoms.empty() ? -99 : atom_getlong(reply.atoms.data());
    }

    t_object *server = nullptr;
};

TEST_F(ServerTest, GetTwiceGivesTwoIdsForTheSameObject)
{
    t_object *target = static_cast<t_object *>(object_alloc(target_class()));
    gensym("remotetest_bound")->s_thing = target;
    Reply first = request("object_get", atom_list({"remotetest_bound"}));
    Reply second = request("object_get", atom_list({"remotetest_bound"}));
    EXPECT_EQ("object_get_response", first.selector);
    t_atom_long a = id_of(first);
    t_atom_long b = id_of(second);
    EXPECT_NE(a, b);
    EXPECT_EQ(target, zolserver_getobjectfromid(a));
    EXPECT_EQ(target, zolserver_getobjectfromid(b));

    // Freeing a looked-up id forgets the id, not the object.
    EXPECT_EQ(0, result_of(request("object_free", atom_list({a}))));
    EXPECT_TRUE(liveobject_check(target));
    EXPECT_EQ(nullptr, zolserver_getobjectfromid(a));
    EXPECT_EQ(target, zolserver_getobjectfromid(b));
    EXPECT_EQ(-1, result_of(request("object_free", atom_list({a}))));
    EXPECT_EQ(-1, result_of(request("object_method_typed", atom_list({a, "sum", 1}))));

    // The record keeps the name: a new binding answers for the same id.
    t_object *other = static_cast<t_object *>(object_alloc(target_class()));
    gensym("remotetest_bound")->s_thing = other;
    EXPECT_EQ(other, zolserver_getobjectfromid(b));
    gensym("remotetest_bound")->s_thing = nullptr;
    EXPECT_EQ(nullptr, zolserver_getobjectfromid(b));
    object_free(target);
    object_free(other);
}

TEST_F(ServerTest, GetRefusesUnboundAndEmptyNames)
{
    const std::vector<t_atom> cases[] = {atom_list({"remotetest_nobody"}), atom_list({""}),
                                         atom_list({t_atom_long{4}}), {}};
    for (const auto &atoms : cases) {
        Reply reply = request("object_get", atoms);
        ASSERT_EQ(2u, reply.atoms.size());
        EXPECT_EQ(-1, atom_getlong(reply.atoms.data()));
        EXPECT_EQ(0, atom_getlong(reply.atoms.data() + 1));
    }
}

TEST_F(ServerTest, FreeOfMadeIdFreesTheObject)
{
    Reply made = request("object_new_typed", atom_list({"nobox", "remotetest_target"}));
    EXPECT_EQ("object_new_typed_response", made.selector);
    t_atom_long id = id_of(made);
    t_object *target = zolserver_getobjectfromid(id);
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(gensym("remotetest_target"), object_classname(target));
    int freed = targets_freed;
    EXPECT_EQ(0, result_of(request("object_free", atom_list({id}))));
    EXPECT_EQ(freed + 1, targets_freed);
    EXPECT_EQ(-1, result_of(request("object_free", atom_list({id}))));
    EXPECT_EQ(-1, result_of(request("object_free", {})));
}

TEST_F(ServerTest, FailedCreationTriesTwice)
{
    ConsoleCapture capture;
    const std::vector<t_atom> cases[] = {atom_list({"nobox", "remotetest_noclass"}),
                                         atom_list({"nobox"}), atom_list({"", "remotetest_target"}),
                                         atom_list({t_atom_long{1}, "remotetest_target"})};
    size_t tries[] = {2, 0, 0, 0};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        capture.clear();
        Reply reply = request("object_new_typed", cases[i]);
        ASSERT_EQ(2u, reply.atoms.size());
        EXPECT_EQ(-1, atom_getlong(reply.atoms.data()));
        EXPECT_EQ(0, atom_getlong(reply.atoms.data() + 1));
        EXPECT_EQ(tries[i], capture.debugCount("loading audio lib!\n"));
    }
}

TEST_F(ServerTest, MethodCalls)
{
    t_atom_long id = id_of(request("object_new_typed", atom_list({"nobox", "remotetest_target"})));
    Reply sum = request("object_method_typed", atom_list({id, "sum", 2, 40}));
    EXPECT_EQ("object_method_typed_response", sum.selector);
    ASSERT_EQ(2u, sum.atoms.size());
    EXPECT_EQ(0, atom_getlong(sum.atoms.data()));
    EXPECT_EQ(42, atom_getlong(sum.atoms.data() + 1));
    EXPECT_EQ("", sum.content);

    // A refusal comes back as the method's code; an untyped return value as "<unknown>".
    Reply refused = request("object_method_typed", atom_list({id, "refuse"}));
    ASSERT_EQ(2u, refused.atoms.size());
    EXPECT_EQ(5, atom_getlong(refused.atoms.data()));
    EXPECT_EQ(gensym("<unknown>"), atom_getsym(refused.atoms.data() + 1));

    Reply missing = request("object_method_typed", atom_list({id + 100, "sum", 1}));
    EXPECT_EQ(-1, result_of(missing));
    EXPECT_EQ(-1, result_of(request("object_method_typed", atom_list({id}))));
}

/* Every request about an object names it by id: 0 and ids never given are refused alike. */
TEST_F(ServerTest, IdsZeroAndUnknownAreRefused)
{
    const t_atom_long made =
        id_of(request("object_new_typed", atom_list({"nobox", "remotetest_target"})));
    for (t_atom_long id : {t_atom_long{0}, made + 1000, t_atom_long{-3}}) {
        SCOPED_TRACE(id);
        struct Case {
            const char *selector;
            std::vector<t_atom> atoms;
        };
        const Case cases[] = {
            {"object_method_typed", atom_list({id, "sum", 1})},
            {"object_attr_getvalueof", atom_list({id, "values"})},
            {"object_attr_setvalueof", atom_list({id, "values", 1})},
            {"object_free", atom_list({id})},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.selector);
            Reply reply = request(c.selector, c.atoms);
            EXPECT_EQ(std::string(c.selector) + "_response", reply.selector);
            EXPECT_EQ(-1, result_of(reply));
        }
    }
    EXPECT_NE(nullptr, zolserver_getobjectfromid(made));  // the real one is untouched
    EXPECT_EQ(0, result_of(request("object_free", atom_list({made}))));
}

TEST_F(ServerTest, ReturnedObjectsTravelSerialised)
{
    t_atom_long id = id_of(request("object_new_typed", atom_list({"nobox", "remotetest_target"})));
    Reply dict = request("object_method_typed", atom_list({id, "makedict"}));
    ASSERT_EQ(2u, dict.atoms.size());
    EXPECT_EQ(0, atom_getlong(dict.atoms.data()));
    EXPECT_EQ(gensym("dictionary"), atom_getsym(dict.atoms.data() + 1));
    ASSERT_FALSE(dict.content.empty());
    t_dictionary *back = dictionary_new();
    EXPECT_EQ(0, reinterpret_cast<intptr_t>(object_method(
                     back, gensym("deserializeblob"),
                     reinterpret_cast<void *>(static_cast<intptr_t>(dict.content.size())),
                     dict.content.data())));
    t_atom_long k = 0;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(back, gensym("k"), &k));
    EXPECT_EQ(42, k);
    object_free(back);

    // Without serializeblob the value is 0, and the returned object is freed all the same.
    int freed = targets_freed;
    Reply plain = request("object_method_typed", atom_list({id, "makeplain"}));
    ASSERT_EQ(2u, plain.atoms.size());
    EXPECT_EQ(atomtype_long, atom_gettype(plain.atoms.data() + 1));
    EXPECT_EQ(0, atom_getlong(plain.atoms.data() + 1));
    EXPECT_EQ("", plain.content);
    EXPECT_EQ(freed + 1, targets_freed);
}

/* What a called method hands back from its own keeping stays the callee's: freeing it would
   leave the callee holding freed memory for its next call or its own free. */
TEST_F(ServerTest, ObjectsTheCalleeKeepsAreNotFreed)
{
    t_atom_long id = id_of(request("object_new_typed", atom_list({"nobox", "remotetest_target"})));
    auto *target = reinterpret_cast<remote_test::Target *>(zolserver_getobjectfromid(id));
    ASSERT_NE(nullptr, target);
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        Reply held = request("object_method_typed", atom_list({id, "held"}));
        ASSERT_EQ(2u, held.atoms.size());
        EXPECT_EQ(gensym("dictionary"), atom_getsym(held.atoms.data() + 1));
        EXPECT_NE(std::string::npos, held.content.find("\"kept\""));
        ASSERT_TRUE(liveobject_check(target->held));
        t_atom_long kept = 0;
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(target->held, gensym("kept"), &kept));
        EXPECT_EQ(7, kept);
    }
    int freed = targets_freed;
    EXPECT_EQ(0, result_of(request("object_free", atom_list({id}))));
    EXPECT_EQ(freed + 1, targets_freed);
}

/* A dictwrap called remotely: its "stringify" string and the values inside its dictionary are
   its own, while the copies and arrays "get" makes are freed once sent. The sanitizer build
   reports any double free or leak. */
TEST_F(ServerTest, DictwrapCalledRemotely)
{
    t_atom_long id = id_of(request("object_new_typed", atom_list({"nobox", "dictwrap"})));
    auto call = [&](std::vector<t_atom> atoms) {
        atoms.insert(atoms.begin(), atom_list({id}).front());
        return request("object_method_typed", atoms);
    };
    EXPECT_EQ(0, result_of(call(atom_list({"set", "n", 1, 2}))));
    EXPECT_EQ(0, result_of(call(atom_list({"setparse", "d", "{\"x\": 5}"}))));
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        Reply text = call(atom_list({"stringify"}));
        ASSERT_EQ(2u, text.atoms.size());
        EXPECT_EQ(gensym("string"), atom_getsym(text.atoms.data() + 1));
        EXPECT_NE(std::string::npos, text.content.find("\"n\""));
    }
    Reply array = call(atom_list({"get", "n"}));
    ASSERT_EQ(2u, array.atoms.size());
    EXPECT_EQ(gensym("atomarray"), atom_getsym(array.atoms.data() + 1));
    EXPECT_NE(std::string::npos, array.content.find("2"));
    // The dictwrap copy of a nested dictionary cannot be serialised: 0 travels, the copy is freed.
    Reply copy = call(atom_list({"get", "d"}));
    ASSERT_EQ(2u, copy.atoms.size());
    EXPECT_EQ(0, atom_getlong(copy.atoms.data()));
    EXPECT_EQ(atomtype_long, atom_gettype(copy.atoms.data() + 1));
    EXPECT_EQ(0, result_of(request("object_free", atom_list({id}))));
}

TEST_F(ServerTest, ContentOnlyInsideARequest)
{
    t_atom_long length = 7;
    char *content = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, zolserver_getcontent(&length, &content));
    t_atom_long id = id_of(request("object_new_typed", atom_list({"nobox", "remotetest_target"})));
    Reply with = request("object_method_typed", atom_list({id, "content"}), "some bytes");
    ASSERT_EQ(2u, with.atoms.size());
    EXPECT_EQ(0, atom_getlong(with.atoms.data()));
    EXPECT_EQ(gensym("some bytes"), atom_getsym(with.atoms.data() + 1));
    Reply without = request("object_method_typed", atom_list({id, "content"}));
    EXPECT_EQ(gensym("(none)"), atom_getsym(without.atoms.data() + 1));
    EXPECT_EQ(ZOL_ERR_GENERIC, zolserver_getcontent(&length, &content));
    EXPECT_EQ(ZOL_ERR_GENERIC, zolserver_getcontent(nullptr, &content));
}

TEST_F(ServerTest, Attributes)
{
    t_atom_long id = id_of(request("object_new_typed", atom_list({"nobox", "remotetest_target"})));
    Reply empty = request("object_attr_getvalueof", atom_list({id, "values"}));
    EXPECT_EQ("object_attr_getvalueof_response", empty.selector);
    ASSERT_EQ(1u, empty.atoms.size());
    EXPECT_EQ(0, atom_getlong(empty.atoms.data()));

    Reply set = request("object_attr_setvalueof", atom_list({id, "values", 3, 4, 5}));
    EXPECT_EQ("object_attr_setvalueof_response", set.selector);
    EXPECT_EQ(0, result_of(set));
    Reply got = request("object_attr_getvalueof", atom_list({id, "values"}));
    ASSERT_EQ(4u, got.atoms.size());
    EXPECT_EQ(4, atom_getlong(got.atoms.data() + 2));
    EXPECT_EQ(5, atom_getlong(got.atoms.data() + 3));

    EXPECT_EQ(-1, result_of(request("object_attr_setvalueof", atom_list({id + 50, "values", 1}))));
    EXPECT_EQ(-1, result_of(request("object_attr_getvalueof", atom_list({id + 50, "values"}))));
    EXPECT_EQ(-1, result_of(request("object_attr_getvalueof", atom_list({id}))));
}

TEST_F(ServerTest, OtherSelectorsGetNoReply)
{
    const char *selectors[] = {"object_bogus", "free", "getattr", "startzolserver"};
    for (const char *s : selectors) {
        SCOPED_TRACE(s);
        request(s, atom_list({t_atom_long{1}}), "", false);
    }
}

TEST_F(ServerTest, ConnectionThreadWaitsForTheMainThread)
{
    t_object *target = static_cast<t_object *>(object_alloc(target_class()));
    gensym("remotetest_bound")->s_thing = target;
    Pair pair = make_pair();
    intptr_t served = -99;
    std::thread connection_thread([&] {
        served = reinterpret_cast<intptr_t>(
            object_method(server, gensym("handleconnection"), pair.connection));
    });
    t_object *client = wrap_fd(pair.peer);
    t_atom name;
    atom_setsym(&name, gensym("remotetest_bound"));
    ASSERT_EQ(ZOL_ERR_NONE,
              zolremote_sendmessage(client, gensym("object_get"), 1, &name, 0, 0, nullptr));
    // Waiting for the reply on the main thread runs the queued request.
    t_symbol *s = nullptr;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE,
              zolremote_readmessage(client, &s, &ac, &av, nullptr, nullptr, nullptr));
    EXPECT_EQ(gensym("object_get_response"), s);
    ASSERT_EQ(2, ac);
    EXPECT_EQ(target, zolserver_getobjectfromid(atom_getlong(av + 1)));
    sysmem_freeptr(av);
    object_free(client);  // the client closes: the connection thread finishes
    connection_thread.join();
    EXPECT_EQ(0, served);
    pump();  // frees the request
    gensym("remotetest_bound")->s_thing = nullptr;
    object_free(target);
}

TEST_F(ServerTest, FreeingTheServerLetsWaitingConnectionsGo)
{
    Pair pair = make_pair();
    intptr_t served = -99;
    std::thread connection_thread([&] {
        served = reinterpret_cast<intptr_t>(
            object_method(server, gensym("handleconnection"), pair.connection));
    });
    remote_test::write_raw(pair.peer, "remote message object_get \"remotetest_bound\"\r\n");
    for (int i = 0; i < 10000; ++i) {  // a hang guard, not a timing
        {
            CriticalScope locked(zolserver_lock(server));
            if (zolserver_hasrunnable(server, 0)) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    object_free(server);
    server = zolserver_new();  // for TearDown
    ::shutdown(pair.peer, SHUT_WR);
    EXPECT_EQ("", remote_test::read_to_end(pair.peer));  // never executed, never answered
    connection_thread.join();
    EXPECT_EQ(0, served);
    ::close(pair.peer);
    pump();
}

TEST_F(ServerTest, UnreadableRequestGetsNothing)
{
    Pair pair = make_pair();
    remote_test::write_raw(pair.peer, "not a request\r\n");
    ::shutdown(pair.peer, SHUT_WR);
    EXPECT_EQ(-1, reinterpret_cast<intptr_t>(
                      object_method(server, gensym("handleconnection"), pair.connection)));
    EXPECT_EQ("", remote_test::read_to_end(pair.peer));
    ::close(pair.peer);
}

/* The idle limit shortened for a test, restored after it. */
struct ShortIdleLimit {
    explicit ShortIdleLimit(int32_t ms) { connection_setidlelimit(ms); }
    ~ShortIdleLimit() { connection_setidlelimit(0); }
};

/* Peers that never make a whole request: the listening server hangs up on each without a
   reply, its serving thread ends and nothing is left queued for the main thread. */
TEST(ServerPeers, PeersThatNeverMakeARequestAreHungUpOn)
{
    using namespace std::string_literals;
    target_class();
    ASSERT_FALSE(test_home_runtimefolder().empty());  // the local socket's name is fixed
    ShortIdleLimit idle(200);  // read by the listener as it waits for its next peer
    const int32_t port = connection_test::free_port();
    char folder[256];
    ASSERT_EQ(0, os_runtimefolder(folder, sizeof folder));
    // The listener's name: the user's name, then the pipe's.
    const std::string local =
        std::string(folder) + "/" + getpwuid(getuid())->pw_name + "qdr64_8110_LS";
    struct Transport {
        const char *name;
        bool tcp;
    };
    struct Case {
        const char *what;
        std::string bytes;
        bool hangs_up;  // the peer ends its side after the bytes
    };
    const Case cases[] = {
        {"connects and says nothing", "", false},
        {"never sends a line end", "remote message object_get \"x\"", false},
        {"closes in the middle of its content",
         "remote content-length 10 message object_get \"x\"\0\r\nabc"s, true},
        {"announces 2^31-1 bytes",
         "remote content-length 2147483647 message object_get \"x\"\0\r\nabc"s, false},
    };
    for (const Transport &t : {Transport{"tcp", true}, Transport{"local socket", false}}) {
        SCOPED_TRACE(t.name);
        t_object *server = zolserver_new();
        t_atom where;
        atom_setlong(&where, port);
        ASSERT_EQ(ZOL_ERR_NONE, zolserver_start(server, t.tcp ? 1 : 0, t.tcp ? &where : nullptr));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const int fd = t.tcp ? remote_test::connect_loopback(port)
                                 : os_localsocket_connect(local.c_str(), 0);
            ASSERT_GE(fd, 0);
            remote_test::write_raw(fd, c.bytes);
            if (c.hangs_up) ::shutdown(fd, SHUT_WR);
            EXPECT_EQ("", remote_test::read_to_end(fd));  // returns once the server hung up
            ::close(fd);
            const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (connection_servingcount() > 0 && std::chrono::steady_clock::now() < guard)
                std::this_thread::yield();
            EXPECT_EQ(0, connection_servingcount());
            pump();
            CriticalScope locked(zolserver_lock(server));
            EXPECT_EQ(0, zolserver_hasrunnable(server, 0));
        }
        object_free(server);
        pump();
    }
}

/* Stands for the application object: "startzolserver" makes and starts the server. */
struct App {
    t_object ob;
};
std::vector<std::string> app_messages;

void app_startzolserver(App *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    char *text = nullptr;
    t_atom_long size = 0;
    atom_gettext(ac, av, &size, &text, 0);
    app_messages.push_back(std::string(s->s_name) + " " + (text ? text : ""));
    sysmem_freeptr(text);
    t_object *made = zolserver_new();
    zolserver_start(made, ac, av);
}

t_class *app_class()
{
    static t_class *c = [] {
        t_class *made = class_new("remotetest_app", nullptr, nullptr, sizeof(App), nullptr, 0);
        class_addmethod(made, as_method(app_startzolserver), "startzolserver", ZOL_ARG_GIMME, 0);
        return made;
    }();
    return c;
}

class RemoteUrlTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The pipe's name is fixed: its socket goes to this run's own runtime folder.
        ASSERT_FALSE(test_home_runtimefolder().empty());
        saved = gensym("zol")->s_thing;
        app = static_cast<t_object *>(object_alloc(app_class()));
        gensym("zol")->s_thing = app;
        app_messages.clear();
    }
    void TearDown() override
    {
        if (t_object *server = zolserver_instance()) object_free(server);
        pump();
        gensym("zol")->s_thing = saved;
        object_free(app);
        zolserver_setcommandline("");
    }
    t_object *saved = nullptr;
    t_object *app = nullptr;
};

TEST_F(RemoteUrlTest, CommandLineStartsTheServerOnFirstAsk)
{
    struct Case {
        std::string commandline;
        std::string url;      // empty: no server
        std::string message;  // what the application object was sent
        const char *listener;
    };
    // A port of its own: the server now listens before the start returns.
    const std::string port = std::to_string(connection_test::free_port());
    const std::string peer = std::to_string(std::stoi(port) + 1);
    const Case cases[] = {
        {"zolrt /szs " + port, "zolremote://127.0.0.1:" + peer, "startzolserver " + port,
         "tcpconnection"},
        {"zolrt -x /szs pipes -y", "qdr64_8110", "startzolserver pipes", "namedpipeconnection"},
        {"zolrt /szs", "", "", nullptr},
        {"zolrt file.zolpat", "", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandline);
        app_messages.clear();
        zolserver_setcommandline(c.commandline.c_str());
        EXPECT_TRUE(app_messages.empty());  // keeping the line starts nothing
        t_symbol *url = zolserver_getremoteurl();
        EXPECT_EQ(c.url.empty() ? nullptr : gensym(c.url.c_str()), url);
        if (!c.message.empty()) {
            ASSERT_EQ(1u, app_messages.size());
            EXPECT_EQ(c.message, app_messages[0]);
            t_object *listener = zolserver_listener(zolserver_instance());
            ASSERT_NE(nullptr, listener);
            EXPECT_EQ(gensym(c.listener), object_classname(listener));
            // A server that runs answers without asking again.
            EXPECT_EQ(url, zolserver_getremoteurl());
            EXPECT_EQ(1u, app_messages.size());
        } else {
            EXPECT_TRUE(app_messages.empty());
        }
        if (t_object *server = zolserver_instance()) object_free(server);
        pump();
    }
}

TEST_F(RemoteUrlTest, StartSetsStartParamAndReplacesTheListener)
{
    t_object *server = zolserver_new();
    EXPECT_EQ(server, zolserver_new());  // one per process
    EXPECT_EQ(server, gensym("s_zolserver_instance")->s_thing);
    EXPECT_EQ(ZOL_ERR_GENERIC, zolserver_stop(server));  // no listener yet
    const int32_t free = connection_test::free_port();
    t_atom port;
    atom_setlong(&port, free);
    EXPECT_EQ(ZOL_ERR_NONE, zolserver_start(server, 1, &port));
    const std::string url = "zolremote://127.0.0.1:" + std::to_string(free + 1);
    EXPECT_EQ(gensym(url.c_str()), zolserver_remoteurl(server));
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_attr_getvalueof(server, gensym("startparam"), &ac, &av);
    ASSERT_EQ(1, ac);
    EXPECT_EQ(free, atom_getlong(av));
    sysmem_freeptr(av);
    t_object *first = zolserver_listener(server);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(ZOL_ERR_NONE, zolserver_start(server, 0, nullptr));
    EXPECT_NE(first, zolserver_listener(server));
    EXPECT_EQ(gensym("qdr64_8110"), zolserver_remoteurl(server));
    ac = 0;
    av = nullptr;
    object_attr_getvalueof(server, gensym("startparam"), &ac, &av);
    ASSERT_EQ(1, ac);
    EXPECT_EQ(gensym("qdr64_8110"), atom_getsym(av));
    sysmem_freeptr(av);
}

TEST_F(RemoteUrlTest, APortInUseIsReportedAtOnceAndLeavesNoListener)
{
    // Taken by someone else: the start says so before it returns, and nothing listens.
    const int32_t taken = os_tcpsocket_listen(0);
    ASSERT_GE(taken, 0);
    const int32_t port = os_tcpsocket_port(taken);
    t_object *server = zolserver_new();
    ConsoleCapture console;
    t_atom where;
    atom_setlong(&where, port);
    EXPECT_EQ(ZOL_ERR_GENERIC, zolserver_start(server, 1, &where));
    EXPECT_EQ(nullptr, zolserver_listener(server));
    const std::string line = "zolserver: could not listen on port " + std::to_string(port) +
                             " (in use, or not allowed)";
    EXPECT_EQ(1u, console.count(line)) << console.joined();
    // Freed, the port serves again.
    os_socket_close(taken);
    EXPECT_EQ(ZOL_ERR_NONE, zolserver_start(server, 1, &where));
    EXPECT_NE(nullptr, zolserver_listener(server));
}

}  // namespace

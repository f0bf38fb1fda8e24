// SPDX-License-Identifier: GPL-3.0-or-later
/* The pipe connection: names with and without the user's name in front, names that would leave
   the runtime folder, the first byte set aside by the accepting thread, lines, the exported
   connected test, and "stoplistening" ending the accepting thread even while it waits for a
   silent client's first byte. */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "support/console_capture.h"
#include "tests/hosting/connections/connection_test_support.h"
#include "zol_attr.h"
#include "zol_remote.h"

namespace {
namespace namedpipeconnection_test {

namespace {

using namespace connection_test;

// Looks up the real user id in the password database; no entry, or an entry without a name, gives
// an empty string. An empty answer would make the prefixed and the bare socket paths the same, so
// the prefix test asserts against it before it compares files.
std::string user_name()
{
    const passwd *entry = getpwuid(getuid());
    return entry && entry->pw_name ? entry->pw_name : "";
}

// Each test listens with the fixture's listener and connects clients it makes itself. An accepted
// connection goes to the test server, which writes what it read into the record, and the test
// waits on the record before looking at it.
class NamedPipeConnection : public testing::Test {
protected:
    void SetUp() override
    {
        folder = test_home_runtimefolder();
        ASSERT_FALSE(folder.empty());
        server = make_server(record);
        listener = make("namedpipeconnection");
        ASSERT_TRUE(listener);
    }
    void TearDown() override
    {
        // The order matters. The listener goes first so that no new peer can arrive, the release
        // lets held servers run on, and only when they have finished are their connections freed,
        // since a server may use its connection until then.
        listener.reset();
        record.release();
        EXPECT_TRUE(record.wait_finished());
        for (const Served &served : record.served()) object_free(served.connection);
        server.reset();
    }
    // The address is a symbol, the pipe's name, where the TCP tests pass a port number. Answers 0
    // when listening and -1 when the name is refused.
    intptr_t listen_on(const char *name)
    {
        t_atom address;
        atom_setsym(&address, gensym(name));
        return start_listening(listener.get(), address, server.get());
    }
    // Adds no user name: a test of a prefixed pipe puts user_name() in front itself.
    std::string socket_file(const std::string &name) const { return folder + "/" + name; }

    std::string folder;
    // Declared before the objects made with it, so it is destroyed after them.
    ServerRecord record;
    ObjectPtr server, listener;
};

TEST_F(NamedPipeConnection, PrefixedNamesStartWithTheUserName)
{
    ASSERT_FALSE(user_name().empty());
    // The listener keeps its default "wantsprefix", so the socket is expected under the user's
    // name and not under the bare one.
    ASSERT_EQ(0, listen_on("qdr64_8110_LS"));
    EXPECT_TRUE(std::filesystem::is_socket(socket_file(user_name() + "qdr64_8110_LS")));
    EXPECT_FALSE(std::filesystem::exists(socket_file("qdr64_8110_LS")));

    ObjectPtr client = make("namedpipeconnection");
    EXPECT_EQ(1, object_attr_getlong(client.get(), gensym("wantsprefix")));
    ASSERT_EQ(0, call(client.get(), "connect", gensym("qdr64_8110_LS")));
    write_text(client.get(), "hello\r\n");
    Line reply = read_line(client.get());
    EXPECT_EQ(0, reply.result);
    EXPECT_EQ("got hello", reply.text);
    ASSERT_TRUE(record.wait_for(1));
    EXPECT_EQ("hello", record.served()[0].line.text);

    // Without the prefix this client looks for the bare file, which was just shown not to exist,
    // so the connect fails and it stays unconnected.
    ObjectPtr bare = make("namedpipeconnection");
    object_attr_setchar(bare.get(), gensym("wantsprefix"), 0);
    EXPECT_EQ(-1, call(bare.get(), "connect", gensym("qdr64_8110_LS")));
    EXPECT_EQ(0, call(bare.get(), "isconnected"));
}

TEST_F(NamedPipeConnection, UnprefixedNamesAreThePipeNameAlone)
{
    object_attr_setchar(listener.get(), gensym("wantsprefix"), 0);
    ASSERT_EQ(0, listen_on("plainpipe"));
    EXPECT_TRUE(std::filesystem::is_socket(socket_file("plainpipe")));
    ObjectPtr client = make("namedpipeconnection");
    // Both ends have to turn the prefix off, or the client would look for a different file from
    // the one the listener made.
    object_attr_setchar(client.get(), gensym("wantsprefix"), 0);
    ASSERT_EQ(0, call(client.get(), "connect", gensym("plainpipe")));
    write_text(client.get(), "x\n");
    EXPECT_EQ("got x", read_line(client.get()).text);
}

TEST_F(NamedPipeConnection, NamesThatLeaveTheRuntimeFolderAreRefused)
{
    object_attr_setchar(listener.get(), gensym("wantsprefix"), 0);
    ObjectPtr client = make("namedpipeconnection");
    object_attr_setchar(client.get(), gensym("wantsprefix"), 0);
    // Each name is tried on both ends: parent steps, a subfolder, the folder itself, an empty name
    // and an absolute path.
    for (const char *name : {"../escape", "a/b", "..", ".", "", "/tmp/abs"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(-1, listen_on(name));
        EXPECT_EQ(-1, call(client.get(), "connect", gensym(name)));
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder).parent_path() /
                                         "escape"));
    // A refused name must leave nothing behind, so any entry at all in the runtime folder is a
    // failure.
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        ADD_FAILURE() << "made " << entry.path();
}

TEST_F(NamedPipeConnection, TheSetAsideByteComesFirstInARead)
{
    record.mode = Mode::read_block;
    ASSERT_EQ(0, listen_on("blockpipe"));
    ObjectPtr client = make("namedpipeconnection");
    ASSERT_EQ(0, call(client.get(), "connect", gensym("blockpipe")));
    // Twelve bytes are sent and ten are read: "A", taken by the accepting thread, then "B" to "J".
    // "K" and "L" are not in the block.
    EXPECT_EQ(12, write_text(client.get(), "ABCDEFGHIJKL"));
    ASSERT_TRUE(record.wait_for(1));
    Served served = record.served()[0];
    // Everything was sent before the first byte was taken, so the rest is there at once.
    EXPECT_EQ(10, served.count);
    EXPECT_EQ("ABCDEFGHIJ", served.block);
}

TEST_F(NamedPipeConnection, LinesBeginWithTheSetAsideByte)
{
    record.mode = Mode::keep;
    ASSERT_EQ(0, listen_on("linepipe"));
    ObjectPtr client = make("namedpipeconnection");
    ASSERT_EQ(0, call(client.get(), "connect", gensym("linepipe")));
    EXPECT_EQ(intptr_t(sample_lines.size()), write_text(client.get(), sample_lines));
    ASSERT_TRUE(record.wait_for(1));
    t_object *peer = record.served()[0].connection;
    EXPECT_EQ(1, namedpipeconnection_isconnected(peer));
    // The client leaves before anything is read, so the lines must come from what was already
    // sent, and the read after them meets the end instead of waiting.
    call(client.get(), "disconnect");
    expect_sample_lines(peer);
    char block[4] = {};
    EXPECT_EQ(-1, call(peer, "read", block, t_atom_long{4}));  // the peer has ended
}

TEST_F(NamedPipeConnection, WaitForClientDisconnectDropsTheSetAsideByte)
{
    record.mode = Mode::keep;
    ASSERT_EQ(0, listen_on("waitpipe"));
    ObjectPtr client = make("namedpipeconnection");
    ASSERT_EQ(0, call(client.get(), "connect", gensym("waitpipe")));
    // "z" becomes the byte set aside and "y" stays in the socket; the wait has to drop both.
    write_text(client.get(), "zy");
    ASSERT_TRUE(record.wait_for(1));
    t_object *peer = record.served()[0].connection;
    // The call blocks until the client is gone, so it runs on its own thread while this one closes
    // the client.
    auto waiting = std::async(std::launch::async,
                              [peer] { return call(peer, "waitforclientdisconnect"); });
    client.reset();
    ASSERT_EQ(std::future_status::ready, waiting.wait_for(hang_guard));
    char byte = 0;
    EXPECT_EQ(-1, call(peer, "read", &byte, t_atom_long{1}));  // "z" went with the wait
}

TEST_F(NamedPipeConnection, ExportedConnectedTest)
{
    // Null, an object of another class and a connection not yet made all answer 0 and not an
    // error.
    EXPECT_EQ(0, namedpipeconnection_isconnected(nullptr));
    ObjectPtr tcp = make("tcpconnection");
    EXPECT_EQ(0, namedpipeconnection_isconnected(tcp.get()));
    ObjectPtr client = make("namedpipeconnection");
    EXPECT_EQ(0, namedpipeconnection_isconnected(client.get()));
    ASSERT_EQ(0, listen_on("statepipe"));
    ASSERT_EQ(0, call(client.get(), "connect", gensym("statepipe")));
    EXPECT_EQ(1, namedpipeconnection_isconnected(client.get()));
    EXPECT_EQ(0, call(client.get(), "disconnect"));
    EXPECT_EQ(0, namedpipeconnection_isconnected(client.get()));
}

TEST_F(NamedPipeConnection, StopListeningEndsTheThreadWhileItWaits)
{
    struct Case {
        const char *what;
        bool silent_client;  /* a client connected that never sends its first byte */
    };
    const Case cases[] = {{"waiting for a client", false}, {"waiting for a first byte", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both rounds use the same listener and name, so the second round also shows that a
        // stopped listener can listen again.
        ASSERT_EQ(0, listen_on("stoppipe"));
        // Declared outside the condition so that the client stays connected while the listener
        // stops; if it were destroyed earlier, its leaving could end the wait for the first byte.
        ObjectPtr silent = make("namedpipeconnection");
        if (c.silent_client) {
            ASSERT_EQ(0, call(silent.get(), "connect", gensym("stoppipe")));
        }
        auto stopped = std::async(std::launch::async,
                                  [&] { return call(listener.get(), "stoplistening"); });
        ASSERT_EQ(std::future_status::ready, stopped.wait_for(hang_guard));
        EXPECT_EQ(0, stopped.get());
        EXPECT_FALSE(std::filesystem::exists(socket_file(user_name() + "stoppipe")));
        ObjectPtr late = make("namedpipeconnection");
        EXPECT_EQ(-1, call(late.get(), "connect", gensym("stoppipe")));
    }
    // A peer is handed to the server only after its first byte, so the silent client never shows
    // in the record.
    EXPECT_EQ(0u, record.served().size());
}

}  // namespace

}  // namespace namedpipeconnection_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The plain pipe endpoint: a server end and a client end talking both ways, time-outs that end
   a wait with nothing, NUL ending a line, a server end taking a new client after the old one
   left, and the answers without a pipe or with bad arguments; a server end kept to one
   process, lines past the set length dropped whole, and a line's time-out keeping what came. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/hosting/connections/connection_test_support.h"

namespace {
namespace namedpipewrapper_test {

namespace {

using namespace connection_test;

// Both ends are objects of one class; "createnewpipe" makes one the server end and "openexisting"
// makes the other the client end. There is no accepting thread here: the test calls both ends in
// turn on its own thread, and the time-outs keep a wait from blocking it.
class NamedPipeWrapper : public testing::Test {
protected:
    void SetUp() override
    {
        folder = test_home_runtimefolder();
        ASSERT_FALSE(folder.empty());
        server = make("namedpipewrapper");
        client = make("namedpipewrapper");
        ASSERT_TRUE(server && client);
    }
    std::string folder;
    ObjectPtr server, client;
};

// Passes the length explicitly, so a NUL inside the text is sent too. Answers the number of bytes
// written.
intptr_t send_text(t_object *pipe, const std::string &text, t_atom_long timeout_ms = 1000)
{
    return call(pipe, "write", text.data(), static_cast<t_atom_long>(text.size()), timeout_ms);
}

// The pipe allocates the line and the caller frees it. When no line came the pointer is still null
// and the text stays empty, so a test can tell -1 with no text from an empty line with result 0.
Line receive_line(t_object *pipe, t_atom_long timeout_ms = 1000)
{
    char *line = nullptr;
    t_atom_long n = 0;
    Line got;
    got.result = call(pipe, "readline", &line, &n, timeout_ms);
    if (line) got.text.assign(line, static_cast<size_t>(n));
    sysmem_freeptr(line);
    return got;
}

TEST_F(NamedPipeWrapper, BothEndsTalkInLines)
{
    ASSERT_EQ(0, call(server.get(), "createnewpipe", gensym("zolscan")));
    EXPECT_TRUE(std::filesystem::is_socket(folder + "/zolscan"));
    EXPECT_EQ(1, call(server.get(), "isopen"));
    ASSERT_EQ(0, call(client.get(), "openexisting", gensym("zolscan")));
    EXPECT_EQ(1, call(client.get(), "isopen"));

    // Twelve bytes, but only "scan" has its line end; "folder" is no line yet and is not returned
    // with it.
    EXPECT_EQ(12, send_text(client.get(), "scan\r\nfolder"));
    Line got = receive_line(server.get());
    EXPECT_EQ(0, got.result);
    EXPECT_EQ("scan", got.text);

    // The length 7 is given because the literal alone would stop at its NUL. It holds three lines:
    // "a" ended by the NUL, "b" by the newline, and "c" whose carriage return is dropped.
    const std::string reply("a\0b\nc\r\n", 7);
    EXPECT_EQ(7, send_text(server.get(), reply));
    struct Case {
        intptr_t result;
        std::string text;
    };
    for (const Case &c : {Case{0, "a"}, Case{0, "b"}, Case{0, "c"}}) {
        got = receive_line(client.get());
        EXPECT_EQ(c.result, got.result);
        EXPECT_EQ(c.text, got.text);
    }
}

TEST_F(NamedPipeWrapper, TimeOutsEndAWaitWithNothing)
{
    ASSERT_EQ(0, call(server.get(), "createnewpipe", gensym("quiet")));
    char block[8] = {};
    // An open pipe whose wait runs out answers 0, with or without a client; -1 is kept for a pipe
    // that is not open, bad arguments or a client that left.
    EXPECT_EQ(0, call(server.get(), "read", block, t_atom_long{8}, t_atom_long{20}));  // no client
    EXPECT_EQ(0, call(server.get(), "write", "x", t_atom_long{1}, t_atom_long{20}));
    ASSERT_EQ(0, call(client.get(), "openexisting", gensym("quiet")));
    EXPECT_EQ(0, call(client.get(), "read", block, t_atom_long{8}, t_atom_long{20}));
    EXPECT_EQ(3, send_text(server.get(), "abc"));
    // Eight bytes are asked for and three came: the answer is the three and not a failure.
    EXPECT_EQ(3, call(client.get(), "read", block, t_atom_long{8}, t_atom_long{50}));
    EXPECT_EQ("abc", std::string(block, 3));
}

TEST_F(NamedPipeWrapper, ServerEndTakesTheNextClientAfterOneLeaves)
{
    ASSERT_EQ(0, call(server.get(), "createnewpipe", gensym("relay")));
    ASSERT_EQ(0, call(client.get(), "openexisting", gensym("relay")));
    send_text(client.get(), "first\n");
    EXPECT_EQ("first", receive_line(server.get()).text);
    EXPECT_EQ(0, call(client.get(), "close"));
    // The leaving of the client is told once, as -1 without text. The server end stays open
    // through it, so the next client needs no new "createnewpipe".
    Line ended = receive_line(server.get());
    EXPECT_EQ(-1, ended.result);
    EXPECT_EQ("", ended.text);

    ObjectPtr next = make("namedpipewrapper");
    ASSERT_EQ(0, call(next.get(), "openexisting", gensym("relay")));
    send_text(next.get(), "second\n");
    EXPECT_EQ("second", receive_line(server.get()).text);
}

TEST_F(NamedPipeWrapper, AnExistingPipeOfTheNameIsNoError)
{
    ASSERT_EQ(0, call(server.get(), "createnewpipe", gensym("twice")));
    ObjectPtr again = make("namedpipewrapper");
    // The first server end is still open under this name. The second one succeeds all the same,
    // and a client that opens the name afterwards reaches the newer end.
    EXPECT_EQ(0, call(again.get(), "createnewpipe", gensym("twice")));
    ASSERT_EQ(0, call(client.get(), "openexisting", gensym("twice")));
    send_text(client.get(), "to the newer\n");
    EXPECT_EQ("to the newer", receive_line(again.get()).text);
}

TEST_F(NamedPipeWrapper, AnswersWithoutAPipeOrWithBadArguments)
{
    char block[4] = {};
    char *line = nullptr;
    t_atom_long n = 0;
    EXPECT_EQ(0, call(server.get(), "isopen"));
    EXPECT_EQ(-1, call(server.get(), "close"));
    // Without a pipe a write answers 0, the count of bytes written, while close, read and readline
    // answer -1.
    EXPECT_EQ(0, call(server.get(), "write", "x", t_atom_long{1}, t_atom_long{10}));
    EXPECT_EQ(-1, call(server.get(), "read", block, t_atom_long{4}, t_atom_long{10}));
    EXPECT_EQ(-1, call(server.get(), "readline", &line, &n, t_atom_long{10}));
    EXPECT_EQ(nullptr, line);
    EXPECT_EQ(-1, call(client.get(), "openexisting", gensym("nobody-offers-this")));
    EXPECT_EQ(0, call(client.get(), "isopen"));

    ASSERT_EQ(0, call(server.get(), "createnewpipe", gensym("args")));
    // The pipe is open now, so these -1 answers come from the null buffer and the zero length.
    EXPECT_EQ(-1, call(server.get(), "read", static_cast<char *>(nullptr), t_atom_long{4},
                       t_atom_long{10}));
    EXPECT_EQ(-1, call(server.get(), "read", block, t_atom_long{0}, t_atom_long{10}));
    EXPECT_EQ(0, call(server.get(), "close"));
    EXPECT_EQ(0, call(server.get(), "isopen"));
    // Closing the server end also removes its socket file.
    EXPECT_FALSE(std::filesystem::exists(folder + "/args"));

    for (const char *name : {"../up", "a/b", "..", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(-1, call(server.get(), "createnewpipe", gensym(name)));
        EXPECT_EQ(-1, call(client.get(), "openexisting", gensym(name)));
    }
}

TEST_F(NamedPipeWrapper, AServerEndKeptToOneProcessHangsUpOnOthers)
{
    struct Case {
        const char *label;
        t_atom_long process;
        bool taken;
    };
    // Both ends live in the test process, so its own id matches the peer. The parent's id belongs
    // to a real process that cannot be this one, so it stands for a stranger; 0 lifts the limit.
    const Case cases[] = {
        {"any process", 0, true},
        {"this process", getpid(), true},
        {"another process", getppid(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ObjectPtr end = make("namedpipewrapper");
        ObjectPtr peer = make("namedpipewrapper");
        ASSERT_EQ(0, call(end.get(), "createnewpipe", gensym("kept")));
        EXPECT_EQ(0, call(end.get(), "setpeerprocess", c.process));
        ASSERT_EQ(0, call(peer.get(), "openexisting", gensym("kept")));
        send_text(peer.get(), "hello\n");
        // The short time-out is for the refused case, where no line will ever come.
        Line got = receive_line(end.get(), 50);
        EXPECT_EQ(c.taken ? 0 : -1, got.result);
        EXPECT_EQ(c.taken ? "hello" : "", got.text);
    }
    EXPECT_EQ(-1, call(server.get(), "setpeerprocess", t_atom_long{-5}));
}

TEST_F(NamedPipeWrapper, AClientOfAnotherProcessIsDroppedWhenTheServerEndIsKept)
{
    ASSERT_EQ(0, call(server.get(), "createnewpipe", gensym("later")));
    ASSERT_EQ(0, call(client.get(), "openexisting", gensym("later")));
    send_text(client.get(), "first\n");
    EXPECT_EQ("first", receive_line(server.get()).text);
    // The limit is set while a client is connected, and it applies to that client too: "first" was
    // read before, "second" no longer arrives.
    EXPECT_EQ(0, call(server.get(), "setpeerprocess", t_atom_long{getppid()}));
    // The result is not checked, since the server end may already have hung up.
    send_text(client.get(), "second\n");
    EXPECT_EQ(-1, receive_line(server.get(), 50).result);
}

TEST_F(NamedPipeWrapper, LinesPastTheSetLengthAreDroppedWhole)
{
    ASSERT_EQ(0, call(server.get(), "createnewpipe", gensym("short")));
    EXPECT_EQ(0, call(server.get(), "setmaxline", t_atom_long{8}));
    EXPECT_EQ(-1, call(server.get(), "setmaxline", t_atom_long{-1}));
    ASSERT_EQ(0, call(client.get(), "openexisting", gensym("short")));
    struct Case {
        const char *sent;
        intptr_t result;
        const char *text;
    };
    // The rows run in order over one connection and depend on each other. The limit of 8 does not
    // count the line end, so "12345678" passes. The third row leaves an overlong line open; the
    // fourth row's "tail of it" still belongs to it and is dropped with it, so "next" is the first
    // line returned.
    const Case cases[] = {
        {"12345678\n", 0, "12345678"},           // exactly the length
        {"0123456789abcdef\nshort\n", 0, "short"},
        {"0123456789", -1, ""},                  // too long, its end not here yet
        {"tail of it\nnext\n", 0, "next"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent);
        send_text(client.get(), c.sent);
        Line got = receive_line(server.get(), 50);
        EXPECT_EQ(c.result, got.result);
        EXPECT_EQ(c.text, got.text);
    }
}

TEST_F(NamedPipeWrapper, ALineTimeOutKeepsWhatCameForTheNextRead)
{
    ASSERT_EQ(0, call(server.get(), "createnewpipe", gensym("slow")));
    Line none = receive_line(server.get(), 20);  // no client at all: the wait still ends
    EXPECT_EQ(-1, none.result);
    ASSERT_EQ(0, call(client.get(), "openexisting", gensym("slow")));
    send_text(client.get(), "par");
    // "par" has no line end, so the time-out answers -1 with no text, but the three bytes are
    // kept: "tial" completes them to "partial".
    Line early = receive_line(server.get(), 20);
    EXPECT_EQ(-1, early.result);
    EXPECT_EQ("", early.text);
    send_text(client.get(), "tial\nwhole\n");
    EXPECT_EQ("partial", receive_line(server.get(), 1000).text);
    // "whole" came in the same write as the end of "partial" and must wait for its own read.
    EXPECT_EQ("whole", receive_line(server.get(), 1000).text);
}

}  // namespace

}  // namespace namedpipewrapper_test
}  // namespace

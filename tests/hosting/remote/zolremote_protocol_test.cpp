// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosting/remote/remote_test_support.h"
#include "hosting/remote/zolremote_internal.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "zol_atom.h"
#include "zol_sysmem.h"

namespace {

using remote_test::make_pair;
using remote_test::Pair;
using remote_test::read_to_end;
using remote_test::write_raw;

/* Sends one message on a fresh pair and returns the bytes that reached the other end. */
std::string sent_bytes(t_symbol *s, std::vector<t_atom> atoms, int32_t flags,
                       t_atom_long content_length, const char *content, t_zol_err *err)
{
    // The pair is made anew on each call, so the returned bytes belong to this one message and no
    // earlier traffic can mix in.
    Pair pair = make_pair();
    *err = zolremote_sendmessage(pair.connection, s, static_cast<t_atom_long>(atoms.size()),
                                 atoms.data(), flags, content_length, content);
    // The connection has to go before the read: read_to_end returns at the end of the stream,
    // which comes when this end closes. With the connection still open the read would wait.
    object_free(pair.connection);
    std::string bytes = read_to_end(pair.peer);
    ::close(pair.peer);
    return bytes;
}

// Pins the header byte for byte. The flags field appears when flags is not 0, negative values
// included; content-length appears when the length is not 0 and the content pointer is not null; a
// NUL stands before the line end when there are atoms. Content follows the header's line end and
// gets a line end of its own.
TEST(RemoteProtocol, WireLayout)
{
    using namespace std::string_literals;
    struct Case {
        const char *name;
        const char *selector;
        std::vector<t_atom> atoms;
        int32_t flags;
        // Must match the bytes behind content, since nothing else tells where they end:
        // "ab\r\ncd\0efghi" counts 2 + 2 + 2 + 1 + 5 = 12, and both its line end and its NUL
        // travel as plain data.
        t_atom_long content_length;
        const char *content;
        std::string want;
    };
    // Expected texts holding a NUL need the s suffix; built from a plain literal, the std::string
    // would stop at the first NUL and lose the line end after it.
    const Case cases[] = {
        {"no arguments", "object_free", {}, 0, 0, nullptr, "remote message object_free\r\n"},
        {"arguments end with a NUL",
         "object_method_typed",
         {long_atom(3), sym_atom("a b\"c\\"), float_atom(0.5)},
         0, 0, nullptr,
         "remote message object_method_typed 3 \"a b\\\"c\\\\\" 0.5\0\r\n"s},
        {"every symbol quoted, floats keep their point",
         "x", {sym_atom("plain"), float_atom(1.0)}, 0, 0, nullptr,
         "remote message x \"plain\" 1.\0\r\n"s},
        {"flags and content",
         "object_method_typed",
         {long_atom(3)},
         1, 12, "twelve bytes",
         "remote flags 1 content-length 12 message object_method_typed 3\0\r\ntwelve bytes\r\n"s},
        {"flags, content and a quoted symbol among the atoms",
         "foo",
         {long_atom(3), sym_atom("a b"), float_atom(0.5)},
         1, 12, "ab\r\ncd\0efghi",
         "remote flags 1 content-length 12 message foo 3 \"a b\" 0.5\0\r\nab\r\ncd\0efghi\r\n"s},
        {"negative flags", "x", {}, -2, 0, nullptr, "remote flags -2 message x\r\n"},
        {"zero content length sends no field", "x", {}, 0, 0, "unused", "remote message x\r\n"},
        {"null content sends no field", "x", {}, 0, 5, nullptr, "remote message x\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_zol_err err = ZOL_ERR_GENERIC;
        std::string got = sent_bytes(gensym(c.selector), c.atoms, c.flags, c.content_length,
                                     c.content, &err);
        EXPECT_EQ(ZOL_ERR_NONE, err);
        EXPECT_EQ(c.want, got);
    }
}

TEST(RemoteProtocol, SendRefusesWhatCannotTravel)
{
    // A selector of 3000 characters is refused as a whole: the error is returned and the peer sees
    // an empty stream, not the beginning of a header.
    std::string long_name(3000, 's');
    t_zol_err err = ZOL_ERR_NONE;
    EXPECT_EQ("", sent_bytes(gensym(long_name.c_str()), {}, 0, 0, nullptr, &err));
    EXPECT_EQ(ZOL_ERR_GENERIC, err);
    EXPECT_EQ(ZOL_ERR_GENERIC, zolremote_sendmessage(nullptr, gensym("x"), 0, nullptr, 0, 0,
                                                     nullptr));
}

TEST(RemoteProtocol, ShortWriteEndsTheMessage)
{
    Pair pair = make_pair();
    ::close(pair.peer);  // every write now fails
    EXPECT_EQ(ZOL_ERR_GENERIC,
              zolremote_sendmessage(pair.connection, gensym("x"), 0, nullptr, 0, 0, nullptr));
    // A failed send leaves the connection with the caller, who still has to free it.
    object_free(pair.connection);
}

// Used both for what was read and for what a case expects. The case table fills it by position, so
// reordering the fields would change the meaning of every row.
struct ReadResult {
    t_zol_err err = 0;
    std::string selector;
    std::string arguments;  // the atoms' text, quoted
    int32_t flags = 0;
    std::string content;
};

// Gathers the reader's out-parameters into one comparable value. The atoms and the content are
// handed over by zolremote_readmessage, so they are copied out and freed here.
ReadResult read_one(t_object *connection)
{
    ReadResult r;
    t_symbol *s = nullptr;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    t_atom_long content_length = 0;
    char *content = nullptr;
    r.err = zolremote_readmessage(connection, &s, &ac, &av, &r.flags, &content_length,
                                  &content);
    // The placeholder keeps a missing selector apart from one whose name is empty.
    r.selector = s ? s->s_name : "(null)";
    if (ac > 0) {
        // With a null pointer and size 0, atom_gettext allocates the buffer itself, which is why
        // it is freed below.
        char *text = nullptr;
        t_atom_long size = 0;
        atom_gettext(static_cast<int32_t>(ac), av, &size, &text, 4);
        r.arguments = text ? text : "";
        sysmem_freeptr(text);
        sysmem_freeptr(av);
    }
    if (content) {
        // Copied by length, because content may hold NULs: a C string copy of the 12-byte case
        // would end after "ab\r\ncd".
        r.content.assign(content, static_cast<size_t>(content_length));
        sysmem_freeptr(content);
    }
    return r;
}

// Checks two things per input: what the first read yields, and where it leaves the stream for the
// next one.
TEST(RemoteProtocol, ReadingMessages)
{
    using namespace std::string_literals;
    // 3000 characters come back as 2047, and the argument 4 after them is still found, so the
    // surplus is dropped and does not spill into the arguments.
    std::string long_name(3000, 'n');
    struct Case {
        const char *name;
        std::string input;
        ReadResult want;
        // Shows how much a read consumed. A length refused unread leaves the stream right after
        // the header line, so the following message is found at once; a header with a valid length
        // but no selector must have its 3 content bytes skipped first.
        const char *next;  // the selector of the message after it, or null
    };
    const Case cases[] = {
        {"no arguments", "remote message object_get\r\n", {0, "object_get", "", 0, ""},
         nullptr},
        {"text after the NUL is ignored",
         "remote message f 1 \"a b\" 2.5\0junk 9\r\n"s, {0, "f", "1 \"a b\" 2.5", 0, ""},
         nullptr},
        {"blank lines are skipped", "\r\n\n\r\nremote message x\r\n", {0, "x", "", 0, ""},
         nullptr},
        {"flags", "remote flags 5 message x 1\0\r\n"s, {0, "x", "1", 5, ""}, nullptr},
        {"content then the next message",
         "remote content-length 12 message x\r\nab\r\ncd\0efghi\r\nremote message next\r\n"s,
         {0, "x", "", 0, "ab\r\ncd\0efghi"s}, "next"},
        {"long selectors are cut",
         "remote message " + long_name + " 4\0\r\n"s,
         {0, std::string(2047, 'n'), "4", 0, ""}, nullptr},
        {"prefix before the keyword", "xx remote message y\r\n", {0, "y", "", 0, ""}, nullptr},
        {"not a message", "hello there\r\nremote message next\r\n",
         {ZOL_ERR_GENERIC, "(null)", "", 0, ""}, "next"},
        {"flags without a blank after the number", "remote flags 7\r\n",
         {ZOL_ERR_GENERIC, "(null)", "", 0, ""}, nullptr},
        {"no selector: the content is still consumed",
         "remote content-length 3 nothing\r\nxyz\r\nremote message next\r\n",
         {ZOL_ERR_GENERIC, "(null)", "", 0, ""}, "next"},
        {"content beyond the cap is refused unread",
         "remote content-length 268435457 message x\r\nremote message next\r\n",
         {ZOL_ERR_GENERIC, "(null)", "", 0, ""}, "next"},
        {"2^31-1 bytes announced are refused unread",
         "remote content-length 2147483647 message x\r\nremote message next\r\n",
         {ZOL_ERR_GENERIC, "(null)", "", 0, ""}, "next"},
        {"a length past every integer is refused unread",
         "remote content-length 99999999999999999999999 message x\r\nremote message next\r\n",
         {ZOL_ERR_GENERIC, "(null)", "", 0, ""}, "next"},
        {"negative content is refused unread",
         "remote content-length -4 message x\r\nremote message next\r\n",
         {ZOL_ERR_GENERIC, "(null)", "", 0, ""}, "next"},
        {"content cut short by the peer", "remote content-length 10 message x\r\nabc",
         {ZOL_ERR_GENERIC, "(null)", "", 0, ""}, nullptr},
        {"closed before a line", "", {ZOL_ERR_GENERIC, "(null)", "", 0, ""}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair = make_pair();
        // The whole input is written and the sending side shut before the first read, so a
        // truncated case meets the end of the stream and does not wait for more. One thread does
        // both, so an input has to fit the socket's buffer; the longest is about 3000 bytes.
        write_raw(pair.peer, c.input);
        ::shutdown(pair.peer, SHUT_WR);
        ReadResult got = read_one(pair.connection);
        EXPECT_EQ(c.want.err, got.err);
        EXPECT_EQ(c.want.selector, got.selector);
        EXPECT_EQ(c.want.arguments, got.arguments);
        EXPECT_EQ(c.want.flags, got.flags);
        EXPECT_EQ(c.want.content, got.content);
        if (c.next) {
            // Reads on from the same connection, which also shows that a refused message does not
            // make it unusable.
            EXPECT_EQ(c.next, read_one(pair.connection).selector);
        }
        object_free(pair.connection);
        ::close(pair.peer);
    }
}

// Sends texts that could be mistaken for syntax or for another type: "12" has to return as a
// symbol, not as a number, and the empty text as an atom of its own.
TEST(RemoteProtocol, SymbolsRoundTrip)
{
    const char *texts[] = {"with space", "quote\"inside", "back\\slash", "semi;colon", "",
                           "$1", "12"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        Pair pair = make_pair();
        t_atom a[2];
        atom_setsym(&a[0], gensym(text));
        // A number behind the symbol exposes a quote closed too early or too late, which would
        // swallow or split what follows.
        atom_setlong(&a[1], 7);
        ASSERT_EQ(ZOL_ERR_NONE,
                  zolremote_sendmessage(pair.connection, gensym("m"), 2, a, 0, 0, nullptr));
        // The sent bytes are collected from the first pair and replayed into a second one.
        Pair back = make_pair();
        // The lambda runs before write_raw and frees the sending connection, so that read_to_end
        // can finish; pair.connection must not be used after this.
        write_raw(back.peer, [&] {
            object_free(pair.connection);
            return read_to_end(pair.peer);
        }());
        t_symbol *s = nullptr;
        t_atom_long ac = 0;
        t_atom *av = nullptr;
        // The last three outputs are null: a caller may leave out flags and content. The peer is
        // still open here, so the read has to be complete at the line end.
        ASSERT_EQ(ZOL_ERR_NONE,
                  zolremote_readmessage(back.connection, &s, &ac, &av, nullptr, nullptr,
                                        nullptr));
        ASSERT_EQ(2, ac);
        EXPECT_EQ(atomtype_sym, atom_gettype(av));
        // gensym gives one symbol per text, so comparing pointers compares the names.
        EXPECT_EQ(gensym(text), atom_getsym(av));
        EXPECT_EQ(7, atom_getlong(av + 1));
        sysmem_freeptr(av);
        object_free(back.connection);
        ::close(back.peer);
        ::close(pair.peer);
    }
}

TEST(RemoteProtocol, ReaderNeedsConnectionAndSelector)
{
    t_symbol *s = gensym("stale");
    EXPECT_EQ(ZOL_ERR_GENERIC,
              zolremote_readmessage(nullptr, &s, nullptr, nullptr, nullptr, nullptr, nullptr));
    Pair pair = make_pair();
    // Nothing was written and the peer is open, so the null selector has to be refused before any
    // read; otherwise this call would wait.
    EXPECT_EQ(ZOL_ERR_GENERIC, zolremote_readmessage(pair.connection, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr));
    object_free(pair.connection);
    ::close(pair.peer);
}

TEST(RemoteProtocol, TraceOnlyWhileDebugIpc)
{
    ConsoleCapture capture;
    // The traced text leaves out the NUL and the line end that go over the wire. It also names the
    // sending thread, so the send has to happen on the main thread.
    const std::string line =
        "ZOL (0.     0): zolremote_sendmessage: (main thread) [remote message x \"a\"]\n";
    for (int32_t on : {0, 1}) {
        SCOPED_TRACE(on);
        zolremote_setdebugipc(on);
        // One capture serves both passes; clearing it after the switch keeps earlier output out of
        // the counts.
        capture.clear();
        t_atom a;
        atom_setsym(&a, gensym("a"));
        t_zol_err err = ZOL_ERR_GENERIC;
        sent_bytes(gensym("x"), {a}, 0, 0, nullptr, &err);
        EXPECT_EQ(on ? 1u : 0u, capture.debugCount(line));
        EXPECT_EQ(on ? 1u : 0u, capture.debugCount("ZOL (0.     0): zolremote_sendmessage: out "
                                                   "err=0\n"));
    }
    // The switch belongs to the process, not to a connection, so it is turned off again for the
    // tests that follow.
    zolremote_setdebugipc(0);
}

}  // namespace

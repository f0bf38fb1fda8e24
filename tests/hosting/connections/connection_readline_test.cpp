// SPDX-License-Identifier: GPL-3.0-or-later
/* The shared line reader, fed from memory: line ends, NUL bytes, growth past the first block,
   a source that has nothing yet, an early end, and the refusal of a line past the limit. */
#include <gtest/gtest.h>

#include <string>

#include "hosting/connections/connection_readline.h"
#include "zol_sysmem.h"

namespace {
namespace connection_readline_test {

namespace {

// Feeds the line reader from a string in memory and checks the line, the result and how many bytes
// were taken. read_line hands a Source to connection_readline as the context, read_byte gives out
// its bytes one at a time, and at stays behind as the count of bytes consumed, which the tests
// compare with what should be left.
struct Source {
    std::string bytes;
    size_t at = 0;
    bool stutter = false;  /* every other call delivers nothing */
    bool idle = false;
};

// Answers 1 with a byte, 0 when there is nothing yet and -1 at the end; at moves only when a byte
// is delivered.
int read_byte(void *context, char *byte) noexcept
{
    auto *source = static_cast<Source *>(context);
    // The flip comes before the test, so with idle starting false the first call yields nothing,
    // the second a byte, and so on. The end is also reported only on a call that is not idle.
    if (source->stutter && (source->idle = !source->idle)) return 0;
    if (source->at >= source->bytes.size()) return -1;
    *byte = source->bytes[source->at++];
    return 1;
}

struct Read {
    t_zol_err result;
    std::string line;
    bool terminated;
};

// Copies the line by its length n, so NUL bytes inside it survive, and looks at line[n] before the
// block is freed.
Read read_line(Source &source, int nul_ends, t_atom_long max = connection_max_line)
{
    char *line = nullptr;
    t_atom_long n = -1;
    Read got{connection_readline(read_byte, &source, nul_ends, max, &line, &n), {}, false};
    if (line) {
        got.line.assign(line, static_cast<size_t>(n));
        got.terminated = line[n] == '\0';
    }
    sysmem_freeptr(line);
    return got;
}

TEST(ConnectionReadline, LineEndsAndBytesInsideALine)
{
    using namespace std::string_literals;
    struct Case {
        const char *what;
        std::string bytes;
        int nul_ends;
        t_zol_err result;
        std::string line;
        std::string rest;  /* left in the source */
    };
    // With the closing NUL, 255 characters fill 256 bytes exactly, while 256 characters need 257
    // and so force growth.
    const std::string x255(255, 'x'), x256(256, 'x'), x1000(1000, 'x');
    const Case cases[] = {
        {"CR LF", "one\r\ntwo", 0, ZOL_ERR_NONE, "one", "two"},
        {"LF alone", "one\ntwo", 0, ZOL_ERR_NONE, "one", "two"},
        {"stray CR", "o\rne\n", 0, ZOL_ERR_NONE, "one", ""},
        {"NUL kept", "a\0b\r\nc"s, 0, ZOL_ERR_NONE, "a\0b"s, "c"},
        {"NUL ends", "a\0b\r\nc"s, 1, ZOL_ERR_NONE, "a", "b\r\nc"},
        {"empty line", "\r\nx", 0, ZOL_ERR_NONE, "", "x"},
        {"end inside a line", "abc", 0, ZOL_ERR_GENERIC, "abc", ""},
        {"end before any byte", "", 0, ZOL_ERR_GENERIC, "", ""},
        {"one byte short of the first block", x255 + "\n", 0, ZOL_ERR_NONE, x255, ""},
        {"exactly the first block", x256 + "\n", 0, ZOL_ERR_NONE, x256, ""},
        {"several doublings", x1000 + "\r\nz", 0, ZOL_ERR_NONE, x1000, "z"},
    };
    for (bool stutter : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (stutter ? ", source idle at times" : ""));
            // A fresh source for each case, since reading moves at and idle.
            Source source{c.bytes, 0, stutter, false};
            Read got = read_line(source, c.nul_ends);
            EXPECT_EQ(c.result, got.result);
            EXPECT_EQ(c.line, got.line);
            EXPECT_TRUE(got.terminated);
            EXPECT_EQ(c.rest, source.bytes.substr(source.at));
        }
    }
}

TEST(ConnectionReadline, LineLongerThanTheLimitIsRefused)
{
    constexpr t_atom_long max = 600;  // past the first doubling of the block
    // The limit counts the line's characters only: 600 pass although CR LF makes 602 bytes.
    Source fits{std::string(max, 'a') + "\r\n"};
    Read got = read_line(fits, 0, max);
    EXPECT_EQ(ZOL_ERR_NONE, got.result);
    EXPECT_EQ(std::string(max, 'a'), got.line);

    Source over{std::string(max + 1, 'a') + "\n"};
    got = read_line(over, 0, max);
    EXPECT_EQ(ZOL_ERR_GENERIC, got.result);
    EXPECT_EQ(std::string(max, 'a'), got.line);
    EXPECT_TRUE(got.terminated);
    // The 601st character is consumed and refused, so at is 601 and the LF stays in the source.
    EXPECT_EQ(static_cast<size_t>(max) + 1, over.at);  // no byte taken past the refused one
}

TEST(ConnectionReadline, MissingArgumentsFail)
{
    Source source{"x\n"};
    char *line = nullptr;
    t_atom_long n = 0;
    EXPECT_EQ(ZOL_ERR_GENERIC, connection_readline(read_byte, &source, 0, 10, nullptr, &n));
    EXPECT_EQ(ZOL_ERR_GENERIC, connection_readline(read_byte, &source, 0, 10, &line, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, connection_readline(nullptr, &source, 0, 10, &line, &n));
    EXPECT_EQ(ZOL_ERR_GENERIC, connection_readline(read_byte, &source, 0, -1, &line, &n));
    EXPECT_EQ(nullptr, line);
    // Bad arguments are refused before the source is asked for a byte.
    EXPECT_EQ(0u, source.at);
}

}  // namespace

}  // namespace connection_readline_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's answers about what a patch runs on, the messages that pass a query on to the
   receiver when it runs here, the symbol and date listings, and the messages kept only to say
   they are gone. Answers are caught by an object bound to the reply symbol. */
#include "receiver_replies.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <regex>

#include "app/shell/system/keystate_internal.h"
#include "kernel/files/types/fileformat_internal.h"
#include "support/scoped_env.h"
#include "zol_post.h"

namespace receiver_replies {
namespace {
namespace receiver_queries_test {

using ReceiverQueries = ReceiverReplies;

TEST_F(ReceiverQueries, WhatItRunsOn)
{
    // Picked when the test is compiled, so the expected word follows the processor the test is
    // built for.
    const char *arch =
#if defined(__aarch64__)
        "arm64";
#else
        "x64";
#endif
    struct Case {
        const char *query;
        std::vector<Reply> want;
    };
    const Case cases[] = {
        {"getversion", {{"int", static_cast<double>(zolversion())}}},
        {"getruntime", {{"int", 1}}},
        {"getarch", {{arch, 0}}},
        {"getsystem", {{"linux", 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(c.want, ask(c.query));
    }
    unsigned major = 99, minor = 99, patch = 99;  // the release the banner names
    ASSERT_EQ(3, std::sscanf(zol_versiontext(), "Version %u.%u.%u ", &major, &minor, &patch));
    // The low twelve bits hold the release: major from bit 8, minor in four bits, patch in four
    // bits. Version 8.1.10 gives 0x800 | 0x10 | 0xA = 0x81A. A minor or patch above 15 would run
    // into the field beside it. The mask drops higher bits, such as the one a packaged application
    // adds.
    EXPECT_EQ(major << 8 | minor << 4 | patch, zolversion() & 0xFFFu);
}

// A packaged application adds its bit to the version word, and the query answers it whole.
TEST_F(ReceiverQueries, GetVersionOfAPackagedApplication)
{
    // The version word is shared by the process, so it is kept here and put back after the loop.
    const uint16_t saved = zolversion();
    for (uint16_t word : {uint16_t {0x81A}, uint16_t {0x481A}}) {
        SCOPED_TRACE(word);
        // The second word is the first with 0x4000 added. It must come back unmasked, as 18458 and
        // not 2074.
        zolversion_set(word);
        EXPECT_EQ((std::vector<Reply> {{"int", static_cast<double>(word)}}), ask("getversion"));
    }
    zolversion_set(saved);
}

// The reply name is a symbol with no object bound to it, so each query has nowhere to deliver its
// answer. The recorder must stay empty throughout, which is why nothing is cleared between the
// queries.
TEST_F(ReceiverQueries, UnboundReplyNameGetsNothing)
{
    for (const char *query : {"getversion", "getruntime", "getarch", "getsystem"}) {
        SCOPED_TRACE(query);
        send(query, {sym_atom("tst_receiver_nobody_bound")});
        EXPECT_TRUE(replies.empty());
    }
}

// The first atom is a condition, and the rest is a message for the receiver itself: a selector
// followed by its arguments. "runtime" passes it on for 1, "system" for the symbol "linux". A
// wrong value, an atom of the wrong type, or nothing to pass on gives no answer.
TEST_F(ReceiverQueries, RuntimeAndSystemPassTheQueryOn)
{
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        bool answered;
    };
    const Case cases[] = {
        {"runtime", atom_list({1, "getarch", reply_to->s_name}), true},
        {"runtime", atom_list({0, "getarch", reply_to->s_name}), false},
        {"runtime", atom_list({1}), false},
        {"runtime", atom_list({"x", "getarch", reply_to->s_name}), false},
        {"system", atom_list({"linux", "getruntime", reply_to->s_name}), true},
        {"system", atom_list({"windows", "getruntime", reply_to->s_name}), false},
        {"system", atom_list({1, "getruntime", reply_to->s_name}), false},
        {"system", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + std::to_string(c.atoms.size()));
        // The recorder gathers replies until it is cleared, so each case starts from none and must
        // end with exactly one or zero.
        replies.clear();
        send(c.selector, c.atoms);
        EXPECT_EQ(c.answered ? 1u : 0u, replies.size());
    }
}

TEST_F(ReceiverQueries, SendAttrSendsTheAttributeValue)
{
    object_attr_setlong(zol_receiver(), gensym("eventinterval"), 7);
    // Cleared after the attribute is set, so that only what "sendattr" itself delivers is
    // compared.
    replies.clear();
    send("sendattr", {sym_atom("eventinterval"), sym_atom(reply_to->s_name)});
    // The reply uses the attribute's name as its selector and the value as its argument. An
    // unknown attribute sends no reply at all.
    EXPECT_EQ((std::vector<Reply> {{"eventinterval", 7}}), replies);
    replies.clear();
    send("sendattr", {sym_atom("tst_no_such_attribute"), sym_atom(reply_to->s_name)});
    EXPECT_TRUE(replies.empty());
}

TEST_F(ReceiverQueries, PrintSymValue)
{
    t_symbol *s = gensym("tst_receiver_printsymvalue");
    ConsoleCapture console;
    send("printsymvalue", {sym_atom(s->s_name)});
    EXPECT_EQ(1u, console.count("tst_receiver_printsymvalue value 0 (0)"));
    // Binding an object changes the printed value from 0 to the object's address, shown in
    // hexadecimal and then in decimal.
    s->s_thing = &recorder->ob;
    console.clear();
    send("printsymvalue", {sym_atom(s->s_name)});
    char want[128];
    auto address = reinterpret_cast<intptr_t>(&recorder->ob);
    std::snprintf(want, sizeof want, "tst_receiver_printsymvalue value %lx (%ld)",
                  static_cast<unsigned long>(address), static_cast<long>(address));
    EXPECT_EQ(1u, console.count(want));
    // The symbol outlives this test, so it must not keep the recorder's address.
    s->s_thing = nullptr;
}

// Zones without history: their 1904 offset is their standard offset, so 1 January 1904 is 0.
TEST_F(ReceiverQueries, GotoCountsSecondsFrom1904)
{
    // The zone is a POSIX TZ text, in which the sign counts westward: "JST-9" is nine hours ahead
    // of UTC and "EST5" five behind. The expected text is hexadecimal: one day is 86400 seconds,
    // or 15180, and 1 January 1970 is 24107 days on, 2082844800 seconds, or 7c25b080.
    struct Case {
        const char *zone;
        t_atom_long month, day, year;
        const char *want;
    };
    const Case cases[] = {
        {"UTC0", 1, 1, 1904, "0"},
        {"JST-9", 1, 1, 1904, "0"},
        {"EST5", 1, 1, 1904, "0"},
        {"JST-9", 1, 2, 1904, "15180"},
        {"UTC0", 13, 1, 1903, "0"},  // month 13 of 1903 normalises to January 1904
        {"UTC0", 1, 1, 1970, "7c25b080"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.want);
        ScopedEnv env("TZ", c.zone);
        // The C library keeps its own copy of the zone, so it has to read TZ again after the
        // variable changes.
        tzset();
        ConsoleCapture console;
        send("goto", {long_atom(c.month), long_atom(c.day), long_atom(c.year)});
        auto lines = console.lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(c.want, lines[0].text);
    }
    // The last case's ScopedEnv has ended by now, so this takes the zone back from the environment
    // for the tests that follow.
    tzset();
}

// The old selectors are still answered: each posts exactly one line, of the error kind, naming the
// selector that was sent.
TEST_F(ReceiverQueries, RetiredMessagesSayTheyAreGone)
{
    for (const char *selector :
         {"triggerrepaintsfrommainthread", "coalescerepaintrectangles", "debugrepaints"}) {
        SCOPED_TRACE(selector);
        ConsoleCapture console;
        send(selector, {long_atom(1)});
        auto lines = console.lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
        EXPECT_EQ(std::string(selector) + " message is no longer supported!", lines[0].text);
    }
}

// The count the whole-table line of "size" gives; -1 when the lines are not as expected.
long long symbols_in_memory()
{
    ConsoleCapture console;
    send("size");
    auto lines = console.lines();
    if (lines.size() != 2u) return -1;  // the static count, then the whole
    std::smatch match;
    // The pattern has to match the whole line, so extra text before or after the count also gives
    // -1.
    if (!std::regex_match(lines[1].text, match, std::regex("([0-9]+) symbols in memory")))
        return -1;
    return std::stoll(match[1].str());
}

TEST_F(ReceiverQueries, SizeCountsTheSymbols)
{
    static int round = 0;  // a new name on every run of the test, repeated runs included
    const std::string name = "tst_receiver_size_symbol_" + std::to_string(++round);
    long long before = symbols_in_memory();
    EXPECT_GT(before, 0);
    // Only a name not yet in the table adds a symbol, and this is the sole new one between the two
    // counts, so the total must rise by exactly one.
    gensym(name.c_str());
    EXPECT_EQ(before + 1, symbols_in_memory());
}

TEST_F(ReceiverQueries, FormatsListsEveryEntry)
{
    ConsoleCapture console;
    send("formats");
    auto lines = console.lines();
    ASSERT_EQ(static_cast<size_t>(fileformat_count()), lines.size());
    ASSERT_FALSE(lines.empty());
    // Four characters of any kind must stand between the arrow and the comma. The flags are
    // unsigned, while the last number may be negative.
    const std::regex shape(".* -> .{4}, flags [0-9]+, ambiguous -?[0-9]+");
    for (const CapturedLine &line : lines) {
        SCOPED_TRACE(line.text);
        EXPECT_TRUE(std::regex_match(line.text, shape));
    }
    // An entry may have no suffix, in which case its line starts directly with " -> ". Finding the
    // text at position 0 ties the first line to entry 0.
    t_symbol *suffix = fileformat_entry_suffix(fileformat_getentry(0));
    EXPECT_EQ(0u, lines[0].text.find(std::string(suffix ? suffix->s_name : "") + " -> "));
}

TEST_F(ReceiverQueries, UseContextSwitchesSymbolContexts)
{
    // The context in use affects the whole process, so the value found here is restored at the
    // end.
    const int32_t before = utils_contextinuse();
    send("usecontext", {long_atom(1)});
    EXPECT_NE(0, utils_contextinuse());
    send("usecontext", {long_atom(0)});
    EXPECT_EQ(0, utils_contextinuse());
    utils_usecontext(static_cast<int16_t>(before));
}

// The mover is installed as a plain function, which cannot capture locals, so it leaves the
// coordinates at file level for the test to read.
int32_t moved_x = -1;
int32_t moved_y = -1;

void record_move(int32_t x, int32_t y)
{
    moved_x = x;
    moved_y = y;
}

TEST_F(ReceiverQueries, PointerMoves)
{
    struct Case {
        const char *selector;
        t_atom_long x, y;
        int32_t want_x, want_y;
    };
    // "movecursor" keeps the low 16 bits as a signed number: 70000 - 65536 = 4464 and 65541 -
    // 65536 = 5, while -10 stays -10. "pupdate" passes 70000 through unchanged.
    const Case cases[] = {
        {"movecursor", 100, 50, 100, 50},
        {"movecursor", -10, -5, -10, -5},
        {"movecursor", 70000, 65541, 4464, 5},  // 16-bit coordinates
        {"pupdate", 70000, -3, 70000, -3},      // 32-bit ones
    };
    keystate_setcursormover(record_move);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + std::to_string(c.x));
        // No case expects -1, so a message that never reaches the mover shows up as a failure and
        // cannot pass on the previous case's values.
        moved_x = moved_y = -1;
        send(c.selector, {long_atom(c.x), long_atom(c.y)});
        EXPECT_EQ(c.want_x, moved_x);
        EXPECT_EQ(c.want_y, moved_y);
    }
    moved_x = moved_y = -1;
    send("movecursor");  // both default to 0
    EXPECT_EQ(0, moved_x);
    EXPECT_EQ(0, moved_y);
    // Takes the recording function out again, so later pointer messages do not end up in these
    // variables.
    keystate_setcursormover(nullptr);
}

// The real pointer, where a display exists: both messages put it where they say.
TEST_F(ReceiverQueries, PointerMovesOnTheDisplay)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // JUCE has to be running before the desktop is asked for its displays, and must stay so until
    // the last position is read.
    juce::ScopedJuceInitialiser_GUI toolkit;
    if (!juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        GTEST_SKIP() << "the display has no screen";
    struct Case {
        const char *selector;
        t_atom_long x, y;
        int want_x, want_y;
    };
    const Case cases[] = {
        {"movecursor", 120, 45, 120, 45},
        {"pupdate", 33, 210, 33, 210},
        {"movecursor", 65536 + 70, 65536 + 80, 70, 80},  // 16-bit coordinates
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + std::to_string(c.x));
        send(c.selector, {long_atom(c.x), long_atom(c.y)});
        // The position is read back from the desktop itself, so the case checks where the pointer
        // went and not just which numbers were passed on. For the last case 65536 + 70 wraps to
        // 70.
        const juce::Point<int> at = juce::Desktop::getMousePosition();
        EXPECT_EQ(c.want_x, at.x);
        EXPECT_EQ(c.want_y, at.y);
    }
}

// No debugger is attached to the test program, so the stop does nothing (a SIGTRAP would end
// the program here).
TEST_F(ReceiverQueries, DebugBreakWithoutADebuggerDoesNothing)
{
    expect_ignored({{"debugbreak", {}}});
}

}  // namespace receiver_queries_test
}  // namespace
}  // namespace receiver_replies

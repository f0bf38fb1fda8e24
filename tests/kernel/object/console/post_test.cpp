// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "kernel/object/console/post_internal.h"
#include "support/console_capture.h"
#include "zol_atom.h"

namespace {
namespace post_test {

namespace {

// Installs a ConsoleCapture, makes posting calls and compares what was captured with what is
// expected. There are two outputs to keep apart: post and its relatives make console lines with a
// source, kind, flags and text, while cpost makes debugger text, and mirroring copies lines into
// that text. The hook, the mirror flag and the ZOL_LOGGING decision are shared by the whole
// process. Tests therefore undo what they change: a capture ends with its scope, mirroring is
// switched off by a second call, and LoggingSwitch resets the variable in its teardown.
TEST(Post, KindsAndSources)
{
    ConsoleCapture capture;
    t_object *source = reinterpret_cast<t_object *>(0x1000);  // never read: not a live object
    post("p %d", 1);
    error("e %s", "x");
    post_warning_formatted("%s: bad number", "abc");
    post_bug_formatted("outlet_rm: wasn't in table");
    object_post(source, "op");
    object_error(source, "oe");
    object_warn(source, "ow");
    object_bug(source, "ob");
    struct Row { t_object *source; int32_t kind; const char *text; };
    // The rows follow the order of the eight calls above, because the loop compares by position.
    // The first four calls take no source, so their lines must carry null.
    const Row want[] = {
        {nullptr, POST_KIND_POST, "p 1"},
        {nullptr, POST_KIND_ERROR, "e x"},
        {nullptr, POST_KIND_WARNING, "abc: bad number"},
        {nullptr, POST_KIND_BUG, "outlet_rm: wasn't in table"},
        {source, POST_KIND_POST, "op"},
        {source, POST_KIND_ERROR, "oe"},
        {source, POST_KIND_WARNING, "ow"},
        {source, POST_KIND_BUG, "ob"},
    };
    std::vector<CapturedLine> lines = capture.lines();
    // This has to stop the test on a mismatch: the loop runs to lines.size() and indexes want, so
    // a surplus line would read past the end of the array.
    ASSERT_EQ(std::size(want), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(want[i].text);
        EXPECT_EQ(want[i].source, lines[i].source);
        EXPECT_EQ(want[i].kind, lines[i].kind);
        EXPECT_EQ(want[i].text, lines[i].text);
        EXPECT_EQ(POST_FLAGS_LINE, lines[i].flags);
    }
}

// An object that names itself for the console.
struct Named {
    t_object ob;
    t_symbol *name; /* the "postname" answer; null writes nothing */
};

// The answer travels through out, not through the return value. With a null name *out is left
// untouched, which is how the third case below comes to show the class name.
void *named_postname(Named *x, t_symbol **out)
{
    if (x->name) *out = x->name;
    return nullptr;
}

TEST(Post, SourceIsShownByItsPostnameElseItsClassName)
{
    static t_class *with_answer = [] {
        t_class *c = class_new("posttest_named", nullptr, nullptr, sizeof(Named), nullptr, 0);
        class_addmethod(c, reinterpret_cast<method>(named_postname), "postname", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    // Has the same instance layout as with_answer but no "postname" method, so the name stored in
    // the instance is never asked for and "ignored" shows as "posttest_plain".
    static t_class *plain = [] {
        t_class *c = class_new("posttest_plain", nullptr, nullptr, sizeof(Named), nullptr, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    struct Case { t_class *c; const char *answer; const char *shown; };
    const Case cases[] = {
        {with_answer, "5", "5"},
        {with_answer, "", "posttest_named"},  // an empty answer: the class name
        {with_answer, nullptr, "posttest_named"},
        {plain, "ignored", "posttest_plain"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.shown);
        auto *x = static_cast<Named *>(object_alloc(k.c));
        // An empty string still becomes a symbol here, so "" tests an answer without text and null
        // tests no answer at all. Both end at the class name.
        x->name = k.answer ? gensym(k.answer) : nullptr;
        EXPECT_STREQ(k.shown, object_postname(&x->ob)->s_name);
        object_free(x);
    }
    // Without an object the result is still a symbol, one with empty text, so callers can read
    // s_name without testing for null.
    EXPECT_STREQ("", object_postname(nullptr)->s_name);
}

// A capture that goes away must not be called afterwards by a line posted on another thread:
// replacing the hook waits for a call that is still inside it.
TEST(Post, ReplacingTheHookWaitsForACallInsideIt)
{
    // Static storage lets the lambda below use these flags without capturing them; only a lambda
    // without captures converts to the plain function pointer a hook needs.
    static std::atomic<bool> entered{false}, release{false}, finished{false};
    auto blocking = [](void *, t_object *, int32_t, int32_t, const char *) {
        entered = true;
        while (!release) std::this_thread::yield();
        finished = true;
    };
    console_sethook(blocking, nullptr);
    // Posting needs its own thread, because the hook does not return until release is set further
    // down.
    std::thread poster([] { post("from another thread"); });
    while (!entered) std::this_thread::yield();
    // A plain bool is enough: the replacer writes it, and the test reads it only after join, which
    // orders the two accesses.
    bool done_when_replaced = false;
    std::thread replacer([&] {
        console_sethook(nullptr, nullptr);
        // Sampled right after the replacement returns. Had it returned while the hook was still
        // spinning, finished would be false here and the last check would fail.
        done_when_replaced = finished;
    });
    // Time for a replacer that does not wait to get through; one that waits stays blocked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Must come before both joins. The poster spins inside the hook until this is set and the
    // replacer waits for the poster's call, so joining first would hang.
    release = true;
    poster.join();
    replacer.join();
    EXPECT_TRUE(done_when_replaced);
}

TEST(Post, LongTextIsCutTo2047)
{
    ConsoleCapture capture;
    std::string long_text(3000, 'q');
    post("%s", long_text.c_str());
    ASSERT_EQ(1u, capture.lines().size());
    // Comparing with exactly 2047 letters checks the length as well as the content; a cut one
    // character earlier or later fails.
    EXPECT_EQ(std::string(2047, 'q'), capture.lines()[0].text);
}

TEST(Post, FormattedTextIsLiteral)
{
    ConsoleCapture capture;
    // The percent signs arrive in an argument, so they must survive: a second formatting pass over
    // the result would look for a value for %d that nobody passed.
    post("%s", "100% sure %d");
    poststring("50%s");
    ASSERT_EQ(2u, capture.lines().size());
    EXPECT_EQ("100% sure %d", capture.lines()[0].text);
    EXPECT_EQ("50%s", capture.lines()[1].text);
}

TEST(Post, MirroringWritesOneDebugLinePerPost)
{
    ConsoleCapture capture;
    console_setmirror(1);
    post("mirrored %d", 7);
    console_setmirror(0);
    post("not mirrored");
    EXPECT_EQ(1u, capture.debugCount("mirrored 7\n"));
    // The total of one also proves that the second post, made after mirroring was switched off,
    // wrote no debugger text.
    EXPECT_EQ(1u, capture.debugTexts().size());
}

TEST(Post, CpostWritesTextAsGiven)
{
    ConsoleCapture capture;
    cpost("low %s level\n", "down");
    EXPECT_EQ(1u, capture.debugCount("low down level\n"));
    EXPECT_TRUE(capture.lines().empty()) << capture.joined();  // not a console line
}

// While a hook takes the debugger output, the text goes to the hook alone; without one it is
// written to standard error.
TEST(Post, CpostTextGoesToTheHookInsteadOfStandardError)
{
    // Started before the hook is installed, so text leaking to standard error while the hook is
    // active would show up in the final comparison.
    testing::internal::CaptureStderr();
    {
        ConsoleCapture capture;
        cpost("taken by the hook\n");
        EXPECT_EQ(1u, capture.debugCount("taken by the hook\n"));
    }
    // The inner scope has ended and its capture with it, so no hook takes this text.
    cpost("written out\n");
    EXPECT_EQ("written out\n", testing::internal::GetCapturedStderr());
}

TEST(Post, LongLinesOfEveryCallAreCutTo2047)
{
    ConsoleCapture capture;
    std::string long_text(3000, 'w');
    poststring(long_text.c_str());
    object_error(nullptr, "%s", long_text.c_str());
    console_setmirror(1);
    post_warning_formatted("%s", long_text.c_str());
    console_setmirror(0);
    std::vector<CapturedLine> lines = capture.lines();
    ASSERT_EQ(3u, lines.size());
    for (const CapturedLine &line : lines) EXPECT_EQ(std::string(2047, 'w'), line.text);
    ASSERT_EQ(1u, capture.debugTexts().size());
    // The line end is added after the cut and is not counted in it: 2047 letters plus one newline
    // make 2048 characters.
    EXPECT_EQ(std::string(2047, 'w') + "\n", capture.debugTexts()[0]);
}

TEST(Post, PostatomPostsTheAtomsTextAndABlank)
{
    t_atom atoms[6];
    atom_setlong(&atoms[0], 42);
    atom_setfloat(&atoms[1], 2.5);
    atom_setsym(&atoms[2], gensym("100%s done"));
    // Here the cut also removes the trailing blank: 3000 letters and a blank come out as 2047
    // letters only.
    atom_setsym(&atoms[3], gensym(std::string(3000, 'k').c_str()));
    // Built by hand as a separator atom. It posts nothing, like a null atom, whereas the empty
    // symbol after it still posts a line holding its blank.
    atoms[4].a_type = atomtype_semi;
    atoms[4].a_w.w_long = 0;
    atom_setsym(&atoms[5], gensym(""));
    struct Case { const t_atom *atom; const char *want; };  // want null: nothing posted
    const std::string long_line(2047, 'k');
    const Case cases[] = {
        {&atoms[0], "42 "}, {&atoms[1], "2.500000 "}, {&atoms[2], "100%s done "},
        {&atoms[3], long_line.c_str()}, {&atoms[4], nullptr}, {&atoms[5], " "}, {nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want ? c.want : "(nothing)");
        ConsoleCapture capture;
        postatom(c.atom);
        std::vector<CapturedLine> lines = capture.lines();
        if (!c.want) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(POST_KIND_POST, lines[0].kind);
        EXPECT_EQ(nullptr, lines[0].source);
        EXPECT_EQ(c.want, lines[0].text);
    }
}

TEST(Post, XsetpostAddsOneEmptyLine)
{
    ConsoleCapture capture;
    xsetpost();
    ASSERT_EQ(1u, capture.lines().size());
    EXPECT_EQ("", capture.lines()[0].text);
    EXPECT_EQ(POST_KIND_POST, capture.lines()[0].kind);
}

// Sets ZOL_LOGGING (null: removes it) and lets the next cpost decide again.
class LoggingSwitch : public testing::Test {
protected:
    // Keeps a "disabled" set by one test from silencing cpost in the tests that follow.
    void TearDown() override { use(nullptr); }
    static void use(const char *value)
    {
        if (value) {
            setenv("ZOL_LOGGING", value, 1);
        } else {
            unsetenv("ZOL_LOGGING");
        }
        // The decision is kept between calls, so without this reset a changed variable would have
        // no effect on cpost.
        debugout_resetswitch();
    }
};

TEST_F(LoggingSwitch, DisabledSilencesCpostForTheWholeRun)
{
    ConsoleCapture capture;
    use("disabled");
    cpost("first\n");
    unsetenv("ZOL_LOGGING");  // read once: changing it later changes nothing
    cpost("second\n");
    // Set directly and not through use(), which would drop the kept decision and let the third
    // text through.
    setenv("ZOL_LOGGING", "on", 1);
    cpost("third\n");
    EXPECT_TRUE(capture.debugTexts().empty());
}

TEST_F(LoggingSwitch, OnlyTheExactWordDisables)
{
    const char *values[] = {"Disabled", "disabled ", "off", "", nullptr};
    for (const char *value : values) {
        SCOPED_TRACE(value ? value : "(unset)");
        ConsoleCapture capture;
        use(value);
        cpost("still %s\n", "here");
        EXPECT_EQ(1u, capture.debugCount("still here\n"));
    }
}

TEST_F(LoggingSwitch, DisabledLeavesConsoleLinesAndMirroringAlone)
{
    ConsoleCapture capture;
    use("disabled");
    cpost("silenced\n");
    console_setmirror(1);
    post("mirrored %d", 3);
    console_setmirror(0);
    EXPECT_EQ(1u, capture.count("mirrored 3"));
    ASSERT_EQ(1u, capture.debugTexts().size());
    // The only debugger text is the mirrored line, so the cpost before it was dropped while the
    // mirror copy passed.
    EXPECT_EQ("mirrored 3\n", capture.debugTexts()[0]);
}

TEST_F(LoggingSwitch, MirroringDoesNotDecideTheSwitch)
{
    ConsoleCapture capture;
    use(nullptr);
    console_setmirror(1);
    post("before");  // no cpost yet: the variable is not read
    console_setmirror(0);
    setenv("ZOL_LOGGING", "disabled", 1);
    cpost("after\n");
    // Had mirroring read the variable while it was unset, output would have stayed enabled and
    // this count would be one.
    EXPECT_EQ(0u, capture.debugCount("after\n"));
}

}  // namespace

}  // namespace post_test
}  // namespace

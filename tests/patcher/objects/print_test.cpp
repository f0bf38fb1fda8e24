// SPDX-License-Identifier: GPL-3.0-or-later
/* "print": the console line each message makes, the name the console shows for it, the time
   prefixes, dictionaries, and its popup presenter (a recording stand-in of the layer above). */
#include <string>
#include <vector>

#include "clocked_fixture.h"
#include "kernel/object/hooks/console_hooks.h"
#include "kernel/object/console/post_internal.h"
#include "support/console_capture.h"
#include "zol_dictobj.h"

namespace {
namespace print_test {

namespace {

using clocked_fixture::ClockedObjectTest;
using message_fixture::feed;
using message_fixture::object_from;

// Adds to the clocked fixture one helper that joins the two things a print controls, the name of
// its line and the text. Name and text are compared as one string, so a case fails if either is
// wrong.
class PrintTest : public ClockedObjectTest {
protected:
    // The lines posted while feeding x, as "source name: text".
    std::vector<std::string> printed(t_object *x, const std::vector<std::string> &inputs)
    {
        // The capture has to exist before the messages are fed. Each call makes its own, so a
        // second call returns only the lines of its own inputs.
        ConsoleCapture console;
        feed(x, inputs);
        std::vector<std::string> got;
        // The name is looked up from the source after feeding, so the object that posted must
        // still be alive here.
        for (const CapturedLine &line : console.lines())
            got.push_back(std::string(object_postname(line.source)->s_name) + ": " + line.text);
        return got;
    }
};

TEST_F(PrintTest, EachMessageIsOneLineUnderItsName)
{
    struct Case {
        const char *text;
        std::vector<std::string> inputs;
        std::vector<std::string> out;
    };
    // A float sent alone has a fixed number of decimals: six without the attribute, two at
    // precision 1 (1.239 gives 1.24) and twelve at 2. Inside a longer message it has no trailing
    // zeros: 1.5 stays 1.5, and 1.256 at precision 1 becomes 1.26.
    const Case cases[] = {
        {"print", {"bang"}, {"print: bang"}},
        {"print", {"5", "-7"}, {"print: 5", "print: -7"}},
        {"print", {"1.5"}, {"print: 1.500000"}},
        {"print @floatprecision 1", {"1.5", "1.239"}, {"print: 1.50", "print: 1.24"}},
        {"print @floatprecision 2", {"1.5"}, {"print: 1.500000000000"}},
        {"print", {"1.5 2"}, {"print: 1.5 2"}},
        {"print @floatprecision 1", {"1.256 2"}, {"print: 1.26 2"}},
        {"print", {"0.123456789 x"}, {"print: 0.123457 x"}},
        {"print @floatprecision 2", {"0.123456789 x"}, {"print: 0.123456789 x"}},
        {"print", {"list"}, {"print: "}},  // an empty list: an empty line
        {"print", {"foo 1 bar"}, {"print: foo 1 bar"}},
        {"print", {"foo"}, {"print: foo"}},
        {"print 5", {"hello"}, {"5: hello"}},
        {"print results", {"2"}, {"results: 2"}},
        {"print 1.5", {"x"}, {"1.5: x"}},
        {"print @time 0 name", {"x"}, {"print: x"}},  // attribute arguments name nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a new object, so a name or precision set by one case cannot reach the
        // next.
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.out, printed(x, c.inputs));
    }
}

TEST_F(PrintTest, TrailingLineEndsAreNotPrinted)
{
    t_object *x = object_from(p, "print");
    ASSERT_NE(nullptr, x);
    ConsoleCapture console;
    // The selector comes straight from gensym, so the line end is part of the symbol and reaches
    // the print without being parsed as text. Only line ends at the very end go: the one inside
    // the third selector stays, and that message is still one captured line.
    for (const char *selector : {"done\n", "done\r\n", "two\nlines\n"})
        typedmess(x, gensym(selector), 0, nullptr);
    std::vector<std::string> got;
    for (const CapturedLine &line : console.lines()) got.push_back(line.text);
    EXPECT_EQ((std::vector<std::string>{"done", "done", "two\nlines"}), got);
}

TEST_F(PrintTest, PostnameAnswersItsNameOrNothing)
{
    struct Case { const char *text; const char *name; };
    // A print with no name of its own answers the empty symbol, and so does one whose argument is
    // just "print". The console still shows "print" for an unnamed one, as the first test checks.
    const Case cases[] = {
        {"print 5", "5"}, {"print", ""}, {"print print", ""}, {"print foo", "foo"},
        {"print -2.5", "-2.5"}, {"print @popup 0", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        // Starts as null so that a method that writes no answer is told apart from one that
        // answers the empty symbol.
        t_symbol *name = nullptr;
        object_method(x, gensym("postname"), &name);
        ASSERT_NE(nullptr, name);
        EXPECT_STREQ(c.name, name->s_name);
    }
}

TEST_F(PrintTest, TimePrefixesShowTheSchedulerTimeAndTheGap)
{
    // Both texts are printf formats: the absolute time is filled in at run time, while the gap of
    // 10.0 ms is written out.
    struct Case { const char *text; const char *first; const char *second; };
    const Case cases[] = {
        {"print @time 1 @deltatime 1", "%.1f ms %.1f ms - a", "%.1f ms 10.0 ms - b"},
        {"print @time 1", "%.1f ms - a", "%.1f ms - b"},
        {"print @deltatime 1", "%.1f ms - a", "10.0 ms - b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        // Read before the first message; the expected text matches only if the scheduler time does
        // not move until that message is fed.
        double now = clock_getftime(nullptr);
        char first[128], second[128];
        // Formats with one conversion ignore the extra argument. With a time of 250.0 the first
        // case expects "250.0 ms 250.0 ms - a", then "260.0 ms 10.0 ms - b".
        std::snprintf(first, sizeof first, c.first, now, now);  // the first measures from 0
        std::snprintf(second, sizeof second, c.second, now + 10.0);
        std::vector<std::string> got = printed(x, {"a"});
        run_for(10);
        std::vector<std::string> later = printed(x, {"b"});
        got.insert(got.end(), later.begin(), later.end());
        EXPECT_EQ((std::vector<std::string>{std::string("print: ") + first,
                                            std::string("print: ") + second}),
                  got);
    }
}

TEST_F(PrintTest, DictionaryPrintsItsNameThenItsText)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("a"), 1);
    t_symbol *full = gensym("tst_print_full");
    // The returned pointer replaces the local one, and it is the one released at the end.
    d = dictobj_register(d, &full);
    t_dictionary *e = dictionary_new();
    t_symbol *empty = gensym("tst_print_empty");
    e = dictobj_register(e, &empty);
    ASSERT_TRUE(d && e);
    t_object *x = object_from(p, "print shown");
    struct Case { const char *input; std::vector<std::string> lines; std::vector<int32_t> flags; };
    // The name line comes first with the plain line flag, and the contents follow as a separate
    // line with the dictionary flag. An empty dictionary and a name nobody registered both give
    // the name line alone.
    const Case cases[] = {
        {"dictionary tst_print_full", {"dictionary tst_print_full", "a: 1"},
         {POST_FLAGS_LINE, POST_FLAGS_DICTIONARY}},
        {"dictionary tst_print_empty", {"dictionary tst_print_empty"}, {POST_FLAGS_LINE}},
        {"dictionary tst_print_none", {"dictionary tst_print_none"}, {POST_FLAGS_LINE}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        ConsoleCapture console;
        feed(x, {c.input});
        std::vector<std::string> lines;
        std::vector<int32_t> flags;
        for (const CapturedLine &line : console.lines()) {
            EXPECT_EQ(x, line.source);
            lines.push_back(line.text);
            flags.push_back(line.flags);
        }
        EXPECT_EQ(c.lines, lines);
        EXPECT_EQ(c.flags, flags);
    }
    // Releasing both keeps the two names from staying registered after the test.
    dictobj_release(d);
    dictobj_release(e);
}

// The presenter of the layer above, recorded.
struct Presenters {
    int made = 0;
    int freed = 0;
    std::vector<std::string> posts;
};
// Global because the hooks are plain functions and get no pointer to the fixture.
Presenters presenters;
// Only its address matters: it serves as the presenter handle, and a call with another pointer is
// not recorded.
int presenter_token;

void *popup_made()
{
    presenters.made += 1;
    // Every presenter gets the same address, so a surplus one shows only in the made count.
    return &presenter_token;
}
void popup_shown(void *presenter, t_object *, const char *text)
{
    if (presenter == &presenter_token) presenters.posts.push_back(text);
}
void popup_freed(void *presenter)
{
    if (presenter == &presenter_token) presenters.freed += 1;
}

class PrintPopupTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // The whole table is copied before the three hooks are replaced, so TearDown can put it
        // back in one assignment.
        saved = console_hooks;
        console_hooks.popup_new = popup_made;
        console_hooks.popup_show = popup_shown;
        console_hooks.popup_free = popup_freed;
        presenters = Presenters{};
    }
    void TearDown() override
    {
        PrintTest::TearDown();  // frees the prints while the stand-in still counts
        console_hooks = saved;
    }
    t_console_hooks saved;
};

TEST_F(PrintPopupTest, OnePresenterWhilePopupIsOn)
{
    struct Case { const char *text; std::vector<std::string> inputs; int made; int freed;
                  std::vector<std::string> posts; };
    // Any nonzero value means on, so "popup 2" after "popup 1" makes no second presenter. Turning
    // it off frees the presenter once, and a repeated "popup 0" frees nothing more.
    const Case cases[] = {
        {"print", {"popup 1", "popup 1", "hi"}, 1, 0, {"hi"}},
        {"print @popup 1 @time 1", {"3"}, 1, 0, {"3"}},  // the text without its prefix
        {"print", {"popup 1", "popup 0", "hi"}, 1, 1, {}},
        {"print", {"popup 0", "hi"}, 0, 0, {}},
        {"print", {"popup 1", "popup 2", "popup 0", "popup 0"}, 1, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text + ::testing::PrintToString(c.inputs));
        // Prints of earlier cases may still hold their presenters, so the counts restart for each
        // case.
        presenters = Presenters{};
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        feed(x, c.inputs);
        EXPECT_EQ(c.made, presenters.made);
        // Checked while the print still exists, so 0 means its presenter is still held.
        EXPECT_EQ(c.freed, presenters.freed);
        EXPECT_EQ(c.posts, presenters.posts);
    }
}

TEST_F(PrintPopupTest, FreeingThePrintRemovesItsPresenter)
{
    // The box is made directly because this test frees it itself, and the print inside goes with
    // it. The attribute alone makes the presenter, before any message arrives.
    t_object *box = message_fixture::make_box(p, "print @popup 1");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(1, presenters.made);
    object_free(box);
    EXPECT_EQ(1, presenters.freed);
}

}  // namespace

}  // namespace print_test
}  // namespace

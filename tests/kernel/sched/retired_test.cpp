// SPDX-License-Identifier: GPL-3.0-or-later
/* The retired entries kept for older modules: each one's notice, with its kind and exact text,
   and its result; the clock names that forward to today's calls; and a C caller that reaches
   every entry with any arguments. */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/clock_fixture.h"
#include "support/console_capture.h"
#include "zol_app.h"
#include "zol_clock.h"
#include "zol_oldclass.h"
#include "zol_post.h"

namespace {
namespace retired_test {

extern "C" int retired_call_all_from_c(void);

namespace {

// Two calls must give two notices, so a notice that is posted just once per run would fail here.
TEST(Retired, OffNewReportsEveryCall)
{
    ConsoleCapture console;
    EXPECT_EQ(nullptr, off_new(nullptr));
    EXPECT_EQ(nullptr, off_new(nullptr));
    EXPECT_EQ(2u, console.count("off_new: not supported"));
}

// Fills the kind of rows whose text is null. It is not compared with anything, because the loop
// over the table moves on before the kind check for such rows.
constexpr int32_t no_notice = -1;

// One row of the table: how to call an entry and what must come of it. The call returns intptr_t
// so that entries giving integers, pointers or nothing fit one type and one comparison.
struct Entry {
    const char *name;
    const char *text;  // null: says nothing
    int32_t kind;
    std::function<intptr_t()> call;
    intptr_t result;
};

// Runs an entry whose result is not looked at, with a null pointer, an int and a string as stray
// arguments. The 0 it returns matches the 0 in the row, so for these rows the real checks are that
// the call comes back and what it posts.
intptr_t none(void (*f)(...))
{
    f(nullptr, 1, "stray");
    return 0;
}

// Turns a pointer result into a number, so a null return compares equal to the 0 in its row.
intptr_t pointer(void *result)
{
    return reinterpret_cast<intptr_t>(result);
}

// Texts are compared character for character, spelling included, so a row must repeat exactly what
// the entry posts. The QTI rows build both strings from the bare name: QTI(qtimage_open, -1)
// expects "qtimage_open: unsupported in this version" and the result -1.
const Entry entries[] = {
    {"patchbox", "patchbox: no longer supported!", POST_KIND_ERROR,
     [] { return pointer(patchbox(nullptr)); }, 0},
    {"ed_new", "ed_new: no longer supported", POST_KIND_ERROR,
     [] { return pointer(ed_new(nullptr)); }, 0},
    {"ed_vis", "ed_vis: no longer supported", POST_KIND_ERROR,
     [] { ed_vis(nullptr); return intptr_t(0); }, 0},
    {"ed_settext", "ed_settext: no longer supported", POST_KIND_ERROR,
     [] { ed_settext(nullptr, "text", 4); return intptr_t(0); }, 0},
    {"off_new", "off_new: not supported", POST_KIND_BUG,
     [] { return pointer(off_new(nullptr, 10, 10)); }, 0},
    {"off_free", "off_free: not supported", POST_KIND_BUG,
     [] { off_free(nullptr); return intptr_t(0); }, 0},
    {"off_copy", "off_copy: not supported", POST_KIND_BUG,
     [] { off_copy(nullptr); return intptr_t(0); }, 0},
    {"off_copyrect", "off_copyrect: not supported", POST_KIND_BUG,
     [] { off_copyrect(nullptr); return intptr_t(0); }, 0},
    {"off_maxrect", "off_maxrect: not supported", POST_KIND_BUG,
     [] { off_maxrect(nullptr); return intptr_t(0); }, 0},
    {"off_size", "off_size: not supported", POST_KIND_BUG,
     [] { off_size(nullptr); return intptr_t(0); }, 0},
    {"off_tooff", "off_tooff: not supported", POST_KIND_BUG,
     [] { off_tooff(nullptr); return intptr_t(0); }, 0},
    {"plug_setloopfun", "plug_setloopfun: no longer supported in zol 5.", POST_KIND_BUG,
     [] { return none(plug_setloopfun); }, 0},
    {"drawstr", "drawstr: no longer supported", POST_KIND_BUG, [] { return none(drawstr); }, 0},
    {"GWorldFromPict", "GWorldFromPict: no longer supported", POST_KIND_BUG,
     [] { return none(GWorldFromPict); }, 0},
    {"CopyFromGWorld", "CopyFromGWorld: no longer supported", POST_KIND_BUG,
     [] { return none(CopyFromGWorld); }, 0},
    {"post_displayrecent", "post_displayrecent: deprecated and no longer supported",
     POST_KIND_BUG, [] { return none(post_displayrecent); }, 0},
    {"textpreferences_default", "textprefernces_default: not longer supported", POST_KIND_BUG,
     [] { return intptr_t(textpreferences_default()); }, -1},
    {"assist_string", "assist_string: function no longer supported", POST_KIND_ERROR,
     [] { return none(assist_string); }, 0},
    {"isr_set", "isr_set: not supported!", POST_KIND_POST, [] { return intptr_t(isr_set(1)); },
     0},
    {"inisr_set", "inisr_set: not supported!", POST_KIND_POST,
     [] { return intptr_t(inisr_set()); }, 0},
    {"handle2tempfile", "handle2tempfile: unsupported in this version", POST_KIND_BUG,
     [] { return intptr_t(handle2tempfile()); }, -1},
    {"qti_extra_new", "qti_extra_new: unsupported in this version", POST_KIND_BUG,
     [] { return pointer(qti_extra_new()); }, 0},
    {"qti_extra_free", "qti_extra_free: unsupported in this version", POST_KIND_BUG,
     [] { return none(qti_extra_free); }, 0},
#define QTI(name, result)                                                              \
    {#name, #name ": unsupported in this version", POST_KIND_BUG,                       \
     [] { return intptr_t(name(nullptr, 1)); }, result}
    QTI(qti_extra_flags_set, 0), QTI(qti_extra_flags_get, 0), QTI(qti_extra_time_set, -1),
    QTI(qti_extra_time_get, -1), QTI(qti_extra_scalemode_set, -1),
    QTI(qti_extra_scalemode_get, -1), QTI(qti_extra_rect_set, -1), QTI(qti_extra_rect_get, -1),
    QTI(qti_extra_pixelformat_set, -1), QTI(qti_extra_pixelformat_get, -1),
    QTI(qti_extra_matrix_set, -1), QTI(qti_extra_matrix_get, -1), QTI(qtimage_getrect, -1),
    QTI(qtimage_open, -1),
#undef QTI
    {"errorcount_get", nullptr, no_notice, [] { return intptr_t(errorcount_get()); }, 0},
    {"errorcount_set", nullptr, no_notice, [] { return none(errorcount_set); }, 0},
    {"lockout_set", nullptr, no_notice, [] { return intptr_t(lockout_set(1)); }, 0},
    {"clock_getextfmt", nullptr, no_notice, [] { return intptr_t(clock_getextfmt()); }, 0},
    {"rescopy", nullptr, no_notice, [] { return intptr_t(rescopy(1, 2)); }, -1},
    {"plug_init", nullptr, no_notice, [] { return none(plug_init); }, 0},
    {"plug_free", nullptr, no_notice, [] { return none(plug_free); }, 0},
    {"sched_suspend", nullptr, no_notice, [] { return none(sched_suspend); }, 0},
    {"sched_resume", nullptr, no_notice, [] { return none(sched_resume); }, 0},
    {"inspector_open", nullptr, no_notice, [] { return none(inspector_open); }, 0},
    {"notify_free", nullptr, no_notice, [] { return none(notify_free); }, 0},
    {"helpstring", nullptr, no_notice, [] { return none(helpstring); }, 0},
    {"finder_addclass", nullptr, no_notice, [] { finder_addclass("a", "b"); return intptr_t(0); },
     0},
};

// Walks the table with a new capture for each row, so the line count belongs to that one call and
// a notice from one entry cannot be charged to the next.
TEST(Retired, EachSaysWhatItSaysAndAnswersItsResult)
{
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.name);
        ConsoleCapture console;
        EXPECT_EQ(e.result, e.call());
        auto lines = console.lines();
        // A silent entry must post nothing at all; there is then no line to compare, so the row
        // ends here.
        if (!e.text) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // Exactly one line is required, and the check is fatal because lines[0] is read next. A
        // failure here ends the test, so later rows are not run.
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(e.text, lines[0].text);
        EXPECT_EQ(e.kind, lines[0].kind);
        EXPECT_EQ(nullptr, lines[0].source);
    }
}

// The C function returns how many results were wrong, so 0 means that all of its checks held. The
// counts follow its calls: plug_setloopfun and assist_string are each called twice there, bare and
// with arguments, and qtimage_open once.
TEST(Retired, ACModuleReachesEveryEntry)
{
    ConsoleCapture console;
    EXPECT_EQ(0, retired_call_all_from_c());
    EXPECT_EQ(2u, console.count("plug_setloopfun: no longer supported in zol 5."));
    EXPECT_EQ(2u, console.count("assist_string: function no longer supported"));
    EXPECT_EQ(1u, console.count("qtimage_open: unsupported in this version"));
}

// sched_resume must do nothing: after sched_halt the scheduler still reports itself suspended, and
// it takes sched_continue to start it again.
TEST(Retired, RetiredResumeLeavesTheSchedulerSuspended)
{
    sched_halt();
    sched_resume();
    EXPECT_NE(0, sched_suspended());
    // Also undoes the halt, so the scheduler is not left suspended for the tests that run after
    // this one.
    sched_continue();
    EXPECT_EQ(0, sched_suspended());
}

// GoogleTest wants a single fixture class per suite name, so the clock tests cannot share the name
// Retired with the plain tests above.
class RetiredClock : public clock_fixture::ClockTest {};

// A delay of -5 counts as no delay: the tick at base runs the clock, and the time it records is
// base, not base - 5.
TEST_F(RetiredClock, NegativeDelayFiresAtOnce)
{
    clock_fixture::Clock c(make(this));
    clock_xdelay(c.get(), -5);
    tick(base);
    ASSERT_EQ(1u, clock_fixture::calls.size());
    EXPECT_EQ(base, clock_fixture::calls[0].time);
}

TEST_F(RetiredClock, SetFiresAtItsLogicalTimeAndUnsetCancels)
{
    clock_fixture::Clock c(make(this));
    // The cast drops any fraction of base. The checks below are all measured from this whole
    // number, so that loss does not matter.
    int32_t when = static_cast<int32_t>(base) + 40;
    // Moves the fake time and the tick together, so both agree on the current time.
    auto tick_at = [](double t) {
        clock_fixture::fake_now = t;
        tick(t);
    };
    clock_xset(c.get(), when);
    tick_at(when - 1);
    EXPECT_TRUE(clock_fixture::calls.empty());
    tick_at(when + 1);
    ASSERT_EQ(1u, clock_fixture::calls.size());
    // The tick came at when + 1, but the clock must report the time it was set for.
    EXPECT_EQ(double(when), clock_fixture::calls[0].time);
    // Due about 10 after the last tick, then cancelled. The tick at when + 100 is well past that,
    // so a clock that was still set would raise the count to 2.
    clock_xdelay(c.get(), 10);
    clock_xunset(c.get());
    tick_at(when + 100);
    EXPECT_EQ(1u, clock_fixture::calls.size());
}

// The variables start at 12 and -4 so that zeros afterwards prove the call wrote them. Null for
// both pointers is accepted and gives the same result.
TEST(Retired, PostPositionIsAlwaysZero)
{
    int16_t row = 12, column = -4;
    EXPECT_EQ(0, post_getpos(&row, &column));
    EXPECT_EQ(0, row);
    EXPECT_EQ(0, column);
    EXPECT_EQ(0, post_getpos(nullptr, nullptr));
}

}  // namespace

}  // namespace retired_test
}  // namespace

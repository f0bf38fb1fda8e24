// SPDX-License-Identifier: GPL-3.0-or-later
/* An object's obtrusive error: queued in the patcher that shows the object (a box's own, or the
   patcher of the box holding the object) and posted once, an ordinary error of an object
   outside any patcher, and a text longer than the buffer cut, never overflowing it. */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "kernel/sched/queue_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "zol_patcher.h"
#include "zol_post.h"

namespace {
namespace obtrusive_error_test {

using namespace patcher_fixture;

class ObtrusiveError : public PatcherTest {};

std::string queued_message(t_object *patcher)
{
    Dict first(jpatcher_get_obtrusive_error(patcher));
    const char *text = nullptr;
    if (first) dictionary_getstring(first.get(), gensym("message"), &text);
    return text ? text : "";
}

TEST_F(ObtrusiveError, AnObtrusiveErrorShowsInThePatcherShowingTheObject)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest held");
    ASSERT_NE(nullptr, box);
    Dict outside(dictionary_new());
    struct Case {
        const char *label;
        t_object *object;
        bool queued;
    };
    const Case cases[] = {
        {"a box", box, true},
        {"the object a box holds", jbox_get_object(box), true},
        {"an object in no patcher", reinterpret_cast<t_object *>(outside.get()), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(nullptr, c.object);
        const std::string text = std::string("broken ") + c.label;
        const t_atom_long before = jpatcher_obtrusive_error_count(p);
        ConsoleCapture console;
        object_error_obtrusive(c.object, "broken %s", c.label);
        EXPECT_EQ(1u, console.count(text)) << console.joined();
        EXPECT_EQ(before + (c.queued ? 1 : 0), jpatcher_obtrusive_error_count(p));
        if (c.queued) {
            EXPECT_EQ("broken a box", queued_message(p));  // the first one stays in front
        }
    }
    // A text longer than the buffer is cut to 2047 characters.
    t_object *q = patcher();
    t_object *other = make_box(q, "zptest long");
    const std::string long_text(3000, 'x');
    ConsoleCapture console;
    object_error_obtrusive(other, "%s", long_text.c_str());
    EXPECT_EQ(std::string(2047, 'x'), queued_message(q));
}

TEST_F(ObtrusiveError, FromAnotherThreadItReachesThePatcherOnTheMainThread)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest threaded");
    ASSERT_NE(nullptr, box);
    ConsoleCapture console;
    std::thread poster([box] { object_error_obtrusive(box, "late %d", 7); });
    poster.join();
    EXPECT_EQ(0, jpatcher_obtrusive_error_count(p));  // not touched off the main thread
    for (int pass = 0; pass < 100 && jpatcher_obtrusive_error_count(p) == 0; ++pass)
        sched_dequeue();
    EXPECT_EQ(1, jpatcher_obtrusive_error_count(p));
    EXPECT_EQ("late 7", queued_message(p));
    EXPECT_EQ(1u, console.count("late 7")) << console.joined();
}

}  // namespace obtrusive_error_test
}  // namespace

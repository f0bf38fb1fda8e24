// SPDX-License-Identifier: GPL-3.0-or-later
/* A drop action made on its own: appended to the drag's actions with its message, description,
   target, data and per-item flag, answered to the caller; nothing for a missing drag or
   message. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/document/drag/jdrag.h"
#include "patcher/document/patcher_fixture.h"
#include "support/drag_items.h"
#include "zol_jdrag.h"

namespace {
namespace jdrag_dropaction_test {

using namespace patcher_fixture;

class DropActionTest : public PatcherTest {
protected:
    void TearDown() override
    {
        drag_items::finish();
        PatcherTest::TearDown();
    }
};

TEST_F(DropActionTest, ANewActionJoinsTheDragsActions)
{
    t_object *drag = drag_items::start_named("patcher", {"a.zolpat", "b.zolpat"});
    t_object *target = patcher();
    t_symbol *data = gensym("read");
    struct Case {
        const char *message, *description;
        int32_t flags, peritem;
    };
    const Case cases[] = {
        {"drag_replace", "Set Patcher", 0, 0},
        {"drag_each", "Each %s", 1, 1},
        {"drag_high", "", 0x100, 0},  // only the low byte asks for one run per item
    };
    t_atom_long count = jdrag_actioncount(drag);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        t_object *action = dropaction_new(drag, target, gensym(c.message), c.description, data,
                                          c.flags);
        ASSERT_NE(nullptr, action);
        EXPECT_EQ(gensym("dropaction"), object_classname(action));
        ASSERT_EQ(count + 1, jdrag_actioncount(drag));
        EXPECT_EQ(gensym(c.message), jdrag_actionmessage(drag, count));
        EXPECT_STREQ(c.description, jdrag_actiondescription(drag, count));
        EXPECT_EQ(target, jdrag_actiontarget(drag, count));
        EXPECT_EQ(data, jdrag_actiondata(drag, count));
        EXPECT_EQ(c.peritem, jdrag_actionperitem(drag, count));
        ++count;
    }
    EXPECT_EQ(nullptr, dropaction_new(drag, target, nullptr, "none", nullptr, 0));
    EXPECT_EQ(nullptr, dropaction_new(nullptr, target, gensym("drag_replace"), "", nullptr, 0));
    EXPECT_EQ(count, jdrag_actioncount(drag));
}

}  // namespace jdrag_dropaction_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* Probing whether a locked patcher would take a drag once unlocked: a patcher whose bpatcher
   box shows its view never would; with the box's view hidden it answers as any patcher. */
#include "patcher/boxes/bpatcher/bpatcher_fixture.h"
#include "support/drag_items.h"
#include "zol_jdrag.h"

namespace {
namespace bpatcher_dragprobe_test {

using namespace bpatcher_fixture;

class BpatcherDragProbe : public BpatcherTest {
protected:
    void TearDown() override
    {
        drag_items::finish();
        BpatcherTest::TearDown();
    }
};

TEST_F(BpatcherDragProbe, APatcherShownInAVisibleBoxViewRefuses)
{
    addFile("sub.zolpat", plain_file({"a"}));
    t_object *box = make("\"name\" : \"sub.zolpat\"");
    t_object *inner = shown(box);
    ASSERT_NE(nullptr, inner);
    // Only the box's view may refuse here: a patcher read from a file is an abstraction.
    jpatcher_record(inner)->abstraction = 0;
    jpatcher_record(inner)->noedit = 0;
    jpatcher_record(inner)->locked = 1;
    const std::pair<t_atom_long, t_ptr_int> cases[] = {{1, 0}, {0, 1}};
    for (const auto &[visible, answer] : cases) {
        SCOPED_TRACE(visible ? "view shown" : "view hidden");
        object_attr_setlong(box, gensym("viewvisibility"), visible);
        t_object *drag = drag_items::start_named("object", {"zptest"});
        EXPECT_EQ(answer, reinterpret_cast<t_ptr_int>(
                              object_method(inner, gensym("couldacceptdrag"), drag)));
        EXPECT_EQ(0, jdrag_actioncount(drag));
    }
}

}  // namespace bpatcher_dragprobe_test
}  // namespace

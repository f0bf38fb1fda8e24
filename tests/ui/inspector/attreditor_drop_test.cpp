// SPDX-License-Identifier: GPL-3.0-or-later
/* A row dropped onto a patcher: onto a box it becomes a message box "name $1" connected to
   that box, onto the patcher itself an unconnected one, each as one undoable step; a target
   without a drop role takes nothing. */
#include <gtest/gtest.h>

#include "inspector_fixture.h"
#include "support/message_fixture.h"
#include "support/patcher_new.h"
#include "support/toolkit_for_each_test.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {
namespace attreditor_drop_test {

using namespace inspector_fixture;

// Message boxes measure their text, which makes the toolkit's desktop: each test gets one.
[[maybe_unused]] const bool installed = toolkit_for_each_test::install();

class RowDrop : public InspectorTest {
protected:
    t_object *patcher = nullptr;
    void SetUp() override
    {
        InspectorTest::SetUp();
        inspect(1);
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        jpatcher_set_locked(patcher, 0);  // a box offers its drop role while editing
    }
    void TearDown() override
    {
        if (patcher) object_free(patcher);
        InspectorTest::TearDown();
    }
    int boxes() const
    {
        int n = 0;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b)) ++n;
        return n;
    }
};

TEST_F(RowDrop, OntoABoxMakesAConnectedMessageBox)
{
    t_object *target = newobject_strformat(patcher, "@zolclass message @text target");
    ASSERT_NE(nullptr, target);
    object_method(row("count"), gensym("dropaction"), target, nullptr);
    ASSERT_EQ(2, boxes());
    t_object *made = jpatcher_get_firstobject(patcher);
    if (made == target) made = jbox_get_nextobject(made);
    ASSERT_NE(nullptr, made);
    t_object *line = jpatcher_get_firstline(patcher);
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(made, jpatchline_get_box1(line));
    EXPECT_EQ(target, jpatchline_get_box2(line));
    message_fixture::Listener heard;
    heard.listen(made, 0, -1);
    message_fixture::feed(made, {"7"});
    EXPECT_EQ(std::vector<std::string>{"count 7"}, heard.take());
    t_object *controller = jpatcher_get_controller(patcher);
    object_method(controller, gensym("undo"));
    object_method(controller, gensym("undo"));
    EXPECT_EQ(1, boxes());
}

TEST_F(RowDrop, OntoThePatcherMakesAnUnconnectedOne)
{
    ASSERT_EQ(ZOL_ERR_NONE,
              object_addattr_parse(patcher, "droprole", gensym("symbol"), 0, "patcher"));
    object_method(row("size"), gensym("dropaction"), patcher, nullptr);
    ASSERT_EQ(1, boxes());
    EXPECT_EQ(nullptr, jpatcher_get_firstline(patcher));
    message_fixture::Listener heard;
    t_object *made = jpatcher_get_firstobject(patcher);
    heard.listen(made, 0, -1);
    message_fixture::feed(made, {"0.5"});
    EXPECT_EQ(std::vector<std::string>{"size 0.5"}, heard.take());
}

TEST_F(RowDrop, ATargetWithoutADropRoleTakesNothing)
{
    object_method(row("size"), gensym("dropaction"), patcher, nullptr);
    object_method(row("size"), gensym("dropaction"), first(), nullptr);
    EXPECT_EQ(0, boxes());
    t_atom_long flag = -1;
    object_method(row("size"), gensym("selectdropped"), &flag);
    EXPECT_EQ(0, flag);
    EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(row("size"), gensym("candrag"))));
    t_symbol *name = nullptr;
    object_method(row("size"), gensym("getmsgname"), &name);
    EXPECT_EQ(gensym("size"), name);
}

}  // namespace attreditor_drop_test
}  // namespace

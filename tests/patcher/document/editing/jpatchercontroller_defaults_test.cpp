// SPDX-License-Identifier: GPL-3.0-or-later
/* Returning boxes to their default appearance: attributes served by the box's style follow
   the style again, and undo makes them the box's own once more. */
#include <gtest/gtest.h>

#include "patcher/boxes/box_fixture.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "zol_style.h"

namespace {
namespace jpatchercontroller_defaults_test {

using namespace box_fixture;

namespace {

void styled(t_class *c)
{
    class_addattr(c, attribute_new("style", gensym("symbol"), 0, nullptr, nullptr));
    class_attr_setstyle(c, "fontsize");
}

class Defaults : public PatcherTest {};

TEST_F(Defaults, StyleServedAttributesReturnToTheStyle)
{
    box_classes();
    box_class("zpdefstyled", ZOL_JBOX_FONTATTR, 0, styled);
    t_object *p = patcher();
    t_dictionary *d = box_dictionary("zpdefstyled");
    put_numbers(d, "patching_rect", {10, 20, 50, 20});
    auto *box = reinterpret_cast<t_object *>(make_ui(p, d));
    ASSERT_NE(nullptr, box);
    t_symbol *fontsize = gensym("fontsize");
    object_attr_setfloat(box, fontsize, 20.0);
    ASSERT_EQ(1, object_attr_islocal(box, fontsize));
    ASSERT_EQ(0, jbox_isdefaultattribute(box, fontsize));
    auto *controller = static_cast<t_object *>(object_attr_getobj(p, gensym("controller")));
    t_atom boxes;
    atom_setobj(&boxes, box);
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_setdefaults(controller, 1, &boxes));
    EXPECT_EQ(0, object_attr_islocal(box, fontsize));
    EXPECT_EQ(1, jbox_isdefaultattribute(box, fontsize));
    EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(controller, gensym("canundo"))));
    object_method(controller, gensym("undo"));
    EXPECT_EQ(1, object_attr_islocal(box, fontsize));
    EXPECT_EQ(-1, jpatchercontroller_setdefaults(controller, 0, &boxes));
}

}  // namespace

}  // namespace jpatchercontroller_defaults_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel on boxes of a patcher: choosing a family changes every box that differs in
   one undo step named by the "changefont" text, leaves a box already in that family alone,
   and a choice that changes nothing records nothing. */
#include <gtest/gtest.h>

#include <string>

#include "graphics/fonts/fontpanel_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/patcher_new.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

namespace {
namespace fontpanel_patcher_test {

TEST(FontPanelOnBoxes, OneUndoStepForTheBoxesThatDiffer)
{
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    t_object *a = patcher_fixture::make_box(patcher, "zptest a", 10, 10);
    t_object *b = patcher_fixture::make_box(patcher, "zptest b", 10, 50);
    t_object *c = patcher_fixture::make_box(patcher, "zptest c", 10, 90);
    ASSERT_TRUE(a && b && c);
    object_attr_setsym(a, gensym("fontname"), gensym("Lato"));
    object_attr_setsym(b, gensym("fontname"), gensym("Courier"));
    object_attr_setsym(c, gensym("fontname"), gensym("Liberation Sans"));
    t_object *manager = jpatchercontroller_getundomanager(jpatcher_get_controller(patcher));
    ASSERT_NE(nullptr, manager);
    const t_atom_long before = undomanager_count(manager, 0);

    t_fontpanel *panel = fontpanel_get();
    t_atom targets[3];
    atom_setobj(&targets[0], a);
    atom_setobj(&targets[1], b);
    atom_setobj(&targets[2], c);
    object_method(panel, gensym("set"), t_atom_long(3), targets, nullptr);
    t_atom family;
    atom_setsym(&family, gensym("Liberation Sans"));
    EXPECT_EQ(1, fontpanel_apply(panel, gensym("fontname"), 1, &family));
    EXPECT_EQ(gensym("Liberation Sans"), object_attr_getsym(a, gensym("fontname")));
    EXPECT_EQ(gensym("Liberation Sans"), object_attr_getsym(b, gensym("fontname")));
    EXPECT_EQ(before + 1, undomanager_count(manager, 0));
    EXPECT_EQ(std::string("changefont"), undomanager_topname(manager, 0));

    // Everything already in the family: nothing to change, nothing recorded.
    EXPECT_EQ(0, fontpanel_apply(panel, gensym("fontname"), 1, &family));
    EXPECT_EQ(before + 1, undomanager_count(manager, 0));

    object_method(panel, gensym("set"), t_atom_long(0), nullptr, nullptr);
    object_free(patcher);
}

}  // namespace fontpanel_patcher_test
}  // namespace

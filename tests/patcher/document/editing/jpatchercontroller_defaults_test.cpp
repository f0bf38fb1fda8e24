// SPDX-License-Identifier: GPL-3.0-or-later
/* Returning boxes to their default appearance: attributes served by the box's style follow
   the style again, and undo makes them the box's own once more. */
#include <gtest/gtest.h>

#include "patcher/boxes/box_fixture.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "zol_prefs.h"
#include "zol_style.h"
#include "support/patcher_new.h"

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
    // The return to the defaults must have been recorded, since the undo below relies on that step
    // to make the font size local again.
    EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(controller, gensym("canundo"))));
    object_method(controller, gensym("undo"));
    EXPECT_EQ(1, object_attr_islocal(box, fontsize));
    // A count of zero is refused with -1 even though the atom pointer is valid.
    EXPECT_EQ(-1, jpatchercontroller_setdefaults(controller, 0, &boxes));
}

// An imported document marked "imprint" brings its boxes to today's defaults when the
// preference asks for it; without either, the saved values stay the boxes' own.
TEST_F(Defaults, ImprintedDocumentsTakeTheDefaultsWhenThePreferenceSaysSo)
{
    box_classes();
    box_class("zpdefstyled", ZOL_JBOX_FONTATTR, 0, styled);
    const t_atom_long saved_pref = preferences_getlong("imprint_setdefaults");
    struct Case {
        t_atom_long imprint;
        int32_t pref;
        bool defaults;
    };
    // Both switches have to be on: the second and third cases turn off one each and expect the
    // saved 20.0 to stay local.
    const Case cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}};
    t_symbol *fontsize = gensym("fontsize");
    for (const Case &c : cases) {
        // The trace packs both switches into one number: 11 is both on, 1 the preference alone, 10
        // the imprint mark alone.
        SCOPED_TRACE(c.imprint * 10 + c.pref);
        t_object *p = patcher();
        t_dictionary *d = box_dictionary("zpdefstyled");
        put_numbers(d, "patching_rect", {10, 20, 50, 20});
        auto *box = reinterpret_cast<t_object *>(make_ui(p, d));
        ASSERT_NE(nullptr, box);
        object_attr_setfloat(box, fontsize, 20.0);
        Dict saved(dictionary_new());
        ASSERT_EQ(ZOL_ERR_NONE, jpatcher_appendtodictionary(p, saved.get()));
        dictionary_appendlong(inner(saved.get(), "patcher"), gensym("imprint"), c.imprint);
        preferences_setlong("imprint_setdefaults", c.pref);
        t_object *copy = keep(patcher_new_from(reinterpret_cast<t_object *>(saved.get())));
        // The user's preference goes back before the first check on the copy, because a failing
        // ASSERT leaves the test at once and would otherwise keep the changed value.
        preferences_setlong("imprint_setdefaults", static_cast<int32_t>(saved_pref));
        ASSERT_NE(nullptr, copy);
        std::vector<t_object *> boxes = boxes_of(copy);
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.defaults ? 0 : 1, object_attr_islocal(boxes[0], fontsize));
    }
}

}  // namespace

}  // namespace jpatchercontroller_defaults_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's connecting drop actions, with the program's own message boxes: "drag_jbox_connect"
   makes one message box of the selector and each dragged item's name, and
   "drag_generic_connectmessage" one of the selector and atoms given; each lands 40 above the
   box, feeds its inlet 0 and goes back with undo. */
#include "patcher/document/drag/drop_fixture.h"

namespace {
namespace jbox_dropconnect_test {

using namespace drop_fixture;

class BoxConnect : public DropTest {
protected:
    void SetUp() override
    {
        DropTest::SetUp();
        const double r[4] = {200, 200, 60, 20};
        object_attr_setdouble_array(c, gensym("patching_rect"), 4, r);
    }
    bool feeds_inlet_zero(t_object *made)
    {
        t_linklist *cords = jpatcher_cordlist(p);
        for (t_atom_long i = 0; cords && i < linklist_getsize(cords); ++i) {
            auto *cord = static_cast<t_object *>(linklist_getindex(cords, i));
            if (jpatchline_get_box1(cord) == made && jpatchline_get_box2(cord) == c &&
                jpatchline_get_inletnum(cord) == 0)
                return true;
        }
        return false;
    }
};

TEST_F(BoxConnect, EachItemBecomesAMessageBoxFeedingTheBox)
{
    struct Case {
        const char *label;
        std::vector<const char *> names;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"one item", {"a.wav"}, {"read a.wav"}},
        {"two items", {"a.wav", "my b.wav"}, {"read a.wav", "read \"my b.wav\""}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        const t_atom_long before = undos();
        t_object *drag = jdrag_get();
        jdrag_reset(drag);
        for (const char *n : k.names)
            jdrag_additem(drag, &drag_items::make("audiofile", n)->ob, JDRAG_ITEM_FREE);
        object_method(c, gensym("drag_jbox_connect"), drag, nullptr, view->object(),
                      gensym("read"));
        const auto made = made_boxes();
        ASSERT_EQ(k.texts.size(), made.size());
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(k.texts[i], value(made[i], "text"));
            EXPECT_TRUE(feeds_inlet_zero(made[i]));
        }
        // The first lands 40 above the box; the next ones are moved off the boxes there.
        EXPECT_EQ(200, rect_of(made[0])[0]);
        EXPECT_EQ(160, rect_of(made[0])[1]);
        // Each item is a step of its own, which the controller may join with the one before.
        EXPECT_LT(before, undos());
        while (undos() > before) object_method(controller, gensym("undo"));
        EXPECT_TRUE(made_boxes().empty());
        EXPECT_EQ(0, linklist_getsize(jpatcher_cordlist(p)));
    }
}

TEST_F(BoxConnect, AGenericConnectionMakesTheMessageOfTheAtomsGiven)
{
    t_object *drag = drag_items::start_named("zzother", {"x"});
    t_atom atoms[2];
    atom_setlong(&atoms[0], 3);
    atom_setsym(&atoms[1], gensym("four"));
    const t_atom_long before = undos();
    object_method(c, gensym("drag_generic_connectmessage"), drag, nullptr, view->object(),
                  gensym("set"), reinterpret_cast<void *>(2), atoms);
    const auto made = made_boxes();
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ("set 3 four", value(made[0], "text"));
    EXPECT_TRUE(feeds_inlet_zero(made[0]));
    EXPECT_EQ(before + 1, undos());
    object_method(controller, gensym("undo"));
    EXPECT_TRUE(made_boxes().empty());
}

}  // namespace jbox_dropconnect_test
}  // namespace

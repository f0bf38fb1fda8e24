// SPDX-License-Identifier: GPL-3.0-or-later
/* The control box for a message of two arguments, made on a real patcher view: the new message
   box opens for typing with the caret at the end of its text and the placeholders selected. */
#include "textfield_fixture.h"

namespace {
namespace u04control_view_test {

struct U04ControlViewTarget {
    t_object ob;
};

void *u04_target_two(U04ControlViewTarget *, t_atom_long, t_atom_long) noexcept
{
    return nullptr;
}

t_class *u04_target_class();

void *u04_target_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(u04_target_class());
}

t_class *u04_target_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpu04viewtarget", as_method(u04_target_new), nullptr,
                                  sizeof(U04ControlViewTarget), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(u04_target_two), "two", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class U04ControlView : public textfield_fixture::TextfieldTest {};

TEST_F(U04ControlView, AMessageOfTwoArgumentsOpensWithItsPlaceholdersSelected)
{
    u04_target_class();
    lock(true);  // the stand-in message class edits its text only in a locked view
    t_object *box = boxOf("newobj", "zpu04viewtarget", 100, 200);
    ASSERT_NE(nullptr, box);
    jbox_createcontrolbox(box, view, gensym("two"));
    t_object *made = nullptr;
    for (t_object *b : patcher_fixture::boxes_of(p))
        if (b != box) made = b;
    ASSERT_NE(nullptr, made);
    EXPECT_STREQ("message", object_classname(made)->s_name);
    EXPECT_EQ("two $1 $2", textOf(made));
    ASSERT_NE(nullptr, comp(made));
    TextfieldTextEditor *editor = editorOf(made);
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(juce::String("$1 $2"), editor->getHighlightedText());
    comp(made)->endEditingText();
}

}  // namespace u04control_view_test
}  // namespace

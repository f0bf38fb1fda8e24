// SPDX-License-Identifier: GPL-3.0-or-later
/* The control box for a message, made on a real patcher view: the new message box holds the
   name and placeholders and opens for typing with the placeholders selected; a message without
   arguments holds the name alone and does not open. */
#include "tests/ui/patcherview/textedit/textfield_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
namespace ctlcontrol_view_test {

struct CtlControlViewTarget {
    t_object ob;
};

void *ctl_target_any(CtlControlViewTarget *, ...) noexcept
{
    return nullptr;
}

t_class *ctl_target_class();

void *ctl_target_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(ctl_target_class());
}

t_class *ctl_target_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpctlviewtarget", as_method(ctl_target_new), nullptr,
                                  sizeof(CtlControlViewTarget), nullptr, ZOL_ARG_GIMME, 0);
        const method m = as_method(ctl_target_any);
        const int L = ZOL_ARG_LONG;
        class_addmethod(made, m, "two", L, L, 0);
        class_addmethod(made, m, "none", ZOL_ARG_NOTHING);
        class_addmethod(made, m, "six", L, L, L, L, L, L, 0);
        class_addmethod(made, m, "anything", ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class CtlControlView : public textfield_fixture::TextfieldTest {};

TEST_F(CtlControlView, TheMessageBoxHoldsTheNameAndItsPlaceholdersSelected)
{
    ctl_target_class();
    lock(true);  // the stand-in message class edits its text only in a locked view
    struct Case {
        const char *name;
        const char *text;
        const char *selected;  // null: no editing
    };
    const Case cases[] = {
        {"two", "two $1 $2", "$1 $2"},
        {"six", "six $1 $2 $3 $4 $5", "$1 $2 $3 $4 $5"},
        {"nosuch", "nosuch $1", "$1"},
        {"anything", " $1", "$1"},
        {"none", "none", nullptr},
    };
    double x = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *box = boxOf("newobj", "zpctlviewtarget", x, 200);
        x += 110;
        ASSERT_NE(nullptr, box);
        const std::vector<t_object *> before = patcher_fixture::boxes_of(p);
        jbox_createcontrolbox(box, view, gensym(c.name));
        t_object *made = nullptr;
        for (t_object *b : patcher_fixture::boxes_of(p))
            if (std::find(before.begin(), before.end(), b) == before.end()) made = b;
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(c.text, textOf(made));
        ASSERT_NE(nullptr, comp(made));
        TextfieldTextEditor *editor = editorOf(made);
        if (!c.selected) {
            EXPECT_EQ(nullptr, editor);
        } else {
            ASSERT_NE(nullptr, editor);
            EXPECT_EQ(juce::String(c.selected), editor->getHighlightedText());
            comp(made)->endEditingText();
        }
    }
}

}  // namespace ctlcontrol_view_test
}  // namespace

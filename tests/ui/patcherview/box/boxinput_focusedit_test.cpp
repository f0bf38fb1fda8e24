// SPDX-License-Identifier: GPL-3.0-or-later
/* A box with a text field gaining the keyboard focus in a locked view, on a real patcher view:
   its object hears "focusgained", and the text edit opens unless the text field says
   "noactivate" or "editwhenunlocked". */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "ui/patcherview/box/BoxComponent.h"

namespace {
namespace boxinput_focusedit_test {

using textfield_fixture::TextfieldTest;

// Registers a small box class whose focus handlers append their selectors to one shared list, then
// moves the keyboard focus on and off real box components of that class. The constructor and the
// class accessor need each other: the accessor registers the constructor, and the constructor
// allocates from the class. The fixture registers the class before a box is made by name, and the
// test empties the list before each focus change, so a comparison sees the messages of that one
// change.
struct FocusBox {
    t_jbox box;
};

std::vector<std::string> &told()
{
    static std::vector<std::string> list;
    return list;
}

void *focus_gained(FocusBox *, t_object *) noexcept
{
    told().push_back("focusgained");
    return nullptr;
}

void *focus_lost(FocusBox *, t_object *) noexcept
{
    told().push_back("focuslost");
    return nullptr;
}

void focus_free(FocusBox *x) noexcept
{
    jbox_free(&x->box);
}

t_class *focus_class();

void *focus_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<FocusBox *>(object_alloc(focus_class()));
    if (!x) return nullptr;
    // A failed jbox_new still hands the object back, but without jbox_ready; null comes back only
    // when the allocation fails.
    if (jbox_new(&x->box, ZOL_JBOX_TEXTFIELD, ac, av) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

t_class *focus_class()
{
    // The lambda runs on the first call only, so the class is registered once per process however
    // many tests ask for it.
    static t_class *c = [] {
        t_class *made = class_new("zpfocusbox", as_method(focus_new), as_method(focus_free),
                                  sizeof(FocusBox), nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(made, ZOL_JBOX_TEXTFIELD);
        class_addmethod(made, as_method(focus_gained), "focusgained", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(focus_lost), "focuslost", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class BoxFocusEdit : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        focus_class();
        told().clear();
        shown = canvas->isShowing();
    }
    void TearDown() override
    {
        // The test leaves the view locked, and a failed ASSERT leaves the test early, so the
        // unlocking stands here.
        lock(false);
        TextfieldTest::TearDown();
    }
    bool shown = false;
};

TEST_F(BoxFocusEdit, GainingTheFocusInALockedViewOpensTheEditUnlessTheFieldSaysNo)
{
    if (!shown) GTEST_SKIP() << "needs a display that gives focus (run under xvfb-run)";
    struct Case {
        const char *name;
        const char *fieldSwitch;  // set on the box's text field; null: none
        bool edits;
    };
    const Case cases[] = {
        {"plain", nullptr, true},
        {"noactivate", "noactivate", false},
        {"editwhenunlocked", "editwhenunlocked", false},
    };
    lock(true);
    double x = 20;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *b = boxOf("zpfocusbox", "some text", x, 40);
        // The boxes stand side by side at x 20, 140 and 260, one for each case.
        x += 120;
        ASSERT_NE(nullptr, b);
        if (k.fieldSwitch) object_attr_setlong(jbox_get_textfield(b), gensym(k.fieldSwitch), 1);
        BoxComponent *c = comp(b);
        ASSERT_NE(nullptr, c);
        // With the focus on the canvas first, the later grab is a real gain. The argument true
        // also counts a focused child, such as an open editor.
        canvas->grabFocus();
        ASSERT_FALSE(c->hasKeyboardFocus(true));
        told().clear();
        c->setWantsKeyboardFocus(true);
        c->grabKeyboardFocus();
        ASSERT_TRUE(c->hasKeyboardFocus(true));
        EXPECT_EQ(std::vector<std::string>{"focusgained"}, told());
        EXPECT_TRUE(c->hasFocusGiven());
        EXPECT_EQ(k.edits, c->isEditingText());
        // The focus going elsewhere, with the edit, tells the object once.
        told().clear();
        if (k.edits) {
            EXPECT_NE(nullptr, editorOf(b));
            // Closing the edit before the canvas takes the focus must not add a second
            // "focuslost": the list below holds exactly one.
            c->dismissEditor();
        }
        canvas->grabFocus();
        EXPECT_FALSE(c->hasKeyboardFocus(true));
        EXPECT_EQ(std::vector<std::string>{"focuslost"}, told());
        EXPECT_FALSE(c->hasFocusGiven());
    }
}

}  // namespace boxinput_focusedit_test
}  // namespace

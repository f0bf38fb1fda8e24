// SPDX-License-Identifier: GPL-3.0-or-later
/* Shift+Return in an object box with "patchingmechanics" on: after the commit the canvas's key
   handling gets a Shift+'N' press, which the key command table turns into the view's
   "insertobj". Recorded on the key tests' stand-in view and application. */
#include "tests/ui/patcherview/canvas/canvas_keys_fixture.h"

#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "ui/patcherview/textedit/MouseHider.h"
#include "zol_jbox.h"
#include "zol_prefs.h"

namespace {
namespace textfield_newobject_key_test {

using namespace canvas_keys_fixture;

// Presses one key in an open object box editor, then reads the log to see which command lookups
// and view messages followed. The cases vary the preference, the presentation mode and the key,
// and only Shift+Return with the preference on and presentation off is passed on to the canvas.
// Every case must commit its text, whether or not a press is handed over. The preference outlives
// a test, so its value is saved first and put back at the end.
class NewObjectKey : public KeysTest {
protected:
    void SetUp() override
    {
        KeysTest::SetUp();
        savedMechanics = preferences_getlong("patchingmechanics");
        // A fixed pointer position keeps the result independent of where the real mouse is.
        PatcherComponent::seams().screenMouse = [] { return juce::Point<int>(0, 0); };
        // Bound to the lower-case n only, so the lookup of "N" finds no entry from here and the
        // one for "n" does the work.
        defineCommand("n", "insertobj", {"zptest"});
    }
    void TearDown() override
    {
        preferences_setlong("patchingmechanics", savedMechanics);
        MouseHider::instance()->show();  // typing hid the pointer
        KeysTest::TearDown();
    }
    t_atom_long savedMechanics = 0;
};

TEST_F(NewObjectKey, ShiftReturnHandsTheCanvasAShiftN)
{
    const juce::KeyPress shiftReturn(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0);
    const juce::KeyPress plainReturn(juce::KeyPress::returnKey);
    struct Case {
        const char *name;
        long mechanics;
        char presentation;
        juce::KeyPress key;
        bool handsOver;
    };
    const Case cases[] = {
        {"Shift+Return, mechanics on", 1, 0, shiftReturn, true},
        {"Shift+Return, mechanics off", 0, 0, shiftReturn, false},
        {"Shift+Return in presentation", 1, 1, shiftReturn, false},
        {"plain Return, mechanics on", 1, 0, plainReturn, false},
    };
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves only this case's lines for the checks on the log.
        log().clear();
        preferences_setlong("patchingmechanics", c.mechanics);
        // The box is made and its edit opened outside presentation in every case. The canvas is
        // refreshed after each write to the field so that it takes up the new mode.
        view->presentation = 0;
        canvas->refreshMode();
        t_object *b = box("a", 20, y);
        y += 40;
        t_symbol *id = object_attr_getsym(b, gensym("id"));
        BoxComponent *comp = canvas->findBoxComponent(b);
        ASSERT_NE(nullptr, comp);
        ASSERT_NE(nullptr, comp->getTextfieldComponent());
        // Selects the old "a", so the inserted text replaces it and the commit holds exactly
        // "zptest b".
        object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), 1);
        ASSERT_TRUE(comp->beginEditingText(nullptr));
        TextfieldTextEditor *e = comp->getTextfieldComponent()->getEditor();
        ASSERT_NE(nullptr, e);
        e->insertTextAtCaret("zptest b");  // no keyboard event: goes in as it is
        // Switched only now, so that the mode differs just for the key press and not for the
        // opening of the editor.
        view->presentation = c.presentation;
        canvas->refreshMode();
        EXPECT_TRUE(e->keyPressed(c.key));
        view->presentation = 0;
        canvas->refreshMode();
        t_object *after = jpatcher_getboxfromid(p, id);
        ASSERT_NE(nullptr, after);
        EXPECT_STREQ("zptest b",
                     static_cast<const char *>(object_method(jbox_get_textfield(after), gensym("getptr"))));
        ASSERT_NE(nullptr, canvas->findBoxComponent(after));
        EXPECT_EQ(nullptr, canvas->findBoxComponent(after)->getTextfieldComponent()->getEditor());
        const std::vector<std::string> asked = linesOf("app lookupcommand");
        const std::vector<std::string> inserted = linesOf("view insertobj");
        if (c.handsOver) {
            // Shift+'N' (code 78): its own entry first, then the lower-case one.
            EXPECT_EQ((std::vector<std::string>{"app lookupcommand patcher N",
                                                "app lookupcommand patcher n"}),
                      asked);
            // ASSERT and not EXPECT, because the next line reads the first element.
            ASSERT_EQ(1u, inserted.size());
            // rfind with position 0 can match only at the start, so this tests the prefix and
            // leaves open what follows the @.
            EXPECT_EQ(0u, inserted[0].rfind("view insertobj 1 zptest @", 0)) << inserted[0];
        } else {
            EXPECT_TRUE(asked.empty());
            EXPECT_TRUE(inserted.empty());
        }
    }
}

}  // namespace textfield_newobject_key_test
}  // namespace

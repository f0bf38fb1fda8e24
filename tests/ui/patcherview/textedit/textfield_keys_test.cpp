// SPDX-License-Identifier: GPL-3.0-or-later
/* The in-box editor's keys beyond the plain ones: what "selectallonedit" leaves selected, the
   Space that takes a shown completion, what an ending key does to the selection and the focus
   in an unlocked view, a key filter that rewrites a key or ends the edit under it, and inserted
   text that ends the edit half way through. */
#include "textfield_fixture.h"

#include <functional>
#include <typeinfo>

#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "ui/patcherview/textedit/MouseHider.h"
#include "zol_jdisplay.h"

namespace {
namespace textfield_keys_test {

using namespace textfield_fixture;

// A text box whose key filter does what the test asks: rewrite the key or end the edit.
struct FilterBox {
    // First member, so the address of the object is also the address of its box header.
    t_jbox box;
};

// Instructions from a test to the key filter, which the toolkit calls with no room for extra
// arguments. Assigning {} switches off both the rewriting and the callback and sets the count back
// to 0.
struct FilterPlan {
    t_atom_long from = 0;                 // the key value to rewrite, 0: none
    t_atom_long toKey = 0, toChar = 0;    // what it becomes
    std::function<void()> during;         // run inside the filter, before it answers
    // Lets a test tell how many keys reached the filter, including ones that left no text behind.
    long calls = 0;
};

// One plan serves every box of the class and lasts as long as the process, so whatever a test
// leaves in it would reach the next one.
FilterPlan &plan()
{
    static FilterPlan p;
    return p;
}

void *filterbox_keyfilter(FilterBox *, t_object *, t_atom_long *key, t_atom_long *,
                          t_atom_long *character) noexcept
{
    ++plan().calls;
    // Runs before the rewrite and may end the edit that is delivering this key; the filter touches
    // only the plan and its own arguments afterwards, not the box.
    if (plan().during) plan().during();
    // Key and character are replaced together, as the editor is handed both. A from of 0 matches
    // nothing, which makes the filter a plain pass-through.
    if (plan().from && *key == plan().from) {
        *key = plan().toKey;
        *character = plan().toChar;
    }
    // Nonzero lets the key through; this filter never refuses one, so a key that types nothing in
    // these tests was stopped by something else.
    return reinterpret_cast<void *>(1);
}

void filterbox_free(FilterBox *x) noexcept
{
    jbox_free(&x->box);
}

// Declared ahead because the constructor needs the class and the class is made with the
// constructor.
t_class *filterbox_class();

void *filterbox_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<FilterBox *>(object_alloc(filterbox_class()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, ZOL_JBOX_TEXTFIELD, ac, av) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

t_class *filterbox_class()
{
    // The static runs the registration once per process, so calling this from each SetUp is
    // harmless.
    static t_class *c = [] {
        t_class *made = class_new("zzfilterbox", as_method(filterbox_new), as_method(filterbox_free),
                                  sizeof(FilterBox), nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(made, ZOL_JBOX_TEXTFIELD);
        class_addmethod(made, as_method(filterbox_keyfilter), "keyfilter", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class TextfieldKeys : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        filterbox_class();
        plan() = {};
    }
    void TearDown() override
    {
        // Cleared before the base class frees the view, so that no callback holding a component
        // pointer is left in the plan during or after that.
        plan() = {};
        TextfieldTest::TearDown();
    }
    // The key code is the upper-case letter and the text character stays as typed: 'c' gives code
    // 67 with character 99.
    static juce::KeyPress keyOf(char ch, juce::ModifierKeys mods = {})
    {
        return juce::KeyPress(juce::CharacterFunctions::toUpperCase(juce::juce_wchar(ch)), mods,
                              juce::juce_wchar(ch));
    }
};

TEST_F(TextfieldKeys, SelectAllOnEditSelectsTheWholeTextOrNothing)
{
    lock(true);
    // The value also picks the row: the box with the attribute on sits at y 60, the one with it
    // off at y 20, so they do not overlap.
    for (long all : {1L, 0L}) {
        SCOPED_TRACE(all);
        t_object *b = boxOf("zptextbox", "", 20, 20 + 40 * all);
        object_method(jbox_get_textfield(b), gensym("settext"), "four words in here");
        object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), all);
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        ASSERT_NE(nullptr, editorOf(b));
        const juce::Range<int> got = editorOf(b)->getHighlightedRegion();
        if (all) {
            // "four words in here" is 18 characters long, so the whole text is the range 0 to 18.
            EXPECT_EQ(juce::Range<int>(0, 18), got);
        } else {
            EXPECT_TRUE(got.isEmpty());
        }
        EXPECT_EQ(all != 0, field(b)->hasSelection());
        // A typed letter replaces the selection or joins the text.
        type(b, "z");
        // With everything selected the letter replaces all 18 characters. Without a selection the
        // length becomes 19; the test looks for the old text as one unbroken run, which holds with
        // the letter at either end.
        if (all) {
            EXPECT_EQ(juce::String("z"), editorOf(b)->getText());
        } else {
            EXPECT_EQ(19, editorOf(b)->getText().length());
            EXPECT_TRUE(editorOf(b)->getText().contains("four words in here"));
        }
        comp(b)->endEditingText();
    }
}

TEST_F(TextfieldKeys, PlainSpaceTakesTheShownCompletionAndTypesAfterIt)
{
    struct Case {
        const char *name;
        juce::ModifierKeys mods;
        bool accepts;
    };
    const Case cases[] = {
        {"plain Space", {}, true},
        {"Shift+Space", juce::ModifierKeys::shiftModifier, false},
    };
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = boxOf("newobj", "zptest a", 20, y);
        y += 60;
        // Taken before the edit, because the box is found by id after the commit instead of
        // through b, which may no longer be the box in the patcher.
        t_symbol *id = object_attr_getsym(b, gensym("id"));
        object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), 1);
        // The old "zptest a" is selected in full here, so the typed letters replace it and only
        // "zptes" is left to complete.
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        type(b, "zptes");
        AutoCompletionComponent *popup = field(b)->getCompletionPopup();
        ASSERT_NE(nullptr, popup);
        ASSERT_TRUE(popup->isShowing());
        // The first name is filled in, its untyped tail highlighted.
        const juce::String shown = editorOf(b)->getText();
        ASSERT_TRUE(shown.startsWith("zptes") && shown != "zptes") << shown;
        EXPECT_EQ(juce::Range<int>(5, shown.length()), editorOf(b)->getHighlightedRegion());
        ASSERT_TRUE(editorOf(b)->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, c.mods, ' ')));
        ASSERT_NE(nullptr, editorOf(b));
        // If "zptest" was filled in, plain Space keeps it and gives "zptest ". Shift+Space types
        // over the highlighted tail instead and gives "zptes ". The "1" typed next shows that the
        // caret stands after the space.
        const juce::String want = (c.accepts ? shown : juce::String("zptes")) + " ";
        EXPECT_EQ(want, editorOf(b)->getText());
        EXPECT_EQ(want.length(), editorOf(b)->getCaretPosition());
        type(b, "1");
        comp(b)->endEditingText();
        t_object *after = jpatcher_getboxfromid(p, id);
        ASSERT_NE(nullptr, after);
        EXPECT_EQ((want + "1").toStdString(), textOf(after));
    }
}

TEST_F(TextfieldKeys, EndingKeysOfAnUnlockedObjectBoxSelectAndFocus)
{
    struct Case {
        const char *name;
        juce::KeyPress key;
        bool selects;
    };
    const Case cases[] = {
        {"Return", returnKey(), true},
        {"Tab", tabKey(), false},
    };
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with nothing selected, so the check on the selection tells only what
        // this case's key did.
        canvas->setBoxSelection(0, nullptr);
        t_object *b = boxOf("newobj", "zptest a", 20, y);
        y += 60;
        t_symbol *id = object_attr_getsym(b, gensym("id"));
        object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), 1);
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        // The editor must really hold the focus first, or finding it on the canvas afterwards
        // would prove nothing.
        ASSERT_TRUE(editorOf(b)->hasKeyboardFocus(false)) << "the canvas is on screen";
        type(b, "zptest a 2");
        EXPECT_TRUE(editorOf(b)->keyPressed(c.key));
        t_object *after = jpatcher_getboxfromid(p, id);
        ASSERT_NE(nullptr, after);
        EXPECT_EQ("zptest a 2", textOf(after));
        ASSERT_NE(nullptr, comp(after));
        EXPECT_EQ(nullptr, comp(after)->getTextfieldComponent()->getEditor());
        EXPECT_EQ(c.selects, comp(after)->isSelected());
        juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
        // Passing true also accepts focus on a child of the canvas. On failure the message names
        // the component that has it.
        EXPECT_TRUE(canvas->hasKeyboardFocus(true)) << "the keys stay with the canvas: "
            << (focused ? focused->getName().toStdString() + " " + typeid(*focused).name() : "none");
    }
}

TEST_F(TextfieldKeys, AFilterThatRewritesAKeyChangesWhatIsTyped)
{
    lock(true);
    struct Case {
        const char *name;
        t_atom_long toKey, toChar;
        const char *want;
    };
    // The filter deals in converted key codes, so the Return is converted as well. Typing "axb"
    // gives "azb" in the first case. In the second, the x commits "a" and closes the editor, and
    // type() stops at the b because it finds no editor.
    const Case cases[] = {
        {"x becomes z", 'z', 'z', "azb"},
        {"x becomes a Return, not wanted", jkeyboard_convert_keycode(juce::KeyPress::returnKey), 13,
         nullptr},
    };
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The plan still holds the previous case's rewrite until it is cleared.
        plan() = {};
        plan().from = 'x';
        plan().toKey = c.toKey;
        plan().toChar = c.toChar;
        t_object *b = boxOf("zzfilterbox", "", 20, y);
        y += 30;
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        type(b, "axb");
        if (c.want) {
            ASSERT_NE(nullptr, editorOf(b));
            EXPECT_EQ(juce::String(c.want), editorOf(b)->getText());
            comp(b)->endEditingText();
        } else {
            // The rewritten Return ended the edit; the rest went nowhere.
            EXPECT_EQ(nullptr, editorOf(b));
            EXPECT_EQ("a", textOf(b));
        }
    }
}

TEST_F(TextfieldKeys, AFilterThatEndsTheEditConsumesTheKeyQuietly)
{
    lock(true);
    t_object *b = boxOf("zzfilterbox", "");
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    type(b, "ab");
    BoxComponent *c = comp(b);
    // The callback runs inside keyPressed, so the editor is closed while it is still handling the
    // key. The press must still report itself as consumed, and the c must not reach the committed
    // "ab".
    plan().during = [c] { c->endEditingText(); };
    TextfieldTextEditor *e = editorOf(b);
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(e->keyPressed(keyOf('c')));
    EXPECT_EQ(nullptr, editorOf(b));
    EXPECT_EQ("ab", textOf(b));
    EXPECT_EQ(nullptr, canvas->getEditingBox());
    // The same through inserted text: the first character ends it, the rest is dropped.
    plan() = {};
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    plan().during = [c] { c->endEditingText(); };
    const long before = plan().calls;
    // Inserted text is passed through the key filter character by character only inside a keyboard
    // event; outside one it would go in as it is and the filter would not be called.
    ASSERT_TRUE(eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_KEYBOARD, 0, nullptr));
    editorOf(b)->insertTextAtCaret("xyz");
    eventcontext_end();
    // One call for three characters: x ends the edit, and y and z never reach the filter.
    EXPECT_EQ(before + 1, plan().calls);
    EXPECT_EQ(nullptr, editorOf(b));
}

TEST_F(TextfieldKeys, InsertedTextStopsWhereAKeyEndsTheEdit)
{
    lock(true);
    const t_atom_long tab = jkeyboard_convert_keycode(juce::KeyPress::tabKey);
    const t_atom_long ret = jkeyboard_convert_keycode(juce::KeyPress::returnKey);
    struct Case {
        const char *name;
        const char *text;
        std::vector<long> keys;  // what the key filter saw
    };
    // Both line endings reach the filter as the same Return key. In each case the b is missing
    // from the list, since the edit is over before its turn.
    const Case cases[] = {
        {"line feed", "a\nb", {'a', long(ret)}},
        {"carriage return", "a\rb", {'a', long(ret)}},
        {"tab", "a\tb", {'a', long(tab)}},
    };
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The record is shared by all boxes of the fixture's classes, so each case starts it
        // afresh.
        heard() = {};
        t_object *b = boxOf("zptextbox", "", 20, y);
        y += 30;
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        ASSERT_TRUE(eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_KEYBOARD, 0, nullptr));
        editorOf(b)->insertTextAtCaret(c.text);
        eventcontext_end();
        EXPECT_EQ(c.keys, heard().keys);
        EXPECT_EQ(nullptr, editorOf(b)) << "the box wants neither Return nor Tab";
        EXPECT_EQ("a", textOf(b));
        // Exactly one "enter" and no other event, so the edit is committed once, by Tab just as by
        // Return.
        EXPECT_EQ(std::vector<std::string>{"enter"}, heard().events);
    }
}

TEST_F(TextfieldKeys, StartingAnEditThatRunsTypesNothing)
{
    lock(true);
    t_object *b = boxOf("zptextbox", "");
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    type(b, "ab");
    TextfieldTextEditor *e = editorOf(b);
    // The second start must neither replace the editor nor commit or clear what was typed;
    // comparing the pointers catches a new editor that happens to hold the same text.
    ASSERT_TRUE(comp(b)->beginEditingText());
    EXPECT_EQ(e, editorOf(b)) << "the same editor";
    EXPECT_EQ(juce::String("ab"), editorOf(b)->getText());
    EXPECT_TRUE(e->hasKeyboardFocus(false));
    comp(b)->endEditingText();
    EXPECT_EQ("ab", textOf(b));
}

}  // namespace textfield_keys_test
}  // namespace

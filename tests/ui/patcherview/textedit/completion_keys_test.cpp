// SPDX-License-Identifier: GPL-3.0-or-later
/* Keys typed into a new object box while the class-name list is open, on a real patcher view:
   a typed name that makes a box by itself (a class, an alias, a name the object creator
   makes, a sub-patcher word) leads the list and stays as typed when Space or Return takes the
   list's choice; a longer name is filled in and taken only as the "autocompletionspace"
   preference says; Escape closes the list and keeps the text as typed. */
#include "textfield_fixture.h"

#include <string>
#include <vector>

#include "kernel/object/classes/creator_internal.h"
#include "ui/patcherview/textedit/AutoCompletionComponent.h"

namespace {
namespace completion_keys_test {

using namespace textfield_fixture;

void *made_nothing(t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

// Box classes of these names, "zkt" an alias of "zktrigger", and "zksel" made by the object
// creator only.
void define_names()
{
    static const bool done = [] {
        for (const char *name : {"zkp", "zkpack", "zktrigger", "zkselect", "zkselector"}) {
            t_class *c = class_new(name, nullptr, nullptr, sizeof(t_object), nullptr, 0);
            class_register(gensym("box"), c);
            if (std::string(name) == "zktrigger") class_alias(c, gensym("zkt"));
        }
        t_messlist entry = {gensym("zksel"), as_method(made_nothing), {ZOL_ARG_GIMME, 0}};
        creator_addentry(&entry);
        return true;
    }();
    (void)done;
}

// A key as the editor gets it: a character, or one of the named keys.
juce::KeyPress key_of(const std::string &name)
{
    if (name == "Space") return juce::KeyPress(juce::KeyPress::spaceKey, {}, ' ');
    if (name == "Escape") return juce::KeyPress(juce::KeyPress::escapeKey);
    if (name == "Return") return juce::KeyPress(juce::KeyPress::returnKey);
    const juce::juce_wchar c = juce::juce_wchar(name[0]);
    return juce::KeyPress(int(juce::CharacterFunctions::toUpperCase(c)), {}, c);
}

// Each character of text as its own key.
std::vector<std::string> chars(const std::string &text)
{
    std::vector<std::string> out;
    for (char c : text) out.push_back(c == ' ' ? "Space" : std::string(1, c));
    return out;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CompletionKeys : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        define_names();
    }
};

TEST_F(CompletionKeys, KeysGiveTheTextAndTheListAsAPersonExpects)
{
    struct Case {
        const char *name;
        std::vector<std::string> keys;  // typed into a new, empty object box
        t_atom_long spaceAccepts;       // the preference
        const char *first;              // the list's first row after the keys before the last
        const char *text;               // the editor's text after all keys
        bool shown;                     // the list is showing after all keys
    };
    const Case cases[] = {
        {"a class that is a prefix of others", chars("zkp "), 1, "zkp", "zkp ", false},
        {"a sub-patcher word", chars("p inner"), 1, "", "p inner", false},
        {"a one-letter sub-patcher word leads", chars("p "), 1, "p", "p ", false},
        {"an alias", chars("zkt "), 1, "zkt", "zkt ", false},
        {"a name the creator makes", chars("zksel "), 1, "zksel", "zksel ", false},
        {"Space takes a longer name", chars("zkpa "), 1, "zkpack", "zkpack ", false},
        {"Space types a space when the preference is off", chars("zkpa "), 0, "zkpack", "zkpa ",
         false},
        {"Escape closes the list and keeps the text", chars("zkpa") + std::vector<std::string>{"Escape"},
         1, "zkpack", "zkpa", false},
        {"typing after Escape opens the list again and fills in",
         chars("zkpa") + std::vector<std::string>{"Escape", "c"}, 1, "", "zkpack", true},
        {"Escape then Space types a space", chars("zkpa") + std::vector<std::string>{"Escape", "Space"},
         1, "", "zkpa ", false},
        {"the list stays open while a name is typed, the first name filled in", chars("zkselec"),
         1, "zkselect", "zkselect", true},
    };
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HeldPreference space("autocompletionspace", c.spaceAccepts);
        t_object *b = boxOf("newobj", "", 20, y);
        y += 30;
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        std::string first;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            TextfieldTextEditor *e = editorOf(b);
            ASSERT_NE(nullptr, e) << "the edit ended at key " << i;
            if (i + 1 == c.keys.size()) {
                AutoCompletionComponent *popup = field(b)->getCompletionPopup();
                first = popup && popup->isShowing() && popup->rowCount() > 0
                            ? popup->getRowText(0).toStdString()
                            : "";
            }
            e->keyPressed(key_of(c.keys[i]));
        }
        if (*c.first) {
            EXPECT_EQ(c.first, first);
        }
        ASSERT_NE(nullptr, editorOf(b));
        EXPECT_EQ(c.text, editorOf(b)->getText().toStdString());
        AutoCompletionComponent *popup = field(b)->getCompletionPopup();
        EXPECT_EQ(c.shown, popup != nullptr && popup->isShowing());
        // Nothing is made of the typed names: the edit is dropped.
        field(b)->dismissEditor();
    }
}

// Return ends the edit with the list's choice: the typed name when it makes a box itself.
TEST_F(CompletionKeys, ReturnEntersTheTypedNameOrTheChosenLongerOne)
{
    struct Case {
        const char *typed, *entered;
    };
    const Case cases[] = {{"zkp", "zkp"}, {"zkpa", "zkpack"}, {"zkt", "zkt"}};
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        t_object *b = boxOf("newobj", "", 20, y);
        y += 30;
        t_symbol *id = object_attr_getsym(b, gensym("id"));
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        type(b, c.typed);
        AutoCompletionComponent *popup = field(b)->getCompletionPopup();
        ASSERT_TRUE(popup && popup->isShowing());
        ASSERT_TRUE(editorOf(b)->keyPressed(returnKey()));
        t_object *after = jpatcher_getboxfromid(p, id);
        ASSERT_NE(nullptr, after);
        EXPECT_EQ(c.entered, textOf(after));
    }
}

}  // namespace completion_keys_test
}  // namespace

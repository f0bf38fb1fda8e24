// SPDX-License-Identifier: GPL-3.0-or-later
/* "listparents": the parents menu of a view, outermost parent first, each item's value its
   distance to the direct parent, bracketed names shown without their brackets. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/shell/receiver/receiver_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "support/patcher_new.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace {

// Gives each test a command and a menu to fill, on top of the patcher fixture. The tests compare
// the items' command with this one to see that it was passed through.
class PatcherViewParents : public patcher_fixture::PatcherTest {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_jcommand *command = nullptr;
    t_jmenu *menu = nullptr;

    void SetUp() override
    {
        PatcherTest::SetUp();
        // Zeroed first, so every field but the name is null or 0.
        t_jcommand_fields fields = {};
        fields.name = gensym("zol_parents_test");
        command = jcommand_new(&fields);
        menu = jmenu_new(gensym("zol_parents_test_menu"), nullptr, 0, nullptr);
    }
    void TearDown() override
    {
        if (menu) jmenu_clear(menu);
        PatcherTest::TearDown();
    }
    void list(t_object *patcher)
    {
        // Emptying the menu first makes the item counts belong to this call alone, as tests call
        // this repeatedly. A failed assertion here leaves just this helper; the menu is then empty
        // and the caller's own size check stops the test.
        jmenu_clear(menu);
        t_object *view = jpatcher_newview(patcher, nullptr, gensym(""));
        ASSERT_NE(nullptr, view);
        object_method(view, gensym("listparents"), menu, command);
        object_free(view);
    }
};

TEST_F(PatcherViewParents, ATopLevelPatcherGivesOneDisabledParentItem)
{
    ASSERT_NE(nullptr, command);
    ASSERT_NE(nullptr, menu);
    t_object *top = patcher();
    list(top);
    ASSERT_EQ(1u, menu->items.size());
    // Item text is looked up from 1, while the vector counts from 0, so item 1 here is `items[0]`
    // below.
    EXPECT_EQ("Parent", jmenu_item_gettext(menu, 1));
    EXPECT_FALSE(menu->items[0]->enabled);
    EXPECT_EQ(command, menu->items[0]->command);
}

TEST_F(PatcherViewParents, TwoLevelsDownTheParentsComeOutermostFirst)
{
    ASSERT_NE(nullptr, command);
    ASSERT_NE(nullptr, menu);
    t_object *top = patcher();
    // Builds three levels: the box's object is the patcher `middle`, and the first box inside that
    // holds the patcher `inner`. The parent check below confirms the chain before any titles are
    // set.
    t_object *outer = patcher_fixture::make_box(top, "zpsub sub:inner");
    ASSERT_NE(nullptr, outer);
    t_object *middle = jbox_get_object(outer);
    ASSERT_NE(nullptr, middle);
    t_object *inner = jbox_get_object(jpatcher_get_firstobject(middle));
    ASSERT_NE(nullptr, inner);
    ASSERT_EQ(middle, jpatcher_get_parentpatcher(inner));

    object_attr_setsym(top, gensym("title"), gensym("Top"));
    object_attr_setsym(middle, gensym("title"), gensym("[sub patch]"));
    list(inner);
    ASSERT_EQ(2u, menu->items.size());
    EXPECT_EQ("Top", jmenu_item_gettext(menu, 1));
    // Seen from `inner`, `middle` is the direct parent at distance 0 and `top` is one step further
    // out, so the first item has 1 and the last has 0.
    EXPECT_EQ(1, menu->items[0]->data);
    EXPECT_EQ("sub patch", jmenu_item_gettext(menu, 2));
    EXPECT_EQ(0, menu->items[1]->data);
    for (const t_jmenuitem *item : menu->items) {
        EXPECT_TRUE(item->enabled);
        EXPECT_EQ(command, item->command);
    }

    // Each leading bracket takes one character off the end, whatever it is.
    struct Case {
        const char *title, *shown;
    } cases[] = {{"[[deep]]", "deep"}, {"[open", "ope"}, {"plain]", "plain]"}, {"[", ""}};
    // "[[deep]]" has two leading brackets and loses two characters at the end, giving "deep".
    // "[open" loses its bracket and the "n". "plain]" has no leading bracket and stays whole. "["
    // has nothing left to take and becomes empty.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        object_attr_setsym(middle, gensym("title"), gensym(c.title));
        list(inner);
        ASSERT_EQ(2u, menu->items.size());
        EXPECT_EQ(c.shown, jmenu_item_gettext(menu, 2));
    }
}

TEST_F(PatcherViewParents, NoMenuMeansNothing)
{
    t_object *top = patcher();
    t_object *view = jpatcher_newview(top, nullptr, gensym(""));
    ASSERT_NE(nullptr, view);
    // The command is valid, so the null menu is the one thing being tried; the call must return
    // null without listing anything.
    EXPECT_EQ(nullptr, object_method(view, gensym("listparents"), nullptr, command));
    object_free(view);
}

}  // namespace

namespace {

// The general-help entries the help categories give a box's class: one enabled item each, in
// the order attached, bound to the command.
TEST_F(PatcherViewParents, AGeneralHelpItemForEachEntryOfTheBoxesCategories)
{
    // Static, so the class and its help entries are set up once per process. Running the setup
    // again would send the same entries a second time.
    static t_class *c = [] {
        // The constructor looks its class up by name when a box is made, so the class must be
        // registered before the first "zpgmeter" box.
        t_class *made = class_new("zpgmeter", reinterpret_cast<method>(+[]() -> void * {
                                      return object_alloc(class_findbyname(gensym("box"),
                                                                           gensym("zpgmeter")));
                                  }),
                                  nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("box"), made);
        // Turns the words into symbol atoms and sends them to the application's receiver as a
        // typed message.
        auto send = [](const char *selector, std::vector<const char *> words) {
            std::vector<t_atom> atoms(words.size());
            for (size_t i = 0; i < words.size(); ++i) atom_setsym(&atoms[i], gensym(words[i]));
            object_method_typed(zol_receiver(), gensym(selector), int32_t(atoms.size()),
                                atoms.data(), nullptr);
        };
        // Puts the class in the category "zpg_levels"; the next two messages attach entries to
        // that category, and their last word is the text the menu shows.
        send("classnamehelpcategory", {"zpgmeter", "zpg_levels"});
        send("categoryhelp", {"zpg_levels", "zpg_a", "Levels"});
        send("categoryhelp", {"zpg_levels", "zpg_b", "Meters and levels"});
        return made;
    }();
    ASSERT_NE(nullptr, c);
    t_object *top = patcher();
    t_object *box = newobject_fromboxtext(top, "zpgmeter");
    ASSERT_NE(nullptr, box);
    t_object *view = jpatcher_newview(top, nullptr, gensym(""));
    ASSERT_NE(nullptr, view);
    jmenu_clear(menu);
    object_method(view, gensym("listboxgeneralhelp"), box, menu, command);
    // Two entries were attached, so two items are expected, in the order they were sent.
    ASSERT_EQ(2u, menu->items.size());
    EXPECT_EQ("Levels", jmenu_item_gettext(menu, 1));
    EXPECT_EQ("Meters and levels", jmenu_item_gettext(menu, 2));
    EXPECT_TRUE(menu->items[0]->enabled);
    EXPECT_EQ(command, menu->items[1]->command);
    // A box without categories adds nothing.
    jmenu_clear(menu);
    t_object *plain = newobject_fromboxtext(top, "zpgnothing");
    object_method(view, gensym("listboxgeneralhelp"), plain, menu, command);
    EXPECT_TRUE(menu->items.empty());
    object_free(view);
}

}  // namespace

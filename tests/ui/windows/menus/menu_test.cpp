// SPDX-License-Identifier: GPL-3.0-or-later
/* Menus and items read from the model: what a chosen item sends (a toggle's inverted check
   mark and the preferences note, an inverse label, the plain text compared), a command's
   check mark, enabled state and text on every item of it, identifiers shared by the editing
   commands, removing a command's items, a command a bar leaves out of one menu, the refresh
   before a menu shows, and undefined names.
   Receivers record what they are sent. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/sysmenu_internal.h"

namespace {
namespace menu_test {

using Lines = std::vector<std::string>;

// The object header comes first, so a pointer to it and a pointer to the whole struct share one
// address. The lines belong to the Receiver; the object just points at them.
struct Heard {
    t_object ob;
    std::vector<std::string> *lines;
    t_ptr_int enable;  /* answered to "updatecommand" */
};

// Takes messages that have no method of their own and records the name with its arguments as one
// line, such as "zp_menu_toggle 0".
void *heard_anything(Heard *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    x->lines->push_back(message_fixture::message_text(s, ac, av));
    return nullptr;
}

// Has a method of its own without arguments, so the line is written here by hand.
void *heard_optionsdirty(Heard *x) noexcept
{
    x->lines->push_back("optionsdirty");
    return nullptr;
}

// The answer travels as an integer inside the returned pointer, so an enable of 0 comes back as a
// null pointer. Nothing is recorded, which keeps a refresh out of the lines a test compares.
void *heard_updatecommand(Heard *x, t_symbol *, int32_t *) noexcept
{
    return reinterpret_cast<void *>(x->enable);
}

// Gives one of two classes that differ in whether they have "updatecommand". A receiver of the
// silent class lets a test see what a refresh does when nobody can answer.
t_class *heard_class(bool answers)
{
    auto make = [](const char *name, bool withUpdate) {
        t_class *c = class_new(name, nullptr, nullptr, sizeof(Heard), nullptr, 0);
        class_addmethod(c, as_method(heard_anything), "anything", ZOL_ARG_GIMME, 0);
        class_addmethod(c, as_method(heard_optionsdirty), "optionsdirty", 0);
        if (withUpdate)
            class_addcodemethod(c, as_method(heard_updatecommand), "updatecommand");
        class_register(gensym("nobox"), c);
        return c;
    };
    // Static, so both classes are made and registered once, on the first call, however many
    // receivers the tests create.
    static t_class *const answering = make("zptestmenureceiver", true);
    static t_class *const silent = make("zptestmenusilent", false);
    return answers ? answering : silent;
}

// An object bound to a name for one test, recording what it hears.
class Receiver {
public:
    // Remembers what the name was bound to before, which matters for a shared name such as "zol",
    // and puts this object in its place.
    explicit Receiver(const char *name, bool answers = true)
        : symbol(gensym(name)), saved(symbol->s_thing)
    {
        self = static_cast<Heard *>(object_alloc(heard_class(answers)));
        // The lines and the answer are set before the name is bound, so a message can't reach an
        // object with an unset pointer.
        self->lines = &lines;
        self->enable = 1;
        symbol->s_thing = &self->ob;
    }
    ~Receiver()
    {
        // The old binding returns before the object is freed, so the name doesn't lead to freed
        // memory.
        symbol->s_thing = saved;
        object_free(self);
    }
    // A copy would free the same object twice and restore the binding twice.
    Receiver(const Receiver &) = delete;
    Receiver &operator=(const Receiver &) = delete;
    // Lets a test change the object's answer, as in no->enable = 0.
    Heard *operator->() const { return self; }
    // Hands over the lines heard so far and leaves the log empty. Tests also call it just to drop
    // what their setup caused.
    Lines take()
    {
        Lines got;
        got.swap(lines);
        return got;
    }
    Lines lines;

private:
    // The order of these members matters: saved is initialised by reading through symbol, so
    // symbol has to be declared before it.
    t_symbol *symbol;
    t_object *saved;
    Heard *self;
};

// Defines a command from plain strings. Without a label the name serves as one, which is why many
// tests expect an item's text to equal its command's name. The other optional strings stay null
// symbols when left out.
t_jcommand *command(const char *name, const char *target, int32_t flags = 0,
                    const char *label = nullptr, const char *invmsg = nullptr,
                    const char *invlabel = nullptr, int32_t mnemonic = 0,
                    const char *shortcut = nullptr)
{
    // Zeroed first, so fields this helper doesn't set hold zero or null.
    t_jcommand_fields fields = {};
    fields.name = gensym(name);
    fields.target = gensym(target);
    fields.flags = flags;
    fields.label = gensym(label ? label : name);
    fields.invmsg = invmsg ? gensym(invmsg) : nullptr;
    fields.invlabel = invlabel ? gensym(invlabel) : nullptr;
    fields.mnemonic = mnemonic;
    fields.shortcut = shortcut ? gensym(shortcut) : nullptr;
    return jcommand_new(&fields);
}

// Makes a menu whose name is also its title. An entry may be a command's name, another menu's name
// for a submenu, or "-" for a separator; an empty list gives a menu without items.
t_jmenu *menu_of(const char *name, const std::vector<const char *> &entries)
{
    std::vector<t_atom> atoms(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) atom_setsym(&atoms[i], gensym(entries[i]));
    return jmenu_new(gensym(name), gensym(name), static_cast<int32_t>(atoms.size()), atoms.data());
}

// Identifiers are handed out at run time, so the tables write '#' for them. For an item with id
// 4100, "zp_menu_save #" becomes "zp_menu_save 4100". Just the first '#' is replaced, and a text
// without one comes back unchanged.
std::string with_id(std::string text, int32_t id)
{
    size_t mark = text.find('#');
    if (mark != std::string::npos) text.replace(mark, 1, std::to_string(id));
    return text;
}

TEST(Menu, AToggleSendsTheInvertedCheckMarkAndNotesThePreferences)
{
    Receiver target("zp_menu_target");
    // Bound to "zol" because that is where the preferences note goes; the toggle's own message
    // goes to the command's target.
    Receiver app("zol");
    struct Case {
        const char *name;
        int32_t flags;
        int32_t checked;
        Lines target;
        Lines app;
    };
    // Flags 1 send the opposite of the present mark, so 1 sends 0 and 0 sends 1, and also the
    // note. Flags 3 send the same message without the note.
    const Case cases[] = {
        {"checked", 1, 1, {"zp_menu_toggle 0"}, {"optionsdirty"}},
        {"unchecked", 1, 0, {"zp_menu_toggle 1"}, {"optionsdirty"}},
        {"quiet", 3, 1, {"zp_menu_toggle 0"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The command and its menu are made again under the same names in each case, so the item
        // has to be taken from the new menu.
        t_jcommand *toggle = command("zp_menu_toggle", "zp_menu_target", c.flags);
        t_jmenu *menu = menu_of("zp_menu_options", {"zp_menu_toggle"});
        ASSERT_NE(nullptr, menu);
        jmenu_command_setstate(gensym("zp_menu_toggle"), c.checked);
        t_jmenuitem *item = menu->items.at(0);
        // Drops anything the setup sent, so the comparison below sees the effect of jmenu_process
        // alone.
        target.take();
        app.take();
        EXPECT_EQ(0, jmenu_process(item->id, nullptr));
        EXPECT_EQ(c.target, target.take());
        EXPECT_EQ(c.app, app.take());
        EXPECT_EQ(c.checked != 0, item->checked);  // the receiver sets it, not the command
        // The command remembers the identifier of the item made for it.
        EXPECT_EQ(item->id, toggle->itemid);
    }
}

TEST(Menu, AnItemShowingTheInverseLabelSendsTheInverseMessage)
{
    Receiver target("zp_menu_target");
    // The mnemonic 'A' fits just the inverse label, and the shortcut belongs to both labels.
    t_jcommand *save = command("zp_menu_save", "zp_menu_target", 0, "Save", "zp_menu_saveas",
                               "Save As...", 'A', "shift s");
    ASSERT_NE(nullptr, save);
    t_jmenu *menu = menu_of("zp_menu_file", {"zp_menu_save"});
    ASSERT_NE(nullptr, menu);
    t_jmenuitem *item = menu->items.at(0);
    struct Case {
        const char *name;
        int32_t inverted;
        const char *shown;
        const char *sent;
    };
    // "Save" has no capital A, so it gets no '&', while "Save As..." becomes "Save &As...". The
    // shortcut "shift s" follows a tab as "Ctrl+Shift+s" either way. The -1 skips the invert call,
    // to check the state a new command starts in.
    const Case cases[] = {
        {"as made", -1, "Save\tCtrl+Shift+s", "zp_menu_save #"},
        {"inverted", 1, "Save &As...\tCtrl+Shift+s", "zp_menu_saveas #"},
        {"back", 0, "Save\tCtrl+Shift+s", "zp_menu_save #"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inverted >= 0) {
            EXPECT_EQ(ZOL_ERR_NONE, jmenu_command_invert(gensym("zp_menu_save"), c.inverted));
        }
        EXPECT_EQ(std::string(c.shown), item->text);
        target.take();
        EXPECT_EQ(0, jmenu_process(item->id, nullptr));
        // The message carries the item's identifier, filled in for the '#'.
        EXPECT_EQ(Lines{with_id(c.sent, item->id)}, target.take());
    }
}

TEST(Menu, ACommandsStatesReachEveryItemOfIt)
{
    command("zp_menu_grid", "zol");
    command("zp_menu_other", "zol");
    // The grid command sits second in this menu and first in the next, so reaching both items
    // can't depend on their position.
    t_jmenu *view = menu_of("zp_menu_view", {"zp_menu_other", "zp_menu_grid"});
    t_jmenu *more = menu_of("zp_menu_more", {"zp_menu_grid"});
    ASSERT_NE(nullptr, more);
    t_symbol *grid = gensym("zp_menu_grid");
    jmenu_command_setstate(grid, 1);
    jmenu_command_enable(grid, 0);
    for (t_jmenuitem *item : {view->items.at(1), more->items.at(0)}) {
        EXPECT_TRUE(item->checked);
        EXPECT_FALSE(item->enabled);
    }
    // The neighbour belongs to another command and has to stay unchecked and enabled.
    EXPECT_FALSE(view->items.at(0)->checked);
    EXPECT_TRUE(view->items.at(0)->enabled);
    EXPECT_EQ(ZOL_ERR_NONE, jmenu_command_settext(grid, "Show Grid"));
    EXPECT_EQ("Show Grid", more->items.at(0)->text);
    // This mark records that the text no longer comes from the command; the refresh clears it when
    // it puts the text back.
    EXPECT_TRUE(more->items.at(0)->textchanged);
    // Setting a text or inverting by an unknown command name reports an error.
    t_symbol *none = gensym("zp_menu_nosuchcommand");
    EXPECT_EQ(ZOL_ERR_GENERIC, jmenu_command_settext(none, "x"));
    EXPECT_EQ(ZOL_ERR_GENERIC, jmenu_command_invert(none, 1));
}

TEST(Menu, EditingCommandsShareTheirIdentifier)
{
    // For "copy" the identifier is fixed at 4100, where other commands get theirs at run time.
    command("copy", "zol");
    t_jmenu *edit = menu_of("zp_menu_edit", {"copy"});
    t_jmenu *popup = menu_of("zp_menu_popup", {"copy"});
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(4100, edit->items.at(0)->id);
    EXPECT_EQ(4100, popup->items.at(0)->id);
    // With two items under one identifier, the lookup gives the one made last.
    EXPECT_EQ(popup->items.at(0), jmenu_itembyid(4100));
}

TEST(Menu, RemovingACommandNumbersTheRestAgain)
{
    for (const char *name : {"zp_menu_a", "zp_menu_b", "zp_menu_c"}) command(name, "zol");
    t_jmenu *menu = menu_of("zp_menu_abc", {"zp_menu_a", "-", "zp_menu_b", "zp_menu_c"});
    ASSERT_EQ(4u, menu->items.size());
    // Read now, because the item is gone once its command is removed.
    int32_t removedId = menu->items.at(2)->id;
    jmenu_removecommand(menu, jcommand_lookup(gensym("zp_menu_b")));
    ASSERT_EQ(3u, menu->items.size());
    struct Case {
        size_t index;
        int32_t position;
        const char *text;
    };
    // The first command and the separator stay at 1 and 2, and the last item moves from position 4
    // to 3. The separator counts as a position like any other item.
    const Case cases[] = {{0, 1, "zp_menu_a"}, {1, 2, "-"}, {2, 3, "zp_menu_c"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.position, menu->items.at(c.index)->position);
        EXPECT_EQ(c.text, menu->items.at(c.index)->text);
    }
    // The removed identifier finds no item any more, and running it reports -1 instead of sending
    // a message.
    EXPECT_EQ(nullptr, jmenu_itembyid(removedId));
    EXPECT_EQ(-1, jmenu_process(removedId, nullptr));
    // The next item takes the right place: check marks by command hit it.
    jmenu_command_setstate(gensym("zp_menu_c"), 1);
    EXPECT_TRUE(menu->items.at(2)->checked);
    EXPECT_FALSE(menu->items.at(0)->checked);
}

TEST(Menu, TheRefreshAsksEachReceiverAndPutsBackChangedTexts)
{
    // One receiver answers 1, one is set to answer 0 below, and one has no method to answer with.
    Receiver yes("zp_menu_yes"), no("zp_menu_no"), silent("zp_menu_silent", false);
    no->enable = 0;
    command("zp_menu_on", "zp_menu_yes");
    command("zp_menu_off", "zp_menu_no");
    command("zp_menu_unasked", "zp_menu_silent");
    t_jmenu *menu = menu_of("zp_menu_refresh", {"zp_menu_on", "zp_menu_off", "zp_menu_unasked"});
    ASSERT_EQ(3u, menu->items.size());
    // These two start disabled so that the outcomes can be told apart: the answer 1 has to enable
    // the first, while the third has to stay as it is. The second starts enabled and is turned off
    // by its answer.
    jmenu_command_enable(gensym("zp_menu_on"), 0);
    jmenu_command_enable(gensym("zp_menu_unasked"), 0);
    // Gives the refresh a text to put back: "Changed" has to become the command's label again.
    jmenu_command_settext(gensym("zp_menu_off"), "Changed");
    jmenu_update(menu, nullptr);
    struct Case {
        size_t index;
        bool enabled;
        const char *text;
    };
    const Case cases[] = {{0, true, "zp_menu_on"},
                          {1, false, "zp_menu_off"},
                          {2, false, "zp_menu_unasked"}};  // no answer: left as it was
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.enabled, menu->items.at(c.index)->enabled);
        EXPECT_EQ(c.text, menu->items.at(c.index)->text);
        EXPECT_FALSE(menu->items.at(c.index)->textchanged);
    }
}

TEST(Menu, TheFirstCommandIsTheDefaultAndUndefinedNamesAreSkipped)
{
    command("zp_menu_first", "zol");
    command("zp_menu_second", "zol");
    // Set up before the menu is made, because the complaint about the undefined name comes while
    // the entries are read.
    ConsoleCapture console;
    t_jmenu *menu = menu_of("zp_menu_named",
                            {"-", "zp_menu_nosuch", "zp_menu_first", "zp_menu_second"});
    ASSERT_NE(nullptr, menu);
    // Neither the separator nor the undefined name before it can be the default; the first real
    // command is taken.
    EXPECT_EQ(gensym("zp_menu_first"), menu->defaultcommand);
    // Four names, one of them undefined, leave three items; the separator is one of them.
    EXPECT_EQ(3u, menu->items.size());
    EXPECT_EQ(1u, console.count("jmenu: zp_menu_nosuch: reference to undefined command or submenu"))
        << console.joined();
    EXPECT_EQ(menu, jmenu_lookup(gensym("zp_menu_named")));
}

TEST(Menu, ACommandAttributeMovesTheCheckMarkByItsType)
{
    struct Step {
        t_atom_long number;   // for index and number
        const char *name;     // for name
        std::vector<bool> checked;
    };
    struct Case {
        const char *type;
        std::vector<Step> steps;
    };
    // An index counts from 0, so 2 marks the third item. A number is compared with the item's
    // text, so 20 marks "20". A name is compared the same way, and "" matches none of a, b, c. An
    // unknown type marks nothing.
    const Case cases[] = {
        {"index", {{0, nullptr, {true, false, false}}, {2, nullptr, {false, false, true}}}},
        {"number", {{20, nullptr, {false, true, false}}, {30, nullptr, {false, false, true}}}},
        {"name", {{0, "b", {false, true, false}}, {0, "", {false, false, false}}}},
        {"other", {{1, nullptr, {false, false, false}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        t_jcommand *choice = command("zp_menu_choice", "zol");
        t_jmenu *menu = jmenu_new(gensym("zp_menu_choices"), nullptr, 0, nullptr);
        ASSERT_NE(nullptr, menu);
        const char *texts[] = {"10", "20", "30"};
        const char *names[] = {"a", "b", "c"};
        // Three items of one command, so the value decides which of them gets the mark. Their
        // texts are set directly, as a text set through the command would reach all three.
        for (int i = 0; i < 3; ++i) {
            t_jmenuitem *item = jmenu_appendcommand(menu, choice);
            ASSERT_NE(nullptr, item);
            item->text = std::string(c.type) == "name" ? names[i] : texts[i];
        }
        t_symbol *attribute = gensym("zp_menu_value");
        ASSERT_EQ(ZOL_ERR_NONE, jcommand_addattribute(choice, attribute, gensym(c.type)));
        // The steps run on the same items, so a second step also shows that the earlier mark is
        // taken away.
        for (const Step &s : c.steps) {
            t_atom value;
            if (s.name) atom_setsym(&value, gensym(s.name));
            else atom_setlong(&value, s.number);
            ASSERT_EQ(ZOL_ERR_NONE, jcommand_setattribute(choice, attribute, &value));
            std::vector<bool> got;
            for (t_jmenuitem *item : menu->items) got.push_back(item->checked);
            EXPECT_EQ(s.checked, got);
        }
        t_atom read;
        EXPECT_EQ(ZOL_ERR_NONE, jcommand_getattribute(choice, attribute, &read));
        // An attribute that was never added to the command is refused, even with a valid value.
        EXPECT_EQ(ZOL_ERR_GENERIC, jcommand_setattribute(choice, gensym("zp_menu_none"), &read));
    }
}

TEST(Menu, ABarAddsItsMenusToTheApplicationsBarUnlessItsKeyIsHidden)
{
    command("zp_menu_barcmd", "zol");
    for (const char *name : {"zp_menu_bar_file", "zp_menu_bar_edit", "zp_menu_bar_hidden"})
        ASSERT_NE(nullptr, menu_of(name, {"zp_menu_barcmd"}));
    // The application's bar outlives a single test and may already hold menus, so the positions
    // below count from here.
    size_t before = jmenubar_application().size();
    t_atom names[3];
    atom_setsym(&names[0], gensym("zp_menu_bar_file"));
    // Names no menu. It is skipped without failing the bar, so the bar has two menus and not
    // three.
    atom_setsym(&names[1], gensym("zp_menu_bar_nosuch"));
    atom_setsym(&names[2], gensym("zp_menu_bar_edit"));
    t_jmenubar *bar = jmenubar_new(gensym("zp_menu_bar"), 3, names);
    ASSERT_NE(nullptr, bar);
    t_atom hiddenName;
    atom_setsym(&hiddenName, gensym("zp_menu_bar_hidden"));
    // The leading underscore in the key keeps this bar's menu off the application's bar, though
    // the bar itself still lists it.
    t_jmenubar *hidden = jmenubar_new(gensym("_zp_menu_bar"), 1, &hiddenName);
    ASSERT_NE(nullptr, hidden);
    const std::vector<t_jmenu *> &shown = jmenubar_application();
    ASSERT_EQ(before + 2, shown.size());
    EXPECT_EQ(jmenu_lookup(gensym("zp_menu_bar_file")), shown[before]);
    EXPECT_EQ(jmenu_lookup(gensym("zp_menu_bar_edit")), shown[before + 1]);
    EXPECT_EQ(2u, bar->menus.size());
    EXPECT_EQ(1u, hidden->menus.size());
    // Freeing the bars leaves the application's bar as it was: the checks below still find two
    // more menus than before.
    jmenubar_free(bar);
    jmenubar_free(hidden);
    // A menu made again replaces the old one in the table only: the bar keeps showing the old
    // one, and the new one joins the bar when a bar names it.
    t_jmenu *oldFile = jmenubar_application()[before];
    menu_of("zp_menu_bar_file", {"zp_menu_barcmd"});
    menu_of("zp_menu_bar_edit", {"zp_menu_barcmd"});
    ASSERT_EQ(before + 2, jmenubar_application().size());
    EXPECT_EQ(oldFile, jmenubar_application()[before]);
    EXPECT_NE(jmenu_lookup(gensym("zp_menu_bar_file")), jmenubar_application()[before]);
    // The replaced menu still has its item, so it was not emptied when its name was taken over.
    EXPECT_EQ(1u, oldFile->items.size());
}

// A bar's menu made again is kept unnamed while the bar shows it: its items still follow their
// command's state, enabling and target.
TEST(Menu, AnUnnamedMenuTheBarStillShowsFollowsItsCommands)
{
    command("zp_menu_keptcmd", "zp_menu_kepttarget");
    ASSERT_NE(nullptr, menu_of("zp_menu_kept", {"zp_menu_keptcmd"}));
    t_atom name;
    atom_setsym(&name, gensym("zp_menu_kept"));
    t_jmenubar *bar = jmenubar_new(gensym("zp_menu_keptbar"), 1, &name);
    ASSERT_NE(nullptr, bar);
    // The bar object was needed just to put the menu on the application's bar, where it stays.
    jmenubar_free(bar);
    t_jmenu *shown = jmenu_lookup(gensym("zp_menu_kept"));
    ASSERT_NE(nullptr, menu_of("zp_menu_kept", {"zp_menu_keptcmd"}));
    // Makes sure the name has moved to the new menu; otherwise the checks below would test a named
    // menu and prove nothing.
    ASSERT_NE(shown, jmenu_lookup(gensym("zp_menu_kept")));
    t_jmenuitem *item = shown->items.at(0);
    t_symbol *kept = gensym("zp_menu_keptcmd");
    // The item starts enabled and unchecked, so both calls have to find it through its command to
    // change it.
    jmenu_command_enable(kept, 0);
    jmenu_command_setstate(kept, 1);
    EXPECT_FALSE(item->enabled);
    EXPECT_TRUE(item->checked);
    // Enabling by target turns the item disabled above on again.
    jmenu_command_enableall_fortarget(gensym("zp_menu_kepttarget"), 1);
    EXPECT_TRUE(item->enabled);
}

TEST(Menu, EnablingForATargetReachesEveryItemOfItsCommands)
{
    command("zp_menu_t1", "zp_menu_targeted");
    command("zp_menu_t2", "zp_menu_targeted");
    command("zp_menu_t3", "zol");
    // Two commands share the target and the third has another, so the call below has to give
    // false, false, true.
    t_jmenu *menu = menu_of("zp_menu_targets", {"zp_menu_t1", "zp_menu_t2", "zp_menu_t3"});
    jmenu_command_enableall_fortarget(gensym("zp_menu_targeted"), 0);
    std::vector<bool> got;
    for (t_jmenuitem *item : menu->items) got.push_back(item->enabled);
    EXPECT_EQ((std::vector<bool>{false, false, true}), got);
    jmenu_command_enableall_fortarget(gensym("zp_menu_targeted"), 1);
    EXPECT_TRUE(menu->items.at(0)->enabled);
}

TEST(Menu, ADashLabelledItemIsASeparatorThatKeepsItsIdentifier)
{
    // Here the label is "-", not the menu's entry, so the item still comes from a command and can
    // be found by its identifier.
    command("zp_menu_dash", "zol", 0, "-");
    t_jmenu *menu = menu_of("zp_menu_dashes", {"zp_menu_dash"});
    ASSERT_EQ(1u, menu->items.size());
    t_jmenuitem *item = menu->items.at(0);
    EXPECT_EQ("-", item->text);
    EXPECT_GT(item->id, 0);
    EXPECT_EQ(item, jmenu_itembyid(item->id));
}

TEST(Menu, ASubmenuEntryFollowsItsEnablerOnlyForAnOwnerWithAnObject)
{
    Receiver yes("zp_menu_sub_yes"), no("zp_menu_sub_no");
    no->enable = 0;
    Receiver silentTarget("zp_menu_sub_silent", false);
    command("zp_menu_sub_ownercmd", "owner");
    command("zp_menu_sub_zolcmd", "zol");
    // The submenu's own item aims at the receiver that answers 0, so it turns disabled as soon as
    // a refresh reaches it.
    command("zp_menu_sub_item", "zp_menu_sub_no");
    struct Case {
        const char *name;
        const char *enabler;  // null: none
        const char *object;   // the bound name of the object given; null: none
        bool entry;           // the entry's enabled state after the refresh
        bool inner;           // the submenu's own item's
        size_t complaints;
    };
    // The given object is asked when the enabler's target is "owner": 1 enables the entry, 0
    // disables it, and a missing method disables it with one complaint. Without an object, or with
    // the target "zol", the entry stays enabled. With no enabler the refresh goes into the
    // submenu, whose item then turns disabled.
    const Case cases[] = {
        {"owner enabler, answering 1", "zp_menu_sub_ownercmd", "zp_menu_sub_yes", true, true, 0},
        {"owner enabler, answering 0", "zp_menu_sub_ownercmd", "zp_menu_sub_no", false, true, 0},
        {"owner enabler, no method", "zp_menu_sub_ownercmd", "zp_menu_sub_silent", false, true, 1},
        {"owner enabler, no object", "zp_menu_sub_ownercmd", nullptr, true, true, 0},
        {"another target", "zp_menu_sub_zolcmd", "zp_menu_sub_no", true, true, 0},
        {"no enabler: its items refreshed", nullptr, "zp_menu_sub_yes", true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both menus are made again in each case, so states left by the previous refresh don't
        // carry over.
        t_jmenu *sub = menu_of("zp_menu_sub_inner", {"zp_menu_sub_item"});
        ASSERT_NE(nullptr, sub);
        jmenu_setenabler(sub, c.enabler ? gensym(c.enabler) : nullptr);
        t_jmenu *outer = menu_of("zp_menu_sub_outer", {"zp_menu_sub_inner"});
        ASSERT_EQ(1u, outer->items.size());
        t_jmenuitem *entry = outer->items.at(0);
        EXPECT_EQ(JMENUITEM_SUBMENU, entry->kind);
        EXPECT_EQ(sub, entry->submenu);
        // Starts after the menus are made, so just the refresh's own complaints are counted.
        ConsoleCapture console;
        t_object *object = c.object ? static_cast<t_object *>(gensym(c.object)->s_thing) : nullptr;
        jmenu_update(outer, object);
        EXPECT_EQ(c.entry, entry->enabled);
        EXPECT_EQ(c.inner, sub->items.at(0)->enabled);
        EXPECT_EQ(c.complaints, console.lines().size()) << console.joined();
    }
}

TEST(Menu, RemovingAnEnablerTakesItsSubmenuEntryOutWithItsItems)
{
    command("zp_menu_rm_en", "zol");
    command("zp_menu_rm_other", "zol");
    t_jmenu *sub = menu_of("zp_menu_rm_sub", {"zp_menu_rm_en", "zp_menu_rm_other"});
    ASSERT_NE(nullptr, sub);
    jmenu_setenabler(sub, gensym("zp_menu_rm_en"));
    // The command to be removed appears here twice: as an item, and as the enabler of the submenu
    // entry.
    t_jmenu *outer = menu_of("zp_menu_rm_outer", {"zp_menu_rm_other", "zp_menu_rm_sub",
                                                  "zp_menu_rm_en", "zp_menu_rm_other"});
    ASSERT_EQ(4u, outer->items.size());
    ASSERT_EQ(JMENUITEM_SUBMENU, outer->items.at(1)->kind);
    jmenu_removecommand(outer, jcommand_lookup(gensym("zp_menu_rm_en")));
    struct Case {
        const t_jmenu *menu;
        size_t index;
        int32_t position;
        int32_t kind;
    };
    // The outer menu loses entries 2 and 3, so its last item moves from 4 to 2. The submenu loses
    // its first item, and the remaining one moves from 2 to 1.
    const Case cases[] = {{outer, 0, 1, JMENUITEM_COMMAND}, {outer, 1, 2, JMENUITEM_COMMAND},
                          {sub, 0, 1, JMENUITEM_COMMAND}};
    EXPECT_EQ(2u, outer->items.size());
    EXPECT_EQ(1u, sub->items.size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_LT(c.index, c.menu->items.size());
        EXPECT_EQ(c.position, c.menu->items.at(c.index)->position);
        EXPECT_EQ(c.kind, c.menu->items.at(c.index)->kind);
        EXPECT_EQ(gensym("zp_menu_rm_other"), c.menu->items.at(c.index)->command->name);
    }
    // The submenu also loses its name, not just its entry in the outer menu.
    EXPECT_EQ(nullptr, jmenu_lookup(gensym("zp_menu_rm_sub")));
}

TEST(Menu, ACommandLeftOutOfABarsMenuIsAskedOfThatMenuOnlyAndGoesWithIt)
{
    t_jcommand *left = command("zp_menu_lo_a", "zol");
    t_jmenu *menu = menu_of("zp_menu_lo", {"zp_menu_lo_a"});
    // Holds the same command, to show that leaving it out is tied to a menu and not to the
    // command.
    t_jmenu *other = menu_of("zp_menu_lo_other", {"zp_menu_lo_a"});
    jmenubar_setleftout(menu, left);
    struct Case {
        const char *what;
        const t_jmenu *asked;
        t_jcommand *expected;
    };
    const Case cases[] = {{"its menu", menu, left}, {"another menu", other, nullptr},
                          {"no menu", nullptr, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, jmenubar_leftout(c.asked));
    }
    // The menu itself keeps the command's item.
    EXPECT_EQ(1, jmenu_item_find(menu, left));
    jmenubar_setleftout(menu, nullptr);
    EXPECT_EQ(nullptr, jmenubar_leftout(menu)) << "cleared";
    // Set once more so that jmenu_free has a note to remove.
    jmenubar_setleftout(menu, left);
    jmenu_free(menu);
    // A later menu may reuse the freed one's memory: it is not taken for it.
    t_jmenu *later = menu_of("zp_menu_lo", {"zp_menu_lo_a"});
    EXPECT_EQ(nullptr, jmenubar_leftout(later)) << "after the menu was freed";
    jmenu_free(later);
    jmenu_free(other);
}

TEST(Menu, ClearingAMenuTakesEveryItemAndItsIdentifiers)
{
    command("zp_menu_clr_a", "zol");
    command("zp_menu_clr_b", "zol");
    // Made first, because an entry has to name an existing menu to become a submenu.
    menu_of("zp_menu_clr_sub", {"zp_menu_clr_b"});
    t_jmenu *menu = menu_of("zp_menu_clr", {"zp_menu_clr_a", "-", "zp_menu_clr_sub",
                                            "zp_menu_clr_b"});
    ASSERT_EQ(4u, menu->items.size());
    // Copied before clearing, as the items can't be read afterwards. Indexes 0 and 3 are the two
    // command items.
    std::vector<int32_t> ids = {menu->items.at(0)->id, menu->items.at(3)->id};
    jmenu_clear(menu);
    EXPECT_TRUE(menu->items.empty());
    for (int32_t id : ids) {
        SCOPED_TRACE(id);
        // The identifiers go with the items: they find nothing, and running them gives -1.
        EXPECT_EQ(nullptr, jmenu_itembyid(id));
        EXPECT_EQ(-1, jmenu_process(id, nullptr));
    }
    // The submenu was only shown here: it keeps its name and its own item.
    t_jmenu *sub = jmenu_lookup(gensym("zp_menu_clr_sub"));
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(1u, sub->items.size());
    // A cleared menu takes new items from position 1.
    t_jmenuitem *again = jmenu_appendcommand(menu, jcommand_lookup(gensym("zp_menu_clr_a")));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(1, again->position);
}

TEST(Menu, TheRefreshLeavesTheItemsOfAnEnumeratedMenu)
{
    Receiver no("zp_menu_enum_no");
    no->enable = 0;
    command("zp_menu_enum_cmd", "zp_menu_enum_no");
    struct Case {
        const char *name;
        int32_t flags;
        bool enabled;
        const char *text;
    };
    // The receiver answers 0, so a refreshed item ends up disabled with its label back. With the
    // enumerated flag neither happens: the item stays enabled and keeps "Changed". The other flag
    // doesn't hold the refresh back.
    const Case cases[] = {
        {"enumerated", JMENU_FLAG_ENUMERATED, true, "Changed"},
        {"no toolbar popup only", JMENU_FLAG_NOPOPUP, false, "zp_menu_enum_cmd"},
        {"plain", 0, false, "zp_menu_enum_cmd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jmenu *menu = menu_of("zp_menu_enum", {"zp_menu_enum_cmd"});
        ASSERT_EQ(1u, menu->items.size());
        jmenu_setflags(menu, c.flags);
        jmenu_command_settext(gensym("zp_menu_enum_cmd"), "Changed");
        jmenu_update(menu, nullptr);
        EXPECT_EQ(c.enabled, menu->items.at(0)->enabled);
        EXPECT_EQ(c.text, menu->items.at(0)->text);
    }
}

TEST(Menu, AnIdentifierAboveTheNativeRangeIsRefused)
{
    command("zp_menu_range", "zol");
    struct Case {
        int32_t id;
        t_zol_err result;
        bool taken;
    };
    // 65535 is the largest value 16 bits can hold and is still taken; 65536 is the first one
    // refused.
    const Case cases[] = {{65535, ZOL_ERR_NONE, true},
                          {65536, ZOL_ERR_GENERIC, false},
                          {70000, ZOL_ERR_GENERIC, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        t_jmenu *menu = menu_of("zp_menu_range_menu", {"zp_menu_range"});
        ASSERT_EQ(1u, menu->items.size());
        // Until it is set, the native identifier equals the item's own, which is the value a
        // refused call has to leave in place.
        int32_t before = menu->items.at(0)->nativeid;
        EXPECT_EQ(menu->items.at(0)->id, before);
        ConsoleCapture console;
        EXPECT_EQ(c.result, sysmenu_cmdid_set(menu, 1, c.id));
        EXPECT_EQ(c.taken ? c.id : before, menu->items.at(0)->nativeid);
        // A refusal is reported on the console once, and an accepted identifier prints nothing.
        EXPECT_EQ(c.taken ? 0u : 1u, console.count("sysmenu_cmdid_set: id out of range"))
            << console.joined();
    }
}

TEST(Menu, ItemsByPositionAreCheckedEnabledReadAndRun)
{
    Receiver heard("zp_menu_pos_rcv");
    command("zp_menu_pos_a", "zp_menu_pos_rcv", 0, "Open Patcher", nullptr, nullptr, 'P',
            "shift o");
    command("zp_menu_pos_b", "zp_menu_pos_rcv");
    t_jmenu *menu = menu_of("zp_menu_pos", {"zp_menu_pos_a"});
    // The separator, submenu and last command are appended one by one, giving positions 2, 3 and
    // 4.
    ASSERT_NE(nullptr, jmenu_addseparator(menu));
    t_jmenu *sub = menu_of("zp_menu_pos_sub", {});
    ASSERT_NE(nullptr, jmenu_addsubmenu(menu, sub, nullptr));
    ASSERT_NE(nullptr, jmenu_appendcommand(menu, jcommand_lookup(gensym("zp_menu_pos_b"))));
    ASSERT_EQ(4u, menu->items.size());
    struct Case {
        int32_t position;
        int32_t kind;
        const char *text;  // as compared
        int32_t found;     // where its command's first item is; 0: none
    };
    // The compared text leaves out the '&' and the shortcut, so the first item reads "Open
    // Patcher". Separators and submenus have no command to find. Position 5 is past the end and
    // reads as kind 0 with an empty text.
    const Case cases[] = {{1, JMENUITEM_COMMAND, "Open Patcher", 1},
                          {2, JMENUITEM_SEPARATOR, "-", 0},
                          {3, JMENUITEM_SUBMENU, "zp_menu_pos_sub", 0},
                          {4, JMENUITEM_COMMAND, "zp_menu_pos_b", 4},
                          {5, 0, "", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        t_jmenuitem *item = jmenu_item_at(menu, c.position);
        EXPECT_EQ(c.kind, item ? item->kind : 0);
        EXPECT_EQ(c.text, jmenu_item_gettext(menu, c.position));
        if (item && item->command) { EXPECT_EQ(c.found, jmenu_item_find(menu, item->command)); }
        // Any item takes a check mark here, the separator and submenu included. At position 5 the
        // calls change nothing and the mark reads 0.
        jmenu_item_check(menu, c.position, 1);
        EXPECT_EQ(item ? 1 : 0, jmenu_item_ischecked(menu, c.position));
        jmenu_item_check(menu, c.position, 0);
        EXPECT_EQ(0, jmenu_item_ischecked(menu, c.position));
        jmenu_item_enable(menu, c.position, 0);
        if (item) { EXPECT_FALSE(item->enabled); }
        jmenu_item_enable(menu, c.position, 1);
        if (item) { EXPECT_TRUE(item->enabled); }
    }
    // A text set by position keeps its command's marker and shortcut.
    jmenu_item_settext(menu, 1, "Open Pages");
    EXPECT_EQ("Open &Pages\tCtrl+Shift+o", menu->items.at(0)->text);
    EXPECT_EQ("Open Pages", jmenu_item_gettext(menu, 1));
    // Running by position sends the plain message with identifier 0.
    EXPECT_EQ(0, jmenu_item_run(menu, 4, nullptr));
    EXPECT_EQ(Lines{"zp_menu_pos_b 0"}, heard.take());
    // A separator has nothing to send, so running it gives -1.
    EXPECT_EQ(-1, jmenu_item_run(menu, 2, nullptr));
    // No command has this name, so there is no item to find and the position is 0.
    EXPECT_EQ(0, jmenu_item_find(menu, jcommand_lookup(gensym("zp_menu_pos_rcv_none"))));
}

TEST(Menu, AMenusMnemonicMarksItsTitleAndItsEntries)
{
    command("zp_menu_mn_en", "zol", 0, nullptr, nullptr, nullptr, 0, "shift e");
    struct Case {
        const char *label;
        int32_t mnemonic;
        const char *enabler;  // null: none
        const char *title;
        const char *entry;
    };
    // The mnemonic matches by case: 'P' marks "Patcher", 'p' marks the second letter of "Open",
    // and 'x' marks nothing. The enabler's shortcut is added to the entry in the outer menu but
    // not to the title.
    const Case cases[] = {
        {"Open Patcher", 'P', nullptr, "Open &Patcher", "Open &Patcher"},
        {"Open Patcher", 'p', nullptr, "O&pen Patcher", "O&pen Patcher"},
        {"Open Patcher", 'x', nullptr, "Open Patcher", "Open Patcher"},
        {"Open Patcher", 'O', "zp_menu_mn_en", "&Open Patcher", "&Open Patcher\tCtrl+Shift+e"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        t_jmenu *sub = jmenu_new(gensym("zp_menu_mn_sub"), gensym(c.label), 0, nullptr);
        ASSERT_NE(nullptr, sub);
        jmenu_setmnemonic(sub, c.mnemonic);
        jmenu_setenabler(sub, c.enabler ? gensym(c.enabler) : nullptr);
        EXPECT_EQ(c.title, jmenu_title(sub));
        t_jmenu *outer = menu_of("zp_menu_mn_outer", {"zp_menu_mn_sub"});
        ASSERT_EQ(1u, outer->items.size());
        EXPECT_EQ(c.entry, outer->items.at(0)->text);
        // Read back as plain text, the entry is the same in all cases, without marker or shortcut.
        EXPECT_EQ("Open Patcher", jmenu_item_gettext(outer, 1));
    }
}

TEST(Menu, AnAppendedItemMovesFromTheMenuThatHeldIt)
{
    command("zp_menu_mv_x", "zol", 0, nullptr, nullptr, nullptr, 'v', "alt F3");
    command("zp_menu_mv_y", "zol");
    command("zp_menu_mv_z", "zol");
    t_jmenu *from = menu_of("zp_menu_mv_from", {"zp_menu_mv_x", "zp_menu_mv_y"});
    t_jmenu *to = menu_of("zp_menu_mv_to", {"zp_menu_mv_z"});
    // The pointer stays good across the move: the item itself changes menus and no copy is made.
    t_jmenuitem *moved = from->items.at(0);
    jmenu_appenditem(to, moved, "Moved");
    struct Case {
        const t_jmenu *menu;
        size_t index;
        const char *command;
        int32_t position;
        const char *text;
    };
    // In the old menu the second item moves up to 1. The moved item lands at 2 behind the one
    // already there. Its new text "Moved" gets the command's 'v' marked, and "alt F3" is shown as
    // "Alt+F3".
    const Case cases[] = {{from, 0, "zp_menu_mv_y", 1, "zp_menu_mv_y"},
                          {to, 0, "zp_menu_mv_z", 1, "zp_menu_mv_z"},
                          {to, 1, "zp_menu_mv_x", 2, "Mo&ved\tAlt+F3"}};
    EXPECT_EQ(1u, from->items.size());
    EXPECT_EQ(2u, to->items.size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_LT(c.index, c.menu->items.size());
        const t_jmenuitem *item = c.menu->items.at(c.index);
        EXPECT_EQ(gensym(c.command), item->command->name);
        EXPECT_EQ(c.position, item->position);
        EXPECT_EQ(c.text, item->text);
    }
    EXPECT_EQ(to, moved->owner);
    // The identifier still leads to the moved item, and the native one still matches it.
    EXPECT_EQ(moved, jmenu_itembyid(moved->id));
    EXPECT_EQ(moved->id, moved->nativeid);
}

}  // namespace menu_test
}  // namespace

namespace {
namespace menu_test {

TEST(Menu, TheCommandOfAGroupNumberIsFoundByAPopupsGroupElseByIdentifier)
{
    command("zp_menu_grp_a", "zol");
    command("zp_menu_grp_b", "zol");
    t_jmenu *menu = menu_of("zp_menu_grp", {"zp_menu_grp_a", "zp_menu_grp_b"});
    ASSERT_EQ(2u, menu->items.size());
    t_jmenuitem *a = menu->items[0], *b = menu->items[1];
    // A group a popup gave b that is a's identifier too: the popup's group wins.
    b->group = a->id;
    struct Case {
        const char *name;
        int32_t id;
        t_jcommand *command;
    };
    // The group is looked at first, so a's identifier gives b's command while b carries that
    // number as its group. b's own identifier still finds b. 0 gives no command, and neither does
    // a number without an item.
    const Case cases[] = {
        {"a popup's group", a->id, b->command},
        {"an identifier", b->id, b->command},
        {"nothing", 0, nullptr},
        {"no item", 0x3ffe, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.command, jmenu_command_fromid(c.id));
    }
    // With the group back at 0, the same number falls through to the identifier and gives a's
    // command.
    b->group = 0;
    EXPECT_EQ(a->command, jmenu_command_fromid(a->id));
    jmenu_free(menu);
}

}  // namespace menu_test
}  // namespace

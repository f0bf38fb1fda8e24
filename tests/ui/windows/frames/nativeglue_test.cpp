// SPDX-License-Identifier: GPL-3.0-or-later
/* The glue of window objects' native windows on a real display: which windows show the
   application's bar, menus refreshed before they open and chosen items running for their
   window, shortcut keys before the focused component, the application's activation with its
   notices and floating windows, the bar folding into ">>", clues of highlighted items, the
   close request, full screen and new native windows keeping the glue. Keys and menus go
   through the toolkit's event calls; tests wait on events with a long hang guard. With
   ZOL_GLUE_SCREENSHOT_FILE set, a wide window and a narrow one with ">>" open are pictured. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/shell/startup.h"
#include "app/shell/startup_hooks.h"
#include "kernel/object/registry/registry_internal.h"
#include "support/console_capture.h"
#include "support/gui/hang_guard.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/keys/accelerators_internal.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/menus/WindowMenuBar.h"
#include "ui/windows/menus/menustate_internal.h"
#include "ui/windows/frames/nativeglue_internal.h"
#include "zol_windows.h"

namespace {
namespace nativeglue_test {

using namespace window_owner;
using gui_wait::waitFor;
using Lines = std::vector<std::string>;

// The receiver of the commands and the application's stand-in: records what it hears,
// answers "updatecommand" with 0 for the commands it greys, and refreshes a menu about to
// open for itself, as the application does for the front window's object.
struct Heard {
    // Has to stay the first member: the same address is used as a Heard and as the object that is
    // allocated, bound to a symbol and freed.
    t_object ob;
    // Both pointers lead into the Receiver that made this object, so what is heard lands in a list
    // the test can read directly.
    Lines *lines;
    std::set<t_symbol *> *greyed;
};

// Catches the messages that have no method of their own and stores selector and arguments as one
// line of text. Commands arrive this way, which is how a test sees that one ran.
void *heard_anything(Heard *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    x->lines->push_back(message_fixture::message_text(s, ac, av));
    return nullptr;
}

// The answer is an integer in the pointer result, 0 for a name in the greyed set and 1 for any
// other. The third argument is not used.
void *heard_updatecommand(Heard *x, t_symbol *name, int32_t *) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->greyed->count(name) ? 0 : 1));
}

// The line is recorded before the refresh, and the refresh is done for the object bound to
// "zp_glue_target", not for x. The tests therefore grey commands in the target's receiver and not
// in the application's.
void *heard_updatemenu(Heard *x, void *menu) noexcept
{
    auto *m = static_cast<t_jmenu *>(menu);
    x->lines->push_back(std::string("updatemenu ") + (m && m->name ? m->name->s_name : "?"));
    t_object *target = gensym("zp_glue_target")->s_thing;
    jmenu_update(m, target);
    return nullptr;
}

// The local static makes and registers the class at the first call, so the receivers of all tests
// share one class and it is registered once.
t_class *heard_class()
{
    static t_class *const c = [] {
        t_class *k = class_new("zptestgluereceiver", nullptr, nullptr, sizeof(Heard), nullptr, 0);
        class_addmethod(k, as_method(heard_anything), "anything", ZOL_ARG_GIMME, 0);
        class_addcodemethod(k, as_method(heard_updatecommand), "updatecommand");
        class_addcodemethod(k, as_method(heard_updatemenu), "updatemenu");
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

class Receiver {
public:
    // Binds a recording object to the symbol and remembers what was bound before. The member
    // symbol must stay declared ahead of saved, because the initialiser of saved reads through it.
    explicit Receiver(const char *name) : symbol(gensym(name)), saved(symbol->s_thing)
    {
        self = static_cast<Heard *>(object_alloc(heard_class()));
        // Both pointers are filled in before the object is bound, so no message can reach it while
        // they are unset.
        self->lines = &lines;
        self->greyed = &greyed;
        symbol->s_thing = &self->ob;
    }
    ~Receiver()
    {
        // The old binding goes back first and the object is freed after it, so the symbol does not
        // name a freed object in between. Two receivers on one symbol would have to be destroyed
        // in reverse order.
        symbol->s_thing = saved;
        object_free(self);
    }
    Receiver(const Receiver &) = delete;
    Receiver &operator=(const Receiver &) = delete;
    // Returns what was heard since the last call and leaves the list empty. Tests call it once
    // before an action to drop older lines and once after to compare.
    Lines take()
    {
        Lines got;
        got.swap(lines);
        return got;
    }
    Lines lines;
    std::set<t_symbol *> greyed;

private:
    t_symbol *symbol;
    t_object *saved;
    Heard *self;
};

// The target is the name of the symbol whose object receives the command. With "owner" it is the
// associated object of the window the command is run for, as the menu test shows with
// "zp_glue_assoc".
struct CommandSpec {
    const char *name;
    const char *label;
    const char *target;
    const char *shortcut;  // null: none
};

// The commands and menus of these tests, made once for the program.
const CommandSpec command_specs[] = {
    {"zp_glue_new", "New", "zp_glue_target", "shift alt j"},
    {"zp_glue_open", "Open", "zp_glue_target", "k"},
    {"zp_glue_assoc", "Ask Owner", "owner", nullptr},
    {"zp_glue_cut", "Cut Things", "zp_glue_target", nullptr},
    {"zp_glue_paste", "Paste Things", "zp_glue_target", nullptr},
    {"zp_glue_zoom", "Zoom", "zp_glue_target", nullptr},
    {"zp_glue_tile", "Tile", "zp_glue_target", nullptr},
    {"zp_glue_help", "Help Me", "zp_glue_target", nullptr},
    {"zp_glue_noitem", "No Item", "zp_glue_target", nullptr},
};

// The names are commands in the order of the menu's items; "-" names no command. One command may
// stand in several menus, as "zp_glue_zoom" does in View and Options.
struct MenuSpec {
    const char *name;
    const char *label;
    std::vector<const char *> names;
};

const MenuSpec menu_specs[] = {
    {"zp_glue_file", "File", {"zp_glue_new", "zp_glue_open", "-", "zp_glue_assoc"}},
    {"zp_glue_edit", "Edit", {"zp_glue_cut", "zp_glue_paste"}},
    {"zp_glue_view", "View", {"zp_glue_zoom"}},
    {"zp_glue_window", "Window", {"zp_glue_tile"}},
    {"zp_glue_options", "Options", {"zp_glue_zoom"}},
    {"zp_glue_help", "Help", {"zp_glue_help"}},
};

// Given by hand to "zp_glue_noitem", which is in none of the menus, so the command can be reached
// by its number but by no menu item.
constexpr int32_t no_item_id = 60001;
// The keys of "zp_glue_new"'s shortcut with its letter.
const juce::ModifierKeys glue_keys(juce::ModifierKeys::ctrlModifier |
                                   juce::ModifierKeys::shiftModifier |
                                   juce::ModifierKeys::altModifier);

// Makes the commands first and the menus that name them second, at the first call, and returns the
// same list afterwards. The list is not destroyed at exit, and callers get a reference to it, so a
// change made through it would be seen by later tests.
std::vector<t_jmenu *> &glue_menus()
{
    static std::vector<t_jmenu *> *made = [] {
        for (const CommandSpec &c : command_specs) {
            if (jcommand_lookup(gensym(c.name))) continue;
            t_jcommand_fields fields = {};
            fields.name = gensym(c.name);
            fields.label = gensym(c.label);
            fields.target = gensym(c.target);
            fields.shortcut = c.shortcut ? gensym(c.shortcut) : nullptr;
            jcommand_new(&fields);
        }
        auto *menus = new std::vector<t_jmenu *>;
        for (const MenuSpec &m : menu_specs) {
            std::vector<t_atom> atoms(m.names.size());
            for (size_t i = 0; i < m.names.size(); ++i)
                atom_setsym(&atoms[i], gensym(m.names[i]));
            menus->push_back(jmenu_new(gensym(m.name), gensym(m.label),
                                       static_cast<int32_t>(atoms.size()), atoms.data()));
        }
        // No menu lists this command, so its number is set explicitly for the test of identifiers
        // without an item.
        jmenu_command_setid(gensym("zp_glue_noitem"), no_item_id);
        return menus;
    }();
    return *made;
}

std::vector<std::string> bar_labels()
{
    std::vector<std::string> labels;
    for (const MenuSpec &m : menu_specs) labels.push_back(m.label);
    return labels;
}

// Gives 0 for an unknown command. The commands exist only after glue_menus() has run, which the
// fixture's SetUp sees to.
int32_t item_id(const char *command)
{
    t_jcommand *c = jcommand_lookup(gensym(command));
    return c ? c->itemid : 0;
}

// The texts of the bar the window's bar component shows, left to right (none without one).
std::vector<std::string> shown_bar(ZolTopLevelWindow *c)
{
    std::vector<std::string> names;
    auto *bar = dynamic_cast<juce::MenuBarComponent *>(c->getMenuBarComponent());
    // An empty list covers three cases: no bar component, a component of another type, and a bar
    // that shows some other model. The texts come from the model's entries, so a folded bar ends
    // in ">>".
    if (!bar || bar->getModel() != &c->getWindowMenu()) return names;
    for (const t_menubarentry &e : c->getWindowMenu().entries()) names.push_back(e.text);
    return names;
}

// A key through the window's native window, as the keyboard sends it (the toolkit makes the
// key press itself).
void press(juce::Component *window, int key, juce::ModifierKeys modifiers = {},
           juce::juce_wchar text = 0)
{
    // The toolkit builds the key press from the current modifiers, which are global. They are
    // replaced for this one call and put back, or later keys would seem to be pressed with Ctrl,
    // Shift and Alt held.
    juce::ModifierKeys saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = modifiers;
    if (juce::ComponentPeer *peer = window ? window->getPeer() : nullptr)
        peer->handleKeyPress(key, text);
    juce::ModifierKeys::currentModifiers = saved;
}

// The messages' selectors (the commands also send their item's identifier).
Lines selectors(const Lines &lines)
{
    Lines out;
    // A message without arguments has no space in it; find then gives npos and substr keeps the
    // whole line.
    for (const std::string &l : lines) out.push_back(l.substr(0, l.find(' ')));
    return out;
}

// The two receivers are members, so they are bound before SetUp runs and let go after TearDown.
// What the windows send to the application or to the commands' target while they are set up and
// closed is heard by them.
class NativeGlue : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A skip in the base class returns from that function only, so this one has to leave by
        // itself before it sets up menus.
        if (IsSkipped()) return;
        setApplicationBar(glue_menus());
        // Comes after glue_menus() has made the commands, since the table of keys is built from
        // commands that exist. The shortcut tests depend on it.
        jmenu_buildaccelerators();
    }
    // Wide enough for the whole bar.
    t_object *openWide(Owner &owner)
    {
        // Index 2 is the width. It is set before open, so the window is made at that width and no
        // menu needs to fold.
        owner->windowrect[2] = 900;
        return open(owner);
    }
    t_object *openShown(Owner &owner)
    {
        t_object *w = openWide(owner);
        if (w) object_method(w, gensym("vis"));
        return w;
    }
    Receiver app{"zol"};
    Receiver target{"zp_glue_target"};
};

// Each row opens a fresh window and changes at most one attribute. Three views must then agree:
// the bar component, "reallyhasmenu" and the texts shown.
TEST_F(NativeGlue, OnlyAPlainWindowShowsTheApplicationsBar)
{
    struct Case {
        const char *what;
        const char *attribute;  // null: none
        bool bar;
    };
    const Case cases[] = {
        {"plain", nullptr, true},
        {"floating", "floating", false},
        {"no title bar", "hastitlebar", false},
        {"menu not wanted", "userwantsmenu", false},
        {"full screen", "fullscreen", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Owner owner;
        t_object *w = openWide(owner);
        ASSERT_NE(nullptr, w);
        ZolTopLevelWindow *c = component_of(w);
        if (k.attribute) {
            // The value that takes the bar away differs: 1 for "floating" and "fullscreen", 0 for
            // "hastitlebar" and "userwantsmenu".
            bool on = std::string(k.attribute) == "floating" ||
                      std::string(k.attribute) == "fullscreen";
            object_attr_setlong(w, gensym(k.attribute), on ? 1 : 0);
            // "userwantsmenu" only stores: the next native window reads it.
            if (std::string(k.attribute) == "userwantsmenu") c->recreate();
        }
        EXPECT_EQ(k.bar, c->getMenuBarComponent() != nullptr);
        EXPECT_EQ(k.bar ? 1 : 0, object_attr_getlong(w, gensym("reallyhasmenu")));
        EXPECT_EQ(k.bar ? bar_labels() : std::vector<std::string>(), shown_bar(c));
        close(w);
    }
}

TEST_F(NativeGlue, HasMenuMakesTheWindowAnewWithOrWithoutTheBar)
{
    Owner owner;
    t_object *w = openWide(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    // This count rises whenever a native window is made. A higher value later proves that the
    // window was really replaced and the bar not merely hidden.
    const int32_t made = c->getNativeWindowsMade();
    owner.take();
    object_attr_setlong(w, gensym("hasmenu"), 0);
    EXPECT_EQ(0, object_attr_getlong(w, gensym("reallyhasmenu")));
    EXPECT_EQ(0, object_attr_getlong(w, gensym("hasmenu")));
    // The owner hears this message once for the replacement. Its absence after the second, equal
    // request shows that nothing was made again.
    EXPECT_EQ(1u, owner.count("recreate_invis"));
    EXPECT_GT(c->getNativeWindowsMade(), made);
    // Asking again for what is there makes nothing anew.
    owner.take();
    object_attr_setlong(w, gensym("hasmenu"), 0);
    EXPECT_EQ(0u, owner.count("recreate_invis"));
    object_attr_setlong(w, gensym("hasmenu"), 1);
    EXPECT_EQ(1, object_attr_getlong(w, gensym("reallyhasmenu")));
    EXPECT_EQ(bar_labels(), shown_bar(c));
}

TEST_F(NativeGlue, AMenuIsRefreshedBeforeItIsBuiltAndItsChoiceRunsForTheWindow)
{
    Owner owner;
    t_object *w = openShown(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    WindowMenuBar &bar = c->getWindowMenu();
    struct Case {
        const char *command;
        bool greyed;
    };
    const Case cases[] = {{"zp_glue_new", true}, {"zp_glue_open", false}};
    for (const Case &k : cases)
        if (k.greyed) target.greyed.insert(gensym(k.command));
    // Drops what opening the window sent, so the next comparison holds only what building the menu
    // causes.
    app.take();
    juce::PopupMenu file = bar.getMenuForIndex(0, "File");
    // Exactly one line: building File refreshes that menu and no other. The refresh has to come
    // before the items are built, because the enabled flags checked below are taken over while
    // building.
    EXPECT_EQ(Lines{"updatemenu zp_glue_file"}, app.take());
    bar.menuBarActivated(false);  // closed again, or later tests see a browsing bar
    for (const Case &k : cases) {
        SCOPED_TRACE(k.command);
        // Without this flag a command missing from the menu would pass unnoticed, as the loop
        // would skip every item and check nothing.
        bool found = false;
        for (juce::PopupMenu::MenuItemIterator it(file); it.next();) {
            if (it.getItem().itemID != item_id(k.command)) continue;
            found = true;
            EXPECT_EQ(!k.greyed, it.getItem().isEnabled);
        }
        EXPECT_TRUE(found);
    }
    // Chosen through the open menu, by keys as a person would.
    juce::Component *bar_component = c->getMenuBarComponent();
    ASSERT_NE(nullptr, bar_component);
    target.take();
    static_cast<juce::MenuBarComponent *>(bar_component)->showMenu(0);
    // The keys need a popup to go to, and the modal component is that popup once it is open.
    ASSERT_TRUE(waitFor([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    juce::Component *popup = juce::Component::getCurrentlyModalComponent();
    // The first enabled item is "Open": New is greyed.
    press(popup, juce::KeyPress::downKey);
    press(popup, juce::KeyPress::returnKey);
    // The choice is delivered through the event loop after the key, so the test waits for the
    // target to hear something before it reads.
    ASSERT_TRUE(waitFor([this] { return !target.lines.empty(); }));
    EXPECT_EQ(Lines{"zp_glue_open"}, selectors(target.take()));
    // An owner command reaches this window's associated object.
    owner.take();
    // The second argument is the index of the menu in the bar, 0 for File.
    bar.menuItemSelected(item_id("zp_glue_assoc"), 0);
    EXPECT_EQ(Lines{"zp_glue_assoc"}, selectors(owner.take()));
}

// The same key goes to the same kind of editor in each row, and exactly one of two things must
// happen: the command runs and the editor stays empty, or nothing runs and the editor receives the
// "j".
TEST_F(NativeGlue, AShortcutRunsItsEnabledCommandBeforeTheFocusedEditor)
{
    struct Case {
        const char *what;
        bool greyed;
        bool zolWindow;  // else a plain toolkit window without glue
        bool runs;
        const char *typed;
    };
    const Case cases[] = {
        {"enabled", false, true, true, ""},
        {"greyed", true, true, false, "j"},
        {"window without glue", false, false, false, "j"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        target.greyed.clear();
        if (k.greyed) target.greyed.insert(gensym("zp_glue_new"));
        Owner owner;
        juce::TextEditor editor;
        editor.setSize(100, 30);
        std::unique_ptr<juce::DocumentWindow> plain;
        juce::Component *holder = nullptr;
        t_object *w = nullptr;
        if (k.zolWindow) {
            // As the owner's frame the editor becomes the content of the window when it is shown,
            // so it can hold the focus like a real view.
            owner->frame = &editor;
            w = openShown(owner);
            ASSERT_NE(nullptr, w);
            holder = component_of(w);
        } else {
            plain = std::make_unique<juce::DocumentWindow>("alert", juce::Colours::grey, 0);
            plain->setContentNonOwned(&editor, true);
            plain->setBounds(300, 300, 200, 100);
            plain->setVisible(true);
            plain->toFront(true);
            holder = plain.get();
        }
        ASSERT_TRUE(waitFor([holder] { return holder->getPeer() != nullptr; }));
        editor.grabKeyboardFocus();
        // The glue must already see the editor as the receiver of keys, or the key could be tested
        // before the focus has arrived. A plain window is unknown to the glue, so there is nothing
        // of the kind to wait for.
        if (k.zolWindow) {
            ASSERT_TRUE(waitFor([&editor] { return nativeglue_keytarget() == &editor; }));
        }
        target.take();
        press(holder, 'j', glue_keys, 'j');
        EXPECT_EQ(k.runs ? Lines{"zp_glue_new"} : Lines{}, selectors(target.take()));
        EXPECT_EQ(k.typed, editor.getText().toStdString());
        // Whichever window held the editor has to let go of it here, before the editor is
        // destroyed at the end of the round.
        if (w) close(w);
        if (plain) plain->clearContentComponent();
    }
    target.greyed.clear();
}

TEST_F(NativeGlue, AnIdentifierWithoutItemRunsAndCountsAsHandled)
{
    Owner owner;
    t_object *w = openShown(owner);
    ASSERT_NE(nullptr, w);
    target.take();
    // The 1 means handled. No menu item carries this number, so the command is found by the
    // identifier alone.
    EXPECT_EQ(1, jwind_windowproc(w, JWND_ACCELERATOR, no_item_id));
    EXPECT_EQ(Lines{"zp_glue_noitem"}, selectors(target.take()));
    // Something that is no window with glue answers 0 and runs nothing.
    EXPECT_EQ(0, jwind_windowproc(owner.object(), JWND_ACCELERATOR, no_item_id));
    EXPECT_EQ(0, jwind_windowproc(nullptr, JWND_COMMAND, no_item_id));
    EXPECT_EQ(Lines{}, target.take());
}

// Each row sets a value that differs from the current one, which forces a new native window. The
// shortcut is pressed afterwards because an installed mark alone would not prove that keys still
// reach the commands.
TEST_F(NativeGlue, ANewNativeWindowHasTheGlueAgain)
{
    struct Case {
        const char *attribute;
        t_atom_long value;
    };
    const Case cases[] = {{"floating", 1}, {"floating", 0}, {"hastitlebar", 0},
                          {"hastitlebar", 1}};
    Owner owner;
    t_object *w = openShown(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.attribute) + " " + std::to_string(k.value));
        int32_t made = c->getNativeWindowsMade();
        object_attr_setlong(w, gensym(k.attribute), k.value);
        EXPECT_GT(c->getNativeWindowsMade(), made);
        EXPECT_TRUE(nativeglue_installed(c));
        target.take();
        press(c, 'j', glue_keys, 'j');
        EXPECT_EQ(Lines{"zp_glue_new"}, selectors(target.take()));
    }
}

// Works on bare entries without windows. Every move shifts one entry, and each intermediate state
// is compared, so a wrong order inside the overflow list shows at the step that caused it.
TEST(MenuBarOverflow, EntriesMoveIntoAndOutOfTheLastEntryInBarOrder)
{
    auto bar_of = [](std::vector<const char *> texts) {
        t_menubarmenu bar;
        for (const char *t : texts) bar.push_back(t_menubarentry{t, nullptr, nullptr});
        return bar;
    };
    // Flattens the bar into one list, with the folded entries between brackets: A and B shown with
    // C folded gives A, B, ">>", "[", "C", "]".
    auto texts = [](t_menubarmenu &bar) {
        std::vector<std::string> out;
        for (t_menubarentry &e : bar) out.push_back(e.text);
        t_menubarmenu *overflow = menubar_findoverflow(&bar);
        if (overflow) {
            out.push_back("[");
            for (t_menubarentry &e : *overflow) out.push_back(e.text);
            out.push_back("]");
        }
        return out;
    };
    using Texts = std::vector<std::string>;
    t_menubarmenu bar = bar_of({"A", "B", "C"});
    EXPECT_EQ(nullptr, menubar_findoverflow(&bar));
    // With no overflow entry there is nothing to bring back, so the answer is false and the bar
    // stays as it is.
    EXPECT_FALSE(menubar_movebackfromoverflow(&bar));
    EXPECT_TRUE(menubar_moveintooverflow(&bar));
    EXPECT_EQ((Texts{"A", "B", ">>", "[", "C", "]"}), texts(bar));
    // C was folded first and B now goes in ahead of it. Adding at the end of the list would give
    // C, B and lose the order of the bar.
    EXPECT_TRUE(menubar_moveintooverflow(&bar));
    EXPECT_EQ((Texts{"A", ">>", "[", "B", "C", "]"}), texts(bar));
    EXPECT_TRUE(menubar_moveintooverflow(&bar));
    EXPECT_EQ((Texts{">>", "[", "A", "B", "C", "]"}), texts(bar));
    // Only ">>" is left, and it is not moved into its own list.
    EXPECT_FALSE(menubar_moveintooverflow(&bar));
    EXPECT_TRUE(menubar_movebackfromoverflow(&bar));
    EXPECT_EQ((Texts{"A", ">>", "[", "B", "C", "]"}), texts(bar));
    EXPECT_TRUE(menubar_movebackfromoverflow(&bar));
    // This takes the last entry out of the list, and the empty ">>" disappears along with it.
    EXPECT_TRUE(menubar_movebackfromoverflow(&bar));
    EXPECT_EQ((Texts{"A", "B", "C"}), texts(bar));
    // A last entry ">>" without a list of its own is no overflow entry.
    t_menubarmenu plain = bar_of({"A", ">>"});
    EXPECT_EQ(nullptr, menubar_findoverflow(&plain));
    t_menubarmenu empty;
    EXPECT_EQ(nullptr, menubar_findoverflow(&empty));
    EXPECT_FALSE(menubar_moveintooverflow(&empty));
    EXPECT_TRUE(empty.empty());
    // A single menu is never moved: no ">>" is made for it either.
    t_menubarmenu single = bar_of({"A"});
    EXPECT_FALSE(menubar_moveintooverflow(&single));
    EXPECT_EQ((Texts{"A"}), texts(single));
}

// A bar of set widths: each menu 50 pixels, ">>" 20, so every row sum is known.
namespace fit_bar {

// Builds a bar in a given state. The ">>" entry and its list are made for the first folded text,
// so an empty second argument gives a bar without them. Folded texts are appended, so they must be
// passed in bar order.
t_menubarmenu of(const std::vector<std::string> &shown, const std::vector<std::string> &folded)
{
    t_menubarmenu bar;
    for (const std::string &t : shown) bar.push_back(t_menubarentry{t, nullptr, nullptr});
    for (const std::string &t : folded) {
        if (!menubar_findoverflow(&bar))
            bar.push_back(t_menubarentry{">>", nullptr, std::make_unique<t_menubarmenu>()});
        menubar_findoverflow(&bar)->push_back(t_menubarentry{t, nullptr, nullptr});
    }
    return bar;
}

// "A B >> [ C ]": the bar's texts, then the overflow list's.
std::string text(t_menubarmenu &bar)
{
    std::string out;
    for (t_menubarentry &e : bar) out += (out.empty() ? "" : " ") + e.text;
    if (t_menubarmenu *overflow = menubar_findoverflow(&bar)) {
        out += " [";
        for (t_menubarentry &e : *overflow) out += " " + e.text;
        out += " ]";
    }
    return out;
}

// Handed to menubar_fit as its way of measuring. Five menus take 5 * 50 = 250 pixels; four of them
// with ">>" take 4 * 50 + 20 = 220.
int width(const std::string &t)
{
    return t == ">>" ? 20 : 50;
}

}  // namespace fit_bar

// A row that fills the width exactly still fits. Folding takes menus from the right and must count
// the ">>" it adds; unfolding tries them again from the left and may drop ">>" when the list runs
// empty.
TEST(MenuBarOverflow, FittingMovesTheRightmostMenusUntilTheBarIsOneRow)
{
    using Texts = std::vector<std::string>;
    const Texts five{"A", "B", "C", "D", "E"};
    struct Case {
        const char *what;
        Texts shown, folded;
        int width;
        const char *want;
        bool changed;
    };
    // At 249 the five menus need 250, so E folds and 220 are used. At 150, A B C and ">>" would
    // need 170, so C folds too and 120 remain. At 170 that same row fits exactly, while D would
    // need 220. In "none fits back", C without ">>" still needs 150 of the 120 there are.
    const Case cases[] = {
        {"room for all", five, {}, 300, "A B C D E", false},
        {"exactly the row", five, {}, 250, "A B C D E", false},
        {"one pixel short", five, {}, 249, "A B C D >> [ E ]", true},
        {"narrow", five, {}, 150, "A B >> [ C D E ]", true},
        {"too narrow for any", five, {}, 10, ">> [ A B C D E ]", true},
        {"a single menu stays", {"A"}, {}, 10, "A", false},
        {"no menus", {}, {}, 10, "", false},
        {"wide again: all back, no >>", {"A"}, {"B", "C", "D", "E"}, 1000, "A B C D E", true},
        {"back until one does not fit", {"A"}, {"B", "C", "D", "E"}, 170, "A B C >> [ D E ]",
         true},
        {"none fits back", {"A", "B"}, {"C"}, 120, "A B >> [ C ]", false},
        {"the last one back takes >>", {"A", "B", "C", "D"}, {"E"}, 250, "A B C D E", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_menubarmenu bar = fit_bar::of(c.shown, c.folded);
        // The result tells whether the entries changed, not whether they fit now. At width 10 the
        // five menus fold and the answer is true though ">>" alone needs 20; a single menu stays
        // and gives false though it needs 50.
        EXPECT_EQ(c.changed, menubar_fit(&bar, c.width, fit_bar::width));
        EXPECT_EQ(c.want, fit_bar::text(bar));
    }
    t_menubarmenu bar = fit_bar::of(five, {});
    // Without a bar or a measuring function the answer is false and nothing moves. The width of 10
    // would fold the bar if the call went ahead.
    EXPECT_FALSE(menubar_fit(nullptr, 10, fit_bar::width));
    EXPECT_FALSE(menubar_fit(&bar, 10, nullptr));
    EXPECT_EQ("A B C D E", fit_bar::text(bar));
}

TEST(MenuBarOverflow, NarrowingPixelByPixelFoldsOneByOneAndWideningUnfoldsInOrder)
{
    t_menubarmenu bar = fit_bar::of({"A", "B", "C", "D", "E"}, {});
    std::vector<std::string> seen{fit_bar::text(bar)};
    // The same bar is fitted again at each width, so every call starts from the state the last one
    // left. Changes fall at 249, 219, 169, 119 and 69, one menu each time; seen takes a new text
    // only when it differs from the one before.
    for (int width = 300; width >= 0; --width) {
        menubar_fit(&bar, width, fit_bar::width);
        if (fit_bar::text(bar) != seen.back()) seen.push_back(fit_bar::text(bar));
    }
    const std::vector<std::string> folding{
        "A B C D E",           "A B C D >> [ E ]", "A B C >> [ D E ]",
        "A B >> [ C D E ]",    "A >> [ B C D E ]", ">> [ A B C D E ]",
    };
    EXPECT_EQ(folding, seen);
    std::vector<std::string> back{fit_bar::text(bar)};
    for (int width = 0; width <= 300; ++width) {
        menubar_fit(&bar, width, fit_bar::width);
        if (fit_bar::text(bar) != back.back()) back.push_back(fit_bar::text(bar));
    }
    // Widening has to pass through the same states in reverse, which rules out a menu returning to
    // another place or two returning at once.
    EXPECT_EQ(std::vector<std::string>(folding.rbegin(), folding.rend()), back);
}

TEST_F(NativeGlue, NarrowingFoldsTheBarsRightEndIntoOverflowAndWideningUnfoldsIt)
{
    Owner owner;
    owner->windowrect[2] = 900;
    t_object *w = openShown(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    ASSERT_EQ(bar_labels(), shown_bar(c));
    c->setSize(150, c->getHeight());
    std::vector<std::string> narrow = shown_bar(c);
    // Two entries mean at least one menu besides ">>". How many menus fit depends on the font, so
    // the test takes the number from the bar and checks how the menus are divided.
    ASSERT_GE(narrow.size(), 2u);
    EXPECT_EQ(">>", narrow.back());
    // The bar keeps its left part; ">>" lists the rest in bar order.
    std::vector<std::string> expected = bar_labels();
    size_t kept = narrow.size() - 1;
    EXPECT_EQ(std::vector<std::string>(expected.begin(), expected.begin() + kept),
              std::vector<std::string>(narrow.begin(), narrow.end() - 1));
    t_menubarmenu *overflow = menubar_findoverflow(&c->getWindowMenu().entries());
    ASSERT_NE(nullptr, overflow);
    std::vector<std::string> folded;
    for (t_menubarentry &e : *overflow) folded.push_back(e.text);
    EXPECT_EQ(std::vector<std::string>(expected.begin() + kept, expected.end()), folded);
    // Widening a little at a time brings them back one by one, leftmost first.
    std::vector<std::string> before = narrow;
    // The step is small so that no two menus return within one step, which the check for one more
    // menu relies on.
    for (int width = 150; width <= 900; width += 4) {
        c->setSize(width, c->getHeight());
        std::vector<std::string> now = shown_bar(c);
        if (now == before) continue;
        // Both numbers count menus and leave a closing ">>" out. Going from File, ">>" to File,
        // Edit, ">>" counts 1 and then 2; when the sixth menu returns, ">>" goes and the count
        // rises from 5 to 6.
        size_t was = before.back() == ">>" ? before.size() - 1 : before.size();
        size_t is = now.empty() || now.back() != ">>" ? now.size() : now.size() - 1;
        EXPECT_EQ(was + 1, is) << "at width " << width;
        EXPECT_EQ(std::vector<std::string>(expected.begin(), expected.begin() + is),
                  std::vector<std::string>(now.begin(), now.begin() + is));
        before = now;
    }
    EXPECT_EQ(bar_labels(), shown_bar(c));
}

TEST_F(NativeGlue, FittingAWindowWithoutABarDoesNothing)
{
    Owner owner;
    t_object *w = openShown(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    object_attr_setlong(w, gensym("hasmenu"), 0);
    ASSERT_EQ(nullptr, c->getMenuBarComponent());
    // There is no bar component to look at now, so the model's entries are compared before and
    // after the calls.
    const std::string before = fit_bar::text(c->getWindowMenu().entries());
    window_fitmenubar(c, 10, 100);
    // A null window is accepted and ignored.
    window_fitmenubar(nullptr, 10, 100);
    EXPECT_EQ(before, fit_bar::text(c->getWindowMenu().entries()));
    EXPECT_EQ(nullptr, menubar_findoverflow(&c->getWindowMenu().entries()));
    // Given its bar back at that width, it folds at once.
    object_attr_setlong(w, gensym("hasmenu"), 1);
    c->setSize(120, c->getHeight());
    EXPECT_NE(nullptr, menubar_findoverflow(&c->getWindowMenu().entries()));
}

TEST_F(NativeGlue, AHighlightedItemShowsItsCommandsClueAndClosingClearsIt)
{
    jclue_setclue(gensym("commands"), gensym("zp_glue_open"), "Open It", "Opens a thing.");
    // The empty headline is deliberate input: the command's label, "Cut Things", has to be shown
    // in its place.
    jclue_setclue(gensym("commands"), gensym("zp_glue_cut"), "", "Cuts.");
    struct Case {
        const char *command;
        const char *headline;
        const char *text;
    };
    const Case cases[] = {
        {"zp_glue_open", "Open It", "Opens a thing."},
        {"zp_glue_cut", "Cut Things", "Cuts."},  // the label stands in for no headline
        {"zp_glue_paste", "", ""},               // no clue: cleared
    };
    Owner owner;
    t_object *w = openShown(owner);
    ASSERT_NE(nullptr, w);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.command);
        // A known text is put in before each selection. The row without a clue expects empty
        // strings, and without this line a clue that was left untouched could not be told from one
        // that was cleared.
        jclue_settext(0, "before", "before");
        jwind_windowproc(w, JWND_MENUSELECT, item_id(k.command));
        EXPECT_STREQ(k.headline, jclue_headline());
        EXPECT_STREQ(k.text, jclue_text());
    }
    // On the open menu: the highlight shows the clue, closing the menu clears it.
    jclue_settext(0, "before", "before");
    ZolTopLevelWindow *c = component_of(w);
    auto *bar = static_cast<juce::MenuBarComponent *>(c->getMenuBarComponent());
    ASSERT_NE(nullptr, bar);
    // What the display says of the shown window (its focus above all) is handled before the
    // menu opens, so that it does not close the menu afterwards: a round trip brings in all the
    // display has sent so far, and two passes of the loop handle it.
    juce::ModifierKeys::getCurrentModifiersRealtime();
    for (int pass = 0; pass < 2; ++pass) {
        // The flag is shared with the callback, which may still run after a failed wait has left
        // this function; a plain local would be gone by then.
        auto handled = std::make_shared<bool>(false);
        juce::MessageManager::callAsync([handled] { *handled = true; });
        ASSERT_TRUE(waitFor([handled] { return *handled; }));
    }
    bar->showMenu(0);
    ASSERT_TRUE(waitFor([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    juce::Component *popup = juce::Component::getCurrentlyModalComponent();
    press(popup, juce::KeyPress::downKey);
    // The first key highlights New, which is enabled here, and the second goes on to Open. In the
    // test with New greyed a single key was enough.
    press(popup, juce::KeyPress::downKey);
    ASSERT_TRUE(waitFor([] { return std::string(jclue_headline()) == "Open It"; }));
    press(popup, juce::KeyPress::escapeKey);
    // The headline is the sign that the menu has closed; the text must have been cleared with it.
    ASSERT_TRUE(waitFor([] { return std::string(jclue_headline()).empty(); }));
    EXPECT_STREQ("", jclue_text());
}

// The request is made in two ways: through the glue's window procedure, whose answer says whether
// it was taken, and through the toolkit's own call for a window the user tries to close.
TEST_F(NativeGlue, WithoutCloseButtonACloseRequestDoesNothing)
{
    struct Case {
        t_atom_long hasclose;
        bool closes;
    };
    for (const Case &k : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(k.hasclose);
        Owner owner;
        t_object *w = openShown(owner);
        ASSERT_NE(nullptr, w);
        ZolTopLevelWindow *c = component_of(w);
        object_attr_setlong(w, gensym("hasclose"), k.hasclose);
        ASSERT_NE(nullptr, c->getPeer());
        // The flags are read from the peer the window has after "hasclose" was set, so the button
        // must be missing from the native window as well, not just refused when it is used.
        EXPECT_EQ(k.closes, (c->getPeer()->getStyleFlags() &
                             juce::ComponentPeer::windowHasCloseButton) != 0);
        EXPECT_EQ(k.closes ? 1 : 0, jwind_windowproc(w, JWND_CLOSE, 0));
        // Only the row that refuses the request goes on using c, since an accepted one may take
        // the window away.
        if (!k.closes) {
            c->userTriedToCloseWindow();
            EXPECT_TRUE(c->isVisible());
        }
    }
}

TEST_F(NativeGlue, FullScreenCoversTheDisplayAndLeavingGivesEverythingBack)
{
    Owner owner;
    t_object *w = openShown(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    const juce::Rectangle<int> before = c->getBounds();
    const juce::Displays &displays = juce::Desktop::getInstance().getDisplays();
    // The display is found by the window's centre. Full screen covers its total area, including
    // any panel that the user area leaves out.
    const juce::Rectangle<int> display = displays.getDisplayForPoint(before.getCentre())->totalArea;
    owner.take();
    object_attr_setlong(w, gensym("fullscreen"), 1);
    EXPECT_EQ(1, object_attr_getlong(w, gensym("fullscreen")));
    EXPECT_EQ(nullptr, c->getMenuBarComponent());
    EXPECT_FALSE(c->isUsingNativeTitleBar());
    // The peer is asked for again at each check, because the title bar changes with a new native
    // window and an earlier pointer would be stale.
    EXPECT_EQ(0, c->getPeer()->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar);
    EXPECT_EQ(display, c->getBounds());
    EXPECT_EQ(1u, owner.count("fullscreen_entered"));
    // A second enter changes nothing.
    object_method(w, gensym("fullscreen"), 1);
    // Still one message: entering twice must not notify the owner twice. A second entry that saved
    // the bounds again would also overwrite the ones to return to.
    EXPECT_EQ(1u, owner.count("fullscreen_entered"));
    EXPECT_EQ(display, c->getBounds());
    object_attr_setlong(w, gensym("fullscreen"), 0);
    EXPECT_EQ(0, object_attr_getlong(w, gensym("fullscreen")));
    EXPECT_NE(nullptr, c->getMenuBarComponent());
    EXPECT_TRUE(c->isUsingNativeTitleBar());
    EXPECT_NE(0, c->getPeer()->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar);
    // The bounds were taken before entering, so leaving must restore position and size exactly,
    // now that frame and bar are back.
    EXPECT_EQ(before, c->getBounds());
    EXPECT_EQ(1u, owner.count("fullscreen_exited"));
}

TEST_F(NativeGlue, AWindowFreedWhileItsMenuIsOpenLeavesTheApplicationsMenus)
{
    Owner owner;
    t_object *w = openShown(owner);
    ASSERT_NE(nullptr, w);
    auto *bar = static_cast<juce::MenuBarComponent *>(component_of(w)->getMenuBarComponent());
    ASSERT_NE(nullptr, bar);
    // Index 1 is Edit, the menu whose items are counted once the window is gone.
    bar->showMenu(1);
    ASSERT_TRUE(waitFor([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    // The bar component goes away with the window while its popup is still modal, so the variable
    // bar must not be used after this line.
    close(w);
    ASSERT_TRUE(waitFor([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    // The entries of a window's bar refer to menus that other windows share. Freeing the window
    // must leave these menus whole, or each later window would show menus that no longer exist.
    EXPECT_EQ(glue_menus(), jmenubar_application());
    EXPECT_FALSE(menustate_baractive()) << "the freed bar's browsing mark is gone with it";
    t_jmenu *edit = jmenu_lookup(gensym("zp_glue_edit"));
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(2u, edit->items.size());
    // A window made afterwards shows them all.
    Owner other;
    t_object *again = openShown(other);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(bar_labels(), shown_bar(component_of(again)));
}


TEST_F(NativeGlue, ANarrowWindowsOverflowMenuListsTheFoldedMenus)
{
    Owner wideOwner, narrowOwner;
    // The windows are placed one above the other, at 60 and 320 pixels from the top, so the
    // picture shows both with the open popup.
    wideOwner->windowrect[0] = 40;
    wideOwner->windowrect[1] = 60;
    narrowOwner->windowrect[0] = 40;
    narrowOwner->windowrect[1] = 320;
    t_object *wide = openShown(wideOwner);
    t_object *narrow = openShown(narrowOwner);
    ASSERT_TRUE(wide && narrow);
    ZolTopLevelWindow *n = component_of(narrow);
    n->setSize(230, 200);
    std::vector<std::string> bar = shown_bar(n);
    ASSERT_FALSE(bar.empty());
    ASSERT_EQ(">>", bar.back());
    auto *barComponent = static_cast<juce::MenuBarComponent *>(n->getMenuBarComponent());
    // ">>" is the last entry, so its index is one less than the number of texts.
    barComponent->showMenu(static_cast<int>(bar.size()) - 1);
    ASSERT_TRUE(waitFor([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    juce::Component *popup = juce::Component::getCurrentlyModalComponent();
    // The popup opens under ">>", inside the narrow window's width, with a row per folded menu.
    ASSERT_TRUE(waitFor([popup] { return popup->isShowing() && popup->getHeight() > 0; }));
    const juce::Rectangle<int> place = popup->getScreenBounds();
    // One pixel of overlap with the bar's bottom edge is allowed.
    EXPECT_GE(place.getY(), barComponent->getScreenBounds().getBottom() - 1);
    size_t folded = menubar_findoverflow(&n->getWindowMenu().entries())->size();
    // Ten pixels per row is a loose lower limit that holds without knowing the font; it catches a
    // popup that lacks rows.
    EXPECT_GE(place.getHeight(), static_cast<int>(folded) * 10);
    if (const char *file = std::getenv("ZOL_GLUE_SCREENSHOT_FILE")) {
        // Each window's snapshot laid over the desktop at its place, pixel by pixel.
        juce::Image shot(juce::Image::ARGB, 1000, 600, true);
        shot.clear(shot.getBounds(), juce::Colours::darkgrey);
        // The order is the order of painting: the popup comes last and lies over the windows.
        for (juce::Component *c : {static_cast<juce::Component *>(component_of(wide)),
                                   static_cast<juce::Component *>(n), popup}) {
            juce::Image snapshot = c->createComponentSnapshot(c->getLocalBounds());
            juce::Point<int> at = c->getScreenPosition();
            // Parts that reach beyond the 1000 by 600 picture are dropped, and the others are
            // blended by their alpha over what is already there.
            for (int y = 0; y < snapshot.getHeight(); ++y)
                for (int x = 0; x < snapshot.getWidth(); ++x)
                    if (shot.getBounds().contains(at.x + x, at.y + y))
                        shot.setPixelAt(at.x + x, at.y + y,
                                        shot.getPixelAt(at.x + x, at.y + y)
                                            .overlaidWith(snapshot.getPixelAt(x, y)));
        }
        juce::File out(file);
        // The stream appends to a file that exists, so an older picture is deleted first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(shot, stream);
    }
    // The popup is modal and would stay in the way of later tests, so it is dismissed and its end
    // is waited for.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(waitFor([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

// Bands of rows of image holding pixels far from its commonest colour, closer than 3 rows
// merged: the lines of text of a popup.
int text_bands(const juce::Image &image)
{
    // Counts how often each colour occurs. The commonest one is taken as the popup's background,
    // so no theme colour has to be known here.
    std::map<juce::uint32, int> counts;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) ++counts[image.getPixelAt(x, y).getARGB()];
    juce::uint32 ground = 0;
    int most = 0;
    for (auto &[argb, n] : counts)
        if (n > most) most = n, ground = argb;
    const float groundBrightness = juce::Colour(ground).getPerceivedBrightness();
    // Starting at -10, the first row with text opens a band even at y = 2, since 2 + 10 is more
    // than 3.
    int bands = 0, last = -10;
    // Two pixels in from the edges, clear of the popup's border and shadow.
    for (int y = 2; y < image.getHeight() - 2; ++y) {
        bool text = false;
        for (int x = 2; x < image.getWidth() - 2 && !text; ++x)
            text = std::abs(image.getPixelAt(x, y).getPerceivedBrightness() - groundBrightness) >
                   0.3f;
        if (!text) continue;
        // Up to two empty rows are bridged, so a dot above a letter stays with its line: text in
        // rows 11 and 14 is one band, text in rows 11 and 15 makes two.
        if (y - last > 3) ++bands;
        last = y;
    }
    return bands;
}

TEST_F(NativeGlue, AClickOnOverflowOpensOneRowPerFoldedMenuInBarOrder)
{
    Owner owner;
    t_object *w = openShown(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *n = component_of(w);
    n->setSize(200, 200);
    const std::vector<std::string> bar = shown_bar(n);
    ASSERT_GE(bar.size(), 2u);
    ASSERT_EQ(">>", bar.back());
    std::vector<std::string> folded;
    for (t_menubarentry &e : *menubar_findoverflow(&n->getWindowMenu().entries()))
        folded.push_back(e.text);
    const std::vector<std::string> all = bar_labels();
    // The folded menus must be the tail of the full bar in the same order, whatever their number
    // at this width.
    EXPECT_EQ(std::vector<std::string>(all.end() - static_cast<long>(folded.size()), all.end()),
              folded);

    // A click of the mouse on ">>", the bar's last item, at the right end of its items.
    auto *barComponent = static_cast<juce::MenuBarComponent *>(n->getMenuBarComponent());
    juce::ComponentPeer *peer = n->getPeer();
    ASSERT_NE(nullptr, peer);
    const int height = barComponent->getHeight();
    // The items end at itemsWidth, which depends on the bar's height. Six pixels to the left of
    // that end is still inside ">>"; the bar component itself may be wider than its items.
    const juce::Point<int> onBar{n->getWindowMenu().itemsWidth(height) - 6, height / 2};
    // Events enter through the peer in the coordinates of its own component, so the point on the
    // bar is converted first.
    const juce::Point<int> at = peer->getComponent().getLocalPoint(barComponent, onBar);
    MenuHangGuard guard;
    gui_events::send_click(*peer, at.toFloat(), juce::ModifierKeys::leftButtonModifier,
                           juce::Time::currentTimeMillis());
    ASSERT_TRUE(waitFor([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    juce::Component *popup = juce::Component::getCurrentlyModalComponent();
    ASSERT_TRUE(waitFor([popup] { return popup->isShowing() && popup->getHeight() > 0; }));
    const juce::Image shown = popup->createComponentSnapshot(popup->getLocalBounds());
    // The rows are counted from the picture, so a menu that is listed but not drawn would be
    // noticed. The list itself is compared further down.
    EXPECT_EQ(static_cast<int>(folded.size()), text_bands(shown));
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(waitFor([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));

    // What the popup lists: a submenu per folded menu, named as on the wide bar.
    juce::PopupMenu listed =
        n->getWindowMenu().getMenuForIndex(static_cast<int>(bar.size()) - 1, ">>");
    // Asking the model for a menu leaves the bar marked as browsed, just as opening it would; this
    // takes the mark off again.
    n->getWindowMenu().menuBarActivated(false);
    std::vector<std::string> rows;
    for (juce::PopupMenu::MenuItemIterator i(listed); i.next();) {
        EXPECT_NE(nullptr, i.getItem().subMenu);
        rows.push_back(i.getItem().text.toStdString());
    }
    EXPECT_EQ(folded, rows);
}

TEST_F(NativeGlue, AContentRectangleGrowsByOneLineOfBarIntoTheWindows)
{
    const juce::Rectangle<int> content(100, 150, 400, 300);
    for (t_atom_long hasmenu : {1, 0}) {
        SCOPED_TRACE(hasmenu);
        Owner owner;
        t_object *w = openWide(owner);
        ASSERT_NE(nullptr, w);
        ZolTopLevelWindow *c = component_of(w);
        object_attr_setlong(w, gensym("hasmenu"), hasmenu);
        // The result is the outer rectangle of the window. Taking the native frame off leaves bar
        // and content, which is what can be compared with the rectangle passed in.
        juce::Rectangle<int> grown = window_adjustrectformenu(c, content);
        juce::Rectangle<int> inner = c->getNativeFrame().subtractedFrom(grown);
        // With or without a bar of its own now, the window has room for one line of it.
        EXPECT_EQ(content.getBottom(), inner.getBottom());
        EXPECT_EQ(content.getX(), inner.getX());
        EXPECT_EQ(content.getWidth(), inner.getWidth());
        // The extra line is added at the top while the bottom stays at 450. With a bar of 24
        // pixels the inner part would run from 126 to 450 and be 324 high.
        EXPECT_EQ(content.getHeight() + c->getLookAndFeel().getDefaultMenuBarHeight(),
                  inner.getHeight());
        close(w);
    }
}

// Counts the toolkit's focus notices, which come after the windows' active states changed.
class FocusNotices : public juce::FocusChangeListener {
public:
    // The desktop keeps a plain pointer to its listeners, so the object registers for exactly as
    // long as it lives.
    FocusNotices() { juce::Desktop::getInstance().addFocusChangeListener(this); }
    ~FocusNotices() override { juce::Desktop::getInstance().removeFocusChangeListener(this); }
    void globalFocusChanged(juce::Component *) override { ++heard; }
    // Set back to 0 before each change of focus, so that a wait ends with a new notice and not an
    // old one.
    int heard = 0;
};

// Another application takes the keyboard: a window of another connection gets the focus.
class OtherApplication {
public:
    // Opens a connection of its own, so that its window is foreign to the toolkit. Without a
    // display the pointer stays null and the other methods do nothing.
    OtherApplication()
    {
        juce::X11Symbols *x = juce::X11Symbols::getInstance();
        display = x->xOpenDisplay(nullptr);
        if (!display) return;
        window = x->xCreateWindow(display, x->xDefaultRootWindow(display), 0, 0, 50, 50, 0,
                                  CopyFromParent, InputOutput, nullptr, 0, nullptr);
        x->xMapRaised(display, window);
        // Waits until the server has dealt with the requests, so the window exists before the
        // focus is sent to it.
        x->xSync(display, False);
    }
    ~OtherApplication()
    {
        if (!display) return;
        juce::X11Symbols *x = juce::X11Symbols::getInstance();
        x->xDestroyWindow(display, window);
        x->xCloseDisplay(display);
    }
    OtherApplication(const OtherApplication &) = delete;
    OtherApplication &operator=(const OtherApplication &) = delete;
    void takeFocus() { focus(window); }
    // As the window manager does when the user clicks a window of ours.
    void giveFocus(juce::Component *to)
    {
        if (to && to->getPeer())
            focus(reinterpret_cast<::Window>(to->getPeer()->getNativeHandle()));
    }

private:
    // Window identifiers belong to the display and not to a connection, so this one connection can
    // give the focus to its own window and to those of the toolkit.
    void focus(::Window to)
    {
        if (!display) return;
        juce::X11Symbols *x = juce::X11Symbols::getInstance();
        x->xSetInputFocus(display, to, RevertToParent, CurrentTime);
        x->xSync(display, False);
    }
    ::Display *display = nullptr;
    ::Window window = 0;
};

// Where each window is among the desktop's windows, backmost first.
std::vector<int> desktop_places(const std::vector<juce::Component *> &windows)
{
    std::vector<int> places;
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (juce::Component *w : windows) {
        // Stays -1 for a window that is not on the desktop.
        int place = -1;
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (desktop.getComponent(i) == w) place = i;
        places.push_back(place);
    }
    return places;
}

// Four windows are shown, two of them floating, and the focus is moved among the plain ones, then
// to a foreign window and back. Switching inside the application must post no notice, while
// leaving and returning post one each.
TEST_F(NativeGlue, TheApplicationsActivationSendsOneNoticeAndOrdersTheFloatingWindows)
{
    OtherApplication other;
    const int32_t debug = registry_getdebug();
    registry_setdebug(1);  // the notices are posted
    Owner o1, o2, f1, f2;
    // Contents that take the keyboard, as a view does: a window is active through them.
    juce::Component frames[4];
    Owner *owners[4] = {&o1, &o2, &f1, &f2};
    for (int i = 0; i < 4; ++i) {
        frames[i].setWantsKeyboardFocus(true);
        (*owners[i])->frame = &frames[i];
    }
    t_object *w1 = openShown(o1);
    t_object *w2 = openShown(o2);
    t_object *fw1 = openShown(f1);
    t_object *fw2 = openShown(f2);
    ASSERT_TRUE(w1 && w2 && fw1 && fw2);
    object_attr_setlong(fw1, gensym("floating"), 1);
    object_attr_setlong(fw2, gensym("floating"), 1);
    std::vector<juce::Component *> floating{component_of(fw1), component_of(fw2)};
    ZolTopLevelWindow *c1 = component_of(w1);
    ZolTopLevelWindow *c2 = component_of(w2);
    other.giveFocus(c1);
    // Starts from a known state, with the application active through c1, so the counts in the
    // blocks below do not include the first activation.
    ASSERT_TRUE(waitFor([c1] { return c1->isActiveWindow() && nativeglue_appactive(); }));
    for (juce::Component *f : floating) EXPECT_TRUE(f->isAlwaysOnTop());
    const std::vector<int> order = desktop_places(floating);
    // The first floating window lies behind the second. The later blocks check that this order
    // survives when both are lowered and raised again.
    ASSERT_LT(order[0], order[1]);
    {
        SCOPED_TRACE("between own windows");
        ConsoleCapture console;
        // While the focus moves, one window has already lost its activity and the next may not
        // have it yet. Waiting for the notice puts the check after both changes, when a
        // deactivation wrongly reported in that gap would have been posted.
        FocusNotices notices;
        // Both ways: the windows change their states one after the other.
        other.giveFocus(c2);
        ASSERT_TRUE(waitFor([&] { return c2->isActiveWindow() && notices.heard > 0; }));
        notices.heard = 0;
        other.giveFocus(c1);
        ASSERT_TRUE(waitFor([&] { return c1->isActiveWindow() && notices.heard > 0; }));
        notices.heard = 0;
        other.giveFocus(c2);
        ASSERT_TRUE(waitFor([&] { return c2->isActiveWindow() && notices.heard > 0; }));
        EXPECT_EQ(0u, console.count("sched_notifyappsuspended"));
        EXPECT_EQ(0u, console.count("sched_notifyappresumed"));
    }
    {
        SCOPED_TRACE("deactivated");
        // A new capture for each block, so its counts cover this one change.
        ConsoleCapture console;
        other.takeFocus();
        ASSERT_TRUE(waitFor([] { return !nativeglue_appactive(); }));
        EXPECT_EQ(1u, console.count("sched_notifyappsuspended"));
        EXPECT_EQ(0u, console.count("sched_notifyappresumed"));
        // Behind another application the floating windows give up their place on top, so that they
        // do not cover its windows.
        for (juce::Component *f : floating) EXPECT_FALSE(f->isAlwaysOnTop());
        std::vector<int> now = desktop_places(floating);
        EXPECT_LT(now[0], now[1]);
    }
    {
        SCOPED_TRACE("reactivated");
        ConsoleCapture console;
        other.giveFocus(c1);
        ASSERT_TRUE(waitFor([] { return nativeglue_appactive(); }));
        EXPECT_EQ(0u, console.count("sched_notifyappsuspended"));
        EXPECT_EQ(1u, console.count("sched_notifyappresumed"));
        for (juce::Component *f : floating) EXPECT_TRUE(f->isAlwaysOnTop());
        std::vector<int> now = desktop_places(floating);
        EXPECT_LT(now[0], now[1]);
        // Floating windows have no taskbar entry.
        for (juce::Component *f : floating)
            EXPECT_EQ(0, f->getPeer()->getStyleFlags() &
                             juce::ComponentPeer::windowAppearsOnTaskbar);
    }
    // The debug setting is global, so the value found at the start is put back for later tests.
    registry_setdebug(debug);
}

// After start-up the console window opens only when no window of the runtime shows the bar.
int consoles_opened = 0;

TEST_F(NativeGlue, StartupOpensTheConsoleOnlyWhenNoWindowShowsTheBar)
{
    auto *const saved = startup_hooks.openconsoleformenu;
    // The hook is a plain function pointer, so the lambda cannot capture anything and the counter
    // has to live outside the test.
    startup_hooks.openconsoleformenu = [] { ++consoles_opened; };
    consoles_opened = 0;
    Owner owner;
    t_object *w = openShown(owner);
    ASSERT_NE(nullptr, w);
    // Confirms the starting point: a count of 0 below means something only if the window really
    // shows the bar.
    ASSERT_EQ(1, object_attr_getlong(w, gensym("reallyhasmenu")));
    startup_showconsoleifnomenu();
    EXPECT_EQ(0, consoles_opened);
    object_attr_setlong(w, gensym("hasmenu"), 0);
    ASSERT_EQ(0, object_attr_getlong(w, gensym("reallyhasmenu")));
    startup_showconsoleifnomenu();
    // The same call now opens one console, because the only window made here has lost its bar. The
    // total is 1 since the first call added nothing.
    EXPECT_EQ(1, consoles_opened);
    close(w);
    // The hook is shared by the whole program; left in place, the counter would swallow later
    // requests to open the console.
    startup_hooks.openconsoleformenu = saved;
}

}  // namespace nativeglue_test
}  // namespace

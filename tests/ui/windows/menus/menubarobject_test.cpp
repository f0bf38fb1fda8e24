// SPDX-License-Identifier: GPL-3.0-or-later
/* The menu bar box without a display: its menus from the argument, the script that fills
   them, the refusals with their texts, the help texts, the script it saves, and switching its
   menus on and off in the application's bar with the receiver's commands reaching its
   outlets. */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "support/console_capture.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/menubarobject.h"
#include "zol_binbuf.h"
#include "zol_inout.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace {
namespace menubarobject_test {

// Records the integers that reach it, inlet by inlet (one inlet: the left).
struct Probe {
    // The object header has to come first, so that a Probe and its header share one address:
    // listen frees the probe through &probe->ob and connects it through the probe pointer itself.
    t_object ob;
    int index;
};
// Points to the ints of the running fixture, since probe_int is a plain function and cannot see
// the fixture. It is null between tests.
std::vector<std::pair<int, t_atom_long>> *heard = nullptr;
// Registered by the first SetUp and kept for the whole run; later tests use it again.
t_class *probe_class = nullptr;

void probe_int(Probe *p, t_atom_long n) noexcept
{
    if (heard) heard->push_back({p->index, n});
}
void *probe_new(void) noexcept
{
    return object_alloc(probe_class);
}

// Records what the application object is sent.
struct App {
    t_object ob;
};
std::vector<std::string> *appheard = nullptr;
t_class *app_class = nullptr;
// Bound to "anything", so whatever message the application gets ends up here. Only its name is
// kept; the arguments are dropped.
void app_any(App *, t_symbol *s, int32_t, t_atom *) noexcept
{
    if (appheard) appheard->push_back(s->s_name);
}
void *app_new(void) noexcept
{
    return object_alloc(app_class);
}

// Creates a menubar box as if its arguments had been typed after its name. An empty list gives no
// arguments at all, which is not the same as a 0.
t_object *make(std::vector<t_atom_long> args)
{
    std::vector<t_atom> av(args.size());
    for (size_t i = 0; i < args.size(); ++i) atom_setlong(&av[i], args[i]);
    return static_cast<t_object *>(object_new_typed(gensym("box"), gensym("menubar"),
                                                    static_cast<int32_t>(av.size()), av.data()));
}

// Sends one script line as the words of text.
void send(t_object *x, const char *text)
{
    // With count and pointer both zero, atom_setparse allocates the atoms itself, so they are
    // freed below.
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, atom_setparse(&ac, &av, text));
    ASSERT_GT(ac, 0);
    // The first word is the message and the rest its arguments: "item 5 1 Run/R" sends item with
    // 5, 1 and Run/R, and "about" alone sends about with none.
    object_method_typed(x, atom_getsym(av), ac - 1, av + 1, nullptr);
    sysmem_freeptr(av);
}

// Sends the lines in order, which matters: about opens a script and end closes it, and menutitle,
// item and file are refused outside one.
void script(t_object *x, std::initializer_list<const char *> lines)
{
    for (const char *line : lines) send(x, line);
}

// The application's bar without the interface's Window and Help menus, which show only when
// an interface definition read before (by other tests too) has them.
std::vector<std::string> bar_titles()
{
    std::vector<std::string> out;
    // A menu without a label still gives an entry, an empty one, so a stray menu in the bar shows
    // up in the comparison.
    for (t_jmenu *m : jmenubar_application())
        if (m->name != gensym("windowmenu") && m->name != gensym("customhelpmenu"))
            out.push_back(m->label ? m->label->s_name : "");
    return out;
}

// The application's bar and the binding of the symbol "zol" are shared by the whole process. The
// fixture swaps both for the length of one test and puts them back, so tests do not depend on
// their order.
class MenubarObject : public testing::Test {
protected:
    void SetUp() override
    {
        // Runs before every test; after the first call it has nothing left to do.
        menubar_setup();
        // A class is registered once per process, not once per test. The two classes are made
        // together, so one check covers both.
        if (!probe_class) {
            probe_class = class_new("tst_mb_probe", as_method(probe_new), nullptr, sizeof(Probe),
                                    nullptr, 0);
            class_addmethod(probe_class, as_method(probe_int), "int", ZOL_ARG_LONG, 0);
            app_class = class_new("tst_mb_app", as_method(app_new), nullptr, sizeof(App),
                                  nullptr, 0);
            class_addmethod(app_class, as_method(app_any), "anything", ZOL_ARG_GIMME, 0);
        }
        heard = &ints;
        appheard = &apps;
        savedzol = gensym("zol")->s_thing;
        // A standard bar of one menu, so that putting it back shows.
        standard = jmenu_new(gensym("tst_mb_standard"), gensym("Standard"), 0, nullptr);
        // The swap returns the menus that were in the bar, which TearDown needs to put them back.
        before = jmenubar_swapapplication({standard});
    }
    void TearDown() override
    {
        // Objects go first. Freeing a box that is still installed puts the standard bar back, and
        // that has to happen before the bar of earlier tests returns. The recorders are still set
        // here, so a message sent while freeing lands in a live vector.
        for (t_object *o : made) object_free(o);
        jmenubar_swapapplication(before);
        gensym("zol")->s_thing = savedzol;
        heard = nullptr;
        appheard = nullptr;
    }
    // Hands the object over to TearDown and returns it, null included, so that the caller can
    // still assert on it. A test that frees a kept object itself must take it off the list.
    t_object *keep(t_object *o)
    {
        if (o) made.push_back(o);
        return o;
    }
    // Connects a probe to outlet index; ints heard then come with that index.
    void listen(t_object *x, int outletindex)
    {
        auto *probe = static_cast<Probe *>(object_alloc(probe_class));
        ASSERT_NE(nullptr, probe);
        // Outlets count from 0 and menus from 1, so the items of menu 5 are heard with index 4.
        probe->index = outletindex;
        keep(&probe->ob);
        ASSERT_EQ(0, outlet_add(outlet_nth(x, outletindex), probe));
    }
    std::vector<t_object *> made;
    std::vector<std::pair<int, t_atom_long>> ints;
    std::vector<std::string> apps;
    t_object *savedzol = nullptr;
    t_jmenu *standard = nullptr;
    std::vector<t_jmenu *> before;
};

TEST_F(MenubarObject, TheArgumentGivesFourToSixtyFourMenus)
{
    // The count is held between 4 and 64: 2 gives 4, 9 stays 9 and 100 gives 64. The first four
    // menus are there in every box, which is why no argument can go below them.
    const struct { std::vector<t_atom_long> args; int32_t count; } cases[] = {
        {{}, 4}, {{2}, 4}, {{4}, 4}, {{9}, 9}, {{64}, 64}, {{100}, 64}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        t_object *x = keep(make(c.args));
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.count, menubar_count(x));
        EXPECT_EQ(c.count, outlet_count(x));
        EXPECT_EQ("Help", menubar_title(x, 1));
        EXPECT_EQ("Windows", menubar_title(x, 4));
        // Empty in both situations: a box of four has no menu 5, and in a larger box it has no
        // title yet.
        EXPECT_EQ("", menubar_title(x, 5));
        EXPECT_EQ(gensym("customfilemenu"), menubar_menuname(x, 2));
        EXPECT_EQ(gensym("customeditmenu"), menubar_menuname(x, 3));
        // Asked of the boxes with four menus too, so the names for 5 and 6 have to differ even
        // there.
        EXPECT_NE(menubar_menuname(x, 5), menubar_menuname(x, 6));
    }
}

TEST_F(MenubarObject, TheScriptDefinesMenusItemsAndShortcuts)
{
    t_object *x = keep(make({6}));
    ConsoleCapture console;
    // A leading parenthesis makes an item disabled and a slash with a letter gives it a shortcut.
    // "A/" has nothing after its slash and "AB/c" a small letter; here they only have to come back
    // in the script as they were written.
    script(x, {"about My App", "menutitle 5 Tools", "item 5 1 Run/R", "item 5 2 (Stop",
               "item 5 3 A/", "item 5 4 AB/c", "end"});
    // An empty console means that none of the lines was refused.
    EXPECT_EQ("", console.joined());
    EXPECT_EQ("Tools", menubar_title(x, 5));
    t_jmenu *tools = jmenu_lookup(menubar_menuname(x, 5));
    ASSERT_NE(nullptr, tools);
    EXPECT_EQ("Tools", std::string(tools->label->s_name));
    // Each message is written as a line from "#X" to a semicolon. The closeitem line was not sent;
    // the box writes it itself after the heading lines. With true the text leaves out the "#N
    // menubar" line that creates the box.
    EXPECT_EQ("#X about My App;\r\n#X closeitem;\r\n#X menutitle 5 Tools;\r\n"
              "#X item 5 1 Run/R;\r\n#X item 5 2 (Stop;\r\n#X item 5 3 A/;\r\n"
              "#X item 5 4 AB/c;\r\n#X end;\r\n",
              menubar_scripttext(x, true));
}

TEST_F(MenubarObject, InstallingShowsTheMenusAndChoosingSendsTheItemNumber)
{
    t_object *x = keep(make({5}));
    script(x, {"about My App", "menutitle 5 Tools", "item 5 1 Run/R", "item 5 2 (Stop", "end"});
    // Menu 5 sends through outlet 4.
    listen(x, 4);
    t_atom one;
    atom_setlong(&one, 1);
    object_method_typed(x, gensym("int"), 1, &one, nullptr);
    EXPECT_TRUE(menubar_active(x));
    // File and Edit appear without any line in the script, because they belong to every box.
    // bar_titles leaves out the Window and Help menus.
    EXPECT_EQ((std::vector<std::string>{"File", "Edit", "Tools"}), bar_titles());
    t_jmenu *tools = jmenu_lookup(menubar_menuname(x, 5));
    ASSERT_NE(nullptr, tools);
    ASSERT_EQ(2u, tools->items.size());
    // jmenu_item_gettext counts items from 1, while the items vector counts from 0. The "/R" and
    // the "(" are gone from the shown text and have become the shortcut and the disabled state.
    EXPECT_EQ("Run", jmenu_item_gettext(tools, 1));
    EXPECT_TRUE(tools->items[0]->enabled);
    EXPECT_EQ(std::string("R"), tools->items[0]->command->shortcut->s_name);
    EXPECT_EQ("Stop", jmenu_item_gettext(tools, 2));
    EXPECT_FALSE(tools->items[1]->enabled);
    // Installing again changes nothing.
    object_method_typed(x, gensym("int"), 1, &one, nullptr);
    EXPECT_EQ(2u, tools->items.size());
    // Choosing is done by the item's id, as a click in the menu would do it. The outlet then sends
    // 1, the number the script gave the item.
    EXPECT_EQ(0, jmenu_process(tools->items[0]->id, nullptr));
    EXPECT_EQ((std::vector<std::pair<int, t_atom_long>>{{4, 1}}), ints);
    t_atom zero;
    atom_setlong(&zero, 0);
    object_method_typed(x, gensym("int"), 1, &zero, nullptr);
    EXPECT_FALSE(menubar_active(x));
    EXPECT_EQ((std::vector<std::string>{"Standard"}), bar_titles());
}

TEST_F(MenubarObject, TheFileCommandsUseTheScriptsNumbersOrTheApplication)
{
    t_object *app = keep(static_cast<t_object *>(object_alloc(app_class)));
    // Commands for which the script has no number are passed to the object bound to "zol", so a
    // recording one stands there during this test.
    gensym("zol")->s_thing = app;
    // A number in the script sends the command out of the File outlet; without one, or with 0, New
    // and Open go to the application. Save takes the number before Save As: "saveas 7" makes Save
    // send 6 and Save As 7. Close without a number reaches neither of the two recorders.
    const struct {
        const char *name;
        const char *line;  // null: none
        const char *command;
        std::vector<t_atom_long> file;
        std::vector<std::string> application;
    } cases[] = {
        {"save with saveas", "saveas 7", "customsave", {6}, {}},
        {"save as with saveas", "saveas 7", "customsaveas", {7}, {}},
        {"new with newitem", "newitem 3", "customnew", {3}, {}},
        {"new without", nullptr, "customnew", {}, {"newjpatcher"}},
        {"open with open", "open 2", "customopen", {2}, {}},
        {"open without", "open 0", "customopen", {}, {"jopen"}},
        {"close", nullptr, "customclose", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *x = keep(make({}));
        // Sent without an about before it: these number lines count outside a script as well.
        if (c.line) send(x, c.line);
        send(x, "end");
        listen(x, 1);
        t_atom one;
        atom_setlong(&one, 1);
        object_method_typed(x, gensym("int"), 1, &one, nullptr);
        // Whatever switching on has sent is dropped, so only the command below is counted.
        ints.clear();
        apps.clear();
        // The command goes to the receiver, not to the box, and the receiver finds the installed
        // box. It carries an argument because the receiver ignores messages without one.
        object_method_typed(menubar_receiver(), gensym(c.command), 1, &one, nullptr);
        std::vector<t_atom_long> file;
        for (auto &i : ints) file.push_back(i.second);
        EXPECT_EQ(c.file, file);
        EXPECT_EQ(c.application, apps);
        // The box lives until TearDown, so it is told to stop before the next case installs its
        // own.
        object_method(x, gensym("stop"));
        menubar_setup();  // nothing: made once
    }
}

TEST_F(MenubarObject, TheReceiverIgnoresMessagesWithoutArguments)
{
    t_object *x = keep(make({}));
    // Outlet 0 belongs to the Help menu and outlet 3 to the Windows menu.
    listen(x, 0);
    listen(x, 3);
    t_atom one;
    atom_setlong(&one, 1);
    object_method_typed(x, gensym("int"), 1, &one, nullptr);
    t_object *r = menubar_receiver();
    // The receiver is found through the symbol "menubar", the name that commands give as their
    // target.
    ASSERT_EQ(r, gensym("menubar")->s_thing);
    // With a count of 0 the argument pointer is null, so a handler has to look at the count before
    // it reads an argument.
    for (const char *name : {"customabout", "windowmenuindex", "whatever"})
        object_method_typed(r, gensym(name), 0, nullptr, nullptr);
    EXPECT_TRUE(ints.empty());
    t_atom nine;
    atom_setlong(&nine, 9);
    object_method_typed(r, gensym("windowmenuindex"), 1, &nine, nullptr);
    // windowmenuindex passes its argument on, but customabout does not: given 9, it sends 1, the
    // number of the first Help item.
    object_method_typed(r, gensym("customabout"), 1, &nine, nullptr);
    std::vector<t_atom_long> got;
    for (auto &i : ints) got.push_back(i.second);
    EXPECT_EQ((std::vector<t_atom_long>{9, 1}), got);
}

TEST_F(MenubarObject, ATargetThatIsMissingIsWarnedAbout)
{
    // Takes the application away; TearDown restores the binding that SetUp saved.
    gensym("zol")->s_thing = nullptr;
    t_object *x = keep(make({}));
    t_atom one;
    atom_setlong(&one, 1);
    object_method_typed(x, gensym("int"), 1, &one, nullptr);
    ConsoleCapture console;
    // No script was read, so New and Save have no numbers and are passed on as newjpatcher and
    // windsave. Each finds no target and is warned about once.
    object_method_typed(menubar_receiver(), gensym("customnew"), 1, &one, nullptr);
    object_method_typed(menubar_receiver(), gensym("customsave"), 1, &one, nullptr);
    EXPECT_EQ(1u, console.count("method newjpatcher called on invalid object"));
    EXPECT_EQ(1u, console.count("method windsave called on invalid object"));
}

TEST_F(MenubarObject, BackToTheStandardBarIsDeferred)
{
    t_object *x = keep(make({}));
    t_atom one;
    atom_setlong(&one, 1);
    object_method_typed(x, gensym("int"), 1, &one, nullptr);
    object_method_typed(menubar_receiver(), gensym("backtozol"), 1, &one, nullptr);
    EXPECT_TRUE(menubar_active(x));  // not yet: low priority
    EXPECT_NE((std::vector<std::string>{"Standard"}), bar_titles());
    // Each round serves the queue on this thread. The limit of 8 makes a switch that never comes a
    // failed check instead of an endless loop.
    for (int i = 0; i < 8 && menubar_active(x); ++i) sched_dequeue();
    EXPECT_FALSE(menubar_active(x));
    EXPECT_EQ((std::vector<std::string>{"Standard"}), bar_titles());
}

TEST_F(MenubarObject, AssistNamesTheMenus)
{
    t_object *x = keep(make({6}));
    script(x, {"about x", "menutitle 5 Tools", "end"});
    char text[ZOL_ASSIST_SIZE];
    // Outlet 4 is menu 5, which has a title, so the title names it. Outlet 5 is menu 6, which has
    // none, so its number does.
    const struct { t_atom_long io, index; const char *text; } cases[] = {
        {ZOL_ASSIST_INLET, 0, "1 Enables Menus, 0 Disables Menus"},
        {ZOL_ASSIST_OUTLET, 0, "Help Menu Item Index Chosen"},
        {ZOL_ASSIST_OUTLET, 1, "File Menu Item Index Chosen"},
        {ZOL_ASSIST_OUTLET, 4, "Tools Menu Item Index Chosen"},
        {ZOL_ASSIST_OUTLET, 5, "Menu 6 Item Index Chosen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied for each case, so that the text of the case before cannot pass for this one.
        text[0] = 0;
        // An untyped call passes its arguments as pointers, hence the casts of the two numbers.
        object_method(x, gensym("assist"), nullptr, reinterpret_cast<void *>(c.io),
                      reinterpret_cast<void *>(c.index), text);
        EXPECT_STREQ(c.text, text);
    }
}

}  // namespace menubarobject_test
}  // namespace

namespace {
namespace menubarobject_test {

TEST_F(MenubarObject, BadInputIsRefusedWithItsText)
{
    // Cases that need an open script start with "about a". The box has 6 menus, so 5 and 6 are the
    // only numbers menutitle and item take: 4 and 7 are refused. appendpermanent reports its
    // errors under the name append.
    const struct {
        const char *name;
        std::vector<const char *> lines;  // sent to a fresh box with 6 menus
        const char *text;                 // the error, object as source
    } cases[] = {
        {"outside a script", {"menutitle 5 Tools"}, "menutitle: not reading a script"},
        {"item outside", {"item 5 1 Run"}, "item: not reading a script"},
        {"file outside", {"file 1 New"}, "file: not reading a script"},
        {"about alone", {"about"}, "about: bad or missing arguments"},
        {"apple alone", {"apple"}, "apple: bad or missing arguments"},
        {"file short", {"about a", "file 1"}, "file: bad or missing arguments"},
        {"edit not a number", {"about a", "edit x y"}, "edit: bad or missing arguments"},
        {"menutitle no words", {"about a", "menutitle 5"}, "menutitle: bad or missing arguments"},
        {"menutitle low", {"about a", "menutitle 4 X"}, "menutitle: index must be >= 5 (was 4)"},
        {"menutitle high", {"about a", "menutitle 7 X"},
         "menutitle: index must be <= 6 (was 7)"},
        {"item short", {"about a", "item 5 1"}, "item: bad or missing arguments"},
        {"item no numbers", {"about a", "item a b c"}, "item: bad or missing arguments"},
        {"item low", {"about a", "item 3 1 X"}, "item: 3 illegal as item number"},
        {"item high", {"about a", "item 9 1 X"}, "item: 9 illegal as item number"},
        {"item before title", {"about a", "item 5 1 X"},
         "item: menu 5 not initialized with menutitle message"},
        {"append short", {"append 5"}, "append: bad or missing arguments"},
        {"append high", {"append 70 1 X"}, "append: 70 illegal as item number"},
        {"appendpermanent low", {"appendpermanent 2 1 X"}, "append: 2 illegal as item number"},
        {"markitem", {"markitem 5 1 1"}, "markitem no longer supported"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *x = keep(make({6}));
        const std::string before = menubar_scripttext(x, true);
        ConsoleCapture console;
        for (const char *line : c.lines) send(x, line);
        const auto lines = console.lines();
        // Exactly one line: the last line sent is refused once, and a line before it brings no
        // message of its own.
        ASSERT_EQ(1u, lines.size()) << console.joined();
        EXPECT_EQ(c.text, lines[0].text);
        EXPECT_EQ(x, lines[0].source);
        EXPECT_EQ("", menubar_title(x, 5));
        // True when the first line does not begin with "about". A case that starts with about has
        // changed the script by that alone, so only the others must leave the text as it was.
        if (std::string(c.lines[0]).rfind("about", 0) != 0) {
            EXPECT_EQ(before, menubar_scripttext(x, true));
        }
    }
}

TEST_F(MenubarObject, AppendedItemsShowOnceAndPermanentOnesStay)
{
    t_object *x = keep(make({5, 3}));
    script(x, {"about A", "menutitle 5 Tools", "item 5 1 Run", "end"});
    // append and appendpermanent work after end, unlike item, which needs an open script.
    send(x, "append 5 2 Once");
    send(x, "appendpermanent 5 3 Always/K");
    t_atom one, zero;
    atom_setlong(&one, 1);
    atom_setlong(&zero, 0);
    t_jmenu *tools = jmenu_lookup(menubar_menuname(x, 5));
    ASSERT_NE(nullptr, tools);
    // Reads the live menu at each call, so one lambda serves before and after every switch.
    auto texts = [tools] {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= static_cast<int32_t>(tools->items.size()); ++i)
            out.push_back(jmenu_item_gettext(tools, i));
        return out;
    };
    object_method_typed(x, gensym("int"), 1, &one, nullptr);
    EXPECT_EQ((std::vector<std::string>{"Run", "Once", "Always"}), texts());
    object_method_typed(x, gensym("int"), 1, &zero, nullptr);
    // Switching on builds the menu from the script again. Once was never part of it and is gone;
    // Always was added to it and stays.
    object_method_typed(x, gensym("int"), 1, &one, nullptr);
    EXPECT_EQ((std::vector<std::string>{"Run", "Always"}), texts());
    // Appended while switched on: shown at once.
    send(x, "append 5 4 Now");
    EXPECT_EQ((std::vector<std::string>{"Run", "Always", "Now"}), texts());
    t_binbuf *b = binbuf_new();
    // Now is on show at this moment but is not saved, because only the script is written. The
    // permanent item is saved as a plain item line.
    object_method(x, gensym("save"), b);
    t_handle h = sysmem_newhandle(0);
    t_ptr_size size = 0;
    // The length comes back in size, and the string below is built from it, not from a closing
    // zero.
    ASSERT_EQ(0, binbuf_totext(b, h, &size));
    EXPECT_EQ("#N menubar 5 3;\r\n#X about A;\r\n#X closeitem;\r\n#X menutitle 5 Tools;\r\n"
              "#X item 5 1 Run;\r\n#X item 5 3 Always/K;\r\n#X end;\r\n",
              std::string(*h, size));
    sysmem_freehandle(h);
    object_free(b);
}

TEST_F(MenubarObject, SavingWritesTheNumbersFileAndEditItems)
{
    t_object *x = keep(make({}));
    script(x, {"about Zol Thing", "open 2", "newitem 1", "saveas 7", "file 1 (New/N",
               "edit 3 Copy", "end"});
    // With false the text begins with the line that creates the box. A box made without arguments
    // writes 4 menus and a 0 as its second argument.
    EXPECT_EQ("#N menubar 4 0;\r\n#X about Zol Thing;\r\n#X open 2;\r\n#X newitem 1;\r\n"
              "#X saveas 7;\r\n#X closeitem;\r\n#X file 1 (New/N;\r\n#X edit 3 Copy;\r\n"
              "#X end;\r\n",
              menubar_scripttext(x, false));
}

TEST_F(MenubarObject, CheckAndEnableReachTheMenusByNumber)
{
    t_object *x = keep(make({6}));
    script(x, {"about A", "menutitle 5 Tools", "item 5 1 Run", "item 5 2 Stop",
               "menutitle 6 More", "item 6 1 One", "end"});
    // checkitem and enableitem take 1 and 2 for the menus named customfile and customedit. Those
    // are not the box's own customfilemenu and customeditmenu, which are its menus 2 and 3, so the
    // test has to make them.
    t_jmenu *file = jmenu_new(gensym("customfile"), gensym("F"), 0, nullptr);
    t_jmenu *edit = jmenu_new(gensym("customedit"), gensym("E"), 0, nullptr);
    ASSERT_NE(nullptr, file);
    ASSERT_NE(nullptr, edit);
    for (t_jmenu *m : {file, edit})
        for (int i = 0; i < 2; ++i)
            jmenu_appendplain(m, jcommand_make(symbol_unique(), 0), "x", true);
    t_atom one;
    atom_setlong(&one, 1);
    object_method_typed(x, gensym("int"), 1, &one, nullptr);
    t_jmenu *tools = jmenu_lookup(menubar_menuname(x, 5));
    t_jmenu *more = jmenu_lookup(menubar_menuname(x, 6));
    const struct {
        const char *name;
        t_atom_long m, n;
        t_jmenu *menu;  // null: nothing changes anywhere
    } cases[] = {
        {"customfile", 1, 2, file}, {"customedit", 2, 1, edit}, {"own 5", 5, 2, tools},
        {"own 6", 6, 1, more},      {"3 nothing", 3, 1, nullptr}, {"7 nothing", 7, 1, nullptr},
        {"0 nothing", 0, 1, nullptr}, {"item past the end", 5, 9, nullptr},
    };
    // Flattens the checks and enabled states of all four menus, so a change that lands in the
    // wrong menu shows too.
    auto state = [&] {
        std::vector<int> out;
        for (t_jmenu *m : {file, edit, tools, more})
            for (t_jmenuitem *item : m->items) {
                out.push_back(item->checked);
                out.push_back(item->enabled);
            }
        return out;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> before = state();
        t_atom av[3];
        atom_setlong(&av[0], c.m);
        atom_setlong(&av[1], c.n);
        // The items start unchecked and enabled, so 1 for the check and 0 for enabling both change
        // something; a message that does nothing cannot pass.
        atom_setlong(&av[2], 1);
        object_method_typed(x, gensym("checkitem"), 3, av, nullptr);
        atom_setlong(&av[2], 0);
        object_method_typed(x, gensym("enableitem"), 3, av, nullptr);
        if (!c.menu) {
            EXPECT_EQ(before, state());
            continue;
        }
        t_jmenuitem *item = jmenu_item_at(c.menu, static_cast<int32_t>(c.n));
        ASSERT_NE(nullptr, item);
        EXPECT_TRUE(item->checked);
        EXPECT_FALSE(item->enabled);
        // Puts the item back as it was, which tests the other direction and lets the next case
        // start from the same state.
        atom_setlong(&av[2], 0);
        object_method_typed(x, gensym("checkitem"), 3, av, nullptr);
        atom_setlong(&av[2], 1);
        object_method_typed(x, gensym("enableitem"), 3, av, nullptr);
        EXPECT_FALSE(item->checked);
        EXPECT_TRUE(item->enabled);
    }
    // The box stops before the two menus that its messages reach are freed.
    object_method(x, gensym("stop"));
    jmenu_free(file);
    jmenu_free(edit);
}

}  // namespace menubarobject_test
}  // namespace

namespace {
namespace menubarobject_test {

TEST_F(MenubarObject, ASavedScriptReadsBackIntoANewBox)
{
    t_object *x = keep(make({6, 2}));
    script(x, {"about My App", "saveas 7", "menutitle 5 Tools", "item 5 1 Run/R",
               "item 5 2 (Stop", "menutitle 6 More", "end"});
    const std::string saved = menubar_scripttext(x, false);
    t_binbuf *b = binbuf_new();
    ASSERT_NE(nullptr, b);
    // Read up to its end: the box being read is then bound to "#X".
    const std::string ending = "#X end;\r\n";
    // The cut below is only right if the text really ends this way.
    ASSERT_EQ(ending, saved.substr(saved.size() - ending.size()));
    std::string text = saved.substr(0, saved.size() - ending.size());
    char *chars = text.data();
    ASSERT_EQ(0, binbuf_text(b, &chars, static_cast<t_atom_long>(text.size())));
    // The "#N" line creates the new box, and the "#X" lines that follow are sent to it.
    binbuf_eval(b, 0, nullptr, nullptr);
    object_free(b);
    t_object *newest = gensym("#X")->s_thing;
    ASSERT_NE(nullptr, newest);
    ASSERT_NE(x, newest);
    keep(newest);
    // The line that was cut off, sent by hand. It closes the script and also releases "#X", as the
    // last check shows.
    send(newest, "end");
    EXPECT_EQ(6, menubar_count(newest));
    EXPECT_EQ(saved, menubar_scripttext(newest, false));
    EXPECT_EQ(nullptr, gensym("#X")->s_thing);
}

TEST_F(MenubarObject, SwitchingFromAnotherThreadWaitsForTheMainThread)
{
    t_object *x = keep(make({}));
    std::thread worker([x] {
        t_atom one;
        atom_setlong(&one, 1);
        object_method_typed(x, gensym("int"), 1, &one, nullptr);
    });
    // Joined before the checks, so the message has surely been sent, while this thread has not yet
    // served its queue: the box must still be off.
    worker.join();
    EXPECT_FALSE(menubar_active(x));
    EXPECT_EQ((std::vector<std::string>{"Standard"}), bar_titles());
    for (int i = 0; i < 8 && !menubar_active(x); ++i) sched_dequeue();
    EXPECT_TRUE(menubar_active(x));
    EXPECT_EQ((std::vector<std::string>{"File", "Edit"}), bar_titles());
    // Freed while installed, which has to bring the standard bar back.
    object_free(x);
    // The box is the last object kept; taking it off the list stops TearDown from freeing it
    // twice.
    made.pop_back();
    EXPECT_EQ((std::vector<std::string>{"Standard"}), bar_titles());
}

}  // namespace menubarobject_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's context menu as built, before any showing: its title and header colour, plain
   commands greyed and renamed by their target or shown as headers, the group numbers of
   enumerating commands, enumerations the view keeps, an object's own items, the debugger
   output for an entry without a command or a choice no entry owns, and where a choice goes. */
#include "boxmouse_fixture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/popups/jpopupmenu_internal.h"
#include "kernel/object/console/post_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_atomarray.h"
#include "zol_jcolor.h"
#include "zol_jsvg.h"
#include "zol_sysmem.h"

namespace {
namespace boxmenu_build_test {

using namespace boxmouse_fixture;

// Builds a box's context and inlet menus without showing them, then reads back their items, ids,
// headers, colours and pictures and feeds chosen ids in by hand. Commands, their target and the
// view's enumeration methods are registered once per process, and each test names the commands it
// wants in a menu definition. The callbacks are plain functions, so they share one log: a test
// sets there what they should answer and finds there what they were sent. The log is reset before
// each test, and its view must be set again before a menu is built, since the target renames items
// through that view.
struct MenuLog {
    t_object *view = nullptr;
    t_ptr_int enabled = 1;
    const char *name = "";
    std::vector<std::string> chosen;
    std::vector<std::string> debug;
    std::vector<std::string> warnings;
    bool ownItems = false;    // the object adds its items for an object-specific command
    const char *title = "";   // what the held object's "getmenuclassname" writes
};

// The one log lives in a function so that it exists on first use, whichever callback or test comes
// first.
MenuLog &menuLog()
{
    static MenuLog log;
    return log;
}

// The commands' target: answers "updatecommand" and may rename the item through the view.
void *target_update(t_object *, t_symbol *, int32_t *) noexcept
{
    // The name is stored on every call, even when empty, and an empty name leaves the command's
    // own label in place. The value returned is the enabled state: 0 greys the item.
    object_obex_storesym(menuLog().view, gensym("getname"), gensym(menuLog().name));
    return reinterpret_cast<void *>(menuLog().enabled);
}

void *view_chosen(t_object *, t_symbol *s, int32_t, t_atom *) noexcept
{
    // Only the message name is kept, which is enough for a plain command, where no item has to be
    // told from another.
    menuLog().chosen.push_back(s->s_name);
    return nullptr;
}

void *view_enumerate(t_object *, t_symbol *, t_object *, int32_t *count, t_symbol ***items,
                     t_jsurface ***icons, void ***, t_object **, int32_t *) noexcept
{
    *count = 2;
    *items = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * 2));
    *icons = reinterpret_cast<t_jsurface **>(sysmem_newptrclear(sizeof(t_jsurface *) * 2));
    (*items)[0] = gensym("One");
    (*items)[1] = gensym("Two");
    // The keep flag is left alone here, so both arrays pass to the caller. They come from sysmem
    // for that reason, and the icon array is cleared so that its entries read as no icon.
    return nullptr;
}

void keepDebug(void *, const char *text)
{
    menuLog().debug.emplace_back(text);
}

void keepConsole(void *, t_object *, int32_t, int32_t, const char *text)
{
    // A null text becomes an empty string, because building a std::string from null is undefined.
    menuLog().warnings.emplace_back(text ? text : "");
}

// Items the view keeps for itself: the keep flag says they are not the caller's to free.
t_symbol *keptItems[2];

void *view_enumerate_kept(t_object *, t_symbol *, t_object *, int32_t *count, t_symbol ***items,
                          t_jsurface ***icons, void ***, t_object **, int32_t *keep) noexcept
{
    // The array is static and filled with the same symbols at each call. gensym returns one
    // pointer per name, so a test can compare the entries by pointer later.
    keptItems[0] = gensym("Kept One");
    keptItems[1] = gensym("Kept Two");
    *count = 2;
    *items = keptItems;
    *icons = nullptr;
    *keep = 1;
    return nullptr;
}

// A drawing the view hands out for items, held by the test that asks for them and freed at its
// end, while the toolkit still runs.
t_jsvg *drawn_svg = nullptr;

// Owns the drawing for the length of one test. Two items refer to the same drawing, and the
// enumeration passes the pointer on without giving it away.
struct HeldDrawing {
    HeldDrawing()
    {
        drawn_svg = jsvg_create_from_xmlstring(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
            "<rect width=\"8\" height=\"8\" fill=\"red\"/></svg>");
    }
    ~HeldDrawing()
    {
        if (drawn_svg) jsvg_destroy(drawn_svg);
        // The pointer is cleared so that an enumeration after the test hands out null and not a
        // destroyed drawing.
        drawn_svg = nullptr;
    }
    // A copy would destroy the same drawing a second time.
    HeldDrawing(const HeldDrawing &) = delete;
    HeldDrawing &operator=(const HeldDrawing &) = delete;
};

// Items with drawings in the second icon array, one of them inside a submenu.
void *view_enumerate_drawn(t_object *, t_symbol *, t_object *, int32_t *count, t_symbol ***items,
                           t_jsurface ***icons, t_jsvg ***drawn, t_object **values,
                           int32_t *) noexcept
{
    // The two marker entries open and close a submenu and are not items themselves, so five
    // entries give three: Drawn, Plain and Drawn Inside.
    const char *texts[] = {"Drawn", "Plain", "##pushsubmenu##", "Drawn Inside", "##popsubmenu##"};
    const int32_t n = 5;
    *count = n;
    *items = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * n));
    *icons = reinterpret_cast<t_jsurface **>(sysmem_newptrclear(sizeof(t_jsurface *) * n));
    *drawn = reinterpret_cast<t_jsvg **>(sysmem_newptrclear(sizeof(t_jsvg *) * n));
    // The values array runs parallel to the items, with one atom for each of the five entries.
    t_atom labels[n];
    for (int32_t i = 0; i < n; ++i) {
        (*items)[i] = gensym(texts[i]);
        atom_setsym(&labels[i], gensym("Sub"));
    }
    (*drawn)[0] = (*drawn)[3] = drawn_svg;
    *values = reinterpret_cast<t_object *>(atomarray_new(n, labels));
    return nullptr;
}

// A chosen enumerated item as the view hears it: the command, the index and the text.
void *view_chosen_item(t_object *, t_symbol *s, int32_t argc, t_atom *argv) noexcept
{
    std::string line = s->s_name;
    // The arguments are read only when all four are there, otherwise the line is the bare message
    // name. A choice of the second kept item reads "zp_mb_kept 1 Kept Two".
    if (argc == 4)
        line += " " + std::to_string(atom_getlong(argv)) + " " + atom_getsym(argv + 1)->s_name;
    menuLog().chosen.push_back(line);
    return nullptr;
}

// An object-specific command: the object adds its own items, or none.
void *view_own_items(t_object *, t_object *, t_ptr_int base, t_jpopupmenu *menu) noexcept
{
    // The base carries the command's group in its high half and leaves the low bits to the object,
    // which puts its own item number there, here 3.
    if (menuLog().ownItems) jpopupmenu_additem(menu, int32_t(base) | 3, "Own Item", nullptr, 0, 0, nullptr);
    return nullptr;
}

// The chosen item as the target hears it: index, text, the box and the values.
void *zol_chosen(t_object *, t_symbol *s, int32_t argc, t_atom *argv) noexcept
{
    std::string line = s->s_name;
    // The third argument is only tested for being an object, so the line ends in "box" or "nobox"
    // without depending on which box it was.
    if (argc == 4)
        line += " " + std::to_string(atom_getlong(argv)) + " " + atom_getsym(argv + 1)->s_name +
                (atom_getobj(argv + 2) ? " box" : " nobox");
    menuLog().chosen.push_back(line);
    return nullptr;
}

void *titled_getmenuclassname(t_object *, t_symbol **name) noexcept
{
    // With an empty title nothing is written, which is the case where the menu has to fall back on
    // the class name.
    if (name && *menuLog().title) *name = gensym(menuLog().title);
    return nullptr;
}

// Declared ahead because the class and its constructor need each other: the class is made with
// titled_new, and titled_new allocates from the class.
t_class *titledClass();

void *titled_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_object *>(object_alloc(titledClass()));
    if (x) outlet_new(x, nullptr);
    return x;
}

t_class *titledClass()
{
    // The static makes the class on the first call and returns the same one afterwards, so it is
    // registered once however many tests ask for it.
    static t_class *c = [] {
        t_class *made = class_new("zpmenutitled", as_method(titled_new), nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(titled_getmenuclassname), "getmenuclassname", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// What "zol" is bound to while a test runs: a recorder of the commands sent to it.
t_object *zolRecorder()
{
    // The recorder understands a single message, the one the test command sends. It is made once
    // and kept, and a test binds it to "zol" only for as long as it needs it.
    static t_object *made = [] {
        t_class *c = class_new("zpmenuzol", nullptr, nullptr, sizeof(t_object), nullptr, 0, 0);
        class_addmethod(c, as_method(zol_chosen), "zp_mb_tozol", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), c);
        return static_cast<t_object *>(object_alloc(c));
    }();
    return made;
}

// The test commands, their target and the view's enumeration, made once for the process.
t_object *menuTarget()
{
    // Commands and view methods stay registered for the life of the process, so this block must
    // run once, and later calls just return the target.
    static t_object *target = [] {
        t_class *c = class_new("zpmenubuildtarget", nullptr, nullptr, sizeof(t_object), nullptr, 0, 0);
        class_addmethod(c, as_method(target_update), "updatecommand", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        auto *made = static_cast<t_object *>(object_alloc(c));
        // Commands name their target by symbol, so the object is found through what that symbol is
        // bound to.
        gensym("zp_mb_target")->s_thing = made;
        struct Row {
            const char *name, *label, *enummsg;
            int32_t flags;
        };
        // An enumeration follows from a message name in the third column, whatever the flags:
        // "zp_mb_kept" and "zp_mb_drawn" have flags 0 and still enumerate. In the context menu the
        // two rows with flag 8 get a submenu each, while the kept items stand directly in the
        // menu. The row with 0x200 becomes a header, and the one with 0x2000 leaves its items to
        // the object.
        const Row rows[] = {{"zp_mb_plain", "Plain", "", 0},
                            {"zp_mb_first", "First Choices", "zp_mb_enummsg", 8},
                            {"zp_mb_second", "Second Choices", "zp_mb_enummsg", 8},
                            {"zp_mb_header", "Header Label", "", 0x200},
                            {"zp_mb_kept", "Kept", "zp_mb_keptmsg", 0},
                            {"zp_mb_own", "Own", "zp_mb_ownmsg", 0x2000},
                            {"zp_mb_tozol", "To Zol", "", 0},
                            {"zp_mb_drawn", "Drawn Choices", "zp_mb_drawnmsg", 0}};
        for (const Row &row : rows) {
            // Fields that are not set below start as null or 0.
            t_jcommand_fields fields = {};
            fields.name = gensym(row.name);
            fields.label = gensym(row.label);
            fields.target = gensym(std::string(row.name) == "zp_mb_tozol" ? "zol" : "zp_mb_target");
            fields.enummsg = gensym(row.enummsg);
            fields.flags = row.flags;
            jcommand_new(&fields);
        }
        // A choice goes to the view, the target being other than "zol".
        t_class *view = canvas_fixture::view_class();
        class_addmethod(view, as_method(view_enumerate), "zp_mb_enummsg", ZOL_ARG_CANT, 0);
        class_addmethod(view, as_method(view_chosen), "zp_mb_plain", ZOL_ARG_GIMME, 0);
        class_addmethod(view, as_method(view_enumerate_kept), "zp_mb_keptmsg", ZOL_ARG_CANT, 0);
        class_addmethod(view, as_method(view_own_items), "zp_mb_ownmsg", ZOL_ARG_CANT, 0);
        class_addmethod(view, as_method(view_enumerate_drawn), "zp_mb_drawnmsg", ZOL_ARG_CANT, 0);
        // These commands have several items to choose from, so their method records the index and
        // text as well as the name.
        for (const char *name : {"zp_mb_first", "zp_mb_second", "zp_mb_kept"})
            class_addmethod(view, as_method(view_chosen_item), name, ZOL_ARG_GIMME, 0);
        return made;
    }();
    return target;
}

struct Shown {
    std::string text;
    int id;
    bool enabled;
};

// The items of a menu, titles left out, and after each submenu's entry its own items.
void collect(const juce::PopupMenu &menu, std::vector<Shown> &out)
{
    // Only the order of the walk tells where an item sits: a submenu's entry comes first and its
    // items follow, as in "First Choices", "One", "Two".
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        if (item.isSeparator || item.isSectionHeader) continue;
        out.push_back({item.text.toStdString(), item.itemID, item.isEnabled});
        if (item.subMenu) collect(*item.subMenu, out);
    }
}

class BoxMenuBuild : public BoxMouseTest {
protected:
    void SetUp() override
    {
        BoxMouseTest::SetUp();
        // The commands must be registered before a test builds a menu that names them.
        menuTarget();
        // The reset also clears the view pointer, so the view is stored after it and not before.
        menuLog() = {};
        menuLog().view = canvas->getView();
        // The theme's circle fill, as the interface definition gives it at start-up.
        double rgba[4] = {0, 0, 0, 0};
        // The colour is defined only if the process has none yet, so an existing definition is
        // left as it is.
        if (jcolor_getcolor(gensym("patcher_circle_fill"), rgba, nullptr) != ZOL_ERR_NONE) {
            const double fill[4] = {0.35, 0.35, 0.35, 1.0};
            jcolor_define(gensym("patcher_circle_fill"), fill, nullptr, ZOL_JCOLOR_SINGLE, nullptr,
                          nullptr);
        }
    }
    void TearDown() override
    {
        debugout_sethook(nullptr, nullptr);
        console_sethook(nullptr, nullptr);
        // Menu definitions are found by name across the process, so one left behind would be seen
        // by the next test. A test makes just some of these, and names that are not found are
        // skipped.
        for (const char *name : {"modifymenu", "zp_mb_submenu", "boxinletmenu"})
            if (t_jmenu *m = jmenu_lookup(gensym(name))) jmenu_free(m);
        BoxMouseTest::TearDown();
    }
    static void makeMenu(const char *name, std::vector<const char *> entries)
    {
        std::vector<t_atom> names(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) atom_setsym(&names[i], gensym(entries[i]));
        jmenu_new(gensym(name), nullptr, int32_t(names.size()), names.data());
    }
    std::vector<Shown> built()
    {
        std::vector<Shown> out;
        // The built menu is released on return, which is why the items are copied out as plain
        // values. No menu and a menu without items both give an empty list.
        BoxComponent::BuiltMenuPtr menu = comp(b)->buildContextMenu(canvas.get());
        if (menu) collect(BoxComponent::popupOf(*menu)->menu, out);
        return out;
    }
    // The section headers of the box's built menu, in order; empty when none was built.
    static std::vector<std::string> headersOf(const BoxComponent::BuiltMenu &menu)
    {
        std::vector<std::string> out;
        // Only the top level is walked, so headers inside submenus are not in the list.
        for (juce::PopupMenu::MenuItemIterator it(BoxComponent::popupOf(menu)->menu); it.next();)
            if (it.getItem().isSectionHeader) out.push_back(it.getItem().text.toStdString());
        return out;
    }
};

TEST_F(BoxMenuBuild, APlainCommandIsGreyedAndRenamedByItsTarget)
{
    makeMenu("modifymenu", {"zp_mb_plain"});
    struct Case {
        const char *name;
        t_ptr_int enabled;
        const char *rename;
        std::string text;
        bool shownEnabled;
    };
    const Case cases[] = {
        {"enabled", 1, "", "Plain", true},
        {"greyed", 0, "", "Plain", false},
        {"renamed", 1, "Plain Again", "Plain Again", true},
        {"renamed and greyed", 0, "Other", "Other", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The target is asked while the menu is built, so its answers have to be set before
        // built() is called.
        menuLog().enabled = k.enabled;
        menuLog().name = k.rename;
        const std::vector<Shown> items = built();
        ASSERT_EQ(1u, items.size());
        EXPECT_EQ(k.text, items[0].text);
        EXPECT_EQ(k.shownEnabled, items[0].enabled);
    }
}

TEST_F(BoxMenuBuild, GroupNumbersCountFromAHundredAndStayForLaterPopups)
{
    makeMenu("modifymenu", {"zp_mb_first", "zp_mb_second"});
    auto groups = [&] {
        std::vector<int> out;
        // An enumerated id holds the group with bit 0x4000 in its high half and the item's index
        // in the low half. Group 100 gives 0x4064 there, and masking the bit off returns 100. The
        // entries that open a submenu have id 0 and are left out.
        for (const Shown &s : built())
            if (s.id != 0) out.push_back(((s.id >> 16) & 0xffff) & ~0x4000);
        return out;
    };
    const std::vector<int> first = groups();
    // Each command enumerates two items, so each group number appears twice.
    EXPECT_EQ((std::vector<int>{100, 100, 101, 101}), first);
    EXPECT_EQ(first, groups());
    // The enumerated items of each are there, in their submenus.
    std::vector<std::string> texts;
    for (const Shown &s : built()) texts.push_back(s.text);
    EXPECT_EQ((std::vector<std::string>{"First Choices", "One", "Two", "Second Choices", "One",
                                        "Two"}),
              texts);
}

TEST_F(BoxMenuBuild, BadEntriesAndChoicesGoToTheDebuggerOutputOnly)
{
    makeMenu("zp_mb_submenu", {"zp_mb_plain"});
    // The second entry names a menu and not a command. It is reported by its position counted from
    // 1, hence index 2, and the plain command beside it still gives a menu.
    makeMenu("modifymenu", {"zp_mb_plain", "zp_mb_submenu"});
    // The hook has to be in place before the build, because the message about the bad entry comes
    // from there.
    debugout_sethook(keepDebug, nullptr);
    BoxComponent::BuiltMenuPtr menu = comp(b)->buildContextMenu(canvas.get());
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(std::vector<std::string>{"item without a command index 2\n"}, menuLog().debug);
    struct Case {
        const char *name;
        int32_t chosen;
        std::vector<std::string> debug;
        std::vector<std::string> chosenSent;
    };
    t_jmenuitem *plain = jmenu_lookup(gensym("modifymenu"))->items[0];
    // A plain command's id has its number in the high half, taken from data when that is set and
    // from id otherwise, with 0 in the low half. The unknown id below splits the same way, so (7
    // << 16) | 3 is reported as "7 3".
    const int32_t plainId = int32_t(plain->data ? plain->data : plain->id) << 16;
    const Case cases[] = {
        {"an unknown group", (7 << 16) | 3, {"no menu item found 7 3\n"}, {}},
        {"the plain command", plainId, {}, {"zp_mb_plain"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        menuLog().debug.clear();
        menuLog().chosen.clear();
        // The built menu is passed in with the chosen id, so a choice can be tried without showing
        // anything, and one menu serves both cases.
        comp(b)->chooseFromContextMenu(*menu, k.chosen);
        EXPECT_EQ(k.debug, menuLog().debug);
        EXPECT_EQ(k.chosenSent, menuLog().chosen);
    }
}

TEST_F(BoxMenuBuild, TheTitleIsTheObjectsMenuClassNameElseItsClassName)
{
    // The class has to be registered before a box can be made with its name.
    titledClass();
    makeMenu("modifymenu", {"zp_mb_plain"});
    t_object *titled = patcher_fixture::make_box(p, "zpmenutitled", 300, 200);
    ASSERT_NE(nullptr, titled);
    // The menu is built by the box's component, so the new box needs one in this canvas.
    canvas->addBoxComponent(titled);
    struct Case {
        const char *name;
        t_object *box;
        const char *written;
        std::string title;
    };
    const Case cases[] = {
        {"no such method", b, "", object_classname(jbox_get_object(b))->s_name},
        {"the method writes nothing", titled, "", "zpmenutitled"},
        {"the method writes a name", titled, "Named Thing", "Named Thing"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        menuLog().title = k.written;
        BoxComponent::BuiltMenuPtr menu = comp(k.box)->buildContextMenu(canvas.get());
        ASSERT_NE(nullptr, menu);
        const std::vector<std::string> headers = headersOf(*menu);
        // This is an assertion that stops the test, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(headers.empty());
        EXPECT_EQ(k.title, headers.front());
    }
}

TEST_F(BoxMenuBuild, AHeaderCommandAddsItsLabelAsAHeaderAndNoItem)
{
    makeMenu("modifymenu", {"zp_mb_header", "zp_mb_plain"});
    struct Case {
        const char *name, *rename, *header;
    };
    // A replacement label from the target renames the items, never the header.
    const Case cases[] = {{"its label", "", "Header Label"}, {"renamed", "Other Name", "Header Label"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        menuLog().name = k.rename;
        BoxComponent::BuiltMenuPtr menu = comp(b)->buildContextMenu(canvas.get());
        ASSERT_NE(nullptr, menu);
        const std::vector<std::string> headers = headersOf(*menu);
        // The title is the first header and the command's label the second. Both commands share
        // one target, so the rename reaches both, and just the plain item shows it.
        ASSERT_EQ(2u, headers.size());
        EXPECT_EQ(k.header, headers[1]);
        std::vector<Shown> items;
        collect(BoxComponent::popupOf(*menu)->menu, items);
        ASSERT_EQ(1u, items.size());
        EXPECT_EQ(k.rename[0] ? k.rename : "Plain", items[0].text);
    }
}

TEST_F(BoxMenuBuild, KeptEnumerationsStayTheViewsAndShowTheirItems)
{
    makeMenu("modifymenu", {"zp_mb_kept"});
    // The second pass enumerates again, after the first menu and whatever it released are gone.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<std::string> texts;
        for (const Shown &s : built()) texts.push_back(s.text);
        EXPECT_EQ((std::vector<std::string>{"Kept One", "Kept Two"}), texts);
    }
    // Still the view's, untouched (a freed array would have stopped the sanitizer before).
    EXPECT_EQ(gensym("Kept One"), keptItems[0]);
}

TEST_F(BoxMenuBuild, AnObjectSpecificCommandCountsOnlyWhenTheObjectAddsItems)
{
    makeMenu("modifymenu", {"zp_mb_own"});
    struct Case {
        const char *name;
        bool adds;
        std::vector<std::string> items;  // empty: no menu
    };
    const Case cases[] = {{"adds nothing", false, {}}, {"adds an item", true, {"Own Item"}}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        menuLog().ownItems = k.adds;
        BoxComponent::BuiltMenuPtr menu = comp(b)->buildContextMenu(canvas.get());
        // The object's command is the only entry, so when it adds nothing there is nothing to show
        // and no menu is returned, rather than one with a title alone.
        EXPECT_EQ(k.adds, menu != nullptr);
        if (!menu) continue;
        std::vector<Shown> items;
        collect(BoxComponent::popupOf(*menu)->menu, items);
        ASSERT_EQ(1u, items.size());
        EXPECT_EQ(k.items[0], items[0].text);
        // The object's ids carry the command's group with the enumerated bit.
        const t_jmenuitem *item = jmenu_lookup(gensym("modifymenu"))->items[0];
        // The group is read after the build, which is when it is assigned. The low bits are the 3
        // that the object chose.
        EXPECT_EQ(((item->group | 0x4000) << 16) | 3, items[0].id);
    }
}

TEST_F(BoxMenuBuild, AChoiceForZolGoesToItsObjectAndAnUnboundTargetWarns)
{
    makeMenu("modifymenu", {"zp_mb_tozol"});
    // Whatever "zol" is bound to is kept and put back at the end, since the symbol is shared by
    // the whole process.
    t_object *kept = gensym("zol")->s_thing;
    console_sethook(keepConsole, nullptr);
    struct Case {
        const char *name;
        t_object *bound;
        std::vector<std::string> chosen, warnings;
    };
    const Case cases[] = {
        {"bound", zolRecorder(), {"zp_mb_tozol 0 To Zol box"}, {}},
        {"unbound", nullptr, {}, {"method zp_mb_tozol called on invalid object"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The binding is changed for both the build and the choice. Without an object the item is
        // still built, and only the choice gives the warning.
        gensym("zol")->s_thing = k.bound;
        menuLog().chosen.clear();
        menuLog().warnings.clear();
        BoxComponent::BuiltMenuPtr menu = comp(b)->buildContextMenu(canvas.get());
        ASSERT_NE(nullptr, menu);
        std::vector<Shown> items;
        collect(BoxComponent::popupOf(*menu)->menu, items);
        ASSERT_EQ(1u, items.size());
        comp(b)->chooseFromContextMenu(*menu, items[0].id);
        EXPECT_EQ(k.chosen, menuLog().chosen);
        EXPECT_EQ(k.warnings, menuLog().warnings);
    }
    gensym("zol")->s_thing = kept;
}

TEST_F(BoxMenuBuild, BuildingEndsTheTextEditAndSelectsOnlyTheBox)
{
    makeMenu("modifymenu", {"zp_mb_plain"});
    // The other two boxes are selected and b is not, so the checks at the end show both that b was
    // added and that the old selection was dropped.
    selectBoxes({a, c});
    canvas->editBoxText(comp(b));
    ASSERT_TRUE(comp(b)->isEditingText());
    BoxComponent::BuiltMenuPtr menu = comp(b)->buildContextMenu(canvas.get());
    ASSERT_NE(nullptr, menu);
    EXPECT_FALSE(comp(b)->isEditingText());
    EXPECT_TRUE(isSelected(b));
    EXPECT_FALSE(isSelected(a));
    EXPECT_FALSE(isSelected(c));
}

TEST_F(BoxMenuBuild, TheMenuHeaderTakesTheThemesCircleFill)
{
    makeMenu("modifymenu", {"zp_mb_plain"});
    double was[4] = {0, 0, 0, 0};
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_getcolor(gensym("patcher_circle_fill"), was, nullptr));
    const double set[4] = {0.2, 0.4, 0.6, 1.0};
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_setoncolor(gensym("patcher_circle_fill"), set));
    BoxComponent::BuiltMenuPtr menu = comp(b)->buildContextMenu(canvas.get());
    // The theme is restored before the first assertion on the menu, so a failure there cannot
    // leave the changed colour to later tests. It also shows that the menu took its colour when it
    // was built.
    jcolor_setoncolor(gensym("patcher_circle_fill"), was);
    ASSERT_NE(nullptr, menu);
    const juce::Colour header =
        BoxComponent::popupOf(*menu)->lookandfeel.findColour(juce::PopupMenu::headerTextColourId);
    // Both sides are compared as packed bytes: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, so the
    // value is 0xff336699.
    EXPECT_EQ(juce::Colour::fromFloatRGBA(0.2f, 0.4f, 0.6f, 1.0f).getARGB(), header.getARGB());
}

// The header colour of a menu or submenu as its look will draw it.
juce::Colour headerOf(const t_jpopupmenu *menu)
{
    return menu->lookandfeel.findColour(juce::PopupMenu::headerTextColourId);
}

juce::Colour colourOf(const double rgba[4])
{
    // Expected colours are packed to 8 bits a channel, so that they can be compared exactly with
    // what a look returns.
    return juce::Colour(jcolor_pack_argb(rgba));
}

TEST_F(BoxMenuBuild, TheInletMenuNumbersItsCommandsFromFiveHundredAtEachBuild)
{
    makeMenu("boxinletmenu", {"zp_mb_first", "zp_mb_kept"});
    t_jmenu *definition = jmenu_lookup(gensym("boxinletmenu"));
    ASSERT_NE(nullptr, definition);
    // The ids are built as in the context menu, but from group 500: 500 | 0x4000 is 0x41f4, so the
    // first item is 0x41f40000 and the next command starts at 0x41f50000. Both stay positive in 32
    // bits.
    const int32_t first = (500 | 0x4000) << 16, second = (501 | 0x4000) << 16;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // A number left from elsewhere does not stay: each build numbers afresh.
        definition->items[0]->group = 7;
        BoxComponent::BuiltMenuPtr menu = comp(b)->buildInletMenu(canvas.get());
        ASSERT_NE(nullptr, menu);
        std::vector<Shown> items;
        collect(BoxComponent::popupOf(*menu)->menu, items);
        std::vector<std::pair<std::string, int>> shown;
        for (const Shown &item : items) shown.emplace_back(item.text, item.id);
        // The items of both commands stand directly in the menu, under a header for each command
        // and without a submenu, even for the command that gets one in the context menu.
        EXPECT_EQ((std::vector<std::pair<std::string, int>>{
                      {"One", first}, {"Two", first | 1}, {"Kept One", second}, {"Kept Two", second | 1}}),
                  shown);
        EXPECT_EQ((std::vector<std::string>{"First Choices", "Kept"}), headersOf(*menu));
        EXPECT_EQ(500, definition->items[0]->group);
        EXPECT_EQ(501, definition->items[1]->group);
        // A choice goes back to its command with its index and text; a kept enumeration stays
        // the view's (freeing it would stop the sanitizer).
        menuLog().chosen.clear();
        // The later command is chosen first, so the log's order shows that each id was resolved by
        // itself. second | 1 is the second item of the kept list.
        comp(b)->chooseFromInletMenu(*menu, second | 1);
        comp(b)->chooseFromInletMenu(*menu, first);
        EXPECT_EQ((std::vector<std::string>{"zp_mb_kept 1 Kept Two", "zp_mb_first 0 One"}),
                  menuLog().chosen);
    }
    EXPECT_EQ(gensym("Kept One"), keptItems[0]);
}

TEST_F(BoxMenuBuild, HeaderColoursComeFromTheCommandsHeaderThemeColourElseTheLastOne)
{
    const double own[4] = {0.8, 0.1, 0.2, 1.0};
    // The name is that of the command followed by "_header". The other command has no such colour,
    // and that difference is what the cases below turn on.
    jcolor_define(gensym("zp_mb_first_header"), own, nullptr, ZOL_JCOLOR_SINGLE, nullptr, nullptr);
    double fill[4] = {0, 0, 0, 0};
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_getcolor(gensym("patcher_circle_fill"), fill, nullptr));
    // The fallback colour is read from a fresh popup with the standard style and not written down
    // here, so the test follows the look if it changes.
    t_jpopupmenu *plain = jpopupmenu_create();
    jpopupmenu_setstandardstyle(plain, 1, 0, 0);
    const juce::Colour standard = headerOf(plain);
    jpopupmenu_destroy(plain);
    struct Case {
        const char *name;
        bool inlet;
        std::vector<const char *> entries;
        // A context menu starts with the circle fill, and its submenus take the last colour set so
        // far. With the coloured command second, the first submenu therefore still has the fill.
        // The inlet cases expect a single colour, since that menu has no submenus.
        std::vector<juce::Colour> headers;  // the menu's, then each submenu's in order
    };
    // The second command has no colour of its own: it keeps the one set last in the popup.
    const Case cases[] = {
        {"context, own colour first", false, {"zp_mb_first", "zp_mb_second"},
         {colourOf(fill), colourOf(own), colourOf(own)}},
        {"context, own colour second", false, {"zp_mb_second", "zp_mb_first"},
         {colourOf(fill), colourOf(fill), colourOf(own)}},
        {"inlet, own colour first", true, {"zp_mb_first", "zp_mb_second"}, {colourOf(own)}},
        {"inlet, own colour last", true, {"zp_mb_second", "zp_mb_first"}, {colourOf(own)}},
        // Nothing themed: the look's own colour, so that the headers still show.
        {"inlet, no colour", true, {"zp_mb_second"}, {standard}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const char *name = k.inlet ? "boxinletmenu" : "modifymenu";
        // The cases reuse the same menu names with other entries, so the definition from an
        // earlier case is freed before the new one is made.
        if (t_jmenu *m = jmenu_lookup(gensym(name))) jmenu_free(m);
        makeMenu(name, k.entries);
        BoxComponent::BuiltMenuPtr menu =
            k.inlet ? comp(b)->buildInletMenu(canvas.get()) : comp(b)->buildContextMenu(canvas.get());
        ASSERT_NE(nullptr, menu);
        std::vector<juce::Colour> headers = {headerOf(BoxComponent::popupOf(*menu))};
        for (const t_jpopupmenu *sub : BoxComponent::submenusOf(*menu)) headers.push_back(headerOf(sub));
        // The sizes are settled first, because the loop below indexes both vectors with one
        // counter.
        ASSERT_EQ(k.headers.size(), headers.size());
        for (size_t i = 0; i < headers.size(); ++i)
            EXPECT_EQ(k.headers[i].getARGB(), headers[i].getARGB()) << i;
    }
}

TEST_F(BoxMenuBuild, DrawingsOfTheSecondIconArrayShowOnTheirItems)
{
    // Declared outside the loop, so the drawing exists before the first build and outlives each
    // menu that shows it.
    HeldDrawing held;
    ASSERT_NE(nullptr, drawn_svg);
    struct Case {
        const char *name;
        bool inlet;
    };
    const Case cases[] = {{"context menu", false}, {"inlet menu", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const char *name = k.inlet ? "boxinletmenu" : "modifymenu";
        if (t_jmenu *m = jmenu_lookup(gensym(name))) jmenu_free(m);
        makeMenu(name, {"zp_mb_drawn"});
        BoxComponent::BuiltMenuPtr menu =
            k.inlet ? comp(b)->buildInletMenu(canvas.get()) : comp(b)->buildContextMenu(canvas.get());
        ASSERT_NE(nullptr, menu);
        std::vector<std::pair<std::string, bool>> pictured;
        // The walk calls itself for submenus, which a lambda held by auto could not do by its own
        // name, hence the std::function captured by reference.
        std::function<void(const juce::PopupMenu &)> walk = [&](const juce::PopupMenu &m) {
            for (juce::PopupMenu::MenuItemIterator it(m); it.next();) {
                const juce::PopupMenu::Item &item = it.getItem();
                if (item.isSeparator || item.isSectionHeader) continue;
                // The entry that opens a submenu is not listed, only what is inside it, so the
                // expected list is the same for both menus.
                if (item.subMenu) {
                    walk(*item.subMenu);
                    continue;
                }
                // Only the presence of a picture is compared. "Plain" has a null entry in the
                // array and must show none, which proves that the pictures are matched to items by
                // index, also across the submenu markers.
                pictured.emplace_back(item.text.toStdString(), item.image != nullptr);
            }
        };
        walk(BoxComponent::popupOf(*menu)->menu);
        EXPECT_EQ((std::vector<std::pair<std::string, bool>>{
                      {"Drawn", true}, {"Plain", false}, {"Drawn Inside", true}}),
                  pictured);
    }
}

}  // namespace boxmenu_build_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's context menu as built, before any showing: plain commands greyed and renamed by
   their target, the group numbers of enumerating commands, and the debugger output for an
   entry without a command or a choice no entry owns. */
#include "boxmouse_fixture.h"

#include <string>
#include <vector>

#include "graphics/jpopupmenu_internal.h"
#include "kernel/object/post_internal.h"
#include "ui/windows/menu_internal.h"
#include "zol_sysmem.h"

namespace {
namespace boxmenu_build_test {

using namespace boxmouse_fixture;

// Builds the context menu of a fixture box from named menus and inspects the result without
// opening it. Test commands point at one target object, which answers the update request with the
// enabled state and name held in a shared log, while the view supplies the enumerated items and
// receives choices. The same log collects chosen commands and debugger lines. SetUp resets it for
// each test; the commands and target stay for the whole process.
struct MenuLog {
    t_object *view = nullptr;
    t_ptr_int enabled = 1;
    const char *name = "";
    std::vector<std::string> chosen;
    std::vector<std::string> debug;
};

MenuLog &menuLog()
{
    static MenuLog log;
    return log;
}

// The commands' target: answers "updatecommand" and may rename the item through the view.
void *target_update(t_object *, t_symbol *, int32_t *) noexcept
{
    // The new name travels through the view's "getname" entry, not the return value. It is stored
    // on every update, so an empty name replaces one left by an earlier case.
    object_obex_storesym(menuLog().view, gensym("getname"), gensym(menuLog().name));
    // The enabled state is returned as an integer in the pointer: 0 greys the item.
    return reinterpret_cast<void *>(menuLog().enabled);
}

void *view_chosen(t_object *, t_symbol *s, int32_t, t_atom *) noexcept
{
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
    // Both arrays come from the sysmem allocator and are handed over through the out parameters.
    // The icons are cleared, so neither item has one.
    return nullptr;
}

void keepDebug(void *, const char *text)
{
    menuLog().debug.emplace_back(text);
}

// The test commands, their target and the view's enumeration, made once for the process.
t_object *menuTarget()
{
    // The static runs this setup once, so later tests do not register the class, commands or view
    // methods again.
    static t_object *target = [] {
        t_class *c = class_new("zpmenubuildtarget", nullptr, nullptr, sizeof(t_object), nullptr, 0, 0);
        class_addmethod(c, as_method(target_update), "updatecommand", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        auto *made = static_cast<t_object *>(object_alloc(c));
        // Binding the object to the symbol lets commands find their target by name.
        gensym("zp_mb_target")->s_thing = made;
        struct Row {
            const char *name, *label, *enummsg;
            int32_t flags;
        };
        const Row rows[] = {{"zp_mb_plain", "Plain", "", 0},
                            {"zp_mb_first", "First Choices", "zp_mb_enummsg", 8},
                            {"zp_mb_second", "Second Choices", "zp_mb_enummsg", 8}};
        for (const Row &row : rows) {
            t_jcommand_fields fields = {};
            fields.name = gensym(row.name);
            fields.label = gensym(row.label);
            fields.target = gensym("zp_mb_target");
            fields.enummsg = gensym(row.enummsg);
            fields.flags = row.flags;
            jcommand_new(&fields);
        }
        // A choice goes to the view, the target being other than "zol".
        t_class *view = canvas_fixture::view_class();
        // Two of the commands share this message, so both submenus list the same "One" and "Two".
        class_addmethod(view, as_method(view_enumerate), "zp_mb_enummsg", ZOL_ARG_CANT, 0);
        class_addmethod(view, as_method(view_chosen), "zp_mb_plain", ZOL_ARG_GIMME, 0);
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
    // The walk is depth first: an entry is followed by its submenu's items before the next entry,
    // giving "First Choices", "One", "Two", "Second Choices" and so on.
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
        menuTarget();
        // The reset also clears the view, so the view has to be set after it.
        menuLog() = {};
        menuLog().view = canvas->getView();
    }
    void TearDown() override
    {
        // The hook is removed first, so nothing printed during the teardown below reaches the log.
        debugout_sethook(nullptr, nullptr);
        // Menus are registered by name and would be seen by the next test. A test need not make
        // both, hence the lookup before freeing.
        for (const char *name : {"modifymenu", "zp_mb_submenu"})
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
        // The built menu lives just for this call, so the items are copied out as plain values. A
        // null menu gives an empty list.
        BoxComponent::BuiltMenuPtr menu = comp(b)->buildContextMenu(canvas.get());
        if (menu) collect(BoxComponent::popupOf(*menu)->menu, out);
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
        // The log is set before building, because the target is asked for its state while the menu
        // is built.
        menuLog().enabled = k.enabled;
        menuLog().name = k.rename;
        const std::vector<Shown> items = built();
        // Stops the test when the count is wrong, which keeps items[0] below in range.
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
        // The group sits in the upper 16 bits of an id. The first mask drops any sign bits the
        // shift brings in, the second clears bit 0x4000: 0x4064 and 0x0064 both read as 100.
        // Entries with id 0, here the two submenu entries, are left out.
        for (const Shown &s : built())
            if (s.id != 0) out.push_back(((s.id >> 16) & 0xffff) & ~0x4000);
        return out;
    };
    const std::vector<int> first = groups();
    // Two items for each of two submenus: 100 twice, then 101 twice.
    EXPECT_EQ((std::vector<int>{100, 100, 101, 101}), first);
    // A second build must give the same numbers again, not go on to 102 and 103.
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
    // The second entry names a menu, not a command, so the build reports it. The index in the
    // message counts from one.
    makeMenu("modifymenu", {"zp_mb_plain", "zp_mb_submenu"});
    // Hooked before the build, since the first message comes from building.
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
    // Puts the entry's number in the upper half and leaves the lower half 0, the same layout as
    // the ids above. The number is data when that is set, otherwise id.
    const int32_t plainId = int32_t(plain->data ? plain->data : plain->id) << 16;
    // The first id splits into group 7 and item 3, which no entry owns, so it yields a message and
    // no command. The second yields a command and no message.
    const Case cases[] = {
        {"an unknown group", (7 << 16) | 3, {"no menu item found 7 3\n"}, {}},
        {"the plain command", plainId, {}, {"zp_mb_plain"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        menuLog().debug.clear();
        menuLog().chosen.clear();
        // The same built menu serves both choices, so it must stay alive through the loop.
        comp(b)->chooseFromContextMenu(*menu, k.chosen);
        EXPECT_EQ(k.debug, menuLog().debug);
        EXPECT_EQ(k.chosenSent, menuLog().chosen);
    }
}

}  // namespace boxmenu_build_test
}  // namespace

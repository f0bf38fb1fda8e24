// SPDX-License-Identifier: GPL-3.0-or-later
/* What the window list passes on: every window's owner hears when the application comes to
   the front or goes behind and when the scroll-bar setting changes; a window message sent by
   a Window-menu item tells the custom menu bar that item's place in its menu. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "tests/ui/windows/frames/close_owner.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/frames/windowbroadcast_internal.h"
#include "ui/windows/menus/windowmenuindex_internal.h"
#include "zol_windows.h"

namespace {
namespace windowbroadcast_test {

using namespace close_owner;
using Lines = std::vector<std::string>;

// Opens windows with recording owners, sends the window layer's news and compares what each owner
// heard; a second group of tests puts a recording object in the menu bar's place and checks the
// item positions it is told. Taking an owner's log also empties it, so a check covers just what
// came since the one before. The menu tests share a fixture that swaps the object bound to the
// symbol "menubar", builds a small menu and later puts the old binding back. Windows are opened
// before anything is sent, since the news reaches owners through the list of windows.
class WindowBroadcast : public window_owner::WindowTest {};

TEST_F(WindowBroadcast, EveryOwnerHearsTheNewsOnce)
{
    struct Case {
        const char *name;
        void (*send)();
        std::string heard;
    };
    // The active state arrives as 0 or 1 whatever number was sent: 5 must be heard as
    // "processactive 1", the same text as for 1. The scroll-bar news carries no number at all.
    const Case cases[] = {
        {"front", [] { jwind_broadcast_processactive(1); }, "processactive 1"},
        {"behind", [] { jwind_broadcast_processactive(0); }, "processactive 0"},
        {"any nonzero is front", [] { jwind_broadcast_processactive(5); }, "processactive 1"},
        {"scroll bars", [] { jwind_broadcast_scrollbarmode(); }, "refreshscrollbarmode"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloseOwner a, b, plain(false);
        for (CloseOwner *o : {&a, &b, &plain}) ASSERT_NE(nullptr, o->open());
        c.send();
        EXPECT_EQ(Lines{c.heard}, a.take());
        EXPECT_EQ(Lines{c.heard}, b.take());
        EXPECT_TRUE(plain.take().empty());  // no such method: nothing, and the walk goes on
    }
}

TEST_F(WindowBroadcast, TheCallbacksAnswerZeroSoTheWalkReachesEveryOwner)
{
    CloseOwner a, b;
    ASSERT_NE(nullptr, a.open());
    ASSERT_NE(nullptr, b.open());
    using Iterator = t_atom_long (*)(t_object *, void *, t_object *);
    // Passes both callbacks to "iterate" directly, without the broadcast functions around them. A
    // null result means that no callback ended the walk early, and one entry in both logs shows
    // that it passed each owner once although it was started from a's window.
    for (Iterator callback : {&jwind_processactive_broadcast, &jwind_scrollbarmode_broadcast}) {
        EXPECT_EQ(nullptr, object_method(a.window(), gensym("iterate"),
                                         reinterpret_cast<void *>(callback), nullptr));
        EXPECT_EQ(1u, a.take().size());
        EXPECT_EQ(1u, b.take().size());
    }
}

// Stands in for the custom menu bar: records the positions it is told.
struct Bar {
    t_object ob;
    // A pointer, not a vector of its own: the class is registered with a size and no constructor,
    // so a C++ member would never be constructed. The fixture points it at its own list.
    std::vector<t_atom_long> *told;
};

void *bar_windowmenuindex(Bar *x, t_symbol *, int32_t ac, t_atom *av)
{
    // Anything but exactly one integer is recorded as -1000, which no case expects, so a malformed
    // message fails the comparison instead of passing unseen.
    if (ac == 1 && atom_gettype(av) == atomtype_long) x->told->push_back(atom_getlong(av));
    else x->told->push_back(-1000);
    return nullptr;
}

t_class *bar_class()
{
    static t_class *const c = [] {
        t_class *k = class_new("zwbmenubar", nullptr, nullptr, sizeof(Bar), nullptr, 0);
        class_addmethod(k, as_method(bar_windowmenuindex), "windowmenuindex", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

class WindowMenuIndex : public window_owner::WindowTest {
protected:
    void SetUp() override
    {
        window_owner::WindowTest::SetUp();
        if (IsSkipped()) return;
        saved = gensym("menubar")->s_thing;
        bar = static_cast<Bar *>(object_alloc(bar_class()));
        bar->told = &told;
        gensym("menubar")->s_thing = &bar->ob;
        for (const char *name : {"zwb_first", "zwb_second", "zwb_third"})
            jcommand_make(gensym(name), 0);
        t_atom names[4];
        atom_setsym(&names[0], gensym("zwb_first"));
        // The separator takes a place of its own: zwb_first is at 1, the separator at 2,
        // zwb_second at 3 and zwb_third at 4.
        atom_setsym(&names[1], gensym("-"));
        atom_setsym(&names[2], gensym("zwb_second"));
        atom_setsym(&names[3], gensym("zwb_third"));
        menu = jmenu_new(gensym("zwb_windows"), gensym("Windows"), 4, names);
    }
    void TearDown() override
    {
        // bar is still null when SetUp stopped at a skipped test; then nothing was bound and
        // nothing may be restored.
        if (bar) {
            gensym("menubar")->s_thing = saved;
            object_free(&bar->ob);
            bar = nullptr;
        }
        window_owner::WindowTest::TearDown();
    }
    // Positions count from 1. A result of 0 means that there is no item at that position.
    int32_t idAt(int32_t position)
    {
        t_jmenuitem *item = jmenu_item_at(menu, position);
        return item ? item->id : 0;
    }
    t_object *saved = nullptr;
    Bar *bar = nullptr;
    t_jmenu *menu = nullptr;
    std::vector<t_atom_long> told;
};

TEST_F(WindowMenuIndex, TheBarHearsTheItemsPlaceInItsMenu)
{
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(0, idAt(4));
    // Counts up to the first id that no menu item has, so the "no such item" case cannot hit an
    // item of some other menu by chance.
    int32_t unknown = 1;
    while (jmenu_itembyid(unknown)) ++unknown;
    struct Case {
        const char *name;
        int32_t id;
        std::vector<t_atom_long> want;
    };
    const Case cases[] = {{"first", idAt(1), {1}},
                          {"after a separator", idAt(3), {3}},
                          {"last", idAt(4), {4}},
                          {"no such item", unknown, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        menubar_set_windowmenuindex(c.id);
        EXPECT_EQ(c.want, told);
    }
    // Nothing bound, or a freed object bound: nobody is told.
    told.clear();
    gensym("menubar")->s_thing = nullptr;
    menubar_set_windowmenuindex(idAt(1));
    Bar *gone = static_cast<Bar *>(object_alloc(bar_class()));
    gone->told = &told;
    object_free(&gone->ob);
    gensym("menubar")->s_thing = &gone->ob;
    menubar_set_windowmenuindex(idAt(1));
    gensym("menubar")->s_thing = &bar->ob;
    EXPECT_TRUE(told.empty());
}

TEST_F(WindowMenuIndex, WindowMessagesWithAnItemIdTellTheBar)
{
    ASSERT_NE(nullptr, menu);
    struct Case {
        const char *message;
        bool withId;
        std::vector<t_atom_long> want;
    };
    // The id sent is that of the item at place 3, so the bar must hear 3, the place and not the
    // id. Without the argument the window message is still sent, but the bar hears nothing.
    const Case cases[] = {{"sendwindowtoback", true, {3}},
                          {"sendwindowtoback", false, {}},
                          {"minimize", true, {3}},
                          {"minimize", false, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.message) + (c.withId ? " with id" : ""));
        CloseOwner owner(false);
        ASSERT_NE(nullptr, owner.open());
        told.clear();
        t_atom id;
        atom_setlong(&id, idAt(3));
        // The atom is passed either way; the count of 0 or 1 decides whether the window sees it.
        object_method_typed(owner.window(), gensym(c.message), c.withId ? 1 : 0, &id, nullptr);
        EXPECT_EQ(c.want, told);
    }
}

}  // namespace windowbroadcast_test
}  // namespace

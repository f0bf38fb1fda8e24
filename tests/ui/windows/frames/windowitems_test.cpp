// SPDX-License-Identifier: GPL-3.0-or-later
/* The shell's window list over real windows: listed windows come sorted by title in unsigned
   byte order with "<untitled>" for none and equal titles in the windows' order; windows whose
   "listwindow" or "visible" is 0 are left out; titles too long are cut between characters;
   marking all clean sets each window's patcher "dirty" 0. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/windowlist.h"
#include "patcher/document/jpatcher_dirty_internal.h"
#include "support/patcher_new.h"
#include "tests/ui/windows/frames/close_owner.h"
#include "tests/ui/windows/window_owner.h"
#include "zol_attr.h"
#include "zol_windows.h"

namespace {
namespace windowitems_test {

using Titles = std::vector<std::string>;

// Opens windows on owners it keeps itself and reads the shell's list back, filtered to those
// windows, because other tests' windows may be in the same list.
class WindowItems : public window_owner::WindowTest {
protected:
    // A window of a new owner with these attributes; kept until the test ends.
    t_object *listed(const char *title, char visible = 1, char listwindow = 1)
    {
        // Held by pointer so that an owner stays at its address when the vector grows; a window
        // has already been opened on it by then.
        owners.push_back(std::make_unique<window_owner::Owner>());
        window_owner::Owner &owner = *owners.back();
        owner->title = gensym(title);
        owner->visible = visible;
        owner->listwindow = listwindow;
        return open(owner);
    }
    // The collected titles of this test's windows, in the list's order.
    Titles collected()
    {
        t_linklist *list = windowlist_collect();
        Titles titles;
        // A null list counts as an empty one, so the result is then no titles rather than a crash.
        for (t_atom_long i = 0; list && i < linklist_getsize(list); ++i) {
            auto *item = static_cast<t_object *>(linklist_getindex(list, i));
            if (std::find(windows.begin(), windows.end(), windowitem_getwindow(item)) ==
                windows.end())
                continue;  // another test's window
            char title[WINDOWITEM_TITLE_SIZE];
            windowitem_gettitle(item, title);
            titles.emplace_back(title);
        }
        return titles;
    }
    void TearDown() override
    {
        windowlist_collect();  // lets go of the items of this test's windows
        WindowTest::TearDown();
        // The owners go last, after the base class has run its teardown, because the windows were
        // opened on them.
        owners.clear();
    }
    std::vector<std::unique_ptr<window_owner::Owner>> owners;
};

TEST_F(WindowItems, ListedWindowsComeInByteOrderOfTheirTitles)
{
    struct Case {
        const char *name;
        std::vector<const char *> titles;
        Titles want;
    };
    // The order is that of the byte values: '<' is 0x3c, 'A' 0x41, 'Z' 0x5a, 'b' 0x62 and 'z'
    // 0x7a, so capitals come before small letters and the untitled entry before both. The first
    // byte of the accented title is 0xc3, which is 195 unsigned and sorts last; compared as a
    // signed char it would be negative and sort first.
    const Case cases[] = {
        {"mixed case and none", {"beta", "Alpha", ""}, {"<untitled>", "Alpha", "beta"}},
        {"bytes above 127 after ASCII", {"\xc3\xa9t\xc3\xa9", "zeta", "Zeta"},
         {"Zeta", "zeta", "\xc3\xa9t\xc3\xa9"}},
        {"prefixes first", {"ab", "a", "abc"}, {"a", "ab", "abc"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *title : c.titles) ASSERT_NE(nullptr, listed(title));
        EXPECT_EQ(c.want, collected());
        // Walks a copy, so the loop holds even if closing takes the window out of the vector. The
        // owners are dropped after their windows, and the next case starts with none listed from
        // this one.
        for (t_object *w : std::vector<t_object *>(windows)) close(w);
        owners.clear();
    }
}

TEST_F(WindowItems, EqualTitlesKeepTheWindowsOrder)
{
    t_object *a = listed("Same");
    t_object *b = listed("Same");
    t_object *c = listed("Same");
    ASSERT_TRUE(a && b && c);
    // The order "iterate" gives them: last entry of the window list first.
    std::vector<t_object *> walked;
    for (int32_t i = jwind_getcount(); --i >= 0;)
        if (t_object *w = jwind_getat(i); w == a || w == b || w == c) walked.push_back(w);
    // All three must have been found, or the comparison below could succeed on two equally short
    // lists.
    ASSERT_EQ(3u, walked.size());
    t_linklist *list = windowlist_collect();
    std::vector<t_object *> got;
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i) {
        t_object *w = windowitem_getwindow(static_cast<t_object *>(linklist_getindex(list, i)));
        if (w == a || w == b || w == c) got.push_back(w);
    }
    EXPECT_EQ(walked, got);
}

TEST_F(WindowItems, HiddenOrUnlistedWindowsAreLeftOut)
{
    struct Case {
        const char *title;
        char visible;
        char listwindow;
    };
    // The two attributes are varied independently, so one that was ignored would let a second
    // title into the result.
    const Case cases[] = {{"shown", 1, 1}, {"hidden", 0, 1}, {"unlisted", 1, 0}, {"neither", 0, 0}};
    for (const Case &c : cases) ASSERT_NE(nullptr, listed(c.title, c.visible, c.listwindow));
    EXPECT_EQ(Titles{"shown"}, collected());
}

TEST_F(WindowItems, TitlesAreCutBetweenCharactersAndItemsWithoutWindowsAreUntitled)
{
    const std::string e_acute = "\xc3\xa9";
    struct Case {
        std::string title;
        std::string want;
    };
    // The wanted texts show room for 511 bytes before the terminator. 600 letters are cut to 511.
    // 510 letters and a two-byte character make 512, and cutting at 511 would leave half the
    // character, so it is dropped whole and 510 remain. With 509 letters the total is 511 and the
    // character stays.
    const Case cases[] = {
        {std::string(511, 't'), std::string(511, 't')},
        {std::string(600, 't'), std::string(511, 't')},
        {std::string(510, 't') + e_acute, std::string(510, 't')},
        {std::string(509, 't') + e_acute, std::string(509, 't') + e_acute},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.size());
        t_object *w = listed(c.title.c_str());
        ASSERT_NE(nullptr, w);
        // Made directly rather than through the collected list, so the test owns the item and
        // frees it.
        t_object *item = windowitem_new(w, nullptr);
        ASSERT_NE(nullptr, item);
        char title[WINDOWITEM_TITLE_SIZE];
        windowitem_gettitle(item, title);
        EXPECT_EQ(c.want, title);
        object_free(item);
    }
    int data = 0;
    // An item may stand for data alone: the pointer comes back unchanged, and the title falls back
    // to the one used for untitled windows.
    t_object *empty = windowitem_new(nullptr, &data);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(&data, windowitem_getdata(empty));
    char title[WINDOWITEM_TITLE_SIZE];
    windowitem_gettitle(empty, title);
    EXPECT_STREQ("<untitled>", title);
    object_free(empty);
}

TEST_F(WindowItems, MarkingAllCleanSetsEveryWindowsPatcherSaved)
{
    t_object *first = patcher_new_empty();
    t_object *second = patcher_new_empty();
    t_object *unseen = patcher_new_empty();
    ASSERT_TRUE(first && second && unseen);
    close_owner::CloseOwner a, b, none;
    // The third owner gets no patcher, so nothing leads from an open window to unseen. It is the
    // control that shows the cleaning goes through the windows and not over every patcher there
    // is.
    a->patcher = first;
    b->patcher = second;
    ASSERT_TRUE(a.open() && b.open() && none.open());
    // Marked after the windows are open, so opening them can't disturb the starting state.
    for (t_object *p : {first, second, unseen}) jpatcher_markedited(p);
    windowlist_markallclean();
    EXPECT_EQ(0, object_attr_getlong(first, gensym("dirty")));
    EXPECT_EQ(0, object_attr_getlong(second, gensym("dirty")));
    EXPECT_EQ(1, object_attr_getlong(unseen, gensym("dirty")));
    // The owners outlive the patchers, as they are destroyed at the end of the scope. Without this
    // they would still hold the freed pointers when their windows go.
    a->patcher = b->patcher = nullptr;
    for (t_object *p : {first, second, unseen}) object_free(p);
}

}  // namespace windowitems_test
}  // namespace

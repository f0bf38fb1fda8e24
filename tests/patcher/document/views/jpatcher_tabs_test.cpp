// SPDX-License-Identifier: GPL-3.0-or-later
/* Subpatcher tabs over real patchers in real boxes: the order of a tab list (left edge, then
   top, unknown boxes first, ties in the order added), re-sorting when a box moves and the
   "tabschanged" the views hear only then, the names tabs read, the list going when only the
   patcher's own root tab is left, finding a tab's patcher by name and index, a title change
   reaching the list owner's views, and which patcher lists a tab for each "showontab" mode. */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "patcher/document/views/jpatcher_tabs.h"
#include "patcher/document/patcher_fixture.h"
#include "support/patcher_new.h"
#include "support/recording_view.h"
#include "zol_patcheraccess.h"

namespace {
namespace jpatcher_tabs_test {

using namespace patcher_fixture;

// Builds patchers holding tabbed subpatchers and compares the tab list that results with an
// expected order of names. The helpers read the list from outside: records_of copies its records
// in order, tabnames asks each one for its "tabname", and tabschanged_count counts the notices a
// view has noted. The fixture supplies top patchers without a root tab and subpatcher boxes with a
// given "showontab" mode. Where notices matter, the RecordingView is attached after the boxes are
// made, so that it hears only the step under test.
std::vector<t_object *> records_of(t_object *patcher)
{
    std::vector<t_object *> out;
    t_linklist *list = jpatcher_get_tablist(patcher);
    // A patcher without tabs has no list at all, and the null check makes it read as an empty
    // vector. The records still belong to the list, so the pointers hold only until it changes.
    for (t_atom_long i = 0; list && i < linklist_getsize(list); ++i)
        out.push_back(static_cast<t_object *>(linklist_getindex(list, i)));
    return out;
}

std::vector<std::string> tabnames(t_object *patcher)
{
    std::vector<std::string> out;
    for (t_object *r : records_of(patcher))
        out.push_back(object_attr_getsym(r, gensym("tabname"))->s_name);
    return out;
}

t_object *sub_of(t_object *box)
{
    return jbox_get_object(box);
}

long tabschanged_count(const RecordingView &view)
{
    // The count covers everything since the view was made or last cleared, so a test that wants
    // the notices of one step calls view.clear() before it.
    std::vector<std::string> kinds = view.kinds("patchernotify");
    return static_cast<long>(std::count(kinds.begin(), kinds.end(), "tabschanged"));
}

void move_box(t_object *box, double x, double y)
{
    t_rect r{};
    // The present rectangle is read first so that the box keeps its width and height; only its
    // position changes.
    jbox_get_patching_rect(box, &r);
    r.x = x;
    r.y = y;
    jbox_set_patching_rect(box, &r);
}

class PatcherTabs : public PatcherTest {
protected:
    // A top patcher that does not show itself as a tab, so lists hold subpatchers only.
    t_object *top_without_root()
    {
        t_object *p = patcher();
        object_attr_setlong(p, gensym("showrootpatcherontab"), 0);
        return p;
    }
    // A subpatcher box at (x, y) whose patcher is named and shows on its parent's tab.
    t_object *tabbed_box(t_object *parent, const char *name, double x, double y, int mode = 1)
    {
        t_object *box = make_box(parent, std::string("p ") + name, x, y);
        // A failed make_box is passed on as null before sub_of can be called with it, and the
        // caller's assertion reports it.
        if (!box) return nullptr;
        // The mode is set once the box already sits at its place in the parent, so its position is
        // known when the tab is added.
        object_attr_setlong(sub_of(box), gensym("showontab"), mode);
        return box;
    }
};

TEST_F(PatcherTabs, RecordsFollowTheirBoxesLeftThenTopTiesInTheOrderAdded)
{
    struct Case {
        const char *label;
        std::vector<std::pair<double, double>> places;  // box of sub i at places[i]
        std::vector<std::string> want;                  // tab names in list order
    };
    // In the first row the left edges 200, 100 and 300 give s1, s0, s2. In the last, s2 leads with
    // its left edge at 50, while s0 and s1 share (100, 10) and stay in the order they were added.
    const Case cases[] = {
        {"by left edge", {{200, 0}, {100, 0}, {300, 0}}, {"s1", "s0", "s2"}},
        {"same left edge: by top", {{100, 50}, {100, 10}, {100, 30}}, {"s1", "s2", "s0"}},
        {"same place: as added", {{100, 10}, {100, 10}, {50, 10}}, {"s2", "s0", "s1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *top = top_without_root();
        for (size_t i = 0; i < c.places.size(); ++i)
            ASSERT_NE(nullptr, tabbed_box(top, ("s" + std::to_string(i)).c_str(),
                                          c.places[i].first, c.places[i].second));
        EXPECT_EQ(c.want, tabnames(top));
    }
}

// An object that owns a patcher and says where it sits: the patcher holding it, and the box
// standing for it there (none when box is null).
struct TabOwner {
    t_object ob;
    t_object *parent;
    t_object *box;
};

void *tabowner_parentpatcher(TabOwner *x, t_object **out) noexcept
{
    // The patcher comes back through the out pointer, and the return value carries nothing. The
    // box, by contrast, is the direct result of tabowner_parentbox.
    if (out) *out = x->parent;
    return nullptr;
}

void *tabowner_parentbox(TabOwner *x) noexcept
{
    return x->box;
}

t_class *tabowner_class(bool answers_box)
{
    static t_class *with_box = nullptr;
    static t_class *without_box = nullptr;
    // c refers to one of the two statics, so assigning it below fills that slot and the next call
    // for the same variant returns early. Two classes are needed because the variant without a box
    // has no "parentbox" method at all, which is not the same as one that answers null.
    t_class *&c = answers_box ? with_box : without_box;
    if (c) return c;
    c = class_new(answers_box ? "zptabowner" : "zptabowner_nobox", nullptr, nullptr,
                  sizeof(TabOwner), nullptr, 0);
    class_addcodemethod(c, as_method(tabowner_parentpatcher), "parentpatcher");
    if (answers_box) class_addcodemethod(c, as_method(tabowner_parentbox), "parentbox");
    class_register(gensym("nobox"), c);
    return c;
}

// A patcher in no box that an object owns sorts by the box that object names for it; one
// whose owner names none comes first.
TEST_F(PatcherTabs, AnOwnedPatcherSortsByTheBoxItsOwnerNames)
{
    struct Case {
        const char *name;
        bool answers_box;
        std::vector<std::string> want;
    };
    // The stand box is at 100, between left at 0 and right at 200, so an owner that names it puts
    // "owned" in the middle. Without that answer the record has no box and goes to the front.
    const Case cases[] = {
        {"owner names a box", true, {"left", "owned", "right"}},
        {"owner names none", false, {"owned", "left", "right"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *top = top_without_root();
        ASSERT_NE(nullptr, tabbed_box(top, "left", 0, 0));
        ASSERT_NE(nullptr, tabbed_box(top, "right", 200, 0));
        t_object *stand = make_box(top, "zptest stand", 100, 0);
        ASSERT_NE(nullptr, stand);
        auto *owner = static_cast<TabOwner *>(object_alloc(tabowner_class(c.answers_box)));
        owner->parent = top;
        owner->box = stand;
        t_object *owned = patcher();
        object_method(owned, gensym("setname"), gensym("owned"));
        object_method(owned, gensym("setassoc"), owner);
        // The name and the owner are set before the tab is shown, so both are in place when the
        // new record is sorted.
        object_attr_setlong(owned, gensym("showontab"), 1);
        EXPECT_EQ(c.want, tabnames(top));
        // The order matters: the tab goes first, then the link to the owner, and only then the
        // owner itself. The patcher outlives this loop and must not be left pointing at a freed
        // object.
        object_attr_setlong(owned, gensym("showontab"), 0);
        object_method(owned, gensym("setassoc"), nullptr);
        object_free(owner);
    }
}

TEST_F(PatcherTabs, ARecordWithoutABoxComesFirst)
{
    t_object *top = top_without_root();
    object_method(top, gensym("setname"), gensym("main"));
    ASSERT_NE(nullptr, tabbed_box(top, "boxed", 0, 0));
    // The root tab of top stands for a patcher in no box.
    object_attr_setlong(top, gensym("showrootpatcherontab"), 1);
    EXPECT_EQ((std::vector<std::string>{"main (root)", "boxed"}), tabnames(top));
    // A box at negative coordinates shows that the record without a box is not merely treated as
    // sitting at (0, 0): it stays ahead of -100 as well.
    ASSERT_NE(nullptr, tabbed_box(top, "leftmost", -100, -100));
    EXPECT_EQ("main (root)", tabnames(top).front());
}

TEST_F(PatcherTabs, MovingABoxPastAnotherResortsAndTellsTheViewsOnlyThen)
{
    t_object *top = top_without_root();
    t_object *a = tabbed_box(top, "a", 100, 0);
    t_object *b = tabbed_box(top, "b", 200, 0);
    ASSERT_TRUE(a && b);
    RecordingView view(top);
    struct Step {
        const char *label;
        t_object *box;
        double x, y;
        std::vector<std::string> want;
        long told;
    };
    // Each step starts from where the last one left the boxes. a goes from 100 to 150, still left
    // of b at 200, then to 300, past it. b stays at 200 while only its top changes, then takes a's
    // left edge of 300. There the tops decide, 0 for a against 20 for b, so a leads again.
    const Step steps[] = {
        {"a moves but stays left of b", a, 150, 40, {"a", "b"}, 0},
        {"a moves past b", a, 300, 0, {"b", "a"}, 1},
        {"b moves below, still left", b, 200, 500, {"b", "a"}, 0},
        {"b moves to a's left edge, below it", b, 300, 20, {"a", "b"}, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.label);
        // Cleared before each move, so told counts the notices of this step alone.
        view.clear();
        move_box(s.box, s.x, s.y);
        EXPECT_EQ(s.want, tabnames(top));
        EXPECT_EQ(s.told, tabschanged_count(view));
    }
}

TEST_F(PatcherTabs, TabNamesReadTitleElseNameElseUnnamedAndTheRootIsMarked)
{
    t_object *top = patcher();
    object_method(top, gensym("setname"), gensym("main"));
    t_object *box = tabbed_box(top, "sub", 100, 0);
    ASSERT_NE(nullptr, box);
    t_object *sub = sub_of(box);
    struct Case {
        const char *title;
        const char *name;
        const char *want;
    };
    // Each row takes away one more source: the title wins, then the name, then the fixed word. The
    // same subpatcher goes through all three, so the tab must read its name afresh every time.
    const Case cases[] = {
        {"Shown", "sub", "Shown"},
        {"", "sub", "sub"},
        {"", "", "unnamed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        object_attr_setsym(sub, gensym("title"), gensym(c.title));
        object_method(sub, gensym("setname"), gensym(c.name));
        EXPECT_EQ((std::vector<std::string>{"main (root)", c.want}), tabnames(top));
    }
}

TEST_F(PatcherTabs, ClearingTheLastSubpatcherTabRemovesTheListWithItsRootTab)
{
    t_object *top = patcher();  // shows its root tab
    object_method(top, gensym("setname"), gensym("main"));
    t_object *one = tabbed_box(top, "one", 100, 0);
    t_object *two = tabbed_box(top, "two", 200, 0);
    ASSERT_TRUE(one && two);
    // The three are the root tab and the two subpatchers. After the first is cleared, the root and
    // "two" remain and the list stays.
    ASSERT_EQ(3u, records_of(top).size());
    RecordingView view(top);
    object_attr_setlong(sub_of(one), gensym("showontab"), 0);
    EXPECT_EQ(2u, records_of(top).size());
    object_attr_setlong(sub_of(two), gensym("showontab"), 0);
    // Only the root tab would be left now, so the whole list is gone and the getter answers null,
    // not an empty list.
    EXPECT_EQ(nullptr, jpatcher_get_tablist(top));
    // Each of the two changes must be told at least once. The lower bound leaves room for further
    // notices while the list is taken down.
    EXPECT_GE(tabschanged_count(view), 2);
    // Shown again, the list comes back with the root tab first.
    object_attr_setlong(sub_of(two), gensym("showontab"), 1);
    EXPECT_EQ((std::vector<std::string>{"main (root)", "two"}), tabnames(top));
}

TEST_F(PatcherTabs, ATabPatcherIsFoundByTitleOrByNameNeverByUnnamed)
{
    t_object *top = top_without_root();
    t_object *titled = sub_of(tabbed_box(top, "first", 100, 0));
    t_object *untitled = sub_of(tabbed_box(top, "second", 200, 0));
    t_object *nameless = sub_of(tabbed_box(top, "third", 300, 0));
    object_attr_setsym(titled, gensym("title"), gensym("Mixer"));
    object_method(nameless, gensym("setname"), gensym(""));
    struct Case {
        const char *asked;
        t_object *want;
    };
    // A title hides the name behind it: the first patcher answers to "Mixer" and no longer to
    // "first". "unnamed" is only what a tab displays, so asking for it finds nothing even though
    // the third tab shows it.
    const Case cases[] = {
        {"Mixer", titled}, {"first", nullptr}, {"second", untitled}, {"unnamed", nullptr},
        {"nothing", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(c.want, object_method(top, gensym("gettabpatcherbyname"), gensym(c.asked)));
    }
    // Indexes count from zero in list order, so 1 is the patcher at left edge 200. With three tabs
    // the last index is 2, and 3 is the first one out of range and gives null.
    EXPECT_EQ(untitled, object_method(top, gensym("gettabpatcherbyindex"),
                                      reinterpret_cast<void *>(1)));
    EXPECT_EQ(nullptr, object_method(top, gensym("gettabpatcherbyindex"),
                                     reinterpret_cast<void *>(3)));
    // This patcher has no subpatchers and so no tab list, and the search must answer null there
    // too.
    t_object *empty = patcher();
    EXPECT_EQ(nullptr, object_method(empty, gensym("gettabpatcherbyname"), gensym("Mixer")));
}

TEST_F(PatcherTabs, ATitleChangeTellsTheListOwnersViews)
{
    t_object *top = top_without_root();
    t_object *sub = sub_of(tabbed_box(top, "sub", 100, 0));
    // This subpatcher is never put on a tab. Its title change must stay silent, which shows that
    // the notice below comes from having a tab and not from the title alone.
    t_object *untabbed = sub_of(make_box(top, "p plain", 200, 0));
    RecordingView view(top);
    object_attr_setsym(untabbed, gensym("title"), gensym("Other"));
    EXPECT_EQ(0, tabschanged_count(view));
    object_attr_setsym(sub, gensym("title"), gensym("Renamed"));
    EXPECT_EQ(1, tabschanged_count(view));
    EXPECT_EQ(std::vector<std::string>{"Renamed"}, tabnames(top));
}

TEST_F(PatcherTabs, TheModeChoosesTheParentOrTheTopLevelPatcher)
{
    struct Case {
        int mode;
        bool on_parent;
        bool on_top;
    };
    // Mode 1 lists inner on the patcher that holds it, mode 2 on the outermost one, and mode 0
    // nowhere. The middle patcher is there so that parent and top are two different patchers.
    const Case cases[] = {{1, true, false}, {2, false, true}, {0, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        t_object *top = top_without_root();
        t_object *middle = sub_of(make_box(top, "p middle", 0, 0));
        ASSERT_NE(nullptr, middle);
        object_attr_setlong(middle, gensym("showrootpatcherontab"), 0);
        t_object *inner = sub_of(tabbed_box(middle, "inner", 50, 50, c.mode));
        ASSERT_NE(nullptr, inner);
        auto lists = [&](t_object *p) {
            std::vector<t_object *> r = records_of(p);
            return std::any_of(r.begin(), r.end(), [&](t_object *rec) {
                // The record is recognised by the patcher it stands for and not by its name, so
                // another tab with the same text could not pass for it.
                return static_cast<t_object *>(object_attr_getobj(rec, gensym("tabpatcher"))) == inner;
            });
        };
        EXPECT_EQ(c.on_parent, lists(middle));
        EXPECT_EQ(c.on_top, lists(top));
        EXPECT_EQ(c.mode, object_attr_getlong(inner, gensym("showontab")));
    }
}

TEST_F(PatcherTabs, ASavedTabModeListsTheSubpatcherAgainWhenTheFileIsRead)
{
    t_object *top = top_without_root();
    ASSERT_NE(nullptr, tabbed_box(top, "left", 10, 10));
    ASSERT_NE(nullptr, make_box(top, "p plain", 200, 10));
    // The deleter frees the dictionary even when one of the assertions below ends the test early.
    std::unique_ptr<t_dictionary, void (*)(t_dictionary *)> saved(
        dictionary_new(), [](t_dictionary *d) { object_free(d); });
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_appendtodictionary(top, saved.get()));
    t_object *copy = keep(patcher_new_from(reinterpret_cast<t_object *>(saved.get())));
    ASSERT_NE(nullptr, copy);
    // The plain subpatcher was saved without a tab mode and must stay off the list. No "(root)"
    // entry appears either, so the copy has also kept the top patcher's "showrootpatcherontab" of
    // 0.
    EXPECT_EQ(std::vector<std::string>{"left"}, tabnames(copy));
}

TEST_F(PatcherTabs, FreeingATabbedSubpatcherTakesItsTabAway)
{
    t_object *top = top_without_root();
    t_object *keep = tabbed_box(top, "keep", 100, 0);
    t_object *gone = tabbed_box(top, "gone", 200, 0);
    ASSERT_TRUE(keep && gone);
    RecordingView view(top);
    // The test removes the box and never clears "showontab", so the record has to go as a result
    // of the subpatcher being freed with its box.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_deleteobj(top, gone));
    EXPECT_EQ(std::vector<std::string>{"keep"}, tabnames(top));
    EXPECT_GE(tabschanged_count(view), 1);
}

}  // namespace jpatcher_tabs_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The object browser's category list and the query list over stand-in owners: which sections
   and rows show, the header texts and links, what clicks, double-clicks and drags tell the
   owner, and open states kept across a rebuilt table. Real list boxes; events through the
   toolkit's list-box calls. */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <thread>

#include "browser/lists/ObjectsByCategoryComponent.h"
#include "browser/lists/QueryListComponent.h"
#include "patcher/document/drag/jdrag.h"
#include "support/gui/mouse_events.h"
#include "tests/browser/lists/list_owners.h"
#include "zol_sysmem.h"

namespace {
namespace obc_list_test {

// The toolkit is started before each test body and shut down after it, so the list components a
// test declares as locals are gone before the toolkit is.
class DocumentationLists : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
};

// The cast to the toolkit's base class picks its getModel(), which gives the model of flat row
// numbers. HierarchicalListBox's own getModel() gives the model of sections, so the two must not
// be swapped. Row numbers passed here count visible rows, headers included.
juce::ListBoxModel &rows_of(HierarchicalListBox &list)
{
    return *static_cast<juce::ListBox &>(list).getModel();
}

// The point (60, 5) lies where a header row draws its "Show More" or "Show Less" link, so the same
// event toggles the link on a header that has one. The row itself is chosen by the number passed
// to the list-box call, not by this point.
juce::MouseEvent click_on(juce::Component *on, juce::ModifierKeys mods, int clicks = 1)
{
    return gui_events::still_event(on, {60.0f, 5.0f}, mods, 1.0f, juce::Time::getCurrentTime(),
                                   clicks);
}

// The drag a description names and its item count; -1 when it names none.
t_atom_long drag_items(const juce::String &description)
{
    t_object *drag = jdrag_frompointerstring(description.toRawUTF8());
    if (!drag) return -1;
    // The names array is allocated by the call and freed here; only the count is kept.
    t_atom_long count = 0;
    t_atom *names = nullptr;
    jdrag_getitemnames(drag, &count, &names);
    if (names) sysmem_freeptr(names);
    return count;
}

// At most ten entries show while showall is off, so 37 entries give 1 + 10 = 11 rows and "10 of
// 37". With exactly ten nothing is held back, so there is neither an "of" nor a link. An empty
// category has no rows at all, not even its header, though its title can still be asked for.
TEST_F(DocumentationLists, CategoriesShowTheirHeadersCountsAndLinks)
{
    struct Case {
        const char *name;
        int entries;
        bool showAll;
        size_t rows;         // header included
        const char *title;
        bool link;
    };
    const Case cases[] = {
        {"empty", 0, true, 0, "empty (0)", false},
        {"Math", 37, false, 11, "Math (10 of 37)", true},
        {"Math", 37, true, 38, "Math (37)", true},
        {"Lists", 8, true, 9, "Lists (8)", false},
        {"Ten", 10, false, 11, "Ten (10)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        list_owners::Made owner;
        owner.addCategory(c.name, c.entries);
        // The owner's records pointer leads into this vector, so writing here changes what the
        // view will read. It has to follow addCategory, which starts a record with showall on.
        owner.categories[0].showall = c.showAll ? 1 : 0;
        ObjectsByCategoryComponent view(owner.object());
        view.setBounds(0, 0, 300, 400);
        HierarchicalListBox &list = view.getList();
        list.updateContent();
        EXPECT_EQ(c.rows, list.getRows().size());
        auto &model = *static_cast<ObjectsByCategory *>(list.getModel());
        // Sections are numbered by category and not by visible row, so the empty case still has a
        // section 0.
        void *s = model.getSection(0);
        EXPECT_EQ(c.title, model.getHeaderTitle(s));
        EXPECT_EQ(c.link, model.sectionNeedsMoreLink(s));
        if (c.link) {
            EXPECT_EQ(c.showAll ? "Show Less" : "Show More", model.getMoreLinkText(s));
        }
        // Nothing is compared here; the snapshot makes the rows run their painting code for every
        // case.
        view.createComponentSnapshot(view.getLocalBounds(), false, 1.0f);
    }
}

TEST_F(DocumentationLists, AClosedCategoryStaysClosedThroughAFilter)
{
    list_owners::Made owner;
    owner.addCategory("Timing", 4);
    owner.addCategory("Math", 3);
    ObjectsByCategoryComponent view(owner.object());
    view.setBounds(0, 0, 300, 400);
    HierarchicalListBox &list = view.getList();
    list.updateContent();
    // Two headers and 4 + 3 entries make nine rows; closing "Timing" takes its four away and
    // leaves five.
    ASSERT_EQ(9u, list.getRows().size());
    rows_of(list).listBoxItemClicked(0, click_on(&list, {}, 1));  // x 60: the link area, no link
    list.setItemOpenness(list.getModel()->getSection(0), false);
    EXPECT_EQ(1u, owner.of("countchanged").size());
    EXPECT_EQ(5u, list.getRows().size());
    // Typing a filter and clearing it: the owner rebuilds its table twice, carrying the flags
    // over by name, and the saved states are put back after each rebuild.
    for (int pass = 0; pass < 2; ++pass) {
        // The save is skipped while the view still counts as on its first filter.
        // setFirstFilter(false) below ends that, so the second pass saves before it rebuilds.
        if (!view.isFirstFilter()) ObjectsByCategory::saveDisclosureState(&view);
        owner.rebuild();
        list.updateContent();
        view.setFirstFilter(false);
        ObjectsByCategory::restoreDisclosureState(&view);
        list.updateContent();
        // Sections are fetched anew by index after a rebuild instead of being kept in variables
        // across it.
        EXPECT_FALSE(list.getModel()->isSectionOpen(list.getModel()->getSection(0))) << pass;
        EXPECT_TRUE(list.getModel()->isSectionOpen(list.getModel()->getSection(1))) << pass;
    }
    // A later view of another box, over records that start open, closes it again by name.
    {
        list_owners::Made other;
        other.addCategory("Timing", 2);
        other.addCategory("Lists", 2);
        ObjectsByCategoryComponent later(other.object());
        later.getList().updateContent();
        // The states are kept by name outside any one view, which is why a view with another owner
        // finds "Timing" closed. A new test that restores states should use category names of its
        // own, or it may pick up what this one saved.
        ObjectsByCategory::restoreDisclosureState(&later);
        HierarchicalListBoxModel *m = later.getList().getModel();
        EXPECT_FALSE(m->isSectionOpen(m->getSection(0)));
        EXPECT_TRUE(m->isSectionOpen(m->getSection(1)));  // never saved: keeps its flag
        ObjectsByCategory::saveDisclosureState(&later);
    }
    view.openAllSections();
    EXPECT_EQ(9u, list.getRows().size());
    // Opening just "Math" gives 1 + (1 + 3) = 5 rows; had "Timing" been left open instead, there
    // would be 1 + 4 + 1 = 6.
    view.openOnlySection(list.getModel()->getSection(1));
    EXPECT_EQ(5u, list.getRows().size());
}

// Row 0 is the header, so row n shows entry n - 1: row 2 is "Math1" and row 3 is "Math2".
TEST_F(DocumentationLists, EntryClicksSelectAndAltClicksAreTold)
{
    list_owners::Made owner;
    owner.addCategory("Math", 3);
    ObjectsByCategoryComponent view(owner.object());
    view.setBounds(0, 0, 300, 400);
    HierarchicalListBox &list = view.getList();
    list.updateContent();
    rows_of(list).listBoxItemClicked(2, click_on(&list, juce::ModifierKeys::altModifier));
    EXPECT_EQ(gensym("Math1"), owner.owner->selectedname);
    const auto alt = owner.of("iconaltclicked");
    ASSERT_EQ(1u, alt.size());
    EXPECT_EQ(gensym("Math1"), alt[0].data);
    rows_of(list).listBoxItemClicked(3, click_on(&list, {}));
    EXPECT_EQ(gensym("Math2"), owner.owner->selectedname);
    // Still the one from the alt-click: a plain click selects without sending this message.
    EXPECT_EQ(1u, owner.of("iconaltclicked").size());
    rows_of(list).listBoxItemDoubleClicked(3, click_on(&list, {}, 2));
    const auto action = owner.of("action");
    ASSERT_EQ(1u, action.size());
    EXPECT_EQ(gensym("makeone"), action[0].data);
}

TEST_F(DocumentationLists, ADragFromAHeaderStartsNoneAndFromAnEntryCarriesIt)
{
    list_owners::Made owner;
    owner.addCategory("Math", 3);
    ObjectsByCategoryComponent view(owner.object());
    HierarchicalListBox &list = view.getList();
    list.updateContent();
    juce::SparseSet<int> header, entry;
    // Toolkit ranges leave out their end, so {0, 1} is row 0, the header, and {2, 3} is row 2, the
    // entry "Math1".
    header.addRange({0, 1});
    entry.addRange({2, 3});
    EXPECT_TRUE(rows_of(list).getDragSourceDescription(header).isVoid());
    const juce::String text = rows_of(list).getDragSourceDescription(entry).toString();
    EXPECT_EQ(1, drag_items(text));
    // The text names the current drag itself, so whoever receives it can turn it back into that
    // object, as drag_items does.
    EXPECT_EQ(juce::String::fromUTF8(jdrag_pointerstring(jdrag_get())), text);
}

TEST_F(DocumentationLists, QueryKindsShowOnlyWithResults)
{
    list_owners::Made owner;
    owner.addKind("abstractions", 0);
    owner.addKind("objects", 12, "pfft_patcher");
    QueryListComponent view(owner.object());
    view.setBounds(0, 0, 300, 400);
    HierarchicalListBox &list = view.getList();
    list.updateContent();
    EXPECT_EQ(11u, list.getRows().size());  // the empty kind shows nothing
    auto &model = *static_cast<QueryList *>(list.getModel());
    // The kind without results still takes section index 0, though it has no row; "objects" is
    // section 1 but its header is row 0.
    void *objects = model.getSection(1);
    EXPECT_EQ("objects (12)", model.getHeaderTitle(objects));
    EXPECT_EQ("Show More", model.getMoreLinkText(objects));
    EXPECT_TRUE(model.sectionNeedsMoreLink(objects));
    // The click lands on the header's link and lifts the limit of ten, going from 1 + 10 to 1 + 12
    // rows. The title gives the full count both before and after, unlike a category's "10 of 37".
    rows_of(list).listBoxItemClicked(0, click_on(&list, {}));
    EXPECT_EQ(13u, list.getRows().size());
    EXPECT_EQ("objects (12)", model.getHeaderTitle(objects));
    rows_of(list).listBoxItemClicked(3, click_on(&list, {}));
    EXPECT_EQ(gensym("objects2"), owner.owner->selectedname);
    view.createComponentSnapshot(view.getLocalBounds(), false, 1.0f);
}

TEST_F(DocumentationLists, TheTablesAreReadOnTheMainThreadOnly)
{
    list_owners::Made owner;
    owner.addCategory("audio", 3);
    owner.addKind("objects", 2);
    ObjectsByCategoryComponent obc(owner.object());
    QueryListComponent query(owner.object());
    for (HierarchicalListBoxModel *model : {obc.getList().getModel(), query.getList().getModel()}) {
        EXPECT_EQ(1, model->getNumSections());  // here: no fault
        // The failure is raised on another thread, so the macro that gathers from all threads is
        // needed, and the join inside the statement makes sure it has been recorded before the
        // macro looks. It depends on toolkit assertions being reported as test failures; a build
        // without them fails here.
        EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
            {
                std::thread elsewhere([model] { model->getNumSections(); });
                elsewhere.join();
            },
            "JUCE Assertion failure");
    }
}

TEST_F(DocumentationLists, AQueryDoubleClickFakesOneDrag)
{
    list_owners::Made owner;
    owner.addKind("objects", 3);
    QueryListComponent view(owner.object());
    HierarchicalListBox &list = view.getList();
    list.updateContent();
    rows_of(list).listBoxItemDoubleClicked(2, click_on(&list, {}, 2));
    const auto fake = owner.of("fakedrag");
    ASSERT_EQ(1u, fake.size());
    // The notification carries the current drag as its data, and that drag holds the one result
    // that was double-clicked.
    EXPECT_EQ(jdrag_get(), fake[0].data);
    EXPECT_EQ(1, drag_items(juce::String::fromUTF8(jdrag_pointerstring(jdrag_get()))));
    juce::SparseSet<int> header;
    header.addRange({0, 1});
    EXPECT_TRUE(rows_of(list).getDragSourceDescription(header).isVoid());
}

TEST_F(DocumentationLists, AbsentTablesAndBadCountsShowNothing)
{
    list_owners::Made owner;
    // A null table must win over the count given with it. The owner's destructor sets the table
    // back to null and 0, so this count does not reach the next test.
    querylist_setkinds(nullptr, 5);
    QueryListComponent query(owner.object());
    query.getList().updateContent();
    EXPECT_EQ(0u, query.getList().getRows().size());
    owner.addCategory("Math", 2);
    // The entries array stays valid and the owner still reports one category; just the record's
    // own count is negative. It has to hide the header as well as the entries.
    owner.categories[0].count = -4;
    ObjectsByCategoryComponent obc(owner.object());
    obc.getList().updateContent();
    EXPECT_EQ(0u, obc.getList().getRows().size());
    // Without an owner there is nobody to ask for a table, and the list must come out empty.
    ObjectsByCategoryComponent orphan(nullptr);
    orphan.getList().updateContent();
    EXPECT_EQ(0u, orphan.getList().getRows().size());
}

}  // namespace obc_list_test
}  // namespace

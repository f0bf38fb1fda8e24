// SPDX-License-Identifier: GPL-3.0-or-later
/* What a duplicate starts from: the selected boxes only. A selected cord is let go before the
   copies are made; nothing selected, or a view in parameter-mapping mode, copies nothing. */
#include "tests/ui/patcherview/box/boxmouse_fixture.h"

#include <string>
#include <vector>

#include "zol_prefs.h"

namespace {
namespace canvas_duplicate_selection_test {

using namespace boxmouse_fixture;

// Runs the duplicate command on a canvas of test boxes and compares the patcher's box count and
// both selection sets with what they were before. The class turns the "constrainduplicates"
// preference off for the length of a test and puts the saved value back afterwards. The mapping
// flag is written straight into the view's field, which sends no attribute notice, so refreshMode
// has to follow each write before the command is tried.
class DuplicateSelection : public BoxMouseTest {
protected:
    void SetUp() override
    {
        BoxMouseTest::SetUp();
        saved = preferences_getlong("constrainduplicates");
        preferences_setlong("constrainduplicates", 0);
    }
    void TearDown() override
    {
        // The mapping case runs last and leaves the flag set, so it is cleared here, also when an
        // assertion ended the test early.
        view->ismappingenabled = 0;
        canvas->refreshMode();
        preferences_setlong("constrainduplicates", int32_t(saved));
        BoxMouseTest::TearDown();
    }
    t_atom_long saved = 0;
};

TEST_F(DuplicateSelection, ASelectedCordIsLetGoAndOnlyTheBoxesAreCopied)
{
    t_object *ab = connect(a, 0, b, 0);
    ASSERT_NE(nullptr, ab);
    selectBoxes({a});
    selectCords({ab});
    ASSERT_EQ(1, canvas->getSelectedCords().getNumSelected());
    const size_t before = patcher_fixture::boxes_of(p).size();
    canvas->duplicateCommand();
    EXPECT_EQ(before + 1, patcher_fixture::boxes_of(p).size());
    EXPECT_EQ(0, canvas->getSelectedCords().getNumSelected());
    ASSERT_EQ(1, canvas->getSelectedBoxes().getNumSelected());
    // The one selected box must be the copy, not the box it was made from.
    EXPECT_NE(a, canvas->getSelectedBoxes().getSelectedItem(0)->getObject());
}

TEST_F(DuplicateSelection, NothingIsCopiedWithoutBoxesOrWhileMapping)
{
    struct Case {
        const char *name;
        bool mapping;
        std::vector<t_object *> boxes;
        bool cord;
    };
    const Case cases[] = {
        {"nothing selected", false, {}, false},
        {"only a cord selected", false, {}, true},
        {"mapping", true, {a, b}, false},
    };
    t_object *ab = connect(a, 0, b, 0);
    ASSERT_NE(nullptr, ab);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->ismappingenabled = c.mapping ? 1 : 0;
        canvas->refreshMode();
        selectBoxes(c.boxes);
        // Both selections are set afresh for each case, with an empty list where it has none, so
        // nothing carries over from the case before.
        if (c.cord) { selectCords({ab}); } else { selectCords({}); }
        const size_t before = patcher_fixture::boxes_of(p).size();
        canvas->duplicateCommand();
        EXPECT_EQ(before, patcher_fixture::boxes_of(p).size());
        EXPECT_EQ(int(c.boxes.size()), canvas->getSelectedBoxes().getNumSelected());
        EXPECT_EQ(c.cord ? 1 : 0, canvas->getSelectedCords().getNumSelected());
    }
}

}  // namespace canvas_duplicate_selection_test
}  // namespace

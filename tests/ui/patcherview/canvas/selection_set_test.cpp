// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's selection sets: the "selected" mark, what the view hears, cords coming to the
   front, refreshing in locked and presentation views, and the selected objects as atoms. */
#include "canvas_fixture.h"

#include <algorithm>

#include "patcher/document/jpatcher_internal.h"
#include "support/atoms.h"
#include "zol_sysmem.h"

namespace {
namespace selection_set_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;
using patcher_fixture::send_typed;

// A component that may refuse to be selected and counts what it is told.
struct Refusing : SelectableComponent {
    // Stands for an object that may already have a real box component, because the set deals with
    // components, not with the objects behind them.
    Refusing(PatcherViewTransform *t, t_object *o) : SelectableComponent(t), object(o) {}
    t_object *getObject() const override { return object; }
    t_symbol *getKind() const override { return gensym("box"); }
    bool isSelectable() const override { return selectable; }
    // Keeps each value it is told in order, so a test can tell a single deselection from a
    // selection followed by one.
    void selectionChanged(bool on) override { told.push_back(on); }
    t_object *object;
    bool selectable = false;
    std::vector<bool> told;
};

// Three boxes in a row joined by two cords, with components for all of them. The list of heard
// notices is emptied at the end of the setup, so tests see only their own.
class Selection : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        for (int i = 0; i < 3; ++i) boxes.push_back(make_box(p, "zptest s" + std::to_string(i), 60.0 * i, 0));
        send_typed(p, "connect", {obj_atom(boxes[0]), long_atom(0), obj_atom(boxes[1]), long_atom(0)});
        send_typed(p, "connect", {obj_atom(boxes[1]), long_atom(0), obj_atom(boxes[2]), long_atom(0)});
        for (t_object *b : boxes) canvas->addBoxComponent(b);
        // Looked up by their ends and not by list order, so cords[i] always runs from box i to box
        // i + 1.
        cords = {jpatcher_findcord(p, boxes[0], 0, boxes[1], 0), jpatcher_findcord(p, boxes[1], 0, boxes[2], 0)};
        for (t_object *c : cords) canvas->addCordComponent(c);
        heard().clear();
    }
    SelectableComponent *box(int i) { return canvas->findBoxComponent(boxes[size_t(i)]); }
    SelectableComponent *cord(int i) { return canvas->findCordComponent(cords[size_t(i)]); }
    std::vector<t_object *> boxes, cords;
};

TEST_F(Selection, EachChangeMarksTheComponentAndTellsTheView)
{
    struct Case {
        const char *name;
        bool cords, select;
        int index;
        std::vector<std::string> heard;
        bool selected;
    };
    // The cases build on each other and must stay in this order: each starts with the selection
    // the one before left. A call that changes nothing, such as selecting the same box again, must
    // send no notice.
    const Case cases[] = {
        {"a box", false, true, 0, {"selectedboxes"}, true},
        {"the same box again", false, true, 0, {}, true},
        {"a cord", true, true, 1, {"selectedlines"}, true},
        {"the box deselected", false, false, 0, {"selectedboxes"}, false},
        {"deselected again", false, false, 0, {}, false},
        {"the cord deselected", true, false, 1, {"selectedlines"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SelectedComponentSet &set = c.cords ? canvas->getSelectedCords() : canvas->getSelectedBoxes();
        SelectableComponent *item = c.cords ? cord(c.index) : box(c.index);
        heard().clear();
        if (c.select)
            set.addToSelection(item);
        else
            set.deselect(item);
        EXPECT_EQ(c.heard, heard());
        // A component that was never marked has no such property, which reads as false here.
        EXPECT_EQ(c.selected, bool(item->getProperties()["selected"]));
        EXPECT_EQ(c.selected, set.isSelected(item));
    }
}

TEST_F(Selection, ARefusingComponentIsDeselectedAtOnce)
{
    Refusing refusing(canvas->transform(), boxes[0]);
    SelectedComponentSet &set = canvas->getSelectedBoxes();
    set.addToSelection(box(1));
    heard().clear();
    set.addToSelection(&refusing);
    // The refused component is gone and the earlier selection is untouched. Only one notice is
    // heard for the whole attempt.
    EXPECT_EQ(1, set.getNumSelected());
    EXPECT_EQ(box(1), set.getSelectedItem(0));
    EXPECT_EQ((std::vector<bool>{false}), refusing.told);  // deselected once, never selected
    EXPECT_EQ((std::vector<std::string>{"selectedboxes"}), heard());
    EXPECT_FALSE(bool(refusing.getProperties()["selected"]));
    refusing.selectable = true;  // a component that accepts stays
    set.addToSelection(&refusing);
    EXPECT_EQ(2, set.getNumSelected());
    // The component lives on this function's stack, so it must leave the set before the function
    // returns.
    set.deselect(&refusing);
}

TEST_F(Selection, SettingTheSelection)
{
    SelectedComponentSet &set = canvas->getSelectedBoxes();
    struct Case {
        const char *name;
        std::vector<int> list;
        std::vector<int> want;
        size_t notes;
    };
    // Each case starts from the previous result. Items that stay keep their place, new ones go to
    // the end, and each item added or removed gives one notice. So {2, 0} on top of {0, 1} drops 1
    // and appends 2, giving {0, 2} with two notices, and asking for {0, 1, 2} next gives {0, 2, 1}
    // with one.
    const Case cases[] = {
        {"two boxes", {0, 1}, {0, 1}, 2},
        {"the same two reordered", {1, 0}, {0, 1}, 0},
        {"one out, one in", {2, 0}, {0, 2}, 2},
        {"one more", {0, 1, 2}, {0, 2, 1}, 1},
        {"the middle one out", {0, 1}, {0, 1}, 1},
        {"none", {}, {}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SelectableComponent *> list;
        for (int i : c.list) list.push_back(box(i));
        heard().clear();
        set.setSelection(list);
        std::vector<SelectableComponent *> want;
        for (int i : c.want) want.push_back(box(i));
        EXPECT_EQ(want, std::vector<SelectableComponent *>(set.begin(), set.end()));
        EXPECT_EQ(c.notes, heard().size());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::count(want.begin(), want.end(), box(i)) != 0, set.isSelected(box(i)));
    }
}

TEST_F(Selection, ACordSelectedOrDeselectedComesToTheFront)
{
    juce::Component *layer = canvas->cordLayer();
    SelectedComponentSet &set = canvas->getSelectedCords();
    struct Case {
        const char *name;
        bool select;
        int index;
    };
    // The cases alternate between the cords, so from the second on the expected cord is not the
    // one the previous case left in front. Deselecting raises a cord just as selecting does.
    const Case cases[] = {{"first selected", true, 0}, {"second selected", true, 1},
                          {"first deselected", false, 0}, {"second deselected", false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.select)
            set.addToSelection(cord(c.index));
        else
            set.deselect(cord(c.index));
        // The last child of a component is drawn on top.
        EXPECT_EQ(cord(c.index), layer->getChildComponent(layer->getNumChildComponents() - 1));
    }
}

TEST_F(Selection, RefreshingFollowsTheViewMode)
{
    object_attr_setlong(boxes[1], gensym("presentation"), 1);
    struct Case {
        const char *name;
        char locked, presentation;
        size_t left;
    };
    // Box 1 is the only one in the presentation, so one box is left there and three when patching.
    // A lock leaves none, with or without the presentation.
    const Case cases[] = {{"patching", 0, 0, 3}, {"presentation", 0, 1, 1}, {"locked", 1, 0, 0},
                          {"locked presentation", 1, 1, 0}};
    SelectedComponentSet &set = canvas->getSelectedBoxes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->locked = c.locked;
        canvas->refreshMode();
        view->presentation = c.presentation;
        canvas->refreshMode();
        set.setSelection({box(0), box(1), box(2)});
        // Checks every selected component against the current mode and drops those that may no
        // longer be selected.
        set.refreshAll();
        EXPECT_EQ(c.left, size_t(set.getNumSelected()));
        if (c.left == 1) {
            EXPECT_EQ(box(1), set.getSelectedItem(0));
        }
    }
    // Puts the view back to plain patching, so the fixture is not torn down in a locked
    // presentation.
    view->locked = view->presentation = 0;
    canvas->refreshMode();
}

TEST_F(Selection, SelectedObjectsAsAtoms)
{
    SelectedComponentSet &set = canvas->getSelectedBoxes();
    // Picked out of patcher order on purpose: the atoms must follow the order of selection, box 2
    // before box 0.
    set.setSelection({box(2), box(0)});
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(0, set.getSelectedObjects(&count, &atoms));  // count 0: the array is made here
    ASSERT_EQ(2, count);
    ASSERT_NE(nullptr, atoms);
    EXPECT_EQ(boxes[2], atom_getobj(atoms));
    EXPECT_EQ(boxes[0], atom_getobj(atoms + 1));
    // An array made by the call belongs to the caller, who frees it with sysmem_freeptr.
    sysmem_freeptr(atoms);
    t_atom mine[3];
    t_atom *given = mine;
    struct Case {
        const char *name;
        long count;
        bool withCount, withAtoms;
        long want;
    };
    // With an array of the caller's own, the count passed in is its capacity. Two boxes are
    // selected, so room for one fails and room for three succeeds; a missing count or array fails
    // too.
    const Case cases[] = {{"room for one", 1, true, true, -1}, {"room for three", 3, true, true, 0},
                          {"no count", 3, false, true, -1}, {"no array", 3, true, false, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both are set again for each case, since the call can write to them.
        count = c.count;
        given = mine;
        EXPECT_EQ(c.want, set.getSelectedObjects(c.withCount ? &count : nullptr,
                                                 c.withAtoms ? &given : nullptr));
    }
    // Written by the case with room for three; the failing calls after it must have left the array
    // as it was.
    EXPECT_EQ(boxes[0], atom_getobj(mine + 1));
}

}  // namespace selection_set_test
}  // namespace

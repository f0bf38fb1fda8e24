// SPDX-License-Identifier: GPL-3.0-or-later
/* Selections made from atom lists, the selection read back, the "hidden" flags as lists, the
   editing box along nested canvases, the keyboard focus, the view offset and the selection's
   colour. */
#include "canvas_fixture.h"
#include "support/patchercomponent_access.h"

#include <cstdlib>
#include <set>

#include "support/atoms.h"
#include "support/gui/window_manager_names.h"
#include "zol_dictionary.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {
namespace canvas_selection_lists_test {

using namespace canvas_fixture;
using patcher_fixture::id_of;
using patcher_fixture::make_box;
using patcher_fixture::send_typed;

// Worked out once, when the program starts. With no DISPLAY set, getenv gives null and the &&
// stops there, so no window names are asked for.
const bool window_names = std::getenv("DISPLAY") && window_manager_names::display_names_made();

// Stands in for the canvas's atom allocator and refuses any size, so a getter that needs an array
// of atoms meets a failed allocation.
void *no_memory(t_ptr_size)
{
    return nullptr;
}

// Three boxes in a row, joined a to b and b to c. The fixture also holds other ways an atom can
// name a box or a cord, a dictionary for each, and the pointer of a box already freed.
class Lists : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        a = make_box(p, "zptest a", 20, 20);
        b = make_box(p, "zptest b", 120, 20);
        c = make_box(p, "zptest c", 220, 20);
        // Of the three, b alone is in the presentation, so a selection that keeps to presentation
        // boxes gives a different answer from one that takes them all.
        object_attr_setlong(b, gensym("presentation"), 1);
        send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(b), long_atom(0)});
        send_typed(p, "connect", {obj_atom(b), long_atom(0), obj_atom(c), long_atom(0)});
        for (t_object *x : {a, b, c}) canvas->addBoxComponent(x);
        // The cords are read back from the patcher's own list, so their places in the vector
        // follow that list. Tests speak of cords[0] and cords[1] and need not know which pair of
        // boxes either one joins.
        for (t_object *l = jpatcher_get_firstline(p); l; l = jpatchline_get_nextline(l)) {
            canvas->addCordComponent(l);
            cords.push_back(l);
        }
        // Names c by type and id, without its pointer. The fixture makes both dictionaries and
        // frees them itself in TearDown.
        reference = dictionary_new();
        dictionary_appendsym(reference, gensym("type"), gensym("jbox"));
        dictionary_appendsym(reference, gensym("id"), id_of(c));
        // The reference names the cord that the first object atom does not.
        t_object *other = cords[1];
        // A cord has no id here: its two end boxes and the outlet and inlet numbers pick it out.
        // The ends are read from the cord itself, so the reference fits cords[1] whichever cord
        // that is; both cords run from outlet 0 to inlet 0.
        cordReference = dictionary_new();
        dictionary_appendsym(cordReference, gensym("type"), gensym("jpatchline"));
        dictionary_appendsym(cordReference, gensym("box1"), id_of(jpatchline_get_box1(other)));
        dictionary_appendlong(cordReference, gensym("outletnum"), 0);
        dictionary_appendsym(cordReference, gensym("box2"), id_of(jpatchline_get_box2(other)));
        dictionary_appendlong(cordReference, gensym("inletnum"), 0);
        // A box that was freed: its pointer names nothing.
        t_object *gone = make_box(p, "zptest gone", 0, 0);
        // Kept as a bare address to put in an atom. Nothing in the fixture may look through it
        // after the free below.
        freed = gone;
        object_free(gone);
    }
    void TearDown() override
    {
        object_free(reference);
        object_free(cordReference);
        CanvasTest::TearDown();
    }
    // One of each kind of atom: an id, a box object, a reference dictionary, a number, a freed box.
    std::vector<t_atom> mixed_boxes()
    {
        // The atoms name a by id, b by object and c by dictionary, so a full selection proves that
        // all three forms are understood. The number 7, the number 1.5 and the freed pointer must
        // add nothing and stop nothing.
        return {sym_atom(id_of(a)->s_name), obj_atom(b), obj_atom(reference), long_atom(7),
                float_atom(1.5), obj_atom(freed)};
    }
    std::vector<t_atom> mixed_cords()
    {
        // The same mix for cords: cords[0] by object and cords[1] by dictionary, then two atoms
        // that name no cord.
        return {obj_atom(cords[0]), obj_atom(cordReference), long_atom(3), obj_atom(freed)};
    }
    // Gathers the selection into a set, so comparisons made with it ignore the order in which
    // things were selected.
    std::set<t_object *> selected(SelectedComponentSet &set)
    {
        std::set<t_object *> out;
        for (int i = 0; i < set.getNumSelected(); ++i) out.insert(set.getSelectedItem(i)->getObject());
        return out;
    }
    t_object *a = nullptr, *b = nullptr, *c = nullptr, *freed = nullptr;
    std::vector<t_object *> cords;
    t_dictionary *reference = nullptr, *cordReference = nullptr;
};

// Runs the same mixed atoms through the replacing and the adding calls, in and out of
// presentation. In presentation the two cord calls part ways: setCordSelection leaves the first
// cord selected as it was, while selectLines still adds the second.
TEST_F(Lists, SelectionsFromMixedAtoms)
{
    struct Case {
        const char *name;
        char presentation;
        bool add;  // select on top of a selection of a (and the first cord) instead of replacing it
        std::set<int> boxes;  // indices into a, b, c
        std::set<int> cordsSelected;
    };
    const Case cases[] = {
        {"set, unlocked", 0, false, {0, 1, 2}, {0, 1}},
        {"set, presentation: presentation boxes only, cords unchanged", 1, false, {1}, {0}},
        {"add, unlocked", 0, true, {0, 1, 2}, {0, 1}},
        {"add, presentation: presentation boxes only", 1, true, {0, 1}, {0, 1}},
    };
    const t_object *boxes[] = {a, b, c};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The starting selection of a and the first cord is made outside presentation, since a is
        // not a presentation box; the row's own mode comes after it. The view's field is written
        // directly, so refreshMode follows each write for the canvas to take it up.
        view->presentation = 0;
        canvas->refreshMode();
        // setSelection replaces what the previous row left, so the rows do not depend on one
        // another.
        canvas->getSelectedBoxes().setSelection({canvas->findBoxComponent(a)});
        canvas->getSelectedCords().setSelection({canvas->findCordComponent(cords[0])});
        view->presentation = k.presentation;
        canvas->refreshMode();
        std::vector<t_atom> boxAtoms = mixed_boxes(), cordAtoms = mixed_cords();
        if (k.add) {
            canvas->selectBoxes(long(boxAtoms.size()), boxAtoms.data());
            canvas->selectLines(long(cordAtoms.size()), cordAtoms.data());
        } else {
            canvas->setBoxSelection(long(boxAtoms.size()), boxAtoms.data());
            canvas->setCordSelection(long(cordAtoms.size()), cordAtoms.data());
        }
        std::set<t_object *> wantBoxes, wantCords;
        // Adding in presentation shows the rule best: a stays from the start, b joins it and c is
        // refused, giving indices 0 and 1. The cast is needed because the array holds const
        // pointers and the set does not.
        for (int i : k.boxes) wantBoxes.insert(const_cast<t_object *>(boxes[i]));
        for (int i : k.cordsSelected) wantCords.insert(cords[size_t(i)]);
        EXPECT_EQ(wantBoxes, selected(canvas->getSelectedBoxes()));
        EXPECT_EQ(wantCords, selected(canvas->getSelectedCords()));
    }
}

// Outside mapping the getters return 0 and an array in the order of selection: b was selected
// before a and comes back first, though a was made first. While mapping they return -1.
TEST_F(Lists, TheSelectionReadBackExceptWhileMapping)
{
    canvas->getSelectedBoxes().setSelection({canvas->findBoxComponent(b), canvas->findBoxComponent(a)});
    canvas->getSelectedCords().setSelection({canvas->findCordComponent(cords[1])});
    struct Case {
        char mapping;
        long result;
    };
    for (const Case &k : {Case{0, 0}, Case{1, -1}}) {
        SCOPED_TRACE(int(k.mapping));
        view->ismappingenabled = k.mapping;
        canvas->refreshMode();
        long n = 0;
        t_atom *atoms = nullptr;
        EXPECT_EQ(k.result, canvas->getSelectedBoxes(&n, &atoms));
        if (k.result == 0) {
            ASSERT_EQ(2, n);
            EXPECT_EQ(b, atom_getobj(atoms));
            EXPECT_EQ(a, atom_getobj(atoms + 1));
        }
        // The array belongs to the caller, who frees it with sysmem_freeptr.
        if (atoms) sysmem_freeptr(atoms);
        // Both are cleared before the second getter. A call that fails may leave the pointer as it
        // was, and the old, already freed array would then be freed again.
        n = 0;
        atoms = nullptr;
        EXPECT_EQ(k.result, canvas->getSelectedCords(&n, &atoms));
        if (k.result == 0) {
            ASSERT_EQ(1, n);
            EXPECT_EQ(cords[1], atom_getobj(atoms));
        }
        if (atoms) sysmem_freeptr(atoms);
    }
}

// Setting a list replaces the flags that were there. The rows run in order on the same boxes, so
// "none" comes after all were hidden and has to bring them all back.
TEST_F(Lists, HiddenFlagsRoundTrip)
{
    struct Case {
        const char *name;
        std::vector<t_object *> boxes, cordsHidden;
    };
    const Case cases[] = {
        {"one of each", {b}, {cords[0]}},
        {"all", {a, b, c}, {cords[0], cords[1]}},
        {"none", {}, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Each list opens with an atom that is no object, a number for boxes and a symbol for
        // cords, which must be passed over. In the last row it is the whole list, and the expected
        // result is still an empty set.
        std::vector<t_atom> boxAtoms = {long_atom(1)}, cordAtoms = {sym_atom("nothing")};
        for (t_object *x : k.boxes) boxAtoms.push_back(obj_atom(x));
        for (t_object *x : k.cordsHidden) cordAtoms.push_back(obj_atom(x));
        canvas->setHiddenBoxes(long(boxAtoms.size()), boxAtoms.data());
        canvas->setHiddenCords(long(cordAtoms.size()), cordAtoms.data());
        // Takes over the array: copies the objects into a set, so order does not matter, and frees
        // it.
        auto read = [](long result, long n, t_atom *atoms) {
            EXPECT_EQ(0, result);
            std::set<t_object *> out;
            for (long i = 0; i < n; ++i) out.insert(static_cast<t_object *>(atom_getobj(atoms + i)));
            sysmem_freeptr(atoms);
            return out;
        };
        long n = 0;
        t_atom *atoms = nullptr;
        // The getter runs in a statement of its own. Called inside the argument list of read, it
        // might run after n and atoms had already been copied, as C++ leaves the order of
        // arguments open.
        long r = canvas->getHiddenBoxes(&n, &atoms);
        EXPECT_EQ(std::set<t_object *>(k.boxes.begin(), k.boxes.end()), read(r, n, atoms));
        r = canvas->getHiddenCords(&n, &atoms);
        EXPECT_EQ(std::set<t_object *>(k.cordsHidden.begin(), k.cordsHidden.end()), read(r, n, atoms));
    }
}

TEST_F(Lists, HiddenFlagGettersFailWithoutMemory)
{
    // The seam is reached through the class and not through this canvas, so it could outlast the
    // test. Both results are stored first and the allocator is put back before anything is
    // checked.
    PatcherComponent::seams().atomAllocator = no_memory;
    long n = 5;
    t_atom *atoms = nullptr;
    const long boxes = canvas->getHiddenBoxes(&n, &atoms);
    const long lines = canvas->getHiddenCords(&n, &atoms);
    PatcherComponent::seams().atomAllocator = nullptr;
    EXPECT_EQ(-1, boxes);
    EXPECT_EQ(-1, lines);
    EXPECT_EQ(nullptr, atoms);
}

// A selection change forgets the last duplicate's place.
TEST_F(Lists, ASelectionChangeClearsTheLastDuplicateRect)
{
    // The order matters: the first pass selects a, which gives the second pass something to
    // deselect.
    for (bool select : {true, false}) {
        SCOPED_TRACE(select);
        // A rectangle that is not empty is planted in each pass, so finding it empty afterwards
        // shows that this very change cleared it. No messages are run in between: the clearing
        // happens within the selection call.
        PatcherComponentTestAccess::lastDuplicateRect(*canvas) = {10, 10, 30, 20};
        if (select)
            canvas->getSelectedBoxes().addToSelection(canvas->findBoxComponent(a));
        else
            canvas->getSelectedBoxes().deselect(canvas->findBoxComponent(a));
        EXPECT_TRUE(PatcherComponentTestAccess::lastDuplicateRect(*canvas).isEmpty());
    }
}

// A test box with a colour of its own name and, on some, "colorattrname" naming it.
TEST_F(Lists, TheSelectionColourFollowsColorattrnameThenColor)
{
    double none[4];
    // With nothing selected the answer is 0, and the array, which has no values yet, is not read.
    EXPECT_EQ(0, canvas->selectionColour(none));
    t_atom red[4] = {float_atom(1), float_atom(0), float_atom(0), float_atom(1)};
    t_atom blue[4] = {float_atom(0), float_atom(0), float_atom(1), float_atom(1)};
    t_atom name = sym_atom("tint");
    // Box a has a red "color" and nothing more. Box b has the same red, a blue "tint" and a
    // "colorattrname" holding "tint", so the blue component alone tells which attribute was used:
    // 0.0 for red, 1.0 for blue.
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(a, attribute_new_atoms("color", gensym("float64"), 0, 4, red)));
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(b, attribute_new_atoms("color", gensym("float64"), 0, 4, red)));
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(b, attribute_new_atoms("tint", gensym("float64"), 0, 4, blue)));
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(b, attribute_new_atoms("colorattrname", gensym("symbol"), 0, 1, &name)));
    struct Case {
        const char *name;
        t_object *box;
        char mapping;
        long found;
        double blueness;
    };
    const Case cases[] = {
        {"its color", a, 0, 1, 0.0},
        {"the attribute colorattrname names", b, 0, 1, 1.0},
        {"nothing while mapping", a, 1, 0, 0.0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        view->ismappingenabled = k.mapping;
        canvas->refreshMode();
        canvas->getSelectedBoxes().setSelection({canvas->findBoxComponent(k.box)});
        // Filled with -1 so that a colour reported as found but never written cannot pass for the
        // expected 0.0.
        double rgba[4] = {-1, -1, -1, -1};
        EXPECT_EQ(k.found, canvas->selectionColour(rgba));
        if (k.found) { EXPECT_DOUBLE_EQ(k.blueness, rgba[2]); }
    }
    view->ismappingenabled = 0;
    canvas->refreshMode();
}

// The view offset of a box that shows a patcher: its minimum span and the visible top-left.
TEST_F(Lists, TheViewOffsetSetsTheMinimumSpanAndScrollsThere)
{
    // Gives the canvas room to scroll: the fixture's own boxes lie near the top left, while one
    // row asks for 300, 250.
    canvas->addBoxComponent(make_box(p, "zptest far", 2000, 1500));
    struct Case {
        double x, y, zoom;
    };
    for (const Case &k : {Case{-100, -50, 1.0}, Case{-300, -250, 2.0}, Case{40, 30, 1.0}}) {
        SCOPED_TRACE(k.x);
        // The zoom comes first because the span that setViewOffset stores depends on it.
        canvas->setZoom(k.zoom);
        canvas->setViewOffset(k.x, k.y);
        // The offset is the negative of the top-left corner shown. For -300, -250 at zoom 2 the
        // span is 300, 250, 200, 150; for 40, 30 at zoom 1 the corner lies before the origin, at
        // -40, -30.
        const double want[4] = {-k.x, -k.y, 400 / k.zoom, 300 / k.zoom};
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(want[i], view->minimumviewspan[i]);
        EXPECT_EQ(juce::Point<double>(-k.x, -k.y), canvas->visiblePatcherArea().getPosition());
    }
}

// Two canvases, the second inside the first: one editing box along the chain.
TEST_F(Lists, OneCanvasOfANestedChainEdits)
{
    TestView *innerView = make_view();
    t_object *innerPatcher = patcher_new_empty();
    t_object *inner = make_box(innerPatcher, "zptest inner", 10, 10);
    {
        // The inner canvas lives in this block so that it is destroyed before its patcher and view
        // are freed. addAndMakeVisible makes it a child of c's component without taking ownership.
        PatcherComponent innerCanvas(innerPatcher, &innerView->ob);
        innerCanvas.addBoxComponent(inner);
        canvas->findBoxComponent(c)->addAndMakeVisible(innerCanvas);
        ASSERT_EQ(canvas.get(), innerCanvas.topPatcherComponent());

        heard().clear();
        canvas->setEditingBox(canvas->findBoxComponent(a));
        EXPECT_EQ(canvas.get(), canvas->getEditingCanvas());
        EXPECT_EQ((std::vector<std::string>{"editbox"}), heard());

        heard().clear();
        innerView->heard->clear();
        // Editing in the inner canvas ends the editing in the outer one. The outer view therefore
        // hears one "editbox" for its own box going, and the inner view hears one for the box it
        // gained.
        innerCanvas.setEditingBox(innerCanvas.findBoxComponent(inner));
        EXPECT_EQ(nullptr, canvas->getEditingBox());
        EXPECT_EQ(&innerCanvas, canvas->getEditingCanvas());
        EXPECT_EQ(innerCanvas.findBoxComponent(inner), innerCanvas.getEditingBox());
        EXPECT_EQ((std::vector<std::string>{"editbox"}), heard());
        EXPECT_EQ((std::vector<std::string>{"editbox"}), *innerView->heard);
    }
    // Asked after the inner canvas is gone: the outer one must have forgotten it and not still
    // point at a destroyed component.
    EXPECT_EQ(nullptr, canvas->getEditingCanvas());
    object_free(innerPatcher);
    object_free(innerView);
}

TEST_F(Lists, GrabFocusGivesTheFocusToTheContentWhenShowing)
{
    if (!window_names) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // Not on the desktop yet, the canvas is not showing, and the call must leave the focus alone.
    canvas->grabFocus();
    EXPECT_FALSE(canvas->getContent()->hasKeyboardFocus(false));
    canvas->setVisible(true);
    canvas->addToDesktop(0);
    canvas->grabFocus();
    // The argument false leaves child components out of the question, so the content itself must
    // hold the focus.
    EXPECT_TRUE(canvas->getContent()->hasKeyboardFocus(false));
    canvas->removeFromDesktop();
}

TEST_F(Lists, SmallQueries)
{
    for (long on : {1L, 0L}) {
        SCOPED_TRACE(on);
        object_attr_setlong(p, gensym("lockededit"), on);
        EXPECT_EQ(on != 0, canvas->isLockedEdit());
    }
    BoxComponent *box = canvas->findBoxComponent(a);
    canvas->getSelectedBoxes().addToSelection(box);
    EXPECT_TRUE(box->isSelected());
    canvas->getSelectedBoxes().deselect(box);
    EXPECT_FALSE(box->isSelected());
    // No mouse button is down: every child takes the visibility.
    for (bool visible : {false, true}) {
        SCOPED_TRACE(visible);
        canvas->setChildrenVisible(canvas->boxLayer(), visible);
        for (juce::Component *child : canvas->boxLayer()->getChildren())
            EXPECT_EQ(visible, child->isVisible());
    }
}

}  // namespace canvas_selection_lists_test
}  // namespace

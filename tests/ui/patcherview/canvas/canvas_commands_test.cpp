// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's edit commands: clear (extracting a lone box with Shift), deleting boxes and
   cords as one step, nothing removed while mapping, the clipboard commands of a box that keeps
   the keyboard, paste at the press point or the default place, the reference command, reveal
   and the mapping box. */
#include "tests/ui/patcherview/box/boxmouse_fixture.h"

#include <string>
#include <vector>

#include "patcher/document/editing/undo_internal.h"
#include "support/console_capture.h"
#include "support/patchercomponent_seams.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "zol_patcher.h"

namespace {
namespace canvas_commands_test {

using namespace boxmouse_fixture;

// Registers a small box class whose methods note the messages they receive in one shared record,
// then drives the canvas's commands and compares that record, the patcher's boxes and cords, and
// the undo count with what is expected. The record and the class are function statics that outlive
// a single test, so the fixture's set-up empties the record and makes sure the class exists before
// a test makes a box of it. Tests that change the view's mapping or locked flag call refreshMode
// afterwards so that the canvas takes it up, and put the flag back before they end.
struct Heard {
    std::vector<std::string> messages;
    std::vector<t_object *> views;
};

Heard &focusHeard()
{
    static Heard h;
    return h;
}

// Which picks the recorded name, so focus_command<2> notes "bpaste". The record shows this table's
// name and not the message really sent, so the index has to agree with the name each instance is
// registered under in focus_class. These four add to both lists, while the reference and browser
// methods add to messages alone.
template <int Which>
void *focus_command(t_object *, t_object *view) noexcept
{
    static const char *const names[] = {"bcut", "bcopy", "bpaste", "bclear"};
    focusHeard().messages.push_back(names[Which]);
    focusHeard().views.push_back(view);
    return nullptr;
}

void *focus_continuous(t_object *) noexcept
{
    // Any non-zero answer would do as a yes; it is the same whatever the box's state, so the
    // locked case in the keyboard test has to be told apart by the canvas.
    return reinterpret_cast<void *>(t_ptr_int(1));
}

// Notes the class of the object that got the message, not which object it was, so two boxes of
// this class leave two equal entries and a test can only count them.
void *focus_reference(t_object *x) noexcept
{
    focusHeard().messages.push_back(std::string("reference ") + object_classname(x)->s_name);
    return nullptr;
}

void *focus_browser(t_object *) noexcept
{
    focusHeard().messages.push_back("showunibrowser");
    return nullptr;
}

// Declared ahead because focus_class needs its address to register the class, while its body calls
// focus_class to allocate.
void *focus_new(t_symbol *, int32_t, t_atom *) noexcept;

t_class *focus_class()
{
    // The lambda runs on the first call only, so the class is registered once per process and
    // later calls return the same pointer.
    static t_class *c = [] {
        t_class *made = class_new("zpfocus", as_method(focus_new), nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(focus_continuous), "unlockedinteraction_continuousfocus",
                        ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(focus_command<0>), "bcut", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(focus_command<1>), "bcopy", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(focus_command<2>), "bpaste", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(focus_command<3>), "bclear", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(focus_reference), "reference", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(focus_browser), "showunibrowser", ZOL_ARG_CANT, 0);
        // Registration puts the class in the "box" name space, and the tests then make boxes of it
        // by the text "zpfocus".
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *focus_new(t_symbol *, int32_t, t_atom *) noexcept
{
    // The arguments are not read, which lets the browser test call this directly with nulls to get
    // a bare object.
    return object_alloc(focus_class());
}

class Commands : public BoxMouseTest {
protected:
    void SetUp() override
    {
        BoxMouseTest::SetUp();
        focus_class();
        focusHeard() = {};
        // The held modifiers are one global of the toolkit and clearCommand takes no argument for
        // them, so a Shift left from elsewhere would turn a plain clear into an extract.
        juce::ModifierKeys::currentModifiers = {};
    }
    void TearDown() override
    {
        // Reset here as well, so a test that stops early with Shift set does not hand it to the
        // next one.
        juce::ModifierKeys::currentModifiers = {};
        BoxMouseTest::TearDown();
    }
    t_object *controller() const { return jpatcher_get_controller(p); }
    // Tests compare this with a count taken just before the command, never with a fixed number, so
    // steps made while setting up do not matter.
    t_atom_long steps() const { return undomanager_count(manager, 0); }
    std::string topName() const { return undomanager_topname(manager, 0); }
    // Compares addresses without looking inside the box, so it may be asked about one that has
    // already been deleted.
    bool alive(t_object *box) const
    {
        for (t_object *b : patcher_fixture::boxes_of(p))
            if (b == box) return true;
        return false;
    }
    std::array<double, 4> rect(t_object *box) const { return canvas_fixture::rectOf(box); }
    // Takes the last box of the patcher's list as the newest; the patcher must hold at least one.
    t_object *newest() const { return patcher_fixture::boxes_of(p).back(); }
};

TEST_F(Commands, ClearWithShiftExtractsALoneBoxInOneStepNamedExtract)
{
    struct Case {
        const char *name;
        bool shift;
        bool joined;
        const char *step;
    };
    // An empty step name means the name is not checked for that case; the number of steps is
    // checked for both.
    const Case cases[] = {{"plain clear", false, false, ""},
                          {"shift clear", true, true, "extract"}};
    double y = 100;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *from = box(20, y), *middle = box(20, y + 40), *to = box(20, y + 80);
        // Each chain spans 80 from its first box to its last, so moving on by 150 keeps the chains
        // apart: the first starts at 100, the second at 250.
        y += 150;
        connect(from, 0, middle, 0);
        connect(middle, 0, to, 0);
        selectBoxes({middle});
        juce::ModifierKeys::currentModifiers =
            k.shift ? juce::ModifierKeys(juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        // Counted after the boxes and cords are made, so the difference is the clear alone.
        const t_atom_long before = steps();
        canvas->clearCommand();
        EXPECT_FALSE(alive(middle));
        EXPECT_EQ(k.joined, !cordsBetween(from, 0, to, 0).empty());
        EXPECT_EQ(before + 1, steps());
        if (*k.step) { EXPECT_EQ(k.step, topName()); }
        // Undo brings back the box and its two cords and takes away the joined one.
        object_method(controller(), gensym("undo"));
        EXPECT_TRUE(cordsBetween(from, 0, to, 0).empty());
    }
}

TEST_F(Commands, BoxesAndCordsTogetherGoInOneStepNamedDelete)
{
    // The cord joins two boxes other than the selected one, so it can vanish only because it was
    // selected itself, not because a box at its end went.
    t_object *cord = connect(b, 0, c, 0);
    ASSERT_NE(nullptr, cord);
    selectBoxes({a});
    selectCords({cord});
    const t_atom_long before = steps();
    canvas->deleteSelection();
    EXPECT_FALSE(alive(a));
    EXPECT_TRUE(cordsBetween(b, 0, c, 0).empty());
    EXPECT_TRUE(alive(b));
    EXPECT_EQ(before + 1, steps());
    EXPECT_EQ("delete", topName());
}

// Box and cord are both selected, so each command would have something to act on: a clear or cut
// would lose them and a duplicate would raise the box count.
TEST_F(Commands, WhileMappingTheControllersCommandsAreSkipped)
{
    t_object *cord = connect(b, 0, c, 0);
    view->ismappingenabled = 1;
    canvas->refreshMode();
    const size_t boxes = patcher_fixture::boxes_of(p).size();
    const t_atom_long before = steps();
    selectBoxes({a});
    selectCords({cord});
    canvas->clearCommand();
    canvas->cutCommand();
    canvas->duplicateCommand();
    EXPECT_TRUE(alive(a));
    EXPECT_FALSE(cordsBetween(b, 0, c, 0).empty());
    EXPECT_EQ(boxes, patcher_fixture::boxes_of(p).size());
    EXPECT_EQ(before, steps());
    view->ismappingenabled = 0;
    canvas->refreshMode();
}

TEST_F(Commands, NothingSelectedDoesNothing)
{
    const t_atom_long before = steps();
    const size_t boxes = patcher_fixture::boxes_of(p).size();
    // An empty selection must not leave an empty step in the undo history, which is why the count
    // is compared as well as the boxes.
    canvas->clearCommand();
    canvas->cutCommand();
    canvas->duplicateCommand();
    EXPECT_EQ(before, steps());
    EXPECT_EQ(boxes, patcher_fixture::boxes_of(p).size());
}

TEST_F(Commands, ABoxKeepingTheKeyboardGetsTheClipboardCommandsWithTheView)
{
    t_object *keeper = patcher_fixture::make_box(p, "zpfocus", 20, 200);
    canvas->addBoxComponent(keeper);
    canvas->setVisible(true);
    // A component can take the keyboard only while it is showing in a desktop window, so the
    // canvas is put on the desktop before the box asks for focus.
    canvas->addToDesktop(0);
    BoxComponent *kc = comp(keeper);
    kc->setWantsKeyboardFocus(true);
    kc->grabKeyboardFocus();
    // Focus comes from the window system some time after the request, so messages are dispatched
    // in slices of 5 ms, at most 500 of them or about 2.5 seconds.
    for (int i = 0; i < 500 && !kc->hasKeyboardFocus(true); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    if (!kc->hasKeyboardFocus(true)) GTEST_SKIP() << "the display gives no keyboard focus";
    // Another box is selected on purpose: a command that went to the selection instead of the
    // keyboard's owner would remove or copy it and add a step.
    selectBoxes({a});
    const t_atom_long before = steps();
    canvas->cutCommand();
    canvas->copyCommand(false);
    canvas->pasteCommand(false);
    canvas->clearCommand();
    EXPECT_EQ((std::vector<std::string>{"bcut", "bcopy", "bpaste", "bclear"}),
              focusHeard().messages);
    for (t_object *v : focusHeard().views) EXPECT_EQ(&view->ob, v);
    EXPECT_TRUE(alive(a));
    EXPECT_EQ(before, steps());
    // Locked, the box keeps the keyboard for its own use: the canvas deletes as usual.
    view->locked = 1;
    canvas->refreshMode();
    focusHeard() = {};
    canvas->clearCommand();
    EXPECT_TRUE(focusHeard().messages.empty());
    view->locked = 0;
    canvas->refreshMode();
    canvas->removeFromDesktop();
}

TEST_F(Commands, PasteLandsAtThePressPointOrTheDefaultPlace)
{
    t_object *cord = connect(b, 0, c, 0);
    selectBoxes({a});
    canvas->copyCommand(false);
    // Selected only to show that a paste drops the cord selection.
    selectCords({cord});
    canvas->pasteCommand(false);
    EXPECT_EQ(0, canvas->getSelectedCords().getNumSelected());
    t_object *pasted = newest();
    ASSERT_NE(a, pasted);
    // A pasted box needs its component straight away, not just its entry in the patcher.
    EXPECT_NE(nullptr, canvas->findBoxComponent(pasted));
    const auto there = rect(pasted);
    EXPECT_FALSE(there[0] == 300 && there[1] == 180);

    // Records a press on the canvas itself, with no box under it, at patcher point 300, 180 turned
    // into canvas coordinates. Passing true to pasteCommand makes it use this point, whereas the
    // earlier paste with false must land elsewhere.
    canvas->setPressedComponent(nullptr, canvas->mapFromPatcher({300, 180}));
    canvas->pasteCommand(true);
    const auto atMouse = rect(newest());
    EXPECT_EQ(300, atMouse[0]);
    EXPECT_EQ(180, atMouse[1]);
    EXPECT_NE(nullptr, canvas->findBoxComponent(newest()));
}

TEST_F(Commands, ReferenceGoesToEverySelectedBoxAndPastAnInvalidOne)
{
    t_object *first = patcher_fixture::make_box(p, "zpfocus", 20, 200);
    t_object *broken = patcher_fixture::make_box(p, "zpfocus", 120, 200);
    t_object *last = patcher_fixture::make_box(p, "zpfocus", 220, 200);
    for (t_object *x : {first, broken, last}) canvas->addBoxComponent(x);
    selectBoxes({first, broken, last});
    // The object inside goes bad: its message list is gone.
    t_object *inside = jbox_get_object(broken);
    ASSERT_NE(nullptr, inside);
    // The list is kept and put back after the command, so the box can be used and freed normally
    // again.
    t_messlist *messages = inside->o_messlist;
    inside->o_messlist = nullptr;
    ConsoleCapture console;
    canvas->referenceCommand();
    inside->o_messlist = messages;
    // Two entries for three boxes: the bad one in the middle is reported on the console and the
    // loop still reaches the last.
    EXPECT_EQ((std::vector<std::string>{"reference zpfocus", "reference zpfocus"}),
              focusHeard().messages);
    EXPECT_EQ(1u, console.count("method reference called on invalid object"));
}

TEST_F(Commands, ReferenceWithNothingSelectedShowsTheBrowser)
{
    // The application object is found through this symbol, so a recording object takes its place
    // for one call. The old value goes back before the object is freed, or the symbol would point
    // at freed memory.
    t_object *kept = gensym("zol")->s_thing;
    t_object *application = static_cast<t_object *>(focus_new(nullptr, 0, nullptr));
    gensym("zol")->s_thing = application;
    canvas->referenceCommand();
    gensym("zol")->s_thing = kept;
    object_free(application);
    EXPECT_EQ(std::vector<std::string>{"showunibrowser"}, focusHeard().messages);
}

TEST_F(Commands, RevealScrollsTheSelectionWithItsMarginIntoView)
{
    t_object *far = box(1500, 1200);
    box(3000, 3000);  // room beyond the margin
    canvas->updateCanvasSize();
    selectBoxes({far});
    canvas->revealSelection(false);
    const juce::Rectangle<double> shown = canvas->visiblePatcherArea();
    const auto r = rect(far);
    // The margin is 20 units and the 1 taken off allows for rounding to whole pixels, so the right
    // edge shown must be at least 1500 plus the box's width plus 19.
    EXPECT_GE(shown.getRight(), r[0] + r[2] + 20 - 1);
    EXPECT_GE(shown.getBottom(), r[1] + r[3] + 20 - 1);
    EXPECT_LE(shown.getX(), r[0]);
    // While mapping the view stays.
    view->ismappingenabled = 1;
    canvas->refreshMode();
    selectBoxes({a});
    canvas->revealSelection(false);
    EXPECT_EQ(shown, canvas->visiblePatcherArea());
    view->ismappingenabled = 0;
    canvas->refreshMode();
}

// The hook is a plain function with no data of its own, so the box it should accept reaches it
// through this variable.
t_object *mappable_box = nullptr;

bool only_mappable(t_object *, t_object *box)
{
    return box == mappable_box;
}

TEST_F(Commands, MappingTakesTheFirstMappableSelectedBoxAndClearsTheSelections)
{
    PatcherComponentSeams::Scoped seamsKept;
    PatcherComponent::seams().boxIsMappable = only_mappable;
    t_object *mapped = patcher_fixture::make_box(p, "zptest mapped", 20, 300);
    mappable_box = mapped;
    canvas->addBoxComponent(mapped);
    t_object *cord = connect(a, 0, b, 0);
    // The first box selected is not mappable, so ending up with the second shows that the choice
    // passes over boxes the hook refuses.
    selectBoxes({a, mapped, b});
    selectCords({cord});
    canvas->setMappingMode(true);
    EXPECT_EQ(comp(mapped), canvas->getMappingBox());
    EXPECT_EQ(0, canvas->getSelectedBoxes().getNumSelected());
    EXPECT_EQ(0, canvas->getSelectedCords().getNumSelected());
    EXPECT_TRUE(canvas->getViewport()->getOverlay()->isVisible());
    canvas->setMappingMode(false);
    EXPECT_EQ(nullptr, canvas->getMappingBox());
    EXPECT_FALSE(canvas->getViewport()->getOverlay()->isVisible());
    seamsKept.restore();
}

}  // namespace canvas_commands_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The autosave check box of toolbars: it shows the state the owner of the window's current view
   answers, sends a click to that owner, follows a new owner and hears the owner's refreshes. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "tests/ui/windows/toolbars/toolbarcontrol_fixture.h"

#include "browser/widgets/CheckBoxToggleButton.h"
#include "tests/ui/windows/toolwindows/snapshot_keeper.h"
#include "ui/windows/toolbars/snapshotmenu.h"

namespace {
namespace snapshotautosave_test {

using namespace toolbarcontrol_fixture;

// Writes an interface file and loads it before the test body runs, so that a view made afterwards
// finds a toolbar with the check box in it. A test sets the view's owner where it wants one, calls
// make, then looks the control up with checkBox, in that order.
class AutosaveItem : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // again here before more is set up.
        if (IsSkipped()) return;
        folder.addFile("zolinterface_sn.json", snapshot_keeper::autosave_interface());
        ASSERT_EQ(0, jmenu_interface_fromfile("zolinterface_sn.json", path));
    }
    ToolbarAutosavesnapshotComponent *checkBox()
    {
        return control<ToolbarAutosavesnapshotComponent>(1, "zp_sn_autosave");
    }
    // A left click on the check box, as the mouse gives it.
    static void click(juce::Button &b)
    {
        // JUCE's Button declares its mouse handlers protected; through the Component reference
        // they can be called, and virtual dispatch still runs the button's own code.
        juce::Component &c = b;  // the mouse calls reach a button through its component
        const juce::MouseEvent e = mouseEventOn(b, juce::ModifierKeys::leftButtonModifier);
        // By default a JUCE button acts on the release that follows a press over it, so both calls
        // are needed, in this order.
        c.mouseDown(e);
        c.mouseUp(e);
    }
};

TEST_F(AutosaveItem, ShowsTheOwnersStateWithoutSendingIt)
{
    // 7 stands for a nonzero answer other than 1: it has to tick the box just as 1 does.
    for (t_atom_long state : {1, 0, 7}) {
        SCOPED_TRACE(state);
        snapshot_keeper::MadeOwner owner(state);
        View &view = newView("zp_sn_group");
        view->owner = owner.object();
        make(view);
        ToolbarAutosavesnapshotComponent *c = checkBox();
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(state != 0, c->getButton().getToggleState());
        EXPECT_GE(owner->asked, 1);
        // Showing the answer must not come back to the owner as a set, which a toggle that
        // notifies its listeners would do.
        EXPECT_TRUE(owner.sets.empty());
        EXPECT_EQ("Autosave Snapshot", c->getButton().getButtonText());
        EXPECT_FALSE(c->getButton().getWantsKeyboardFocus());
        // The owner is destroyed at the end of this pass, so the frame with the control that
        // listens to it goes first.
        frame.reset();
    }
}

TEST_F(AutosaveItem, AClickSendsTheNewStateToTheOwner)
{
    snapshot_keeper::MadeOwner owner(0);
    View &view = newView("zp_sn_group");
    view->owner = owner.object();
    make(view);
    ASSERT_TRUE(activeWindow());  // controls of inactive windows take no clicks
    ToolbarAutosavesnapshotComponent *c = checkBox();
    ASSERT_NE(nullptr, c);
    click(c->getButton());
    click(c->getButton());
    // From 0 the first click gives 1 and the second 0; both are sent, in the order of the clicks.
    EXPECT_EQ((std::vector<t_atom_long>{1, 0}), owner.sets);
}

TEST_F(AutosaveItem, WithoutOwnerTheBoxKeepsItsStateAndSendsNothing)
{
    snapshot_keeper::MadeOwner bystander(1);
    View &view = newView("zp_sn_group");
    make(view);
    ASSERT_TRUE(activeWindow());  // controls of inactive windows take no clicks
    ToolbarAutosavesnapshotComponent *c = checkBox();
    ASSERT_NE(nullptr, c);
    EXPECT_FALSE(c->getButton().getToggleState());
    click(c->getButton());
    EXPECT_TRUE(c->getButton().getToggleState());
    object_notify(bystander.object(), gensym("updateautosavesnapshotstate"), nullptr);
    EXPECT_TRUE(c->getButton().getToggleState());
    EXPECT_EQ(0, bystander->asked);
    EXPECT_TRUE(bystander.sets.empty());
}

TEST_F(AutosaveItem, FollowsANewOwnerAndItsRefreshes)
{
    snapshot_keeper::MadeOwner first(0), second(1);
    View &view = newView("zp_sn_group");
    view->owner = first.object();
    make(view);
    ASSERT_TRUE(activeWindow());  // controls of inactive windows take no clicks
    ToolbarAutosavesnapshotComponent *c = checkBox();
    ASSERT_NE(nullptr, c);
    EXPECT_FALSE(c->getButton().getToggleState());
    // Goes through the attribute, unlike the field written before make, because the control must
    // learn of this change after it was built.
    object_attr_setobj(view.object(), gensym("owner"), second.object());
    EXPECT_TRUE(c->getButton().getToggleState());
    // The old owner is no longer heard; the new one's refresh reads its state again.
    first->state = 1;
    second->state = 0;
    // Reading first by mistake would give 1 and leave the ticked box as it is, so its count of
    // questions has to show that it was left alone.
    const t_atom_long asked = first->asked;
    object_notify(first.object(), gensym("updateautosavesnapshotstate"), nullptr);
    EXPECT_EQ(asked, first->asked);
    EXPECT_TRUE(c->getButton().getToggleState());
    object_notify(second.object(), gensym("updateautosavesnapshotstate"), nullptr);
    EXPECT_FALSE(c->getButton().getToggleState());
    click(c->getButton());
    EXPECT_TRUE(first.sets.empty());
    EXPECT_EQ((std::vector<t_atom_long>{1}), second.sets);
}

TEST_F(AutosaveItem, AFreedItemNoLongerHearsItsOwner)
{
    snapshot_keeper::MadeOwner owner(1);
    View &view = newView("zp_sn_group");
    view->owner = owner.object();
    make(view);
    ASSERT_NE(nullptr, checkBox());
    // Building the control has asked already, so the count is compared with this value and not
    // with 0.
    const t_atom_long asked = owner->asked;
    frame.reset();  // the items and their control objects go
    object_notify(owner.object(), gensym("updateautosavesnapshotstate"), nullptr);
    EXPECT_EQ(asked, owner->asked);
}

TEST_F(AutosaveItem, DrawsItsBoxTickedInThePostTextColour)
{
    snapshot_keeper::MadeOwner owner(1);
    View &view = newView("zp_sn_group");
    view->owner = owner.object();
    make(view);
    ToolbarAutosavesnapshotComponent *c = checkBox();
    ASSERT_NE(nullptr, c);
    c->setSize(170, 30);
    auto &button = dynamic_cast<CheckBoxToggleButton &>(c->getButton());
    EXPECT_EQ(c->getLocalBounds().reduced(2), button.getBounds());
    const juce::Colour orange = rgb(250, 120, 0);
    // The box area is in the button's coordinates and the image in the control's, so the button's
    // position is added.
    const juce::Rectangle<int> box = button.getBoxArea().toNearestInt() + button.getPosition();
    const juce::Point<int> middle = (button.getBoxArea().getCentre() + button.getPosition().toFloat()).toInt();
    // Starts 4 pixels right of the box so that its orange edge isn't counted as label.
    const juce::Rectangle<int> text(box.getRight() + 4, 0, 100, c->getHeight());
    juce::Image on = snapshot(*c);
    EXPECT_TRUE(near(on.getPixelAt(middle.x, middle.y), orange)) << "ticked middle";
    EXPECT_TRUE(near(on.getPixelAt(box.getX(), middle.y), orange)) << "left edge";
    EXPECT_GT(countNear(on, orange, text), 10) << "the label";
    owner->state = 0;
    object_notify(owner.object(), gensym("updateautosavesnapshotstate"), nullptr);
    juce::Image off = snapshot(*c);
    EXPECT_FALSE(near(off.getPixelAt(middle.x, middle.y), orange)) << "empty middle";
    // The edge stays orange when the middle empties, so it is the tick that went and not the whole
    // box.
    EXPECT_TRUE(near(off.getPixelAt(box.getX(), middle.y), orange)) << "left edge";
}

}  // namespace snapshotautosave_test
}  // namespace

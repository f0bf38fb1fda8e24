// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher window whose drawer shows the snapshot panel's list with three snapshots, the
   second selected, and whose top toolbar holds the autosave check box of the panel: what the
   display shows then. With ZOL_SNAPSHOT_SCREENSHOT_FILE set, the window as it paints itself is
   written to that PNG file. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <cstdlib>

#include "tests/ui/windows/toolbars/toolbarcontrol_fixture.h"

#include "browser/widgets/CheckBoxToggleButton.h"
#include "tests/ui/windows/toolwindows/snapshot_keeper.h"
#include "ui/windows/toolbars/snapshotmenu.h"
#include "ui/windows/toolwindows/snapshotlistview.h"
#include "ui/windows/toolwindows/snapshotwindow.h"

namespace {
namespace snapshotwindow_screenshot_test {

using namespace toolbarcontrol_fixture;

class SnapshotScreenshot : public ControlTest {};

TEST_F(SnapshotScreenshot, ADrawerShowsThePanelAndTheToolbarItsCheckBox)
{
    folder.addFile("zolinterface_sn.json", snapshot_keeper::autosave_interface());
    ASSERT_EQ(0, jmenu_interface_fromfile("zolinterface_sn.json", path));
    snapshot_keeper::Made keeper(3, 1);
    keeper->autosavesnapshot = 1;
    // Without a holder the panel opens a window of its own: here its patcher stays hidden and
    // its list is shown in this window's drawer instead.
    View &host = newView("zp_sn_group");
    auto *panel = reinterpret_cast<snapshotwindow *>(snapshotwindow_new(keeper.object(), host.object()));
    ASSERT_NE(nullptr, panel);
    host->owner = &panel->ob;
    object_attr_setlong(panel->listBox, gensym("selectedsnapshot"), 1);
    make(host, 640);
    frame->setSize(640, 420);
    auto list = std::make_unique<snapshotlistviewComponent>(panel->listBox);
    list->getList().selectRow(2);  // this list is not the box's own: it selects as the box does
    frame->openDrawer(list.get());
    ASSERT_TRUE(activeWindow());
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
    frame->relayout(250);
    flushMessages();
    auto *check = control<ToolbarAutosavesnapshotComponent>(1, "zp_sn_autosave");
    ASSERT_NE(nullptr, check);
    EXPECT_TRUE(check->getButton().getToggleState());
    ASSERT_TRUE(list->isShowing());

    juce::Image picture = window->createComponentSnapshot(window->getLocalBounds());
    // Named places: the list's heading band, its selected second row, a plain row.
    const juce::Point<int> at = list->getScreenPosition() - window->getScreenPosition();
    const int h = list->getList().getRowHeight();
    const juce::Colour heading = picture.getPixelAt(at.x + list->getWidth() - 3, at.y + 3);
    const juce::Colour selected = picture.getPixelAt(at.x + list->getWidth() - 3, at.y + 2 * h + 3);
    const juce::Colour plain = picture.getPixelAt(at.x + list->getWidth() - 3, at.y + h + 3);
    EXPECT_NE(heading, plain);
    EXPECT_GT(selected.getBlue(), selected.getRed());
    // Each row's text, the heading's, the names and "New...", in the post-text colour.
    for (int row = 0; row < 5; ++row)
        EXPECT_GT(countNear(picture, rgb(250, 120, 0), {at.x, at.y + row * h, 120, h}, 60), 5)
            << "row " << row;
    // The ticked box of the check box in the post-text colour.
    auto &button = dynamic_cast<CheckBoxToggleButton &>(check->getButton());
    const juce::Point<int> box = button.getScreenBounds().getPosition() - window->getScreenPosition() +
                                 button.getBoxArea().getCentre().toInt();
    EXPECT_TRUE(near(picture.getPixelAt(box.x, box.y), rgb(250, 120, 0)));

    frame->closeDrawer();
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
    list.reset();
    frame.reset();
    object_free(panel);
    const char *file = std::getenv("ZOL_SNAPSHOT_SCREENSHOT_FILE");
    if (!file) return;
    juce::File out(file);
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
}

}  // namespace snapshotwindow_screenshot_test
}  // namespace

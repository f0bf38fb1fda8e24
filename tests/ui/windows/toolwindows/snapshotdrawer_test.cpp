// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot panel held by a real patcher window: its view goes into that window's drawer
   ("setdocwindowview"), a view without frame shows no drawer, with nothing selected in the
   window it shows the window's patcher once that patcher can snapshot, and the drawer as
   painted shows the list and the panel's autosave check box. With ZOL_SCREENSHOT_DIR set, the
   window as it paints itself is written there as w12_snapshot_drawer.png. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser/widgets/CheckBoxToggleButton.h"
#include "params/fake_owner.h"
#include "params/param_object_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "support/owned_object.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "tests/ui/windows/toolwindows/snapshot_keeper.h"
#include "support/gui/window_manager_names.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/snapshotmenu.h"
#include "ui/windows/toolwindows/snapshotlistview.h"
#include "ui/windows/toolwindows/snapshotwindow.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"
#include "zol_path.h"

namespace {
namespace snapshotdrawer_test {

// An application whose active window the panel follows.
struct App {
    // Stands in for the application object: the fixture binds it to the symbol "zol", and a test
    // chooses the active window by assigning the field, which the attribute exposes by offset.
    t_object ob;
    t_object *activewindow;
};

t_class *app_class()
{
    static t_class *c = test_class_new("w12_drawer_app", sizeof(App), [](t_class *k) {
        class_addattr(k, attr_offset_new("activewindow", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(App, activewindow)));
    });
    return c;
}

// The panel's toolbar set: the autosave check box on top.
const char *interface_text()
{
    // The colours are part of the paint test. The post-text colour is the same 250, 120, 0 the
    // tick is measured against, and the selected row has more blue (240) than red (150), which the
    // test checks in the picture.
    return R"({"interface": {
    "controls": [{"id": "w12_autosave", "classname": "toolbarautosavesnapshot", "length": 170}],
    "toolbars": [{"id": "w12_top", "commands": ["w12_autosave"]},
                 {"id": "w12_bottom", "commands": []}],
    "toolbargroups": [{"id": "snapshots", "toolbar": "w12_bottom", "toptoolbar": "w12_top"}],
    "colors": [{"id": "zolwindow_posttext", "oncolor": [250, 120, 0, 255]},
               {"id": "inspector_header_background", "oncolor": [200, 200, 200, 255]},
               {"id": "inspector_background", "oncolor": [250, 250, 250, 255]},
               {"id": "refbar_stripe2", "oncolor": [235, 235, 235, 255]},
               {"id": "inspector_selectedrow", "oncolor": [150, 190, 240, 255]}]
}})";
}

// Depth first, testing the component itself before its children, and returning the first match. A
// null start or a tree without a match gives null, so the result of drawn() can be passed in
// unchecked.
template <class C>
C *find_in(juce::Component *c)
{
    if (!c) return nullptr;
    if (auto *found = dynamic_cast<C *>(c)) return found;
    for (juce::Component *child : c->getChildren())
        if (C *found = find_in<C>(child)) return found;
    return nullptr;
}

// Swaps the object behind the symbol "zol" for the length of a test, and owns the panel and the
// views so that they are freed in a fixed order even when an assertion ends the body early.
class SnapshotDrawerPanel : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        // The skip returns before the base SetUp and before root is set. GoogleTest still calls
        // TearDown after a skip, and the null root tells it that there is nothing to undo.
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        PatcherTest::SetUp();
        jwind_initclass();
        root = patcher();
        app = static_cast<App *>(object_alloc(app_class()));
        app->activewindow = nullptr;
        // The previous binding is kept so TearDown can put it back; symbols are shared by the
        // whole process, and later tests would otherwise find this test's application.
        savedApp = gensym("zol")->s_thing;
        gensym("zol")->s_thing = &app->ob;
    }
    void TearDown() override
    {
        if (!root) return;
        // The panel goes first, while the view that holds it still exists, then the views from
        // newest to oldest. The symbol is rebound before app is freed, so it does not point at a
        // freed object.
        if (panel) object_free(panel);
        for (auto it = views.rbegin(); it != views.rend(); ++it) object_free(*it);
        gensym("zol")->s_thing = savedApp;
        object_free(app);
        // The setting outlives the panel, so it is switched back on here if a test left it off;
        // the toggle is called only in that case, as it would otherwise turn it off.
        if (!snapshotwindow_showpatchersnapshots()) snapshotwindow_toggleshowpatcher();  // shared
        PatcherTest::TearDown();
    }
    // The framed view of the root patcher, in a window of its own.
    void make_view()
    {
        view = jpatcher_newview(root, nullptr);
        ASSERT_NE(nullptr, view);
        // Stored before the frame is looked at, so TearDown frees the view even if it has no
        // frame.
        views.push_back(view);
        frame = reinterpret_cast<PatcherView *>(view)->patcherframe;
        ASSERT_NE(nullptr, frame);
    }
    // Keeps the new panel for TearDown. There is room for one, so a test calls this once. A null
    // ref leaves the choice of object to the panel.
    snapshotwindow *open(t_object *ref, t_object *holder)
    {
        panel = reinterpret_cast<snapshotwindow *>(snapshotwindow_new(ref, holder));
        return panel;
    }
    // Null when there is no frame or no drawer, so tests assert on the result before using it.
    juce::Component *drawn()
    {
        return frame && frame->getDrawer() ? frame->getDrawer()->getContent() : nullptr;
    }
    t_object *window_of(t_object *v) { return reinterpret_cast<PatcherView *>(v)->window; }

    // Keeps JUCE's GUI running from before SetUp until after TearDown, since members are built
    // before the first and destroyed after the second.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *root = nullptr, *view = nullptr, *savedApp = nullptr;
    App *app = nullptr;
    PatcherFrameComponent *frame = nullptr;
    snapshotwindow *panel = nullptr;
    std::vector<t_object *> views;
};

TEST_F(SnapshotDrawerPanel, HeldByAPatcherWindowThePanelShowsInItsDrawer)
{
    make_view();
    // A local of the test body, so it is freed when the body ends, before TearDown frees the panel
    // that was opened on it.
    snapshot_keeper::Made keeper(3, 1);
    ASSERT_NE(nullptr, open(keeper.object(), view));
    ASSERT_NE(nullptr, panel->view);
    EXPECT_TRUE(frame->isDrawerOpen());
    auto *shown = reinterpret_cast<PatcherView *>(panel->view);
    ASSERT_NE(nullptr, drawn());
    // The drawer's content is the frame of the panel's own view, not a wrapper around it.
    EXPECT_EQ(shown->patcherframe, drawn());
    EXPECT_EQ(1, object_attr_getlong(panel->view, gensym("visible")));
    // Sharing one top-level component shows that the panel sits inside the holder's window and not
    // in a window of its own.
    EXPECT_EQ(frame->getTopLevelComponent(), drawn()->getTopLevelComponent());
    auto *list = find_in<snapshotlistviewComponent>(drawn());
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(5u, list->getList().getRows().size());  // the heading, three snapshots, "New..."
}

TEST_F(SnapshotDrawerPanel, AHolderWithoutFrameOpensNoDrawer)
{
    t_object *frameless = jpatcher_newview(patcher(), nullptr, gensym(""));
    ASSERT_NE(nullptr, frameless);
    views.push_back(frameless);
    snapshot_keeper::Made keeper(3, 1);
    // The panel is still created; only the drawer is absent.
    ASSERT_NE(nullptr, open(keeper.object(), frameless));
    EXPECT_EQ(nullptr, reinterpret_cast<PatcherView *>(frameless)->patcherframe);
    EXPECT_EQ(0, object_attr_getlong(frameless, gensym("patcherdraweropen")));
}

TEST_F(SnapshotDrawerPanel, WithNothingSelectedItShowsTheWindowsPatcherThatCanSnapshot)
{
    make_view();
    auto *hub = static_cast<t_object *>(object_method(root, gensym("gethub"), reinterpret_cast<void *>(1)));
    ASSERT_NE(nullptr, hub);
    // A live parameter of the hub's own: what a box in parameter mode registers.
    owned_object::Owned<fake_owner::Owner> owner{fake_owner::owner_new()};
    object_obex_storeflags(&owner->ob, gensym("#P"), root, ZOL_OBJ_FLAG_REF);
    owned_object::Owned<t_param_object> record{param_object_new(&owner->ob)};
    ASSERT_NE(nullptr, record);
    record->parameter_longname = gensym("level");
    ASSERT_EQ(ZOL_ERR_NONE, param_object_loadfn(record.get()));
    // Set before the panel is opened: with a null ref the panel has only the active window to go
    // by, and the next checks expect it to have settled on that window's patcher.
    app->activewindow = window_of(view);
    ASSERT_NE(nullptr, open(nullptr, view));
    EXPECT_EQ(root, panel->refObject);
    EXPECT_EQ(gensym("patcher snapshots"), object_attr_getsym(panel->patcher, gensym("title")));
    // The patcher's answer decides what the add command offers.
    EXPECT_EQ(1, object_commandenabled(panel, gensym("snapshotwindowaddsnapshot")));
    record->parameter_bogus = 2;  // a placeholder is no parameter
    EXPECT_EQ(0, object_commandenabled(panel, gensym("snapshotwindowaddsnapshot")));
    record->parameter_bogus = 0;
}

TEST_F(SnapshotDrawerPanel, TheDrawerPaintsTheListAndTheAutosaveCheckBox)
{
    TempFolder folder;
    folder.addFile("zolinterface_w12.json", interface_text());
    int16_t path = 0;
    ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, nullptr));
    // The interface is loaded before the view and panel are made, so that the "snapshots" toolbar
    // group and the colours are known by the time the panel is built and painted.
    jmenu_init();
    ASSERT_EQ(0, jmenu_interface_fromfile("zolinterface_w12.json", path));
    make_view();
    snapshot_keeper::Made keeper(3, 1);
    keeper->autosavesnapshot = 1;
    ASSERT_NE(nullptr, open(keeper.object(), view));
    // Snapshot 1 is the third row, after the heading (row 0) and snapshot 0 (row 1), which is why
    // the selected colour is sampled at 2 * h below.
    object_attr_setlong(panel->listBox, gensym("selectedsnapshot"), 1);
    juce::Component *top = frame->getTopLevelComponent();
    top->setSize(900, 600);
    // Passing true sends animated components straight to their final places, so the layout and the
    // picture do not depend on how far an animation had got.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
    frame->relayout(280);
    auto *list = find_in<snapshotlistviewComponent>(drawn());
    ASSERT_NE(nullptr, list);
    auto *check = find_in<ToolbarAutosavesnapshotComponent>(drawn());
    ASSERT_NE(nullptr, check);
    EXPECT_TRUE(check->getButton().getToggleState());  // the keeper's state, through the panel

    juce::Image picture = top->createComponentSnapshot(top->getLocalBounds());
    // The picture is in the window's coordinates, so the list's origin is converted before any
    // pixel is read.
    const juce::Point<int> at = top->getLocalPoint(list, juce::Point<int>());
    const int h = list->getList().getRowHeight();
    // Samples lie 3 pixels in from the list's right edge and 3 below each row's top. With a row
    // height of 20 that is 3, 23 and 43 below the list's top: heading, snapshot 0, snapshot 1.
    const int x = at.x + list->getWidth() - 3;
    const juce::Colour heading = picture.getPixelAt(x, at.y + 3);
    const juce::Colour plain = picture.getPixelAt(x, at.y + h + 3);
    const juce::Colour selected = picture.getPixelAt(x, at.y + 2 * h + 3);
    EXPECT_NE(heading, plain);
    EXPECT_NE(selected, plain);
    EXPECT_GT(selected.getBlue(), selected.getRed());
    auto &button = dynamic_cast<CheckBoxToggleButton &>(check->getButton());
    const juce::Point<int> box = top->getLocalPoint(&button, button.getBoxArea().getCentre().toInt());
    const juce::Colour tick = picture.getPixelAt(box.x, box.y);
    // The drawer's toolbar is not enabled here, so the box draws the post-text colour at half
    // its alpha: where the cross's two strokes meet, the tick lies most of the way from the
    // background beside the box to that colour, on every channel where the two differ.
    ASSERT_FALSE(button.isEnabled());
    // One pixel in from the button's left edge at half its height: a sample of the background in
    // the same picture, so the check does not rely on a fixed toolbar colour.
    const juce::Point<int> beside =
        top->getLocalPoint(&button, juce::Point<int>(1, button.getHeight() / 2));
    const juce::Colour background = picture.getPixelAt(beside.x, beside.y);
    const juce::Colour orange(250, 120, 0);
    const auto channels = [](juce::Colour c) {
        return std::array<int, 3>{c.getRed(), c.getGreen(), c.getBlue()};
    };
    const std::array<int, 3> t = channels(tick), b = channels(background), o = channels(orange);
    int compared = 0;
    for (int i = 0; i < 3; ++i) {
        // A channel where the two colours are close says little and would divide by a small number
        // or zero. Against a background of 200, 200, 200 the differences are 50, -80 and -200, so
        // all three count; a red of 250 would be skipped.
        if (std::abs(o[i] - b[i]) < 40) continue;
        // The share of the way from background to orange, 0 being background and 1 pure orange.
        // The signs cancel when orange is the darker: blue going from 200 to 80 gives -120 / -200
        // = 0.6, inside the limits.
        const double share = double(t[i] - b[i]) / double(o[i] - b[i]);
        EXPECT_GT(share, 0.3) << "channel " << i;
        EXPECT_LT(share, 0.95) << "channel " << i;
        ++compared;
    }
    // Without this the loop could pass by skipping every channel.
    EXPECT_GE(compared, 2);

    if (const char *dir = std::getenv("ZOL_SCREENSHOT_DIR")) {
        juce::File out = juce::File(dir).getChildFile("w12_snapshot_drawer.png");
        // FileOutputStream writes at the end of an existing file, so an earlier picture is removed
        // first; otherwise the new PNG would follow the old data.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
    }
}

}  // namespace snapshotdrawer_test
}  // namespace

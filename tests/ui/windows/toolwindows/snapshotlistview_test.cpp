// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot list as a person uses it in the panel: its rows for a keeper of snapshots, the
   keys, clicks on the status icon, the embed circle and the name, the "New..." row, the context
   menu, renaming in place and reordering by drag; and what it does when the keeper answers
   badly or goes away. Mouse events go to the list's own row components. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <thread>

#include "support/gui/mouse_events.h"
#include "tests/ui/windows/toolbars/toolbarcontrol_fixture.h"

#include "patcher/document/drag/jdrag.h"
#include "tests/ui/windows/toolwindows/snapshot_keeper.h"
#include "ui/windows/toolwindows/snapshotlistview.h"
#include "ui/windows/toolwindows/snapshotwindow.h"

namespace {
namespace snapshotlistview_test {

using namespace toolbarcontrol_fixture;
using snapshot_keeper::Heard;

// What the list sits in: a drag container, as the patcher window is.
struct DragHost : juce::Component, juce::DragAndDropContainer {
};

// Each test gets its list component from open(), drives it by key or mouse, and then reads either
// the attributes of the panel's list box or the messages the keeper recorded. Tests that loop over
// cases call close() at the end of each round, so every case starts with a fresh panel.
class SnapshotList : public ControlTest {
protected:
    // The panel was made on a view from newView, so it is released before the base fixture takes
    // its own things down.
    void TearDown() override
    {
        close();
        ControlTest::TearDown();
    }
    // Can run twice: a test closes at the end of its last case and TearDown closes again, which
    // then finds only null pointers. Component pointers returned by open() must not be used
    // afterwards.
    void close()
    {
        // The host goes first because the list is its child; a JUCE parent does not own its
        // children, so this only detaches the list. The fixture's own list goes next, as it was
        // built on panel->listBox, and the panel that holds that box goes last.
        host.reset();
        own.reset();
        if (panel) object_free(panel);
        panel = nullptr;
        box = nullptr;
    }
    // A panel listing keeper's snapshots and the list component its box shows.
    snapshotlistviewComponent *open(t_object *keeper)
    {
        folder.addFile("zolinterface_sl.json", snapshot_keeper::autosave_interface());
        // Each failure returns null and leaves what was already made in the members, where close()
        // finds it. Callers therefore check the result with ASSERT_NE before they use it.
        if (jmenu_interface_fromfile("zolinterface_sl.json", path) != 0) return nullptr;
        View &view = newView("zp_sn_group");
        panel = reinterpret_cast<snapshotwindow *>(snapshotwindow_new(keeper, view.object()));
        if (!panel || !panel->listBox) return nullptr;
        box = reinterpret_cast<snapshotlistview *>(panel->listBox);
        host = std::make_unique<DragHost>();
        host->setSize(250, 300);
        host->setVisible(true);
        host->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        // The box may have a component already, and that one is used. If it has none, or one of
        // another type, the cast gives null and the fixture builds a list on the same box, kept in
        // own.
        auto *shown = box->component ? dynamic_cast<snapshotlistviewComponent *>(
                                           box->component->getComponent())
                                     : nullptr;
        if (!shown) {
            own = std::make_unique<snapshotlistviewComponent>(panel->listBox);
            shown = own.get();
        }
        host->addAndMakeVisible(*shown);
        // The list fills the host from its top left corner, so a position in the host's window is
        // also a position in the list. The drag test relies on this when it sends window positions
        // worked out from row heights.
        shown->setBounds(0, 0, 250, 300);
        shown->refresh();
        return shown;
    }
    // The list's own component for a row, the one that takes its mouse events.
    juce::Component *row(snapshotlistviewComponent *c, int listRow)
    {
        // getComponentAt gives the deepest child under the point, perhaps a label inside the row.
        // The loop climbs until the parent is the viewport's content, which makes the result the
        // row component itself, or null where no row lies.
        SnapshotListBox &l = c->getList();
        // Three pixels below the row's top edge: list row 2 is looked up at 2 * height + 3. This
        // holds only while the list is not scrolled.
        juce::Component *at = l.getComponentAt(l.getWidth() / 2, listRow * l.getRowHeight() + 3);
        while (at && at->getParentComponent() != l.getViewport()->getViewedComponent())
            at = at->getParentComponent();
        return at;
    }
    // The position is relative to the component given, not to the list or the window.
    juce::MouseEvent at(juce::Component *on, float x, float y, juce::ModifierKeys mods,
                        int clicks = 1)
    {
        return gui_events::still_event(on, {x, y}, mods, 1.0f, juce::Time::getCurrentTime(),
                                       clicks);
    }
    // A press and release at x of a list row, as the row component receives them.
    void click(snapshotlistviewComponent *c, int listRow, float x,
               juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        juce::Component *r = row(c, listRow);
        // A fatal assertion in a helper leaves only the helper, so the calling test goes on and
        // its own expectations fail as well.
        ASSERT_NE(nullptr, r);
        r->mouseDown(at(r, x, 10.0f, button));
        r->mouseUp(at(r, x, 10.0f, {}));
        // The list component gets the release too, converted to its own coordinates, since its
        // mouseUp is what moves a selection off the "New..." row.
        c->mouseUp(at(r, x, 10.0f, {}).getEventRelativeTo(c));
    }
    // Reads from the box and not from the component, so a test sees what the component wrote back
    // to the object.
    t_atom_long attr(const char *name) { return object_attr_getlong(panel->listBox, gensym(name)); }

    snapshotwindow *panel = nullptr;
    // The same object as panel->listBox under its real type; it is released with the panel and
    // never by itself.
    snapshotlistview *box = nullptr;
    std::unique_ptr<DragHost> host;
    // Set only when the box had no list component to offer.
    std::unique_ptr<snapshotlistviewComponent> own;
};

TEST_F(SnapshotList, RowsAreTheSnapshotsAndNewAfterTheHeader)
{
    struct Case {
        const char *name;
        t_atom_long count;   // -1: no referenced object
        size_t rows;
    };
    // The header is always one row, and a keeper adds its snapshots and "New...": 3 snapshots give
    // 1 + 3 + 1 = 5 rows. A count of -7 is taken as 0 and gives 2, while without a keeper "New..."
    // is left out too.
    const Case cases[] = {{"no referenced object", -1, 1}, {"none yet", 0, 2},
                          {"three snapshots", 3, 5}, {"a negative count", -7, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        snapshot_keeper::Made keeper(c.count == -1 ? 0 : c.count, 0);
        snapshotlistviewComponent *list = open(c.count == -1 ? nullptr : keeper.object());
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(c.rows, list->getList().getRows().size());
        SnapshotListBoxModel &model = list->getModel();
        EXPECT_EQ("Snapshots", model.getSectionHeaderText(model.getSection(0)));
        if (c.rows > 1) {
            juce::Image icon;
            juce::String text, detail;
            // Rows inside the section do not count the header, so the last one is the total less
            // 2: with 5 rows, "New..." is row 3.
            model.getRowContent(model.getSection(0), (int)c.rows - 2, icon, nullptr, text, detail);
            EXPECT_EQ("New...", text);
            EXPECT_TRUE(detail.isEmpty());
        }
        // The panel has to go before the keeper, which ends with this round of the loop.
        close();
    }
}

TEST_F(SnapshotList, TheListReadsItsKeeperOnTheMainThreadOnly)
{
    snapshot_keeper::Made keeper(3, 0);
    snapshotlistviewComponent *list = open(keeper.object());
    ASSERT_NE(nullptr, list);
    SnapshotListBoxModel &model = list->getModel();
    // Three snapshots and "New..."; the header is not part of the section's count.
    EXPECT_EQ(4, model.getNumRowsInSection(nullptr));  // here: no fault
    // The failure is raised on the other thread, and the plain form of this macro catches only
    // those of the calling thread. The join keeps the thread from outliving the statement that
    // collects its failure.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            std::thread elsewhere([&model] { model.getNumRowsInSection(nullptr); });
            elsewhere.join();
        },
        "JUCE Assertion failure");
}

TEST_F(SnapshotList, DownStopsOnTheLastSnapshotAndNeverSelectsNew)
{
    snapshot_keeper::Made keeper(3, 0);
    snapshotlistviewComponent *list = open(keeper.object());
    ASSERT_NE(nullptr, list);
    SnapshotListBox &l = list->getList();
    l.selectRow(1);
    // From row 1 two presses reach row 3, and the other three change nothing. They still return
    // true, so the key counts as handled at the end of the list as well.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(l.handleKey(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(3, l.getSelectedRow());  // the third snapshot, under the header
    // The attribute counts from the first snapshot and the list box from the header, hence 3 here
    // and 2 there.
    EXPECT_EQ(2, attr("lastselectedrow"));
    EXPECT_TRUE(l.handleKey(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(2, l.getSelectedRow());
    // Up from the first snapshot stays: the header cannot be selected and nothing wraps.
    l.selectRow(1);
    l.handleKey(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(1, l.getSelectedRow());
}

TEST_F(SnapshotList, ClickingNewAddsAndTheReleaseSelectsTheLastSnapshot)
{
    snapshot_keeper::Made keeper(3, 0);
    snapshotlistviewComponent *list = open(keeper.object());
    ASSERT_NE(nullptr, list);
    // With three snapshots "New..." is list row 4: the header is 0 and the snapshots are 1 to 3.
    click(list, 4, 100.0f);
    EXPECT_EQ(1u, keeper.of("addsnapshot").size());
    EXPECT_NE(4, list->getList().getSelectedRow());
    // Whoever selects "New..." (the click's press does), the release moves to the row above.
    SnapshotListBox &l = list->getList();
    l.selectRow(4);
    // The middle of row 4, at 4.5 row heights. The release alone moves the selection to list row
    // 3, which both attributes report as snapshot 2.
    list->mouseUp(at(list, 100.0f, 4.5f * (float)l.getRowHeight(), {}));
    EXPECT_EQ(3, l.getSelectedRow());
    EXPECT_EQ(2, attr("lastselectedrow"));
    EXPECT_EQ(2, attr("selectedsnapshot"));
}

TEST_F(SnapshotList, ClicksActByWhereTheyLandOnTheRow)
{
    struct Case {
        const char *name;
        float x;
        bool right;
        size_t restores, embeds;
    };
    // The three positions fall into the three zones of a row from left to right; the name begins
    // at 54, the offset the rename test expects of its label.
    const Case cases[] = {{"the status icon restores", 40.0f, false, 1, 0},
                          {"the circle toggles embedding", 48.0f, false, 0, 1},
                          {"the name selects", 120.0f, false, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        snapshot_keeper::Made keeper(3, 0);
        keeper->embedded = 2;  // snapshot 1 embedded
        snapshotlistviewComponent *list = open(keeper.object());
        ASSERT_NE(nullptr, list);
        // An edit is left open so that a click on the name can be seen to end it.
        object_attr_setlong(panel->listBox, gensym("rowtoedit"), 1);
        click(list, 2, c.x);  // snapshot 1
        EXPECT_EQ(c.restores, keeper.of("restore").size());
        // Fatal, as the next check reads the first element.
        ASSERT_EQ(c.embeds, keeper.of("setembedsnapshot").size());
        if (c.embeds) {
            // The arguments are the snapshot and its new state: snapshot 1 was embedded, so the
            // toggle sends 0.
            EXPECT_EQ((std::vector<std::string>{"1", "0"}), keeper.of("setembedsnapshot")[0].args);
        }
        if (c.restores) {
            EXPECT_EQ(std::vector<std::string>{"1"}, keeper.of("restore")[0].args);
        }
        // Wherever the click lands, list row 2 is recorded as snapshot 1.
        EXPECT_EQ(1, attr("lastselectedrow"));
        if (c.x >= 54.0f) {
            EXPECT_EQ(-1, attr("rowtoedit"));
        }
        close();
    }
}

TEST_F(SnapshotList, ARightClickOffersTheSevenItemsAndRunsTheChoice)
{
    struct Case {
        int32_t choice;
        const char *heard;  // what the keeper hears through the panel, or null
    };
    // A choice is an index into the seven names: 0 is "Restore Snapshot", 2 is "Add Snapshot" and
    // 6 is "Show in Explorer". With -1 nothing is chosen and nothing may be sent.
    const Case cases[] = {{0, "restore"}, {2, "addsnapshot"}, {6, "getfileinfo"}, {-1, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        snapshot_keeper::Made keeper(3, 0);
        snapshotlistviewComponent *list = open(keeper.object());
        ASSERT_NE(nullptr, list);
        std::vector<std::string> shown;
        // Stands in for the menu, which would otherwise wait for a person. It appends the names on
        // each call, so the comparison below would also fail if the menu were asked for twice.
        list->getModel().setMenuChooser([&](int32_t count, t_symbol **names, t_object *, int32_t, int32_t) {
            for (int32_t i = 0; i < count; ++i) shown.push_back(names[i]->s_name);
            return c.choice;
        });
        click(list, 1, 120.0f, juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ((std::vector<std::string>{"Restore Snapshot", "Snapshot", "Add Snapshot",
                                            "Embed Snapshot", "Rename Snapshot", "Delete Snapshot",
                                            "Show in Explorer"}),
                  shown);
        if (c.heard) {
            EXPECT_EQ(1u, keeper.of(c.heard).size());
        } else {
            EXPECT_TRUE(keeper.of("restore").empty());
            EXPECT_TRUE(keeper.of("addsnapshot").empty());
            EXPECT_TRUE(keeper.of("getfileinfo").empty());
        }
        close();
    }
}

TEST_F(SnapshotList, RenamingSendsTheNameInTheEditContextAndEndsTheEdit)
{
    snapshot_keeper::Made keeper(3, 0);
    snapshotlistviewComponent *list = open(keeper.object());
    ASSERT_NE(nullptr, list);
    object_attr_setlong(panel->listBox, gensym("selectedsnapshot"), 1);
    object_attr_setlong(panel->listBox, gensym("rowtoedit"), 1);
    // Snapshot 1 is list row 2. While it is edited, the list box returns the label itself as that
    // row's component.
    auto *label = dynamic_cast<SnapshotLabel *>(list->getList().getComponentForRowNumber(2));
    ASSERT_NE(nullptr, label);
    juce::TextEditor *editor = label->getCurrentTextEditor();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ("snap 1", editor->getText());
    EXPECT_EQ(54 + label->getParentComponent()->getX(), label->getX());
    editor->setText("x", true);
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    flushMessages();  // the editor tells its label of Return by a posted message
    EXPECT_EQ(-1, attr("rowtoedit"));
    const std::vector<Heard> renames = keeper.of("setsnapshotname");
    // One Return must send one rename, although the edit ends through the editor, the label and
    // the box.
    ASSERT_EQ(1u, renames.size());
    EXPECT_EQ((std::vector<std::string>{"1", "x"}), renames[0].args);
    EXPECT_EQ(2, renames[0].kind);
    EXPECT_EQ(772, renames[0].variant);
    EXPECT_EQ(keeper.object(), renames[0].data);
    // The label leaves the list when the edit ends, but the object still exists, so the pointer
    // can be asked here.
    EXPECT_EQ(nullptr, label->getParentComponent());
}

TEST_F(SnapshotList, DraggingTheFirstOverTheThirdMovesItAboveOrBelow)
{
    struct Case {
        const char *name;
        int dy;         // from the top of the third snapshot's row
        int insertion;  // the in-section row the mark is drawn above
        std::vector<std::string> move;
    };
    // The mark stands at the place before the move, the message names the place after it. Taking
    // snapshot 0 out shifts the others up by one, so a mark above row 2 sends a move to 1, and a
    // mark above row 3 a move to 2. The offsets 4 and 20 need a row whose middle lies between them
    // and which is taller than 20.
    const Case cases[] = {{"upper half", 4, 2, {"0", "1"}}, {"lower half", 20, 3, {"0", "2"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        snapshot_keeper::Made keeper(3, 0);
        snapshotlistviewComponent *list = open(keeper.object());
        ASSERT_NE(nullptr, list);
        const int h = list->getList().getRowHeight();
        juce::ComponentPeer *peer = host->getPeer();
        ASSERT_NE(nullptr, peer);
        // Through the window, as the display sends it: the toolkit's own drag starts.
        const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
        const juce::int64 t = juce::Time::currentTimeMillis();
        const float x = 100.0f, over = (float)(3 * h + c.dy);
        // The order is hover, press, two moves with the button held, then the release, with rising
        // times. The last move and the release share one position, so the drop lands where the
        // mark was checked.
        gui_events::send_mouse(*peer, {x, (float)h + 10.0f}, {}, 0.0f, t);
        gui_events::send_mouse(*peer, {x, (float)h + 10.0f}, left, 1.0f, t + 1);
        gui_events::send_mouse(*peer, {x, (float)(2 * h)}, left, 1.0f, t + 300);
        gui_events::send_mouse(*peer, {x, over}, left, 1.0f, t + 400);
        EXPECT_EQ(0, attr("draggedrow"));
        // The current drag must be found again from its own pointer string.
        EXPECT_NE(nullptr, jdrag_frompointerstring(jdrag_pointerstring(jdrag_get())));
        EXPECT_EQ(c.insertion, attr("insertionindex"));
        gui_events::send_mouse(*peer, {x, over}, {}, 0.0f, t + 500);
        const std::vector<Heard> moves = keeper.of("movesnapshot");
        ASSERT_EQ(1u, moves.size());
        EXPECT_EQ(c.move, moves[0].args);
        EXPECT_EQ(2, moves[0].kind);
        EXPECT_EQ(772, moves[0].variant);
        // The drop ends the drag state: both attributes go back to -1, their value when nothing is
        // dragged.
        EXPECT_EQ(-1, attr("draggedrow"));
        EXPECT_EQ(-1, attr("insertionindex"));
        close();
    }
}

TEST_F(SnapshotList, BadAnswersAndAGoneKeeperPaintWithoutHarm)
{
    // Declared outside the block so that the list outlives the keeper, which is destroyed at the
    // block's end.
    snapshotlistviewComponent *list = nullptr;
    {
        snapshot_keeper::Made keeper(3, 0);
        keeper->nullNames = 1;
        list = open(keeper.object());
        ASSERT_NE(nullptr, list);
        juce::Image icon;
        // Filled beforehand, so that empty strings afterwards show that the model cleared them
        // when the name was null.
        juce::String text = "t", detail = "d";
        list->getModel().getRowContent(nullptr, 1, icon, nullptr, text, detail);
        EXPECT_TRUE(text.isEmpty());
        EXPECT_TRUE(detail.isEmpty());
        list->createComponentSnapshot(list->getLocalBounds(), false, 1.0f);
    }
    // The keeper is gone: the list has nothing to ask and shows only its header.
    list->refresh();
    EXPECT_EQ(1u, list->getList().getRows().size());
    list->createComponentSnapshot(list->getLocalBounds(), false, 1.0f);
    // A press on the header with no keeper left: nothing is expected of it but that it returns.
    click(list, 0, 100.0f);
}

TEST_F(SnapshotList, ThreeSnapshotsPaintTheirStripesSelectionAndHeader)
{
    snapshot_keeper::Made keeper(3, 1);
    snapshotlistviewComponent *list = open(keeper.object());
    ASSERT_NE(nullptr, list);
    object_attr_setlong(panel->listBox, gensym("selectedsnapshot"), 2);
    object_attr_setlong(panel->listBox, gensym("focused"), 1);
    const juce::Image shot = list->createComponentSnapshot(list->getLocalBounds(), false, 1.0f);
    const int h = list->getList().getRowHeight();
    struct Case {
        const char *place;
        int listRow;
        juce::uint32 want;
    };
    // Stripes follow the row inside the section, so "New..." is row 3 and odd. Snapshot 2 would be
    // even, but the selection colour replaces its stripe.
    const Case cases[] = {{"header", 0, 0xFFC8C8C8u},       {"snapshot 0, even", 1, 0xFFEBEBEBu},
                          {"snapshot 1, odd", 2, 0xFFFAFAFAu},  {"snapshot 2, selected", 3, 0xFF96BEF0u},
                          {"New..., odd", 4, 0xFFFAFAFAu}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.place);
        // Sampled 5 pixels from the right edge of the 250 wide list and at half the row's height,
        // away from the text on the left.
        EXPECT_EQ(juce::Colour(c.want), shot.getPixelAt(245, c.listRow * h + h / 2));
    }
    // The header's line on top.
    EXPECT_EQ(juce::Colour(0xFF969696u), shot.getPixelAt(245, 0));
    if (const char *file = std::getenv("ZOL_SNAPSHOTLIST_SCREENSHOT_FILE")) {
        juce::File out(file);
        // A JUCE file stream continues at the end of an existing file, so an older picture has to
        // go first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, stream));
    }
}

}  // namespace snapshotlistview_test
}  // namespace

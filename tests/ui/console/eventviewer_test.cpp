// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's list component on a real display, in DejaVu Sans 12 (rows 18 pixels a unit):
   the badge and the first name where they belong, the stripes below the last row, the row
   under the mouse, the age repaint, dropped files, and the console window's stored rectangle
   set once after the window stops moving. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "ui/console/EventViewerComponent.h"
#include "ui/console/ZolWindowEventViewerModel.h"
#include "ui/console/consolemodel_internal.h"
#include "zol_atom.h"
#include "zol_clock.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {
namespace eventviewer_test {

// Pixel probes are worked out from it: with single-line rows, row r covers y r * 18 to r * 18 +
// 17, so the middle of row 1 is y 27. A different font or size in SetUp would move the rows away
// from the probes.
constexpr int lineH = 18;

// The files the model opened, by folder and name.
std::vector<std::string> opened;

// Installed as the model's fileOpener, so a drop ends as a path in the list above and no file is
// opened. The folder arrives as a path number, which is joined with the name to give text a test
// can search.
int32_t record_open(const char *name, int16_t path)
{
    char full[ZOL_PATH_MAX] = {};
    path_topathname(path, name, full);
    opened.push_back(full);
    return 1;
}

// The component, counting the rows it paints.
struct CountingViewer : EventViewerComponent {
    using EventViewerComponent::EventViewerComponent;
    // Waits compare it with a count read earlier, so the exact number of repaints doesn't matter.
    int painted = 0;
    void paintListBoxItem(int row, juce::Graphics &g, int w, int h, bool selected) override
    {
        ++painted;
        EventViewerComponent::paintListBoxItem(row, g, w, h, selected);
    }
};

class EventViewer : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip here returns before the toolkit exists; the test body is then not run, but
        // TearDown still is.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        // Drops a model left by an earlier test, so its lines and settings don't carry over.
        console_model_free();
        console = zolwindow_singleton();
        ASSERT_NE(nullptr, console);
        model = std::make_unique<ZolWindowEventViewerModel>(console, nullptr);
        model->setFont(juce::Font("DejaVu Sans", "Regular", 12.0f));
        opened.clear();
    }
    void TearDown() override
    {
        // The toolkit is null when SetUp skipped, and then there is nothing to take down.
        if (!toolkit) return;
        if (window.isOnDesktop()) window.removeFromDesktop();
        // The viewer holds a plain pointer to the model, so it has to go first.
        viewer.reset();
        model.reset();
        console_model_free();
    }
    // The returned line is the one the console shows, so a test may still change it after adding,
    // as the age test does with its time. A null name leaves postname null.
    t_zolwindow_line *add(const char *name, const char *text, int kind = 0, int badge = 0)
    {
        t_zolwindow_line *line = zolwindow_newline(nullptr, kind, 1, text, badge, nullptr);
        line->postname = name ? gensym(name) : nullptr;
        zolwindow_addline(console, line);
        return line;
    }
    // Lines are added before this call, so the component is built over a model that already has
    // them. The ASSERT inside only leaves this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. The default height holds six whole rows: 6 * 18 = 108 of 120
    // pixels.
    void open(int height = 120)
    {
        viewer = std::make_unique<CountingViewer>(model.get());
        window.setBounds(160, 160, 400, height);
        viewer->setBounds(0, 0, 400, height);
        window.addAndMakeVisible(*viewer);
        window.addToDesktop(0);
        window.setVisible(true);
        ASSERT_TRUE(gui_wait::waitFor([this] { return window.isShowing(); }));
    }
    juce::Image shot() const
    {
        // Scale 1 keeps image pixels equal to component coordinates.
        return viewer->createComponentSnapshot(viewer->getLocalBounds(), true, 1.0f);
    }
    // Expected colours come from the model, so the tests hold whatever the stripe colours are.
    juce::Colour background(int row) const
    {
        juce::Colour c;
        model->getRowBackground(row, c);
        return c;
    }

    // Declared first so that it is destroyed last, after the window and the viewer, which are JUCE
    // components.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    t_zolwindow *console = nullptr;
    std::unique_ptr<ZolWindowEventViewerModel> model;
    juce::Component window;
    std::unique_ptr<CountingViewer> viewer;
    // Raised by one for each mouse event sent, so no two events carry the same time.
    juce::int64 now = juce::Time::currentTimeMillis();
};

TEST_F(EventViewer, ABadgeIsABlueEllipseFromX8AndANameWithoutOneStartsAtX10)
{
    add("watched", "through a cord", 0, 3);
    add("print", "plain");
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(lineH, viewer->getList().getRowHeight());
    const juce::Image image = shot();
    const int middle = lineH / 2;
    EXPECT_EQ(background(0), image.getPixelAt(6, middle));
    EXPECT_EQ(juce::Colour(EventViewerComponent::badge_colour), image.getPixelAt(9, middle));
    // Row 1: nothing but background left of x 10, the name's ink right after it.
    const int top = lineH;
    // One differing pixel anywhere in the row's height is enough to set a flag, so antialiased
    // edges count as ink too.
    bool inkBefore = false, inkAfter = false;
    for (int y = top; y < top + lineH; ++y) {
        for (int x = 0; x < 10; ++x) inkBefore |= image.getPixelAt(x, y) != background(1);
        for (int x = 10; x < 16; ++x) inkAfter |= image.getPixelAt(x, y) != background(1);
    }
    EXPECT_FALSE(inkBefore);
    EXPECT_TRUE(inkAfter);
}

TEST_F(EventViewer, StripesGoOnBelowTheLastRow)
{
    add("print", "one");
    add("print", "two");
    ASSERT_NO_FATAL_FAILURE(open());
    // With equal colours the loop below could not tell a stripe from a plain fill.
    ASSERT_NE(background(2), background(3));
    const juce::Image image = shot();
    // Rows 2 to 5 hold no line; their middles, y 45 to 99, all lie inside the 120 pixel window.
    for (int r = 2; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(background(r), image.getPixelAt(200, r * lineH + lineH / 2));
    }
}

TEST_F(EventViewer, ATextOfThreeLinesTakesThreeUnits)
{
    add("print", "one\ntwo\nthree");
    add("print", "after");
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(3 * lineH, viewer->getList().getRowPosition(1).getY());
}

TEST_F(EventViewer, SelectAllTakesEveryRowAndTheEndComesIntoView)
{
    // Thirty rows take 540 pixels, far more than the window's 120, so the end is out of view until
    // scrolled to.
    for (int i = 0; i < 30; ++i) add("print", ("line " + std::to_string(i)).c_str());
    ASSERT_NO_FATAL_FAILURE(open());
    juce::IrregularListBox &list = viewer->getList();
    EXPECT_EQ(0, list.getViewport().getViewPositionY());
    viewer->eventviewer_scrolltoend();
    const juce::Rectangle<int> last = list.getRowPosition(29);
    EXPECT_EQ(list.getViewport().getBottom(), last.getBottom());
    viewer->eventviewer_selectall();
    juce::SparseSet<int> ranges;
    viewer->eventviewer_selectedranges(ranges);
    // The size counts the selected rows and the total range gives only the outer ends; together
    // they show there is no gap.
    EXPECT_EQ(30, ranges.size());
    EXPECT_EQ(juce::Range<int>(0, 30), ranges.getTotalRange());
}

TEST_F(EventViewer, WithoutARowModelThereIsNothingToShow)
{
    EventViewerComponent alone(nullptr);
    alone.setBounds(0, 0, 200, 100);
    EXPECT_EQ(0, alone.getList().getNumRows());
    const juce::Image image = alone.createComponentSnapshot(alone.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(100, image.getHeight());
    alone.eventviewer_selectall();
    alone.eventviewer_scrolltoend();
    alone.filesDropped({"/tmp"}, 0, 0);
    EXPECT_EQ(0, alone.getList().getNumSelectedRows());
}

TEST_F(EventViewer, TheRowUnderTheMouseIsHot)
{
    add("print", "one");
    add("print", "two");
    ASSERT_NO_FATAL_FAILURE(open());
    // y 22 falls in row 1 (18 to 35); y 72 below is past the two rows, which end at 36, and gives
    // -1.
    gui_events::send_mouse(*window.getPeer(), {50.0f, float(lineH + 4)}, {}, 0.0f, now++);
    EXPECT_EQ(1, viewer->getHotRow());
    gui_events::send_mouse(*window.getPeer(), {50.0f, float(4 * lineH)}, {}, 0.0f, now++);
    EXPECT_EQ(-1, viewer->getHotRow());
    gui_events::send_mouse(*window.getPeer(), {50.0f, 4.0f}, {}, 0.0f, now++);
    EXPECT_EQ(0, viewer->getHotRow());
    viewer->eventviewer_refresh();  // a refresh forgets it
    EXPECT_EQ(-1, viewer->getHotRow());
}

TEST_F(EventViewer, TheFifteenSecondRepaintAdvancesTheAges)
{
    const double time = scheduler_currenttime();
    t_zolwindow_line *line = add("print", "aging");
    // An age of 29 s is just under the 30 s step; taking off 16 s more below makes it 45 s, which
    // reads as under a minute.
    line->time = time - 29000.0;
    model->setShowTime(true);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(viewer->isTimerRunning());
    EXPECT_EQ(EventViewerComponent::age_repaint_ms, viewer->getTimerInterval());
    juce::String age;
    model->getTimeText(age, 0);
    ASSERT_EQ(juce::String("< 30 s"), age);
    const juce::Image before = shot();
    ASSERT_TRUE(gui_wait::waitFor([this] { return viewer->painted > 0; }));
    // Read after the first paint, so only a repaint that follows the timer call can end the next
    // wait.
    const int painted = viewer->painted;
    line->time -= 16000.0;  // fifteen seconds and a little later
    // Called directly, so the test doesn't wait out the real interval.
    viewer->timerCallback();
    ASSERT_TRUE(gui_wait::waitFor([&] { return viewer->painted > painted; }));
    model->getTimeText(age, 0);
    EXPECT_EQ(juce::String("< 1 min"), age);
    // The pill, right of x 10, reads otherwise now.
    const juce::Image after = shot();
    bool differs = false;
    for (int y = 0; y < lineH; ++y)
        for (int x = 10; x < 10 + int(model->getTimeColumnWidth()); ++x)
            differs |= before.getPixelAt(x, y) != after.getPixelAt(x, y);
    EXPECT_TRUE(differs);
}

TEST_F(EventViewer, ADroppedFileIsOpenedFromItsFolder)
{
    model->fileOpener = record_open;
    ASSERT_NO_FATAL_FAILURE(open());
    const juce::File file = juce::File::createTempFile(".txt");
    // createTempFile only picks an unused name; the file has to be made on disk.
    ASSERT_TRUE(file.create().wasOk());
    EXPECT_TRUE(viewer->isInterestedInFileDrag({file.getFullPathName()}));
    // The second path's folder does not exist, so just the first reaches the opener.
    viewer->filesDropped({file.getFullPathName(), "/no/such/folder/x.txt"}, 10, 10);
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(std::string::npos, opened[0].find(file.getFileName().toStdString()));
    file.deleteFile();
}

TEST_F(EventViewer, TheWindowRectangleIsStoredOnceAfterTheLastMove)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // Copies the stored numbers out and frees the atoms; with nothing stored the result is empty.
    auto stored = [] {
        int32_t count = 0;
        t_atom *atoms = nullptr;
        preferences_getatoms("zolwindow_rect", &count, &atoms);
        std::vector<double> rect;
        for (int32_t i = 0; i < count; ++i) rect.push_back(atom_getfloat(atoms + i));
        sysmem_freeptr(atoms);
        return rect;
    };
    const std::vector<double> was = stored();
    int relaid = 0;
    ZolWindowControllerComponentListener listener([&relaid] { ++relaid; });
    window.addComponentListener(&listener);
    // Only the position changes here, from 160, 160; the next call changes the size as well and
    // causes the single relayout.
    window.setBounds(170, 170, 400, 120);
    window.setBounds(180, 175, 420, 130);
    EXPECT_TRUE(listener.writePending());
    EXPECT_EQ(was, stored());  // nothing yet
    EXPECT_EQ(1, relaid);     // the move alone lays nothing out
    // Read back from the window, as the window manager may not place it exactly where asked.
    const juce::Rectangle<int> r = window.getScreenBounds();
    const std::vector<double> expected = {double(r.getX()), double(r.getY()),
                                          double(r.getWidth()), double(r.getHeight())};
    ASSERT_TRUE(gui_wait::waitFor([&] { return !listener.writePending(); }));
    EXPECT_EQ(expected, stored());
    // The window is a fixture member and outlives this local listener, so it must not keep a
    // pointer to it.
    window.removeComponentListener(&listener);
    // Anything but four numbers leaves the rectangle as it was.
    t_atom bad[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&bad[i], 1.0);
    atom_setsym(&bad[2], gensym("wide"));
    // Right count, but the third atom is a symbol; the next call is one atom short.
    preferences_setatoms("zolwindow_rect", 4, bad);
    preferences_setatoms("zolwindow_rect", 3, bad);
    EXPECT_EQ(expected, stored());
}

}  // namespace eventviewer_test
}  // namespace

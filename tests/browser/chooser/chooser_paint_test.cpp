// SPDX-License-Identifier: GPL-3.0-or-later
/* The chooser as drawn in a real patcher view: row grounds striped by index and the custom
   selection colour, and each row's preview button: two bars on the playing row, a triangle on
   the others, all in the text colour while a player is linked. */
#include "tests/browser/chooser/chooser_fixture.h"

#include <cstdlib>

#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"

#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview.h"
#include "zol_jdataview.h"

namespace {
namespace chooser_paint_test {

using namespace chooser_fixture;

void set_colour(t_object *box, const char *name, double r, double g, double b)
{
    double c[4] = {r, g, b, 1};
    object_attr_setdouble_array(box, gensym(name), 4, c);
}

bool near(juce::Colour got, juce::Colour want)
{
    return std::abs(int(got.getRed()) - int(want.getRed())) < 40 &&
           std::abs(int(got.getGreen()) - int(want.getGreen())) < 40 &&
           std::abs(int(got.getBlue()) - int(want.getBlue())) < 40;
}

TEST_F(ChooserTest, RowsShowTheirGroundsAndPreviewButtons)
{
    set_colour(box, "bgcolor", 1, 1, 1);
    set_colour(box, "stripecolor", 0.8, 0.8, 0.8);
    set_colour(box, "textcolor", 0.9, 0, 0);
    set_colour(box, "selectioncolor", 0, 0.7, 0);
    object_attr_setlong(box, gensym("useselectioncolor"), 1);
    object_attr_setlong(box, gensym("preview"), 1);
    object_attr_setlong(box, gensym("fontsize"), 16);
    setItems({"one.mov", "two.mov", "three.mov", "four.mov"});
    t_object *playerBox = patcher_fixture::make_box(p, "vyx.movie", 250, 20);
    ASSERT_NE(nullptr, playerBox);
    connect(box, 4, playerBox);
    ASSERT_NE(nullptr, x->player);
    send("play", {long_atom(0)});
    x->position = 0.6;
    send("set", {long_atom(2)});
    if (!jdataview_getview(x->dv, view)) jdataview_patchervis(x->dv, view, box);
    auto *shown = dynamic_cast<DataViewComponent *>(jdataview_getview(x->dv, view));
    ASSERT_NE(nullptr, shown);
    ASSERT_GT(shown->getWidth(), 50);
    juce::Image image = shown->createComponentSnapshot(shown->getLocalBounds());
    if (const char *keep = std::getenv("ZOL_KEEP_SNAPSHOTS")) {
        juce::File out = juce::File(keep).getChildFile("chooser_playing.png");
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    const double h = x->rowheight;
    ASSERT_GT(h, 10);
    const double m = x->effectivemargin;
    const double e = 0.35 * h, size = h - 2 * e;
    struct Case {
        int row;
        double px;     // within the row, from its left
        double py;
        juce::Colour want;
        const char *what;
    };
    const juce::Colour red(230, 0, 0), grey(204, 204, 204), white(255, 255, 255),
        green(0, 178, 0);
    const Case cases[] = {
        {0, m + e + 0.2 * size, h / 2, red, "first bar of the playing row"},
        {0, m + e + 0.5 * size, h / 2, grey, "between the bars, row 0 striped"},
        {1, m + e + 0.45 * size, h / 2, red, "the triangle"},
        {1, shown->getWidth() - 4.0, h / 2, white, "row 1's ground"},
        {2, shown->getWidth() - 4.0, h / 2, green, "the selected row"},
        {3, shown->getWidth() - 4.0, h / 2, white, "row 3's ground"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const juce::Rectangle<int> cell = shown->cellBounds(k.row, 0);
        const juce::Colour got = image.getPixelAt(cell.getX() + int(k.px), cell.getY() + int(k.py));
        EXPECT_TRUE(near(got, k.want)) << got.toDisplayString(true).toStdString();
    }
}

// Clicks through the toolkit's mouse events on the chooser shown in a window: a click on a row
// selects and reports it; a click on a row's play button, with a player linked, loads the row's
// item and starts it.
TEST_F(ChooserTest, MouseClicksOnARowAndOnItsPlayButton)
{
    lock(true);  // a locked patcher hands its clicks to the box
    object_attr_setlong(box, gensym("preview"), 1);
    setItems({"one.mov", "two.mov", "three.mov"});
    t_object *playerBox = patcher_fixture::make_box(p, "vyx.movie", 250, 20);
    ASSERT_NE(nullptr, playerBox);
    connect(box, 4, playerBox);
    sched_dequeue();
    if (!jdataview_getview(x->dv, view)) jdataview_patchervis(x->dv, view, box);
    auto *shown = dynamic_cast<DataViewComponent *>(jdataview_getview(x->dv, view));
    ASSERT_NE(nullptr, shown);
    juce::Component *top = shown->getTopLevelComponent();
    const bool owned = !top->isOnDesktop();
    if (owned) top->addToDesktop(0);
    top->setVisible(true);
    ASSERT_TRUE(gui_wait::waitFor([shown] { return shown->isShowing() && shown->getPeer(); }));
    juce::ComponentPeer *peer = shown->getPeer();
    auto at = [&](int row, double px) {
        const juce::Rectangle<int> cell = shown->cellBounds(row, 0);
        return peer->getComponent()
            .getLocalPoint(shown, juce::Point<float>(float(cell.getX() + px),
                                                     float(cell.getY() + cell.getHeight() / 2.0)));
    };
    juce::int64 time = juce::Time::currentTimeMillis();
    take();
    gui_events::send_click(*peer, at(1, shown->getWidth() - 20.0),
                           juce::ModifierKeys::leftButtonModifier, time);
    EXPECT_EQ(1, x->selected);
    std::vector<std::string> out;
    for (const std::string &line : take())
        if (line.rfind("out", 0) == 0) out.push_back(line);
    EXPECT_EQ((std::vector<std::string>{"out1: two.mov", "out0: 1"}), out);

    // The play button of row 2 (index 2): margin, then the button a row height wide, as the
    // rows were last drawn.
    shown->createComponentSnapshot(shown->getLocalBounds());
    const double h = x->rowheight, m = x->effectivemargin;
    ASSERT_GT(h, 10);
    time += 1000;  // not a double click
    gui_events::send_click(*peer, at(2, m + 0.5 * h), juce::ModifierKeys::leftButtonModifier, time);
    std::vector<std::string> player;
    for (const std::string &line : take())
        if (line.rfind("player: ", 0) == 0 && line != "player: getplaystate") player.push_back(line.substr(8));
    EXPECT_EQ((std::vector<std::string>{"read three.mov", "loop 0", "toggleplay"}), player);
    EXPECT_EQ(2, x->playingindex);
    if (owned) top->removeFromDesktop();
}

}  // namespace chooser_paint_test
}  // namespace

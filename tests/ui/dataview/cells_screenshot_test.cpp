// SPDX-License-Identifier: GPL-3.0-or-later
/* Pictures of cell components, checked at named places and, when ZOL_CELLS_SCREENSHOT_FILE
   names a file, saved there as a PNG for a person to look at (the second picture with "-kinds"
   before the suffix): a text cell being edited, a units cell with its unit and stepper marker, a
   set/clear button cell beside a tree of three items; and a ticked check box, a slider, a
   half-transparent colour swatch and a font menu cell with its menu open below it. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "graphics/colors/themecolour.h"
#include "support/gui/cell_parts.h"
#include "support/gui/wait_for.h"
#include "graphics/fonts/fontpanel_lists.h"
#include "support/held_focus.h"
#include "ui/dataview/DataTreeComponent.h"
#include "ui/dataview/cells_client.h"
#include "ui/widgets/BoxyTextButton.h"

namespace {
namespace cells_screenshot_test {

using namespace cells_client;

class CellsScreenshot : public CellsFixture {};

TEST_F(CellsScreenshot, ATableOfCellsBesideATree)
{
    juce::Component window;
    window.setBounds(0, 0, 600, 130);
    window.setOpaque(true);
    window.addToDesktop(0);
    window.setVisible(true);
    window.addAndMakeVisible(*view);
    jcolumn_setwidth(columns[1], 150);  // room for the unit
    view->setBounds(0, 0, 400, 130);
    state.texts[{"t", 1}] = "editing";
    state.texts[{"t", 2}] = "plain";
    state.values[{"u", 1}] = {num(440), sym("Hz")};
    state.values[{"u", 2}] = {num(2.5), sym("ms")};
    state.texts[{"b", 1}] = "file.txt";
    ask("t", 2, 0);
    ask("u", 2, 0x80);
    ask("b", 2, 0x8 | 0x10000);
    auto *t = dynamic_cast<LabelCustomComponent *>(cell("t", 1));
    ASSERT_NE(nullptr, t);
    juce::TextEditor *editor = cell_editor(t);
    ASSERT_NE(nullptr, editor);
    editor->setText("editing now", false);

    DataTreeComponent tree(nullptr);
    tree.setColour(juce::TreeView::backgroundColourId, juce::Colours::white);
    auto *root = new DataTreeItemComponent(nullptr, gensym("root"), nullptr);
    tree.setRoot(root);
    auto *first = new DataTreeItemComponent(nullptr, gensym("first"), nullptr);
    root->addSubItem(first);
    root->addSubItem(new DataTreeItemComponent(nullptr, gensym("second"), nullptr));
    first->addSubItem(new DataTreeItemComponent(nullptr, gensym("inner"), nullptr));
    root->setOpen(true);
    window.addAndMakeVisible(tree);
    tree.setBounds(400, 0, 200, 130);
    ASSERT_TRUE(gui_wait::waitFor([first] { return first->getItemPosition(false).getY() > 0; }));

    const juce::Image picture = window.createComponentSnapshot(window.getLocalBounds());
    auto place = [&](const char *column, t_ptr_int row) {
        juce::Component *c = cell(column, row);
        return c ? window.getLocalArea(c, c->getLocalBounds()) : juce::Rectangle<int>();
    };
    // The editing cell shows the editor's ground, the row after's stripe.
    const juce::Rectangle<int> editing = place("t", 1);
    ASSERT_FALSE(editing.isEmpty());
    const juce::Colour ground = view->getRowColour(section, 1, false);
    const juce::Colour inEditor = picture.getPixelAt(editing.getRight() - 6, editing.getY() + 3);
    EXPECT_EQ(ground.getRed(), inEditor.getRed());
    // The units cell: the unit's text right of the label, the stepper marker at D.
    auto *u = dynamic_cast<LabelCustomComponent *>(cell("u", 1));
    ASSERT_NE(nullptr, u);
    const juce::Rectangle<int> units = place("u", 1);
    const int d = std::min(int(std::lround(0.6 * units.getWidth())) + 12, 72);
    const juce::Colour marker = jcolor_themecolour("zolwindow_posttext", juce::Colours::black);
    const juce::Colour atMarker =
        picture.getPixelAt(units.getX() + d + 2, units.getY() + units.getHeight() / 2 - 3);
    EXPECT_LT(std::abs(int(atMarker.getRed()) - int(marker.getRed())), 40)
        << atMarker.toString() << " " << marker.toString();
    // The set/clear cell: its button reads "clear", 60 wide, at the cell's left.
    auto *b = dynamic_cast<LabelCustomComponent *>(cell("b", 1));
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("clear", b->getButton()->getButtonText());
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 60, b->getHeight()), b->getButton()->getBounds());
    // The tree: the inner item's name is dark ink on white; the odd row tinted honeydew.
    const juce::Rectangle<int> second =
        window.getLocalArea(&tree, first->getItemPosition(true));
    bool ink = false;
    for (int y = second.getY(); y < second.getBottom() && !ink; ++y)
        for (int x = second.getX(); x < second.getX() + 40 && !ink; ++x)
            ink = picture.getPixelAt(x, y).getBrightness() < 0.3f;
    EXPECT_TRUE(ink);
    const juce::Colour tint = picture.getPixelAt(second.getRight() - 3, second.getY() + 2);
    EXPECT_GT(tint.getGreen(), tint.getRed()) << "honeydew over white: " << tint.toString();

    if (const char *file = std::getenv("ZOL_CELLS_SCREENSHOT_FILE")) {
        juce::File out(file);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(picture, stream);
    }
    window.removeChildComponent(view.get());
    window.removeFromDesktop();
}

TEST_F(CellsScreenshot, ACheckBoxASliderAHalfTransparentSwatchAndAnOpenFontMenu)
{
    HeldFocus focus;
    t_jcolumn *fonts = jdataview_addcolumn(table, gensym("m"), nullptr);
    jcolumn_setlabel(fonts, gensym("m"));
    jcolumn_setwidth(fonts, 140);
    jcolumn_setrowcomponentmsg(fonts, gensym("rowcomponent"));
    jcolumn_setvaluemsg(fonts, gensym("setvalue"), gensym("beginchange"), gensym("endchange"));
    juce::Component window;
    window.setBounds(0, 160, 640, 300);  // room above for the rows the menu lifts
    window.addToDesktop(0);
    window.setVisible(true);
    window.addAndMakeVisible(*view);
    view->setBounds(0, 0, 500, 80);
    t_dictionary *recent = fontpanel_getrecentfonts(0);
    t_dictionary *favorites = fontpanel_getfavoritefonts();
    ASSERT_TRUE(recent && favorites);
    dictionary_clear(recent);
    dictionary_clear(favorites);
    dictionary_appendsym(recent, gensym("Liberation Serif"), gensym(""));
    dictionary_appendsym(recent, gensym("DejaVu Sans"), gensym(""));
    dictionary_appendsym(favorites, gensym("Liberation Mono"), gensym(""));
    state.values[{"t", 1}] = {whole(1)};
    state.values[{"u", 1}] = {num(6)};
    state.values[{"b", 1}] = {num(1), num(0), num(0), num(0.5)};
    state.values[{"m", 1}] = {sym("DejaVu Sans")};
    ask("t", 1, 0);
    ask("u", 3, 0x1);
    ask("b", 4, 0);
    ask("m", 5, 0x2);
    auto *menu = dynamic_cast<MenuCustomComponent *>(cell("m", 1));
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ("DejaVu Sans", menu->shownText());

    // The open menu, drawn into the picture where it shows on the screen.
    juce::Image menuImage;
    juce::Point<int> menuAt;
    EXPECT_TRUE(menuOpens([menu] { menu->showMenu(); }, [&](juce::Component *open) {
        menuImage = open->createComponentSnapshot(open->getLocalBounds());
        menuAt = open->getScreenPosition() - window.getScreenPosition();
        press_key(open, juce::KeyPress::escapeKey);
    }));
    ASSERT_TRUE(menuImage.isValid());
    const juce::Image picture = window.createComponentSnapshot(window.getLocalBounds());
    // What is saved: the window on white with the menu where it showed, above the window too.
    const int top = std::max(0, -menuAt.y);
    juce::Image composed(juce::Image::ARGB, window.getWidth(), window.getHeight() + top, true);
    {
        juce::Graphics g(composed);
        g.fillAll(juce::Colours::white);
        g.drawImageAt(picture, 0, top);
        g.drawImageAt(menuImage, menuAt.x, menuAt.y + top);
    }
    auto place = [&](const char *column) {
        juce::Component *c = cell(column, 1);
        return c ? window.getLocalArea(c, c->getLocalBounds()) : juce::Rectangle<int>();
    };
    const juce::Colour ink = jcolor_themecolour("zolwindow_posttext", juce::Colours::black);
    // The ticked box: its cross passes through the middle of the square, in the ink.
    auto *check = cell_checkbox(cell("t", 1));
    ASSERT_NE(nullptr, check);
    auto *box = dynamic_cast<CheckBoxToggleButton *>(check);
    ASSERT_NE(nullptr, box);
    const juce::Point<int> middle =
        window.getLocalPoint(box, box->getBoxArea().getCentre().roundToInt());
    EXPECT_LT(std::abs(int(picture.getPixelAt(middle.x, middle.y).getRed()) - int(ink.getRed())),
              60);
    // The slider: something is drawn where its thumb is, at 6 of 0 to 10.
    auto *slider = dynamic_cast<SliderCustomComponent *>(cell("u", 1));
    ASSERT_NE(nullptr, slider);
    const juce::Rectangle<int> track = place("u");
    const int thumb = track.getX() + 2 + int(slider->getSlider().getPositionOfValue(6));
    const juce::Colour ground = picture.getPixelAt(track.getRight() - 3, track.getY() + 1);
    bool drawn = false;
    for (int y = track.getY() + 2; y < track.getBottom() - 2 && !drawn; ++y)
        drawn = picture.getPixelAt(thumb, y) != ground;
    EXPECT_TRUE(drawn);
    // The swatch: red over black above the diagonal, over white below it.
    const juce::Rectangle<int> swatch = place("b");
    const juce::Colour dark = picture.getPixelAt(swatch.getX() + 10, swatch.getY() + 5);
    const juce::Colour light = picture.getPixelAt(swatch.getX() + 92, swatch.getBottom() - 5);
    EXPECT_NEAR(0x80, dark.getRed(), 3);
    EXPECT_NEAR(0, dark.getGreen(), 3);
    EXPECT_NEAR(0xff, light.getRed(), 3);
    EXPECT_NEAR(0x80, light.getGreen(), 3);
    // The menu opened over the cell, its ticked recent font at the cell's row.
    const juce::Rectangle<int> fontCell = place("m");
    EXPECT_EQ(fontCell.getX(), menuAt.x);
    EXPECT_LT(menuAt.y, fontCell.getY()) << "the rows above the ticked one go up";
    EXPECT_GT(menuImage.getHeight(), 6 * 14) << "items, separators and headers";

    if (const char *file = std::getenv("ZOL_CELLS_SCREENSHOT_FILE")) {
        std::string name(file);
        const size_t dot = name.rfind('.');
        name.insert(dot == std::string::npos ? name.size() : dot, "-kinds");
        juce::File out(name);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(composed, stream);
    }
    dictionary_clear(recent);
    dictionary_clear(favorites);
    window.removeChildComponent(view.get());
    window.removeFromDesktop();
}

}  // namespace cells_screenshot_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* A picture of cell components beside a small tree: a text cell being edited, a units cell with
   its unit and stepper marker, a set/clear button cell, and a tree of three items, checked at
   named places and, when ZOL_CELLS_SCREENSHOT_FILE names a file, saved there as a PNG for a
   person to look at. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include "graphics/colors/themecolour.h"
#include "support/gui/cell_parts.h"
#include "support/gui/wait_for.h"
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

}  // namespace cells_screenshot_test
}  // namespace

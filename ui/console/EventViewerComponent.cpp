// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's list component: row painting, the stripes below the rows, hover tracking, the
   age repaint and dropped files; and the console window's listener that keeps its stored
   rectangle. Main thread. */
#include "ui/console/EventViewerComponent.h"

#include <cmath>

#include "zol_atom.h"
#include "zol_object.h"
#include "zol_prefs.h"
#include "zol_string.h"

namespace {

// Bridges the list box and a row model: the list asks the component for counts, line counts and
// painting, and the component passes each question on and hands mouse events back. Rows are
// measured at the width last given to the model, so the width goes in before the rows are built or
// the list updates. hotRow and hotPosition, set by mouse moves, decide which names and ages paint
// as hot. With a null row model the list stays empty. Separately, a window listener turns a burst
// of moves into one delayed preference write.
constexpr int eventviewer_initial_width = 500;

}  // namespace

// The class name is checked before the cast because another kind of object could be bound to the
// symbol. Two characters are enough for the major number: "12.1" gives "12" and 12, while "9.0"
// gives "9.", which getIntValue reads as 9.
int eventviewer_stage_version() noexcept
{
    t_object *thing = gensym("##StageVersionString##")->s_thing;
    if (!thing || object_classname(thing) != gensym("string")) return 0;
    const char *text = string_getptr(reinterpret_cast<t_string *>(thing));
    return text ? juce::String::fromUTF8(text).substring(0, 2).getIntValue() : 0;
}

EventViewerComponent::EventViewerComponent(EventViewerModel *model) : rowModel(model)
{
    // A provisional width, so that rebuildRows has something to wrap against before the first
    // resized() supplies the real one.
    if (rowModel) rowModel->setWidth(eventviewer_initial_width);
    list = std::make_unique<juce::IrregularListBox>("eventviewer", this);
    list->setRowHeight(unitRowHeight());
    list->setMultipleSelectionEnabled(true);
    juce::Colour background = juce::Colours::black;
    if (rowModel) rowModel->getListBackground(background);
    list->setColour(juce::ListBox::backgroundColourId, background);
    addAndMakeVisible(*list);
    if (rowModel) rowModel->rebuildRows();
    eventviewer_refresh();
    startTimer(age_repaint_ms);
}

EventViewerComponent::~EventViewerComponent()
{
    stopTimer();
    // The list holds this component as its model, so it goes first, while the overrides it may
    // call still exist.
    list.reset();
}

int EventViewerComponent::unitRowHeight() const
{
    juce::Font font;
    if (rowModel) rowModel->getFont(font);
    // The cast truncates: a font height of 13 gives 19.5 and so 19. The floor of 1 keeps the
    // stripe loop in paintListBoxBackground advancing.
    return juce::jmax(1, int(font.getHeight() * 1.5f));
}

void EventViewerComponent::eventviewer_refresh()
{
    hotRow = -1;
    if (rowModel) rowModel->lastRowChanged();
    list->updateContent();
    const int n = list->getNumRows();
    // Repainted explicitly, since the last row's text can change while the number of rows stays
    // the same.
    if (n > 0) list->repaint(list->getRowPosition(n - 1));
}

void EventViewerComponent::eventviewer_scrolltoend()
{
    const int count = rowModel ? rowModel->getLastRowCount() : 0;
    if (count != 0) list->scrollToEnsureRowIsOnscreen(count);
}

void EventViewerComponent::eventviewer_updaterowheight()
{
    // Needed after the row model's font changes; the list keeps the unit it was last given.
    list->setRowHeight(unitRowHeight());
}

void EventViewerComponent::eventviewer_selectedranges(juce::SparseSet<int> &out) const
{
    out = list->getSelectedRows();
}

void EventViewerComponent::eventviewer_selectall()
{
    int count = 0;
    if (rowModel) rowModel->getNumRows(count);
    list->selectRangeOfRows(0, count - 1);
}

void EventViewerComponent::resized()
{
    // The order matters: the viewport's visible width follows from the list's bounds, the model
    // wraps its rows to that width, and only then can the list read the new line counts.
    list->setBounds(getLocalBounds());
    if (rowModel) rowModel->setWidth(list->getViewport().getMaximumVisibleWidth());
    list->updateContent();
}

int EventViewerComponent::getNumRows()
{
    int count = 0;
    return rowModel ? rowModel->getNumRows(count) : 0;
}

int EventViewerComponent::getRowHeight(int row)
{
    // A number of text lines, not pixels; the unit given to setRowHeight turns it into a height.
    return rowModel ? rowModel->getRowLines(row) : 0;
}

// Draws one name with its bullet and returns the x where the next piece starts. Uses rowModel
// unchecked, so callers must have tested it, as paintListBoxItem does.
float EventViewerComponent::nameSegment(juce::Graphics &g, int row, const juce::String &name,
                                        float x, int baseline)
{
    juce::Font font;
    rowModel->getFont(font);
    const juce::String segment = name + eventviewer_bullet();
    const float sw = font.getStringWidthFloat(segment);
    // Compares the segment's right edge with the mouse: a segment from 10 that is 80 wide is hot
    // with the mouse at 60, but not at 90.
    const bool hot = row == hotRow && hotPosition.x >= 0 && x + sw > float(hotPosition.x);
    juce::Colour colour;
    rowModel->getNameColour(row, hot, colour);
    g.setColour(colour);
    g.setFont(font);
    g.drawSingleLineText(segment, juce::roundToInt(x), baseline);
    return x + sw;
}

// Lays the row out from left to right, with x carrying the start of the next piece, so badge, age
// pill, names and text must keep this order. A missing piece takes no room.
void EventViewerComponent::paintListBoxItem(int row, juce::Graphics &g, int w, int h,
                                            bool rowIsSelected)
{
    if (!rowModel) return;
    juce::Font font;
    rowModel->getFont(font);
    const float fontHeight = font.getHeight();
    // Must match unitRowHeight, or the first line no longer sits in the middle of the list's row
    // unit.
    const int lineH = juce::jmax(1, int(fontHeight * 1.5f));
    float x = 10.0f;
    juce::Colour background;
    if (rowIsSelected) rowModel->getSelectedRowBackground(row, background);
    else rowModel->getRowBackground(row, background);
    g.fillAll(background);
    const int baseline =
        juce::roundToInt(float(lineH) * 0.5f - fontHeight * 0.5f + font.getAscent());
    juce::String deviceName, shownName, text;
    rowModel->getRowTexts(row, deviceName, shownName, text);
    g.setFont(font);

    int badge = 0;
    if (rowModel->getRowBadge(row, badge) != 0) {
        const juce::String digits(badge);
        const float tw = font.getStringWidthFloat(digits);
        // At least 0.7 of a line wide, so a single digit gets a circle. With lineH 18 and digits 7
        // wide, bw is 12.6 and x moves on to 27.6.
        const float bw = juce::jmax(tw + 4.0f, float(lineH) * 0.7f);
        g.setColour(juce::Colour(badge_colour));
        g.fillEllipse(8.0f, float(lineH) * 0.15f, bw, float(lineH) * 0.7f);
        g.setColour(juce::Colours::white);
        g.drawSingleLineText(digits, juce::roundToInt(bw * 0.5f + 8.0f - tw * 0.5f), baseline);
        x = bw + 15.0f;
    }
    if (rowModel->showsTime()) {
        // With x at 10 and a column of 60, cw is 72: the pill spans 6 to 76 and the next piece
        // starts at 82.
        const float cw = rowModel->getTimeColumnWidth() + 12.0f;
        const juce::Colour pill = background.withBrightness(
            juce::jmin(1.0f, background.getBrightness() * 0.9f));
        const juce::Rectangle<float> area(x - 4.0f, float(lineH) * 0.05f, cw - 2.0f,
                                          float(lineH) * 0.9f);
        g.setColour(pill);
        g.fillRoundedRectangle(area, 9.0f);
        juce::String age;
        rowModel->getTimeText(age, row);
        juce::Colour ageColour;
        // The age turns hot with the mouse anywhere on the row; names also depend on its x.
        rowModel->getNameColour(row, row == hotRow, ageColour);
        g.setColour(ageColour);
        const float ageWidth = font.getStringWidthFloat(age);
        g.drawSingleLineText(age, juce::roundToInt(area.getCentreX() - ageWidth * 0.5f),
                             baseline);
        x += cw;
    }
    if (deviceName.isNotEmpty() && eventviewer_stage_version() > 10)
        x = nameSegment(g, row, deviceName, x, baseline);
    if (shownName.isNotEmpty()) x = nameSegment(g, row, shownName, x, baseline);

    juce::Colour textColour;
    rowModel->getTextColour(row, textColour);
    g.setColour(textColour);
    // Further text lines sit closer than the rows' unit, so a wrapped row keeps its margins.
    const float step = float(lineH) * (float(h) - float(lineH) * 0.2f) / float(juce::jmax(1, h));
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(font, text, x, float(baseline),
                            juce::jmax(1.0f, float(w) - (x + 5.0f)),
                            juce::Justification::left, step - fontHeight);
    glyphs.draw(g);
}

void EventViewerComponent::listBoxItemClicked(int row, const juce::MouseEvent &e)
{
    if (rowModel) rowModel->rowClicked(row, e);
}

void EventViewerComponent::listBoxItemDoubleClicked(int row, const juce::MouseEvent &)
{
    if (rowModel) rowModel->rowDoubleClicked(row);
}

void EventViewerComponent::listBoxItemMouseMoved(int row, const juce::MouseEvent &e)
{
    const juce::Point<int> at = e.getPosition();
    // An event at an unchanged spot is dropped here, which saves repaints and a message to the row
    // model.
    if (row == hotRow && at == hotPosition) return;
    const int old = hotRow;
    hotRow = row;
    hotPosition = at;
    if (old >= 0) list->repaintRow(old);
    if (row >= 0 && row != old) list->repaintRow(row);
    // The same row at another x: the name under the mouse may change.
    if (row >= 0 && row == old) list->repaintRow(row);
    if (rowModel) rowModel->rowHovered(row);
}

void EventViewerComponent::selectedRowsChanged(int)
{
    if (rowModel) rowModel->selectionChanged();
}

void EventViewerComponent::paintListBoxBackground(juce::Graphics &g, int, int, int width,
                                                  int height)
{
    if (!rowModel) return;
    const int lineH = unitRowHeight();
    // The rows' sum is the viewport's content height, already summed.
    juce::IrregularListBox::ListViewport &viewport = list->getViewport();
    // Where the last row ends in view coordinates. Striping continues from there with r as the
    // next row index, so parity carries on; the model must therefore answer getRowBackground for
    // rows it does not have.
    int y = viewport.getTotalHeight() - viewport.getViewPositionY();
    int r = list->getNumRows();
    for (; y <= height; y += lineH, ++r) {
        if (y + lineH <= 0) continue;
        juce::Colour colour;
        rowModel->getRowBackground(r, colour);
        g.setColour(colour);
        g.fillRect(0, y, width, lineH);
    }
}

bool EventViewerComponent::isInterestedInFileDrag(const juce::StringArray &)
{
    // Accepts any drag; which files can be opened is settled by the row model on the drop.
    return true;
}

void EventViewerComponent::fileDragEnter(const juce::StringArray &, int, int) {}
void EventViewerComponent::fileDragMove(const juce::StringArray &, int, int) {}
void EventViewerComponent::fileDragExit(const juce::StringArray &) {}

void EventViewerComponent::filesDropped(const juce::StringArray &files, int x, int y)
{
    if (rowModel) rowModel->filesDropped(files, x, y);
}

void EventViewerComponent::timerCallback()
{
    // The timer runs even while ages are hidden, so switching them on needs no restart here.
    if (rowModel && rowModel->showsTime()) repaint();
}

ZolWindowControllerComponentListener::ZolWindowControllerComponentListener(
    std::function<void()> layOut)
    : relayout(std::move(layOut))
{
}

ZolWindowControllerComponentListener::~ZolWindowControllerComponentListener()
{
    // Discards a write that is still waiting; the rectangle is not flushed here.
    stopTimer();
}

void ZolWindowControllerComponentListener::componentMovedOrResized(juce::Component &component,
                                                                   bool, bool wasResized)
{
    if (wasResized && relayout) relayout();
    const juce::Rectangle<int> r = component.getScreenBounds();
    rect = {double(r.getX()), double(r.getY()), double(r.getWidth()), double(r.getHeight())};
    // Restarting the timer holds the write back until the window stops moving.
    startTimer(write_delay_ms);
}

void ZolWindowControllerComponentListener::timerCallback()
{
    // JUCE timers repeat, so stopping first makes this a single write per burst of changes.
    stopTimer();
    t_atom atoms[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], rect[size_t(i)]);
    preferences_setatoms("zolwindow_rect", 4, atoms);
}

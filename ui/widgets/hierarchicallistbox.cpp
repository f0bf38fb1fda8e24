// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/hierarchicallistbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "zol_fontinfo.h"
#include "zol_translation.h"

// Shows sections of items as one flat list box, and holds painters for rows of that look. Each
// getNumRows() call flattens the model into a table with one record per header, entry or "show
// more" line; painting, clicks, selection and drags look a row number up there to find its section
// and index. Toggling a section writes to the model and then refreshes, which makes the toolkit
// count again and so rebuilds the table. The model's defaults supply fonts, colours and empty
// content. A separate process-wide drag object describes itself by its address.
void paint_rowgradient(juce::Graphics &g, int width, int height, bool selected, bool bottomLine)
{
    if (width <= 0 || height <= 0) return;
    const juce::uint32 stops[2][4] = {{0xFFECEDFAu, 0xFFE1E4F3u, 0xFFDBDDEFu, 0xFFBDC0D4u},
                                      {0xFFA8A9B2u, 0xFFA0A2ADu, 0xFF9C9DAAu, 0xFF878997u}};
    const juce::uint32 *stop = stops[selected ? 1 : 0];
    juce::ColourGradient gradient(juce::Colour(stop[0]), 0.0f, 0.0f, juce::Colour(stop[3]), 0.0f,
                                  (float)(height - 1), false);
    // The stops at 0.5 and 0.51 lie so close that the shade breaks at mid height: in a row 101
    // pixels high, it goes from the second colour to the third between y 50 and y 51.
    gradient.addColour(0.5, juce::Colour(stop[1]));
    gradient.addColour(0.51, juce::Colour(stop[2]));
    g.setGradientFill(gradient);
    g.fillRect(0, 0, width, height);
    g.setColour(juce::Colour(selected ? 0xFF6D6D6Du : 0xFF999999u));
    g.fillRect(0, 0, width, 1);
    // Without this line the top line of a row placed directly below serves as the border, which
    // avoids a double line between stacked rows.
    if (bottomLine) g.fillRect(0, height - 1, width, 1);
}

void draw_toolbarstyle_row(juce::Graphics &g, int width, int height, bool selected,
                           const juce::String &title, bool open, const juce::Font &font,
                           const juce::String &rightText, bool bottomLine)
{
    if (width <= 0 || height <= 0) return;
    paint_rowgradient(g, width, height, selected, bottomLine);
    const juce::Colour symbol =
        lookandfeel_themecolour(selected ? "toolbar_enabled_off" : "toolbar_disabled_active");
    paint_disclosure_triangle(g, symbol, height, open);
    g.setFont(font);
    g.setColour(symbol);
    // Clears the disclosure triangle, whose right edge is at 18 at most.
    constexpr int titleLeft = 23;
    if (width > titleLeft)
        g.drawText(title, titleLeft, 0, width - titleLeft, height,
                   juce::Justification::centredLeft, true);
    if (!open || rightText.isEmpty()) return;
    // Both widths are rounded up so that a fraction of a pixel cannot make the texts touch. With
    // width 200, title 80 and right text 60, 103 is below 135 and the text is drawn from x 135; a
    // title of 120 gives 143, and it is left out.
    const int r = (int)std::ceil(font.getStringWidthFloat(rightText));
    const int t = (int)std::ceil(font.getStringWidthFloat(title));
    // Shortening the right-hand text would hide what it says: it shows whole or not at all.
    if (t + titleLeft < width - r - 5)
        g.drawText(rightText, width - r - 5, 0, r + 5, height, juce::Justification::centredLeft,
                   true);
}

void paint_disclosure_triangle(juce::Graphics &g, juce::Colour colour, int rowHeight, bool open)
{
    if (rowHeight <= 0) return;
    // Everything is placed around the row's middle. For a height of 20, c is 10: the open triangle
    // points down from y 6 to 14, and the closed one points right from x 10 to 17.
    const float c = (float)rowHeight / 2.0f;
    juce::Path p;
    if (open) p.addTriangle(9.0f, c - 4.0f, 13.5f, c + 4.0f, 18.0f, c - 4.0f);
    else p.addTriangle(10.0f, c - 4.5f, 17.0f, c, 10.0f, c + 4.5f);
    g.setColour(colour);
    g.fillPath(p);
}

void paint_listrow_text(juce::Graphics &g, int width, int height, const juce::Font &font,
                        const juce::Image *firstIcon, const juce::Image *secondIcon,
                        const juce::String &text, const juce::String &secondary,
                        bool dashSeparator)
{
    if (width <= 0 || height <= 0) return;
    // Fills with whatever colour is already set on g, so the caller must choose the row's
    // background before calling; the text colour is set only afterwards.
    g.fillRect(0, 0, width, height);
    g.setColour(lookandfeel_themecolour("zolwindow_posttext"));
    const bool second = secondIcon && secondIcon->isValid();
    if (firstIcon && firstIcon->isValid()) g.drawImageAt(*firstIcon, 18, 4);
    if (second) g.drawImageAt(*secondIcon, 36, 4);
    // Only the second icon moves the text. A row without a first icon still starts at 36, so its
    // title lines up with the rows that have one.
    const int x = second ? 54 : 36;
    if (x >= width) return;
    const juce::Font bold = font.boldened();
    g.setFont(bold);
    g.drawText(text, x, 0, width - x, height, juce::Justification::centredLeft, true);
    // Measured in the bold font the title is drawn with; the plain font's width could put the
    // secondary text over the end of the title.
    const int after = x + (int)std::ceil(bold.getStringWidthFloat(text));
    if (secondary.isEmpty() || after >= width) return;
    g.setFont(font);
    g.drawText((dashSeparator ? " - " : " ") + secondary, after, 0, width - after, height,
               juce::Justification::centredLeft, true);
}

bool HierarchicalListBoxModel::sectionNeedsMoreLink(void *item)
{
    const int limit = getSectionRowLimit(item);
    // A limit of 0 means no limit. Whether the section is showing all is left out on purpose of
    // the test: 12 rows with a limit of 5 need the link in both states, as "Show More" and as
    // "Show Less".
    return limit != 0 && limit < getNumRowsInSection(item);
}

juce::String HierarchicalListBoxModel::getMoreLinkText(void *item)
{
    return juce::String::fromUTF8(
        symbol_tr(gensym(isSectionShowingAll(item) ? "Show Less" : "Show More"))->s_name);
}

juce::Font HierarchicalListBoxModel::getHeaderFont(void *)
{
    return juce::Font(juce::String::fromUTF8(fontname_default()->s_name), 13.0f, juce::Font::bold);
}

juce::Font HierarchicalListBoxModel::getFont(void *, int)
{
    return juce::Font(juce::String::fromUTF8(fontname_default()->s_name), 13.0f, juce::Font::plain);
}

void HierarchicalListBoxModel::getRowContent(void *, int, juce::Image &icon, juce::Image *,
                                             juce::String &text, juce::String &secondary)
{
    // Clears the results so that nothing left in the caller's variables is painted. The second
    // icon's pointer can be null, as paintSubRowDefault() passes it, and is not touched here.
    icon = {};
    text.clear();
    secondary.clear();
}

void HierarchicalListBoxModel::paintDisclosureTriangle(void *item, juce::Graphics &g, int,
                                                       int height, bool open, bool selected)
{
    paint_disclosure_triangle(g, getSectionHeaderTextColour(item, selected), height, open);
}

void HierarchicalListBoxModel::paintMoreLink(void *item, juce::Graphics &g, int width, int height)
{
    const juce::String text = getMoreLinkText(item);
    // Measures and draws in the font already set on g, so a caller must set it first;
    // paintHeaderRow() has the header font in place when it calls this.
    const int w = (int)std::ceil(g.getCurrentFont().getStringWidthFloat(text));
    g.drawText(text, width - w - 5, 0, w + 5, height, juce::Justification::centredLeft, true);
}

juce::Component *HierarchicalListBoxModel::refreshComponentForRow(void *, int, bool,
                                                                  juce::Component *existing)
{
    // The toolkit hands over the old component with this call, so returning null without deleting
    // it would leak it.
    delete existing;
    return nullptr;
}

juce::Colour HierarchicalListBoxModel::getSectionHeaderBackgroundColour(void *, bool)
{
    return juce::Colour(0xffd3d3d3u);
}

juce::Colour HierarchicalListBoxModel::getSectionHeaderTextColour(void *, bool)
{
    return juce::Colour(0xff555555u);
}

juce::Colour HierarchicalListBoxModel::getRowTextColour(void *, int, bool)
{
    return juce::Colour(0xff000000u);
}

juce::Colour HierarchicalListBoxModel::getRowBackgroundColour(void *, int index, bool selected)
{
    if (selected) return juce::Colour(0xffadd8e6u);
    // The index counts within the section, so the stripes start again under each header: index 0
    // is light grey, index 1 white.
    return index % 2 ? juce::Colour(0xffffffffu) : juce::Colour(0xfff5f5f5u);
}

HierarchicalListBox::HierarchicalListBox(const juce::String &name, HierarchicalListBoxModel *m)
    : juce::ListBox(name, nullptr), model(m)
{
    // The box is its own toolkit model and translates row numbers for the outer one. It is set
    // here and not in the base's constructor call because getNumRows() uses the members rows and
    // model, which exist only by now.
    setModel(this);
    if (!model) return;
    setRowHeight(std::max(1, model->getRowHeight()));
    getViewport()->setSingleStepSizes(20, getRowHeight());
    refresh();
}

HierarchicalListBox::~HierarchicalListBox()
{
    // The base class is destroyed after this class's members, so it is detached first and cannot
    // ask a half-destroyed object for rows.
    setModel(nullptr);
}

int HierarchicalListBox::rowsOf(void *item) const
{
    const int h = model->sectionHasHeader(item) ? 1 : 0;
    if (!model->isSectionOpen(item)) return h;
    const int n = model->getNumRowsInSection(item), limit = model->getSectionRowLimit(item);
    const bool cut = limit != 0 && !model->isSectionShowingAll(item) && limit < n;
    const bool moreRow = cut && model->showsMoreAsRow(item);
    // An open section with a header, 12 entries, a limit of 5 and the link shown as a row gives 1
    // + 5 + 1 = 7. Showing all gives 1 + 12 = 13, and closed gives 1. A negative entry count from
    // the model is taken as 0.
    return h + (cut ? limit : std::max(0, n)) + (moreRow ? 1 : 0);
}

void HierarchicalListBox::rebuildRows()
{
    // The records hold the model's section pointers as they are, so after the model drops or
    // replaces a section the table must be rebuilt before a row is used.
    rows.clear();
    if (!model) return;
    for (int i = 0; i < model->getNumSections(); ++i) {
        void *item = model->getSection(i);
        const int count = rowsOf(item);
        const bool header = model->sectionHasHeader(item);
        // Index -1 marks a header, and rowForSubRow(item, -1) relies on it to find one.
        if (header) rows.push_back({HierarchicalListRow::headerRow, item, -1});
        // Must agree with moreRow in rowsOf(), or the subtraction below would gain or lose an
        // entry; in the example of 7 rows, 7 - 1 - 1 leaves the 5 entries.
        const bool moreRow = model->isSectionOpen(item) && model->showsMoreAsRow(item) &&
                             !model->isSectionShowingAll(item) && model->sectionNeedsMoreLink(item);
        const int subRows = count - (header ? 1 : 0) - (moreRow ? 1 : 0);
        for (int n = 0; n < subRows; ++n) rows.push_back({HierarchicalListRow::entryRow, item, n});
        // The index is the number of entries shown, 5 in that example, which is also the index of
        // the first hidden entry. That is why rowForSubRow() passes over this kind of row.
        if (moreRow) rows.push_back({HierarchicalListRow::showMoreRow, item, subRows});
    }
}

int HierarchicalListBox::getNumRows()
{
    // Rebuilding at every count keeps the number given to the toolkit in step with the table that
    // later calls index.
    rebuildRows();
    return static_cast<int>(rows.size());
}

void HierarchicalListBox::refresh()
{
    // updateContent() makes the toolkit ask for the row count, which rebuilds the table. The
    // repaint is needed too, since the same number of rows can have new content.
    updateContent();
    repaint();
}

HierarchicalListBox::Place HierarchicalListBox::rowToItem(int row) const
{
    // Row -1, which the toolkit gives when nothing is selected, ends here as well, so callers test
    // for a null item.
    if (row < 0 || row >= static_cast<int>(rows.size())) return {nullptr, 0, false};
    const HierarchicalListRow &r = rows[static_cast<size_t>(row)];
    return {r.item, r.index, r.kind == HierarchicalListRow::headerRow};
}

int HierarchicalListBox::rowForSubRow(void *item, int index) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].item == item && rows[i].index == index &&
            rows[i].kind != HierarchicalListRow::showMoreRow)
            return static_cast<int>(i);
    return -1;
}

void HierarchicalListBox::setItemOpenness(void *item, bool open)
{
    if (!model) return;
    // The model is changed before refresh(), because the rebuild reads the openness back from it.
    model->setSectionOpen(item, open);
    model->sectionOpenChanged(item);
    refresh();
}

void HierarchicalListBox::toggleOpenness(void *item)
{
    if (model) setItemOpenness(item, !model->isSectionOpen(item));
}

void HierarchicalListBox::toggleShowingAll(void *item)
{
    if (!model) return;
    model->setSectionShowingAll(item, !model->isSectionShowingAll(item));
    model->sectionShowingAllChanged(item);
    refresh();
}

bool HierarchicalListBox::isSelectable(int row) const
{
    if (row < 0 || row >= static_cast<int>(rows.size())) return false;
    const HierarchicalListRow &r = rows[static_cast<size_t>(row)];
    // The arrow keys step over this row; it acts on a click.
    if (r.kind == HierarchicalListRow::showMoreRow) return false;
    return r.kind == HierarchicalListRow::entryRow || model->isSectionHeaderSelectable(r.item);
}

void HierarchicalListBox::selectNextSelectableRow()
{
    if (!model) return;
    // Counting also rebuilds the table, so the isSelectable() calls below see current rows. With
    // nothing selected c is -1 and the search starts at row 0.
    const int c = getSelectedRow(), n = getNumRows();
    if (n == 0) return;
    bool wrapped = false;
    for (int i = c + 1;; ++i) {
        if (i >= n) {
            if (!model->wrapsSelectionAround()) return;
            if (model->leavesListAtEnds()) {
                deselectAllRows();
                model->selectionLeftList();
                return;
            }
            // Reaching the end a second time means that no row can be selected. With nothing
            // selected this is what ends the loop, as i never equals -1.
            if (wrapped) return;
            wrapped = true;
            i = 0;
        }
        // The search has come round to where it began, so no other row can be selected and the
        // selection stays.
        if (i == c) return;
        if (isSelectable(i)) {
            selectRow(i);
            return;
        }
    }
}

void HierarchicalListBox::selectPreviousSelectableRow()
{
    if (!model) return;
    const int c = getSelectedRow(), n = getNumRows();
    if (n == 0) return;
    // With no selection, up has a place to start from only when the selection wraps, and then it
    // starts at the bottom.
    if (c < 0 && !model->wrapsSelectionAround()) return;
    // The top: above row 0, or up from row 1 under a header that cannot be selected.
    auto atTop = [this](int from) { return from == 0 || (from == 1 && rowToItem(0).header && !isSelectable(0)); };
    bool wrapped = false;
    // Starts one past the last row because the loop steps before it tests: with 5 rows, i goes
    // from 5 to 4.
    int i = c < 0 ? n : c;
    for (;;) {
        if (atTop(i)) {
            if (model->leavesListAtEnds()) {
                deselectAllRows();
                model->selectionLeftList();
                return;
            }
            if (!model->wrapsSelectionAround() || wrapped) return;
            // Allows one jump to the bottom; coming to the top again ends the search, so a list
            // with no selectable row cannot loop for ever.
            wrapped = true;
            i = n;
            continue;
        }
        --i;
        if (i == c) return;
        if (isSelectable(i)) {
            selectRow(i);
            return;
        }
    }
}

void HierarchicalListBox::syncSelection()
{
    // Repeats the selection to the model without any change of selection. With no selected row the
    // item is null and nothing is sent.
    const Place p = rowToItem(getSelectedRow());
    if (model && p.item && !p.header) model->rowSelected(p.item, p.index);
}

bool HierarchicalListBox::handleKey(const juce::KeyPress &key)
{
    if (key.isKeyCode(juce::KeyPress::upKey)) {
        // The arrows count as handled even when the selection cannot move, so this method never
        // passes them on to the model.
        selectPreviousSelectableRow();
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::downKey)) {
        selectNextSelectableRow();
        return true;
    }
    return model && model->keyPressed(key);
}

void HierarchicalListBox::scrollToItem(void *item)
{
    juce::Viewport *view = getViewport();
    const int r = getNumRows(), v = view->getHeight() / std::max(1, getRowHeight());
    // The number of rows that do not fit. Returning when it is 0 or less also keeps it from being
    // a zero divisor below.
    const int d = r - v;
    if (d <= 0) {
        view->setViewPosition(view->getViewPositionX(), 0);
        return;
    }
    // Looks for the header first, then for the first entry of a section without one. A closed
    // section with no header has neither, and the view stays where it is.
    int p = rowForSubRow(item, -1);
    if (p < 0) p = rowForSubRow(item, 0);
    if (p < 0) return;
    const int span = view->getViewedComponent()
                         ? view->getViewedComponent()->getHeight() - view->getHeight() : 0;
    // With 50 rows of 20 pixels in a view of 200, d is 40 and span 800, so row 10 gives y 200 and
    // comes to the top. Row 45 gives 900, which the viewport holds to its end at 800.
    const int y = std::max(0, juce::roundToInt(static_cast<double>(p) / d * span));
    view->setViewPosition(view->getViewPositionX(), y);
}

void HierarchicalListBox::paintListBoxItem(int row, juce::Graphics &g, int width, int height,
                                           bool selected)
{
    // The toolkit may ask for a row past the end of the list, so the range is checked before the
    // table is indexed.
    if (!model || row < 0 || row >= static_cast<int>(rows.size())) return;
    const HierarchicalListRow &r = rows[static_cast<size_t>(row)];
    if (r.kind == HierarchicalListRow::headerRow) {
        paintHeaderRow(r.item, g, width, height, selected);
    } else if (r.kind == HierarchicalListRow::entryRow) {
        // The model answers true when it has painted the row itself; the default painting would
        // otherwise cover its work.
        if (!model->paintRow(r.item, r.index, g, width, height, selected))
            paintSubRowDefault(r.item, r.index, g, width, height, selected);
    } else {
        g.setColour(findColour(juce::ListBox::textColourId));
        g.setFont(model->getFont(r.item, r.index));
        g.drawText(model->getMoreLinkText(r.item), 26, 0, width - 26, height,
                   juce::Justification::centredLeft, true);
    }
}

void HierarchicalListBox::paintHeaderRow(void *item, juce::Graphics &g, int width, int height,
                                         bool selected)
{
    if (model->paintSectionHeader(item, g, width, height, selected)) return;
    // The toolkit can have a header as its selected row even if the model does not let headers be
    // selected; such a header is painted as unselected.
    const bool shownSelected = selected && model->isSectionHeaderSelectable(item);
    g.fillAll(model->getSectionHeaderBackgroundColour(item, shownSelected));
    const bool open = model->isSectionOpen(item);
    model->paintDisclosureTriangle(item, g, width, height, open, shownSelected);
    g.setFont(model->getHeaderFont(item));
    g.setColour(model->getSectionHeaderTextColour(item, shownSelected));
    juce::String title = model->getSectionHeaderText(item);
    if (model->showsRowCountInHeader(item)) title << " (" << model->getNumRowsInSection(item) << ")";
    g.drawText(title, 26, 0, width - 26, height, juce::Justification::centredLeft, true);
    if (!open || !model->sectionNeedsMoreLink(item) || model->showsMoreAsRow(item)) return;
    const juce::Font font = g.getCurrentFont();
    // The link is left out when it would run into the title: with width 300 and a title of 100, it
    // must be narrower than 174.
    if (font.getStringWidth(model->getMoreLinkText(item)) < width - font.getStringWidth(title) - 26)
        model->paintMoreLink(item, g, width, height);
}

void HierarchicalListBox::paintSubRowDefault(void *item, int index, juce::Graphics &g, int width,
                                             int height, bool selected)
{
    g.fillAll(model->getRowBackgroundColour(item, index, selected));
    const juce::Font font = model->getFont(item, index);
    juce::Image icon;
    juce::String text, secondary;
    model->getRowContent(item, index, icon, nullptr, text, secondary);
    if (icon.isValid()) g.drawImageAt(icon, 16, 4);
    g.setColour(model->getRowTextColour(item, index, selected));
    const juce::Font bold = font.boldened();
    g.setFont(bold);
    g.drawText(text, 36, 0, std::max(0, width - 36), height, juce::Justification::centredLeft, true);
    if (secondary.isEmpty()) return;
    // Uses the bold width, since the title was drawn bold, and so must not be measured with the
    // plain font set next.
    const int x = 36 + bold.getStringWidth(text);
    g.setFont(font);
    g.drawText(" " + secondary, x, 0, std::max(0, width - x), height,
               juce::Justification::centredLeft, true);
}

juce::Component *HierarchicalListBox::refreshComponentForRow(int row, bool selected,
                                                             juce::Component *existing)
{
    const Place p = rowToItem(row);
    if (!model || !p.item || p.header) {
        delete existing;
        return nullptr;
    }
    return model->refreshComponentForRow(p.item, p.index, selected, existing);
}

void HierarchicalListBox::listBoxItemClicked(int row, const juce::MouseEvent &e)
{
    if (!model || row < 0 || row >= static_cast<int>(rows.size())) return;
    // A copy, not a reference: toggling refreshes the list and rebuilds the table, which would
    // leave a reference into it dangling.
    const HierarchicalListRow r = rows[static_cast<size_t>(row)];
    if (r.kind == HierarchicalListRow::showMoreRow) {
        toggleShowingAll(r.item);
    } else if (r.kind == HierarchicalListRow::headerRow) {
        // The model has first call on a header click. If it declines, the strip left of
        // triangleWidth opens or closes the section, and a click elsewhere switches between the
        // limited and the full list where there is a limit to exceed.
        if (model->sectionHeaderClicked(r.item, e)) refresh();
        else if (e.x < triangleWidth) toggleOpenness(r.item);
        else if (model->sectionNeedsMoreLink(r.item)) toggleShowingAll(r.item);
    } else {
        model->rowClicked(r.item, r.index, e);
    }
}

void HierarchicalListBox::listBoxItemDoubleClicked(int row, const juce::MouseEvent &e)
{
    if (!model || row < 0 || row >= static_cast<int>(rows.size())) return;
    // Copied because toggleOpenness() rebuilds the table while the record's item is in use.
    const HierarchicalListRow r = rows[static_cast<size_t>(row)];
    if (r.kind == HierarchicalListRow::headerRow) toggleOpenness(r.item);
    else if (r.kind == HierarchicalListRow::entryRow) model->rowDoubleClicked(r.item, r.index, e);
}

void HierarchicalListBox::selectedRowsChanged(int last)
{
    // A cleared selection arrives as -1 and stops here, so the model is not told that nothing is
    // selected.
    if (!model || last < 0 || last >= static_cast<int>(rows.size())) return;
    const HierarchicalListRow &r = rows[static_cast<size_t>(last)];
    if (r.kind == HierarchicalListRow::entryRow) model->rowSelected(r.item, r.index);
}

void HierarchicalListBox::deleteKeyPressed(int last)
{
    // The model must accept a null item, sent when the row is not in the table, and index -1, sent
    // for a header.
    const Place p = rowToItem(last);
    if (model) model->deleteKeyPressed(p.item, p.index);
}

void HierarchicalListBox::returnKeyPressed(int last)
{
    const Place p = rowToItem(last);
    if (model) model->returnKeyPressed(p.item, p.index);
}

juce::var HierarchicalListBox::getDragSourceDescription(const juce::SparseSet<int> &selected)
{
    if (!model) return {};
    juce::SparseSet<int> indexes;
    void *item = nullptr;
    for (int i = 0; i < selected.getNumRanges(); ++i) {
        const juce::Range<int> range = selected.getRange(i);
        if (range.isEmpty()) continue;
        const Place p = rowToItem(range.getStart());
        if (!p.item) continue;
        item = p.item;
        // Only the start of a range is looked up, and its length is added to that index: three
        // rows starting at index 2 add the range 2 to 5, end excluded. This holds as long as the
        // range stays within one section's entries.
        indexes.addRange({p.index, p.index + range.getLength()});
    }
    if (!item) return {};
    const juce::String text = model->getDragDescription(item, indexes);
    // An empty description becomes a void value, for which the toolkit starts no drag.
    return text.isEmpty() ? juce::var() : juce::var(text);
}

ListDragObject &ListDragObject::get()
{
    static ListDragObject *one = new ListDragObject;  // lives as long as the process
    return *one;
}

juce::String ListDragObject::describe() const
{
    char text[32];
    // The size limit makes an address text that is too long be cut short and never overrun the
    // buffer.
    std::snprintf(text, sizeof text, "%p", static_cast<const void *>(this));
    return text;
}

ListDragObject *ListDragObject::fromDescription(const juce::String &text)
{
    ListDragObject &one = get();
    // The text is compared with the object's own description and never turned back into a pointer,
    // so a string from another drag source gives null.
    return text.isNotEmpty() && text == one.describe() ? &one : nullptr;
}

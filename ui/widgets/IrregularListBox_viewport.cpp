// SPDX-License-Identifier: GPL-3.0-or-later
/* The irregular list box's viewport: the rows' tops as prefix sums of their pixel heights, the
   row found at an offset by binary search, the row components placed over the visible rows
   only, and the scroll that brings a row into view, which leaves a partly shown first or last
   row alone when the mouse picked it. Main thread. */
#include <algorithm>
#include <limits>

#include "ui/widgets/IrregularListBox.h"

namespace juce {

IrregularListBox::ListViewport::ListViewport(IrregularListBox &listBox) : owner(listBox)
{
    tops.push_back(0);
    content.setWantsKeyboardFocus(false);
    // Where no row is, the mouse goes through to the list.
    content.setInterceptsMouseClicks(false, true);
    setWantsKeyboardFocus(false);
    setViewedComponent(&content, false);
}

IrregularListBox::ListViewport::~ListViewport()
{
    rows.clear();
    setViewedComponent(nullptr, false);
}

int IrregularListBox::ListViewport::getTotalHeight() const
{
    return tops.back();
}

int IrregularListBox::ListViewport::getRowTop(int row) const
{
    const int n = int(tops.size()) - 1;
    return tops[size_t(std::clamp(row, 0, n))];
}

int IrregularListBox::ListViewport::getRowIndexAtOffset(int y) const
{
    // The first bottom (tops[i + 1]) at or past y.
    const auto it = std::lower_bound(tops.begin() + 1, tops.end(), y);
    if (it == tops.end()) return int(tops.size()) - 2;
    return int(it - tops.begin()) - 1;
}

int IrregularListBox::ListViewport::rowAtY(int y) const
{
    if (y < 0 || y >= tops.back()) return -1;
    const auto it = std::upper_bound(tops.begin(), tops.end(), y);
    return int(it - tops.begin()) - 1;
}

int IrregularListBox::ListViewport::countVisibleRows() const
{
    const int n = int(tops.size()) - 1;
    const int visible = getMaximumVisibleHeight();
    int added = 0;
    int summed = 0;
    for (int r = getRowIndexAtOffset(getViewPositionY()); r >= 0 && r < n && summed < visible;
         ++r, ++added)
        summed += tops[size_t(r) + 1] - tops[size_t(r)];
    return added + 1;
}

IrregularListBox::RowComponent *IrregularListBox::ListViewport::getComponentForRow(int row) const
{
    if (rows.empty() || row < 0) return nullptr;
    RowComponent *c = rows[size_t(row) % rows.size()].get();
    return c->getRow() == row ? c : nullptr;
}

void IrregularListBox::ListViewport::updateContentSize(bool refresh)
{
    hasUpdated = false;
    const int n = owner.getNumRows();
    const int unit = owner.getRowHeight();
    IrregularListBoxModel *model = owner.getModel();
    // A scroll changes no height: the sums are made again only when the rows may have.
    if (heightsStale || unit != summedUnit || size_t(n) + 1 != tops.size()) {
        tops.assign(size_t(n) + 1, 0);
        // Units below 0 count as 0, and the sum stops short of overflowing.
        constexpr int64 most = std::numeric_limits<int>::max() / 2;
        int64 sum = 0;
        for (int i = 0; i < n; ++i) {
            const int64 units = std::max(0, model ? model->getRowHeight(i) : 1);
            sum = std::min(most, sum + units * unit);
            tops[size_t(i) + 1] = int(sum);
        }
        heightsStale = false;
        summedUnit = unit;
    }

    const int total = tops.back();
    const int visibleHeight = getMaximumVisibleHeight();
    int y = content.getY();
    // Scrolled past the end by rows that went away: the last row comes back to the bottom.
    if (y + total < visibleHeight && total > visibleHeight) y = visibleHeight - total;
    content.setBounds(content.getX(), y,
                      std::max(owner.getMinimumRowWidth(), getMaximumVisibleWidth()), total);
    if (refresh && !hasUpdated) updateVisibleRows();
}

void IrregularListBox::ListViewport::updateVisibleRows()
{
    hasUpdated = true;
    const int unit = owner.getRowHeight();
    if (unit > 0) {
        const int viewY = getViewPositionY(), visibleHeight = getMaximumVisibleHeight();
        firstIndex = getRowIndexAtOffset(viewY);
        firstWholeIndex = getRowIndexAtOffset(viewY + unit - 1);
        lastWholeIndex = getRowIndexAtOffset(viewY + visibleHeight - 1);
        // An empty list has first and last index -1: it needs no row at all.
        const int n = int(tops.size()) - 1;
        const int needed = n == 0 ? 0 : std::max(0, lastWholeIndex + 1 - firstIndex);
        if (int(rows.size()) > needed) rows.resize(size_t(needed));
        while (int(rows.size()) < needed) {
            rows.push_back(std::make_unique<RowComponent>(owner));
            content.addAndMakeVisible(*rows.back());
        }
        int y = getRowTop(firstIndex);
        const size_t count = std::max<size_t>(rows.size(), 1);
        for (int k = 0; k < needed; ++k) {
            const int r = firstIndex + k;
            const int h = tops[size_t(r) + 1] - tops[size_t(r)];
            RowComponent &c = *rows[size_t(r) % count];
            c.setBounds(0, y, content.getWidth(), h);
            c.update(r, owner.isRowSelected(r));
            y += h;
        }
    }
    if (Component *header = owner.getHeaderComponent()) {
        const int t = owner.getOutlineThickness();
        header->setBounds(t + content.getX(), t,
                          std::max(owner.getWidth() - 2 * t, content.getWidth()),
                          header->getHeight());
    }
    repaint();
}

void IrregularListBox::ListViewport::scrollToRow(int row, int, bool dontScroll,
                                                 int lastSelected, int totalRows,
                                                 bool isMouseClick)
{
    hasUpdated = false;
    const int x = getViewPositionX();
    auto rowHeight = [this](int r) { return getRowTop(r + 1) - getRowTop(r); };
    if (row <= firstWholeIndex && !dontScroll) {
        if (!(isMouseClick && row == firstWholeIndex && rowHeight(row) > 1))
            setViewPosition(x, getRowTop(row));
    } else if (row >= lastWholeIndex && !dontScroll) {
        const int onScreen = lastWholeIndex - firstWholeIndex;
        if (row >= lastSelected + onScreen && onScreen < totalRows - 1 && !isMouseClick) {
            setViewPosition(x, getRowTop(std::clamp(row, 0, std::max(0, totalRows - onScreen))));
        } else if (!(isMouseClick && row == lastWholeIndex && rowHeight(row) > 1)) {
            setViewPosition(x, std::max(0, getRowTop(row + 1) - getMaximumVisibleHeight()));
        }
    }
    if (!hasUpdated) updateVisibleRows();
}

void IrregularListBox::ListViewport::visibleAreaChanged(const Rectangle<int> &)
{
    updateContentSize(true);
    if (IrregularListBoxModel *model = owner.getModel()) model->listWasScrolled();
}

void IrregularListBox::ListViewport::paint(Graphics &g)
{
    if (isOpaque()) g.fillAll(owner.findColour(ListBox::backgroundColourId));
    if (IrregularListBoxModel *model = owner.getModel())
        model->paintListBoxBackground(g, 0, 0, owner.getWidth(), owner.getHeight());
}

bool IrregularListBox::ListViewport::keyPressed(const KeyPress &key)
{
    // Plain (or, with multiple selection, shifted) scrolling keys move the selection instead.
    const ModifierKeys mods = key.getModifiers();
    const bool shiftOnly = mods == ModifierKeys(ModifierKeys::shiftModifier);
    if (respondsToKey(key) &&
        (mods.getRawFlags() == 0 || (owner.getMultipleSelectionEnabled() && shiftOnly)))
        return false;
    return Viewport::keyPressed(key);
}

}  // namespace juce

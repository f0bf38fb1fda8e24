// SPDX-License-Identifier: GPL-3.0-or-later
/* The irregular list box, its model's plain answers and its row component. The list box keeps
   a sparse set of selected rows and the last row selected; keys and clicks select as the
   toolkit's list box does, and the list itself hears the mouse where no row is.
   A row asks the model for its custom component at each update and hands the old one back.
   Main thread. */
#include "ui/widgets/IrregularListBox.h"

#include <limits>

namespace juce {

int IrregularListBoxModel::getRowHeight(int)
{
    return 1;
}

Component *IrregularListBoxModel::refreshComponentForRow(int, bool, Component *existing)
{
    jassert(existing == nullptr);  // a model that makes none is never given one
    return existing;
}

void IrregularListBoxModel::listBoxItemClicked(int, const MouseEvent &) {}
void IrregularListBoxModel::listBoxItemDoubleClicked(int, const MouseEvent &) {}
void IrregularListBoxModel::listBoxItemMouseMoved(int, const MouseEvent &) {}
void IrregularListBoxModel::selectedRowsChanged(int) {}
void IrregularListBoxModel::deleteKeyPressed(int) {}
void IrregularListBoxModel::returnKeyPressed(int) {}
void IrregularListBoxModel::backgroundClicked(const MouseEvent &) {}
void IrregularListBoxModel::listWasScrolled() {}

var IrregularListBoxModel::getDragSourceDescription(const SparseSet<int> &)
{
    return {};
}

String IrregularListBoxModel::getTooltipForRow(int)
{
    return {};
}

MouseCursor IrregularListBoxModel::getMouseCursorForRow(int)
{
    return MouseCursor::NormalCursor;
}

void IrregularListBoxModel::paintListBoxBackground(Graphics &, int, int, int, int) {}

IrregularListBox::IrregularListBox(IrregularListBoxModel *m) : IrregularListBox(String(), m) {}

IrregularListBox::IrregularListBox(const String &name, IrregularListBoxModel *m)
    : Component(name), model(m)
{
    viewport = std::make_unique<ListViewport>(*this);
    addAndMakeVisible(*viewport);
    setWantsKeyboardFocus(true);
    colourChanged();
}

IrregularListBox::~IrregularListBox()
{
    headerComponent.reset();
    viewport.reset();
}

void IrregularListBox::setModel(IrregularListBoxModel *newModel)
{
    if (model == newModel) return;
    model = newModel;
    repaint();
    updateContent();
}

void IrregularListBox::setRowHeight(int unitHeight)
{
    rowHeight = jmax(1, unitHeight);
    viewport->setSingleStepSizes(20, rowHeight);
    updateContent();
}

void IrregularListBox::setMinimumContentWidth(int width)
{
    minimumRowWidth = width;
    updateContent();
}

void IrregularListBox::setOutlineThickness(int thickness)
{
    outlineThickness = thickness;
    resized();
    repaint();
}

void IrregularListBox::setHeaderComponent(std::unique_ptr<Component> header)
{
    headerComponent = std::move(header);
    if (headerComponent) addAndMakeVisible(*headerComponent);
    resized();
}

void IrregularListBox::updateContent()
{
    hasDoneInitialUpdate = true;
    totalItems = model ? jmax(0, model->getNumRows()) : 0;
    bool cut = false;
    if (selected.size() > 0 && selected[selected.size() - 1] >= totalItems) {
        selected.removeRange({totalItems, std::numeric_limits<int>::max()});
        lastRowSelected = getSelectedRow(0);
        cut = true;
    }
    viewport->invalidateRowHeights();
    viewport->updateContentSize(isVisible());
    resized();
    if (cut && model) model->selectedRowsChanged(lastRowSelected);
}

int IrregularListBox::getSelectedRow(int index) const
{
    return isPositiveAndBelow(index, selected.size()) ? selected[index] : -1;
}

void IrregularListBox::selectRow(int row, bool dontScroll, bool deselectOthersFirst)
{
    selectRowInternal(row, dontScroll, deselectOthersFirst, false);
}

void IrregularListBox::selectRowInternal(int row, bool dontScroll, bool deselectOthersFirst,
                                         bool isMouseClick)
{
    if (!multipleSelection) deselectOthersFirst = true;
    if (isRowSelected(row) && !(deselectOthersFirst && getNumSelectedRows() > 1)) return;
    if (!isPositiveAndBelow(row, totalItems)) {
        if (deselectOthersFirst) deselectAllRows();
        return;
    }
    if (deselectOthersFirst) selected.clear();
    selected.addRange({row, row + 1});
    if (getWidth() == 0 || getHeight() == 0) dontScroll = true;
    viewport->scrollToRow(row, rowHeight, dontScroll, lastRowSelected, totalItems, isMouseClick);
    lastRowSelected = row;
    if (model) model->selectedRowsChanged(row);
}

void IrregularListBox::deselectRow(int row)
{
    if (!selected.contains(row)) return;
    selected.removeRange({row, row + 1});
    if (row == lastRowSelected) lastRowSelected = getSelectedRow(0);
    viewport->updateVisibleRows();
    if (model) model->selectedRowsChanged(lastRowSelected);
}

void IrregularListBox::deselectAllRows()
{
    if (selected.isEmpty()) return;
    selected.clear();
    lastRowSelected = -1;
    viewport->updateVisibleRows();
    if (model) model->selectedRowsChanged(-1);
}

void IrregularListBox::flipRowSelection(int row)
{
    if (isRowSelected(row)) deselectRow(row);
    else selectRowInternal(row, false, false, true);
}

void IrregularListBox::selectRangeOfRows(int first, int last)
{
    if (multipleSelection && first != last) {
        const int top = jmax(0, totalItems - 1);
        first = jlimit(0, top, first);
        last = jlimit(0, top, last);
        selected.addRange({jmin(first, last), jmax(first, last) + 1});
        // Taken out so that selecting it again makes it the last row selected.
        selected.removeRange({last, last + 1});
    }
    selectRowInternal(last, false, false, true);
}

void IrregularListBox::selectRowForClick(int row, ModifierKeys mods, bool isMouseUp)
{
    if (multipleSelection && (mods.isCommandDown() || alwaysFlipSelection)) {
        flipRowSelection(row);
    } else if (multipleSelection && mods.isShiftDown() && lastRowSelected >= 0) {
        selectRangeOfRows(lastRowSelected, row);
    } else if (!mods.isPopupMenu() || !isRowSelected(row)) {
        selectRowInternal(row, false, !(multipleSelection && !isMouseUp && isRowSelected(row)),
                          true);
    }
}

Rectangle<int> IrregularListBox::getRowPosition(int row) const
{
    const int inRange = isPositiveAndBelow(row, totalItems) ? row : jlimit(0, totalItems, row);
    const int top = viewport->getRowTop(inRange);
    const int height = viewport->getRowTop(inRange + 1) - top;
    const int y = viewport->getY() + top - viewport->getViewPositionY();
    return {viewport->getX(), y, viewport->getViewedComponent()->getWidth(),
            isPositiveAndBelow(row, totalItems) ? height : 0};
}

int IrregularListBox::getRowContainingPosition(int x, int y) const
{
    if (!isPositiveAndBelow(x, getWidth())) return -1;
    const int row = viewport->rowAtY(viewport->getViewPositionY() + y - viewport->getY());
    return isPositiveAndBelow(row, totalItems) ? row : -1;
}

int IrregularListBox::getNumRowsOnScreen() const
{
    return viewport->countVisibleRows();
}

void IrregularListBox::scrollToEnsureRowIsOnscreen(int row)
{
    const int x = viewport->getViewPositionX();
    if (row < viewport->getFirstWholeIndex()) {
        viewport->setViewPosition(x, viewport->getRowTop(row));
    } else if (row >= viewport->getLastWholeIndex()) {
        const int bottom = viewport->getRowTop(jmin(row, totalItems - 1) + 1);
        viewport->setViewPosition(x, jmax(0, bottom - viewport->getMaximumVisibleHeight()));
    }
}

void IrregularListBox::repaintRow(int row)
{
    repaint(getRowPosition(row));
}

ScrollBar &IrregularListBox::getVerticalScrollBar() const
{
    return viewport->getVerticalScrollBar();
}

ScrollBar &IrregularListBox::getHorizontalScrollBar() const
{
    return viewport->getHorizontalScrollBar();
}

ScaledImage IrregularListBox::createSnapshotOfRows(const SparseSet<int> &rows, int &x, int &y)
{
    Rectangle<int> area;
    const Rectangle<int> shown = viewport->getBounds();
    for (int i = 0; i < rows.size(); ++i) {
        const Rectangle<int> band = getRowPosition(rows[i]).getIntersection(shown);
        if (!band.isEmpty()) area = area.isEmpty() ? band : area.getUnion(band);
    }
    x = area.getX();
    y = area.getY();
    if (area.isEmpty()) return {};
    const float scale = Component::getApproximateScaleFactorForComponent(this);
    Image image(Image::ARGB, jmax(1, roundToInt(float(area.getWidth()) * scale)),
                jmax(1, roundToInt(float(area.getHeight()) * scale)), true);
    Graphics g(image);
    g.addTransform(AffineTransform::scale(scale));
    for (int i = 0; i < rows.size(); ++i) {
        RowComponent *c = viewport->getComponentForRow(rows[i]);
        if (!c) continue;
        const Point<int> at = getLocalPoint(c, Point<int>()) - area.getPosition();
        Graphics::ScopedSaveState saved(g);
        g.setOrigin(at);
        if (g.reduceClipRegion(c->getLocalBounds())) {
            g.beginTransparencyLayer(0.6f);
            c->paintEntireComponent(g, false);
            g.endTransparencyLayer();
        }
    }
    return {image, scale};
}

void IrregularListBox::startRowDrag(const MouseEvent &e, const SparseSet<int> &rowsToDrag,
                                    const var &description, bool allowDraggingToOtherWindows)
{
    auto *container = DragAndDropContainer::findParentDragContainerFor(this);
    if (!container) return;
    int x = 0, y = 0;
    const ScaledImage snapshot = createSnapshotOfRows(rowsToDrag, x, y);
    const MouseEvent here = e.getEventRelativeTo(this);
    const Point<int> offset(x - here.x, y - here.y);
    container->startDragging(description, this, snapshot, allowDraggingToOtherWindows, &offset,
                             &e.source);
}

void IrregularListBox::paint(Graphics &)
{
    if (!hasDoneInitialUpdate) updateContent();
}

void IrregularListBox::resized()
{
    const int t = outlineThickness;
    const int headerHeight = headerComponent ? headerComponent->getHeight() : 0;
    viewport->setBounds(getLocalBounds().reduced(t).withTrimmedTop(headerHeight));
    viewport->setSingleStepSizes(20, rowHeight);
    viewport->updateContentSize(false);
}

void IrregularListBox::paintOverChildren(Graphics &g)
{
    if (outlineThickness <= 0) return;
    g.setColour(findColour(ListBox::outlineColourId));
    g.drawRect(getLocalBounds(), outlineThickness);
}

void IrregularListBox::visibilityChanged()
{
    viewport->updateContentSize(true);
}

void IrregularListBox::parentHierarchyChanged()
{
    colourChanged();
}

void IrregularListBox::colourChanged()
{
    setOpaque(findColour(ListBox::backgroundColourId).isOpaque());
    viewport->setOpaque(isOpaque());
    repaint();
}

void IrregularListBox::mouseMove(const MouseEvent &e)
{
    if (model) model->listBoxItemMouseMoved(-1, e.getEventRelativeTo(this));
}

void IrregularListBox::mouseExit(const MouseEvent &e)
{
    mouseMove(e);
}

void IrregularListBox::mouseUp(const MouseEvent &e)
{
    if (model && !e.mouseWasDraggedSinceMouseDown()) model->backgroundClicked(e);
}

void IrregularListBox::mouseWheelMove(const MouseEvent &e, const MouseWheelDetails &wheel)
{
    bool used = false;
    if (wheel.deltaX != 0.0f && getHorizontalScrollBar().isVisible()) {
        getHorizontalScrollBar().mouseWheelMove(e, wheel);
        used = true;
    }
    if (wheel.deltaY != 0.0f && getVerticalScrollBar().isVisible()) {
        getVerticalScrollBar().mouseWheelMove(e, wheel);
        used = true;
    }
    if (!used) Component::mouseWheelMove(e, wheel);
}

void IrregularListBox::selectByKey(int row, bool extend)
{
    if (extend) selectRangeOfRows(lastRowSelected, row);
    else selectRow(row);
}

bool IrregularListBox::keyPressed(const KeyPress &key)
{
    const int l = lastRowSelected;
    const int from = jmax(0, l);
    const int onScreen = getNumRowsOnScreen();
    const int last = totalItems - 1;
    const bool extend = multipleSelection && key.getModifiers().isShiftDown();
    const int code = key.getKeyCode();
    if (code == KeyPress::upKey) {
        selectByKey(extend ? l - 1 : jmax(0, l - 1), extend);
    } else if (code == KeyPress::downKey) {
        selectByKey(extend ? l + 1 : jmin(last, from + 1), extend);
    } else if (code == KeyPress::pageUpKey) {
        selectByKey(extend ? l - onScreen : jmax(0, from - onScreen), extend);
    } else if (code == KeyPress::pageDownKey) {
        selectByKey(extend ? l + onScreen : jmin(last, from + onScreen), extend);
    } else if (code == KeyPress::homeKey) {
        selectByKey(0, extend);
    } else if (code == KeyPress::endKey) {
        selectByKey(last, extend);
    } else if (code == KeyPress::returnKey) {
        if (model && isRowSelected(l)) model->returnKeyPressed(l);
    } else if (code == KeyPress::deleteKey || code == KeyPress::backspaceKey) {
        if (model && isRowSelected(l)) model->deleteKeyPressed(l);
    } else if (multipleSelection && key == KeyPress('a', ModifierKeys::commandModifier, 0)) {
        selectRangeOfRows(0, std::numeric_limits<int>::max());
    } else {
        return false;
    }
    return true;
}

bool IrregularListBox::keyStateChanged(bool isKeyDown)
{
    return isKeyDown &&
           (KeyPress::isKeyCurrentlyDown(KeyPress::upKey) ||
            KeyPress::isKeyCurrentlyDown(KeyPress::pageUpKey) ||
            KeyPress::isKeyCurrentlyDown(KeyPress::downKey) ||
            KeyPress::isKeyCurrentlyDown(KeyPress::pageDownKey) ||
            KeyPress::isKeyCurrentlyDown(KeyPress::homeKey) ||
            KeyPress::isKeyCurrentlyDown(KeyPress::endKey) ||
            KeyPress::isKeyCurrentlyDown(KeyPress::returnKey));
}

IrregularListBox::RowComponent::RowComponent(IrregularListBox &listBox) : owner(listBox) {}

IrregularListBox::RowComponent::~RowComponent()
{
    customComponent.reset();
}

void IrregularListBox::RowComponent::update(int newRow, bool nowSelected)
{
    if (row != newRow || isSelected != nowSelected) {
        repaint();
        row = newRow;
        isSelected = nowSelected;
    }
    IrregularListBoxModel *model = owner.getModel();
    if (!model) return;
    setMouseCursor(model->getMouseCursorForRow(row));
    // The model keeps or deletes the component it is given back.
    Component *made = model->refreshComponentForRow(row, nowSelected, customComponent.release());
    customComponent.reset(made);
    if (made) {
        addAndMakeVisible(*made);
        made->setBounds(getLocalBounds());
    }
}

void IrregularListBox::RowComponent::paint(Graphics &g)
{
    if (IrregularListBoxModel *model = owner.getModel())
        model->paintListBoxItem(row, g, getWidth(), getHeight(), isSelected);
}

void IrregularListBox::RowComponent::resized()
{
    if (customComponent) customComponent->setBounds(getLocalBounds());
}

void IrregularListBox::RowComponent::mouseDown(const MouseEvent &e)
{
    isDragging = false;
    isDraggingToScroll = false;
    selectRowOnMouseUp = false;
    if (!isEnabled()) return;
    ListViewport &viewport = owner.getViewport();
    const bool scrollsByDrag = viewport.getScrollOnDragMode() == Viewport::ScrollOnDragMode::all;
    if (owner.getRowSelectedOnMouseDown() && !isSelected &&
        !(scrollsByDrag && viewport.canScrollVertically())) {
        owner.selectRowForClick(row, e.mods, false);
        if (IrregularListBoxModel *model = owner.getModel()) model->listBoxItemClicked(row, e);
    } else {
        selectRowOnMouseUp = true;
    }
}

void IrregularListBox::RowComponent::mouseUp(const MouseEvent &e)
{
    if (!isEnabled() || !selectRowOnMouseUp || isDragging || isDraggingToScroll) return;
    owner.selectRowForClick(row, e.mods, true);
    if (IrregularListBoxModel *model = owner.getModel()) model->listBoxItemClicked(row, e);
}

void IrregularListBox::RowComponent::mouseDoubleClick(const MouseEvent &e)
{
    if (!isEnabled()) return;
    if (IrregularListBoxModel *model = owner.getModel())
        model->listBoxItemDoubleClicked(row, e);
}

void IrregularListBox::RowComponent::mouseMove(const MouseEvent &e)
{
    if (!isEnabled()) return;
    if (IrregularListBoxModel *model = owner.getModel())
        model->listBoxItemMouseMoved(row, e.getEventRelativeTo(this));
}

void IrregularListBox::RowComponent::mouseExit(const MouseEvent &e)
{
    if (!isEnabled()) return;
    if (IrregularListBoxModel *model = owner.getModel())
        model->listBoxItemMouseMoved(-1, e.getEventRelativeTo(this));
}

void IrregularListBox::RowComponent::mouseDrag(const MouseEvent &e)
{
    if (!isEnabled()) return;
    IrregularListBoxModel *model = owner.getModel();
    if (model && e.mouseWasDraggedSinceMouseDown() && !isDragging) {
        SparseSet<int> rowsToDrag;
        if (owner.getRowSelectedOnMouseDown() || owner.isRowSelected(row))
            rowsToDrag = owner.getSelectedRows();
        else
            rowsToDrag.addRange({row, row + 1});
        if (rowsToDrag.size() > 0) {
            const var description = model->getDragSourceDescription(rowsToDrag);
            const bool empty = description.isString() && description.toString().isEmpty();
            if (!description.isVoid() && !empty) {
                isDragging = true;
                owner.startRowDrag(e, rowsToDrag, description);
            }
        }
    }
    if (!isDraggingToScroll) isDraggingToScroll = owner.getViewport().isCurrentlyScrollingOnDrag();
}

String IrregularListBox::RowComponent::getTooltip()
{
    IrregularListBoxModel *model = owner.getModel();
    return model ? model->getTooltipForRow(row) : String();
}

}  // namespace juce

// SPDX-License-Identifier: GPL-3.0-or-later
/* The irregular list box, its model's plain answers and its row component. The list box keeps
   a sparse set of selected rows and the last row selected; the up and down keys move a single
   selection and scroll as the keyboard does, a click selects as the toolkit's list box does.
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
void IrregularListBoxModel::listBoxItemDoubleClicked(int, const MouseEvent &, Component *) {}
void IrregularListBoxModel::listBoxMouseMoved(int, const MouseEvent &, Component *) {}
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

void IrregularListBoxModel::paintListBackground(Graphics &, int, int, int, int) {}

IrregularListBox::IrregularListBox(IrregularListBoxModel *m) : model(m)
{
    viewport = std::make_unique<ListViewport>(*this);
    addAndMakeVisible(*viewport);
    setWantsKeyboardFocus(true);
    updateContent();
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
    viewport->invalidateRowHeights();
    repaint();
    updateContent();
}

int IrregularListBox::getNumRows() const
{
    return model ? model->getNumRows() : 0;
}

void IrregularListBox::setRowHeight(int unitHeight)
{
    rowHeight = jmax(1, unitHeight);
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
    const int n = getNumRows();
    if (selected.size() > 0 && selected[selected.size() - 1] >= n) {
        selected.removeRange({n, std::numeric_limits<int>::max()});
        if (lastRowSelected >= n) lastRowSelected = -1;
        if (model) model->selectedRowsChanged(lastRowSelected);
    }
    viewport->invalidateRowHeights();
    viewport->updateContentSize(true);
}

void IrregularListBox::resized()
{
    const int t = outlineThickness;
    const int headerHeight = headerComponent ? headerComponent->getHeight() : 0;
    viewport->setBounds(getLocalBounds().reduced(t).withTrimmedTop(headerHeight));
    viewport->updateContentSize(true);
}

void IrregularListBox::paintOverChildren(Graphics &g)
{
    if (outlineThickness <= 0) return;
    g.setColour(findColour(ListBox::outlineColourId));
    g.drawRect(getLocalBounds(), outlineThickness);
}

void IrregularListBox::selectRow(int row, bool dontScroll, bool deselectOthers,
                                 bool isMouseClick)
{
    const int n = getNumRows();
    if (row < 0 || row >= n) {
        deselectAllRows();
        return;
    }
    if (!dontScroll)
        viewport->scrollToRow(row, rowHeight, dontScroll, lastRowSelected, n, isMouseClick);
    if (selected.contains(row) && (!deselectOthers || selected.size() == 1)) return;
    if (deselectOthers) selected.clear();
    selected.addRange({row, row + 1});
    lastRowSelected = row;
    viewport->updateVisibleRows();
    if (model) model->selectedRowsChanged(row);
}

void IrregularListBox::deselectAllRows()
{
    if (selected.isEmpty()) return;
    selected.clear();
    lastRowSelected = -1;
    viewport->updateVisibleRows();
    if (model) model->selectedRowsChanged(-1);
}

void IrregularListBox::selectRowsBasedOnModifierKeys(int row, ModifierKeys mods,
                                                     bool isMouseUpEvent)
{
    if (multipleSelection && mods.isCommandDown()) {
        if (selected.contains(row)) selected.removeRange({row, row + 1});
        else selected.addRange({row, row + 1});
        lastRowSelected = row;
        viewport->updateVisibleRows();
        if (model) model->selectedRowsChanged(row);
    } else if (multipleSelection && mods.isShiftDown() && lastRowSelected >= 0) {
        const int from = jmin(lastRowSelected, row), to = jmax(lastRowSelected, row);
        selected.addRange({from, to + 1});
        viewport->scrollToRow(row, rowHeight, false, lastRowSelected, getNumRows(), true);
        lastRowSelected = row;
        viewport->updateVisibleRows();
        if (model) model->selectedRowsChanged(row);
    } else if (!mods.isPopupMenu() || !isRowSelected(row)) {
        selectRow(row, false, !(multipleSelection && !isMouseUpEvent && isRowSelected(row)),
                  true);
    }
}

void IrregularListBox::startDragAndDrop(const MouseEvent &e, const SparseSet<int> &,
                                        const var &description)
{
    if (auto *container = DragAndDropContainer::findParentDragContainerFor(this))
        container->startDragging(description, e.eventComponent, ScaledImage(), true);
}

void IrregularListBox::scrollToEnsureRowIsOnscreen(int row)
{
    viewport->scrollToRow(row, rowHeight, false, lastRowSelected, getNumRows(), false);
}

bool IrregularListBox::keyPressed(const KeyPress &key)
{
    const int n = getNumRows();
    if (n == 0) return false;
    const int code = key.getKeyCode();
    if (code == KeyPress::upKey || code == KeyPress::downKey) {
        const int step = code == KeyPress::upKey ? -1 : 1;
        const int from = lastRowSelected < 0 ? (step > 0 ? -1 : n) : lastRowSelected;
        selectRow(jlimit(0, n - 1, from + step));
        return true;
    }
    if (code == KeyPress::homeKey) {
        selectRow(0);
        return true;
    }
    if (code == KeyPress::endKey) {
        selectRow(n - 1);
        return true;
    }
    if (model && (code == KeyPress::deleteKey || code == KeyPress::backspaceKey)) {
        model->deleteKeyPressed(lastRowSelected);
        return true;
    }
    if (model && code == KeyPress::returnKey) {
        model->returnKeyPressed(lastRowSelected);
        return true;
    }
    return false;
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
        owner.selectRowsBasedOnModifierKeys(row, e.mods, false);
        if (IrregularListBoxModel *model = owner.getModel()) model->listBoxItemClicked(row, e);
    } else {
        selectRowOnMouseUp = true;
    }
}

void IrregularListBox::RowComponent::mouseUp(const MouseEvent &e)
{
    if (!isEnabled() || !selectRowOnMouseUp || isDragging || isDraggingToScroll) return;
    owner.selectRowsBasedOnModifierKeys(row, e.mods, true);
    if (IrregularListBoxModel *model = owner.getModel()) model->listBoxItemClicked(row, e);
}

void IrregularListBox::RowComponent::mouseDoubleClick(const MouseEvent &e)
{
    if (!isEnabled()) return;
    if (IrregularListBoxModel *model = owner.getModel())
        model->listBoxItemDoubleClicked(row, e, this);
}

void IrregularListBox::RowComponent::mouseMove(const MouseEvent &e)
{
    if (!isEnabled()) return;
    if (IrregularListBoxModel *model = owner.getModel())
        model->listBoxMouseMoved(row, e.getEventRelativeTo(this), this);
}

void IrregularListBox::RowComponent::mouseExit(const MouseEvent &e)
{
    if (!isEnabled()) return;
    if (IrregularListBoxModel *model = owner.getModel())
        model->listBoxMouseMoved(-1, e.getEventRelativeTo(this), this);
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
                owner.startDragAndDrop(e, rowsToDrag, description);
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

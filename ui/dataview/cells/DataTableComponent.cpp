// SPDX-License-Identifier: GPL-3.0-or-later
/* The cell components' base, the factory, the stepper marker and menu placement over a cell.
   Creation times come from the interface's clock, so a test's clock holds here too. Main
   thread. */
#include "ui/dataview/cells/DataTableComponent.h"

#include <algorithm>
#include <cmath>

#include "graphics/colors/themecolour.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/cells/LabelCustomComponent.h"
#include "ui/dataview/cells/othercells.h"
#include "ui/widgets/desktop_query.h"
#include "zol_jfont.h"
#include "zol_sysmem.h"

/* The listener hears the cell's own events as well as its children's: the cell's own reach its
   handlers directly, so only the children's are handed on. */
void DataTableMouseListener::mouseEnter(const juce::MouseEvent &e)
{
    if (e.eventComponent != &cell) cell.mouseEnter(e);
}

void DataTableMouseListener::mouseExit(const juce::MouseEvent &e)
{
    if (e.eventComponent != &cell) cell.mouseExit(e);
}

// A null argument is replaced by a symbol, so getArgument does not answer null and a cell can read
// its s_name without a test.
DataTableComponent::DataTableComponent(DataViewComponent *v, int32_t o, t_symbol *a)
    : view(v), options(o), argument(a ? a : gensym(""))
{
    mouseListener = std::make_unique<DataTableMouseListener>(*this);
    // The true asks JUCE for the events of all nested children too, which is what lets the
    // listener hand them on.
    addMouseListener(mouseListener.get(), true);
    restartCreationTime();
}

DataTableComponent::~DataTableComponent()
{
    // The component keeps only a plain pointer to the listener, so it is removed before it is
    // deleted.
    removeMouseListener(mouseListener.get());
    mouseListener.reset();
}

void DataTableComponent::mouseEnter(const juce::MouseEvent &e)
{
    if (DataViewComponent *v = getView()) v->cellMouseEnter(section, row, columnId, e);
}

void DataTableComponent::mouseExit(const juce::MouseEvent &e)
{
    if (DataViewComponent *v = getView()) v->cellMouseExit(section, row, columnId, e);
}

/* The divider in the colour the data view component draws it under text cells, whatever
   colour the cell drew with last. */
void DataTableComponent::paint(juce::Graphics &g)
{
    DataViewComponent *v = getView();
    // The setting for dividers belongs to the table, so without a view or a table nothing is
    // drawn.
    if (!v || !v->getTable() || !jdataview_getrowdividers(v->getTable())) return;
    // 0x33 is 51 of 255, a black at one fifth strength, on the cell's last pixel row: y = 19 in a
    // cell 20 high.
    g.setColour(juce::Colours::black.withAlpha(juce::uint8(0x33)));
    g.fillRect(0, getHeight() - 1, getWidth(), 1);
}

void DataTableComponent::handleCellClick()
{
    if (DataViewComponent *v = getView()) v->cellClick(section, row, columnId);
}

void DataTableComponent::handleCellContextClick()
{
    if (DataViewComponent *v = getView()) v->cellContextClick(section, row, columnId);
}

bool DataTableComponent::isRecentlyCreated() const
{
    // A cell made at 1000 ms is recent at 1049 and no longer at 1050.
    return InputState::current().milliseconds() - creationTime < 50;
}

void DataTableComponent::restartCreationTime()
{
    creationTime = InputState::current().milliseconds();
}

// Only stores the address. The row id is separate and is not changed, so a caller that moves the
// cell to another row sets both.
void DataTableComponent::setCell(void *s, int r, int c)
{
    section = s;
    row = r;
    columnId = c;
}

void DataTableComponent::placeByRowId()
{
    DataViewComponent *v = getView();
    t_jdataview_section *s = nullptr;
    // The lookup fills in the section as well as returning the index. Without a view, a table or a
    // row id it is skipped and the section stays null.
    const int32_t index = v && v->getTable() && rowId ? jdataview_row2id(v->getTable(), rowId, &s) : -1;
    // The section decides, not the index: a row that is not found leaves the cell at no section
    // and row -1, with its column kept.
    if (s) setCell(s, index, columnId);
    else setCell(nullptr, -1, columnId);
}

t_symbol *DataTableComponent::getColumnName() const
{
    DataViewComponent *v = getView();
    // Looked up by id at each call, so a column that has gone gives null rather than a stale name.
    t_jcolumn *c = v ? v->columnById(columnId) : nullptr;
    return c ? jcolumn_getname(c) : nullptr;
}

void DataTableComponent::drawStepperArrows(juce::Graphics &g, float x, int height)
{
    // All sizes follow the height. At height 20 and x = 0 the upper triangle has its base at y =
    // 8, from 0 to 5.2, and its tip at y = 4; the lower one has its base at 12 and its tip at 16.
    const float h = static_cast<float>(height), m = 0.5f * h;
    g.setColour(jcolor_themecolour("zolwindow_posttext", juce::Colours::transparentBlack));
    juce::Path arrows;
    arrows.addTriangle(x, m - 0.1f * h, x + 0.26f * h, m - 0.1f * h, x + 0.13f * h, m - 0.3f * h);
    arrows.addTriangle(x, m + 0.1f * h, x + 0.26f * h, m + 0.1f * h, x + 0.13f * h, m + 0.3f * h);
    g.fillPath(arrows);
}

juce::Rectangle<int> positionMenuOverCell(juce::Rectangle<int> area, int index, int xOffset,
                                          int fontHeight, int headers)
{
    int itemWidth = 0, itemHeight = 0;
    // The text is only a sample: the item height is what counts, and the width is not used. A font
    // height of 12 asks for a standard height of 19, from 19.2 rounded down.
    juce::Desktop::getInstance().getDefaultLookAndFeel().getIdealPopupMenuItemSize(
        "Foo", false, static_cast<int>(std::floor(1.6 * fontHeight)), itemWidth, itemHeight);
    // Each header adds half a font height, and 2 pixels are added in any case. With a font height
    // of 12, one header, items 19 high and index 2, the area moves up by 6 + 2 + 38 = 46.
    const int up = static_cast<int>(
        std::floor(0.5 * fontHeight * headers + 2 + double(itemHeight) * index));
    return {area.getX() + xOffset, area.getY() - up, area.getWidth(), 1};
}

std::unique_ptr<DataTableComponent> createCellComponent(DataViewComponent *view, int32_t kind,
                                                        int32_t options, t_symbol *argument)
{
    std::unique_ptr<DataTableComponent> made;
    switch (kind) {
    case JCOLUMN_COMPONENT_CHECKBOX:
        made = std::make_unique<CheckBoxCustomComponent>(view, options, argument);
        break;
    case JCOLUMN_COMPONENT_TEXTEDITOR:
        made = std::make_unique<LabelCustomComponent>(view, options, argument);
        break;
    case JCOLUMN_COMPONENT_SLIDER:
        made = std::make_unique<SliderCustomComponent>(view, options, argument);
        break;
    case JCOLUMN_COMPONENT_COLOR:
        made = std::make_unique<ColorCustomComponent>(view, options, argument);
        break;
    case JCOLUMN_COMPONENT_MENU:
        made = std::make_unique<MenuCustomComponent>(view, options, argument);
        break;
    default:
        return nullptr;
    }
    made->setKind(kind);
    // Disabling is done here for all kinds alike, so the components need not do it themselves.
    if (options & JCOLUMN_DISABLED) made->setEnabled(false);
    return made;
}

CellMenuAnswer::~CellMenuAnswer()
{
    // The answer owns the flags the client allocated. Copying is deleted in the type because two
    // copies would free the same block.
    sysmem_freeptr(flags);
}

void ask_cell_menu(t_object *client, t_symbol *column, t_rowref row, t_atom_long countIn,
                   t_atom_long most, CellMenuAnswer &answer)
{
    static t_symbol *const getcellmenu = gensym("getcellmenu");
    // The full room is made whatever most is, because the client writes its items before the count
    // is clamped.
    answer.items.assign(size_t(cellMenuRoom), t_atom{});
    answer.count = countIn;
    // A client without the method is not called, and its answer is an empty menu.
    if (!client || !column || !zgetfn(client, getcellmenu)) {
        answer.count = 0;
        return;
    }
    object_method(client, getcellmenu, column, row, &answer.count, answer.items.data(),
                  &answer.flags, &answer.ticked);
    // A client that answers 600 with most at 1000 is cut to 512, and -1 becomes 0. most must not
    // be negative, since std::clamp needs its bounds in order. The ticked index is not clamped, so
    // a caller checks it against the count.
    answer.count = std::clamp<t_atom_long>(answer.count, 0, std::min(most, cellMenuRoom));
}

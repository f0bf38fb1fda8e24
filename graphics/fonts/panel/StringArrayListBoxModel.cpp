// SPDX-License-Identifier: GPL-3.0-or-later
/* The font chooser's list model (see StringArrayListBoxModel.h). */
#include "graphics/fonts/panel/StringArrayListBoxModel.h"

#include "graphics/fonts/FontPanelColorProvider.h"

// Keeps the model's own selection changes from being reported, restoring the flag after.
class StringArrayListBoxModel::Updating {
public:
    // Keeps the previous flag rather than assuming false, so the end of a nested guard leaves
    // reporting off until the outer one ends.
    explicit Updating(StringArrayListBoxModel &model) : model(model), was(model.updating)
    {
        model.updating = true;
    }
    ~Updating() { model.updating = was; }
    Updating(const Updating &) = delete;
    Updating &operator=(const Updating &) = delete;

private:
    StringArrayListBoxModel &model;
    const bool was;
};

StringArrayListBoxModel::StringArrayListBoxModel(juce::ListBox &owner,
                                                 const juce::StringArray &items,
                                                 const juce::Font &font, DisplayFunction display)
    : owner(owner), items(items), display(std::move(display)), font(font)
{
    // setModel asks for the row count at once, so it has to follow the initialisation of items.
    // The list is held by reference and must outlive the model.
    owner.setModel(this);
}

StringArrayListBoxModel::~StringArrayListBoxModel()
{
    // A list that has been given another model since then keeps it.
    if (owner.getModel() == this) owner.setModel(nullptr);
}

void StringArrayListBoxModel::setItems(const juce::StringArray &newItems,
                                       DisplayFunction newDisplay)
{
    // updateContent drops selected rows past the new end and reports that through
    // selectedRowsChanged, which the guard mutes. Rows still in range stay selected by number,
    // whatever item they now hold.
    Updating guard(*this);
    items = newItems;
    display = std::move(newDisplay);
    owner.updateContent();
    owner.repaint();
}

void StringArrayListBoxModel::selectItem(const juce::String &text)
{
    Updating guard(*this);
    // Cleared first, so a text that is not found leaves no row selected.
    owner.deselectAllRows();
    const int row = items.indexOf(text, false);
    if (row >= 0) owner.selectRow(row);
}

int StringArrayListBoxModel::findRowForPrefix(const juce::String &typed) const
{
    const int count = items.size();
    if (count == 0) return -1;
    const int selected = owner.getLastRowSelected();
    const int from = selected >= 0 && selected < count ? selected : 0;
    const juce::juce_wchar first = typed[0];
    // One character alone counts as repeated. With Arial, Avenir, Courier and row 0 selected, "a"
    // skips the selected row and gives 1. From there "av" is a plain prefix and stays on 1, while
    // "aa" searches for "a", passes row 2 and wraps to 0.
    bool repeated = typed.isNotEmpty();
    for (auto c = typed.getCharPointer(); repeated && !c.isEmpty(); ++c) repeated = *c == first;
    const juce::String search = repeated ? juce::String::charToString(first) : typed;
    if (!repeated && items[from].startsWithIgnoreCase(search)) return from;
    for (int step = 1; step < count; ++step) {
        const int row = (from + step) % count;
        if (items[row].startsWithIgnoreCase(search)) return row;
    }
    // Without another match the selected row stays, or row 0 is given when none was selected.
    return from;
}

juce::String StringArrayListBoxModel::displayTextOf(int row) const
{
    const juce::String &item = items[row];
    return display ? display(item) : item;
}

int StringArrayListBoxModel::getNumRows()
{
    return items.size();
}

void StringArrayListBoxModel::paintListBoxItem(int row, juce::Graphics &g, int width, int height,
                                               bool selected)
{
    // The list box may ask for rows beyond the last item to be painted.
    if (row < 0 || row >= items.size()) return;
    const FontPanelColorProvider &colours = FontPanelColorProvider::getInstance();
    if (selected) {
        g.setColour(colours.colour(FontPanelColorProvider::selection));
        g.fillRect(0, 0, width, height);
    }
    g.setColour(colours.colour(FontPanelColorProvider::text));
    g.setFont(font);
    g.drawText(displayTextOf(row), 4, 0, width, height, juce::Justification::centredLeft, true);
}

void StringArrayListBoxModel::selectedRowsChanged(int lastRowSelected)
{
    if (updating) return;
    // A copy, so a listener that calls setItems does not change the text the next listener gets.
    const juce::String text = lastRowSelected >= 0 ? items[lastRowSelected] : juce::String();
    listeners.call([this, &text](Listener &l) { l.itemSelected(this, text); });
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The data view component and its two cell components: a check box whose state is the cell's
   integer value, and a text editor (with a "choose" button for files or folders when the
   options ask for one) that sends its text when Return is pressed or focus leaves. A disabled
   row disables its cell components and greys its text; a disabled cell disables its
   component. Main thread. */
#include "ui/dataview/DataViewComponent.h"

#include <algorithm>

#include "graphics/colors/themecolour.h"
#include "graphics/popups/popupmenu_show.h"
#include "zol_atom.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

juce::Colour colour_of(const t_jrgba &c)
{
    return juce::Colour::fromFloatRGBA(static_cast<float>(c.red), static_cast<float>(c.green),
                                       static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

t_atom_long ask_long(t_object *client, t_symbol *message, t_symbol *column, t_rowref row,
                     t_atom_long *kind, t_atom_long *options)
{
    if (!client || !message || !zgetfn(client, message)) return 0;
    t_symbol *argument = nullptr;  // the answer's third part, which clients may write
    object_method(client, message, column, row, kind, options, &argument);
    return *kind;
}

// The integer value of a cell, 0 when the client does not handle the column.
t_atom_long cell_value(t_object *client, t_symbol *column, t_rowref row)
{
    if (!client || !zgetfn(client, gensym("getcellvalue"))) return 0;
    t_atom_long handled = 0;
    t_atom value;
    atom_setlong(&value, 0);
    object_method(client, gensym("getcellvalue"), column, row, &handled, &value);
    return handled ? atom_getlong(&value) : 0;
}

class CheckBoxCell : public juce::ToggleButton {
public:
    CheckBoxCell(DataViewComponent &owner, t_symbol *column, t_rowref row)
        : view(owner), column(column), row(row)
    {
        onClick = [this] {
            t_atom a;
            atom_setlong(&a, getToggleState() ? 1 : 0);
            view.sendValue(this->column, this->row, 1, &a);
        };
    }

private:
    DataViewComponent &view;
    t_symbol *column;
    t_rowref row;
};

class TextCell : public juce::Component {
public:
    TextCell(DataViewComponent &owner, t_symbol *column, t_rowref row, int32_t options)
        : view(owner), column(column), row(row), options(options)
    {
        editor.setSelectAllWhenFocused(true);
        editor.onReturnKey = [this] { commit(); };
        editor.onFocusLost = [this] { commit(); };
        addAndMakeVisible(editor);
        if ((options & JCOLUMN_TEXT_HASBUTTON) && (options & JCOLUMN_TEXT_CHOOSEBUTTON)) {
            chooser = std::make_unique<juce::TextButton>("choose");
            chooser->onClick = [this] { choose(); };
            addAndMakeVisible(*chooser);
        }
    }
    void show(const juce::String &text)
    {
        if (editor.hasKeyboardFocus(true)) return;  // the user's text stays while typing
        shown = text;
        editor.setText(text, juce::dontSendNotification);
    }
    void resized() override
    {
        auto area = getLocalBounds();
        if (chooser) chooser->setBounds(area.removeFromLeft(60));
        editor.setBounds(area);
    }
    juce::TextEditor &getEditor() { return editor; }
    juce::TextButton *getChooser() { return chooser.get(); }

private:
    void commit()
    {
        juce::String text = editor.getText();
        if (text == shown) return;
        shown = text;
        send(text);
    }
    void send(const juce::String &text)
    {
        if (options & JCOLUMN_TEXT_ONESYMBOL) {
            t_atom a;
            atom_setsym(&a, gensym(text.toRawUTF8()));
            view.sendValue(column, row, 1, &a);
            return;
        }
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (atom_setparse(&ac, &av, text.toRawUTF8()) != ZOL_ERR_NONE) return;
        view.sendValue(column, row, ac, av);
        sysmem_freeptr(av);
    }
    // The client's file types choose between a folder and a file dialog.
    void choose()
    {
        t_object *client = nullptr;
        t_atom_long count = 0;
        t_fourcc *types = nullptr;
        char release = 0;
        if (auto *dv = view.getTable()) client = jdataview_getclient(dv);
        if (client && zgetfn(client, gensym("getcellfiletypes")))
            object_method(client, gensym("getcellfiletypes"), column, row, &count, &types,
                          &release);
        bool folders = false;
        for (t_atom_long i = 0; types && i < count; ++i) folders |= types[i] == ZOL_FOURCC('f', 'o', 'l', 'd');
        char full[ZOL_PATH_MAX] = "";
        int16_t path = 0;
        bool chosen = false;
        if (folders) {
            chosen = getfolder(&path) == 0 && path_topotentialname(path, "", full, 0) == 0;
        } else {
            char name[ZOL_PATH_MAX] = "";
            t_fourcc type = 0;
            chosen = open_dialog(name, &path, &type, types, static_cast<int16_t>(count)) == 0 &&
                     path_topotentialname(path, name, full, 0) == 0;
        }
        if (release && types) sysmem_freeptr(types);
        if (!chosen) return;
        juce::String text = juce::String::fromUTF8(full);
        editor.setText(text, juce::dontSendNotification);
        shown = text;
        send(text);
    }

    DataViewComponent &view;
    t_symbol *column;
    t_rowref row;
    int32_t options;
    juce::String shown;  // the value last read or sent
    juce::TextEditor editor;
    std::unique_ptr<juce::TextButton> chooser;
};

// The client's text in its colour and style; a click pops up the client's menu for the cell,
// and the chosen item's index is sent as the cell's value.
class MenuCell : public juce::Component {
public:
    MenuCell(DataViewComponent &owner, t_symbol *column, t_rowref row)
        : view(owner), column(column), row(row)
    {
    }
    void paint(juce::Graphics &g) override
    {
        g.setColour(view.cellColour(column, row).withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f));
        g.setFont(view.cellFont(column, row));
        g.drawText(view.cellText(column, row), getLocalBounds().reduced(2, 0),
                   juce::Justification::centredLeft, true);
    }
    void mouseDown(const juce::MouseEvent &) override
    {
        juce::Component::SafePointer<MenuCell> alive(this);
        popupmenu_show(menu(), juce::PopupMenu::Options().withTargetComponent(this), nullptr,
                       [alive](int result) {
                           if (alive && result > 0) alive->choose(result - 1);
                       });
    }
    // The client's items, numbered from 1 as the menu returns them.
    juce::PopupMenu menu() const
    {
        juce::PopupMenu m;
        t_object *client = view.getTable() ? jdataview_getclient(view.getTable()) : nullptr;
        if (!client || !zgetfn(client, gensym("getcellmenu"))) return m;
        t_atom_long count = 0;
        t_atom *items = nullptr;
        object_method(client, gensym("getcellmenu"), column, row, &count, &items);
        for (t_atom_long i = 0; items && i < count; ++i) {
            t_symbol *s = atom_getsym(&items[i]);
            m.addItem(static_cast<int>(i + 1), juce::String::fromUTF8(s ? s->s_name : ""));
        }
        sysmem_freeptr(items);
        return m;
    }
    void choose(int index)
    {
        t_atom a;
        atom_setlong(&a, index);
        view.sendValue(column, row, 1, &a);
    }

private:
    DataViewComponent &view;
    t_symbol *column;
    t_rowref row;
};

}  // namespace

DataViewComponent::DataViewComponent(t_object *t, t_object *view) : table(t), patcherView(view)
{
    setOpaque(true);
    setWantsKeyboardFocus(false);
}

DataViewComponent::~DataViewComponent()
{
    cells.clear();
}

void DataViewComponent::detach()
{
    table = nullptr;
    sortedBy = nullptr;
    patcherView = nullptr;
    cells.clear();
    repaint();
}

t_atom_long DataViewComponent::sortColumnId() const
{
    return table && sortedBy && jcolumn_getsortdirection(sortedBy) >= 0 ? jcolumn_getid(sortedBy)
                                                                        : 0;
}

juce::TextEditor *DataViewComponent::focusedEditor() const
{
    auto *editor =
        dynamic_cast<juce::TextEditor *>(juce::Component::getCurrentlyFocusedComponent());
    return editor && isParentOf(editor) ? editor : nullptr;
}

bool DataViewComponent::cellEditorHasFocus() const
{
    return focusedEditor() != nullptr;
}

bool DataViewComponent::cellEditorHasSelectedText() const
{
    juce::TextEditor *editor = focusedEditor();
    return editor && !editor->getHighlightedRegion().isEmpty();
}

void DataViewComponent::cellEditorCopy()
{
    if (juce::TextEditor *editor = focusedEditor()) editor->copy();
}

void DataViewComponent::cellEditorCut()
{
    if (juce::TextEditor *editor = focusedEditor()) editor->cut();
}

void DataViewComponent::cellEditorPaste()
{
    if (juce::TextEditor *editor = focusedEditor()) editor->paste();
}

void DataViewComponent::handleNotification(t_object *, t_symbol *name, void *data)
{
    static t_symbol *const sortcolumn = gensym("sortcolumn");
    if (name == sortcolumn) sortedBy = static_cast<t_jcolumn *>(data);
    static t_symbol *const paintOnly[] = {
        gensym("rowcolorchanged"),  gensym("fontnamechanged"),  gensym("fontsizechanged"),
        gensym("borderchanged"),    gensym("keyfocuschanged"),  gensym("canselectchanged"),
        gensym("canpastechanged"),  gensym("cancopychanged"),   gensym("showrow"),
        gensym("columnheaderheightchanged"), gensym("wantfree")};
    if (std::find(std::begin(paintOnly), std::end(paintOnly), name) != std::end(paintOnly))
        refresh();
    else
        rebuild();
}

juce::Font DataViewComponent::font() const
{
    t_symbol *name = table ? jdataview_getfontname(table) : nullptr;
    float size = table ? static_cast<float>(jdataview_getfontsize(table)) : 12.0f;
    juce::Font f(size);
    if (name && name->s_name[0]) f.setTypefaceName(juce::String::fromUTF8(name->s_name));
    return f;
}

int DataViewComponent::rowHeight() const
{
    return table ? std::max(1, jdataview_getheight(table)) : 1;
}

int DataViewComponent::headerHeight() const
{
    return rowHeight();
}

int DataViewComponent::columnWidth(int index) const
{
    t_jcolumn *c = table ? jdataview_getnthcolumn(table, index) : nullptr;
    if (!c) return 0;
    const int count = jdataview_getnumcolumns(table);
    int width = jcolumn_getwidth(c);
    if (index == count - 1 && jdataview_getautosizerightcolumn(table)) {
        int left = 0;
        for (int i = 0; i < index; ++i) left += columnWidth(i);
        width = std::clamp(getWidth() - left, jcolumn_getminwidth(c),
                           std::max(jcolumn_getminwidth(c), jcolumn_getmaxwidth(c)));
    }
    return width;
}

juce::Rectangle<int> DataViewComponent::cellBounds(int rowIndex, int columnIndex) const
{
    int x = 0;
    for (int i = 0; i < columnIndex; ++i) x += columnWidth(i);
    return {x, headerHeight() + rowIndex * rowHeight(), columnWidth(columnIndex), rowHeight()};
}

int DataViewComponent::rowAt(int y) const
{
    if (!table || y < headerHeight()) return -1;
    const int row = (y - headerHeight()) / rowHeight();
    return row < jdataview_getnumrows(table) ? row : -1;
}

juce::Component *DataViewComponent::cellComponent(t_symbol *column, t_rowref row) const
{
    for (const Cell &c : cells)
        if (c.column == column && c.row == row) return c.component.get();
    return nullptr;
}

juce::String DataViewComponent::cellText(t_symbol *column, t_rowref row) const
{
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    if (!client || !zgetfn(client, gensym("getcelltext"))) return {};
    char text[2048] = "";
    object_method(client, gensym("getcelltext"), column, row, text,
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(sizeof text)));
    text[sizeof text - 1] = '\0';
    return juce::String::fromUTF8(text);
}

void DataViewComponent::updateCell(Cell &cell, bool enabled)
{
    cell.component->setEnabled(enabled && !(cell.options & JCOLUMN_DISABLED));
    if (auto *box = dynamic_cast<CheckBoxCell *>(cell.component.get())) {
        t_object *client = jdataview_getclient(table);
        box->setToggleState(cell_value(client, cell.column, cell.row) != 0,
                            juce::dontSendNotification);
    } else if (auto *text = dynamic_cast<TextCell *>(cell.component.get())) {
        text->show(cellText(cell.column, cell.row));
    } else {
        cell.component->repaint();
    }
}

void DataViewComponent::rebuild()
{
    if (!table) return;
    t_object *client = jdataview_getclient(table);
    std::vector<Cell> kept;
    const int rows = jdataview_getnumrows(table);
    const int columns = jdataview_getnumcolumns(table);
    for (int r = 0; r < rows; ++r) {
        t_rowref row = jdataview_getnthrow(table, r);
        for (int c = 0; c < columns; ++c) {
            t_jcolumn *column = jdataview_getnthcolumn(table, c);
            t_symbol *name = jcolumn_getname(column);
            t_atom_long kind = 0, options = 0;
            ask_long(client, jcolumn_getrowcomponentmsg(column), name, row, &kind, &options);
            if (kind != JCOLUMN_COMPONENT_CHECKBOX && kind != JCOLUMN_COMPONENT_TEXTEDITOR &&
                kind != JCOLUMN_COMPONENT_MENU)
                continue;
            auto old = std::find_if(cells.begin(), cells.end(), [&](const Cell &k) {
                return k.row == row && k.column == name && k.component;
            });
            Cell cell;
            if (old != cells.end()) {
                cell = std::move(*old);  // the same row keeps its component
            } else {
                cell.row = row;
                cell.column = name;
                cell.kind = static_cast<int32_t>(kind);
                cell.options = static_cast<int32_t>(options);
                if (kind == JCOLUMN_COMPONENT_CHECKBOX)
                    cell.component = std::make_unique<CheckBoxCell>(*this, name, row);
                else if (kind == JCOLUMN_COMPONENT_MENU)
                    cell.component = std::make_unique<MenuCell>(*this, name, row);
                else
                    cell.component = std::make_unique<TextCell>(*this, name, row, cell.options);
                addAndMakeVisible(*cell.component);
            }
            updateCell(cell, jdataview_isrowenabled(table, row) &&
                                 jdataview_iscellenabled(table, name, row));
            kept.push_back(std::move(cell));
        }
    }
    cells = std::move(kept);  // components of rows that left are deleted here
    layoutCells();
    refresh();
}

void DataViewComponent::layoutCells()
{
    if (!table) return;
    const int rows = jdataview_getnumrows(table);
    const int columns = jdataview_getnumcolumns(table);
    for (Cell &cell : cells) {
        for (int r = 0; r < rows; ++r) {
            if (jdataview_getnthrow(table, r) != cell.row) continue;
            for (int c = 0; c < columns; ++c)
                if (jcolumn_getname(jdataview_getnthcolumn(table, c)) == cell.column)
                    cell.component->setBounds(cellBounds(r, c).reduced(1));
        }
    }
}

void DataViewComponent::resized()
{
    layoutCells();
}

/* Even display rows (the first among them) take rowcolor2, odd ones rowcolor1, unless the
   client colours its rows; a client that leaves the colour as it was keeps the stripe. */
juce::Colour DataViewComponent::rowColour(t_rowref row, int displayRow) const
{
    static t_symbol *const getrowcolor = gensym("getrowcolor");
    const bool odd = displayRow % 2 != 0;
    t_jrgba c = jdataview_getcolor(table, gensym(odd ? "rowcolor1" : "rowcolor2"));
    t_object *client = jdataview_getclient(table);
    if (client && zgetfn(client, getrowcolor))
        object_method(client, getrowcolor, row, reinterpret_cast<void *>(t_ptr_int(odd)), &c);
    return colour_of(c);
}

void DataViewComponent::paintCellGround(juce::Graphics &g, t_symbol *column, t_rowref row,
                                        int displayRow, int columnIndex, juce::Colour ground) const
{
    static t_symbol *const getcellcolor = gensym("getcellcolor");
    t_object *client = jdataview_getclient(table);
    if (!client || !zgetfn(client, getcellcolor)) return;
    t_jrgba c{ground.getFloatRed(), ground.getFloatGreen(), ground.getFloatBlue(),
              ground.getFloatAlpha()};
    object_method(client, getcellcolor, column, row,
                  reinterpret_cast<void *>(t_ptr_int(displayRow % 2)), &c);
    int32_t top = 0, bottom = 0;
    jdataview_getcellinset(table, &top, &bottom);
    g.setColour(colour_of(c));
    g.fillRect(cellBounds(displayRow, columnIndex).withTrimmedTop(top).withTrimmedBottom(bottom));
}

void DataViewComponent::paint(juce::Graphics &g)
{
    g.fillAll(jcolor_themecolour("dataview_background", juce::Colours::white));
    if (!table) return;
    const juce::Colour header = colour_of(jdataview_getcolor(table, gensym("headerbgcolor")));
    const juce::Colour headerText = colour_of(jdataview_getcolor(table, gensym("headertextcolor")));
    const juce::Colour headerLine = colour_of(jdataview_getcolor(table, gensym("headerlinecolor")));
    const juce::Colour row1 = colour_of(jdataview_getcolor(table, gensym("rowcolor1")));
    const juce::Colour select = colour_of(jdataview_getcolor(table, gensym("selectcolor")));
    const int columns = jdataview_getnumcolumns(table);
    const int rows = jdataview_getnumrows(table);
    g.setFont(font());

    g.setColour(row1);
    g.fillRect(getLocalBounds().withTrimmedTop(headerHeight()));
    for (int r = 0; r < rows; ++r) {
        t_rowref row = jdataview_getnthrow(table, r);
        const auto area = cellBounds(r, 0).withX(0).withWidth(getWidth());
        const bool selected = isSelected(row);
        const juce::Colour ground = selected ? select : rowColour(row, r);
        g.setColour(ground);
        g.fillRect(area);
        const bool enabled = jdataview_isrowenabled(table, row) != 0;
        // Client-coloured cells: behind unselected rows, behind selected ones only when the
        // table lets the client's colours win there.
        const bool cellColours = !selected || jdataview_getcustomselectcolor(table);
        for (int c = 0; c < columns; ++c) {
            t_jcolumn *column = jdataview_getnthcolumn(table, c);
            t_symbol *name = jcolumn_getname(column);
            if (cellColours) paintCellGround(g, name, row, r, c, ground);
            if (cellComponent(name, row)) continue;
            g.setColour(cellColour(name, row).withMultipliedAlpha(enabled ? 1.0f : 0.5f));
            g.setFont(cellFont(name, row));
            g.drawText(cellText(name, row), cellBounds(r, c).reduced(3, 0),
                       jcolumn_getnumeric(column) ? juce::Justification::centred
                                                  : juce::Justification::centredLeft,
                       true);
        }
    }

    g.setColour(header);
    g.fillRect(0, 0, getWidth(), headerHeight());
    g.setColour(headerLine);
    g.drawHorizontalLine(headerHeight() - 1, 0.0f, static_cast<float>(getWidth()));
    for (int c = 0; c < columns; ++c) {
        t_jcolumn *column = jdataview_getnthcolumn(table, c);
        auto area = cellBounds(0, c).withY(0).withHeight(headerHeight());
        g.setColour(headerLine);
        g.drawVerticalLine(area.getRight() - 1, 0.0f, static_cast<float>(headerHeight()));
        g.setColour(headerText);
        t_symbol *label = jcolumn_getlabel(column);
        g.drawText(juce::String::fromUTF8(label ? label->s_name : ""), area.reduced(3, 0),
                   juce::Justification::centredLeft, true);
    }
}

void DataViewComponent::mouseDown(const juce::MouseEvent &e)
{
    const int r = rowAt(e.getPosition().y);
    if (!table || r < 0) return;
    t_rowref row = jdataview_getnthrow(table, r);
    const bool extend = e.mods.isShiftDown() || e.mods.isCommandDown();
    if (extend && isSelected(row)) return;
    jdataview_selectrowinview(table, this, row, extend ? 1 : 0);
    // The clicked cell, when the click left its row selected.
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    t_jcolumn *column =
        table ? jdataview_getnthcolumn(table, columnAt(e.getPosition().x)) : nullptr;
    if (client && column && isSelected(row) && zgetfn(client, gensym("selected")))
        object_method(client, gensym("selected"), jcolumn_getname(column), row);
}

void DataViewComponent::mouseDoubleClick(const juce::MouseEvent &e)
{
    const int r = rowAt(e.getPosition().y);
    const int c = columnAt(e.getPosition().x);
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    if (r < 0 || c < 0 || !client || !zgetfn(client, gensym("doubleclick"))) return;
    object_method(client, gensym("doubleclick"), jcolumn_getname(jdataview_getnthcolumn(table, c)),
                  jdataview_getnthrow(table, r));
}

int DataViewComponent::columnAt(int x) const
{
    if (!table || x < 0) return -1;
    const int count = jdataview_getnumcolumns(table);
    for (int c = 0, left = 0; c < count; ++c) {
        left += columnWidth(c);
        if (x < left) return c;
    }
    return -1;
}

juce::Colour DataViewComponent::cellColour(t_symbol *column, t_rowref row) const
{
    if (!table) return juce::Colours::black;
    t_jrgba text = jdataview_getcolor(table, gensym("headertextcolor"));
    t_object *client = jdataview_getclient(table);
    if (client && zgetfn(client, gensym("textcolor")))
        object_method(client, gensym("textcolor"), column, row, &text);
    return colour_of(text);
}

juce::Font DataViewComponent::cellFont(t_symbol *column, t_rowref row) const
{
    juce::Font f = font();
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    t_atom_long style = 0;
    if (client && zgetfn(client, gensym("getcelltextstyle")))
        object_method(client, gensym("getcelltextstyle"), column, row, &style);
    if (style & 1) f.setBold(true);
    return f;
}

void DataViewComponent::sendValue(t_symbol *column, t_rowref row, int32_t ac, t_atom *av)
{
    if (!table) return;
    t_object *client = jdataview_getclient(table);
    t_jcolumn *c = jdataview_getnamedcolumn(table, column);
    t_symbol *message = jcolumn_getvaluemsg(c);
    if (!client || !message || !zgetfn(client, message)) return;
    juce::Component::SafePointer<DataViewComponent> alive(this);
    t_symbol *begin = jcolumn_getbeginchangemsg(c);
    t_symbol *end = jcolumn_getendchangemsg(c);
    t_object *dv = table;
    jdataview_setchanging(dv, 1);  // the table may be freed from inside the change
    if (begin && zgetfn(client, begin)) object_method(client, begin, column, row);
    object_method(client, message, column, row,
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(ac)), av);
    if (end && zgetfn(client, end)) object_method(client, end, column, row);
    if (alive && alive->table) jdataview_setchanging(dv, 0);
    if (alive) alive->rebuild();
}

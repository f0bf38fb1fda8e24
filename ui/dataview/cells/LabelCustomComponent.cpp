// SPDX-License-Identifier: GPL-3.0-or-later
/* The text cell. A value with units is numbers followed by a unit atom: the label shows the
   numbers, the unit is drawn beside it with the stepper marker, and an edit keeps the unit. The
   cell's menus, dialogs and modal editor run nested modal loops; the data view component's
   menu-open flag keeps a second menu from opening meanwhile. Main thread. */
#include "ui/dataview/cells/LabelCustomComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview_internal.h"
#include "ui/widgets/BoxyTextButton.h"
#include "ui/widgets/modaleditorcomponent.h"
#include "ui/widgets/translatedstring.h"
#include "ui/windows/dialogs/ModalEditorWindow.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jfont.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace labelcell {

// Buffer size in bytes for a client that does not answer getcelltextlength; one that does gets a
// buffer of the length it reports plus one.
constexpr t_atom_long text_room = 2048;

// Null for a null view and for a view without a table, so callers may pass getView() unchecked and
// test the client only.
t_object *client_of(DataViewComponent *v)
{
    return v && v->getTable() ? jdataview_getclient(v->getTable()) : nullptr;
}

/* Atoms as text, floats without trailing zeros, symbols quoted when needed. */
juce::String atoms_text(int32_t ac, const t_atom *av)
{
    // A count of zero or less gives an empty string before the atoms are looked at.
    // updateFromClient relies on this: for an empty value it passes -1, and for a value that is a
    // unit alone it passes 0.
    if (ac <= 0) return {};
    char *text = nullptr;
    t_atom_long size = 0;
    atom_gettext_precision(ac, av, &size, &text, 0, -1);
    juce::String out = juce::String::fromUTF8(text ? text : "");
    // The text was allocated by the atom call and is freed here, after the string has taken its
    // own copy.
    sysmem_freeptr(text);
    return out;
}

/* The caption of the small button, by the options and whether the label has text. */
juce::String caption_for(int32_t options, bool hasText)
{
    // The options are tested in the same order as in buttonClicked, so that the caption matches
    // what the click does when several bits are set. Keep the two in step. The hasText argument
    // matters to the set and clear button alone.
    if (options & JCOLUMN_TEXT_CHOOSEBUTTON) return tr_jucestring("choose");
    if (options & labelcell_setclear) return tr_jucestring(hasText ? "clear" : "set");
    if (options & labelcell_viewbutton) return tr_jucestring("view");
    if (options & labelcell_scan) return tr_jucestring("scan");
    return tr_jucestring("edit");
}

}  // namespace labelcell
}  // namespace

LabelCustomComponent::LabelCustomComponent(DataViewComponent *view, int32_t options,
                                           t_symbol *argument)
    : DataTableComponent(view, options, argument)
{
    label = std::make_unique<BoxyLabel>(*this);
    addAndMakeVisible(*label);
    const bool readOnly = (options & labelcell_readonly) != 0;
    // A single click does not edit, a double click does unless the cell is read only, and losing
    // the focus keeps the typed text instead of discarding it.
    label->setEditable(false, !readOnly, false);
    label->setWantsKeyboardFocus(!readOnly);
    if (view) label->setFont(view->getFont());
    if (options & JCOLUMN_TEXT_HASBUTTON) {
        const bool wide = (options & JCOLUMN_TEXT_CHOOSEBUTTON) != 0 || (options & labelcell_setclear) != 0;
        // Fixed width in pixels of the strip at the left that resized() takes from the label: 60
        // for choose, set and clear, 40 for the shorter captions.
        buttonWidth = wide ? 60 : 40;
        // No text has been fetched yet, so a set and clear button starts as "set";
        // updateFromClient corrects it once the client has answered.
        button = std::make_unique<BoxyTextButton>(labelcell::caption_for(options, false));
        addAndMakeVisible(*button);
        button->addListener(this);
    }
    // The integer option wins when both are set. A units cell drags as a float, while
    // labelcell_unitsfixed alone does not turn dragging on.
    if (options & labelcell_dragint) label->setDraggable(true, false);
    else if (options & (labelcell_dragfloat | labelcell_units)) label->setDraggable(true, true);
}

/* An edit still open is committed while the cell is whole, to the row it was made for (rows may
   have moved under it). */
LabelCustomComponent::~LabelCustomComponent()
{
    if (label->isBeingEdited()) placeByRowId();
    label->closeEditor();
    if (button) button->removeListener(this);
    // The label goes first, while the other members still exist. Left to member order, the button
    // and the unit text would be destroyed before it, because members die in reverse order of
    // declaration.
    label.reset();
}

void LabelCustomComponent::mouseDown(const juce::MouseEvent &)
{
    DataViewComponent *v = getView();
    // A press is dropped while a menu is open anywhere in the view, since the modal loop keeps
    // delivering events to the cells.
    if (!v || isRecentlyCreated() || v->isMenuOpen()) return;
    showCellMenu();
}

void LabelCustomComponent::lookAndFeelChanged()
{
    // This puts back the view's plain font. Bold, italic and underline return with the next paint,
    // which compares the font with the client's style.
    if (DataViewComponent *v = getView()) label->setFont(v->getFont());
}

int LabelCustomComponent::unitsX() const
{
    // The 12 pixels are the gap after the label, which resized() makes min(r, 60) wide. A cell 80
    // wide gives r = 48 and the marker at 60; at 100 wide r = 60 and the marker is at 72, where it
    // stays for wider cells. Change both methods together.
    const int r = static_cast<int>(std::lround(0.6 * getWidth()));
    return std::min(r + 12, 72);
}

void LabelCustomComponent::resized()
{
    const juce::Rectangle<int> area = getLocalBounds();
    const int32_t options = getOptions();
    if (options & labelcell_icon) {
        // The 20 pixels kept free at the left are where paint() draws the icon, at 1, 1.
        label->setBounds(area.withTrimmedLeft(20));
    } else if (button) {
        button->setBounds(area.withWidth(buttonWidth));
        label->setBounds(area.withTrimmedLeft(buttonWidth));
    } else if (options & (labelcell_units | labelcell_optionmenu | labelcell_unitsfixed)) {
        const int r = static_cast<int>(std::lround(0.6 * getWidth()));
        // An option menu cell starts its label at 10, leaving room for the stepper marker that
        // paint() draws at 6. The label never gets wider than 60, so the unit and its marker at
        // unitsX() stay uncovered in a units cell.
        label->setBounds((options & labelcell_optionmenu) ? 10 : 0, 0, std::min(r, 60),
                         getHeight());
    } else {
        label->setBounds(area);
    }
}

void LabelCustomComponent::paint(juce::Graphics &g)
{
    DataViewComponent *v = getView();
    if (!v) return;
    if (hasCustomPaint()) {
        t_jcolumn *c = v->columnById(getColumnId());
        // The list box numbers its rows across the sections, so the row within the section is
        // converted first. A negative answer means the row is not in the list, and it is then
        // painted as not selected.
        const int flat = v->getListBox().rowForSectionRow(getSection(), getRow());
        v->cellCustomPaint(c ? jcolumn_getcustompaint(c) : nullptr, g, getSection(), getRow(),
                           getColumnId(), getWidth(), getHeight(),
                           flat >= 0 && v->getListBox().isRowSelected(flat));
        return;
    }
    const juce::Colour colour = v->cellGetTextColour(getSection(), getRow(), getColumnId());
    // The parent is painted before its children, so a colour or font set on the label here is
    // already used when the label draws itself in the same pass.
    label->setColour(juce::Label::textColourId, colour);
    // Style bits: 1 is bold, 2 is italic, 4 is underline. A style of 5 is therefore bold and
    // underlined.
    const t_atom_long style = v->cellGetTextStyle(getSection(), getRow(), getColumnId());
    juce::Font font = label->getFont();
    const juce::String styleName = font.getTypefaceStyle();
    const bool bold = styleName.contains("Bold");
    const bool italic = styleName.contains("Italic") || styleName.contains("Oblique");
    // The font is touched only when one of the three traits differs from the style. Setting it
    // unconditionally would ask for a repaint from inside paint and could keep the cell
    // repainting.
    if (bold != ((style & 1) != 0) || italic != ((style & 2) != 0) ||
        font.isUnderlined() != ((style & 4) != 0)) {
        font.setBold((style & 1) != 0);
        font.setItalic((style & 2) != 0);
        font.setUnderline((style & 4) != 0);
        // A second guard for typefaces whose style name does not reflect the change: if the font
        // comes out equal, no new repaint is requested.
        if (!(font == label->getFont())) {
            label->setFont(font);
            label->repaint();
        }
    }
    if (getOptions() & labelcell_icon) {
        void *icon = nullptr;  // the client writes its image surface here
        v->cellGetIcon(getSection(), getRow(), getColumnId(), &icon);
        v->drawCellIcon(g, icon, 1, 1);
    }
    if (hasUnits()) {
        const int d = unitsX();
        // A disabled cell draws its unit at half the text's alpha: 255 gives 127.5, rounded to
        // 128.
        juce::Colour unitColour = colour;
        if (!isEnabled())
            unitColour = unitColour.withAlpha(static_cast<juce::uint8>(
                std::min(255, static_cast<int>(std::lround(colour.getAlpha() / 2.0)))));
        // The unit starts 10 pixels right of the marker and takes the rest of the cell. With the
        // marker at 72 in a cell 120 wide, the text starts at 82 and has 38 pixels.
        v->cellDrawText(g, unitColour, unitText, float(d + 10), float(getWidth() - d - 10),
                        float(getHeight()), 0, false);
        drawStepperArrows(g, float(d), getHeight());
    }
    if (getOptions() & labelcell_optionmenu) drawStepperArrows(g, 6.0f, getHeight());
    DataTableComponent::paint(g);
}

void LabelCustomComponent::updateFromClient()
{
    DataViewComponent *v = getView();
    t_object *client = labelcell::client_of(v);
    t_symbol *column = getColumnName();
    if (!v || !column) return;
    juce::String text;
    bool reportedEmpty = false, fetched = false;
    if (hasUnits()) {
        // A units value is always read as atoms, even when it turns out empty, so it counts as
        // fetched.
        fetched = true;
        t_atom av[DataViewComponent::cellValueCapacity];
        const auto n = static_cast<int32_t>(v->cellValues(column, getRowId(), av));
        // The last atom is the unit and what precedes it is the label's text. Three atoms, two
        // numbers and a unit, give a label of two numbers and a unitText of one atom.
        text = labelcell::atoms_text(n - 1, av);
        unitText = n > 0 ? labelcell::atoms_text(1, &av[n - 1]) : juce::String();
    } else {
        static t_symbol *const length = gensym("getcelltextlength");
        static t_symbol *const gettext = gensym("getcelltext");
        t_atom_long room = labelcell::text_room;
        if (jd::answers(client, length)) {
            t_atom_long answered = 0;
            object_method(client, length, column, getRowId(), &answered);
            reportedEmpty = answered <= 0;
            // The reported length leaves out the terminating zero, so one byte is added: a length
            // of 5 asks for a buffer of 6. The cap of 1 << 24 bounds the allocation whatever the
            // client reports, and a length of zero or less skips the fetch entirely.
            room = reportedEmpty ? 0 : std::min<t_atom_long>(answered, 1 << 24) + 1;
        }
        t_jdataview *table = jd::table_of(v->getTable());
        if (room > 0 && table && jd::answers(client, gettext)) {
            // The buffer starts zero filled, so a client that writes nothing leaves an empty
            // string to read.
            std::vector<char> buffer(static_cast<size_t>(room), '\0');
            jd::cell_text(table, column, getRowId(), buffer.data(), static_cast<t_ptr_int>(room));
            text = juce::String::fromUTF8(buffer.data());
            fetched = true;
        }
    }
    // Typing goes on through a refresh: the toolkit would close the editor and lose it.
    if (!label->isBeingEdited()) label->setText(text, juce::dontSendNotification);
    // Only what the client said changes the caption; these two are not translated.
    if (button && (getOptions() & labelcell_setclear) &&
        !(getOptions() & JCOLUMN_TEXT_CHOOSEBUTTON) && (reportedEmpty || fetched))
        button->setButtonText(reportedEmpty ? "set" : "clear");
    repaint();
}

void LabelCustomComponent::handleCellHold()
{
    // Holding the press opens the menu for an option menu cell alone; a units cell without that
    // option opens its menu from mouseDown.
    if (getOptions() & labelcell_optionmenu) showCellMenu();
}

bool LabelCustomComponent::activate()
{
    // An editor already open is left as it is, with what has been typed, and the answer is false.
    if (label->isBeingEdited()) return false;
    label->openEditor();
    return true;
}

/* A units value keeps its unit: at most 15 numbers and the unit are sent. */
void LabelCustomComponent::commitText(juce::String text)
{
    DataViewComponent *v = getView();
    t_symbol *column = getColumnName();
    if (!v || !column) return;
    if (!hasUnits()) {
        const int32_t options = getOptions();
        // Without units the text goes out as typed, and the two flags tell the view how to turn it
        // into a value: as one symbol or as one string.
        v->cellSetText(getSection(), getRow(), getColumnId(), text,
                       (options & JCOLUMN_TEXT_ONESYMBOL) != 0, (options & labelcell_onestring) != 0);
        return;
    }
    t_atom current[DataViewComponent::cellValueCapacity];
    // The value is read again at commit time, because the unit to keep is the client's current one
    // and not the unitText last drawn.
    const t_atom_long n = v->cellValues(column, getRowId(), current);
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Text that cannot be parsed sends nothing, and the client keeps its value.
    if (atom_setparse(&ac, &av, text.toRawUTF8()) != ZOL_ERR_NONE) return;
    constexpr int32_t most = DataViewComponent::cellValueCapacity - 1;
    t_atom value[DataViewComponent::cellValueCapacity];
    // One slot is held back for the unit, so adding it below cannot run past the array. Twenty
    // numbers typed are cut to the first 15, and the unit makes 16.
    const int32_t kept = std::min(ac, most);
    for (int32_t i = 0; i < kept; ++i) value[i] = av[i];
    sysmem_freeptr(av);
    int32_t count = kept;
    // An empty current value has no unit to keep, so the numbers then go out alone.
    if (n > 0) value[count++] = current[n - 1];
    v->cellSetValue(getSection(), getRow(), getColumnId(), count, value);
}

void LabelCustomComponent::beginEditing()
{
    // An editor needs a component on screen to take the focus. Before that the wish is only noted,
    // and parentHierarchyChanged acts on it.
    if (!isShowing()) {
        editWhenShown = true;
        return;
    }
    label->openEditor();
}

void LabelCustomComponent::parentHierarchyChanged()
{
    if (!editWhenShown || !isShowing()) return;
    // The flag is cleared before the editor opens, so a further change in the hierarchy caused by
    // the opening does not open it a second time.
    editWhenShown = false;
    label->openEditor();
}

bool LabelCustomComponent::isEditing() const
{
    // A postponed edit counts as editing too, so a caller sees the same answer before and after
    // the cell is shown.
    return label->isBeingEdited() || editWhenShown;
}

bool LabelCustomComponent::hasCustomPaint() const
{
    DataViewComponent *v = getView();
    t_jcolumn *c = v ? v->columnById(getColumnId()) : nullptr;
    return c && jcolumn_getcustompaint(c);
}

void LabelCustomComponent::labelTextChanged(juce::Label *)
{
    DataViewComponent *v = getView();
    if (!v) return;
    // The client's code runs inside the begin and the commit and may close the view. The weak
    // pointer is tested after both, and the end is dropped with a view that is gone.
    juce::Component::SafePointer<DataViewComponent> alive(v);
    v->cellBeginChange(getSection(), getRow(), getColumnId());
    if (alive) commitText(label->getText());
    if (alive) v->cellEndChange(getSection(), getRow(), getColumnId());
}

void LabelCustomComponent::setAndCommit(const juce::String &text)
{
    label->setText(text, juce::sendNotification);
    labelTextChanged(label.get());
}

void LabelCustomComponent::buttonClicked(juce::Button *)
{
    const int32_t options = getOptions();
    if (options & JCOLUMN_TEXT_CHOOSEBUTTON) {
        chooseFile(true);
    } else if (options & labelcell_setclear) {
        // An empty label means "set", which opens a file dialog; otherwise the click sends an
        // empty text. Passing false rules out the folder dialog even when the client names the
        // folder type.
        if (label->getText().isEmpty()) chooseFile(false);
        else setAndCommit({});
    } else if (options & labelcell_viewbutton) {
        // shows only
    } else if (options & labelcell_scan) {
        setAndCommit(tr_jucestring("scanning..."));
    } else if (options & labelcell_modaleditor) {
        editInModalEditor();
    }
}

/* The client's file types choose between a folder and a file dialog; a file of a search
   path folder that is found again by its name alone is named alone. */
void LabelCustomComponent::chooseFile(bool foldersToo)
{
    DataViewComponent *v = getView();
    t_object *client = labelcell::client_of(v);
    static t_symbol *const filetypes = gensym("getcellfiletypes");
    t_atom_long count = 0;
    t_fourcc *types = nullptr;
    char release = 0;
    if (jd::answers(client, filetypes))
        object_method(client, filetypes, getColumnName(), getRowId(), &count, &types, &release);
    // Without a type array the count is zero, which asks for a dialog with no type list. The upper
    // limit is the largest int16_t, as the count is narrowed for open_dialog below: 40000 would
    // turn negative without it.
    count = std::clamp<t_atom_long>(types ? count : 0, 0, 0x7fff);
    // The folder dialog is used when the client names exactly one type and it is 'fold'. Two
    // types, one of them 'fold', still give the file dialog.
    const bool folder =
        foldersToo && count == 1 && types[0] == ZOL_FOURCC('f', 'o', 'l', 'd');
    juce::Component::SafePointer<LabelCustomComponent> alive(this);
    char full[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    bool chosen = false;
    if (folder) {
        // Both calls must succeed. A cancelled dialog leaves chosen false and the label untouched.
        chosen = getfolder(&path) == 0 && path_topotentialname(path, "", full, 0) == 0;
    } else {
        char name[ZOL_PATH_MAX] = "";
        t_fourcc type = 0;
        if (open_dialog(name, &path, &type, types, static_cast<int16_t>(count)) == 0) {
            char found[ZOL_PATH_MAX];
            // The lookup works on a copy, since it may rewrite the name it is given, and the name
            // as chosen is still needed for either result.
            std::memcpy(found, name, sizeof found);
            int16_t foundPath = 0;
            t_fourcc foundType = 0;
            // The lookup by name must come back to the very file: one of that name earlier
            // along the path would otherwise be named instead.
            if (pathcache_hassearchfolder(path) &&
                locatefile_extended(found, &foundPath, &foundType, &type, type ? 1 : 0) == 0 &&
                foundPath == path)
                std::memcpy(full, name, sizeof full);
            else if (path_topotentialname(path, name, full, 0) != 0)
                full[0] = '\0';
            chosen = full[0] != '\0';
        }
    }
    // The client says through release whether the type array is handed over. It is freed only
    // after the dialog, which reads it, and before the early return, so a cancelled choice frees
    // it as well.
    if (release && types) sysmem_freeptr(types);
    if (!chosen || !alive) return;
    setAndCommit(juce::String::fromUTF8(full));
}

void LabelCustomComponent::editInModalEditor()
{
    DataViewComponent *v = getView();
    t_object *client = labelcell::client_of(v);
    if (!v) return;
    static t_symbol *const description = gensym("getcelldescription");
    static t_symbol *const modal = gensym("modal");
    constexpr t_ptr_int room = 4096;
    std::vector<char> text(room, '\0');
    if (jd::answers(client, description))
        object_method(client, description, getColumnName(), getRowId(), text.data(),
                      reinterpret_cast<void *>(room));
    // The last byte is forced to zero, so a client that fills all 4096 bytes still leaves a
    // terminated string.
    text.back() = '\0';
    auto window = std::make_unique<ModalEditorWindow>(v, label->getText(),
                                                      juce::String::fromUTF8(text.data()), 0);
    // The nested loop can rebuild the row's cells or close the view, so both are held weakly
    // across it.
    juce::Component::SafePointer<LabelCustomComponent> alive(this);
    juce::Component::SafePointer<DataViewComponent> view(v);
    // A client without the attribute ignores both.
    if (client) object_attr_setlong(client, modal, 1);
    window->setVisible(true);
    const int result = window->runModalLoop();
    // The local client pointer may be stale after the loop. It is compared with the client the
    // view has now, without being followed, and the attribute is set back only when they match.
    if (client && view && labelcell::client_of(view) == client)
        object_attr_setlong(client, modal, 0);
    // A result of 0 leaves the text alone. The window object is still held here, so its editor can
    // be read after the loop has ended.
    if (result != 0 && alive) setAndCommit(window->getEditor()->getText());
}

void LabelCustomComponent::showCellMenu()
{
    DataViewComponent *v = getView();
    t_object *client = labelcell::client_of(v);
    t_symbol *column = getColumnName();
    const int32_t options = getOptions();
    if (!v || !column || !isEnabled() ||
        !(options & (labelcell_units | labelcell_optionmenu | labelcell_unitsfixed)))
        return;
    juce::Component::SafePointer<LabelCustomComponent> alive(this);
    juce::Component::SafePointer<DataViewComponent> view(v);
    // The click is reported before the menu is built, so the items and the value asked for below
    // reflect whatever the client does in answer to it. That answer may also remove the cell or
    // the view, hence the test that follows.
    v->cellClick(getSection(), getRow(), getColumnId());
    if (!alive || !view) return;
    std::vector<t_atom> items;
    int ticked = -1, xOffset = 0;
    if (hasUnits()) {
        static t_symbol *const unitsyms = gensym("getcellunitsyms");
        t_atom_long count = 0;
        t_atom *units = nullptr;
        if (jd::answers(client, unitsyms))
            object_method(client, unitsyms, column, getRowId(), &count, &units);
        // The atoms are copied before the array is freed, and no more than 4096 are taken whatever
        // count the client gives. A null array adds nothing, and the empty list ends the method
        // below.
        for (t_atom_long i = 0; units && i < count && i < 4096; ++i) items.push_back(units[i]);
        sysmem_freeptr(units);
        t_atom value[DataViewComponent::cellValueCapacity];
        const t_atom_long n = v->cellValues(column, getRowId(), value);
        // The current unit is the value's last atom, and the first equal item gets the tick. With
        // an empty value or a unit not in the list, ticked stays -1.
        for (size_t i = 0; n > 0 && i < items.size() && ticked < 0; ++i)
            if (atom_equal(&items[i], &value[n - 1])) ticked = static_cast<int>(i);
        xOffset = unitsX();
    } else {
        CellMenuAnswer answer;
        ask_cell_menu(client, column, getRowId(), cellMenuRoom, cellMenuRoom, answer);
        // Here the client itself says which item is current. An index outside the list is treated
        // as no tick.
        items.assign(answer.items.begin(), answer.items.begin() + answer.count);
        ticked = answer.ticked >= 0 && answer.ticked < answer.count
                     ? static_cast<int>(answer.ticked)
                     : -1;
    }
    if (items.empty()) return;
    DataViewComponent::CellMenu menu = DataViewComponent::styledCellMenu();
    if (!menu) return;
    const bool other = (options & labelcell_optionmenu) != 0;
    // Item ids start at 1, because 0 is what the popup returns when nothing is chosen; the atom
    // for an id is items[id - 1].
    for (size_t i = 0; i < items.size(); ++i)
        jpopupmenu_additem(menu.get(), static_cast<int32_t>(i + 1),
                           labelcell::atoms_text(1, &items[i]).toRawUTF8(), nullptr,
                           static_cast<int>(i) == ticked, 0, nullptr);
    const auto otherId = static_cast<int32_t>(items.size() + 1);
    if (other) {
        // A value that matches no item must have been typed, so "Other..." takes the tick. With
        // three items its index is 3 and its id 4, and the menu is then placed with that row over
        // the cell.
        if (ticked < 0) ticked = static_cast<int>(items.size());
        jpopupmenu_additem(menu.get(), otherId, tr_jucestring("Other...").toRawUTF8(), nullptr,
                           ticked == static_cast<int>(items.size()), 0, nullptr);
    }
    juce::Rectangle<int> area = getScreenBounds();
    if (ticked >= 0)
        area = positionMenuOverCell(area, ticked, xOffset, jfont_default_height(0), 0);
    // The flag spans exactly the modal call. The weak pointer guards the reset, as the view may
    // have closed while the menu was up.
    v->setMenuOpen(true);
    const int32_t chosen = jpopupmenu_popup_belowrect(
        menu.get(), t_rect{double(area.getX()), double(area.getY()), double(area.getWidth()),
                           double(area.getHeight())},
        0);
    if (view) view->setMenuOpen(false);
    if (!alive || !view || chosen <= 0) return;
    if (other && chosen == otherId) {
        // "Other..." sends nothing itself; the text typed into the editor goes out through
        // labelTextChanged.
        if (!label->isBeingEdited()) label->openEditor();
        return;
    }
    if (chosen > static_cast<int32_t>(items.size())) return;
    t_atom value[DataViewComponent::cellValueCapacity];
    // The value is fetched again, since the client may have changed it while the menu was open. An
    // empty value has no last atom to replace, so nothing is sent and no change is begun.
    const t_atom_long n = v->cellValues(column, getRowId(), value);
    if (n <= 0) return;
    v->cellBeginChange(getSection(), getRow(), getColumnId());
    if (!alive || !view) return;
    // The chosen atom replaces the last one and the rest are kept: with n = 3, value[2] changes
    // and three atoms go out. For a value of one atom, as in an option menu, this replaces the
    // whole value.
    value[n - 1] = items[static_cast<size_t>(chosen - 1)];
    v->cellSetValue(getSection(), getRow(), getColumnId(), static_cast<int32_t>(n), value);
    if (!alive || !view) return;
    v->cellEndChange(getSection(), getRow(), getColumnId());
    if (!alive) return;
    // The cell shows what the client now holds, which may differ from what was sent if the client
    // adjusted it.
    updateFromClient();
    repaint();
}

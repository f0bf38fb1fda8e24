// SPDX-License-Identifier: GPL-3.0-or-later
/* The menu cell: shows the cell's text (or, with 0x1, the client's item at the cell's index)
   beside a stepper marker, and a press pops up the client's items, the font lists or the
   table's styles over the cell. The chosen item goes to the client as one change; the menu is
   modal, so the data view component and the cell are checked again after it. Main thread. */
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/fonts/fontpanel_lists.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/cells/othercells.h"
#include "ui/widgets/translatedstring.h"
#include "zol_atom.h"
#include "zol_jfont.h"
#include "zol_style.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {
namespace menucell {

// These bits share the options word with the text cell but mean other things here: 0x4 is custom
// painting in this cell and the icon in a text cell. Do not mix the two sets.
enum : int32_t {
    index_items = 0x1,
    font_menu = 0x2,
    custom_paint = 0x4,
    no_show_fonts = 0x10,
    clear_item = 0x20,
    style_menu = 0x40,
    installed_only = 0x80,
};
// Item ids of the font menu. Recent fonts are numbered from 2 or 3 and must stay below 1000;
// favorites run from 1000 and must stay below 2000. showMenu tells the choices apart by these
// ranges alone.
enum : int32_t { show_fonts_id = 1, clear_id = 2, favorites_base = 1000, add_favorite_id = 2000 };
constexpr t_atom_long menu_room = cellMenuRoom;
constexpr t_atom_long shown_room = 128;  // what a client may answer for the shown item

juce::String text_of(const t_atom &a)
{
    char *text = nullptr;
    t_atom_long size = 0;
    atom_gettext_precision(1, &a, &size, &text, 2, -1);
    juce::String out = juce::String::fromUTF8(text ? text : "");
    // The string has copied the text by now, so the allocated buffer can go.
    sysmem_freeptr(text);
    return out;
}

/* The keys of a font list, sorted. */
std::vector<t_symbol *> sorted_names(t_dictionary *d)
{
    std::vector<t_symbol *> names;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (d && dictionary_getkeys(d, &count, &keys) == ZOL_ERR_NONE && keys) {
        // The symbols are copied out before the key array is given back to the dictionary. A null
        // dictionary or a failed call leaves the list empty, and the menu then omits that section.
        names.assign(keys, keys + count);
        dictionary_freekeys(d, count, keys);
    }
    // The order is by byte value, so capitals sort before small letters: "Zapf" comes before
    // "arial".
    std::sort(names.begin(), names.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
    return names;
}

t_rect rect_of(juce::Rectangle<int> r)
{
    return {double(r.getX()), double(r.getY()), double(r.getWidth()), double(r.getHeight())};
}

}  // namespace menucell
}  // namespace

MenuCustomComponent::MenuCustomComponent(DataViewComponent *view, int32_t options,
                                         t_symbol *argument)
    : DataTableComponent(view, options, argument)
{
}

void MenuCustomComponent::mouseDown(const juce::MouseEvent &)
{
    DataViewComponent *v = getView();
    // The nested menu loop still delivers presses, and the flag keeps one of them from opening a
    // second menu.
    if (v && !v->isMenuOpen()) showMenu();
}

bool MenuCustomComponent::activate()
{
    showMenu();
    return true;
}

void MenuCustomComponent::updateFromClient()
{
    DataViewComponent *v = getView();
    // Only an index cell keeps a copy of its value, in current. The other kinds read theirs from
    // the client during paint, so for them the repaint is the whole update.
    if (v && (getOptions() & menucell::index_items) && !(getOptions() & menucell::custom_paint))
        current = static_cast<int32_t>(v->cellGetInt(getSection(), getRow(), getColumnId()));
    repaint();
}

juce::String MenuCustomComponent::shownText()
{
    DataViewComponent *v = getView();
    t_symbol *column = getColumnName();
    if (!v || !column || !v->getTable()) return {};
    if (getOptions() & menucell::index_items) {
        CellMenuAnswer answer;
        ask_cell_menu(jdataview_getclient(v->getTable()), column, getRowId(), 0,
                      menucell::shown_room, answer);
        // The index comes from the client and may lie outside the list. With three items, 2 shows
        // the last one, while -1 and 3 show nothing.
        if (current < 0 || current >= answer.count) return {};
        return menucell::text_of(answer.items[size_t(current)]);
    }
    t_atom av[DataViewComponent::cellValueCapacity];
    // Without the index option the cell shows the first atom of its value, and further atoms are
    // ignored.
    if (v->cellValues(column, getRowId(), av) <= 0) return {};
    return menucell::text_of(av[0]);
}

void MenuCustomComponent::paint(juce::Graphics &g)
{
    DataViewComponent *v = getView();
    if (v && (getOptions() & menucell::custom_paint)) {
        v->paintCell(g, getSection(), getRow(), getColumnId(), getWidth(), getHeight(),
                     v->getListBox().isSectionRowSelected(getSection(), getRow()));
        DataTableComponent::paint(g);
        return;
    }
    // The marker's place when there is no text to show; the indent is asked for, and applied, only
    // along with a text.
    float marker = 6.0f;
    if (v) {
        const juce::String text = shownText();
        if (text.isNotEmpty()) {
            juce::Colour colour = v->cellGetTextColour(getSection(), getRow(), getColumnId());
            if (!isEnabled()) colour = colour.withMultipliedAlpha(0.5f);
            const int indent = v->cellGetIndent(getSection(), getRow(), getColumnId());
            // The text starts 8 pixels right of the marker, and the indent moves both. An indent
            // of 10 puts the marker at 16 and the text at 24, with the width reduced by the same
            // 24.
            v->cellDrawText(g, colour, text, float(indent + 14), float(getWidth() - indent - 14),
                            float(getHeight()),
                            v->cellGetTextStyle(getSection(), getRow(), getColumnId()), false);
            marker = float(indent + 6);
        }
    }
    drawStepperArrows(g, marker, getHeight());
    DataTableComponent::paint(g);
}

// Builds one of three menus (fonts, styles or the client's items), runs it modally over the cell,
// and turns the chosen id back into a value. The id numbering used while building must match the
// decoding after the popup. ticked and headers serve only to place the menu so that the current
// item lies over the cell.
void MenuCustomComponent::showMenu()
{
    using namespace menucell;
    DataViewComponent *v = getView();
    t_symbol *column = getColumnName();
    if (!isEnabled() || !v || !v->getTable() || !column) return;
    t_object *client = jdataview_getclient(v->getTable());
    DataViewComponent::CellMenu menu = DataViewComponent::styledCellMenu();
    if (!menu) return;
    const int32_t options = getOptions();
    int ticked = -1, headers = 0;
    t_symbol *currentName = nullptr;
    CellMenuAnswer plain;
    if (options & (font_menu | style_menu)) {
        t_atom av[DataViewComponent::cellValueCapacity];
        // The current value is made a symbol because equal names share one symbol, so the lists
        // below can be compared by pointer. An empty value still gives a valid symbol, never null.
        currentName = gensym(v->cellValues(column, getRowId(), av) > 0
                                 ? text_of(av[0]).toRawUTF8()
                                 : "");
    }
    if (options & font_menu) {
        jpopupmenu_additem(menu.get(), show_fonts_id, tr_jucestring("Show Fonts").toRawUTF8(),
                           nullptr, 0, (options & no_show_fonts) ? 1 : 0, nullptr);
        if (options & clear_item)
            jpopupmenu_additem(menu.get(), clear_id, tr_jucestring("Clear").toRawUTF8(), nullptr,
                               0, 0, nullptr);
        // The first id free for recent fonts, depending on whether "Clear" took id 2. The decoding
        // after the popup computes it again and must use the same rule.
        const int32_t first = (options & clear_item) ? 3 : 2;
        // Both lists are kept in the cell, not in locals, since the chosen id is looked up in them
        // after the menu closes.
        recent = sorted_names(fontpanel_getrecentfonts((options & installed_only) ? 1 : 0));
        favorites = sorted_names(fontpanel_getfavoritefonts());
        if (!recent.empty()) {
            jpopupmenu_addseparator(menu.get());
            jpopupmenu_settitle(menu.get(), (tr_jucestring("Recently Used") + ":").toRawUTF8());
            for (size_t i = 0; i < recent.size(); ++i) {
                const int32_t id = first + int32_t(i);
                const bool tick = recent[i] == currentName;
                if (tick) {
                    // ticked counts rows, including the separator and the title. With "Clear"
                    // shown, rows 0 to 3 are "Show Fonts", "Clear", the separator and the title,
                    // so the first recent font, id 3, is row 4. Without "Clear" it is id 2 on row
                    // 3.
                    ticked = id + 1;
                    headers = 1;
                }
                jpopupmenu_additem(menu.get(), id, recent[i]->s_name, nullptr, tick, 0, nullptr);
            }
        }
        if (!favorites.empty()) {
            jpopupmenu_addseparator(menu.get());
            jpopupmenu_settitle(menu.get(), (tr_jucestring("Favorites") + ":").toRawUTF8());
            for (size_t i = 0; i < favorites.size(); ++i)
                jpopupmenu_additem(menu.get(), favorites_base + int32_t(i), favorites[i]->s_name,
                                   nullptr, 0, 0, nullptr);
        }
        // Adding is offered only for a font that has a name and is not yet in the list. A favorite
        // gets no tick, so a current font missing from the recent list leaves ticked at -1.
        const bool favorite =
            std::find(favorites.begin(), favorites.end(), currentName) != favorites.end();
        if (!favorite && currentName->s_name[0]) {
            if (!favorites.empty()) jpopupmenu_addseparator(menu.get());
            char text[600];
            strnformat_tr(text, sizeof text, "Add %s to Favorites", currentName->s_name);
            jpopupmenu_additem(menu.get(), add_favorite_id, text, nullptr, 0, 0, nullptr);
        }
    } else if (options & style_menu) {
        int32_t row = -1, section = 0;
        DataViewComponent::CellMenu styles(
            style_getmenu(v->getStyleObject(), currentName, 0, &row, &section));
        if (styles) {
            DataViewComponent::setMenuHeaderColour(styles.get());
            // The ready-made style menu replaces the empty one built above, which is released by
            // the move. Without a style menu the empty one stays in use.
            menu = std::move(styles);
        }
        ticked = row;
        headers = section;
    } else {
        ask_cell_menu(client, column, getRowId(), menu_room, menu_room, plain);
        // With fewer than two items there is nothing to choose between, so no menu opens.
        if (plain.count < 2) return;
        for (t_atom_long i = 0; i < plain.count; ++i) {
            const juce::String text = text_of(plain.items[size_t(i)]);
            // An item "-" becomes a separator but keeps its place in the numbering. Items A, - and
            // B get ids 1 and 3, so the id less one is still the index in the client's list.
            if (text == "-") {
                jpopupmenu_addseparator(menu.get());
                continue;
            }
            jpopupmenu_additem(menu.get(), int32_t(i + 1), text.toRawUTF8(), nullptr,
                               i == plain.ticked, plain.flags && plain.flags[i] == 0, nullptr);
        }
        if (plain.ticked >= 0 && plain.ticked < plain.count) ticked = int(plain.ticked);
        sysmem_freeptr(plain.flags);
        plain.flags = nullptr;
    }
    const juce::Rectangle<int> bounds = getScreenBounds();
    // With no ticked item, a rectangle of one pixel at the cell's bottom left corner makes the
    // menu drop from there. Otherwise the rectangle is shifted so that the ticked row comes up
    // over the cell.
    const juce::Rectangle<int> area =
        ticked < 0 ? juce::Rectangle<int>(bounds.getX(), bounds.getBottom() - 1, 1, 1)
                   : positionMenuOverCell(bounds, ticked, 0, jfont_default_height(0), headers);
    juce::Component::SafePointer<MenuCustomComponent> alive(this);
    juce::Component::SafePointer<DataViewComponent> view(v);
    v->setMenuOpen(true);
    const int32_t chosen = jpopupmenu_popup_belowrect(menu.get(), rect_of(area), 0);
    if (!view) return;
    view->setMenuOpen(false);
    if (chosen == 0) return;
    void *section = getSection();
    const int row = getRow(), columnId = getColumnId();
    v->cellBeginChange(section, row, columnId);
    if (!view) return;
    // The client may have remade the row's cells while beginning: the lists went with this one.
    if (!alive) {
        // The begin has already been sent, so its end must still follow. It goes through the view
        // and the copied position, without touching the cell.
        view->cellEndChange(section, row, columnId);
        return;
    }
    t_atom a;
    bool send = false;
    // An index cell sends the position and not the item: id 3 sends 2. It sets the value directly,
    // so send stays false.
    if (options & index_items) {
        v->cellSetInt(section, row, columnId, chosen - 1);
    } else if (options & font_menu) {
        const int32_t first = (options & clear_item) ? 3 : 2;
        if (chosen == show_fonts_id) {
            static t_symbol *const getfonttarget = gensym("getfonttarget");
            int32_t count = 0;
            t_atom *targets = nullptr;
            t_object *followed = nullptr;
            // "Show Fonts" changes no value. The client is asked which objects the font panel
            // should work on, and the panel opens only if it names at least one.
            if (client && zgetfn(client, getfonttarget))
                object_method(client, getfonttarget, &count, &targets, &followed);
            if (count > 0 && targets) {
                t_object *panel = fontpanel_object();
                object_method(panel, gensym("set"), static_cast<t_atom_long>(count), targets,
                              followed);
                object_method(panel, gensym("show"));
            }
            // The array is freed here whether or not the panel was shown, and only after the panel
            // has been given it.
            if (targets) sysmem_freeptr(targets);
        } else if ((options & clear_item) && chosen == clear_id) {
            atom_setsym(&a, gensym(""));
            // From here on a is filled whenever send is true; the branches that leave a unset also
            // leave send false.
            send = true;
        } else if (chosen == add_favorite_id) {
            // This id must be tested before the favorites range: 2000 lies above favorites_base
            // and would otherwise be read as favorite number 1000.
            fontpanel_addfavoritefont(currentName);
        } else if (chosen < favorites_base) {
            // For an id below first the subtraction wraps to a huge size_t, so the test of chosen
            // >= first is needed beside the bound. With first = 3, id 5 is recent[2].
            const size_t i = size_t(chosen - first);
            if (chosen >= first && i < recent.size()) {
                atom_setsym(&a, recent[i]);
                send = true;
            }
        } else if (size_t(chosen - favorites_base) < favorites.size()) {
            atom_setsym(&a, favorites[size_t(chosen - favorites_base)]);
            send = true;
        }
    } else if (options & style_menu) {
        t_symbol *name = nullptr;
        // The style code maps the id back to a name, as it also numbered the menu. An error or a
        // null name sends nothing.
        if (style_handlemenu(v->getStyleObject(), chosen, &name) == ZOL_ERR_NONE && name) {
            atom_setsym(&a, name);
            send = true;
        }
    } else if (chosen >= 1 && chosen <= plain.count) {
        // The client's own atom is sent, not its text, so a number stays a number.
        a = plain.items[size_t(chosen - 1)];
        send = true;
    }
    if (send) v->cellSetValue(section, row, columnId, 1, &a);
    // Setting the value runs the client's code, which may close the view, so the view is tested
    // once more before the end is sent.
    if (view) v->cellEndChange(section, row, columnId);
    if (!alive) return;
    // An index cell reads its index back here, so it shows what the client accepted and not merely
    // what was picked.
    updateFromClient();
    repaint();
}

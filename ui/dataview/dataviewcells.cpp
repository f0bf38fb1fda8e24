// SPDX-License-Identifier: GPL-3.0-or-later
/* The cell components of the data view component. A disabled row disables its cell components
   and greys its text; a disabled cell disables its component (set by the component). Main
   thread. */
#include "ui/dataview/dataviewcells.h"

#include <algorithm>
#include <cmath>

#include "graphics/popups/popupmenu_show.h"
#include "ui/colors/JColourSelector.h"
#include "ui/dataview/DataViewComponent.h"
#include "zol_atom.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

// The tick is the cell's integer value. A click sends 1 or 0 through the view, and a refresh reads
// the value back, with any nonzero number shown as ticked: a client value of 5 shows a tick, and
// the next click sends 0.
class CheckBoxCell : public juce::ToggleButton, public DataViewCell {
public:
    CheckBoxCell(DataViewComponent &owner, t_symbol *c, t_rowref r, int32_t o)
        : DataViewCell(c, r, JCOLUMN_COMPONENT_CHECKBOX, o), view(owner)
    {
        // A ToggleButton has already flipped when onClick runs, so getToggleState gives the new
        // state and not the one before the click.
        onClick = [this] {
            t_atom a;
            atom_setlong(&a, getToggleState() ? 1 : 0);
            view.sendValue(this->column, this->row, 1, &a);
        };
    }

    juce::Component &component() override { return *this; }
    void updateFromClient(DataViewComponent &v) override
    {
        // Without dontSendNotification, a refresh that changed the tick would run onClick and send
        // the client's own value back to it.
        setToggleState(v.cellValueInt(column, row) != 0, juce::dontSendNotification);
    }

private:
    // Held by reference, so the view must outlive its cells.
    DataViewComponent &view;
};

// The member shown is the baseline for both directions: the editor's text differs from it exactly
// when the user has typed something not yet committed. A refresh leaves such text alone, and a
// commit sends only such text.
class TextCell : public juce::Component, public DataViewCell {
public:
    TextCell(DataViewComponent &owner, t_symbol *c, t_rowref r, int32_t o)
        : DataViewCell(c, r, JCOLUMN_COMPONENT_TEXTEDITOR, o), view(owner)
    {
        editor.setSelectAllWhenFocused(true);
        // Return and a later loss of focus both commit; the second finds the text equal to shown
        // and sends nothing.
        editor.onReturnKey = [this] { commit(); };
        editor.onFocusLost = [this] { commit(); };
        addAndMakeVisible(editor);
        // Both option bits are needed for the button; otherwise chooser stays null and the editor
        // fills the cell.
        if ((options & JCOLUMN_TEXT_HASBUTTON) && (options & JCOLUMN_TEXT_CHOOSEBUTTON)) {
            chooser = std::make_unique<juce::TextButton>("choose");
            chooser->onClick = [this] { choose(); };
            addAndMakeVisible(*chooser);
        }
    }
    void show(const juce::String &text)
    {
        // The user's text stays while typing, and until it is sent (the editor tells of its
        // lost focus later, after a refresh may have come).
        if (editor.hasKeyboardFocus(true) || editor.getText() != shown) return;
        shown = text;
        editor.setText(text, juce::dontSendNotification);
    }
    void resized() override
    {
        auto area = getLocalBounds();
        // removeFromLeft also shrinks area, so in a cell 200 wide the button takes 0 to 60 and the
        // editor 60 to 200.
        if (chooser) chooser->setBounds(area.removeFromLeft(60));
        editor.setBounds(area);
    }
    juce::TextEditor &getEditor() { return editor; }
    juce::Component &component() override { return *this; }
    void updateFromClient(DataViewComponent &v) override { show(v.cellText(column, row)); }
    bool isEditing() const override { return editor.hasKeyboardFocus(true); }
    void beginEditing() override
    {
        // JUCE expects a component to be on screen when it grabs the keyboard focus.
        if (isShowing()) editor.grabKeyboardFocus();
    }
    juce::TextButton *getChooser() { return chooser.get(); }

private:
    void commit()
    {
        juce::String text = editor.getText();
        if (text == shown) return;
        // The baseline moves before the send, so a commit or refresh that arrives during the send
        // already compares with the new text.
        shown = text;
        send(text);
    }
    // With the one-symbol option the whole text travels as a single symbol, spaces included, so
    // "10 20" is one atom; otherwise atom_setparse splits it into an atom array first.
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
        // The parsed array belongs to this method and is needed only until sendValue returns.
        sysmem_freeptr(av);
    }
    // The client's file types choose between a folder and a file dialog.
    void choose()
    {
        t_object *client = nullptr;
        t_atom_long count = 0;
        t_fourcc *types = nullptr;
        // Set by the client when the type list is to be freed here.
        char release = 0;
        if (auto *dv = view.getTable()) client = jdataview_getclient(dv);
        if (client && zgetfn(client, gensym("getcellfiletypes")))
            object_method(client, gensym("getcellfiletypes"), column, row, &count, &types,
                          &release);
        bool folders = false;
        // One folder type anywhere in the list is enough for the folder dialog; with no list, the
        // file dialog opens with a null list and a count of 0.
        for (t_atom_long i = 0; types && i < count; ++i)
            folders |= types[i] == ZOL_FOURCC('f', 'o', 'l', 'd');
        char full[ZOL_PATH_MAX] = "";
        int16_t path = 0;
        bool chosen = false;
        if (folders) {
            // Both calls answer 0 for success, and the path is built only after a choice. A folder
            // has no file name, hence the empty one.
            chosen = getfolder(&path) == 0 && path_topotentialname(path, "", full, 0) == 0;
        } else {
            char name[ZOL_PATH_MAX] = "";
            t_fourcc type = 0;
            chosen = open_dialog(name, &path, &type, types, static_cast<int16_t>(count)) == 0 &&
                     path_topotentialname(path, name, full, 0) == 0;
        }
        // Freed only now because open_dialog reads the list, and ahead of the early return so that
        // a cancelled dialog releases it too.
        if (release && types) sysmem_freeptr(types);
        if (!chosen) return;
        juce::String text = juce::String::fromUTF8(full);
        editor.setText(text, juce::dontSendNotification);
        // Keeps the editor's next loss of focus from sending the chosen path a second time.
        shown = text;
        send(text);
    }

    DataViewComponent &view;
    juce::String shown;  // the value last read or sent
    juce::TextEditor editor;
    std::unique_ptr<juce::TextButton> chooser;
};

// The client's text in its colour and style; a click pops up the client's menu for the cell,
// and the chosen item's index is sent as the cell's value.
class MenuCell : public juce::Component, public DataViewCell {
public:
    MenuCell(DataViewComponent &owner, t_symbol *c, t_rowref r, int32_t o)
        : DataViewCell(c, r, JCOLUMN_COMPONENT_MENU, o), view(owner)
    {
    }
    juce::Component &component() override { return *this; }
    // The cell caches no text, colour or font: paint asks the view for them each time, so a
    // repaint is the whole refresh.
    void updateFromClient(DataViewComponent &) override { repaint(); }
    void paint(juce::Graphics &g) override
    {
        g.setColour(view.cellColour(column, row).withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f));
        g.setFont(view.cellFont(column, row));
        g.drawText(view.cellText(column, row), getLocalBounds().reduced(2, 0),
                   juce::Justification::centredLeft, true);
    }
    void mouseDown(const juce::MouseEvent &) override
    {
        // The choice arrives in a callback, by which time the cell may be deleted; the SafePointer
        // is then null and the choice is dropped.
        juce::Component::SafePointer<MenuCell> alive(this);
        popupmenu_show(menu(), juce::PopupMenu::Options().withTargetComponent(this), nullptr,
                       [alive](int result) {
                           // A result of 0 means the menu closed without a choice. Item ids start
                           // at 1 and the client's indexes at 0, so the third item returns 3 and
                           // sends 2.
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
            // A null symbol still gets an item, with an empty label, so the ids after it keep
            // matching the client's indexes.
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
};

// The cell's colour (red, green, blue, alpha from its value) as a swatch; a click opens a
// colour chooser over it, whose changes go to the client as four floats. The view knows the
// open popup, so hiding the view closes it.
class ColourCell : public juce::Component, public DataViewCell, private juce::ChangeListener {
public:
    ColourCell(DataViewComponent &owner, t_symbol *c, t_rowref r, int32_t o)
        : DataViewCell(c, r, JCOLUMN_COMPONENT_COLOR, o), view(owner)
    {
    }
    ~ColourCell() override
    {
        // Clears the view's pointer to this cell before it dangles, but only if it is this one:
        // another cell may have registered its popup since.
        if (view.getPopupCell() == this) view.setPopupCell(nullptr);
        closePopup();
    }
    juce::Component &component() override { return *this; }
    void updateFromClient(DataViewComponent &v) override
    {
        t_atom av[DataViewComponent::cellValueCapacity];
        const t_atom_long n = v.cellValues(column, row, av);
        // A missing or non-finite channel takes the fallback, and others are clamped to 0..1.
        // Three atoms 1.5, NaN and 0.25 give red 1, green 0, blue 0.25 and, with no fourth atom,
        // alpha 1.
        auto channel = [&](int i, double otherwise) {
            const double c = i < n ? atom_getfloat(&av[i]) : otherwise;
            return static_cast<float>(std::isfinite(c) ? std::clamp(c, 0.0, 1.0) : otherwise);
        };
        colour = juce::Colour::fromFloatRGBA(channel(0, 0), channel(1, 0), channel(2, 0),
                                             channel(3, 1));
        repaint();
    }
    void paint(juce::Graphics &g) override
    {
        const auto swatch = getLocalBounds().reduced(2).toFloat();
        g.setColour(colour.withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f));
        g.fillRect(swatch);
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.drawRect(swatch, 1.0f);
    }
    void mouseDown(const juce::MouseEvent &) override
    {
        // popup turns null by itself once the call-out box is deleted, so a click opens a new one
        // after the user has dismissed the last.
        if (!isEnabled() || popup) return;
        view.endModalEditing();  // one popup at a time
        auto chooser = std::make_unique<JColourSelector>();
        chooser->setSize(260, 320);
        // Set before this cell starts listening, so the starting colour is not reported as an
        // edit.
        chooser->setCurrentColour(colour, true);
        chooser->addChangeListener(this);
        // Taken before the move below hands the chooser to the call-out box, which owns it from
        // then on.
        selector = chooser.get();
        popup = &juce::CallOutBox::launchAsynchronously(std::move(chooser),
                                                       getScreenBounds(), nullptr);
        view.setPopupCell(this);
    }
    bool isPopupOpen() const { return popup != nullptr; }
    void closePopup() override
    {
        // The chooser may live on until the dismissed box is deleted, so listening stops first: no
        // late change can reach a closed or destroyed cell.
        if (selector) selector->removeChangeListener(this);
        selector = nullptr;
        if (popup) popup->dismiss();
        popup = nullptr;
    }

private:
    void changeListenerCallback(juce::ChangeBroadcaster *) override
    {
        if (!selector) return;
        // The swatch follows the chooser at once, without waiting for a refresh from the client.
        colour = selector->getCurrentColour();
        repaint();
        t_atom av[4];
        // Channels go out as 0..1 fractions of 8-bit values, so a red of 128 is sent as about
        // 0.502.
        atom_setfloat(&av[0], colour.getFloatRed());
        atom_setfloat(&av[1], colour.getFloatGreen());
        atom_setfloat(&av[2], colour.getFloatBlue());
        atom_setfloat(&av[3], colour.getFloatAlpha());
        view.sendValue(column, row, 4, av);
    }

    DataViewComponent &view;
    juce::Colour colour = juce::Colours::black;
    // The box and its chooser are owned elsewhere and can vanish when the user clicks away; these
    // pointers then read null.
    juce::Component::SafePointer<juce::CallOutBox> popup;
    juce::Component::SafePointer<JColourSelector> selector;
};

}  // namespace

// The cell classes are local to this unit, so callers get them through here and use them as
// DataViewCell. The caller owns the result and must allow for null.
std::unique_ptr<DataViewCell> createCellComponent(DataViewComponent &view, int32_t kind,
                                                  int32_t options, t_symbol *column,
                                                  t_rowref row)
{
    switch (kind) {
    case JCOLUMN_COMPONENT_CHECKBOX:
        return std::make_unique<CheckBoxCell>(view, column, row, options);
    case JCOLUMN_COMPONENT_TEXTEDITOR:
        return std::make_unique<TextCell>(view, column, row, options);
    case JCOLUMN_COMPONENT_COLOR:
        return std::make_unique<ColourCell>(view, column, row, options);
    case JCOLUMN_COMPONENT_MENU:
        return std::make_unique<MenuCell>(view, column, row, options);
    default:
        return nullptr;
    }
}

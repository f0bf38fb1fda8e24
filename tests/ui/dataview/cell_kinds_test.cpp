// SPDX-License-Identifier: GPL-3.0-or-later
/* The check box, slider, colour and menu cells of a table view: a check box that toggles on the
   press and sends one change, a slider that sends what it takes, the colour swatch (its split
   over black and white, its popup on a hidden colour well with the well's transactions, the
   refusal to reopen at once, its drops and what it frees), and the menus (separators, a lone
   item, the index menu's asking, the font lists), driven with the toolkit's mouse and key
   events and real popups. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/prefs/translation/translation_internal.h"
#include "graphics/colors/themecolour.h"
#include "graphics/context/jfill.h"
#include "graphics/fonts/fontpanel_lists.h"
#include "graphics/fonts/fontpanel_state.h"
#include "graphics/fonts/jucefontpanel.h"
#include "patcher/document/drag/jdrag.h"
#include "support/console_capture.h"
#include "support/gui/cell_parts.h"
#include "support/held_focus.h"
#include "ui/dataview/attached_listener.h"
#include "ui/colors/colorpopup.h"
#include "ui/colors/colorwell.h"
#include "ui/dataview/TableHeaderCaption.h"
#include "ui/dataview/cells/DataTableComponent.h"
#include "ui/dataview/cells_client.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jpopupmenu.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_style.h"

namespace {
namespace cell_kinds_test {

using namespace cells_client;

// One entry the open menu lights up, as its highlight callback reports it. Tests compare sequences
// of these to learn which items the menu holds and in what order the down key reaches them.
struct Highlight {
    std::string text;
    int32_t id;
    bool ticked;
};

// Runs for each highlight while walk has it installed. The data pointer must be the vector that
// walk passes at registration, since it is cast back without a check; a null text is stored as an
// empty string.
void heard_highlight(void *data, const char *text, int32_t id, int32_t, int32_t ticked, int32_t,
                     void *)
{
    static_cast<std::vector<Highlight> *>(data)->push_back({text ? text : "", id, ticked != 0});
}

/* A colour well box with the drag role and colour given, in a patcher of its own, freed with
   the test. */
struct LooseWell {
    // The attributes for the patcher go in as a dictionary inside one atom, which is what the
    // typed constructor takes. The dictionary is freed straight after the call. Either pointer can
    // stay null on failure, so tests assert on box before they use it.
    LooseWell(const char *role, double r, double g, double b, double a)
    {
        t_dictionary *d = dictionary_strformat("@noedit 1");
        t_atom arg;
        atom_setobj(&arg, d);
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
        object_free(d);
        if (patcher)
            box = newobject_strformat(patcher, "@zolclass colorwell @dragrole %s @color %g %g %g %g",
                                      role, r, g, b, a);
    }
    ~LooseWell()
    {
        // box is not freed separately, because it lives in the patcher.
        if (patcher) object_free(patcher);
    }
    t_object *patcher = nullptr;
    t_object *box = nullptr;
};

// Adds typed access to the cells under test and a way to walk a real menu. In these tests column
// "u" holds the slider and colour cells, and column "b" the check box and menu cells.
class CellKinds : public CellsFixture {
protected:
    void TearDown() override
    {
        // The drag object is fetched through a global getter, so items left in it by a test that
        // stopped early would reach the next one.
        if (t_object *drag = jdrag_get()) jdrag_reset(drag);
        CellsFixture::TearDown();
    }
    ColorCustomComponent *colourCell(t_ptr_int row = 1)
    {
        // The cast gives null both when there is no cell and when the cell is of another kind, so
        // a test can use it to check that a cell was made or has gone.
        return dynamic_cast<ColorCustomComponent *>(cell("u", row));
    }
    MenuCustomComponent *menuCell(t_ptr_int row = 1)
    {
        return dynamic_cast<MenuCustomComponent *>(cell("b", row));
    }
    juce::Image shot(juce::Component *c) { return c->createComponentSnapshot(c->getLocalBounds()); }
    /* What the open menu highlights as the down key is pressed downs times, then last. */
    std::vector<Highlight> walk(MenuCustomComponent *m, int downs, int last, bool *opened = nullptr)
    {
        // Held for the whole walk, since the key presses below have to reach the menu window.
        HeldFocus focus;
        std::vector<Highlight> seen;
        // The callback keeps the address of a local vector, so it has to be taken off again before
        // this method returns.
        jpopupmenu_sethighlightcallback(heard_highlight, &seen);
        // menuOpens gets two functions: the first opens the menu, the second drives it while it is
        // up. Its result says whether a menu opened at all; with none, seen stays empty.
        const bool shown = menuOpens([m] { m->showMenu(); }, [&](juce::Component *menu) {
            for (int i = 0; i < downs; ++i) {
                // The count is taken before the press, and the next press waits until it has
                // grown. Without the wait, two presses could run ahead of the callback. A press
                // that lights nothing leaves seen as it was once the wait gives up.
                const size_t before = seen.size();
                press_key(open_menu_window(), juce::KeyPress::downKey);
                gui_wait::waitFor([&] { return seen.size() > before; });
            }
            // Return chooses the entry highlighted last; escape leaves without choosing, which
            // suits tests that just read the entries.
            press_key(open_menu_window(), last);
            (void)menu;
        });
        jpopupmenu_sethighlightcallback(nullptr, nullptr);
        if (opened) *opened = shown;
        return seen;
    }
    /* The font panel's recent list, with it and the favourites emptied; null without them. */
    static t_dictionary *emptyFontLists()
    {
        // Both lists are cleared because the font menu adds their fonts to its own entries, which
        // would shift the number of down presses a test counts on.
        t_dictionary *recent = fontpanel_getrecentfonts(0);
        t_dictionary *favorites = fontpanel_getfavoritefonts();
        if (!recent || !favorites) return nullptr;
        dictionary_clear(recent);
        dictionary_clear(favorites);
        return recent;
    }
    static std::vector<std::string> texts(const std::vector<Highlight> &seen)
    {
        std::vector<std::string> out;
        // The tick is folded into the text, so one list of strings checks names, order and ticks
        // together: a ticked "Beta Sans" becomes "Beta Sans ticked".
        for (const Highlight &h : seen) out.push_back(h.text + (h.ticked ? " ticked" : ""));
        return out;
    }
};

// The whole exchange belongs to the press: begin, value and end, then the selection. The order is
// part of the check, so a client hears a finished change before it is told of the selection.
TEST_F(CellKinds, ACheckBoxPressTogglesAtOnceSendsOneChangeThenSelects)
{
    show();
    state.hearSelected = true;
    state.values[{"b", 2}] = {whole(0)};
    ask("b", 1, 0);
    juce::ToggleButton *box = cell_checkbox(cell("b", 2));
    ASSERT_NE(nullptr, box);
    EXPECT_FALSE(box->getToggleState());
    EXPECT_FALSE(box->getWantsKeyboardFocus());
    EXPECT_EQ(cell("b", 2)->getLocalBounds().reduced(2), box->getBounds());
    // The button class keeps its mouse handlers protected while the component base has them
    // public, so the call goes through a base pointer and still lands in the button's own
    // override.
    juce::Component *pressed = box;  // as the toolkit calls it
    pressed->mouseDown(press(box, {5, 5}));
    EXPECT_TRUE(box->getToggleState());
    EXPECT_EQ((Lines{"begin b 2", "value b 2 i:1", "end b 2", "selected b 2"}), state.heard)
        << "on the press";
    pressed->mouseUp(press(box, {5, 5}));
    EXPECT_EQ(4u, state.heard.size()) << "the release sends nothing more";

    // Refreshes: the value shown already, then one the client changed, echo nothing.
    state.heard.clear();
    jdataview_redraw(table);
    // The client's value goes back to 0 behind the box's back. The refresh has to untick the box
    // without treating that as a press, or the client would be sent its own change.
    state.values[{"b", 2}] = {whole(0)};
    jdataview_redraw(table);
    EXPECT_FALSE(cell_checkbox(cell("b", 2))->getToggleState());
    EXPECT_TRUE(state.heard.empty());

    // Return clicks it through the toolkit's posted click.
    auto *c = dynamic_cast<CheckBoxCustomComponent *>(cell("b", 2));
    EXPECT_TRUE(c->activate());
    // The click is posted, so nothing has been heard when activate returns. Waiting for four lines
    // covers the last of them, the selection.
    EXPECT_TRUE(gui_wait::waitFor([this] { return state.heard.size() == 4; }));
    EXPECT_EQ((Lines{"begin b 2", "value b 2 i:1", "end b 2", "selected b 2"}), state.heard);
}

// Unlike the check box, the slider sends bare value lines, with no begin or end round them, both
// for the value it takes from a refresh and for a press.
TEST_F(CellKinds, ASliderSendsTheValueItTakesWithoutABeginOrEnd)
{
    show();
    state.values[{"u", 1}] = {num(0.25)};
    ask("u", 3, 0x1 | 0x2);
    auto *s = dynamic_cast<SliderCustomComponent *>(cell("u", 1));
    ASSERT_NE(nullptr, s);
    juce::Slider &slider = s->getSlider();
    EXPECT_EQ(juce::Slider::NoTextBox, slider.getTextBoxPosition());
    EXPECT_DOUBLE_EQ(1.0, slider.getMaximum());
    EXPECT_DOUBLE_EQ(0.25, slider.getValue());
    // The refreshed value differs from the slider's first: sent back once, later.
    EXPECT_TRUE(gui_wait::waitFor([this] { return !state.heard.empty(); }));
    EXPECT_EQ((Lines{"value u 1 f:0.25"}), state.heard);
    state.heard.clear();
    // A press at three quarters of the track takes that value at once.
    const juce::Rectangle<int> track = slider.getLocalBounds();
    // Asking the slider where 0.75 lies keeps the test independent of the cell's width and of the
    // margins round the track.
    const float x = float(slider.getPositionOfValue(0.75));
    slider.mouseDown(press(&slider, {x, float(track.getCentreY())}));
    slider.mouseUp(press(&slider, {x, float(track.getCentreY())}));
    ASSERT_EQ(1u, state.heard.size());
    EXPECT_NEAR(0.75, slider.getValue(), 0.02);
    // rfind with position 0 is a prefix test. The position is rounded to pixels, so the value may
    // be off by up to 0.02; anything from 0.73 to 0.77 still begins with "0.7".
    EXPECT_EQ(0u, state.heard[0].rfind("value u 1 f:0.7", 0)) << state.heard[0];
}

TEST_F(CellKinds, TheSwatchShowsTheColourAHalfTransparentOneSplitOverBlackAndWhite)
{
    ConsoleCapture console;
    ask("u", 4, 0);
    struct Case {
        const char *what;
        std::vector<t_atom> value;
        uint32_t topLeft, bottomRight;  // probes either side of the diagonal
    };
    // The order matters: the two "unchanged" cases expect the yellow left by the text case before
    // them. For red at half, 255 * 0.5 is about 128, or 0x80: over black that gives 800000, over
    // white red stays ff and the others rise to 80. A word in place of red counts as 0, which
    // leaves pure green.
    const Case cases[] = {
        {"opaque red", {num(1), num(0), num(0), num(1)}, 0xffff0000, 0xffff0000},
        {"red at half", {num(1), num(0), num(0), num(0.5)}, 0xff800000, 0xffff8080},
        {"no alpha: opaque", {whole(0), num(0), num(1)}, 0xff0000ff, 0xff0000ff},
        {"a red as text", {sym("1"), num(1), num(0)}, 0xffffff00, 0xffffff00},
        {"two atoms: unchanged", {num(0), num(1)}, 0xffffff00, 0xffffff00},
        {"no atoms: unchanged", {}, 0xffffff00, 0xffffff00},
        {"a red that is a word", {sym("abc"), num(1), num(0)}, 0xff00ff00, 0xff00ff00},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Changing the client's value is enough here: the snapshot below makes the cell paint, and
        // painting reads the value again, with no redraw of the table.
        state.values[{"u", 1}] = c.value;
        ColorCustomComponent *swatch = colourCell();
        ASSERT_NE(nullptr, swatch);
        const juce::Image image = shot(swatch);
        // The swatch is inset 4 pixels at the sides and 3 above and below, and is at most 100
        // wide. With w at 100, the probes are at x = 4 + 12 = 16, a quarter of the way down, and x
        // = 104 - 12 = 92, three quarters down, so they fall on opposite sides of the diagonal.
        const int h = swatch->getHeight(), w = std::min(swatch->getWidth() - 8, 100);
        const juce::Colour tl = image.getPixelAt(4 + w / 8, 3 + (h - 6) / 4);
        const juce::Colour br = image.getPixelAt(4 + w - w / 8, 3 + (h - 6) * 3 / 4);
        EXPECT_NEAR(juce::Colour(c.topLeft).getRed(), tl.getRed(), 2);
        EXPECT_NEAR(juce::Colour(c.topLeft).getGreen(), tl.getGreen(), 2);
        EXPECT_NEAR(juce::Colour(c.topLeft).getBlue(), tl.getBlue(), 2);
        EXPECT_NEAR(juce::Colour(c.bottomRight).getRed(), br.getRed(), 2);
        EXPECT_NEAR(juce::Colour(c.bottomRight).getGreen(), br.getGreen(), 2);
        EXPECT_NEAR(juce::Colour(c.bottomRight).getBlue(), br.getBlue(), 2);
        // The swatch covers x from 4 up to w + 4, so 1 and w + 6 lie just outside it. An alpha of
        // 0 there shows that the cell paints no background of its own.
        EXPECT_EQ(0, image.getPixelAt(1, h / 2).getAlpha()) << "left of the swatch";
        EXPECT_EQ(0, image.getPixelAt(w + 6, h / 2).getAlpha()) << "right of the swatch";
    }
    // One message for the whole run: the word is the one value that fails to read as a number,
    // while the text "1" converts and short lists are passed over quietly.
    EXPECT_EQ(1u, console.count("abc: bad number"));
}

// Follows one gesture from the well to the client: however many colours the well reports between
// begin and end, the client sees a single pair of brackets, with the last colour right before the
// end.
TEST_F(CellKinds, AWellTransactionOfManyChangesSendsOneBeginAndOneEnd)
{
    show();
    state.values[{"u", 1}] = {num(0), num(0), num(1), num(1)};
    ask("u", 4, 0);
    ColorCustomComponent *swatch = colourCell();
    ASSERT_NE(nullptr, swatch);
    EXPECT_TRUE(swatch->activate());
    t_object *well = swatch->getWell();
    ASSERT_NE(nullptr, well);
    t_object *own = jbox_get_patcher(well);
    ASSERT_NE(nullptr, own);
    // A patcher of its own: outside every document, holding the well alone.
    EXPECT_EQ(nullptr, jpatcher_get_parentpatcher(own));
    EXPECT_EQ(well, jpatcher_get_firstobject(own));
    EXPECT_EQ(nullptr, jbox_get_nextobject(well));
    t_jrgba given{};
    object_attr_getcolor(well, gensym("color"), &given);
    EXPECT_DOUBLE_EQ(1.0, given.blue) << "the well starts at the cell's colour";
    ASSERT_NE(nullptr, swatch->getPopup());
    EXPECT_EQ(swatch->getPopup(), colorpopup_current());
    EXPECT_TRUE(swatch->isPopupShowing());
    EXPECT_EQ(swatch, view->getPopupCell());
    // The panel's gesture through the well: begin, three colours, end.
    double rgba[4] = {0.5, 0.0, 0.0, 1.0};
    // The second argument is the phase: 1 begins, 2 changes, 3 ends. The begin already carries a
    // colour, 0.5, so with 0.6 and 0.7 three colours go through; the end carries none.
    colorwell_proxyevent(well, 1, rgba);
    for (double red : {0.6, 0.7}) {
        rgba[0] = red;
        colorwell_proxyevent(well, 2, rgba);
    }
    colorwell_proxyevent(well, 3, nullptr);
    const Lines heard = state.heard;
    // At least a begin, two values and an end. The exact number of values in between is left open;
    // what counts is the brackets and the final colour.
    ASSERT_GE(heard.size(), 4u);
    EXPECT_EQ("begin u 1", heard.front());
    EXPECT_EQ("end u 1", heard.back());
    EXPECT_EQ(1, std::count(heard.begin(), heard.end(), "begin u 1"));
    EXPECT_EQ(1, std::count(heard.begin(), heard.end(), "end u 1"));
    // The last line is the end, so size - 2 is the last value sent, the 0.7 of the loop above.
    EXPECT_EQ("value u 1 f:0.7 f:0 f:0 f:1", heard[heard.size() - 2]);
    // A colour outside a transaction is a change of its own.
    state.heard.clear();
    rgba[0] = 0.25;
    object_attr_setdouble_array(well, gensym("pickercolor"), 4, rgba);
    EXPECT_EQ((Lines{"begin u 1", "value u 1 f:0.25 f:0 f:0 f:1", "end u 1"}), state.heard);
    // A refresh with a colour the client changed gives the open well that colour, echoing none.
    state.heard.clear();
    state.values[{"u", 1}] = {num(0.2), num(0.4), num(0.6), num(1)};
    jdataview_redraw(table);
    // The refresh has to keep both the cell and its well. If either were made anew, the popup on
    // screen would be editing an object the cell no longer knows, and the pointers used below
    // would be stale.
    ASSERT_EQ(swatch, colourCell());
    ASSERT_EQ(well, swatch->getWell());
    object_attr_getcolor(well, gensym("color"), &given);
    EXPECT_DOUBLE_EQ(0.2, given.red);
    EXPECT_DOUBLE_EQ(0.4, given.green);
    EXPECT_DOUBLE_EQ(0.6, given.blue);
    EXPECT_TRUE(values().empty());
    swatch->closePopup();
}

// Reading the client's value and passing it to the open well are separate steps. Painting may
// happen at any time, so if it wrote to the well it would disturb a colour being edited there.
TEST_F(CellKinds, APaintWithThePopupOpenSendsNothingToTheWellARefreshDoes)
{
    show();
    state.values[{"u", 1}] = {num(0), num(0), num(1), num(1)};
    ask("u", 4, 0);
    ColorCustomComponent *swatch = colourCell();
    ASSERT_NE(nullptr, swatch);
    ASSERT_TRUE(swatch->activate());
    t_object *well = swatch->getWell();
    ASSERT_NE(nullptr, well);
    std::vector<std::string> heard;
    // Attached to the well, this object writes down the notifications it gets, so any write to the
    // well shows up in the heard vector even when the colour stays the same.
    auto *listener = static_cast<dataview_attached::Listener *>(
        object_alloc(dataview_attached::listener_class()));
    ASSERT_NE(nullptr, listener);
    listener->heard = &heard;
    object_attach_byptr(listener, well);
    // Opening the popup may already have sent lines to the client, so the comparison is with what
    // was heard up to this point, not with an empty list.
    const Lines before = state.heard;
    for (int i = 0; i < 3; ++i) (void)shot(swatch);
    EXPECT_TRUE(heard.empty()) << "painting leaves the well alone";
    EXPECT_EQ(before, state.heard) << "and sends the client nothing";
    // The client's value changes: the refresh carries it into the open well.
    state.values[{"u", 1}] = {num(1), num(0), num(0), num(1)};
    swatch->updateFromClient();
    EXPECT_FALSE(heard.empty());
    t_jrgba given{};
    object_attr_getcolor(well, gensym("color"), &given);
    EXPECT_DOUBLE_EQ(1.0, given.red);
    EXPECT_DOUBLE_EQ(0.0, given.blue);
    // Detached before it is freed, so that the well, which lives on until the popup closes, does
    // not notify an object that is gone.
    object_detach_byptr(listener, well);
    object_free(listener);
    swatch->closePopup();
}

TEST_F(CellKinds, AFillShowsItsGradientAndComesBackAsOneDictionary)
{
    show();
    t_dictionary *d = dictionary_strformat("@type gradient @color1 1 0 0 1 @color2 0 0 1 1 @angle 0");
    ASSERT_NE(nullptr, d);
    t_atom a;
    // The atom refers to the dictionary without taking it over: the test keeps d, and has to keep
    // it alive for as long as state.values offers it to the cell.
    atom_setobj(&a, d);
    state.values[{"u", 1}] = {a};
    ask("u", 4, 0);
    ColorCustomComponent *swatch = colourCell();
    ASSERT_NE(nullptr, swatch);
    const juce::Image image = shot(swatch);
    const int h = swatch->getHeight(), w = std::min(swatch->getWidth() - 8, 100);
    // At angle 0 the gradient runs from left to right. Comparing red with blue near each end
    // avoids depending on the exact blend at a given pixel.
    const juce::Colour left = image.getPixelAt(4 + w / 8, h / 2);
    const juce::Colour right = image.getPixelAt(4 + w - w / 8, h / 2);
    EXPECT_GT(left.getRed(), left.getBlue()) << "red at the start";
    EXPECT_GT(right.getBlue(), right.getRed()) << "blue at the end";
    // The popup edits the well's fill; what comes back is the fill as one dictionary.
    EXPECT_TRUE(swatch->activate());
    ASSERT_NE(nullptr, swatch->getWell());
    double rgba[4] = {0.0, 1.0, 0.0, 1.0};
    // One begin with a colour and an end with nothing between them is enough to make a change, and
    // the client still receives a dictionary, not four numbers.
    colorwell_proxyevent(swatch->getWell(), 1, rgba);
    colorwell_proxyevent(swatch->getWell(), 3, nullptr);
    ASSERT_FALSE(values().empty());
    EXPECT_EQ("value u 1 o:dictionary:", values().back());
    EXPECT_EQ("begin u 1", state.heard.front());
    EXPECT_EQ("end u 1", state.heard.back());
    // A refresh with another fill sets it on the open well.
    t_dictionary *other =
        dictionary_strformat("@type gradient @color1 0 1 0 1 @color2 1 1 0 1 @angle 90");
    ASSERT_NE(nullptr, other);
    atom_setobj(&a, other);
    state.values[{"u", 1}] = {a};
    jdataview_redraw(table);
    ASSERT_EQ(swatch, colourCell());
    t_jfill held{};
    // The well fills in the struct, so the test sees the fill it holds after the refresh. The
    // second colour's red tells the two fills apart: 0 in the first, 1 in the other.
    object_method(swatch->getWell(), gensym("get"), &held);
    EXPECT_NE(0, held.gradient);
    EXPECT_DOUBLE_EQ(0.0, held.color1.red);
    EXPECT_DOUBLE_EQ(1.0, held.color1.green);
    EXPECT_DOUBLE_EQ(1.0, held.color2.red);
    swatch->closePopup();
    // The client's atoms still point at the dictionary about to be freed, so they go first; a
    // later read of the cell's value would otherwise reach freed memory.
    state.values.clear();
    object_free(other);
    object_free(d);
}

TEST_F(CellKinds, ThePopupClosesFourWaysAndDoesNotReopenAtOnce)
{
    show();
    state.values[{"u", 1}] = {num(1), num(0), num(0), num(1)};
    ask("u", 4, 0);
    enum Way { hiding, hidingNotice, clickInScreen, closeCall, destroyed };
    // destroyed has to come last: it replaces the cell, so the rest of the loop body, which works
    // with the old swatch pointer, cannot run for it.
    for (Way way : {hiding, hidingNotice, clickInScreen, closeCall, destroyed}) {
        SCOPED_TRACE(way);
        ColorCustomComponent *swatch = colourCell();
        ASSERT_NE(nullptr, swatch);
        // Clears the time at which the last round's popup closed. Otherwise this round's first
        // click would come within the half second in which a click is refused.
        swatch->setPopupHidAt(0);
        const juce::Point<float> middle(20, 8);
        swatch->mouseDown(press(swatch, middle));
        swatch->mouseUp(press(swatch, middle));
        t_object *popup = swatch->getPopup();
        ASSERT_NE(nullptr, popup);
        ASSERT_NE(nullptr, view->getClickScreen());
        EXPECT_EQ(swatch->getProxy(), view->getClickScreen()->getTarget());
        // Taken just before the close, so the check below can tell that the cell noted this close
        // and not an earlier one.
        const int64_t before = juce::Time::currentTimeMillis();
        switch (way) {
        case hiding:  // the popup goes by itself, as its window closing frees it
            object_free(popup);
            break;
        case hidingNotice:  // the notice alone, the popup kept
            object_notify(popup, gensym("popuphiding"), nullptr);
            break;
        case clickInScreen:
            view->getClickScreen()->mouseDown(press(view->getClickScreen(), {300, 100}));
            break;
        case closeCall: view->endModalEditing(); break;
        case destroyed: remake("u", 4, 0); break;
        }
        // Each way of closing must also take down the click screen laid over the view. One left
        // behind would go on catching the presses meant for the cells.
        EXPECT_EQ(nullptr, view->getClickScreen());
        if (way == destroyed) {
            EXPECT_EQ(nullptr, colorpopup_current());
            EXPECT_EQ(nullptr, view->getPopupCell());
            continue;
        }
        if (way == hidingNotice) {
            EXPECT_EQ(popup, swatch->getPopup()) << "the notice frees nothing";
        } else {
            EXPECT_EQ(nullptr, colorpopup_current());
            EXPECT_EQ(nullptr, swatch->getPopup());
        }
        EXPECT_FALSE(swatch->isPopupShowing());
        EXPECT_GE(swatch->popupHidAt(), before);
        // The click that closed it, coming just after the close itself: refused; half a second
        // on: opens.
        swatch->mouseUp(press(swatch, middle));
        // After the notice alone the popup object still exists, so the refused click leaves that
        // pointer in place; after the other closes there is nothing, and the click must not make a
        // new one.
        EXPECT_EQ(way == hidingNotice ? popup : nullptr, swatch->getPopup());
        EXPECT_FALSE(swatch->isPopupShowing());
        // Moves the noted time back by 501 ms instead of sleeping, which is just past the half
        // second and keeps the test quick.
        swatch->setPopupHidAt(juce::Time::currentTimeMillis() - 501);
        swatch->mouseUp(press(swatch, middle));
        EXPECT_NE(nullptr, swatch->getPopup());
        EXPECT_TRUE(swatch->isPopupShowing());
        swatch->closePopup();
    }
    EXPECT_TRUE(values().empty()) << "closing commits nothing";
}

// Both roles are of interest to the cell and light its outline, so hovering looks the same. They
// differ at the drop, where the colour is sent as a complete change and the attribute sends
// nothing.
TEST_F(CellKinds, AColourDropSetsTheColourAnAttributeDragOnlyLightsTheOutline)
{
    jdataview_setrowdividers(table, 0);
    state.values[{"u", 1}] = {num(1), num(1), num(1), num(1)};
    ask("u", 4, 0);
    ColorCustomComponent *swatch = colourCell();
    ASSERT_NE(nullptr, swatch);
    struct Case { const char *role; bool sends; };
    for (const Case &c : {Case{"attribute", false}, Case{"color", true}}) {
        SCOPED_TRACE(c.role);
        state.heard.clear();
        LooseWell item(c.role, 0.25, 0.5, 0.75, 1.0);
        ASSERT_NE(nullptr, item.box);
        t_object *drag = jdrag_get();
        jdrag_reset(drag);
        jdrag_additem(drag, item.box, JDRAG_ITEM_KEPT);
        // The toolkit's drag description is a plain string, so the drag object travels as its
        // pointer written out as text, and the cell turns that back into the object.
        const juce::DragAndDropTarget::SourceDetails details(
            juce::String::fromUTF8(jdrag_pointerstring(drag)), nullptr, {10, 8});
        EXPECT_TRUE(swatch->isInterestedInDragSource(details));
        swatch->itemDragEnter(details);
        EXPECT_TRUE(swatch->isDropHovering());
        // y = 3 is the top row of the swatch, where the outline runs, and x = 30 is well inside
        // it. The tolerance of 40 leaves room for the outline blending with the white beneath.
        const juce::Colour outline = shot(swatch).getPixelAt(30, 3);
        const juce::Colour lit = jcolor_themecolour("patcher_box_selection", juce::Colours::blue);
        EXPECT_NEAR(lit.getRed(), outline.getRed(), 40);
        EXPECT_NEAR(lit.getBlue(), outline.getBlue(), 40);
        swatch->itemDropped(details);
        EXPECT_FALSE(swatch->isDropHovering());
        EXPECT_EQ(c.sends ? (Lines{"begin u 1", "value u 1 f:0.25 f:0.5 f:0.75 f:1", "end u 1"})
                          : Lines{},
                  state.heard);
        // Emptied before item goes at the end of this round, since the drag would otherwise still
        // list a box that has been freed.
        jdrag_reset(drag);
    }
    // A plain drag that is no drag object: not taken.
    EXPECT_FALSE(swatch->isInterestedInDragSource(
        juce::DragAndDropTarget::SourceDetails("some text", nullptr, {1, 1})));
}

/* A window that colour drags can start from. */
struct DragHost : juce::Component, juce::DragAndDropContainer {};

TEST_F(CellKinds, DraggingAPlainColourOutStartsOneColourDragAndTheReleaseOpensNothing)
{
    DragHost host;
    host.setBounds(0, 0, 360, 120);
    host.addToDesktop(0);
    host.setVisible(true);
    // The toolkit looks for a drag container among a component's parents when a drag starts, so
    // the view has to sit inside the host.
    host.addAndMakeVisible(*view);
    state.values[{"u", 1}] = {num(0), num(1), num(0), num(1)};
    ask("u", 4, 0);
    ColorCustomComponent *swatch = colourCell();
    ASSERT_NE(nullptr, swatch);
    // Through the window, as a person's press and drag arrive.
    juce::ComponentPeer *peer = host.getPeer();
    ASSERT_NE(nullptr, peer);
    const juce::Point<float> at = host.getLocalPoint(swatch, juce::Point<float>(10, 8));
    const juce::ModifierKeys held = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    // Each event gets a later time than the one before, so the toolkit sees one press, a series of
    // moves and a release in order.
    juce::int64 time = juce::Time::currentTimeMillis();
    gui_events::send_mouse(*peer, at, held, 1.0f, ++time);
    for (float dx : {8.0f, 16.0f, 24.0f}) gui_events::send_mouse(*peer, at + juce::Point<float>(dx, 1), held, 1.0f, ++time);
    EXPECT_TRUE(host.isDragAndDropActive());
    t_object *drag = jdrag_frompointerstring(host.getCurrentDragDescription().toString().toRawUTF8());
    ASSERT_NE(nullptr, drag) << "the toolkit drag carries the colour drag";
    EXPECT_EQ(1, jdrag_matchdragrole(drag, gensym("color"), 1));
    // No button flags means the release. It comes through the same peer as the press, so the cell
    // gets its mouseUp as usual and has to tell by itself that a drag took place.
    gui_events::send_mouse(*peer, at + juce::Point<float>(24, 1), juce::ModifierKeys(), 0.0f, ++time);
    EXPECT_EQ(nullptr, swatch->getPopup()) << "a drag is no click";
    EXPECT_TRUE(gui_wait::waitFor([&] { return !host.isDragAndDropActive(); }));
    // The view belongs to the fixture and outlives this local window, so it is taken out before
    // the window goes.
    host.removeChildComponent(view.get());
    host.removeFromDesktop();
}

TEST_F(CellKinds, WhileACellMenuIsOpenAColourCellDoesNotOpenItsPopup)
{
    state.hearSelected = true;
    state.values[{"u", 1}] = {num(1), num(0), num(0), num(1)};
    ask("u", 4, 0);
    ColorCustomComponent *swatch = colourCell();
    ASSERT_NE(nullptr, swatch);
    // Sets the flag without a real menu. While it is set, a click on the colour cell neither opens
    // the popup nor sends a selection.
    view->setMenuOpen(true);
    swatch->mouseDown(press(swatch, {20, 8}));
    swatch->mouseUp(press(swatch, {20, 8}));
    EXPECT_EQ(nullptr, swatch->getPopup());
    EXPECT_TRUE(state.heard.empty()) << "no selection either";
    view->setMenuOpen(false);
    // A release by itself is enough: both the popup and the selection come from mouseUp, not from
    // the press.
    swatch->mouseUp(press(swatch, {20, 8}));
    EXPECT_NE(nullptr, swatch->getPopup());
    EXPECT_EQ((Lines{"selected u 1"}), state.heard);
    swatch->closePopup();
}

TEST_F(CellKinds, APlainMenuSkipsItsSeparatorAndOneItemOpensNoMenu)
{
    show();
    state.values[{"b", 1}] = {sym("a")};
    state.menu = {sym("a"), sym("-"), sym("b"), sym("off")};  // the client disables the last
    ask("b", 5, 0);
    MenuCustomComponent *m = menuCell();
    ASSERT_NE(nullptr, m);
    EXPECT_EQ("a", m->shownText());
    bool opened = false;
    const std::vector<Highlight> seen = walk(m, 2, juce::KeyPress::returnKey, &opened);
    EXPECT_TRUE(opened);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("a", seen[0].text);
    EXPECT_EQ("b", seen[1].text) << "the separator is passed over";
    // Ids count the separator too: "a" is 1, the separator 2 and "b" 3. Were it left out of the
    // count, choosing "b" would pick the wrong one of the client's items.
    EXPECT_EQ(3, seen[1].id);
    EXPECT_EQ((Lines{"begin b 1", "value b 1 s:b", "end b 1"}), state.heard);
    EXPECT_FALSE(view->isMenuOpen());
    EXPECT_EQ(512, state.menuCountsIn.back()) << "the room of the cell's buffer";
    state.heard.clear();
    state.menu = {sym("alone")};
    // With one item there is nothing to choose, so no window opens and the client hears no begin
    // either.
    EXPECT_FALSE(menuOpens([m] { m->showMenu(); }, dismiss));
    EXPECT_TRUE(state.heard.empty());
}

TEST_F(CellKinds, AnIndexMenuAsksWithCountZeroAndReadsAtMost128Items)
{
    for (int i = 0; i < 300; ++i) state.menu.push_back(sym(("item" + std::to_string(i)).c_str()));
    struct Case { t_atom_long index; const char *shown; };
    // Index 127 is the last of the 128 items that are read, so 128 and 299 show nothing although
    // the client has 300 items; -1 shows nothing as well.
    const Case cases[] = {{5, "item5"}, {127, "item127"}, {128, ""}, {299, ""}, {-1, ""}};
    ask("b", 5, 0x1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        state.values[{"b", 1}] = {whole(c.index)};
        jdataview_redraw(table);
        MenuCustomComponent *m = menuCell();
        ASSERT_NE(nullptr, m);
        EXPECT_EQ(c.index, m->getCurrentItem());
        // The redraw may have asked for the items already. Clearing here leaves just what
        // shownText itself asks: one call, with a count of 0.
        state.menuCountsIn.clear();
        EXPECT_EQ(c.shown, m->shownText());
        EXPECT_EQ((std::vector<t_atom_long>{0}), state.menuCountsIn);
    }
    // Choosing the third item sends its index.
    show();
    state.menu.resize(4);
    state.values[{"b", 1}] = {whole(0)};
    jdataview_redraw(table);
    // Three presses reach "item2", the third item. Menu ids start at 1 and indexes at 0, so the
    // client is sent 2.
    walk(menuCell(), 3, juce::KeyPress::returnKey);
    EXPECT_EQ((Lines{"begin b 1", "value b 1 i:2", "end b 1"}), state.heard);
}

TEST_F(CellKinds, TheFontMenuListsRecentAndFavouriteFontsSorted)
{
    show();
    // The lists as the font panel keeps them, newest last.
    t_dictionary *recent = fontpanel_getrecentfonts(0);
    t_dictionary *favorites = fontpanel_getfavoritefonts();
    ASSERT_TRUE(recent && favorites);
    dictionary_clear(recent);
    dictionary_clear(favorites);
    // Beta goes in before Alpha, so the alphabetical order expected below cannot come from the
    // order of insertion.
    dictionary_appendsym(recent, gensym("Beta Sans"), gensym(""));
    dictionary_appendsym(recent, gensym("Alpha Serif"), gensym(""));
    fontpanel_addfavoritefont(gensym("Gamma Mono"));
    struct Case { const char *current; std::vector<std::string> items; };
    // "Alpha Serif" is no favourite yet, so the menu ends with an entry to add it. "Gamma Mono" is
    // one already, so that entry is missing. The tick marks the current font among the recent
    // ones; as a favourite it has none.
    const Case cases[] = {
        {"Alpha Serif",
         {"Show Fonts", "Clear", "Alpha Serif ticked", "Beta Sans", "Gamma Mono",
          "Add Alpha Serif to Favorites"}},
        {"Gamma Mono", {"Show Fonts", "Clear", "Alpha Serif", "Beta Sans", "Gamma Mono"}},
    };
    ask("b", 5, 0x2 | 0x20);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current);
        state.values[{"b", 1}] = {sym(c.current)};
        const std::vector<Highlight> seen =
            walk(menuCell(), int(c.items.size()), juce::KeyPress::escapeKey);
        EXPECT_EQ(c.items, texts(seen));
        EXPECT_EQ((std::vector<t_symbol *>{gensym("Alpha Serif"), gensym("Beta Sans")}),
                  menuCell()->getRecentFonts());
        EXPECT_EQ(std::vector<t_symbol *>{gensym("Gamma Mono")}, menuCell()->getFavoriteFonts());
    }
    // Recent, favourite and "Clear" set a name; "Add ... to Favorites" adds it and sends none.
    struct Choice { int downs; const char *sent; };
    // With "Alpha Serif" current the presses count as 1 Show Fonts, 2 Clear, 3 Alpha Serif, 4 Beta
    // Sans, 5 Gamma Mono and 6 the entry that adds a favourite. "Clear" sends an empty name, which
    // is still a value.
    for (const Choice &c : {Choice{4, "value b 1 s:Beta Sans"}, Choice{5, "value b 1 s:Gamma Mono"},
                            Choice{2, "value b 1 s:"}}) {
        SCOPED_TRACE(c.sent);
        state.values[{"b", 1}] = {sym("Alpha Serif")};
        state.heard.clear();
        walk(menuCell(), c.downs, juce::KeyPress::returnKey);
        EXPECT_EQ((Lines{"begin b 1", c.sent, "end b 1"}), state.heard);
    }
    state.values[{"b", 1}] = {sym("Alpha Serif")};
    state.heard.clear();
    walk(menuCell(), 6, juce::KeyPress::returnKey);
    // The begin and end go out for every choice in this menu, so the missing value line is what
    // shows that the cell's font was left alone.
    EXPECT_EQ((Lines{"begin b 1", "end b 1"}), state.heard);
    EXPECT_TRUE(dictionary_hasentry(favorites, gensym("Alpha Serif")));
    dictionary_clear(recent);
    dictionary_clear(favorites);
}

TEST_F(CellKinds, ShowFontsAimsTheFontPanelAtTheClientsFontTargetAndSendsNoValue)
{
    show();
    t_dictionary *recent = emptyFontLists();
    ASSERT_NE(nullptr, recent);
    LooseWell target("color", 0, 0, 0, 1);
    ASSERT_NE(nullptr, target.box);
    state.values[{"b", 1}] = {sym("")};
    ask("b", 5, 0x2);
    jwind_initclass();  // the panel's window
    // Runs even when an assertion leaves the test early. Being declared after target, it is
    // destroyed first, so the panel has let go of the box before the box is freed.
    struct PanelGoes {
        ~PanelGoes()
        {
            object_method(fontpanel_object(), gensym("set"), t_atom_long(0), nullptr, nullptr);
            jucefontpanel_quit();  // before this test's toolkit
        }
    } panelGoes;
    fontpanel_show(0);
    struct Case { std::vector<t_object *> targets; bool shown; };
    // Without a target the panel stays hidden though the client was asked; with one it appears,
    // after a wait because its window may take a while. The lines the client hears are the same in
    // both cases.
    for (const Case &c : {Case{{}, false}, Case{{target.box}, true}}) {
        SCOPED_TRACE(c.targets.size());
        state.fontTargets = c.targets;
        state.heard.clear();
        bool opened = false;
        const std::vector<Highlight> seen = walk(menuCell(), 1, juce::KeyPress::returnKey, &opened);
        EXPECT_TRUE(opened) << "a font menu without lists still opens";
        EXPECT_EQ((std::vector<std::string>{"Show Fonts"}), texts(seen));
        EXPECT_EQ((Lines{"begin b 1", "fonttarget 0 null null", "end b 1"}), state.heard);
        if (c.shown) EXPECT_TRUE(gui_wait::waitFor([] { return fontpanel_isvisible() == 1; }));
        else EXPECT_EQ(0, fontpanel_isvisible());
    }
    const t_fontpanel *panel = fontpanel_ifmade();
    ASSERT_NE(nullptr, panel);
    ASSERT_EQ(1, panel->count);
    EXPECT_EQ(target.box, panel->targets[0]);
    state.fontTargets.clear();
}

TEST_F(CellKinds, TheFontMenuItemsShowInTheInterfaceLanguage)
{
    show();
    t_dictionary *recent = emptyFontLists();
    ASSERT_NE(nullptr, recent);
    // The German wording puts the font's name first, so the name must be filled in where %s stands
    // after translating; adding it to a fixed beginning would not work.
    const std::pair<const char *, const char *> words[] = {
        {"Show Fonts", "Schriften zeigen"}, {"Clear", "Leeren"},
        {"Add %s to Favorites", "%s zu den Favoriten"}};
    for (const auto &[english, german] : words) translation_add(gensym(english), gensym(german));
    state.values[{"b", 1}] = {sym("Alpha Serif")};
    ask("b", 5, 0x2 | 0x20);
    const std::vector<Highlight> seen = walk(menuCell(), 3, juce::KeyPress::escapeKey);
    // Mapping each phrase to itself brings the English back. It is done before the check, so the
    // other tests find their menu texts unchanged whatever the result.
    for (const auto &[english, german] : words) translation_add(gensym(english), gensym(english));
    EXPECT_EQ((std::vector<std::string>{"Schriften zeigen", "Leeren", "Alpha Serif zu den Favoriten"}),
              texts(seen));
}

TEST_F(CellKinds, ShowFontsDisabledIsPassedOver)
{
    show();
    t_dictionary *recent = emptyFontLists();
    ASSERT_NE(nullptr, recent);
    state.values[{"b", 1}] = {sym("Alpha Serif")};
    struct Case { t_atom_long options; std::vector<std::string> items; };
    const Case cases[] = {
        {0x2, {"Show Fonts", "Add Alpha Serif to Favorites"}},
        {0x2 | 0x10, {"Add Alpha Serif to Favorites"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        remake("b", 5, c.options);
        EXPECT_EQ(c.items, texts(walk(menuCell(), int(c.items.size()), juce::KeyPress::escapeKey)));
    }
}

TEST_F(CellKinds, AFontCellRemadeAsItsChangeBeginsSendsNoValueAndEndsTheChange)
{
    show();
    t_dictionary *recent = emptyFontLists();
    ASSERT_NE(nullptr, recent);
    dictionary_appendsym(recent, gensym("Beta Sans"), gensym(""));
    dictionary_appendsym(recent, gensym("Alpha Serif"), gensym(""));
    state.values[{"b", 1}] = {sym("Alpha Serif")};
    ask("b", 5, 0x2);
    bool remade = false;
    // The begin reaches the client while the cell is still carrying out the choice, so remaking
    // the column here destroys the cell in the middle of its own work. The flag keeps this to one
    // time.
    state.onBegin = [this, &remade] {
        if (remade) return;
        remade = true;
        ask("b", 0, 0);  // the menu cell goes
    };
    // No "Clear" with these options, so the presses go Show Fonts, Alpha Serif, Beta Sans.
    walk(menuCell(), 3, juce::KeyPress::returnKey);  // "Beta Sans"
    // The hook holds a reference to the local flag, so it is removed before the test returns.
    state.onBegin = nullptr;
    EXPECT_TRUE(remade);
    EXPECT_EQ(nullptr, menuCell());
    // The end still arrives though the cell has gone, so the client is not left with an open
    // change, and the value chosen in the dead cell is dropped.
    EXPECT_EQ((Lines{"begin b 1", "end b 1"}), state.heard);
    dictionary_clear(recent);
}

TEST_F(CellKinds, TheStyleMenuOffersTheTablesStylesAndSetsTheChosenName)
{
    show();
    LooseWell styled("color", 0, 0, 0, 1);  // a box whose patcher's styles are offered
    ASSERT_NE(nullptr, styled.box);
    jdataview_setstyleobject(table, styled.box);
    // Has the view take up the table's new style object; the assertion below checks that it did.
    view->setUpForView(nullptr);
    ASSERT_EQ(styled.box, view->getStyleObject());
    style_cleartables();
    // The style is put in the table of the box's own patcher, which is where the menu has to find
    // it by way of the table's style object.
    ASSERT_EQ(ZOL_ERR_NONE, style_addtotable(styled.patcher, gensym("warm"), style_new(gensym("warm"))));
    state.values[{"b", 1}] = {sym("")};
    state.menu = {sym("alone")};  // a style menu opens whatever the client's items
    ask("b", 5, 0x40);
    const std::vector<Highlight> seen = walk(menuCell(), 2, juce::KeyPress::returnKey);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("No Style ticked", texts(seen)[0]) << "the current style: none";
    EXPECT_EQ("warm", seen[1].text);
    EXPECT_EQ((Lines{"begin b 1", "value b 1 s:warm", "end b 1"}), state.heard);
    style_cleartables();
    // The box goes at the end of this test, so the table and then the view let go of it first.
    jdataview_setstyleobject(table, nullptr);
    view->setUpForView(nullptr);
}

TEST_F(CellKinds, TheDataViewGoingAwayDuringAMenuSendsNothing)
{
    show();
    state.values[{"b", 1}] = {sym("a")};
    state.menu = {sym("a"), sym("b")};
    ask("b", 5, 0);
    MenuCustomComponent *m = menuCell();
    ASSERT_NE(nullptr, m);
    EXPECT_TRUE(menuOpens([m] { m->showMenu(); }, [this](juce::Component *menu) {
        press_key(menu, juce::KeyPress::downKey);
        // Destroys the view, and the cell m with it, while the menu window is still up. The return
        // that follows chooses an item for a cell that no longer exists, and not even a begin may
        // come of it.
        view.reset();
        press_key(menu, juce::KeyPress::returnKey);
    }));
    EXPECT_TRUE(state.heard.empty());
}

}  // namespace cell_kinds_test
}  // namespace

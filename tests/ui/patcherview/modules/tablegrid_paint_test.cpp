// SPDX-License-Identifier: GPL-3.0-or-later
/* The cell grid box (the shipped module, loaded by class name) painted in a real patcher view:
   the pixels of its backgrounds, grid lines, header and selection overlay, of its cells' text
   and colour blends and of its scroll bars, read from a snapshot of its box component; and the
   in-place editor, the box's own text field component, laid over the current cell, typed into
   with the toolkit's key events and committed with Return; clicks, drags, the wheel and the
   arrow keys sent to the box's component, seen in its output and its pixels. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "outside/coll_internal.h"
#include "outside/vyx_matrix_internal.h"
#include "support/gui/mouse_events.h"
#include "support/gui/same_pixels.h"
#include "support/message_fixture.h"
#include "support/test_time.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"

namespace {

using textfield_fixture::TextfieldTest;

class TablegridPaint : public TextfieldTest {
protected:
    /* A grid box of 200 by 150 (or the size) at (20, 20) with the given attributes, with its
       component. */
    t_object *gridBox(std::vector<std::pair<const char *, t_atom_long>> attributes = {},
                      double width = 200, double height = 150)
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym("vyx.tablegrid"));
        t_atom rect[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], i < 2 ? 20 : i == 2 ? width : height);
        dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
        for (const auto &[name, value] : attributes)
            dictionary_appendlong(d, gensym(name), value);
        t_object *b = newobject_fromdictionary(p, d);
        object_free(d);
        if (!b) return nullptr;
        if (!canvas->findBoxComponent(b)) canvas->addBoxComponent(b);
        if (BoxComponent *c = canvas->findBoxComponent(b)) c->updateBounds();
        return b;
    }
    void send(t_object *b, const std::string &text)
    {
        t_atom atoms[32];
        int32_t n = 32;
        atoms_fromtext(text.c_str(), &n, atoms);
        if (n > 0) typedmess(jbox_get_object(b), atom_getsym(atoms), n - 1, atoms + 1);
    }
    /* The box's pixels, drawn afresh (its layers invalidated first). */
    juce::Image snapshot(t_object *b)
    {
        jbox_invalidate_layer(b, nullptr, nullptr);
        BoxComponent *c = comp(b);
        return c ? c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f) : juce::Image();
    }
    /* The pixel at (x, y) of the box's rectangle: the component has margins around it. */
    juce::Colour at(t_object *b, const juce::Image &image, int x, int y)
    {
        BoxComponent *c = comp(b);
        int margin = c ? c->marginPixels() : 0;
        return image.getPixelAt(x + margin, y + margin);
    }
    /* A grey drawn over white in part: red, green and blue alike and darker than white. */
    static void greyish(juce::Colour got, const char *what)
    {
        SCOPED_TRACE(what);
        EXPECT_NEAR(got.getRed(), got.getGreen(), 2);
        EXPECT_NEAR(got.getRed(), got.getBlue(), 2);
        EXPECT_LT(got.getRed(), 250);
    }
    /* A grid box with the attributes and the messages sent to it, drawn afresh; b is null and
       the picture invalid when the box was not made. */
    juce::Image drawn(t_object *&b, std::vector<std::pair<const char *, t_atom_long>> attributes,
                      std::initializer_list<const char *> messages)
    {
        b = gridBox(std::move(attributes));
        if (!b) return {};
        for (const char *m : messages) send(b, m);
        return snapshot(b);
    }
    /* The pixels of a rectangle of the box's (box coordinates). */
    juce::Image part(t_object *b, const juce::Image &image, juce::Rectangle<int> area)
    {
        BoxComponent *c = comp(b);
        int margin = c ? c->marginPixels() : 0;
        return image.getClippedImage(area.translated(margin, margin)).createCopy();
    }
    /* The pixel of the area that lies farthest from the colour: where text covers most. */
    static juce::Colour farthest(const juce::Image &image, juce::Colour from)
    {
        juce::Colour found = from;
        int most = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x) {
                juce::Colour c = image.getPixelAt(x, y);
                int d = std::abs(c.getRed() - from.getRed()) +
                        std::abs(c.getGreen() - from.getGreen()) +
                        std::abs(c.getBlue() - from.getBlue());
                if (d > most) {
                    most = d;
                    found = c;
                }
            }
        return found;
    }
    /* How many pixels of the area differ from the colour by more than rounding. */
    static int unlike(const juce::Image &image, juce::Colour colour)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x) {
                juce::Colour c = image.getPixelAt(x, y);
                if (std::abs(c.getRed() - colour.getRed()) > 3 ||
                    std::abs(c.getGreen() - colour.getGreen()) > 3 ||
                    std::abs(c.getBlue() - colour.getBlue()) > 3)
                    ++n;
            }
        return n;
    }
    static t_object *textfield(t_object *b) { return jbox_get_textfield(b); }
    static std::vector<double> margins(t_object *b)
    {
        double m[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(textfield(b), gensym("textmargins"), 4, m);
        return {m[0], m[1], m[2], m[3]};
    }
    /* Toolkit mouse events on the box's component at points of the box's rectangle. */
    juce::MouseEvent pointerAt(t_object *b, double x, double y, juce::ModifierKeys mods,
                               juce::Point<double> from, bool moved)
    {
        const auto margin = static_cast<float>(comp(b)->marginPixels());
        const juce::Point<float> at(float(x) + margin, float(y) + margin);
        const juce::Point<float> down(float(from.x) + margin, float(from.y) + margin);
        return gui_events::mouse_event(comp(b), at, mods, mods.isAnyMouseButtonDown() ? 1.0f : 0.0f,
                                       eventTime, down, eventTime, 1, moved);
    }
    void pressAt(t_object *b, double x, double y)
    {
        eventTime = eventTime + juce::RelativeTime::seconds(1.0);
        pressedAt = {x, y};
        comp(b)->mouseDown(pointerAt(b, x, y, juce::ModifierKeys::leftButtonModifier, pressedAt,
                                     false));
    }
    void dragTo(t_object *b, double x, double y)
    {
        comp(b)->mouseDrag(pointerAt(b, x, y, juce::ModifierKeys::leftButtonModifier, pressedAt,
                                     true));
    }
    void releaseAt(t_object *b, double x, double y)
    {
        comp(b)->mouseUp(pointerAt(b, x, y, {}, pressedAt, x != pressedAt.x || y != pressedAt.y));
    }
    void wheelOn(t_object *b, float dx, float dy)
    {
        juce::MouseWheelDetails w{};
        w.deltaX = dx;
        w.deltaY = dy;
        comp(b)->mouseWheelMove(pointerAt(b, 60, 60, {}, {60, 60}, false), w);
    }
    static void runQueue()
    {
        for (int pass = 0; pass < 4; ++pass) sched_dequeue();
    }
    juce::Time eventTime = juce::Time::getCurrentTime();
    juce::Point<double> pressedAt;
    static void near(juce::Colour want, juce::Colour got, const char *what)
    {
        SCOPED_TRACE(what);
        EXPECT_NEAR(want.getRed(), got.getRed(), 3);
        EXPECT_NEAR(want.getGreen(), got.getGreen(), 3);
        EXPECT_NEAR(want.getBlue(), got.getBlue(), 3);
    }
};

/* Cells of 50 by 20 from the box's corner, no bars: cell (c, r) lies at (50 c, 20 r). */
const std::vector<std::pair<const char *, t_atom_long>> plainGrid = {
    {"border", 0}, {"colwidth", 50}, {"rowheight", 20}, {"vscroll", 0}, {"hscroll", 0}};

std::vector<std::pair<const char *, t_atom_long>> plainGridWith(
    std::vector<std::pair<const char *, t_atom_long>> more)
{
    std::vector<std::pair<const char *, t_atom_long>> all = plainGrid;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

juce::Rectangle<int> gridCell(int col, int row)
{
    return {50 * col, 20 * row, 50, 20};
}

juce::Colour grey(double level)
{
    auto v = static_cast<juce::uint8>(level * 255 + 0.5);
    return juce::Colour(v, v, v);
}

TEST_F(TablegridPaint, CellsShowTheirBackgroundsGridLinesAndSelection)
{
    t_object *b = gridBox({{"selmode", 0}});
    ASSERT_NE(nullptr, b);
    send(b, "cell 1 0 brgb 255 0 0");
    juce::Image image = snapshot(b);
    ASSERT_TRUE(image.isValid());
    // Cell (1, 0) covers box pixels 67 to 131 across (66 wide from 66, at the layer's 1, 1):
    // 65 filled, its right grid line (half a pixel wide) along the 66th.
    near(juce::Colours::red, at(b, image, 80, 8), "a cell definition's background");
    near(juce::Colours::red, at(b, image, 130, 8), "filled 65 wide");
    greyish(at(b, image, 132, 8), "the grid line after it");
    near(juce::Colours::white, at(b, image, 20, 8), "the box's background");
    greyish(at(b, image, 0, 60), "the border");
}

TEST_F(TablegridPaint, HeadersAndTheSelectionOverlay)
{
    t_object *b = gridBox({{"rowhead", 1}});
    ASSERT_NE(nullptr, b);
    send(b, "select 2 3");
    juce::Image image = snapshot(b);
    ASSERT_TRUE(image.isValid());
    near(grey(0.7), at(b, image, 30, 30), "a header cell");
    near(juce::Colour(209, 209, 230), at(b, image, 150, 60), "the selected cell");
    near(juce::Colours::white, at(b, image, 100, 60), "an unselected cell");
}

TEST_F(TablegridPaint, TheScrollBarsAreDrawnAtTheSides)
{
    t_object *b = gridBox({{"rows", 40}});
    ASSERT_NE(nullptr, b);
    juce::Image image = snapshot(b);
    ASSERT_TRUE(image.isValid());
    // The vertical bar: 18 wide at x 182, its track (gutter colour) from x 188, its thumb at
    // the top of the track in the thumb colour.
    near(juce::Colour(245, 245, 250), at(b, image, 190, 100), "the vertical bar's gutter");
    near(juce::Colour(204, 204, 230), at(b, image, 190, 22), "its thumb at the top");
}

TEST_F(TablegridPaint, ACellDefinitionsLabelIsShownInsteadOfTheData)
{
    t_object *b = nullptr;
    juce::Image image = drawn(b, plainGridWith({{"selmode", 0}}),
                              {"set 1 1 12345", "cell 1 1 label abc", "set 1 2 abc",
                               "set 1 3 12345", "cell 2 1 label abc", "set 2 2 abc"});
    ASSERT_TRUE(image.isValid());
    // The same column draws the same text alike: the label's pixels are those of its text.
    juce::Image labelled = part(b, image, gridCell(1, 1));
    EXPECT_TRUE(same_pixels(labelled, part(b, image, gridCell(1, 2)))) << "the label";
    EXPECT_FALSE(same_pixels(labelled, part(b, image, gridCell(1, 3)))) << "not the data";
    juce::Image onlyLabel = part(b, image, gridCell(2, 1));
    EXPECT_TRUE(same_pixels(onlyLabel, part(b, image, gridCell(2, 2))))
        << "a label without data is shown too";
    EXPECT_FALSE(same_pixels(onlyLabel, part(b, image, gridCell(2, 3)))) << "an empty cell";
    EXPECT_GT(unlike(part(b, image, gridCell(1, 3)).getClippedImage({2, 1, 46, 17}),
                     juce::Colours::white),
              10)
        << "the data's text is drawn";
}

TEST_F(TablegridPaint, TheTextColourBlendsTheColumnsAndTheRows)
{
    // Over black, the most covered pixel of the text is its colour scaled: column red, row blue.
    struct Case {
        t_atom_long fblend;
        double red, blue;  // of the text colour
    };
    const Case cases[] = {{25, 0.75, 0.25}, {0, 1.0, 0.0}, {100, 0.0, 1.0}, {50, 0.5, 0.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fblend);
        t_object *b = nullptr;
        juce::Image image = drawn(b, plainGridWith({{"selmode", 0}, {"fblend", c.fblend}}),
                                  {"bgcolor 0. 0. 0. 1.", "fontsize 16.", "col 1 frgb 255 0 0",
                                   "row 1 frgb 0 0 255", "set 1 1 WWWW", "set 1 2 WWWW"});
        ASSERT_TRUE(image.isValid());
        juce::Colour text = farthest(part(b, image, gridCell(1, 1)), juce::Colours::black);
        double covered = std::max(text.getRed(), text.getBlue()) / 255.0 /
                         std::max(c.red, c.blue);
        EXPECT_GT(covered, 0.5) << "the text is drawn";
        EXPECT_NEAR(c.red * covered * 255, text.getRed(), 8);
        EXPECT_NEAR(c.blue * covered * 255, text.getBlue(), 8);
        EXPECT_LE(text.getGreen(), 3);
        juce::Colour columnOnly = farthest(part(b, image, gridCell(1, 2)), juce::Colours::black);
        EXPECT_GT(columnOnly.getRed(), 128) << "without a row colour the column's";
        EXPECT_LE(columnOnly.getBlue(), 3);
    }
}

TEST_F(TablegridPaint, HeaderCellsTakeTheHeaderColoursUnlessTheCellDefinesItsBackground)
{
    t_object *b = nullptr;
    juce::Image image = drawn(b, plainGridWith({{"selmode", 0}, {"rowhead", 1}}),
                              {"textcolor 0. 1. 0. 1.", "fontsize 16.", "cell 0 1 brgb 255 0 0",
                               "cell 0 2 frgb 255 0 0", "set 0 2 WWWW", "set 1 2 WWWW"});
    ASSERT_TRUE(image.isValid());
    near(juce::Colours::red, at(b, image, 25, 30), "the cell definition's background");
    near(grey(0.7), at(b, image, 25, 70), "the header colour");
    // The header cell's text is green (the header text colour), not its definition's red.
    juce::Colour header = farthest(part(b, image, gridCell(0, 2)), grey(0.7));
    EXPECT_GT(header.getGreen(), header.getRed() + 40);
    EXPECT_NEAR(header.getRed(), header.getBlue(), 3);
    juce::Colour plainText = farthest(part(b, image, gridCell(1, 2)), juce::Colours::white);
    EXPECT_LT(plainText.getRed(), 100) << "other cells in the default black";
    EXPECT_NEAR(plainText.getRed(), plainText.getGreen(), 3);
}

TEST_F(TablegridPaint, WithGridLinesACellIsFilledOnePixelShortOfItsSize)
{
    for (t_atom_long grid : {1, 0}) {
        SCOPED_TRACE(grid);
        t_object *b = nullptr;
        juce::Image image = drawn(b, plainGridWith({{"selmode", 0}, {"grid", grid}}),
                                  {"cell 0 1 brgb 255 0 0"});
        ASSERT_TRUE(image.isValid());
        // Cell (0, 1): 50 wide from x 0, 20 high from y 20.
        near(juce::Colours::red, at(b, image, 47, 30), "inside");
        near(juce::Colours::red, at(b, image, 25, 37), "inside, near the bottom");
        near(juce::Colours::white, at(b, image, 51, 30), "the next cell");
        if (grid) {
            greyish(at(b, image, 49, 30), "the right grid line at x + 49");
            greyish(at(b, image, 25, 39), "the bottom grid line at y + 19");
        } else {
            near(juce::Colours::red, at(b, image, 49, 30), "filled to its right edge");
            near(juce::Colours::red, at(b, image, 25, 39), "and to its bottom");
        }
    }
}

TEST_F(TablegridPaint, AFivePixelColumnShowsItsBackgroundButNoText)
{
    t_object *b = nullptr;
    juce::Image image = drawn(b, plainGridWith({{"selmode", 5}}),
                              {"col 1 width 5", "col 1 brgb 255 0 0", "col 2 brgb 255 0 0",
                               "set 1 1 WWWW", "set 2 1 WWWW"});
    ASSERT_TRUE(image.isValid());
    // Column 1 from x 50, 5 wide (4 filled); column 2 from x 55.
    juce::Image narrow = part(b, image, {50, 20, 3, 18});
    EXPECT_EQ(0, unlike(narrow, juce::Colours::red)) << "the background, and no text";
    EXPECT_GT(unlike(part(b, image, {57, 21, 46, 17}), juce::Colours::red), 10)
        << "a wider column shows the same text";
    // In inline edit mode with the focus, the editor opens on column 2 but not on column 1.
    object_method(jbox_get_object(b), gensym("focusgained"), view);
    for (const auto &[col, opened] : {std::pair{1, 0}, std::pair{2, 1}}) {
        SCOPED_TRACE(col);
        send(b, "select " + std::to_string(col) + " 1");
        snapshot(b);
        EXPECT_EQ(opened, object_attr_getlong(textfield(b), gensym("visible")));
    }
}

TEST_F(TablegridPaint, AHalfTransparentSelectionShowsTheBackgroundThrough)
{
    t_object *b = nullptr;
    juce::Image image = drawn(b, plainGridWith({}),
                              {"hcellcolor 0. 0. 1. 0.5", "cell 1 1 brgb 255 0 0",
                               "cell 1 2 brgb 255 0 0", "select 1 1"});
    ASSERT_TRUE(image.isValid());
    near(juce::Colour(128, 0, 127), at(b, image, 75, 30), "blue over red, half and half");
    near(juce::Colours::red, at(b, image, 75, 50), "an unselected cell");
    send(b, "select 0 1");
    image = snapshot(b);
    near(juce::Colour(128, 128, 255), at(b, image, 25, 30), "blue over white");
    near(juce::Colours::red, at(b, image, 75, 30), "the red cell, no longer selected");
}

TEST_F(TablegridPaint, TheEditorsMarginsPlaceItOverTheCurrentCell)
{
    // Left x + 2 (+ 3 with the border), top y - 2 (y with the border), right the box's width
    // less the cell's right edge, bottom the box's height less its bottom edge, less 2.
    struct Case {
        t_atom_long border;
        int col, row;
        std::vector<double> want;
    };
    const Case cases[] = {
        {0, 1, 1, {52, 18, 100, 108}},
        {0, 2, 3, {102, 58, 50, 68}},
        {1, 1, 1, {53, 20, 100, 108}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.border) + " " + std::to_string(c.col) + " " +
                     std::to_string(c.row));
        t_object *b = gridBox({{"border", c.border}, {"colwidth", 50}, {"rowheight", 20},
                               {"vscroll", 0}, {"hscroll", 0}, {"selmode", 5}});
        ASSERT_NE(nullptr, b);
        object_method(jbox_get_object(b), gensym("focusgained"), view);
        send(b, "select " + std::to_string(c.col) + " " + std::to_string(c.row));
        snapshot(b);
        EXPECT_EQ(c.want, margins(b));
        ASSERT_NE(nullptr, field(b));
        ASSERT_EQ(1, object_attr_getlong(textfield(b), gensym("visible")));
        // The field's component covers the cell's text box.
        const int margin = comp(b)->marginPixels();
        const juce::Rectangle<int> text =
            gridCell(c.col, c.row).translated(c.border + margin, c.border + margin).reduced(2, 1);
        EXPECT_TRUE(field(b)->getBounds().contains(text))
            << field(b)->getBounds().toString() << " over " << text.toString();
    }
    // Without the focus an open editor still follows the current cell with its margins when
    // the view scrolls under it (a new selection closes it until the focus comes back).
    t_object *b = gridBox(plainGridWith({{"selmode", 5}, {"rows", 40}, {"vscroll", 1}}));
    ASSERT_NE(nullptr, b);
    object_method(jbox_get_object(b), gensym("focusgained"), view);
    send(b, "select 1 3");
    snapshot(b);
    EXPECT_EQ((std::vector<double>{52, 58, 100, 68}), margins(b));
    object_method(jbox_get_object(b), gensym("focuslost"), view);
    using Wheel = void (*)(t_object *, t_object *, t_pt, long, double, double);
    auto wheel = reinterpret_cast<Wheel>(zgetfn(jbox_get_object(b), gensym("mousewheel")));
    ASSERT_NE(nullptr, wheel);
    wheel(jbox_get_object(b), view, t_pt{5, 5}, 0, 0, -1);  // one row on
    snapshot(b);
    EXPECT_EQ((std::vector<double>{52, 38, 100, 88}), margins(b));
    EXPECT_EQ(1, object_attr_getlong(textfield(b), gensym("visible")));
}

TEST_F(TablegridPaint, TypingInTheEditorAndReturnStoreTheCell)
{
    lock(true);
    t_object *b = gridBox(plainGridWith({{"selmode", 5}}));
    ASSERT_NE(nullptr, b);
    object_method(jbox_get_object(b), gensym("focusgained"), view);
    send(b, "select 1 1");
    juce::Image before = snapshot(b);
    TextfieldComponent *tf = field(b);
    ASSERT_NE(nullptr, tf);
    ASSERT_EQ(1, object_attr_getlong(textfield(b), gensym("visible")));
    tf->mouseDown(gui_events::still_event(tf, {4, 4}, {}, 1.0f, juce::Time::getCurrentTime(), 1));
    tf->mouseUp(gui_events::still_event(tf, {4, 4}, {}, 0.0f, juce::Time::getCurrentTime(), 1));
    ASSERT_NE(nullptr, editorOf(b)) << "a click on the field starts the edit";
    type(b, "1 2 three");
    ASSERT_NE(nullptr, editorOf(b));
    editorOf(b)->keyPressed(textfield_fixture::returnKey());
    EXPECT_EQ(nullptr, editorOf(b)) << "Return ends the edit";
    EXPECT_EQ(1, object_attr_getlong(textfield(b), gensym("visible"))) << "the field stays";
    // Another cell, then back: the field shows what the cell holds now. A click on the box
    // gives it the focus again as it chooses the cell.
    object_method(jbox_get_object(b), gensym("focusgained"), view);
    send(b, "select 2 1");
    snapshot(b);
    EXPECT_EQ("", textOf(b));
    juce::Image away = snapshot(b);
    EXPECT_GT(unlike(part(b, away, gridCell(1, 1)).getClippedImage({2, 1, 46, 17}),
                     juce::Colours::white),
              10)
        << "the grid draws the stored text";
    EXPECT_EQ(0, unlike(part(b, before, gridCell(1, 1)).getClippedImage({2, 1, 46, 17}),
                        juce::Colour(209, 209, 230)))
        << "where the chosen cell showed none";
    send(b, "select 1 1");
    snapshot(b);
    EXPECT_EQ("1 2 three", textOf(b));
}

/* A chosen cell over white: the selection overlay. */
const juce::Colour chosenCell(209, 209, 230);

TEST_F(TablegridPaint, ClicksDragsTheWheelAndArrowKeysReachTheGridThroughItsComponent)
{
    lock(true);
    t_object *b = gridBox(plainGridWith({{"rows", 40}}));
    ASSERT_NE(nullptr, b);
    t_object *grid = jbox_get_object(b);
    send(b, "set 1 2 12");
    send(b, "set 3 2 34");
    runQueue();
    message_fixture::Listener heard;
    heard.listen(grid, 0, 0);
    auto centre = [](int col, int row) { return gridCell(col, row).getCentre(); };

    // A click on cell (1, 2) chooses it: out go its place and value, and it is drawn chosen.
    pressAt(b, centre(1, 2).x, centre(1, 2).y);
    releaseAt(b, centre(1, 2).x, centre(1, 2).y);
    runQueue();
    EXPECT_EQ((std::vector<std::string>{"0: list 1 2 12"}), heard.take());
    juce::Image image = snapshot(b);
    near(chosenCell, at(b, image, 60, 45), "the clicked cell");
    near(juce::Colours::white, at(b, image, 10, 45), "its neighbour");

    // A drag from (0, 0) through (1, 0) to (2, 1) chooses each cell it enters on the way.
    pressAt(b, centre(0, 0).x, centre(0, 0).y);
    dragTo(b, centre(1, 0).x, centre(1, 0).y);
    dragTo(b, centre(2, 1).x, centre(2, 1).y);
    releaseAt(b, centre(2, 1).x, centre(2, 1).y);
    runQueue();
    EXPECT_EQ((std::vector<std::string>{"0: list 0 0", "0: list 1 0", "0: list 2 1"}), heard.take());
    image = snapshot(b);
    near(chosenCell, at(b, image, 110, 25), "where the drag ended");
    near(juce::Colours::white, at(b, image, 10, 5), "where it began");
    near(juce::Colours::white, at(b, image, 60, 45), "the cell clicked before");

    // A turn of the wheel down shows the rows from row 1: the chosen cell moves up a row.
    wheelOn(b, 0, -1);
    runQueue();
    image = snapshot(b);
    near(chosenCell, at(b, image, 110, 5), "the chosen cell, a row up");
    near(juce::Colours::white, at(b, image, 110, 25), "where it was");
    EXPECT_TRUE(heard.take().empty()) << "scrolling chooses nothing";

    // The arrow keys move the current cell: right to (3, 1), down to (3, 2) with its value.
    EXPECT_TRUE(comp(b)->keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_TRUE(comp(b)->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    runQueue();
    EXPECT_EQ((std::vector<std::string>{"0: list 3 1", "0: list 3 2 34"}), heard.take());
    image = snapshot(b);
    near(chosenCell, at(b, image, 160, 25), "the cell the keys reached, drawn a row up");
    near(juce::Colours::white, at(b, image, 110, 5), "the one they left");
    EXPECT_FALSE(comp(b)->keyPressed(juce::KeyPress('a'))) << "other keys are not the grid's";
}

TEST_F(TablegridPaint, TheComponentsWheelAndPressesOnTheBarScrollTheCells)
{
    lock(true);
    t_object *b = gridBox(plainGridWith({{"rows", 40}, {"cols", 20}, {"hscroll", 1}}));
    ASSERT_NE(nullptr, b);
    send(b, "cell 0 1 brgb 255 0 0");
    send(b, "cell 1 1 brgb 0 0 255");
    runQueue();
    // Row 1, below the first selection.
    juce::Image image = snapshot(b);
    near(juce::Colours::red, at(b, image, 25, 30), "column 0 first");
    // A sideways turn shows the columns from column 1.
    wheelOn(b, -1, 0);
    runQueue();
    image = snapshot(b);
    near(juce::Colours::blue, at(b, image, 25, 30), "column 1 first after the wheel");
    wheelOn(b, 1, 0);
    runQueue();
    image = snapshot(b);
    near(juce::Colours::red, at(b, image, 25, 30), "and back");
    // The horizontal bar lies along the bottom 18 pixels, its arrows its first and last 16.
    // A click on the right arrow steps a column on.
    pressAt(b, 192, 141);
    releaseAt(b, 192, 141);
    runQueue();
    image = snapshot(b);
    near(juce::Colours::blue, at(b, image, 25, 30), "column 1 first after the arrow");
    // Its thumb, at the track's start (19 on, past the left arrow) once the wheel has shown
    // column 0 again, dragged past the track's end shows the last columns (17 to 19: the
    // area keeps the first 199 of the 200 pixels, so three of 50 fit wholly),
    // then dragged back past the start the first again.
    send(b, "cell 17 1 brgb 0 255 0");
    wheelOn(b, 1, 0);
    runQueue();
    pressAt(b, 23, 141);
    dragTo(b, 23 + 400, 141);
    runQueue();
    image = snapshot(b);
    near(juce::Colour(0, 255, 0), at(b, image, 25, 30), "column 17 first, the thumb at the end");
    dragTo(b, 23 - 400, 141);
    releaseAt(b, 23 - 400, 141);
    runQueue();
    image = snapshot(b);
    near(juce::Colours::red, at(b, image, 25, 30), "column 0 first, the thumb at the start");
}

TEST_F(TablegridPaint, AWideColumnAndATallRowAreEditedWithinTheView)
{
    // 300 by 300 with both bars: 283 pixels across and down are left, the most a cell takes.
    t_object *b = gridBox({{"border", 0}, {"colwidth", 50}, {"rowheight", 20}, {"selmode", 5},
                           {"hscroll", 1}, {"vscroll", 1}},
                          300, 300);
    ASSERT_NE(nullptr, b);
    send(b, "col 1 width 5000");
    send(b, "row 1 height 5000");
    object_method(jbox_get_object(b), gensym("focusgained"), view);
    send(b, "select 1 1");
    snapshot(b);
    ASSERT_EQ(1, object_attr_getlong(textfield(b), gensym("visible")));
    // Bottom: 300 less 20 + 283, less 2. Across, the field stops at the area's edge (282,
    // the bar's 18 short of 300) as the 283 pixels of the column pass it.
    EXPECT_EQ((std::vector<double>{52, 18, 18, -5}), margins(b));
}

TEST_F(TablegridPaint, LeavingInlineEditEndsTheEditInTheView)
{
    lock(true);
    t_object *b = gridBox(plainGridWith({{"selmode", 5}}));
    ASSERT_NE(nullptr, b);
    object_method(jbox_get_object(b), gensym("focusgained"), view);
    send(b, "select 1 1");
    snapshot(b);
    TextfieldComponent *tf = field(b);
    ASSERT_NE(nullptr, tf);
    tf->mouseDown(gui_events::still_event(tf, {4, 4}, {}, 1.0f, juce::Time::getCurrentTime(), 1));
    tf->mouseUp(gui_events::still_event(tf, {4, 4}, {}, 0.0f, juce::Time::getCurrentTime(), 1));
    ASSERT_NE(nullptr, editorOf(b));
    type(b, "42");
    juce::Image open = snapshot(b);
    // With ZOL_SNAPSHOT_DIR set, the open editor and the grid around it go there to be seen.
    if (const char *dir = std::getenv("ZOL_SNAPSHOT_DIR")) {
        const juce::File png = juce::File(dir).getChildFile("tablegrid_editor_open.png");
        png.deleteFile();
        juce::FileOutputStream out(png);
        juce::Component *canvasPart = comp(b)->getParentComponent();
        juce::PNGImageFormat().writeImageToStream(
            canvasPart->createComponentSnapshot(comp(b)->getBounds().expanded(20)), out);
    }
    EXPECT_TRUE(open.isValid());
    send(b, "selmode 1");
    snapshot(b);
    EXPECT_EQ(nullptr, editorOf(b)) << "the view's edit is ended";
    EXPECT_EQ("", textOf(b));
    EXPECT_EQ(0, object_attr_getlong(textfield(b), gensym("visible")));
    runQueue();
    juce::Image closed = snapshot(b);
    EXPECT_GT(unlike(part(b, closed, gridCell(1, 1)).getClippedImage({2, 1, 46, 17}),
                     juce::Colour(209, 209, 230)),
              10)
        << "what was typed is stored and drawn by the grid";
}

TEST_F(TablegridPaint, AReferredCollAndMatrixAreDrawnFromTheirData)
{
    coll_initclass();
    t_atom name;
    atom_setsym(&name, gensym("zol_tgpaint_coll"));
    auto *coll = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("coll"), 1, &name));
    ASSERT_NE(nullptr, coll);
    t_atom entry[3];
    atom_setlong(&entry[0], 1);
    atom_setsym(&entry[1], gensym("abc"));
    atom_setsym(&entry[2], gensym("abc"));
    typedmess(coll, gensym("store"), 3, entry);
    atom_setsym(&entry[0], gensym("abc"));
    typedmess(coll, gensym("store"), 1, entry);
    t_object *b = gridBox(plainGridWith({{"selmode", 0}}));
    ASSERT_NE(nullptr, b);
    send(b, "refer zol_tgpaint_coll");
    runQueue();
    juce::Image image = snapshot(b);
    ASSERT_TRUE(image.isValid());
    // Row 0 is the entry 1 abc abc, row 1 the entry abc with no atoms.
    EXPECT_GT(unlike(part(b, image, gridCell(2, 0)), juce::Colours::white), 0) << "an atom";
    EXPECT_GT(unlike(part(b, image, gridCell(0, 1)), juce::Colours::white), 0) << "the index";
    EXPECT_EQ(0, unlike(part(b, image, gridCell(1, 1)).getClippedImage({2, 2, 45, 16}),
                        juce::Colours::white))
        << "no atom there: nothing drawn";
    EXPECT_FALSE(same_pixels(part(b, image, gridCell(0, 0)), part(b, image, gridCell(0, 1))))
        << "1 and abc";
    send(b, "deref");
    object_free(coll);
    // A matrix: equal elements draw equal cells, and a changed element shows after refresh.
    ASSERT_EQ(1, vyx_engine_bind());
    const int32_t dims[2] = {3, 2};
    t_object *m = vyx_matrix_make(gensym("zol_tgpaint_matrix"), gensym("long"), 1, 2, dims);
    ASSERT_NE(nullptr, m);
    send(b, "vyx_matrix zol_tgpaint_matrix");
    runQueue();
    juce::Image zeros = snapshot(b);
    EXPECT_TRUE(same_pixels(part(b, zeros, gridCell(1, 1)), part(b, zeros, gridCell(2, 1))));
    EXPECT_GT(unlike(part(b, zeros, gridCell(0, 0)), juce::Colours::white), 0) << "0 is drawn";
    send(b, "set 1 1 77");
    send(b, "refresh");
    juce::Image changed = snapshot(b);
    EXPECT_FALSE(same_pixels(part(b, changed, gridCell(1, 1)), part(b, changed, gridCell(2, 1))));
    if (const char *dir = std::getenv("ZOL_SNAPSHOT_DIR")) {
        const juce::File png = juce::File(dir).getChildFile("tablegrid_matrix.png");
        png.deleteFile();
        juce::FileOutputStream out(png);
        juce::PNGImageFormat().writeImageToStream(changed, out);
    }
    send(b, "vyx_deref");
    object_free(m);
    vyx_engine_unbind();
}

TEST_F(TablegridPaint, WithIntervalZeroAChangedMatrixIsDrawnOnlyAfterRefresh)
{
    ASSERT_EQ(1, vyx_engine_bind());
    const int32_t dims[2] = {3, 2};
    t_object *m = vyx_matrix_make(gensym("zol_tgpaint_still"), gensym("long"), 1, 2, dims);
    ASSERT_NE(nullptr, m);
    t_object *b = gridBox(plainGridWith({{"selmode", 0}}));
    ASSERT_NE(nullptr, b);
    send(b, "interval 0");
    send(b, "vyx_matrix zol_tgpaint_still");
    runQueue();
    BoxComponent *c = comp(b);
    ASSERT_NE(nullptr, c);
    // Painted as the view paints it: the grid's layers kept until the box asks for a redraw.
    auto painted = [&] { return c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f); };
    juce::Image before = painted();
    ASSERT_TRUE(same_pixels(part(b, before, gridCell(1, 1)), part(b, before, gridCell(2, 1))));
    int32_t *data = nullptr;
    object_method(m, gensym("getdata"), &data);
    ASSERT_NE(nullptr, data);
    data[1 * 3 + 1] = 77;  // changed inside the matrix: the grid cannot see it
    juce::Image still = painted();
    EXPECT_TRUE(same_pixels(part(b, still, gridCell(1, 1)), part(b, still, gridCell(2, 1))))
        << "the old contents are still shown";
    send(b, "refresh");
    runQueue();
    juce::Image shown = painted();
    EXPECT_FALSE(same_pixels(part(b, shown, gridCell(1, 1)), part(b, shown, gridCell(2, 1))))
        << "shown after refresh";
    send(b, "vyx_deref");
    object_free(m);
    vyx_engine_unbind();
}

TEST_F(TablegridPaint, HeaderSelectChoosesAColumnOrARowFromItsHeader)
{
    lock(true);
    t_object *b = gridBox(plainGridWith(
        {{"selmode", 4}, {"rowhead", 1}, {"colhead", 1}, {"cols", 4}, {"rows", 6}}));
    ASSERT_NE(nullptr, b);
    runQueue();
    // A click on column 2's header chooses the column below it.
    pressAt(b, gridCell(2, 0).getCentreX(), gridCell(2, 0).getCentreY());
    releaseAt(b, gridCell(2, 0).getCentreX(), gridCell(2, 0).getCentreY());
    runQueue();
    juce::Image image = snapshot(b);
    // With ZOL_SNAPSHOT_DIR set, the chosen column goes there to be seen.
    if (const char *dir = std::getenv("ZOL_SNAPSHOT_DIR")) {
        const juce::File png = juce::File(dir).getChildFile("tablegrid_column_chosen.png");
        png.deleteFile();
        juce::FileOutputStream out(png);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    for (int row = 1; row < 6; ++row) {
        SCOPED_TRACE(row);
        near(chosenCell, at(b, image, 110, 20 * row + 10), "the chosen column");
        near(juce::Colours::white, at(b, image, 60, 20 * row + 10), "the column before");
        near(juce::Colours::white, at(b, image, 160, 20 * row + 10), "the column after");
    }
    // A click on row 3's header chooses the row instead.
    pressAt(b, gridCell(0, 3).getCentreX(), gridCell(0, 3).getCentreY());
    releaseAt(b, gridCell(0, 3).getCentreX(), gridCell(0, 3).getCentreY());
    runQueue();
    image = snapshot(b);
    for (int col = 1; col < 4; ++col) {
        SCOPED_TRACE(col);
        near(chosenCell, at(b, image, 50 * col + 25, 70), "the chosen row");
        near(juce::Colours::white, at(b, image, 50 * col + 25, 50), "the row above");
    }
    near(juce::Colours::white, at(b, image, 110, 30), "the column chosen before");
}


TEST_F(TablegridPaint, TheWheelUpAtTheTopRowSendsNothing)
{
    lock(true);
    t_object *b = gridBox(plainGridWith({{"rows", 40}}));
    ASSERT_NE(nullptr, b);
    runQueue();
    message_fixture::Listener heard;
    heard.listen(jbox_get_object(b));
    const juce::Image before = snapshot(b);
    wheelOn(b, 0, 1);
    wheelOn(b, 1, 0);
    runQueue();
    EXPECT_EQ(std::vector<std::string>{}, heard.take()) << "no scroll position, no cell";
    EXPECT_TRUE(same_pixels(before, snapshot(b)));
    // The turn down that can scroll does send the position.
    wheelOn(b, 0, -1);
    runQueue();
    EXPECT_EQ((std::vector<std::string>{"2: sync click 0 1 0 0"}), heard.take());
}

TEST_F(TablegridPaint, NavigationKeysAreTheGridsAndOtherKeysAreNot)
{
    using juce::KeyPress;
    using Log = std::vector<std::string>;
    struct Case {
        const char *label;
        KeyPress key;
        bool taken;
        Log out;  // from the cell outlet and the sync outlet
    };
    // 200 by 150 of 50 by 20 cells: columns 0 to 3 and rows 0 to 7 show (7 in part). The
    // area keeps 199 by 149 pixels, so the last first column is 7 and the last first row 33.
    const Case cases[] = {
        {"home", KeyPress(KeyPress::homeKey), true, {"2: sync select 0 0", "0: list 0 0"}},
        {"end", KeyPress(KeyPress::endKey), true,
         {"2: sync click 0 33 0 7", "2: sync select 9 39", "0: list 9 39"}},
        {"page down", KeyPress(KeyPress::pageDownKey), true,
         {"2: sync click 0 6 0 0", "2: sync select 2 9", "0: list 2 9"}},
        // Taken, but it stays on the current cell, which is not chosen again.
        {"page up at the top", KeyPress(KeyPress::pageUpKey), true, {}},
        {"tab", KeyPress(KeyPress::tabKey), true,
         {"2: sync select 3 3", "0: list 3 3", "2: tab"}},
        {"shift tab", KeyPress(KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0), true,
         {"2: sync select 1 3", "0: list 1 3", "2: tab"}},
        {"up", KeyPress(KeyPress::upKey), true, {"2: sync select 2 2", "0: list 2 2"}},
        {"a letter", KeyPress('a'), false, {}},
        {"return", KeyPress(KeyPress::returnKey), false, {}},
        {"delete", KeyPress(KeyPress::deleteKey), false, {}},
    };
    lock(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *b = gridBox(plainGridWith({{"rows", 40}}));
        ASSERT_NE(nullptr, b);
        runQueue();  // the first selection
        send(b, "select 2 3");
        runQueue();
        snapshot(b);  // the view meets the box: its visible range is known
        wheelOn(b, 0, -1);  // the scroll position goes out once, to be sent again on change
        wheelOn(b, 0, 1);
        runQueue();
        message_fixture::Listener heard;
        heard.listen(jbox_get_object(b), 0, 0);
        heard.listen(jbox_get_object(b), 2, 2);
        EXPECT_EQ(c.taken, comp(b)->keyPressed(c.key));
        runQueue();
        EXPECT_EQ(c.out, heard.take());
        canvas->removeBoxComponent(b);
        object_free(b);
    }
}

TEST_F(TablegridPaint, WhileACellIsEditedInlineEveryKeyIsTheEditors)
{
    lock(true);
    t_object *b = gridBox(plainGridWith({{"selmode", 5}}));
    ASSERT_NE(nullptr, b);
    runQueue();  // the first selection
    t_object *grid = jbox_get_object(b);
    object_method(grid, gensym("focusgained"), view);
    send(b, "select 1 1");
    snapshot(b);
    auto key = [&](t_atom_long code) {
        return reinterpret_cast<t_ptr_int>(object_method(grid, gensym("key"), view, code, 0L, 0L));
    };
    auto filter = [&](t_atom_long code) {
        t_atom_long k = code, modifiers = 0, character = 0;
        return reinterpret_cast<t_ptr_int>(
            object_method(grid, gensym("keyfilter"), view, &k, &modifiers, &character));
    };
    const t_atom_long others[] = {'a', 13, -4, -17};
    for (t_atom_long code : others) {
        SCOPED_TRACE(code);
        EXPECT_EQ(0, key(code)) << "not editing yet";
        EXPECT_EQ(0, filter(code));
    }
    TextfieldComponent *tf = field(b);
    ASSERT_NE(nullptr, tf);
    tf->mouseDown(gui_events::still_event(tf, {4, 4}, {}, 1.0f, juce::Time::getCurrentTime(), 1));
    tf->mouseUp(gui_events::still_event(tf, {4, 4}, {}, 0.0f, juce::Time::getCurrentTime(), 1));
    ASSERT_NE(nullptr, editorOf(b));
    message_fixture::Listener heard;
    heard.listen(grid);
    const t_atom_long every[] = {'a', 13, -4, -17, -9, -10, -15, -5};
    for (t_atom_long code : every) {
        SCOPED_TRACE(code);
        EXPECT_EQ(1, key(code));
        EXPECT_EQ(1, filter(code));
    }
    runQueue();
    EXPECT_EQ(std::vector<std::string>{}, heard.take()) << "the grid itself did nothing";
}

/* The scroll bar's repeat on the box's clock: time here is the test's own. */
class TablegridHeldArrow : public TablegridPaint, protected TestTime {
protected:
    void SetUp() override
    {
        TablegridPaint::SetUp();
        start_time();
    }
    void TearDown() override
    {
        TablegridPaint::TearDown();
        stop_time();
    }
};

TEST_F(TablegridHeldArrow, TheDownArrowHeldStepsAtOnceThenEvery200ThenEvery100Ms)
{
    lock(true);
    // The vertical bar is the right 18 pixels, its down arrow the bottom 16.
    t_object *b = gridBox(plainGridWith({{"rows", 400}, {"vscroll", 1}}));
    ASSERT_NE(nullptr, b);
    runQueue();
    message_fixture::Listener heard;
    heard.listen(jbox_get_object(b), 2, 2);
    std::vector<std::pair<int, std::string>> steps;
    const double pressed = elapsed();
    pressAt(b, 191, 142);
    tick_now();
    while (true) {
        runQueue();
        for (const std::string &line : heard.take())
            steps.emplace_back(static_cast<int>(elapsed() - pressed), line);
        if (elapsed() - pressed >= 1150) break;
        run_for(1);
    }
    releaseAt(b, 191, 142);
    const std::vector<std::pair<int, std::string>> want = {
        {0, "2: sync click 1 1 0 0"},    {200, "2: sync click 1 2 0 0"},
        {400, "2: sync click 1 3 0 0"},  {600, "2: sync click 1 4 0 0"},
        {800, "2: sync click 1 5 0 0"},  {900, "2: sync click 1 6 0 0"},
        {1000, "2: sync click 1 7 0 0"}, {1100, "2: sync click 1 8 0 0"}};
    EXPECT_EQ(want, steps);
    // Released: no more steps; the rows drawn are those from row 8.
    run_for(500);
    runQueue();
    EXPECT_EQ(std::vector<std::string>{}, heard.take());
    canvas->removeBoxComponent(b);
    object_free(b);
}

}  // namespace

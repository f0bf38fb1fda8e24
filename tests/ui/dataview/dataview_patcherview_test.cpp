// SPDX-License-Identifier: GPL-3.0-or-later
/* The data view component in a real patcher view: shown in a box by the table, told the
   table's settings in order, following the canvas' size, measuring in its own pixels under the
   view's zoom, the client's drawing through the view's context (a custom-painted column and
   over all cells), a section's icon, drops going to the client's receiver, a colour cell's
   popup closed when the view is obscured or goes, and the selection, rows, widths and editor
   asked by name. */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "support/console_capture.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/test_class.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/attached_listener.h"
#include "ui/dataview/jdataview_internal.h"
#include "zol_jsurface.h"
#include "zol_patcherview.h"
#include "support/gui/cell_parts.h"
#include "support/temp_folder.h"
#include "ui/colors/colorpopup.h"
#include "zol_path.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {
namespace dataview_patcherview_test {

using dataview_attached::Listener;
using dataview_attached::listener_class;

// A row reference here is the number itself cast to a pointer, so nothing is allocated or freed
// and two references to the same row compare equal. The tests number rows from 1, which keeps each
// row distinct from the null that ends the row arrays.
t_rowref rowref(t_ptr_int n)
{
    return reinterpret_cast<t_rowref>(n);
}

/* Rows show "r<n>"; the "paint" column is painted by the client, the "swatch" column asks for
   the cell kind the test sets and answers a green colour. */
struct Client {
    // Has to stay the first member: the same address is used as a `t_object *` by the kernel and
    // as a `Client *` by the message functions.
    t_object ob;
    t_atom_long kind;
    t_atom_long paintOver;
    t_object *receiver;
    // Borrowed from the fixture, which owns the vector. It is a pointer because `object_alloc`
    // hands out raw memory and runs no C++ constructor, so a vector held by value would not be
    // built.
    std::vector<std::string> *heard;
    t_object *paintedView;  // the view the last drawing call came with
    double paintedWidth, paintedHeight;
    int32_t paintedRow;
};

// Answers through the out parameters, reading `kind` afresh on each call, so a test can change the
// cell kind and redraw. It is registered as "swatch_rowcomponent", the name the fixture gives the
// swatch column.
void *client_kind(Client *x, t_symbol *, t_rowref, t_atom_long *kind, t_atom_long *options,
                  t_symbol **) noexcept
{
    *kind = x->kind;
    *options = 0;
    return nullptr;
}

// `count` works both ways: on entry it is the room in `av`, on return the number of atoms written.
void *client_value(Client *, t_symbol *column, t_rowref, t_atom_long *count, t_atom *av) noexcept
{
    // A colour needs four atoms, so with room for 3 the answer is a count of 0 and `av` stays
    // untouched, the same as for any column but "swatch".
    if (column != gensym("swatch") || *count < 4) {
        *count = 0;
        return nullptr;
    }
    const double green[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) atom_setfloat(&av[i], green[i]);
    *count = 4;
    return nullptr;
}

// Keeps no value and just logs the call; the popup test counts these "value" entries to prove that
// closing a popup commits nothing.
void *client_setvalue(Client *x, t_symbol *, t_rowref, t_atom_long, t_atom *) noexcept
{
    x->heard->push_back("value");
    return nullptr;
}

// Draws through whatever context the view has at that moment, and draws nothing when it has none.
// The context is borrowed, so it is not destroyed here.
void fill(t_object *view, double r, double g, double b, double x, double y, double w, double h)
{
    t_jgraphics *context = patcherview_get_jgraphics(view);
    if (!context) return;
    jgraphics_set_source_rgba(context, r, g, b, 1.0);
    jgraphics_rectangle(context, x, y, w, h);
    jgraphics_fill(context);
}

// Logs its arguments for the test to compare with the cell's real bounds, then paints in
// coordinates that start at the cell's own corner.
void *client_paintcell(Client *x, t_object *view, t_symbol *, t_rowref, double width,
                       double height, int32_t, int32_t row) noexcept
{
    x->heard->push_back("paintcell");
    x->paintedView = view;
    x->paintedWidth = width;
    x->paintedHeight = height;
    x->paintedRow = row;
    // Two pixels stay free on each side: a cell of 100 by 18 gets a 96 by 14 rectangle at (2, 2).
    // The test relies on this when it expects the corner pixel not to be blue.
    fill(view, 0, 0, 1, 2, 2, width - 4, height - 4);
    return nullptr;
}

// The answer is the flag's value carried in the returned pointer, not an address; the cast goes
// through `t_ptr_int` so that the integer has a pointer's width first.
void *client_haspaintover(Client *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->paintOver));
}

void *client_paintover(Client *x, t_object *view) noexcept
{
    x->heard->push_back("paintover");
    x->paintedView = view;
    // Covers x 200 to 219 and y 60 to 79 of the view, so the pixel (210, 70) read by the test lies
    // well inside.
    fill(view, 1, 0, 0, 200, 60, 20, 20);
    return nullptr;
}

void *client_dragreceiver(Client *x) noexcept
{
    return x->receiver;
}

t_class *client_class()
{
    // The class is made once, on the first call, and shared by the later tests. The names
    // "swatch_rowcomponent", "swatchvalue" and "paintcell" must match those the fixture sets on
    // its columns, or the table's messages find no method.
    static t_class *c = test_class_new("zt_dvp_client", sizeof(Client), [](t_class *k) {
        class_addcodemethod(k, as_method(dataview_attached::row_number_text), "getcelltext");
        class_addcodemethod(k, as_method(client_kind), "swatch_rowcomponent");
        class_addcodemethod(k, as_method(client_value), "getcellvalue");
        class_addcodemethod(k, as_method(client_setvalue), "swatchvalue");
        class_addcodemethod(k, as_method(client_paintcell), "paintcell");
        class_addcodemethod(k, as_method(client_haspaintover), "haspaintoverchildren");
        class_addcodemethod(k, as_method(client_paintover), "performpaintoverchildren");
        class_addcodemethod(k, as_method(client_dragreceiver), "dragreceiver");
    });
    return c;
}

/* A client that only gives texts. */
t_class *plain_client_class()
{
    // Uses `sizeof(Client)` although it has just one message, because `makeClient` casts the
    // object to `Client` and writes `heard`, and a test also sets `paintOver`.
    static t_class *c = test_class_new("zt_dvp_plainclient", sizeof(Client), [](t_class *k) {
        class_addcodemethod(k, as_method(dataview_attached::row_number_text), "getcelltext");
    });
    return c;
}

/* A box object that decides the view's size: what it was told last, and what it answers. The
   box makes its object, so the test reaches both through this record. */
struct SizerCall {
    int calls;
    double containerWidth, containerHeight, presetWidth, presetHeight;
    t_atom_long right, bottom;
    double answerWidth, answerHeight;
    t_ptr_int result;
};
// Shared by the sizer's method and the test. The test resets it to zeros before each measured
// resize; in that state `result` is 0, which declines to decide the size.
SizerCall sizer_call;

// Declared ahead because the two need each other: `sizer_new` allocates from the class, and the
// class is made with `sizer_new`.
t_class *sizer_class();

void *sizer_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(sizer_class());
}

// The two size pointers carry a preset in and the answer out, so the preset must be recorded
// before the answers overwrite it. The answers are written even when `result` is 0, which lets the
// test check that a declined size is ignored.
void *sizer_containersizechange(t_object *, double width, double height, double *outWidth,
                                double *outHeight, t_atom_long right, t_atom_long bottom) noexcept
{
    SizerCall &c = sizer_call;
    ++c.calls;
    c.containerWidth = width;
    c.containerHeight = height;
    c.presetWidth = *outWidth;
    c.presetHeight = *outHeight;
    c.right = right;
    c.bottom = bottom;
    *outWidth = c.answerWidth;
    *outHeight = c.answerHeight;
    return reinterpret_cast<void *>(c.result);
}

t_class *sizer_class()
{
    // Registering in the "box" name space is what lets a box find the class by its text. It
    // happens inside the static's initialiser, so once, and must have run before a "zt_dvp_sizer"
    // box is made.
    static t_class *c = [] {
        t_class *made = class_new("zt_dvp_sizer", as_method(sizer_new), nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addcodemethod(made, as_method(sizer_containersizechange), "containersizechange");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Looks through the desktop's top-level components and gives the first callout, or null when none
// is open. The result is not owned and should be used at once, since a dismissed callout is
// deleted later by the toolkit.
juce::CallOutBox *open_callout()
{
    auto &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto *box = dynamic_cast<juce::CallOutBox *>(desktop.getComponent(i))) return box;
    return nullptr;
}

class DataViewInPatcherView : public textfield_fixture::TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        // A failed ASSERT in the base `SetUp` returns from that function alone, so without this
        // check the setup would go on with no view.
        if (HasFatalFailure()) return;
        table = jdataview_new();
        ASSERT_NE(nullptr, table);
        // Needs the table to exist already, since it hands the client to it.
        makeClient(client_class());
        name = jdataview_addcolumn(table, gensym("name"), nullptr);
        paint = jdataview_addcolumn(table, gensym("paint"), nullptr);
        swatch = jdataview_addcolumn(table, gensym("swatch"), nullptr);
        jcolumn_setcustompaint(paint, gensym("paintcell"));
        jcolumn_setrowcomponentmsg(swatch, gensym("swatch_rowcomponent"));
        jcolumn_setvaluemsg(swatch, gensym("swatchvalue"), nullptr, nullptr);
        for (t_ptr_int n = 1; n <= 3; ++n) jdataview_addrow(table, rowref(n));
        // Attached before the table is shown, so `passedOn` also catches the settings sent at the
        // moment of showing. A test that wants just those clears the vector first.
        listener = static_cast<Listener *>(object_alloc(listener_class()));
        listener->heard = &passedOn;
        object_attach_byptr_register(listener, table, gensym("nobox"));
        box = placedBox("zptest table", {20, 20, 330, 140});
        ASSERT_NE(nullptr, box);
    }
    // Undoes the setup from the outside in: view, popup, listener, table, client. The listener is
    // detached while the table still exists, and the table goes before the client it asks for its
    // cells. The null checks matter because `SetUp` may have stopped halfway.
    void TearDown() override
    {
        if (table && view) jdataview_patcherinvis(table, view);
        if (juce::CallOutBox *open = open_callout()) open->dismiss();
        // Dismissing a callout takes effect once messages have run, so this waits until it has
        // really left the desktop rather than letting it reach into the next test.
        gui_wait::waitFor([] { return open_callout() == nullptr; });
        if (listener) {
            object_detach_byptr(listener, table);
            object_free(listener);
        }
        if (table) object_free(table);
        if (client) object_free(client);
        TextfieldTest::TearDown();
    }
    // An object box of that text at that place and size.
    t_object *placedBox(const char *text, std::array<double, 4> rect)
    {
        // The box is first made at its position; the size comes with the attribute, and
        // `updateBounds` brings the component in line with it straight away instead of at some
        // later update.
        t_object *made = boxOf("newobj", text, rect[0], rect[1]);
        if (!made) return nullptr;
        object_attr_setdouble_array(made, gensym("patching_rect"), 4, rect.data());
        comp(made)->updateBounds();
        return made;
    }
    // May also be called in the middle of a test to swap the client under a table that is being
    // shown. `heard` is set before the table learns of the client, because the client's methods
    // write to it without a null check.
    void makeClient(t_class *c)
    {
        if (client) object_free(client);
        client = static_cast<Client *>(object_alloc(c));
        client->heard = &heard;
        jdataview_setclient(table, &client->ob);
    }
    // The table shown in the box of the real view; its component.
    DataViewComponent *show() { return show(box); }
    // The cast gives null when no data view component was made for this view, which the callers
    // catch with their ASSERT on the result.
    DataViewComponent *show(t_object *in)
    {
        jdataview_patchervis(table, view, in);
        shown = dynamic_cast<DataViewComponent *>(jdataview_getview(table, view));
        return shown;
    }
    // Paints synchronously, so the client's painting messages are in `heard` when this returns.
    // Pixel coordinates of the image equal the component's local ones.
    juce::Image snapshot() { return shown->createComponentSnapshot(shown->getLocalBounds()); }
    // Position in the table's own column order, as `cellBounds` takes it, or -1 for a column the
    // table does not hold.
    int columnIndex(t_jcolumn *c)
    {
        for (int32_t i = 0; i < jdataview_getnumcolumns(table); ++i)
            if (jdataview_getnthcolumn(table, i) == c) return i;
        return -1;
    }

    // `heard` is what the table asked of the client, `passedOn` what it told its attached
    // listener.
    std::vector<std::string> heard, passedOn;
    t_object *table = nullptr;
    Client *client = nullptr;
    Listener *listener = nullptr;
    t_jcolumn *name = nullptr, *paint = nullptr, *swatch = nullptr;
    t_object *box = nullptr;
    // Not cleared when the view is hidden: several tests go on reading the component after
    // `jdataview_patcherinvis`.
    DataViewComponent *shown = nullptr;
};

TEST_F(DataViewInPatcherView, TheBoxHoldsTheViewWhichHearsTheTablesSettingsInOrder)
{
    jdataview_setusecharheightfont(table, 1);
    jdataview_setscrollvisible(table, 0, 0);
    jdataview_sortcolumn(table, gensym("name"), 1);  // no view yet: waits for the first
    jdataview_setstyleobject(table, &listener->ob);
    // Drops what the setters above sent, so the comparison below covers exactly the messages of
    // the showing, in their order.
    passedOn.clear();
    ASSERT_NE(nullptr, show());
    EXPECT_EQ(&listener->ob, shown->getStyleObject()) << "the menu cells' styles";
    EXPECT_EQ(comp(box), shown->getParentComponent());
    EXPECT_EQ(view, shown->getPatcherView());
    EXPECT_EQ((std::vector<std::string>{"usecharheight", "rowheightchanged", "fontnamechanged",
                                        "fontsizechanged", "canselectchanged", "update",
                                        "keyfocuschanged", "borderchanged", "sortcolumn"}),
              passedOn);
    // False counts hidden columns as well.
    EXPECT_EQ(3, shown->getListBox().getHeader().getNumColumns(false));
    EXPECT_EQ(int(jcolumn_getid(name)), shown->getListBox().getHeader().getSortColumnId());
    EXPECT_FALSE(shown->getListBox().getViewport()->isVerticalScrollBarShown());
    EXPECT_FALSE(shown->getListBox().getViewport()->isHorizontalScrollBarShown());

    // Gone from the view: the table no longer reaches it.
    jdataview_patcherinvis(table, view);
    EXPECT_EQ(nullptr, jdataview_getview(table, view));
    EXPECT_EQ(nullptr, shown->getTable());
    passedOn.clear();
    jdataview_addrow(table, rowref(4));
    EXPECT_TRUE(passedOn.empty());
}

TEST_F(DataViewInPatcherView, ATableThatAutoSizesFollowsTheCanvas)
{
    // With both flags set the view takes the canvas' full size, 420 by 310, and not that less the
    // box's offset of 20.
    jdataview_setautosizeright(table, 1);
    jdataview_setautosizebottom(table, 1);
    ASSERT_NE(nullptr, show());
    canvas->setSize(420, 310);
    EXPECT_EQ(420, shown->getWidth());
    EXPECT_EQ(310, shown->getHeight());
    jdataview_patcherinvis(table, view);  // no longer follows
    canvas->setSize(380, 300);
    EXPECT_EQ(420, shown->getWidth());
}

TEST_F(DataViewInPatcherView, TheHoldingBoxsObjectDecidesTheSizeWhenItAnswers)
{
    // Called for its side effect: the class has to be registered before the next line makes a box
    // by its name.
    sizer_class();
    t_object *sized = placedBox("zt_dvp_sizer", {40, 30, 200, 100});
    ASSERT_NE(nullptr, sized);
    // Just one direction is switched on, so the sizer must hear `right` 1 and `bottom` 0; setting
    // both would not show a mix-up of the two.
    jdataview_setautosizeright(table, 1);
    sizer_call = SizerCall{};
    ASSERT_NE(nullptr, show(sized));
    ASSERT_EQ(comp(sized), shown->getParentComponent());
    struct Case {
        const char *what;
        t_ptr_int result;
        double width, height;
        bool taken;
        bool complaint;
    };
    const double nan = std::nan("");
    // An accepted size is rounded to the nearest pixel: 250.4 by 90.6 becomes 250 by 91. One bad
    // number refuses the whole answer, so "negative" keeps the width of 150 although its 120 would
    // do. Declining is legal and must stay silent in the console.
    for (const Case &c : {Case{"answered", 1, 250.4, 90.6, true, false},
                          Case{"declined", 0, 300, 120, false, false},
                          Case{"not a number", 1, nan, 80, false, true},
                          Case{"negative", 1, 120, -5, false, true},
                          Case{"huge", 1, 1e300, 80, false, true}}) {
        SCOPED_TRACE(c.what);
        // Each round starts from a known size, otherwise the 250 by 91 accepted in the first would
        // become the preset of the next. The record is reset after this, so `calls` counts the
        // canvas' resize alone.
        shown->setSize(150, 70);
        sizer_call = SizerCall{};
        sizer_call.answerWidth = c.width;
        sizer_call.answerHeight = c.height;
        sizer_call.result = c.result;
        ConsoleCapture console;
        // The width grows by 10 each round because the height stays at 310 from the first round
        // on, and setting an unchanged size would send no resize.
        canvas->setSize(canvas->getWidth() + 10, 310);
        EXPECT_EQ(1, sizer_call.calls);
        EXPECT_EQ(double(canvas->getWidth()), sizer_call.containerWidth);
        EXPECT_EQ(310.0, sizer_call.containerHeight);
        EXPECT_EQ(150.0, sizer_call.presetWidth) << "preset to the view's own size";
        EXPECT_EQ(70.0, sizer_call.presetHeight);
        EXPECT_EQ(1, sizer_call.right);
        EXPECT_EQ(0, sizer_call.bottom);
        EXPECT_EQ(c.taken ? 250 : 150, shown->getWidth());
        EXPECT_EQ(c.taken ? 91 : 70, shown->getHeight());
        bool complained = false;
        for (const CapturedLine &line : console.lines())
            complained |= line.text.find("containersizechange") != std::string::npos &&
                          line.text.find("out of range") != std::string::npos;
        EXPECT_EQ(c.complaint, complained) << console.joined();
    }
    jdataview_patcherinvis(table, view);
}

TEST_F(DataViewInPatcherView, WidthsAreMeasuredInTheComponentsOwnPixelsUnderZoom)
{
    object_attr_setfloat(view, gensym("zoomfactor"), 2.0);
    ASSERT_NE(nullptr, show());
    name->width = 0;  // the setter refuses it; a client writing the field does not
    t_jdataview_section *s = jdataview_getnthsection(table, 0);
    const int id = int(jcolumn_getid(name));
    EXPECT_EQ(juce::AffineTransform::scale(2.0f), shown->getTransform());
    // Under the transform a width of 100 own pixels already appears as 200 on the canvas. Once the
    // transform is taken off, the same column needs 100 x 2 = 200 own pixels.
    EXPECT_EQ(100, shown->columnAutoSizeWidth(s, id)) << "the box's zoom already scales it";
    object_method(view, gensym("setcontainedcomponentnotransform"), box, shown);
    EXPECT_EQ(200, shown->columnAutoSizeWidth(s, id)) << "shown without the zoom";
    object_method(view, gensym("setcontainedcomponent"), box, shown);
}

TEST_F(DataViewInPatcherView, TheClientPaintsItsColumnsCellsThroughTheViewsContext)
{
    ASSERT_NE(nullptr, show());
    const juce::Rectangle<int> cell = shown->cellBounds(1, columnIndex(paint));
    ASSERT_FALSE(cell.isEmpty());
    const juce::Image image = snapshot();
    ASSERT_NE(heard.end(), std::find(heard.begin(), heard.end(), "paintcell"));
    EXPECT_EQ(view, client->paintedView);
    EXPECT_EQ(cell.getWidth(), int(client->paintedWidth));
    EXPECT_EQ(cell.getHeight(), int(client->paintedHeight));
    EXPECT_EQ(nullptr, patcherview_get_jgraphics(view)) << "the context is put back";
    EXPECT_EQ(juce::Colour(0xff0000ff), image.getPixelAt(cell.getCentreX(), cell.getCentreY()));
    EXPECT_NE(juce::Colour(0xff0000ff), image.getPixelAt(cell.getX(), cell.getY()))
        << "the client's inset is kept";

    // A client without the message: the cell is left to its ground.
    makeClient(plain_client_class());
    // Cleared after the swap, so the count covers the second snapshot alone.
    heard.clear();
    const juce::Image plain = snapshot();
    EXPECT_EQ(0, std::count(heard.begin(), heard.end(), "paintcell"));
    EXPECT_NE(juce::Colour(0xff0000ff), plain.getPixelAt(cell.getCentreX(), cell.getCentreY()));
}

TEST_F(DataViewInPatcherView, TheClientPaintsOverTheCellsOnlyWhenItSaysSo)
{
    ASSERT_NE(nullptr, show());
    struct Case {
        t_class *(*kind)();
        t_atom_long says;
        bool painted;
    };
    // The third case sets the flag to 1 on a client without the message, showing that the table
    // goes by the message's answer and that a client lacking it counts as no.
    for (const Case &c : {Case{client_class, 1, true}, Case{client_class, 0, false},
                          Case{plain_client_class, 1, false}}) {
        SCOPED_TRACE(c.says);
        makeClient(c.kind());
        client->paintOver = c.says;
        heard.clear();
        const juce::Image image = snapshot();
        const bool over = std::find(heard.begin(), heard.end(), "paintover") != heard.end();
        EXPECT_EQ(c.painted, over);
        // Compares two truth values, so the cases that should not paint fail if the pixel is red
        // after all.
        EXPECT_EQ(c.painted, image.getPixelAt(210, 70) == juce::Colour(0xffff0000));
        if (c.painted) {
            EXPECT_EQ(view, client->paintedView);
        }
        EXPECT_EQ(nullptr, patcherview_get_jgraphics(view));
    }
}

TEST_F(DataViewInPatcherView, ASectionsIconIsDrawnInItsBar)
{
    t_jsurface *icon = jgraphics_image_surface_create(0, 8, 8);
    ASSERT_NE(nullptr, icon);
    {
        // The scope ends with the context destroyed, so drawing is finished before the surface is
        // given to a section.
        t_jgraphics *g = jgraphics_create(icon);
        jgraphics_set_source_rgba(g, 1, 0, 1, 1);
        jgraphics_rectangle(g, 0, 0, 8, 8);
        jgraphics_fill(g);
        jgraphics_destroy(g);
    }
    t_jdataview_section *s = jdataview_newsection(table, "Icons", nullptr, icon, 1, 1);
    t_jdataview_section *bare = jdataview_newsection(table, "Bare", nullptr, nullptr, 1, 1);
    ASSERT_NE(nullptr, show());
    EXPECT_TRUE(shown->getSectionIcon(bare).isNull());
    const juce::Image drawn = shown->getSectionIcon(s);
    ASSERT_EQ(8, drawn.getWidth());
    EXPECT_EQ(juce::Colour(0xffff00ff), drawn.getPixelAt(4, 4));
    // The bar of the section: its icon at x 26, inset 2 from the top.
    HierarchicalTableListBox &list = shown->getListBox();
    // A section's bar is the flat row just above its first row, hence the minus one. Adding the
    // list's position turns list coordinates into those of the snapshot.
    const int flat = list.rowForSectionRow(s, 0) - 1;
    const juce::Rectangle<int> bar = list.getRowPosition(flat, true) + list.getPosition();
    const juce::Image image = snapshot();
    // 28 is two pixels into the icon, which spans x 26 to 33 of the bar.
    EXPECT_EQ(juce::Colour(0xffff00ff), image.getPixelAt(bar.getX() + 28, bar.getCentreY()));
    const juce::Rectangle<int> bareBar =
        list.getRowPosition(list.rowForSectionRow(bare, 0) - 1, true) + list.getPosition();
    EXPECT_NE(juce::Colour(0xffff00ff),
              image.getPixelAt(bareBar.getX() + 28, bareBar.getCentreY()));
    // The view goes first, so no later paint of it can ask for the icon once the surface is
    // destroyed.
    jdataview_patcherinvis(table, view);
    jgraphics_surface_destroy(icon);
}

TEST_F(DataViewInPatcherView, DropsGoToTheObjectTheClientNames)
{
    ASSERT_NE(nullptr, show());
    // The plain assignment makes the compiler check that the component is a drop target.
    juce::DragAndDropTarget *target = shown;
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(view, shown->getRecipientView());
    // Set after the view is shown: the receiver is asked for at the time of the drop, not fixed at
    // showing.
    client->receiver = &listener->ob;
    EXPECT_EQ(&listener->ob, shown->getRecipientObject());
    makeClient(plain_client_class());
    EXPECT_EQ(nullptr, shown->getRecipientObject()) << "a client without a receiver";
}

TEST_F(DataViewInPatcherView, HidingTheViewClosesAColourPopupWithoutCommitting)
{
    client->kind = JCOLUMN_COMPONENT_COLOR;
    ASSERT_NE(nullptr, show());
    jdataview_redraw(table);
    // The cells' components come with a later update, so they are waited for rather than expected
    // right after the redraw.
    ASSERT_TRUE(gui_wait::waitFor(
        [this] { return shown->cellComponent(gensym("swatch"), rowref(1)) != nullptr; }));
    juce::Component *cell = shown->cellComponent(gensym("swatch"), rowref(1));
    const juce::Image swatchImage = cell->createComponentSnapshot(cell->getLocalBounds());
    EXPECT_EQ(juce::Colour(0xff00ff00),
              swatchImage.getPixelAt(cell->getWidth() / 2, cell->getHeight() / 2));
    const t_atom_long boxes = jpatcher_get_count(p);

    // Obscured, then hidden: each closes the open popup, and nothing was sent.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Looked up anew in each round instead of keeping the first pointer, as the list may
        // replace its cell components. The name hides the fixture's column of the same name.
        auto *swatch = dynamic_cast<ColorCustomComponent *>(
            shown->cellComponent(gensym("swatch"), rowref(1)));
        ASSERT_NE(nullptr, swatch);
        swatch->setPopupHidAt(0);
        const juce::Point<float> middle(swatch->getWidth() / 2.0f, swatch->getHeight() / 2.0f);
        // The click is delivered straight to the component as a press and a release, without the
        // system's pointer, so the popup can be checked right after.
        swatch->mouseDown(gui_events::still_event(swatch, middle,
                                                  juce::ModifierKeys::leftButtonModifier, 1.0f,
                                                  juce::Time::getCurrentTime(), 1));
        swatch->mouseUp(gui_events::still_event(swatch, middle, juce::ModifierKeys(), 1.0f,
                                                juce::Time::getCurrentTime(), 1));
        ASSERT_NE(nullptr, colorpopup_current());
        EXPECT_EQ(swatch, shown->getPopupCell());
        EXPECT_EQ(boxes, jpatcher_get_count(p)) << "the hidden well is not the document's";
        if (round == 0) {
            // Saved while the popup is open: the file holds no colour well.
            TempFolder folder;
            int16_t path = 0;
            ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, nullptr));
            ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(p, nullptr, "table.zolpat", path));
            std::ifstream file(folder.path() + "/table.zolpat");
            const std::string text((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
            // Finding the box's text proves that the file was written and read, which gives the
            // absence of "colorwell" below its meaning.
            EXPECT_NE(std::string::npos, text.find("zptest table"));
            EXPECT_EQ(std::string::npos, text.find("colorwell"));
        }
        // Hiding has to be the last round, since it takes the table off the view and there would
        // be no cell left to click.
        if (round == 0) jdataview_obscuring(table, view);
        else jdataview_patcherinvis(table, view);
        EXPECT_EQ(nullptr, shown->getPopupCell());
        EXPECT_EQ(nullptr, colorpopup_current());
    }
    EXPECT_EQ(0, std::count(heard.begin(), heard.end(), "value"));
}

TEST_F(DataViewInPatcherView, SelectionRowsWidthsAndTheEditorByName)
{
    t_jdataview_section *more = jdataview_newsection(table, "more", nullptr, nullptr, 1, 1);
    jdataview_addrowtosection(table, more, rowref(11));
    jdataview_addrowtosection(table, more, rowref(12));
    ASSERT_NE(nullptr, show());
    EXPECT_FALSE(shown->hasSelectedRows());
    EXPECT_EQ(nullptr, shown->getSelectedRowIds());
    // Rows of two sections, chosen out of order, come in the table's order.
    jdataview_setcanselect(table, 1);
    jdataview_selectrowinview(table, shown, rowref(12), 0);
    // The last argument of 1 adds to the selection where 0 replaced it, so row 12 stays selected
    // and the count is 2.
    jdataview_selectrowinview(table, shown, rowref(2), 1);
    EXPECT_TRUE(shown->hasSelectedRows());
    ASSERT_EQ(2, shown->getNumSelectedRows());
    // The array ends with a null and belongs to the caller, who frees it with `sysmem_freeptr`;
    // with nothing selected the result is null instead of an empty array.
    t_rowref *rows = shown->getSelectedRowIds();
    ASSERT_NE(nullptr, rows);
    EXPECT_EQ(rowref(2), rows[0]);
    EXPECT_EQ(rowref(12), rows[1]);
    EXPECT_EQ(nullptr, rows[2]);
    sysmem_freeptr(rows);
    EXPECT_EQ(2, jdataview_selectedrowcountforview(table, view));

    // Starts at -1 so that a count which was not written shows up.
    int32_t count = -1;
    rows = shown->getAllRowIds(more, &count);
    ASSERT_NE(nullptr, rows);
    EXPECT_EQ(2, count);
    EXPECT_EQ(rowref(11), rows[0]);
    EXPECT_EQ(nullptr, rows[2]);
    sysmem_freeptr(rows);
    EXPECT_EQ(nullptr, shown->getAllRowIds(reinterpret_cast<t_jdataview_section *>(table), &count));
    EXPECT_EQ(0, count) << "not a section of the table";

    // The header as the user left it: moved, resized, one column hidden.
    juce::TableHeaderComponent &header = shown->getListBox().getHeader();
    header.moveColumn(int(jcolumn_getid(swatch)), 0);
    header.setColumnWidth(int(jcolumn_getid(name)), 66);
    header.setColumnVisible(int(jcolumn_getid(paint)), false);
    t_dictionary *widths = dictionary_new();
    shown->saveColumnWidths(widths);
    int32_t keyCount = 0;
    t_symbol **keys = nullptr;
    // The order of the keys carries the order of the columns: moving swatch to the front of name,
    // paint, swatch gives swatch, name, paint. The key array is released with its own call, apart
    // from the dictionary.
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getkeys_ordered(widths, &keyCount, &keys));
    std::vector<std::string> order;
    for (int32_t i = 0; i < keyCount; ++i) order.push_back(keys[i]->s_name);
    dictionary_freekeys(widths, keyCount, keys);
    EXPECT_EQ((std::vector<std::string>{"swatch", "name", "paint"}), order);
    t_atom_long width = -1;
    dictionary_getlong(widths, gensym("name"), &width);
    EXPECT_EQ(66, width);
    // `width` still holds 66 here, so a hidden column left out of the dictionary would fail the
    // check for 0.
    dictionary_getlong(widths, gensym("paint"), &width);
    EXPECT_EQ(0, width) << "a hidden column";
    object_free(widths);

    // A text cell's editor with the focus is the editing cell's editor.
    EXPECT_EQ(nullptr, shown->getEditingCellEditor());
    // The client now answers with another cell kind; the redraw makes the table ask again and
    // replace the cell's component.
    client->kind = JCOLUMN_COMPONENT_TEXTEDITOR;
    jdataview_redraw(table);
    juce::Component *cell = shown->cellComponent(gensym("swatch"), rowref(1));
    ASSERT_NE(nullptr, cell);
    juce::TextEditor *editor = cell_editor(cell);
    ASSERT_NE(nullptr, editor);
    editor->grabKeyboardFocus();
    // Focus arrives through the window system and may take a moment, and the editor counts as the
    // editing one just while it has the focus.
    ASSERT_TRUE(gui_wait::waitFor([editor] { return editor->hasKeyboardFocus(false); }));
    EXPECT_EQ(editor, shown->getEditingCellEditor());
    EXPECT_EQ(1, jdataview_iscelltextselected(table, 1));
    editor->giveAwayKeyboardFocus();
    EXPECT_EQ(nullptr, shown->getEditingCellEditor());
}

}  // namespace dataview_patcherview_test
}  // namespace

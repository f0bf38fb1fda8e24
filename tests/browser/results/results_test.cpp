// SPDX-License-Identifier: GPL-3.0-or-later
/* The results box and its list in a real patcher view: rows asked of the controller under the
   box's prefix (names kept per suffix), the "selected" attribute both ways, refresh and its
   notification, painting (frames, texts freed when the controller says so, text at the top
   left), clicks on the submenu zone, double-clicks, context menus, drags, popups without a
   controller, the object search as a controller with its shipped colours, and webtest. */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "browser/results/ResultsComponent.h"
#include "browser/results/results_box.h"
#include "graphics/colors/colorregistry_internal.h"
#include "patcher/document/drag/jdrag.h"
#include "support/console_capture.h"
#include "support/gui/mouse_events.h"
#include "tests/browser/results/results_fixture.h"
#include "ui/widgets/dragrecipient.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "zol_atomarray.h"
#include "zol_jcolor.h"
#include "zol_hashtab.h"

namespace {
namespace results_list_test {

using results_fixture::Controller;
using results_fixture::ResultsTest;

// Drives the list without waiting for the message loop: content is updated on the spot, mouse
// events are passed straight to a row component, and rows are painted into an image.
class ResultsList : public ResultsTest {
protected:
    ResultsComponent *list(t_object *b)
    {
        ResultsComponent *c = results_box_component(b);
        // Makes the list ask for its row count and build its row components now. A test can then
        // use rows right after making a box, or after changing the controller's count.
        if (c) c->getList().updateContent();
        return c;
    }
    ResultsRowComponent *row(ResultsComponent *c, int r)
    {
        // Null when the list holds no component for that row, for example one scrolled out of
        // sight, or when the component is of another type. Tests assert on it before they press
        // anything.
        return dynamic_cast<ResultsRowComponent *>(c->getList().getComponentForRowNumber(r));
    }
    static juce::MouseEvent press(juce::Component *on, float x, float y, int clicks,
                                  juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return gui_events::still_event(on, {x, y}, mods, 1.0f, juce::Time::getCurrentTime(),
                                       clicks);
    }
    static std::vector<t_atom_long> selected(t_object *b)
    {
        return results_fixture::selected_of(b);
    }
    // Row r painted alone, 200 pixels wide, on a transparent image.
    static juce::Image painted(ResultsComponent *c, int r, int height)
    {
        juce::Image image(juce::Image::ARGB, 200, height, true);
        juce::Graphics g(image);
        // Calls the model's paintRow directly, as an unselected row at the image's origin. Pixel x
        // is thus the distance from the row's left edge, with no list, scroll bar or row component
        // drawn over it.
        c->getModel().paintRow(g, r, 200, height, false, 0);
        return image;
    }
    // Sets the attribute as a patch would, rather than calling the list. An empty vector passes a
    // count of 0, which clears the selection.
    void select(t_object *b, std::vector<t_atom_long> rows)
    {
        std::vector<t_atom> atoms(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) atom_setlong(&atoms[i], rows[i]);
        object_attr_setvalueof(b, gensym("selected"), int32_t(atoms.size()), atoms.data());
    }
};

TEST_F(ResultsList, RowsComeFromTheControllerUnderTheBoxsPrefix)
{
    // A second controller whose class answers the "results" prefix only. Bound to its own name, it
    // lets the second case separate a wrong prefix from a missing controller: the object is found
    // and has a count of 4, yet the box's "filtertab_count" meets no handler and the list stays
    // empty.
    Controller *filtertab = makeController(
        test_class_new("zt_results_only", sizeof(Controller),
                       [](t_class *k) { results_fixture::add_protocol(k, "results"); }),
        "zt_results_other");
    struct Case {
        const char *attributes;
        int rows;
    } cases[] = {
        {"@controllername zt_results_ctl", 4},
        {"@controllername zt_results_other @prefix filtertab", 0},  // answers "results_" only
        {"@controllername zt_results_nobody", 0},                   // unbound
        {"", 0},
    };
    // Both counts are set before a box is made, so the zeros expected below come from the prefix
    // or the name and not from an empty controller.
    controller->count = 4;
    filtertab->count = 4;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attributes);
        t_object *b = box("results", c.attributes);
        ASSERT_NE(nullptr, b);
        ResultsComponent *shown = list(b);
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(c.rows, shown->getModel().getNumRows());
        EXPECT_EQ(c.rows, shown->getList().getNumRowsOnScreen() > 0 ? c.rows : 0);
    }
}

TEST_F(ResultsList, ANegativeCountIsNoRows)
{
    // The count arrives from outside as a signed number, and a list cannot use a negative one, so
    // the model has to turn -5 into 0 before the list sees it.
    controller->count = -5;
    t_object *b = box("results", "@controllername zt_results_ctl");
    ASSERT_NE(nullptr, list(b));
    EXPECT_EQ(0, list(b)->getModel().getNumRows());
}

// A message symbol is made from the prefix in force when its suffix is first needed, and is then
// kept. Filling the list needs "count", so that one is fixed as "results_count". "itemselected" is
// first asked for after the change to "filtertab" and stays "filtertab_itemselected" even when the
// prefix is set back. Each suffix thus follows its own moment of first use, not the current
// attribute.
TEST_F(ResultsList, MessageNamesAreKeptPerSuffix)
{
    controller->count = 3;
    t_object *b = box("results", "@controllername zt_results_ctl");
    ResultsComponent *shown = list(b);
    ASSERT_NE(nullptr, shown);
    ASSERT_EQ(3, shown->getModel().getNumRows());
    object_attr_setsym(b, gensym("prefix"), gensym("filtertab"));
    EXPECT_EQ(3, shown->getModel().getNumRows()) << "count was named under the old prefix";
    EXPECT_STREQ("filtertab_itemselected", shown->getModel().message("itemselected")->s_name);
    EXPECT_STREQ("results_count", shown->getModel().message("count")->s_name);
    object_attr_setsym(b, gensym("prefix"), gensym("results"));
    EXPECT_STREQ("filtertab_itemselected", shown->getModel().message("itemselected")->s_name);
    EXPECT_STREQ("results_itemsubmenucount",
                 shown->getModel().message("itemsubmenucount")->s_name);
    // A box made with another prefix names all its messages by it.
    t_object *tabs = box("results", "@controllername zt_results_ctl @prefix filtertab");
    ASSERT_NE(nullptr, list(tabs));
    EXPECT_STREQ("filtertab_count", list(tabs)->getModel().message("count")->s_name);
    EXPECT_STREQ("filtertab_itemsubmenupopup",
                 list(tabs)->getModel().message("itemsubmenupopup")->s_name);
}

TEST_F(ResultsList, SelectedIsTheListsSelectionBothWays)
{
    controller->count = 4;
    t_object *b = box("results", "@controllername zt_results_ctl @multiselect 1");
    ResultsComponent *shown = list(b);
    ASSERT_NE(nullptr, shown);
    heard.clear();
    // With 4 rows the valid indices are 0 to 3, so 5 is dropped, and the repeated 2 counts once.
    // What remains is {2}, reported to the controller by a single "itemselected 2".
    select(b, {5, 2, 2});
    EXPECT_EQ((std::vector<t_atom_long>{2}), selected(b));
    EXPECT_EQ((std::vector<std::string>{"itemselected 2"}),
              std::vector<std::string>(heard.begin() + long(heard.size()) - 1, heard.end()));
    EXPECT_EQ(1u, heardCount("itemselected 2"));

    controller->count = 8;
    // The list must learn of the new count first: row 7 exists only once it knows of 8 rows, and
    // would otherwise be dropped as 5 was above.
    shown->getList().updateContent();
    heard.clear();
    select(b, {1, 2, 7});
    EXPECT_EQ((std::vector<t_atom_long>{1, 2, 7}), selected(b));
    heard.clear();
    // The list has no selected row now. Its "no row" value, -1, must not reach the controller as
    // if it were a row.
    select(b, {});
    EXPECT_TRUE(selected(b).empty());
    EXPECT_EQ(0u, heardCount("itemselected -1")) << "an empty selection reports nothing";
}

// The notification belongs to the box, not to its component. The first half uses a box that has no
// component at all and still expects "results_refreshed"; the second uses a shown box, where
// refresh has a selection to clear as well.
TEST_F(ResultsList, RefreshNotifiesWithOrWithoutAView)
{
    std::vector<std::string> notices;
    auto *listener = static_cast<results_fixture::Listener *>(
        object_alloc(results_fixture::listener_class()));
    listener->heard = &notices;
    // A box made in a patcher no view shows.
    t_object *hidden = newobject_strformat(patcher(), "%s",
                                           "@zolclass results @controllername zt_results_ctl");
    ASSERT_NE(nullptr, hidden);
    EXPECT_EQ(nullptr, results_box_component(hidden));
    object_attach_byptr_register(listener, hidden, gensym("nobox"));
    object_method(hidden, gensym("refresh"));
    EXPECT_EQ((std::vector<std::string>{"results_refreshed"}), notices);
    // Detached before the listener is used on the next box, so that the notices counted below come
    // from one box at a time.
    object_detach_byptr(listener, hidden);

    controller->count = 5;
    t_object *b = box("results", "@controllername zt_results_ctl");
    ASSERT_NE(nullptr, list(b));
    // The selection is set before the listener is attached, so that the second notice counted
    // below can come only from the refresh and not from setting the attribute.
    select(b, {3});
    object_attach_byptr_register(listener, b, gensym("nobox"));
    object_method(b, gensym("refresh"));
    // The vector was not cleared in between: one notice from the hidden box and one from this box
    // make 2.
    EXPECT_EQ(2u, notices.size());
    EXPECT_TRUE(selected(b).empty()) << "refresh deselects";
    object_detach_byptr(listener, b);
    object_free(listener);
}

TEST_F(ResultsList, AFrameIsDrawnOnlyWhenItsAlphaIsNotZero)
{
    controller->count = 2;
    t_object *b = box("results", "@controllername zt_results_ctl");
    ResultsComponent *shown = list(b);
    ASSERT_NE(nullptr, shown);
    // The same row is painted with both alphas, so the background and text checks in the loop also
    // show that the frame changes neither of them.
    for (double alpha : {0.0, 1.0}) {
        SCOPED_TRACE(alpha);
        controller->frameAlpha = alpha;
        const juce::Image image = painted(shown, 0, 22);
        // Samples at x 0, 1 and 2 halfway down the row show where the outline ends: 0 and 1 take
        // the frame's red, 2 is background again. The sample at 150 lies well to the right of the
        // short text "row 0".
        const juce::Colour edge = image.getPixelAt(0, 10), inside = image.getPixelAt(1, 10);
        const juce::Colour within = image.getPixelAt(2, 10), centre = image.getPixelAt(150, 11);
        EXPECT_EQ(juce::Colours::white, centre);
        EXPECT_EQ(juce::Colours::white, within) << "the outline is 2 pixels";
        // The row's text, black, from 5 pixels in.
        int dark = 0, before = 0;
        // The scan covers y 2 to 19 of a row 22 high and starts at x 2, which leaves the 2-pixel
        // outline out. Pixels at x 2 to 4 count as before the text, those at 5 to 59 as the text
        // itself. The threshold of 10 asks for real glyphs without depending on a font's exact
        // shape.
        for (int y = 2; y < 20; ++y)
            for (int x = 2; x < 60; ++x)
                (x < 5 ? before : dark) += image.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
        EXPECT_GT(dark, 10);
        EXPECT_EQ(0, before);
        if (alpha == 0.0) {
            EXPECT_EQ(juce::Colours::white, edge);
        } else {
            EXPECT_EQ(juce::Colour(0xffff0000), edge);
            EXPECT_EQ(juce::Colour(0xffff0000), inside);
        }
    }
}

// Ownership of a text follows the controller's flag on each call. The pass with 1 hands out
// allocated blocks that the list must free; the pass with 0 hands out a static buffer that must be
// left alone.
TEST_F(ResultsList, TextsAreFreedOnlyWhenTheControllerSaysSo)
{
    ConsoleCapture console;
    std::vector<void *> allocated;
    controller->allocated = &allocated;
    controller->count = 3;
    t_object *b = box("results", "@controllername zt_results_ctl");
    ResultsComponent *shown = list(b);
    ASSERT_NE(nullptr, shown);
    for (char allocate : {char(1), char(0)}) {
        SCOPED_TRACE(int(allocate));
        controller->allocate = allocate;
        // Kept texts freed by the list would be reported as bad frees here.
        const juce::Image image = shown->createComponentSnapshot(shown->getLocalBounds());
        EXPECT_TRUE(image.isValid());
        (void)painted(shown, 1, 22);  // a row painted alone frees its text too
    }
    // The vector is local to this test and the controller lives until TearDown, so the pointer is
    // taken away before the vector is destroyed.
    controller->allocated = nullptr;
    // Looks for console messages that name sysmem_freeptr. None may have been posted in either
    // pass.
    EXPECT_EQ(0u, console.count("sysmem_freeptr")) << console.joined();
    // Makes sure that texts were handed out at all: without this, the loop over the blocks would
    // pass on an empty list.
    EXPECT_GE(allocated.size(), 4u) << "three rows and the one painted alone";
#if RESULTS_CAN_TELL_FREES
    for (void *text : allocated) EXPECT_TRUE(results_fixture::block_freed(text)) << text;
#else
    // The checks above have already run. Skipping, rather than passing, shows in the results that
    // the frees themselves were not looked at.
    GTEST_SKIP() << "which blocks were freed only a sanitizer build can tell";
#endif
}

TEST_F(ResultsList, RowTextStandsAtTheTopLeftOfItsArea)
{
    controller->count = 1;
    t_object *b = box("results", "@controllername zt_results_ctl");
    ResultsComponent *shown = list(b);
    ASSERT_NE(nullptr, shown);
    // A row much taller than its text: the text keeps to the top of it.
    const juce::Image image = painted(shown, 0, 60);
    int top = 0, below = 0, leftOfStart = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            if (image.getPixelAt(x, y).getBrightness() >= 0.5f) continue;
            (y < 20 ? top : below) += 1;
            if (x < 5) ++leftOfStart;
        }
    EXPECT_GT(top, 10);
    EXPECT_EQ(0, below) << "not centred in the row";
    EXPECT_EQ(0, leftOfStart);
}

TEST_F(ResultsList, APopupWithoutAControllerSendsNothing)
{
    // The name is bound only after the box looked for it: the box has no controller.
    t_object *b = box("results", "@controllername zt_results_later");
    ASSERT_NE(nullptr, list(b));
    // The binding now exists, but the box made its lookup earlier. Both ways to the popup, the
    // box's message and the direct function call, must go by the box's own state and stay silent.
    Controller *later = makeController(results_fixture::controller_class(), "zt_results_later");
    later->submenus = nullptr;
    heard.clear();
    object_method(b, gensym("popup"), gensym("results_itemsubmenupopup"), t_ptr_int(0));
    results_box_popup(b, gensym("results_itemsubmenupopup"), 0);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(0, results_box_component(b)->getModel().getNumRows());
}

// The shipped interface file's colours of that id, defined as start-up defines them.
bool define_shipped_colour(const char *id)
{
    t_dictionary *file = dictionary_fromjsontext(jmenu_interface_shippedtext());
    t_dictionary *interface = nullptr;
    t_atomarray *colors = nullptr;
    bool found = false;
    if (file && dictionary_getdictionary(file, gensym("interface"),
                                         reinterpret_cast<t_object **>(&interface)) ==
                    ZOL_ERR_NONE &&
        dictionary_getatomarray(interface, gensym("colors"),
                                reinterpret_cast<t_object **>(&colors)) == ZOL_ERR_NONE) {
        t_atom_long n = 0;
        t_atom *entries = nullptr;
        atomarray_getatoms(colors, &n, &entries);
        for (t_atom_long i = 0; i < n; ++i) {
            auto *entry = reinterpret_cast<t_dictionary *>(atom_getobj(&entries[i]));
            t_symbol *name = nullptr;
            if (!entry || dictionary_getsym(entry, gensym("id"), &name) != ZOL_ERR_NONE ||
                name != gensym(id))
                continue;
            found = jcolor_fromdictionary(entry) == ZOL_ERR_NONE;
        }
    }
    // The inner dictionary, the array and its entries are borrowed from the file's dictionary, so
    // this one free ends them all; none of them is used afterwards.
    if (file) object_free(file);
    return found;
}

TEST_F(ResultsList, TheObjectSearchPaintsWithTheShippedColoursAndItsTextColourOnlyWhenThere)
{
    jcolor_reset();  // only the built-in colours: the search's own are not among them
    // Made without a key and used without a box: the messages a list would send are called on it
    // directly.
    t_object *search = objectsearch_new(nullptr);
    ASSERT_NE(nullptr, search);
    int32_t height = 0, count = 0;
    object_method(search, gensym("results_getrowheight"), &height);
    object_method(search, gensym("results_count"), &count);
    EXPECT_EQ(22, height);
    EXPECT_EQ(3, count);
    // A start value that no colour asked for here would leave by chance. The four parts are exact
    // in binary, so the comparison below can ask for equality and still find the smallest write.
    const t_jrgba untouched{0.25, 0.5, 0.75, 0.5};
    t_jrgba background{}, selection{}, text = untouched;
    object_method(search, gensym("results_itemcolors"), t_ptr_int(0), t_ptr_int(0), &background,
                  &selection, &text);
    EXPECT_EQ((std::vector<double>{0.25, 0.5, 0.75, 0.5}),
              (std::vector<double>{text.red, text.green, text.blue, text.alpha}))
        << "no text colour without the theme's";

    for (const char *id : {"objectsearch_results_lightrowbg", "objectsearch_results_darkrowbg",
                           "objectsearch_results_textcolor", "patcherbrowser_results_lightrowbg",
                           "patcher_box_selection"})
        EXPECT_TRUE(define_shipped_colour(id)) << id << " is not in the shipped interface";
    // Starts from -1, outside the 0 to 1 range of a colour part, so parts that were never filled
    // in cannot pass for a real colour.
    auto colour = [](const char *id) {
        double c[4] = {-1, -1, -1, -1};
        jcolor_getcolor(gensym(id), c, nullptr);
        return std::vector<double>{c[0], c[1], c[2], c[3]};
    };
    // Allows one step of an 8-bit channel, 1/255 or about 0.004, so rounding on the way through an
    // 8-bit colour does not count as a difference.
    auto near = [](const std::vector<double> &want, const t_jrgba &got) {
        const double parts[4] = {got.red, got.green, got.blue, got.alpha};
        for (int i = 0; i < 4; ++i)
            if (std::abs(want[size_t(i)] - parts[i]) > 1.0 / 255.0) return false;
        return true;
    };
    // The ground follows the parity of the row: 0 and 2 are light, 1 and 5 are dark. Being
    // selected leaves the ground alone and fills the second colour instead, which is fully
    // transparent otherwise. Row 5 lies past the 3 rows the search reports, so the rule is seen to
    // depend on the number alone.
    struct Case {
        t_ptr_int row, selected;
        const char *ground;
    } cases[] = {{0, 0, "objectsearch_results_lightrowbg"},
                 {1, 0, "objectsearch_results_darkrowbg"},
                 {2, 1, "objectsearch_results_lightrowbg"},
                 {5, 1, "objectsearch_results_darkrowbg"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // Reset for each case, so that a colour left from the case before cannot satisfy the
        // checks.
        background = selection = {};
        text = untouched;
        object_method(search, gensym("results_itemcolors"), c.row, c.selected, &background,
                      &selection, &text);
        EXPECT_TRUE(near(colour(c.ground), background));
        EXPECT_TRUE(near(colour("objectsearch_results_textcolor"), text));
        EXPECT_TRUE(near(c.selected ? colour("patcher_box_selection")
                                    : std::vector<double>{0, 0, 0, 0},
                         selection));
    }
    // If the two grounds were equal, the cases above would pass without showing any alternation.
    EXPECT_NE(colour("objectsearch_results_lightrowbg"), colour("objectsearch_results_darkrowbg"));
    object_free(search);
    // The colour registry outlives this test, so the colours defined here are dropped again.
    jcolor_reset();
}

TEST_F(ResultsList, TheWebTestBoxClassAnswersNotifyAndFreesAsAPlainObject)
{
    // Looked up in the "box" namespace, where the class has to be registered for object_new to
    // make one.
    ASSERT_NE(nullptr, class_findbyname(gensym("box"), gensym("webtest")));
    auto *made = static_cast<t_object *>(object_new(gensym("box"), gensym("webtest")));
    ASSERT_NE(nullptr, made);
    // Nothing is attached to the object, so this plays the notice that something else is being
    // freed. The object has to take it without a patcher or a view and answer null.
    EXPECT_EQ(nullptr, object_method(made, gensym("notify"), gensym("x"), gensym("free"), nullptr,
                                     nullptr));
    object_free(made);
}

TEST_F(ResultsList, ARowShowsItsPreviewAtItsLeftEdgeNamedByItsFile)
{
    controller->count = 3;
    // Set before the box is made, because the preview is asked for when the row component is first
    // bound to its row.
    controller->previews = 1;
    t_object *b = box("results", "@controllername zt_results_ctl");
    ResultsComponent *shown = list(b);
    ASSERT_NE(nullptr, shown);
    ResultsRowComponent *second = row(shown, 1);
    ASSERT_NE(nullptr, second);
    juce::Component *preview = second->getPreview();
    ASSERT_NE(nullptr, preview);
    // The preview is a 20 by 20 square with a margin of 1 pixel, which fits the row height of 22:
    // 1 + 20 + 1.
    EXPECT_EQ(juce::Rectangle<int>(1, 1, 20, 20), preview->getBounds());
    EXPECT_EQ("file1.wav", preview->getComponentID());
    EXPECT_EQ(1u, heardCount("previewcomponent 1"));
    // Bound again to another row: the same preview, renamed, asked for no new one.
    heard.clear();
    // A list reuses row components as it scrolls by passing an existing one for a new row; this
    // call does the same by hand. The exact record shows the cost of a rebind: one "rowfilename"
    // and no "previewcomponent".
    shown->getModel().refreshComponentForRow(2, false, second);
    EXPECT_EQ(preview, second->getPreview());
    EXPECT_EQ("file2.wav", preview->getComponentID());
    EXPECT_EQ((std::vector<std::string>{"rowfilename 2"}), heard);
    shown->getModel().refreshComponentForRow(1, false, second);  // back as the list had it
}

TEST_F(ResultsList, ARowWithoutTextPaintsItsColoursOnly)
{
    controller->count = 1;
    controller->nullText = 1;
    t_object *b = box("results", "@controllername zt_results_ctl");
    ResultsComponent *shown = list(b);
    ASSERT_NE(nullptr, shown);
    const juce::Image image = painted(shown, 0, 22);
    // Samples run from x 0 to 196 in steps of 7 at mid-height. The frame alpha is 0 from the
    // fixture, so the left edge must be white too, and a null text must be passed over rather than
    // drawn.
    for (int x = 0; x < 200; x += 7) EXPECT_EQ(juce::Colours::white, image.getPixelAt(x, 11));
}

TEST_F(ResultsList, AClickInTheSubmenuZoneShowsTheSubmenuAndReportsNoSelection)
{
    controller->count = 3;
    submenus[0] = 3;
    t_object *b = box("results", "@controllername zt_results_ctl");
    ResultsComponent *shown = list(b);
    ASSERT_NE(nullptr, shown);
    ResultsRowComponent *first = row(shown, 0);
    ASSERT_NE(nullptr, first);
    heard.clear();
    // Row 0 has a submenu of 3 entries, and x 14 is the last pixel column of its zone; 15, pressed
    // further down, is the first one outside.
    first->mouseDown(press(first, 14, 5, 1));
    EXPECT_EQ(1u, heardCount("itemsubmenupopup 0"));
    EXPECT_EQ(0u, heardCount("itemselected 0"));
    // The row does become selected in the list. What the zone holds back is the message, so the
    // controller hears of the popup alone.
    EXPECT_TRUE(shown->getList().isRowSelected(0));
    const juce::Point<int> origin = shown->getList().getScreenPosition();
    // The rectangle is in screen coordinates. Row 0 starts at the top of the list, so its corner
    // is the list's own screen position, and the height is that of one row.
    EXPECT_EQ(double(origin.x), controller->popupRect.x);
    EXPECT_EQ(double(origin.y), controller->popupRect.y);
    EXPECT_EQ(22.0, controller->popupRect.height);

    // Row 0 is still selected from the press before. Deselecting makes the next press a real
    // change that is reported, and clearing the record afterwards leaves out whatever the
    // deselection sent.
    shown->getList().deselectAllRows();
    heard.clear();
    first->mouseDown(press(first, 15, 5, 1));
    EXPECT_EQ(0u, heardCount("itemsubmenupopup 0"));
    EXPECT_EQ(1u, heardCount("itemselected 0"));
}

TEST_F(ResultsList, TheSecondPressOfADoubleClickOpensAndKeepsTheSelection)
{
    controller->count = 3;
    t_object *b = box("results", "@controllername zt_results_ctl @multiselect 1");
    ResultsComponent *shown = list(b);
    ASSERT_NE(nullptr, shown);
    ResultsRowComponent *second = row(shown, 1);
    ASSERT_NE(nullptr, second);
    second->mouseDown(press(second, 40, 5, 1));
    EXPECT_EQ(1u, heardCount("itemselected 1"));
    heard.clear();
    // A double-click arrives as two presses, and the second carries a click count of 2. The whole
    // record must be "itemdblclick 1": a second "itemselected 1" would mean that the press had
    // gone through selection again.
    second->mouseDown(press(second, 40, 5, 2));
    EXPECT_EQ((std::vector<std::string>{"itemdblclick 1"}), heard);
    EXPECT_EQ((std::vector<t_atom_long>{1}), selected(b));
}

TEST_F(ResultsList, ContextMenusSendTheChosenEntryAndNothingWithoutEntries)
{
    // Static because the chooser below is a lambda without captures, which can still reach static
    // locals. They keep their values between runs, so each case sets both before it presses.
    static int32_t offered = 0;
    static int32_t answer = 0;
    ResultsComponent::ChooseFn saved = ResultsComponent::chooser();
    // Takes the place of the real menu, which would wait for a user. It counts how often a menu is
    // offered and returns the choice the case asks for.
    ResultsComponent::chooser() = [](t_jpopupmenu *, t_pt) -> int32_t {
        ++offered;
        return answer;
    };
    controller->count = 3;
    t_object *b = box("results", "@controllername zt_results_ctl");
    ResultsComponent *shown = list(b);
    ASSERT_NE(nullptr, shown);
    ResultsRowComponent *third = row(shown, 2);
    ASSERT_NE(nullptr, third);
    // In the first case there are no entries: no menu is offered, even though the chooser would
    // have answered 1. In the second, entry 2 is chosen on row 2 and "contextmenu 2 2" is sent. In
    // the third the answer 0 stands for a dismissed menu, which is offered but sends nothing.
    struct Case {
        int32_t entries, answer;
        int menus;
        const char *sent;
    } cases[] = {{0, 1, 0, nullptr}, {2, 2, 1, "contextmenu 2 2"}, {2, 0, 1, nullptr}};
    const auto right = juce::ModifierKeys::rightButtonModifier;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries);
        controller->menuEntries = c.entries;
        answer = c.answer;
        offered = 0;
        heard.clear();
        third->mouseDown(press(third, 40, 5, 1, right));
        EXPECT_EQ(c.menus, offered);
        size_t sent = 0;
        // Matches at the start of the text only, so the "getcontextmenu 2" that asks for the
        // entries is not counted as a sent choice.
        for (const std::string &h : heard) sent += h.rfind("contextmenu ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(c.sent ? 1u : 0u, sent);
        if (c.sent) {
            EXPECT_EQ(1u, heardCount(c.sent));
        }
        EXPECT_FALSE(shown->getList().isRowSelected(2)) << "a right-click does not select";
    }
    // The chooser is shared by the whole class, so the saved one is put back for the tests that
    // follow.
    ResultsComponent::chooser() = saved;
}

TEST_F(ResultsList, ADragAsksForEverySelectedRowAndCarriesTheirObjects)
{
    controller->count = 5;
    t_object *items[3] = {};
    for (int i = 0; i < 3; ++i) items[i] = patcher();  // objects the drag refers to, kept
    // Objects are given just to rows 1, 3 and 4, the ones selected below. The gap at 2 shows that
    // the model walks the selected rows and not the span from the first to the last.
    controller->drags[1] = items[0];
    controller->drags[3] = items[1];
    controller->drags[4] = items[2];
    t_object *b = box("results", "@controllername zt_results_ctl @multiselect 1");
    ResultsComponent *shown = list(b);
    ASSERT_NE(nullptr, shown);
    select(b, {1, 3, 4});
    heard.clear();
    juce::SparseSet<int> rows = shown->getList().getSelectedRows();
    const juce::var description = shown->getModel().getDragSourceDescription(rows);
    EXPECT_EQ((std::vector<std::string>{"getdrag 1", "getdrag 3", "getdrag 4"}), heard);
    // The description is a JUCE value that stands for the drag object; dragOf turns it back into
    // the object that a drop target would get.
    t_object *drag = DragRecipient::dragOf(description);
    ASSERT_NE(nullptr, drag);
    t_atom_long count = 0;
    t_atom *names = nullptr;
    jdrag_getitemnames(drag, &count, &names);
    EXPECT_EQ(3, count);
    // The names come back in a block that the caller has to free.
    sysmem_freeptr(names);

    // Rows without objects give no drag; a text naming no drag object is no drag.
    controller->drags[1] = controller->drags[3] = controller->drags[4] = nullptr;
    // The rows are still selected and still asked for, but with no object among them the
    // description is empty, which JUCE takes as "do not start a drag".
    EXPECT_TRUE(shown->getModel().getDragSourceDescription(rows).toString().isEmpty());
    // A text that merely looks like an address must not be turned into a pointer; dragOf answers
    // null for it.
    EXPECT_EQ(nullptr, DragRecipient::dragOf(juce::var("0x12345678")));
    jdrag_reset(drag);

    // Dragging a row whichever it is asks for the selected rows.
    controller->drags[1] = items[0];
    heard.clear();
    // Row 0 is not among the selected rows. Dragging it must still ask for 1, 3 and 4 and not for
    // 0.
    ResultsRowComponent *first = row(shown, 0);
    ASSERT_NE(nullptr, first);
    const juce::Time now = juce::Time::getCurrentTime();
    // The pointer went down at (5, 5) and is now at (40, 15), flagged as dragged: 35 pixels across
    // and 10 down, a clear movement rather than a click.
    first->mouseDrag(gui_events::mouse_event(first, {40, 15}, juce::ModifierKeys::leftButtonModifier,
                                             1.0f, now, {5, 5}, now, 1, true));
    EXPECT_EQ((std::vector<std::string>{"getdrag 1", "getdrag 3", "getdrag 4"}), heard);
    first->mouseUp(press(first, 40, 15, 1));
    jdrag_reset(drag);
}

TEST_F(ResultsList, TheObjectSearchAnswersThreeRowsOfItsTextAndRefreshesAtOnce)
{
    // The key is the name under which the search enters itself in the shared table; the lookups
    // further down find it by that name while it lives and must fail once it is freed.
    t_object *search = objectsearch_new(gensym("zt_search_key"));
    ASSERT_NE(nullptr, search);
    // Bound by hand, as makeController does for the fixture's own controllers, and before the box
    // is made, so that the box finds the search as its controller.
    gensym("zt_search")->s_thing = search;
    t_object *b = box("results", "@controllername zt_search");
    ASSERT_NE(nullptr, b);
    ResultsComponent *shown = list(b);
    ASSERT_NE(nullptr, shown);
    objectsearch_setresults(search, b);
    std::vector<std::string> notices;
    auto *listener = static_cast<results_fixture::Listener *>(
        object_alloc(results_fixture::listener_class()));
    listener->heard = &notices;
    object_attach_byptr_register(listener, b, gensym("nobox"));
    // Plays the search field's notice that its text is now "osc". The next check does not run the
    // queue first, so the refresh has to happen inside this call.
    object_method(search, gensym("notify"), gensym("field"), gensym("searchtext"), nullptr,
                  gensym("osc"));
    EXPECT_EQ((std::vector<std::string>{"results_refreshed"}), notices) << "at once";
    EXPECT_EQ(3, shown->getModel().getNumRows());
    std::vector<std::string> texts;
    // Asks for one row more than the 3 that are counted: getitem itself sets no limit there and
    // answers row 3 as well. Each text is a fixed word, an underscore and the search text, and the
    // second text is an empty string, never null.
    for (t_ptr_int r = 0; r < 4; ++r) {
        char *text = nullptr;
        char *second = nullptr;
        object_method(search, gensym("results_getitem"), r, t_ptr_int(0), &text, &second,
                      nullptr);
        texts.push_back(text ? text : "(null)");
        EXPECT_STREQ("", second);
    }
    EXPECT_EQ((std::vector<std::string>{"ash_osc", "elm_osc", "oak_osc", "yew_osc"}), texts);
    t_object *listed = nullptr;
    hashtab_lookup(objectsearch_table(), gensym("zt_search_key"), &listed);
    EXPECT_EQ(search, listed);
    object_detach_byptr(listener, b);
    object_free(listener);
    // The field it follows goes first: the search forgets it and frees cleanly.
    t_object *field = static_cast<t_object *>(object_alloc(results_fixture::listener_class()));
    objectsearch_attach(search, field);
    object_free(field);
    // The field is gone, yet the same notice sent directly must still set the text: the search
    // keeps its own state and does not reach back to the field.
    object_method(search, gensym("notify"), gensym("field"), gensym("searchtext"), nullptr,
                  gensym("lfo"));
    EXPECT_STREQ("lfo", objectsearch_text(search)->s_name);
    // The name is cleared before the object it points to is freed, so a later lookup of
    // "zt_search" cannot reach freed memory.
    gensym("zt_search")->s_thing = nullptr;
    object_free(search);
    listed = nullptr;
    EXPECT_NE(ZOL_ERR_NONE, hashtab_lookup(objectsearch_table(), gensym("zt_search_key"), &listed));
}

}  // namespace results_list_test
}  // namespace

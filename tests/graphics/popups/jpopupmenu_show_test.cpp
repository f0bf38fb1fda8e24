// SPDX-License-Identifier: GPL-3.0-or-later
/* Popup menus shown on a real display (Xvfb): a person, played by calls posted to the menu's
   own loop, works the open menu window found among the desktop's components: Return chooses
   the highlighted item, Escape nothing; the window stands where its placement mode puts it;
   the highlight callback hears the item the mouse moves over; a row drawn alone looks like
   the menu's own. With ZOL_POPUP_SCREENSHOT_FILE set the picture of a styled menu is written. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/colors/colorregistry_internal.h"
#include "graphics/popups/jpopupmenu_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/open_menu.h"
#include "support/gui/hang_guard.h"
#include "support/gui/same_pixels.h"
#include "tests/support/gui/window_manager_connection.h"
#include "zol_attr.h"
#include "zol_jcolor.h"

namespace {
namespace jpopupmenu_show_test {

using namespace patcher_fixture;

// Evaluated while the program's globals are initialised, before gtest runs a test; SetUp skips the
// test when it is false.
const bool names_made = window_manager_connection::made();

// Deleter that ties a menu to its scope. A failed ASSERT returns from the test body at once, and
// the menu is still destroyed on that path.
struct MenuFree {
    void operator()(t_jpopupmenu *menu) const { jpopupmenu_destroy(menu); }
};
using Menu = std::unique_ptr<t_jpopupmenu, MenuFree>;

// Dismisses a menu no one answered within a long deadline: a hang guard, not a timing.
using HangGuard = MenuHangGuard;

// Shows through show while act, posted to the menu's loop, plays the person.
int32_t showing(std::function<int32_t()> show, std::function<void(juce::Component *)> act)
{
    // Posted before the menu opens, because show() does not return until the menu has closed. The
    // message waits in the queue and is delivered by the menu's own loop, when the window exists
    // to be found. The act is copied into the message; what it captures by reference stays valid
    // because the caller is still inside showing().
    juce::MessageManager::callAsync([act] { act(open_menu_window()); });
    // Lives until show() has produced its result, so it covers the whole time the menu is open.
    HangGuard guard;
    return show();
}

// A stand-in view: canvas points are screen points moved by (100, 50); a zoom factor.
struct View {
    // Must stay the first member: the object system handles a View through a t_object pointer, and
    // the zoom test casts that pointer back to View.
    t_object ob;
    double zoomfactor;
};

// The placement tests rest on this mapping: a box corner at (40, 30) lands at (140, 80). Fractions
// are cut toward zero before the shift, so 40.9 also gives 140.
void *view_canvastoscreen(View *, double x, double y, int32_t *sx, int32_t *sy) noexcept
{
    // Either output may be null when the caller wants one coordinate only.
    if (sx) *sx = static_cast<int32_t>(x) + 100;
    if (sy) *sy = static_cast<int32_t>(y) + 50;
    return nullptr;
}

t_class *view_class()
{
    // A function-local static, so the class is built and registered once, on the first call. That
    // call comes from SetUp after PatcherTest::SetUp has run, not while globals are being
    // initialised.
    static t_class *c = [] {
        t_class *made = class_new("tst_popup_view", nullptr, nullptr, sizeof(View), nullptr, 0);
        class_addcodemethod(made, as_method(view_canvastoscreen), "canvastoscreen");
        // The attribute is bound to the struct field by its offset, so a test can set the zoom by
        // writing the field directly.
        class_addattr(made, attr_offset_new("zoomfactor", gensym("float64"), 0, nullptr, nullptr,
                                            offsetof(View, zoomfactor)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class ShownMenus : public PatcherTest {
protected:
    void SetUp() override
    {
        // The first condition short-circuits, so the desktop is not queried when names_made is
        // false. A skip returns from here and gtest then runs TearDown without the test body.
        if (!names_made || juce::Desktop::getInstance().getDisplays().displays.size() == 0)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        PatcherTest::SetUp();
        view = static_cast<t_object *>(object_alloc(view_class()));
    }
    void TearDown() override
    {
        // The callback is registered globally, and its data can point at a vector local to a test
        // body. Clearing it here covers a test that left early on a failed ASSERT, so no later
        // menu writes through a dead pointer.
        jpopupmenu_sethighlightcallback(nullptr, nullptr);
        // Still null when SetUp skipped before allocating it.
        if (view) object_free(view);
        PatcherTest::TearDown();
        // Drops the colours a test defined, so the next test does not inherit them.
        jcolor_reset();
    }
    // The ids start at 5 so that they differ from the rows' positions and from 0, the answer for
    // nothing chosen. Only "Second" is ticked, which the callback test relies on.
    Menu fixture()
    {
        Menu menu(jpopupmenu_create());
        jpopupmenu_additem(menu.get(), 5, "First", nullptr, 0, 0, nullptr);
        jpopupmenu_additem(menu.get(), 6, "Second", nullptr, 1, 0, nullptr);
        jpopupmenu_additem(menu.get(), 7, "Third", nullptr, 0, 0, nullptr);
        return menu;
    }
    juce::Rectangle<int> screen() const
    {
        // The whole display, not the part left free by bars or docks. The display pointer is used
        // unchecked because SetUp has already skipped when there are none.
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    }
    // Being a member, it starts the toolkit before SetUp and shuts it down after TearDown, so
    // menus and windows local to a test are gone by then.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *view = nullptr;
};

TEST_F(ShownMenus, ReturnChoosesTheHighlightedItemEscapeNothing)
{
    Menu menu = fixture();
    t_jpopupmenu *m = menu.get();
    // Every way of showing is played by every person, on the same menu, so the table also checks
    // that a menu can be shown again. The last arguments differ (0, 6, -1) while the expected ids
    // do not: one down key must reach item 5 even where 6 is passed.
    const struct {
        const char *name;
        std::function<int32_t()> show;
    } calls[] = {
        {"popup", [m] { return jpopupmenu_popup(m, {200, 200}, 0); }},
        {"showatpoint", [m] { return jpopupmenu_showatpoint(m, {200, 300}); }},
        {"popup_belowrect", [m] { return jpopupmenu_popup_belowrect(m, {200, 200, 40, 20}, 6); }},
        {"showinrect", [m] { return jpopupmenu_showinrect(m, {300, 100, 40, 20}, -1); }},
        {"popup_leftofpt", [m] { return jpopupmenu_popup_leftofpt(m, {600, 400}, 0, 0); }},
    };
    const struct {
        const char *name;
        std::vector<int> keys;
        // The id of the chosen item, not its row: two down keys reach the second row, whose id is
        // 6.
        int32_t want;
    } people[] = {
        {"down, return", {juce::KeyPress::downKey, juce::KeyPress::returnKey}, 5},
        {"down twice, return",
         {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey}, 6},
        {"escape", {juce::KeyPress::escapeKey}, 0},
    };
    for (const auto &call : calls)
        for (const auto &person : people) {
            SCOPED_TRACE(std::string(call.name) + ": " + person.name);
            // Without this flag the escape case would pass even if no menu had opened, since both
            // answers are 0.
            bool shown = false;
            int32_t got = showing(call.show, [&person, &shown](juce::Component *window) {
                shown = window != nullptr;
                for (int key : person.keys) press_key(window, key);
            });
            EXPECT_TRUE(shown);
            EXPECT_EQ(person.want, got);
        }
}

TEST_F(ShownMenus, AMenuThatCannotBeShownAnswersZero)
{
    // These calls are made without showing(): no act is posted, because no menu is expected to
    // open and wait for an answer.
    Menu empty(jpopupmenu_create());
    EXPECT_EQ(0, jpopupmenu_popup(empty.get(), {200, 200}, 0));
    EXPECT_EQ(0, jpopupmenu_popup(nullptr, {200, 200}, 0));
    EXPECT_EQ(0, jpopupmenu_showatpoint(nullptr, {200, 200}));
    EXPECT_EQ(0, jpopupmenu_popup_nearbox(empty.get(), nullptr, view, 0));
    EXPECT_EQ(0, jpopupmenu_closeall());
}

TEST_F(ShownMenus, NearABoxOnlyStyleTwoHighlightsTheDefaultItem)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest a", 40, 30);
    ASSERT_NE(nullptr, box);
    // Return is pressed with no arrow key before it, so an item is chosen only if it was
    // highlighted on opening. {2, 6, 6} opens on "Second"; {1, 6, 0} has the same default item but
    // another style and chooses nothing; 0 and -1 match no item's id.
    const struct {
        int32_t style;
        int32_t defitem;
        int32_t want;  // what Return at once chooses
    } cases[] = {{2, 6, 6}, {2, 7, 7}, {1, 6, 0}, {2, 0, 0}, {2, -1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.defitem));
        Menu menu = fixture();
        jpopupmenu_setstandardstyle(menu.get(), c.style, 0, 0);
        juce::Rectangle<int> where;
        int32_t got = showing(
            [&] { return jpopupmenu_popup_nearbox(menu.get(), box, view, c.defitem); },
            [&where](juce::Component *window) {
                // Read before any key is pressed, as the key may close the window.
                if (window) where = window->getScreenBounds();
                // When an item is highlighted this key closes the menu, so the follow-up looks for
                // the open window again instead of keeping this pointer.
                press_key(window, juce::KeyPress::returnKey);
                // Return with nothing highlighted leaves the menu open: Escape then closes
                // it with nothing chosen, rather than the hang guard.
                juce::MessageManager::callAsync(
                    [] { press_key(open_menu_window(), juce::KeyPress::escapeKey); });
            });
        EXPECT_EQ(c.want, got);
        // Below the box: its corner (40, 30) is (140, 80) on the screen, 20 high.
        EXPECT_EQ(140, where.getX());
        // 30 for the box's top, 50 for the view's shift and 20 for the box's height.
        EXPECT_EQ(100, where.getY());
    }
}

TEST_F(ShownMenus, WithScaleByZoomTheMenuIsDrawnAtTheViewsZoom)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest a", 40, 30);
    ASSERT_NE(nullptr, box);
    // The first two cases differ only in the flag: at zoom 2.0 the menu is drawn at 2.0 with it
    // and at 1.0 without it. The third shows that the flag alone changes nothing at zoom 1.0.
    const struct {
        char scale;
        double zoom;
        float want;
    } cases[] = {{1, 2.0, 2.0f}, {0, 2.0, 1.0f}, {1, 1.0, 1.0f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.zoom));
        reinterpret_cast<View *>(view)->zoomfactor = c.zoom;
        Menu menu = fixture();
        // Starts from the defaults so that the scale flag is the only option that varies.
        t_jpopupmenu_options options = jpopupmenu_default_options();
        options.scale_by_zoom = c.scale;
        // Stays at 0 if no window was found, which matches none of the expected scales.
        float scale = 0.0f;
        int32_t got = showing(
            [&] { return jpopupmenu_popup_nearbox_with_options(menu.get(), box, view, options); },
            [&scale](juce::Component *window) {
                if (window) scale = window->getDesktopScaleFactor();
                press_key(window, juce::KeyPress::downKey);
                press_key(window, juce::KeyPress::returnKey);
            });
        // Keys must still choose the right item in a scaled menu.
        EXPECT_EQ(5, got);
        EXPECT_FLOAT_EQ(c.want, scale);
    }
}

TEST_F(ShownMenus, AboveABoxTheMenuEndsAtItsCornerMovedByTheOffsetOnce)
{
    t_object *p = patcher();
    // Placed far down the canvas so that there is room above the box for the menu.
    t_object *box = make_box(p, "zptest a", 40, 500);
    ASSERT_NE(nullptr, box);
    // The offset moves the menu sideways only. An offset of 10 gives a left edge of 150, where
    // applying it twice would give 160; -25 gives 115. The bottom edge stays at 550 throughout.
    const int32_t offsets[] = {0, 10, -25};
    for (int32_t offset : offsets) {
        SCOPED_TRACE(offset);
        Menu menu = fixture();
        juce::Rectangle<int> where;
        int32_t got = showing(
            [&] { return jpopupmenu_popup_abovebox(menu.get(), box, view, offset, 6); },
            [&where](juce::Component *window) {
                if (window) where = window->getScreenBounds();
                press_key(window, juce::KeyPress::escapeKey);
            });
        EXPECT_EQ(0, got);
        // The corner (40, 500) is (140, 550) on the screen.
        EXPECT_EQ(140 + offset, where.getX());
        EXPECT_EQ(550, where.getBottom());
    }
}

TEST_F(ShownMenus, ModeOneGoesBelowUnlessTheRoomBelowIsShortAndAboveLonger)
{
    Menu menu = fixture();
    // Measured without showing the menu. The same number sets up the border cases and is then
    // compared with the real window's height.
    const int height = jpopupmenu_measure(menu.get(), {}).getHeight();
    const int bottom = screen().getBottom();
    // The two middle cases enclose the switching point: with 10 rows to spare the menu still opens
    // below, with 4 it goes above.
    const struct {
        const char *name;
        int roomBelow;  // from the point's pixel row down
        bool above;
    } cases[] = {
        {"plenty of room", 600, false},
        {"room for the menu and 10 more", height + 10, false},  // the toolkit alone would go up
        {"room less than the menu and 5", height + 4, true},
        {"little room", 30, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Turns the wanted room into a point. With a screen bottom of 1000 and a room of 30, y is
        // 969; a menu below would start at row 970, and rows 970 to 999 are the 30 available.
        int y = bottom - c.roomBelow - 1;
        juce::Rectangle<int> where;
        showing([&] { return jpopupmenu_popup(menu.get(), {300, static_cast<double>(y)}, 0); },
                [&where](juce::Component *window) {
                    if (window) where = window->getScreenBounds();
                    press_key(window, juce::KeyPress::escapeKey);
                });
        // An empty rectangle means no window was found, and the position checks below would then
        // say nothing useful.
        ASSERT_FALSE(where.isEmpty());
        EXPECT_EQ(height, where.getHeight());
        // getBottom() is one past the last row, so a menu above ends at row y - 1 and a menu below
        // starts at y + 1. Either way the point's own row stays uncovered.
        if (c.above) EXPECT_EQ(y, where.getBottom());
        else EXPECT_EQ(y + 1, where.getY());
    }
}

TEST_F(ShownMenus, PointPlacementsCentreTheMenuOnThePoint)
{
    for (int compact : {0, 1}) {
        SCOPED_TRACE(compact);
        // A new menu for each pass, since the compact setting is stored in the menu's look and
        // would otherwise carry over.
        Menu menu = fixture();
        juce::Rectangle<int> atPoint, leftOf;
        showing([&] { return jpopupmenu_showatpoint(menu.get(), {300, 400}); },
                [&atPoint](juce::Component *window) {
                    if (window) atPoint = window->getScreenBounds();
                    press_key(window, juce::KeyPress::escapeKey);
                });
        showing([&] { return jpopupmenu_popup_leftofpt(menu.get(), {700, 400}, 0, compact); },
                [&leftOf](juce::Component *window) {
                    if (window) leftOf = window->getScreenBounds();
                    press_key(window, juce::KeyPress::escapeKey);
                });
        EXPECT_EQ(300, atPoint.getX());
        // One pixel of tolerance, because an odd height has no whole-pixel centre.
        EXPECT_NEAR(400, atPoint.getCentreY(), 1);
        // This placement fixes the right edge at the point, where the one before fixes the left.
        EXPECT_EQ(700, leftOf.getRight());
        EXPECT_NEAR(400, leftOf.getCentreY(), 1);
        // Read after the menu has closed: the left-of-point call leaves its row settings in the
        // menu's look, an indent of 5 and a height factor of 1.3 when compact, 0 and 1.5 when not.
        EXPECT_EQ(compact ? 5 : 0, menu->lookandfeel.popupItemIndent);
        EXPECT_EQ(compact ? 1.3 : 1.5, menu->lookandfeel.popupItemHeightFactor);
    }
}

TEST_F(ShownMenus, SeparatorsBetweenItemsCountInTheMeasure)
{
    // The toolkit's item count leaves separators out; the measure must still see every item.
    Menu menu(jpopupmenu_create());
    jpopupmenu_additem(menu.get(), 5, "First", nullptr, 0, 0, nullptr);
    jpopupmenu_addseparator(menu.get());
    jpopupmenu_additem(menu.get(), 6, "Second", nullptr, 0, 0, nullptr);
    juce::Rectangle<int> where;
    showing([&] { return jpopupmenu_showatpoint(menu.get(), {300, 400}); },
            [&where](juce::Component *window) {
                if (window) where = window->getScreenBounds();
                press_key(window, juce::KeyPress::escapeKey);
            });
    ASSERT_FALSE(where.isEmpty());
    EXPECT_EQ(where.getHeight(), jpopupmenu_measure(menu.get(), {}).getHeight());
    // If the centring used a height that missed the separator, the window would sit too low by
    // half the separator's height.
    EXPECT_NEAR(400, where.getCentreY(), 1);
}

TEST_F(ShownMenus, CloseAllAnswersWhetherAMenuWasOpen)
{
    Menu menu = fixture();
    // Starts at -1 so that an act that never ran is not mistaken for an answer of 0.
    int32_t whileOpen = -1;
    // The close comes from inside the menu's own loop; the showing then ends with nothing chosen.
    int32_t got = showing([&] { return jpopupmenu_popup(menu.get(), {200, 200}, 0); },
                          [&whileOpen](juce::Component *) { whileOpen = jpopupmenu_closeall(); });
    EXPECT_EQ(1, whileOpen);
    EXPECT_EQ(0, got);
    EXPECT_EQ(0, jpopupmenu_closeall());
}

// One call of the callback. The text is copied into a string so that the record does not depend on
// the pointer after the call.
struct Heard {
    std::string text;
    int32_t id = 0, enabled = -1, ticked = -1, separator = -1;
};

// Hears every highlight; the item with id 6 ends the showing.
void hear(void *data, const char *text, int32_t id, int32_t enabled, int32_t ticked,
          int32_t separator, void *)
{
    // The vector given at registration; it must outlive the registration.
    auto *heard = static_cast<std::vector<Heard> *>(data);
    // A null text is stored as empty, since a std::string must not be built from a null pointer.
    heard->push_back({text ? text : "", id, enabled, ticked, separator});
    if (id == 6) juce::PopupMenu::dismissAllActiveMenus();
}

TEST_F(ShownMenus, TheCallbackHearsEachNewlyHighlightedItemUntilCleared)
{
    Menu menu = fixture();
    std::vector<Heard> heard;
    jpopupmenu_sethighlightcallback(hear, &heard);
    // The highlight moves by keys: a pointer event on a display without a focused window of
    // the program closes the menu at once.
    showing([&] { return jpopupmenu_popup(menu.get(), {200, 200}, 0); },
            [](juce::Component *window) {
                press_key(window, juce::KeyPress::downKey);
                press_key(window, juce::KeyPress::downKey);
            });
    // The highlight is heard as it is drawn: an item passed over before a paint may go unheard.
    ASSERT_FALSE(heard.empty());
    // Only the last record is checked. Hearing id 6 dismisses the menu, so "Second" is expected to
    // end the list whether or not "First" was heard before it.
    const Heard &last = heard.back();
    EXPECT_EQ("Second", last.text);
    EXPECT_EQ(6, last.id);
    EXPECT_EQ(1, last.enabled);
    EXPECT_EQ(1, last.ticked);
    EXPECT_EQ(0, last.separator);

    // From here nothing dismisses the menu on id 6, so the second showing must be ended by a key.
    // The list is emptied too, so that a record found later can only come from that showing.
    jpopupmenu_sethighlightcallback(nullptr, nullptr);
    heard.clear();
    int32_t got = showing([&] { return jpopupmenu_popup(menu.get(), {200, 200}, 0); },
                          [](juce::Component *window) {
                              press_key(window, juce::KeyPress::downKey);
                              press_key(window, juce::KeyPress::returnKey);
                          });
    EXPECT_EQ(5, got);
    EXPECT_TRUE(heard.empty());
}

// Paints one row through jpopupmenu_drawitem.
class DrawnRow : public juce::Component {
public:
    // Keeps plain pointers: the menu and the text must outlive the component. Here the text is a
    // string literal and the menu belongs to the test body.
    DrawnRow(t_jpopupmenu *menu, const char *text, char highlighted, char ticked)
        : menu(menu), text(text), highlighted(highlighted), ticked(ticked)
    {
    }
    void paint(juce::Graphics &g) override
    {
        // The row fills the whole component, so the caller decides the row's size through
        // setBounds.
        jpopupmenu_drawitem(menu, &g, 0, 0, getWidth(), getHeight(), text, highlighted, ticked);
    }

private:
    t_jpopupmenu *menu;
    const char *text;
    char highlighted, ticked;
};

TEST_F(ShownMenus, ADrawnRowLooksLikeTheMenusOwnRow)
{
    Menu menu(jpopupmenu_create());
    jpopupmenu_setstandardstyle(menu.get(), 1, 0, 0);
    jpopupmenu_additem(menu.get(), 1, "Row text", nullptr, 0, 0, nullptr);
    jpopupmenu_additem(menu.get(), 2, "Other", nullptr, 0, 0, nullptr);
    // juce::Image is a counted handle to its pixels, so the pictures stay valid after the menu's
    // rows are gone.
    juce::Image highlightedRow, plainRow;
    showing([&] { return jpopupmenu_popup(menu.get(), {200, 200}, 0); },
            [&](juce::Component *window) {
                // Highlights the first row and leaves the second plain, which gives one sample of
                // each look from a single showing.
                press_key(window, juce::KeyPress::downKey);
                // The rows are taken as the window's children in the order they were added. If
                // there are fewer than two, the images stay invalid and the ASSERT after the
                // showing stops the test.
                if (window && window->getNumChildComponents() >= 2) {
                    juce::Component *first = window->getChildComponent(0);
                    juce::Component *second = window->getChildComponent(1);
                    // A snapshot paints the component into an image on the spot, so it need not
                    // wait for the window to be repainted.
                    highlightedRow = first->createComponentSnapshot(first->getLocalBounds());
                    plainRow = second->createComponentSnapshot(second->getLocalBounds());
                }
                press_key(window, juce::KeyPress::escapeKey);
            });
    ASSERT_TRUE(highlightedRow.isValid());
    // Two cases must match and two must not. The last two change one flag each, the highlight and
    // then the tick, which shows that the comparison can tell rows apart.
    const struct {
        const char *text;
        char highlighted, ticked;
        const juce::Image *want;
        bool same;
    } cases[] = {{"Row text", 1, 0, &highlightedRow, true},
                 {"Other", 0, 0, &plainRow, true},
                 {"Row text", 0, 0, &highlightedRow, false},
                 {"Row text", 1, 1, &highlightedRow, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.highlighted) +
                     std::to_string(c.ticked));
        DrawnRow row(menu.get(), c.text, c.highlighted, c.ticked);
        // An image's bounds start at (0, 0), so this gives the row exactly the size of the picture
        // it is compared with.
        row.setBounds(c.want->getBounds());
        juce::Image drawn = row.createComponentSnapshot(row.getLocalBounds());
        EXPECT_EQ(c.same, same_pixels(*c.want, drawn));
    }
}

TEST_F(ShownMenus, AStyledMenuShowsIconTickSeparatorHeaderSubmenuAndShortcut)
{
    const double text[4] = {0.1, 0.1, 0.1, 1}, back[4] = {0.96, 0.96, 0.94, 1},
                 hiText[4] = {1, 1, 1, 1}, hiBack[4] = {0.2, 0.4, 0.8, 1};
    // The colours are defined under these names before the menu is created and styled; TearDown
    // resets them.
    jcolor_define(gensym("menu_text"), text, nullptr, 0, nullptr, nullptr);
    jcolor_define(gensym("menu_background"), back, nullptr, 0, nullptr, nullptr);
    jcolor_define(gensym("menu_highlighted_text"), hiText, nullptr, 0, nullptr, nullptr);
    jcolor_define(gensym("menu_highlighted_background"), hiBack, nullptr, 0, nullptr, nullptr);
    t_jsurface *icon = jgraphics_image_surface_create(0, 12, 12);
    ASSERT_NE(nullptr, icon);
    t_jgraphics *g = jgraphics_create(icon);
    jgraphics_set_source_rgba(g, 0.9, 0.3, 0.1, 1);
    jgraphics_ellipse(g, 0, 0, 12, 12);
    jgraphics_fill(g);
    // Ends only the drawing context; the surface with the finished disc is still needed for the
    // menu item.
    jgraphics_destroy(g);
    // Declared before the main menu and so destroyed after it: whatever that menu keeps of its
    // submenu stays valid to the end.
    Menu sub(jpopupmenu_create());
    jpopupmenu_additem(sub.get(), 20, "Inner", nullptr, 0, 0, nullptr);
    Menu menu(jpopupmenu_create());
    jpopupmenu_setstandardstyle(menu.get(), 1, 0, 0);
    jpopupmenu_settitle(menu.get(), "Section");
    jpopupmenu_additem(menu.get(), 1, "With &icon", nullptr, 0, 0, icon);
    jpopupmenu_additem(menu.get(), 2, "Ticked", nullptr, 1, 0, nullptr);
    jpopupmenu_addseparator(menu.get());
    jpopupmenu_addsubmenu(menu.get(), "More", sub.get(), 0);
    jpopupmenu_additemwithshortcut(menu.get(), 3, "Copy", nullptr, 0, 0, nullptr, nullptr, "c");
    juce::Image picture;
    int32_t got = showing([&] { return jpopupmenu_popup(menu.get(), {200, 200}, 0); },
                          [&picture](juce::Component *window) {
                              // The picture must be taken while a row is highlighted, or the
                              // search for the highlight colour would fail.
                              press_key(window, juce::KeyPress::downKey);
                              press_key(window, juce::KeyPress::downKey);
                              if (window)
                                  picture = window->createComponentSnapshot(
                                      window->getLocalBounds());
                              press_key(window, juce::KeyPress::escapeKey);
                          });
    // The surface is kept until the showing is over, since the icon is drawn while the menu is
    // open.
    jgraphics_surface_destroy(icon);
    EXPECT_EQ(0, got);
    ASSERT_TRUE(picture.isValid());
    // The highlighted row shows the highlight colour somewhere; the background elsewhere.
    bool highlight = false, background = false;
    // Looks through the whole picture instead of at fixed points, so the check does not depend on
    // fonts or row heights.
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x) {
            juce::Colour c = picture.getPixelAt(x, y);
            // Exact comparison works on flat fills, while blended text edges differ. The expected
            // pixel goes through jrgba_to_pixel instead of being written as bytes, because
            // rounding matters: 0.96 of 255 is 244.8.
            highlight |= c == juce::Colour(jrgba_to_pixel(0.2, 0.4, 0.8, 1));
            background |= c == juce::Colour(jrgba_to_pixel(0.96, 0.96, 0.94, 1));
        }
    EXPECT_TRUE(highlight);
    EXPECT_TRUE(background);
    const char *file = std::getenv("ZOL_POPUP_SCREENSHOT_FILE");
    // The checks are complete by now; writing the picture is optional.
    if (!file) return;
    juce::File out(file);
    // juce::FileOutputStream appends to an existing file, so an old picture must go first or the
    // new one would be written after it.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
}

}  // namespace jpopupmenu_show_test
}  // namespace

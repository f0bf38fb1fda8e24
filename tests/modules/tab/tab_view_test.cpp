// SPDX-License-Identifier: GPL-3.0-or-later
/* The tab bar in a real locked patcher view: cells painted where the layout puts them (equal,
   segmented), corners by alignment and segment, the gradient, the active and pressed colours,
   the scroll arrow's grey, clicks through the box component's own handlers (press, drag off and
   back, release), the hover report on the right outlet, and the scroll menu walked by keys:
   exactly the tabs that did not fit, an icon without its picture left out, a choice made
   active. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modules/tab/tab.h"
#include "support/gui/hang_guard.h"
#include "support/gui/open_menu.h"
#include "tests/modules/interface_box_fixture.h"
#include "tests/support/gui/window_manager_connection.h"
#include "zol_attr.h"
#include "zol_jfont.h"
#include "zol_jpopupmenu.h"

namespace tab_view_test {

using interface_box_fixture::lines;
using signal_view_fixture::describe;
using signal_view_fixture::near;

// The menu tests need the window-manager names the toolkit looks up.
const bool names_made = window_manager_connection::made();

const juce::Colour white = juce::Colours::white, red = juce::Colours::red,
                   blue = juce::Colours::blue;

class TabView : public interface_box_fixture::InterfaceBoxTest {
protected:
    // A 200 x 24 bar: white behind, red tabs, the active one blue, square corners.
    t_object *bar(const std::string &messages = "")
    {
        return uiBox("tab", 200, 24,
                     "bgcolor 1 1 1 1;tabcolor 1 0 0 1;htabcolor 0 0 1 1;rounded 0;tabs a b c;" +
                         messages);
    }
    void move(t_object *b, double bx, double by)
    {
        comp(b)->mouseMove(gui_events::still_event(comp(b), local(b, bx, by), {}, 0.0f, clock, 0));
    }
    void leave(t_object *b)
    {
        comp(b)->mouseExit(gui_events::still_event(comp(b), local(b, -5, -5), {}, 0.0f, clock, 0));
    }
    struct Probe {
        double x, y;
        juce::Colour want;
    };
    void expectPixels(t_object *b, const std::vector<Probe> &probes)
    {
        const juce::Image image = snapshot(b);
        ASSERT_TRUE(image.isValid());
        for (const Probe &p : probes) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            const juce::Colour got = pixel(image, b, p.x, p.y);
            EXPECT_TRUE(near(p.want, got, 30)) << describe(got);
        }
    }
};

TEST_F(TabView, CellsArePaintedWhereTheLayoutPutsThem)
{
    t_object *b = bar("int 1");
    ASSERT_NE(nullptr, b);
    // Equal spacing: tabs at 2, 68.67 and 135.33, 62.67 wide, from y 1 to 23.
    expectPixels(b, {{0.5, 12, white}, {3, 3, red}, {63.5, 20, red}, {66, 12, white},
                     {70, 3, blue}, {130.5, 20, blue}, {133, 12, white}, {137, 3, red},
                     {199, 12, white}, {30, 0.2, white}, {30, 23.5, white}});
    tell(b, "segmented 1");
    // Segments 66 wide at 0, 67 and 134, one unit apart.
    expectPixels(b, {{1, 12, red}, {65.5, 12, red}, {66.5, 12, white}, {67.5, 3, blue},
                     {133.5, 20, white}, {134.5, 20, red}, {199.5, 12, red}});
}

TEST_F(TabView, AlignmentAndSegmentsShapeTheCorners)
{
    struct Case {
        const char *setup;
        std::vector<Probe> probes;
    };
    // Tabs from y 1 to 23, corners 8 wide: a rounded corner leaves its outermost pixel white.
    const std::vector<Case> cases = {
        {"valign 1", {{2.5, 1.5, white}, {2.5, 22.5, white}, {30, 2, red}, {30, 22, red}}},
        // Top: the upper corners lie outside the box, the shape ends 2 higher.
        {"valign 0", {{2.5, 1.5, red}, {2.5, 20.5, white}, {30, 20, red}, {30, 22, white}}},
        // Bottom: the lower corners lie outside, the shape starts 2 lower.
        {"valign 2", {{2.5, 22.5, red}, {2.5, 3.5, white}, {30, 2, white}, {30, 4, red}}},
        // Segments: the first rounded on the left only, the last on the right only.
        {"segmented 1",
         {{0.5, 1.5, white}, {0.5, 22.5, white}, {65.5, 1.5, red}, {65.5, 22.5, red},
          {67.5, 1.5, red}, {132.5, 22.5, red}, {134.5, 1.5, red}, {134.5, 22.5, red},
          {199.5, 1.5, white}, {199.5, 22.5, white}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setup);
        t_object *b = bar(std::string("rounded 8;") + c.setup);
        ASSERT_NE(nullptr, b);
        expectPixels(b, c.probes);
    }
}

TEST_F(TabView, AGradientLightensTowardTheEdges)
{
    struct Case {
        const char *setup;
        double y;
        int greenAtLeast, greenAtMost;
    };
    // A red tab: its light is white at gradient 1, pink (1, 0.5, 0.5) at 0.5.
    const Case cases[] = {
        {"gradient 0", 2, 0, 30},     {"gradient 1", 12, 0, 40},
        {"gradient 1", 2, 180, 255},  {"gradient 1", 22.5, 180, 255},
        {"gradient 0.5", 1.2, 100, 140},
        // Top alignment: the tab's colour down to a fifth of the height, light at its foot.
        {"gradient 1;valign 0", 3, 0, 40}, {"gradient 1;valign 0", 20, 180, 255},
        // Bottom: light at the top, the colour from four fifths down.
        {"gradient 1;valign 2", 4, 170, 255}, {"gradient 1;valign 2", 22, 0, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " at " + std::to_string(c.y));
        t_object *b = bar(c.setup);
        ASSERT_NE(nullptr, b);
        const juce::Image image = snapshot(b);
        ASSERT_TRUE(image.isValid());
        const juce::Colour got = pixel(image, b, 10, c.y);
        EXPECT_GE(got.getRed(), 240) << describe(got);
        EXPECT_GE(int(got.getGreen()), c.greenAtLeast) << describe(got);
        EXPECT_LE(int(got.getGreen()), c.greenAtMost) << describe(got);
        EXPECT_EQ(got.getGreen(), got.getBlue()) << describe(got);
    }
}

TEST_F(TabView, AnIconTabWhoseFileIsMissingDrawsItsShapeAlone)
{
    t_object *b = bar("textcolor 0 1 0 1");
    ASSERT_NE(nullptr, b);
    const std::string missing = "/no/such/folder/picture.svg";
    t_atom names[3];
    atom_setsym(&names[0], gensym(missing.c_str()));
    atom_setsym(&names[1], gensym("WWWWWW"));
    atom_setsym(&names[2], gensym("c"));
    object_attr_setvalueof(object(b), gensym("tabs"), 3, names);
    const juce::Image image = snapshot(b);
    ASSERT_TRUE(image.isValid());
    // Across the middle of each tab: the first shows red only, the second its green text.
    auto greens = [&](double from, double to) {
        int n = 0;
        for (double px = from; px < to; px += 1)
            n += near(juce::Colours::lime, pixel(image, b, px, 12), 60);
        return n;
    };
    EXPECT_EQ(0, greens(3, 63));
    EXPECT_GT(greens(70, 130), 0);
    expectPixels(b, {{33, 12, red}, {33, 4, red}});
}

TEST_F(TabView, TheScrollArrowIsDarkWhenTabsAreHidden)
{
    t_object *b = bar("scrollmode 1");
    ASSERT_NE(nullptr, b);
    const juce::Colour light = juce::Colour::fromFloatRGBA(0.7f, 0.7f, 0.7f, 1.f);
    const juce::Colour dark = juce::Colour::fromFloatRGBA(0.35f, 0.35f, 0.35f, 1.f);
    expectPixels(b, {{192, 12, light}});
    tell(b, "tabs first second third fourth fifth sixth seventh");
    expectPixels(b, {{192, 12, dark}});
}

TEST_F(TabView, AClickSelectsOnRelease)
{
    t_object *b = bar();
    ASSERT_NE(nullptr, b);
    press(b, 100, 12);
    EXPECT_EQ(lines{"2: int 1"}, heard(b).take()) << "the press reports the tab under it";
    dragTo = pressedAt;
    release(b);
    EXPECT_EQ((lines{"1: b", "0: int 1"}), heard(b).take());
    EXPECT_EQ(1, object_attr_getlong(object(b), gensym("activetab")));
    // Off and released: nothing; off and back: selected on release.
    press(b, 10, 12);
    drag(b, 80, 0);
    release(b);
    EXPECT_EQ((lines{"2: int 0", "2: int 1"}), heard(b).take());
    EXPECT_EQ(1, object_attr_getlong(object(b), gensym("activetab")));
    press(b, 10, 12);
    drag(b, 80, 0);
    drag(b, 2, 0);
    release(b);
    EXPECT_EQ((lines{"2: int 0", "2: int 1", "2: int 0", "1: a", "0: int 0"}), heard(b).take());
    EXPECT_EQ(0, object_attr_getlong(object(b), gensym("activetab")));
}

TEST_F(TabView, ButtonModeShowsThePressedTab)
{
    t_object *b = bar("button 1");
    ASSERT_NE(nullptr, b);
    press(b, 170, 12);
    expectPixels(b, {{170, 3, blue}, {30, 3, red}});
    dragTo = pressedAt;
    release(b);
    EXPECT_EQ((lines{"2: int 2", "1: c", "0: int 2"}), heard(b).take());
    EXPECT_EQ(-1, object_attr_getlong(object(b), gensym("activetab")));
    expectPixels(b, {{170, 3, red}});
}

TEST_F(TabView, TheRightOutletReportsChangesOfTheTabUnderTheMouse)
{
    t_object *b = bar();
    ASSERT_NE(nullptr, b);
    move(b, 10, 12);
    move(b, 20, 12);
    move(b, 66, 12);  // between tabs
    move(b, 150, 12);
    leave(b);
    EXPECT_EQ((lines{"2: int 0", "2: int -1", "2: int 2", "2: int -1"}), heard(b).take());
}

// Walks the open scroll menu as a person does with its keys, one key a tick: counts its rows,
// then presses the keys given; the menu's highlight callback names each row reached.
// A key waits until the rows the downs before it reached have been named.
struct MenuWalker : juce::Timer {
    std::vector<int> keys;
    const lines *seen = nullptr;
    size_t next = 0, downs = 0;
    int rows = -1;
    void timerCallback() override
    {
        juce::Component *menu = open_menu_window();
        if (!menu) return;
        if (rows < 0) {
            rows = 0;
            for (juce::Component *child : menu->getChildren())
                rows += child->isVisible() && child->getHeight() > 0;
        }
        if (seen->size() < downs) return;
        if (next >= keys.size()) {
            stopTimer();
            return;
        }
        downs += keys[next] == juce::KeyPress::downKey;
        press_key(menu, keys[next++]);
    }
};

void heard_highlight(void *data, const char *text, int32_t, int32_t, int32_t, int32_t separator,
                     void *)
{
    auto *heard = static_cast<lines *>(data);
    if (text && !separator && (heard->empty() || heard->back() != text)) heard->push_back(text);
}

class TabMenu : public TabView {
protected:
    // A scrolling bar too short for its seven tabs.
    t_object *sevenTabs()
    {
        return bar("scrollmode 1;tabs first second third fourth fifth sixth seventh");
    }
    // The names of the tabs the scroll layout puts past the arrow, in order.
    static lines hiddenTabs(t_object *b)
    {
        auto *x = reinterpret_cast<t_tab *>(object(b));
        t_jfont *font = jbox_createfont(object(b));
        t_tablayout layout{};
        tab_layout(x, font, 200, 24, &layout);
        jfont_destroy(font);
        lines hidden;
        for (int32_t i = 0; i < x->numtabs; ++i)
            if (layout.rect[i].x + layout.rect[i].width > 200 - tab_arrow_zone)
                hidden.push_back(x->tabs[i]->s_name);
        return hidden;
    }
    // A press on the arrow with the menu walked by keys; the rows highlighted on the way. The
    // display is shared with other programs under test: a menu closed by another window taking
    // the focus before the last key is walked again.
    lines walk(t_object *b, const std::vector<int> &keys, int *rows)
    {
        lines seen;
        for (int attempt = 0; attempt < 3; ++attempt) {
            seen.clear();
            jpopupmenu_sethighlightcallback(heard_highlight, &seen);
            MenuWalker walker;
            walker.keys = keys;
            walker.seen = &seen;
            walker.startTimer(10);
            {
                MenuHangGuard guard;
                press(b, 195, 12);
            }
            walker.stopTimer();
            jpopupmenu_sethighlightcallback(nullptr, nullptr);
            dragTo = pressedAt;
            release(b);
            *rows = walker.rows;
            if (walker.next == keys.size()) break;
        }
        return seen;
    }
};

TEST_F(TabMenu, TheScrollMenuListsExactlyTheHiddenTabs)
{
    if (!names_made) GTEST_SKIP() << "no display";
    t_object *b = sevenTabs();
    ASSERT_NE(nullptr, b);
    const lines hidden = hiddenTabs(b);
    ASSERT_GE(hidden.size(), 3u);
    std::vector<int> keys(hidden.size(), juce::KeyPress::downKey);
    keys.push_back(juce::KeyPress::escapeKey);
    int rows = 0;
    const lines seen = walk(b, keys, &rows);
    EXPECT_EQ(int(hidden.size()), rows) << "one row a hidden tab";
    EXPECT_EQ(hidden, seen) << "every row, in order";
    EXPECT_EQ(lines{}, heard(b).take()) << "the arrow is no tab, and nothing was chosen";
    EXPECT_EQ(-1, object_attr_getlong(object(b), gensym("activetab")));
}

TEST_F(TabMenu, ChoosingAHiddenTabMakesItActiveAndReportsIt)
{
    if (!names_made) GTEST_SKIP() << "no display";
    t_object *b = sevenTabs();
    ASSERT_NE(nullptr, b);
    const lines hidden = hiddenTabs(b);
    ASSERT_GE(hidden.size(), 2u);
    notices(b);
    int rows = 0;
    const lines seen = walk(b, {juce::KeyPress::downKey, juce::KeyPress::downKey,
                                juce::KeyPress::returnKey}, &rows);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(hidden[1], seen[1]);
    auto *x = reinterpret_cast<t_tab *>(object(b));
    int32_t chosen = -1;
    for (int32_t i = 0; i < x->numtabs; ++i)
        if (hidden[1] == x->tabs[i]->s_name) chosen = i;
    EXPECT_EQ(chosen, object_attr_getlong(object(b), gensym("activetab")));
    // Only the report of the tab, on the right outlet: the menu sends no item nor index.
    EXPECT_EQ(lines{"2: int " + std::to_string(chosen)}, heard(b).take());
    const lines told = notices(b);
    EXPECT_NE(told.end(), std::find(told.begin(), told.end(), "modified"));
}

TEST_F(TabMenu, AnIconTabWhosePictureFailsHasNoRow)
{
    if (!names_made) GTEST_SKIP() << "no display";
    t_object *b = sevenTabs();
    ASSERT_NE(nullptr, b);
    lines hidden = hiddenTabs(b);
    ASSERT_GE(hidden.size(), 3u);
    // The last tab becomes an icon whose file is missing; its place is still hidden.
    auto *x = reinterpret_cast<t_tab *>(object(b));
    std::vector<t_atom> names(size_t(x->numtabs));
    for (int32_t i = 0; i < x->numtabs; ++i) atom_setsym(&names[size_t(i)], x->tabs[i]);
    atom_setsym(&names.back(), gensym("/no/such/folder/seventh.svg"));
    object_attr_setvalueof(object(b), gensym("tabs"), int32_t(names.size()), names.data());
    ASSERT_EQ(hidden.size(), hiddenTabs(b).size());
    hidden.pop_back();
    std::vector<int> keys(hidden.size(), juce::KeyPress::downKey);
    keys.push_back(juce::KeyPress::escapeKey);
    int rows = 0;
    const lines seen = walk(b, keys, &rows);
    EXPECT_EQ(int(hidden.size()), rows);
    EXPECT_EQ(hidden, seen);
}

// What a drag callback heard: the name it was given ("(null)" for none) and the x.
struct Dragged {
    lines calls;
};

void heard_drag(void *data, t_object *, t_symbol *name, double x)
{
    static_cast<Dragged *>(data)->calls.push_back((name ? name->s_name : "(null)") +
                                                  std::string(" ") + std::to_string(int(x)));
}

TEST_F(TabView, TheDragCallbackHearsTheReleaseAndNoStartWithoutAButtonHeld)
{
    t_object *b = bar();
    ASSERT_NE(nullptr, b);
    Dragged dragged;
    object_method(object(b), gensym("setdragcallback"), reinterpret_cast<void *>(heard_drag),
                  &dragged);
    restart();
    press(b, 100, 12);
    // The start comes 400 ms after the press, and only while the left button is down: the
    // pointer of this display holds none.
    ticks(b, 450);
    EXPECT_EQ(lines{}, dragged.calls);
    dragTo = pressedAt;
    release(b);
    EXPECT_EQ(lines{"(null) 0"}, dragged.calls);
    EXPECT_EQ(1, object_attr_getlong(object(b), gensym("activetab")));
}

TEST_F(TabView, InInspectorModeACutLabelShowsItsWholeNameAsACaption)
{
    t_object *b = bar("inspectormode 1;tabs short a_label_far_too_long_for_its_tab third");
    ASSERT_NE(nullptr, b);
    using Caption = void *(*)(t_object *, char *, t_atom_long, t_atom_long *, t_atom_long *,
                              t_atom_long *, t_atom_long *);
    auto caption = reinterpret_cast<Caption>(zgetfn(object(b), gensym("getcaptioninfo")));
    ASSERT_NE(nullptr, caption);
    char text[256] = "unchanged";
    t_atom_long cx = -1, cy = -1, cw = -1, flags = -1;
    move(b, 10, 12);  // a label that fits: no caption
    caption(object(b), text, sizeof text, &cx, &cy, &cw, &flags);
    EXPECT_STREQ("", text);
    EXPECT_EQ(-1, cx);
    move(b, 100, 12);
    caption(object(b), text, sizeof text, &cx, &cy, &cw, &flags);
    EXPECT_STREQ("a_label_far_too_long_for_its_tab", text);
    EXPECT_EQ(68, cx);  // 68.67 rounded toward zero
    EXPECT_EQ(1, cy);
    EXPECT_EQ(62, cw);
    EXPECT_EQ(0, flags);
    leave(b);
    caption(object(b), text, sizeof text, &cx, &cy, &cw, &flags);
    EXPECT_STREQ("", text);
}

}  // namespace tab_view_test

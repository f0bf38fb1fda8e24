// SPDX-License-Identifier: GPL-3.0-or-later
/* Popup menus as they are built, without showing them: item texts, marks, shortcuts, icons,
   submenus, separators and items boxes draw; the standard styles and the styled holder with
   the theme's menu colours; what clearing keeps; theme colours packed as ARGB and the numbers
   of the standard edit commands. */
#include <gtest/gtest.h>

#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/colors/colorregistry_internal.h"
#include "graphics/fonts/jfont_internal.h"
#include "graphics/popups/jpopupmenu_internal.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_fontinfo.h"
#include "zol_jcolor.h"
#include "zol_jsvg.h"

namespace {
namespace jpopupmenu_test {

// Frees the menu through the library's own call, so a test that stops at a failed ASSERT still
// releases it. unique_ptr skips its deleter for a null pointer, which is why the clearing test
// calls jpopupmenu_destroy with null directly.
struct MenuFree {
    void operator()(t_jpopupmenu *menu) const { jpopupmenu_destroy(menu); }
};
using Menu = std::unique_ptr<t_jpopupmenu, MenuFree>;

// Lists the items of one menu level in their order, separators and headers included; the iterator
// does not go down into submenus. The pointers refer to items the menu itself holds, so they go
// stale once it is changed or destroyed. Tests therefore take a new list after each change.
std::vector<const juce::PopupMenu::Item *> items_of(const juce::PopupMenu &menu)
{
    std::vector<const juce::PopupMenu::Item *> out;
    juce::PopupMenu::MenuItemIterator it(menu);
    while (it.next()) out.push_back(&it.getItem());
    return out;
}

// Builds an expected font through jfont_create, the same wrapper callers use, so that family,
// weight and size are resolved there and not by a second rule in the test. Weight 1 stands for
// bold in the cases below. The juce::Font is copied out before the wrapper is destroyed, and the
// copy stays valid on its own.
juce::Font font_of(const char *family, int32_t weight, double size)
{
    t_jfont *font = jfont_create(family, 0, weight, size);
    juce::Font copy = font->font;
    jfont_destroy(font);
    return copy;
}

class PopupMenus : public testing::Test {
protected:
    // Named colours belong to a registry that outlives the fixture. Without the reset, a menu_text
    // defined by one test would change the colours the next one sees.
    void TearDown() override { jcolor_reset(); }
    void define(const char *name, double r, double g, double b, double a)
    {
        // Only a first colour is given; the null after it means that the name has no second one.
        const double rgba[4] = {r, g, b, a};
        jcolor_define(gensym(name), rgba, nullptr, 0, nullptr, nullptr);
    }
    // Starts JUCE before the test body and shuts it down after TearDown, so each menu, font and
    // look-and-feel made in a body lives within it.
    juce::ScopedJuceInitialiser_GUI toolkit;
};

// A doubled ampersand is no escape here: "Save && Quit" loses both signs and keeps the two spaces
// around them. The accented case shows that the bytes are read as UTF-8, and the empty text must
// still make an item.
TEST_F(PopupMenus, ItemTextsLoseEveryAmpersandAndNothingElse)
{
    const struct {
        const char *given, *shown;
    } cases[] = {{"&Open", "Open"}, {"Save && Quit", "Save  Quit"}, {"a&b&", "ab"},
                 {"plain", "plain"}, {"\xc3\xa9t\xc3\xa9 &x", "\xc3\xa9t\xc3\xa9 x"}, {"", ""}};
    Menu menu(jpopupmenu_create());
    for (const auto &c : cases) jpopupmenu_additem(menu.get(), 1, c.given, nullptr, 0, 0, nullptr);
    auto items = items_of(menu->menu);
    // Stops the test on a wrong count, since the loop below pairs items and cases by index.
    ASSERT_EQ(std::size(cases), items.size());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(juce::String::fromUTF8(cases[i].shown), items[i]->text) << cases[i].given;
}

// A new menu is empty, with no least item width; making a used record anew empties it again.
TEST_F(PopupMenus, InitMakesAnEmptyMenuWithNoLeastWidth)
{
    Menu menu(jpopupmenu_create());
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(items_of(menu->menu).empty());
    EXPECT_EQ(0, menu->lookandfeel.minimumItemWidth);
    jpopupmenu_additem(menu.get(), 1, "One", nullptr, 0, 0, nullptr);
    jpopupmenu_setfixedwidth(menu.get(), 120);
    // Makes sure there is something to lose before the second init; otherwise the emptiness
    // checked after it would prove nothing.
    ASSERT_EQ(1u, items_of(menu->menu).size());
    jpopupmenu_init(menu.get());
    EXPECT_TRUE(items_of(menu->menu).empty());
    EXPECT_EQ(0, menu->lookandfeel.minimumItemWidth);
    // The record must be usable again after the second init, and the new item must stand alone,
    // with no trace of "One".
    jpopupmenu_additem(menu.get(), 2, "Two", nullptr, 0, 0, nullptr);
    ASSERT_EQ(1u, items_of(menu->menu).size());
    EXPECT_EQ(2, items_of(menu->menu)[0]->itemID);
    jpopupmenu_init(nullptr);  // nothing to make
}

// Marks count as set for any nonzero value: checked 2 gives a tick and disabled 5 greys the item.
// The shortcut text is built from the last character in upper case, so "c" ends in C and "xyz" in
// Z, while null leaves the description empty. A negative id such as -7 is kept as it is, and a
// null colour leaves the item's default.
TEST_F(PopupMenus, AnItemKeepsItsIdMarksColourAndShortcut)
{
    const t_jrgba red = {1, 0, 0, 1};
    const struct {
        int32_t id;
        const t_jrgba *colour;
        int32_t checked, disabled;
        const char *shortcut;
        juce::Colour wantColour;
        bool enabled, ticked;
        juce::String wantShortcut;
    } cases[] = {
        {3, nullptr, 0, 0, nullptr, juce::Colour(), true, false, ""},
        {4, &red, 2, 1, "c", juce::Colour(0xFFFF0000u), false, true,
         "shortcut: ctrl + C"},
        {-7, nullptr, 0, 5, "xyz", juce::Colour(), false, false,
         "shortcut: ctrl + Z"},
    };
    Menu menu(jpopupmenu_create());
    for (const auto &c : cases)
        jpopupmenu_additemwithshortcut(menu.get(), c.id, "x", c.colour, c.checked, c.disabled,
                                       nullptr, nullptr, c.shortcut);
    auto items = items_of(menu->menu);
    ASSERT_EQ(std::size(cases), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].id, items[i]->itemID);
        EXPECT_EQ(cases[i].wantColour, items[i]->colour);
        EXPECT_EQ(cases[i].enabled, items[i]->isEnabled);
        EXPECT_EQ(cases[i].ticked, items[i]->isTicked);
        EXPECT_EQ(cases[i].wantShortcut, items[i]->shortcutKeyDescription);
    }
    EXPECT_TRUE(items[1]->shortcutKeyDescription.containsIgnoreCase("ctrl"));
}

// The surface is 8 by 6 and the drawing 20 by 10, so the bounds of the item's image tell which
// source it came from. With both given, the surface wins.
TEST_F(PopupMenus, AnIconIsTheSurfacesImageElseACopyOfTheDrawing)
{
    t_jsurface *surface = jgraphics_image_surface_create(0, 8, 6);
    t_jsvg *svg = jsvg_create_from_xmlstring(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
        "<rect x=\"0\" y=\"0\" width=\"20\" height=\"10\" fill=\"red\"/></svg>");
    ASSERT_NE(nullptr, surface);
    ASSERT_NE(nullptr, svg);
    const struct {
        const char *name;
        t_jsurface *surface;
        t_jsvg *svg;
        juce::Rectangle<float> want;  // empty: no icon
    } cases[] = {{"surface", surface, nullptr, {0, 0, 8, 6}},
                 {"both", surface, svg, {0, 0, 8, 6}},
                 {"drawing", nullptr, svg, {0, 0, 20, 10}},
                 {"none", nullptr, nullptr, {}}};
    Menu menu(jpopupmenu_create());
    for (const auto &c : cases)
        jpopupmenu_additemwithshortcut(menu.get(), 1, c.name, nullptr, 0, 0, c.surface, c.svg,
                                       nullptr);
    // Both sources are given up before the items are looked at, so the icons have to hold without
    // the caller's handles.
    jsvg_destroy(svg);  // the item keeps a copy
    jgraphics_surface_destroy(surface);
    auto items = items_of(menu->menu);
    ASSERT_EQ(std::size(cases), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // An empty rectangle is the mark for no icon at all: the item exists, but its image
        // pointer is null.
        if (cases[i].want.isEmpty()) {
            EXPECT_EQ(nullptr, items[i]->image);
            continue;
        }
        ASSERT_NE(nullptr, items[i]->image);
        EXPECT_EQ(cases[i].want, items[i]->image->getDrawableBounds());
    }
}

// Two menus are filled alike except for the spelling of the separator call and the last argument
// of jpopupmenu_addsubmenu, which disables the entry in the second menu only.
TEST_F(PopupMenus, ASubmenuIsACopyAndTheTwoSeparatorNamesAgree)
{
    Menu sub(jpopupmenu_create());
    jpopupmenu_additem(sub.get(), 9, "inner", nullptr, 0, 0, nullptr);
    Menu a(jpopupmenu_create()), b(jpopupmenu_create());
    for (t_jpopupmenu *m : {a.get(), b.get()}) {
        jpopupmenu_additem(m, 1, "one", nullptr, 0, 0, nullptr);
        jpopupmenu_addsubmenu(m, "more", sub.get(), m == b.get());
    }
    jpopupmenu_addseparator(a.get());
    jpopupmenu_addseperator(b.get());
    // This reaches the original submenu after it was attached. The attached one must still count
    // one item, which shows that it was copied at the time of the call and does not follow later
    // changes.
    jpopupmenu_additem(sub.get(), 10, "added later", nullptr, 0, 0, nullptr);
    auto ia = items_of(a->menu), ib = items_of(b->menu);
    ASSERT_EQ(3u, ia.size());
    ASSERT_EQ(3u, ib.size());
    EXPECT_TRUE(ia[2]->isSeparator);
    EXPECT_TRUE(ib[2]->isSeparator);
    EXPECT_EQ(ia[2]->text, ib[2]->text);
    ASSERT_NE(nullptr, ia[1]->subMenu);
    EXPECT_EQ(1, ia[1]->subMenu->getNumItems());
    EXPECT_TRUE(ia[1]->isEnabled);
    // True was passed for this menu, as m equals b.get() in the second round of the loop, so its
    // submenu entry is disabled.
    EXPECT_FALSE(ib[1]->isEnabled);
    EXPECT_FALSE(ia[1]->isTicked);
}

// A title is no separate property of the menu but an entry in its item list, so it counts as one
// item and shifts the index of whatever is added after it.
TEST_F(PopupMenus, ATitleIsASectionHeader)
{
    Menu menu(jpopupmenu_create());
    jpopupmenu_settitle(menu.get(), "Recent");
    auto items = items_of(menu->menu);
    ASSERT_EQ(1u, items.size());
    EXPECT_TRUE(items[0]->isSectionHeader);
    EXPECT_EQ(juce::String("Recent"), items[0]->text);
}

// A box that hands out a component of its own for a menu row, or none.
struct ItemBox {
    // Has to stay the first member: the record is allocated and passed on as an object, then cast
    // back to ItemBox, which works only while both have the same address.
    t_object ob;
    // Zero makes the box refuse a component; any other value makes it hand out a Row.
    int32_t give;
};

// The smallest component that can stand in a menu. Its type is all that matters, since the test
// finds it again by dynamic_cast. CustomComponent is reference counted, so the item that holds a
// Row also frees it.
class Row : public juce::PopupMenu::CustomComponent {
public:
    void getIdealSize(int &w, int &h) override
    {
        w = 120;
        h = 22;
    }
    void paint(juce::Graphics &) override {}
};

// Called by the menu code through the message name "createitemcomponent". The answer travels
// through the out pointer, not the return value, which is null in both cases. When give is zero,
// neither out nor triggers is written, so the caller sees the values it put there itself.
void *itembox_create(ItemBox *x, t_jpopupmenu *, juce::PopupMenu::CustomComponent **out,
                     char *triggers)
{
    if (x->give) {
        *out = new Row;
        *triggers = 1;
    }
    return nullptr;
}

t_class *itembox_class()
{
    // The static makes the class once, on first use, and later calls return the same one; the test
    // asks for it in each round of its loop.
    static t_class *c = test_class_new("tst_popup_itembox", sizeof(ItemBox), [](t_class *k) {
        class_addmethod(k, reinterpret_cast<method>(itembox_create), "createitemcomponent",
                        ZOL_ARG_CANT, 0);
    });
    return c;
}

// Without a component the menu gets no item at all, rather than an empty row. With one, the item
// carries both the id and the very component the box made.
TEST_F(PopupMenus, AnOwnerDrawnItemNeedsAComponentFromItsBox)
{
    for (int32_t give : {0, 1}) {
        SCOPED_TRACE(give);
        auto *box = static_cast<ItemBox *>(object_alloc(itembox_class()));
        box->give = give;
        Menu menu(jpopupmenu_create());
        jpopupmenu_addownerdrawitem(menu.get(), 12, &box->ob);
        auto items = items_of(menu->menu);
        // The flag doubles as the expected count: 0 means no item, 1 means one.
        ASSERT_EQ(static_cast<size_t>(give), items.size());
        if (give) {
            EXPECT_EQ(12, items[0]->itemID);
            EXPECT_NE(nullptr, dynamic_cast<Row *>(items[0]->customComponent.get()));
        }
        // The box goes first and the menu only at the end of the round, so a Row in the menu must
        // not depend on its box.
        object_free(&box->ob);
    }
}

// The width set here is a lower bound, despite the name of the call: "ab" grows to 200, while a
// text that needs more keeps its natural width.
TEST_F(PopupMenus, AFixedWidthWidensNarrowItemsOnly)
{
    Menu menu(jpopupmenu_create());
    JPopupMenuLookAndFeel &lf = menu->lookandfeel;
    int narrowW = 0, wideW = 0, h = 0;
    const juce::String wide = juce::String::repeatedString("Wide item ", 8);
    // Natural widths are measured before the bound is set. The -1 says that there is no standard
    // item height.
    lf.getIdealPopupMenuItemSize("ab", false, -1, narrowW, h);
    lf.getIdealPopupMenuItemSize(wide, false, -1, wideW, h);
    // The two widths must lie on either side of 200, whatever font the machine provides; otherwise
    // one of the cases below would test nothing.
    ASSERT_LT(narrowW, 200);
    ASSERT_GT(wideW, 200);
    jpopupmenu_setfixedwidth(menu.get(), 200);
    const struct {
        juce::String text;
        int want;
    } cases[] = {{"ab", 200}, {wide, wideW}};
    for (const auto &c : cases) {
        int w = 0;
        lf.getIdealPopupMenuItemSize(c.text, false, -1, w, h);
        EXPECT_EQ(c.want, w) << c.text;
    }
}

// With zero padding the row height itself serves as the margin on each side: a font 10 high with
// factor 1.5 gives a row of 15 and a width of 30 plus the text. A padding of 5 replaces that
// margin and adds 10 in all. Separators ignore text and font: they are 50 wide, and 10 high or
// half the standard height, so 24 gives 12.
TEST_F(PopupMenus, TheIdealSizeFollowsPaddingAndHeightFactor)
{
    Menu menu(jpopupmenu_create());
    JPopupMenuLookAndFeel &lf = menu->lookandfeel;
    const juce::String text = "Open";
    const float fontHeight = lf.font.getHeight();
    // Rounded up, so that a fraction of a pixel never cuts off the end of the text.
    const int textW = static_cast<int>(std::ceil(lf.font.getStringWidthFloat(text)));
    const struct {
        int padding;
        double factor;
        int standard;
        bool separator;
        int wantW, wantH;
    } cases[] = {
        {0, 1.5, -1, false, 2 * (int)std::round(fontHeight * 1.5) + textW,
         (int)std::round(fontHeight * 1.5)},
        {5, 1.3, -1, false, 10 + textW, (int)std::round(fontHeight * 1.3)},
        {0, 1.5, -1, true, 50, 10},
        {0, 1.5, 24, true, 50, 12},
    };
    for (const auto &c : cases) {
        // Set directly, because jpopupmenu_setstandardstyle picks the height factor by itself from
        // the padding, and 1.3 could not be reached that way.
        lf.popupItemIndent = c.padding;
        lf.popupItemHeightFactor = c.factor;
        int w = 0, h = 0;
        lf.getIdealPopupMenuItemSize(text, c.separator, c.standard, w, h);
        EXPECT_EQ(c.wantW, w) << c.padding << " " << c.separator;
        EXPECT_EQ(c.wantH, h) << c.padding << " " << c.separator;
    }
}

// Style 1 is bold in the default family, throws a shadow and takes the theme's menu colours; style
// 2 has its own family, no shadow and no theme colours. A size of 0 picks the style's own size,
// 10.5 or 9.5, and any other size here is used as given.
TEST_F(PopupMenus, TheStandardStylesSetFontColoursAndShadow)
{
    define("menu_text", 0.1, 0.2, 0.3, 1);
    define("menu_background", 0.9, 0.9, 0.8, 1);
    define("menu_highlighted_text", 1, 1, 1, 1);
    define("menu_highlighted_background", 0, 0, 1, 0);  // transparent: not applied
    const char *family = fontname_default()->s_name;
    const struct {
        int32_t style;
        double size;
        juce::Font want;
        bool shadow;
        bool themed;
    } cases[] = {
        {1, 0, font_of(family, 1, 10.5), true, true},
        {1, 13, font_of(family, 1, 13), true, true},
        {2, 0, font_of("Quellin Sans Medium", 0, 9.5), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        Menu menu(jpopupmenu_create());
        JPopupMenuLookAndFeel &lf = menu->lookandfeel;
        // Read before the style is applied, since these are the values expected to survive where
        // no theme colour is taken over.
        const juce::Colour before = lf.findColour(juce::PopupMenu::highlightedBackgroundColourId);
        const juce::Colour textBefore = lf.findColour(juce::PopupMenu::textColourId);
        jpopupmenu_setstandardstyle(menu.get(), c.style, c.size, 0);
        EXPECT_EQ(c.want, lf.font);
        EXPECT_EQ(c.style == 1, lf.font.isBold());
        EXPECT_EQ(c.style, lf.popupStyle);
        EXPECT_EQ(c.shadow, (lf.getMenuWindowFlags() & juce::ComponentPeer::windowHasDropShadow) != 0);
        EXPECT_EQ(0, lf.popupItemIndent);
        EXPECT_EQ(1.5, lf.popupItemHeightFactor);
        EXPECT_EQ(c.themed ? juce::Colour(jrgba_to_pixel(0.1, 0.2, 0.3, 1)) : textBefore,
                  lf.findColour(juce::PopupMenu::textColourId));
        // Style 2 keeps the look-and-feel's own translucent grey although menu_background is
        // defined.
        EXPECT_EQ(c.themed ? juce::Colour(jrgba_to_pixel(0.9, 0.9, 0.8, 1))
                           : juce::Colour(0xF3C6C6C6u),
                  lf.findColour(ZolLookAndFeel::popupBackgroundColourId));
        // Holds for both styles for different reasons: in style 1 the theme's colour has alpha 0
        // and is passed over, in style 2 the theme is not consulted.
        EXPECT_EQ(before, lf.findColour(juce::PopupMenu::highlightedBackgroundColourId));
    }
}

// A nonzero padding brings the tighter factor 1.4 with it, and zero leaves 1.5. Styles 3 and 0 do
// not exist: their padding of 7 or 4 is dropped, the style stays at the initial 1, the font is
// unchanged and one warning naming the number is printed.
TEST_F(PopupMenus, APaddingSetsPaddingAndHeightFactorAnUnknownStyleNothing)
{
    const struct {
        int32_t style, padding;
        int wantPadding;
        double wantFactor;
        int wantStyle;
        size_t warnings;
    } cases[] = {{1, 7, 7, 1.4, 1, 0}, {2, 3, 3, 1.4, 2, 0}, {2, 0, 0, 1.5, 2, 0},
                 {3, 7, 0, 1.5, 1, 1}, {0, 4, 0, 1.5, 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        Menu menu(jpopupmenu_create());
        JPopupMenuLookAndFeel &lf = menu->lookandfeel;
        const juce::Font fontBefore = lf.font;
        // Has to exist before the call, or the warning would be printed without being caught.
        ConsoleCapture console;
        jpopupmenu_setstandardstyle(menu.get(), c.style, 0, c.padding);
        EXPECT_EQ(c.wantPadding, lf.popupItemIndent);
        EXPECT_EQ(c.wantFactor, lf.popupItemHeightFactor);
        EXPECT_EQ(c.wantStyle, lf.popupStyle);
        std::string warning = "no menu style " + std::to_string(c.style) + " defined";
        EXPECT_EQ(c.warnings, console.count(warning)) << console.joined();
        if (c.warnings) { EXPECT_EQ(fontBefore, lf.font); }
    }
}

// Clearing removes items only. Each look setting is first given a value other than its default, so
// that a reset of any of them would show.
TEST_F(PopupMenus, ClearingKeepsStyleColoursFontPaddingAndWidth)
{
    Menu menu(jpopupmenu_create());
    jpopupmenu_setstandardstyle(menu.get(), 2, 12, 6);
    jpopupmenu_setfixedwidth(menu.get(), 150);
    // The three colours with alpha 0 are ignored by jpopupmenu_setcolors, so the text colour is
    // the only one set here.
    const t_jrgba text = {0, 1, 0, 1}, none = {0, 0, 0, 0};
    jpopupmenu_setcolors(menu.get(), text, none, none, none);
    jpopupmenu_additem(menu.get(), 1, "a", nullptr, 0, 0, nullptr);
    jpopupmenu_addseparator(menu.get());
    const juce::Font font = menu->lookandfeel.font;
    EXPECT_EQ(ZOL_ERR_NONE, jpopupmenu_clear(menu.get()));
    EXPECT_EQ(0, menu->menu.getNumItems());
    EXPECT_EQ(font, menu->lookandfeel.font);
    EXPECT_EQ(2, menu->lookandfeel.popupStyle);
    EXPECT_EQ(6, menu->lookandfeel.popupItemIndent);
    EXPECT_EQ(150, menu->lookandfeel.minimumItemWidth);
    EXPECT_EQ(juce::Colour(0xFF00FF00u), menu->lookandfeel.findColour(juce::PopupMenu::textColourId));
    // A null menu is answered with an error code, whereas destroying null is simply allowed.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, jpopupmenu_clear(nullptr));
    jpopupmenu_destroy(nullptr);
}

TEST_F(PopupMenus, AFontIsCopiedAndACopiedMenuKeepsTheItems)
{
    Menu menu(jpopupmenu_create());
    t_jfont *font = jfont_create("DejaVu Serif", 1, 0, 17);
    ASSERT_NE(nullptr, font);
    const juce::Font want = font->font;
    jpopupmenu_setfont(menu.get(), font);
    jfont_destroy(font);  // the menu keeps its own copy
    EXPECT_EQ(want, menu->lookandfeel.font);
    EXPECT_EQ(want, menu->lookandfeel.getPopupMenuFont());
    jpopupmenu_additem(menu.get(), 3, "Alpha", nullptr, 1, 0, nullptr);
    jpopupmenu_addseparator(menu.get());
    jpopupmenu_additem(menu.get(), 4, "Beta", nullptr, 0, 1, nullptr);
    juce::PopupMenu copy;
    // Put there to be lost: three items afterwards, not four, show that copying replaces the
    // target's content instead of adding to it.
    copy.addItem(99, "replaced");
    jpopupmenu_copymenu(copy, menu.get());
    auto items = items_of(copy);
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ(juce::String("Alpha"), items[0]->text);
    EXPECT_EQ(3, items[0]->itemID);
    EXPECT_TRUE(items[0]->isTicked);
    EXPECT_TRUE(items[1]->isSeparator);
    EXPECT_FALSE(items[2]->isEnabled);
    // Emptying the source must leave the copy with its three items, since the two share no list.
    jpopupmenu_clear(menu.get());
    EXPECT_EQ(3u, items_of(copy).size());
}

// Each round makes one of the four colours transparent, so each argument is tested both as set and
// as skipped. Only the alpha is zeroed; red, green and blue stay, which shows that alpha alone
// decides.
TEST_F(PopupMenus, ColoursAreSetOnlyWhereTheirAlphaIsNotZero)
{
    // The order must match the arguments of jpopupmenu_setcolors: text, background, highlighted
    // text, highlighted background. The loop below pairs them by index.
    const int ids[] = {juce::PopupMenu::textColourId, ZolLookAndFeel::popupBackgroundColourId,
                       juce::PopupMenu::highlightedTextColourId,
                       juce::PopupMenu::highlightedBackgroundColourId};
    for (int transparent = 0; transparent < 4; ++transparent) {
        Menu menu(jpopupmenu_create());
        std::vector<juce::Colour> before;
        for (int id : ids) before.push_back(menu->lookandfeel.findColour(id));
        // The last colour is half transparent, so a partial alpha must be taken over and not
        // treated like zero.
        t_jrgba c[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 0.5}};
        c[transparent].alpha = 0;
        jpopupmenu_setcolors(menu.get(), c[0], c[1], c[2], c[3]);
        for (int i = 0; i < 4; ++i) {
            juce::Colour want = i == transparent
                                    ? before[i]
                                    : juce::Colour(jrgba_to_pixel(c[i].red, c[i].green,
                                                                  c[i].blue, c[i].alpha));
            EXPECT_EQ(want, menu->lookandfeel.findColour(ids[i])) << transparent << " " << i;
        }
    }
}

// A holder gets its look-and-feel from jpopupmenu_init_style, which also sets the header colour. A
// header passed by the caller beats menu_headertext; null falls back to the theme's blue. Channels
// are cut, not rounded: 0.5 times 255 is 127.5 and becomes 7F, and 0.2 gives 51, or 33 in hex.
TEST_F(PopupMenus, TheStyledHolderTakesTheThemesMenuColours)
{
    define("menu_text", 0.2, 0.2, 0.2, 1);
    define("menu_background", 1, 0.5, 0, 1);
    define("menu_headertext", 0, 0, 1, 1);
    define("menu_highlighted_text", 1, 1, 1, 1);
    define("menu_highlighted_background", 0.5, 0.5, 0.5, 1);
    const t_jrgba header = {1, 0, 0, 1};
    const struct {
        double size;
        const t_jrgba *header;
        juce::Colour wantHeader;
        double wantSize;
    } cases[] = {{0, nullptr, juce::Colour(0xFF0000FFu), 10.5},
                 {12, &header, juce::Colour(0xFFFF0000u), 12}};
    for (const auto &c : cases) {
        JPopupMenuHolder holder;
        jpopupmenu_init_style(holder, c.size, c.header);
        ASSERT_NE(nullptr, holder.lookandfeel);
        JPopupMenuLookAndFeel &lf = *holder.lookandfeel;
        EXPECT_EQ(juce::Colour(0xFFFF7F00u),
                  lf.findColour(ZolLookAndFeel::popupBackgroundColourId));
        EXPECT_EQ(juce::Colour(0xFF333333u), lf.findColour(juce::PopupMenu::textColourId));
        EXPECT_EQ(c.wantHeader, lf.findColour(juce::PopupMenu::headerTextColourId));
        EXPECT_EQ(juce::Colour(0xFFFFFFFFu), lf.findColour(juce::PopupMenu::highlightedTextColourId));
        EXPECT_EQ(juce::Colour(0xFF7F7F7Fu),
                  lf.findColour(juce::PopupMenu::highlightedBackgroundColourId));
        EXPECT_EQ(font_of(fontname_default()->s_name, 1, c.wantSize), lf.font);
        EXPECT_TRUE(lf.font.isBold());
    }
}

// With the registry emptied, neither text nor ground can come from the theme, yet the menu must
// stay readable. Brightness runs from 0 to 1. The grey ground C6 lies near 0.78, so a difference
// above 0.5 is met only by a text darker than about 0.28.
TEST_F(PopupMenus, WithoutAThemeTheTextStandsOutFromTheMenusGround)
{
    jcolor_clear();
    JPopupMenuHolder holder;
    jpopupmenu_init_style(holder, 0, nullptr);
    ASSERT_NE(nullptr, holder.lookandfeel);
    const juce::Colour ground =
        holder.lookandfeel->findColour(ZolLookAndFeel::popupBackgroundColourId);
    const juce::Colour text = holder.lookandfeel->findColour(juce::PopupMenu::textColourId);
    EXPECT_GT(std::abs(ground.getPerceivedBrightness() - text.getPerceivedBrightness()), 0.5f);
}

// Covers both ways of applying a theme, the standard style on a menu and the styled holder. A name
// that is not defined must leave the colour in place, not turn it black or transparent.
TEST_F(PopupMenus, AMissingThemeColourLeavesTheLookAndFeelsOwn)
{
    jcolor_clear();
    Menu menu(jpopupmenu_create());
    const juce::Colour before = menu->lookandfeel.findColour(juce::PopupMenu::textColourId);
    jpopupmenu_setstandardstyle(menu.get(), 1, 0, 0);
    EXPECT_EQ(before, menu->lookandfeel.findColour(juce::PopupMenu::textColourId));
    JPopupMenuHolder holder;
    jpopupmenu_init_style(holder, 0, nullptr);
    ASSERT_NE(nullptr, holder.lookandfeel);
    EXPECT_EQ(juce::Colour(0xF3C6C6C6u),
              holder.lookandfeel->findColour(ZolLookAndFeel::popupBackgroundColourId));
}

// Channels are limited to the range 0 to 1, multiplied by 255 and cut. In the last case alpha 7
// becomes FF, and 0.999 gives 254.7 and so FE, where rounding would give FF.
TEST_F(PopupMenus, ThemeColoursPackAsArgbByTruncation)
{
    const struct {
        const char *name;
        double on[4];
        const double *off;
        uint32_t want;
    } cases[] = {{"tst_argb_orange", {1, 0.5, 0, 1}, nullptr, 0xFFFF7F00u},
                 {"tst_argb_half", {0, 0, 0, 0.5}, nullptr, 0x7F000000u},
                 {"tst_argb_over", {0.2, 1, 0.999, 7}, nullptr, 0xFF33FFFEu}};
    for (const auto &c : cases) {
        jcolor_define(gensym(c.name), c.on, c.off, 0, nullptr, nullptr);
        // Starts at a value that no case expects, so a call that returns the colour without
        // writing it would be noticed.
        uint32_t out = 1;
        EXPECT_EQ(c.want, jcolor_getcolor_argb(gensym(c.name), &out)) << c.name;
        EXPECT_EQ(c.want, out) << c.name;
    }
    // An unknown name returns 0 and does not write the output, so a caller can put its own default
    // there beforehand.
    uint32_t untouched = 0x12345678u;
    EXPECT_EQ(0u, jcolor_getcolor_argb(gensym("tst_argb_nothing"), &untouched));
    EXPECT_EQ(0x12345678u, untouched);
}

// The outputs start as CD and AB, values no colour here packs to. A name with two colours
// overwrites both, a name with one leaves AB standing, and an unknown name leaves both.
TEST_F(PopupMenus, TheSecondColourIsWrittenOnlyWhenThereIsOne)
{
    const double on[4] = {1, 0, 0, 1}, off[4] = {0, 0, 1, 1};
    jcolor_define(gensym("tst_argb_two"), on, off, 0, nullptr, nullptr);
    jcolor_define(gensym("tst_argb_one"), on, nullptr, 0, nullptr, nullptr);
    const struct {
        const char *name;
        uint32_t first, second;
    } cases[] = {{"tst_argb_two", 0xFFFF0000u, 0xFF0000FFu},
                 {"tst_argb_one", 0xFFFF0000u, 0xABu},
                 {"tst_argb_none", 0xCDu, 0xABu}};
    for (const auto &c : cases) {
        uint32_t first = 0xCD, second = 0xAB;
        jcolor_getcolors_argb(gensym(c.name), &first, &second);
        EXPECT_EQ(c.first, first) << c.name;
        EXPECT_EQ(c.second, second) << c.name;
    }
}

// Runs without the fixture, as it needs neither menus nor colours. The numbers are JUCE's
// StandardApplicationCommandIDs, where 4103 between selectall and undo is deselectAll. Names are
// matched by exact case, so "Cut" gives 0, as do "clear", an empty name and a null symbol.
TEST(PopupMenuCommands, StandardEditCommandsGetTheToolkitsNumbers)
{
    const struct {
        const char *name;
        int32_t id;
    } cases[] = {{"cut", 4099},  {"copy", 4100}, {"paste", 4101}, {"selectall", 4102},
                 {"undo", 4104}, {"redo", 4105}, {"clear", 0},    {"Cut", 0},
                 {"", 0}};
    for (const auto &c : cases) EXPECT_EQ(c.id, jmenu_standardcommandid(gensym(c.name))) << c.name;
    EXPECT_EQ(0, jmenu_standardcommandid(nullptr));
}

}  // namespace jpopupmenu_test
}  // namespace

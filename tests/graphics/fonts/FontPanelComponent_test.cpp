// SPDX-License-Identifier: GPL-3.0-or-later
/* The font chooser: what a choice publishes and that a font shown from outside publishes
   nothing, the size field, list and slider, type-ahead, the fixed-width families, a family
   without the current style or without a typeface, the layout and the painted colours. Clicks
   are mouse events on the real list rows, keys the toolkit's key presses. The families are
   those setup installs (Liberation, DejaVu, Lato). */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "graphics/fonts/FontPanelColorProvider.h"
#include "graphics/fonts/panel/FontPanelComponent.h"
#include "graphics/fonts/typefacefacts.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/held_theme_colour.h"
#include "zol_attr.h"

namespace {
namespace FontPanelComponent_test {

// The tests drive a real chooser and watch two places: the panel's own state and the two font
// attributes of the application object, which is reached through the symbol "zol" and must already
// be bound there. A case usually shows a font with setCurrentFont, sets the attributes to marks,
// acts on a list, field or slider, and then compares both places. The attributes, the theme's
// colours and the colour provider outlive a single test, so the tests that change them put them
// back. The helpers turn row names into clicks and characters into key presses.
t_object *application()
{
    return gensym("zol")->s_thing;
}

// The application's published font, set to marks no choice makes, and put back at the end.
class Published {
public:
    // The old values are read before mark() overwrites them; the other way round the destructor
    // would put the marks back instead of the real font.
    Published()
    {
        t_object *app = application();
        savedName = object_attr_getsym(app, gensym("fontpanelfontname"));
        savedSize = object_attr_getfloat(app, gensym("fontpanelfontsize"));
        mark();
    }
    // The tests declare their Published before the panel, so the panel is destroyed first and this
    // restoring has the last word.
    ~Published()
    {
        t_object *app = application();
        object_attr_setsym(app, gensym("fontpanelfontname"), savedName);
        object_attr_setfloat(app, gensym("fontpanelfontsize"), savedSize);
    }
    // A copy would restore the same attributes a second time, at a moment of its own, so copying
    // is ruled out.
    Published(const Published &) = delete;
    Published &operator=(const Published &) = delete;
    // Called again in the middle of a test, this forgets what was published so far: a name of
    // tst_unpublished or a size of 77 afterwards means that nothing has been published since.
    void mark()
    {
        object_attr_setsym(application(), gensym("fontpanelfontname"), gensym("tst_unpublished"));
        object_attr_setfloat(application(), gensym("fontpanelfontsize"), 77.0);
    }
    static std::string name()
    {
        t_symbol *s = object_attr_getsym(application(), gensym("fontpanelfontname"));
        // An attribute without a symbol reads as an empty name.
        return s ? s->s_name : "";
    }
    static double size()
    {
        return object_attr_getfloat(application(), gensym("fontpanelfontsize"));
    }

private:
    t_symbol *savedName = nullptr;
    double savedSize = 0;
};

// An item that is not listed gives -1, which click_row turns into a failure.
int row_of(StringArrayListBoxModel &model, const juce::String &item)
{
    return model.getItems().indexOf(item);
}

// A click of the left button on a row of the list, as the person makes it.
void click_row(FontPanelListBox &list, int row)
{
    // A failed ASSERT leaves only this helper. The calling test goes on and then fails at its own
    // checks too.
    ASSERT_GE(row, 0);
    // Scrolling comes first because a row outside the visible part has no component that a click
    // could land on.
    list.scrollToEnsureRowIsOnscreen(row);
    const juce::Point<int> centre = list.getRowPosition(row, true).getCentre();
    juce::Component *c = list.getComponentAt(centre);
    ASSERT_NE(nullptr, c);
    // Hitting the list itself would mean that no row lies at that point, and the click would
    // choose nothing.
    ASSERT_NE(&list, c);
    // Mouse events carry positions relative to the component that receives them, so the centre is
    // converted from the list's coordinates to the row's.
    const juce::Point<float> at = c->getLocalPoint(&list, centre).toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    c->mouseDown(gui_events::still_event(c, at, juce::ModifierKeys::leftButtonModifier, 1.0f,
                                         now, 1));
    // At the release no button is held any more, hence the empty modifiers.
    c->mouseUp(gui_events::still_event(c, at, {}, 0.0f, now, 1));
}

juce::String selected_item(FontPanelListBox &list, StringArrayListBoxModel &model)
{
    const int row = list.getSelectedRow();
    return row < 0 ? juce::String("(none)") : model.getItems()[row];
}

bool press(juce::Component &c, juce::juce_wchar character)
{
    // The character serves both as the key code and as the text the key produces, with no modifier
    // held.
    return c.keyPressed(juce::KeyPress(static_cast<int>(character), {}, character));
}

TEST(FontPanelComponent, AChoicePublishesTheFamilyWithItsStyle)
{
    struct Case {
        const char *style;
        const char *published;
    };
    // The family is published with the current style after it, except for Regular in any case,
    // which is left out.
    const Case cases[] = {
        {"Bold", "Liberation Sans Bold"},
        {"Regular", "Liberation Sans"},
        {"regular", "Liberation Sans"},  // ignoring case
        {"", "Liberation Sans "},        // one blank: lookup trims it
    };
    Published published;
    FontPanelComponent panel;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        // Each case starts again from another family, so the click on Liberation Sans is a real
        // change of row; without this the second case would click the row the first had left
        // selected.
        panel.setCurrentFont("Liberation Mono", c.style, 12.0f, false);
        // The marks are set after the font is shown, so what is read below can only come from the
        // click.
        published.mark();
        click_row(panel.getFamiliesList(), row_of(panel.getFamiliesModel(), "Liberation Sans"));
        EXPECT_EQ(c.published, Published::name());
        EXPECT_EQ(12.0, Published::size());
        EXPECT_EQ("Liberation Sans", panel.getCurrentFamily());
    }
}

TEST(FontPanelComponent, EachListsChoiceKeepsTheOtherTwo)
{
    Published published;
    FontPanelComponent panel;
    panel.setCurrentFont("Liberation Serif", "Italic", 14.0f, false);
    // Bold takes the place of Italic, while the family and the size of 14 stay.
    click_row(panel.getStylesList(), row_of(panel.getStylesModel(), "Bold"));
    EXPECT_EQ("Liberation Serif Bold", Published::name());
    EXPECT_EQ(14.0, Published::size());
    // With fresh marks the size click has to publish the name as well, although the name itself
    // has not changed.
    published.mark();
    click_row(panel.getSizesList(), row_of(panel.getSizesModel(), "36"));
    EXPECT_EQ("Liberation Serif Bold", Published::name());
    EXPECT_EQ(36.0, Published::size());
    // The slider and the field follow a choice made in the list, so the three ways to set a size
    // agree.
    EXPECT_EQ(36.0, panel.getSizeSlider().getValue());
    EXPECT_EQ("36", panel.getSizeField().getText());
}

TEST(FontPanelComponent, AFontShownFromOutsideIsNeverPublished)
{
    struct Case {
        const char *family, *style;
        float size;
        bool fixed;
    };
    // The last two cases name no listed family. They are still kept as the current font, just as
    // given.
    const Case cases[] = {
        {"Liberation Sans", "Bold", 12.0f, false},
        {"Liberation Mono", "Regular", 24.5f, true},
        {"", "", 0.0f, false},
        {"tst_nosuchfamily", "Bold", 9.0f, false},
    };
    Published published;
    FontPanelComponent panel;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        panel.setCurrentFont(c.family, c.style, c.size, c.fixed);
        // The marks are set only once, by the constructor, and have to last through all the cases.
        EXPECT_EQ("tst_unpublished", Published::name());
        EXPECT_EQ(77.0, Published::size());
        EXPECT_EQ(c.family, panel.getCurrentFamily());
        EXPECT_EQ(c.style, panel.getCurrentStyle());
        EXPECT_EQ(c.fixed, panel.isFixedWidthOnly());
    }
}

TEST(FontPanelComponent, TheSizeShowsInTheFieldAndItsRow)
{
    struct Case {
        float size;
        const char *field;
        const char *row;  // "(none)": no row selected
    };
    // A size between the listed ones, such as 12.5, shows in the field but selects no row. Zero
    // and less empty the field. The 9 at the end shows that a row is selected again after such a
    // size.
    const Case cases[] = {
        {12.0f, "12", "12"}, {12.5f, "12.5", "(none)"}, {288.0f, "288", "288"},
        {0.0f, "", "(none)"}, {-3.0f, "", "(none)"}, {9.0f, "9", "9"},
    };
    Published published;
    FontPanelComponent panel;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        panel.setCurrentFont("Liberation Sans", "Regular", c.size, false);
        EXPECT_EQ(c.field, panel.getSizeField().getText());
        EXPECT_EQ(c.row, selected_item(panel.getSizesList(), panel.getSizesModel()));
    }
}

TEST(FontPanelComponent, TextInTheSizeFieldSetsTheSize)
{
    struct Case {
        const char *typed;
        float size;
        double published;  // 77: no size published
    };
    // Text that is no number gives a size of 0, and a size of 0 is not published.
    const Case cases[] = {{"18", 18.0f, 18.0}, {"10.5", 10.5f, 10.5}, {"abc", 0.0f, 77.0},
                          {"", 0.0f, 77.0}};
    Published published;
    FontPanelComponent panel;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        panel.setCurrentFont("Liberation Sans", "Regular", 14.0f, false);
        published.mark();
        // The synchronous notification tells the panel before setText returns, so the checks need
        // no message loop.
        panel.getSizeField().setText(c.typed, juce::sendNotificationSync);
        EXPECT_EQ(c.size, panel.getCurrentSize());
        EXPECT_EQ(c.published, Published::size());
        // The name is published even where the size is not, so "abc" changes one attribute and
        // leaves the other at its mark.
        EXPECT_EQ("Liberation Sans", Published::name());
        // The field ends up with the text form of the size that was taken, so "abc" does not stay
        // in it.
        EXPECT_EQ(FontPanelComponent::sizeText(c.size), panel.getSizeField().getText());
    }
}

TEST(FontPanelComponent, UpAndDownStepTheSliderWithinItsRange)
{
    struct Case {
        float from;
        int key;
        bool used;    // the slider keeps the key
        float after;  // the size once told
    };
    // Both keys move the slider by 1, but only the up key is reported as used. From 100 upwards
    // and from 1 downwards there is no room, so the value stays.
    const Case cases[] = {
        {50.0f, juce::KeyPress::upKey, true, 51.0f},
        {50.0f, juce::KeyPress::downKey, false, 49.0f},
        {100.0f, juce::KeyPress::upKey, true, 100.0f},
        {1.0f, juce::KeyPress::downKey, false, 1.0f},
    };
    Published published;
    FontPanelComponent panel;
    FontPanelSlider &slider = panel.getSizeSlider();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.key == juce::KeyPress::upKey ? " up" : " down"));
        panel.setCurrentFont("Liberation Sans", "Regular", c.from, false);
        published.mark();
        EXPECT_EQ(c.used, slider.keyPressed(juce::KeyPress(c.key)));
        // The slider itself moves within the key press; the panel hears of it later.
        EXPECT_EQ(c.after, slider.getValue());
        if (c.after != c.from) {
            // Told on the message loop.
            EXPECT_TRUE(gui_wait::waitFor([&] { return panel.getCurrentSize() == c.after; }));
            EXPECT_EQ(c.after, Published::size());
        } else {
            // At the end of the range nothing changed, so nothing is told and the published size
            // keeps its mark.
            EXPECT_EQ(c.from, panel.getCurrentSize());
            EXPECT_EQ(77.0, Published::size());
        }
    }
    // With a modifier the key passes on untouched.
    panel.setCurrentFont("Liberation Sans", "Regular", 50.0f, false);
    EXPECT_FALSE(slider.keyPressed(juce::KeyPress(juce::KeyPress::upKey,
                                                  juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(50.0, slider.getValue());
}

TEST(FontPanelComponent, TheSameLetterStepsThroughItsRowsUntilAPause)
{
    Published published;
    FontPanelComponent panel;
    FontPanelListBox &list = panel.getFamiliesList();
    StringArrayListBoxModel &model = panel.getFamiliesModel();
    // The list takes its time from this variable, so each pause is exact and the test never has to
    // wait.
    juce::int64 now = 1000000;
    list.setClock([&now] { return now; });
    panel.setCurrentFont("DejaVu Sans", "Book", 12.0f, false);
    std::vector<juce::String> withL;
    const int from = list.getSelectedRow();
    // The expected rows are gathered in the order the stepping should visit them: from the row
    // below the selected one, round the end of the list by the remainder, and back to the starting
    // row last.
    for (int step = 1; step <= model.getNumRows(); ++step) {
        const juce::String &item = model.getItems()[(from + step) % model.getNumRows()];
        if (item.startsWithIgnoreCase("l")) withL.push_back(item);
    }
    ASSERT_GE(withL.size(), 3u);  // Lato and the Liberation families
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Presses 300 ms apart fall within the same second, yet a repeated single letter steps to
        // the next match instead of making the text "ll".
        now += 300;
        EXPECT_TRUE(press(list, 'l'));
        EXPECT_EQ(withL[i], selected_item(list, model));
        EXPECT_EQ(withL[i], panel.getCurrentFamily());  // reported as a choice
    }
    // Letters within a second make one text; after a longer pause a new text starts.
    struct Case {
        juce::int64 pause;
        juce::juce_wchar key;
        const char *typed;
    };
    // The pause of exactly 1000 still joins, so "d" becomes "de", while 1001 is already too long
    // and starts over.
    const Case cases[] = {{2000, 'l', "l"}, {100, 'i', "li"}, {100, 'b', "lib"},
                          {1001, 'd', "d"}, {1000, 'e', "de"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        now += c.pause;
        EXPECT_TRUE(press(list, c.key));
        EXPECT_EQ(c.typed, list.getTypedText());
        // Only the beginning of the name is checked, since which family matches first depends on
        // what is installed.
        EXPECT_TRUE(selected_item(list, model).startsWithIgnoreCase(c.typed));
    }
    // Keys that are not characters move as in any list.
    const int before = list.getSelectedRow();
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(before + 1, list.getSelectedRow());
}

TEST(FontPanelComponent, FixedWidthFamiliesComeAndGoWithPlainNames)
{
    FontPanelComponent panel;
    const juce::StringArray &fixed = panel.getFixedWidthFamilies();
    EXPECT_TRUE(fixed.contains("Liberation Mono"));
    EXPECT_TRUE(fixed.contains("DejaVu Sans Mono"));  // no Regular: its first face
    EXPECT_FALSE(fixed.contains("Liberation Sans"));
    EXPECT_FALSE(fixed.contains("Lato"));
    // The comparison covers the order too: the chooser lists the families as the toolkit returns
    // them.
    EXPECT_EQ(juce::Font::findAllTypefaceNames(), panel.getAllFamilies());
    StringArrayListBoxModel &model = panel.getFamiliesModel();
    panel.setCurrentFont("Liberation Mono", "Regular", 12.0f, true);
    EXPECT_EQ(fixed, model.getItems());
    // The same family stays selected although its row number may differ between the short list and
    // the full one.
    EXPECT_EQ("Liberation Mono", selected_item(panel.getFamiliesList(), model));
    panel.setCurrentFont("Liberation Mono", "Regular", 12.0f, false);
    EXPECT_EQ(panel.getAllFamilies(), model.getItems());
    for (int row = 0; row < model.getNumRows(); ++row)
        EXPECT_EQ(model.getItems()[row], model.displayTextOf(row));
}

TEST(FontPanelComponent, AFamilyWithoutTheStyleSelectsNoStyleAndKeepsIt)
{
    Published published;
    FontPanelComponent panel;
    // Regular exists in Liberation Sans, but DejaVu Sans calls its upright face Book, so the
    // change of family loses the style's row.
    panel.setCurrentFont("Liberation Sans", "Regular", 12.0f, false);
    click_row(panel.getFamiliesList(), row_of(panel.getFamiliesModel(), "DejaVu Sans"));
    EXPECT_EQ("DejaVu Sans", panel.getCurrentFamily());
    // The style is kept by name even with no row to show it, which is what lets it be selected
    // again further down.
    EXPECT_EQ("Regular", panel.getCurrentStyle());
    EXPECT_EQ(0, panel.getStylesList().getNumSelectedRows());
    EXPECT_TRUE(panel.getStylesModel().getItems().contains("Book"));
    // Regular is left out of the published name even when the family has no style of that name.
    EXPECT_EQ("DejaVu Sans", Published::name());
    // Back to a family that has it: the style row is selected again.
    click_row(panel.getFamiliesList(), row_of(panel.getFamiliesModel(), "Liberation Sans"));
    EXPECT_EQ("Regular", selected_item(panel.getStylesList(), panel.getStylesModel()));
}

TEST(FontPanelComponent, NamesComeFromTheFacesOrStayAsGiven)
{
    struct Case {
        const char *family, *style;
        const char *shownFamily, *shownStyle;
    };
    // A style is matched ignoring case and shown as the face spells it, so "bold" becomes "Bold".
    // An unknown style gives Regular in Liberation Sans and Book in DejaVu Sans Mono. Without a
    // typeface both names come back as given.
    const Case cases[] = {
        {"Liberation Sans", "Bold", "Liberation Sans", "Bold"},
        {"Liberation Sans", "bold", "Liberation Sans", "Bold"},
        {"Liberation Sans", "Nonesuch", "Liberation Sans", "Regular"},
        {"DejaVu Sans Mono", "Regular", "DejaVu Sans Mono", "Book"},
        {"tst_nosuchfamily", "Bold", "tst_nosuchfamily", "Bold"},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.style);
        EXPECT_EQ(c.shownFamily, FontPanelComponent::familyDisplayName(c.family));
        EXPECT_EQ(c.shownStyle, FontPanelComponent::styleDisplayName(c.family, c.style));
    }
    TypefaceFacts facts;
    EXPECT_FALSE(typefacefacts_find("tst_nosuchfamily", "Regular", &facts));
    // A failed search leaves the facts at not fixed width.
    EXPECT_FALSE(facts.fixedWidth);
    EXPECT_GT(typefacefacts_count(), 0);
    // Shown in the chooser, a family without a typeface lists no styles and is kept.
    FontPanelComponent panel;
    panel.setCurrentFont("tst_nosuchfamily", "Bold", 12.0f, false);
    EXPECT_EQ(0, panel.getStylesModel().getNumRows());
    // No row is selected because the family is not in the list.
    EXPECT_EQ(0, panel.getFamiliesList().getNumSelectedRows());
}

TEST(FontPanelComponent, ColumnsHeadersFieldAndSliderFollowTheSize)
{
    struct Case {
        int width, height;
    };
    // The sizes reach the limits: at 4200 wide the first two columns may take at most 2000 + 150,
    // leaving at least 2050 to the sizes, and at 30 high only 4 pixels remain below the headers.
    const Case cases[] = {{400, 300}, {1000, 600}, {300, 200}, {4200, 500}, {400, 30}};
    FontPanelComponent panel;
    // These are the sizes a new panel gives itself, read before the loop changes them.
    EXPECT_EQ(400, panel.getWidth());
    EXPECT_EQ(300, panel.getHeight());
    EXPECT_EQ(15, panel.getSizesModel().getNumRows());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        panel.setSize(c.width, c.height);
        const juce::Rectangle<int> families = panel.getFamiliesList().getBounds();
        const juce::Rectangle<int> styles = panel.getStylesList().getBounds();
        const juce::Rectangle<int> field = panel.getSizeField().getBounds();
        const juce::Rectangle<int> sizes = panel.getSizesList().getBounds();
        const juce::Rectangle<int> slider = panel.getSizeSlider().getBounds();
        EXPECT_EQ(0, families.getX());
        EXPECT_GE(families.getWidth(), 100);
        EXPECT_LE(families.getWidth(), 2000);
        EXPECT_EQ(families.getRight(), styles.getX());
        EXPECT_GE(styles.getWidth(), 50);
        EXPECT_LE(styles.getWidth(), 150);
        EXPECT_EQ(styles.getRight(), field.getX());
        // The sizes column takes what is left, at least 40.
        EXPECT_EQ(std::max(c.width, families.getWidth() + styles.getWidth() + 40),
                  field.getRight());
        for (int column = 0; column < 3; ++column) {
            const juce::Rectangle<int> header = panel.getHeader(column).getBounds();
            EXPECT_EQ(0, header.getY());
            EXPECT_EQ(26, header.getHeight());
        }
        // The header is moved 4 to the right but keeps the full width of its column, so it ends 4
        // past the column's edge.
        EXPECT_EQ(families.getX() + 4, panel.getHeader(0).getX());
        EXPECT_EQ(families.getWidth(), panel.getHeader(0).getWidth());
        EXPECT_EQ(26, families.getY());
        EXPECT_EQ(c.height - 26, families.getHeight());
        EXPECT_EQ(26, field.getY());
        // At a height of 30 the field gets min(26, 4) = 4 pixels, and the sizes list below it is
        // left with a height of 0.
        EXPECT_EQ(std::min(26, c.height - 26), field.getHeight());
        EXPECT_EQ(field.getBottom(), sizes.getY());
        EXPECT_EQ(c.height, sizes.getBottom());
        EXPECT_EQ(field.getX(), sizes.getX());
        EXPECT_EQ(sizes.getRight() + 10, slider.getX());
        EXPECT_EQ(sizes.getY() + 10, slider.getY());
        EXPECT_EQ(20, slider.getWidth());  // a 40-pixel strip less 10 on each side
        // With a list 0 high the slider's height is held at 0 rather than falling to -20.
        EXPECT_EQ(std::max(0, sizes.getHeight() - 20), slider.getHeight());
    }
}

// The chooser in the colours of a theme that holds them; the theme's own come back after.
void paints_in(HeldThemeColour &background, HeldThemeColour &stripe, HeldThemeColour &text,
               HeldThemeColour &selection)
{
    // The four colours differ clearly and are fully opaque, so a pixel that matches tells which
    // role painted it.
    const juce::Colour want[] = {juce::Colour(0xff203040), juce::Colour(0xff608020),
                                 juce::Colour(0xfff0f0f0), juce::Colour(0xffa02060)};
    background.set(want[0]);
    stripe.set(want[1]);
    text.set(want[2]);
    selection.set(want[3]);
    // The provider reads the theme when told to, so this comes after all four colours are set and
    // before the panel is made.
    FontPanelColorProvider::getInstance().updateColours();
    FontPanelComponent panel;
    panel.setCurrentFont("Liberation Sans", "Bold", 12.0f, false);
    // At a scale of 1 a pixel of the snapshot is a point of the panel, so bounds can be used
    // directly as places to read.
    const juce::Image shot = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
    const auto pixel = [&shot](juce::Point<int> at) { return shot.getPixelAt(at.x, at.y); };
    // Left of the headers and the lists' outlines: the background.
    EXPECT_EQ(want[0], pixel({1, 10}));
    const juce::Rectangle<int> families = panel.getFamiliesList().getBounds();
    EXPECT_EQ(want[0], pixel({families.getCentreX(), families.getBottom() - 1}));
    // The headers: the stripe, above their text.
    const juce::Rectangle<int> header = panel.getHeader(1).getBounds();
    EXPECT_EQ(want[1], pixel({header.getCentreX(), header.getY() + 2}));
    // The selected style and size rows: the selection, right of their text.
    for (FontPanelListBox *list : {&panel.getStylesList(), &panel.getSizesList()}) {
        SCOPED_TRACE(list->getName());
        const int row = list->getSelectedRow();
        ASSERT_GE(row, 0);
        // The row's position is relative to its list; adding the list's position gives the place
        // in the panel and so in the snapshot.
        const juce::Rectangle<int> r = list->getRowPosition(row, true) + list->getPosition();
        EXPECT_EQ(want[3], pixel({r.getRight() - 8, r.getCentreY()}));
    }
    // The slider's frame, without the focus: the background.
    const juce::Rectangle<int> slider = panel.getSizeSlider().getBounds();
    EXPECT_EQ(want[0], pixel({slider.getX(), slider.getCentreY()}));
    // The theme changes; applied colours follow.
    const juce::Colour other(0xff405060);
    background.set(other);
    // A change takes two steps in this order: the provider reads the theme again, then the panel
    // takes over the provider's colours.
    FontPanelColorProvider::getInstance().updateColours();
    panel.applyColours();
    // The first image keeps the old colours, so a second one has to be taken.
    const juce::Image again = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(other, again.getPixelAt(1, 10));
}

TEST(FontPanelComponent, PaintsInTheThemesFourColours)
{
    {
        HeldThemeColour background("toolbar_background_active"), stripe("refbar_stripe2"),
            text("zolwindow_posttext"), selection("inspector_selectedrow");
        paints_in(background, stripe, text, selection);
    }
    // The block above has ended and the theme has its own colours again. The provider is shared by
    // the whole program and would still hold the test's colours without this second reading.
    FontPanelColorProvider::getInstance().updateColours();
}

}  // namespace FontPanelComponent_test
}  // namespace

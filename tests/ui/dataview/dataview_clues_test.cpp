// SPDX-License-Identifier: GPL-3.0-or-later
/* What floats over a data view component: the caption window above a column header (only
   with the table's header clues on, only when it differs from the column's name, one at a time,
   at the place its column gives), the click screen that takes the first click while a colour
   popup is open, and the "i" badge of a hovered cell with its clue bubble. With
   ZOL_DATAVIEW_CLUES_SCREENSHOT_FILE set, the table with its caption, badge and bubble is
   written there as one PNG, for a person to look at. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/colors/themecolour.h"
#include "support/gui/wait_for.h"
#include "ui/dataview/InfoButtonComponent.h"
#include "ui/dataview/TableHeaderCaption.h"
#include "ui/dataview/dataview_table_client.h"
#include "ui/widgets/MyBubbleMessageComponent.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_attr.h"
#include "zol_jcolor.h"

namespace {
namespace dataview_clues_test {

using namespace dataview_table_client;

// Drives a table view and the windows that float over it by handing made-up mouse events to their
// handlers, then looks at which windows exist, where they stand and what they paint. The base
// fixture supplies the table, its columns and a client whose answers the tests set through plain
// members such as the captions and the clue; the client's log shows what it was asked. A second
// fixture adds badges on the first column. The view has to be on the desktop, since the floating
// windows are placed in screen coordinates.
class DataViewClues : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // here before the table is touched.
        if (IsSkipped()) return;
        jdataview_setcolumnheadercluemsg(table, gensym("columnclue"));
        jdataview_setheaderclues(table, 1);
        // Each pair is a column's name and its headline. "size" has itself as headline, the case
        // in which no window may open.
        captions = {{"name", "The name of the fruit"}, {"size", "size"},
                    {"kind", "What it is"}};
        // Away from the screen's corner, so that local and screen coordinates differ and a mix-up
        // of the two shows in the bounds.
        view->setTopLeftPosition(100, 200);
        view->addToDesktop(0);
        view->setVisible(true);
    }
    juce::TableHeaderComponent &header() { return list().getHeader(); }
    // An event as the header would get it, in the header's own coordinates. It is passed straight
    // to the tracker, so the real pointer's place doesn't matter. Tests pass a larger y when the
    // pointer leaves.
    juce::MouseEvent onHeader(int x, int y = 5)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(),
                                juce::Point<float>(float(x), float(y)), {}, 0.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &header(), &header(), juce::Time::getCurrentTime(),
                                juce::Point<float>(float(x), float(y)),
                                juce::Time::getCurrentTime(), 0, false);
    }
    TableHeaderCaptionTracker &tracker() { return *view->getCaptionTracker(); }
    int captionWindowsOnDesktop()
    {
        // Searches the whole desktop and not just the tracker's pointer, so a window that was
        // forgotten but not removed is counted too.
        int n = 0;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            n += dynamic_cast<TableHeaderCaptionComponent *>(
                     juce::Desktop::getInstance().getComponent(i)) != nullptr;
        return n;
    }
};

TEST(TableHeaderCaptionBounds, AreCentredAboveTheColumn)
{
    // The window is the text's width plus 14, and 26 high. For a column at 200, 80 wide, and a
    // text of 50: width 64, x = 200 + 40 - 32 = 208, and y = 300 - 26 = 274, so its bottom edge
    // meets the column's top.
    EXPECT_EQ(juce::Rectangle<int>(208, 274, 64, 26),
              TableHeaderCaptionComponent::boundsFor({200, 300, 80, 22}, 50));
    // An empty text in a column at the screen's corner: the width is the bare 14 and both
    // coordinates turn negative, as nothing is moved back onto the screen.
    EXPECT_EQ(juce::Rectangle<int>(-7, -26, 14, 26),
              TableHeaderCaptionComponent::boundsFor({0, 0, 1, 22}, 0));
}

TEST_F(DataViewClues, TheColumnUnderThePointerSkipsHiddenColumns)
{
    // With the first column hidden, the next one starts at x 0. A lookup that still counted the
    // hidden width would give the wrong column.
    jcolumn_setvisible(columns[0], 0);
    struct Case {
        int x, column;
    };
    // Both remaining columns are 60 wide, and a column owns its left edge but not its right: 59 is
    // still the first, 60 the second. Id 0, which JUCE doesn't allow for a column, stands for none
    // on either side.
    const Case cases[] = {{-1, 0}, {0, id(1)}, {59, id(1)}, {60, id(2)}, {119, id(2)},
                          {120, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(c.column, TableHeaderCaptionTracker::columnAt(header(), c.x));
    }
    // At x 0 the caption asked is that of "size", which is its own name: no window.
    tracker().mouseEnter(onHeader(0));
    // The column is remembered although no window opened, and the log shows the client was asked
    // once.
    EXPECT_EQ(id(1), tracker().getCurrentColumn());
    EXPECT_EQ(nullptr, tracker().getCaptionWindow());
    EXPECT_EQ(std::vector<std::string>{"caption size"}, heard);
}

TEST_F(DataViewClues, ACaptionFloatsAboveItsColumnOneAtATime)
{
    tracker().mouseEnter(onHeader(10));
    TableHeaderCaptionComponent *first = tracker().getCaptionWindow();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("The name of the fruit", first->getCaption());
    EXPECT_TRUE(first->isOnDesktop());
    // The text's width is a fraction, rounded up to whole pixels before it goes into boundsFor.
    const int width = static_cast<int>(
        std::ceil(TableHeaderCaptionComponent::captionFont().getStringWidthFloat(first->getCaption())));
    // The first column is 100 wide and starts at the header's corner; adding the header's screen
    // position gives the rectangle that boundsFor expects.
    const juce::Rectangle<int> column =
        juce::Rectangle<int>(0, 0, 100, header().getHeight()) + header().getScreenPosition();
    EXPECT_EQ(TableHeaderCaptionComponent::boundsFor(column, width), first->getBounds());
    tracker().mouseMove(onHeader(90));  // the same column keeps its window
    EXPECT_EQ(first, tracker().getCaptionWindow());
    tracker().mouseMove(onHeader(110));  // "size" is its own name: none
    EXPECT_EQ(nullptr, tracker().getCaptionWindow());
    // Asks the desktop as well, since a cleared pointer alone wouldn't prove that the window is
    // gone.
    EXPECT_EQ(0, captionWindowsOnDesktop());
    tracker().mouseMove(onHeader(10));
    // Straight from one captioned column to another, with no event in between. The old window has
    // to go as the new one comes, hence the count of 1.
    tracker().mouseMove(onHeader(170));
    ASSERT_NE(nullptr, tracker().getCaptionWindow());
    EXPECT_EQ("What it is", tracker().getCaptionWindow()->getCaption());
    EXPECT_EQ(1, captionWindowsOnDesktop());
    tracker().mouseExit(onHeader(170, 40));
    EXPECT_EQ(nullptr, tracker().getCaptionWindow());
    EXPECT_EQ(0, captionWindowsOnDesktop());
}

TEST_F(DataViewClues, CaptionsNeedTheHeaderCluesFlagAClientAndAHeadline)
{
    struct Case {
        const char *name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"flag off", [this] { jdataview_setheaderclues(table, 0); }},
        {"no message", [this] { jdataview_setcolumnheadercluemsg(table, nullptr); }},
        {"no client", [this] { jdataview_setclient(table, nullptr); }},
        {"no headline", [this] { captions.clear(); }},
    };
    // Each round breaks one condition, expects no window, and then restores all four, so a case
    // can't pass because of the one before it. The restored captions need just "name", the column
    // at x 10.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        heard.clear();
        tracker().mouseEnter(onHeader(10));
        EXPECT_EQ(nullptr, tracker().getCaptionWindow());
        // The pointer leaves while the condition is still broken, so the next round begins with a
        // fresh entry into the header.
        tracker().mouseExit(onHeader(10, 40));
        jdataview_setheaderclues(table, 1);
        jdataview_setcolumnheadercluemsg(table, gensym("columnclue"));
        jdataview_setclient(table, &client->ob);
        captions = {{"name", "The name of the fruit"}};
    }
}

TEST_F(DataViewClues, TheCaptionIsPaintedOnTheToolbarGround)
{
    tracker().mouseEnter(onHeader(10));
    TableHeaderCaptionComponent *caption = tracker().getCaptionWindow();
    ASSERT_NE(nullptr, caption);
    const juce::Image shot = caption->createComponentSnapshot(caption->getLocalBounds());
    const juce::Colour ground =
        jcolor_themecolour("toolbar_background_active", juce::Colours::transparentBlack);
    EXPECT_EQ(ground, shot.getPixelAt(2, 2));
    EXPECT_EQ(ground, shot.getPixelAt(caption->getWidth() - 2, caption->getHeight() - 2));
    int letters = 0;
    // Skips 7 pixels on each side, half of the 14 that boundsFor adds to the text's width, and
    // counts pixels along the middle line that differ from the ground.
    for (int x = 7; x < caption->getWidth() - 7; ++x)
        letters += shot.getPixelAt(x, caption->getHeight() / 2) != ground;
    EXPECT_GT(letters, 5) << "the caption's text is drawn";
}

// Null before a click, "once" after the first and "twice" after any further one. Symbols from
// gensym are unique per name, so comparing pointers is enough.
t_symbol *screen_clicks = nullptr;

void *heard_screen_click(t_object *) noexcept
{
    screen_clicks = gensym(screen_clicks ? "twice" : "once");
    return nullptr;
}

TEST_F(DataViewClues, TheClickScreenTakesTheFirstClickAlone)
{
    // The class is made once per process. Its one method carries the name of the message that the
    // screen sends to its target.
    static t_class *relay = test_class_new("zt_dvc_relay", sizeof(t_object), [](t_class *k) {
        class_addcodemethod(k, as_method(heard_screen_click), "clickinscreen");
    });
    auto *target = static_cast<t_object *>(object_alloc(relay));
    screen_clicks = nullptr;
    view->openClickScreen(target);
    DataViewClickScreenComponent *screen = view->getClickScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(view->getLocalBounds(), screen->getBounds());
    juce::ComponentPeer *peer = view->getPeer();
    ASSERT_NE(nullptr, peer);
    // The centre of a real cell, so that without the screen the click would reach a row; the check
    // that no row is selected depends on it.
    const juce::Point<float> onRow = view->cellBounds(1, 0).getCentre().toFloat();
    EXPECT_EQ(screen, view->getComponentAt(onRow.toInt()));
    const juce::int64 t = juce::Time::currentTimeMillis();
    // Sent through the window's peer, unlike the direct handler calls elsewhere, so that JUCE
    // itself decides which component gets the click. A move comes first, then press and release,
    // with rising times.
    gui_events::send_mouse(*peer, onRow, {}, 0.0f, t);
    gui_events::send_mouse(*peer, onRow, juce::ModifierKeys::leftButtonModifier, 1.0f, t + 1);
    gui_events::send_mouse(*peer, onRow, {}, 0.0f, t + 2);
    EXPECT_EQ(gensym("once"), screen_clicks);
    EXPECT_TRUE(selectedRows().empty()) << "the row under the screen heard nothing";
    view->closeClickScreen();
    EXPECT_EQ(nullptr, view->getClickScreen());
    // Closing takes away the screen alone; the list is still the view's child. The target belongs
    // to the test and is freed after the screen that points to it has closed.
    EXPECT_EQ(view->getListBox().getParentComponent(), view.get());
    object_free(target);
}

class DataViewBadge : public DataViewClues {
protected:
    void SetUp() override
    {
        DataViewClues::SetUp();
        if (IsSkipped()) return;
        // Just the first column gets badges, which leaves the others as counter-examples.
        columns[0]->infobutton = 1;
        clue = "Fruit grows on trees";
        // Fixed colours in place of those of a theme, with ground and text far apart, so that the
        // pixel checks can tell letters from the bubble's fill.
        const double ground[4] = {1.0, 0.96, 0.75, 1.0}, text[4] = {0.1, 0.1, 0.1, 1.0};
        jcolor_define(gensym("assistance_background"), ground, nullptr, 0, nullptr, nullptr);
        jcolor_define(gensym("assistance_text"), text, nullptr, 0, nullptr, nullptr);
    }
    juce::MouseEvent onList(juce::Point<int> p)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), {},
                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list(), &list(),
                                juce::Time::getCurrentTime(), p.toFloat(),
                                juce::Time::getCurrentTime(), 0, false);
    }
    // The last argument asks for the position relative to the list's own corner, the coordinates
    // that onList puts into its event.
    juce::Point<int> inCell(int row, int column)
    {
        return list().getCellPosition(id(column), row, true).getCentre();
    }
    // Carries the badge as its component and a point inside it. That lets one event serve both for
    // hovering the badge and for leaving a cell towards it.
    juce::MouseEvent onBadge(InfoButtonComponent &badge)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {3.0f, 3.0f},
                                {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &badge, &badge,
                                juce::Time::getCurrentTime(), {3.0f, 3.0f},
                                juce::Time::getCurrentTime(), 0, false);
    }
};

TEST_F(DataViewBadge, ShowsOnlyAfterItsWaitAndGoesWhenThePointerLeaves)
{
    view->cellMouseEnter(section, 0, id(0), onList(inCell(0, 0)));
    InfoButtonComponent *badge = view->getInfoButton();
    ASSERT_NE(nullptr, badge);
    EXPECT_TRUE(badge->isWaiting());
    EXPECT_FALSE(badge->isOnDesktop());
    // Leaving during the wait drops the badge before it was seen. The pointer held until now must
    // not be used again, so the test fetches a new one later.
    view->cellMouseExit(section, 0, id(0), onList(inCell(0, 1)));  // before the wait ends
    EXPECT_EQ(nullptr, view->getInfoButton());
    view->cellMouseEnter(section, 1, id(1), onList(inCell(1, 1)));
    EXPECT_EQ(nullptr, view->getInfoButton()) << "a column without badges";
    view->cellMouseEnter(section, 1, id(0), onList(inCell(1, 0)));
    badge = view->getInfoButton();
    ASSERT_NE(nullptr, badge);
    view->cellMouseEnter(section, 1, id(0), onList(inCell(1, 0)));
    EXPECT_EQ(badge, view->getInfoButton()) << "the same cell keeps its badge";
    // Called by hand, so the test neither sleeps nor depends on the length of the wait.
    badge->timerCallback();  // the wait is over
    EXPECT_TRUE(badge->isOnDesktop());
    EXPECT_TRUE(badge->isVisible());
    // Its place: the cell's on the screen, moved by its bounds in the cell and 2 pixels.
    const juce::Rectangle<int> cell = list().getCellPosition(id(0), 1, true);
    // These bounds are relative to the cell. The sum below moves them by the cell's place in the
    // list, the list's place on the screen and then 2 pixels each way.
    const juce::Rectangle<int> inside =
        view->getInfoButtonBounds(section, 1, id(0), cell.getWidth(), cell.getHeight());
    EXPECT_EQ(inside + cell.getPosition() + list().getScreenPosition() + juce::Point<int>(2, 2),
              badge->getBounds());
    // The badge covers part of its cell, so moving onto it makes the pointer leave the cell. If
    // that closed the badge, its clue could never be reached.
    view->cellMouseExit(section, 1, id(0), juce::MouseEvent(onBadge(*badge)));  // onto the badge
    EXPECT_EQ(badge, view->getInfoButton());
    view->cellMouseExit(section, 1, id(0), onList(inCell(2, 1)));
    EXPECT_EQ(nullptr, view->getInfoButton());
}

// Only the active window's table gets badges; the hover is still told.
TEST_F(DataViewBadge, AnInactiveWindowShowsNoBadge)
{
    // Stands in for the desktop's answer about the active window, so the test doesn't depend on
    // which window has the focus.
    struct Inactive : DesktopQuery {
        bool windowActive(const juce::Component &) const override { return false; }
    } inactive;
    {
        // In force until the block ends. The object it refers to is declared outside the block and
        // so outlives it.
        DesktopQuery::Use use(inactive);
        heard.clear();
        view->cellMouseEnter(section, 0, id(0), onList(inCell(0, 0)));
        EXPECT_EQ(nullptr, view->getInfoButton());
        ASSERT_EQ(1u, heard.size());
        // rfind with start 0 returns 0 just when the text begins with the prefix. Row index 0 is
        // told to the client as 1.
        EXPECT_EQ(0u, heard[0].rfind("enter name 1 ", 0)) << heard[0];
        view->cellMouseExit(section, 0, id(0), onList(inCell(0, 1)));
    }
    view->cellMouseEnter(section, 0, id(0), onList(inCell(0, 0)));
    EXPECT_NE(nullptr, view->getInfoButton()) << "active again";
}

TEST_F(DataViewBadge, ItsBoundsFollowTheTextAndTheCellsWidth)
{
    struct Case {
        t_ptr_int row;
        int w, h;
    };
    // Sixty wide letters in row 4, to push the badge against the cell's right edge. Rows are
    // counted from 1 here, while the view's methods take an index from 0, hence the c.row - 1
    // below.
    texts[4] = std::string(60, 'w');
    const Case cases[] = {{1, 200, 20}, {4, 200, 20}, {1, 100, 17}, {2, 30, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const int text = static_cast<int>(view->cellGetTextWidth(section, int(c.row - 1), id(0)));
        // The badge stands 7 pixels after the text, but no further right than the cell allows. For
        // a cell of 200 by 20 the limit is 200 - 14 = 186, with y 4 and size 10. For 100 by 17 the
        // limit of 87.5 is cut to 87, y 3.4 to 3 and size 8.5 to 8.
        const int x = std::min<int>(text + 7, static_cast<int>(c.w - (c.h * 0.5 + 4)));
        EXPECT_EQ(juce::Rectangle<int>(x, int(c.h * 0.2), int(c.h * 0.5), int(c.h * 0.5)),
                  view->getInfoButtonBounds(section, int(c.row - 1), id(0), c.w, c.h));
    }
    // The long text again with the number written out, so the check doesn't rest on the formula
    // repeated above.
    EXPECT_EQ(186, view->getInfoButtonBounds(section, 3, id(0), 200, 20).getX());
}

TEST_F(DataViewBadge, HoveringDarkensItAndShowsTheClueBelow)
{
    view->cellMouseEnter(section, 0, id(0), onList(inCell(0, 0)));
    InfoButtonComponent *badge = view->getInfoButton();
    ASSERT_NE(nullptr, badge);
    badge->timerCallback();
    // Taken before the pointer enters, as the measure for the darker colours. Each channel is
    // divided by 1.3 and cut to a whole number: 200 would become 153.
    const juce::Image plain = badge->createComponentSnapshot(badge->getLocalBounds());
    badge->mouseEnter(onBadge(*badge));
    const juce::Image dark = badge->createComponentSnapshot(badge->getLocalBounds());
    const juce::Colour before = plain.getPixelAt(0, 0), after = dark.getPixelAt(0, 0);
    EXPECT_EQ(juce::uint8(before.getRed() / 1.3), after.getRed());
    EXPECT_EQ(juce::uint8(before.getGreen() / 1.3), after.getGreen());
    EXPECT_EQ(juce::uint8(before.getBlue() / 1.3), after.getBlue());
    MyBubbleMessageComponent *bubble = badge->getBubble();
    ASSERT_NE(nullptr, bubble);
    EXPECT_EQ("Fruit grows on trees", bubble->getText());
    EXPECT_TRUE(bubble->isOnDesktop());
    // Its body centred under the badge, on the assistance colours, the arrow up to the badge.
    const juce::Rectangle<int> at = badge->getScreenBounds();
    // The body's bounds are relative to the bubble's window, which also holds the arrow. That is
    // why the body starts at or below the badge while the window's top may reach up to it.
    const juce::Rectangle<int> body = bubble->contentBounds + bubble->getScreenPosition();
    EXPECT_NEAR(at.getCentreX(), body.getCentreX(), 1);
    EXPECT_GE(body.getY(), at.getBottom());
    EXPECT_LE(bubble->getScreenY(), at.getBottom()) << "the arrow reaches the badge";
    EXPECT_TRUE(bubble->hasArrow);
    EXPECT_FLOAT_EQ(4.0f, bubble->cornerSize);
    EXPECT_EQ(0, bubble->fadeInTime);
    EXPECT_EQ(1.0f, bubble->getAlpha()) << "shown at once";
    const juce::Colour ground =
        jcolor_themecolour("assistance_background", juce::Colours::transparentBlack);
    const juce::Colour ink = jcolor_themecolour("assistance_text", juce::Colours::transparentBlack);
    EXPECT_EQ(ink, bubble->textColour);
    // The outline is a darker ground, each channel scaled and cut to a whole number: a full 255
    // becomes 221. Its alpha is 255 whatever the ground's is.
    auto edge = [](juce::uint8 v) { return juce::uint8(v * 0.86956525); };
    EXPECT_EQ(juce::Colour(edge(ground.getRed()), edge(ground.getGreen()),
                           edge(ground.getBlue()), juce::uint8(255)),
              bubble->outlineColour);
    {
        const juce::Image shot = bubble->createComponentSnapshot(bubble->getLocalBounds());
        const juce::Rectangle<int> inner = bubble->contentBounds;
        // The snapshot starts out clear, so the expected colour is the ground laid over
        // transparent black. The sample points keep 3 pixels from the body's edges, off the
        // outline.
        const juce::Colour fill = juce::Colours::transparentBlack.overlaidWith(ground);
        EXPECT_EQ(fill, shot.getPixelAt(inner.getX() + 3, inner.getCentreY()));
        EXPECT_EQ(fill, shot.getPixelAt(inner.getRight() - 3, inner.getBottom() - 3));
        int letters = 0;
        for (int x = inner.getX() + 8; x < inner.getRight(); ++x)
            letters += shot.getPixelAt(x, inner.getCentreY()) != fill;
        EXPECT_GT(letters, 5) << "the clue is drawn";
    }
    badge->mouseExit(onBadge(*badge));
    EXPECT_EQ(nullptr, badge->getBubble());
    // The same badge is entered again with an empty clue. No bubble may come, which shows that the
    // text is asked for at each entry and not kept from the first.
    clue.clear();
    badge->mouseEnter(onBadge(*badge));
    EXPECT_EQ(nullptr, badge->getBubble()) << "no clue text, no bubble";
}

// A client may name an entry of the clue table instead of giving the text: the caption shows
// the entry's headline, the badge's bubble its text; an entry not there shows nothing.
TEST_F(DataViewBadge, CluesNamedInTheClueTableAreLookedUp)
{
    jclue_setclue(clue_category(), gensym("fruit"), "Fruit, from the table",
                  "Fruit grows on trees, says the table");
    // From here on the test client's answers are names to look up, not text to show.
    client->fromClueTable = true;
    // The first headline names the entry made above, the second one that doesn't exist. Unlike a
    // headline equal to its column's name, the second differs from "size", so it is the failed
    // lookup that keeps the window away.
    captions = {{"name", "fruit"}, {"size", "zt_no_such_entry"}};
    tracker().mouseEnter(onHeader(10));
    ASSERT_NE(nullptr, tracker().getCaptionWindow());
    EXPECT_EQ(juce::String("Fruit, from the table"), tracker().getCaptionWindow()->getCaption());
    tracker().mouseMove(onHeader(110));
    EXPECT_EQ(nullptr, tracker().getCaptionWindow()) << "no such entry";
    tracker().mouseExit(onHeader(110, 40));

    clue = "fruit";
    view->cellMouseEnter(section, 0, id(0), onList(inCell(0, 0)));
    InfoButtonComponent *badge = view->getInfoButton();
    ASSERT_NE(nullptr, badge);
    badge->timerCallback();
    badge->mouseEnter(onBadge(*badge));
    ASSERT_NE(nullptr, badge->getBubble());
    EXPECT_EQ(juce::String("Fruit grows on trees, says the table"), badge->getBubble()->getText());
    badge->mouseExit(onBadge(*badge));
    // Changed while the badge stays open: the next entry looks up the new name, finds nothing and
    // shows no bubble.
    clue = "zt_no_such_entry";
    badge->mouseEnter(onBadge(*badge));
    EXPECT_EQ(nullptr, badge->getBubble()) << "no such entry";
}

TEST_F(DataViewBadge, AScreenshotOfACaptionAndABadgeWithItsClue)
{
    // Light rows with dark text, as a client colours its table.
    const struct { const char *name; double rgba[4]; } colours[] = {
        {"rowcolor1", {1, 1, 1, 1}}, {"rowcolor2", {0.93, 0.94, 0.96, 1}},
        {"headertextcolor", {0.1, 0.1, 0.1, 1}}, {"headerbgcolor", {0.85, 0.86, 0.88, 1}}};
    for (const auto &c : colours) {
        // Colour attributes are set as lists of four floats, one atom for each of red, green, blue
        // and alpha.
        t_atom av[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&av[i], c.rgba[i]);
        object_attr_setvalueof(table, gensym(c.name), 4, av);
    }
    tracker().mouseEnter(onHeader(10));
    view->cellMouseEnter(section, 1, id(0), onList(inCell(1, 0)));
    InfoButtonComponent *badge = view->getInfoButton();
    ASSERT_NE(nullptr, badge);
    badge->timerCallback();
    badge->mouseEnter(onBadge(*badge));
    ASSERT_NE(nullptr, badge->getBubble());
    ASSERT_NE(nullptr, tracker().getCaptionWindow());
    // One picture of the four windows as they lie on the screen.
    const juce::Rectangle<int> area = view->getScreenBounds().expanded(0, 60);
    // The area reaches 60 pixels above and below the view, to take in the caption over the header
    // and anything that hangs below the last row. With the view at 100,200 it starts at 100,140,
    // and the view is drawn at 0,60.
    juce::Image picture(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g(picture);
        g.fillAll(juce::Colours::darkgrey);
        // Drawn from back to front, so the list's order decides what covers what: the view lies
        // lowest and the bubble on top.
        for (juce::Component *c : std::initializer_list<juce::Component *>{
                 view.get(), tracker().getCaptionWindow(), badge, badge->getBubble()}) {
            const juce::Image shot = c->createComponentSnapshot(c->getLocalBounds());
            g.drawImageAt(shot, c->getScreenX() - area.getX(), c->getScreenY() - area.getY());
        }
    }
    // Compares one pixel of the badge with the same place in the composed picture, which proves
    // the offsets even when no file is written.
    const juce::Rectangle<int> at = badge->getScreenBounds() - area.getPosition();
    EXPECT_EQ(badge->createComponentSnapshot(badge->getLocalBounds()).getPixelAt(0, 0),
              picture.getPixelAt(at.getX(), at.getY()));
    if (const char *file = std::getenv("ZOL_DATAVIEW_CLUES_SCREENSHOT_FILE")) {
        juce::File out(file);
        // A juce::FileOutputStream opens an existing file at its end, so without this a second run
        // would append its PNG to the old one.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(picture, stream);
    }
}

}  // namespace dataview_clues_test
}  // namespace

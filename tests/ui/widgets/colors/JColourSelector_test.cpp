// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour chooser on a real display: its layout at 300 by 420 with 56 swatches, what it
   paints at named points, the slider texts of each display mode typed into a slider's box,
   the mode buttons and the process-wide mode, clicks and drags on the field, the hue strip, a
   slider and the swatches as mouse events, hue clamping, and when change messages go. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

#include "graphics/colors/swatches.h"
#include "kernel/object/classes/method_cast.h"
#include "support/filedialog_standin.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "patcher/document/drag/jdrag.h"
#include "ui/colors/MyColourSelectorListener.h"
#include "zol_jdrag.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "ui/colors/JColourSelector.h"

namespace {
namespace JColourSelector_test {

// Counts the change messages that really arrive. JUCE delivers them later from the message loop
// and merges those still waiting, so a test has to call drain() before it reads the count.
class Counter : public juce::ChangeListener {
public:
    void changeListenerCallback(juce::ChangeBroadcaster *) override { ++changes; }
    int changes = 0;
};

// Runs the message loop until everything posted before it has been delivered.
void drain()
{
    bool reached = false;
    // The callback is queued behind what is already waiting, so once it has run, the earlier
    // messages have been delivered.
    juce::MessageManager::callAsync([&reached] { reached = true; });
    // A failed ASSERT in a helper leaves only the helper: the test is marked as failed but goes on
    // after the call.
    ASSERT_TRUE(gui_wait::waitFor([&reached] { return reached; }));
}

class ColourSelectorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable display the test is skipped with the reason. GoogleTest still runs
        // TearDown after a skip here, at a time when no selector exists.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        // The swatch table belongs to the process, so each test starts from the default colours
        // whatever ran before it.
        swatches_reset();
        // Read before the selector is made and before a test can change it, so that TearDown can
        // put the same mode back.
        savedMode = JColourSelector::processDisplayMode();
        selector = std::make_unique<ColourSelectorWithSwatches>();
        selector->addChangeListener(&counter);
    }
    void TearDown() override
    {
        // Null when SetUp skipped the test.
        if (selector) {
            // Back to the mode the test found, through a selector as a user would.
            selector->setDisplayMode(savedMode);
            selector->removeChangeListener(&counter);
            if (selector->isOnDesktop()) selector->removeFromDesktop();
        }
        // The selector goes before the table is reset and before the toolkit member is destroyed,
        // since a component must not outlive JUCE.
        selector.reset();
        swatches_reset();
    }
    void show()
    {
        selector->setTopLeftPosition(60, 60);
        selector->addToDesktop(0);
        selector->setVisible(true);
        // Brought to the front so that no other window covers the points the mouse events are sent
        // to.
        selector->toFront(true);
        ASSERT_TRUE(gui_wait::waitFor([this] { return selector->isShowing(); }));
    }
    // A point of part in the selector's (its window's) coordinates.
    juce::Point<float> at(juce::Component &part, juce::Point<int> local)
    {
        // Once on the desktop the selector is a window of its own, so its coordinates are also
        // those its peer expects for mouse events.
        return selector->getLocalPoint(&part, local).toFloat();
    }
    void press(juce::Point<float> where)
    {
        // A move without a button comes first, so the pointer is already over the component when
        // the button goes down. Each event has a time one millisecond after the last, which keeps
        // them in order.
        gui_events::send_mouse(*selector->getPeer(), where, {}, 0.0f, now++);
        gui_events::send_mouse(*selector->getPeer(), where,
                               juce::ModifierKeys::leftButtonModifier, 1.0f, now++);
    }
    void dragTo(juce::Point<float> where)
    {
        // The button is still held in the modifiers, and that makes this move a drag of the
        // component that was pressed.
        gui_events::send_mouse(*selector->getPeer(), where,
                               juce::ModifierKeys::leftButtonModifier, 1.0f, now++);
    }
    void release(juce::Point<float> where)
    {
        gui_events::send_mouse(*selector->getPeer(), where, {}, 0.0f, now++);
    }
    void click(juce::Point<float> where)
    {
        press(where);
        release(where);
    }
    juce::Colour pixel(juce::Image &image, juce::Component &part, juce::Point<int> local)
    {
        // The image has to be a snapshot of the whole selector at its natural size, so that the
        // selector's coordinates are also the image's.
        const juce::Point<int> p = selector->getLocalPoint(&part, local);
        return image.getPixelAt(p.x, p.y);
    }
    // Declared first and so destroyed last: the members after it may use JUCE until their own end.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<ColourSelectorWithSwatches> selector;
    Counter counter;
    int savedMode = JColourSelector::mode0to1;
    juce::int64 now = juce::Time::currentTimeMillis();
};

juce::Label *text_box(juce::Slider &slider)
{
    // A slider keeps its editable text in a child label. The result is null when the slider has no
    // text box, so callers check it first.
    for (int i = 0; i < slider.getNumChildComponents(); ++i)
        if (auto *box = dynamic_cast<juce::Label *>(slider.getChildComponent(i))) return box;
    return nullptr;
}

void expect_near(juce::Colour want, juce::Colour got, int tolerance, const char *where)
{
    // Alpha is not compared. The trace names the point, as the lines below are the same for every
    // call.
    SCOPED_TRACE(where);
    EXPECT_NEAR(want.getRed(), got.getRed(), tolerance);
    EXPECT_NEAR(want.getGreen(), got.getGreen(), tolerance);
    EXPECT_NEAR(want.getBlue(), got.getBlue(), tolerance);
}

TEST_F(ColourSelectorTest, LayoutOfTheFullSizeSelector)
{
    ASSERT_EQ(juce::Rectangle<int>(0, 0, 300, 420), selector->getBounds().withPosition(0, 0));
    EXPECT_EQ(38, selector->getTopHeight());
    // The top of the field equals the height of the top part: the preview's 22 pixels with 8 above
    // and 8 below make 38. The field ends at 251 and the strip starts 4 pixels further on, at 255.
    EXPECT_EQ(juce::Rectangle<int>(4, 38, 247, 100), selector->getColourField().getBounds());
    EXPECT_EQ(juce::Rectangle<int>(255, 38, 41, 100), selector->getHueStrip().getBounds());
    EXPECT_EQ(juce::Rectangle<int>(8, 8, 284, 22), selector->getPreview().getBounds());
    // The first slider starts where the field ends (38 + 100), and each next one is 23 lower, 21
    // for the slider and 2 between them.
    const int rows[4] = {138, 161, 184, 207};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(juce::Rectangle<int>(60, rows[i], 216, 21), selector->getSlider(i).getBounds());
    }
    struct Button {
        int id, x, width;
    };
    // The x positions follow from the widths: 8 + 47 + 3 is 58, 58 + 37 + 3 is 98. Between the
    // third and fourth button the gap is 7 instead of 3, which sets the two groups apart.
    for (const Button &b : {Button{1, 8, 47}, Button{2, 58, 37}, Button{3, 98, 37},
                            Button{4, 142, 47}, Button{5, 192, 47}, Button{6, 242, 47}}) {
        SCOPED_TRACE(b.id);
        EXPECT_EQ(juce::Rectangle<int>(b.x, 234, b.width, 20),
                  selector->getButton(b.id).getBounds());
    }
    ASSERT_EQ(56, selector->getNumSwatchComponents());
    for (int i = 0; i < 56; ++i) {
        SCOPED_TRACE(i);
        // Eight columns 35 apart and seven rows 22 apart. Swatch 13 is in column 5 of row 1, so it
        // stands at 185, 286. The last row ends at 414, inside the height of 420.
        EXPECT_EQ(juce::Rectangle<int>(10 + (i % 8) * 35, 264 + (i / 8) * 22, 31, 18),
                  selector->getSwatchComponent(i).getBounds());
    }
    // Resizing to the same size keeps the swatch components.
    juce::Component *first = &selector->getSwatchComponent(0);
    // One pixel taller, because JUCE lays a component out again only when its size differs. The
    // same address afterwards shows that the layout moved the swatch components and did not build
    // new ones.
    selector->setSize(300, 421);
    EXPECT_EQ(first, &selector->getSwatchComponent(0));
}

TEST_F(ColourSelectorTest, PaintsFieldStripPreviewAndSwatchesAtNamedPoints)
{
    // The second argument set to true holds back the change message. The sliders and the painting
    // follow the new colour all the same.
    selector->setCurrentColour(juce::Colour(0xFFFF0000u), true);
    juce::Image image = selector->createComponentSnapshot(selector->getLocalBounds());
    juce::Component &field = selector->getColourField();
    juce::Component &strip = selector->getHueStrip();
    // The gradient lies inside a margin of 7 pixels, so 7, 7 is its first point. In a field of 247
    // by 100 that leaves 233 by 86.
    expect_near(juce::Colour(0xFFFFFFFFu), pixel(image, field, {7, 7}), 0, "field top left: white");
    // Eight from the right is the last column inside the margin, just short of full saturation,
    // hence the tolerance.
    expect_near(juce::Colour(0xFFFF0000u), pixel(image, field, {field.getWidth() - 8, 8}), 4,
                "field top right: the hue at full saturation");
    expect_near(juce::Colour(0xFF000000u), pixel(image, field, {8, field.getHeight() - 8}), 4,
                "field bottom: black");
    expect_near(juce::Colour(0xFFFF0000u), pixel(image, strip, {20, 7}), 3, "strip top: red");
    // Half of the 86 rows below the margin is hue 0.5, which is cyan. One row changes a channel by
    // about 18 there (6 * 255 / 86), so this point needs a wider tolerance than the top.
    expect_near(juce::Colour(0xFF00FFFFu), pixel(image, strip, {20, 7 + 43}), 8,
                "strip middle: cyan");
    expect_near(juce::Colour(0xFFFF0000u), pixel(image, selector->getPreview(), {140, 11}), 0,
                "preview: the current colour");
    expect_near(juce::Colour(0xFF000000u), pixel(image, selector->getSwatchComponent(0), {15, 9}),
                0, "swatch 1: black");
    expect_near(juce::Colour(0xFFFFFFFFu), pixel(image, selector->getSwatchComponent(1), {15, 9}),
                0, "swatch 2: white");
    // This row lies in the free band between the buttons, which end at 254, and the swatches,
    // which start at 264.
    expect_near(juce::Colour(0xFFE6E6E6u), image.getPixelAt(2, 258), 0, "background");
    // A see-through colour shows over a checkerboard of light and white cells.
    const juce::Colour half(0x80FF0000u);
    selector->setCurrentColour(half, true);
    image = selector->createComponentSnapshot(selector->getLocalBounds());
    // The two points are ten pixels apart on one row and fall into neighbouring cells of the
    // checkerboard.
    const juce::Colour light = pixel(image, selector->getPreview(), {2, 2});
    const juce::Colour white = pixel(image, selector->getPreview(), {12, 2});
    // The expected value is worked out by laying the colour over the cell: with alpha 0x80 the
    // green of 0xDD drops to about 110, and that of white to about 127.
    expect_near(juce::Colour(0xFFDDDDDDu).overlaidWith(half), light, 1, "a light cell");
    expect_near(juce::Colour(0xFFFFFFFFu).overlaidWith(half), white, 1, "a white cell");
}

TEST_F(ColourSelectorTest, SliderTextsOfEachModeTypedIntoTheBox)
{
    struct Case {
        int mode;
        const char *typed;
        int want;
    };
    // Typed values outside the range are brought to its nearest end: "1.5" gives 255, "-3" gives
    // 0, and hex "1FF" (511) gives 255. "0.5" is 127.5 on the scale of 255 and rounds to 128. Hex
    // digits may be in lower case.
    const Case cases[] = {
        {JColourSelector::mode0to1, "1.5", 255},  {JColourSelector::mode0to1, "-3", 0},
        {JColourSelector::mode0to1, "0.5", 128},  {JColourSelector::modeHex, "1FF", 255},
        {JColourSelector::modeHex, "7f", 127},    {JColourSelector::mode0to255, "300", 255},
        {JColourSelector::mode0to255, "-4", 0},   {JColourSelector::mode0to255, "12", 12},
    };
    juce::Slider &red = selector->getSlider(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        selector->setDisplayMode(c.mode);
        // Red starts at 0x40, which is 64 and not a wanted value in any row, so the wait below
        // cannot succeed before the typed text has worked.
        selector->setCurrentColour(juce::Colour(0xFF404040u), true);
        drain();
        // Looked up again for each row, so no pointer to the box is held while the mode changes.
        juce::Label *box = text_box(red);
        ASSERT_NE(nullptr, box);
        // The synchronous notification makes the label tell its listeners at once, as it does when
        // a user finishes typing.
        box->setText(c.typed, juce::sendNotificationSync);
        ASSERT_TRUE(gui_wait::waitFor(
            [&] { return selector->getCurrentColour().getRed() == c.want; }))
            << int(selector->getCurrentColour().getRed());
    }
    struct Shown {
        int mode;
        double value;
        const char *text;
    };
    // The slider's value runs from 0 to 255 in each mode and only its text differs: 51 reads
    // "0.20" in mode 2 (51 / 255), and 10 reads "A" in mode 3, without a leading zero.
    for (const Shown &s : {Shown{1, 200, "200"}, Shown{2, 255, "1.00"}, Shown{2, 51, "0.20"},
                           Shown{3, 255, "FF"}, Shown{3, 10, "A"}}) {
        SCOPED_TRACE(s.text);
        selector->setDisplayMode(s.mode);
        EXPECT_EQ(juce::String(s.text), red.getTextFromValue(s.value));
    }
    // Modes outside 1 to 3 go to the nearest valid one and are not ignored: 9 becomes 3 and -1
    // becomes 1.
    selector->setDisplayMode(9);
    EXPECT_EQ(3, selector->getDisplayMode());
    selector->setDisplayMode(-1);
    EXPECT_EQ(1, selector->getDisplayMode());
}

TEST_F(ColourSelectorTest, ModeButtonsStayOnAndTheModeGoesToTheNextSelector)
{
    show();
    juce::TextButton &hex = selector->getButton(JColourSelector::buttonModeHex);
    click(at(hex, hex.getLocalBounds().getCentre()));
    ASSERT_TRUE(gui_wait::waitFor([&] { return selector->getDisplayMode() == 3; }));
    EXPECT_TRUE(hex.getToggleState());
    EXPECT_FALSE(selector->getButton(JColourSelector::buttonMode1).getToggleState());
    ASSERT_NE(nullptr, text_box(selector->getSlider(3)));
    // The box text must be rewritten when the mode changes, although the slider's value of 255
    // stays the same.
    EXPECT_EQ(juce::String("FF"), text_box(selector->getSlider(3))->getText());
    // Clicking it again leaves it on and the mode as it was.
    click(at(hex, hex.getLocalBounds().getCentre()));
    // Lets late button messages arrive first, so a toggle that went off afterwards would be seen.
    drain();
    EXPECT_TRUE(hex.getToggleState());
    EXPECT_EQ(3, selector->getDisplayMode());
    EXPECT_EQ(3, JColourSelector::processDisplayMode());
    // A new selector takes the mode of the process when it is built, and its buttons must show
    // that mode too. TearDown later puts the saved mode back.
    ColourSelectorWithSwatches next;
    EXPECT_EQ(3, next.getDisplayMode());
    EXPECT_TRUE(next.getButton(JColourSelector::buttonModeHex).getToggleState());
    EXPECT_FALSE(next.getButton(JColourSelector::buttonMode1).getToggleState());
}

TEST_F(ColourSelectorTest, HueIsClampedAndADragAboveTheStripGivesHueZero)
{
    // The hue is clamped and does not wrap round: 1.5 becomes 1.0 and not 0.5, and 1.0 is kept as
    // it is.
    selector->setHue(1.5f);
    EXPECT_EQ(1.0f, selector->getHue());
    selector->setHue(-0.2f);
    EXPECT_EQ(0.0f, selector->getHue());
    selector->setCurrentColour(juce::Colour(0xFF00FF00u), true);  // hue 1/3
    show();
    juce::Component &strip = selector->getHueStrip();
    // The hue is the distance below the 7 pixel margin divided by the 86 rows of the strip: (60 -
    // 7) / 86 is about 0.616.
    press(at(strip, {20, 60}));
    EXPECT_NEAR((60.0 - 7.0) / 86.0, selector->getHue(), 1e-6);
    // With the button held the strip goes on getting the drag outside its bounds, so a negative
    // height arrives and has to be clamped.
    dragTo(at(strip, {20, -25}));  // above the strip
    release(at(strip, {20, -25}));
    EXPECT_EQ(0.0f, selector->getHue());
    // The start colour was fully saturated and bright, and the drag changes the hue alone, so hue
    // 0 gives pure red.
    EXPECT_EQ(juce::Colour(0xFFFF0000u), selector->getCurrentColour());
}

TEST_F(ColourSelectorTest, AClickInTheFieldPicksTheColourThePreviewShows)
{
    selector->setCurrentColour(juce::Colour(0xFF0000FFu), true);
    show();
    // Clears messages left from setting up before the count goes to zero, or they would be counted
    // as the click's.
    drain();
    counter.changes = 0;
    juce::Component &field = selector->getColourField();
    click(at(field, {7 + 233, 7}));  // top right: the hue at full saturation and brightness
    EXPECT_EQ(juce::Colour(0xFF0000FFu), selector->getCurrentColour());
    // At the left edge the saturation is 0, and 43 of 86 rows down the brightness is one half,
    // which gives a grey near 128.
    click(at(field, {7, 7 + 43}));  // left edge half way: grey
    const juce::Colour grey = selector->getCurrentColour();
    EXPECT_EQ(grey.getRed(), grey.getBlue());
    EXPECT_NEAR(128, grey.getRed(), 2);
    // One message for two clicks: the first picked the blue that was already set, which is no
    // change.
    ASSERT_TRUE(gui_wait::waitFor([&] { return counter.changes == 1; }));
    juce::Image image = selector->createComponentSnapshot(selector->getLocalBounds());
    expect_near(grey, pixel(image, selector->getPreview(), {140, 11}), 0, "preview");
    EXPECT_EQ(grey.getRed(), static_cast<int>(selector->getSlider(0).getValue()));
}

TEST_F(ColourSelectorTest, DraggingASliderSetsItsChannel)
{
    selector->setCurrentColour(juce::Colour(0xFF000000u), true);
    show();
    juce::Slider &green = selector->getSlider(1);
    const juce::Rectangle<int> b = green.getLocalBounds();
    press(at(green, {b.getRight() - 30, b.getCentreY()}));
    // The drag ends 60 pixels past the slider's right edge, so the value has to stop at its
    // maximum of 255.
    dragTo(at(green, {b.getRight() + 60, b.getCentreY()}));
    release(at(green, {b.getRight() + 60, b.getCentreY()}));
    ASSERT_TRUE(gui_wait::waitFor([&] { return selector->getCurrentColour().getGreen() == 255; }));
    // Red is still 0, so the drag changed its own channel alone.
    EXPECT_EQ(0, selector->getCurrentColour().getRed());
}

TEST_F(ColourSelectorTest, ChangeMessagesOncePerChangeAndNoneWhenQuiet)
{
    // The queue is emptied after each step in this test, as JUCE would merge two waiting change
    // messages into one and the count would be too low.
    drain();
    counter.changes = 0;
    selector->setCurrentColour(juce::Colour(0xFF123456u), false);
    drain();
    EXPECT_EQ(1, counter.changes);
    selector->setCurrentColour(juce::Colour(0xFF123456u), false);  // the same colour
    drain();
    EXPECT_EQ(1, counter.changes);
    // True means a silent change: no message goes out, but the slider check below shows that the
    // controls are updated.
    selector->setCurrentColour(juce::Colour(0xFF654321u), true);
    drain();
    EXPECT_EQ(1, counter.changes);
    EXPECT_EQ(0x65, static_cast<int>(selector->getSlider(0).getValue()));  // updated all the same
    // After the silent change an ordinary one is announced again, exactly once.
    selector->setCurrentColour(juce::Colour(0xFF111111u), false);
    drain();
    EXPECT_EQ(2, counter.changes);
}

TEST_F(ColourSelectorTest, SwatchClicksPickAndStoreColours)
{
    show();
    juce::Component &third = selector->getSwatchComponent(2);
    click(at(third, {10, 9}));
    EXPECT_EQ(juce::Colour(swatches_get(2)), selector->getCurrentColour());
    // Picking a colour only reads the table, so it does not count as a change to it.
    EXPECT_EQ(0, swatches_changed());
    // Store mode: the next swatch clicked takes the current colour and the mode goes off.
    selector->setCurrentColour(juce::Colour(0xFF102030u), true);
    juce::TextButton &store = selector->getButton(JColourSelector::buttonStore);
    click(at(store, store.getLocalBounds().getCentre()));
    ASSERT_TRUE(gui_wait::waitFor([&] { return selector->isStoreMode(); }));
    juce::Component &tenth = selector->getSwatchComponent(9);
    click(at(tenth, {10, 9}));
    // Checked without a wait: the swatch click has stored the colour and left store mode by the
    // time the mouse events return.
    EXPECT_FALSE(selector->isStoreMode());
    EXPECT_FALSE(store.getToggleState());
    EXPECT_EQ(0xFF102030u, swatches_get(9));
    EXPECT_EQ(1, swatches_changed());
}

TEST_F(ColourSelectorTest, LoadAndSaveGoThroughTheFileDialogs)
{
    show();
    TempFolder folder;
    // The file gives its colour as red, green, blue and alpha from 0 to 1, so this one becomes
    // 0xFFFF0000 in the first place of the table.
    folder.addFile("mine.zolswatches", R"({"swatches": [{"color": [1, 0, 0, 1]}]})");
    // Stands in for the system's file dialogs and notes each request. While no path has been
    // chosen it answers as if the user had cancelled.
    FileDialogStandIn dialogs;
    juce::TextButton &load = selector->getButton(JColourSelector::buttonLoad);
    juce::TextButton &save = selector->getButton(JColourSelector::buttonSave);
    // Cancelled, neither changes anything.
    click(at(load, load.getLocalBounds().getCentre()));
    click(at(save, save.getLocalBounds().getCentre()));
    drain();
    EXPECT_EQ(2u, dialogs.asked.size());
    EXPECT_EQ(0xFF000000u, swatches_get(0));
    EXPECT_EQ(0, swatches_changed());
    // Chosen: the file's swatch goes in and the table counts as changed.
    dialogs.chosen = folder.at("mine.zolswatches");
    click(at(load, load.getLocalBounds().getCentre()));
    drain();
    EXPECT_EQ(0xFFFF0000u, swatches_get(0));
    EXPECT_EQ(1, swatches_changed());
    dialogs.chosen = folder.at("saved.zolswatches");
    click(at(save, save.getLocalBounds().getCentre()));
    drain();
    ASSERT_EQ(4u, dialogs.asked.size());
    // The fourth request, after the cancelled load, the cancelled save and the load that went
    // through.
    EXPECT_TRUE(dialogs.asked[3].save);
    EXPECT_EQ("untitled.zolswatches", dialogs.asked[3].proposed);
    const std::string saved = file_contents(folder.at("saved.zolswatches"));
    EXPECT_NE(std::string::npos, saved.find("\"swatches\""));
    // An unreadable file changes no swatch but still counts as a change.
    swatches_reset();
    folder.addFile("bad.zolswatches", "nothing");
    dialogs.chosen = folder.at("bad.zolswatches");
    click(at(load, load.getLocalBounds().getCentre()));
    drain();
    EXPECT_EQ(0xFF000000u, swatches_get(0));
    EXPECT_EQ(1, swatches_changed());
}

// The t_object has to be the first member, since the kernel handles the object through a pointer
// to it. The results are held by pointer because object_alloc runs no C++ constructor, so a vector
// placed here directly would never be built.
struct Target {
    t_object ob;
    std::vector<double> *heard;
};

void *target_list(Target *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Values are appended and never cleared, so the test can tell from the size whether another
    // list arrived.
    for (int32_t i = 0; i < ac; ++i) x->heard->push_back(atom_getfloat(&av[i]));
    return nullptr;
}

TEST_F(ColourSelectorTest, AToolkitSelectorsChangesReachTheTargetAsAList)
{
    // Static, so the class is registered once for the process even if the test is repeated.
    static t_class *const c = test_class_new("zptestlisttarget", sizeof(Target), [](t_class *k) {
        class_addmethod(k, as_method(target_list), "list", ZOL_ARG_GIMME, 0);
    });
    std::vector<double> heard;
    auto *target = static_cast<Target *>(object_alloc(c));
    target->heard = &heard;
    MyColourSelectorListener listener(&target->ob);
    {
        // This inner block ends the selector's life while the listener and its target still exist.
        juce::ColourSelector opaque(juce::ColourSelector::showSliders);  // no alpha shown
        opaque.addChangeListener(&listener);
        opaque.setCurrentColour(juce::Colour(0x40336699u));
        // The change message comes through the message loop, so the list is not there yet when
        // setCurrentColour returns.
        ASSERT_TRUE(gui_wait::waitFor([&] { return heard.size() == 4; }));
        EXPECT_FLOAT_EQ(0x33 / 255.0f, static_cast<float>(heard[0]));
        EXPECT_FLOAT_EQ(0x99 / 255.0f, static_cast<float>(heard[2]));
        // The colour was given with alpha 0x40, but a JUCE selector without the alpha channel
        // makes it opaque, so the fourth value is 1.
        EXPECT_EQ(1.0, heard[3]);
        opaque.removeChangeListener(&listener);
    }
    // Without a target a change must be ignored: the size still being 4 after the drain shows that
    // nothing more was sent.
    listener.setTarget(nullptr);
    juce::ColourSelector untargeted;
    untargeted.addChangeListener(&listener);
    untargeted.setCurrentColour(juce::Colour(0xFF112233u));
    drain();
    EXPECT_EQ(4u, heard.size());
    untargeted.removeChangeListener(&listener);
    object_free(target);
}

// A window that carries drags, holding a selector that may move.
struct DragWindow : public juce::Component, public juce::DragAndDropContainer {
};

TEST(ColourSelectorDrag, ThePreviewDragsItsColourAndAFreeSelectorMoves)
{
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
    swatches_reset();
    {
        // This block destroys the selector and then the window before the toolkit above goes.
        DragWindow window;
        JColourSelector selector;
        window.setBounds(40, 40, 500, 520);
        selector.setBounds(20, 20, 300, 420);
        window.addAndMakeVisible(selector);
        window.addToDesktop(0);
        window.setVisible(true);
        ASSERT_TRUE(gui_wait::waitFor([&] { return window.isShowing(); }));
        selector.setCurrentColour(juce::Colour(0xFF336699u), true);
        // The selector is a child here and has no window of its own, so events go through the peer
        // of the outer window and points are given in that window's coordinates.
        juce::ComponentPeer &peer = *window.getPeer();
        juce::int64 now = juce::Time::currentTimeMillis();
        auto send = [&](juce::Point<int> at, bool down) {
            const juce::ModifierKeys mods =
                down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys();
            gui_events::send_mouse(peer, at.toFloat(), mods, down ? 1.0f : 0.0f, now++);
        };
        // The preview stands at 8, 8 in a selector at 20, 20, so its point 20, 10 is 48, 38 in the
        // window.
        const juce::Point<int> from =
            window.getLocalPoint(&selector.getPreview(), juce::Point<int>(20, 10));
        send(from, false);
        send(from, true);
        // A press alone starts nothing: it takes this move with the button held, far enough from
        // the press, to begin the drag.
        send(from + juce::Point<int>(30, 40), true);
        ASSERT_TRUE(window.isDragAndDropActive());
        t_object *drag = jdrag_get();
        ASSERT_NE(nullptr, drag);
        // The description that JUCE carries is only the text form of the drag object's pointer.
        // The colour itself is in the object's first item.
        EXPECT_EQ(juce::String(jdrag_pointerstring(drag)),
                  window.getCurrentDragDescription().toString());
        t_object *item = jdrag_getobject(drag, 0);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(gensym("colordrag"), object_classname(item));
        double rgba[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(item, gensym("color"), 4, rgba);
        EXPECT_DOUBLE_EQ(0x33 / 255.0, rgba[0]);
        EXPECT_DOUBLE_EQ(0x99 / 255.0, rgba[2]);
        send(from + juce::Point<int>(30, 40), false);
        // The drag has to be over before the next press, or the events below would still belong to
        // it.
        ASSERT_TRUE(gui_wait::waitFor([&] { return !window.isDragAndDropActive(); }));
        // Not fixed: a drag on its own background moves it by as much, its size kept.
        const juce::Point<int> background =
            window.getLocalPoint(&selector, juce::Point<int>(2, 258));
        send(background, false);
        send(background, true);
        send(background + juce::Point<int>(15, 9), true);
        send(background + juce::Point<int>(15, 9), false);
        // The position moved by the drag's 15, 9, from 20, 20 to 35, 29.
        EXPECT_EQ(juce::Rectangle<int>(35, 29, 300, 420), selector.getBounds());
        selector.setFixed();
        // The selector has moved by 15, 9, so this start is the same background point within it as
        // before. Only setFixed() differs between the two drags.
        send(background + juce::Point<int>(15, 9), false);
        send(background + juce::Point<int>(15, 9), true);
        send(background + juce::Point<int>(40, 30), true);
        send(background + juce::Point<int>(40, 30), false);
        EXPECT_EQ(juce::Rectangle<int>(35, 29, 300, 420), selector.getBounds());
        window.removeFromDesktop();
    }
    swatches_reset();
}

}  // namespace JColourSelector_test
}  // namespace

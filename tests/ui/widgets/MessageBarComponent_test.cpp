// SPDX-License-Identifier: GPL-3.0-or-later
/* The message bar and its check box on a real display: what setMessage shows and answers,
   the "Don't show again" preference, presses on the close button, the listeners, the links it
   opens itself (through the launch the test records), and its pixels and those of the check
   box, enabled and disabled. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser/widgets/CheckBoxToggleButton.h"
#include "support/console_capture.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "ui/widgets/MessageBarComponent.h"
#include "ui/widgets/ZolHyperlinkButton.h"
#include "ui/widgets/translatedstring.h"
#include "zol_dictionary.h"
#include "zol_fontinfo.h"
#include "zol_jcolor.h"
#include "zol_prefs.h"

namespace {
namespace MessageBarComponent_test {

// Writes each call down as its name and the event. Several of these can share one log, which then
// shows the order in which the listeners were called. The log is held by reference and must
// outlive them.
struct Heard : MessageBarComponentListener {
    explicit Heard(std::string n, std::vector<std::string> &l) : name(std::move(n)), log(l) {}
    void messageBarClicked(MessageBarComponent *) override { log.push_back(name + " clicked"); }
    void messageBarClosed(MessageBarComponent *) override { log.push_back(name + " closed"); }
    void messageBarLinkClicked(MessageBarComponent *, juce::Button *) override
    {
        log.push_back(name + " link");
    }
    std::string name;
    std::vector<std::string> &log;
};

// At namespace level because hyperlink_launch is a plain function pointer: record_launch cannot
// carry a fixture or a local with it. SetUp empties it for each test.
std::vector<std::string> launched;

bool near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) <= 3 && std::abs(a.getGreen() - b.getGreen()) <= 3 &&
           std::abs(a.getBlue() - b.getBlue()) <= 3;
}

bool record_launch(const juce::URL &url)
{
    launched.push_back(url.toString(true).toStdString());
    return true;
}

class MessageBar : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        prefs = simpleprefs_dictionary();
        ASSERT_NE(nullptr, prefs);
        savedLaunch = hyperlink_launch;
        hyperlink_launch = record_launch;
        launched.clear();
        bar.setBounds(0, 0, 600, MessageBarComponent::barHeight);
    }
    void TearDown() override
    {
        hyperlink_launch = savedLaunch;
        // The preferences do not belong to the fixture, so what a test stored in them is taken out
        // again: a 1 left under a key would hide the next message shown with it.
        for (const char *key : {"zt_bar_zero", "zt_bar_one", "zt_bar_absent"})
            dictionary_deleteentry(prefs, gensym(key));
        window.removeFromDesktop();
    }
    void show()
    {
        window.setBounds(100, 100, bar.getWidth(), bar.getHeight());
        window.addAndMakeVisible(bar);
        window.addToDesktop(0);
        window.setVisible(true);
        ASSERT_TRUE(gui_wait::waitFor([this] { return window.isShowing(); }));
    }
    // A click through the window, as the display sends it.
    void click(juce::Component &on)
    {
        // The window's peer takes window coordinates, so the component's centre is converted from
        // its own. show() has to come first, as getPeer is null for a component that is not on the
        // desktop.
        const juce::Point<int> at = window.getLocalPoint(&on, on.getLocalBounds().getCentre());
        gui_events::send_click(*window.getPeer(), at.toFloat(),
                               juce::ModifierKeys::leftButtonModifier, now);
        now += 3;
    }
    // A press at from, a drag to each of through and a release at the last, on the bar's own
    // handlers.
    void press(juce::Point<float> from, std::vector<juce::Point<float>> through)
    {
        const juce::Time t = juce::Time::getCurrentTime();
        const auto left = juce::ModifierKeys::leftButtonModifier;
        bar.mouseDown(gui_events::still_event(&bar, from, left, 1.0f, t, 1));
        for (juce::Point<float> at : through)
            bar.mouseDrag(gui_events::mouse_event(&bar, at, left, 1.0f, t, from, t, 1, true));
        const juce::Point<float> last = through.empty() ? from : through.back();
        bar.mouseUp(gui_events::mouse_event(&bar, last, {}, 1.0f, t, from, t, 1, !through.empty()));
    }
    // Painted into an image without needing a window; at a scale of 1 an image pixel is a
    // component coordinate.
    juce::Image picture() { return bar.createComponentSnapshot(bar.getLocalBounds(), true, 1.0f); }

    // Declared before the components, so it is made first and destroyed last.
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component window;
    MessageBarComponent bar;
    t_dictionary *prefs = nullptr;
    bool (*savedLaunch)(const juce::URL &) = nullptr;
    juce::int64 now = juce::Time::currentTimeMillis();
};

TEST_F(MessageBar, WhatAMessageShowsAndWhatItAnswers)
{
    dictionary_appendlong(prefs, gensym("zt_bar_zero"), 0);
    dictionary_appendlong(prefs, gensym("zt_bar_one"), 1);
    struct Case {
        const char *name;
        const char *message, *linkText, *linkURL, *key;
        // 0 when the message is shown, 1 when the bar shows nothing of it.
        int result;
        bool link, checkBox;
        const char *linkShown;
    };
    // Either of link text and address is enough for a link. A key brings the check box while its
    // stored value is 0 or missing; a stored 1, or an empty message, turns the whole message down,
    // whatever else is passed.
    const Case cases[] = {
        {"message only", "no such file", "", "", nullptr, 0, false, false, ""},
        {"link text and address", "no such file", "more", "https://a.example/", nullptr, 0, true,
         false, "more"},
        {"an address alone shows itself", "m", "", "https://a.example/", nullptr, 0, true, false,
         "https://a.example/"},
        {"link text alone", "m", "more", "", nullptr, 0, true, false, "more"},
        {"a key stored as 0: the box", "m", "", "", "zt_bar_zero", 0, false, true, ""},
        {"a key not stored: the box", "m", "", "", "zt_bar_absent", 0, false, true, ""},
        {"a key stored as 1: nothing", "m", "more", "https://a.example/", "zt_bar_one", 1, false,
         false, ""},
        {"an empty message: nothing", "", "more", "https://a.example/", "zt_bar_zero", 1, false,
         false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a bar that shows everything.
        ASSERT_EQ(0, bar.setMessage("label", "all", "x", "https://b.example/",
                                    gensym("zt_bar_absent"), "box"));
        ASSERT_NE(nullptr, bar.getLink());
        ASSERT_NE(nullptr, bar.getCheckBox());
        // This also takes away the box labelled "box". A box that is already there keeps its text,
        // so without this step the rows that expect the default text would find the old one.
        bar.setMessage("label", "all", "x", "https://b.example/", nullptr, "");  // no key: no box
        EXPECT_EQ(c.result, bar.setMessage("label", c.message, c.linkText, c.linkURL,
                                           c.key ? gensym(c.key) : nullptr, ""));
        EXPECT_EQ(juce::String(c.message), bar.getMessage());
        EXPECT_EQ(c.checkBox, bar.getCheckBox() != nullptr);
        if (c.checkBox) {
            EXPECT_FALSE(bar.getCheckBox()->getToggleState());
            EXPECT_EQ(tr_jucestring("Don't show again"), bar.getCheckBox()->getButtonText());
        }
        if (c.result == 1) {
            // The link and key passed with a message turned down are not kept, and the link of the
            // message before is gone too.
            EXPECT_EQ(nullptr, bar.getLink());
            EXPECT_EQ(nullptr, bar.getKey());
        } else if (c.link) {
            ASSERT_NE(nullptr, bar.getLink());
            EXPECT_EQ(juce::String(c.linkShown), bar.getLink()->getButtonText());
        } else {
            EXPECT_EQ(nullptr, bar.getLink()) << "no link without text and address";
        }
    }
}

TEST_F(MessageBar, TickingTheBoxStoresTheKeyAndHidesTheNextMessage)
{
    dictionary_appendlong(prefs, gensym("zt_bar_zero"), 0);
    ASSERT_EQ(0, bar.setMessage("", "hint", "", "", gensym("zt_bar_zero"), "Hide it"));
    show();
    CheckBoxToggleButton *box = bar.getCheckBox();
    ASSERT_NE(nullptr, box);
    ASSERT_TRUE(box->isVisible());
    EXPECT_FALSE(box->getToggleState());
    // A later message with another box text keeps the box and its text.
    EXPECT_EQ(0, bar.setMessage("", "hint again", "", "", gensym("zt_bar_zero"), "Other"));
    EXPECT_EQ(box, bar.getCheckBox());
    EXPECT_EQ(juce::String("Hide it"), box->getButtonText());
    click(*box);
    EXPECT_TRUE(box->getToggleState());
    // Starts at a value that is neither 0 nor 1, so a lookup that writes nothing cannot pass for a
    // stored tick.
    t_atom_long stored = -1;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(prefs, gensym("zt_bar_zero"), &stored));
    EXPECT_EQ(1, stored);
    // The same key now reads 1: the message is turned down and the box goes with it.
    EXPECT_EQ(1, bar.setMessage("", "hint", "", "", gensym("zt_bar_zero"), ""));
    EXPECT_EQ(nullptr, bar.getCheckBox());
}

TEST_F(MessageBar, ANarrowBarHidesItsCheckBox)
{
    struct Case {
        int width;
        bool visible;
    };
    // Back to 600 at the end: the narrow bar hides the box without deleting it, so it returns by a
    // resize alone, with no new setMessage.
    const Case cases[] = {{600, true}, {160, false}, {600, true}};
    bar.setMessage("Label", "a message of some length", "", "", gensym("zt_bar_absent"), "");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        bar.setSize(c.width, MessageBarComponent::barHeight);
        ASSERT_NE(nullptr, bar.getCheckBox());
        EXPECT_EQ(c.visible, bar.getCheckBox()->isVisible());
        if (c.visible) {
            EXPECT_LT(bar.getCheckBox()->getRight(), bar.getCloseArea().getX());
        }
    }
}

TEST_F(MessageBar, PressesReachTheListenersLastAddedFirst)
{
    std::vector<std::string> log;
    Heard first("first", log), second("second", log);
    bar.addListener(&first);
    bar.addListener(&second);
    bar.setMessage("", "m", "", "", nullptr, "");
    const juce::Point<float> close = bar.getCloseArea().getCentre().toFloat();
    const juce::Point<float> outside(100.0f, 13.0f);
    struct Case {
        const char *name;
        juce::Point<float> from;
        std::vector<juce::Point<float>> through;
        std::vector<std::string> heard;
    };
    // A close needs both the press and the release on the button, wherever the pointer went in
    // between; a press that began there and ended outside is neither a close nor a click. The
    // listener added last is told first.
    const Case cases[] = {
        {"a click on the bar", outside, {}, {"second clicked", "first clicked"}},
        {"a click on the close button", close, {}, {"second closed", "first closed"}},
        {"released outside", close, {outside}, {}},
        {"out and back in", close, {outside, close}, {"second closed", "first closed"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        press(c.from, c.through);
        EXPECT_EQ(c.heard, log);
    }
    bar.removeListener(&second);
    log.clear();
    press(close, {});
    EXPECT_EQ(std::vector<std::string>{"first closed"}, log);
    // The bar outlives the listeners and the log of this function, so they are removed before they
    // go.
    bar.removeListener(&first);
}

TEST_F(MessageBar, TheLinkOpensWebAndFileAddressesOnceAndTellsTheListeners)
{
    std::vector<std::string> log;
    Heard heard("bar", log);
    bar.addListener(&heard);
    struct Case {
        const char *url;
        bool opened;
        size_t refused;  // console errors
    };
    // Schemes match in capitals too, and web and file addresses are launched. The zol: one is
    // neither launched nor reported; the last three, one of them without a scheme, are each
    // refused with one console error.
    const Case cases[] = {
        {"https://a.example/page", true, 0}, {"HTTP://a.example/", true, 0},
        {"file:///tmp/notes.txt", true, 0},  {"zol:help", false, 0},
        {"javascript:alert(1)", false, 1},    {"ftp://a.example/", false, 1},
        {"noscheme.example/page", false, 1},
    };
    show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        launched.clear();
        log.clear();
        bar.setMessage("", "m", "open", c.url, nullptr, "");
        ASSERT_NE(nullptr, bar.getLink());
        ConsoleCapture console;
        click(*bar.getLink());
        EXPECT_EQ(c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{},
                  launched);
        // Told once per click, whether the address was launched, refused or passed over in
        // silence.
        EXPECT_EQ(std::vector<std::string>{"bar link"}, log);
        EXPECT_EQ(c.refused,
                  console.count(std::string("message bar: link not opened: ") + c.url))
            << console.joined();
    }
    bar.removeListener(&heard);
}

// The close button (a grey disc and a white cross) and the bottom line at their places.
TEST_F(MessageBar, TheCloseButtonAndTheBottomLinePaintAtTheirPlaces)
{
    bar.setMessage("", "m", "", "", nullptr, "");
    const int w = bar.getWidth(), h = bar.getHeight();
    // The disc is 12 across, centred in the height, with the same gap to the right edge as above
    // it: for h = 26 and w = 600, c = 7 and d = 600 - 19 = 581.
    const int c = h / 2 - 6, d = w - (c + 12);  // the disc's top left corner
    const juce::Colour grey(128, 128, 128);
    auto whiteish = [](juce::Colour p) { return p.getRed() > 200 && p.getGreen() > 200; };
    juce::Image rest = picture();
    EXPECT_EQ(grey.getARGB(), rest.getPixelAt(d + 2, c + 6).getARGB()) << "the disc";
    EXPECT_TRUE(whiteish(rest.getPixelAt(d + 6, c + 6))) << "the cross's middle";
    // (4, 7) is on a stroke and (5, 8), one right and one down, is off it. Moving the drawing by
    // one pixel each way carries the stroke from the first to the second, so the pair swaps below
    // while pressed.
    EXPECT_TRUE(whiteish(rest.getPixelAt(d + 4, c + 7))) << "on one stroke at rest";
    EXPECT_TRUE(near(grey, rest.getPixelAt(d + 5, c + 8))) << "off it";
    EXPECT_NE(grey.getARGB(), rest.getPixelAt(d - 2, c + 6).getARGB()) << "left of the disc";
    EXPECT_EQ(juce::Colour(182, 186, 192).getARGB(), rest.getPixelAt(5, h - 1).getARGB());
    EXPECT_EQ(juce::Colour(182, 186, 192).getARGB(), rest.getPixelAt(w - 1, h - 1).getARGB());
    const juce::Colour top = rest.getPixelAt(5, 0);
    EXPECT_NEAR(255, top.getRed(), 1);
    EXPECT_NEAR(242, top.getGreen(), 1);
    EXPECT_NEAR(182, top.getBlue(), 2);

    // While pressed over it, the button moves one pixel right and down.
    const juce::Time t = juce::Time::getCurrentTime();
    const juce::Point<float> at = bar.getCloseArea().getCentre().toFloat();
    bar.mouseDown(gui_events::still_event(&bar, at, juce::ModifierKeys::leftButtonModifier, 1.0f, t, 1));
    juce::Image pressed = picture();
    EXPECT_TRUE(near(grey, pressed.getPixelAt(d + 4, c + 7))) << "off the stroke now";
    EXPECT_TRUE(whiteish(pressed.getPixelAt(d + 5, c + 8)));
    // Let go outside the close area, so the press ends without a close and the button returns to
    // its place.
    bar.mouseUp(gui_events::still_event(&bar, {10.0f, 10.0f}, {}, 1.0f, t, 1));
    EXPECT_EQ(rest.getPixelAt(d + 4, c + 7).getARGB(), picture().getPixelAt(d + 4, c + 7).getARGB());
}

// The label is underlined: below it one row is dark almost all along; the message is not.
TEST_F(MessageBar, TheLabelIsUnderlinedAndTheMessageIsNot)
{
    bar.setMessage("Mmmmmm", "Mmmmmm", "", "", nullptr, "");
    const juce::Image image = picture();
    if (const char *file = std::getenv("ZOL_SCREENSHOT_FILE")) {
        juce::File out(file);
        // FileOutputStream adds to the end of a file that exists, so an older picture has to go
        // first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    const juce::Font font(juce::String::fromUTF8(fontname_default()->s_name), 14.0f,
                          juce::Font::plain);
    const int width = int(font.getStringWidthFloat("Mmmmmm"));
    // The width of the label and its colon, each rounded up. With the label starting at 10, the
    // search at colon + 16 begins 6 pixels past the colon.
    const int colon = int(std::ceil(font.getStringWidthFloat("Mmmmmm"))) +
                      int(std::ceil(font.getStringWidthFloat(":")));
    // The longest share of dark pixels along a row, over the rows of the lower half.
    auto darkest_row = [&](int from) {
        double best = 0;
        for (int y = 13; y < bar.getHeight() - 1; ++y) {
            int dark = 0;
            // One pixel is left off at each end, hence width - 2 in the share: an unbroken line
            // gives 1.0, while letters with gaps stay below 0.9.
            for (int x = from + 1; x < from + width - 1; ++x)
                dark += image.getPixelAt(x, y).getBrightness() < 0.5f;
            best = std::max(best, dark / double(width - 2));
        }
        return best;
    };
    EXPECT_GT(darkest_row(10), 0.9) << "under the label";
    EXPECT_LT(darkest_row(colon + 16), 0.9) << "under the message";
}

// The check box on its own, in a theme colour of the test's; alpha tells enabled from not.
TEST_F(MessageBar, ADisabledCheckBoxDrawsAtHalfTheColoursAlpha)
{
    const double rgba[4] = {0.2, 0.4, 0.6, 0.8};  // alpha 204
    jcolor_define(gensym("zt_checkbox_colour"), rgba, nullptr, 0, nullptr, nullptr);
    juce::Component parent;
    CheckBoxToggleButton box("Xy Xy Xy");
    parent.addAndMakeVisible(box);
    parent.setBounds(0, 0, 120, 26);
    box.setBounds(0, 0, 120, 26);
    box.setFont(juce::Font(16.0f));  // a box of 13 at (4, 6.5)
    box.setColourName(gensym("zt_checkbox_colour"));
    box.setToggleState(true, juce::dontSendNotification);
    // Highest alpha in an area of the picture.
    auto most = [](const juce::Image &image, juce::Rectangle<int> area) {
        // The highest value, since smoothed edges are weaker than the colour itself; a stroke
        // drawn in full reaches the alpha of its colour.
        int alpha = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                alpha = juce::jmax(alpha, int(image.getPixelAt(x, y).getAlpha()));
        return alpha;
    };
    // The box runs from x 4 to 17 and y 6.5 to 19.5: edge is a stretch of its left side, cross one
    // pixel near the diagonal from the top left corner, text a stretch to the right of the box,
    // from 23 on.
    const juce::Rectangle<int> edge(4, 9, 1, 8), cross(9, 11, 1, 1), text(23, 0, 90, 26);
    struct Case {
        const char *name;
        bool enabled, parentEnabled;
        int alpha;
    };
    // 0.8 x 255 = 204, halved to 102. A component counts as disabled when its parent is, so the
    // last row dims the box though its own flag is on.
    const Case cases[] = {{"enabled", true, true, 204},
                          {"disabled", false, true, 102},
                          {"parent disabled", true, false, 102}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        box.setEnabled(c.enabled);
        parent.setEnabled(c.parentEnabled);
        const juce::Image image = box.createComponentSnapshot(box.getLocalBounds(), true, 1.0f);
        EXPECT_EQ(c.alpha, most(image, edge)) << "the box";
        const juce::Colour side = image.getPixelAt(4, 12);
        // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153: disabling changes the alpha and leaves the
        // colour as it is. The margin of 1 allows for rounding.
        EXPECT_NEAR(51, side.getRed(), 1);
        EXPECT_NEAR(102, side.getGreen(), 1);
        EXPECT_NEAR(153, side.getBlue(), 1);
        // Thin strokes may be smoothed, so they need just over two thirds of the alpha: 136 of
        // 204, or 68 of 102. The upper limit shows that at half alpha the cross is dimmed along
        // with the box.
        EXPECT_GT(most(image, cross), c.alpha * 2 / 3) << "the cross";
        EXPECT_LE(most(image, cross), c.alpha);
        EXPECT_GT(most(image, text), c.alpha / 2) << "the text";
        EXPECT_LE(most(image, text), c.alpha);
    }
    box.setToggleState(false, juce::dontSendNotification);
    // The last case left the parent disabled.
    box.setEnabled(true);
    parent.setEnabled(true);
    const juce::Image off = box.createComponentSnapshot(box.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(0, most(off, cross)) << "no cross when off";
    box.setColourName(gensym("zt_no_such_colour"));
    const juce::Image none = box.createComponentSnapshot(box.getLocalBounds(), true, 1.0f);
    // Text included: the whole of the component stays transparent.
    EXPECT_EQ(0, most(none, box.getLocalBounds())) << "a missing colour draws nothing";
}

}  // namespace MessageBarComponent_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The hypertext component: the spaces it puts between appended pieces, links that answer for
   their own characters only, clicks through the window as a person makes them (a press and a
   release on one link tell every listener, last added first; on two links nothing), the
   tooltip and cursor over a link, the text drawn at the margins, and the layout that follows
   its viewport and narrows by the scroll bar when the text gets taller than the viewport. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "ui/widgets/HypertextComponent.h"

namespace {
namespace HypertextComponent_test {

// Builds hypertext components from short pieces and links, and checks their text, the places where
// links answer, what clicks and hovering do, what is drawn and how the layout fits its room. Tests
// on the plain fixture call the component directly, while those on the window fixture show it on
// the desktop and send mouse events to the window's peer. Expected positions are measured with the
// same font the pieces are added in, so font and margins tie them to the drawn words. Clicks end
// in a Recorder, which writes its name and the link's target into a list owned by the test.
juce::Font font()
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::plain);
}

const juce::Colour ink = juce::Colours::black;

// Several recorders can share one list, which is how a test sees the order of the calls. The list
// is held by reference, so it has to be declared before the recorders and outlive them.
struct Recorder : HypertextComponent::Listener {
    Recorder(std::vector<std::string> &heard, std::string name) : heard(heard), name(name) {}
    void linkClicked(HypertextComponent *, const juce::String &target) override
    {
        heard.push_back(name + ":" + target.toStdString());
        // The entry is written before onClick runs, because onClick may delete the component that
        // is making this call.
        if (onClick) onClick();
    }
    std::vector<std::string> &heard;
    std::string name;
    std::function<void()> onClick;
};

class Hypertext : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(Hypertext, PiecesAreSpacedAsWordsAndPunctuation)
{
    struct Case {
        const char *name;
        std::vector<const char *> pieces;
        const char *text;
    };
    // In the first case "world" gets a space before it, "!" attaches to it and " again" keeps the
    // space it brought. The empty piece gives one space and the "b" after it another, so two stand
    // between the letters, while "end " followed by "  next" keeps just one.
    const Case cases[] = {
        {"words and punctuation", {"Hello", "world", "!", " again"}, "Hello world! again"},
        {"an opening parenthesis is a word", {"word", "(see", ")"}, "word (see)"},
        {"a first piece loses its spaces", {"  start"}, "start"},
        {"an empty piece is one space", {"a", "", "b"}, "a  b"},
        {"after white space, trimmed", {"end ", "  next"}, "end next"},
        {"every break character attaches",
         {"a", ":", ";", "\"", "'", ".", ",", ")", "!", "?", "/", ">", "<", "&", "="},
         "a:;\"'.,)!?/><&="},
        {"a piece with its own space", {"one", " two"}, "one two"},
        {"nothing", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a viewport the component has no outside width to follow; only the text matters
        // here.
        HypertextComponent h(nullptr);
        for (const char *piece : c.pieces) h.appendText(piece, font(), ink);
        EXPECT_EQ(std::string(c.text), h.getAttributedText().getText().toStdString());
        h.clear();
        h.appendText("  again", font(), ink);  // cleared: a first piece once more
        EXPECT_EQ(std::string("again"), h.getAttributedText().getText().toStdString());
    }
}

TEST_F(Hypertext, EachLinkCoversItsOwnOccurrence)
{
    HypertextComponent h(nullptr);
    h.appendText("see", font(), ink);
    h.addLink("here", "first", "", font(), ink);
    h.appendText("and", font(), ink);
    h.addLink("here", "second", "", font(), ink);
    ASSERT_EQ(2u, h.getLinks().size());
    // The text is "see here and here". The first link starts after "see" and a space, at 4, and
    // ends before 8; the second covers 13 up to 17. The spaces belong to neither link, and the
    // equal words keep separate targets.
    EXPECT_EQ(juce::Range<int>(4, 8), h.getLinks()[0]->range);
    EXPECT_EQ(juce::Range<int>(13, 17), h.getLinks()[1]->range);
    // This width is meant to hold the sentence on one line, so one y serves every case.
    h.setSize(400, 40);
    h.updateLayout();
    // Three pixels above the baseline, where the letters are.
    const int y = int(font().getAscent()) - 3;
    // Measures the text before a word and steps 3 pixels into the word, so rounding cannot land on
    // the space before it.
    auto x_of = [&](const char *before) { return int(font().getStringWidthFloat(before)) + 3; };
    struct Case {
        const char *name;
        int x;
        const char *target;  // null: no link
    };
    const Case cases[] = {
        {"first word", x_of(""), nullptr},
        {"first here", x_of("see "), "first"},
        {"and", x_of("see here "), nullptr},
        {"second here", x_of("see here and "), "second"},
        {"past the text", 390, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HypertextComponent::Link *link = h.hitTest(juce::Point<int>(c.x, y));
        if (!c.target) {
            EXPECT_EQ(nullptr, link);
        } else {
            // Stops the test before the target of a null link is read.
            ASSERT_NE(nullptr, link);
            EXPECT_EQ(juce::String(c.target), link->target);
        }
    }
    EXPECT_EQ(nullptr, h.hitTest(juce::Point<int>(x_of("see "), 39)));  // below the line
}

class HypertextWindow : public Hypertext {
protected:
    void SetUp() override
    {
        // A skip leaves the window off the desktop; TearDown still runs then, and removing a
        // window that is not there does nothing.
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        window.setOpaque(true);
        window.setBounds(100, 100, 420, 80);
        window.addAndMakeVisible(text);
        text.setBounds(0, 0, 420, 80);
        text.setMargins(6, 4);
        text.appendText("Read", font(), ink);
        text.addLink("this", "zol:one", "the first", font(), juce::Colours::blue);
        text.appendText("or", font(), ink);
        text.addLink("that", "zol:two", "", font(), juce::Colours::blue);
        // The clicks and the drawing need a layout that already holds all the pieces and both
        // links.
        text.updateLayout();
        window.addToDesktop(0);
        window.setVisible(true);
        ASSERT_TRUE(gui_wait::waitFor([this] { return window.isShowing(); }));
    }
    void TearDown() override
    {
        window.removeFromDesktop();
    }
    // A point on the word after before, in the window.
    juce::Point<float> on(const char *before) const
    {
        // The 6 and 4 are the margins given in SetUp and have to change together with them. With
        // "Read " the point lies 3 pixels into "this" and 3 above the baseline.
        return {6.0f + font().getStringWidthFloat(before) + 3.0f, 4.0f + font().getAscent() - 3};
    }
    juce::ComponentPeer &peer() { return *window.getPeer(); }
    // Tests raise this with the events they send, so that later events carry later times.
    juce::int64 now = juce::Time::currentTimeMillis();

    juce::Component window;
    HypertextComponent text{nullptr};
};

TEST_F(HypertextWindow, AClickOnALinkTellsEveryListenerLastAddedFirst)
{
    std::vector<std::string> heard;
    Recorder first(heard, "first"), second(heard, "second");
    text.addListener(&first);
    text.addListener(&second);
    text.addListener(nullptr);  // ignored
    struct Case {
        const char *name;
        const char *pressAt, *releaseAt;
        std::vector<std::string> heard;
    };
    // A press on one link and a release on the other must tell nobody, although both ends are on
    // links. An empty string stands for the start of the text, inside "Read", which is no link.
    const Case cases[] = {
        {"on the first link", "Read ", "Read ", {"second:zol:one", "first:zol:one"}},
        {"on the second link", "Read this or ", "Read this or ",
         {"second:zol:two", "first:zol:two"}},
        {"from one link to the other", "Read ", "Read this or ", {}},
        {"on plain text", "", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // The pointer first moves to the place with no button down, then comes the press, then a
        // move to the release point with the button held, and last the release.
        gui_events::send_mouse(peer(), on(c.pressAt), {}, 0.0f, now++);
        gui_events::send_mouse(peer(), on(c.pressAt), juce::ModifierKeys::leftButtonModifier,
                               1.0f, now++);
        gui_events::send_mouse(peer(), on(c.releaseAt), juce::ModifierKeys::leftButtonModifier,
                               1.0f, now++);
        gui_events::send_mouse(peer(), on(c.releaseAt), {}, 0.0f, now++);
        EXPECT_EQ(c.heard, heard);
    }
    text.removeListener(&second);
    heard.clear();
    gui_events::send_click(peer(), on("Read "), juce::ModifierKeys::leftButtonModifier, now);
    now += 3;
    EXPECT_EQ(std::vector<std::string>{"first:zol:one"}, heard);
    // The text component outlives both recorders, so neither may stay registered when the test
    // returns.
    text.removeListener(&first);
}

TEST_F(HypertextWindow, AListenerThatDeletesTheComponentEndsTheCalls)
{
    std::vector<std::string> heard;
    auto doomed = std::make_unique<HypertextComponent>(nullptr);
    doomed->addLink("gone", "zol:gone", "", font(), ink);
    doomed->setBounds(0, 0, 420, 80);
    doomed->updateLayout();
    // Both components fill the same area, so the fixture's own is taken out and the click can only
    // reach the new one.
    window.removeChildComponent(&text);
    window.addAndMakeVisible(doomed.get());
    Recorder untold(heard, "untold"), deleter(heard, "deleter");
    // This destroys the component while it is still calling its listeners. The deleter is added
    // last and so is called first; the component must then stop without touching its list again,
    // and "untold" hears nothing.
    deleter.onClick = [&] { doomed.reset(); };
    doomed->addListener(&untold);
    doomed->addListener(&deleter);
    gui_events::send_click(peer(), {10.0f, font().getAscent() - 3},
                           juce::ModifierKeys::leftButtonModifier, now);
    EXPECT_EQ(std::vector<std::string>{"deleter:zol:gone"}, heard);
    EXPECT_EQ(nullptr, doomed);
}

TEST_F(HypertextWindow, OverALinkTheHandAndItsTitleShow)
{
    struct Case {
        const char *name;
        const char *at;
        juce::MouseCursor::StandardCursorType cursor;
        const char *tooltip;
    };
    const Case cases[] = {
        {"titled link", "Read ", juce::MouseCursor::PointingHandCursor, "the first"},
        {"plain text", "", juce::MouseCursor::NormalCursor, ""},
        {"link without a title", "Read this or ", juce::MouseCursor::PointingHandCursor, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With an old text in place, an empty tooltip afterwards shows that the move replaced it,
        // not that it was never set.
        text.setTooltip("stale");
        gui_events::send_mouse(peer(), on(c.at), {}, 0.0f, now++);
        EXPECT_EQ(juce::MouseCursor(c.cursor), text.getMouseCursor());
        EXPECT_EQ(juce::String(c.tooltip), text.getTooltip());
    }
    // A press clears the tooltip even on a titled link.
    gui_events::send_mouse(peer(), on("Read "), {}, 0.0f, now++);
    gui_events::send_mouse(peer(), on("Read "), juce::ModifierKeys::leftButtonModifier, 1.0f,
                           now++);
    EXPECT_EQ(juce::String(), text.getTooltip());
    // Lets go of the button, so the press does not stay open when the test ends.
    gui_events::send_mouse(peer(), on("Read "), {}, 0.0f, now++);
}

TEST_F(HypertextWindow, TheTextIsDrawnInsideTheMargins)
{
    const juce::Image shot = text.createComponentSnapshot(text.getLocalBounds());
    // Counts the pixels that are more than half opaque. Faint edges of letters do not count, and a
    // background painted by the component would show up in the margins.
    auto inked = [&](juce::Rectangle<int> area) {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (shot.getPixelAt(x, y).getAlpha() > 128) ++n;
        return n;
    };
    EXPECT_EQ(0, inked({0, 0, 420, 4}));   // the top margin
    EXPECT_EQ(0, inked({0, 0, 6, 80}));    // the left margin
    EXPECT_GT(inked({6, 4, 40, 20}), 10);  // "Read"
    // The links in their own colour.
    const juce::Point<float> link = on("Read ");
    bool blue = false;
    // The point from on() lies 3 pixels into the word, so the scan starts at its left edge and
    // covers 23 columns.
    for (int x = int(link.x) - 3; x < int(link.x) + 20; ++x)
        for (int y = 4; y < 24; ++y)
            if (shot.getPixelAt(x, y).getBlue() > 200 && shot.getPixelAt(x, y).getRed() < 80 &&
                shot.getPixelAt(x, y).getAlpha() > 128)
                blue = true;
    EXPECT_TRUE(blue);
}

TEST_F(Hypertext, TheLayoutFollowsItsViewportAndNarrowsByTheScrollBar)
{
    juce::Viewport viewport;
    viewport.setBounds(0, 0, 200, 60);
    HypertextComponent h(&viewport);
    // The false keeps ownership here: the component is a local that the viewport must not delete.
    viewport.setViewedComponent(&h, false);
    h.setMargins(5, 3);
    const int bar = viewport.getScrollBarThickness();
    struct Case {
        const char *name;
        int words;
        bool taller;
    };
    const Case cases[] = {{"short text", 2, false}, {"long text", 80, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        h.clear();
        for (int i = 0; i < c.words; ++i) h.appendText("word", font(), ink);
        h.updateLayout();
        if (c.taller) {
            // The vertical scroll bar takes its thickness from the 200 pixels, and the text loses
            // another 10 to the two side margins of 5.
            EXPECT_EQ(200 - bar, h.getWidth());
            EXPECT_GT(h.getHeight(), 60);
            EXPECT_LE(h.getLayout().getWidth(), float(200 - bar - 10));
            // The 6 is the top and bottom margin of 3 each. A layout 17.4 high would be rounded up
            // to 18 and give a height of 24, so the last line is not cut.
            EXPECT_EQ(6 + int(std::ceil(h.getLayout().getHeight())), h.getHeight());
            // Wrapped for the narrower width: a line of the full width would hold more.
            juce::TextLayout wide;
            wide.createLayout(h.getAttributedText(), float(200 - 10));
            EXPECT_GE(h.getLayout().getNumLines(), wide.getNumLines());
            // Even at the full width the text is higher than the 54 pixels between the margins, so
            // the scroll bar is needed in any case.
            EXPECT_GT(wide.getHeight(), float(60 - 6));
        } else {
            EXPECT_EQ(200, h.getWidth());
            EXPECT_EQ(6 + int(std::ceil(h.getLayout().getHeight())), h.getHeight());
            EXPECT_EQ(1, h.getLayout().getNumLines());
        }
    }
    // A wider viewport lays the text out again at its width.
    viewport.setSize(400, 60);
    // The long text of the last case is still in place and still needs the scroll bar at twice the
    // width.
    h.updateLayout();
    EXPECT_EQ(400 - bar, h.getWidth());
    // The component is destroyed before the viewport, as it was declared later, so it is taken out
    // first.
    viewport.setViewedComponent(nullptr, false);
}

TEST_F(Hypertext, MarginsAndJustificationLayOutAgain)
{
    HypertextComponent h(nullptr);
    EXPECT_EQ(juce::String("hypertext"), h.getName());
    h.setSize(300, 100);
    for (int i = 0; i < 12; ++i) h.appendText("word", font(), ink);
    h.updateLayout();
    const int plain = h.getLayout().getNumLines();
    h.setMargins(60, 0);  // 180 pixels left for the text: more lines
    // No updateLayout() call comes between, so setMargins has to lay the text out again by itself.
    EXPECT_GT(h.getLayout().getNumLines(), plain);
    EXPECT_LE(h.getLayout().getWidth(), 180.0f);
    EXPECT_EQ(int(juce::Justification::topLeft), h.getJustification());
    h.setJustification(juce::Justification::centredTop);
    EXPECT_EQ(int(juce::Justification::centredTop), h.getJustification());
    // The setting must also reach the attributed text, from which the layout is made.
    EXPECT_EQ(juce::Justification::centredTop,
              h.getAttributedText().getJustification().getFlags());
}

}  // namespace HypertextComponent_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The signal probe: its bubble, paging, visualizers, repaints and what ends it.
#include "probe_fixture.h"

namespace {
namespace probe_signal_test {

using namespace probe_fixture;

// Tests the probe of signal cords, whose bubble is there as soon as the cord is entered, shows the
// channels in pages and leaves the drawing to the bound visualizer. signalCord makes a cord with a
// given kind and channel count, and the fixture's recorded calls show what the visualizer was
// asked to do. Each test binds visualizers before entering a cord, then sends keys to the bubble
// or ends the hover.
class SignalProbeTest : public ProbeTest {
protected:
    CordComponent *signalCord(t_atom_long channels, char kind = 1)
    {
        Cord *c = cord({10, 10, 90, 10});
        c->signal = kind;
        c->probeCount = channels;
        last = c;
        return add(c);
    }
    SignalProbePatcherComponentListener *probe() { return listener<SignalProbePatcherComponentListener>(); }
    Cord *last = nullptr;
};

TEST_F(SignalProbeTest, PagesThroughFortyChannelsSixteenAtATime)
{
    bindVisualizers(1);
    CordComponent *c = signalCord(40);
    enter(c);
    SignalBubbleComponent *bubble = probe()->getBubble();
    ASSERT_NE(nullptr, bubble);
    EXPECT_EQ(c, probe()->getProbed());
    EXPECT_TRUE(bubble->isOnDesktop());
    EXPECT_EQ(12, bubble->lineHeight());
    // Sixteen channel rows, two paging rows and one row that is there without paging too: 12 * 19
    // = 228 high.
    EXPECT_EQ(juce::Rectangle<int>(100, 12 * (16 + 2 + 1)), bubble->contentSize());
    EXPECT_EQ(canvas.get(), probe()->getKeySource()) << "nothing had the focus";
    using K = juce::KeyPress;
    // The steps run on one bubble, each from the page the last one left; key 0 only checks the
    // opening page. Space wraps from the last page to the first, while left from the first page
    // goes to the last full sixteen, 25 to 40, not to the short page 33 to 40.
    struct Step {
        int key;
        bool handled;
        const char *page;
        long shown;
    } steps[] = {{0, true, "1 - 16 of 40", 16},
                 {K::spaceKey, true, "17 - 32 of 40", 16},
                 {K::rightKey, true, "33 - 40 of 40", 8},
                 {K::spaceKey, true, "1 - 16 of 40", 16},
                 {K::leftKey, true, "25 - 40 of 40", 16},
                 {'a', false, "25 - 40 of 40", 16},
                 {K::returnKey, false, "25 - 40 of 40", 16}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.page);
        // Emptied so that an activation found below belongs to this key alone.
        recorded.activated.clear();
        if (s.key) { EXPECT_EQ(s.handled, bubble->keyPressed(K(s.key), canvas.get())); }
        EXPECT_EQ(juce::String(s.page), bubble->pageLine());
        EXPECT_EQ(s.shown, bubble->shown());
        if (s.key && s.handled) {
            ASSERT_EQ(1u, recorded.activated.size());
            // getFirst counts from 0 and the page line from 1: "17 - 32 of 40" is activated as
            // first 16, count 16.
            EXPECT_EQ((std::array<long, 3>{0, bubble->getFirst(), s.shown}), recorded.activated[0]);
        } else if (s.key) {
            EXPECT_TRUE(recorded.activated.empty());
        }
    }
}

TEST_F(SignalProbeTest, AFewChannelsFitOnePageWithoutPagingRows)
{
    bindVisualizers(1);
    enter(signalCord(8));
    SignalBubbleComponent *bubble = probe()->getBubble();
    ASSERT_NE(nullptr, bubble);
    // Eight channel rows and one more make 9 * 12 = 108; the two paging rows are gone.
    EXPECT_EQ(juce::Rectangle<int>(100, 12 * 9), bubble->contentSize());
    EXPECT_EQ(juce::String(), bubble->pageLine());
    // Entering the cord activates the visualizer once, for all eight channels.
    EXPECT_EQ((std::vector<std::array<long, 3>>{{0, 0, 8}}), recorded.activated);
    // Space is taken even with a single page, and the view stays at channel 0.
    EXPECT_TRUE(bubble->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey), canvas.get()));
    EXPECT_EQ(0, bubble->getFirst());
}

TEST_F(SignalProbeTest, UpAndDownSwitchTheApplicationsVisualizer)
{
    bindVisualizers(2);
    enter(signalCord(4));
    SignalBubbleComponent *bubble = probe()->getBubble();
    ASSERT_NE(nullptr, bubble);
    const juce::String arrow = juce::String::fromUTF8("\xe2\x86\x93");
    EXPECT_EQ("alpha (" + arrow + " beta)", bubble->nameLine());
    using K = juce::KeyPress;
    // With two visualizers both keys wrap: down from 1 gives 0, and up from 0 gives 1. The name in
    // brackets is the one that down would choose.
    const struct {
        int key;
        long index;
        const char *line;
    } steps[] = {{K::downKey, 1, "beta (\xe2\x86\x93 alpha)"}, {K::downKey, 0, "alpha (\xe2\x86\x93 beta)"},
                 {K::upKey, 1, "beta (\xe2\x86\x93 alpha)"}, {K::upKey, 0, "alpha (\xe2\x86\x93 beta)"}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.line);
        recorded.activated.clear();
        EXPECT_TRUE(bubble->keyPressed(K(s.key), canvas.get()));
        EXPECT_EQ(s.index, SignalBubbleComponent::visualizerIndex());
        // Starts at a value no step expects, so a lookup that stores nothing fails the check.
        t_atom_long stored = -1;
        dictionary_getlong(simpleprefs_dictionary(), gensym("visualizer_index"), &stored);
        EXPECT_EQ(s.index, stored);
        // fromUTF8 is needed because the line has bytes beyond ASCII, which juce::String's plain
        // char constructor does not accept.
        EXPECT_EQ(juce::String::fromUTF8(s.line), bubble->nameLine());
        EXPECT_EQ((std::vector<std::array<long, 3>>{{s.index, 0, 4}}), recorded.activated);
    }
    // Rebound with the bubble still open, so the name line must read the list anew. The last step
    // left index 0, which a list of one still has.
    bindVisualizers(1);
    EXPECT_EQ(juce::String("alpha"), bubble->nameLine()) << "one visualizer: no arrow";
}

TEST_F(SignalProbeTest, TheVisualizerDrawsTheShownChannelsInTheBubble)
{
    // Pure blue makes the colour easy to recognise when it arrives as the visualizer's text colour
    // below.
    jcolor_define(gensym("zolwindow_posttext"), std::array<double, 4>{0.0, 0.0, 1.0, 1.0}.data(), nullptr, 0, nullptr, nullptr);
    for (int bound : {1, 0}) {
        SCOPED_TRACE(bound);
        bindVisualizers(bound);
        recorded.painted.clear();
        // More than sixteen channels, so the bubble has its paging rows and is painted with 16 of
        // the 20.
        CordComponent *c = signalCord(20);
        enter(c);
        SignalBubbleComponent *bubble = probe()->getBubble();
        ASSERT_NE(nullptr, bubble);
        // Taking the snapshot paints the bubble at once, and at scale 1 a pixel equals a unit.
        const juce::Image image = bubble->createComponentSnapshot(bubble->getLocalBounds(), false, 1.0f);
        const juce::Point<int> origin = bubble->contentBounds.getPosition() + juce::Point<int>(3, 3);
        // The middle of the sixteenth row, 12 * 15 + 6 = 186 down, 5 across: inside the recorder's
        // red block, which is 10 wide and 192 high.
        const juce::Colour channelRow = image.getPixelAt(origin.x + 5, origin.y + 12 * 15 + 6);
        if (bound) {
            ASSERT_EQ(1u, recorded.painted.size());
            EXPECT_EQ((std::array<double, 6>{0, 16, 100, 12 * 19, 12, 0}), recorded.painted[0]);
            EXPECT_EQ((std::vector<double>{0, 0, 1, 1}), recorded.text);
            EXPECT_EQ(juce::Colours::red.getARGB(), channelRow.getARGB()) << "the visualizer's drawing";
        } else {
            EXPECT_TRUE(recorded.painted.empty());
            EXPECT_NE(juce::Colours::red.getARGB(), channelRow.getARGB());
        }
        leave();
        canvas->removeCordComponent(&last->ob);
    }
}

TEST_F(SignalProbeTest, RepaintsWhileProbingAndLeavingEndsTheProbe)
{
    bindVisualizers(1);
    CordComponent *c = signalCord(2);
    enter(c, true);
    ASSERT_NE(nullptr, probe()->getBubble());
    EXPECT_TRUE(probe()->repainting());
    EXPECT_EQ((std::vector<std::string>{"startprobe"}), *last->heard);
    leave();
    EXPECT_EQ(nullptr, probe()->getBubble());
    EXPECT_FALSE(probe()->repainting());
    EXPECT_EQ(nullptr, probe()->getProbed());
    // The whole log is compared, so a second startprobe or endprobe would fail as well.
    EXPECT_EQ((std::vector<std::string>{"startprobe", "endprobe"}), *last->heard);
    // Removing the probed cord's component ends the probe too.
    enter(c);
    ASSERT_NE(nullptr, probe()->getBubble());
    // No leave() comes first: the component goes while the pointer is still on it.
    canvas->removeCordComponent(&last->ob);
    EXPECT_EQ(nullptr, probe()->getBubble());
    // Only the last entry is checked, as the log still holds the messages of the first probe.
    EXPECT_EQ("endprobe", last->heard->back());
}

TEST_F(SignalProbeTest, ShowsNothingForBadAnswersUnboundVisualizersOrProbingOff)
{
    // An empty heard means that the cord was not even asked, as with probing off. A message cord
    // is asked but gets no bubble, and unbound visualizers do not keep the bubble from opening.
    struct Row {
        const char *name;
        t_atom_long channels;
        char kind;
        bool probing;
        int visualizers;
        bool bubble;
        const char *heard;
    } rows[] = {{"startprobe answers -1", -1, 1, true, 1, false, "startprobe"},
                {"startprobe answers 0", 0, 1, true, 1, false, "startprobe"},
                {"probing off", 4, 1, false, 1, false, ""},
                {"a message cord", 4, 0, true, 1, false, "startprobe"},
                {"unbound visualizers", 4, 1, true, 0, true, "startprobe"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bindVisualizers(row.visualizers);
        // Set for each row, since the row with probing off would otherwise carry over to those
        // after it.
        preferences_setchar("probeenable", row.probing);
        CordComponent *c = signalCord(row.channels, row.kind);
        enter(c);
        EXPECT_EQ(row.bubble, probe()->getBubble() != nullptr);
        // front() on an empty vector is undefined, so an empty log is read as an empty string.
        EXPECT_EQ(std::string(row.heard), last->heard->empty() ? "" : last->heard->front());
        if (!row.bubble) { EXPECT_FALSE(probe()->repainting()); }
        leave();
        canvas->removeCordComponent(&last->ob);
    }
}

}  // namespace probe_signal_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The click screen over a held canvas, driven by the display's mouse events through the
   holder's window and by keys: what it asks the owner, what the answers do (captions, passing
   events on to a box, closing, dragging the window), the frame and caption it draws, the count
   badge, and the canvas's size changes. */
#include "clickscreen_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/console_capture.h"
#include "support/held_theme_colour.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/windows/toolwindows/PrototypeButtonComponent.h"
#include "zol_jdisplay.h"
#include "zol_string.h"
#include "zol_windows.h"

namespace {
namespace PatcherClickScreen_test {

using namespace clickscreen_fixture;

// The time sits in a static so that fakeClock, a plain function without captures, can read it and
// tests can change it through the reference. It survives from one test to the next, which is why
// SetUp sets it anew.
juce::uint32 &fakeNow()
{
    static juce::uint32 now = 0;
    return now;
}

// Time stands still between calls unless a test adds to fakeNow(), so waits are exact to the
// millisecond and don't depend on the machine's speed.
juce::uint32 fakeClock()
{
    return fakeNow();
}

std::string captionText(const PatcherClickScreen *s)
{
    return s->getCaption() ? s->getCaption()->s_name : "<none>";
}

// Adds to the inherited holder tests a clock under the test's control and short helpers for what a
// box took, what the owner was asked and whether a key was used.
class ClickScreen : public HolderTest {
protected:
    void SetUp() override
    {
        HolderTest::SetUp();
        if (IsSkipped()) return;
        // Starts far above zero, so that a time of the last key still at zero would count as long
        // past and the first move would not be ignored.
        fakeNow() = 100000;
        uiClock.emplace(fakeClock);
    }
    // Gives the name of the last event the box's component took. Symbols are unique for each name,
    // so tests compare the pointer with gensym() directly.
    t_symbol *taken(t_object *box) const { return comp(box)->lastTakenEvent(); }
    // Questions about a box begin with the target, the view and the box, in that order. More atoms
    // may follow, as the key code does in "keyaction", hence at least three. A failed ASSERT ends
    // just this helper, not the test that called it.
    void expectQuestion(const std::vector<t_atom> &atoms, t_object *box)
    {
        ASSERT_GE(atoms.size(), 3u);
        EXPECT_EQ(&target->ob, atom_getobj(&atoms[0]));
        EXPECT_EQ(&held->ob, atom_getobj(&atoms[1]));
        EXPECT_EQ(box, atom_getobj(&atoms[2]));
    }
    // Hands the key straight to the holder, so no keyboard focus is needed. The result tells
    // whether the key was used up.
    bool key(int code) { return holder->keyPressed(juce::KeyPress(code)); }
};

TEST_F(ClickScreen, HoveringABoxAsksForItsCaptionAndHighlightsIt)
{
    // Created once for all cases and freed after the loop, since the table keeps only a pointer to
    // it.
    t_string *text = string_new("tst_from_a_string");
    struct Case {
        const char *name;
        t_atom answer;
        const char *caption;
    };
    // Symbols and string objects give a caption. Numbers, floats and other objects leave it empty,
    // yet the box is still highlighted.
    const Case cases[] = {
        {"symbol", sym("tst_caption"), "tst_caption"},
        {"string", obj(text), "tst_from_a_string"},
        {"number", num(7), ""},
        {"float", real(1.5), ""},
        {"another object", obj(b), ""},
    };
    shown();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        owner->clear();
        answerFor("trackaction", a, k.answer);
        // Leaving the box first makes each case a fresh arrival. A second move to the same point
        // would be ignored and the new answer never asked for.
        moveTo(canvasPoint(350, 250));  // off every box
        EXPECT_EQ(nullptr, screen->getSpecialBox());
        moveTo(middleOf(a));
        ASSERT_EQ(a, screen->getSpecialBox());
        EXPECT_EQ(k.caption, captionText(screen));
        const auto asked = heard("trackaction");
        // Exactly one question for two moves: the move to the empty place asks nothing, and
        // arriving on the box asks once.
        ASSERT_EQ(1u, asked.size());
        expectQuestion(asked[0], a);
        // A box is tracked only on the answer "__track__"; a caption highlights it instead.
        EXPECT_EQ(nullptr, screen->getTrackedBox());
    }
    object_free(text);
}

// After a key, moves are ignored for less than 100 ms: at 99 the move is dropped, at 100 it
// counts. The same place is ignored whatever the time.
TEST_F(ClickScreen, MovesToTheSamePlaceOrSoonAfterAKeyAreIgnored)
{
    answerFor("trackaction", a, sym("tst_a"));
    answerFor("trackaction", b, sym("tst_b"));
    shown();
    moveTo(middleOf(a));
    ASSERT_EQ(1, owner->count("trackaction"));
    struct Case {
        const char *name;
        juce::uint32 sinceKey;  // 0: no key
        bool samePlace;
        bool heard;
    };
    const Case cases[] = {{"the same place", 0, true, false},
                          {"just after a key", 1, false, false},
                          {"99 ms after a key", 99, false, false},
                          {"100 ms after a key", 100, false, true},
                          {"elsewhere", 0, false, true}};
    // Remembers where the pointer goes, even when the move is ignored. It starts on a and stays
    // there for "the same place". The next cases go to b, a, b and a in turn, and from the 100 ms
    // case on the special box must follow.
    bool onA = true;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        owner->clear();
        if (k.sinceKey) {
            key('x');
            // The clock is moved on after the key, so the key's time is the earlier one. The last
            // case presses no key and still counts, because 100 ms have already gone by since the
            // last one.
            fakeNow() += k.sinceKey;
        }
        if (!k.samePlace) onA = !onA;
        moveTo(onA ? middleOf(a) : middleOf(b));
        EXPECT_EQ(k.heard ? 1 : 0, owner->count("trackaction"));
        if (k.heard) {
            EXPECT_EQ(onA ? a : b, screen->getSpecialBox());
        }
    }
}

// A tracked box takes the mouse itself: it is not highlighted but receives the events. The way out
// matters as much: the box must get "mouseleave" before the next one takes over, or it would go on
// behaving as if it were hovered.
TEST_F(ClickScreen, TrackingPassesMovesToTheBoxUntilTheMouseMovesOn)
{
    answerFor("trackaction", a, sym("__track__"));
    answerFor("trackaction", b, sym("tst_b"));
    shown();
    moveTo(middleOf(a));
    EXPECT_EQ(comp(a), screen->getTrackedBox());
    EXPECT_EQ(nullptr, screen->getSpecialBox());
    EXPECT_EQ(gensym("mousemove"), taken(a));
    moveTo(middleOf(a) + juce::Point<int>(3, 0));  // still on it: still tracked
    EXPECT_EQ(comp(a), screen->getTrackedBox());
    // Set by hand so that there is a clue to clear. If it were empty from the start, the two
    // checks below would pass whatever the screen did.
    jclue_settext(0, "tst_headline", "tst_text");
    moveTo(middleOf(b));
    EXPECT_EQ(gensym("mouseleave"), taken(a));
    EXPECT_EQ(nullptr, screen->getTrackedBox());
    EXPECT_STREQ("", jclue_headline());
    EXPECT_STREQ("", jclue_text());
    EXPECT_EQ(b, screen->getSpecialBox());
    EXPECT_EQ("tst_b", captionText(screen));
}

// The answer is read as a number even when it comes as a symbol. A float loses its fraction
// towards zero: -1.7 becomes -1 and passes the press on, where rounding would give -2. A word that
// is no number posts a message and does nothing else.
TEST_F(ClickScreen, ClickAnswersCloseOrPassThePressOn)
{
    struct Case {
        const char *name;
        t_atom answer;
        bool closes, passes;
        const char *posted;
    };
    const Case cases[] = {
        {"1 closes", num(1), true, false, nullptr},
        {"symbol 1 closes", sym("1"), true, false, nullptr},
        {"-1 passes", num(-1), false, true, nullptr},
        {"symbol -1 passes", sym("-1"), false, true, nullptr},
        {"-1.7 passes", real(-1.7), false, true, nullptr},
        {"0 does nothing", num(0), false, false, nullptr},
        {"no number", sym("tst_word"), false, false, "tst_word: bad number"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        owner->clear();
        target->clear();
        // Closing changes both fields, so they are set again for each case; otherwise a case after
        // a closing one would start from a hidden view.
        held->visible = 1;
        held->showtargets = 0;
        answerFor("clickaction", a, k.answer);
        shown();
        // Starts listening after the window is shown, so that only what the click posts is
        // captured.
        ConsoleCapture console;
        const juce::Point<int> on = middleOf(a);
        mouse(on, true);
        const auto asked = heard("clickaction");
        ASSERT_EQ(1u, asked.size());
        expectQuestion(asked[0], a);
        EXPECT_EQ(k.closes ? 1 : 0, owner->count("invisaction"));
        EXPECT_EQ(k.closes ? 0 : 1, held->visible);
        EXPECT_EQ(k.closes ? 1 : 0, held->showtargets);  // a click tells the view
        EXPECT_EQ(0, target->count("showtarget"));
        EXPECT_EQ(k.passes ? comp(a) : nullptr, screen->getPassThroughBox());
        if (k.passes) {
            EXPECT_EQ(gensym("mousedown"), taken(a));
            // Once the press has been passed on, the box gets the drag and the release as well.
            // The release ends it, after which the screen handles the mouse itself again.
            mouse(on + juce::Point<int>(5, 2), true, 10);
            EXPECT_EQ(gensym("mousedrag"), taken(a));
            mouse(on + juce::Point<int>(5, 2), false, 10);
            EXPECT_EQ(gensym("mouseup"), taken(a));
            EXPECT_EQ(nullptr, screen->getPassThroughBox());
        } else {
            // The button is let go in the other cases too, so that no case begins with it still
            // down.
            mouse(on, false, 10);
        }
        EXPECT_EQ(k.posted ? 1u : 0u, k.posted ? console.count(k.posted) : 0u);
        holder.reset();
    }
}

// Dragging needs no answer from anyone, so it has to work the same with and without an owner. The
// window moves by as much as the pointer, here 30 and 20.
TEST_F(ClickScreen, APressOnNoBoxDragsTheWindow)
{
    for (bool withOwner : {true, false}) {
        SCOPED_TRACE(withOwner);
        shown(withOwner);
        const juce::Point<int> before = holder->getPosition();
        // A dragged window follows the display's own pointer, so the pointer goes there too.
        auto press = [this](juce::Point<int> at, bool down) {
            // The point is turned into a desktop position at each call, since the window may have
            // moved since the last one.
            juce::Desktop::setMousePosition(holder->localPointToGlobal(at));
            mouse(at, down, 10);
        };
        const juce::Point<int> from = canvasPoint(300, 200);
        press(from, true);
        press(from + juce::Point<int>(30, 20), true);
        press(from + juce::Point<int>(30, 20), false);
        EXPECT_EQ(before + juce::Point<int>(30, 20), holder->getPosition());
        // With no box under the press there is nothing to ask about, so the owner hears no
        // "clickaction".
        EXPECT_EQ(0, owner->count("clickaction"));
        holder.reset();
    }
}

TEST_F(ClickScreen, DoubleClickAnswersCloseTowardsTheTargetOrPassIt)
{
    struct Case {
        const char *name;
        t_atom answer;
        bool closes, passes;
    };
    for (const Case &k : {Case{"1 closes", num(1), true, false},
                          Case{"-1 passes", num(-1), false, true},
                          Case{"0 nothing", num(0), false, false}}) {
        SCOPED_TRACE(k.name);
        owner->clear();
        target->clear();
        held->visible = 1;
        held->showtargets = 0;
        // The first press of the pair is a click of its own. Answering it with 0 makes sure that
        // it neither closes the window nor passes the press on, so the second press still finds
        // the screen.
        owner->result("clickaction", num(0));
        answerFor("doubleclickaction", a, k.answer);
        shown();
        const juce::Point<int> on = middleOf(a);
        mouse(on, true);
        mouse(on, false, 10);
        mouse(on, true, 10);
        mouse(on, false, 10);
        ASSERT_EQ(1, owner->count("doubleclickaction"));
        expectQuestion(heard("doubleclickaction")[0], a);
        EXPECT_EQ(k.closes ? 1 : 0, owner->count("invisaction"));
        // A double click that closes tells the target, whereas a single click that closes tells
        // the view. The two counts keep these ways apart.
        EXPECT_EQ(k.closes ? 1 : 0, target->count("showtarget"));  // not the view
        EXPECT_EQ(0, held->showtargets);
        if (k.passes) {
            // Read after the last release: "dblclick" is still the last event taken, so the box
            // got no "mouseup" after it.
            EXPECT_EQ(gensym("dblclick"), taken(a));
        }
        holder.reset();
    }
}

// A key counts as used when it changes the special box or closes the window. Answering with the
// box that is already special, or not answering, leaves everything alone. Tab answered with 0
// clears the box and yet returns false, so the key is not used up.
TEST_F(ClickScreen, KeysAskTheOwnerForTheNextSpecialBox)
{
    struct Case {
        const char *name;
        int key;
        t_atom answer;
        t_object *special;  // afterwards
        const char *caption;
        bool used, closes;
    };
    t_atom none;
    atom_setlong(&none, 0);
    // Marks a case in which the handler writes no answer. It is given a number first so that the
    // atom's contents are defined when it is copied into the table.
    none.a_type = atomtype_nothing;
    const Case cases[] = {
        {"another box", 'x', obj(b), b, "tst_caption", true, false},
        {"the same box", 'x', obj(a), a, "tst_a", false, false},
        {"1 closes", 'x', num(1), a, "tst_a", true, true},
        {"Tab without a box clears", juce::KeyPress::tabKey, num(0), nullptr, "<none>", false, false},
        {"a letter without a box", 'x', none, a, "tst_a", false, false},
    };
    answerFor("trackaction", a, sym("tst_a"));
    owner->result("caption", sym("tst_caption"));
    owner->result("specialcount", num(4));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        shown();
        // An empty place first, so that going to the box is a real change of place wherever the
        // previous case left the pointer.
        moveTo(canvasPoint(390, 290));
        moveTo(middleOf(a));
        ASSERT_EQ(a, screen->getSpecialBox());
        ASSERT_NE(nullptr, screen->getPrototypeButton());
        // Drops the calls noted so far but keeps the answers: the first case still needs the
        // "caption" and "specialcount" results that were set before the loop.
        owner->clear();
        target->clear();
        // Leaves the result atom untouched in the no-answer case, so the screen sees whatever it
        // put there itself. The reference to k holds because cases outlives every pass of the
        // loop.
        owner->onTyped("keyaction", [&k](int32_t, t_atom *, t_atom *rv) {
            if (k.answer.a_type != atomtype_nothing) *rv = k.answer;
        });
        EXPECT_EQ(k.used, key(k.key));
        const auto asked = heard("keyaction");
        ASSERT_EQ(1u, asked.size());
        ASSERT_EQ(4u, asked[0].size());
        expectQuestion(asked[0], a);
        // The fourth atom is the converted key code, not JUCE's own, so the expectation goes
        // through the same conversion.
        EXPECT_EQ(jkeyboard_convert_keycode(k.key), atom_getlong(&asked[0][3]));
        EXPECT_EQ(k.special, screen->getSpecialBox());
        EXPECT_EQ(k.caption, captionText(screen));
        EXPECT_EQ(k.closes ? 1 : 0, owner->count("invisaction"));
        // Closing by key tells the target, as a double click does.
        EXPECT_EQ(k.closes ? 1 : 0, target->count("showtarget"));
        if (k.special == b) expectQuestion(heard("caption").at(0), b);
        // Tab and a new special box take the badge away; the new box asks for its own.
        const bool badge = k.key != juce::KeyPress::tabKey && k.special;
        EXPECT_EQ(badge, screen->getPrototypeButton() != nullptr);
        if (k.special == b) {
            EXPECT_EQ(1, owner->count("specialcount"));
        }
        holder.reset();
    }
}

// Geometry first, then the pixels. The frame lies 4 pixels outside the box on each side. The
// caption starts 2 pixels below it and is as wide as its text, rounded up, plus 10. It is centred
// 2 pixels to the right of the frame's centre.
TEST_F(ClickScreen, TheSpecialBoxIsFramedWithItsCaptionBelow)
{
    answerFor("trackaction", a, sym("tst_caption_text"));
    answerFor("trackaction", b, num(3));
    shown();
    moveTo(middleOf(b));
    // A number gives an empty caption: its background is 10 by 17.
    EXPECT_EQ(juce::Rectangle<float>(0, 0, 10, 17).withPosition(screen->captionArea().getPosition()),
              screen->captionArea());
    moveTo(middleOf(a));
    const juce::Rectangle<float> frame = screen->frameArea();
    // The box itself, inside its component's frame margin.
    const juce::Rectangle<int> box = screen->getLocalArea(
        comp(a), comp(a)->getLocalBounds().reduced(comp(a)->marginPixels()));
    EXPECT_EQ(box.toFloat().expanded(4.0f), frame);
    const juce::Rectangle<float> label = screen->captionArea();
    const float w = std::ceil(PatcherClickScreen::captionFont().getStringWidthFloat("tst_caption_text"));
    EXPECT_EQ(w + 10.0f, label.getWidth());
    EXPECT_EQ(17.0f, label.getHeight());
    EXPECT_FLOAT_EQ(frame.getCentreX(), label.getCentreX() - 2.0f);
    EXPECT_EQ(frame.getBottom() + 2.0f, label.getY());

    const juce::Image shot = screen->createComponentSnapshot(screen->getLocalBounds(), true, 1.0f);
    auto at = [&shot](float x, float y) { return shot.getPixelAt(int(x), int(y)); };
    // The outline is white on its left edge, clear inside it away from the box.
    const juce::Colour edge = at(frame.getX() + 0.5f, frame.getCentreY());
    // JUCE's brightness ignores alpha, so a nearly transparent white would pass as well; the alpha
    // check rules that out.
    EXPECT_GT(edge.getBrightness(), 0.9f);
    EXPECT_GT(edge.getAlpha(), 0xc0);
    // Three pixels in is past the outline but still short of the box, which begins at four, so
    // nothing may be drawn there.
    EXPECT_EQ(0, at(frame.getX() + 3.0f, frame.getCentreY()).getAlpha());
    // The caption's background: black at alpha 191 where no letter is.
    const juce::Colour bg = at(label.getX() + 1.5f, label.getCentreY());
    EXPECT_NEAR(191, bg.getAlpha(), 3);
    EXPECT_LT(bg.getBrightness(), 0.05f);
    // Counts bright pixels inside the margins, 5 at the sides and 2 above and below. A count is
    // used because the exact shape of the letters depends on the font.
    int white = 0;
    for (int x = int(label.getX()) + 5; x < int(label.getRight()) - 5; ++x)
        for (int y = int(label.getY()) + 2; y < int(label.getBottom()) - 2; ++y)
            if (shot.getPixelAt(x, y).getBrightness() > 0.9f && shot.getPixelAt(x, y).getAlpha() > 0xc0)
                ++white;
    EXPECT_GT(white, 20);  // the letters
    // Nothing at all without a special box.
    moveTo(canvasPoint(390, 290));
    EXPECT_TRUE(screen->frameArea().isEmpty());
    const juce::Image clear = screen->createComponentSnapshot(screen->getLocalBounds(), true, 1.0f);
    // The very pixel that was white on the frame's left edge before.
    EXPECT_EQ(0, clear.getPixelAt(int(frame.getX() + 0.5f), int(frame.getCentreY())).getAlpha());
    // A special box that left the canvas (as a freed one does) is framed no more.
    moveTo(middleOf(a));
    ASSERT_EQ(a, screen->getSpecialBox());
    // The screen still knows the box, but its component is gone from the canvas, so both areas
    // must come out empty instead of using the old place.
    canvas->removeBoxComponent(a);
    EXPECT_TRUE(screen->frameArea().isEmpty());
    EXPECT_TRUE(screen->captionArea().isEmpty());
}

// The frame and the caption are theme colours: each set in the table shows on the next paint.
TEST_F(ClickScreen, TheFrameAndCaptionFollowTheTheme)
{
    answerFor("trackaction", a, sym("tst_caption_text"));
    shown();
    moveTo(middleOf(a));
    // Measured once, as changing colours moves nothing; the same points serve for all the
    // pictures.
    const juce::Rectangle<float> frame = screen->frameArea(), label = screen->captionArea();
    ASSERT_FALSE(label.isEmpty());
    auto shot = [this] {
        return screen->createComponentSnapshot(screen->getLocalBounds(), true, 1.0f);
    };
    // Blue differs from both defaults: the black ground has no blue, and the white frame has blue
    // but also red. Hence the checks for high blue and low red together.
    const juce::Colour themed(0xff0000ffu);
    struct Case {
        const char *colour;
        juce::Point<float> at;  // the frame's left edge; the caption's ground left of its text
    };
    const Case cases[] = {
        {"clickscreen_frame", {frame.getX() + 0.5f, frame.getCentreY()}},
        {"clickscreen_caption_background", {label.getX() + 1.5f, label.getCentreY()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        HeldThemeColour held(c.colour);
        held.set(themed);
        // The picture is taken after the colour is set, on the same screen and with no mouse move
        // in between, so a colour kept from the first paint would show here.
        const juce::Colour seen = shot().getPixelAt(int(c.at.x), int(c.at.y));
        EXPECT_GT(seen.getBlue(), 200);
        EXPECT_LT(seen.getRed(), 60);
    }
    // The letters in the caption's text colour: blue where they were white.
    HeldThemeColour text("clickscreen_caption_text");
    text.set(themed);
    const juce::Image image = shot();
    int blue = 0;
    for (int x = int(label.getX()) + 5; x < int(label.getRight()) - 5; ++x)
        for (int y = int(label.getY()) + 2; y < int(label.getBottom()) - 2; ++y) {
            const juce::Colour p = image.getPixelAt(x, y);
            // The alpha bound leaves out the faint edges of the letters, so only solid text pixels
            // count.
            blue += p.getBlue() > 200 && p.getRed() < 60 && p.getAlpha() > 0xc0 ? 1 : 0;
        }
    EXPECT_GT(blue, 20);
}

// A count of 0 gives no badge. Any other count here does, also when it comes as a symbol: "12"
// becomes 12. Clicking the badge removes it together with the special box and its caption, whether
// "specialclick" answers 0 or 1.
TEST_F(ClickScreen, ACountPutsABadgeOverTheSpecialBoxThatReportsItsClick)
{
    struct Case {
        const char *name;
        t_atom count, clickAnswer;
        bool badge;
    };
    for (const Case &k : {Case{"no count", num(0), num(0), false},
                          Case{"count 3", num(3), num(1), true},
                          Case{"count as a symbol", sym("12"), num(0), true}}) {
        SCOPED_TRACE(k.name);
        owner->clear();
        owner->result("specialcount", k.count);
        owner->result("specialclick", k.clickAnswer);
        answerFor("trackaction", a, sym("tst_a"));
        shown();
        moveTo(middleOf(a));
        expectQuestion(heard("specialcount").at(0), a);
        PrototypeButtonComponent *badge = screen->getPrototypeButton();
        ASSERT_EQ(k.badge, badge != nullptr);
        if (!badge) {
            // Without a badge there is nothing to click, but the window must still go before the
            // next case.
            holder.reset();
            continue;
        }
        EXPECT_EQ(screen, badge->getParentComponent());
        EXPECT_EQ(clickscreen_number(k.count), badge->getCount());
        // Measured on the whole component, margin included, unlike the frame, which leaves the
        // margin out.
        const juce::Rectangle<int> box = screen->getLocalArea(comp(a), comp(a)->getLocalBounds());
        // The badge sits astride the component's top edge. Its centre may be a pixel off sideways,
        // because halves of whole-number widths are cut.
        EXPECT_NEAR(box.getCentreX(), badge->getBounds().getCentreX(), 1);
        EXPECT_EQ(box.getY(), badge->getBounds().getCentreY());
        // Its click goes to the badge, not the screen, and reports the box. (Clicked above the
        // box: where the badge was, the screen hears the mouse next.)
        juce::Component::SafePointer<PrototypeButtonComponent> gone(badge);
        click(holder->getLocalPoint(badge, juce::Point<int>(badge->getWidth() / 2, 2)));
        EXPECT_EQ(nullptr, gone.getComponent());
        EXPECT_EQ(0, owner->count("clickaction"));
        ASSERT_EQ(1, owner->count("specialclick"));
        expectQuestion(heard("specialclick")[0], a);
        EXPECT_EQ(nullptr, screen->getPrototypeButton());
        EXPECT_EQ(nullptr, screen->getSpecialBox());
        EXPECT_EQ(nullptr, screen->getCaption());
        holder.reset();
    }
}

TEST_F(ClickScreen, ACanvasSizeChangeIsReportedInFloats)
{
    shown();
    canvas->setSize(320, 180);
    EXPECT_EQ(canvas->getLocalBounds(), screen->getBounds());
    const auto told = heard("resizeaction");
    // More than one report may come, so only the last is compared; it must carry the final size.
    ASSERT_FALSE(told.empty());
    const std::vector<t_atom> &last = told.back();
    ASSERT_EQ(2u, last.size());
    // The canvas's size is in whole pixels, but the owner gets floats, so the atom's type is
    // checked as well as its value.
    EXPECT_EQ(atomtype_float, atom_gettype(&last[0]));
    EXPECT_EQ(320.0, atom_getfloat(&last[0]));
    EXPECT_EQ(180.0, atom_getfloat(&last[1]));
    owner->clear();
    canvas->setTopLeftPosition(canvas->getPosition() + juce::Point<int>(1, 0));
    EXPECT_EQ(0, owner->count("resizeaction"));  // a move is no size change
}

// With nobody to ask, hovering gives a highlight with an empty caption and no badge, as there is
// no count. A click neither passes on nor closes anything, and Tab clears the special box by
// itself.
TEST_F(ClickScreen, WithoutAnOwnerHoveringStillHighlightsAndNothingCloses)
{
    shown(false);
    moveTo(middleOf(a));
    EXPECT_EQ(a, screen->getSpecialBox());
    EXPECT_EQ("", captionText(screen));
    EXPECT_EQ(nullptr, screen->getPrototypeButton());
    click(middleOf(a));
    EXPECT_EQ(nullptr, screen->getPassThroughBox());
    EXPECT_FALSE(key(juce::KeyPress::tabKey));
    EXPECT_EQ(nullptr, screen->getSpecialBox());
    EXPECT_TRUE(holder->isVisible());
    EXPECT_EQ(1, held->visible);
    EXPECT_EQ(0, target->count("showtarget"));
    EXPECT_EQ(0, held->showtargets);
    // The owner object still exists in the fixture but was not given to the window, so it must not
    // hear a thing.
    EXPECT_EQ(0, owner->count("trackaction"));
}

}  // namespace PatcherClickScreen_test
}  // namespace

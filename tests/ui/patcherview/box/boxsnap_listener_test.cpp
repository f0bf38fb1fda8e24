// SPDX-License-Identifier: GPL-3.0-or-later
/* The sizing listener on a real canvas: a mouse move snapped beside a neighbour with its guide
   painted on the decoration layer and the layout bubble; the switches; a keyboard nudge that
   moves nothing but shows exact alignments and lets them linger; the clue window's reports
   of moves, sizes and the initial window. */
#include "tests/ui/patcherview/canvas/canvas_fixture.h"
#include "support/patchercomponent_access.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/colors/colorregistry_internal.h"
#include "ui/patcherview/overlays/AlignmentGuideComponent.h"
#include "ui/patcherview/box/SizingPatcherComponentListener.h"
#include "ui/widgets/MyBubbleMessageComponent.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_prefs.h"
#include "zol_windows.h"

namespace {
namespace boxsnap_listener_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

// Wraps a C string so that EXPECT_EQ compares characters rather than pointers. A null pointer
// becomes an empty string, so the tests cannot tell an unset clue from a blank one.
std::string text(const char *s)
{
    return s ? s : "";
}

// Two boxes on a real canvas: a covers x 100 to 150, y 100 to 120, and b starts at x 200, y 105
// with the same size. Tests drive gestures through the canvas and look at the listener's guides,
// bubble and clue text. The preferences changed here outlive a test, so they are saved and put
// back.
class SnapListener : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        savedBubbles = preferences_getchar("layoutbubbles");
        savedMargin = preferences_getlong("patcher_boxsnapmargin");
        // With bubbles off the reports go to the clue window. A test that wants a bubble turns the
        // preference on before it begins its gesture.
        preferences_setchar("layoutbubbles", 0);
        // A margin of 2 fixes the numbers below: beside a's right edge at 150, a snapped left edge
        // lands at 152.
        preferences_setlong("patcher_boxsnapmargin", 2);
        view->snaptoobjects = 1;
        a = make_box(p, "zptest a", 100, 100);
        b = make_box(p, "zptest b", 200, 105);
        setRect(a, 100, 100, 50, 20);
        setRect(b, 200, 105, 50, 20);
        for (t_object *box : {a, b}) canvas->addBoxComponent(box);
        // The canvas holds its listeners by base type, so the cast picks out the sizing one. The
        // pointer is borrowed from the canvas and stays null if no listener matches.
        for (int i = 0; i < canvas->listenerCount(); ++i)
            if (auto *l = dynamic_cast<SizingPatcherComponentListener *>(canvas->listenerAt(i)))
                sizing = l;
        // A marker text: "before" still standing means nothing was reported, while an empty clue
        // means a gesture cleared it.
        jclue_settext(0, "before", "before");
    }
    void TearDown() override
    {
        // Some tests stop in the middle of a gesture, so both kinds are ended here, before the
        // preferences are restored and the base fixture takes the canvas down.
        canvas->endMoveBoxes();
        canvas->endSizing();
        preferences_setchar("layoutbubbles", savedBubbles);
        preferences_setlong("patcher_boxsnapmargin", int32_t(savedMargin));
        jclue_settext(-1, "", "");
        CanvasTest::TearDown();
    }
    static void setRect(t_object *box, double x, double y, double w, double h)
    {
        const double r[4] = {x, y, w, h};
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
    }
    // Replaces the selection with this one box.
    void select(t_object *box)
    {
        t_atom at;
        atom_setobj(&at, box);
        canvas->setBoxSelection(1, &at);
    }
    // Selects the box and opens a move gesture. The last argument of beginMoveBoxes marks it as a
    // mouse move (1) or a keyboard move (0). A mouse step snaps only with a box under the mouse,
    // so hover is set by default; passing false leaves it unset.
    void beginMove(t_object *box, bool mouse, bool hover = true)
    {
        select(box);
        if (hover) canvas->setHoverPart(PatcherComponent::hoverBox, canvas->findBoxComponent(box), 0);
        t_atom at;
        atom_setobj(&at, box);
        canvas->beginMoveBoxes(1, &at, "Move", mouse ? 1 : 0);
    }
    // The reports begin with the box's description attribute, so expected texts are built from it
    // rather than spelled out. A missing attribute gives an empty string.
    std::string description(t_object *box)
    {
        t_symbol *d = object_attr_getsym(box, gensym("description"));
        return d ? d->s_name : "";
    }
    t_object *a = nullptr, *b = nullptr;
    // Not owned; looked up among the canvas's listeners in SetUp.
    SizingPatcherComponentListener *sizing = nullptr;
    t_atom_long savedBubbles = 0, savedMargin = 0;
};

// The picture of the issue: a box dragged beside another lands at the margin, under a guide
// on the neighbour's edge, with the bubble telling where it went.
TEST_F(SnapListener, MouseMoveLandsBesideANeighbourWithGuideAndBubble)
{
    ASSERT_NE(nullptr, sizing);
    // Must come before beginMove, because the bubble is expected as soon as the gesture has begun,
    // before any step.
    preferences_setchar("layoutbubbles", 1);
    beginMove(b, true);
    ASSERT_NE(nullptr, sizing->getBubble()) << "a mouse gesture opens the bubble";
    canvas->moveBoxesBy(-47.5, 0);  // left edge at 152.5, 2.5 from a's right edge
    EXPECT_DOUBLE_EQ(152, rectOf(b)[0]);
    EXPECT_DOUBLE_EQ(105, rectOf(b)[1]);
    auto *guide = dynamic_cast<AlignmentGuideComponent *>(sizing->verticalGuide());
    ASSERT_NE(nullptr, guide);
    EXPECT_EQ(canvas->decorationLayer(), guide->getParentComponent());
    EXPECT_TRUE(guide->isVisible());
    // The guide stands on a's right edge, x 150, one unit wide. It spans both boxes, from a's top
    // at 100 to b's bottom at 105 + 20 = 125, hence the height of 25.
    EXPECT_EQ(juce::Rectangle<double>(150, 100, 1, 25), guide->canvasBounds());
    EXPECT_EQ(canvas->mapFromPatcher({150, 100}), guide->getPosition());
    EXPECT_EQ(nullptr, sizing->horizontalGuide());
    auto *bubble = sizing->getBubble();
    ASSERT_NE(nullptr, bubble);
    EXPECT_TRUE(bubble->isOnDesktop());
    EXPECT_EQ(0, bubble->fadeInTime);
    EXPECT_EQ(0, bubble->fadeOutTime);
    // The bubble must let clicks through, or it could take mouse events from the drag it reports
    // on.
    EXPECT_TRUE(bubble->getPeer()->getStyleFlags() & juce::ComponentPeer::windowIgnoresMouseClicks);
    // The change is counted after the snap: 152 - 200 = -48, not the -47.5 that was asked for.
    EXPECT_EQ(juce::String::fromUTF8((description(b) + " Δx: -48 Δy: 0, x: 152 y: 105").c_str()),
              bubble->getText());
    // Pointed at where the box stood before the snap, 10 pixels out.
    const auto from = canvas->canvasToScreenPoint(152.5, 105);
    // The 50 by 20 box grown by 10 on each side gives 70 by 40, and its corner moves 10 up and
    // left.
    EXPECT_EQ(juce::Rectangle<int>(from.x - 10, from.y - 10, 70, 40), bubble->getTarget());
    EXPECT_EQ("before", text(jclue_text())) << "the bubble, not the clue window";
    // Set ZOL_SCREENSHOT to a file name to keep the picture, the bubble laid over it.
    if (const char *file = std::getenv("ZOL_SCREENSHOT")) {
        const bool themed = jcolor_lookup(gensym("alignmentguide")) != nullptr;
        const double magenta[4] = {0.9, 0.1, 0.6, 1};
        if (!themed) jcolor_define(gensym("alignmentguide"), magenta, nullptr, 0, nullptr, nullptr);
        const juce::Rectangle<int> area(0, 0, 400, 300);
        juce::Image picture = canvas->createComponentSnapshot(area).convertedToFormat(juce::Image::ARGB);
        // Box components do not paint their boxes yet: outline the boxes' rectangles.
        for (t_object *box : {a, b}) {
            const auto br = rectOf(box);
            const auto host = canvas->mapFromPatcher({br[0], br[1]});
            // mapFromPatcher answers in the layer host's coordinates, but the snapshot starts at
            // the canvas's own origin. Subtracting where that origin lies in the host turns one
            // into the other.
            const auto r = juce::Rectangle<int>(host.x, host.y, int(br[2]), int(br[3]))
                               .translated(-canvas->getLayerHost()->getLocalPoint(canvas.get(), juce::Point<int>()).x,
                                           -canvas->getLayerHost()->getLocalPoint(canvas.get(), juce::Point<int>()).y);
            // getRight and getBottom lie one past the last pixel, so the far sides are drawn at
            // minus 1. Pixels outside the picture are skipped.
            for (int x = r.getX(); x < r.getRight(); ++x)
                for (int y : {r.getY(), r.getBottom() - 1})
                    if (picture.getBounds().contains(x, y)) picture.setPixelAt(x, y, juce::Colours::darkgrey);
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x : {r.getX(), r.getRight() - 1})
                    if (picture.getBounds().contains(x, y)) picture.setPixelAt(x, y, juce::Colours::darkgrey);
        }
        // The bubble is a desktop window of its own, so the canvas snapshot does not contain it.
        // Its screen position is converted to canvas coordinates and its pixels are blended over
        // the picture one by one.
        const auto where = canvas->getLocalPoint(nullptr, bubble->getScreenPosition());
        const juce::Image over = bubble->createComponentSnapshot(bubble->getLocalBounds());
        for (int y = 0; y < over.getHeight(); ++y)
            for (int x = 0; x < over.getWidth(); ++x)
                if (picture.getBounds().contains(where.x + x, where.y + y))
                    picture.setPixelAt(where.x + x, where.y + y,
                                       picture.getPixelAt(where.x + x, where.y + y)
                                           .overlaidWith(over.getPixelAt(x, y)));
        juce::FileOutputStream out{juce::File(file)};
        // FileOutputStream opens an existing file at its end; going back to the start and
        // truncating replaces an older picture instead of appending to it.
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(picture, out);
        if (!themed) jcolor_reset();
    }
    canvas->endMoveBoxes();
    EXPECT_EQ(nullptr, sizing->getBubble());
    EXPECT_EQ(nullptr, sizing->verticalGuide()) << "a mouse gesture fades its guides at once";
    EXPECT_FALSE(sizing->lingers());
}

TEST_F(SnapListener, GuidePaintsTheThemeColourOrNothing)
{
    beginMove(b, true);
    canvas->moveBoxesBy(-47.5, 0);
    auto *guide = sizing->verticalGuide();
    ASSERT_NE(nullptr, guide);
    const double red[4] = {1, 0, 0, 1};
    // Defined after the guide already exists, so the colour has to be looked up when the guide
    // paints, not when it is created.
    jcolor_define(gensym("alignmentguide"), red, nullptr, 0, nullptr, nullptr);
    // The guide is 25 high, so row 12 is its middle; the point is converted because the snapshot
    // is of the whole canvas.
    const auto centre = canvas->getLocalPoint(guide, juce::Point<int>(0, 12));
    juce::Image shot = canvas->createComponentSnapshot(canvas->getLocalBounds());
    EXPECT_EQ(juce::Colours::red, pixel(shot, centre.x, centre.y)) << "the guide's middle";
    EXPECT_NE(juce::Colours::red, pixel(shot, centre.x + 3, centre.y)) << "beside it";
    jcolor_clear();
    juce::Image bare = guide->createComponentSnapshot(guide->getLocalBounds());
    EXPECT_EQ(0, pixel(bare, 0, 12).getAlpha()) << "no theme colour: transparent";
    // The colour table is shared beyond this test, so it is reset before leaving.
    jcolor_reset();
}

TEST_F(SnapListener, SwitchesOffOnlyDeleteTheGuides)
{
    beginMove(b, true);
    canvas->moveBoxesBy(-47.5, 0);
    ASSERT_NE(nullptr, sizing->verticalGuide());
    // Both switches go off in the middle of the gesture, with a guide showing: the next step must
    // remove the guide as well as stop snapping.
    view->snaptoobjects = 0;
    view->gridsnap = 0;
    // Offsets count from where the gesture began, not from the last step: 200 - 47.25 = 152.75.
    // The fraction surviving shows that neither snap nor grid touched it.
    canvas->moveBoxesBy(-47.25, 0);
    EXPECT_DOUBLE_EQ(152.75, rectOf(b)[0]);
    EXPECT_EQ(nullptr, sizing->verticalGuide());
}

TEST_F(SnapListener, MouseStepWithoutABoxUnderTheMouseDoesNothing)
{
    // No hover part is set, so the step leaves the box at the plain 200 - 47.5 = 152.5, with no
    // guide and no report.
    beginMove(b, true, false);
    canvas->moveBoxesBy(-47.5, 0);
    EXPECT_DOUBLE_EQ(152.5, rectOf(b)[0]);
    EXPECT_EQ(nullptr, sizing->verticalGuide());
    EXPECT_EQ("before", text(jclue_text()));
}

// Over a box that is not moved, the anchor is the moved box nearest the selection's corner.
TEST_F(SnapListener, MouseOverAnUnselectedBoxAnchorsOnTheSelection)
{
    beginMove(b, true, false);
    canvas->setHoverPart(PatcherComponent::hoverBox, canvas->findBoxComponent(a), 0);
    canvas->moveBoxesBy(-47.5, 0);
    EXPECT_DOUBLE_EQ(152, rectOf(b)[0]);
    EXPECT_NE(nullptr, sizing->verticalGuide());
}

// A nudge moves nothing here, shows guides only for exact alignments, and they linger.
TEST_F(SnapListener, KeyboardNudgeShowsExactAlignmentAndLingers)
{
    // b's left edge starts 1 short of a's at 100, and b lies well below a.
    setRect(b, 99, 300, 50, 20);
    beginMove(b, false);
    canvas->moveBoxesBy(1.5, 0);
    EXPECT_DOUBLE_EQ(100.5, rectOf(b)[0]) << "no tolerance, no apply";
    EXPECT_EQ(nullptr, sizing->verticalGuide());
    // Again counted from the start of the gesture: 99 + 1 = 100, exactly a's left edge. Added to
    // the previous step it would have been 101.5.
    canvas->moveBoxesBy(1, 0);
    EXPECT_DOUBLE_EQ(100, rectOf(b)[0]);
    ASSERT_NE(nullptr, sizing->verticalGuide());
    EXPECT_EQ("before", text(jclue_text())) << "a nudge reports nothing";
    canvas->endMoveBoxes();
    EXPECT_TRUE(sizing->lingers());
    EXPECT_EQ(SizingPatcherComponentListener::guideLingerTime, sizing->lingerTime());
    EXPECT_NE(nullptr, sizing->verticalGuide()) << "still there while the timer runs";
    beginMove(b, false);
    EXPECT_FALSE(sizing->lingers()) << "a new gesture stops the pending fade";
    canvas->moveBoxesBy(1, 0);
    canvas->endMoveBoxes();
    ASSERT_TRUE(sizing->lingers());
    // Called directly so that the test need not wait for the linger time to run out.
    sizing->fadeGuides();
    EXPECT_EQ(nullptr, sizing->verticalGuide());
    EXPECT_FALSE(sizing->lingers());
}

// A nudge snaps around the first selected box, not the others.
TEST_F(SnapListener, KeyboardNudgeAnchorsOnTheFirstSelectedBox)
{
    t_object *c = make_box(p, "zptest c", 600, 600);
    canvas->addBoxComponent(c);
    // The same two boxes in both orders. b is aligned with a and c is far from both, so a guide
    // appears only when b comes first and serves as the anchor.
    for (bool bFirst : {true, false}) {
        SCOPED_TRACE(bFirst ? "b first" : "c first");
        setRect(b, 100, 300, 50, 20);  // b's left edge on a's
        setRect(c, 600, 600, 50, 20);
        t_atom two[2];
        atom_setobj(&two[0], bFirst ? b : c);
        atom_setobj(&two[1], bFirst ? c : b);
        canvas->setBoxSelection(2, two);
        canvas->beginMoveBoxes(2, two, "Move", 0);
        // A step of zero still looks for alignments, and b is already exact.
        canvas->moveBoxesBy(0, 0);
        EXPECT_EQ(bFirst, sizing->verticalGuide() != nullptr);
        canvas->endMoveBoxes();
        // The guide lingers after a nudge; left in place, the one from the first pass would spoil
        // the check for no guide in the second.
        sizing->fadeGuides();
    }
}

TEST_F(SnapListener, ClueWindowReportsMovesAndIsClearedAtTheEnd)
{
    beginMove(b, true);
    canvas->moveBoxesBy(-47.5, 0);
    EXPECT_EQ("Move Object", text(jclue_headline()));
    // The same wording as the bubble's, except that a line break, not a space, follows the
    // description.
    EXPECT_EQ(description(b) + "\nΔx: -48 Δy: 0, x: 152 y: 105", text(jclue_text()));
    canvas->endMoveBoxes();
    EXPECT_EQ("", text(jclue_headline()));
    EXPECT_EQ("", text(jclue_text()));
}

TEST_F(SnapListener, SizingSnapsTheRightEdgeAndReportsTheSize)
{
    setRect(b, 100, 300, 50, 20);
    select(b);
    canvas->sizeSelection(3);  // the right edge
    canvas->sizeStep(2.5, 0);  // right edge at 152.5, near a's 150
    // The edge asked for was 100 + 52.5 = 152.5; it snaps back to 150, so the width is again 50
    // and the reported change is 0.
    EXPECT_DOUBLE_EQ(50, rectOf(b)[2]);
    ASSERT_NE(nullptr, sizing->verticalGuide());
    EXPECT_EQ("Size Object", text(jclue_headline()));
    EXPECT_EQ(description(b) + "\nΔw: 0, w: 50 h: 20", text(jclue_text()));
    view->snaptoobjects = 0;
    canvas->sizeStep(12, 0);
    EXPECT_DOUBLE_EQ(62, rectOf(b)[2]);
    EXPECT_EQ(description(b) + "\nΔw: 12, w: 62 h: 20", text(jclue_text()));
    canvas->endSizing();
    EXPECT_EQ("", text(jclue_headline()));
}

TEST_F(SnapListener, InitialWindowSizeReport)
{
    const double rect[4] = {0, 0, 640, 480};
    object_attr_setdouble_array(p, gensym("openrect"), 4, rect);
    // The drag's state is filled in by hand instead of by a mouse press: the right edge alone is
    // dragged, and the width at the press was 600. The report's change is then 640 - 600 = 40,
    // with no height change listed.
    auto &e = PatcherComponentTestAccess::mouseEdit(*canvas);
    e.openRectRight = true;
    e.openRectBottom = false;
    e.openRectDevice = false;
    const double before[4] = {0, 0, 600, 480};
    std::copy(before, before + 4, e.openRectAtPress);
    sizing->openRectDragBegun(canvas.get());
    sizing->openRectDragged(canvas.get());
    EXPECT_EQ("Initial Window Size", text(jclue_headline()));
    EXPECT_EQ("Δw: 40, w: 640 h: 480", text(jclue_text()));
    sizing->openRectDragEnded(canvas.get());
    EXPECT_EQ("", text(jclue_headline()));
    preferences_setchar("layoutbubbles", 1);
    sizing->openRectDragBegun(canvas.get());
    sizing->openRectDragged(canvas.get());
    ASSERT_NE(nullptr, sizing->getBubble());
    // The bubble points at the window's bottom right corner: a 100 by 100 square starting at 640 -
    // 100 and 480 - 100, grown by 10 on each side to 120 by 120.
    const auto corner = canvas->canvasToScreenPoint(540, 380);
    EXPECT_EQ(juce::Rectangle<int>(corner.x - 10, corner.y - 10, 120, 120),
              sizing->getBubble()->getTarget());
    sizing->openRectDragEnded(canvas.get());
    EXPECT_EQ(nullptr, sizing->getBubble());
}

}  // namespace boxsnap_listener_test
}  // namespace

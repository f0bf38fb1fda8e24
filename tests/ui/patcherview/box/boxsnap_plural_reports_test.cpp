// SPDX-License-Identifier: GPL-3.0-or-later
/* Moving or sizing several boxes by mouse with layout bubbles off: the clue window names the
   gesture in the plural and gives only the change, without a description or a position; a
   keyboard move of several boxes reports nothing. */
#include "tests/ui/patcherview/canvas/canvas_fixture.h"

#include <string>
#include <vector>

#include "ui/patcherview/box/SizingPatcherComponentListener.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_attr.h"
#include "zol_prefs.h"
#include "zol_windows.h"

namespace {
namespace boxsnap_plural_reports_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

// Gives a std::string so that comparisons go by content; null reads as empty.
std::string text(const char *s)
{
    return s ? s : "";
}

// Two boxes, both selected, with bubbles, object snapping and grid snapping off. The boxes then
// move by exactly the amounts a test passes, and the expected texts can state those amounts
// directly.
class PluralReports : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        savedBubbles = preferences_getchar("layoutbubbles");
        preferences_setchar("layoutbubbles", 0);
        view->snaptoobjects = 0;
        view->gridsnap = 0;
        a = make_box(p, "zptest a", 100, 100);
        b = make_box(p, "zptest b", 200, 105);
        setRect(a, 100, 100, 50, 20);
        setRect(b, 200, 105, 50, 20);
        for (t_object *box : {a, b}) canvas->addBoxComponent(box);
        // The same two atoms serve as the selection and as the argument of beginMoveBoxes, so the
        // gesture covers exactly the selected boxes.
        atom_setobj(&both[0], a);
        atom_setobj(&both[1], b);
        canvas->setBoxSelection(2, both);
        // A marker that tells an untouched clue from one that was cleared.
        jclue_settext(0, "before", "before");
    }
    void TearDown() override
    {
        // The keyboard test leaves its move open, so it is ended here, before the canvas goes
        // away.
        canvas->endMoveBoxes();
        canvas->endSizing();
        preferences_setchar("layoutbubbles", savedBubbles);
        jclue_settext(-1, "", "");
        CanvasTest::TearDown();
    }
    static void setRect(t_object *box, double x, double y, double w, double h)
    {
        const double r[4] = {x, y, w, h};
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
    }
    t_object *a = nullptr, *b = nullptr;
    t_atom both[2];
    t_atom_long savedBubbles = 0;
};

TEST_F(PluralReports, SeveralBoxesMovedOrSizedByMouseReportOnlyTheChange)
{
    struct Case {
        const char *gesture;
        double dx, dy;
        const char *headline, *text;
    };
    // Negative and zero changes are included: a zero is still written out, as in "Δx: 0 Δy: 30".
    // The size cases drag the right edge, so their height change stays 0.
    const Case cases[] = {
        {"move", 0, 30, "Move Objects", "Δx: 0 Δy: 30"},
        {"move", -12, 7, "Move Objects", "Δx: -12 Δy: 7"},
        {"size", 12, 0, "Size Objects", "Δw: 12 Δh: 0"},
        {"size", -8, 0, "Size Objects", "Δw: -8 Δh: 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.gesture) + " " + c.text);
        // The previous case moved or resized the boxes, so each case starts again from the same
        // rectangles.
        setRect(a, 100, 100, 50, 20);
        setRect(b, 200, 105, 50, 20);
        // The end of the previous gesture emptied the clue. Setting the marker again makes sure
        // that the empty texts checked last come from this case's own ending.
        jclue_settext(0, "before", "before");
        const bool move = std::string(c.gesture) == "move";
        if (move) {
            // A mouse move needs a box under the mouse to be handled; a is one of the two being
            // moved.
            canvas->setHoverPart(PatcherComponent::hoverBox, canvas->findBoxComponent(a), 0);
            canvas->beginMoveBoxes(2, both, "Move", 1);
            canvas->moveBoxesBy(c.dx, c.dy);
        } else {
            canvas->sizeSelection(3);  // the right edge
            canvas->sizeStep(c.dx, c.dy);
        }
        // Checked while the gesture is still open, since ending it clears both texts.
        EXPECT_EQ(c.headline, text(jclue_headline()));
        EXPECT_EQ(c.text, text(jclue_text()));
        if (move) {
            canvas->endMoveBoxes();
        } else {
            canvas->endSizing();
        }
        EXPECT_EQ("", text(jclue_headline())) << "the end of the gesture clears the clue";
        EXPECT_EQ("", text(jclue_text()));
    }
}

TEST_F(PluralReports, AKeyboardMoveOfSeveralBoxesReportsNothing)
{
    // The final 0 makes this a keyboard move. The marker must survive the step, which shows that
    // the clue was neither written nor cleared.
    canvas->beginMoveBoxes(2, both, "Move", 0);
    canvas->moveBoxesBy(0, 1);
    EXPECT_EQ("before", text(jclue_headline()));
    EXPECT_EQ("before", text(jclue_text()));
}

}  // namespace boxsnap_plural_reports_test
}  // namespace

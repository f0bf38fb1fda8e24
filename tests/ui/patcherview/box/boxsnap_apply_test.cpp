// SPDX-License-Identifier: GPL-3.0-or-later
/* A box sized by mouse on its handle and snapped beside a neighbour: the snap's correction
   keeps what the sizing did. A box sized with Shift keeps its font scaled to its height
   through the edit controller; a "growy" box keeps its proportions through the correction. */
#include "tests/ui/patcherview/canvas/canvas_fixture.h"
#include "support/patchercomponent_access.h"

#include <array>

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "support/gui/mouse_events.h"
#include "ui/patcherview/overlays/BoxSizingComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"

namespace {
namespace boxsnap_apply_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

// While it lives the toolkit counts the keys as held.
struct HeldKeys {
    explicit HeldKeys(juce::ModifierKeys keys) : saved(juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = keys;
    }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = saved; }
    juce::ModifierKeys saved;
};

class SnapApply : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        savedBubbles = preferences_getchar("layoutbubbles");
        preferences_setchar("layoutbubbles", 0);
        view->snaptoobjects = 1;
        // a's right edge at 190; b's at 180, sized to within 3 of it. Both wide enough for
        // their text on one line at the scaled font too.
        a = make_box(p, "zptest a", 100, 100);
        b = make_box(p, "zptest b", 100, 200);
        setRect(a, 100, 100, 90, 20);
        setRect(b, 100, 200, 80, 20);
        for (t_object *box : {a, b}) canvas->addBoxComponent(box);
    }
    void TearDown() override
    {
        canvas->endSizing();
        preferences_setchar("layoutbubbles", savedBubbles);
        CanvasTest::TearDown();
    }
    static void setRect(t_object *box, double x, double y, double w, double h)
    {
        const double r[4] = {x, y, w, h};
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
    }
    BoxSizingComponent *handle(t_object *box, int behaviour)
    {
        t_atom at;
        atom_setobj(&at, box);
        canvas->setBoxSelection(1, &at);
        for (BoxSizingComponent *h : canvas->sizingHandlesOf(canvas->findBoxComponent(box)))
            if (h->getBehaviour() == behaviour) return h;
        return nullptr;
    }
    juce::MouseEvent event(juce::Component *on, juce::Point<int> at, juce::ModifierKeys mods,
                           bool dragged)
    {
        return gui_events::mouse_event(on, at.toFloat(), mods, 0.0f, juce::Time(2000000),
                                       juce::Point<float>(2, 2), juce::Time(1999000), 1, dragged);
    }
    // Press on the handle, drag it dx pixels right, release: one gesture.
    void drag(BoxSizingComponent *h, int dx, juce::ModifierKeys keys)
    {
        const auto down = keys.withFlags(juce::ModifierKeys::leftButtonModifier);
        h->mouseDown(event(h, {2, 2}, down, false));
        h->mouseDrag(event(h, {2 + dx, 2}, down, true));
        h->mouseUp(event(h, {2 + dx, 2}, keys, true));
    }
    t_object *a = nullptr, *b = nullptr;
    int8_t savedBubbles = 0;
};

TEST_F(SnapApply, ShiftSizingScalesTheFontAndTheSnapKeepsIt)
{
    ASSERT_NE(nullptr, jpatcher_get_controller(p));
    const double font = object_attr_getfloat(b, gensym("fontsize"));
    ASSERT_GT(font, 0);
    BoxSizingComponent *right = handle(b, 3);
    ASSERT_NE(nullptr, right);
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    {
        HeldKeys held(shift);
        // Right edge 9 further, at 189: Shift keeps the proportions (height 22.25) and the
        // font follows the height; the snap then takes the edge to a's, at 190, through the
        // controller, which scales the font by the height it leaves alone.
        drag(right, 9, shift);
    }
    EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).sizing);
    const auto r = rectOf(b);
    EXPECT_DOUBLE_EQ(90, r[2]) << "snapped to the neighbour's right edge";
    EXPECT_DOUBLE_EQ(198.875, r[1]);
    // The controller then fits the height to the text's one line at that font.
    EXPECT_GE(r[3], 22.25);
    EXPECT_NEAR(font * 22.25 / 20, object_attr_getfloat(b, gensym("fontsize")), 1e-9);
}

TEST_F(SnapApply, ASizingWithoutShiftLeavesTheFont)
{
    const double font = object_attr_getfloat(b, gensym("fontsize"));
    BoxSizingComponent *right = handle(b, 3);
    ASSERT_NE(nullptr, right);
    drag(right, 9, {});
    const auto r = rectOf(b);
    EXPECT_DOUBLE_EQ(90, r[2]);
    EXPECT_DOUBLE_EQ(20, r[3]);
    EXPECT_DOUBLE_EQ(font, object_attr_getfloat(b, gensym("fontsize")));
}

TEST_F(SnapApply, AGrowyBoxKeepsItsProportionsThroughTheSnap)
{
    reinterpret_cast<t_jbox *>(b)->b_growy = 1;
    BoxSizingComponent *corner = handle(b, 4);
    ASSERT_NE(nullptr, corner);
    // Width 89, height 22.25 from the sizing; the snap adds 1 to the width and, keeping the
    // ratio, 0.25 to the height.
    drag(corner, 9, {});
    const auto r = rectOf(b);
    EXPECT_DOUBLE_EQ(90, r[2]);
    EXPECT_DOUBLE_EQ(22.5, r[3]);
    EXPECT_DOUBLE_EQ(200, r[1]);
}

}  // namespace boxsnap_apply_test
}  // namespace

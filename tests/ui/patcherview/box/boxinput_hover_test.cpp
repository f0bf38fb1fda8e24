// SPDX-License-Identifier: GPL-3.0-or-later
/* The hover mark a box component sets itself as the pointer moves over it: in an unlocked view,
   over the box's own part or with Shift held (over an autolocking box's object part the canvas's
   box-entered listener marks it), never in a locked view nor while a child of its contained
   component takes the pointer; it goes as the pointer moves off. */
#include "boxmouse_fixture.h"

#include <string>

namespace {
namespace boxinput_hover_test {

using namespace boxmouse_fixture;

const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);

// A user-interface box without a text field whose object claims every press in an unlocked
// view, so that a press goes on to a child of its contained component.
struct ClaimingBox {
    t_jbox box;
};

void *claiming_wants(ClaimingBox *, t_object *, t_pt, long) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(1));
}

void claiming_free(ClaimingBox *x) noexcept
{
    jbox_free(&x->box);
}

t_class *claiming_class();

void *claiming_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<ClaimingBox *>(object_alloc(claiming_class()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, 0, ac, av) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

t_class *claiming_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpclaiming", as_method(claiming_new), as_method(claiming_free),
                                  sizeof(ClaimingBox), nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(made, 0);
        class_addmethod(made, as_method(claiming_wants), "wantsunlockedinteraction",
                        ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class BoxHoverMark : public BoxMouseTest {
protected:
    void TearDown() override
    {
        view->locked = 0;
        canvas->refreshMode();
        BoxMouseTest::TearDown();
    }
    // Moves onto the point from outside the box, so that no mark is left from before.
    bool hoveredAfterMove(t_object *box, juce::Point<double> at, juce::ModifierKeys mods)
    {
        comp(box)->mouseExit(on(box, -50, -50, {}));
        EXPECT_FALSE(comp(box)->isHovered());
        comp(box)->mouseMove(on(box, at.x, at.y, mods));
        return comp(box)->isHovered();
    }
};

TEST_F(BoxHoverMark, TheBoxsOwnPartOrShiftMarksItInAnUnlockedViewOnly)
{
    t_object *box = mouseBox(300, 100);
    const juce::Point<double> body{310, 110}, inlet = let(box, 0, false);
    struct Case {
        const char *name;
        bool locked, autolock;
        juce::Point<double> at;
        juce::ModifierKeys mods;
        int part;  // the canvas's hover part after the move
        bool hovered;
    };
    // An autolocking box offers its object part (1) where others offer the box's own (7).
    const Case cases[] = {
        {"unlocked, over the box", false, false, body, {}, ZOL_JBOX_PART_BOX, true},
        {"unlocked, over an inlet", false, false, inlet, {}, ZOL_JBOX_PART_INLET, false},
        {"unlocked, over an inlet with Shift", false, false, inlet, shift, ZOL_JBOX_PART_INLET, true},
        // The canvas's box-entered listener marks it there.
        {"autolocked, over the object", false, true, body, {}, ZOL_JBOX_PART_OBJECT, true},
        {"autolocked, over the object with Shift", false, true, body, shift, ZOL_JBOX_PART_OBJECT,
         true},
        {"locked, over the box", true, false, body, {}, -1, false},
        {"locked, with Shift", true, false, body, shift, -1, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        view->locked = k.locked ? 1 : 0;
        canvas->refreshMode();
        view->autolockunselected = k.autolock ? 1 : 0;
        EXPECT_EQ(k.hovered, hoveredAfterMove(box, k.at, k.mods));
        if (k.part >= 0) {
            EXPECT_EQ(k.part, canvas->getHoverKind());
        }
    }
    view->autolockunselected = 0;
}

TEST_F(BoxHoverMark, TheMarkFollowsThePointerOnAndOffTheBoxsPart)
{
    t_object *box = mouseBox(300, 100);
    const juce::Point<double> body{310, 110}, inlet = let(box, 0, false), outlet = let(box, 0, true);
    struct Step {
        const char *name;
        juce::Point<double> at;
        juce::ModifierKeys mods;
        bool hovered;
        bool autolock = false;
    };
    const Step steps[] = {
        {"onto the box", body, {}, true},
        {"on to an inlet", inlet, {}, false},
        {"Shift held over the inlet", inlet, shift, true},
        {"Shift let go over the inlet", inlet, {}, false},
        {"back onto the box", body, {}, true},
        {"on to an outlet", outlet, {}, false},
        {"back onto the box once it autolocks", body, {}, true, true},
    };
    comp(box)->mouseExit(on(box, -50, -50, {}));
    for (const Step &k : steps) {
        SCOPED_TRACE(k.name);
        view->autolockunselected = k.autolock ? 1 : 0;
        comp(box)->mouseMove(on(box, k.at.x, k.at.y, k.mods));
        EXPECT_EQ(k.hovered, comp(box)->isHovered());
    }
    view->autolockunselected = 0;
}

TEST_F(BoxHoverMark, AChildTakingThePointerKeepsTheMarkOff)
{
    claiming_class();
    t_object *box = patcher_fixture::make_box(p, "", 300, 100, nullptr, "zpclaiming");
    ASSERT_NE(nullptr, box);
    double r[4] = {300, 100, 60, 30};
    object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
    canvas->addBoxComponent(box);
    BoxComponent *bc = comp(box);
    ASSERT_NE(nullptr, bc);
    ASSERT_EQ(nullptr, bc->getTextfieldComponent());
    juce::Component native, child;
    bc->setContainedComponent(&native, false);
    native.addAndMakeVisible(child);
    child.setBounds(native.getLocalBounds());
    ASSERT_FALSE(native.getBounds().isEmpty());
    // The object claims the press: it goes on to the child under the pointer.
    pressOn(box, 310, 110);
    ASSERT_EQ(&child, bc->getForwardTarget());
    EXPECT_FALSE(hoveredAfterMove(box, {310, 110}, shift));
    releaseOn(box, 310, 110);
    EXPECT_EQ(nullptr, bc->getForwardTarget());
    EXPECT_TRUE(hoveredAfterMove(box, {310, 110}, shift)) << "once the child let go";
    bc->releaseContainedComponent();
}

}  // namespace boxinput_hover_test
}  // namespace

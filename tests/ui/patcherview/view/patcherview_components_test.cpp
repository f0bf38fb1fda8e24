// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher view reaches its boxes' components: the component itself, a contained native
   component drawn with or without the zoom, a progress bar, named drawing layers, a child over
   the canvas; a box without a component in the view answers null or -1. */
#include <gtest/gtest.h>

#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "support/patchercomponent_access.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"

namespace {

using textfield_fixture::TextfieldTest;

// Sends the view the messages other code uses to reach box components, and checks what comes back.
// send looks a message up by name and passes up to two pointers; answer reads the returned pointer
// as a number, since these methods report 0 for done and -1 for refused. Larger results come back
// through an address passed as the last argument. The boxes, the view and the canvas come from the
// text field fixture, so each test compares a message's answer with the canvas's own state.
class ComponentMessages : public TextfieldTest {
protected:
    void *send(const char *name, void *a = nullptr, void *b = nullptr)
    {
        return object_method(view, gensym(name), a, b);
    }
    static t_ptr_int answer(void *v) { return reinterpret_cast<t_ptr_int>(v); }
};

TEST_F(ComponentMessages, BoxComponentAndContentAreHandedOut)
{
    t_object *box = boxOf("zptextbox", "one");
    t_object *stranger = patcher_fixture::make_box(p, "zptest stranger", 200, 200);  // no component made
    // The box stays in the patcher and loses just its component in this canvas, so the messages
    // below get a valid box that the view cannot show.
    canvas->removeBoxComponent(stranger);
    BoxComponent *out = nullptr;
    EXPECT_EQ(comp(box), send("boxcomponent", box, &out));
    EXPECT_EQ(comp(box), out);
    // Set to a real component first: the null found afterwards shows that a failed lookup clears
    // the caller's variable and does not leave it alone.
    out = comp(box);
    EXPECT_EQ(nullptr, send("boxcomponent", stranger, &out));
    EXPECT_EQ(nullptr, out) << "a box without a component leaves the answer null";
    juce::Component *content = nullptr;
    send("patchercontentcomponent", &content);
    EXPECT_EQ(canvas->getContent(), content);
    // Starts as the canvas for the same reason: a null afterwards was written by the method.
    juce::Component *frame = canvas;
    send("getframecomponent_nosearch", &frame);
    EXPECT_EQ(nullptr, frame) << "a view made without a window has no frame";
    EXPECT_EQ(t_ptr_int(-1), answer(send("addclickscreen", nullptr)));
    EXPECT_EQ(t_ptr_int(-1), answer(send("removeclickscreen")));
    EXPECT_EQ(t_ptr_int(-1), answer(send("popupmenu")));
}

TEST_F(ComponentMessages, ContainedComponentFollowsTheZoomOnlyWhenAsked)
{
    t_object *box = boxOf("zptextbox", "held", 20, 20);
    // At zoom 2 the box of 100 by 20 is drawn 200 by 40 and its margin of 7 becomes 14 on each
    // side, so the component is 200 + 2 * 14 = 228 wide.
    object_attr_setfloat(view, gensym("zoomfactor"), 2.0);
    comp(box)->updateBounds();
    ASSERT_EQ(200 + 2 * 14, comp(box)->getWidth()) << "the box and its margin";
    juce::Component native;
    EXPECT_EQ(0, answer(send("setcontainedcomponent", box, &native)));
    EXPECT_EQ(comp(box), native.getParentComponent());
    // The bounds stay in unzoomed units and the transform does the zoom: (7, 7, 100, 20) scaled by
    // 2 covers (14, 14, 200, 40), the very area the call without a transform sets directly further
    // down.
    EXPECT_EQ(juce::Rectangle<int>(7, 7, 100, 20), native.getBounds());
    EXPECT_EQ(juce::AffineTransform::scale(2.0f), native.getTransform());
    juce::Component *got = nullptr;
    send("getcontainedcomponent", box, &got);
    EXPECT_EQ(&native, got);

    // The same component is handed in again without being forgotten first; the earlier scale must
    // go, or the zoom would count twice.
    EXPECT_EQ(0, answer(send("setcontainedcomponentnotransform", box, &native)));
    EXPECT_TRUE(native.getTransform().isIdentity());
    EXPECT_EQ(juce::Rectangle<int>(14, 14, 200, 40), native.getBounds());

    // Forgetting gives the component back undeleted. That matters here because native lives on the
    // stack, while a component still held goes with its box component, as the next test shows.
    EXPECT_EQ(0, answer(send("forgetcontainedcomponent", box)));
    EXPECT_EQ(nullptr, native.getParentComponent());
    got = &native;
    send("getcontainedcomponent", box, &got);
    EXPECT_EQ(nullptr, got);
    EXPECT_EQ(t_ptr_int(-1), answer(send("setcontainedcomponent", nullptr, &native)));
}

// The object hands its component over and keeps a safe pointer: it goes with the box component.
TEST_F(ComponentMessages, AContainedComponentGoesWithItsBoxComponent)
{
    t_object *box = boxOf("zptextbox", "holds");
    // The safe pointer turns null when the component is deleted, so it can be asked afterwards
    // without touching freed memory.
    juce::Component::SafePointer<juce::Component> handed(new juce::Component());
    EXPECT_EQ(0, answer(send("setcontainedcomponent", box, handed.getComponent())));
    ASSERT_NE(nullptr, handed.getComponent());
    // fadeTime gives a reference to the setting; the old value is kept here and put back right
    // after the box is freed.
    const int fade = PatcherComponentTestAccess::fadeTime(*canvas);
    PatcherComponentTestAccess::fadeTime(*canvas) = 0;  // the box component goes at once
    object_free(box);
    PatcherComponentTestAccess::fadeTime(*canvas) = fade;
    EXPECT_EQ(nullptr, handed.getComponent());
}

TEST_F(ComponentMessages, ProgressBarStartsOnceAndStops)
{
    t_object *box = boxOf("zptextbox", "busy");
    double value = 0.25, other = 0.75;
    EXPECT_EQ(0, answer(send("startprogress", box, &value)));
    juce::Component *bar = comp(box)->getProgressBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(comp(box), bar->getParentComponent());
    // A second start for the same box is given another value, to see whether the bar on show is
    // kept or made anew.
    send("startprogress", box, &other);
    EXPECT_EQ(bar, comp(box)->getProgressBar()) << "a shown bar is not replaced";
    EXPECT_EQ(0, answer(send("stopprogress", box)));
    EXPECT_EQ(nullptr, comp(box)->getProgressBar());
    // Without a box there is nothing to put a bar on, and the answer is -1.
    EXPECT_EQ(t_ptr_int(-1), answer(send("startprogress", nullptr, &value)));
}

TEST_F(ComponentMessages, BoxLayersAreMadeInvalidatedAndRemovedByName)
{
    t_object *box = boxOf("zptextbox", "layers");
    t_symbol *frame = gensym("#framelayer"), *bg = gensym("#bglayer");
    // The first request for a name makes the layer; later requests with that name return the same
    // object until it is removed.
    auto *a = static_cast<t_object *>(send("getboxlayer", box, frame));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(gensym("boxlayer"), object_classname(a));
    EXPECT_EQ(a, send("getboxlayer", box, frame)) << "the same name finds the same layer";
    EXPECT_NE(a, send("getboxlayer", box, bg));
    EXPECT_EQ(0, answer(send("invalidateboxlayer", box, frame)));
    EXPECT_EQ(t_ptr_int(-1), answer(send("invalidateboxlayer", box, gensym("zpnone"))));
    EXPECT_EQ(0, answer(send("invalidateallboxlayers", box)));
    EXPECT_EQ(0, answer(send("removeboxlayer", box, frame)));
    // The layer went with the call before, so the second removal finds no such name and answers
    // -1.
    EXPECT_EQ(t_ptr_int(-1), answer(send("removeboxlayer", box, frame)));
    t_object *stranger = patcher_fixture::make_box(p, "zptest s", 300, 300);
    // With its component gone the box has nowhere to keep layers: the three messages that change
    // layers answer -1, and getboxlayer gives null and makes none.
    canvas->removeBoxComponent(stranger);
    EXPECT_EQ(t_ptr_int(-1), answer(send("invalidateboxlayer", stranger, frame)));
    EXPECT_EQ(t_ptr_int(-1), answer(send("invalidateallboxlayers", stranger)));
    EXPECT_EQ(t_ptr_int(-1), answer(send("removeboxlayer", stranger, frame)));
    EXPECT_EQ(nullptr, send("getboxlayer", stranger, frame));
}

TEST_F(ComponentMessages, ChildComponentGoesOnTopOfTheCanvas)
{
    juce::Component child;
    EXPECT_EQ(0, answer(send("setchildcomponent", &child)));
    EXPECT_EQ(canvas, child.getParentComponent());
    EXPECT_TRUE(child.isVisible());
    // Above every child but the screens that always stay on top.
    const int at = canvas->getIndexOfChildComponent(&child);
    // Walks the children in front of the new one. JUCE keeps components marked as always on top
    // above ordinary ones, so those are the ones allowed there.
    for (int i = at + 1; i < canvas->getNumChildComponents(); ++i)
        EXPECT_TRUE(canvas->getChildComponent(i)->isAlwaysOnTop()) << i;
    EXPECT_GT(at, canvas->getIndexOfChildComponent(canvas->getViewport()));
    // The child is on the stack and still belongs to the test, so it is taken off the canvas
    // before it goes out of scope.
    canvas->removeChildComponent(&child);
    EXPECT_EQ(t_ptr_int(-1), answer(send("setchildcomponent", nullptr)));
}

TEST_F(ComponentMessages, ScrollBarModeIsTakenAgainFromTheView)
{
    // The two flags are written straight into the view's record, past its attributes, so the
    // viewport can learn of them only from the refreshscrollbarmode message sent below.
    auto *record = reinterpret_cast<PatcherView *>(view);
    PatcherViewport *port = canvas->getViewport();
    struct Case { char v, h; };
    // Each pair differs from the one before it, so a refresh that did nothing would fail from the
    // second case on at the latest.
    for (const Case &c : {Case{1, 0}, Case{0, 1}, Case{1, 1}, Case{0, 0}}) {
        // The trace reads as two digits, vertical then horizontal: 10 is the vertical bar alone, 1
        // the horizontal one alone.
        SCOPED_TRACE(c.v * 10 + c.h);
        record->enablevscroll = c.v;
        record->enablehscroll = c.h;
        send("refreshscrollbarmode");
        EXPECT_EQ(c.v != 0, port->isVerticalScrollBarShown());
        EXPECT_EQ(c.h != 0, port->isHorizontalScrollBarShown());
    }
}

}  // namespace

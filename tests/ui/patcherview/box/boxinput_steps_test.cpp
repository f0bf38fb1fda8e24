// SPDX-License-Identifier: GPL-3.0-or-later
/* More of what a box's object hears through its real box component: a second pointer source
   (a pen beside the mouse) while the first is down, the wheel by the view's state, the live
   user gesture around a press, Escape nobody answered, the focus in a locked view, Caps Lock in the modifier mask,
   a box deleted by its own press, and the inspector button darkening while hovered. */
#include "boxmouse_fixture.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/system/keystate_internal.h"
#include "support/gui/mouse_events.h"
#include "ui/patcherview/overlays/InspectorButtonComponent.h"
#include "zol_jcolor.h"
#include "zol_usergesture.h"

namespace {
namespace boxinput_steps_test {

using namespace boxmouse_fixture;

// Two plain object classes write each message they hear into one shared log, and the tests play
// pointer, wheel, key and focus events on the real box component and compare the log. The log also
// steers the handlers: it holds the answer to the question about unlocked interaction and can make
// a press delete its own box. The fixture registers both classes, empties the log, makes one box
// and locks the view, so a test that needs an unlocked view switches it itself. Tests clear the
// log just before the event they measure, because setting up can send messages too.
struct StepsLog {
    std::vector<std::string> heard;
    std::vector<long> modifiers;
    std::vector<bool> live;  // whether a live user gesture was on at each message
    // What steps_wants answers; 0 becomes a null pointer, which declines the interaction.
    t_ptr_int wants = 0;
    // When set, the next "mousedown" removes the box it arrived at from this canvas.
    PatcherComponent *deleteOnDown = nullptr;
};

StepsLog &stepsLog()
{
    static StepsLog log;
    return log;
}

// Appends to the three lists together, so one index describes one message in all of them. That
// holds only while they are cleared together: a test that clears "heard" alone must not pair it
// with the others by index. Messages without modifiers pass 0 to keep the lists in step.
void note(const char *selector, long modifiers)
{
    stepsLog().heard.push_back(selector);
    stepsLog().modifiers.push_back(modifiers);
    stepsLog().live.push_back(usergesture_islive() != 0);
}

// The handler is not told which selector called it, so the name is a template argument. It has to
// be a named array such as kUp, since a string literal cannot be a template argument of this kind.
template <const char *Name>
void *steps_mouse(t_object *, t_object *, t_pt, long modifiers) noexcept
{
    note(Name, modifiers);
    return nullptr;
}

void *steps_down(t_object *x, t_object *, t_pt, long modifiers) noexcept
{
    note("mousedown", modifiers);
    if (PatcherComponent *c = stepsLog().deleteOnDown) {
        // Cleared before the removal, so the deletion happens for one press only.
        stepsLog().deleteOnDown = nullptr;
        // The receiver may be the object inside a box or the box itself, so both are compared. The
        // handler does not touch x after the loop, as the removal may have freed it.
        for (t_object *b : patcher_fixture::boxes_of(c->getPatcher()))
            if (jbox_get_object(b) == x || b == x) c->removeBoxComponent(b);
    }
    return nullptr;
}

// Notes the question even when the answer is no, which lets a test tell "asked and declined" from
// "not asked".
void *steps_wants(t_object *, t_object *, t_pt, long modifiers) noexcept
{
    note("wantsunlockedinteraction", modifiers);
    return reinterpret_cast<void *>(stepsLog().wants);
}

template <const char *Name>
void *steps_wheel(t_object *, t_object *, t_pt, long modifiers, double, double) noexcept
{
    note(Name, modifiers);
    return nullptr;
}

void *steps_key(t_object *, t_object *, t_ptr_int, t_ptr_int, t_ptr_int) noexcept
{
    note("key", 0);
    return nullptr;  // not answered
}

void *steps_focus(t_object *, t_object *) noexcept
{
    note("focusgained", 0);
    return nullptr;
}

void *steps_focuslost(t_object *, t_object *) noexcept
{
    note("focuslost", 0);
    return nullptr;
}

constexpr char kUp[] = "mouseup", kDrag[] = "mousedrag", kWheel[] = "mousewheel",
               kWheelDirect[] = "mousewheeldirect";

void *steps_new(t_symbol *s, int32_t, t_atom *) noexcept;

// direct: whether the class has "mousewheeldirect".
t_class *makeStepsClass(const char *name, bool direct)
{
    // The instance is a bare t_object with no box part of its own, unlike a user-interface class
    // that starts with a t_jbox. It holds no further data and names no free function.
    t_class *made = class_new(name, as_method(steps_new), nullptr, sizeof(t_object), nullptr,
                              ZOL_ARG_GIMME, 0);
    class_addmethod(made, as_method(steps_down), "mousedown", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(steps_mouse<kDrag>), "mousedrag", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(steps_mouse<kUp>), "mouseup", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(steps_wants), "wantsunlockedinteraction", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(steps_wheel<kWheel>), "mousewheel", ZOL_ARG_CANT, 0);
    if (direct)
        class_addmethod(made, as_method(steps_wheel<kWheelDirect>), "mousewheeldirect",
                        ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(steps_key), "key", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(steps_focus), "focusgained", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(steps_focuslost), "focuslost", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), made);
    return made;
}

t_class *stepsClass()
{
    static t_class *c = makeStepsClass("zpsteps", true);
    return c;
}

// Differs from the other class only in its name and the absent "mousewheeldirect", so a different
// result in the wheel test comes from that method.
t_class *indirectStepsClass()
{
    static t_class *c = makeStepsClass("zpstepsindirect", false);
    return c;
}

void *steps_new(t_symbol *s, int32_t, t_atom *) noexcept
{
    // One constructor serves both classes and tells them apart by the name it was called with; a
    // name other than "zpstepsindirect" gives the class with the direct wheel.
    t_class *c = s == gensym("zpstepsindirect") ? indirectStepsClass() : stepsClass();
    auto *x = static_cast<t_object *>(object_alloc(c));
    if (x) {
        outlet_new(x, nullptr);
        inlet_new(x, nullptr);
    }
    return x;
}

// The parent the canvas passes an unclaimed wheel up to.
struct WheelCatcher : juce::Component {
    // Does not call the base method, so a wheel event that arrives here is counted and goes no
    // further up.
    void mouseWheelMove(const juce::MouseEvent &, const juce::MouseWheelDetails &) override
    {
        ++caught;
    }
    int caught = 0;
};

class BoxInputSteps : public BoxMouseTest {
protected:
    void SetUp() override
    {
        BoxMouseTest::SetUp();
        // Both classes must be registered before make_box names one of them.
        stepsClass();
        indirectStepsClass();
        stepsLog() = {};
        box = patcher_fixture::make_box(p, "zpsteps", 300, 100);
        canvas->addBoxComponent(box);
        view->locked = 1;
        // Setting the field alone is not enough for the tests: each change of "locked" is followed
        // by refreshMode so that the canvas takes it up.
        canvas->refreshMode();
    }
    void TearDown() override
    {
        // Undone here and not at the end of the tests, because a failed ASSERT or a skip leaves a
        // test early.
        keystate_settestmask(-1);
        view->locked = 0;
        canvas->refreshMode();
        view->autolockunselected = 0;
        BoxMouseTest::TearDown();
    }
    // Returns a copy, so a list taken from it stays as it was when the log is cleared.
    std::vector<std::string> heard() const { return stepsLog().heard; }
    t_object *box = nullptr;
};

TEST_F(BoxInputSteps, ASecondSourceIsIgnoredTillTheFirstIsUp)
{
    juce::MouseInputSource *pen = penSource();
    if (!pen) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // Both sources have the same index, so code that told pointers apart by index alone would take
    // the pen for the mouse.
    ASSERT_EQ(juce::Desktop::getInstance().getMainMouseSource().getIndex(), pen->getIndex());
    const auto left = juce::ModifierKeys::leftButtonModifier;
    struct Step {
        const char *what;
        bool second, down;
        std::vector<std::string> heard;
    };
    // The steps build on each other. The pen's press and release are both swallowed while the
    // mouse is down; after the mouse's release the same pen press gets through.
    const Step steps[] = {
        {"first down", false, true, {"mousedown"}},
        {"second down", true, true, {}},
        {"second up", true, false, {}},
        {"first up", false, false, {"mouseup"}},
        {"second down alone", true, true, {"mousedown"}},
        {"second up alone", true, false, {"mouseup"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        stepsLog().heard.clear();
        const juce::MouseEvent e = on(box, 310, 105, s.down ? juce::ModifierKeys(left) : juce::ModifierKeys(),
                                      1, s.second ? pen : nullptr);
        if (s.down)
            comp(box)->mouseDown(e);
        else
            comp(box)->mouseUp(e);
        EXPECT_EQ(s.heard, heard());
    }
}

TEST_F(BoxInputSteps, TheWheelByTheViewsState)
{
    t_object *indirect = patcher_fixture::make_box(p, "zpstepsindirect", 300, 200);
    canvas->addBoxComponent(indirect);
    struct Case {
        const char *name;
        t_object *box;
        bool locked;
        t_ptr_int wants;
        std::vector<std::string> heard;
        int toParent;
    };
    // The object is asked first in an unlocked view, whether it has the direct wheel or not.
    const Case cases[] = {
        {"locked", box, true, 1, {"mousewheel"}, 0},
        {"unlocked interaction", box, false, 1, {"wantsunlockedinteraction", "mousewheeldirect"}, 0},
        {"unlocked, not wanted", box, false, 0, {"wantsunlockedinteraction"}, 1},
        {"unlocked, wanted without the direct wheel", indirect, false, 1,
         {"wantsunlockedinteraction"}, 1},
    };
    for (const Case &k : cases) {
        // The canvas is only lent to this parent and is taken out again at the end of the round,
        // so each case starts with a count of 0.
        SCOPED_TRACE(k.name);
        WheelCatcher parent;
        parent.addChildComponent(*canvas);
        view->locked = k.locked ? 1 : 0;
        canvas->refreshMode();
        stepsLog().heard.clear();
        stepsLog().wants = k.wants;
        // The two boxes stand at different places, so the point is taken from the box's own
        // rectangle: 10 right and 5 down from its top left corner.
        const std::array<double, 4> r = rectOf(k.box);
        comp(k.box)->mouseWheelMove(on(k.box, r[0] + 10, r[1] + 5, {}),
                                    juce::MouseWheelDetails{0, 0.5f, false, false, false});
        EXPECT_EQ(k.heard, heard());
        EXPECT_EQ(k.toParent, parent.caught);
        parent.removeChildComponent(canvas.get());
    }
}

TEST_F(BoxInputSteps, EveryListedPressHearsItsReleaseAndLeavesNoPointerBehind)
{
    juce::MouseInputSource *pen = penSource();
    if (!pen) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // Sends the pen's events straight to the box component, a little beside the mouse's point.
    auto penPress = [&](bool down) {
        const juce::MouseEvent e = on(box, 312, 106, down ? left : juce::ModifierKeys(), 1, pen);
        if (down)
            comp(box)->mouseDown(e);
        else
            comp(box)->mouseUp(e);
    };
    struct Case {
        const char *name;
        bool locked, autolock;
        t_ptr_int wants;
        // Runs between the press and its release; the lambdas capture the test's locals by
        // reference and are called while those still exist.
        std::function<void()> midPress;
        std::vector<std::string> heard;
    };
    // An autolocked box is asked as well, and gets the press even though its case answers 0.
    const std::vector<std::string> claimed = {"wantsunlockedinteraction", "mousedown", "mouseup"};
    const Case cases[] = {
        {"locked view", true, false, 0, [] {}, {"mousedown", "mouseup"}},
        {"autolocked box", false, true, 0, [] {}, claimed},
        {"unlocked interaction", false, false, 1, [] {}, claimed},
        {"interaction reset mid-press", false, false, 1,
         [&] { object_attr_setlong(canvas->getView(), gensym("unlockedinteraction"), 0); }, claimed},
        {"a second pointer comes and goes mid-press", true, false, 0,
         [&] {
             penPress(true);
             penPress(false);
         },
         {"mousedown", "mouseup"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        view->locked = k.locked ? 1 : 0;
        canvas->refreshMode();
        view->autolockunselected = k.autolock ? 1 : 0;
        // Starts each case without a selection, so none is carried over from the press before.
        selectBoxes({});
        stepsLog().wants = k.wants;
        stepsLog().heard.clear();
        pressOn(box, 310, 105);
        k.midPress();
        releaseOn(box, 310, 105);
        EXPECT_EQ(k.heard, heard());
        // Nothing stays listed: the other pointer's press reaches the object now.
        stepsLog().heard.clear();
        // If the mouse were still listed as down, this press would be swallowed, as in the test of
        // the second source.
        penPress(true);
        penPress(false);
        const std::vector<std::string> after = heard();
        // Searched for and not compared whole, because in the unlocked cases
        // "wantsunlockedinteraction" comes before the press.
        EXPECT_NE(after.end(), std::find(after.begin(), after.end(), "mousedown"));
        EXPECT_NE(after.end(), std::find(after.begin(), after.end(), "mouseup"));
    }
}

TEST_F(BoxInputSteps, OneLiveGestureSpansThePressToTheRelease)
{
    ASSERT_FALSE(usergesture_islive());
    pressOn(box, 310, 105);
    dragOn(box, 312, 106);
    releaseOn(box, 312, 106);
    ASSERT_EQ((std::vector<std::string>{"mousedown", "mousedrag", "mouseup"}), heard());
    // The gesture is live for the press and the drag but already over when the object hears
    // "mouseup". The view is locked by the fixture, so no question about the interaction adds a
    // fourth entry.
    EXPECT_EQ((std::vector<bool>{true, true, false}), stepsLog().live);
    EXPECT_FALSE(usergesture_islive());
}

TEST_F(BoxInputSteps, CapsLockGivesItsBit)
{
    struct Case {
        const char *name;
        int32_t keys;
        long bit;
    };
    const Case cases[] = {{"off", 0, 0}, {"on", KEYSTATE_CAPSLOCK, 256}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The skip leaves the whole test, not just this round.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        keystate_settestmask(k.keys);
        stepsLog().heard.clear();
        stepsLog().modifiers.clear();
        pressOn(box, 310, 105);
        releaseOn(box, 310, 105);
        ASSERT_FALSE(stepsLog().modifiers.empty());
        // Entry 0 is the "mousedown". Masking with 256 leaves 0 or 256 whatever other bits are
        // set; bit 16 is expected in both cases, so Caps Lock must not push it out.
        EXPECT_EQ(k.bit, stepsLog().modifiers[0] & 256);
        EXPECT_EQ(16, stepsLog().modifiers[0] & 16);
    }
}

TEST_F(BoxInputSteps, ABoxDeletedByItsOwnPressStopsTheHandler)
{
    stepsLog().deleteOnDown = canvas.get();
    // A SafePointer turns null when its component is deleted, where a plain pointer would dangle.
    // No release follows, since there is no component left to send it to.
    juce::Component::SafePointer<BoxComponent> watched(comp(box));
    pressOn(box, 310, 105);
    EXPECT_EQ(nullptr, watched.getComponent());
    ASSERT_FALSE(heard().empty());
    EXPECT_EQ("mousedown", heard().front());
}

// Focus takes a window: the canvas stands on the desktop.
class BoxInputFocus : public BoxInputSteps {
protected:
    void SetUp() override
    {
        BoxInputSteps::SetUp();
        // Without a display "shown" stays false, and the tests of this class skip themselves.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty()) return;
        canvas->setVisible(true);
        canvas->addToDesktop(0);
        shown = canvas->isShowing();
    }
    void TearDown() override
    {
        // The canvas leaves the desktop before the base class takes its fixture down. On a canvas
        // that was not put there the call does nothing.
        canvas->removeFromDesktop();
        BoxInputSteps::TearDown();
    }
    bool shown = false;
};

TEST_F(BoxInputFocus, AnUnansweredEscapeFocusesTheCanvas)
{
    if (!shown) GTEST_SKIP() << "needs a display that gives focus (run under xvfb-run)";
    BoxComponent *bc = comp(box);
    // A JUCE component does not take the keyboard focus unless it is set to want it.
    bc->setWantsKeyboardFocus(true);
    bc->grabKeyboardFocus();
    ASSERT_TRUE(bc->hasKeyboardFocus(true));
    struct Case {
        const char *name;
        juce::KeyPress key;
        bool boxKeepsFocus;
        std::vector<std::string> heard;
    };
    // The box of a locked view was told of the focus, so it hears of the loss too.
    const Case cases[] = {
        {"a letter", juce::KeyPress('q', {}, 'q'), true, {"key"}},
        {"escape", juce::KeyPress(juce::KeyPress::escapeKey), false, {"key", "focuslost"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        stepsLog().heard.clear();
        // False in both cases, because the object's key handler returns null. Escape moves the
        // focus and is still reported as unhandled.
        EXPECT_FALSE(bc->keyPressed(k.key));
        EXPECT_EQ(k.heard, heard());
        EXPECT_EQ(k.boxKeepsFocus, bc->hasKeyboardFocus(true));
    }
    juce::Component *content = canvas->getContent();
    // The focus is expected on the content component, or on the canvas when there is none. The
    // argument false asks for that very component and does not count its children.
    if (!content) content = canvas.get();
    EXPECT_TRUE(content->hasKeyboardFocus(false));
    bc->focusLost(juce::Component::focusChangedDirectly);
}

TEST_F(BoxInputFocus, GainingTheFocusTellsTheObjectInALockedView)
{
    if (!shown) GTEST_SKIP() << "needs a display that gives focus (run under xvfb-run)";
    struct Case {
        const char *name;
        bool locked;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"locked", true, {"focusgained"}},
        {"unlocked", false, {}},
    };
    BoxComponent *bc = comp(box);
    bc->setWantsKeyboardFocus(true);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Takes the focus off the box, so the grab below is a real gain; in the second case the
        // box still holds it from the first. The "focuslost" this may send is cleared before the
        // measuring.
        canvas->grabFocus();
        view->locked = k.locked ? 1 : 0;
        canvas->refreshMode();
        selectBoxes({box});
        stepsLog().heard.clear();
        bc->grabKeyboardFocus();
        ASSERT_TRUE(bc->hasKeyboardFocus(true));
        EXPECT_EQ(k.heard, heard());
        // In an unlocked view the component has the keyboard focus, yet is not marked as having
        // passed it on to its object.
        EXPECT_EQ(k.locked, bc->hasFocusGiven());
    }
    canvas->grabFocus();
}

TEST_F(BoxInputFocus, AnAutolockingBoxHearsItsOwnFocusOnceEachWay)
{
    if (!shown) GTEST_SKIP() << "needs a display that gives focus (run under xvfb-run)";
    BoxComponent *bc = comp(box);
    bc->setWantsKeyboardFocus(true);
    canvas->grabFocus();
    view->locked = 0;
    canvas->refreshMode();
    // The view is unlocked, but autolocking makes the unselected box pass the focus on as in a
    // locked view.
    view->autolockunselected = 1;
    selectBoxes({});
    struct Step {
        const char *name;
        std::function<void()> act;
        std::vector<std::string> heard;
        bool given;
    };
    // Each step starts from the state the one before left. The first three alternate gain and
    // loss, and the mark follows. The last two call focusNotify, where true tells of a loss and
    // false of a gain, and neither changes the mark.
    const Step steps[] = {
        {"the box takes the focus", [&] { bc->grabKeyboardFocus(); }, {"focusgained"}, true},
        {"the canvas takes it back", [&] { canvas->grabFocus(); }, {"focuslost"}, false},
        {"again", [&] { bc->grabKeyboardFocus(); }, {"focusgained"}, true},
        // Told directly of a loss, the box keeps the mark that the object heard of the focus.
        {"a loss told directly", [&] { bc->focusNotify(true); }, {"focuslost"}, true},
        {"a gain told directly without autolock",
         [&] {
             // With autolock off in an unlocked view, the gain is not passed on, so nothing is
             // heard.
             view->autolockunselected = 0;
             bc->focusNotify(false);
         },
         {},
         true},
    };
    for (const Step &k : steps) {
        SCOPED_TRACE(k.name);
        stepsLog().heard.clear();
        k.act();
        EXPECT_EQ(k.heard, heard());
        EXPECT_EQ(k.given, bc->hasFocusGiven());
    }
    view->autolockunselected = 0;
    canvas->grabFocus();
}

TEST_F(BoxInputSteps, TheInspectorTriangleDarkensWhileHovered)
{
    // The channels differ from each other and between the two colours, so a swapped channel or the
    // fill in place of the arrow shows up in the pixel.
    const double fill[4] = {0.1, 0.2, 0.4, 1.0}, arrow[4] = {1.0, 0.8, 0.6, 1.0};
    jcolor_define(gensym("patcher_circle_fill"), fill, nullptr, ZOL_JCOLOR_SINGLE, nullptr, nullptr);
    jcolor_define(gensym("patcher_circle_outline"), arrow, nullptr, ZOL_JCOLOR_SINGLE, nullptr,
                  nullptr);
    view->locked = 0;
    canvas->refreshMode();
    canvas->setSize(400, 300);
    // The canvas takes ownership; the pointer fetched below is borrowed and holds only while the
    // canvas keeps this button.
    canvas->setInspectorButton(std::make_unique<InspectorButtonComponent>(comp(box)));
    auto *button = static_cast<InspectorButtonComponent *>(canvas->getInspectorButton());
    ASSERT_NE(nullptr, button);
    // About 0.588: hovering takes the arrow's red from 255 to 150, green from 204 to 120 and blue
    // from 153 to 90.
    const float scale = 150.0f / 255.0f;
    struct Case {
        const char *name;
        bool enter;
        float factor;
    };
    // The second case relies on the first: leaving must bring back the full colour after the hover
    // darkened it.
    const Case cases[] = {{"hovered", true, scale}, {"left", false, 1.0f}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const juce::MouseEvent e = gui_events::still_event(button, {9, 9}, {}, 0.0f, clock, 0);
        if (k.enter)
            button->mouseEnter(e);
        else
            button->mouseExit(e);
        const juce::Image shot = button->createComponentSnapshot(button->getLocalBounds(), false);
        // The point 9, 9 has to lie inside the triangle, clear of its edges, where blending with
        // the fill would shift the colour. The tolerance of 8 allows for rounding, far less than
        // the drop of 63 or more that hovering makes.
        const juce::Colour triangle = shot.getPixelAt(9, 9);
        EXPECT_NEAR(255 * arrow[0] * k.factor, triangle.getRed(), 8);
        EXPECT_NEAR(255 * arrow[1] * k.factor, triangle.getGreen(), 8);
        EXPECT_NEAR(255 * arrow[2] * k.factor, triangle.getBlue(), 8);
        EXPECT_EQ(255, triangle.getAlpha());
    }
}

}  // namespace boxinput_steps_test
}  // namespace

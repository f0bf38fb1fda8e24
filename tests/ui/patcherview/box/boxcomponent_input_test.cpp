// SPDX-License-Identifier: GPL-3.0-or-later
/* What a box's object hears of the pointer and the keys through its real box component: the
   messages, their points and modifier masks, the locked context menu, the "mt_" forms of a
   multitouch class, drag deltas, the wheel, held keys and their releases. */
#include "boxmouse_fixture.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "support/gui/mouse_events.h"
#include "ui/patcherview/box/boxcomponent_pointer.h"
#include "zol_jbox.h"

namespace {
namespace boxcomponent_input_test {

using namespace boxmouse_fixture;

// The handlers below add one of these for each message. What x and y mean depends on the selector:
// a point in the box for the mouse messages, the point's x and the vertical delta for the wheel,
// and the key code in x with y left at 0 for the keys. Only the "mt_" handlers fill in the pointer
// record.
struct Heard {
    std::string selector;
    double x = 0, y = 0;
    long modifiers = 0;
    t_pointerinfo pointer = {};
};

struct InputLog {
    std::vector<Heard> heard;
    t_ptr_int contextAnswer = 0;
    bool deleteOnDown = false;
};

// The handlers are plain functions that the class calls with no pointer to a test, so they and the
// tests meet in this one static log. It outlives every test, which is why SetUp resets it.
InputLog &inputLog()
{
    static InputLog log;
    return log;
}

std::vector<std::string> selectors()
{
    std::vector<std::string> out;
    for (const Heard &h : inputLog().heard) out.push_back(h.selector);
    return out;
}

// A handler isn't told which message called it, so each selector gets its own instantiation with
// the name built in.
template <const char *Name>
void *input_mouse(t_object *, t_object *, t_pt pt, long modifiers) noexcept
{
    inputLog().heard.push_back({Name, pt.x, pt.y, modifiers, {}});
    return nullptr;
}

// Whatever integer the test put in contextAnswer goes back as the pointer result: 0 becomes null,
// which lets the press go on to the object, and 1 becomes a non-null answer, which ends it there.
void *input_context(t_object *, t_object *, t_pt pt, long modifiers) noexcept
{
    inputLog().heard.push_back({"boxcontextmenu", pt.x, pt.y, modifiers, {}});
    return reinterpret_cast<void *>(inputLog().contextAnswer);
}

// The whole record is copied into the log, so the tests can read it after the call that lent it
// has returned.
template <const char *Name>
void *input_mt(t_object *, t_object *, t_pointerinfo *info) noexcept
{
    inputLog().heard.push_back({Name, info->x, info->y, info->modifiers, *info});
    return nullptr;
}

// The y slot takes the vertical delta in place of the point's y, and the horizontal delta is
// dropped.
void *input_wheel(t_object *, t_object *, t_pt pt, long modifiers, double, double dy) noexcept
{
    inputLog().heard.push_back({"mousewheel", pt.x, dy, modifiers, {}});
    return nullptr;
}

void *input_key(t_object *, t_object *, t_ptr_int keycode, t_ptr_int, t_ptr_int) noexcept
{
    inputLog().heard.push_back({"key", double(keycode), 0, 0, {}});
    return nullptr;
}

void *input_keyup(t_object *, t_object *, t_ptr_int keycode, t_ptr_int, t_ptr_int) noexcept
{
    inputLog().heard.push_back({"keyup", double(keycode), 0, 0, {}});
    return nullptr;
}

// Named arrays rather than literals, because a string literal can't be a template argument while
// an array with static storage can.
constexpr char kDown[] = "mousedown", kDrag[] = "mousedrag", kUp[] = "mouseup",
               kMove[] = "mousemove", kDouble[] = "mousedoubleclick", kDelta[] = "mousedragdelta",
               kMtDown[] = "mt_mousedown", kMtUp[] = "mt_mouseup", kMtDrag[] = "mt_mousedrag";

// Declared ahead of its body because the two need each other: input_class registers it as the
// constructor, and it calls plainClass and touchClass, which call input_class.
void *input_new(t_symbol *s, int32_t, t_atom *) noexcept;

// A multitouch class gets the "mt_" handlers and the class flag on top of the plain ones. Since it
// could still answer "mousedown", a press sent in both forms, or in the wrong one, shows up in the
// log.
t_class *input_class(const char *name, bool multitouch)
{
    t_class *made = class_new(name, as_method(input_new), nullptr, sizeof(t_object), nullptr,
                              ZOL_ARG_GIMME, 0);
    class_addmethod(made, as_method(input_mouse<kDown>), "mousedown", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(input_mouse<kDrag>), "mousedrag", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(input_mouse<kUp>), "mouseup", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(input_mouse<kMove>), "mousemove", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(input_mouse<kDouble>), "mousedoubleclick", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(input_mouse<kDelta>), "mousedragdelta", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(input_context), "boxcontextmenu", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(input_wheel), "mousewheel", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(input_key), "key", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(input_keyup), "keyup", ZOL_ARG_CANT, 0);
    if (multitouch) {
        class_addmethod(made, as_method(input_mt<kMtDown>), "mt_mousedown", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(input_mt<kMtDrag>), "mt_mousedrag", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(input_mt<kMtUp>), "mt_mouseup", ZOL_ARG_CANT, 0);
        made->c_flags |= 0x40u;
    }
    class_register(gensym("box"), made);
    return made;
}

// The static makes the class on the first call and hands the same one back afterwards, so the name
// is registered once however many tests run.
t_class *plainClass()
{
    static t_class *c = input_class("zpinput", false);
    return c;
}

t_class *touchClass()
{
    static t_class *c = input_class("zpinputmt", true);
    return c;
}

// Constructor of both classes: the name it was created under picks the class, and any name but
// "zpinputmt" gives the plain one. When the allocation fails, null is returned and no inlet or
// outlet is made.
void *input_new(t_symbol *s, int32_t, t_atom *) noexcept
{
    t_class *c = s == gensym("zpinputmt") ? touchClass() : plainClass();
    auto *x = static_cast<t_object *>(object_alloc(c));
    if (x) {
        outlet_new(x, nullptr);
        inlet_new(x, nullptr);
    }
    return x;
}

// Each test starts with a locked view and a "zpinput" box placed at (300, 100). Test points are
// given in the patcher's coordinates, so 310, 105 means (10, 5) inside that box.
class BoxInput : public BoxMouseTest {
protected:
    void SetUp() override
    {
        BoxMouseTest::SetUp();
        // Both classes have to be registered before make_box can create a box by either name.
        plainClass();
        touchClass();
        // Resets the context menu answer to 0 as well as emptying the list.
        inputLog() = {};
        // The preference outlasts the test, so its value is read here before any test changes it
        // and is put back in TearDown.
        savedHelp = preferences_getlong("helpinlockedpatchers");
        box = patcher_fixture::make_box(p, "zpinput", 300, 100);
        canvas->addBoxComponent(box);
        // The lock flag is written straight into the view, so each write is followed by
        // refreshMode for the canvas to take it up.
        view->locked = 1;
        canvas->refreshMode();
        // Keys other tests left held are let go first: the list is the process's.
        comp(box)->focusLost(juce::Component::focusChangedDirectly);
        // Cleared last, so that key releases sent by the line above don't count in the test.
        inputLog().heard.clear();
    }
    // The view and the preference are put back before the base class tears down, while view and
    // canvas can still be used. The autolock flag is cleared for every test, though only one sets
    // it.
    void TearDown() override
    {
        view->locked = 0;
        canvas->refreshMode();
        view->autolockunselected = 0;
        preferences_setlong("helpinlockedpatchers", int32_t(savedHelp));
        BoxMouseTest::TearDown();
    }
    // Makes a drag or release event that also carries the point of the press. Both points are
    // converted from the layer host to the box component. The moved flag is separate from the
    // distance, so a test can place the pointer 2 units from the press and still say that it
    // hasn't moved yet.
    juce::MouseEvent dragEvent(t_object *b, double x, double y, juce::ModifierKeys mods,
                               juce::Point<double> from, bool moved = true)
    {
        BoxComponent *bc = comp(b);
        auto local = [&](double px, double py) {
            return bc->getLocalPoint(canvas->getLayerHost(), host(px, py)).toFloat();
        };
        return gui_events::mouse_event(bc, local(x, y), mods, 0.0f, clock, local(from.x, from.y),
                                       clock, 1, moved);
    }
    t_object *box = nullptr;
    t_atom_long savedHelp = 0;
};

// With the box at (300, 100), the press at 310, 105 is heard as (10, 5), and the drag and release
// at 315, 108 as (15, 8).
TEST_F(BoxInput, APressDragAndReleaseReachTheObjectInBoxCoordinates)
{
    pressOn(box, 310, 105);
    comp(box)->mouseDrag(dragEvent(box, 315, 108, juce::ModifierKeys::leftButtonModifier, {310, 105}));
    releaseOn(box, 315, 108);
    // An ASSERT rather than an EXPECT, because the lines below index the first three entries.
    ASSERT_EQ((std::vector<std::string>{"mousedown", "mousedrag", "mouseup"}), selectors());
    const auto &h = inputLog().heard;
    EXPECT_NEAR(10, h[0].x, 0.5);
    EXPECT_NEAR(5, h[0].y, 0.5);
    EXPECT_NEAR(15, h[1].x, 0.5);
    EXPECT_NEAR(8, h[1].y, 0.5);
    // Released where the pointer is, not where it went down.
    EXPECT_NEAR(15, h[2].x, 0.5);
    EXPECT_NEAR(8, h[2].y, 0.5);
    EXPECT_EQ(16, h[0].modifiers);
}

// The pointer is 2 to the right of the press in all four cases, so the moved flag alone decides
// whether a drag is sent. The press and the release are heard either way.
TEST_F(BoxInput, NoDragIsSentTillThePointerHasMovedSinceThePress)
{
    const auto left = juce::ModifierKeys::leftButtonModifier;
    struct Case {
        const char *name;
        bool delta, moved;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"not moved yet", false, false, {"mousedown", "mouseup"}},
        {"moved", false, true, {"mousedown", "mousedrag", "mouseup"}},
        {"not moved yet, deltas", true, false, {"mousedown", "mouseup"}},
        {"moved, deltas", true, true, {"mousedown", "mousedragdelta", "mouseup"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // This field of the box picks the form of the drag: "mousedragdelta" when set, "mousedrag"
        // when not, never both.
        reinterpret_cast<t_jbox *>(box)->b_mousedragdelta = k.delta ? 1 : 0;
        inputLog().heard.clear();
        pressOn(box, 310, 105);
        comp(box)->mouseDrag(dragEvent(box, 312, 105, left, {310, 105}, k.moved));
        comp(box)->mouseUp(dragEvent(box, 312, 105, {}, {310, 105}, k.moved));
        EXPECT_EQ(k.heard, selectors());
    }
}

// The bits add up: left with shift is 16 + 2 = 18, left with ctrl 16 + 4 + 1 = 21, left with alt
// 16 + 8 = 24. The middle button alone is 64, without the left button's 16.
TEST_F(BoxInput, TheModifierMaskOfAPress)
{
    using M = juce::ModifierKeys;
    struct Case {
        const char *name;
        int flags;
        long mask;
    };
    const Case cases[] = {
        {"left", M::leftButtonModifier, 16},
        {"shift", M::leftButtonModifier | M::shiftModifier, 16 | 2},
        {"ctrl", M::leftButtonModifier | M::ctrlModifier, 16 | 4 | 1},
        {"alt", M::leftButtonModifier | M::altModifier, 16 | 8},
        {"middle", M::middleButtonModifier, 64},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        inputLog().heard.clear();
        comp(box)->mouseDown(on(box, 310, 105, M(k.flags)));
        releaseOn(box, 310, 105);
        ASSERT_FALSE(inputLog().heard.empty());
        EXPECT_EQ("mousedown", inputLog().heard[0].selector);
        // Bit 256 follows the keyboard's Caps Lock state and not the flags of the event, so it is
        // left out of the comparison.
        EXPECT_EQ(k.mask, inputLog().heard[0].modifiers & ~256L);
    }
}

// A non-zero answer uses up the click: neither the press nor its release follows. With an answer
// of 0 the object hears both as an ordinary click. In the "help with alt" row the object isn't
// asked at all: its answer would be 1, yet the press arrives. The last row shows that the
// preference changes nothing unless alt is down.
TEST_F(BoxInput, ALockedRightClickAsksForTheContextMenuFirst)
{
    struct Case {
        const char *name;
        t_ptr_int answer;
        bool help, alt;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"menu shown", 1, false, false, {"boxcontextmenu"}},
        {"no menu", 0, false, false, {"boxcontextmenu", "mousedown", "mouseup"}},
        {"help with alt", 1, true, true, {"mousedown", "mouseup"}},
        {"help without alt", 1, true, false, {"boxcontextmenu"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        inputLog().heard.clear();
        inputLog().contextAnswer = k.answer;
        preferences_setlong("helpinlockedpatchers", k.help ? 1 : 0);
        juce::ModifierKeys mods(juce::ModifierKeys::rightButtonModifier |
                                (k.alt ? juce::ModifierKeys::altModifier : 0));
        comp(box)->mouseDown(on(box, 310, 105, mods));
        releaseOn(box, 310, 105);
        EXPECT_EQ(k.heard, selectors());
        // The row with help and alt has no context menu entry, so the mask is checked only where
        // there is one. A right click must carry both bits, 32 and 128.
        if (!inputLog().heard.empty() && inputLog().heard[0].selector == "boxcontextmenu") {
            EXPECT_EQ(32 | 128, inputLog().heard[0].modifiers & (32 | 128));
        }
    }
}

// The box is at (300, 200), so the press at 304, 203 is heard as (4, 3). The double click arrives
// under its plain name even for a multitouch class.
TEST_F(BoxInput, AMultitouchClassHearsOnlyTheMtFormsWithThePointerRecord)
{
    t_object *touch = patcher_fixture::make_box(p, "zpinputmt", 300, 200);
    canvas->addBoxComponent(touch);
    pressOn(touch, 304, 203);
    comp(touch)->mouseDrag(dragEvent(touch, 306, 204, juce::ModifierKeys::leftButtonModifier, {304, 203}));
    releaseOn(touch, 306, 204);
    comp(touch)->mouseDoubleClick(on(touch, 304, 203, {}, 2));
    ASSERT_EQ((std::vector<std::string>{"mt_mousedown", "mt_mousedrag", "mt_mouseup",
                                        "mousedoubleclick"}),
              selectors());
    const t_pointerinfo &down = inputLog().heard[0].pointer;
    EXPECT_EQ(ZOL_POINTER_MOUSE, down.type);
    EXPECT_EQ(0, down.index);
    EXPECT_NEAR(4, down.x, 0.5);
    EXPECT_NEAR(3, down.y, 0.5);
    EXPECT_EQ(16, down.modifiers & 16);
}

// The first half sends real events from a pen and then from the mouse. The second half calls the
// function that builds the record directly, for kinds and indices that no source here can supply.
TEST_F(BoxInput, ThePointerRecordNamesTheSourcesKindAndItsIndexSignExtended)
{
    juce::MouseInputSource *pen = penSource();
    if (!pen) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    t_object *touch = patcher_fixture::make_box(p, "zpinputmt", 300, 200);
    canvas->addBoxComponent(touch);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // A null source makes the event come from the mouse. The cast gives both list entries one
    // type, which the braced list needs.
    for (juce::MouseInputSource *source : {pen, static_cast<juce::MouseInputSource *>(nullptr)}) {
        comp(touch)->mouseDown(on(touch, 304, 203, left, 1, source));
        comp(touch)->mouseUp(on(touch, 304, 203, {}, 1, source));
    }
    // Entries 0 and 1 are the pen's press and release, 2 and 3 the mouse's, which is why the kinds
    // are read at 0 and 2.
    ASSERT_EQ((std::vector<std::string>{"mt_mousedown", "mt_mouseup", "mt_mousedown", "mt_mouseup"}),
              selectors());
    EXPECT_EQ(ZOL_POINTER_PEN, inputLog().heard[0].pointer.type);
    EXPECT_EQ(int64_t(pen->getIndex()), inputLog().heard[0].pointer.index);
    EXPECT_EQ(ZOL_POINTER_MOUSE, inputLog().heard[2].pointer.type);

    // Touch sources this toolkit makes only on other systems; the record is the same there.
    using Kind = juce::MouseInputSource::InputSourceType;
    struct Case {
        const char *name;
        Kind kind;
        int index;
        int32_t type;
        int64_t recorded;
    };
    // The 32-bit index must keep its sign in the 64-bit field: -2 stays -2, where zero extension
    // would give 4294967294.
    const Case cases[] = {
        {"a finger", Kind::touch, 3, ZOL_POINTER_TOUCH, 3},
        {"a negative index", Kind::touch, -2, ZOL_POINTER_TOUCH, -2},
        {"the least index", Kind::pen, INT32_MIN, ZOL_POINTER_PEN, int64_t(INT32_MIN)},
        {"the mouse", Kind::mouse, 0, ZOL_POINTER_MOUSE, 0},
    };
    // The event's point (1, 2) and empty modifiers differ from the (4.5, 3.25) and 18 passed to
    // the call, so the checks show that the record takes those from the arguments and only
    // pressure, orientation, rotation and tilt from the event. Those five values all differ, so
    // swapped fields would be noticed, and they are exact in binary, so they can be compared with
    // EXPECT_EQ.
    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {1, 2}, {}, 0.25f,
                             1.5f, 0.75f, 0.125f, -0.5f, comp(touch), comp(touch), clock, {1, 2},
                             clock, 1, false);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const t_pointerinfo r = boxcomponent_pointerrecord(k.kind, k.index, {4.5, 3.25}, 18, e);
        EXPECT_EQ(k.type, r.type);
        EXPECT_EQ(k.recorded, r.index);
        EXPECT_EQ(4.5, r.x);
        EXPECT_EQ(3.25, r.y);
        EXPECT_EQ(18, r.modifiers);
        EXPECT_EQ(0.25, r.pressure);
        EXPECT_EQ(1.5, r.orientation);
        EXPECT_EQ(0.75, r.rotation);
        EXPECT_EQ(0.125, r.tiltx);
        EXPECT_EQ(-0.5, r.tilty);
    }
}

// Two pointers are down at once and the pen, pressed last, is released first. The mouse's release
// must still arrive after that, although the view locks itself around a press and another pointer
// has already gone up.
TEST_F(BoxInput, AMultitouchBoxThatAutolocksHearsTheReleaseOfEveryPointer)
{
    juce::MouseInputSource *pen = penSource();
    if (!pen) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    t_object *touch = patcher_fixture::make_box(p, "zpinputmt", 300, 200);
    canvas->addBoxComponent(touch);
    // Autolock concerns an unlocked view, so the lock that SetUp applied is taken off first.
    view->locked = 0;
    canvas->refreshMode();
    view->autolockunselected = 1;
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    struct Step {
        const char *what;
        bool pen, down;
        std::string heard;
    };
    const Step steps[] = {
        {"mouse down", false, true, "mt_mousedown"},
        {"pen down", true, true, "mt_mousedown"},
        {"pen up", true, false, "mt_mouseup"},
        {"mouse up", false, false, "mt_mouseup"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // Cleared at each step, so the comparison below demands exactly one message per event.
        inputLog().heard.clear();
        const juce::MouseEvent e = on(touch, 304, 203, s.down ? left : juce::ModifierKeys(), 1,
                                      s.pen ? pen : nullptr);
        if (s.down)
            comp(touch)->mouseDown(e);
        else
            comp(touch)->mouseUp(e);
        EXPECT_EQ(std::vector<std::string>{s.heard}, selectors());
    }
}

// Each delta is measured from the previous drag, not from the press. 310 to 314 gives (4, 0), the
// same point again gives (0, 0) and sends nothing, and 105 to 102 gives (0, -3), with x back at 0
// rather than 4. The release happens at 320, 120 but is reported at the press point, (10, 5).
TEST_F(BoxInput, DragDeltasSkipZeroStepsAndTheReleaseComesFromThePress)
{
    reinterpret_cast<t_jbox *>(box)->b_mousedragdelta = 1;
    const auto left = juce::ModifierKeys::leftButtonModifier;
    pressOn(box, 310, 105);
    comp(box)->mouseDrag(dragEvent(box, 314, 105, left, {310, 105}));
    comp(box)->mouseDrag(dragEvent(box, 314, 105, left, {310, 105}));
    comp(box)->mouseDrag(dragEvent(box, 314, 102, left, {310, 105}));
    comp(box)->mouseUp(dragEvent(box, 320, 120, {}, {310, 105}));
    ASSERT_EQ((std::vector<std::string>{"mousedown", "mousedragdelta", "mousedragdelta", "mouseup"}),
              selectors());
    const auto &h = inputLog().heard;
    const double zoom = 1.0;
    EXPECT_NEAR(4 * zoom, h[1].x, 0.5);
    EXPECT_NEAR(0, h[1].y, 0.5);
    EXPECT_NEAR(0, h[2].x, 0.5);
    EXPECT_NEAR(-3 * zoom, h[2].y, 0.5);
    // Released where the press was.
    EXPECT_NEAR(10, h[3].x, 0.5);
    EXPECT_NEAR(5, h[3].y, 0.5);
}

// The log keeps the wheel's vertical delta in y, so the 0.5 given to the component must reach the
// object unscaled.
TEST_F(BoxInput, TheWheelGoesToALockedBoxObject)
{
    comp(box)->mouseWheelMove(on(box, 310, 105, {}), juce::MouseWheelDetails{0, 0.5f, false, false, false});
    ASSERT_EQ((std::vector<std::string>{"mousewheel"}), selectors());
    EXPECT_NEAR(0.5, inputLog().heard[0].y, 1e-6);
}

// 'j' is pressed twice and sends "key" twice, but it counts as one held key and so gets a single
// "keyup". Entries 3 and 4 are therefore 'k' and then 'j'.
TEST_F(BoxInput, AHeldKeyRepeatsItsKeyAndIsReleasedOnce)
{
    const juce::KeyPress a('j', {}, 'j');
    const juce::KeyPress b('k', {}, 'k');
    comp(box)->keyPressed(a);
    comp(box)->keyPressed(a);
    comp(box)->keyPressed(b);
    // Neither key is down on the display: both are released, the newest first.
    comp(box)->keyStateChanged(false);
    comp(box)->keyStateChanged(false);
    // The releases depend on the real keyboard state, so the test first makes sure that neither
    // key is physically down.
    ASSERT_FALSE(juce::KeyPress::isKeyCurrentlyDown('j') || juce::KeyPress::isKeyCurrentlyDown('k'));
    ASSERT_EQ((std::vector<std::string>{"key", "key", "key", "keyup", "keyup"}), selectors());
    EXPECT_EQ('k', int(inputLog().heard[3].x));
    EXPECT_EQ('j', int(inputLog().heard[4].x));
}

// No keyStateChanged comes in here: losing the focus is enough to release both keys. The second
// call finds none held and adds nothing, so there are two releases and not four.
TEST_F(BoxInput, LosingTheFocusReleasesEveryHeldKey)
{
    comp(box)->keyPressed(juce::KeyPress('x', {}, 'x'));
    comp(box)->keyPressed(juce::KeyPress('y', {}, 'y'));
    comp(box)->focusLost(juce::Component::focusChangedDirectly);
    comp(box)->focusLost(juce::Component::focusChangedDirectly);
    EXPECT_EQ((std::vector<std::string>{"key", "key", "keyup", "keyup"}), selectors());
}

}  // namespace boxcomponent_input_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* A box component's operations on a real patcher view: when its text may be edited, the open
   editor's text, caret and region, the box's key filter, the inspector band, the progress bar
   and the contained component inside the frame margin, the lock and presentation switches, and
   what its object hears when the component goes. */
#include <cmath>

#include <gtest/gtest.h>

#include "support/gui/mouse_events.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_jdisplay.h"

namespace {

using textfield_fixture::TextfieldTest;

// What the listening box's object heard, with the view it was given.
struct OpsHeard {
    // Each call to ops_record appends one entry here and one to views, so entry n of both lists
    // belongs to the same call. Comparing a whole list checks the order and the number of calls at
    // once.
    std::vector<std::string> events;
    std::vector<t_object *> views;
    t_atom_long character = -1;  // the key filter's rewrite of the character; -1: none
    // Makes ops_keyfilter return null, which filterKey reports as false.
    bool refuse = false;
};

// One record shared by every box of the class and by the test bodies, since the object's methods
// are plain functions with no link to the fixture. It outlives each test, so it has to be cleared
// before the step whose messages are checked.
OpsHeard &ops_heard()
{
    static OpsHeard h;
    return h;
}

// The box record comes first, so the object's address can also be read as a t_jbox, as the locking
// test does to set b_canhilite.
struct OpsBox {
    t_jbox box;
};

// Which picks the name to record. It must agree with the message name given in ops_class:
// ops_record<1> is registered for "patcherview_notify_locked" and records names[1], the same
// string.
template <int Which>
void *ops_record(OpsBox *, t_object *view) noexcept
{
    static const char *const names[] = {"freepatcherview", "patcherview_notify_locked",
                                        "patcherview_notify_presentation"};
    ops_heard().events.push_back(names[Which]);
    ops_heard().views.push_back(view);
    return nullptr;
}

void *ops_keyfilter(OpsBox *, t_object *, t_atom_long *, t_atom_long *,
                    t_atom_long *character) noexcept
{
    // A negative setting leaves the caller's character alone, while 0 or more overwrites it
    // through the pointer.
    if (ops_heard().character >= 0) *character = ops_heard().character;
    // The answer is a truth value carried in a pointer. It goes through t_ptr_int so that the
    // integer has the pointer's width before the cast.
    return reinterpret_cast<void *>(t_ptr_int(ops_heard().refuse ? 0 : 1));
}

void ops_free(OpsBox *x) noexcept
{
    jbox_free(&x->box);
}

// Declared early because ops_new needs the class to allocate from, and ops_class needs ops_new to
// build it.
t_class *ops_class();

void *ops_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<OpsBox *>(object_alloc(ops_class()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, ZOL_JBOX_TEXTFIELD, ac, av) != ZOL_ERR_NONE) return x;
    // Comes last, once jbox_new has filled in the box record.
    jbox_ready(&x->box);
    return x;
}

// The class is built on the first call and the same pointer is returned afterwards, so SetUp can
// call this for each test without registering the name twice.
t_class *ops_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpopsbox", as_method(ops_new), as_method(ops_free),
                                  sizeof(OpsBox), nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(made, ZOL_JBOX_TEXTFIELD);
        // These methods take raw pointers rather than atoms, hence ZOL_ARG_CANT. Their parameter
        // lists must match what the caller passes, as nothing checks them.
        class_addmethod(made, as_method(ops_record<0>), "freepatcherview", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(ops_record<1>), "patcherview_notify_locked",
                        ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(ops_record<2>), "patcherview_notify_presentation",
                        ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(ops_keyfilter), "keyfilter", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Adds the listening class and zoom helpers to TextfieldTest. Tests that change the lock, the zoom
// or the presentation mode in a loop set or restore it themselves, so that each row starts from a
// known state.
class BoxOperations : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        ops_class();
        ops_heard() = {};
    }
    void TearDown() override
    {
        // Switched off while the view still exists, before the base fixture takes its parts down.
        object_attr_setlong(view, gensym("autolockunselected"), 0);
        ops_heard() = {};
        TextfieldTest::TearDown();
    }
    // Sets the attribute alone. A test that reads component bounds afterwards calls grow, which
    // brings them up to date.
    void zoom(double z) { object_attr_setfloat(view, gensym("zoomfactor"), z); }
    // The component placed at its zoom; what lies inside its frame margin, 7 units rounded
    // half away from zero.
    juce::Rectangle<int> grow(BoxComponent *c, double z)
    {
        c->updateBounds();
        // At zoom 1.5 the margin is 7 * 1.5 = 10.5, rounded to 11 pixels; truncation would give
        // 10. At zoom 2 it is 14.
        return c->getLocalBounds().reduced(int(std::lround(7 * z)));
    }
    // An event on the component at a point of the patcher.
    juce::MouseEvent eventAt(BoxComponent *c, juce::Point<double> patcherPoint)
    {
        // The point takes two steps: from patcher units to a pixel of the layer host, then to the
        // component's own coordinates. The zoom is handled by the first step, so callers can use
        // the same patcher point at any zoom.
        const juce::Point<int> pixel = canvas->mapFromPatcher(patcherPoint);
        const juce::Point<float> at = c->getLocalPoint(canvas->getLayerHost(), pixel).toFloat();
        return gui_events::still_event(c, at, {}, 0.0f, juce::Time::getCurrentTime(), 1);
    }
    // Locks the view first, because a locked view lets the text be edited whatever the other
    // settings are. The view stays locked afterwards, and the result is null if no editor opened,
    // so callers assert on it.
    TextfieldTextEditor *openEditor(t_object *b)
    {
        lock(true);
        comp(b)->beginEditingText(nullptr);
        return editorOf(b);
    }
};

// The rows follow one rule: a locked view allows editing; an unlocked one allows it when the field
// has editwhenunlocked, or when autolock is on and the box is not selected.
TEST_F(BoxOperations, EditingMayBeginByLockAndBoxSettings)
{
    struct Case {
        const char *name;
        bool locked, editWhenUnlocked, selected, autolock, may;
    };
    const Case cases[] = {
        {"locked view", true, false, false, false, true},
        {"locked view, selected", true, false, true, false, true},
        {"unlocked, edit when unlocked", false, true, true, false, true},
        {"unlocked, unselected, autolock", false, false, false, true, true},
        {"unlocked, selected, autolock", false, false, true, true, false},
        {"unlocked, unselected", false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = boxOf("zptextbox", "text");
        // This setting belongs to the box's text field, not to the box, so it is set on the object
        // from jbox_get_textfield.
        object_attr_setlong(jbox_get_textfield(b), gensym("editwhenunlocked"), c.editWhenUnlocked);
        object_attr_setlong(view, gensym("autolockunselected"), c.autolock);
        lock(c.locked);
        // Selected after the lock switch, so the box is in the row's state when the question is
        // asked, whatever the switch did to the selection.
        if (c.selected) canvas->getSelectedBoxes().addToSelection(comp(b));
        EXPECT_EQ(c.may, comp(b)->canBeginEditing());
        // The question and the attempt must agree, and a refused attempt must leave no editor
        // behind, which the next line checks.
        EXPECT_EQ(c.may, comp(b)->beginEditingText(nullptr));
        EXPECT_EQ(c.may, editorOf(b) != nullptr);
        // The editor is closed and the selection emptied before the box is freed, so neither still
        // refers to it when the next row begins.
        canvas->finishBoxEditing();
        canvas->getSelectedBoxes().deselectAll();
        lock(false);
        object_free(b);
    }
}

TEST_F(BoxOperations, EditorTextCaretAndRegion)
{
    t_object *b = boxOf("zptextbox", "abc");
    BoxComponent *c = comp(b);
    c->setEditorText("nothing open");  // no editor: nothing happens
    c->setHighlightedTextRegion(0, -1);
    TextfieldTextEditor *editor = openEditor(b);
    ASSERT_NE(nullptr, editor);
    c->setEditorText("hello world");
    EXPECT_EQ("hello world", editor->getText());
    // New text puts the caret at its end: "hello world" has 11 characters.
    EXPECT_EQ(11, editor->getCaretPosition());
    c->setCaretPosition(3);
    EXPECT_EQ(3, editor->getCaretPosition());
    struct Case {
        int start, length, from, to;
    };
    // A negative length, be it -1 or -5, runs to the end of the text. An end past the text is cut:
    // 9 + 10 = 19 becomes 11. A negative start becomes 0 before the length is added, so -3 with
    // length 2 gives 0 to 2.
    const Case cases[] = {
        {2, 3, 2, 5}, {4, -1, 4, 11}, {0, -5, 0, 11}, {9, 10, 9, 11}, {6, 0, 6, 6}, {-3, 2, 0, 2},
    };
    for (const Case &r : cases) {
        SCOPED_TRACE(testing::Message() << r.start << ", " << r.length);
        c->setHighlightedTextRegion(r.start, r.length);
        EXPECT_EQ(juce::Range<int>(r.from, r.to), editor->getHighlightedRegion());
    }
    // The same request by message, as two integers: start 6, length -1. The last row left 0 to 2
    // highlighted, so 6 to 11 can only come from this message.
    t_atom av[2];
    atom_setlong(&av[0], 6);
    atom_setlong(&av[1], -1);
    t_atom rv;
    EXPECT_EQ(ZOL_ERR_NONE,
              object_method_typed(view, gensym("seteditboxhighlightedregion"), 2, av, &rv));
    EXPECT_EQ(juce::Range<int>(6, 11), editor->getHighlightedRegion()) << "the view's message";
    canvas->finishBoxEditing();
}

TEST_F(BoxOperations, KeysAndClipboardReachTheOpenEditor)
{
    t_object *b = boxOf("zptextbox", "abc");
    BoxComponent *c = comp(b);
    lock(true);
    // Nothing open: the clipboard calls do nothing, a key opens the editor and types.
    c->copyText();
    c->deleteText();
    EXPECT_FALSE(c->hasTextSelection());
    // With no editor open, this call must both open one and pass the key on. It relies on the view
    // being locked, which is when editing may begin.
    c->keyToEditor(juce::KeyPress('x', {}, 'x'));
    TextfieldTextEditor *editor = c->getTextfieldComponent()->getEditor();
    ASSERT_NE(nullptr, editor);
    // Replaces whatever the first key left in the field, so the texts below do not depend on it.
    // The caret is now at the end, which is why "!" is appended.
    c->setEditorText("hello world");
    c->keyToEditor(juce::KeyPress('!', {}, '!'));
    EXPECT_EQ("hello world!", editor->getText());

    c->setHighlightedTextRegion(0, 5);
    EXPECT_TRUE(c->hasTextSelection());
    // A known text goes on the clipboard first, so finding "hello" there proves that copyText
    // wrote it.
    juce::SystemClipboard::copyTextToClipboard("before");
    c->copyText();
    EXPECT_EQ("hello", juce::SystemClipboard::getTextFromClipboard());
    c->cutText();
    EXPECT_EQ(" world!", editor->getText());
    EXPECT_FALSE(c->hasTextSelection());
    // Position 7 is the end of " world!", so the "hello" that was cut is pasted after it.
    c->setCaretPosition(7);
    c->pasteText();
    EXPECT_EQ(" world!hello", editor->getText());
    c->setCaretPosition(0);
    // With nothing selected, deleteText removes the character after the caret, here the leading
    // space.
    c->deleteText();
    EXPECT_EQ("world!hello", editor->getText());
    canvas->finishBoxEditing();
    lock(false);
}

TEST_F(BoxOperations, KeyFilterLeavesNoControlCharacter)
{
    t_object *b = boxOf("zpopsbox", "");
    BoxComponent *c = comp(b);
    const juce::KeyPress pressed('A', juce::ModifierKeys::shiftModifier, 'A');
    // For each of these characters the filter's rewrite ends as 0, while the key still passes and
    // keeps its code and modifiers. Shortcuts that go by key code therefore still work.
    for (t_atom_long cleared : {1, 4, 11, 12, 16, 28, 29, 30, 31, 127}) {
        SCOPED_TRACE(cleared);
        ops_heard().character = cleared;
        // A fresh copy for each round, because filterKey rewrites the key it is given.
        juce::KeyPress key = pressed;
        EXPECT_TRUE(c->filterKey(key));
        EXPECT_EQ(0, int(key.getTextCharacter()));
        EXPECT_EQ(pressed.getKeyCode(), key.getKeyCode());
        EXPECT_TRUE(key.getModifiers().isShiftDown());
    }
    // Tab, return and escape are control characters too, but they come through unchanged, as does
    // a printable letter.
    for (t_atom_long kept : {9, 13, 27, int('x')}) {
        SCOPED_TRACE(kept);
        ops_heard().character = kept;
        juce::KeyPress key = pressed;
        EXPECT_TRUE(c->filterKey(key));
        EXPECT_EQ(int(kept), int(key.getTextCharacter()));
    }
    ops_heard().refuse = true;
    juce::KeyPress refused = pressed;
    EXPECT_FALSE(c->filterKey(refused));

    // Typed into the open editor, a key whose character was taken away adds nothing.
    ops_heard() = {};
    ops_heard().character = 127;
    TextfieldTextEditor *editor = openEditor(b);
    ASSERT_NE(nullptr, editor);
    comp(b)->setEditorText("ab");
    // The editor asks the box's filter itself, so the letter typed here becomes 127, is cleared to
    // 0 and inserts nothing.
    editor->keyPressed(juce::KeyPress('Q', juce::ModifierKeys(), 'q'));
    EXPECT_EQ("ab", editor->getText());
    ops_heard().character = -1;
    editor->keyPressed(juce::KeyPress('Q', juce::ModifierKeys(), 'q'));
    EXPECT_EQ("abq", editor->getText()) << "an untouched key still types";
    canvas->finishBoxEditing();

    // Without a filter the key passes as it came.
    t_object *plain = boxOf("newobj", "zptest plain", 200, 200);
    // The text character 2 is a control character, yet it stays, as the whole key is compared
    // below.
    juce::KeyPress key('B', juce::ModifierKeys::ctrlModifier, 2);
    EXPECT_TRUE(comp(plain)->filterKey(key));
    EXPECT_EQ(juce::KeyPress('B', juce::ModifierKeys::ctrlModifier, 2), key);
}

TEST_F(BoxOperations, InspectorZoneIsABandAlongTheLeftEdge)
{
    // The box at (20, 20), 100 by 20: the band is 6 wide, inset 3.4 at top and bottom.
    t_object *b = boxOf("zptextbox", "x", 20, 20);
    BoxComponent *c = comp(b);
    struct Case {
        double x, y;
        bool over;
    };
    // The band covers x from 20 up to but not including 26, and y from 23.4 to 36.6. So 25 is in
    // and 26 is out; at the top 23 is out and 24 in, at the bottom 36 is in and 37 out.
    const Case cases[] = {
        {20, 24, true},  {25, 24, true},  {26, 24, false}, {19, 24, false},
        {21, 23, false}, {21, 36, true},  {21, 37, false}, {60, 30, false},
    };
    // The same patcher points give the same answers at both zooms, so the band must grow with the
    // box.
    for (double z : {1.0, 2.0}) {
        zoom(z);
        // Called for its update of the component's bounds; the rectangle it returns is not needed
        // here.
        grow(c, z);
        for (const Case &k : cases) {
            SCOPED_TRACE(testing::Message() << "zoom " << z << " at " << k.x << ", " << k.y);
            EXPECT_EQ(k.over, c->isOverInspectorZone(eventAt(c, {k.x, k.y})));
        }
    }
}

TEST_F(BoxOperations, ProgressBarFillsTheBoxInsideTheMargin)
{
    t_object *b = boxOf("zptextbox", "busy");
    double fill[4] = {0.9, 0.9, 0.2, 1.0};
    object_attr_setdouble_array(b, gensym("bgcolor"), 4, fill);
    // The expected colour starts from what the box reports, not from the values just set, so any
    // conversion on the way counts for both sides.
    double bg[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(b, gensym("bgcolor"), 4, bg);
    const juce::Colour want =
        juce::Colour::fromFloatRGBA(float(bg[0]), float(bg[1]), float(bg[2]), float(bg[3]))
            .contrasting(1.0f)
            .withAlpha(juce::uint8(127));
    for (double z : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(z);
        zoom(z);
        BoxComponent *c = comp(b);
        const juce::Rectangle<int> inside = grow(c, z);
        // The bar reads its progress from this variable, so it must outlive the bar. stopProgress
        // deletes the bar before the round ends.
        double value = 0.5;
        ASSERT_TRUE(c->startProgress(&value));
        // Turns null when the component is deleted, which lets the test tell a deleted bar from a
        // hidden one after stopProgress.
        juce::Component::SafePointer<juce::Component> bar(c->getProgressBar());
        ASSERT_NE(nullptr, bar.getComponent());
        EXPECT_EQ(inside, bar->getBounds());
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(want, bar->findColour(juce::ProgressBar::foregroundColourId));
        // A background with no alpha leaves the box visible behind the unfilled part of the bar.
        EXPECT_EQ(0, bar->findColour(juce::ProgressBar::backgroundColourId).getAlpha());
        EXPECT_FALSE(c->startProgress(&value)) << "made once";
        grow(c, z);
        // The expected bounds are computed again from the wider component, since "inside" was
        // taken before the resize.
        c->setSize(c->getWidth() + 10, c->getHeight());
        EXPECT_EQ(c->getLocalBounds().reduced(int(std::lround(7 * z))), bar->getBounds())
            << "follows a resize";
        c->stopProgress();
        EXPECT_EQ(nullptr, bar.getComponent());
        EXPECT_EQ(nullptr, c->getProgressBar());
    }
}

TEST_F(BoxOperations, ContainedComponentPlacementFollowsTheTransformFlag)
{
    t_object *b = boxOf("zptextbox", "held", 20, 20);
    for (double z : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(z);
        zoom(z);
        BoxComponent *c = comp(b);
        const juce::Rectangle<int> inside = grow(c, z);
        // Lives on the stack, so it has to be released before the round ends. A component that is
        // still held when its box component goes is deleted by it.
        juce::Component native;
        c->setContainedComponent(&native, true);
        EXPECT_EQ(c, native.getParentComponent());
        // With the flag set, the bounds stay in unscaled units and the transform does the zooming:
        // at zoom 2 the rectangle 7, 7, 100, 20 covers 14, 14, 200, 40 in pixels.
        EXPECT_EQ(juce::Rectangle<int>(7, 7, 100, 20), native.getBounds());
        EXPECT_EQ(juce::AffineTransform::scale(float(z)), native.getTransform());
        // Handing in the same component with the flag off must also remove the earlier transform.
        // The bounds are then real pixels, starting at 11 for zoom 1.5, where scaling would give
        // 10.5.
        c->setContainedComponent(&native, false);
        EXPECT_TRUE(native.getTransform().isIdentity());
        EXPECT_EQ(inside, native.getBounds());
        c->releaseContainedComponent();
        EXPECT_EQ(nullptr, native.getParentComponent());
        EXPECT_EQ(nullptr, c->getContainedComponent());
    }
}

TEST_F(BoxOperations, ContainedComponentTakesClicksOnlyWhileLocked)
{
    t_object *b = boxOf("zptextbox", "held");
    BoxComponent *c = comp(b);
    juce::Component native;
    // Differs from JUCE's default of true for both, so putting back the default instead of the
    // saved settings would show.
    native.setInterceptsMouseClicks(true, false);  // its own settings
    auto clicks = [&native] {
        bool self = false, children = false;
        native.getInterceptsMouseClicks(self, children);
        return std::make_pair(self, children);
    };
    c->setContainedComponent(&native, true);
    EXPECT_EQ(std::make_pair(false, false), clicks()) << "unlocked";
    lock(true);
    EXPECT_EQ(std::make_pair(true, false), clicks()) << "locked: its own settings back";
    lock(false);
    EXPECT_EQ(std::make_pair(false, false), clicks());
    c->releaseContainedComponent();
    EXPECT_EQ(std::make_pair(true, false), clicks()) << "released: its own settings back";

    lock(true);
    c->setContainedComponent(&native, false);
    EXPECT_EQ(std::make_pair(true, false), clicks()) << "handed in while locked";
    c->releaseContainedComponent();
}

TEST_F(BoxOperations, GoingTellsTheObjectAndDeletesWhatItStillHolds)
{
    for (bool released : {false, true}) {
        SCOPED_TRACE(released ? "released" : "held");
        ops_heard() = {};
        t_object *b = boxOf("zpopsbox", "");
        // Allocated on the heap because the box component deletes it when it goes. The safe
        // pointer then reads null without touching freed memory.
        juce::Component::SafePointer<juce::Component> handed(new juce::Component());
        object_method(view, gensym("setcontainedcomponent"), b, handed.getComponent());
        if (released) object_method(view, gensym("forgetcontainedcomponent"), b);
        // Cleared again after the setup messages, so that what is recorded comes from the removal
        // alone.
        ops_heard() = {};
        canvas->removeBoxComponent(b);
        EXPECT_EQ(std::vector<std::string>{"freepatcherview"}, ops_heard().events);
        EXPECT_EQ(std::vector<t_object *>{view}, ops_heard().views);
        EXPECT_EQ(released, handed.getComponent() != nullptr);
        // A released component is the test's to delete. In the held round the pointer is already
        // null, and deleting null does nothing.
        delete handed.getComponent();
        object_free(b);
    }
}

TEST_F(BoxOperations, LockingSetsTheFocusWishAndEndsAnOpenEdit)
{
    // An unlocked view wants the focus for each box; a locked one wants it only for a box with
    // b_canhilite set.
    struct Case {
        bool locked, canhilite, wants;
    };
    const Case cases[] = {
        {false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "locked " << k.locked << " canhilite " << k.canhilite);
        t_object *b = boxOf("zpopsbox", "");
        reinterpret_cast<t_jbox *>(b)->b_canhilite = k.canhilite;  // read-only to users
        // Starts from the opposite state so that the next switch is a real change. The record is
        // cleared in between, leaving one notice to count.
        lock(!k.locked);
        ops_heard() = {};
        lock(k.locked);
        EXPECT_EQ(k.wants, comp(b)->getWantsKeyboardFocus());
        EXPECT_EQ(k.wants, comp(b)->getMouseClickGrabsKeyboardFocus());
        EXPECT_EQ(std::vector<std::string>{"patcherview_notify_locked"}, ops_heard().events);
        lock(false);
        object_free(b);
    }

    t_object *b = boxOf("zptextbox", "abc");
    object_attr_setlong(jbox_get_textfield(b), gensym("editwhenunlocked"), 1);
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    ASSERT_TRUE(comp(b)->isEditingText());
    // A locked view would let an edit begin, but the switch itself still closes one that is
    // already open, and the canvas forgets its editing box.
    lock(true);
    EXPECT_FALSE(comp(b)->isEditingText()) << "locking ends the edit";
    EXPECT_EQ(nullptr, canvas->getEditingBox());
}

TEST_F(BoxOperations, PresentationChangeShowsWhatThatViewShows)
{
    // Outside presentation mode a box is shown whether or not it is included; inside it, only an
    // included one is.
    struct Case {
        bool presentation, included, shown;
    };
    const Case cases[] = {
        {true, false, false}, {true, true, true}, {false, false, true}, {false, true, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "presentation " << k.presentation << " included "
                                        << k.included);
        t_object *b = boxOf("zpopsbox", "");
        object_attr_setlong(b, gensym("presentation"), k.included);
        object_attr_setlong(view, gensym("presentation"), k.presentation);
        BoxComponent *c = comp(b);
        // Brings any fade started by the mode switch to its end, so that it cannot change the
        // visibility or alpha set up below.
        juce::Desktop::getInstance().getAnimator().cancelAnimation(c, true);
        // Starts from the opposite of the expected visibility and from a partial alpha, so
        // presentationChanged has to set both itself.
        c->setVisible(!k.shown);
        c->setAlpha(0.25f);
        ops_heard() = {};
        c->presentationChanged();
        EXPECT_EQ(k.shown, c->isVisible());
        EXPECT_EQ(1.0f, c->getAlpha());
        EXPECT_EQ(std::vector<std::string>{"patcherview_notify_presentation"}, ops_heard().events);
        EXPECT_EQ(std::vector<t_object *>{view}, ops_heard().views);
        object_attr_setlong(view, gensym("presentation"), 0);
        object_free(b);
    }
    // The view's switch tells every box once.
    t_object *b = boxOf("zpopsbox", "");
    ops_heard() = {};
    object_attr_setlong(view, gensym("presentation"), 1);
    // Setting the value it already has is no change, so the box still hears one notice.
    object_attr_setlong(view, gensym("presentation"), 1);
    EXPECT_EQ(std::vector<std::string>{"patcherview_notify_presentation"}, ops_heard().events);
    object_attr_setlong(view, gensym("presentation"), 0);
    object_free(b);
}

}  // namespace

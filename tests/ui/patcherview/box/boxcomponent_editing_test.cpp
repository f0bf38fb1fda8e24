// SPDX-License-Identifier: GPL-3.0-or-later
/* A box component's text editing around the editor's own calls, on a real patcher view: the
   typed text handed to the box, an edit dismissed without a commit, the component brought to
   the front when an edit begins and the keyboard focus given back when it ends, characters
   clicked in the text, which boxes take double clicks, pointers down on the box, and repaints
   inside the frame margin. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gui/mouse_events.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_windows.h"

namespace {
namespace boxcomponent_editing_test {

using textfield_fixture::TextfieldTest;

// Written by ui_mousedownonchar and compared by the clicked-character test. SetUp and TearDown
// both empty it, so entries from one test never reach the next.
std::vector<std::string> &calls()
{
    static std::vector<std::string> list;
    return list;
}

// The double-click test asks whether a class has a method under some name, not what it does, so
// one function that ignores its object serves under both names.
void *answer_nothing(t_object *) noexcept
{
    return nullptr;
}

// Held objects of object boxes: 0 answers "dblclick", 1 "mousedoubleclick".
template <int Which>
t_class *held_class();

// Constructor and class refer to each other: the class needs this function's address, and this
// function needs the class to allocate from. The forward declaration above breaks that circle.
template <int Which>
void *held_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(held_class<Which>());
}

template <int Which>
t_class *held_class()
{
    // The static is built at the first call for each value of Which. SetUp calls this before every
    // test, yet the class is created and registered once.
    static t_class *c = [] {
        t_class *made = class_new(Which == 0 ? "zpdblheld" : "zpmdblheld",
                                  as_method(held_new<Which>), nullptr, sizeof(t_object), nullptr,
                                  ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(answer_nothing),
                        Which == 0 ? "dblclick" : "mousedoubleclick", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// User-interface boxes with a text field: 0 answers "mousedoubleclick", 1 "dblclick", 2
// "mousedownonchar".
struct UiBox {
    // The box record is the first member, so the pointer from object_alloc, the UiBox and its
    // t_jbox share one address.
    t_jbox box;
};

// Joins both numbers into one entry, so a test compares name, order and values at once: index 2
// and extra 7 become "mousedownonchar 2 7".
void *ui_mousedownonchar(UiBox *, long index, long extra) noexcept
{
    calls().push_back("mousedownonchar " + std::to_string(index) + " " + std::to_string(extra));
    return nullptr;
}

void ui_free(UiBox *x) noexcept
{
    jbox_free(&x->box);
}

template <int Which>
t_class *ui_class();

template <int Which>
void *ui_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<UiBox *>(object_alloc(ui_class<Which>()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, ZOL_JBOX_TEXTFIELD, ac, av) != ZOL_ERR_NONE) return x;
    // Comes last, once jbox_new has filled in the record.
    jbox_ready(&x->box);
    return x;
}

template <int Which>
t_class *ui_class()
{
    static const char *const names[] = {"zpuimdbl", "zpuidbl", "zpuichar"};
    static t_class *c = [] {
        t_class *made = class_new(names[Which], as_method(ui_new<Which>), as_method(ui_free),
                                  sizeof(UiBox), nullptr, ZOL_ARG_GIMME, 0);
        // The same text field flag goes to jbox_new for each instance in ui_new, so class and box
        // agree that there is a field.
        jbox_initclass(made, ZOL_JBOX_TEXTFIELD);
        if (Which == 0)
            class_addmethod(made, as_method(answer_nothing), "mousedoubleclick", ZOL_ARG_CANT, 0);
        if (Which == 1)
            class_addmethod(made, as_method(answer_nothing), "dblclick", ZOL_ARG_CANT, 0);
        if (Which == 2)
            class_addmethod(made, as_method(ui_mousedownonchar), "mousedownonchar",
                            ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Repaints that reach the component, as its cached image hears of them.
struct RepaintRecorder : juce::CachedComponentImage {
    // The list belongs to the test and is only pointed to, so it must outlive the recorder.
    explicit RepaintRecorder(std::vector<juce::Rectangle<int>> *areas) : areas(areas) {}
    void paint(juce::Graphics &) override {}
    // A repaint of the whole component is noted as a rectangle of -1s, which equals no expected
    // area. A repaintInside that repainted everything would therefore fail the comparison instead
    // of passing as a large area.
    bool invalidateAll() override
    {
        areas->push_back({-1, -1, -1, -1});
        return true;
    }
    bool invalidate(const juce::Rectangle<int> &area) override
    {
        areas->push_back(area);
        // True lets the repaint go on to the window as it would without a cached image; false
        // would claim that the image deals with it alone.
        return true;
    }
    void releaseResources() override {}
    std::vector<juce::Rectangle<int>> *areas;
};

class BoxEditing : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        // The classes must be registered before a test makes boxes of them by name, as with
        // "zpuichar" or an object box holding "zpdblheld".
        held_class<0>();
        held_class<1>();
        ui_class<0>();
        ui_class<1>();
        ui_class<2>();
        calls().clear();
    }
    void TearDown() override
    {
        // The clue text and the view's attribute are changed by tests here, so both are put back
        // before the base class tears down, even when a test stopped at a failed assertion.
        jclue_settext(-1, "", "");
        object_attr_setlong(view, gensym("autolockunselected"), 0);
        calls().clear();
        TextfieldTest::TearDown();
    }
    // Gives c the keyboard focus; the display answers in its own time.
    static bool focus(juce::Component *c)
    {
        // A plain juce::Component does not want the keyboard focus by default, and
        // grabKeyboardFocus would then not settle on it.
        c->setWantsKeyboardFocus(true);
        c->grabKeyboardFocus();
        // Runs the message loop in steps of 5 ms, at most 500 times, so about two and a half
        // seconds. On a timeout the result is false and the caller's assertion reports it.
        for (int i = 0; i < 500 && !c->hasKeyboardFocus(false); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        return c->hasKeyboardFocus(false);
    }
    // Building a std::string from a null pointer is undefined, so null is read as the empty text.
    static std::string text(const char *s) { return s ? s : ""; }
};

TEST_F(BoxEditing, TypedTextReachesTheBoxWhichKeepsItsPlaceAndAShownClue)
{
    t_object *b = boxOf("zptextbox", "old");
    object_attr_setsym(b, gensym("annotation"), gensym("what it does"));
    BoxComponent *c = comp(b);
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "the clue shows the box" : "the clue shows something else");
        if (shown) c->updateClue();
        else c->clearClue();
        // Overwrites the clue in both passes. In the first pass "what it does" can then come back
        // only because setText refreshed the clue; in the second "elsewhere" must survive.
        jclue_settext(0, "elsewhere", "elsewhere");
        // Deliberately wrong bounds: the later match with targetBounds shows that setText put the
        // component back in its place.
        c->setBounds(0, 0, 5, 5);
        c->setText("new text");
        EXPECT_EQ("new text", textOf(b));
        EXPECT_EQ(c->targetBounds(), c->getBounds());
        EXPECT_EQ(shown ? "what it does" : "elsewhere", text(jclue_text()));
    }
}

TEST_F(BoxEditing, ADismissedEditEndsWithoutEnteringTheText)
{
    struct Case {
        const char *name;
        bool dismiss;
        std::vector<std::string> heard;
    };
    const Case cases[] = {{"dismissed", true, {}}, {"ended", false, {"enter"}}};
    // Never edited, so its wish for the keyboard focus is the reference for the edited box once
    // its edit is over.
    t_object *untouched = boxOf("message", "", 200, 200);
    lock(true);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        textfield_fixture::heard() = {};
        t_object *b = boxOf("message", "hello");
        BoxComponent *c = comp(b);
        ASSERT_TRUE(c->beginEditingText(nullptr));
        // Changes the text first, so that a dismissal has something to throw away and an ordinary
        // end has something to enter.
        type(b, "xy");
        ASSERT_EQ(c, canvas->getEditingBox());
        if (k.dismiss) c->dismissEditor();
        else c->endEditingText();
        EXPECT_FALSE(c->isEditingText());
        EXPECT_EQ(nullptr, canvas->getEditingBox());
        EXPECT_EQ(k.heard, textfield_fixture::heard().events);
        EXPECT_EQ(comp(untouched)->getWantsKeyboardFocus(), c->getWantsKeyboardFocus())
            << "the box wants the focus again as a box that never edited";
        // Fails if the first edit left any state behind that blocks another. This second edit is
        // dismissed before the box is freed.
        ASSERT_TRUE(c->beginEditingText(nullptr)) << "a new edit can begin";
        c->dismissEditor();
        object_free(b);
    }
    lock(false);
}

// A component taken away mid-edit drops the edit: the field no longer counts as edited. The
// canvas is hidden, so the editor never has the focus whose loss would end the edit first.
TEST_F(BoxEditing, AComponentGoingMidEditLeavesItsFieldUnedited)
{
    lock(true);
    canvas->setVisible(false);
    t_object *b = boxOf("message", "hello");
    BoxComponent *c = comp(b);
    ASSERT_TRUE(c->beginEditingText(nullptr));
    type(b, "xy");
    t_object *field = jbox_get_textfield(b);
    // Shows that the mark was set before the removal; without this the later check for 0 could
    // pass on a field that was never marked.
    ASSERT_EQ(1, object_attr_getlong(field, gensym("isediting")));
    // Emptied after the typing, so that what is heard from here on comes from the removal.
    textfield_fixture::heard() = {};
    // Takes away the component while the box object and its field live on, which is why the field
    // can still be asked afterwards. The pointer c is not used past this line; comp(b) is asked
    // again for the new component.
    canvas->removeBoxComponent(b);
    EXPECT_EQ(0, object_attr_getlong(field, gensym("isediting")));
    EXPECT_EQ(std::vector<std::string>{}, textfield_fixture::heard().events) << "nothing is entered";
    canvas->addBoxComponent(b);
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr)) << "a new component edits afresh";
    comp(b)->dismissEditor();
    object_free(b);
    canvas->setVisible(true);
    lock(false);
}

TEST_F(BoxEditing, BeginningAnEditBringsTheBoxToTheFront)
{
    t_object *back = boxOf("zptextbox", "back", 20, 20);
    t_object *front = boxOf("zptextbox", "front", 40, 25);
    lock(true);
    juce::Component *layer = comp(back)->getParentComponent();
    ASSERT_EQ(layer, comp(front)->getParentComponent());
    // False leaves the keyboard focus alone. The last child of a layer is painted on top, so the
    // next assertion makes sure that "back" really starts out covered.
    comp(front)->toFront(false);
    ASSERT_NE(comp(back), layer->getChildren().getLast());
    ASSERT_TRUE(comp(back)->beginEditingText(nullptr));
    EXPECT_EQ(comp(back), layer->getChildren().getLast());
    EXPECT_FALSE(comp(back)->hasKeyboardFocus(false)) << "the editor, not the box, has it";
    canvas->finishBoxEditing();
    lock(false);
}

// The three cases need a press at a known place, so the event is built from the field's own
// rectangle instead of fixed pixels. With "abcdef" the caret can stand from 0 to 6, and 6 is the
// place after the last letter.
TEST_F(BoxEditing, APressThatBeginsAnEditPutsTheCaretWhereItFell)
{
    struct Case {
        const char *name;
        bool selectAll;
        bool atEnd;  // the press falls past the text's end; else at its start
        int caret;   // -1: the whole text selected
    } cases[] = {
        {"past the end", false, true, 6},
        {"at the start", false, false, 0},
        {"a field that selects all", true, false, -1},
    };
    lock(true);
    double y = 20;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *b = boxOf("zptextbox", "abcdef", 20, y);
        // The boxes are not freed between cases, so each goes 30 units below the last, at 20, 50
        // and 80.
        y += 30;
        ASSERT_NE(nullptr, comp(b));
        object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), k.selectAll);
        TextfieldComponent *field = comp(b)->getTextfieldComponent();
        ASSERT_NE(nullptr, field);
        const juce::Rectangle<int> r = field->getBoundsInParent();
        // The right edge of a juce::Rectangle lies just outside it; one pixel less is the last
        // column still within the field.
        const juce::Point<int> at = k.atEnd ? juce::Point<int>(r.getRight() - 1, r.getCentreY())
                                            : juce::Point<int>(r.getX(), r.getCentreY());
        const juce::MouseEvent e =
            gui_events::still_event(comp(b), at.toFloat(), {}, 0.0f, juce::Time::getCurrentTime(), 1);
        ASSERT_TRUE(comp(b)->beginEditingText(&e));
        TextfieldTextEditor *editor = editorOf(b);
        ASSERT_NE(nullptr, editor);
        if (k.caret < 0) {
            EXPECT_EQ(juce::Range<int>(0, 6), editor->getHighlightedRegion());
        } else {
            // An empty selection is checked as well as the caret, since a caret at 6 could also be
            // the end of a selection over the whole text.
            EXPECT_TRUE(editor->getHighlightedRegion().isEmpty());
            EXPECT_EQ(k.caret, editor->getCaretPosition());
        }
        canvas->finishBoxEditing();
    }
    lock(false);
}

// The patcher's "selectbox" opens the box's text in its shown view, all of it selected.
TEST_F(BoxEditing, APatchersSelectBoxOpensTheTextWhollySelected)
{
    lock(true);
    t_object *b = boxOf("zptextbox", "abcdef");
    // The box must not be in an edit yet, or the check after "selectbox" would prove nothing.
    ASSERT_FALSE(comp(b)->isEditingText());
    t_atom a;
    atom_setobj(&a, b);
    object_method_typed(p, gensym("selectbox"), 1, &a, nullptr);
    ASSERT_TRUE(comp(b)->isEditingText());
    EXPECT_EQ(juce::Range<int>(0, 6), editorOf(b)->getHighlightedRegion());
    canvas->finishBoxEditing();
    lock(false);
}

TEST_F(BoxEditing, EndingAnEditGivesTheFocusBackWhereItWas)
{
    t_object *b = boxOf("zptextbox", "text");
    lock(true);
    BoxComponent *c = comp(b);
    // Both live on the stack and are children of the window. A juce::Component takes itself out of
    // its parent when destroyed, so the end of the test removes them.
    juce::Component before, other;
    for (juce::Component *w : {&before, &other}) {
        w->setBounds(0, 0, 10, 10);
        top->addAndMakeVisible(w);
    }

    // Ended while the editor has the focus: it goes back.
    ASSERT_TRUE(focus(&before));
    ASSERT_TRUE(c->beginEditingText(nullptr));
    // The focus goes back only if the editor held it, so this has to be true for the case to mean
    // anything.
    ASSERT_TRUE(c->getTextfieldComponent()->getEditor()->hasKeyboardFocus(false));
    c->endEditingText();
    EXPECT_TRUE(before.hasKeyboardFocus(false));

    // The editor lost the focus to another component, which ends the edit: it stays there.
    ASSERT_TRUE(c->beginEditingText(nullptr));
    ASSERT_TRUE(focus(&other));
    // The edit ends in answer to the loss of focus, which may be delivered later, so the loop
    // waits for it within the same limit as focus().
    for (int i = 0; i < 500 && c->isEditingText(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    EXPECT_FALSE(c->isEditingText());
    EXPECT_TRUE(other.hasKeyboardFocus(false));

    // The component that had it is gone meanwhile.
    auto gone = std::make_unique<juce::Component>();
    gone->setBounds(0, 0, 10, 10);
    top->addAndMakeVisible(gone.get());
    ASSERT_TRUE(focus(gone.get()));
    ASSERT_TRUE(c->beginEditingText(nullptr));
    // Deletes the component that had the focus when the edit began. Ending the edit must cope with
    // its being gone and not give the focus to a dead pointer.
    gone.reset();
    c->endEditingText();
    EXPECT_FALSE(c->isEditingText());
    lock(false);
}

TEST_F(BoxEditing, AClickedCharacterReachesTheBoxAndRefreshesTheCompletions)
{
    t_object *b = boxOf("zpuichar", "abc");
    comp(b)->mouseDownOnChar(2, 7);
    EXPECT_EQ(std::vector<std::string>{"mousedownonchar 2 7"}, calls());

    // An object box's completion list follows the text it was last asked about.
    t_object *o = boxOf("newobj", "zptest", 20, 80);
    lock(true);
    BoxComponent *c = comp(o);
    ASSERT_TRUE(c->beginEditingText(nullptr));
    TextfieldComponent *field = c->getTextfieldComponent();
    field->createCompletionPopup();
    AutoCompletionComponent *popup = field->getCompletionPopup();
    ASSERT_NE(nullptr, popup);
    // False sends no change notice, so the list does not follow by itself; updateCompletions is
    // called by hand to give it rows for "zptest".
    field->getEditor()->setText("zptest", false);
    popup->updateCompletions();
    ASSERT_LT(0, popup->rowCount());
    field->getEditor()->setText("zpnothingstartslikethis", false);
    EXPECT_LT(0, popup->rowCount()) << "not asked yet";
    // The editor now holds a text without completions, while the list still has its old rows. The
    // click on a character makes the list ask again, which empties it.
    c->mouseDownOnChar(1, 0);
    EXPECT_EQ(0, popup->rowCount());
    c->dismissEditor();
    lock(false);
}

TEST_F(BoxEditing, DoubleClicksGoToObjectsThatAskForThem)
{
    struct Case {
        const char *zolclass, *text;
        bool wants;
    };
    // An object box is judged by the object it holds, and either method counts. A user-interface
    // box is judged by its own class, and "dblclick" is not enough: zpuidbl has it and still wants
    // no double clicks.
    const Case cases[] = {
        {"newobj", "zpdblheld", true},  {"newobj", "zpmdblheld", true},
        {"newobj", "zptest", false},    {"zpuimdbl", "", true},
        {"zpuidbl", "", false},         {"zptextbox", "", false},
    };
    double y = 20;
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.zolclass) + " " + k.text);
        t_object *b = boxOf(k.zolclass, k.text, 20, y);
        y += 30;
        ASSERT_NE(nullptr, comp(b));
        EXPECT_EQ(k.wants, comp(b)->wantsDoubleClick());
        // Unselected in a view that locks unselected boxes, the canvas passes the double click
        // exactly when the box wants it.
        object_attr_setlong(view, gensym("autolockunselected"), 1);
        const juce::Point<int> at = comp(b)->getLocalBounds().getCentre();
        const juce::MouseEvent e =
            gui_events::still_event(comp(b), at.toFloat(), {}, 0.0f, juce::Time::getCurrentTime(), 2);
        EXPECT_EQ(k.wants, canvas->boxMouseDoubleClick(e, comp(b)));
        object_attr_setlong(view, gensym("autolockunselected"), 0);
    }
}

TEST_F(BoxEditing, APointerIsDownOnTheBoxOnlyWhilePressedThere)
{
    t_object *b = boxOf("zptextbox", "press", 20, 20);
    lock(true);
    BoxComponent *c = comp(b);
    juce::ComponentPeer *peer = top->getPeer();
    ASSERT_NE(nullptr, peer);
    const juce::Point<float> onBox =
        top->getLocalPoint(c, c->getLocalBounds().getCentre()).toFloat();
    // The box is 20 units high, so a point 200 pixels below its centre is well clear of it.
    const juce::Point<float> offBox = onBox + juce::Point<float>(0, 200);
    juce::int64 time = juce::Time::currentTimeMillis();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    using Kind = juce::MouseInputSource::InputSourceType;
    auto send = [&](Kind kind, juce::Point<float> at, bool down, int touch) {
        // Each event is 100 ms later than the one before, so the times sent to the peer always
        // rise.
        time += 100;
        gui_events::send_pointer(*peer, kind, at, down ? left : juce::ModifierKeys(),
                                 down ? 1.0f : 0.0f, time, touch);
    };
    struct Case {
        const char *name;
        Kind kind;
        int touch;
        bool onTheBox, contained;
    };
    const Case cases[] = {{"mouse on the box", Kind::mouse, 0, true, false},
                          {"mouse elsewhere", Kind::mouse, 0, false, false},
                          {"pen on the box", Kind::pen, 0, true, false},
                          {"mouse on its contained component", Kind::mouse, 0, true, true}};
    juce::Component native;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        if (k.contained) c->setContainedComponent(&native, false);
        const juce::Point<float> at = k.onTheBox ? onBox : offBox;
        // Moves the pointer there with no button first, so the press that follows starts at that
        // place and the box is seen unpressed beforehand.
        send(k.kind, at, false, k.touch);
        EXPECT_FALSE(c->hasPointerDown()) << "nothing pressed";
        send(k.kind, at, true, k.touch);
        EXPECT_EQ(k.onTheBox, c->hasPointerDown());
        if (k.contained) {
            // Confirms that the press landed on the child and not on the box. hasPointerDown is
            // still expected to be true, so a press on a contained component counts for the box.
            const juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
            EXPECT_EQ(&native, source.getComponentUnderMouse()) << "pressed on the child";
        }
        send(k.kind, at, false, k.touch);
        EXPECT_FALSE(c->hasPointerDown()) << "released";
        if (k.contained) c->releaseContainedComponent();
    }
    canvas->finishBoxEditing();
    // The current modifiers are global to the toolkit; a left button remaining there would reach
    // later tests.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    lock(false);
}

TEST_F(BoxEditing, RepaintInsideLeavesTheMarginAndTheInset)
{
    t_object *b = boxOf("zptextbox", "paint", 20, 20);  // 100 by 20
    struct Case {
        double zoom, inset;
        juce::Rectangle<int> want;
    };
    // At zoom 1.5 the margin is 11 pixels and the box 150 by 30. The inset of 3 units is 4.5
    // pixels and counts as 4, so the area starts at 11 + 4 = 15 and is 150 - 8 = 142 by 30 - 8 =
    // 22. Dropping the fraction keeps the repaint from falling short.
    const Case cases[] = {
        {1.0, 0.0, {7, 7, 100, 20}},  {1.0, 2.5, {9, 9, 96, 16}},
        {2.0, 2.5, {19, 19, 190, 30}}, {1.5, 3.0, {15, 15, 142, 22}},
    };
    std::vector<juce::Rectangle<int>> areas;
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << k.zoom << " inset " << k.inset);
        object_attr_setfloat(view, gensym("zoomfactor"), k.zoom);
        BoxComponent *c = comp(b);
        c->updateBounds();
        // The component takes ownership of the image, so nothing here deletes it.
        c->setCachedComponentImage(new RepaintRecorder(&areas));
        // Setting a cached image repaints the component, which the new recorder hears; emptying
        // the list afterwards leaves just what repaintInside asks for.
        areas.clear();
        c->repaintInside(k.inset);
        EXPECT_EQ(std::vector<juce::Rectangle<int>>{k.want}, areas);
        // Deletes the recorder while the list it points to still exists, and before the next zoom
        // resizes the component.
        c->setCachedComponentImage(nullptr);
    }
    object_attr_setfloat(view, gensym("zoomfactor"), 1.0);
}

}  // namespace boxcomponent_editing_test
}  // namespace

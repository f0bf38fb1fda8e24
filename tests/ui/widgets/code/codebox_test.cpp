// SPDX-License-Identifier: GPL-3.0-or-later
/* The code box in real patcher views: its text saved as "code" (and not without a view),
   set, loaded into every view and taken back from the view that closes; error marks kept for
   views opened later; ranges highlighted; which editors are read-only by lock, drawer mode
   and sidebar; the compile button and Ctrl+Return; the menu's enabling; where an unlocked
   click edits; and a snapshot of the box with a mark, kept for a person when ZOL_BOX_SHOTS
   names a folder. */
#include "tests/outside/boxes/uibox_fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "graphics/colors/themecolour.h"
#include "support/gui/wait_for.h"
#include "tests/ui/widgets/code/code_owner.h"
#include "ui/widgets/code/CodeBoxComponent.h"
#include "ui/widgets/code/codebox.h"
#include "zol_hashtab.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {
namespace codebox_test {

// The members are raw JSON pairs without braces, pasted into the box's dictionary; an empty string
// gives a box with nothing but its defaults. The id "obj-1" is the one made() looks the box up by.
std::string codebox_document(const std::string &members)
{
    return uibox_fixture::document({{"obj-1", "codebox", members}});
}

// Most tests follow one path: made() loads a patcher of one code box and opens it in the fixture's
// view, component() reaches the editor shown there, message() drives the box by selector, and
// codebox_code() or saved_code() reads back what the box holds. Views beyond the fixture's own go
// into moreViews, and what the compile target hears lands in heard.
class CodeBoxTest : public uibox_fixture::UIBoxViewTest {
protected:
    void SetUp() override
    {
        uibox_fixture::UIBoxViewTest::SetUp();
        // A skip in the fixture's SetUp doesn't end this function, so it is asked about here.
        // After a skip compileTarget stays null, which is why TearDown tests it before freeing.
        if (IsSkipped()) return;
        codebox_initclass();
        compileTarget = code_owner::make_owner(nullptr, nullptr, &heard);
    }
    void TearDown() override
    {
        // The extra views go first, while the patcher they look at still exists. The compile
        // target goes last, because the boxes were handed its pointer and may use it until the
        // fixture has torn them down.
        for (t_object *v : moreViews) object_free(v);
        moreViews.clear();
        uibox_fixture::UIBoxViewTest::TearDown();
        if (compileTarget) object_free(compileTarget);
    }
    // The box of a patcher of one code box, shown in a view unless shown is false.
    t_object *made(const std::string &members, bool shown = true, bool locked = false)
    {
        t_object *p = from_text(codebox_document(members));
        if (!p) return nullptr;
        t_object *b = box(p, "obj-1");
        // The target is set before the view opens, so a press or key in any view can already reach
        // it. The box gets a bare pointer; ownership stays with the test class.
        if (b) codebox_setcompiletarget(b, &compileTarget->ob);
        if (shown) show(p, locked);
        return b;
    }
    // A second view of the same patcher, freed at the end.
    t_object *another_view(t_object *b)
    {
        t_atom a[2];
        atom_setobj(&a[0], jbox_get_patcher(b));
        atom_setsym(&a[1], gensym(""));
        auto *v = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
        if (!v) return nullptr;
        // From here on TearDown frees the view. A test that frees one itself must also take it out
        // of this list, or it would be freed twice.
        moreViews.push_back(v);
        PatcherComponent *c = reinterpret_cast<PatcherView *>(v)->canvas;
        // The new view may already have made a component for the box, so one is added only where
        // none is found.
        if (!c->findBoxComponent(b)) c->addBoxComponent(b);
        return v;
    }
    // Without a second argument the fixture's own view is asked. The result is null when the view
    // has no component for the box, or one of another type, so callers assert on it before using
    // it.
    CodeBoxComponent *component(t_object *b, t_object *in = nullptr)
    {
        juce::Component *c = nullptr;
        object_method(in ? in : view, gensym("getcontainedcomponent"), b, &c);
        return dynamic_cast<CodeBoxComponent *>(c);
    }
    std::string saved_code(t_object *b)
    {
        patcher_fixture::Dict d(dictionary_new());
        object_method(b, gensym("jsave"), d.get());
        if (!dictionary_hasentry(d.get(), gensym("code"))) return "<none>";
        const char *text = nullptr;
        dictionary_getstring(d.get(), gensym("code"), &text);
        // The returned string is a copy made before the dictionary is released at the end of the
        // function, so the caller doesn't depend on the dictionary's memory.
        return text ? text : "<null>";
    }
    void message(t_object *b, const char *selector, std::vector<t_atom> atoms = {})
    {
        // With no atoms the count is 0, so the selector is sent bare. The null last argument drops
        // the method's return value; tests that need the answer call object_method themselves.
        object_method_typed(b, gensym(selector), int32_t(atoms.size()), atoms.data(), nullptr);
    }
    static void settle()
    {
        bool done = false;
        // The flag is set by a callback at the back of the message queue, so once it is seen,
        // whatever was posted earlier has been handled too.
        juce::MessageManager::callAsync([&done] { done = true; });
        ASSERT_TRUE(gui_wait::waitFor([&done] { return done; }));
    }
    static t_atom number(t_atom_long n)
    {
        t_atom a;
        atom_setlong(&a, n);
        return a;
    }
    code_owner::CodeOwner *compileTarget = nullptr;
    // The compile target writes here through a pointer, so this list must outlive it; TearDown
    // frees the target before the members are destroyed.
    std::vector<std::string> heard;
    std::vector<t_object *> moreViews;
};

TEST_F(CodeBoxTest, IsMadeOnlyFromADictionary)
{
    // Both ways of creating it without a dictionary must give null: no arguments at all, and a
    // plain number.
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("codebox"), 0, nullptr));
    t_atom a = number(3);
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("codebox"), 1, &a));
}

TEST_F(CodeBoxTest, SavesItsCodeOnlyOnceItHasSome)
{
    t_object *unseen = made("", false);
    ASSERT_NE(nullptr, unseen);
    EXPECT_EQ(nullptr, codebox_code(unseen));
    EXPECT_EQ("<none>", saved_code(unseen)) << "no view, no text: nothing written";
    t_object *b = made("");
    ASSERT_NE(nullptr, component(b));
    EXPECT_EQ("", saved_code(b)) << "an open empty view writes the empty text";

    // A bare "setcode" sets the empty text. The box then holds "" rather than the null pointer it
    // answers before it has any text, and the two mean different things when saving.
    message(b, "setcode");
    ASSERT_NE(nullptr, codebox_code(b));
    EXPECT_STREQ("", codebox_code(b));
    t_atom text;
    // The whole source travels as one symbol, spaces included, so it is a single atom and not one
    // atom per word.
    atom_setsym(&text, gensym("out1 = in1 * 2;"));
    message(b, "setcode", {text});
    EXPECT_EQ("out1 = in1 * 2;", component(b)->getTextEditor().getText());
    EXPECT_EQ("out1 = in1 * 2;", saved_code(b));
}

// The attribute is read three times: 1 straight after loading, still 1 after typing, and 0 once
// that single edit is undone. The order matters, since it is the undo that clears it, not the text
// being equal to what was loaded.
TEST_F(CodeBoxTest, LoadedTextLeavesDirtyUntilAnEditIsUndone)
{
    t_object *b = made(R"("code": "x = 1;")");
    CodeBoxComponent *c = component(b);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ("x = 1;", c->getTextEditor().getText());
    EXPECT_EQ(1, object_attr_getlong(b, gensym("dirty")));
    c->getEditor().insertTextAtCaret("y");
    EXPECT_EQ(1, object_attr_getlong(b, gensym("dirty")));
    c->getEditor().undo();
    EXPECT_EQ(0, object_attr_getlong(b, gensym("dirty")));
}

TEST_F(CodeBoxTest, AClosingViewsEditsAreKeptAndTheFirstViewWinsOtherwise)
{
    t_object *b = made(R"("code": "old")");
    CodeBoxComponent *first = component(b);
    ASSERT_NE(nullptr, first);
    first->getTextEditor().setText("edited here", false);
    // Closing the only view is what moves its text into the box; until then the edit lives in the
    // editor alone.
    closeView();
    EXPECT_STREQ("edited here", codebox_code(b));

    t_object *one = another_view(b);
    t_object *two = another_view(b);
    ASSERT_NE(nullptr, component(b, one));
    ASSERT_NE(nullptr, component(b, two));
    // A view opened later starts from the text the closed one left behind.
    EXPECT_EQ("edited here", component(b, two)->getTextEditor().getText());
    component(b, two)->getTextEditor().setText("second view", false);
    EXPECT_EQ("edited here", saved_code(b)) << "the first view is saved";
    object_free(two);
    // The view was just freed by hand, so its entry must go as well. pop_back is right only
    // because it was the last one added.
    moreViews.pop_back();
    // The first view is still open with "edited here", so closing the second one discards "second
    // view" instead of storing it.
    EXPECT_STREQ("edited here", codebox_code(b)) << "the first remaining view wins";
}

TEST_F(CodeBoxTest, ErrorMarksReachViewsOpenedLater)
{
    // The error arrives while no view exists, so the box itself has to remember it for views to
    // pick up when they open.
    t_object *b = made("", false);
    patcher_fixture::Dict record(dictionary_new());
    dictionary_appendsym(record.get(), gensym("type"), gensym("error"));
    dictionary_appendlong(record.get(), gensym("line"), 2);
    dictionary_appendstring(record.get(), gensym("msg"), "unknown name");
    t_atom a;
    atom_setobj(&a, record.get());
    message(b, "seterror", {a});
    // These two messages must neither add a second mark nor remove the first; the count of 1
    // checked in the loop below proves both.
    message(b, "seterror", {number(4)});  // no record: ignored
    message(b, "seterror");
    show(jbox_get_patcher(b), false);
    t_object *later = another_view(b);
    for (t_object *v : {view, later}) {
        JedCodeAnnotationComponent &marks =
            component(b, v)->getTextEditor().getAnnotationComponent();
        ASSERT_EQ(1, marks.getAnnotationCount());
        EXPECT_EQ(2, marks.getAnnotation(0).getLine());
        EXPECT_EQ("unknown name", marks.getAnnotation(0).getMessage());
        EXPECT_FALSE(marks.getAnnotation(0).isWarning());
    }
    message(b, "clearerrors");
    EXPECT_EQ(0, component(b)->getTextEditor().getAnnotationComponent().getAnnotationCount());
    EXPECT_EQ(0, component(b, later)->getTextEditor().getAnnotationComponent().getAnnotationCount());
    // A view opened after the clearing shows that the box forgot its stored errors, and didn't
    // just wipe the marks in the views open at the time.
    t_object *third = another_view(b);
    EXPECT_EQ(0, component(b, third)->getTextEditor().getAnnotationComponent().getAnnotationCount());
}

TEST_F(CodeBoxTest, HighlightRangeSelectsByLinesAndIndexes)
{
    t_object *b = made(R"("code": "first line\nsecond line\nthird")");
    CodeBoxComponent *c = component(b);
    ASSERT_NE(nullptr, c);
    struct Case {
        // Start line, start index, end line, end index, all counted from zero.
        std::vector<t_atom_long> values;
        juce::Range<int> selected;
    };
    const Case cases[] = {
        {{0, 0, 0, 5}, {0, 5}},
        {{3, 2, 1, 0}, {28, 28}},       // past the last line: its end; end before start: empty
        {{1, 2, 1, 99}, {13, 22}},      // the index stops at the line's end, before its break
        {{-4, 3, 0, 2}, {3, 3}},
        {{0, 1, 2}, {3, 3}},            // three values: ignored, the selection stays
        {{0, 1, 2, 3, 4}, {3, 3}},
    };
    for (const Case &k : cases) {
        std::vector<t_atom> atoms;
        for (t_atom_long v : k.values) atoms.push_back(number(v));
        message(b, "highlight_range", atoms);
        EXPECT_EQ(k.selected, c->getEditor().getHighlightedRegion()) << k.values.size();
    }
    message(b, "clear_highlights");
    EXPECT_TRUE(c->getEditor().getHighlightedRegion().isEmpty());
}

TEST_F(CodeBoxTest, AfterALockChangeOnlyDrawerModeKeepsALockedEditorEditable)
{
    struct Case {
        bool locked, drawer, insidebar, readOnly;
    };
    // The eight cases are all combinations of the three flags. The expected result is locked and
    // not in drawer mode; the sidebar flag makes no difference once the lock has changed.
    for (const Case &c : {Case{false, false, false, false}, Case{true, false, false, true},
                          Case{false, true, false, false}, Case{true, true, false, false},
                          Case{false, false, true, false}, Case{true, false, true, true},
                          Case{false, true, true, false}, Case{true, true, true, false}}) {
        SCOPED_TRACE(std::to_string(c.locked) + std::to_string(c.drawer) +
                     std::to_string(c.insidebar));
        const std::string members = std::string(R"("drawermode": )") + (c.drawer ? "1" : "0") +
                                    R"(, "insidebar": )" + (c.insidebar ? "1" : "0");
        t_object *b = made(members, true, false);
        ASSERT_NE(nullptr, component(b));
        // The opposite value is set first so that the second call is a real change whatever state
        // the view opened in. For a locked case the view goes to 0 and then to 1.
        object_attr_setlong(view, gensym("locked"), c.locked ? 0 : 1);
        object_attr_setlong(view, gensym("locked"), c.locked ? 1 : 0);
        EXPECT_EQ(c.readOnly, component(b)->getEditor().isReadOnly());
        closeView();
    }
}

// The rule at creation differs from the one after a lock change: here a sidebar alone makes the
// editor read-only, and drawer mode doesn't help. Locked with drawer mode on is read-only here,
// but editable after a lock change.
TEST_F(CodeBoxTest, AViewIsReadOnlyAtCreationWhenLockedOrInASidebar)
{
    struct Case {
        bool locked, drawer, insidebar, readOnly;
    };
    for (const Case &c : {Case{false, false, false, false}, Case{true, false, false, true},
                          Case{true, true, false, true}, Case{false, false, true, true},
                          Case{false, true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.locked) + std::to_string(c.drawer) +
                     std::to_string(c.insidebar));
        const std::string members = std::string(R"("drawermode": )") + (c.drawer ? "1" : "0") +
                                    R"(, "insidebar": )" + (c.insidebar ? "1" : "0");
        t_object *b = made(members, false);
        t_object *p = jbox_get_patcher(b);
        t_atom a[2];
        atom_setobj(&a[0], p);
        atom_setsym(&a[1], gensym(""));
        auto *v = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
        ASSERT_NE(nullptr, v);
        moreViews.push_back(v);
        object_attr_setlong(v, gensym("locked"), c.locked ? 1 : 0);
        // Made now, in a view already in its lock state.
        PatcherComponent *canvas2 = reinterpret_cast<PatcherView *>(v)->canvas;
        // The view may have made a component before its lock was set. That one is dropped so that
        // the component under test is created with the final state and not switched to it by a
        // change.
        if (canvas2->findBoxComponent(b)) canvas2->removeBoxComponent(b);
        canvas2->addBoxComponent(b);
        ASSERT_NE(nullptr, component(b, v));
        EXPECT_EQ(c.readOnly, component(b, v)->getEditor().isReadOnly());
        // Each pass frees its own view, and clearing the list keeps TearDown from freeing it
        // again.
        for (t_object *m : moreViews) object_free(m);
        moreViews.clear();
    }
}

TEST_F(CodeBoxTest, TheCompileButtonFiresOnlyForAPressAndReleaseInside)
{
    t_object *b = made("");
    CodeBoxComponent *c = component(b);
    ASSERT_NE(nullptr, c);
    const float h = float(c->getHeight());
    // Both points are 6 pixels above the bottom edge and differ only in x, so what decides the
    // outcome is the button's extent and not the bar it sits in.
    const juce::Point<float> inside(15.0f, h - 6.0f), outside(60.0f, h - 6.0f);
    struct Case {
        juce::Point<float> down, up;
        int compiles;
    };
    for (const Case &k : {Case{inside, inside, 1}, Case{inside, outside, 0},
                          Case{outside, inside, 0}}) {
        heard.clear();
        c->mouseDown(gui_events::still_event(c, k.down, juce::ModifierKeys::leftButtonModifier,
                                             1.0f, juce::Time::getCurrentTime(), 1));
        c->mouseUp(gui_events::still_event(c, k.up, {}, 0.0f, juce::Time::getCurrentTime(), 1));
        EXPECT_EQ(size_t(k.compiles), heard.size());
    }
    heard.clear();
    // The shortcut goes through the editor's own key handling, and the exact list shows that the
    // target heard one "compile" and nothing else.
    c->getEditor().grabKeyboardFocus();
    c->getEditor().keyPressed(
        juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ(std::vector<std::string>{"compile"}, heard);
}

TEST_F(CodeBoxTest, AFrameDragMovesTheBoxAndNeverCompiles)
{
    t_object *b = made("");
    CodeBoxComponent *c = component(b);
    ASSERT_NE(nullptr, c);
    t_rect before = {0, 0, 0, 0}, after = {0, 0, 0, 0};
    jbox_get_patching_rect(b, &before);
    // The drag covers 30 pixels each way, 60 to 90 and 8 to 38, which is the shift expected of the
    // patching rectangle below.
    const juce::Point<float> top(60.0f, 8.0f), moved(90.0f, 38.0f);
    const juce::Time t0 = juce::Time::getCurrentTime();
    c->mouseDown(gui_events::mouse_event(c, top, juce::ModifierKeys::leftButtonModifier, 1.0f, t0,
                                         top, t0, 1, false));
    // Drag and release both carry the point and time of the original press, since the distance
    // moved is measured from there.
    c->mouseDrag(gui_events::mouse_event(c, moved, juce::ModifierKeys::leftButtonModifier, 1.0f,
                                         t0 + juce::RelativeTime(0.1), top, t0, 1, true));
    c->mouseUp(gui_events::mouse_event(c, moved, {}, 0.0f, t0 + juce::RelativeTime(0.2), top, t0,
                                       1, true));
    jbox_get_patching_rect(b, &after);
    EXPECT_EQ(before.x + 30, after.x);
    EXPECT_EQ(before.y + 30, after.y);
    EXPECT_TRUE(heard.empty());
}

TEST_F(CodeBoxTest, MenuCommandsApplyByTheFirstViewsEditor)
{
    t_object *unseen = made("", false);
    // With no view there is no editor to ask, so even "selectall" is answered with null, the same
    // value as not enabled.
    EXPECT_EQ(nullptr, object_method(unseen, gensym("menuitem_enable"), gensym("selectall")));
    t_object *b = made("");
    // The method returns its yes or no in a pointer, so the answer is turned back into an integer
    // before it is compared.
    auto enabled = [b](const char *command) {
        return reinterpret_cast<t_ptr_int>(
            object_method(b, gensym("menuitem_enable"), gensym(command)));
    };
    EXPECT_EQ(0, enabled("selectall"));
    EXPECT_EQ(0, enabled("bundo"));
    component(b)->getEditor().insertTextAtCaret("abc");
    EXPECT_EQ(1, enabled("selectall"));
    EXPECT_EQ(1, enabled("bundo"));
    // There is text but no selection yet; copying becomes available only after "selectall".
    EXPECT_EQ(0, enabled("bcopy"));
    message(b, "selectall");
    EXPECT_EQ(1, enabled("bcopy"));
    EXPECT_EQ(1, enabled("bcut"));
    EXPECT_EQ(0, enabled("bsomething"));
    // The clipboard is filled before asking about pasting. This overwrites the real system
    // clipboard of whoever runs the test.
    juce::SystemClipboard::copyTextToClipboard("pasted");
    EXPECT_EQ(1, enabled("bpaste"));
    // Everything is still selected from "selectall", so this empties the text. The undo that
    // follows brings back "abc", which shows that the typing and the clearing are separate undo
    // steps.
    message(b, "bclear");
    EXPECT_EQ("", component(b)->getTextEditor().getText());
    message(b, "bundo");
    EXPECT_EQ("abc", component(b)->getTextEditor().getText());
}

TEST_F(CodeBoxTest, ThePasteKeyPastesThroughTheBoxIntoThatEditor)
{
    t_object *b = made("");
    t_object *second = another_view(b);
    // The second view is unlocked explicitly, as a read-only editor would refuse the paste; the
    // assertion below confirms it before the key is sent.
    object_attr_setlong(second, gensym("locked"), 0);
    CodeBoxComponent *c = component(b, second);
    ASSERT_NE(nullptr, c);
    ASSERT_FALSE(c->getEditor().isReadOnly());
    juce::SystemClipboard::copyTextToClipboard("pasted");
    EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(
                     object_method(b, gensym("menuitem_enable"), gensym("bpaste"))));
    // commandModifier is Command on macOS and Ctrl elsewhere, so the same press is the paste key
    // on each platform. The true result means that the editor used the key.
    EXPECT_TRUE(c->getEditor().keyPressed(
        juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ("pasted", c->getTextEditor().getText());
    EXPECT_EQ("", component(b)->getTextEditor().getText()) << "only the editor that asked";
    // The clipboard still holds the text, so a paste that got through would show up as
    // "pastedpasted".
    c->getEditor().setReadOnly(true);
    c->getEditor().keyPressed(juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ("pasted", c->getTextEditor().getText()) << "a read-only editor takes nothing";
}

TEST_F(CodeBoxTest, AnUnlockedClickEditsOnlyInsideTheFrame)
{
    t_object *b = made(R"("margin": 6)");
    t_rect r = {20, 20, 200, 200};
    jbox_set_patching_rect(b, &r);
    jbox_get_patching_rect(b, &r);
    ASSERT_EQ(200.0, r.width);
    struct Case {
        double x, y;
        bool edits;
    };
    // For a box of 200 by 200 with margin 6, the editable area runs across from just past 6 to
    // just short of 194, and down from 16 to just short of 184. The edges aren't alike: y = 16
    // exactly counts as inside, while x = 6 exactly doesn't.
    for (const Case &c : {Case{100, 15.9, false}, Case{100, 16, true}, Case{100, 183.9, true},
                          Case{100, 184, false}, Case{6, 100, false}, Case{6.1, 100, true},
                          Case{193.9, 100, true}, Case{194, 100, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const t_pt at = {c.x, c.y};
        using Wants = void *(*)(t_object *, t_object *, t_pt, long);
        // The point is passed by value, so the method is looked up and called through its exact
        // signature instead of being sent as an untyped message.
        method m = zgetfn(b, gensym("wantsunlockedinteraction"));
        ASSERT_NE(nullptr, m);
        EXPECT_EQ(c.edits ? 1 : 0, reinterpret_cast<t_ptr_int>(as_function<Wants>(m)(b, view, at, 0)));
    }
    EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(
                     object_method(b, gensym("unlockedinteraction_continuousfocus"))));
}

TEST_F(CodeBoxTest, ItsColoursFollowTheStyleWithTranslatedLabelsAndAnOldFramesDefault)
{
    t_object *b = made("", false);
    ASSERT_NE(nullptr, b);
    struct Case {
        const char *name, *label, *preview;
    };
    for (const Case &c : {Case{"textcolor", "Text Color", "text_letter"},
                          Case{"bgcolor", "Background Color", "rect_fill"}}) {
        SCOPED_TRACE(c.name);
        t_symbol *name = gensym(c.name);
        EXPECT_EQ(1, object_attr_attr_getlong(b, name, gensym("styleable")));
        EXPECT_EQ(gensym_tr(c.label), object_attr_attr_getsym(b, name, gensym("label")));
        EXPECT_EQ(gensym_tr("Color"), object_attr_attr_getsym(b, name, gensym("category")));
        EXPECT_EQ(gensym(c.preview), object_attr_attr_getsym(b, name, gensym("preview")));
        EXPECT_EQ(1, object_attr_attr_getlong(b, name, gensym("save")));
    }
    auto *table = static_cast<t_hashtab *>(
        class_extra_lookup(object_class(b), gensym("legacydefaults")));
    ASSERT_NE(nullptr, table);
    t_symbol *key = nullptr;
    // The class table is keyed by attribute name, and for the background colour the value stored
    // is that same name.
    ASSERT_EQ(ZOL_ERR_NONE, hashtab_lookupsym(table, gensym("bgcolor"), &key));
    EXPECT_EQ(gensym("bgcolor"), key);
    int32_t ac = 0;
    // Starting from a count of zero and a null pointer lets the call supply the array, which then
    // belongs to the test and is freed at the end.
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_attr_getvalueof(b, gensym("bgcolor"),
                                                        gensym("legacydefault"), &ac, &av));
    ASSERT_EQ(4, ac);
    // In 8-bit terms these are 125, 127 and 132 out of 255, fully opaque.
    const double want[4] = {0.49019607843137, 0.49803921568627, 0.51764705882353, 1.0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(want[i], atom_getfloat(&av[i]), 1e-9);
    sysmem_freeptr(av);
}

TEST_F(CodeBoxTest, WhatTheDocumentSetsIsNotMarkedAsSetByTheUser)
{
    // The margin is read back first, so that a clean flag can't simply mean that the document's
    // value was ignored. "fontname" isn't in the document and stands for an attribute left at its
    // default.
    t_object *b = made(R"("margin": 7, "syntax": ".lua", "textcolor": [0.1, 0.2, 0.3, 1.0])",
                       false);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(7, object_attr_getlong(b, gensym("margin")));
    for (const char *name : {"margin", "syntax", "textcolor", "fontname"})
        EXPECT_EQ(0, object_attr_getdirty(b, gensym(name))) << name;
    // The same attribute set after loading does get flagged, which shows that the zeros above come
    // from how the value arrived.
    object_attr_setlong(b, gensym("margin"), 9);
    EXPECT_EQ(1, object_attr_getdirty(b, gensym("margin")));
}

TEST_F(CodeBoxTest, APressOnTheFrameEndsTheBoxTextBeingEdited)
{
    t_object *p = from_text(
        uibox_fixture::document({{"obj-1", "codebox", ""}, {"obj-2", "codebox", ""}}));
    ASSERT_NE(nullptr, p);
    show(p, false);
    t_object *b = box(p, "obj-1");
    CodeBoxComponent *shown = component(b);
    ASSERT_NE(nullptr, shown);
    BoxComponent *other = comp(box(p, "obj-2"));
    ASSERT_NE(nullptr, other);
    // One straight on the canvas, with no box to hand the press on to.
    CodeBoxComponent loose(b);
    // The canvas doesn't take ownership: the component lives on the stack and is taken off the
    // canvas again before the test ends.
    canvas->addAndMakeVisible(loose);
    loose.setBounds(300, 300, 120, 80);
    struct Case {
        CodeBoxComponent *pressed;
        bool onButton, ends;
    };
    for (const Case &k : {Case{shown, false, true}, Case{&loose, false, true},
                          Case{shown, true, false}, Case{&loose, true, false}}) {
        CodeBoxComponent *c = k.pressed;
        const juce::Point<float> at(k.onButton ? 15.0f : 60.0f,
                                    k.onButton ? static_cast<float>(c->getHeight()) - 3.0f : 8.0f);
        // Set again for each case, because a press that ends editing leaves the canvas with no
        // editing box for the next one.
        canvas->setEditingBox(other);
        ASSERT_EQ(other, canvas->getEditingBox());
        const juce::Time t0 = juce::Time::getCurrentTime();
        c->mouseDown(gui_events::mouse_event(c, at, juce::ModifierKeys::leftButtonModifier, 1.0f,
                                             t0, at, t0, 1, false));
        EXPECT_EQ(k.ends ? nullptr : other, canvas->getEditingBox())
            << (c == &loose ? "loose " : "in its box ") << at.toString();
        c->mouseUp(gui_events::mouse_event(c, at, {}, 0.0f, t0 + juce::RelativeTime(0.05), at,
                                           t0, 1, false));
    }
    // The last case presses the button, which leaves the other box in editing, so that state is
    // cleared by hand.
    canvas->setEditingBox(nullptr);
    canvas->removeChildComponent(&loose);
}

TEST_F(CodeBoxTest, HostileAttributesAndTextLoseNothing)
{
    t_object *b = made(R"("margin": 2147483647, "code": "keep me")");
    CodeBoxComponent *c = component(b);
    ASSERT_NE(nullptr, c);
    const double nan = std::nan("");
    object_attr_setfloat(b, gensym("fontsize"), nan);
    const double colour[4] = {nan, -3.0, 1e308, nan};
    object_attr_setdouble_array(b, gensym("textcolor"), 4, const_cast<double *>(colour));
    object_attr_setdouble_array(b, gensym("bgcolor"), 4, const_cast<double *>(colour));
    object_attr_setlong(b, gensym("margin"), -40);
    // The image is thrown away; the snapshot is taken to run the painting code with the values set
    // above. A second one further down does the same with the malformed text.
    c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
    const char bad[] = {'a', char(0xC3), char(0x28), char(0xFF), 'b', 0};
    t_atom text;
    atom_setsym(&text, gensym(bad));
    message(b, "setcode", {text});
    // The bytes aren't valid UTF-8, so the expected text is whatever JUCE makes of them rather
    // than a fixed string.
    EXPECT_EQ(juce::String::fromUTF8(bad), c->getTextEditor().getText());
    c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
    // This copies the view's text into the box without closing the view, so the two can be
    // compared directly.
    message(b, "updatecode");
    ASSERT_NE(nullptr, codebox_code(b));
    EXPECT_EQ(c->getTextEditor().getText().toStdString(), std::string(codebox_code(b)));
}

TEST_F(CodeBoxTest, PaintsItsFrameTextAndAnErrorMark)
{
    t_object *b = made(
        R"("syntax": ".qubexpr", "code": "out1 = in1 * twopi;\nout2 = bogus(in2);\n// done")");
    ASSERT_NE(nullptr, b);
    t_rect r = {20, 20, 300, 160};
    jbox_set_patching_rect(b, &r);
    patcher_fixture::Dict record(dictionary_new());
    dictionary_appendsym(record.get(), gensym("type"), gensym("error"));
    dictionary_appendlong(record.get(), gensym("line"), 2);
    dictionary_appendstring(record.get(), gensym("msg"), "unknown function bogus");
    t_atom a;
    atom_setobj(&a, record.get());
    // Unlike the test of views opened later, the view is already open here, so the mark has to
    // reach a live editor.
    message(b, "seterror", {a});
    CodeBoxComponent *c = component(b);
    ASSERT_NE(nullptr, c);
    ASSERT_EQ(300, c->getWidth());
    // Work posted to the message thread by the resize, the text or the mark is let through first,
    // so the snapshot shows the finished state.
    settle();
    const juce::Image image = c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
    uibox_fixture::UIBoxViewTest::keep(image, std::string("codebox"));
    // The frame's top bar is the box's background colour.
    const juce::Colour frame = codebox_bgcolour(b);
    // At a width of 300 this is the pixel at x = 100, y = 12.
    EXPECT_EQ(frame, image.getPixelAt(c->getWidth() / 3, 12));
    // The keyword colour is on the first line, the error mark's colour on the second.
    const juce::Colour keyword = jcolor_themecolour("jed_expr_keyword", juce::Colour());
    const juce::Colour mark = jcolor_themecolour("jed_annotation_error", juce::Colour());
    const int lineHeight = c->getEditor().getLineHeight();
    // Looks across the full width for one pixel close to the wanted colour, from y0 up to but not
    // including y1. Closeness is the sum of the red, green and blue differences: being off by 10
    // in each gives 30, which still passes for the keyword.
    auto rowHas = [&image](int y0, int y1, juce::Colour want, int tolerance) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.getWidth(); ++x) {
                const juce::Colour p = image.getPixelAt(x, y);
                if (std::abs(p.getRed() - want.getRed()) + std::abs(p.getGreen() - want.getGreen()) +
                        std::abs(p.getBlue() - want.getBlue()) <= tolerance)
                    return true;
            }
        return false;
    };
    const int top = CodeBoxComponent::barHeight;
    EXPECT_TRUE(rowHas(top, top + lineHeight, keyword, 30));
    // The message of line 2 is on the row below it.
    EXPECT_TRUE(rowHas(top + 3 * lineHeight - 2, top + 3 * lineHeight, mark, 10));
    // The two code rows themselves must be free of the mark's colour. The range stops one pixel
    // short of the message row so that its upper edge can't count.
    EXPECT_FALSE(rowHas(top, top + 2 * lineHeight - 1, mark, 10));
}

}  // namespace codebox_test
}  // namespace

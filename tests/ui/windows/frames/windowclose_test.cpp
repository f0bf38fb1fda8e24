// SPDX-License-Identifier: GPL-3.0-or-later
/* Closing a window on a real display: refusals, the owner's own answer and the save question
   decide whether it closes; dependent windows close first; a retained window is only hidden;
   closing the last ordinary window asks the application to quit, and closing all windows
   takes the closable ones first and stops at a refusal. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kernel/files/hooks/dialog_hooks.h"
#include "patcher/document/jpatcher_record.h"
#include "support/dialog_standin.h"
#include "support/patcher_new.h"
#include "tests/ui/windows/frames/close_owner.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/dialogs/AlertDialog.h"
#include "ui/windows/frames/windowlist_internal.h"
#include "zol_windows.h"

namespace {
namespace windowclose_test {

using namespace close_owner;
using Lines = std::vector<std::string>;

// Stands in for the application's main loop: counts the quit it is told.
struct QuitRecorder {
    // Stays the first member, so that a pointer to the record is also a pointer to its object
    // header.
    t_object ob;
    int32_t quits;
};

void *recorder_quit(QuitRecorder *x, void *) noexcept
{
    ++x->quits;
    return nullptr;
}

t_class *recorder_class()
{
    // Registered once, at the first call; later tests get the same class back.
    static t_class *const c = [] {
        t_class *k = class_new("zpquitrecorder", nullptr, nullptr, sizeof(QuitRecorder), nullptr,
                               0);
        class_addcodemethod(k, as_method(recorder_quit), "quit");
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

// Fixture for the closing tests. It binds a recorder to the symbol "zolapplication", so a quit is
// counted instead of ending the test program, and keeps one extra window open so that closing a
// test's own window does not count as closing the last one. The application's "quitting" attribute
// is saved at the start and restored at the end, because tests change it.
class WindowClose : public window_owner::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        app = gensym("zol")->s_thing;
        ASSERT_NE(nullptr, app);
        recorder = static_cast<QuitRecorder *>(object_alloc(recorder_class()));
        // The real loop is remembered before the symbol is overwritten. From the next line until
        // TearDown, whatever looks up this symbol finds the recorder.
        savedLoop = gensym("zolapplication")->s_thing;
        gensym("zolapplication")->s_thing = &recorder->ob;
        savedQuitting = object_attr_getlong(app, gensym("quitting"));
        // Another ordinary window stays open unless a test closes it: no quit by accident.
        keeper.open();
        object_method(keeper.window(), gensym("vis"));
    }
    void TearDown() override
    {
        // The extra window goes while the recorder is still bound, so a quit asked for at this
        // moment would not reach the real application loop.
        keeper.free();
        // recorder is null if SetUp returned early, for a skipped test or a missing application
        // object; then the saved values were never filled in and must not be written back.
        if (recorder) {
            gensym("zolapplication")->s_thing = savedLoop;
            object_free(recorder);
            object_attr_setlong(app, gensym("quitting"), savedQuitting);
        }
        WindowTest::TearDown();
    }
    // Opens the owner's window and makes it visible. Returns null if it could not be opened, which
    // the callers assert on.
    static t_object *shown(CloseOwner &owner)
    {
        t_object *w = owner.open();
        if (w) object_method(w, gensym("vis"));
        return w;
    }
    t_object *app = nullptr;
    QuitRecorder *recorder = nullptr;
    t_object *savedLoop = nullptr;
    t_atom_long savedQuitting = 0;
    CloseOwner keeper;
};

TEST_F(WindowClose, ForbidCloseRefusesAndTheWindowStays)
{
    CloseOwner owner;
    ASSERT_NE(nullptr, shown(owner));
    // One window is closed twice: first with the refusal set, giving -1 and no "close" message,
    // then with it cleared, giving 0. The second log starts again at "forbidclose", so a refusal
    // leaves nothing behind that would block a later close.
    owner->forbid = 1;
    EXPECT_EQ(-1, jwind_close(owner.window()));
    EXPECT_NE(nullptr, owner.window());
    EXPECT_EQ(Lines{"forbidclose"}, owner.take());
    owner->forbid = 0;
    EXPECT_EQ(0, jwind_close(owner.window()));
    EXPECT_EQ(nullptr, owner.window());
    EXPECT_EQ((Lines{"forbidclose", "close dirty 0"}), owner.take());
}

TEST_F(WindowClose, TheOwnersOwnAnswerDecidesWithoutAPrompt)
{
    struct Case {
        int16_t answer;
        int32_t result;
        Lines heard;
    };
    const char *text = "okclose Save changes to doc before closing? 0";
    // The owner's answer 2 closes with "close dirty 0", 3 closes with "close dirty 1", and 4 keeps
    // the window and makes the call return -1. In none of these does the dialog appear.
    const Case cases[] = {{2, 0, {"forbidclose", text, "close dirty 0"}},
                          {3, 0, {"forbidclose", text, "close dirty 1"}},
                          {4, -1, {"forbidclose", text}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        DialogStandIn person;
        // If the prompt did appear, this button would let the window close, so the case with
        // answer 4 would fail on its result as well as on the list of questions asked.
        person.button = 2;
        CloseOwner owner;
        ASSERT_NE(nullptr, shown(owner));
        owner->dirty = 1;
        owner->filename = gensym("doc");
        owner->okanswer = c.answer;
        EXPECT_EQ(c.result, jwind_close(owner.window()));
        EXPECT_EQ(c.heard, owner.take());
        EXPECT_TRUE(person.asked.empty());
        EXPECT_EQ(c.result != 0, owner.window() != nullptr);
    }
}

TEST_F(WindowClose, ThePromptNamesTheDocumentAndItsAnswerDecides)
{
    struct Case {
        const char *name;
        int32_t button;
        t_atom_long rawsave;  // the save's result
        int32_t result;
        Lines heard;
        char dirtyAfter;  // when the window stays
    };
    // Buttons count from 1 in the order Save, Don't Save, Cancel; 0 stands for a dialog that ended
    // without a choice. A save result other than 0 is a failure: with button 1 and result 1 the
    // owner hears "rawsave" but no "close", the call returns -1 and the document stays dirty.
    // dirtyAfter has no effect in the rows that close the window.
    const Case cases[] = {
        {"save", 1, 0, 0, {"forbidclose", "rawsave", "close dirty 1"}, 0},
        {"save fails", 1, 1, -1, {"forbidclose", "rawsave"}, 1},
        {"don't save", 2, 0, 0, {"forbidclose", "close dirty 0"}, 0},
        {"cancel", 3, 0, -1, {"forbidclose"}, 1},
        {"no answer", 0, 0, -1, {"forbidclose"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DialogStandIn person;
        person.button = c.button;
        CloseOwner owner;  // "okclose" answers 0: the prompt asks
        ASSERT_NE(nullptr, shown(owner));
        owner->dirty = 1;
        owner->title = gensym("the title");
        owner->rawsaveflag = 1;
        owner->rawsaveresult = c.rawsave;
        EXPECT_EQ(c.result, jwind_close(owner.window()));
        Lines heard = owner.take();
        // The owner's own handling hears the text first.
        ASSERT_FALSE(heard.size() < 2);
        EXPECT_EQ("okclose Save changes to the title before closing? 0", heard[1]);
        // The text is the same in every case, so it is checked once and removed; the lists in the
        // table hold only what differs.
        heard.erase(heard.begin() + 1);
        EXPECT_EQ(c.heard, heard);
        ASSERT_EQ(1u, person.asked.size());
        EXPECT_EQ("Save changes to the title before closing?", person.asked[0].message);
        EXPECT_EQ((std::vector<std::string>{"&Save", "Do&n't Save", "Cancel"}),
                  person.asked[0].buttons);
        if (c.result != 0) {
            ASSERT_NE(nullptr, owner.window());
            EXPECT_EQ(c.dirtyAfter, owner->dirty);
        }
    }
}

TEST_F(WindowClose, ThePromptNamesTheFileThenTheNameThenTheTitle)
{
    struct Case {
        const char *filename, *name, *title, *shown;
    };
    // The file name wins over the name, and the name over the title. In the first row all three
    // are set and the prompt reads "Save changes to f before closing?".
    const Case cases[] = {{"f", "n", "t", "f"}, {"", "n", "t", "n"}, {"", "", "t", "t"},
                          {"", "", "", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        DialogStandIn person;
        // Cancel keeps each window open, so the cases differ only in the words of the prompt.
        person.button = 3;
        CloseOwner owner(false);
        ASSERT_NE(nullptr, shown(owner));
        owner->dirty = 1;
        owner->filename = gensym(c.filename);
        owner->name = gensym(c.name);
        owner->title = gensym(c.title);
        EXPECT_EQ(-1, jwind_close(owner.window()));
        ASSERT_EQ(1u, person.asked.size());
        EXPECT_EQ(std::string("Save changes to ") + c.shown + " before closing?",
                  person.asked[0].message);
    }
}

TEST_F(WindowClose, ADirtySubpatcherWindowClosesFirstAndCanStopTheParent)
{
    t_object *top = patcher_new_empty();
    t_object *inner = patcher_new_empty();
    ASSERT_TRUE(top && inner);
    // This link makes the inner patcher a dependent of the top one; closing the window that shows
    // top must then deal with the window that shows inner.
    jpatcher_record(inner)->loadparent = top;
    struct Case {
        const char *name;
        int16_t innerAnswer;  // the inner owner's own answer
        int32_t result;
        Lines heard;
    };
    const char *asked = "inner okclose Save changes to inner before closing? 0";
    // The outer owner is asked for its refusal first, then the inner window goes through its whole
    // close, and only after that does the outer one close. With answer 4 the inner window stops
    // everything: no "close" line appears for either.
    const Case cases[] = {
        {"inner cancels", 4, -1, {"outer forbidclose", "inner forbidclose", asked}},
        {"inner closes", 2, 0,
         {"outer forbidclose", "inner forbidclose", asked, "inner close dirty 0",
          "outer close dirty 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DialogStandIn person;
        person.button = 2;  // "Do&n't Save" for the outer window
        // Both owners write to this one list, with their tags in front, so the order of messages
        // between the two windows can be compared. It is declared before them and therefore
        // outlives them.
        Lines log;
        CloseOwner outer(false), in(true);
        ASSERT_TRUE(shown(outer) && shown(in));
        outer->patcher = top;
        in->patcher = inner;
        outer->dirty = in->dirty = 1;
        in->filename = gensym("inner");
        in->okanswer = c.innerAnswer;
        outer->heard = in->heard = &log;
        outer->tag = "outer";
        in->tag = "inner";
        EXPECT_EQ(c.result, jwind_close(outer.window()));
        EXPECT_EQ(c.heard, log);
        // The count is 1 even when the inner window cancels: the outer prompt has been answered by
        // then, yet the outer window must stay open and dirty.
        ASSERT_EQ(1u, person.asked.size());  // the outer window's prompt
        if (c.result != 0) {
            // Both stay, and the outer one still has its changes.
            EXPECT_NE(nullptr, outer.window());
            EXPECT_NE(nullptr, in.window());
            EXPECT_EQ(1, outer->dirty);
            EXPECT_EQ(1, in->dirty);
        }
    }
    // The patchers are freed after the loop, when no owner refers to them any more, and inner goes
    // before the parent it points to.
    object_free(inner);
    object_free(top);
}

TEST_F(WindowClose, ARetainedWindowIsOnlyHidden)
{
    struct Case {
        const char *name;
        bool full;            // the owner has "hidewindow"
        t_atom_long override;
        Lines heard;
        bool freed;
        bool visible;
    };
    // An owner with "hidewindow" is only sent that message; this one just records it, so its
    // window remains visible. Without the method the window hides itself. A nonzero override leads
    // through the normal close, and the window is freed despite being retained.
    const Case cases[] = {{"owner hides", true, 0, {"hidewindow"}, false, true},
                          {"window hides", false, 0, {}, false, false},
                          {"override", true, 1, {"forbidclose", "close dirty 0"}, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloseOwner owner(c.full);
        t_object *w = shown(owner);
        ASSERT_NE(nullptr, w);
        object_method(w, gensym("retain"));
        owner->override = c.override;
        EXPECT_EQ(0, jwind_close(w));
        EXPECT_EQ(c.heard, owner.take());
        EXPECT_EQ(c.freed, owner.window() == nullptr);
        // Visibility can be read only while the window exists; w no longer points to a live object
        // in the override case.
        if (!c.freed) { EXPECT_EQ(c.visible, window_owner::component_of(w)->isVisible()); }
    }
}

TEST_F(WindowClose, TheLastOrdinaryWindowQuitsUnlessQuitting)
{
    struct Case {
        const char *name;
        bool quitting;
        bool otherShown;
        int32_t quits;
    };
    // A floating window does not count as an ordinary one: with the extra window hidden, closing
    // last sends one quit although floating still shows. No quit is sent if the application is
    // already quitting or if another ordinary window is visible.
    const Case cases[] = {{"a floating window stays", false, false, 1},
                          {"already quitting", true, false, 0},
                          {"another ordinary window shows", false, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder->quits = 0;
        object_attr_setlong(app, gensym("quitting"), c.quitting ? 1 : 0);
        if (!c.otherShown) object_method(keeper.window(), gensym("invis"));
        else object_method(keeper.window(), gensym("vis"));
        CloseOwner last, floating;
        ASSERT_TRUE(shown(last) && shown(floating));
        object_attr_setlong(floating.window(), gensym("floating"), 1);
        EXPECT_EQ(0, jwind_close(last.window()));
        EXPECT_EQ(c.quits, recorder->quits);
        object_attr_setlong(app, gensym("quitting"), savedQuitting);
        // Opens the extra window again if a case closed it, so that the next case starts from the
        // same state.
        if (!keeper.window()) {
            keeper.open();
            object_method(keeper.window(), gensym("vis"));
        }
    }
}

// Calls the window class's "closeall", which belongs to the class and takes no object. A missing
// class or method gives -2, which differs from both 0 for success and -1 for a refusal, so it
// cannot pass as either.
int32_t closeall()
{
    t_class *windows = class_findbyname(gensym("nobox"), gensym("jwind"));
    method m = windows ? class_method(windows, gensym("closeall")) : nullptr;
    return m ? as_function<int32_t (*)(void)>(m)() : -2;
}

TEST_F(WindowClose, ClosingAllTakesTheClosableFirstAndStopsAtARefusal)
{
    object_attr_setlong(app, gensym("quitting"), 1);  // as the quit request does
    struct Case {
        const char *name;
        int refuser;  // -1 none
        int32_t result;
    };
    const Case cases[] = {{"all close", -1, 0}, {"c refuses", 2, -1}, {"b refuses", 1, -1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Lines log;
        CloseOwner a, b, c;
        CloseOwner *owners[3] = {&a, &b, &c};
        const char *names[3] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(nullptr, shown(*owners[i]));
            (*owners[i])->heard = &log;
            (*owners[i])->tag = names[i];
        }
        // Takes the close button away from b, which puts it behind a and c in the order even
        // though it was opened between them.
        object_attr_setlong(b.window(), gensym("hasclose"), 0);
        if (k.refuser >= 0) (*owners[k.refuser])->forbid = 1;
        // The expected order: a and c by list place, last entry first, then b.
        auto place = [](CloseOwner &o) {
            for (int32_t i = 0; i < jwind_getcount(); ++i)
                if (jwind_getat(i) == o.window()) return i;
            return -1;
        };
        // The place in the list is looked up instead of assumed. If c stands after a, the order is
        // c, a, b: a refusal by b then still closes c and a, while a refusal by c closes none of
        // the three.
        const bool cFirst = place(c) > place(a);
        Lines order{cFirst ? "c" : "a", cFirst ? "a" : "c", "b"};
        Lines want;
        for (const std::string &n : order) {
            if (k.refuser >= 0 && n == names[k.refuser]) break;
            want.push_back(n);
        }
        EXPECT_EQ(k.result, closeall());
        Lines got;
        // Only a "close dirty" line proves that a window closed; a refusing one logs just
        // "forbidclose". The first letter of the line is the owner's tag.
        for (const std::string &line : log)
            if (line.find(" close dirty") != std::string::npos) got.push_back(line.substr(0, 1));
        EXPECT_EQ(want, got);
        // Lifts the refusal before the owners are destroyed at the end of the round.
        for (int i = 0; i < 3; ++i) (*owners[i])->forbid = 0;
        if (!keeper.window()) {
            keeper.open();
            object_method(keeper.window(), gensym("vis"));
        }
    }
    object_attr_setlong(app, gensym("quitting"), savedQuitting);
}

TEST_F(WindowClose, TheDisableQuitFunctionQuitsOnlyWhenNoWindowShows)
{
    // The function is published as a pointer bound to a symbol, so the test casts it back to its
    // type before calling it.
    auto setting = reinterpret_cast<void (*)(t_atom_long)>(
        gensym("jwind_setdisablequitonlastwindowclosed")->s_thing);
    ASSERT_NE(nullptr, setting);
    struct Case {
        const char *name;
        t_atom_long flag;
        bool windowShows;
        int32_t quits;
    };
    // The call itself may quit: with flag 0 and no visible window one quit is counted at once,
    // without any window being closed. The table ends with flag 0, so the function was last told
    // not to disable quitting.
    const Case cases[] = {{"disabled", 1, false, 0},
                          {"a window shows", 0, true, 0},
                          {"none shows", 0, false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder->quits = 0;
        if (!keeper.window()) keeper.open();
        object_method(keeper.window(), gensym(c.windowShows ? "vis" : "invis"));
        setting(c.flag);
        EXPECT_EQ(c.quits, recorder->quits);
        object_attr_setlong(app, gensym("quitting"), savedQuitting);
    }
}

// A question that frees the window's owner (and so the window) before it answers.
CloseOwner *victim = nullptr;
int32_t free_then_answer(void *, const char *, const char *, const char *const *)
{
    if (victim) victim->free();
    // The number of the "Don't Save" button, which would close the window if its owner were still
    // there.
    return 2;
}

TEST_F(WindowClose, AnOwnerFreedDuringThePromptHearsNothingMore)
{
    CloseOwner owner(false);
    t_object *w = shown(owner);
    ASSERT_NE(nullptr, w);
    owner->dirty = 1;
    // The hook is replaced only around the one close call. victim is cleared afterwards too, since
    // it points at a local variable of the test.
    auto saved = dialog_hooks.sysdialog_modal;
    dialog_hooks.sysdialog_modal = &free_then_answer;
    victim = &owner;
    int32_t result = jwind_close(w);
    dialog_hooks.sysdialog_modal = saved;
    victim = nullptr;
    // Although the answer allowed closing, the call reports -1, and no "close" message is sent to
    // the owner that is gone.
    EXPECT_EQ(-1, result);
    EXPECT_EQ(Lines{"forbidclose"}, owner.take());
}

// Plays the person at the real save question: pictures it over the window (saved as a PNG
// when ZOL_SNAPSHOT_DIR names a folder) and presses the button named press.
struct PromptPerson {
    // Becomes null by itself if the window is deleted, so the picture step can test it before use.
    juce::Component::SafePointer<juce::Component> window;
    std::string press;
    bool seen = false;
    // Keeps the default, transparent colour until the named button is found; the test relies on
    // that to notice a missing button.
    juce::Colour buttonPixel;
};

juce::Button *button_named(AlertDialog &alert, const std::string &text)
{
    // Compares the text the button shows, which has no ampersand: the label is passed as "Do&n't
    // Save" but looked for as "Don't Save". Hidden buttons are passed over.
    for (int number = 1; number <= 3; ++number) {
        juce::Button &b = alert.getButton(number);
        if (b.isVisible() && b.getButtonText().toStdString() == text) return &b;
    }
    return nullptr;
}

void answer_prompt(PromptPerson *person)
{
    // Runs from the message queue while the alert's modal loop is turning. If no such alert is up,
    // seen stays false and the test fails on it.
    auto *alert = dynamic_cast<AlertDialog *>(juce::Component::getCurrentlyModalComponent());
    if (!alert) return;
    person->seen = true;
    juce::Button *button = button_named(*alert, person->press);
    juce::Image shot = alert->createComponentSnapshot(alert->getLocalBounds());
    if (button) {
        juce::Rectangle<int> at = alert->getLocalArea(button, button->getLocalBounds());
        // The snapshot uses the alert's own coordinates, so the button's area is converted first.
        // The pixel is taken at mid-width, two pixels below the top edge.
        person->buttonPixel = shot.getPixelAt(at.getCentreX(), at.getY() + 2);
    }
    if (const char *dir = std::getenv("ZOL_SNAPSHOT_DIR"); dir && person->window) {
        juce::Component *w = person->window.getComponent();
        juce::Image picture = w->createComponentSnapshot(w->getLocalBounds());
        juce::Rectangle<int> union_ = w->getScreenBounds().getUnion(alert->getScreenBounds());
        // Pixel by pixel: a drawing context made in a test file upsets the toolkit's
        // object counts. The window's empty parts show white, the desktop grey.
        juce::Image both(juce::Image::ARGB, union_.getWidth(), union_.getHeight(), true);
        // Both positions become offsets into the joint picture. With the window at (100, 100), 400
        // by 300, and the alert at (200, 50), 300 by 200, the picture is 400 by 350, the window
        // starts at (0, 50) and the alert at (100, 0).
        const juce::Point<int> wAt = w->getScreenPosition() - union_.getPosition();
        const juce::Point<int> aAt = alert->getScreenPosition() - union_.getPosition();
        for (int y = 0; y < both.getHeight(); ++y)
            for (int x = 0; x < both.getWidth(); ++x) {
                juce::Colour c = juce::Colours::darkgrey;
                if (picture.getBounds().contains(x - wAt.x, y - wAt.y))
                    c = juce::Colours::white.overlaidWith(picture.getPixelAt(x - wAt.x, y - wAt.y));
                if (shot.getBounds().contains(x - aAt.x, y - aAt.y))
                    c = c.overlaidWith(shot.getPixelAt(x - aAt.x, y - aAt.y));
                both.setPixelAt(x, y, c);
            }
        juce::File out = juce::File(dir).getChildFile("w06b-saveprompt.png");
        // An output stream on an existing file appends to it, so an older picture has to go first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        if (stream.openedOk()) juce::PNGImageFormat().writeImageToStream(both, stream);
    }
    // The click is delivered later through the message queue. Without the button the modal state
    // is ended by hand, or the close call would wait for ever.
    if (button) button->triggerClick();
    else alert->exitModalState(0);
}

// The window layer's own alert, drawn in a test program too (a test program is not a
// standalone application, for which alone the layer draws its dialogs).
int32_t real_question(void *parent, const char *message, const char *explanation,
                      const char *const *labels)
{
    AlertDialog alert(message, explanation, labels);
    alert.centreOverNative(parent);
    return alert.run();
}

TEST_F(WindowClose, TheRealSaveQuestionShowsAndItsButtonsAnswer)
{
    // Restores the hook in its destructor, so a failed assertion that leaves the test early does
    // not leave the real dialog installed for later tests.
    struct Hook {
        decltype(dialog_hooks.sysdialog_modal) saved = dialog_hooks.sysdialog_modal;
        Hook() { dialog_hooks.sysdialog_modal = &real_question; }
        ~Hook() { dialog_hooks.sysdialog_modal = saved; }
    } hook;
    struct Case {
        const char *press;
        int32_t result;
    };
    for (const Case &c : {Case{"Cancel", -1}, Case{"Don't Save", 0}}) {
        SCOPED_TRACE(c.press);
        CloseOwner owner(false);
        juce::Component frame;
        owner->frame = &frame;
        t_object *w = shown(owner);
        ASSERT_NE(nullptr, w);
        owner->dirty = 1;
        owner->filename = gensym("Melody.zolpat");
        auto person = std::make_shared<PromptPerson>();
        person->window = window_owner::component_of(w);
        person->press = c.press;
        // Queued before the close, because jwind_close does not return until the question is
        // answered. The shared pointer keeps the person's record alive for as long as the queued
        // call needs it.
        juce::MessageManager::callAsync([person] { answer_prompt(person.get()); });
        EXPECT_EQ(c.result, jwind_close(w));
        ASSERT_TRUE(person->seen);
        // The button drawn where it stands: not the alert's plain background.
        EXPECT_NE(juce::Colour(), person->buttonPixel);
        EXPECT_EQ(c.result != 0, owner.window() != nullptr);
    }
}

}  // namespace windowclose_test
}  // namespace

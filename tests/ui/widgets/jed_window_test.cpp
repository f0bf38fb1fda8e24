// SPDX-License-Identifier: GPL-3.0-or-later
/* The text editor with its window: a title seen before in the run puts the window where it was;
   the window's commands are offered to the owner first, then run by the editor when their
   enablers allow ("clr" cuts to the clipboard); an editor without a file asks the save dialog
   where to save, with the owner's or the plain-text defaults; the font preferences start every
   editor and follow the last font change; a message buffer opens in a new untitled editor. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <juce_gui_extra/juce_gui_extra.h>

#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/objects/liveobject_check.h"
#include "support/console_capture.h"
#include "support/dialog_standin.h"
#include "support/editors_made.h"
#include "support/filedialog_standin.h"
#include "support/gui/wait_for.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "ui/widgets/code/JedFrameComponent.h"
#include "ui/widgets/jed_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_fontinfo.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {
namespace jed_window_test {

// Makes no application at all. JUCE takes a program for a windowed one when its createInstance
// hook is set, so the fixture needs only some function to put there.
juce::JUCEApplicationBase *no_application()
{
    return nullptr;
}

// What an owner answers, per command: its result atom and whether it says it handled an
// "updatecommand" question, with what.
struct CommandOwner {
    // First member, so that the object pointer and the CommandOwner pointer are the same address;
    // new_owner and make rely on it.
    t_object ob;
    // Owned by the test; it has to exist for as long as an editor may still send this owner
    // messages.
    std::vector<std::string> *heard;
    t_atom answer;          // the result atom a command gets
    int32_t handlesupdate;  // sets the handled flag of "updatecommand"
    t_ptr_int enabled;      // and answers this
    const char *defext;     // null: no answer
    t_symbol *syntax;       // its "getsyntax" answer; null: none
    int16_t okclose;        // its "okclose" answer; 0: leaves the editor's
};

// Records the editor's proposal before replacing it. Because 0 stands for leaving the answer
// alone, this owner cannot turn a proposed 3 back into 0.
void *commandowner_okclose(CommandOwner *x, const char *prompt, int16_t *answer) noexcept
{
    x->heard->push_back(std::string("okclose ") + prompt + " " + std::to_string(*answer));
    if (x->okclose) *answer = x->okclose;
    return nullptr;
}

// Notes the command under the name it came with, and hands back the answer atom that decides
// whether the editor goes on to do the command itself. A sender that wants no result passes a null
// rv.
void *commandowner_copy(CommandOwner *x, t_symbol *s, int32_t, t_atom *, t_atom *rv) noexcept
{
    x->heard->push_back(s->s_name);
    if (rv) *rv = x->answer;
    return nullptr;
}

// The value in "enabled" is returned in either case; only the handled flag tells the editor
// whether to use it. That lets a test give an answer that must be ignored.
void *commandowner_updatecommand(CommandOwner *x, t_symbol *command, int32_t *handled) noexcept
{
    x->heard->push_back(std::string("updatecommand ") + command->s_name);
    if (x->handlesupdate) *handled = 1;
    return reinterpret_cast<void *>(x->enabled);
}

// Writes into a buffer of the caller; leaving it untouched is how this owner says that it has no
// extension to offer.
void *commandowner_getdefext(CommandOwner *x, t_object *, char *extension) noexcept
{
    if (x->defext) std::strcpy(extension, x->defext);
    return nullptr;
}

// Writes even a null symbol, which means that the owner names no syntax and the file name decides.
void *commandowner_getsyntax(CommandOwner *x, t_symbol **syntax, t_object *) noexcept
{
    *syntax = x->syntax;
    return nullptr;
}

void *commandowner_getdeftype(CommandOwner *, t_object *, t_fourcc *type) noexcept
{
    *type = ZOL_FOURCC('J', 'S', ' ', ' ');
    return nullptr;
}

// The array is made with sysmem and passes to the caller, who frees it with sysmem_freeptr. The
// default type comes first in it.
void *commandowner_gettypelist(CommandOwner *, t_object *, int32_t *count, t_fourcc **types) noexcept
{
    *types = reinterpret_cast<t_fourcc *>(sysmem_newptrclear(2 * sizeof(t_fourcc)));
    (*types)[0] = ZOL_FOURCC('J', 'S', ' ', ' ');
    (*types)[1] = ZOL_FOURCC('T', 'E', 'X', 'T');
    *count = 2;
    return nullptr;
}

// Made on the first call and shared after that. "copy" is the one method with a result atom, so it
// is added as ZOL_ARG_GIMMEBACK; the others take raw C arguments.
t_class *commandowner_class()
{
    static t_class *c = test_class_new("jed_test_commandowner", sizeof(CommandOwner), [](t_class *k) {
        class_addmethod(k, as_method(commandowner_copy), "copy", ZOL_ARG_GIMMEBACK, 0);
        class_addmethod(k, as_method(commandowner_updatecommand), "updatecommand", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(commandowner_getdefext), "getdefext", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(commandowner_getdeftype), "getdeftype", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(commandowner_getsyntax), "getsyntax", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(commandowner_okclose), "okclose", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(commandowner_gettypelist), "gettypelist", ZOL_ARG_CANT, 0);
    });
    return c;
}

// Starts every field at its neutral value: the command answer 0 means not handled, and the nulls
// and zeros leave each question to the editor. A test then sets just what its case is about. Gives
// null if the object cannot be made.
CommandOwner *new_owner(std::vector<std::string> *heard)
{
    auto *o = static_cast<CommandOwner *>(object_alloc(commandowner_class()));
    if (!o) return nullptr;
    o->heard = heard;
    atom_setlong(&o->answer, 0);
    o->handlesupdate = 0;
    o->enabled = 0;
    o->defext = nullptr;
    o->syntax = nullptr;
    o->okclose = 0;
    return o;
}

std::string text_of(t_object *editor)
{
    return jed_gettext(editor);
}

// Gives "(no clipboard)" when the object cannot be made, so that this is not taken for an empty
// clipboard.
std::string clipboard_text()
{
    auto *clip = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
    if (!clip) return "(no clipboard)";
    t_handle h = sysmem_newhandle(0);
    std::string text;
    // A result of 0 means that the handle was filled. strnlen keeps the read inside the handle if
    // no zero byte ends the text.
    if (h && !object_method(clip, gensym("getdata"), h, reinterpret_cast<void *>(1)) && *h)
        text.assign(*h, strnlen(*h, static_cast<size_t>(sysmem_handlesize(h))));
    if (h) sysmem_freehandle(h);
    object_free(clip);
    return text;
}

// The ASSERT leaves only this helper and not the test that called it; the calling test would go on
// with the clipboard as it was.
void set_clipboard(const std::string &text)
{
    auto *clip = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
    ASSERT_NE(nullptr, clip);
    object_method(clip, gensym("setdata"), reinterpret_cast<void *>(text.size()),
                  reinterpret_cast<void *>(1), text.c_str());
    object_free(clip);
}

void command(t_object *editor, const char *name)
{
    object_method_typed(editor, gensym(name), 0, nullptr, nullptr);
}

// Asks the editor, which may in turn ask its owner; the answer is a number carried in the
// pointer-sized result.
t_ptr_int enabled(t_object *editor, const char *name)
{
    return reinterpret_cast<t_ptr_int>(object_method(editor, gensym("updatecommand"), gensym(name)));
}

// Starts from zeros, so an attribute that fills in nothing reads as an empty rectangle rather than
// as leftover memory. "which" picks between "windowrect" and "rect".
std::vector<double> rect_of(t_object *editor, const char *which = "windowrect")
{
    double values[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(editor, gensym(which), 4, values);
    return {values[0], values[1], values[2], values[3]};
}

// Sends as many numbers as the vector holds, which lets a test send fewer than the four a
// rectangle needs.
void set_rect(t_object *editor, std::vector<double> r, const char *which = "windowrect")
{
    object_attr_setdouble_array(editor, gensym(which), static_cast<int32_t>(r.size()), r.data());
}

// Reads the stored preference and not an editor's own size. The atoms are a copy for the caller,
// freed here after use; -1 means that there is no value, and no real size equals it.
double pref_size()
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (preferences_getatoms("jed_fontsize", &count, &atoms) != ZOL_ERR_NONE || count < 1)
        return -1;
    const double size = atom_getfloat(atoms);
    sysmem_freeptr(atoms);
    return size;
}

std::string file_contents(const std::string &file)
{
    // Binary mode keeps CR LF as two characters on any platform, and the line break checks depend
    // on that.
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Editors made here have windows: the test stands in for the windowed application.
class JedWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // The skip comes before the hook is set. TearDown still runs after it, with both lists
        // empty.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        // Must be set before the first editor is made, because that is when it is decided whether
        // an editor gets a window.
        juce::JUCEApplicationBase::createInstance = &no_application;
    }
    void TearDown() override
    {
        // Editors go first, because an editor still holds its owner and may send it messages while
        // it closes.
        for (t_object *e : editors) object_free(e);
        for (CommandOwner *o : owners) object_free(&o->ob);
        // Put back so that later tests in the same run, which expect editors without a window, do
        // not get one.
        juce::JUCEApplicationBase::createInstance = nullptr;
    }
    // Keeps each editor in the list that TearDown frees, so a test may stop early at a failed
    // ASSERT. An editor that closes by itself must be taken out of that list by the test.
    t_object *make(CommandOwner *owner = nullptr)
    {
        t_object *e = jed_new(owner ? &owner->ob : nullptr, 0);
        EXPECT_NE(nullptr, e);
        if (e) editors.push_back(e);
        return e;
    }
    void forget(t_object *e)
    {
        // Leaves the list before it is freed; otherwise TearDown would free it a second time.
        editors.erase(std::remove(editors.begin(), editors.end(), e), editors.end());
        object_free(e);
    }
    // Ask again after anything that may change the syntax: the editor then builds a new frame, and
    // an earlier pointer no longer belongs to it.
    static JedFrameComponent *frameOf(t_object *e)
    {
        return static_cast<JedFrameComponent *>(object_method(e, gensym("getcomponent")));
    }
    // The text with the keys, as a person clicking into the window gives them.
    static bool focusText(t_object *e)
    {
        JedFrameComponent *frame = frameOf(e);
        if (!frame) return false;
        JedCodeEditorComponent &code = frame->getTextEditor().getEditor();
        // The window is raised first, since the keys go to the text only when its window has them.
        if (juce::Component *window = frame->getTopLevelComponent()) window->toFront(true);
        code.grabKeyboardFocus();
        // The window system gives the focus some time after the request, so this lets messages run
        // until it has arrived; false means that it did not come in time.
        return gui_wait::waitFor([&code] { return code.hasKeyboardFocus(true); });
    }

    // Declared first and so destroyed last: the toolkit is up before any window is made and stays
    // up through TearDown, where the windows go.
    juce::ScopedJuceInitialiser_GUI toolkit;
    std::vector<t_object *> editors;
    std::vector<CommandOwner *> owners;
    TempFolder folder;
};

// A window's place is kept under its title when the editor closes, and looked up when an editor is
// given that title. The second title, not used before, must leave the new window where it opened.
TEST_F(JedWindow, ATitleSeenBeforeOpensWhereItsWindowWas)
{
    t_object *first = make();
    ASSERT_NE(nullptr, first);
    ASSERT_TRUE(jed_haswindow(first));
    object_attr_setsym(first, gensym("title"), gensym("Kept Notes"));
    const std::vector<double> where = {150, 160, 500, 380};
    set_rect(first, where);
    EXPECT_EQ(where, rect_of(first));
    // Three numbers do not make a rectangle, so the earlier place must stay entirely as it was,
    // with no part taken over.
    set_rect(first, {1, 2, 3});
    EXPECT_EQ(where, rect_of(first)) << "fewer than four numbers change nothing";
    forget(first);  // closing keeps the place under the title

    struct Case {
        const char *title;
        bool restored;
    };
    for (const Case &c : {Case{"Kept Notes", true}, Case{"Other Notes", false}}) {
        SCOPED_TRACE(c.title);
        t_object *again = make();
        ASSERT_NE(nullptr, again);
        const std::vector<double> fresh = rect_of(again);
        // The third number is 640 in a new window against 500 in the kept one, so the two
        // rectangles cannot be mistaken for each other.
        EXPECT_EQ(640, fresh[2]);
        // Setting the title is what moves the window: the rectangle read just before is still the
        // one a new window gets.
        object_attr_setsym(again, gensym("title"), gensym(c.title));
        EXPECT_EQ(c.restored ? where : fresh, rect_of(again));
        forget(again);
    }
    // Set through "rect" the same way, and the name given by "filename" is a key too.
    t_object *named = make();
    object_method(named, gensym("filename"), "kept.js", reinterpret_cast<void *>(0));
    set_rect(named, {200, 210, 420, 300}, "rect");
    forget(named);
    t_object *reopened = make();
    object_method(reopened, gensym("filename"), "kept.js", reinterpret_cast<void *>(0));
    EXPECT_EQ((std::vector<double>{200, 210, 420, 300}), rect_of(reopened, "rect"));
}

// Goes through the commands twice, with "hello" selected and after "clr" has removed it. Only
// "cut", "copy" and "clr" depend on the selection.
TEST_F(JedWindow, ClrCutsTheSelectionToTheClipboardAndEachCommandAsksItsEnabler)
{
    t_object *e = make();
    ASSERT_NE(nullptr, e);
    object_attr_setsym(e, gensym("title"), gensym("Clr Test"));
    object_method(e, gensym("settext"), "hello world", gensym("utf-8"));
    // The enablers look at the focused text, so without the focus the commands on a selection
    // would read as disabled.
    ASSERT_TRUE(focusText(e));
    // Known contents beforehand, so that "hello" found there later can only have come from "clr".
    set_clipboard("before");
    struct Case {
        const char *command;
        t_ptr_int withSelection;
        t_ptr_int without;
    };
    const Case cases[] = {
        {"cut", 1, 0},      {"copy", 1, 0},       {"clr", 1, 0},          {"paste", 1, 1},
        {"selectall", 1, 1}, {"windsave", 1, 1},  {"windsaveas", 1, 1},   {"find", 1, 1},
        {"findnext", 1, 1}, {"findprev", 1, 1},   {"showinfinder", 0, 0}, {"openexternaleditor", 0, 0},
        {"redo", 0, 0},     {"nosuchcommand", 0, 0},
    };
    // Selects from character 0 up to 5, which is "hello"; the space stays behind, as the text "
    // world" shows after the cut.
    object_method(e, gensym("scroll"), reinterpret_cast<void *>(0), reinterpret_cast<void *>(5));
    for (const Case &c : cases) EXPECT_EQ(c.withSelection, enabled(e, c.command)) << c.command;
    command(e, "clr");
    EXPECT_EQ(" world", text_of(e));
    EXPECT_EQ("hello", clipboard_text()) << "clr leaves the text on the clipboard";
    for (const Case &c : cases) {
        // "redo" is checked further down, once an undo has given it something to repeat.
        if (std::string(c.command) == "redo") continue;
        EXPECT_EQ(c.without, enabled(e, c.command)) << c.command << " without a selection";
    }
    EXPECT_EQ(1, enabled(e, "undo"));
    // A single undo has to bring back the whole selection, so the cut may not be split into
    // several steps.
    command(e, "undo");
    EXPECT_EQ("hello world", text_of(e)) << "the cut is one step";
    EXPECT_EQ(1, enabled(e, "redo"));
    command(e, "selectall");
    command(e, "copy");
    EXPECT_EQ("hello world", clipboard_text());
    EXPECT_EQ("hello world", text_of(e));
}

// The owner's result atom is read as a whole number, and anything but 0 means handled: 2.5 becomes
// 2 and counts, 0.5 becomes 0 and does not. A symbol is read as a number where it can be; "zz"
// gives an error and counts as 0.
TEST_F(JedWindow, TheOwnerIsOfferedEachCommandFirst)
{
    struct Case {
        const char *name;
        t_atom answer;
        bool handled;
        const char *warning;
    };
    auto num = [](t_atom_long v) { t_atom a; atom_setlong(&a, v); return a; };
    auto flo = [](double v) { t_atom a; atom_setfloat(&a, v); return a; };
    auto sym = [](const char *v) { t_atom a; atom_setsym(&a, gensym(v)); return a; };
    const Case cases[] = {
        {"1", num(1), true, nullptr},        {"0", num(0), false, nullptr},
        {"-2", num(-2), true, nullptr},      {"2.5", flo(2.5), true, nullptr},
        {"0.5", flo(0.5), false, nullptr},   {"\"7\"", sym("7"), true, nullptr},
        {"\"zz\"", sym("zz"), false, "zz: bad number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> heard;
        CommandOwner *owner = new_owner(&heard);
        ASSERT_NE(nullptr, owner);
        // Put on the list before any check can leave the test, so that TearDown frees the owner in
        // any case.
        owners.push_back(owner);
        owner->answer = c.answer;
        t_object *e = make(owner);
        object_attr_setsym(e, gensym("title"), gensym("Owned"));
        object_method(e, gensym("settext"), "owned text", gensym("utf-8"));
        ASSERT_TRUE(focusText(e));
        object_method(e, gensym("scroll"), reinterpret_cast<void *>(0), reinterpret_cast<void *>(5));
        // Stays on the clipboard when the owner handled the command; "owned", the five selected
        // characters, replaces it when the editor did the copy itself.
        set_clipboard("untouched");
        ConsoleCapture console;
        command(e, "copy");
        EXPECT_EQ(std::vector<std::string>{"copy"}, heard);
        EXPECT_EQ(c.handled ? "untouched" : "owned", clipboard_text());
        // A case with a warning needs that line exactly once; the other cases may post nothing at
        // all.
        EXPECT_EQ(c.warning ? 1u : 0u, c.warning ? console.count(c.warning) : console.lines().size())
            << console.joined();
        // Asked whether a command is enabled, the owner answers when it says so.
        heard.clear();
        // The owner was asked and returned 0, but did not set the handled flag, so its value is
        // dropped and the editor's own enabler answers 1.
        EXPECT_EQ(1, enabled(e, "copy")) << "the enabler: a selection in the focused text";
        // The same returned 0 now counts and overrides the selection. With 1 the owner can also
        // enable "showinfinder", which the editor by itself keeps disabled.
        owner->handlesupdate = 1;
        EXPECT_EQ(0, enabled(e, "copy"));
        owner->enabled = 1;
        EXPECT_EQ(1, enabled(e, "showinfinder"));
        EXPECT_EQ((std::vector<std::string>{"updatecommand copy", "updatecommand copy",
                                             "updatecommand showinfinder"}),
                  heard);
        // Closed here and not in TearDown, because the list that the owner writes to ends with
        // this round of the loop.
        forget(e);
    }
}

// The attribute and the commands must act on one state: after each step "visible", "listwindow"
// and the real window have to agree.
TEST_F(JedWindow, TheWindowShowsAndHidesAndTheTextComesOutWhole)
{
    t_object *e = make();
    ASSERT_NE(nullptr, e);
    JedFrameComponent *frame = frameOf(e);
    ASSERT_NE(nullptr, frame);
    juce::Component *window = frame->getTopLevelComponent();
    EXPECT_EQ(1, object_attr_getchar(e, gensym("visible")));
    struct Case {
        const char *how;
        char visible;
    };
    // "invis" comes twice so that hiding a hidden window is covered as well. The names that begin
    // with "visible" set the attribute, the others are sent as commands.
    for (const Case &c : {Case{"invis", 0}, Case{"invis", 0}, Case{"vis", 1}, Case{"visible 0", 0},
                          Case{"visible 1", 1}}) {
        SCOPED_TRACE(c.how);
        if (std::string(c.how).rfind("visible", 0) == 0)
            object_attr_setchar(e, gensym("visible"), c.visible);
        else
            command(e, c.how);
        EXPECT_EQ(c.visible, object_attr_getchar(e, gensym("visible")));
        EXPECT_EQ(c.visible, object_attr_getchar(e, gensym("listwindow")));
        EXPECT_EQ(c.visible != 0, window->isVisible());
    }
    // Mixes all three kinds of line break; "normalize" must turn CR LF into one break and not two,
    // and a lone CR into one as well.
    object_method(e, gensym("settext"), "one\r\ntwo\rthree\n", gensym("utf-8"));
    command(e, "normalize");
    char *text = nullptr;
    EXPECT_EQ(0, reinterpret_cast<t_atom_long>(object_method(e, gensym("gettext"), &text)));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("one\ntwo\nthree\n", text);
    // "gettext" hands out a copy that the caller has to free.
    sysmem_freeptr(text);
    EXPECT_EQ(-1, reinterpret_cast<t_atom_long>(object_method(e, gensym("gettext"), nullptr)));
}

// The question appears only for text that is dirty and not scratch. Of its answers just "Don't
// Save" closes here, as "Save" still needs a file, and the cancelled file dialog keeps the editor
// open.
TEST_F(JedWindow, TheCloseButtonAsksAboutUnsavedTextFirst)
{
    struct Case {
        char dirty;
        char scratch;
        int32_t button;  // the question's answer: 1 "Save", 2 "Don't Save", 3 "Cancel"
        bool asked;
        bool closes;
    };
    const Case cases[] = {
        {0, 0, 3, false, true}, {1, 1, 3, false, true}, {1, 0, 3, true, false},
        {1, 0, 2, true, true},  {1, 0, 1, true, false},  // "Save" with no file: the dialog is cancelled
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.dirty, c.scratch, c.button}));
        t_object *e = make();
        ASSERT_NE(nullptr, e);
        object_attr_setsym(e, gensym("title"), gensym("Closing"));
        object_attr_setchar(e, gensym("scratch"), c.scratch);
        object_attr_setchar(e, gensym("dirty"), c.dirty);
        auto *window = dynamic_cast<juce::DocumentWindow *>(frameOf(e)->getTopLevelComponent());
        ASSERT_NE(nullptr, window);
        // Set up before the close, or a real question would come up and wait for a person.
        DialogStandIn questions;
        questions.button = c.button;
        FileDialogStandIn dialogs;
        // The close button's way; "wclose" goes the same way at once.
        if (c.scratch) command(e, "wclose");
        else window->closeButtonPressed();
        bool done = false;
        // The close may be finished by a posted message. This callback is queued behind it, so
        // once it has run the editor is either gone or staying.
        juce::MessageManager::callAsync([&done] { done = true; });
        ASSERT_TRUE(gui_wait::waitFor([&done] { return done; }));
        ASSERT_EQ(c.asked ? 1u : 0u, questions.asked.size());
        if (c.asked) {
            EXPECT_EQ("Save changes to Closing before closing?", questions.asked[0].message);
        }
        // From here on the pointer may be dead, so it is only looked up among the live objects and
        // not sent anything.
        EXPECT_EQ(!c.closes, liveobject_check(e) != 0);
        // A closed editor has already been freed; it is taken off the list without freeing it
        // again.
        if (c.closes) editors.erase(std::remove(editors.begin(), editors.end(), e), editors.end());
    }
}

// Quitting asks every editor window as its close button does: the owner's "okclose" first, then
// the question; one kept open stops the quit, and the ones not reached yet stay open.
TEST_F(JedWindow, QuittingAsksEachEditorWithUnsavedTextAsItsCloseButtonDoes)
{
    struct Case {
        char dirty;
        int16_t okclose;  // the owner's answer; 0 leaves it
        int32_t button;   // 2 "Don't Save", 3 "Cancel"
        bool asked;
        bool closes;
    };
    // The owner's 3 closes a dirty editor unasked, and its 4 keeps it open unasked, although the
    // button set for that case would have closed it. With 0 the button decides.
    const Case cases[] = {
        {0, 0, 3, false, true}, {1, 3, 3, false, true}, {1, 4, 2, false, false},
        {1, 0, 2, true, true},  {1, 0, 3, true, false},
    };
    t_class *editors_class = class_findbyname(gensym("nobox"), gensym("jed"));
    // The class can be looked up only once an editor has been made, and this test may be the first
    // to run; making one and dropping it is enough.
    if (!editors_class) {
        forget(make());
        editors_class = class_findbyname(gensym("nobox"), gensym("jed"));
    }
    ASSERT_NE(nullptr, editors_class);
    // Belongs to the class and not to one editor, so it is fetched from the class and called below
    // as a plain function without arguments: 0 when all closed, -1 when one stayed.
    method closeall = class_method(editors_class, gensym("closeall"));
    ASSERT_NE(nullptr, closeall);
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.dirty, c.okclose, c.button}));
        std::vector<std::string> heard;
        CommandOwner *owner = new_owner(&heard);
        ASSERT_NE(nullptr, owner);
        owners.push_back(owner);
        owner->okclose = c.okclose;
        // Made before the other one but reached after it: when the later editor is kept open, this
        // one must still be there although nothing keeps it back.
        t_object *first = make();  // clean: closes when the quit gets to it
        t_object *e = make(owner);
        ASSERT_NE(nullptr, e);
        object_attr_setsym(e, gensym("title"), gensym("Quitting"));
        object_attr_setchar(e, gensym("dirty"), c.dirty);
        DialogStandIn questions;
        questions.button = c.button;
        EXPECT_EQ(c.closes ? 0 : -1, as_function<int32_t (*)(void)>(closeall)());
        ASSERT_EQ(c.asked ? 1u : 0u, questions.asked.size());
        if (c.asked) {
            EXPECT_EQ("Save changes to Quitting before closing?", questions.asked[0].message);
        }
        const std::vector<std::string> owner_heard = {
            "okclose Save changes to Quitting before closing? 0"};
        // Compares just the leading "okclose" entries, as an editor that closes may send its owner
        // other messages afterwards. A clean editor does not ask its owner, so nothing is expected
        // then.
        EXPECT_EQ(c.dirty ? owner_heard : std::vector<std::string>{},
                  std::vector<std::string>(heard.begin(),
                                           std::find_if(heard.begin(), heard.end(), [](auto &h) {
                                               return h.rfind("okclose", 0) != 0;
                                           })));
        EXPECT_EQ(!c.closes, liveobject_check(e) != 0);
        EXPECT_EQ(!c.closes, liveobject_check(first) != 0);
        for (t_object *made : {first, e}) {
            // An editor still open is freed directly, without a question; one that has closed is
            // only taken off the list.
            if (liveobject_check(made)) forget(made);  // kept: not asked again by the next case
            else editors.erase(std::remove(editors.begin(), editors.end(), made), editors.end());
        }
    }
}

// The application's quit asks the editors too: "Cancel" keeps the text and the application.
TEST_F(JedWindow, ACancelledQuestionAboutAnEditorStopsTheQuit)
{
    // Goes in through the application's quit instead of "closeall", to show that the editors are
    // part of it.
    t_object *e = make();
    ASSERT_NE(nullptr, e);
    object_attr_setsym(e, gensym("title"), gensym("Kept"));
    object_method(e, gensym("settext"), "unsaved", gensym("utf-8"));
    object_attr_setchar(e, gensym("dirty"), 1);
    DialogStandIn questions;
    questions.button = 3;
    // 0 means that the quit was stopped. The editor must then still be live and hold its unsaved
    // text.
    EXPECT_EQ(0, zol_tryquit());
    ASSERT_EQ(1u, questions.asked.size());
    EXPECT_EQ("Save changes to Kept before closing?", questions.asked[0].message);
    ASSERT_NE(0, liveobject_check(e));
    EXPECT_EQ("unsaved", text_of(e));
}

// A save moves the saved point: undoing back to the text saved is clean, further back dirty.
TEST_F(JedWindow, UndoingBackToTheSavedTextIsCleanAndToTheLoadedTextDirty)
{
    t_object *e = make();
    ASSERT_NE(nullptr, e);
    object_method(e, gensym("settext"), "loaded", gensym("utf-8"));
    JedFrameComponent *frame = frameOf(e);
    ASSERT_NE(nullptr, frame);
    // The edits go straight into the document, as typing would, because the undo history and the
    // dirty mark follow from changes made there.
    juce::CodeDocument &doc = frame->getTextEditor().getDocument();
    doc.insertText(doc.getNumCharacters(), " one");
    // Ends the undo step. Without it " one" and " two" could be joined, and one undo would go past
    // the saved text.
    doc.newTransaction();
    EXPECT_EQ(1, object_attr_getchar(e, gensym("dirty")));
    const int16_t path = path_folderid(folder.path().c_str(), 0);
    ASSERT_NE(0, path);
    ASSERT_EQ(0, reinterpret_cast<t_ptr_int>(
                     object_method(e, gensym("saveto"), "saved.txt", reinterpret_cast<void *>(path))));
    EXPECT_EQ(0, object_attr_getchar(e, gensym("dirty")));
    // Fetched again, since saving gives the editor a name, and a new name can bring a new frame.
    frame = frameOf(e);
    juce::CodeDocument &saved = frame->getTextEditor().getDocument();
    saved.insertText(saved.getNumCharacters(), " two");
    saved.newTransaction();
    EXPECT_EQ(1, object_attr_getchar(e, gensym("dirty")));
    // Takes back " two" and lands on "loaded one", which is what was saved, so the editor is clean
    // without another save.
    saved.undo();
    EXPECT_EQ("loaded one", text_of(e));
    EXPECT_EQ(0, object_attr_getchar(e, gensym("dirty")));
    // The history reaches back past the save. "loaded" was clean when it was set, but the file now
    // holds "loaded one", so the same text counts as dirty.
    saved.undo();
    EXPECT_EQ("loaded", text_of(e));
    EXPECT_EQ(1, object_attr_getchar(e, gensym("dirty")));
}

// The records set are kept: a frame made anew for another syntax shows every one again, and
// "clearerrors" forgets them.
TEST_F(JedWindow, ARebuiltFrameMarksEveryErrorSetAgain)
{
    t_object *e = make();
    ASSERT_NE(nullptr, e);
    object_method(e, gensym("settext"), "a\nb\nc\n", gensym("utf-8"));
    // Two records on different lines, so that a new frame showing only the latest one would be
    // noticed.
    for (t_atom_long line : {1, 3}) {
        t_dictionary *record = dictionary_new();
        dictionary_appendlong(record, gensym("line"), line);
        dictionary_appendstring(record, gensym("msg"), "bad");
        t_atom a;
        atom_setobj(&a, record);
        object_method_typed(e, gensym("seterror"), 1, &a, nullptr);
        object_free(record);  // the editor keeps a copy
    }
    // Looks the frame up on each call, because the frame is replaced in the middle of this test.
    auto marks = [this, e] {
        return frameOf(e)->getTextEditor().getAnnotationComponent().getAnnotationCount();
    };
    EXPECT_EQ(2, marks());
    JedFrameComponent *before = frameOf(e);
    // The name brings the syntax ".js" and with it a new frame, which starts without marks and has
    // to get them from the records the editor kept.
    object_method(e, gensym("filename"), "code.js", reinterpret_cast<void *>(0));
    ASSERT_EQ(gensym(".js"), object_attr_getsym(e, gensym("syntax")));
    EXPECT_NE(before, frameOf(e));
    EXPECT_EQ(2, marks());
    object_method_typed(e, gensym("clearerrors"), 0, nullptr, nullptr);
    EXPECT_EQ(0, marks());
    // Another syntax and another new frame: this shows that "clearerrors" dropped the kept records
    // too, and not just the marks on display.
    object_method(e, gensym("filename"), "code.lua", reinterpret_cast<void *>(0));
    EXPECT_EQ(0, marks());
}

// Bit 0 of the flags makes the window hidden until "vis"; the editor is known by a unique name
// in "nobox"; the "filename" message answers, and the find bar's other messages are taken.
TEST_F(JedWindow, AHiddenEditorIsRegisteredAndShownOnlyByVis)
{
    // Made directly, since make passes 0 for the flags, and then put on the list so that TearDown
    // frees it.
    t_object *hidden = jed_new(nullptr, 1);
    ASSERT_NE(nullptr, hidden);
    editors.push_back(hidden);
    t_object *shown = make();
    ASSERT_NE(nullptr, shown);
    auto *window = frameOf(hidden)->getTopLevelComponent();
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(0, object_attr_getchar(hidden, gensym("visible")));
    EXPECT_TRUE(frameOf(shown)->getTopLevelComponent()->isVisible());
    object_method(hidden, gensym("vis"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(1, object_attr_getchar(hidden, gensym("visible")));
    t_symbol *space = nullptr, *name = nullptr, *other = nullptr;
    // Looked up both ways: from the object to its name, and from that name back to the same
    // object.
    ASSERT_EQ(ZOL_ERR_NONE, object_findregisteredbyptr(&space, &name, hidden));
    EXPECT_EQ(gensym("nobox"), space);
    EXPECT_EQ(hidden, object_findregistered(gensym("nobox"), name));
    ASSERT_EQ(ZOL_ERR_NONE, object_findregisteredbyptr(&space, &other, shown));
    EXPECT_NE(name, other) << "each a name of its own";
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(
                     object_method(hidden, gensym("filename"), "notes.txt", reinterpret_cast<void *>(0))));
    // A null name is refused with -1 and must not disturb the title given just before. The cast to
    // 32 bits keeps the sign right if only the lower half of the result was set.
    EXPECT_EQ(-1, static_cast<int32_t>(reinterpret_cast<t_ptr_int>(object_method(
                      hidden, gensym("filename"), nullptr, reinterpret_cast<void *>(0)))));
    EXPECT_EQ(gensym("notes.txt"), object_attr_getsym(hidden, gensym("title")));
    for (const char *ignored : {"findselectallclicked", "findtextchanged", "findresults1clicked",
                                "findresults2clicked"}) {
        SCOPED_TRACE(ignored);
        // A message that nobody takes would pass unnoticed when sent, so the method is looked up
        // first.
        EXPECT_NE(nullptr, object_getmethod(hidden, gensym(ignored)));
        object_method(hidden, gensym(ignored));
    }
}

// "title" and the "filename" attribute take a symbol or a string object's text; anything else
// gives the empty symbol.
TEST_F(JedWindow, TitleAndFileNameTakeASymbolOrAStringsText)
{
    t_object *e = make();
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(gensym(""), object_attr_getsym(e, gensym("title")));
    EXPECT_EQ(gensym(""), object_attr_getsym(e, gensym("filename")));
    t_string *text = string_new("from a string");
    ASSERT_NE(nullptr, text);
    for (const char *attribute : {"title", "filename"}) {
        SCOPED_TRACE(attribute);
        struct Case {
            t_atom value;
            t_symbol *want;
        };
        // Set one after the other on the same editor. The number comes last, so it must replace
        // "from a string" by the empty symbol and not just leave the old value standing.
        Case cases[3];
        atom_setsym(&cases[0].value, gensym("plain"));
        cases[0].want = gensym("plain");
        atom_setobj(&cases[1].value, text);
        cases[1].want = gensym("from a string");
        atom_setlong(&cases[2].value, 7);
        cases[2].want = gensym("");
        for (Case &c : cases) {
            object_attr_setvalueof(e, gensym(attribute), 1, &c.value);
            EXPECT_EQ(c.want, object_attr_getsym(e, gensym(attribute)));
        }
    }
    // Freed after both attributes are done, because the atom holds only a pointer to the string
    // object.
    object_free(text);
}

// Text the editor cannot show is the owner's error, and the old text stays.
TEST_F(JedWindow, UndisplayableTextIsTheOwnersError)
{
    std::vector<std::string> heard;
    CommandOwner *owner = new_owner(&heard);
    ASSERT_NE(nullptr, owner);
    owners.push_back(owner);
    t_object *e = make(owner);
    ASSERT_NE(nullptr, e);
    object_method(e, gensym("settext"), "kept", gensym("utf-8"));
    ConsoleCapture console;
    // 0xC3 opens a two-byte UTF-8 character, whose second byte must lie between 0x80 and 0xBF;
    // 0x28 does not, so the text is not valid.
    const char bad[] = {'x', char(0xC3), char(0x28), 0};
    EXPECT_EQ(-1, static_cast<int32_t>(reinterpret_cast<t_ptr_int>(
                      object_method(e, gensym("settext"), bad, gensym("utf-8")))));
    EXPECT_EQ("kept", text_of(e));
    bool posted = false;
    for (const CapturedLine &line : console.lines())
        if (line.text.find("invalid text data, could not display in editor window") !=
            std::string::npos) {
            posted = true;
            // The line has to carry the owner as its source and not the editor, so that the error
            // leads to the object whose text it was.
            EXPECT_EQ(&owner->ob, line.source);
        }
    EXPECT_TRUE(posted) << console.joined();
}

// Sends one real record and one plain number; only the first may leave a mark, so the count is 1.
TEST_F(JedWindow, SeterrorMarksALineAndClearerrorsTakesTheMarksAway)
{
    t_object *e = make();
    object_method(e, gensym("settext"), "a\nb\nc\n", gensym("utf-8"));
    t_dictionary *record = dictionary_new();
    dictionary_appendlong(record, gensym("line"), 2);
    dictionary_appendstring(record, gensym("msg"), "bad b");
    t_atom a;
    atom_setobj(&a, record);
    object_method_typed(e, gensym("seterror"), 1, &a, nullptr);
    t_atom n;
    atom_setlong(&n, 3);
    object_method_typed(e, gensym("seterror"), 1, &n, nullptr);  // no record: ignored
    JedFrameComponent *frame = frameOf(e);
    ASSERT_NE(nullptr, frame);
    // May hold on to the frame, as nothing in this test changes the syntax and so the frame stays
    // the same.
    auto count_marks = [frame] {
        return frame->getTextEditor().getAnnotationComponent().getAnnotationCount();
    };
    EXPECT_EQ(1, count_marks());
    object_method_typed(e, gensym("clearerrors"), 0, nullptr, nullptr);
    EXPECT_EQ(0, count_marks());
    // The record still belongs to the test after "seterror", so it is freed here.
    object_free(record);
}

// The preferences outlast one editor, so this test puts back both the name and the size that it
// changes.
TEST_F(JedWindow, TheFontPreferencesStartEachEditorAndFollowAFontChange)
{
    t_object *e = make();
    ASSERT_NE(nullptr, e);
    t_symbol *name = preferences_getsym("jed_fontname");
    ASSERT_NE(nullptr, name);
    const double size = pref_size();
    EXPECT_EQ(name, object_attr_getsym(e, gensym("fontname")));
    EXPECT_EQ(size, object_attr_getfloat(e, gensym("fontsize")));

    // The bad name is replaced when it is stored: what is read back is already the default font's
    // name.
    preferences_setsym("jed_fontname", gensym("No Such Family Anywhere"));
    EXPECT_EQ(fontname_default(), preferences_getsym("jed_fontname"))
        << "a name nothing draws becomes the default font's";
    preferences_setsym("jed_fontname", name);

    object_attr_setfloat(e, gensym("fontsize"), 21.0);
    // Says that the change of font is done; after it the size is in the preference, where the next
    // editor finds it.
    command(e, "fontinfochanged");
    EXPECT_EQ(21.0, pref_size()) << "the next editor's size";
    t_object *next = make();
    EXPECT_EQ(21.0, object_attr_getfloat(next, gensym("fontsize")));
    // Measured while the size is 21, to compare with the height after going back to the starting
    // size. The comparison needs that starting size to be below 21.
    const float height = frameOf(next)->getTextEditor().getEditor().getFont().getHeight();
    object_attr_setfloat(next, gensym("fontsize"), size);
    command(next, "fontinfochanged");
    EXPECT_EQ(size, pref_size());
    EXPECT_LT(frameOf(next)->getTextEditor().getEditor().getFont().getHeight(), height)
        << "the text's font follows";
}

// Counts the entries directly in the folder, without going into subfolders.
size_t files_in(const std::string &folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

// Without a window: the save dialog's defaults and what a save to the choice does.
TEST(JedSaveAs, AnEditorWithoutAFileAsksWhereWithTheDefaultsOfItsOwnerOrPlainText)
{
    TempFolder folder;
    struct Case {
        bool owner;
        const char *title;
        const char *chosen;  // "": cancelled
        // The title, or "Untitled" where there is none, followed by the default extension: "notes"
        // gives "notes.txt", and with the owner's ".js" "script" gives "script.js".
        std::string proposed;
        std::vector<std::string> types;
        bool saved;
    };
    const Case cases[] = {
        {false, "", "saved.js", "Untitled.txt", {"TEXT"}, true},
        {false, "notes", "notes.txt", "notes.txt", {"TEXT"}, true},
        {true, "script", "script.js", "script.js", {"JS  ", "TEXT"}, true},
        {false, "", "", "Untitled.txt", {"TEXT"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        std::vector<std::string> heard;
        CommandOwner *owner = c.owner ? new_owner(&heard) : nullptr;
        if (owner) owner->defext = ".js";
        t_object *e = jed_new(owner ? &owner->ob : nullptr, 0);
        ASSERT_NE(nullptr, e);
        if (*c.title) object_attr_setsym(e, gensym("title"), gensym(c.title));
        object_method(e, gensym("settext"), "x = 1;\ny = 2;", gensym("utf-8"));
        object_attr_setchar(e, gensym("dirty"), 1);
        // The folder is shared by the cases, so the cancelled one compares with the count before
        // it, three files by then, and not with zero.
        const size_t files_before = files_in(folder.path());
        FileDialogStandIn dialogs;
        dialogs.chosen = *c.chosen ? folder.at(c.chosen) : "";
        command(e, "windsave");
        ASSERT_EQ(1u, dialogs.asked.size());
        EXPECT_TRUE(dialogs.asked[0].save);
        EXPECT_EQ(c.proposed, dialogs.asked[0].proposed);
        EXPECT_EQ(c.types, dialogs.asked[0].types);
        if (c.saved) {
            // LF in the editor is CR LF in the file, the same as for a save by name.
            EXPECT_EQ("x = 1;\r\ny = 2;", file_contents(folder.at(c.chosen)));
            EXPECT_EQ(gensym(c.chosen), object_attr_getsym(e, gensym("title")));
            EXPECT_EQ(0, object_attr_getchar(e, gensym("dirty")));
            // Now it has a file: saving again asks nothing.
            command(e, "windsave");
            EXPECT_EQ(1u, dialogs.asked.size());
        } else {
            EXPECT_EQ(files_before, files_in(folder.path())) << "nothing written";
            // A cancelled dialog counts as not saved, so the text must still be marked as unsaved.
            EXPECT_EQ(1, object_attr_getchar(e, gensym("dirty")));
        }
        object_free(e);
        if (owner) object_free(&owner->ob);
    }
}

// Puts the three questions behind the save dialog to the editor directly. Without an owner it
// gives its own plain-text answers; with one it passes on what the owner says.
TEST(JedDefaults, TheSaveDefaultsArePlainTextUnlessTheOwnerNamesOthers)
{
    std::vector<std::string> heard;
    for (bool owned : {false, true}) {
        SCOPED_TRACE(owned);
        CommandOwner *owner = owned ? new_owner(&heard) : nullptr;
        if (owner) owner->defext = ".js";
        t_object *e = jed_new(owner ? &owner->ob : nullptr, 0);
        ASSERT_NE(nullptr, e);
        // The answer is copied into this buffer, which therefore has to be large enough for the
        // extension and its closing zero.
        char extension[64] = "";
        object_method(e, gensym("getdefext"), extension);
        EXPECT_STREQ(owned ? ".js" : ".txt", extension);
        t_fourcc type = 0;
        object_method(e, gensym("getdeftype"), &type);
        EXPECT_EQ(owned ? ZOL_FOURCC('J', 'S', ' ', ' ') : ZOL_FOURCC('T', 'E', 'X', 'T'), type);
        int32_t count = 0;
        t_fourcc *types = nullptr;
        object_method(e, gensym("gettypelist"), &count, &types);
        ASSERT_NE(nullptr, types);
        EXPECT_EQ(owned ? 2 : 1, count);
        EXPECT_EQ(owned ? ZOL_FOURCC('J', 'S', ' ', ' ') : ZOL_FOURCC('T', 'E', 'X', 'T'), types[0]);
        // The list was allocated for the caller, whoever supplied it, and is freed here on each
        // round.
        sysmem_freeptr(types);
        object_free(e);
        if (owner) object_free(&owner->ob);
    }
}

// The owner comes before the file name: ".lua" wins over "a.js", and ".qubexpr" is used even for
// "notes.txt", which has no syntax of its own. An owner that names none leaves it to the file.
TEST(JedSyntax, TheOwnerNamesTheSyntaxWhenItAnswersElseTheFileNameDoes)
{
    struct Case {
        const char *owned;  // null: no owner; "": an owner that names none
        const char *file;
        const char *syntax;
    };
    const Case cases[] = {
        {nullptr, "a.js", ".js"}, {"", "a.js", ".js"}, {".lua", "a.js", ".lua"},
        {".qubexpr", "notes.txt", ".qubexpr"}, {"", "notes.txt", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<std::string>{c.owned ? c.owned : "-", c.file}));
        std::vector<std::string> heard;
        // The empty string still makes an owner, whose syntax stays null; that is a different case
        // from having no owner.
        CommandOwner *owner = c.owned ? new_owner(&heard) : nullptr;
        if (owner && *c.owned) owner->syntax = gensym(c.owned);
        t_object *e = jed_new(owner ? &owner->ob : nullptr, 0);
        ASSERT_NE(nullptr, e);
        object_method(e, gensym("filename"), c.file, reinterpret_cast<void *>(0));
        EXPECT_EQ(gensym(c.syntax), object_attr_getsym(e, gensym("syntax")));
        object_free(e);
        if (owner) object_free(&owner->ob);
    }
}

TEST(JedBinbuf, AMessageBufferOpensAsTextInANewUntitledEditor)
{
    EditorsMade made;
    t_binbuf *b = binbuf_new();
    ASSERT_NE(nullptr, b);
    char *text = const_cast<char *>("print hello 1 2.5; bang");
    ASSERT_EQ(0, binbuf_text(b, &text, static_cast<t_atom_long>(std::strlen(text))));
    t_handle expected = sysmem_newhandle(0);
    t_ptr_size size = 0;
    // Converted here in the same way as the text to be shown, so the test does not fix how
    // messages are laid out.
    ASSERT_EQ(0, binbuf_totext(b, expected, &size));
    EXPECT_EQ(0, jed_binbuf(b));
    ASSERT_EQ(1u, made.made.size());
    EXPECT_EQ(std::string(*expected, size), text_of(made.made[0]));
    t_symbol *title = object_attr_getsym(made.made[0], gensym("title"));
    ASSERT_NE(nullptr, title);
    // Looks at the first eight characters only, as more may follow "Untitled" in the title.
    EXPECT_EQ(0, std::strncmp(title->s_name, "Untitled", 8)) << title->s_name;
    // A null buffer is refused, and the count of editors checked next must not have grown.
    EXPECT_EQ(-1, jed_binbuf(nullptr));
    EXPECT_EQ(1u, made.made.size());
    sysmem_freehandle(expected);
    object_free(b);
}

}  // namespace jed_window_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's window family: hiding and closing, "wclose" and the window's root view,
   "refcountoverride", the window and holder questions, the messages passed to the window, the
   temporary windows and the keyboard focus. The window is a recording stand-in handed to the
   view. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/objects/liveobject.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "recording_owner.h"
#include "support/patcher_new.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"

namespace {

using recording_owner::Owner;
using recording_owner::word;

// The messages the tests count or answer on a window. One list serves every recording window, so
// the same kind of object can hold a view ("close", "getwind") or be one of its temporary windows
// ("vis", "invis").
const std::vector<std::string> window_hooks = {
    "assoc", "close", "vis", "invis", "getwind", "getsyswind", "window", "fullscreen", "topmost",
    "savewindow", "moveifoffdisplay", "getcomponentpeer"};

// object_method takes its extra arguments untyped and pointer-sized, so an integer has to travel
// as a pointer. The tests turn it back with word() when they read a recorded call or an answer.
void *as_word(t_ptr_int n)
{
    return reinterpret_cast<void *>(n);
}

// Owns what a test makes. The toolkit is declared first, so it exists before the patcher and, as
// members are destroyed in reverse order after the destructor's body, outlives everything freed
// there.
struct Views {
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = patcher_new_empty();
    std::vector<Owner *> windows;

    // The patcher goes before the windows, because its views may still point at them. It is
    // checked for life first, since a test that closes the last view has already freed it.
    ~Views()
    {
        if (patcher && liveobject_check(patcher)) object_free(patcher);
        for (Owner *w : windows) object_free(w);
    }
    // The window stays owned by this struct and callers must not free it. The vector holds
    // pointers, so an Owner handed out earlier stays valid when more are added.
    Owner *window()
    {
        windows.push_back(recording_owner::make(window_hooks));
        return windows.back();
    }
    // A view held by the window double (left alone by the view at free).
    t_object *inWindow(Owner *w)
    {
        t_atom av[3];
        atom_setobj(&av[0], patcher);
        atom_setsym(&av[1], gensym("jwind"));
        atom_setobj(&av[2], &w->ob);
        return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 3, av));
    }
    // A view with no window behind it, which the tests use for the answers given when there is
    // nothing to pass a message on to.
    t_object *bare() { return jpatcher_newview(patcher, nullptr, gensym("")); }
    t_atom_long numviews() const { return object_attr_getlong(patcher, gensym("numviews")); }
};

bool visible(t_object *view)
{
    return object_attr_getlong(view, gensym("visible")) != 0;
}

// One message has two outcomes: with a single view the view is kept and only becomes invisible,
// while with two the hidden one is freed and the count falls from 2 to 1.
TEST(PatcherViewWindow, HidewindowHidesTheOnlyViewAndFreesOneOfTwo)
{
    Views v;
    ASSERT_NE(nullptr, v.patcher);
    t_object *first = v.bare();
    ASSERT_NE(nullptr, first);
    // Not visible: nothing at all.
    object_method(first, gensym("hidewindow"));
    EXPECT_EQ(1, v.numviews());
    object_method(first, gensym("makevisible"));
    ASSERT_TRUE(visible(first));
    object_method(first, gensym("hidewindow"));
    EXPECT_FALSE(visible(first));
    EXPECT_EQ(1, v.numviews());

    t_object *second = v.bare();
    ASSERT_NE(nullptr, second);
    // Shown first because hidewindow ignores an invisible view; without this the count would stay
    // at 2.
    object_method(second, gensym("makevisible"));
    object_method(second, gensym("hidewindow"));
    EXPECT_EQ(1, v.numviews());
    // The count alone can't tell which view went. From here second is a dangling pointer and must
    // not be used.
    EXPECT_EQ(first, object_attr_getobj(v.patcher, gensym("firstview")));
}

TEST(PatcherViewWindow, CloseFreesThePatcherOnlyWithItsLastView)
{
    Views v;
    ASSERT_NE(nullptr, v.patcher);
    t_object *first = v.bare();
    t_object *second = v.bare();
    ASSERT_NE(nullptr, second);
    object_method(second, gensym("close"));
    EXPECT_TRUE(liveobject_check(v.patcher));
    EXPECT_EQ(1, v.numviews());
    // Closing the last view takes the patcher with it, so afterwards v.patcher may only be passed
    // to liveobject_check, as the destructor does too.
    object_method(first, gensym("close"));
    EXPECT_FALSE(liveobject_check(v.patcher));
}

TEST(PatcherViewWindow, WcloseClosesTheWindowOnlyForItsRootView)
{
    Views v;
    ASSERT_NE(nullptr, v.patcher);
    Owner *w = v.window();
    t_object *view = v.inWindow(w);
    ASSERT_NE(nullptr, view);
    t_object *other = v.bare();
    // The window's "assoc" decides: unset, or set to this view, lets the close through, while
    // another view there stops it and the window hears nothing.
    struct Case {
        t_object *assoc;
        long closes;
    } cases[] = {{nullptr, 1}, {view, 1}, {other, 0}};
    for (const Case &c : cases) {
        // Forgets the closes of the row before, so that the expected 1, 1 and 0 are counts for one
        // row each.
        w->clear();
        w->assoc = c.assoc;
        object_method(view, gensym("wclose"));
        EXPECT_EQ(c.closes, w->count("close"));
    }
    object_method(other, gensym("wclose"));  // no window: nothing
}

TEST(PatcherViewWindow, RefcountoverrideOnlyForAnEditedAbstractionOnATemporaryPath)
{
    Views v;
    ASSERT_NE(nullptr, v.patcher);
    t_object *view = v.bare();
    ASSERT_NE(nullptr, view);
    // The two fields are written straight into the patcher's record, which puts it in each state
    // without editing or saving a real abstraction.
    auto *record = reinterpret_cast<t_jpatcher *>(v.patcher);
    struct Case {
        char edited;
        int32_t path;
        // Both conditions are needed: an edited patcher with path -3 answers 1, the same patcher
        // with path 0 or 5 answers 0, and an unedited one with path -3 answers 0.
        t_ptr_int answer;
    } cases[] = {{1, -3, 1}, {1, 0, 0}, {1, 5, 0}, {0, -3, 0}};
    for (const Case &c : cases) {
        // to_string promotes the char to an int, so the first row is traced as "1 -3" and not as a
        // control character.
        SCOPED_TRACE(std::to_string(c.edited) + " " + std::to_string(c.path));
        record->editedabstraction = c.edited;
        record->pathid = c.path;
        EXPECT_EQ(c.answer, word(object_method(view, gensym("refcountoverride"))));
    }
    // Puts the plain values back before Views frees the patcher.
    record->editedabstraction = 0;
    record->pathid = 0;
}

TEST(PatcherViewWindow, CurrenttabpatcherviewWithoutAFrameIsTheViewItself)
{
    Views v;
    ASSERT_NE(nullptr, v.patcher);
    t_object *view = v.bare();
    ASSERT_NE(nullptr, view);
    // The precondition of the test: with a frame set, the answer could be another view.
    ASSERT_EQ(nullptr, reinterpret_cast<PatcherView *>(view)->patcherframe);
    EXPECT_EQ(view, object_method(view, gensym("currenttabpatcherview")));
}

TEST(PatcherViewWindow, WindowAndHolderQuestions)
{
    Views v;
    ASSERT_NE(nullptr, v.patcher);
    Owner *w = v.window();
    // A second window, so that the answer to "getwind" differs from the holder w and the two
    // questions can't be mixed up unnoticed.
    Owner *wind = v.window();
    // Only the address of this local is used, as a handle that equals no other pointer in the
    // test.
    int native = 0;
    w->answer("getwind", &wind->ob);
    w->answer("getsyswind", &native);
    t_object *view = v.inWindow(w);
    ASSERT_NE(nullptr, view);
    t_object *out = nullptr;
    // The answer comes back twice, as the return value and through the pointer, and both are
    // checked.
    EXPECT_EQ(&wind->ob, object_method(view, gensym("getwind"), &out));
    EXPECT_EQ(&wind->ob, out);
    out = nullptr;
    object_method(view, gensym("getholder"), &out);
    EXPECT_EQ(&w->ob, out);
    EXPECT_EQ(&native, object_method(view, gensym("getsyswind")));
    void *handle = nullptr;
    object_method(view, gensym("nativewindow"), &handle);
    EXPECT_EQ(&native, handle);
    EXPECT_EQ(view, object_method(view, gensym("getassoc")));

    // The root view is the window's "assoc", else the view.
    out = nullptr;
    object_method(view, gensym("rootpatcherview"), &out);
    EXPECT_EQ(view, out);
    t_object *other = v.bare();
    w->assoc = other;
    object_method(view, gensym("rootpatcherview"), &out);
    EXPECT_EQ(other, out);
    w->assoc = nullptr;

    // Without a window: the view stands for it, there is no holder.
    out = nullptr;
    object_method(other, gensym("getwind"), &out);
    EXPECT_EQ(other, out);
    // Starts out non-null, so a null afterwards proves that getholder wrote the answer and didn't
    // merely leave out alone.
    out = &w->ob;
    object_method(other, gensym("getholder"), &out);
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(nullptr, object_method(other, gensym("getsyswind")));
    out = nullptr;
    object_method(other, gensym("rootpatcherview"), &out);
    EXPECT_EQ(other, out);
    // Index 0 is the view's patcher; index 1 is past the end and gives null.
    EXPECT_EQ(v.patcher, object_method(other, gensym("subpatcher"), as_word(0)));
    EXPECT_EQ(nullptr, object_method(other, gensym("subpatcher"), as_word(1)));
}

TEST(PatcherViewWindow, WindowMessagesReachTheWindow)
{
    Views v;
    ASSERT_NE(nullptr, v.patcher);
    Owner *w = v.window();
    t_object *view = v.inWindow(w);
    ASSERT_NE(nullptr, view);
    for (const char *m : {"topmost", "savewindow", "moveifoffdisplay", "fullscreen"}) {
        SCOPED_TRACE(m);
        object_method(view, gensym(m), as_word(1), as_word(2));
        // Asserted, not expected, because the next lines index the first recorded call and would
        // read past an empty list.
        ASSERT_EQ(1, w->count(m));
        EXPECT_EQ(1, word(w->callsOf(m)[0].words[0]));
        EXPECT_EQ(2, word(w->callsOf(m)[0].words[1]));
    }
    // "window": a count of 0 or no atom sends nothing.
    t_atom exec;
    atom_setsym(&exec, gensym("exec"));
    object_method(view, gensym("window"), gensym("flags"), as_word(0), &exec);
    object_method(view, gensym("window"), gensym("flags"), as_word(1), nullptr);
    EXPECT_EQ(0, w->count("window"));
    object_method(view, gensym("window"), gensym("flags"), as_word(1), &exec);
    ASSERT_EQ(1, w->count("window"));
    // Symbols are interned, so comparing the pointers compares the names.
    EXPECT_EQ(gensym("flags"), w->callsOf("window")[0].words[0]);
}

TEST(PatcherViewWindow, WindowExecKeepsTheNextActivationQuiet)
{
    Views v;
    ASSERT_NE(nullptr, v.patcher);
    Owner *w = v.window();
    t_object *view = v.inWindow(w);
    ASSERT_NE(nullptr, view);
    auto *x = reinterpret_cast<PatcherView *>(view);
    t_atom exec;
    atom_setsym(&exec, gensym("exec"));
    // Hidden: the exec is passed on but nothing is kept pending.
    object_method(view, gensym("window"), gensym("exec"), as_word(1), &exec);
    EXPECT_EQ(0, x->windowexecpending);
    object_method(view, gensym("makevisible"));
    object_method(view, gensym("window"), gensym("exec"), as_word(1), &exec);
    // The flag is set only when the view is visible. The next activation uses it up: the view
    // still becomes active, but the flag is back to 0.
    EXPECT_EQ(1, x->windowexecpending);
    EXPECT_EQ(0, x->noclosebang);  // given back after the window's work
    object_method(view, gensym("activate"), as_word(1));
    EXPECT_EQ(1, object_attr_getlong(view, gensym("active")));
    EXPECT_EQ(0, x->windowexecpending);
    object_method(view, gensym("activate"), as_word(0));
    EXPECT_EQ(0, object_attr_getlong(view, gensym("active")));
}

TEST(PatcherViewWindow, TemporaryWindowsFollowProcessactive)
{
    Views v;
    ASSERT_NE(nullptr, v.patcher);
    t_object *view = v.bare();
    ASSERT_NE(nullptr, view);
    // The list keeps duplicates. Adding a, b, a makes one pass send "vis" twice to a and once to
    // b; removing a once leaves one entry of each, so the next pass sends each a single "invis".
    Owner *a = v.window();
    Owner *b = v.window();
    object_method(view, gensym("processactive"), as_word(1));  // no list yet: nothing
    object_method(view, gensym("addtempwindow"), &a->ob);
    object_method(view, gensym("addtempwindow"), &b->ob);
    object_method(view, gensym("addtempwindow"), &a->ob);
    object_method(view, gensym("processactive"), as_word(1));
    EXPECT_EQ(2, a->count("vis"));
    EXPECT_EQ(1, b->count("vis"));
    EXPECT_EQ(view, a->callsOf("vis")[0].words[0]);
    // Only the first occurrence goes.
    object_method(view, gensym("removetempwindow"), &a->ob);
    object_method(view, gensym("processactive"), as_word(0));
    EXPECT_EQ(1, a->count("invis"));
    EXPECT_EQ(1, b->count("invis"));
    // Takes out the last a, so the final pass raises only b's count, from 1 to 2, while a stays at
    // 1.
    object_method(view, gensym("removetempwindow"), &a->ob);
    object_method(view, gensym("removetempwindow"), &a->ob);  // not there: nothing
    object_method(view, gensym("processactive"), as_word(0));
    EXPECT_EQ(1, a->count("invis"));
    EXPECT_EQ(2, b->count("invis"));
}

TEST(PatcherViewWindow, SelectGivesTheCanvasTheFocus)
{
    Views v;
    ASSERT_NE(nullptr, v.patcher);
    t_object *view = v.bare();
    ASSERT_NE(nullptr, view);
    PatcherComponent *canvas = reinterpret_cast<PatcherView *>(view)->canvas;
    // Another component holds the focus first, so hasfocus starts at 0 and select has to move the
    // focus for the test to pass.
    juce::Component elsewhere;
    elsewhere.setWantsKeyboardFocus(true);
    elsewhere.setBounds(0, 0, 50, 50);
    elsewhere.addToDesktop(0);
    elsewhere.setVisible(true);
    // A bare view has no window, and a component can take the keyboard focus only while it is
    // showing, so the canvas goes on the desktop by itself.
    canvas->addToDesktop(0);
    canvas->setVisible(true);
    elsewhere.grabKeyboardFocus();
    EXPECT_EQ(0, word(object_method(view, gensym("hasfocus"))));
    object_method(view, gensym("select"));
    EXPECT_EQ(1, word(object_method(view, gensym("hasfocus"))));
    double scale = 0;
    object_method(view, gensym("getdevicescalefactor"), &scale);
    EXPECT_GT(scale, 0.0);
    // Both leave the desktop while they still exist: elsewhere is destroyed at the end of this
    // scope, before v frees the view and its canvas.
    canvas->removeFromDesktop();
    elsewhere.removeFromDesktop();
}

// The toolkit is a member, so it is up before the fixture's SetUp runs and stays until after
// TearDown.
class PatcherViewActivation : public patcher_fixture::PatcherTest {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(PatcherViewActivation, ActiveObjectsHearChangesButNotTheOneAfterAWindowExec)
{
    active_setup();
    t_object *p = patcher();
    t_object *activebox = patcher_fixture::make_box(p, "active");
    ASSERT_NE(nullptr, activebox);
    ASSERT_EQ(gensym("active"), object_classname(jbox_get_object(activebox)));
    ASSERT_NE(nullptr, patcher_fixture::make_box(p, "zptest rec"));
    t_atom link[4];
    // From the "active" box's outlet to the recorder's inlet, by box index.
    const bool activefirst = jpatcher_get_firstobject(p) == activebox;
    // The cord is source box, outlet, destination box, inlet. If the "active" box is the patcher's
    // first object this is 0, 0, 1, 0; otherwise the boxes swap and it is 1, 0, 0, 0.
    const t_atom_long ends[4] = {activefirst ? 0 : 1, 0, activefirst ? 1 : 0, 0};
    for (int i = 0; i < 4; ++i) atom_setlong(&link[i], ends[i]);
    t_atom made_cord;
    ASSERT_EQ(ZOL_ERR_NONE, object_method_typed(p, gensym("connect"), 4, link, &made_cord));
    Owner *w = recording_owner::make(window_hooks);
    t_atom av[3];
    atom_setobj(&av[0], p);
    atom_setsym(&av[1], gensym("jwind"));
    atom_setobj(&av[2], &w->ob);
    auto *view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 3, av));
    ASSERT_NE(nullptr, view);
    // Keeps the integer events and cuts off what precedes "int", so "x int 1" becomes "int 1". It
    // then empties the log, so each call returns only what came since the last one.
    auto heard = [] {
        std::vector<std::string> ints;
        for (const std::string &e : patcher_fixture::events())
            if (e.find(" int ") != std::string::npos) ints.push_back(e.substr(e.find(" int ") + 1));
        patcher_fixture::events().clear();
        return ints;
    };
    // Drops whatever building the patcher and the view logged, so the first comparison sees the
    // activation alone.
    heard();
    const std::vector<std::string> one = {"int 1"}, zero = {"int 0"}, none;
    object_method(view, gensym("activate"), as_word(1));
    EXPECT_EQ(one, heard());
    object_method(view, gensym("activate"), as_word(5));  // already active: nothing
    EXPECT_EQ(none, heard());
    object_method(view, gensym("activate"), as_word(0));
    EXPECT_EQ(zero, heard());

    // Needed before the exec, because on a hidden view the exec leaves nothing pending and the
    // activation would be heard.
    object_method(view, gensym("makevisible"));
    t_atom exec;
    atom_setsym(&exec, gensym("exec"));
    object_method(view, gensym("window"), gensym("exec"), as_word(1), &exec);
    object_method(view, gensym("activate"), as_word(1));
    EXPECT_EQ(none, heard());
    // Only one change is kept quiet: the activation after the exec is swallowed, but this
    // deactivation is heard as "int 0".
    object_method(view, gensym("activate"), as_word(0));
    EXPECT_EQ(zero, heard());
    // The patcher goes before the window, in the same order as in Views, because its view was made
    // with a pointer to w.
    object_free(p);
    made.clear();
    object_free(w);
}

TEST(PatcherViewWindowBadInput, MissingPointersAndWindowsAnswerNothing)
{
    Views v;
    ASSERT_NE(nullptr, v.patcher);
    t_object *view = v.bare();
    ASSERT_NE(nullptr, view);
    // No pointer to fill: nothing is written, nothing breaks.
    for (const char *m : {"getsaverect", "getdevicescalefactor", "nativewindow", "getholder",
                          "rootpatcherview", "getwind"})
        object_method(view, gensym(m), nullptr);
    // Nothing to send to without a window.
    for (const char *m : {"wclose", "topmost", "savewindow", "moveifoffdisplay", "fullscreen"})
        EXPECT_EQ(nullptr, object_method(view, gensym(m), nullptr, nullptr));
    EXPECT_EQ(nullptr, object_method(view, gensym("addtempwindow"), nullptr));
    // Runs after the null was offered to addtempwindow, so a null entry kept in the list would be
    // met here.
    object_method(view, gensym("processactive"), as_word(1));
    // A view whose canvas is gone answers the plain values.
    auto *x = reinterpret_cast<PatcherView *>(view);
    PatcherComponent *canvas = x->canvas;
    x->canvas = nullptr;
    // Starts at 0, so the 1.0 expected below must have been written by the call.
    double scale = 0;
    object_method(view, gensym("getdevicescalefactor"), &scale);
    EXPECT_EQ(1.0, scale);
    EXPECT_EQ(0, word(object_method(view, gensym("hasfocus"))));
    object_method(view, gensym("select"));
    // Put back before Views frees the patcher, so the view is whole again when it is torn down.
    x->canvas = canvas;
}

}  // namespace

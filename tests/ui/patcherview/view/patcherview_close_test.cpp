// SPDX-License-Identifier: GPL-3.0-or-later
/* Closing a patcher view and making it its window's active one: when "close" frees the whole
   patcher and when only the view (with the workspace made sure of first), the code "okclose"
   gives, "forbidclose" ending the edit and refusing while the debugger holds an object of the
   patcher; activation handing the window's command target over, telling the patcher's own
   "active" objects, and updating the commands when the root view's drawer is open. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "patcher/document/workspace_hooks.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "recording_owner.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "support/gui/window_manager_names.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_patcheraccess.h"
#include "zol_trace.h"

namespace {
namespace c15close {

using recording_owner::Owner;

// Untyped messages carry their arguments as pointer-sized words, so an integer state such as 7
// travels as a pointer with that bit value. Nothing here dereferences it.
void *word_of(t_ptr_int n)
{
    return reinterpret_cast<void *>(n);
}

// A view made this way adds to the patcher's "numviews" but not to its "numwindowviews"; the
// okclose test asserts the latter by adding one beside its window views.
t_object *bare_view(t_object *patcher)
{
    return jpatcher_newview(patcher, nullptr, gensym(""));
}

// Counts the workspace's making while a test runs, then puts the hook back.
struct WorkspaceCount {
    // The counter is a function-local static because the hook is a plain function pointer and has
    // no instance to reach. The constructor sets it to zero, so each WorkspaceCount starts afresh.
    static long &made()
    {
        static long n = 0;
        return n;
    }
    // Installed in place of the real hook, it counts the request and hands back null, so the code
    // that closes the view has to cope with getting no workspace object.
    static t_object *get()
    {
        ++made();
        return nullptr;
    }
    // The initialiser list runs before the body, so the previous hook is stored before it is
    // overwritten. The destructor puts it back even when a fatal assertion leaves the test early.
    WorkspaceCount() : saved(workspace_hooks.zolworkspace_get)
    {
        made() = 0;
        workspace_hooks.zolworkspace_get = get;
    }
    ~WorkspaceCount() { workspace_hooks.zolworkspace_get = saved; }
    t_object *(*saved)(void);
};

class ViewCloseFixture : public patcher_fixture::PatcherTest {
protected:
    // As a fixture member it is built before SetUp and destroyed after TearDown, so JUCE is
    // running for the whole time in which patchers and views are made and freed.
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(ViewCloseFixture, CloseFreesThePatcherOnlyWhenNothingElseKeepsIt)
{
    // One owner serves every case. It is freed after the loop, so a patcher that survives its case
    // must have dropped its association with it by then.
    Owner *holder = recording_owner::make({});
    struct Case {
        const char *name;
        int views;
        const char *held;  // "", "box" or "owner"
        char edited;
        bool patcherFreed;
    };
    // The edited flag alone does not keep a patcher: with one view it is freed at the top level
    // and survives inside a box or with an owner. A second view is enough to keep an unedited one.
    const Case cases[] = {
        {"the only view of a top-level patcher", 1, "", 0, true},
        {"one of two views", 2, "", 0, false},
        {"an edited abstraction on its own", 1, "", 1, true},
        {"an edited abstraction inside a box", 1, "box", 1, false},
        {"an edited abstraction its owner holds", 1, "owner", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *p = patcher();
        if (std::string(c.held) == "box") {
            t_object *box = patcher_fixture::make_box(p, "zpsub");
            ASSERT_NE(nullptr, box);
            // From here on p is the patcher inside the box, not the one the fixture made. The
            // assertions confirm that it really has a containing box, which is what this case
            // depends on.
            p = jbox_get_object(box);
            ASSERT_TRUE(jpatcher_is(p));
            ASSERT_NE(nullptr, jpatcher_get_box(p));
        }
        auto *record = reinterpret_cast<t_jpatcher *>(p);
        record->editedabstraction = c.edited;
        if (std::string(c.held) == "owner") object_method(p, gensym("setassoc"), &holder->ob);
        std::vector<t_object *> views;
        for (int i = 0; i < c.views; ++i) views.push_back(bare_view(p));
        object_method(views.back(), gensym("makevisible"));
        // Installed after the views are made and shown, so the count covers the "close" message
        // alone.
        WorkspaceCount workspace;
        object_method(views.back(), gensym("close"));
        EXPECT_EQ(c.patcherFreed, !jpatcher_is(p));
        EXPECT_FALSE(liveobject_check(views.back()));
        // The workspace is asked for once when the whole patcher goes and not at all when just the
        // view does. With two views, for example, the count stays 0 and "numviews" drops from 2 to
        // 1.
        EXPECT_EQ(c.patcherFreed ? 1 : 0, WorkspaceCount::made());
        // In the freed cases p and record point at memory that is gone, so nothing below this line
        // may run for them.
        if (c.patcherFreed) continue;
        EXPECT_EQ(c.views - 1, object_attr_getlong(p, gensym("numviews")));
        // The surviving patcher outlasts this iteration, while the holder is freed after the loop.
        // Clearing the association and the edited flag leaves it an ordinary patcher for the
        // clean-up.
        object_method(p, gensym("setassoc"), nullptr);
        record->editedabstraction = 0;
    }
    object_free(holder);
}

// "okclose": the owner's code when it gives one, else 0 for fewer than two window views (the
// answer is their number), else 3.
// Closing a view with boxes selected empties the selection as the canvas goes; the view,
// half freed by then, hears nothing of it and nothing is posted as a fault. Both ways a view
// ends: freed alone, and with its patcher.
TEST_F(ViewCloseFixture, ClosingAViewWithASelectionPostsNoFault)
{
    sysqelem_initclass();  // the view's command updates ride on one
    for (const bool withPatcher : {false, true}) {
        SCOPED_TRACE(withPatcher ? "the patcher goes" : "the view goes");
        // Made directly instead of through the fixture's patcher(), because the test frees the
        // patcher itself in both branches. The local variable also hides that method inside the
        // loop.
        t_object *patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        std::vector<t_object *> boxes;
        for (int i = 0; i < 5; ++i)
            boxes.push_back(patcher_fixture::make_box(patcher, "zptest sel", 10, 30.0 * i));
        t_object *view = jpatcher_newview(patcher, nullptr);
        ASSERT_NE(nullptr, view);
        // Without an updater a selection change would have no command update to trigger, and the
        // test could pass without exercising the case it is about.
        ASSERT_NE(nullptr, reinterpret_cast<PatcherView *>(view)->commandupdater);
        std::vector<t_atom> selected(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&selected[i], boxes[i]);
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(view, gensym("selectedboxes"),
                                                       int32_t(selected.size()), selected.data()));
        // Confirms that the attribute reached the canvas: all five boxes must be selected, or the
        // frees below would have no selection to empty.
        ASSERT_EQ(boxes.size(), size_t(reinterpret_cast<PatcherView *>(view)
                                           ->canvas->getSelectedBoxes().getNumSelected()));
        // Capturing starts after the set-up, so the lines checked below come from the frees and
        // not from making the boxes or the view.
        ConsoleCapture console;
        if (withPatcher) {
            object_free(patcher);
        } else {
            // The view goes first while its patcher is still whole; the other branch lets the
            // patcher take the view down with it.
            object_free(view);
            object_free(patcher);
        }
        for (const CapturedLine &line : console.lines())
            EXPECT_NE(POST_KIND_BUG, line.kind) << console.joined();
    }
}

// A document that cannot be opened posts its error and nothing of a fault, whatever it
// broke on: the window made for it, if any, goes quietly.
TEST_F(ViewCloseFixture, AFailedOpenOfACorruptFilePostsNoFault)
{
    sysqelem_initclass();
    TempFolder folder;
    int16_t path = 0;
    ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, nullptr));
    // Each text breaks at a different depth: the JSON itself, the type of "patcher", the type of
    // the lists, or single entries in them. The second holds two zero bytes, so its length is
    // given as 8 + 2 + 7 = 17; without it the string would end at the first zero.
    const std::pair<const char *, std::string> files[] = {
        {"cut_short.zolpat", R"({"patcher": {"fileversion": 1, "boxes": [{"box": {"id": "obj-1", )"},
        {"not_json.zolpat", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 17)},
        {"patcher_not_a_dictionary.zolpat", R"({"patcher": 17})"},
        {"boxes_not_a_list.zolpat", R"({"patcher": {"fileversion": 1, "boxes": "x", "lines": 3}})"},
        {"box_entries_broken.zolpat",
         R"({"patcher": {"fileversion": 1, "boxes": [17, {"box": 3}, {"box": {"zolclass": 5}}],)"
         R"( "lines": [{"patchline": {"source": ["obj-9", 0], "destination": []}}]}})"},
    };
    for (const auto &[name, text] : files) {
        SCOPED_TRACE(name);
        folder.addFile(name, text);
        ConsoleCapture console;
        t_object *opened = fileload(name, path);
        // A damaged file may still yield a patcher. It is freed while the console is being
        // captured, so a fault posted during the closing fails the test as well.
        if (opened && jpatcher_is(opened)) object_free(opened);
        for (const CapturedLine &line : console.lines())
            EXPECT_NE(POST_KIND_BUG, line.kind) << console.joined();
    }
}

TEST_F(ViewCloseFixture, OkcloseAnswersByTheWindowViews)
{
    jwind_initclass();
    struct Case {
        int windowViews;
        bool bareView;        // one more view without a window
        int16_t ownerCode;    // the owner's "okclose" code (no owner with 0)
        int16_t code;
        t_ptr_int answer;
    };
    // The bare view is not counted, so one window view plus one bare view still answers 1. Two
    // window views give 3 as both code and answer. An owner's code replaces either rule: 5 with
    // two views, and 4 with a single one.
    const Case cases[] = {{0, true, 0, 0, 0}, {1, false, 0, 0, 1}, {1, true, 0, 0, 1},
                          {2, false, 0, 3, 3}, {2, false, 5, 5, 5}, {1, false, 4, 4, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.windowViews) + " window views, owner code " +
                     std::to_string(c.ownerCode));
        t_object *p = patcher();
        std::vector<t_object *> views;
        for (int i = 0; i < c.windowViews; ++i) views.push_back(jpatcher_newview(p, nullptr));
        if (c.bareView) views.push_back(bare_view(p));
        ASSERT_EQ(c.windowViews, object_attr_getlong(p, gensym("numwindowviews")));
        Owner *owner = nullptr;
        if (c.ownerCode) {
            owner = recording_owner::make({"okclose"});
            // The words are the message's arguments, so w[1] is the address of the caller's code.
            // The handler returns null, which means that the expected answer can come only from
            // the code it wrote.
            owner->on("okclose", [&c](void *const *w) -> void * {
                *static_cast<int16_t *>(w[1]) = c.ownerCode;
                return nullptr;
            });
            object_attr_setobj(views[0], gensym("owner"), &owner->ob);
        }
        // No case expects -7, so a match, including a match with 0, shows that "okclose" wrote the
        // code itself.
        int16_t code = -7;
        char prompt[256] = "";
        void *answer = object_method(views[0], gensym("okclose"), prompt, &code);
        EXPECT_EQ(c.answer, recording_owner::word(answer));
        EXPECT_EQ(c.code, code);
        // The patcher and its views go before the owner, because the first view still refers to
        // the owner through its "owner" attribute.
        object_free(p);
        made.pop_back();
        if (owner) object_free(owner);
    }
}

// An object that asks a view "forbidclose" while a message reaches it.
struct ViewBusyProbe {
    t_object ob;
};

// The step is shared between the test and the probe's int method, which has no other way to reach
// the test's locals. An empty function means that the probe does nothing.
std::function<void()> &while_probed()
{
    static std::function<void()> step;
    return step;
}

// Whatever the step does happens while this message is still being delivered, which is how the
// test asks its question at a moment when the object is in use. The number received is ignored.
void *busyprobe_int(ViewBusyProbe *, t_atom_long) noexcept
{
    if (while_probed()) while_probed()();
    return nullptr;
}

// Declared ahead because the constructor allocates from the class and the class names the
// constructor.
t_class *busyprobe_class();

void *busyprobe_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(busyprobe_class());
}

t_class *busyprobe_class()
{
    static t_class *c = [] {
        t_class *made = class_new("c15busyprobe", as_method(busyprobe_new), nullptr,
                                  sizeof(ViewBusyProbe), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(busyprobe_int), "int", ZOL_ARG_LONG, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// A plain object with an outlet and no box. It sends to the probe from outside the patcher under
// test, so it is not one of the patcher's objects.
struct ViewSender {
    t_object ob;
    t_outlet *out;
};

TEST_F(ViewCloseFixture, ForbidcloseEndsTheEditAndRefusesWhileTheDebuggerHoldsAnObject)
{
    const char *const busy = "patcher cannot be closed because objects are in use by debugger";
    // Registers the probe's class before the loop asks for a box by that name.
    busyprobe_class();
    static t_class *sender_class = [] {
        t_class *made = class_new("c15busysender", nullptr, nullptr, sizeof(ViewSender), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *sender = static_cast<ViewSender *>(object_alloc(sender_class));
    sender->out = outlet_new(sender, nullptr);
    const int32_t overdrive = sched_getoverdrive();
    sched_setoverdrive(0);
    // Tracing has to be on before the message is sent, for the debugger to hold the receiver while
    // it is delivered. The flag and the overdrive setting outlast this test, so both are set back
    // at the end.
    ASSERT_EQ(ZOL_ERR_NONE, msg_stack_setflag(ZOL_TRACE_TRACING, 1));

    struct Case {
        const char *name;
        int views;
        bool held;  // asked while the debugger holds a message to the patcher's object
        t_ptr_int answer;
        size_t posted;
    };
    // The answer 1 is a refusal. A held object matters when the view is the patcher's last: with
    // two views the patcher outlives the closing, so the answer is 0 and nothing is posted.
    const Case cases[] = {{"nothing held", 1, false, 0, 0},
                          {"held, the only view", 1, true, 1, 1},
                          {"held, one of two views", 2, true, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *p = patcher();
        t_object *probe = jbox_get_object(patcher_fixture::make_box(p, "c15busyprobe"));
        t_object *plain = patcher_fixture::make_box(p, "zptest plain");
        ASSERT_TRUE(probe && plain);
        std::vector<t_object *> views;
        for (int i = 0; i < c.views; ++i) views.push_back(bare_view(p));
        PatcherComponent *canvas = reinterpret_cast<PatcherView *>(views[0])->canvas;
        // An edit is started in every case so that the check after the question can show it ended,
        // even where closing was refused.
        canvas->setEditingBox(canvas->findBoxComponent(plain));
        ConsoleCapture console;
        t_ptr_int answer = -1;
        auto ask = [&] {
            answer = recording_owner::word(object_method(views[0], gensym("forbidclose")));
        };
        if (c.held) {
            while_probed() = ask;
            // outlet_int delivers before it returns, so the question is asked inside the call and
            // the answer is set by the next line. The probe is then taken off the outlet, since
            // the sender lives on after this patcher is freed.
            outlet_add(sender->out, probe);
            outlet_int(sender->out, 1);
            outlet_rm(sender->out, probe);
            // The stored step refers to locals of this iteration by reference, so it must be
            // emptied before they go out of scope.
            while_probed() = nullptr;
        } else {
            ask();
        }
        EXPECT_EQ(c.answer, answer);
        EXPECT_EQ(c.posted, console.count(busy)) << console.joined();
        EXPECT_EQ(nullptr, canvas->getEditingBox());
        object_free(p);
        made.pop_back();
    }
    msg_stack_setflag(ZOL_TRACE_TRACING, 0);
    sched_setoverdrive(overdrive);
    object_free(sender);
}

TEST_F(ViewCloseFixture, OnlyThePatchersOwnActiveObjectsHearTheState)
{
    active_setup();
    t_object *p = patcher();
    auto listen = [](t_object *patcher, const char *name) {
        t_object *active = patcher_fixture::make_box(patcher, "active");
        t_object *recorder = patcher_fixture::make_box(patcher, std::string("zptest ") + name);
        EXPECT_TRUE(active && recorder);
        // The cord is given by object indices, which depend on the order of the patcher's list.
        // Asking which box is first avoids assuming that order.
        const bool activefirst = jpatcher_get_firstobject(patcher) == active;
        t_atom link[4];
        // The four numbers are source object, outlet, destination object and inlet. With "active"
        // first they read 0 0 1 0, otherwise 1 0 0 0, so the cord runs from "active" to the
        // recorder either way.
        const t_atom_long ends[4] = {activefirst ? 0 : 1, 0, activefirst ? 1 : 0, 0};
        for (int i = 0; i < 4; ++i) atom_setlong(&link[i], ends[i]);
        t_atom cord;
        EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(patcher, gensym("connect"), 4, link, &cord));
    };
    listen(p, "outer");
    t_object *subbox = patcher_fixture::make_box(p, "zpsub");
    ASSERT_NE(nullptr, subbox);
    listen(jbox_get_object(subbox), "inner");
    t_object *view = bare_view(p);
    ASSERT_NE(nullptr, view);
    // Output follows a change between zero and nonzero, not each message: 3 after 1 is silent, and
    // so is the second 0. A nonzero state goes out as 1, so 7 gives "outer int 1". The inner
    // patcher's recorder must not appear in any step.
    const std::vector<std::pair<t_ptr_int, std::vector<std::string>>> steps = {
        {1, {"outer int 1"}}, {3, {}}, {0, {"outer int 0"}}, {0, {}}, {7, {"outer int 1"}}};
    for (const auto &[state, want] : steps) {
        SCOPED_TRACE(state);
        patcher_fixture::events().clear();
        object_method(view, gensym("activate"), word_of(state));
        EXPECT_EQ(want, patcher_fixture::events());
        EXPECT_EQ(state ? 1 : 0, object_attr_getlong(view, gensym("active")));
    }
}

// Real windows: a root view owning its window and a second view shown in that window.
class ViewActivationWindows : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        PatcherTest::SetUp();
        jwind_initclass();
        p = patcher();
        root = jpatcher_newview(p, nullptr);
        ASSERT_NE(nullptr, root);
        window = reinterpret_cast<PatcherView *>(root)->window;
        ASSERT_NE(nullptr, window);
        // The three atoms name the patcher, the kind of host and the root's existing window, so
        // the second view joins that window instead of opening its own.
        t_atom av[3];
        atom_setobj(&av[0], p);
        atom_setsym(&av[1], gensym("jwind"));
        atom_setobj(&av[2], window);
        inner = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 3, av));
        ASSERT_NE(nullptr, inner);
        // Both views share one recording updater, so its "set" count covers either of them. Their
        // own updaters are kept in the order root, inner, and TearDown relies on that order to put
        // them back.
        updater = recording_owner::make({"set"});
        for (t_object *v : {root, inner}) {
            auto *x = reinterpret_cast<PatcherView *>(v);
            own.push_back(x->commandupdater);
            x->commandupdater = &updater->ob;
        }
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp. With no toolkit there are no views to free,
        // and the base class was not set up either.
        if (!toolkit) return;
        // Running animations can still refer to components of the window, so they are ended before
        // the views are freed.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        if (root) {
            size_t i = 0;
            // The views get their own updaters back before they are freed, so they do not take the
            // shared recorder with them. The index check covers a SetUp that stopped before any
            // updater was swapped.
            for (t_object *v : {root, inner})
                if (v && i < own.size())
                    reinterpret_cast<PatcherView *>(v)->commandupdater = own[i++];
            // The inner view is shown in a window that the root owns, so it has to go before the
            // root.
            if (inner) object_free(inner);
            object_free(root);
        }
        PatcherTest::TearDown();
        if (updater) object_free(updater);
    }
    t_object *target() const
    {
        return static_cast<t_object *>(object_attr_getobj(window, gensym("commandtarget")));
    }
    t_atom_long active(t_object *v) const { return object_attr_getlong(v, gensym("active")); }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    t_object *p = nullptr, *root = nullptr, *inner = nullptr, *window = nullptr;
    Owner *updater = nullptr;
    std::vector<t_object *> own;
};

TEST_F(ViewActivationWindows, ActivatingHandsTheWindowsCommandTargetOver)
{
    ASSERT_EQ(root, object_attr_getobj(window, gensym("assoc")));
    struct Step {
        const char *name;
        t_object *view;
        t_ptr_int state;
        t_atom_long rootActive, innerActive;
        t_object *target;
    };
    // Going quiet clears the view's active state but leaves the command target where it was: after
    // state 0 both views are inactive and the target is still inner. It moves when another view is
    // activated.
    const Step steps[] = {
        {"the root", root, 1, 1, 0, root},
        {"the inner view takes over", inner, 1, 0, 1, inner},
        {"the same state again", inner, 4, 0, 1, inner},
        {"the inner view goes quiet", inner, 0, 0, 0, inner},
        {"the root again", root, 1, 1, 0, root},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        object_method(s.view, gensym("activate"), word_of(s.state));
        EXPECT_EQ(s.rootActive, active(root));
        EXPECT_EQ(s.innerActive, active(inner));
        EXPECT_EQ(s.target, target());
    }
}

TEST_F(ViewActivationWindows, AnOpenDrawerInTheRootUpdatesTheOtherViewsCommands)
{
    PatcherFrameComponent *frame = reinterpret_cast<PatcherView *>(root)->patcherframe;
    ASSERT_NE(nullptr, frame);
    // Declared outside the loop because the frame is handed its address; it has to exist for as
    // long as a drawer may show it.
    juce::Component shown;
    shown.setSize(200, 200);
    struct Case {
        const char *name;
        bool open;
        bool innerActivates;
        long updates;
    };
    // One update needs both conditions: the root's drawer is open and the view activated is not
    // the root. Each of the other rows drops one of them and expects none.
    const Case cases[] = {{"open, the other view", true, true, 1},
                          {"closed, the other view", false, true, 0},
                          {"open, the root itself", true, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.open) frame->openDrawer(&shown);
        ASSERT_EQ(c.open, frame->isDrawerOpen());
        t_object *v = c.innerActivates ? inner : root;
        // Cleared after the drawer is opened, so updates caused by the opening are not counted
        // with those of the activation.
        updater->clear();
        object_method(v, gensym("activate"), word_of(1));
        EXPECT_EQ(c.updates, updater->count("set"));
        // Returns the view to inactive, so that the next case's activation is again a real change
        // of state.
        object_method(v, gensym("activate"), word_of(0));
        if (c.open) frame->closeDrawer();
        // Ends the drawer's sliding at once, so that one case's animation does not run on into the
        // next.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
    }
}

}  // namespace c15close
}  // namespace

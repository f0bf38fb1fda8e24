// SPDX-License-Identifier: GPL-3.0-or-later
/* The window's scripting on a real display, as a patcher-control object sends it: flags wait
   for "exec" and make the native window anew once, questions are answered out of that
   object's outlet, size limits are clamped and kept, and the saved window state reads back
   in its order. Bad scripts are refused or ignored. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "patcher/document/views/jpatcher_window_internal.h"
#include "support/console_capture.h"
#include "support/patcher_new.h"
#include "tests/ui/windows/window_owner.h"

namespace {
namespace jwind_script_test {

using namespace window_owner;
using Lines = std::vector<std::string>;

// A patcher with a patcher-control object whose outlet is heard, and the owner as its view.
class WindowScript : public WindowTest {
protected:
    // GTEST_SKIP in the base class returns from the base SetUp alone, so the skip is asked for
    // again here; without that, a run with no display would go on to make a patcher. The listener
    // hangs on the object inside the box, not on the box itself.
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        control = patcher_fixture::make_box(patcher, "thispatcher");
        ASSERT_NE(nullptr, control);
        listener.listen(jbox_get_object(control), 0, -1);
    }
    // Also runs after a skipped SetUp, where patcher is still null. The base part goes first, so
    // the patcher outlives whatever that part takes down.
    void TearDown() override
    {
        WindowTest::TearDown();
        if (patcher) object_free(patcher);
        patcher = nullptr;
    }
    // The window of owner, which stands as the patcher's view.
    t_object *viewWindow(Owner &owner)
    {
        // The window is stored in the owner before the owner becomes a view of the patcher, so the
        // patcher does not get a view that has no window yet. A failed open is handed back as null
        // for the test to assert on.
        t_object *w = open(owner);
        owner->window = w;
        jpatcher_addview(patcher, owner.object());
        views.push_back(owner.object());
        return w;
    }
    // The owners are locals of the test body, so a test that used viewWindow() calls this before
    // it ends: by the time TearDown frees the patcher they have gone out of scope.
    void removeViews()
    {
        for (t_object *v : views) jpatcher_removeview(patcher, v);
        views.clear();
    }
    // Types text into the patcher-control object, then runs the main loop's deferred work.
    void type(const std::string &text)
    {
        // The queue is run here, so a test can check the result as soon as type() returns, without
        // waiting for a message loop.
        message_fixture::feed(jbox_get_object(control), {text});
        for (int i = 0; i < 3; ++i) sched_dequeue();
    }
    // As the patcher-control object is handling a message: the window's answers leave it.
    void asked(t_object *w, const char *text)
    {
        // The earlier forwarder is put back afterwards, so that a plain script() call following
        // this one again has nobody to answer. QuestionsAreAnsweredOutOfThePatcherControlObject
        // depends on that.
        t_object *saved = jpatcher_setforwarder(jbox_get_object(control));
        script(w, text);
        jpatcher_setforwarder(saved);
    }
    // Owned by the fixture and freed in TearDown.
    t_object *patcher = nullptr;
    // The box; messages and the listener go to the object that jbox_get_object() finds in it.
    t_object *control = nullptr;
    // Borrowed pointers, kept so that removeViews() can detach what viewWindow() attached.
    std::vector<t_object *> views;
    // take() hands over the lines heard so far and empties the list, so successive checks do not
    // see each other's answers.
    message_fixture::Listener listener;
};

TEST_F(WindowScript, FlagsWaitForExecAndMakeTheWindowAnewOnce)
{
    Owner owner;
    t_object *w = viewWindow(owner);
    ASSERT_NE(nullptr, w);
    // Both scroll bars start switched on so that their loss shows: nogrow takes them away along
    // with the grow flag, at exec.
    owner->hashorizscroll = owner->hasvertscroll = 1;
    type("window flags nogrow float");
    EXPECT_EQ(1, object_attr_getlong(w, gensym("hasgrow")));
    EXPECT_EQ(0, object_attr_getlong(w, gensym("floating")));
    // Drops the calls recorded while the window was opened, so the list compared after exec holds
    // what exec caused.
    owner.take();
    type("window exec");
    EXPECT_EQ(0, object_attr_getlong(w, gensym("hasgrow")));
    EXPECT_EQ(0, owner->hashorizscroll);
    EXPECT_EQ(0, owner->hasvertscroll);
    EXPECT_EQ(1, object_attr_getlong(w, gensym("floating")));
    // Two flags changed but there is one pair of calls, with the hiding half before the showing
    // half.
    EXPECT_EQ((Lines{"recreate_invis", "recreate_vis"}), owner.take());
    // No asked() is needed here: the message goes through the patcher-control object itself, which
    // is therefore the one at work when the window answers.
    type("window getflags");
    EXPECT_EQ((Lines{"window flags nogrow close zoom float minimize"}), listener.take());
    removeViews();
}

TEST_F(WindowScript, OneExecMakesTheWindowAnewOnceForManyFlags)
{
    struct Case {
        const char *name;
        std::vector<const char *> script;
        size_t recreations;
        const char *flags;  // the getflags answer after it
    };
    // A title change shares the single remake with the flags but is not part of the getflags
    // answer. An unknown flag queues nothing that calls for a remake, and nomenu needs none
    // either, since the native window does not change for it; the menu word shows up in the saved
    // state instead.
    const Case cases[] = {
        {"no minimise and no title bar", {"flags nominimize", "notitle"}, 1,
         "window flags grow close zoom nofloat nominimize"},
        {"buttons off", {"flags noclose nozoom"}, 1,
         "window flags grow noclose nozoom nofloat minimize"},
        {"nothing pending", {}, 0, "window flags grow close zoom nofloat minimize"},
        {"a flag no one knows", {"flags sideways"}, 0,
         "window flags grow close zoom nofloat minimize"},
        {"the menu only", {"nomenu"}, 0, "window flags grow close zoom nofloat minimize"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner;
        t_object *w = open(owner);
        ASSERT_NE(nullptr, w);
        for (const char *line : c.script) script(w, line);
        owner.take();
        script(w, "exec");
        EXPECT_EQ(c.recreations, owner.count("recreate_invis"));
        EXPECT_EQ(c.recreations, owner.count("recreate_vis"));
        asked(w, "getflags");
        EXPECT_EQ(Lines{c.flags}, listener.take());
        // Closed while its owner still exists, as the owner goes out of scope at the end of this
        // turn.
        close(w);
    }
}

TEST_F(WindowScript, ZoomQueuesMaximiseOrRestore)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    struct Case {
        const char *script;
        bool maximised;
    };
    // The cases share one window and alternate, so the order matters: each exec has to change the
    // state the previous one left. Without a number zoom restores, and 2.5 counts as on, like any
    // of the nonzero values here.
    const Case cases[] = {{"zoom 1", true}, {"zoom", false}, {"zoom 2.5", true}, {"zoom 0", false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.script);
        script(w, k.script);
        script(w, "exec");
        EXPECT_EQ(k.maximised, c->isFullScreen());
    }
}

TEST_F(WindowScript, FlagsPastTheTwentiethAreDropped)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    // The fillers name a flag that is already on, so they take up room without changing the
    // window. Twenty fit; the float that follows is the twenty-first and is lost without affecting
    // the others. The exec then empties the queue, which makes room for the second float.
    for (int i = 0; i < 20; ++i) script(w, "flags zoom");
    script(w, "flags float");
    script(w, "exec");
    EXPECT_EQ(0, object_attr_getlong(w, gensym("floating")));
    // The queue is empty again: now it counts.
    script(w, "flags float");
    script(w, "exec");
    EXPECT_EQ(1, object_attr_getlong(w, gensym("floating")));
}

TEST_F(WindowScript, QuestionsAreAnsweredOutOfThePatcherControlObject)
{
    Owner owner;
    // Fractions are chosen to show where the rounding happens. The answer gives corners, and each
    // number is cut to an integer before the sum: 10 + 300 = 310, whereas 10.7 + 300.9 = 311.6
    // would have given 311.
    owner->rect[0] = 10.7;
    owner->rect[1] = 20.2;
    owner->rect[2] = 300.9;
    owner->rect[3] = 200.0;
    owner->windowrect[0] = 40;
    owner->windowrect[1] = 60;
    owner->visiblecanvasrect[2] = 640;
    owner->visiblecanvasrect[3] = 480;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    struct Case {
        const char *question;
        Lines answer;
    };
    // The rectangles are stored as place and size but answered as left, top, right, bottom. The
    // windowrect keeps its default size of 200 by 200, so 40 60 becomes 40 60 240 260.
    const Case cases[] = {
        {"getsize", {"window size 10 20 310 220"}},
        {"getwindowrect", {"window windowrect 40 60 240 260"}},
        {"getvisiblecanvasrect", {"window visiblecanvasrect 0 0 640 480"}},
        {"gettitle", {"window title"}},
        {"getflags", {"window flags grow close zoom nofloat minimize"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        asked(w, c.question);
        EXPECT_EQ(c.answer, listener.take());
        // With no patcher-control object at work, no one is answered.
        script(w, c.question);
        EXPECT_EQ(Lines{}, listener.take());
    }
    // The window stays open after its owner is gone and must still take questions: getsize then
    // gives no answer at all, while the other two rectangles are answered as four zeros.
    owner.free();
    const Case ownerless[] = {
        {"getsize", {}},
        {"getwindowrect", {"window windowrect 0 0 0 0"}},
        {"getvisiblecanvasrect", {"window visiblecanvasrect 0 0 0 0"}},
    };
    for (const Case &c : ownerless) {
        SCOPED_TRACE(std::string(c.question) + " without owner");
        asked(w, c.question);
        EXPECT_EQ(c.answer, listener.take());
    }
}

TEST_F(WindowScript, SizeAndWindowRectApplyToTheOwnerOnExec)
{
    struct Case {
        const char *script;
        const char *attribute;
        double want[4];
        bool applied;
    };
    // Scripts give corners and the owner stores sizes: 310 - 10 = 300 and 220 - 20 = 200. With
    // three or five numbers instead of four the command is dropped, and the wanted values are the
    // owner's defaults.
    const Case cases[] = {
        {"size 10 20 310 220", "rect", {10, 20, 300, 200}, true},
        {"windowrect 5 6 105 56", "windowrect", {5, 6, 100, 50}, true},
        {"size 10 20 310", "rect", {0, 0, 0, 0}, false},
        {"windowrect 1 2 3 4 5", "windowrect", {0, 0, 200, 200}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        Owner owner;
        t_object *w = open(owner);
        ASSERT_NE(nullptr, w);
        double before[4];
        object_attr_getdouble_array(owner.object(), gensym(c.attribute), 4, before);
        script(w, c.script);
        double waiting[4];
        object_attr_getdouble_array(owner.object(), gensym(c.attribute), 4, waiting);
        // The owner must be untouched while the command is queued; the change comes with exec.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(before[i], waiting[i]) << "before exec " << i;
        script(w, "exec");
        double got[4];
        object_attr_getdouble_array(owner.object(), gensym(c.attribute), 4, got);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.want[i], got[i]) << i;
        close(w);
    }
}

TEST_F(WindowScript, LimitsAreClampedAndSavedAsGiven)
{
    struct Case {
        const char *script;
        // Minimum width, minimum height, maximum width, maximum height.
        int limits[4];  // the constrainer's, before the native frame is added
        bool content;   // the native frame is added
        const char *saved;
    };
    // Values are held between 5 and 32768, and left-out ones become 50 for a minimum and 32768 for
    // a maximum. A maximum below its minimum is raised to it: 300 200 250 100 ends as 300 200 300
    // 200. Unlike flags and sizes, limits take effect without exec.
    const Case cases[] = {
        {"constrain 2 2 100000 100000", {5, 5, 32768, 32768}, false,
         "#Q window constrain 5 5 32768 32768 ;"},
        {"constrain", {50, 50, 32768, 32768}, false, "#Q window constrain 50 50 32768 32768 ;"},
        {"constrain 300 200 250 100", {300, 200, 300, 200}, false,
         "#Q window constrain 300 200 300 200 ;"},
        {"constraincontent 200 100", {200, 100, 32768, 32768}, true,
         "#Q window constraincontent 200 100 32768 32768 ;"},
        {"constraincontent 1 1 9 9", {5, 5, 9, 9}, true,
         "#Q window constraincontent 5 5 9 9 ;"},
        {"", {50, 50, 32768, 32768}, false, "#Q window constrain 50 50 32768 32768 ;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        Owner owner;
        t_object *w = open(owner);
        ASSERT_NE(nullptr, w);
        ZolTopLevelWindow *window = component_of(w);
        if (*c.script) script(w, c.script);
        // Content limits speak of the area inside the native frame, so the constrainer's limits
        // are larger by the borders: with 4 pixels on the left and right, a minimum of 200 becomes
        // 208. For plain limits the borders count as zero, and the same four checks serve both.
        juce::BorderSize<int> frame =
            c.content ? window->getNativeFrame() : juce::BorderSize<int>();
        const auto &limits = window->getPatcherConstrainer();
        EXPECT_EQ(c.limits[0] + frame.getLeftAndRight(), limits.getMinimumWidth());
        EXPECT_EQ(c.limits[1] + frame.getTopAndBottom(), limits.getMinimumHeight());
        EXPECT_EQ(c.limits[2] + frame.getLeftAndRight(), limits.getMaximumWidth());
        EXPECT_EQ(c.limits[3] + frame.getTopAndBottom(), limits.getMaximumHeight());
        // The saved limits are the clamped ones without the frame. Were the frame included,
        // running the saved script again would add it a second time.
        std::string saved = savewindow_text(w);
        EXPECT_NE(std::string::npos, saved.find(c.saved)) << saved;
        close(w);
    }
}

TEST_F(WindowScript, TheSavedStateReadsInItsOrder)
{
    struct Case {
        const char *name;
        std::vector<const char *> script;
        const char *saved;
    };
    // The exec comes last because the flags and size before it are only queued when the script is
    // run again. The size is written as corners cut to integers: 20 + 200.5 is saved as 220.
    const Case cases[] = {
        {"as made",
         {},
         "#Q window flags grow close zoom nofloat menu minimize ; "
         "#Q window constrain 50 50 32768 32768 ; #Q window size 10 20 310 220 ; "
         "#Q window title ; #Q window exec ;"},
        {"every flag turned",
         {"flags nogrow noclose nozoom float nominimize", "nomenu", "notitle", "exec"},
         "#Q window flags nogrow noclose nozoom float nomenu nominimize ; "
         "#Q window constrain 50 50 32768 32768 ; #Q window size 10 20 310 220 ; "
         "#Q window notitle ; #Q window exec ;"},
        {"content limits", {"constraincontent 200 100"},
         "#Q window flags grow close zoom nofloat menu minimize ; "
         "#Q window constraincontent 200 100 32768 32768 ; #Q window size 10 20 310 220 ; "
         "#Q window title ; #Q window exec ;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner;
        owner->rect[0] = 10.9;
        owner->rect[1] = 20;
        owner->rect[2] = 300;
        owner->rect[3] = 200.5;
        t_object *w = open(owner);
        ASSERT_NE(nullptr, w);
        for (const char *line : c.script) script(w, line);
        EXPECT_EQ(std::string(c.saved), savewindow_text(w));
        close(w);
    }
}

TEST_F(WindowScript, WithoutOwnerTheSavedSizeIsTheWindowsOwn)
{
    Owner owner;
    // Set before open(), so that the window takes its place from it. The owner's rect stays at
    // zeros, so the saved corners can come from the window alone: 100 + 150 = 250 and 120 + 80 =
    // 200.
    owner->windowrect[0] = 100;
    owner->windowrect[1] = 120;
    owner->windowrect[2] = 150;
    owner->windowrect[3] = 80;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    owner.free();
    std::string saved = savewindow_text(w);
    EXPECT_NE(std::string::npos, saved.find("#Q window size 100 120 250 200 ;")) << saved;
}

TEST_F(WindowScript, AWindowWithoutPatcherFrameResizesWithinThePlainLimits)
{
    // Declared before the owner, and so destroyed after it: the owner holds a plain pointer to
    // this component.
    juce::Component frame;
    Owner owner;
    owner->frame = &frame;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    object_method(w, gensym("vis"));
    ZolTopLevelWindow *c = component_of(w);
    struct Case {
        int width, height;
        int wantWidth, wantHeight;
    };
    // Width and height are limited separately against the default minimum of 50: 49x300 is widened
    // to 50 and keeps its height.
    const Case cases[] = {{10, 10, 50, 50}, {49, 300, 50, 300}, {400, 320, 400, 320}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height));
        juce::Rectangle<int> asked = c->getBounds().withSize(k.width, k.height);
        // The four flags name the edges being dragged: top, left, bottom, right. This is a drag of
        // the bottom right corner, so the top left one stays put when the size is corrected.
        c->getConstrainer()->setBoundsForComponent(c, asked, false, false, true, true);
        EXPECT_EQ(k.wantWidth, c->getWidth());
        EXPECT_EQ(k.wantHeight, c->getHeight());
        // The content must follow the corrected size, not the one asked for.
        EXPECT_EQ(c->getLocalBounds(), frame.getBounds());
    }
    EXPECT_EQ(&frame, c->getPatcherConstrainer().getFrame());
}

TEST_F(WindowScript, BadScriptsChangeNothing)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    std::string before = savewindow_text(w);
    t_atom number;
    atom_setlong(&number, 3);
    struct Case {
        const char *name;
        t_atom_long ac;
        t_atom *av;
        size_t posted;
    };
    // A window message has to begin with a symbol naming the command; an empty list and a leading
    // number are both refused with one console line.
    const Case cases[] = {{"no atoms", 0, nullptr, 1}, {"a number first", 1, &number, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        // Sent as raw atoms instead of through script(), so that the empty case can pass a null
        // list with a count of zero.
        object_method(w, gensym("window"), nullptr, c.ac, c.av);
        EXPECT_EQ(c.posted, console.count("patcher: window: bad arguments")) << console.joined();
    }
    // Unknown commands and a flag no one knows do nothing and post nothing.
    ConsoleCapture console;
    // Clears the recorded calls, so the empty list expected below shows that exec found nothing to
    // do.
    owner.take();
    for (const char *line : {"sideways 1 2", "flags", "exec"}) script(w, line);
    EXPECT_EQ(0u, console.lines().size()) << console.joined();
    EXPECT_EQ(Lines{}, owner.take());
    // The saved text covers flags, limits, size and title together, so one comparison shows that
    // none of them moved.
    EXPECT_EQ(before, savewindow_text(w));
}

}  // namespace jwind_script_test
}  // namespace

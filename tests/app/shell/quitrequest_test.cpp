// SPDX-License-Identifier: GPL-3.0-or-later
/* The quit request, seen from the objects it tells: the workspace's quit mark around the
   windows' "closeall", "quit" 1 to the main-loop object, the receiver's "quitting" and the
   quit-confirmed flag; a refusal, a request made while the windows are being asked, and a
   request while the message debugger holds, which only shows why it cannot quit. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/debugger_hooks_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/window_standin.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/workspace_hooks.h"
#include "support/dialog_standin.h"
#include "zol_attr.h"
#include "zol_trace.h"

namespace {
namespace quitrequest_test {

using Lines = std::vector<std::string>;

Lines heard;
int32_t refuse = 0;          // what "closeall" answers
bool ask_again = false;      // "closeall" makes a second request first
int32_t second_answer = -1;  // what that request answered
int32_t asked_in_pause = -1; // what a request made inside the debugger's pause answered

std::string quitting_now()
{
    return std::to_string(object_attr_getlong(zol_receiver(), gensym("quitting")));
}

int32_t windows_closeall() noexcept
{
    heard.push_back("closeall quitting " + quitting_now());
    if (ask_again) second_answer = zol_tryquit();
    return refuse;
}

void *mainloop_quit(t_object *, void *value) noexcept
{
    heard.push_back("quit " + std::to_string(reinterpret_cast<t_ptr_int>(value)));
    return nullptr;
}

// The debugger's nested loop: the request comes while execution is held.
void *mainloop_run(t_object *) noexcept
{
    heard.push_back("run");
    asked_in_pause = zol_tryquit();
    return nullptr;
}

void workspace_quitbegin() { heard.push_back("workspace quit begins"); }
void workspace_quitend() { heard.push_back("workspace quit ends"); }

class QuitRequest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, zol_receiver());
        static t_class *loop_class = [] {
            t_class *c = class_new("tst_quitrequest_loop", nullptr, nullptr, sizeof(t_object),
                                   nullptr, 0);
            class_addmethod(c, as_method(mainloop_quit), "quit", ZOL_ARG_CANT, 0);
            class_addmethod(c, as_method(mainloop_run), "run", ZOL_ARG_CANT, 0);
            class_register(gensym("nobox"), c);
            return c;
        }();
        loop = static_cast<t_object *>(object_alloc(loop_class));
        ASSERT_NE(nullptr, loop);
        savedLoop = gensym("zolapplication")->s_thing;
        gensym("zolapplication")->s_thing = loop;
        t_class *windows = window_standin_class();
        ASSERT_NE(nullptr, windows);
        class_addmethod(windows, as_method(windows_closeall), "closeall", ZOL_ARG_CANT, 0);
        savedHooks = workspace_hooks;
        workspace_hooks.zolworkspace_quitbegin = workspace_quitbegin;
        workspace_hooks.zolworkspace_quitend = workspace_quitend;
        heard.clear();
        refuse = 0;
        ask_again = false;
        second_answer = asked_in_pause = -1;
        app_setstoprequested(0);
    }
    void TearDown() override
    {
        workspace_hooks = savedHooks;
        gensym("zolapplication")->s_thing = savedLoop;
        if (loop) object_free(loop);
        object_attr_setlong(zol_receiver(), gensym("quitting"), 0);
        app_setstoprequested(0);
        app_setfullenvironment(0);
    }
    t_object *loop = nullptr;
    t_object *savedLoop = nullptr;
    t_workspace_hooks savedHooks{};
};

TEST_F(QuitRequest, WindowsDecideAndAConfirmedQuitIsFlaggedAndTold)
{
    struct Case {
        const char *name;
        int32_t refuse;
        int32_t want;
        Lines heard;
        t_atom_long quitting;
        int32_t confirmed;
    };
    const Case cases[] = {
        {"every window closes", 0, 1,
         {"workspace quit begins", "closeall quitting 1", "workspace quit ends", "quit 1"}, 1,
         1},
        {"a window refuses", 1, 0,
         {"workspace quit begins", "closeall quitting 1", "workspace quit ends"}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        refuse = c.refuse;
        object_attr_setlong(zol_receiver(), gensym("quitting"), 0);
        app_setstoprequested(0);
        EXPECT_EQ(c.want, zol_tryquit());
        EXPECT_EQ(c.heard, heard);
        EXPECT_EQ(c.quitting, object_attr_getlong(zol_receiver(), gensym("quitting")));
        EXPECT_EQ(c.confirmed, app_stoprequested());
    }
}

TEST_F(QuitRequest, ASecondRequestWhileTheWindowsAreAskedIsDropped)
{
    ask_again = true;
    EXPECT_EQ(1, zol_tryquit());
    EXPECT_EQ(0, second_answer);
    EXPECT_EQ((Lines{"workspace quit begins", "closeall quitting 1", "workspace quit ends",
                     "quit 1"}),
              heard);
    // Once it has ended, a request runs again.
    heard.clear();
    ask_again = false;
    refuse = 1;
    EXPECT_EQ(0, zol_tryquit());
    EXPECT_EQ(3u, heard.size());
}

TEST_F(QuitRequest, WhileTheDebuggerHoldsAnAlertSaysWhyAndNothingCloses)
{
    DialogStandIn person;
    person.button = 1;
    app_setfullenvironment(1);
    msg_stack_break(msg_stack_current());
    EXPECT_EQ(0, msg_stack_getflag(ZOL_TRACE_PAUSED));  // the pause is over
    EXPECT_EQ(0, asked_in_pause);
    EXPECT_EQ((Lines{"run", "workspace quit ends"}), heard);
    ASSERT_EQ(1u, person.asked.size());
    EXPECT_EQ("Quitting is not possible now", person.asked[0].message);
    EXPECT_EQ("Before you can quit, you need to finish debugging", person.asked[0].explanation);
    EXPECT_EQ(Lines{"OK"}, person.asked[0].buttons);
    EXPECT_EQ(0, object_attr_getlong(zol_receiver(), gensym("quitting")));
    EXPECT_EQ(0, app_stoprequested());
    // After the pause the same request quits.
    heard.clear();
    EXPECT_EQ(1, zol_tryquit());
    EXPECT_EQ(1u, person.asked.size());
    EXPECT_EQ("quit 1", heard.back());
}

}  // namespace quitrequest_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* Starting, finding, ending and watching processes, with a small child program that writes its
   argument vector and exits with a chosen code or waits to be ended. Every child a test starts
   is ended before the test leaves. */
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/process_os.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_sysmem.h"
#include "zol_sysprocess.h"

namespace {
namespace sysprocess_test {

// The tests launch the probe program and steer it through ZOL_PROBE_ variables, which it inherits,
// so these must be set before the launch. One names the file for its arguments, one its exit code,
// and one makes it wait. A test wraps the returned pid in Child, waits for the end or forces it,
// and then reads the file, the exit status or the watcher's calls. The limit here bounds those
// waits, so a hang becomes a failure; a passing run does not wait it out.
constexpr auto hang_guard = std::chrono::seconds(60);

// Ends the child when the test leaves, however it leaves.
class Child {
public:
    explicit Child(int32_t pid) : pid(pid) {}
    ~Child()
    {
        // A failed launch gives pid 0, which is skipped, as is a child that has already ended.
        if (pid > 0 && sysprocess_isrunning(pid)) sysprocess_kill(pid);
    }
    // A second copy would end the same pid again, when the system may have given it to another
    // process.
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    const int32_t pid;
};

// Waits for the end without using up the exit status, which tests still read afterwards. A failed
// ASSERT leaves just this helper, so the caller runs on with the failure recorded.
void wait_ended(int32_t pid)
{
    ASSERT_EQ(1, os_process_waitended(pid, static_cast<int>(
                                               std::chrono::milliseconds(hang_guard).count())));
}

// One entry per line, so an empty argument shows as an empty string. A missing file gives an empty
// list, which cannot equal an expected list that starts with the program's name.
std::vector<std::string> lines_of(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

TEST(SysProcess, LaunchSplitsTheArgumentsText)
{
    struct Case {
        const char *arguments;
        std::vector<std::string> want;  // after the program's own name
    };
    // Blanks separate arguments, and double quotes keep blanks together and are then dropped.
    // Single quotes, semicolons and pipes are ordinary characters, so "$(touch x);'c' |d" splits
    // into three parts at its two blanks.
    const Case cases[] = {
        {"a b", {"a", "b"}},
        {"\"a b\"", {"a b"}},
        {"x \"y z\" w", {"x", "y z", "w"}},
        {"$(touch x);'c' |d", {"$(touch", "x);'c'", "|d"}},  // no shell reads them
        {"", {}},
        {nullptr, {}},
    };
    TempFolder folder;
    ScopedEnv env("ZOL_PROBE_OUT", folder.at("argv").c_str());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments ? c.arguments : "(null)");
        // Without this, a probe that wrote nothing would be checked against the lines of the case
        // before.
        std::filesystem::remove(folder.at("argv"));
        Child child(sysprocess_launch(ZOL_PROCESS_PROBE, c.arguments));
        ASSERT_GT(child.pid, 0);
        wait_ended(child.pid);
        std::vector<std::string> want {ZOL_PROCESS_PROBE};
        want.insert(want.end(), c.want.begin(), c.want.end());
        EXPECT_EQ(want, lines_of(folder.at("argv")));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.at("x")));
}

// Here the caller has already split the arguments, so quotes, blanks and empty strings must arrive
// unchanged, where the text form above would interpret them.
TEST(SysProcess, LaunchWithAnArgumentVectorKeepsEveryArgumentWhole)
{
    struct Case {
        std::vector<std::string> arguments;  // after the program's own name
    };
    const Case cases[] = {
        {{"/home/a \"quoted\" b", "--full"}},
        {{"", "x y", "$(touch x)"}},
        {{}},
    };
    TempFolder folder;
    ScopedEnv env("ZOL_PROBE_OUT", folder.at("argv").c_str());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.size());
        std::filesystem::remove(folder.at("argv"));
        // The vector borrows the characters of the case's strings, which outlive the launch. The
        // null pointer added last marks its end.
        std::vector<const char *> argv {ZOL_PROCESS_PROBE};
        for (const std::string &argument : c.arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        Child child(sysprocess_launch_argv(ZOL_PROCESS_PROBE, argv.data(), 0));
        ASSERT_GT(child.pid, 0);
        wait_ended(child.pid);
        std::vector<std::string> want {ZOL_PROCESS_PROBE};
        want.insert(want.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(want, lines_of(folder.at("argv")));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.at("x")));
    // A vector without even a program name is refused, the same as a null one.
    const char *none[] = {nullptr};
    EXPECT_EQ(0, sysprocess_launch_argv(ZOL_PROCESS_PROBE, none, 0));
    EXPECT_EQ(0, sysprocess_launch_argv(ZOL_PROCESS_PROBE, nullptr, 0));
    const char *missing[] = {"/no/such/zol-program", nullptr};
    // The missing program is reported by the launch itself, not by a child that starts and then
    // fails.
    EXPECT_EQ(0, sysprocess_launch_argv(missing[0], missing, 0));
}

TEST(SysProcess, ExitStatusTellsAnExitFromAnEndWithoutCode)
{
    struct Case {
        const char *label;
        const char *exit;  // ZOL_PROBE_EXIT, or null to wait and be killed
        int32_t status, code;
    };
    // A normal exit gives status 0 and stores the code. An end by signal has no code, so the
    // status is -1 and the output keeps its -99.
    const Case cases[] = {
        {"exit 0", "0", 0, 0},
        {"exit 3", "3", 0, 3},
        {"killed", nullptr, -1, -99},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ScopedEnv env("ZOL_PROBE_EXIT", c.exit);
        // The probe waits just in the case that is to be killed; in the others it exits by itself.
        env.set("ZOL_PROBE_WAIT", c.exit ? nullptr : "yes");
        Child child(sysprocess_launch(ZOL_PROCESS_PROBE, nullptr));
        ASSERT_GT(child.pid, 0);
        if (!c.exit) {
            int32_t unused = -99;
            // A child still running answers 1 and leaves the output alone.
            EXPECT_EQ(1, sysprocess_exitstatus(child.pid, &unused));
            EXPECT_EQ(-99, unused);
            // SIGKILL cannot be caught or ignored, so the probe has no chance to exit with a code
            // of its own.
            os_process_signal(child.pid, SIGKILL);
        }
        wait_ended(child.pid);
        int32_t code = -99;
        EXPECT_EQ(c.status, sysprocess_exitstatus(child.pid, &code));
        EXPECT_EQ(c.code, code);
    }
    // System calls such as kill and waitpid read zero and negative ids as process groups, so such
    // an id must be answered as an error.
    for (int32_t none : {0, -5}) {
        int32_t code = -99;
        EXPECT_EQ(-1, sysprocess_exitstatus(none, &code));
        EXPECT_EQ(-99, code);
    }
}

// An absolute path, a bare name, null and an empty string fail alike with 0, which is never the
// pid of a child.
TEST(SysProcess, MissingProgramGivesZero)
{
    EXPECT_EQ(0, sysprocess_launch("/no/such/zol-program", "a"));
    EXPECT_EQ(0, sysprocess_launch_withflags("zol-no-such-program", nullptr, 3));
    EXPECT_EQ(0, sysprocess_launch(nullptr, nullptr));
    EXPECT_EQ(0, sysprocess_launch("", nullptr));
}

TEST(SysProcess, ExitCodeOfAnEndedChild)
{
    // 255 is the largest code that fits the eight bits of an exit status, and it must come back as
    // 255, not as -1.
    for (const char *code : {"0", "7", "255"}) {
        SCOPED_TRACE(code);
        ScopedEnv env("ZOL_PROBE_EXIT", code);
        Child child(sysprocess_launch(ZOL_PROCESS_PROBE, nullptr));
        ASSERT_GT(child.pid, 0);
        wait_ended(child.pid);
        int32_t got = -1;
        EXPECT_EQ(0, sysprocess_isrunning_with_returnvalue(child.pid, &got));
        EXPECT_EQ(std::atoi(code), got);
        // Asking again after the end still works, so the first query does not use up the answer;
        // the output may be null.
        EXPECT_EQ(0, sysprocess_isrunning_with_returnvalue(child.pid, nullptr));
    }
}

TEST(SysProcess, KillEndsARunningChild)
{
    // "stubborn" ignores the polite request, so only the forced end after the grace time ends it.
    for (const char *mode : {"yes", "stubborn"}) {
        SCOPED_TRACE(mode);
        ScopedEnv env("ZOL_PROBE_WAIT", mode);
        TempFolder folder;
        // The file serves as a ready sign here. The folder is new in each round, so the file of
        // the first mode cannot be taken for that of the second.
        env.set("ZOL_PROBE_OUT", folder.at("started").c_str());
        Child child(sysprocess_launch(ZOL_PROCESS_PROBE, nullptr));
        ASSERT_GT(child.pid, 0);
        EXPECT_EQ(1, sysprocess_isrunning(child.pid));
        // The signal disposition is set once the probe has written its file.
        while (!std::filesystem::exists(folder.at("started")) && sysprocess_isrunning(child.pid))
            std::this_thread::yield();
        // The kill returns once the child is gone, which is why the next line can check without
        // waiting.
        EXPECT_EQ(ZOL_ERR_NONE, sysprocess_kill(child.pid));
        EXPECT_EQ(0, sysprocess_isrunning(child.pid));
    }
}

TEST(SysProcess, BadIdsAnswerTheirNegativeValue)
{
    for (int32_t pid : {0, -1}) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(0, sysprocess_isrunning(pid));
        EXPECT_EQ(ZOL_ERR_GENERIC, sysprocess_kill(pid));
        EXPECT_EQ(0, sysprocess_fitsarch(pid));
        // An address that is not null, so the check below proves that a failed call clears the
        // output.
        char *path = reinterpret_cast<char *>(1);
        EXPECT_EQ(ZOL_ERR_GENERIC, sysprocess_getpath(pid, &path));
        EXPECT_EQ(nullptr, path);
    }
}

TEST(SysProcess, OwnProcess)
{
    EXPECT_EQ(static_cast<int32_t>(getpid()), sysprocess_getcurrentid());
    EXPECT_EQ(1, sysprocess_isrunning(sysprocess_getcurrentid()));
    EXPECT_EQ(1, sysprocess_fitsarch(sysprocess_getcurrentid()));
    char *path = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, sysprocess_getpath(sysprocess_getcurrentid(), &path));
    ASSERT_NE(nullptr, path);
    // The name the program was started by may be relative or a link, so it is resolved before the
    // comparison.
    EXPECT_EQ(std::filesystem::canonical(program_invocation_name).string(), path);
    // The path belongs to the caller, who frees it with the sysmem function.
    sysmem_freeptr(path);
}

TEST(SysProcess, GetIdFindsTheProcessByAnyNameOfItsFile)
{
    TempFolder folder;
    // A copy of its own, so no other probe runs from the same file.
    std::filesystem::copy_file(ZOL_PROCESS_PROBE, folder.at("probe"));
    std::filesystem::permissions(folder.at("probe"), std::filesystem::perms::owner_all);
    // The same bytes under another path: finding the running probe for this file would mean that
    // contents are compared, not the file itself.
    std::filesystem::copy_file(ZOL_PROCESS_PROBE, folder.at("idle"));
    std::filesystem::create_symlink(folder.at("probe"), folder.at("second-name"));
    ScopedEnv env("ZOL_PROBE_WAIT", "yes");
    Child child(sysprocess_launch(folder.at("probe").c_str(), nullptr));
    ASSERT_GT(child.pid, 0);
    struct Case {
        std::string path;
        int32_t want;
    };
    const Case cases[] = {
        {folder.at("probe"), child.pid},
        {folder.at("second-name"), child.pid},
        {folder.at("idle"), 0},          // a file that is not running
        {folder.at("missing"), 0},
        {"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.want, sysprocess_getid(c.path.c_str()));
    }
    EXPECT_EQ(0, sysprocess_getid(nullptr));
    char *path = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, sysprocess_getpath(child.pid, &path));
    // The answer is the path of the executable itself, not that of the link which also finds it.
    EXPECT_EQ(folder.at("probe"), path);
    sysmem_freeptr(path);
}

TEST(SysProcess, PrependToPath)
{
    struct Case {
        const char *before;  // null: unset
        const char *want;
    };
    // Each call puts its folder and a colon in front. From an unset PATH the steps are "A:" and
    // then "B:A:", so the trailing colon stays, and an empty PATH gives the same.
    const Case cases[] = {
        {"/usr/bin:/bin", "B:A:/usr/bin:/bin"},
        {nullptr, "B:A:"},
        {"", "B:A:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before ? c.before : "(unset)");
        ScopedEnv env("PATH", c.before);
        path_prependtoenvpath("A");
        path_prependtoenvpath("B");
        ASSERT_NE(nullptr, std::getenv("PATH"));
        EXPECT_STREQ(c.want, std::getenv("PATH"));
        // A null folder changes nothing.
        path_prependtoenvpath(nullptr);
        EXPECT_STREQ(c.want, std::getenv("PATH"));
    }
}

// Filled on the watcher's thread and read on the test's. The count is atomic because it may be
// read at any time; the thread id is plain and may be read just after the promise is fulfilled.
struct Calls {
    std::atomic<int> count {0};
    std::thread::id thread;
    std::promise<void> called;
};

void count_call(void *argument)
{
    auto *calls = static_cast<Calls *>(argument);
    calls->thread = std::this_thread::get_id();
    // A promise can be set just once and throws the second time, so a further call is merely
    // counted and shows up in the test's check.
    if (calls->count.fetch_add(1) == 0) calls->called.set_value();
}

TEST(SysProcessWatcher, EndedProcessCallsBackOnceOnItsOwnThread)
{
    Child child(sysprocess_launch(ZOL_PROCESS_PROBE, nullptr));
    ASSERT_GT(child.pid, 0);
    // The child has ended before the watcher exists, so the watcher must notice an end that
    // already lies in the past.
    wait_ended(child.pid);
    Calls calls;
    std::future<void> called = calls.called.get_future();
    t_object *watcher = sysprocesswatcher_new(child.pid, count_call, &calls);
    ASSERT_NE(nullptr, watcher);
    ASSERT_EQ(std::future_status::ready, called.wait_for(hang_guard));
    object_free(watcher);  // joins the thread: no call can come later
    EXPECT_EQ(1, calls.count.load());
    EXPECT_NE(std::this_thread::get_id(), calls.thread);
}

TEST(SysProcessWatcher, RunningProcessCallsBackWhenItEnds)
{
    ScopedEnv env("ZOL_PROBE_WAIT", "yes");
    Child child(sysprocess_launch(ZOL_PROCESS_PROBE, nullptr));
    ASSERT_GT(child.pid, 0);
    Calls calls;
    std::future<void> called = calls.called.get_future();
    t_object *watcher = sysprocesswatcher_new(child.pid, count_call, &calls);
    ASSERT_NE(nullptr, watcher);
    // The child is still waiting, so a call at this point would have come too early.
    EXPECT_EQ(0, calls.count.load());
    EXPECT_EQ(ZOL_ERR_NONE, sysprocess_kill(child.pid));
    ASSERT_EQ(std::future_status::ready, called.wait_for(hang_guard));
    object_free(watcher);
    EXPECT_EQ(1, calls.count.load());
}

TEST(SysProcessWatcher, FreedFirstNeverCallsBack)
{
    ScopedEnv env("ZOL_PROBE_WAIT", "yes");
    Child child(sysprocess_launch(ZOL_PROCESS_PROBE, nullptr));
    ASSERT_GT(child.pid, 0);
    Calls calls;
    t_object *watcher = sysprocesswatcher_new(child.pid, count_call, &calls);
    ASSERT_NE(nullptr, watcher);
    // Freed while the child still runs. The kill that follows would set off the callback if the
    // watcher's thread were still there, and it would then use a local of this test.
    object_free(watcher);
    EXPECT_EQ(ZOL_ERR_NONE, sysprocess_kill(child.pid));
    EXPECT_EQ(0, calls.count.load());  // the thread is gone: nothing is left to call
}

// The callback and the test take turns: entered says the callback is running, release lets it go
// on, and finished is set as its last act. Each promise serves for one call.
struct Blocking {
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> finished {false};
};

void block_call(void *argument)
{
    auto *blocking = static_cast<Blocking *>(argument);
    blocking->entered.set_value();
    blocking->release.get_future().wait();
    blocking->finished.store(true);
}

TEST(SysProcessWatcher, FreeingWaitsForARunningCallback)
{
    Child child(sysprocess_launch(ZOL_PROCESS_PROBE, nullptr));
    ASSERT_GT(child.pid, 0);
    Blocking blocking;
    std::future<void> entered = blocking.entered.get_future();
    t_object *watcher = sysprocesswatcher_new(child.pid, block_call, &blocking);
    ASSERT_NE(nullptr, watcher);
    ASSERT_EQ(std::future_status::ready, entered.wait_for(hang_guard));
    // Freeing blocks until the callback returns, and the callback waits for release. On the test's
    // own thread this would never end, so it runs on another. Reading finished right after the
    // free shows whether it waited.
    std::future<bool> freed = std::async(std::launch::async, [watcher, &blocking] {
        object_free(watcher);
        return blocking.finished.load();
    });
    blocking.release.set_value();
    ASSERT_EQ(std::future_status::ready, freed.wait_for(hang_guard));
    EXPECT_TRUE(freed.get());
}

TEST(SysProcessWatcher, PidAttribute)
{
    ScopedEnv env("ZOL_PROBE_WAIT", "yes");
    Child child(sysprocess_launch(ZOL_PROCESS_PROBE, nullptr));
    ASSERT_GT(child.pid, 0);
    // No callback is given; the watcher is freed while the child still waits, so there is no end
    // to report.
    t_object *watcher = sysprocesswatcher_new(child.pid, nullptr, nullptr);
    ASSERT_NE(nullptr, watcher);
    EXPECT_EQ(child.pid, object_attr_getlong(watcher, gensym("pid")));
    EXPECT_STREQ("sysprocesswatcher", object_classname(watcher)->s_name);
    object_free(watcher);
}

// A top-level window of this display carrying pid as its owner, titled or not.
class OwnedWindow {
public:
    OwnedWindow(Display *display, unsigned long pid, const char *title) : display(display)
    {
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        Atom wm_pid = XInternAtom(display, "_NET_WM_PID", False);
        // Xlib takes 32-bit property data as an array of long, which has 64 bits on a 64-bit
        // system. That is why pid is an unsigned long: the address of a 32-bit integer would be
        // read past its end.
        XChangeProperty(display, window, wm_pid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&pid), 1);
        if (title) XStoreName(display, window, title);
        XMapWindow(display, window);
        // Requests are buffered. This waits until the server has handled them, so that another
        // connection sees the window with its owner and title.
        XSync(display, False);
    }
    ~OwnedWindow()
    {
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    OwnedWindow(const OwnedWindow &) = delete;
    OwnedWindow &operator=(const OwnedWindow &) = delete;

private:
    // Borrowed from the test, which must keep it open until the window is destroyed.
    Display *display;
    Window window;
};

TEST(SysProcess, ActivateNeedsATitledWindowOfTheProcess)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "no display";
    const int32_t own = sysprocess_getcurrentid();
    const int32_t other = own + 100000;  // above the usual id range: no such process
    {
        // The inner block destroys both windows before the display is closed below.
        OwnedWindow untitled(display, static_cast<unsigned long>(other), nullptr);
        OwnedWindow titled(display, static_cast<unsigned long>(own), "probe window");
        EXPECT_EQ(ZOL_ERR_NONE, sysprocess_activate(own));
        EXPECT_EQ(ZOL_ERR_GENERIC, sysprocess_activate(other));  // its only window has no title
    }
    EXPECT_EQ(ZOL_ERR_GENERIC, sysprocess_activate(0));
    XCloseDisplay(display);
}

TEST(SysProcess, ActivateWithoutADisplayAnswersMinusOne)
{
    // The process id is valid, so it is the display that cannot be opened which makes this fail.
    ScopedEnv env("DISPLAY", ":zol-no-such-display");
    EXPECT_EQ(ZOL_ERR_GENERIC, sysprocess_activate(sysprocess_getcurrentid()));
}

}  // namespace sysprocess_test
}  // namespace

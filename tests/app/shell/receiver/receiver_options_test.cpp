// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's options and ways out: each "setoption" name with what it changes and what it
   leaves, values that are not numbers, the quit requests through the queue from any thread,
   "clean" on the patchers of the windows, and the relaunch with and without its program. */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/appoptions_internal.h"
#include "app/shell/debugger_hooks_internal.h"
#include "app/shell/receiver/receiver_replies.h"
#include "app/shell/window_standin.h"
#include "kernel/files/search/locatefile_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/jpatcher_dirty_internal.h"
#include "support/console_capture.h"
#include "support/patcher_new.h"
#include "support/temp_folder.h"
#include "zol_app.h"
#include "zol_path.h"
#include "zol_string.h"
#include "support/false_restrict.h"

namespace {
namespace receiver_options_test {

using namespace receiver_replies;

// Every value "setoption" may change, as one comparable value.
struct Options {
    int32_t cantclose, noloadbang, search_missing;
    t_atom_long overdrive, console_at_startup;
    std::vector<int16_t> search;
    // Compares member by member, the search list included, so a change to any value in here is
    // seen.
    bool operator==(const Options &) const = default;
};

std::vector<int16_t> search_list()
{
    std::vector<int16_t> list;
    // The variable is both cursor and result: 0 starts the walk, and a return other than 0 ends
    // it. The ids come out in search order.
    for (int16_t path = 0; path_getnext(pathlist_searchlist(), &path) == 0;) list.push_back(path);
    return list;
}

Options options_now()
{
    // The values are listed in the order of the fields in Options; moving a field means moving its
    // value here as well.
    return {appoptions_getcantclosetoplevelpatchers(), noloadbangdisable_get(),
            locatefile_getsearchformissingfiles(),
            object_attr_getlong(zol_receiver(), gensym("overdrive")),
            object_attr_getlong(zol_receiver(), gensym("zolatstartup")), search_list()};
}

class ReceiverOptions : public ReceiverReplies {
protected:
    void SetUp() override
    {
        ReceiverReplies::SetUp();
        // Taken after the base class has set up, so these are the values the test body starts
        // from.
        options_before = options_now();
    }
    void TearDown() override
    {
        // The search list is not among the values written back, so a test that adds a folder to it
        // removes that folder itself.
        appoptions_setcantclosetoplevelpatchers(options_before.cantclose);
        noloadbangdisable_set(options_before.noloadbang);
        locatefile_setsearchformissingfiles(options_before.search_missing);
        object_attr_setlong(zol_receiver(), gensym("zolatstartup"),
                            options_before.console_at_startup);
        ReceiverReplies::TearDown();
    }
    Options options_before{};
};

TEST_F(ReceiverOptions, EachOptionChangesOnlyItsOwnValue)
{
    // The atom made from this string refers to the object, so it is freed only after the last row.
    t_string *text = string_new("noloadbangdisable");
    ASSERT_NE(nullptr, text);
    t_atom as_string;
    atom_setobj(&as_string, text);
    struct Case {
        const char *name;
        std::vector<t_atom> atoms;
        void (*want)(Options &);
    };
    // Rows with an empty change expect the message to be ignored or to set what already holds. The
    // float row shows truncation: 2.7 is stored as 2. The option's name may be a symbol or a
    // string object, but a number in its place changes nothing.
    const Case cases[] = {
        {"cantclose 1", {sym_atom("cantclosetoplevelpatchers"), long_atom(1)},
         [](Options &o) { o.cantclose = 1; }},
        {"cantclose from a float", {sym_atom("cantclosetoplevelpatchers"), float_atom(2.7)},
         [](Options &o) { o.cantclose = 2; }},
        {"noloadbang 1", {sym_atom("noloadbangdisable"), long_atom(1)},
         [](Options &o) { o.noloadbang = 1; }},
        {"name as a string object", {as_string, long_atom(1)},
         [](Options &o) { o.noloadbang = 1; }},
        {"search 0 sets the no-search byte", {sym_atom("searchformissingfiles"), long_atom(0)},
         [](Options &o) { o.search_missing = 0; }},
        {"search 5 clears it", {sym_atom("searchformissingfiles"), long_atom(5)}, [](Options &) {}},
        {"overdrive", {sym_atom("overdrive"), long_atom(1)}, [](Options &o) { o.overdrive = 1; }},
        {"console at start-up", {sym_atom("zolwindowvisible"), long_atom(0)},
         [](Options &o) { o.console_at_startup = 0; }},
        {"usesearchpath 0", {sym_atom("usesearchpath"), long_atom(0)}, [](Options &) {}},
        {"unknown name", {sym_atom("nosuchoption"), long_atom(1)}, [](Options &) {}},
        {"number as the name", {long_atom(3), long_atom(1)}, [](Options &) {}},
        {"no atoms", {}, [](Options &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the present values, on which the row then changes the one field it expects
        // to move. Comparing whole structs catches a side effect on any other option.
        Options want = options_now();
        c.want(want);
        send("setoption", c.atoms);
        EXPECT_TRUE(options_now() == want);
        // Run by hand so that every row starts from the same values. The pair keeps the calls
        // balanced, since the framework runs one more TearDown at the end.
        TearDown();
        SetUp();
    }
    object_free(text);
}

// A value that is not a number stores 0, and the exported pair reads and writes the same byte.
TEST_F(ReceiverOptions, ANonNumberCountsAsZero)
{
    struct Case {
        const char *option;
        int32_t (*get)();
    };
    const Case cases[] = {
        {"noloadbangdisable", noloadbangdisable_get},
        {"cantclosetoplevelpatchers", appoptions_getcantclosetoplevelpatchers},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        // The symbol "5" looks like a number but is not read as one, so it gives 0 just like "on".
        for (t_atom value : {sym_atom("5"), sym_atom("on")}) {
            // Set to 1 before each value, so the 0 that follows is a change and not what was there
            // before.
            send("setoption", {sym_atom(c.option), long_atom(1)});
            EXPECT_EQ(1, c.get());
            send("setoption", {sym_atom(c.option), value});
            EXPECT_EQ(0, c.get());
        }
        send("setoption", {sym_atom(c.option)});  // no value at all
        EXPECT_EQ(0, c.get());
    }
    // Written by the function and read back, then cleared by the message and read again: both ways
    // reach one value.
    noloadbangdisable_set(1);
    EXPECT_EQ(1, noloadbangdisable_get());
    send("setoption", {sym_atom("noloadbangdisable"), long_atom(0)});
    EXPECT_EQ(0, noloadbangdisable_get());
}

// With the no-search byte set, a file along the search path is not found.
TEST_F(ReceiverOptions, SearchForMissingFilesDecidesWhetherLookupSearches)
{
    TempFolder folder;
    folder.addFile("zol-option-probe.txt", "x");
    int16_t path = path_folderid(folder.path().c_str(), 0);
    ASSERT_NE(0, path);
    path_build(pathlist_searchlist(), path, 0);
    auto lookup = [] {
        // A fresh buffer for each call, because the search is given a writable name. The result is
        // 0 when the file is found and 1 when it is not.
        char name[ZOL_PATH_MAX] = "zol-option-probe.txt";
        int16_t found = 0;
        t_fourcc type = 0;
        return locatefile_search(name, &found, &type, nullptr, 0, 0);
    };
    EXPECT_EQ(0, lookup());
    send("setoption", {sym_atom("searchformissingfiles"), long_atom(0)});
    EXPECT_EQ(1, lookup());
    send("setoption", {sym_atom("searchformissingfiles"), long_atom(1)});
    EXPECT_EQ(0, lookup());
    path_removefromlist(pathlist_searchlist(), path);
}

TEST_F(ReceiverOptions, UseSearchPathAddsTheApplicationFolderWithItsSubfolders)
{
    TempFolder folder;
    // Two levels deep, so the test can tell a full walk of the subfolders from one that stops at
    // the first level.
    folder.addFolder("inner/deeper");
    int16_t app = path_folderid(folder.path().c_str(), 0);
    int16_t inner = path_folderid(folder.at("inner").c_str(), 0);
    int16_t deeper = path_folderid(folder.at("inner/deeper").c_str(), 0);
    ASSERT_NE(0, app);
    int16_t saved = path_getapppath();
    // The option adds whatever the application path is, so pointing it at the temporary folder
    // makes the result known.
    path_setapppath(app);

    send("setoption", {sym_atom("usesearchpath"), long_atom(0)});
    EXPECT_EQ(options_before.search, search_list());
    send("setoption", {sym_atom("usesearchpath"), long_atom(1)});
    std::vector<int16_t> now = search_list();
    for (int16_t path : {app, inner, deeper}) {
        EXPECT_NE(now.end(), std::find(now.begin(), now.end(), path)) << path;
    }

    // Removing the top folder alone has to take inner and deeper with it, as the last check
    // expects the list to be as it was at the start.
    path_removefromlist(pathlist_searchlist(), app);
    path_setapppath(saved);
    EXPECT_EQ(options_before.search, search_list());
}

// The main-loop object stand-in: notes each "quit", on which thread, and "quitting" then.
struct QuitSeen {
    std::thread::id thread;
    t_atom_long quitting;
};
// Filled by mainloop_quit and emptied in SetUp. It is global because the method gets no pointer to
// the fixture.
std::vector<QuitSeen> quits;

void *mainloop_quit(t_object *, void *) noexcept
{
    // The attribute is read during the call, which shows that "quitting" is already set when the
    // main loop is told and not just afterwards.
    quits.push_back({std::this_thread::get_id(),
                     object_attr_getlong(zol_receiver(), gensym("quitting"))});
    return nullptr;
}

int32_t refuse_close = 0;  // what the windows' "closeall" answers
int32_t closeall_calls = 0;
// Any answer other than 0 counts as a window that refuses to close. The call is counted either
// way.
int32_t windows_closeall() noexcept
{
    ++closeall_calls;
    return refuse_close;
}

class ReceiverQuit : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, zol_receiver());
        sched_dequeue();  // nothing of an earlier test is left in the queue
        // The class is made and registered once per process, while each test gets an object of its
        // own from it.
        static t_class *loop_class = [] {
            t_class *c = class_new("tst_quit_mainloop", nullptr, nullptr, sizeof(t_object),
                                   nullptr, 0);
            class_addmethod(c, as_method(mainloop_quit), "quit", ZOL_ARG_CANT, 0);
            class_register(gensym("nobox"), c);
            return c;
        }();
        loop = static_cast<t_object *>(object_alloc(loop_class));
        ASSERT_NE(nullptr, loop);
        saved = mainloop_name->s_thing;
        mainloop_name->s_thing = loop;
        t_class *windows = window_standin_class();
        ASSERT_NE(nullptr, windows);
        class_addmethod(windows, as_method(windows_closeall), "closeall", ZOL_ARG_CANT, 0);
        quits.clear();
        refuse_close = 0;
        closeall_calls = 0;
    }
    void TearDown() override
    {
        sched_dequeue();
        mainloop_name->s_thing = saved;
        object_free(loop);
        // The attribute belongs to the receiver, which outlives the test; left at 1 it would make
        // the next test start as already quitting.
        object_attr_setlong(zol_receiver(), gensym("quitting"), 0);
        app_setstoprequested(0);  // a confirmed quit sets it for good
        refuse_close = 0;
    }
    t_symbol *mainloop_name = gensym("zolapplication");
    t_object *saved = nullptr;
    t_object *loop = nullptr;
};

TEST_F(ReceiverQuit, QuitFromAWorkerRunsOnTheMainThreadThroughTheQueue)
{
    std::thread worker([] { send("quit"); });
    worker.join();
    // The worker has ended, so its message has been handled completely, and still nothing has run:
    // it only put the request in the queue.
    EXPECT_TRUE(quits.empty());
    // Runs the queued request on the calling thread, which is why the id noted below is that of
    // the test.
    sched_dequeue();
    ASSERT_EQ(1u, quits.size());
    EXPECT_EQ(std::this_thread::get_id(), quits[0].thread);
    EXPECT_EQ(1, quits[0].quitting);
}

TEST_F(ReceiverQuit, QuitTwiceQueuesTwoRequestsAndTheSecondFindsTheRuntimeQuitting)
{
    EXPECT_EQ(0, object_attr_getlong(zol_receiver(), gensym("quitting")));
    send("quit");
    send("quit", {long_atom(1)});
    EXPECT_TRUE(quits.empty());  // also on the main thread: through the queue
    EXPECT_EQ(0, object_attr_getlong(zol_receiver(), gensym("quitting")));
    sched_dequeue();
    ASSERT_EQ(2u, quits.size());
    // The second request asks the windows again although "quitting" is already 1, and the main
    // loop is told a second time.
    EXPECT_EQ(2, closeall_calls);
    EXPECT_EQ(1, quits[1].quitting);
    EXPECT_EQ(1, object_attr_getlong(zol_receiver(), gensym("quitting")));
}

TEST_F(ReceiverQuit, QuitNowRunsAtOnceAndARefusingWindowCancels)
{
    // No sched_dequeue is needed: the main loop has been told by the time the message returns.
    send("quitnow");
    ASSERT_EQ(1u, quits.size());
    EXPECT_EQ(1, object_attr_getlong(zol_receiver(), gensym("quitting")));

    // Reset by hand, because the first half left it at 1 and the refusal below has to be seen
    // leaving it at 0.
    object_attr_setlong(zol_receiver(), gensym("quitting"), 0);
    refuse_close = 1;
    send("quitnow");
    EXPECT_EQ(1u, quits.size());  // the main loop is not told
    EXPECT_EQ(0, object_attr_getlong(zol_receiver(), gensym("quitting")));
}

// Stand-in windows for "clean": objects with a "patcher" attribute, walked by "iterate".
struct Window {
    t_object ob;
    t_object *patcher; /* not owned */
};
// Read by windows_iterate in this order. The windows are not owned, so the list must be emptied
// before they are freed.
std::vector<t_object *> open_windows;

// The window class's shape: (ignored, step, argument), step(owner, argument, window).
typedef t_atom_long (*t_window_step)(t_object *, void *, t_object *);
// Stands in for the window class's walk: calls the step for each window until one answers with
// something other than 0. The step arrives as a generic method pointer and has to be cast back to
// its real signature before the call.
void *windows_iterate(t_object *, method step, void *argument) noexcept
{
    for (t_object *window : open_windows) {
        if (as_function<t_window_step>(step)(nullptr, argument, window) != 0) break;
    }
    return nullptr;
}

TEST(ReceiverClean, EveryWindowsPatcherIsMarkedSaved)
{
    static t_class *window_class = [] {
        t_class *c = class_new("tst_clean_window", nullptr, nullptr, sizeof(Window), nullptr, 0);
        // The attribute reads the struct field directly by its offset, so setting patcher on a
        // Window is all a test has to do.
        class_addattr(c, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(Window, patcher)));
        class_register(gensym("nobox"), c);
        return c;
    }();
    t_class *windows = window_standin_class();
    ASSERT_NE(nullptr, windows);
    class_addmethod(windows, as_method(windows_iterate), "iterate", ZOL_ARG_CANT, 0);

    t_object *first = patcher_new_empty();
    t_object *second = patcher_new_empty();
    t_object *unseen = patcher_new_empty();  // in no window
    ASSERT_TRUE(first && second && unseen);
    auto *a = static_cast<Window *>(object_alloc(window_class));
    auto *b = static_cast<Window *>(object_alloc(window_class));
    auto *empty = static_cast<Window *>(object_alloc(window_class));  // holds no patcher
    a->patcher = first;
    b->patcher = second;
    // Writing "dirty" 1 changes nothing: an edit that is not saved marks each one modified.
    for (t_object *p : {first, second, unseen}) jpatcher_markedited(p);
    // Without this check the zeros expected after "clean" would prove nothing, as a patcher that
    // was never modified reads 0 as well.
    for (t_object *p : {first, second, unseen})
        EXPECT_EQ(1, object_attr_getlong(p, gensym("dirty")));
    // The window without a patcher stands in the middle, so a walk that stopped there would leave
    // the second patcher modified.
    open_windows = {&a->ob, &empty->ob, &b->ob};

    send("clean");
    EXPECT_EQ(0, object_attr_getlong(first, gensym("dirty")));
    EXPECT_EQ(0, object_attr_getlong(second, gensym("dirty")));
    EXPECT_EQ(1, object_attr_getlong(unseen, gensym("dirty")));

    open_windows.clear();
    for (Window *w : {a, b, empty}) object_free(w);
    for (t_object *p : {first, second, unseen}) object_free(p);
}

// The relaunch with a stand-in program: a script that writes its arguments to a file.
class ReceiverRelaunch : public ReceiverQuit {
protected:
    void SetUp() override
    {
        ReceiverQuit::SetUp();
        saved_app = path_getapppath();
        // The support folder is looked up below the application path, so each test decides by what
        // it puts in this folder whether a program is found.
        app = path_folderid(folder.path().c_str(), 0);
        ASSERT_NE(0, app);
        path_setapppath(app);
    }
    void TearDown() override
    {
        path_setapppath(saved_app);
        ReceiverQuit::TearDown();
    }
    // The program "relaunch" in resources/support, writing its arguments to a file.
    void add_program(mode_t mode)
    {
        folder.addFolder("resources/support");
        std::string program = folder.at("resources/support/relaunch");
        // The script writes to a temporary name and then renames the file. The reader waits only
        // for the final name to exist, so it can never read half of the arguments.
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$1\" \"$2\" > \"$0.args.tmp\"\n"
                               << "mv \"$0.args.tmp\" \"$0.args\"\n";
        // The mode decides whether the program can start: 0755 makes the script executable, 0644
        // leaves it a plain file.
        chmod(program.c_str(), mode);
    }
    std::string wait_for_arguments()
    {
        std::string args = folder.at("resources/support/relaunch.args");
        // Hang guard only: the script ends at once.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(args) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return file_contents(args);
    }
    int32_t relaunch()
    {
        // The method's result comes back as a pointer. It is narrowed through an integer of
        // pointer size, so that -1 arrives as -1.
        return static_cast<int32_t>(reinterpret_cast<t_ptr_int>(
            object_method(zol_receiver(), gensym("relaunchzol"))));
    }
    TempFolder folder;
    int16_t app = 0;
    int16_t saved_app = 0;
};

TEST_F(ReceiverRelaunch, WithoutASupportFolderNothingStartsOrQuits)
{
    folder.addFolder("resources");  // a support folder without its "support" subfolder
    ConsoleCapture console;
    EXPECT_EQ(-1, relaunch());
    sched_dequeue();
    EXPECT_TRUE(quits.empty());
    // This case is silent: -1 is the only sign of it, with no debug text and no console line.
    EXPECT_TRUE(console.debugTexts().empty());
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST_F(ReceiverRelaunch, TheProgramGetsTheExecutableAndTheProcessIdThenTheRuntimeQuits)
{
    add_program(0755);
    ConsoleCapture console;
    EXPECT_EQ(0, relaunch());
    std::string executable = std::filesystem::path(main_get_appfilename()).filename().string();
    // Two lines are expected: the application folder joined with the bare file name of the running
    // executable, then the process id. For a test program "tests" in process 1234 they are
    // "<folder>/tests" and "1234".
    std::string want = folder.path() + "/" + executable + "\n" + std::to_string(getpid()) + "\n";
    EXPECT_EQ(want, wait_for_arguments());
    EXPECT_TRUE(quits.empty());  // the quit goes through the queue
    sched_dequeue();
    EXPECT_EQ(1u, quits.size());
    EXPECT_TRUE(console.debugTexts().empty());
}

TEST_F(ReceiverRelaunch, AProgramThatCannotStartLeavesTheRuntimeRunning)
{
    struct Case {
        const char *name;
        bool make;
        mode_t mode;
    };
    const Case cases[] = {{"missing", false, 0}, {"not executable", true, 0644}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        folder.addFolder("resources/support");
        // Clears the program before each row, so that "missing" is really missing whatever the
        // order of the rows.
        std::filesystem::remove(folder.at("resources/support/relaunch"));
        if (c.make) add_program(c.mode);
        ConsoleCapture console;
        EXPECT_EQ(-1, relaunch());
        sched_dequeue();
        EXPECT_TRUE(quits.empty());
        std::string program = folder.at("resources/support/relaunch");
        // The message names the full path that was tried, and both causes give the same text.
        EXPECT_EQ(1u, console.debugCount("CreateProcess failed to launch " + program + "\n"));
        // The queue has been run by now, so no quit was requested at all, not merely one still
        // waiting.
        EXPECT_EQ(0, object_attr_getlong(zol_receiver(), gensym("quitting")));
    }
}

// A support folder whose name leaves no room for the program's name: the join fails.
TEST_F(ReceiverRelaunch, AFailedJoinSaysTheProgramCannotBeFound)
{
    std::string deep = folder.path();
    // "/resources/support" has 18 characters, so the support folder's path comes to ZOL_PATH_MAX -
    // 5. With the terminator that leaves 4 characters, while "/relaunch" needs 9. The folder
    // itself still fits, so it is the join that fails and not the lookup of the folder.
    const size_t want = ZOL_PATH_MAX - 1 - std::string("/resources/support").size() - 4;
    while (deep.size() < want) {
        // The path is built from parts of at most 200 characters, because file systems commonly
        // limit a single name to 255. The extra 1 taken off is for the slash. When only one
        // character is left the part would be 0, so the code below uses at least one letter and
        // ends one past the target, which still leaves the folder room.
        size_t part = std::min<size_t>(200, want - deep.size() - 1);
        ZOL_FALSE_RESTRICT_BEGIN
        deep += "/" + std::string(std::max<size_t>(part, 1), 'd');
        ZOL_FALSE_RESTRICT_END
    }
    std::filesystem::create_directories(deep + "/resources/support");
    int16_t long_app = path_folderid(deep.c_str(), 0);
    ASSERT_NE(0, long_app);
    // TearDown puts back the path saved in SetUp, so this second change needs no undoing of its
    // own.
    path_setapppath(long_app);
    ConsoleCapture console;
    EXPECT_EQ(-1, relaunch());
    sched_dequeue();
    EXPECT_TRUE(quits.empty());
    // A different message from the one for a program that fails to start: here no launch was
    // tried, as there was never a full name to launch.
    EXPECT_EQ(1u, console.debugCount("could not find relaunch.exe\n"));
}

}  // namespace receiver_options_test
}  // namespace

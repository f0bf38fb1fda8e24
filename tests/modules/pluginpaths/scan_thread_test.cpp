// SPDX-License-Identifier: GPL-3.0-or-later
/* Scans as the runtime starts them: the hidden entries, the modes and the scanner's
   arguments, the scanner's life (success, failure and its pauses, a crash, a missing scanner,
   quitting), and the lines it writes becoming notifications, repeated while it is silent.
   The scan thread's clock moves only when a test steps it. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/atoms.h"
#include "kernel/object/registry/registry_internal.h"
#include "support/console_capture.h"
#include "tests/modules/pluginpaths/pluginpaths_fixture.h"

namespace scan_thread_test {

namespace {

using namespace pluginpaths_test;

// Drives scans through the entries bound to hidden symbols and checks the scanner's arguments, its
// restarts and the states told to listeners. A test sets the scanner double's behaviour in the
// environment, requests a scan and steps the clock until a condition holds; the environment has to
// be ready before the request. Results are read from the events recorded at vstglobal, from the
// scanner's log, and from the percent and message entries.
class PluginScan : public PluginPathsTest {
protected:
    intptr_t call(const char *name)
    {
        auto entry = reinterpret_cast<intptr_t (*)(void *)>(gensym(name)->s_thing);
        // An unbound symbol gives -999, which cannot be mistaken for the -1 that the percent entry
        // answers when no scan is running.
        return entry ? entry(nullptr) : -999;
    }
    std::string message()
    {
        // The integer this entry returns is a symbol's address, so it is cast back before its name
        // is read.
        auto *text = reinterpret_cast<t_symbol *>(call("##pluginpaths_vstscan_progressmsg##"));
        return text ? text->s_name : "";
    }
    bool saw(const std::string &status)
    {
        // statuses() works from a copy taken under the lock, so events arriving from the scan
        // thread cannot disturb the search.
        std::vector<std::string> seen = statuses();
        return std::find(seen.begin(), seen.end(), status) != seen.end();
    }
    size_t count(const std::string &status)
    {
        std::vector<std::string> seen = statuses();
        return static_cast<size_t>(std::count(seen.begin(), seen.end(), status));
    }
};

TEST_F(PluginScan, HiddenEntriesAreBoundAndIdleAnswers)
{
    for (const char *name : {"##pluginpaths##", "##pluginpaths_fullscan##",
                             "##pluginpaths_vstscan_percent##",
                             "##pluginpaths_vstscan_progressmsg##"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(nullptr, gensym(name)->s_thing);
    }
    // Idle is told apart from a scan at its start by the number alone: -1 here, 0 while running.
    // The text says 0% in both cases.
    EXPECT_EQ(-1, call("##pluginpaths_vstscan_percent##"));
    EXPECT_EQ("Scanning 0% complete.", message());
}

TEST_F(PluginScan, TheApplicationHearsTheScanState)
{
    ASSERT_NE(nullptr, application);
    t_symbol *name_space = nullptr, *name = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              object_findregisteredbyptr(&name_space, &name, module().vstglobal()));
    EXPECT_EQ(gensym("nobox"), name_space);
    // Counts are compared around a detach, so the test does not depend on how many other clients,
    // such as the recorder, are attached. Had the application not been attached, the count would
    // not drop by one.
    t_atom_long with_both = registry_client_count(name_space, name);
    object_detach_byptr(application, module().vstglobal());
    EXPECT_EQ(with_both - 1, registry_client_count(name_space, name));
    // Puts the application back, so later tests in the same process find it listening as before.
    object_attach_byptr(application, module().vstglobal());
    EXPECT_EQ(with_both, registry_client_count(name_space, name));
}

TEST_F(PluginScan, ModesGiveTheScannerItsOptionAndSetTheScanMode)
{
    use_scanner(ZOL_SCANNER_DOUBLE);
    struct Case {
        const char *label;
        t_atom mode;
        bool none;           // no atom at all
        const char *option;  // after the preferences folder
        t_atom_long scanmode;
    };
    // Numbers and words meet in pairs: 1 is partial, 2 is full, and 5 acts like reset. Zero, a
    // negative number and an unknown symbol all act like the default, which passes no option.
    // Reset is the one mode that leaves the scan mode at 0.
    const Case cases[] = {
        {"no atom", {}, true, "", 1},
        {"default", sym_atom("default"), false, "", 1},
        {"other symbol", sym_atom("whatever"), false, "", 1},
        {"0", long_atom(0), false, "", 1},
        {"-3", long_atom(-3), false, "", 1},
        {"1", long_atom(1), false, "|--partial", 1},
        {"partial", sym_atom("partial"), false, "|--partial", 1},
        {"2", long_atom(2), false, "|--full", 1},
        {"full", sym_atom("full"), false, "|--full", 1},
        {"reset", sym_atom("reset"), false, "|--reset", 0},
        {"5", long_atom(5), false, "|--reset", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove(home.at("scanner.log"));
        // Starts from the opposite mode, so the check after the request passes only if the request
        // itself changed it.
        object_attr_setlong(application, gensym("vstscanmode"), c.scanmode ? 0 : 1);
        request(c.none ? nullptr : &c.mode);
        EXPECT_EQ(c.scanmode, object_attr_getlong(application, gensym("vstscanmode")));
        ASSERT_TRUE(step_until([this] { return finished(); }));
        // Runs whatever the finished scan left in the main queue, so it does not spill into the
        // next row.
        drain_main_queue();
        EXPECT_EQ(std::vector<std::string>{home.path() + c.option}, scanner_runs());
    }
}

TEST_F(PluginScan, AFolderNameWithQuotesAndBlanksReachesTheScannerWhole)
{
    use_scanner(ZOL_SCANNER_DOUBLE);
    // The log puts a bar between arguments, so a name split at its blanks, or its tail taken as an
    // option, would not match the single plain path expected.
    std::string odd = home.at("my \"odd\" prefs --full");
    std::filesystem::create_directories(odd);
    env.set("ZOL_HOME", odd.c_str());
    // Has to follow the change of ZOL_HOME, so that a folder worked out during set-up is not used
    // again.
    specialfolders_forget();
    request(nullptr);
    ASSERT_TRUE(step_until([this] { return finished(); }));
    EXPECT_EQ(std::vector<std::string>{odd}, scanner_runs());
}

TEST_F(PluginScan, ScanWhileRunningDoesNothingAndQuittingKillsTheScanner)
{
    use_scanner(ZOL_SCANNER_DOUBLE);
    env.set("ZOL_SCANNER_ACT", "wait");
    request(nullptr);
    ASSERT_TRUE(step_until([this] { return saw("startup") && scanner_runs().size() == 1; }));
    EXPECT_EQ(0, call("##pluginpaths_vstscan_percent##"));
    // Passing false leaves the count of started scans alone. This request is to be ignored, and
    // counting it would make finished() wait for a complete message that never comes.
    request(nullptr, false);
    t_object *box = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("vstscan"), 0,
                                                            nullptr));
    ASSERT_NE(nullptr, box);
    t_atom full = sym_atom("full");
    object_method_typed(box, gensym("scan"), 1, &full, nullptr);
    // Gives a second scan, asked for by either the entry or the box, some turns in which to show
    // up in the log.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(step());
    EXPECT_EQ(1u, scanner_runs().size());
    EXPECT_FALSE(finished());

    module().quit(nullptr);
    ASSERT_TRUE(step_until([this] { return finished(); }));
    // A scanner killed by quitting is told as a shutdown, not as a crash or a failure.
    EXPECT_EQ((std::vector<std::string>{"startup", "shutdown", "scanstatus_complete"}), statuses());
    EXPECT_EQ(-1, call("##pluginpaths_vstscan_percent##"));
    object_free(box);
}

TEST_F(PluginScan, AFailedScannerStartsAgainWithoutOptionAfterAGrowingPause)
{
    use_scanner(ZOL_SCANNER_DOUBLE);
    env.set("ZOL_SCANNER_ACT", "exit:1");
    t_atom full = sym_atom("full");
    request(&full);
    // Ten startups enclose nine pauses, enough to see the growth and then the limit. The scanner
    // fails every time, so the scan has to be quit afterwards.
    ASSERT_TRUE(step_until([this] { return count("startup") == 10; }));
    module().quit(nullptr);
    ASSERT_TRUE(step_until([this] { return finished(); }));

    std::vector<Event> seen = events();
    std::vector<int64_t> pauses;
    int64_t failed_at = -1;
    for (const Event &e : seen) {
        if (e.status == "failed") failed_at = e.at;
        if (e.status == "startup" && failed_at >= 0) pauses.push_back(e.at - failed_at);
    }
    // Times come from the test clock, so the pauses are exact. They double from 100 up to 6400;
    // the next would be 12800 and is held at 10000.
    EXPECT_EQ((std::vector<int64_t>{100, 200, 400, 800, 1600, 3200, 6400, 10000, 10000}), pauses);
    std::vector<std::string> order = statuses();
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{"startup", "failed", "startup", "failed"}),
              std::vector<std::string>(order.begin(), order.begin() + 4));
    std::vector<std::string> runs = scanner_runs();
    ASSERT_GE(runs.size(), 2u);
    // The option goes to the first run alone; every restart gets just the preferences folder.
    EXPECT_EQ(home.path() + "|--full", runs[0]);
    for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(home.path(), runs[i]);
}

TEST_F(PluginScan, HowTheScannerEndsDecidesWhatIsTold)
{
    use_scanner(ZOL_SCANNER_DOUBLE);
    struct Case {
        const char *act;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"exit:0", {"startup", "shutdown", "scanstatus_complete"}},
        {"failonce", {"startup", "failed", "startup", "shutdown", "scanstatus_complete"}},
        {"crash", {"startup", "crashed", "startup"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.act);
        {
            std::scoped_lock guard(lockstep.lock);
            // Just the events are emptied. The count of completes has to keep growing along with
            // scans_started, because finished() compares the two.
            lockstep.events.clear();
        }
        std::filesystem::remove(home.at("scanner.log"));
        env.set("ZOL_SCANNER_ACT", c.act);
        request(nullptr);
        size_t want = c.told.size();
        ASSERT_TRUE(step_until([&] { return statuses().size() >= want; }))
            << testing::PrintToString(statuses());
        // After a crash the scan carries on by itself, so that row is quit here. The states this
        // adds are cut off by the resize below.
        if (!finished()) {
            module().quit(nullptr);
            ASSERT_TRUE(step_until([this] { return finished(); }));
            module().restart();
        }
        std::vector<std::string> told = statuses();
        told.resize(want);
        EXPECT_EQ(c.told, told);
    }
}

TEST_F(PluginScan, AMissingScannerIsReportedAndTheScanEnds)
{
    ConsoleCapture console;
    // No scanner was linked into the support folder, so the scan ends without ever telling a
    // startup.
    request(nullptr);
    ASSERT_TRUE(step_until([this] { return finished(); }));
    EXPECT_EQ(1u, console.debugCount("could not locate ZolPlugInScanner. Aborting.\n"));
    EXPECT_EQ((std::vector<std::string>{"shutdown", "scanstatus_complete"}), statuses());
    EXPECT_EQ(-1, call("##pluginpaths_vstscan_percent##"));
}

TEST_F(PluginScan, ScannerLinesBecomeNotificationsAndRepeatWhileItIsSilent)
{
    use_scanner(ZOL_SCANNER_DOUBLE);
    env.set("ZOL_SCANNER_ACT", "wait");
    // Well-formed JSON that is dropped for its length of over 70 * 1024 characters. The reader
    // must find the next line's start again for the later lines to count.
    const std::string too_long = "{\"status\":\"" + std::string(70 * 1024, 'x') + "\"}\n";
    env.set("ZOL_SCANNER_LINES",
            (too_long + "not json\n[1, 2]\n\n"
            R"({"status":"scanning","format":"VST","current":"Foo","progress":0.375})" "\n")
                .c_str());
    request(nullptr);
    ASSERT_TRUE(step_until([this] { return saw("scanning"); }))
        << testing::PrintToString(statuses());
    std::vector<Event> seen = events();
    auto line = std::find_if(seen.begin(), seen.end(), [](const Event &e) {
        return e.status == "scanning";
    });
    ASSERT_NE(seen.end(), line);
    EXPECT_EQ("VST", line->format);
    EXPECT_EQ("Foo", line->current);
    EXPECT_DOUBLE_EQ(0.375, line->progress);
    // 0.375 is 37.5 percent and is cut to 37, not rounded up to 38.
    EXPECT_EQ(37, call("##pluginpaths_vstscan_percent##"));
    EXPECT_EQ("Scanning Foo (VST). 37% complete.", message());
    EXPECT_EQ(2u, statuses().size());  // startup, the one line: the others were dropped

    int64_t told_at = line->at;
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(step());
    std::vector<int64_t> repeats;
    for (const Event &e : events())
        if (e.status == "scanning" && e.at != told_at) repeats.push_back(e.at - told_at);
    // Measured from the first telling on the test clock: the same status is told again after each
    // 600 ms of silence.
    EXPECT_EQ((std::vector<int64_t>{600, 1200}), repeats);
}

}  // namespace

}  // namespace scan_thread_test

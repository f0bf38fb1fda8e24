// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up and quit: the steps the test program's own start-up ran, in order; the quit sequence
   run for real in a child process; what stage 1 leaves behind (option bits, version word, the
   application receiver and name); the classes the class steps make; safe mode from the key
   state. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/textprefs_internal.h"
#include "app/prefs/translation/translation_internal.h"
#include "app/shell/application.h"
#include "app/shell/system/keystate_internal.h"
#include "app/shell/system/sysinfo_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/startup.h"
#include "browser/database/classinfo_internal.h"
#include "graphics/surfaces/bitwrap_internal.h"
#include "kernel/files/types/fileformat_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/objects/midi/sysmidi_registry_internal.h"
#include "tests/support/console_capture.h"
#include "zol_prefs.h"
#include "zol_eventcontext.h"
#include "zol_object.h"
#include "zol_path.h"

namespace {
namespace startup_test {

std::vector<std::string> step_log()
{
    // Copies the names into a vector of its own, so a log taken before some action can be compared
    // with one taken after it, even though the runtime's log has grown meanwhile.
    int32_t count = 0;
    const char *const *names = startup_steplog(&count);
    return std::vector<std::string>(names, names + count);
}

// The step names of one stage as the program's own table has them. A comparison with it shows that
// the table was followed, not that the table's order is right; that is what the written-out lists
// in RecordedStepsFollowTheRequiredOrder are for.
std::vector<std::string> table(int32_t stage)
{
    int32_t count = 0;
    const t_startup_step *steps = startup_steps(stage, &count);
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.emplace_back(steps[i].name);
    return names;
}

// Position of name in the log, or -1.
long position(const std::vector<std::string> &log, const char *name)
{
    // The -1 for a missing name is smaller than any real position. In a "comes before" check a
    // missing second name therefore fails, while a missing first name does not, so presence has to
    // be shown by comparing the whole lists.
    auto it = std::find(log.begin(), log.end(), name);
    return it == log.end() ? -1 : static_cast<long>(it - log.begin());
}

TEST(Startup, BothStagesRanEveryStepOnceInTableOrder)
{
    std::vector<std::string> want = table(STARTUP_STAGE_EARLY);
    std::vector<std::string> main_stage = table(STARTUP_STAGE_MAIN);
    want.insert(want.end(), main_stage.begin(), main_stage.end());
    std::vector<std::string> log = step_log();
    // Has to stop the test here: the next line takes want.size() names from the log, which would
    // run past its end if the log were shorter. Only the beginning is compared, so steps recorded
    // after the two stages do no harm.
    ASSERT_GE(log.size(), want.size());
    EXPECT_EQ(want, std::vector<std::string>(log.begin(), log.begin() + want.size()));

    // Later steps rely on earlier ones.
    EXPECT_EQ(0, position(log, "version banner"));
    EXPECT_LT(position(log, "symbol table"), position(log, "object kernel"));
    EXPECT_LT(position(log, "object kernel"), position(log, "application receiver"));
    EXPECT_LT(position(log, "preferences"), position(log, "object defaults"));
    EXPECT_LT(position(log, "scheduler symbols"), position(log, "system timer"));
    EXPECT_LT(position(log, "init folders"), position(log, "audio engine"));
}

// The recorded run of both stages against the one order start-up must keep, written out here
// rather than read from the step tables.
TEST(Startup, RecordedStepsFollowTheRequiredOrder)
{
    // A step that is added, renamed or moved in the early stage has to be changed here by hand
    // too. The names must match the step table letter by letter, since they are compared as text.
    const std::vector<std::string> early = {
        "version banner", "run-time options and wake-up hooks", "safe mode",
        "executable file information", "application names", "threads", "symbol table",
        "memory pools", "idle priority", "object kernel", "kernel classes",
        "application name symbol", "file formats", "remote path sync class", "path layer",
        "version word", "translations", "application receiver", "event notifier",
        "early preferences", "event context pool", "start-up event context", "search path",
        "content folders", "simple preferences"};
    const std::vector<std::string> main_stage = {
        "temporary folder", "collectives", "font tables", "regular-expression class",
        "scheduler symbols", "suspend notice and halt test", "dialog paths", "box colours",
        "patcher classes", "preferences", "random seed and crypto", "onecopy class",
        "key and itm classes", "init folders", "midi", "audio engine", "path cache",
        "proxy class", "pending package installs", "application extensions", "file database",
        "native menu bar", "interface definitions", "package extensions", "styles",
        "object defaults", "window animation", "system timer", "prototypes", "image resampler",
        "built-in classes", "globalsymbol class", "packaged application", "clue window",
        "language report", "eventreporter class", "end of start-up context", "default path"};
    std::vector<std::string> want = early;
    want.insert(want.end(), main_stage.begin(), main_stage.end());
    std::vector<std::string> log = step_log();
    ASSERT_GE(log.size(), want.size());
    EXPECT_EQ(want, std::vector<std::string>(log.begin(), log.begin() + want.size()));
    // Outside a packaged application the last step makes the application folder the default.
    EXPECT_EQ(path_getapppath(), path_getdefault());
}

// Kernel classes whose start-up steps make them: present after start-up, and running a step
// again (the kernel also makes some on first use) keeps the class already registered.
TEST(Startup, ClassStepsRegisterTheirClassesOnce)
{
    struct Case {
        int32_t stage;
        const char *step;
        std::vector<const char *> classes;
        // Most of the cases are found under "nobox", so that is the default; a case for a box
        // class names "box" as its last value.
        const char *name_space = "nobox";
    };
    const Case cases[] = {
        {STARTUP_STAGE_EARLY, "kernel classes",
         {"xmltree_document", "xmltree_element", "xmltree_text", "jsonreader", "jsonwriter",
          "obfile"}},
        {STARTUP_STAGE_MAIN, "regular-expression class", {"zolpcre"}},
        {STARTUP_STAGE_MAIN, "key and itm classes", {"itm", "itmclock", "time"}},
        {STARTUP_STAGE_MAIN, "proxy class", {"proxy"}},
        {STARTUP_STAGE_EARLY, "event notifier", {"##global_eventnotifier##"}},
        {STARTUP_STAGE_MAIN, "globalsymbol class", {"symobject"}},
        {STARTUP_STAGE_EARLY, "remote path sync class", {"remotezolpathsync"}},
        {STARTUP_STAGE_MAIN, "midi", {"sysmidi"}},
        {STARTUP_STAGE_MAIN, "onecopy class", {"onecopy"}, "box"},
        {STARTUP_STAGE_MAIN, "eventreporter class", {"eventreporter"}, "box"},
        {STARTUP_STAGE_MAIN, "built-in classes", {"toolfile"}, "box"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        int32_t count = 0;
        const t_startup_step *steps = startup_steps(c.stage, &count);
        const t_startup_step *step = nullptr;
        for (int32_t i = 0; i < count; ++i) {
            if (std::string(steps[i].name) == c.step) step = &steps[i];
        }
        // Stops before the step is used: a misspelt or renamed step leaves the pointer null, and a
        // step may also have no function to run.
        ASSERT_TRUE(step && step->run);
        std::vector<t_class *> before;
        for (const char *name : c.classes) {
            before.push_back(class_findbyname(gensym(c.name_space), gensym(name)));
            // Needed beside the comparison after the second run. A class that was missing both
            // times would give null twice, and the two nulls would count as equal.
            EXPECT_NE(nullptr, before.back()) << name;
        }
        // Runs the step a second time outside its stage. The lookups afterwards must give the same
        // class pointers as before; a step that registered a new class under the old name would
        // give a different one.
        step->run();
        for (size_t i = 0; i < c.classes.size(); ++i)
            EXPECT_EQ(before[i], class_findbyname(gensym(c.name_space), gensym(c.classes[i])));
    }
}

// What the steps of the later services leave behind once both stages ran.
TEST(Startup, ServiceStepsLeaveTheirState)
{
    EXPECT_NE(0, path_tempfolder());
    EXPECT_NE(0, xpcoll_gettempfolder());
    EXPECT_EQ(96, preferences_getlong("export_dpi"));
    EXPECT_NE(nullptr, gensym("##suspend##")->s_thing);
    EXPECT_NE(nullptr, gensym("##eventnotifier##")->s_thing);
    EXPECT_NE(nullptr, gensym("systimer_notifystartiovector")->s_thing);  // the timer started
    t_boxcolor colour;
    EXPECT_EQ(0xAAAA, box_getcolor(nullptr, 0, &colour));

    EXPECT_EQ(1, fileformat_isindexed());
    EXPECT_NE(nullptr, bitwrap_table(bitwrap_mitchell_filter, nullptr));
    ASSERT_NE(nullptr, sysmidi_registry());
    EXPECT_EQ(sysmidi_registry(), gensym("#SM")->s_thing);
    // With translation off, symbol_tr() has to hand back the very symbol it was given, so the
    // pointers are compared on the next line, not the texts.
    EXPECT_EQ(0, translation_on());
    EXPECT_EQ(gensym("Open"), symbol_tr(gensym("Open")));

    // The support folder comes first; the application folder is there too.
    std::vector<int16_t> search;
    // The walk starts from 0 and hands each path back in to get the next, until the call returns
    // something other than 0. The order in the vector is thus the order in which the search path
    // is walked.
    for (int16_t path = 0; path_getnext(pathlist_searchlist(), &path) == 0;)
        search.push_back(path);
    ASSERT_FALSE(search.empty());
    EXPECT_EQ(path_getsupportpath(), search.front());
    EXPECT_NE(search.end(), std::find(search.begin(), search.end(), path_getapppath()));
}

TEST(Startup, SecondRunOfAStageDoesNothing)
{
    // A stage that ran again would add its steps to the log, so an unchanged length shows that
    // nothing ran. Both calls still return 0: asking for a stage twice is not an error.
    size_t before = step_log().size();
    EXPECT_EQ(0, zol_startup_early());
    EXPECT_EQ(0, zol_startup_main());
    EXPECT_EQ(before, step_log().size());
}

// The version word packed from the release the banner names: one version for both.
uint16_t word_of_banner()
{
    // The 99s are placeholders: unless all three numbers are read, the function returns 0 and they
    // are not used.
    unsigned major = 99, minor = 99, patch = 99;
    if (std::sscanf(zol_versiontext(), "Version %u.%u.%u ", &major, &minor, &patch) != 3)
        return 0;
    // One byte for the major number and four bits each for the other two: 2.3.1 would give 0x200 |
    // 0x30 | 0x1 = 0x231. Minor and patch must stay below 16, or their bits would run into the
    // field above.
    return static_cast<uint16_t>(major << 8 | minor << 4 | patch);
}

TEST(Startup, FirstStageLeavesOptionsVersionAndReceiver)
{
    EXPECT_EQ(6u, startup_runtimeoptions());
    // Checked first because word_of_banner() gives 0 for a banner it cannot read. Without this a
    // version word of 0 would match an unreadable banner on the next line.
    EXPECT_NE(0, word_of_banner()) << zol_versiontext();
    EXPECT_EQ(word_of_banner(), zolversion());
    ASSERT_NE(nullptr, zol_receiver());
    EXPECT_EQ(zol_receiver(), gensym("zol")->s_thing);
    EXPECT_STREQ("Zol", reinterpret_cast<const char *>(gensym("__#appname#__")->s_thing));
    // Compares addresses, not texts: the symbol must point at the very string that
    // sysinfo_appdisplayname() returns. s_thing holds plain characters here instead of an object,
    // hence the casts.
    EXPECT_EQ(static_cast<const void *>(sysinfo_appdisplayname()),
              static_cast<const void *>(gensym("__#appname#__")->s_thing));
    // The start-up context is ended by the second stage.
    t_eventcontext *context = eventcontext_get();
    EXPECT_TRUE(!context || context->kind != ZOL_EVENT_STARTUP);
}

TEST(Startup, VersionWordCanBeReplaced)
{
    uint16_t saved = zolversion();
    zolversion_set(0x481A);
    EXPECT_EQ(0x481A, zolversion());
    // The version word belongs to the whole program, so the real one goes back for the tests that
    // compare it with the banner.
    zolversion_set(saved);
    EXPECT_EQ(saved, zolversion());
}

TEST(Startup, SafeModeOnlyWithAltControlAndShift)
{
    int32_t count = 0;
    const t_startup_step *steps = startup_steps(STARTUP_STAGE_EARLY, &count);
    const t_startup_step *safemode = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (std::string(steps[i].name) == "safe mode") safemode = &steps[i];
    }
    ASSERT_TRUE(safemode && safemode->run);

    struct Case { int32_t keys; int32_t want; };
    // All three keys together, then each pair with one key left out, then none. A step that was
    // content with any two of them would fail one of the middle cases.
    const Case cases[] = {
        {KEYSTATE_ALT | KEYSTATE_CONTROL | KEYSTATE_SHIFT, 1},
        {KEYSTATE_CONTROL | KEYSTATE_SHIFT, 0},
        {KEYSTATE_ALT | KEYSTATE_SHIFT, 0},
        {KEYSTATE_ALT | KEYSTATE_CONTROL, 0},
        {0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        // The flag would otherwise stay at 1 from the first case, and the step could not be seen
        // to leave it off in the others.
        startup_setsafemode(0);
        keystate_settestmask(c.keys);
        ConsoleCapture capture;
        safemode->run();
        EXPECT_EQ(c.want, startup_getsafemode());
        // The wanted flag doubles as the wanted number of messages: one when safe mode is switched
        // on, none when it stays off.
        EXPECT_EQ(static_cast<size_t>(c.want), capture.debugCount("Zol: safemode enabled\n"));
    }
    keystate_settestmask(-1);
    startup_setsafemode(0);
    EXPECT_EQ(0, OptionKeyDown() | CmdKeyDown() | ShiftKeyDown());  // nobody types into a test
}

// The clue window's start-up preference decides whether the receiver is asked to show it.
TEST(Startup, ClueWindowShownOnlyWhenItsPreferenceIsOn)
{
    int32_t count = 0;
    const t_startup_step *steps = startup_steps(STARTUP_STAGE_MAIN, &count);
    const t_startup_step *clue = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (std::string(steps[i].name) == "clue window") clue = &steps[i];
    }
    ASSERT_TRUE(clue && clue->run);

    // The clue window owns this preference; its byte stands in here.
    static char shown_at_startup = 0;
    ASSERT_NE(nullptr, preferences_defineoption("cluewindow_startup", "Clue Window at Startup",
                                                "Clue", &shown_at_startup, nullptr, 1));
    // The receiver's own "showclue" (the window layer's) stands aside for a counter.
    t_object *receiver = zol_receiver();
    ASSERT_NE(nullptr, receiver);
    // Kept so that the handler can be put back at the end. It is fetched before class_addmethod()
    // below, which replaces it for the receiver's whole class and not just for this test.
    method shows = zgetfn(receiver, gensym("showclue"));
    ASSERT_NE(nullptr, shows);
    static int32_t asked = 0;
    // The plus sign turns the lambda into a plain function pointer, which is possible only because
    // it captures nothing. It can still count, since "asked" is static and needs no capture.
    class_addmethod(object_class(receiver), as_method(+[](t_object *, t_symbol *, int16_t,
                                                          t_atom *) noexcept { ++asked; }),
                    "showclue", ZOL_ARG_GIMME, 0);
    struct Case { t_atom_long on; int32_t shown; };
    // The value 2 is there to show that any setting other than 0 counts as on, and that the window
    // is still asked for once and not twice.
    const Case cases[] = {{1, 1}, {0, 0}, {2, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.on);
        t_atom value;
        atom_setlong(&value, c.on);
        ASSERT_EQ(ZOL_ERR_NONE, preferences_setatoms("cluewindow_startup", 1, &value));
        // Zeroed after the preference is set and right before the step runs, so that only a
        // request made by the step itself is counted.
        asked = 0;
        clue->run();
        EXPECT_EQ(c.shown, asked);
    }
    class_addmethod(object_class(receiver), shows, "showclue", ZOL_ARG_GIMME, 0);
    t_atom off;
    atom_setlong(&off, 0);
    preferences_setatoms("cluewindow_startup", 1, &off);
}

// The quit sequence ends the scheduler for good, so it runs in a child process.
TEST(StartupDeathTest, QuitSequenceRunsInOrderAndEndsWithTheBanner)
{
    // In this style the child process starts the test program again and runs this test up to the
    // death check, instead of forking a program whose threads are already running. The child thus
    // goes through its own start-up before it quits.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    auto quit_and_check = [] {
        // The log already holds the start-up steps, so its length is noted before the quit. The
        // names from there to the end are what the quit sequence added.
        size_t before = step_log().size();
        ConsoleCapture capture;
        zol_shutdown();
        std::vector<std::string> log = step_log();
        std::vector<std::string> ran(log.begin() + static_cast<long>(before), log.end());
        std::vector<std::string> debug = capture.debugTexts();
        // The list must equal the quit table before the order of single steps is looked at. The
        // debug texts are checked for being empty before back() is called, which needs at least
        // one element. The rest asks for the services' state, which has to be gone: the audio
        // engine, the file index, the filter table, the midi registry and the class information
        // provider.
        bool ok = ran == table(STARTUP_STAGE_QUIT) &&
                  position(ran, "write preferences") < position(ran, "write object defaults") &&
                  position(ran, "quit tasks") < position(ran, "module libraries") &&
                  position(ran, "module libraries") < position(ran, "audio engine") &&
                  !debug.empty() && debug.back() == "Zol is quitting\n" &&
                  startup_audioengine() == nullptr && !fileformat_isindexed() &&
                  !bitwrap_table(bitwrap_mitchell_filter, nullptr) && !sysmidi_registry() &&
                  !gensym("#SM")->s_thing && !classinfo_provider_get();
        // The exit code carries the result to the parent, which wants 0. The checks above are
        // therefore gathered in one bool: an EXPECT that failed inside the child would not by
        // itself change this code.
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(quit_and_check(), testing::ExitedWithCode(0), "");
}

}  // namespace startup_test
}  // namespace

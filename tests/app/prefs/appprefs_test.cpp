// SPDX-License-Identifier: GPL-3.0-or-later
/* The application class's own preferences: every row's type, label, category, style, start
   value and flags, then what setting them does (scheduler settings, forwarders to the
   application object, the scan button, the folder check, the URL proxy), and the preferences
   window's methods. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "app/prefs/prefs_fixture.h"
#include "app/shell/system/launchbrowser_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "tests/app/shell/receiver/receiver_standin.h"
#include "tests/support/dialog_standin.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "support/console_capture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jdisplay.h"
#include "zol_clock.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace {
namespace appprefs_test {

namespace {

// Drives the preferences through three routes that have to agree: the attributes on the
// application object, the preferences_ functions by name, and the scheduler or receiver state
// behind them. The table in rows fixes the start state, which the first test reads from the live
// object, so tests that set something put it back before they end. Tests on the AppPrefsSet
// fixture set a value, read it back by name and, where there is a target behind the preference,
// look there too. Some effects only happen once the scheduler's queue is run, which tests and
// teardown do with sched_dequeue. Outside actions such as a plug-in scan, a browser launch, a
// dialog or a relaunch are caught by replacements that record them.
t_object *app()
{
    return zol_receiver();
}

/* The start value: 'l' a long, 'f' a float, 's' a symbol, 'a' the application object's
   attribute of the name without "set", '-' decided at run time. */
struct Row {
    const char *name;
    const char *type;
    const char *label;
    const char *category;
    const char *style;  /* null: none */
    char kind;
    // Text in every case; the kind decides how it is parsed, and for 'a' and '-' rows it is not
    // looked at.
    const char *value;
    // Bit 1 marks a row as invisible and bit 2 as not saved. For example vstscan has 2, so it is
    // shown but its save flag must be 0, while autofixwidth has 1, so it is hidden but saved.
    int32_t flags;
};

// A row of kind 'a' must have a name starting with "set", because the test cuts the first three
// characters off to find the attribute it is compared with.
const Row rows[] = {
    {"export_dpi", "long", "Export Image Resolution (DPI)", "Interface", "enum", 'l', "96", 0},
    {"overdrive", "char", "Overdrive", "Scheduler", "onoff", 'l', "0", 0},
    {"autofixwidth", "char", "Auto Fix Width", "Patching", "onoff", 'l', "1", 1},
    {"segpatchcords", "char", "Segmented Patch Cords", "Patching", "onoff", 'l', "0", 0},
    {"assistance", "char", "Assistance Bubbles", "Patching", "onoff", 'l', "1", 0},
    {"layoutbubbles", "char", "Layout Bubbles", "Patching", "onoff", 'l', "0", 0},
    {"autoconnectusesmouseposition", "char", "Autoconnect Positions by Mouse", "Patching",
     "onoff", 'l', "0", 0},
    {"patchingmechanics", "char", "Enable Patching Mechanics", "Patching", "onoff", 'l', "1",
     0},
    {"zolatstartup", "char", "Zol Console at Startup", "Windows", "onoff", 'l', "1", 1},
    {"filebrowseratstartup", "char", "File Browser at Startup", "Browser", "onoff", 'l', "0",
     1},
    {"helpinlockedpatchers", "char", "Help In Locked Patchers", "Assistance", "onoff", 'l', "0",
     1},
    {"autoboxedit_patching", "char", "Typing Edits Selected Box", "Patching", "onoff", 'l', "0",
     0},
    {"selecttextonclick_patching", "char", "Edit Box Text on Click", "Patching", "onoff", 'l',
     "0", 0},
    {"probeenable", "char", "Probing", "Debugging", "onoff", 'l', "0", 1},
    {"eventprobing", "char", "Event Probing", "Debugging", "onoff", 'l', "0", 1},
    {"disableschedstop", "char", "Disable Scheduler Stopping", "Debugging", "onoff", 'l', "0",
     1},
    {"startuptour", "char", "Show Tour on Startup", "Interface", "onoff", 'l', "1", 1},
    {"highdpirendering", "char", "High DPI Rendering", "Interface", "onoff", '-', "", 0},
    {"quitonlastwindowclosed", "char", "Exit on Last Window Closed", "Interface", "onoff", 'l',
     "1", 0},
    {"disablewindowanimation", "long", "Disable Window Animation", "Interface", "onoff", 'l',
     "0", 0},
    {"refreshrate", "float64", "Refresh Rate (ms)", "Scheduler", nullptr, 'f', "33.333333", 0},
    {"autocompletionspace", "char", "Space Bar Accepts Autocompletion", "Interface", "onoff",
     'l', "1", 0},
    {"setinterval", "float64", "Scheduler Interval (ms)", "Scheduler", nullptr, '-', "", 0},
    {"seteventinterval", "long", "Event Interval (ms)", "Scheduler", nullptr, '-', "", 0},
    {"setslop", "float64", "Scheduler Slop (ms)", "Scheduler", nullptr, '-', "", 0},
    {"setpollthrottle", "long", "Poll Throttle", "Scheduler", nullptr, '-', "", 0},
    {"setqueuethrottle", "long", "Queue Throttle", "Scheduler", nullptr, '-', "", 0},
    {"setsysqelemthrottle", "long", "Redraw Queue Throttle", "Scheduler", nullptr, '-', "", 0},
    {"setmixergbitmode", "long", "Enable Mixer Crossfade (Adds Latency)", "Mixer", "enumindex",
     'a', "", 0},
    {"setmixerlatency", "float64", "Mixer Crossfade Latency", "Mixer", nullptr, 'a', "", 0},
    {"setmixerramptime", "float64", "Mixer Crossfade Ramp Time", "Mixer", nullptr, 'a', "", 0},
    {"setmixerparallel", "long", "Enable Mixer Parallel Processing", "Mixer", "onoff", 'a', "",
     0},
    {"defaultprojectsfolder", "symbol", "Default Folder for Projects", "Files and Folders",
     "filefolder", 's', "", 0},
    {"defaultz4sdevicesfolder", "symbol", "Default Folder for Zol for Stage Device Projects",
     "Files and Folders", "filefolder", 's', "", 0},
    {"setscrollbarmode", "long", "Show Scroll Bars", "Interface", "enumindex", 'a', "", 0},
    {"setarrowkeysscrollpatcher", "long", "Arrow Keys Scroll Patcher", "Interface", "onoff",
     'a', "", 0},
    {"imprint_setdefaults", "char", "Import Patches Using Default Values", "Files and Folders",
     "onoff", 'l', "0", 1},
    {"zolurlproxyname", "symbol", "URL Proxy", "Files and Folders", nullptr, 's', "", 0},
    {"checkforupdates", "char", "Check for updates automatically", "Interface", "onoff", 'l',
     "1", 0},
    {"restorewindows", "char", "Restore Windows on Launch", "Interface", "onoff", 'l', "1", 0},
    {"crashrecovery", "symbol", "Recover Edits After Crash", "Interface", "enum", 's', "Ask",
     0},
    {"externaleditor", "symbol", "External Text Editor", "Interface", "application", 's', "",
     0},
    {"useexternaleditor", "char", "Always use External Text Editor", "Interface", "onoff", 'l',
     "0", 0},
    {"videoengine", "symbol", "Video Engine", "Vyxel", "enum", 's', "kinora", 0},
    {"defaultcachesize", "float64", "Default Cache Size", "Vyxel", nullptr, 'f', "0.5", 0},
    {"glengine", "symbol", "OpenGL Engine", "Vyxel", "enum", 's', "gl2", 0},
    {"defaultglcontext", "symbol", "Default GL Context", "Vyxel", nullptr, 's', "", 0},
    {"wiggletime", "long", "Patch Cord Wiggle Time (ms)", "Patching", nullptr, 'l', "350", 0},
    {"default_template", "symbol", "Default Patcher Template", "Files and Folders", "enum", 's',
     "", 0},
    {"showpatcherstyle", "char", "Show Patcher Style", "Patching", "onoff", 'l', "0", 1},
    {"prioritizepatchlines", "char", "Prioritize Patch Cords", "Patching", "onoff", 'l', "0",
     0},
    {"savesingletons", "char", "Add Patchers to Search Path on Save", "Files and Folders",
     "onoff", 'l', "1", 0},
    {"wheelzoomfactor", "float32", "Mouse Wheel Zoom Sensitivity", "Patching", nullptr, 'f',
     "75", 0},
    {"vstscanmode", "long", "Audio Plug-In Scanning", "Audio", "enumindex", 'l', "0", 0},
    {"vstscan", "symbol", "Full Scan", "Audio", "scanbutton", 's', "", 2},
    {"constrainduplicates", "char", "Keep Duplicated Objects in View", "Patching", "onoff", 'l',
     "0", 0},
    {"n4z_debug_log_enabled", "char", "Enable Node for Zol Logging", "Node for Zol", "onoff",
     'l', "0", 0},
    {"n4z_debug_log_name", "symbol", "Debug Log Filename", "Node for Zol", "text", 's', "", 0},
    {"n4z_debug_log_folder", "symbol", "Debug Log Folder", "Node for Zol", "filefolder", 's',
     "", 0},
    {"jwebremotedebuggingport", "long", "Remote Debugging Port", "jweb", nullptr, 'l', "0", 0},
};

// Reads an attribute of an attribute: key (label, category, style) belongs to the attribute called
// name, not to the application object itself.
t_symbol *attr_symbol(const char *name, const char *key)
{
    return object_attr_attr_getsym(app(), gensym(name), gensym(key));
}

TEST(AppPrefs, EveryRowHasItsTypePresentationStartValueAndFlags)
{
    t_class *c = object_class(app());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        t_object *attribute = class_attr_get(c, gensym(row.name));
        // A missing attribute ends the test here, since the next line sends it a message.
        ASSERT_NE(nullptr, attribute);
        EXPECT_EQ(gensym(row.type), object_method(attribute, gensym("gettype")));
        EXPECT_EQ(gensym(row.label), attr_symbol(row.name, "label"));
        EXPECT_EQ(gensym(row.category), attr_symbol(row.name, "category"));
        if (row.style) {
            EXPECT_EQ(gensym(row.style), attr_symbol(row.name, "style"));
        } else {
            // A row without a style must have no style attribute at all; one that is present but
            // holds nothing useful would still fail.
            EXPECT_EQ(nullptr, object_attr_attr_get(app(), gensym(row.name), gensym("style")));
        }
        EXPECT_EQ(row.flags & 1 ? 1 : 0,
                  object_attr_attr_getlong(app(), gensym(row.name), gensym("invisible")));
        // The test is inverted compared with the line above: a set bit 2 means that save reads 0,
        // and a row without it must read 1.
        EXPECT_EQ(row.flags & 2 ? 0 : 1,
                  object_attr_attr_getlong(app(), gensym(row.name), gensym("save")));

        // Count and pointer start at 0 and null and are filled in by the call. The array is then
        // the test's to release, which it does at the end of each row.
        int32_t count = 0;
        t_atom *atoms = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, preferences_getatoms(row.name, &count, &atoms));
        ASSERT_EQ(1, count);
        switch (row.kind) {
        case 'l': EXPECT_EQ(std::atoll(row.value), atom_getlong(atoms)); break;
        // The table holds decimal text such as 33.333333, so the comparison allows a difference of
        // 1e-4 instead of asking for the same bits.
        case 'f': EXPECT_NEAR(std::atof(row.value), atom_getfloat(atoms), 1e-4); break;
        case 's': EXPECT_EQ(gensym(row.value), atom_getsym(atoms)); break;
        case 'a':
            // Skipping three characters turns setmixerlatency into mixerlatency, the application
            // object's own attribute. No fixed start value is listed because the preference has to
            // show whatever that attribute holds now.
            EXPECT_DOUBLE_EQ(object_attr_getfloat(app(), gensym(row.name + 3)),
                             atom_getfloat(atoms));
            break;
        // Rows of kind '-' get no value check, only the checks above and that exactly one atom
        // comes back.
        default: break;
        }
        sysmem_freeptr(atoms);
    }
}

TEST(AppPrefs, ChoicesAndWindowOrdering)
{
    // The choices are in the order in which they must be listed: choice i is compared with atom i,
    // so swapping two of them fails the test.
    struct Case { const char *name; std::vector<const char *> choices; };
    const Case cases[] = {
        {"setmixergbitmode", {"Off", "On", "Auto"}},
        {"setscrollbarmode", {"Dynamically", "Always", "System Default"}},
        {"vstscanmode", {"Minimal/Fast", "Complete/Slow"}},
        {"crashrecovery", {"Ask", "Always", "Never"}},
        {"videoengine", {"qt", "kinora"}},
        {"glengine", {"gl2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t count = 0;
        t_atom *atoms = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_attr_getvalueof(app(), gensym(c.name),
                                                            gensym("enumvals"), &count, &atoms));
        // Has to stop the test on a mismatch, because the loop below uses count to index the
        // expected choices as well.
        ASSERT_EQ(static_cast<int32_t>(c.choices.size()), count);
        for (int32_t i = 0; i < count; ++i) EXPECT_EQ(gensym(c.choices[i]), atom_getsym(&atoms[i]));
        sysmem_freeptr(atoms);
    }
    int32_t count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_attr_getvalueof(app(), gensym("export_dpi"),
                                                        gensym("enumvals"), &count, &atoms));
    ASSERT_EQ(4, count);
    // Unlike the lists above, the choices of export_dpi are numbers. Index 2 is the third of the
    // four.
    EXPECT_EQ(150, atom_getlong(&atoms[2]));
    sysmem_freeptr(atoms);
    for (const char *name : {"setmixergbitmode", "setmixerparallel", "setscrollbarmode",
                             "default_template"}) {
        EXPECT_EQ(1, object_attr_attr_getlong(app(), gensym(name), gensym("basic"))) << name;
    }
    const char *ordered[] = {"n4z_debug_log_enabled", "n4z_debug_log_name",
                             "n4z_debug_log_folder"};
    // The expected order counts from 1, so the three names must carry 1, 2 and 3 in the sequence
    // given above.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i + 1, object_attr_attr_getlong(app(), gensym(ordered[i]), gensym("order")));
}

// Fixture for the tests that change preferences. It adds the emptying of the scheduler's queue to
// the teardown of PrefsFolder.
class AppPrefsSet : public PrefsFolder {
protected:
    void TearDown() override
    {
        // Runs what a test left queued before the base class takes its part down, so that the work
        // neither meets a fixture half gone nor spills into the next test.
        sched_dequeue();
        PrefsFolder::TearDown();
    }
};

// Scheduler settings: -1 keeps the throttles and the slop; intervals have floors.
TEST_F(AppPrefsSet, SchedulerSettingsReachTheSchedulerWithTheirFloorsAndKeepValues)
{
    // want_after is what the preference must read after the set, which differs from set where a
    // floor or a keep value applies.
    struct Case { const char *name; double set; double want_after; };
    double slop = sched_getslop();
    double interval = systimer_getinterval();
    int32_t poll = sched_getpollthrottle();
    // Passing -1 leaves the throttle alone and returns the one in force, so this call serves as
    // the getter; the check after the loop uses it in the same way.
    int32_t queue = sched_setqueuethrottle(-1, nullptr);
    int32_t sysqelem = static_cast<int32_t>(preferences_getlong("setsysqelemthrottle"));
    double event = object_attr_getfloat(app(), gensym("eventinterval"));
    // The order matters: each -1 comes right after the entry whose value it must keep, so 37
    // followed by -1 still reads 37. An interval below its floor is raised: 0.5 becomes 1, and for
    // the event interval both 0 and -4 become 1. The last value set for each name is the one
    // checked after the loop.
    const Case cases[] = {
        {"setqueuethrottle", 37, 37}, {"setqueuethrottle", -1, 37},
        {"setpollthrottle", 41, 41},  {"setpollthrottle", -1, 41},
        {"setsysqelemthrottle", 900, 900}, {"setsysqelemthrottle", -1, 900},
        {"setslop", 12.5, 12.5},      {"setslop", -1, 12.5},
        {"setinterval", 0.5, 1},      {"setinterval", 3, 3},
        {"seteventinterval", 0, 1},   {"seteventinterval", -4, 1}, {"seteventinterval", 5, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.set);
        t_atom a;
        atom_setfloat(&a, c.set);
        // strcmp gives nonzero for different names, so only setinterval and setslop keep the float
        // atom; the others, which the table lists as long, get an integer one.
        if (std::strcmp(c.name, "setinterval") != 0 && std::strcmp(c.name, "setslop") != 0)
            atom_setlong(&a, static_cast<t_atom_long>(c.set));
        ASSERT_EQ(ZOL_ERR_NONE, preferences_setatoms(c.name, 1, &a));
        int32_t count = 0;
        t_atom *atoms = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, preferences_getatoms(c.name, &count, &atoms));
        // Integer preferences are read as floats as well, so that one comparison serves both
        // kinds.
        EXPECT_DOUBLE_EQ(c.want_after, atom_getfloat(atoms));
        sysmem_freeptr(atoms);
    }
    // Now the settings are asked from the scheduler, the timer and the application object
    // themselves, which shows that the values went past the preference. They are the last ones of
    // each name in the table: 37, 41, 12.5, 3 and 5.
    EXPECT_EQ(37, sched_setqueuethrottle(-1, nullptr));
    EXPECT_EQ(41, sched_getpollthrottle());
    EXPECT_DOUBLE_EQ(12.5, sched_getslop());
    EXPECT_DOUBLE_EQ(3, systimer_getinterval());
    EXPECT_DOUBLE_EQ(5, object_attr_getfloat(app(), gensym("eventinterval")));

    // These settings belong to the process and not to the fixture, so the test puts back by hand
    // what it noted at its start.
    sched_setslop(slop);
    systimer_setinterval(interval);
    sched_setpollthrottle(poll, nullptr);
    sched_setqueuethrottle(queue, nullptr);
    preferences_setlong("setsysqelemthrottle", sysqelem);
    object_attr_setfloat(app(), gensym("eventinterval"), event);
}

TEST_F(AppPrefsSet, OverdriveReachesTheScheduler)
{
    int32_t was = sched_getoverdrive();
    // Switching twice makes each state be reached from the other one, so a set that only worked
    // the first time would show up.
    for (int32_t on : {1, 0, 1, 0}) {
        SCOPED_TRACE(on);
        ASSERT_EQ(ZOL_ERR_NONE, preferences_setchar("overdrive", on));
        EXPECT_EQ(on, sched_getoverdrive());
        EXPECT_EQ(on, preferences_getchar("overdrive"));
    }
    sched_setoverdrive(was);
}

TEST_F(AppPrefsSet, MixerAndWindowForwardersTakeTheApplicationObjectsValues)
{
    struct Case { const char *name; double set; };
    const Case cases[] = {{"setmixergbitmode", 2}, {"setmixerlatency", 12.5},
                          {"setmixerramptime", 4.25}, {"setmixerparallel", 1},
                          {"setscrollbarmode", 1}, {"setarrowkeysscrollpatcher", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The preference name without its "set" is the attribute it forwards to, so
        // setscrollbarmode leads to scrollbarmode.
        t_symbol *target = gensym(c.name + 3);
        // Has to be read before the set below; it is both the value to restore and the base of the
        // changed value further down.
        double before = object_attr_getfloat(app(), target);
        t_atom a;
        atom_setfloat(&a, c.set);
        ASSERT_EQ(ZOL_ERR_NONE, preferences_setatoms(c.name, 1, &a));
        EXPECT_DOUBLE_EQ(c.set, object_attr_getfloat(app(), target));
        // Changes the target behind the preference's back. If the latency was b, the preference
        // was set to 12.5 and must now read b + 1, which it can only do by asking the application
        // object instead of returning what it was given.
        object_attr_setfloat(app(), target, before + 1);  // the receiver's value reads back
        int32_t count = 0;
        t_atom *atoms = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, preferences_getatoms(c.name, &count, &atoms));
        EXPECT_DOUBLE_EQ(before + 1, atom_getfloat(atoms));
        sysmem_freeptr(atoms);
        object_attr_setfloat(app(), target, before);
    }
}

TEST_F(AppPrefsSet, TheUrlProxyReadsWhatWasStoredSoASaveKeepsIt)
{
    t_symbol *was = object_attr_getsym(app(), gensym("zolurlproxy"));
    ASSERT_EQ(ZOL_ERR_NONE, preferences_setsym("zolurlproxyname", gensym("proxy.example:8080")));
    EXPECT_EQ(gensym("proxy.example:8080"), object_attr_getsym(app(), gensym("zolurlproxy")));
    EXPECT_EQ(gensym("proxy.example:8080"), preferences_getsym("zolurlproxyname"));
    // A set with no atoms and a null array is valid and must succeed; the address stored before
    // may not survive it.
    ASSERT_EQ(ZOL_ERR_NONE, preferences_setatoms("zolurlproxyname", 0, nullptr));
    EXPECT_EQ(gensym(""), preferences_getsym("zolurlproxyname"));
    object_attr_setsym(app(), gensym("zolurlproxy"), was);
}

TEST_F(AppPrefsSet, TheRemoteDebuggingPortIsKept)
{
    ConsoleCapture capture;
    ASSERT_EQ(ZOL_ERR_NONE, preferences_setlong("jwebremotedebuggingport", 9222));
    EXPECT_EQ(9222, preferences_getlong("jwebremotedebuggingport"));
    // Back to 0, the start value that the table gives for this port.
    preferences_setlong("jwebremotedebuggingport", 0);
}

TEST_F(AppPrefsSet, TheScanButtonShowsScanningAndStartsAFullScanOnlyWhenIdle)
{
    // Static, so that the lambda below can use it without capturing; a lambda with captures could
    // not become a plain function pointer.
    static std::vector<std::string> scans;
    // A static vector outlives the test body, so a repeated run in one process would otherwise
    // start with the old entries.
    scans.clear();
    auto scan = [](int32_t ac, t_atom *av) {
        scans.push_back(ac == 1 ? atom_getsym(av)->s_name : "?");
    };
    // The scan function is found through the s_thing of this symbol. Symbols are shared by the
    // whole process, so the earlier binding is kept and put back at the end.
    t_symbol *binding = gensym("##pluginpaths_fullscan##");
    t_object *was = binding->s_thing;
    // The plus sign turns the lambda into a function pointer, which reinterpret_cast needs; it
    // cannot be applied to the lambda object itself.
    binding->s_thing = reinterpret_cast<t_object *>(+scan);

    // scans is the running total after the step, not the number of scans that the step starts.
    struct Case { const char *set; const char *state; size_t scans; };
    // One sequence, in which each step depends on the state left by the one before. The status
    // inscan reads back as "scanning..." and starts nothing; go arrives while idle and brings the
    // total to 1; again finds the state go and leaves the total at 1.
    const Case cases[] = {
        {"inscan", "scanning...", 0}, {"", "", 0},  // the scanner's own status
        {"go", "go", 1},                            // a press while idle
        {"again", "again", 1},                      // not idle: no second scan
        {"", "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_EQ(ZOL_ERR_NONE, preferences_setsym("vstscan", gensym(c.set)));
        EXPECT_EQ(gensym(c.state), preferences_getsym("vstscan"));
        EXPECT_EQ(c.scans, scans.size());
    }
    // Over the whole sequence there was one call, with the single argument full.
    EXPECT_EQ(std::vector<std::string>{"full"}, scans);
    binding->s_thing = was;
}

TEST_F(AppPrefsSet, TheLogFolderIsKeptOnlyWhenItIsAnExistingFolder)
{
    home.addFolder("logs");
    home.addFile("afile.txt", "x");
    // kept tells whether the path must read back as it was set.
    struct Case { std::string set; bool kept; };
    const Case cases[] = {
        {home.at("logs"), true}, {home.at("afile.txt"), false}, {home.at("nothing"), false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        // The outcome is judged by what reads back. A refused path also drops the folder kept
        // before it: after logs was accepted, setting afile.txt must not leave logs in place.
        preferences_setsym("n4z_debug_log_folder", gensym(c.set.c_str()));
        EXPECT_EQ(gensym(c.kept ? c.set.c_str() : ""), preferences_getsym("n4z_debug_log_folder"));
    }
    // The log name takes symbols only, so the integer 3 must not turn into a file name.
    t_atom number;
    atom_setlong(&number, 3);
    preferences_setatoms("n4z_debug_log_name", 1, &number);
    EXPECT_EQ(gensym(""), preferences_getsym("n4z_debug_log_name"));
    preferences_setsym("n4z_debug_log_name", gensym("node.log"));
    EXPECT_EQ(gensym("node.log"), preferences_getsym("n4z_debug_log_name"));
    preferences_setsym("n4z_debug_log_name", gensym(""));
}

TEST_F(AppPrefsSet, TheTemplateChoicesStartWithNone)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, preferences_getatoms("default_template", &count, &atoms));
    // Only the success of this read counts; its atoms are released without being looked at.
    sysmem_freeptr(atoms);
    // Both variables are handed to the next call by address, so they are cleared first; otherwise
    // it would receive the pointer just freed.
    atoms = nullptr;
    count = 0;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_attr_getvalueof(app(), gensym("default_template"),
                                                        gensym("enumvals"), &count, &atoms));
    // Guards the access to the first atom. The number of choices is left open, only the first one
    // is fixed.
    ASSERT_GE(count, 1);
    EXPECT_EQ(gensym("<none>"), atom_getsym(atoms));
    sysmem_freeptr(atoms);
    preferences_setsym("default_template", gensym("Grid"));
    EXPECT_EQ(gensym("Grid"), preferences_getsym("default_template"));
    preferences_setsym("default_template", gensym(""));
}

TEST_F(AppPrefsSet, WindowAnimationAndHighResolutionKeepWhatIsSet)
{
    // Anything but 0 counts as on: 5 is stored as 1, not as 5.
    for (t_atom_long v : {1, 0, 5}) {
        SCOPED_TRACE(v);
        preferences_setlong("disablewindowanimation", static_cast<int32_t>(v));
        EXPECT_EQ(v ? 1 : 0, preferences_getlong("disablewindowanimation"));
    }
    preferences_setlong("disablewindowanimation", 0);
    int32_t was = preferences_highdpi();
    for (int32_t v : {1, 0}) {
        preferences_setchar("highdpirendering", v);
        EXPECT_EQ(v, preferences_getchar("highdpirendering"));
        EXPECT_EQ(v, preferences_highdpi());  // Linux offers per-window scaling
    }
    preferences_setchar("highdpirendering", was);
}

// The preference reaches the drawing's switch: taken before the toolkit runs, and once it
// runs only a request to restart, the rendering staying as it started.
TEST_F(AppPrefsSet, HighResolutionReachesTheDrawingSwitch)
{
    const char *const restart = "restart Zol for High DPI rendering change to take effect";
    const int32_t was = preferences_highdpi();
    // Asks without creating the message manager, since creating it would bring about the very
    // state that is being tested.
    const bool toolkitRuns = juce::MessageManager::getInstanceWithoutCreating() != nullptr;
    const int32_t rendering = jgraphics_get_highdpi();
    ConsoleCapture capture;
    // Sets the opposite of the current rendering, so there is a change whichever state the process
    // is in. With rendering 1 and the toolkit running, the set asks for 0, the drawing stays at 1
    // and one restart line is printed.
    preferences_setchar("highdpirendering", rendering ? 0 : 1);
    if (toolkitRuns) {
        EXPECT_EQ(rendering, jgraphics_get_highdpi());
        EXPECT_EQ(1u, capture.count(restart)) << capture.joined();
    } else {
        EXPECT_EQ(rendering ? 0 : 1, jgraphics_get_highdpi());
        EXPECT_EQ(0u, capture.count(restart)) << capture.joined();
    }
    // Done after the counts were checked, because setting the preference back may print the
    // restart line again.
    preferences_setchar("highdpirendering", was);
    preferences_sethighdpi(was);
}

int32_t spawned = 0;
std::string spawned_address;

// Takes the place of the function that starts a program: it counts the call, keeps the address
// from argv[1] and returns 0 without starting anything.
int32_t record_spawn(const char *, const char *const *argv)
{
    ++spawned;
    // The null check is needed because a std::string may not be assigned from a null pointer.
    spawned_address = argv[1] ? argv[1] : "";
    return 0;
}

TEST_F(AppPrefsSet, ThePreferencesWindowMethodsAnswer)
{
    // The inspector methods answer through the pointer passed to them, so s is reused and holds
    // the latest answer.
    t_symbol *s = nullptr;
    object_method(app(), gensym("inspector_title"), &s);
    EXPECT_EQ(gensym("Preferences"), s);
    // Filled with -1, so that an element the method does not write cannot pass for an answer.
    // Elements 2 and 3 are the ones checked.
    double rect[4] = {-1, -1, -1, -1};
    object_method(app(), gensym("inspector_rect"), rect);
    EXPECT_DOUBLE_EQ(640, rect[2]);
    EXPECT_DOUBLE_EQ(360, rect[3]);
    object_method(app(), gensym("inspector_clueclass"), &s);
    EXPECT_EQ(gensym("zol"), s);
    object_method(app(), gensym("inspector_toolbarid"), &s);
    EXPECT_EQ(gensym("preferenceswindow_group"), s);
    object_method(app(), gensym("inspector_getcommontabname"), &s);
    EXPECT_EQ(gensym("Patching"), s);
    t_symbol *fonts[3] = {nullptr, nullptr, nullptr};
    object_method(app(), gensym("inspector_fontattr"), fonts);
    EXPECT_EQ(gensym("default_fontname"), fonts[0]);
    EXPECT_EQ(gensym("default_fontface"), fonts[2]);
    // The returned pointer is used as a yes or no: non-null means that the command is enabled,
    // null that it is not.
    EXPECT_NE(nullptr, object_method(app(), gensym("command_enable"), gensym("showprefsfolder")));
    EXPECT_EQ(nullptr, object_method(app(), gensym("command_enable"), gensym("close")));

    home.addFolder("with space");
    spawned = 0;
    // The replacement is installed only around the one message and removed before the checks, so a
    // failing check cannot leave it in place.
    launchbrowser_setspawn(record_spawn);
    object_method(app(), gensym("showprefsfolder"));
    launchbrowser_setspawn(nullptr);
    EXPECT_EQ(1, spawned);
    EXPECT_EQ("file://" + home.path(), spawned_address);
}

TEST_F(AppPrefsSet, TheInspectorIsCustomizedWithItsNameWidthAndClueLookup)
{
    auto *inspector = reinterpret_cast<t_object *>(dictionary_new());  // takes added attributes
    ASSERT_NE(nullptr, inspector);
    // The two attributes must exist before the customizing call, as it is their values that it
    // sets. Starting at -1 proves that the 336 and the 1 read afterwards came from that call.
    for (const char *name : {"name_width", "cluelookupattr"}) {
        object_addattr(inspector, attribute_new(name, gensym("long"), 0, nullptr, nullptr));
        object_attr_setlong(inspector, gensym(name), -1);
    }
    object_method(app(), gensym("inspector_customize"), inspector);
    EXPECT_EQ(336, object_attr_getlong(inspector, gensym("name_width")));
    EXPECT_EQ(1, object_attr_getlong(inspector, gensym("cluelookupattr")));
    object_free(inspector);
}

int relaunches = 0;

// Stands in for the relaunch, so that a confirmed restart only raises the counter and the test
// process goes on.
void *count_relaunch(t_object *) noexcept
{
    ++relaunches;
    return nullptr;
}

// The video engine's window class, as the engine registers it when it loads.
void load_video_engine_window()
{
    // A registered class stays for the rest of the process, so a repeated call returns early
    // instead of registering the name twice.
    if (class_getifloaded(gensym("vyxel"), gensym("vyx_window"))) return;
    // Made without a constructor or destructor, as the class only has to be found by name here and
    // no object of it is created.
    t_class *c = class_new("vyx_window", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    ASSERT_NE(nullptr, c);
    ASSERT_EQ(ZOL_ERR_NONE, class_register(gensym("vyxel"), c));
}

// With the video engine loaded a new engine needs a restart: asked on the main thread, and OK
// relaunches; setting the engine it has asks nothing.
TEST_F(AppPrefsSet, AChangedOpenGlEngineOffersARestartThatRelaunchesOnOK)
{
    load_video_engine_window();
    // Answers the relaunchzol message; without it, choosing OK in the second case would not reach
    // the counter.
    ReceiverStandIn relaunch("relaunchzol", as_method(count_relaunch), 0);
    struct Case {
        const char *engine;
        // Counted from 1 in the order of the dialog's buttons, so 1 is OK and 2 is Cancel.
        int32_t button;
        size_t asked;
        int relaunched;
    };
    // Each case starts from the engine the one before left. From gl2 to gl3 with Cancel asks once
    // and does not relaunch; back to gl2 with OK asks once and relaunches; gl2 again is no change,
    // so nothing is asked even though OK is ready. gl3 is not among the listed choices but is
    // stored all the same.
    const Case cases[] = {{"gl3", 2, 1, 0}, {"gl2", 1, 1, 1}, {"gl2", 1, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.engine) + " button " + std::to_string(c.button));
        relaunches = 0;
        // Made anew for each case, so its list of questions starts empty and the sizes do not add
        // up.
        DialogStandIn person;
        person.button = c.button;
        ConsoleCapture console;
        preferences_setsym("glengine", gensym(c.engine));
        // The new engine is stored before the question is answered and stays after Cancel, which
        // is why going back to gl2 counts as a change.
        EXPECT_EQ(gensym(c.engine), preferences_getsym("glengine"));
        // The question waits in the scheduler's queue, so nothing has been asked until this runs
        // it.
        sched_dequeue();
        ASSERT_EQ(c.asked, person.asked.size());
        EXPECT_EQ(c.asked, console.count("Restart Zol to change Open GL engine."));
        EXPECT_EQ(c.relaunched, relaunches);
        // Without a question there is no first entry to look at.
        if (c.asked == 0) continue;
        EXPECT_EQ("Restart Zol?", person.asked[0].message);
        EXPECT_EQ("Restart Zol to change Open GL engine", person.asked[0].explanation);
        EXPECT_EQ((std::vector<std::string>{"OK", "Cancel"}), person.asked[0].buttons);
    }
}

}  // namespace

}  // namespace appprefs_test
}  // namespace

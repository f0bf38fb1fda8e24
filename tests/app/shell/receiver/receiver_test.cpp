// SPDX-License-Identifier: GPL-3.0-or-later
/* The application receiver as start-up leaves it: every message with its argument types and
   reference-listing mark, its attributes and their defaults, the bindings of its set-up, the
   scheduler's stop and resume, and the search for the interface definitions folder. */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/shell/receiver/receiver_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "support/console_capture.h"
#include "support/patcher_new.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {
namespace receiver_test {

// The message list as the receiver's users rely on it: argument codes, then the names.
struct Kind {
    // Argument type codes in order, without the terminating zero that the class's own entry
    // carries. An empty vector stands for a message whose first type slot is already zero.
    std::vector<int> codes;
    // Every message that shares exactly this signature. A name belongs in one group only: the
    // class gives one entry per name, so a second group with other codes would fail the
    // comparison, and a repeat with the same codes would upset the distinct count.
    std::vector<const char *> names;
};

// The expected table, grouped by signature so that a message's types are stated once for the whole
// group. A new message goes into the group with its exact codes, and both totals in the test below
// must rise with it.
const std::vector<Kind> &kinds()
{
    // Built on the first call and kept for the process, so the reference handed out stays good for
    // both loops that walk it.
    static const std::vector<Kind> all = {
        {{},
         {"v2", "counter", "reset", "size", "clean", "start", "hidemenubar", "showmenubar",
          "takedump", "paths", "externs", "dumppathcache", "enabledspstatus", "refresh",
          "midilist", "clearzolwindow", "findertest", "timerstats", "hidecursor", "showcursor",
          "crash", "debugbreak", "relaunchzol", "formats", "optionsdirty", "updateclippings",
          "db.reset", "userdb.reset", "userdb.purge", "killjargon",
          "reportnonfactoryexternals", "dumpkinds", "stopzolserver", "invalidaterefcache",
          "mempagetest", "membench", "editmenustatus", "copysupportinfotoclipboard",
          "testschedulepurge"}},
        {{1},
         {"int", "preempt", "write", "granularity", "zolinwmenu", "modifiers", "setcontext",
          "usecontext", "seteventinterval", "setpollthrottle", "setqueuethrottle",
          "setsysqelemthrottle", "notypeinfo", "enablerefresh", "setdefaultpatcherwidth",
          "setdefaultpatcherheight", "portenforce", "lowprioritycollectives",
          "setfloatzolwindow", "setmirrortoconsole", "autoboxedit", "autoboxedit_patching",
          "selecttextonclick_patching", "useslowbutcompletesearching", "sortpatcherdictonsave",
          "setdlgtofilepath", "enablepathcache", "dumpxpcolls", "debugrepaints",
          "coalescerepaintrectangles", "triggerrepaintsfrommainthread",
          "setdefaultscrollbarwidth", "traceautostep", "snaptogrid", "db.enable", "debugipc",
          "safemode", "showstylemap", "setmaxdeferredpaintrects", "enablefontfallback"}},
        {{5}, {"debug", "stop", "mempagealign", "testing_dialogsuppress"}},
        {{2},
         {"set", "interval", "setslop", "refreshrate", "importfontscale",
          "setscrollmultiplier"}},
        {{3},
         {"checkpreempt", "sendinterval", "getversion", "sendapppath", "geteventinterval",
          "getslop", "getpollthrottle", "getqueuethrottle", "getsysqelemthrottle", "getsystem",
          "getarch", "getruntime", "fontinfomake", "fontinfomakecode", "printsymvalue",
          "getrefreshrate", "getenablerefresh", "getdefaultpatcherwidth",
          "getdefaultpatcherheight", "showtour", "closefile", "getfloatzolwindow",
          "getmirrortoconsole", "getautoboxedit", "getautoboxedit_patching",
          "getselecttextonclick_patching", "getimportfontscale", "getsetdlgtofilepath",
          "getenablepathcache", "updatepath", "sendrecentlist", "sendrecentprojectlist",
          "setpbs", "favoritefont", "reveal", "openrefbar", "addfiletosearchpath",
          "removefilefromsearchpath", "getglengine"}},
        {{7},
         {"sethelppath", "setactionpath", "exportobjects", "setrefgensourcepath",
          "setrefgendestinationpath", "setrefgentestpath", "settranslation"}},
        {{3, 3},
         {"fontmap", "genericfontmap", "savefontmap", "genericsavefontmap", "printproperty",
          "setdialogpath", "classnamehelpcategory", "texthelpcategory", "taghelpcategory",
          "generalhelpcategory", "testdialog", "sendattr", "addobjecttocategory",
          "setbadgeforcategory"}},
        {{3, 7}, {"setencrypt", "openhelp", "buildcollective"}},
        {{3, 3, 5}, {"openfile", "openfilefront", "recentfile", "recentproject"}},
        {{3, 3, 3}, {"categoryhelp"}},
        {{3, 3, 7}, {"oblist"}},
        {{3, 3, 7, 7}, {"objectfile"}},
        {{7, 5}, {"pathtest"}},
        {{1, 3}, {"getboxcolor", "fontinfo"}},
        {{1, 1}, {"pupdate"}},
        {{1, 1, 1}, {"goto"}},
        {{1, 1, 1, 1}, {"setzolwindowsize", "setfinderwindowsize", "setcollwindowsize"}},
        {{1, 1, 1, 1, 1}, {"boxcolor"}},
        {{5, 5}, {"movecursor"}},
        {{2, 2}, {"test2floats"}},
        {{2, 2, 2}, {"test3floats"}},
        {{2, 2, 2, 2}, {"test4floats"}},
        {{2, 2, 2, 2, 2}, {"test5floats"}},
        {{9},
         {"lockoverdrive", "unlockoverdrive", "notify", "within_freeobject", "listrecent",
          "listrecentprojects", "listtemplates", "listcolors", "listfonts", "listeditors",
          "listwindows", "listextras", "listextras_packages", "listexamples",
          "listclippings_box", "listclippings_dsp.qub", "listclippings_vyx.qub", "dbupdated",
          "updatecommand", "updatemenu", "refreshmenu", "listskinfiles", "listcolorfiles",
          "getpbs", "getpattr_separator", "checkpatcherversion", "vstscan_getprogress",
          "vstscan_gettooltip"}},
        {{14},
         {"extra", "extrapackage", "example", "window", "subwindow", "subwindow2",
          "lookupcommand", "lookupcommandinstructions", "loadbangsuspend", "loadbangresume"}},
        {{8},
         {"zol", "vyx", "dsp", "quitnow", "quit", "definesubstitution", "fileformat", "midi",
          "setoption", "system", "runtime", "setsearchpath", "setsearchpath_nonrecursive",
          "definesniffer", "launchbrowser", "htmlref", "launch_browser", "html_ref",
          "newobj_border", "startuptour", "forcestartuptour", "tinge", "showtinge",
          "exportimage", "shortcut", "newpatcher", "newjpatcher", "newproj", "newtable",
          "newtimeline", "template", "templatebyname", "runtime_newtext", "newtext", "about",
          "newfromclipboard", "open", "openastext", "jopen", "openrecent", "recentbyname",
          "openrecentproject", "recentprojectbyname", "midisetup", "install", "stopscheduler",
          "resume", "openlesson", "editor", "traceenable", "tracedisable", "tracestep",
          "tracecontinue", "traceabort", "tracepause", "extrabyname", "examplebyname",
          "hidesubs", "zolwindow", "magnifier", "closeall", "cascade", "tilehorizontally",
          "tilevertically", "minimizeall", "restoreall", "bringalltofront", "preferences",
          "debugpanel", "editcolors", "filepreferences", "defaults", "newfilebrowser",
          "packagebrowser", "db.filter", "db.flushorphans", "db.object_addinternal",
          "db.addvirtual", "db.object_typed", "db.addobjectmetadata", "db.addmetadata",
          "db.updatemetadata", "db.exportmetadata", "db.importmetadata", "db.log", "db.dump",
          "db.search", "showdebugger", "showmatrixprobe", "showclue", "showwiretaps",
          "showwatchpoints", "jargon", "definejargon", "showdoc", "opendoc", "openweb",
          "showunibrowser", "openunibrowser", "reference", "docintro", "docnew", "doctesting",
          "doclive", "shortcuts", "keycommands", "zolindex", "vekindex", "vyxindex",
          "supportpage", "communitypage", "showwelcomescreen", "checkforupdates", "definekind",
          "definecommand", "definecommandinstructions", "makeazod", "openazod",
          "startzolserver", "handleremotesend", "refgen", "ref_generate", "defaultgen",
          "dspstatus", "sendtonamed", "zolpat_to_zolsnip", "setcolor", "setdefaultstylecolor",
          "resetdefaultstyle", "savetheme", "loadtheme", "installvideoengine",
          "installglengine", "glengine", "defaultglcontext", "openprojecturl"}},
    };
    return all;
}

// Messages whose "undocumented" mark is present and 0. Each name here must also stand in kinds(),
// since the test counts how many of these it meets on its walk and compares that with the size of
// this set.
const std::set<std::string> listed = {
    "debug", "size", "preempt", "checkpreempt", "pupdate", "quit", "clean", "interval",
    "sendinterval", "getversion", "hidemenubar", "showmenubar", "zolinwmenu", "paths",
    "externs", "dumppathcache", "refresh", "sendapppath", "seteventinterval",
    "geteventinterval", "setslop", "getslop", "setpollthrottle", "getpollthrottle",
    "setqueuethrottle", "getqueuethrottle", "setsysqelemthrottle", "getsysqelemthrottle",
    "objectfile", "fileformat", "midi", "system", "getsystem", "getarch", "runtime",
    "getruntime", "launchbrowser", "htmlref", "refreshrate", "getrefreshrate", "enablerefresh",
    "getenablerefresh", "setdefaultpatcherwidth", "getdefaultpatcherwidth",
    "setdefaultpatcherheight", "getdefaultpatcherheight", "hidecursor", "showcursor",
    "openfile", "closefile", "buildcollective", "enablepathcache", "getenablepathcache"};
// No mark at all: added once the sticky mark was cleared.
const std::set<std::string> unmarked = {"dspstatus", "sendtonamed", "glengine", "getglengine",
                                        "defaultglcontext", "vstscan_getprogress",
                                        "vstscan_gettooltip"};

// Gives null when there is no receiver, so a test can stop on an assertion instead of asking for
// the class of a null object.
t_class *receiver_class()
{
    t_object *x = zol_receiver();
    return x ? object_class(x) : nullptr;
}

// -1: no mark; else its value.
t_atom_long mark_of(t_class *c, const char *name)
{
    // The mark sits on the method's own object, not on the message entry. A missing method object
    // gives -2, which equals none of the expected values -1, 0 and 1, so it fails the check
    // whatever group the name is in.
    t_object *method_object = class_getmethod_object(c, gensym(name));
    if (!method_object) return -2;
    // Presence is asked before the value, which keeps a message without the attribute (-1) apart
    // from one that carries it with the value 0.
    if (!object_attr_get(method_object, gensym("undocumented"))) return -1;
    return object_attr_getlong(method_object, gensym("undocumented"));
}

// Walks the table and looks each name up in the live class, comparing its types and then its mark.
// The mark has three outcomes: "glengine" must give -1, "debug" 0 and "counter" 1, the last being
// the case for any name in neither set.
TEST(Receiver, EveryMessageHasItsTypesAndListingMark)
{
    t_class *c = receiver_class();
    ASSERT_NE(nullptr, c);
    // Counts table entries, repeats included; the set built at the end counts distinct names. Both
    // must come to 347, so a name entered twice cannot make up for one left out.
    size_t total = 0;
    size_t listed_seen = 0;
    for (const Kind &kind : kinds()) {
        for (const char *name : kind.names) {
            SCOPED_TRACE(name);
            ++total;
            t_messlist *entry = class_findmess(c, gensym(name));
            // Has to be an assertion, as the entry is read just below. It ends the whole test, so
            // names after the first missing one are not looked at in that run.
            ASSERT_NE(nullptr, entry);
            std::vector<int> codes;
            // The types end at the first zero, or after eight slots if none is found. For
            // "openfile" the slots 3, 3, 5, 0 give {3, 3, 5}, which must match its group's codes
            // in number and order.
            for (int i = 0; i < 8 && entry->m_type[i]; ++i) codes.push_back(entry->m_type[i]);
            EXPECT_EQ(kind.codes, codes);
            t_atom_long mark = mark_of(c, name);
            // This set is asked first, so a name put in both sets would be held to -1 and never
            // counted as listed, leaving the count below short.
            if (unmarked.count(name)) {
                EXPECT_EQ(-1, mark);
            } else if (listed.count(name)) {
                EXPECT_EQ(0, mark);
                ++listed_seen;
            } else {
                EXPECT_EQ(1, mark);
            }
        }
    }
    EXPECT_EQ(347u, total);
    // Catches a name in the listed set that the table lacks, such as a misspelt one: the loop
    // never meets it, so the count stays below the set's size.
    EXPECT_EQ(listed.size(), listed_seen);
    // Nothing else: the class's own list holds these and the attribute messages only.
    std::set<std::string> all;
    // The set holds std::string, so names are told apart by their text and not by the address of
    // the literal.
    for (const Kind &kind : kinds()) all.insert(kind.names.begin(), kind.names.end());
    EXPECT_EQ(347u, all.size());
}

// Checks the receiver from both sides: the symbol its messages are sent through, and the registry,
// where it has a name of its own.
TEST(Receiver, IsBoundAndRegisteredUnderAUniqueName)
{
    t_object *x = zol_receiver();
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(x, gensym("zol")->s_thing);
    EXPECT_EQ(gensym("zol"), object_classname(x));
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    // Looks up from the pointer to the name and fills in both symbols; the lookup by name further
    // down goes the other way and must come back to the same object.
    ASSERT_EQ(ZOL_ERR_NONE, object_findregisteredbyptr(&name_space, &name, x));
    EXPECT_EQ(gensym("nobox"), name_space);
    ASSERT_NE(nullptr, name);
    EXPECT_NE(gensym("zol"), name);  // a unique name, not the class's
    EXPECT_EQ(x, object_findregistered(gensym("nobox"), name));
    EXPECT_EQ(gensym("vyx"), zol_setup());  // a second call only answers
    // The same pointer as before shows that the repeated set-up did not put a new receiver in
    // place of the first.
    EXPECT_EQ(x, zol_receiver());
}

TEST(Receiver, UnknownSelectorIsNotUnderstood)
{
    ConsoleCapture console;
    typedmess(zol_receiver(), gensym("zol_no_such_message"), 0, nullptr);
    auto lines = console.lines();
    // An assertion because lines[0] is read next. It also holds the reply to a single line, so an
    // unknown message must not be reported twice.
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
    EXPECT_NE(std::string::npos, lines[0].text.find("doesn't understand \"zol_no_such_message\""))
        << lines[0].text;
}

// The suspension outlives the message that caused it, so the test sends "resume" itself. The
// checks between are expectations, not assertions, so a failure there still lets the scheduler be
// started again for later tests.
TEST(Receiver, StopSchedulerSuspendsUntilResume)
{
    ConsoleCapture console;
    typedmess(zol_receiver(), gensym("stopscheduler"), 0, nullptr);
    EXPECT_NE(0, sched_suspended());
    EXPECT_EQ(1u, console.count("Choose Resume to restart the scheduler."));
    typedmess(zol_receiver(), gensym("resume"), 0, nullptr);
    EXPECT_EQ(0, sched_suspended());
}

// Only the start of the first line is fixed, since the time after it differs from run to run.
TEST(Receiver, TakeDumpPostsTheSchedulersTime)
{
    ConsoleCapture console;
    typedmess(zol_receiver(), gensym("takedump"), 0, nullptr);
    auto lines = console.lines();
    ASSERT_FALSE(lines.empty());
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // "starts with" test: "time 12" gives 0, while "a time 12" gives npos.
    EXPECT_EQ(0u, lines[0].text.rfind("time ", 0)) << lines[0].text;
}

// Reads the live receiver that the other tests use too, so a test that changes one of these
// attributes must put it back or this one may fail, depending on the order of the run.
TEST(Receiver, AttributesStartWithTheirValues)
{
    t_object *x = zol_receiver();
    ASSERT_NE(nullptr, x);
    struct Case { const char *name; double want; };
    // Whole-number and fractional attributes share one table because each is read back as a float,
    // and small integers such as 1 or 2 are exact as doubles.
    const Case cases[] = {
        {"mixerlatency", 30.0}, {"mixerramptime", 10.0}, {"locked", 1},  {"openzolzip", 1},
        {"scrollbarmode", 2},   {"isruntime", 1},        {"islib", 0},   {"quitting", 0},
        {"mixerparallel", 0},   {"nativefontpanel", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, object_attr_get(x, gensym(c.name)));
        EXPECT_DOUBLE_EQ(c.want, object_attr_getfloat(x, gensym(c.name)));
    }
    // Holds a symbol, so it is compared by pointer and kept out of the numeric table.
    EXPECT_EQ(gensym(""), object_attr_getsym(x, gensym("zolurlproxy")));
    // Settings kept for code are refused as messages.
    EXPECT_FALSE(object_attr_usercanset(x, gensym("quitting")));
    // Refused to messages only: code can still set it, as the next test does through the attribute
    // calls.
    EXPECT_FALSE(object_attr_usercanset(x, gensym("activewindow")));
    // The counterpart to the two refusals, showing that the answer depends on the attribute.
    EXPECT_TRUE(object_attr_usercanset(x, gensym("mixerlatency")));
}

// Tries three kinds of value in turn: an object atom is stored, the long 5 leaves null and not the
// earlier window, and a call with no atoms leaves null as well.
TEST(Receiver, ActiveWindowTakesOnlyAnObjectAtom)
{
    t_object *x = zol_receiver();
    auto *window = patcher_new_empty();
    ASSERT_NE(nullptr, window);
    t_atom a;
    atom_setobj(&a, window);
    object_attr_setvalueof(x, gensym("activewindow"), 1, &a);
    EXPECT_EQ(window, object_attr_getobj(x, gensym("activewindow")));
    atom_setlong(&a, 5);
    object_attr_setvalueof(x, gensym("activewindow"), 1, &a);
    EXPECT_EQ(nullptr, object_attr_getobj(x, gensym("activewindow")));
    // The attribute is null by now, so the window is put back first; otherwise the check after the
    // call without atoms would pass even if that call did nothing.
    object_attr_setobj(x, gensym("activewindow"), window);
    object_attr_setvalueof(x, gensym("activewindow"), 0, nullptr);
    EXPECT_EQ(nullptr, object_attr_getobj(x, gensym("activewindow")));
    // Freed last, once the attribute has been cleared, so the receiver is not left pointing at a
    // dead patcher.
    object_free(window);
}

// Looks at what set-up left bound to well-known symbols. The assertions on null come before each
// use of a bound object, since a symbol with nothing bound has a null s_thing.
TEST(Receiver, SetUpBindsTheOlderFormatAndTheVideoPlaceholder)
{
    t_object *hash_n = gensym("#N")->s_thing;
    ASSERT_NE(nullptr, hash_n);
    // The magic number marks a real object, so this rules out some other kind of pointer being
    // bound to the symbol.
    EXPECT_EQ(ZOL_OBJECT_MAGIC, hash_n->o_magic);
    t_object *vyxel = gensym("vyxel")->s_thing;
    ASSERT_NE(nullptr, vyxel);
    // Two symbols, one object: a message sent to either name reaches the same placeholder.
    EXPECT_EQ(vyxel, gensym("vyx")->s_thing);
    EXPECT_EQ(gensym("vyxeldummy"), object_classname(vyxel));
    // A second placeholder is the bound one.
    EXPECT_EQ(vyxel, object_new(gensym("nobox"), gensym("vyxeldummy")));
    // Without a video engine module the placeholder does nothing and says nothing.
    ConsoleCapture console;
    // The capture starts just before this, so whatever it holds can come only from this message.
    // Compare the receiver itself, which answers an unknown selector with an error line.
    typedmess(vyxel, gensym("anything_at_all"), 0, nullptr);
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

// The interfaces folder: resources first, then the application folder, then the search path.
TEST(Receiver, InterfacesFolderIsFoundInOrder)
{
    std::string root = (std::filesystem::temp_directory_path() / "zol-interfaces-XXXXXX");
    // mkdtemp writes the final name over the X's in place, so it needs the string's own writable
    // buffer, and root holds the real folder name from here on.
    ASSERT_NE(nullptr, mkdtemp(root.data()));
    std::string app = root + "/app";
    std::string elsewhere = root + "/elsewhere";
    std::filesystem::create_directories(app);
    // Only this folder has an "interfaces" subfolder at first, and it is not on the search path
    // yet, so the first search must come back with nothing.
    std::filesystem::create_directories(elsewhere + "/interfaces");
    std::string executable = app + "/zolrt";
    // Only the path matters: no such program file is created, and its parent folder is what serves
    // as the application folder below.
    specialfolders_setexecutable(executable.c_str());

    // Turns the search result into text that can be compared: "" when no folder is found, "?" when
    // the folder's id has no path name, which matches no expected value, and otherwise the path
    // without trailing slashes.
    auto found = [&]() -> std::string {
        int16_t path = interface_findfolder();
        if (path == 0) return "";
        char name[ZOL_PATH_MAX];
        if (path_topathname(path, "", name) != 0) return "?";
        std::string text = name;
        while (!text.empty() && text.back() == '/') text.pop_back();
        return text;
    };
    EXPECT_EQ("", found());
    {
        // A program without its folder is in trouble and says so; a test program that starts
        // without one on purpose is not.
        ConsoleCapture console;
        // With the folder expected, its absence goes to the debug output alone, which is why the
        // console lines are checked separately and must be empty.
        interface_setexpected(1);
        interface_load();
        EXPECT_EQ(1u, console.debugCount("no interfaces folder, you are in serious trouble!\n"));
        EXPECT_TRUE(console.lines().empty()) << console.joined();
        // Drops the message from the first load, so that the silence checked next belongs to the
        // second load alone.
        console.clear();
        interface_setexpected(0);
        interface_load();
        EXPECT_TRUE(console.debugTexts().empty());
        EXPECT_TRUE(console.lines().empty()) << console.joined();
    }
    int16_t elsewhere_path = path_folderid(elsewhere.c_str(), 0);
    ASSERT_NE(0, elsewhere_path);
    // The folder added is the parent, and the one searched for lies a level below it, so the entry
    // has to cover subfolders for the search to succeed.
    path_addpath(elsewhere_path, 1, 0);  // with its subfolders
    // The places are filled from the last resort upwards, and earlier ones stay filled. Each new
    // folder must therefore win over those already there, which proves the order and not merely
    // that each place is searched.
    EXPECT_EQ(elsewhere + "/interfaces", found());
    std::filesystem::create_directories(app + "/interfaces");
    EXPECT_EQ(app + "/interfaces", found());
    std::filesystem::create_directories(app + "/resources/interfaces");
    specialfolders_setexecutable(executable.c_str());  // the resources folder is new
    // All three places now hold an "interfaces" folder, and the one under resources must be
    // chosen.
    EXPECT_EQ(app + "/resources/interfaces", found());
    {
        ConsoleCapture console;
        interface_load();
        EXPECT_EQ(0u, console.debugCount("no interfaces folder, you are in serious trouble!\n"));
    }
    EXPECT_NE(nullptr, gensym("g_zol_snaptogrid")->s_thing);

    // The search path and the executable setting outlast the test, so both are undone before the
    // tree is deleted; otherwise later lookups would still be pointed at folders that are gone.
    path_removepath(elsewhere_path);
    specialfolders_setexecutable(nullptr);
    std::filesystem::remove_all(root);
}

}  // namespace receiver_test
}  // namespace

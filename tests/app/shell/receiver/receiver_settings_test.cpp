// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's switches, settings and queries: the values start-up leaves, each setter with
   its range and what its query then answers, the settings whose readers are elsewhere, the
   code-only questions, the messages accepted and ignored, and the reply symbol bound to
   nothing, to a freed object or to one that understands no number. */
#include <chrono>
#include <cmath>

#include "app/shell/receiver/receiver_replies.h"
#include "browser/database/classinfo_internal.h"
#include "kernel/files/search/pathcache_internal.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_hashtab.h"
#include "zol_path.h"

namespace {
namespace receiver_settings_test {

using namespace receiver_replies;

using ReceiverSettings = ReceiverReplies;

// Drives the receiver's settings through the shared fixture: send delivers a message, the receiver
// answers queries to the recorder bound to reply_to, and ask returns those answers. The settings
// belong to the process, so the two large setter tables call settings_restore after each row and
// the fixture does so again at teardown; the start-up checks depend on that when they run after
// other tests. State outside the Settings snapshot, such as the time source, the path cache entry
// and the plugin scan bindings, is put back by the test that changes it.
TEST_F(ReceiverSettings, StartUpValues)
{
    struct Case { const char *query; Reply want; };
    // The refresh rate is 1000 divided by the interval in ms, so 33.333333 ms gives about 30. That
    // quotient is not exact, hence the comparison with a tolerance below.
    const Case cases[] = {
        {"getrefreshrate", {"float", 1000.0 / 33.333333}},
        {"getenablerefresh", {"int", 1}},
        {"getsetdlgtofilepath", {"int", 1}},
        {"getdefaultpatcherwidth", {"int", 600}},
        {"getdefaultpatcherheight", {"int", 400}},
        {"getmirrortoconsole", {"int", 0}},
        {"getautoboxedit", {"int", 0}},
        {"getautoboxedit_patching", {"int", 0}},
        {"getselecttextonclick_patching", {"int", 0}},
        {"getimportfontscale", {"float", 1.0}},
        {"getenablepathcache", {"int", 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        std::vector<Reply> got = ask(c.query);
        // Stops the test before got[0] is read from an empty vector when a query gives no answer.
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(c.want.selector, got[0].selector);
        EXPECT_NEAR(c.want.value, got[0].value, 1e-6);
    }
    // The flags that no query reports.
    EXPECT_EQ(0, appsettings_getdumpcollectives());
    EXPECT_EQ(0, startup_getsafemode());
    EXPECT_EQ(0, zolremote_debugipc());
    EXPECT_EQ(0, locatefile_getslowsearch());
    EXPECT_EQ(0, dialog_getsuppressed());
    // The symbol comes back as the method's own result, not through the reply symbol. Equal names
    // share one symbol, so comparing pointers is enough.
    EXPECT_EQ(gensym("production"), object_method(zol_receiver(), gensym("getpbs")));
}

// Each row sends its messages, then asks; "keep" wants the answer the query gave before.
TEST_F(ReceiverSettings, SettersThenQueries)
{
    // A row may need several messages: "refresh any nonzero" first turns refresh off, so the 1 it
    // expects cannot be the start-up value. When keep is set, want is not read.
    struct Case {
        const char *name;
        std::vector<Message> messages;
        const char *query;
        Reply want;
        bool keep;
    };
    // Width and height are cut to 16 bits before the range check, and a value must exceed 100. So
    // 65636 becomes 100 and is refused, 65637 becomes 101 and is accepted, and 40000 becomes
    // -25536 and is refused. A float loses its fraction first: 250.75 gives 250. The font scale
    // and path cache rows send a different value, yet their queries still answer 1.
    const Case cases[] = {
        {"rate 0 ignored", {{"refreshrate", {float_atom(0)}}}, "getrefreshrate", {}, true},
        {"rate 60", {{"refreshrate", {float_atom(60)}}}, "getrefreshrate", {"float", 60}, false},
        {"rate from an integer", {{"refreshrate", {long_atom(50)}}}, "getrefreshrate",
         {"float", 50}, false},
        {"refresh off", {{"enablerefresh", {long_atom(0)}}}, "getenablerefresh", {"int", 0},
         false},
        {"refresh any nonzero",
         {{"enablerefresh", {long_atom(0)}}, {"enablerefresh", {long_atom(-3)}}},
         "getenablerefresh", {"int", 1}, false},
        {"width 100 refused", {{"setdefaultpatcherwidth", {long_atom(100)}}},
         "getdefaultpatcherwidth", {}, true},
        {"width 101", {{"setdefaultpatcherwidth", {long_atom(101)}}}, "getdefaultpatcherwidth",
         {"int", 101}, false},
        {"width 65636 is 100", {{"setdefaultpatcherwidth", {long_atom(65636)}}},
         "getdefaultpatcherwidth", {}, true},
        {"width 65637 is 101", {{"setdefaultpatcherwidth", {long_atom(65637)}}},
         "getdefaultpatcherwidth", {"int", 101}, false},
        {"width negative", {{"setdefaultpatcherwidth", {long_atom(-700)}}},
         "getdefaultpatcherwidth", {}, true},
        {"width 40000 wraps negative", {{"setdefaultpatcherwidth", {long_atom(40000)}}},
         "getdefaultpatcherwidth", {}, true},
        {"width from a float", {{"setdefaultpatcherwidth", {float_atom(250.75)}}},
         "getdefaultpatcherwidth", {"int", 250}, false},
        {"height 100 refused", {{"setdefaultpatcherheight", {long_atom(100)}}},
         "getdefaultpatcherheight", {}, true},
        {"height 101", {{"setdefaultpatcherheight", {long_atom(101)}}}, "getdefaultpatcherheight",
         {"int", 101}, false},
        {"height 65636 is 100", {{"setdefaultpatcherheight", {long_atom(65636)}}},
         "getdefaultpatcherheight", {}, true},
        {"width leaves height", {{"setdefaultpatcherwidth", {long_atom(900)}}},
         "getdefaultpatcherheight", {}, true},
        {"mirror", {{"setmirrortoconsole", {long_atom(4)}}}, "getmirrortoconsole", {"int", 1},
         false},
        {"autoboxedit 5", {{"autoboxedit", {long_atom(5)}}}, "getautoboxedit_patching",
         {"int", 1}, false},
        {"autoboxedit_patching sets the same flag",
         {{"autoboxedit", {long_atom(1)}}, {"autoboxedit_patching", {long_atom(0)}}},
         "getautoboxedit", {"int", 0}, false},
        {"select text", {{"selecttextonclick_patching", {long_atom(9)}}},
         "getselecttextonclick_patching", {"int", 1}, false},
        {"dialog to file path", {{"setdlgtofilepath", {long_atom(0)}}}, "getsetdlgtofilepath",
         {"int", 0}, false},
        {"font scale is fixed", {{"importfontscale", {float_atom(2.5)}}}, "getimportfontscale",
         {"float", 1.0}, false},
        {"path cache is on", {{"enablepathcache", {long_atom(0)}}}, "getenablepathcache",
         {"int", 1}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the messages go out, so a refused value is compared with what the query
        // really answered and not with a number copied into the table.
        std::vector<Reply> earlier = ask(c.query);
        ASSERT_EQ(1u, earlier.size());
        for (const Message &m : c.messages) send(m.selector, m.atoms);
        std::vector<Reply> got = ask(c.query);
        ASSERT_EQ(1u, got.size());
        Reply want = c.keep ? earlier[0] : c.want;
        EXPECT_EQ(want.selector, got[0].selector);
        // A rate is held as an interval, so 60 goes through 1000 / 60 ms and back; the tolerance
        // covers the rounding.
        EXPECT_NEAR(want.value, got[0].value, 1e-9);
        // Without this, "refresh off" would carry over into the rows after it. If an assertion
        // above ends the test early, the fixture's teardown does the same work.
        settings_restore(before);
    }
}

// The same name carries two units: the message takes a rate per second, the attribute an interval
// in ms. A rate of 60 is stored as 16.666667 ms, and an attribute value of 20 ms is reported as a
// rate of 50.
TEST_F(ReceiverSettings, RefreshRateIsTheSystemQueuesIntervalAlsoAsAnAttribute)
{
    t_object *x = zol_receiver();
    send("refreshrate", {float_atom(60)});
    EXPECT_NEAR(16.666667, sysqelem_getinterval(), 1e-6);
    EXPECT_NEAR(16.666667, object_attr_getfloat(x, gensym("refreshrate")), 1e-6);
    // Set as the preference, in ms: the rate follows.
    object_attr_setfloat(x, gensym("refreshrate"), 20.0);
    EXPECT_DOUBLE_EQ(20.0, sysqelem_getinterval());
    std::vector<Reply> got = ask("getrefreshrate");
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ((Reply{"float", 50.0}), got[0]);
    // An interval of 0 reports a rate of 0, not a division by zero.
    object_attr_setfloat(x, gensym("refreshrate"), 0.0);
    EXPECT_EQ((std::vector<Reply>{{"float", 0.0}}), ask("getrefreshrate"));
}

// The system queue pass itself keeps the interval the message set.
TEST_F(ReceiverSettings, RefreshRateSpacesTheSystemQueuePasses)
{
    // Past any earlier pass on the monotonic clock, yet only a second ahead of it: the last
    // pass stays on the fake clock, and a later one far ahead would hold back every pass after
    // the real clock is back.
    using namespace std::chrono;
    // Static because the lambda below captures nothing and so can reach only variables of static
    // duration. It is assigned separately so that a repeated run starts from the current clock and
    // not from the old value.
    static double fake_now = 0.0;
    fake_now = duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    fake_now += 1000.0;
    sysqelem_settimesource([] { return fake_now; });
    send("refreshrate", {float_atom(10)});  // one pass per 100 ms at most
    static int runs = 0;
    runs = 0;
    auto *element = static_cast<t_object *>(object_new(
        gensym("nobox"), gensym("sysqelem"), nullptr,
        reinterpret_cast<method>(+[](void *, void *) { ++runs; }), nullptr, nullptr));
    ASSERT_NE(nullptr, element);
    object_method(element, gensym("set"));
    // The clock is a second past any earlier pass, well over the 100 ms spacing, so this pass runs
    // at once.
    sysqelem_service();
    EXPECT_EQ(1, runs);
    // This request stays pending through the refused pass: nothing runs 99 ms after the first
    // pass, and at 101 ms the element runs without being set again.
    object_method(element, gensym("set"));
    fake_now += 99.0;
    sysqelem_service();
    EXPECT_EQ(1, runs);  // not yet: 100 ms have not gone by
    fake_now += 2.0;
    sysqelem_service();
    EXPECT_EQ(2, runs);
    object_free(element);
    // A null source brings the real clock back. Left in place, the lambda would keep answering the
    // same frozen time to later tests.
    sysqelem_settimesource(nullptr);
}

// Settings no query reports: their readers see them.
TEST_F(ReceiverSettings, SwitchesReachTheirReaders)
{
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        int32_t (*reader)();
        int32_t want;
    };
    // The plain switches reduce a nonzero number to 1, so dumpxpcolls 4 reads back as 1. Dialog
    // suppression keeps the number itself, and its message without an atom counts as 0.
    const Case cases[] = {
        {"dumpxpcolls", {long_atom(4)}, appsettings_getdumpcollectives, 1},
        {"safemode", {long_atom(2)}, startup_getsafemode, 1},
        {"debugipc", {long_atom(3)}, zolremote_debugipc, 1},
        {"useslowbutcompletesearching", {long_atom(5)}, locatefile_getslowsearch, 1},
        {"testing_dialogsuppress", {long_atom(2)}, dialog_getsuppressed, 2},  // kept as given
        {"testing_dialogsuppress", {}, dialog_getsuppressed, 0},
        {"setmirrortoconsole", {float_atom(0.5)}, console_getmirror, 0},  // converted to 0 first
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        // Differs from both values the suppression rows expect, 2 and 0, so the row without an
        // atom passes only if the message really writes 0.
        dialog_setsuppressed(7);
        send(c.selector, c.atoms);
        EXPECT_EQ(c.want, c.reader());
        settings_restore(before);
    }
}

TEST_F(ReceiverSettings, BuildStateIsDevelopmentOnlyByName)
{
    struct Case { std::vector<t_atom> atoms; const char *want; };
    // Rows build on each other, with no restore between them. The second starts from development,
    // so its answer shows that a name differing only in case is stored as production, not ignored.
    const Case cases[] = {
        {{sym_atom("development")}, "development"},
        {{sym_atom("Development")}, "production"},
        {{sym_atom("testing")}, "production"},
        {{sym_atom("development")}, "development"},
        {{sym_atom("")}, "production"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        send("setpbs", c.atoms);
        EXPECT_EQ(gensym(c.want), object_method(zol_receiver(), gensym("getpbs")));
    }
}

TEST_F(ReceiverSettings, PatternSeparatorIsTwoColons)
{
    // The answer is a C string handed back as the method's pointer result, so its text is compared
    // and not its address.
    auto *text = static_cast<const char *>(
        object_method(zol_receiver(), gensym("getpattr_separator")));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("::", text);
}

TEST_F(ReceiverSettings, ShortcutNeedsAKeyAndAMessage)
{
    // The list only grows during the process, so the test works from the count it finds, and a new
    // entry lands at that index.
    int32_t count = shortcut_count();
    send("shortcut", {sym_atom("k")});
    send("shortcut");
    EXPECT_EQ(count, shortcut_count());

    // The first atom is the key and the rest are joined into one text. The float is written with
    // six decimals, the semicolon atom adds nothing, and the dollar atom 2 becomes $2. No space
    // follows the dollar symbol, so "1-name" and "end" run together as "$1-nameend".
    send("shortcut", {long_atom(75), sym_atom("open"), long_atom(3), float_atom(1.5),
                      tag_atom(atomtype_semi), tag_atom(atomtype_dollar, 2),
                      dollsym_atom("1-name"), sym_atom("end")});
    ASSERT_EQ(count + 1, shortcut_count());
    t_atom key;
    t_symbol *text = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, shortcut_get(count, &key, &text));
    EXPECT_EQ(75, atom_getlong(&key));
    EXPECT_STREQ("open 3 1.500000 $2 $1-nameend", text->s_name);
    // The entry just added is the last, so the next index is out of range and gives an error
    // instead of a value.
    EXPECT_EQ(ZOL_ERR_GENERIC, shortcut_get(count + 1, &key, &text));
}

TEST_F(ReceiverSettings, TranslationOtherThanEnglishIsRefused)
{
    ConsoleCapture console;
    send("settranslation", {sym_atom("fr")});
    EXPECT_EQ(1u, console.count("fr: no such translation"));
    EXPECT_EQ(gensym("English (en)"), translation_selected());
    send("settranslation", {sym_atom("en")});
    send("settranslation");
    // The one line is still the refusal of "fr": neither "en" nor the message without an atom
    // posts anything.
    EXPECT_EQ(1u, console.lines().size());
    EXPECT_EQ(gensym("English (en)"), translation_selected());
}

TEST_F(ReceiverSettings, SingleFilesGoThroughThePathCache)
{
    TempFolder tree;
    tree.addFolder("loose");
    tree.addFile("loose/zol_receiver_single.txt", "1");
    std::string file = tree.at("loose/zol_receiver_single.txt");
    // Looks the file up by its bare name, without the folder. The name goes in through a fresh
    // local buffer on each call, and a result of 0 means found.
    auto found = [] {
        char name[ZOL_PATH_MAX] = "zol_receiver_single.txt";
        int16_t path = 0;
        t_fourcc type = 0;
        return pathcache_lookup(pathcache_global(), name, &path, &type, nullptr, 0, nullptr) ==
               0;
    };
    // The file already exists on disk here, so a hit after the message comes from the message and
    // not from the file merely being there.
    ASSERT_FALSE(found());
    send("addfiletosearchpath", {sym_atom(file.c_str())});
    EXPECT_TRUE(found());
    send("removefilefromsearchpath", {sym_atom(file.c_str())});
    EXPECT_FALSE(found());
}

TEST_F(ReceiverSettings, InvalidateRefCacheEmptiesTheProvidersCache)
{
    t_hashtab *cache = classinfo_provider_getcache();
    ASSERT_NE(nullptr, cache);
    hashtab_storesym(cache, gensym("tst_receiver_class"), gensym("description"));
    // Expects exactly the entry just stored, so the cache must have been empty before. It also
    // gives the message something to clear.
    ASSERT_EQ(1, hashtab_getsize(cache));
    send("invalidaterefcache");
    // Read through the pointer fetched at the start: the message empties the table in place and
    // does not swap it for a new one.
    EXPECT_EQ(0, hashtab_getsize(cache));
}

// Stand in for a plugin scanner's two functions. The percentage travels as an integer cast to a
// pointer, the tooltip as a symbol.
void *percent_of_scan(void *) { return reinterpret_cast<void *>(42); }
void *message_of_scan(void *) { return gensym("Scanning 42% complete."); }

TEST_F(ReceiverSettings, PluginScanProgressAsksTheBoundFunctions)
{
    t_symbol *percent = gensym("##pluginpaths_vstscan_percent##");
    t_symbol *message = gensym("##pluginpaths_vstscan_progressmsg##");
    // The test clears both symbols when it ends, so it must not start with bindings that belong to
    // something else.
    ASSERT_EQ(nullptr, percent->s_thing);
    ASSERT_EQ(nullptr, message->s_thing);
    t_object *x = zol_receiver();
    // With no function bound, progress is -1, which cannot be mistaken for a scan at 0 percent,
    // and the tooltip is null.
    EXPECT_EQ(reinterpret_cast<void *>(-1), object_method(x, gensym("vstscan_getprogress")));
    EXPECT_EQ(nullptr, object_method(x, gensym("vstscan_gettooltip")));
    // s_thing holds a function's address here, not an object. The bindings must be cleared at the
    // end, before other code takes them for objects.
    percent->s_thing = reinterpret_cast<t_object *>(as_method(percent_of_scan));
    message->s_thing = reinterpret_cast<t_object *>(as_method(message_of_scan));
    EXPECT_EQ(reinterpret_cast<void *>(42), object_method(x, gensym("vstscan_getprogress")));
    EXPECT_EQ(gensym("Scanning 42% complete."), object_method(x, gensym("vstscan_gettooltip")));
    percent->s_thing = nullptr;
    message->s_thing = nullptr;
}

// Sent with their listed arguments (atom-list ones with some), they change no setting, answer
// nothing and say nothing.
TEST_F(ReceiverSettings, AcceptedAndIgnored)
{
    // getfloatzolwindow gets the live reply symbol, so an answer would reach the recorder and make
    // the check fail.
    t_atom to = sym_atom(reply_to->s_name);
    const std::vector<t_atom> some = {sym_atom("a"), long_atom(1), float_atom(2.5)};
    std::vector<Message> cases = {
        {"setencrypt", {sym_atom("a")}}, {"setencrypt", {sym_atom("a"), sym_atom("b")}},
        {"portenforce", {long_atom(1)}}, {"buildcollective", {sym_atom("a")}},
        {"buildcollective", {sym_atom("a"), sym_atom("b")}},
        {"lowprioritycollectives", {long_atom(1)}},
        {"setfloatzolwindow", {long_atom(1)}}, {"getfloatzolwindow", {to}},
        {"importfontscale", {float_atom(2.0)}}, {"sortpatcherdictonsave", {long_atom(1)}},
        {"enablepathcache", {long_atom(0)}}, {"updatepath", {sym_atom("x")}},
        {"setdefaultscrollbarwidth", {long_atom(12)}}, {"newfilebrowser", some},
        {"packagebrowser", some}, {"db.enable", {long_atom(1)}}, {"openrefbar", {sym_atom("x")}},
        {"setscrollmultiplier", {float_atom(2.0)}}, {"showstylemap", {long_atom(1)}},
        {"editmenustatus", {}}, {"setrefgensourcepath", {}},
        {"setrefgensourcepath", {sym_atom("/tmp")}}, {"setrefgendestinationpath",
                                                      {sym_atom("/tmp")}},
        {"setrefgentestpath", {sym_atom("/tmp")}},
    };
    // These names are each sent twice, once with a symbol, an integer and a float, and once with
    // no atoms, so neither form may have an effect.
    for (const char *name :
         {"db.filter", "db.flushorphans", "db.object_addinternal", "db.addvirtual",
          "db.object_typed", "db.addobjectmetadata", "db.addmetadata", "db.updatemetadata",
          "db.exportmetadata", "db.importmetadata", "db.log", "db.dump", "db.search",
          "showdebugger", "showmatrixprobe", "showwiretaps", "showwatchpoints", "refgen",
          "ref_generate"}) {
        cases.push_back({name, some});
        cases.push_back({name, {}});
    }
    expect_ignored(cases);
}

TEST_F(ReceiverSettings, ReplySymbolBoundToNothingOrAFreedObjectGetsNoAnswer)
{
    ConsoleCapture console;
    send("getrefreshrate", {sym_atom("tst_receiver_bound_to_nothing")});
    send("getrefreshrate");  // the symbol is required: refused before the handler runs
    // The single line comes from the query without a symbol; a name bound to nothing is passed
    // over silently.
    EXPECT_EQ(1u, console.lines().size());
    console.clear();
    object_free(recorder);  // the binding stays, pointing at freed memory
    // Keeps the fixture's teardown from freeing the same object again.
    recorder = nullptr;
    // The two queries answer with different types, int and float, so both ways of replying meet
    // the stale binding.
    send("getdefaultpatcherwidth", {sym_atom(reply_to->s_name)});
    send("getimportfontscale", {sym_atom(reply_to->s_name)});
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST_F(ReceiverSettings, ReplyToAnObjectWithoutANumberMethodIsNotUnderstood)
{
    // Kept for the process so that a repeated run does not register the class twice. It has no
    // methods of its own, so an "int" sent to it finds no handler.
    static t_class *plain = nullptr;
    if (!plain) {
        plain = class_new("tst_receiver_plain", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("nobox"), plain);
    }
    auto *mute = static_cast<t_object *>(object_alloc(plain));
    ASSERT_NE(nullptr, mute);
    // Takes the place of the fixture's recorder on the symbol; the recorder itself still belongs
    // to the fixture, which frees it at teardown.
    reply_to->s_thing = mute;
    ConsoleCapture console;
    send("getenablerefresh", {sym_atom(reply_to->s_name)});
    ASSERT_EQ(1u, console.lines().size());
    EXPECT_NE(std::string::npos, console.lines()[0].text.find("doesn't understand \"int\""));
    // Unbound before the object is freed, so the symbol does not point at released memory.
    reply_to->s_thing = nullptr;
    object_free(mute);
}

}  // namespace receiver_settings_test
}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The "scriptobj" box in a real headless zolrt: each case writes its scripts and a patcher of
   boxes and cords to a folder of its own, runs it and compares the console lines. */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {
namespace scriptobj_test {

struct Cord {
    int from, outlet, to, inlet;
};

struct Script {
    std::string name, text;
};

struct Patch {
    std::vector<Script> scripts;
    std::vector<std::string> boxes;  // box texts; box i has the id "obj-<i+1>"
    std::vector<Cord> cords;
    std::string first_box_extra = "";  // more keys of box 1, as JSON
    std::vector<Script> home = {};     // files of the run's home folder
};

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string patcher_text(const Patch &p)
{
    std::ostringstream out;
    out << "{\"patcher\": {\"fileversion\": 1, \"rect\": [100.0, 100.0, 400.0, 300.0],\n"
        << "\"boxes\": [";
    for (size_t i = 0; i < p.boxes.size(); ++i)
        out << (i ? ",\n" : "\n") << "{\"box\": {\"id\": \"obj-" << i + 1
            << "\", \"zolclass\": \"newobj\", \"text\": " << quoted(p.boxes[i])
            << ", \"patching_rect\": [20.0, " << 20 + 40 * i << ".0, 80.0, 22.0]"
            << (i == 0 && !p.first_box_extra.empty() ? ", " + p.first_box_extra : "") << "}}";
    out << "],\n\"lines\": [";
    for (size_t i = 0; i < p.cords.size(); ++i) {
        const Cord &c = p.cords[i];
        out << (i ? ",\n" : "\n") << "{\"patchline\": {\"source\": [\"obj-" << c.from << "\", "
            << c.outlet << "], \"destination\": [\"obj-" << c.to << "\", " << c.inlet << "]}}";
    }
    out << "]}}\n";
    return out.str();
}

// The console of a headless run of the patch (the MIDI line of a machine without a sequencer
// left out), or one line that says why there is none.
std::vector<std::string> console_of(const Patch &p)
{
    TempFolder folder;
    for (const Script &s : p.scripts) folder.addFile(s.name, s.text);
    folder.addFile("patch.zolpat", patcher_text(p));
    folder.addFolder("home");
    for (const Script &s : p.home) folder.addFile("home/" + s.name, s.text);
    const std::string h = folder.at("home");
    // The timeout only guards against a hang.
    const std::string command = "env -u ZOL_LOGGING HOME='" + h + "' ZOL_HOME='" + h +
                                "' XDG_CONFIG_HOME='" + h + "/config' XDG_DATA_HOME='" + h +
                                "/data' XDG_CACHE_HOME='" + h + "/cache' timeout -k 10 300 '" +
                                ZOLRT_PATH + "' --headless '" + folder.at("patch.zolpat") +
                                "' 2>/dev/null";
    std::vector<std::string> lines;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return {"no run"};
    std::string out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    int status = pclose(pipe);
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line != "MIDI is off: no ALSA sequencer was found") lines.push_back(line);
    if (status != 0) lines.push_back("exit status " + std::to_string(status));
    return lines;
}

struct Case {
    const char *name;
    Patch patch;
    std::vector<std::string> console;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class ScriptobjRun : public testing::TestWithParam<Case> {};

TEST_P(ScriptobjRun, PrintsTheExpectedConsole)
{
    EXPECT_EQ(GetParam().console, console_of(GetParam().patch));
}

std::string case_name(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

// A script that reports what it was made with.
const Script arguments_script{"args.js",
                              "post(JSON.stringify(scriptobjarguments), inlets, outlets);\n"};

const Case construction_cases[] = {
    // Cords show the box's inlets and outlets: one past the last is refused.
    {"NoArgumentsGiveOneInletAndOneOutlet",
     {{}, {"scriptobj", "print", "loadbang"}, {{1, 0, 2, 0}, {1, 1, 2, 0}, {3, 0, 1, 1}}},
     {"error: scriptobj: patchcord inlet out of range: deleting patchcord",
      "error: scriptobj: patchcord outlet out of range: deleting patchcord",
      "warning: jpatcher: patch.zolpat: skipped 0 boxes and 2 cords (first: cord 2 has outlet 1 "
      "of a box with 1)"}},
    // A box without script has no function for what reaches it.
    {"TwoAndThreeGiveTwoOutletsAndThreeInlets",
     {{}, {"scriptobj 2 3", "print", "loadbang"},
      {{1, 1, 2, 0}, {1, 2, 2, 0}, {3, 0, 1, 2}, {3, 0, 1, 3}}},
     {"error: scriptobj: patchcord inlet out of range: deleting patchcord",
      "error: scriptobj: patchcord outlet out of range: deleting patchcord",
      "warning: jpatcher: patch.zolpat: skipped 0 boxes and 2 cords (first: cord 2 has outlet 2 "
      "of a box with 2)",
      "error: scriptobj: scriptobj: no function bang []"}},
    // A box made without a script compiles one by name later: its arguments stay [""].
    {"NoArgumentsGiveAnArrayOfOneEmptyString",
     {{arguments_script}, {"scriptobj", "loadbang", "t args.js", "prepend compile"},
      {{2, 0, 3, 0}, {3, 0, 4, 0}, {4, 0, 1, 0}}},
     {"[\"\"] 1 1"}},
    {"ArgumentsArrayHoldsTheNameAndTheConvertedArguments",
     {{arguments_script}, {"scriptobj args.js 1 bar 2.5"}, {}},
     {"[\"args.js\",1,\"bar\",2.5] 1 1"}},
    {"NameWithoutSuffixFindsTheScript",
     {{arguments_script}, {"scriptobj args"}, {}},
     {"[\"args\"] 1 1"}},
    {"MissingFileIsSaidAndTheBoxStillHasItsOutlets",
     {{}, {"scriptobj nothere.js", "print"}, {{1, 0, 2, 0}}},
     {"error: scriptobj: can't find file nothere.js"}},
    {"TopLevelInletsMakeTheBoxWithThatMany",
     {{{"four.js", "inlets = 4;\nfunction msg_int(n) { post(inlet, n); }\n"}},
      {"scriptobj four.js", "loadbang", "t 7"},
      {{2, 0, 3, 0}, {3, 0, 1, 3}}},
     {"3 7"}},
    {"NoOutletsAskedStillGivesOneAtConstruction",
     {{{"none.js", "outlets = 0;\nfunction loadbang() { outlet(0, 1); }\n"}},
      {"scriptobj none.js", "print"},
      {{1, 0, 2, 0}}},
     {"print: 1"}},
    // The recompile takes the outlet away; the script file is read again from disk.
    {"NoOutletsAskedLeavesNoneAfterTheNextCompile",
     {{{"none.js", "outlets = 0;\nfunction bang() { outlet(0, 1); }\n"}},
      {"scriptobj none.js", "print", "loadbang", "t b compile b"},
      {{1, 0, 2, 0}, {3, 0, 4, 0}, {4, 0, 1, 0}, {4, 1, 1, 0}, {4, 2, 1, 0}}},
     {"print: 1", "error: scriptobj: bad outlet index 0 [none.js]"}},
    // Three inlets at first, two after the recompile: the cord into the third goes with it.
    // Numbers kept by the box's object count the runs.
    {"RecompileTakesAwayTheInletsNoLongerAskedFor",
     {{{"lets.js", "runs = typeof runs == 'number' ? runs + 1 : 1;\n"
                   "inlets = runs == 1 ? 3 : 2;\n"
                   "function msg_int(n) { post(inlet, n, runs); }\n"}},
      {"scriptobj lets.js", "loadbang", "t b b compile b", "t 7", "t 8", "t 9"},
      {{2, 0, 3, 0}, {3, 3, 4, 0}, {4, 0, 1, 2}, {3, 2, 1, 0}, {3, 1, 5, 0}, {5, 0, 1, 2},
       {3, 0, 6, 0}, {6, 0, 1, 1}}},
     {"2 7 1", "1 9 2"}},
    // What calls left on the box's object: its numbers stay for the next run, its objects and
    // functions go.
    {"RecompileDropsObjectsAndKeepsNumbers",
     {{{"keep.js", "function bang() { this.held = {}; this.count = 1; this.f = function() {}; }\n"
                   "function report() { post(typeof this.held, typeof this.count, typeof this.f); }\n"}},
      {"scriptobj keep.js", "loadbang", "t report compile b"},
      {{2, 0, 3, 0}, {3, 0, 1, 0}, {3, 1, 1, 0}, {3, 2, 1, 0}}},
     {"undefined number undefined"}},
    // Also a private one: the box itself calls it as it goes, at the end of the run.
    {"NotifydeletedIsCalledWhenTheBoxGoes",
     {{{"bye.js", "function notifydeleted() { post('gone', messagename); }\n"
                  "notifydeleted.local = 0;\n"}},
      {"scriptobj bye.js"},
      {}},
     {"gone notifydeleted"}},
    {"StoredStateIsReplayedInOrderAfterTheFirstRun",
     {{{"state.js", "post('run');\nfunction anything() { post(messagename, arrayfromargs(arguments)); }\n"
                    "function arrayfromargs(a) { return Array.prototype.slice.call(a).join(' '); }\n"}},
      {"scriptobj state.js"},
      {},
      "\"embedstate\": [[\"first\", 1, \"a b\"], [\"second\", 2.5]]"},
     {"run", "first 1 a b", "second 2.5"}},
};

// Stored state and counts of the wrong kind: skipped, and the box made.
const Case hostile_cases[] = {
    {"StoredStateOfTheWrongKindIsSkipped",
     {{{"state.js", "post('run');\nfunction first(n) { post('first', n); }\n"}},
      {"scriptobj state.js"},
      {},
      "\"embedstate\": [5, [], [\"first\", 1], [2, 3], \"first\"]"},
     {"run", "first 1"}},
    {"StoredStateThatIsNoListIsSkipped",
     {{{"state.js", "post('run');\n"}}, {"scriptobj state.js"}, {}, "\"embedstate\": 5"},
     {"run"}},
    {"NegativeCountsGiveOneInletAndOneOutlet",
     {{}, {"scriptobj -5 -3", "print", "loadbang"}, {{1, 0, 2, 0}, {1, 1, 2, 0}, {3, 0, 1, 1}}},
     {"error: scriptobj: patchcord inlet out of range: deleting patchcord",
      "error: scriptobj: patchcord outlet out of range: deleting patchcord",
      "warning: jpatcher: patch.zolpat: skipped 0 boxes and 2 cords (first: cord 2 has outlet 1 "
      "of a box with 1)"}},
    {"FilenameOfTheWrongKindLoadsNothing",
     {{}, {"scriptobj"}, {}, "\"filename\": 12"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Hostile, ScriptobjRun, testing::ValuesIn(hostile_cases), case_name);

INSTANTIATE_TEST_SUITE_P(Construction, ScriptobjRun, testing::ValuesIn(construction_cases),
                         case_name);

// A sender box whose loadbang runs sends (it may keep what it sent in o), cord to a receiver
// box of the script receive, cord to a print box.
Patch sending(const std::string &sends, const std::string &receive, const std::string &after = "")
{
    return {{{"send.js", "var o = {tag: 'mine'};\nfunction loadbang() {\n" + sends + "\n" +
                             after + "\n}\n"},
             {"recv.js", receive}},
            {"scriptobj send.js", "scriptobj recv.js", "print"},
            {{1, 0, 2, 0}, {2, 0, 3, 0}}};
}

// What a receiver posts: the function's name and its arguments.
std::string reporting(const std::vector<std::string> &functions)
{
    std::string text;
    for (const std::string &f : functions)
        text += "function " + f + "() { post('" + f +
                "', Array.prototype.slice.call(arguments).join(' ')); }\n";
    return text;
}

const Case dispatch_cases[] = {
    {"IntToOnlyMsgFloatCallsMsgFloat", sending("outlet(0, 5);", reporting({"msg_float"})),
     {"msg_float 5"}},
    {"FloatToOnlyMsgIntCallsMsgIntTruncated", sending("outlet(0, 2.7);", reporting({"msg_int"})),
     {"msg_int 2"}},
    {"FloatToOnlyListCallsList", sending("outlet(0, 2.7);", reporting({"list"})), {"list 2.7"}},
    {"IntToListAndMsgFloatCallsMsgFloat",
     sending("outlet(0, 3);", reporting({"list", "msg_float"})), {"msg_float 3"}},
    {"ListToOnlyMsgIntCallsMsgIntWithAll",
     sending("outlet(0, [1, 2, 3]);", reporting({"msg_int"})), {"msg_int 1 2 3"}},
    // More arguments than the engine's call entry holds inline: the same values, the same this.
    {"ManyArgumentsArriveWholeOnTheBoxObject",
     sending("outlet(0, 'foo', 1, 2.5, 'a', o, null, [6, 7], 8);",
             "function foo(a, b, c, d, e, f, g, h) {\n"
             "  post(arguments.length, this.inlets, a, b, c, d.tag, e === null, f, g, h);\n}\n"),
     {"8 1 1 2.5 a mine true 6 7 8"}},
    {"ListOfASymbolWithoutListOrAnythingIsSaid",
     sending("outlet(0, 'list', 'foo', 2);", reporting({"msg_int"})),
     {"error: scriptobj: scriptobj: no function list [recv.js]"}},
    {"MessageWithoutFunctionGoesToAnythingWithItsName",
     sending("outlet(0, 'foo', 1);",
             "function anything(n) { post('anything', messagename, n); }\n"),
     {"anything foo 1"}},
    {"MessageWithNoFunctionAndNoFallbackIsSaid",
     sending("outlet(0, 'foo', 1);", reporting({"bar"})),
     {"error: scriptobj: scriptobj: no function foo [recv.js]"}},
    {"PrivateFunctionIsRefusedFromOutsideAndCalledFromTheBox",
     sending("outlet(0, 'secret', 1);",
             "function secret() { post('secret'); }\nsecret.local = 0;\n"
             "function loadbang() { post('loadbang'); }\nloadbang.local = 1;\n"),
     {"loadbang", "error: scriptobj: function secret is private [recv.js]"}},
    // From the scheduler's clock, and by the third inlet; the first tick ends the run.
    {"MessageFromTheSchedulerReadsItsInlet",
     {{{"clock.js", "inlets = 3;\nvar n = 0;\n"
                    "function msg_int(v) { if (n++ == 0) { post(inlet, v, messagename); "
                    "outlet(0, 1); } }\n"}},
      {"loadbang", "metro 5", "t 9", "scriptobj clock.js", "if $i1 >= 1 then send zol quit"},
      {{1, 0, 2, 0}, {2, 0, 3, 0}, {3, 0, 4, 2}, {4, 0, 5, 0}}},
     {"2 9 msg_int"}},
    // The same with the scheduler in its own thread: the message is moved to the main thread
    // with its inlet.
    {"MessageFromTheSchedulerThreadReadsItsInlet",
     {{{"clock.js", "inlets = 3;\nvar n = 0;\n"
                    "function msg_int(v) { if (n++ == 0) { post(inlet, v, messagename); "
                    "outlet(0, 1); } }\n"}},
      {"loadbang", "metro 5", "t 9", "scriptobj clock.js", "if $i1 >= 1 then send zol quit"},
      {{1, 0, 2, 0}, {2, 0, 3, 0}, {3, 0, 4, 2}, {4, 0, 5, 0}},
      "",
      {{"zolpreferences.zolpref", "{\"preferences\": {\"overdrive\": 1}}\n"}}},
     {"2 9 msg_int"}},
    // A getter that throws while the box looks the name up: reported, and nothing called.
    {"LookupThatThrowsIsReportedAndCallsNothing",
     {{{"getter.js",
        "function bang() {\n  Object.defineProperty(this, 'foo', {get: function() {\n"
        "    throw new Error('no foo here'); }, configurable: true});\n}\n"
        "function anything() { post('anything', messagename); }\n"}},
      {"scriptobj getter.js", "loadbang", "t foo b"},
      {{2, 0, 3, 0}, {3, 1, 1, 0}, {3, 0, 1, 0}}},
     {"error: scriptobj: getter.js: Javascript Error: no foo here, line 3"}},
    {"ErrorInsideACalledFunctionIsReportedWithItsLine",
     sending("outlet(0, 'bang');", "function bang() {\n  nothing();\n}\n"),
     {"error: scriptobj: recv.js: Javascript ReferenceError: nothing is not defined, line 2",
      "error: scriptobj: error calling function bang [recv.js]"}},
};

INSTANTIATE_TEST_SUITE_P(Dispatch, ScriptobjRun, testing::ValuesIn(dispatch_cases), case_name);

const Case conversion_cases[] = {
    {"ArrayWithUndefinedSendsTheUndefinedSymbol",
     sending("outlet(0, 'x', [1, undefined, 2]);", reporting({"x"})), {"x 1 <undefined> 2"}},
    {"ArrayWithUndefinedIsAListWithTheUndefinedSymbol",
     {{{"send.js", "function loadbang() { outlet(0, [1, undefined, 2]); }\n"}},
      {"scriptobj send.js", "print"},
      {{1, 0, 2, 0}}},
     {"print: 1 <undefined> 2"}},
    {"TrueSendsOne", sending("outlet(0, true);", reporting({"msg_int"})), {"msg_int 1"}},
    {"MessageWithAnArrayIsFlattened",
     sending("outlet(0, 'foo', [1, 2]);", reporting({"foo"})), {"foo 1 2"}},
    {"UndefinedSendsNothing", sending("outlet(0, undefined);", reporting({"anything"})), {}},
    {"ObjectReachesAnotherBoxAsItself",
     sending("outlet(0, 'foo', o); outlet(0, 'foo', o);",
             "function foo(x) { post(x.tag); x.tag = 'changed'; }\n", "post(o.tag);"),
     {"mine", "changed", "changed"}},
    // One pair, two receivers: each gets the one object, so the second sees the first's mark.
    {"ObjectReachesTwoReceiversAsItself",
     {{{"send.js", "var o = {seen: 0};\n"
                   "function loadbang() { outlet(0, 'foo', o); post('sender', o.seen); }\n"},
       {"recv.js", "function foo(x) { x.seen++; post('receiver', x.seen); }\n"}},
      {"scriptobj send.js", "scriptobj recv.js", "scriptobj recv.js"},
      {{1, 0, 2, 0}, {1, 0, 3, 0}}},
     {"receiver 1", "receiver 2", "sender 2"}},
    {"ArrayInsideAnArrayTravelsAsAnObject",
     sending("outlet(0, 'foo', [[1, 2], 3]);",
             "function foo(a, b) { post(a.join('+'), b); }\n"),
     {"1+2 3"}},
    {"ObjectAloneArrivesAsALargeNumber",
     sending("outlet(0, o);",
             "function scriptobjobject(h) { post(typeof h, h > 4294967296); }\n"),
     {"number true"}},
    // Null's own handle included: a box issues it only when it sends null.
    {"TypedReferencePairIsPlainAtoms",
     sending("outlet(0, 'foo', 'scriptobjobject', 12345); outlet(0, 'foo', 'scriptobjobject', "
             "4294967297); outlet(0, 'foo', 'scriptobjobject', 4294967296);",
             "function foo(a, b) { post(typeof a, a, b); }\n"),
     {"string scriptobjobject 12345", "string scriptobjobject 4294967297",
      "string scriptobjobject 4294967296"}},
    {"NullTravelsAsNull",
     sending("outlet(0, 'foo', null, [null]);",
             "function foo(a, b) { post(a === null, b === null); }\n"),
     {"true true"}},
    {"LongListIsCut",
     sending("var a = []; for (var i = 0; i < 20000; ++i) a.push(i); outlet(0, 'foo', a);",
             "function foo() { post(arguments.length, arguments[16382]); }\n"),
     {"16383 16382"}},
    {"BadOutletIndexIsSaid",
     sending("outlet(1, 5); outlet(-1, 5); outlet('a', 5);", reporting({"msg_int"})),
     {"error: scriptobj: bad outlet index 1 [send.js]",
      "error: scriptobj: bad outlet index -1 [send.js]"}},
};

INSTANTIATE_TEST_SUITE_P(Conversion, ScriptobjRun, testing::ValuesIn(conversion_cases), case_name);

const Case integer_cases[] = {
    // An integer beyond 32 bits is a double in the script, so it goes back out as a float.
    {"WideIntegerArrivesAsADouble",
     {{{"wide.js", "function msg_int(n) { outlet(0, n); }\n"}},
      {"loadbang", "t 4294967296", "scriptobj wide.js", "print"},
      {{1, 0, 2, 0}, {2, 0, 3, 0}, {3, 0, 4, 0}}},
     {"print: 4294967296.000000"}},
    {"ErrorOnTheFirstLineIsLineOne",
     {{{"bad.js", "var x = ;\n"}}, {"scriptobj bad.js"}, {}},
     {"error: scriptobj: bad.js: Javascript SyntaxError: expected expression, got ';', line 1",
      "error: scriptobj:  source line: var x = ;"}},
};

INSTANTIATE_TEST_SUITE_P(Atoms, ScriptobjRun, testing::ValuesIn(integer_cases), case_name);

// Counts no box can have are not taken; a line too long to show is cut, whole characters only.
TEST(ScriptobjHostile, CountsOutOfReachAndLongSourceLines)
{
    EXPECT_EQ((std::vector<std::string>{"1 1", "1024"}),
              console_of({{{"huge.js", "inlets = 1e9; outlets = NaN; post(inlets, outlets);\n"
                                       "inlets = 5000; outlets = -3;\n"},
                           {"count.js", "inlets = 5000; post(inlets > 1000 ? 1024 : 0);\n"}},
                          {"scriptobj huge.js", "scriptobj count.js"},
                          {}}));
    // The engine shows a piece of a long line around the fault: at most 255 bytes of it, its
    // characters whole.
    const std::string line = "var x = '" + std::string(600, 'a') + "\u00e9' +;";
    std::vector<std::string> console =
        console_of({{{"long.js", line + "\n"}}, {"scriptobj long.js"}, {}});
    ASSERT_EQ(2u, console.size());
    const std::string lead = "error: scriptobj:  source line: ";
    ASSERT_EQ(lead, console[1].substr(0, lead.size()));
    const std::string shown = console[1].substr(lead.size());
    EXPECT_LE(shown.size(), 255u);
    EXPECT_NE(std::string::npos, line.find(shown)) << shown;
}

}  // namespace scriptobj_test
}  // namespace

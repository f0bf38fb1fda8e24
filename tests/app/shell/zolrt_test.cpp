// SPDX-License-Identifier: GPL-3.0-or-later
/* The real zolrt program, headless: the banner first and the quitting line last on the
   debugger output, the signal engine loaded quietly from beside the program (an install
   without it reports it once on the console), bad arguments
   reported without stopping the run, and no question that waits for an answer. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/shell/startup.h"
#include "support/temp_folder.h"
#include "support/false_restrict.h"

namespace {
namespace zolrt_test {

struct ZolrtRun {
    int status = -1;
    std::string out;   // the console
    std::string err;   // the debugger output
};

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t count_lines(const std::string &text, const std::string &line)
{
    size_t n = 0;
    for (const std::string &each : lines_of(text)) n += each == line;
    return n;
}

// Runs zolrt headless with arguments (already quoted for the shell); environment goes before
// the program, as env takes it. With mode "" the run is windowed.
ZolrtRun run_zolrt(const std::string &arguments, const std::string &program = ZOLRT_PATH,
                   const std::string &environment = "", const std::string &mode = "--headless")
{
    char pattern[] = "/tmp/zolrt_err_XXXXXX";
    int fd = mkstemp(pattern);
    ZolrtRun run;
    if (fd < 0) return run;
    close(fd);
    std::string command = "env -u ZOL_LOGGING " + environment + " '" + program +
                          "' " + mode + " " + arguments + " 2>" + pattern;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe) {
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
        int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream err(pattern);
    std::stringstream text;
    text << err.rdbuf();
    run.err = text.str();
    std::remove(pattern);
    return run;
}

TEST(Zolrt, HeadlessRunOfTheExampleStartsAndQuitsInOrder)
{
    ZolrtRun run = run_zolrt(std::string("'") + ZOL_EXAMPLES_DIR + "/hello.zolpat'");
    EXPECT_EQ(0, run.status);
    std::vector<std::string> debug = lines_of(run.err);
    ASSERT_GE(debug.size(), 2u);
    EXPECT_EQ(std::string("Zol is starting: ") + zol_versiontext(), debug.front());
    EXPECT_NE(std::string::npos, debug.front().find("(64-bit linux"));
    EXPECT_EQ("Zol is quitting", debug.back());
    // The signal engine is found beside the program and starts quietly.
    EXPECT_EQ(0u, count_lines(run.out, "unable to load libZolAudio.so!"));
    EXPECT_EQ(0u, count_lines(run.err, "Zol: unable to open " ZOL_EXAMPLES_DIR "/hello.zolpat"));
    // Without a sequencer device the MIDI driver is unusable, and start-up says so once, as a
    // notice: the driver is there, so nothing is missing.
    const std::string no_midi = "MIDI is off: no ALSA sequencer was found";
    bool sequencer = std::filesystem::exists("/dev/snd/seq");
    EXPECT_EQ(sequencer ? 0u : 1u, count_lines(run.out, no_midi));
    EXPECT_EQ(0u, count_lines(run.out, "error: No midi driver folder or default driver"));
    // The bundled example only uses classes that exist: loading it posts no error.
    for (const std::string &line : lines_of(run.out)) {
        EXPECT_NE(0u, line.rfind("error:", 0)) << line;
    }
}

TEST(Zolrt, BadArgumentsAreReportedAndTheRunGoesOn)
{
    // The shell is sh: printf makes the two bytes that are not UTF-8.
    ZolrtRun run = run_zolrt("'' /no/such/folder/x.zolpat \"$(printf '\\377\\376')\"");
    EXPECT_EQ(1, run.status);  // none of the documents it was given could be opened
    EXPECT_EQ(1u, count_lines(run.err, "Zol: unable to open "));
    EXPECT_EQ(1u, count_lines(run.err, "Zol: unable to open /no/such/folder/x.zolpat"));
    EXPECT_EQ(1u, count_lines(run.err, "Zol: unable to open \xff\xfe"));
    std::vector<std::string> debug = lines_of(run.err);
    ASSERT_FALSE(debug.empty());
    EXPECT_EQ("Zol is quitting", debug.back());
}

// A file that is no patcher is named with what is wrong with it; a headless run that could open
// none of its documents ends with a failing code, one that opened any of them does not.
TEST(Zolrt, DocumentsThatAreNoPatcherAreNamedAndFailTheRun)
{
    TempFolder folder;
    folder.addFile("empty.zolpat", "");
    folder.addFile("array.zolpat", "[1, 2]");
    const std::string hello = std::string("'") + ZOL_EXAMPLES_DIR + "/hello.zolpat'";
    ZOL_FALSE_RESTRICT_BEGIN
    const std::string bad = "'" + folder.at("empty.zolpat") + "' '" + folder.at("array.zolpat") +
                            "'";
    ZOL_FALSE_RESTRICT_END
    struct Case { std::string arguments; int status; };
    const Case cases[] = {{bad, 1}, {bad + " " + hello, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        ZolrtRun run = run_zolrt(c.arguments);
        EXPECT_EQ(c.status, run.status);
        EXPECT_EQ(1u, count_lines(run.out, "error: empty.zolpat: not a patcher: the file is empty"))
            << run.out;
        EXPECT_EQ(1u, count_lines(run.out,
                                  "error: array.zolpat: not a patcher: it holds a JSON array, "
                                  "not a patcher"));
    }
}

// A message file runs its messages: each goes to the receiver it names, one that names nobody
// is reported by name, and the run succeeds when any of them reached a receiver, whether its
// first word names the application or not.
TEST(Zolrt, MessageFilesRunTheirMessagesAndNameMissingReceivers)
{
    TempFolder folder;
    const std::string shown = "unbound_name value 0 (0)";
    const std::string missing = "error: nobody_here: no such object";
    struct Case { const char *text; int status; size_t shown; size_t missing; };
    const Case cases[] = {
        {"zol printsymvalue unbound_name;\n", 0, 1, 0},
        {"; zol printsymvalue unbound_name;\n", 0, 1, 0},
        {"nobody_here hello;\nzol printsymvalue unbound_name;\n", 0, 1, 1},
        {"zol printsymvalue unbound_name;\nnobody_here 1 2;\n", 0, 1, 1},
        {"nobody_here hello;\n", 1, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        folder.addFile("messages.txt", c.text);
        ZolrtRun run = run_zolrt("'" + folder.at("messages.txt") + "'");
        EXPECT_EQ(c.status, run.status);
        EXPECT_EQ(c.shown, count_lines(run.out, shown)) << run.out;
        EXPECT_EQ(c.missing, count_lines(run.out, missing)) << run.out;
    }
}

// Without --headless and with no display to open, the run says how to run without one and
// fails instead of waiting for ever. The timeout only guards against the old hang.
TEST(Zolrt, WindowedRunWithoutADisplaySaysSoAndFails)
{
    TempFolder folder;
    folder.addFolder("home");
    const std::string home = folder.at("home");
    ZolrtRun run = run_zolrt("", "timeout", "-u WAYLAND_DISPLAY DISPLAY=:65000 HOME='" + home +
                                                "' ZOL_HOME='" + home + "' XDG_RUNTIME_DIR='" +
                                                home + "'",
                             std::string("-k 10 120 '") + ZOLRT_PATH + "'");
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(1u, count_lines(run.err,
                              "zolrt: no display could be opened; --headless runs without one"))
        << run.err;
}

// Position of the first line that starts with text, or -1.
long line_starting(const std::vector<std::string> &lines, const std::string &text)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(text, 0) == 0) return static_cast<long>(i);
    }
    return -1;
}

// An installed runtime of its own: the program copied into a fresh folder (it still finds the
// library of the build), the user's folders in the same place, so nothing real is read.
class ZolrtInstall : public testing::Test {
protected:
    void SetUp() override
    {
        folder.addFolder("app/init");
        folder.addFolder("app/extensions");
        folder.addFolder("home");
        std::filesystem::copy_file(ZOLRT_PATH, folder.at("app/zolrt"));
        std::filesystem::permissions(folder.at("app/zolrt"),
                                     std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        const std::string home = folder.at("home");
        environment = "HOME='" + home + "' ZOL_HOME='" + home + "' XDG_CONFIG_HOME='" + home +
                      "/config' XDG_DATA_HOME='" + home + "/data' XDG_CACHE_HOME='" + home +
                      "/cache'";
    }
    ZolrtRun start() { return run_zolrt("", folder.at("app/zolrt"), environment); }
    TempFolder folder;
    std::string environment;
};

// The init file turns mirroring on, so the console lines that follow also reach the debugger
// output in the order they were posted: the missing audio engine (after the init folders),
// then the failing extension module (after the audio engine), both before the quit.
TEST_F(ZolrtInstall, InitFileAndExtensionModuleRunAtStartUpInOrder)
{
    folder.addFile("app/init/mirror.txt", "zol setmirrortoconsole 1;");
    std::filesystem::copy_file(std::string(ZOL_TEST_MODULE_DIR) + "/zol_loadtest_broken.zxt64",
                               folder.at("app/extensions/zol_loadtest_broken.zxt64"));
    ZolrtRun run = start();
    EXPECT_EQ(0, run.status);
    std::vector<std::string> debug = lines_of(run.err);
    ASSERT_GE(debug.size(), 2u);
    EXPECT_EQ(0, line_starting(debug, "Zol is starting: "));
    long audio = line_starting(debug, "unable to load libZolAudio.so!");
    long module = line_starting(debug, "invalid external zol_loadtest_broken");
    long language = line_starting(debug, "code: ");
    EXPECT_LT(0, audio);
    EXPECT_LT(audio, module);
    EXPECT_LT(module, language);
    EXPECT_EQ("Zol is quitting", debug.back());
    EXPECT_NE(std::string::npos, run.out.find("invalid external zol_loadtest_broken"));
}

// Without init or extensions files nothing is mirrored; a packaged application (its own
// collective beside the program) stops its second stage before the language report.
TEST_F(ZolrtInstall, PackagedApplicationSkipsTheLastSteps)
{
    struct Case {
        bool packaged;
        bool reported;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.packaged);
        if (c.packaged) folder.addFile("app/zolrt.zxc", "");
        ZolrtRun run = start();
        EXPECT_EQ(0, run.status);
        std::vector<std::string> debug = lines_of(run.err);
        ASSERT_FALSE(debug.empty());
        EXPECT_EQ(-1, line_starting(debug, "unable to load libZolAudio.so!"));
        EXPECT_EQ(c.reported, line_starting(debug, "code: ") >= 0);
        EXPECT_EQ("Zol is quitting", debug.back());
    }
}

// A language chosen in a run without windows offers the restart without waiting for an answer:
// the choice is saved for the next start, the warning posted, and the run goes on to quit.
TEST_F(ZolrtInstall, AChosenLanguageWaitsForNoAnswerWithoutWindows)
{
    folder.addFolder("app/resources/translations/fr");
    folder.addFile("app/init/language.txt", "zol translation fr;");
    ZolrtRun run = start();
    EXPECT_EQ(0, run.status);
    std::vector<std::string> debug = lines_of(run.err);
    ASSERT_FALSE(debug.empty());
    EXPECT_EQ("Zol is quitting", debug.back());
    size_t warnings = 0;
    for (const std::string &line : lines_of(run.out))
        warnings += line.find("Restart Zol to change Zol Translation.") != std::string::npos;
    EXPECT_EQ(1u, warnings) << run.out;
    std::string saved;
    std::error_code error;
    for (const auto &entry :
         std::filesystem::recursive_directory_iterator(folder.at("home"), error)) {
        if (entry.path().filename() != "translation2.zolpref") continue;
        saved = file_contents(entry.path());
    }
    EXPECT_NE(std::string::npos, saved.find("\"fr\"")) << saved;
}

// Hostile preferences files never keep a run from its patch nor from quitting: values that
// would stop the main thread's queue or mean nothing for their key keep their defaults with a
// warning naming the key, and a file far too big is refused unread. The timeout only guards
// against the old hang.
TEST_F(ZolrtInstall, HostilePreferencesFilesStillRunThePatchAndQuit)
{
    const std::string corpus = std::string(ZOL_CORPUS_DIR) + "/preferences/";
    struct Case { std::string file; std::string warning; };
    const Case cases[] = {
        {"null_throttle.zolpref", "setqueuethrottle: null, not a number"},
        {"zero_throttles.zolpref", "setqueuethrottle: out of range"},
        {"all_null.zolpref", "setqueuethrottle: null, not a number"},
        {"all_empty_objects.zolpref", "setqueuethrottle: not a number"},
        {"long_strings.zolpref", "setqueuethrottle: not a number"},
        {"", "bytes, more than a settings file may hold"},  // made below: 25 MB of keys
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string preferences = folder.at("home/zolpreferences.zolpref");
        if (c.file.empty()) {
            std::ofstream big(preferences);
            big << R"({"preferences" : {"setqueuethrottle" : null)";
            for (int i = 0; big && i < 1000000; ++i) big << ", \"key" << i << "\" : " << i;
            big << "}}";
        } else {
            std::filesystem::copy_file(corpus + c.file, preferences,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        ZOL_FALSE_RESTRICT_BEGIN
        ZolrtRun run = run_zolrt(std::string("'") + ZOL_EXAMPLES_DIR + "/hello.zolpat'", "timeout",
                                 environment, "-k 10 120 '" + folder.at("app/zolrt") +
                                                  "' --headless");
        ZOL_FALSE_RESTRICT_END
        EXPECT_EQ(0, run.status);
        EXPECT_EQ(1u, count_lines(run.out, "print: hello")) << run.out;
        size_t warned = 0;
        for (const std::string &line : lines_of(run.out))
            warned += line.rfind("warning: zolpreferences.zolpref", 0) == 0 &&
                      line.find(c.warning) != std::string::npos;
        EXPECT_EQ(1u, warned) << run.out;
        std::vector<std::string> debug = lines_of(run.err);
        ASSERT_FALSE(debug.empty());
        EXPECT_EQ("Zol is quitting", debug.back());
    }
}

// A print's lines reach standard output as "name: text", every one of them and in order, also
// when they come from the scheduler's own thread and the run quits right after the last.
TEST_F(ZolrtInstall, PrintedLinesAllReachStandardOutputInOrder)
{
    std::filesystem::copy_file(std::string(ZOL_TEST_MODULE_DIR) + "/zol_ticker.zxt64",
                               folder.at("app/extensions/zol_ticker.zxt64"));
    folder.addFile("ticker.zolpat", R"({"patcher": {"fileversion": 1,
        "rect": [100.0, 100.0, 400.0, 300.0],
        "boxes": [
            {"box": {"id": "obj-1", "zolclass": "newobj", "text": "zol_ticker 300",
                     "patching_rect": [20.0, 20.0, 80.0, 22.0]}},
            {"box": {"id": "obj-2", "zolclass": "newobj", "text": "print",
                     "patching_rect": [20.0, 80.0, 80.0, 22.0]}}],
        "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}}]}})");
    // With the scheduler on its own thread the run's idle check can see no clock while the
    // ticker's is firing and quit early: then the lines up to the quit must all be there.
    struct Case { const char *init; bool whole; };
    for (const Case &c : {Case{"", true}, Case{"zol overdrive 1;", false}}) {
        const char *init = c.init;
        SCOPED_TRACE(init);
        folder.addFile("app/init/scheduler.txt", init);
        ZOL_FALSE_RESTRICT_BEGIN
        ZolrtRun run = run_zolrt("'" + folder.at("ticker.zolpat") + "'", folder.at("app/zolrt"),
                                 environment);
        ZOL_FALSE_RESTRICT_END
        EXPECT_EQ(0, run.status);
        std::vector<std::string> printed;
        for (const std::string &line : lines_of(run.out))
            if (line.rfind("print: ", 0) == 0) printed.push_back(line);
        if (c.whole) {
            ASSERT_EQ(301u, printed.size()) << run.out;
        }
        ASSERT_FALSE(printed.empty()) << run.out;
        EXPECT_EQ("print: hello", printed.front());
        for (size_t i = 1; i < printed.size(); ++i)
            EXPECT_EQ("print: line " + std::to_string(i), printed[i]);
    }
}

// Golden runs: a document run headless in a home folder of its own prints exactly the lines
// of the ".expected" file beside it. The examples must also end with success; the hostile
// documents of the corpus may fail to open, but never crash or hang. Only the MIDI driver's
// line depends on the machine (whether it has a sequencer device), so it is left out.

struct GoldenCase {
    std::string name;
    std::string document;
    std::string expected;
    bool example;
};

void PrintTo(const GoldenCase &c, std::ostream *out)
{
    *out << c.document;
}

std::vector<GoldenCase> golden_cases(const std::string &folder, bool example)
{
    std::vector<GoldenCase> cases;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".expected") continue;
        std::filesystem::path document = entry.path();
        document.replace_extension(".zolpat");
        cases.push_back({entry.path().stem().string(), document.string(), entry.path().string(),
                         example});
    }
    std::sort(cases.begin(), cases.end(),
              [](const GoldenCase &a, const GoldenCase &b) { return a.name < b.name; });
    return cases;
}

// The first line where the two differ, or "" when they are the same.
std::string first_difference(const std::vector<std::string> &expected,
                             const std::vector<std::string> &actual)
{
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string want = i < expected.size() ? "\"" + expected[i] + "\"" : "no line";
        const std::string got = i < actual.size() ? "\"" + actual[i] + "\"" : "no line";
        if (want != got)
            return "line " + std::to_string(i + 1) + ": expected " + want + ", got " + got;
    }
    return "";
}

class ZolrtGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(ZolrtGolden, PrintsExactlyTheExpectedLines)
{
    const GoldenCase &c = GetParam();
    ASSERT_TRUE(std::filesystem::exists(c.document)) << c.document;
    TempFolder home;
    const std::string h = home.path();
    const std::string environment = "HOME='" + h + "' ZOL_HOME='" + h + "' XDG_CONFIG_HOME='" +
                                    h + "/config' XDG_DATA_HOME='" + h +
                                    "/data' XDG_CACHE_HOME='" + h + "/cache'";
    // The timeout only guards against a hang.
    ZolrtRun run = run_zolrt("'" + c.document + "'", "timeout", environment,
                             std::string("-k 10 300 '") + ZOLRT_PATH + "' --headless");
    if (c.example) {
        EXPECT_EQ(0, run.status);
    }
    EXPECT_TRUE(run.status == 0 || run.status == 1) << "exit status " << run.status;
    std::vector<std::string> debug = lines_of(run.err);
    ASSERT_FALSE(debug.empty());
    EXPECT_EQ("Zol is quitting", debug.back());
    std::vector<std::string> printed;
    for (const std::string &line : lines_of(run.out))
        if (line != "MIDI is off: no ALSA sequencer was found") printed.push_back(line);
    const std::string difference = first_difference(lines_of(file_contents(c.expected)), printed);
    EXPECT_EQ("", difference) << "whole output:\n" << run.out;
}

std::string golden_name(const testing::TestParamInfo<GoldenCase> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Examples, ZolrtGolden,
                         testing::ValuesIn(golden_cases(ZOL_EXAMPLES_DIR, true)), golden_name);
INSTANTIATE_TEST_SUITE_P(Corpus, ZolrtGolden,
                         testing::ValuesIn(golden_cases(ZOL_CORPUS_DIR, false)), golden_name);

// The comparison itself: the first line that differs is named, also when one side is longer.
TEST(ZolrtGoldenCompare, NamesTheFirstDifferentLine)
{
    struct Case { std::vector<std::string> expected, actual; std::string difference; };
    const Case cases[] = {
        {{"a", "b"}, {"a", "b"}, ""},
        {{"a", "b"}, {"a", "c"}, "line 2: expected \"b\", got \"c\""},
        {{"a"}, {"a", "b"}, "line 2: expected no line, got \"b\""},
        {{"a", "b"}, {"a"}, "line 2: expected \"b\", got no line"},
        {{""}, {}, "line 1: expected \"\", got no line"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.difference);
        EXPECT_EQ(c.difference, first_difference(c.expected, c.actual));
    }
}

}  // namespace zolrt_test
}  // namespace

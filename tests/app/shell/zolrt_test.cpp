// SPDX-License-Identifier: GPL-3.0-or-later
/* The real zolrt program, headless: the banner first and the quitting line last on the
   debugger output, the missing audio engine reported once on the console, and bad arguments
   reported without stopping the run. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/shell/startup.h"

namespace {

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

// Runs zolrt headless with arguments (already quoted for the shell).
ZolrtRun run_zolrt(const std::string &arguments)
{
    char pattern[] = "/tmp/zolrt_err_XXXXXX";
    int fd = mkstemp(pattern);
    ZolrtRun run;
    if (fd < 0) return run;
    close(fd);
    std::string command = "env -u ZOL_LOGGING " + std::string(ZOLRT_PATH) + " --headless " +
                          arguments + " 2>" + pattern;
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
    EXPECT_EQ(1u, count_lines(run.out, "unable to load ZolAudio.dll!"));
    EXPECT_EQ(0u, count_lines(run.err, "Zol: unable to open " ZOL_EXAMPLES_DIR "/hello.zolpat"));
}

TEST(Zolrt, BadArgumentsAreReportedAndTheRunGoesOn)
{
    // The shell is sh: printf makes the two bytes that are not UTF-8.
    ZolrtRun run = run_zolrt("'' /no/such/folder/x.zolpat \"$(printf '\\377\\376')\"");
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(1u, count_lines(run.err, "Zol: unable to open "));
    EXPECT_EQ(1u, count_lines(run.err, "Zol: unable to open /no/such/folder/x.zolpat"));
    EXPECT_EQ(1u, count_lines(run.err, "Zol: unable to open \xff\xfe"));
    std::vector<std::string> debug = lines_of(run.err);
    ASSERT_FALSE(debug.empty());
    EXPECT_EQ("Zol is quitting", debug.back());
}

}  // namespace

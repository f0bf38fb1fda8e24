// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/shell/startup.h"

namespace {

// Runs the real zolrt program headless and returns what it wrote to standard output.
std::string run_zolrt(const std::string &arguments, int *status)
{
    std::string command = std::string(ZOLRT_PATH) + " --headless " + arguments + " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    *status = pclose(pipe);
    return out;
}

TEST(Zolrt, HeadlessRunPostsBannerAndQuits)
{
    int status = -1;
    std::string out = run_zolrt("", &status);
    EXPECT_EQ(0, status);
    std::string banner = std::string("Zol is starting: ") + zol_versiontext() + "\n";
    EXPECT_EQ(banner + "Zol is quitting\n", out);
    EXPECT_NE(std::string::npos, banner.find("(64-bit linux"));
}

}  // namespace

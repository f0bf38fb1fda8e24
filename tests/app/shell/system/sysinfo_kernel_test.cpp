// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel's version triple, which leaves its outputs alone for a release without a leading
   number, and the system text in a caller's buffer and in the process's own. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/shell/system/sysinfo_internal.h"
#include "platform/sysinfo_os.h"
#include "zol_object.h"
#include "zol_sysinfo.h"

TEST(SysInfoKernel, VersionTripleOrNothing)
{
    struct Case { const char *release; bool read; int32_t major, minor, bugfix; };
    const Case cases[] = {
        {"6.1.0-18-amd64", true, 6, 1, 0},
        {"5.15", true, 5, 15, 0},
        {"", false, 0, 0, 0},
        {"abc", false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.release);
        sysinfo_setkernelrelease(c.release);
        int32_t major = -1, minor = -1, bugfix = -1;
        sysinfo_kernelversion(&major, &minor, &bugfix);
        EXPECT_EQ(c.read ? c.major : -1, major);
        EXPECT_EQ(c.read ? c.minor : -1, minor);
        EXPECT_EQ(c.read ? c.bugfix : -1, bugfix);
    }
    sysinfo_setkernelrelease(nullptr);
}

TEST(SysInfoKernel, SystemTextInBothBuffers)
{
    sysinfo_setkernelrelease("9.8.7-test");
    char buffer[256];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(1, sysinfo_os_version_string(buffer));
    const std::string want = sysinfo_gestalt_get_systemversion()->s_name;
    EXPECT_EQ(want, buffer);
    EXPECT_NE(std::string::npos, want.find("9.8.7-test"));
    EXPECT_EQ(want, sysinfo_os_text());
    EXPECT_EQ(0, sysinfo_os_version_string(nullptr));
    sysinfo_setkernelrelease(nullptr);
}

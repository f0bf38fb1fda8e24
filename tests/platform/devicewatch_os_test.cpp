// SPDX-License-Identifier: GPL-3.0-or-later
/* The device-node watch, on a folder of the test's own: entries made and removed count,
   writes to an entry do not, and a folder that is not there gives no descriptor. Readiness is
   waited for with poll() on the descriptor, with a long deadline only against a hang. */
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/devicewatch_os.h"
#include "support/temp_folder.h"

namespace {
namespace devicewatch_os_test {

bool ready(int32_t fd, int timeout_ms)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeout_ms) == 1;
}

TEST(DeviceWatch, CountsEntriesMadeAndRemoved)
{
    TempFolder folder;
    const int32_t fd = devicewatch_os_open(folder.path().c_str());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(0, devicewatch_os_drain(fd));  // nothing yet, and no wait
    struct Step {
        const char *what;
        int expected;
    };
    const Step steps[] = {{"make one", 1}, {"make two more", 2}, {"write to one", 0},
                          {"remove all three", 3}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        const std::string what = s.what;
        if (what == "make one") folder.addFile("sda");
        if (what == "make two more") {
            folder.addFile("sdb");
            folder.addFile("sdc");
        }
        if (what == "write to one") folder.addFile("sda", "data");
        if (what == "remove all three")
            for (const char *name : {"sda", "sdb", "sdc"}) std::remove(folder.at(name).c_str());
        if (s.expected > 0) { ASSERT_TRUE(ready(fd, 10000)); }
        int got = 0;
        // Events of one step may arrive in more than one read.
        while (got < s.expected && ready(fd, 10000)) got += devicewatch_os_drain(fd);
        EXPECT_EQ(s.expected, got + devicewatch_os_drain(fd));
    }
    devicewatch_os_close(fd);
}

TEST(DeviceWatch, NoFolderNoDescriptor)
{
    EXPECT_EQ(-1, devicewatch_os_open("/no/such/folder/for/devices"));
    EXPECT_EQ(-1, devicewatch_os_open(nullptr));
    EXPECT_EQ(0, devicewatch_os_drain(-1));
    devicewatch_os_close(-1);  // harmless
}

}  // namespace devicewatch_os_test
}  // namespace

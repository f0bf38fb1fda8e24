// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether a file is a program of this machine, read from its ELF header: this program itself,
   and headers that differ from it in one field each. */
#include <gtest/gtest.h>

#include <elf.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/process_os.h"
#include "support/temp_folder.h"

namespace {
namespace process_os_test {

namespace {

std::string own_header()
{
    std::ifstream file("/proc/self/exe", std::ios::binary);
    std::string header(64, '\0');
    file.read(header.data(), static_cast<std::streamsize>(header.size()));
    return header;
}

TEST(ProcessOs, FitsArchReadsTheElfHeader)
{
    const std::string own = own_header();
    struct Case {
        const char *what;
        size_t offset;  // the byte changed; npos: none
        char value;
        size_t length;  // bytes written
        bool want;
    };
    const size_t none = std::string::npos;
    const Case cases[] = {
        {"this program", none, 0, 64, true},
        {"other word size", EI_CLASS, ELFCLASS32, 64, false},
        {"other byte order", EI_DATA, ELFDATA2MSB, 64, false},
        {"other processor", EI_NIDENT + 2, 0x7f, 64, false},
        {"not ELF", 1, 'X', 64, false},
        {"cut short", none, 0, 10, false},
        {"empty", none, 0, 0, false},
    };
    TempFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string header = own;
        if (c.offset != none) header[c.offset] = c.value;
        folder.addFile("program", header.substr(0, c.length));
        EXPECT_EQ(c.want, os_file_fitsarch(folder.at("program").c_str()));
    }
    EXPECT_FALSE(os_file_fitsarch(folder.at("missing").c_str()));
    EXPECT_FALSE(os_file_fitsarch(nullptr));
}

TEST(ProcessOs, ProcessesThatDoNotExistHaveEnded)
{
    EXPECT_EQ(1, os_process_waitended(0, -1));
    EXPECT_FALSE(os_process_state(0).running);
    EXPECT_FALSE(os_process_state(-5).running);
    EXPECT_TRUE(os_process_state(static_cast<int32_t>(getpid())).running);
    EXPECT_EQ(0, os_process_waitended(static_cast<int32_t>(getpid()), 0));
}

}  // namespace

}  // namespace process_os_test
}  // namespace

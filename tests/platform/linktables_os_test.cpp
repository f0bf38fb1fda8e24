// SPDX-License-Identifier: GPL-3.0-or-later
/* The loader's tables given back once a program is linked: the pages of the segment holding a
   library's dynamic symbol table leave the process, and look-ups through them (a symbol asked
   for by name, a library opened afterwards) still find what they found before; the libraries'
   code given back likewise, and still runs. */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/linktables_os.h"
#include "zol_object.h"

namespace {
namespace linktables_os_test {

struct Segment {
    uintptr_t begin = 0;
    uintptr_t end = 0;
};

// The segment of the library holding object_new that a test looks at: read-only and starting
// at the file's first byte, where linkers put the dynamic symbol table; or its code.
template <bool code> int find_segment(dl_phdr_info *info, size_t, void *data)
{
    auto *segment = static_cast<Segment *>(data);
    Dl_info where{};
    if (!dladdr(reinterpret_cast<void *>(&object_new), &where)) return 0;
    if (reinterpret_cast<uintptr_t>(where.dli_fbase) != info->dlpi_addr) return 0;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD) continue;
        const bool wanted = code ? (header.p_flags & PF_X) != 0
                                 : header.p_offset == 0 && !(header.p_flags & (PF_W | PF_X));
        if (!wanted) continue;
        segment->begin = (info->dlpi_addr + header.p_vaddr) & ~(page - 1);
        segment->end = (info->dlpi_addr + header.p_vaddr + header.p_filesz + page - 1) & ~(page - 1);
        return 1;
    }
    return 0;
}

// Pages of [begin, end) mapped into this process now (the present bit of /proc/self/pagemap).
size_t present_pages(const Segment &segment)
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    FILE *map = std::fopen("/proc/self/pagemap", "rb");
    if (!map) return SIZE_MAX;
    const size_t count = (segment.end - segment.begin) / page;
    std::vector<uint64_t> entries(count);
    size_t present = SIZE_MAX;
    if (std::fseek(map, static_cast<long>(segment.begin / page * sizeof(uint64_t)), SEEK_SET) == 0 &&
        std::fread(entries.data(), sizeof(uint64_t), count, map) == count) {
        present = 0;
        for (uint64_t entry : entries) present += (entry >> 63) & 1;
    }
    std::fclose(map);
    return present;
}

TEST(LinkTablesOs, TheSymbolTablesPagesLeaveAndLookUpsStillFindTheirSymbols)
{
    Segment segment;
    dl_iterate_phdr(find_segment<false>, &segment);
    ASSERT_LT(segment.begin, segment.end) << "the runtime library has no read-only first segment";
    const size_t pages = (segment.end - segment.begin) / static_cast<size_t>(sysconf(_SC_PAGESIZE));

    // Bring every page of the segment in, as the loader's look-ups do.
    volatile unsigned char sum = 0;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    for (uintptr_t at = segment.begin; at < segment.end; at += page)
        sum = static_cast<unsigned char>(sum + *reinterpret_cast<const unsigned char *>(at));
    // All were read in; under memory pressure the system may already have dropped a few.
    ASSERT_GE(present_pages(segment), pages * 3 / 4);

    EXPECT_GE(os_linktables_giveback(), pages * page);
    // Only what the check itself reads back (the program headers' page) may be in again.
    EXPECT_LE(present_pages(segment), pages / 4);

    struct Lookup {
        const char *name;
        void *expected;
    };
    const Lookup lookups[] = {
        {"object_new", reinterpret_cast<void *>(&object_new)},
        {"gensym", reinterpret_cast<void *>(&gensym)},
        {"os_linktables_giveback", reinterpret_cast<void *>(&os_linktables_giveback)},
    };
    for (const Lookup &lookup : lookups) {
        EXPECT_EQ(dlsym(RTLD_DEFAULT, lookup.name), lookup.expected) << lookup.name;
    }
    // A library opened now is linked against the tables given back.
    void *library = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    auto *cosine = reinterpret_cast<double (*)(double)>(dlsym(library, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    dlclose(library);
}

TEST(LinkTablesOs, TheLibrariesCodeLeavesAndStillRuns)
{
    Segment segment;
    dl_iterate_phdr(find_segment<true>, &segment);
    ASSERT_LT(segment.begin, segment.end) << "the runtime library has no code segment";
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const size_t pages = (segment.end - segment.begin) / page;
    volatile unsigned char sum = 0;
    for (uintptr_t at = segment.begin; at < segment.end; at += page)
        sum = static_cast<unsigned char>(sum + *reinterpret_cast<const unsigned char *>(at));
    // All were read in; under memory pressure the system may already have dropped a few.
    ASSERT_GE(present_pages(segment), pages * 3 / 4);

    EXPECT_GE(os_librarycode_giveback(), pages * page);
    // Only the code run since (the return from the call, the check) may be in again.
    EXPECT_LE(present_pages(segment), pages / 4);
    t_symbol *name = gensym("linktables_os_test");
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("linktables_os_test", name->s_name);
    EXPECT_EQ(name, gensym("linktables_os_test"));
}

}  // namespace linktables_os_test
}  // namespace

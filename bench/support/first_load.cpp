// SPDX-License-Identifier: GPL-3.0-or-later
/* zol_first_load FOLDER FILE [--resident [--small-pages]]: starts the kernel as zolrt does,
   opens the patcher file once (its loadbang done) and prints the nanoseconds that took; the
   process then ends at once, without freeing what it loaded. Benchmarks start it afresh for
   every figure, so the load meets memory no load has used before, as the first document a user
   opens does. With --resident it prints instead the kilobytes of the object heap the system
   has mapped in (and zeroed) by then; with --small-pages too, the process is refused huge
   pages, so only pages something wrote to are counted. The difference is memory zeroed whole
   in huge pages that nothing used. */
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/startup.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/objects/object_heap.h"
#include "kernel/object/console/post_internal.h"
#include "zol_loader.h"
#include "zol_object.h"
#include "zol_path.h"

namespace {

constexpr uintptr_t region_size = uintptr_t{4} << 20;  // the object heap's regions

// Resident bytes of the object heap's regions, found among the process's mappings. A region
// may span several mappings (parts of it offered huge pages apart), so each is counted once.
size_t object_heap_resident()
{
    FILE *maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return 0;
    std::set<uintptr_t> bases;
    unsigned long low = 0, high = 0;
    char rest[512];
    while (std::fscanf(maps, "%lx-%lx", &low, &high) == 2) {
        if (!std::fgets(rest, sizeof rest, maps)) break;
        for (uintptr_t base = low & ~(region_size - 1); base < high; base += region_size) {
            if (objectheap_contains(reinterpret_cast<void *>(base))) bases.insert(base);
        }
    }
    std::fclose(maps);
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> pages(region_size / page);
    size_t resident = 0;
    for (uintptr_t base : bases) {
        if (mincore(reinterpret_cast<void *>(base), region_size, pages.data()) != 0) continue;
        for (unsigned char in : pages) resident += (in & 1) ? page : 0;
    }
    return resident;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 5) return 1;
    const bool resident = argc >= 4 && std::strcmp(argv[3], "--resident") == 0;
    const bool small_pages = argc == 5 && std::strcmp(argv[4], "--small-pages") == 0;
    if ((argc >= 4 && !resident) || (argc == 5 && !small_pages)) return 1;
    if (small_pages && prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) return 1;
    console_setechostdout(0);
    interface_setexpected(0);  // started without the program's interfaces folder
    zol_startup_early();
    zol_startup_main();
    const int16_t folder = path_folderid(argv[1], 0);
    if (!folder) return 1;
    path_addpath(folder, 0, 0);
    const auto start = std::chrono::steady_clock::now();
    t_object *patcher = fileload(argv[2], folder);
    const auto took = std::chrono::steady_clock::now() - start;
    if (!patcher) return 1;
    const long long figure =
        resident ? static_cast<long long>(object_heap_resident() / 1024)
                 : static_cast<long long>(
                       std::chrono::duration_cast<std::chrono::nanoseconds>(took).count());
    std::printf("%lld\n", figure);
    std::fflush(stdout);
    std::_Exit(0);
}

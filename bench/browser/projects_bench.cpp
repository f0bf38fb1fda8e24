// SPDX-License-Identifier: GPL-3.0-or-later
/* A project of 10,000 items spread over the six categories: finding an item by its exact name
   (names from every category in turn, so hits behind five other categories count too), by a
   name that differs in case, and one walk over every item. Targets: an exact hit under 2 us,
   the walk under 1 ms. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "browser/projects/projectcontents_internal.h"

namespace {

constexpr int item_count = 10000;
const char *const kinds[] = {"patcher", "audiofile", "javascript", "textfile", "object", "file"};

struct Project {
    t_project *x = nullptr;
    std::vector<std::string> names;
    Project()
    {
        project_initclass();
        x = static_cast<t_project *>(
            object_new(gensym("nobox"), gensym("project"), gensym("Bench"), nullptr, nullptr));
        for (int i = 0; i < item_count; ++i) {
            std::string name = "Item " + std::to_string(i) + ".dat";
            t_projectitem *item = projectitem_new(x, name.c_str(), kinds[i % 6], 0, 0, 0);
            if (item) item->missing = 1;  // no file: nothing to watch or look for on disk
            if (item) project_additem(x, item);
            if (i % 157 == 0) names.push_back(name);
        }
    }
};

Project &shared()
{
    static Project project;
    return project;
}

void BM_ProjectFindItemByNameExact(benchmark::State &state)
{
    Project &p = shared();
    size_t next = 0;
    for (auto _ : state) {
        t_projectitem *item = nullptr;
        benchmark::DoNotOptimize(project_finditembyname(p.x, p.names[next].c_str(), &item));
        benchmark::DoNotOptimize(item);
        next = (next + 1) % p.names.size();
    }
}
ZOL_BENCH_TARGET(BM_ProjectFindItemByNameExact, "< 2 us an exact hit, 10,000 items");
BENCHMARK(BM_ProjectFindItemByNameExact);

void BM_ProjectFindItemByNameIgnoringCase(benchmark::State &state)
{
    Project &p = shared();
    std::vector<std::string> upper = p.names;
    for (std::string &name : upper) {
        for (char &c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
    size_t next = 0;
    for (auto _ : state) {
        t_projectitem *item = nullptr;
        benchmark::DoNotOptimize(project_finditembyname(p.x, upper[next].c_str(), &item));
        benchmark::DoNotOptimize(item);
        next = (next + 1) % upper.size();
    }
}
ZOL_BENCH_TARGET(BM_ProjectFindItemByNameIgnoringCase, "none set: a walk over one category");
BENCHMARK(BM_ProjectFindItemByNameIgnoringCase);

int32_t count_item(t_project *, t_projectitem *, t_categoryref *, void *data)
{
    ++*static_cast<int *>(data);
    return 0;
}

void BM_ProjectIterate(benchmark::State &state)
{
    Project &p = shared();
    for (auto _ : state) {
        int visited = 0;
        project_iterate(p.x, count_item, &visited);
        benchmark::DoNotOptimize(visited);
    }
    state.counters["items"] = item_count;
}
ZOL_BENCH_TARGET(BM_ProjectIterate, "< 1 ms over 10,000 items");
BENCHMARK(BM_ProjectIterate)->Unit(benchmark::kMicrosecond);

}  // namespace

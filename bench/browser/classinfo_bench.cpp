// SPDX-License-Identifier: GPL-3.0-or-later
/* Class descriptions for reference pages: 500 classes, each with its page file on the search
   path, described from an empty cache. */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "browser/database/classinfo_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_path.h"
#include "zol_refpage.h"

namespace {

// An empty body for both messages of the classes below; the benchmark needs a method to be
// registered, not to be run.
void nothing(t_object *) noexcept {}

// Makes the 500 classes, one object of each and their page files on the first call, then hands out
// the same vector. The objects are kept until the program ends. If the folder can't be made the
// vector stays empty, which the caller tells by its size.
std::vector<t_object *> &described()
{
    static std::vector<t_object *> objects = [] {
        std::vector<t_object *> made;
        // mkdtemp overwrites the six X's in place, so the template has to be a writable string and
        // holds the real folder name afterwards.
        std::string folder = (std::filesystem::temp_directory_path() / "zol-classinfo-XXXXXX");
        if (!mkdtemp(folder.data())) return made;
        for (int i = 0; i < 500; ++i) {
            const std::string name = "zcibench" + std::to_string(i);
            // The stream is a temporary, closed at the end of the statement, so the page is on
            // disk before the search path is told of the folder. Class 7 gets
            // zcibench7.zolref.xml, the class name plus the page ending.
            std::ofstream(folder + "/" + name + ".zolref.xml")
                << "<q58object name=\"" << name << "\"><digest>Object " << i << "</digest>"
                << "<methodlist><method name=\"bang\"><digest>Go</digest><description>Goes "
                   "<o>now</o>.</description></method></methodlist><seealsolist><seealso "
                   "name=\"zcibench0\"/></seealsolist></q58object>";
            t_class *c = class_new(name.c_str(), nullptr, nullptr, sizeof(t_object), nullptr, 0);
            class_addmethod(c, as_method(nothing), "bang", 0);
            class_addmethod(c, as_method(nothing), "float", ZOL_ARG_FLOAT, 0);
            class_register(gensym("box"), c);
            made.push_back(static_cast<t_object *>(object_alloc(c)));
        }
        int16_t path = 0;
        char rest[ZOL_PATH_MAX];
        if (path_frompathname(folder.c_str(), &path, rest) == 0) path_build(pathlist_searchlist(), path, 0);
        return made;
    }();
    return objects;
}

void BM_DescribeFiveHundredClasses(benchmark::State &state)
{
    std::vector<t_object *> &objects = described();
    if (objects.size() != 500) return state.SkipWithError("no page files");
    for (auto _ : state) {
        // Emptied in every round, so all 500 descriptions are worked out anew; without it later
        // rounds would measure the cache. The clearing itself is timed too.
        classinfo_provider_clear(classinfo_provider_get());
        // The call hands its caller a reference, which is released at once.
        for (t_object *x : objects) object_release(object_refpage_get_class_info(x));
    }
    classinfo_provider_clear(classinfo_provider_get());
}
ZOL_BENCH_TARGET(BM_DescribeFiveHundredClasses, "under 2 s");
BENCHMARK(BM_DescribeFiveHundredClasses)->Unit(benchmark::kMillisecond);

}  // namespace

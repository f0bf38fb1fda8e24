// SPDX-License-Identifier: GPL-3.0-or-later
/* The category owners' heavier steps: the audio owner's base scan of 20,000 metadata texts
   (each read as JSON), a video thumbnail served from the Cache folder, and the collections
   owner's query over a 1,000-file collection, its kinds looked up in one statement. The program
   runs in a home folder of its own (ZOL_HOME), so the cache and collections it writes go with it. */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/bench_target.h"
#include "bench/support/file_database.h"
#include "browser/database/collection_internal.h"
#include "browser/search/owners/categoryowner_internal.h"
#include "zol_attr.h"
#include "zol_cache.h"
#include "zol_database.h"
#include "zol_dictobj.h"
#include "zol_jgraphics.h"
#include "zol_jsurface.h"

namespace {

// Before main starts the kernel: a home of the program's own unless one is given.
[[maybe_unused]] const bool owners_bench_home = [] {
    // A home given from outside is kept, and then what the benchmarks write goes there.
    if (std::getenv("ZOL_HOME")) return false;
    static std::string folder =
        (std::filesystem::temp_directory_path() / "zol-owners-bench-XXXXXX").string();
    // mkdtemp fills in the X's of folder itself, so the name exported as ZOL_HOME is the folder
    // just created.
    if (!mkdtemp(folder.data())) return false;
    setenv("ZOL_HOME", folder.c_str(), 1);
    return true;
}();

// The collections and the model class are set up once, but the database is asked for on every
// call, because each benchmark ends by closing it with zoldb_closeall.
bool owners_database()
{
    static bool loaded = [] {
        collections_init();
        browsermodel_initclass();
        return true;
    }();
    (void)loaded;
    return bench_file_database();
}

void BM_AudioBaseScanOfTwentyThousandTexts(benchmark::State &state)
{
    if (!owners_database()) return state.SkipWithError("no database");
    {
        t_object *db = zoldb_database();
        // The 20,000 inserts share one transaction, which keeps the setup short. Row 0 is
        // sound0.wav with duration 100 and 1 channel; row 19,999 has duration 20,099 and 2
        // channels.
        db_transaction_start(db);
        for (int i = 0; i < 20000; ++i)
            db_query(db, nullptr,
                     "INSERT INTO _things (_filename, _path, _kind, _status, _meta) VALUES "
                     "('sound%d.wav', '/data', 'audiofile', '', '{\"format\": \"WAVE\", "
                     "\"duration\": %d, \"channels\": %d, \"samplerate\": 44100}')",
                     i, 100 + i, 1 + i % 2);
        db_transaction_end(db);
        t_object *model = browsermodel_new();
        // Counted up before use, so the rounds get the name spaces bench_audio_1, bench_audio_2
        // and so on, and no two rounds share an owner.
        int round = 0;
        for (auto _ : state) {
            // A fresh owner each round: a finished scan is not run again.
            state.PauseTiming();
            t_symbol *name_space = gensym(("bench_audio_" + std::to_string(++round)).c_str());
            // Looking the owner up while the clock is paused creates it, so the timed basequery
            // below finds it there and measures its scan, not its making.
            categoryowner_lookup(gensym("browser_audio"), name_space);
            state.ResumeTiming();
            object_method(model, gensym("basequery"), gensym("browser_audio"), name_space);
        }
        // The model goes before zoldb_closeall closes the database it queries.
        object_free(model);
    }
    zoldb_closeall();
}
ZOL_BENCH_TARGET(BM_AudioBaseScanOfTwentyThousandTexts, "under 1 s per scan");
BENCHMARK(BM_AudioBaseScanOfTwentyThousandTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CachedThumbnailHit(benchmark::State &state)
{
    if (!owners_database()) return state.SkipWithError("no database");
    // A path id of 0 means there is no Cache folder.
    const int16_t cache = zolcache_getpath();
    if (!cache) return state.SkipWithError("no cache folder");
    {
        // Puts the thumbnail where the owner will look: the cached picture for bench.mov is named
        // with ".jpg" added to the full file name. No bench.mov is made here, so the request
        // depends on this cached file.
        t_jsurface *picture = jgraphics_image_surface_create(0, 160, 120);
        jgraphics_image_surface_writejpeg(picture, "bench.mov.jpg", cache);
        jgraphics_surface_destroy(picture);
        t_object *owner = categoryowner_lookup(gensym("browser_video"), gensym("bench_video"));
        for (auto _ : state) {
            t_jsurface *s = nullptr;
            // The message takes its arguments untyped, so the numbers are widened to pointer size
            // before the cast. The picture comes back through the last argument.
            object_method(owner, gensym("supplyimage"), reinterpret_cast<void *>(0),
                          gensym("bench.mov"), reinterpret_cast<void *>(t_atom_long(cache)), &s);
            if (!s) return state.SkipWithError("no thumbnail");
            // The surface handed out belongs to the caller; without this each hit would leave one
            // behind.
            jgraphics_surface_destroy(s);
        }
    }
    zoldb_closeall();
}
ZOL_BENCH_TARGET(BM_CachedThumbnailHit, "under 2 ms per hit");
BENCHMARK(BM_CachedThumbnailHit)->Unit(benchmark::kMillisecond);

void BM_CollectionKindLookupsForAThousandFiles(benchmark::State &state)
{
    if (!owners_database()) return state.SkipWithError("no database");
    {
        t_object *db = zoldb_database();
        // Grows in the same loop as the table rows, so the collection lists exactly the files the
        // database knows: "file0.wav","file1.wav" and so on, with a comma before all but the
        // first.
        std::string contents;
        db_transaction_start(db);
        for (int i = 0; i < 1000; ++i) {
            db_query(db, nullptr,
                     "INSERT INTO _things (_filename, _path, _kind, _status) VALUES "
                     "('file%d.wav', '/data', 'audiofile', '')",
                     i);
            contents += (i ? ",\"file" : "\"file") + std::to_string(i) + ".wav\"";
        }
        db_transaction_end(db);
        const std::string json = "{\"collections\":[{\"name\":\"Thousand\",\"type\":\"filelist\","
                                 "\"contents\":[" + contents + "]}]}";
        t_dictionary *d = nullptr;
        if (dictobj_dictionaryfromstring(&d, json.c_str(), 1, nullptr) != 0)
            return state.SkipWithError("no collection");
        // The collection is made from d, which stays the caller's and is freed right after.
        collection_updatefromdictionary(d);
        object_free(d);
        // This model is needed just to run the base query of the owner. The owner outlives it and
        // is found again below by the same pair of category and name space, so both calls must use
        // the same two symbols.
        t_object *model = browsermodel_new();
        object_method(model, gensym("basequery"), gensym("browsecollections"),
                      gensym("bench_collections"));
        object_free(model);
        t_object *owner =
            categoryowner_lookup(gensym("browsecollections"), gensym("bench_collections"));
        // Names the collection to query; the text must match the "name" in the JSON above.
        t_dictionary *extra = dictionary_new();
        dictionary_appendstring(extra, gensym("category"), "Thousand");
        t_atom_long rows = 0, fields = 0;
        for (auto _ : state) {
            // Receives the statement the owner builds. It isn't run here: the "results" message
            // below asks the same owner for its row and field counts.
            const char *sql = nullptr;
            object_method(owner, gensym("query"), gensym(""), extra, &sql, nullptr);
            object_method(owner, gensym("results"), &rows, &fields);
        }
        state.counters["rows"] = static_cast<double>(rows);
        object_free(extra);
        // Removes the collection again, which matters when ZOL_HOME was given and the home folder
        // outlasts the program.
        collection_deletenamed("Thousand");
    }
    zoldb_closeall();
}
ZOL_BENCH_TARGET(BM_CollectionKindLookupsForAThousandFiles, "under 200 ms per query");
BENCHMARK(BM_CollectionKindLookupsForAThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace

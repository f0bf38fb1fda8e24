// SPDX-License-Identifier: GPL-3.0-or-later
/* The database facade over the SQL classes of the extensions folder, on an in-memory database:
   one-row selects through the method cache, reading a large result's texts, and one use of an
   item in a cache index of 5,000 entries. */
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "app/shell/loading/initfolder_internal.h"
#include "bench/support/bench_target.h"
#include "browser/database/zolcache_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_database.h"
#include "zol_path.h"

namespace {

// Opens a new database for the caller, who closes it with db_close. The result is null when
// opening fails, so callers test it before the first query.
t_object *memory_database()
{
    static bool loaded = [] {
        // Done once per process, and in this order: the database classes come from the extensions
        // folder, so it has to be run before db_initmethods looks for their methods.
        initfolder_run(path_folderid(ZOL_EXTENSIONS_DIR, 0));
        db_initmethods();
        return true;
    }();
    (void)loaded;
    t_object *db = nullptr;
    db_open(gensym("bench"), nullptr, &db);
    return db;
}

void BM_TenThousandOneRowSelects(benchmark::State &state)
{
    t_object *db = memory_database();
    if (!db) return state.SkipWithError("no database");
    db_query(db, nullptr, "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)");
    // One transaction around the 10,000 inserts, so they are committed together and not one at a
    // time.
    db_transaction_start(db);
    for (int i = 0; i < 10000; ++i) db_query(db, nullptr, "INSERT INTO t VALUES (%d, 'v%d')", i, i);
    db_transaction_end(db);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            t_object *result = nullptr;
            // k is the primary key and holds 0 to 9999 once each, so a select finds exactly one
            // row: k = 42 gives 'v42'. The number is written into the statement, so its text
            // changes with every call.
            db_query(db, &result, "SELECT v FROM t WHERE k = %d", i);
            benchmark::DoNotOptimize(db_result_string(result, 0, 0));
            // Each select makes a result that belongs to the caller; freeing it is part of the
            // measured cost.
            object_free(result);
        }
    }
    db_close(&db);
}
ZOL_BENCH_TARGET(BM_TenThousandOneRowSelects, "under 200 ms");
BENCHMARK(BM_TenThousandOneRowSelects)->Unit(benchmark::kMillisecond);

void BM_FiftyThousandRowsThirteenFields(benchmark::State &state)
{
    t_object *db = memory_database();
    if (!db) return state.SkipWithError("no database");
    std::string columns, values;
    // Builds "c0 TEXT, c1 TEXT, ..." and "'value 0', 'value 1', ..." side by side; the comma goes
    // before each entry but the first.
    for (int f = 0; f < 13; ++f) {
        columns += std::string(f ? ", " : "") + "c" + std::to_string(f) + " TEXT";
        values += std::string(f ? ", " : "") + "'value " + std::to_string(f) + "'";
    }
    db_query(db, nullptr, "CREATE TABLE t (%s)", columns.c_str());
    // The recursive part counts i from 1: 49,999 still passes the test and yields 50,000, which
    // stops it. One statement thus writes 50,000 rows with the same 13 texts.
    db_query(db, nullptr,
             "INSERT INTO t WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
             "WHERE i < 50000) SELECT %s FROM n",
             values.c_str());
    t_object *result = nullptr;
    db_query(db, &result, "SELECT * FROM t");
    // The timed loop uses fixed bounds and reads through the returned pointers, so the row count
    // has to be right before it starts.
    if (db_result_numrecords(result) != 50000) return state.SkipWithError("rows missing");
    for (auto _ : state) {
        size_t bytes = 0;
        for (long r = 0; r < 50000; ++r) {
            // Reading the first character makes the loop touch each text and not just fetch its
            // pointer: 50,000 rows by 13 fields are 650,000 reads a round.
            for (long f = 0; f < 13; ++f) bytes += db_result_string(result, r, f)[0];
        }
        benchmark::DoNotOptimize(bytes);
    }
    object_free(result);
    db_close(&db);
}
ZOL_BENCH_TARGET(BM_FiftyThousandRowsThirteenFields, "under 100 ms");
BENCHMARK(BM_FiftyThousandRowsThirteenFields)->Unit(benchmark::kMillisecond);

void BM_CacheUseAmongFiveThousand(benchmark::State &state)
{
    // Forgotten here before the index file is written, and again after it, so that zolcache_get
    // starts from the 5,000 entries in the file.
    zolcache_forget();
    char folder[ZOL_PATH_MAX] = "";
    if (!zolcache_getpath() || path_topathname(zolcache_getpath(), "", folder) != 0)
        return state.SkipWithError("no cache folder");
    {
        // The stream lives in this inner block, so the index is flushed and closed before it is
        // read back.
        std::ofstream index(std::string(folder) + "/cacheinfo.json");
        index << "{";
        for (int i = 0; i < 5000; ++i)
            index << (i ? "," : "") << "\"item" << i << "\": {\"last_accessed\": 3786912000}";
        index << "}";
    }
    zolcache_forget();
    zolcache_get();
    int i = 0;
    // A round is a single use. i runs on across rounds and wraps after item4999, so successive
    // uses hit different entries.
    for (auto _ : state) zolcache_usefile(("item" + std::to_string(i++ % 5000)).c_str(), 0, nullptr);
    zolcache_forget();
}
ZOL_BENCH_TARGET(BM_CacheUseAmongFiveThousand, "under 20 ms");
BENCHMARK(BM_CacheUseAmongFiveThousand)->Unit(benchmark::kMillisecond);

}  // namespace

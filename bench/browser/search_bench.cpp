// SPDX-License-Identifier: GPL-3.0-or-later
/* What one keystroke in the search field costs: parsing, describing and building a search of
   twenty terms; the browser search for a three-character word on a file database of 100,000
   rows; and file-name completion on the same rows. */
#include <benchmark/benchmark.h>

#include <string>

#include "app/shell/loading/initfolder_internal.h"
#include "bench/support/bench_target.h"
#include "bench/support/file_database.h"
#include "browser/database/zoldb_internal.h"
#include "browser/search/searchops_internal.h"
#include "browser/search/searchterm_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_database.h"
#include "zol_dictionary.h"
#include "zol_path.h"

namespace {

// Opens the benchmark database and fills it with the given number of rows. Returns false if there
// is none to open. The callers end with zoldb_closeall.
bool search_database(int rows)
{
    if (!bench_file_database()) return false;
    t_object *db = zoldb_database();
    // One transaction holds all the inserts, which spares a commit for each of the 100,000 rows.
    db_transaction_start(db);
    // Names of ten words, one row in a hundred a "drum" one, so a word finds a few rows.
    static const char *const kinds[] = {"patcher", "audiofile", "moviefile", "object", "reffile"};
    static const char *const words[] = {"bass", "kick", "snare", "pad",   "lead",
                                        "chord", "noise", "sine", "pulse", "echo"};
    // Row 7 becomes "sine 7.zolpat" in /data/f7, a moviefile with tag7. Row 300 becomes "drum
    // 300.zolpat" in /data/f0, a patcher with tag0. With 100,000 rows there are 1,000 "drum" ones,
    // all of them patchers in /data/f0, because their numbers are multiples of 100.
    for (int i = 0; i < rows; ++i)
        db_query(db, nullptr,
                 "INSERT INTO _things (_filename, _path, _kind, _status, _name, _desc, _tags) "
                 "VALUES ('%s %d.zolpat', '/data/f%d', '%s', '', '%s %d', 'a file numbered %d', "
                 "'tag%d, other')",
                 i % 100 ? words[i % 10] : "drum", i, i % 100, kinds[i % 5],
                 i % 100 ? words[i % 10] : "drum", i, i, i % 50);
    db_transaction_end(db);
    return true;
}

void BM_ParseDescribeBuildTwentyTerms(benchmark::State &state)
{
    // The pieces join into one string that mixes fields, quotes, brackets and operators. It also
    // has characters with a meaning in SQL: _ and % are LIKE wildcards, and the apostrophe in
    // "it's" would end a string literal.
    const char *text = "kind:audio kind:video drum NOT loop tag:beat package:Zol \"two words\" "
                       "(a OR b) before:2020/1/5 after:2019-2-3 name:osc path:lib text:hi "
                       "lastadded:20 c_d 50% it's recent:false factory:true zz";
    for (auto _ : state) {
        // One parse feeds both the description and the query, so the list is freed only after
        // toSql has run.
        t_linklist *tokens = searchterm_parse(text);
        t_string *echo = string_new("");
        searchterm_describe(tokens, echo, nullptr);
        SearchQuery query(tokens, false);
        query.build();
        benchmark::DoNotOptimize(query.toSql());
        object_free(echo);
        object_free(tokens);
    }
}
ZOL_BENCH_TARGET(BM_ParseDescribeBuildTwentyTerms, "under 200 us");
BENCHMARK(BM_ParseDescribeBuildTwentyTerms)->Unit(benchmark::kMicrosecond);

void BM_SearchThreeCharactersInAHundredThousandRows(benchmark::State &state)
{
    // Filling the database comes before the loop and is not timed. The library may call this
    // function several times to settle on an iteration count, and each call fills it again.
    if (!search_database(100000)) return state.SkipWithError("no database");
    for (auto _ : state) {
        // A new dictionary for each pass keeps results from piling up. Making and freeing it
        // counts towards the time.
        t_dictionary *d = dictionary_new();
        unibrowser_search_dosearch("dru", d);
        object_free(d);
    }
    zoldb_closeall();
}
ZOL_BENCH_TARGET(BM_SearchThreeCharactersInAHundredThousandRows, "under 300 ms");
BENCHMARK(BM_SearchThreeCharactersInAHundredThousandRows)->Unit(benchmark::kMillisecond);

void BM_CompleteFileNames(benchmark::State &state)
{
    if (!search_database(100000)) return state.SkipWithError("no database");
    for (auto _ : state) {
        t_dictionary *d = dictionary_new();
        // Completes the same three letters as the search above, here after a kind term and a
        // comma.
        unibrowser_search_autocomplete_dosearch(0, "kind:audio, dru", d);
        object_free(d);
    }
    // Reached once the timing is over, so closing the database adds nothing to the result.
    zoldb_closeall();
}
ZOL_BENCH_TARGET(BM_CompleteFileNames, "under 50 ms");
BENCHMARK(BM_CompleteFileNames)->Unit(benchmark::kMillisecond);

}  // namespace

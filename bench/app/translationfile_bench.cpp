// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading a comma-separated translation file of about 4 MB: lines of two or three columns,
   some quoted, some with escapes and non-ASCII text, each a new entry. Each text differs within
   its first 16 bytes, as symbol hashing reads no further. Target: 50 MB/s or more. And a file
   of 10,000 such lines, the size of a whole interface's translation: under 30 ms. */
#include <benchmark/benchmark.h>

#include <string>

#include "app/prefs/translation/translation_internal.h"
#include "app/shell/translationfile_internal.h"
#include "bench/support/bench_target.h"

namespace {

// Lines until the text holds bytes bytes or lines lines, whichever comes first.
std::string sample_file(size_t bytes, int lines)
{
    std::string text;
    for (int i = 0; text.size() < bytes && i < lines; ++i) {
        std::string n = std::to_string(i);
        switch (i % 4) {
        case 0: text += n + " open the document," + n + " ouvrir le document\n"; break;
        case 1: text += "\"Save, as " + n + "\",\"" + n + " enregistrer, sous\"\n"; break;
        case 2: text += "Gr\xc3\xb6\xc3\x9f" "e " + n + ",Taille " + n + ",Gr\xc3\xb6\xc3\x9f" "e\r\n";
            break;
        default: text += "Say \\\"" + n + "\\\" now,Dis \"\"" + n + "\"\"\n"; break;
        }
    }
    return text;
}

void BM_TranslationCsv(benchmark::State &state)
{
    const std::string text = sample_file(4u << 20, 1 << 30);
    for (auto _ : state) {
        tr_parsecsv(text.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    if (symbol_tr(gensym("0 open the document")) != gensym("0 ouvrir le document"))
        state.SkipWithError("the entries were not read");
    translations_init();
}
ZOL_BENCH_TARGET(BM_TranslationCsv, "50 MB/s or more");
BENCHMARK(BM_TranslationCsv)->Unit(benchmark::kMillisecond);

void BM_TranslationCsvTenThousandLines(benchmark::State &state)
{
    const std::string text = sample_file(size_t{1} << 30, 10000);
    for (auto _ : state) {
        tr_parsecsv(text.c_str());
    }
    if (symbol_tr(gensym("9996 open the document")) != gensym("9996 ouvrir le document"))
        state.SkipWithError("the entries were not read");
    translations_init();
}
ZOL_BENCH_TARGET(BM_TranslationCsvTenThousandLines, "under 30 ms");
BENCHMARK(BM_TranslationCsvTenThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace

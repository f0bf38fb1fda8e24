// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading a comma-separated translation file of about 4 MB: lines of two or three columns,
   some quoted, some with escapes and non-ASCII text, each a new entry. Each text differs within
   its first 16 bytes, as symbol hashing reads no further. Target: 50 MB/s or more. */
#include <benchmark/benchmark.h>

#include <string>

#include "app/prefs/translation/translation_internal.h"
#include "app/shell/translationfile_internal.h"
#include "bench/support/bench_target.h"

namespace {

std::string sample_file()
{
    std::string text;
    for (int i = 0; text.size() < 4u << 20; ++i) {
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
    const std::string text = sample_file();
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

}  // namespace

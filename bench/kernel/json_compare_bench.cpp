// SPDX-License-Identifier: GPL-3.0-or-later
/* The JSON reader beside a well-known DOM parser (RapidJSON, used here only), on the same
   texts in the same run: patcher documents of about 2 and 20 MB as the writer saves them, and
   a text shaped like a feed of short posts (many small objects, strings with escapes and
   non-ASCII text, long integer ids). Each turn parses and frees the whole result. The ratio
   benchmarks time both parsers in alternating turns and report the ratio of their medians, a
   figure a loaded machine hardly moves, and what share of the reader's turn freeing takes.
   Target: the reader at least as fast as the DOM parser on patcher files (ratio >= 1), as
   those are what the system reads most; the feed and the document's memory per text byte are
   figures only, since the reader hands values out as atoms in place rather than as a small
   record per value. */
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "kernel/object/objects/object_heap.h"
#include "bench/support/bench_turns.h"
#include "bench/support/bench_target.h"
#include "bench/support/patcher_document.h"
#include "zol_dictionary.h"
#include "zol_json.h"

namespace {

std::string write(t_dictionary *d)
{
    void *writer = jsonwriter_new();
    object_method(writer, gensym("writedictionary"), d);
    t_handle text = nullptr;
    object_method(writer, gensym("getoutput"), &text);
    std::string out = *text;
    object_free(writer);
    return out;
}

std::string patcher_text(int boxes)
{
    t_dictionary *d = bench_patcher_document(boxes);
    std::string out = write(d);
    object_free(d);
    return out;
}

// About 2 MB of posts with their authors, as a feed service hands them out.
std::string feed_text()
{
    std::string out = "{\"statuses\": [";
    for (int i = 0; out.size() < 2000000; ++i) {
        const std::string id = std::to_string(505874924095815681LL + i * 7919LL);
        if (i) out += ", ";
        out += "{\"created_at\": \"Sun Aug 31 00:29:15 +0000 2014\", \"id\": " + id +
               ", \"id_str\": \"" + id + "\", \"text\": \"@aym0566x \\n\\n\\u540d\\u524d:"
               "\\u524d\\u7530\\u3042\\u3086\\u307f\\n\\u7b2c\\u4e00\\u5370\\u8c61:\\u306a\\u3093"
               " post " + std::to_string(i) + "\", \"source\": \"<a href=\\\"http://twitter."
               "com/download/iphone\\\" rel=\\\"nofollow\\\">Twitter for iPhone</a>\", "
               "\"truncated\": false, \"in_reply_to_status_id\": null, \"user\": {\"id\": " +
               std::to_string(1186275104 + i) + ", \"name\": \"AYUMI\", \"screen_name\": "
               "\"ayuu0123\", \"location\": \"\", \"description\": \"\u7121\u8a00\u30d5\u30a9"
               "\u30ed\u30fc\u306f\u3054\u3081\u3093\u306a\u3055\u3044\", \"followers_count\": " +
               std::to_string(262 + i % 1000) + ", \"friends_count\": 252, \"verified\": false,"
               " \"profile_background_color\": \"C0DEED\", \"entities\": {\"description\": "
               "{\"urls\": []}}}, \"geo\": null, \"retweet_count\": 0, \"favorite_count\": " +
               std::to_string(i % 17) + ", \"entities\": {\"hashtags\": [], \"symbols\": [], "
               "\"urls\": [], \"user_mentions\": [{\"screen_name\": \"aym0566x\", \"name\": "
               "\"\u524d\u7530\u3042\u3086\u307f\", \"id\": 866260188, \"indices\": [0, 9]}]}, "
               "\"favorited\": false, \"retweeted\": false, \"lang\": \"ja\"}";
    }
    out += "], \"search_metadata\": {\"completed_in\": 0.087, \"count\": 100}}";
    return out;
}

enum Text { PATCHER_2MB, PATCHER_20MB, FEED_2MB };

const std::string &text(int which)
{
    static const std::string patcher2 = patcher_text(5000);
    static const std::string feed = feed_text();
    if (which == PATCHER_2MB) return patcher2;
    if (which == FEED_2MB) return feed;
    static const std::string patcher20 = patcher_text(50000);
    return patcher20;
}

const char *text_name(int which)
{
    static const char *const names[] = {"patcher_2MB", "patcher_20MB", "feed_2MB"};
    return names[which];
}

/* Parses and frees; the time of the free alone goes to *free_seconds when asked for. */
bool parse_free_zol(void *reader, const std::string &t, double *free_seconds = nullptr)
{
    t_atom result;
    const t_zol_err err = static_cast<t_zol_err>(reinterpret_cast<t_ptr_int>(
        object_method(reader, gensym("parse_len"), t.data(),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(t.size())), &result)));
    if (err != ZOL_ERR_NONE) return false;
    const double start = free_seconds ? bench_thread_ns() : 0.0;
    object_free(result.a_w.w_obj);
    if (free_seconds) *free_seconds = (bench_thread_ns() - start) * 1e-9;
    return true;
}

bool parse_free_rapidjson(const std::string &t)
{
    rapidjson::Document d;
    d.Parse(t.data(), t.size());
    return !d.HasParseError();
}

void BM_JsonZol(benchmark::State &state)
{
    const std::string &t = text(static_cast<int>(state.range(0)));
    void *reader = jsonreader_new();
    for (auto _ : state) {
        if (!parse_free_zol(reader, t)) state.SkipWithError("parse failed");
    }
    object_free(reader);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(t.size()));
    state.SetLabel(text_name(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_JsonZol)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_JsonRapidjson(benchmark::State &state)
{
    const std::string &t = text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!parse_free_rapidjson(t)) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(t.size()));
    state.SetLabel(text_name(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_JsonRapidjson)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

/* Alternating turns timed by the thread's processor time; "ratio" is the reader's speed over
   the DOM parser's (>= 1 meets the target). */
void BM_JsonRatio(benchmark::State &state)
{
    const int which = static_cast<int>(state.range(0));
    const std::string &t = text(which);
    void *reader = jsonreader_new();
    std::vector<double> zol;
    std::vector<double> dom;
    std::vector<double> frees;
    for (auto _ : state) {
        double freeing = 0.0;
        const double a = bench_thread_ns();
        parse_free_zol(reader, t, &freeing);
        const double b = bench_thread_ns();
        parse_free_rapidjson(t);
        const double c = bench_thread_ns();
        zol.push_back((b - a) * 1e-9);
        dom.push_back((c - b) * 1e-9);
        frees.push_back(freeing);
    }
    object_free(reader);
    const double megabytes = static_cast<double>(t.size()) / 1e6;
    const double zol_rate = megabytes / bench_median(zol);
    const double dom_rate = megabytes / bench_median(dom);
    state.counters["zol_MB_per_s"] = zol_rate;
    state.counters["rapidjson_MB_per_s"] = dom_rate;
    state.counters["ratio"] = zol_rate / dom_rate;
    state.counters["zol_free_share"] = bench_median(frees) / bench_median(zol);
    state.SetLabel(text_name(which));
}
ZOL_BENCH_TARGET(BM_JsonRatio, "ratio >= 1 on patcher_2MB and patcher_20MB (the feed: a figure)");
BENCHMARK(BM_JsonRatio)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The general heap plus the object slots in use (the object heap's regions are in the
// general heap's figure whole and are taken out of it).
size_t heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    const ObjectHeapUse objects = objectheap_use();
    return info.uordblks + info.hblkhd - objects.reserved + objects.in_slots;
}

/* What the parsed document holds, per byte of its text, for both parsers (the reader's
   buffers are made before the count starts, so only the document is counted). */
void BM_JsonDocumentMemory(benchmark::State &state)
{
    const int which = static_cast<int>(state.range(0));
    const std::string &t = text(which);
    void *reader = jsonreader_new();
    parse_free_zol(reader, t);
    size_t zol_bytes = 0;
    size_t dom_bytes = 0;
    for (auto _ : state) {
        malloc_trim(0);
        size_t before = heap_in_use();
        t_atom result;
        object_method(reader, gensym("parse_len"), t.data(),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(t.size())), &result);
        zol_bytes = heap_in_use() - before;
        object_free(result.a_w.w_obj);
        malloc_trim(0);
        before = heap_in_use();
        {
            rapidjson::Document d;
            d.Parse(t.data(), t.size());
            dom_bytes = heap_in_use() - before;
        }
    }
    object_free(reader);
    const double size = static_cast<double>(t.size());
    state.counters["zol_per_text_byte"] = static_cast<double>(zol_bytes) / size;
    state.counters["rapidjson_per_text_byte"] = static_cast<double>(dom_bytes) / size;
    state.SetLabel(text_name(which));
}
BENCHMARK(BM_JsonDocumentMemory)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

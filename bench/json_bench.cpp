// SPDX-License-Identifier: GPL-3.0-or-later
/* JSON on the document-load path: parsing and writing a patcher-like document of about 2 MB
   (a patcher dictionary with 5,000 boxes, each a dictionary of eleven entries with rectangles,
   texts, lists and saved attributes, and the patch cords), reported as bytes per second of
   JSON text, and the memory the parsed document holds against its text size. The
   document is written by the writer itself, so it has the layout of saved documents: tab
   indents, CR LF line ends. A megabyte of numbers in one array shows the reader's own pace,
   apart from the cost of making and freeing the kernel objects a document is built of. */
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

#include "kernel/object/object_heap.h"
#include "zol_dictionary.h"
#include "zol_json.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

t_dictionary *box(int i)
{
    t_dictionary *b = dictionary_new();
    const std::string id = "obj-" + std::to_string(i);
    dictionary_appendstring(b, gensym("id"), id.c_str());
    dictionary_appendstring(b, gensym("maxclass"), i % 3 ? "newobj" : "message");
    dictionary_appendlong(b, gensym("numinlets"), 2);
    dictionary_appendlong(b, gensym("numoutlets"), 1);
    t_atom types[2];
    atom_setobj(&types[0], string_new("bang"));
    atom_setobj(&types[1], string_new(""));
    dictionary_appendatoms(b, gensym("outlettype"), 2, types);
    t_atom rect[4];
    atom_setfloat(&rect[0], 30.0 + i % 40 * 45.5);
    atom_setfloat(&rect[1], 12.0 + i / 40 * 31.25);
    atom_setfloat(&rect[2], 84.0);
    atom_setfloat(&rect[3], 22.0);
    dictionary_appendatoms(b, gensym("patching_rect"), 4, rect);
    dictionary_appendstring(b, gensym("text"), ("metro " + std::to_string(i * 7 % 500)).c_str());
    dictionary_appendstring(b, gensym("fontname"), "Arial");
    dictionary_appendfloat(b, gensym("fontsize"), 12.0);
    dictionary_appendlong(b, gensym("presentation"), i % 2);
    t_dictionary *attributes = dictionary_new();
    dictionary_appendstring(attributes, gensym("parameter_longname"),
                            ("gain[" + std::to_string(i) + "]").c_str());
    dictionary_appendlong(attributes, gensym("parameter_initial_enable"), i % 2);
    dictionary_appenddictionary(b, gensym("saved_attribute_attributes"),
                                reinterpret_cast<t_object *>(attributes));
    t_dictionary *holder = dictionary_new();
    dictionary_appenddictionary(holder, gensym("box"), reinterpret_cast<t_object *>(b));
    return holder;
}

t_dictionary *cord(int i)
{
    t_dictionary *line = dictionary_new();
    t_atom end[2];
    atom_setobj(&end[0], string_new(("obj-" + std::to_string(i)).c_str()));
    atom_setlong(&end[1], 0);
    dictionary_appendatoms(line, gensym("source"), 2, end);
    atom_setobj(&end[0], string_new(("obj-" + std::to_string(i + 1)).c_str()));
    dictionary_appendatoms(line, gensym("destination"), 2, end);
    t_dictionary *holder = dictionary_new();
    dictionary_appenddictionary(holder, gensym("patchline"), reinterpret_cast<t_object *>(line));
    return holder;
}

t_dictionary *patcher_document(int boxes)
{
    t_dictionary *patcher = dictionary_new();
    dictionary_appendlong(patcher, gensym("fileversion"), 1);
    t_atom rect[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], 100.0 * i);
    dictionary_appendatoms(patcher, gensym("rect"), 4, rect);
    dictionary_appendlong(patcher, gensym("bglocked"), 0);
    dictionary_appendstring(patcher, gensym("default_fontname"), "Arial");
    t_atom *list = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * boxes));
    for (int i = 0; i < boxes; ++i) atom_setobj(&list[i], box(i));
    dictionary_appendatoms(patcher, gensym("boxes"), boxes, list);
    for (int i = 0; i + 1 < boxes; ++i) atom_setobj(&list[i], cord(i));
    dictionary_appendatoms(patcher, gensym("lines"), boxes - 1, list);
    sysmem_freeptr(list);
    t_dictionary *top = dictionary_new();
    dictionary_appenddictionary(top, gensym("patcher"), reinterpret_cast<t_object *>(patcher));
    return top;
}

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

// About 2 MB of JSON.
const std::string &document()
{
    static const std::string text = [] {
        t_dictionary *d = patcher_document(5000);
        std::string out = write(d);
        object_free(d);
        return out;
    }();
    return text;
}

void BM_JsonParsePatcher(benchmark::State &state)
{
    const std::string &text = document();
    void *reader = jsonreader_new();
    for (auto _ : state) {
        t_atom result;
        object_method(reader, gensym("parse"), text.c_str(), &result);
        state.PauseTiming();
        object_free(result.a_w.w_obj);
        state.ResumeTiming();
    }
    object_free(reader);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["document_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonParsePatcher)->Unit(benchmark::kMillisecond);

void BM_JsonParseAndFreePatcher(benchmark::State &state)
{
    const std::string &text = document();
    void *reader = jsonreader_new();
    for (auto _ : state) {
        t_atom result;
        object_method(reader, gensym("parse"), text.c_str(), &result);
        object_free(result.a_w.w_obj);
    }
    object_free(reader);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParseAndFreePatcher)->Unit(benchmark::kMillisecond);

// The general heap plus the object slots in use; the object heap's regions are in the general
// heap's figure as a whole and are taken out of it.
size_t heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    const ObjectHeapUse objects = objectheap_use();
    return info.uordblks + info.hblkhd - objects.reserved + objects.in_slots;
}

/* The heap a parsed document holds, against its text size (the counters; the time is only
   that of the one parse). */
void BM_JsonParsedMemory(benchmark::State &state)
{
    const std::string &text = document();
    void *reader = jsonreader_new();
    size_t held = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = heap_in_use();
        t_atom result;
        object_method(reader, gensym("parse"), text.c_str(), &result);
        held = heap_in_use() - before;
        state.PauseTiming();
        object_free(result.a_w.w_obj);
        state.ResumeTiming();
    }
    object_free(reader);
    state.counters["document_bytes"] = static_cast<double>(text.size());
    state.counters["parsed_bytes"] = static_cast<double>(held);
    state.counters["parsed_per_text_byte"] =
        static_cast<double>(held) / static_cast<double>(text.size());
}
BENCHMARK(BM_JsonParsedMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reader's own pace, with almost nothing to build: 1 MB of numbers in one array.
void BM_JsonParseNumbers(benchmark::State &state)
{
    std::string text = "[";
    for (int i = 0; text.size() < 1000000; ++i) {
        text += std::to_string(i * 37) + (i % 3 ? ", " : ".25, ") + (i % 16 ? "" : "\r\n\t");
    }
    text += "0]";
    void *reader = jsonreader_new();
    for (auto _ : state) {
        t_atom result;
        object_method(reader, gensym("parse"), text.c_str(), &result);
        object_free(result.a_w.w_obj);
    }
    object_free(reader);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParseNumbers)->Unit(benchmark::kMillisecond);

void BM_JsonWritePatcher(benchmark::State &state)
{
    const std::string &text = document();
    void *reader = jsonreader_new();
    t_atom result;
    object_method(reader, gensym("parse"), text.c_str(), &result);
    object_free(reader);
    for (auto _ : state) {
        void *writer = jsonwriter_new();
        object_method(writer, gensym("writedictionary"), result.a_w.w_obj);
        object_free(writer);
    }
    object_free(result.a_w.w_obj);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonWritePatcher)->Unit(benchmark::kMillisecond);

}  // namespace

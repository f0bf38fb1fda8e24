// SPDX-License-Identifier: GPL-3.0-or-later
/* Code editing: reading all the tokens of a megabyte of script under 100 ms, one script word
   looked up among 2000 added words under 1 us; on a megabyte of expression code: reading all
   its tokens under 50 ms, loading it into a code editor under 100 ms, and a code box's "updatecode" (the first view's text
   copied into the box) under 20 ms; a 5 MB script file opened in a text editor window under
   300 ms. Needs a display (xvfb-run) for the editors and the view. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <benchmark/benchmark.h>

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/support/bench_target.h"
#include "tests/support/gui/window_manager_connection.h"
#include "tests/support/patcher_new.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/widgets/code/JedTextEditor.h"
#include "ui/widgets/code/codebox.h"
#include "ui/widgets/code/codetokenisers.h"
#include "ui/widgets/jed_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_path.h"

namespace {

// About a megabyte of code that uses every kind of token.
juce::String megabyte_of_code()
{
    const juce::String line =
        "out1 = in1 * twopi + 0x1F - 1.5e3f; // note \"q\" /* c */ if (x >= 2) { y += .5; }\n";
    return juce::String::repeatedString(line, (1 << 20) / line.length() + 1);
}

bool have_display(benchmark::State &state)
{
    if (std::getenv("DISPLAY") && window_manager_connection::made()) return true;
    state.SkipWithError("needs a display (run under xvfb-run)");
    return false;
}

// Every token of the text read, once per iteration.
void tokenise_all(benchmark::State &state, juce::CodeTokeniser &tokeniser, const juce::String &text)
{
    juce::CodeDocument document;
    document.replaceAllContent(text);
    long count = 0;
    for (auto _ : state) {
        juce::CodeDocument::Iterator source(document);
        while (!source.isEOF()) {
            benchmark::DoNotOptimize(tokeniser.readNextToken(source));
            ++count;
        }
    }
    state.counters["tokens"] = benchmark::Counter(double(count), benchmark::Counter::kAvgIterations);
}

void BM_TokeniseExpression1MB(benchmark::State &state)
{
    ExprCodeTokeniser tokeniser;
    tokenise_all(state, tokeniser, megabyte_of_code());
}
ZOL_BENCH_TARGET(BM_TokeniseExpression1MB, "under 50 ms");
BENCHMARK(BM_TokeniseExpression1MB)->Unit(benchmark::kMillisecond);

// About a megabyte of script that uses every kind of token.
juce::String megabyte_of_script()
{
    const juce::String line = "function f(a) { var x = a-1 + 0x1Fu * 1.5e3f; // \"q\"\n"
                              "\tif (x >= 2 && post) { x += .5; } /* c */ return 's'; }\n";
    return juce::String::repeatedString(line, (1 << 20) / line.length() + 1);
}

void BM_TokeniseScript1MB(benchmark::State &state)
{
    JSCodeTokeniser tokeniser;
    tokenise_all(state, tokeniser, megabyte_of_script());
}
ZOL_BENCH_TARGET(BM_TokeniseScript1MB, "under 100 ms");
BENCHMARK(BM_TokeniseScript1MB)->Unit(benchmark::kMillisecond);

// One word looked up (an object word, past every core word) with 2000 words added.
void BM_ScriptWordLookupWith2000Words(benchmark::State &state)
{
    for (int i = 0; i < 2000; ++i) {
        const std::string word = "benchword" + std::to_string(i);
        syntax_addtoken(gensym(".js"), gensym(word.c_str()), i % 2);
    }
    juce::CodeDocument document;
    document.replaceAllContent("benchword1999");
    JSCodeTokeniser tokeniser;
    int kind = 0;
    for (auto _ : state) {
        juce::CodeDocument::Iterator source(document);
        kind = tokeniser.readNextToken(source);
        benchmark::DoNotOptimize(kind);
    }
    if (kind != JSCodeTokeniser::tokenType_objectFunction) state.SkipWithError("word not found");
}
ZOL_BENCH_TARGET(BM_ScriptWordLookupWith2000Words, "under 1 us");
BENCHMARK(BM_ScriptWordLookupWith2000Words)->Unit(benchmark::kNanosecond);

void BM_LoadEditor1MB(benchmark::State &state)
{
    if (!have_display(state)) return;
    juce::ScopedJuceInitialiser_GUI toolkit;
    const juce::String text = megabyte_of_code();
    {
        JedTextEditor editor(nullptr);
        editor.getAnnotationComponent().setBounds(0, 0, 600, 400);
        for (auto _ : state) {
            editor.setText(text, true);
            state.PauseTiming();
            editor.setText({}, true);
            state.ResumeTiming();
        }
    }
}
ZOL_BENCH_TARGET(BM_LoadEditor1MB, "under 100 ms");
BENCHMARK(BM_LoadEditor1MB)->Unit(benchmark::kMillisecond);

void BM_UpdateCode1MB(benchmark::State &state)
{
    if (!have_display(state)) return;
    juce::ScopedJuceInitialiser_GUI toolkit;
    codebox_initclass();
    const std::string document =
        R"({"patcher": {"fileversion": 1, "boxes": [{"box": {"id": "obj-1", "zolclass": "codebox",)"
        R"( "patching_rect": [20.0, 20.0, 300.0, 200.0]}}], "lines": []}})";
    t_dictionary *d = dictionary_fromjsontext(document.c_str());
    t_object *patcher = d ? patcher_new_from(reinterpret_cast<t_object *>(d)) : nullptr;
    if (d) object_free(d);
    t_object *box = patcher ? jpatcher_getboxfromid(patcher, gensym("obj-1")) : nullptr;
    t_object *view = nullptr;
    if (box) {
        t_atom a[2];
        atom_setobj(&a[0], patcher);
        atom_setsym(&a[1], gensym(""));
        view = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
    }
    if (!view) {
        state.SkipWithError("no code box in a view");
    } else {
        PatcherComponent *canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        if (!canvas->findBoxComponent(box)) canvas->addBoxComponent(box);
        t_atom code;
        atom_setsym(&code, gensym(megabyte_of_code().toRawUTF8()));
        object_method_typed(box, gensym("setcode"), 1, &code, nullptr);
        for (auto _ : state) object_method(box, gensym("updatecode"));
        const char *kept = codebox_code(box);
        if (!kept || std::string(kept).size() < (1u << 20)) state.SkipWithError("text not kept");
        object_free(view);
    }
    if (patcher) object_free(patcher);
}
ZOL_BENCH_TARGET(BM_UpdateCode1MB, "under 20 ms");
BENCHMARK(BM_UpdateCode1MB)->Unit(benchmark::kMillisecond);

juce::JUCEApplicationBase *bench_no_application()
{
    return nullptr;
}

t_object *bench_opened_editor = nullptr;
decltype(view_hooks.jed_new) bench_jed_new = nullptr;

t_object *bench_keep_editor(t_object *owner, int32_t flags)
{
    bench_opened_editor = bench_jed_new(owner, flags);
    return bench_opened_editor;
}

// A 5 MB script read from its file into a new editor with its window (made, not yet painted).
void BM_OpenTextFile5MB(benchmark::State &state)
{
    if (!have_display(state)) return;
    juce::ScopedJuceInitialiser_GUI toolkit;
    // Editors get windows only inside the windowed application, which the bench stands in for.
    juce::JUCEApplicationBase::createInstance = &bench_no_application;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zol_open_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / "big.js", std::ios::binary);
        const std::string script = megabyte_of_script().toStdString();
        for (int i = 0; i < 5; ++i) out << script;
    }
    const int16_t path = path_folderid(folder.c_str(), 0);
    bench_jed_new = view_hooks.jed_new;
    view_hooks.jed_new = &bench_keep_editor;
    for (auto _ : state) {
        if (jed_openfile("big.js", path) != 0 || !bench_opened_editor) {
            state.SkipWithError("not opened");
            break;
        }
        state.PauseTiming();
        if (!jed_haswindow(bench_opened_editor)) state.SkipWithError("no window");
        object_free(bench_opened_editor);
        bench_opened_editor = nullptr;
        state.ResumeTiming();
    }
    view_hooks.jed_new = bench_jed_new;
    juce::JUCEApplicationBase::createInstance = nullptr;
    std::filesystem::remove_all(folder);
}
ZOL_BENCH_TARGET(BM_OpenTextFile5MB, "under 300 ms");
BENCHMARK(BM_OpenTextFile5MB)->Unit(benchmark::kMillisecond);

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* Pasting through the edit controller: 1,000 boxes joined by 1,000 cords pasted as one step,
   the undo of that step, and the clipboard's data types asked again while the clipboard is
   unchanged (the in-process clipboard of headless runs). Each benchmark prints its target
   beside its figure. */
#include <benchmark/benchmark.h>

#include <vector>

#include "patcher/document/editing/clipboard_internal.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/editing/undo_internal.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_patcher.h"

namespace {

// Times a large paste, the undo of that paste, and a repeated clipboard query. The two paste
// benchmarks build the same copied dictionary from a throwaway patcher, then paste and undo in
// turn on one target; they differ in which half runs on the clock. The clipboard benchmark stands
// apart and puts back the setting it changes.
t_object *controller_of(t_object *patcher)
{
    return static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")));
}

// The copied dictionary of 1,000 boxes in a ring of 1,000 cords.
t_dictionary *thousand_copied()
{
    // The source patcher lives only until the copy is made, so the dictionary has to stand on its
    // own afterwards. The caller frees it.
    t_object *source = benchpatcher_new();
    std::vector<t_object *> boxes;
    for (int i = 0; i < 1000; ++i) boxes.push_back(benchpatcher_addbox(source, i * 50.0));
    benchpatcher_connectring(source, boxes.data(), 1000);
    std::vector<t_atom> atoms(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
    // The atoms name only the boxes; the cords are not listed and have to come along through the
    // boxes they join.
    t_dictionary *d = jpatchercontroller_copytodictionary(
        controller_of(source), static_cast<int32_t>(atoms.size()), atoms.data());
    object_free(source);
    return d;
}

void BM_PasteThousandBoxesAndCords(benchmark::State &state)
{
    t_dictionary *copied = thousand_copied();
    t_object *target = benchpatcher_new();
    t_object *controller = controller_of(target);
    for (auto _ : state) {
        jpatchercontroller_pastefromdictionary(controller, copied, 0);
        state.PauseTiming();
        // The count has to read 1 in every round, not 2 in the second, because the undo below
        // takes each paste back before the next one.
        if (undomanager_count(jpatchercontroller_getundomanager(controller), 0) != 1)
            state.SkipWithError("the paste is not one step");
        object_method(controller, gensym("undo"));
        state.ResumeTiming();
    }
    object_free(target);
    object_free(copied);
}
BENCHMARK(BM_PasteThousandBoxesAndCords)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_PasteThousandBoxesAndCords, "under 50 ms");

void BM_UndoOfThousandPaste(benchmark::State &state)
{
    t_dictionary *copied = thousand_copied();
    t_object *target = benchpatcher_new();
    t_object *controller = controller_of(target);
    for (auto _ : state) {
        state.PauseTiming();
        // Each undo uses up the step it reverts, so a fresh paste is needed per iteration, made
        // while the clock is stopped.
        jpatchercontroller_pastefromdictionary(controller, copied, 0);
        state.ResumeTiming();
        object_method(controller, gensym("undo"));
    }
    object_free(target);
    object_free(copied);
}
BENCHMARK(BM_UndoOfThousandPaste)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_UndoOfThousandPaste, "under 50 ms");

void BM_DatatypesOfUnchangedClipboard(benchmark::State &state)
{
    // The switch comes before the text is set, so the text goes to the in-process clipboard. The
    // former setting is kept and restored at the end for whatever runs later in the process.
    const int32_t was = clipboard_usesystem(0);
    const char text[] = "{ \"boxes\" : [ ] }";
    // The length leaves out the terminating null: the array holds 18 bytes and 17 are passed.
    clipboard_settext(text, sizeof text - 1);
    t_object *clip =
        static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
    // Nothing sets the clipboard inside the loop, so every query after the first meets the same
    // contents.
    for (auto _ : state) benchmark::DoNotOptimize(object_method(clip, gensym("datatypes")));
    object_free(clip);
    clipboard_usesystem(was);
}
BENCHMARK(BM_DatatypesOfUnchangedClipboard);
ZOL_BENCH_TARGET(BM_DatatypesOfUnchangedClipboard, "under 1 us");

}  // namespace

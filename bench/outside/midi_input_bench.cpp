// SPDX-License-Identifier: GPL-3.0-or-later
/* MIDI input of the multimedia MIDI driver: its device callback, called as the device's
   thread calls it with short messages, should queue at least 1 M messages a second in the
   registry and allocate nothing once the queue has room. */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "kernel/sched/sysmidi_internal.h"
#include "patcher/objects/midi/sysmidi_registry_internal.h"
#include "zol_linklist.h"
#include "zol_path.h"
#include "zol_sysmem.h"
#include "zol_sysmidi.h"
#include "zol_winmm.h"

namespace {

// One declared input device in a registry of its own, its port opened by the driver loaded
// from its folder; the registry goes with its ports, and so the device, before the module can.
struct Input {
    t_midi_callback callback = nullptr;
    uintptr_t instance = 0;
    HMIDIIN handle = nullptr;

    Input()
    {
        const t_winmm_midi_decl device = {"Bench In", "usb#1", 1, 0};
        winmm_declare_midi(&device, 1);
        fresh_registry();
        int16_t folder = 0;
        path_frompathname(ZOL_WINMM_MIDIDRIVER_DIR, &folder, nullptr);
        sysmidi_loadfolder(folder);
        if (t_linklist *drivers = sysmidi_driverlist())
            for (t_atom_long i = 0; i < linklist_getsize(drivers); ++i)
                object_method(static_cast<t_object *>(linklist_getindex(drivers, i)),
                              gensym("openports"));
        winmm_midi_input_callback(0, &callback, &instance, &handle);
    }
    ~Input() { fresh_registry(); }
    Input(const Input &) = delete;
    Input &operator=(const Input &) = delete;

    static void fresh_registry()
    {
        if (t_object *old = sysmidi_registry()) object_free(old);
        sysmidi_init();
    }
};

int32_t drain()
{
    t_sysmidi_packetheader header;
    t_sysmidi_packet packet;
    int32_t n = 0;
    while (sysmidi_readpacket(&header, &packet, sysmidi_getinstance()) == 0) {
        if (packet.block) sysmem_freeptr(packet.block);
        ++n;
    }
    return n;
}

void BM_MidiMmeInputShortMessages(benchmark::State &state)
{
    Input in;
    if (!in.callback) {
        state.SkipWithError("no open MIDI input device");
        return;
    }
    const uintptr_t note = 0x90 | (0x3C << 8) | (0x64 << 16);
    for (int i = 0; i < 30000; ++i) in.callback(in.handle, MIM_DATA, in.instance, note, 0);
    drain();  // the queue has grown to what the loop below needs
    long before = allocations.load(std::memory_order_relaxed);
    int64_t queued = 0;
    for (auto _ : state) {
        in.callback(in.handle, MIM_DATA, in.instance, note, 0);
        if (++queued % 30000 == 0) {
            state.PauseTiming();
            drain();
            state.ResumeTiming();
        }
    }
    long made = allocations.load(std::memory_order_relaxed) - before;
    drain();
    state.SetItemsProcessed(state.iterations());
    state.counters["allocations"] = static_cast<double>(made);
}
ZOL_BENCH_TARGET(BM_MidiMmeInputShortMessages, ">= 1 M items/s, allocations 0");
BENCHMARK(BM_MidiMmeInputShortMessages);

}  // namespace

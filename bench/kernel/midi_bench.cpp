// SPDX-License-Identifier: GPL-3.0-or-later
/* MIDI input: queueing a 3-byte packet should take under 200 ns and allocate nothing once the
   ring has room; a million queue-and-read pairs under 200 ms; a 10 s soak at 10,000 packets a
   second from a driver's thread should lose none; one note-on should reach 64 notein objects
   through the channel hook in under 10 us; midiparse should read over 20 MB of bytes a
   second. */
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "kernel/sched/sched_midi_internal.h"
#include "kernel/sched/sysmidi_internal.h"
#include "patcher/objects/midi/sysmidi_ports_internal.h"
#include "bench/support/bench_target.h"
#include "zol_sysmem.h"

namespace {

// A port of no driver: packets for it are queued, and skipped whole when read.
t_sysmidi_port *bench_port()
{
    // The static local is set up once, on the first call, so the benchmarks that queue packets
    // share one port; a port already registered under this name is taken before a new one is made.
    static t_sysmidi_port *port = [] {
        t_sysmidi_port *made = sysmidi_nametoport(gensym("bench port"), 1);
        if (!made)
            made = sysmidi_createport(sysmidi_uniqueid(), 1, gensym("bench port"), nullptr, 1,
                                      ZOL_SYSMIDI_ENABLED);
        return made;
    }();
    return port;
}

// Empties the queue and returns how many packets it held; the soak benchmark counts its losses
// from this number. The loop ends at the first nonzero answer from sysmidi_readpacket.
int32_t drain()
{
    t_sysmidi_packetheader header;
    t_sysmidi_packet packet;
    int32_t n = 0;
    while (sysmidi_readpacket(&header, &packet, sysmidi_getinstance()) == 0) {
        // A packet may carry a separate block, which the reader has to free once it is done with
        // it.
        if (packet.block) sysmem_freeptr(packet.block);
        ++n;
    }
    return n;
}

void BM_MidiEnqueueThreeBytes(benchmark::State &state)
{
    t_sysmidi_port *port = bench_port();
    // One packet of 1,048,576 bytes stretches the ring before its size is noted. Spread over the
    // 30,000 small packets queued between drains, that is about 34 bytes for each, to hold 3 bytes
    // of data and what the ring stores beside them.
    std::vector<unsigned char> big(1 << 20);
    sysmidi_enqbigpacket(port, big.data(), 0.0, static_cast<int32_t>(big.size()), 0);
    drain();  // the ring keeps its largest size: no growth below
    const unsigned char note[3] = {0x90, 60, 100};
    int32_t size = sysmidi_ringsize();
    int64_t queued = 0;
    for (auto _ : state) {
        sysmidi_enqbigpacket(port, note, 0.0, 3, 0);
        // Nothing else reads during this loop, so the queue is emptied every 30,000 packets, with
        // the clock stopped to keep the reading out of the figure.
        if (++queued % 30000 == 0) {
            state.PauseTiming();
            drain();
            state.ResumeTiming();
        }
    }
    drain();
    // A flag rather than a tally: 1 means the size differs from the one noted before the loop.
    state.counters["ring growths"] = sysmidi_ringsize() == size ? 0 : 1;
}
ZOL_BENCH_TARGET(BM_MidiEnqueueThreeBytes, "< 200 ns, ring growths 0");
BENCHMARK(BM_MidiEnqueueThreeBytes);

void BM_MidiMillionEnqueueReadPairs(benchmark::State &state)
{
    t_sysmidi_port *port = bench_port();
    const unsigned char note[3] = {0x90, 60, 100};
    t_sysmidi_packetheader header;
    t_sysmidi_packet packet;
    for (auto _ : state) {
        // Reading after every enqueue keeps the queue short, so the pairs measure the steady cost
        // and not a backlog.
        for (int i = 0; i < 1000000; ++i) {
            sysmidi_enqbigpacket(port, note, 0.0, 3, 0);
            sysmidi_readpacket(&header, &packet, sysmidi_getinstance());
        }
    }
}
ZOL_BENCH_TARGET(BM_MidiMillionEnqueueReadPairs, "< 200 ms");
BENCHMARK(BM_MidiMillionEnqueueReadPairs)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MidiSoakTenSeconds(benchmark::State &state)
{
    t_sysmidi_port *port = bench_port();
    constexpr int rate = 10000, seconds = 10;
    int64_t lost = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread driver([&] {
            const unsigned char note[3] = {0x90, 60, 100};
            auto next = std::chrono::steady_clock::now();
            for (int i = 0; i < rate * seconds; ++i) {
                sysmidi_enqbigpacket(port, note, 0.0, 3, 0);
                // Deadlines are absolute, 1000000 / 10000 = 100 microseconds apart, so a late
                // wake-up does not shift the later ones: the thread sends without sleeping until
                // it has caught up.
                next += std::chrono::microseconds(1000000 / rate);
                std::this_thread::sleep_until(next);
            }
            done.store(true, std::memory_order_release);
        });
        int64_t read = 0;
        while (!done.load(std::memory_order_acquire)) read += drain();
        driver.join();
        // Packets queued after the last drain in the loop but before the flag was seen are still
        // waiting; without this pass they would count as lost out of the 100,000.
        read += drain();
        lost += rate * seconds - read;
    }
    state.counters["lost"] = static_cast<double>(lost);
}
ZOL_BENCH_TARGET(BM_MidiSoakTenSeconds, "lost 0");
BENCHMARK(BM_MidiSoakTenSeconds)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_MidiChannelHookTo64Noteins(benchmark::State &state)
{
    t_sysmidi_port *port = bench_port();
    std::vector<t_object *> noteins;
    for (int i = 0; i < 64; ++i)
        noteins.push_back(static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym("notein"), 0, nullptr)));
    unsigned char note[3] = {0x90, 60, 100};
    // The packet is handed straight to sched_midipacket, so queueing and draining are not in this
    // time.
    for (auto _ : state) sched_midipacket(port, note, 0.0, 3, nullptr, 0);
    for (t_object *x : noteins) object_free(x);
}
ZOL_BENCH_TARGET(BM_MidiChannelHookTo64Noteins, "< 10 us");
BENCHMARK(BM_MidiChannelHookTo64Noteins)->Unit(benchmark::kMicrosecond);

void BM_MidiparseBytes(benchmark::State &state)
{
    auto *parse = static_cast<t_object *>(
        object_new_typed(gensym("box"), gensym("midiparse"), 0, nullptr));
    // Thirteen bytes that end on a whole message, so each pass starts afresh. The pair 62, 90 has
    // no status byte and relies on running status from 0x90; 0xC0 takes one data byte, the others
    // two.
    const t_atom_long bytes[] = {0x90, 60, 100, 62, 90, 0xB0, 7, 100, 0xC0, 5, 0xE0, 0, 64};
    method int_method = zgetfn(parse, gensym("int"));
    typedef void *(*t_int_method)(t_object *, t_atom_long);
    // The method is looked up once, outside the timed loop, and cast back to its real signature,
    // because calling it through the generic type would pass the argument wrongly.
    auto call = reinterpret_cast<t_int_method>(reinterpret_cast<void (*)(void)>(int_method));
    for (auto _ : state) {
        for (t_atom_long b : bytes) call(parse, b);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::size(bytes)));
    object_free(parse);
}
ZOL_BENCH_TARGET(BM_MidiparseBytes, "> 20 MB/s");
BENCHMARK(BM_MidiparseBytes);

}  // namespace

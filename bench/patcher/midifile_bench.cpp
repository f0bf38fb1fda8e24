// SPDX-License-Identifier: GPL-3.0-or-later
/* MIDI files and sequences: reading a 1 MB Standard MIDI File into a jmidifile should take
   under 100 ms (beside it, the toolkit's own file reader alone, which the read no longer goes
   through), and a file of two million events under 2 s; one playback step of seq should take
   the same time whatever the length of the sequence and allocate nothing; recording a second
   of 10,000 bytes should take no byte over 50 us; one follow match with the default lookahead
   should take under 1 us. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <malloc.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "patcher/objects/midi/jmidifile_internal.h"
#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "zol_atom.h"
#include "zol_object.h"

namespace {

typedef void *(*t_int_method)(t_object *, t_atom_long);
typedef void *(*t_plain_method)(t_object *);

std::filesystem::path scratch(const std::string &name)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "zol-midifile-bench";
    std::filesystem::create_directories(folder);
    return folder / name;
}

template <class F>
F method_of(t_object *x, const char *selector)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)(void)>(zgetfn(x, gensym(selector))));
}

t_object *make_box(const char *name, const std::string &argument)
{
    t_atom a;
    atom_setsym(&a, gensym(argument.c_str()));
    return static_cast<t_object *>(
        object_new_typed(gensym("box"), gensym(name), argument.empty() ? 0 : 1, &a));
}

// A text file of count note-ons spaced ms apart, pitches cycling over an octave.
std::string text_score(const char *name, int count, int ms)
{
    std::filesystem::path file = scratch(name);
    std::ofstream out(file);
    for (int i = 0; i < count; ++i)
        out << i * ms << " 144 " << 60 + i % 12 << " 64;\n";
    return file.string();
}

void put_vlq(std::vector<uint8_t> &b, uint32_t v)
{
    uint8_t bytes[4];
    int n = 0;
    do {
        bytes[n++] = v & 0x7F;
        v >>= 7;
    } while (v && n < 4);
    while (n-- > 0) b.push_back(static_cast<uint8_t>(bytes[n] | (n ? 0x80 : 0)));
}

// A format-1 file of about 1 MB: a tempo track and four note tracks with running status.
std::string megabyte_file()
{
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 5, 0x01, 0xE0};
    auto track = [&b](const std::vector<uint8_t> &events) {
        b.insert(b.end(), {'M', 'T', 'r', 'k'});
        uint32_t size = static_cast<uint32_t>(events.size() + 4);
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(size >> shift));
        b.insert(b.end(), events.begin(), events.end());
        b.insert(b.end(), {0x00, 0xFF, 0x2F, 0x00});
    };
    std::vector<uint8_t> tempo;
    for (int i = 0; i < 64; ++i) {
        put_vlq(tempo, i ? 1920 : 0);
        tempo.insert(tempo.end(), {0xFF, 0x51, 0x03, 0x07, static_cast<uint8_t>(0xA1 - i), 0x20});
    }
    track(tempo);
    for (int t = 0; t < 4; ++t) {
        // Each note lasts 60 ticks and the next starts with its end, under running status.
        std::vector<uint8_t> notes = {0x00, static_cast<uint8_t>(0x90 | t), 60, 64};
        for (int k = 0; notes.size() < 260000; ++k) {
            notes.insert(notes.end(), {0x3C, static_cast<uint8_t>(60 + k % 24), 0});
            notes.insert(notes.end(), {0x00, static_cast<uint8_t>(60 + (k + 1) % 24), 64});
        }
        track(notes);
    }
    std::filesystem::path file = scratch("megabyte.mid");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    return file.string();
}

void BM_MidiFileReadOneMegabyte(benchmark::State &state)
{
    std::string file = megabyte_file();
    t_object *x = jmidifile_new();
    for (auto _ : state) {
        if (jmidifile_read(x, file.c_str(), 0) != 0) state.SkipWithError("read failed");
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    state.counters["events"] = jmidifile_getnumevents(x);
    object_free(x);
}
ZOL_BENCH_TARGET(BM_MidiFileReadOneMegabyte, "< 100 ms (beside: BM_ToolkitMidiFileReadFloor)");
BENCHMARK(BM_MidiFileReadOneMegabyte)->Unit(benchmark::kMillisecond);

// One track of two million events, 8 MB: note-ons and note-offs a tick apart, each with its
// status byte. Reading is linear: two million events in under 2 s, each held in a small
// constant number of bytes (the list's record of an event and its share of the file's bytes).
std::string two_million_file()
{
    constexpr int events = 2000000;
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                              'M', 'T', 'r', 'k'};
    const auto size = static_cast<uint32_t>(events * 4 + 4);
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(size >> shift));
    for (int i = 0; i < events; ++i) {
        const auto pitch = static_cast<uint8_t>(36 + (i / 2) % 48);
        if (i % 2 == 0) b.insert(b.end(), {0x01, 0x90, pitch, 0x40});
        else b.insert(b.end(), {0x01, 0x80, pitch, 0x00});
    }
    b.insert(b.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::filesystem::path file = scratch("twomillion.mid");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    return file.string();
}

void BM_MidiFileReadTwoMillionEvents(benchmark::State &state)
{
    std::string file = two_million_file();
    double held = 0.0;
    int32_t events = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        t_object *x = jmidifile_new();
        if (jmidifile_read(x, file.c_str(), 0) != 0) state.SkipWithError("read failed");
        events = jmidifile_getnumevents(x);
        held = static_cast<double>(mallinfo2().uordblks - before);
        state.PauseTiming();
        object_free(x);
        state.ResumeTiming();
    }
    state.counters["events"] = events;
    state.counters["bytes held per event"] = events ? held / events : 0.0;
}
ZOL_BENCH_TARGET(BM_MidiFileReadTwoMillionEvents, "< 2 s, bytes held per event small and constant");
BENCHMARK(BM_MidiFileReadTwoMillionEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

// The toolkit's reader alone on the same file, its tracks in ticks and freed again: what a
// read through it would cost before the events are converted to seconds, merged and paired.
void BM_ToolkitMidiFileReadFloor(benchmark::State &state)
{
    std::string file = megabyte_file();
    int events = 0;
    for (auto _ : state) {
        juce::FileInputStream in{juce::File(juce::String::fromUTF8(file.c_str()))};
        juce::MidiFile midi;
        if (!in.openedOk() || !midi.readFrom(in, false)) state.SkipWithError("read failed");
        events = 0;
        for (int i = 0; i < midi.getNumTracks(); ++i) events += midi.getTrack(i)->getNumEvents();
    }
    state.counters["events"] = events;
}
ZOL_BENCH_TARGET(BM_ToolkitMidiFileReadFloor,
                 "the toolkit's reader, beside BM_MidiFileReadOneMegabyte");
BENCHMARK(BM_ToolkitMidiFileReadFloor)->Unit(benchmark::kMillisecond);

// One external tick plays one event: events lie one tick (20.83 ms) apart.
void BM_SeqPlaybackStep(benchmark::State &state)
{
    const auto count = static_cast<int>(state.range(0));
    t_object *x = make_box("seq", text_score("steps.txt", count, 21));
    auto tick = method_of<t_plain_method>(x, "tick");
    auto start = method_of<t_int_method>(x, "start");
    auto restart = [&] {
        start(x, -1);
        tick(x);  // the first tick only starts counting
    };
    restart();
    int played = 0;
    long before = allocations.load(std::memory_order_relaxed);
    long paused = 0;
    for (auto _ : state) {
        tick(x);
        if (++played == count - 1) {
            state.PauseTiming();
            long at = allocations.load(std::memory_order_relaxed);
            restart();
            paused += allocations.load(std::memory_order_relaxed) - at;
            played = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocations"] =
        static_cast<double>(allocations.load(std::memory_order_relaxed) - before - paused);
    object_free(x);
}
ZOL_BENCH_TARGET(BM_SeqPlaybackStep, "the same time at every length, allocations 0");
BENCHMARK(BM_SeqPlaybackStep)->Arg(1000)->Arg(100000);

double thread_cpu_us()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// A second of recording at 10,000 bytes a second; the slowest byte is the figure, in the
// thread's own time (a shared machine preempts the wall clock) and in wall time.
void BM_SeqRecordTenThousandBytes(benchmark::State &state)
{
    t_object *x = make_box("seq", "");
    auto record = method_of<t_plain_method>(x, "record");
    auto byte = method_of<t_int_method>(x, "int");
    const t_atom_long message[3] = {0x90, 60, 64};
    double slowest = 0.0, slowest_wall = 0.0;
    int64_t over = 0, bytes = 0;
    for (auto _ : state) {
        record(x);
        for (int i = 0; i < 10000; ++i) {
            auto begin = std::chrono::steady_clock::now();
            double cpu = thread_cpu_us();
            byte(x, message[i % 3]);
            double spent = thread_cpu_us() - cpu;
            slowest = std::max(slowest, spent);
            over += spent > 50.0;
            ++bytes;
            std::chrono::duration<double, std::micro> took =
                std::chrono::steady_clock::now() - begin;
            slowest_wall = std::max(slowest_wall, took.count());
        }
    }
    state.counters["slowest byte us"] = slowest;
    state.counters["slowest byte wall us"] = slowest_wall;
    state.counters["bytes over 50 us"] = static_cast<double>(over);
    state.counters["bytes"] = static_cast<double>(bytes);
    // The machine's own floor: the same timing around no work at all. Where it too exceeds
    // 50 us, the spikes are the machine's (interrupts, the host taking the core), not seq's.
    double floor_slowest = 0.0;
    int64_t floor_over = 0;
    for (int64_t i = 0; i < bytes; ++i) {
        double cpu = thread_cpu_us();
        benchmark::ClobberMemory();
        double spent = thread_cpu_us() - cpu;
        floor_slowest = std::max(floor_slowest, spent);
        floor_over += spent > 50.0;
    }
    state.counters["empty timing slowest us"] = floor_slowest;
    state.counters["empty timings over 50 us"] = static_cast<double>(floor_over);
    object_free(x);
}
ZOL_BENCH_TARGET(BM_SeqRecordTenThousandBytes,
                 "slowest byte < 50 us, unless the empty timing (the machine's floor) is slower");
BENCHMARK(BM_SeqRecordTenThousandBytes)->Unit(benchmark::kMillisecond);

// Each played pitch is that of the note two ahead of the expected one: three notes compared.
void BM_FollowMatch(benchmark::State &state)
{
    constexpr int notes = 30000;
    t_object *x = make_box("follow", text_score("score.txt", notes, 100));
    auto play = method_of<t_int_method>(x, "int");
    auto follow = method_of<t_int_method>(x, "follow");
    follow(x, 0);
    int expected = 0;
    for (auto _ : state) {
        play(x, 60 + (expected + 2) % 12);
        expected += 3;
        if (expected + 3 >= notes) {
            state.PauseTiming();
            follow(x, 0);
            expected = 0;
            state.ResumeTiming();
        }
    }
    object_free(x);
}
ZOL_BENCH_TARGET(BM_FollowMatch, "< 1 us");
BENCHMARK(BM_FollowMatch);

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The ReWire channel's costs: one exchange between two processes (post, signal, wait and the
   answer back), p50 in microseconds (target under 20); appending an event to a ring (target
   under 100 ns); and the device library's audio call for 16 channels of 512 frames against a
   forked driver that answers at once, p50 in microseconds (target under 100 plus the driver's
   time, which here is only its answer). */
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "rewire_bridge/rewire_bridge.h"
#include "rewire_channel/rewire_channel.h"

namespace {

using namespace rewire;

std::string bench_name(const char *what)
{
    return std::string("ZolBench ") + what + " " + std::to_string(getpid());
}

double p50(std::vector<double> &v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A driver in a child process: connects, and answers every "run one vector" at once; with
// outputs, it first lays out 512-frame buffers for them.
pid_t fork_driver(const std::string &name, int32_t outputs)
{
    pid_t pid = fork();
    if (pid != 0) return pid;
    alarm(120);
    auto ch = std::make_unique<rewire_channel>();
    clear(ch.get());
    while (!open(ch.get(), name.c_str(), driver_side)) {
    }
    create_driver_mappings(ch.get());
    driver_description *d = driver_desc(ch.get());
    d->vectorsize = 512;
    d->numoutputs = outputs;
    for (int32_t i = 0; i < outputs; ++i) d->outputused[i] = 1;
    post(ch.get(), msg_driver_mappings);
    bool buffers = outputs == 0;
    while (wait(ch.get())) {
        int32_t m = 0;
        for (int32_t i = 0; read(ch.get(), i, &m); ++i) {
            if (m == msg_device_mappings) open_device_mappings(ch.get());
            if (m == msg_run_vector) post(ch.get(), msg_vector_ready);
        }
        clear_received(ch.get());
        if (!buffers && create_sample_buffers(ch.get())) {
            post(ch.get(), msg_buffers_ready);
            buffers = true;
        }
        signal(ch.get());
    }
    // The device library closed: everything this side made goes with it.
    if (ch->stage == 3 || buffers) release_sample_buffers(ch.get());
    unmap_device_mappings(ch.get());
    unmap_driver_mappings(ch.get());
    close(ch.get());
    _exit(0);
}

// The caller closed its end first, which wakes the driver to close its own.
void end_driver(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
}

void BM_RewireExchange(benchmark::State &state)
{
    std::string name = bench_name("exchange");
    auto ch = std::make_unique<rewire_channel>();
    clear(ch.get());
    if (!open(ch.get(), name.c_str(), device_side)) {
        state.SkipWithError("no channel");
        return;
    }
    pid_t child = fork_driver(name, 0);
    while (!connected(ch.get())) {
    }
    std::vector<double> us;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        post(ch.get(), msg_run_vector);
        signal(ch.get());
        wait(ch.get());
        clear_received(ch.get());
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                         .count());
    }
    close(ch.get());
    end_driver(child);
    state.counters["p50_us"] = p50(us);
}
ZOL_BENCH_TARGET(BM_RewireExchange, "p50_us under 20");
BENCHMARK(BM_RewireExchange)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_RewireRingAppend(benchmark::State &state)
{
    auto r = std::make_unique<rewire_ring>();
    std::memset(r.get(), 0, sizeof *r);
    r->capacity = ring_capacity;
    rewire_event e {};
    e.type = ev_tempo;
    int64_t n = 0;
    for (auto _ : state) {
        if (!ring_append(r.get(), e)) {
            ring_publish(r.get());
            ring_publish(r.get());
        }
        benchmark::DoNotOptimize(r->pending);
        ++n;
    }
    state.SetItemsProcessed(n);
}
ZOL_BENCH_TARGET(BM_RewireRingAppend, "under 100 ns an append");
BENCHMARK(BM_RewireRingAppend);

void BM_RewireDriveAudio(benchmark::State &state)
{
    namespace fs = std::filesystem;
    std::string name = bench_name("drive");
    fs::path folder = fs::temp_directory_path() / ("zol_rewire_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::copy_file(ZOL_REWIRE_BRIDGE, folder / "RewireBridge.so",
                  fs::copy_options::overwrite_existing);
    std::ofstream(folder / config_file_name) << "name=\"" << name << "\"\r\nchannels=16\r\n";
    void *library = dlopen((folder / "RewireBridge.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    auto open_device = library ? reinterpret_cast<int32_t (*)(const void *)>(
                                     dlsym(library, "RWDEFOpenDevice"))
                               : nullptr;
    auto close_device =
        library ? reinterpret_cast<int32_t (*)()>(dlsym(library, "RWDEFCloseDevice")) : nullptr;
    auto drive = library ? reinterpret_cast<int32_t (*)(const void *, void *)>(
                               dlsym(library, "RWDEFDriveAudio"))
                         : nullptr;
    unsigned char record[16] = {};
    int32_t rate = 48000;
    std::memcpy(record + 8, &rate, 4);
    if (!open_device || !close_device || !drive || open_device(record) != 1) {
        state.SkipWithError("no device library");
        return;
    }
    pid_t child = fork_driver(name, 16);
    std::vector<unsigned char> in(rwdef_in_size, 0), out(rwdef_out_size, 0);
    std::vector<std::vector<float>> buffers(16, std::vector<float>(512));
    for (int32_t c = 0; c < 16; ++c) {
        in[rwdef_in_wanted + c / 8] |= static_cast<unsigned char>(1 << (c % 8));
        float *b = buffers[c].data();
        std::memcpy(in.data() + rwdef_in_buffers + 8 * c, &b, sizeof b);
    }
    int32_t frames = 512, tempo = 120000, four = 4;
    std::memcpy(in.data() + rwdef_in_frames, &frames, 4);
    std::memcpy(in.data() + rwdef_in_tempo, &tempo, 4);
    std::memcpy(in.data() + rwdef_in_numerator, &four, 4);
    std::memcpy(in.data() + rwdef_in_denominator, &four, 4);
    std::vector<unsigned char> events(64 * 24);
    int32_t capacity = 64;
    std::memcpy(out.data() + rwdef_out_event_capacity, &capacity, 4);
    unsigned char *e = events.data();
    std::memcpy(out.data() + rwdef_out_events, &e, sizeof e);
    // The first calls connect and lay out the buffers; each then runs one vector.
    for (int i = 0; i < 200; ++i) drive(in.data(), out.data());
    std::vector<double> us;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        drive(in.data(), out.data());
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                         .count());
    }
    close_device();
    end_driver(child);
    dlclose(library);
    fs::remove_all(folder);
    state.counters["p50_us"] = p50(us);
}
ZOL_BENCH_TARGET(BM_RewireDriveAudio, "p50_us under 100 plus the driver's time");
BENCHMARK(BM_RewireDriveAudio)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
/* The ASIO host layer over declared drivers. The loaded driver owns the channel buffers and a
   callback thread that lives while the buffers do: it runs the jobs other threads hand it
   (messages to the host, rate changes) and, while started, the buffer switches, paced by the
   clock at the driver's rate and the layers' speed factor, or one per asio_fake_step. The
   sound-backed driver's switches come from the sound device's thread instead: it records into
   one half and plays the other, handing a half over each time it is full. The host's calls
   come from the main thread; only the position, ASIOOutputReady and the record are read from
   the callback threads. */
#include "zol_asio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "outside/zolaudio/zolaudio_internal.h"
#include "zol_audiodevice.h"
#include "zol_post.h"
#include "zol_sysinfo.h"

namespace {

using Clock = std::chrono::steady_clock;

// This clsid selects the sound-backed driver, but asio_load_driver searches the declarations
// first, so a declaration made under the same clsid replaces it.
constexpr const char *sound_clsid = "zol-sound";
// Sizes the name arrays below. The counts from the registry are clipped to it before they bound a
// loop or an index.
constexpr int32_t most_drivers = 64;

// The declaration used for the sound-backed driver. Sample type 19 takes 4 bytes in bytes_of, and
// sound_callback copies the channel halves as float, so the two must change together. The -1 in
// inputs_after and outputs_after keeps the channel counts as they are when buffers are created.
t_asio_fake_decl sound_decl()
{
    t_asio_fake_decl d{};
    d.clsid = sound_clsid;
    d.inputs = d.outputs = 2;
    d.inputs_after = d.outputs_after = -1;
    for (int32_t &t : d.types) t = 19;
    d.minimum = 64;
    d.maximum = 2048;
    d.preferred = 512;
    d.granularity = -1;
    const double rates[] = {44100, 48000, 88200, 96000};
    std::copy(std::begin(rates), std::end(rates), d.rates);
    d.rate_count = 4;
    d.rate = 48000;
    d.clocks = 1;
    d.input_latency = d.output_latency = 512;
    return d;
}

// A declaration with its error text held by value, since the caller's pointer is dropped in
// asio_fake_declare. decl.clsid points at the key in Layer::declared, which a std::map does not
// move when other entries are added.
struct Declared {
    t_asio_fake_decl decl{};
    std::string error_message;
    bool sound = false;
};

// One request to the callback thread. It lives on the stack of asio_fake_message, which waits for
// done under the driver's lock before it reads result. Selector 0 means a rate change with the new
// rate in value; other selectors go to the host's asioMessage.
struct Job {
    int32_t selector = 0;
    int32_t value = 0;
    int32_t result = 0;
    bool done = false;
};

// A loaded driver. Its buffers, callback thread and sound device come and go with
// ASIOCreateBuffers, ASIOStart and dispose, while the rate, clock and channel counts stay until
// the driver is removed.
struct Driver {
    Declared declared;
    int32_t inputs = 0, outputs = 0;
    double rate = 0;
    int32_t clock = 0;
    bool initialised = false;
    std::atomic<bool> started{false};
    ASIOCallbacks callbacks{};
    int32_t size = 0;
    std::vector<ASIOBufferInfo> infos;
    std::vector<std::vector<unsigned char>> memory;  // one block per buffer, both halves

    // The callback thread and what it is handed; guarded by lock.
    std::mutex lock;
    // The callback thread waits on wake; callers waiting for a job, a step or the end of a switch
    // wait on finished.
    std::condition_variable wake, finished;
    std::thread thread;
    bool quit = false;
    std::deque<Job *> jobs;
    int32_t steps = 0;    // switches asked for (stepped)
    int32_t stepped = 0;  // switches run of those
    bool switching = false;  // a switch runs on the callback thread

    // Any thread.
    std::atomic<uint64_t> position{0};
    std::atomic<uint64_t> position_ns{0};
    std::atomic<int32_t> switches{0};
    int32_t half = 0;  // the callback thread's (or the sound device's)

    t_audio_device *sound = nullptr;  // main thread
    // While set, free_running is false and the clock leaves the switches to the sound device.
    // Clearing it hands the pacing back.
    std::atomic<bool> sound_running{false};
    int32_t sound_at = 0;  // frames of the current half done

    bool fails(uint32_t what) const { return (declared.decl.failures & what) != 0; }
    // The table holds the input types first and the outputs after them, so output 3 is read at
    // ASIO_FAKE_MOST_CHANNELS + 3. A type left at 0 counts as 18.
    int32_t type_of(bool input, int32_t channel) const
    {
        int32_t at = input ? channel : ASIO_FAKE_MOST_CHANNELS + channel;
        int32_t t = declared.decl.types[at];
        return declared.sound ? 19 : (t ? t : 18);
    }
};

// State that outlives any one driver. The main thread goes through driver; live holds the same
// pointer for calls that may come from callback threads. The counters add up over successive
// drivers.
struct Layer {
    std::mutex lock;  // the declarations
    std::map<std::string, Declared> declared;
    std::unique_ptr<Driver> driver;  // main thread
    std::atomic<Driver *> live{nullptr};
    std::atomic<int32_t> output_ready{0};
    std::atomic<int32_t> switches_at_stop{0};
    std::atomic<int32_t> starts{0}, stops{0}, creates{0};
    std::atomic<int32_t> monitor_calls{0}, control_panels{0};
    ASIOInputMonitor monitor{};
};

Layer &layer()
{
    static Layer l;
    return l;
}

Driver *loaded()
{
    return layer().driver.get();
}

// Bytes of one sample of a type. It sizes the channel blocks: 512 frames of type 17 need 3 * 512 *
// 2 = 3072 bytes for both halves.
int32_t bytes_of(int32_t type)
{
    switch (type) {
    case 0: case 16: return 2;
    case 1: case 17: return 3;
    case 4: case 20: return 8;
    default: return 4;
    }
}

// Nanoseconds on the steady clock, so a change of the system's wall time does not make the
// reported times jump.
uint64_t now_ns()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     Clock::now().time_since_epoch())
                                     .count());
}

// High word first, then the low word: 4294967301, which is 2^32 + 5, becomes {1, 5}.
ASIOSamples split(uint64_t v)
{
    return {static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(v)};
}

// ---------------------------------------------------------------- the callback thread

// One buffer switch for the half the driver just filled (callback or sound thread).
void buffer_switch(Driver *d)
{
    // The half is flipped before the host is called. The host gets h, and sound_callback then
    // records into the other half and plays h, which is the one the host has just filled.
    int32_t h = d->half;
    d->half ^= 1;
    // A driver declared with plain_switch uses the callback without time information. A callback
    // the host left null is skipped, yet the position and the switch count still advance.
    if (d->declared.decl.plain_switch) {
        if (d->callbacks.bufferSwitch) d->callbacks.bufferSwitch(h, ASIOFalse);
    } else if (d->callbacks.bufferSwitchTimeInfo) {
        ASIOTime time{};
        time.timeInfo.speed = 1.0;
        time.timeInfo.systemTime = split(d->position_ns.load(std::memory_order_relaxed));
        time.timeInfo.samplePosition = split(d->position.load(std::memory_order_relaxed));
        time.timeInfo.sampleRate = d->rate;
        time.timeInfo.flags = kSystemTimeValid | kSamplePositionValid;
        d->callbacks.bufferSwitchTimeInfo(&time, h, ASIOFalse);
    }
    // Advanced after the callback, so the host sees the frame at which its half starts: with 512
    // frames the first three switches report 0, 512 and 1024. ASIOGetSamplePosition called from
    // inside the callback gives the same figure.
    d->position.fetch_add(static_cast<uint64_t>(d->size), std::memory_order_relaxed);
    d->position_ns.store(now_ns(), std::memory_order_relaxed);
    d->switches.fetch_add(1, std::memory_order_relaxed);
}

// Runs with the driver's lock released, because it calls into the host. The result stays 0 for a
// rate change, or when the host gave no asioMessage.
void run_job(Driver *d, Job *job)
{
    if (job->selector == 0) {
        if (d->callbacks.sampleRateDidChange) d->callbacks.sampleRateDidChange(job->value);
    } else if (d->callbacks.asioMessage) {
        job->result = d->callbacks.asioMessage(job->selector, job->value, nullptr, nullptr);
    }
}

// Time between two switches: 512 frames at 48000 Hz take about 10.67 ms at speed 1 and 5.33 ms at
// speed 2. A rate of 0 or less falls back to 44100, which avoids a division by zero.
Clock::duration period_of(const Driver *d)
{
    double seconds = d->size / (d->rate > 0 ? d->rate : 44100.0) / zolaudio::device_speed();
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Paced by the clock unless stepped or on the sound device.
bool free_running(const Driver *d)
{
    return d->started.load(std::memory_order_acquire) && !d->declared.decl.stepped &&
           !d->sound_running.load(std::memory_order_acquire);
}

// Holds the lock except while host code runs. After each wake it looks at quit first, then at one
// job, then at a switch, so a message does not wait behind pending steps.
void callback_thread(Driver *d)
{
    Clock::time_point due = Clock::now() + period_of(d);
    bool stepped = d->declared.decl.stepped != 0;
    std::unique_lock<std::mutex> hold(d->lock);
    for (;;) {
        if (free_running(d)) {
            // Sleeps until the next switch is due, but wakes early to quit, to run a job, or when
            // the clock no longer paces the driver.
            d->wake.wait_until(hold, due, [&] {
                return d->quit || !d->jobs.empty() || !free_running(d);
            });
        } else {
            d->wake.wait(hold, [&] {
                return d->quit || !d->jobs.empty() || free_running(d) ||
                       (stepped && d->steps > 0 && d->started.load(std::memory_order_acquire));
            });
            due = Clock::now() + period_of(d);  // the first switch a period after the start
            // Goes back to the timed wait, so that the new due time is honoured before the first
            // switch.
            if (free_running(d)) continue;
        }
        if (d->quit) return;
        if (!d->jobs.empty()) {
            Job *job = d->jobs.front();
            d->jobs.pop_front();
            hold.unlock();
            run_job(d, job);
            hold.lock();
            // Set under the lock, and the last access to the job: once the lock is released the
            // waiting caller may return, and the job on its stack is gone.
            job->done = true;
            d->finished.notify_all();
            continue;
        }
        if (!d->started.load(std::memory_order_acquire)) continue;
        if (stepped) {
            if (d->steps <= 0) continue;
            --d->steps;
        } else {
            if (!free_running(d) || Clock::now() < due) continue;
            // Counting from the previous due time rather than from now keeps late wake-ups from
            // adding up. Switches missed altogether are dropped, not run in a burst: with a 10 ms
            // period, due at 100 and now 135, the sum 110 has passed, so the next is due at 145.
            due += period_of(d);
            if (due < Clock::now()) due = Clock::now() + period_of(d);  // fell behind
        }
        // Set before the lock is released, so ASIOStop can see that a switch is under way and wait
        // for it.
        d->switching = true;
        hold.unlock();
        buffer_switch(d);
        hold.lock();
        d->switching = false;
        if (stepped) ++d->stepped;
        // Only a waiter for the last step asked, or for a stop, needs waking.
        if (d->steps == 0 || !d->started.load(std::memory_order_acquire))
            d->finished.notify_all();
    }
}

// The sound device's thread: inputs recorded into the current half, the other half played.
void sound_callback(void *context, const float *const *in, int32_t in_count, float *const *out,
                    int32_t out_count, int32_t frames)
{
    auto *d = static_cast<Driver *>(context);
    int32_t k = 0;
    while (k < frames) {
        // The device's block need not match the buffer size. With 512-frame halves and 480-frame
        // blocks, the first block fills 480 frames; the second copies 32, switches halves, then
        // puts its other 448 into the next half.
        int32_t n = std::min(frames - k, d->size - d->sound_at);
        int32_t record = d->half, play = d->half ^ 1;
        // Buffers are found by position in infos, not by channelNum: input c at c, output c at
        // inputs + c. Inputs the device does not deliver are recorded as silence.
        for (int32_t c = 0; c < d->inputs; ++c) {
            auto *to = static_cast<float *>(d->infos[c].buffers[record]) + d->sound_at;
            if (c < in_count) std::memcpy(to, in[c] + k, sizeof(float) * n);
            else std::memset(to, 0, sizeof(float) * n);
        }
        // Each output of the device is written, since channels beyond the driver's own would
        // otherwise keep whatever the block held before.
        for (int32_t c = 0; c < out_count; ++c) {
            if (c < d->outputs) {
                const auto *from = static_cast<const float *>(
                                       d->infos[d->inputs + c].buffers[play]) + d->sound_at;
                std::memcpy(out[c] + k, from, sizeof(float) * n);
            } else {
                std::memset(out[c] + k, 0, sizeof(float) * n);
            }
        }
        k += n;
        d->sound_at += n;
        // A half is complete. buffer_switch flips half itself; while the driver is not started the
        // flip is done here, so the device keeps going round both halves without calling the host.
        if (d->sound_at == d->size) {
            d->sound_at = 0;
            if (d->started.load(std::memory_order_acquire)) buffer_switch(d);
            else d->half ^= 1;
        }
    }
}

// The clock takes over.
void sound_failed(void *context)
{
    auto *d = static_cast<Driver *>(context);
    // Changing the flag under the lock keeps the callback thread from missing it between testing
    // its condition and going to sleep.
    std::lock_guard<std::mutex> hold(d->lock);
    d->sound_running.store(false, std::memory_order_release);
    d->wake.notify_all();
}

// The size and the callbacks must be set first, as the thread computes its period at once. It runs
// from buffer creation on, before ASIOStart, so messages are answered on a stopped driver too.
void start_thread(Driver *d)
{
    d->quit = false;
    d->thread = std::thread(callback_thread, d);
}

// Does nothing when no thread runs. The lock is released before the join because the thread needs
// it to see quit. Jobs still queued are then completed with ASE_NotPresent; otherwise their
// callers would wait forever in asio_fake_message.
void stop_thread(Driver *d)
{
    if (!d->thread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(d->lock);
        d->quit = true;
        d->wake.notify_all();
    }
    d->thread.join();
    // Jobs nobody ran end unanswered.
    std::lock_guard<std::mutex> hold(d->lock);
    for (Job *job : d->jobs) {
        job->result = ASE_NotPresent;
        job->done = true;
    }
    d->jobs.clear();
    d->finished.notify_all();
}

void stop_sound(Driver *d)
{
    if (!d->sound) return;
    audio_device_stop(d->sound);  // returns once no callback runs
    d->sound_running.store(false, std::memory_order_release);
    audio_device_close(d->sound);
    d->sound = nullptr;
}

// Tries to hand the pacing to the sound device. On failure sound is null and sound_running is
// false, so the driver still starts, paced by the clock.
bool start_sound(Driver *d)
{
    char failure[256] = "";
    double opened_rate = 0;
    int32_t frames = 0;
    d->sound = audio_device_open(d->inputs, d->outputs, d->rate, d->size, &opened_rate, &frames,
                                 failure, sizeof failure);
    // Samples are copied without resampling, so a device that opens at 44100 for a driver at 48000
    // would play at the wrong speed; it is closed again.
    if (d->sound && opened_rate != d->rate) {
        audio_device_close(d->sound);
        d->sound = nullptr;
        std::snprintf(failure, sizeof failure, "the sound device opens at %d Hz, not %d",
                      static_cast<int32_t>(opened_rate), static_cast<int32_t>(d->rate));
    }
    if (d->sound) {
        d->sound_at = 0;
        // Set before the device starts. Setting it afterwards could overwrite a failure that
        // sound_failed reports during the start, and no thread would then run the switches.
        d->sound_running.store(true, std::memory_order_release);
        if (audio_device_start(d->sound, sound_callback, sound_failed, d)) return true;
        d->sound_running.store(false, std::memory_order_release);
        audio_device_close(d->sound);
        d->sound = nullptr;
        std::snprintf(failure, sizeof failure, "the sound device did not start");
    }
    error("asio: \"%s\" runs on its clock: %s", sound_clsid, failure);
    return false;
}

// Ends the sound device and the callback thread before it frees the buffers, since both use infos
// and memory. A driver without buffers passes through unchanged, so it may be called repeatedly.
void dispose(Driver *d)
{
    stop_sound(d);
    stop_thread(d);
    d->infos.clear();
    d->memory.clear();
    d->size = 0;
    d->callbacks = {};
}

std::string registry_value(const std::string &driver, const char *value)
{
    std::string key = "software\\asio\\" + driver;
    t_symbol *s = sysinfo_registry_getstring("HKEY_LOCAL_MACHINE", key.c_str(), value);
    return s ? s->s_name : "";
}

// With null names the callers use it just to count. They clip the answer to most_drivers, the
// length of the arrays they pass.
int32_t installed(t_symbol **names)
{
    return sysinfo_registry_subkeys("HKEY_LOCAL_MACHINE", "software\\asio", names, most_drivers);
}

}  // namespace

// ---------------------------------------------------------------- the driver list

int32_t asio_driver_count(void) noexcept
{
    return std::min(installed(nullptr), most_drivers);
}

ASIOBool asio_driver_name(int32_t index, char *name, int32_t size) noexcept
{
    t_symbol *names[most_drivers] = {};
    int32_t count = std::min(installed(names), most_drivers);
    if (index < 0 || index >= count || !name || size < 1) return ASIOFalse;
    std::snprintf(name, static_cast<size_t>(size), "%s", names[index]->s_name);
    return ASIOTrue;
}

// The current driver goes first, so a failed load leaves none loaded. The name must be among the
// installed drivers, and its clsid value in the registry then picks the declaration.
ASIOBool asio_load_driver(const char *name) noexcept
{
    asio_remove_current_driver();
    if (!name) return ASIOFalse;
    t_symbol *names[most_drivers] = {};
    int32_t count = std::min(installed(names), most_drivers);
    bool listed = false;
    for (int32_t i = 0; i < count; ++i) listed |= std::strcmp(names[i]->s_name, name) == 0;
    if (!listed) return ASIOFalse;
    std::string clsid = registry_value(name, "clsid");
    Declared found;
    {
        Layer &l = layer();
        std::lock_guard<std::mutex> hold(l.lock);
        auto at = l.declared.find(clsid);
        if (at != l.declared.end()) {
            // Copied under the lock, so a later asio_fake_declare for the same clsid does not
            // alter a driver already loaded.
            found = at->second;
        } else if (clsid == sound_clsid) {
            found.decl = sound_decl();
            found.sound = true;
        } else {
            return ASIOFalse;
        }
    }
    if (found.decl.failures & ASIO_FAKE_FAIL_LOAD) return ASIOFalse;
    try {
        auto d = std::make_unique<Driver>();
        d->declared = found;
        // The clamp keeps channel numbers within the per-direction part of the types table that
        // type_of indexes.
        d->inputs = std::clamp(found.decl.inputs, 0, ASIO_FAKE_MOST_CHANNELS);
        d->outputs = std::clamp(found.decl.outputs, 0, ASIO_FAKE_MOST_CHANNELS);
        d->rate = found.decl.rate;
        // Moving the unique_ptr does not move the driver, so the pointer published here stays
        // valid until asio_remove_current_driver.
        layer().live.store(d.get(), std::memory_order_release);
        layer().driver = std::move(d);
    } catch (...) {
        return ASIOFalse;
    }
    return ASIOTrue;
}

void asio_remove_current_driver(void) noexcept
{
    Layer &l = layer();
    if (!l.driver) return;
    l.driver->started.store(false, std::memory_order_release);
    dispose(l.driver.get());
    // Cleared after dispose has ended the callback threads, so a last callback still finds its
    // driver, and before the driver is freed.
    l.live.store(nullptr, std::memory_order_release);
    l.driver.reset();
}

// ---------------------------------------------------------------- the driver calls

ASIOError ASIOInit(ASIODriverInfo *info) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    if (info) {
        info->asioVersion = 2;
        info->driverVersion = 1;
        std::snprintf(info->name, sizeof info->name, "%s", d->declared.decl.clsid);
    }
    // The version and name are filled in even when the start-up is declared to fail; the declared
    // error text is added to them.
    if (d->fails(ASIO_FAKE_FAIL_INIT)) {
        if (info)
            std::snprintf(info->errorMessage, sizeof info->errorMessage, "%s",
                          d->declared.error_message.c_str());
        return ASE_HWMalfunction;
    }
    d->initialised = true;
    return ASE_OK;
}

// Frees the buffers and ends the threads but leaves the driver loaded, so ASIOInit can follow
// without another load.
ASIOError ASIOExit(void) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    d->started.store(false, std::memory_order_release);
    dispose(d);
    d->initialised = false;
    return ASE_OK;
}

ASIOError ASIOStart(void) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    // No infos means no buffers, and so no callback thread to run the switches.
    if (d->infos.empty()) return ASE_InvalidMode;
    if (d->fails(ASIO_FAKE_FAIL_START)) return ASE_HWMalfunction;
    layer().starts.fetch_add(1);
    {
        // Each start begins again at position 0 with half 0, and switches counts from this start.
        std::lock_guard<std::mutex> hold(d->lock);
        d->switches.store(0, std::memory_order_relaxed);
        d->position.store(0, std::memory_order_relaxed);
        d->position_ns.store(now_ns(), std::memory_order_relaxed);
        d->half = 0;
        d->steps = 0;
    }
    // Done with the lock released, because sound_failed takes it. The device may already run
    // before started is set; sound_callback then turns the halves without calling the host.
    if (d->declared.sound && !d->sound) start_sound(d);
    std::lock_guard<std::mutex> hold(d->lock);
    d->started.store(true, std::memory_order_release);
    d->wake.notify_all();
    return ASE_OK;
}

// No switch runs once it returned.
ASIOError ASIOStop(void) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    // Counted before the declared failure, unlike starts, which counts after it. After such a
    // failure the driver goes on running.
    layer().stops.fetch_add(1);
    if (d->fails(ASIO_FAKE_FAIL_STOP)) return ASE_HWMalfunction;
    {
        std::unique_lock<std::mutex> hold(d->lock);
        d->started.store(false, std::memory_order_release);
        d->steps = 0;
        d->wake.notify_all();
        d->finished.notify_all();
        // Waits out a switch already running on the callback thread, so the call must not come
        // from within that switch. Switches on the sound device's thread are not covered by this
        // flag; stop_sound ends those.
        d->finished.wait(hold, [d] { return !d->switching; });
    }
    stop_sound(d);
    // Taken once both sources of switches are quiet, so a later difference from switches in the
    // record would reveal a switch after the stop.
    layer().switches_at_stop.store(d->switches.load());
    return ASE_OK;
}

ASIOError ASIOGetChannels(int32_t *inputs, int32_t *outputs) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    if (inputs) *inputs = d->inputs;
    if (outputs) *outputs = d->outputs;
    return ASE_OK;
}

ASIOError ASIOGetLatencies(int32_t *input, int32_t *output) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    if (d->fails(ASIO_FAKE_FAIL_LATENCIES)) return ASE_HWMalfunction;
    if (input) *input = d->declared.decl.input_latency;
    if (output) *output = d->declared.decl.output_latency;
    return ASE_OK;
}

ASIOError ASIOGetBufferSize(int32_t *minimum, int32_t *maximum, int32_t *preferred,
                            int32_t *granularity) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    const t_asio_fake_decl &c = d->declared.decl;
    if (minimum) *minimum = c.minimum;
    if (maximum) *maximum = c.maximum;
    if (preferred) *preferred = c.preferred;
    if (granularity) *granularity = c.granularity;
    return ASE_OK;
}

// The rate must equal a declared one exactly; 44100.5 does not match 44100.
ASIOError ASIOCanSampleRate(ASIOSampleRate rate) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    const t_asio_fake_decl &c = d->declared.decl;
    for (int32_t i = 0; i < std::min(c.rate_count, ASIO_FAKE_MOST_RATES); ++i)
        if (c.rates[i] == rate) return ASE_OK;
    return ASE_NoClock;
}

ASIOError ASIOGetSampleRate(ASIOSampleRate *rate) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    if (!rate) return ASE_InvalidParameter;
    *rate = d->rate;
    return ASE_OK;
}

ASIOError ASIOSetSampleRate(ASIOSampleRate rate) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    // A refused rate leaves the current one in place. An accepted one changes the clock's pacing
    // from the next period computed.
    if (d->fails(ASIO_FAKE_FAIL_SET_RATE) || ASIOCanSampleRate(rate) != ASE_OK)
        return ASE_NoClock;
    d->rate = rate;
    return ASE_OK;
}

ASIOError ASIOGetClockSources(ASIOClockSource *sources, int32_t *count) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    if (!sources || !count) return ASE_InvalidParameter;
    if (d->fails(ASIO_FAKE_FAIL_CLOCKS)) return ASE_HWMalfunction;
    // On entry count is the room in sources, on return the number filled: room for 32 with one
    // declared clock gives 1.
    int32_t n = std::min(*count, d->declared.decl.clocks);
    for (int32_t i = 0; i < n; ++i) {
        sources[i] = {};
        sources[i].index = i;
        sources[i].associatedChannel = -1;
        sources[i].associatedGroup = -1;
        sources[i].isCurrentSource = i == d->clock ? ASIOTrue : ASIOFalse;
        std::snprintf(sources[i].name, sizeof sources[i].name, "Clock %d", i + 1);
    }
    *count = std::max(n, 0);
    return ASE_OK;
}

ASIOError ASIOSetClockSource(int32_t index) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    if (index < 0 || index >= d->declared.decl.clocks) return ASE_InvalidParameter;
    d->clock = index;
    return ASE_OK;
}

ASIOError ASIOGetSamplePosition(ASIOSamples *position, ASIOTimeStamp *time) noexcept
{
    // Goes through live because callback threads may ask. A driver that is not started answers
    // ASE_SPNotAdvancing and leaves both outputs untouched.
    Driver *d = layer().live.load(std::memory_order_acquire);
    if (!d) return ASE_NotPresent;
    if (!d->started.load(std::memory_order_acquire)) return ASE_SPNotAdvancing;
    if (position) *position = split(d->position.load(std::memory_order_relaxed));
    if (time) *time = split(d->position_ns.load(std::memory_order_relaxed));
    return ASE_OK;
}

ASIOError ASIOGetChannelInfo(ASIOChannelInfo *info) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    if (!info) return ASE_InvalidParameter;
    // The caller sets isInput and channel; the rest is filled in here. A channel is active when
    // the current buffers include it. Channel 0 is named "In 1" or "Out 1".
    bool input = info->isInput != 0;
    int32_t count = input ? d->inputs : d->outputs;
    if (info->channel < 0 || info->channel >= count) return ASE_InvalidParameter;
    info->isActive = ASIOFalse;
    for (const ASIOBufferInfo &b : d->infos)
        if ((b.isInput != 0) == input && b.channelNum == info->channel) info->isActive = ASIOTrue;
    info->channelGroup = 0;
    info->type = d->type_of(input, info->channel);
    std::snprintf(info->name, sizeof info->name, "%s %d", input ? "In" : "Out",
                  info->channel + 1);
    return ASE_OK;
}

ASIOError ASIOCreateBuffers(ASIOBufferInfo *infos, int32_t count, int32_t size,
                            ASIOCallbacks *callbacks) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    if (!infos || count < 0 || !callbacks) return ASE_InvalidParameter;
    const t_asio_fake_decl &c = d->declared.decl;
    if (d->fails(ASIO_FAKE_FAIL_CREATE) || size < c.minimum || size > c.maximum)
        return ASE_InvalidMode;
    for (int32_t i = 0; i < count; ++i) {
        int32_t channels = infos[i].isInput ? d->inputs : d->outputs;
        if (infos[i].channelNum < 0 || infos[i].channelNum >= channels)
            return ASE_InvalidParameter;
    }
    // All the argument checks come before this, so a refused request keeps the existing buffers.
    // From here on the old ones are gone, even if the allocation fails.
    dispose(d);
    try {
        d->infos.assign(infos, infos + count);
        d->memory.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            int32_t bytes = bytes_of(d->type_of(infos[i].isInput != 0, infos[i].channelNum));
            std::vector<unsigned char> &m = d->memory[static_cast<size_t>(i)];
            // One zeroed block per channel, the second half right behind the first: 512 frames of
            // 4 bytes make 4096 bytes, with half 1 at offset 2048. The addresses go into the
            // host's infos and the driver's own copy.
            m.assign(static_cast<size_t>(bytes) * size * 2, 0);
            infos[i].buffers[0] = d->infos[i].buffers[0] = m.data();
            infos[i].buffers[1] = d->infos[i].buffers[1] = m.data() + m.size() / 2;
        }
        d->size = size;
        d->callbacks = *callbacks;
        start_thread(d);
    } catch (...) {
        dispose(d);
        return ASE_NoMemory;
    }
    // Some drivers answer other channel counts once their buffers exist.
    if (c.inputs_after >= 0) d->inputs = std::min(c.inputs_after, ASIO_FAKE_MOST_CHANNELS);
    // A negative count changes nothing. The buffers just made stay as they are; new counts show in
    // later channel queries and checks.
    if (c.outputs_after >= 0) d->outputs = std::min(c.outputs_after, ASIO_FAKE_MOST_CHANNELS);
    layer().creates.fetch_add(1);
    return ASE_OK;
}

ASIOError ASIODisposeBuffers(void) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    d->started.store(false, std::memory_order_release);
    dispose(d);
    return ASE_OK;
}

ASIOError ASIOControlPanel(void) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    layer().control_panels.fetch_add(1);
    return d->fails(ASIO_FAKE_FAIL_CONTROL_PANEL) ? ASE_HWMalfunction : ASE_OK;
}

ASIOError ASIOFuture(int32_t selector, void *parameters) noexcept
{
    Driver *d = loaded();
    if (!d) return ASE_NotPresent;
    // In ASIO, ASIOFuture reports success as ASE_SUCCESS, which is a different value from ASE_OK.
    switch (selector) {
    case kAsioCanInputMonitor:
        return d->declared.decl.monitor ? ASE_SUCCESS : ASE_InvalidParameter;
    case kAsioCanTimeInfo:
        return ASE_SUCCESS;
    case kAsioSetInputMonitor: {
        // The call is counted, and its parameters are kept, even when the driver declares no
        // monitoring, so the record shows what the host asked for.
        layer().monitor_calls.fetch_add(1);
        if (!parameters) return ASE_InvalidParameter;
        layer().monitor = *static_cast<ASIOInputMonitor *>(parameters);
        return d->declared.decl.monitor ? ASE_SUCCESS : ASE_InvalidParameter;
    }
    default:
        return ASE_InvalidParameter;
    }
}

ASIOError ASIOOutputReady(void) noexcept
{
    Driver *d = layer().live.load(std::memory_order_acquire);
    if (!d) return ASE_NotPresent;
    if (d->fails(ASIO_FAKE_FAIL_OUTPUT_READY)) return ASE_NotPresent;
    layer().output_ready.fetch_add(1, std::memory_order_relaxed);
    return ASE_OK;
}

// ---------------------------------------------------------------- declarations and records

void asio_fake_declare(const t_asio_fake_decl *decl) noexcept
{
    if (!decl || !decl->clsid) return;
    try {
        Declared d;
        d.decl = *decl;
        d.error_message = decl->error_message ? decl->error_message : "";
        // The text now lives in error_message, so the caller may free its own.
        d.decl.error_message = nullptr;
        std::string clsid = decl->clsid;
        Layer &l = layer();
        std::lock_guard<std::mutex> hold(l.lock);
        Declared &kept = l.declared[clsid] = d;
        // Points the stored clsid at the map's key instead of the caller's text. Declaring a clsid
        // again replaces its entry under the same key.
        kept.decl.clsid = l.declared.find(clsid)->first.c_str();
    } catch (...) {
    }
}

int32_t asio_fake_step(int32_t switches) noexcept
{
    Driver *d = layer().live.load(std::memory_order_acquire);
    if (!d || switches <= 0) return 0;
    std::unique_lock<std::mutex> hold(d->lock);
    if (!d->thread.joinable() || !d->started.load()) return 0;
    d->stepped = 0;
    d->steps = switches;
    d->wake.notify_all();
    // The lock is released while waiting, which lets the switches run. A stop or ten seconds
    // without completion ends the wait early: of 3 steps asked, a stop after 2 gives 2, and the
    // remaining steps are dropped below.
    d->finished.wait_for(hold, std::chrono::seconds(10), [&] {
        return d->stepped >= switches || !d->started.load();
    });
    int32_t ran = d->stepped;
    d->steps = 0;
    return ran;
}

int32_t asio_fake_message(int32_t selector, int32_t value) noexcept
{
    Driver *d = layer().live.load(std::memory_order_acquire);
    if (!d) return ASE_NotPresent;
    Job job;
    job.selector = selector;
    job.value = value;
    std::unique_lock<std::mutex> hold(d->lock);
    if (!d->thread.joinable()) return ASE_NotPresent;
    try {
        // The queue holds a pointer to this stack variable, so the wait below has no timeout: the
        // function must not return before the callback thread or stop_thread has marked the job
        // done.
        d->jobs.push_back(&job);
    } catch (...) {
        return ASE_NoMemory;
    }
    d->wake.notify_all();
    d->finished.wait(hold, [&] { return job.done; });
    return job.result;
}

void *asio_fake_buffer(int32_t is_input, int32_t channel, int32_t half) noexcept
{
    Driver *d = layer().live.load(std::memory_order_acquire);
    // Looks the buffer up by direction and channel number, whatever its place in infos. The
    // address is valid until the buffers are disposed; null means no such buffer.
    if (!d || half < 0 || half > 1) return nullptr;
    for (const ASIOBufferInfo &b : d->infos)
        if ((b.isInput != 0) == (is_input != 0) && b.channelNum == channel) return b.buffers[half];
    return nullptr;
}

void asio_fake_record(t_asio_fake_record *out) noexcept
{
    if (!out) return;
    Layer &l = layer();
    *out = {};
    Driver *d = l.driver.get();
    out->loaded = d != nullptr;
    // Without a loaded driver these fields stay zero, while the totals below still tell what
    // earlier drivers were asked to do.
    if (d) {
        out->initialised = d->initialised;
        out->started = d->started.load();
        out->buffers = static_cast<int32_t>(d->infos.size());
        out->buffer_size = d->size;
        out->switches = d->switches.load();
        out->rate = d->rate;
        out->clock = d->clock;
        out->sound = d->sound_running.load() ? 1 : 0;
    }
    out->creates = l.creates.load();
    out->switches_at_stop = l.switches_at_stop.load();
    out->starts = l.starts.load();
    out->stops = l.stops.load();
    out->output_ready = l.output_ready.load();
    out->monitor_calls = l.monitor_calls.load();
    out->monitor = l.monitor;
    out->control_panels = l.control_panels.load();
}

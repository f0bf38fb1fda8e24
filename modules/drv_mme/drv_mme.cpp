// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio driver of the multimedia wave devices: one stereo 16-bit input and one stereo
   16-bit output device chosen from the module's device lists (read once, at load), a ring of
   wave buffers queued on each, and one audio thread that runs a vector per wave buffer, paced
   by the performance counter. */
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "common/module_common.h"
#include "common/module_method.h"
#include "drv_mme/sample_convert.h"
#include "drv_mme/wave_driver.h"
#include "zol_audio.h"
#include "zol_binbuf.h"
#include "zol_charset.h"
#include "zol_clock.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_systimer.h"
#include "zol_winmm.h"

namespace {

using namespace wave_driver;

// Carries sound both ways by converting a recorded wave buffer, handing it to the host's vector
// callback and converting the result into the output buffer at the same ring place. ext_main reads
// the devices and the counter's frequency before an object can be made; a start then launches
// audio_thread, which opens the devices, queues the rings, loops over vectors and closes the
// devices again. A stop request reaches that thread through one atomic, and the stop waits for the
// thread to end, so the setters that rebuild the rings do it while no thread uses them.
constexpr int32_t driver_version = 20030520;

// A device as the wave functions know it: number is the id passed to waveInOpen and waveOutOpen,
// not the record's place in its list.
struct mme_device {
    int32_t number;
    t_symbol *name;
};

// The vector has one slot for each device the system reports, but only the first count records are
// filled. Read count, not the vector's size.
struct DeviceList {
    std::vector<mme_device> list;  // never changes once read, so pointers into it hold
    mme_device *devices = nullptr;
    int32_t count = 0;
};

// The message methods and the audio thread share this object. The rings may be freed only after
// drv_mme_stop has joined the thread, because the wave devices hold pointers into them until
// close_devices has run.
struct t_drv_mme {
    t_drv_header h;
    mme_device *in_device;
    HWAVEIN in_handle;
    mme_device *out_device;
    HWAVEOUT out_handle;
    WAVEFORMATEX *format;
    int32_t buffers_allocated;
    int32_t rings_allocated;
    void *in_blocks[channels];
    void *out_blocks[channels];
    WAVEHDR *in_headers;
    WAVEHDR *out_headers;
    char *in_memory;
    char *out_memory;
    // In steps of 10 ms, as pace takes latency * 5.0 ms for half of it. 0 means not chosen yet;
    // allocate_rings turns that into 8, which is 80 ms.
    int32_t latency;
    int32_t ring_length;
    // Stereo frames in one wave buffer, kept equal to the vector size so that one buffer holds
    // exactly one vector.
    int32_t frames;
    int32_t ring_capacity;
    int32_t frames_capacity;
    int32_t poll_mode;
    int32_t priority;
    HANDLE in_event;
    HANDLE out_event;
    // Set by drv_mme_stop and cleared there only after the join, since the ending thread still
    // reads it to tell a requested stop from an error.
    std::atomic<int32_t> stop_request;
    // Non-null from a successful start until drv_mme_stop has joined it, even when the thread has
    // already ended by itself.
    std::thread *thread;
    int32_t version;
};

t_class *driver_class = nullptr;
DeviceList inputs, outputs;
// One record for the whole module, reached through the s_thing of sym_timeinfo. The audio thread
// rewrites it before each vector's callback, so the callback sees the times of the vector it is
// working on.
t_drv_timeinfo timeinfo;
t_symbol *sym_timeinfo = nullptr;
double ms_per_tick = 0;

// The devices the system reports, in its order; one whose capabilities or name do not read
// is left out, so a record's number can differ from its place.
void enumerate(DeviceList *list, bool input)
{
    uint32_t n = input ? waveInGetNumDevs() : waveOutGetNumDevs();
    if (!n) return;
    try {
        // The full size is taken once, up front, so the records never move while objects point at
        // them. If it fails, count stays 0 and the module behaves as if there were no devices.
        list->list.assign(n, mme_device{0, nullptr});
    } catch (...) {
        return;
    }
    list->devices = list->list.data();
    for (uint32_t d = 0; d < n; ++d) {
        // The input and output capability records have the same layout up to the end of the name,
        // and nothing after it is read, so one type serves both directions.
        WAVEOUTCAPSW caps;
        MMRESULT r = input ? waveInGetDevCapsW(d, &caps, sizeof caps)
                           : waveOutGetDevCapsW(d, &caps, sizeof caps);
        if (r != MMSYSERR_NOERROR) continue;
        // One unit longer than the 32 of szPname and cleared first, so the text ends in a zero
        // even when the name fills the field.
        char16_t name[33] = {};
        std::memcpy(name, caps.szPname, sizeof caps.szPname);
        char *utf8 = charset_unicodetoutf8(name, 0, nullptr);
        if (!utf8) continue;
        // Records are packed: if device 1 of 3 fails to read, places 0 and 1 hold the numbers 0
        // and 2.
        list->devices[list->count].number = static_cast<int32_t>(d);
        list->devices[list->count].name = gensym(utf8);
        ++list->count;
        sysmem_freeptr(utf8);
    }
}

// ---------------------------------------------------------------- buffers and rings

void free_rings(t_drv_mme *x)
{
    // Copes with a partly allocated set, which allocate_rings hands over when one of its four
    // allocations fails.
    for (void *block : {static_cast<void *>(x->in_headers), static_cast<void *>(x->out_headers),
                        static_cast<void *>(x->in_memory), static_cast<void *>(x->out_memory)})
        if (block) sysmem_freeptr(block);
    x->in_headers = x->out_headers = nullptr;
    x->in_memory = x->out_memory = nullptr;
    x->ring_capacity = x->frames_capacity = 0;
    x->rings_allocated = 0;
}

// Derives the ring length from latency, rate and vector size, then makes headers and sample memory
// for both directions, even if just one device is chosen. The format and a positive sample rate
// must be in place first.
bool allocate_rings(t_drv_mme *x)
{
    if (x->latency == 0) x->latency = 8;
    if (x->h.d_vectorsize == 0) x->h.d_vectorsize = 32;
    x->ring_length = ring_length_for(x->latency, x->h.d_samplerate, x->h.d_vectorsize);
    x->frames = x->h.d_vectorsize;
    if (x->rings_allocated && x->ring_length <= x->ring_capacity &&
        x->frames <= x->frames_capacity)
        return true;
    // The four blocks are replaced as a set. A failure below leaves rings_allocated at 0, which
    // makes drv_mme_start try again.
    free_rings(x);
    // Bytes in one buffer: a stereo 16-bit frame takes 4, so 32 frames make 128 bytes and buffer 3
    // starts 384 bytes into the block.
    size_t buffer = static_cast<size_t>(x->format->nBlockAlign) * x->frames;
    size_t headers = sizeof(WAVEHDR) * x->ring_length;
    x->in_headers = reinterpret_cast<WAVEHDR *>(sysmem_newptrclear(headers));
    x->out_headers = reinterpret_cast<WAVEHDR *>(sysmem_newptrclear(headers));
    x->in_memory = reinterpret_cast<char *>(sysmem_newptrclear(buffer * x->ring_length));
    x->out_memory = reinterpret_cast<char *>(sysmem_newptrclear(buffer * x->ring_length));
    if (!x->in_headers || !x->out_headers || !x->in_memory || !x->out_memory) {
        free_rings(x);
        return false;
    }
    for (int32_t i = 0; i < x->ring_length; ++i) {
        x->in_headers[i].lpData = x->in_memory + i * buffer;
        x->in_headers[i].dwBufferLength = static_cast<uint32_t>(buffer);
        x->out_headers[i].lpData = x->out_memory + i * buffer;
        x->out_headers[i].dwBufferLength = static_cast<uint32_t>(buffer);
    }
    x->ring_capacity = x->ring_length;
    x->frames_capacity = x->frames;
    x->rings_allocated = 1;
    return true;
}

// ---------------------------------------------------------------- the audio thread

// The performance counter in milliseconds.
double counter_ms()
{
    int64_t count = 0;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count) * ms_per_tick;
}

bool stopping(t_drv_mme *x)
{
    return x->stop_request.load(std::memory_order_acquire) != 0;
}

// Until the header is done; false when a stop was asked for meanwhile.
bool wait_done(t_drv_mme *x, const WAVEHDR *hdr, HANDLE event)
{
    // The flag decides, not the event: one event serves a whole ring, so a wake-up may belong to
    // another buffer and the flag is read again.
    while (!(hdr->dwFlags & WHDR_DONE)) {
        if (x->poll_mode) {
            Sleep(1);
            if (stopping(x)) return false;
            continue;
        }
        // The 100 ms limit matters for stopping: if the device never signals, a stop request is
        // still noticed at the next timeout.
        if (WaitForSingleObject(event, 100) == WAIT_TIMEOUT && stopping(x)) return false;
    }
    return true;
}

// Pass one handle and null for the other; the output is asked when both are given. A result of 0
// also stands for a failed query, so callers read it as an unknown position.
uint32_t sample_position(HWAVEOUT out, HWAVEIN in)
{
    MMTIME t{};
    t.wType = TIME_SAMPLES;
    MMRESULT r = out ? waveOutGetPosition(out, &t, sizeof t) : waveInGetPosition(in, &t, sizeof t);
    return r == MMSYSERR_NOERROR ? t.u.sample : 0;
}

bool fail(t_drv_mme *x, const char *text)
{
    object_error(&x->h.d_ob, "%s", text);
    return false;
}

// Opens the chosen devices and queues both rings, the output ring as silence, paused.
bool open_devices(t_drv_mme *x)
{
    // In poll mode the devices are opened without an event, and wait_done looks at the flags every
    // millisecond instead.
    uint32_t flags = x->poll_mode ? CALLBACK_NULL : CALLBACK_EVENT;
    if (x->in_device) {
        uintptr_t notify = x->poll_mode ? 0 : reinterpret_cast<uintptr_t>(x->in_event);
        if (waveInOpen(&x->in_handle, static_cast<uint32_t>(x->in_device->number), x->format,
                       notify, 0, flags) != MMSYSERR_NOERROR) {
            // Nulled so that close_devices, which runs after a failed open too, skips a device
            // that was never opened.
            x->in_handle = nullptr;
            return fail(x, "drvmme: unable to open wave input device.");
        }
        waveInReset(x->in_handle);
        waveInStop(x->in_handle);
    }
    if (x->out_device) {
        uintptr_t notify = x->poll_mode ? 0 : reinterpret_cast<uintptr_t>(x->out_event);
        if (waveOutOpen(&x->out_handle, static_cast<uint32_t>(x->out_device->number), x->format,
                        notify, 0, flags) != MMSYSERR_NOERROR) {
            x->out_handle = nullptr;
            return fail(x, "drvmme: unable to open wave output device.");
        }
        waveOutReset(x->out_handle);
        // Paused before anything is written, so the buffers pile up in the queue and none plays
        // until start_devices restarts the output.
        waveOutPause(x->out_handle);
    }
    size_t bytes = static_cast<size_t>(x->format->nBlockAlign) * x->frames * x->ring_length;
    // Cleared before queueing, since a restart reuses the same memory and would otherwise play
    // what the last run left there. Zero is silence in 16-bit samples.
    std::memset(x->in_memory, 0, bytes);
    std::memset(x->out_memory, 0, bytes);
    for (int32_t i = 0; i < x->ring_length; ++i) {
        if (x->in_handle) {
            WAVEHDR *hdr = &x->in_headers[i];
            // The headers are reused between runs, so flags left by the last one, such as
            // WHDR_DONE, must go before the header is prepared again.
            hdr->dwFlags = 0;
            if (waveInPrepareHeader(x->in_handle, hdr, sizeof *hdr) != MMSYSERR_NOERROR)
                return fail(x, "drvmme: unable to prepare input header");
            if (waveInAddBuffer(x->in_handle, hdr, sizeof *hdr) != MMSYSERR_NOERROR)
                return fail(x, "drvmme: unable to add input buffer");
        }
        if (x->out_handle) {
            WAVEHDR *hdr = &x->out_headers[i];
            hdr->dwFlags = 0;
            if (waveOutPrepareHeader(x->out_handle, hdr, sizeof *hdr) != MMSYSERR_NOERROR)
                return fail(x, "drvmme: unable to prepare output header");
            if (waveOutWrite(x->out_handle, hdr, sizeof *hdr) != MMSYSERR_NOERROR)
                return fail(x, "drvmme: unable to add output buffer");
        }
    }
    return true;
}

// Starts playing, waits until half a vector has played, then starts recording.
bool start_devices(t_drv_mme *x, double ms_per_sample)
{
    if (x->out_handle) {
        if (waveOutRestart(x->out_handle) != MMSYSERR_NOERROR)
            return fail(x, "drvmme: unable to start output.");
        // Limits the wait to about half a vector's length, so a device that reports no position
        // cannot hold up the start. At 44100 Hz, 512 samples give 256 * 0.0227 = 5.8, so 5 + 1 = 6
        // turns; 32 samples give 1 turn.
        auto turns = static_cast<int32_t>(x->h.d_vectorsize / 2 * ms_per_sample) + 1;
        for (int32_t i = 0; i < turns; ++i) {
            Sleep(1);
            if (sample_position(x->out_handle, nullptr) >=
                static_cast<uint32_t>(x->h.d_vectorsize / 2))
                break;
        }
    }
    if (x->in_handle && waveInStart(x->in_handle) != MMSYSERR_NOERROR)
        return fail(x, "drvmme: unable to start input.");
    return true;
}

// What is still queued plays out, for at most 350 ms.
void drain(t_drv_mme *x)
{
    // Buffers still queued after this time are given up; waveOutReset in close_devices then takes
    // them back from the device.
    double until = systimer_gettime() + 350.0;
    while (systimer_gettime() < until) {
        int32_t queued = 0;
        for (int32_t i = 0; i < x->ring_length; ++i)
            queued += (x->out_headers[i].dwFlags & WHDR_INQUEUE) != 0;
        if (!queued) return;
        Sleep(1);
    }
}

// Waits for the device to let go of the ring's headers, for at most 20 * 100 ms, then unprepares
// them. It must come after the reset, which returns the queued buffers, and before the handle is
// closed.
void close_ring(t_drv_mme *x, WAVEHDR *ring, bool input)
{
    for (int32_t wait = 0; wait < 20; ++wait) {
        bool all = true;
        // A header counts as returned if it was never prepared, is marked done or is not queued.
        // The first case covers an open that failed halfway through the ring.
        for (int32_t i = 0; i < x->ring_length; ++i)
            all = all && (!(ring[i].dwFlags & WHDR_PREPARED) || (ring[i].dwFlags & WHDR_DONE) ||
                          !(ring[i].dwFlags & WHDR_INQUEUE));
        if (all) break;
        Sleep(100);
    }
    for (int32_t i = 0; i < x->ring_length; ++i) {
        if (input) waveInUnprepareHeader(x->in_handle, &ring[i], sizeof(WAVEHDR));
        else waveOutUnprepareHeader(x->out_handle, &ring[i], sizeof(WAVEHDR));
    }
}

// Used after a normal run, a failed open and a run without devices alike, as each step checks its
// handle. Both devices are reset before either ring is waited for, so they return their buffers
// side by side.
void close_devices(t_drv_mme *x)
{
    if (x->out_handle) waveOutReset(x->out_handle);
    if (x->in_handle) waveInReset(x->in_handle);
    if (x->out_handle) {
        close_ring(x, x->out_headers, false);
        waveOutClose(x->out_handle);
        x->out_handle = nullptr;
    }
    if (x->in_handle) {
        close_ring(x, x->in_headers, true);
        waveInClose(x->in_handle);
        x->in_handle = nullptr;
    }
}

// The state of one run, made afresh by run_loop. One index serves both rings, written and consumed
// count frames since the devices started, and the two times are milliseconds of the performance
// counter.
struct Pass {
    int32_t index = 0;
    uint32_t written = 0;
    uint32_t consumed = 0;
    double scheduled = 0;
    double deadline = 0;
};

// Waits until the vector is due: a vector more than half the latency early goes at once and
// sets the pace again from now.
void pace(t_drv_mme *x, Pass &p, double vector_ms)
{
    double now = counter_ms();
    // The first vector has no deadline yet and runs at once. Later deadlines follow from the
    // schedule rather than from the present time, so a sleep that lasts too long does not add up,
    // and after a delay the following vectors run without waiting until the schedule is met again.
    p.scheduled = p.deadline > 0 ? p.deadline : now;
    p.deadline = p.scheduled + vector_ms;
    while (now < p.scheduled) {
        // With a latency of 8 the limit is 40 ms.
        if (p.scheduled - now > x->latency * 5.0) {
            p.deadline = now + vector_ms;
            return;
        }
        // The fraction is cut off, so 2.7 ms left sleeps 2 and the loop looks again. Below 1 ms it
        // still sleeps 1, as Sleep(0) would make the loop spin.
        auto ms = static_cast<uint32_t>(p.scheduled - now);
        Sleep(ms < 1 ? 1 : ms);
        now = counter_ms();
    }
}

void set_times(t_drv_mme *x, Pass &p, double ms_per_sample)
{
    double now = systimer_gettime();
    timeinfo.t_now = now;
    timeinfo.t_input = 0;
    timeinfo.t_output = 0;
    if (x->out_handle) {
        uint32_t pos = sample_position(x->out_handle, nullptr);
        // With no position known, the time falls back to now, because the difference becomes 0.
        if (!pos) pos = p.written;
        // Frames written but not yet played lie ahead of the coming buffer. With 256 written and
        // 100 played at 44100 Hz, it will be heard 156 frames, or about 3.5 ms, from now.
        timeinfo.t_output = (static_cast<double>(p.written) - pos) * ms_per_sample + now;
    }
    if (x->in_handle) {
        uint32_t pos = sample_position(nullptr, x->in_handle);
        if (!pos) pos = p.consumed;
        // Frames recorded beyond those consumed give the age of this vector's first sample, so its
        // time lies that far in the past. consumed moves on only afterwards, to stand at the start
        // of the next vector.
        timeinfo.t_input = now - (static_cast<double>(pos) - p.consumed) * ms_per_sample;
        p.consumed += static_cast<uint32_t>(x->frames);
    }
}

// One vector; false when a stop was asked for while it waited for its output buffer.
bool one_vector(t_drv_mme *x, Pass &p, double ms_per_sample)
{
    int32_t n = x->h.d_vectorsize;
    set_times(x, p, ms_per_sample);
    // Marks the span in which the vector is processed; each way out of this function has to clear
    // it again.
    sys_setprocessflag(1);
    if (x->in_handle) {
        WAVEHDR *hdr = &x->in_headers[p.index];
        // run_loop has already waited for this buffer to be done. It is converted first and queued
        // again straight away, so the device has it back before the callback spends its time.
        sample_convert::from_device(reinterpret_cast<const int16_t *>(hdr->lpData),
                                    x->h.d_inputs[0], x->h.d_inputs[1], n);
        if (!(hdr->dwFlags & WHDR_PREPARED)) waveInPrepareHeader(x->in_handle, hdr, sizeof *hdr);
        waveInAddBuffer(x->in_handle, hdr, sizeof *hdr);
    } else {
        zero_buffers(x->h.d_inputs, x->h.d_numinputs, n);
    }
    if (x->h.vector_callback) x->h.vector_callback(&x->h.d_ob, n);
    if (x->out_handle) {
        WAVEHDR *hdr = &x->out_headers[p.index];
        // The device may still be playing this buffer, and its memory must not be overwritten
        // until the header is done. As the whole ring starts out queued, this wait also keeps the
        // loop from running ahead of the output.
        if (!wait_done(x, hdr, x->out_event)) {
            sys_setprocessflag(0);
            return false;
        }
        sample_convert::to_device(x->h.d_outputs[0], x->h.d_outputs[1],
                                  reinterpret_cast<int16_t *>(hdr->lpData), n);
        if (!(hdr->dwFlags & WHDR_PREPARED)) waveOutPrepareHeader(x->out_handle, hdr, sizeof *hdr);
        auto length = static_cast<uint32_t>(x->format->nBlockAlign * x->frames);
        if (hdr->dwBufferLength != length) hdr->dwBufferLength = length;
        waveOutWrite(x->out_handle, hdr, sizeof *hdr);
        p.written += static_cast<uint32_t>(x->frames);
    } else {
        zero_buffers(x->h.d_outputs, x->h.d_numoutputs, n);
    }
    p.index = (p.index + 1) % x->ring_length;
    sys_setprocessflag(0);
    return true;
}

// Until a stop is asked for; false when it came while a buffer was awaited (no drain then).
bool run_loop(t_drv_mme *x, double ms_per_sample, double vector_ms)
{
    Pass p;
    // open_devices has queued the whole ring as silence, so that many frames stand before the
    // first real vector: 8 buffers of 32 make 256.
    p.written = static_cast<uint32_t>(x->ring_length * x->frames);
    while (!stopping(x)) {
        if (x->in_handle && !wait_done(x, &x->in_headers[p.index], x->in_event)) return false;
        // While processing is off, the index stays where it is and no buffer is queued again; the
        // loop only looks for a stop or for processing to return, about every millisecond.
        if (!sys_getdspstate()) {
            Sleep(1);
            continue;
        }
        pace(x, p, vector_ms);
        if (!one_vector(x, p, ms_per_sample)) return false;
    }
    return true;
}

void audio_thread(t_drv_mme *x)
{
    // Asks for 1 ms timer resolution, without which the Sleep(1) calls could last much longer than
    // a vector. timeEndPeriod has to match it on the way out.
    timeBeginPeriod(1);
    if (x->in_device || x->out_device) {
        SetThreadPriority(GetCurrentThread(), x->priority);
        auto rate = static_cast<uint32_t>(x->h.d_samplerate);
        // The format must carry the current rate before open_devices passes it to the devices.
        x->format->nSamplesPerSec = rate;
        x->format->nAvgBytesPerSec = x->format->nBlockAlign * rate;
        double ms_per_sample = 1000.0 / x->h.d_samplerate;
        double vector_ms = x->h.d_vectorsize * 1000.0 / x->h.d_samplerate;
        // Each step runs only if the one before succeeded. The drain is reached only when run_loop
        // saw the stop between two vectors and there is an output.
        if (open_devices(x) && start_devices(x, ms_per_sample) &&
            run_loop(x, ms_per_sample, vector_ms) && x->out_handle)
            drain(x);
    }
    close_devices(x);
    timeEndPeriod(1);
    // Reached without a stop request when opening or starting failed or no device is chosen, so
    // the end is reported.
    if (!stopping(x)) stopping_due_to_error(&x->h.d_ob, "drv_mme: stopping due to error.");
}

// ---------------------------------------------------------------- messages

bool is_running(t_drv_mme *x)
{
    return x->thread != nullptr;
}

void drv_mme_stop(t_drv_mme *x) noexcept
{
    if (!x->thread) return;
    x->stop_request.store(1, std::memory_order_release);
    // Blocks until the devices are closed, which includes the drain and the wait for the buffers.
    // After it the caller may free the rings and events.
    x->thread->join();
    delete x->thread;
    x->thread = nullptr;
    x->stop_request.store(0, std::memory_order_release);
}

void drv_mme_start(t_drv_mme *x) noexcept
{
    if (x->h.info_only || x->thread) return;
    // Must come before the rings are made and the thread starts: the ring length depends on the
    // rate, and the thread divides by it.
    if (x->h.d_samplerate <= 0) x->h.d_samplerate = x->format->nSamplesPerSec;  // never set
    if (!x->rings_allocated && !allocate_rings(x)) {
        object_error(&x->h.d_ob, "drvmme: unable to start audio thread.");
        return;
    }
    x->thread = new (std::nothrow) std::thread;
    if (x->thread) {
        // std::thread throws when the system gives no thread. It is caught here because this
        // method is noexcept, and the pointer is cleared so that a later start can try again.
        try {
            *x->thread = std::thread(audio_thread, x);
            return;
        } catch (...) {
            delete x->thread;
            x->thread = nullptr;
        }
    }
    object_error(&x->h.d_ob, "drvmme: unable to start audio thread.");
}

// Without arguments it makes an object that only answers questions: no format, buffers or events,
// and start ignores it. Fields not set here, such as thread and the handles, are relied on to be
// zero from object_alloc.
void *drv_mme_new(t_symbol *, int32_t ac, t_atom *) noexcept
{
    if (!gensym("#DI2")->s_thing) return nullptr;
    auto *x = static_cast<t_drv_mme *>(object_alloc(driver_class));
    if (!x) return nullptr;
    x->h.info_only = ac == 0 ? 1 : 0;
    if (x->h.info_only) return x;
    x->priority = 15;
    x->version = driver_version;
    sym_timeinfo->s_thing = reinterpret_cast<t_object *>(&timeinfo);
    // The first device in each list is the default; the option and preference messages can choose
    // another.
    if (inputs.count) x->in_device = &inputs.devices[0];
    if (outputs.count) x->out_device = &outputs.devices[0];
    x->format = reinterpret_cast<WAVEFORMATEX *>(sysmem_newptrclear(sizeof(WAVEFORMATEX)));
    if (x->format) fill_format(x->format, 44100);
    x->h.d_maxvectorsize = max_vector;
    x->h.d_vectorsize = 32;
    x->h.d_numinputs = x->in_device ? channels : 0;
    x->h.d_numoutputs = x->out_device ? channels : 0;
    // Auto-reset events that start unsignalled, so one wait uses up one signal and wait_done never
    // has to reset them.
    x->in_event = CreateEventA(nullptr, 0, 0, nullptr);
    x->out_event = CreateEventA(nullptr, 0, 0, nullptr);
    if (!x->format || !allocate_buffers(x) || !x->in_event || !x->out_event) {
        object_free(x);
        return nullptr;
    }
    if (!inputs.count && !outputs.count)
        object_error(&x->h.d_ob, "drv_mme: No MME input or output devices found.");
    return x;
}

void drv_mme_free(t_drv_mme *x) noexcept
{
    // Cleared only while it still points at this module's record, so another owner's binding is
    // left alone.
    if (sym_timeinfo->s_thing == reinterpret_cast<t_object *>(&timeinfo))
        sym_timeinfo->s_thing = nullptr;
    if (x->h.info_only) return;
    // The thread waits on the events and uses the rings, so it has to end before any of them is
    // released.
    drv_mme_stop(x);
    if (x->in_event) CloseHandle(x->in_event);
    if (x->out_event) CloseHandle(x->out_event);
    free_rings(x);
    free_buffers(x);
    if (x->format) sysmem_freeptr(x->format);
}

void drv_mme_getvs(t_drv_mme *x, int32_t *size) noexcept
{
    if (size) *size = x->h.d_vectorsize;
}

void drv_mme_getsr(t_drv_mme *x, float *rate) noexcept
{
    if (rate) *rate = static_cast<float>(x->h.d_samplerate);
}

// The rings are sized for the rate, so the thread stops around their reallocation.
void drv_mme_setsr(t_drv_mme *x, int32_t *rate) noexcept
{
    if (!rate || *rate <= 0 || *rate == x->h.d_samplerate) return;
    if (x->h.info_only) {
        x->h.d_samplerate = *rate;
        return;
    }
    // Noted before the stop, which clears the thread pointer, so that a driver that was idle stays
    // idle.
    bool running = is_running(x);
    drv_mme_stop(x);
    free_rings(x);
    x->h.d_samplerate = *rate;
    fill_format(x->format, static_cast<uint32_t>(*rate));
    allocate_rings(x);
    if (running) drv_mme_start(x);
}

void drv_mme_setvs(t_drv_mme *x, int32_t *size) noexcept
{
    if (!size) return;
    // The limited size is written back to the caller's variable, so a request of 0 comes back as
    // 1.
    if (*size > max_vector) *size = max_vector;
    if (*size < 1) *size = 1;
    bool changed = *size != x->h.d_vectorsize;
    x->h.d_vectorsize = *size;
    x->frames = *size;
    if (!changed || x->h.info_only) return;
    // Unlike the rate and latency setters, this one does not start the thread again after a
    // change.
    drv_mme_stop(x);
    free_rings(x);
    free_buffers(x);
    allocate_rings(x);
    if (!allocate_buffers(x)) object_error(&x->h.d_ob, "drv_mme: out of memory");
}

void drv_mme_reset(t_drv_mme *) noexcept {}

void drv_mme_driverinfo(t_drv_mme *, t_symbol **name, int32_t *count, t_symbol **names) noexcept
{
    driverinfo("drv_mme", name, count, names);
}

bool format_accepted(const mme_device *d, bool input, int32_t rate)
{
    WAVEFORMATEX f;
    fill_format(&f, static_cast<uint32_t>(rate));
    auto id = static_cast<uint32_t>(d->number);
    // WAVE_FORMAT_QUERY only asks whether the format would be accepted; no device is opened, so no
    // handle is needed.
    return (input ? waveInOpen(nullptr, id, &f, 0, 0, WAVE_FORMAT_QUERY)
                  : waveOutOpen(nullptr, id, &f, 0, 0, WAVE_FORMAT_QUERY)) == MMSYSERR_NOERROR;
}

// Lists the rates that every chosen device accepts, and none if no device is chosen. With a null
// out it only counts them, so the caller can ask for the number first.
void drv_mme_srchoices(t_drv_mme *x, int32_t *out, int32_t *count) noexcept
{
    int32_t n = 0;
    if (x->in_device || x->out_device)
        for (int32_t rate : rates) {
            if (x->out_device && !format_accepted(x->out_device, false, rate)) continue;
            if (x->in_device && !format_accepted(x->in_device, true, rate)) continue;
            if (out) out[n] = rate;
            ++n;
        }
    if (count) *count = n;
}

void drv_mme_vschoices(t_drv_mme *, int32_t *out, int32_t *count) noexcept
{
    vschoices(out, count);
}

void drv_mme_defchan(t_drv_mme *, int32_t index, int32_t input, t_drv_channel_desc *d) noexcept
{
    defchan(index, input, d);
}

void drv_mme_numoptions(t_drv_mme *, int32_t *count) noexcept
{
    // Must agree with the four entries, in the same order, in drv_mme_defoption and
    // drv_mme_saveprefs.
    if (count) *count = 4;
}

void drv_mme_getoption(t_drv_mme *x, int32_t index, int32_t *item) noexcept
{
    getoption(x, inputs, outputs, index, item);
}

void drv_mme_defoption(t_drv_mme *, int32_t index, t_drv_option_desc *d) noexcept
{
    static const char *const messages[] = {"mmeinputdeviceopt", "mmeoutputdeviceopt",
                                           "threadpriority", "mme_latency"};
    defoption(inputs, outputs, messages, index, d);
}

void drv_mme_saveprefs(t_drv_mme *x, t_binbuf *b) noexcept
{
    // The device keys differ from the option messages: the pref methods take a device name, the
    // opt methods an item number. Each key must match a method name registered in ext_main.
    static const char *const keys[] = {"mmeinputdevicepref", "mmeoutputdevicepref",
                                       "threadpriority", "mme_latency"};
    saveprefs(x, b, driver_version, keys);
}

// Applied after the whole set of lines, so the lines read with the version they were saved in.
void drv_mme_version(t_drv_mme *x, t_atom_long version) noexcept
{
    take_version<t_drv_mme, driver_version>(x, version);
}

// Code only: the version now in force.
void drv_mme_getversion(t_drv_mme *x, int32_t *version) noexcept
{
    if (version) *version = x->version;
}

void drv_mme_inputopt(t_drv_mme *x, t_atom_long n) noexcept
{
    choose_device(x, inputs, n, true);
}

void drv_mme_outputopt(t_drv_mme *x, t_atom_long n) noexcept
{
    choose_device(x, outputs, n, false);
}

void drv_mme_inputpref(t_drv_mme *x, t_symbol *name) noexcept
{
    prefer_device(x, inputs, name, true);
}

void drv_mme_outputpref(t_drv_mme *x, t_symbol *name) noexcept
{
    prefer_device(x, outputs, name, false);
}

void drv_mme_latency(t_drv_mme *x, t_atom_long n) noexcept
{
    int32_t latency = latency_from_item(n);
    if (latency == x->latency) return;
    bool running = is_running(x);
    // The audio thread reads latency in pace and walks the rings, so it is stopped before either
    // changes.
    drv_mme_stop(x);
    x->latency = latency;
    if (x->h.info_only) return;
    free_rings(x);
    allocate_rings(x);
    if (running) drv_mme_start(x);
}

void drv_mme_threadpriority(t_drv_mme *x, t_atom_long n) noexcept
{
    // Stored in any case, since audio_thread applies it when it starts; a thread already running
    // is changed directly below.
    x->priority = priority_from_item(n);
    if (x->thread) SetThreadPriority(reinterpret_cast<HANDLE>(x->thread->native_handle()),
                                     x->priority);
}

void drv_mme_pollmode(t_drv_mme *x, t_atom_long n) noexcept
{
    x->poll_mode = static_cast<int32_t>(n);
}

// Returns at once: the control panel never holds the main thread.
void drv_mme_setup(t_drv_mme *) noexcept
{
    open_control_panel();
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    gensym("#AD");
    gensym("dsp");
    gensym("#DI2");
    // Must be set before an object can be made, as drv_mme_new writes through it.
    sym_timeinfo = gensym("__adtimeinfo__");
    enumerate(&inputs, true);
    enumerate(&outputs, false);
    int64_t frequency = 0;
    QueryPerformanceFrequency(&frequency);
    // At a frequency of 10,000,000 ticks a second this is 0.0001 ms per tick.
    ms_per_tick = frequency > 0 ? 1000.0 / static_cast<double>(frequency) : 0;
    t_class *c = class_new("drv_mme", module_method(drv_mme_new), module_method(drv_mme_free),
                           sizeof(t_drv_mme), nullptr, ZOL_ARG_GIMME, 0);
    struct Entry {
        const char *name;
        method m;
    };
    const Entry code[] = {
        {"start", module_method(drv_mme_start)},
        {"stop", module_method(drv_mme_stop)},
        {"getvs", module_method(drv_mme_getvs)},
        {"getsr", module_method(drv_mme_getsr)},
        {"setsr", module_method(drv_mme_setsr)},
        {"setvs", module_method(drv_mme_setvs)},
        {"reset", module_method(drv_mme_reset)},
        {"driverinfo", module_method(drv_mme_driverinfo)},
        {"srchoices", module_method(drv_mme_srchoices)},
        {"vschoices", module_method(drv_mme_vschoices)},
        {"defchan", module_method(drv_mme_defchan)},
        {"numoptions", module_method(drv_mme_numoptions)},
        {"getoption", module_method(drv_mme_getoption)},
        {"defoption", module_method(drv_mme_defoption)},
        {"saveprefs", module_method(drv_mme_saveprefs)},
        {"getversion", module_method(drv_mme_getversion)},
    };
    // These are called from code, many with pointer arguments, so they are kept apart from the
    // typed messages below, whose arguments are plain numbers or symbols.
    for (const Entry &e : code) class_addmethod(c, e.m, e.name, ZOL_ARG_CANT, 0);
    struct Typed {
        const char *name;
        method m;
        int32_t type;
    };
    const Typed typed[] = {
        {"version", module_method(drv_mme_version), ZOL_ARG_LONG},
        {"mmeinputdeviceopt", module_method(drv_mme_inputopt), ZOL_ARG_LONG},
        {"mmeoutputdeviceopt", module_method(drv_mme_outputopt), ZOL_ARG_LONG},
        {"mmeinputdevicepref", module_method(drv_mme_inputpref), ZOL_ARG_SYM},
        {"mmeoutputdevicepref", module_method(drv_mme_outputpref), ZOL_ARG_SYM},
        {"mme_latency", module_method(drv_mme_latency), ZOL_ARG_LONG},
        {"threadpriority", module_method(drv_mme_threadpriority), ZOL_ARG_LONG},
        {"pollmode", module_method(drv_mme_pollmode), ZOL_ARG_LONG},
    };
    for (const Typed &t : typed) class_addmethod(c, t.m, t.name, t.type, 0);
    class_addmethod(c, module_method(drv_mme_setup), "setup", 0);
    class_register(gensym("box"), c);
    driver_class = c;
}

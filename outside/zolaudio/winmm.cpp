// SPDX-License-Identifier: GPL-3.0-or-later
/* The wave device layer of the wave drivers: declared devices that play and record on timer
   threads of their own, one per open device, at the device's rate times the speed factor
   (absolute deadlines, so buffers do not drift), and the events, counter and sleeps that keep
   the same device time. A device on the system's sound device plays and records from that
   device's thread instead, one device buffer at a time, at its pace; its clock thread takes
   over when the sound device fails. */
#include "zol_winmm.h"

#include "outside/zolaudio/zolaudio_internal.h"
#include "zol_post.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

// One event object behind a HANDLE. The flag set outlives the notification, so a SetEvent that
// comes before the wait is not lost; WaitForSingleObject clears it again unless the event is
// manual.
struct winmm_event {
    std::mutex lock;
    std::condition_variable signal;
    bool set = false;
    bool manual = false;
};

namespace {

using Clock = std::chrono::steady_clock;

// What a wave device is declared to be. open_device copies it into the device, so a later change
// to the layer's lists reaches new opens and capability queries but not devices already open.
struct Declared {
    std::string name;
    // While false, caps hands out a name that cannot be converted back to text.
    bool convertible = true;
    // Sample rates the device takes; an empty list takes any nonzero rate.
    std::vector<int32_t> rates;
    // WINMM_FAIL_ bits; each one makes the matching call return an error.
    uint32_t failures = 0;
    // The value written to every sample of a header that the clock thread records.
    int16_t input_sample = 0;
    bool sound = false;
};

// State shared by all wave devices and the timer calls. The lock guards declared, the two lists
// and shell_file; the counters are atomic so that device threads and the sound callback can update
// them without it. No wave function holds this lock together with a device's.
struct Layer {
    std::mutex lock;
    // Set once the lists are settled, by the defaults or by winmm_declare_devices; from then on
    // the defaults are not added.
    bool declared = false;
    std::vector<Declared> inputs, outputs;
    std::atomic<double> speed{1.0};
    std::atomic<int32_t> timer_periods{0};
    std::atomic<int32_t> last_period{0};
    std::atomic<int32_t> thread_priority{0};
    std::atomic<int32_t> open_devices{0};
    std::atomic<int32_t> queued_at_reset{0};
    std::atomic<int32_t> shell_calls{0};
    std::string shell_file;
    std::atomic<int32_t> sound_devices{0};
    // Loudest output value reported by sound_play since a device last started on the sound device.
    std::atomic<int32_t> sound_peak{0};
    std::atomic<int64_t> sound_frames{0};
    std::atomic<int32_t> sound_failures{0};  // winmm_fail_sound calls
};

Layer &layer()
{
    // Built on the first call, which the language makes thread-safe, so callers need no setup.
    static Layer l;
    return l;
}

Declared make(const char *name, bool input, int16_t sample = 0, bool sound = false)
{
    Declared d;
    d.name = name;
    // An output device records nothing, so its sample stays 0 whatever is passed.
    d.input_sample = input ? sample : 0;
    d.sound = sound;
    return d;
}

// The environment's set, or one device each way on the system's sound device and one on the
// timer.
void declare_default(Layer &l)
{
    // The caller holds the layer's lock. The flag is set before the environment is read, so a
    // value of "none" leaves both lists empty for good, until devices are declared.
    if (l.declared) return;
    l.declared = true;
    const char *env = std::getenv("ZOL_WINMM_DEVICES");
    if (env && std::strcmp(env, "none") == 0) return;
    l.inputs.push_back(make("Zol Sound Input", true, 0, true));
    l.inputs.push_back(make("Zol Timer Input", true));
    l.outputs.push_back(make("Zol Sound Output", false, 0, true));
    l.outputs.push_back(make("Zol Timer Output", false));
}

// A copy of the declaration of device id of that direction; false when there is none.
bool declared_device(bool input, uint32_t id, Declared *out)
{
    Layer &l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    declare_default(l);
    const std::vector<Declared> &list = input ? l.inputs : l.outputs;
    // Ids are indexes into the list of one direction: with two outputs, 0 and 1 pass and 2 has no
    // device.
    if (id >= list.size()) return false;
    *out = list[id];
    return true;
}

double speed()
{
    return zolaudio::device_speed();
}

// Real time for ms of device time.
Clock::duration real(double ms)
{
    // A speed of 2 halves the wait: 1000 ms of device time take 500 ms. device_speed never returns
    // zero or less, so the division holds.
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(ms / speed()));
}

bool accepts(const Declared &d, const WAVEFORMATEX *f)
{
    // The rest of the layer counts on this format: 16-bit stereo makes 4 bytes a frame, which is
    // the 4 in every length and offset below, and a zero rate would be a divisor in run.
    if (!f || f->wFormatTag != WAVE_FORMAT_PCM || f->nChannels != 2 || f->wBitsPerSample != 16 ||
        f->nBlockAlign != 4 || f->nSamplesPerSec == 0)
        return false;
    if (d.rates.empty()) return true;
    return std::find(d.rates.begin(), d.rates.end(), static_cast<int32_t>(f->nSamplesPerSec)) !=
           d.rates.end();
}

}  // namespace

/* One open device: the headers queued on it, consumed (output) or filled (input) by its
   thread while it runs. */
struct winmm_device {
    Declared declared;
    bool input = false;
    WAVEFORMATEX format{};
    HANDLE event = nullptr;
    std::mutex lock;
    // Notified whenever the queue or a flag changes in a way run has to look at again.
    std::condition_variable wake;
    std::deque<WAVEHDR *> queue;
    bool running = false;  // output: not paused; input: started
    bool closing = false;
    uint64_t position = 0;  // frames played or recorded
    std::thread thread;
    t_audio_device *sound = nullptr;  // playing or recording through it while set
    bool sound_playing = false;       // false: the clock thread runs the headers
    uint32_t offset = 0;              // bytes of the front header the sound device has done
    int32_t sound_failures = 0;       // the layer's count when it started on the sound device

    bool fails(uint32_t what) const { return (declared.failures & what) != 0; }

    void done(WAVEHDR *h)
    {
        // Called with the device's lock held and after the header has left the front of the queue
        // or while the queue is being cleared. The flags change before the event is set, so a
        // caller woken by it finds the header done.
        h->dwFlags = (h->dwFlags | WHDR_DONE) & ~static_cast<uint32_t>(WHDR_INQUEUE);
        if (event) SetEvent(event);
    }

    // The clock thread. It sleeps until there is a header to run, waits out the time that header
    // lasts, then completes it and takes the next; the lock is released only inside the waits.
    void run()
    {
        std::unique_lock<std::mutex> hold(lock);
        Clock::time_point deadline = Clock::now();
        bool paced = false;
        while (!closing) {
            // With nothing to run, the pace is dropped, so the idle time is not counted against
            // the next header.
            if (!running || queue.empty() || sound_playing) {
                paced = false;
                wake.wait(hold);
                continue;
            }
            WAVEHDR *h = queue.front();
            // At least 1, since queue refuses headers under 4 bytes; bytes past the last whole
            // frame are ignored.
            uint32_t frames = h->dwBufferLength / 4;
            // Only the first header after a pause in the work starts from the present time. Later
            // ones add to the previous deadline, so a late wake-up does not push back the ones
            // after it: headers of 10 ms end at 10, 20 and 30 ms even if the first wake-up comes
            // at 11.
            if (!paced) deadline = Clock::now();
            paced = true;
            // 480 frames at 48000 Hz are 10 ms of device time, or 5 ms of real time at speed 2.
            deadline += real(1000.0 * frames / format.nSamplesPerSec);
            // A true result means the state changed before the deadline, so the header is not
            // completed here and the loop looks at everything afresh. Only the timeout falls
            // through to the code below.
            if (wake.wait_until(hold, deadline, [&] {
                    return closing || !running || queue.empty() || queue.front() != h;
                }))
                continue;  // reset, paused or closing meanwhile
            queue.pop_front();
            if (input) {
                auto *samples = reinterpret_cast<int16_t *>(h->lpData);
                for (uint32_t k = 0; k < frames * 2; ++k) samples[k] = declared.input_sample;
                // Written before done, because the caller may read or reuse the header once it is
                // marked.
                h->dwBytesRecorded = frames * 4;
            }
            // Counted per completed header, so on the clock the position moves in steps of a whole
            // buffer.
            position += frames;
            done(h);
        }
    }

    // Every queued header comes back done; the position starts again.
    int32_t reset()
    {
        // Holding the lock throughout keeps the clock thread and the sound callback away from
        // headers that are going back to the caller.
        std::lock_guard<std::mutex> hold(lock);
        auto queued = static_cast<int32_t>(queue.size());
        for (WAVEHDR *h : queue) {
            // Zero tells the caller that the returned input buffer holds no recording.
            if (input) h->dwBytesRecorded = 0;
            done(h);
        }
        queue.clear();
        position = 0;
        offset = 0;
        // Both directions stop here; waveOutReset turns output on again, while input waits for
        // waveInStart.
        running = false;
        wake.notify_all();
        return queued;
    }

    // The sound device's buffer: the queued headers played into it, or recorded from it, as
    // far as they go; the rest of an output buffer is silence.
    void sound_buffer(const float *const *in, int32_t in_count, float *const *out,
                      int32_t out_count, int32_t frames)
    {
        // winmm_fail_sound only raises a count, and each device notices the change here, on its
        // next sound buffer. This comes before the lock is taken because sound_failed takes the
        // same lock, which is not recursive.
        int32_t failures = layer().sound_failures.load(std::memory_order_relaxed);
        if (failures != sound_failures) {
            sound_failures = failures;
            sound_failed();
        }
        int32_t k = 0;
        int32_t peak = 0;
        {
            std::lock_guard<std::mutex> hold(lock);
            // One sound buffer may span several headers and one header several sound buffers. With
            // headers of 300 frames and a buffer of 512, the first pass takes 300 frames and the
            // second 212, leaving offset at 848 for the next call.
            while (sound_playing && running && k < frames && !queue.empty()) {
                WAVEHDR *h = queue.front();
                uint32_t left = (h->dwBufferLength - offset) / 4;
                auto n = static_cast<int32_t>(std::min<uint32_t>(left, frames - k));
                auto *at = reinterpret_cast<int16_t *>(h->lpData + offset);
                if (input) zolaudio::sound_record(in, in_count, k, at, n);
                else zolaudio::sound_play(at, out, out_count, k, n, &peak);
                offset += static_cast<uint32_t>(n) * 4;
                position += static_cast<uint32_t>(n);
                k += n;
                // The header is finished once less than a whole frame is left. A header of 10
                // bytes gives 2 frames, offset becomes 8, and 12 > 10 completes it; testing for
                // equality would leave it at the front forever.
                if (offset + 4 > h->dwBufferLength) {
                    queue.pop_front();
                    if (input) h->dwBytesRecorded = offset;
                    offset = 0;
                    done(h);
                }
            }
        }
        Layer &l = layer();
        l.sound_frames.fetch_add(k, std::memory_order_relaxed);
        int32_t was = l.sound_peak.load(std::memory_order_relaxed);
        // Raises the shared peak without a lock: a failed exchange reloads was, and the loop ends
        // once the stored peak is at least this one.
        while (peak > was && !l.sound_peak.compare_exchange_weak(was, peak)) {
        }
        // k is 0 when the device is paused, empty or off the sound device, so the whole buffer is
        // silenced then.
        if (!input) zolaudio::sound_silence(out, out_count, k, frames);
    }

    // The sound device failed: the clock thread plays on from where it stopped.
    void sound_failed()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            // Only the first report gets past this, so the hand-over and its message happen once
            // for each start.
            if (!sound_playing) return;
            sound_playing = false;
            // The clock thread has been waiting because sound_playing was true; without this it
            // would not notice the queued headers.
            wake.notify_all();
        }
        error("winmm: \"%s\": the sound device failed; it runs on its clock",
              declared.name.c_str());
    }
};

namespace {

void sound_callback(void *context, const float *const *in, int32_t in_count, float *const *out,
                    int32_t out_count, int32_t frames)
{
    static_cast<winmm_device *>(context)->sound_buffer(in, in_count, out, out_count, frames);
}

void sound_failed(void *context)
{
    static_cast<winmm_device *>(context)->sound_failed();
}

// A device on the sound device starts it before its clock thread: either runs the headers.
void start_sound(winmm_device *dev)
{
    // Runs before the clock thread exists. Any failure leaves sound null and sound_playing false,
    // and the device then runs on its clock, so opening it does not fail.
    if (!dev->declared.sound) return;
    dev->sound = zolaudio::sound_open("winmm", dev->declared.name.c_str(), dev->input,
                                      dev->format.nSamplesPerSec,
                                      dev->fails(WINMM_FAIL_SOUND));
    if (!dev->sound) return;
    // These fields are set before the start because the callback may run at once on another thread
    // and reads them. Taking the present failure count keeps earlier winmm_fail_sound calls from
    // stopping this device.
    dev->sound_playing = true;
    dev->sound_failures = layer().sound_failures.load();
    layer().sound_peak.store(0);
    if (audio_device_start(dev->sound, sound_callback, sound_failed, dev)) {
        layer().sound_devices.fetch_add(1);
        return;
    }
    dev->sound_playing = false;
    audio_device_close(dev->sound);
    dev->sound = nullptr;
    error("winmm: \"%s\" runs on its clock: the sound device did not start",
          dev->declared.name.c_str());
}

void stop_sound(winmm_device *dev)
{
    // Must be called without the device's lock: the callback takes that lock, and the stop waits
    // for the callback. A null sound was never counted in sound_devices, so nothing is subtracted
    // for it.
    if (!dev->sound) return;
    audio_device_stop(dev->sound);  // returns once its callback is done
    audio_device_close(dev->sound);
    dev->sound = nullptr;
    layer().sound_devices.fetch_sub(1);
}

MMRESULT open_device(winmm_device **out, bool input, uint32_t id, const WAVEFORMATEX *format,
                     uintptr_t callback, uint32_t flags)
{
    Declared d;
    if (!declared_device(input, id, &d)) return MMSYSERR_BADDEVICEID;
    if (!accepts(d, format)) return WAVERR_BADFORMAT;
    // A query only asks about the format, so it is answered before out is checked and before a
    // declared open failure applies.
    if (flags & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
    if (!out) return MMSYSERR_INVALPARAM;
    if (d.failures & WINMM_FAIL_OPEN) return MMSYSERR_ERROR;
    auto *dev = new (std::nothrow) winmm_device;
    if (!dev) return MMSYSERR_NOMEM;
    dev->declared = d;
    dev->input = input;
    dev->format = *format;
    // The whole mask is compared because CALLBACK_EVENT has more than one bit and shares one with
    // other callback kinds; a plain nonzero test would take those for events.
    if ((flags & CALLBACK_EVENT) == CALLBACK_EVENT) dev->event = reinterpret_cast<HANDLE>(callback);
    dev->running = !input;  // output plays as soon as it has headers; input waits for start
    start_sound(dev);
    // Starting a thread can throw, and the callers are noexcept. The sound device goes first,
    // since its callback holds dev as context.
    try {
        dev->thread = std::thread([dev] { dev->run(); });
    } catch (...) {
        stop_sound(dev);
        delete dev;
        return MMSYSERR_NOMEM;
    }
    layer().open_devices.fetch_add(1);
    *out = dev;
    return MMSYSERR_NOERROR;
}

MMRESULT prepare(winmm_device *d, WAVEHDR *h, bool on)
{
    if (!d) return MMSYSERR_INVALHANDLE;
    if (!h) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> hold(d->lock);
    if (on) {
        // The declared failure applies to preparing only, so headers can still be unprepared.
        if (d->fails(WINMM_FAIL_PREPARE)) return MMSYSERR_ERROR;
        h->dwFlags |= WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    }
    // The device may still write to a queued header, so it stays prepared until it is done or
    // reset.
    if (h->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    h->dwFlags &= ~static_cast<uint32_t>(WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT queue(winmm_device *d, WAVEHDR *h)
{
    if (!d) return MMSYSERR_INVALHANDLE;
    // A header without one whole frame would never advance the queue in sound_buffer.
    if (!h || h->dwBufferLength < 4) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> hold(d->lock);
    if (!(h->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (d->fails(WINMM_FAIL_QUEUE)) return MMSYSERR_ERROR;
    // DONE is cleared so that a header can be queued again without being prepared anew.
    h->dwFlags = (h->dwFlags & ~static_cast<uint32_t>(WHDR_DONE)) | WHDR_INQUEUE;
    d->queue.push_back(h);
    d->wake.notify_all();
    return MMSYSERR_NOERROR;
}

// may_fail is true for start and restart and false for stop and pause, so WINMM_FAIL_START cannot
// keep a device from stopping.
MMRESULT set_running(winmm_device *d, bool on, bool may_fail)
{
    if (!d) return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> hold(d->lock);
    if (on && may_fail && d->fails(WINMM_FAIL_START)) return MMSYSERR_ERROR;
    d->running = on;
    d->wake.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT position(winmm_device *d, MMTIME *time)
{
    if (!d) return MMSYSERR_INVALHANDLE;
    if (!time) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> hold(d->lock);
    if (d->fails(WINMM_FAIL_POSITION)) return MMSYSERR_ERROR;
    time->wType = TIME_SAMPLES;
    // Cut to 32 bits, so it wraps after 4294967296 frames, about 24.9 hours at 48000 Hz.
    time->u.sample = static_cast<uint32_t>(d->position);
    return MMSYSERR_NOERROR;
}

MMRESULT close_device(winmm_device *d)
{
    if (!d) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> hold(d->lock);
        // The caller has to reset the device or let its headers finish first; a refused close
        // changes nothing and the handle stays valid.
        if (!d->queue.empty()) return WAVERR_STILLPLAYING;
        d->closing = true;
        d->wake.notify_all();
    }
    // Both threads that use the device must have ended before it is deleted: the sound callback
    // ends here, the clock thread at the join.
    stop_sound(d);
    d->thread.join();
    delete d;
    layer().open_devices.fetch_sub(1);
    return MMSYSERR_NOERROR;
}

MMRESULT caps(bool input, uintptr_t id, WAVEOUTCAPSW *out, uint32_t size)
{
    Declared d;
    if (!declared_device(input, static_cast<uint32_t>(id), &d)) return MMSYSERR_BADDEVICEID;
    if (!out || size < sizeof(WAVEOUTCAPSW)) return MMSYSERR_INVALPARAM;
    if (d.failures & WINMM_FAIL_CAPS) return MMSYSERR_ERROR;
    // The zeroed structure also supplies the terminator of the name.
    std::memset(out, 0, sizeof *out);
    out->wChannels = 2;
    // A name that does not convert back: a lone surrogate.
    if (!d.convertible) {
        out->szPname[0] = 0xD800;
        return MMSYSERR_NOERROR;
    }
    // At most 31 characters, which leaves the last of 32 for the terminator. Each byte becomes one
    // unit, and the unsigned cast keeps a byte such as 0xE9 from turning into 0xFFE9.
    size_t n = std::min<size_t>(d.name.size(), 31);
    for (size_t i = 0; i < n; ++i) out->szPname[i] = static_cast<unsigned char>(d.name[i]);
    return MMSYSERR_NOERROR;
}

uint32_t count(bool input)
{
    Layer &l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    declare_default(l);
    return static_cast<uint32_t>((input ? l.inputs : l.outputs).size());
}

}  // namespace

double zolaudio::device_speed()
{
    double s = layer().speed.load(std::memory_order_relaxed);
    return s > 0 ? s : 1.0;
}

void winmm_declare_devices(const t_winmm_device_decl *devices, int32_t n) noexcept
{
    Layer &l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    // Marks the lists as settled, so even an empty declaration keeps the defaults out.
    l.declared = true;
    l.inputs.clear();
    l.outputs.clear();
    for (int32_t i = 0; devices && i < n; ++i) {
        const t_winmm_device_decl &src = devices[i];
        // No sound argument: declared devices run on their clock until winmm_set_sound says
        // otherwise.
        Declared d = make(src.name ? src.name : "", src.input != 0, src.input_sample);
        d.convertible = src.name != nullptr;
        // A negative rate count is taken as 0, which leaves the list empty, so any rate passes.
        if (src.rates) d.rates.assign(src.rates, src.rates + std::max(0, src.rate_count));
        d.failures = src.failures;
        (src.input ? l.inputs : l.outputs).push_back(d);
    }
}

void winmm_set_failures(int32_t input, uint32_t index, uint32_t failures) noexcept
{
    Layer &l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    declare_default(l);
    std::vector<Declared> &list = input ? l.inputs : l.outputs;
    if (index < list.size()) list[index].failures = failures;
}

void winmm_set_sound(int32_t input, uint32_t index, int32_t on) noexcept
{
    Layer &l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    declare_default(l);
    std::vector<Declared> &list = input ? l.inputs : l.outputs;
    if (index < list.size()) list[index].sound = on != 0;
}

void winmm_fail_sound(void) noexcept
{
    layer().sound_failures.fetch_add(1);
}

void winmm_set_speed(double factor) noexcept
{
    // Zero, negative and NaN factors all fail the comparison and become 1.0.
    layer().speed.store(factor > 0 ? factor : 1.0);
}

void winmm_record(t_winmm_record *out) noexcept
{
    if (!out) return;
    Layer &l = layer();
    // The zeroed record also terminates shell_file, as the copy below stops one byte short of its
    // end. The counters are read one by one, so together they need not show a single moment.
    std::memset(out, 0, sizeof *out);
    out->timer_periods = l.timer_periods.load();
    out->last_period = l.last_period.load();
    out->thread_priority = l.thread_priority.load();
    out->open_devices = l.open_devices.load();
    out->queued_at_reset = l.queued_at_reset.load();
    out->shell_calls = l.shell_calls.load();
    out->sound_devices = l.sound_devices.load();
    out->sound_peak = l.sound_peak.load();
    out->sound_frames = l.sound_frames.load();
    std::lock_guard<std::mutex> guard(l.lock);
    std::strncpy(out->shell_file, l.shell_file.c_str(), sizeof out->shell_file - 1);
}

uint32_t waveInGetNumDevs(void) noexcept { return count(true); }
uint32_t waveOutGetNumDevs(void) noexcept { return count(false); }

MMRESULT waveInGetDevCapsW(uintptr_t id, WAVEINCAPSW *c, uint32_t size) noexcept
{
    return caps(true, id, c, size);
}

MMRESULT waveOutGetDevCapsW(uintptr_t id, WAVEOUTCAPSW *c, uint32_t size) noexcept
{
    return caps(false, id, c, size);
}

MMRESULT waveOutOpen(HWAVEOUT *out, uint32_t id, const WAVEFORMATEX *format, uintptr_t callback,
                     uintptr_t, uint32_t flags) noexcept
{
    return open_device(out, false, id, format, callback, flags);
}

MMRESULT waveOutPrepareHeader(HWAVEOUT h, WAVEHDR *hdr, uint32_t) noexcept
{
    return prepare(h, hdr, true);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT h, WAVEHDR *hdr, uint32_t) noexcept
{
    return prepare(h, hdr, false);
}

MMRESULT waveOutWrite(HWAVEOUT h, WAVEHDR *hdr, uint32_t) noexcept { return queue(h, hdr); }
MMRESULT waveOutPause(HWAVEOUT h) noexcept { return set_running(h, false, false); }
MMRESULT waveOutRestart(HWAVEOUT h) noexcept { return set_running(h, true, true); }

MMRESULT waveOutReset(HWAVEOUT h) noexcept
{
    if (!h) return MMSYSERR_INVALHANDLE;
    // Keeps how many headers the last output reset returned early, for winmm_record.
    layer().queued_at_reset.store(h->reset());
    std::lock_guard<std::mutex> hold(h->lock);
    h->running = true;  // a reset device plays what is written next
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT h, MMTIME *t, uint32_t) noexcept { return position(h, t); }
MMRESULT waveOutClose(HWAVEOUT h) noexcept { return close_device(h); }

MMRESULT waveInOpen(HWAVEIN *out, uint32_t id, const WAVEFORMATEX *format, uintptr_t callback,
                    uintptr_t, uint32_t flags) noexcept
{
    return open_device(out, true, id, format, callback, flags);
}

MMRESULT waveInPrepareHeader(HWAVEIN h, WAVEHDR *hdr, uint32_t) noexcept
{
    return prepare(h, hdr, true);
}

MMRESULT waveInUnprepareHeader(HWAVEIN h, WAVEHDR *hdr, uint32_t) noexcept
{
    return prepare(h, hdr, false);
}

MMRESULT waveInAddBuffer(HWAVEIN h, WAVEHDR *hdr, uint32_t) noexcept { return queue(h, hdr); }
MMRESULT waveInStart(HWAVEIN h) noexcept { return set_running(h, true, true); }
MMRESULT waveInStop(HWAVEIN h) noexcept { return set_running(h, false, false); }

MMRESULT waveInReset(HWAVEIN h) noexcept
{
    if (!h) return MMSYSERR_INVALHANDLE;
    h->reset();
    return MMSYSERR_NOERROR;
}

MMRESULT waveInGetPosition(HWAVEIN h, MMTIME *t, uint32_t) noexcept { return position(h, t); }
MMRESULT waveInClose(HWAVEIN h) noexcept { return close_device(h); }

HANDLE CreateEventA(void *, int32_t manual, int32_t initial, const char *) noexcept
{
    auto *e = new (std::nothrow) winmm_event;
    if (!e) return nullptr;
    e->manual = manual != 0;
    e->set = initial != 0;
    return e;
}

int32_t SetEvent(HANDLE e) noexcept
{
    if (!e) return 0;
    std::lock_guard<std::mutex> hold(e->lock);
    e->set = true;
    // Wakes all waiters, but with an event that is not manual the first one clears the flag under
    // the lock and the others go on waiting.
    e->signal.notify_all();
    return 1;
}

uint32_t WaitForSingleObject(HANDLE e, uint32_t ms) noexcept
{
    // A null handle is reported as a timeout at once, whatever ms is.
    if (!e) return WAIT_TIMEOUT;
    std::unique_lock<std::mutex> hold(e->lock);
    auto is_set = [e] { return e->set; };
    // Infinite is kept out of the timed branch, where its value would count as a long but finite
    // time. A timed wait is in device time, so 100 ms at speed 2 take 50.
    if (ms == INFINITE) e->signal.wait(hold, is_set);
    else if (!e->signal.wait_for(hold, real(ms), is_set)) return WAIT_TIMEOUT;
    if (!e->manual) e->set = false;
    return WAIT_OBJECT_0;
}

int32_t CloseHandle(HANDLE e) noexcept
{
    // A null handle is accepted, since deleting null does nothing. No thread may still wait on the
    // event or set it.
    delete e;
    return 1;
}

void Sleep(uint32_t ms) noexcept
{
    std::this_thread::sleep_for(real(ms));
}

int32_t QueryPerformanceCounter(int64_t *count) noexcept
{
    if (!count) return 0;
    double ns = static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count());
    *count = static_cast<int64_t>(ns * speed() / 100.0);  // 10 MHz
    return 1;
}

int32_t QueryPerformanceFrequency(int64_t *frequency) noexcept
{
    if (!frequency) return 0;
    *frequency = 10000000;
    return 1;
}

MMRESULT timeBeginPeriod(uint32_t ms) noexcept
{
    // Counts the periods still in force: timeEndPeriod takes one off, so balanced calls bring it
    // back to 0.
    layer().timer_periods.fetch_add(1);
    layer().last_period.store(static_cast<int32_t>(ms));
    return MMSYSERR_NOERROR;
}

MMRESULT timeEndPeriod(uint32_t) noexcept
{
    layer().timer_periods.fetch_sub(1);
    return MMSYSERR_NOERROR;
}

HANDLE GetCurrentThread(void) noexcept
{
    // The Windows pseudo handle for the calling thread, not a pointer to an event, so it must not
    // go to the event functions here. SetThreadPriority ignores its handle and only notes the
    // priority.
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

int32_t SetThreadPriority(HANDLE, int32_t priority) noexcept
{
    layer().thread_priority.store(priority);
    return 1;
}

int32_t ShellExecuteExA(SHELLEXECUTEINFOA *info) noexcept
{
    if (!info) return 0;
    Layer &l = layer();
    {
        std::lock_guard<std::mutex> guard(l.lock);
        // Nothing is started: the file name and the call are recorded for winmm_record, and
        // success is returned with a null process handle.
        l.shell_file = info->lpFile ? info->lpFile : "";
    }
    l.shell_calls.fetch_add(1);
    info->hProcess = nullptr;
    return 1;
}

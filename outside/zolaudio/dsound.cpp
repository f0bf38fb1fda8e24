// SPDX-License-Identifier: GPL-3.0-or-later
/* The looping-buffer device layer: declared devices whose buffers need no thread of their
   own, since a playing buffer's cursor is where the device clock says it is: the bytes played
   since Play at the format's rate and the layers' speed factor, modulo the buffer. A buffer on
   the system's sound device moves its cursor as that device plays or records its frames, from
   that device's thread; the clock takes over when the sound device fails. */
#include "zol_dsound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "outside/zolaudio/zolaudio_internal.h"
#include "zol_post.h"

namespace {

using Clock = std::chrono::steady_clock;

// A declaration is copied by value into each sound object and from there into its buffers, so a
// later change to the lists reaches objects made afterwards, not those that exist.
struct Declared {
    std::string name;
    // When false, enumerate puts a lone surrogate before the name, which makes the description
    // invalid UTF-16.
    bool convertible = true;
    // A device without a GUID is enumerated with a null one, and find_device skips it, so it can
    // be listed but not opened.
    bool has_guid = true;
    // A mask of DSOUND_FAIL_ bits, each tested by the call that it makes fail.
    uint32_t failures = 0;
    // The value record() writes into every sample of a locked capture range while the buffer runs
    // on its clock.
    int16_t input_sample = 0;
    GUID guid{};
    bool sound = false;
};

// The lock guards the declared flag and the two lists. The remaining fields are atomics that calls
// and the sound device's thread update without it.
struct Layer {
    std::mutex lock;
    // Set by the defaults or by an explicit declaration, whichever comes first, so that the
    // defaults are not added on top of declared devices.
    bool declared = false;
    std::vector<Declared> inputs, outputs;
    std::atomic<bool> com_fails{false};
    // A single request: the first output buffer to check takes it with an exchange, and the others
    // stay as they are.
    std::atomic<bool> lose_pending{false};
    // How many Restore calls of lost buffers are still to fail; each failure uses up one.
    std::atomic<int32_t> failed_restores{0};
    // Counts successful CoInitialize calls not yet matched, over all threads, so a thread that
    // nests two calls counts twice.
    std::atomic<int32_t> com_threads{0};
    std::atomic<int32_t> objects{0};
    std::atomic<int32_t> buffers{0};
    std::atomic<int32_t> cooperative_level{0};
    std::atomic<void *> cooperative_window{nullptr};
    std::atomic<int32_t> restores{0};
    std::atomic<int32_t> playing{0};
    std::atomic<int32_t> last_output_bytes{0};
    std::atomic<int32_t> last_output_nonzero{0};
    // The largest absolute sample seen at Unlock of an output buffer, kept until
    // dsound_clear_peak.
    std::atomic<int32_t> output_peak{0};
    std::atomic<int32_t> sound_buffers{0};
    // The largest peak played through the sound device; it goes back to 0 whenever a buffer is
    // about to start there.
    std::atomic<int32_t> sound_peak{0};
    std::atomic<int64_t> sound_frames{0};
    std::atomic<int32_t> sound_failures{0};  // dsound_fail_sound calls
};

Layer &layer()
{
    // A function-local static is built on first use, and C++ makes that first use sound even when
    // several threads arrive together.
    static Layer l;
    return l;
}

// Each declared device's GUID: its direction and place, so that a GUID names one device.
GUID guid_for(bool input, size_t index)
{
    // Zeroing first matters because find_device compares all the bytes. The input at place 2 gets
    // Data1 0x20A0D502 and Data2 1; the output at place 2 differs from it in Data2, which is 0.
    GUID g{};
    g.Data1 = 0x20A0D500u + static_cast<uint32_t>(index);
    g.Data2 = input ? 1 : 0;
    g.Data4[7] = 0x5A;
    return g;
}

// The caller holds the layer's lock. The GUID is made from the list's size before the push, which
// is the place the device is about to take.
void add(Layer &l, Declared d, bool input)
{
    std::vector<Declared> &list = input ? l.inputs : l.outputs;
    d.guid = guid_for(input, list.size());
    list.push_back(std::move(d));
}

// The caller holds the layer's lock. Without the environment variable each direction gets three
// devices: place 0 without a GUID, place 1 on the sound device and place 2 on its clock.
void declare_default(Layer &l)
{
    if (l.declared) return;
    // Set before the environment is read, so that "none" leaves the lists empty for good instead
    // of being looked at again on the next call.
    l.declared = true;
    const char *env = std::getenv("ZOL_DSOUND_DEVICES");
    if (env && std::strcmp(env, "none") == 0) return;
    for (bool input : {true, false}) {
        Declared system;
        system.name = input ? "Primary Sound Capture Driver" : "Primary Sound Driver";
        system.has_guid = false;
        add(l, system, input);
        Declared sound;
        sound.name = input ? "Zol Sound Capture" : "Zol Sound Output";
        sound.sound = true;
        add(l, sound, input);
        Declared own;
        own.name = input ? "Zol Timer Capture" : "Zol Timer Output";
        add(l, own, input);
    }
}

// The declaration of the device with that GUID (null: the first one with a GUID).
bool find_device(bool input, const GUID *guid, Declared *out)
{
    Layer &l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    declare_default(l);
    for (const Declared &d : input ? l.inputs : l.outputs) {
        if (!d.has_guid) continue;
        // With the default devices a null GUID gives place 1, as place 0 has no GUID and was
        // skipped above.
        if (!guid || std::memcmp(&d.guid, guid, sizeof(GUID)) == 0) {
            *out = d;
            return true;
        }
    }
    return false;
}

// The list is copied under the lock and the callbacks run after it is released, so a callback may
// itself create or enumerate devices without deadlocking on the mutex, which is not recursive.
HRESULT enumerate(bool input, LPDSENUMCALLBACKW callback, void *context)
{
    if (!callback) return DSERR_INVALIDPARAM;
    std::vector<Declared> devices;
    {
        Layer &l = layer();
        std::lock_guard<std::mutex> guard(l.lock);
        declare_default(l);
        devices = input ? l.inputs : l.outputs;
    }
    for (Declared &d : devices) {
        std::u16string description;
        if (!d.convertible) description.push_back(0xD800);  // a lone surrogate
        // Each byte becomes one UTF-16 unit, which is right for ASCII names; unsigned char keeps
        // bytes above 0x7F from being sign-extended.
        for (unsigned char c : d.name) description.push_back(c);
        // A callback that returns false ends the listing, and the result is still DS_OK. The GUID
        // and the strings are local to this call, so a callback must copy what it wants to keep.
        if (!callback(d.has_guid ? &d.guid : nullptr, description.c_str(), u"", context)) break;
    }
    return DS_OK;
}

// Two channels of 16 bits make a 4-byte frame. sound_buffer divides and multiplies by that 4
// directly, so accepting another format here means changing it too.
bool accepts(const WAVEFORMATEX *f)
{
    return f && f->wFormatTag == WAVE_FORMAT_PCM && f->nChannels == 2 &&
           f->wBitsPerSample == 16 && f->nBlockAlign == 4 && f->nSamplesPerSec > 0;
}

}  // namespace

/* A sound object or a capture object: what its device was declared with. */
struct dsound_object {
    Declared declared;
    bool input = false;
    bool fails(uint32_t what) const { return (declared.failures & what) != 0; }
};

/* A buffer of one device: a primary buffer (no memory), an output buffer or a capture
   buffer, whose cursor moves while it plays. */
struct dsound_buffer {
    Declared declared;
    bool input = false;
    bool primary = false;
    // Guards the memory and the cursor state, which the sound device's thread shares with the
    // calls. It is not recursive: cursor() and check_lost() expect it held, while play() and
    // sound_failed() take it themselves.
    std::mutex lock;
    std::vector<unsigned char> memory;
    WAVEFORMATEX format{};
    bool playing = false;
    // Set by check_lost and cleared by a successful Restore; until then Play and Lock return
    // DSERR_BUFFERLOST and the sound device gets silence.
    bool lost = false;
    Clock::time_point started;
    uint32_t start_position = 0;  // bytes, where the cursor was at Play
    // The cursor while the buffer is stopped, and the place where the next Play goes on.
    uint32_t stopped_position = 0;
    t_audio_device *sound = nullptr;  // the cursor moves with it while sound_playing
    // Says which source drives the cursor: true for the sound device's callback, false for the
    // clock. It can be true while the buffer itself is stopped.
    bool sound_playing = false;
    uint32_t sound_cursor = 0;  // bytes
    int32_t sound_failures = 0;  // the layer's count when it started on the sound device

    bool fails(uint32_t what) const { return (declared.failures & what) != 0; }

    // Needs the lock held. At 44100 Hz and speed 1, a 17640-byte buffer started at 0 has played
    // 11025 frames after 0.25 s, which is 44100 bytes, so the cursor is at 44100 mod 17640 = 8820.
    uint32_t cursor() const
    {
        // A primary buffer has no memory, and the modulo below would divide by zero.
        if (memory.empty()) return 0;
        if (!playing) return stopped_position;
        if (sound_playing) return sound_cursor;
        double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        double frames = seconds * zolaudio::device_speed() * format.nSamplesPerSec;
        // The cast drops the fraction of a frame before the multiplication, so the cursor advances
        // by whole frames.
        auto bytes = static_cast<uint64_t>(frames) * format.nBlockAlign + start_position;
        return static_cast<uint32_t>(bytes % memory.size());
    }

    // The next Play or Lock of an output buffer finds it lost, when a test asked for that.
    bool check_lost()
    {
        // Returning before the exchange keeps capture and primary buffers from using up a request
        // meant for an output buffer.
        if (input || primary) return false;
        if (layer().lose_pending.exchange(false)) lost = true;
        return lost;
    }

    // Loss and the declared failure are tested before the state, so Play on a buffer that already
    // plays can still report them.
    HRESULT play(bool on)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (on && check_lost()) return DSERR_BUFFERLOST;
        if (on && fails(DSOUND_FAIL_PLAY)) return DSERR_GENERIC;
        // A repeated Play must not restart the clock, and a repeated Stop must not lower the
        // layer's count of playing buffers a second time.
        if (on == playing) return DS_OK;
        if (on) {
            // Both the clock's start and the sound device's cursor are set, since either may drive
            // the buffer from here.
            start_position = stopped_position;
            sound_cursor = stopped_position;
            started = Clock::now();
        } else {
            // Must come before playing is cleared: cursor() gives the old stopped position for a
            // buffer that is not playing.
            stopped_position = cursor();
        }
        playing = on;
        layer().playing.fetch_add(on ? 1 : -1);
        return DS_OK;
    }

    // Gives a range of the looping memory as up to two parts. With 1000 bytes of memory, offset
    // 900 and 300 bytes asked for, the first part is 100 bytes at 900 and the second 200 bytes at
    // the start. The pointers stay valid until the buffer is released, since the memory is sized
    // once, at creation.
    HRESULT lock_part(uint32_t offset, uint32_t bytes, void **p1, uint32_t *b1, void **p2,
                      uint32_t *b2)
    {
        std::lock_guard<std::mutex> hold(lock);
        // The second pair of pointers is optional, the first is not. A primary buffer fails here
        // because its memory is empty.
        if (!p1 || !b1 || memory.empty() || offset >= memory.size() || bytes > memory.size())
            return DSERR_INVALIDPARAM;
        if (check_lost()) return DSERR_BUFFERLOST;
        if (fails(DSOUND_FAIL_LOCK)) return DSERR_GENERIC;
        uint32_t first = std::min<uint32_t>(bytes, static_cast<uint32_t>(memory.size()) - offset);
        *p1 = memory.data() + offset;
        *b1 = first;
        if (p2) *p2 = first < bytes ? memory.data() : nullptr;
        if (b2) *b2 = bytes - first;
        // On the clock nothing fills the memory, so the declared sample is written just before the
        // caller reads it. On the sound device the callback has already recorded there.
        if (input && !sound_playing) {
            record(memory.data() + offset, first);
            record(memory.data(), bytes - first);
        }
        return DS_OK;
    }

    // A capture buffer's locked bytes are what was recorded there.
    void record(unsigned char *at, uint32_t bytes) const
    {
        auto *samples = reinterpret_cast<int16_t *>(at);
        for (uint32_t k = 0; k < bytes / 2; ++k) samples[k] = declared.input_sample;
    }

    // Raises the layer's peak to the loudest sample of a part given back at Unlock. A null part,
    // as when a lock did not wrap, is skipped.
    void note_written(const void *at, uint32_t bytes)
    {
        if (input || !at) return;
        const auto *samples = static_cast<const int16_t *>(at);
        int32_t peak = 0;
        // Widened before abs, so that -32768 counts as 32768, which an int16_t cannot hold.
        for (uint32_t k = 0; k < bytes / 2; ++k)
            peak = std::max(peak, std::abs(static_cast<int32_t>(samples[k])));
        std::atomic<int32_t> &kept = layer().output_peak;
        // A failed exchange reloads the kept value, so the loop ends once this peak is stored or
        // another thread has stored one at least as large.
        int32_t was = kept.load();
        while (peak > was && !kept.compare_exchange_weak(was, peak)) {
        }
    }

    // The sound device's buffer: played from (recorded into) the looping memory at the cursor
    // while the buffer plays; an output buffer that does not is silence.
    void sound_buffer(const float *const *in, int32_t in_count, float *const *out,
                      int32_t out_count, int32_t frames)
    {
        // Each buffer compares the layer's count with the one it last saw, so a single
        // dsound_fail_sound reaches every sounding buffer at its next callback. This stands before
        // the lock below because sound_failed takes the same mutex.
        int32_t failures = layer().sound_failures.load(std::memory_order_relaxed);
        if (failures != sound_failures) {
            sound_failures = failures;
            sound_failed();
        }
        int32_t k = 0;
        int32_t peak = 0;
        {
            std::lock_guard<std::mutex> hold(lock);
            auto total = static_cast<uint32_t>(memory.size() / 4);
            // Goes round again at the end of the memory. With 1000 frames in total, the cursor at
            // frame 900 and 300 wanted, the first pass moves 100 frames and the second 200 from
            // frame 0, leaving the cursor at byte 800.
            while (sound_playing && playing && !lost && total && k < frames) {
                uint32_t at = (sound_cursor / 4) % total;
                auto n = static_cast<int32_t>(std::min<uint32_t>(total - at, frames - k));
                auto *p = reinterpret_cast<int16_t *>(memory.data() + at * 4);
                if (input) zolaudio::sound_record(in, in_count, k, p, n);
                else zolaudio::sound_play(p, out, out_count, k, n, &peak);
                sound_cursor = (at + static_cast<uint32_t>(n)) % total * 4;
                k += n;
            }
        }
        Layer &l = layer();
        // k is the number of frames really moved, 0 for a stopped or lost buffer, so the total
        // does not count silence.
        l.sound_frames.fetch_add(k, std::memory_order_relaxed);
        int32_t was = l.sound_peak.load(std::memory_order_relaxed);
        while (peak > was && !l.sound_peak.compare_exchange_weak(was, peak)) {
        }
        // Fills what the loop did not reach, from frame k on.
        if (!input) zolaudio::sound_silence(out, out_count, k, frames);
    }

    // The sound device failed: the clock moves the cursor on from where it stood.
    void sound_failed()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            // A second report of the failure finds the buffer on its clock already and must not
            // move its start again.
            if (!sound_playing) return;
            // Read while sound_playing is still true, so that a playing buffer gives the device's
            // last cursor; the clock then counts from there without a jump.
            start_position = cursor();
            started = Clock::now();
            sound_playing = false;
        }
        // Posted after the lock is let go, so other calls on the buffer do not wait for the
        // message.
        error("dsound: \"%s\": the sound device failed; it runs on its clock",
              declared.name.c_str());
    }

    // Keeps the size and the number of nonzero bytes of an output buffer for dsound_record. It
    // takes no lock, so the sound device must be stopped before it is called.
    void released()
    {
        if (input || primary) return;
        auto nonzero = static_cast<int32_t>(
            std::count_if(memory.begin(), memory.end(), [](unsigned char c) { return c != 0; }));
        layer().last_output_bytes.store(static_cast<int32_t>(memory.size()));
        layer().last_output_nonzero.store(nonzero);
    }
};

namespace {

// The context is the buffer that start_sound handed to audio_device_start.
void sound_callback(void *context, const float *const *in, int32_t in_count, float *const *out,
                    int32_t out_count, int32_t frames)
{
    static_cast<dsound_buffer *>(context)->sound_buffer(in, in_count, out, out_count, frames);
}

void sound_failed(void *context)
{
    static_cast<dsound_buffer *>(context)->sound_failed();
}

// An output or capture buffer of a device on the sound device: the device calls back from now
// on, and plays silence until the buffer plays.
void start_sound(dsound_buffer *b)
{
    if (!b->declared.sound || b->primary) return;
    b->sound = zolaudio::sound_open("dsound", b->declared.name.c_str(), b->input,
                                    b->format.nSamplesPerSec, b->fails(DSOUND_FAIL_SOUND));
    if (!b->sound) return;
    // Set before the device starts, because its callback may run before audio_device_start
    // returns.
    b->sound_playing = true;
    // Failures asked for before this buffer started are not its own; only a later change of the
    // count moves it to its clock.
    b->sound_failures = layer().sound_failures.load();
    layer().sound_peak.store(0);
    if (audio_device_start(b->sound, sound_callback, sound_failed, b)) {
        layer().sound_buffers.fetch_add(1);
        return;
    }
    // The buffer is still usable without the device: with this false its cursor follows the clock.
    b->sound_playing = false;
    audio_device_close(b->sound);
    b->sound = nullptr;
    error("dsound: \"%s\" runs on its clock: the sound device did not start",
          b->declared.name.c_str());
}

// The layer's count goes down just for a buffer that raised it, since the pointer stays null when
// the device did not open or start.
void stop_sound(dsound_buffer *b)
{
    if (!b->sound) return;
    audio_device_stop(b->sound);  // returns once its callback is done
    audio_device_close(b->sound);
    b->sound = nullptr;
    layer().sound_buffers.fetch_sub(1);
}

// Once the out pointer itself is accepted it is nulled, so the failures below leave null there.
HRESULT create_object(bool input, const GUID *guid, dsound_object **out)
{
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    Declared d;
    if (!find_device(input, guid, &d)) return DSERR_NODRIVER;
    if (d.failures & DSOUND_FAIL_CREATE) return DSERR_NODRIVER;
    auto *o = new (std::nothrow) dsound_object;
    if (!o) return DSERR_GENERIC;
    o->declared = d;
    o->input = input;
    layer().objects.fetch_add(1);
    *out = o;
    return DS_OK;
}

// There is no reference count: one release deletes the object. Its buffers hold their own copy of
// the declaration and do not point back to it.
uint32_t release_object(dsound_object *o)
{
    if (!o) return 0;
    delete o;
    layer().objects.fetch_sub(1);
    return 0;
}

HRESULT create_buffer(dsound_object *o, uint32_t flags, uint32_t bytes,
                      const WAVEFORMATEX *format, dsound_buffer **out)
{
    if (!o || !out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    // The primary flag has a meaning for output objects alone; a capture object's buffer is an
    // ordinary one whatever the flags.
    bool primary = !o->input && (flags & DSBCAPS_PRIMARYBUFFER);
    if (primary ? o->fails(DSOUND_FAIL_PRIMARY) : o->fails(DSOUND_FAIL_BUFFER))
        return DSERR_GENERIC;
    // accepts() refuses a null format, which keeps the size test from reading through it. At least
    // one whole frame is required.
    if (!primary && (!accepts(format) || bytes < format->nBlockAlign)) return DSERR_INVALIDPARAM;
    auto *b = new (std::nothrow) dsound_buffer;
    if (!b) return DSERR_GENERIC;
    try {
        // Zero bytes are silence in 16-bit PCM. A primary buffer stays without memory, which makes
        // Lock and SetCurrentPosition refuse it.
        if (!primary) b->memory.assign(bytes, 0);
    } catch (...) {
        delete b;
        return DSERR_GENERIC;
    }
    // The declaration, direction, primary flag and format must be in place before start_sound,
    // which reads all of them and may let the callback run at once.
    b->declared = o->declared;
    b->input = o->input;
    b->primary = primary;
    if (format) b->format = *format;
    start_sound(b);
    layer().buffers.fetch_add(1);
    *out = b;
    return DS_OK;
}

// The order matters: the sound device is stopped first so that no callback can touch the buffer,
// play(false) takes it out of the count of playing buffers, and released() reads the memory before
// it is deleted.
uint32_t release_buffer(dsound_buffer *b)
{
    if (!b) return 0;
    stop_sound(b);
    b->play(false);
    b->released();
    delete b;
    layer().buffers.fetch_sub(1);
    return 0;
}

// Both positions are the same cursor: this layer keeps no gap between the play and write
// positions, or between capture and read.
HRESULT position(dsound_buffer *b, uint32_t *first, uint32_t *second)
{
    if (!b) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(b->lock);
    if (b->fails(DSOUND_FAIL_POSITION) || b->primary) return DSERR_GENERIC;
    uint32_t at = b->cursor();
    if (first) *first = at;
    if (second) *second = at;
    return DS_OK;
}

HRESULT unlock(dsound_buffer *b, void *p1, uint32_t b1, void *p2, uint32_t b2)
{
    if (!b) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(b->lock);
    b->note_written(p1, b1);
    b->note_written(p2, b2);
    return DS_OK;
}

// Nesting is counted per thread, as COM initialization belongs to a thread.
thread_local int32_t com_depth = 0;

}  // namespace

// Replaces both lists. A null or empty declaration leaves no devices, and the defaults do not come
// back. GUIDs follow the new places, so one kept from before names whatever now stands at its
// place.
void dsound_declare_devices(const t_dsound_device_decl *devices, int32_t n) noexcept
{
    Layer &l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    l.declared = true;
    l.inputs.clear();
    l.outputs.clear();
    for (int32_t i = 0; devices && i < n; ++i) {
        const t_dsound_device_decl &src = devices[i];
        Declared d;
        d.name = src.name ? src.name : "";
        // A null name stands for a device whose name cannot be converted.
        d.convertible = src.name != nullptr;
        d.has_guid = src.has_guid != 0;
        d.failures = src.failures;
        d.input_sample = src.input ? src.input_sample : 0;
        add(l, d, src.input != 0);
    }
}

// Objects that already exist keep the failures they were created with. An index past the end of
// the list is ignored.
void dsound_set_failures(int32_t input, uint32_t index, uint32_t failures) noexcept
{
    Layer &l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    declare_default(l);
    std::vector<Declared> &list = input ? l.inputs : l.outputs;
    if (index < list.size()) list[index].failures = failures;
}

// Takes effect for objects created afterwards; a buffer that is running keeps its sound device or
// its clock.
void dsound_set_sound(int32_t input, uint32_t index, int32_t on) noexcept
{
    Layer &l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    declare_default(l);
    std::vector<Declared> &list = input ? l.inputs : l.outputs;
    if (index < list.size()) list[index].sound = on != 0;
}

void dsound_fail_sound(void) noexcept
{
    // The count only grows; the buffers notice that it changed, not by how much.
    layer().sound_failures.fetch_add(1);
}

void dsound_fail_com(int32_t on) noexcept
{
    layer().com_fails.store(on != 0);
}

void dsound_lose_buffer(int32_t failed_restores) noexcept
{
    // The number is stored before the request, so a buffer that finds itself lost already meets
    // it. With 2, the next Play or Lock reports the loss, two Restore calls fail and the third
    // succeeds.
    layer().failed_restores.store(std::max(0, failed_restores));
    layer().lose_pending.store(true);
}

// The values are loaded one by one, so a record taken while audio runs need not show a single
// moment.
void dsound_record(t_dsound_record *out) noexcept
{
    if (!out) return;
    Layer &l = layer();
    std::memset(out, 0, sizeof *out);
    out->com_threads = l.com_threads.load();
    out->objects = l.objects.load();
    out->buffers = l.buffers.load();
    out->cooperative_level = l.cooperative_level.load();
    out->cooperative_window = l.cooperative_window.load();
    out->restores = l.restores.load();
    out->playing = l.playing.load();
    out->last_output_bytes = l.last_output_bytes.load();
    out->last_output_nonzero = l.last_output_nonzero.load();
    out->output_peak = l.output_peak.load();
    out->sound_buffers = l.sound_buffers.load();
    out->sound_peak = l.sound_peak.load();
    out->sound_frames = l.sound_frames.load();
}

void dsound_clear_peak(void) noexcept
{
    layer().output_peak.store(0);
}

HRESULT CoInitialize(void *) noexcept
{
    if (layer().com_fails.load()) return E_FAIL;
    layer().com_threads.fetch_add(1);
    // The first call on a thread gives DS_OK and a nested one S_FALSE. Both count as successes and
    // need their own CoUninitialize.
    return com_depth++ ? S_FALSE : DS_OK;
}

void CoUninitialize(void) noexcept
{
    // A call without a matching CoInitialize on this thread is ignored, so the depth and the
    // layer's count cannot go below zero through it.
    if (com_depth <= 0) return;
    --com_depth;
    layer().com_threads.fetch_sub(1);
}

HRESULT DirectSoundEnumerateW(LPDSENUMCALLBACKW callback, void *context) noexcept
{
    return enumerate(false, callback, context);
}

HRESULT DirectSoundCaptureEnumerateW(LPDSENUMCALLBACKW callback, void *context) noexcept
{
    return enumerate(true, callback, context);
}

HRESULT DirectSoundCreate(const GUID *device, LPDIRECTSOUND *out, void *) noexcept
{
    return create_object(false, device, out);
}

HRESULT DirectSoundCaptureCreate(const GUID *device, LPDIRECTSOUNDCAPTURE *out, void *) noexcept
{
    return create_object(true, device, out);
}

// The level and window are recorded for dsound_record and change nothing in how buffers play.
HRESULT IDirectSound_SetCooperativeLevel(LPDIRECTSOUND ds, void *window, uint32_t level) noexcept
{
    if (!ds) return DSERR_INVALIDPARAM;
    if (ds->fails(DSOUND_FAIL_COOPERATIVE)) return DSERR_GENERIC;
    layer().cooperative_level.store(static_cast<int32_t>(level));
    layer().cooperative_window.store(window);
    return DS_OK;
}

HRESULT IDirectSound_CreateSoundBuffer(LPDIRECTSOUND ds, const DSBUFFERDESC *desc,
                                       LPDIRECTSOUNDBUFFER *out, void *) noexcept
{
    if (!desc) return DSERR_INVALIDPARAM;
    return create_buffer(ds, desc->dwFlags, desc->dwBufferBytes, desc->lpwfxFormat, out);
}

uint32_t IDirectSound_Release(LPDIRECTSOUND ds) noexcept
{
    return release_object(ds);
}

HRESULT IDirectSoundCapture_CreateCaptureBuffer(LPDIRECTSOUNDCAPTURE dsc,
                                                const DSCBUFFERDESC *desc,
                                                LPDIRECTSOUNDCAPTUREBUFFER *out, void *) noexcept
{
    if (!desc) return DSERR_INVALIDPARAM;
    // Passing no flags means a capture buffer is never taken for a primary one.
    return create_buffer(dsc, 0, desc->dwBufferBytes, desc->lpwfxFormat, out);
}

uint32_t IDirectSoundCapture_Release(LPDIRECTSOUNDCAPTURE dsc) noexcept
{
    return release_object(dsc);
}

HRESULT IDirectSoundBuffer_SetFormat(LPDIRECTSOUNDBUFFER b, const WAVEFORMATEX *format) noexcept
{
    if (!b || !accepts(format)) return DSERR_INVALIDPARAM;
    if (b->fails(DSOUND_FAIL_FORMAT)) return DSERR_GENERIC;
    std::lock_guard<std::mutex> hold(b->lock);
    b->format = *format;
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Play(LPDIRECTSOUNDBUFFER b, uint32_t, uint32_t, uint32_t) noexcept
{
    if (!b || b->input) return DSERR_INVALIDPARAM;
    return b->play(true);
}

HRESULT IDirectSoundBuffer_Stop(LPDIRECTSOUNDBUFFER b) noexcept
{
    if (!b) return DSERR_INVALIDPARAM;
    return b->play(false);
}

// A restored buffer's memory is lost with it.
HRESULT IDirectSoundBuffer_Restore(LPDIRECTSOUNDBUFFER b) noexcept
{
    if (!b) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(b->lock);
    // A buffer that is not lost uses up none of the failures still to come.
    if (!b->lost) return DS_OK;
    std::atomic<int32_t> &left = layer().failed_restores;
    int32_t n = left.load();
    // Takes one failure if there are some left. After a successful exchange n keeps the value from
    // before it, so n above 0 below means that this call is one of those to fail.
    while (n > 0 && !left.compare_exchange_weak(n, n - 1)) {
    }
    if (n > 0) return DSERR_BUFFERLOST;
    std::fill(b->memory.begin(), b->memory.end(), 0);
    b->lost = false;
    layer().restores.fetch_add(1);
    return DS_OK;
}

HRESULT IDirectSoundBuffer_SetCurrentPosition(LPDIRECTSOUNDBUFFER b, uint32_t at) noexcept
{
    if (!b) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(b->lock);
    if (b->memory.empty() || at >= b->memory.size()) return DSERR_INVALIDPARAM;
    // Kept for a stopped buffer's next Play. For a playing one the start and both cursor sources
    // move as well, and the clock counts from now; Stop then replaces this value with the cursor.
    b->stopped_position = at;
    if (b->playing) {
        b->start_position = at;
        b->sound_cursor = at;
        b->started = Clock::now();
    }
    return DS_OK;
}

HRESULT IDirectSoundBuffer_GetCurrentPosition(LPDIRECTSOUNDBUFFER b, uint32_t *play,
                                              uint32_t *write) noexcept
{
    return position(b, play, write);
}

HRESULT IDirectSoundBuffer_Lock(LPDIRECTSOUNDBUFFER b, uint32_t offset, uint32_t bytes,
                                void **p1, uint32_t *b1, void **p2, uint32_t *b2,
                                uint32_t) noexcept
{
    if (!b) return DSERR_INVALIDPARAM;
    return b->lock_part(offset, bytes, p1, b1, p2, b2);
}

HRESULT IDirectSoundBuffer_Unlock(LPDIRECTSOUNDBUFFER b, void *p1, uint32_t b1, void *p2,
                                  uint32_t b2) noexcept
{
    return unlock(b, p1, b1, p2, b2);
}

uint32_t IDirectSoundBuffer_Release(LPDIRECTSOUNDBUFFER b) noexcept
{
    return release_buffer(b);
}

HRESULT IDirectSoundCaptureBuffer_Start(LPDIRECTSOUNDCAPTUREBUFFER b, uint32_t) noexcept
{
    // An output buffer is refused here as a capture buffer is in IDirectSoundBuffer_Play, although
    // both kinds share one type.
    if (!b || !b->input) return DSERR_INVALIDPARAM;
    return b->play(true);
}

HRESULT IDirectSoundCaptureBuffer_Stop(LPDIRECTSOUNDCAPTUREBUFFER b) noexcept
{
    if (!b) return DSERR_INVALIDPARAM;
    return b->play(false);
}

HRESULT IDirectSoundCaptureBuffer_GetCurrentPosition(LPDIRECTSOUNDCAPTUREBUFFER b,
                                                     uint32_t *capture, uint32_t *read) noexcept
{
    return position(b, capture, read);
}

HRESULT IDirectSoundCaptureBuffer_Lock(LPDIRECTSOUNDCAPTUREBUFFER b, uint32_t offset,
                                       uint32_t bytes, void **p1, uint32_t *b1, void **p2,
                                       uint32_t *b2, uint32_t) noexcept
{
    if (!b) return DSERR_INVALIDPARAM;
    return b->lock_part(offset, bytes, p1, b1, p2, b2);
}

HRESULT IDirectSoundCaptureBuffer_Unlock(LPDIRECTSOUNDCAPTUREBUFFER b, void *p1, uint32_t b1,
                                         void *p2, uint32_t b2) noexcept
{
    return unlock(b, p1, b1, p2, b2);
}

uint32_t IDirectSoundCaptureBuffer_Release(LPDIRECTSOUNDCAPTUREBUFFER b) noexcept
{
    return release_buffer(b);
}

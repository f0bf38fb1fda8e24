// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio driver of the looping-buffer sound devices: the wave driver's object, menus,
   preference lines and converters, with one capture and one output device buffer that loop,
   made by the audio thread for each run, which reads and writes a vector at a time behind the
   devices' cursors. */
#include <atomic>
#include <cstring>
#include <thread>

#include "common/module_common.h"
#include "common/module_method.h"
#include "drv_mme/sample_convert.h"
#include "drv_mme/wave_driver.h"
#include "zol_app.h"
#include "zol_audio.h"
#include "zol_charset.h"
#include "zol_dsound.h"
#include "zol_systimer.h"

namespace {

using namespace wave_driver;

constexpr int32_t driver_version = 20030521;
// Caps both device lists: once 32 devices are stored, the next one with a GUID makes add_device
// return 0, which ends that enumeration.
constexpr int32_t list_room = 32;

struct ds_device {
    GUID guid;
    t_symbol *name;
};

// The devices pointer refers to the object's own room array, so a copied DeviceList would still
// point at the storage of the first one. Entries are added but not removed or moved, which lets
// driver objects keep plain pointers into the list.
struct DeviceList {
    ds_device room[list_room];
    ds_device *devices = room;
    int32_t count = 0;
};

// No C++ constructor runs for these fields: object_alloc gives the memory and drv_ds_new sets just
// some of them. The thread pointer, the stop flag, the interface pointers and the latency are thus
// read on the footing that they begin as zero.
struct t_drv_ds {
    t_drv_header h;
    ds_device *in_device;
    LPDIRECTSOUNDCAPTURE capture;
    ds_device *out_device;
    LPDIRECTSOUND dsound;
    WAVEFORMATEX format;
    int32_t buffers_allocated;
    // Set to 1 once buffer creation has been tried, even if no buffer came of it;
    // release_device_buffers puts it back to 0 so that the next run makes new ones.
    int32_t device_buffers;
    void *in_blocks[channels];
    void *out_blocks[channels];
    LPDIRECTSOUNDBUFFER primary;
    LPDIRECTSOUNDCAPTUREBUFFER capture_buffer;
    LPDIRECTSOUNDBUFFER output_buffer;
    int32_t latency;
    // Length of a device buffer in frames, a whole multiple of the vector size. The byte offsets
    // in Pass depend on this to wrap exactly to 0.
    int32_t ring_frames;
    int32_t poll_mode;
    int32_t priority;
    // Stored by drv_ds_stop and polled by the audio thread through stopping(). It is cleared after
    // the join, when no thread is left to read it.
    std::atomic<int32_t> stop_request;
    // Non-null from a successful start until drv_ds_stop joins it, so it stays set even when the
    // run has already ended through an error.
    std::thread *thread;
    int32_t version;
    int32_t com;  // COM was started for the constructing thread
};

t_class *driver_class = nullptr;
// Filled once in ext_main and shared by all driver objects, whose in_device and out_device point
// into them.
DeviceList inputs, outputs;
// One record for the whole module, rewritten by set_times before each vector and reached from
// outside through the s_thing of sym_timeinfo.
t_drv_timeinfo timeinfo;
t_symbol *sym_timeinfo = nullptr;

// Context 0 lists capture devices, 1 output devices. The default device (no GUID) is left
// out; a full list ends the enumeration.
int32_t add_device(GUID *guid, const char16_t *description, const char16_t *, void *context)
{
    DeviceList &list = context ? outputs : inputs;
    if (!guid) return 1;
    if (list.count >= list_room) return 0;
    // The UTF-8 text is a temporary allocation, freed after the symbol has been made. If the
    // conversion fails, this device is skipped and the enumeration goes on.
    char *utf8 = charset_unicodetoutf8(description, 0, nullptr);
    if (!utf8) return 1;
    list.devices[list.count].guid = *guid;
    list.devices[list.count].name = gensym(utf8);
    ++list.count;
    sysmem_freeptr(utf8);
    return 1;
}

// The acquire load pairs with the release store in drv_ds_stop. Loops that wait on a device call
// this, as drv_ds_stop blocks until the thread has returned.
bool stopping(t_drv_ds *x)
{
    return x->stop_request.load(std::memory_order_acquire) != 0;
}

// Returns false so that a caller can report and give up in one statement; create_output_buffers
// ignores the result and carries on.
bool fail(t_drv_ds *x, const char *text)
{
    object_error(&x->h.d_ob, "%s", text);
    return false;
}

// ---------------------------------------------------------------- device buffers

bool create_objects(t_drv_ds *x)
{
    // Each device is optional, and a missing one is passed over. On failure the pointer is nulled,
    // so release_device_buffers won't release an object that was never made; an output object made
    // before a capture failure is still released there.
    if (x->out_device && DirectSoundCreate(&x->out_device->guid, &x->dsound, nullptr) != DS_OK) {
        x->dsound = nullptr;
        return fail(x, "drv_directsound: can't create directsound object.");
    }
    if (x->in_device &&
        DirectSoundCaptureCreate(&x->in_device->guid, &x->capture, nullptr) != DS_OK) {
        x->capture = nullptr;
        return fail(x, "drv_directsound: can't create directsoundcapture object.");
    }
    return true;
}

void create_output_buffers(t_drv_ds *x, uint32_t bytes)
{
    // DirectSound lets an application set the primary buffer's format at priority level or above.
    // A failure here or with the primary buffer is reported but doesn't end the run, since the
    // looping buffer below is made in either case.
    if (IDirectSound_SetCooperativeLevel(x->dsound, main_get_frame(), DSSCL_PRIORITY) != DS_OK) {
        fail(x, "drv_directsound: Failed to set cooperative level to priority.");
    } else {
        DSBUFFERDESC primary{};
        primary.dwSize = sizeof primary;
        // A primary buffer must be described with no size and no format, so both stay zero here
        // and the format is applied afterwards with SetFormat.
        primary.dwFlags = DSBCAPS_PRIMARYBUFFER;
        if (IDirectSound_CreateSoundBuffer(x->dsound, &primary, &x->primary, nullptr) != DS_OK) {
            x->primary = nullptr;
            fail(x, "drv_directsound: Failed to create primary buffer.");
        } else if (IDirectSoundBuffer_SetFormat(x->primary, &x->format) != DS_OK) {
            fail(x, "drv_directsound: Failed to set format of primary buffer.\n");
        }
    }
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    // GETCURRENTPOSITION2 asks for a more exact play cursor, on which the waits and the output
    // time depend. GLOBALFOCUS keeps the buffer audible while another application has the focus.
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &x->format;
    if (IDirectSound_CreateSoundBuffer(x->dsound, &desc, &x->output_buffer, nullptr) != DS_OK) {
        x->output_buffer = nullptr;
        fail(x, "drv_directsound: failed to create output DirectSoundBuffer.");
    }
}

// False when neither buffer could be made.
bool create_device_buffers(t_drv_ds *x)
{
    if (x->device_buffers) return true;
    // Zero means not yet chosen. The defaults are written back to the object, so audio_thread must
    // compute its byte sizes after this call.
    if (x->latency == 0) x->latency = 8;
    if (x->h.d_vectorsize == 0) x->h.d_vectorsize = 32;
    int32_t vectors = ring_length_for(x->latency, x->h.d_samplerate, x->h.d_vectorsize);
    // Worked example: 16 vectors of 32 frames give 512 frames, and at 4 bytes a frame the device
    // buffer takes 2048 bytes, with 128 bytes to a vector.
    x->ring_frames = x->h.d_vectorsize * vectors;
    auto bytes = static_cast<uint32_t>(x->format.nBlockAlign) * x->ring_frames;
    if (x->dsound) create_output_buffers(x, bytes);
    if (x->capture) {
        DSCBUFFERDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwBufferBytes = bytes;
        desc.lpwfxFormat = &x->format;
        HRESULT r = IDirectSoundCapture_CreateCaptureBuffer(x->capture, &desc,
                                                            &x->capture_buffer, nullptr);
        // A capture failure is reported but leaves a working output buffer in use; the run then
        // goes on with silent input.
        if (r != DS_OK) {
            x->capture_buffer = nullptr;
            object_error(&x->h.d_ob,
                         "drv_directsound: error %x from CreateCaptureBuffer() in "
                         "drvds_allocatedriverbuffers()",
                         static_cast<unsigned>(r));
        }
    }
    x->device_buffers = 1;
    return x->output_buffer || x->capture_buffer;
}

// Runs at the end of each audio thread, including one whose creation failed halfway, hence the
// null tests. Buffers are stopped first, then released, and the device objects that made them go
// last. Clearing the pointers lets the next run begin from nothing.
void release_device_buffers(t_drv_ds *x)
{
    if (x->capture_buffer) IDirectSoundCaptureBuffer_Stop(x->capture_buffer);
    if (x->output_buffer) IDirectSoundBuffer_Stop(x->output_buffer);
    if (x->device_buffers) {
        if (x->output_buffer) IDirectSoundBuffer_Release(x->output_buffer);
        if (x->capture_buffer) IDirectSoundCaptureBuffer_Release(x->capture_buffer);
        if (x->primary) IDirectSoundBuffer_Release(x->primary);
        x->output_buffer = x->primary = nullptr;
        x->capture_buffer = nullptr;
        x->device_buffers = 0;
    }
    if (x->capture) IDirectSoundCapture_Release(x->capture);
    if (x->dsound) IDirectSound_Release(x->dsound);
    x->capture = nullptr;
    x->dsound = nullptr;
}

// ---------------------------------------------------------------- the audio thread

// The output buffer's call, restoring the buffer while it reports itself lost; false when it
// failed otherwise or a stop came while the restore kept failing.
template <class Call>
bool with_restore(t_drv_ds *x, Call call)
{
    for (;;) {
        HRESULT r = call();
        if (r == DS_OK) return true;
        if (r != DSERR_BUFFERLOST) return false;
        // A buffer can stay lost for a while, so the restore is retried every 10 ms until it
        // reports something else or a stop comes. The outer loop then repeats the call itself,
        // since restoring the memory doesn't carry out the Lock or Play that failed.
        while (IDirectSoundBuffer_Restore(x->output_buffer) == DSERR_BUFFERLOST) {
            if (stopping(x)) return false;
            Sleep(10);
        }
    }
}

// The capture flag tells which kind of buffer b is, because one parameter type serves both, and it
// picks the matching Lock and Unlock. If the lock fails, the contents are left as they were.
void clear(LPDIRECTSOUNDBUFFER b, uint32_t bytes, bool capture)
{
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t b1 = 0, b2 = 0;
    HRESULT r = capture ? IDirectSoundCaptureBuffer_Lock(b, 0, bytes, &p1, &b1, &p2, &b2, 0)
                        : IDirectSoundBuffer_Lock(b, 0, bytes, &p1, &b1, &p2, &b2, 0);
    if (r != DS_OK) return;
    if (p1) std::memset(p1, 0, b1);
    if (p2) std::memset(p2, 0, b2);
    if (capture) IDirectSoundCaptureBuffer_Unlock(b, p1, b1, p2, b2);
    else IDirectSoundBuffer_Unlock(b, p1, b1, p2, b2);
}

// The buffers are cleared before they start, so the output loops silence until the first vector is
// written instead of whatever the memory held. Setting the play position to 0 matches the write
// offset with which Pass begins. On false the caller skips the loop and releases everything.
bool start_buffers(t_drv_ds *x, uint32_t ring)
{
    if (x->capture_buffer) clear(x->capture_buffer, ring, true);
    if (x->output_buffer) {
        clear(x->output_buffer, ring, false);
        IDirectSoundBuffer_SetCurrentPosition(x->output_buffer, 0);
        if (!with_restore(x, [x] {
                return IDirectSoundBuffer_Play(x->output_buffer, 0, 0, DSBPLAY_LOOPING);
            }))
            return fail(x, "drv_directsound: unable to Play output buffer.");
    }
    if (x->capture_buffer &&
        IDirectSoundCaptureBuffer_Start(x->capture_buffer, DSCBSTART_LOOPING) != DS_OK)
        return fail(x, "drv_directsound: unable to Start input buffer.");
    return true;
}

// Both ends count as inside. With from 128 and bytes 128, a cursor at 256 is still inside,
// although that is the first byte of the next vector, so a wait lasts until the cursor has moved
// beyond the boundary.
bool inside(uint32_t at, uint32_t from, uint32_t bytes)
{
    return at >= from && at <= from + bytes;
}

// Sleeps while the cursor lies within the vector at from; false when a stop came or the
// cursor could not be read.
bool wait_cursor_leaves(t_drv_ds *x, uint32_t from, uint32_t bytes, bool capture)
{
    for (;;) {
        uint32_t at = 0;
        // Capture asks for the second position, the read cursor, up to which the recorded data is
        // ready. Output asks for the first, the play cursor.
        HRESULT r =
            capture ? IDirectSoundCaptureBuffer_GetCurrentPosition(x->capture_buffer, nullptr, &at)
                    : IDirectSoundBuffer_GetCurrentPosition(x->output_buffer, &at, nullptr);
        if (r != DS_OK) return false;
        // The position is tested before the stop flag, so a cursor already outside gives true even
        // during a stop; run_loop tests the flag again itself.
        if (!inside(at, from, bytes)) return true;
        if (stopping(x)) return false;
        Sleep(1);
    }
}

// State of one run, local to the audio thread. The read and write offsets start at 0 and advance
// by whole vectors, and as the ring holds a whole number of vectors, a locked vector never
// straddles the end of the buffer.
struct Pass {
    uint32_t ring = 0;    // R: bytes of a device buffer
    uint32_t vector = 0;  // C: bytes of a vector
    uint32_t read = 0;    // F
    uint32_t write = 0;   // E
    double ms_per_sample = 0;
};

// Must run before read_input and write_output move the offsets, as it dates the vector about to be
// handled. An input or output time stays 0 when that device is missing or its cursor can't be
// read.
void set_times(t_drv_ds *x, const Pass &p)
{
    double now = systimer_gettime();
    uint32_t align = x->format.nBlockAlign;
    timeinfo.t_now = now;
    timeinfo.t_input = 0;
    timeinfo.t_output = 0;
    uint32_t at = 0;
    if (x->capture_buffer &&
        IDirectSoundCaptureBuffer_GetCurrentPosition(x->capture_buffer, &at, nullptr) == DS_OK) {
        // Distance from the read offset forward to the capture cursor, around the ring. With a
        // ring of 2048, read at 1920 and the cursor at 128, it is 128 - 1920 + 2048 = 256 bytes,
        // or 64 frames of 4 bytes, about 1.45 ms at 44100 Hz. The unsigned subtraction wraps, and
        // adding the ring brings it back. Equal positions count as a full ring.
        uint32_t bytes = at > p.read ? at - p.read : at - p.read + p.ring;
        timeinfo.t_input = now - (bytes / align) * p.ms_per_sample;
    }
    if (x->output_buffer &&
        IDirectSoundBuffer_GetCurrentPosition(x->output_buffer, &at, nullptr) == DS_OK) {
        // The same distance the other way, from the play cursor forward to the write offset: how
        // long until the vector written next is heard, hence added to now rather than taken from
        // it.
        uint32_t bytes = p.write > at ? p.write - at : p.write - at + p.ring;
        timeinfo.t_output = (bytes / align) * p.ms_per_sample + now;
    }
}

void read_input(t_drv_ds *x, Pass &p, int32_t n)
{
    if (!x->capture_buffer) {
        // Without a capture buffer the callback still receives defined input, namely silence.
        zero_buffers(x->h.d_inputs, x->h.d_numinputs, n);
        return;
    }
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t b1 = 0, b2 = 0;
    // If the lock fails, the input buffers keep their contents and the read offset stays, so the
    // next pass tries the same vector again.
    if (IDirectSoundCaptureBuffer_Lock(x->capture_buffer, p.read, p.vector, &p1, &b1, &p2, &b2,
                                       0) != DS_OK)
        return;
    // Just the first part is converted: the range doesn't cross the end of the ring, so the lock
    // has no second part to give.
    sample_convert::from_device(static_cast<const int16_t *>(p1), x->h.d_inputs[0],
                                x->h.d_inputs[1], n);
    IDirectSoundCaptureBuffer_Unlock(x->capture_buffer, p1, b1, p2, b2);
    p.read += p.vector;
    if (p.read >= p.ring) p.read = 0;
}

// False when a stop came while it restored the buffer.
bool write_output(t_drv_ds *x, Pass &p, int32_t n)
{
    if (!x->output_buffer) {
        zero_buffers(x->h.d_outputs, x->h.d_numoutputs, n);
        return true;
    }
    // The result is ignored on purpose of flow: after a stop or an unreadable cursor this vector
    // is still attempted, and run_loop's own test ends the run. With no capture buffer, this wait
    // is what paces the loop.
    wait_cursor_leaves(x, p.write, p.vector, false);
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t b1 = 0, b2 = 0;
    bool locked = with_restore(x, [&] {
        return IDirectSoundBuffer_Lock(x->output_buffer, p.write, p.vector, &p1, &b1, &p2, &b2, 0);
    });
    // The write offset doesn't move in that case, so the next vector goes to the same place.
    if (!locked) return !stopping(x);  // a failed lock drops the vector
    sample_convert::to_device(x->h.d_outputs[0], x->h.d_outputs[1], static_cast<int16_t *>(p1),
                              n);
    IDirectSoundBuffer_Unlock(x->output_buffer, p1, b1, p2, b2);
    p.write += p.vector;
    if (p.write >= p.ring) p.write = 0;
    return true;
}

void run_loop(t_drv_ds *x, Pass &p)
{
    while (!stopping(x)) {
        // Waiting for the read cursor to leave the vector means its frames have been recorded. A
        // false result can also mean an unreadable cursor, so the stop flag is checked again and
        // just a real stop returns from here.
        if (x->capture_buffer && !wait_cursor_leaves(x, p.read, p.vector, true) && stopping(x))
            return;
        // While DSP is off the device buffers go on looping, but nothing is read or written and
        // both offsets stay where they are.
        if (!sys_getdspstate()) {
            Sleep(1);
            continue;
        }
        int32_t n = x->h.d_vectorsize;
        set_times(x, p);
        // The flag marks the span in which this thread processes a vector. Both ways out after
        // this point must clear it, including the early return below.
        sys_setprocessflag(1);
        read_input(x, p, n);
        if (x->h.vector_callback) x->h.vector_callback(&x->h.d_ob, n);
        if (!write_output(x, p, n)) {
            sys_setprocessflag(0);
            return;
        }
        sys_setprocessflag(0);
    }
}

// The whole output buffer becomes silence, a vector at a time behind the play cursor.
void silence_output(t_drv_ds *x, Pass &p)
{
    // The stop flag is already set here, so wait_cursor_leaves would give up at once; this loop
    // therefore polls the cursor itself. With a ring of 2048 and a vector of 128 it makes 16
    // turns. Starting at the write offset lets sound queued ahead of the cursor play out before
    // its vector is zeroed. The join in drv_ds_stop waits for all this, and a failed device call
    // cuts it short.
    for (uint32_t i = 0; p.vector && i < p.ring / p.vector; ++i) {
        for (;;) {
            uint32_t at = 0;
            if (IDirectSoundBuffer_GetCurrentPosition(x->output_buffer, &at, nullptr) != DS_OK)
                return;
            if (!inside(at, p.write, p.vector)) break;
            Sleep(1);
        }
        void *p1 = nullptr, *p2 = nullptr;
        uint32_t b1 = 0, b2 = 0;
        if (IDirectSoundBuffer_Lock(x->output_buffer, p.write, p.vector, &p1, &b1, &p2, &b2, 0) !=
            DS_OK)
            return;
        if (p1) std::memset(p1, 0, b1);
        if (p2) std::memset(p2, 0, b2);
        IDirectSoundBuffer_Unlock(x->output_buffer, p1, b1, p2, b2);
        p.write += p.vector;
        if (p.write >= p.ring) p.write = 0;
    }
}

void audio_thread(t_drv_ds *x)
{
    // Raises the system timer resolution so that Sleep(1) lasts about a millisecond; it must be
    // matched by timeEndPeriod with the same value, which every path through this function
    // reaches.
    timeBeginPeriod(1);
    if (create_objects(x) && create_device_buffers(x)) {
        Pass p;
        // Computed after create_device_buffers, which sets ring_frames and may fill in the vector
        // size.
        p.ring = static_cast<uint32_t>(x->format.nBlockAlign) * x->ring_frames;
        p.vector = static_cast<uint32_t>(x->format.nBlockAlign) * x->h.d_vectorsize;
        p.ms_per_sample = 1000.0 / x->h.d_samplerate;
        SetThreadPriority(GetCurrentThread(), x->priority);
        if (start_buffers(x, p.ring)) {
            run_loop(x, p);
            if (stopping(x) && x->output_buffer) silence_output(x, p);
        }
    }
    release_device_buffers(x);
    timeEndPeriod(1);
    // run_loop returns just on a stop request, so reaching this point without one means that
    // creating or starting the buffers failed.
    if (!stopping(x))
        stopping_due_to_error(&x->h.d_ob, "drv_directsound: stopping due to error.");
}

// ---------------------------------------------------------------- messages

void drv_ds_stop(t_drv_ds *x) noexcept
{
    // Returns after the audio thread has ended and released its device buffers, so the caller may
    // then change what the thread used. It must not be called from the audio thread, for instance
    // within vector_callback, as a thread can't join itself. The flag is reset last, or the next
    // run would stop at once.
    if (!x->thread) return;
    x->stop_request.store(1, std::memory_order_release);
    x->thread->join();
    delete x->thread;
    x->thread = nullptr;
    x->stop_request.store(0, std::memory_order_release);
}

void drv_ds_start(t_drv_ds *x) noexcept
{
    // A run that ended through an error still has its thread pointer, so drv_ds_stop must be
    // called before another start takes effect.
    if (x->h.info_only || x->thread) return;
    if (x->h.d_samplerate <= 0) x->h.d_samplerate = x->format.nSamplesPerSec;  // never set
    x->thread = new (std::nothrow) std::thread;
    if (x->thread) {
        // Starting a std::thread throws when the system can't make one. The exception has to be
        // caught here, because leaving a noexcept function would end the program.
        try {
            *x->thread = std::thread(audio_thread, x);
            return;
        } catch (...) {
            delete x->thread;
            x->thread = nullptr;
        }
    }
    object_error(&x->h.d_ob, "drvds: unable to start audio thread.");
}

void *drv_ds_new(t_symbol *, int32_t ac, t_atom *) noexcept
{
    // Without an object bound to this symbol no driver is made.
    if (!gensym("#DI2")->s_thing) return nullptr;
    auto *x = static_cast<t_drv_ds *>(object_alloc(driver_class));
    if (!x) return nullptr;
    // Created without arguments, the object can answer queries but gets no COM, devices or sample
    // buffers; start, setvs and free test this flag for that reason.
    x->h.info_only = ac == 0 ? 1 : 0;
    if (x->h.info_only) return x;
    x->priority = 15;
    x->version = driver_version;
    HRESULT com = CoInitialize(nullptr);
    // S_FALSE means COM was already running on this thread, which still counts as a start and
    // needs its own CoUninitialize. On a real failure com stays 0, so drv_ds_free makes no
    // unmatched call.
    if (com != DS_OK && com != S_FALSE) {
        object_error(&x->h.d_ob, "drv_directsound: can't initialize COM.");
        object_free(x);
        return nullptr;
    }
    x->com = 1;
    // The first device listed is the starting choice; option and preference messages can change it
    // later.
    if (inputs.count) x->in_device = &inputs.devices[0];
    if (outputs.count) x->out_device = &outputs.devices[0];
    fill_format(&x->format, 44100);
    x->h.d_maxvectorsize = max_vector;
    x->h.d_vectorsize = 32;
    x->h.d_numinputs = x->in_device ? channels : 0;
    x->h.d_numoutputs = x->out_device ? channels : 0;
    if (!allocate_buffers(x)) {
        object_free(x);
        return nullptr;
    }
    if (!inputs.count && !outputs.count)
        object_error(&x->h.d_ob, "drv_ds: No directsound input or output devices found.");
    sym_timeinfo->s_thing = reinterpret_cast<t_object *>(&timeinfo);
    return x;
}

void drv_ds_free(t_drv_ds *x) noexcept
{
    // Unpublishes the time record, but leaves the symbol alone if something else has been bound to
    // it since.
    if (sym_timeinfo->s_thing == reinterpret_cast<t_object *>(&timeinfo))
        sym_timeinfo->s_thing = nullptr;
    if (x->h.info_only) return;
    // The thread must have ended before the sample buffers are freed, since it reads and writes
    // them. COM is closed last, on the thread that destroys the object, which needs to be the one
    // that opened it.
    drv_ds_stop(x);
    free_buffers(x);
    if (x->com) CoUninitialize();
}

void drv_ds_getvs(t_drv_ds *x, int32_t *size) noexcept
{
    if (size) *size = x->h.d_vectorsize;
}

void drv_ds_getsr(t_drv_ds *x, float *rate) noexcept
{
    if (rate) *rate = static_cast<float>(x->h.d_samplerate);
}

// The device buffers are made for each run, so nothing is made again here.
void drv_ds_setsr(t_drv_ds *x, int32_t *rate) noexcept
{
    // A run in progress keeps the device buffers and the milliseconds per sample it began with;
    // the new rate reaches the devices at the next start.
    if (!rate || *rate <= 0 || *rate == x->h.d_samplerate) return;
    x->h.d_samplerate = *rate;
    x->format.nSamplesPerSec = static_cast<uint32_t>(*rate);
    // The byte rate must agree with the other format fields: 48000 frames of 4 bytes make 192000.
    x->format.nAvgBytesPerSec = x->format.nBlockAlign * static_cast<uint32_t>(*rate);
}

// The thread reads and writes the sample buffers, so it stops around their reallocation and
// runs on after it.
void drv_ds_setvs(t_drv_ds *x, int32_t *size) noexcept
{
    if (!size) return;
    // The clamped value is written back, so the caller learns the size in force; a request for 0
    // comes back as 1.
    if (*size > max_vector) *size = max_vector;
    if (*size < 1) *size = 1;
    bool changed = *size != x->h.d_vectorsize;
    x->h.d_vectorsize = *size;
    if (!changed || x->h.info_only) return;
    bool running = x->thread != nullptr;
    drv_ds_stop(x);
    free_buffers(x);
    // When memory runs out the driver stays stopped, even if it was running before.
    if (!allocate_buffers(x)) {
        object_error(&x->h.d_ob, "drv_directsound: out of memory");
        return;
    }
    if (running) drv_ds_start(x);
}

void drv_ds_reset(t_drv_ds *) noexcept {}

void drv_ds_driverinfo(t_drv_ds *, t_symbol **name, int32_t *count, t_symbol **names) noexcept
{
    driverinfo("drv_directsound", name, count, names);
}

void drv_ds_srchoices(t_drv_ds *, int32_t *out, int32_t *count) noexcept
{
    int32_t n = 0;
    for (int32_t rate : rates) {
        // The array may be null, which lets a caller ask for the count first and then supply
        // enough room.
        if (out) out[n] = rate;
        ++n;
    }
    if (count) *count = n;
}

void drv_ds_vschoices(t_drv_ds *, int32_t *out, int32_t *count) noexcept
{
    vschoices(out, count);
}

void drv_ds_defchan(t_drv_ds *, int32_t index, int32_t input, t_drv_channel_desc *d) noexcept
{
    defchan(index, input, d);
}

void drv_ds_numoptions(t_drv_ds *, int32_t *count) noexcept
{
    // Matches the four names in drv_ds_defoption and the four keys in drv_ds_saveprefs; an option
    // added to one has to be added to all.
    if (count) *count = 4;
}

void drv_ds_getoption(t_drv_ds *x, int32_t index, int32_t *item) noexcept
{
    getoption(x, inputs, outputs, index, item);
}

void drv_ds_defoption(t_drv_ds *, int32_t index, t_drv_option_desc *d) noexcept
{
    // Each string is also a message registered in ext_main, so renaming one there means renaming
    // it here.
    static const char *const messages[] = {"dsinputdeviceopt", "dsoutputdeviceopt",
                                           "threadpriority", "ds_latency"};
    defoption(inputs, outputs, messages, index, d);
}

void drv_ds_saveprefs(t_drv_ds *x, t_binbuf *b) noexcept
{
    // The device keys differ from the option messages: these take a device name, whereas the
    // options take a number in the list, which can change when devices come or go.
    static const char *const keys[] = {"dsinputdevicepref", "dsoutputdevicepref",
                                       "threadpriority", "ds_latency"};
    saveprefs(x, b, driver_version, keys);
}

void drv_ds_version(t_drv_ds *x, t_atom_long version) noexcept
{
    take_version<t_drv_ds, driver_version>(x, version);
}

// Code only: the version now in force.
void drv_ds_getversion(t_drv_ds *x, int32_t *version) noexcept
{
    if (version) *version = x->version;
}

void drv_ds_inputopt(t_drv_ds *x, t_atom_long n) noexcept
{
    choose_device(x, inputs, n, true);
}

void drv_ds_outputopt(t_drv_ds *x, t_atom_long n) noexcept
{
    choose_device(x, outputs, n, false);
}

void drv_ds_inputpref(t_drv_ds *x, t_symbol *name) noexcept
{
    prefer_device(x, inputs, name, true);
}

void drv_ds_outputpref(t_drv_ds *x, t_symbol *name) noexcept
{
    prefer_device(x, outputs, name, false);
}

// A running thread starts again, which makes the device buffers for the new latency.
void drv_ds_latency(t_drv_ds *x, t_atom_long n) noexcept
{
    int32_t latency = latency_from_item(n);
    // Compared after conversion, so choosing the latency already in force doesn't interrupt the
    // sound.
    if (latency == x->latency) return;
    bool running = x->thread != nullptr;
    drv_ds_stop(x);
    x->latency = latency;
    if (running) drv_ds_start(x);
}

void drv_ds_threadpriority(t_drv_ds *x, t_atom_long n) noexcept
{
    // Kept for the next run, which applies it when it starts, and also applied at once to a thread
    // that already exists.
    x->priority = priority_from_item(n);
    if (x->thread) SetThreadPriority(reinterpret_cast<HANDLE>(x->thread->native_handle()),
                                     x->priority);
}

// Kept; the thread waits in 1 ms sleeps either way.
void drv_ds_pollmode(t_drv_ds *x, t_atom_long n) noexcept
{
    x->poll_mode = static_cast<int32_t>(n);
}

// Returns at once: the control panel never holds the main thread.
void drv_ds_setup(t_drv_ds *) noexcept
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
    // Must be set before an object is made or freed, as both dereference it.
    sym_timeinfo = gensym("__adtimeinfo__");
    // The devices are listed once, at load, before the class is registered, so the constructor
    // finds the lists complete. A device attached later doesn't appear in them.
    DirectSoundCaptureEnumerateW(add_device, reinterpret_cast<void *>(0));
    DirectSoundEnumerateW(add_device, reinterpret_cast<void *>(1));
    t_class *c =
        class_new("drv_directsound", module_method(drv_ds_new), module_method(drv_ds_free),
                  sizeof(t_drv_ds), nullptr, ZOL_ARG_GIMME, 0);
    struct Entry {
        const char *name;
        method m;
    };
    const Entry code[] = {
        {"start", module_method(drv_ds_start)},
        {"stop", module_method(drv_ds_stop)},
        {"getvs", module_method(drv_ds_getvs)},
        {"getsr", module_method(drv_ds_getsr)},
        {"setsr", module_method(drv_ds_setsr)},
        {"setvs", module_method(drv_ds_setvs)},
        {"reset", module_method(drv_ds_reset)},
        {"driverinfo", module_method(drv_ds_driverinfo)},
        {"srchoices", module_method(drv_ds_srchoices)},
        {"vschoices", module_method(drv_ds_vschoices)},
        {"defchan", module_method(drv_ds_defchan)},
        {"numoptions", module_method(drv_ds_numoptions)},
        {"getoption", module_method(drv_ds_getoption)},
        {"defoption", module_method(drv_ds_defoption)},
        {"saveprefs", module_method(drv_ds_saveprefs)},
        {"getversion", module_method(drv_ds_getversion)},
    };
    // These take raw pointers and are registered as ZOL_ARG_CANT, for calls from code and not for
    // typed messages; the table after this one holds the messages with a checked argument.
    for (const Entry &e : code) class_addmethod(c, e.m, e.name, ZOL_ARG_CANT, 0);
    struct Typed {
        const char *name;
        method m;
        int32_t type;
    };
    const Typed typed[] = {
        {"version", module_method(drv_ds_version), ZOL_ARG_LONG},
        {"dsinputdeviceopt", module_method(drv_ds_inputopt), ZOL_ARG_LONG},
        {"dsoutputdeviceopt", module_method(drv_ds_outputopt), ZOL_ARG_LONG},
        {"dsinputdevicepref", module_method(drv_ds_inputpref), ZOL_ARG_SYM},
        {"dsoutputdevicepref", module_method(drv_ds_outputpref), ZOL_ARG_SYM},
        {"ds_latency", module_method(drv_ds_latency), ZOL_ARG_LONG},
        {"threadpriority", module_method(drv_ds_threadpriority), ZOL_ARG_LONG},
        {"pollmode", module_method(drv_ds_pollmode), ZOL_ARG_LONG},
    };
    for (const Typed &t : typed) class_addmethod(c, t.m, t.name, t.type, 0);
    class_addmethod(c, module_method(drv_ds_setup), "setup", 0);
    class_register(gensym("box"), c);
    // drv_ds_new allocates from this pointer, so it has to be set before the first object is
    // created.
    driver_class = c;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The null audio driver. In real time it plays through a sound device when one opens (the
   device's callback runs the vectors, at the device's rate and buffer size); otherwise, or
   when free running, a thread of its own runs one vector per period of vector size over
   sampling rate (absolute deadlines, so periods do not drift), or back to back. Outputs are
   read and cleared after each vector, inputs are silent. A code hook sees the buffers before
   and after each vector, which is how output is captured. */
#include <atomic>
#include <string>
#include <new>
#include <thread>
#include <vector>

#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_audio.h"
#include "zol_audiodevice.h"
#include "zol_binbuf.h"
#include "zol_clock.h"
#include "zol_post.h"
#include "zol_path.h"
#include "zol_sched.h"
#include "zol_sndfile.h"
#include "zol_sysmem.h"
#include "zol_systimer.h"

namespace {

constexpr int32_t max_vector = 2048;
constexpr int32_t input_count = 2;
constexpr int32_t output_count = 8;
constexpr int32_t driver_version = 1;
constexpr int32_t rates[] = {44100, 48000, 88200, 96000};
constexpr int32_t sizes[] = {32, 64, 128, 256, 512, 1024, 2048};

/* The capture hook: phase 0 before the driver fills its inputs, 1 after the engine's vector
   and before the outputs are read, 2 once a vector limit is reached. Audio thread. */
typedef void (*t_drv_null_hook)(t_object *driver, int32_t phase, void *user);

struct Runner {
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<t_drv_null_hook> hook{nullptr};
    std::atomic<void *> hook_user{nullptr};
    std::atomic<int64_t> limit{0};  // vectors before the thread idles; 0 none
    std::atomic<int64_t> vectors{0};
    // The recording of the first two outputs, interleaved, made before audio starts and
    // written to record_path once audio stops; the audio thread only fills it.
    std::vector<float> record;
    size_t recorded = 0;
    std::string record_path;
    double record_rate = 0;
};

struct t_drv_null {
    t_drv_header h;
    void *blocks[input_count + output_count];
    int32_t timing;  // 0 real time, 1 free running
    int32_t version;
    Runner *runner;
    t_audio_device *device;  // null: the thread runs the vectors
    int32_t device_playing;
};

t_class *driver_class = nullptr;
t_drv_timeinfo timeinfo;
t_symbol *sym_timeinfo = nullptr;

bool allocate(t_drv_null *x)
{
    x->h.d_numinputs = input_count;
    x->h.d_numoutputs = output_count;
    x->h.d_inputs = reinterpret_cast<double **>(sysmem_newptrclear(input_count * sizeof(double *)));
    x->h.d_outputs =
        reinterpret_cast<double **>(sysmem_newptrclear(output_count * sizeof(double *)));
    x->h.d_inputused = reinterpret_cast<int32_t *>(sysmem_newptrclear(input_count * 4));
    x->h.d_outputused = reinterpret_cast<int32_t *>(sysmem_newptrclear(output_count * 4));
    if (!x->h.d_inputs || !x->h.d_outputs || !x->h.d_inputused || !x->h.d_outputused)
        return false;
    for (int32_t i = 0; i < input_count; ++i)
        if (!(x->h.d_inputs[i] = drv_buffer_new(max_vector, &x->blocks[i]))) return false;
    for (int32_t i = 0; i < output_count; ++i)
        if (!(x->h.d_outputs[i] = drv_buffer_new(max_vector, &x->blocks[input_count + i])))
            return false;
    return true;
}

void release(t_drv_null *x)
{
    for (void *block : x->blocks) drv_buffer_free(block);
    for (void *table : {static_cast<void *>(x->h.d_inputs), static_cast<void *>(x->h.d_outputs),
                        static_cast<void *>(x->h.d_inputused),
                        static_cast<void *>(x->h.d_outputused)})
        if (table) sysmem_freeptr(table);
}

void call_hook(t_drv_null *x, int32_t phase)
{
    if (t_drv_null_hook hook = x->runner->hook.load(std::memory_order_acquire))
        hook(&x->h.d_ob, phase, x->runner->hook_user.load(std::memory_order_acquire));
}

// One vector, in the order every driver keeps; device outputs, when given, take the samples.
void one_vector(t_drv_null *x, float *const *device, int32_t channels)
{
    int32_t n = x->h.d_vectorsize;
    double now = systimer_gettime();
    double latency = 1000.0 * n / x->h.d_samplerate;
    timeinfo.t_now = now;
    timeinfo.t_input = now - latency;
    timeinfo.t_output = now + latency;
    sys_setprocessflag(1);
    call_hook(x, 0);
    for (int32_t i = 0; i < x->h.d_numinputs; ++i)
        for (int32_t k = 0; k < n; ++k) x->h.d_inputs[i][k] = 0.0;
    if (x->h.vector_callback) x->h.vector_callback(&x->h.d_ob, n);
    call_hook(x, 1);
    Runner *r = x->runner;
    for (int32_t k = 0; k < n && r->recorded + 2 <= r->record.size(); ++k) {
        r->record[r->recorded++] = static_cast<float>(x->h.d_outputs[0][k]);
        r->record[r->recorded++] = static_cast<float>(x->h.d_outputs[1][k]);
    }
    for (int32_t i = 0; i < x->h.d_numoutputs; ++i) {
        double *out = x->h.d_outputs[i];
        if (i < channels && device[i])
            for (int32_t k = 0; k < n; ++k) device[i][k] = static_cast<float>(out[k]);
        for (int32_t k = 0; k < n; ++k) out[k] = 0.0;
    }
    sys_setprocessflag(0);
}

// The limit reached: the hook hears it once for each limit set, and no more vectors run.
bool at_limit(t_drv_null *x, int64_t *signalled)
{
    Runner *r = x->runner;
    int64_t limit = r->limit.load(std::memory_order_acquire);
    if (!limit || r->vectors.load(std::memory_order_relaxed) < limit) return false;
    if (*signalled != limit) call_hook(x, 2);
    *signalled = limit;
    return true;
}

int64_t device_signalled = 0;  // the device's callback thread only

// The scheduler's step after an audio thread ended on an error: audio off, when "dsp" is bound.
void stop_engine(t_drv_null *, t_symbol *, int16_t, t_atom *) noexcept
{
    if (t_object *engine = gensym("dsp")->s_thing) typedmess(engine, gensym("stop"), 0, nullptr);
}

// An audio thread or device that ends on an error says so and asks the engine to stop, through
// the scheduler, never by calling it from that thread.
void failed(void *context)
{
    auto *x = static_cast<t_drv_null *>(context);
    object_error(&x->h.d_ob, "drv_null: stopping due to error.");
    t_atom none;
    atom_setlong(&none, 0);
    schedule_delay(x, module_method(stop_engine), 0, nullptr, 0, &none);
}

void device_vector(void *context, const float *const *, int32_t, float *const *outputs,
                   int32_t channels, int32_t frames)
{
    auto *x = static_cast<t_drv_null *>(context);
    bool run = sys_getdspstate() && frames == x->h.d_vectorsize && !at_limit(x, &device_signalled);
    if (run) {
        one_vector(x, outputs, channels);
        x->runner->vectors.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    for (int32_t i = 0; i < channels; ++i)
        if (outputs[i])
            for (int32_t k = 0; k < frames; ++k) outputs[i][k] = 0.0f;
}

// Real time through a sound device when one opens; one error naming it when none does.
void open_device(t_drv_null *x)
{
    double rate = 0;
    int32_t frames = 0;
    char opened[256] = "";
    x->device = audio_device_open(0, 2, x->h.d_samplerate, x->h.d_vectorsize, &rate, &frames,
                                  opened, sizeof opened);
    std::string failure = opened;
    if (x->device && (frames < 1 || frames > max_vector || rate <= 0)) {
        audio_device_close(x->device);
        x->device = nullptr;
        failure = "a device with " + std::to_string(frames) + "-sample buffers";
    }
    if (!x->device) {
        object_error(&x->h.d_ob, "drv_null: unable to open %s; the timer runs audio",
                     failure.c_str());
        return;
    }
    x->h.d_samplerate = rate;
    x->h.d_vectorsize = frames;
}

void close_device(t_drv_null *x)
{
    if (!x->device) return;
    audio_device_close(x->device);
    x->device = nullptr;
}

void run(t_drv_null *x)
{
    Runner *r = x->runner;
    double deadline = systimer_hirestime();
    double period = 1000.0 * x->h.d_vectorsize / x->h.d_samplerate;  // ms
    int64_t signalled = 0;
    while (r->running.load(std::memory_order_acquire)) {
        if (x->timing == 0) {
            deadline += period;
            systimer_sleepuntil(deadline);
        }
        if (at_limit(x, &signalled) || !sys_getdspstate()) {
            if (x->timing) std::this_thread::yield();
            continue;
        }
        one_vector(x, nullptr, 0);
        r->vectors.fetch_add(1, std::memory_order_relaxed);
    }
}

void *drv_null_new(t_symbol *, int32_t ac, t_atom *) noexcept
{
    if (!gensym("#DI2")->s_thing) return nullptr;
    auto *x = static_cast<t_drv_null *>(object_alloc(driver_class));
    if (!x) return nullptr;
    x->h.d_maxvectorsize = max_vector;
    x->h.d_vectorsize = 64;
    x->h.d_samplerate = 44100;
    x->version = driver_version;
    x->h.info_only = ac == 0 ? 1 : 0;
    if (x->h.info_only) return x;
    x->runner = new (std::nothrow) Runner;
    if (!x->runner || !allocate(x)) {
        object_error(&x->h.d_ob, "drv_null: out of memory");
        object_free(x);
        return nullptr;
    }
    sym_timeinfo->s_thing = reinterpret_cast<t_object *>(&timeinfo);
    open_device(x);
    return x;
}

// A 32-bit float WAVE file of the recording, two channels; the recording ends.
void write_recording(t_drv_null *x)
{
    Runner *r = x->runner;
    if (r->record_path.empty()) return;
    std::string full = r->record_path;
    r->record_path.clear();
    char file[512];
    int16_t folder = 0;
    t_sysfile *f = nullptr;
    if (full.size() >= sizeof file || path_frompotentialpathname(full.c_str(), &folder, file) ||
        path_createsysfile(file, folder, ZOL_FOURCC('W', 'A', 'V', 'E'), &f) || !f) {
        object_error(&x->h.d_ob, "drv_null: unable to write %s", full.c_str());
        return;
    }
    auto bytes = static_cast<t_ptr_size>(r->recorded * sizeof(float));
    sndfile_writeheader(f, ZOL_FOURCC('W', 'A', 'V', 'E'), static_cast<uint32_t>(bytes), 2, 4,
                        static_cast<uint32_t>(r->record_rate), ZOL_SAMPLE_FLOAT32);
    t_ptr_size count = bytes;
    t_zol_err written = sysfile_write(f, &count, r->record.data());
    t_ptr_size end = 0;
    sysfile_getpos(f, &end);
    sysfile_seteof(f, end);
    sysfile_close(f);
    if (written || count != bytes) object_error(&x->h.d_ob, "drv_null: unable to write %s", full.c_str());
    std::vector<float>().swap(r->record);
    r->recorded = 0;
}

void stop_running(t_drv_null *x)
{
    if (x->device_playing) {
        audio_device_stop(x->device);  // returns once its callback is done
        x->device_playing = 0;
    }
    if (!x->runner || !x->runner->running.load(std::memory_order_acquire)) return;
    x->runner->running.store(false, std::memory_order_release);
    if (x->runner->thread.joinable()) x->runner->thread.join();
}

// A pause the engine makes while audio stays on (to change its chain) keeps the recording.
void drv_null_stop(t_drv_null *x) noexcept
{
    stop_running(x);
    if (x->runner && !sys_getdspstate()) write_recording(x);
}

void drv_null_start(t_drv_null *x) noexcept
{
    if (x->h.info_only || !x->runner || x->runner->running.load(std::memory_order_acquire))
        return;
    x->runner->vectors.store(0, std::memory_order_relaxed);
    if (x->device && !x->device_playing) {
        device_signalled = 0;
        x->device_playing = audio_device_start(x->device, device_vector, failed, x);
        if (x->device_playing) return;
        object_error(&x->h.d_ob, "drv_null: the sound device did not start; the timer runs audio");
        close_device(x);
    }
    x->runner->running.store(true, std::memory_order_release);
    try {
        x->runner->thread = std::thread(run, x);
    } catch (...) {
        x->runner->running.store(false, std::memory_order_release);
        object_error(&x->h.d_ob, "drv_null: unable to start the audio thread");
        failed(x);  // the engine believes audio on: it hears otherwise through the scheduler
    }
}

void drv_null_free(t_drv_null *x) noexcept
{
    stop_running(x);
    if (x->runner) write_recording(x);
    if (sym_timeinfo->s_thing == reinterpret_cast<t_object *>(&timeinfo))
        sym_timeinfo->s_thing = nullptr;
    if (x->h.info_only) return;
    close_device(x);
    release(x);
    delete x->runner;
}

void drv_null_getvs(t_drv_null *x, int32_t *size) noexcept
{
    if (size) *size = x->h.d_vectorsize;
}

void drv_null_getsr(t_drv_null *x, float *rate) noexcept
{
    if (rate) *rate = static_cast<float>(x->h.d_samplerate);
}

void drv_null_setsr(t_drv_null *x, int32_t *rate) noexcept
{
    if (!rate) return;
    if (*rate < 1000 || *rate > 384000) *rate = 44100;
    if (x->device) *rate = static_cast<int32_t>(x->h.d_samplerate);  // the device's own
    x->h.d_samplerate = *rate;
}

void drv_null_setvs(t_drv_null *x, int32_t *size) noexcept
{
    if (!size) return;
    if (*size > max_vector) *size = max_vector;
    if (*size < 1) *size = 1;
    if (x->device) *size = x->h.d_vectorsize;
    x->h.d_vectorsize = *size;
}

void drv_null_reset(t_drv_null *) noexcept {}

void drv_null_driverinfo(t_drv_null *, t_symbol **name, int32_t *count, t_symbol **names) noexcept
{
    if (name) *name = gensym("drv_null");
    if (count) *count = 1;
    if (names) names[0] = gensym("");
}

template <size_t N>
void list(const int32_t (&values)[N], int32_t *out, int32_t *count)
{
    if (out)
        for (size_t i = 0; i < N; ++i) out[i] = values[i];
    if (count) *count = static_cast<int32_t>(N);
}

void drv_null_srchoices(t_drv_null *, int32_t *out, int32_t *count) noexcept
{
    list(rates, out, count);
}

void drv_null_vschoices(t_drv_null *, int32_t *out, int32_t *count) noexcept
{
    list(sizes, out, count);
}

void drv_null_defchan(t_drv_null *, int32_t index, int32_t input, t_drv_channel_desc *d) noexcept
{
    if (!d) return;
    char name[32];
    snprintf(name, sizeof name, "%s %d", input ? "Input" : "Output", index + 1);
    d->c_name = gensym(name);
    d->c_input = input ? 1 : 0;
    d->c_number = index + 1;
    d->c_bytespersample = 8;
    d->c_reserved = 0;
}

void drv_null_numoptions(t_drv_null *, int32_t *count) noexcept
{
    if (count) *count = 1;
}

void drv_null_getoption(t_drv_null *x, int32_t index, int32_t *item) noexcept
{
    if (item && index == 0) *item = x->timing;
}

void drv_null_defoption(t_drv_null *, int32_t index, t_drv_option_desc *d) noexcept
{
    if (!d || index != 0) return;
    d->o_label = gensym("Timing");
    d->o_message = gensym("timing");
    d->o_reserved_symbol = gensym("");
    d->o_reserved = 0;
    d->o_menuflag = 0;
    if (d->o_items) {
        d->o_items[0] = gensym("Real Time");
        d->o_items[1] = gensym("Free Running");
    }
    d->o_count = 2;
}

void drv_null_saveprefs(t_drv_null *x, t_binbuf *b) noexcept
{
    if (!b) return;
    t_symbol *ad = gensym("#AD");
    binbuf_vinsert(b, "ssl", ad, gensym("version"), driver_version);
    binbuf_vinsert(b, "ssl", ad, gensym("timing"), x->timing);
}

// The deferred step of "version": the driver's own number again, then the engine's reset,
// which may free this driver, so it comes last. Nothing when "dsp" is unbound.
void restore_version(t_drv_null *x, t_symbol *, int16_t, t_atom *) noexcept
{
    x->version = driver_version;
    t_object *engine = gensym("dsp")->s_thing;
    if (!engine) return;
    getfn(engine, gensym("reset"))(engine);
}

// Applied after the whole set of lines, so older lines still read with their own version.
void drv_null_version(t_drv_null *x, t_atom_long version) noexcept
{
    x->version = static_cast<int32_t>(version);
    defer_low(x, module_method(restore_version), nullptr, 0, nullptr);
}

bool is_running(t_drv_null *x)
{
    return x->device_playing ||
           (x->runner && x->runner->running.load(std::memory_order_acquire));
}

// "record <file> <seconds>": the next run's first two outputs go to that WAVE file when audio
// stops (at most seconds of them); room for them is made now, off the audio thread.
void drv_null_record(t_drv_null *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->runner) return;
    bool running = is_running(x);
    drv_null_stop(x);
    double seconds = ac > 1 ? atom_getfloat(&av[1]) : 10.0;
    if (ac < 1 || atom_gettype(av) != atomtype_sym || seconds <= 0 || seconds > 3600) {
        object_error(&x->h.d_ob, "drv_null: record needs a file name and up to 3600 seconds");
        return;
    }
    try {
        x->runner->record.assign(static_cast<size_t>(seconds * x->h.d_samplerate) * 2, 0.0f);
        x->runner->recorded = 0;
        x->runner->record_path = atom_getsym(av)->s_name;
        x->runner->record_rate = x->h.d_samplerate;
    } catch (...) {
        object_error(&x->h.d_ob, "drv_null: out of memory for the recording");
    }
    if (running) drv_null_start(x);
}

void drv_null_timing(t_drv_null *x, t_atom_long mode) noexcept
{
    bool running = is_running(x);
    stop_running(x);
    x->timing = mode ? 1 : 0;
    if (x->timing) close_device(x);
    else if (!x->device && !x->h.info_only) open_device(x);
    if (running) drv_null_start(x);
}

void drv_null_setup(t_drv_null *) noexcept {}

// Code only: the capture hook and its user pointer; a null hook removes it.
void drv_null_sethook(t_drv_null *x, t_drv_null_hook hook, void *user) noexcept
{
    if (!x->runner) return;
    x->runner->hook_user.store(user, std::memory_order_release);
    x->runner->hook.store(hook, std::memory_order_release);
}

void drv_null_limit(t_drv_null *x, t_atom_long vectors) noexcept
{
    if (x->runner) x->runner->limit.store(vectors > 0 ? vectors : 0, std::memory_order_release);
}

// Code only: whether a sound device runs the vectors.
void drv_null_getdevice(t_drv_null *x, void **device) noexcept
{
    if (device) *device = x->device;
}

void drv_null_getvectors(t_drv_null *x, int64_t *count) noexcept
{
    if (count) *count = x->runner ? x->runner->vectors.load(std::memory_order_acquire) : 0;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    gensym("#AD");
    gensym("dsp");
    gensym("#DI2");
    sym_timeinfo = gensym("__adtimeinfo__");
    t_class *c = class_new("drv_null", module_method(drv_null_new), module_method(drv_null_free),
                           sizeof(t_drv_null), nullptr, ZOL_ARG_GIMME, 0);
    struct Entry {
        const char *name;
        method m;
    };
    const Entry code[] = {
        {"start", module_method(drv_null_start)},
        {"stop", module_method(drv_null_stop)},
        {"getvs", module_method(drv_null_getvs)},
        {"getsr", module_method(drv_null_getsr)},
        {"setsr", module_method(drv_null_setsr)},
        {"setvs", module_method(drv_null_setvs)},
        {"reset", module_method(drv_null_reset)},
        {"driverinfo", module_method(drv_null_driverinfo)},
        {"srchoices", module_method(drv_null_srchoices)},
        {"vschoices", module_method(drv_null_vschoices)},
        {"defchan", module_method(drv_null_defchan)},
        {"numoptions", module_method(drv_null_numoptions)},
        {"getoption", module_method(drv_null_getoption)},
        {"defoption", module_method(drv_null_defoption)},
        {"saveprefs", module_method(drv_null_saveprefs)},
        {"sethook", module_method(drv_null_sethook)},
        {"getvectors", module_method(drv_null_getvectors)},
        {"getdevice", module_method(drv_null_getdevice)},
    };
    for (const Entry &e : code) class_addmethod(c, e.m, e.name, ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(drv_null_version), "version", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(drv_null_setup), "setup", 0);
    class_addmethod(c, module_method(drv_null_timing), "timing", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(drv_null_limit), "limit", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(drv_null_record), "record", ZOL_ARG_GIMME, 0);
    class_register(gensym("box"), c);
    driver_class = c;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio driver of ASIO drivers: lists the installed drivers, loads the one the engine
   names, configures its buffers, channels, rates and clock source, and runs the engine's
   vector inside the driver's buffer switch, converting each channel between the engine's
   64-bit samples and its own sample type. Messages come on the main thread; the switches on
   the driver's callback thread, which reaches the object through the module's current driver.
   The only hand-over is the started flag and the stop request with its countdown; resets the
   driver asks for go to the main thread. */
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/module_common.h"
#include "common/module_method.h"
#include "drv_asio/asio_convert.h"
#include "drv_asio/asio_stop.h"
#include "drv_asio/asio_vschoices.h"
#include "drv_mme/wave_driver.h"
#include "zol_app.h"
#include "zol_asio.h"
#include "zol_audio.h"
#include "zol_binbuf.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_systimer.h"
#include "zol_systime.h"
#include "zol_winmm.h"

namespace {

using asio_convert::asio_converter;

constexpr int32_t most_clocks = 64;
constexpr int32_t most_rates = 10;
// Must stay in ascending order: list_rates keeps the order, and drvasio_setsr takes the first rate
// that is high enough.
constexpr int32_t candidate_rates[most_rates] = {22050, 32000,  44100,  48000,  64000,
                                                 88200, 96000, 128000, 176400, 192000};

// A cleared record describes a channel that is left out: no converter, and 0 bytes per sample, so
// silence writes nothing for it.
struct asio_channel {
    ASIOChannelInfo info;
    asio_converter convert;  // null: the channel is not processed
    int32_t bytes;
};

// One loaded driver or, with info_only set, a bare object that answers queries and leaves the
// driver and the module's current pointer alone.
struct t_drv_asio {
    t_drv_header h;
    t_symbol *name;
    ASIODriverInfo info;
    asio_channel *in_channels;
    asio_channel *out_channels;
    // The inputs come first, then the outputs, so output i is found at alloc_inputs + i.
    ASIOBufferInfo *buffer_infos;
    int32_t buffer_count;
    int32_t initialised;
    int32_t allocated;
    // The counts the tables were made for. The header's counts can change before the tables
    // follow, so loops over the tables are bounded by these.
    int32_t alloc_inputs, alloc_outputs;
    // Gate of the buffer switches: while it is 0 they return without touching channels or buffers.
    std::atomic<int32_t> started;
    // Set by drvasio_stop and cleared by the switch that acknowledges it, or by drvasio_stop
    // itself once its time is up.
    std::atomic<int32_t> stop_requested;
    // 1 when the driver accepted ASIOOutputReady during configure; each processed switch then
    // calls it after the outputs are written.
    int32_t output_ready;
    int32_t device_buffers;
    ASIOClockSource clocks[most_clocks];
    int32_t clock_count;
    // Handed to the driver by address, so it lives in the object and not on configure's stack.
    ASIOCallbacks callbacks;
    // The blocks as drv_buffer_free wants them back; the header's d_inputs and d_outputs hold the
    // sample pointers that came with them.
    void **in_blocks;
    void **out_blocks;
    int32_t minimum, maximum, preferred, granularity;
    int32_t rates[most_rates];
    int32_t rate_count;
    int32_t in_latency, out_latency;
    double in_latency_ms, out_latency_ms;
    // The same moment on the driver's clock and on the engine's, taken at sample position 0;
    // set_times converts between the two with this pair.
    double ref_system_ms, ref_runtime_ms;
    int32_t output_limiting;
};

t_class *driver_class = nullptr;
// ASIO callbacks carry no context pointer, so they find their object here. Set before the driver
// is loaded, and given up after it has been closed.
std::atomic<t_drv_asio *> current{nullptr};
// Published through the thing of the symbol "__adtimeinfo__" and rewritten at each processed
// switch.
t_drv_timeinfo timeinfo;
// Diagnostic counts for print, set to zero by drvasio_start.
std::atomic<int32_t> plain_switches{0};
std::atomic<int32_t> timeinfo_switches{0};
// Shared by all objects of the module, so a change is followed by a reset request and not by an
// update of one object.
int32_t limit_vschoices = 1;  // main thread
asio_stop::Countdown stop_countdown;
t_symbol *sym_timeinfo = nullptr;

// ---------------------------------------------------------------- the callbacks

void recompute_latencies(t_drv_asio *x)
{
    int32_t in = 0, out = 0;
    if (ASIOGetLatencies(&in, &out) != ASE_OK) in = out = x->h.d_vectorsize;
    x->in_latency = in;
    x->out_latency = out;
    // Keeps the division valid before a rate has been set.
    double rate = x->h.d_samplerate != 0 ? x->h.d_samplerate : 44100.0;
    x->in_latency_ms = in * 1000.0 / rate;
    x->out_latency_ms = out * 1000.0 / rate;
}

double system_ms()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_nsec * 1e-6;
}

void set_times(t_drv_asio *x, const ASIOTime *time)
{
    double now = 0;
    constexpr uint32_t both = kSystemTimeValid | kSamplePositionValid;
    if (time && (time->timeInfo.flags & both) == both) {
        const ASIOTimeInfo &t = time->timeInfo;
        // The driver's time is a 64-bit count of nanoseconds in two halves. One unit of the high
        // half is 2^32 ns, or 4294.967296 ms, and the low half is scaled by 1e-6.
        double system = t.systemTime.lo * 1e-6 + t.systemTime.hi * 4294.967296;
        // Position 0 marks a fresh start of the stream, when the pair of reference times is taken
        // again and the latencies are read anew.
        if (t.samplePosition.hi == 0 && t.samplePosition.lo == 0) {
            // A driver may report a time of 0 here; the monotonic clock then stands in as the
            // reference.
            if (system == 0) system = system_ms();
            x->ref_system_ms = system;
            x->ref_runtime_ms = systimer_gettime();
            recompute_latencies(x);
        }
        // Driver time elapsed since the reference, moved onto the engine's clock: 1010 with
        // references 1000 and 250 gives 260.
        now = system - x->ref_system_ms + x->ref_runtime_ms;
    } else {
        now = systimer_gettime();
    }
    timeinfo.t_now = now;
    // The samples just delivered were recorded earlier by the input latency, and those about to be
    // written will be heard later by the output latency.
    timeinfo.t_input = now - x->in_latency_ms;
    timeinfo.t_output = now + x->out_latency_ms;
}

// Above 1 is 1; below -1, and not a number, is -1.
void limit(double *samples, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        double v = samples[k];
        // The form matters for not-a-number: its comparison is false and selects -1. Written as v
        // < -1.0 ? -1.0 : v, it would pass through.
        double low = -1.0 < v ? v : -1.0;
        samples[k] = low < 1.0 ? low : 1.0;
    }
}

// One vector for the given half of the double buffer: device inputs to the engine, the engine's
// callback, then engine outputs to the device.
void process(t_drv_asio *x, int32_t half)
{
    int32_t n = x->h.d_vectorsize;
    // The smaller count keeps the loops within the tables even when the header's counts differ
    // from the allocation.
    int32_t inputs = std::min(x->h.d_numinputs, x->alloc_inputs);
    int32_t outputs = std::min(x->h.d_numoutputs, x->alloc_outputs);
    sys_setprocessflag(1);
    for (int32_t i = 0; i < inputs; ++i) {
        const asio_channel &c = x->in_channels[i];
        void *device = x->buffer_infos[i].buffers[half];
        // An input without converter or device buffer is zeroed, so the engine does not see the
        // previous vector again.
        if (c.convert && device) c.convert(x->h.d_inputs[i], device, n);
        else std::memset(x->h.d_inputs[i], 0, sizeof(double) * static_cast<size_t>(n));
    }
    if (x->h.vector_callback) x->h.vector_callback(&x->h.d_ob, n);
    for (int32_t i = 0; i < outputs; ++i) {
        const asio_channel &c = x->out_channels[i];
        double *engine = x->h.d_outputs[i];
        void *device = x->buffer_infos[x->alloc_inputs + i].buffers[half];
        // Has to come before the conversion, which reads the limited samples and then clears them.
        if (x->output_limiting) limit(engine, n);
        // Output converters clear the engine's samples after reading them; the other branch does
        // the same, so each vector handled here is zero when the next switch begins.
        if (c.convert && device) c.convert(engine, device, n);
        else std::memset(engine, 0, sizeof(double) * static_cast<size_t>(n));
    }
    sys_setprocessflag(0);
}

// Used while DSP is off: writes zeros to the device, which would otherwise repeat what its buffer
// last held. The size follows the channel's format, so 512 samples of three bytes are 1536 bytes.
void silence(t_drv_asio *x, int32_t half)
{
    int32_t outputs = std::min(x->h.d_numoutputs, x->alloc_outputs);
    for (int32_t i = 0; i < outputs; ++i) {
        void *device = x->buffer_infos[x->alloc_inputs + i].buffers[half];
        if (device)
            std::memset(device, 0,
                        static_cast<size_t>(x->h.d_vectorsize) * x->out_channels[i].bytes);
    }
}

// Where both kinds of switch end up. Nothing happens before started is set, which also covers the
// trial run in initialise.
ASIOTime *switch_timeinfo(ASIOTime *time, int32_t half, ASIOBool) noexcept
{
    t_drv_asio *x = current.load(std::memory_order_acquire);
    if (!x || !x->started.load(std::memory_order_acquire)) return nullptr;
    timeinfo_switches.fetch_add(1, std::memory_order_relaxed);
    set_times(x, time);
    // The mask keeps the index within the two halves of the double buffer.
    if (sys_getdspstate()) process(x, half & 1);
    else silence(x, half & 1);
    // Follows the writing of the outputs, since it tells the driver that they are complete.
    if (x->output_ready) ASIOOutputReady();
    // The countdown runs only while a stop is requested, because the left condition is tested
    // first. Clearing the request lets drvasio_stop go on.
    if (x->stop_requested.load(std::memory_order_acquire) && stop_countdown.tick())
        x->stop_requested.store(0, std::memory_order_release);
    return nullptr;
}

// For drivers that call without time information: asks for the position, builds the record and
// passes it to switch_timeinfo, so one such switch raises both counters. If the position is not
// available the flags stay 0 and set_times uses the engine's clock.
void switch_plain(int32_t half, ASIOBool direct) noexcept
{
    t_drv_asio *x = current.load(std::memory_order_acquire);
    plain_switches.fetch_add(1, std::memory_order_relaxed);
    ASIOTime time{};
    ASIOSamples position{};
    ASIOTimeStamp stamp{};
    if (x && ASIOGetSamplePosition(&position, &stamp) == ASE_OK) {
        time.timeInfo.samplePosition = position;
        time.timeInfo.systemTime = stamp;
        time.timeInfo.flags = kSystemTimeValid | kSamplePositionValid;
    }
    switch_timeinfo(&time, half, direct);
}

// Never calls the engine from the driver's thread: the reset goes to the main thread.
void ask_engine_reset()
{
    if (t_drv_asio *x = current.load(std::memory_order_acquire)) wave_driver::ask_reset(&x->h.d_ob);
}

// The rate passed in is not stored here; configure reads it from the driver.
void rate_changed(ASIOSampleRate) noexcept
{
    ask_engine_reset();
}

// The driver's questions and notices. A selector handled by a case below also has to be listed
// under kAsioSelectorSupported, or a driver that asks first will not send it.
int32_t asio_message(int32_t selector, int32_t value, void *, double *) noexcept
{
    switch (selector) {
    case kAsioSelectorSupported:
        return value == kAsioEngineVersion || value == kAsioResetRequest ||
                       value == kAsioResyncRequest || value == kAsioLatenciesChanged ||
                       value == kAsioSupportsTimeInfo
                   ? 1
                   : 0;
    // Declares the host to be of ASIO version 2, the one with time information.
    case kAsioEngineVersion: return 2;
    case kAsioResetRequest:
    case kAsioResyncRequest: ask_engine_reset(); return 1;
    case kAsioLatenciesChanged:
        // Just the figures are refreshed; buffers and stream go on as they are.
        if (t_drv_asio *x = current.load(std::memory_order_acquire)) recompute_latencies(x);
        return 0;
    case kAsioSupportsTimeInfo: return 1;
    default: return 0;
    }
}

// ---------------------------------------------------------------- allocation

void free_channels(t_drv_asio *x)
{
    if (!x->allocated) return;
    for (int32_t i = 0; i < x->alloc_inputs; ++i) drv_buffer_free(x->in_blocks[i]);
    for (int32_t i = 0; i < x->alloc_outputs; ++i) drv_buffer_free(x->out_blocks[i]);
    void *tables[] = {x->h.d_inputs,  x->h.d_outputs,  x->h.d_inputused, x->h.d_outputused,
                      x->in_channels, x->out_channels, x->in_blocks,     x->out_blocks};
    for (void *t : tables)
        if (t) sysmem_freeptr(t);
    x->h.d_inputs = x->h.d_outputs = nullptr;
    x->h.d_inputused = x->h.d_outputused = nullptr;
    x->in_channels = x->out_channels = nullptr;
    x->in_blocks = x->out_blocks = nullptr;
    x->allocated = 0;
    x->alloc_inputs = x->alloc_outputs = 0;
}

// Room for at least one element, so that a count of 0 still gives a pointer and null means that
// memory ran out.
template <class T>
T *cleared(int32_t count)
{
    return reinterpret_cast<T *>(
        sysmem_newptrclear(static_cast<t_ptr_size>(std::max(count, 1)) * sizeof(T)));
}

// For the header's channel counts; an allocation for the same counts stays.
bool allocate_channels(t_drv_asio *x)
{
    int32_t ins = x->h.d_numinputs, outs = x->h.d_numoutputs;
    if (x->allocated && x->alloc_inputs == ins && x->alloc_outputs == outs) return true;
    free_channels(x);
    // Reported but not treated as a failure: the tables are still made, with one unused element
    // each.
    if (ins + outs == 0) error("drv_asio: device has no inputs or outputs?");
    x->h.d_inputs = cleared<double *>(ins);
    x->h.d_outputs = cleared<double *>(outs);
    x->h.d_inputused = cleared<int32_t>(ins);
    x->h.d_outputused = cleared<int32_t>(outs);
    x->in_channels = cleared<asio_channel>(ins);
    x->out_channels = cleared<asio_channel>(outs);
    x->in_blocks = cleared<void *>(ins);
    x->out_blocks = cleared<void *>(outs);
    x->allocated = 1;
    x->alloc_inputs = ins;
    x->alloc_outputs = outs;
    if (!x->h.d_inputs || !x->h.d_outputs || !x->h.d_inputused || !x->h.d_outputused ||
        !x->in_channels || !x->out_channels || !x->in_blocks || !x->out_blocks) {
        free_channels(x);
        return false;
    }
    // The sample buffers are sized by d_maxvectorsize, so configure has to set it before calling.
    for (int32_t i = 0; i < ins; ++i)
        if (!(x->h.d_inputs[i] = drv_buffer_new(x->h.d_maxvectorsize, &x->in_blocks[i])))
            return false;
    for (int32_t i = 0; i < outs; ++i)
        if (!(x->h.d_outputs[i] = drv_buffer_new(x->h.d_maxvectorsize, &x->out_blocks[i])))
            return false;
    return true;
}

// Gives the buffers back to the driver before freeing the records that describe them. An error is
// posted, but the buffers count as gone either way.
void dispose_buffers(t_drv_asio *x)
{
    if (x->device_buffers) {
        ASIOError r = ASIODisposeBuffers();
        Sleep(20);
        if (r != ASE_OK) error("drv_asio: ASIODisposeBuffers() returned %d.", r);
        x->device_buffers = 0;
    }
    if (x->buffer_infos) sysmem_freeptr(x->buffer_infos);
    x->buffer_infos = nullptr;
    x->buffer_count = 0;
}

// ---------------------------------------------------------------- configuration

void list_rates(t_drv_asio *x)
{
    x->rate_count = 0;
    for (int32_t rate : candidate_rates)
        if (ASIOCanSampleRate(rate) == ASE_OK) x->rates[x->rate_count++] = rate;
    if (!x->rate_count) error("drv_asio: no samplerates work for us!");
}

void read_clocks(t_drv_asio *x)
{
    // Goes in as the room in the array and comes back as the number of sources; the clamp keeps
    // later loops within the array whatever the driver answers.
    int32_t count = most_clocks;
    ASIOError r = ASIOGetClockSources(x->clocks, &count);
    if (r != ASE_OK) {
        error("drv_asio: ASIOGetClockSources() returned %d.", r);
        count = 0;
    }
    x->clock_count = std::clamp(count, 0, most_clocks);
}

void print(t_drv_asio *x);

// Makes the driver's double buffers for the counts of allocate_channels, which therefore runs
// first. Old buffers are disposed of before new ones are requested.
bool create_device_buffers(t_drv_asio *x)
{
    dispose_buffers(x);
    int32_t ins = x->alloc_inputs, outs = x->alloc_outputs;
    x->buffer_infos = cleared<ASIOBufferInfo>(ins + outs);
    if (!x->buffer_infos) return false;
    for (int32_t i = 0; i < ins + outs; ++i) {
        // Channel numbers start at 0 in each direction: with 2 inputs and 2 outputs, entries 2 and
        // 3 are outputs 0 and 1.
        x->buffer_infos[i].isInput = i < ins ? ASIOTrue : ASIOFalse;
        x->buffer_infos[i].channelNum = i < ins ? i : i - ins;
    }
    x->buffer_count = ins + outs;
    ASIOError r = ASIOCreateBuffers(x->buffer_infos, ins + outs, x->h.d_vectorsize,
                                    &x->callbacks);
    if (r != ASE_OK) {
        error("ASIOCreateBuffers error %d", r);
        print(x);
        return false;
    }
    // Set after success alone, since dispose_buffers uses it to decide whether the driver has
    // anything to release.
    x->device_buffers = 1;
    return true;
}

// Channel records for the allocation's counts; a type without converter ends the step.
void read_channels(t_drv_asio *x)
{
    for (int32_t k = 0; k < x->alloc_inputs + x->alloc_outputs; ++k) {
        bool input = k < x->alloc_inputs;
        asio_channel &c = input ? x->in_channels[k] : x->out_channels[k - x->alloc_inputs];
        c.info.channel = input ? k : k - x->alloc_inputs;
        c.info.isInput = input ? ASIOTrue : ASIOFalse;
        // A type without converter, so a record that the driver fails to fill is not taken for a
        // valid format.
        c.info.type = -1;
        ASIOError r = ASIOGetChannelInfo(&c.info);
        if (r != ASE_OK) {
            error(input ? "ASIOGetChannelInfo: returned error %d for channel %d"
                        : "ASIOGetChannelInfo: returned error %d for output channel %d",
                  r, c.info.channel);
        }
        if (!asio_convert::asio_converter_for(c.info.type, input, &c.convert, &c.bytes)) {
            object_error(&x->h.d_ob, "Vek/ASIO: %s: data format (%ld) not supported",
                         x->name->s_name, static_cast<long>(c.info.type));
            // The channels after this one keep their cleared records and thus no converter;
            // process gives silence for such inputs and leaves such outputs unconverted.
            return;
        }
    }
}

// Needed before read_channels because an allocation kept for equal counts still holds the
// converters of the previous configuration.
void reset_channel_records(t_drv_asio *x)
{
    for (int32_t i = 0; i < x->alloc_inputs; ++i) x->in_channels[i] = {};
    for (int32_t i = 0; i < x->alloc_outputs; ++i) x->out_channels[i] = {};
}

// Reads the loaded driver's properties and prepares everything for ASIOStart. Order matters: sizes
// and counts come before the tables, the tables before the device buffers, and the channel records
// last, once the counts are final.
bool configure(t_drv_asio *x)
{
    x->callbacks.bufferSwitch = switch_plain;
    x->callbacks.sampleRateDidChange = rate_changed;
    x->callbacks.asioMessage = asio_message;
    x->callbacks.bufferSwitchTimeInfo = switch_timeinfo;
    ASIOGetChannels(&x->h.d_numinputs, &x->h.d_numoutputs);
    int32_t minimum = 0, maximum = 0, preferred = 0, granularity = 0;
    ASIOGetBufferSize(&minimum, &maximum, &preferred, &granularity);
    // Buffer sizes have to be multiples of 4. A minimum of 441 with a maximum of 512 is raised to
    // 512; if neither is a multiple, the driver is refused.
    if (minimum % 4) {
        if (maximum % 4) {
            object_error(&x->h.d_ob, "Vek/ASIO: %s: can't deal with %ld bufsize",
                         x->name->s_name, static_cast<long>(minimum));
            return false;
        }
        minimum = maximum;
    }
    x->minimum = minimum;
    x->maximum = maximum;
    x->preferred = preferred;
    x->granularity = granularity;
    x->h.d_vectorsize = preferred;
    // With limited choices the preferred size is the single one offered, so the engine's buffers
    // need no room for more.
    x->h.d_maxvectorsize = limit_vschoices ? preferred : maximum;
    if (!allocate_channels(x)) return false;
    double rate = 0;
    ASIOGetSampleRate(&rate);
    // An unset or implausible rate is replaced by 44100 and the driver told so; the upper bound
    // leaves a little room above 192000.
    if (rate < 1 || rate > 192001) {
        rate = 44100;
        ASIOSetSampleRate(rate);
    }
    x->h.d_samplerate = rate;
    x->output_ready = ASIOOutputReady() == ASE_OK ? 1 : 0;
    list_rates(x);
    if (!create_device_buffers(x)) return false;
    // A driver may answer other counts once its buffers exist: the tables follow them, and
    // the buffers are made again for the channels that now exist.
    int32_t ins = 0, outs = 0;
    ASIOGetChannels(&ins, &outs);
    if (ins != x->h.d_numinputs || outs != x->h.d_numoutputs) {
        x->h.d_numinputs = ins;
        x->h.d_numoutputs = outs;
        dispose_buffers(x);
        if (!allocate_channels(x) || !create_device_buffers(x)) return false;
    }
    list_rates(x);
    reset_channel_records(x);
    read_channels(x);
    recompute_latencies(x);
    read_clocks(x);
    // The answers are ignored here; drvasio_monitor asks for its own capability again when it
    // needs it.
    for (int32_t selector : {kAsioCanInputMonitor, kAsioCanTimeInfo, kAsioCanTimeCode,
                             kAsioCanTransport})
        ASIOFuture(selector, nullptr);
    return true;
}

// Loads and initialises the driver once, then configures it. A second call while the driver is
// loaded goes straight to configure.
bool initialise(t_drv_asio *x)
{
    if (!x->initialised) {
        bool loaded = asio_load_driver(x->name->s_name) != ASIOFalse;
        if (!loaded) {
            object_error(&x->h.d_ob, "Vek/ASIO: error loading ASIO driver for %s",
                         x->name->s_name);
        } else {
            std::memset(&x->info, 0, sizeof x->info);
            // ASIO takes the application's main window as its system reference.
            x->info.sysRef = main_get_frame();
            ASIOError r = ASIOInit(&x->info);
            if (r != ASE_OK) {
                object_error(&x->h.d_ob, "Vek ASIO: %s: initialization error %d",
                             x->name->s_name, r);
                object_error(&x->h.d_ob, " %s", x->info.errorMessage);
                // The driver was loaded but refused to initialise, so it is unloaded here; close
                // would skip it, as initialised is still 0.
                asio_remove_current_driver();
                loaded = false;
            }
        }
        if (!loaded) {
            object_error(&x->h.d_ob, "Vek ASIO: Error %d loading driver %s.", -1,
                         x->name->s_name);
            return false;
        }
        // Set before configure, so that close also calls ASIOExit when the configuration fails.
        x->initialised = 1;
    }
    if (!configure(x)) {
        object_error(&x->h.d_ob, "drv_asio: error %d from drvasio_configure", -1);
        return false;
    }
    // A trial run of 80 ms. As started is still 0, its switches neither run the engine nor write
    // to the outputs, and drvasio_start later resets the counts they leave.
    ASIOStart();
    Sleep(80);
    ASIOStop();
    return true;
}

// ---------------------------------------------------------------- messages

void drvasio_stop(t_drv_asio *x) noexcept
{
    if (!x->started.load(std::memory_order_acquire)) return;
    x->stop_requested.store(1, std::memory_order_release);
    // The wait is limited to 300 ms, since a driver that no longer calls its switches would not
    // acknowledge the request.
    double until = systimer_gettime() + 300;
    while (x->stop_requested.load(std::memory_order_acquire) && systimer_gettime() < until)
        Sleep(10);
    // Closes the gate before ASIOStop, so switches that begin after this return at once.
    x->started.store(0, std::memory_order_release);
    // Withdraws a request that timed out; left standing, it would be counted down by the switches
    // of the next start.
    x->stop_requested.store(0, std::memory_order_release);
    ASIOError r = ASIOStop();
    Sleep(20);
    if (r != ASE_OK) error("drv_asio: ASIOStop() returned %d.", r);
}

// Undoes everything in reverse: the stream stops before its buffers go, and the buffers go before
// the driver is left and unloaded. Each step checks its own state, so a half-finished initialise
// can be closed too.
void close(t_drv_asio *x)
{
    drvasio_stop(x);
    dispose_buffers(x);
    free_channels(x);
    if (x->initialised) {
        ASIOError r = ASIOExit();
        if (r != ASE_OK) error("drv_asio: ASIOExit() returned %d.", r);
        asio_remove_current_driver();
    }
    x->initialised = 0;
}

// Configures afresh on each start, so changes made in the driver since the last one are picked up.
void drvasio_start(t_drv_asio *x) noexcept
{
    if (x->h.info_only || x->started.load(std::memory_order_acquire)) return;
    if (!configure(x)) return;
    plain_switches.store(0, std::memory_order_relaxed);
    timeinfo_switches.store(0, std::memory_order_relaxed);
    ASIOError r = ASIOStart();
    if (r != ASE_OK) {
        object_error(&x->h.d_ob, "Vek/ASIO: %s: driver start error %d", x->name->s_name, r);
        return;
    }
    // Set last: switches that arrive between ASIOStart and this line return without doing
    // anything.
    x->started.store(1, std::memory_order_release);
}

void drvasio_getvs(t_drv_asio *x, int32_t *size) noexcept
{
    if (size) *size = x->h.d_vectorsize;
}

void drvasio_getsr(t_drv_asio *x, float *rate) noexcept
{
    if (rate) *rate = static_cast<float>(x->h.d_samplerate);
}

// Takes the wanted rate and writes back the one chosen: the lowest available at or above it, so
// 46000 gives 48000 where the driver has it. Above the highest, the highest is used and a message
// posted.
void drvasio_setsr(t_drv_asio *x, int32_t *rate) noexcept
{
    if (!rate || x->h.info_only) return;
    if (!x->rate_count) {
        error("drv_asio: drvasio_setsr() no rates available.");
        return;
    }
    int32_t chosen = x->rates[x->rate_count - 1];
    bool found = false;
    for (int32_t i = 0; i < x->rate_count && !found; ++i)
        if (x->rates[i] >= *rate) {
            chosen = x->rates[i];
            found = true;
        }
    if (!found)
        error("drv_asio: drvasio_setsr() %d samplerate not available.  Trying %d.", *rate,
              chosen);
    *rate = chosen;
    x->h.d_samplerate = chosen;
    ASIOError r = ASIOCanSampleRate(chosen);
    if (r == ASE_OK) r = ASIOSetSampleRate(chosen);
    if (r == ASE_OK) return;
    error("drv_asio: ASIOSetSampleRate() error %d setting rate to %d.", r, chosen);
    double actual = 0;
    // After a failure, the header and the caller both get the rate the driver really runs at.
    if (ASIOGetSampleRate(&actual) == ASE_OK) {
        *rate = static_cast<int32_t>(actual);
        x->h.d_samplerate = *rate;
        error("drv_asio: ASIOGetSampleRate() reports %d", *rate);
    }
}

int32_t choices(const t_drv_asio *x, int32_t *out)
{
    asio_vschoices::Sizes s{x->minimum, x->maximum, x->preferred, x->granularity};
    return asio_vschoices::choices(s, limit_vschoices != 0, out);
}

// Copies the choices and their number; out needs room for up to asio_vschoices::most entries, and
// either pointer may be null.
void drvasio_vschoices(t_drv_asio *x, int32_t *out, int32_t *count) noexcept
{
    int32_t room[asio_vschoices::most] = {};
    int32_t n = choices(x, room);
    if (out) std::copy(room, room + n, out);
    if (count) *count = n;
}

void drvasio_setvs(t_drv_asio *x, int32_t *size) noexcept
{
    if (!size || x->h.info_only) return;
    int32_t room[asio_vschoices::most] = {};
    int32_t n = choices(x, room);
    if (!n) {
        error("drv_asio: no buffer size choices available?");
        return;
    }
    int32_t chosen = room[0];
    // The choices ascend, so the first match is the smallest that is large enough: 300 among 64,
    // 128, 256 and 512 gives 512.
    for (int32_t i = 0; i < n; ++i)
        if (room[i] >= *size) {
            chosen = room[i];
            break;
        }
    *size = chosen;
    int32_t previous = x->h.d_vectorsize;
    x->h.d_vectorsize = chosen;
    if (chosen != previous) configure(x);
}

// Unloads the driver and loads it again. The stream is left stopped, as initialise does not set
// started; drvasio_start has to follow.
void drvasio_reset(t_drv_asio *x) noexcept
{
    if (x->h.info_only) return;
    close(x);
    initialise(x);
}

void drvasio_driverinfo(t_drv_asio *, t_symbol **name, int32_t *count, t_symbol **names) noexcept
{
    if (name) *name = gensym("drv_asio");
    int32_t n = asio_driver_count();
    // No installed driver is reported as -1, not 0.
    if (count) *count = n > 0 ? n : -1;
    for (int32_t i = 0; names && i < n; ++i) {
        char text[300] = "";
        asio_driver_name(i, text, sizeof text);
        // A name of 260 characters or more is cut to 256 and gets three dots, 259 in all, which
        // fits the 300-byte buffer.
        if (std::strlen(text) >= 260) std::strcpy(text + 256, "...");
        names[i] = gensym(text);
    }
}

void drvasio_srchoices(t_drv_asio *x, int32_t *out, int32_t *count) noexcept
{
    if (out) std::copy(x->rates, x->rates + x->rate_count, out);
    if (count) *count = x->rate_count;
}

// Describes one channel, or leaves d untouched when the index is outside the allocated tables.
// Indexes count from 0, the numbers shown from 1.
void drvasio_defchan(t_drv_asio *x, int32_t index, int32_t input,
                     t_drv_channel_desc *d) noexcept
{
    int32_t count = input ? x->alloc_inputs : x->alloc_outputs;
    if (!d || index < 0 || index >= count) return;
    const asio_channel &c = input ? x->in_channels[index] : x->out_channels[index];
    d->c_name = gensym(c.info.name);
    d->c_input = c.info.isInput;
    d->c_number = index + 1;
    d->c_bytespersample = c.bytes;
    d->c_reserved = 0;
}

// Has to agree with the indexes handled in drvasio_getoption and drvasio_defoption: 0 the clock
// source, 1 output limiting.
void drvasio_numoptions(t_drv_asio *, int32_t *count) noexcept
{
    if (count) *count = 2;
}

void drvasio_getoption(t_drv_asio *x, int32_t index, int32_t *item) noexcept
{
    if (!item) return;
    if (index == 0) {
        *item = 0;
        // The answer is the position in the list, not the driver's own index, and matches the
        // items of drvasio_defoption. Without a current source it is 0.
        for (int32_t i = 0; i < x->clock_count; ++i)
            if (x->clocks[i].isCurrentSource == 1) {
                *item = i;
                break;
            }
    } else if (index == 1) {
        *item = x->output_limiting ? 1 : 0;
    }
}

void drvasio_defoption(t_drv_asio *x, int32_t index, t_drv_option_desc *d) noexcept
{
    if (!d || index < 0 || index > 1) return;
    d->o_label = gensym(index == 0 ? "Clock Source" : "Output Limiting");
    // These are the names of the messages registered in ext_main; each takes the position of the
    // chosen item as its argument.
    d->o_message = gensym(index == 0 ? "clocksource" : "outputlimit");
    d->o_reserved_symbol = gensym("");
    d->o_reserved = 0;
    d->o_menuflag = index == 0 ? 1 : 0;
    if (index == 0) {
        // The count is given even without an item array, and is capped at ZOL_DRV_OPTION_ITEMS.
        d->o_count = std::min(x->clock_count, ZOL_DRV_OPTION_ITEMS);
        for (int32_t i = 0; d->o_items && i < d->o_count; ++i)
            d->o_items[i] = gensym(x->clocks[i].name);
    } else {
        d->o_count = 2;
        if (d->o_items) {
            d->o_items[0] = gensym("Off");
            d->o_items[1] = gensym("On");
        }
    }
}

// Writes one message per line, addressed to "#AD": the version, then the two options under the
// names that ext_main registers, so they can be sent back as they stand.
void drvasio_saveprefs(t_drv_asio *x, t_binbuf *b) noexcept
{
    if (!b) return;
    int32_t clock = 0;
    drvasio_getoption(x, 0, &clock);
    t_symbol *ad = gensym("#AD");
    binbuf_vinsert(b, "ssl", ad, gensym("version"), 2);
    binbuf_vinsert(b, "ssl", ad, gensym("clocksource"), clock);
    binbuf_vinsert(b, "ssl", ad, gensym("outputlimit"), x->output_limiting ? 1 : 0);
}

// The number is ignored; the message itself asks for a reset.
void drvasio_version(t_drv_asio *x, t_atom_long) noexcept
{
    wave_driver::ask_reset(&x->h.d_ob);
}

void control_panel(t_drv_asio *x, t_symbol *, int16_t, t_atom *) noexcept
{
    // The panel is opened with buffers in place; if there are none, the driver is configured
    // first, and a failure there cancels the panel.
    if (!x->device_buffers && !configure(x)) return;
    ASIOError r = ASIOControlPanel();
    if (r != ASE_OK) error("drv_asio: ASIOControlPanel() returned %d.", r);
}

// Deferred, so the panel opens on the main thread whichever thread sent the message.
void drvasio_setup(t_drv_asio *x) noexcept
{
    defer(x, module_method(control_panel), nullptr, 0, nullptr);
}

void drvasio_clocksource(t_drv_asio *x, t_atom_long n) noexcept
{
    if (n >= 0 && n < x->clock_count) {
        // The argument is a position in the list, translated here into the index the driver knows.
        ASIOError r = ASIOSetClockSource(x->clocks[n].index);
        if (r != ASE_OK) error("drv_asio: ASIOSetClockSource() returned %d.", r);
    }
    // Read again even after an error or a number out of range, so that the mark of the current
    // source matches the driver.
    read_clocks(x);
}

void drvasio_outputlimit(t_drv_asio *x, t_atom_long n) noexcept
{
    x->output_limiting = n != 0;
}

void drvasio_limitvschoices(t_drv_asio *, t_atom_long n) noexcept
{
    limit_vschoices = n != 0;
    // The largest vector size, and with it the sample buffers, depends on this setting, so it
    // takes a new configuration.
    wave_driver::send_reset(nullptr, nullptr, 0, nullptr);
}

// The atom's value when it is an integer or a float, else the given default; a symbol in place of
// a gain is thus skipped.
double number_or(const t_atom *a, double otherwise)
{
    if (atom_gettype(a) == atomtype_long || atom_gettype(a) == atomtype_float)
        return atom_getfloat(a);
    return otherwise;
}

// Arguments are input, output, gain and pan. Channels count from 1, and an output that is 0 or
// missing turns monitoring off for the input, which is 1 by default.
void drvasio_monitor(t_drv_asio *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    ASIOError can = ASIOFuture(kAsioCanInputMonitor, nullptr);
    if (can != ASE_SUCCESS)
        error("drv_asio: error %d -- monitor not supported on your device.", can);
    t_atom_long input = 1, output = 0;
    if (ac > 0 && atom_gettype(&av[0]) == atomtype_long) input = atom_getlong(&av[0]);
    if (ac > 1 && atom_gettype(&av[1]) == atomtype_long) output = atom_getlong(&av[1]);
    double gain = ac > 2 ? number_or(&av[2], 1) : 1;
    double pan = ac > 3 ? number_or(&av[3], 0) : 0;
    ASIOInputMonitor m{};
    m.input = static_cast<int32_t>(input - 1);
    m.output = output ? static_cast<int32_t>(output - 1) : 0;
    // Maps a gain of 0 to 4 onto 0 to 2147483647: 4 gives exactly the largest 32-bit integer, and
    // 1 gives 536870911, a quarter of it.
    m.gain = static_cast<int32_t>(std::clamp(gain, 0.0, 4.0) * 536870911.75);
    m.state = output ? ASIOTrue : ASIOFalse;
    // Maps -1 to 1 onto the same integer range: -1 gives 0, the centre 1073741823 and 1 gives
    // 2147483647.
    m.pan = static_cast<int32_t>((std::clamp(pan, -1.0, 1.0) + 1) * 1073741823.5);
    ASIOError r = ASIOFuture(kAsioSetInputMonitor, &m);
    if (r != ASE_SUCCESS)
        error("drv_asio: error %d setting input monitor.  Check that DSP is on.", r);
}

// Also called by create_device_buffers when the driver refuses the buffers, at a point where the
// channel formats may not have been read yet.
void print(t_drv_asio *x)
{
    post("ASIO Driver Info:");
    post("  name: %s", x->name->s_name);
    post("  drv_asio version: %s %s", __DATE__, __TIME__);
    post("  inputs: %d", x->h.d_numinputs);
    post("  outputs: %d", x->h.d_numoutputs);
    post("  iovs: %d", x->h.d_vectorsize);
    post("  input latency %d samples", x->in_latency);
    post("  output latency %d samples", x->out_latency);
    post("  asio_bufferswitch() called %d times", plain_switches.load());
    post("  asio_bufferswitchtimeinfo() called %d times", timeinfo_switches.load());
    post("  minbs: %d", x->minimum);
    post("  maxbs: %d", x->maximum);
    post("  prefbs: %d", x->preferred);
    post("  gran: %d", x->granularity);
    post("  numrates: %d", x->rate_count);
    for (int32_t i = 0; i < x->rate_count; ++i) post("    rate %d: %d", i, x->rates[i]);
    for (int32_t i = 0; i < x->alloc_inputs; ++i)
        post("  input channel %d format: %d", i, x->in_channels[i].info.type);
    for (int32_t i = 0; i < x->alloc_outputs; ++i)
        post("  output channel %d format: %d", i, x->out_channels[i].info.type);
}

void drvasio_print(t_drv_asio *x) noexcept
{
    print(x);
}

void *drvasio_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Objects are made only while something is bound to the symbol "#DI2".
    if (!gensym("#DI2")->s_thing) return nullptr;
    auto *x = static_cast<t_drv_asio *>(object_alloc(driver_class));
    if (!x) return nullptr;
    // Without arguments the object serves queries such as the list of drivers and loads nothing.
    x->h.info_only = ac == 0 ? 1 : 0;
    if (x->h.info_only) return x;
    x->output_limiting = 1;
    x->name = atom_gettype(av) == atomtype_sym ? atom_getsym(av) : gensym("");
    // Has to precede initialise, since the driver can already call back while its buffers are made
    // and during the trial run.
    current.store(x, std::memory_order_release);
    bool ok = false;
    // An exception leaving this noexcept function would end the program; caught here, it counts as
    // a failed load.
    try {
        ok = initialise(x);
    } catch (...) {
        object_error(&x->h.d_ob, "Vek/ASIO: Unexpected error loading driver %s",
                     x->name->s_name);
    }
    sym_timeinfo->s_thing = reinterpret_cast<t_object *>(&timeinfo);
    if (!ok) {
        // Freeing runs drvasio_free, which closes whatever initialise had completed.
        object_free(x);
        return nullptr;
    }
    return x;
}

// Closes the driver before the callbacks lose their object. An info-only object owns nothing and
// returns at once.
void drvasio_free(t_drv_asio *x) noexcept
{
    if (x->h.info_only) return;
    close(x);
    if (sym_timeinfo->s_thing == reinterpret_cast<t_object *>(&timeinfo))
        sym_timeinfo->s_thing = nullptr;
    t_drv_asio *self = x;
    // Cleared only if it still names this object, so a newer one that has taken its place stays
    // current.
    current.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    gensym("#AD");
    gensym("dsp");
    gensym("#DI2");
    // Has to be set before the first object is made, because drvasio_new and drvasio_free write
    // through it without a test.
    sym_timeinfo = gensym("__adtimeinfo__");
    t_class *c = class_new("drv_asio", module_method(drvasio_new), module_method(drvasio_free),
                           sizeof(t_drv_asio), nullptr, ZOL_ARG_GIMME, 0);
    struct Entry {
        const char *name;
        method m;
    };
    // These methods take pointers or are called by the engine directly, so they are registered as
    // untyped; the messages after the loop have checked argument types.
    const Entry code[] = {
        {"start", module_method(drvasio_start)},
        {"stop", module_method(drvasio_stop)},
        {"getvs", module_method(drvasio_getvs)},
        {"getsr", module_method(drvasio_getsr)},
        {"setsr", module_method(drvasio_setsr)},
        {"setvs", module_method(drvasio_setvs)},
        {"reset", module_method(drvasio_reset)},
        {"driverinfo", module_method(drvasio_driverinfo)},
        {"srchoices", module_method(drvasio_srchoices)},
        {"vschoices", module_method(drvasio_vschoices)},
        {"defchan", module_method(drvasio_defchan)},
        {"numoptions", module_method(drvasio_numoptions)},
        {"getoption", module_method(drvasio_getoption)},
        {"defoption", module_method(drvasio_defoption)},
        {"saveprefs", module_method(drvasio_saveprefs)},
    };
    for (const Entry &e : code) class_addmethod(c, e.m, e.name, ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(drvasio_version), "version", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(drvasio_setup), "setup", 0);
    class_addmethod(c, module_method(drvasio_clocksource), "clocksource", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(drvasio_outputlimit), "outputlimit", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(drvasio_limitvschoices), "limitvschoices", ZOL_ARG_LONG,
                    0);
    class_addmethod(c, module_method(drvasio_monitor), "monitor", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(drvasio_print), "print", 0);
    class_register(gensym("box"), c);
    driver_class = c;
}

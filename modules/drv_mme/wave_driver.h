// SPDX-License-Identifier: GPL-3.0-or-later
/* What the two stereo 16-bit drivers share (the wave driver and the looping-buffer driver):
   the sample buffers, the wave format, the option menus and their values, channel names,
   vector sizes, preference lines and the requests they send the engine. Each driver keeps its
   own object; these read the fields both objects have under the same names (h, in_device,
   out_device, priority, latency, version, in_blocks, out_blocks, buffers_allocated). */
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/module_method.h"
#include "zol_audio.h"
#include "zol_binbuf.h"
#include "zol_clock.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_winmm.h"

namespace wave_driver {

constexpr int32_t max_vector = 2048;
constexpr int32_t channels = 2;  // each way, whatever device is chosen
constexpr int32_t rates[] = {11025, 12000, 16000, 22050, 24000, 32000,
                             44100, 48000, 88200, 96000, 192000};
constexpr int32_t sizes[] = {16, 32, 64, 128, 256, 512, 1024, 2048};

inline void fill_format(WAVEFORMATEX *f, uint32_t rate)
{
    f->wFormatTag = WAVE_FORMAT_PCM;
    f->nChannels = 2;
    f->nSamplesPerSec = rate;
    f->nAvgBytesPerSec = 4 * rate;
    f->nBlockAlign = 4;
    f->wBitsPerSample = 16;
    f->cbSize = 0;
}

// Latency × 10 ms of vectors, at least two.
inline int32_t ring_length_for(int32_t latency, double rate, int32_t vector)
{
    float length = static_cast<float>(latency) * 0.01f * static_cast<float>(rate) /
                   static_cast<float>(vector);
    auto n = static_cast<int32_t>(std::ceil(length));
    return n < 2 ? 2 : n;
}

// The latency item n (0 to 24) in units of 10 ms; anything else is the default.
inline int32_t latency_from_item(t_atom_long n)
{
    return n >= 0 && n <= 24 ? static_cast<int32_t>(n) + 1 : 8;
}

// The priority item n: steps of five, at most 15.
inline int32_t priority_from_item(t_atom_long n)
{
    t_atom_long p = n * 5;
    return p >= 16 ? 15 : static_cast<int32_t>(p);
}

// ---------------------------------------------------------------- sample buffers

template <class Driver>
bool allocate_buffers(Driver *x)
{
    t_drv_header &h = x->h;
    h.d_inputs = reinterpret_cast<double **>(sysmem_newptrclear(channels * sizeof(double *)));
    h.d_outputs = reinterpret_cast<double **>(sysmem_newptrclear(channels * sizeof(double *)));
    h.d_inputused = reinterpret_cast<int32_t *>(sysmem_newptrclear(channels * 4));
    h.d_outputused = reinterpret_cast<int32_t *>(sysmem_newptrclear(channels * 4));
    x->buffers_allocated = 1;
    if (!h.d_inputs || !h.d_outputs || !h.d_inputused || !h.d_outputused) return false;
    for (int32_t i = 0; i < channels; ++i) {
        h.d_inputs[i] = drv_buffer_new(h.d_maxvectorsize, &x->in_blocks[i]);
        h.d_outputs[i] = drv_buffer_new(h.d_maxvectorsize, &x->out_blocks[i]);
        if (!h.d_inputs[i] || !h.d_outputs[i]) return false;
    }
    return true;
}

template <class Driver>
void free_buffers(Driver *x)
{
    if (!x->buffers_allocated) return;
    for (int32_t i = 0; i < channels; ++i) {
        drv_buffer_free(x->in_blocks[i]);
        drv_buffer_free(x->out_blocks[i]);
        x->in_blocks[i] = x->out_blocks[i] = nullptr;
    }
    for (void *table : {static_cast<void *>(x->h.d_inputs), static_cast<void *>(x->h.d_outputs),
                        static_cast<void *>(x->h.d_inputused),
                        static_cast<void *>(x->h.d_outputused)})
        if (table) sysmem_freeptr(table);
    x->h.d_inputs = x->h.d_outputs = nullptr;
    x->h.d_inputused = x->h.d_outputused = nullptr;
    x->buffers_allocated = 0;
}

inline void zero_buffers(double **buffers, int32_t count, int32_t n)
{
    for (int32_t i = 0; i < count; ++i)
        if (buffers && buffers[i]) std::memset(buffers[i], 0, sizeof(double) * n);
}

// ---------------------------------------------------------------- requests to the engine

inline void send_reset(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    t_object *engine = gensym("dsp")->s_thing;
    if (!engine) return;
    if (method m = getfn(engine, gensym("reset"))) m(engine);
}

inline void ask_reset(t_object *x)
{
    defer_low(x, module_method(send_reset), nullptr, 0, nullptr);
}

inline void stop_engine(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    if (t_object *engine = gensym("dsp")->s_thing) typedmess(engine, gensym("stop"), 0, nullptr);
}

// From the audio thread as it ends on its own: says so, and asks the engine, through the
// scheduler, to stop.
inline void stopping_due_to_error(t_object *x, const char *text)
{
    object_error(x, "%s", text);
    t_atom none;
    atom_setlong(&none, 0);
    schedule_delay(x, module_method(stop_engine), 0, nullptr, 0, &none);
}

// ---------------------------------------------------------------- menus and values

template <class List, class Device>
int32_t position_of(const List &list, const Device *d)
{
    return d ? static_cast<int32_t>(d - list.devices) + 1 : 0;
}

template <class List>
auto *device_at(const List &list, t_atom_long n)
{
    return n >= 1 && n <= list.count ? &list.devices[n - 1] : nullptr;
}

template <class List>
auto *device_named(const List &list, t_symbol *name)
{
    for (int32_t i = 0; i < list.count; ++i)
        if (list.devices[i].name == name) return &list.devices[i];
    return static_cast<decltype(&list.devices[0])>(nullptr);
}

// The device chosen from a menu item (0: none); the engine is asked to reset.
template <class Driver, class List>
void choose_device(Driver *x, const List &list, t_atom_long n, bool input)
{
    (input ? x->in_device : x->out_device) = device_at(list, n);
    ask_reset(&x->h.d_ob);
}

// The device a preference line names; found, it brings its two channels.
template <class Driver, class List>
void prefer_device(Driver *x, const List &list, t_symbol *name, bool input)
{
    auto *d = device_named(list, name);
    (input ? x->in_device : x->out_device) = d;
    if (d) (input ? x->h.d_numinputs : x->h.d_numoutputs) = channels;
}

// A version read from preference lines holds until the whole set of lines is applied; then,
// at low priority, the driver's own version comes back and the engine is asked to reset.
template <class Driver, int32_t Version>
void restore_version(Driver *x, t_symbol *, int16_t, t_atom *) noexcept
{
    x->version = Version;
    send_reset(&x->h.d_ob, nullptr, 0, nullptr);
}

template <class Driver, int32_t Version>
void take_version(Driver *x, t_atom_long version)
{
    x->version = static_cast<int32_t>(version);
    defer_low(x, module_method((restore_version<Driver, Version>)), nullptr, 0, nullptr);
}

template <class Driver, class List>
void getoption(const Driver *x, const List &inputs, const List &outputs, int32_t index,
               int32_t *item)
{
    if (!item) return;
    switch (index) {
    case 0: *item = position_of(inputs, x->in_device); break;
    case 1: *item = position_of(outputs, x->out_device); break;
    case 2: *item = x->priority / 5; break;
    case 3: *item = x->latency ? x->latency - 1 : 7; break;
    default: *item = 0;
    }
}

template <class List>
void device_items(const List &list, t_symbol **items, int32_t *count)
{
    if (items) items[0] = gensym("None");
    for (int32_t i = 0; i < list.count; ++i)
        if (items) items[i + 1] = list.devices[i].name;
    *count = list.count + 1;
}

// The four menus; messages names the input, output, priority and latency messages.
template <class List>
void defoption(const List &inputs, const List &outputs, const char *const messages[4],
               int32_t index, t_drv_option_desc *d)
{
    if (!d || index < 0 || index > 3) return;
    static const char *const labels[] = {"Input Device", "Output Device", "Thread Priority",
                                         "Latency (ms)"};
    d->o_label = gensym(labels[index]);
    d->o_message = gensym(messages[index]);
    d->o_reserved_symbol = gensym("");
    d->o_reserved = 0;
    d->o_menuflag = index == 2 ? 0 : 1;
    t_symbol **items = d->o_items;
    if (index == 0) device_items(inputs, items, &d->o_count);
    if (index == 1) device_items(outputs, items, &d->o_count);
    if (index == 2) {
        static const char *const levels[] = {"Low", "Medium", "High", "Highest"};
        for (int32_t i = 0; i < 4; ++i)
            if (items) items[i] = gensym(levels[i]);
        d->o_count = 4;
    }
    if (index == 3) {
        for (int32_t i = 0; i < 25; ++i) {
            char text[8];
            snprintf(text, sizeof text, "%d", (i + 1) * 10);
            if (items) items[i] = gensym(text);
        }
        d->o_count = 25;
    }
}

inline void defchan(int32_t index, int32_t input, t_drv_channel_desc *d)
{
    if (!d) return;
    const char *side = index == 0 ? "Left" : "Right";
    char name[32];
    snprintf(name, sizeof name, "%s %s", side, input ? "Input" : "Output");
    d->c_name = gensym(name);
    d->c_input = input ? 1 : 0;
    d->c_number = index + 1;
    d->c_bytespersample = 2;
    d->c_reserved = 0;
}

inline void vschoices(int32_t *out, int32_t *count)
{
    int32_t n = 0;
    for (int32_t size : sizes) {
        if (out) out[n] = size;
        ++n;
    }
    if (count) *count = n;
}

inline void driverinfo(const char *driver, t_symbol **name, int32_t *count, t_symbol **names)
{
    if (name) *name = gensym(driver);
    if (count) *count = 1;
    if (names) names[0] = gensym("");
}

template <class Device>
t_symbol *name_or_none(const Device *d)
{
    return d ? d->name : gensym("None");
}

// keys names the input, output, priority and latency lines, after the version line.
template <class Driver>
void saveprefs(Driver *x, t_binbuf *b, int32_t version, const char *const keys[4])
{
    if (!b) return;
    if (x->latency == 0) x->latency = 8;
    t_symbol *ad = gensym("#AD");
    binbuf_vinsert(b, "ssl", ad, gensym("version"), version);
    binbuf_vinsert(b, "sss", ad, gensym(keys[0]), name_or_none(x->in_device));
    binbuf_vinsert(b, "sss", ad, gensym(keys[1]), name_or_none(x->out_device));
    binbuf_vinsert(b, "ssl", ad, gensym(keys[2]), x->priority / 5);
    binbuf_vinsert(b, "ssl", ad, gensym(keys[3]), x->latency - 1);
}

// The sound control panel, parented to the main window; it starts no process here, so this
// returns at once and never holds the main thread.
inline void open_control_panel()
{
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = "mmsys.cpl";
    info.nShow = 1;
    ShellExecuteExA(&info);
}

}  // namespace wave_driver

// SPDX-License-Identifier: GPL-3.0-or-later
/* What the signal engine tests share: test signal classes made in patchers from text
   ("zaconst v": a constant signal; "zaadd": the sum of its two inlets; each tags the order its
   perform routine ran in), the engine with the null driver free running for a set number of
   vectors, and a capture of the driver's output buffers taken on its audio thread. */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/files/hooks/userdb_hooks.h"
#include "support/atoms.h"
#include "support/message_fixture.h"
#include "zol_audio.h"
#include "zol_binbuf.h"
#include "zol_inout.h"
#include "zol_path.h"
#include "zol_prefs.h"

namespace audio_fixture {

using namespace message_fixture;

// The perform order of the last vector, as the tags of the boxes in turn.
struct Order {
    std::atomic<int32_t> count{0};
    char tags[64] = {};
};
inline Order &order()
{
    static Order o;
    return o;
}

struct TestSignal {
    t_pxobject ob;
    double value;
    char tag;
};

inline void record(TestSignal *x)
{
    int32_t i = order().count.fetch_add(1, std::memory_order_relaxed);
    if (i < 64) order().tags[i] = x->tag;
}

inline void const_perform(t_object *x, t_object *, double **, int32_t, double **outs, int32_t,
                          int32_t n, int32_t, void *) noexcept
{
    auto *s = reinterpret_cast<TestSignal *>(x);
    record(s);
    for (int32_t i = 0; i < n; ++i) outs[0][i] = s->value;
}

inline void add_perform(t_object *x, t_object *, double **ins, int32_t, double **outs, int32_t,
                        int32_t n, int32_t, void *) noexcept
{
    record(reinterpret_cast<TestSignal *>(x));
    for (int32_t i = 0; i < n; ++i) outs[0][i] = ins[0][i] + ins[1][i];
}

inline void *const_dsp64(TestSignal *x, t_object *chain, int16_t *, double, int32_t,
                         int32_t) noexcept
{
    dsp_add64(chain, &x->ob.z_ob, const_perform, 0, nullptr);
    return nullptr;
}

inline void *add_dsp64(TestSignal *x, t_object *chain, int16_t *, double, int32_t,
                       int32_t) noexcept
{
    dsp_add64(chain, &x->ob.z_ob, add_perform, 0, nullptr);
    return nullptr;
}

inline void *signal_free(TestSignal *x) noexcept
{
    z_dsp_free(&x->ob);
    return nullptr;
}

inline t_class *signal_class(const char *name, method dsp64, method make)
{
    t_class *c = class_new(name, make, as_method(signal_free), sizeof(TestSignal), nullptr,
                           ZOL_ARG_GIMME, 0);
    class_dspinit(c);
    class_addmethod(c, dsp64, "dsp64", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    return c;
}

inline void *const_new(t_symbol *, int32_t ac, t_atom *av) noexcept;
inline void *add_new(t_symbol *, int32_t ac, t_atom *av) noexcept;

inline t_class *const_class()
{
    static t_class *c = signal_class("zaconst", as_method(const_dsp64), as_method(const_new));
    return c;
}

inline t_class *add_class()
{
    static t_class *c = signal_class("zaadd", as_method(add_dsp64), as_method(add_new));
    return c;
}

// Arguments: the value (constant only), then a one-letter tag.
inline TestSignal *signal_new(t_class *c, int32_t inlets, int32_t ac, t_atom *av)
{
    auto *x = static_cast<TestSignal *>(object_alloc(c));
    if (!x) return nullptr;
    z_dsp_setup(&x->ob, inlets);
    outlet_new(x, "signal");
    for (int32_t i = 0; i < ac; ++i) {
        if (atom_gettype(&av[i]) == atomtype_sym) x->tag = atom_getsym(&av[i])->s_name[0];
        else x->value = atom_getfloat(&av[i]);
    }
    return x;
}

inline void *const_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    return signal_new(const_class(), 0, ac, av);
}

inline void *add_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    return signal_new(add_class(), 2, ac, av);
}

inline t_dspobject *dsp()
{
    return zolaudio_dsp();
}

inline void send(t_object *x, const char *text)
{
    send_text(x, text);
}

/* The driver's buffers at each vector, taken on its audio thread into room made beforehand:
   the first outputs (two unless asked for more) after the engine's vector, whether any output
   was not zero when the vector began, and the process flag at each phase. */
struct Capture {
    explicit Capture(int32_t vectors, int32_t size, int32_t channels = 2)
        : samples(static_cast<size_t>(vectors) * size * channels),
          flags(static_cast<size_t>(vectors) * 2), starts(static_cast<size_t>(vectors)),
          vectors(vectors), size(size), channels(channels)
    {
    }
    // Sample k of output channel ch (from 0) at vector v.
    double at(int32_t v, int32_t ch, int32_t k) const
    {
        return samples[(static_cast<size_t>(v) * channels + ch) * size + k];
    }
    std::vector<double> samples;  // vector, channel, sample
    std::vector<int32_t> flags;   // vector, phase
    std::vector<int64_t> starts;  // monotonic start of each vector, in ns
    std::atomic<int32_t> seen{0};
    std::atomic<int32_t> dirty_starts{0};
    std::atomic<int32_t> fresh_times{0};
    // Monotonic times of the first vector's start and of the call after the limit, in ns.
    std::atomic<int64_t> first_ns{0};
    std::atomic<int64_t> done_ns{0};
    int32_t vectors;
    int32_t size;
    int32_t channels;
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;

    static void hook(t_object *driver, int32_t phase, void *user) noexcept
    {
        auto *c = static_cast<Capture *>(user);
        auto *h = reinterpret_cast<t_drv_header *>(driver);
        auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();
        if (phase == 2) {
            c->done_ns.store(now, std::memory_order_relaxed);
            std::lock_guard<std::mutex> lock(c->mutex);  // the test thread waits; never the engine
            c->done = true;
            c->done_signal.notify_all();
            return;
        }
        int32_t v = c->seen.load(std::memory_order_relaxed);
        if (v >= c->vectors) return;
        c->flags[static_cast<size_t>(v) * 2 + phase] = sys_getprocessflag();
        if (phase == 0) {
            if (v == 0) c->first_ns.store(now, std::memory_order_relaxed);
            c->starts[static_cast<size_t>(v)] = now;
            for (int32_t ch = 0; ch < h->d_numoutputs; ++ch)
                for (int32_t k = 0; k < h->d_vectorsize; ++k)
                    if (h->d_outputs[ch][k] != 0.0) {
                        c->dirty_starts.fetch_add(1, std::memory_order_relaxed);
                        ch = h->d_numoutputs;
                        break;
                    }
            // Written for this vector: the mark left after the last one is gone.
            auto *t = reinterpret_cast<t_drv_timeinfo *>(gensym("__adtimeinfo__")->s_thing);
            if (t && t->t_now >= 0 && t->t_output >= t->t_now)
                c->fresh_times.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        for (int32_t ch = 0; ch < c->channels && ch < h->d_numoutputs; ++ch)
            for (int32_t k = 0; k < c->size && k < h->d_vectorsize; ++k)
                c->samples[(static_cast<size_t>(v) * c->channels + ch) * c->size + k] =
                    h->d_outputs[ch][k];
        if (auto *t = reinterpret_cast<t_drv_timeinfo *>(gensym("__adtimeinfo__")->s_thing))
            t->t_now = -1;
        order().count.store(0, std::memory_order_relaxed);
        c->seen.store(v + 1, std::memory_order_release);
    }
    // Waits for the limit; the time only guards a hang.
    bool wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return done_signal.wait_for(lock, std::chrono::seconds(60), [this] { return done; });
    }
};

/* A WAVE file as the tests read it back: its channels, rate and 32-bit float samples
   (interleaved); no samples when the file is missing or not such a file. */
struct Wav {
    uint16_t channels = 0;
    uint32_t rate = 0;
    std::vector<float> samples;
};

inline Wav read_wav(const std::string &name)
{
    Wav wav;
    std::ifstream in(name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 4, "WAVE")) return wav;
    auto word = [&](size_t at, size_t n) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, n);
        return v;
    };
    bool is_float = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        size_t size = word(at + 4, 4);
        size_t body = at + 8;
        if (body + size > bytes.size()) size = bytes.size() - body;
        if (id == "fmt " && size >= 16) {
            uint32_t tag = word(body, 2);
            wav.channels = static_cast<uint16_t>(word(body + 2, 2));
            wav.rate = word(body + 4, 4);
            is_float = (tag == 3 || tag == 0xFFFE) && word(body + 14, 2) == 32;
        }
        if (id == "data" && is_float) {
            wav.samples.resize(size / 4);
            std::memcpy(wav.samples.data(), bytes.data() + body, wav.samples.size() * 4);
        }
        at = body + size + (size & 1);
    }
    return wav;
}

// The recorded samples that differ from the capture's, frame by frame, and the frames missing.
inline int32_t wav_differences(const Wav &wav, const Capture &capture)
{
    int32_t wrong = 0;
    size_t frames = static_cast<size_t>(capture.vectors) * capture.size;
    if (capture.channels != 2 || wav.channels != 2 || wav.samples.size() != frames * 2) return -1;
    for (size_t v = 0; v < static_cast<size_t>(capture.vectors); ++v)
        for (size_t k = 0; k < static_cast<size_t>(capture.size); ++k)
            for (size_t ch = 0; ch < 2; ++ch) {
                float expected = static_cast<float>(
                    capture.samples[(v * 2 + ch) * capture.size + k]);
                wrong += wav.samples[(v * capture.size + k) * 2 + ch] != expected;
            }
    return wrong;
}

// The engine with the null driver, free running at 64-sample vectors.
class AudioTest : public ObjectTableTest {
protected:
    void SetUp() override
    {
        ObjectTableTest::SetUp();
        forget_settings();
        z_sysinit();
        const_class();
        add_class();
        userdb_hooks.nametab_add(gensym("kx.soundout~"), gensym("soundout~"),
                                 gensym("kx.soundout~"), nullptr);
        send(&dsp()->d_ob, "vs 64");
        send(&dsp()->d_ob, "sr 48000");
        order().count.store(0);
    }
    void TearDown() override
    {
        send(&dsp()->d_ob, "stop");
        ObjectTableTest::TearDown();
        send(&dsp()->d_ob, "driver drv_null");  // the driver goes; the next test makes one
        forget_settings();
    }
    // The null driver's saved settings, which a driver that goes leaves for the next.
    static void forget_settings()
    {
        int16_t folder = 0;
        if (preferences_path("", 0, &folder) == 0) path_deletefile("audio@drv_null.txt", folder);
    }
    t_object *driver()
    {
        send(&dsp()->d_ob, "open");
        return dsp()->d_driver;
    }
    // Audio on for vectors vectors, captured; false when the run did not end.
    bool run(Capture &capture)
    {
        t_object *d = driver();
        if (!d) return false;
        send(d, "timing 1");
        t_atom_long limit = capture.vectors;
        t_atom a;
        atom_setlong(&a, limit);
        typedmess(d, gensym("limit"), 1, &a);
        object_method(d, gensym("sethook"), reinterpret_cast<void *>(&Capture::hook), &capture);
        send(&dsp()->d_ob, "start");
        bool ended = capture.wait();
        send(&dsp()->d_ob, "stop");
        object_method(d, gensym("sethook"), nullptr, nullptr);
        send(d, "limit 0");
        return ended;
    }
    // While audio runs: capture from now on until count more vectors have run. The hook goes
    // in first, so the limit cannot pass unheard.
    bool more(Capture &capture, int64_t count)
    {
        t_object *d = dsp()->d_driver;
        if (!d) return false;
        object_method(d, gensym("sethook"), reinterpret_cast<void *>(&Capture::hook), &capture);
        int64_t done = 0;
        object_method(d, gensym("getvectors"), &done);
        t_atom limit;
        atom_setlong(&limit, done + count);
        typedmess(d, gensym("limit"), 1, &limit);
        bool ended = capture.wait();
        send(&dsp()->d_ob, "stop");
        object_method(d, gensym("sethook"), nullptr, nullptr);
        send(d, "limit 0");
        return ended;
    }
    void connect(t_object *from, int32_t outlet, t_object *to, int32_t inlet)
    {
        send_typed(p, "connect", {obj_atom(box_of(from)), long_atom(outlet),
                                  obj_atom(box_of(to)), long_atom(inlet)});
    }
    static t_object *box_of(t_object *x)
    {
        t_object *box = nullptr;
        object_obex_lookup(x, gensym("#B"), &box);
        return box;
    }
};

}  // namespace audio_fixture

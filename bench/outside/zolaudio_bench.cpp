// SPDX-License-Identifier: GPL-3.0-or-later
/* The signal engine's cost per 64-sample vector, as the null driver's audio thread pays it: the
   engine's own overhead with an empty chain (target under 1 us), and a chain of 100 adders fed
   by a constant (target under 20 us). The vectors are run from the benchmark's thread with audio
   on and the driver's thread idle. Blocks: allocations counted over 1,000 vectors of a free
   running driver between start and stop, any thread (target 0). */
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "zol_audio.h"
#include "zol_inout.h"
#include "zol_patcher.h"

namespace {

// Times the signal engine and counts its allocations with two small signal classes, a constant and
// an adder, wired into a patcher by box text. For timing, audio is switched on, the driver's
// thread runs one vector and goes idle, and the benchmark's thread then calls the driver's vector
// callback itself. For counting, the driver's own thread runs 1,000 vectors while a hook samples
// the allocation counter. The classes must be registered before a patcher is built, and audio goes
// off before the patcher or the hook's data is destroyed.
struct Signal {
    t_pxobject ob;
    double value;
};

void const_perform(t_object *x, t_object *, double **, int32_t, double **outs, int32_t,
                   int32_t n, int32_t, void *) noexcept
{
    // The cast relies on the object header given to dsp_add64 sitting at the very start of Signal.
    double v = reinterpret_cast<Signal *>(x)->value;
    for (int32_t i = 0; i < n; ++i) outs[0][i] = v;
}

void add_perform(t_object *, t_object *, double **ins, int32_t, double **outs, int32_t, int32_t n,
                 int32_t, void *) noexcept
{
    // Both inputs are read before the write at the same index, so the sum holds even if outs[0] is
    // also one of the input buffers.
    for (int32_t i = 0; i < n; ++i) outs[0][i] = ins[0][i] + ins[1][i];
}

void *const_dsp64(Signal *x, t_object *chain, int16_t *, double, int32_t, int32_t) noexcept
{
    dsp_add64(chain, &x->ob.z_ob, const_perform, 0, nullptr);
    return nullptr;
}

void *add_dsp64(Signal *x, t_object *chain, int16_t *, double, int32_t, int32_t) noexcept
{
    dsp_add64(chain, &x->ob.z_ob, add_perform, 0, nullptr);
    return nullptr;
}

void *signal_free(Signal *x) noexcept
{
    z_dsp_free(&x->ob);
    return nullptr;
}

t_class *const_class = nullptr;
t_class *add_class = nullptr;

void *const_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Signal *>(object_alloc(const_class));
    z_dsp_setup(&x->ob, 0);
    outlet_new(x, "signal");
    // The box text "zbconst 0.001" delivers 0.001 in av; without an argument the constant is 0.
    x->value = ac ? atom_getfloat(av) : 0.0;
    return x;
}

void *add_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<Signal *>(object_alloc(add_class));
    // Two signal inlets, which connect addresses as 0 and 1 and add_perform reads as ins[0] and
    // ins[1].
    z_dsp_setup(&x->ob, 2);
    outlet_new(x, "signal");
    return x;
}

t_class *signal_class(const char *name, method make, method dsp64)
{
    t_class *c = class_new(name, make, reinterpret_cast<method>(signal_free), sizeof(Signal),
                           nullptr, ZOL_ARG_GIMME, 0);
    class_dspinit(c);
    class_addmethod(c, dsp64, "dsp64", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    return c;
}

void classes_once()
{
    // const_class doubles as the "already done" mark: the benchmark library may call a benchmark
    // function several times to settle its iteration count, and the classes are to be registered
    // once. There is no lock, so calls must come from one thread.
    if (const_class) return;
    z_sysinit();
    const_class = signal_class("zbconst", reinterpret_cast<method>(const_new),
                               reinterpret_cast<method>(const_dsp64));
    add_class = signal_class("zbadd", reinterpret_cast<method>(add_new),
                             reinterpret_cast<method>(add_dsp64));
}

void send(t_object *x, const char *selector, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    typedmess(x, gensym(selector), 1, &a);
}

t_object *box(t_object *patcher, const char *text)
{
    return newobject_fromboxtext(patcher, text);
}

void connect(t_object *patcher, t_object *from, int32_t outlet, t_object *to, int32_t inlet)
{
    t_atom av[4];
    atom_setobj(&av[0], from);
    atom_setlong(&av[1], outlet);
    atom_setobj(&av[2], to);
    atom_setlong(&av[3], inlet);
    t_atom result;
    object_method_typed(patcher, gensym("connect"), 4, av, &result);
}

// A constant into a row of adders (each adds the constant to the one before), to soundout~.
t_object *adder_patcher(int adders)
{
    t_object *p = benchpatcher_new();
    t_object *source = box(p, "zbconst 0.001");
    t_object *last = source;
    // The first adder gets the constant on both inlets and gives 0.002, the second gives 0.003 and
    // the hundredth 0.101. With adders at 0 the loop does nothing and the constant feeds soundout~
    // directly.
    for (int i = 0; i < adders; ++i) {
        t_object *add = box(p, "zbadd");
        connect(p, last, 0, add, 0);
        connect(p, source, 0, add, 1);
        last = add;
    }
    t_object *out = box(p, "soundout~ 1 2");
    connect(p, last, 0, out, 0);
    return p;
}

// Good for a single start, since done is never set back to false. It must outlive the hook that
// points to it.
struct Idle {
    std::mutex mutex;
    std::condition_variable signal;
    bool done = false;
    static void hook(t_object *, int32_t phase, void *user) noexcept
    {
        if (phase != 2) return;
        auto *i = static_cast<Idle *>(user);
        // Setting done under the mutex means wait cannot miss it between testing the flag and
        // going to sleep.
        std::lock_guard<std::mutex> lock(i->mutex);
        i->done = true;
        i->signal.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        signal.wait(lock, [this] { return done; });
    }
};

// Audio on, with the driver's thread idle after limit vectors; null when no driver opens.
t_drv_header *audio_on(Idle *idle, t_atom_long limit)
{
    t_dspobject *dsp = zolaudio_dsp();
    send(&dsp->d_ob, "vs", 64);
    typedmess(&dsp->d_ob, gensym("open"), 0, nullptr);
    t_object *d = dsp->d_driver;
    if (!d) return nullptr;
    send(d, "timing", 1);
    // The limit and the hook are in place before start, as wait below returns only once the hook
    // has seen phase 2. The hook keeps pointing at idle after this function returns, until
    // audio_off clears it.
    send(d, "limit", limit);
    object_method(d, gensym("sethook"), reinterpret_cast<void *>(&Idle::hook), idle);
    typedmess(&dsp->d_ob, gensym("start"), 0, nullptr);
    idle->wait();
    return reinterpret_cast<t_drv_header *>(d);
}

void audio_off()
{
    t_dspobject *dsp = zolaudio_dsp();
    typedmess(&dsp->d_ob, gensym("stop"), 0, nullptr);
    object_method(dsp->d_driver, gensym("sethook"), nullptr, nullptr);
    send(dsp->d_driver, "timing", 0);  // the settings a driver leaves behind are the defaults
    t_atom name;
    atom_setsym(&name, gensym("drv_null"));
    typedmess(&dsp->d_ob, gensym("driver"), 1, &name);  // the driver goes; the next run makes one
}

void run_vectors(benchmark::State &state, int adders)
{
    classes_once();
    // A negative count builds no patcher at all, which is the empty chain; 0 would still make a
    // constant and a soundout~.
    t_object *p = adders >= 0 ? adder_patcher(adders) : nullptr;
    Idle idle;
    t_drv_header *h = audio_on(&idle, 1);
    if (!h) {
        state.SkipWithError("no driver opened");
        if (p) object_free(p);
        return;
    }
    t_object *driver = &h->d_ob;
    for (auto _ : state) {
        sys_setprocessflag(1);
        h->vector_callback(driver, 64);
        // The clearing is inside the timed body, so it counts towards the figure, and each later
        // vector finds the outputs at zero.
        for (int32_t ch = 0; ch < h->d_numoutputs; ++ch)
            for (int32_t k = 0; k < 64; ++k) h->d_outputs[ch][k] = 0.0;
        sys_setprocessflag(0);
        benchmark::ClobberMemory();
    }
    // Audio stops and the hook is cleared while the patcher and idle still exist; only then are
    // the patcher's objects freed.
    audio_off();
    if (p) object_free(p);
}

void BM_EngineEmptyChainVector(benchmark::State &state)
{
    run_vectors(state, -1);
}
ZOL_BENCH_TARGET(BM_EngineEmptyChainVector, "under 1 us per vector");
BENCHMARK(BM_EngineEmptyChainVector);

void BM_EngineHundredAddersVector(benchmark::State &state)
{
    run_vectors(state, 100);
}
ZOL_BENCH_TARGET(BM_EngineHundredAddersVector, "under 20 us per vector");
BENCHMARK(BM_EngineHundredAddersVector);

// Allocations between the first and the last of 1,000 vectors, counted on the audio thread.
struct Counted {
    std::atomic<long> first{-1};
    std::atomic<long> last{-1};
    Idle idle;
    static void hook(t_object *d, int32_t phase, void *user) noexcept
    {
        auto *c = static_cast<Counted *>(user);
        long now = allocations.load(std::memory_order_relaxed);
        // first begins at -1, below any count, so only the earliest phase 0 call fills it, while
        // each phase 1 call overwrites last. With 5000 at the first vector's start and 5003 at the
        // last one's end, the result is 3.
        if (phase == 0 && c->first.load(std::memory_order_relaxed) < 0)
            c->first.store(now, std::memory_order_relaxed);
        if (phase == 1) c->last.store(now, std::memory_order_relaxed);
        // Runs after the samples are stored: the mutex taken here at phase 2 is what makes the
        // relaxed values visible to the thread leaving wait.
        Idle::hook(d, phase, &c->idle);
    }
};

void BM_EngineVectorBlocks(benchmark::State &state)
{
    classes_once();
    t_object *p = adder_patcher(100);
    t_dspobject *dsp = zolaudio_dsp();
    long blocks = 0;
    for (auto _ : state) {
        // A new Counted for each run, because both first and the idle flag work only once.
        Counted counted;
        send(&dsp->d_ob, "vs", 64);
        typedmess(&dsp->d_ob, gensym("open"), 0, nullptr);
        t_object *d = dsp->d_driver;
        if (!d) {
            state.SkipWithError("no driver opened");
            break;
        }
        send(d, "timing", 1);
        send(d, "limit", 1000);
        object_method(d, gensym("sethook"), reinterpret_cast<void *>(&Counted::hook), &counted);
        typedmess(&dsp->d_ob, gensym("start"), 0, nullptr);
        counted.idle.wait();
        audio_off();
        // Read after audio_off, so the hook can no longer change either value.
        blocks = counted.last.load() - counted.first.load();
    }
    state.counters["blocks"] = static_cast<double>(blocks);
    object_free(p);
}
ZOL_BENCH_TARGET(BM_EngineVectorBlocks, "blocks = 0");
// The count is fixed because one iteration is already a full open, 1,000 vectors and a close.
BENCHMARK(BM_EngineVectorBlocks)->Iterations(3);

}  // namespace

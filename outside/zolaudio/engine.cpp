// SPDX-License-Identifier: GPL-3.0-or-later
/* The engine: the DSP object bound to "dsp", audio on and off, the one driver object it makes
   by class name, and the per-vector call the driver makes on its audio thread. The chain and
   the driver are only changed while the driver is stopped, so the audio thread reads them
   without a lock. */
#include <atomic>
#include <cstring>
#include <vector>

#include "outside/zolaudio/zolaudio_internal.h"
#include "zol_binbuf.h"
#include "zol_post.h"

using namespace zolaudio;

namespace {

// Timecode and floating-point control records the audio status object reads.
struct TimecodeRecord {
    double rate;
    uint32_t counts[5];
    int32_t last;
};
struct ControlWordRecord {
    int32_t word;
    int32_t counters[6];
    void *qelem;
};

struct Engine {
    t_dspobject *dsp = nullptr;
    Chain *chain = nullptr;
    std::atomic<int32_t> on{0};
    std::atomic<int32_t> processing{0};
    std::atomic<t_drv_header *> running{nullptr};
    TimecodeRecord timecode{1.0, {0, 0, 0, 0, 0}, 0};
    ControlWordRecord controlword{0x9001F, {0, 0, 0, 0, 0, 0}, nullptr};
};

Engine &engine()
{
    static Engine e;
    return e;
}

t_drv_header *driver_header()
{
    t_dspobject *dsp = engine().dsp;
    return dsp ? reinterpret_cast<t_drv_header *>(dsp->d_driver) : nullptr;
}

void vector_callback(t_object *, int32_t vectorsize) noexcept
{
    Engine &e = engine();
    if (!e.on.load(std::memory_order_acquire) || !e.chain) return;
    chain_run(e.chain, vectorsize);
}

// Tells every audio status object that the engine's state changed.
void notify_status_objects()
{
    t_object *head = gensym("##audiostatus_head##")->s_thing;
    if (!head) return;
    t_object *x = *reinterpret_cast<t_object **>(head);
    for (int guard = 0; x && guard < 100000 && !object_isnogood(x); ++guard) {
        object_method(x, gensym("update"));
        x = static_cast<t_object *>(object_method(x, gensym("next")));
    }
}

t_object *make_driver(t_symbol *name, bool info_only)
{
    t_atom device;
    atom_setsym(&device, engine().dsp->d_subdevice);
    return static_cast<t_object *>(
        object_new_typed(gensym("box"), name, info_only ? 0 : 1, info_only ? nullptr : &device));
}

void free_driver()
{
    t_dspobject *dsp = engine().dsp;
    if (!dsp->d_driver) return;
    t_object *driver = dsp->d_driver;
    dsp->d_driver = nullptr;
    object_free(driver);
}

bool open_driver()
{
    t_dspobject *dsp = engine().dsp;
    if (dsp->d_driver) return true;
    dsp->d_driver = make_driver(dsp->d_drivername, false);
    if (!dsp->d_driver) {
        object_error(&dsp->d_ob, "unable to open the audio driver %s", dsp->d_drivername->s_name);
        return false;
    }
    t_drv_header *h = driver_header();
    int32_t rate = dsp->d_nodriver_sr, size = dsp->d_nodriver_iovs;
    if (rate > 0) object_method(dsp->d_driver, gensym("setsr"), &rate);
    if (size > 0) object_method(dsp->d_driver, gensym("setvs"), &size);
    h->vector_callback = vector_callback;
    return true;
}

void call_driver(const char *selector)
{
    if (t_object *driver = engine().dsp->d_driver) object_method(driver, gensym(selector));
}

void attr_dspstate(t_dspobject *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0 && atom_getlong(av)) engine_start();
    else engine_stop();
}

void dsp_int(t_dspobject *, t_atom_long n) noexcept
{
    if (n) engine_start();
    else engine_stop();
}

void dsp_start(t_dspobject *) noexcept
{
    engine_start();
}

void dsp_stop(t_dspobject *) noexcept
{
    engine_stop();
}

// A driver asks for a new start: its device set or options changed.
void dsp_reset(t_dspobject *) noexcept
{
    bool was_on = engine().on.load(std::memory_order_acquire) != 0;
    engine_stop();
    free_driver();
    if (was_on) engine_start();
}

void dsp_prefsr(t_dspobject *x, int32_t rate) noexcept
{
    if (rate > 0) x->d_nodriver_sr = rate;
}

void dsp_getsr(t_dspobject *, double *rate) noexcept
{
    if (rate) *rate = sys_getsr();
}

void dsp_sr(t_dspobject *x, t_atom_long rate) noexcept
{
    if (rate > 0) x->d_nodriver_sr = static_cast<int32_t>(rate);
}

void dsp_vs(t_dspobject *x, t_atom_long size) noexcept
{
    if (size > 0) x->d_nodriver_iovs = x->d_nodriver_sigvs = static_cast<int32_t>(size);
}

void dsp_driver(t_dspobject *x, t_symbol *name) noexcept
{
    if (!name || name == gensym("")) return;
    bool was_on = engine().on.load(std::memory_order_acquire) != 0;
    engine_stop();
    free_driver();
    x->d_drivername = name;
    if (was_on) engine_start();
}

void dsp_open(t_dspobject *) noexcept
{
    open_driver();
}

void dsp_status(t_dspobject *x) noexcept
{
    t_drv_header *h = driver_header();
    object_post(&x->d_ob, "audio %s, driver %s, sampling rate %g, vector size %d",
                sys_getdspstate() ? "on" : "off", x->d_drivername->s_name, sys_getsr(),
                h ? h->d_vectorsize : x->d_nodriver_iovs);
}

// The driver's preference lines, each "#AD" key value.
void dsp_saveprefs(t_dspobject *x, t_binbuf *b) noexcept
{
    if (!b) return;
    bool made = !x->d_driver;
    t_object *driver = made ? make_driver(x->d_drivername, true) : x->d_driver;
    if (!driver) return;
    object_method(driver, gensym("saveprefs"), b);
    if (made) object_free(driver);
}

void replay_line(t_dspobject *x, const std::vector<t_atom> &line)
{
    if (line.size() < 2 || atom_gettype(&line[0]) != atomtype_sym ||
        atom_getsym(&line[0]) != gensym("#AD") || atom_gettype(&line[1]) != atomtype_sym)
        return;
    t_symbol *key = atom_getsym(&line[1]);
    if (!typedmess_lookup(x->d_driver, key, 1)) {
        object_warn(&x->d_ob, "audio driver %s: unknown setting %s", x->d_drivername->s_name,
                    key->s_name);
        return;
    }
    std::vector<t_atom> values(line.begin() + 2, line.end());
    typedmess(x->d_driver, key, static_cast<int32_t>(values.size()), values.data());
}

// Saved "#AD" lines handed back to the driver as typed messages, one line at a time.
void dsp_loadprefs(t_dspobject *x, t_binbuf *b) noexcept
{
    if (!b || !open_driver()) return;
    try {
        std::vector<t_atom> line;
        t_atom_long typepos = 0, valuepos = 0;
        t_atom a;
        while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) {
            if (atom_gettype(&a) == atomtype_semi) {
                replay_line(x, line);
                line.clear();
                continue;
            }
            line.push_back(a);
        }
        replay_line(x, line);
    } catch (...) {
        object_error(&x->d_ob, "out of memory reading audio settings");
    }
}

t_class *dsp_class()
{
    t_class *c = class_new("dsp", nullptr, nullptr, sizeof(t_dspobject), nullptr, 0);
    class_addmethod(c, reinterpret_cast<method>(attr_dspstate), "attr_dspstate", ZOL_ARG_GIMME,
                    0);
    class_addmethod(c, reinterpret_cast<method>(dsp_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_start), "start", 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_stop), "stop", 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_reset), "reset", ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_prefsr), "prefsr", ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_getsr), "getsr", ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_sr), "sr", ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_vs), "vs", ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_driver), "driver", ZOL_ARG_SYM, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_status), "status", 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_open), "open", 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_saveprefs), "saveprefs", ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_loadprefs), "loadprefs", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

}  // namespace

namespace zolaudio {

t_drv_header *engine_running_driver()
{
    return engine().running.load(std::memory_order_acquire);
}

void engine_start()
{
    Engine &e = engine();
    if (!e.dsp || e.on.load(std::memory_order_acquire) || !open_driver()) return;
    t_drv_header *h = driver_header();
    bool loop = false;
    e.chain = chain_build(h->d_vectorsize, h->d_samplerate, &loop);
    if (!e.chain) {
        if (loop) object_error(&e.dsp->d_ob, "signal cords form a loop: audio stays off");
        else object_error(&e.dsp->d_ob, "out of memory building the signal chain");
        return;
    }
    h->d_signalvectorsize = h->d_vectorsize;
    e.running.store(h, std::memory_order_release);
    e.on.store(1, std::memory_order_release);
    call_driver("start");
    notify_status_objects();
}

void engine_stop()
{
    Engine &e = engine();
    if (!e.dsp || !e.on.load(std::memory_order_acquire)) return;
    e.on.store(0, std::memory_order_release);
    call_driver("stop");  // returns once the audio thread is done with the chain
    e.running.store(nullptr, std::memory_order_release);
    chain_free(e.chain);
    e.chain = nullptr;
    notify_status_objects();
}

void engine_with_chain_stopped(void (*fn)(Chain *chain, t_object *x), t_object *x)
{
    Engine &e = engine();
    if (!e.on.load(std::memory_order_acquire) || !chain_has(e.chain, x)) return;
    call_driver("stop");
    fn(e.chain, x);
    call_driver("start");
}

}  // namespace zolaudio

void *z_sysinit(void) noexcept
{
    Engine &e = engine();
    if (e.dsp) return e.dsp;
    static t_class *c = dsp_class();
    e.dsp = static_cast<t_dspobject *>(object_alloc(c));
    if (!e.dsp) return nullptr;
    e.dsp->d_drivername = gensym("drv_null");
    e.dsp->d_subdevice = gensym("");
    e.dsp->d_nodriver_sr = 44100;
    e.dsp->d_nodriver_iovs = e.dsp->d_nodriver_sigvs = 64;
    e.dsp->d_cpulimit = 1.0;
    e.dsp->d_cpuscale = 1.0;
    gensym("dsp")->s_thing = &e.dsp->d_ob;
    gensym("#DI2")->s_thing = &e.dsp->d_ob;
    gensym("__#austc__")->s_thing = reinterpret_cast<t_object *>(&e.timecode);
    gensym("##controlfp_info##")->s_thing = reinterpret_cast<t_object *>(&e.controlword);
    return e.dsp;
}

t_dspobject *zolaudio_dsp(void) noexcept
{
    return engine().dsp;
}

float sys_getsr(void) noexcept
{
    t_dspobject *dsp = engine().dsp;
    if (!dsp) return 44100.0f;
    t_drv_header *h = driver_header();
    if (h && h->d_samplerate > 0) return static_cast<float>(h->d_samplerate);
    return static_cast<float>(dsp->d_nodriver_sr);
}

int32_t sys_getblksize(void) noexcept
{
    t_dspobject *dsp = engine().dsp;
    if (!dsp) return 64;
    t_drv_header *h = driver_header();
    return h && h->d_vectorsize > 0 ? h->d_vectorsize : dsp->d_nodriver_iovs;
}

int32_t sys_getdspstate(void) noexcept
{
    return engine().on.load(std::memory_order_acquire);
}

int32_t sys_getdspobjdspstate(t_object *x) noexcept
{
    Engine &e = engine();
    return e.on.load(std::memory_order_acquire) && chain_has(e.chain, x) ? 1 : 0;
}

void sys_setprocessflag(int32_t on) noexcept
{
    engine().processing.store(on ? 1 : 0, std::memory_order_release);
}

int32_t sys_getprocessflag(void) noexcept
{
    return engine().processing.load(std::memory_order_acquire);
}

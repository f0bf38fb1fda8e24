// SPDX-License-Identifier: GPL-3.0-or-later
/* The engine: the DSP object bound to "dsp", audio on and off, the one driver object it makes
   by class name, and the per-vector call the driver makes on its audio thread. The chain and
   the driver are only changed while the driver is stopped, so the audio thread reads them
   without a lock. A patch that changes while audio runs (signal objects made, freed, cords
   made or cut) has its chain built again once per pass of the main queue, however many
   changes came in it. A driver's "#AD" settings are saved in the preferences folder when the
   driver goes and at quit, and handed back to the next driver object of its class. */
#include <atomic>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "outside/zolaudio/zolaudio_internal.h"
#include "zol_binbuf.h"
#include "zol_clock.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_systimer.h"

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

constexpr double load_period_ms = 250.0;

/* The DSP object with the engine's own words after the fields others read; kept there, they
   stay reachable through "dsp" for as long as the process runs. */
struct DspRecord {
    t_dspobject dsp;
    t_qelem *rebuild;
    t_qelem *tell_overlimit;
    t_clock *load_clock;
};

struct Engine {
    t_dspobject *dsp = nullptr;
    Chain *chain = nullptr;
    std::atomic<bool> overlimit{false};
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

DspRecord *record(Engine &e)
{
    return reinterpret_cast<DspRecord *>(e.dsp);
}

t_drv_header *driver_header()
{
    t_dspobject *dsp = engine().dsp;
    return dsp ? reinterpret_cast<t_drv_header *>(dsp->d_driver) : nullptr;
}

/* The rounding bits of the control word (its record keeps the layout status objects know:
   0 nearest, 0x100 down, 0x200 up, 0x300 toward zero) set the audio thread's rounding, the
   arithmetic they govern. Exception masks stay as they are (unmasked exceptions would trap)
   and the precision bits mean nothing to 64-bit SSE arithmetic. */
void apply_rounding(Engine &e)
{
    static thread_local int32_t applied = -1;
    int32_t bits =
        std::atomic_ref<int32_t>(e.controlword.word).load(std::memory_order_relaxed) & 0x300;
    if (bits == applied) return;
    applied = bits;
    static const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    fesetround(modes[bits >> 8]);
}

/* The chain's share of the vector's time goes to the DSP object's raw measure; past the limit
   (times the scale) a flag tells the main side, which alone sends messages. */
void vector_callback(t_object *driver, int32_t vectorsize) noexcept
{
    Engine &e = engine();
    if (!e.on.load(std::memory_order_acquire) || !e.chain) return;
    apply_rounding(e);
    double began = systimer_hirestime();
    chain_run(e.chain, vectorsize);
    double rate = reinterpret_cast<t_drv_header *>(driver)->d_samplerate;
    if (rate <= 0 || vectorsize <= 0) return;
    double load = (systimer_hirestime() - began) * rate / (1000.0 * vectorsize);
    std::atomic_ref<double>(e.dsp->d_cpuraw).store(load, std::memory_order_relaxed);
    double scale = std::atomic_ref<double>(e.dsp->d_cpuscale).load(std::memory_order_relaxed);
    double limit = std::atomic_ref<double>(e.dsp->d_cpulimit).load(std::memory_order_relaxed);
    if (load * scale > limit) e.overlimit.store(true, std::memory_order_relaxed);
}

// The scheduler's look at the load while audio runs; the status objects hear on the main queue.
void watch_load(void *) noexcept
{
    Engine &e = engine();
    if (!e.on.load(std::memory_order_acquire)) return;
    if (e.overlimit.exchange(false, std::memory_order_relaxed))
        qelem_set(record(e)->tell_overlimit);
    clock_fdelay(record(e)->load_clock, load_period_ms);
}

void tell_overlimit(void *) noexcept
{
    status_notify("overlimit");
}

t_object *make_driver(t_symbol *name, bool info_only)
{
    t_atom device;
    atom_setsym(&device, engine().dsp->d_subdevice);
    return static_cast<t_object *>(
        object_new_typed(gensym("box"), name, info_only ? 0 : 1, info_only ? nullptr : &device));
}

// The driver's saved lines live in the preferences folder, one file per driver class.
void prefs_name(t_symbol *driver, char *out, size_t size)
{
    snprintf(out, size, "audio@%s.txt", driver->s_name);
}

void write_driver_prefs(t_dspobject *x)
{
    int16_t folder = 0;
    if (!x->d_driver || preferences_path("", 1, &folder) != 0) return;
    t_binbuf *b = binbuf_new();
    if (!b) return;
    object_method(x->d_driver, gensym("saveprefs"), b);
    char name[512];
    prefs_name(object_classname(x->d_driver), name, sizeof name);
    if (binbuf_count(b) > 0) binbuf_write(b, name, folder, 0);
    object_free(b);
}

void dsp_loadprefs(t_dspobject *x, t_binbuf *b) noexcept;

// Nothing without a file: a driver that was never set up keeps its defaults.
void read_driver_prefs(t_dspobject *x)
{
    int16_t folder = 0;
    char name[512];
    prefs_name(object_classname(x->d_driver), name, sizeof name);
    t_extfileinfo info;
    if (preferences_path("", 0, &folder) != 0 || path_fileinfo(name, folder, &info) != 0) return;
    t_binbuf *b = binbuf_new();
    if (!b) return;
    if (binbuf_read(b, name, folder, 0) == 0) dsp_loadprefs(x, b);
    object_free(b);
}

void free_driver()
{
    t_dspobject *dsp = engine().dsp;
    if (!dsp->d_driver) return;
    write_driver_prefs(dsp);
    t_object *driver = dsp->d_driver;
    dsp->d_driver = nullptr;
    object_free(driver);
    status_tables_fill(dsp);
    status_notify("reset");
}

bool open_driver()
{
    t_dspobject *dsp = engine().dsp;
    if (dsp->d_driver) return true;
    if (dsp->d_drivername == gensym("")) return false;  // "no driver" was chosen
    status_driverlist_fill(dsp);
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
    read_driver_prefs(dsp);
    status_tables_fill(dsp);
    status_notify("reset");
    return true;
}

void call_driver(const char *selector)
{
    if (t_object *driver = engine().dsp->d_driver) object_method(driver, gensym(selector));
}

// Also what quitting sends: the driver's settings are kept for the next run.
void attr_dspstate(t_dspobject *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0 && atom_getlong(av)) {
        engine_start();
        return;
    }
    engine_stop();
    write_driver_prefs(x);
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

// A driver asks for a new start: its device set or options changed. The same driver is read
// again (channels, options, choices); audio that ran runs again.
void dsp_reset(t_dspobject *x) noexcept
{
    bool was_on = engine().on.load(std::memory_order_acquire) != 0;
    engine_stop();
    call_driver("reset");
    status_tables_fill(x);
    status_notify("reset");
    if (was_on) engine_start();
}

// The driver's own settings window, where it has one.
void dsp_setup(t_dspobject *x) noexcept
{
    if (x->d_driver) typedmess(x->d_driver, gensym("setup"), 0, nullptr);
}

void dsp_prefsr(t_dspobject *x, int32_t rate) noexcept
{
    if (rate > 0) x->d_nodriver_sr = rate;
}

void dsp_getsr(t_dspobject *, double *rate) noexcept
{
    if (rate) *rate = sys_getsr();
}

// A setting the open driver takes at once, audio pausing around it; the next driver opened
// is given it as well.
void apply_to_driver(t_dspobject *x, const char *selector, int32_t value)
{
    if (!x->d_driver) return;
    bool was_on = engine().on.load(std::memory_order_acquire) != 0;
    engine_stop();
    object_method(x->d_driver, gensym(selector), &value);
    status_notify("update");
    if (was_on) engine_start();
}

void dsp_sr(t_dspobject *x, t_atom_long rate) noexcept
{
    if (rate <= 0 || rate > INT32_MAX) return;
    x->d_nodriver_sr = static_cast<int32_t>(rate);
    apply_to_driver(x, "setsr", x->d_nodriver_sr);
}

// The engine's signal vectors are the driver's: "vs", "iovs" and "sigvs" set both.
void dsp_vs(t_dspobject *x, t_atom_long size) noexcept
{
    if (size <= 0 || size > INT32_MAX) return;
    x->d_nodriver_iovs = x->d_nodriver_sigvs = static_cast<int32_t>(size);
    apply_to_driver(x, "setvs", x->d_nodriver_iovs);
}

// Menu item i of the driver's option n, through the typed message the option names.
void dsp_setoption(t_dspobject *x, t_atom_long n, t_atom_long i) noexcept
{
    if (!x->d_driver || n < 0 || n >= x->d_numoptions || i < 0) return;
    if (i >= x->d_options[n].o_count || !x->d_options[n].o_message) return;
    t_atom item;
    atom_setlong(&item, i);
    bool was_on = engine().on.load(std::memory_order_acquire) != 0;
    engine_stop();  // the tables the audio thread reads are made again
    typedmess(x->d_driver, x->d_options[n].o_message, 1, &item);
    status_tables_fill(x);
    status_notify("update");
    if (was_on) engine_start();
}

t_atom_long dsp_xgetoption(t_dspobject *x, t_atom_long n) noexcept
{
    int32_t item = 0;
    if (x->d_driver && n >= 0 && n < x->d_numoptions)
        object_method(x->d_driver, gensym("getoption"), reinterpret_cast<void *>(n), &item);
    return item;
}

// "setdriver" name sub-device: the empty name leaves no driver, and audio off.
void dsp_setdriver(t_dspobject *x, t_symbol *name, t_symbol *subdevice) noexcept
{
    t_symbol *empty = gensym("");
    bool was_on = engine().on.load(std::memory_order_acquire) != 0;
    engine_stop();
    free_driver();
    x->d_drivername = name ? name : empty;
    x->d_subdevice = subdevice ? subdevice : empty;
    if (was_on && x->d_drivername != empty) engine_start();
}

void dsp_takeover(t_dspobject *x, t_atom_long on) noexcept
{
    x->d_takeover = on ? 1 : 0;
}

void dsp_optimize(t_dspobject *x, t_atom_long on) noexcept
{
    x->d_optimize = on ? 1 : 0;
}

// Percent of each vector's time the chain may take before status objects are told.
void dsp_cpulimit(t_dspobject *x, t_atom_long percent) noexcept
{
    double limit = percent > 0 ? static_cast<double>(percent) / 100.0 : 1.0;
    std::atomic_ref<double>(x->d_cpulimit).store(limit, std::memory_order_relaxed);
}

// Logical channel n (from 1) plays on, or records from, device channel i (from 1; 0 none).
void remap(t_dspobject *x, int16_t *table, int32_t channels, t_atom_long n, t_atom_long i)
{
    if (!table || n < 1 || n > x->d_numlogical || i < 0 || i > channels) return;
    std::atomic_ref<int16_t>(table[n - 1]).store(static_cast<int16_t>(i - 1),
                                                 std::memory_order_relaxed);
}

void dsp_inremap(t_dspobject *x, t_atom_long n, t_atom_long i) noexcept
{
    t_drv_header *h = driver_header();
    remap(x, x->d_inrouting, h ? h->d_numinputs : 0, n, i);
}

void dsp_outremap(t_dspobject *x, t_atom_long n, t_atom_long i) noexcept
{
    t_drv_header *h = driver_header();
    remap(x, x->d_outrouting, h ? h->d_numoutputs : 0, n, i);
}

// No outside time code reaches this engine: the request is taken and nothing follows.
void dsp_timecode(t_dspobject *, t_atom_long) noexcept {}

// A status object in override mode names the setting and gives its number (two for the
// routing): the DSP object's own method of it. Other names are refused.
void dsp_override(t_dspobject *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    static const char *const one[] = {"iovs", "sr", "sigvs", "takeover", "optimize", "cpulimit",
                                      "timecode"};
    static const char *const two[] = {"inremap", "outremap"};
    if (ac < 2 || atom_gettype(av) != atomtype_sym) return;
    t_symbol *name = atom_getsym(av);
    method m = zgetfn(&x->d_ob, name);
    if (!m) return;
    for (const char *known : one)
        if (name == gensym(known))
            return reinterpret_cast<void (*)(t_dspobject *, t_atom_long)>(m)(
                x, atom_getlong(av + 1));
    for (const char *known : two)
        if (name == gensym(known) && ac >= 3)
            return reinterpret_cast<void (*)(t_dspobject *, t_atom_long, t_atom_long)>(m)(
                x, atom_getlong(av + 1), atom_getlong(av + 2));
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

// As the driver answers for itself when one is open.
void dsp_status(t_dspobject *x) noexcept
{
    float rate = static_cast<float>(x->d_nodriver_sr);
    int32_t size = x->d_nodriver_iovs;
    if (x->d_driver) {
        object_method(x->d_driver, gensym("getsr"), &rate);
        object_method(x->d_driver, gensym("getvs"), &size);
    }
    object_post(&x->d_ob, "audio %s, driver %s, sampling rate %g, vector size %d",
                sys_getdspstate() ? "on" : "off", x->d_drivername->s_name,
                static_cast<double>(rate), size);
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
    t_class *c = class_new("dsp", nullptr, nullptr, sizeof(DspRecord), nullptr, 0);
    class_addmethod(c, reinterpret_cast<method>(attr_dspstate), "attr_dspstate", ZOL_ARG_GIMME,
                    0);
    class_addmethod(c, reinterpret_cast<method>(dsp_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_start), "start", 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_stop), "stop", 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_reset), "reset", ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_prefsr), "prefsr", ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_getsr), "getsr", ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_sr), "sr", ZOL_ARG_LONG, 0);
    for (const char *size : {"vs", "iovs", "sigvs"})
        class_addmethod(c, reinterpret_cast<method>(dsp_vs), size, ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_setoption), "setoption", ZOL_ARG_LONG,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_xgetoption), "xgetoption", ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_setdriver), "setdriver", ZOL_ARG_SYM,
                    ZOL_ARG_SYM, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_takeover), "takeover", ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_optimize), "optimize", ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_cpulimit), "cpulimit", ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_inremap), "inremap", ZOL_ARG_LONG,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_outremap), "outremap", ZOL_ARG_LONG,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_timecode), "timecode", ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_override), "override", ZOL_ARG_GIMME, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_driver), "driver", ZOL_ARG_SYM, 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_status), "status", 0);
    class_addmethod(c, reinterpret_cast<method>(dsp_setup), "setup", 0);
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

namespace {

// Builds the chain for the driver's rate and size; false, with the reason posted, when none.
bool build_chain(Engine &e, t_drv_header *h)
{
    if (h->d_outputused)
        std::memset(h->d_outputused, 0, sizeof(int32_t) * static_cast<size_t>(h->d_numoutputs));
    bool loop = false;
    e.chain = chain_build(h->d_vectorsize, h->d_samplerate, &loop);
    if (e.chain) {
        chain_sizes(e.chain, &e.dsp->d_info[0], &e.dsp->d_info[1]);
        return true;
    }
    if (loop) object_error(&e.dsp->d_ob, "signal cords form a loop: audio stays off");
    else object_error(&e.dsp->d_ob, "out of memory building the signal chain");
    return false;
}

// Audio off with the driver already stopped: the chain goes, status objects hear it.
void turn_off(Engine &e)
{
    e.running.store(nullptr, std::memory_order_release);
    chain_free(e.chain);
    e.chain = nullptr;
    status_notify("update");
}

}  // namespace

void engine_start()
{
    Engine &e = engine();
    if (!e.dsp || e.on.load(std::memory_order_acquire) || !open_driver()) return;
    t_drv_header *h = driver_header();
    e.running.store(h, std::memory_order_release);  // dsp64 marks the outputs it plays on
    if (!build_chain(e, h)) {
        e.running.store(nullptr, std::memory_order_release);
        return;
    }
    h->d_signalvectorsize = h->d_vectorsize;
    e.overlimit.store(false, std::memory_order_relaxed);
    e.on.store(1, std::memory_order_release);
    call_driver("start");
    clock_fdelay(record(e)->load_clock, load_period_ms);
    status_notify("update");
}

void engine_stop()
{
    Engine &e = engine();
    if (!e.dsp || !e.on.load(std::memory_order_acquire)) return;
    e.on.store(0, std::memory_order_release);
    call_driver("stop");  // returns once the audio thread is done with the chain
    clock_unset(record(e)->load_clock);
    turn_off(e);
}

// The main queue's step after the patch changed: the chain again, the driver paused around it.
static void engine_rebuild(void *) noexcept
{
    Engine &e = engine();
    if (!e.on.load(std::memory_order_acquire)) return;
    call_driver("stop");
    chain_free(e.chain);
    e.chain = nullptr;
    if (!build_chain(e, driver_header())) {
        e.on.store(0, std::memory_order_release);
        turn_off(e);
        return;
    }
    call_driver("start");
}

void engine_chain_changed()
{
    Engine &e = engine();
    if (e.dsp && e.on.load(std::memory_order_acquire)) qelem_set(record(e)->rebuild);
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
    record(e)->rebuild = qelem_new(nullptr, reinterpret_cast<method>(engine_rebuild));
    record(e)->tell_overlimit = qelem_new(nullptr, reinterpret_cast<method>(tell_overlimit));
    record(e)->load_clock = clock_new(nullptr, reinterpret_cast<method>(watch_load));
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

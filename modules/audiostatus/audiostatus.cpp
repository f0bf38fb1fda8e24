// SPDX-License-Identifier: GPL-3.0-or-later
/* The "audiostatus" box: watches and changes one setting of the audio engine, named by its
   first argument. Menu-like settings fill a menu through the left outlet ("clear", "append")
   and report the chosen item as "set n"; the value itself goes out of the right outlet.
   Numbers at the left inlet choose a menu item, at the right inlet set the value. Everything
   reads and writes the DSP object bound to "dsp", without a lock, on the thread that sends
   the message; with nothing bound the box does nothing (menus only clear). All instances form
   one list whose head is bound to "##audiostatus_head##", through which the engine sends
   "reset", "update" and "overlimit". */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_attr.h"
#include "zol_audio.h"
#include "zol_clock.h"
#include "zol_inout.h"
#include "zol_post.h"
#include "zol_sched.h"

namespace {

enum Keyword : int32_t {
    k_cpu, k_iovs, k_sr, k_sigvs, k_driver, k_option, k_info, k_switch, k_takeover, k_input,
    k_output, k_optionname, k_cpulimit, k_optimize, k_numinputs, k_numoutputs, k_overdrive,
    k_timecode, k_latency, k_controlfp, k_count
};

constexpr const char *keywords[k_count] = {
    "cpu",         "iovs",     "sr",       "sigvs",     "driver",     "option",    "info",
    "switch",      "takeover", "input",    "output",    "optionname", "cpulimit",  "optimize",
    "numinputs",   "numoutputs", "overdrive", "timecode", "latency",  "controlfp"};

struct t_audiostatus {
    t_object ob;
    t_symbol *keyword;
    int32_t index;
    int32_t n;
    t_audiostatus *next;
    void *value_outlet;  // right
    void *menu_outlet;   // left
    int32_t override_flag;
    t_clock *cpulimit_clock;
    int32_t last_state;
};

/* The engine's records behind "__#austc__" and "##controlfp_info##". */
struct timecode_record {
    double rate;
    uint32_t counts[5];
    int32_t last;
};

struct controlfp_record {
    int32_t word;
    int32_t counters[6];
    void *qelem;
};

// Control-word bits in the layout the record keeps.
constexpr int32_t rounding_bits = 0x300;
constexpr int32_t precision_bits = 0x30000;
constexpr int32_t default_cleared = 0x7FCE0;
constexpr int32_t default_set = 0x8031F;

t_class *status_class = nullptr;
t_audiostatus *head = nullptr;  // main thread
timecode_record own_timecode = {1.0, {0, 0, 0, 0, 0}, 0};
t_symbol *sym_set, *sym_clear, *sym_append, *sym_empty, *sym_none, *sym_off, *sym_on,
    *sym_override, *sym_list;

t_dspobject *dsp()
{
    return reinterpret_cast<t_dspobject *>(gensym("dsp")->s_thing);
}

t_drv_header *driver_of(const t_dspobject *d)
{
    return d && d->d_driver ? reinterpret_cast<t_drv_header *>(d->d_driver) : nullptr;
}

controlfp_record *controlfp()
{
    return reinterpret_cast<controlfp_record *>(gensym("##controlfp_info##")->s_thing);
}

bool is_controlfp(const t_audiostatus *x)
{
    return x->index == k_controlfp && controlfp();
}

// ---------------------------------------------------------------- sending

void send_set(t_audiostatus *x, t_atom_long v)
{
    t_atom a;
    atom_setlong(&a, v);
    outlet_anything(static_cast<t_outlet *>(x->menu_outlet), sym_set, 1, &a);
}

void send_value(t_audiostatus *x, t_atom_long v)
{
    outlet_int(static_cast<t_outlet *>(x->value_outlet), v);
}

void append(t_audiostatus *x, int16_t ac, t_atom *av)
{
    outlet_anything(static_cast<t_outlet *>(x->menu_outlet), sym_append, ac, av);
}

void append_symbol(t_audiostatus *x, t_symbol *s)
{
    t_atom a;
    atom_setsym(&a, s ? s : sym_empty);
    append(x, 1, &a);
}

void append_long(t_audiostatus *x, t_atom_long v)
{
    t_atom a;
    atom_setlong(&a, v);
    append(x, 1, &a);
}

// The DSP object's method of that name with v, or "override" name v while override is on.
void pass(t_audiostatus *x, const char *name, t_atom_long v)
{
    t_dspobject *d = dsp();
    if (!d) return;
    if (x->override_flag) {
        t_atom a[2];
        atom_setsym(&a[0], gensym(name));
        atom_setlong(&a[1], v);
        typedmess(&d->d_ob, sym_override, 2, a);
        return;
    }
    if (method m = zgetfn(&d->d_ob, gensym(name))) m(d, v);
}

void pass2(t_audiostatus *x, const char *name, t_atom_long n, t_atom_long i)
{
    t_dspobject *d = dsp();
    if (!d) return;
    if (x->override_flag) {
        t_atom a[3];
        atom_setsym(&a[0], gensym(name));
        atom_setlong(&a[1], n);
        atom_setlong(&a[2], i);
        typedmess(&d->d_ob, sym_override, 3, a);
        return;
    }
    if (method m = zgetfn(&d->d_ob, gensym(name))) m(d, n, i);
}

void direct(const char *name, int16_t ac, t_atom *av)
{
    if (t_dspobject *d = dsp()) typedmess(&d->d_ob, gensym(name), ac, av);
}

// ---------------------------------------------------------------- the engine's values

struct Choices {
    const int32_t *values;
    int32_t count;
    const char *method;
};

Choices choices_of(const t_audiostatus *x, const t_dspobject *d)
{
    switch (x->index) {
    case k_iovs: return {d->d_iovschoices, std::min(d->d_numiovschoices, 32), "iovs"};
    case k_sr: return {d->d_srchoices, std::min(d->d_numsrchoices, 32), "sr"};
    default: return {d->d_sigvschoices, std::min(d->d_numsigvschoices, 32), "sigvs"};
    }
}

int32_t current_choice(const t_audiostatus *x, const t_dspobject *d)
{
    const t_drv_header *h = driver_of(d);
    switch (x->index) {
    case k_iovs: return h ? h->d_vectorsize : d->d_nodriver_iovs;
    case k_sr: return h ? static_cast<int32_t>(h->d_samplerate) : d->d_nodriver_sr;
    default: return h ? h->d_signalvectorsize : d->d_nodriver_sigvs;
    }
}

int32_t driver_menu_index(const t_dspobject *d)
{
    for (const t_dspdriver *node = d->d_driverlist; node; node = node->d_next) {
        if (node->d_hidden || node->d_name != d->d_drivername) continue;
        if (!node->d_subdevices) return node->d_menuindex;
        for (const t_dspsubdevice *sub = node->d_subdevices; sub; sub = sub->s_next)
            if (!sub->s_hidden && sub->s_name == d->d_subdevice) return sub->s_menuindex;
        return node->d_subdevices->s_menuindex;
    }
    return 0;
}

void choose_driver(t_atom_long i)
{
    t_dspobject *d = dsp();
    if (!d) return;
    t_atom a[2];
    if (i == 0) {
        atom_setsym(&a[0], sym_empty);
        atom_setsym(&a[1], sym_empty);
        direct("setdriver", 2, a);
        return;
    }
    for (const t_dspdriver *node = d->d_driverlist; node; node = node->d_next) {
        if (node->d_hidden) continue;
        for (const t_dspsubdevice *sub = node->d_subdevices; sub; sub = sub->s_next) {
            if (sub->s_hidden || sub->s_menuindex != i) continue;
            atom_setsym(&a[0], node->d_name);
            atom_setsym(&a[1], sub->s_name);
            direct("setdriver", 2, a);
            return;
        }
        if (!node->d_subdevices && node->d_menuindex == i) {
            atom_setsym(&a[0], node->d_name);
            atom_setsym(&a[1], sym_empty);
            direct("setdriver", 2, a);
            return;
        }
    }
}

bool overdrive()
{
    // The scheduler's record: ten 8-byte fields, the last the address of the overdrive byte.
    auto *record = reinterpret_cast<char *const *>(gensym("__takeover")->s_thing);
    return record && record[9] && *record[9] != 0;
}

int32_t routing(const t_audiostatus *x, const t_dspobject *d)
{
    const int16_t *table = x->index == k_input ? d->d_inrouting : d->d_outrouting;
    if (!driver_of(d) || !table || x->n < 1 || x->n > d->d_numlogical) return 0;
    return table[x->n - 1] + 1;
}

t_drv_channel_desc *channel_desc(const t_dspobject *d, bool input, int32_t k)
{
    const t_drv_header *h = driver_of(d);
    if (!h || !d->d_channels) return nullptr;
    return &d->d_channels[input ? k : h->d_numinputs + k];
}

// ---------------------------------------------------------------- menus

bool has_menu(int32_t index)
{
    switch (index) {
    case k_cpu: case k_info: case k_cpulimit: case k_numinputs: case k_numoutputs:
    case k_timecode: case k_latency: case k_controlfp: return false;
    default: return true;
    }
}

void fill_driver_menu(t_audiostatus *x, const t_dspobject *d)
{
    append_symbol(x, sym_none);
    for (const t_dspdriver *node = d->d_driverlist; node; node = node->d_next) {
        if (node->d_hidden) continue;
        if (!node->d_subdevices) {
            append_symbol(x, node->d_name);
            continue;
        }
        for (const t_dspsubdevice *sub = node->d_subdevices; sub; sub = sub->s_next) {
            t_atom a[2];
            atom_setsym(&a[0], node->d_name);
            atom_setsym(&a[1], sub->s_name);
            append(x, 2, a);
        }
    }
}

void fill_channel_menu(t_audiostatus *x, const t_dspobject *d)
{
    append_symbol(x, sym_off);
    const t_drv_header *h = driver_of(d);
    bool input = x->index == k_input;
    int32_t count = h ? (input ? h->d_numinputs : h->d_numoutputs) : 0;
    for (int32_t k = 0; k < count; ++k) {
        const t_drv_channel_desc *c = channel_desc(d, input, k);
        t_atom a[2];
        atom_setlong(&a[0], k + 1);
        atom_setsym(&a[1], c && c->c_name ? c->c_name : sym_empty);
        append(x, 2, a);
    }
}

void fill_menu(t_audiostatus *x)
{
    t_dspobject *d = dsp();
    t_outlet *menu = static_cast<t_outlet *>(x->menu_outlet);
    if (!d) {
        if (x->index != k_info && x->index != k_cpu) outlet_anything(menu, sym_clear, 0, nullptr);
        return;
    }
    if (!has_menu(x->index)) return;
    outlet_anything(menu, sym_clear, 0, nullptr);
    switch (x->index) {
    case k_iovs: case k_sr: case k_sigvs: {
        Choices c = choices_of(x, d);
        for (int32_t i = 0; i < c.count; ++i) append_long(x, c.values[i]);
        break;
    }
    case k_driver: fill_driver_menu(x, d); break;
    case k_option:
        if (x->n >= 0 && x->n < d->d_numoptions && d->d_options) {
            const t_drv_option_desc &o = d->d_options[x->n];
            for (int32_t i = 0; o.o_items && i < o.o_count; ++i) append_symbol(x, o.o_items[i]);
        }
        break;
    case k_optionname:
        if (x->n >= 0 && x->n < d->d_numoptions && d->d_options)
            append_symbol(x, d->d_options[x->n].o_label);
        break;
    case k_input: case k_output: fill_channel_menu(x, d); break;
    case k_switch: x->last_state = 0; [[fallthrough]];
    default:
        append_symbol(x, sym_off);
        append_symbol(x, sym_on);
    }
}

// ---------------------------------------------------------------- reports

void report_both(t_audiostatus *x, t_atom_long v)
{
    send_value(x, v);
    send_set(x, v);
}

double cpu_load(t_dspobject *d)
{
    double load = 0;
    if (d->d_cpuraw != 0 && d->d_driver) {
        load = d->d_cpuraw * d->d_cpuscale;
        load = load < 0 ? 0 : load > 1 ? 1 : load;
    }
    d->d_cpuload = load;
    return load;
}

void report_timecode(t_audiostatus *x)
{
    const auto *t = reinterpret_cast<const timecode_record *>(gensym("__#austc__")->s_thing);
    if (!t) t = &own_timecode;
    t_atom a[7];
    atom_setfloat(&a[0], t->rate);
    for (int32_t i = 0; i < 5; ++i) atom_setlong(&a[i + 1], t->counts[i]);
    atom_setlong(&a[6], t->last);
    outlet_list(static_cast<t_outlet *>(x->menu_outlet), sym_list, 7, a);
}

void report_latency(t_audiostatus *x, t_dspobject *d)
{
    int32_t first = 0, second = 0;
    if (d->d_driver)
        if (method m = zgetfn(d->d_driver, gensym("latency"))) m(d->d_driver, &first, &second);
    send_value(x, second);
    outlet_int(static_cast<t_outlet *>(x->menu_outlet), first);
}

void report_controlfp(t_audiostatus *x)
{
    controlfp_record *r = controlfp();
    if (!r) return;
    t_atom a[6];
    for (int32_t i = 0; i < 6; ++i) atom_setlong(&a[i], r->counters[i]);
    outlet_int(static_cast<t_outlet *>(x->menu_outlet), r->word);
    outlet_list(static_cast<t_outlet *>(x->value_outlet), sym_list, 6, a);
}

void report_switch(t_audiostatus *x)
{
    int32_t state = sys_getdspstate();
    x->last_state = state;
    report_both(x, state);
    object_notify(x, gensym("dspstate_changed"), reinterpret_cast<void *>(intptr_t{state}));
}

void report(t_audiostatus *x)
{
    t_dspobject *d = dsp();
    if (!d) return;
    t_outlet *left = static_cast<t_outlet *>(x->menu_outlet);
    const t_drv_header *h = driver_of(d);
    switch (x->index) {
    case k_cpu: outlet_int(left, static_cast<t_atom_long>(cpu_load(d) * 100)); break;
    case k_iovs: case k_sr: case k_sigvs: {
        Choices c = choices_of(x, d);
        int32_t value = current_choice(x, d), at = 0;
        for (int32_t i = 0; i < c.count; ++i)
            if (c.values[i] == value) {
                at = i;
                break;
            }
        send_value(x, value);
        send_set(x, at);
        break;
    }
    case k_driver: send_set(x, driver_menu_index(d)); break;
    case k_option: {
        auto item = reinterpret_cast<t_atom_long>(
            object_method(&d->d_ob, gensym("xgetoption"), reinterpret_cast<void *>(
                                                              static_cast<intptr_t>(x->n))));
        report_both(x, item);
        break;
    }
    case k_info:
        send_value(x, d->d_info[0]);
        outlet_int(left, d->d_info[1]);
        break;
    case k_switch: report_switch(x); break;
    case k_takeover: report_both(x, overdrive() ? d->d_takeover : 0); break;
    case k_input: case k_output: report_both(x, routing(x, d)); break;
    case k_cpulimit: send_set(x, static_cast<t_atom_long>(d->d_cpulimit * 100)); break;
    case k_optimize: report_both(x, d->d_optimize); break;
    case k_numinputs: report_both(x, h ? h->d_numinputs : 0); break;
    case k_numoutputs: report_both(x, h ? h->d_numoutputs : 0); break;
    case k_overdrive: report_both(x, overdrive() ? 1 : 0); break;
    case k_timecode: report_timecode(x); break;
    case k_latency: report_latency(x, d); break;
    case k_controlfp: report_controlfp(x); break;
    default: break;
    }
}

// ---------------------------------------------------------------- numbers in

void choose(t_audiostatus *x, t_atom_long i, bool menu_index)
{
    t_dspobject *d = dsp();
    if (!d) return;
    t_atom a[2];
    switch (x->index) {
    case k_iovs: case k_sr: case k_sigvs: {
        Choices c = choices_of(x, d);
        if (!menu_index) pass(x, c.method, i);
        else if (i >= 0 && i < c.count) pass(x, c.method, c.values[i]);
        break;
    }
    case k_driver: choose_driver(i); break;
    case k_option:
        atom_setlong(&a[0], x->n);
        atom_setlong(&a[1], i);
        direct("setoption", 2, a);
        break;
    case k_switch: direct(i ? "start" : "stop", 0, nullptr); break;
    case k_takeover: pass(x, "takeover", i != 0); break;
    case k_optimize: pass(x, "optimize", i != 0); break;
    case k_timecode: pass(x, "timecode", i != 0); break;
    case k_cpulimit: pass(x, "cpulimit", i); break;
    case k_input: pass2(x, "inremap", x->n, i); break;
    case k_output: pass2(x, "outremap", x->n, i); break;
    case k_overdrive:
        if (t_object *app = gensym("zol")->s_thing) {
            atom_setlong(&a[0], i != 0);
            typedmess(app, gensym("preempt"), 1, a);
        }
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- methods

void status_bang(t_audiostatus *x) noexcept
{
    report(x);
}

void status_int(t_audiostatus *x, t_atom_long i) noexcept
{
    choose(x, i, true);
}

void status_float(t_audiostatus *x, double f) noexcept
{
    status_int(x, static_cast<t_atom_long>(f));
}

void status_in1(t_audiostatus *x, t_atom_long v) noexcept
{
    choose(x, v, false);
}

void status_set(t_audiostatus *x, t_atom_long v) noexcept
{
    if (x->index != k_input && x->index != k_output) return;
    t_dspobject *d = dsp();
    if (!d || v <= 0 || v > d->d_numlogical) return;
    x->n = static_cast<int32_t>(v);
    fill_menu(x);
    report(x);
}

void status_override(t_audiostatus *x, t_atom_long v) noexcept
{
    x->override_flag = v != 0;
}

void status_loadbang(t_audiostatus *x) noexcept
{
    fill_menu(x);
    report(x);
}

void status_update(t_audiostatus *x) noexcept
{
    if (x->index == k_switch && sys_getdspstate() == x->last_state) return;
    report(x);
}

void status_reset(t_audiostatus *x) noexcept
{
    fill_menu(x);
}

void status_overlimit(t_audiostatus *x) noexcept
{
    if (x->index == k_cpulimit && x->cpulimit_clock && dsp()) clock_delay(x->cpulimit_clock, 0);
}

void *status_next(t_audiostatus *x) noexcept
{
    return x->next;
}

void status_assist(t_audiostatus *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    const char *inlets[] = {"(int) Menu Index Commands", "(int) Value Commands"};
    const char *outlets[] = {"Sets Menu and Menu Index State", "Value State"};
    if (index < 0 || index > 1) return;
    if (io == ZOL_ASSIST_INLET) std::snprintf(text, ZOL_ASSIST_SIZE, "%s", inlets[index]);
    else if (io == ZOL_ASSIST_OUTLET) std::snprintf(text, ZOL_ASSIST_SIZE, "%s", outlets[index]);
}

void status_clear(t_audiostatus *x) noexcept
{
    if (!is_controlfp(x)) return;
    std::memset(controlfp()->counters, 0, sizeof controlfp()->counters);
}

void status_default(t_audiostatus *x) noexcept
{
    if (!is_controlfp(x)) return;
    controlfp_record *r = controlfp();
    r->word = (r->word & ~default_cleared) | default_set;
}

void status_rc(t_audiostatus *x, t_symbol *s) noexcept
{
    if (!is_controlfp(x)) return;
    int32_t rounding = 0;
    if (s == gensym("chop")) rounding = 0x300;
    else if (s == gensym("up")) rounding = 0x200;
    else if (s == gensym("down")) rounding = 0x100;
    else if (s != gensym("near")) {
        object_error(&x->ob, "rc: unknown rounding control");
        return;
    }
    controlfp_record *r = controlfp();
    r->word = (r->word & ~rounding_bits) | rounding;
}

void status_pc(t_audiostatus *x, t_atom_long bits) noexcept
{
    if (!is_controlfp(x)) return;
    int32_t precision = 0;
    if (bits == 24) precision = 0x20000;
    else if (bits == 53) precision = 0x10000;
    else if (bits != 64) {
        object_error(&x->ob, "pc: unknown precision control");
        return;
    }
    controlfp_record *r = controlfp();
    r->word = (r->word & ~precision_bits) | precision;
}

void cpulimit_tick(t_audiostatus *x) noexcept
{
    outlet_bang(static_cast<t_outlet *>(x->value_outlet));
}

void controlfp_changed(void *) noexcept
{
    for (t_audiostatus *x = head; x; x = x->next)
        if (x->index == k_controlfp) outlet_bang(static_cast<t_outlet *>(x->value_outlet));
}

int32_t keyword_index(t_symbol *s)
{
    for (int32_t i = 0; i < k_count; ++i)
        if (s == gensym(keywords[i])) return i;
    return -1;
}

bool takes_number(int32_t index)
{
    return index == k_option || index == k_input || index == k_output || index == k_optionname;
}

void *status_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_sym) {
        object_error(nullptr, "audiostatus: bad/missing arguments");
        return nullptr;
    }
    t_symbol *keyword = atom_getsym(av);
    int32_t index = keyword_index(keyword);
    if (index < 0) {
        object_error(nullptr, "audiostatus: bad argument %s", keyword->s_name);
        return nullptr;
    }
    int32_t n = 0;
    if (takes_number(index)) {
        if (ac < 2 || atom_gettype(av + 1) != atomtype_long) {
            object_error(nullptr, "audiostatus: number argument required");
            return nullptr;
        }
        n = static_cast<int32_t>(atom_getlong(av + 1));
    }
    if (index == k_controlfp) {
        controlfp_record *r = controlfp();
        if (!r) {
            object_error(nullptr, "audiostatus: controlfp not supported");
            return nullptr;
        }
        if (!r->qelem) r->qelem = qelem_new(nullptr, module_method(controlfp_changed));
    }
    auto *x = static_cast<t_audiostatus *>(object_alloc(status_class));
    if (!x) return nullptr;
    intin(x, 1);
    x->index = index;
    x->keyword = keyword;
    x->n = n;
    x->value_outlet = intout(x);
    x->menu_outlet = outlet_new(x, nullptr);
    if (index == k_cpulimit) x->cpulimit_clock = clock_new(x, module_method(cpulimit_tick));
    x->next = head;
    head = x;
    return x;
}

void status_free(t_audiostatus *x) noexcept
{
    if (x->cpulimit_clock) object_free(x->cpulimit_clock);
    for (t_audiostatus **at = &head; *at; at = &(*at)->next)
        if (*at == x) {
            *at = x->next;
            break;
        }
}

void mark_undocumented(t_class *c, const char *selector)
{
    if (t_object *m = class_getmethod_object(c, gensym(selector)))
        object_addattr_parse(m, "undocumented", gensym("long"), 0, "1");
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    if (status_class) return;
    t_class *c = class_new("audiostatus", module_method(status_new), module_method(status_free),
                           sizeof(t_audiostatus), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(status_bang), "bang", 0);
    class_addmethod(c, module_method(status_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(status_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(status_in1), "in1", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(status_set), "set", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(status_override), "override", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(status_loadbang), "loadbang", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(status_update), "update", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(status_reset), "reset", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(status_overlimit), "overlimit", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(status_next), "next", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(status_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(status_clear), "clear", 0);
    class_addmethod(c, module_method(status_default), "default", 0);
    class_addmethod(c, module_method(status_rc), "rc", ZOL_ARG_SYM, 0);
    class_addmethod(c, module_method(status_pc), "pc", ZOL_ARG_LONG, 0);
    for (const char *hidden : {"clear", "default", "rc", "pc"}) mark_undocumented(c, hidden);
    z_sysinit();
    gensym("##audiostatus_head##")->s_thing = reinterpret_cast<t_object *>(&head);
    for (const char *k : keywords) gensym(k);
    sym_set = gensym("set");
    sym_clear = gensym("clear");
    sym_append = gensym("append");
    sym_empty = gensym("");
    sym_none = gensym("None");
    sym_off = gensym("Off");
    sym_on = gensym("On");
    sym_override = gensym("override");
    sym_list = gensym("list");
    gensym("zol");
    gensym("dsp");
    gensym("__#austc__");
    gensym("##controlfp_info##");
    class_register(gensym("box"), c);
    status_class = c;
}

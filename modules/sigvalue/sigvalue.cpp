// SPDX-License-Identifier: GPL-3.0-or-later
/* "sigvalue~" and "kx.sigvalue~": a number box in the signal chain. In monitor mode it shows
   and sends (every interval) the value at its signal inlet; in output mode it sends the
   number it is given as a signal, ramping to each new one in whole vectors. The multichannel
   box keeps one record per channel (up to 512), shows one and sends each channel's value after
   its index. The records live in a shared array replaced by an atomic swap
   (modules/common/shared_records.h), so neither the perform routine nor the tick clock reads a
   freed array when dsp64 or an attribute resizes it. The file is sigvalue~.zxt64. */
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "common/module_attr.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "sigvalue/sigvalue_box.h"
#include "sigvalue/sigvalue_text.h"
#include "zol_attr.h"
#include "zol_audio.h"
#include "zol_binbuf.h"
#include "zol_classflags.h"
#include "zol_clock.h"
#include "zol_dictionary.h"
#include "zol_fontinfo.h"
#include "zol_hashtab.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_oldclass.h"
#include "zol_patcher.h"
#include "zol_style.h"
#include "zol_inout.h"
#include "zol_patcheraccess.h"
#include "zol_sched.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"

namespace {

// Set once by ext_main and picked by sigvalue_new from the class name it is called with. Both
// classes allocate the same t_sigvalue, so shared methods tell the boxes apart by x->multichannel
// and not by class.
t_class *single_class = nullptr;
t_class *multi_class = nullptr;

// Stays silent until sigvalue_handlewexomessage has had "setup", so targets set while the box is
// still being built send no notification. Any code that changes a target calls this afterwards to
// keep listeners to "sig" current.
void announce_sig(t_sigvalue *x)
{
    if (x->setup_received)
        object_notify(x, gensym("attr_modified"), object_attr_get(x, gensym("sig")));
}

// Turns a stored limit atom into a flag and a number. A long is rewritten in place as a float, so
// it then passes the second test: a long 5 becomes 5.0 and returns {true, 5}. Any type but these
// two, such as atomtype_nothing, means no limit.
sigvalue_limit limit_of(t_atom *a)
{
    if (atom_gettype(a) == atomtype_long) atom_setfloat(a, static_cast<double>(atom_getlong(a)));
    if (atom_gettype(a) == atomtype_float) return {true, atom_getfloat(a)};
    return {false, 0};
}

// Main thread: the records follow chans, or the input when chans is 0.
void sigvalue_resize(t_sigvalue *x)
{
    // At least one record is wanted whatever the two counts say, so sigvalue_display_record has
    // something to return once the first resize has succeeded.
    int32_t wanted = std::max(sigvalue_wanted_channels(x->chans, x->input_channels), 1);
    int32_t had = x->channels->count();
    if (wanted == had) return;
    // Copied out so that the lambda captures a plain number. New channels start from x->sig, which
    // sigvalue_setsig keeps equal to the first channel's value. If the resize fails, nothing is
    // announced.
    double sig = x->sig;
    if (!x->channels->resize(wanted, [sig](int32_t) { return sigvalue_channel_fresh(sig); }))
        return;
    // Announces once for each record added: going from 2 to 5 channels sends three, while going
    // from 5 to 2 never enters the loop.
    for (int32_t i = had; i < wanted; ++i) announce_sig(x);
}

}  // namespace

// Clamps on each read and not only when displaychan is set, because the array may have shrunk
// since: displaychan 6 with 4 records gives record index 3. The pointer leads into the current
// array without a Reader, so use it on the main thread and don't keep it across a resize.
sigvalue_channel *sigvalue_display_record(t_sigvalue *x)
{
    int32_t n = x->channels->count();
    if (n <= 0) return nullptr;
    return &x->channels->records()[std::clamp(x->displaychan, 1, n) - 1];
}

// In monitor mode the number is what last arrived as input; in the other mode it is the channel's
// target. With no record it is 0, so callers need no check of their own.
double sigvalue_shown_value(t_sigvalue *x)
{
    sigvalue_channel *c = sigvalue_display_record(x);
    if (!c) return 0;
    return x->modes.mode == sigvalue_mode_monitor ? sigvalue_load(c->input) : c->target;
}

// Main thread: the shown channel's new number, limited, ramped to by the perform routine.
void sigvalue_setvalue(t_sigvalue *x, double value, bool force)
{
    // The limits are applied before anything is stored, so the target, the shown number and the
    // announced value agree. With limits 0 and 10, an incoming 15 is kept as 10 in all three.
    value = sigvalue_bounded(value, limit_of(&x->minimum), limit_of(&x->maximum));
    sigvalue_channel *c = sigvalue_display_record(x);
    if (!c) return;
    sigvalue_channel_settarget(c, value);
    // A repeated value skips the redraw but is still handed to the channel and announced. force
    // redraws even for an equal value, which set_limit asks for when it sends the present target
    // through again.
    if (force || c->shown_target != value) {
        c->shown_target = value;
        jbox_redraw(&x->ob.z_box);
    }
    announce_sig(x);
}

void sigvalue_icon_changed(t_sigvalue *x)
{
    // The layer is invalidated before the redraw is asked for, since a redraw alone may reuse the
    // cached drawing with the old icon. Changes that leave the icon as it was need only
    // jbox_redraw.
    jbox_invalidate_layer(sigvalue_self(x), nullptr, gensym("contentslayer"));
    jbox_redraw(&x->ob.z_box);
}

namespace {

void sigvalue_tostring_method(t_sigvalue *x, char *text) noexcept
{
    if (text) sigvalue_tostring(sigvalue_shown_value(x), x->decimals, text);
}

// Typing ended: the number read from the box's text, 0 when it holds none.
void sigvalue_enter(t_sigvalue *x) noexcept
{
    t_object *field = jbox_get_textfield(sigvalue_self(x));
    // A box without a text field still goes on with null text, so sigvalue_parse_entry has to
    // accept null.
    auto *text = field ? static_cast<const char *>(object_method(field, gensym("getptr"))) : nullptr;
    sigvalue_setvalue(x, sigvalue_parse_entry(text), false);
}

// After construction: every channel's target within the limits.
void sigvalue_clip(t_sigvalue *x)
{
    // Needed because sigvalue_setsig stores its numbers without looking at the limits, and the
    // limits may come later than "sig" in the dictionary. It covers every channel, where
    // sigvalue_setvalue covers only the shown one.
    sigvalue_limit low = limit_of(&x->minimum), high = limit_of(&x->maximum);
    for (int32_t i = 0; i < x->channels->count(); ++i) {
        sigvalue_channel &c = x->channels->records()[i];
        double bounded = sigvalue_bounded(c.target, low, high);
        // Only targets outside the limits are written, and shown_target moves with them, since
        // sigvalue_dsp64 later copies shown_target back into target.
        if (bounded != c.target) {
            sigvalue_store(c.target, bounded);
            c.shown_target = bounded;
        }
    }
    announce_sig(x);
}

// Scheduler (or main thread after "monitor"): every channel's input out of the float outlet.
void sigvalue_tick(t_sigvalue *x) noexcept
{
    bool stale = false;
    for (int32_t i = 0;; ++i) {
        double input = 0;
        {
            // The Reader lasts for one record only and is gone before the outlets are called. A
            // message sent from an outlet can come back and resize this box, so no array is held
            // at that point, and the count is read afresh on each pass.
            sigvalue_records::Reader reader(*x->channels);
            if (i >= reader.count()) break;
            sigvalue_channel &c = reader.records()[i];
            input = sigvalue_load(c.input);
            stale |= sigvalue_load(c.painted_input) != input;
        }
        // The index goes out before the value, so a receiver knows the channel when the number
        // arrives. It counts from 0, while displaychan counts from 1.
        if (x->multichannel) outlet_int(x->index_outlet, i);
        outlet_float(x->value_outlet, input);
    }
    // One redraw at most, after all channels have been sent, and only if some input differed from
    // its painted_input. A steady signal therefore sends values each interval without repainting
    // the box.
    if (stale && x->modes.monitor_permitted) jbox_redraw(&x->ob.z_box);
}

// ramp_ms is a plain double that sigvalue_ft1 may store while the audio thread reads it, hence the
// atomic_ref. Relaxed order is enough because no other data is published through it.
double ramp_of(t_sigvalue *x)
{
    return std::atomic_ref<double>(x->ramp_ms).load(std::memory_order_relaxed);
}

void perform_connected(t_object *o, t_object *, double **ins, int32_t numins, double **outs,
                       int32_t numouts, int32_t n, int32_t, void *) noexcept
{
    auto *x = reinterpret_cast<t_sigvalue *>(o);
    {
        // The inner scope ends the Reader before the sample counting and the clock call, so the
        // array is held only while the records are being processed.
        sigvalue_records::Reader reader(*x->channels);
        sigvalue_perform_records(reader.records(), reader.count(), ins, numins, outs, numouts, n,
                                 ramp_of(x));
    }
    double interval = std::atomic_ref<double>(x->interval_samples).load(std::memory_order_relaxed);
    // The audio routine sends nothing itself: when enough samples have passed it sets the clock
    // for now, and sigvalue_tick does the output outside the perform call.
    if (sigvalue_count_samples(&x->sample_count, interval, n)) clock_delay(x->tick_clock, 0);
}

// Used when no signal is connected: the records are processed with null inputs and an input count
// of 0. It neither counts samples nor sets the clock, so no periodic values leave the float outlet
// in this state.
void perform_unconnected(t_object *o, t_object *, double **, int32_t, double **outs,
                         int32_t numouts, int32_t n, int32_t, void *) noexcept
{
    auto *x = reinterpret_cast<t_sigvalue *>(o);
    sigvalue_records::Reader reader(*x->channels);
    sigvalue_perform_records(reader.records(), reader.count(), nullptr, 0, outs, numouts, n,
                             ramp_of(x));
}

void sigvalue_dsp64(t_sigvalue *x, t_object *chain, int16_t *counts, double samplerate,
                    int32_t vectorsize, int32_t) noexcept
{
    // Stored first because interval_samples below is derived from it, and sigvalue_setinterval
    // uses it again whenever the interval changes between two dsp64 calls.
    x->samples_per_ms = samplerate * 0.001;
    // counts[0] tells whether the first inlet has a signal connected, which decides between the
    // two perform routines.
    if (counts && counts[0]) {
        int32_t channels = 1;
        if (x->multichannel) {
            auto ask = reinterpret_cast<t_atom_long (*)(t_object *, t_object *, t_atom_long)>(
                object_getmethod(chain, gensym("getnuminputchannels")));
            // A chain without the method counts as one channel. The clamp keeps the answer between
            // 1 and sigvalue_most_channels before it is narrowed to 32 bits.
            t_atom_long n = ask ? ask(chain, sigvalue_self(x), 0) : 1;
            channels = static_cast<int32_t>(std::clamp<t_atom_long>(n, 1, sigvalue_most_channels));
        }
        x->input_channels = channels;
        if (channels != x->channels->count()) {
            sigvalue_resize(x);
            if (channels < x->displaychan) x->displaychan = 1;
            jbox_redraw(&x->ob.z_box);
        }
        dsp_add64(chain, sigvalue_self(x), perform_connected, 0, nullptr);
        x->sample_count = 0;
        // The interval turned into samples: at 44100 Hz there are 44.1 samples in a millisecond,
        // so 50 ms gives 2205. With vectors of 64, the 35th is the first to reach it, at 2240
        // samples.
        x->interval_samples = x->interval * x->samples_per_ms;
    } else {
        if (x->chans != 0) {
            sigvalue_resize(x);
            if (x->chans < x->displaychan) x->displaychan = 1;
        }
        // Without an input each channel restarts at rest on its shown_target: the ramp under way
        // is dropped, no new target is pending and the last monitored input is cleared to 0.
        for (int32_t i = 0; i < x->channels->count(); ++i) {
            sigvalue_channel &c = x->channels->records()[i];
            c.target = c.shown_target;
            c.input = 0;
            c.ramp_left = 0;
            c.new_target = 0;
            announce_sig(x);
        }
        dsp_add64(chain, sigvalue_self(x), perform_unconnected, 0, nullptr);
    }
    // Comes after both branches because either may have replaced the array, and records just added
    // need the sample rate and vector size as much as the old ones.
    for (int32_t i = 0; i < x->channels->count(); ++i)
        sigvalue_channel_prepare(&x->channels->records()[i], samplerate, vectorsize);
}

void sigvalue_float(t_sigvalue *x, double f) noexcept
{
    sigvalue_setvalue(x, f, false);
}

void sigvalue_int(t_sigvalue *x, t_atom_long n) noexcept
{
    sigvalue_setvalue(x, static_cast<double>(n), false);
}

void sigvalue_ft1(t_sigvalue *x, double f) noexcept
{
    // Written as f > 0 so that negative times become 0, and so does a NaN, for which the
    // comparison is false.
    std::atomic_ref<double>(x->ramp_ms).store(f > 0 ? f : 0, std::memory_order_relaxed);
}

// A list led by a symbol has no number to show: it is ignored.
void sigvalue_list(t_sigvalue *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return;
    int32_t first = atom_gettype(av);
    if (first != atomtype_long && first != atomtype_float) return;
    // The ramp time is set before the value, so the new target is given with its own time: "5 200"
    // sets 200 ms and then goes to 5. A list of one number sets the time to 0, replacing any
    // earlier "ft1".
    sigvalue_ft1(x, ac >= 2 ? atom_getfloat(av + 1) : 0);
    sigvalue_setvalue(x, atom_getfloat(av), false);
}

// Registered so that a bang is an accepted message; it changes and sends nothing.
void sigvalue_bang(t_sigvalue *) noexcept {}

void sigvalue_flags(t_sigvalue *x, t_atom_long flags) noexcept
{
    x->flags = static_cast<int32_t>(flags);
    jbox_redraw(&x->ob.z_box);
}

void modes_changed(t_sigvalue *x, bool icon_changed)
{
    if (icon_changed) sigvalue_icon_changed(x);
    else jbox_redraw(&x->ob.z_box);
}

void sigvalue_allow_message(t_sigvalue *x, t_atom_long allow) noexcept
{
    bool icon = false;
    if (sigvalue_allow(&x->modes, allow, &icon)) modes_changed(x, icon);
}

void sigvalue_mode_message(t_sigvalue *x, t_atom_long mode) noexcept
{
    // A false result means the mode stays as it was, so nothing is repainted. An accepted change
    // always goes through the icon path.
    if (sigvalue_choose_mode(&x->modes, mode)) modes_changed(x, true);
}

void set_limit(t_sigvalue *x, t_atom *limit, int32_t ac, t_atom *av)
{
    // An empty setting removes the limit, clearing the number as well as the type. Removing a
    // limit leaves the present target alone.
    if (ac < 1 || !av) {
        atom_setlong(limit, 0);
        limit->a_type = atomtype_nothing;
        return;
    }
    if (atom_gettype(av) == atomtype_sym) {
        t_symbol *s = atom_getsym(av);
        if (s == gensym("<none>") || s == gensym("")) limit->a_type = atomtype_nothing;
        return;
    }
    // Stored as a float, then the shown channel's target is sent through sigvalue_setvalue again
    // so that the new limit takes effect at once. With a target of 8, a new maximum of 5 brings it
    // to 5.
    atom_setfloat(limit, atom_getfloat(av));
    sigvalue_channel *c = sigvalue_display_record(x);
    if (c) sigvalue_setvalue(x, c->target, true);
}

t_zol_err get_limit(t_atom *limit, int32_t *ac, t_atom **av)
{
    // The caller's buffer is used when it has room for one atom; otherwise one is allocated here
    // and left to the caller. When the allocation fails, the count is 0, so the null pointer isn't
    // read.
    if (!*av || *ac < 1) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (!*av) {
            *ac = 0;
            return ZOL_ERR_OUT_OF_MEMORY;
        }
    }
    *ac = 1;
    if (atom_gettype(limit) == atomtype_nothing) atom_setsym(*av, gensym("<none>"));
    else **av = *limit;
    return ZOL_ERR_NONE;
}

t_zol_err sigvalue_setminimum(t_sigvalue *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    set_limit(x, &x->minimum, ac, av);
    return ZOL_ERR_NONE;
}

t_zol_err sigvalue_setmaximum(t_sigvalue *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    set_limit(x, &x->maximum, ac, av);
    return ZOL_ERR_NONE;
}

t_zol_err sigvalue_getminimum(t_sigvalue *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return get_limit(&x->minimum, ac, av);
}

t_zol_err sigvalue_getmaximum(t_sigvalue *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return get_limit(&x->maximum, ac, av);
}

// Goes through the attribute and not straight to set_limit, so the change is seen as an attribute
// change. It always passes one float, and with no argument it does nothing, whereas the attribute
// set with no value removes the limit.
void sigvalue_min(t_sigvalue *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return;
    t_atom a;
    atom_setfloat(&a, atom_getfloat(av));
    object_attr_setvalueof(x, gensym("minimum"), 1, &a);
}

void sigvalue_max(t_sigvalue *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return;
    t_atom a;
    atom_setfloat(&a, atom_getfloat(av));
    object_attr_setvalueof(x, gensym("maximum"), 1, &a);
}

t_zol_err sigvalue_setinterval(t_sigvalue *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->interval = sigvalue_interval_clamp(atom_getfloat(av));
    // The perform routine reads interval_samples on the audio thread, so the new length is stored
    // atomically and counts from the next vector on. At 44100 Hz, 100 ms makes it 4410.
    std::atomic_ref<double>(x->interval_samples)
        .store(x->interval * x->samples_per_ms, std::memory_order_relaxed);
    return ZOL_ERR_NONE;
}

t_zol_err sigvalue_setmonitormode(t_sigvalue *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    bool icon = false;
    sigvalue_permit_monitor(&x->modes, atom_getlong(av), &icon);
    // Called whether or not the icon changed, since the permission alone may alter what is
    // painted; the flag only decides if the contents layer is thrown away too.
    modes_changed(x, icon);
    return ZOL_ERR_NONE;
}

t_zol_err sigvalue_setsigoutmode(t_sigvalue *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    bool icon = false;
    sigvalue_permit_output(&x->modes, atom_getlong(av), &icon);
    modes_changed(x, icon);
    return ZOL_ERR_NONE;
}

t_zol_err sigvalue_getsig(t_sigvalue *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    int32_t count = x->channels->count();
    // A buffer passed in is reused only if it holds one atom for each record; a smaller one is
    // replaced by a new allocation, which becomes the caller's.
    if (!*av || *ac < count) {
        *av = reinterpret_cast<t_atom *>(
            sysmem_newptr(static_cast<t_ptr_size>(std::max(count, 1)) * sizeof(t_atom)));
        if (!*av) {
            *ac = 0;
            return ZOL_ERR_OUT_OF_MEMORY;
        }
    }
    *ac = count;
    for (int32_t i = 0; i < count; ++i) atom_setfloat(*av + i, x->channels->records()[i].target);
    return ZOL_ERR_NONE;
}

t_zol_err sigvalue_setsig(t_sigvalue *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Values past the last record are ignored, and channels past the end of the list keep their
    // targets. No limit is applied here; sigvalue_clip does that once construction has read
    // everything.
    for (int32_t i = 0; av && i < ac && i < x->channels->count(); ++i) {
        sigvalue_channel &c = x->channels->records()[i];
        double v = atom_getfloat(av + i);
        c.shown_target = v;
        sigvalue_channel_settarget(&c, v);
        // The first value is also kept in the box, because sigvalue_resize gives it to every
        // channel added later.
        if (i == 0) x->sig = v;
    }
    return ZOL_ERR_NONE;
}

t_zol_err sigvalue_setchans(t_sigvalue *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->chans = sigvalue_chans_clamp(atom_getlong(av));
    // While audio runs the next dsp64 resizes.
    if (!sys_getdspobjdspstate(sigvalue_self(x))) sigvalue_resize(x);
    return ZOL_ERR_NONE;
}

t_zol_err sigvalue_setdisplaychan(t_sigvalue *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // Clamped to the records that exist now. A later shrink is covered by the clamp in
    // sigvalue_display_record.
    x->displaychan = sigvalue_displaychan_clamp(atom_getlong(av), x->channels->count());
    jbox_redraw(&x->ob.z_box);
    return ZOL_ERR_NONE;
}

// Sent from outside the box: "monitor" with a value to show and send now, or "setup".
void sigvalue_handlewexomessage(t_sigvalue *x, t_symbol *s, t_atom_long ac, t_atom *av) noexcept
{
    if (s == gensym("monitor") && ac == 1 && av) {
        double v = atom_getfloat(av);
        // Every channel gets the same value as its input, just as if the signal had brought it,
        // and the deferred tick then sends them all from the main thread.
        for (int32_t i = 0; i < x->channels->count(); ++i)
            sigvalue_store(x->channels->records()[i].input, v);
        defer(x, module_method(sigvalue_tick), nullptr, 0, nullptr);
    } else if (s == gensym("setup")) {
        // The flag is set before the call, since announce_sig does nothing without it; the first
        // announcement therefore reports the value the box was built with.
        x->setup_received = 1;
        announce_sig(x);
    }
}

void sigvalue_preset(t_sigvalue *x) noexcept
{
    // The symbol's s_thing holds a binbuf while a preset is being stored, and is null otherwise,
    // in which case there is nothing to do.
    auto *buffer = reinterpret_cast<t_binbuf *>(gensym("_preset")->s_thing);
    sigvalue_channel *c = sigvalue_display_record(x);
    if (!buffer || !c) return;
    t_atom atoms[5];
    atom_setobj(&atoms[0], x);
    atom_setsym(&atoms[1], object_classname(x));
    // Written as a message for this box: recalling it sends a list of value and ramp time, in the
    // order sigvalue_list reads them.
    atom_setsym(&atoms[2], gensym("list"));
    atom_setfloat(&atoms[3], c->target);
    atom_setfloat(&atoms[4], ramp_of(x));
    binbuf_insert(buffer, nullptr, 5, atoms);
}

t_atom_long sigvalue_multichanneloutputs(t_sigvalue *x, t_atom_long) noexcept
{
    // Follows the same rule as the record count, a set chans before the input's, so the count
    // reported to the host agrees with what sigvalue_dsp64 will build.
    return x->chans != 0 ? x->chans : x->input_channels;
}

t_atom_long sigvalue_inputchanged(t_sigvalue *x, t_atom_long, t_atom_long count) noexcept
{
    // Returns 1 only for a multichannel box whose count really changed. Just the number is kept
    // here; the records are resized later, by sigvalue_dsp64.
    if (!x->multichannel || count == x->input_channels) return 0;
    x->input_channels = static_cast<int32_t>(count);
    jbox_redraw(&x->ob.z_box);
    return 1;
}

t_atom_long sigvalue_refpagename(t_sigvalue *, char *buffer) noexcept
{
    if (buffer) snprintf_zero(buffer, ZOL_ASSIST_SIZE, "kx.sigvalue~");
    return 0;
}

void sigvalue_assist(t_sigvalue *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return;
    const char *kind = x->multichannel ? "multi-channel signal" : "signal";
    if (io == ZOL_ASSIST_INLET) {
        if (index == 0) snprintf_zero(text, ZOL_ASSIST_SIZE, "(%s) Input to Display", kind);
        else snprintf_zero(text, ZOL_ASSIST_SIZE, "(float) Ramp time in Milliseconds");
        return;
    }
    // The outlets are numbered from the left: signal, value and, on the multichannel box alone,
    // the channel index.
    if (index == 0) snprintf_zero(text, ZOL_ASSIST_SIZE, "(%s) Number Value as a Signal", kind);
    else if (index == 1) snprintf_zero(text, ZOL_ASSIST_SIZE, "(float) Signal Value");
    else snprintf_zero(text, ZOL_ASSIST_SIZE, "Output Channel for Signal Value");
}

// The old colour message: one of the 16 box colours as the background, 0 or less a light grey.
void sigvalue_color(t_sigvalue *x, t_atom_long index) noexcept
{
    t_jrgba c{0.878, 0.878, 0.878, 1};
    // The mask wraps the index into 0 to 15: 5 stays 5, 16 becomes 0 and 17 becomes 1.
    if (index > 0) set_jrgba_from_boxcolor_index(static_cast<int32_t>(index & 15), &c);
    double rgba[4] = {c.red, c.green, c.blue, c.alpha};
    object_attr_setdouble_array(x, gensym("bgcolor"), 4, rgba);
    jbox_redraw(&x->ob.z_box);
}

void sigvalue_info(t_sigvalue *x) noexcept
{
    inspector_open(x);
}

void append_colour(t_dictionary *d, const char *key, const t_atom *av)
{
    t_atom rgba[4];
    // Old files hold colours as 0 to 255: 255 becomes 1.0 and 51 becomes 0.2. Three atoms are read
    // unchecked, so the caller must know that the list reaches av + 2. Alpha is always 1.
    for (int32_t k = 0; k < 3; ++k) atom_setfloat(&rgba[k], atom_getfloat(av + k) / 255.0);
    atom_setfloat(&rgba[3], 1.0);
    dictionary_appendatoms(d, gensym(key), 4, rgba);
}

// A limit of the old list: its number when the flags select it, else none.
void append_limit(t_dictionary *d, const char *key, const t_atom *av, bool set)
{
    if (set) dictionary_appendfloat(d, gensym(key), atom_getfloat(av));
    else dictionary_appendsym(d, gensym(key), gensym(""));
}

void append_font(t_dictionary *d, t_atom_long ac, const t_atom *av)
{
    auto size = static_cast<int32_t>(fontinfo_getsize(static_cast<int16_t>(atom_getlong(av + 4))));
    if (ac > 5) {
        t_object *patcher = nullptr;
        dictionary_getobject(d, gensym("#P"), &patcher);
        t_symbol *name = nullptr;
        // The sixth atom is an index that only the patcher can resolve, so it needs the "#P"
        // entry. The call gets the address of size too and may replace the one found from the
        // fourth index; without a patcher that first size stands and no font name is written.
        if (patcher)
            jpatcher_getboxfont(patcher, static_cast<int16_t>(atom_getlong(av + 5)), &size, &name);
        if (name && name != gensym("")) dictionary_appendsym(d, gensym("fontname"), name);
    }
    dictionary_appendfloat(d, gensym("fontsize"), size);
}

/* The old argument list: the rectangle's corners, the font, then the permissions, mode,
   limits (chosen by the flags), value, interval, ramp time and two colours, each entry only
   when the list reaches it. */
t_atom_long sigvalue_stdargs(t_dictionary *d, t_symbol *, t_atom_long ac, t_atom *av) noexcept
{
    // The rectangle takes the first four atoms, so a shorter list is refused whole.
    if (!d || !av || ac <= 3) return 0;
    module_stdargs_rect(d, av);
    if (ac > 4) append_font(d, ac, av);
    if (ac > 6) dictionary_appendlong(d, gensym("allow"), atom_getlong(av + 6));
    if (ac > 7) dictionary_appendlong(d, gensym("mode"), atom_getlong(av + 7));
    // The flags come after the two limits in the list but decide whether those count, so they are
    // read ahead. Flags of 3 select both limits, 2 only the maximum; a list that ends before the
    // flags selects neither.
    const t_atom_long flags = ac > 10 ? atom_getlong(av + 10) : 0;
    if (ac > 10) dictionary_appendlong(d, gensym("flags"), flags);
    if (ac > 8) append_limit(d, "minimum", av + 8, flags & 1);
    if (ac > 9) append_limit(d, "maximum", av + 9, flags & 2);
    if (ac > 11) dictionary_appendfloat(d, gensym("sig"), atom_getfloat(av + 11));
    if (ac > 12) dictionary_appendlong(d, gensym("interval"), atom_getlong(av + 12));
    if (ac > 13) dictionary_appendfloat(d, gensym("ft1"), atom_getfloat(av + 13));
    // The test is on the last of the three atoms, index 16, because append_colour reads all of av
    // + 14 to av + 16.
    if (ac > 16) append_colour(d, "textcolor", av + 14);
    if (ac > 19) append_colour(d, "bgcolor", av + 17);
    return 0;
}

void *sigvalue_new(t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = object_dictionaryarg(ac, av);
    if (!d) return nullptr;
    bool multi = name == gensym("kx.sigvalue~");
    auto *x = static_cast<t_sigvalue *>(object_alloc(multi ? multi_class : single_class));
    if (!x) return nullptr;
    x->multichannel = multi;
    // The nothrow form gives null on failure; an exception could not leave this noexcept function.
    x->channels = new (std::nothrow) sigvalue_records;
    if (!x->channels || jbox_new(&x->ob.z_box, 0x1190F, ac, av) != ZOL_ERR_NONE) {
        delete x->channels;
        // Cleared because object_free runs the class's free function, which deletes channels
        // again; deleting null does nothing.
        x->channels = nullptr;
        object_free(x);
        return nullptr;
    }
    x->ob.z_box.b_firstin = sigvalue_self(x);
    // This inlet's floats arrive as "ft1", the ramp time. Outlets are made from right to left:
    // index (multichannel only), value, and the signal last, which makes it the leftmost.
    floatin(x, 1);
    z_jbox_dsp_setup(&x->ob, 1);
    if (multi) {
        x->ob.z_misc |= ZOL_SIGNAL_FLAG_MULTICHANNEL_INLETS;
        x->index_outlet = intout(x);
    }
    x->value_outlet = floatout(x);
    outlet_new(x, multi ? "multichannelsignal" : "signal");
    x->tick_clock = clock_new(x, module_method(sigvalue_tick));
    // Defaults are written before the dictionary is read, so saved attributes replace them.
    // samples_per_ms is set from the system rate because sigvalue_setinterval needs it before the
    // first dsp64.
    x->interval = 50;
    x->modes = {1, 1, sigvalue_mode_monitor};
    x->input_channels = 1;
    x->displaychan = 1;
    x->samples_per_ms = sys_getsr() * 0.001;
    x->interval_samples = x->samples_per_ms * x->interval;
    const double light[4] = {0.97, 0.97, 0.97, 1}, dark[4] = {0, 0, 0, 1};
    std::copy(light, light + 4, x->bgcolor);
    std::copy(dark, dark + 4, x->textcolor);
    std::copy(dark, dark + 4, x->color);
    // Makes the first record before any attribute is read: the setters for "sig" and the limits
    // work on existing records.
    sigvalue_resize(x);
    t_atom_long chans = 0;
    // chans is read ahead of the other attributes so that a saved "sig" list finds a record for
    // each of its values; with one record sigvalue_setsig would keep only the first. Negative
    // counts become 0 and those above 512 become 512.
    if (multi && dictionary_getlong(d, gensym("chans"), &chans) == ZOL_ERR_NONE && chans != 0) {
        x->chans = chans <= 0 ? 0 : static_cast<int32_t>(std::min<t_atom_long>(chans, 512));
        if (!sys_getdspobjdspstate(sigvalue_self(x))) sigvalue_resize(x);
    }
    jbox_processlegacydefaults(&x->ob.z_box, d, 0);
    attr_dictionary_process(x, d);
    // sigvalue_setchans leaves the resize to dsp64 while audio runs, so it is done here in any
    // case, before the targets are clipped.
    sigvalue_resize(x);
    t_atom_long allow = 0;
    // "allow" is no attribute, so it is read by hand, and after the attributes, whose permissions
    // it replaces. Bit 2 permits monitoring and bit 1 output: 3 permits both, 2 monitoring only.
    if (dictionary_getlong(d, gensym("allow"), &allow) == ZOL_ERR_NONE) {
        x->modes.monitor_permitted = (allow & 2) != 0;
        x->modes.output_permitted = (allow & 1) != 0;
    }
    sigvalue_textfield_setup(x);
    // Has to follow the attributes, since only now are both the targets and the limits known.
    // jbox_ready comes last, when the box is complete.
    sigvalue_clip(x);
    jbox_ready(&x->ob.z_box);
    return x;
}

void sigvalue_free(t_sigvalue *x) noexcept
{
    // The order matters: the box leaves the audio chain first, then the clock goes, and the
    // records last, because both the perform routine and the tick read them.
    z_jbox_dsp_free(&x->ob);
    if (x->tick_clock) object_free(x->tick_clock);
    jbox_free(&x->ob.z_box);
    delete x->channels;
    x->channels = nullptr;
}

// The attribute is added to the class before anything else, as the calls that follow find it there
// by name. A null category or label is left out.
void add_attr(t_class *c, t_object *a, const char *category, const char *label, bool save)
{
    class_addattr(c, a);
    t_symbol *name = reinterpret_cast<t_symbol *>(object_method(a, gensym("getname")));
    if (!name) return;
    if (category) class_attr_addattr_parse(c, name->s_name, "category", gensym("symbol"), 0,
                                           category);
    if (label) module_attr_setsymbol(c, name->s_name, "label", gensym(label));
    if (save) class_attr_addattr_parse(c, name->s_name, "save", gensym("long"), 0, "1");
}

void add_colour(t_class *c, const char *name, size_t offset, const char *label,
                const char *preview)
{
    add_attr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr,
                                      module_method(jgraphics_attr_setrgba), 0,
                                      static_cast<int32_t>(offset)),
             "Color", label, true);
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "rgba");
    class_attr_addattr_parse(c, name, "preview", gensym("symbol"), 0, preview);
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    class_attr_setstyle(c, name);
}

// Files from before the modern look relied on these colours without writing them.
void add_legacy_defaults(t_class *c)
{
    module_attr_legacydefault(c, "bgcolor", "0.97 0.97 0.97 1.");
    module_attr_legacydefault(c, "textcolor", "0. 0. 0. 1.");
}

// Colours of older boxes, read and written as nothing.
void add_obsolete(t_class *c)
{
    for (const char *name : {"bgcolor2", "bordercolor", "hbgcolor", "htextcolor"})
        module_attr_addobsolete(c, name);
}

void add_attributes(t_class *c, bool multi)
{
    add_attr(c, attr_offset_new("interval", gensym("float64"), 0, nullptr,
                                module_method(sigvalue_setinterval), offsetof(t_sigvalue, interval)),
             "Value", "Update Interval in Milliseconds", true);
    class_attr_addattr_parse(c, "interval", "default", gensym("atom"), 0, "100");
    t_object *ramp = attr_offset_new("ft1", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(t_sigvalue, ramp_ms));
    // Only the lower bound is switched on: the ramp time can't go below 0 and has no upper limit.
    // The decimal places further down are held at both ends, 0 to 9.
    attr_addfilter_clip(ramp, 0, 0, 1, 0);
    add_attr(c, ramp, "Value", "Ramp Time in Milliseconds", true);
    add_attr(c, attr_offset_new("mode", gensym("long"), 0x200, nullptr, nullptr,
                                offsetof(t_sigvalue, modes) + offsetof(sigvalue_modes, mode)),
             nullptr, nullptr, true);
    add_attr(c, attr_offset_new("monitormode", gensym("char"), 0, nullptr,
                                module_method(sigvalue_setmonitormode),
                                offsetof(t_sigvalue, modes) +
                                    offsetof(sigvalue_modes, monitor_permitted)),
             "Mode", "Permit Signal Monitor Mode", true);
    add_attr(c, attr_offset_new("sigoutmode", gensym("char"), 0, nullptr,
                                module_method(sigvalue_setsigoutmode),
                                offsetof(t_sigvalue, modes) +
                                    offsetof(sigvalue_modes, output_permitted)),
             "Mode", "Permit Signal Output Mode", true);
    for (const char *name : {"monitormode", "sigoutmode"}) {
        class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "onoff");
        class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
        class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
        class_attr_addattr_parse(c, name, "default", gensym("atom"), 0, "1");
    }
    // Uses a getter and setter and no offset, because its value is a list as long as the record
    // array, not one field of the box.
    add_attr(c, attribute_new("sig", gensym("float64"), 0x200, module_method(sigvalue_getsig),
                              module_method(sigvalue_setsig)),
             nullptr, nullptr, true);
    add_colour(c, "bgcolor", offsetof(t_sigvalue, bgcolor), "Background Color", "rect_fill");
    class_attr_addattr_parse(c, "bgcolor", "basic", gensym("long"), 0, "1");
    module_attr_addrgbalias(c, "brgb", "bgcolor");
    add_colour(c, "textcolor", offsetof(t_sigvalue, textcolor), "Text Color", "text_letter");
    class_attr_stylemap(c, "textcolor", "textcolor_inverse");
    module_attr_addrgbalias(c, "rgb4", "textcolor");
    add_legacy_defaults(c);
    add_obsolete(c);
    t_object *places = attr_offset_new("numdecimalplaces", gensym("long"), 0, nullptr, nullptr,
                                       offsetof(t_sigvalue, decimals));
    attr_addfilter_clip(places, 0, 9, 1, 1);
    add_attr(c, places, "Appearance", "Number of Decimal Places", true);
    add_attr(c, attribute_new("minimum", gensym("atom"), 0, module_method(sigvalue_getminimum),
                              module_method(sigvalue_setminimum)),
             "Value", "Minimum", true);
    add_attr(c, attribute_new("maximum", gensym("atom"), 0, module_method(sigvalue_getmaximum),
                              module_method(sigvalue_setmaximum)),
             "Value", "Maximum", true);
    class_attr_addattr_parse(c, "minimum", "order", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "maximum", "order", gensym("long"), 0, "2");
    class_attr_addattr_parse(c, "numdecimalplaces", "paint", gensym("long"), 0, "1");
    for (const char *name : {"minimum", "maximum"}) {
        class_attr_addattr_parse(c, name, "default", gensym("atom"), 0, "<none>");
        class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    }
    if (!multi) {
        class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0,
                                 "0. 0. 56. 15.");
        // The single box ends here, without "chans", "color" and "displaychan". Attributes meant
        // for both boxes must be added above this return.
        return;
    }
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 56. 33.");
    add_attr(c, attr_offset_new("chans", gensym("long"), 0, nullptr,
                                module_method(sigvalue_setchans), offsetof(t_sigvalue, chans)),
             "Behavior", "Channels", true);
    add_colour(c, "color", offsetof(t_sigvalue, color), "Channel Color", "circle_fill");
    add_attr(c, attr_offset_new("displaychan", gensym("long"), 0, nullptr,
                                module_method(sigvalue_setdisplaychan),
                                offsetof(t_sigvalue, displaychan)),
             "Appearance", "Display Channel", true);
}

t_class *make_class(const char *name, bool multi)
{
    t_class *c = class_new(name, module_method(sigvalue_new), module_method(sigvalue_free),
                           sizeof(t_sigvalue), nullptr, ZOL_ARG_GIMME, 0);
    jbox_initclass(c, 0x100800);
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    class_dspinitjbox(c);
    class_addmethod(c, module_method(sigvalue_dsp64), "dsp64", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(sigvalue_float), "float", ZOL_ARG_FLOAT, 0);
    // "set" shares the handler of "float", so the two messages do exactly the same.
    class_addmethod(c, module_method(sigvalue_float), "set", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(sigvalue_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(sigvalue_ft1), "ft1", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(sigvalue_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(sigvalue_bang), "bang", 0);
    class_addmethod(c, module_method(sigvalue_flags), "flags", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(sigvalue_allow_message), "allow", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(sigvalue_mode_message), "mode", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(sigvalue_min), "min", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(sigvalue_max), "max", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(sigvalue_preset), "preset", 0);
    class_addmethod(c, module_method(sigvalue_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(sigvalue_tostring_method), "tostring", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(sigvalue_enter), "enter", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(jbox_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(sigvalue_handlewexomessage), "handlewexomessage",
                    ZOL_ARG_CANT, 0);
    // The multichannel box's "color" is its channel colour attribute, which the old message
    // would hide.
    if (!multi) {
        class_addmethod(c, module_method(sigvalue_color), "color", ZOL_ARG_LONG, 0);
        class_attr_addattr_parse(c, "color", "undocumented", gensym("long"), 0, "1");
    }
    class_addmethod(c, module_method(sigvalue_info), "info", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(sigvalue_stdargs), "stdargs", ZOL_ARG_CANT, 0);
    sigvalue_display_initclass(c);
    if (multi) {
        class_addmethod(c, module_method(sigvalue_inputchanged), "inputchanged", ZOL_ARG_CANT, 0);
        class_addmethod(c, module_method(sigvalue_multichanneloutputs), "multichanneloutputs",
                        ZOL_ARG_CANT, 0);
        class_addmethod(c, module_method(sigvalue_refpagename), "refpagename", ZOL_ARG_CANT, 0);
    }
    // Attributes are added before the class is registered, and after the single box's "color"
    // message, which the multichannel box leaves out in favour of the attribute.
    add_attributes(c, multi);
    class_register(gensym("box"), c);
    return c;
}

}  // namespace

void ext_main(void *module) noexcept
{
    module_common_init();
    z_sysinit();
    // The icons are loaded before either class is registered, so they are there when the first box
    // is drawn.
    sigvalue_icons_load(module);
    single_class = make_class("sigvalue~", false);
    multi_class = make_class("kx.sigvalue~", true);
}

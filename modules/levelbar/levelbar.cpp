// SPDX-License-Identifier: GPL-3.0-or-later
/* "levelbar~": a level meter for single or multichannel signals. The perform routine keeps
   each channel's running peak; a metering clock turns the peaks into lit segments, an
   overload hold and the value of the float outlet. The channel records live in a shared
   array that dsp64 replaces with an atomic swap (modules/common/shared_records.h), so the
   clock on the scheduler and a perform routine still running never read freed records.
   The file is levelbar~.zxt64, after the class. */
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <new>

#include "common/module_attr.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "common/shared_records.h"
#include "levelbar/levelbar_channel.h"
#include "zol_attr.h"
#include "zol_audio.h"
#include "zol_classflags.h"
#include "zol_clock.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jgraphics.h"
#include "zol_oldclass.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_style.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"

namespace {

using Records = SharedRecords<levelbar_channel>;

// Measures the peak of each input channel and draws it as a row of segments with an overload mark.
// Three paths share the channel records: the perform routine feeds them with audio, levelbar_tick
// turns them into display values and an outlet value, and painting draws the result. Starting
// audio renews the records and raises tick_pending; the first perform call then starts the clock,
// which re-arms itself while audio runs. A number sent to the inlet replaces the first channel's
// peak and runs a tick directly, so the meter also works without audio. Fields used by both the
// audio and the other threads go through atomic access.
struct t_levelbar {
    t_pxjbox ob;
    // The attribute filter keeps this between 10 and 2000, so the clock is not re-armed with a
    // zero or negative delay.
    t_atom_long interval;  /* ms */
    int32_t channel_count; /* input channels at the last dsp64; 1 unconnected */
    t_clock *tick_clock;
    t_outlet *peak_outlet;
    // Raised in levelbar_dsp64 and handed by address to both the tick and the perform helpers. The
    // write goes through an atomic_ref because the audio thread may be running.
    int16_t reset_request; /* shared with the perform routine */
    Records *channels;     /* made in the constructor, freed in the destructor */
    int16_t tick_pending;  /* shared: the perform routine starts the clock once */
    // Each count is clipped by itself, so the hot, warm and tepid counts together can exceed
    // numleds. segment_colour settles the overlap by the order of its tests.
    int32_t numleds;
    int32_t dbperled;
    int32_t nhotleds, nwarmleds, ntepidleds;
    // The type must stay char, since the attribute is registered as "char" at this field's offset.
    char monotone;
    int32_t orientation; /* 0 automatic, 1 horizontal, 2 vertical */
    // Each colour is red, green, blue and alpha from 0 to 1, the layout that the colour attributes
    // and fill expect.
    double bgcolor[4], coldcolor[4], hotcolor[4], overloadcolor[4], warmcolor[4],
        tepidcolor[4], oncolor[4], offcolor[4];
};

t_class *levelbar_class = nullptr;

// The values are matched by position, so their order here has to follow the fields of
// levelbar_meter.
levelbar_meter meter_of(const t_levelbar *x)
{
    return {x->interval, x->numleds, x->dbperled};
}

// Scheduler (or main thread for int and float): one metering tick.
void levelbar_tick(t_levelbar *x) noexcept
{
    bool changed = false;
    double first_peak = 0;
    int32_t count = 0;
    {
        // The reader is confined to this block, so it is gone before outlet_float, which can run a
        // long chain of other objects.
        Records::Reader reader(*x->channels);
        // levelbar_dsp64 renews the array first and sets channel_count afterwards, so the two can
        // differ for a moment. Going from 8 channels to 2, a tick in between sees 8 and 2 and must
        // use 2.
        count = std::min(x->channel_count, reader.count());
        if (count > 0)
            changed = levelbar_tick_records(reader.records(), count, &x->reset_request,
                                            meter_of(x), &first_peak);
    }
    if (count > 0) {
        outlet_float(x->peak_outlet, first_peak);
        if (changed) {
            // Both attribute names show the same records, so each is reported as changed to
            // whoever watches it.
            object_attr_touch(x, gensym("level"));
            object_attr_touch(x, gensym("kx.level"));
            jbox_redraw(&x->ob.z_box);
        }
    }
    // The clock runs once per setting, so the tick sets it again, and stops doing so when audio is
    // off. Reading the interval here makes a new setting count from the next tick on.
    if (sys_getdspobjdspstate(&x->ob.z_box.b_ob))
        clock_fdelay(x->tick_clock, static_cast<double>(x->interval));
}

// Runs on the audio thread. It gathers peaks and leaves outlets and drawing to the clock.
void levelbar_perform(t_object *o, t_object *, double **ins, int32_t numins, double **, int32_t,
                      int32_t n, int32_t, void *) noexcept
{
    auto *x = reinterpret_cast<t_levelbar *>(o);
    {
        Records::Reader reader(*x->channels);
        levelbar_perform_records(reader.records(), reader.count(), &x->reset_request, ins,
                                 numins, n);
    }
    // The acquire load pairs with the release store in levelbar_dsp64. The flag is cleared before
    // the clock is set, so later blocks pass by and the tick keeps its own rhythm instead of being
    // restarted with every block.
    std::atomic_ref<int16_t> pending(x->tick_pending);
    if (pending.load(std::memory_order_acquire)) {
        pending.store(0, std::memory_order_relaxed);
        clock_delay(x->tick_clock, 0);
    }
}

// Called when the audio chain is built. Connected, it prepares the records and joins the chain;
// unconnected, it stays out of the chain and clears the first channel.
void levelbar_dsp64(t_levelbar *x, t_object *chain, int16_t *counts, double, int32_t,
                    int32_t) noexcept
{
    if (counts && counts[0]) {
        // Raised before the routine joins the chain, so its first block already sees the request.
        std::atomic_ref<int16_t>(x->reset_request).store(1, std::memory_order_release);
        // The chain is asked whether it knows about multichannel signals. If it has no such
        // method, the input is taken as one channel.
        auto ask = reinterpret_cast<t_atom_long (*)(t_object *, t_object *, t_atom_long)>(
            object_getmethod(chain, gensym("getnuminputchannels")));
        t_atom_long n = ask ? ask(chain, &x->ob.z_box.b_ob, 0) : 1;
        // Clamped while still in the wide type, so the narrowing cannot change the value: 0
        // becomes 1 and 5000 becomes 1024.
        int32_t wanted = static_cast<int32_t>(std::clamp<t_atom_long>(n, 1, 1024));
        // Every record starts afresh, the kept ones too.
        if (x->channels->renew(wanted, [](int32_t) { return levelbar_channel_fresh(); }))
            x->channel_count = wanted;
        dsp_add64(chain, &x->ob.z_box.b_ob, levelbar_perform, 0, nullptr);
        // Tells the first perform call to start the clock. The clock is not started from here, so
        // ticks begin when audio really runs.
        std::atomic_ref<int16_t>(x->tick_pending).store(1, std::memory_order_release);
        return;
    }
    x->channel_count = 1;
    // Without a signal no perform call would replace the last peak, so it is cleared here,
    // together with the value the level attributes report.
    if (x->channels->count() > 0) {
        levelbar_store(x->channels->records()[0].peak, 0);
        x->channels->records()[0].reported = 0;
    }
    jbox_redraw(&x->ob.z_box);
}

// The number takes the place of a measured peak on the first channel and goes through the same
// tick as audio, so it is shown and sent at once.
void levelbar_float(t_levelbar *x, double f) noexcept
{
    if (x->channels->count() > 0) levelbar_store(x->channels->records()[0].peak, f);
    // Cancels a tick that is still waiting, since the direct call below sets the clock again if
    // audio is on.
    clock_unset(x->tick_clock);
    levelbar_tick(x);
}

void levelbar_int(t_levelbar *x, t_atom_long n) noexcept
{
    levelbar_float(x, static_cast<double>(n));
}

// "level" and "kx.level": the reported peaks of the first channels.
t_zol_err levelbar_getlevels(t_levelbar *x, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    // One getter serves both attributes. The name of the attribute asked for decides how many
    // channels are reported, and symbols can be compared by pointer.
    bool single = object_method(attribute, gensym("getname")) == gensym("level");
    int32_t count = std::min(levelbar_reported_count(single, x->channel_count),
                             x->channels->count());
    // An array brought by the caller is filled in place if it has room for count atoms; otherwise
    // one is allocated. The size is at least one atom, so an empty answer does not ask for zero
    // bytes.
    if (!*av || *ac < count) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(
            std::max(count, 1) * static_cast<int32_t>(sizeof(t_atom)))));
        // On failure the count is set to 0, so the caller does not read atoms through the null
        // pointer.
        if (!*av) {
            *ac = 0;
            return ZOL_ERR_OUT_OF_MEMORY;
        }
    }
    *ac = count;
    for (int32_t i = 0; i < count; ++i) atom_setfloat(*av + i, x->channels->records()[i].reported);
    return ZOL_ERR_NONE;
}

// The automatic setting follows the longer side. A square box is drawn vertically, because the
// comparison is strict.
bool horizontal(const t_levelbar *x, double w, double h)
{
    return x->orientation == 1 || (x->orientation == 0 && w > h);
}

// Segment 0 is at the quiet end. With 12 segments and three each of hot, warm and tepid, 0 to 2
// are cold, 3 to 5 tepid, 6 to 8 warm and 9 to 11 hot. Hot is tested first and so wins when the
// counts overlap: with 10 segments, 8 hot and 8 warm, 0 and 1 are warm and the rest hot.
const double *segment_colour(const t_levelbar *x, int32_t k, int32_t lit)
{
    // Unlit segments are settled first, so monotone and the colour zones affect lit ones alone.
    if (k >= lit) return x->offcolor;
    if (x->monotone) return x->oncolor;
    int32_t n = x->numleds;
    if (k >= n - x->nhotleds) return x->hotcolor;
    if (k >= n - x->nhotleds - x->nwarmleds) return x->warmcolor;
    if (k >= n - x->nhotleds - x->nwarmleds - x->ntepidleds) return x->tepidcolor;
    return x->coldcolor;
}

void fill(t_jgraphics *g, const double *c, double px, double py, double w, double h)
{
    jgraphics_set_source_rgba(g, c[0], c[1], c[2], c[3]);
    jgraphics_rectangle(g, px, py, w, h);
    jgraphics_fill(g);
}

// Positions are worked out along and across the bar, and swapped at the moment of drawing, so both
// orientations share one set of sums.
void draw_channel(t_levelbar *x, t_jgraphics *g, levelbar_channel *c, int32_t i, int32_t count,
                  double w, double h)
{
    bool across = horizontal(x, w, h);
    auto length = static_cast<int32_t>(across ? w : h);
    auto breadth = static_cast<int32_t>(across ? h : w);
    int32_t n = x->numleds;
    levelbar_geometry geo = levelbar_layout(length, breadth, n, count);
    // The bars start 4 pixels in and follow each other by one thickness. With a thickness of 6 the
    // third channel starts at 16; with several channels each bar is drawn one pixel thinner, which
    // leaves a gap to the next.
    int32_t band = 4 + i * geo.thickness;
    int32_t thick = count > 1 ? geo.thickness - 1 : geo.thickness;
    t_pt start = across ? t_pt{4, static_cast<double>(band)}
                        : t_pt{static_cast<double>(band), h - 4};
    // With many channels in a small box the later bars would begin outside it, and those are
    // skipped.
    if (!jgraphics_ptinrect(start, {0, 0, w, h})) return;
    // The number of segments can be lowered after the tick that set lit, so the stored value may
    // be larger than n.
    int32_t lit = std::clamp(c->lit, 0, n);
    int32_t at = 4;
    for (int32_t k = 0; k < n; ++k) {
        // Pixels left over by the division go to the first segments, one each. With a segment of 5
        // and a spare of 3 the sizes run 6, 6, 6, 5 and so on, each followed by a gap of one
        // pixel.
        int32_t size = k < geo.spare ? geo.segment + 1 : geo.segment;
        const double *colour = segment_colour(x, k, lit);
        // The y axis points down, so a vertical bar is built from the bottom: in a box 100 high
        // the first segment, of size 6, covers 90 to 96.
        if (across) fill(g, colour, at, band, size, thick);
        else fill(g, colour, band, h - at - size, thick, size);
        at += size + 1;
    }
    // The overload mark is an extra segment beyond the scale, at the right end or at the top, lit
    // while the hold count is above zero.
    const double *over = c->hold > 0 ? (x->monotone ? x->oncolor : x->overloadcolor)
                                     : x->offcolor;
    if (across) fill(g, over, w - 4 - geo.segment, band, geo.segment, thick);
    else fill(g, over, band, 4, thick, geo.segment);
    // Notes in the record which hold value is now on the screen.
    c->drawn_hold = c->hold;
}

void levelbar_paint(t_levelbar *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect rect{};
    if (!g || jbox_get_rect_for_view(&x->ob.z_box.b_ob, view, &rect) != ZOL_ERR_NONE) return;
    // Styled colours come from the box's style until set on the box: asked, not read.
    object_attr_getdouble_array(&x->ob.z_box.b_ob, gensym("bgcolor"), 4, x->bgcolor);
    object_attr_getdouble_array(&x->ob.z_box.b_ob, gensym("oncolor"), 4, x->oncolor);
    object_attr_getdouble_array(&x->ob.z_box.b_ob, gensym("offcolor"), 4, x->offcolor);
    // The background covers the whole box and must come first, or it would hide the bars.
    fill(g, x->bgcolor, 0, 0, rect.width, rect.height);
    // The same caution as in the tick: the channel count and the array are set at different
    // moments, so the smaller one bounds the loop.
    int32_t count = std::min(x->channel_count, x->channels->count());
    for (int32_t i = 0; i < count; ++i)
        draw_channel(x, g, &x->channels->records()[i], i, count, rect.width, rect.height);
}

// Raises a size that is too small and leaves larger ones alone. A horizontal box of 40 by 10
// becomes 58 by 12.
void levelbar_oksize(t_levelbar *x, t_rect *rect) noexcept
{
    bool vertical = x->orientation == 2 || (x->orientation == 0 && rect->height > rect->width);
    double across = 12, along = 58;
    if (vertical) {
        rect->width = std::max(rect->width, across);
        rect->height = std::max(rect->height, along);
    } else {
        rect->width = std::max(rect->width, along);
        rect->height = std::max(rect->height, across);
    }
}

// There is a single inlet and a single outlet, so the index is not needed.
void levelbar_assist(t_levelbar *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (!text) return;
    snprintf_zero(text, ZOL_ASSIST_SIZE, "%s",
                  io == ZOL_ASSIST_INLET ? "(signal) Input Between 0-1 to Meter"
                                         : "Peak Value For Each Metering Interval");
}

// Three colour bytes at av[at] as a colour entry (alpha 1).
void append_colour(t_dictionary *d, const char *key, const t_atom *av)
{
    // Reads three atoms without a length check, so the caller must have made sure that they exist.
    // A byte of 153 becomes 0.6.
    t_atom rgba[4];
    for (int32_t k = 0; k < 3; ++k) atom_setfloat(&rgba[k], atom_getfloat(av + k) / 255.0);
    atom_setfloat(&rgba[3], 1.0);
    dictionary_appendatoms(d, gensym(key), 4, rgba);
}

/* The old argument list: the rectangle's corners, the interval, six colours, then the
   segment counts, each entry only when the list reaches it. The colours go under the
   attributes' own names. */
t_atom_long levelbar_stdargs(t_dictionary *d, t_symbol *, t_atom_long ac, t_atom *av) noexcept
{
    // The rectangle takes the first four atoms, so a shorter list leaves the dictionary untouched.
    if (!d || !av || ac <= 3) return 0;
    module_stdargs_rect(d, av);
    if (ac > 4) dictionary_appendlong(d, gensym("interval"), atom_getlong(av + 4));
    // The last of these four colours ends at index 16, so all of them are present or none is read.
    // The test on 22 below does the same for the next two.
    if (ac > 16) {
        append_colour(d, "coldcolor", av + 5);
        append_colour(d, "bgcolor", av + 8);
        append_colour(d, "hotcolor", av + 11);
        append_colour(d, "overloadcolor", av + 14);
    }
    if (ac > 22) {
        append_colour(d, "warmcolor", av + 17);
        append_colour(d, "tepidcolor", av + 20);
    }
    // The order is that of the old argument list, starting at index 23. A list of 25 atoms thus
    // sets numleds and dbperled and leaves the other three out.
    const char *counts[] = {"numleds", "dbperled", "nhotleds", "nwarmleds", "ntepidleds"};
    for (int32_t k = 0; k < 5 && 23 + k < ac; ++k)
        dictionary_appendlong(d, gensym(counts[k]), atom_getlong(av + 23 + k));
    return 0;
}

// Builds the object in a fixed order: records, box, audio inlet, clock and outlet, default values,
// and then the saved attributes, which may replace the defaults.
void *levelbar_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = object_dictionaryarg(ac, av);
    if (!d) return nullptr;
    auto *x = static_cast<t_levelbar *>(object_alloc(levelbar_class));
    if (!x) return nullptr;
    x->channels = new (std::nothrow) Records;
    // The tests run from left to right and stop at the first failure, so the box is not set up
    // without a usable record array.
    if (!x->channels || !x->channels->renew(1, [](int32_t) { return levelbar_channel_fresh(); }) ||
        jbox_new(&x->ob.z_box, 0x10047, ac, av) != ZOL_ERR_NONE) {
        delete x->channels;
        // Cleared so that a free routine reached through object_free does not delete the records a
        // second time; deleting a null pointer does nothing.
        x->channels = nullptr;
        object_free(x);
        return nullptr;
    }
    x->ob.z_box.b_firstin = &x->ob.z_box.b_ob;
    z_jbox_dsp_setup(&x->ob, 1);
    // Added with |= after the setup call, so that the flags already in z_misc are kept.
    x->ob.z_misc |= ZOL_SIGNAL_FLAG_MULTICHANNEL_INLETS;
    x->tick_clock = clock_new(x, module_method(levelbar_tick));
    x->channel_count = 1;
    x->peak_outlet = floatout(x);
    // Starts at 1, so the first perform call sets the clock going.
    x->tick_pending = 1;
    // These numbers repeat the default strings in add_attributes and should be changed together
    // with them.
    x->interval = 50;
    x->numleds = 12;
    x->dbperled = 3;
    x->nhotleds = x->nwarmleds = x->ntepidleds = 3;
    const double colours[][4] = {{0.2, 0.2, 0.2, 1},   {0, 0.6, 0, 1},   {1, 0.6, 0, 1},
                                 {1, 0, 0, 1},         {0.8545, 0.8545, 0, 1},
                                 {0.6, 0.73243, 0, 1}, {0.3, 0.8, 0.3, 1}, {0.35, 0.35, 0.35, 1}};
    // Matched by position with the colour rows above, so a new colour needs an entry at the same
    // place in both lists and a larger loop bound.
    double *fields[] = {x->bgcolor,  x->coldcolor,  x->hotcolor, x->overloadcolor,
                        x->warmcolor, x->tepidcolor, x->oncolor,  x->offcolor};
    for (size_t k = 0; k < 8; ++k) std::copy(colours[k], colours[k] + 4, fields[k]);
    // Comes after the defaults, because values set later would overwrite what the dictionary
    // restores.
    attr_dictionary_process(x, d);
    jbox_ready(&x->ob.z_box);
    return x;
}

// The order matters. The audio side is closed first because the perform routine uses the clock and
// the records; the clock goes next because its tick reads the records; the records are deleted
// last.
void levelbar_free(t_levelbar *x) noexcept
{
    z_jbox_dsp_free(&x->ob);
    if (x->tick_clock) object_free(x->tick_clock);
    jbox_free(&x->ob.z_box);
    delete x->channels;
    x->channels = nullptr;
}

// Shared setup for the whole-number settings. The offset must be that of an int32_t field, which
// is what the "long" attribute type covers, and the clip filter applies at both ends.
void add_long(t_class *c, const char *name, size_t offset, double low, double high,
              const char *fallback, const char *label)
{
    t_object *a = attr_offset_new(name, gensym("long"), 0, nullptr, nullptr,
                                  static_cast<int32_t>(offset));
    attr_addfilter_clip(a, low, high, 1, 1);
    class_addattr(c, a);
    class_attr_addattr_parse(c, name, "default", gensym("atom"), 0, fallback);
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "category", gensym("symbol"), 0, "Value");
    module_attr_setsymbol(c, name, "label", gensym(label));
}

void add_colour_names(t_class *c)
{
    class_attr_setstyle(c, "bgcolor");
    class_attr_stylemap(c, "offcolor", "elementcolor");
    class_attr_stylemap(c, "oncolor", "color");
    struct Alias {
        const char *alias, *target;
    };
    // Each pair lets a second, shorter name reach the same colour, so both names act on one field.
    const Alias aliases[] = {
        {"brgb", "bgcolor"}, {"frgb", "coldcolor"},     {"rgb2", "hotcolor"},
        {"rgb3", "overloadcolor"}, {"rgb4", "warmcolor"}, {"rgb5", "tepidcolor"},
    };
    for (const Alias &a : aliases) module_attr_addrgbalias(c, a.alias, a.target);
    // Added just when the class has no attribute of that name yet, so an existing one is not
    // replaced, and marked invisible.
    if (!class_attr_get(c, gensym("bordercolor"))) {
        class_addattr(c, attribute_new("bordercolor", gensym("atom"), 0,
                                       module_method(object_attr_obsolete_getter),
                                       module_method(object_attr_obsolete_setter)));
        class_attr_addattr_parse(c, "bordercolor", "invisible", gensym("long"), 0, "1");
    }
}

void levelbar_info(t_levelbar *x) noexcept
{
    inspector_open(x);
}

void add_attributes(t_class *c)
{
    // Registered as "atom_long" because the field is a t_atom_long; the type name has to fit the
    // width of the field at that offset.
    t_object *interval = attr_offset_new("interval", gensym("atom_long"), 0, nullptr, nullptr,
                                         offsetof(t_levelbar, interval));
    attr_addfilter_clip(interval, 10, 2000, 1, 1);
    class_addattr(c, interval);
    class_attr_addattr_parse(c, "interval", "default", gensym("atom"), 0, "50");
    class_attr_addattr_parse(c, "interval", "save", gensym("long"), 0, "1");
    module_attr_setsymbol(c, "interval", "label", gensym("Refresh Interval in Milliseconds"));
    // The limits of 10 and 20 also bound the drawing loop and keep the segment count, by which the
    // layout divides the bar, away from zero.
    add_long(c, "numleds", offsetof(t_levelbar, numleds), 10, 20, "12", "Total Number of Leds");
    add_long(c, "dbperled", offsetof(t_levelbar, dbperled), 1, 12, "3", "DeciBels per Led");
    add_long(c, "nhotleds", offsetof(t_levelbar, nhotleds), 0, 20, "3", "Number of Hot Leds");
    add_long(c, "nwarmleds", offsetof(t_levelbar, nwarmleds), 0, 20, "3", "Number of Warm Leds");
    add_long(c, "ntepidleds", offsetof(t_levelbar, ntepidleds), 0, 20, "3",
             "Number of Tepid Leds");
    module_attr_addcolour(c, "bgcolor", offsetof(t_levelbar, bgcolor), "Background Color");
    module_attr_addcolour(c, "offcolor", offsetof(t_levelbar, offcolor), "Off Color");
    module_attr_addcolour(c, "oncolor", offsetof(t_levelbar, oncolor), "On Color");
    module_attr_addcolour(c, "coldcolor", offsetof(t_levelbar, coldcolor), "Cold Signal Color");
    module_attr_addcolour(c, "overloadcolor", offsetof(t_levelbar, overloadcolor), "Overload Signal Color");
    module_attr_addcolour(c, "warmcolor", offsetof(t_levelbar, warmcolor), "Warm Signal Color");
    module_attr_addcolour(c, "hotcolor", offsetof(t_levelbar, hotcolor), "Warning Signal Color");
    module_attr_addcolour(c, "tepidcolor", offsetof(t_levelbar, tepidcolor), "Tepid Signal Color");
    class_addattr(c, attr_offset_new("monotone", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_levelbar, monotone)));
    class_attr_addattr_parse(c, "monotone", "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, "monotone", "default", gensym("atom"), 0, "0");
    t_object *orientation = attr_offset_new("orientation", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(t_levelbar, orientation));
    attr_addfilter_clip(orientation, 0, 2, 1, 1);
    class_addattr(c, orientation);
    // The stored value is the index into the list of names, so their order must agree with the
    // tests for 0, 1 and 2 in horizontal and levelbar_oksize.
    class_attr_addattr_parse(c, "orientation", "style", gensym("symbol"), 0, "enumindex");
    class_attr_addattr_parse(c, "orientation", "enumvals", gensym("atom"), 0,
                             "Automatic Horizontal Vertical");
    class_attr_addattr_parse(c, "orientation", "default", gensym("atom"), 0, "0");
    class_attr_addattr_parse(c, "orientation", "category", gensym("symbol"), 0, "Appearance");
    module_attr_setsymbol(c, "monotone", "label", gensym("Monotone"));
    module_attr_setsymbol(c, "orientation", "label", gensym("Orientation"));
    for (const char *name : {"monotone", "orientation"}) {
        class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
        class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    }
    class_attr_addattr_parse(c, "monotone", "category", gensym("symbol"), 0, "Color");
    for (const char *name : {"bgcolor", "offcolor", "oncolor", "numleds", "interval"})
        class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "bgcolor", "preview", gensym("symbol"), 0, "rect_fill");
    for (const char *name : {"offcolor", "oncolor"})
        class_attr_addattr_parse(c, name, "preview", gensym("symbol"), 0, "vertical_lines");
    for (const char *name : {"coldcolor", "overloadcolor", "warmcolor", "hotcolor", "tepidcolor"})
        class_attr_addattr_parse(c, name, "invisible", gensym("long"), 0, "1");
    // The starting size of 80 by 13 lies above the minimum of 58 by 12 in levelbar_oksize, so a
    // new box is not resized by it.
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 80. 13.");
    // Called after the colours have been added, because styles and aliases refer to them by name.
    add_colour_names(c);
    for (const char *name : {"monotone", "offcolor", "oncolor", "style"})
        class_attr_addattr_parse(c, name, "introduced", gensym("symbol"), 0, "7.0.0");
    class_attr_addattr_parse(c, "orientation", "introduced", gensym("symbol"), 0, "8.0.0");
    // Read-only, hidden: the reported peaks.
    for (const char *name : {"level", "kx.level"})
        class_addattr(c, attr_offset_array_new(name, gensym("float64"), levelbar_most_reported,
                                               0x302, module_method(levelbar_getlevels),
                                               nullptr, 0, 0));
}

}  // namespace

// Sets up the class once: it is created, given its box and audio support, then its methods and
// attributes, and registered after that.
void ext_main(void *) noexcept
{
    module_common_init();
    z_sysinit();
    t_class *c = class_new("levelbar~", module_method(levelbar_new), module_method(levelbar_free),
                           sizeof(t_levelbar), nullptr, ZOL_ARG_GIMME, 0);
    // The constructor reads its settings from a dictionary, which this flag announces for the
    // class.
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY | 0x200000u);
    jbox_initclass(c, 0);
    class_dspinitjbox(c);
    class_addmethod(c, module_method(levelbar_dsp64), "dsp64", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(levelbar_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(levelbar_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(levelbar_paint), "paint", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(levelbar_oksize), "oksize", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(levelbar_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(jbox_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(method_true), "(mouse)", ZOL_ARG_CANT, 0);
    class_attr_addattr_parse(c, "(mouse)", "documentable", gensym("long"), 0, "1");
    // Turns an old positional argument list into dictionary entries, the form that levelbar_new
    // reads.
    class_addmethod(c, module_method(levelbar_stdargs), "stdargs", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(levelbar_info), "info", ZOL_ARG_CANT, 0);
    add_attributes(c);
    class_register(gensym("box"), c);
    levelbar_class = c;
    // The results are not used. The calls create both symbols now, so that gensym finds them
    // already there when the tick asks for them on the scheduler thread.
    gensym("level");
    gensym("kx.level");
}

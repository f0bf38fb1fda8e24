// SPDX-License-Identifier: GPL-3.0-or-later
/* The signal source: a level meter of every channel at the box's signal inlet, one channel per
   cell. The perform routine (audio thread) reaches the meter only through the box's atomic meter
   pointer, inside a count of perform calls; the main thread takes the pointer back and waits for
   that count to reach 0 before it frees the meter, so no perform call works on a freed one. The
   accumulators, the reset flag, the sample total and the mode are atomics; the shown values are
   the main thread's. The display runs from the clock's queue element on the main thread, stops
   when a tick finds no perform call since the last one, and starts a new measuring period. */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "commands.h"
#include "sources.h"
#include "tablegrid.h"
#include "zol_audio.h"
#include "zol_post.h"

namespace {

namespace signalsource_local {

constexpr int32_t most_channels = 1024;

t_symbol *signal_tag = nullptr;  /* "signal", made before any meter: perform makes no symbol */

enum Mode : int32_t { measure_none, measure_monitor, measure_peak, measure_average, measure_rms };

struct Meter {
    tablegrid *box = nullptr;
    t_symbol *tag = nullptr;  /* "signal": marks the record as a meter */
    source_poll poll = {};
    std::atomic<double> acc[most_channels];
    double shown[most_channels] = {};
    std::atomic<bool> reset{true};
    std::atomic<int64_t> total{0};  /* samples summed for "rms" since the last clearing */
    int64_t vectors = 0;            /* audio thread: vectors averaged since the last clearing */
    int32_t channels = 0, rows = 0, cols = 0, per_row = 8;
    int32_t row = 0, col = 0;
    Meter()
    {
        for (std::atomic<double> &a : acc) a.store(0.0, std::memory_order_relaxed);
    }
};

Meter *meter_of(functionblock *fb)
{
    return static_cast<Meter *>(fb->data);
}

/* The four modes, interned by the first meter made: perform compares pointers, makes none. */
t_symbol *mode_symbols[4] = {};

int32_t mode_of(const t_symbol *s)
{
    for (int32_t i = 0; i < 4; ++i)
        if (s && s == mode_symbols[i]) return measure_monitor + i;
    return measure_none;
}

/* The box's mode as it stands: its setter stores it atomically, as perform reads it. */
int32_t box_mode(tablegrid *x)
{
    return mode_of(std::atomic_ref<t_symbol *>(x->signalmode).load(std::memory_order_acquire));
}

/* Audio thread: no allocation, no lock, no post. */
void measure(Meter *m, double **ins, int32_t numins, int32_t n)
{
    if (m->reset.exchange(false, std::memory_order_acq_rel)) {
        for (std::atomic<double> &a : m->acc) a.store(0.0, std::memory_order_relaxed);
        m->total.store(0, std::memory_order_relaxed);
        m->vectors = 0;
    }
    const int32_t mode = box_mode(m->box);
    const int32_t channels = std::min(numins, most_channels);
    if (n <= 0 || !ins) return;
    for (int32_t i = 0; i < channels; ++i) {
        const double *x = ins[i];
        if (!x) continue;
        std::atomic<double> &acc = m->acc[i];
        switch (mode) {
        case measure_monitor: acc.store(x[0], std::memory_order_relaxed); break;
        case measure_peak: {
            double peak = acc.load(std::memory_order_relaxed);
            for (int32_t k = 0; k < n; ++k) peak = std::max(peak, std::fabs(x[k]));
            acc.store(peak, std::memory_order_relaxed);
            break;
        }
        case measure_average: {
            double sum = 0;
            for (int32_t k = 0; k < n; ++k) sum += std::fabs(x[k]);
            // The mean of the vectors' means since the last clearing: still a mean level.
            const double mean = sum / n;
            const double before = acc.load(std::memory_order_relaxed);
            const auto seen = static_cast<double>(m->vectors);
            acc.store((before * seen + mean) / (seen + 1), std::memory_order_relaxed);
            break;
        }
        case measure_rms: {
            double sum = acc.load(std::memory_order_relaxed);
            for (int32_t k = 0; k < n; ++k) sum += x[k] * x[k];
            acc.store(sum, std::memory_order_relaxed);
            break;
        }
        default: break;
        }
    }
    if (mode == measure_rms) m->total.fetch_add(n, std::memory_order_relaxed);
    m->vectors += 1;
}

void display(Meter *m) noexcept
{
    if (m->reset.load(std::memory_order_acquire)) return;  // no perform call since the last tick
    tablegrid *x = m->box;
    const int32_t mode = box_mode(x);
    const int64_t total = m->total.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < m->channels; ++i) {
        const double v = m->acc[i].load(std::memory_order_relaxed);
        if (mode == measure_rms)
            m->shown[i] = total > 0 && v >= 0 ? std::sqrt(v / static_cast<double>(total)) : 0.0;
        else
            m->shown[i] = std::isfinite(v) ? v : 0.0;
    }
    tablegrid_redraw(x);
    if (x->interval > 0) source_poll_after(&m->poll, x->interval);
    m->reset.store(true, std::memory_order_release);
}

bool inside(Meter *m, int32_t col, int32_t row)
{
    return col >= 0 && row >= 0 && col < m->cols && row < m->rows;
}

double value_at(Meter *m, int32_t col, int32_t row)
{
    const int64_t channel = int64_t{col} + int64_t{row} * m->per_row;
    return channel < m->channels ? m->shown[channel] : 0.0;
}

void *getcell(functionblock *fb, int32_t col, int32_t row)
{
    Meter *m = meter_of(fb);
    if (!inside(m, col, row)) return nullptr;
    m->col = col;
    m->row = row;
    t_atom a;
    atom_setfloat(&a, value_at(m, col, row));
    if (fb->scratch) atombuf_free(fb->scratch);
    fb->scratch = atombuf_new(1, &a);
    return fb->scratch;
}

void setcell(functionblock *, int32_t, int32_t, int16_t, void *) {}

bool clearcell(functionblock *, int32_t, int32_t)
{
    return false;
}

t_atombuf *getatoms(functionblock *fb, int32_t col, int32_t row)
{
    return static_cast<t_atombuf *>(getcell(fb, col, row));
}

cellref *cellinfo(functionblock *fb, void *handle)
{
    cellref *ref = functionblock_ref(fb);
    if (!ref) return nullptr;
    *ref = {FB_SIGNAL, meter_of(fb)->col, meter_of(fb)->row, handle};
    return ref;
}

bool gettext(functionblock *fb, int32_t col, int32_t row, char *text)
{
    Meter *m = meter_of(fb);
    if (!inside(m, col, row)) return false;
    const int32_t precision = std::clamp(m->box->precision, 0, 64);
    std::snprintf(text, FB_TEXT_SIZE, "%.*f", precision, value_at(m, col, row));
    return true;
}

void *first(functionblock *fb)
{
    return getcell(fb, 0, 0);
}

void *next(functionblock *fb, void *)
{
    Meter *m = meter_of(fb);
    if (m->col + 1 < m->cols) return getcell(fb, m->col + 1, m->row);
    return m->row + 1 < m->rows ? getcell(fb, 0, m->row + 1) : nullptr;
}

void *prev(functionblock *fb, void *)
{
    Meter *m = meter_of(fb);
    if (m->col > 0) return getcell(fb, m->col - 1, m->row);
    return m->row > 0 ? getcell(fb, m->cols - 1, m->row - 1) : nullptr;
}

void *last(functionblock *fb)
{
    Meter *m = meter_of(fb);
    return getcell(fb, m->cols - 1, m->rows - 1);
}

int32_t getcount(functionblock *fb, int32_t col, int32_t row)
{
    return inside(meter_of(fb), col, row) ? 1 : 0;
}

void *savecell(functionblock *fb, int32_t, int32_t, t_atom *)
{
    object_error(tablegrid_object(meter_of(fb)->box), "no saving of signal data");
    return nullptr;
}

void loadcell(functionblock *fb, int32_t, int32_t, int16_t, const t_atom *)
{
    object_error(tablegrid_object(meter_of(fb)->box), "no loading of signal data");
}

int32_t setattr(functionblock *, t_symbol *, int32_t, const t_atom *)
{
    return 0;
}

void update(functionblock *fb)
{
    display(meter_of(fb));
}

void *make(functionblock *fb) noexcept
{
    if (!fb->owner) return nullptr;
    auto *m = new (std::nothrow) Meter();
    if (!m) return nullptr;
    m->box = fb->owner;
    m->tag = signal_tag;
    if (!mode_symbols[0]) {
        const char *names[4] = {"monitor", "peak", "average", "rms"};
        for (int32_t i = 0; i < 4; ++i) mode_symbols[i] = gensym(names[i]);
    }
    if (!source_poll_make(&m->poll, m, reinterpret_cast<method>(display))) {
        delete m;
        return nullptr;
    }
    source_poll_after(&m->poll, 500);
    return m;
}

void release(void *data) noexcept
{
    auto *m = static_cast<Meter *>(data);
    if (!m) return;
    tablegrid *x = m->box;
    void *published = m;
    std::atomic_ref<void *>(x->meter).compare_exchange_strong(published, nullptr,
                                                              std::memory_order_seq_cst);
    // A perform call that loaded the meter before it was taken back is still inside the count.
    std::atomic_ref<int32_t> users(x->meterusers);
    while (users.load(std::memory_order_acquire) > 0) std::this_thread::yield();
    source_poll_free(&m->poll);
    delete m;
}

void operations(functionblock_operations *ops) noexcept
{
    *ops = {getcell, setcell, clearcell, getatoms, cellinfo, gettext, first, next, prev, last,
            getcount, savecell, loadcell, setattr, update};
}

/* A meter for n channels as the data shown; false when it cannot be made. */
bool connect(tablegrid *x, int32_t n)
{
    // The user's own cells wait aside while the meter is shown; any other source goes.
    if (x->cells && x->cells->type == FB_CELLS && !x->ref && !x->owncells) {
        x->owncells = x->cells;
        x->cells = nullptr;
    } else {
        functionblock *old = x->cells;
        x->cells = nullptr;
        functionblock_free(old);  // a meter is taken back from the audio thread first
    }
    functionblock *fb = functionblock_new(x, FB_SIGNAL);
    if (!fb) {
        x->ref = nullptr;
        x->refkind = 0;
        object_error(tablegrid_object(x), "error creating signal connection");
        tablegrid_dropsource(x, true);
        if (!x->cells) x->cells = functionblock_new(x, FB_CELLS);
        x->referenced = 0;
        return false;
    }
    Meter *m = meter_of(fb);
    m->channels = std::clamp(n, 1, most_channels);
    m->per_row = x->signalusecols && x->cols > 0 ? x->cols : 8;
    m->cols = std::min(m->channels, m->per_row);
    m->rows = std::max(1, m->channels / m->per_row + (m->channels % m->per_row ? 1 : 0));
    x->cells = fb;
    x->ref = nullptr;
    x->refkind = 0;
    x->pendingcols = m->cols;
    x->pendingrows = m->rows;
    qelem_set(x->colsqelem);
    qelem_set(x->rowsqelem);
    x->referenced = 1;
    tablegrid_clearall(x, x->celldefs);
    std::atomic_ref<void *>(x->meter).store(m, std::memory_order_seq_cst);
    return true;
}

}  // namespace signalsource_local

}  // namespace

void tablegrid_perform64(t_object *x, t_object *, double **ins, int32_t numins, double **,
                         int32_t, int32_t n, int32_t, void *) noexcept
{
    auto *box = reinterpret_cast<tablegrid *>(x);
    std::atomic_ref<int32_t> users(box->meterusers);
    users.fetch_add(1, std::memory_order_seq_cst);
    // Loaded after the count is raised: a meter taken back before this load is not seen, and
    // one taken back after it waits for the count to fall.
    auto *m = static_cast<signalsource_local::Meter *>(
        std::atomic_ref<void *>(box->meter).load(std::memory_order_seq_cst));
    if (m && m->tag == signalsource_local::signal_tag)
        signalsource_local::measure(m, ins, numins, n);
    users.fetch_sub(1, std::memory_order_release);
}

void tablegrid_dropsource(tablegrid *x, bool own) noexcept
{
    functionblock *old = x->cells;
    x->cells = nullptr;
    functionblock_free(old);  // a meter is taken back from the audio thread first
    if (own && x->owncells) {
        x->cells = x->owncells;
        x->owncells = nullptr;
    } else if (!own && x->owncells) {
        functionblock_free(x->owncells);
        x->owncells = nullptr;
    }
}

void tablegrid_dsp64(tablegrid *x, t_object *chain, int16_t *counts, double, int32_t,
                     int32_t) noexcept
{
    if (!counts || !counts[0]) {
        if (x->cells && x->cells->type == FB_SIGNAL) {
            tablegrid_dropsource(x, true);
            if (!x->cells) x->cells = functionblock_new(x, FB_CELLS);
            x->referenced = 0;
            tablegrid_redraw(x);
        }
        return;
    }
    using t_ask = t_atom_long (*)(t_object *, t_object *, t_atom_long);
    auto ask = reinterpret_cast<t_ask>(object_getmethod(chain, gensym("getnuminputchannels")));
    const t_atom_long n = ask ? ask(chain, tablegrid_object(x), 0) : 1;
    const auto channels = static_cast<int32_t>(std::clamp<t_atom_long>(n, 1, 1 << 20));
    if (!signalsource_local::connect(x, channels)) return;
    dsp_add64(chain, tablegrid_object(x), tablegrid_perform64, 0, nullptr);
}

t_zol_err tablegrid_signalmode_set(tablegrid *x, void *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *mode = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av)
                                                                      : gensym("monitor");
    // The audio thread reads it at every perform call.
    std::atomic_ref<t_symbol *>(x->signalmode).store(mode, std::memory_order_release);
    return ZOL_ERR_NONE;
}

void signalsource_setkind() noexcept
{
    signalsource_local::signal_tag = gensym("signal");
    functionblock_setkind(FB_SIGNAL, signalsource_local::make, signalsource_local::release,
                          signalsource_local::operations);
}

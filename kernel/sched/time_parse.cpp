// SPDX-License-Identifier: GPL-3.0-or-later
/* Text and atom forms of time values: the eight unit names, the note-value names, parsing a
   value given as a number, a symbol ("4n", "0:1:30.250", "2.1.0") or a list ("1 2 3" as
   bars.beats.units, "1 2 3 ms" as a clock time), with or without a trailing unit, and
   formatting a value back to atoms. Tempo and sample-rate conversions come from the keeper;
   without one the defaults (120 bpm, 4/4, 44100) apply. A frequency of 0 has no period: it is
   read and shown as 0 rather than as an infinite time. */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/sched/itm_internal.h"
#include "kernel/sched/time_internal.h"
#include "zol_sysmem.h"
#include "zol_time.h"

namespace {

// Ticks are whole numbers: a dotted 128th would be 15 * 1.5 = 22.5 and is held as 22.
struct NoteValue {
    const char *name;
    int32_t ticks;  /* at 480 per quarter note */
};

// Ascending by ticks; the 64th and 128th triplets have no names.
const NoteValue note_values[] = {
    {"128n", 15},  {"128nd", 22}, {"64n", 30},   {"32nt", 40},  {"64nd", 45},  {"32n", 60},
    {"16nt", 80},  {"32nd", 90},  {"16n", 120},  {"8nt", 160},  {"16nd", 180}, {"8n", 240},
    {"4nt", 320},  {"8nd", 360},  {"4n", 480},   {"2nt", 640},  {"4nd", 720},  {"2n", 960},
    {"1nt", 1280}, {"2nd", 1440}, {"1n", 1920},  {"1nd", 2880},
};

// Interned unit names, so that units can be compared by pointer. bars and bbu are two spellings of
// one unit; is_bbu accepts both.
struct Units {
    t_symbol *ms, *hz, *clock, *samples, *ticks, *bars, *bbu, *notes, *list;
};

const Units &units()
{
    // Built once, on the first call. The initializers are matched to the members by position, so
    // both orders must change together.
    static const Units u{gensym("ms"),    gensym("hz"),    gensym("hh:mm:ss"),
                         gensym("samples"), gensym("ticks"),
                         gensym("bars.beats.units"), gensym("bbu"), gensym("notevalues"),
                         gensym("list")};
    return u;
}

bool is_unit(t_symbol *s)
{
    const Units &u = units();
    return s == u.ms || s == u.hz || s == u.clock || s == u.samples || s == u.ticks ||
           s == u.bars || s == u.bbu || s == u.notes;
}

bool is_bbu(t_symbol *s)
{
    return s == units().bbu || s == units().bars;
}

bool is_number(const t_atom *a)
{
    int32_t type = atom_gettype(a);
    return type == ZOL_ARG_LONG || type == ZOL_ARG_FLOAT;
}

// What a rule found. The unit tells which number counts: ms for a fixed unit, ticks for the
// others. The number that doesn't count usually stays 0. bbuflag says that bbu was filled in, and
// set_value keeps it as ZOL_TIME_BBUSOURCE so that the ticks can be worked out again after a time
// signature change.
struct Result {
    double ticks = 0.0;
    double ms = 0.0;
    t_symbol *unit = nullptr;
    int32_t bbu[3] = {0, 0, 0};
    char bbuflag = 0;
};

// Fills in bbu but leaves r.ticks alone; callers decide whether to set that too. Fractions of a
// unit are dropped.
void bbu_from_ticks(t_itm *keeper, int32_t flags, double ticks, Result &r)
{
    double units_out = 0.0;
    int32_t location = flags & ZOL_TIME_LOCATION;
    if (keeper) itm_tickstobarbeatunits(keeper, ticks, &r.bbu[0], &r.bbu[1], &units_out, location);
    else itm_tickstobarbeatunits_timesig(4, 4, ticks, &r.bbu[0], &r.bbu[1], &units_out, location);
    r.bbu[2] = static_cast<int32_t>(units_out);
    r.bbuflag = 1;
}

// The inverse of bbu_from_ticks. Both must use the same location flag and the same 4/4 fallback,
// or a value would change on its way through the two.
double ticks_from_bbu(t_itm *keeper, int32_t flags, const int32_t *bbu)
{
    double ticks = 0.0;
    int32_t location = flags & ZOL_TIME_LOCATION;
    if (keeper) itm_barbeatunitstoticks(keeper, bbu[0], bbu[1], bbu[2], &ticks, location);
    else itm_barbeatunitstoticks_timesig(4, 4, bbu[0], bbu[1], bbu[2], &ticks, location);
    return ticks;
}

// Symbol rule: note value, clock time or bars.beats.units; target may be null.
bool symbol_rule(t_itm *keeper, int32_t flags, t_symbol *s, t_symbol *target, Result &r)
{
    const Units &u = units();
    const char *text = s->s_name;
    double v = 0.0;
    t_symbol *own = nullptr;
    // The order of the tests matters. A clock time such as "0:1:30.250" also holds a dot, so the
    // colon is looked for before the dot.
    if (std::strchr(text, 'n')) {
        // The table counts 480 ticks per quarter note; the factor scales that to the resolution in
        // use. v is in ticks here, as it is for bars.beats.units, but in ms for a clock time.
        v = itm_getresolution() / 480.0 * time_notevalue_ticks(s);
        own = u.notes;
    } else if (std::strchr(text, ':')) {
        long h = 0, m = 0, sec = 0, milli = 0;
        // Fields that are not given stay 0. "0:1:30.250" gives (1 * 60 + 30) * 1000 + 250 = 90250
        // ms.
        std::sscanf(text, "%ld:%ld:%ld.%ld", &h, &m, &sec, &milli);
        v = ((h * 60.0 + m) * 60.0 + sec) * 1000.0 + milli;
        own = u.clock;
    } else if (std::strchr(text, '.')) {
        long bars = 0, beats = 0, units_in = 0;
        std::sscanf(text, "%ld.%ld.%ld", &bars, &beats, &units_in);
        r.bbu[0] = static_cast<int32_t>(bars);
        r.bbu[1] = static_cast<int32_t>(beats);
        r.bbu[2] = static_cast<int32_t>(units_in);
        r.bbuflag = 1;
        v = ticks_from_bbu(keeper, flags, r.bbu);
        own = u.bbu;
    } else {
        return false;
    }
    // A unit given after the symbol overrides the one its form implies. "4n" followed by "ms" is
    // 480 ticks at a resolution of 480, and becomes 500 ms at 120 bpm.
    t_symbol *t = target ? target : own;
    if (flags & ZOL_TIME_TICKSONLY) {
        if (t == u.clock) {
            r.ticks = itm_mstoticks(keeper, v);
            r.unit = u.ticks;
        } else if (is_bbu(t)) {
            // r.ticks stays 0 on this path. time_getticks allows for that: for this unit it works
            // the ticks out from bars, beats and units when none are stored.
            bbu_from_ticks(keeper, flags, v, r);
            r.unit = t;
        } else {
            r.ticks = v;
            r.unit = t;
        }
    } else if (flags & ZOL_TIME_FIXEDONLY) {
        // A note value or bars.beats.units is turned into ms at the tempo of this moment, so a
        // later tempo change no longer affects it.
        r.ms = t == u.clock ? v : itm_tickstoms(keeper, v);
        r.unit = t == u.clock ? t : u.ms;
    } else if (!itm_isunitfixed(t)) {
        r.ticks = v;
        r.unit = t;
        if (is_bbu(t)) bbu_from_ticks(keeper, flags, v, r);
    } else {
        r.ms = t == u.clock ? v : itm_tickstoms(keeper, v);
        r.unit = t;
    }
    return true;
}

// Number rule: a number x given with unit U.
void number_rule(t_itm *keeper, int32_t flags, double x, t_symbol *unit, Result &r)
{
    const Units &u = units();
    double period = x != 0.0 ? 1000.0 / x : 0.0;  // 0 Hz has no period: 0, never infinite
    bool ticks_only = flags & ZOL_TIME_TICKSONLY;
    bool fixed_only = flags & ZOL_TIME_FIXEDONLY;
    if (unit == u.ms || unit == u.clock || unit == u.hz || unit == u.samples) {
        // Every fixed unit is brought to ms first: 2 Hz gives 1000 / 2 = 500 ms, and 44100 samples
        // at a rate of 44100 give 1000 ms.
        double ms = unit == u.hz ? period : unit == u.samples ? itm_sampstoms(keeper, x) : x;
        if (ticks_only) {
            r.ticks = itm_mstoticks(keeper, ms);
            r.unit = u.ticks;
        } else {
            // The length is kept in ms but the unit stays as given, so itm_format can show 500 ms
            // as 2 Hz again.
            r.ms = ms;
            r.unit = unit;
        }
    } else if (unit == u.ticks) {
        if (fixed_only) {
            r.ms = itm_tickstoms(keeper, x);
            r.unit = u.ms;
        } else {
            r.ticks = x;
            r.unit = u.ticks;
        }
    } else if (is_bbu(unit)) {
        if (fixed_only) {
            r.ms = x;
            r.unit = u.ms;
        } else {
            // With ticks only, r.ticks is left at 0, as in symbol_rule, and bars, beats and units
            // carry the value.
            if (!ticks_only) r.ticks = x;
            bbu_from_ticks(keeper, flags, x, r);
            r.unit = unit;
        }
    } else {  // notevalues
        if (fixed_only) {
            r.ms = x;
            r.unit = u.ms;
        } else {
            // The number is rounded up to a named note value: 100 becomes "16n", which is 120
            // ticks. Truncating first keeps 120.7 at "16n" instead of moving it on to "8nt". Above
            // 2880 there is no name and the ticks are 0.
            t_symbol *name = time_notevalue_name(std::trunc(x));
            r.ticks = name ? time_notevalue_ticks(name) : 0.0;
            r.unit = u.notes;
        }
    }
}

// List rule: numbers only; a clock time or bars.beats.units. target may be null.
bool list_rule(t_itm *keeper, int32_t flags, int32_t ac, t_atom *av, t_symbol *target,
               Result &r)
{
    const Units &u = units();
    // parse passes at least two atoms, so whole(2) below stays inside the list whenever ac is not
    // 2. Atoms after the fourth are neither checked nor read.
    int32_t n = ac < 4 ? ac : 4;
    for (int32_t i = 0; i < n; ++i)
        if (!is_number(av + i)) return false;
    auto whole = [&](int32_t i) { return static_cast<int32_t>(atom_getfloat(av + i)); };
    // The same numbers mean a clock time or bars.beats.units, depending on the flag and the
    // trailing unit. With neither to decide it, they are bars.beats.units.
    bool clock_time = (flags & ZOL_TIME_FIXEDONLY) || target == u.ms || target == u.hz ||
                      target == u.clock || target == u.samples;
    if (clock_time) {
        int32_t h = 0, m = 0, s = 0, milli = 0;
        // Two numbers are minutes and seconds, so "1 30 ms" is 90000 ms. Three start at the hours:
        // "1 2 3 ms" is 3600000 + 120000 + 3000 = 3723000 ms.
        if (ac == 2) {
            m = whole(0);
            s = whole(1);
        } else {
            h = whole(0);
            m = whole(1);
            s = whole(2);
            if (ac >= 4) milli = whole(3);
        }
        // The factors are doubles, so large hour counts don't overflow 32-bit arithmetic.
        r.ms = h * 3600000.0 + m * 60000.0 + s * 1000.0 + milli;
        r.unit = (target == u.ms || target == u.hz || target == u.samples) ? target : u.clock;
        return true;
    }
    // Two numbers are beats and units with no bars: "1 2" is read as 0 1 2.
    if (ac == 2) {
        r.bbu[0] = 0;
        r.bbu[1] = whole(0);
        r.bbu[2] = whole(1);
    } else {
        r.bbu[0] = whole(0);
        r.bbu[1] = whole(1);
        r.bbu[2] = whole(2);
    }
    r.bbuflag = 1;
    r.ticks = ticks_from_bbu(keeper, flags, r.bbu);
    r.unit = target ? target : u.bars;
    return true;
}

// Picks the rule by the number of atoms and by whether the last one is a unit name. When it
// returns false, r still has its initial values, because the rules reject their input before
// writing to it.
bool parse(t_itm *keeper, int32_t ac, t_atom *av, int32_t flags, Result &r)
{
    const Units &u = units();
    if (ac < 1 || !av) return false;
    if (ac == 1) {
        if (is_number(av)) {
            // A bare number has no unit of its own, so the flag decides: 500 is 500 ticks with
            // ZOL_TIME_TICKSONLY and 500 ms otherwise.
            if (flags & ZOL_TIME_TICKSONLY) {
                r.ticks = atom_getfloat(av);
                r.unit = u.ticks;
            } else {
                r.ms = atom_getfloat(av);
                r.unit = u.ms;
            }
            return true;
        }
        return atom_gettype(av) == ZOL_ARG_SYM && symbol_rule(keeper, flags, atom_getsym(av),
                                                             nullptr, r);
    }
    t_symbol *last = atom_gettype(av + ac - 1) == ZOL_ARG_SYM ? atom_getsym(av + ac - 1) : nullptr;
    if (!last || !is_unit(last)) return list_rule(keeper, flags, ac, av, nullptr, r);
    if (atom_gettype(av) == ZOL_ARG_SYM) {
        if (!symbol_rule(keeper, flags, atom_getsym(av), last, r)) return false;
        if (itm_isunitfixed(last)) {
            // With ticks only, symbol_rule has stored ticks but noted the fixed unit it was given.
            // The unit is corrected here, or itm_isunitfixed would send callers to the ms, which
            // are 0.
            r.unit = (flags & ZOL_TIME_TICKSONLY) ? u.ticks : last;
        } else if (last != r.unit) {
            r.unit = last;
            if (is_bbu(last)) bbu_from_ticks(keeper, flags, r.ticks, r);
        }
        return true;
    }
    if (ac == 2) {
        if (!is_number(av)) return false;
        number_rule(keeper, flags, atom_getfloat(av), last, r);
        return true;
    }
    // The trailing unit is left out of the count, as list_rule accepts numbers only.
    return list_rule(keeper, flags, ac - 1, av, last, r);
}

}  // namespace

// Compares the text, not the symbol pointer, and accepts a null name. The result is for 480 ticks
// per quarter note; symbol_rule does the scaling.
double time_notevalue_ticks(t_symbol *name) noexcept
{
    for (const NoteValue &v : note_values)
        if (name && std::strcmp(v.name, name->s_name) == 0) return v.ticks;
    return 0.0;
}

// The first entry that is large enough is the answer, which is why the table must stay ascending.
// 481 gives "2nt" (640), and anything up to 15, including 0 and negative numbers, gives "128n".
t_symbol *time_notevalue_name(double ticks) noexcept
{
    for (const NoteValue &v : note_values)
        if (v.ticks >= ticks) return gensym(v.name);
    return nullptr;
}

// Tells callers whether ms or ticks holds the value; set_value derives ZOL_TIME_FIXED from it. A
// null unit counts as not fixed.
int32_t itm_isunitfixed(t_symbol *unit) noexcept
{
    const Units &u = units();
    return unit == u.ms || unit == u.hz || unit == u.clock || unit == u.samples ? 1 : 0;
}

// Returns 0 on success and -1 on failure. Each output pointer may be null, as minimum_set does for
// the last two. The others are written even on failure, with zeros and a null unit, so callers
// must test the result before they use them.
int32_t itm_parse(t_itm *keeper, int32_t ac, t_atom *av, int32_t flags, double *ticks,
                  double *ms, t_symbol **unit, int32_t *bbu, char *bbuflag) noexcept
{
    Result r;
    bool ok = parse(keeper, ac, av, flags, r);
    // A negative amount is raised to 0 and accepted, not refused: -5 is read as 0.
    if (ok && (flags & ZOL_TIME_POSITIVE)) {
        if (r.ticks < 0.0) r.ticks = 0.0;
        if (r.ms < 0.0) r.ms = 0.0;
    }
    if (ticks) *ticks = r.ticks;
    if (ms) *ms = r.ms;
    if (unit) *unit = r.unit;
    if (bbu) {
        bbu[0] = r.bbu[0];
        bbu[1] = r.bbu[1];
        bbu[2] = r.bbu[2];
    }
    if (bbuflag) *bbuflag = r.bbuflag;
    return ok ? 0 : -1;
}

void itm_format(t_itm *keeper, double ms, double ticks, int32_t flags, t_symbol *unit,
                int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av || !unit) return;
    const Units &u = units();
    // The counts include the unit atom: four numbers and the unit for a clock time, three and the
    // unit for bars.beats.units, one and the unit for the rest. ZOL_TIME_NOUNITS takes one off
    // each.
    int32_t count = unit == u.clock ? 5 : is_bbu(unit) ? 4 : 2;
    bool with_unit = !(flags & ZOL_TIME_NOUNITS);
    if (!with_unit) --count;
    if (*ac < count || !*av) {
        // A caller's array that is too short is never replaced; the count of 0 reports it. With no
        // array, or a count of 0, a new block is allocated, which the caller has to free with
        // sysmem_freeptr as minimum_set does.
        if (*av && *ac) {
            *ac = 0;  // the caller's array is too small
            return;
        }
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * count));
        if (!*av) {
            *ac = 0;
            return;
        }
    }
    *ac = count;
    t_atom *a = *av;
    if (unit == u.clock) {
        // Each larger part is taken off before the next is worked out: 90250 ms leaves 0 hours, 1
        // minute, 30 seconds and 250 ms. What is left below 1 ms is dropped.
        double rest = ms;
        auto hours = static_cast<t_atom_long>(rest / 3600000.0);
        rest -= hours * 3600000.0;
        auto minutes = static_cast<t_atom_long>(rest / 60000.0);
        rest -= minutes * 60000.0;
        auto seconds = static_cast<t_atom_long>(rest / 1000.0);
        rest -= seconds * 1000.0;
        atom_setlong(a, hours);
        atom_setlong(a + 1, minutes);
        atom_setlong(a + 2, seconds);
        atom_setlong(a + 3, static_cast<t_atom_long>(rest));
    } else if (is_bbu(unit)) {
        int32_t bars = 0, beats = 0;
        double units_out = 0.0;
        int32_t location = flags & ZOL_TIME_LOCATION;
        if (keeper) itm_tickstobarbeatunits(keeper, ticks, &bars, &beats, &units_out, location);
        else itm_tickstobarbeatunits_timesig(4, 4, ticks, &bars, &beats, &units_out, location);
        atom_setlong(a, bars);
        atom_setlong(a + 1, beats);
        atom_setlong(a + 2, static_cast<t_atom_long>(units_out));
    } else if (unit == u.ticks) {
        atom_setfloat(a, ticks);
    } else if (unit == u.hz) {
        // Undoes the period worked out in number_rule, and tests for 0 so that no infinite
        // frequency is shown.
        atom_setfloat(a, ms != 0.0 ? 1000.0 / ms : 0.0);
    } else if (unit == u.samples) {
        atom_setfloat(a, itm_mstosamps(keeper, ms));
    } else if (unit == u.notes) {
        // Rounds up like number_rule, so 600 ticks are shown as "2nt". Beyond the longest name the
        // number 0 takes the symbol's place.
        t_symbol *name = time_notevalue_name(std::trunc(ticks));
        if (name) atom_setsym(a, name);
        else atom_setfloat(a, 0.0);
    } else {
        // Besides ms, a unit that matched none of the tests above ends here and is shown in ms.
        atom_setfloat(a, ms);
    }
    // The unit goes into the last slot, the one that was left out of count when units are not
    // wanted.
    if (with_unit) atom_setsym(a + count - 1, unit);
}

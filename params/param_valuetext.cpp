// SPDX-License-Identifier: GPL-3.0-or-later
/* A parameter's value in its three forms (linear, the owner's through the exponent curve,
   0..1) and as text by unit style. The user's custom unit text is a format: it goes through
   a strformat object, never to printf. Main thread (the regular expressions are shared). */
#include "params/param_object_internal.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr const char *note_names[12] = {"C", "C#", "D", "D#", "E", "F",
                                        "F#", "G", "G#", "A", "A#", "B"};

double round_away(double v)
{
    return std::round(v);  // halves go away from zero
}

// Casting a double outside the 64-bit range is undefined, so NaN becomes 0 and values at or beyond
// 9.2e18 in size are pinned to the integer limits first. The threshold sits just under 2^63, about
// 9.223e18.
t_atom_long as_long(double v)
{
    if (!(v == v)) return 0;
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<t_atom_long>(v);
}

double clamp(const t_param_object *p, double x)
{
    const double low = param_object_low(p), high = param_object_high(p);
    if (!(x > low)) return low;  // an unordered x gives low
    if (!(x < high)) return high;
    return x;
}

// Takes x as a fraction of the range, raises it to power and scales back, so for a positive power
// both bounds stay where they are. With a range of 0 to 100 and power 2, 50 becomes 0.5, then
// 0.25, then 25; power 0.5 brings 25 back to 50.
double shape(const t_param_object *p, double x, double power)
{
    const double low = param_object_low(p), high = param_object_high(p);
    const double c = clamp(p, x);
    // Equal bounds must leave here, since the fraction below would divide by zero.
    if (p->parameter_exponent == 1.0 || high == low) return c;
    return low + (high - low) * std::pow((c - low) / (high - low), power);
}

// Resolves the style the switches act on. Custom counts as native, and native becomes float or int
// by type, so PARAM_UNIT_CUSTOM never comes out. Native still comes out for enums, whatever style
// is set, and for types that are neither enum, float nor int; the switches therefore test the type
// again in that case.
int32_t effective_style(const t_param_object *p)
{
    if (p->parameter_type == PARAM_TYPE_ENUM) return PARAM_UNIT_NATIVE;
    int32_t style = p->parameter_unitstyle;
    if (style == PARAM_UNIT_CUSTOM) style = PARAM_UNIT_NATIVE;
    if (style == PARAM_UNIT_NATIVE) {
        if (p->parameter_type == PARAM_TYPE_FLOAT) return PARAM_UNIT_FLOAT;
        if (p->parameter_type == PARAM_TYPE_INT) return PARAM_UNIT_INT;
    }
    return style;
}

void native_error(const t_param_object *p)
{
    object_error(p->owner, "error in native unit style resolution");
}

// Rounds to the nearest index, so 1.6 picks item 2. An index outside the list gives an empty
// string rather than null, because the result is printed with %s.
const char *enum_item(const t_param_object *p, double v)
{
    const t_atom_long i = as_long(round_away(v));
    if (i < 0 || i >= p->enum_count || !p->parameter_enum) return "";
    t_symbol *s = atom_getsym(&p->parameter_enum[i]);
    return s && s->s_name ? s->s_name : "";
}

// Three precisions by size, for time and frequency.
void scaled(char *text, double v, const char *unit, const char *kilo)
{
    const size_t n = PARAM_TEXT_SIZE;
    // The tests ascend, so each branch relies on the earlier ones having failed. 1500 ms prints as
    // "1.50 s" and 12345 ms as "12.3 s".
    if (v < 10) std::snprintf(text, n, "%.2f %s", v, unit);
    else if (v < 100) std::snprintf(text, n, "%.1f %s", v, unit);
    else if (v < 1000) std::snprintf(text, n, "%.0f %s", v, unit);
    else if (v < 10000) std::snprintf(text, n, "%.2f %s", v / 1000, kilo);
    else std::snprintf(text, n, "%.1f %s", v / 1000, kilo);
}

void builtin_text(const t_param_object *p, double v, char *text)
{
    const size_t n = PARAM_TEXT_SIZE;
    const auto rounded = static_cast<long long>(as_long(round_away(v)));
    // The native_error branch writes nothing, so the buffer must already hold an empty string;
    // custom_text measures it afterwards.
    text[0] = '\0';
    switch (effective_style(p)) {
    case PARAM_UNIT_INT: std::snprintf(text, n, "%lld", rounded); break;
    case PARAM_UNIT_FLOAT: std::snprintf(text, n, "%.2f", v); break;
    case PARAM_UNIT_TIME: scaled(text, v, "ms", "s"); break;
    case PARAM_UNIT_HERTZ: scaled(text, v, "Hz", "kHz"); break;
    case PARAM_UNIT_DECIBEL:
        // The cut is made on the unrounded value: -69.6 prints as "-70 dB", while -70 itself
        // prints as "-inf dB".
        if (std::fabs(v) < 10) std::snprintf(text, n, "%.1f dB", v);
        else if (v > -70) std::snprintf(text, n, "%.0f dB", v);
        else std::snprintf(text, n, "-inf dB");
        break;
    case PARAM_UNIT_PERCENT:
        if (p->parameter_type == PARAM_TYPE_INT)
            std::snprintf(text, n, "%lld %%", static_cast<long long>(as_long(v)));
        else if (std::fabs(v) < 10) std::snprintf(text, n, "%.2f %%", v);
        else if (std::fabs(v) < 100) std::snprintf(text, n, "%.1f %%", v);
        else std::snprintf(text, n, "%.0f %%", v);
        break;
    case PARAM_UNIT_PAN: {
        // The centre is decided on the rounded size, so both 0.4 and -0.4 give "C" instead of "0R"
        // or "0L". The size also drops the minus sign: -30 gives "30L".
        const auto magnitude = static_cast<long long>(as_long(round_away(std::fabs(v))));
        if (magnitude == 0) std::snprintf(text, n, "C");
        else if (v >= 0) std::snprintf(text, n, "%lldR", rounded);
        else std::snprintf(text, n, "%lldL", magnitude);
        break;
    }
    case PARAM_UNIT_SEMITONE:
        // Negative numbers bring their own minus sign; the plus is written out for positive ones,
        // as in "+7 st".
        if (v < 0) std::snprintf(text, n, "%lld st", rounded);
        else if (v == 0) std::snprintf(text, n, "0 st");
        else std::snprintf(text, n, "+%lld st", rounded);
        break;
    case PARAM_UNIT_MIDI: param_note_name(as_long(round_away(v)), text, n); break;
    default:
        if (p->parameter_type == PARAM_TYPE_ENUM) std::snprintf(text, n, "%s", enum_item(p, v));
        else native_error(p);
        break;
    }
}

// The strformat object of the record's unit text, made again only when the text changes.
t_object *units_format(t_param_object *p)
{
    // A symbol is unique for its text, so comparing pointers is enough to notice a change. After a
    // failed creation units_format is null, and the next call tries again even though the
    // remembered text matches.
    if (p->units_format && p->units_format_text == p->parameter_units) return p->units_format;
    if (p->units_format) object_free(p->units_format);
    p->units_format = nullptr;
    p->units_format_text = p->parameter_units;
    t_atom format;
    atom_setsym(&format, p->parameter_units);
    p->units_format = static_cast<t_object *>(
        object_new_typed(gensym("box"), gensym("strformat"), 1, &format));
    return p->units_format;
}

// Expects text to hold the built-in rendering already: it is what the unit is appended to, and
// what symbol slots receive. parameter_units must not be null, which display_text checks before
// calling.
void custom_text(t_param_object *p, double v, char *text)
{
    t_object *f = units_format(p);
    t_atom_long count = 0;
    t_atom *slots = nullptr;
    if (f) object_method(f, gensym("getargs"), &count, &slots);
    // A unit text without slots, or one that gave no format object, serves as a plain suffix:
    // "2.50" with the unit "foo" becomes "2.50 foo". The slot array belongs to this function, so
    // both paths free it.
    if (!f || count <= 0 || !slots) {
        if (slots) sysmem_freeptr(slots);
        const size_t used = std::strlen(text);
        std::snprintf(text + used, PARAM_TEXT_SIZE - used, " %s", p->parameter_units->s_name);
        return;
    }
    // Every slot gets the same value in the type it asks for: for 2.6, a long slot gets 3 and a
    // float slot 2.6.
    for (t_atom_long i = 0; i < count; ++i) {
        switch (atom_gettype(&slots[i])) {
        case atomtype_long: atom_setlong(&slots[i], as_long(round_away(v))); break;
        case atomtype_float: atom_setfloat(&slots[i], v); break;
        // Interned only for a format with a text slot: symbols are never freed.
        case atomtype_sym: atom_setsym(&slots[i], gensym(text)); break;
        default: break;
        }
    }
    char out[4096];
    out[0] = '\0';
    object_method(f, gensym("eval"), out, count, slots);
    sysmem_freeptr(slots);
    const size_t length = strnlen(out, PARAM_TEXT_SIZE - 1);  // cut to 255 characters
    std::memcpy(text, out, length);
    text[length] = '\0';
}

/* The shared regular-expression objects, compiled once and freed at quit. */
t_object *unit_pattern = nullptr;
t_object *note_pattern = nullptr;

// Resets the slots as well, so no pointer to a freed object remains and pattern would compile
// afresh if called again.
void patterns_free(void *) noexcept
{
    if (unit_pattern) object_free(unit_pattern);
    if (note_pattern) object_free(note_pattern);
    unit_pattern = note_pattern = nullptr;
}

// The text counts only until the slot is filled; later calls return the cached object, so each
// slot must be used with one fixed pattern. A failed creation leaves the slot null and is tried
// again on the next call.
t_object *pattern(t_object *&slot, const char *text)
{
    if (slot) return slot;
    // One flag serves both slots, because the single quit task frees both patterns.
    static bool quit_installed = false;
    slot = static_cast<t_object *>(object_new(gensym("nobox"), gensym("zolpcre"), text, nullptr));
    if (slot && !quit_installed)
        quit_installed = quittask_install(reinterpret_cast<method>(patterns_free), nullptr);
    return slot;
}

/* The groups of the first match of pattern in text: false without a match. The caller frees
   *matches. */
bool first_groups(t_object *re, const char *text, t_atomarray **matches, t_atom_long *count,
                  t_atom **groups)
{
    *matches = nullptr;
    if (!re) return false;
    const auto rc = reinterpret_cast<t_atom_long>(
        object_method(re, gensym("execute"), text, matches, nullptr));
    if (rc != 0 || !*matches) return false;
    t_atom_long n = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(*matches, &n, &av);
    // From here on a false result can leave *matches set, which is why both callers free it
    // outside the success branch.
    if (n < 2 || atom_gettype(&av[1]) != atomtype_obj) return false;
    // The groups belong to an array held inside *matches, so callers must finish reading them
    // before they free it.
    atomarray_getatoms(static_cast<t_atomarray *>(atom_getobj(&av[1])), count, groups);
    return *count >= 1;
}

// Groups can arrive as integers, floats or symbols, so they are turned back into text for the unit
// comparisons and parse_number. Seventeen significant digits carry a double through strtod
// unchanged.
std::string atom_text(const t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a)->s_name;
    char buf[64];
    if (atom_gettype(a) == atomtype_long)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(atom_getlong(a)));
    else std::snprintf(buf, sizeof buf, "%.17g", atom_getfloat(a));
    return buf;
}

bool equal_nocase(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    // At least one string has ended here, and they are equal only if both have: "Sin" does not
    // match "Sine".
    return *a == *b;
}

double parse_number(const std::string &s)
{
    if (s == "-INF") return -HUGE_VAL;
    if (s.empty()) return 0.0;
    const double v = std::strtod(s.c_str(), nullptr);
    return v == v ? v : 0.0;
}

}  // namespace

double param_object_low(const t_param_object *p) noexcept
{
    return p->parameter_type == PARAM_TYPE_ENUM ? 0.0 : p->parameter_mmin;
}

// An enum of 4 items runs from 0 to 3, whatever parameter_mmax holds.
double param_object_high(const t_param_object *p) noexcept
{
    return p->parameter_type == PARAM_TYPE_ENUM ? static_cast<double>(p->enum_count - 1)
                                                : p->parameter_mmax;
}

double param_object_curve(const t_param_object *p, double x) noexcept
{
    return shape(p, x, p->parameter_exponent);
}

// Undoes param_object_curve by using the reciprocal exponent. An exponent of 0 has no reciprocal,
// so the power falls back to 1 and the value is merely clamped.
double param_object_uncurve(const t_param_object *p, double x) noexcept
{
    return shape(p, x, p->parameter_exponent == 0.0 ? 1.0 : 1.0 / p->parameter_exponent);
}

double param_object_uncurve_rounded(const t_param_object *p, double x, int32_t round) noexcept
{
    const double v = param_object_uncurve(p, x);
    return round ? round_away(v) : v;
}

// Measures the position in the range without regard to the exponent, so it suits linear values;
// equal bounds give 0.
double param_object_normalize(const t_param_object *p, double x) noexcept
{
    const double low = param_object_low(p), high = param_object_high(p);
    if (high == low) return 0.0;
    return (clamp(p, x) - low) / (high - low);
}

// Straightens an owner's value before measuring it. With 0 to 100 and exponent 2, 25 uncurves to
// 50 and gives 0.5, where param_object_normalize would give 0.25.
double normalize_uncurved(const t_param_object *p, double x) noexcept
{
    const double low = param_object_low(p), high = param_object_high(p);
    if (high == low) return 0.0;
    return (param_object_uncurve(p, clamp(p, x)) - low) / (high - low);
}

// Reverses normalize_uncurved: with 0 to 100 and exponent 2, 0.5 gives 50 and then, through the
// curve, 25. Rounding for non-float types comes last, so the whole number is one on the owner's
// scale.
double param_object_denormalize(const t_param_object *p, double t) noexcept
{
    // Written as a negation so that NaN also becomes 0.
    if (!(t > 0.0)) t = 0.0;
    if (t > 1.0) t = 1.0;
    const double low = param_object_low(p), high = param_object_high(p);
    const double v = param_object_curve(p, low + (high - low) * t);
    return p->parameter_type == PARAM_TYPE_FLOAT ? v : round_away(v);
}

// x is linear and the curve is applied here, so a value already on the owner's scale would be bent
// twice. text must have room for PARAM_TEXT_SIZE bytes.
void display_text(t_param_object *p, double x, char *text) noexcept
{
    if (!p || !text) return;
    const double v = param_object_curve(p, x);
    builtin_text(p, v, text);
    if (p->parameter_unitstyle == PARAM_UNIT_CUSTOM && p->parameter_units &&
        p->parameter_units->s_name[0])
        custom_text(p, v, text);
}

// Gives a bare number that param_object_editstringtovalue can read back. Nothing is scaled to kilo
// units: 1500 ms is "1500" here but "1.50 s" in display_text. Enums give their index, and pan,
// semitone and note styles take the default, so "30L" appears as "-30".
void edit_text(t_param_object *p, double x, char *text) noexcept
{
    if (!p || !text) return;
    const double v = param_object_curve(p, x);
    const size_t n = PARAM_TEXT_SIZE;
    const auto rounded = static_cast<long long>(as_long(round_away(v)));
    const double a = std::fabs(v);
    text[0] = '\0';
    switch (effective_style(p)) {
    case PARAM_UNIT_FLOAT: std::snprintf(text, n, "%.2f", v); break;
    case PARAM_UNIT_TIME:
    case PARAM_UNIT_HERTZ:
        if (v < 10) std::snprintf(text, n, "%.2f", v);
        else if (v < 100) std::snprintf(text, n, "%.1f", v);
        else std::snprintf(text, n, "%lld", rounded);
        break;
    // At -70 and below a finite "-140" stands in for minus infinity, which
    // param_object_editstringtovalue would turn into 0.
    case PARAM_UNIT_DECIBEL:
        if (a < 10) std::snprintf(text, n, "%.1f", v);
        else if (v > -70) std::snprintf(text, n, "%lld", rounded);
        else std::snprintf(text, n, "-140");
        break;
    case PARAM_UNIT_PERCENT:
        if (p->parameter_type == PARAM_TYPE_INT)
            std::snprintf(text, n, "%lld", static_cast<long long>(as_long(v)));
        else if (a < 10) std::snprintf(text, n, "%.2f", v);
        else if (a < 100) std::snprintf(text, n, "%.1f", v);
        else std::snprintf(text, n, "%lld", rounded);
        break;
    case PARAM_UNIT_NATIVE:
        if (p->parameter_type == PARAM_TYPE_ENUM) std::snprintf(text, n, "%lld", rounded);
        else native_error(p);
        break;
    default: std::snprintf(text, n, "%lld", rounded); break;
    }
}

// Reads display text and leaves *x as read, with neither bounds nor curve applied. Text without a
// number gives 0, and an enum name that is not in the list gives -1.
void param_object_parse_text(t_param_object *p, double *x, const char *text) noexcept
{
    if (!p || !x) return;
    *x = 0.0;
    if (!text) text = "";
    const int32_t style = effective_style(p);
    if (style == PARAM_UNIT_MIDI) {
        *x = static_cast<double>(note_number(text));
        return;
    }
    std::string upper;
    try {
        // The copy can throw when memory runs out, and the exception has to stop here because the
        // function is noexcept; *x is then still 0.
        upper.assign(text, strnlen(text, PARAM_ATTR_TEXT_SIZE));
    } catch (...) {
        return;
    }
    // Folding the copy lets the pattern and the unit comparisons use capitals only. Only a to z
    // change, so bytes of other characters stay as they are.
    for (char &c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (style == PARAM_UNIT_NATIVE && p->parameter_type == PARAM_TYPE_ENUM) {
        *x = -1;
        // The first match wins, so of two items with the same name the lower index is returned.
        for (int32_t i = 0; i < p->enum_count && p->parameter_enum; ++i)
            if (equal_nocase(atom_getsym(&p->parameter_enum[i])->s_name, upper.c_str())) {
                *x = i;
                break;
            }
        return;
    }
    t_atomarray *matches = nullptr;
    t_atom_long count = 0;
    t_atom *groups = nullptr;
    std::string unit;
    // The order of the units matters: ST stands before S, or "5 ST" would stop at S. The number
    // group may be empty, so text that does not start with a number still matches and reads as 0.
    if (first_groups(pattern(unit_pattern,
                             "([-+]?[0-9]*\\.?[0-9]+|-INF|) *(ST|HZ|KHZ|DB|S|MS|%|L|R|)"),
                     upper.c_str(), &matches, &count, &groups)) {
        *x = parse_number(atom_text(&groups[0]));
        if (count >= 2) unit = atom_text(&groups[1]).substr(0, 3);
    }
    if (matches) object_free(matches);
    switch (style) {
    // Drops the fraction toward zero, so 3.7 gives 3 and -3.7 gives -3.
    case PARAM_UNIT_INT: *x = std::trunc(*x); break;
    // The plain number counts as milliseconds, so "1.5 s" gives 1500; hertz below works the same
    // way with kHz.
    case PARAM_UNIT_TIME:
        if (unit == "S") *x *= 1000;
        break;
    case PARAM_UNIT_HERTZ:
        if (unit == "KHZ") *x *= 1000;
        break;
    case PARAM_UNIT_PAN:
        // The letter decides the sign, not the sign typed: "30L" and "-30L" both give -30.
        if (unit == "C") *x = 0;
        else if (unit == "L") *x = -round_away(std::fabs(*x));
        else if (unit == "R") *x = std::fabs(*x);
        break;
    case PARAM_UNIT_NATIVE: native_error(p); break;
    default: break;
    }
    // Replaces NaN only; the minus infinity read from "-inf" goes on to the caller.
    if (!(*x == *x)) *x = 0.0;
}

// Octaves count from -2: 0 gives "C-2", 60 gives "C3" and 127 gives "G8". Numbers outside that
// range give a lone sign, which also keeps a negative remainder from indexing the table.
void param_note_name(t_atom_long n, char *text, size_t size) noexcept
{
    if (!text || size == 0) return;
    if (n < 0) std::snprintf(text, size, "-");
    else if (n > 127) std::snprintf(text, size, "+");
    else std::snprintf(text, size, "%s%d", note_names[n % 12], static_cast<int>(n / 12 - 2));
}

// Reads back what param_note_name writes: "C3" gives 24 + 12 * 3 = 60. Null text or no match gives
// -1, and the result is not limited to 127.
t_atom_long note_number(const char *text) noexcept
{
    if (!text) return -1;
    t_atomarray *matches = nullptr;
    t_atom_long count = 0;
    t_atom *groups = nullptr;
    t_atom_long result = -1;
    if (first_groups(pattern(note_pattern, "([0-9]*[A-G,a-g]?#?) *([\\+|-]?\\d|)"), text,
                     &matches, &count, &groups)) {
        t_atom_long first = -1;
        if (atom_gettype(&groups[0]) == atomtype_sym) {
            const char *name = atom_getsym(&groups[0])->s_name;
            char two[3] = {0, 0, 0};
            // Two characters hold the longest name in the table, and upper-casing lets "f#" match
            // "F#".
            for (int i = 0; i < 2 && name[i]; ++i)
                two[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
            for (int i = 0; i < 12; ++i)
                if (std::strcmp(note_names[i], two) == 0) first = i + 24;
        } else {
            // A group that arrives as a number is the note number itself, so "60" gives 60.
            first = atom_getlong(&groups[0]);
        }
        // An absent octave arrives as a symbol and counts as 0, so "C" alone gives 24.
        t_atom_long octave = 0;
        if (count >= 2 && atom_gettype(&groups[1]) != atomtype_sym)
            octave = atom_getlong(&groups[1]);
        result = first + 12 * octave;
    }
    if (matches) object_free(matches);
    return result;
}

// ---- the owner's own conversions, else the record's ----

namespace {

typedef void (*t_valuetostring_fn)(t_object *owner, double value, char *text, t_atom_long size);
typedef void (*t_stringtovalue_fn)(t_object *owner, double *value, const char *text);

// The pointer found under name is cast to Fn, so the name and the function type must be changed
// together. Null means the record's own conversion is used.
template <typename Fn> Fn owner_method(const t_param_object *p, const char *name)
{
    return p->owner ? reinterpret_cast<Fn>(zgetfn(p->owner, gensym(name))) : nullptr;
}

// The owner writes into the record's buffer, which always ends in a NUL afterwards.
const char *owner_text(t_param_object *p, t_valuetostring_fn fn, double value, char *text)
{
    // An owner that writes nothing then yields an empty string instead of the previous text.
    text[0] = '\0';
    fn(p->owner, value, text, static_cast<t_atom_long>(PARAM_TEXT_SIZE));
    text[PARAM_TEXT_SIZE - 1] = '\0';
    return text;
}

// An owner that leaves value alone gives 0, and so does one that stores NaN or an infinity.
double owner_value(t_param_object *p, t_stringtovalue_fn fn, const char *text)
{
    double value = 0;
    fn(p->owner, &value, text ? text : "");
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace

// With fresh set, the caller owns the returned sysmem block and must free it; null means the
// allocation failed. Otherwise the result is the record's text_buffer, or a constant for a null p,
// and must not be freed. The next call that uses text_buffer, param_object_valuetoeditstring
// included, overwrites it.
const char *param_object_valuetostring(t_param_object *p, double value, int32_t fresh) noexcept
{
    char *text = nullptr;
    if (fresh) {
        text = static_cast<char *>(sysmem_newptrclear(PARAM_TEXT_SIZE));
        if (!text) return nullptr;
    }
    if (!p) return text ? text : "";
    if (!text) text = p->text_buffer;
    text[0] = '\0';
    if (!p->owner) return text;
    if (auto fn = owner_method<t_valuetostring_fn>(p, "valuetostring"))
        return owner_text(p, fn, value, text);
    display_text(p, value, text);
    return text;
}

const char *param_object_valuetoeditstring(t_param_object *p, double value) noexcept
{
    if (!p) return "";
    p->text_buffer[0] = '\0';
    if (!p->owner) return p->text_buffer;
    if (auto fn = owner_method<t_valuetostring_fn>(p, "valuetoeditstring"))
        return owner_text(p, fn, value, p->text_buffer);
    edit_text(p, value, p->text_buffer);
    return p->text_buffer;
}

// The fallback returns the number as parsed, without the inverse curve and rounding that
// param_object_editstringtovalue applies.
double param_object_stringtovalue(t_param_object *p, const char *text) noexcept
{
    if (!p || !p->owner) return 0.0;
    if (auto fn = owner_method<t_stringtovalue_fn>(p, "stringtovalue"))
        return owner_value(p, fn, text);
    double value = 0;
    param_object_parse_text(p, &value, text);
    return value;
}

// The editing text is a plain number in the owner's units.
double param_object_editstringtovalue(t_param_object *p, const char *text) noexcept
{
    if (!p || !p->owner) return 0.0;
    if (auto fn = owner_method<t_stringtovalue_fn>(p, "editstringtovalue"))
        return owner_value(p, fn, text);
    double read = 0;
    // sscanf accepts a leading number and ignores what follows, so "12 ms" gives 12. It also
    // accepts "inf" and "nan", hence the finite test.
    if (!text || std::sscanf(text, "%lf", &read) != 1 || !std::isfinite(read)) return 0.0;
    // The typed number is on the curved scale that edit_text shows, so it is clamped and uncurved
    // here: with 0 to 100 and exponent 2, "25" gives 50.
    return param_object_uncurve_rounded(p, read, p->parameter_type != PARAM_TYPE_FLOAT);
}

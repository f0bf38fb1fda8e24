// SPDX-License-Identifier: GPL-3.0-or-later
/* Mapping sources: the one global with its registry of source types ("midi", then "key"), the
   two built-in sources with their source names and readable names, and how a MIDI packet or a
   key becomes an event handed to every store. MIDI packets come on the MIDI thread, keys on
   the main thread. */
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "params/mapping/parameter_map_internal.h"
#include "zol_charset.h"
#include "zol_parametercolors.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {
namespace parameter_map_sources_local {

// Gives each incoming MIDI packet or key a source name such as "7.ctrl.0.chan.midi" and a value
// from 0 to 1, then hands both to the stores as one event. Packets go through parameter_map_midiin
// and keys through parameter_map_keyin; both end in parameter_map_dispatch_flags. A registry of
// records holds each source type's functions for readable names, comparison and conversion, so
// callers need not know the type. parameter_map_initclasses must have made the global first; until
// then a dispatch finds no source and returns 2.
typedef t_symbol *(*t_namefn)(t_object *source, t_symbol *name);
typedef int32_t (*t_customfn)(t_object *source, t_parameter_mapping *m, double x, double *out);
typedef int32_t (*t_equalfn)(t_object *source, t_symbol *existing, t_symbol *fresh);

// The source's methods are looked up once, at registration. The two name functions are always set
// in a registered record; custommap and isequal may be null, and the callers then use a default.
// The record doesn't own its source.
struct SourceRecord {
    t_object ob;
    t_object *source;
    t_symbol *type;
    t_namefn getreadablename;
    t_namefn setreadablename;
    t_customfn custommap;
    t_equalfn isequal;
    int32_t flags;
    double color[3];
};

// The registry is a pointer because the object comes from object_alloc, not from new, so the
// vector is made and deleted by hand. The registry owns its records; the global owns the two
// built-in sources.
struct Global {
    t_object ob;
    std::vector<SourceRecord *> *registry;
    t_object *midi;
    t_object *key;
    t_object *notifier;  // the event notifier it is attached to, if any
};

t_class *global_class = nullptr, *record_class = nullptr, *midi_class = nullptr,
        *key_class = nullptr;
Global *the_global = nullptr;

t_symbol *sym(const char *s)
{
    return gensym(s);
}

t_symbol *fmt(const char *format, ...) ZOL_FORMAT(1, 2);
t_symbol *fmt(const char *format, ...)
{
    // Longer text is cut at 255 characters before it becomes a symbol.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return gensym(text);
}

/* Key names. */

struct KeyNames {
    std::map<long, std::string> byCode;
    std::map<std::string, long> byName;
    std::map<long, std::string> charByCode;
    std::map<std::string, long> charByName;
};

const KeyNames &keynames()
{
    static const KeyNames k = [] {
        KeyNames n;
        const char *fixed[] = {"<space>", "<esc>",    "<return>", "<tab>",    "<delete>",
                               "<backspace>", "<insert>", "<up>",     "<down>",   "<left>",
                               "<right>",  "<pageup>", "<pagedown>", "<home>", "<end>"};
        // The four groups fill -2 to -54 without a gap: "<space>" is -2, "<fn1>" -17, "<numpad0>"
        // -33 and "<numpad_add>" -43. Source names contain these codes, so moving an entry changes
        // which key an existing name means.
        for (long i = 0; i < 15; ++i) n.byCode[-2 - i] = fixed[i];
        for (long i = 0; i < 16; ++i) n.byCode[-17 - i] = "<fn" + std::to_string(i + 1) + ">";
        for (long i = 0; i < 10; ++i) n.byCode[-33 - i] = "<numpad" + std::to_string(i) + ">";
        const char *pad[] = {"<numpad_add>",      "<numpad_subtract>",  "<numpad_multiply>",
                             "<numpad_divide>",   "<numpad_separator>", "<numpad_decimalpoint>",
                             "<numpad_equals>",   "<numpad_delete>",    "<numpad_playpause>",
                             "<numpad_stop>",     "<numpad_nextrack>",  "<numpad_prevtrack>"};
        for (long i = 0; i < 12; ++i) n.byCode[-43 - i] = pad[i];
        // Inverting works only while names are unique within the table; with a duplicate the entry
        // visited last would win.
        for (auto &[code, name] : n.byCode) n.byName[name] = code;
        const std::pair<long, const char *> chars[] = {
            {10, "<enter>"}, {13, "<return>"}, {27, "<esc>"},   {28, "<left>"},     {29, "<right>"},
            {30, "<up>"},    {31, "<down>"},   {32, "<space>"}, {127, "<backspace>"}};
        for (auto &[code, name] : chars) {
            n.charByCode[code] = name;
            n.charByName[name] = code;
        }
        return n;
    }();
    return k;
}

// Characters that have a name come first, then any other code as UTF-8, so 97 gives "a". An empty
// result means there is nothing to show, and the callers fall back to the source name.
std::string char_name(long code)
{
    auto it = keynames().charByCode.find(code);
    if (it != keynames().charByCode.end()) return it->second;
    // One UTF-16 unit is converted, so the code has to fit in 16 bits.
    if (code <= 0 || code > 0xffff) return {};
    char16_t unit[2] = {static_cast<char16_t>(code), 0};
    char *utf8 = charset_unicodetoutf8(unit, 1, nullptr);
    std::string s = utf8 ? utf8 : "";
    if (utf8) sysmem_freeptr(utf8);
    return s;
}

/* The MIDI source. */

struct Kind {
    const char *kind;
    const char *label;
};
constexpr Kind midi_kinds[] = {{"ctrl", "CC"}, {"ctrl14", "CC14"}, {"note", "NOTE"}, {"bend", "BEND"}};

// The inverse of midi_setreadable. "7.ctrl.0.chan.midi" reads "CC#7/1" and
// "7.ctrl.0.chan.1.port.midi" reads "CC#7/1/a": channels are shown from 1 and port 1 is the letter
// a. Null when no kind fits.
t_symbol *midi_getreadable(t_object *, t_symbol *name) noexcept
{
    if (!name) return nullptr;
    for (const Kind &k : midi_kinds) {
        long a = 0, b = 0, c = 0;
        char pattern[96];
        int matched;
        if (std::strcmp(k.kind, "bend") != 0) {
            // The doubled percent signs survive as single ones, which leaves a sscanf pattern such
            // as "%ld.ctrl.%ld.chan.%ld.port.midi". The count of fields read tells whether the
            // name has a port.
            std::snprintf(pattern, sizeof pattern, "%%ld.%s.%%ld.chan.%%ld.port.midi", k.kind);
            matched = std::sscanf(name->s_name, pattern, &a, &b, &c);
            if (matched == 3) return fmt("%s#%ld/%ld/%c", k.label, a, b + 1, static_cast<char>('a' + c - 1));
            if (matched == 2) return fmt("%s#%ld/%ld", k.label, a, b + 1);
        } else {
            std::snprintf(pattern, sizeof pattern, "%s.%%ld.chan.%%ld.port.midi", k.kind);
            matched = std::sscanf(name->s_name, pattern, &a, &b);
            if (matched == 2) return fmt("%s/%ld/%c", k.label, a + 1, static_cast<char>('a' + b - 1));
            if (matched == 1) return fmt("%s/%ld", k.label, a + 1);
        }
    }
    return nullptr;
}

// Turns typed text into a source name. "CC#7/1/a" gives "7.ctrl.0.chan.1.port.midi", and "CC#7"
// alone means the first channel with no port. The result must match what parameter_map_midiin
// writes letter for letter, or incoming packets would not find the mapping.
t_symbol *midi_setreadable(t_object *, t_symbol *text) noexcept
{
    if (!text) return nullptr;
    const char *s = text->s_name;
    for (const Kind &k : midi_kinds) {
        char pattern[64];
        long number = 0, channel = 0;
        char letter = 0;
        if (std::strcmp(k.kind, "bend") != 0) {
            std::snprintf(pattern, sizeof pattern, "%s#%%ld/%%ld/%%c", k.label);
            const int n = std::sscanf(s, pattern, &number, &channel, &letter);
            // The fields start at 0 and the checks are made whatever was read, so each result
            // below tests only the ones its own count covers.
            const bool numberok = number >= 0 && number < 128;
            const bool channelok = channel >= 1 && channel <= 320;
            const bool letterok = letter >= 'a' && letter <= 'z';
            if (n == 3 && numberok && channelok && letterok)
                return fmt("%ld.%s.%ld.chan.%d.port.midi", number, k.kind, channel - 1, letter - 96);
            if (n == 2 && numberok && channelok)
                return fmt("%ld.%s.%ld.chan.midi", number, k.kind, channel - 1);
            if (n == 1 && numberok) return fmt("%ld.%s.0.chan.midi", number, k.kind);
            if (n >= 1) return nullptr;  // the label fitted but the numbers did not
        } else {
            std::snprintf(pattern, sizeof pattern, "%s/%%ld/%%c", k.label);
            const int n = std::sscanf(s, pattern, &channel, &letter);
            const bool channelok = channel >= 1 && channel <= 320;
            if (n == 2 && channelok && letter >= 'a' && letter <= 'z')
                return fmt("%s.%ld.chan.%d.port.midi", "bend", channel - 1, letter - 96);
            if (n == 1 && channelok) return fmt("%s.%ld.chan.midi", "bend", channel - 1);
            if (n <= 0 && std::strncmp(s, "bend", 4) == 0) return fmt("%s.0.chan.midi", "bend");
        }
    }
    return nullptr;
}

// An existing 14-bit source also answers to the plain controller of the same number and channel,
// because parameter_map_midiin sends the high half out as a plain controller first. It works one
// way only: an existing "7.ctrl.0." does not equal a fresh "7.ctrl14.0.".
int32_t midi_isequal(t_object *, t_symbol *existing, t_symbol *fresh) noexcept
{
    if (existing && fresh && std::strstr(existing->s_name, ".ctrl14.") &&
        std::strstr(fresh->s_name, ".ctrl.")) {
        long a = 0, b = 0, c = 0, d = 0;
        if (std::sscanf(existing->s_name, "%ld.ctrl14.%ld.", &a, &b) == 2 &&
            std::sscanf(fresh->s_name, "%ld.ctrl.%ld.", &c, &d) == 2)
            return a == c && b == d ? 1 : 0;
    }
    return existing == fresh ? 1 : 0;
}

// Controllers and bend are continuous and are scaled; what remains, the notes, goes through the
// mapping's switch behaviour. A nonzero return means out must not be used. The mapping must have a
// source name, as it is read without a test.
int32_t midi_custommap(t_object *, t_parameter_mapping *m, double x, double *out) noexcept
{
    const char *n = m->srcname->s_name;
    if (std::strstr(n, ".ctrl.") || std::strstr(n, ".ctrl14.") || std::strncmp(n, "bend.", 5) == 0) {
        *out = parameter_map_scale(m, x);
        return 0;
    }
    return parameter_map_trigger(m, x, out) == ZOL_ERR_NONE ? 0 : 1;
}

/* The key source. */

const char *const modifier_prefix[] = {"Cmd+", "Shift+", "Ctrl+", "Alt+"};

// Handles two forms: a bare key, where "97.char.key" reads "a" and "-17.code.key" reads "<fn1>",
// and a key with modifiers, where "3.modifiers.97.code.key" reads "Cmd+Shift+a". A name that fits
// neither, or a code without a name, comes back unchanged.
t_symbol *key_getreadable(t_object *, t_symbol *name) noexcept
{
    if (!name) return nullptr;
    long code = 0, modifiers = 0;
    char kind[64] = {0}, word[64] = {0}, rest[64] = {0};
    // A name with modifiers also fills three fields here, but its rest is then "97.code.key", so
    // the comparison with "key" sends it on to the second form.
    if (std::sscanf(name->s_name, "%ld.%63[^.].%63s", &code, kind, rest) == 3 &&
        std::strcmp(rest, "key") == 0) {
        std::string found;
        if (std::strcmp(kind, "char") == 0) {
            found = char_name(code);
        } else if (std::strcmp(kind, "code") == 0) {
            if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'))
                found = std::string(1, static_cast<char>(code));
            else if (auto it = keynames().byCode.find(code); it != keynames().byCode.end())
                found = it->second;
        }
        return found.empty() ? name : gensym(found.c_str());
    }
    if (std::sscanf(name->s_name, "%ld.%63[^.].%ld.%63[^.].%63s", &modifiers, kind, &code, word,
                    rest) == 5 &&
        std::strcmp(kind, "modifiers") == 0 && std::strcmp(word, "code") == 0 &&
        std::strcmp(rest, "key") == 0) {
        std::string key;
        // Negative codes are special keys from the table; the others are characters.
        if (code < 0) {
            auto it = keynames().byCode.find(code);
            if (it != keynames().byCode.end()) key = it->second;
        } else {
            key = char_name(code);
        }
        if (key.empty()) return name;
        std::string prefix;
        // Bit 0 is Cmd, bit 1 Shift, bit 2 Ctrl and bit 3 Alt, in the order of modifier_prefix.
        // Higher bits are ignored.
        for (int i = 0; i < 4; ++i)
            if (modifiers & (1 << i)) prefix += modifier_prefix[i];
        return fmt("%s%s", prefix.c_str(), key.c_str());
    }
    return name;
}

t_symbol *key_setreadable(t_object *, t_symbol *text) noexcept
{
    if (!text || !*text->s_name) return nullptr;
    // Special keys are tried before named characters, so "<return>", which is in both tables,
    // becomes "-4.code.key" and not "13.char.key". "<enter>" is only a character and becomes
    // "10.char.key".
    if (auto it = keynames().byName.find(text->s_name); it != keynames().byName.end())
        return fmt("%ld.%s.key", it->second, "code");
    if (auto it = keynames().charByName.find(text->s_name); it != keynames().charByName.end())
        return fmt("%ld.%s.key", it->second, "char");
    int32_t units = 0;
    char16_t *wide = charset_utf8tounicode(text->s_name, &units);
    // Other text counts by its first UTF-16 unit: "a" becomes "97.char.key".
    const long code = wide && units > 0 ? static_cast<long>(wide[0]) : -1;
    if (wide) sysmem_freeptr(wide);
    return code >= 0 ? fmt("%ld.%s.key", code, "char") : nullptr;
}

int32_t key_custommap(t_object *, t_parameter_mapping *m, double x, double *out) noexcept
{
    return parameter_map_trigger(m, x, out) == ZOL_ERR_NONE ? 0 : 1;
}

/* Classes. */

t_class *plain_class(const char *name, size_t size)
{
    t_class *c = class_new(name, nullptr, nullptr, static_cast<long>(size), nullptr, 0, 0);
    return c;
}

void *global_notify(Global *g, t_symbol *, t_symbol *message, t_object *sender,
                    void *data) noexcept
{
    // A notifier that is going away is forgotten, so global_free won't detach from a dead object
    // and the next parameter_map_initclasses can attach to a new one.
    if (message == sym("free") && sender && sender == g->notifier) {
        g->notifier = nullptr;
        return nullptr;
    }
    const bool down = message == sym("key");
    if ((!down && message != sym("keyup")) || !data) return nullptr;
    // The data of a key notification is read as an array of at least four 32-bit integers, with
    // the modifiers at index 2 and the key code at index 3.
    const auto *values = static_cast<const int32_t *>(data);
    parameter_map_keyin(values[3], values[2], down ? 1 : 0);
    return nullptr;
}

// Detaches first, so that no key notification reaches a half-freed global, and frees the records
// before the sources they point to. Clearing the_global makes as_global refuse the old pointer and
// lets parameter_map_initclasses make a new global.
void global_free(Global *g) noexcept
{
    if (g->notifier) object_detach_byptr(g, g->notifier);
    g->notifier = nullptr;
    if (g->registry)
        for (SourceRecord *r : *g->registry) object_free(r);
    delete g->registry;
    g->registry = nullptr;
    if (g->midi) object_free(g->midi);
    if (g->key) object_free(g->key);
    if (the_global == g) the_global = nullptr;
}

// The key notifications come through the event notifier, which may be made (or made anew)
// after the global: attached to whichever is bound now.
void global_hear_notifier(Global *g)
{
    t_object *notifier = sym("##eventnotifier##")->s_thing;
    // Being attached already is the usual case on repeated calls, and attaching twice is avoided.
    if (!notifier || notifier == g->notifier) return;
    if (g->notifier) object_detach_byptr(g, g->notifier);
    // Kept only when attaching worked, so a failure is tried again on the next call.
    g->notifier = object_attach_byptr(g, notifier) == ZOL_ERR_NONE ? notifier : nullptr;
}

SourceRecord *find_record(Global *g, t_symbol *type)
{
    if (!g || !g->registry || !type) return nullptr;
    for (SourceRecord *r : *g->registry)
        if (r->type == type) return r;
    return nullptr;
}

// Compares addresses without reading through the pointer, so a global that has been freed is
// turned away too.
Global *as_global(t_object *o)
{
    return o && reinterpret_cast<Global *>(o) == the_global ? the_global : nullptr;
}

SourceRecord *as_record(t_object *o)
{
    return o && record_class && object_class(o) == record_class
               ? reinterpret_cast<SourceRecord *>(o)
               : nullptr;
}

// Guards both variables below.
std::mutex &remembered_lock()
{
    static std::mutex m;
    return m;
}
// The last control change that could be the high half of a 14-bit pair. It counts only for the
// packet that comes directly after it.
t_midi_packet remembered{};
bool remembered_set = false;

// Must run before a source is registered: registration looks these methods up by name and refuses
// a source without the two name methods. The key class has no isequal, so key sources are compared
// by symbol.
void initmethods()
{
    class_addmethod(midi_class, as_method(midi_getreadable), "getreadablename", ZOL_ARG_CANT, 0);
    class_addmethod(midi_class, as_method(midi_setreadable), "setreadablename", ZOL_ARG_CANT, 0);
    class_addmethod(midi_class, as_method(midi_custommap), "custommap", ZOL_ARG_CANT, 0);
    class_addmethod(midi_class, as_method(midi_isequal), "isequal", ZOL_ARG_CANT, 0);
    class_addmethod(key_class, as_method(key_getreadable), "getreadablename", ZOL_ARG_CANT, 0);
    class_addmethod(key_class, as_method(key_setreadable), "setreadablename", ZOL_ARG_CANT, 0);
    class_addmethod(key_class, as_method(key_custommap), "custommap", ZOL_ARG_CANT, 0);
    class_addmethod(global_class, as_method(global_notify), "notify", ZOL_ARG_CANT, 0);
    for (t_class *c : {record_class, midi_class, key_class, global_class})
        class_register(sym("nobox"), c);
}

}  // namespace parameter_map_sources_local
}  // namespace

using namespace parameter_map_sources_local;

// Can be called again at any time: classes and global are made only when absent, while the
// notifier is checked on every call.
void parameter_map_initclasses(void) noexcept
{
    if (!global_class) {
        record_class = plain_class("parameter_map_source", sizeof(SourceRecord));
        midi_class = plain_class("parameter_map_source_midi", sizeof(t_object));
        key_class = plain_class("parameter_map_source_key", sizeof(t_object));
        global_class = class_new("parameter_map_global", nullptr, as_method(global_free),
                                 sizeof(Global), nullptr, 0, 0);
        if (!record_class || !midi_class || !key_class || !global_class) {
            // global_class doubles as the mark that all four classes exist, so it is cleared on
            // failure and a later call starts over.
            global_class = nullptr;
            return;
        }
        initmethods();
        keynames();
    }
    if (!the_global) {
        auto *g = static_cast<Global *>(object_alloc(global_class));
        if (!g) return;
        g->registry = new std::vector<SourceRecord *>();
        g->midi = static_cast<t_object *>(object_alloc(midi_class));
        g->key = static_cast<t_object *>(object_alloc(key_class));
        g->notifier = nullptr;
        // Set before the two registrations, because as_global accepts nothing but the_global.
        the_global = g;
        // The order fixes the indexes parameter_map_sourcetype answers to: 0 for "midi", 1 for
        // "key".
        parameter_map_registersource(&g->ob, g->midi, sym("midi"), 2);
        parameter_map_registersource(&g->ob, g->key, sym("key"), 1);
    }
    global_hear_notifier(the_global);
}

t_object *parameter_map_global(void) noexcept
{
    return the_global ? &the_global->ob : nullptr;
}

// Adds a record for source without taking ownership of it. A type can be registered once; a second
// try, an empty type or a source lacking either name method posts an error and leaves the registry
// unchanged.
t_zol_err parameter_map_registersource(t_object *global, t_object *source, t_symbol *type,
                                       int32_t flags) noexcept
{
    Global *g = as_global(global);
    if (!g) return ZOL_ERR_GENERIC;
    if (type && find_record(g, type)) {
        object_error(nullptr, "parameter mapping source %s already registered", type->s_name);
        return ZOL_ERR_GENERIC;
    }
    method get = source ? zgetfn(source, sym("getreadablename")) : nullptr;
    method set = source ? zgetfn(source, sym("setreadablename")) : nullptr;
    if (!source || !type || type == sym("") || !get || !set) {
        object_error(nullptr, "could not register parameter mapping source %s: invalid arguments",
                     type ? type->s_name : "");
        return ZOL_ERR_GENERIC;
    }
    auto *r = static_cast<SourceRecord *>(object_alloc(record_class));
    if (!r) return ZOL_ERR_GENERIC;
    r->source = source;
    r->type = type;
    r->getreadablename = reinterpret_cast<t_namefn>(get);
    r->setreadablename = reinterpret_cast<t_namefn>(set);
    r->custommap = reinterpret_cast<t_customfn>(zgetfn(source, sym("custommap")));
    r->isequal = reinterpret_cast<t_equalfn>(zgetfn(source, sym("isequal")));
    r->flags = flags;
    double rgba[4] = {1, 0, 0, 1};
    if (type == sym("midi") || type == sym("key")) {
        object_parameter_color_get(nullptr, sym(type == sym("midi") ? "midi_assignment"
                                                                    : "key_assignment"),
                                   rgba);
    } else {
        static const double others[9][3] = {{1, 0, 0},     {0, 1, 0},     {0, 0, 1},
                                            {1, 1, 0},     {1, 0, 1},     {0, 1, 1},
                                            {1, 0.5, 0.5}, {0.5, 1, 0.5}, {0.5, 0.5, 1}};
        // Other types take the nine colors in turn, and the tenth gets the first one again. The
        // counter has no lock.
        static int next = 0;
        for (int i = 0; i < 3; ++i) rgba[i] = others[next][i];
        next = (next + 1) % 9;
    }
    for (int i = 0; i < 3; ++i) r->color[i] = rgba[i];
    g->registry->push_back(r);
    return ZOL_ERR_NONE;
}

int32_t parameter_map_sourcecount(t_object *global) noexcept
{
    Global *g = as_global(global);
    return g ? static_cast<int32_t>(g->registry->size()) : 0;
}

t_symbol *parameter_map_sourcetype(t_object *global, int32_t index) noexcept
{
    Global *g = as_global(global);
    // A bad index or global gives the empty symbol, not null, so the result can be read without a
    // test.
    if (!g || index < 0 || index >= static_cast<int32_t>(g->registry->size())) return sym("");
    return (*g->registry)[static_cast<size_t>(index)]->type;
}

int32_t parameter_map_isregistered(t_object *global, t_symbol *type) noexcept
{
    return find_record(as_global(global), type) ? 1 : 0;
}

t_object *parameter_map_getsource(t_object *global, t_symbol *type) noexcept
{
    SourceRecord *r = find_record(as_global(global), type);
    return r ? &r->ob : nullptr;
}

t_symbol *parameter_map_getreadablename(t_object *record, t_symbol *srcname) noexcept
{
    SourceRecord *r = as_record(record);
    return r ? r->getreadablename(r->source, srcname) : nullptr;
}

t_symbol *parameter_map_setreadablename(t_object *record, t_symbol *readable) noexcept
{
    SourceRecord *r = as_record(record);
    return r ? r->setreadablename(r->source, readable) : nullptr;
}

int32_t parameter_map_sourceequal(t_object *record, t_symbol *existing, t_symbol *fresh) noexcept
{
    SourceRecord *r = as_record(record);
    if (r && r->isequal) return r->isequal(r->source, existing, fresh);
    return existing == fresh ? 1 : 0;
}

int32_t parameter_map_custommap(t_object *record, t_parameter_mapping *m, double x,
                                double *out) noexcept
{
    SourceRecord *r = as_record(record);
    // Without a conversion of its own, a source counts as continuous and is scaled.
    if (r && r->custommap) return r->custommap(r->source, m, x, out);
    *out = parameter_map_scale(m, x);
    return 0;
}

void parameter_map_sourcecolor(t_object *record, double *rgb) noexcept
{
    SourceRecord *r = as_record(record);
    for (int i = 0; i < 3; ++i) rgb[i] = r ? r->color[i] : (i == 0 ? 1 : 0);
}

namespace {
namespace parameter_map_sources_local {

void hand_to_store(t_object *store, void *data) noexcept
{
    parameter_map_handleevent(store, static_cast<t_parameter_map_event *>(data));
}

}  // namespace parameter_map_sources_local
}  // namespace

// Runs the stores before it returns, with one event on the stack shared by all of them, so handled
// gathers what each one sets. An unregistered type returns 2, which differs from bit 0 of a used
// event. Stores that need the packet later must copy it.
int32_t parameter_map_dispatch_flags(t_symbol *type, t_symbol *srcname, t_midi_packet *packet,
                                     t_atom *raw, double value, int32_t flags) noexcept
{
    t_object *source = parameter_map_getsource(parameter_map_global(), type);
    if (!source) return 2;
    t_parameter_map_event e{};
    e.srctype = type;
    e.srcname = srcname;
    e.packet = packet;
    if (raw) e.raw = *raw;
    else atom_setlong(&e.raw, 0);
    e.value = value;
    e.source = source;
    e.flags = flags;
    e.handled = 0;
    parameter_map_eachstore(hand_to_store, &e);
    return e.handled;
}

int32_t parameter_map_dispatch(t_symbol *type, t_symbol *srcname, t_midi_packet *packet,
                               t_atom *raw, double value) noexcept
{
    SourceRecord *r = find_record(the_global, type);
    // With an unregistered type the flags don't matter, since the call returns 2 before using
    // them.
    return parameter_map_dispatch_flags(type, srcname, packet, raw, value, r ? r->flags : 0);
}

// Names and normalizes one packet. Controller 7 with 64 goes out at once as "7.ctrl." with 64/127;
// if 39 with 0 follows directly from the same port, "7.ctrl14." goes out too, with (64 * 128 + 0)
// / 16383, about 0.5.
int32_t parameter_map_midiin(const t_midi_packet *given) noexcept
{
    if (!given) return -1;
    const int kind = given->kind;
    if (kind != 0 && kind != 1 && kind != 3 && kind != 6) return -1;
    t_midi_packet packet = *given;
    // A note-off counts as 0 whatever its release velocity. A note-on with velocity 0 gives the
    // same value, so both act as a release.
    const long byte = kind == 0 ? 0 : packet.data2;
    const char *name = kind == 6 ? "bend" : "note";
    long number = packet.data1;
    double value = 0;
    if (kind == 3) {
        name = "ctrl";
        value = static_cast<double>(byte) / 127.0;
        // Held from the test to the update below, so packets from two threads can't mix their
        // halves.
        std::scoped_lock g(remembered_lock());
        if (number >= 32 && number <= 63 && remembered_set && remembered.kind == 3 &&
            remembered.data1 == number - 32 && remembered.port == packet.port &&
            remembered.portnumber == packet.portnumber) {
            name = "ctrl14";
            const long high = remembered.data2 & 127;
            value = static_cast<double>((high << 7) | (packet.data2 & 127)) / 16383.0;
            number -= 32;
        }
        // After a pair, number is already lowered, so the low half itself is remembered. Its data1
        // of 32 or more fits no later packet, so a second 39 without a new 7 goes out as plain
        // controller 39.
        remembered_set = number < 32;
        if (remembered_set) remembered = packet;
    } else {
        {
            std::scoped_lock g(remembered_lock());
            // Any other kind of packet between the two halves breaks the pair.
            remembered_set = false;
        }
        if (kind == 6)
            value = static_cast<double>(((packet.data2 & 127) << 7) | (packet.data1 & 127)) /
                    16383.0;
        else
            value = byte != 0 ? 1 : 0;
    }
    // The port part is added only for a nonzero port number. The readers of these names,
    // midi_getreadable, midi_isequal and parameter_map_buildmidi among them, rely on this exact
    // layout, so they must change together with it.
    t_symbol *srcname;
    if (kind == 6)
        srcname = packet.portnumber ? fmt("%s.%ld.chan.%ld.port.midi", name, long(packet.channel),
                                          long(packet.portnumber))
                                    : fmt("%s.%ld.chan.midi", name, long(packet.channel));
    else
        srcname = packet.portnumber
                      ? fmt("%ld.%s.%ld.chan.%ld.port.midi", number, name, long(packet.channel),
                            long(packet.portnumber))
                      : fmt("%ld.%s.%ld.chan.midi", number, name, long(packet.channel));
    t_atom raw;
    atom_setlong(&raw, byte);
    if (kind == 0 || kind == 1)
        return parameter_map_dispatch_flags(sym("midi"), srcname, &packet, &raw, value, 3);
    return parameter_map_dispatch(sym("midi"), srcname, &packet, &raw, value);
}

// Press and release share one source name and differ only in value, 1 or 0. Key code 97 with
// modifiers 1 is named "1.modifiers.97.code.key".
int32_t parameter_map_keyin(t_atom_long code, t_atom_long modifiers, int32_t down) noexcept
{
    t_atom raw;
    atom_setlong(&raw, down ? 1 : 0);
    return parameter_map_dispatch(sym("key"),
                                  fmt("%ld.modifiers.%ld.code.key", long(modifiers), long(code)),
                                  nullptr, &raw, down ? 1 : 0);
}

int32_t parameter_map_midimessage(int32_t kind, int32_t data1, int32_t data2, int32_t channel,
                                  void *port, int32_t portnumber) noexcept
{
    // The narrowing comes before parameter_map_midiin checks the kind, so kind and data bytes must
    // already lie within 0 to 255.
    t_midi_packet packet{static_cast<unsigned char>(kind), static_cast<unsigned char>(data1),
                         static_cast<unsigned char>(data2), channel, port,
                         static_cast<int16_t>(portnumber)};
    return parameter_map_midiin(&packet);
}

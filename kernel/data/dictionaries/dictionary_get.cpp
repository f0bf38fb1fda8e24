// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading dictionaries: typed gets, defaults, the text of a value and key paths. Gets hand out
   pointers into the stored value; they stay valid until the key is next changed. Most gets
   convert: a stored string object becomes a symbol of its text for good (freed when its holder
   owns it), so that later readers compare by pointer. Numbers read from symbols do not depend
   on the process locale. */
#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "kernel/data/atoms/atomarray_internal.h"
#include "kernel/data/dictionaries/dictionary_heldtext.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/symbols/symbol_internal.h"
#include "zol_atomarray.h"
#include "zol_post.h"
#include "zol_string.h"

namespace {

constexpr size_t max_path = 2047;  /* characters of a key path that are read */

enum class Convert { no, yes };

/* An entry's atom as a get reads it, converted, and the class of the live object it holds
   (null for none), found while converting. */
struct ReadValue {
    t_atom atom;
    t_symbol *classname;
};

/* Converts the entry under key and copies its atom; false when the key is absent. */
bool read_atom(t_dictionary *d, t_symbol *key, ReadValue *out)
{
    // Read as absent: -1, not -2, for a null dictionary, the dictionary calls' answer to any
    // failure.
    if (!d) return false;
    DictionaryLock lock(d);
    t_dictionary_entry *entry = entries_find(d->entries, key);
    if (!entry) return false;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    out->classname = dictionary_entry_readatoms(entry, &count, &atoms,
                                                lock.holds() ? nullptr : d);
    out->atom = entry->value;
    return true;
}

/* The stored atoms of a settled entry without a copy: an atom array's, or the entry's own. */
void entry_atoms(t_dictionary_entry *entry, int32_t *count, t_atom **atoms)
{
    *count = 1;
    *atoms = &entry->value;
    if (!dictionary_atomisclass(&entry->value, dictionary_symbols().atomarray)) return;
    t_atom_long n = 0;
    t_atom *stored = nullptr;
    auto *array = reinterpret_cast<t_atomarray *>(entry->value.a_w.w_obj);
    if (atomarray_getatoms(array, &n, &stored) != ZOL_ERR_NONE) return;
    *count = static_cast<int32_t>(n);
    *atoms = stored;
}

void heldtext_to_symbol(t_atom *value, t_dictionary *unlocked);

/* A held list's atoms read where they lie, its texts turned into symbols as a converting get
   turns an array's strings: no array is made for a value nobody is handed. False for any other
   value. */
bool read_heldlist(t_dictionary_entry *entry, int32_t *count, t_atom **atoms,
                   t_dictionary *unlocked)
{
    if (!entry_isbuilders(entry) || entry->value.a_type != atomtype_obj) return false;
    t_object *word = std::atomic_ref<t_object *>(entry->value.a_w.w_obj)
                         .load(std::memory_order_acquire);
    if (!heldlist_is(word)) return false;
    int32_t n = 0;
    t_atom *stored = heldlist_atoms(word, &n);
    for (int32_t i = 0; i < n; ++i) {
        // The word first (acquire): another reader may be converting it.
        t_object *x = std::atomic_ref<t_object *>(stored[i].a_w.w_obj)
                          .load(std::memory_order_acquire);
        if (x == heldtext_claimed()) {
            heldtext_await(&stored[i]);
        } else if (stored[i].a_type == atomtype_obj && (reinterpret_cast<uintptr_t>(x) & 1u)) {
            // Told by the word read above: read again, it may be claimed meanwhile, and is then
            // waited for there.
            heldtext_to_symbol(&stored[i], unlocked);
        }
    }
    *count = n;
    *atoms = stored;
    return true;
}

// One look-up and one pass over the value under one hold of the lock.
t_zol_err read_atoms(t_dictionary *d, t_symbol *key, Convert convert, int32_t *count,
                     t_atom **atoms)
{
    DictionaryLock lock(d);
    if (convert == Convert::yes) {
        t_dictionary *unlocked = lock.holds() ? nullptr : d;
        t_dictionary_entry *entry = entries_find(d->entries, key);
        if (!entry) return ZOL_ERR_GENERIC;
        if (read_heldlist(entry, count, atoms, unlocked)) return ZOL_ERR_NONE;
        dictionary_entry_readatoms(entry, count, atoms, unlocked);
        return ZOL_ERR_NONE;
    }
    t_dictionary_entry *entry = dictionary_findentry(d, key);
    if (!entry) return ZOL_ERR_GENERIC;
    entry_atoms(entry, count, atoms);
    return ZOL_ERR_NONE;
}

const char *skip_blanks(const char *text)
{
    while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
    return text;
}

/* A symbol's name read as scanf's "%lld" reads it; false when no digits lead. Out-of-range
   numbers saturate. */
bool parse_long(const char *text, t_atom_long *out)
{
    const char *at = skip_blanks(text);
    bool negative = false;
    if (*at == '+' || *at == '-') negative = *at++ == '-';
    const char *end = at + std::strlen(at);
    unsigned long long magnitude = 0;
    auto [next, error] = std::from_chars(at, end, magnitude);
    if (next == at) return false;
    constexpr auto most = static_cast<unsigned long long>(std::numeric_limits<t_atom_long>::max());
    if (error == std::errc::result_out_of_range || magnitude > most + (negative ? 1 : 0)) {
        *out = negative ? std::numeric_limits<t_atom_long>::min()
                        : std::numeric_limits<t_atom_long>::max();
    } else if (negative) {
        *out = static_cast<t_atom_long>(0ULL - magnitude);
    } else {
        *out = static_cast<t_atom_long>(magnitude);
    }
    return true;
}

/* A symbol's name read as scanf's "%f" reads it into a float. */
bool parse_float(const char *text, float *out)
{
    const char *at = skip_blanks(text);
    bool negative = false;
    if (*at == '+' || *at == '-') negative = *at++ == '-';
    if (*at == '+' || *at == '-') return false;
    float value = 0.0f;
    auto [next, error] = std::from_chars(at, at + std::strlen(at), value);
    if (next == at) return false;
    if (error == std::errc::result_out_of_range) {
        value = std::fabs(std::strtof(at, nullptr));  // infinity or zero, as scanf gives
    }
    *out = negative ? -value : value;
    return true;
}

void bad_number(t_symbol *s)
{
    object_warn(nullptr, "%s: bad number", s && s->s_name ? s->s_name : "");
}

const char *dollar_text(t_atom_long n)
{
    static const char *const texts[] = {"$0", "$1", "$2", "$3", "$4",
                                        "$5", "$6", "$7", "$8", "$9"};
    return n >= 0 && n <= 9 ? texts[n] : texts[0];
}

const char *value_text(const t_atom &a)
{
    switch (a.a_type) {
    case atomtype_sym: return a.a_w.w_sym && a.a_w.w_sym->s_name ? a.a_w.w_sym->s_name : "";
    case atomtype_semi: return ";";
    case atomtype_comma: return ",";
    case atomtype_dollar: return dollar_text(a.a_w.w_long);
    case atomtype_dollsym: {
        if (!a.a_w.w_sym || !a.a_w.w_sym->s_name) return "$";
        std::string text = std::string("$") + a.a_w.w_sym->s_name;
        return gensym(text.c_str())->s_name;
    }
    case atomtype_obj: {
        if (!dictionary_atomisclass(&a, dictionary_symbols().string)) return "";
        const char *text = string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj));
        return text ? text : "";
    }
    default: return "";
    }
}

/* Key paths */

struct Component {
    std::string name;
    bool indexed;       /* "name[n]" with a number read */
    t_atom_long index;
};

/* "name[n]": the name before the first "[" and n. When no number can be read a walked
   component is looked up whole, while the last one still names the key before the "[". */
Component split_index(const std::string &text, bool last)
{
    Component c{text, false, 0};
    if (text.empty() || text.back() != ']') return c;
    size_t open = text.find('[');
    if (open == std::string::npos) return c;
    long long n = 0;
    if (std::sscanf(text.c_str() + open + 1, "%lld", &n) != 1) {
        if (last) c.name = text.substr(0, open);
        return c;
    }
    c.name = text.substr(0, open);
    c.indexed = true;
    c.index = n;
    return c;
}

// Names are cut so the longest text stays within the ZOL_DICTIONARY_ERRORTEXT_SIZE bytes
// callers give.
std::string cut(const std::string &name)
{
    return name.substr(0, 1024);
}

void no_dictionary(char *errortext, const std::string &name)
{
    if (errortext) {
        std::snprintf(errortext, ZOL_DICTIONARY_ERRORTEXT_SIZE,
                      "no dictionary named %s, cannot get value", cut(name).c_str());
    }
}

/* The dictionary a non-last path component names, or null with the error written. An index
   outside the value's atoms, negative ones included, is out of range. */
t_dictionary *dictget_walk(t_dictionary *current, const std::string &text, char *errortext)
{
    const Component c = split_index(text, false);
    t_symbol *key = gensym(c.name.c_str());
    if (!c.indexed) {
        t_object *found = nullptr;
        if (dictionary_getdictionary(current, key, &found) != ZOL_ERR_NONE) {
            no_dictionary(errortext, text);
            return nullptr;
        }
        return reinterpret_cast<t_dictionary *>(found);
    }
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(current, key, &count, &atoms) != ZOL_ERR_NONE) {
        no_dictionary(errortext, c.name);
        return nullptr;
    }
    const auto index = static_cast<long long>(c.index);
    if (c.index < 0 || c.index >= count) {
        if (errortext) {
            std::snprintf(errortext, ZOL_DICTIONARY_ERRORTEXT_SIZE,
                          "index %lld out of range for dictionary named %s", index,
                          cut(c.name).c_str());
        }
        return nullptr;
    }
    if (!dictionary_atomisclass(&atoms[c.index], dictionary_symbols().dictionary)) {
        if (errortext) {
            std::snprintf(errortext, ZOL_DICTIONARY_ERRORTEXT_SIZE,
                          "index %lld for dictionary named %s is not itself a dictionary", index,
                          cut(c.name).c_str());
        }
        return nullptr;
    }
    return reinterpret_cast<t_dictionary *>(atoms[c.index].a_w.w_obj);
}

}  // namespace

/* Conversion */

namespace {

/* Readers of a read-only dictionary take no lock, so several may convert one atom at once: each
   claims its word first (heldtext_claimed), and only the one that claimed it reads the text,
   lets go of what held it and puts the symbol in; one that found the atom claimed waits for the
   symbol, so every reader returns with the whole symbol atom. What held the text is freed at
   once when the lock is held, and with the dictionary when it is read without one (unlocked):
   another reader may hold a text dictionary_getstring handed out from it. */

void let_go(t_object *value, t_dictionary *unlocked)
{
    if (unlocked) {
        dictionary_retire(unlocked, value);
    } else if (reinterpret_cast<uintptr_t>(value) & 1u) {
        heldtext_free(value);
    } else {
        object_free(value);
    }
}

/* Turns the string object the atom held when read (owned when owned) into the symbol of its
   text, in place. */
void string_to_symbol(t_atom *a, t_object *string, bool owned, t_dictionary *unlocked)
{
    std::atomic_ref<t_object *> word(a->a_w.w_obj);
    if (!word.compare_exchange_strong(string, heldtext_claimed(), std::memory_order_acq_rel)) {
        heldtext_await(a);
        return;
    }
    const char *text = string_getptr(reinterpret_cast<t_string *>(string));
    heldtext_publish(a, symbol_fromtext(text ? text : ""));  // interned before the text can go
    if (owned) let_go(string, unlocked);
}

/* Claims a held text and puts its symbol in its place; tried again while another reader only
   gave a lent text a block of its own (heldtext_own). */
void heldtext_to_symbol(t_atom *value, t_dictionary *unlocked)
{
    std::atomic_ref<t_object *> word(value->a_w.w_obj);
    t_object *held = word.load(std::memory_order_acquire);
    while (reinterpret_cast<uintptr_t>(held) & 1u) {
        if (word.compare_exchange_strong(held, heldtext_claimed(), std::memory_order_acq_rel)) {
            heldtext_publish(value, symbol_fromtext(heldtext_text(held)));  // interned before it goes
            // A lent text goes with its holder's block: nothing to let go.
            if (!heldtext_islent(held)) let_go(held, unlocked);
            return;
        }
    }
    if (held == heldtext_claimed()) heldtext_await(value);  // another reader has it
}

}  // namespace

t_symbol *dictionary_entry_readatoms(t_dictionary_entry *entry, int32_t *count,
                                     t_atom **atoms, t_dictionary *unlocked) noexcept
{
    *count = 1;
    *atoms = &entry->value;
    // Numbers and symbols, most of what documents hold, read as they lie.
    if (entry->value.a_type != atomtype_obj) return nullptr;
    // The word is read once: another reader may settle it meanwhile.
    t_object *word = std::atomic_ref<t_object *>(entry->value.a_w.w_obj)
                         .load(std::memory_order_acquire);
    if (word == heldtext_claimed()) {  // another reader is making it a symbol
        heldtext_await(&entry->value);
        return nullptr;
    }
    if (entry_isbuilders(entry) && (reinterpret_cast<uintptr_t>(word) & 1u)) {
        if (!heldlist_is(word)) {
            heldtext_to_symbol(&entry->value, unlocked);
            return nullptr;
        }
        heldtext_settle(&entry->value);  // read as the array it stands for
    }
    t_object *object = std::atomic_ref<t_object *>(entry->value.a_w.w_obj)
                           .load(std::memory_order_acquire);
    if (!object || !liveobject_check(object)) return nullptr;
    const DictionarySymbols &names = dictionary_symbols();
    t_symbol *classname = object_classname(object);
    if (classname == names.string) {
        const int32_t flags = entry_flags(entry);
        string_to_symbol(&entry->value, object,
                         dictionary_ownsvalue(flags) && !(flags & ZOL_DICTIONARY_FLAG_MEMORY),
                         unlocked);
        return nullptr;
    }
    if (classname != names.atomarray) return classname;
    auto *array = reinterpret_cast<t_atomarray *>(object);
    // Held texts become symbols straight away, as in a dictionary: no string objects.
    t_atom_long n = 0;
    bool held_texts = false;
    t_atom *stored = atomarray_heldatoms(array, &n, &held_texts);
    const bool owned = (atomarray_getflags(array) & ZOL_ATOMARRAY_OWNS_OBJECTS) != 0;
    for (t_atom_long i = 0; i < n; ++i) {
        t_atom *a = &stored[i];
        // The word first, once (acquire): another reader may be converting it.
        t_object *x = std::atomic_ref<t_object *>(a->a_w.w_obj).load(std::memory_order_acquire);
        if (x == heldtext_claimed()) {
            heldtext_await(a);
            continue;
        }
        if (a->a_type != atomtype_obj) continue;
        if (held_texts && (reinterpret_cast<uintptr_t>(x) & 1u)) {
            heldtext_to_symbol(a, unlocked);
        } else if (x && liveobject_check(x) && object_classname(x) == names.string) {
            string_to_symbol(a, x, owned, unlocked);
        }
    }
    *count = static_cast<int32_t>(n);
    *atoms = stored;
    return classname;
}

void dictionary_entry_convert(t_dictionary_entry *entry) noexcept
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    dictionary_entry_readatoms(entry, &count, &atoms, nullptr);
}

/* Getting */

t_zol_err dictionary_getatom(t_dictionary *d, t_symbol *key, t_atom *value) noexcept
{
    ReadValue read;
    if (!value || !read_atom(d, key, &read)) return ZOL_ERR_GENERIC;
    *value = read.atom;
    return ZOL_ERR_NONE;
}

t_zol_err dictionary_getlong(t_dictionary *d, t_symbol *key, t_atom_long *value) noexcept
{
    ReadValue read;
    if (!value || !read_atom(d, key, &read)) return ZOL_ERR_GENERIC;
    const t_atom &a = read.atom;
    switch (a.a_type) {
    case atomtype_long: *value = a.a_w.w_long; break;
    case atomtype_float: *value = atom_getlong(&a); break;  // 64 bits, as for any atom
    case atomtype_sym:
        if (!a.a_w.w_sym || !parse_long(a.a_w.w_sym->s_name, value)) {
            bad_number(a.a_w.w_sym);
            *value = 0;
        }
        break;
    default: *value = 0; break;
    }
    return ZOL_ERR_NONE;
}

t_zol_err dictionary_getfloat(t_dictionary *d, t_symbol *key, double *value) noexcept
{
    ReadValue read;
    if (!value || !read_atom(d, key, &read)) return ZOL_ERR_GENERIC;
    const t_atom &a = read.atom;
    switch (a.a_type) {
    case atomtype_float: *value = a.a_w.w_float; break;
    case atomtype_long: *value = static_cast<double>(a.a_w.w_long); break;
    case atomtype_sym: {
        float f = 0.0f;
        if (!a.a_w.w_sym || !parse_float(a.a_w.w_sym->s_name, &f)) {
            bad_number(a.a_w.w_sym);
            f = 0.0f;
        }
        *value = f;
        break;
    }
    default: *value = 0.0; break;
    }
    return ZOL_ERR_NONE;
}

t_zol_err dictionary_getsym(t_dictionary *d, t_symbol *key, t_symbol **value) noexcept
{
    ReadValue read;
    if (!value || !read_atom(d, key, &read)) return ZOL_ERR_GENERIC;
    const t_atom &a = read.atom;
    if (a.a_type == atomtype_sym && a.a_w.w_sym) {
        *value = a.a_w.w_sym;
        return ZOL_ERR_NONE;
    }
    *value = dictionary_symbols().empty;
    return ZOL_ERR_GENERIC;
}

t_zol_err dictionary_getstring(t_dictionary *d, t_symbol *key, const char **value) noexcept
{
    if (!d || !value) return ZOL_ERR_GENERIC;
    try {
        DictionaryLock lock(d);
        // A held text is read where it lies: asking for its text makes no object.
        t_dictionary_entry *entry = entries_find(d->entries, key);
        if (!entry) return ZOL_ERR_GENERIC;
        // A text lent by the dictionary's block gets its own first: a string made from it
        // later takes that over, so the text handed out here stays where it is.
        const bool may_hold = entry_isbuilders(entry);
        if (may_hold && !heldtext_own(&entry->value)) return ZOL_ERR_OUT_OF_MEMORY;
        std::atomic_ref<t_object *> stored(entry->value.a_w.w_obj);
        t_object *word = stored.load(std::memory_order_acquire);
        if (word == heldtext_claimed()) {  // another reader is making it a symbol
            heldtext_await(&entry->value);
            word = stored.load(std::memory_order_acquire);
        }
        const bool held = may_hold && entry->value.a_type == atomtype_obj &&
                          (reinterpret_cast<uintptr_t>(word) & 1u);
        *value = held ? heldtext_text(word) : value_text(entry->value);
        return ZOL_ERR_NONE;
    } catch (const std::bad_alloc &) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

t_zol_err dictionary_getobject(t_dictionary *d, t_symbol *key, t_object **value) noexcept
{
    if (!value) return ZOL_ERR_GENERIC;
    *value = nullptr;
    ReadValue read;
    if (!read_atom(d, key, &read) || read.atom.a_type != atomtype_obj) return ZOL_ERR_GENERIC;
    *value = read.atom.a_w.w_obj;
    return ZOL_ERR_NONE;
}

t_zol_err dictionary_getatomarray(t_dictionary *d, t_symbol *key, t_object **value) noexcept
{
    if (!value) return ZOL_ERR_GENERIC;
    *value = nullptr;
    ReadValue read;
    if (!read_atom(d, key, &read) || read.atom.a_type != atomtype_obj) return ZOL_ERR_GENERIC;
    *value = read.atom.a_w.w_obj;
    return read.classname == dictionary_symbols().atomarray ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_zol_err dictionary_getdictionary(t_dictionary *d, t_symbol *key, t_object **value) noexcept
{
    if (!value) return ZOL_ERR_GENERIC;
    ReadValue read;
    if (!read_atom(d, key, &read) || read.atom.a_type != atomtype_obj) return ZOL_ERR_GENERIC;
    *value = read.atom.a_w.w_obj;
    return read.classname == dictionary_symbols().dictionary ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_zol_err dictionary_getatoms(t_dictionary *d, t_symbol *key, int32_t *count,
                              t_atom **atoms) noexcept
{
    if (!d || !count || !atoms) return ZOL_ERR_GENERIC;
    return read_atoms(d, key, Convert::yes, count, atoms);
}

t_zol_err dictionary_getatoms_ext(t_dictionary *d, t_symbol *key, int32_t convert,
                                  int32_t *count, t_atom **atoms) noexcept
{
    if (!d || !count || !atoms) return ZOL_ERR_GENERIC;
    return read_atoms(d, key, convert ? Convert::yes : Convert::no, count, atoms);
}

t_zol_err dictionary_copyatoms(t_dictionary *d, t_symbol *key, int32_t *count,
                               t_atom **atoms) noexcept
{
    if (!d || !count || !atoms) return ZOL_ERR_GENERIC;
    DictionaryLock lock(d);  // held over the copy: the stored atoms may change once it is left
    int32_t n = 0;
    t_atom *stored = nullptr;
    if (read_atoms(d, key, Convert::yes, &n, &stored) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    return atom_copytooutarray(n, stored, count, atoms);
}

t_zol_err dictionary_get_ex(t_dictionary *d, t_symbol *path, int32_t *count, t_atom **atoms,
                            char *errortext) noexcept
{
    if (!d || !path || !path->s_name || !count || !atoms) return ZOL_ERR_GENERIC;
    try {
        std::string text(path->s_name, strnlen(path->s_name, max_path));
        // The walk reads nested dictionaries without their owners' locks held over it, as the
        // single gets do: a path is read one step at a time.
        t_dictionary *current = d;
        size_t start = 0;
        for (size_t at = text.find("::"); at != std::string::npos; at = text.find("::", start)) {
            current = dictget_walk(current, text.substr(start, at - start), errortext);
            if (!current) return ZOL_ERR_GENERIC;
            start = at + 2;
        }
        const Component last = split_index(text.substr(start), true);
        if (read_atoms(current, gensym(last.name.c_str()), Convert::yes, count, atoms) ==
                ZOL_ERR_NONE &&
            last.indexed && last.index >= 0) {
            if (last.index < *count) {
                *atoms += last.index;
                *count = 1;
            } else {
                *atoms = nullptr;
                *count = 0;
            }
        }
        return ZOL_ERR_NONE;
    } catch (const std::bad_alloc &) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

int32_t dictionary_hasentry(t_dictionary *d, t_symbol *key) noexcept
{
    if (!d) return 0;
    DictionaryLock lock(d);
    return entries_find(d->entries, key) ? 1 : 0;  // the value is not handed out: left as held
}

int32_t dictionary_getentrycount(t_dictionary *d) noexcept
{
    if (!d) return 0;
    DictionaryLock lock(d);
    return d->entries.size;
}

namespace {

int32_t entry_is(t_dictionary *d, t_symbol *key, t_symbol *classname)
{
    ReadValue read;
    return read_atom(d, key, &read) && read.classname == classname ? 1 : 0;
}

}  // namespace

int32_t dictionary_entryisdictionary(t_dictionary *d, t_symbol *key) noexcept
{
    return entry_is(d, key, dictionary_symbols().dictionary);
}

int32_t dictionary_entryisatomarray(t_dictionary *d, t_symbol *key) noexcept
{
    return entry_is(d, key, dictionary_symbols().atomarray);
}

// The one type test that leaves a string as it is: it asks about the string itself.
int32_t dictionary_entryisstring(t_dictionary *d, t_symbol *key) noexcept
{
    if (!d) return 0;
    DictionaryLock lock(d);
    t_dictionary_entry *entry = dictionary_findentry(d, key);
    return entry && dictionary_atomisclass(&entry->value, dictionary_symbols().string) ? 1 : 0;
}

/* Defaults */

t_zol_err dictionary_getdeflong(t_dictionary *d, t_symbol *key, t_atom_long *value,
                                t_atom_long def) noexcept
{
    if (!value) return ZOL_ERR_GENERIC;
    if (dictionary_getlong(d, key, value) != ZOL_ERR_NONE) *value = def;
    return ZOL_ERR_NONE;
}

t_zol_err dictionary_getdeffloat(t_dictionary *d, t_symbol *key, double *value,
                                 double def) noexcept
{
    if (!value) return ZOL_ERR_GENERIC;
    if (dictionary_getfloat(d, key, value) != ZOL_ERR_NONE) *value = def;
    return ZOL_ERR_NONE;
}

t_zol_err dictionary_getdefsym(t_dictionary *d, t_symbol *key, t_symbol **value,
                               t_symbol *def) noexcept
{
    if (!value) return ZOL_ERR_GENERIC;
    if (dictionary_getsym(d, key, value) == ZOL_ERR_NONE) return ZOL_ERR_NONE;
    *value = def;
    return ZOL_ERR_GENERIC;
}

t_zol_err dictionary_getdefatom(t_dictionary *d, t_symbol *key, t_atom *value,
                                const t_atom *def) noexcept
{
    if (!value) return ZOL_ERR_GENERIC;
    if (dictionary_getatom(d, key, value) != ZOL_ERR_NONE) {
        if (!def) return ZOL_ERR_GENERIC;
        *value = *def;
    }
    return ZOL_ERR_NONE;
}

t_zol_err dictionary_getdefstring(t_dictionary *d, t_symbol *key, const char **value,
                                  const char *def) noexcept
{
    if (!value) return ZOL_ERR_GENERIC;
    if (dictionary_getstring(d, key, value) != ZOL_ERR_NONE) *value = def;
    return ZOL_ERR_NONE;
}

t_zol_err dictionary_getdefatoms(t_dictionary *d, t_symbol *key, int32_t *count, t_atom **atoms,
                                 t_atom *def) noexcept
{
    if (!count || !atoms) return ZOL_ERR_GENERIC;
    if (dictionary_getatoms(d, key, count, atoms) != ZOL_ERR_NONE) *atoms = def;
    return ZOL_ERR_NONE;
}

t_zol_err dictionary_copydefatoms(t_dictionary *d, t_symbol *key, int32_t *count,
                                  t_atom **atoms, t_atom *def) noexcept
{
    return dictionary_getdefatoms(d, key, count, atoms, def);
}

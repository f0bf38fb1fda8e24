// SPDX-License-Identifier: GPL-3.0-or-later
/* Dictionaries as text: JSON text in and out (the "serializeblob" and "deserializeblob"
   messages, dictionary_fromjsontext), dictionaries made from formatted attribute-argument text,
   box arguments substituted into stored values, and the debugging dump. Replacing a
   dictionary's contents from text parses into a private dictionary first and then exchanges
   the two sets of entries under the lock, so readers see the old or the new contents whole. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <cstdarg>
#include <new>
#include <string>
#include <vector>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/text/safe_format_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_json.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

constexpr size_t format_buffer = 4096;
constexpr size_t dump_line = 2048;

struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};
using ReaderHold = std::unique_ptr<t_jsonreader, ObjectFree>;
using WriterHold = std::unique_ptr<t_jsonwriter, ObjectFree>;

t_zol_err result_of(void *answer)
{
    return static_cast<t_zol_err>(reinterpret_cast<t_ptr_int>(answer));
}

/* Parses JSON text into an object atom; the caller owns what comes back. */
t_zol_err parse_text(const char *text, t_atom *result)
{
    result->a_type = atomtype_nothing;
    result->a_w.w_obj = nullptr;
    if (!text) return ZOL_ERR_GENERIC;
    ReaderHold reader(jsonreader_new());
    if (!reader) return ZOL_ERR_GENERIC;
    return result_of(object_method(reader.get(), gensym("parse"), text, result));
}

/* The parsed result as a dictionary, or null with any other result freed. */
t_dictionary *dictionary_of(t_atom *parsed)
{
    if (parsed->a_type != atomtype_obj || !parsed->a_w.w_obj) return nullptr;
    if (dictionary_atomisclass(parsed, dictionary_symbols().dictionary)) {
        return reinterpret_cast<t_dictionary *>(parsed->a_w.w_obj);
    }
    object_free(parsed->a_w.w_obj);
    return nullptr;
}

t_zol_err serializeblob(t_dictionary *d, t_handle *out)
{
    if (!d || !out) return ZOL_ERR_GENERIC;
    WriterHold writer(jsonwriter_new());
    if (!writer) return ZOL_ERR_GENERIC;
    t_zol_err result = result_of(object_method(writer.get(), gensym("writedictionary"), d));
    if (result != ZOL_ERR_NONE) return result;
    t_handle text = nullptr;
    result = result_of(object_method(writer.get(), gensym("getoutput"), &text));
    if (result != ZOL_ERR_NONE || !text) return ZOL_ERR_GENERIC;
    object_method(writer.get(), gensym("detachoutput"), reinterpret_cast<void *>(1));
    *out = text;
    return ZOL_ERR_NONE;
}

t_zol_err deserializeblob(t_dictionary *d, void *, const char *text)
{
    if (!d || !text) return ZOL_ERR_GENERIC;
    t_atom parsed;
    t_zol_err result = parse_text(text, &parsed);
    if (result != ZOL_ERR_NONE) return result;
    t_dictionary *made = dictionary_of(&parsed);
    if (!made) return result;  // a top-level array: the dictionary stays as it was
    t_zol_err swapped = dictionary_swapentries(d, made);
    object_free(made);  // now holding the old entries
    return swapped;
}

/* The text a rewritten placeholder reads as, for comparing with what was stored. */
bool dictionarytext_same_text(const t_atom &rewritten, const t_atom &before)
{
    if (before.a_type != atomtype_sym || !before.a_w.w_sym) return false;
    if (rewritten.a_type == atomtype_sym) return rewritten.a_w.w_sym == before.a_w.w_sym;
    if (dictionary_atomisclass(&rewritten, dictionary_symbols().string)) {
        const char *text = string_getptr(reinterpret_cast<t_string *>(rewritten.a_w.w_obj));
        return text && std::strcmp(text, before.a_w.w_sym->s_name) == 0;
    }
    return false;
}

/* A string object's atom in a private copy becomes the symbol of its text. */
void string_to_symbol(t_atom &a)
{
    if (!dictionary_atomisclass(&a, dictionary_symbols().string)) return;
    const char *text = string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj));
    atom_setsym(&a, gensym(text ? text : ""));
}

using Lines = std::vector<std::string>;

void dump_entries(t_dictionary *d, bool recurse, Lines &lines, int32_t depth);

std::string line_of(const char *format, ...) ZOL_FORMAT(1, 2);
std::string line_of(const char *format, ...)
{
    char line[dump_line];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

void dump_value(const t_atom &value, bool recurse, Lines &lines, int32_t depth)
{
    // Deeper than any document nests: a dictionary holding itself by reference ends here.
    if (!recurse || value.a_type != atomtype_obj || depth >= 64) return;
    const DictionarySymbols &names = dictionary_symbols();
    if (dictionary_atomisclass(&value, names.dictionary)) {
        lines.emplace_back("--begin--");
        dump_entries(reinterpret_cast<t_dictionary *>(value.a_w.w_obj), recurse, lines,
                     depth + 1);
        lines.emplace_back("--end--");
        return;
    }
    if (!dictionary_atomisclass(&value, names.atomarray)) return;
    auto *array = reinterpret_cast<t_atomarray *>(value.a_w.w_obj);
    t_atom_long n = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(array, &n, &atoms);
    lines.push_back(line_of("-> atomarray (%ld items)", static_cast<long>(n)));
    for (t_atom_long i = 0; i < n && atoms; ++i) {
        lines.push_back(line_of("%ld: %s", static_cast<long>(i), atom_string(&atoms[i])));
        if (dictionary_atomisclass(&atoms[i], names.dictionary)) {
            dump_value(atoms[i], recurse, lines, depth);
        }
    }
}

struct Dumping {
    bool recurse;
    Lines *lines;
    int32_t depth;
};

void *dump_entry(t_dictionary_entry *entry, void *argument)
{
    auto *job = static_cast<Dumping *>(argument);
    t_atom value;
    dictionary_entry_getvalue(entry, &value);  // no conversion: a dump changes nothing
    try {
        // atom_string's buffer is shared: it is copied into the line at once.
        job->lines->push_back(line_of("key: %s, type %ld, value %s", entry_key(entry)->s_name,
                                      static_cast<long>(value.a_type), atom_string(&value)));
        dump_value(value, job->recurse, *job->lines, job->depth);
    } catch (const std::bad_alloc &) {
        // The walk goes on; the dump is shorter.
    }
    return nullptr;
}

/* The lines are made under the dictionary's lock and posted after it is left. */
void dump_entries(t_dictionary *d, bool recurse, Lines &lines, int32_t depth)
{
    Dumping job{recurse, &lines, depth};
    dictionary_funall(d, reinterpret_cast<method>(dump_entry), &job);
}

}  // namespace

void dictionary_addtextmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(serializeblob), "serializeblob");
    class_addcodemethod(c, as_method(deserializeblob), "deserializeblob");
}

t_dictionary *dictionary_fromjsontext(const char *text) noexcept
{
    t_atom parsed;
    if (parse_text(text, &parsed) != ZOL_ERR_NONE) return nullptr;
    return dictionary_of(&parsed);
}

t_dictionary *dictionary_vformat(const char *format, va_list args) noexcept
{
    char text[format_buffer];
    safe_vformat(text, sizeof text, format, args);
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    int32_t ac = 0;
    t_atom *av = nullptr;
    atom_setparse(&ac, &av, text);
    if (ac > 0 && av) attr_args_dictionary(d, static_cast<int16_t>(std::min(ac, 32767)), av);
    sysmem_freeptr(av);
    return d;
}

t_dictionary *dictionary_strformat(const char *format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    t_dictionary *d = dictionary_vformat(format, args);
    va_end(args);
    return d;
}

int32_t dictionary_getatoms_poundargs(t_dictionary *d, t_symbol *key, int32_t argc, t_atom *argv,
                                      int32_t *count, t_atom **atoms) noexcept
{
    if (count && atoms) {
        *count = 0;
        *atoms = nullptr;
    }
    if (!d || !key) return 0;
    // The stored atoms are rewritten in place: nobody may read them halfway.
    DictionaryLock lock(d);
    int32_t n = 0;
    t_atom *stored = nullptr;
    if (dictionary_getatoms_ext(d, key, 0, &n, &stored) != ZOL_ERR_NONE || n <= 0 || !stored) {
        return 0;
    }
    auto *before = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * n));
    if (!before) return 0;
    std::memcpy(before, stored, sizeof(t_atom) * n);
    bool changed = false;
    for (int32_t i = 0; i < n; ++i) {
        if (!atom_substituteargument(&stored[i], argc, argv, '#', 0, 1)) continue;
        if (!dictionarytext_same_text(stored[i], before[i])) changed = true;
        if (before[i].a_type == atomtype_obj && before[i].a_w.w_obj) {
            // The stored string was replaced: its text stays in the copy, the object goes.
            t_object *old = before[i].a_w.w_obj;
            string_to_symbol(before[i]);
            object_free(old);
        }
    }
    if (!changed) {
        sysmem_freeptr(before);
        return 0;
    }
    for (int32_t i = 0; i < n; ++i) string_to_symbol(before[i]);  // those stay with the value
    if (count && atoms) {
        *count = n;
        *atoms = before;
    } else {
        sysmem_freeptr(before);
    }
    return 1;
}

void dictionary_dump(t_dictionary *d, int32_t recurse, int32_t to_debug) noexcept
{
    if (!d) return;
    try {
        Lines lines;
        dump_entries(d, recurse != 0, lines, 0);
        for (const std::string &line : lines) {
            if (to_debug) {
                cpost("%s\n", line.c_str());
            } else {
                post("%s", line.c_str());
            }
        }
    } catch (const std::bad_alloc &) {
        // A dump is for looking: nothing to undo.
    }
}

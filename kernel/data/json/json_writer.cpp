// SPDX-License-Identifier: GPL-3.0-or-later
/* The JSON writer ("jsonwriter"): appends dictionaries, atom arrays and atoms to one growing,
   NUL-terminated text handle in the layout of the system's documents: a dictionary opens with
   "{" and a line break, each entry on its own line one tab deeper as key " : " value, entries
   separated by "," and a line break, and closes with a line break, its own indent, "}" and a
   line break; arrays stay on one line as "[ " values separated by ", " " ]". Line breaks are
   CR LF. Floats are written with 15 decimals, trailing zeros trimmed to one.

   Strings are escaped so that a written text reads back the same: besides the usual escapes,
   form feeds and other control characters, which the reader would drop if written raw, are
   written as \u escapes. The handle grows to twice what it needs, so writing stays linear. */
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/json/json_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

struct jsonwriter {
    t_object ob;
    int32_t indent;      /* tabs before a line at the current level */
    t_handle output;     /* the text and its NUL; made in jsonwriter_new */
    t_atom_long length;  /* bytes of text, without the NUL */
    t_atom_long room;    /* bytes the output holds, NUL included */
    int32_t hasentry;    /* the dictionary being written has had an entry */
    int32_t detached;    /* the caller owns the output: the free routine leaves it */
    int32_t depth;       /* containers being written */
    int32_t failed;      /* the output could not grow: later writes do nothing */
};

namespace {

constexpr int32_t max_indent = 511;

t_class *writer_class = nullptr;  /* made once, read-only afterwards */
std::once_flag class_made;

struct Symbols {
    t_symbol *getsize = gensym("getsize");
    t_symbol *getindex = gensym("getindex");
    t_symbol *getptr = gensym("getptr");
};

const Symbols &symbols()
{
    static const Symbols made;
    return made;
}

/* Output */

bool reserve(t_jsonwriter *x, t_atom_long added)
{
    if (x->failed) return false;
    const t_atom_long needed = x->length + added + 1;
    if (needed <= x->room) return true;
    if (sysmem_resizehandle(x->output, static_cast<t_ptr_size>(needed) * 2) != ZOL_ERR_NONE) {
        x->failed = 1;
        return false;
    }
    x->room = needed * 2;
    return true;
}

void append(t_jsonwriter *x, const char *text, size_t n)
{
    if (!n || !reserve(x, static_cast<t_atom_long>(n))) return;
    std::memcpy(*x->output + x->length, text, n);
    x->length += static_cast<t_atom_long>(n);
    (*x->output)[x->length] = '\0';
}

void append(t_jsonwriter *x, const char *text)
{
    append(x, text, std::strlen(text));
}

void newline(t_jsonwriter *x)
{
    append(x, "\r\n", 2);
}

void indent(t_jsonwriter *x)
{
    static const char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    int32_t n = x->indent < 0 ? 0 : (x->indent > max_indent ? max_indent : x->indent);
    while (n > 0) {
        int32_t chunk = n < 16 ? n : 16;
        append(x, tabs, static_cast<size_t>(chunk));
        n -= chunk;
    }
}

/* A double-quoted string, after an unescaped prefix; runs that need no escape are copied
   whole. */
void write_string(t_jsonwriter *x, const char *text, const char *prefix = "")
{
    append(x, "\"", 1);
    append(x, prefix);
    const char *run = text ? text : "";
    for (const char *at = run;; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        append(x, run, static_cast<size_t>(at - run));
        if (!c) break;
        switch (c) {
        case '"': append(x, "\\\"", 2); break;
        case '\\': append(x, "\\\\", 2); break;
        case '\b': append(x, "\\b", 2); break;
        case '\t': append(x, "\\t", 2); break;
        case '\n': append(x, "\\n", 2); break;
        case '\r': append(x, "\\r", 2); break;
        default: {
            static const char digits[] = "0123456789abcdef";
            const char escape[] = {'\\', 'u', '0', '0', digits[c >> 4], digits[c & 15]};
            append(x, escape, sizeof escape);
            break;
        }
        }
        run = at + 1;
    }
    append(x, "\"", 1);
}

void write_long(t_jsonwriter *x, t_atom_long n)
{
    char text[24];
    auto [end, error] = std::to_chars(text, text + sizeof text, n);
    append(x, text, static_cast<size_t>(end - text));
}

void write_float(t_jsonwriter *x, double f)
{
    if (!std::isfinite(f)) {
        object_warn(nullptr, "detected out-of-range float value (inf or nan) when writing JSON "
                             "file, replacing with 0");
        append(x, "0.", 2);
        return;
    }
    // Whole numbers, most of a document's, print as the fixed form would trim them.
    if (f == std::trunc(f) && std::fabs(f) < 1e15) {
        char whole[24];
        char *at = whole;
        if (std::signbit(f)) *at++ = '-';
        auto [end, error] = std::to_chars(at, whole + sizeof whole - 2,
                                          static_cast<long long>(std::fabs(f)));
        *end++ = '.';
        *end++ = '0';
        append(x, whole, static_cast<size_t>(end - whole));
        return;
    }
    char text[400];  // 309 digits before the point at most, 15 after
    auto [end, error] = std::to_chars(text, text + sizeof text, f, std::chars_format::fixed, 15);
    if (error != std::errc()) {
        append(x, "0.", 2);
        return;
    }
    while (end[-1] == '0' && end[-2] != '.') --end;
    append(x, text, static_cast<size_t>(end - text));
}

void write_symbol(t_jsonwriter *x, t_symbol *s)
{
    if (!s || !s->s_name) {
        append(x, "\"\"", 2);
        return;
    }
    const char *name = s->s_name;
    if ((name[0] == '$' || name[0] == ',' || name[0] == ';') && !name[1]) {
        static const char digits[] = "0123456789abcdef";
        const auto c = static_cast<unsigned char>(name[0]);
        const char escape[] = {'"', '\\', 'u', '0', '0', digits[c >> 4], digits[c & 15], '"'};
        append(x, escape, sizeof escape);
        return;
    }
    write_string(x, name);
}

t_zol_err write_atom(t_jsonwriter *x, const t_atom *a);
void write_dictionary(t_jsonwriter *x, t_dictionary *d);
void write_array(t_jsonwriter *x, t_object *array, bool is_atomarray);

/* Containers deeper than the reader accepts (a dictionary that holds itself, for one) end as
   null rather than running the stack out. */
bool enter(t_jsonwriter *x)
{
    if (x->depth >= json_max_depth) {
        append(x, "null", 4);
        return false;
    }
    ++x->depth;
    return true;
}

void *write_entry(t_dictionary_entry *entry, t_jsonwriter *x) noexcept
{
    if (x->hasentry) {
        append(x, ",", 1);
        newline(x);
    }
    x->hasentry = 1;
    indent(x);
    write_string(x, entry_key(entry) ? entry_key(entry)->s_name : "");
    append(x, " : ", 3);
    write_atom(x, &entry->value);
    return nullptr;
}

void write_dictionary(t_jsonwriter *x, t_dictionary *d)
{
    if (!enter(x)) return;
    const int32_t hadentry = x->hasentry;
    indent(x);
    append(x, "{", 1);
    newline(x);
    x->hasentry = 0;
    ++x->indent;
    dictionary_funall(d, as_method(write_entry), x);
    --x->indent;
    newline(x);
    indent(x);
    append(x, "}", 1);
    newline(x);
    x->hasentry = hadentry;
    --x->depth;
}

/* Any object that answers "getsize" and "getindex"; atom arrays are read directly. */
void write_array(t_jsonwriter *x, t_object *array, bool is_atomarray)
{
    if (!enter(x)) return;
    append(x, "[ ", 2);
    ++x->indent;
    if (is_atomarray) {
        t_atom_long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
        for (t_atom_long i = 0; i < count; ++i) {
            if (i) append(x, ", ", 2);
            write_atom(x, &atoms[i]);
        }
    } else if (liveobject_check(array)) {
        auto count = reinterpret_cast<t_atom_long>(object_method(array, symbols().getsize));
        for (t_atom_long i = 0; i < count; ++i) {
            t_atom element{};
            object_method(array, symbols().getindex, reinterpret_cast<void *>(i), &element);
            if (i) append(x, ", ", 2);
            write_atom(x, &element);
        }
    }
    --x->indent;
    append(x, " ]", 2);
    --x->depth;
}

/* One live-object test per object: the writer's hot path. */
t_zol_err write_object(t_jsonwriter *x, t_object *object)
{
    const DictionarySymbols &names = dictionary_symbols();
    t_symbol *name = object && liveobject_check(object) ? object_classname(object) : nullptr;
    if (name == names.dictionary) {
        write_dictionary(x, reinterpret_cast<t_dictionary *>(object));
    } else if (name == names.atomarray) {
        write_array(x, object, true);
    } else if (name == names.string) {
        write_string(x, string_getptr(reinterpret_cast<t_string *>(object)));
    } else {
        write_string(x, name && name->s_name ? name->s_name : "");
        return ZOL_ERR_GENERIC;
    }
    return ZOL_ERR_NONE;
}

t_zol_err write_atom(t_jsonwriter *x, const t_atom *a)
{
    switch (a->a_type) {
    case atomtype_nothing: append(x, "null", 4); return ZOL_ERR_NONE;
    case atomtype_long: write_long(x, a->a_w.w_long); return ZOL_ERR_NONE;
    case atomtype_float: write_float(x, a->a_w.w_float); return ZOL_ERR_NONE;
    case atomtype_sym: write_symbol(x, a->a_w.w_sym); return ZOL_ERR_NONE;
    case atomtype_obj: return write_object(x, a->a_w.w_obj);
    case atomtype_semi: write_string(x, ";"); return ZOL_ERR_GENERIC;
    case atomtype_comma: write_string(x, ","); return ZOL_ERR_GENERIC;
    case atomtype_dollar: {
        char text[24] = "$";
        auto [end, error] = std::to_chars(text + 1, text + sizeof text - 1, a->a_w.w_long);
        *end = '\0';
        write_string(x, text);
        return ZOL_ERR_GENERIC;
    }
    case atomtype_dollsym:
        write_string(x, a->a_w.w_sym ? a->a_w.w_sym->s_name : "", "$");
        return ZOL_ERR_GENERIC;
    default:
        post("jsonwriter_writeatom: unsupported atom type: %d", static_cast<int>(a->a_type));
        append(x, "null", 4);
        return ZOL_ERR_GENERIC;
    }
}

/* Messages */

t_zol_err jsonwriter_writedictionary(t_jsonwriter *x, t_dictionary *d) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    if (d) write_dictionary(x, d);
    return ZOL_ERR_NONE;
}

t_zol_err jsonwriter_writeatomarray(t_jsonwriter *x, t_object *array) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    if (array) {
        t_atom a;
        atom_setobj(&a, array);
        write_array(x, array, dictionary_atomisclass(&a, dictionary_symbols().atomarray));
    }
    return ZOL_ERR_NONE;
}

t_zol_err jsonwriter_writeatom(t_jsonwriter *x, const t_atom *a) noexcept
{
    if (!x || !a) return ZOL_ERR_GENERIC;
    return write_atom(x, a);
}

t_zol_err jsonwriter_getoutput(t_jsonwriter *x, t_handle *out) noexcept
{
    if (!x || !out) return ZOL_ERR_GENERIC;
    if (sysmem_resizehandle(x->output, static_cast<t_ptr_size>(x->length) + 1) == ZOL_ERR_NONE)
        x->room = x->length + 1;
    *out = x->output;
    return ZOL_ERR_NONE;
}

t_zol_err jsonwriter_detachoutput(t_jsonwriter *x, t_atom_long detach) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    x->detached = detach ? 1 : 0;
    return ZOL_ERR_NONE;
}

void jsonwriter_free(t_jsonwriter *x) noexcept
{
    if (!x->detached && x->output) sysmem_freehandle(x->output);
    x->output = nullptr;
}

void make_class()
{
    t_class *c = class_new("jsonwriter", as_method(jsonwriter_new), as_method(jsonwriter_free),
                           sizeof(t_jsonwriter), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(jsonwriter_writedictionary), "writedictionary");
    class_addcodemethod(c, as_method(jsonwriter_writeatomarray), "writeatomarray");
    class_addcodemethod(c, as_method(jsonwriter_writeatom), "writeatom");
    class_addcodemethod(c, as_method(jsonwriter_getoutput), "getoutput");
    class_addcodemethod(c, as_method(jsonwriter_detachoutput), "detachoutput");
    class_register(gensym("nobox"), c);
    symbols();
    writer_class = c;
}

}  // namespace

void jsonwriter_initclass(void) noexcept
{
    std::call_once(class_made, make_class);
}

t_jsonwriter *jsonwriter_new(void) noexcept
{
    jsonwriter_initclass();
    auto *x = static_cast<t_jsonwriter *>(object_alloc(writer_class));
    if (!x) return nullptr;
    x->output = sysmem_newhandleclear(1);
    if (!x->output) {
        object_free(x);
        return nullptr;
    }
    x->room = 1;
    return x;
}

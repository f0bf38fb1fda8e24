// SPDX-License-Identifier: GPL-3.0-or-later
/* The binbuf object and its storage. Atoms live in one handle: a type byte per atom followed by
   a NUL, padded to the value offset (a multiple of 8), then the 8-byte values of the atoms that
   have one (separators have none). Appends grow the type area by a quarter beyond what they
   need, so long texts move the value area seldom; the handle doubles its own capacity. Also
   here: the input conversions (";" "," "$N" and escapes), the "#N" conversion of inserted
   messages, parsing text into a binbuf (text that is not UTF-8 is read as Mac Roman) and the
   table handle of older table documents. Main thread only. */
#include "kernel/data/atoms/binbuf_internal.h"

#include <cstdarg>
#include <cstring>

#include "kernel/data/atoms/textutil_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/atoms/thread_buffer.h"
#include "zol_charset.h"

namespace {

t_class *binbuf_class = nullptr;
int32_t load_error = 0;  // set when storage cannot grow; readers stop on it

bool is_separator(int32_t tag)
{
    return tag == atomtype_semi || tag == atomtype_comma;
}

int64_t round8(int64_t n)
{
    return (n + 7) & ~int64_t{7};
}

char *storage(t_binbuf *b)
{
    return *b->b_storage;
}

void binbuf_free(t_binbuf *b) noexcept
{
    if (b->b_storage) sysmem_freehandle(b->b_storage);
    b->b_storage = nullptr;
}

void *binbuf_set_message(t_binbuf *b, t_symbol *s, int32_t n, t_atom *atoms) noexcept
{
    binbuf_set(b, s, n, atoms);
    return nullptr;
}

void *binbuf_append_message(t_binbuf *b, t_symbol *s, int32_t n, t_atom *atoms) noexcept
{
    binbuf_append(b, s, n, atoms);
    return nullptr;
}

void *binbuf_construct() noexcept
{
    return binbuf_new();
}

void make_class()
{
    t_class *c = class_new("binbuf", as_method(binbuf_construct), as_method(binbuf_free),
                           sizeof(t_binbuf), nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(binbuf_set_message), "set", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(binbuf_append_message), "append", ZOL_ARG_GIMME, 0);
    class_register(gensym("nobox"), c);
    binbuf_class = c;
}

/* "#" and one digit: a placeholder; "#", a digit and more: a placeholder symbol. */
void convert_pound(t_atom *a)
{
    if (a->a_type != atomtype_sym) return;
    const char *name = a->a_w.w_sym->s_name;
    if (name[0] != '#' || name[1] < '0' || name[1] > '9') return;
    if (name[2] == '\0') {
        a->a_type = atomtype_dollar;
        a->a_w.w_long = name[1] - '0';
    } else if (name[2] < '0' || name[2] > '9') {
        a->a_type = atomtype_dollsym;
        a->a_w.w_sym = gensym(name + 1);
    }
}

/* The single quotation marks U+2018 and U+2019 (old texts typed them for quotes) become a
   double quote, in place; the new length. */
t_atom_long curly_quotes_to_straight(char *text, t_atom_long length)
{
    t_atom_long out = 0;
    for (t_atom_long i = 0; i < length; i++) {
        if (i + 2 < length && text[i] == '\xE2' && text[i + 1] == '\x80' &&
            (text[i + 2] == '\x98' || text[i + 2] == '\x99')) {
            text[out++] = '"';
            i += 2;
        } else {
            text[out++] = text[i];
        }
    }
    return out;
}

}  // namespace

/* Making */

t_binbuf *binbuf_new(void) noexcept
{
    if (!binbuf_class) make_class();
    if (!binbuf_class) return nullptr;
    auto *b = static_cast<t_binbuf *>(object_alloc(binbuf_class));
    if (!b) return nullptr;
    b->b_storage = sysmem_newhandleclear(8);
    if (!b->b_storage) {
        object_free(b);
        return nullptr;
    }
    b->b_valueoffset = 8;
    b->b_size = 8;
    return b;
}

void binbuf_clear(t_binbuf *b) noexcept
{
    if (!b || !b->b_storage) return;
    if (sysmem_resizehandle(b->b_storage, 8) == ZOL_ERR_NONE) std::memset(storage(b), 0, 8);
    b->b_valueoffset = 8;
    b->b_count = 0;
    b->b_size = 8;
}

int32_t binbuf_count(t_binbuf *b) noexcept
{
    return b ? b->b_count : 0;
}

int32_t binbuf_loaderror(void) noexcept
{
    return load_error;
}

t_zol_err binbuf_addatoms(t_binbuf *b, int32_t n, const t_atom *atoms, int32_t quarter,
                          int32_t asneeded) noexcept
{
    if (!b || n < 0 || (n > 0 && !atoms)) return ZOL_ERR_INVALID_PTR;
    if (n == 0) return ZOL_ERR_NONE;
    int64_t separators = 0;
    for (int32_t i = 0; i < n; i++) separators += is_separator(atoms[i].a_type) ? 1 : 0;
    int64_t valuebytes = 8 * (int64_t{n} - separators);
    int64_t typearea = round8(int64_t{b->b_count} + n + 1);
    int64_t offset = b->b_valueoffset;
    if (typearea > offset) offset = quarter ? typearea + ((typearea / 4) & ~int64_t{7}) : typearea;
    int64_t move = offset - b->b_valueoffset;
    int64_t newsize = b->b_size + valuebytes + move;
    bool resize = !asneeded || newsize >= static_cast<int64_t>(sysmem_handlesize(b->b_storage));
    if (newsize > INT32_MAX || !b->b_storage ||
        (resize && sysmem_resizehandle(b->b_storage, static_cast<t_ptr_size>(newsize)))) {
        post_warning_formatted("couldn't grow binbuf to %ld", static_cast<long>(newsize));
        load_error = 1;
        return ZOL_ERR_GENERIC;
    }
    char *data = storage(b);
    if (move > 0) {
        std::memmove(data + offset, data + b->b_valueoffset, b->b_size - b->b_valueoffset);
        std::memset(data + b->b_valueoffset, 0, static_cast<size_t>(move));
    }
    char *values = data + b->b_size + move;
    for (int32_t i = 0; i < n; i++) {
        data[b->b_count + i] = static_cast<char>(atoms[i].a_type);
        if (!is_separator(atoms[i].a_type)) {
            std::memcpy(values, &atoms[i].a_w, 8);
            values += 8;
        }
    }
    b->b_count += n;
    data[b->b_count] = '\0';
    b->b_valueoffset = static_cast<int32_t>(offset);
    b->b_size = static_cast<int32_t>(newsize);
    return ZOL_ERR_NONE;
}

/* Conversions on input */

void atom_parsedollar(t_atom *a) noexcept
{
    if (!a || a->a_type != atomtype_sym) return;
    const char *name = a->a_w.w_sym->s_name;
    if (name[0] == '$' && name[1] >= '1' && name[1] <= '9') {
        if (name[2] == '\0') {
            a->a_type = atomtype_dollar;
            a->a_w.w_long = name[1] - '0';
            return;
        }
        if (name[2] < '1' || name[2] > '9') {
            a->a_type = atomtype_dollsym;
            a->a_w.w_sym = gensym(name + 1);
            return;
        }
    }
    a->a_w.w_sym = symbol_unescape(a->a_w.w_sym);
}

void binbuf_convertatom(t_atom *a) noexcept
{
    if (!a || a->a_type != atomtype_sym || !a->a_w.w_sym) return;
    const char first = a->a_w.w_sym->s_name[0];
    if (first == ';') {
        a->a_type = atomtype_semi;
        a->a_w.w_long = 0;
    } else if (first == ',') {
        a->a_type = atomtype_comma;
        a->a_w.w_long = 0;
    } else if (first == '$') {
        atom_parsedollar(a);
    } else {
        a->a_w.w_sym = symbol_unescape(a->a_w.w_sym);
    }
}

t_zol_err binbuf_append(t_binbuf *b, t_symbol *, int32_t n, t_atom *atoms) noexcept
{
    if (!b || n < 0 || (n > 0 && !atoms)) return ZOL_ERR_INVALID_PTR;
    for (int32_t i = 0; i < n; i++) binbuf_convertatom(&atoms[i]);
    return binbuf_addatoms(b, n, atoms, 1, 0);
}

t_zol_err binbuf_set(t_binbuf *b, t_symbol *, int32_t n, t_atom *atoms) noexcept
{
    if (!b || n < 0 || (n > 0 && !atoms)) return ZOL_ERR_INVALID_PTR;
    for (int32_t i = 0; i < n; i++) binbuf_convertatom(&atoms[i]);
    binbuf_clear(b);
    return binbuf_addatoms(b, n, atoms, 0, 0);
}

void binbuf_insert(t_binbuf *b, t_symbol *, int32_t n, t_atom *atoms) noexcept
{
    if (!b || n <= 0 || !atoms) return;
    if (n > BINBUF_BATCH) {
        post_warning_formatted("message too long");
        n = BINBUF_BATCH;
    }
    for (int32_t i = 0; i < n; i++) convert_pound(&atoms[i]);
    t_atom semi{};
    semi.a_type = atomtype_semi;
    if (binbuf_addatoms(b, n, atoms, 1, 0) == ZOL_ERR_NONE) binbuf_addatoms(b, 1, &semi, 1, 0);
}

void binbuf_vinsert(t_binbuf *b, const char *letters, ...) noexcept
{
    va_list args;
    va_start(args, letters);
    binbuf_vinsert_list(b, letters, args);
    va_end(args);
}

void binbuf_vinsert_list(t_binbuf *b, const char *letters, va_list args) noexcept
{
    if (!b || !letters) return;
    t_atom atoms[32];
    int32_t n = 0;
    for (const char *p = letters; *p && n < 32; p++) {
        switch (*p) {
        case 'f':
            atom_setfloat(&atoms[n++], static_cast<float>(va_arg(args, double)));
            break;
        case 'l':
            atom_setlong(&atoms[n++], static_cast<int32_t>(va_arg(args, t_atom_long)));
            break;
        case 'o':
            atom_setobj(&atoms[n++], va_arg(args, void *));
            break;
        case 's':
            atom_setsym(&atoms[n++], va_arg(args, t_symbol *));
            break;
        default:
            break;
        }
    }
    binbuf_insert(b, nullptr, n, atoms);
}

/* Walking and deleting */

int32_t binbuf_getatom(t_binbuf *b, t_atom_long *typepos, t_atom_long *valuepos,
                       t_atom *a) noexcept
{
    if (!a) return 1;
    a->a_type = atomtype_nothing;
    a->a_w.w_long = 0;
    if (!b || !typepos || !valuepos || !b->b_storage) return 1;
    t_atom_long t = *typepos;
    t_atom_long v = *valuepos;
    if (t < 0 || t >= b->b_count || v < 0) return 1;
    const char *data = storage(b);
    int32_t tag = static_cast<unsigned char>(data[t]);
    if (!is_separator(tag)) {
        if (b->b_valueoffset + v + 8 > b->b_size) return 1;  // values and tags disagree
        std::memcpy(&a->a_w, data + b->b_valueoffset + v, 8);
        v += 8;
    }
    a->a_type = static_cast<int16_t>(tag);
    *typepos = t + 1;
    *valuepos = v;
    return 0;
}

t_zol_err binbuf_delete(t_binbuf *b, t_atom_long fromtype, t_atom_long totype,
                        t_atom_long fromvalue, t_atom_long tovalue) noexcept
{
    if (!b || !b->b_storage) return ZOL_ERR_INVALID_PTR;
    int64_t valueend = b->b_size - b->b_valueoffset;
    if (fromtype < 0 || totype < fromtype || totype > b->b_count || fromvalue < 0 ||
        tovalue < fromvalue || tovalue > valueend || (fromvalue % 8) || (tovalue % 8))
        return ZOL_ERR_INVALID_PTR;
    char *data = storage(b);
    int64_t valued = 0;
    for (t_atom_long i = fromtype; i < totype; i++)
        valued += is_separator(static_cast<unsigned char>(data[i])) ? 0 : 8;
    if (valued != tovalue - fromvalue) return ZOL_ERR_INVALID_PTR;
    int64_t removed = totype - fromtype;
    int64_t count = b->b_count - removed;
    // The type area shrinks only by whole 8-byte steps, so values stay 8-byte aligned.
    int64_t offset = b->b_valueoffset - (removed & ~int64_t{7});
    if (offset < round8(count + 1)) offset = round8(count + 1);
    std::memmove(data + fromtype, data + totype, static_cast<size_t>(b->b_count - totype));
    data[count] = '\0';
    char *values = data + b->b_valueoffset;
    std::memmove(values + fromvalue, values + tovalue, static_cast<size_t>(valueend - tovalue));
    int64_t kept = valueend - (tovalue - fromvalue);
    std::memmove(data + offset, values, static_cast<size_t>(kept));
    b->b_valueoffset = static_cast<int32_t>(offset);
    b->b_count = static_cast<int32_t>(count);
    b->b_size = static_cast<int32_t>(offset + kept < 8 ? 8 : offset + kept);
    sysmem_resizehandle(b->b_storage, static_cast<t_ptr_size>(b->b_size));
    return ZOL_ERR_NONE;
}

/* Text */

int32_t binbuf_parsetext(t_binbuf *b, const char *text, t_atom_long length,
                         int32_t replace) noexcept
{
    if (!b) return 1;
    if (replace) binbuf_clear(b);
    load_error = 0;
    if (!text || length <= 0) return 0;
    char *converted = nullptr;
    if (!charset_isvalidutf8(text, length, nullptr)) {
        converted = charset_macromantoutf8(text, length, &length);
        if (!converted) {
            load_error = 1;
            return 1;
        }
        length = curly_quotes_to_straight(converted, length);
        text = converted;
    }
    struct Token;
    char *token = thread_buffer<Token, ZOL_READATOM_TOKEN_SIZE>();
    if (!token) {
        sysmem_freeptr(converted);
        load_error = 1;
        return 1;
    }
    t_atom batch[BINBUF_BATCH];
    t_atom_long position = 0;
    for (;;) {
        int32_t n = 0;
        while (n < BINBUF_BATCH && tokenizer_read(token, text, &position, length, &batch[n], 0)) {
            if (!replace && batch[n].a_type == atomtype_semi) atom_setsym(&batch[n], gensym(";"));
            if (!replace && batch[n].a_type == atomtype_comma) atom_setsym(&batch[n], gensym(","));
            n++;
        }
        if (n == 0) break;
        binbuf_addatoms(b, n, batch, 1, 1);
        if (load_error) break;
        if (n < BINBUF_BATCH) break;
    }
    sysmem_freeptr(converted);
    if (load_error) {
        binbuf_clear(b);
        return 1;
    }
    return 0;
}

int32_t binbuf_text(t_binbuf *b, char **text, t_atom_long length) noexcept
{
    if (!b) return 1;
    return binbuf_parsetext(b, text ? *text : nullptr, length, 1);
}

int32_t binbuf_addtext(t_binbuf *b, char **text, t_atom_long length) noexcept
{
    if (!b) return 1;
    return binbuf_parsetext(b, text ? *text : nullptr, length, 0);
}

/* Tables */

void binbuf_inshandle(t_binbuf *b, t_handle h, int32_t n) noexcept
{
    if (!b || !h || n <= 0) return;
    t_ptr_size words = sysmem_handlesize(h) / sizeof(int32_t);
    if (static_cast<t_ptr_size>(n) > words) n = static_cast<int32_t>(words);  // no read past it
    t_atom chunk[128];
    for (int32_t done = 0; done < n;) {
        int32_t count = n - done < 128 ? n - done : 128;
        for (int32_t i = 0; i < count; i++) {
            int32_t value;
            std::memcpy(&value, *h + sizeof(int32_t) * static_cast<size_t>(done + i), sizeof value);
            atom_setlong(&chunk[i], value);
        }
        if (binbuf_addatoms(b, count, chunk, 1, 0) != ZOL_ERR_NONE) return;
        done += count;
    }
}

int32_t binbuf_gethandle(t_binbuf *b, t_handle *out, int32_t *count, t_symbol *s) noexcept
{
    if (!b || !out || !count || b->b_count == 0 || !b->b_storage) return 1;
    t_atom_long typepos = 0;
    t_atom_long valuepos = 0;
    t_atom a;
    if (binbuf_getatom(b, &typepos, &valuepos, &a) != 0 || a.a_type != atomtype_sym ||
        a.a_w.w_sym != s)
        return 1;
    const t_atom_long firsttype = typepos;
    const t_atom_long firstvalue = valuepos;
    int32_t n = 0;
    while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) {
        if (a.a_type != atomtype_long) {
            post_warning_formatted("extra baggage after %s", s ? s->s_name : "");
            break;
        }
        n++;
    }
    t_handle h = sysmem_newhandleclear(sizeof(t_atom_long) * static_cast<t_ptr_size>(n));
    if (!h) {
        cpost("no space for table\n");
        return 1;
    }
    typepos = firsttype;
    valuepos = firstvalue;
    for (int32_t i = 0; i < n && binbuf_getatom(b, &typepos, &valuepos, &a) == 0; i++) {
        auto value = static_cast<int32_t>(static_cast<uint32_t>(a.a_w.w_long));
        std::memcpy(*h + sizeof(int32_t) * static_cast<size_t>(i), &value, sizeof value);
    }
    *out = h;
    *count = n;
    return 0;
}

int32_t binbuf_isdocument(t_binbuf *b) noexcept
{
    if (!b || b->b_count == 0) return 0;
    t_atom_long typepos = 0;
    t_atom_long valuepos = 0;
    t_atom a;
    if (binbuf_getatom(b, &typepos, &valuepos, &a) != 0 || a.a_type != atomtype_sym) return 0;
    t_symbol *first = a.a_w.w_sym;
    return first == gensym("zol") || first == gensym("#N") || first == gensym("new") ||
           first == gensym("table");
}

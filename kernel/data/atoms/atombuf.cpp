// SPDX-License-Identifier: GPL-3.0-or-later
/* Box text: an atombuf is one sysmem block holding a 32-bit count and, 8 bytes on, the atoms
   (room for at least one even when empty). It is not an object; whoever holds the pointer owns
   the block, and calls that change the number of atoms take its address and replace it. Object
   atoms inside are references. Parsing keeps text of any length whole, read in batches of
   4096 atoms into a block that doubles, and the atoms share the binbuf's conversions, text
   writer and evaluator. */
#include "kernel/data/atoms/binbuf_internal.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "kernel/data/atoms/textutil_internal.h"
#include "kernel/object/atoms/thread_buffer.h"

struct atombuf {
    int32_t a_count;  /* atoms in a_atoms */
    int32_t a_pad;    /* keeps the atoms 8-byte aligned */
    t_atom a_atoms[1];
};

namespace {

t_atombuf *make(t_atom_long n)
{
    if (n < 0) n = 0;
    if (n > INT32_MAX) return nullptr;
    t_ptr_size room = static_cast<t_ptr_size>(n > 0 ? n : 1);
    auto *ab = reinterpret_cast<t_atombuf *>(
        sysmem_newptrclear(offsetof(t_atombuf, a_atoms) + room * sizeof(t_atom)));
    if (ab) ab->a_count = static_cast<int32_t>(n);
    return ab;
}

/* The block with room for n atoms, its count kept; freed (null back) when it cannot grow, or
   when n is past what the count can hold (a failed resize frees the old block itself). */
t_atombuf *grow(t_atombuf *ab, t_atom_long n)
{
    if (n > INT32_MAX) {
        atombuf_free(ab);
        return nullptr;
    }
    const t_ptr_size room = static_cast<t_ptr_size>(n > 0 ? n : 1);
    return reinterpret_cast<t_atombuf *>(
        sysmem_resizeptr(ab, offsetof(t_atombuf, a_atoms) + room * sizeof(t_atom)));
}

/* A new block of old's atoms and n more, the new ones converted, before or after them. */
t_zol_err combine(t_atombuf **ab, int32_t n, const t_atom *atoms, bool front, bool keep_old)
{
    if (!ab || n < 0 || (n > 0 && !atoms)) return ZOL_ERR_INVALID_PTR;
    int32_t old = (keep_old && *ab) ? (*ab)->a_count : 0;
    t_atombuf *made = make(t_atom_long{old} + n);
    if (!made) return ZOL_ERR_OUT_OF_MEMORY;
    t_atom *fresh = made->a_atoms + (front ? 0 : old);
    if (n > 0) std::memcpy(fresh, atoms, sizeof(t_atom) * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) binbuf_convertatom(&fresh[i]);
    if (old > 0) {
        std::memcpy(made->a_atoms + (front ? n : 0), (*ab)->a_atoms,
                    sizeof(t_atom) * static_cast<size_t>(old));
    }
    atombuf_free(*ab);
    *ab = made;
    return ZOL_ERR_NONE;
}

}  // namespace

void atombuf_set(t_atombuf *ab, int32_t start, int32_t n) noexcept
{
    if (!ab || start < 0) return;
    if (start == 0 && n == 0) n = ab->a_count;
    for (int32_t i = start; i < ab->a_count && i - start < n; i++)
        binbuf_convertatom(&ab->a_atoms[i]);
}

t_atombuf *atombuf_new(t_atom_long n, const t_atom *atoms) noexcept
{
    t_atombuf *ab = make(n);
    if (ab && atoms && ab->a_count > 0)
        std::memcpy(ab->a_atoms, atoms, sizeof(t_atom) * static_cast<size_t>(ab->a_count));
    return ab;
}

void atombuf_free(t_atombuf *ab) noexcept
{
    if (ab) sysmem_freeptr(ab);
}

int32_t atombuf_count(t_atombuf *ab) noexcept
{
    return ab ? ab->a_count : 0;
}

t_atom *atombuf_atoms(t_atombuf *ab) noexcept
{
    return ab ? ab->a_atoms : nullptr;
}

int32_t atombuf_firstatom(t_atombuf *ab, t_atom *a) noexcept
{
    if (!ab || !a || ab->a_count <= 0) return 1;
    *a = ab->a_atoms[0];
    return 0;
}

int32_t atombuf_next(t_atombuf *ab, int32_t *index, t_atom *a) noexcept
{
    if (!ab || !index || !a || *index < 0 || *index >= ab->a_count) return 1;
    *a = ab->a_atoms[(*index)++];
    return 0;
}

void atombuf_subst(t_atombuf *ab, const t_atom *a, int32_t index) noexcept
{
    if (ab && a && index >= 0 && index < ab->a_count) ab->a_atoms[index] = *a;
}

t_zol_err atombuf_append(t_atombuf **ab, t_symbol *, int32_t n, const t_atom *atoms) noexcept
{
    return combine(ab, n, atoms, false, true);
}

t_zol_err atombuf_prepend(t_atombuf **ab, t_symbol *, int32_t n, const t_atom *atoms) noexcept
{
    return combine(ab, n, atoms, true, true);
}

t_zol_err atombuf_replace(t_atombuf **ab, t_symbol *, int32_t n, const t_atom *atoms) noexcept
{
    return combine(ab, n, atoms, false, false);
}

t_zol_err atombuf_parsetext(t_atombuf **ab, char **text, t_atom_long length,
                            int32_t flags) noexcept
{
    if (!ab) return ZOL_ERR_INVALID_PTR;
    atombuf_free(*ab);
    *ab = nullptr;
    struct Token;
    char *token = thread_buffer<Token, ZOL_READATOM_TOKEN_SIZE>();
    if (!token) return ZOL_ERR_OUT_OF_MEMORY;
    const char *source = text ? *text : nullptr;
    t_atom batch[BINBUF_BATCH];
    t_atom_long position = 0;
    // Made with the first batch: a box text, nearly always one batch, takes one block of its
    // size. A longer text doubles its room as it grows, so each atom is copied a bounded
    // number of times, and the block is cut to the count at the end.
    t_atombuf *whole = nullptr;
    t_atom_long room = 0;
    for (;;) {
        int32_t n = 0;
        while (n < BINBUF_BATCH &&
               tokenizer_read(token, source, &position, length, &batch[n], flags)) {
            n++;
        }
        if (n == 0) break;
        const t_atom_long before = whole ? whole->a_count : 0;
        if (!whole) {
            whole = make(n);
            room = n;
        } else if (before + n > room) {
            room = std::min<t_atom_long>(std::max(before + n, 2 * room), INT32_MAX);
            whole = grow(whole, room);
        }
        if (!whole) return ZOL_ERR_OUT_OF_MEMORY;
        std::memcpy(whole->a_atoms + before, batch, sizeof(t_atom) * n);
        whole->a_count = static_cast<int32_t>(before + n);
        if (n < BINBUF_BATCH) break;
    }
    if (whole && room > whole->a_count) whole = grow(whole, whole->a_count);
    else if (!whole) whole = make(0);
    if (!whole) return ZOL_ERR_OUT_OF_MEMORY;
    *ab = whole;
    return ZOL_ERR_NONE;
}

t_zol_err atombuf_text(t_atombuf **ab, char **text, t_atom_long length) noexcept
{
    return atombuf_parsetext(ab, text, length, 0);
}

int32_t atombuf_totext(t_atombuf *ab, t_handle text, t_ptr_size *size) noexcept
{
    return atombuf_totext_handle(ab, text, size, 0);
}

int32_t atombuf_totext_handle(t_atombuf *ab, t_handle text, t_ptr_size *size,
                              int32_t flags) noexcept
{
    if (!ab) {
        if (size) *size = 0;
        return 1;
    }
    int32_t locked = sysmem_lockhandle(text, 0);
    int32_t result = textwriter_tohandle(ab->a_count, ab->a_atoms, flags, text, size);
    if (locked) sysmem_lockhandle(text, 1);
    return result;
}

void *atombuf_eval(t_atombuf *ab, int32_t argc, t_atom *argv, void *receiver) noexcept
{
    if (!ab || ab->a_count <= 0) return nullptr;
    try {
        // A message may come back to the box and replace (free) this very block, as a "set"
        // fed back from its own outlet does: evaluate a copy.
        std::vector<t_atom> atoms(ab->a_atoms, ab->a_atoms + ab->a_count);
        if (argc <= 0 || !argv)
            return binbuf_eval_atoms(ab->a_count, atoms.data(), 0, nullptr, receiver);
        // Argument 0 is a placeholder, so $1 is argv[0].
        std::vector<t_atom> list(static_cast<size_t>(argc) + 1);
        atom_setlong(&list[0], 0);
        std::memcpy(list.data() + 1, argv, sizeof(t_atom) * static_cast<size_t>(argc));
        return binbuf_eval_atoms(ab->a_count, atoms.data(), argc + 1, list.data(), receiver);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

int32_t atombuf_replaceargs(t_atombuf *ab, int32_t argc, t_atom *argv, char marker,
                            int32_t keep_unresolved) noexcept
{
    if (!ab) return 0;
    int32_t changed = 0;
    for (int32_t i = 0; i < ab->a_count; i++)
        changed |= atom_substituteargument(&ab->a_atoms[i], argc, argv, marker, keep_unresolved, 0);
    return changed;
}

int32_t atombuf_replacepoundargs(t_atombuf *ab, int32_t argc, t_atom *argv) noexcept
{
    return atombuf_replaceargs(ab, argc, argv, '#', 0);
}

t_atombuf *binbuf_toatombuf(t_binbuf *b) noexcept
{
    if (!b) return nullptr;
    t_atombuf *ab = make(binbuf_count(b));
    if (!ab) return nullptr;
    t_atom_long typepos = 0;
    t_atom_long valuepos = 0;
    int32_t n = 0;
    while (n < ab->a_count && binbuf_getatom(b, &typepos, &valuepos, &ab->a_atoms[n]) == 0) n++;
    ab->a_count = n;
    return ab;
}

void atombuf_setsize(t_atomrecord *record, int32_t n) noexcept
{
    if (!record) return;
    sysmem_freeptr(record->r_atoms);  // a null block is nothing to free
    record->r_atoms = nullptr;
    record->r_count = 0;
    auto count = static_cast<int16_t>(n);  // a 16-bit count, as the records keep it
    if (count <= 0) return;
    record->r_atoms = reinterpret_cast<t_atom *>(sysmem_newptrclear(sizeof(t_atom) * count));
    if (record->r_atoms) record->r_count = count;
}

int32_t atombuf_misc(t_atombuf *ab) noexcept
{
    if (!ab || ab->a_count <= 0) return 0;
    int32_t bits = 0;
    const t_atom &first = ab->a_atoms[0];
    if (first.a_type == atomtype_sym &&
        (first.a_w.w_sym == gensym("patcher") || first.a_w.w_sym == gensym("p")))
        bits |= 1;
    for (int32_t i = 0; i + 1 < ab->a_count; i++) {
        int16_t tag = ab->a_atoms[i].a_type;
        if (tag == atomtype_semi || tag == atomtype_comma) bits |= 2;
    }
    return bits;
}

void atombuf_save(t_atombuf *ab, t_atom *out, int32_t n) noexcept
{
    if (!ab || !out) return;
    struct Text;
    constexpr size_t text_size = TEXTUTIL_ATOM_MAX + 2;
    char *text = thread_buffer<Text, text_size>();
    // Short of memory, symbols stay as they are and placeholders stay atoms.
    int32_t count = n < ab->a_count ? n : ab->a_count;
    for (int32_t i = 0; i < count; i++) {
        const t_atom &a = ab->a_atoms[i];
        switch (a.a_type) {
        case atomtype_long:
        case atomtype_float:
            out[i] = a;
            break;
        case atomtype_sym:
            out[i] = a;
            if (text && atom_string_escape(text, text_size, a.a_w.w_sym->s_name, 0))
                atom_setsym(&out[i], gensym(text));
            break;
        case atomtype_semi:
            atom_setsym(&out[i], gensym(";"));
            break;
        case atomtype_comma:
            atom_setsym(&out[i], gensym(","));
            break;
        case atomtype_dollar:
            if (!text) {
                out[i] = a;
                break;
            }
            std::snprintf(text, text_size, "$%lld", static_cast<long long>(a.a_w.w_long));
            atom_setsym(&out[i], gensym(text));
            break;
        case atomtype_dollsym:
            if (!text) {
                out[i] = a;
                break;
            }
            text[0] = '$';
            if (!atom_string_escape(text + 1, text_size - 1, a.a_w.w_sym->s_name, 0))
                std::snprintf(text + 1, text_size - 1, "%s", a.a_w.w_sym->s_name);
            atom_setsym(&out[i], gensym(text));
            break;
        default:
            break;
        }
    }
}

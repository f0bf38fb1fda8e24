// SPDX-License-Identifier: GPL-3.0-or-later
/* The watchpoint's history ring. Appending writes at start + used while that is below the
   capacity, else overwrites the atom at start and moves start on, wrapping to 0; so the ring
   holds the newest min(total, capacity) atoms with the oldest at start. A message of n atoms
   takes n places. No locking here: the owner's lock covers every call. */
#include "ui/console/watchpoints/history.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "zol_sysmem.h"

struct wiretap_history {
    t_object ob;
    int32_t capacity;  /* atoms */
    int32_t start;     /* index of the oldest atom */
    int32_t used;      /* atoms held */
    t_atom *buffer;    /* capacity atoms; sysmem, freed with the ring */
};

namespace {

constexpr int32_t history_default_capacity = 2048;
constexpr int history_text_quoting = 0;  // symbols with blanks quoted, the others bare

t_class *history_class = nullptr;

void *history_make(t_atom_long capacity) noexcept
{
    auto *x = static_cast<t_wiretap_history *>(object_alloc(history_class));
    if (!x) return nullptr;
    x->capacity = capacity > 0 && capacity <= (1 << 24) ? static_cast<int32_t>(capacity)
                                                         : history_default_capacity;
    // The allocator posts its own message when the block cannot be had; the ring stays empty.
    x->buffer = reinterpret_cast<t_atom *>(
        sysmem_newptrclear(static_cast<t_ptr_size>(sizeof(t_atom)) * x->capacity));
    if (!x->buffer) x->capacity = 0;
    return x;
}

void history_destroy(t_wiretap_history *x) noexcept
{
    if (x->buffer) sysmem_freeptr(x->buffer);
    x->buffer = nullptr;
}

// The atoms in age order, oldest first.
void history_ordered(const t_wiretap_history *x, t_atom *out)
{
    const int32_t first = std::min(x->used, x->capacity - x->start);
    std::memcpy(out, x->buffer + x->start, sizeof(t_atom) * size_t(first));
    std::memcpy(out + first, x->buffer, sizeof(t_atom) * size_t(x->used - first));
}

}  // namespace

void history_initclass(void) noexcept
{
    if (history_class) return;
    t_class *c = class_new("history", as_method(history_make), as_method(history_destroy),
                           sizeof(t_wiretap_history), nullptr, ZOL_ARG_DEFLONG, 0);
    if (!c) return;
    class_register(gensym("nobox"), c);
    history_class = c;
}

t_wiretap_history *history_new(int32_t capacity) noexcept
{
    history_initclass();
    t_atom a;
    atom_setlong(&a, capacity);
    return static_cast<t_wiretap_history *>(
        object_new_typed(gensym("nobox"), gensym("history"), 1, &a));
}

void history_append(t_wiretap_history *x, int32_t n, const t_atom *av) noexcept
{
    if (!x || !x->buffer || !av) return;
    for (int32_t i = 0; i < n; ++i) {
        if (x->start + x->used < x->capacity) {
            x->buffer[x->used++] = av[i];
        } else {
            x->buffer[x->start] = av[i];
            if (++x->start == x->capacity) x->start = 0;
        }
    }
}

void history_clear(t_wiretap_history *x) noexcept
{
    if (x) x->start = x->used = 0;
}

int32_t history_used(const t_wiretap_history *x) noexcept
{
    return x ? x->used : 0;
}

int32_t history_capacity(const t_wiretap_history *x) noexcept
{
    return x ? x->capacity : 0;
}

t_zol_err history_alltext(const t_wiretap_history *x, char **text) noexcept
{
    if (!text) return ZOL_ERR_INVALID_PTR;
    *text = nullptr;
    if (!x || x->used == 0) return ZOL_ERR_NONE;
    auto *ordered = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size_t(x->used)));
    if (!ordered) return ZOL_ERR_OUT_OF_MEMORY;
    history_ordered(x, ordered);
    t_atom_long size = 0;
    const t_zol_err err = atom_gettext(x->used, ordered, &size, text, history_text_quoting);
    sysmem_freeptr(ordered);
    return err;
}

void history_recenttext(const t_wiretap_history *x, char *text, size_t size) noexcept
{
    if (!text || size == 0) return;
    text[0] = '\0';
    if (!x || x->used < 2) return;
    // The newest is at (start + used - 1) mod capacity; take up to three before it, newest first.
    t_atom recent[3];
    int32_t n = 0;
    for (int32_t back = 2; back <= 4 && back <= x->used; ++back)
        recent[n++] = x->buffer[(x->start + x->used - back) % x->capacity];
    char cut[256];
    t_atom_long room = static_cast<t_atom_long>(std::min(size, sizeof cut));
    char *out = cut;
    atom_gettext(n, recent, &room, &out, history_text_quoting);
    std::snprintf(text, size, "%s", cut);
}

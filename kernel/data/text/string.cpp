// SPDX-License-Identifier: GPL-3.0-or-later
/* Strings: a kernel object holding one NUL-terminated text, and the reserved size its memory
   is known by. A short text made with the string shares the string's slot; any other text is a
   block of its own. Appends never write past the reserved size; a string made from
   a null text, or left by a failed "deserializeblob", has no block until something grows it.
   A block that cannot be had leaves the old text as it was, so a failed growth only loses the
   append. Strings take no lock. */
#include "kernel/data/text/string_internal.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_heap.h"
#include "kernel/object/objects/object_internal.h"
#include "zol_atom.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"

struct string {
    t_object ob;
    char *text;        /* the NUL-terminated text: in room, or a block of its own; null when none */
    int32_t reserved;  /* bytes text has room for */
    char room[4];      /* a short text lives here and in the slot's bytes that follow */
};

namespace {

t_class *string_class = nullptr;  /* made at kernel start, read-only afterwards */

constexpr t_atom_long max_reserved = std::numeric_limits<int32_t>::max();
constexpr t_atom_long append_slack = 513;  /* extra bytes a growing append asks for */

int32_t clamp_reserved(t_atom_long size)
{
    return static_cast<int32_t>(std::clamp<t_atom_long>(size, 0, max_reserved));
}

size_t text_length(const t_string *x)
{
    return x->text ? std::strlen(x->text) : 0;
}

/* Texts up to this size (with the NUL) are kept in the string's own slot: most texts of a
   document are names and short box texts. */
constexpr size_t max_room_text = 64;

/* The room in the string's own slot: the field and the extra bytes after the object, taken as
   one stretch of the slot's memory rather than as the four-byte field. */
char *room_of(t_string *x)
{
    return reinterpret_cast<char *>(x) + offsetof(t_string, room);
}

/* A new block of size bytes holding at most size - 1 bytes of text, NUL-terminated. */
char *copy_text(const char *text, size_t size)
{
    auto *block = static_cast<char *>(smallblock_alloc(size));
    if (!block) return nullptr;
    size_t length = text ? strnlen(text, size - 1) : 0;
    if (length) std::memcpy(block, text, length);
    block[length] = '\0';
    return block;
}

void take_text(t_string *x, char *block, int32_t reserved)
{
    if (x->text != room_of(x)) smallblock_free(x->text);
    x->text = block;
    x->reserved = reserved;
}

/* Moves the text into a block of size bytes; false, text unchanged, when it can't be had. */
bool resize_text(t_string *x, t_atom_long size)
{
    char *block = copy_text(x->text, static_cast<size_t>(size));
    if (!block) return false;
    take_text(x, block, clamp_reserved(size));
    return true;
}

void string_free(t_string *x) noexcept
{
    take_text(x, nullptr, 0);
}

/* Messages */

void string_clear(t_string *x) noexcept
{
    if (x && x->text) x->text[0] = '\0';
}

void string_replace(t_string *x, const char *text) noexcept
{
    string_clear(x);
    string_append(x, text);
}

/* Every occurrence of old, left to right without overlaps; ASCII case folding. */
t_zol_err string_substitute(t_string *x, const char *old, const char *replacement,
                            t_atom_long ignore_case) noexcept
{
    if (!x || !old || !*old) return ZOL_ERR_INVALID_PTR;
    if (!x->text) return ZOL_ERR_NONE;
    char *result = text_substitute(x->text, old, replacement, ignore_case != 0);
    if (!result) return ZOL_ERR_OUT_OF_MEMORY;
    string_replace(x, result);
    sysmem_freeptr(result);
    return ZOL_ERR_NONE;
}

/* A zero length or a null text asks for a new block the caller frees with sysmem_freeptr. */
t_zol_err string_getvaluetext(t_string *x, t_atom_long *length, char **text) noexcept
{
    if (!x || !length || !text) return ZOL_ERR_INVALID_PTR;
    const char *source = x->text ? x->text : "";
    if (*length <= 0 || !*text) {
        size_t size = std::strlen(source) + 1;
        *text = reinterpret_cast<char *>(sysmem_newptr(size));
        if (!*text) return ZOL_ERR_OUT_OF_MEMORY;
        *length = static_cast<t_atom_long>(size);
    }
    size_t copied = strnlen(source, static_cast<size_t>(*length - 1));
    std::memcpy(*text, source, copied);
    (*text)[copied] = '\0';
    return ZOL_ERR_NONE;
}

t_zol_err string_setvaluetext(t_string *x, const char *text) noexcept
{
    if (!x) return ZOL_ERR_INVALID_PTR;
    if (!text) {
        take_text(x, nullptr, 0);
        return ZOL_ERR_NONE;
    }
    size_t size = std::strlen(text) + 1;
    char *block = copy_text(text, size);
    if (!block) return ZOL_ERR_OUT_OF_MEMORY;
    take_text(x, block, clamp_reserved(static_cast<t_atom_long>(size)));
    return ZOL_ERR_NONE;
}

/* The block (a kernel block) becomes the string's. The reserved size stays, so appends trust
   the caller to hand over at least that many bytes. */
void string_setptr(t_string *x, char *block) noexcept
{
    if (x) take_text(x, block, x->reserved);
}

t_string *string_clone(t_string *x) noexcept
{
    auto *copy = static_cast<t_string *>(object_clone_generic(x));
    if (!copy) return nullptr;
    // The byte copy shares the source's text: the copy gets its own before anything else.
    copy->text = nullptr;
    copy->reserved = 0;
    if (x->text) {
        size_t size = std::strlen(x->text) + 1;
        copy->text = copy_text(x->text, size);
        if (copy->text) copy->reserved = clamp_reserved(static_cast<t_atom_long>(size));
    }
    return copy;
}

/* A new handle with the text and its NUL; the caller frees it with sysmem_freehandle. */
t_zol_err string_serializeblob(t_string *x, t_handle *out) noexcept
{
    if (!x || !out) return ZOL_ERR_GENERIC;
    const char *source = x->text ? x->text : "";
    size_t size = std::strlen(source) + 1;
    t_handle h = sysmem_newhandle(size);
    if (!h || !*h) {
        sysmem_freehandle(h);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    std::memcpy(*h, source, size);
    *out = h;
    return ZOL_ERR_NONE;
}

t_zol_err string_deserializeblob(t_string *x, t_atom_long size, const char *text) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    take_text(x, nullptr, 0);
    if (size <= 0) return ZOL_ERR_GENERIC;
    char *block = copy_text(text, static_cast<size_t>(size));
    if (!block) return ZOL_ERR_GENERIC;
    take_text(x, block, clamp_reserved(size));
    return ZOL_ERR_NONE;
}

/* "getvalueof": the text read as atoms into the caller's in/out pair. */
t_zol_err string_getvalueof(t_string *x, int32_t *count, t_atom **atoms) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    return atom_setparse(count, atoms, x->text);
}

/* "setvalueof": the atoms' display text, at the default precision, becomes the text. */
t_zol_err string_setvalueof(t_string *x, int32_t n, const t_atom *atoms) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    t_atom_long size = 0;
    char *text = nullptr;
    if (t_zol_err err = atom_gettext(n, atoms, &size, &text, 0)) return err;
    if (!text) text = copy_text("", 1);
    if (!text) return ZOL_ERR_OUT_OF_MEMORY;
    take_text(x, text, clamp_reserved(static_cast<t_atom_long>(std::strlen(text)) + 1));
    return ZOL_ERR_NONE;
}

void add_messages(t_class *c)
{
    using S = t_string *;
    using L = t_atom_long;
    using C = const char *;
    class_addcodemethod(c, as_method(string_getptr), "getptr");
    class_addcodemethod(c, as_method(answer_null<string_reserve, S, int32_t>), "reserve");
    class_addcodemethod(c, as_method(answer_null<string_append, S, C>), "append");
    class_addcodemethod(c, as_method(answer_null<string_clear, S>), "clear");
    class_addcodemethod(c, as_method(answer_null<string_replace, S, C>), "replace");
    class_addcodemethod(c, as_method(answer_word<string_substitute, S, C, C, L>), "substitute");
    class_addcodemethod(c, as_method(answer_word<string_chop, S, L>), "chop");
    class_addcodemethod(c, as_method(answer_word<string_getvalueof, S, int32_t *, t_atom **>),
                        "getvalueof");
    class_addcodemethod(c, as_method(answer_word<string_setvalueof, S, int32_t, const t_atom *>),
                        "setvalueof");
    class_addcodemethod(c, as_method(answer_word<string_getvaluetext, S, L *, char **>),
                        "getvaluetext");
    class_addcodemethod(c, as_method(answer_word<string_setvaluetext, S, C>), "setvaluetext");
    class_addcodemethod(c, as_method(string_clone), "object_clone");
    class_addcodemethod(c, as_method(answer_null<string_setptr, S, char *>), "setptr");
    class_addcodemethod(c, as_method(answer_word<string_serializeblob, S, t_handle *>),
                        "serializeblob");
    class_addcodemethod(c, as_method(answer_word<string_deserializeblob, S, L, C>),
                        "deserializeblob");
}

}  // namespace

void string_initclass(void) noexcept
{
    if (string_class) return;
    t_class *c = class_new("string", as_method(string_new), as_method(string_free),
                           sizeof(t_string), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    add_messages(c);
    class_register(gensym("nobox"), c);
    string_class = c;
}

t_string *string_new(const char *text) noexcept
{
    if (!text) return static_cast<t_string *>(object_alloc(string_class));
    return string_newlength(text, std::strlen(text));
}

t_string *string_newlength(const char *text, size_t length) noexcept
{
    const size_t size = length + 1;
    const size_t own = sizeof(t_string) - offsetof(t_string, room);
    const size_t extra = size > own && size <= max_room_text ? (size - own + 7) / 8 * 8 : 0;
    void *after = nullptr;
    auto *x = static_cast<t_string *>(object_alloc_extra(string_class, extra, &after));
    if (!x) return nullptr;
    char *room = room_of(x);
    if (size <= own + extra && after == room + own) {
        std::memcpy(room, text, length);
        room[length] = '\0';
        x->text = room;
    } else {
        x->text = copy_text(text, size);
    }
    if (x->text) x->reserved = clamp_reserved(static_cast<t_atom_long>(size));
    return x;
}

t_string *string_adopt(char *block, size_t size) noexcept
{
    auto *x = static_cast<t_string *>(object_alloc(string_class));
    if (!x) return nullptr;
    x->text = block;
    x->reserved = clamp_reserved(static_cast<t_atom_long>(size));
    return x;
}

void string_disown(t_string *x) noexcept
{
    if (!x) return;
    x->text = nullptr;
    x->reserved = 0;
}

int32_t string_reservedsize(t_string *x) noexcept
{
    return x ? x->reserved : 0;
}

const char *string_getptr(t_string *x) noexcept
{
    return x ? x->text : nullptr;
}

void string_reserve(t_string *x, int32_t n) noexcept
{
    if (x && x->reserved < n) resize_text(x, n);
}

void string_append(t_string *x, const char *text) noexcept
{
    if (!x || !text) return;
    auto current = static_cast<t_atom_long>(text_length(x));
    auto added = static_cast<t_atom_long>(std::strlen(text));
    if (added + current + 2 >= x->reserved || !x->text) {
        if (!resize_text(x, std::min(x->reserved + added + append_slack, max_reserved))) return;
    }
    t_atom_long room = x->reserved - 1 - current;
    if (room <= 0) return;
    size_t copied = static_cast<size_t>(std::min(added, room));
    std::memcpy(x->text + current, text, copied);
    x->text[current + static_cast<t_atom_long>(copied)] = '\0';
}

t_atom_long string_chop(t_string *x, t_atom_long n) noexcept
{
    if (!x || !x->text) return 0;
    auto length = static_cast<t_atom_long>(std::strlen(x->text));
    t_atom_long kept = n > 0 ? std::max<t_atom_long>(length - n, 0) : length;
    x->text[kept] = '\0';
    return kept;
}

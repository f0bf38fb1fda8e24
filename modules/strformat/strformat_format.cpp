// SPDX-License-Identifier: GPL-3.0-or-later
/* The strformat format: rebuilt from the box's atoms, read into slots and pieces, and written
   with the slots' values. Every "%" that starts a conversion starts a piece, so each piece
   holds one conversion and the literal text around it ("%%" stays in its piece). A piece of a
   typed slot is kept as a format of our own making: its literal text, then "%", the flags, a
   width and a precision given in digits (a "*" counts as none given), the length the slot's
   type needs (integers always print their full 64-bit value) and the letter. */
#include "strformat_internal.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "zol_object.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"

namespace strformat {

namespace {

// Widths and precisions beyond this cannot show in a result of TEXT_SIZE bytes.
constexpr long MAX_FIELD = 4095;

struct Text {
    char *out;
    size_t size;
    size_t used = 0;

    void add(const char *text, size_t n)
    {
        if (size == 0) return;
        size_t room = size - 1 - used;
        if (n > room) n = room;
        std::memcpy(out + used, text, n);
        used += n;
        out[used] = '\0';
    }
    void add(const char *text) { add(text, std::strlen(text)); }
};

// Floats as "%lf" without the zeros after the point: 2.5, and 2. for 2.0.
void add_float(Text &t, double f)
{
    char number[512];
    std::snprintf(number, sizeof number, "%f", f);
    char *point = std::strchr(number, '.');
    if (point) {
        char *end = number + std::strlen(number);
        while (end > point + 1 && end[-1] == '0') --end;
        *end = '\0';
    }
    t.add(number);
}

bool is_run_char(char c)
{
    return std::strchr("#*+-.0123456789", c) != nullptr && c != '\0';
}

SlotType type_of(char letter)
{
    if (letter == 's') return SLOT_SYMBOL;
    if (letter != '\0' && std::strchr("gGeEfF", letter)) return SLOT_FLOAT;
    if (letter != '\0' && std::strchr("opxuXdich", letter)) return SLOT_INTEGER;
    return SLOT_NONE;
}

// Digits of a width or precision, clamped; the index moves past them.
std::string field(const char *run, size_t length, size_t &i)
{
    long value = 0;
    bool any = false;
    while (i < length && run[i] >= '0' && run[i] <= '9') {
        value = value * 10 + (run[i] - '0');
        if (value > MAX_FIELD) value = MAX_FIELD;
        any = true;
        ++i;
    }
    return any ? std::to_string(value) : std::string();
}

// The run of flag, width and precision characters made safe: flags first, then a width and
// a precision of digits. A star counts as no width or precision; what follows a well-formed
// run is dropped.
std::string clean_run(const char *run, size_t length)
{
    std::string out;
    size_t i = 0;
    while (i < length && std::strchr("#+-0", run[i])) out += run[i++];
    if (i < length && run[i] == '*') ++i;
    else out += field(run, length, i);
    if (i < length && run[i] == '.') {
        ++i;
        if (i < length && run[i] == '*') ++i;
        else out.append(".").append(field(run, length, i));
    }
    return out;
}

struct Conversion {
    size_t start;   /* the "%" */
    size_t run;     /* first flag, width or precision character */
    size_t run_end;
    char letter;    /* '\0' at the end of the text */
    size_t end;     /* just past the conversion */
};

// Reads the conversion whose "%" is at start. "%h" reads on to the letter the C library
// would take after it, so "%hd" is one conversion.
Conversion read_conversion(const char *text, size_t start)
{
    Conversion c{start, start + 1, start + 1, '\0', start + 1};
    size_t q = c.run;
    while (is_run_char(text[q])) ++q;
    c.run_end = q;
    while (text[q] == 'l' || text[q] == 'L') ++q;
    c.letter = text[q];
    if (c.letter != '\0') ++q;
    if (c.letter == 'h') {
        while (text[q] == 'h') ++q;
        if (text[q] != '\0' && std::strchr("diouxX", text[q])) c.letter = text[q++];
        else c.letter = 'd';
    }
    c.end = q;
    return c;
}

std::string conversion_format(const char *text, const Conversion &c, SlotType type)
{
    std::string out = "%";
    out += clean_run(text + c.run, c.run_end - c.run);
    switch (type) {
    case SLOT_INTEGER:
        if (c.letter == 'c' || c.letter == 'p') return out + c.letter;
        return out + "ll" + c.letter;
    case SLOT_FLOAT: return out + c.letter;
    case SLOT_SYMBOL: return out + "s";
    default: return std::string();
    }
}

char *copy_block(const std::string &text)
{
    auto *block = static_cast<char *>(sysmem_newptr(text.size() + 1));
    if (block) std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

}  // namespace

void format_fromatoms(int32_t ac, const t_atom *av, char *text, size_t size)
{
    Text t{text, size};
    if (size) text[0] = '\0';
    char number[64];
    for (int32_t i = 0; i < ac; ++i) {
        const t_atom *a = &av[i];
        switch (atom_gettype(a)) {
        case atomtype_sym: t.add(atom_getsym(a)->s_name); break;
        case atomtype_obj: t.add(object_classname(atom_getobj(a))->s_name); break;
        case atomtype_long:
            std::snprintf(number, sizeof number, "%" PRId64, atom_getlong(a));
            t.add(number);
            break;
        case atomtype_dollar:
            std::snprintf(number, sizeof number, "$%" PRId64, atom_getlong(a));
            t.add(number);
            break;
        case atomtype_float: add_float(t, atom_getfloat(a)); break;
        default: continue;
        }
        t.add(" ");
    }
    if (t.used > 0 && text[t.used - 1] == ' ') text[--t.used] = '\0';
}

bool format_parse(Instance *x, const char *text)
{
    for (t_atom &slot : x->slots) atom_setlong(&slot, 0), slot.a_type = SLOT_NONE;
    x->slot_count = 0;
    struct Found {
        Conversion conversion;
        SlotType type;
    } found[MAX_SLOTS];
    size_t position = 0, length = std::strlen(text);
    int32_t n = 0;
    size_t cuts[MAX_SLOTS + 1];
    for (;;) {
        const char *mark = std::strchr(text + position, '%');
        size_t here = mark ? static_cast<size_t>(mark - text) : length;
        if (mark && mark[1] == '%') {
            position = here + 2;
            continue;
        }
        if (n > 0) cuts[n - 1] = here;
        if (!mark || n == MAX_SLOTS) break;
        Conversion c = read_conversion(text, here);
        found[n] = {c, type_of(c.letter)};
        ++n;
        position = c.end;
    }
    if (n == 0) {
        x->whole = 1;
        x->whole_text = copy_block(text);
        return x->whole_text != nullptr;
    }
    for (int32_t k = 0; k < n; ++k) {
        const Conversion &c = found[k].conversion;
        size_t from = k == 0 ? 0 : c.start;
        std::string piece;
        if (found[k].type == SLOT_NONE) {
            piece = std::string(text + from, cuts[k] - from);
        } else {
            piece = std::string(text + from, c.start - from) +
                    conversion_format(text, c, found[k].type) +
                    std::string(text + c.end, cuts[k] - c.end);
        }
        x->pieces[k] = copy_block(piece);
        if (!x->pieces[k]) return false;
        x->letters[k] = found[k].conversion.letter;
        x->slots[k].a_type = found[k].type;
        if (found[k].type == SLOT_SYMBOL) atom_setsym(&x->slots[k], gensym(""));
        else if (found[k].type == SLOT_FLOAT) atom_setfloat(&x->slots[k], 0.0);
        else if (found[k].type == SLOT_INTEGER) atom_setlong(&x->slots[k], 0);
        ++x->slot_count;
    }
    return true;
}

void format_render(const Instance *x, char *out, size_t size)
{
    Text t{out, size};
    if (size) out[0] = '\0';
    if (x->whole) {
        t.add(x->whole_text ? x->whole_text : "");
        return;
    }
    char piece[TEXT_SIZE];
    for (int32_t k = 0; k < x->slot_count; ++k) {
        const t_atom *slot = &x->slots[k];
        const char *format = x->pieces[k];
        switch (slot->a_type) {
        case SLOT_INTEGER: {
            // The argument is read as the letter names it: a character, a pointer-sized
            // number shown as %p, or else the full 64-bit value.
            t_atom_long n = atom_getlong(slot);
            if (x->letters[k] == 'c') safe_format(piece, sizeof piece, format, static_cast<int>(n));
            else if (x->letters[k] == 'p')
                safe_format(piece, sizeof piece, format,
                            reinterpret_cast<void *>(static_cast<uintptr_t>(n)));
            else safe_format(piece, sizeof piece, format, static_cast<long long>(n));
            break;
        }
        case SLOT_FLOAT: safe_format(piece, sizeof piece, format, atom_getfloat(slot)); break;
        case SLOT_SYMBOL:
            safe_format(piece, sizeof piece, format, atom_getsym(slot)->s_name);
            break;
        default: strncpy_zero(piece, format, sizeof piece); break;
        }
        t.add(piece);
    }
}

void format_free(Instance *x)
{
    if (x->whole_text) sysmem_freeptr(x->whole_text);
    x->whole_text = nullptr;
    for (char *&piece : x->pieces) {
        if (piece) sysmem_freeptr(piece);
        piece = nullptr;
    }
}

}  // namespace strformat

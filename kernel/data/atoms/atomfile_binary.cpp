// SPDX-License-Identifier: GPL-3.0-or-later
/* Encoding and decoding binary atom files. Numbers are little-endian. A number takes the
   smallest form that holds it: 0 to 15 in the lead byte's low nibble (the "small" kind), then
   one unsigned byte, two signed bytes or four signed bytes after a lead byte whose low nibble
   is that byte count. Symbol indices count from 0 in order of first use; the index equal to
   the number of symbols seen so far announces a new name, which follows as a NUL-terminated
   string. The reader takes bytes from a tool file and stops cleanly where they run out. */
#include "kernel/data/atoms/atomfile_binary_internal.h"

#include <cstring>

#include "kernel/object/console/post_internal.h"
#include "zol_post.h"

namespace {

// The lead byte is kind * 16 + nibble, so these numbers are part of the file format and changing
// one makes existing files unreadable. For a small kind or the dollar kind the nibble is the value
// itself; for the long, float, symbol and dollsym kinds it is the count of bytes that follow.
enum {
    KIND_LONG = 1,
    KIND_FLOAT = 2,
    KIND_SYMBOL = 3,
    KIND_SMALL_LONG = 5,
    KIND_SMALL_SYMBOL = 7,
    KIND_SMALL_DOLLSYM = 9,
    KIND_SEMI = 10,
    KIND_COMMA = 11,
    KIND_DOLLAR = 12,
    KIND_DOLLSYM = 13,
};

// Appends the low width bytes of value, least significant first: 258 at width 2 gives 02 01. A
// negative number cast to uint32_t keeps its two's complement bytes, which the reader sign-extends
// back.
void put_little_endian(std::string &out, uint32_t value, int32_t width)
{
    for (int32_t i = 0; i < width; i++) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

/* Writing */

AtomFileWriter::AtomFileWriter(int32_t header)
{
    put_little_endian(out, static_cast<uint32_t>(header), ATOMFILE_HEADER_SIZE);
}

// The one-byte form is unsigned, so negative numbers start at two bytes. With the long kinds, 7
// becomes 57, 200 becomes 11 C8, -5 becomes 12 FB FF and 40000 becomes 14 40 9C 00 00 (hex).
void AtomFileWriter::putNumber(int32_t kind, int32_t smallKind, int64_t value)
{
    if (value >= 0 && value <= 15) {
        out.push_back(static_cast<char>(smallKind * 16 + value));
    } else if (value >= 16 && value <= 255) {
        out.push_back(static_cast<char>(kind * 16 + 1));
        put_little_endian(out, static_cast<uint32_t>(value), 1);
    } else if (value >= -32768 && value <= 32767) {
        out.push_back(static_cast<char>(kind * 16 + 2));
        put_little_endian(out, static_cast<uint32_t>(value), 2);
    } else {
        out.push_back(static_cast<char>(kind * 16 + 4));
        put_little_endian(out, static_cast<uint32_t>(value), 4);
    }
}

// Plain and dollar symbols share one index table, as they do in the reader, so a name first
// written as one kind is later written as the other by index alone. The first symbol "foo" gives
// 70 (hex), its letters and a NUL; its next use gives just 70.
void AtomFileWriter::putSymbol(int32_t kind, int32_t smallKind, t_symbol *s)
{
    auto found = indices.find(s);
    bool fresh = found == indices.end();
    // The size is taken before the insertion, so a new symbol gets the next free index, which the
    // reader recognises as equal to its own count.
    int64_t index = fresh ? static_cast<int64_t>(indices.size()) : found->second;
    if (fresh) indices.emplace(s, index);
    putNumber(kind, smallKind, index);
    if (fresh) out.append(s->s_name, std::strlen(s->s_name) + 1);  // the name and its NUL
}

void AtomFileWriter::put(const t_atom &a)
{
    switch (a.a_type) {
    case atomtype_long: {
        t_atom_long value = a.a_w.w_long;
        // The warning does not stop the atom: 4294967301 (2^32 + 5) is still written, as 5.
        if (value > INT32_MAX || value < INT32_MIN)
            post_warning_formatted("bf_putatom: atom contains value too big for binbuf!");
        // The low 32 bits, read back as a signed number.
        putNumber(KIND_LONG, KIND_SMALL_LONG,
                  static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))));
        break;
    }
    case atomtype_float: {
        // Floats are stored in single precision, so a double's extra digits are lost. 1.0 is
        // written as 24 00 00 80 3F (hex).
        auto single = static_cast<float>(a.a_w.w_float);
        uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        out.push_back(static_cast<char>(KIND_FLOAT * 16 + 4));
        put_little_endian(out, bits, 4);
        break;
    }
    case atomtype_sym:
        // A null symbol is skipped before any byte or index is produced, so the indices that
        // follow still match the reader's.
        if (!a.a_w.w_sym) {
            post_bug_formatted("bf_putatom");
            break;
        }
        putSymbol(KIND_SYMBOL, KIND_SMALL_SYMBOL, a.a_w.w_sym);
        break;
    case atomtype_dollsym:
        if (!a.a_w.w_sym) {
            post_bug_formatted("bf_putatom");
            break;
        }
        putSymbol(KIND_DOLLSYM, KIND_SMALL_DOLLSYM, a.a_w.w_sym);
        break;
    case atomtype_semi: out.push_back(static_cast<char>(KIND_SEMI * 16)); break;
    case atomtype_comma: out.push_back(static_cast<char>(KIND_COMMA * 16)); break;
    case atomtype_dollar: {
        // Modulo 16 kept non-negative, so a stray negative number cannot change the kind.
        auto nibble = static_cast<int32_t>(static_cast<uint64_t>(a.a_w.w_long) & 15);
        out.push_back(static_cast<char>(KIND_DOLLAR * 16 + nibble));
        break;
    }
    default: post_bug_formatted("bf_putatom"); break;
    }
}

/* Reading */

bool AtomFileReader::header(int32_t *value)
{
    unsigned char bytes[ATOMFILE_HEADER_SIZE];
    // On a short read *value is left untouched.
    if (toolfile_fread(file, bytes, ATOMFILE_HEADER_SIZE) != ATOMFILE_HEADER_SIZE) return false;
    uint32_t number = 0;
    for (int32_t i = 0; i < ATOMFILE_HEADER_SIZE; i++)
        number |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    *value = static_cast<int32_t>(number);
    return true;
}

bool AtomFileReader::number(int32_t width, int64_t *value)
{
    *value = 0;
    if (width != 1 && width != 2 && width != 4) {
        error("bf_getlong: data size error %d", width);
        return true;
    }
    unsigned char bytes[4];
    if (toolfile_fread(file, bytes, width) != width) return false;
    uint32_t bits = 0;
    for (int32_t i = 0; i < width; i++) bits |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    // One byte stays unsigned (C8 is 200), while wider forms pass through a signed type of their
    // own width, so FB FF comes back as -5 and not 65531.
    if (width == 1) *value = bits;
    else if (width == 2) *value = static_cast<int16_t>(static_cast<uint16_t>(bits));
    else *value = static_cast<int32_t>(bits);
    return true;
}

e_atomfile_read AtomFileReader::symbol(int64_t index, t_symbol **s)
{
    auto count = static_cast<int64_t>(symbols.size());
    // An index out of range falls back to 0. With an empty table that equals the count, so a name
    // is read and the lookup at the end still finds an element.
    if (index < 0 || index > count) index = 0;
    if (index == count) {
        name.clear();
        for (;;) {
            int32_t c = toolfile_getc(file);
            // A name cut off by the end of the data is not added to the table.
            if (c < 0) return ATOMFILE_TRUNCATED;
            if (c == 0) break;
            // Bytes past the limit are still consumed, so that reading resumes at the next atom's
            // lead byte.
            if (name.size() < ATOMFILE_NAME_MAX) name.push_back(static_cast<char>(c));
        }
        symbols.push_back(gensym(name.c_str()));
    }
    *s = symbols[static_cast<size_t>(index)];
    return ATOMFILE_ATOM;
}

e_atomfile_read AtomFileReader::next(t_atom *a)
{
    // Cleared first, so every return without an atom leaves the tag at nothing.
    a->a_type = atomtype_nothing;
    a->a_w.w_long = 0;
    int32_t lead = toolfile_getc(file);
    // Only running out here, before a lead byte, counts as a normal end; later it is a truncation.
    if (lead < 0) return ATOMFILE_END;
    int32_t kind = lead >> 4;
    int32_t nibble = lead & 15;
    int64_t value = 0;
    t_symbol *s = nullptr;
    switch (kind) {
    case KIND_LONG:
        if (!number(nibble, &value)) return ATOMFILE_TRUNCATED;
        atom_setlong(a, value);
        return ATOMFILE_ATOM;
    case KIND_SMALL_LONG: atom_setlong(a, nibble); return ATOMFILE_ATOM;
    case KIND_FLOAT: {
        if (nibble != 4) error("unknown floating-point size");
        unsigned char bytes[4];
        if (toolfile_fread(file, bytes, 4) != 4) return ATOMFILE_TRUNCATED;
        uint32_t bits = 0;
        for (int32_t i = 0; i < 4; i++) bits |= static_cast<uint32_t>(bytes[i]) << (8 * i);
        float single = 0;
        std::memcpy(&single, &bits, sizeof single);
        atom_setfloat(a, single);
        return ATOMFILE_ATOM;
    }
    case KIND_SYMBOL:
    case KIND_DOLLSYM:
        if (!number(nibble, &value)) return ATOMFILE_TRUNCATED;
        [[fallthrough]];
    case KIND_SMALL_SYMBOL:
    case KIND_SMALL_DOLLSYM: {
        // Small kinds carry the index in the nibble: lead byte 97 (hex) is kind 9, a dollar symbol
        // with index 7.
        if (kind == KIND_SMALL_SYMBOL || kind == KIND_SMALL_DOLLSYM) value = nibble;
        if (symbol(value, &s) != ATOMFILE_ATOM) return ATOMFILE_TRUNCATED;
        bool dollar = kind == KIND_DOLLSYM || kind == KIND_SMALL_DOLLSYM;
        a->a_type = dollar ? atomtype_dollsym : atomtype_sym;
        a->a_w.w_sym = s;
        return ATOMFILE_ATOM;
    }
    case KIND_SEMI: a->a_type = atomtype_semi; return ATOMFILE_ATOM;
    case KIND_COMMA: a->a_type = atomtype_comma; return ATOMFILE_ATOM;
    case KIND_DOLLAR:
        a->a_type = atomtype_dollar;
        a->a_w.w_long = nibble;
        return ATOMFILE_ATOM;
    default: error("bad file byte %d", lead); return ATOMFILE_BADBYTE;
    }
}

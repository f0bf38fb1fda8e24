// SPDX-License-Identifier: GPL-3.0-or-later
/* The binary atom file encoding, in memory. A file is a 4-byte little-endian header (2, or 3 in
   the alternate header mode) and then atoms: one lead byte, kind in the high nibble, a small
   value or the byte count of the value that follows in the low nibble; a symbol's name follows
   its first use, later uses give its index. The writer encodes into a byte string; the reader
   decodes a byte range it never reads past. Each holds its own symbol table, so two files can
   be in hand at once. Main thread (they post to the console). */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "zol_atom.h"

enum {
    ATOMFILE_HEADER_SIZE = 4,
    ATOMFILE_NAME_MAX = 4095,  /* bytes of a symbol name kept; the rest is read and dropped */
};

/* What AtomFileReader::next found. */
enum e_atomfile_read {
    ATOMFILE_ATOM = 0,       /* an atom */
    ATOMFILE_END = 1,        /* the end of the data, at an atom's start */
    ATOMFILE_BADBYTE = 2,    /* a lead byte of no kind; "bad file byte %d" posted */
    ATOMFILE_TRUNCATED = 3,  /* the data ends inside an atom */
};

class AtomFileWriter {
public:
    /* Starts the bytes with the header (2 or 3). Throws std::bad_alloc. */
    explicit AtomFileWriter(int32_t header);
    /* Appends one atom; an atom it cannot encode posts and is skipped. Integers outside 32 bits
       keep their low 32 bits with a warning. Throws std::bad_alloc. */
    void put(const t_atom &a);
    const std::string &bytes() const { return out; }

private:
    void putNumber(int32_t kind, int32_t smallKind, int64_t value);
    void putSymbol(int32_t kind, int32_t smallKind, t_symbol *s);
    std::string out;
    std::unordered_map<t_symbol *, int64_t> indices;  /* symbol -> index, in order of first use */
};

class AtomFileReader {
public:
    /* Reads data[0..size); the caller keeps the bytes alive while the reader lives. */
    AtomFileReader(const unsigned char *data, size_t size) : data(data), size(size) {}
    /* The header as a 32-bit number; false when fewer than 4 bytes are there. Moves past it. */
    bool header(int32_t *value);
    /* The next atom into *a (tag 0 unless ATOMFILE_ATOM). Throws std::bad_alloc. */
    e_atomfile_read next(t_atom *a);

private:
    bool number(int32_t width, int64_t *value);
    e_atomfile_read symbol(int64_t index, t_symbol **s);
    const unsigned char *data;
    size_t size;
    size_t position = 0;
    std::vector<t_symbol *> symbols;  /* in order of first occurrence */
};

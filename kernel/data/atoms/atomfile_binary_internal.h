// SPDX-License-Identifier: GPL-3.0-or-later
/* The binary atom file encoding. A file is a 4-byte little-endian header (2, or 3 in the
   alternate header mode) and then atoms: one lead byte, kind in the high nibble, a small value
   or the byte count of the value that follows in the low nibble; a symbol's name follows its
   first use, later uses give its index. The writer encodes into a byte string; the reader
   decodes the bytes of a tool file and never reads past its end. Each holds its own symbol
   table. Main thread (they post to the console). */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "zol_atom.h"
#include "zol_toolfile.h"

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
    /* Forgets the bytes encoded so far (the symbol table stays). */
    void clearBytes() { out.clear(); }

private:
    void putNumber(int32_t kind, int32_t smallKind, int64_t value);
    void putSymbol(int32_t kind, int32_t smallKind, t_symbol *s);
    std::string out;
    std::unordered_map<t_symbol *, int64_t> indices;  /* symbol -> index, in order of first use */
};

class AtomFileReader {
public:
    /* Reads the tool file from its current byte; the caller keeps it alive meanwhile. */
    explicit AtomFileReader(t_toolfile *file) : file(file) {}
    /* The header as a 32-bit number; false when fewer than 4 bytes are there. */
    bool header(int32_t *value);
    /* The next atom into *a (tag 0 unless ATOMFILE_ATOM). Throws std::bad_alloc. */
    e_atomfile_read next(t_atom *a);
    /* A number of 1 (unsigned), 2 or 4 (signed) bytes; false when the data ends first. Any
       other width posts "bf_getlong: data size error %d" and gives 0 without reading. */
    bool number(int32_t width, int64_t *value);

private:
    e_atomfile_read symbol(int64_t index, t_symbol **s);
    t_toolfile *file;
    std::vector<t_symbol *> symbols;  /* in order of first occurrence */
    std::string name;                 /* scratch for a new symbol's name */
};

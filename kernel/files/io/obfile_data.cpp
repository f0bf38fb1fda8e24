// SPDX-License-Identifier: GPL-3.0-or-later
/* The obfile object's reads and writes as atoms. Values travel through one temporary block and
   one system read or write each; the machine is little-endian, so "big" swaps and the other
   orders copy. Every count is cut to the bytes left of the file before anything is allocated:
   a script asking for a billion values of a small file costs only the file. Temporary blocks
   come from sysmem_newptr, whose failure posts the allocator's message; the call then answers
   0 or nothing. */
#include "kernel/files/io/obfile_data_internal.h"

#include <cstring>

#include "zol_atomarray.h"
#include "zol_object.h"
#include "zol_string.h"
#include "zol_sysmem.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "values are stored little-endian");

namespace {

int32_t width_of(int32_t kind)
{
    switch (kind) {
    case OBFILE_INT16: return 2;
    case OBFILE_FLOAT64: return 8;
    default: return 4;
    }
}

/* A temporary block freed at the end of the scope. */
class Scratch {
public:
    explicit Scratch(t_ptr_size size) : block(size ? sysmem_newptr(size) : nullptr) {}
    ~Scratch() { sysmem_freeptr(block); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    unsigned char *bytes() const { return reinterpret_cast<unsigned char *>(block); }
    t_atom *atoms() const { return reinterpret_cast<t_atom *>(block); }

private:
    t_ptr block;
};

/* The bytes to read for count items of width: count × width, cut to what is left of the file;
   0 for a count under 1. */
t_ptr_size bytes_to_read(t_sysfile *f, t_atom_long count, int32_t width)
{
    if (count < 1) return 0;
    t_ptr_size size = 0, position = 0;
    if (sysfile_geteof(f, &size) != 0 || sysfile_getpos(f, &position) != 0) return 0;
    t_ptr_size left = size > position ? size - position : 0;
    auto items = static_cast<t_ptr_size>(count);
    if (items > left / static_cast<t_ptr_size>(width)) return left;
    return items * static_cast<t_ptr_size>(width);
}

/* Reads up to n bytes into block; the count read (0 on an error with nothing delivered). */
t_ptr_size read_into(t_sysfile *f, unsigned char *block, t_ptr_size n)
{
    t_ptr_size got = n;
    sysfile_read(f, &got, block);  // short reads answer what came
    return got;
}

/* Hands n atoms back as a new atom array; false when the array cannot be had. */
bool answer_array(const t_atom *atoms, t_atom_long n, t_atom *rv)
{
    t_atomarray *array = atomarray_new(n, atoms);
    if (!array) return false;
    if (atomarray_getsize(array) != n) {  // the atoms' block could not be had
        object_free(array);
        return false;
    }
    atom_setobj(rv, array);
    return true;
}

template <typename T>
void put(unsigned char *at, T value, bool big)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i) at[i] = bytes[big ? sizeof(T) - 1 - i : i];
}

template <typename T>
T get(const unsigned char *at, bool big)
{
    unsigned char bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = at[big ? sizeof(T) - 1 - i : i];
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

void obfiledata_encode(int32_t kind, bool big, const t_atom &a, unsigned char *at)
{
    switch (kind) {
    case OBFILE_INT16: put(at, static_cast<int16_t>(atom_getlong(&a)), big); break;
    case OBFILE_INT32: put(at, static_cast<int32_t>(atom_getlong(&a)), big); break;
    case OBFILE_FLOAT32: put(at, static_cast<float>(atom_getfloat(&a)), big); break;
    default: put(at, static_cast<double>(atom_getfloat(&a)), big); break;
    }
}

void obfiledata_decode(int32_t kind, bool big, const unsigned char *at, t_atom *a)
{
    switch (kind) {
    case OBFILE_INT16: atom_setlong(a, get<int16_t>(at, big)); break;
    case OBFILE_INT32: atom_setlong(a, get<int32_t>(at, big)); break;
    case OBFILE_FLOAT32: atom_setfloat(a, get<float>(at, big)); break;
    default: atom_setfloat(a, get<double>(at, big)); break;
    }
}

/* The text of a symbol or string object atom, else null. */
const char *text_of(const t_atom &a)
{
    if (a.a_type == atomtype_sym) return a.a_w.w_sym ? a.a_w.w_sym->s_name : "";
    if (!atomisstring(&a)) return nullptr;
    const char *text = string_getptr(static_cast<t_string *>(atom_getobj(&a)));
    return text ? text : "";
}

t_atom_long write_block(t_sysfile *f, const unsigned char *bytes, t_ptr_size n)
{
    t_ptr_size written = n;
    sysfile_write(f, &written, bytes);  // a failed write still counts what reached the file
    return static_cast<t_atom_long>(written);
}

}  // namespace

t_atom_long obfile_writevalues(t_sysfile *f, int32_t kind, int32_t big, int32_t ac,
                               const t_atom *av) noexcept
{
    if (!f || ac < 1 || !av) return 0;
    const int32_t width = width_of(kind);
    Scratch block(static_cast<t_ptr_size>(ac) * static_cast<t_ptr_size>(width));
    if (!block.bytes()) return 0;
    for (int32_t i = 0; i < ac; ++i)
        obfiledata_encode(kind, big != 0, av[i], block.bytes() + i * width);
    return write_block(f, block.bytes(), static_cast<t_ptr_size>(ac) * width) / width;
}

int32_t obfile_readvalues(t_sysfile *f, int32_t kind, int32_t big, t_atom_long count,
                          t_atom *rv) noexcept
{
    if (!f || !rv) return 0;
    const int32_t width = width_of(kind);
    t_ptr_size wanted = bytes_to_read(f, count, width);
    if (!wanted) return 0;
    Scratch bytes(wanted);
    if (!bytes.bytes()) return 0;
    t_ptr_size values = read_into(f, bytes.bytes(), wanted) / static_cast<t_ptr_size>(width);
    if (!values) return 0;
    Scratch atoms(values * sizeof(t_atom));
    if (!atoms.atoms()) return 0;
    for (t_ptr_size i = 0; i < values; ++i)
        obfiledata_decode(kind, big != 0, bytes.bytes() + i * static_cast<t_ptr_size>(width),
               atoms.atoms() + i);
    return answer_array(atoms.atoms(), static_cast<t_atom_long>(values), rv);
}

t_atom_long obfile_writebytes(t_sysfile *f, int32_t chars, int32_t ac, const t_atom *av) noexcept
{
    if (!f || ac < 1 || !av) return 0;
    Scratch block(static_cast<t_ptr_size>(ac));
    if (!block.bytes()) return 0;
    for (int32_t i = 0; i < ac; ++i) {
        if (!chars) {
            block.bytes()[i] = static_cast<unsigned char>(atom_getlong(&av[i]) & 0xFF);
        } else {
            const char *text = text_of(av[i]);
            block.bytes()[i] = text ? static_cast<unsigned char>(text[0]) : 0;
        }
    }
    return write_block(f, block.bytes(), static_cast<t_ptr_size>(ac));
}

int32_t obfile_readbytes(t_sysfile *f, int32_t chars, t_atom_long count, t_atom *rv) noexcept
{
    if (!f || !rv) return 0;
    t_ptr_size wanted = bytes_to_read(f, count, 1);
    if (!wanted) return 0;
    Scratch bytes(wanted);
    if (!bytes.bytes()) return 0;
    t_ptr_size got = read_into(f, bytes.bytes(), wanted);
    if (!got) return 0;
    Scratch atoms(got * sizeof(t_atom));
    if (!atoms.atoms()) return 0;
    for (t_ptr_size i = 0; i < got; ++i) {
        if (chars) {
            atom_setsym(atoms.atoms() + i, obfile_bytesymbol(bytes.bytes()[i]));
        } else {
            atom_setlong(atoms.atoms() + i, bytes.bytes()[i]);
        }
    }
    return answer_array(atoms.atoms(), static_cast<t_atom_long>(got), rv);
}

int32_t obfile_readstring(t_sysfile *f, t_atom_long count, t_atom *rv) noexcept
{
    if (!f || !rv) return 0;
    t_ptr_size wanted = bytes_to_read(f, count, 1);
    if (!wanted) return 0;
    Scratch text(wanted + 1);
    if (!text.bytes()) return 0;
    t_ptr_size got = read_into(f, text.bytes(), wanted);
    if (!got) return 0;
    text.bytes()[got] = '\0';
    atom_setsym(rv, gensym(reinterpret_cast<const char *>(text.bytes())));
    return 1;
}

t_atom_long obfile_writetext(t_sysfile *f, const char *text, const char *linebreak) noexcept
{
    if (!f || !text) return 0;
    if (!linebreak) linebreak = "";
    const size_t length = std::strlen(text);
    const size_t breaklength = std::strlen(linebreak);
    Scratch line(length + breaklength);
    if (!line.bytes()) return 0;
    std::memcpy(line.bytes(), text, length);
    std::memcpy(line.bytes() + length, linebreak, breaklength);
    t_atom_long written = write_block(f, line.bytes(), length + breaklength);
    return written < static_cast<t_atom_long>(length) ? written
                                                      : static_cast<t_atom_long>(length);
}

int32_t obfile_readline(t_sysfile *f, t_atom_long maximum, t_atom *rv) noexcept
{
    if (!f || !rv) return 0;
    t_ptr_size wanted = bytes_to_read(f, maximum, 1);
    if (!wanted) return 0;
    Scratch line(wanted + 1);
    if (!line.bytes()) return 0;
    t_ptr_size got = read_into(f, line.bytes(), wanted);
    if (!got) return 0;
    unsigned char *bytes = line.bytes();
    t_ptr_size end = 0;
    while (end < got && bytes[end] != '\n' && bytes[end] != '\r') end++;
    if (end < got) {
        t_ptr_size next = end + 1;
        if (bytes[end] == '\r' && next < got && bytes[next] == '\n') next++;
        // The next read starts after the break, not after everything read.
        sysfile_setpos(f, ZOL_SYSFILE_FROMMARK, -static_cast<t_atom_long>(got - next));
    }
    bytes[end] = '\0';
    atom_setsym(rv, gensym(reinterpret_cast<const char *>(bytes)));
    return 1;
}

int32_t obfile_readtext(t_sysfile *f, int32_t flags, t_atom *rv) noexcept
{
    if (!f || !rv) return 0;
    t_handle text = sysmem_newhandle(0);
    if (!text) return 0;
    int32_t done = 0;
    if (sysfile_readtextfile(f, text, 0, flags | ZOL_TEXT_TERMINATE) == 0) {
        t_ptr_size size = sysmem_handlesize(text);
        if (size && (*text)[size - 1] == '\0') {
            if (t_string *s = string_new(*text)) {
                atom_setobj(rv, s);
                done = 1;
            }
        }
    }
    sysmem_freehandle(text);
    return done;
}

t_symbol *obfile_bytesymbol(unsigned char byte) noexcept
{
    static t_symbol *const *table = [] {
        static t_symbol *made[256];
        for (int i = 0; i < 256; ++i) {
            const char text[2] = {static_cast<char>(i), '\0'};
            made[i] = gensym(text);
        }
        return made;
    }();
    return table[byte];
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Plain values to atoms and back: the format-letter language (atom_setformat packs values into
   atoms, atom_getformat unpacks atoms into variables), the typed array conversions, and the
   atom sources that other calls build on (an object's value, an attribute's value, a message
   buffer's atoms). Packing without a caller array works in one 2048-atom list and allocates the
   result once at its final size. */
#include <cstdarg>
#include <cstring>
#include <new>
#include <vector>

#include "kernel/object/atoms/atom_format_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Moves values between C argument lists and atom arrays, steered by a string of one-letter codes.
// For packing, pack walks the letters and appends to a Packer, handing array letters to pack_array
// and whole-list letters to pack_gathered, which calls the atom sources at the end. Unpacking
// walks the same kind of string with an index of the next unused atom. In atom_setformat_va and
// atom_setbinbuf a positive *ac with a non-null *av means the caller's array; otherwise they
// allocate with sysmem_newptr and the caller owns the result.
constexpr int32_t work_atoms = 2048;

t_symbol *text_symbol(const char *text)
{
    // A null string still yields one atom, the symbol "<NULL>", so the positions of later atoms do
    // not shift.
    return gensym(text ? text : "<NULL>");
}

/* The growing output of atom_setformat: the caller's array, or the work list. */
struct Packer {
    t_atom *out;
    int32_t capacity;
    // Both the number of atoms written and the index of the next free slot. It stays at or below
    // capacity because next and add_atoms test it before writing.
    int32_t count;

    int32_t room() const { return capacity - count; }
    // Null means full. Callers use the result unchecked, which holds because pack loops while
    // room() is positive and pack_array limits n to room() before its loops.
    t_atom *next() { return count < capacity ? &out[count++] : nullptr; }
    // Atoms past the capacity are dropped silently: 5 atoms offered with 2 slots left store the
    // first 2.
    void add_atoms(int32_t n, const t_atom *atoms)
    {
        for (int32_t i = 0; i < n && count < capacity; ++i) out[count++] = atoms[i];
    }
};

// Limits a count taken from an argument list to 0..room: with room 3, a count of 5 gives 3 and a
// count of -1 gives 0.
int32_t clamp_count(int32_t n, int32_t room)
{
    if (n < 0) return 0;
    return n < room ? n : room;
}

/* The letters that collect a whole list first (@, b, p, v) gather at most work_atoms. */
void pack_gathered(Packer &p, char letter, va_list &args)
{
    t_atom gathered[work_atoms];
    // A count of 2048 with a non-null pointer says that an array exists, so atom_setbinbuf and
    // atom_setparse fill this one and do not allocate.
    t_atom *atoms = gathered;
    int32_t n = work_atoms;
    switch (letter) {
    case '@': {
        t_symbol *name = va_arg(args, t_symbol *);
        t_object *x = va_arg(args, t_object *);
        atom_setattrval(&n, &atoms, name, x);
        break;
    }
    case 'b': atom_setbinbuf(&n, &atoms, va_arg(args, t_binbuf *)); break;
    case 'p': atom_setparse(&n, &atoms, va_arg(args, const char *)); break;
    default: atom_setobjval(&n, &atoms, va_arg(args, t_object *)); break;
    }
    if (n > 0 && atoms) p.add_atoms(n <= work_atoms ? n : work_atoms, atoms);
    // Comparing pointers tells a replaced list from the local array, which must not go to
    // sysmem_freeptr. The free comes after add_atoms because that copies out of the list.
    if (atoms && atoms != gathered) sysmem_freeptr(atoms);  // a source that made its own list
}

void pack_array(Packer &p, char letter, va_list &args)
{
    // An array letter takes two arguments, the count and then the pointer. The pointer is read
    // even when n is 0, so the next letter starts at the right argument.
    int32_t n = clamp_count(va_arg(args, int32_t), p.room());
    switch (letter) {
    case 'C': {
        auto *values = va_arg(args, const unsigned char *);
        // The elements are unsigned, so a byte of 200 becomes 200 and not -56.
        for (int32_t i = 0; i < n && values; ++i) atom_setlong(p.next(), values[i]);
        break;
    }
    case 'L': {
        post("atom_setformat: warning! 'L' is ambiguous!");
        auto *values = va_arg(args, const int32_t *);
        // Steps through 32-bit elements, while 'X' steps by t_atom_long. An array of another width
        // would give misplaced values.
        for (int32_t i = 0; i < n && values; ++i) atom_setlong(p.next(), values[i]);
        break;
    }
    case 'X': {
        auto *values = va_arg(args, const t_atom_long *);
        for (int32_t i = 0; i < n && values; ++i) atom_setlong(p.next(), values[i]);
        break;
    }
    case 'F': {
        auto *values = va_arg(args, const float *);
        for (int32_t i = 0; i < n && values; ++i) atom_setfloat(p.next(), values[i]);
        break;
    }
    case 'D': {
        auto *values = va_arg(args, const double *);
        for (int32_t i = 0; i < n && values; ++i) atom_setfloat(p.next(), values[i]);
        break;
    }
    case 'S': {
        auto *values = va_arg(args, t_symbol *const *);
        for (int32_t i = 0; i < n && values; ++i) atom_setsym(p.next(), values[i]);
        break;
    }
    case 'Z': {
        auto *values = va_arg(args, const char *const *);
        for (int32_t i = 0; i < n; ++i) {
            // Unlike the other array letters, 'Z' still adds n atoms for a null array, with
            // "<NULL>" in each place.
            atom_setsym(p.next(), text_symbol(values ? values[i] : nullptr));
        }
        break;
    }
    case 'O': {
        auto *values = va_arg(args, t_object *const *);
        for (int32_t i = 0; i < n && values; ++i) atom_setobj(p.next(), values[i]);
        break;
    }
    default: {  // 'A'
        auto *values = va_arg(args, const t_atom *);
        if (values) p.add_atoms(n, values);
        break;
    }
    }
}

void pack(Packer &p, const char *format, va_list &args)
{
    // Stops as soon as the output is full and leaves the remaining arguments unread. Format "lll"
    // into a 2-atom array stores two values and reports no error.
    for (const char *letter = format; *letter && p.room() > 0; ++letter) {
        switch (*letter) {
        case 'c':
        // A char is promoted to int in a variadic call, so 'c' and 'l' read the same argument
        // type.
        case 'l': atom_setlong(p.next(), va_arg(args, int32_t)); break;
        case 'x': atom_setlong(p.next(), va_arg(args, t_atom_long)); break;
        case 'f':
        // A float argument arrives as double, so 'f' has to be read as double too.
        case 'd': atom_setfloat(p.next(), va_arg(args, double)); break;
        case 's': atom_setsym(p.next(), va_arg(args, t_symbol *)); break;
        case 'z': atom_setsym(p.next(), text_symbol(va_arg(args, const char *))); break;
        case 'o': atom_setobj(p.next(), va_arg(args, t_object *)); break;
        case 'a': {
            const t_atom *a = va_arg(args, const t_atom *);
            // The slot is taken even for a null pointer, which then stores the integer 0 and keeps
            // the atom positions.
            t_atom *slot = p.next();
            if (a) {
                *slot = *a;
            } else {
                atom_setlong(slot, 0);
            }
            break;
        }
        case 'C':
        case 'L':
        case 'X':
        case 'F':
        case 'D':
        case 'S':
        case 'Z':
        case 'O':
        case 'A': pack_array(p, *letter, args); break;
        case '@':
        case 'b':
        case 'p':
        case 'v': pack_gathered(p, *letter, args); break;
        // Other characters, such as blanks between letters, are skipped and take no argument.
        default: break;
        }
    }
}

void unpack_array(char letter, int32_t ac, const t_atom *av, va_list &args)
{
    // Count and pointer are both read before the null test, so a null destination still leaves the
    // list at the next letter's argument.
    int32_t n = clamp_count(va_arg(args, int32_t), ac);
    void *values = va_arg(args, void *);
    if (!values) return;
    switch (letter) {
    // n already fits both sides; passing it as both counts keeps the conversions from reporting a
    // size mismatch.
    case 'C': atom_getchar_array(n, av, n, static_cast<unsigned char *>(values)); break;
    case 'L':
        post("atom_getformat: warning! 'L' is ambiguous!");
        atom_getint_array(n, av, n, static_cast<int32_t *>(values));
        break;
    case 'X': atom_getlong_array(n, av, n, static_cast<t_atom_long *>(values)); break;
    case 'F': atom_getfloat_array(n, av, n, static_cast<float *>(values)); break;
    case 'D': atom_getdouble_array(n, av, n, static_cast<double *>(values)); break;
    case 'S': atom_getsym_array(n, av, n, static_cast<t_symbol **>(values)); break;
    case 'Z': {
        auto *texts = static_cast<const char **>(values);
        // Stores the symbol's own name pointer, not a copy, so the receiver must not free or
        // change it.
        for (int32_t i = 0; i < n; ++i) texts[i] = atom_getsym(&av[i])->s_name;
        break;
    }
    case 'O': atom_getobj_array(n, av, n, static_cast<t_object **>(values)); break;
    default: atom_getatom_array(n, av, n, static_cast<t_atom *>(values)); break;
    }
}

/* How many atoms an array letter uses, read ahead of unpack_array without consuming. */
bool is_array_letter(char letter)
{
    // strchr also finds the terminating zero of its string, so without the first test a zero
    // letter would count as an array letter.
    return letter && std::strchr("CLXFDSZOA", letter) != nullptr;
}

// The list is taken by reference so that the caller sees it advance. Call sites read the pointer
// first and test it afterwards, so a null pointer skips one atom and keeps the rest aligned.
template <typename T> T *next_pointer(va_list &args)
{
    return va_arg(args, T *);
}

}  // namespace

/* Format letters */

t_zol_err atom_setformat(int32_t *ac, t_atom **av, const char *format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    t_zol_err result = atom_setformat_va(ac, av, format, args);
    va_end(args);
    return result;
}

// On entry *ac is the capacity of *av, on success the number of atoms stored. Values beyond the
// capacity are dropped with ZOL_ERR_NONE, so a count below the expected one is the sign of
// truncation. A null format packs nothing and still succeeds.
t_zol_err atom_setformat_va(int32_t *ac, t_atom **av, const char *format, va_list args) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    va_list copy;
    // va_list may be an array type, and a parameter of such a type is really a pointer, which
    // cannot bind to the va_list & that pack takes. A local copy can.
    va_copy(copy, args);
    // Decided before *ac and *av are overwritten, because the later steps and the out-of-memory
    // path depend on whose array it is.
    bool own = *ac <= 0 || !*av;
    try {
        std::vector<t_atom> work;
        Packer p{*av, *ac, 0};
        if (own) {
            work.resize(work_atoms);
            // p points into work, so work must not be resized after this.
            p = Packer{work.data(), work_atoms, 0};
        }
        if (format) pack(p, format, copy);
        va_end(copy);
        *ac = p.count;
        if (!own) return ZOL_ERR_NONE;
        *av = nullptr;
        // An empty result leaves *av null and *ac 0, with nothing to free.
        if (p.count == 0) return ZOL_ERR_NONE;
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * p.count));
        if (!*av) {
            error("atom_setformat: out of memory");
            *ac = 0;
            return ZOL_ERR_OUT_OF_MEMORY;
        }
        std::memcpy(*av, work.data(), sizeof(t_atom) * p.count);
        return ZOL_ERR_NONE;
    } catch (const std::bad_alloc &) {
        va_end(copy);
        *ac = 0;
        // A caller's own array keeps its pointer; otherwise null shows that nothing was handed
        // over.
        if (own) *av = nullptr;
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

t_zol_err atom_getformat(int32_t ac, const t_atom *av, const char *format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    t_zol_err result = atom_getformat_va(ac, av, format, args);
    va_end(args);
    return result;
}

t_zol_err atom_getformat_va(int32_t ac, const t_atom *av, const char *format,
                            va_list args) noexcept
{
    // Having no atoms or no format is not an error; the variables keep their former values.
    if (!format || ac <= 0 || !av) return ZOL_ERR_NONE;
    va_list copy;
    va_copy(copy, args);
    int32_t used = 0;
    // Ends quietly when the atoms run out: "lll" with 2 atoms sets two variables and leaves the
    // third untouched.
    for (const char *letter = format; *letter && used < ac; ++letter) {
        const t_atom *a = &av[used];
        switch (*letter) {
        case 'c':
            if (auto *out = next_pointer<char>(copy)) *out = static_cast<char>(atom_getlong(a));
            ++used;
            break;
        case 'l':
            if (auto *out = next_pointer<int32_t>(copy)) {
                *out = static_cast<int32_t>(atom_getlong(a));
            }
            ++used;
            break;
        case 'x':
            if (auto *out = next_pointer<t_atom_long>(copy)) *out = atom_getlong(a);
            ++used;
            break;
        case 'f':
            if (auto *out = next_pointer<float>(copy)) *out = static_cast<float>(atom_getfloat(a));
            ++used;
            break;
        case 'd':
            if (auto *out = next_pointer<double>(copy)) *out = atom_getfloat(a);
            ++used;
            break;
        case 's':
            if (auto *out = next_pointer<t_symbol *>(copy)) *out = atom_getsym(a);
            ++used;
            break;
        case 'z':
            if (auto *out = next_pointer<const char *>(copy)) *out = atom_getsym(a)->s_name;
            ++used;
            break;
        case 'o':
            if (auto *out = next_pointer<t_object *>(copy)) {
                *out = a->a_type == atomtype_obj ? a->a_w.w_obj : nullptr;
            }
            ++used;
            break;
        case 'a':
            if (auto *out = next_pointer<t_atom>(copy)) *out = *a;
            ++used;
            break;
        default:
            if (is_array_letter(*letter)) {
                // unpack_array reads the count itself, so a second list looks at it here to learn
                // how far to advance. With 5 atoms, format "Lf" and a count of 3, the array gets
                // atoms 0 to 2 and 'f' takes atom 3.
                va_list peek;
                va_copy(peek, copy);
                int32_t n = clamp_count(va_arg(peek, int32_t), ac - used);
                va_end(peek);
                unpack_array(*letter, ac - used, a, copy);
                used += n;
            }
            break;
        }
    }
    va_end(copy);
    return ZOL_ERR_NONE;
}

/* Typed arrays: the first min(atoms, values) elements; -1 when the other side is shorter. */

#define ZOL_ATOMS_TO_VALUES(name, type, convert)                                                 \
    t_zol_err name(int32_t ac, const t_atom *av, int32_t count, type *values) noexcept           \
    {                                                                                          \
        if (ac > 0 && (!av || !values)) return ZOL_ERR_GENERIC;                                  \
        int32_t n = ac < count ? ac : count;                                                     \
        for (int32_t i = 0; i < n; ++i) values[i] = convert(&av[i]);                             \
        return count < ac ? ZOL_ERR_GENERIC : ZOL_ERR_NONE;                                      \
    }

namespace {
t_object *object_or_null(const t_atom *a)
{
    return a->a_type == atomtype_obj ? a->a_w.w_obj : nullptr;
}
t_atom atom_copy(const t_atom *a)
{
    return *a;
}
t_atom_float float_of(const t_atom *a)
{
    return atom_getfloat(a);
}
float single_of(const t_atom *a)
{
    return static_cast<float>(atom_getfloat(a));
}
unsigned char byte_of(const t_atom *a)
{
    // Keeps the low 8 bits: 300 becomes 44.
    return static_cast<unsigned char>(atom_getlong(a));
}
int32_t int_of(const t_atom *a)
{
    return static_cast<int32_t>(atom_getlong(a));
}
}  // namespace

// The generated getters treat leftover atoms as the error, not leftover slots. With 5 atoms and 3
// slots, 3 values are written and ZOL_ERR_GENERIC returned; with 2 atoms and 5 slots, 2 are
// written, the other slots stay as they were and the result is ZOL_ERR_NONE.
ZOL_ATOMS_TO_VALUES(atom_getobj_array, t_object *, object_or_null)
ZOL_ATOMS_TO_VALUES(atom_getatom_array, t_atom, atom_copy)
ZOL_ATOMS_TO_VALUES(atom_getsym_array, t_symbol *, atom_getsym)
ZOL_ATOMS_TO_VALUES(atom_getdouble_array, double, float_of)
ZOL_ATOMS_TO_VALUES(atom_getfloat_array, float, single_of)
ZOL_ATOMS_TO_VALUES(atom_getlong_array, t_atom_long, atom_getlong)
ZOL_ATOMS_TO_VALUES(atom_getchar_array, unsigned char, byte_of)
ZOL_ATOMS_TO_VALUES(atom_getint_array, int32_t, int_of)

#define ZOL_VALUES_TO_ATOMS(name, type, store)                                                   \
    t_zol_err name(int32_t ac, t_atom *av, int32_t count, type values) noexcept           \
    {                                                                                          \
        if (count > 0 && (!av || !values)) return ZOL_ERR_GENERIC;                               \
        int32_t n = ac < count ? ac : count;                                                     \
        for (int32_t i = 0; i < n; ++i) store;                                                   \
        return ac < count ? ZOL_ERR_GENERIC : ZOL_ERR_NONE;                                      \
    }

ZOL_VALUES_TO_ATOMS(atom_setobj_array, t_object *const *, atom_setobj(&av[i], values[i]))
ZOL_VALUES_TO_ATOMS(atom_setatom_array, const t_atom *, av[i] = values[i])
ZOL_VALUES_TO_ATOMS(atom_setsym_array, t_symbol *const *, atom_setsym(&av[i], values[i]))
ZOL_VALUES_TO_ATOMS(atom_setdouble_array, const double *, atom_setfloat(&av[i], values[i]))
ZOL_VALUES_TO_ATOMS(atom_setfloat_array, const float *, atom_setfloat(&av[i], values[i]))
ZOL_VALUES_TO_ATOMS(atom_setlong_array, const t_atom_long *, atom_setlong(&av[i], values[i]))
ZOL_VALUES_TO_ATOMS(atom_setchar_array, const unsigned char *, atom_setlong(&av[i], values[i]))
ZOL_VALUES_TO_ATOMS(atom_setint_array, const int32_t *, atom_setlong(&av[i], values[i]))

/* Atom sources */

t_zol_err atom_setobjval(int32_t *ac, t_atom **av, t_object *x) noexcept
{
    if (!ac || !av || !x) return ZOL_ERR_INVALID_PTR;
    void *result = object_method(x, gensym("getvalueof"), ac, av);
    // The method's result comes back as a pointer, so it passes through a pointer-sized integer
    // before narrowing to the error type.
    return static_cast<t_zol_err>(reinterpret_cast<t_ptr_int>(result));
}

t_zol_err atom_setattrval(int32_t *ac, t_atom **av, t_symbol *name, t_object *x) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    return object_attr_getvalueof(x, name, ac, av);
}

/* A caller's array smaller than the buffer gets as many atoms as fit. */
t_zol_err atom_setbinbuf(int32_t *ac, t_atom **av, t_binbuf *b) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    // A null buffer counts as an empty one: *ac becomes 0, *av is left alone and the call
    // succeeds.
    int32_t total = b ? binbuf_count(b) : 0;
    if (total <= 0) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    int32_t room = *ac;
    // Without a usable array the block is sized for the whole buffer, so the copy below is not cut
    // short by room.
    if (room <= 0 || !*av) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * total));
        if (!*av) {
            *ac = 0;
            return ZOL_ERR_GENERIC;
        }
        room = total;
    }
    // Two cursors that binbuf_getatom moves from call to call; both must start at 0 and be left
    // alone inside the loop.
    t_atom_long typepos = 0;
    t_atom_long valuepos = 0;
    int32_t n = 0;
    t_atom a;
    while (n < room && binbuf_getatom(b, &typepos, &valuepos, &a) == 0) (*av)[n++] = a;
    *ac = n;
    // Truncation is not reported: 10 atoms into an array of 4 give *ac 4 and this result.
    return ZOL_ERR_NONE;
}

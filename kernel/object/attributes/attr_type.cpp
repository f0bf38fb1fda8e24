// SPDX-License-Identifier: GPL-3.0-or-later
/* Attribute value types: the width of one element and its conversion from and to an atom, by
   the attribute's type symbol. Type symbols compare by pointer against names interned once, so
   a conversion costs a few compares. Elements are copied with memcpy: an offset in an object
   need not be aligned. */
#include "kernel/object/attributes/attr_internal.h"

#include <cstring>

#include "zol_post.h"

// Turns an attribute's type symbol into a kind, and uses that kind to size, write and read raw
// elements in an object's memory. The symbol table here feeds attr_kind_of, which attr_type_width
// calls before asking attr_kind_width for the bytes. Writing takes one atom to one element;
// reading takes a run of elements to as many atoms, and a single read is a run of one. Apart from
// the symbol table, which is filled once, no state is kept between calls.
const attr_symbol_table *attr_symbols(void) noexcept
{
    // Filled by position, so the order here must match the order of the fields in
    // attr_symbol_table. The language runs this initialisation once, on the first call, even when
    // several threads arrive together.
    static const attr_symbol_table all = {
        gensym(""),           gensym("char"),        gensym("long"),
        gensym("int32"),      gensym("atom_long"),   gensym("float32"),
        gensym("float64"),    gensym("symbol"),      gensym("object"),
        gensym("pointer"),    gensym("atom"),        gensym("filepath"),
        gensym("get"),        gensym("set"),         gensym("getname"),
        gensym("usercanget"), gensym("usercanset"),  gensym("getmethod"),
        gensym("object_clone"), gensym("filter"),    gensym("filterget"),
        gensym("filterset"),  gensym("gettype"),     gensym("getsize"),
        gensym("attributes"), gensym("attr_modified"), gensym("attr_added"),
        gensym("attr_get"),   gensym("attr_getnames"), gensym("nobox"),
        gensym("dumpout")};
    return &all;
}

attr_kind attr_kind_of(t_symbol *type) noexcept
{
    const attr_symbol_table *k = attr_symbols();
    if (!type) return ATTR_KIND_NONE;
    // "long" means four bytes here, the same as "int32"; a 64-bit integer has to be declared
    // "atom_long".
    if (type == k->long_ || type == k->int32) return ATTR_KIND_INT32;
    if (type == k->float64) return ATTR_KIND_FLOAT64;
    if (type == k->symbol) return ATTR_KIND_SYMBOL;
    if (type == k->float32) return ATTR_KIND_FLOAT32;
    if (type == k->char_) return ATTR_KIND_CHAR;
    if (type == k->atom) return ATTR_KIND_ATOM;
    if (type == k->atom_long) return ATTR_KIND_ATOM_LONG;
    // Both names share one kind, so a "pointer" element is also read back as an object atom.
    if (type == k->object || type == k->pointer) return ATTR_KIND_OBJECT;
    if (type == k->filepath) return ATTR_KIND_FILEPATH;
    return ATTR_KIND_NONE;
}

// Gives the bytes that attr_element_write and read_as copy for the kind, so the three must change
// together. Zero belongs to no real kind and marks ATTR_KIND_NONE.
int32_t attr_kind_width(attr_kind kind) noexcept
{
    switch (kind) {
    case ATTR_KIND_CHAR: return 1;
    case ATTR_KIND_FILEPATH: return 2;
    case ATTR_KIND_INT32:
    case ATTR_KIND_FLOAT32: return 4;
    case ATTR_KIND_ATOM_LONG:
    case ATTR_KIND_FLOAT64:
    case ATTR_KIND_SYMBOL:
    case ATTR_KIND_OBJECT: return 8;
    case ATTR_KIND_ATOM: return static_cast<int32_t>(sizeof(t_atom));
    case ATTR_KIND_NONE: break;
    }
    return 0;
}

// Unlike attr_kind_of, which answers quietly, this reports a null or unknown type as an error
// before returning 0.
int32_t attr_type_width(t_symbol *type) noexcept
{
    attr_kind kind = attr_kind_of(type);
    if (kind != ATTR_KIND_NONE) return attr_kind_width(kind);
    error("attribute: unknown type '%s'", type ? type->s_name : "NULL");
    return 0;
}

namespace {

// A number atom read in place, else as atom_getlong and atom_getfloat read it: every box
// loaded writes its rectangles and switches through here.
t_atom_long long_of(const t_atom *a)
{
    return a && a->a_type == atomtype_long ? a->a_w.w_long : atom_getlong(a);
}

// A long atom is converted, not reinterpreted: 3 becomes 3.0. Integers beyond 2^53 may be rounded.
double float_of(const t_atom *a)
{
    if (a && a->a_type == atomtype_float) return a->a_w.w_float;
    if (a && a->a_type == atomtype_long) return static_cast<double>(a->a_w.w_long);
    return atom_getfloat(a);
}

}  // namespace

// Writes at most the kind's width and checks no bounds, so the caller must supply an element with
// that much room. ATTR_KIND_NONE leaves the memory as it was.
void attr_element_write(attr_kind kind, void *element, const t_atom *a, int32_t filepath) noexcept
{
    switch (kind) {
    case ATTR_KIND_CHAR: {
        // Keeps the low 8 bits without clamping: 300 is stored as 44, and -1 as 255.
        auto byte = static_cast<uint8_t>(long_of(a));
        std::memcpy(element, &byte, 1);
        break;
    }
    case ATTR_KIND_INT32: {
        // Keeps the low 32 bits, so 4294967297 is stored as 1; going through uint32_t makes the
        // cut explicit.
        auto word = static_cast<int32_t>(static_cast<uint32_t>(long_of(a)));
        std::memcpy(element, &word, 4);
        break;
    }
    case ATTR_KIND_ATOM_LONG: {
        t_atom_long value = long_of(a);
        std::memcpy(element, &value, 8);
        break;
    }
    case ATTR_KIND_FLOAT32: {
        auto value = static_cast<float>(float_of(a));
        std::memcpy(element, &value, 4);
        break;
    }
    case ATTR_KIND_FLOAT64: {
        double value = float_of(a);
        std::memcpy(element, &value, 8);
        break;
    }
    case ATTR_KIND_SYMBOL: {
        t_symbol *value = atom_getsym(a);
        std::memcpy(element, &value, sizeof value);
        break;
    }
    case ATTR_KIND_OBJECT: {
        // An atom of another type stores null, so its number or symbol is never taken for an
        // object pointer.
        void *value = a->a_type == atomtype_obj ? a->a_w.w_obj : nullptr;
        std::memcpy(element, &value, sizeof value);
        break;
    }
    // The type tag is copied along with the value, so the element keeps whatever type the atom
    // had.
    case ATTR_KIND_ATOM: std::memcpy(element, a, sizeof(t_atom)); break;
    case ATTR_KIND_FILEPATH:
        // With filepath zero the element keeps its old bytes, while read_as answers 0 for it.
        if (filepath) {
            // Keeps the low 16 bits as a signed number: 65535 is stored as -1, and reads back as
            // -1.
            auto path = static_cast<int16_t>(static_cast<uint16_t>(long_of(a)));
            std::memcpy(element, &path, 2);
        }
        break;
    case ATTR_KIND_NONE: break;
    }
}

namespace {

// The stores the atom setters make, without a call per element: every value read through an
// offset getter comes here, a rectangle or a colour four elements at a time.
void put_long(t_atom *a, t_atom_long value)
{
    // The tag must be set with the value, because long_of and float_of choose the member of a_w by
    // it.
    a->a_type = atomtype_long;
    a->a_w.w_long = value;
}

void put_float(t_atom *a, t_atom_float value)
{
    a->a_type = atomtype_float;
    a->a_w.w_float = value;
}

template <class T>
T load(const char *element)
{
    T value;
    std::memcpy(&value, element, sizeof value);
    return value;
}

// Each instance compiles down to the one branch for its Kind. The type given to load must have the
// size attr_kind_width reports, or the read would run into the next element.
template <attr_kind Kind>
void read_as(const char *element, t_atom *a, int32_t filepath)
{
    if constexpr (Kind == ATTR_KIND_CHAR) {
        // Read as unsigned, so a stored byte of 255 comes back as 255 and not -1.
        put_long(a, load<uint8_t>(element));
    } else if constexpr (Kind == ATTR_KIND_INT32) {
        put_long(a, load<int32_t>(element));
    } else if constexpr (Kind == ATTR_KIND_ATOM_LONG) {
        put_long(a, load<t_atom_long>(element));
    } else if constexpr (Kind == ATTR_KIND_FLOAT32) {
        put_float(a, load<float>(element));
    } else if constexpr (Kind == ATTR_KIND_FLOAT64) {
        put_float(a, load<double>(element));
    } else if constexpr (Kind == ATTR_KIND_SYMBOL) {
        a->a_type = atomtype_sym;
        a->a_w.w_sym = load<t_symbol *>(element);
    } else if constexpr (Kind == ATTR_KIND_OBJECT) {
        a->a_type = atomtype_obj;
        a->a_w.w_obj = static_cast<t_object *>(load<void *>(element));
    } else if constexpr (Kind == ATTR_KIND_ATOM) {
        std::memcpy(a, element, sizeof(t_atom));
    } else if constexpr (Kind == ATTR_KIND_FILEPATH) {
        put_long(a, filepath ? load<int16_t>(element) : 0);
    } else {
        put_long(a, 0);
    }
}

// The kind is asked once for a run of elements, not once for each.
template <attr_kind Kind>
void read_run(const char *first, int32_t width, t_atom *atoms, int32_t count, int32_t filepath)
{
    // The step is the caller's width, not the kind's own: with width 8 and count 4 the reads start
    // at bytes 0, 8, 16 and 24. A count of zero or less touches nothing.
    for (int32_t i = 0; i < count; ++i) read_as<Kind>(first + i * width, atoms + i, filepath);
}

}  // namespace

void attr_elements_read(attr_kind kind, const void *first, int32_t width, t_atom *atoms,
                        int32_t count, int32_t filepath) noexcept
{
    const char *at = static_cast<const char *>(first);
    switch (kind) {
    case ATTR_KIND_CHAR: return read_run<ATTR_KIND_CHAR>(at, width, atoms, count, filepath);
    case ATTR_KIND_INT32: return read_run<ATTR_KIND_INT32>(at, width, atoms, count, filepath);
    case ATTR_KIND_ATOM_LONG:
        return read_run<ATTR_KIND_ATOM_LONG>(at, width, atoms, count, filepath);
    case ATTR_KIND_FLOAT32: return read_run<ATTR_KIND_FLOAT32>(at, width, atoms, count, filepath);
    case ATTR_KIND_FLOAT64: return read_run<ATTR_KIND_FLOAT64>(at, width, atoms, count, filepath);
    case ATTR_KIND_SYMBOL: return read_run<ATTR_KIND_SYMBOL>(at, width, atoms, count, filepath);
    case ATTR_KIND_OBJECT: return read_run<ATTR_KIND_OBJECT>(at, width, atoms, count, filepath);
    case ATTR_KIND_ATOM: return read_run<ATTR_KIND_ATOM>(at, width, atoms, count, filepath);
    case ATTR_KIND_FILEPATH:
        return read_run<ATTR_KIND_FILEPATH>(at, width, atoms, count, filepath);
    case ATTR_KIND_NONE: break;
    }
    // Reached only when no case above returned. It sets the atoms to long 0, so the caller doesn't
    // get them back unset.
    read_run<ATTR_KIND_NONE>(at, width, atoms, count, filepath);
}

void attr_element_read(attr_kind kind, const void *element, t_atom *a, int32_t filepath) noexcept
{
    // Width 0 is enough, since a run of one reads only at offset 0.
    attr_elements_read(kind, element, 0, a, 1, filepath);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Binary data in dictionaries and MD5 digests. A block of bytes is kept under a key as the
   atom array {count, type symbol, string of the bytes in the 64-character alphabet, no size
   prefix}; decoding checks the array's shape before reading any atom and refuses any character
   outside the alphabet. */
#include "zol_compression.h"

#include <array>
#include <cstring>

#include <juce_cryptography/juce_cryptography.h>

#include "zol_string.h"

namespace {

constexpr char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
constexpr uint8_t invalid = 0xff;

/* Alphabet position of each byte value; built once, at first use. */
const std::array<uint8_t, 256> &decoding_table()
{
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        t.fill(invalid);
        for (uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
        return t;
    }();
    return table;
}

/* Six bits from bit 6 * group of the bytes, least significant first; zero past the end. */
unsigned bit_group(const unsigned char *bytes, size_t count, size_t group)
{
    size_t bit = group * 6;
    size_t byte = bit >> 3;
    unsigned shift = bit & 7;
    unsigned value = bytes[byte];
    if (byte + 1 < count) value |= static_cast<unsigned>(bytes[byte + 1]) << 8;
    return (value >> shift) & 63;
}

void put_group(unsigned char *bytes, size_t count, size_t group, unsigned value)
{
    size_t bit = group * 6;
    size_t byte = bit >> 3;
    unsigned shift = bit & 7;
    unsigned spread = value << shift;
    if (byte < count) bytes[byte] |= static_cast<unsigned char>(spread & 0xff);
    if (byte + 1 < count) bytes[byte + 1] |= static_cast<unsigned char>(spread >> 8);
}

}  // namespace

t_zol_err binarydata_appendtodictionary(const void *bytes, t_ptr_size count, t_symbol *key,
                                        t_symbol *type, t_dictionary *d) noexcept
{
    if ((!bytes && count) || count > (t_ptr_size(1) << 40)) return ZOL_ERR_GENERIC;
    size_t chars = static_cast<size_t>((count * 8 + 5) / 6);
    auto *text = static_cast<char *>(sysmem_newptr(chars + 1));
    if (!text) return ZOL_ERR_GENERIC;
    const auto *in = static_cast<const unsigned char *>(bytes);
    for (size_t i = 0; i < chars; ++i) text[i] = alphabet[bit_group(in, count, i)];
    text[chars] = '\0';

    t_string *s = string_new("");
    if (!s) {
        sysmem_freeptr(text);
        return ZOL_ERR_NONE;
    }
    object_method(s, gensym("setptr"), text);
    t_atom atoms[3];
    atom_setlong(&atoms[0], static_cast<t_atom_long>(count));
    atom_setsym(&atoms[1], type ? type : gensym(""));
    atom_setobj(&atoms[2], s);
    t_atomarray *array = atomarray_new(3, atoms);
    if (!array) {
        object_free(s);
        return ZOL_ERR_NONE;
    }
    // The array owns the string from here on.
    atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
    t_atom value;
    atom_setobj(&value, array);
    dictionary_appendatom_flags(d, key, &value, 0);
    return ZOL_ERR_NONE;
}

t_zol_err atomarray_decodebinarydata(t_atomarray *x, char **bytes, t_ptr_size *count,
                                     t_symbol **type) noexcept
{
    // -1, not -2, for a null argument: the decoder answers 0 or -1, as documented.
    if (!x || !bytes || !count || !type) return ZOL_ERR_GENERIC;
    *bytes = nullptr;
    *count = 0;
    *type = nullptr;
    const auto &table = decoding_table();

    t_atom_long ac = 0;
    t_atom *av = nullptr;
    object_method(x, gensym("getatoms"), &ac, &av);
    // All three atoms are read below, so a shorter array is refused here.
    if (ac < 3 || !av) return ZOL_ERR_GENERIC;
    t_atom_long n = atom_getlong(&av[0]);
    if (n <= 0) return ZOL_ERR_GENERIC;
    const char *text = nullptr;
    if (atom_gettype(&av[2]) == atomtype_obj && atom_getobj(&av[2])) {
        text = static_cast<const char *>(object_method(atom_getobj(&av[2]), gensym("getptr")));
    } else if (atom_gettype(&av[2]) == atomtype_sym) {
        // A typed read of the dictionary turns the stored string into a symbol for good.
        text = atom_getsym(&av[2])->s_name;
    } else {
        return ZOL_ERR_GENERIC;
    }
    size_t size = static_cast<size_t>(n);
    auto *block = reinterpret_cast<unsigned char *>(sysmem_newptrclear(size));
    if (!block) return ZOL_ERR_GENERIC;
    for (size_t i = 0; text && text[i]; ++i) {
        uint8_t value = table[static_cast<unsigned char>(text[i])];
        if (value == invalid) {
            sysmem_freeptr(block);
            return ZOL_ERR_GENERIC;
        }
        if (i * 6 / 8 >= size) continue;
        put_group(block, size, i, value);
    }
    *bytes = reinterpret_cast<char *>(block);
    *count = size;
    *type = atom_getsym(&av[1]);
    return ZOL_ERR_NONE;
}

t_zol_err memory_md5hex(const void *bytes, t_ptr_size count, char **text) noexcept
{
    if (!count || !text || !bytes) return ZOL_ERR_GENERIC;
    juce::String hex = juce::MD5(bytes, static_cast<size_t>(count)).toHexString();
    auto *out = static_cast<char *>(sysmem_newptr(33));
    if (!out) return ZOL_ERR_GENERIC;
    std::memcpy(out, hex.toRawUTF8(), 32);
    out[32] = '\0';
    *text = out;
    return ZOL_ERR_NONE;
}

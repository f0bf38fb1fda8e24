// SPDX-License-Identifier: GPL-3.0-or-later
/* The converter between named encodings, class "charset_converter" in "nobox". A converter
   holds the numbers of its two encodings and turns bytes of one into a new block of the other
   through UTF-16 units, the way the system converters work: decode, then encode. Mac Roman is
   converted by the runtime's own table; the other encodings by the platform. The encoding
   names are symbols made once, so they compare by identity. */
#include "kernel/files/io/charset_internal.h"

#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "platform/charset_os.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Tells the converter's own Mac Roman path apart from the platform's: decode and encode test for
// this number first and never pass it to the os_charset calls.
enum { MACROMAN = 2 };

struct Converter {
    t_object ob;
    uint32_t source;       /* encoding number of the input */
    uint32_t destination;  /* encoding number of the output */
};

// Null until charset_initclass has registered the class; converter_new allocates its objects from
// it.
t_class *converter_class = nullptr;

struct Name { const char *name; uint32_t number; };
// A number of 0 doubles as "not found", so "binary" is refused by converter_new just like an
// unknown name. "utf-16" shares the big-endian entry's number.
const Name converter_names[] = {
    {"utf-8", 65001}, {"utf-16", 1201}, {"utf-16be", 1201}, {"utf-16le", 1200},
    {"iso-8859-1", 28591}, {"us-ascii", 20127}, {"ms-ansi", 1252}, {"macroman", MACROMAN},
    {"shift_jis", 932}, {"binary", 0},
};

uint32_t number_of(t_symbol *name)
{
    if (!name) return 0;
    for (const Name &known : converter_names) {
        if (gensym(known.name) == name) return known.number;
    }
    return 0;
}

// Works in two passes: with a null out it only reports the units needed and ignores capacity, with
// a buffer it fills it. Returns 0 on success. The Mac Roman branch needs no scan to size, since 5
// bytes give 5 units.
int32_t decode(uint32_t codepage, const char *bytes, size_t length, char16_t *out,
               size_t capacity, size_t *units)
{
    if (codepage != MACROMAN) return os_charset_decode(codepage, bytes, length, out, capacity,
                                                       units);
    *units = length;  // one unit a byte
    if (!out) return 0;
    if (capacity < length) return -1;
    for (size_t i = 0; i < length; i++) out[i] = charset_macroman_unit(bytes[i]);
    return 0;
}

// The reverse of decode, with the same null-out sizing pass. For Mac Roman that pass still looks
// up every unit, so text it cannot hold fails before an output block is allocated.
int32_t encode(uint32_t codepage, const char16_t *units, size_t count, char *out,
               size_t capacity, size_t *bytes)
{
    if (codepage != MACROMAN) return os_charset_encode(codepage, units, count, out, capacity,
                                                       bytes);
    *bytes = count;
    for (size_t i = 0; i < count; i++) {
        int32_t byte = charset_macroman_byte(units[i]);
        if (byte < 0) return -1;  // no such character in Mac Roman
        if (out) {
            // Checked only when writing; the sizing pass comes with a capacity of 0.
            if (i >= capacity) return -1;
            out[i] = static_cast<char>(byte);
        }
    }
    return 0;
}

void *converter_new(t_symbol *source, t_symbol *destination) noexcept
{
    uint32_t from = number_of(source);
    uint32_t to = number_of(destination);
    if (!from || !to) {
        error("charset: could not create new converter (bad or no character set supplied)");
        return nullptr;
    }
    auto *x = static_cast<Converter *>(object_alloc(converter_class));
    if (!x) return nullptr;
    x->source = from;
    x->destination = to;
    return x;
}

// The object owns nothing beyond its two numbers, so there is nothing to release.
void converter_free(Converter *) noexcept
{
}

// Sizes and fills the UTF-16 buffer, then sizes and fills the output. Mac Roman "café" is 4 bytes,
// becomes 4 units in an 8-byte buffer, and leaves as 5 bytes of UTF-8. Empty input is an error,
// and out and outlength are written only on success.
t_zol_err converter_convert(Converter *x, const char *bytes, t_ptr_int length, char **out,
                            int32_t *outlength) noexcept
{
    if (!x || !bytes || length <= 0 || !out || !outlength || !x->source || !x->destination)
        return ZOL_ERR_GENERIC;
    const size_t count = static_cast<size_t>(length);
    size_t units = 0;
    if (decode(x->source, bytes, count, nullptr, 0, &units) != 0 || units == 0) {
        error("charset: error getting wide character buffer size");
        return ZOL_ERR_GENERIC;
    }
    auto *wide = reinterpret_cast<char16_t *>(sysmem_newptr(units * sizeof(char16_t)));
    if (!wide) {
        error("charset: memory error allocating wide character buffer");
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    size_t decoded = 0;
    if (decode(x->source, bytes, count, wide, units, &decoded) != 0) {
        error("charset: error converting string to wide character buffer");
        sysmem_freeptr(wide);
        return ZOL_ERR_GENERIC;
    }
    size_t size = 0;
    // The length is answered as an int32_t, so a larger result is refused before the cast below
    // could cut it.
    if (encode(x->destination, wide, decoded, nullptr, 0, &size) != 0 || size == 0 ||
        size > INT32_MAX) {
        error("charset: error getting multibyte character buffer size");
        sysmem_freeptr(wide);
        return ZOL_ERR_GENERIC;
    }
    char *block = sysmem_newptr(size);
    if (!block) {
        error("charset: memory error allocating multibyte character buffer");
        sysmem_freeptr(wide);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    size_t written = 0;
    if (encode(x->destination, wide, decoded, block, size, &written) != 0) {
        error("charset: error converting wide string to multibyte character buffer");
        sysmem_freeptr(block);
        sysmem_freeptr(wide);
        return ZOL_ERR_GENERIC;
    }
    // Only the UTF-16 buffer ends here; the output block passes to the caller, who must release it
    // with sysmem_freeptr.
    sysmem_freeptr(wide);
    *out = block;
    *outlength = static_cast<int32_t>(written);
    return ZOL_ERR_NONE;
}

}  // namespace

void charset_initclass(void) noexcept
{
    for (const Name &known : converter_names) gensym(known.name);
    gensym("convert");
    gensym("charset_converter");
    // The pointer is set last, after registration, so a failed class_new leaves it null and a
    // later call tries again.
    if (converter_class) return;
    t_class *c = class_new("charset_converter", as_method(converter_new),
                           as_method(converter_free), sizeof(Converter), nullptr, ZOL_ARG_CANT,
                           0);
    if (!c) return;
    class_addcodemethod(c, as_method(answer_word<converter_convert, Converter *, const char *,
                                                 t_ptr_int, char **, int32_t *>),
                        "convert");
    class_register(gensym("nobox"), c);
    converter_class = c;
}

// Registers the class first if need be, unlike charset_convert, which fails when the class is not
// there yet.
t_object *charset_converter_new(t_symbol *source, t_symbol *destination) noexcept
{
    charset_initclass();
    return static_cast<t_object *>(
        object_new(gensym("nobox"), gensym("charset_converter"), source, destination));
}

// One conversion through a temporary converter object, with the result ending in a zero byte that
// outlength counts. The 5 bytes of UTF-8 for "café" come back as 6; input that already carried its
// terminator gets no second one.
t_zol_err charset_convert(t_symbol *source, const char *bytes, t_atom_long length,
                          t_symbol *destination, char **out, t_atom_long *outlength) noexcept
{
    // Cleared before any check, so every failure leaves the caller with null and 0.
    if (out) *out = nullptr;
    if (outlength) *outlength = 0;
    if (!source || !destination || !bytes || !out) return ZOL_ERR_GENERIC;
    if (!class_findbyname(gensym("nobox"), gensym("charset_converter"))) return ZOL_ERR_GENERIC;
    t_object *converter = static_cast<t_object *>(
        object_new(gensym("nobox"), gensym("charset_converter"), source, destination));
    if (!converter) return ZOL_ERR_GENERIC;
    char *block = nullptr;
    int32_t size = 0;
    // A null outlength is handed on as null, which converter_convert refuses, so such a call ends
    // in an error before the length is stored below.
    int32_t *size_out = outlength ? &size : nullptr;
    // The message answers a pointer-sized word, which is narrowed back to the error code here.
    auto result = static_cast<t_zol_err>(reinterpret_cast<t_ptr_int>(
        object_method(converter, gensym("convert"), bytes,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(length)), &block,
                      size_out)));
    // Freed before the result is looked at, so no return below can leak it; the block is separate
    // memory and outlives it.
    object_free(converter);
    if (result != ZOL_ERR_NONE) return result;
    if (!block) return ZOL_ERR_GENERIC;
    if (size == 0 || block[size - 1] != '\0') {
        auto *grown = static_cast<char *>(
            sysmem_resizeptr(block, static_cast<t_ptr_size>(size) + 1));
        // A failed resize leaves the old block allocated and still owned here, so it must be freed
        // before returning.
        if (!grown) {
            sysmem_freeptr(block);
            return ZOL_ERR_OUT_OF_MEMORY;
        }
        block = grown;
        block[size++] = '\0';
    }
    *out = block;
    *outlength = size;
    return ZOL_ERR_NONE;
}

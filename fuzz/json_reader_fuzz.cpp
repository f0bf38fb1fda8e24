// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the JSON reader, and the writer on whatever it reads. Besides crashes, sanitizer
   reports and leaks it checks two laws: a failed parse leaves an error text, and what parses,
   written, read and written again gives the same bytes. Only a document holding an infinity
   or NaN may change at its first writing, as those become zero; it is a fixed point after. */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_start.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_json.h"
#include "zol_sysmem.h"

namespace {

bool nonfinite(const t_atom &a) noexcept;

void *entry_nonfinite(t_dictionary_entry *e, bool *found) noexcept
{
    t_atom value;
    dictionary_entry_getvalue(e, &value);
    if (nonfinite(value)) *found = true;
    return nullptr;
}

/* Whether a parsed value holds an infinity or NaN anywhere (nesting is bounded by the reader). */
bool nonfinite(const t_atom &a) noexcept
{
    if (a.a_type == atomtype_float) return !std::isfinite(a.a_w.w_float);
    if (a.a_type != atomtype_obj || !a.a_w.w_obj) return false;
    t_symbol *kind = object_classname(a.a_w.w_obj);
    bool found = false;
    if (kind == gensym("dictionary")) {
        auto walk = reinterpret_cast<void (*)(void)>(&entry_nonfinite);
        dictionary_funall(reinterpret_cast<t_dictionary *>(a.a_w.w_obj),
                          reinterpret_cast<method>(walk), &found);
    } else if (kind == gensym("atomarray")) {
        t_atom_long n = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(a.a_w.w_obj), &n, &atoms);
        for (t_atom_long i = 0; i < n && !found; ++i) found = nonfinite(atoms[i]);
    }
    return found;
}

/* The document's JSON text, or "" when it does not parse; exact tells whether writing it kept
   every value as read. */
std::string round(void *reader, const std::string &text, bool *exact = nullptr)
{
    t_atom result{};
    if (object_method(reader, gensym("parse_len"), text.data(),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(text.size())), &result)) {
        char error[256] = "";
        object_method(reader, gensym("errorstring"), nullptr, error);
        if (!error[0] || !std::strcmp(error, "error: none")) std::abort();
        return "";
    }
    void *writer = jsonwriter_new();
    const bool dictionary = result.a_type == atomtype_obj &&
                            object_classname(result.a_w.w_obj) == gensym("dictionary");
    if (dictionary) {
        object_method(writer, gensym("writedictionary"), result.a_w.w_obj);
    } else {
        object_method(writer, gensym("writeatom"), &result);
    }
    t_handle h = nullptr;
    object_method(writer, gensym("getoutput"), &h);
    std::string out = h ? *h : "";
    if (exact) *exact = !nonfinite(result);
    object_free(writer);
    object_free(result.a_w.w_obj);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_kernel();
    void *reader = jsonreader_new();
    bool exact = true;
    const std::string once =
        round(reader, std::string(reinterpret_cast<const char *>(data), size), &exact);
    if (!once.empty()) {
        const std::string twice = round(reader, once);
        if (twice.empty() || (exact && twice != once)) std::abort();
        if (round(reader, twice) != twice) std::abort();
    }
    object_free(reader);
    return 0;
}

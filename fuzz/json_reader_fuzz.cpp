// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the JSON reader, and the writer on whatever it reads. Besides crashes, sanitizer
   reports and leaks it checks two laws: a failed parse leaves an error text, and a document
   written once is a fixed point: read and written again it gives the same bytes (the first
   writing may still change a text, as infinities become zero). */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_start.h"
#include "zol_json.h"
#include "zol_sysmem.h"

namespace {

/* The document's JSON text, or "" when it does not parse. */
std::string round(void *reader, const std::string &text)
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
    object_free(writer);
    object_free(result.a_w.w_obj);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_kernel();
    void *reader = jsonreader_new();
    const std::string once = round(reader, std::string(reinterpret_cast<const char *>(data), size));
    if (!once.empty()) {
        const std::string twice = round(reader, once);
        if (twice.empty() || round(reader, twice) != twice) std::abort();
    }
    object_free(reader);
    return 0;
}

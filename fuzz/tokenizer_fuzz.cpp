// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the message text readers: both tokenizers with every flag, atoms_fromtext into a small
   array, box text, and the writer. Besides crashes and sanitizer reports it checks one law of
   the text form: text written from a binbuf reads back as atoms that write the same text. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_start.h"
#include "zol_binbuf.h"

namespace {

std::string written(t_binbuf *b)
{
    t_handle h = sysmem_newhandle(0);
    t_ptr_size size = 0;
    std::string text;
    if (h && binbuf_totext(b, h, &size) == 0) text.assign(*h, size);
    sysmem_freehandle(h);
    return text;
}

void read_with_flags(const std::string &text, int32_t flags)
{
    static char token[ZOL_READATOM_TOKEN_SIZE];
    char *p = const_cast<char *>(text.data());
    t_atom_long position = 0;
    t_atom a;
    while (readatom_flags(token, &p, &position, static_cast<t_atom_long>(text.size()), &a,
                          flags)) {
        if (a.a_type == atomtype_obj) object_free(a.a_w.w_obj);  // long words: string objects
        if (position > static_cast<t_atom_long>(text.size())) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_kernel();
    if (size == 0) return 0;
    const int32_t choice = data[0];
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    int32_t classic = readatom_setclassic(choice & 1);

    t_binbuf *b = binbuf_new();
    char *p = text.data();
    binbuf_text(b, &p, static_cast<t_atom_long>(text.size()));
    std::string once = written(b);
    char *q = once.data();
    binbuf_text(b, &q, static_cast<t_atom_long>(once.size()));
    std::string twice = written(b);
    // Only the current tokenizer promises to read the writer's text back as the same atoms.
    if (!(choice & 1) && once != twice) std::abort();
    binbuf_addtext(b, &p, static_cast<t_atom_long>(text.size()));
    object_free(b);

    read_with_flags(text, (choice >> 1) & (ZOL_READATOM_NOCOMMA | ZOL_READATOM_NOSEMI |
                                           ZOL_READATOM_LONGWORDS));

    std::string terminated = text.substr(0, std::strlen(text.c_str()));
    t_atom small[4];
    int32_t room = 1 + ((choice >> 4) & 3);
    atoms_fromtext(terminated.c_str(), &room, small);

    t_atombuf *ab = nullptr;
    atombuf_parsetext(&ab, &p, static_cast<t_atom_long>(text.size()), (choice >> 1) & 3);
    t_handle h = sysmem_newhandle(0);
    t_ptr_size length = 0;
    atombuf_totext_handle(ab, h, &length, (choice >> 1) & 3);
    sysmem_freehandle(h);
    atombuf_free(ab);

    readatom_setclassic(classic);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the dict box through its messages, as a patch would drive it. The first line of the
   input is the boxes' argument text; two boxes are made from it, so a name shares one
   dictionary between them. Every further line is a message: "selector arguments...", to the
   second box when it starts with '>'. Only messages that stay in memory are sent: file reads
   and writes are left out, so the fuzzer never touches the disk. */
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_message.h"
#include "fuzz/support/fuzz_start.h"
#include "zol_atom.h"
#include "zol_binbuf.h"
#include "zol_object.h"

namespace {

constexpr int32_t most_atoms = 64;

bool allowed(t_symbol *selector)
{
    static const char *const names[] = {
        "bang",     "dictionary", "clone",   "clear",       "get",         "set",
        "replace",  "append",     "remove",  "parse",       "setparse",    "contains",
        "getkeys",  "getnames",   "getsize", "gettype",     "push_to_coll", "pull_from_coll",
        "name",     "embed",      "quiet",   "int",         "float",       "list"};
    for (const char *name : names) {
        if (selector == gensym(name)) return true;
    }
    return false;
}

// The atoms of one line of text; 0 when it has none.
int32_t atoms_of(std::string_view line, t_atom *atoms)
{
    std::string text(line);
    int32_t count = most_atoms;
    if (atoms_fromtext(text.c_str(), &count, atoms) != ZOL_ERR_NONE) return 0;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_kernel();
    std::string_view input(reinterpret_cast<const char *>(data), size);
    if (input.find('\0') != std::string_view::npos) return 0;  // texts end at a NUL
    size_t end = input.find('\n');
    std::string_view first = input.substr(0, end);
    t_atom atoms[most_atoms];
    int32_t count = atoms_of(first, atoms);
    auto *one = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("dict"), count, atoms));
    auto *two = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("dict"), count, atoms));
    while (end != std::string_view::npos && one && two) {
        input.remove_prefix(end + 1);
        end = input.find('\n');
        std::string_view line = input.substr(0, end);
        if (!line.empty() && line[0] == '>') fuzz_send_line(two, line.substr(1), allowed);
        else fuzz_send_line(one, line, allowed);
    }
    if (one) object_free(one);
    if (two) object_free(two);
    return 0;
}

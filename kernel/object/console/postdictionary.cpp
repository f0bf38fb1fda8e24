// SPDX-License-Identifier: GPL-3.0-or-later
/* A dictionary as indented text, posted as one console line: an entry per line, "key: value",
   a nested dictionary's entries three blanks further in under "key:". A dictionary may hold
   itself, so the walk stops descending at a fixed depth. */
#include "kernel/object/console/post_internal.h"

#include <cstring>
#include <string>

#include "zol_dictionary.h"
#include "zol_sysmem.h"

namespace {

constexpr int depth_max = 32;

void render(t_dictionary *d, int depth, std::string &out)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return;
    std::string indent(static_cast<size_t>(depth) * 3, ' ');
    for (int32_t i = 0; i < count; ++i) {
        if (!out.empty()) out += '\n';
        out += indent;
        out += keys[i]->s_name;
        out += ':';
        t_object *inner = nullptr;
        if (dictionary_entryisdictionary(d, keys[i]) &&
            dictionary_getdictionary(d, keys[i], &inner) == ZOL_ERR_NONE && inner) {
            if (depth + 1 < depth_max)
                render(reinterpret_cast<t_dictionary *>(inner), depth + 1, out);
            continue;
        }
        int32_t n = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms_ext(d, keys[i], 1, &n, &atoms) != ZOL_ERR_NONE || n < 1) continue;
        char *text = nullptr;
        t_atom_long size = 0;
        if (atom_gettext(n, atoms, &size, &text, 0) == ZOL_ERR_NONE && text) {
            out += ' ';
            out += text;
        }
        sysmem_freeptr(text);
    }
    dictionary_freekeys(d, count, keys);
}

}  // namespace

t_zol_err dictionary_dumptext(t_dictionary *d, char **text) noexcept
{
    if (!text) return ZOL_ERR_INVALID_PTR;
    *text = nullptr;
    if (!d) return ZOL_ERR_INVALID_PTR;
    std::string rendered;
    try {
        render(d, 0, rendered);
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    auto *block = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(rendered.size() + 1)));
    if (!block) return ZOL_ERR_OUT_OF_MEMORY;
    std::memcpy(block, rendered.c_str(), rendered.size() + 1);
    *text = block;
    return ZOL_ERR_NONE;
}

void object_postdictionary(t_object *x, t_dictionary *d) noexcept
{
    char *text = nullptr;
    if (dictionary_dumptext(d, &text) != ZOL_ERR_NONE) return;  // out of memory: no post
    if (*text) object_poststring(x, POST_KIND_POST, POST_FLAGS_DICTIONARY, text);
    sysmem_freeptr(text);
}

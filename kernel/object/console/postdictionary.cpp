// SPDX-License-Identifier: GPL-3.0-or-later
/* A dictionary as indented text, posted as one console line: an entry per line, "key: " and
   its atoms, a nested dictionary's entries three blanks a level further in on the lines after
   "key: ". Lines are built ending in CR, as the text of an atom may hold one too; all become
   LF at the end and the last line loses its end. A dictionary may hold itself, so the walk
   stops descending at a fixed depth. */
#include "kernel/object/console/post_internal.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "zol_dictionary.h"
#include "zol_sysmem.h"

namespace {

constexpr int depth_max = 32;

// The atoms as text with one space between them (a symbol quoted only when it holds a space).
void write_atoms(int32_t count, t_atom *atoms, std::string &out)
{
    char *text = nullptr;
    t_atom_long size = 0;
    if (atom_gettext(count, atoms, &size, &text, 0) == ZOL_ERR_NONE && text) out += text;
    sysmem_freeptr(text);
}

void render(t_dictionary *d, int depth, std::string &out)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < count; ++i) {
        out.append(static_cast<size_t>(depth) * 3, ' ');
        out += keys[i]->s_name;
        out += ": ";
        int32_t n = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms_ext(d, keys[i], 1, &n, &atoms) != ZOL_ERR_NONE || n < 1 ||
            !atoms) {
            out += '\r';
            continue;
        }
        bool nested_last = false;
        for (int32_t at = 0; at < n;) {
            if (atomisdictionary(&atoms[at])) {
                out += '\r';
                if (depth + 1 < depth_max)
                    render(reinterpret_cast<t_dictionary *>(atoms[at].a_w.w_obj), depth + 1, out);
                nested_last = true;
                ++at;
                continue;
            }
            // A run of plain atoms goes out as one text.
            int32_t end = at;
            while (end < n && !atomisdictionary(&atoms[end])) ++end;
            if (at > 0) out += ' ';
            write_atoms(end - at, atoms + at, out);
            nested_last = false;
            at = end;
        }
        if (!nested_last) out += '\r';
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
        std::replace(rendered.begin(), rendered.end(), '\r', '\n');
        while (!rendered.empty() && rendered.back() == '\n') rendered.pop_back();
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

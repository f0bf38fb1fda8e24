// SPDX-License-Identifier: GPL-3.0-or-later
/* The style names a patcher's boxes use, for writing the styles with the patcher. Only the
   patcher's own boxes count: a subpatcher writes itself, with the styles its boxes use. Main
   thread. */
#include "zol_style.h"

#include <new>
#include <unordered_set>
#include <vector>

#include "patcher/boxes/jbox_style.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_sysmem.h"

t_zol_err style_gathernames(t_object *patcher, t_atom_long *count, t_symbol ***names) noexcept
{
    if (!count || !names) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *names = nullptr;
    if (!jpatcher_is(patcher)) return ZOL_ERR_GENERIC;
    t_atom_long n = 0;
    t_atom *boxes = nullptr;
    if (jpatcher_getboxarray(patcher, &n, &boxes) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    t_zol_err err = ZOL_ERR_NONE;
    try {
        std::vector<t_symbol *> found;
        std::unordered_set<t_symbol *> seen;
        for (t_atom_long i = 0; i < n; ++i) {
            t_symbol *style = jbox_get_style(static_cast<t_object *>(atom_getobj(&boxes[i])));
            if (!style || !*style->s_name) continue;
            if (seen.insert(style).second) found.push_back(style);
        }
        if (!found.empty()) {
            auto *block = reinterpret_cast<t_symbol **>(
                sysmem_newptr(static_cast<t_ptr_size>(found.size() * sizeof(t_symbol *))));
            if (!block) throw std::bad_alloc();
            for (size_t i = 0; i < found.size(); ++i) block[i] = found[i];
            *names = block;
            *count = static_cast<t_atom_long>(found.size());
        }
    } catch (const std::bad_alloc &) {
        err = ZOL_ERR_OUT_OF_MEMORY;
    }
    sysmem_freeptr(boxes);
    return err;
}

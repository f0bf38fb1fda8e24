// SPDX-License-Identifier: GPL-3.0-or-later
/* Object boxes of the older text format: a record's x, y, width and font code, then the box
   text, become a box dictionary. Separators and dollar arguments written as symbols are
   turned back into what they were, and other symbols lose their escapes, before the text is
   rendered. Main thread. */
#include <cstdint>
#include <vector>

#include "kernel/data/atoms/binbuf_internal.h"
#include "kernel/data/atoms/textutil_internal.h"
#include "patcher/boxes/objectbox/newobj_internal.h"
#include "zol_atom.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_fontinfo.h"
#include "zol_sysmem.h"

namespace {

void convert(t_atom *a)
{
    if (atom_gettype(a) != atomtype_sym) return;
    t_symbol *s = atom_getsym(a);
    if (s == gensym(";")) {
        a->a_type = atomtype_semi;
        a->a_w.w_long = 0;
    } else if (s == gensym(",")) {
        a->a_type = atomtype_comma;
        a->a_w.w_long = 0;
    } else if (s->s_name[0] == '$') {
        atom_parsedollar(a);
    } else {
        atom_setsym(a, symbol_unescape(s));
    }
}

void store_text(t_dictionary *d, int32_t ac, const t_atom *av)
{
    std::vector<t_atom> atoms(av, av + ac);
    for (t_atom &a : atoms) convert(&a);
    t_atombuf *ab = atombuf_new(ac, atoms.data());
    if (!ab) return;
    t_handle text = sysmem_newhandle(0);
    t_ptr_size size = 0;
    if (text && atombuf_totext_handle(ab, text, &size, 0) == 0 &&
        sysmem_resizehandle(text, size + 1) == ZOL_ERR_NONE) {
        (*text)[size] = '\0';
        if (**text) dictionary_appendstring(d, gensym("text"), *text);
    }
    if (text) sysmem_freehandle(text);
    atombuf_free(ab);
}

}  // namespace

t_zol_err newobj_convertlegacy(t_dictionary *d, t_symbol *kind, int32_t ac, t_atom *av) noexcept
{
    if (!d || ac < 0 || (ac > 0 && !av)) return ZOL_ERR_NONE;
    try {
        if (kind == gensym("newobj")) dictionary_appendlong(d, gensym("donewobj"), 1);
        if (ac >= 3) {
            t_atom rect[4];
            for (int32_t i = 0; i < 3; ++i) atom_setfloat(&rect[i], atom_getfloat(&av[i]));
            atom_setfloat(&rect[3], 0.0);
            dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
        }
        if (ac >= 4) {
            auto code = static_cast<uint32_t>(atom_getlong(&av[3]));
            dictionary_appendsym(d, gensym("fontname"),
                                 fontinfo_getname(static_cast<int16_t>(code >> 16)));
            dictionary_appendfloat(d, gensym("fontsize"),
                                   static_cast<int16_t>(code & 0xffffu));
        }
        if (ac > 4) store_text(d, ac - 4, av + 4);
    } catch (...) {
        // Out of memory: the dictionary keeps what was written.
    }
    return ZOL_ERR_NONE;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Style definitions as a document holds them, for the document tests: one whose only value is
   a "fontsize", and the size a patcher's style of a name holds. */
#pragma once

#include <string>

#include "zol_dictionary.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace style_definitions {

// The JSON text of style name holding fontsize alone, in the order a patcher writes it.
inline std::string style_text(const char *name, double fontsize)
{
    return std::string("{\"name\":\"") + name + "\",\"default\":{\"fontsize\":" +
           std::to_string(fontsize) + "},\"parentstyle\":\"\",\"multi\":0}";
}

// A new dictionary of that text; the caller frees it.
inline t_dictionary *style_definition(const char *name, double fontsize)
{
    return dictionary_fromjsontext(style_text(name, fontsize).c_str());
}

// The "fontsize" the style name that patcher sees holds itself; -1 when it sees none, -2 when
// the style holds no size.
inline double style_size(t_object *patcher, t_symbol *name)
{
    t_object *style = style_find(patcher, name);
    if (!style) return -1;
    int32_t n = 0;
    t_atom *av = nullptr;
    double size = -2;
    if (style_getvalue(style, gensym("fontsize"), nullptr, nullptr, &n, &av, nullptr) ==
            ZOL_ERR_NONE &&
        n == 1)
        size = atom_getfloat(av);
    sysmem_freeptr(av);
    return size;
}

}  // namespace style_definitions

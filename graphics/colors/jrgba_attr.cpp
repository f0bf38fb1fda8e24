// SPDX-License-Identifier: GPL-3.0-or-later
/* The setters of colour attributes. A colour attribute either stands for a styled attribute
   (its "alias" or "stylealias" names it, and setting it sets that one, so styles see the
   change) or is four doubles at an offset in the object, which the attribute object reports
   when sent "getoffset". Values are stored as given: no clamping. Main thread. */
#include <cstddef>
#include <cstring>

#include "zol_attr.h"
#include "zol_jgraphics.h"

namespace {

// The symbol held by attribute's own attribute name, or null.
t_symbol *symbol_of(t_object *attribute, t_symbol *name)
{
    return attribute && object_attr_get(attribute, name) ? object_attr_getsym(attribute, name)
                                                         : nullptr;
}

}  // namespace

t_zol_err jgraphics_attr_setrgba(void *x, t_object *attr, int32_t ac, t_atom *av) noexcept
{
    static t_symbol *const alias = gensym("alias");
    static t_symbol *const style = gensym("style");
    t_symbol *aliased = symbol_of(attr, alias);
    if (x && aliased) {
        t_object *other = object_attr_get(x, aliased);
        if (other && object_attr_get(other, style))
            return object_attr_setvalueof(x, aliased, ac, av);
    }
    if (!x || !attr) return ZOL_ERR_NONE;
    auto offset = reinterpret_cast<intptr_t>(object_method(attr, gensym("getoffset")));
    if (offset <= 0) return ZOL_ERR_NONE;
    double channels[4] = {0.0, 0.0, 0.0, 1.0};
    for (int32_t i = 0; i < 4 && i < ac && av; ++i) channels[i] = atom_getfloat(av + i);
    std::memcpy(static_cast<char *>(x) + offset, channels, sizeof channels);
    return ZOL_ERR_NONE;
}

t_zol_err jgraphics_attr_setrgb_alias(void *x, t_object *attr, int32_t ac, t_atom *av) noexcept
{
    static t_symbol *const stylealias = gensym("stylealias");
    static t_symbol *const attrname = gensym("attrname");
    t_atom rgba[4];
    for (int32_t i = 0; i < 3; ++i) {
        double v = i < ac && av ? static_cast<double>(atom_getlong(av + i)) / 255.0 : 0.0;
        atom_setfloat(rgba + i, v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v);
    }
    atom_setfloat(rgba + 3, 1.0);
    t_symbol *target = symbol_of(attr, stylealias);
    if (x && target && target != attrname && target != gensym(""))
        return object_attr_setvalueof(x, target, 4, rgba);
    return jgraphics_attr_setrgba(x, attr, 4, rgba);
}

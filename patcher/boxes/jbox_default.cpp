// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether a saved entry may leave an attribute out because it is at its default. A value
   served by the style counts as default until it is set on the box itself, since the style
   gives it back on load; an attribute whose default lives in the object-defaults store asks
   that store; otherwise the value must equal the attribute's "default" atom by atom. An
   attribute without any default is never at it, so it is always written. Main thread. */
#include "app/prefs/defaults_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

// Every saved box asks for these for each of its saved attributes: interned once.
struct Names {
    t_symbol *style = gensym("style");
    t_symbol *parentstyle = gensym("parentstyle");
    t_symbol *stylealias = gensym("stylealias");
    t_symbol *defaultname = gensym("defaultname");
    t_symbol *default_ = gensym("default");
};

const Names &names()
{
    static const Names made;
    return made;
}

bool served_by_style(t_object *x, t_symbol *name)
{
    const Names &k = names();
    if (name == k.style || name == k.parentstyle) return false;
    return object_attr_isstylebound(x, name) && !object_attr_islocal(x, name);
}

// The attributes of the attribute are read from the attribute found once.
bool alias_not_local(t_object *x, t_object *attribute)
{
    t_symbol *alias = object_attr_getsym(attribute, names().stylealias);
    return alias && *alias->s_name && !object_attr_islocal(x, alias);
}

bool equals_default(t_object *x, t_symbol *name, t_object *attribute)
{
    int32_t dn = 0, vn = 0;
    t_atom *dv = nullptr, *vv = nullptr;
    bool same = false;
    if (object_attr_getvalueof(attribute, names().default_, &dn, &dv) == ZOL_ERR_NONE &&
        dn > 0 && object_attr_getvalueof(x, name, &vn, &vv) == ZOL_ERR_NONE && vn == dn) {
        same = true;
        for (int32_t i = 0; i < vn && same; ++i) same = atom_equal(&dv[i], &vv[i]) != 0;
    }
    sysmem_freeptr(dv);
    sysmem_freeptr(vv);
    return same;
}

}  // namespace

int32_t jbox_isdefaultattribute(void *box, t_symbol *name) noexcept
{
    auto *x = static_cast<t_object *>(box);
    t_object *attribute = x && name ? object_attr_get(x, name) : nullptr;
    if (!attribute) return 0;
    if (served_by_style(x, name) || alias_not_local(x, attribute)) return 1;
    if (object_attr_get(attribute, names().defaultname)) return defaults_attr_isdefault(x, name);
    return equals_default(x, name, attribute) ? 1 : 0;
}

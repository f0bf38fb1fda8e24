// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether a saved entry may leave an attribute out because it is at its default. A value
   served by the style counts as default until it is set on the box itself, since the style
   gives it back on load; an attribute whose default lives in the object-defaults store asks
   that store; otherwise the value must equal the attribute's "default" atom by atom. An
   attribute without any default is never at it, so it is always written. Main thread. */
#include "app/prefs/defaults_internal.h"
#include "patcher/boxes/jbox_save_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

struct Names {
    t_symbol *style = gensym("style");
    t_symbol *parentstyle = gensym("parentstyle");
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

bool alias_not_local(t_object *x, const jbox_default_facts &f)
{
    return f.stylealias && *f.stylealias->s_name && !object_attr_islocal(x, f.stylealias);
}

bool equals_default(t_object *x, t_symbol *name, const jbox_default_facts &f,
                    jbox_attribute_value &v)
{
    if (f.value.empty()) return false;
    jbox_attribute_read(x, name, v);
    bool same = v.err == ZOL_ERR_NONE && static_cast<size_t>(v.count) == f.value.size();
    for (int32_t i = 0; i < v.count && same; ++i) same = atom_equal(&f.value[i], &v.atoms[i]) != 0;
    return same;
}

}  // namespace

jbox_attribute_value::~jbox_attribute_value()
{
    sysmem_freeptr(atoms);
}

void jbox_attribute_read(t_object *x, t_symbol *name, jbox_attribute_value &value) noexcept
{
    if (value.read) return;
    value.read = true;
    value.err = object_attr_getvalueof(x, name, &value.count, &value.atoms);
}

bool jbox_attribute_atdefault(t_object *x, t_symbol *name, t_object *attribute,
                              jbox_attribute_value *value) noexcept
{
    if (!x || !name || !attribute) return false;
    if (served_by_style(x, name)) return true;
    // The attribute's own attributes, read once over a patcher's write.
    jbox_default_facts scratch;
    const jbox_default_facts &f = jbox_attribute_defaults(attribute, scratch);
    if (alias_not_local(x, f)) return true;
    if (f.defaultname) return defaults_attr_isdefault(x, name) != 0;
    jbox_attribute_value local;
    return equals_default(x, name, f, value ? *value : local);
}

int32_t jbox_isdefaultattribute(void *box, t_symbol *name) noexcept
{
    auto *x = static_cast<t_object *>(box);
    t_object *attribute = x && name ? object_attr_get(x, name) : nullptr;
    return jbox_attribute_atdefault(x, name, attribute) ? 1 : 0;
}

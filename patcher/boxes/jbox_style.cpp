// SPDX-License-Identifier: GPL-3.0-or-later
/* The name of the style a box uses: the box's "style" attribute when its class has one,
   otherwise an entry in the box's own table, so boxes that use no style carry nothing. It is
   read from the box dictionary's "style" when the box is made and saved in the box entry only
   when set. The document looks a clashing style definition up by this name. Main thread. */
#include "patcher/boxes/jbox_internal.h"

#include "zol_attr.h"
#include "zol_linklist.h"

namespace {

t_symbol *style_key()
{
    static t_symbol *const key = gensym("##boxstyle##");
    return key;
}

t_symbol *style_attribute()
{
    static t_symbol *const name = gensym("style");
    return name;
}

}  // namespace

void jbox_style_fromdictionary(t_object *box, t_dictionary *d) noexcept
{
    t_symbol *name = nullptr;
    if (d && dictionary_getsym(d, style_attribute(), &name) == ZOL_ERR_NONE && name &&
        *name->s_name)
        jbox_set_style(box, name);
}

t_symbol *jbox_get_style(t_object *box) noexcept
{
    static t_symbol *const none = gensym("");  // every box saved asks
    if (!box) return none;
    if (object_attr_get(box, style_attribute())) {
        t_symbol *name = object_attr_getsym(box, style_attribute());
        return name ? name : none;
    }
    t_object *name = nullptr;
    if (object_obex_lookup(box, style_key(), &name) != ZOL_ERR_NONE || !name) return none;
    return reinterpret_cast<t_symbol *>(name);
}

void jbox_set_style(t_object *box, t_symbol *name) noexcept
{
    if (!box) return;
    if (object_attr_get(box, style_attribute())) {
        object_attr_setsym(box, style_attribute(), name ? name : gensym(""));
        return;
    }
    bool none = !name || !*name->s_name;
    object_obex_storeflags(box, style_key(), none ? nullptr : reinterpret_cast<t_object *>(name),
                           ZOL_OBJ_FLAG_DATA);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Styles a document brings that clash with a style already registered under the same name:
   each is kept in one process-wide table (made on first use, never freed before quit) under
   its name, so that the boxes naming it can be given that style, registered for their patcher
   by the style service under a name of its own. Main thread. */
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/messages/jpatcher_small_internal.h"

#include "patcher/boxes/jbox_internal.h"
#include "zol_hashtab.h"
#include "zol_style.h"

namespace {

t_hashtab *clashing_table(bool make)
{
    static t_hashtab *table = nullptr;
    if (!table && make) table = hashtab_new(5);
    return table;
}

}  // namespace

void jpatcher_readstyles(t_object *patcher, t_dictionary *p, int32_t *clashed) noexcept
{
    if (!jpatcher_is(patcher) || !p) return;
    jpatcher_each_dictionary(p, "styles", [&](t_dictionary *style) {
        if (style_register(patcher, style) != 1) return false;
        t_symbol *name = nullptr;
        dictionary_getsym(style, gensym("name"), &name);
        t_hashtab *table = clashing_table(true);
        t_dictionary *copy = table && name ? dictionary_clone(style) : nullptr;
        if (!copy) return false;
        hashtab_delete(table, name);  // a later clash of the same name replaces the earlier
        if (hashtab_store(table, name, reinterpret_cast<t_object *>(copy)) != ZOL_ERR_NONE) {
            object_free(copy);
            return false;
        }
        if (clashed) *clashed = 1;
        return false;
    });
}

t_dictionary *jpatcher_clashingstyle(t_symbol *name) noexcept
{
    t_hashtab *table = clashing_table(false);
    t_object *style = nullptr;
    if (!table || !name || hashtab_lookup(table, name, &style) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_dictionary *>(style);
}

void jbox_applyclashingstyle(t_object *patcher, t_object *box) noexcept
{
    if (!jbox_is(box)) return;
    t_symbol *style = jbox_get_style(box);
    if (!style || !*style->s_name) return;
    t_dictionary *stored = jpatcher_clashingstyle(style);
    if (!stored) return;
    if (t_symbol *own = style_register_renamed(patcher, style, stored))
        jbox_set_style(box, own);
}

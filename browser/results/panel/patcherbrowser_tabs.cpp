// SPDX-License-Identifier: GPL-3.0-or-later
/* The panel's filter tabs: choosing a tab and subcategory (the owner's filter dictionary for
   them becomes the panel's), the tab state saved per category in the process-wide saved tab
   states and restored when a panel of that category opens again, and the subcategory menu of
   a tab. Main thread. */
#include <cstdio>
#include <string>

#include "browser/results/panel/patcherbrowser_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jpopupmenu.h"

namespace {
namespace patcherbrowser_tabs_local {

std::string state_key(t_patcherbrowser *x)
{
    char key[512];
    // For the category "browser_audio" the key is "patcherbrowser_browser_audio_selectedtab", so
    // panels of one category share one saved state.
    std::snprintf(key, sizeof key, "patcherbrowser_%s_%s", x->category->s_name, "selectedtab");
    return key;
}

t_dictionary *tab_dictionary(t_patcherbrowser *x, t_atom_long index)
{
    t_atom_long n = 0;
    t_atom *av = patcherbrowser_arrayatoms(x->tabs, "tabs", &n);
    // Index -1, the value for no chosen tab, gives null here just as one past the end does.
    if (!av || index < 0 || index >= n || atom_gettype(av + index) != atomtype_obj) return nullptr;
    auto *d = static_cast<t_object *>(atom_getobj(av + index));
    return d && !object_isnogood(d) && object_classname(d) == gensym("dictionary")
               ? reinterpret_cast<t_dictionary *>(d)
               : nullptr;
}

t_symbol *label_of(t_dictionary *tab)
{
    t_symbol *s = nullptr;
    if (!tab || dictionary_getsym(tab, gensym("label"), &s) != ZOL_ERR_NONE || !s) return gensym("");
    return s;
}

}  // namespace patcherbrowser_tabs_local
}  // namespace

void patcherbrowser_savetabstate(t_patcherbrowser *x) noexcept
{
    using namespace patcherbrowser_tabs_local;
    t_dictionary *states = patcherbrowser_tabstates();
    if (!states || !x->filter) return;
    // The state is a copy, so the keys added below do not reach the filter the panel goes on
    // using, and the state outlives that filter.
    t_dictionary *copy = dictionary_clone(x->filter);
    if (!copy) return;
    // What a restore reads, where the owner's dictionary does not say it itself.
    dictionary_appendsym(copy, gensym("filter"), x->searchtext);
    t_dictionary *tab = tab_dictionary(x, x->tab);
    // A "category" already in the owner's filter wins; the tab's label only fills the gap. The
    // same holds for "subcategory" below.
    if (tab && !dictionary_hasentry(copy, gensym("category")))
        dictionary_appendsym(copy, gensym("category"), label_of(tab));
    t_atom_long n = 0;
    t_atom *subs = patcherbrowser_arrayatoms(tab, "subcategories", &n);
    if (subs && x->subcategory >= 0 && x->subcategory < n &&
        !dictionary_hasentry(copy, gensym("subcategory")))
        dictionary_appendsym(copy, gensym("subcategory"),
                             patcherbrowser_atomtext(subs + x->subcategory));
    // On success the saved states own the copy, so it is freed here only when they did not take
    // it.
    if (dictionary_appenddictionary(states, gensym(state_key(x).c_str()),
                                    reinterpret_cast<t_object *>(copy)) != ZOL_ERR_NONE)
        object_free(copy);
}

void patcherbrowser_choosetab(t_patcherbrowser *x, t_atom_long tab, t_atom_long subcategory) noexcept
{
    x->tab = tab;
    // A selected tab's text includes its subcategory, so that row is repainted when the
    // subcategory changes, even if the tab stays the same.
    if (subcategory != x->subcategory) {
        x->subcategory = subcategory;
        if (x->tabbox) object_method(x->tabbox, gensym("repaintrow"), t_ptr_int(tab));
    }
    if (patcherbrowser_ownerhas(x, "ouc_dictionary")) {
        t_dictionary *d = nullptr;
        object_method(x->owner, gensym("ouc_dictionary"), t_ptr_int(tab), t_ptr_int(subcategory),
                      &d);
        // An owner may return the dictionary the panel already holds; freeing it then would leave
        // the filter pointing at freed memory. If the owner returns none, the former filter stays
        // in force.
        if (d && d != x->filter) {
            if (x->filter) object_free(x->filter);
            x->filter = d;  // the owner's new dictionary is the panel's now
        }
    }
    // Saved after tab, subcategory and filter have all been updated, as the saved state is built
    // from the three together.
    patcherbrowser_savetabstate(x);
    patcherbrowser_sendquery(x);
}

bool patcherbrowser_restoretabstate(t_patcherbrowser *x) noexcept
{
    using namespace patcherbrowser_tabs_local;
    t_dictionary *states = patcherbrowser_tabstates();
    t_object *found = nullptr;
    if (!states ||
        dictionary_getdictionary(states, gensym(state_key(x).c_str()), &found) != ZOL_ERR_NONE ||
        !found)
        return false;
    auto *state = reinterpret_cast<t_dictionary *>(found);
    t_symbol *filter = nullptr;
    // The search text is restored on its own, so it comes back even when the function then returns
    // false for want of a matching tab.
    if (dictionary_hasentry(state, gensym("filter")) &&
        dictionary_getsym(state, gensym("filter"), &filter) == ZOL_ERR_NONE && filter) {
        t_atom a;
        atom_setsym(&a, filter);
        if (x->field) {
            t_object *field = jbox_get_object(x->field);
            object_method_typed(field ? field : x->field, gensym("set"), 1, &a, nullptr);
        }
        x->searchtext = filter;
    }
    t_symbol *category = nullptr, *subcategory = nullptr;
    if (dictionary_getsym(state, gensym("category"), &category) != ZOL_ERR_NONE) return false;
    // May leave subcategory null. No entry then matches, and position 0 is used, as it is for a
    // subcategory that is no longer in the list.
    dictionary_getsym(state, gensym("subcategory"), &subcategory);
    const t_atom_long count = patcherbrowser_arraycount(x->tabs, "tabs");
    for (t_atom_long i = 0; i < count; ++i) {
        t_dictionary *tab = tab_dictionary(x, i);
        // Equal texts are one and the same symbol, so comparing pointers compares the labels.
        if (label_of(tab) != category) continue;
        t_atom_long n = 0, position = 0;
        t_atom *subs = patcherbrowser_arrayatoms(tab, "subcategories", &n);
        for (t_atom_long j = 0; subs && j < n; ++j)
            if (patcherbrowser_atomtext(subs + j) == subcategory) {
                position = j;
                break;
            }
        // Set before the tab is selected, because tab_itemselected takes the subcategory from
        // here. With subcategories "All", "Loops" and "Hits", a saved "Hits" gives 2; set
        // afterwards, the selection would fall back to 0.
        x->pending = position;
        if (x->tabbox) object_attr_setlong(x->tabbox, gensym("selected"), i);
        return true;
    }
    return false;
}

void patcherbrowser_submenupopup(t_patcherbrowser *x, t_atom_long tab, const t_rect *rect) noexcept
{
    using namespace patcherbrowser_tabs_local;
    if (!rect) return;
    t_atom_long n = 0;
    t_atom *subs = patcherbrowser_arrayatoms(tab_dictionary(x, tab), "subcategories", &n);
    if (!subs || n <= 0) return;
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu) return;
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    // Item numbers start at 1 because a result of 0 means nothing was chosen.
    for (t_atom_long i = 0; i < n; ++i)
        jpopupmenu_additem(menu, int32_t(i + 1), patcherbrowser_atomtext(subs + i)->s_name,
                           nullptr, 0, 0, nullptr);
    // Adding 0.5 and cutting off the fraction rounds to whole pixels: 10.6 becomes 11 and 10.4
    // becomes 10.
    const t_rect at{double(long(rect->x + 0.5)), double(long(rect->y + 0.5)),
                    double(long(rect->width + 0.5)), double(long(rect->height + 0.5))};
    // The popup call returns only when the menu has closed, so the flag is 1 for exactly the time
    // it is open.
    x->submenushowing = 1;
    const int32_t chosen = jpopupmenu_popup_belowrect(menu, at, 0);
    x->submenushowing = 0;
    jpopupmenu_destroy(menu);
    // Back from item number to position: item 3 is subcategory 2. A dismissed menu changes
    // nothing.
    if (chosen > 0) patcherbrowser_choosetab(x, tab, chosen - 1);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Menus a view fills for the window: "listparents", the patchers that hold this view's patcher,
   outermost first, each item's value its distance to the direct parent; "listboxgeneralhelp",
   the general-help entries the help categories give a box. Main thread. */
#include <algorithm>
#include <string>
#include <vector>

#include "app/shell/receiver/helpcategory.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// A bracketed name loses its brackets: "[sub patch]" reads "sub patch".
std::string shown_name(t_object *patcher)
{
    t_symbol *s = object_attr_getsym(patcher, gensym("name"));
    if (!s || !*s->s_name) s = object_attr_getsym(patcher, gensym("title"));
    std::string text = s ? s->s_name : "";
    size_t leading = 0;
    while (leading < text.size() && text[leading] == '[') ++leading;
    text.erase(0, leading);
    text.erase(text.size() - std::min(leading, text.size()));
    return text;
}

// Whether a parent can be brought up: in this least form, any patcher still alive.
bool showable(t_object *patcher)
{
    return patcher && jpatcher_is(patcher);
}

void *view_listparents(PatcherView *x, t_jmenu *menu, t_jcommand *command) noexcept
{
    if (!menu || !x->patcher) return nullptr;
    std::vector<t_object *> chain;  // direct parent first
    for (t_object *p = jpatcher_get_parentpatcher(x->patcher); p && chain.size() < 4096;
         p = jpatcher_get_parentpatcher(p))
        chain.push_back(p);
    if (chain.empty()) {
        jmenu_addenum_item(menu, command, str_tr("Parent"), false, nullptr);
        return nullptr;
    }
    for (size_t i = chain.size(); i-- > 0;) {
        t_jmenuitem *item = nullptr;
        jmenu_addenum_item(menu, command, shown_name(chain[i]).c_str(), showable(chain[i]), &item);
        if (item) item->data = static_cast<t_ptr_int>(i);
    }
    return nullptr;
}

void *view_listboxgeneralhelp(PatcherView *, t_object *box, t_jmenu *menu,
                              t_jcommand *command) noexcept
{
    if (!box || !menu) return nullptr;
    int32_t count = 0;
    t_symbol **texts = nullptr;
    helpcategory_menuitems(box, &count, menu, &texts);
    for (int32_t i = 0; i < count && texts; ++i)
        jmenu_addenum_item(menu, command, texts[i]->s_name, true, nullptr);
    if (texts) sysmem_freeptr(texts);
    return nullptr;
}

}  // namespace

void patcherview_addparentsmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_listparents), "listparents");
    class_addcodemethod(c, as_method(view_listboxgeneralhelp), "listboxgeneralhelp");
}

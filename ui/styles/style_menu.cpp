// SPDX-License-Identifier: GPL-3.0-or-later
/* The style menu: the styles a box or patcher may take, as a popup menu in up to three
   sections (the patcher's own styles, the library's, the factory's) after "No Style", and the
   way back from a chosen item's id to a style name. Each section's names are sorted, so an id
   names the same style as long as the tables stay as they were when the menu was built; an id
   past its list answers nothing rather than a neighbour. Choosing a library style makes it the
   patcher's own first. Greenroom styles are found by name only and never offered. Main
   thread. */
#include "ui/styles/style_sheet.h"

#include <string>

#include "zol_attr.h"
#include "zol_jpopupmenu.h"
#include "zol_style.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

// Named: the unity build joins this file with others of the folder.
namespace style_menu_local {

constexpr int32_t no_style_id = 1;
constexpr int32_t local_ids = 2000;
constexpr int32_t library_ids = 4000;
constexpr int32_t factory_ids = 6000;

// Sorted names of one section, freed with the list.
struct Names {
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    Names() = default;
    ~Names() { sysmem_freeptr(names); }
    Names(const Names &) = delete;
    Names &operator=(const Names &) = delete;
    t_symbol *at(t_atom_long i) const { return i >= 0 && i < count ? names[i] : nullptr; }
};

enum Section { local_section, library_section, factory_section };

void list_section(Section section, t_object *object, Names &out)
{
    if (section == local_section) {
        if (object) style_listnames(object, &out.count, &out.names);
    } else if (section == library_section) {
        style_listnames(nullptr, &out.count, &out.names);
    } else {
        style_listtable(1, &out.count, &out.names);
    }
}

const char *translated(const char *text)
{
    return symbol_tr(gensym(text))->s_name;
}

// Rows as the menu counts them: every item, separator and header is one.
struct Builder {
    t_jpopupmenu *menu;
    t_symbol *current;
    int32_t base;
    int32_t rows = 0;
    int32_t sections = 0;
    int32_t tickrow = -1;
    int32_t ticksection = 0;

    void add(int32_t id, const char *text, bool ticked)
    {
        jpopupmenu_additem(menu, base | id, text, nullptr, ticked ? 1 : 0, 0, nullptr);
        ++rows;
    }
    // "No Style" and a separator lead the first section.
    void lead()
    {
        if (sections > 0) return;
        const bool none = current && !*current->s_name;
        if (none) tickrow = 0;
        add(no_style_id, translated("No Style"), none);
        jpopupmenu_addseparator(menu);
        ++rows;
    }
    void header(const char *text)
    {
        jpopupmenu_settitle(menu, translated(text));
        ++rows;
    }
    void section(t_object *object, Section which)
    {
        Names list;
        list_section(which, object, list);
        if (list.count == 0) return;
        lead();
        static const char *const headers[] = {"Local Styles:", "Library Styles:",
                                              "Factory Styles:"};
        static const int32_t firsts[] = {local_ids, library_ids, factory_ids};
        header(headers[which]);
        // A local style hides a factory style of its name: only the one in use is ticked.
        const bool tickable = which == local_section || (which == factory_section && tickrow < 0);
        for (t_atom_long i = 0; i < list.count; ++i) {
            t_symbol *name = list.names[i];
            const bool ticked = tickable && name == current;
            if (ticked) {
                tickrow = rows;
                ticksection = sections + 1;
            }
            t_symbol *text = style_menutext(which == local_section ? object : nullptr, name);
            add(firsts[which] + static_cast<int32_t>(i), text ? text->s_name : name->s_name,
                ticked);
        }
        ++sections;
    }
};

}  // namespace style_menu_local

t_symbol *style_menutext(t_object *object, t_symbol *name) noexcept
{
    if (!name) return nullptr;
    t_object *style = style_find(object, name);
    t_symbol *parent = style ? object_attr_getsym(style, gensym("parentstyle")) : nullptr;
    if (!parent || !*parent->s_name) return name;
    try {
        const std::string text = std::string(name->s_name) + " (" +
                                 symbol_tr(gensym("based on"))->s_name + " " + parent->s_name +
                                 ")";
        return gensym(text.c_str());
    } catch (...) {
        return name;
    }
}

t_jpopupmenu *style_getmenu(t_object *object, t_symbol *current, int32_t base, int32_t *tickrow,
                            int32_t *section) noexcept
{
    using namespace style_menu_local;
    if (tickrow) *tickrow = -1;
    if (section) *section = 0;
    if (!object) return nullptr;
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu) return nullptr;
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    Builder build{menu, current, base};
    for (Section which : {local_section, library_section, factory_section})
        build.section(object, which);
    if (tickrow) *tickrow = build.tickrow;
    if (section) *section = build.ticksection;
    return menu;
}

t_zol_err style_handlemenu(t_object *object, int32_t id, t_symbol **name) noexcept
{
    using namespace style_menu_local;
    if (!name) return ZOL_ERR_INVALID_PTR;
    *name = nullptr;
    if (id < 0) return ZOL_ERR_GENERIC;
    if (id < local_ids) {
        *name = gensym("");
        return ZOL_ERR_NONE;
    }
    const Section which = id >= factory_ids   ? factory_section
                          : id >= library_ids ? library_section
                                              : local_section;
    static const int32_t firsts[] = {local_ids, library_ids, factory_ids};
    Names list;
    list_section(which, object, list);
    t_symbol *chosen = list.at(id - firsts[which]);
    if (!chosen) return ZOL_ERR_GENERIC;
    if (which == library_section) {
        t_zol_err err = style_importlibrary(object, &chosen);
        if (err != ZOL_ERR_NONE) return err;
    }
    *name = chosen;
    return ZOL_ERR_NONE;
}

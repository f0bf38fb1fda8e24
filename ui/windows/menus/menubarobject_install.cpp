// SPDX-License-Identifier: GPL-3.0-or-later
/* Putting a menu bar box's menus in place of the application's bar and the standard bar back,
   and writing its script. The standard bar is saved once, by whichever box comes first, and
   put back by whichever goes. Main thread. */
#include <string>
#include <vector>

#include "app/shell/receiver/consolemenu.h"
#include "ui/windows/keys/accelerators_internal.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/menus/menubarobject.h"
#include "ui/windows/menus/menubarobject_internal.h"
#include "ui/windows/menus/sysmenu_internal.h"
#include "zol_dictionary.h"

namespace {

// Swaps the application's menu bar for one box's menus and back, and turns the box into script
// lines. menubar_install saves the standard bar if no copy exists, empties the bar, refills the
// box's menus from their item records, inserts them and attaches the box to the receiver;
// menubar_remove undoes this. Entry 1 is written as "file", entry 2 as "edit", and custom menus
// start at entry 4. The saved bar is shared by the boxes, while the item table belongs to one box
// and is rebuilt on each install.
void bar_insert(t_jmenu *menu)
{
    if (menu) sysmenu_insert(menu, 0);
}

// The old commands go out first because the items are appended again below; a second install would
// otherwise show them twice. An entry without an item list is left as it is.
void rebuild_menu(t_menubarbox *x, int32_t e)
{
    t_menubarentry_ &entry = x->entries[e];
    t_jmenu *menu = menubar_menuof(x, e);
    if (!menu || !entry.items) return;
    for (t_jcommand *command : entry.commands) jmenu_removecommand(menu, command);
    const t_atom_long n = linklist_getsize(entry.items);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *item = static_cast<t_mbitem *>(linklist_getindex(entry.items, i));
        // An item added by "append" is shown by one rebuild at most: a pending one goes in now and
        // loses its flag, so the next rebuild passes it over, while script items come back each
        // time.
        if (!item || (item->transient && !item->pending)) continue;
        item->pending = 0;
        menubar_additem(x, menu, item);
    }
}

}  // namespace

bool menubar_standardsaved(void) noexcept
{
    return menubar_savedbar != nullptr;
}

// The unique name keeps two items with the same text apart as commands, and the common target
// leads them all to the object bound to "menubar". A shortcut of 83 becomes the one-character
// string "S"; 0 sets none.
t_jcommand *menubar_makecommand(t_mbitem *item) noexcept
{
    t_jcommand_fields fields = {};
    fields.name = symbol_unique();
    fields.label = item->text;
    fields.target = gensym("menubar");
    t_jcommand *command = jcommand_new(&fields);
    if (command && item->shortcut) {
        const char shortcut[2] = {static_cast<char>(item->shortcut), 0};
        jcommand_setshortcut(command, gensym(shortcut));
    }
    return command;
}

// The menu is looked up by name on each call, so a defined entry whose menu is gone gets a new
// one. Null comes back for an undefined entry with no menu, and callers test for it.
t_jmenu *menubar_menuof(t_menubarbox *x, int32_t e) noexcept
{
    t_menubarentry_ &entry = x->entries[e];
    if (t_jmenu *menu = jmenu_lookup(entry.menuname)) return menu;
    if (!entry.defined) return nullptr;
    // Without the interface's own File and Edit menus the box makes them.
    return jmenu_new(entry.menuname, entry.title, 0, nullptr);
}

// The enabled state goes on both the command and the added menu item. The id of the new menu item
// becomes the key that leads from a chosen item back to its record.
void menubar_additem(t_menubarbox *x, t_jmenu *menu, t_mbitem *item) noexcept
{
    if (!item->command) return;
    item->command->enabled = item->enabled ? 1 : 0;
    t_jmenuitem *added = jmenu_appendcommand(menu, item->command);
    if (!added) return;
    added->enabled = item->enabled != 0;
    try {
        (*x->itemtable)[added->id] = item;
    } catch (...) {
    }
}

void menubar_install(t_menubarbox *x) noexcept
{
    if (x->active) return;
    try {
        // Copied only when no copy exists: with another box installed the current bar is that
        // box's, and copying it would lose the standard one.
        if (!menubar_savedbar) menubar_savedbar = sysmenu_copybar();
        sysmenu_clearbar();
        // An empty about text counts as none. The label of "about" is then copied over, which also
        // replaces a label set by an earlier install.
        if (x->about && *x->about->s_name) {
            if (t_jcommand *about = jcommand_lookup(gensym("customabout"))) about->label = x->about;
            jmenu_command_settext(gensym("customabout"), x->about->s_name);
        } else if (t_jcommand *about = jcommand_lookup(gensym("about"))) {
            if (t_jcommand *custom = jcommand_lookup(gensym("customabout")))
                custom->label = about->label;
        }
        t_dictionary *interface = jmenu_interface_get();
        if (interface && dictionary_hasentry(interface, gensym("menubar")) && !x->bar) {
            std::string key = std::string("_") + symbol_unique()->s_name;
            x->bar = jmenubar_new(gensym(key.c_str()), 0, nullptr);
        }
        // Ids from an earlier install must go before the rebuilds below enter new ones.
        x->itemtable->clear();
        rebuild_menu(x, 1);
        // The box pointer serves only as a yes or no here: non-null enables the items of "close",
        // null greys them.
        if (t_jcommand *close = jcommand_lookup(gensym("close")))
            jmenu_eachitem(close, [](t_jmenuitem *item, void *on) { item->enabled = on != nullptr; },
                           x->closeitem ? x : nullptr);
        bar_insert(menubar_menuof(x, 1));
        rebuild_menu(x, 2);
        bar_insert(menubar_menuof(x, 2));
        for (int32_t e = 4; e < x->count; ++e) {
            if (!x->entries[e].defined) continue;
            rebuild_menu(x, e);
            t_jmenu *menu = menubar_menuof(x, e);
            if (x->bar && menu) x->bar->menus.push_back(menu);
            bar_insert(menu);
        }
        if (x->bar) {
            if (t_jmenu *windows = jmenu_lookup(gensym("windowmenu"))) {
                // Left out of this bar's view only: the shared menu keeps it for the
                // standard bar and for bars built after the setting changes.
                jmenubar_setleftout(windows, receiver_consolemenuflag()
                                                 ? jcommand_lookup(gensym("zolwindow"))
                                                 : nullptr);
                x->bar->menus.push_back(windows);
                bar_insert(windows);
            }
            if (t_jmenu *help = jmenu_lookup(gensym("customhelpmenu"))) {
                x->bar->menus.push_back(help);
                bar_insert(help);
            }
        }
        // Comes after the last insertion, so that the accelerators are built from the complete set
        // of menus.
        jmenu_buildaccelerators();
    } catch (...) {
        // What was put in place stays; the box counts as switched on so removal restores.
    }
    x->active = 1;
    // The flag records whether attaching worked, so that removal detaches only what was attached.
    if (t_object *r = menubar_receiver()) x->attached = object_attach_byptr(x, r) == ZOL_ERR_NONE;
}

// With no saved bar only the attachment and the flags are cleared, so a repeated call leaves the
// bar alone.
void menubar_remove(t_menubarbox *x) noexcept
{
    if (x->attached) {
        object_detach_byptr(x, menubar_receiver());
        x->attached = 0;
    }
    x->active = 0;
    if (!menubar_savedbar) return;
    jmenubar_setleftout(nullptr, nullptr);
    sysmenu_clearbar();
    sysmenu_restorebar();
    // The copy is disposed of only after the bar is restored; the null pointer then lets the next
    // install save a fresh one.
    sysmenu_dispose(menubar_savedbar);  // forgets it too
    menubar_savedbar = nullptr;
    jmenu_buildaccelerators();
}

void menubar_writescript(t_menubarbox *x, t_binbuf *b) noexcept
{
    t_symbol *hx = gensym("#X");
    if (!x->inedit) binbuf_vinsert(b, "ssll", gensym("#N"), gensym("menubar"),
                                   static_cast<long>(x->count), static_cast<long>(x->second));
    auto insert_text = [&](std::vector<t_atom> head, const std::string &text) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        // Parsing turns the text into atoms that follow the head; an empty text writes the head
        // alone. The parsed array is this function's to free once its atoms are copied.
        if (!text.empty() && atom_setparse(&ac, &av, text.c_str()) == ZOL_ERR_NONE && av) {
            head.insert(head.end(), av, av + ac);
            sysmem_freeptr(av);
        }
        binbuf_insert(b, nullptr, static_cast<int32_t>(head.size()), head.data());
    };
    auto sym = [](t_symbol *s) { t_atom a; atom_setsym(&a, s); return a; };
    auto num = [](t_atom_long n) { t_atom a; atom_setlong(&a, n); return a; };
    try {
        insert_text({sym(hx), sym(gensym("about"))}, x->about ? x->about->s_name : "");
        if (x->open) binbuf_vinsert(b, "ssl", hx, gensym("open"), static_cast<long>(x->open));
        if (x->newitem)
            binbuf_vinsert(b, "ssl", hx, gensym("newitem"), static_cast<long>(x->newitem));
        if (x->saveas) binbuf_vinsert(b, "ssl", hx, gensym("saveas"), static_cast<long>(x->saveas));
        if (x->closeitem) binbuf_vinsert(b, "ss", hx, gensym("closeitem"));
        auto items = [&](int32_t e, std::vector<t_atom> head) {
            t_linklist *list = x->entries[e].items;
            if (!list) return;
            for (t_atom_long i = 0, n = linklist_getsize(list); i < n; ++i) {
                auto *item = static_cast<t_mbitem *>(linklist_getindex(list, i));
                if (!item || item->transient) continue;
                std::vector<t_atom> line = head;
                line.push_back(num(item->number));
                insert_text(line, menubar_encodetext(item));
            }
        };
        items(1, {sym(hx), sym(gensym("file"))});
        items(2, {sym(hx), sym(gensym("edit"))});
        // The script counts menus from 1. Entry 4 titled Tools, with item 1 "Run" and shortcut R,
        // gives "#X menutitle 5 Tools" and "#X item 5 1 Run/R".
        for (int32_t e = 4; e < x->count; ++e) {
            if (!x->entries[e].defined) continue;
            insert_text({sym(hx), sym(gensym("menutitle")), num(e + 1)},
                        x->entries[e].title ? x->entries[e].title->s_name : "");
            items(e, {sym(hx), sym(gensym("item")), num(e + 1)});
        }
        binbuf_vinsert(b, "ss", hx, gensym("end"));
    } catch (...) {
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The menu bar box: its records, its script messages, switching on and off, the receiver's
   notifications, help texts and saving. */
#include "ui/windows/menus/menubarobject.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/keys/accelerators_internal.h"
#include "ui/windows/menus/menubar_script.h"
#include "ui/windows/menus/menubarobject_internal.h"
#include "zol_hashtab.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

// Implements the box that swaps the application's menus for those its script describes, and the
// single receiver that choices come back through. A script runs from "about" to "end"; the
// messages between them fill per-menu entries, each with a title, a list of items and their
// commands, and installing the box puts these on show. A chosen command messages the receiver,
// which notifies the objects attached to it, and menubar_notify turns that into an outlet number
// or a default action. Entries are indexed from 0 here, while scripts and the exported queries
// count menus from 1. The class pointers and the receiver are process-wide, and menubar_setup must
// fill them before a box can be made.
t_class *menubar_class = nullptr;
t_class *mbitem_class = nullptr;
t_class *mbreceiver_class = nullptr;
t_object *receiver = nullptr;

// The order is fixed: the place here is the entry index and also the outlet index, so "File" is
// entry 1 and its choices leave by the second outlet.
const char *const standard_titles[4] = {"Help", "File", "Edit", "Windows"};

// Tells which entries keep an item list. Help (0) and Windows (3) take no script items, and
// entries from count up have no outlet. With count 6 the answer is true for 1, 2, 4 and 5.
bool has_items(int32_t e, int32_t count)
{
    return e == 1 || e == 2 || (e >= 4 && e < count);
}

// Brings the entries back to the state before a script: the four standard menus defined, the later
// ones waiting for "menutitle". It serves both a new box and a script about to be read again.
void reset_entries(t_menubarbox *x)
{
    // Runs over the whole array, not just count, because the array is allocated at full size and
    // the queries may ask for any entry of it.
    for (int32_t e = 0; e < MENUBAR_MAXMENUS; ++e) {
        t_menubarentry_ &entry = x->entries[e];
        entry.defined = e < 4;
        entry.title = e < 4 ? gensym(standard_titles[e]) : nullptr;
        entry.commands.clear();
        if (entry.items) {
            object_free(entry.items);  // frees its items
            entry.items = nullptr;
        }
        if (has_items(e, x->count)) entry.items = linklist_new();
    }
    x->about = gensym("About Zol");
    // Zero means that the script gave no number, so menubar_notify falls back to the application's
    // own action for that command.
    x->open = x->newitem = x->saveas = 0;
    x->closeitem = 1;
}

// Builds the record of one item from its words, which also carry its enabled state and shortcut.
// Null when the object can't be allocated; the command may still be null in a record that was
// made, so callers test it separately.
t_mbitem *item_new(int32_t e, int32_t number, const std::string &words, bool transient,
                   bool pending)
{
    auto *item = static_cast<t_mbitem *>(object_alloc(mbitem_class));
    if (!item) return nullptr;
    std::string text;
    bool enabled = true;
    int32_t shortcut = 0;
    menubar_decodetext(words, text, enabled, shortcut);
    item->menu = e;
    item->number = number;
    item->text = gensym(text.c_str());
    item->shortcut = shortcut;
    item->enabled = enabled ? 1 : 0;
    item->transient = transient ? 1 : 0;
    item->pending = pending ? 1 : 0;
    // Made last, since it is handed the item and the fields above must already be filled.
    item->command = menubar_makecommand(item);
    return item;
}

// Shared end of "file", "edit", "item" and the append messages. The entry's list owns the record;
// the commands vector is a second list, which menubar_free uses to take the commands out of the
// menu again.
bool add_item(t_menubarbox *x, int32_t e, int32_t number, const std::string &words,
              bool transient)
{
    t_menubarentry_ &entry = x->entries[e];
    if (!entry.items) return false;
    // An item is pending only when it is transient and the box is off at that moment; one appended
    // while the menus show goes straight into the menu below.
    t_mbitem *item = item_new(e, number, words, transient, transient && !x->active);
    if (!item) return false;
    linklist_append(entry.items, item);
    if (item->command) entry.commands.push_back(item->command);
    // With the box on, the new item must appear at once and its shortcut must work, hence the
    // accelerator rebuild. With the box off, the record just waits in the list.
    if (x->active) {
        if (t_jmenu *menu = menubar_menuof(x, e)) menubar_additem(x, menu, item);
        jmenu_buildaccelerators();
    }
    return true;
}

// Guard for the messages that make sense only between "about" and "end". True means the error has
// been posted and the caller must return without touching the entries.
bool refuse_unless_reading(t_menubarbox *x, t_symbol *s)
{
    if (x->reading) return false;
    object_error(&x->ob, "%s: not reading a script", s->s_name);
    return true;
}

bool is_long(const t_atom *a)
{
    return atom_gettype(a) == atomtype_long;
}

// "about"/"apple": starts a script.
void menubar_about(t_menubarbox *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1) {
        object_error(&x->ob, "%s: bad or missing arguments", s->s_name);
        return;
    }
    // This is what opens a script: without it, "file", "edit", "menutitle" and "item" are refused.
    x->reading = 1;
    x->about = gensym(menubar_wordstext(ac, av).c_str());
}

// One handler for three messages, told apart by the selector. A message without a number stores 0,
// which brings back the default action. After "open 3", choosing Open sends 3 from the File
// outlet.
void menubar_numbers(t_menubarbox *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    t_atom_long n = ac > 0 ? atom_getlong(av) : 0;
    if (s == gensym("open")) x->open = n;
    else if (s == gensym("newitem")) x->newitem = n;
    else x->saveas = n;
}

void menubar_closeitem(t_menubarbox *x) noexcept
{
    x->closeitem = 1;
}

// "file"/"edit" n words.
void menubar_fileedit(t_menubarbox *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (refuse_unless_reading(x, s)) return;
    if (ac < 2 || !is_long(av)) {
        object_error(&x->ob, "%s: bad or missing arguments", s->s_name);
        return;
    }
    // For "file 3 Export Audio" the entry is 1, the item number 3, and the remaining words become
    // the item's text. The number is what the outlet sends; it is not a place in the menu.
    const int32_t e = s == gensym("file") ? 1 : 2;
    add_item(x, e, static_cast<int32_t>(atom_getlong(av)), menubar_wordstext(ac - 1, av + 1),
             false);
}

// Names one of the extra menus, 5 up to count. A box made with count 4 has none, so each index is
// refused there.
void menubar_menutitle(t_menubarbox *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (refuse_unless_reading(x, s)) return;
    if (ac < 2 || !is_long(av)) {
        object_error(&x->ob, "%s: bad or missing arguments", s->s_name);
        return;
    }
    const t_atom_long m = atom_getlong(av);
    if (m < 5) {
        object_error(&x->ob, "menutitle: index must be >= 5 (was %" PRId64 ")",
                     static_cast<int64_t>(m));
        return;
    }
    if (m > x->count) {
        object_error(&x->ob, "menutitle: index must be <= %" PRId32 " (was %" PRId64 ")",
                     x->count, static_cast<int64_t>(m));
        return;
    }
    // Menu 5 is entry 4: the script's number is 1-based.
    t_menubarentry_ &entry = x->entries[m - 1];
    entry.defined = true;
    entry.title = gensym(menubar_wordstext(ac - 1, av + 1).c_str());
    // Enters an empty menu under the entry's own name in the menu table, replacing one already
    // there by that name.
    jmenu_new(entry.menuname, entry.title, 0, nullptr);
}

// Argument checks shared by "item" and "append": m and n, or false after the error.
bool item_arguments(t_menubarbox *x, t_symbol *s, int32_t ac, t_atom *av, bool runtime,
                    t_atom_long &m)
{
    if (ac < 3 || (!is_long(av) && !is_long(av + 1))) {
        object_error(&x->ob, "%s: bad or missing arguments", s->s_name);
        return false;
    }
    m = atom_getlong(av);
    if (m < 5 || m > x->count) {
        if (runtime) object_error(&x->ob, "append: %d illegal as item number", static_cast<int>(m));
        else object_error(&x->ob, "item: %" PRId64 " illegal as item number",
                          static_cast<int64_t>(m));
        return false;
    }
    // The two callers ask for different things: a script item needs an earlier "menutitle", while
    // an append only needs the entry's list, which reset_entries makes whether or not the menu has
    // a title.
    const t_menubarentry_ &entry = x->entries[m - 1];
    if (runtime && !entry.items) {
        object_error(&x->ob, "append: menu %d not initialized", static_cast<int>(m));
        return false;
    }
    if (!runtime && !entry.defined) {
        object_error(&x->ob, "item: menu %" PRId64 " not initialized with menutitle message",
                     static_cast<int64_t>(m));
        return false;
    }
    return true;
}

// "item 5 2 Play" adds item number 2 to entry 4, with the words from the third argument on as its
// text.
void menubar_item(t_menubarbox *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (refuse_unless_reading(x, s)) return;
    t_atom_long m = 0;
    if (!item_arguments(x, s, ac, av, false, m)) return;
    add_item(x, static_cast<int32_t>(m - 1), static_cast<int32_t>(atom_getlong(av + 1)),
             menubar_wordstext(ac - 2, av + 2), false);
}

// Unlike "item", this needs no open script and works at any time. The selector picks the lifetime:
// "append" makes a transient item, "appendpermanent" one that is not.
void menubar_append(t_menubarbox *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    t_atom_long m = 0;
    if (!item_arguments(x, s, ac, av, true, m)) return;
    add_item(x, static_cast<int32_t>(m - 1), static_cast<int32_t>(atom_getlong(av + 1)),
             menubar_wordstext(ac - 2, av + 2), s == gensym("append"));
}

// Closes the script. The box counts as complete only if "about" had opened one, but the "#X"
// binding is given up either way, and only when this box still holds it.
void menubar_end(t_menubarbox *x) noexcept
{
    if (x->reading) x->complete = 1;
    if (gensym("#X")->s_thing == &x->ob) gensym("#X")->s_thing = nullptr;
    x->reading = 0;
}

void menubar_markitem(t_menubarbox *x) noexcept
{
    object_error(&x->ob, "markitem no longer supported");
}

// "checkitem"/"enableitem" m n flag.
void menubar_itemstate(t_menubarbox *x, t_symbol *s, t_atom_long m, t_atom_long n,
                       t_atom_long flag) noexcept
{
    t_jmenu *menu = nullptr;
    if (m == 1) menu = jmenu_lookup(gensym("customfile"));
    else if (m == 2) menu = jmenu_lookup(gensym("customedit"));
    else if (m >= 5 && m <= x->count) menu = jmenu_lookup(x->entries[m - 1].menuname);
    if (!menu) return;
    // n is the 1-based place in the menu, not the item number. If "item 5 10 Play" made the first
    // entry, "checkitem 5 1 1" reaches it and "checkitem 5 10 1" does not. A place with no item
    // does nothing.
    const int32_t position = static_cast<int32_t>(n);
    if (s == gensym("checkitem")) jmenu_item_check(menu, position, flag ? 1 : 0);
    else jmenu_item_enable(menu, position, flag ? 1 : 0);
}

// Methods with typed arguments get no selector, so this and the next one supply it for the shared
// handler.
void menubar_checkitem(t_menubarbox *x, t_atom_long m, t_atom_long n, t_atom_long f) noexcept
{
    menubar_itemstate(x, gensym("checkitem"), m, n, f);
}

void menubar_enableitem(t_menubarbox *x, t_atom_long m, t_atom_long n, t_atom_long f) noexcept
{
    menubar_itemstate(x, gensym("enableitem"), m, n, f);
}

// Has the signature defer needs, so it can be called directly or queued. Asking for the state the
// box already has does nothing, which keeps a repeated 1 from installing twice.
void switch_now(t_menubarbox *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac > 0 && atom_getlong(av)) {
        if (!x->active) menubar_install(x);
    } else if (x->active) {
        menubar_remove(x);
    }
}

// Menus belong to the main thread, so a number arriving on another thread is queued there rather
// than handled in place. Any nonzero number counts as 1.
void menubar_int(t_menubarbox *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, n ? 1 : 0);
    if (systhread_ismainthread()) switch_now(x, nullptr, 1, &a);
    else defer(x, as_method(switch_now), nullptr, 1, &a);
}

void menubar_stop(t_menubarbox *x) noexcept
{
    menubar_remove(x);
}

void remove_now(t_menubarbox *x, t_symbol *, int16_t, t_atom *) noexcept
{
    menubar_remove(x);
}

// Sends a message without arguments, but only to an object that still exists. A null or dead
// target, such as when no patcher window is current, ends in a warning instead of a call.
void send_to(t_object *target, const char *message)
{
    if (target && liveobject_check(target)) {
        object_method_typed(target, gensym(message), 0, nullptr, nullptr);
        return;
    }
    object_warn(nullptr, "method %s called on invalid object", message);
}

// The object associated with the current window, asked for at the time of the command because the
// user may have changed windows since the menus were installed.
t_object *command_patcher()
{
    t_object *window = jmenu_getcurrentwindow();
    if (!window || !liveobject_check(window)) return nullptr;
    return static_cast<t_object *>(object_method(window, gensym("getassoc")));
}

// Only the first count entries have outlets, so the index is checked against count and not against
// the array's size.
t_outlet *outlet_of(t_menubarbox *x, int32_t e)
{
    return e >= 0 && e < x->count ? x->entries[e].outlet : nullptr;
}

// Receives what the receiver broadcasts. For File commands, a nonzero number from the script wins
// and goes out of the File outlet; otherwise the application or the current patcher performs the
// command.
void menubar_notify(t_menubarbox *x, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    // The receiver packs an integer into the data pointer. It means something only for
    // "itemchosen" and "windowmenuindex"; the other messages pass null.
    const auto value = static_cast<t_atom_long>(reinterpret_cast<intptr_t>(data));
    if (msg == gensym("itemchosen")) {
        auto found = x->itemtable->find(static_cast<int32_t>(value));
        // An identifier missing from this box's table is not one of its items, so it is ignored
        // without an error.
        if (found == x->itemtable->end()) return;
        t_mbitem *item = found->second;
        if (x->entries[item->menu].defined && outlet_of(x, item->menu))
            outlet_int(outlet_of(x, item->menu), item->number);
    } else if (msg == gensym("customabout")) {
        outlet_int(outlet_of(x, 0), 1);
    } else if (msg == gensym("customnew")) {
        if (x->newitem) outlet_int(outlet_of(x, 1), x->newitem);
        else send_to(gensym("zol")->s_thing, "newjpatcher");
    } else if (msg == gensym("customopen")) {
        if (x->open) outlet_int(outlet_of(x, 1), x->open);
        else send_to(gensym("zol")->s_thing, "jopen");
    } else if (msg == gensym("customsaveas")) {
        if (x->saveas) outlet_int(outlet_of(x, 1), x->saveas);
        else send_to(command_patcher(), "windsaveas");
    } else if (msg == gensym("customsave")) {
        // Save shares the number given for Save As and sends one less: after "saveas 4", Save
        // sends 3 and Save As sends 4.
        if (x->saveas) outlet_int(outlet_of(x, 1), x->saveas - 1);
        else send_to(command_patcher(), "windsave");
    } else if (msg == gensym("backtozol")) {
        // Queued so that this notification, and the menu command that caused it, can return before
        // the menus are taken down.
        defer_low(x, as_method(remove_now), nullptr, 0, nullptr);
    } else if (msg == gensym("windowmenuindex")) {
        outlet_int(outlet_of(x, 3), value);
    }
}

void menubar_assist(t_menubarbox *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return;
    if (io == ZOL_ASSIST_INLET) {
        std::snprintf(text, ZOL_ASSIST_SIZE, "1 Enables Menus, 0 Disables Menus");
        return;
    }
    // Outlet and entry indexes agree, so outlet 1 reads "File Menu Item Index Chosen". An entry
    // without a title falls back to its 1-based number: index 5 gives "Menu 6 Item Index Chosen".
    t_symbol *title = index >= 0 && index < MENUBAR_MAXMENUS ? x->entries[index].title : nullptr;
    if (title && *title->s_name)
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s Menu Item Index Chosen", title->s_name);
    else
        std::snprintf(text, ZOL_ASSIST_SIZE, "Menu %" PRId64 " Item Index Chosen",
                      static_cast<int64_t>(index + 1));
}

void menubar_save(t_menubarbox *x, t_binbuf *b) noexcept
{
    menubar_writescript(x, b);
}

// Opens the script for editing and, once confirmed, reads the result back as if it were loaded
// from a file. Cancelling leaves the box as it was.
void menubar_dblclick(t_menubarbox *x) noexcept
{
    // Lines end as the editor ends them, so text left alone compares equal.
    std::string text = menubar_scripttext(&x->ob, true);
    // Erasing one character at the match drops the carriage return and keeps the line feed, so
    // "a\r\nb" becomes "a\nb".
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    t_handle edited = nullptr;
    // The editor opens over the box that shows this object.
    t_object *box = nullptr;
    // Falls back to this object itself when no box is recorded for it.
    if (object_obex_lookup(x, gensym("#B"), &box) != ZOL_ERR_NONE || !box) box = &x->ob;
    if (menubar_editscript(box, text.c_str(), &edited) != 0 || !edited) return;
    // The handle holds zero-terminated text and belongs to this method, so it is copied and freed
    // before any later return.
    std::string result(*edited);
    sysmem_freehandle(edited);
    // Only a real change marks the patcher as modified, though the script is read again even when
    // the text is the same.
    if (result != text && x->patcher) jpatcher_set_dirty(x->patcher, 1);
    t_binbuf *b = binbuf_new();
    if (!b) return;
    char *chars = result.data();
    binbuf_text(b, &chars, static_cast<t_atom_long>(result.size()));
    // Remembered before anything changes. The menus must come down before reset_entries frees the
    // items they were built from, and they go up again only if they were showing.
    const bool was = x->active;
    if (was) menubar_remove(x);
    t_symbol *hash_x = gensym("#X");
    t_object *before = hash_x->s_thing;
    // Script lines addressed to "#X" go to whatever object is bound there, so this box takes the
    // binding while the text is evaluated.
    hash_x->s_thing = &x->ob;
    reset_entries(x);
    x->reading = 0;
    x->complete = 0;
    binbuf_eval(b, 0, nullptr, nullptr);
    // Gives the binding back to its earlier holder, even if the edited text had no "end". If that
    // holder was this box, left from its creation, the binding is cleared so that no later script
    // reaches it.
    hash_x->s_thing = before == &x->ob ? nullptr : before;
    x->reading = 0;
    object_free(b);
    if (was) menubar_install(x);
}

// Takes the box apart from the outside in: menus off the screen, then the binding, then its
// commands out of the menus, and only then the records and arrays those steps read.
void menubar_free(t_menubarbox *x) noexcept
{
    if (x->active) menubar_remove(x);
    if (gensym("#X")->s_thing == &x->ob) gensym("#X")->s_thing = nullptr;
    for (int32_t e = 0; e < MENUBAR_MAXMENUS; ++e) {
        t_menubarentry_ &entry = x->entries[e];
        // The File and Edit menu names are the same for each box, so only this box's own commands
        // are taken out of those menus.
        if (t_jmenu *menu = jmenu_lookup(entry.menuname))
            for (t_jcommand *command : entry.commands) jmenu_removecommand(menu, command);
        if (entry.items) object_free(entry.items);
        entry.items = nullptr;
        // The extra menus have names unique to this box, so they can be freed whole.
        if (e >= 4 && entry.menuname)
            if (t_jmenu *menu = jmenu_lookup(entry.menuname)) jmenu_free(menu);
    }
    delete[] x->entries;
    delete x->itemtable;
    if (x->bar) jmenubar_free(x->bar);
}

void *menubar_new(t_atom_long count, t_atom_long second) noexcept
{
    auto *x = static_cast<t_menubarbox *>(object_alloc(menubar_class));
    if (!x) return nullptr;
    // The count is held between 4, for the standard menus, and the array's size: a box asked for 2
    // menus gets 4.
    x->count = static_cast<int32_t>(count < 4 ? 4 : count > MENUBAR_MAXMENUS ? MENUBAR_MAXMENUS
                                                                                  : count);
    x->second = second;
    x->entries = new (std::nothrow) t_menubarentry_[MENUBAR_MAXMENUS];
    x->itemtable = new (std::nothrow) std::unordered_map<int32_t, t_mbitem *>;
    if (!x->entries || !x->itemtable) {
        object_free(x);
        return nullptr;
    }
    // Outlets are made from the last entry down to the first, so entry 0's is created last; with
    // count 5 the order is 4, 3, 2, 1, 0.
    for (int32_t e = x->count; e >= 1; --e) x->entries[e - 1].outlet = outlet_new(x, "int");
    for (int32_t e = 0; e < MENUBAR_MAXMENUS; ++e) {
        t_menubarentry_ &entry = x->entries[e];
        entry.prefix = e == 1 ? gensym("customfile") : e == 2 ? gensym("customedit") : nullptr;
        // File and Edit use fixed names that any box can look up, while the others get a fresh
        // symbol so two boxes don't replace each other's menus.
        entry.menuname = e == 1   ? gensym("customfilemenu")
                         : e == 2 ? gensym("customeditmenu")
                                  : symbol_unique();
    }
    reset_entries(x);
    // Binds the new box to "#X" so that the script lines that follow its creation reach it; "end"
    // releases the binding.
    gensym("#X")->s_thing = &x->ob;
    x->patcher = gensym("#P")->s_thing;
    return x;
}

void mbitem_free(t_mbitem *) noexcept {}

void *mbitem_new(void) noexcept
{
    return object_alloc(mbitem_class);
}

void *mbreceiver_new(void) noexcept
{
    return object_alloc(mbreceiver_class);
}

// Passes the command on under its own name with no data. A message without arguments is dropped,
// here and in the two handlers below.
void mbreceiver_plain(t_object *r, t_symbol *s, int32_t ac, t_atom *) noexcept
{
    if (ac < 1) return;
    object_notify(r, s, nullptr);
}

void mbreceiver_windowmenuindex(t_object *r, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1) return;
    object_notify(r, s, reinterpret_cast<void *>(static_cast<intptr_t>(atom_getlong(av))));
}

// Catches each selector without a method of its own. Whatever it was called, it goes on as
// "itemchosen" with its first argument as the item identifier to look up.
void mbreceiver_anything(t_object *r, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1) return;
    object_notify(r, gensym("itemchosen"),
                  reinterpret_cast<void *>(static_cast<intptr_t>(atom_getlong(av))));
}

}  // namespace

void menubar_setup(void) noexcept
{
    // The class pointer doubles as the mark that setup has run, so a second call makes neither new
    // classes nor a second receiver.
    if (menubar_class) return;
    t_class *c = class_new("menubar", as_method(menubar_new), as_method(menubar_free),
                           sizeof(t_menubarbox), nullptr, ZOL_ARG_DEFLONG, ZOL_ARG_DEFLONG, 0);
    if (!c) return;
    class_addmethod(c, as_method(menubar_about), "about", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(menubar_about), "apple", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(menubar_numbers), "open", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(menubar_numbers), "newitem", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(menubar_numbers), "saveas", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(menubar_closeitem), "closeitem", 0);
    class_addmethod(c, as_method(menubar_fileedit), "file", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(menubar_fileedit), "edit", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(menubar_menutitle), "menutitle", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(menubar_item), "item", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(menubar_end), "end", 0);
    class_addmethod(c, as_method(menubar_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(menubar_append), "append", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(menubar_append), "appendpermanent", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(menubar_checkitem), "checkitem", ZOL_ARG_LONG, ZOL_ARG_LONG,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(menubar_enableitem), "enableitem", ZOL_ARG_LONG, ZOL_ARG_LONG,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(menubar_markitem), "markitem", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(menubar_stop), "stop", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(menubar_save), "save", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(menubar_dblclick), "dblclick", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(menubar_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(menubar_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    menubar_class = c;

    // Not registered under a namespace: items are made in this code through the class pointer.
    mbitem_class = class_new("mbitem", as_method(mbitem_new), as_method(mbitem_free),
                             sizeof(t_mbitem), nullptr, 0);

    t_class *r = class_new("mbreceiver", as_method(mbreceiver_new), nullptr, sizeof(t_object),
                           nullptr, 0);
    if (!r) return;
    for (const char *name : {"customabout", "customnew", "customopen", "customclose",
                             "customsaveas", "customsave", "backtozol"})
        class_addmethod(r, as_method(mbreceiver_plain), name, ZOL_ARG_GIMME, 0);
    class_addmethod(r, as_method(mbreceiver_windowmenuindex), "windowmenuindex", ZOL_ARG_GIMME, 0);
    class_addmethod(r, as_method(mbreceiver_anything), "anything", ZOL_ARG_GIMME, 0);
    class_register(gensym("nobox"), r);
    mbreceiver_class = r;
    receiver = static_cast<t_object *>(object_alloc(r));
    if (!receiver) return;
    // Registration can hand back an object pointer of its own, so the result replaces the first
    // one before it is bound to the symbol "menubar", where commands find it.
    receiver = static_cast<t_object *>(object_register(gensym("nobox"), symbol_unique(), receiver));
    gensym("menubar")->s_thing = receiver;
}

t_object *menubar_receiver(void) noexcept
{
    return receiver;
}

namespace {
namespace menubarobject_local {
// Gate for the exported queries, which accept any object. The cast happens only after the object
// proves to be live and of this class; otherwise null, and each query answers with 0, false, null
// or empty text.
t_menubarbox *box_of(t_object *x)
{
    return x && menubar_class && liveobject_check(x) && object_classname(x) == gensym("menubar")
               ? reinterpret_cast<t_menubarbox *>(x)
               : nullptr;
}
}  // namespace menubarobject_local
}  // namespace

int32_t menubar_count(t_object *x) noexcept
{
    t_menubarbox *b = menubarobject_local::box_of(x);
    return b ? b->count : 0;
}

bool menubar_active(t_object *x) noexcept
{
    t_menubarbox *b = menubarobject_local::box_of(x);
    return b && b->active;
}

// number is 1-based and may exceed the box's count, since all entries exist; a menu without a
// title yet gives the empty text.
std::string menubar_title(t_object *x, int32_t number) noexcept
{
    t_menubarbox *b = menubarobject_local::box_of(x);
    if (!b || number < 1 || number > MENUBAR_MAXMENUS) return "";
    const t_menubarentry_ &entry = b->entries[number - 1];
    return entry.defined && entry.title ? entry.title->s_name : "";
}

// Answers even for a menu the script never defined, because names are handed out when the box is
// created. A name therefore doesn't prove that the menu table holds such a menu.
t_symbol *menubar_menuname(t_object *x, int32_t number) noexcept
{
    t_menubarbox *b = menubarobject_local::box_of(x);
    if (!b || number < 1 || number > MENUBAR_MAXMENUS) return nullptr;
    return b->entries[number - 1].menuname;
}

// Writes the script into a temporary buffer and turns that into text. The inedit mark is raised
// only around the writing, so a later save is not taken for an edit.
std::string menubar_scripttext(t_object *x, bool editing) noexcept
{
    t_menubarbox *b = menubarobject_local::box_of(x);
    if (!b) return "";
    t_binbuf *bb = binbuf_new();
    if (!bb) return "";
    b->inedit = editing ? 1 : 0;
    menubar_writescript(b, bb);
    b->inedit = 0;
    std::string out;
    t_handle h = sysmem_newhandle(0);
    t_ptr_size size = 0;
    // Copies by the reported size rather than up to a zero. If the conversion fails the result
    // stays empty, and the handle and buffer are freed all the same.
    if (h && binbuf_totext(bb, h, &size) == 0) out.assign(*h, size);
    if (h) sysmem_freehandle(h);
    object_free(bb);
    return out;
}

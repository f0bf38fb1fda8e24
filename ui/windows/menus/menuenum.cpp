// SPDX-License-Identifier: GPL-3.0-or-later
/* Enumerating commands and the menus they fill: where each command was enumerated into (by
   menu name, so a menu freed since is passed over), filling a menu through its command's
   target object, from a callback or from a folder, and refilling when asked or when a watched
   folder changes. Main thread. */
#include "ui/windows/menus/menuenum_internal.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/menus/menupopup_internal.h"
#include "zol_attr.h"
#include "zol_filewatcher.h"
#include "zol_path.h"
#include "zol_strutil.h"
#include "zol_typelist.h"

namespace {

// Fills menus with items that a command's target, a callback or a folder supplies, and fills them
// again on demand. jmenu_enumerate notes the menu's name under the command and asks the target
// object to add items; jmenu_command_invalidate_in takes the items out and runs it again for one
// menu or for the noted ones. The folder and callback fillers can also enter each item id in a
// table, from which the getfile functions read the file or data back. Folder watchers start a
// refill through the command's name, and the proxy popup uses the same messages to offer a plain
// list of choices.
constexpr t_fourcc folder_type = 0x666F6C64;  // 'fold'

// Each enumerating command's enumeration list: the names of the menus it was put in.
std::unordered_map<t_jcommand *, std::vector<t_symbol *>> &enumeration_lists()
{
    static auto *all = new std::unordered_map<t_jcommand *, std::vector<t_symbol *>>;
    return *all;  // outlives every quit-time caller
}

// Each command's folder watchers.
std::unordered_map<t_jcommand *, std::vector<t_object *>> &watcher_lists()
{
    static auto *all = new std::unordered_map<t_jcommand *, std::vector<t_object *>>;
    return *all;
}

namespace menuenum_local {
bool empty(t_symbol *s)
{
    return !s || !*s->s_name;
}
}  // namespace menuenum_local

// A command takes part in enumeration only if it names a message to send; a null command does not.
bool enumerating(const t_jcommand *command)
{
    return command && !menuenum_local::empty(command->enummsg);
}

// A name is kept once, however often the menu is refilled. Clearing items does not remove it,
// which is how a later invalidation knows where to fill again.
void remember(t_jcommand *command, t_jmenu *menu)
{
    try {
        std::vector<t_symbol *> &list = enumeration_lists()[command];
        if (std::find(list.begin(), list.end(), menu->name) == list.end())
            list.push_back(menu->name);
    } catch (const std::bad_alloc &) {
    }
}

// Only items of the command kind are compared, so separators and other entries are passed over.
t_jmenuitem *first_item_of(t_jmenu *menu, t_jcommand *command)
{
    for (t_jmenuitem *item : menu->items)
        if (item->kind == JMENUITEM_COMMAND && item->command == command) return item;
    return nullptr;
}

// A command with a submenu of its own: the submenu, made afresh and held by the command's item.
t_jmenu *own_submenu(t_jmenu *menu, t_jcommand *command)
{
    // The name is built from both parts so that one command can have a submenu in several menus:
    // menu "file" and command "recent" give "file_recent_submenu".
    std::string name = std::string(menu->name->s_name) + "_" + command->name->s_name + "_submenu";
    t_symbol *subname = gensym(name.c_str());
    t_jmenu *earlier = jmenu_lookup(subname);
    if (earlier) jmenu_free(earlier);  // every entry showing it lets go
    t_jmenu *sub = jmenu_new(subname, command->label, 0, nullptr);
    if (!sub) return nullptr;
    // The flag makes jmenu_enumerate turn this menu away, so it is neither filled a second time
    // through that route nor noted in the enumeration list.
    jmenu_setflags(sub, JMENU_FLAG_ENUMERATED);
    jmenu_setmnemonic(sub, command->mnemonic);
    // An item already in the menu is reused to hold the submenu; only when there is none is one
    // appended and marked as holder.
    t_jmenuitem *holder = first_item_of(menu, command);
    if (!holder) {
        holder = jmenu_appendplain(menu, command, command->label->s_name, true);
        if (!holder) return nullptr;
        holder->holder = true;
    }
    holder->submenu = sub;  // an older submenu is detached, not freed
    return sub;
}

void ask_to_fill(t_jmenu *menu, t_jcommand *command)
{
    t_object *source = menuenum_local::empty(command->enumtarget)
                           ? nullptr
                           : static_cast<t_object *>(command->enumtarget->s_thing);
    if (source && !liveobject_check(source)) source = nullptr;
    if (source) {
        t_symbol *owner_name = gensym("owner");
        t_object *owner = object_attr_get(source, owner_name)
                              ? static_cast<t_object *>(object_attr_getobj(source, owner_name))
                              : nullptr;
        if (owner && liveobject_check(owner) && zgetfn(owner, command->enummsg)) {
            object_method(owner, command->enummsg, menu, command);
            return;
        }
        object_method(source, command->enummsg, menu, command);
        return;
    }
    if (t_jmenuitem *standin = jmenu_appendplain(menu, command, "standin", true))
        standin->holder = true;
}

// The entries keep the order in which ids first came, and the map gives each id its index. Putting
// ids 12, 15 and 12 leaves two entries, with the last value stored at index 0.
void table_put(t_jenum_table *table, int32_t id, const t_jenum &entry)
{
    if (!table) return;
    try {
        auto found = table->at.find(id);
        if (found != table->at.end()) {
            table->entries[found->second].second = entry;
            return;
        }
        table->entries.emplace_back(id, entry);
        table->at[id] = table->entries.size() - 1;
    } catch (const std::bad_alloc &) {
    }
}

}  // namespace

// A menu that was itself made by enumeration is refused. The outer menu is noted even when the
// items go to a submenu, because a refill has to start there and make the submenu afresh.
void jmenu_enumerate(t_jmenu *menu, t_jcommand *command) noexcept
{
    if (!menu || !enumerating(command)) return;
    if (menu->flags & JMENU_FLAG_ENUMERATED) return;
    remember(command, menu);
    t_jmenu *target = menu;
    if (command->flags & JCOMMAND_FLAG_OWNSUBMENU) {
        target = own_submenu(menu, command);
        if (!target) return;
    }
    ask_to_fill(target, command);
}

// A null menu means each menu that holds the command.
void jmenu_clearenums(t_jmenu *menu, t_jcommand *command) noexcept
{
    if (!command) return;
    if (menu) {
        jmenu_removecommand(menu, command);
        return;
    }
    // By name: removing from one menu may free another (a submenu of its own).
    for (t_symbol *name : jmenu_names_holding(command))
        jmenu_removecommand(jmenu_lookup(name), command);
}

// Only an unknown name is an error; a command that does not enumerate succeeds with nothing done.
// A null menu refills the menus noted for the command.
t_zol_err jmenu_command_invalidate_in(t_symbol *name, t_jmenu *menu, t_object *object) noexcept
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command) return ZOL_ERR_GENERIC;
    if (!enumerating(command)) return ZOL_ERR_NONE;
    t_symbol *owner = gensym("owner");
    bool bind = object && command->enumtarget == owner;
    // A command aimed at "owner" has no fixed target, so the given object is bound to that symbol
    // while the menus are filled. The earlier binding is put back at the end.
    t_object *kept = owner->s_thing;
    if (bind) owner->s_thing = object;
    if (menu) {
        jmenu_removecommand(menu, command);
        jmenu_enumerate(menu, command);
    } else {
        jmenu_clearenums(nullptr, command);
        std::vector<t_symbol *> list;
        try {
            // A copy is walked because each fill calls remember and runs the target's code, and
            // either may change the stored list.
            list = enumeration_lists()[command];
        } catch (const std::bad_alloc &) {
        }
        for (t_symbol *menuname : list)
            if (t_jmenu *m = jmenu_lookup(menuname)) jmenu_enumerate(m, command);
    }
    if (bind) owner->s_thing = kept;
    return ZOL_ERR_NONE;
}

// Names are gathered before anything is refilled, since refilling changes the item list being
// read. A command that filled ten items is listed once and so refilled once. Commands are found by
// their items, so one with no item in the menu is not refilled.
void jmenu_enumerate_refresh(t_jmenu *menu, t_object *object) noexcept
{
    if (!menu) return;
    std::vector<t_symbol *> names;
    try {
        for (t_jmenuitem *item : menu->items)
            if (item->kind == JMENUITEM_COMMAND && enumerating(item->command) &&
                std::find(names.begin(), names.end(), item->command->name) == names.end())
                names.push_back(item->command->name);
    } catch (const std::bad_alloc &) {
    }
    for (t_symbol *name : names) jmenu_command_invalidate_in(name, menu, object);
}

// Returns the id of the new item, or 0 when none was made; the optional item pointer is then set
// to null.
int32_t jmenu_addenum_item(t_jmenu *menu, t_jcommand *command, const char *text, bool enabled,
                           t_jmenuitem **item) noexcept
{
    t_jmenuitem *made = jmenu_appendplain(menu, command, text, enabled);
    if (item) *item = made;
    return made ? made->id : 0;
}

int32_t jmenu_addenum(t_jmenu *menu, t_jcommand *command, const char *text) noexcept
{
    return jmenu_addenum_item(menu, command, text, true, nullptr);
}

// Old items go first, even when there is no callback. The callback is asked for index 0, 1, 2 and
// so on until it returns zero, so it must end the list itself.
t_zol_err jmenu_enumerate_data(t_jmenu *menu, t_jcommand *command, void *, t_jmenu_enumdata callback,
                               void *argument, t_jenum_table *table) noexcept
{
    jmenu_clearenums(menu, command);
    if (!menu || !command || !callback) return ZOL_ERR_NONE;
    for (long index = 0;; ++index) {
        char text[512] = "";
        void *data = nullptr;
        if (!callback(index, argument, text, &data)) break;
        // The last byte is forced to zero, which cuts a label at 511 characters if the callback
        // filled the whole buffer.
        text[sizeof text - 1] = 0;
        int32_t id = jmenu_addenum(menu, command, text);
        // Only items with data get a table entry; looking up any other id from this loop adds
        // nothing to find.
        if (id && data) {
            t_jenum entry;
            entry.extra = data;
            table_put(table, id, entry);
        }
    }
    return ZOL_ERR_NONE;
}

// Lists one folder and, if asked, calls itself for each subfolder with the same command, filters
// and table. A filter that returns non-zero leaves the entry out. A typemask of 0 accepts every
// type. The result is 0 in all cases, so it tells nothing about how many items were added.
int32_t jmenu_enumerate_folder(t_jmenu *menu, t_jcommand *command, int16_t folder, int32_t flags,
                               t_jmenu_filefilter filefilter, t_jmenu_filefilter folderfilter,
                               int32_t typemask, t_jenum_table *table, t_symbol *suffix) noexcept
{
    if (!menu || !command) return 0;
    t_fourcc types[ZOL_TYPELIST_MAX] = {};
    int16_t count = 0;
    if (typemask) typelist_make(types, typemask, &count);
    auto listed = [&types, count](t_fourcc type) {
        return std::find(types, types + count, type) != types + count;
    };
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return 0;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) {
        // Names that begin with a dot are skipped, folders included.
        if (name[0] == '.') continue;
        if ((typemask == 0 || listed(type)) && !(filefilter && filefilter(type, name, folder))) {
            // At most ZOL_PATH_MAX - 1 characters are copied, so the four extra bytes leave room
            // for the three dots and the end of the string.
            char text[ZOL_PATH_MAX + 4];
            strncpy_zero(text, name, ZOL_PATH_MAX);
            // With a typemask of 0 the type list is empty, so no suffix is stripped even when the
            // flag is set.
            if ((flags & JMENU_ENUM_STRIPSUFFIX) && count && listed(type))
                fileformat_stripsuffix_fortypes(text, types, count, 1);
            if (flags & JMENU_ENUM_ELLIPSIS) std::strcat(text, "...");
            int32_t id = jmenu_addenum(menu, command, text);
            if (id) {
                t_jenum entry;
                // The table keeps the real file name, not the label, which may have lost its
                // suffix or gained dots.
                entry.name = gensym(name);
                entry.path = folder;
                entry.type = type;
                table_put(table, id, entry);
            }
        }
        // A folder can appear twice: as an item above when its type is accepted, and as a submenu
        // from here on.
        if (type != folder_type || !(flags & JMENU_ENUM_SUBFOLDERS)) continue;
        if (folderfilter && folderfilter(folder_type, name, folder)) continue;
        int16_t subfolder = 0;
        if (path_getpath(folder, name, &subfolder) != 0 || !subfolder) continue;
        char subname[ZOL_PATH_MAX + 64];
        // The folder's number is part of the name, so folders of the same name in different places
        // get menus of their own: "Drums" with suffix "kits" and number 7 gives
        // "enumeratepath_Drums_kits_7".
        snprintf_zero(subname, sizeof subname, "enumeratepath_%s_%s_%d", name,
                      suffix ? suffix->s_name : "", static_cast<int>(subfolder));
        if (t_jmenu *earlier = jmenu_lookup(gensym(subname))) jmenu_free(earlier);
        t_jmenu *sub = jmenu_new(gensym(subname), gensym(name), 0, nullptr);
        if (!sub) continue;
        jmenu_setflags(sub, JMENU_FLAG_ENUMERATED);
        jmenu_enumerate_folder(sub, command, subfolder, flags, filefilter, folderfilter, typemask,
                               table, suffix);
        // Checked after the recursive call, so a folder whose whole tree has nothing to show
        // leaves no empty submenu behind.
        if (sub->items.empty()) jmenu_free(sub);
        else jmenu_addsubmenu(menu, sub, command);
    }
    // Each level of recursion holds its own listing open until here; the loop skips entries with
    // "continue" and never returns, so the listing is closed every time.
    path_closefolder(listing);
    return 0;
}

// Without the keep flag the command's old items are cleared first; with it, several folders can be
// added to one menu in turn. Subfolders are not filtered.
int32_t jmenu_enumerate_path(t_jmenu *menu, t_jcommand *command, int16_t folder, int32_t flags,
                             t_jmenu_filefilter filefilter, int32_t typemask, t_jenum_table *table,
                             t_symbol *suffix) noexcept
{
    if (!(flags & JMENU_ENUM_KEEP)) jmenu_clearenums(menu, command);
    return jmenu_enumerate_folder(menu, command, folder, flags, filefilter, nullptr, typemask,
                                  table, suffix);
}

// Returns 0 when the id is found and -1 when it is not, leaving the outputs untouched. Each output
// may be null; a name buffer must hold ZOL_PATH_MAX bytes. An entry without a name gives an empty
// string.
int32_t jmenu_enumerate_getfile(const t_jenum_table *table, int32_t id, t_fourcc *type, char *name,
                                int16_t *path, void **extra) noexcept
{
    if (!table) return -1;
    auto found = table->at.find(id);
    if (found == table->at.end()) return -1;
    const t_jenum &entry = table->entries[found->second].second;
    if (type) *type = entry.type;
    if (name) strncpy_zero(name, entry.name ? entry.name->s_name : "", ZOL_PATH_MAX);
    if (path) *path = static_cast<int16_t>(entry.path);
    if (extra) *extra = entry.extra;
    return 0;
}

// Names are compared as symbols, and the first match in entry order wins: if a folder and its
// subfolder both hold "a.txt", the one listed earlier is returned.
int32_t jmenu_enumerate_getfile_byname(const t_jenum_table *table, t_symbol *name, t_fourcc *type,
                                       char *outname, int16_t *path) noexcept
{
    if (!table || !name) return -1;
    for (const auto &[id, entry] : table->entries) {
        if (entry.name != name) continue;
        return jmenu_enumerate_getfile(table, id, type, outname, path, nullptr);
    }
    return -1;
}

// ---- folder watchers ----

namespace {

struct PathWatcher {
    t_object ob;
    t_symbol *command;  // looked up again on each change: it may have been replaced
    int32_t path;
    t_object *watcher;
};

t_class *pathwatcher_class = nullptr;

// Any change in the folder leads to a refill; the file that changed is not looked at. A command
// that is gone or no longer enumerates is left alone.
void pathwatcher_filechanged(PathWatcher *x, char *, long) noexcept
{
    t_jcommand *command = jcommand_lookup(x->command);
    if (!enumerating(command)) return;
    jmenu_command_invalidate(x->command);
}

// The file watcher belongs to this object and goes with it, so that it cannot report to an object
// that is no longer there.
void pathwatcher_free(PathWatcher *x) noexcept
{
    if (x->watcher) object_free(x->watcher);
    x->watcher = nullptr;
}

// ---- the proxy popup's list of choices ----

struct MenuProxy {
    t_object ob;
    int32_t count;
    // Borrowed from the caller of jmenu_proxy_popup and never freed here; it must last until the
    // popup returns.
    t_symbol **names;
    // Index into names, or -1 while nothing is chosen.
    int32_t chosen;
};

t_class *proxy_class = nullptr;

// A name of "-" makes a separator and a leading "(" a greyed item without the bracket: "Cut", "-",
// "(Paste" gives Cut, a line and a greyed Paste. Null names are skipped but still count in the
// index.
void proxy_enumerate(MenuProxy *x, t_jmenu *menu, t_jcommand *command) noexcept
{
    for (int32_t i = 0; i < x->count; ++i) {
        t_symbol *name = x->names[i];
        if (!name) continue;
        if (name == gensym("-")) jmenu_addseparator(menu);
        else if (name->s_name[0] == '(')
            jmenu_addenum_item(menu, command, name->s_name + 1, false, nullptr);
        else jmenu_addenum(menu, command, name->s_name);
    }
}

// The choice arrives as a symbol and is turned back into an index. Of equal names the first is
// reported, so picking either "A" in "A", "B", "A" gives 0.
void proxy_invoke(MenuProxy *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_sym) return;
    t_symbol *text = atom_getsym(av);
    for (int32_t i = 0; i < x->count; ++i)
        if (x->names[i] == text) {
            x->chosen = i;
            return;
        }
}

}  // namespace

// Each class is made once, so the functions that allocate these objects can call this every time
// beforehand.
void jmenu_enum_initclasses(void) noexcept
{
    if (!pathwatcher_class) {
        t_class *c = class_new("jmenu_pathwatcher", nullptr, as_method(pathwatcher_free),
                               sizeof(PathWatcher), nullptr, 0);
        class_addmethod(c, as_method(pathwatcher_filechanged), "filechanged", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        pathwatcher_class = c;
    }
    if (!proxy_class) {
        t_class *c = class_new("menu_proxy", nullptr, nullptr, sizeof(MenuProxy), nullptr, 0);
        class_addmethod(c, as_method(proxy_enumerate), "enumerate", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_method(proxy_invoke), "invoke", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), c);
        proxy_class = c;
    }
}

t_object *jmenu_pathwatcher_find(t_jcommand *command, int16_t path) noexcept
{
    auto &all = watcher_lists();
    auto found = all.find(command);
    if (found == all.end()) return nullptr;
    for (t_object *w : found->second)
        if (reinterpret_cast<PathWatcher *>(w)->path == path) return w;
    return nullptr;
}

// Does not look for an existing watcher, so two calls with the same folder make two;
// jmenu_pathwatcher_find tells whether there is one.
t_object *jmenu_pathwatcher_add(t_jcommand *command, int16_t path) noexcept
{
    if (!command) return nullptr;
    jmenu_enum_initclasses();
    auto *x = static_cast<PathWatcher *>(object_alloc(pathwatcher_class));
    if (!x) return nullptr;
    x->command = command->name;
    x->path = path;
    x->watcher = filewatcher_new(&x->ob, path, nullptr);
    try {
        // Listed before watching starts, so if there is no memory for the list the object can be
        // freed without having reported anything.
        watcher_lists()[command].push_back(&x->ob);
    } catch (const std::bad_alloc &) {
        object_free(x);
        return nullptr;
    }
    if (x->watcher) filewatcher_start(x->watcher);
    return &x->ob;
}

// The list is taken out of the map before the objects are freed, so code run by freeing them no
// longer finds them there.
void jmenu_pathwatchers_free(t_jcommand *command) noexcept
{
    auto &all = watcher_lists();
    auto found = all.find(command);
    if (found == all.end()) return;
    std::vector<t_object *> watchers;
    watchers.swap(found->second);
    all.erase(found);
    for (t_object *w : watchers) object_free(w);
}

// Returns the index of the chosen name, or -1 when nothing was chosen or the popup could not be
// set up. A null list or a negative count is treated as an empty list.
int32_t jmenu_proxy_popup(int32_t count, t_symbol **names, t_object *object, int32_t x,
                          int32_t y) noexcept
{
    if (!object || !liveobject_check(object)) return -1;
    auto *window = static_cast<t_object *>(object_method(object, gensym("getwind"), nullptr));
    if (!window) return -1;
    jmenu_enum_initclasses();
    auto *proxy = static_cast<MenuProxy *>(object_alloc(proxy_class));
    if (!proxy) return -1;
    proxy->count = names ? std::max(count, 0) : 0;
    proxy->names = names;
    proxy->chosen = -1;
    t_symbol *bound = gensym("__jmenu_proxy__");
    // The symbol is shared by all popups, so the earlier binding is kept and restored; a popup
    // opened while another is up then leaves the outer one bound.
    t_object *kept = bound->s_thing;
    bound->s_thing = &proxy->ob;
    t_jmenu *menu = jmenu_new(gensym("proxypop"), gensym("proxypop"), 0, nullptr);
    t_jcommand_fields fields = {};
    fields.name = gensym("invoke");
    fields.label = gensym("Inv");
    // The same proxy is both targets: "enumerate" asks it for the items, and "invoke", the
    // command's name, is the message by which it learns the choice.
    fields.target = bound;
    fields.enumtarget = bound;
    fields.enummsg = gensym("enumerate");
    t_jcommand *command = jcommand_new(&fields);
    if (menu && command) {
        jmenu_appendcommand(menu, command);
        proxy->chosen = -1;
        jmenu_popup(menu, window, x, y);
    }
    // Read before the proxy is freed, since the result is stored in it.
    int32_t chosen = proxy->chosen;
    jmenu_free(menu);
    bound->s_thing = kept;
    object_free(proxy);
    return chosen;
}

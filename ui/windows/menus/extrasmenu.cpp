// SPDX-License-Identifier: GPL-3.0-or-later
/* The Examples menu, the application's Extras menu and the packages' Extras menu: documents
   opened with one choice. The folders are found on first use (the application's extras only
   for an English interface translation); the packages' folders are found again whenever the
   packages change. Each fill makes its menu's table anew; opening looks an item up by id, or
   by file name in table order. Main thread. */
#include "ui/windows/menus/contentmenus_internal.h"

#include <cstring>
#include <new>
#include <vector>

#include "app/prefs/packages/packages_subpaths.h"
#include "app/shell/receiver/contentfolders.h"
#include "kernel/files/paths/specialfolders.h"
#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_typelist.h"

namespace {

namespace extrasmenu_local {
constexpr int32_t listing = JMENU_ENUM_SUBFOLDERS | JMENU_ENUM_STRIPSUFFIX;
}  // namespace extrasmenu_local

// Each folder has a found flag of its own because 0 is also a lasting answer, "there is none":
// without the flag, a search that failed would run again at every fill. The three tables hold what
// the last fill of their menu listed, and the open functions read nothing else, so an id is good
// only until its menu is filled again.
struct Folders {
    bool examples_found = false;
    int16_t examples = 0;
    bool extras_found = false;
    int16_t extras = 0;
    bool packages_found = false;
    std::vector<int16_t> packages;
    t_jenum_table examples_table, extras_table, packages_table;
};

Folders &folders()
{
    static auto *all = new Folders;  // outlives every quit-time caller
    return *all;
}

// A filter answers 1 to leave a file out and 0 to keep it. The suffix may stand anywhere in the
// name: "tour.zolhelp" gives 0, and "notes.txt" matches none of the three and gives 1.
long leave_non_examples(t_fourcc, const char *name, int16_t)
{
    for (const char *suffix : {".zolpat", ".zolhelp", ".azod"})
        if (std::strstr(name, suffix)) return 0;
    return 1;
}

// The whole name must match, so "lib" is left out while "library" stays.
long leave_lib(t_fourcc, const char *name, int16_t)
{
    return std::strcmp(name, "lib") == 0 ? 1 : 0;
}

long leave_non_patchers(t_fourcc, const char *name, int16_t)
{
    return std::strstr(name, ".zolpat") ? 0 : 1;
}

namespace extrasmenu_local {
// The object is looked up at each call and not kept, since the symbol's binding can be empty or
// changed between calls. Callers must be ready for null.
t_object *application()
{
    auto *app = static_cast<t_object *>(gensym("zol")->s_thing);
    return app && liveobject_check(app) ? app : nullptr;
}
}  // namespace extrasmenu_local

// The first answer stands, even a 0 given because there was no application object to ask for its
// translation. Only contentmenus_forget makes the next call search again.
int16_t application_extras()
{
    Folders &f = folders();
    if (f.extras_found) return f.extras;
    f.extras_found = true;
    t_object *app = extrasmenu_local::application();
    f.extras = extras_findfolder(app ? object_attr_getsym(app, gensym("translation")) : nullptr);
    return f.extras;
}

// Building the list can throw std::bad_alloc. Both callers are noexcept and so catch it
// themselves; any new caller that is noexcept must do the same.
void packages_find()
{
    Folders &f = folders();
    f.packages_found = true;
    f.packages = packages_createsubpathlist("extras");
}

// An id the table doesn't hold opens nothing and is not reported, which is what happens to an id
// from before the table was made anew.
void open_entry(const t_jenum_table &table, int32_t id)
{
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    if (jmenu_enumerate_getfile(&table, id, &type, name, &path, nullptr) != 0) return;
    contentfolders_open(name, path, type);
}

// True means that the table has the name, not that the document opened. extras_openbyname uses the
// answer to decide whether to try its second table.
bool open_named(const t_jenum_table &table, t_symbol *name)
{
    char file[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    if (jmenu_enumerate_getfile_byname(&table, name, &type, file, &path) != 0) return false;
    contentfolders_open(file, path, type);
    return true;
}

}  // namespace

void examples_listmenu(t_jmenu *menu, t_jcommand *command) noexcept
{
    Folders &f = folders();
    if (!f.examples_found) {
        f.examples = path_examplesfolder();
        f.examples_found = true;
    }
    examples_fillfrom(menu, command, f.examples);
}

void examples_openbyid(int32_t id) noexcept
{
    open_entry(folders().examples_table, id);
}

void examples_openbyname(t_symbol *name) noexcept
{
    if (name) open_named(folders().examples_table, name);
}

void extras_listmenu(t_jmenu *menu, t_jcommand *command) noexcept
{
    Folders &f = folders();
    // Emptied before the folder is known, so that with no folder the ids of an earlier fill no
    // longer open anything.
    f.extras_table = t_jenum_table();
    int16_t folder = application_extras();
    if (!folder) return;
    jmenu_clearenums(menu, command);
    jmenu_enumerate_folder(menu, command, folder, extrasmenu_local::listing, leave_non_patchers,
                           nullptr, ZOL_TYPELIST_DOCUMENTS, &f.extras_table, nullptr);
}

void extras_package_listmenu(t_jmenu *menu, t_jcommand *command) noexcept
{
    Folders &f = folders();
    f.packages_table = t_jenum_table();
    try {
        if (!f.packages_found) packages_find();
    } catch (const std::bad_alloc &) {
        return;
    }
    if (f.packages.empty()) return;
    // Cleared once, ahead of the loop: the folders' items gather in one menu and one table, and
    // clearing for each folder would take away those of the folder before.
    jmenu_clearenums(menu, command);
    for (int16_t folder : f.packages)
        jmenu_enumerate_folder(menu, command, folder, extrasmenu_local::listing, leave_non_patchers,
                               nullptr, ZOL_TYPELIST_DOCUMENTS, &f.packages_table, nullptr);
}

void extras_openbyid(int32_t id) noexcept
{
    open_entry(folders().extras_table, id);
}

void extras_package_openbyid(int32_t id) noexcept
{
    open_entry(folders().packages_table, id);
}

// The application's extras come first: a file name found in both tables opens the application's
// document, and the packages' table is asked only when the first has no such name.
void extras_openbyname(t_symbol *name) noexcept
{
    if (!name) return;
    Folders &f = folders();
    if (!open_named(f.extras_table, name)) open_named(f.packages_table, name);
}

namespace {

void *listexamples(t_object *, t_jmenu *menu, t_jcommand *command) noexcept
{
    examples_listmenu(menu, command);
    return nullptr;
}

void *listextras(t_object *, t_jmenu *menu, t_jcommand *command) noexcept
{
    extras_listmenu(menu, command);
    return nullptr;
}

void *listextras_packages(t_object *, t_jmenu *menu, t_jcommand *command) noexcept
{
    extras_package_listmenu(menu, command);
    return nullptr;
}

// "example", "extra", "extrapackage": anything, then the item id.
bool item_id(int32_t ac, t_atom *av, int32_t *id)
{
    if (ac < 2 || !av) return false;
    *id = static_cast<int32_t>(atom_getlong(av + 1));
    return true;
}

// Answers ZOL_ERR_NONE even when the id is missing or unknown; a sender can't tell from the result
// whether anything opened.
t_zol_err example(t_object *, t_symbol *, int32_t ac, t_atom *av, t_atom *) noexcept
{
    int32_t id = 0;
    if (item_id(ac, av, &id)) examples_openbyid(id);
    return ZOL_ERR_NONE;
}

// The selector says which Extras menu the item is of.
t_zol_err extra(t_object *, t_symbol *s, int32_t ac, t_atom *av, t_atom *) noexcept
{
    int32_t id = 0;
    if (!item_id(ac, av, &id)) return ZOL_ERR_NONE;
    // Symbols are unique for their text, so comparing pointers is enough. Any selector other than
    // "extrapackage" is taken as the application's menu.
    if (s == gensym("extrapackage")) extras_package_openbyid(id);
    else extras_openbyid(id);
    return ZOL_ERR_NONE;
}

// Null stands for "no usable name": an empty list, or a first atom that is a number. Both callers
// pass it straight on, and the functions they call ignore it.
t_symbol *first_name(int32_t ac, t_atom *av)
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) return nullptr;
    return atom_getsym(av);
}

void *examplebyname(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    examples_openbyname(first_name(ac, av));
    return nullptr;
}

void *extrabyname(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    extras_openbyname(first_name(ac, av));
    return nullptr;
}

// Colour items carry no text: what they show is drawn by their menu.
void *listcolors(t_object *, t_jmenu *menu, t_jcommand *command) noexcept
{
    if (!menu || !command) return nullptr;
    for (int i = 0; i < 17; ++i) jmenu_appendplain(menu, command, "", true);
    return nullptr;
}

namespace extrasmenu_local {
// as_method drops the signature, so whoever calls a handler must know its shape from the name. The
// "list" entries take a menu and a command, "example", "extra" and "extrapackage" take a list and
// a place for a result, and the "byname" entries take a list alone. A changed signature here is
// not caught by the compiler.
const struct {
    const char *name;
    method function;
} handlers[] = {
    {"listexamples", as_method(listexamples)},
    {"listextras", as_method(listextras)},
    {"listextras_packages", as_method(listextras_packages)},
    {"example", as_method(example)},
    {"extra", as_method(extra)},
    {"extrapackage", as_method(extra)},
    {"examplebyname", as_method(examplebyname)},
    {"extrabyname", as_method(extrabyname)},
    {"listcolors", as_method(listcolors)},
};
}  // namespace extrasmenu_local

}  // namespace

// A translation symbol containing "(en)" passes; "Deutsch (de)" or null gives 0 without any
// search.
int16_t extras_findfolder(t_symbol *translation) noexcept
{
    if (!translation || !std::strstr(translation->s_name, "(en)")) return 0;
    int16_t found = 0;
    // Both searches answer 0 for success, so the second runs only after the first has failed. The
    // result is set back to 0 when both fail, in case a failed search wrote to it.
    if (path_sysnameinpath("extras", &found) != 0 && nameinpath("extras", &found) != 0)
        found = 0;
    return found;
}

void examples_fillfrom(t_jmenu *menu, t_jcommand *command, int16_t folder) noexcept
{
    Folders &f = folders();
    // The table is emptied even for folder 0, so old ids stop opening documents.
    f.examples_table = t_jenum_table();
    if (!folder) return;
    jmenu_enumerate_folder(menu, command, folder, extrasmenu_local::listing, leave_non_examples,
                           leave_lib, ZOL_TYPELIST_DOCUMENTS, &f.examples_table, nullptr);
}

// Searches again whatever the found flag says. The new list must be in place before "refreshmenu"
// is sent, since a refill it leads to reads that list; when memory runs out no message goes out.
void extras_refreshpackages(void) noexcept
{
    try {
        packages_find();
    } catch (const std::bad_alloc &) {
        return;
    }
    if (t_object *app = extrasmenu_local::application())
        object_method(app, gensym("refreshmenu"), gensym("extrapackage"));
}

// The name must not be null, because strcmp reads it; contentmenus_handler tests for that before
// it gets here.
method extras_handler(const char *name) noexcept
{
    for (const auto &entry : extrasmenu_local::handlers)
        if (std::strcmp(entry.name, name) == 0) return entry.function;
    return nullptr;
}

// The first group that knows the name wins, so a name used in two groups would reach only the
// earlier one.
method contentmenus_handler(const char *name) noexcept
{
    if (!name) return nullptr;
    if (method m = clippings_handler(name)) return m;
    if (method m = recent_handler(name)) return m;
    if (method m = editors_handler(name)) return m;
    return extras_handler(name);
}

void contentmenus_forget(void) noexcept
{
    Folders &f = folders();
    // Assigning a fresh value clears the found flags and the tables together: the next fill
    // searches again, and until then no id or name opens anything.
    f = Folders();
    clippings_forget();
    editors_forget();
}

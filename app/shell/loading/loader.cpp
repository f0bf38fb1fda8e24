// SPDX-License-Identifier: GPL-3.0-or-later
/* The module loader. A class that is not registered is looked for as a file named like the
   class, along the search path, with the module types first; a module file found is opened as a
   shared library and its entry point called while the kernel knows which module is loading, so
   the box classes it registers record the module's file name and folder, and inside a class
   definition, so a class described through the older interface is made when it returns.
   Libraries stay loaded until quit: their classes point into them. A file that failed to load is
   remembered by its full name and refused silently until the main thread's next queue pass
   clears the failed set, so one bad module posts once and not once per box that names it. A
   factory module's version is compared with the runtime's once its classes exist. Main
   thread. */
#include "app/shell/loading/loader.h"

#include "app/prefs/collectives/collectives_object_internal.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "app/shell/loading/moduleprops_internal.h"
#include "kernel/files/hooks/userdb_hooks.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "kernel/files/types/fileformat_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/classbuilder_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/objects/opened_internal.h"
#include "platform/module_os.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"

namespace {

typedef void (*t_entry_point)(void *module);

// The types a class's file may have, most wanted first; only modules are loaded here.
const t_fourcc class_file_types[] = {
    ZOL_FILETYPE_MODULE,
    ZOL_FILETYPE_JSON,
    ZOL_FILETYPE_BINARY_PATCHER,
    ZOL_FILETYPE_TEXT,
    ZOL_FILETYPE_CODEGEN_PATCHER,
    ZOL_FILETYPE_PROJECT,
    ZOL_FILETYPE_ZIPPED_PROJECT,
    ZOL_FILETYPE_LESSON,
    ZOL_FILETYPE_PACKAGE,
};
constexpr int16_t class_file_type_count = sizeof class_file_types / sizeof class_file_types[0];
constexpr size_t class_file_name_max = 511;  // characters of a class's file name

// The types of a file the user opens, most wanted first.
const t_fourcc open_types[] = {
    ZOL_FILETYPE_MODULE,          ZOL_FILETYPE_JSON,     ZOL_FILETYPE_BINARY_PATCHER,
    ZOL_FILETYPE_TEXT,            ZOL_FILETYPE_CODEGEN_PATCHER, ZOL_FILETYPE_PROJECT,
    ZOL_FILETYPE_ZIPPED_PROJECT,  ZOL_FILETYPE_LESSON,   ZOL_FILETYPE_PACKAGE,
    ZOL_FOURCC('z', 'x', '@', 'c'), ZOL_FOURCC('a', 'z', 'o', 'd'), ZOL_FOURCC('m', 'S', 'n', 'p'),
};
constexpr int16_t open_type_count = sizeof open_types / sizeof open_types[0];

std::unordered_set<t_symbol *> failed;  // full names of module files that failed to load
std::vector<void *> libraries;          // every library opened, oldest first
bool quit_task_installed = false;

struct Loading {
    t_symbol *fullname;
    t_symbol *filename;  // without the module suffix
    int16_t path;
};
std::vector<Loading> loading;  // modules whose entry point is running; an entry may load another

std::atomic<t_atom_long> loadclass_calls{0};  // a counter: relaxed is enough

// loader_setpath's folder and type for the next unknown class; both 0 when unset.
t_fourcc override_type = 0;
int16_t override_path = 0;

void clear_failed_task(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    loader_clearfailed();
}

// Each failure queues one clearing of the whole set: a failed file is refused for the rest of
// this pass over the queue and tried again after it.
void remember_failure(t_symbol *fullname)
{
    try {
        failed.insert(fullname);
    } catch (...) {
        return;  // out of memory: the file is tried again next time, which is only slower
    }
    defer_low(nullptr, reinterpret_cast<method>(clear_failed_task), nullptr, 0, nullptr);
}

void *free_externals_task(void *)
{
    loader_freeexternals();
    return nullptr;
}

void keep_library(void *module)
{
    try {
        libraries.push_back(module);
    } catch (...) {
        error("out of memory !\n");
        return;
    }
    if (!quit_task_installed) {
        quittask_install(reinterpret_cast<method>(free_externals_task), nullptr);
        quit_task_installed = true;
    }
}

bool is_loading(t_symbol *fullname)
{
    for (const Loading &module : loading) {
        if (module.fullname == fullname) return true;
    }
    return false;
}

// A module registering its class through the current interface under another name than its
// file's is still found by the file name: the name becomes an alias of its first box class.
void alias_registered_class(const char *filename)
{
    t_class *registered = class_loading_firstbox();
    t_symbol *name = fileformat_modulename(filename);
    if (!registered || registered->c_sym == name) return;
    if (class_getifloaded(gensym("box"), name)) return;  // the module made one of that name
    class_alias(registered, name);
}

// Calls the entry point inside a class definition, so a class the module describes through the
// older interface is made when the entry returns; the file name becomes an alias of it when the
// class was asked for by another name. The definition is finished while the kernel still knows
// this module is loading, so everything registered then records this module's folder.
void call_entry(t_entry_point entry, void *module, t_symbol *fullname, const char *filename,
                int16_t path, t_symbol *classname)
{
    Loading current = {fullname, fileformat_modulename(filename), path};
    bool stacked = true;
    try {
        loading.push_back(current);
    } catch (...) {
        stacked = false;
    }
    // The constructor that setup gives goes to the object creator under the class name.
    const t_messlist constructor = {classname, nullptr, {}};
    bool defining = classbuilder_push(&constructor, classname, path, gensym(filename)) ==
                    ZOL_ERR_NONE;
    class_loading_begin(current.filename, current.path);
    entry(module);
    if (defining) {
        classbuilder_filealias(filename, classname->s_name);
        classbuilder_finish(nullptr);
    }
    alias_registered_class(filename);
    class_loading_end();
    if (!stacked) return;
    loading.pop_back();
    // The kernel keeps one loading module: give it back the one whose entry called ours.
    if (!loading.empty()) class_loading_begin(loading.back().filename, loading.back().path);
}

// The file to search for a class: the one the name table says defines it ("objectfile" lines
// of the start-up files: "qmetro" lives in "metro"), else the class's own name. name holds
// ZOL_PATH_MAX bytes.
void class_file_name(t_symbol *classname, char *name)
{
    t_symbol *file = nullptr;
    bool mapped = userdb_hooks.nametab_lookup(classname, &file, nullptr, nullptr) == 0 && file &&
                  *file->s_name;
    std::snprintf(name, class_file_name_max + 1, "%s", (mapped ? file : classname)->s_name);
    path_normalizename(name);
}

// Once filename's module is loaded: a name the table gives to that file, and that the module
// did not register itself, becomes an alias of the class the file defines.
void alias_table_name(t_symbol *classname, const char *filename)
{
    t_symbol *box = gensym("box");
    if (class_getifloaded(box, classname)) return;
    t_symbol *file = nullptr;
    if (userdb_hooks.nametab_lookup(classname, &file, nullptr, nullptr) != 0 || !file) return;
    t_symbol *defined = fileformat_modulename(filename);
    if (fileformat_modulename(file->s_name) != defined) return;
    if (t_class *c = class_getifloaded(box, defined)) class_alias(c, classname);
}

// A name the table maps to filename's module, when that module is loaded already: it needs
// only its alias, since entering the module again would register its classes a second time.
bool mapped_module_loaded(t_symbol *classname, const char *filename)
{
    t_symbol *file = nullptr;
    if (userdb_hooks.nametab_lookup(classname, &file, nullptr, nullptr) != 0 || !file) return false;
    t_symbol *defined = fileformat_modulename(filename);
    return defined != classname && fileformat_modulename(file->s_name) == defined &&
           class_getifloaded(gensym("box"), defined);
}

/* A class the name table gives a file for, where the object creator knows that file's name as
   a constructor (a name mapped to a built-in class): true with the object made by a typed call
   of that constructor in *made, null when the call could not be made. A damaged creator is
   reported (as a bug) and passed over. */
bool made_by_creator(t_symbol *classname, int16_t ac, t_atom *av, t_object **made)
{
    static t_symbol *const anything = gensym("anything");
    t_symbol *file = nullptr;
    if (userdb_hooks.nametab_lookup(classname, &file, nullptr, nullptr) != 0 || !file ||
        !*file->s_name || file == anything)
        return false;
    t_object *creator = creator_object();
    // The creator's catch-all is this loader itself: only an entry of its own counts.
    if (!creator || !zgetfn(creator, file) || !creator_findentry(file)) return false;
    *made = static_cast<t_object *>(typedmess(creator, file, ac, av));
    return true;
}

}  // namespace

int16_t loader_loadexternal(const char *filename, int16_t path, t_symbol *classname) noexcept
{
    if (!filename || !*filename) return -1;
    // A collective's module is written out as a real file first.
    if (path > 0) return xpcoll_loadexternal(filename, classname, path) == 0 ? 0 : -1;
    char fullname[ZOL_PATH_MAX];
    if (path_topathname(path, filename, fullname) != 0) return -1;
    t_symbol *key = gensym(fullname);
    // A module whose entry point asks for a class it has not registered yet must not be
    // entered again.
    if (failed.count(key) || is_loading(key)) return -1;

    const char *stored = std::strrchr(fullname, '/') + 1;  // the name as it is on disk
    const char *wanted = classname ? classname->s_name : stored;
    int32_t code = 0;
    char reason[512];
    void *module = os_module_open(fullname, &code, reason, sizeof reason);
    if (!module) {
        error("Error %d loading external %s\n", code, wanted);
        if (reason[0]) error("%s", reason);  // the system's own words say why
        remember_failure(key);
        return -1;
    }
    keep_library(module);

    void *entry = os_module_symbol(module, "ext_main");
    if (!entry) entry = os_module_symbol(module, "main");
    if (!entry) {
        error("invalid external %s, undefined ext_main or main\n", wanted);
        remember_failure(key);
        return -1;  // the library stays open: nothing it holds is known to be unused
    }
    t_symbol *defined = classname ? classname : fileformat_modulename(stored);
    call_entry(reinterpret_cast<t_entry_point>(entry), module, key, stored, path, defined);
    module_checkfactoryversion(stored, path, defined->s_name, 1);
    return 0;
}

t_zol_err loader_loadclass(t_symbol *classname) noexcept
{
    loadclass_calls.fetch_add(1, std::memory_order_relaxed);
    if (!classname) return ZOL_ERR_GENERIC;
    char name[ZOL_PATH_MAX];
    class_file_name(classname, name);
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_search(name, &path, &type, class_file_types, class_file_type_count, 0) != 0)
        return ZOL_ERR_GENERIC;
    // Patcher files named like a class are made into objects by the box layer, not here.
    if (type != ZOL_FILETYPE_MODULE) return ZOL_ERR_GENERIC;
    if (!mapped_module_loaded(classname, name) &&
        loader_loadexternal(name, path, fileformat_modulename(name)) != 0)
        return ZOL_ERR_GENERIC;
    alias_table_name(classname, name);
    return ZOL_ERR_NONE;
}

void loader_clearfailed(void) noexcept
{
    failed.clear();
}

void loader_freeexternals(void) noexcept
{
    while (!libraries.empty()) {
        os_module_close(libraries.back());  // newest first
        libraries.pop_back();
    }
    quit_task_installed = false;
}

// A box object of class c, with the arguments.
// c was found in "box": it is registered there under its own name.
static t_object *make_box_object(t_class *c, int16_t ac, t_atom *av)
{
    return static_cast<t_object *>(object_new_ofclass(c, c->c_sym, ac, av, 0));
}

t_object *loader_newobject_casefree(const char *name, int16_t ac, t_atom *av) noexcept
{
    if (!name || !*name) return nullptr;
    static t_symbol *const box = gensym("box");
    t_class *c = class_getifloaded_casefree(box, gensym(name));
    return c ? make_box_object(c, ac, av) : nullptr;
}

// *loaded tells a module that did not load from one that made no such class.
static t_object *load_external_class(const char *filename, int16_t path, t_symbol *classname,
                                     int16_t ac, t_atom *av, bool *loaded)
{
    *loaded = false;
    if (!filename || !classname) return nullptr;
    char name[class_file_name_max + 1];
    std::snprintf(name, sizeof name, "%s", filename);
    if (!mapped_module_loaded(classname, name) && loader_loadexternal(name, path, classname) != 0)
        return nullptr;
    *loaded = true;
    if (classbuilder_allocfailed()) return nullptr;
    alias_table_name(classname, name);
    t_symbol *box = gensym("box");
    t_class *asked = class_getifloaded_casefree(box, classname);
    if (asked) {
        if (t_object *x = make_box_object(asked, ac, av)) return x;
    }
    if (std::strcmp(name, classname->s_name) == 0) return nullptr;
    // A module may register its class under its file's name rather than the one asked for; a
    // class that just refused the arguments (aliases share its messages) is not asked twice.
    t_class *own = class_getifloaded_casefree(box, fileformat_modulename(name));
    if (!own || (asked && own->c_messlist == asked->c_messlist)) return nullptr;
    return make_box_object(own, ac, av);
}

t_object *loader_loadexternalclass(const char *filename, int16_t path, t_symbol *classname,
                                   int16_t ac, t_atom *av) noexcept
{
    bool loaded = false;
    return load_external_class(filename, path, classname, ac, av, &loaded);
}

t_object *loader_newobject(t_symbol *classname, int16_t ac, t_atom *av) noexcept
{
    if (!classname) return nullptr;
    static t_symbol *const box = gensym("box");  // every box made from its text comes here
    static t_symbol *const patcher_binding = gensym("#P");
    t_object *loading_into = patcher_binding->s_thing;  // a module's entry may rebind it
    // Box text may spell a class in another case than it was registered in.
    if (t_class *c = class_getifloaded_casefree(box, classname)) {
        t_object *x = make_box_object(c, ac, av);
        patcher_binding->s_thing = loading_into;
        return x;
    }

    char name[ZOL_PATH_MAX];
    class_file_name(classname, name);
    int16_t path = 0;
    t_fourcc type = 0;
    bool found = false;
    if (override_type || override_path) {
        path = override_path;
        type = override_type;
        override_type = 0;
        override_path = 0;
        char fullname[ZOL_PATH_MAX];
        found = path_topathname(path, name, fullname) == 0;
        // A module is asked for by its class name: its file carries the module suffix.
        if (!found && type == ZOL_FILETYPE_MODULE &&
            std::strlen(name) + sizeof ".zxt64" <= sizeof name) {
            std::strcat(name, ".zxt64");
            found = path_topathname(path, name, fullname) == 0;
        }
    } else {
        found = locatefile_search(name, &path, &type, class_file_types, class_file_type_count,
                                  0) == 0;
    }
    if (found && type == ZOL_FILETYPE_MODULE) {
        bool loaded = false;
        t_object *x = load_external_class(name, path, classname, ac, av, &loaded);
        patcher_binding->s_thing = loading_into;
        // A module that made no such class has said so itself, if at all.
        if (loaded) return x;
    }
    if (t_object *made = nullptr; made_by_creator(classname, ac, av, &made)) return made;
    if (found && type != ZOL_FILETYPE_MODULE) {
        // A patcher file named like the class is used as an object.
        t_object *x = loader_loadwithargs(name, path, type, ac, av);
        patcher_binding->s_thing = loading_into;
        if (x) {
            if (zgetfn(x, gensym("setclass"))) object_method(x, gensym("setclass"));
            return x;
        }
    }
    patcher_binding->s_thing = loading_into;
    object_error(gensym("#B")->s_thing, "%s: %s", classname->s_name, "No such object");
    return nullptr;
}

t_atom_long loader_loadclass_count(void) noexcept
{
    return loadclass_calls.load(std::memory_order_relaxed);
}

int32_t loader_openfile(const char *filename, int16_t path) noexcept
{
    return loader_openfile_result(filename, path, nullptr);
}

int32_t loader_openfile_result(const char *filename, int16_t path, int32_t *opened) noexcept
{
    if (opened) *opened = 0;
    if (!filename || !*filename) return 0;
    t_extfileinfo info;
    if (path_extendedfileinfo(filename, path, &info, open_types, open_type_count, 0) != 0)
        return 0;
    if (std::find(open_types, open_types + open_type_count, info.type) ==
        open_types + open_type_count) {
        // A type the application does not open goes to the "opened" objects; the answer
        // still says the application opened nothing.
        if (path_fileinfo(filename, path, &info) == 0) opened_notify(filename, path, info.type);
        return 0;
    }
    switch (info.type) {
    case ZOL_FILETYPE_MODULE:
        if (loader_loadexternal(filename, path, nullptr) == 0 && opened) *opened = 1;
        return 1;
    case ZOL_FILETYPE_JSON:
    case ZOL_FILETYPE_TEXT:
    case ZOL_FILETYPE_BINARY_PATCHER:
    case ZOL_FOURCC('a', 'z', 'o', 'd'):
    case ZOL_FOURCC('m', 'S', 'n', 'p'): {
        const t_atom_long runs = loader_messageruns();
        t_object *document = loader_openbypath(filename, path, info.type, 1);
        if (document && zgetfn(document, gensym("vis")))
            object_method(document, gensym("vis"));
        // A message file makes no document: it counts as opened when its messages ran.
        if ((document || loader_messageruns() != runs) && opened) *opened = 1;
        if (!document) opened_notify(filename, path, info.type);  // someone else may use it
        return 1;
    }
    case ZOL_FOURCC('z', 'o', 'l', 'c'):
    case ZOL_FOURCC('z', 'x', '@', 'c'): {
        path_setdefault(path, 0);
        // Loaded: its documents open; failures are posted by the collective itself.
        t_xpcoll *collective = xpcoll_open(filename, path, ZOL_FOURCC('z', 'x', '@', 'c'), 1, 0,
                                           nullptr);
        if (collective && opened) *opened = 1;
        return 1;
    }
    default:
        return 0;  // projects and lessons are opened by their own subsystems
    }
}

void loader_setpath(uint32_t type, int16_t path) noexcept
{
    override_type = type;
    override_path = path;
}

t_symbol *auxtable_checksym(t_symbol *name) noexcept
{
    t_class *c = name ? class_getifloaded_casefree(gensym("box"), name) : nullptr;
    return c ? c->c_sym : nullptr;
}

int32_t force_install(void *, ...) noexcept
{
    object_bug(nullptr, "force_install: no longer supported");
    return 0;
}

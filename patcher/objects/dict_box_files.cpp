// SPDX-License-Identifier: GPL-3.0-or-later
/* The dict box's files and coll transfers. Reading takes a JSON or YAML file found on the
   search path (".json" added by the extension rule unless asked not to) over the contents;
   writing saves them through the atomic save of the dictionary files. Without a file name the
   open or save dialog asks for one, through the kernel's dialog calls. The coll transfers copy
   every key into the named coll and back; the name must be bound to a coll's shared data,
   which is checked by its class before anything is read from it. All of it runs on the main
   thread, deferred when a message comes from another. */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zol_atom.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/dict_box_internal.h"
#include "zol_dictobj.h"
#include "zol_filewatcher.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

constexpr size_t max_name_text = 2047;

bool dictfiles_is_class(void *x, const char *classname)
{
    return x && liveobject_check(x) && object_classname(x) == gensym(classname);
}

const char *dictfiles_atom_text(const t_atom *a)
{
    return dict_atomtext(a);
}

/* Files */

enum class FileType { none, json, yaml, other };

constexpr t_fourcc dict_filetype = ZOL_FOURCC('D', 'I', 'C', 'T');
constexpr t_fourcc yaml_filetype = ZOL_FOURCC('Y', 'A', 'M', 'L');

bool ends_with(const std::string &text, const char *tail)
{
    size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

/* The extension rule: ".json" or ".yaml" by type, and the type by the name; another type
   leaves the name alone. */
void apply_extension(std::string &name, FileType &type)
{
    bool yaml = ends_with(name, ".yaml") || ends_with(name, ".yml");
    bool json = ends_with(name, ".json");
    if (type == FileType::json) {
        if (!json) name += ".json";
    } else if (type == FileType::yaml) {
        if (!yaml) name += ".yaml";
    } else if (type == FileType::none) {
        type = yaml ? FileType::yaml : FileType::json;
        if (!yaml && !json) name += ".json";
    }
}

void remember_file(t_dict *x, const char *name, int16_t folder)
{
    char full[ZOL_PATH_MAX];
    x->file_path = path_topotentialname(folder, name, full, 0) == 0 ? gensym(full) : nullptr;
    x->file_folder = folder;
    x->file_name = gensym(name);
}

// A change of the remembered file on disk reads it again ("filechanged").
void watch_file(t_dict *x)
{
    if (x->watcher) object_free(x->watcher);
    x->watcher = nullptr;
    if (!x->file_path || !x->file_name) return;
    x->watcher = filewatcher_new(&x->ob, x->file_folder, x->file_name->s_name);
    if (x->watcher) filewatcher_start(x->watcher);
}

/* Reads the named file (found on the search path) over the contents; a read the watcher asked
   for keeps the watcher it has. */
bool locate(const std::string &name, char (&found)[ZOL_PATH_MAX], int16_t *folder)
{
    std::snprintf(found, sizeof found, "%s", name.c_str());
    t_fourcc filetype = 0;
    return locatefile_extended(found, folder, &filetype, nullptr, 0) == 0;
}

bool yaml_named(const std::string &name)
{
    return ends_with(name, ".yaml") || ends_with(name, ".yml");
}

void read_found(t_dict *x, const char *found, int16_t folder, FileType type, bool watch)
{
    t_dictionary *read = nullptr;
    char why[256];
    t_zol_err err = type == FileType::yaml
                        ? dictionary_read_yaml_explained(found, folder, &read, why, sizeof why)
                        : dictionary_read_explained(found, folder, &read, why, sizeof why);
    if (err != ZOL_ERR_NONE || !read) {
        if (read) object_free(read);
        object_error(&x->ob, "cannot read dictionary %s: %s", found, *why ? why : "unreadable");
        return;
    }
    dictionary_clone_to_existing(read, x->dictionary);
    object_free(read);
    remember_file(x, found, folder);
    if (watch) watch_file(x);
    dict_modified(x);
}

void read_file(t_dict *x, const char *given, bool extension_rule, bool watch)
{
    std::string name(given, strnlen(given, max_name_text));
    FileType type = yaml_named(name) ? FileType::yaml : FileType::json;
    char found[ZOL_PATH_MAX];
    int16_t folder = 0;
    // A file of exactly the given name is read as it is; the extension rule names another.
    bool located = locate(name, found, &folder);
    if (!located && extension_rule) {
        type = FileType::none;
        apply_extension(name, type);
        located = locate(name, found, &folder);
    }
    if (!located) {
        object_error(&x->ob, "file not found: %s", name.c_str());
        return;
    }
    read_found(x, found, folder, type, watch);
}

// The open dialog, for any file; cancelled: nothing is read.
void read_chosen(t_dict *x)
{
    char chosen[ZOL_PATH_MAX] = "";
    int16_t folder = 0;
    t_fourcc filetype = 0;
    if (open_dialog(chosen, &folder, &filetype, nullptr, 0) != 0) return;
    bool yaml = filetype == yaml_filetype || yaml_named(chosen);
    read_found(x, chosen, folder, yaml ? FileType::yaml : FileType::json, true);
}

void write_named(t_dict *x, std::string name, FileType type, int16_t folder, const char *given)
{
    apply_extension(name, type);
    std::string plain = name;
    if (!name.empty() && name[0] == '/') {
        char item[ZOL_PATH_MAX];
        size_t slash = name.rfind('/');
        std::string parent = slash == 0 ? std::string("/") : name.substr(0, slash);
        if (path_frompathname(parent.c_str(), &folder, item) != 0) {
            object_error(&x->ob, "file not found: %s", given);
            return;
        }
        plain = name.substr(slash + 1);
    }
    x->file_path = nullptr;
    t_zol_err err = type == FileType::yaml
                        ? dictionary_write_yaml(x->dictionary, plain.c_str(), folder)
                        : dictionary_write(x->dictionary, plain.c_str(), folder);
    if (err != ZOL_ERR_NONE) return;
    remember_file(x, plain.c_str(), folder);
    watch_file(x);
}

void write_file(t_dict *x, const char *given)
{
    write_named(x, std::string(given, strnlen(given, max_name_text)), FileType::none,
                path_getdefault(), given);
}

// The save dialog, for the three dictionary types; its type names the extension rule's.
void write_chosen(t_dict *x)
{
    t_fourcc types[] = {dict_filetype, ZOL_FILETYPE_JSON, yaml_filetype};
    char chosen[ZOL_PATH_MAX] = "";
    int16_t folder = 0;
    t_fourcc filetype = 0;
    if (saveasdialog_extended(chosen, &folder, &filetype, types, 3) != 0 || !*chosen) return;
    FileType type = filetype == ZOL_FILETYPE_JSON ? FileType::json
                    : filetype == yaml_filetype   ? FileType::yaml
                    : filetype == 0               ? FileType::none
                                                  : FileType::other;
    write_named(x, chosen, type, folder, chosen);
}

/* Runs fn at once on the main thread, else deferred to it. */
void on_main(t_dict *x, method fn, t_symbol *s, int32_t ac, t_atom *av, bool low)
{
    if (systhread_ismainthread()) {
        as_function<void (*)(t_dict *, t_symbol *, int32_t, t_atom *)>(fn)(x, s, ac, av);
    } else if (low) {
        defer_low(x, fn, s, static_cast<int16_t>(ac > 32767 ? 32767 : ac), av);
    } else {
        defer(x, fn, s, static_cast<int16_t>(ac > 32767 ? 32767 : ac), av);
    }
}

void do_read(t_dict *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !dictfiles_atom_text(av)) {
        try {
            read_chosen(x);
        } catch (...) {
        }
        return;
    }
    static t_symbol *const readany = gensym("readany");
    static t_symbol *const filechanged = gensym("filechanged");
    try {
        read_file(x, dictfiles_atom_text(av), s != readany && s != filechanged, s != filechanged);
    } catch (...) {
    }
}

void do_write(t_dict *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    const char *name = ac > 0 ? dictfiles_atom_text(av) : nullptr;
    try {
        if (!name || !*name) write_chosen(x);
        else write_file(x, name);
    } catch (...) {
    }
}


/* The coll: its shared data is an object of class "coll_data" bound to the coll's name. */
t_object *coll_data(t_dict *x, t_symbol *name)
{
    t_object *bound = name ? name->s_thing : nullptr;
    if (!bound) {
        object_error(&x->ob, "%s is not an object reference", name ? name->s_name : "");
        return nullptr;
    }
    if (!dictfiles_is_class(bound, "coll_data")) {
        object_error(&x->ob, "%s is not a valid coll reference", name->s_name);
        return nullptr;
    }
    return bound;
}

void do_push(t_dict *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *name = ac > 0 ? atom_getsym(av) : nullptr;
    if (!x->dictionary || !coll_data(x, name)) return;
    t_atom args[2] = {atom_fromsym(name), atom_fromlong(1)};
    auto *coll = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("coll"), 2, args));
    if (!coll) return;
    try {
        DictionaryLock lock(x->dictionary, true);
        int32_t count = 0;
        t_symbol **keys = nullptr;
        dictionary_getkeys_ordered(x->dictionary, &count, &keys);
        for (int32_t i = 0; i < count; ++i) {
            int32_t n = 0;
            t_atom *values = nullptr;
            if (dictionary_getatoms_ext(x->dictionary, keys[i], 1, &n, &values) != ZOL_ERR_NONE ||
                n < 1) {
                continue;
            }
            std::vector<t_atom> message{atom_fromsym(keys[i])};
            for (int32_t j = 0; j < n; ++j) {
                const t_atom &v = values[j];
                void *o = v.a_type == atomtype_obj ? v.a_w.w_obj : nullptr;
                if (dictfiles_is_class(o, "dictionary")) {
                    t_symbol *registered = dictobj_namefromptr(static_cast<t_dictionary *>(o));
                    if (!registered) {
                        registered = symbol_unique();
                        dictobj_register(static_cast<t_dictionary *>(o), &registered);
                    }
                    message.push_back(atom_fromsym(gensym("dictionary")));
                    message.push_back(atom_fromsym(registered));
                } else {
                    message.push_back(v);
                }
            }
            typedmess(coll, gensym("store"), static_cast<int32_t>(message.size()), message.data());
        }
        dictionary_freekeys(x->dictionary, count, keys);
    } catch (...) {
    }
    object_free(coll);
}

void do_pull(t_dict *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *name = ac > 0 ? atom_getsym(av) : nullptr;
    t_object *data = x->dictionary ? coll_data(x, name) : nullptr;
    if (!data) return;
    int32_t count = coll_data_count(data);
    for (int32_t i = 0; i < count; ++i) {
        t_symbol *key = nullptr;
        int32_t n = 0;
        t_atom *atoms = nullptr;
        if (coll_data_entry(data, i, &key, &n, &atoms) != ZOL_ERR_NONE || !key) continue;
        dictionary_deleteentry(x->dictionary, key);
        dictionary_appendatoms(x->dictionary, key, n, atoms);
    }
    dict_modified(x);
}

}  // namespace

/* Messages */

void dict_read(t_dict *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    on_main(x, as_method(do_read), s, ac, av, true);
}

void dict_readagain(t_dict *x) noexcept
{
    if (!x->file_path) {  // nothing read or written yet: as "read" without a name
        on_main(x, as_method(do_read), gensym("read"), 0, nullptr, true);
        return;
    }
    t_atom path = atom_fromsym(x->file_path);
    on_main(x, as_method(do_read), gensym("readany"), 1, &path, true);
}

void dict_filechanged(t_dict *x, const char *name, long path) noexcept
{
    if (!x->file_path && name) remember_file(x, name, static_cast<int16_t>(path));
    if (!x->file_path) return;
    t_atom full = atom_fromsym(x->file_path);
    on_main(x, as_method(do_read), gensym("filechanged"), 1, &full, true);
}

void dict_write(t_dict *x, t_symbol *name) noexcept
{
    t_atom a = atom_fromsym(name ? name : gensym(""));
    on_main(x, as_method(do_write), gensym("write"), 1, &a, false);
}

void dict_writeagain(t_dict *x) noexcept
{
    if (!x->file_path) {  // nothing read or written yet: as "write" without a name
        dict_write(x, nullptr);
        return;
    }
    t_atom a = atom_fromsym(x->file_path);
    on_main(x, as_method(do_write), gensym("write"), 1, &a, false);
}

void dict_push_to_coll(t_dict *x, t_symbol *name) noexcept
{
    t_atom a = atom_fromsym(name);
    on_main(x, as_method(do_push), name, 1, &a, false);
}

void dict_pull_from_coll(t_dict *x, t_symbol *name) noexcept
{
    t_atom a = atom_fromsym(name);
    on_main(x, as_method(do_pull), name, 1, &a, false);
}


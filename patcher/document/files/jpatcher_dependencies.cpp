// SPDX-License-Identifier: GPL-3.0-or-later
/* The files a patcher depends on beyond what its boxes load by themselves: the explicit list
   (files and folders a user added), kept in the saved document under "dependencies", and the
   module entries of the outermost patcher's "dependency_cache". A patcher that belongs to a
   project hands the saved entries to the project instead of keeping them. The list owns its
   records, kernel memory blocks. A device patcher also opens its collective's conflicts
   window from here. Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <cstring>
#include <set>
#include <string>

#include "app/shell/loading/moduleprops_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_fileformat.h"
#include "zol_jbox.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

// One explicit entry. The list frees it as a plain memory block, so it must stay free of members
// that need a destructor; the symbol in it is only referenced.
struct DependencyRecord {
    t_symbol *name;  /* the file or folder name as given */
    t_fourcc type;   /* "fold" for a folder */
};

constexpr t_fourcc folder_type = ZOL_FOURCC('f', 'o', 'l', 'd');

// The patcher keeps its list in a field typed as a plain object; this is the one place that casts
// it back. The result is null until the first record is added.
t_linklist *records_of(t_jpatcher *x)
{
    return reinterpret_cast<t_linklist *>(x->dependencies);
}

// "JSON" from "JSON", "TEXT" from "TEX": four characters, padded with spaces.
t_fourcc fourcc_from(t_symbol *s)
{
    // Starting from four spaces pads short symbols: "TEX" gives 'T', 'E', 'X', ' '. Longer ones
    // are cut, so "folder" gives "fold", the folder type. A null symbol gives four spaces, which
    // is not 0 and so does not act as the "any type" value in the searches below.
    char code[4] = {' ', ' ', ' ', ' '};
    if (s) {
        size_t length = std::strlen(s->s_name);
        std::memcpy(code, s->s_name, length < 4 ? length : 4);
    }
    return ZOL_FOURCC(code[0], code[1], code[2], code[3]);
}

// The type code as text, trailing spaces dropped.
t_symbol *fourcc_text(t_fourcc type)
{
    char text[5] = {static_cast<char>(type >> 24), static_cast<char>(type >> 16),
                    static_cast<char>(type >> 8), static_cast<char>(type), 0};
    // Runs back from the last character and stops at the first one that is neither space nor zero:
    // "TEX " becomes "TEX", which fourcc_from pads to the same code again when the document is
    // read. Type 0 becomes the empty symbol.
    for (int i = 3; i >= 0 && (text[i] == ' ' || text[i] == 0); --i) text[i] = 0;
    return gensym(text);
}

// Passes one saved entry to the owning project, which gets folders by "addfolder" and files by
// "add". The name must not be null. A project without the matching method is left alone.
void hand_to_project(t_object *project, t_symbol *name, t_fourcc type)
{
    if (type == folder_type) {
        // A folder is passed on only when its name resolves to a path; otherwise the entry is
        // dropped.
        int16_t path = 0;
        if (nameinpath(name->s_name, &path) == 0 && zgetfn(project, gensym("addfolder")))
            object_method(project, gensym("addfolder"), static_cast<t_ptr_int>(path));
        return;
    }
    char folder[ZOL_PATH_MAX] = {0};
    char file[ZOL_PATH_MAX] = {0};
    if (path_splitnames(name->s_name, folder, file) != 0) return;
    int16_t path = 0;
    // A name with a file part is sent as that part plus the path of its folder. If there is no
    // file part the name goes as given, and if the folder cannot be resolved the path is 0, so the
    // project still receives the file name.
    t_symbol *filename = name;
    if (*file) {
        filename = gensym(file);
        if (path_frompathname(folder, &path, nullptr) != 0) path = 0;
    }
    if (zgetfn(project, gensym("add")))
        object_method(project, gensym("add"), filename, static_cast<t_ptr_int>(path));
}

// Tells an open dependencies editor to read the list again; without one it does nothing.
// jpatcher_adddependency reaches this through the message of the same name.
void *patcher_updatedependencies(t_jpatcher *x) noexcept
{
    t_object *editor = nullptr;
    if (object_obex_lookup(x, gensym("dependencies_editor"), &editor) == ZOL_ERR_NONE && editor &&
        zgetfn(editor, gensym("updatedependencies")))
        object_method(editor, gensym("updatedependencies"));
    return nullptr;
}

// The conflicts window of a device patcher: one per patcher, made by the window layer's
// "resolveconflicts" class and kept under "resolveconflicts_editor" until it goes.
void *patcher_resolveconflicts(t_jpatcher *x) noexcept
{
    static t_symbol *const key = gensym("resolveconflicts_editor");
    t_object *editor = nullptr;
    // An entry may outlast its window, so the stored pointer counts only while the object is live;
    // otherwise a new window is made and replaces the entry.
    if (object_obex_lookup(x, key, &editor) != ZOL_ERR_NONE || !editor ||
        !liveobject_check(editor)) {
        editor = static_cast<t_object *>(
            object_new(gensym("nobox"), gensym("resolveconflicts"), &x->ob));
        if (!editor) return nullptr;
        // Stored as a reference: the patcher does not own the window, which is why the liveness
        // test above is needed on the next call.
        object_obex_storeflags(x, key, editor, ZOL_OBJ_FLAG_REF);
    }
    // Done for new and existing windows alike, so asking again brings up the same window with
    // fresh contents.
    if (zgetfn(editor, gensym("vis"))) object_method(editor, gensym("vis"));
    if (zgetfn(editor, gensym("refreshconflicts")))
        object_method(editor, gensym("refreshconflicts"));
    return nullptr;
}

// State for one walk over the boxes: the class names already handled, and the caller's array that
// receives the entries.
struct ModuleWalk {
    std::set<std::string> seen;
    t_atomarray *cache;
};

// A module class gives one entry, unless its module is the maker's own or keeps out of
// collectives.
t_atom_long collect_module(void *data, t_object *object)
{
    auto *walk = static_cast<ModuleWalk *>(data);
    t_class *c = object ? object_class(object) : nullptr;
    if (!c || class_getpath(c) == 0) return 0;
    std::string classname = object_classname(object)->s_name;
    // The name is recorded before the properties are read, so an excluded class is not examined
    // again either. Ten boxes of one class lead to at most one entry.
    if (!walk->seen.insert(classname).second) return 0;
    // The file name is built from the class name: class "abc" gives "abc.zxt64".
    t_symbol *file = gensym((classname + ".zxt64").c_str());
    t_symbol *yes = gensym("yes");
    int16_t path = class_getpath(c);
    if (module_getproperty(file, path, gensym("q58factoryexternal")) == yes ||
        module_getproperty(file, path, gensym("q58excludefromcollectives")) == yes)
        return 0;
    t_dictionary *entry = dictionary_new();
    if (!entry) return 0;
    dictionary_appendsym(entry, gensym("name"), file);
    dictionary_appendsym(entry, gensym("type"), gensym("zx64"));
    t_atom a;
    atom_setobj(&a, entry);
    // An entry the array did not accept still belongs to this function and has to be freed here.
    if (atomarray_appendatom(walk->cache, &a) != ZOL_ERR_NONE) object_free(entry);
    return 0;
}

}  // namespace

// Adds one record, making the list on first use. Fails on a null name, on a duplicate and when
// memory runs out; in each case no record is added.
t_zol_err jpatcher_adddependency(t_object *patcher, t_symbol *name, uint32_t type) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !name) return ZOL_ERR_GENERIC;
    // Symbols are unique, so comparing pointers compares names. With "a" stored as "TEXT", adding
    // "a" as "JSON" succeeds, but adding "a" with type 0 is refused, as 0 matches any type.
    bool found = jpatcher_list_each(records_of(x), [&](t_object *o) {
        auto *record = reinterpret_cast<DependencyRecord *>(o);
        return record->name == name && (type == 0 || record->type == type);
    });
    if (found) return ZOL_ERR_GENERIC;
    if (!x->dependencies) {
        t_linklist *list = linklist_new();
        if (!list) return ZOL_ERR_GENERIC;
        // The flag makes the list release its items as memory blocks rather than as objects, which
        // has to match the sysmem_newptr below.
        linklist_flags(list, ZOL_OBJ_FLAG_MEMORY);
        x->dependencies = reinterpret_cast<t_object *>(list);
    }
    auto *record = reinterpret_cast<DependencyRecord *>(sysmem_newptr(sizeof(DependencyRecord)));
    if (!record) return ZOL_ERR_GENERIC;
    record->name = name;
    record->type = type;
    // A negative index means the list did not take the record, so it is freed here.
    if (linklist_append(records_of(x), record) < 0) {
        sysmem_freeptr(record);
        return ZOL_ERR_GENERIC;
    }
    // Sent after the append, so that an editor reading the list finds the new record.
    object_method(patcher, gensym("updatedependencies"));
    return ZOL_ERR_NONE;
}

void jpatcher_freedependencies(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->dependencies) return;
    object_free(x->dependencies);
    // Cleared so that later calls see an empty list and the next add makes a new one.
    x->dependencies = nullptr;
}

void jpatcher_dependencies_fromdictionary(t_object *patcher, t_dictionary *p) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !p) return;
    t_object *array = nullptr;
    // A document without the array empties the explicit list. When the array is present, its
    // entries are added to the records already there, and adddependency drops the repeats.
    if (dictionary_getatomarray(p, gensym("dependencies"), &array) != ZOL_ERR_NONE || !array) {
        jpatcher_freedependencies(patcher);
        return;
    }
    jpatcher_each_dictionary(p, "dependencies", [&](t_dictionary *d) {
        t_symbol *name = nullptr;
        t_symbol *type = nullptr;
        // An entry without a name gets the empty symbol, because hand_to_project reads the name's
        // text and adddependency refuses null.
        if (dictionary_getsym(d, gensym("name"), &name) != ZOL_ERR_NONE || !name)
            name = gensym("");
        if (dictionary_getsym(d, gensym("type"), &type) != ZOL_ERR_NONE) type = nullptr;
        if (x->project) hand_to_project(x->project, name, fourcc_from(type));
        else jpatcher_adddependency(patcher, name, fourcc_from(type));
        return false;
    });
    // One update after the last entry, rather than one for each.
    if (x->project && zgetfn(x->project, gensym("update")))
        object_method(x->project, gensym("update"));
}

void jpatcher_dependencies_todictionary(t_object *patcher, t_dictionary *p) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    // An empty list writes no key at all, and reading such a document back clears the list.
    if (!x || !p || x->project || !x->dependencies || linklist_getsize(records_of(x)) == 0)
        return;
    t_atomarray *array = atomarray_new(0, nullptr);
    if (!array) return;
    // The array owns its entries, so freeing it frees them too; only an entry it refused is freed
    // separately below.
    atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
    jpatcher_list_each(records_of(x), [&](t_object *o) {
        auto *record = reinterpret_cast<DependencyRecord *>(o);
        t_dictionary *entry = dictionary_new();
        if (!entry) return false;
        dictionary_appendsym(entry, gensym("name"), record->name);
        dictionary_appendsym(entry, gensym("type"), fourcc_text(record->type));
        t_atom a;
        atom_setobj(&a, entry);
        if (atomarray_appendatom(array, &a) != ZOL_ERR_NONE) object_free(entry);
        return false;
    });
    dictionary_appendatomarray(p, gensym("dependencies"), reinterpret_cast<t_object *>(array));
}

void jpatcher_dependencycache_modules(t_object *patcher, t_atomarray *cache) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !cache || x->classnamespace != gensym("box")) return;
    try {
        // The set of names starts empty on each call, so a second call with the same array would
        // add the modules again.
        ModuleWalk walk{{}, cache};
        jpatcher_boxwalk(patcher, collect_module, &walk,
                         JPATCHER_WALK_DESCEND | JPATCHER_WALK_SKIPEMPTY | JPATCHER_WALK_BOXSPACE);
    } catch (...) {
        // out of memory: the entries made so far stay
    }
}

t_atom_long jpatcher_dependencycount(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    return x && x->dependencies ? linklist_getsize(records_of(x)) : 0;
}

// Valid indexes run from 0 to the count minus one. Either output pointer may be null, and on an
// error neither output is written.
t_zol_err jpatcher_getdependency(t_object *patcher, t_atom_long index, t_symbol **name,
                                 uint32_t *type) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->dependencies || index < 0 || index >= linklist_getsize(records_of(x)))
        return ZOL_ERR_GENERIC;
    auto *record = static_cast<DependencyRecord *>(linklist_getindex(records_of(x), index));
    if (!record) return ZOL_ERR_GENERIC;
    if (name) *name = record->name;
    if (type) *type = record->type;
    return ZOL_ERR_NONE;
}

// Uses the same matching rule as jpatcher_adddependency and gives the first match, or -1. With
// "a", "b" as "TEXT" and "b" as "JSON", looking for "b" with type 0 gives 1, and with "JSON" gives
// 2.
t_atom_long jpatcher_finddependency(t_object *patcher, t_symbol *name, uint32_t type) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !name) return -1;
    t_atom_long index = -1;
    t_atom_long at = 0;
    jpatcher_list_each(records_of(x), [&](t_object *o) {
        auto *record = reinterpret_cast<DependencyRecord *>(o);
        if (record->name == name && (type == 0 || record->type == type)) {
            index = at;
            return true;
        }
        ++at;
        return false;
    });
    return index;
}

void jpatcher_dependencies_addmethods(t_class *c) noexcept
{
    // jpatcher_adddependency sends this message by name, so the two spellings must agree.
    class_addmethod(c, as_method(patcher_updatedependencies), "updatedependencies",
                    ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(patcher_resolveconflicts), "resolveconflicts", ZOL_ARG_NOTHING);
}

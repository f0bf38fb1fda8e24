// SPDX-License-Identifier: GPL-3.0-or-later
/* File kinds: objects of the "nobox" class "filekind", one per name, owned by the kinds table.
   The pair table maps the key "suff_<suffix>/type_<type>" of a (suffix, type) pair of the
   format table to the first kind bound to it and only references the kinds. A kind's pairs
   are memory blocks of two symbols in binding order; its children list only references its
   child kinds. Both tables are made on first use and freed by a quit task. Main thread; the
   tables and lists lock themselves. */
#include "kernel/files/types/filekind_internal.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "kernel/files/types/fileformat_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "platform/file_os.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

// Sorts files into named kinds by matching suffix and type. Binding turns each pair into a text
// key and files the kind under it; a look-up works out a file's suffix and type, builds the key by
// the same helper, then may step down to a child kind chosen by the folders around the file. The
// class and both tables must exist first, so the calls that bind or define make them on demand,
// while the look-ups merely fail without them.
typedef struct filekind {
    t_object ob;
    t_symbol *name;
    struct filekind *parent;      /* or null; the kinds table owns both */
    char showextension;           /* 1: names of this kind show their suffix */
    t_symbol *definedfoldername;  /* the folder name that selects this kind under its parent */
    t_linklist *children;         /* references only */
    t_linklist *pairs;            /* owned blocks of Pair, binding order */
    t_symbol *iconfile;
} t_filekind;

// Allocated as raw memory and released by the list that holds it, with no constructor or
// destructor run, so the members must stay plain pointers.
struct Pair {
    t_symbol *suffix;
    t_symbol *type;  // its four characters, trailing blanks kept
};

t_class *filekind_class = nullptr;
// Being non-null is also the sign that the tables were made; filekind_initclass checks nothing
// else before making them.
t_hashtab *kinds = nullptr;  // name -> kind, owns them
t_hashtab *pairs = nullptr;  // pair key -> kind, references

constexpr size_t suffix_text_max = ZOL_SUFFIX_MAX;
constexpr int folder_rounds = 4;  // the file's folder and three above it

// Stands for "no name" in place of null, so s_name can be read without a check. Symbols are unique
// per text, which lets callers compare against it by pointer.
t_symbol *empty()
{
    return gensym("");
}

// Adapts filekind_free to the signature of a quit task.
void filekind_quit(void *) noexcept
{
    filekind_free();
}

// Name, folder name, icon and lists are filled in by filekind_create, which also stores the kind
// in its table.
void *filekind_new() noexcept
{
    return object_alloc(filekind_class);
}

// Also runs for a kind that filekind_create gave up on, where either list may be missing.
void filekind_destroy(t_filekind *x) noexcept
{
    if (x->children) object_free(x->children);
    if (x->pairs) object_free(x->pairs);
}

// The four characters of a code, trailing blanks kept; the empty text for 0.
void type_text(t_fourcc type, char out[5])
{
    // Each cast keeps the low byte of the shifted code: 0x4A504547 gives J, P, E, G. For 0 the
    // first character is already the terminator.
    out[0] = static_cast<char>(type >> 24);
    out[1] = static_cast<char>(type >> 16);
    out[2] = static_cast<char>(type >> 8);
    out[3] = static_cast<char>(type);
    out[4] = '\0';
}

// Binding and looking up must both build their keys here, or they would not meet. A suffix "wav"
// of type "WAVE" gives "suff_wav/type_WAVE".
t_symbol *pair_key(const char *suffix, const char *type)
{
    // The fixed parts take 5 and 6 characters, the type 4 and the terminator 1, which makes the
    // 16; a suffix of up to twice ZOL_SUFFIX_MAX characters fits, and a longer key is cut.
    char key[2 * ZOL_SUFFIX_MAX + 16];
    std::snprintf(key, sizeof key, "suff_%s/type_%s", suffix, type);
    return gensym(key);
}

t_filekind *lookup_pair(const char *suffix, const char *type)
{
    t_object *kind = nullptr;
    if (!pairs || hashtab_lookup(pairs, pair_key(suffix, type), &kind) != ZOL_ERR_NONE)
        return nullptr;
    // The cast holds because the object header is the first member of t_filekind.
    return reinterpret_cast<t_filekind *>(kind);
}

t_filekind *find_kind(t_symbol *name)
{
    t_object *kind = nullptr;
    if (!kinds || !name || hashtab_lookup(kinds, name, &kind) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_filekind *>(kind);
}

// A symbol atom, or a string object's text; else the empty symbol.
t_symbol *symbol_of(const t_atom *a)
{
    if (atom_gettype(a) == ZOL_ARG_SYM) return atom_getsym(a);
    if (atom_gettype(a) == ZOL_ARG_OBJ) {
        t_object *o = static_cast<t_object *>(atom_getobj(a));
        // Checked for null and validity before the class name is read. An object of another class
        // falls through to the empty symbol, which filekind_definekind takes as no name.
        if (o && !object_isnogood(o) && object_classname(o) == gensym("string"))
            return gensym(string_getptr(reinterpret_cast<t_string *>(o)));
    }
    return empty();
}

// The folder a kind's folder name stands for: a subfolder of the support folder, then of the
// application folder, then the first search-path folder of that name.
int16_t folder_for_name(t_symbol *name)
{
    // 0 is the answer for "no folder", here and when all three places fail.
    if (!name || !name->s_name[0]) return 0;
    int16_t found = 0;
    if (path_getpath(path_getsupportpath(), name->s_name, &found) == 0) return found;
    if (path_getpath(path_getapppath(), name->s_name, &found) == 0) return found;
    char own[ZOL_PATH_MAX];
    int16_t parent = 0;
    for (int16_t path = 0; path_getnext(pathlist_searchlist(), &path) == 0;) {
        // Compares the folder's own name alone, so where it lies does not matter; the first match
        // in search order wins.
        if (path_getname(path, own, &parent) == 0 && std::strcmp(own, name->s_name) == 0)
            return path;
    }
    return 0;
}

// Answers with the parent's name rather than the object, and with the empty symbol for a kind at
// the top.
t_zol_err parent_get(t_filekind *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setsym(*av, x->parent ? x->parent->name : empty());
    return ZOL_ERR_NONE;
}

// Worked out anew on each read, so it follows changes to the folders and the search path.
t_zol_err definedpath_get(t_filekind *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setlong(*av, folder_for_name(x->definedfoldername));
    return ZOL_ERR_NONE;
}

// No atoms leave the icon as it was; an atom that is neither a symbol nor a string object sets it
// to the empty symbol.
t_zol_err iconfile_set(t_filekind *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac >= 1 && av) x->iconfile = symbol_of(av);
    return ZOL_ERR_NONE;
}

// The first child of x named by one of the last folder names of path, innermost first.
t_filekind *child_for_folder(t_filekind *x, int16_t path)
{
    char folder[ZOL_PATH_MAX];
    if (path_topotentialname(path, "", folder, 0) != 0) return nullptr;
    // Each round compares the last folder name and then cuts it off. With /a/b/c/d/e the names
    // tried are e, d, c and b; a is never reached. Folders are the outer loop, so a nearer folder
    // beats an earlier place in the children list.
    for (int round = 0; round < folder_rounds; ++round) {
        char *slash = std::strrchr(folder, '/');
        if (!slash) break;
        t_symbol *name = gensym(slash + 1);
        for (t_atom_long i = 0, n = linklist_getsize(x->children); i < n; ++i) {
            auto *child = static_cast<t_filekind *>(linklist_getindex(x->children, i));
            if (child && child->definedfoldername == name) return child;
        }
        *slash = '\0';
    }
    return nullptr;
}

}  // namespace

// May be called repeatedly: the class is registered once, while the tables are made again if
// filekind_free has dropped them.
void filekind_initclass(void) noexcept
{
    if (!filekind_class) {
        t_class *c = class_new("filekind", as_method(filekind_new), as_method(filekind_destroy),
                               sizeof(t_filekind), nullptr, ZOL_ARG_NOTHING);
        if (!c) return;
        class_addattr(c, attribute_new("parent", gensym("symbol"), 0x202, as_method(parent_get),
                                       nullptr));
        class_addattr(c, attr_offset_new("name", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(t_filekind, name)));
        class_addattr(c, attr_offset_new("showextension", gensym("char"), 0, nullptr, nullptr,
                                         offsetof(t_filekind, showextension)));
        class_addattr(c, attribute_new("definedpath", gensym("long"), 0x202,
                                       as_method(definedpath_get), nullptr));
        class_addattr(c, attr_offset_new("definedfoldername", gensym("symbol"), 0, nullptr,
                                         nullptr, offsetof(t_filekind, definedfoldername)));
        // Has a setter, unlike the other stored attributes, so that a string object is turned into
        // a symbol before it is kept.
        class_addattr(c, attr_offset_new("iconfile", gensym("symbol"), 0x303, nullptr,
                                         as_method(iconfile_set),
                                         offsetof(t_filekind, iconfile)));
        // filekind_create makes its objects through this same "nobox" name space, so the two names
        // must agree.
        class_register(gensym("nobox"), c);
        filekind_class = c;
    }
    if (kinds) return;
    kinds = hashtab_new(0);
    pairs = hashtab_new(0);
    // Without this flag, freeing the pair table would free kinds that the other table owns.
    if (pairs) hashtab_flags(pairs, ZOL_OBJ_FLAG_REF);
    quittask_install(reinterpret_cast<method>(filekind_quit), nullptr);
}

void filekind_free(void) noexcept
{
    // Taken off the quit list first, so an early call leaves no task behind; remaking the tables
    // installs it again.
    quittask_remove(reinterpret_cast<method>(filekind_quit));
    // The referencing table goes before the owning one, so it never holds pointers to freed kinds.
    if (pairs) object_free(pairs);
    if (kinds) object_free(kinds);
    pairs = nullptr;
    kinds = nullptr;
}

// Does not look for an existing kind of that name; filekind_bind and filekind_definekind do so
// before they call it.
t_object *filekind_create(t_symbol *name) noexcept
{
    if (!name || !filekind_class || !kinds) return nullptr;
    auto *x = static_cast<t_filekind *>(object_new(gensym("nobox"), gensym("filekind")));
    if (!x) return nullptr;
    x->name = name;
    x->definedfoldername = empty();
    x->children = linklist_new();
    x->pairs = linklist_new();
    // Children belong to the kinds table, so the list must not free them; the pair blocks belong
    // to this kind alone and go with their list.
    if (x->children) linklist_flags(x->children, ZOL_OBJ_FLAG_REF);
    if (x->pairs) linklist_flags(x->pairs, ZOL_OBJ_FLAG_MEMORY);
    char icon[ZOL_PATH_MAX];
    // A kind named "audio" starts with the icon "audio_icon.png"; the iconfile attribute can
    // replace it.
    std::snprintf(icon, sizeof icon, "%s_icon.png", name->s_name);
    x->iconfile = gensym(icon);
    // Stored last, once both lists exist, so the table never takes over a half-built kind; on
    // failure the kind is still ours to free.
    if (!x->children || !x->pairs || hashtab_store(kinds, name, &x->ob) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    return &x->ob;
}

t_object *filekind_find(t_symbol *name) noexcept
{
    t_filekind *kind = find_kind(name);
    return kind ? &kind->ob : nullptr;
}

void filekind_bind(t_symbol *kind, t_symbol *suffix, t_symbol *type) noexcept
{
    if (!kind || !suffix || !type) return;
    filekind_initclass();
    if (!kinds || !pairs) return;
    char text[5];
    // The type goes to a code and back to text, so that the key has the same form as the one
    // filekind_fromfile makes from a file's code.
    type_text(fileformat_symboltotype(type), text);
    t_symbol *key = pair_key(suffix->s_name, text);
    t_object *bound = nullptr;
    bool is_new = hashtab_lookup(pairs, key, &bound) != ZOL_ERR_NONE;
    t_filekind *x = find_kind(kind);
    if (!x) x = reinterpret_cast<t_filekind *>(filekind_create(kind));
    if (!x) return;
    // The first kind bound to a pair keeps it. If "wav"/"WAVE" is bound to "audio" and then to
    // "sound", files still resolve to "audio", yet both kinds record the pair and report the type
    // in filekind_getfiletypes.
    if (is_new) hashtab_store(pairs, key, &x->ob);
    auto *pair = reinterpret_cast<Pair *>(sysmem_newptr(sizeof(Pair)));
    if (!pair) return;
    pair->suffix = suffix;
    pair->type = gensym(text);
    linklist_append(x->pairs, pair);
}

void filekind_addchild(t_object *parent, t_object *child) noexcept
{
    auto *p = reinterpret_cast<t_filekind *>(parent);
    auto *c = reinterpret_cast<t_filekind *>(child);
    if (!p || !c || p == c) return;
    // Adding a child twice leaves one entry. A child has one parent at a time, so it leaves the
    // former parent's list before its parent field changes.
    if (linklist_objptr2index(p->children, c) < 0) linklist_append(p->children, c);
    if (c->parent && c->parent != p) linklist_chuckobject(c->parent->children, c);
    c->parent = p;
}

// Creates the kind or updates an existing one; attributes that are not given keep their values.
void filekind_definekind(int16_t ac, t_atom *av) noexcept
{
    filekind_initclass();
    if (ac < 1 || !av || !kinds) return;
    t_symbol *name = symbol_of(av);
    if (name == empty()) return;
    t_dictionary *d = dictionary_new();
    if (!d) return;
    attr_args_dictionary(d, static_cast<int16_t>(ac - 1), av + 1);
    t_filekind *x = find_kind(name);
    if (!x) x = reinterpret_cast<t_filekind *>(filekind_create(name));
    if (x) {
        t_symbol *parent = nullptr;
        if (dictionary_getsym(d, gensym("parent"), &parent) == ZOL_ERR_NONE) {
            // The parent must already be defined: an unknown name is passed over and the kind
            // stays where it was.
            if (t_filekind *p = find_kind(parent)) filekind_addchild(&p->ob, &x->ob);
        }
        t_atom show;
        // Any non-zero number turns the flag on; a value that is not a number leaves it alone.
        if (dictionary_getatom(d, gensym("showextension"), &show) == ZOL_ERR_NONE &&
            (atom_gettype(&show) == ZOL_ARG_LONG || atom_gettype(&show) == ZOL_ARG_FLOAT))
            x->showextension = atom_getfloat(&show) != 0.0 ? 1 : 0;
        t_symbol *folder = nullptr;
        // The argument is called "folder", while the attribute that reads the same field is
        // "definedfoldername".
        if (dictionary_getsym(d, gensym("folder"), &folder) == ZOL_ERR_NONE && folder)
            x->definedfoldername = folder;
    }
    object_free(d);
}

// On success the caller owns the array of names and frees it, as filekind_dumpkinds does with its
// keys. On failure the count is 0.
int32_t filekind_getnames(t_symbol ***names) noexcept
{
    if (!names) return 0;
    *names = nullptr;
    t_atom_long count = 0;
    if (!kinds || hashtab_getkeys(kinds, &count, names) != ZOL_ERR_NONE) return 0;
    return int32_t(count);
}

// Walks the pair table, so a kind shows up only for pairs it was first to claim, and one without
// such pairs is not listed.
void filekind_dumpkinds(void) noexcept
{
    post("current kind mappings:");
    if (!pairs) return;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(pairs, &count, &keys) != ZOL_ERR_NONE || !keys) return;
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *kind = nullptr;
        if (hashtab_lookup(pairs, keys[i], &kind) == ZOL_ERR_NONE && kind)
            post(" %s -> %s", keys[i]->s_name, reinterpret_cast<t_filekind *>(kind)->name->s_name);
    }
    sysmem_freeptr(keys);
}

// Returns 0 with the kind, or -1 with out untouched.
int32_t filekind_fromfile(const char *name, int16_t path, t_object **out) noexcept
{
    if (!name || !out || !pairs) return -1;
    t_fourcc type = 0;
    char text[5] = "";
    // If no type is found the text stays empty, and the key ends in "type_" with nothing after it.
    if (fileformat_gettype(name, path, &type, nullptr, 0, 1)) type_text(type, text);
    char suffix[suffix_text_max];
    fileformat_typesuffix(name, suffix, &type, 1);
    // With no suffix from the type, the name's own one is used, with A to Z lowered so that "WAV"
    // meets a pair bound as "wav"; other characters stay as they are.
    if (!suffix[0]) {
        fileformat_suffix(name, suffix);
        for (char *c = suffix; *c; ++c) {
            if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
        }
    }
    t_filekind *x = lookup_pair(suffix, text);
    if (!x) return -1;
    // Goes down one level only: the child's own children are not searched. A path of -1 skips the
    // step and keeps the kind itself.
    if (path != -1 && linklist_getsize(x->children) > 0) {
        if (t_filekind *child = child_for_folder(x, path)) x = child;
    }
    *out = &x->ob;
    return 0;
}

// Writes a name even when it returns -1: "folder" for a folder on disk, otherwise "file". A folder
// whose suffix marks it as a bundle counts as "file".
int32_t filekind_getname(const char *name, int16_t path, t_symbol **out) noexcept
{
    if (!out) return -1;
    t_object *kind = nullptr;
    if (filekind_fromfile(name, path, &kind) == 0) {
        *out = reinterpret_cast<t_filekind *>(kind)->name;
        return 0;
    }
    char full[ZOL_PATH_MAX];
    bool folder = name && path_topotentialname(path, name, full, 0) == 0 &&
                  os_file_kind(full) == OS_FILE_FOLDER &&
                  !(fileformat_suffixflags(name) & ZOL_FILEFORMAT_BUNDLE);
    *out = gensym(folder ? "folder" : "file");
    return -1;
}

// Works from the name and the given type without looking for the file. A result of -1 comes with
// "file" when no usable type and suffix were found, and with the empty symbol when they were found
// but no kind is bound to them.
int32_t filekind_forsuffix(const char *name, t_fourcc type, t_symbol **out) noexcept
{
    if (!out) return -1;
    *out = gensym("file");
    char suffix[suffix_text_max];
    fileformat_suffix(name, suffix);
    const t_fileformat_entry *entry = suffix[0] ? fileformat_firstentry(suffix) : nullptr;
    // A known suffix overrides the type passed in; an entry without a type is treated like an
    // unknown suffix.
    if (entry && fileformat_entry_type(entry)) {
        type = fileformat_entry_type(entry);
    } else {
        if (!type) return -1;
        t_symbol *first = nullptr;
        fileformat_firstsuffix(type, &first);
        if (!first || !first->s_name[0]) return -1;
        // The name's suffix is replaced by the first one registered for the type, since the
        // unknown suffix would not form a bound key.
        std::snprintf(suffix, sizeof suffix, "%s", first->s_name);
    }
    *out = empty();
    char text[5];
    type_text(type, text);
    t_filekind *x = lookup_pair(suffix, text);
    if (!x) return -1;
    *out = x->name;
    return 0;
}

// When alloc comes back as 1 the caller owns the array. A kind without pairs succeeds with a count
// of 0, alloc 0 and types untouched.
int32_t filekind_getfiletypes(t_symbol *kind, int32_t *count, t_fourcc **types,
                              char *alloc) noexcept
{
    // Cleared before the arguments are checked, so a failed call does not leave an old count or an
    // old claim of ownership.
    if (count) *count = 0;
    if (alloc) *alloc = 0;
    t_filekind *x = find_kind(kind);
    if (!x || !count || !types || !alloc) return -1;
    t_atom_long n = linklist_getsize(x->pairs);
    if (n <= 0) return 0;
    auto *out = reinterpret_cast<t_fourcc *>(
        sysmem_newptr(static_cast<t_ptr_size>(n) * sizeof(t_fourcc)));
    if (!out) return -1;
    t_atom_long filled = 0;
    for (t_atom_long i = 0; i < n; ++i) {
        auto *pair = static_cast<Pair *>(linklist_getindex(x->pairs, i));
        // One code per pair in binding order, so a type bound with two suffixes appears twice.
        if (pair) out[filled++] = fileformat_symboltotype(pair->type);
    }
    *types = out;
    *count = static_cast<int32_t>(filled);
    *alloc = 1;
    return 0;
}

// Null means an unknown kind; a known one gives the icon's file name, not a full path.
t_symbol *filekind_iconfile(t_symbol *kind) noexcept
{
    t_filekind *x = find_kind(kind);
    return x ? x->iconfile : nullptr;
}

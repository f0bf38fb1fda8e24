// SPDX-License-Identifier: GPL-3.0-or-later
/* The project as a dictionary and its ".zolproj" file. Keys are written in one fixed order
   and read in any; numbers are read as the dictionary's integer accessor reads them (a float
   truncated, a symbol holding a decimal number) but never beyond the range a field can hold,
   and NaN or infinity counts as no value. */
#include "browser/projects/projectfile_internal.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "browser/projects/projectcategories_internal.h"
#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectcontext_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectinterface_internal.h"
#include "browser/projects/projectitem_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "kernel/files/paths/relativepath.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"

namespace {

// project_serialize writes this number into the file. On reading, a larger one only brings a
// warning in project_deserialize and the rest is still read.
constexpr t_atom_long file_version = 1;
constexpr double largest_exact = 9007199254740992.0;  // 2^53: every integer below is exact
constexpr double viewrect_limit = 1.0e6;              // pixels; beyond is no window anyone had

// Keys this code handles itself; keep_unknown sets aside every key not listed here for the next
// save. A new key written by project_serialize belongs here too. "browsertext" shows why: it is
// written only when it has text, so if it were unlisted, its old value would come back from
// x->unknown after the user had cleared it.
const char *const known_keys[] = {
    "name", "version", "creationdate", "modificationdate", "viewrect", "autoorganize",
    "hideprojectwindow", "showdependencies", "autolocalize", "browsertext", "contents",
    "layout", "searchpath", "detailsvisible", "azodtype", "readonly", "devpathtype", "devpath",
    "sortmode", "viewmode", "preferlocal"};

t_object *as_object(t_dictionary *d)
{
    return reinterpret_cast<t_object *>(d);
}

t_symbol *key(const char *name)
{
    return gensym(name);
}

// gensym gives one symbol per spelling, so comparing pointers compares names. The match is exact,
// including case.
bool known(t_symbol *name)
{
    for (const char *k : known_keys)
        if (name == gensym(k)) return true;
    return false;
}

// Holds the key array of a dictionary for one scope and gives it back on each way out, an
// exception included. A null dictionary gives a count of 0, so callers can loop without a check.
// It cannot be copied, since two guards would free the same array.
struct KeysGuard {
    t_dictionary *d;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    explicit KeysGuard(t_dictionary *dictionary) : d(dictionary)
    {
        // After a failed call neither value is relied on: the loops run zero times and the
        // destructor frees nothing.
        if (d && dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) {
            count = 0;
            keys = nullptr;
        }
    }
    ~KeysGuard()
    {
        if (keys) dictionary_freekeys(d, count, keys);
    }
    KeysGuard(const KeysGuard &) = delete;
    KeysGuard &operator=(const KeysGuard &) = delete;
};

// An integer value within the 64-bit range, or false (absent, wrong type, not finite).
bool read_integer(t_dictionary *d, const char *name, t_atom_long &out)
{
    t_atom value = {};
    if (dictionary_getatom(d, key(name), &value) != ZOL_ERR_NONE) return false;
    switch (atom_gettype(&value)) {
    case atomtype_long:
        out = atom_getlong(&value);
        return true;
    case atomtype_float: {
        const double f = atom_getfloat(&value);
        // The bound itself is refused: 2^53 + 1 rounds to the same double as 2^53, so at that size
        // the value may no longer be the one meant. NaN fails the finite test.
        if (!std::isfinite(f) || std::fabs(f) >= largest_exact) return false;
        // The cast cuts toward zero: 2.9 becomes 2 and -2.9 becomes -2.
        out = static_cast<t_atom_long>(f);
        return true;
    }
    case atomtype_sym: {
        const char *text = atom_getsym(&value)->s_name;
        char *end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so a leftover ERANGE
        // would make a good number look out of range.
        errno = 0;
        const long long parsed = std::strtoll(text, &end, 10);
        // The whole text must be a number: "12" gives 12, while "12px" stops at the p and is
        // refused, as is empty text, for which strtoll would give 0.
        if (!*text || *end || errno == ERANGE) return false;
        out = static_cast<t_atom_long>(parsed);
        return true;
    }
    default:
        return false;
    }
}

// Both limits are allowed values. On false, out is not touched, so the caller's own value stands.
bool read_ranged(t_dictionary *d, const char *name, t_atom_long low, t_atom_long high,
                 t_atom_long &out)
{
    t_atom_long value = 0;
    if (!read_integer(d, name, value) || value < low || value > high) return false;
    out = value;
    return true;
}

// A missing or unusable value leaves the field as it was, so whatever the caller put there serves
// as the default. Any number other than 0, negative ones included, is stored as 1.
void read_flag(t_dictionary *d, const char *name, char &field)
{
    t_atom_long value = 0;
    if (read_integer(d, name, value)) field = value != 0 ? 1 : 0;
}

// Text of a symbol or string value, or false.
bool read_text(t_dictionary *d, const char *name, std::string &out)
{
    t_symbol *s = nullptr;
    if (dictionary_getsym(d, key(name), &s) == ZOL_ERR_NONE && s) {
        out = s->s_name;
        return true;
    }
    const char *text = nullptr;
    // Text can also be held as a string object instead of a symbol; the type is asked first, so
    // that getstring is only called on an entry that holds one.
    if (!dictionary_entryisstring(d, key(name)) ||
        dictionary_getstring(d, key(name), &text) != ZOL_ERR_NONE || !text)
        return false;
    out = text;
    return true;
}

// Missing and empty text both come back as an empty string, so callers that must tell them apart
// ask dictionary_hasentry first. The buffer from dictionary_getstring_nfc belongs to the caller
// and is freed here once copied.
std::string nfc_text(t_dictionary *d, const char *name)
{
    char *text = dictionary_getstring_nfc(d, key(name));
    if (!text) return {};
    std::string out(text);
    sysmem_freeptr(text);
    return out;
}

// The result still belongs to d, and callers must not free it. An absent entry and one of another
// type both give null.
t_dictionary *sub_dictionary(t_dictionary *d, t_symbol *name)
{
    t_object *value = nullptr;
    if (!dictionary_entryisdictionary(d, name)) return nullptr;
    if (dictionary_getdictionary(d, name, &value) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_dictionary *>(value);
}

void read_date(t_dictionary *d, const char *name, t_sysdatetime &field)
{
    t_atom_long seconds = 0;
    // 0 counts as no date and leaves the field alone. The upper limit keeps the cast below exact:
    // 4294967296 would otherwise turn into 0.
    if (read_ranged(d, name, 1, UINT32_MAX, seconds))
        systime_secondstodate(static_cast<uint32_t>(seconds), &field);
}

// All or nothing: the four numbers are gathered in a local array and copied only after the last
// has passed, so a bad entry cannot leave a rectangle half old and half new.
void read_viewrect(t_project *x, t_dictionary *d)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, key("viewrect"), &count, &atoms) != ZOL_ERR_NONE || count != 4 ||
        !atoms)
        return;
    double rect[4];
    for (int i = 0; i < 4; ++i) {
        const int32_t type = atom_gettype(atoms + i);
        // Stricter than read_integer: a symbol holding digits is not taken as a number here.
        if (type != atomtype_long && type != atomtype_float) return;
        rect[i] = atom_getfloat(atoms + i);
        if (!std::isfinite(rect[i]) || std::fabs(rect[i]) > viewrect_limit) return;
    }
    // The first two numbers may be negative, the last two may not.
    if (rect[2] < 0 || rect[3] < 0) return;
    std::memcpy(x->viewrect, rect, sizeof rect);
}

bool valid_azodtype(t_atom_long type)
{
    return type == 0 || type == ZOL_PROJECT_DEVICE_AUDIO || type == ZOL_PROJECT_DEVICE_MIDI ||
           type == ZOL_PROJECT_DEVICE_INSTRUMENT;
}

// An item name is a file name: one that would name another folder is refused.
bool valid_item_name(const std::string &name)
{
    return name.size() < ZOL_PROJECTITEM_LOWERNAME && project_isplainname(name.c_str());
}

// out must hold ZOL_PATH_MAX bytes. Folder 0 stands for no folder and gives false without touching
// out.
bool folder_name(int16_t folder, char *out)
{
    return folder && path_topathname(folder, "", out) == 0;
}

// An existing folder named by a portable or full name, else 0.
int16_t existing_folder(const std::string &name)
{
    if (name.empty() || name.size() >= ZOL_PATH_MAX) return 0;
    char absolute[ZOL_PATH_MAX];
    if (path_nameconform(name.c_str(), absolute, 3, 1) != 0) return 0;
    int16_t folder = 0;
    char leaf[ZOL_PATH_MAX] = "";
    // A name left in leaf means that the text names something inside a folder and not the folder
    // itself, so it is refused.
    if (path_frompathname(absolute, &folder, leaf) != 0 || *leaf) return 0;
    return folder;
}

// The folder a relative name names from the project folder, else 0. Only relative names are
// taken: an absolute one there is not what the key holds.
int16_t relative_folder(t_project *x, const std::string &name)
{
    // Without a project folder there is nothing to resolve against, so the result is 0 even for a
    // well-formed name.
    if (name.empty() || name.size() >= ZOL_PATH_MAX || !project_has_path(x) ||
        !path_isrelativename(name.c_str()))
        return 0;
    char leaf[ZOL_PATH_MAX] = "";
    int16_t folder = 0;
    if (project_resolverelativepath(static_cast<int16_t>(x->path), name.c_str(), leaf, &folder,
                                    0) != 0 ||
        *leaf)
        return 0;
    return folder;
}

// Compares the five characters of one fixed prefix, with its letter in either case. write_folder
// gives no relative name to folders that begin with it.
bool supportrelative(const char *bootpath)
{
    return std::strncmp(bootpath, "Q58:/", 5) == 0 || std::strncmp(bootpath, "q58:/", 5) == 0;
}

// "bootpath" and, where it helps a moved folder, "projectrelativepath" of a folder.
void write_folder(t_project *x, t_dictionary *entry, int16_t folder)
{
    char full[ZOL_PATH_MAX];
    char portable[ZOL_PATH_MAX];
    // When no portable name can be made, neither key is written, and the entry the caller is
    // filling stays without a folder.
    if (!folder_name(folder, full) || path_nameconform(full, portable, 3, 10) != 0 ||
        !*portable)
        return;
    dictionary_appendsym(entry, key("bootpath"), gensym(portable));
    // The relative name is an addition to the portable one, so leaving here still gives an entry
    // that existing_folder can look up.
    if (!project_has_path(x) || supportrelative(portable)) return;
    char relative[ZOL_PATH_MAX];
    if (project_relativepathname(static_cast<int16_t>(x->path), full, relative) == 0 &&
        *relative)
        dictionary_appendsym(entry, key("projectrelativepath"), gensym(relative));
}

// Runs later from the low-priority queue, when the item may have been removed or replaced. It is
// therefore looked up again by name, and nothing happens if it is gone.
void open_deferred(t_project *x, t_symbol *name, int16_t, t_atom *) noexcept
{
    t_projectitem *item = nullptr;
    if (project_finditembyname(x, name->s_name, &item) == 0 && item)
        projectitem_open(x, item, 1);
}

void read_item(t_project *x, const std::string &name, t_dictionary *entry)
{
    if (!valid_item_name(name)) {
        object_warn(&x->ob, "invalid item name %s in project %s: not read", name.c_str(),
                    x->name->s_name);
        return;
    }
    // Both flags start at 0 because project_writecontents writes them only when they are set: an
    // absent key means no.
    char local = 0;
    char toplevel = 0;
    read_flag(entry, "local", local);
    read_flag(entry, "toplevel", toplevel);
    std::string kind;
    // A kind of 64 characters or more is treated like a missing one, and projectitem_create then
    // gets null for it.
    if (!read_text(entry, "kind", kind) || kind.empty() || kind.size() >= 64) kind.clear();
    int16_t folder = 0;
    if (t_dictionary *singleton = sub_dictionary(entry, key("singleton"))) {
        // The portable name is tried first and the relative one only if it finds no folder.
        // project_readsearchpaths does it the other way round, so the two cannot be merged without
        // changing which folder wins.
        folder = existing_folder(nfc_text(singleton, "bootpath"));
        if (!folder) folder = relative_folder(x, nfc_text(singleton, "projectrelativepath"));
    }
    t_projectitem *item = nullptr;
    // An item of this name that is already there and whose file is not missing is kept: it only
    // takes over the flags and becomes explicit. The kind and folder read above are then not used,
    // and it is not opened. The same happens when a name occurs twice in the file: the later entry
    // decides the flags.
    if (project_finditembyname(x, name.c_str(), &item) == 0 && item && !item->missing) {
        item->is_explicit = 1;
        item->local = local;
        item->toplevel = toplevel;
        return;
    }
    // A missing item gives way to a new one made from this entry, so the folder stored in the file
    // gets its chance.
    if (item && item->missing) project_removeitem(x, item, 1);
    item = projectitem_create(x, name.c_str(), kind.empty() ? nullptr : kind.c_str(), local,
                              toplevel, folder);
    if (!item) return;
    // Once added, the item belongs to the project. If adding fails it belongs to nobody, so it has
    // to be freed here.
    if (project_additem(x, item) != 0) {
        object_error(&x->ob, "project: error adding dataspec for %s (invalid data type)",
                     name.c_str());
        projectitem_free(x, item);
        return;
    }
    // Only an item created by this call gets here. The opening is queued, so it happens after the
    // rest of the file has been read.
    if (!x->noautoopen && item->toplevel && projectitem_ispatcher(item))
        project_openitemlater(x, item);
}

// A device project is named after its device; a folder project after its file, the stored
// name only compared.
void read_name(t_project *x, t_dictionary *d, std::string &stored)
{
    if (project_isdevice(x)) {
        t_symbol *name = nullptr;
        // The name comes from the symbol table of the device's patcher. Without one the project
        // gets the empty symbol, so x->name is not null after this branch.
        if (object_obex_lookupsym(x->devicepatcher, gensym("##devicename##"), &name) !=
                ZOL_ERR_NONE ||
            !name || !*name->s_name) {
            object_warn(&x->ob, "missing device name");
            name = gensym("");
        }
        x->name = name;
        return;
    }
    if (!d || !dictionary_hasentry(d, key("name"))) return;
    stored = nfc_text(d, "name");
    // The stored name does not replace x->name; the caller uses it only in its warning about a
    // newer version.
    if (!stored.empty() && x->name && stored != x->name->s_name)
        object_warn(&x->ob, "project '%s' has been renamed to '%s'", stored.c_str(),
                    x->name->s_name);
}

void read_settings(t_project *x, t_dictionary *d)
{
    read_date(d, "creationdate", x->creationdate);
    read_date(d, "modificationdate", x->modificationdate);
    read_viewrect(x, d);
    read_flag(d, "preferlocal", x->preferlocal);
    read_flag(d, "hideprojectwindow", x->hideprojectwindow);
    read_flag(d, "showdependencies", x->showdependencies);
    read_flag(d, "autolocalize", x->autolocalize);
    read_flag(d, "detailsvisible", x->detailsvisible);
    // An absent key keeps the current text, while a key that holds something other than text
    // clears it.
    if (dictionary_hasentry(d, key("browsertext"))) {
        std::string text;
        x->browsertext = read_text(d, "browsertext", text) ? gensym(text.c_str()) : gensym("");
    }
    t_atom_long type = 0;
    // A type the project already has wins over the one in the file; the file fills it in only
    // while it is 0.
    if (!x->azodtype && read_integer(d, "azodtype", type) && valid_azodtype(type))
        x->azodtype = type;
    // Unlike the flags above, this one is set before reading: a file without the key makes the
    // project read-only, whatever the field held before.
    x->readonly = 1;
    read_flag(d, "readonly", x->readonly);
    t_atom_long pathtype = 0;
    // A missing or out-of-range value resets the type to 0 and does not keep the old one: 3 gives
    // 0. The path below likewise falls back to ".", the same value project_serialize writes when
    // there is none.
    x->devpathtype = read_ranged(d, "devpathtype", 0, 2, pathtype) ? pathtype : 0;
    std::string devpath;
    x->devpath = read_text(d, "devpath", devpath) && !devpath.empty() &&
                         devpath.size() < ZOL_PATH_MAX
                     ? gensym(devpath.c_str())
                     : gensym(".");
    x->devpathid = 0;  // found again from the new path
}

// Sets aside the entries this code does not know, so that project_serialize can put them back and
// a save does not drop them.
void keep_unknown(t_project *x, t_dictionary *d)
{
    // The set is rebuilt from nothing, so keys kept from an earlier load cannot leak into this
    // one. It stays null when there are no unknown keys.
    if (x->unknown) object_free(x->unknown);
    x->unknown = nullptr;
    KeysGuard keys(d);
    for (int32_t i = 0; i < keys.count; ++i) {
        if (known(keys.keys[i])) continue;
        if (!x->unknown) x->unknown = dictionary_new();
        if (!x->unknown) return;
        // dictionary_copyentries takes a list ended by a null, hence the second element.
        t_symbol *only[] = {keys.keys[i], nullptr};
        dictionary_copyentries(d, x->unknown, only);
    }
}

// Hands the new dictionary on to the sender, who has to free it.
void *msg_serialize(t_project *x) noexcept
{
    return project_serialize(x);
}

void msg_deserialize(t_project *x, t_dictionary *d) noexcept
{
    if (d) project_deserialize(x, d);
}

void msg_load(t_project *x) noexcept
{
    project_load(x);
}

void *msg_save(t_project *x) noexcept
{
    // The error code itself travels in the pointer-sized result. It is not an address, so a caller
    // must neither follow nor free it.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(project_save(x)));
}

// "demo" gives "demo.zolproj". x->name is followed unchecked and must not be null here.
std::string file_name(const t_project *x)
{
    return std::string(x->name->s_name) + ".zolproj";
}

}  // namespace

// The returned buffer belongs to the caller, who frees it with sysmem_freeptr. Null stands for a
// missing entry, one without text, or no memory.
char *dictionary_getstring_nfc(t_dictionary *d, t_symbol *name) noexcept
{
    if (!d || !name) return nullptr;
    try {
        std::string text;
        if (!read_text(d, name->s_name, text)) return nullptr;
        // The buffer has at least ZOL_PATH_MAX bytes even for short text, since path_normalizename
        // rewrites it in place and is not told how large it is.
        const size_t size = std::max<size_t>(text.size() + 1, ZOL_PATH_MAX);
        auto *copy = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(size)));
        if (!copy) return nullptr;
        std::memcpy(copy, text.c_str(), text.size() + 1);
        // Only names that fit a path buffer are normalised; longer text is kept as it is.
        if (text.size() < ZOL_PATH_MAX) path_normalizename(copy);
        return copy;
    } catch (...) {
        return nullptr;
    }
}

// The caller owns the result. A null project gives an empty dictionary, not null; null comes back
// only when none could be made.
t_dictionary *project_writecontents(t_project *x, int32_t exportmode) noexcept
{
    t_dictionary *contents = dictionary_new();
    if (!x || !contents) return contents;
    // Walking the categories by index keeps their order in the file the same from save to save.
    for (t_atom_long c = 0; c < ZOL_PROJECT_CATEGORY_COUNT; ++c) {
        t_categoryref *category = project_categoryat(c);
        t_dictionary *items = category ? project_getcategorydictionary(x, category) : nullptr;
        KeysGuard keys(items);
        // A category without items leaves no key. One whose items are all skipped below is still
        // written, as an empty dictionary.
        if (keys.count == 0) continue;
        t_dictionary *written = dictionary_new();
        if (!written) continue;
        for (int32_t i = 0; i < keys.count; ++i) {
            t_projectitem *item = project_finditem(x, category, keys.keys[i], 0);
            // Only items marked explicit are stored, and none that stand for a device's own
            // patcher. In export mode the top-level items are left out as well.
            if (!item || !item->is_explicit || item->devicepatcher ||
                item->path == ZOL_PROJECT_DEVICE_PATH || (exportmode && item->toplevel))
                continue;
            t_dictionary *entry = dictionary_new();
            if (!entry) continue;
            dictionary_appendsym(entry, key("kind"), item->kind);
            if (item->local) dictionary_appendlong(entry, key("local"), 1);
            if (item->toplevel) dictionary_appendlong(entry, key("toplevel"), 1);
            // An item with a folder of its own gets that folder as "singleton", which read_item
            // looks up again on loading.
            if (item->path) {
                t_dictionary *singleton = dictionary_new();
                if (singleton) {
                    write_folder(x, singleton, item->path);
                    // Appending hands the inner dictionary to the outer one, so it is not freed
                    // here. The same goes for each dictionary appended below.
                    dictionary_appenddictionary(entry, key("singleton"), as_object(singleton));
                }
            }
            dictionary_appenddictionary(written, item->name, as_object(entry));
        }
        dictionary_appenddictionary(contents, category->name, as_object(written));
    }
    return contents;
}

t_dictionary *project_writesearchpaths(t_project *x) noexcept
{
    t_dictionary *out = dictionary_new();
    if (!x || !out || !x->searchpaths) return out;
    if (!x->name || !*x->name->s_name)
        object_warn(nullptr, "project has invalid name (project_has_path()): what went wrong?");
    // Counts the entries written, not the slots visited, so the keys have no gaps. If slot 0 is
    // the project folder, slot 1 is written as "0" and slot 2 as "1".
    t_atom_long written = 0;
    for (long i = 0;; ++i) {
        t_pathslot *slot = project_getslot(x, i);
        if (!slot) break;
        // The project's own folder is not stored, because project_deserialize adds its slot anew
        // after reading the others.
        if (slot->projectfolder) continue;
        t_dictionary *entry = nullptr;
        if (slot->path) {
            entry = dictionary_new();
            if (entry) write_folder(x, entry, slot->path);
        } else if (slot->kept) {
            // The folder is missing now (an unmounted disk): the entry goes back as it was
            // read, so the next save does not lose it.
            entry = dictionary_clone(slot->kept);
            if (entry) {
                for (const char *k : {"label", "recursive", "enabled", "includeincollective"})
                    dictionary_deleteentry(entry, key(k));
            }
        }
        // A slot with neither a folder nor a kept entry is left out and uses up no number.
        if (!entry) continue;
        dictionary_appendsym(entry, key("label"), slot->label ? slot->label : gensym(""));
        dictionary_appendlong(entry, key("recursive"), slot->recursive ? 1 : 0);
        dictionary_appendlong(entry, key("enabled"), slot->enabled ? 1 : 0);
        dictionary_appendlong(entry, key("includeincollective"), slot->includeincollective ? 1 : 0);
        // Room for any 64-bit number: at most 20 characters with the sign, and the closing zero.
        char index[24];
        std::snprintf(index, sizeof index, "%lld", static_cast<long long>(written++));
        dictionary_appenddictionary(out, gensym(index), as_object(entry));
    }
    return out;
}

// The caller owns the result. The dates, flags and modes are written even when they hold their
// defaults; "name" and "browsertext" depend on the project.
t_dictionary *project_serialize(t_project *x) noexcept
{
    if (!x) return nullptr;
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    // A device project takes its name from the device each time it is read, so none is stored.
    if (!project_isdevice(x)) dictionary_appendsym(d, key("name"), x->name);
    dictionary_appendlong(d, key("version"), file_version);
    dictionary_appendlong(d, key("creationdate"), systime_datetoseconds(&x->creationdate));
    dictionary_appendlong(d, key("modificationdate"),
                          systime_datetoseconds(&x->modificationdate));
    t_atom rect[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(rect + i, x->viewrect[i]);
    dictionary_appendatoms(d, key("viewrect"), 4, rect);
    dictionary_appendlong(d, key("autoorganize"), x->autoorganize ? 1 : 0);
    dictionary_appendlong(d, key("hideprojectwindow"), x->hideprojectwindow ? 1 : 0);
    dictionary_appendlong(d, key("showdependencies"), x->showdependencies ? 1 : 0);
    dictionary_appendlong(d, key("autolocalize"), x->autolocalize ? 1 : 0);
    if (x->browsertext && *x->browsertext->s_name)
        dictionary_appendsym(d, key("browsertext"), x->browsertext);
    if (t_dictionary *contents = project_writecontents(x, 0))
        dictionary_appenddictionary(d, key("contents"), as_object(contents));
    if (t_dictionary *layout = dictionary_new())
        dictionary_appenddictionary(d, key("layout"), as_object(layout));
    if (t_dictionary *searchpath = project_writesearchpaths(x))
        dictionary_appenddictionary(d, key("searchpath"), as_object(searchpath));
    dictionary_appendlong(d, key("detailsvisible"), x->detailsvisible ? 1 : 0);
    dictionary_appendlong(d, key("azodtype"), static_cast<int32_t>(x->azodtype));
    dictionary_appendlong(d, key("readonly"), x->readonly ? 1 : 0);
    dictionary_appendlong(d, key("devpathtype"), x->devpathtype);
    dictionary_appendsym(d, key("devpath"), x->devpath ? x->devpath : gensym("."));
    dictionary_appendlong(d, key("sortmode"), x->sortmode);
    // The field is a plain char, which may be signed. Going through unsigned char writes a stored
    // byte 0xff as 255 and not -1, and project_deserialize turns 255 back into the same byte.
    dictionary_appendlong(d, key("viewmode"), static_cast<unsigned char>(x->viewmode));
    // Comes last so that the kept entries only fill in keys not written above; a current value is
    // not replaced by an old one.
    if (x->unknown) dictionary_copyunique(d, x->unknown);
    return d;
}

void project_readsearchpaths(t_project *x, t_dictionary *searchpath) noexcept
{
    if (!x || !searchpath) return;
    // std::string can throw, and an exception leaving a noexcept function would end the program.
    // It is stopped here instead, and the paths added before it stay.
    try {
        KeysGuard keys(searchpath);
        for (int32_t i = 0; i < keys.count; ++i) {
            t_dictionary *entry = sub_dictionary(searchpath, keys.keys[i]);
            if (!entry) continue;
            // Where both keys are present "path" wins, even if its text is empty; "bootpath" is
            // not tried then.
            const std::string given = dictionary_hasentry(entry, key("path"))
                                          ? nfc_text(entry, "path")
                                          : nfc_text(entry, "bootpath");
            // The relative name goes first, so a project folder moved along with its search
            // folders finds them in the new place and not at the old one.
            int16_t folder = relative_folder(x, nfc_text(entry, "projectrelativepath"));
            if (!folder) folder = existing_folder(given);
            char full[ZOL_PATH_MAX] = "";
            if (!folder_name(folder, full)) *full = '\0';
            std::string label;
            if (!read_text(entry, "label", label) || label.size() >= ZOL_PATH_MAX) label.clear();
            char recursive = 0, enabled = 0, collective = 0;
            read_flag(entry, "recursive", recursive);
            read_flag(entry, "enabled", enabled);
            read_flag(entry, "includeincollective", collective);
            // The slot is added even when no folder was found and full is empty. The entry goes
            // with it, so that project_writesearchpaths can write back a folder that is missing
            // for now.
            project_addsearchpath(x, gensym(full), recursive, -1, enabled, collective,
                                  gensym(label.c_str()), entry);
        }
    } catch (...) {
    }
}

void project_readcontents(t_project *x, t_dictionary *contents) noexcept
{
    if (!x || !contents) return;
    try {
        KeysGuard categories(contents);
        for (int32_t c = 0; c < categories.count; ++c) {
            t_symbol *category = categories.keys[c];
            t_dictionary *items = sub_dictionary(contents, category);
            std::string lower = category->s_name;
            // Lowers only A to Z and does not depend on the locale: "Patchers" becomes "patchers"
            // and all other bytes stay as they are. The result serves the check below and nothing
            // else.
            for (char &ch : lower)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            // An unknown category only brings a warning. Its items are still read, since read_item
            // works from the name and the entry and is not told the category.
            if (!project_categorynamed(gensym(lower.c_str())))
                object_warn(&x->ob, "invalid category %s in project %s", category->s_name,
                            x->name->s_name);
            if (!items) continue;
            KeysGuard names(items);
            for (int32_t i = 0; i < names.count; ++i) {
                t_dictionary *entry = sub_dictionary(items, names.keys[i]);
                if (!entry) continue;
                char name[ZOL_PATH_MAX];
                strncpy_zero(name, names.keys[i]->s_name, ZOL_PATH_MAX);
                path_normalizename(name);
                read_item(x, name, entry);
            }
        }
    } catch (...) {
    }
}

// Fills the project from d, which stays the caller's to free. The order of the steps matters,
// because later ones use what earlier ones have set.
void project_deserialize(t_project *x, t_dictionary *d) noexcept
{
    if (!x || !d) return;
    try {
        std::string stored;
        // Goes first because the warnings further down print x->name, which for a device project
        // is set only here.
        read_name(x, d, stored);
        if (!x->name || !*x->name->s_name)
            object_warn(nullptr,
                        "project has invalid name (project_deserialize()): what went wrong?");
        t_atom_long version = 0;
        if (read_integer(d, "version", version) && version > file_version)
            object_warn(&x->ob, "project %s created with a newer version of Zol",
                        stored.empty() ? x->name->s_name : stored.c_str());
        read_settings(x, d);
        const bool device = project_isdevice(x) != 0;
        object_attr_setdisabled(x, gensym("devpathtype"), !device);
        // Needs the path type that read_settings has just stored. The path can be edited only in a
        // device project whose type is not 0.
        object_attr_setdisabled(x, gensym("devpath"), !device || x->devpathtype == 0);
        // Has to come before the search paths are read, because relative_folder resolves names
        // against x->path.
        if (device) x->path = project_getprojectfolder(x);
        read_flag(d, "autoorganize", x->autoorganize);
        x->savedautoorganize = x->autoorganize;
        // The old slots go first, so that loading a project a second time does not list its
        // folders twice.
        project_freesearchpaths(x);
        project_initsearchpaths(x);
        project_readsearchpaths(x, sub_dictionary(d, key("searchpath")));
        project_addfolderslot(x);
        // Waits until the last slot, the project's own folder, has been added, so that the rebuilt
        // path covers them all.
        project_rebuildsearchpath(x);
        if (dictionary_hasentry(d, key("contents"))) {
            t_dictionary *contents = sub_dictionary(d, key("contents"));
            if (contents) project_readcontents(x, contents);
            else object_warn(&x->ob, "project %s: its contents are not a dictionary",
                             x->name->s_name);
        }
        t_atom_long mode = 0;
        // A value outside 0 to 2 keeps the current sort mode.
        if (read_ranged(d, "sortmode", 0, 2, mode)) x->sortmode = mode;
        // Only the low byte is kept, as that is what the field holds: 257 gives 1.
        if (read_integer(d, "viewmode", mode)) x->viewmode = static_cast<char>(mode & 0xff);
        keep_unknown(x, d);
    } catch (...) {
    }
}

// out must hold ZOL_PATH_MAX bytes. It is emptied before the other checks, so after a failure it
// holds an empty string and not old text. Success says nothing about whether the file exists.
t_zol_err project_getfilepath(t_project *x, char *out) noexcept
{
    if (!out) return ZOL_ERR_INVALID_PTR;
    *out = '\0';
    if (!x || !project_has_path(x) || !x->name || !*x->name->s_name) return ZOL_ERR_GENERIC;
    try {
        char folder[ZOL_PATH_MAX];
        if (!folder_name(static_cast<int16_t>(x->path), folder)) return ZOL_ERR_GENERIC;
        const std::string full = std::string(folder) + "/" + file_name(x);
        // The length does not count the closing zero, so the longest name accepted has
        // ZOL_PATH_MAX - 1 characters.
        if (full.size() >= ZOL_PATH_MAX) return ZOL_ERR_GENERIC;
        std::memcpy(out, full.c_str(), full.size() + 1);
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_GENERIC;
    }
}

void project_load(t_project *x) noexcept
{
    if (!x) return;
    if (!x->name || !*x->name->s_name) {
        object_warn(nullptr, "project has invalid name (project_has_path()): what went wrong?");
        return;
    }
    if (!project_has_path(x)) return;
    try {
        const std::string name = file_name(x);
        const auto folder = static_cast<int16_t>(x->path);
        // No file yet is not an error: the project is left as it is and nothing is posted.
        if (!path_exists(folder, name.c_str())) return;
        char full[ZOL_PATH_MAX];
        std::error_code error;
        if (project_getfilepath(x, full) != ZOL_ERR_NONE) return;
        // The size is asked before reading, so that an oversized file is not parsed into memory.
        // The form with an error code reports a failure without throwing.
        const auto size = std::filesystem::file_size(full, error);
        t_dictionary *d = nullptr;
        t_zol_err result = ZOL_ERR_GENERIC;
        if (error || size > ZOL_PROJECT_FILE_MAX) {
            object_error(&x->ob, "project file %s is too large to read", name.c_str());
        } else {
            result = dictionary_read(name.c_str(), folder, &d);
        }
        if (result != ZOL_ERR_NONE || !d) {
            if (d) object_free(d);
            // Posts only when the message about the size has not been posted already, so one
            // failure gives one message.
            if (!error && size <= ZOL_PROJECT_FILE_MAX)
                object_error(&x->ob, "could not read the project file %s", name.c_str());
            // Makes project_save refuse to write: the contents of the file never reached the
            // project, and a save would replace them with what little it holds. A later successful
            // load clears the mark.
            x->unreadable = 1;
            return;
        }
        x->unreadable = 0;
        // The old contents are dropped only now that the new dictionary has been read, so an
        // unreadable file leaves the project as it was. The categories are set up again before
        // items are read into them.
        project_freecontents(x);
        project_initcategories(x);
        project_deserialize(x, d);
        object_free(d);
        // Only marks the refresh as due; it runs later from the queue, and several requests before
        // then run as one.
        if (x->refreshqelem) qelem_set(x->refreshqelem);
    } catch (...) {
    }
}

t_zol_err project_save(t_project *x) noexcept
{
    if (!x) return ZOL_ERR_INVALID_PTR;
    if (!project_has_path(x)) {
        object_error(&x->ob, "project %s has no folder to be saved in", x->name->s_name);
        return ZOL_ERR_GENERIC;
    }
    try {
        const std::string name = file_name(x);
        // Checked before anything is serialized, so a refused save leaves the file on disk
        // untouched.
        if (x->unreadable) {
            object_error(&x->ob,
                         "project file %s could not be read when the project was opened: it is "
                         "not saved over",
                         name.c_str());
            return ZOL_ERR_GENERIC;
        }
        t_dictionary *d = project_serialize(x);
        if (!d) return ZOL_ERR_OUT_OF_MEMORY;
        const t_zol_err result = dictionary_write(d, name.c_str(), static_cast<int16_t>(x->path));
        // dictionary_write does not take the dictionary over, so it is freed whether or not the
        // writing worked.
        object_free(d);
        // Every kind of write error is answered as ZOL_ERR_GENERIC; callers cannot tell them
        // apart.
        return result == ZOL_ERR_NONE ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
    } catch (...) {
        return ZOL_ERR_GENERIC;
    }
}

void project_openitemlater(t_project *x, t_projectitem *item) noexcept
{
    // Passes the item's name and not its pointer, since the item may be freed before the queue is
    // served; open_deferred looks it up again.
    if (x && item) defer_low(x, as_method(open_deferred), item->name, 0, nullptr);
}

// These names are how other code reaches the functions by message. The handlers take typed C
// arguments, not atoms, so a handler's signature must match what its senders pass.
void project_declarefilemethods(void) noexcept
{
    project_declaremethod("serialize", as_method(msg_serialize), ZOL_ARG_CANT);
    project_declaremethod("deserialize", as_method(msg_deserialize), ZOL_ARG_CANT);
    project_declaremethod("load", as_method(msg_load), ZOL_ARG_CANT);
    project_declaremethod("save", as_method(msg_save), ZOL_ARG_CANT);
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The life of one project item: made, located along the project's lookup order, watched in
   the folder it was found in, opened and freed. An item is a kernel memory block, not an
   object; the project attaches to an item's open document so that it hears when the document
   goes, and the document's "project" attribute points back at the project. */
#include "browser/projects/projectitem_internal.h"

#include <cstring>

#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectcontext_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "zol_strutil.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_filekind.h"
#include "zol_filewatcher.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

// Carries an item from a name to a located file, a folder watcher, an open document and its
// release. projectitem_locate is the centre: creating, relocating, opening and describing an item
// ask it for the folder. Folder ids carry meaning in their sign, below zero for a real folder and
// above zero for a collective, while ZOL_PROJECT_DEVICE_PATH stands for a device's own patcher,
// which is not looked for on disk. The project's openitems goes up when an item gains a document
// here and down when projectitem_free lets the document go, so the two sides must change together.
t_projectitem_texteditor projectitem_texteditor = [](const char *name, int16_t path) {
    return view_hooks.jed_openfile(name, path) == 0 ? 1 : 0;
};

namespace {

// Keeps a lower-case copy of the name, cut to its buffer, folding A to Z and leaving other bytes
// alone. It must run again whenever item->name changes, as projectitem_create does.
void fill_lowername(t_projectitem *item)
{
    const char *from = item->name->s_name;
    size_t i = 0;
    for (; from[i] && i < ZOL_PROJECTITEM_LOWERNAME - 1; ++i) {
        const char c = from[i];
        item->lowername[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    item->lowername[i] = '\0';
}

t_symbol *kind_of_file(const char *name, int16_t path)
{
    t_symbol *kind = nullptr;
    filekind_getname(name, path, &kind);
    return kind ? kind : gensym("file");
}

int16_t watched_folder(const t_projectitem *item)
{
    if (!item->watcher) return 0;
    return static_cast<int16_t>(object_attr_getlong(item->watcher, gensym("path")));
}

// The types a patcher loader takes; any other type opens in the text editor.
bool patcher_like(t_fourcc type)
{
    static const t_fourcc types[] = {
        ZOL_FILETYPE_JSON,           ZOL_FILETYPE_BINARY_PATCHER, ZOL_FILETYPE_TEXT,
        ZOL_FILETYPE_CODEGEN_PATCHER, ZOL_FILETYPE_PROJECT,       ZOL_FILETYPE_ZIPPED_PROJECT,
        ZOL_FILETYPE_LESSON,         ZOL_FILETYPE_PACKAGE,        ZOL_FOURCC('a', 'z', 'o', 'd'),
        ZOL_FOURCC('m', 'S', 'n', 'p')};
    for (t_fourcc t : types) {
        if (t == type) return true;
    }
    return false;
}

// Ends the event context begun for an opening on every return.
struct OpeningContext {
    // Remembers whether the begin succeeded, so that the destructor does not end a context this
    // opening never began.
    bool begun;
    explicit OpeningContext(t_project *x)
        : begun(eventcontext_begin(ZOL_EVENT_LOADING, 0, 0, &x->ob) != nullptr)
    {
    }
    ~OpeningContext()
    {
        if (begun) eventcontext_end();
    }
    OpeningContext(const OpeningContext &) = delete;
    OpeningContext &operator=(const OpeningContext &) = delete;
};

t_object *load_patcher(const char *name, int16_t path)
{
    t_fourcc type = 0;
    t_extfileinfo info = {};
    if (path_fileinfo(name, path, &info) == 0) type = info.type;
    if (!type) path_getpatchertype(name, path, &type);
    return fileload_type(name, path, type);
}

}  // namespace

t_projectitem *projectitem_new(t_project *x, const char *name, const char *kind, int32_t local,
                               int32_t toplevel, int16_t path) noexcept
{
    if (!x || !name) return nullptr;
    // Cleared memory matters: watcher, document, parents and missing start as null or 0, and the
    // other functions test them before use.
    auto *item = reinterpret_cast<t_projectitem *>(sysmem_newptrclear(sizeof(t_projectitem)));
    if (!item) return nullptr;
    item->name = gensym(name);
    if (kind) {
        item->kind = gensym(kind);
    } else {
        t_symbol *bysuffix = nullptr;
        // A suffix without a kind gives "file", the kind projectitem_locate searches for without a
        // list of types.
        item->kind = filekind_forsuffix(name, 0, &bysuffix) == 0 && bysuffix && *bysuffix->s_name
                         ? bysuffix
                         : gensym("file");
    }
    item->is_explicit = 1;
    item->local = local;
    item->toplevel = toplevel;
    item->path = path;
    fill_lowername(item);
    return item;
}

// Answers 0 when found, else 1, trying the live watcher, then the recorded path, then the
// searches. local may be null; given, it receives the side the search ended on, and for a local
// item it also gives the side wanted. item->path may be rewritten on the way, so this is more than
// a query.
int16_t projectitem_locate(t_project *x, t_projectitem *item, char *name, int16_t *path,
                           int32_t *local) noexcept
{
    if (!x || !item || !path) return 1;
    char own[ZOL_PATH_MAX];
    if (!name) name = own;
    strncpy_zero(name, item->name->s_name, ZOL_PATH_MAX);
    if (item->path == ZOL_PROJECT_DEVICE_PATH) {
        *path = item->devicepatcher ? ZOL_PROJECT_DEVICE_PATH : 0;
        return item->devicepatcher ? 0 : 1;
    }
    // The watcher's folder is believed without looking at the disk, which is why
    // projectitem_relocate sets the watcher aside first.
    if (int16_t folder = watched_folder(item)) {
        *path = folder;
        return 0;
    }
    if (item->path && path_exists(item->path, name)) {
        *path = item->path;
        return 0;
    }
    int32_t count = 0;
    t_fourcc *types = nullptr;
    char alloc = 0;
    if (item->kind != gensym("file")) filekind_getfiletypes(item->kind, &count, &types, &alloc);
    int16_t result = 1;
    int32_t side = local ? *local : item->local;
    t_fourcc type = 0;
    if (item->local) {
        // The search paths can find the file again, so no folder is recorded for a hit there. A
        // local file found outside them has its folder kept in item->path; a global one gets 0.
        if (project_locateinsearchpaths(x, name, path, 1) == 0) {
            item->path = 0;
            result = 0;
        } else if (project_locatefile_withlocal(x, name, path, &type, types,
                                                static_cast<int16_t>(count), &side, 0) == 0) {
            item->path = side ? *path : 0;
            result = 0;
        }
    } else {
        side = 0;  // the global copy first
        result = project_locatefile_withlocal(x, name, path, &type, types,
                                              static_cast<int16_t>(count), &side, 0) == 0
                     ? 0
                     : 1;
    }
    if (local) *local = side;
    // alloc tells whether the type list was allocated for this call; a list that was not must be
    // left alone.
    if (alloc) sysmem_freeptr(types);
    return result;
}

t_projectitem *projectitem_create(t_project *x, const char *name, const char *kind,
                                  int32_t local, int32_t toplevel, int16_t path) noexcept
{
    t_projectitem *item = projectitem_new(x, name, kind, local, toplevel, path);
    if (!item) return nullptr;
    char found[ZOL_PATH_MAX];
    int16_t folder = 0;
    int32_t side = local;
    if (projectitem_locate(x, item, found, &folder, &side) != 0) {
        // A file that is not found still gives an item, marked missing and with the kind the
        // caller gave instead of one taken from the suffix.
        item->kind = gensym(kind ? kind : "file");
        item->missing = 1;
        return item;
    }
    if (folder > 0 && !project_isdevice(x)) {  // only inside a collective
        projectitem_free(x, item);
        return nullptr;
    }
    // The recorded path survives only if the file was really found there.
    if (folder != item->path) item->path = 0;
    if (std::strcmp(found, item->name->s_name) != 0) {
        item->name = gensym(found);
        fill_lowername(item);
    }
    item->kind = kind_of_file(found, folder);
    if (side != item->local) {
        item->changed = 1;
        item->local = side;
    }
    item->missing = 0;
    return item;
}

t_projectitem *projectitem_createinpath(t_project *x, const char *name, int16_t folder,
                                        int32_t local, int32_t toplevel,
                                        int16_t recorded) noexcept
{
    if (!x || !name) return nullptr;
    if (folder == 0) return projectitem_create(x, name, nullptr, local, toplevel, recorded);
    // folder is where the file must be now; recorded is just stored in the item. A collective or a
    // missing file gives no item at all, unlike projectitem_create, which keeps a missing one.
    if (folder > 0 || !path_exists(folder, name)) return nullptr;
    return projectitem_new(x, name, kind_of_file(name, folder)->s_name, local, toplevel,
                           recorded);
}

t_projectitem *projectitem_newfordevice(t_project *x, t_object *devicepatcher) noexcept
{
    if (!x || !devicepatcher) return nullptr;
    t_projectitem *item =
        projectitem_new(x, x->name->s_name, "patcher", 1, 1, ZOL_PROJECT_DEVICE_PATH);
    if (!item) return nullptr;
    // The patcher already exists, so the item starts with a document and counts as open. Keeping
    // it in devicepatcher too is how projectitem_free knows not to close it.
    item->document = devicepatcher;
    item->devicepatcher = devicepatcher;
    ++x->openitems;
    return item;
}

void projectitem_watch(t_project *x, t_projectitem *item, int16_t path) noexcept
{
    if (!x || !item || x->closing) return;
    if (path == 0) {
        // The relocation calls back with a folder other than 0, so this goes one step deep at
        // most.
        projectitem_relocate(x, item);
        return;
    }
    if (item->watcher) {
        if (watched_folder(item) == path) return;
        object_free(item->watcher);
        item->watcher = nullptr;
    }
    // Collectives (positive ids) and the device's own patcher have no folder to watch.
    if (item->missing || item->devicepatcher || path >= 0) return;
    item->watcher = filewatcher_new(&x->ob, path, item->name->s_name);
    if (item->watcher) filewatcher_start(item->watcher);
}

void projectitem_relocate(t_project *x, t_projectitem *item) noexcept
{
    if (!x || !item) return;
    t_object *watcher = item->watcher;
    item->watcher = nullptr;  // so that the watcher's folder does not answer the location
    int16_t folder = 0;
    bool found = projectitem_locate(x, item, nullptr, &folder, nullptr) == 0;
    if (!found) {
        // Moved within the project since the look-up cache read its folders.
        project_rebuildsearchpath(x);
        found = projectitem_locate(x, item, nullptr, &folder, nullptr) == 0;
    }
    // Put back before projectitem_watch, which compares its folder and frees it on a change. When
    // nothing was found the old watcher stays in place.
    item->watcher = watcher;
    if (found && folder) projectitem_watch(x, item, folder);
}

int32_t projectitem_getinfo(t_project *x, t_projectitem *item, t_projectiteminfo *info,
                            char *buffer) noexcept
{
    if (!info || !buffer || !item) return -1;
    int16_t folder = 0;
    // A missing file is no failure here: the answer is the item's own name with folder 0.
    // info->name points into buffer and lasts as long as it does.
    if (projectitem_locate(x, item, buffer, &folder, nullptr) != 0) {
        strncpy_zero(buffer, item->name->s_name, ZOL_PATH_MAX);
        folder = 0;
    }
    info->name = buffer;
    info->path = folder;
    return 0;
}

int32_t projectitem_open(t_project *x, t_projectitem *item, int32_t show) noexcept
{
    if (!x || !item) return 0;
    OpeningContext context(x);
    if (item->document) {
        object_method(item->document, gensym("front"));
        return 1;
    }
    char name[ZOL_PATH_MAX];
    int16_t folder = 0;
    if (projectitem_locate(x, item, name, &folder, nullptr) != 0) return 0;
    t_object *patcher = nullptr;
    if (item->devicepatcher) {
        patcher = item->devicepatcher;
    } else {
        t_extfileinfo info = {};
        const t_fourcc type = path_fileinfo(name, folder, &info) == 0 ? info.type : 0;
        if (!patcher_like(type)) return projectitem_texteditor(name, folder) ? 1 : 0;
        patcher = load_patcher(name, folder);
        if (!patcher) return 1;
    }
    if (object_attr_getsym(patcher, gensym("filetype")) != gensym("azod"))
        object_attr_setobj(patcher, gensym("project"), &x->ob);
    if (show) object_method(patcher, gensym("vis"));
    object_attach_byptr_register(x, patcher, gensym("nobox"));
    item->document = patcher;
    ++x->openitems;
    return 1;
}

void projectitem_free(t_project *x, t_projectitem *item) noexcept
{
    if (!x || !item) return;
    char found[ZOL_PATH_MAX];
    t_projectiteminfo info = {};
    // Taken first, while the item and its watcher can still answer. The notice at the end goes out
    // when the block is gone, so info has to stand on its own, with found holding its name.
    projectitem_getinfo(x, item, &info, found);
    if (item->watcher) object_free(item->watcher);
    if (item->parents) hashtab_chuck(item->parents);
    if (t_object *document = item->document) {
        // Cleared before the closing, so a notice that comes back meanwhile does not find a
        // document about to go.
        item->document = nullptr;
        object_detach_byptr(x, document);
        // A document without a window is the project's to free; one with a window closes it.
        if (document != item->devicepatcher) {
            if (jpatcher_get_firstview(document)) object_method(document, gensym("wclose"));
            else object_free(document);
        }
        --x->openitems;
    }
    sysmem_freeptr(item);
    object_notify(x, gensym("delete"), &info);
}

t_object *project_openpatcheritem(t_project *x, const char *name) noexcept
{
    if (!x || !name) return nullptr;
    t_projectitem *item = project_finditem(x, project_categoryat(0), gensym(name), 1);
    if (!item || !projectitem_ispatcher(item)) return nullptr;
    // Opened without being shown. If it cannot be loaded, document is still null and so is the
    // answer.
    if (!item->document) projectitem_open(x, item, 0);
    return item->document;
}

t_object *project_openpatcherbyname(t_object *project, const char *name) noexcept
{
    return project_openpatcheritem(project_cast(project), name);
}

int32_t projectitem_ispatcher(const t_projectitem *item) noexcept
{
    return item && (item->kind == gensym("patcher") || item->kind == gensym("helpfile")) ? 1 : 0;
}

void projectitem_addparent(t_projectitem *item, t_projectitem *parent) noexcept
{
    if (!item || !parent) return;
    if (!item->parents) {
        item->parents = hashtab_new(0);
        if (!item->parents) return;
        // Items are plain memory blocks, so the table must hold them as data, not as objects. The
        // key is the parent's name, so parents are told apart by name alone.
        hashtab_flags(item->parents, ZOL_OBJ_FLAG_DATA);
    }
    hashtab_store(item->parents, parent->name, reinterpret_cast<t_object *>(parent));
}

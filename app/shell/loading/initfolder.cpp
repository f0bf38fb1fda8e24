// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up folders. Entries run in the order of the folder's sorted listing, so a user can
   order files by naming them. Message files and patchers go through the document loader with
   "//" bound to the application receiver, put back afterwards whatever the file did; modules
   are loaded at once so their classes exist before any patcher asks for them. Errors of single
   files are the loaders' and the next entry still runs; missing or unreadable folders are
   skipped in silence. Main thread. */
#include "app/shell/loading/initfolder_internal.h"

#include <cstring>

#include "app/prefs/packages/packages_internal.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "app/shell/loading/loader.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/files/types/fileformat_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/console/post_internal.h"
#include "zol_fileformat.h"
#include "zol_path.h"

namespace {

constexpr int16_t placeholder_count = 10;

bool is_document(t_fourcc type)
{
    return type == ZOL_FILETYPE_JSON || type == ZOL_FILETYPE_TEXT ||
           type == ZOL_FILETYPE_BINARY_PATCHER;
}

// "//" names the receiver only while one file runs; a file may rebind it, so the binding
// found before is put back rather than cleared.
class ReceiverAsSlashes {
public:
    ReceiverAsSlashes() : slashes(gensym("//")), previous(slashes->s_thing)
    {
        slashes->s_thing = zol_receiver();
    }
    ~ReceiverAsSlashes() { slashes->s_thing = previous; }
    ReceiverAsSlashes(const ReceiverAsSlashes &) = delete;
    ReceiverAsSlashes &operator=(const ReceiverAsSlashes &) = delete;

private:
    t_symbol *slashes;
    t_object *previous;
};

// A document's own messages may have freed it before it comes back; only a live object is
// sent anything.
void bring_to_front(t_object *document)
{
    if (!document) return;
    if (!liveobject_check(document)) {
        post_bug_formatted("egetfn (%s): corrupt object", "front");
        return;
    }
    t_symbol *front = gensym("front");
    if (zgetfn(document, front)) object_method(document, front);
}

// The folder becomes the default path while its file loads; for a package folder
// path_setdefault decides, since it leaves the default alone during start-up or in a project.
void run_document(const char *name, int16_t path, t_fourcc type, bool package)
{
    t_atom placeholders[placeholder_count];
    char text[4] = "#0";
    for (int16_t i = 0; i < placeholder_count; ++i) {
        text[1] = static_cast<char>('0' + i);
        atom_setsym(&placeholders[i], gensym(text));
    }
    t_object *document = nullptr;
    {
        ReceiverAsSlashes bound;
        if (package) {
            path_setdefault(path, 0);
        } else if (path < 0) {
            path_setdefault_plain(path);
        }
        document = loader_loadpatcherfile(name, path, type, placeholder_count, placeholders, 0);
    }
    bring_to_front(document);
}

void load_module(const char *name, int16_t path)
{
    loader_loadexternal(name, path, fileformat_modulename(name));
}

// The entry name cut to its last component, a trailing separator dropped.
void last_component(char *name)
{
    size_t length = std::strlen(name);
    while (length > 1 && std::strchr("/:\\", name[length - 1])) name[--length] = '\0';
    const char *start = name;
    for (const char *c = name; *c; ++c) {
        if (std::strchr("/:\\", *c)) start = c + 1;
    }
    if (start != name) std::memmove(name, start, std::strlen(start) + 1);
}

void run_entry(int16_t path, t_fourcc type, const char *name, bool package)
{
    if (is_document(type)) {
        run_document(name, path, type, package);
    } else if (type == ZOL_FILETYPE_MODULE) {
        load_module(name, path);
    } else if (type == ZOL_FILETYPE_FOLDER && !package) {
        int16_t sub = 0;
        if (std::strcmp(name, "disabled") != 0 && path_getpath(path, name, &sub) == 0)
            initfolder_run(sub);
    }
}

void run_listing(int16_t path, bool package)
{
    t_folderlist *listing = path_openfolder(path);
    if (!listing) return;
    t_fourcc type = 0;
    char name[ZOL_PATH_MAX];
    while (path_foldernextfile(listing, &type, name, 0)) {
        last_component(name);
        run_entry(path, type, name, package);
    }
    path_closefolder(listing);
}

}  // namespace

void initfolder_run(int16_t path) noexcept
{
    run_listing(path, false);
}

void initfolder_runpackages(const char *name) noexcept
{
    if (!name || !*name) return;
    try {
        for (int16_t path : packages_createsubpathlist(name)) run_listing(path, true);
    } catch (...) {
        // Out of memory listing the packages: the rest of start-up goes on without them.
    }
}

int16_t initfolder_find(const char *name) noexcept
{
    int16_t path = 0;
    if (!name || !*name || path_sysnameinpath(name, &path) != 0) return 0;
    return path;
}

void initfolder_runapplication(const char *name) noexcept
{
    if (int16_t path = initfolder_find(name)) initfolder_run(path);
}

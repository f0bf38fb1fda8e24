// SPDX-License-Identifier: GPL-3.0-or-later
/* Finding a file by name. The order decides which of two files of one name is found: a name
   with folders that exists as given, the open collectives, the folder of the patcher asking,
   the default list, then the fast cache of the search list (or, when the slow search is on and
   the cache misses, every search-list folder). A name with folders that does not exist as
   given is looked for by its last component in the collectives only: which of its folders the
   caller meant is not known. Main thread: the lists take no lock, and the patcher's folder is
   made the default path for the length of one search. */
#include <atomic>
#include <cstring>

#include "kernel/files/hooks/collective_hooks.h"
#include "kernel/files/search/locatefile_internal.h"
#include "kernel/files/search/pathcache_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/object/hooks/document_hooks.h"
#include "kernel/object/objects/liveobject.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_patcher.h"
#include "zol_post.h"

namespace {

// "useslowbutcompletesearching": set by whichever thread sends it; a lone flag, relaxed.
std::atomic<bool> slow_search{false};
bool search_for_missing_files = true;   // "searchformissingfiles"; main thread

struct Found {
    int16_t path = 0;
    t_fourcc type = 0;
};

bool fits(const char *name)
{
    return name && name[0] && strnlen(name, ZOL_PATH_MAX) < ZOL_PATH_MAX;
}

// Names searched as they are: application-relative ones and plain names.
bool searched_as_given(const char *name)
{
    if (name[0] == ':' || std::strncmp(name, "./", 2) == 0 || std::strncmp(name, ".\\", 2) == 0)
        return true;
    return std::strpbrk(name, "/\\:") == nullptr;
}

void cut_to_last_component(char *name)
{
    char *end = name + std::strlen(name);
    while (end > name && std::strchr("/\\:", end[-1])) --end;  // a trailing separator
    *end = '\0';
    char *start = end;
    while (start > name && !std::strchr("/\\:", start[-1])) --start;
    std::memmove(name, start, static_cast<size_t>(end - start) + 1);
}

t_object *live(t_object *x)
{
    return x && liveobject_check(x) ? x : nullptr;
}

// The top patcher of the object of an event context, or null.
t_object *context_toppatcher(t_object *data)
{
    static t_symbol *const jpatcher = gensym("jpatcher");
    t_object *patcher = nullptr;
    if (object_classname(data) == jpatcher) patcher = data;
    else if (object_obex_lookup(data, gensym("#P"), &patcher) != ZOL_ERR_NONE) patcher = nullptr;
    if (!live(patcher)) return nullptr;
    t_object *top = document_hooks.jpatcher_get_toppatcher(patcher);
    if (!top) top = static_cast<t_object *>(object_attr_getobj(patcher, gensym("toppatcher")));
    return live(top);
}

// The default list's folders searched with the patcher's folder standing in for the default
// path; the list as it was is put back whole, subfolders included.
bool search_patcher_folder(char *name, const t_fourcc *types, int16_t count, Found *found)
{
    for (t_eventcontext *context = eventcontext_get(); context; context = context->parent) {
        t_object *data = live(context->data);
        if (!data) continue;
        t_object *top = context_toppatcher(data);
        if (!top) continue;
        auto folder = static_cast<int16_t>(object_attr_getlong(top, gensym("vol")));
        if (!folder || folder == path_getdefault()) return false;
        t_pathlist_node **head = pathlist_defaultlist();
        t_pathlist_node *kept = *head;
        *head = nullptr;
        path_setdefault(folder, 0);
        bool hit;
        if (!*head) {  // not allowed now: the default list stays as it was
            *head = kept;
            hit = defaultlist_findfile(name, &found->path, &found->type, types, count) == 0;
        } else {
            hit = defaultlist_findfile(name, &found->path, &found->type, types, count) == 0;
            pathlist_default_build(0, 0);
            *head = kept;
        }
        return hit;
    }
    return false;
}

bool search_cache_or_list(char *name, const t_fourcc *types, int16_t count, Found *found)
{
    if (t_object *cache = pathcache_global()) {
        if (pathcache_lookup(cache, name, &found->path, &found->type, types, count, nullptr) ==
            0)
            return true;
    }
    if (!slow_search.load(std::memory_order_relaxed)) return false;
    t_pathlist_node **list = pathlist_searchlist();
    if (pathlist_findfile(list, name, &found->path, &found->type, types, 0, count) == 0)
        return true;
    return types && count > 0 &&
           pathlist_findfile_suffixes(list, name, &found->path, &found->type, types, count) ==
               0;
}

bool search_standalone(char *name, const t_fourcc *types, int16_t count, Found *found)
{
    t_pathlist_node **list = pathlist_standalonelist();
    if (pathlist_findfile(list, name, &found->path, &found->type, types, 0, count) == 0)
        return true;
    return types && count > 0 &&
           pathlist_findfile_suffixes(list, name, &found->path, &found->type, types, count) ==
               0;
}

int16_t answer(const Found &found, int16_t *out_path, t_fourcc *out_type)
{
    if (out_path) *out_path = found.path;
    if (out_type) *out_type = found.type;
    return 0;
}

}  // namespace

void locatefile_setslowsearch(int32_t on) noexcept
{
    slow_search.store(on != 0, std::memory_order_relaxed);
}

int32_t locatefile_getslowsearch(void) noexcept
{
    return slow_search.load(std::memory_order_relaxed) ? 1 : 0;
}

void locatefile_setsearchformissingfiles(int32_t on) noexcept
{
    search_for_missing_files = on != 0;
}

int32_t locatefile_getsearchformissingfiles(void) noexcept
{
    return search_for_missing_files ? 1 : 0;
}

int32_t locatefile_collectiveonly(int32_t flags) noexcept
{
    return !search_for_missing_files || (flags & ZOL_LOCATE_COLLECTIVE_ONLY) ? 1 : 0;
}

int16_t locatefile_search(char *name, int16_t *out_path, t_fourcc *out_type,
                          const t_fourcc *types, int16_t count, int32_t flags) noexcept
{
    if (!fits(name)) return 1;
    char given[ZOL_PATH_MAX];
    std::strcpy(given, name);  // fits: checked above
    bool collective_only = locatefile_collectiveonly(flags) != 0;
    Found found;
    if (locatefile_fullpath(name, &found.path, &found.type, types, count) == 0)
        return answer(found, out_path, out_type);
    bool folders = searched_as_given(name);
    if (!folders) cut_to_last_component(name);

    Found yielded;
    bool yielding = false;
    if (!(flags & ZOL_LOCATE_NO_COLLECTIVES)) {
        int32_t yields = 0;
        if (collective_hooks.xpcoll_locatefile(name, 0, &found.path, &found.type, types, count,
                                           &yields) == 0) {
            if (!yields) return answer(found, out_path, out_type);
            yielding = true;
            yielded = found;
        }
        if (folders && types && count > 0 &&
            collective_findfile_suffixes(name, &found.path, &found.type, types, count,
                                         &yields) == 0) {
            if (!yields) return answer(found, out_path, out_type);
            if (!yielding) {
                yielding = true;
                yielded = found;
            }
        }
    }
    if (folders && !collective_only) {
        if (!(flags & ZOL_LOCATE_NO_CONTEXT)) {
            if (search_patcher_folder(name, types, count, &found) ||
                defaultlist_findfile(name, &found.path, &found.type, types, count) == 0)
                return answer(found, out_path, out_type);
        }
        if (search_cache_or_list(name, types, count, &found))
            return answer(found, out_path, out_type);
    }
    if (yielding) return answer(yielded, out_path, out_type);
    if (folders && collective_only) {
        if (search_standalone(name, types, count, &found))
            return answer(found, out_path, out_type);
        object_error(nullptr, "%s: no such file in collective", given);
    }
    std::strcpy(name, given);
    return 1;
}

int16_t locatefile_extended(char *name, int16_t *out_path, t_fourcc *out_type,
                            const t_fourcc *types, int16_t count) noexcept
{
    if (!fits(name)) return 1;
    path_normalizename(name);
    if (collective_hooks.xpcoll_locatefile_incontext(name, out_path, out_type, types, count) == 0)
        return 0;
    if (t_object *project = project_hooks.project_fromcontext()) {
        int16_t found = project_hooks.project_locatefile(project, name, out_path, out_type, types,
                                                        count, 0, 0);
        return found == 0 ? 0 : -1;
    }
    return locatefile_search(name, out_path, out_type, types, count, 0);
}

int16_t locatefile_withflags(char *name, int16_t *out_path, t_fourcc *out_type,
                             const t_fourcc *types, int16_t count, int32_t flags) noexcept
{
    if (!fits(name)) return 1;
    path_normalizename(name);
    if (!locatefile_collectiveonly(flags)) {
        if (t_object *project = project_hooks.project_fromcontext()) {
            int16_t found = project_hooks.project_locatefile(project, name, out_path, out_type,
                                                            types, count, flags, 0);
            return found == 0 ? 0 : -1;
        }
    }
    return locatefile_search(name, out_path, out_type, types, count, flags);
}

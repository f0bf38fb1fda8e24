// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's cached dependency list (every file the document needs, made on first request,
   read again when asked while the document has unsaved changes, and dropped when cleared or
   when a file changed), the "dependency" message that reports the
   explicit records and the whole list or packs them into a collective, and "listfiles". Main
   thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "app/prefs/collectives/collectives_object_internal.h"
#include "app/prefs/dependencies/dependencylist_internal.h"
#include "patcher/document/jpatcher_dirty_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

constexpr uint64_t seconds_1904_to_1970 = 2082844800ULL;
constexpr t_fourcc collective_type = ZOL_FOURCC('z', 'x', '@', 'c');

// Made on first request; a document changed since its save may need other files, so the
// list is read again then.
void *patcher_getdependencylist(t_jpatcher *x) noexcept
{
    if (!x->dependencylist) x->dependencylist = dependencylist_new(&x->ob);
    else if (jpatcher_isdirty(&x->ob))
        dependencylist_refresh(reinterpret_cast<t_dependencylist *>(x->dependencylist));
    return x->dependencylist;
}

std::string type_text(uint32_t type)
{
    t_symbol *s = fileformat_typecode_symbol(type);
    return s ? s->s_name : "";
}

void dump_explicit(t_jpatcher *x)
{
    post("patcher dependencies:");
    t_atom_long count = jpatcher_dependencycount(&x->ob);
    for (t_atom_long i = 0; i < count; ++i) {
        t_symbol *name = nullptr;
        uint32_t type = 0;
        if (jpatcher_getdependency(&x->ob, i, &name, &type) == ZOL_ERR_NONE)
            post("  %s (%s)", name->s_name, type_text(type).c_str());
    }
}

// Seconds since 1904 as the local date and time.
std::string local_time_text(uint64_t seconds)
{
    auto since_1970 = static_cast<std::time_t>(static_cast<int64_t>(seconds) -
                                               static_cast<int64_t>(seconds_1904_to_1970));
    std::tm parts = {};
    if (!localtime_r(&since_1970, &parts)) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

void dump_entry(t_dependency *entry)
{
    post("  name=%s", entry->name->s_name);
    post("    type=%lld", static_cast<long long>(entry->type));
    std::string flags = "    flags=";
    if (entry->flags & DEPENDENCY_FLAG_EXPLICIT) flags += "DEPENDENCY_FLAG_EXPLICIT";
    if (entry->flags & DEPENDENCY_FLAG_FROMONLYFOLDER) flags += ", DEPENDENCY_FLAG_FROMONLYFOLDER";
    post("%s", flags.c_str());
    post("    diskfilemodtime=%s", local_time_text(entry->moddate).c_str());
    post("    diskfilesize=%lld", static_cast<long long>(entry->size));
    std::string sources = "    sources=[";
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(entry->sources, &count, &atoms);
    for (t_atom_long i = 0; i < count; ++i) {
        sources += atom_getsym(&atoms[i])->s_name;
        if (i + 1 < count) sources += ", ";
    }
    post("%s]", sources.c_str());
}

void dump_all(t_jpatcher *x)
{
    auto *list = static_cast<t_dependencylist *>(patcher_getdependencylist(x));
    t_atom_long count = list && list->entries ? linklist_getsize(list->entries) : 0;
    post("dependencies: %d total", static_cast<int>(count));
    for (t_atom_long i = 0; i < count; ++i) {
        if (auto *entry = static_cast<t_dependency *>(linklist_getindex(list->entries, i)))
            dump_entry(entry);
    }
}

void *patcher_dependency(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_sym) return nullptr;
    t_symbol *command = atom_getsym(av);
    try {
        if (command == gensym("dump")) dump_explicit(x);
        else if (command == gensym("dumpall")) dump_all(x);
        else if (command == gensym("cleardependencylist")) jpatcher_cleardependencylist(&x->ob);
        else if (command == gensym("build")) jpatcher_builddependencies(&x->ob);
        // "add", "addfolder", "remove", "removeat" and "clear" are taken and change nothing.
    } catch (...) {
        // out of memory while formatting: the rest of the report is dropped
    }
    return nullptr;
}

void *patcher_listfiles(t_jpatcher *x) noexcept
{
    jpatcher_listfiles(&x->ob);
    return nullptr;
}

}  // namespace

void jpatcher_cleardependencylist(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->dependencylist) return;
    object_free(x->dependencylist);
    x->dependencylist = nullptr;
}

void jpatcher_builddependencies(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    t_object *list = dependencylist_new(patcher);
    if (!list) return;
    char name[ZOL_PATH_MAX] = {0};
    std::snprintf(name, sizeof name, "%s", x->name ? x->name->s_name : "");
    int16_t path = 0;
    t_fourcc chosen = collective_type;
    t_fourcc types[2] = {collective_type, ZOL_FOURCC('A', 'P', 'P', 'L')};
    if (saveasdialog_extended(name, &path, &chosen, types, 2) == 0) {
        // The writer names the file in its error when it cannot make it.
        if (t_xpcoll *collective = xpcoll_create(name, path)) {
            object_method(list, gensym("buildcollective"), collective, static_cast<t_ptr_int>(0));
            xpcoll_finish(collective);
        }
    }
    object_free(list);
}

void jpatcher_dependencylist_addmethods(t_class *c) noexcept
{
    dependencylist_initclass();
    class_addcodemethod(c, as_method(patcher_getdependencylist), "getdependencylist");
    class_addmethod(c, as_method(patcher_dependency), "dependency", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(patcher_listfiles), "listfiles", ZOL_ARG_NOTHING);
}

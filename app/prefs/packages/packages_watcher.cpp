// SPDX-License-Identifier: GPL-3.0-or-later
/* The package watcher: one object ("packagewatcher" of "nobox") holding a folder watcher for
   each package root, made by the first scan and freed at quit. A change in a root (a package
   folder added, removed or renamed) sets its queue element, whose task rescans, makes the
   packages' Extras menu list again and tells the package manager. Every scan points the
   watchers at the roots that exist then, as roots may appear after the first scan (the user
   package folder is made by the first install). The installer pauses it around its own
   changes so that they are not reported back as outside ones. Main thread. */
#include "app/prefs/packages/packages_internal.h"

#include <algorithm>

#include "app/prefs/packages/packages_roots_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_filewatcher.h"
#include "zol_path.h"
#include "zol_sched.h"

namespace {

constexpr int max_roots = 16;

typedef struct packagewatcher {
    t_object ob;
    t_object *watchers[max_roots];  // one per root; null past count
    int16_t paths[max_roots];       // the root each watches
    int32_t count;
    int32_t paused;                 // nesting depth of pauses
    t_qelem *changed;               // rescans on the main thread
} t_packagewatcher;

t_class *packages_watcher_class = nullptr;
t_packagewatcher *packages_watcher = nullptr;

void packagewatcher_filechanged(t_packagewatcher *x, char *, long) noexcept
{
    if (x->changed) qelem_set(x->changed);
}

void packagewatcher_rescan(t_packagewatcher *) noexcept
{
    packages_rescan(1);
}

void packagewatcher_free(t_packagewatcher *x) noexcept
{
    for (int32_t i = 0; i < x->count; ++i) object_free(x->watchers[i]);
    x->count = 0;
    if (x->changed) qelem_free(x->changed);
    x->changed = nullptr;
}

void free_at_quit(void *) noexcept
{
    if (!packages_watcher) return;
    object_free(packages_watcher);
    packages_watcher = nullptr;
}

t_packagewatcher *packages_make_watcher()
{
    if (packages_watcher) return packages_watcher;
    if (!packages_watcher_class) {
        t_class *c = class_new("packagewatcher", nullptr, as_method(packagewatcher_free),
                               sizeof(t_packagewatcher), nullptr, 0, 0);
        if (!c) return nullptr;
        class_addcodemethod(c, as_method(packagewatcher_filechanged), "filechanged");
        class_register(gensym("nobox"), c);
        packages_watcher_class = c;
    }
    auto *x = static_cast<t_packagewatcher *>(object_alloc(packages_watcher_class));
    if (!x) return nullptr;
    x->changed = qelem_new(x, as_method(packagewatcher_rescan));
    if (!x->changed) {
        object_free(x);
        return nullptr;
    }
    packages_watcher = x;
    quittask_install(as_method(free_at_quit), nullptr);
    return x;
}

}  // namespace

void packages_watchroots(void) noexcept
{
    t_packagewatcher *x = packages_make_watcher();
    if (!x) return;
    int16_t roots[max_roots];
    int32_t count = 0;
    try {
        for (const PackageRoot &root : packages_roots()) {
            int16_t path = 0;
            if (count == max_roots || path_frompathname(root.folder.c_str(), &path, nullptr))
                continue;
            if (std::find(roots, roots + count, path) == roots + count) roots[count++] = path;
        }
    } catch (...) {
        return;  // the roots watched so far stay
    }
    // Keep the watchers of roots still there, drop the others, then add the new roots.
    int32_t kept = 0;
    for (int32_t i = 0; i < x->count; ++i) {
        if (std::find(roots, roots + count, x->paths[i]) != roots + count) {
            x->watchers[kept] = x->watchers[i];
            x->paths[kept++] = x->paths[i];
        } else {
            object_free(x->watchers[i]);
        }
    }
    x->count = kept;
    for (int32_t i = 0; i < count; ++i) {
        if (std::find(x->paths, x->paths + x->count, roots[i]) != x->paths + x->count) continue;
        t_object *w = filewatcher_new(&x->ob, roots[i], nullptr);
        if (!w) continue;
        if (!x->paused) filewatcher_start(w);
        x->watchers[x->count] = w;
        x->paths[x->count++] = roots[i];
    }
}

void packages_pausewatcher(void) noexcept
{
    if (!packages_watcher || packages_watcher->paused++) return;
    for (int32_t i = 0; i < packages_watcher->count; ++i)
        filewatcher_stop(packages_watcher->watchers[i]);
}

void packages_resumewatcher(void) noexcept
{
    if (!packages_watcher || !packages_watcher->paused || --packages_watcher->paused) return;
    for (int32_t i = 0; i < packages_watcher->count; ++i) {
        filewatcher_stop(packages_watcher->watchers[i]);
        filewatcher_start(packages_watcher->watchers[i]);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher object, in the least form the kernel's send path and the document loader need
   until the patcher document exists: a parent link, the outlets-disabled mark of a top patcher,
   one pending obtrusive error message with the object to tell when it is cleared, and the list
   of documents opened as top patchers, which stay open until quit. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_dirty_internal.h"

#include <atomic>
#include <vector>

#include "platform/file_os.h"
#include "zol_path.h"

#include "zol_post.h"

namespace {

struct Patcher {
    t_object ob;
    t_object *parent;       /* enclosing patcher, or null for a top patcher */
    t_object *listener;     /* told "errordismissed" when the message is cleared; not owned */
    int32_t outlets_disabled; /* read by sends on any thread: through atomic_ref */
    t_symbol *filename;     /* the document's file name, or null */
    int16_t path;           /* the document's folder */
};

std::vector<t_object *> documents;  // open top patchers, oldest first; main thread
bool documents_quittask = false;

void *close_documents_task(void *)
{
    jpatcher_closedocuments();
    return nullptr;
}

std::atomic<t_class *> patcher_class{nullptr};  // published once at start-up

void *patcher_new(t_object *parent) noexcept
{
    t_class *c = patcher_class.load(std::memory_order_acquire);
    auto *x = c ? static_cast<Patcher *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->parent = jpatcher_is(parent) ? parent : nullptr;
    return x;
}

void patcher_free(Patcher *x) noexcept
{
    jpatcher_dismiss_obtrusive_error(&x->ob);
}

Patcher *as_patcher(t_object *x)
{
    return jpatcher_is(x) ? reinterpret_cast<Patcher *>(x) : nullptr;
}

}  // namespace

void jpatcher_initclass(void) noexcept
{
    if (patcher_class.load(std::memory_order_acquire)) return;
    t_class *c = class_new("jpatcher", reinterpret_cast<method>(patcher_new),
                           reinterpret_cast<method>(patcher_free), sizeof(Patcher), nullptr,
                           ZOL_ARG_OBJ, 0);
    if (!c) return;
    jpatcher_dirty_addattr(c);
    class_register(gensym("nobox"), c);
    patcher_class.store(c, std::memory_order_release);
}

int32_t jpatcher_is(t_object *x) noexcept
{
    t_class *c = patcher_class.load(std::memory_order_acquire);
    return c && x && !object_isnogood(x) && object_class(x) == c ? 1 : 0;
}

t_object *jpatcher_get_parentpatcher(t_object *patcher) noexcept
{
    Patcher *x = as_patcher(patcher);
    return x ? x->parent : nullptr;
}

t_object *jpatcher_get_toppatcher(t_object *patcher) noexcept
{
    Patcher *x = as_patcher(patcher);
    if (!x) return nullptr;
    while (Patcher *up = as_patcher(x->parent)) x = up;
    return &x->ob;
}

int32_t jpatcher_getoutletsdisabled(t_object *patcher) noexcept
{
    Patcher *x = as_patcher(patcher);
    return x ? std::atomic_ref<int32_t>(x->outlets_disabled).load(std::memory_order_acquire) : 0;
}

void jpatcher_setoutletsdisabled(t_object *patcher, int32_t on) noexcept
{
    Patcher *x = as_patcher(patcher);
    if (x) std::atomic_ref<int32_t>(x->outlets_disabled).store(on, std::memory_order_release);
}

void jpatcher_post_obtrusive_error(t_object *patcher, t_object *object, const char *text,
                                   t_object *listener) noexcept
{
    Patcher *x = as_patcher(patcher);
    if (!x) return;
    x->listener = listener;
    object_error(object, "%s", text);  // no window yet: the console shows it
}

void jpatcher_dismiss_obtrusive_error(t_object *patcher) noexcept
{
    Patcher *x = as_patcher(patcher);
    if (!x || !x->listener) return;
    t_object *listener = x->listener;
    x->listener = nullptr;  // cleared first: the listener may free itself
    object_method(listener, gensym("errordismissed"));
}

t_object *jpatcher_opendocument(const char *filename, int16_t path) noexcept
{
    if (!filename || !*filename) return nullptr;
    char fullname[ZOL_PATH_MAX];
    if (path_topathname(path, filename, fullname) != 0 ||
        os_file_kind(fullname) != OS_FILE_FILE) {
        error("%s: error opening file", filename);
        return nullptr;
    }
    auto *x = static_cast<Patcher *>(object_new(gensym("nobox"), gensym("jpatcher"), nullptr));
    if (!x) return nullptr;
    x->filename = gensym(filename);
    x->path = path;
    try {
        documents.push_back(&x->ob);
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    if (!documents_quittask) {
        quittask_install(reinterpret_cast<method>(close_documents_task), nullptr);
        documents_quittask = true;
    }
    return &x->ob;
}

int32_t jpatcher_documentcount(void) noexcept
{
    return static_cast<int32_t>(documents.size());
}

t_symbol *jpatcher_documentname(int32_t index) noexcept
{
    if (index < 0 || index >= jpatcher_documentcount()) return nullptr;
    Patcher *x = as_patcher(documents[static_cast<size_t>(index)]);
    return x ? x->filename : nullptr;
}

void jpatcher_closedocuments(void) noexcept
{
    std::vector<t_object *> closing;
    closing.swap(documents);  // a patcher's free may open or close others
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) object_free(*it);
}

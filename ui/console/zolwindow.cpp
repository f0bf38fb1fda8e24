// SPDX-License-Identifier: GPL-3.0-or-later
/* The console model object: class "zolwindow", its singleton bound to "__zolwindow__", and
   what it does with the lines it has taken (listing, indexing, deleting, clearing, rendering
   as text, telling its clients). The singleton is made on first need from any thread, under
   one lock; the quit frees it for good. Records a clear or a delete takes out of the list are
   freed there and then. Main thread, but for making the singleton and the "notify" of a
   posting object's free, which may come from the thread that frees it. */
#include "ui/console/zolwindow_internal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/console/zolwindow_state.h"
#include "zol_attr.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

t_class *zolwindow_class = nullptr;     // set under making_lock
// Written with release and read with acquire, so a thread that sees the pointer without taking the
// lock also sees the finished model behind it.
std::atomic<t_zolwindow *> singleton{nullptr};
std::atomic<bool> closed{false};        // quit freed the singleton: posts make no new one
std::mutex making_lock;
// Thread local, because only the making thread would come back into make_singleton and block on
// the mutex it already holds. Posts from other threads just wait for the lock.
thread_local bool making = false;       // a post while the singleton is made skips the model

// The one name space used for the class, for registering models and for attaching to them; all
// three have to agree or the lookups fail.
t_symbol *nobox()
{
    static t_symbol *const name = gensym("nobox");
    return name;
}

void dequeue_task(t_zolwindow *x) noexcept
{
    zolwindow_dequeue(x);
}

void update_task(t_zolwindow *x) noexcept
{
    zolwindow_notifyupdated(x);
}

// The five parts are all assigned before the single test, so that on a failure zolwindow_free
// finds either a part or null in each field and releases just what was made.
void *model_new() noexcept
{
    auto *x = static_cast<t_zolwindow *>(object_alloc(zolwindow_class));
    if (!x) return nullptr;
    x->state = new (std::nothrow) ZolwindowState;
    x->ring = postqueue_init(sysmem_newptr(sizeof(t_postqueue)));
    x->dequeue_element = qelem_new(x, as_method(dequeue_task));
    x->update_element = qelem_new(x, as_method(update_task));
    x->settings = dictionary_new();
    if (!x->state || !x->ring || !x->dequeue_element || !x->update_element || !x->settings) {
        object_free(x);
        return nullptr;
    }
    // Optional: when no such class is registered the model goes without it, and dequeue_element is
    // there to run the same task.
    if (class_findbyname(nobox(), gensym("sysqelem")))
        x->sysqelem = static_cast<t_object *>(object_new(
            nobox(), gensym("sysqelem"), x, reinterpret_cast<void *>(dequeue_task), nullptr,
            nullptr));
    // A unique name lets the singleton and any private consoles be registered side by side;
    // clients attach to the registered model.
    object_register(nobox(), symbol_unique(), x);
    return x;
}

// The pending line may or may not be in the list already, and must be freed exactly once. With
// lines A and B and pending B, the loop frees B and the last test skips it; with pending C, the
// loop misses it and C is freed after.
void free_lines(ZolwindowState &state)
{
    bool pending_listed = false;
    for (t_zolwindow_line *line : state.lines) {
        pending_listed = pending_listed || line == state.pending;
        zolwindow_freeline(line);
    }
    if (state.pending && !pending_listed) zolwindow_freeline(state.pending);
    state.lines.clear();
    state.pending = nullptr;
}

// Lines that were posted but not yet dequeued belong to the ring alone, so they are freed here
// before the ring goes. Each pop gives a block of n lines that is freed too; a pop of 0 ends the
// loop.
void free_pending_ring(t_postqueue *ring)
{
    for (;;) {
        void **block = nullptr;
        int32_t n = postqueue_pop(ring, &block);
        if (n == 0) return;
        for (int32_t i = 0; i < n; ++i)
            zolwindow_freeline(static_cast<t_zolwindow_line *>(block[i]));
        sysmem_freeptr(block);
    }
}

void zolwindow_free(t_zolwindow *x) noexcept
{
    if (x->state) {
        // Detached while the model is still whole, so a patcher freed later does not notify a dead
        // one.
        for (t_object *patcher : x->state->patchers)
            if (liveobject_check(patcher)) object_detach_byptr(x, patcher);
        free_lines(*x->state);
    }
    if (x->ring) {
        free_pending_ring(x->ring);
        postqueue_free(x->ring);
    }
    if (x->dequeue_element) qelem_free(x->dequeue_element);
    if (x->update_element) qelem_free(x->update_element);
    if (x->sysqelem) object_free(x->sysqelem);
    if (x->settings) object_free(x->settings);
    delete x->state;
    x->state = nullptr;
}

// Acts only on "free", from patchers the model attached itself to and whatever else reports to it.
// Other messages are ignored.
void *zolwindow_notify(t_zolwindow *x, t_symbol *, t_symbol *message, t_object *sender,
                       void *) noexcept
{
    static t_symbol *const free_message = gensym("free");
    if (message != free_message || !sender) return nullptr;
    zolwindow_forgetobject(sender);
    // Patchers are freed on the main thread, where the table lives.
    if (x->state && systhread_ismainthread()) x->state->patchers.erase(sender);
    return nullptr;
}

void *zolwindow_getsize(t_zolwindow *x, int32_t *size) noexcept
{
    if (size) *size = zolwindow_linecount(x);
    return nullptr;
}

// Only the object output is set for an index outside the list.
void *zolwindow_getdata(t_zolwindow *x, t_ptr_int index, t_zolwindow_line **line,
                        t_object **object, t_object **loop, const char **postname,
                        const char **text, t_atom_long *kind) noexcept
{
    if (object) *object = nullptr;
    // The range is tested before the cast to 32 bits: an index of 4294967296 would otherwise wrap
    // to 0 and give the first line.
    t_zolwindow_line *found =
        index >= 0 && index <= INT32_MAX ? zolwindow_getline(x, int32_t(index)) : nullptr;
    if (!found) return nullptr;
    // Line and text are lent, not copied: both stay the model's and end when the line is deleted
    // or cleared.
    if (line) *line = found;
    if (object) *object = zolwindow_knownobject(found->object, 0);
    if (loop) *loop = found->loop;
    // A missing post name comes out as an empty string, whereas text is passed on as it is and can
    // be null.
    if (postname) *postname = found->postname ? found->postname->s_name : "";
    if (text) *text = found->text;
    if (kind) *kind = found->kind;
    return nullptr;
}

void *zolwindow_clearmethod(t_zolwindow *x) noexcept
{
    zolwindow_clearnow(x);
    return nullptr;
}

// Fills a buffer that the caller's handle keeps between calls, growing it only when the text does
// not fit. When memory runs out the handle keeps its old data and sizes.
void *zolwindow_getalltext(t_zolwindow *x, t_zolwindow_text *handle) noexcept
{
    if (!handle || !x->state) return nullptr;
    const auto &lines = x->state->lines;
    char *text = zolwindow_linestext(lines.data(), int32_t(lines.size()));
    if (!text) return nullptr;
    t_ptr_size needed = std::strlen(text) + 1;
    // Growth is by doubling from the present size: with 100 allocated and 250 needed it goes to
    // 200, then 400. A handle without a buffer starts at exactly what is needed.
    t_ptr_size allocated = handle->allocated && handle->data ? handle->allocated : needed;
    while (allocated < needed) allocated *= 2;
    if (allocated != handle->allocated || !handle->data) {
        char *grown = reinterpret_cast<char *>(sysmem_resizeptr(handle->data, allocated));
        if (!grown) {
            sysmem_freeptr(text);
            return nullptr;
        }
        handle->data = grown;
        handle->allocated = allocated;
    }
    std::memcpy(handle->data, text, needed);
    // The size counts the closing zero, so a text of 3 characters gives 4.
    handle->size = needed;
    sysmem_freeptr(text);
    return nullptr;
}

t_zol_err loop_get(t_zolwindow *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_atom a;
    atom_setobj(&a, x->loop);
    return atom_copytooutarray(1, &a, ac, av);
}

// An empty value clears the loop object.
t_zol_err loop_set(t_zolwindow *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    x->loop = ac > 0 && av ? static_cast<t_object *>(atom_getobj(av)) : nullptr;
    return ZOL_ERR_NONE;
}

// Under making_lock.
void register_class()
{
    if (zolwindow_class) return;
    t_class *c = class_new("zolwindow", as_method(model_new), as_method(zolwindow_free),
                           sizeof(t_zolwindow), nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(zolwindow_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(zolwindow_getsize), "getsize", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(zolwindow_getdata), "getdata", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(zolwindow_clearmethod), "clear", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(zolwindow_getalltext), "getalltext", ZOL_ARG_CANT, 0);
    class_addattr(c, attribute_new("loop", gensym("object"), 0, as_method(loop_get),
                                   as_method(loop_set)));
    class_register(nobox(), c);
    gensym("now");
    gensym("zolwindow_posttext");
    // Set last, so a class pointer that is not null means that all methods and attributes are in
    // place.
    zolwindow_class = c;
}

t_zolwindow *make_singleton()
{
    std::scoped_lock guard(making_lock);
    // Looked at again under the lock: two threads may both have seen null, and the second must
    // take the model the first one made.
    t_zolwindow *x = singleton.load(std::memory_order_acquire);
    if (x) return x;
    // Set before the class is registered, since anything posted from there on by this thread has
    // to be dropped.
    making = true;
    register_class();
    x = zolwindow_class ? static_cast<t_zolwindow *>(model_new()) : nullptr;
    if (x) gensym("__zolwindow__")->s_thing = &x->ob;
    making = false;
    // When making failed this stores null, so the next request tries again.
    singleton.store(x, std::memory_order_release);  // publishes the made model
    return x;
}

}  // namespace

void zolwindow_classinit(void) noexcept
{
    zolwindow_singleton();
}

// Null on the thread that is just making the model, and when making fails. Asking for the
// singleton lifts the closed state, so a request after the quit makes a new model, while a mere
// post does not.
t_zolwindow *zolwindow_singleton(void) noexcept
{
    t_zolwindow *x = singleton.load(std::memory_order_acquire);
    if (x || making) return x;
    closed.store(false, std::memory_order_relaxed);
    return make_singleton();
}

// A model of its own for the caller, who has to free it: it is neither bound to the global name
// nor stored as the singleton. The lock covers only the class registration.
t_zolwindow *zolwindow_new(void) noexcept
{
    {
        std::scoped_lock guard(making_lock);
        register_class();
    }
    return zolwindow_class ? static_cast<t_zolwindow *>(model_new()) : nullptr;
}

// Gives what there is and makes nothing; null before the first use and after the free.
t_zolwindow *zolwindow_peek(void) noexcept
{
    return singleton.load(std::memory_order_acquire);
}

void zolwindow_freesingleton(void) noexcept
{
    t_zolwindow *x = nullptr;
    {
        std::scoped_lock guard(making_lock);
        // The exchange lets one caller alone get the pointer, so two calls cannot both free the
        // model.
        x = singleton.exchange(nullptr, std::memory_order_acq_rel);
        if (!x) return;
        t_symbol *bound = gensym("__zolwindow__");
        if (bound->s_thing == &x->ob) bound->s_thing = nullptr;
    }
    // Done after the lock is released: a post during the free may enter make_singleton, which
    // takes the same mutex and would block for good.
    zolwindow_forgetall(x);
    object_free(x);
}

void zolwindow_quit(void) noexcept
{
    // Closed before the free, so that a post arriving while the model goes, or later, returns
    // instead of making another.
    closed.store(true, std::memory_order_relaxed);
    zolwindow_freesingleton();
}

// The way in for posts from any thread: the common case is one atomic load and no lock. The line
// is dropped while this thread makes the model, after the quit, and when no model can be made.
void zolwindow_postline(t_object *object, int32_t kind, int32_t flags, const char *text) noexcept
{
    if (making) return;
    t_zolwindow *x = singleton.load(std::memory_order_acquire);
    if (!x) {
        if (closed.load(std::memory_order_relaxed)) return;
        x = make_singleton();
    }
    if (x) zolwindow_post(x, object, kind, flags, text);
}

int32_t zolwindow_linecount(const t_zolwindow *x) noexcept
{
    return x && x->state ? int32_t(x->state->lines.size()) : 0;
}

t_zolwindow_line *zolwindow_getline(const t_zolwindow *x, int32_t index) noexcept
{
    // Also covers a null model, whose line count is 0 and leaves no valid index.
    if (index < 0 || index >= zolwindow_linecount(x)) return nullptr;
    return x->state->lines[size_t(index)];
}

t_zolwindow_line *zolwindow_pendingline(const t_zolwindow *x) noexcept
{
    return x && x->state ? x->state->pending : nullptr;
}

int32_t zolwindow_errorcount(const t_zolwindow *x) noexcept
{
    return x && x->state ? x->state->errors.load(std::memory_order_relaxed) : 0;
}

namespace {

// Uses find, not the index operator, so that asking about an unknown key does not add an entry.
template <typename Table, typename Key> int32_t count_in(const Table &table, Key key)
{
    auto found = table.find(key);
    return found == table.end() ? 0 : found->second;
}

// A count of 3 becomes 2 and stays; a count of 1 reaches 0 and its entry is erased. An unknown key
// is left alone.
template <typename Table, typename Key> void count_down(Table &table, Key key)
{
    auto found = table.find(key);
    if (found == table.end()) return;
    if (--found->second <= 0) table.erase(found);
}

}  // namespace

int32_t zolwindow_classcount(const t_zolwindow *x, t_symbol *classname) noexcept
{
    return x && x->state ? count_in(x->state->classes, classname) : 0;
}

// The pointer serves as a key only and is not followed, so it may belong to an object that is
// already gone.
int32_t zolwindow_objectcount(const t_zolwindow *x, t_object *object) noexcept
{
    return x && x->state ? count_in(x->state->objects, object) : 0;
}

int32_t zolwindow_devicecount(const t_zolwindow *x, t_object *device) noexcept
{
    return x && x->state ? count_in(x->state->devices, device) : 0;
}

int32_t zolwindow_haspatcher(const t_zolwindow *x, t_object *patcher) noexcept
{
    return x && x->state && x->state->patchers.count(patcher) ? 1 : 0;
}

void zolwindow_addline(t_zolwindow *x, t_zolwindow_line *line) noexcept
{
    if (!x || !x->state || !line) return;
    try {
        x->state->lines.push_back(line);
    } catch (...) {
        zolwindow_freeline(line);  // out of memory: the line is lost, nothing else
        return;
    }
    // Indexed only once the line is in the list, so a line lost to lack of memory is not counted.
    zolwindow_indexline(x, line);
}

void zolwindow_indexline(t_zolwindow *x, const t_zolwindow_line *line) noexcept
{
    t_object *object = zolwindow_knownobject(line->object, 0);
    // Lines without a known object or a class name stay in the list but are not counted anywhere.
    if (!object || !line->classname) return;
    ZolwindowState &state = *x->state;
    try {
        ++state.classes[line->classname];
        ++state.objects[object];
        if (line->device) ++state.devices[line->device];
        t_object *patcher = zolwindow_patcherof(object);
        t_symbol *name = patcher ? object_attr_getsym(patcher, gensym("name")) : nullptr;
        // Only patchers with a name are kept. The insert tells whether the patcher is new, so the
        // model attaches once however many lines come from it; the attachment brings the "free"
        // message with which zolwindow_notify takes it out again.
        if (patcher && name && name->s_name[0] && state.patchers.insert(patcher).second)
            object_attach_byptr_register(x, patcher, nobox());
    } catch (...) {
    }
}

// Only a key's last line takes it out of its table.
void zolwindow_unindexline(t_zolwindow *x, const t_zolwindow_line *line) noexcept
{
    t_object *object = zolwindow_knownobject(line->object, 0);
    if (!object || !line->classname) return;
    // The patcher set is not touched here: a patcher stays in it until it is freed, even when its
    // last line has gone.
    ZolwindowState &state = *x->state;
    count_down(state.classes, line->classname);
    count_down(state.objects, object);
    if (line->device) count_down(state.devices, line->device);
}

void zolwindow_deletelines(t_zolwindow *x, t_zolwindow_line **set, int32_t count) noexcept
{
    if (!x || !x->state) return;
    auto &lines = x->state->lines;
    for (int32_t i = 0; set && i < count; ++i) {
        // Entries are compared as pointers and not followed until found. An entry given twice is
        // therefore found the first time and skipped the second. The search runs through the whole
        // list for each entry.
        auto found = std::find(lines.begin(), lines.end(), set[i]);
        if (found == lines.end()) continue;  // not this model's
        t_zolwindow_line *line = *found;
        lines.erase(found);
        if (line == x->state->pending) x->state->pending = nullptr;
        // Before the free, since it reads the object, class name and device from the line.
        zolwindow_unindexline(x, line);
        zolwindow_freeline(line);
    }
    // Sent once for the whole set, as "clear" and not "delete", and also when no entry matched.
    zolwindow_notifychange(x, 4);
}

void zolwindow_clearnow(t_zolwindow *x) noexcept
{
    if (!x || !x->state) return;
    ZolwindowState &state = *x->state;
    free_lines(state);  // the index tables stay: what posted stays a filter choice
    state.errors.store(0, std::memory_order_relaxed);
    // Without this reset, 5 new lines after clearing 5 notified ones would compare as 5 against 5,
    // and zolwindow_notifyupdated would tell nobody.
    state.notified_lines = 0;
    state.notified_errors = 0;
    object_notify(x, gensym("zolwindow_updated"), nullptr);
    zolwindow_notifychange(x, 4);
}

namespace {

void clear_deferred(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    // Looks the singleton up again, because it may have been freed between the deferral and this
    // call; null is accepted.
    zolwindow_clearnow(zolwindow_peek());
}

}  // namespace

// Clears at once on the main thread and hands the work to it from any other, as the line list
// belongs there. Does not make a model just to clear it.
void zolwindow_clear(void) noexcept
{
    t_zolwindow *x = zolwindow_peek();
    if (!x) return;
    if (systhread_ismainthread()) {
        zolwindow_clearnow(x);
        return;
    }
    defer_low(x, as_method(clear_deferred), nullptr, 0, nullptr);
}

// The result is a sysmem block the caller frees, or null when memory runs out. A line posted as
// "print" with text "5" gives "print: 5" and a newline; without a post name the prefix is left
// out. An empty set gives an empty string, not null.
char *zolwindow_linestext(t_zolwindow_line *const *set, int32_t count) noexcept
{
    try {
        std::string text;
        for (int32_t i = 0; set && i < count; ++i) {
            const t_zolwindow_line *line = set[i];
            if (!line) continue;
            if (line->postname && line->postname->s_name[0]) {
                text += line->postname->s_name;
                text += ": ";
            }
            text += line->text ? line->text : "";
            text += '\n';
        }
        auto *copy = reinterpret_cast<char *>(sysmem_newptr(text.size() + 1));
        if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
        return copy;
    } catch (...) {
        return nullptr;
    }
}

// Works by comparing with what was last told, so many lines taken in one go lead to one
// notification and a call without change in the line count to none.
void zolwindow_notifyupdated(t_zolwindow *x) noexcept
{
    if (!x || !x->state) return;
    ZolwindowState &state = *x->state;
    int32_t lines = int32_t(state.lines.size());
    if (lines == state.notified_lines) return;
    state.notified_lines = lines;
    intptr_t data = 1;
    int32_t errors = state.errors.load(std::memory_order_relaxed);
    if (errors != state.notified_errors) {
        state.notified_errors = errors;
        // The sign tells clients whether errors changed too: from 10 to 12 lines with errors going
        // from 1 to 2 sends -1, with errors unchanged 1. A clear sends null instead.
        data = -1;
    }
    object_notify(x, gensym("zolwindow_updated"), reinterpret_cast<void *>(data));
}

t_symbol *zolwindow_changesymbol(int32_t change) noexcept
{
    switch (change) {
    case 1: return gensym("add");
    case 2: return gensym("delete");
    case 3: return gensym("invalidate");
    case 4: return gensym("clear");
    default: return gensym("");
    }
}

void zolwindow_notifychange(t_zolwindow *x, int32_t change) noexcept
{
    if (!x) return;
    // The clients get the address of this local, so it is good only during the notification and
    // must not be kept.
    t_ptr_int zero = 0;
    object_notify(x, zolwindow_changesymbol(change), &zero);
}

t_zol_err zolwindow_attachclient(t_object *client) noexcept
{
    // Makes the singleton when there is none yet, but not for a null client.
    t_zolwindow *x = client ? zolwindow_singleton() : nullptr;
    if (!x) return ZOL_ERR_INVALID_PTR;
    return object_attach_byptr_register(client, x, nobox());
}

t_zol_err zolwindow_detachclient(t_object *client) noexcept
{
    // Peeks, so that detaching after the model was freed does not bring up a new one; that case
    // gives an error.
    t_zolwindow *x = zolwindow_peek();
    if (!client || !x) return ZOL_ERR_INVALID_PTR;
    // Detaches only when the model is found among the registered objects; otherwise the lookup's
    // error is returned.
    t_zol_err found = object_findregisteredbyptr(nullptr, nullptr, x);
    if (found != ZOL_ERR_NONE) return found;
    return object_detach_byptr(client, x);
}

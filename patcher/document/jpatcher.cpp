// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher object, in the least form the kernel's send path and the document loader need
   until the patcher document exists: a parent link, the outlets-disabled mark of a top patcher,
   one pending obtrusive error message with the object to tell when it is cleared, and the list
   of documents opened as top patchers, which stay open until quit. Made from a patcher
   dictionary, it keeps a copy of it and makes the object of each object box from the box's
   text, with itself bound to "#P" meanwhile; the objects are its own and go with it. It
   answers the walk that reaches every patcher nested in its boxes once, and keeps the mark of
   a patcher opened from a help file. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_dirty_internal.h"

#include <cstddef>
#include <algorithm>
#include <atomic>
#include <vector>

#include "app/shell/loader.h"
#include "kernel/object/method_cast.h"
#include "platform/file_os.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

struct Patcher {
    t_object ob;
    t_object *parent;       /* enclosing patcher, or null for a top patcher */
    t_object *listener;     /* told "errordismissed" when the message is cleared; not owned */
    int32_t outlets_disabled; /* read by sends on any thread: through atomic_ref */
    t_symbol *filename;     /* the document's file name, or null */
    int16_t path;           /* the document's folder */
    t_dictionary *dictionary; /* a copy of the patcher dictionary it was made from; owned */
    t_object **boxes;       /* the objects of its boxes (sysmem block); owned */
    int32_t boxcount;
    t_object *next_loadbang; /* the next patcher of the loadbang queue; not owned */
    char ishelpfile;        /* 1 when opened from a help file */
};

constexpr int32_t box_text_atoms = 256;  // atoms of one box's text

// Only object boxes hold an object named by their text. Interface boxes (comments, messages,
// controls) are their own objects and come with the patcher view, so they make nothing yet.
bool is_object_box(t_dictionary *box)
{
    t_symbol *boxclass = nullptr;
    if (dictionary_getsym(box, gensym("zolclass"), &boxclass) != ZOL_ERR_NONE || !boxclass)
        return true;  // written by hand or by older tools: a text is an object box's
    return boxclass == gensym("newobj");
}

// The object named by one box's text, made with the patcher bound to "#P".
t_object *make_box_object(t_dictionary *box)
{
    if (!is_object_box(box)) return nullptr;
    const char *text = nullptr;
    if (dictionary_getstring(box, gensym("text"), &text) != ZOL_ERR_NONE || !text || !*text)
        return nullptr;
    t_atom atoms[box_text_atoms];
    int32_t ac = box_text_atoms;
    if (atoms_fromtext(text, &ac, atoms) != ZOL_ERR_NONE || ac < 1) return nullptr;
    if (atom_gettype(&atoms[0]) != atomtype_sym) return nullptr;
    return loader_newobject(atom_getsym(&atoms[0]), static_cast<int16_t>(ac - 1), atoms + 1);
}

void make_boxes(t_object *x_object, t_dictionary *patcher)
{
    auto *x = reinterpret_cast<struct Patcher *>(x_object);
    t_object *list = nullptr;
    if (dictionary_getatomarray(patcher, gensym("boxes"), &list) != ZOL_ERR_NONE || !list)
        return;
    t_atom_long count = 0;
    t_atom *entries = nullptr;
    if (atomarray_getatoms(reinterpret_cast<t_atomarray *>(list), &count, &entries) !=
            ZOL_ERR_NONE || count <= 0)
        return;
    x->boxes = reinterpret_cast<t_object **>(
        sysmem_newptrclear(static_cast<t_ptr_size>(count) * sizeof(t_object *)));
    if (!x->boxes) return;
    t_symbol *patcher_binding = gensym("#P");
    t_object *outer = patcher_binding->s_thing;
    for (t_atom_long i = 0; i < count; ++i) {
        auto *wrapper = static_cast<t_object *>(atom_getobj(&entries[i]));
        if (!wrapper || !object_classname_compare(wrapper, gensym("dictionary"))) continue;
        t_object *box = nullptr;
        if (dictionary_getdictionary(reinterpret_cast<t_dictionary *>(wrapper), gensym("box"),
                                     &box) != ZOL_ERR_NONE || !box)
            continue;
        patcher_binding->s_thing = x_object;
        t_object *made = make_box_object(reinterpret_cast<t_dictionary *>(box));
        if (made) x->boxes[x->boxcount++] = made;
    }
    patcher_binding->s_thing = outer;
}


std::vector<t_object *> documents;  // open top patchers, oldest first; main thread
bool documents_quittask = false;

void *close_documents_task(void *)
{
    jpatcher_closedocuments();
    return nullptr;
}

std::atomic<t_class *> patcher_class{nullptr};  // published once at start-up

// The one argument is the enclosing patcher, or the patcher dictionary of a document.
void *patcher_new(t_object *argument) noexcept
{
    t_class *c = patcher_class.load(std::memory_order_acquire);
    auto *x = c ? static_cast<Patcher *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->parent = jpatcher_is(argument) ? argument : nullptr;
    if (argument && !x->parent && object_classname_compare(argument, gensym("dictionary"))) {
        auto *source = reinterpret_cast<t_dictionary *>(argument);
        x->dictionary = dictionary_clone(source);
        t_symbol *filename = nullptr;
        if (dictionary_getsym(source, gensym("filename"), &filename) == ZOL_ERR_NONE)
            x->filename = filename;
        t_atom_long vol = 0;
        if (dictionary_getlong(source, gensym("vol"), &vol) == ZOL_ERR_NONE)
            x->path = static_cast<int16_t>(vol);
        x->parent = gensym("#P")->s_thing;  // the patcher a nested load is made for
        if (!jpatcher_is(x->parent)) x->parent = nullptr;
        make_boxes(&x->ob, source);
    }
    return x;
}

void patcher_free(Patcher *x) noexcept
{
    // A document freed before quit leaves the list, so a later search never meets it.
    documents.erase(std::remove(documents.begin(), documents.end(), &x->ob), documents.end());
    jpatcher_dismiss_obtrusive_error(&x->ob);
    loadbang_unqueue(&x->ob);
    for (int32_t i = x->boxcount - 1; i >= 0; --i) object_free(x->boxes[i]);
    sysmem_freeptr(x->boxes);
    if (x->dictionary) object_free(x->dictionary);
}

// The document loader tells the patcher which file it came from.
void *patcher_filename(Patcher *x, const char *name, t_ptr_int path, t_ptr_int) noexcept
{
    if (name && *name) x->filename = gensym(name);
    x->path = static_cast<int16_t>(path);
    return nullptr;
}

// "loadbang": every box's object first (nested patchers pass it on), then nothing of its own.
void *patcher_loadbang_boxes(Patcher *x) noexcept
{
    t_symbol *loadbang = gensym("loadbang");
    for (int32_t i = 0; i < x->boxcount; ++i) {
        if (object_getmethod(x->boxes[i], loadbang)) object_method(x->boxes[i], loadbang);
    }
    return nullptr;
}

// The link of the loadbang queue, kept by the queue itself.
void *patcher_getnextloadbang(Patcher *x) noexcept
{
    return x->next_loadbang;
}

void *patcher_setnextloadbang(Patcher *x, t_object *next) noexcept
{
    x->next_loadbang = next;
    return nullptr;
}

// A top patcher lives in no box; its parent, when nested.
void *patcher_getvnewobj(Patcher *) noexcept
{
    return nullptr;
}

void *patcher_getparent(Patcher *x) noexcept
{
    return x->parent;
}

// Index 0 is the patcher itself; it holds no other sub-patchers of its own.
void *patcher_subpatcher(Patcher *x, t_ptr_int index, void *) noexcept
{
    return index == 0 ? &x->ob : nullptr;
}

Patcher *as_patcher(t_object *x)
{
    return jpatcher_is(x) ? reinterpret_cast<Patcher *>(x) : nullptr;
}

// The patchers inside one box's object, each walked unless fn asked to stop.
void traverse_box(t_object *object, t_patcher_eachdo_fn fn, void *arg, t_hashtab *visited,
                  t_atom_long *stop)
{
    t_symbol *traverseunique = gensym("traverseunique");
    int32_t index = 0;
    while (*stop == 0) {
        t_object *inside = object_subpatcher(object, &index, nullptr);
        if (!inside) return;
        if (object_getmethod(inside, traverseunique))
            object_method(inside, traverseunique, reinterpret_cast<void *>(fn), arg, visited,
                          stop);
    }
}

}  // namespace

void *jpatcher_traverseunique(t_object *patcher, t_patcher_eachdo_fn fn, void *arg,
                              t_hashtab *visited, t_atom_long *stop) noexcept
{
    Patcher *x = as_patcher(patcher);
    if (!x || !fn || !visited || !stop) return nullptr;
    auto *key = reinterpret_cast<t_symbol *>(patcher);  // pointers are keys of their own
    t_object *seen = nullptr;
    if (hashtab_lookup(visited, key, &seen) == ZOL_ERR_NONE) return nullptr;
    *stop = fn(patcher, arg);
    // Stored as a reference: the walk's table never frees what it met.
    hashtab_storeflags(visited, key, patcher, ZOL_OBJ_FLAG_REF);
    for (int32_t i = 0; *stop == 0 && i < x->boxcount; ++i)
        traverse_box(x->boxes[i], fn, arg, visited, stop);
    return nullptr;
}

void jpatcher_initclass(void) noexcept
{
    if (patcher_class.load(std::memory_order_acquire)) return;
    t_class *c = class_new("jpatcher", reinterpret_cast<method>(patcher_new),
                           reinterpret_cast<method>(patcher_free), sizeof(Patcher), nullptr,
                           ZOL_ARG_OBJ, 0);
    if (!c) return;
    jpatcher_dirty_addattr(c);
    // The document's folder: file lookups from inside the patcher look there first.
    class_addattr(c, attr_offset_new("vol", gensym("filepath"),
                                     ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE, nullptr,
                                     nullptr, offsetof(Patcher, path)));
    class_addcodemethod(c, as_method(patcher_filename), "filename");
    class_addcodemethod(c, as_method(patcher_loadbang_boxes), "loadbang");
    class_addcodemethod(c, as_method(patcher_getnextloadbang), "getnextloadbang");
    class_addcodemethod(c, as_method(patcher_setnextloadbang), "setnextloadbang");
    class_addcodemethod(c, as_method(patcher_subpatcher), "subpatcher");
    class_addcodemethod(c, as_method(patcher_getvnewobj), "getvnewobj");
    class_addcodemethod(c, as_method(patcher_getparent), "getparent");
    class_addcodemethod(c, as_method(jpatcher_traverseunique), "traverseunique");
    class_addattr(c, attr_offset_new("ishelpfile", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(Patcher, ishelpfile)));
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

t_zol_err jpatcher_keepdocument(t_object *patcher) noexcept
{
    if (!jpatcher_is(patcher)) return ZOL_ERR_INVALID_PTR;
    try {
        documents.push_back(patcher);
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    if (!documents_quittask) {
        quittask_install(reinterpret_cast<method>(close_documents_task), nullptr);
        documents_quittask = true;
    }
    return ZOL_ERR_NONE;
}

t_object *jpatcher_finddocument(const char *filename, int16_t path) noexcept
{
    if (!filename) return nullptr;
    t_symbol *name = gensym(filename);
    for (t_object *document : documents) {
        Patcher *x = as_patcher(document);
        if (x && x->filename == name && x->path == path) return document;
    }
    return nullptr;
}

t_dictionary *jpatcher_getdictionary(t_object *patcher) noexcept
{
    Patcher *x = as_patcher(patcher);
    return x ? x->dictionary : nullptr;
}

int32_t jpatcher_boxcount(t_object *patcher) noexcept
{
    Patcher *x = as_patcher(patcher);
    return x ? x->boxcount : 0;
}

t_object *jpatcher_boxobject(t_object *patcher, int32_t index) noexcept
{
    Patcher *x = as_patcher(patcher);
    return x && index >= 0 && index < x->boxcount ? x->boxes[index] : nullptr;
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

// SPDX-License-Identifier: GPL-3.0-or-later
/* Documents driven from outside the editor: "openfile" opens a document and makes it the value
   of a symbol the sender chooses, "closefile" frees the patcher bound to that symbol, and
   "openfilefront" keeps the documents it opened in the open-front table, so a second request
   for the same symbol brings the open window forward instead of loading a copy. The table does
   not own its documents: the receiver is attached to each one and drops the entry when the
   document's "free" notice arrives. "exportimage" has the patcher's first view export its picture. "reveal" hands
   a file found along the search path to the system's file browser through the outside
   "workspace" class. A symbol's value may outlive its object, so every bound pointer is
   checked against the live-object registry before it is used. Main thread; "openfile" from
   another thread is passed to it. */
#include "app/shell/receiver/receiver_handlers_internal.h"

#include <cstdio>
#include <cstring>

#include "app/shell/loading/loader.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_loader.h"
#include "zol_object.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_systhread.h"

namespace {

t_hashtab *open_front = nullptr;  // bind symbol -> patcher, not owned; made on first use

const t_fourcc document_types[] = {ZOL_FILETYPE_BINARY_PATCHER, ZOL_FILETYPE_TEXT,
                                   ZOL_FILETYPE_JSON, ZOL_FILETYPE_PROJECT,
                                   ZOL_FILETYPE_ZIPPED_PROJECT};
constexpr int16_t document_type_count = sizeof document_types / sizeof document_types[0];
constexpr size_t reveal_name_max = 511;  // longest full name handed to the file browser

bool live_patcher(t_object *x)
{
    return x && liveobject_check(x) && jpatcher_is(x);
}

void call_if_understood(t_object *x, const char *selector)
{
    t_symbol *s = gensym(selector);
    if (zgetfn(x, s)) object_method(x, s);
}

void openfile_now(t_object *x, t_symbol *bind, const char *filename, int16_t path)
{
    if (bind->s_thing) {
        object_error(x, "openfile: %s: symbol in use", bind->s_name);
        return;
    }
    char name[ZOL_PATH_MAX];
    std::strncpy(name, filename, sizeof name - 1);
    name[sizeof name - 1] = '\0';

    t_fourcc type = 0;
    if (path == 0) {
        // An explicit folder is taken as given; only a bare name is looked for.
        if (locatefile_extended(name, &path, &type, document_types, document_type_count) != 0) {
            object_error(x, "openfile: %s: file not found", name);
            return;
        }
    }
    if (type == ZOL_FILETYPE_PROJECT || type == ZOL_FILETYPE_ZIPPED_PROJECT) {
        loader_openfile(name, path);
        return;
    }
    t_object *document = fileload(name, path);
    if (!document) return;
    call_if_understood(document, "front");
    bind->s_thing = document;
}

// The deferred form: the bind symbol is the message, the atoms are the name and the path id.
void openfile_deferred(t_object *x, t_symbol *bind, int16_t ac, t_atom *av) noexcept
{
    if (!bind || ac < 2) return;
    openfile_now(x, bind, atom_getsym(&av[0])->s_name, static_cast<int16_t>(atom_getlong(&av[1])));
}

void receiver_openfile(t_object *x, t_symbol *bind, t_symbol *name, t_atom_long path) noexcept
{
    if (!bind || !name || bind == gensym("")) return;
    if (systhread_ismainthread()) {
        openfile_now(x, bind, name->s_name, static_cast<int16_t>(path));
        return;
    }
    t_atom atoms[2];
    atom_setsym(&atoms[0], name);
    atom_setlong(&atoms[1], path);
    defer_low(x, as_method(openfile_deferred), bind, 2, atoms);
}

void mark_openfront(t_object *patcher, t_symbol *bind)
{
    t_symbol *attribute = gensym("openfrontname");
    if (!object_attr_get(patcher, attribute)) {
        t_atom a;
        atom_setsym(&a, bind);
        object_addattr_atoms(patcher, "openfrontname", gensym("symbol"),
                             ZOL_ATTR_USER_NOT_WRITABLE, 1, &a);
        return;
    }
    object_attr_setsym(patcher, attribute, bind);
}

void attach_to(t_object *x, t_object *patcher)
{
    if (object_attach_byptr(x, patcher) == ZOL_ERR_NONE) return;
    object_register(gensym("nobox"), symbol_unique(), patcher);
    object_attach_byptr(x, patcher);
}

void receiver_openfilefront(t_object *x, t_symbol *bind, t_symbol *name,
                            t_atom_long path) noexcept
{
    if (!bind || !name) return;
    if (open_front) {
        t_object *open = nullptr;
        if (hashtab_lookup(open_front, bind, &open) == ZOL_ERR_NONE && open) {
            if (liveobject_check(open)) call_if_understood(open, "vis");
            return;
        }
    } else {
        open_front = hashtab_new(0);
        if (!open_front) return;
        hashtab_flags(open_front, ZOL_OBJ_FLAG_REF);
    }
    receiver_openfile(x, bind, name, path);
    // Whatever the symbol holds now is entered; being registered and attached, it sends the
    // "free" notice that takes it out of the table again.
    t_object *patcher = bind->s_thing;
    if (!patcher || !liveobject_check(patcher)) return;
    hashtab_store(open_front, bind, patcher);
    mark_openfront(patcher, bind);
    attach_to(x, patcher);
    bind->s_thing = nullptr;
}

void forget_openfront(t_object *x, t_object *sender)
{
    if (!open_front || !sender) return;
    t_symbol *bind = object_attr_getsym(sender, gensym("openfrontname"));
    t_object *stored = nullptr;
    if (!bind || hashtab_lookup(open_front, bind, &stored) != ZOL_ERR_NONE) return;
    // A copied attribute must not take out another patcher's entry.
    if (stored != sender) return;
    hashtab_chuckkey(open_front, bind);
    object_detach_byptr(x, stored);
}

void note_scanstatus(t_object *x, void *data)
{
    t_symbol *status = gensym("");
    auto *d = static_cast<t_dictionary *>(data);
    if (d && liveobject_check(d) && object_classname_compare(d, gensym("dictionary")) &&
        dictionary_hasentry(d, gensym("progress"))) {
        t_atom progress;
        if (dictionary_getatom(d, gensym("progress"), &progress) == ZOL_ERR_NONE &&
            atom_getfloat(&progress) >= 0)
            status = gensym("inscan");
    }
    object_attr_setsym(x, gensym("vstscan"), status);
}

void *receiver_notify(t_object *x, t_symbol *, t_symbol *message, t_object *sender,
                      void *data) noexcept
{
    if (message == gensym("free")) {
        forget_openfront(x, sender);
    } else if (message == gensym("scanstatus") || message == gensym("scanstatus_complete")) {
        note_scanstatus(x, data);
    }
    return nullptr;
}

void receiver_closefile(t_object *x, t_symbol *bind) noexcept
{
    if (!bind) return;
    t_object *patcher = bind->s_thing;
    if (!live_patcher(patcher)) {
        object_error(x, "closefile: no patcher associated with %s", bind->s_name);
        // A value whose object is gone is a stale pointer: dropping it frees the symbol again.
        if (patcher && !liveobject_check(patcher)) bind->s_thing = nullptr;
        return;
    }
    bind->s_thing = nullptr;
    call_if_understood(patcher, "clean");
    object_free(patcher);
}

// The file browser is reached through an outside class; where it is missing nothing happens.
void reveal_in_browser(int16_t folder, const char *file)
{
    t_symbol *nobox = gensym("nobox");
    t_symbol *workspace = gensym("workspace");
    if (!class_findbyname(nobox, workspace)) return;
    auto *browser = static_cast<t_object *>(object_new(nobox, workspace));
    if (!browser) return;
    t_atom atoms[2];
    atom_setlong(&atoms[0], folder);
    atom_setsym(&atoms[1], gensym(file));
    object_method_typed(browser, gensym("revealinfinder"), 2, atoms, nullptr);
    object_free(browser);
}

void receiver_reveal(t_object *x, t_symbol *name) noexcept
{
    if (!name) return;
    char item[ZOL_PATH_MAX];
    std::strncpy(item, name->s_name, sizeof item - 1);
    item[sizeof item - 1] = '\0';
    int16_t path = 0;
    t_fourcc type = 0;
    int16_t folder = 0;
    char file[ZOL_PATH_MAX] = "";
    if (locatefile_extended(item, &path, &type, nullptr, 0) == 0) {
        char full[ZOL_PATH_MAX];
        if (path_topathname(path, item, full) == 0) {
            full[reveal_name_max] = '\0';
            if (path_splitfullpath(full, &folder, file) != 0) folder = 0;
        }
    }
    if (folder == 0) {
        object_warn(x, "Could not locate file at path %s", name->s_name);
        return;
    }
    reveal_in_browser(folder, file);
}

// The reference page of an object, "<name>.zolref.xml" along the search path, goes to the
// documentation window through the receiver's own "showdoc".
void receiver_htmlref(t_object *x, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    if (!systhread_ismainthread()) {
        defer_low(x, as_method(receiver_htmlref), s, ac, av);
        return;
    }
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) return;
    const char *object_name = atom_getsym(av)->s_name;
    char page[ZOL_PATH_MAX];
    std::snprintf(page, sizeof page, "%s.zolref.xml", object_name);
    path_normalizename(page);
    int16_t path = 0;
    t_fourcc type = 0;
    char full[ZOL_PATH_MAX];
    if (locatefile_extended(page, &path, &type, nullptr, 0) != 0 ||
        path_topathname(path, page, full) != 0) {
        post("Zol could not locate %s.zolref.xml", object_name);
        post("Please make sure that the xml object ");
        post("reference is in the Zol search path.");
        return;
    }
    t_atom document;
    atom_setsym(&document, gensym(full));
    object_method_typed(x, gensym("showdoc"), 1, &document, nullptr);
}

// "exportimage" patcher-symbol [file] [resolution] [x y width height]: the picture is taken of
// the patcher's first view. Absent values are no file (the save dialog asks), resolution 0 (the
// preference's) and the empty rectangle (the selection's span).
void receiver_exportimage(t_object *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) {
        object_error(x, "exportimage: missing arguments\n");
        return;
    }
    t_symbol *bind = atom_getsym(av);
    t_object *patcher = bind->s_thing;
    if (!live_patcher(patcher)) {
        object_error(x, "exportimage: no patcher associated with %s", bind->s_name);
        return;
    }
    t_object *view = jpatcher_get_firstview(patcher);
    if (!view) {
        object_error(x, "exportimage: no patcherview for patcher");
        return;
    }
    ++av, --ac;
    t_symbol *file = nullptr;
    t_atom_long dpi = 0;
    t_rect rect = {0, 0, 0, 0};
    if (ac > 0 && atom_gettype(av) == atomtype_sym) file = atom_getsym(av), ++av, --ac;
    if (ac > 0 && atom_gettype(av) == atomtype_long) dpi = atom_getlong(av), ++av, --ac;
    if (ac >= 4) rect = {atom_getfloat(av), atom_getfloat(av + 1), atom_getfloat(av + 2),
                         atom_getfloat(av + 3)};
    patcherview_exportimage(view, file, dpi, rect);
}

const receiver_handler documents_handlers[] = {
    {"exportimage", as_method(receiver_exportimage)},
    {"openfile", as_method(receiver_openfile)},
    {"openfilefront", as_method(receiver_openfilefront)},
    {"notify", as_method(receiver_notify)},
    {"closefile", as_method(receiver_closefile)},
    {"reveal", as_method(receiver_reveal)},
    {"htmlref", as_method(receiver_htmlref)},
    {"html_ref", as_method(receiver_htmlref)},
};

}  // namespace

method receiver_documents_handler(const char *name) noexcept
{
    return receiver_handler_find(documents_handlers, name);
}

t_object *receiver_openfront_lookup(t_symbol *bind) noexcept
{
    t_object *patcher = nullptr;
    if (!open_front || !bind || hashtab_lookup(open_front, bind, &patcher) != ZOL_ERR_NONE)
        return nullptr;
    return patcher;
}

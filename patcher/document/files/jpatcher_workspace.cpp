// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's part in the workspace: the record of an open document (its file, its undo log,
   its windows, and the same state of every patcher inside it under the path of the box that
   holds it), the restore of a document from such a record after a crash, and the discard of a
   record's logs. While a record is restored, the sub-patchers take their state from it once
   the document has loaded (then the path of boxes around each is whole, at any depth), and
   those of boxes made later as they are made; a device opened after a restore handed its
   record over takes it when made. Records come from the workspace file: their log names are taken only as bare
   names in the recovery folder, and their texts are never used as formats. Main thread. */
#include "patcher/document/files/jpatcher_workspace_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/jpatcher_record.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell/loading/loaddoc_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_dirty_internal.h"
#include "patcher/document/views/jpatcher_window_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/workspace_hooks.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

t_dictionary *restoring = nullptr;  // the record being restored; not owned
// While the record's document loads, a sub-patcher's box path is not whole yet: the boxes
// around it are still being made. The sub-patchers take their state once it has loaded.
bool document_loading = false;

bool is_empty(t_symbol *s)
{
    return !s || !*s->s_name;
}

t_symbol *entry_sym(t_dictionary *d, const char *key)
{
    const char *text = nullptr;
    if (!d || !dictionary_hasentry(d, gensym(key)) ||
        dictionary_getstring(d, gensym(key), &text) != ZOL_ERR_NONE || !text)
        return nullptr;
    return gensym(text);
}

t_dictionary *entry_dictionary(t_dictionary *d, t_symbol *key)
{
    t_object *found = nullptr;
    if (!d || !dictionary_hasentry(d, key) ||
        dictionary_getdictionary(d, key, &found) != ZOL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(found);
}

bool quitting()
{
    t_object *app = gensym("zol")->s_thing;
    return app && object_attr_getlong(app, gensym("quitting")) != 0;
}

t_object *obex_object(t_object *x, const char *key)
{
    t_object *found = nullptr;
    if (!x || object_obex_lookup(x, gensym(key), &found) != ZOL_ERR_NONE) return nullptr;
    return found;
}

t_object *first_view(t_jpatcher *x)
{
    return x->viewlist ? static_cast<t_object *>(linklist_getindex(x->viewlist, 0)) : nullptr;
}

// The path of the box holding the patcher; for one kept by an owner object, that owner's box,
// with ".n" when the owner numbers its patchers. Empty for the document's own patcher.
t_symbol *state_key(t_jpatcher *x)
{
    if (x->box) return jbox_get_boxpath(x->box);
    if (!x->assoc) return gensym("");
    t_object *box = obex_object(x->assoc, "#B");
    if (!box) {
        auto *owner = static_cast<t_object *>(object_attr_getobj(x->assoc, gensym("owner")));
        box = obex_object(owner, "#B");
    }
    t_symbol *path = box ? jbox_get_boxpath(box) : gensym("");
    static t_symbol *const getindex = gensym("getindex");
    if (!zgetfn(x->assoc, getindex)) return path;
    auto n = reinterpret_cast<t_atom_long>(object_method(x->assoc, getindex, &x->ob));
    if (n < 0) return path;
    try {
        return gensym((std::string(path->s_name) + "." + std::to_string(n)).c_str());
    } catch (...) {
        return path;
    }
}

t_dictionary *view_record(t_object *view)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    dictionary_appendlong(d, gensym("visible"), object_attr_getlong(view, gensym("visible")));
    double rect[4] = {0.0, 0.0, 0.0, 0.0};
    object_attr_getdouble_array(view, gensym("rect"), 4, rect);
    t_atom atoms[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], rect[i]);
    dictionary_appendatoms(d, gensym("rect"), 4, atoms);
    dictionary_appendlong(d, gensym("presentation"),
                          object_attr_getlong(view, gensym("presentation")));
    dictionary_appendlong(d, gensym("locked"), object_attr_getlong(view, gensym("locked")));
    t_symbol *title = object_attr_getsym(view, gensym("title"));
    dictionary_appendsym(d, gensym("title"), title ? title : gensym(""));
    return d;
}

// Only window views of their own: not a view shown inside a box, not a view within a view.
bool saves_view(t_jpatcher *x, t_object *view)
{
    static t_symbol *const root = gensym("rootpatcherview");
    static t_symbol *const holder = gensym("getholder");
    if (!zgetfn(view, root) || object_method(view, root, nullptr) != view) return false;
    if (x->box && obex_object(x->box, "jboxview")) return false;
    if (!zgetfn(view, holder)) return false;
    auto *window = static_cast<t_object *>(object_method(view, holder, nullptr));
    return window && object_classname(window) == gensym("jwind");
}

void write_views(t_jpatcher *x, t_dictionary *into)
{
    std::vector<t_atom> views;
    try {
        for (t_atom_long i = 0; i < linklist_getsize(x->viewlist); ++i) {
            auto *view = static_cast<t_object *>(linklist_getindex(x->viewlist, i));
            if (!view || !saves_view(x, view)) continue;
            if (t_dictionary *d = view_record(view)) {
                t_atom a;
                atom_setobj(&a, d);
                views.push_back(a);
            }
        }
    } catch (...) {
        for (t_atom &a : views) object_free(atom_getobj(&a));
        return;
    }
    dictionary_appendatoms(into, gensym("views"), static_cast<int32_t>(views.size()),
                           views.data());
}

// The state goes into the record itself for an empty key, else under "subpatchers".
t_dictionary *state_dictionary(t_dictionary *record, t_symbol *key)
{
    if (is_empty(key)) return record;
    static t_symbol *const subpatchers = gensym("subpatchers");
    t_dictionary *subs = entry_dictionary(record, subpatchers);
    if (!subs) {
        subs = dictionary_new();
        if (!subs) return nullptr;
        dictionary_appenddictionary(record, subpatchers, reinterpret_cast<t_object *>(subs));
    }
    t_dictionary *state = dictionary_new();
    if (state) dictionary_appenddictionary(subs, key, reinterpret_cast<t_object *>(state));
    return state;
}

void write_state(t_jpatcher *x, t_dictionary *record, t_symbol *key, bool quit)
{
    t_dictionary *into = state_dictionary(record, key);
    if (!into) return;
    if (!quit) {
        const char *log = jpatchercontroller_getlogname(x->controller);
        if (*log) dictionary_appendsym(into, gensym("logfilename"), gensym(log));
        dictionary_appendlong(into, gensym("savedserialnumber"), x->savedserialnumber);
    }
    if (x->editedabstraction) dictionary_appendlong(into, gensym("allowmod"), 1);
    if (!is_empty(x->title)) dictionary_appendsym(into, gensym("title"), x->title);
    if (object_method(&x->ob, gensym("isinstage")))
        dictionary_appendlong(into, gensym("stageowner"), 1);
    if (x->viewlist && linklist_getsize(x->viewlist) > 0) write_views(x, into);
}

struct SubRecord {
    t_dictionary *record;
    bool quit;
};

t_atom_long write_sub(t_object *sub, void *data) noexcept
{
    auto *what = static_cast<SubRecord *>(data);
    if (t_jpatcher *s = jpatcher_record(sub))
        write_state(s, what->record, state_key(s), what->quit);
    return 0;
}

// A device file names its potential place when it lives in a device folder.
void write_filepath(t_jpatcher *x, t_dictionary *record, t_symbol *filepath)
{
    t_atom_long pluginvol = 0;
    char potential[ZOL_PATH_MAX];
    if (jpatcher_filetype(&x->ob) == gensym("azod") &&
        object_obex_lookuplong(x, gensym("###pluginvol###"), &pluginvol) == ZOL_ERR_NONE &&
        x->filename &&
        path_topotentialname(static_cast<int16_t>(pluginvol), x->filename->s_name, potential,
                             0) == 0) {
        dictionary_appendstring(record, gensym("filepath"), potential);
        return;
    }
    dictionary_appendsym(record, gensym("filepath"), filepath);
}

void *patcher_getzolworkspacedata(t_jpatcher *x, t_dictionary *record) noexcept
{
    if (!record || x->assoc) return nullptr;
    t_object *view = first_view(x);
    if (!view) return nullptr;
    static t_symbol *const allow = gensym("allowsavetozolworkspace");
    auto *owner = static_cast<t_object *>(object_attr_getobj(view, gensym("owner")));
    if (owner && zgetfn(owner, allow) && !object_method(owner, allow)) return nullptr;
    bool quit = quitting();
    t_symbol *filepath = object_attr_getsym(x, gensym("filepath"));
    if (!is_empty(filepath)) {
        write_filepath(x, record, filepath);
    } else {
        t_symbol *made_from = nullptr;
        if (object_obex_lookupsym(x, gensym("##template_file_pathname##"), &made_from) ==
                ZOL_ERR_NONE &&
            made_from)
            dictionary_appendsym(record, gensym("template_file_pathname"), made_from);
        if (!quit && jpatcher_isdirty(&x->ob))
            dictionary_appendsym(record, gensym("name"), x->name ? x->name : gensym(""));
    }
    if (x->project) {
        t_symbol *projectpath = object_attr_getsym(x->project, gensym("filepath"));
        if (!is_empty(projectpath))
            dictionary_appendsym(record, gensym("projectfilepath"), projectpath);
    }
    write_state(x, record, gensym(""), quit);
    SubRecord sub{record, quit};
    jpatcher_subpatcherwalk(&x->ob, write_sub, &sub, 0, nullptr);
    return nullptr;
}

// Folder id and file name of an existing full name.
bool locate(t_symbol *fullname, int16_t *path, char *file)
{
    *path = 0;
    *file = 0;
    return path_frompathname(fullname->s_name, path, file) == 0 && *path != 0;
}

// "Untitled<n>": later untitled documents start past n.
void take_name(t_jpatcher *x, t_symbol *name)
{
    static const char untitled[] = "Untitled";
    if (std::strncmp(name->s_name, untitled, sizeof untitled - 1) == 0) {
        long long n = std::strtoll(name->s_name + sizeof untitled - 1, nullptr, 10);
        if (n > 0 && n < INT32_MAX && n >= jpatcher_getuntitledcounter())
            jpatcher_setuntitledcounter(static_cast<int32_t>(n + 1));
    }
    object_attr_setsym(x, gensym("name"), name);
}

void apply_view(t_object *view, t_dictionary *d)
{
    for (const char *key : {"rect", "presentation", "locked"}) {
        int32_t count = 0;
        t_atom *atoms = nullptr;
        if (dictionary_hasentry(d, gensym(key)) &&
            dictionary_getatoms(d, gensym(key), &count, &atoms) == ZOL_ERR_NONE && count > 0)
            object_attr_setvalueof(view, gensym(key), count, atoms);
    }
}

t_object *new_view(t_jpatcher *x)
{
    return jpatcher_newview(&x->ob, nullptr);
}

void apply_views(t_jpatcher *x, t_dictionary *state)
{
    int32_t count = 0;
    t_atom *entries = nullptr;
    if (!dictionary_hasentry(state, gensym("views")) ||
        dictionary_getatoms(state, gensym("views"), &count, &entries) != ZOL_ERR_NONE)
        return;
    t_object *first = first_view(x);
    bool show = false;
    for (int32_t i = 0; i < count; ++i) {
        if (!atomisdictionary(&entries[i])) continue;
        auto *d = static_cast<t_dictionary *>(atom_getobj(&entries[i]));
        t_object *view = i == 0 && first ? first : new_view(x);
        if (!view) continue;
        apply_view(view, d);
        t_atom_long visible = 1;
        if (dictionary_hasentry(d, gensym("visible")))
            dictionary_getlong(d, gensym("visible"), &visible);
        show = show || visible != 0;
    }
    if (show) jpatcher_show(&x->ob, 0);
}

void apply_state(t_jpatcher *x, t_dictionary *state)
{
    if (t_symbol *log = entry_sym(state, "logfilename"); !is_empty(log))
        jpatchercontroller_setlogfile(x->controller, log->s_name);
    t_atom_long saved = 0;
    if (dictionary_hasentry(state, gensym("savedserialnumber")) &&
        dictionary_getlong(state, gensym("savedserialnumber"), &saved) == ZOL_ERR_NONE)
        x->savedserialnumber = saved;
    if (dictionary_hasentry(state, gensym("allowmod"))) object_method(x, gensym("allowmod"));
    apply_views(x, state);
    // The replayed edits select on the patcher's own first view, not on whoever edited last.
    t_object *previous = jpatchercontroller_getpatcherview(x->controller);
    jpatchercontroller_setpatcherview(x->controller, first_view(x));
    jpatchercontroller_restore(x->controller);
    jpatchercontroller_setpatcherview(x->controller, previous);
    jpatcher_notifydirty_up(&x->ob);
    object_notify(x, gensym("restorefromworkspace"), nullptr);
}

// The device is not open: its record waits in the workspace until it is.
void hand_over_device(t_dictionary *record, t_symbol *filepath)
{
    t_symbol *name = !is_empty(filepath) ? filepath : entry_sym(record, "title");
    if (is_empty(name)) return;
    post("Edits to QDR device will be recovered when edited (device is at %s)", name->s_name);
    t_object *workspace = workspace_hooks.zolworkspace_get ? workspace_hooks.zolworkspace_get() : nullptr;
    t_dictionary *copy = dictionary_clone(record);
    if (!copy) return;
    if (workspace && zgetfn(workspace, gensym("remember")))
        object_method(workspace, gensym("remember"), name, copy);  // the workspace's now
    else
        object_free(copy);
}

struct TitleSearch {
    t_symbol *title;
    t_object *found;
};

int32_t title_step(t_object *owner, TitleSearch *search) noexcept
{
    if (!jpatcher_record(owner) || object_attr_getsym(owner, gensym("title")) != search->title)
        return 0;
    search->found = owner;
    return 1;
}

// The patcher of the open window titled title, walking the windows the window class keeps.
t_object *window_bytitle(t_symbol *title)
{
    if (is_empty(title)) return nullptr;
    t_class *windows = class_findbyname(gensym("nobox"), gensym("jwind"));
    method iterate = windows ? class_method(windows, gensym("iterate")) : nullptr;
    if (!iterate) return nullptr;
    TitleSearch search{title, nullptr};
    // A class method: its first word stands for the object and is not read.
    typedef void *(*t_iterate)(void *, method, void *);
    as_function<t_iterate>(iterate)(nullptr, as_method(title_step), &search);
    return search.found;
}

t_object *open_document(t_dictionary *record, t_symbol *filepath, int16_t path,
                        const char *file)
{
    t_atom_long device = 0;
    if (dictionary_hasentry(record, gensym("stageowner")))
        dictionary_getlong(record, gensym("stageowner"), &device);
    if (device) {
        t_object *open = *file ? wind_findbyfilename(file, path)
                               : window_bytitle(entry_sym(record, "title"));
        if (!open) hand_over_device(record, filepath);
        return open;
    }
    if (*file) {
        t_object *patcher = loader_openbypath(file, path, 0, 1);
        if (patcher && jpatcher_wasrestored(patcher)) patcher = loader_openbypath(file, path, 0, 0);
        return patcher;
    }
    auto *patcher = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    if (patcher && jpatcher_keepdocument(patcher) != ZOL_ERR_NONE) {
        object_free(patcher);
        return nullptr;
    }
    return patcher;
}

// Opens the record's document, its sub-patchers taking no state while it loads.
template <class Open>
t_object *load_document(Open open)
{
    const bool outer = document_loading;
    document_loading = true;
    t_object *patcher = open();
    document_loading = outer;
    return patcher;
}

t_atom_long init_sub(t_object *sub, void *) noexcept
{
    jpatcher_workspace_initsubpatcher(sub);
    return 0;
}

t_object *restore_document(t_dictionary *record)
{
    t_object *project = nullptr;
    t_symbol *projectpath = entry_sym(record, "projectfilepath");
    if (!is_empty(projectpath)) {
        int16_t path = 0;
        char file[ZOL_PATH_MAX];
        if (locate(projectpath, &path, file)) project = project_hooks.project_open(file, path);
        if (!project)
            error("crash recovery: unable to load project from path [%s]", projectpath->s_name);
    }
    t_symbol *filepath = entry_sym(record, "filepath");
    int16_t path = 0;
    char file[ZOL_PATH_MAX] = "";
    if (!is_empty(filepath) && !locate(filepath, &path, file)) {
        error("crash recovery: patcher no longer exists at path [%s]", filepath->s_name);
        return nullptr;
    }
    t_object *patcher = nullptr;
    if (project) {
        patcher = load_document(
            [&] { return project_hooks.project_openpatcherbyname(project, file); });
        if (!patcher)
            error("crash recovery: unable to open patcher [%s] from project [%s]", file,
                  projectpath->s_name);
    } else {
        patcher = load_document([&] { return open_document(record, filepath, path, file); });
    }
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return nullptr;
    // Loaded: every sub-patcher's path is whole now, at every depth.
    jpatcher_subpatcherwalk(patcher, init_sub, nullptr, 0, nullptr);
    jpatcher_applyworkspacestate(patcher, record);
    jpatchercontroller_noticerestoredchanges_all(x->controller);
    return patcher;
}

void discard(t_dictionary *record)
{
    if (t_symbol *log = entry_sym(record, "logfilename")) undolog_discard(log->s_name);
    t_dictionary *subs = entry_dictionary(record, gensym("subpatchers"));
    if (!subs) return;
    t_symbol **keys = nullptr;
    int32_t count = 0;
    if (dictionary_getkeys_ordered(subs, &count, &keys) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < count; ++i) {
        t_dictionary *state = entry_dictionary(subs, keys[i]);
        if (t_symbol *log = entry_sym(state, "logfilename")) undolog_discard(log->s_name);
    }
    if (keys) dictionary_freekeys(subs, count, keys);
}

void *patcher_restorefromzolworkspace(t_jpatcher *, t_dictionary *record,
                                      t_atom_long flag) noexcept
{
    return jpatcher_restorefromworkspace(record, static_cast<int32_t>(flag));
}

void *patcher_initsubpatcher(t_jpatcher *x) noexcept
{
    jpatcher_workspace_initsubpatcher(&x->ob);
    return nullptr;
}

// Answers the workspace while the document is one it keeps a record of, else -1.
void *patcher_notifyzolworkspacechange(t_jpatcher *x) noexcept
{
    t_jpatcher *top = jpatcher_record(jpatcher_outermost(&x->ob));
    auto refused = reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_GENERIC));
    if (!top || top->workspacedisabled || !top->filename ||
        jpatcher_finddocument(top->filename->s_name, static_cast<int16_t>(top->pathid)) !=
            &top->ob)
        return refused;
    t_object *workspace = workspace_hooks.zolworkspace_get ? workspace_hooks.zolworkspace_get() : nullptr;
    return workspace ? workspace : refused;
}

}  // namespace

t_object *jpatcher_restorefromworkspace(t_dictionary *record, int32_t flag) noexcept
{
    if (!record) return nullptr;
    if (!flag) {
        discard(record);
        return nullptr;
    }
    t_dictionary *outer = restoring;
    restoring = record;
    t_object *patcher = restore_document(record);
    restoring = outer;
    return patcher;
}

void jpatcher_applyworkspacestate(t_object *patcher, t_dictionary *state) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !state) return;
    object_obex_storelong(x, gensym("##wasrestored##"), 1);
    if (t_symbol *name = entry_sym(state, "name"); !is_empty(name)) take_name(x, name);
    apply_state(x, state);
}

int32_t jpatcher_wasrestored(t_object *patcher) noexcept
{
    t_atom_long flag = 0;
    return jpatcher_record(patcher) &&
                   object_obex_lookuplong(patcher, gensym("##wasrestored##"), &flag) ==
                       ZOL_ERR_NONE
               ? 1
               : 0;
}

void jpatcher_workspace_initsubpatcher(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !restoring || document_loading) return;
    t_symbol *key = state_key(x);
    if (is_empty(key)) return;  // the document's own state is applied after the load
    t_dictionary *subs = entry_dictionary(restoring, gensym("subpatchers"));
    if (t_dictionary *state = entry_dictionary(subs, key)) apply_state(x, state);
}

void jpatcher_workspace_restorekey(t_object *patcher, t_hashtab *source) noexcept
{
    static t_symbol *const restore_key = gensym("zolworkspace_restore_key");
    t_symbol *key = nullptr;
    if (!jpatcher_record(patcher) || !source ||
        hashtab_lookupsym(source, restore_key, &key) != ZOL_ERR_NONE || is_empty(key))
        return;
    t_dictionary *record = workspace_hooks.zolworkspace_lookup(key);
    if (!record) return;
    workspace_hooks.zolworkspace_nestrestore(1);
    jpatcher_applyworkspacestate(patcher, record);
    workspace_hooks.zolworkspace_nestrestore(0);
    workspace_hooks.zolworkspace_forget(key);  // frees record
}

void jpatcher_workspace_boxmade(t_object *box) noexcept
{
    if (!restoring || document_loading || !box) return;
    t_object *object = jbox_get_object(box);
    std::vector<t_object *> subs;
    try {
        int32_t index = 0;
        while (t_object *sub = object_subpatcher(object, &index, nullptr)) {
            if (subs.size() > 4096) break;
            subs.push_back(sub);
        }
    } catch (...) {
        return;
    }
    // A box made later (an edit replayed) may hold sub-patchers at any depth.
    for (t_object *sub : subs) {
        jpatcher_workspace_initsubpatcher(sub);
        jpatcher_subpatcherwalk(sub, init_sub, nullptr, 0, nullptr);
    }
}

void jpatcher_workspace_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_getzolworkspacedata), "getzolworkspacedata");
    class_addcodemethod(c, as_method(patcher_restorefromzolworkspace), "restorefromzolworkspace");
    class_addcodemethod(c, as_method(patcher_initsubpatcher),
                        "restorefromzolworkspace_initsubpatcher");
    class_addcodemethod(c, as_method(patcher_notifyzolworkspacechange), "notifyzolworkspacechange");
}

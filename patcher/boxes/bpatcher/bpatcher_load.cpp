// SPDX-License-Identifier: GPL-3.0-or-later
/* Where the bpatcher box's patcher comes from: a patcher file found by name (collective,
   project, search path) and loaded with the box's arguments, or a dictionary embedded in the
   box's entry. The patcher found is attached as the box's held object; the box's cords in the
   parent survive the change of patcher. Main thread. */
#include <cstdio>
#include <cstring>

#include "app/prefs/collectives/collectives_internal.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/messages/outlet_internal.h"
#include "patcher/boxes/bpatcher/bpatcher_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/workspace_hooks.h"
#include "zol_attr.h"
#include "zol_linklist.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr t_fourcc patcher_types[] = {
    ZOL_FILETYPE_JSON,    ZOL_FILETYPE_BINARY_PATCHER, ZOL_FILETYPE_TEXT,
    ZOL_FILETYPE_CODEGEN_PATCHER, ZOL_FILETYPE_PROJECT, ZOL_FILETYPE_ZIPPED_PROJECT,
    ZOL_FILETYPE_LESSON,  ZOL_FILETYPE_PACKAGE};
constexpr int16_t patcher_type_count = 8;
constexpr int16_t suffixed_type_count = 3;  // 'JSON', 'zolb', 'TEXT': suffixes that may be cut
constexpr t_fourcc device_type = ZOL_FOURCC('a', 'z', 'o', 'd');

// Binds a name's thing for the scope and gives the old value back after.
struct Binding {
    t_symbol *symbol;
    t_object *was;
    Binding(const char *name, t_object *value) : symbol(gensym(name)), was(symbol->s_thing)
    {
        symbol->s_thing = value;
    }
    ~Binding() { symbol->s_thing = was; }
    Binding(const Binding &) = delete;
    Binding &operator=(const Binding &) = delete;
};

// Keeps a loaded patcher from raising its window while the box loads it.
struct DontShow {
    t_object *patcher;
    void *was;
    explicit DontShow(t_object *p) : patcher(p), was(nullptr)
    {
        if (!patcher) return;
        was = object_method(patcher, gensym("getdontshowsubpatcher"));
        object_method(patcher, gensym("setdontshowsubpatcher"), reinterpret_cast<void *>(1));
    }
    ~DontShow()
    {
        if (patcher) object_method(patcher, gensym("setdontshowsubpatcher"), was);
    }
    DontShow(const DontShow &) = delete;
    DontShow &operator=(const DontShow &) = delete;
};

struct Suspension {
    Suspension() { loadbang_suspend(); }
    ~Suspension() { loadbang_resume(); }
    Suspension(const Suspension &) = delete;
    Suspension &operator=(const Suspension &) = delete;
};

// The box's cords in the parent, kept as cord entries while the box changes what it holds:
// the old lets go, so the cords go with them, and are made again on the new lets (a box holding
// itself grows placeholder lets for them). Nothing while the parent frees its boxes.
struct KeptCords {
    t_object *parent = nullptr;
    t_atom_long count = 0;
    t_atom *lines = nullptr;

    explicit KeptCords(t_bpatcher *x)
    {
        t_jpatcher *p = jpatcher_record(x->box.b_patcher);
        if (!p || p->freeingboxes) return;
        parent = x->box.b_patcher;
        object_method(parent, gensym("baglines"), &x->box.b_ob, &count, &lines);
        jpatcher_freelinesofbox(parent, &x->box.b_ob);
    }
    ~KeptCords()
    {
        if (parent && count > 0)
            object_method(parent, gensym("restorelines"), reinterpret_cast<void *>(count), lines);
        for (t_atom_long i = 0; lines && i < count; ++i)
            if (atom_gettype(&lines[i]) == atomtype_obj)
                if (auto *o = static_cast<t_object *>(atom_getobj(&lines[i]))) object_free(o);
        if (lines) sysmem_freeptr(lines);
    }
    KeptCords(const KeptCords &) = delete;
    KeptCords &operator=(const KeptCords &) = delete;
};

// The lets a box holding itself grew for its cords; its cords are gone already.
void drop_placeholder_lets(t_bpatcher *x)
{
    t_object *box = &x->box.b_ob;
    if (box->o_outlet) outlet_freeall(box);
    if (box->o_inlet) inlet_freeall(box);
    box->o_outlet = nullptr;
    box->o_inlet = nullptr;
}

// What a load made is the box's: a patcher is attached, anything else refused and freed.
void attach_loaded(t_bpatcher *x, t_object *loaded)
{
    const bool patcher = loaded && jpatcher_is(loaded);
    bpatcher_setpatcher(x, loaded);
    if (loaded && !patcher) object_free(loaded);
}

void tell(t_bpatcher *x, const char *what)
{
    object_notify(&x->box.b_ob, gensym(what), nullptr);
}

// The collective, the current project, else the search path; then the same with the suffix
// of a patcher file cut. name (ZOL_PATH_MAX bytes) becomes the name found.
bool locate(char *name, int16_t *path, t_fourcc *type)
{
    char tried[ZOL_PATH_MAX];
    std::snprintf(tried, sizeof tried, "%s", name);
    if (locatefile_extended(name, path, type, patcher_types, patcher_type_count) == 0) return true;
    std::snprintf(name, ZOL_PATH_MAX, "%s", tried);
    fileformat_stripsuffix_fortypes(name, patcher_types, suffixed_type_count, 0);
    if (std::strcmp(name, tried) != 0 &&
        locatefile_extended(name, path, type, patcher_types, patcher_type_count) == 0)
        return true;
    std::snprintf(name, ZOL_PATH_MAX, "%s", tried);
    return false;
}

// An older patcher file gives way to a ".zolpat" of the same base name beside it.
void prefer_json(char *name, int16_t path, t_fourcc *type)
{
    if (*type == ZOL_FILETYPE_JSON || *type == device_type) return;
    char json[ZOL_PATH_MAX];
    std::snprintf(json, sizeof json, "%s", name);
    if (char *dot = std::strrchr(json, '.')) *dot = '\0';
    if (std::strlen(json) + 8 >= sizeof json) return;
    std::strcat(json, ".zolpat");
    bool found = false;
    if (xpcoll_volumepath(path, nullptr, nullptr) == 0) {
        t_extfileinfo info;
        found = xpcoll_locatefile_invol(json, path, patcher_types, patcher_type_count, &info) == 0;
    } else {
        found = path_exists(path, json) != 0;
    }
    if (!found) return;
    std::snprintf(name, ZOL_PATH_MAX, "%s", json);
    *type = ZOL_FILETYPE_JSON;
}

void post_loaderror(t_bpatcher *x, const char *name)
{
    object_error(&x->box.b_ob, "%s",
                 bpatcher_format("bpatcher: error loading patcher %s", name).c_str());
}

int32_t loadcount(t_bpatcher *x)
{
    // A single argument of no type is no argument.
    if (x->argcount == 1 && atom_gettype(x->args) == 0) return 0;
    return x->argcount;
}

t_object *load(t_bpatcher *x, const char *name, int16_t path, t_fourcc type)
{
    t_atom arguments[bpatcher_loadargs];
    bpatcher_loadarguments(x, arguments);
    return loader_loadpatcherfile(name, path, type, bpatcher_loadargs, arguments, 0);
}

// The old patcher goes, and with "extract" the outer patcher kept with it: the shown patcher
// left its inner box, so the outer one would not free it.
void free_shown(t_bpatcher *x, t_object *keep)
{
    t_object *outer = x->outer;
    t_object *shown = x->patcher;
    x->outer = nullptr;
    x->patcher = nullptr;
    if (shown && shown != keep) object_free(shown);
    if (outer && outer != keep && outer != shown) object_free(outer);
}

// The box holds itself again: the lets it showed were its patcher's, and it has none.
void hold_itself(t_bpatcher *x)
{
    x->patcher = nullptr;
    x->outer = nullptr;
    x->box.b_firstin = nullptr;
    x->box.b_placeholder = 1;
    x->loaded = 0;
    x->box.b_ob.o_inlet = nullptr;
    x->box.b_ob.o_outlet = nullptr;
    jbox_refreshlets(&x->box);
}

// With "extract": the first embedded bpatcher of the loaded patcher gives up its patcher,
// which this box shows at the inner box's place.
t_object *extract_inner(t_bpatcher *x, t_object *loaded)
{
    t_linklist *boxes = jpatcher_boxlist(loaded);
    for (t_atom_long i = 0; boxes && i < linklist_getsize(boxes); ++i) {
        t_bpatcher *inner = bpatcher_record(static_cast<t_object *>(linklist_getindex(boxes, i)));
        if (!inner || !inner->embed) continue;
        t_object *shown = inner->loaded ? inner->patcher : nullptr;
        if (!shown) return loaded;
        if (t_jpatcher *p = jpatcher_record(shown)) p->box = nullptr;
        // The lets go with the patcher to this box: the kept outer patcher's cords to the inner
        // box must not reach them.
        jpatcher_freelinesofbox(loaded, &inner->box.b_ob);
        hold_itself(inner);
        double rect[4];
        if (object_attr_getdouble_array(&inner->box.b_ob, gensym("patching_rect"), 4, rect) == 4)
            object_attr_setdouble_array(&x->box.b_ob, gensym("patching_rect"), 4, rect);
        if (inner->box.b_presentation &&
            object_attr_getdouble_array(&inner->box.b_ob, gensym("presentation_rect"), 4, rect) ==
                4)
            object_attr_setdouble_array(&x->box.b_ob, gensym("presentation_rect"), 4, rect);
        x->outer = loaded;
        return shown;
    }
    return loaded;
}

void attach_patcher(t_bpatcher *x, t_object *object)
{
    KeptCords cords(x);
    if (x->loaded) {
        tell(x, "freecontainedview");
        free_shown(x, object);
    } else {
        drop_placeholder_lets(x);
    }
    t_object *shown = x->extract ? extract_inner(x, object) : object;
    x->patcher = shown;
    x->box.b_firstin = shown;
    x->box.b_placeholder = 0;
    x->loaded = 1;
    if (zgetfn(shown, gensym("imbed"))) object_method(shown, gensym("imbed"), &x->box.b_ob);
    if (x->embed) object_attr_setsym(shown, gensym("name"), gensym("bpatcher"));
    tell(x, "rebuildcontainedview");
    if (!x->embed) {
        x->filebased = 1;
        object_method(shown, gensym("setclass"));
    } else {
        x->filebased = 0;
    }
    if (!bpatcher_noname(x->name))
        object_method(shown, gensym("filename"), x->name->s_name,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(x->embed ? 0 : x->path)),
                      nullptr);
}

t_atom_long init_subpatcher(t_object *sub, void *) noexcept
{
    object_method(sub, gensym("restorefromzolworkspace_initsubpatcher"));
    return 0;
}

// The workspace has restores under way (none without a workspace).
bool workspace_restoring()
{
    t_object *workspace =
        workspace_hooks.zolworkspace_get ? workspace_hooks.zolworkspace_get() : nullptr;
    static t_symbol *const restorecount = gensym("restorecount");
    return workspace && zgetfn(workspace, restorecount) &&
           object_method(workspace, restorecount) != nullptr;
}

}  // namespace

void bpatcher_loadarguments(t_bpatcher *x, t_atom out[bpatcher_loadargs]) noexcept
{
    atom_setlong(&out[0], loader_takeinstance());
    const int32_t n = loadcount(x);
    for (int32_t i = 1; i < bpatcher_loadargs; ++i) {
        if (i - 1 < n) out[i] = x->args[i - 1];
        else atom_setlong(&out[i], 0);
    }
}

void bpatcher_detach(t_bpatcher *x) noexcept
{
    // A box holding itself keeps its placeholder lets and the cords on them.
    if (!x->loaded) return;
    KeptCords cords(x);
    tell(x, "freecontainedview");
    free_shown(x, nullptr);
    hold_itself(x);
}

void bpatcher_setpatcher(t_bpatcher *x, t_object *object) noexcept
{
    t_object *held = x->box.b_firstin ? x->box.b_firstin : &x->box.b_ob;
    if (object == held) return;
    if (object && jpatcher_is(object)) {
        attach_patcher(x, object);
        return;
    }
    bpatcher_detach(x);
    if (object) object_error(&x->box.b_ob, "%s", bpatcher_text("what was loaded is not a patcher!"));
}

void bpatcher_embed(t_bpatcher *x, t_dictionary *d) noexcept
{
    Binding patcher_binding("#P", x->box.b_patcher);
    t_dictionary *patcher_d = d;
    t_object *inner = nullptr;
    if (d && dictionary_getdictionary(d, gensym("patcher"), &inner) == ZOL_ERR_NONE && inner)
        patcher_d = reinterpret_cast<t_dictionary *>(inner);
    t_object *made = nullptr;
    if (patcher_d) {
        t_atom arguments[bpatcher_loadargs];
        bpatcher_loadarguments(x, arguments);
        if (dictionary_hasentry(patcher_d, gensym("arguments")))
            dictionary_deleteentry(patcher_d, gensym("arguments"));
        dictionary_appendatoms(patcher_d, gensym("arguments"), bpatcher_loadargs, arguments);
        t_atom a;
        atom_setobj(&a, patcher_d);
        made = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    } else {
        made = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0,
                                                        nullptr));
    }
    bpatcher_setpatcher(x, made);
}

void bpatcher_loadfile(t_bpatcher *x, t_symbol *name, bool undoable) noexcept
{
    t_object *parent = x->box.b_patcher;
    if (x->loaded) {
        tell(x, "freecontainedview");
        t_jpatcher *p = undoable ? jpatcher_record(parent) : nullptr;
        if (p && p->controller) {
            t_atom box;
            atom_setobj(&box, &x->box.b_ob);
            jpatchercontroller_recordattrstate(p->controller, 1, 1, &box,
                                               gensym("patcherdictionary"));
        }
    }
    if (bpatcher_noname(name)) {
        x->name = bpatcher_none();
        bpatcher_setpatcher(x, nullptr);
        return;
    }
    char found[ZOL_PATH_MAX];
    std::snprintf(found, sizeof found, "%s", name->s_name);  // 2047 characters at most
    path_normalizename(found);
    int16_t path = 0;
    t_fourcc type = 0;
    char given[ZOL_PATH_MAX];
    std::snprintf(given, sizeof given, "%s", found);
    if (!locate(found, &path, &type)) {
        post_loaderror(x, given);
        bpatcher_setpatcher(x, nullptr);
        return;
    }
    prefer_json(found, path, &type);
    Suspension suspended;
    t_object *loaded = nullptr;
    {
        Binding patcher_binding("#P", parent);
        Binding box_binding("#B", &x->box.b_ob);
        DontShow quiet(parent);
        loaded = load(x, found, path, type);
    }
    if (!loaded) post_loaderror(x, given);
    x->name = gensym(found);
    x->path = path;
    x->filetype = type;
    attach_loaded(x, loaded);
    t_jpatcher *p = jpatcher_record(parent);
    if (!p || p->pathid != path) {
        char again[ZOL_PATH_MAX];
        std::snprintf(again, sizeof again, "%s", found);
        int16_t where = 0;
        t_fourcc kind = 0;
        if (!locate(again, &where, &kind))
            object_warn(&x->box.b_ob, "%s: patcher is not in the search path", found);
    }
}

void bpatcher_pupdate(t_bpatcher *x, t_object *patcher_binding, t_object *box_binding) noexcept
{
    // A box without a file has nothing to reload, and no load to report as failed.
    if (x->embed || bpatcher_noname(x->name)) return;
    Suspension suspended;
    t_object *loaded = nullptr;
    {
        Binding p("#P", patcher_binding);
        Binding b("#B", box_binding);
        t_object *old = x->outer ? x->outer : (x->loaded ? x->patcher : nullptr);
        if (old && zgetfn(old, gensym("preparetofree"))) object_method(old, gensym("preparetofree"));
        loaded = load(x, x->name->s_name, x->path, x->filetype);
    }
    if (!loaded) post_loaderror(x, x->name->s_name);
    if (x->loaded) tell(x, "freecontainedview");
    attach_loaded(x, loaded);
}

void bpatcher_setembed(t_bpatcher *x, bool on) noexcept
{
    if ((x->embed != 0) == on) return;
    x->embed = on ? 1 : 0;
    object_attr_setdisabled(x, gensym("name"), on ? 1 : 0);
    if (on) {
        if (!x->loaded) bpatcher_embed(x, nullptr);
        // Each sub-patcher takes its part of a workspace restore under way.
        if (x->patcher && workspace_restoring()) jpatcher_subpatcherwalk(x->patcher, init_subpatcher, nullptr, 0, nullptr);
        x->filebased = 0;
        if (x->patcher) {
            object_method(x->patcher, gensym("clearclass"));
            if (t_jpatcher *p = jpatcher_record(x->patcher)) p->pathid = 0;
        }
    } else {
        bpatcher_loadfile(x, x->name, true);
    }
}

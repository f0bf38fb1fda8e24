// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher object ("jpatcher" of "nobox"): its record's defaults, its construction from a
   patcher dictionary, the numbers of the old text form or nothing, and its free routine; the
   process-wide patcher-id table; the views it tells about changes; the documents opened as top
   patchers, which stay open until quit; the outlets-disabled mark and the obtrusive error of a
   top patcher. Construction binds "#P" to the new patcher until "pop" (at the end of
   construction unless the old text form is used), takes its scheduler and load context, and
   inherits keyed values from the patcher being built around it. Until the full reader exists, a
   dictionary's boxes of a class known in the patcher's namespace and its cords are made; other
   boxes wait for their classes. Main thread, except the outlets-disabled mark. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/attributes/jpatcher_syms_internal.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/views/jpatcher_tabs.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "app/prefs/defaults/defaults_internal.h"
#include "app/prefs/templates/templates_internal.h"
#include "kernel/data/containers/linklist_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/attributes/jpatcher_class_internal.h"
#include "patcher/document/boxes/jpatcher_classfactory_internal.h"
#include "patcher/document/drag/jdrag.h"
#include "patcher/document/jpatcher_dirty_internal.h"
#include "patcher/document/drag/jpatcher_drop_internal.h"
#include "patcher/document/files/jpatcher_filewatch_internal.h"
#include "patcher/document/views/jpatcher_window_internal.h"
#include "patcher/document/files/jpatcher_workspace_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "platform/file_os.h"
#include "zol_style.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_debugvalues.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

/* A box asks for its patcher many times while it is made and freed: each thread keeps the last
   patcher it found, good while no patcher's free routine has ended since (a patcher's memory
   may hold another object only after that). The count is bumped with release after the
   patcher marks its routine ended, and read with acquire before a patcher is checked, so a
   thread that sees the new count also sees the mark and keeps nothing. */
std::atomic<uint64_t> jpatcher_frees_ended{0};
__attribute__((tls_model("initial-exec"))) thread_local constinit JpatcherFound jpatcher_found = {
    nullptr, 0};

namespace {

std::vector<t_object *> documents;  // open top patchers, oldest first; main thread
bool documents_quittask = false;

std::atomic<t_class *> patcher_class{nullptr};  // published once at start-up

t_hashtab *patcherid_table = nullptr;           // "pat-%ld" -> patcher; references
t_hashtab *globalname_table = nullptr;          // globalpatchername -> patcher; references
int32_t id_counter = 0;                         // behind "pat-%ld"
t_atom_long live_patchers = 0;
t_atom_long live_patcher_bytes = 0;  // the memory blocks of the live patchers

void *close_documents_task(void *)
{
    jpatcher_closedocuments();
    return nullptr;
}

t_jpatcher *as_patcher(t_object *x)
{
    return jpatcher_is(x) ? reinterpret_cast<t_jpatcher *>(x) : nullptr;
}

void store_patcherid(t_jpatcher *x)
{
    // A restore runs this step again: the id it replaces must not outlive it in the table.
    if (x->patcherid) hashtab_chuckkey(patcherid_table, x->patcherid);
    char text[64];
    std::snprintf(text, sizeof text, "pat-%ld", static_cast<long>(id_counter));
    ++id_counter;
    x->patcherid = gensym(text);
    hashtab_storeflags(patcherid_table, x->patcherid, &x->ob, ZOL_OBJ_FLAG_REF);
}

// A colour of the object defaults: four numbers, else zero. A default read from a definitions
// file holds its numbers as one list object.
void take_default_colour(t_jpatcher *x, const char *name, t_jpatcher_color *colour)
{
    *colour = {0.0, 0.0, 0.0, 0.0};
    int32_t count = 0;
    t_atom *atoms = nullptr;
    char allocated = 0;
    if (defaults_attr_getdefault(&x->ob, gensym(name), &count, &atoms, &allocated) !=
        ZOL_ERR_NONE)
        return;
    t_atom_long listed = count;
    t_atom *numbers = atoms;
    if (count == 1 && atom_gettype(atoms) == atomtype_obj) {
        auto *list = static_cast<t_object *>(atom_getobj(atoms));
        if (!list || !liveobject_check(list) || object_classname(list) != gensym("atomarray") ||
            atomarray_getatoms(reinterpret_cast<t_atomarray *>(list), &listed, &numbers) !=
                ZOL_ERR_NONE)
            listed = 0;
    }
    if (listed >= 4 && numbers)
        *colour = {atom_getfloat(&numbers[0]), atom_getfloat(&numbers[1]),
                   atom_getfloat(&numbers[2]), atom_getfloat(&numbers[3])};
    if (allocated) sysmem_freeptr(atoms);
}

// The default-setting step: at construction and at the start of every restore.
void set_defaults(t_jpatcher *x)
{
    t_symbol *empty = gensym("");
    x->nextboxnumber = 1;
    x->cansave = x->collective ? 0 : 1;
    x->rect[0] = x->rect[1] = 0.0;
    x->rect[2] = 640.0;
    x->rect[3] = 480.0;
    for (double &v : x->openrect) v = 0.0;
    x->devicewidth = x->deviceheight = 0.0;
    if (x->oldfontrecord) *x->oldfontrecord = {empty, -1, 0.0, 0};
    store_patcherid(x);
    x->fileversion = 1;
    x->boxidprefix = empty;
    if (x->loadparent) {
        t_symbol *prefix = object_attr_getsym(x->loadparent, gensym("boxidprefix"));
        x->boxidprefix = prefix;
    }
    x->title = x->name = x->filename = empty;
    x->locked = 1;
    x->scale = x->fontscale = x->zoomfactor = 1.0;
    x->gridsize[0] = x->gridsize[1] = 15.0;
    x->inlettargetwidth = 7.0;
    x->inletscaleratio = 0.85;
    x->boxanimatetime = 200;
    x->enablehscroll = x->enablevscroll = 1;
    x->toolbarvisible = 1;
    x->toolbarid = empty;
    x->fontname = gensym("Arial");
    x->fontsize = 12.0;
    x->fontface = 0;
    x->globalpatchername = x->defaultfocusbox = empty;
    x->save_frozen_text = 1;
    x->inletinset = 6.0;
    x->cordoutline = 1;
    x->cordlinewidth = 3.0;
    x->cordoutlinewidth = 0.5;
    x->cordcontrast = 0.3;
    x->cordcurvature = 0.3;
    x->importedfilename = empty;
    x->showrootpatcherontab = 1;
    x->statusbarvisible = 2;
    x->description = x->digest = x->tags = empty;
    x->objectsnaponopen = 1;
    x->subpatcher_template = empty;
    take_default_colour(x, "locked_bgcolor", &x->locked_bgcolor);
    take_default_colour(x, "editing_bgcolor", &x->editing_bgcolor);
    take_default_colour(x, "locked_iocolor", &x->locked_iocolor);
    take_default_colour(x, "unlocked_iocolor", &x->unlocked_iocolor);
    take_default_colour(x, "default_plcolor", &x->default_plcolor);
    take_default_colour(x, "default_sigplcolor", &x->default_sigplcolor);
    take_default_colour(x, "default_matrixplcolor", &x->default_matrixplcolor);
}

// Stores every entry of the source table in the obex without letting the obex free it; the
// entries flagged 0x200 also go into a fresh table when the source was the bound one.
void take_keyed_values(t_jpatcher *x, t_hashtab *source, bool inherited)
{
    t_symbol *pluginvol = gensym("###pluginvol###");
    t_symbol *pluginfilename = gensym("###pluginfilename###");
    t_object *value = nullptr;
    for (t_symbol *key : {pluginvol, pluginfilename}) {
        if (hashtab_lookup(source, key, &value) == ZOL_ERR_NONE && value)
            object_obex_storeflags(x, key, value, ZOL_OBJ_FLAG_REF);
    }
    t_symbol *collective = gensym("collective");
    if (hashtab_lookup(source, collective, &value) == ZOL_ERR_NONE && value) {
        x->collective = value;
        x->cansave = 0;
        hashtab_chuckkey(source, collective);
    }
    t_hashtab *kept = inherited ? nullptr : hashtab_new(0);
    if (kept) hashtab_flags(kept, ZOL_OBJ_FLAG_REF);
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(source, &count, &keys) == ZOL_ERR_NONE && keys) {
        for (t_atom_long i = 0; i < count; ++i) {
            int32_t flags = 0;
            if (hashtab_lookupflags(source, keys[i], &value, &flags) != ZOL_ERR_NONE) continue;
            object_obex_storeflags(x, keys[i], value, flags | ZOL_OBJ_FLAG_REF);
            if (kept && (flags & 0x200))
                hashtab_storeflags(kept, keys[i], value, flags | ZOL_OBJ_FLAG_REF);
        }
        sysmem_freeptr(keys);
    }
    t_symbol *prototype = gensym("##obexprototype##");
    if (kept) object_obex_storeflags(x, prototype, reinterpret_cast<t_object *>(kept), 0);
    else
        object_obex_storeflags(x, prototype, reinterpret_cast<t_object *>(source),
                               ZOL_OBJ_FLAG_REF);
}

// The default-setting step, then the saved dictionary's two stages.
void restore(t_jpatcher *x, t_dictionary *d)
{
    set_defaults(x);
    t_symbol *prefix = nullptr;
    if (dictionary_getsym(d, gensym("boxidprefix"), &prefix) == ZOL_ERR_NONE && prefix)
        x->boxidprefix = prefix;
    jpatcher_restore(x, d);
    jpatcher_dirty_restored(&x->ob);
}

// One more (+1) or one fewer (-1) live patcher, recorded for a debugging tool.
void count_patcher(int sign)
{
    live_patchers += sign;
    live_patcher_bytes += sign * t_atom_long(sizeof(t_jpatcher));
    zoldebug_setvalue_formatted(gensym("jpatcher_instances"), "l", live_patchers);
    zoldebug_setvalue_formatted(gensym("jpatcher_bytecount"), "l", live_patcher_bytes);
}

// Numbers form: x, y, width, height, locked, visible.
void read_numbers(t_jpatcher *x, int32_t ac, t_atom *av, t_atom_long *locked,
                  t_atom_long *visible)
{
    for (int32_t i = 0; i < ac && i < 4; ++i) x->rect[i] = atom_getfloat(&av[i]);
    if (ac > 4) *locked = atom_getlong(&av[4]);
    if (ac > 5) *visible = atom_getlong(&av[5]);
    x->importing = 1;
    x->oldformat = 1;
    if (!x->loadparent) x->pathid = path_getdefault();
}

// A sub-patcher typed into a box takes the template its parent names for new sub-patchers.
void apply_template(t_jpatcher *x, t_dictionary *d)
{
    t_symbol *name = nullptr;
    if (dictionary_getsym(d, gensym("newobj_subpatcher_template"), &name) != ZOL_ERR_NONE ||
        !name || !*name->s_name)
        return;
    templates_apply(&x->ob, name);
    if (!x->subpatcher_template || !*x->subpatcher_template->s_name)
        object_attr_setsym(x, gensym("subpatcher_template"), name);
}

// An object kept under "##attributedefiner##" adds attributes to the patcher; a null entry
// means the patcher adds its own.
void define_attributes(t_jpatcher *x, t_dictionary *d)
{
    t_object *definer = nullptr;
    if (object_obex_lookup(x, gensym("##attributedefiner##"), &definer) != ZOL_ERR_NONE) return;
    t_object *target = definer ? definer : &x->ob;
    if (!liveobject_check(target) || !zgetfn(target, gensym("defineattributes"))) return;
    object_method(target, gensym("defineattributes"), x, d);
}

// The style override the patcher's keyed values name, else the one of the patcher being built
// around it.
void take_styleoverride(t_jpatcher *x, t_object *builder)
{
    t_object *own = nullptr;
    if (object_obex_lookup(x, gensym("styleoverride"), &own) == ZOL_ERR_NONE && own &&
        liveobject_check(own)) {
        x->styleoverride = own;
        object_attach_byptr_register(x, own, gensym("nobox"));
        return;
    }
    if (builder && jpatcher_is(builder))
        x->styleoverride = reinterpret_cast<t_jpatcher *>(builder)->styleoverride;
}

// A patcher inside a load being restored keeps its window out of the workspace.
void show(t_jpatcher *x, bool root)
{
    const char kept = x->workspacedisabled;
    if (!root) x->workspacedisabled = 1;
    object_method(x, gensym("vis"));
    if (!root) x->workspacedisabled = kept;
}

void redraw_routine(t_jpatcher *x, void *) noexcept
{
    jpatcher_flushboxredraws(&x->ob);
}

bool has_loading_context()
{
    return eventcontext_isloading() != 0;
}

void *patcher_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_class *c = patcher_class.load(std::memory_order_acquire);
    auto *x = c ? static_cast<t_jpatcher *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    if (!object_register(gensym("nobox"), symbol_unique(), x)) {
        object_free(x);
        return nullptr;
    }
    object_style_new(&x->ob);  // which of its style keys the patcher sets itself
    t_symbol *patcher_binding = gensym("#P");
    t_symbol *box_binding = gensym("#B");
    x->loadparent = patcher_binding->s_thing;
    x->loadparentbox = box_binding->s_thing;
    t_object *builder = x->loadparent;  // "pop" forgets it before construction ends
    x->oldfontrecord =
        reinterpret_cast<t_jpatcher_oldfont *>(sysmem_newptrclear(sizeof(t_jpatcher_oldfont)));
    patcher_binding->s_thing = &x->ob;
    t_dictionary *d = nullptr;
    if (ac > 0 && av && atom_gettype(av) == atomtype_obj) {
        auto *argument = static_cast<t_object *>(atom_getobj(av));
        if (argument && liveobject_check(argument) &&
            object_classname_compare(argument, gensym("dictionary")))
            d = reinterpret_cast<t_dictionary *>(argument);
    }
    x->constructing = 1;

    // The load context and scheduler of the load this patcher belongs to.
    bool pushed = false;
    t_scheduler *previous_scheduler = nullptr;
    bool scheduler_changed = false;
    if (!x->loadparent) {
        if (!has_loading_context() || eventcontext_isdeviceload(&x->ob)) {
            pushed = eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_CONSTRUCTION, 0,
                                        &x->ob) != nullptr;
        }
        if (t_scheduler *own = scheduler_new()) {
            object_attr_setobj(own, gensym("owner"), x);
            object_attr_setlong(own, gensym("chaintoglobal"), 1);
            // "#S" is a plain slot of the obex: the patcher frees its own scheduler.
            x->ownscheduler = reinterpret_cast<t_object *>(own);
            object_obex_storeflags(x, gensym("#S"), x->ownscheduler, ZOL_OBJ_FLAG_REF);
            previous_scheduler = scheduler_set(own);
            scheduler_changed = true;
        }
    } else {
        if (!has_loading_context())
            pushed = eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_CONSTRUCTION, 0,
                                        &x->ob) != nullptr;
        t_object *shared = nullptr;
        if (object_obex_lookup(x->loadparent, gensym("#S"), &shared) == ZOL_ERR_NONE && shared) {
            object_obex_storeflags(x, gensym("#S"), shared, ZOL_OBJ_FLAG_REF);
            previous_scheduler = scheduler_set(reinterpret_cast<t_scheduler *>(shared));
            scheduler_changed = true;
        }
    }

    x->boxlist = linklist_new();
    // Boxes leave from anywhere in the list (freed, retyped, reordered): found without a walk.
    linklist_keyobjects(x->boxlist);
    x->cordlist = linklist_new();
    x->viewlist = linklist_new();
    x->pvars = linklist_new();
    x->varnames = hashtab_new(0);
    for (t_linklist *list : {x->boxlist, x->cordlist, x->viewlist, x->pvars})
        if (list) linklist_flags(list, ZOL_OBJ_FLAG_REF);
    if (x->varnames) hashtab_flags(x->varnames, ZOL_OBJ_FLAG_REF);
    jpatcher_index_new(x);
    x->controller = jpatchercontroller_new(&x->ob);
    if (class_getifloaded(gensym("nobox"), gensym("sysqelem")))  // built in: no disk search
        x->redrawqelem = static_cast<t_object *>(object_new(
            gensym("nobox"), gensym("sysqelem"), x, as_method(redraw_routine), nullptr, nullptr));
    x->classnamespace = gensym("box");
    jpatcher_makesnapshotlist(&x->ob);

    set_defaults(x);

    // Keyed values: the bound table for the next patcher, else the one being built's.
    t_symbol *next_binding = gensym("##nextobexprototype##");
    auto *bound = reinterpret_cast<t_hashtab *>(next_binding->s_thing);
    t_hashtab *keyed = bound;
    if (bound) {
        next_binding->s_thing = nullptr;
        take_keyed_values(x, bound, false);
    } else if (x->loadparent) {
        t_object *inherited = nullptr;
        if (object_obex_lookup(x->loadparent, gensym("##obexprototype##"), &inherited) ==
                ZOL_ERR_NONE &&
            inherited) {
            keyed = reinterpret_cast<t_hashtab *>(inherited);
            take_keyed_values(x, keyed, true);
        }
    }

    t_atom_long locked = 1;
    t_atom_long visible = 0;
    bool pop = true;
    if (d) {
        restore(x, d);
        apply_template(x, d);
        dictionary_getlong(d, gensym("visible"), &visible);
        dictionary_getlong(d, gensym("locked"), &locked);
        x->oldformat = 0;
    } else if (ac > 0 && av && (atom_gettype(av) == atomtype_long ||
                                atom_gettype(av) == atomtype_float)) {
        read_numbers(x, ac, av, &locked, &visible);
        pop = false;
    }
    define_attributes(x, d);
    if (pushed && !x->loadparent) jpatcher_deferunfreeze(&x->ob);
    object_attr_setlong(x, gensym("locked"), locked ? 1 : 0);
    object_attr_setlong(x, gensym("presentation"), x->openinpresentation ? 1 : 0);
    if (visible && jpatcher_subpatchers_shown()) show(x, pushed && !x->loadparent);
    if (pop) object_method(x, gensym("pop"), nullptr);  // shown above, if at all
    jpatcher_defaults_attach(&x->ob);
    take_styleoverride(x, builder);
    // A patcher hears its own notices: a change of an attribute its boxes draw with, a new
    // title for its window.
    object_attach_byptr_register(x, x, gensym("nobox"));

    if (scheduler_changed) scheduler_set(previous_scheduler);
    if (pushed) eventcontext_end();
    count_patcher(+1);
    x->constructing = 0;
    jpatcher_workspace_restorekey(&x->ob, keyed);
    if (bound) next_binding->s_thing = reinterpret_cast<t_object *>(bound);
    return x;
}

// Frees the items of a list front first, each taken out before it goes, so what an item's
// free routine reads of the list is the items still to come.
void free_listed(t_linklist **list)
{
    if (!*list) return;
    void *item = nullptr;
    while (linklist_takefirst(*list, &item)) {
        if (item) object_free(item);
    }
    jpatcher_list_free(*list);
    *list = nullptr;
}

bool ancestor_freed(t_jpatcher *x)
{
    for (t_object *up = jpatcher_get_parentpatcher(&x->ob); up;
         up = jpatcher_get_parentpatcher(up)) {
        t_jpatcher *p = as_patcher(up);
        if (!p) break;
        if (p->freed) return true;
    }
    return false;
}

void patcher_free(t_jpatcher *x) noexcept
{
    // A document freed before quit leaves the list, so a later search never meets it.
    documents.erase(std::remove(documents.begin(), documents.end(), &x->ob), documents.end());
    if (!ancestor_freed(x)) jpatcher_freebang(&x->ob);
    loadbang_unqueue(&x->ob);
    jpatcher_window_free(&x->ob);
    jpatcher_releasefile(&x->ob);
    x->freed = 1;
    if (x->assoc && liveobject_check(x->assoc) && zgetfn(x->assoc, gensym("pclose")))
        object_method(x->assoc, gensym("pclose"), x);
    t_atom a;
    atom_setsym(&a, gensym("free"));
    jpatcher_patchernotify(&x->ob, 1, &a);
    jpatcher_free_obtrusive_errors(&x->ob);
    jpatcher_defaults_detach(&x->ob);
    t_object *own_style = nullptr;
    if (object_obex_lookup(x, gensym("styleoverride"), &own_style) == ZOL_ERR_NONE && own_style &&
        own_style == x->styleoverride && liveobject_check(own_style))
        object_detach_byptr(x, own_style);
    x->styleoverride = nullptr;
    object_detach_byptr(&x->ob, &x->ob);
    if (x->tingepairs) object_free(x->tingepairs);
    x->tingepairs = nullptr;
    for (t_linklist **list : {&x->toolbaradditions, &x->toolbarexclusions}) {
        if (*list) linklist_chuck(*list);
        *list = nullptr;
    }
    jpatcher_releasecollective(&x->ob);
    if (x->viewlist) linklist_chuck(x->viewlist);
    x->viewlist = nullptr;
    x->viewcount = 0;
    x->freeingboxes = 1;
    free_listed(&x->cordlist);
    free_listed(&x->boxlist);
    if (x->varnames) hashtab_chuck(x->varnames);
    if (x->pvars) linklist_chuck(x->pvars);
    x->varnames = nullptr;
    x->pvars = nullptr;
    jpatcher_index_free(x);
    x->freeingboxes = 0;
    x->collective = nullptr;
    if (x->boxlisteners) linklist_chuck(x->boxlisteners);
    x->boxlisteners = nullptr;
    if (x->dspchain && liveobject_check(x->dspchain))
        object_method(x->dspchain, gensym("derefpatcher"), x);
    x->dspchain = nullptr;
    if (x->redrawqelem) object_free(x->redrawqelem);
    x->redrawqelem = nullptr;
    t_symbol *patcher_binding = gensym("#P");
    if (patcher_binding->s_thing == &x->ob) patcher_binding->s_thing = nullptr;
    if (x->oldfontrecord) sysmem_freeptr(x->oldfontrecord);
    x->oldfontrecord = nullptr;
    if (x->globalpatchername && *x->globalpatchername->s_name && globalname_table) {
        t_object *holder = nullptr;
        if (hashtab_lookup(globalname_table, x->globalpatchername, &holder) == ZOL_ERR_NONE &&
            holder == &x->ob)
            hashtab_chuckkey(globalname_table, x->globalpatchername);
    }
    if (x->patcherid) hashtab_chuckkey(patcherid_table, x->patcherid);
    jpatcher_tab_freelist(&x->ob);
    if (x->newobjectlog) linklist_chuck(x->newobjectlog);
    x->newobjectlog = nullptr;
    jpatcher_releaseproject(&x->ob);
    if (x->snippetinfo) object_free(x->snippetinfo);
    x->snippetinfo = nullptr;
    jpatcher_freedependencies(&x->ob);
    jpatcher_cleardependencylist(&x->ob);
    if (x->controller) object_free(x->controller);
    x->controller = nullptr;
    if (x->ownscheduler) {
        object_obex_storeflags(x, gensym("#S"), nullptr, ZOL_OBJ_FLAG_REF);
        object_free(x->ownscheduler);
        x->ownscheduler = nullptr;
    }
    jpatcher_freearguments(x);
    count_patcher(-1);
    x->freeended = 1;
    jpatcher_frees_ended.fetch_add(1, std::memory_order_release);
}

// The document loader tells the patcher which file it came from.
void *patcher_filename_method(t_jpatcher *x, const char *name, t_ptr_int path, t_ptr_int) noexcept
{
    if (name && *name) jpatcher_setfilename(&x->ob, name, static_cast<int16_t>(path));
    else x->pathid = static_cast<int32_t>(path);
    return nullptr;
}

void *patcher_getnextloadbang(t_jpatcher *x) noexcept
{
    return x->nextloadbang;
}

void *patcher_setnextloadbang(t_jpatcher *x, t_object *next) noexcept
{
    x->nextloadbang = next;
    return nullptr;
}

// "pop" ends the open-for-loading state: "#P" and "#B" return to their values at construction.
// With the show flag the window opens, unless sub-patcher windows are held back. A patcher of
// the old text form then becomes the newest object.
void *patcher_pop(t_jpatcher *x, t_atom_long show) noexcept
{
    gensym("#P")->s_thing = x->loadparent;
    gensym("#B")->s_thing = x->loadparentbox;
    x->loadparent = nullptr;
    x->loadparentbox = nullptr;
    x->popped = 1;
    t_symbol *vis = gensym("vis");
    if (show && jpatcher_subpatchers_shown() && zgetfn(&x->ob, vis)) object_method(x, vis);
    x->importing = 0;
    if (x->oldfontrecord) x->oldfontrecord->number = -1;
    // "g_zol_newest" is bound to the address of the creator's newest-object slot.
    auto *newest = reinterpret_cast<t_object **>(gensym("g_zol_newest")->s_thing);
    if (x->oldformat && newest) *newest = &x->ob;
    return x;
}

void *patcher_setassoc(t_jpatcher *x, t_object *assoc) noexcept
{
    x->assoc = assoc;
    return nullptr;
}

// The answer is the result only, like the other "get" messages: callers of this selector
// often pass no word, and one written through would land on whatever the caller held last.
void *patcher_getassoc(t_jpatcher *x) noexcept
{
    return x->assoc;
}

void *patcher_getvnewobj(t_jpatcher *x) noexcept
{
    return x->box;
}

void *patcher_getvnewobjparent(t_jpatcher *x) noexcept
{
    return x->box ? jbox_get_patcher(x->box) : nullptr;
}

void *patcher_getparent(t_jpatcher *) noexcept
{
    return nullptr;
}

void *patcher_getlocked(t_jpatcher *) noexcept
{
    return nullptr;
}

// "assist" and "inletinfo": a patcher describes none of its lets itself, so its box's help
// text is the box's description alone and each of its inlets counts as hot.
void *patcher_assist_nothing(t_jpatcher *, void *, t_atom_long, t_atom_long, char *) noexcept
{
    return nullptr;
}

void *patcher_inletinfo_nothing(t_jpatcher *, void *, t_atom_long, char *) noexcept
{
    return nullptr;
}

void *patcher_getfreed(t_jpatcher *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->freed));
}

void *patcher_getcompiledflag(t_jpatcher *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->compiledflag));
}

void *patcher_setcompiledflag(t_jpatcher *x, t_ptr_int on) noexcept
{
    x->compiledflag = on ? 1 : 0;
    return nullptr;
}

void *patcher_getlinecount(t_jpatcher *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->linecount));
}

// Index 0 is the patcher itself.
void *patcher_subpatcher(t_jpatcher *x, t_ptr_int index, void *) noexcept
{
    return index == 0 ? &x->ob : nullptr;
}

void *patcher_getboxnames(t_jpatcher *x, t_atom_long *count, t_symbol ***names) noexcept
{
    if (!count || !names || !x->varnames) return nullptr;
    hashtab_getkeys(x->varnames, count, names);
    return nullptr;
}

void *patcher_dumpboxes(t_jpatcher *x) noexcept
{
    t_symbol *dump = gensym("dump");
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        if (zgetfn(box, dump)) object_method(box, dump);
        return false;
    });
    return nullptr;
}

t_zol_err filetype_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setsym(*av, jpatcher_filetype(&x->ob));
    return ZOL_ERR_NONE;
}

t_zol_err boxidprefix_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *prefix = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    x->boxidprefix = prefix ? prefix : gensym("");
    return ZOL_ERR_NONE;
}

// The "locked" attribute is the view's business: its setter keeps the field.
t_zol_err locked_set(t_jpatcher *, t_object *, int32_t, t_atom *) noexcept
{
    return ZOL_ERR_NONE;
}

// A new name is made unique among the patchers; the patcher's own entry goes first.
t_zol_err globalpatchername_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!globalname_table) return ZOL_ERR_GENERIC;
    t_symbol *name = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    t_symbol *empty = gensym("");
    if (x->globalpatchername && *x->globalpatchername->s_name) {
        t_object *holder = nullptr;
        if (hashtab_lookup(globalname_table, x->globalpatchername, &holder) == ZOL_ERR_NONE &&
            holder == &x->ob)
            hashtab_chuckkey(globalname_table, x->globalpatchername);
        x->globalpatchername = empty;
    }
    if (!x->globalpatchername) x->globalpatchername = empty;
    if (!name || !*name->s_name) return ZOL_ERR_NONE;
    t_symbol *unique = jpatcher_uniqueglobalname(&x->ob, name);
    if (!unique) return ZOL_ERR_GENERIC;
    hashtab_storeflags(globalname_table, unique, &x->ob, ZOL_OBJ_FLAG_REF);
    x->globalpatchername = unique;
    return ZOL_ERR_NONE;
}

// At quit: patchers freed later find no table and register nothing.
void free_globalnames(void *) noexcept
{
    t_hashtab *table = globalname_table;
    globalname_table = nullptr;
    if (!table) return;
    object_unregister(table);
    object_free(table);
}

void add_attributes(t_class *c)
{
    const int32_t readonly = ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE;
    t_symbol *f64 = gensym("float64");
    t_symbol *sym = gensym("symbol");
    t_symbol *chr = gensym("char");
    t_symbol *lng = gensym("long");
    class_addattr(c, attr_offset_new("vol", gensym("filepath"), readonly, nullptr, nullptr,
                                     offsetof(t_jpatcher, pathid)));
    class_addattr(c, attr_offset_array_new("rect", f64, 4, 0, nullptr, nullptr, 0,
                                           offsetof(t_jpatcher, rect)));
    class_addattr(c, attr_offset_array_new("defrect", f64, 4, 0, nullptr, nullptr, 0,
                                           offsetof(t_jpatcher, rect)));
    class_addattr(c, attr_offset_array_new("openrect", f64, 4, 0, nullptr, nullptr, 0,
                                           offsetof(t_jpatcher, openrect)));
    class_addattr(c, attr_offset_new("title", sym, 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, title)));
    class_addattr(c, attr_offset_new("name", sym, 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, name)));
    class_addattr(c, attr_offset_new("filename", sym, 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, filename)));
    class_addattr(c, attr_offset_new("fileversion", lng, 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, fileversion)));
    class_addattr(c, attr_offset_new("classnamespace", sym, 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, classnamespace)));
    class_addattr(c, attr_offset_new("tallnewobj", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, tallnewobj)));
    class_addattr(c, attr_offset_new("imprint", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, imprint)));
    class_addattr(c, attr_offset_new("default_fontname", sym, 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, fontname)));
    class_addattr(c, attr_offset_new("default_fontsize", f64, 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, fontsize)));
    class_addattr(c, attr_offset_new("default_fontface", lng, 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, fontface)));
    class_addattr(c, attr_offset_new("boxidprefix", sym, 0, nullptr, as_method(boxidprefix_set),
                                     offsetof(t_jpatcher, boxidprefix)));
    class_addattr(c, attr_offset_new("patcherid", sym, readonly, nullptr, nullptr,
                                     offsetof(t_jpatcher, patcherid)));
    class_addattr(c, attr_offset_new("globalpatchername", sym, 0, nullptr,
                                     as_method(globalpatchername_set),
                                     offsetof(t_jpatcher, globalpatchername)));
    class_addattr(c, attr_offset_new("locked", chr, 0, nullptr, as_method(locked_set),
                                     offsetof(t_jpatcher, locked)));
    class_addattr(c, attr_offset_new("abstraction", chr, 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, abstraction)));
    class_addattr(c, attr_offset_new("editedabstraction", chr, 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, editedabstraction)));
    class_addattr(c, attr_offset_new("cansave", chr, 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, cansave)));
    class_addattr(c, attr_offset_new("importing", chr, 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, importing)));
    class_addattr(c, attr_offset_new("box", gensym("object"), readonly, nullptr, nullptr,
                                     offsetof(t_jpatcher, box)));
    class_addattr(c, attr_offset_new("controller", gensym("object"), readonly, nullptr, nullptr,
                                     offsetof(t_jpatcher, controller)));
    class_addattr(c, attribute_new("filetype", sym, readonly, as_method(filetype_get), nullptr));
    class_addattr(c, attr_offset_new("ishelpfile", chr, 0, nullptr, nullptr,
                                     offsetof(t_jpatcher, ishelpfile)));
    jpatcher_dirty_addattr(c);
}

void add_messages(t_class *c)
{
    class_addcodemethod(c, as_method(patcher_filename_method), "filename");
    class_addcodemethod(c, as_method(patcher_getnextloadbang), "getnextloadbang");
    class_addcodemethod(c, as_method(patcher_setnextloadbang), "setnextloadbang");
    class_addcodemethod(c, as_method(patcher_subpatcher), "subpatcher");
    class_addcodemethod(c, as_method(patcher_getvnewobj), "getvnewobj");
    class_addcodemethod(c, as_method(patcher_getvnewobjparent), "getvnewobjparent");
    class_addcodemethod(c, as_method(patcher_getparent), "getparent");
    class_addcodemethod(c, as_method(patcher_getlocked), "getlocked");
    class_addcodemethod(c, as_method(patcher_getfreed), "getfreed");
    class_addcodemethod(c, as_method(patcher_assist_nothing), "assist");
    class_addcodemethod(c, as_method(patcher_inletinfo_nothing), "inletinfo");
    class_addcodemethod(c, as_method(patcher_getcompiledflag), "getcompiledflag");
    class_addcodemethod(c, as_method(patcher_setcompiledflag), "setcompiledflag");
    class_addmethod(c, as_method(patcher_getlinecount), "getlinecount", ZOL_ARG_NOTHING);
    class_addcodemethod(c, as_method(patcher_getassoc), "getassoc");
    class_addcodemethod(c, as_method(patcher_setassoc), "setassoc");
    class_addcodemethod(c, as_method(patcher_getboxnames), "getboxnames");
    class_addcodemethod(c, as_method(jpatcher_traverseunique), "traverseunique");
    class_addmethod(c, as_method(patcher_pop), "pop", ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, as_method(patcher_dumpboxes), "dumpboxes", ZOL_ARG_NOTHING);
}

}  // namespace

void jpatcher_initclass(void) noexcept
{
    if (patcher_class.load(std::memory_order_acquire)) return;
    jpatcher_syms_init();  // the patcher's own code and its boxes read the names from here on
    jbox_initclasses();
    jpatchline_initclass();
    undo_initclasses();
    jpatcher_classfactory_initclass();
    jdrag_initclass();
    t_class *c = class_new("jpatcher", as_method(patcher_new), as_method(patcher_free),
                           sizeof(t_jpatcher), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_obexoffset_set(c, offsetof(t_jpatcher, obex));
    add_attributes(c);
    jpatcher_class_begin(c);
    add_messages(c);
    jpatcher_walk_addmethods(c);
    jpatcher_filetype_addmethods(c);
    jpatcher_project_addmethods(c);
    jpatcher_create_addmethods(c);
    jpatcher_order_addmethods(c);
    jpatcher_boxqueries_addmethods(c);
    jpatcher_hittest_addmethods(c);
    jpatcher_cords_addmethods(c);
    jpatcher_write_addmethods(c);
    jpatcher_oldformat_addmethods(c);
    jpatcher_notify_addmethods(c);
    jpatcher_loadbang_addmethods(c);
    jpatcher_names_addmethods(c);
    jpatcher_dependencies_addmethods(c);
    jpatcher_dependencylist_addmethods(c);
    jpatcher_window_addmethods(c);
    jpatcher_document_addmethods(c);
    jpatcher_transforms_addmethods(c);
    jpatcher_smallmessages_addmethods(c);
    jpatcher_find_addmethods(c);
    jpatcher_tabs_addmethods(c);
    jpatcher_connected_addmethods(c);
    jpatcher_snapshots_addmethods(c);
    jpatcher_boxmenu_addmethods(c);
    jpatcher_prototypes_addmethods(c);
    jpatcher_script_addmethods(c);
    jpatcher_filewatch_addmethods(c);
    jpatcher_saveto_addmethods(c);
    jpatcher_workspace_addmethods(c);
    jpatcher_drop_addmethods(c);
    jpatcher_drophandlers_addmethods(c);
    jpatcher_dropfilehandlers_addmethods(c);
    jpatcher_class_complete(c);
    style_patcherkeys_declare(c);  // a patcher's own format reaches its boxes
    patchertabimpl_initclass();
    patcherid_table = hashtab_new(497);
    if (patcherid_table) {
        hashtab_flags(patcherid_table, ZOL_OBJ_FLAG_REF);
        hashtab_readonly(patcherid_table, 1);
    }
    globalname_table = hashtab_new(0);
    if (globalname_table) {
        hashtab_flags(globalname_table, ZOL_OBJ_FLAG_REF);
        object_register(gensym("nobox"), gensym("__pattr_marker_tab"), globalname_table);
        quittask_install(reinterpret_cast<method>(free_globalnames), nullptr);
    }
    class_register(gensym("nobox"), c);
    jpatcher_class_registered(c);
    patcher_class.store(c, std::memory_order_release);
}

int32_t jpatcher_is(t_object *x) noexcept
{
    const uint64_t frees_ended = jpatcher_frees_ended.load(std::memory_order_acquire);
    if (x && x == jpatcher_found.patcher && jpatcher_found.frees_ended == frees_ended) return 1;
    t_class *c = patcher_class.load(std::memory_order_acquire);
    if (!c || !x || !liveobject_check(x) || object_class_of(x) != c) return 0;
    if (!reinterpret_cast<t_jpatcher *>(x)->freeended) jpatcher_found = {x, frees_ended};
    return 1;
}

t_symbol *jpatcher_uniqueglobalname(t_object *patcher, t_symbol *name) noexcept
{
    if (!name || !globalname_table) return name;
    t_symbol *candidate = name;
    for (int32_t n = 1; n < 1000000; ++n) {
        t_object *holder = nullptr;
        if (hashtab_lookup(globalname_table, candidate, &holder) != ZOL_ERR_NONE || !holder ||
            holder == patcher)
            return candidate;
        char text[512];
        std::snprintf(text, sizeof text, "%s[%d]", name->s_name, n);
        candidate = gensym(text);
    }
    return nullptr;
}

t_object *jpatcher_findbypatcherid(t_symbol *id) noexcept
{
    t_object *found = nullptr;
    if (!id || !patcherid_table || hashtab_lookup(patcherid_table, id, &found) != ZOL_ERR_NONE)
        return nullptr;
    return found;
}

t_object *jpatcher_get_parentpatcher(t_object *patcher) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x) return nullptr;
    if (x->box) return jbox_get_patcher(x->box);
    // An associated object owns the patcher and alone tells where it sits: one that cannot
    // say (or is gone) leaves it without a parent.
    if (x->assoc) {
        static t_symbol *const parentpatcher = gensym("parentpatcher");
        t_object *parent = nullptr;
        if (liveobject_check(x->assoc) && zgetfn(x->assoc, parentpatcher))
            object_method(x->assoc, parentpatcher, &parent);
        return parent;
    }
    return x->loadparent && jpatcher_is(x->loadparent) ? x->loadparent : nullptr;
}

t_object *jpatcher_toppatcher_of(t_object *patcher) noexcept
{
    if (!as_patcher(patcher)) return nullptr;
    t_object *top = patcher;
    int32_t guard = 0;
    while (t_object *up = jpatcher_get_parentpatcher(top)) {
        if (up == top || ++guard > 10000) break;
        top = up;
    }
    return top;
}

int32_t jpatcher_getoutletsdisabled(t_object *patcher) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? std::atomic_ref<int32_t>(x->outlets_disabled).load(std::memory_order_acquire) : 0;
}

void jpatcher_setoutletsdisabled(t_object *patcher, int32_t on) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    if (x) std::atomic_ref<int32_t>(x->outlets_disabled).store(on, std::memory_order_release);
}

t_zol_err jpatcher_addview(t_object *patcher, t_object *view) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !view || !x->viewlist) return ZOL_ERR_INVALID_PTR;
    if (linklist_append(x->viewlist, view) >= 0) ++x->viewcount;
    return ZOL_ERR_NONE;
}

t_object *jpatcher_nextview(t_object *patcher, t_object *view) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->viewlist) return nullptr;
    const t_atom_long n = linklist_getsize(x->viewlist);
    for (t_atom_long i = 0; i + 1 < n; ++i)
        if (linklist_getindex(x->viewlist, i) == view)
            return static_cast<t_object *>(linklist_getindex(x->viewlist, i + 1));
    return nullptr;
}

t_linklist *jpatcher_boxlisteners(t_object *patcher) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? x->boxlisteners : nullptr;
}

void jpatcher_removeview(t_object *patcher, t_object *view) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && x->viewlist && linklist_chuckobject(x->viewlist, view) == ZOL_ERR_NONE)
        --x->viewcount;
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
    auto *x = static_cast<t_jpatcher *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    if (!x) return nullptr;
    jpatcher_setfilename(&x->ob, filename, path);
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
        t_jpatcher *x = as_patcher(document);
        if (x && x->filename == name && x->pathid == path) return document;
    }
    return nullptr;
}

t_object *jpatcher_findopen_byfilename(const char *filename, int16_t path) noexcept
{
    if (!filename || !*filename) return nullptr;
    t_symbol *name = gensym(filename);
    for (t_object *document : documents) {
        t_jpatcher *x = as_patcher(document);
        if (x && !x->box && x->filename == name && (path == 0 || x->pathid == path))
            return document;
    }
    return nullptr;
}

int32_t jpatcher_boxcount(t_object *patcher) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->boxlist) return 0;
    int32_t count = 0;
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        if (reinterpret_cast<t_jbox *>(box)->b_firstin) ++count;
        return false;
    });
    return count;
}

t_object *jpatcher_boxobject(t_object *patcher, int32_t index) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->boxlist || index < 0) return nullptr;
    t_object *found = nullptr;
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        t_object *object = reinterpret_cast<t_jbox *>(box)->b_firstin;
        if (object && index-- == 0) found = object;
        return found != nullptr;
    });
    return found;
}

int32_t jpatcher_documentcount(void) noexcept
{
    return static_cast<int32_t>(documents.size());
}

t_symbol *jpatcher_documentname(int32_t index) noexcept
{
    if (index < 0 || index >= jpatcher_documentcount()) return nullptr;
    t_jpatcher *x = as_patcher(documents[static_cast<size_t>(index)]);
    return x ? x->filename : nullptr;
}

void jpatcher_closedocuments(void) noexcept
{
    std::vector<t_object *> closing;
    closing.swap(documents);  // a patcher's free may open or close others
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) object_free(*it);
}

t_linklist *jpatcher_boxlist(t_object *patcher) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? x->boxlist : nullptr;
}

t_linklist *jpatcher_cordlist(t_object *patcher) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    return x ? x->cordlist : nullptr;
}

int32_t jpatcher_isloading(t_object *patcher) noexcept
{
    t_object *top = jpatcher_is(patcher) ? jpatcher_get_toppatcher(patcher) : nullptr;
    if (!top) return 0;
    for (t_eventcontext *c = eventcontext_get(); c; c = c->parent) {
        if (c->kind != ZOL_EVENT_LOADING || !c->data) continue;
        if (c->data == top || (jpatcher_is(c->data) && jpatcher_get_toppatcher(c->data) == top))
            return 1;
    }
    return 0;
}

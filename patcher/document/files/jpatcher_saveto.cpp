// SPDX-License-Identifier: GPL-3.0-or-later
/* Saving a patcher to a file. A device whose project freezes it is written as the bytes the
   project built; every other patcher as its saved dictionary in JSON. The file is replaced in
   one step, so a failed save leaves the old file whole, and the patcher then keeps its name,
   folder and saved state: only a written file makes it take the file's name, count as saved
   (which empties its crash log) and register a device with the application. While it writes
   its own file the patcher's shared watch is stopped, so the save is not taken for an outside
   change; afterwards every other patcher using the file reloads it, this one not. Any save,
   done or failed, ends the joining of quick same-named edits, so an undo after it never takes
   back the edits before it too. Main thread. */
#include "patcher/document/files/jpatcher_filewatch_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <cstring>
#include <memory>

#include "kernel/files/io/path_sysfile_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/files/filewatcherclient_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "zol_attr.h"
#include "zol_json.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {

constexpr t_atom_long instrument_code = 0x69696969;  // 'iiii'
constexpr t_atom_long midi_effect_code = 0x6d6d6d6d;  // 'mmmm'

struct HandleFree {
    void operator()(char **h) const noexcept { sysmem_freehandle(h); }
};

bool empty(t_symbol *s)
{
    return !s || !*s->s_name;
}

t_zol_err answer_of(void *answer)
{
    return static_cast<t_zol_err>(reinterpret_cast<t_ptr_int>(answer));
}

// The project builds the device into *built; its error, -1 when it cannot build at all.
t_zol_err freeze(t_jpatcher *x, t_handle *built)
{
    t_object *project = x->project;
    method build = project && liveobject_check(project)
                       ? zgetfn(project, gensym("buildtohandle"))
                       : nullptr;
    if (!build) return ZOL_ERR_GENERIC;
    typedef void *(*t_build)(t_object *, t_handle *, t_atom_long, t_atom_long);
    t_zol_err err = answer_of(as_function<t_build>(build)(project, built, 1, 0));
    if (err == ZOL_ERR_NONE && !*built) err = ZOL_ERR_GENERIC;  // nothing to write is no device
    return err;
}

bool is_frozen(t_jpatcher *x)
{
    t_object *frozen = nullptr;
    return object_obex_lookup(x, gensym("frozen"), &frozen) == ZOL_ERR_NONE;
}

// The patcher's document as JSON; -1 when a part of it could not be written.
t_zol_err write_document(t_jpatcher *x, const char *name, int16_t path)
{
    t_dictionary *d = dictionary_new();
    if (!d) return ZOL_ERR_OUT_OF_MEMORY;
    t_zol_err err = jpatcher_appendtodictionary(&x->ob, d);
    t_jsonwriter *writer = err == ZOL_ERR_NONE ? jsonwriter_new() : nullptr;
    if (err == ZOL_ERR_NONE && !writer) err = ZOL_ERR_OUT_OF_MEMORY;
    if (writer) {
        t_handle text = nullptr;  // the writer's own
        object_method(writer, gensym("writedictionary"), d);
        object_method(writer, gensym("getoutput"), &text);
        err = ZOL_ERR_GENERIC;
        if (text && *text) err = path_savefile(name, path, *text, std::strlen(*text), 1, nullptr);
        object_free(writer);
    }
    object_free(d);
    return err;
}

void add_to_search_path(t_symbol *type, const char *name, int16_t path)
{
    if (type == gensym("mSnp") || !preferences_getlong("savesingletons")) return;
    if (project_hooks.project_fromcontext && project_hooks.project_fromcontext()) return;
    char fullname[ZOL_PATH_MAX];
    if (path_topotentialname(path, name, fullname, 0) == 0) pathcache_addfile(fullname);
}

void register_device(t_jpatcher *x, const char *name, int16_t path)
{
    t_object *project = x->project && liveobject_check(x->project) ? x->project : nullptr;
    t_atom_long code = 0;
    t_symbol *browsertext = nullptr;
    if (project) {
        if (zgetfn(project, gensym("getazodtype")))
            code = reinterpret_cast<t_ptr_int>(object_method(project, gensym("getazodtype")));
        browsertext = object_attr_getsym(project, gensym("browsertext"));
    }
    t_object *application = gensym("zol")->s_thing;
    if (!application || !liveobject_check(application)) return;
    t_atom atoms[4];
    atom_setsym(&atoms[0], gensym(code == instrument_code   ? "instrument"
                                  : code == midi_effect_code ? "midi"
                                                             : "audio"));
    atom_setsym(&atoms[1], gensym(name));
    atom_setlong(&atoms[2], path);
    int32_t count = 3;
    if (!empty(browsertext)) atom_setsym(&atoms[count++], browsertext);
    object_method_typed(application, gensym("makeazod"), count, atoms, nullptr);
}

// The written file is the saved state: the patcher and those inside it are clean, and their
// crash logs, holding only steps now saved, are deleted.
void take_file(t_jpatcher *x, const char *name, int16_t path)
{
    jpatcher_setfilename(&x->ob, name, path);
    jpatchercontroller_marksaved(&x->ob);
}

void rewrite_snapshot_origins(t_jpatcher *x)
{
    t_object *list = nullptr;
    if (object_obex_lookup(x, gensym("jpatcher_snaphotlist"), &list) != ZOL_ERR_NONE || !list)
        return;
    t_symbol *origin = !empty(x->name) ? x->name : x->title;
    if (empty(origin) || !liveobject_check(list)) return;
    if (zgetfn(list, gensym("rewriteorigin")))
        object_method(list, gensym("rewriteorigin"), origin);
}

void reattach_project(t_jpatcher *x, int16_t path)
{
    t_object *project = x->project;
    if (!x->projectowned || !project || !liveobject_check(project)) return;
    object_attr_setlong(project, gensym("pluginvol"), path);
    jpatcher_setprojectvolume(&x->ob, project);
}

void *patcher_savetohandle(t_jpatcher *) noexcept
{
    return nullptr;
}

}  // namespace

t_zol_err jpatcher_saveto(t_object *patcher, void *, const char *name, int16_t path) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !name || !*name || std::strlen(name) >= ZOL_PATH_MAX) return ZOL_ERR_GENERIC;
    x->savingview = nullptr;
    if (x->controller) jpatchercontroller_noreopen(x->controller);
    if (x->saver && liveobject_check(x->saver) && zgetfn(x->saver, gensym("goandsave"))) {
        char done = 0;
        object_method(x->saver, gensym("goandsave"), patcher, nullptr, &done);
        if (done) return ZOL_ERR_NONE;
    }
    bool own = !empty(x->filename) && x->pathid != 0 &&
               std::strcmp(x->filename->s_name, name) == 0 && x->pathid == path;
    t_symbol *type = jpatcher_filetype(patcher);
    bool device = type == gensym("azod");
    std::unique_ptr<char *, HandleFree> built;
    x->freezepath = path;
    if (device && is_frozen(x)) {
        post("freezing device...");
        t_handle handle = nullptr;
        t_zol_err err = freeze(x, &handle);
        built.reset(handle);
        if (err != ZOL_ERR_NONE) {
            x->freezepath = 0;
            return err;
        }
        post("freeze complete");
    }
    x->freezepath = 0;
    t_object *client = own ? x->filewatcher : nullptr;
    if (client) filewatcherclient_stopwatch(client);
    t_zol_err err = built ? path_savefile(name, path, *built, sysmem_handlesize(built.get()), 1,
                                        nullptr)
                          : write_document(x, name, path);
    if (err != ZOL_ERR_NONE)
        object_error(patcher, "jpatcher_saveto: error %d writing %s: %s", static_cast<int>(err),
                     name, err > 0 ? std::strerror(err) : "the document could not be written");
    else
        add_to_search_path(type, name, path);
    if (device && err == ZOL_ERR_NONE) register_device(x, name, path);
    if (client) filewatcherclient_startwatch(client);
    built.reset();
    if (err != ZOL_ERR_NONE) return err;
    x->oldformat = 0;
    bool embedded = jpatcher_get_parentpatcher(patcher) && !x->editedabstraction && !own;
    if (!embedded) take_file(x, name, path);
    if (own && x->filewatcher) filewatcherclient_notifyothers(x->filewatcher);
    else if (!own) rewrite_snapshot_origins(x);
    x->importedfilename = gensym("");
    reattach_project(x, path);
    return ZOL_ERR_NONE;
}

void jpatcher_saveto_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_savetohandle), "savetohandle");
}

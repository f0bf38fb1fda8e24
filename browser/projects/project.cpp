// SPDX-License-Identifier: GPL-3.0-or-later
/* The project object: its record, its folder and its copies. A copy never lands on an existing
   item: cloning into a name that is already there fails rather than merging into it. The
   project attaches to its open documents, so a document freed elsewhere leaves its item
   closed rather than pointing at freed memory. */
#include "browser/projects/project_internal.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "browser/projects/openprojects_internal.h"
#include "browser/projects/projectadd_internal.h"
#include "browser/projects/projectattributes_internal.h"
#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectcontext_internal.h"
#include "browser/projects/projectdevice_internal.h"
#include "browser/projects/projectexport_internal.h"
#include "browser/projects/projectfile_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectinterface_internal.h"
#include "browser/projects/projectopen_internal.h"
#include "browser/projects/projectorganize_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "browser/projects/projectsettings_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

t_class *project_class = nullptr;

void *word(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

t_symbol *normalised(t_symbol *name)
{
    if (!name) return gensym("");
    char text[ZOL_PATH_MAX];
    std::strncpy(text, name->s_name, ZOL_PATH_MAX - 1);
    text[ZOL_PATH_MAX - 1] = '\0';
    path_normalizename(text);
    return gensym(text);
}

// A project file straight in the home folder, at the root or on the Desktop has lost the
// folder that held it; opening it there would make the whole folder its project folder.
bool placement_allowed(t_symbol *name, int16_t folder)
{
    char full[ZOL_PATH_MAX];
    if (path_topathname(folder, "", full) != 0) return false;  // unknown folder: silently
    std::string own(full);
    while (own.size() > 1 && own.back() == '/') own.pop_back();
    std::string home;
    if (path_nameconform("~", full, 3, 1) == 0) {
        home = full;
        while (home.size() > 1 && home.back() == '/') home.pop_back();
    }
    const size_t slash = own.find_last_of('/');
    const std::string last = slash == std::string::npos ? own : own.substr(slash + 1);
    if (own != home && own.back() != '/' && last != "Desktop") return true;
    const char *project = name ? name->s_name : "";
    error("The project '%s' appears to have been moved to an inappropriate location (%s).",
          project, own.c_str());
    error("Please put the %s.zolproj file back in its original enclosing folder and try again.",
          project);
    return false;
}

void reload(t_project *x) noexcept;

bool read_from_file(t_project *x)
{
    if (!project_has_path(x) || x->unreadable) return false;
    const std::string file = std::string(x->name->s_name) + ".zolproj";
    return path_exists(static_cast<int16_t>(x->path), file.c_str()) != 0;
}

void *project_new(t_symbol *name, t_ptr_int folder, t_ptr_int flags) noexcept
{
    const auto path = static_cast<int16_t>(folder);
    try {
        if (path != 0 && path != ZOL_PROJECT_DEVICE_PATH && !placement_allowed(name, path))
            return nullptr;
    } catch (...) {
        return nullptr;
    }
    if (!name || !*name->s_name) {
        object_warn(nullptr, "a project without a name is like a day without sunshine. fatal.");
        return nullptr;
    }
    auto *x = static_cast<t_project *>(object_alloc(project_class));
    if (!x) return nullptr;
    // Every look-up made while the project is built and its file read goes through it.
    const bool context = eventcontext_begin(ZOL_EVENT_UNKNOWN, ZOL_EVENT_VARIANT_NONE, 0,
                                            &x->ob) != nullptr;
    x->path = path;
    x->noautoopen = (flags & ZOL_PROJECT_NOAUTOOPEN) ? 1 : 0;
    project_initcategories(x);
    x->name = normalised(name);
    x->preferlocal = 1;
    x->autoorganize = 1;
    x->savedautoorganize = 1;
    x->showdependencies = 1;
    x->viewrect[2] = 300;
    x->viewrect[3] = 500;
    x->devpath = gensym(".");
    x->browsertext = gensym("");
    systime_datetime(&x->creationdate);
    x->modificationdate = x->creationdate;
    x->refreshqelem = qelem_new(x, as_method(project_refreshview));
    x->reloadqelem = qelem_new(x, as_method(reload));
    object_register(gensym("nobox"), symbol_unique(), x);
    project_initsearchpaths(x);
    if (x->path != ZOL_PROJECT_DEVICE_PATH) {
        project_addfolderslot(x);
        project_load(x);
    }
    if (!x->pathcache) project_rebuildsearchpath(x);
    x->searchpathsdirty = 0;
    if (read_from_file(x)) {
        project_applyautoorganize(x, 1);  // every file into its place
    } else if (!x->unreadable) {
        project_startwatchers(x);  // a new project: nothing to put in place yet, but to watch
    }
    if (context) eventcontext_end();
    return x;
}

void project_free(t_project *x) noexcept
{
    project_endlookups(x);
    x->closing = 1;
    project_freewatchers(x);
    open_projects_remove(&x->ob);
    if (t_object *window = x->searchpathswindow) {
        x->searchpathswindow = nullptr;
        object_detach_byptr(x, window);
        object_free(window);
    }
    project_freecontents(x);
    project_freesearchpaths(x);
    if (x->wantsglobal) hashtab_chuck(x->wantsglobal);
    if (x->unknown) object_free(x->unknown);
    if (x->refreshqelem) qelem_free(x->refreshqelem);
    if (x->reloadqelem) qelem_free(x->reloadqelem);
}

// The project's file opened again in place of the project: its name and folder are taken
// before it goes. Patchers the user chose to keep closed stay closed.
void reload(t_project *x) noexcept
{
    try {
        const std::string file = std::string(x->name->s_name) + ".zolproj";
        const auto folder = static_cast<int16_t>(x->path);
        const int32_t flags = x->noautoopen ? ZOL_PROJECT_NOAUTOOPEN : 0;
        object_free(x);
        project_openwithflags(file.c_str(), folder, flags);
    } catch (...) {
    }
}

void project_reload_command(t_project *x, t_symbol *, void *, void *, void *) noexcept
{
    project_reload(x);
}

// The search bar of the project window's side bar is always on; the command itself does
// nothing.
void project_nothing_command(t_project *, t_symbol *, void *, void *, void *) noexcept {}

// Accepted so that a caller may show a project; no project has a window of its own.
void project_vis(t_project *) noexcept {}

void *project_getprojectpath(t_project *x) noexcept
{
    return word(x->path);
}

void *project_getdefaultpath_method(t_project *x) noexcept
{
    return word(project_getdefaultpath(x));
}

void *project_getfoldername_method(t_project *x, char *out) noexcept
{
    project_getfoldername(x, out);
    return nullptr;
}

int32_t closed_document(t_project *x, t_projectitem *item, t_categoryref *, void *sender)
{
    if (item->document != sender) return 0;
    item->document = nullptr;
    --x->openitems;
    return 2;
}

void free_later(t_project *x, t_symbol *, int16_t, t_atom *) noexcept
{
    object_free(x);
}

// A document of the project is going: its item is no longer open, and with the last open
// document the project goes too, once the notifying object has finished. The search-path
// editor closing: the cache follows its edits.
void *project_notify(t_project *x, t_symbol *, t_symbol *message, void *sender, void *) noexcept
{
    if (message == gensym("wclose") && sender && sender == x->searchpathswindow) {
        if (x->searchpathsdirty) project_rebuildsearchpath(x);
        x->searchpathsdirty = 0;
        return nullptr;
    }
    if (message != gensym("willfree") && message != gensym("free")) return nullptr;
    if (project_iterate(x, closed_document, sender) == 0) return nullptr;
    object_detach_byptr(x, sender);
    if (x->openitems <= 0 && !x->closing) project_applyautoorganize(x, 0);  // it waited
    if (x->openitems <= 0 && !x->closing)
        defer_low(x, as_method(free_later), gensym("free"), 0, nullptr);
    return nullptr;
}

// A watched item's file changed on disk: its dependencies are found again and the clients
// hear "modified". The empty name: a watched folder changed, so the cache reads it again and
// the folder is put in order.
void project_filechanged(t_project *x, char *name, t_ptr_int) noexcept
{
    if (x->closing || !name) return;
    if (!*name) {
        project_rebuildsearchpath(x);
        project_applyautoorganize(x, 0);
        return;
    }
    t_projectitem *item = nullptr;
    if (project_finditembyname(x, name, &item) != 0 || !item) return;
    char found[ZOL_PATH_MAX];
    t_projectiteminfo info = {};
    projectitem_getinfo(x, item, &info, found);
    project_forgetitem(x, item);
    object_notify(x, gensym("modified"), &info);
    if (x->refreshqelem) qelem_set(x->refreshqelem);
}

}  // namespace

t_project *project_cast(t_object *x) noexcept
{
    if (!x || !project_class || !liveobject_check(x)) return nullptr;
    return object_class(x) == project_class ? reinterpret_cast<t_project *>(x) : nullptr;
}

int32_t project_isdevice(const t_project *x) noexcept
{
    if (!x) return 0;
    t_object *patcher = x->devicepatcher;
    if (!patcher || !liveobject_check(patcher)) return 0;
    t_object *owner = nullptr;
    if (object_obex_lookup(patcher, gensym("##plugdevice##"), &owner) == ZOL_ERR_NONE && owner &&
        liveobject_check(owner) && object_classname(owner) == gensym("stageowner"))
        return 1;
    t_object *mark = nullptr;
    return object_obex_lookup(patcher, gensym("##azod##"), &mark) == ZOL_ERR_NONE ? 1 : 0;
}

void project_refreshview(t_project *x) noexcept
{
    if (x && x->view) object_method(x->view, gensym("refresh"));
}

void project_reload(t_project *x) noexcept
{
    if (x && x->reloadqelem && !x->closing) qelem_set(x->reloadqelem);
}

void project_cleanupall(void) noexcept
{
    project_deletedefaultfolderifempty(0);
    project_deletedefaultfolderifempty(1);
    project_forgetdefaultfolders();
    projectcategories_free();
}

void project_initclass(void) noexcept
{
    projectcategories_init();  // again after a quit freed them
    if (project_class) return;
    t_class *c = class_new("project", as_method(project_new), as_method(project_free),
                           sizeof(t_project), nullptr, ZOL_ARG_CANT, 0);
    project_declaremethod("getprojectpath", as_method(project_getprojectpath), ZOL_ARG_CANT);
    project_declaremethod("notify", as_method(project_notify), ZOL_ARG_CANT);
    project_declaremethod("vis", as_method(project_vis), ZOL_ARG_CANT);
    project_declaremethod("unvis", as_method(project_vis), ZOL_ARG_CANT);
    project_declaremethod("filechanged", as_method(project_filechanged), ZOL_ARG_CANT);
    project_declaremethod("getfoldername", as_method(project_getfoldername_method),
                          ZOL_ARG_CANT);
    project_declaremethod("getdefaultpath", as_method(project_getdefaultpath_method),
                          ZOL_ARG_CANT);
    project_declarecommand("reloadproject", as_method(project_reload_command),
                           as_method(project_enabledwithfolder));
    project_declarecommand("sidebarsearchbarenabler", as_method(project_nothing_command),
                           as_method(project_alwaysenabled));
    project_declarefilemethods();
    project_declarecontentmethods();
    project_declaresearchpathmethods();
    project_declareaddmethods();
    project_declareorganizemethods();
    project_declaresettingmethods();
    project_declaredevicemethods();
    project_declareexportmethods();
    project_addmethods(c);
    project_markmessages(c);
    project_addattributes(c);
    class_register(gensym("nobox"), c);
    project_class = c;
    project_internsymbols();
}

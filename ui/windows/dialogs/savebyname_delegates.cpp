// SPDX-License-Identifier: GPL-3.0-or-later
/* The save-by-name delegates. Each class keeps the time its last strip finished; a new delegate
   within a second of it is refused, so a quick second click on the command does not open the
   strip again while the first one fades. The project duplicate takes the typed name as a folder
   name in the project's default folder, so a name that could leave that folder ("/", "\", ".",
   "..") or that an item there already has is refused with a console error, and the strip then
   ends as cancelled. */
#include "ui/windows/dialogs/savebyname_delegates.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_systime.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

constexpr int64_t guardMilliseconds = 1000;

struct t_favoritesave {
    t_object ob;
    t_object *owner;    // told "commandupdate" at clean-up
    t_symbol *command;  // the command that opened the strip
    int32_t count;      // answered to "getcount"
    t_atom *source;     // holds the box whose snippet is saved
};

struct t_projectsave {
    t_object ob;
    t_object *owner;
    t_symbol *command;
    t_object *project;  // the project to duplicate; not owned
};

t_class *favoritesave_class = nullptr;
t_class *projectsave_class = nullptr;
int64_t favoritesave_lastdisappear = 0;  // ms since 1970
int64_t projectsave_lastdisappear = 0;
int32_t snippet_counter = 0;

bool too_soon(int64_t last)
{
    return systime_datetime_milliseconds() - last < guardMilliseconds;
}

void start_strip(void *frame, t_object *delegate)
{
    if (frame) static_cast<PatcherFrameComponent *>(frame)->startSaveByName(delegate);
}


// Common answers.

// Both delegates start with the object header, the owner and the command.
void *delegate_getcmd(t_favoritesave *x, t_symbol **out) noexcept
{
    if (out) *out = x->command;
    return nullptr;
}

void *delegate_nothing(t_object *) noexcept
{
    return nullptr;
}

void *delegate_textnothing(t_object *, const char *) noexcept
{
    return nullptr;
}

void *delegate_notify(t_object *, t_symbol *, t_symbol *, void *, void *) noexcept
{
    return nullptr;
}

template <typename Delegate>
void *delegate_cleanup(Delegate *x) noexcept
{
    if (x->command) jmenu_command_setstate(x->command, 0);
    if (x->owner) object_method(x->owner, gensym("commandupdate"));
    object_free(x);
    return nullptr;
}

// Keeps when the class's last strip finished, for the guard.
template <int64_t *Last>
void *delegate_disappeartime(t_object *, t_ptr_int ms) noexcept
{
    *Last = static_cast<int64_t>(ms);
    return nullptr;
}

// favoritesave

void *favoritesave_new(t_object *owner, void *frame, t_symbol *command, t_ptr_int count,
                       t_atom *source) noexcept
{
    if (too_soon(favoritesave_lastdisappear)) return nullptr;
    auto *x = static_cast<t_favoritesave *>(object_alloc(favoritesave_class));
    if (!x) return nullptr;
    x->owner = owner;
    x->command = command;
    x->count = static_cast<int32_t>(count);
    x->source = source;
    start_strip(frame, &x->ob);
    return x;
}

void *favoritesave_getcount(t_favoritesave *x, int32_t *out) noexcept
{
    if (out) *out = x->count;
    return nullptr;
}

void *favoritesave_gettext(t_favoritesave *x, const char **out) noexcept
{
    auto *box = x->source ? static_cast<t_object *>(atom_getobj(x->source)) : nullptr;
    t_object *object = box ? jbox_get_object(box) : nullptr;
    const char *classname = object ? object_classname(object)->s_name : "";
    char text[512];
    std::snprintf(text, sizeof text, "snippet-%s%.3ld", classname, static_cast<long>(snippet_counter));
    if (out) *out = gensym(text)->s_name;
    return nullptr;
}

void *favoritesave_returnkey(t_favoritesave *, const char *) noexcept
{
    ++snippet_counter;
    return nullptr;
}

void *favoritesave_success(t_favoritesave *) noexcept
{
    return const_cast<char *>(str_tr("Snippet Saved!"));
}

void *favoritesave_description(t_favoritesave *) noexcept
{
    return const_cast<char *>(str_tr("Save Snippet"));
}


// projectsave

void *projectsave_new(t_object *owner, void *frame, t_symbol *command, t_object *project) noexcept
{
    if (too_soon(projectsave_lastdisappear)) return nullptr;
    auto *x = static_cast<t_projectsave *>(object_alloc(projectsave_class));
    if (!x) return nullptr;
    x->owner = owner;
    x->command = command;
    x->project = project;
    start_strip(frame, &x->ob);
    return x;
}

int16_t default_path(t_projectsave *x)
{
    if (!x->project) return 0;
    return static_cast<int16_t>(
        reinterpret_cast<t_ptr_int>(object_method(x->project, gensym("getdefaultpath"))));
}

void *projectsave_getcount(t_projectsave *, int32_t *out) noexcept
{
    if (out) *out = 1;
    return nullptr;
}

void *projectsave_gettext(t_projectsave *x, const char **out) noexcept
{
    const int16_t path = default_path(x);
    t_symbol *name = x->project ? object_attr_getsym(x->project, gensym("name")) : nullptr;
    const std::string base = std::string(name ? name->s_name : "") + " Copy";
    std::string text = base;
    // Any item of the name would be refused at Return, not only a folder.
    for (long suffix = 1; path && path_exists(path, text.c_str()) && suffix < INT32_MAX; ++suffix)
        text = base + " " + std::to_string(suffix);
    if (out) *out = gensym(text.c_str())->s_name;
    return nullptr;
}

// A folder name that stays inside the folder it is made in.
bool usable_folder_name(const char *text)
{
    if (!text || !*text) return false;
    if (std::strchr(text, '/') || std::strchr(text, '\\')) return false;
    return std::strcmp(text, ".") != 0 && std::strcmp(text, "..") != 0;
}

void *projectsave_returnkey(t_projectsave *x, const char *text) noexcept
{
    void *const refused = reinterpret_cast<void *>(1);
    if (!usable_folder_name(text)) {
        object_error(&x->ob, "cannot duplicate the project as \"%s\": not a usable folder name",
                     text ? text : "");
        return refused;
    }
    const int16_t path = default_path(x);
    if (!x->project || !path) {
        object_error(&x->ob, "cannot duplicate the project: it has no default folder");
        return refused;
    }
    if (path_exists(path, text)) {
        object_error(&x->ob, "cannot duplicate the project as \"%s\": that name is taken", text);
        return refused;
    }
    auto *copy = static_cast<t_object *>(object_method(
        x->project, gensym("clone"), gensym(text), reinterpret_cast<void *>(static_cast<t_ptr_int>(path))));
    if (!copy) {
        object_error(&x->ob, "could not duplicate the project as \"%s\"", text);
        return refused;
    }
    object_free(copy);
    return nullptr;
}

void *projectsave_success(t_projectsave *) noexcept
{
    return const_cast<char *>(str_tr("Project Duplicated!"));
}

void *projectsave_description(t_projectsave *) noexcept
{
    return const_cast<char *>(str_tr("Duplicate Project"));
}


// The answers each delegate class gives in its own way.
struct DelegateMethods {
    method make, getcount, gettext, returnkey, cleanup, success, description, disappeartime;
};

t_class *delegate_class(const char *name, t_ptr_size size, const DelegateMethods &m)
{
    t_class *c = class_new(name, m.make, nullptr, size, nullptr, ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(delegate_getcmd), "getcmd", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(delegate_textnothing), "savebynamefocuslost", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(delegate_nothing), "editclicked", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(delegate_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, m.getcount, "getcount", ZOL_ARG_CANT, 0);
    class_addmethod(c, m.gettext, "gettext", ZOL_ARG_CANT, 0);
    class_addmethod(c, m.returnkey, "savebynamereturnkey", ZOL_ARG_CANT, 0);
    class_addmethod(c, m.cleanup, "cleanup", ZOL_ARG_CANT, 0);
    class_addmethod(c, m.success, "savebynamesuccessstring", ZOL_ARG_CANT, 0);
    class_addmethod(c, m.description, "savebynamedescriptionstring", ZOL_ARG_CANT, 0);
    class_addmethod(c, m.disappeartime, "disappeartime", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

}  // namespace

void savebyname_initclasses(void) noexcept
{
    if (!favoritesave_class)
        favoritesave_class = delegate_class(
            "favoritesave", sizeof(t_favoritesave),
            {as_method(favoritesave_new), as_method(favoritesave_getcount),
             as_method(favoritesave_gettext), as_method(favoritesave_returnkey),
             as_method(delegate_cleanup<t_favoritesave>), as_method(favoritesave_success),
             as_method(favoritesave_description),
             as_method(delegate_disappeartime<&favoritesave_lastdisappear>)});
    if (!projectsave_class)
        projectsave_class = delegate_class(
            "projectsave", sizeof(t_projectsave),
            {as_method(projectsave_new), as_method(projectsave_getcount),
             as_method(projectsave_gettext), as_method(projectsave_returnkey),
             as_method(delegate_cleanup<t_projectsave>), as_method(projectsave_success),
             as_method(projectsave_description),
             as_method(delegate_disappeartime<&projectsave_lastdisappear>)});
}

int32_t favoritesave_getcounter(void) noexcept
{
    return snippet_counter;
}

void favoritesave_setcounter(int32_t counter) noexcept
{
    snippet_counter = counter;
}

void savebyname_resetguards(void) noexcept
{
    favoritesave_lastdisappear = 0;
    projectsave_lastdisappear = 0;
}

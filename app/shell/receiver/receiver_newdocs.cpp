// SPDX-License-Identifier: GPL-3.0-or-later
/* The File menu's document commands: opening through the open dialog (as a document, or as
   text in a text editor window), the recent files and projects, new text windows numbered
   "Untitled1", "Untitled2" ..., new empty patchers in a window of their own (so a person who
   starts the program can build a patch from nothing) and the editor's document commands this
   runtime accepts and leaves alone. The dialogs and recent lookups run outside the event that sent the message:
   the thread's event context is cleared around them and put back after. Main thread. */
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "app/shell/receiver/recentlist.h"

#include <cstdio>

#include "app/shell/loading/loaddoc_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"

namespace {

uint32_t untitled = 1;  // numbers the next new text window

// Runs what the message asks outside the event that sent it.
template <typename Step>
void outside_event(Step step)
{
    t_eventcontext *kept = eventcontext_set(nullptr);
    step();
    eventcontext_set(kept);
}

void *newdocs_open(t_object *, t_symbol *, int32_t, t_atom *) noexcept
{
    outside_event([] { loader_openfromdialog(); });
    return nullptr;
}

// The item id is the second atom; the first names the menu item's command.
bool item_id(int32_t ac, t_atom *av, int32_t *id)
{
    if (ac < 2 || !av) return false;
    *id = static_cast<int32_t>(atom_getlong(av + 1));
    return true;
}

void *newdocs_openrecent(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    int32_t id = 0;
    if (!item_id(ac, av, &id)) return nullptr;
    outside_event([id] { recent_findfile_byid(id); });
    return nullptr;
}

void *newdocs_openrecentproject(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    int32_t id = 0;
    if (!item_id(ac, av, &id)) return nullptr;
    outside_event([id] { recent_findproject_byid(id); });
    return nullptr;
}

void by_name(int32_t ac, t_atom *av, int32_t projects)
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) return;
    t_symbol *name = atom_getsym(av);
    outside_event([name, projects] { recent_findbyname(name, projects); });
}

void *newdocs_recentbyname(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    by_name(ac, av, 0);
    return nullptr;
}

void *newdocs_recentprojectbyname(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    by_name(ac, av, 1);
    return nullptr;
}

void send_list(t_symbol *receiver, int32_t projects)
{
    if (!receiver) return;
    for (t_symbol *entry : recent_names(projects)) {
        auto *bound = static_cast<t_object *>(receiver->s_thing);
        if (!bound) return;  // the receiver may go while it is told
        object_method_typed(bound, entry, 0, nullptr, nullptr);
    }
}

void *newdocs_sendrecentlist(t_object *, t_symbol *receiver) noexcept
{
    send_list(receiver, 0);
    return nullptr;
}

void *newdocs_sendrecentprojectlist(t_object *, t_symbol *receiver) noexcept
{
    send_list(receiver, 1);
    return nullptr;
}

void *newdocs_recentfile(t_object *, t_symbol *fullname, t_symbol *, t_atom_long) noexcept
{
    recent_record(fullname, 0);
    return nullptr;
}

void *newdocs_recentproject(t_object *, t_symbol *fullname, t_symbol *, t_atom_long) noexcept
{
    recent_record(fullname, 1);
    return nullptr;
}

t_object *text_window()
{
    return view_hooks.jed_new ? view_hooks.jed_new(nullptr, 0) : nullptr;
}

void *newdocs_newtext(t_object *, t_symbol *, int32_t, t_atom *) noexcept
{
    t_object *editor = text_window();
    if (!editor) return nullptr;
    char title[32];
    std::snprintf(title, sizeof title, "%s%u", "Untitled", untitled);
    object_attr_setsym(editor, gensym("title"), gensym(title));
    ++untitled;
    return nullptr;
}

void *newdocs_openastext(t_object *, t_symbol *, int32_t, t_atom *) noexcept
{
    outside_event([] { view_hooks.jed_askopenfile(); });
    return nullptr;
}

// An empty unlocked patcher, shown and named "Untitled" with the next number.
void *newdocs_newpatcher(t_object *, t_symbol *, int32_t, t_atom *) noexcept
{
    outside_event([] { jpatcher_newuntitled(); });
    return nullptr;
}

void *newdocs_newtable(t_object *, t_symbol *, int32_t, t_atom *) noexcept
{
    post_bug_formatted("zol_newtable: no longer supported");
    return nullptr;
}

const receiver_handler newdocs_handlers[] = {
    {"open", as_method(newdocs_open)},
    {"jopen", as_method(newdocs_open)},
    {"openastext", as_method(newdocs_openastext)},
    {"openrecent", as_method(newdocs_openrecent)},
    {"recentbyname", as_method(newdocs_recentbyname)},
    {"openrecentproject", as_method(newdocs_openrecentproject)},
    {"recentprojectbyname", as_method(newdocs_recentprojectbyname)},
    {"sendrecentlist", as_method(newdocs_sendrecentlist)},
    {"sendrecentprojectlist", as_method(newdocs_sendrecentprojectlist)},
    {"recentfile", as_method(newdocs_recentfile)},
    {"recentproject", as_method(newdocs_recentproject)},
    {"newtext", as_method(newdocs_newtext)},
    {"runtime_newtext", as_method(newdocs_newtext)},
    {"newtable", as_method(newdocs_newtable)},
    {"newpatcher", as_method(newdocs_newpatcher)},
    {"newjpatcher", as_method(newdocs_newpatcher)},
};

}  // namespace

method receiver_newdocs_handler(const char *name) noexcept
{
    return receiver_handler_find(newdocs_handlers, name);
}

void receiver_newdocs_forget(void) noexcept
{
    untitled = 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The help and reference lookups of a class name. No help or reference document ships with the
   runtime, so both only work the name out: help ends in the console error naming what it looked
   for, the reference page's name has no further use. Neither opens a window. Main thread. */
#include "zol_patcher.h"

#include <cstdio>

#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/classes/class_internal.h"
#include "zol_post.h"

namespace {

constexpr size_t recorded_max = 255;  // a help name from the object name table
constexpr size_t classname_name_max = 1023;     // any other help name

// The help name the object name table records for the class; its file name serves when no
// help name of its own was given. Empty when the class has no entry.
void recorded_helpname(t_symbol *classname, char (&out)[recorded_max + 1])
{
    out[0] = '\0';
    t_symbol *file = nullptr;
    t_symbol *help = nullptr;
    if (!userdb_hooks.nametab_lookup ||
        userdb_hooks.nametab_lookup(classname, &file, &help, nullptr) != 0)
        return;
    t_symbol *name = help && *help->s_name ? help : file;
    if (name) std::snprintf(out, sizeof out, "%s", name->s_name);
}

// The recorded help name, else the file name of the class when it is loaded as a box, else the
// name itself.
void helpname_of(const char *name, char (&out)[classname_name_max + 1])
{
    t_symbol *classname = gensym(name);
    char recorded[recorded_max + 1];
    recorded_helpname(classname, recorded);
    const char *found = name;
    if (*recorded) found = recorded;
    else if (t_class *c = class_findbyname(gensym("box"), classname); c && c->c_filename)
        found = c->c_filename->s_name;
    std::snprintf(out, sizeof out, "%s", found);
}

}  // namespace

void classname_openhelp(const char *name) noexcept
{
    if (!name) return;
    char helpname[classname_name_max + 1];
    helpname_of(name, helpname);
    error("no help file found for %s", helpname);
}

void classname_openrefpage(const char *name) noexcept
{
    // Each class documents itself: the page's name is the class name, and nothing opens it.
    (void)name;
}

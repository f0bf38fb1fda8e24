// SPDX-License-Identifier: GPL-3.0-or-later
/* The marks and symbols of the project class. */
#include "browser/projects/projectinterface_internal.h"

#include <cstring>
#include <vector>

#include "browser/projects/project_internal.h"
#include "browser/projects/projectcontext_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

// The messages of the class in the order it declares them. All of them are for other code:
// none belongs on a reference page.
const char *const for_code[] = {
    "add", "addfolder", "update", "getprojectpath", "getplugdevice", "setfilewantsglobal",
    "filewantsglobal", "updatecommand", "getsearchpath", "exportazod_internal",
    "exportazodenable_internal", "inspector_title", "inspector_customize", "inspector_rect",
    "notify", "vis", "unvis", "buildtohandle", "filechanged", "deleteitem", "getfoldername",
    "getnumcategories", "getcategoryreference", "getnumitemsforcategory",
    "getitemsforcategory", "getexplicititemsforcategory", "getimplicititemsforcategoryitem",
    "getitemincategory", "getcategoryheadername", "getcategoryheadericon",
    "categoryitemclicked", "categoryitemdoubleclicked", "getitempathname", "candropfiles",
    "dropfiles", "item_acceptsdrag", "item_dragdrop", "getdragdescription",
    "getcontextualmenu", "contextualmenuresult", "getheadercontextualmenu",
    "headercontextualmenuresult", "headeritemclicked", "headeritemselected",
    "categoryitemselected", "regenerate_cacheselection", "regenerate_restoreselection",
    "linkaction", "pathslot_getname", "pathslot_setname", "pathslot_getpath",
    "pathslot_setpath", "pathslot_getflags", "pathslot_setflags", "pathslot_isreadonly",
    "pathslot_isincludedincollective", "pathslot_getprefsize", "pathslot_addslot",
    "pathslot_removeslot", "pathslot_listpaths", "addfile", "addfilename", "addfiletype",
    "addpathname", "copyfolder", "makefolder", "addpackage", "serialize", "deserialize",
    "parentpatcher_changed", "releaseresources", "setazodtype", "getazodtype",
    "getdefaultpath", "getpathforfilekind", "clone"};

// The window commands, then the two that come after them.
const char *const commands[] = {
    "showprojectfolder", "showprojectinspector", "projectsearchpaths", "showopenactions",
    "consolidate", "snapshot", "deconsolidate", "savecoll", "dupeproject", "exportazod",
    "projectviewmode", "addnewfile", "addexistingfile", "showitemdetails", "reloadproject",
    "performsearch", "sidebarsearchbarenabler"};

// One message or command waiting to be added. name is kept as a pointer, not a copy, so the text
// must last until project_addmethods has run; a string literal does. types serves messages alone,
// as enabler serves commands.
struct Declared {
    const char *name;
    method m;
    method enabler;  // commands only
    int32_t types[3];
    bool command;
    // Set once the entry has been handed to the class, so the last pass of project_addmethods
    // takes just what the tables did not name.
    bool added;
};

// The vector is made on the first call, so it is ready however early another file declares
// something.
std::vector<Declared> &declared()
{
    static std::vector<Declared> all;
    return all;
}

void add_declared(t_class *c, Declared &d)
{
    if (d.added) return;
    d.added = true;
    if (d.command) {
        class_addcommand(c, d.m, d.enabler, nullptr, d.name);
    } else {
        class_addmethod(c, d.m, d.name, d.types[0], d.types[1], d.types[2], 0);
    }
}

void add_named(t_class *c, const char *name)
{
    // The whole list is walked: a name declared twice is added twice, in the order declared, and a
    // table name that was not declared adds nothing.
    for (Declared &d : declared()) {
        if (std::strcmp(d.name, name) == 0) add_declared(c, d);
    }
}

// Read by project_internsymbols alone. A symbol left out here still works, since gensym makes it
// on first use.
const char *const symbols[] = {
    "<none>", "project", ".", "patchers", "media", "code", "data", "externals", "other",
    "filtertext", "searchtext", "bootpath", "##azod##", "devpath", "##devicename##",
    "##currently_open_projects##", "zolzlib", "started", "projectrelativepath", "recursive",
    "includeincollective", "enabled", "toplevel", "singleton", "creationdate",
    "modificationdate", "viewrect", "autotoplevel", "autoorganize", "preferlocal",
    "hideprojectwindow", "showdependencies", "autolocalize", "browsertext", "contents",
    "layout", "searchpath", "detailsvisible", "azodtype", "devpathtype", "sortmode", "viewmode",
    "listener", "listenermessage", "linkaction"};

}  // namespace

void project_declaremethod(const char *name, method m, int32_t type0, int32_t type1,
                           int32_t type2) noexcept
{
    // Without memory the declaration is dropped and the class goes without that message; letting
    // the exception out of a noexcept function would end the program.
    try {
        declared().push_back({name, m, nullptr, {type0, type1, type2}, false, false});
    } catch (...) {
    }
}

void project_declarecommand(const char *name, method command, method enabler) noexcept
{
    try {
        declared().push_back({name, command, enabler, {0, 0, 0}, true, false});
    } catch (...) {
    }
}

// Run this after the files have made their declarations, and make none during it: a push_back
// could move the vector under the loops. The two tables fix the order, the third pass picks up
// entries they do not name, and clearing at the end keeps a second call from adding anything
// twice.
void project_addmethods(t_class *c) noexcept
{
    for (const char *name : for_code) add_named(c, name);
    for (const char *name : commands) add_named(c, name);
    for (Declared &d : declared()) add_declared(c, d);
    declared().clear();
}

t_atom_long project_alwaysenabled(t_object *, t_symbol *) noexcept
{
    return 1;
}

t_atom_long project_enabledwithfolder(t_object *x, t_symbol *) noexcept
{
    // The cast is unchecked, so this enabler suits project objects and no others.
    return project_has_path(reinterpret_cast<t_project *>(x)) ? 1 : 0;
}

void project_markmessages(t_class *c) noexcept
{
    t_symbol *undocumented = gensym("undocumented");
    for (const char *name : for_code) {
        t_object *method_object = class_getmethod_object(c, gensym(name));
        // A table name the class lacks is passed over, and so is a message already marked, which
        // makes a second run harmless.
        if (!method_object || object_attr_get(method_object, undocumented)) continue;
        t_atom one;
        atom_setlong(&one, 1);
        t_object *mark = attribute_new_atoms("undocumented", gensym("long"), 0, 1, &one);
        // The mark belongs to the method object once added; if adding fails it is still ours to
        // free.
        if (mark && object_addattr(method_object, mark) != ZOL_ERR_NONE) object_free(mark);
    }
}

void project_internsymbols(void) noexcept
{
    // The answer is dropped; the call is made for the entry it leaves in the symbol table.
    for (const char *name : symbols) gensym(name);
}

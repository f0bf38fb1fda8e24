// SPDX-License-Identifier: GPL-3.0-or-later
/* The marks and symbols of the project class. */
#include "browser/projects/projectinterface_internal.h"

#include "zol_atom.h"
#include "zol_attr.h"

namespace {

// The messages other code sends a project: none of them belongs on a reference page.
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

void project_markmessages(t_class *c) noexcept
{
    t_symbol *undocumented = gensym("undocumented");
    for (const char *name : for_code) {
        t_object *method_object = class_getmethod_object(c, gensym(name));
        if (!method_object || object_attr_get(method_object, undocumented)) continue;
        t_atom one;
        atom_setlong(&one, 1);
        t_object *mark = attribute_new_atoms("undocumented", gensym("long"), 0, 1, &one);
        if (mark && object_addattr(method_object, mark) != ZOL_ERR_NONE) object_free(mark);
    }
}

void project_internsymbols(void) noexcept
{
    for (const char *name : symbols) gensym(name);
}

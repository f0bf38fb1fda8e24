// SPDX-License-Identifier: GPL-3.0-or-later
/* The project object: made with object_new ("nobox", "project", name symbol, folder path id),
   registered in "nobox" under a unique name so that clients can attach to it, holding one item
   dictionary per category in its contents (browser/projects/projectcontents_internal.h). Its
   folder is the one given (0 for none, 0x7fff for a device project not yet placed); its default
   folder is the one of its kind (browser/projects/projectfolders_internal.h). "clone" (new
   name symbol, folder path id) copies the project's folder there under the new name and
   answers a new project for the copy, which the caller frees
   (browser/projects/projectexport_internal.h). "filewantsglobal" (file name) answers 1 when
   the item of that name, found ignoring case, uses its global copy; "setfilewantsglobal" (file
   name) makes it do so. A name with no item yet is remembered for those two, since the device
   collective tells its project before the project has items. No project has a window: "vis"
   and "unvis" do nothing. A device project lives inside its device file
   (browser/projects/projectdevice_internal.h). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_object.h"
#include "zol_sched.h"
#include "zol_systime.h"

ZOL_EXTERN_C_BEGIN

enum { ZOL_PROJECT_DEVICE_PATH = 0x7fff };  /* folder of a device project not yet placed */

/* The device types a project's "azodtype" holds, besides 0 for none. */
#define ZOL_PROJECT_DEVICE_AUDIO ZOL_FOURCC('a', 'a', 'a', 'a')
#define ZOL_PROJECT_DEVICE_MIDI ZOL_FOURCC('m', 'm', 'm', 'm')
#define ZOL_PROJECT_DEVICE_INSTRUMENT ZOL_FOURCC('i', 'i', 'i', 'i')

typedef struct project {
    t_object ob;
    t_symbol *name;            /* never null; also its folder's and (with ".zolproj") file's */
    t_atom_long path;          /* project folder: 0 none, ZOL_PROJECT_DEVICE_PATH, else a id */
    t_dictionary *contents;    /* category name -> dictionary of item name -> item; owned */
    t_object *view;            /* no project window exists: always null */
    t_object *window;          /* always null */
    char preferlocal;
    char autoorganize;         /* keep the folder organised */
    char autolocalize;         /* copy added files into the project folder */
    char closing;              /* set first when freed: watchers and changes are ignored */
    t_atom_long openitems;     /* documents of the project that are open */
    t_qelem *refreshqelem;     /* refreshes the view at idle time; owned */
    t_object *devicepatcher;   /* the device patcher of a device project, not owned */
    t_atom_long azodtype;      /* device type four-char code, 0 for none */
    t_atom_long devpathtype;   /* > 0: the device's development folder is the project folder */
    t_symbol *devpath;         /* development path, "." at first */
    t_hashtab *wantsglobal;    /* names told "setfilewantsglobal" before their item; owned */
    struct projectfolded *folded;  /* lower-case name -> counts per category; owned */
    t_atom_long removals;      /* entries taken out of the contents so far: walks check it */
    t_linklist *searchpaths;   /* the search-path slots in order, as memory blocks; owned */
    t_object *pathcache;       /* look-up cache over the enabled slots' folders; owned */
    char searchpathsdirty;     /* the slots were edited since the cache was built */
    t_object *searchpathswindow; /* the search-path editor pointed at the project; owned */
    t_sysdatetime creationdate;      /* local date and time */
    t_sysdatetime modificationdate;  /* local date and time */
    char savedautoorganize;    /* autoorganize to restore when the development path goes */
    char hideprojectwindow;
    char showdependencies;
    char detailsvisible;
    char noautoopen;           /* top-level documents stay closed while the project loads */
    char readonly;             /* the device is read only */
    char viewmode;             /* 0 nested, else flat */
    char unreadable;           /* the file did not read: saving would lose it, so is refused */
    char opened;               /* some document of the project was opened */
    t_atom_long sortmode;      /* 0 manual, 1 ascending, 2 descending */
    double viewrect[4];        /* x, y, width, height of the project window */
    t_symbol *browsertext;     /* never null */
    t_dictionary *unknown;     /* top-level keys of the file this version does not know: written
                                  back as read; owned, null when none */
    t_qelem *reloadqelem;      /* reopens the project from its file at idle time; owned */
    int16_t pluginvol;         /* folder of the plug-in volume the project came from, or 0 */
    t_object *watchers[6];     /* the organising scan's folder watchers; owned, null when none */
    int16_t devicevol;         /* folder the device patcher was loaded from, or 0 */
    int16_t devpathid;         /* the development folder once resolved, else 0 */
} t_project;

/* Bits of the constructor's flags. */
enum { ZOL_PROJECT_NOAUTOOPEN = 1 };

/* Registers the class (and the categories); later calls do nothing. */
ZOL_INTERNAL void project_initclass(void) ZOL_NOEXCEPT;
/* Quit, after the open projects are freed: deletes the default folders that hold nothing,
   forgets them and frees the categories. */
ZOL_INTERNAL void project_cleanupall(void) ZOL_NOEXCEPT;
/* Frees the project at idle time and opens its file again. */
ZOL_INTERNAL void project_reload(t_project *x) ZOL_NOEXCEPT;
/* x as a project when it is a live object of class "project", else null. */
ZOL_INTERNAL t_project *project_cast(t_object *x) ZOL_NOEXCEPT;
/* A device project: its device patcher is marked "##azod##" or is held by a device owner
   (an object of class "stageowner" under "##plugdevice##"); before a patcher is attached, a
   project made for the unplaced device folder. */
ZOL_INTERNAL int32_t project_isdevice(const t_project *x) ZOL_NOEXCEPT;
/* Refreshes the project's view now (nothing while it has none). */
ZOL_INTERNAL void project_refreshview(t_project *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

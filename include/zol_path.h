// SPDX-License-Identifier: GPL-3.0-or-later
/* Paths: folders named by 16-bit path identifiers, full names of items in them, and finding a
   file by name along the search path. A folder gets its identifier (negative) the first time it
   is named and keeps it for the life of the process; 0 is the default path. Full names are
   absolute Linux names ("/home/a/x.zolpat"), compared exactly; looking an item up in a folder
   tries its exact name, then a match that ignores the case of ASCII letters. Name buffers hold
   ZOL_PATH_MAX bytes. */
#pragma once

#ifndef __cplusplus
#include <uchar.h>
#endif

#include "zol_atom.h"
#include "zol_fileformat.h"
#include "zol_object.h"
#include "zol_sysfile.h"

ZOL_EXTERN_C_BEGIN

enum { ZOL_PATH_MAX = 2048 };  /* bytes of a name buffer, its NUL included */

/* Flags of locatefile_search */
#define ZOL_LOCATE_NO_COLLECTIVES 0x1  /* do not look into open collectives */
#define ZOL_LOCATE_COLLECTIVE_ONLY 0x2 /* do not search folders on disk */
#define ZOL_LOCATE_NO_CONTEXT 0x8      /* not the caller's patcher folder nor the default path */

/* The full name of item name in folder path into out; an empty name gives the folder's own
   name. With check nonzero the item must exist, and out then spells it as stored on disk.
   0, or -1 for an unknown path or a missing item. Any thread. */
ZOL_API int16_t path_topotentialname(int16_t path, const char *name, char *out,
                                     int16_t check) ZOL_NOEXCEPT;
/* path_topotentialname with check. */
ZOL_API int16_t path_topathname(int16_t path, const char *name, char *out) ZOL_NOEXCEPT;
/* The folder of an existing full name and the item's name in it: for a file its folder and
   last name component, for a folder the folder itself and the empty name. out_name (may be
   null) holds ZOL_PATH_MAX bytes. 0, or -1 when the name does not exist. Any thread. */
ZOL_API int16_t path_frompathname(const char *fullname, int16_t *out_path,
                                  char *out_name) ZOL_NOEXCEPT;
/* Rewrites name in place to Unicode NFC when it holds bytes beyond ASCII; a name that is not
   UTF-8, or whose normal form would not fit in ZOL_PATH_MAX bytes, stays as it is. */
ZOL_API void path_normalizename(char *name) ZOL_NOEXCEPT;

/* Conforms any spelling of a name to one style and type. Styles: 2 colon (':'), 3 slash
   ('/'), 4 backslash ('\\'); 0, 1 (native: slash on Linux) and any other number are 3. Types:
   0 restyle only; 1, 3, 5 absolute; 2 relative to the application folder ("./"); 4 to the
   support folder ("Q58:"); 6 to the Desktop ("Desktop:"); 7 to the home folder ("~"); 8 to the
   temporary folder ("Tempfolder:"); 9 to the user's data folder ("Userzol:"); 10 the best of
   11, 4, 7, 2 and 1; 11 the plug-in information volumes ("Q58_AU:", "Q58_VST3:", "Q58_VST:");
   other types as 0. "Package:/<name>/" names a package's folder. The root is written "/",
   "\\" or ":/" by style. destination holds ZOL_PATH_MAX bytes; longer names are cut to 2047
   bytes. 0, or -1 with an empty destination for a null or empty source, a special folder that
   does not exist, or a name outside the folder the type asks for. Any thread. */
ZOL_API int16_t path_nameconform(const char *source, char *destination, int32_t style,
                                 int32_t type) ZOL_NOEXCEPT;
/* Removes "." components of name and resolves ".." in place; ".." at the root stays there. */
ZOL_API void path_dotsnormalize(char *name, char separator) ZOL_NOEXCEPT;
/* The style of a name by its first separator (3 for ":/", 4 for ":\\", 2 for another ':', 4
   for '\\', 3 for '/'), -1 when it has none; path_getseparator gives the character, 0 for
   none. */
ZOL_API int32_t path_getstyle(const char *name) ZOL_NOEXCEPT;
ZOL_API char path_getseparator(const char *name) ZOL_NOEXCEPT;
/* Nonzero for an application-relative name: *kind (may be null) 1 for ":...", 2 for "./...",
   else 0. */
ZOL_API int32_t path_nameisrelative(const char *name, int32_t *kind) ZOL_NOEXCEPT;
/* Splits at the last separator before the last character: folder and file (one trailing
   separator removed); without one the whole name (less a trailing separator) is the folder and
   the file is empty. Both outputs hold ZOL_PATH_MAX bytes. 0, or -1 for a null pointer. */
ZOL_API int16_t path_splitnames(const char *fullname, char *folder, char *file) ZOL_NOEXCEPT;
/* The text after the last separator, a trailing separator ignored (path_lastcomponent) or not
   (path_basename_copy), into out (ZOL_PATH_MAX bytes). */
ZOL_API void path_lastcomponent(const char *name, char *out) ZOL_NOEXCEPT;
ZOL_API void path_basename_copy(const char *name, char *out) ZOL_NOEXCEPT;
/* Separators as "&#47;", "&#58;" and "&#92;", and back (any "&#<decimal>;" of a byte);
   blanks as "%20". out holds ZOL_PATH_MAX bytes; the text is cut before what would not fit. */
ZOL_API void path_entityencode(const char *text, char *out) ZOL_NOEXCEPT;
ZOL_API void path_entitydecode(const char *text, char *out) ZOL_NOEXCEPT;
ZOL_API void path_urlblanks(const char *text, char *out) ZOL_NOEXCEPT;

/* A "file://" address (ZOL_PATH_MAX bytes) for a file found by name as locatefile_extended
   finds it (the collective of the patcher being loaded, a current project, the search path):
   its full name with blanks as %20, then the name's query and fragment ("?..." "#...")
   unchanged. 0, or -1 with an empty out when the file is not found or has no name on disk
   (an entry inside a collective file). Main thread. */
ZOL_API int16_t path_tofileurl(const char *name, char *out) ZOL_NOEXCEPT;
/* path_topotentialname without check, cut to 511 bytes: out holds 512 bytes. */
ZOL_API int16_t path_toabsolutesystempath(int16_t path, const char *name,
                                          char *out) ZOL_NOEXCEPT;
/* path_frompathname; for a name that does not exist, its folder (which must) and last
   component. */
ZOL_API int16_t path_frompotentialpathname(const char *fullname, int16_t *out_path,
                                           char *out_name) ZOL_NOEXCEPT;
/* The existing item's full name as a new UTF-16 block (freed with sysmem_freeptr) and its
   length in units; 0 or -1. */
ZOL_API int16_t path_topotentialunicodename(int16_t path, const char *name, char16_t **out,
                                            int32_t *length) ZOL_NOEXCEPT;
/* path_frompathname (exists nonzero) or path_frompotentialpathname of a UTF-16 name. */
ZOL_API int16_t path_fromunicodepathname(const char16_t *name, int16_t *out_path,
                                         char *out_name, int32_t exists) ZOL_NOEXCEPT;

/* The folder's own name (ZOL_PATH_MAX bytes) and the folder holding it; -1 for an unknown
   path or the root (whose name comes out empty). Any thread. */
ZOL_API int16_t path_getname(int16_t path, char *name, int16_t *parent) ZOL_NOEXCEPT;
/* The existing subfolder name of folder path (a bundle folder counts as a folder), its id made
   when it has none yet; 0 or -1 (nothing written). Any thread. path_getpath is its other name. */
ZOL_API int16_t path_subfolder(int16_t path, const char *name, int16_t *out) ZOL_NOEXCEPT;
ZOL_API int16_t path_getpath(int16_t path, const char *name, int16_t *out) ZOL_NOEXCEPT;
/* path_frompathname by its other name. */
ZOL_API int16_t path_splitfullpath(const char *fullname, int16_t *out_path,
                                   char *out_name) ZOL_NOEXCEPT;
/* 1 when folder a is folder b or lies inside it, else 0 (also for 0 or an unknown path). */
ZOL_API int16_t path_inpath(int16_t a, int16_t b) ZOL_NOEXCEPT;
/* The default path: the first folder of the default list, 0 when it is empty. */
ZOL_API int16_t path_getdefault(void) ZOL_NOEXCEPT;
/* The first folder locatefilelist looks in: the default path, else the search list's first
   folder; 0 when both lists are empty. Main thread. */
ZOL_API int16_t path_getfirstsearchpath(void) ZOL_NOEXCEPT;
/* Makes folder path (and, when recursive, every folder inside it) the default list. Does
   nothing for a path that is not negative, while a project is current, or during start-up.
   Main thread. */
ZOL_API void path_setdefault(int16_t path, int32_t recursive) ZOL_NOEXCEPT;
/* Makes the default list the one folder path (negative), without those checks. Main thread. */
ZOL_API void path_setdefault_plain(int16_t path) ZOL_NOEXCEPT;

/* The search list and the named lists. Folders are listed once each, in the order they were
   added; a folder added with its subfolders brings in every folder below it (depth first, in
   name order; names starting with '.' and "node_modules" never), and leaves with them. List
   numbers: 0 (or 2) the start-up list, 1 the search list, 3 the help list. Main thread. */

/* Adds folder path to the search list, with its subfolders when recursive; with a nonzero slot
   also records it in that search-path slot. */
ZOL_API void path_addpath(int16_t path, int32_t recursive, int32_t slot) ZOL_NOEXCEPT;
/* Takes folder path and everything that came in with it off the search list. */
ZOL_API void path_removepath(int16_t path) ZOL_NOEXCEPT;
/* Adds the folder of an existing full name (a file's folder for a file) to list 0, 1 or 3.
   0 when the folder is on that list afterwards, -1 otherwise. */
ZOL_API int16_t path_addnamed(int32_t list, const char *fullname, int32_t recursive) ZOL_NOEXCEPT;
/* Takes the folder of fullname off the search list: 0, or -1 when there is no such folder. */
ZOL_API int16_t path_removenamed(const char *fullname) ZOL_NOEXCEPT;
/* Adds the existing folder name (any style) to list 0, 1, 2 or 3: 0, or -1 when it names no
   folder or no list. */
ZOL_API int16_t path_buildfromname(int32_t list, t_symbol *name, int32_t recursive) ZOL_NOEXCEPT;
/* Accepted; lists are never written. */
ZOL_API void path_setpermanent(void) ZOL_NOEXCEPT;
/* Posts " %s" with the full name of the "zol-startup" folder, or " <no named path>". */
ZOL_API void path_post_startupfolder(void) ZOL_NOEXCEPT;

/* The user's search-path slots (numbered from 1) and the help path. Kind 1 is a slot, 3 the
   help path, 0 the start-up folder's name. path_setprefstring stores path (conformed, or
   "<none>"), label and flags in slot index (below 1: the first empty slot, the table growing
   by 10 when none is; above the count: the table grows to it); save is not used.
   path_getprefstring gives the conformed path of a slot (an index below 1 reads slot 1, above
   the count the last): 0, or 1 when it is "<none>", but 0 for an empty slot; -1 when it cannot
   be conformed (posted). */
ZOL_API void path_setprefstring(int32_t kind, int32_t index, t_symbol *path, uint32_t flags,
                                t_symbol *label, int32_t save) ZOL_NOEXCEPT;
ZOL_API int16_t path_getprefstring(int32_t kind, int32_t index, t_symbol **out) ZOL_NOEXCEPT;

/* The user's search-path slots as the file preferences window edits them. A slot number below
   1 means slot 1 and one past the table its last slot; without a table every slot reads path
   and label "<none>" and flags 0. Flags: 0x1 search the subfolders, 0x100 embed the folder in
   collectives. path_slotcount: the number of the last slot whose path or label is set, else 1.
   Slots 1 to 4 are read-only. path_slotget: the path conformed (a failure is posted), label,
   flags; outputs may be null. path_slotsetpath and path_slotsetflags take the old folder off
   the search list and put the new one on (with its subfolders while bit 0x1 is set): 0, or the
   lookup's failure code when the folder cannot be found (the slot keeps the new value).
   path_slotadd sets slot to "<none>", subfolders, label "userpath_<slot>". path_slotremove
   takes the slot's folder off the search list; the last used slot (count) is emptied and 1 is
   returned, any other keeps label and flags with the path "<none>" and 0 is returned.
   path_slotlist: the search list's full names, one a line (free with sysmem_freehandle), or
   null. Main thread. */
ZOL_API int32_t path_slotcount(void) ZOL_NOEXCEPT;
ZOL_API int32_t path_slotisreadonly(int32_t slot) ZOL_NOEXCEPT;
ZOL_API void path_slotget(int32_t slot, t_symbol **path, t_symbol **label,
                          uint32_t *flags) ZOL_NOEXCEPT;
ZOL_API void path_slotsetlabel(int32_t slot, t_symbol *label) ZOL_NOEXCEPT;
ZOL_API int16_t path_slotsetpath(int32_t slot, t_symbol *path) ZOL_NOEXCEPT;
ZOL_API int16_t path_slotsetflags(int32_t slot, uint32_t flags) ZOL_NOEXCEPT;
ZOL_API void path_slotadd(int32_t slot) ZOL_NOEXCEPT;
ZOL_API int32_t path_slotremove(int32_t slot, int32_t count) ZOL_NOEXCEPT;
ZOL_API t_handle path_slotlist(void) ZOL_NOEXCEPT;

/* Single files: a file made findable by its full name although its folder is not on the search
   list. pathcache_addfile: only a file of an unmanaged folder (not cached, not in the user's or
   the shared runtime folder, not a project's); 0 when added, else -1. pathcache_removefile:
   forgets a file added so (a file of a cached folder that was not added so stays); 0 when the
   cache let it go, else -1. */
ZOL_API int16_t pathcache_addfile(const char *fullname) ZOL_NOEXCEPT;
ZOL_API int16_t pathcache_removefile(const char *fullname) ZOL_NOEXCEPT;
/* 1 when folder path is one of the search list's folders (those the fast cache holds, when
   there is one), else 0. */
ZOL_API int32_t pathcache_hassearchfolder(int16_t path) ZOL_NOEXCEPT;
/* pathcache_addfile for each symbol or string object of the atoms: how many were added. */
ZOL_API int32_t path_addfiles(int32_t ac, const t_atom *av) ZOL_NOEXCEPT;
ZOL_API void path_removefiles(int32_t ac, const t_atom *av) ZOL_NOEXCEPT;
/* Each symbol naming an unmanaged folder joins the search list with its subfolders and the
   first empty slot, labelled with its last name component: how many. 0 without a fast cache. */
ZOL_API int32_t path_addfolders(int32_t ac, const t_atom *av) ZOL_NOEXCEPT;

/* File lookup. Names are in buffers of ZOL_PATH_MAX bytes that a lookup may rewrite with the
   name as found (on disk, with the suffix it was found with); names of 2048 bytes or more are
   never found. A type list is count four-char codes; a count of 0 or less accepts every type.
   The lookups answer 0 when found and 1 when not (the name then as it was given), unless they
   say otherwise. They read the path lists and the disk: main thread. */

/* What a lookup tells of one item. */
typedef struct extfileinfo {
    t_fourcc type;     /* 'fold' for a folder, a bundle's own type, else the format table's */
    t_fourcc creator;  /* 0 for files on disk */
    uint32_t reserved; /* not written */
    uint32_t flags;    /* ZOL_EXTFILEINFO_ bits */
} t_extfileinfo;

#define ZOL_EXTFILEINFO_ALIAS 0x1  /* followed to its target's folder; never on this platform */
#define ZOL_EXTFILEINFO_FOLDER 0x2

/* The whole search: a name with folders that exists as given; the open collectives; the
   folder of the calling patcher and the default list; the fast cache (or, with the slow search
   switched on, every search-list folder); for a collective-only lookup the application's own
   folders. A name with folders that does not exist as given is looked for by its last
   component in the collectives only. *out_path and *out_type are set when found. */
ZOL_API int16_t locatefile_search(char *name, int16_t *out_path, t_fourcc *out_type,
                                  const t_fourcc *types, int16_t count,
                                  int32_t flags) ZOL_NOEXCEPT;
/* Normalises name; asks the collective of the patcher being loaded, then the current project
   alone when there is one (-1 when it does not find it), else locatefile_search without
   flags. */
ZOL_API int16_t locatefile_extended(char *name, int16_t *out_path, t_fourcc *out_type,
                                    const t_fourcc *types, int16_t count) ZOL_NOEXCEPT;
/* Normalises name; unless collective-only, a current project answers alone (0 or -1); else
   locatefile_search with flags. */
ZOL_API int16_t locatefile_withflags(char *name, int16_t *out_path, t_fourcc *out_type,
                                     const t_fourcc *types, int16_t count,
                                     int32_t flags) ZOL_NOEXCEPT;
/* A patcher document ('zolb' or 'TEXT') in the collectives, the default list, then the search
   list; *binary (may be null) is 1 for 'zolb'. */
ZOL_API int16_t locatefile(char *name, int16_t *out_path, int16_t *binary) ZOL_NOEXCEPT;
/* One type and one creator (0: any) in the collectives, the default list and the search list. */
ZOL_API int16_t locatefiletype(char *name, int16_t *out_path, t_fourcc type,
                               t_fourcc creator) ZOL_NOEXCEPT;
/* The default list, then the search list, entry by entry; no cache, no suffixes. */
ZOL_API int16_t locatefilelist(char *name, int16_t *out_path, t_fourcc *out_type,
                               const t_fourcc *types, int16_t count) ZOL_NOEXCEPT;
/* The full name (slash style) of a file located by name, else of a search-list folder of that
   name, else of the existing full name itself. 0; 1 when nothing fits; -1 for a file found in
   a collective or a name that cannot be formed. */
ZOL_API int16_t path_pathresolve(t_symbol **out, t_symbol *name, const t_fourcc *types,
                                 int16_t count) ZOL_NOEXCEPT;
/* The folder where the file (name, path) would be found now, when that is another folder or
   another name; 0 when it is not found or found as it was. Collectives are not asked. */
ZOL_API int16_t updatepath_pathhaschanged(const char *name, int16_t path) ZOL_NOEXCEPT;

/* Names with folders: name (ZOL_PATH_MAX bytes, relative to path, or a full name for path 0)
   must exist. For a file (or a bundle folder with bundles_as_files nonzero) *out_path is its
   folder and name becomes its last component; for a folder, the folder itself and the empty
   name. 0 or -1. path_resolvefile treats bundles as files. */
ZOL_API int16_t path_parentandname(char *name, int16_t path, int16_t *out_path,
                                   int32_t bundles_as_files) ZOL_NOEXCEPT;
ZOL_API int16_t path_resolvefile(char *name, int16_t path, int16_t *out_path) ZOL_NOEXCEPT;
/* A name that starts with ':', "./" or ".\\" or holds a separator, found as it is when it exists
   with an accepted type. 0 or -1. */
ZOL_API int16_t locatefile_fullpath(char *name, int16_t *out_path, t_fourcc *out_type,
                                    const t_fourcc *types, int16_t count) ZOL_NOEXCEPT;

/* The item name of folder path (the folder itself for an empty name; a positive path asks the
   collective of that volume): with types, its type as the format table chooses among them
   (content sniffed with sniff nonzero). 0 when it exists, else -1. */
ZOL_API int16_t path_extendedfileinfo(const char *name, int16_t path, t_extfileinfo *info,
                                      const t_fourcc *types, int16_t count,
                                      int32_t sniff) ZOL_NOEXCEPT;
/* path_extendedfileinfo without types and without sniffing. */
ZOL_API int16_t path_fileinfo(const char *name, int16_t path, t_extfileinfo *info) ZOL_NOEXCEPT;
/* The type of a patcher file among 'zolb', 'TEXT' and 'QubX'. 0 or -1. */
ZOL_API int16_t path_getpatchertype(const char *name, int16_t path, t_fourcc *type) ZOL_NOEXCEPT;

/* Folders by name. nameinpath: the first search-list folder whose own name is name, letter
   case counting; path_nameinpath: the same among path itself and the folders found inside it.
   path_sysnameinpath: the support folder's subfolder name, the application folder's, a folder
   name in or directly below the support folder's "support", then nameinpath. 0 or -1. */
ZOL_API int16_t nameinpath(const char *name, int16_t *out_path) ZOL_NOEXCEPT;
ZOL_API int16_t path_nameinpath(const char *name, int16_t path, int16_t *out_path) ZOL_NOEXCEPT;
ZOL_API int16_t path_sysnameinpath(const char *name, int16_t *out_path) ZOL_NOEXCEPT;
/* path_parentandname in folder path, else in each folder inside it, depth first in listing
   order. 0 or -1. */
ZOL_API int16_t path_lookup_recursive(char *name, int16_t path, int16_t *out_path) ZOL_NOEXCEPT;
/* Writes "transform-defaults.json" into name (ZOL_PATH_MAX bytes) and finds it along the
   default list, then the search list. 0 or 1. */
ZOL_API int16_t locate_transformdefaults(char *name, int16_t *out_path) ZOL_NOEXCEPT;
/* The folder and name (ZOL_PATH_MAX bytes) of the open collective of volume. 0, or -1 when no
   collective has that volume. */
ZOL_API int16_t path_collpathnamefrompath(int16_t volume, int16_t *out_path,
                                          char *out_name) ZOL_NOEXCEPT;
/* The folders a lookup from the calling context searches first (the collective of the patcher
   being built, or the current project's): their number, and a new block of them in *paths
   that the caller frees with sysmem_freeptr (null when the number is 0). */
ZOL_API int32_t path_getsearchpath_forcontext(int32_t *count, int16_t **paths) ZOL_NOEXCEPT;

/* Opening files by name in a folder (a full name starting with "/" is taken as it is). Each
   answers 0 with the record in *out, or the error code with *out null (also the thread's last
   file error). Permission: 1 read, 2 write, 3 read and write, any other read; the file must
   exist. path_createsysfile opens for reading and writing, making the file when missing and
   keeping the contents of an existing one (the caller sets its end). The type is not used. */
ZOL_API int16_t path_opensysfile(const char *name, int16_t path, t_sysfile **out,
                                 int16_t permission) ZOL_NOEXCEPT;
ZOL_API int16_t path_createsysfile(const char *name, int16_t path, t_fourcc type,
                                   t_sysfile **out) ZOL_NOEXCEPT;
/* Deletes the file name: 0 or the error code. */
ZOL_API int16_t path_deletefile(const char *name, int16_t path) ZOL_NOEXCEPT;
/* Puts the just-written file tempname (beside name, in the same folder) in place of name in
   one step, so name is either its old self or the whole new file. Posts "%s: error %d renaming
   file" (or "creating file" when name cannot be made) on failure, leaving tempname. 0 or the
   error code. The type is not used. Main thread. */
ZOL_API int16_t path_replacefile(const char *name, int16_t path, const char *tempname,
                                 t_fourcc type) ZOL_NOEXCEPT;
/* Many files saved at once into few folders (thousands of small files written in one go):
   between path_savebatch_begin and path_savebatch_end on one thread, each folder is read once
   for the temporaries that cut-off saves left in it, not once per save. Pairs nest. */
ZOL_API void path_savebatch_begin(void) ZOL_NOEXCEPT;
ZOL_API void path_savebatch_end(void) ZOL_NOEXCEPT;

/* A snapshot of a folder's items, sorted by name ignoring letter case; its layout is private. */
typedef struct folderlist t_folderlist;

/* Flags of path_foldernextfile */
#define ZOL_FOLDERNEXT_BUNDLE_AS_FOLDER 0x1 /* a bundle folder's type is 'fold' */
#define ZOL_FOLDERNEXT_SNIFF 0x2            /* type files by content when the suffix can't */

/* Lists folder path (0: the default path): every item but ".DS_Store", dot-files included,
   sorted by name ignoring ASCII case. Null for a collective, an unknown folder or one that
   cannot be read. Freed with path_closefolder; belongs to the opening thread. */
ZOL_API t_folderlist *path_openfolder(int16_t path) ZOL_NOEXCEPT;
/* The next item: its name into name (ZOL_PATH_MAX bytes) and, when type is given, its type
   ('fold' for a folder, a bundle's own type unless flags asks for 'fold', the format table's for
   a file, 0 when none). 1 while items remain, 0 at the end. */
ZOL_API int16_t path_foldernextfile(t_folderlist *listing, t_fourcc *type, char *name,
                                    int16_t flags) ZOL_NOEXCEPT;
ZOL_API void path_closefolder(t_folderlist *listing) ZOL_NOEXCEPT;

/* 1 when the item exists (with path 0 a full name), else 0. */
ZOL_API int16_t path_exists(int16_t path, const char *name) ZOL_NOEXCEPT;
/* 1 when the item exists and is a folder, and with plainonly nonzero not a bundle folder (a
   ".zxb" folder, or one whose suffix the format table flags ZOL_FILEFORMAT_BUNDLE). */
ZOL_API int16_t path_isfolder(int16_t path, const char *name, int16_t plainonly) ZOL_NOEXCEPT;
/* 1 when folder path holds nothing but files whose names begin with '.', at any depth
   (bundles and dot-folders are looked into); a folder that cannot be listed counts as empty.
   Folders reached again through links are not walked twice. */
ZOL_API int16_t path_isfolderempty(int16_t path) ZOL_NOEXCEPT;

/* File and folder operations by folder and item name (an item may lie further down, "sub/x").
   Each answers 0, or -1 on failure, unless it says otherwise. Any thread; two threads working
   on the same items are not coordinated. */

/* Moves item name of path to newname in the same folder. */
ZOL_API int16_t path_renamefile(const char *name, int16_t path,
                                const char *newname) ZOL_NOEXCEPT;
/* Moves path/name to newpath/newname (also across file systems); nothing happens and the
   answer is 0 without a new name. */
ZOL_API int16_t path_movefile(int16_t path, const char *name, int16_t newpath,
                              const char *newname) ZOL_NOEXCEPT;
/* Copies the file name of folder path into the temporary folder under a new unique name that
   keeps the suffix, and records the copy for deletion at quit. 0 with *newpath and newname
   (ZOL_PATH_MAX bytes) set, or -1; *newpath is the temporary folder's id in every case. */
ZOL_API int16_t path_copytotempfile(int16_t path, const char *name, int16_t *newpath,
                                    char *newname) ZOL_NOEXCEPT;
/* Copies path/name over newpath/newname, replacing it whole or not at all; nothing happens
   and the answer is 0 without a new name. */
ZOL_API int16_t path_copyfile(int16_t path, const char *name, int16_t newpath,
                              const char *newname) ZOL_NOEXCEPT;
/* Deletes folder path with everything in it (name null or empty), or its item name with
   everything in it. A name that would reach outside the folder (absolute, "..", through a
   link) is refused; the root is never deleted. Links inside are removed, not followed. */
ZOL_API int16_t path_deletetree(int16_t path, const char *name) ZOL_NOEXCEPT;
/* Makes folder name in path and writes its id. An existing folder of that name is kept
   (replace 0) or deleted with its contents and made anew (replace 1). */
ZOL_API int16_t path_createfolder(int16_t path, const char *name,
                                  int16_t *newpath) ZOL_NOEXCEPT;
ZOL_API int16_t path_createfolder_flags(int16_t path, const char *name, int16_t *newpath,
                                        int32_t replace) ZOL_NOEXCEPT;
/* Copies folder source into destination/name: without recursive a fresh folder (an existing
   one is replaced) holding the source's files; with recursive path_copyfoldercontents. */
ZOL_API int16_t path_copyfolder(int16_t source, int16_t destination, const char *name,
                                int32_t recursive, int16_t *newpath) ZOL_NOEXCEPT;
/* path_copyfolder, where merge 1 keeps an existing destination and copies into it, and items
   named by one of the count excluded atoms (symbols or string objects, compared exactly) are
   left out at every depth. Recursive with merge 0 and no excluded atoms is
   path_copyfoldercontents. A folder met again (a link loop, or the copy inside its source) is
   not copied twice. */
ZOL_API int16_t path_copytree(int16_t source, int16_t destination, const char *name,
                              int32_t recursive, int16_t *newpath, int32_t merge,
                              const t_atom *excluded, t_atom_long count) ZOL_NOEXCEPT;
/* Everything in folder source copied into destination/name, made when missing and merged
   into when there. 0, or 1 on failure. */
ZOL_API int16_t path_copyfoldercontents(int16_t source, int16_t destination, const char *name,
                                        int16_t *newpath) ZOL_NOEXCEPT;

/* Dates are seconds since 1 January 1904, 00:00 UTC. For an empty or null name the folder
   path itself is asked. Outputs are 0 on failure. */
ZOL_API int16_t path_getfilemoddate(const char *name, int16_t path,
                                    uint64_t *date) ZOL_NOEXCEPT;
ZOL_API int16_t path_getfilecreationdate(const char *name, int16_t path,
                                         uint64_t *date) ZOL_NOEXCEPT;
ZOL_API int16_t path_getmoddate(int16_t path, uint64_t *date) ZOL_NOEXCEPT;
ZOL_API int16_t path_getfilesize(const char *name, int16_t path, uint64_t *size) ZOL_NOEXCEPT;
/* Modification date and size in one query; the third and fifth arguments are not used. */
ZOL_API int16_t path_filesizedate(const char *name, int16_t path, void *unused1, uint64_t *date,
                                  void *unused2, uint64_t *size) ZOL_NOEXCEPT;
/* Sets the modification date of a file or folder. */
ZOL_API int16_t path_setfilemoddate(const char *name, int16_t path, uint64_t date) ZOL_NOEXCEPT;
/* 0 when the item exists, else -1; it changes nothing. */
ZOL_API int16_t path_setfileinfo(const char *name, int16_t path, const void *info) ZOL_NOEXCEPT;

/* Resource files do not exist here: each answers -1 (outputs null), path_fileisresource 0. */
ZOL_API int16_t path_infoforopensysfile(t_sysfile *file, void *info) ZOL_NOEXCEPT;
ZOL_API int16_t path_openresfile(const char *name, int16_t path) ZOL_NOEXCEPT;
ZOL_API int16_t path_openressysfile(const char *name, int16_t path, t_sysfile **out,
                                    int16_t permission) ZOL_NOEXCEPT;
ZOL_API int16_t path_createressysfile(const char *name, int16_t path, t_fourcc type,
                                      t_sysfile **out) ZOL_NOEXCEPT;
ZOL_API int16_t path_fileisresource(const char *name, int16_t path) ZOL_NOEXCEPT;

/* Puts folder in front of the process's PATH: "folder:old", or "folder:" when PATH was not
   set. Any thread; the environment itself is not locked. */
ZOL_API void path_prependtoenvpath(const char *folder) ZOL_NOEXCEPT;

/* The key (four characters; 0: none) under which the next open or save dialog remembers its
   folder: a save dialog with no other start folder opens in the key's folder, and either
   dialog, chosen or cancelled, keeps its chosen folder for the key and forgets the key. The
   symbol "dialog_setkey" is bound to this function from start-up. Main thread. */
ZOL_API void dialog_setkey(t_fourcc key) ZOL_NOEXCEPT;

/* The save dialog: proposes name (ZOL_PATH_MAX bytes) for the first of the count types in
   typelist; on a choice, name, *path and *type hold it. 0 for a choice, 1 for cancel and
   while dialogs are suppressed. Main thread. */
ZOL_API int16_t saveasdialog_extended(char *name, int16_t *path, t_fourcc *type,
                                      t_fourcc *typelist, int16_t count) ZOL_NOEXCEPT;
/* The open-file dialog, offering files of the count types in typelist (0: every file); on a
   choice, name (ZOL_PATH_MAX bytes), *path and *type hold it (type 0 when none is known). 0 for
   a choice, 1 for cancel, failure and while dialogs are suppressed. Main thread. */
ZOL_API int16_t open_dialog(char *name, int16_t *path, t_fourcc *type, t_fourcc *typelist,
                            int16_t count) ZOL_NOEXCEPT;
struct linklist;

/* One item chosen in the several-item open dialog (a sysmem_newptrclear block). */
typedef struct opendialog_item {
    int16_t path;    /* folder of the item; 0 when it could not be placed */
    char name[512];  /* file name */
    t_fourcc type;   /* file type; 0 when unknown */
} t_opendialog_item;

/* The open dialog for one or more files or a folder. flags: 0x20 picks a folder instead of
   files, 0x2 allows several items; other bits and the other arguments are ignored. 0 when an
   item was chosen, with *items a new list of t_opendialog_item blocks in the dialog's order (an
   item whose name does not convert stays all zero) that the caller frees with object_free;
   -1 for cancel, failure and while dialogs are suppressed, *items then untouched. Main
   thread. */
ZOL_API int32_t open_dialog_multiselect(void *unused1, void *unused2, struct linklist **items,
                                        void *unused4, void *unused5, void *unused6,
                                        int32_t flags) ZOL_NOEXCEPT;
/* The folder dialog: 0 with the chosen folder in *path; -1 with *path 0 when cancelled; 1
   while dialogs are suppressed. Main thread. */
ZOL_API int16_t getfolder(int16_t *path) ZOL_NOEXCEPT;
/* The save dialog for text, or with binary (in and out) for a binary patcher and text,
   preferring the binary one while *binary is nonzero. 1 as saveasdialog_extended; else 0, and
   with binary 2 when the chosen name is a binary patcher's. Main thread. */
ZOL_API int16_t saveas_dialog(char *name, int16_t *path, int16_t *binary) ZOL_NOEXCEPT;
/* The type the next save dialog starts on (once); 0: none. Main thread. */
ZOL_API void saveas_setselectedtype(t_fourcc type) ZOL_NOEXCEPT;
/* The title of the open or save dialogs from now on (a copy; null: the dialog's own). The
   message setters keep a copy that the dialogs do not show. The automatic extension is the
   dialog's own; its setter does nothing. Main thread. */
ZOL_API void open_promptset(const char *title) ZOL_NOEXCEPT;
ZOL_API void saveas_promptset(const char *title) ZOL_NOEXCEPT;
ZOL_API void open_messageset(const char *message) ZOL_NOEXCEPT;
ZOL_API void saveas_messageset(const char *message) ZOL_NOEXCEPT;
ZOL_API void saveas_autoextension(int32_t on) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

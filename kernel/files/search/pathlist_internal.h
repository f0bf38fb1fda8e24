// SPDX-License-Identifier: GPL-3.0-or-later
/* The path lists inside the path layer: ordered lists of folders that remember which folder
   brought each entry in and from which parent it was found. The search list is where files
   are found by name; the default list's first folder is the default path (0). Lists are
   changed and read on the main thread only, so they take no lock. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

typedef struct pathlist_node {
    int16_t id;                 /* the folder */
    int16_t root;               /* the folder whose addition brought this one in (id for a top
                                   entry) */
    int16_t mark;               /* used while a folder is rescanned, else 0 */
    struct pathlist_node *next;
    int16_t parent;             /* the folder it was found in by walking; 0 for a top entry */
    int16_t recursive;          /* top entry: added with subfolders; 1 for walked entries */
} t_pathlist_node;

/* List numbers of path_addnamed and the path-setting messages. */
enum { PATHLIST_STARTUP = 0, PATHLIST_SEARCH = 1, PATHLIST_HELP = 3 };

/* A count that moves whenever a path list changes or a file enters the path cache: a caller
   that remembers a failed search asks again only once it moved. */
ZOL_INTERNAL uint64_t pathlist_changecount(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void pathlist_notechange(void) ZOL_NOEXCEPT;

/* The heads of the process-wide lists: each points at its first node, null when empty. */
ZOL_INTERNAL t_pathlist_node **pathlist_searchlist(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_pathlist_node **pathlist_defaultlist(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_pathlist_node **pathlist_startuplist(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_pathlist_node **pathlist_helplist(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_pathlist_node **pathlist_standalonelist(void) ZOL_NOEXCEPT;

/* Replaces *path by the folder after it in list (the first for 0): 0, or -1 at the end, for an
   empty list or when *path is not in it. */
ZOL_INTERNAL int16_t path_getnext(t_pathlist_node **list, int16_t *path) ZOL_NOEXCEPT;
/* Empties the default list and fills it with path (and its subfolders when recursive). */
ZOL_INTERNAL void pathlist_default_build(int16_t path, int32_t recursive) ZOL_NOEXCEPT;

/* The fast cache's folder-changed callback: re-reads folder path on the main thread. */
ZOL_INTERNAL void pathlist_rescan(void *unused, int16_t path) ZOL_NOEXCEPT;

struct pathrecord;

/* A new node (mark 0), or null after the allocator's message. Freed with sysmem_freeptr. */
ZOL_INTERNAL t_pathlist_node *pathlist_newnode(int16_t id, int16_t root, int16_t parent,
                                               int16_t recursive) ZOL_NOEXCEPT;
/* Appends node unless list holds its id: 1 when appended (the list owns it), else 0 with the
   listed node in *found (may be null) and node still the caller's. Appending to the search
   list gives the folder to the fast cache and tells the remote path sync of a top entry. */
ZOL_INTERNAL int32_t pathlist_add(t_pathlist_node **list, t_pathlist_node *node,
                                  t_pathlist_node **found) ZOL_NOEXCEPT;
/* The node of id in list, or null. */
ZOL_INTERNAL t_pathlist_node *pathlist_find(t_pathlist_node **list, int16_t id) ZOL_NOEXCEPT;
/* Adds folder path as a top entry unless listed, then, when recursive, walks its subfolders. */
ZOL_INTERNAL void path_build(t_pathlist_node **list, int16_t path,
                             int32_t recursive) ZOL_NOEXCEPT;
/* Removes every node whose root is path (the folder and all that came in with it). */
ZOL_INTERNAL void path_removefromlist(t_pathlist_node **list, int16_t path) ZOL_NOEXCEPT;
/* Removes the nodes found below path by walking, depth first. */
ZOL_INTERNAL void pathlist_removechildren(t_pathlist_node **list, int16_t path) ZOL_NOEXCEPT;
/* On the search list: the nodes below path when withchildren, then path's own node. */
ZOL_INTERNAL void pathlist_removepath(int16_t path, int32_t withchildren) ZOL_NOEXCEPT;
/* Frees every node of list without telling anyone (start-up's reset, tests). */
ZOL_INTERNAL void pathlist_clear(t_pathlist_node **list) ZOL_NOEXCEPT;

/* Called for each subfolder met by a walk; nonzero walks into it. */
typedef int32_t (*t_pathlist_walker)(t_pathlist_node **list, const struct pathrecord *folder,
                                     int16_t root, int16_t parent);
/* Walks the subfolders of path depth first in name order (ignoring case), leaving out names
   that begin with '.', "node_modules" and, while set, the excluded names. A folder met again
   below itself (a link back up) is not walked twice. */
ZOL_INTERNAL void path_enumeratefolder(int16_t path, t_pathlist_walker walker,
                                       t_pathlist_node **list, int16_t root) ZOL_NOEXCEPT;
/* The most folders and files one walk below a folder takes in before it stops with a warning
   naming the folder; 0 or less restores the defaults (2,000 folders, 20,000 files). Tests
   lower them. */
ZOL_INTERNAL void pathlist_setwalklimits(int32_t folders, int32_t files) ZOL_NOEXCEPT;
/* The walker of path_build: appends (folder, root, parent, recursive 1); 1 when appended. */
ZOL_INTERNAL int32_t pathlist_addchild(t_pathlist_node **list, const struct pathrecord *folder,
                                       int16_t root, int16_t parent) ZOL_NOEXCEPT;
/* Folder names the walks leave out until pathlist_exclude_clear; count names. */
ZOL_INTERNAL void pathlist_exclude(const char *const *names, int32_t count) ZOL_NOEXCEPT;
ZOL_INTERNAL void pathlist_exclude_clear(void) ZOL_NOEXCEPT;

/* Posts " %s" with the full name of every folder of list, in order. */
ZOL_INTERNAL void pathlist_post(t_pathlist_node **list) ZOL_NOEXCEPT;
/* The search list's full names, each followed by a line feed, then a zero; null when the handle
   cannot be made. Freed with sysmem_freehandle. */
ZOL_INTERNAL t_handle pathlist_tohandle(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

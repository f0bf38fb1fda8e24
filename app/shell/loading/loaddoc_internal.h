// SPDX-License-Identifier: GPL-3.0-or-later
/* The document loader's calls for the runtime: the core load of a patcher file by type, the
   loads of a patcher used as an object and of a document opened by path, and counters the
   tests read. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_loader.h"

ZOL_EXTERN_C_BEGIN

/* Loads file name of folder path as a document of type (JSON, text or binary patcher) with
   the arguments: the document or null. Refuses a file whose load is already in progress (a
   patcher that contains itself). A top-level load sends "loadbang" through the document at its
   end unless loadbangs are suspended. */
ZOL_INTERNAL t_object *loader_loadpatcherfile(const char *name, int16_t path, t_fourcc type,
                                              int16_t ac, t_atom *av,
                                              int16_t editor) ZOL_NOEXCEPT;
/* Why file name of folder path cannot be a document of type: empty, only blank space, not
   text, or a JSON array; null when nothing rules it out (or the file cannot be read). */
ZOL_INTERNAL const char *loader_documentproblem(const char *name, int16_t path,
                                                t_fourcc type) ZOL_NOEXCEPT;
/* A patcher file used as an object: the next instance number, then up to nine atoms. */
ZOL_INTERNAL t_object *loader_loadwithargs(const char *name, int16_t path, t_fourcc type,
                                           int16_t ac, t_atom *av) ZOL_NOEXCEPT;
/* A document opened by path at top level; with reuse, a patcher already showing the file is
   given instead of a second copy. Type 0: taken from the file. */
ZOL_INTERNAL t_object *loader_openbypath(const char *name, int16_t path, t_fourcc type,
                                         int16_t reuse) ZOL_NOEXCEPT;
/* Starts the list of files being loaded afresh, so a file in it may be loaded again (a
   document opened at top level, subpatchers reloaded from a file just written). Loads under
   way when it is called end cleanly. */
ZOL_INTERNAL void loader_loadrecursion_reset(void) ZOL_NOEXCEPT;
/* Opens a load of a file of folder path (positive: a collective's volume): 0 when no load is
   in progress, so this one is top-level, 1 when it is nested. A top-level load first forgets
   loadbangs queued before it, unless they are held or being sent. */
ZOL_INTERNAL int32_t loader_beginload(int16_t path) ZOL_NOEXCEPT;
/* Closes it with what it gave; a top-level load sends "loadbang" through result (or queues it
   while loadbangs are suspended). */
ZOL_INTERNAL void loader_endload(t_object *result, int32_t nested) ZOL_NOEXCEPT;
/* The patcher file name, looked for in the collective of the patcher being loaded, then in the
   current project, else along the search path; opened at top level and shown. With reuse, an
   open copy is shown instead of a second one. Null when not found. */
ZOL_INTERNAL t_object *loader_openbyname(const char *name, int16_t reuse) ZOL_NOEXCEPT;
/* A file chosen in the open dialog, by its file type: a document is opened at top level and
   shown; lessons, projects and collectives are left to their own layers (null). */
ZOL_INTERNAL t_object *loader_openbytype(const char *name, int16_t path, t_fourcc chosen,
                                         t_fourcc type) ZOL_NOEXCEPT;
/* The open-file dialog offering the documents a name may open; the chosen file goes through
   loader_openbytype. Null when cancelled. Main thread. */
ZOL_INTERNAL t_object *loader_openfromdialog(void) ZOL_NOEXCEPT;
/* The patcher already open for file name of folder path, or null. */
ZOL_INTERNAL t_object *wind_findbyfilename(const char *name, int16_t path) ZOL_NOEXCEPT;
/* 1 when the first 256 bytes of the file hold "\"patcher\"". */
ZOL_INTERNAL int32_t loader_quickjsontest(const char *name, int16_t path) ZOL_NOEXCEPT;
/* 1 while parsed documents are kept (a top-level or bulk load is running). */
ZOL_INTERNAL int32_t loader_hasparsedcache(void) ZOL_NOEXCEPT;
/* The next instance number (taken by each patcher loaded as an object). */
ZOL_INTERNAL int32_t loader_nextinstance(void) ZOL_NOEXCEPT;
/* Takes that number for a patcher made with instance arguments outside the loader. */
ZOL_INTERNAL int32_t loader_takeinstance(void) ZOL_NOEXCEPT;
/* How many JSON texts have been parsed into patchers, and how many times a patcher has been
   sent "loadbang", since the process began (tests). */
ZOL_INTERNAL t_atom_long loader_parsecount(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long loader_loadbangcount(void) ZOL_NOEXCEPT;
/* How many message files have run: their messages evaluated, one of them at least reaching a
   receiver, with no document made. A plain text file opened by path in a run without windows
   (which has no text editor for it) runs as such a file too. */
ZOL_INTERNAL t_atom_long loader_messageruns(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* Loading documents: patcher files opened at top level or used as objects, device files,
   patchers made from JSON text or a parsed document, the parsed-document cache of a bulk load,
   and the holding back of "loadbang" while a load runs or loadbangs are suspended. Main
   thread. */
#pragma once

#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_object.h"
#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

/* A top-level load of file name in folder path, with the arguments "#0" to "#9": the document,
   or null. The folder becomes the default path. */
ZOL_API t_object *fileload(const char *name, int16_t path) ZOL_NOEXCEPT;
/* As fileload with the given arguments (type 0: from the file); *out_flag is set to 0. */
ZOL_API t_object *fileload_extended(const char *name, int16_t path, uint32_t type, int16_t ac,
                                    t_atom *av, int16_t *out_flag) ZOL_NOEXCEPT;
/* A top-level load of a file of the given type, never reusing an open copy. */
ZOL_API t_object *fileload_type(const char *name, int16_t path, uint32_t type) ZOL_NOEXCEPT;
/* The document of that name found along the search path, loaded at top level and shown. */
ZOL_API t_object *stringload(const char *name) ZOL_NOEXCEPT;
/* A document found by name along the search path, loaded with the arguments; with reuse, an
   open copy is given instead; with show, it is shown. Null when not found. */
ZOL_API t_object *nameload(const char *name, int16_t ac, t_atom *av, int16_t show) ZOL_NOEXCEPT;
ZOL_API t_object *nameload_unique(const char *name, int16_t ac, t_atom *av, int16_t show,
                                  int16_t reuse) ZOL_NOEXCEPT;
ZOL_API t_object *nameload_unique_internal(const char *name, int16_t path, uint32_t type,
                                           int16_t ac, t_atom *av, int16_t show,
                                           int16_t reuse) ZOL_NOEXCEPT;
/* A top-level load of JSON patcher text, with loadbang handling. */
ZOL_API t_object *lowload_jpatcher_frombuffer(const char *text, t_ptr_size length) ZOL_NOEXCEPT;
/* A patcher file used as an object: the first argument is the next instance number, then the
   given atoms (at most nine; missing ones 0). The third argument is ignored. */
ZOL_API t_object *intload(const char *name, int16_t path, t_symbol *ignored, int16_t ac,
                          t_atom *av, int16_t editor) ZOL_NOEXCEPT;
/* A patcher from a JSON patcher file, from JSON text (an empty patcher without text), or from a
   parsed document (not taken over), in the "box" namespace or the one given. */
ZOL_API t_object *jpatcher_load(const char *name, int16_t path, int16_t ac,
                                t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_object *jpatcher_load_namespace(const char *name, int16_t path, int16_t ac,
                                          t_atom *av, t_symbol *name_space) ZOL_NOEXCEPT;
ZOL_API t_object *jpatcher_load_frombuffer(const char *name, int16_t path, const char *text,
                                           t_ptr_size length, int16_t ac,
                                           t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_object *jpatcher_load_frombuffer_namespace(const char *name, int16_t path,
                                                     const char *text, t_ptr_size length,
                                                     int16_t ac, t_atom *av,
                                                     t_symbol *name_space) ZOL_NOEXCEPT;
ZOL_API t_object *jpatcher_load_fromdictionary(const char *name, int16_t path,
                                               t_dictionary *document, int16_t ac,
                                               t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_object *jpatcher_load_fromdictionary_namespace(const char *name, int16_t path,
                                                         t_dictionary *document, int16_t ac,
                                                         t_atom *av,
                                                         t_symbol *name_space) ZOL_NOEXCEPT;
/* While a bulk load is open, each JSON file is read and parsed once; later instances of the
   same file reuse the parsed document. */
ZOL_API void jpatcher_bulk_load_begin(void) ZOL_NOEXCEPT;
ZOL_API void jpatcher_bulk_load_end(void) ZOL_NOEXCEPT;
/* Loadbang suspension: documents loaded while it is held get no "loadbang". suspend returns
   the new count. */
ZOL_API int32_t loadbang_suspend(void) ZOL_NOEXCEPT;
ZOL_API void loadbang_resume(void) ZOL_NOEXCEPT;
/* The queue of patchers waiting for "loadbang" (each holds the link to the next through its
   "getnextloadbang" and "setnextloadbang" messages). queueobject puts a patcher at the front,
   once; unqueue takes it out (a patcher being freed); dequeue sends each queued patcher its
   "loadbang", in a loading event context, until the queue is empty, patchers queued meanwhile
   included (a nested call does nothing); clearqueue forgets the queue unless it is being run.
   patcher_loadbang sends one patcher its "loadbang" without the queue. Main thread. */
ZOL_API void loadbang_queueobject(t_object *x) ZOL_NOEXCEPT;
ZOL_API void loadbang_unqueue(t_object *x) ZOL_NOEXCEPT;
ZOL_API void loadbang_dequeue(void) ZOL_NOEXCEPT;
ZOL_API void loadbang_clearqueue(void) ZOL_NOEXCEPT;
ZOL_API void patcher_loadbang(t_object *patcher) ZOL_NOEXCEPT;
/* The next object of a class not yet known is taken from folder path as a file of type, without
   a search; used once, then forgotten. */
ZOL_API void loader_setpath(uint32_t type, int16_t path) ZOL_NOEXCEPT;
/* The registered spelling of the box class named name in any letter case, or null. */
ZOL_API t_symbol *auxtable_checksym(t_symbol *name) ZOL_NOEXCEPT;
/* No longer supported: posts so as a bug report and returns 0. */
ZOL_API int32_t force_install(void *x, ...) ZOL_NOEXCEPT;
/* Fills ten atoms with the symbols "#0" to "#9". */
ZOL_API void crosshatch(t_atom *av) ZOL_NOEXCEPT;
/* Device files: a sequence of chunks, each a four-character tag, a 32-bit little-endian length
   and that many bytes. loadazod_tohandle reads the 'ptch' chunk that follows the 'ampf' chunk
   into a new handle in *out (the caller frees it with sysmem_freehandle): ZOL_ERR_NONE, or
   ZOL_ERR_GENERIC with *out null when either chunk is missing or cut short. Inside a device
   load it stores the kind the 'ampf' chunk names ('aaaa', 'iiii' or 'mmmm') in the load's
   dictionary as "azodtype". Main thread. */
ZOL_API t_zol_err loader_loadazod_tohandle(const char *name, int16_t path,
                                           t_handle *out) ZOL_NOEXCEPT;
/* The device patcher from the JSON text of a 'ptch' chunk, or null: a device made by a newer
   runtime that the application refuses is not loaded, and data held in a collective is not
   opened ("<name>: error opening file"). table (null: an empty one) is offered to the patchers
   made meanwhile as their next object prototype; it stays the caller's. Main thread. */
ZOL_API t_object *lowload_jpatcher_fromazod_data(t_symbol *name, const char *data,
                                                 t_ptr_size length,
                                                 t_hashtab *table) ZOL_NOEXCEPT;
/* lowload_jpatcher_frombuffer with table bound to "##nextobexprototype##" for the load; the
   binding it had before is put back afterwards. Main thread. */
ZOL_API t_object *lowload_jpatcher_frombuffer_withobexprototype(const char *text,
                                                                t_ptr_size length,
                                                                t_hashtab *table) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

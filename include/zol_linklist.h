// SPDX-License-Identifier: GPL-3.0-or-later
/* Linked lists: an ordered container of object pointers, a kernel object of class "linklist".
   Each list locks itself (a re-entrant critical region, or a reader/writer lock) unless it is
   read-only. Iterations release the lock around every callback, so a callback may change the
   list: an element that some iteration still holds is only marked and leaves the chain when the
   last iteration ends. The ownership flags, shared by hash tables, dictionaries and per-object
   storage, say whether removing an element frees its object and how. A null list fails softly:
   -1, null or 0, whatever the call answers. Any thread. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct linklist t_linklist;
typedef struct llelem t_llelem; /* one element; its layout is private */

/* A comparison or test: non-zero means "yes". Comparisons must answer non-zero for equal
   elements to keep their order when sorting. Runs with the list's lock held: it must not change
   the list. */
typedef int32_t (*t_cmpfn)(void *a, void *b);

/* Value ownership flags. With none of REF, DATA and MEMORY the container owns its object values
   and frees them with freeobject; a value that is not a live object is never freed as one. */
#define ZOL_OBJ_FLAG_REF 0x1       /* not owned: never freed */
#define ZOL_OBJ_FLAG_DATA 0x2      /* a symbol or a number: never freed, never sent messages */
#define ZOL_OBJ_FLAG_MEMORY 0x4    /* a kernel memory block, freed with sysmem_freeptr */
#define ZOL_OBJ_FLAG_SILENT 0x100  /* no notifications */

/* Lock kinds */
#define ZOL_LINKLIST_LOCK_CRITICAL 0 /* a re-entrant critical region: one thread at a time */
#define ZOL_LINKLIST_LOCK_RWLOCK 1   /* readers share, writers go alone; not re-entrant */

/* Mode bit of linklist_prune: keep the removed objects alive. */
#define ZOL_LINKLIST_PRUNE_CHUCK 0x1

/* Making and ending lists. A list starts empty, owning its objects (flags 0). */
ZOL_API t_linklist *linklist_new(void) ZOL_NOEXCEPT;
ZOL_API t_linklist *linklist_new_withlock(int32_t lockkind) ZOL_NOEXCEPT;
/* A read-only list gets no lock until it is switched back. */
ZOL_API t_linklist *linklist_new_readonly(int32_t readonly) ZOL_NOEXCEPT;
/* Frees the list and its elements, never their objects. Not while it is being iterated. */
ZOL_API t_zol_err linklist_chuck(t_linklist *x) ZOL_NOEXCEPT;

/* Adding. Results are the new count or the new element's index; -1 when memory is short. */
ZOL_API t_atom_long linklist_append(t_linklist *x, void *object) ZOL_NOEXCEPT;
ZOL_API void linklist_appendunique(t_linklist *x, void *object) ZOL_NOEXCEPT;
/* Before the element at index; after the last one when index is at or past the end; first
   when negative. Returns the index the walk reached. */
ZOL_API t_atom_long linklist_insertindex(t_linklist *x, void *object,
                                         t_atom_long index) ZOL_NOEXCEPT;
/* Before the first element e with compare(object, e's object) non-zero, else last. */
ZOL_API t_atom_long linklist_insert_sorted(t_linklist *x, void *object,
                                           t_cmpfn compare) ZOL_NOEXCEPT;
/* Null when existing is not in the list. */
ZOL_API t_llelem *linklist_insertbeforeobjptr(t_linklist *x, void *object,
                                              void *existing) ZOL_NOEXCEPT;
ZOL_API t_llelem *linklist_insertafterobjptr(t_linklist *x, void *object,
                                             void *existing) ZOL_NOEXCEPT;
/* Null when either is absent or they are the same object. */
ZOL_API t_llelem *linklist_movebeforeobjptr(t_linklist *x, void *object,
                                            void *other) ZOL_NOEXCEPT;
ZOL_API t_llelem *linklist_moveafterobjptr(t_linklist *x, void *object,
                                           void *other) ZOL_NOEXCEPT;

/* Reading */
ZOL_API void *linklist_getindex(t_linklist *x, t_atom_long index) ZOL_NOEXCEPT;
ZOL_API t_atom_long linklist_getsize(t_linklist *x) ZOL_NOEXCEPT;
ZOL_API t_atom_long linklist_objptr2index(t_linklist *x, void *object) ZOL_NOEXCEPT;
/* Walking from the object returned last costs one step per call. *out is null at the ends. */
ZOL_API t_atom_long linklist_next(t_linklist *x, void *object, void **out) ZOL_NOEXCEPT;
ZOL_API t_atom_long linklist_prev(t_linklist *x, void *object, void **out) ZOL_NOEXCEPT;
ZOL_API t_atom_long linklist_last(t_linklist *x, void **out) ZOL_NOEXCEPT;
/* Copy up to max objects; -1 for a null array or an empty list. */
ZOL_API t_atom_long linklist_makearray(t_linklist *x, void **array,
                                       t_atom_long max) ZOL_NOEXCEPT;
ZOL_API t_atom_long linklist_toatoms(t_linklist *x, t_atom_long max, t_atom *av) ZOL_NOEXCEPT;
/* 1 when every element and its successor satisfy compare, else 0. */
ZOL_API int32_t linklist_issorted(t_linklist *x, t_cmpfn compare) ZOL_NOEXCEPT;

/* Removing. Removal during an iteration of an element that an iteration holds leaves it
   marked until the iteration ends: index calls then return -1, chuckptr -1. */
ZOL_API t_atom_long linklist_deleteindex(t_linklist *x, t_atom_long index) ZOL_NOEXCEPT;
ZOL_API t_atom_long linklist_chuckindex(t_linklist *x, t_atom_long index) ZOL_NOEXCEPT;
ZOL_API t_zol_err linklist_deleteobject(t_linklist *x, void *object) ZOL_NOEXCEPT;
ZOL_API t_zol_err linklist_chuckobject(t_linklist *x, void *object) ZOL_NOEXCEPT;
ZOL_API t_atom_long linklist_chuckptr(t_linklist *x, t_llelem *element) ZOL_NOEXCEPT;
ZOL_API void linklist_clear(t_linklist *x) ZOL_NOEXCEPT;
/* Removes every element whose object passes test; with ZOL_LINKLIST_PRUNE_CHUCK the objects
   are kept. Returns the number removed. The test runs with the lock released. */
ZOL_API t_atom_long linklist_prune(t_linklist *x, t_cmpfn test, void *argument,
                                   t_atom_long mode) ZOL_NOEXCEPT;

/* Reordering */
ZOL_API t_zol_err linklist_substitute(t_linklist *x, void *object, void *replacement) ZOL_NOEXCEPT;
ZOL_API void linklist_swap(t_linklist *x, t_atom_long a, t_atom_long b) ZOL_NOEXCEPT;
ZOL_API void linklist_reverse(t_linklist *x) ZOL_NOEXCEPT;
/* n > 0 moves the tail to the head n times; n < 0 the head to the tail -n times. */
ZOL_API void linklist_rotate(t_linklist *x, t_atom_long n) ZOL_NOEXCEPT;
ZOL_API void linklist_shuffle(t_linklist *x) ZOL_NOEXCEPT;
/* Stable merge sort when compare answers non-zero for equal elements. Allocates nothing. */
ZOL_API void linklist_sort(t_linklist *x, t_cmpfn compare) ZOL_NOEXCEPT;

/* Searching. Tests run with the lock held. */
ZOL_API t_atom_long linklist_findfirst(t_linklist *x, void **out, t_cmpfn test,
                                       void *argument) ZOL_NOEXCEPT;
/* *out: a new list (flags 0) of the objects that pass, null when none pass. It owns them, so
   free it with linklist_chuck when they must survive. */
ZOL_API void linklist_findall(t_linklist *x, t_linklist **out, t_cmpfn test,
                              void *argument) ZOL_NOEXCEPT;
ZOL_API int32_t linklist_match(void *a, void *b) ZOL_NOEXCEPT;

/* Iterating, with the lock released around every call: fun(object, argument). The result of
   fun is read as a whole pointer-sized word. */
ZOL_API t_zol_err linklist_funall(t_linklist *x, method fun, void *argument) ZOL_NOEXCEPT;
/* Stops at the first call that returns non-zero; 1 when it stopped. */
ZOL_API t_atom_long linklist_funall_break(t_linklist *x, method fun, void *argument) ZOL_NOEXCEPT;
ZOL_API void *linklist_funindex(t_linklist *x, t_atom_long index, method fun,
                                void *argument) ZOL_NOEXCEPT;
/* object_method on every object (up to 8 word arguments); nothing when the list holds data or
   memory blocks. */
ZOL_API void linklist_methodall(t_linklist *x, t_symbol *selector, ...) ZOL_NOEXCEPT;
ZOL_API void linklist_methodall_imp(t_linklist *x, t_symbol *selector, void *p1, void *p2,
                                    void *p3, void *p4, void *p5, void *p6, void *p7,
                                    void *p8) ZOL_NOEXCEPT;
ZOL_API void *linklist_methodindex(t_linklist *x, t_atom_long index, t_symbol *selector,
                                   ...) ZOL_NOEXCEPT;
ZOL_API void *linklist_methodindex_imp(t_linklist *x, t_atom_long index, t_symbol *selector,
                                       void *p1, void *p2, void *p3, void *p4, void *p5,
                                       void *p6, void *p7, void *p8) ZOL_NOEXCEPT;

/* Settings */
ZOL_API void linklist_readonly(t_linklist *x, int32_t readonly) ZOL_NOEXCEPT;
ZOL_API void linklist_flags(t_linklist *x, int32_t flags) ZOL_NOEXCEPT;
ZOL_API int32_t linklist_getflags(t_linklist *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's calls for the runtime's own code: start-up, the outlets-disabled mark of a top
   patcher, its one obtrusive error message, and the documents opened as top patchers. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_patcher.h"

ZOL_EXTERN_C_BEGIN

/* Start-up, main thread: makes class "jpatcher". */
ZOL_INTERNAL void jpatcher_initclass(void) ZOL_NOEXCEPT;
/* Nonzero when patcher is a live object of class "jpatcher". */
ZOL_INTERNAL int32_t jpatcher_is(t_object *x) ZOL_NOEXCEPT;
/* The outlets-disabled mark: 1 while a stack overflow keeps the patch's outlets silent. */
ZOL_INTERNAL int32_t jpatcher_getoutletsdisabled(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_setoutletsdisabled(t_object *patcher, int32_t on) ZOL_NOEXCEPT;
/* Shows text for object until the user clears it; listener then gets "errordismissed".
   With no window the text goes to the console as an error of object. */
ZOL_INTERNAL void jpatcher_post_obtrusive_error(t_object *patcher, t_object *object,
                                                const char *text,
                                                t_object *listener) ZOL_NOEXCEPT;
/* What the window does when the user clears the message. */
ZOL_INTERNAL void jpatcher_dismiss_obtrusive_error(t_object *patcher) ZOL_NOEXCEPT;

/* Opens the patcher document filename of folder path as a top patcher, kept open until quit
   (least form: the document is checked to be readable; its boxes are not made yet). The
   patcher, or null after the error "<name>: error opening file". Main thread. */
ZOL_INTERNAL t_object *jpatcher_opendocument(const char *filename, int16_t path) ZOL_NOEXCEPT;
/* Keeps a loaded patcher as an open document until quit. */
ZOL_INTERNAL t_zol_err jpatcher_keepdocument(t_object *patcher) ZOL_NOEXCEPT;
/* The open document loaded from filename of folder path, or null. */
ZOL_INTERNAL t_object *jpatcher_finddocument(const char *filename, int16_t path) ZOL_NOEXCEPT;
/* The patcher's copy of the dictionary it was made from (null when made without one), and the
   objects made from its boxes, in the document's order. */
ZOL_INTERNAL t_dictionary *jpatcher_getdictionary(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatcher_boxcount(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jpatcher_boxobject(t_object *patcher, int32_t index) ZOL_NOEXCEPT;
/* The open documents, oldest first: how many, and the file name of one (null past the end). */
ZOL_INTERNAL int32_t jpatcher_documentcount(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *jpatcher_documentname(int32_t index) ZOL_NOEXCEPT;
/* The "traverseunique" method: unless visited holds patcher, calls fn(patcher, arg), puts its
   answer in *stop and adds patcher to visited; then, until *stop is nonzero, sends the same to
   every patcher inside its boxes, in box order. visited holds references only. */
ZOL_INTERNAL void *jpatcher_traverseunique(t_object *patcher, t_patcher_eachdo_fn fn, void *arg,
                                           t_hashtab *visited,
                                           t_atom_long *stop) ZOL_NOEXCEPT;
/* Frees every open document (quit). */
ZOL_INTERNAL void jpatcher_closedocuments(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The snippet library's part in drops onto a patcher: whether a dragged snippet file suits the
   patcher (its snippet type against the patcher's class namespace) and inserting it at the
   drop point. Installed into the drag's hooks when the library loads. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 1 when the snippet file the drag's first item names (asked "getname": a full path, or a
   name found as an 'mSnp' file) fits the patcher: a "dsp.qub" patcher takes the type
   "qubaudio" alone, a "vyx.qub" one "qubvyxel" alone, any other patcher a snippet without type
   or whose type does not begin with "qub". 0 for a file not found or unreadable. The last
   patcher, name (cut at 511 characters) and answer are kept; a miss clears them. */
ZOL_INTERNAL int32_t snippet_fitspatcher(t_object *patcher, t_object *drag) ZOL_NOEXCEPT;
/* Pastes the snippet file named by text into the view's patcher at the drop point, one step. */
ZOL_INTERNAL void snippetlibrary_insert(t_object *drag, t_object *view,
                                        const char *text) ZOL_NOEXCEPT;
/* The drag check for an address: 1 for "snippet:<name>" naming a snippet that fits the
   patcher. The answer for the last patcher and address is kept; any other clears it. */
ZOL_INTERNAL int32_t snippetlibrary_acceptsurl(t_object *patcher, t_object *drag,
                                               t_atom_long index) ZOL_NOEXCEPT;
/* "drag_url": inserts the snippet the address names when the drag check takes it. */
ZOL_INTERNAL void snippetlibrary_url(t_object *patcher, t_object *drag, t_atom_long index,
                                     t_object *view) ZOL_NOEXCEPT;
/* Pastes the snippet file name (a path; a bare name is ignored) at the drop point, moved up
   and left by 10. */
ZOL_INTERNAL void jpatcher_insertsnippet(t_object *patcher, t_object *drag, t_object *view,
                                         const char *name) ZOL_NOEXCEPT;
/* The file name (512 bytes) and folder of the snippet file the query's "id" (not 0) or
   "name" names in the file database; 0, or -1. */
ZOL_INTERNAL int32_t snippet_findfile(t_dictionary *query, char *filename,
                                      int16_t *path) ZOL_NOEXCEPT;
/* 1 when a snippet named "<object_name> Example" is in the file database with its folder. */
ZOL_INTERNAL int32_t snippet_hasexample(const char *object_name) ZOL_NOEXCEPT;
/* 1 when the folder does not lie inside the user folder's "snippets". */
ZOL_INTERNAL int32_t snippet_isreadonlypath(int16_t path) ZOL_NOEXCEPT;
/* The database id of the snippet file in a folder: not known here, 0. */
ZOL_INTERNAL t_atom_long snippet_idforpath(int16_t path) ZOL_NOEXCEPT;
/* Shows the snippet file in the browser's file page while that page is open. */
ZOL_INTERNAL void snippet_browse(const char *filename) ZOL_NOEXCEPT;
ZOL_INTERNAL void snippet_showinbrowser(t_atom_long id) ZOL_NOEXCEPT;
/* "getsnippetinfo" of a patcher: fills d describing the boxes (count atoms; none: the
   view's selection, the view null: the patcher's first view) as a snippet. 0, or -1 for no
   patcher or dictionary. */
ZOL_INTERNAL t_zol_err snippet_getinfo(t_object *patcher, t_object *view, t_dictionary *d,
                                       t_atom_long count, t_atom *boxes) ZOL_NOEXCEPT;
/* Gives the patcher class its "getsnippetinfo" message once that class exists. */
ZOL_INTERNAL void snippet_installmessages(void) ZOL_NOEXCEPT;
/* Gives the drag its snippet hooks. */
ZOL_INTERNAL void snippetlibrary_installdraghooks(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

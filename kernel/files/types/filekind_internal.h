// SPDX-License-Identifier: GPL-3.0-or-later
/* File kinds inside the file layer: making and binding kinds and the application object's
   kind messages. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_filekind.h"

ZOL_EXTERN_C_BEGIN

/* Registers the class "filekind" once and makes the kinds and pair tables when they are
   missing, with a quit task that frees them. */
ZOL_INTERNAL void filekind_initclass(void) ZOL_NOEXCEPT;
/* Frees the tables and every kind (the quit task); lookups then find no kind. */
ZOL_INTERNAL void filekind_free(void) ZOL_NOEXCEPT;
/* A new kind named name, stored in the kinds table (which owns it); null when memory is
   short. */
ZOL_INTERNAL t_object *filekind_create(t_symbol *name) ZOL_NOEXCEPT;
/* The kind named name, or null. */
ZOL_INTERNAL t_object *filekind_find(t_symbol *name) ZOL_NOEXCEPT;
/* Binds the pair (suffix, type) to the kind named kind, making the kind when needed; the first
   kind bound to a pair keeps it, later ones still list it. The type is taken as its
   four-character code. */
ZOL_INTERNAL void filekind_bind(t_symbol *kind, t_symbol *suffix, t_symbol *type) ZOL_NOEXCEPT;
/* Makes parent the parent of child, taking child from its former parent's children. */
ZOL_INTERNAL void filekind_addchild(t_object *parent, t_object *child) ZOL_NOEXCEPT;
/* The application object's "definekind": a kind name, then "@parent", "@showextension" and
   "@folder" arguments. */
ZOL_INTERNAL void filekind_definekind(int16_t ac, t_atom *av) ZOL_NOEXCEPT;
/* Registers "filekind_ui" once and looks for the "fileicons" folder of the interface while it
   is not known; filekind_ui_free frees the icon cache and forgets the folder (the quit task). */
ZOL_INTERNAL void filekind_ui_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void filekind_ui_free(void) ZOL_NOEXCEPT;
/* The application object's "dumpkinds": posts every pair and its kind. */
ZOL_INTERNAL void filekind_dumpkinds(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

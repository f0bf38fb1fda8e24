// SPDX-License-Identifier: GPL-3.0-or-later
/* Pending class definitions of the older class-building interface. The module loader pushes one
   around a module's entry point; kernel code pushes one to describe an internal class of the
   older kind, which it finishes into its own message-list holder. Definitions nest (a module may
   load another while it loads) and are built and finished on the main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

struct atom;

ZOL_EXTERN_C_BEGIN

/* Starts a definition. constructor, when given, is copied as the entry that setup fills; once
   filled, the finished class's constructor is also stored in the object creator under the class
   name. filename is the module's file name with its suffix; path its folder (0 when none).
   ZOL_ERR_OUT_OF_MEMORY when nothing was pushed: then no finish is due. */
ZOL_INTERNAL t_zol_err classbuilder_push(const t_messlist *constructor, t_symbol *classname,
                                         int16_t path, t_symbol *filename) ZOL_NOEXCEPT;
/* Names the class being defined and gives its destructor and instance size; a non-zero tiny
   gives its instances the short header. Clears its flags. */
ZOL_INTERNAL void classbuilder_setup(t_symbol *classname, method destructor, t_ptr_size size,
                                     int32_t tiny) ZOL_NOEXCEPT;
/* Appends a message; codes end with 0, at most 7 are kept. */
ZOL_INTERNAL void classbuilder_addmess(method m, t_symbol *selector, int32_t type,
                                       ...) ZOL_NOEXCEPT;
/* Adds class flags to the definition (ZOL_CLASS_FLAG_BOX registers it in "box"). */
ZOL_INTERNAL void classbuilder_addflags(uint32_t flags) ZOL_NOEXCEPT;
/* Adds the file name without its module suffix as an alias of the class being defined, when it
   differs from the class name both with and without the suffix. */
ZOL_INTERNAL void classbuilder_filealias(const char *filename,
                                         const char *classname) ZOL_NOEXCEPT;
/* Makes the class of the innermost definition, stores its message list in holder (or in the one
   given to setup), registers it and its aliases, and pops the definition. Without any holder the
   class registered in "box" under the module's file name, if any, gets the aliases. A refused
   definition makes nothing. Returns null. */
ZOL_INTERNAL void *classbuilder_finish(t_messlist **holder) ZOL_NOEXCEPT;
/* Keeps a replaced message list alive for good: objects made earlier still point into it. */
ZOL_INTERNAL void classbuilder_retirelist(t_messlist *list) ZOL_NOEXCEPT;
/* Definitions pushed and not yet finished. */
ZOL_INTERNAL int32_t classbuilder_depth(void) ZOL_NOEXCEPT;
/* Set when a class record or its message list could not be had; the loaders make no objects
   while it is set. */
ZOL_INTERNAL int16_t classbuilder_allocfailed(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void classbuilder_clearallocfailed(void) ZOL_NOEXCEPT;

/* The "sendbox" method (codes 8) of box classes: sends the message named by the first atom, with
   the atoms after it, to the box that holds x (its "#B"). The result of that send, or -1 when x
   has no box, no atoms, or a first atom that is not a non-empty symbol. */
ZOL_INTERNAL void *object_sendbox(t_object *x, t_symbol *s, int32_t ac,
                                  struct atom *av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* What the object box's files share: construction from a box dictionary, text entry, what it
   saves for its object, and the small rules they all use. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"

ZOL_EXTERN_C_BEGIN

/* The object box class ("newobj" of "box"). */
ZOL_INTERNAL t_class *newobj_getclass(void) ZOL_NOEXCEPT;
/* Makes an object box of class c from d and the object its text names (newobj_make.cpp);
   the box of another class when the text named a box class; null on failure. */
ZOL_INTERNAL void *newobj_construct(t_class *c, t_dictionary *d) ZOL_NOEXCEPT;
/* Hands the object box made next from d its patcher, in place of a "#P" entry in d, which is
   then not read; newobj_construct takes it. newobj_handpatcher(nullptr, nullptr) withdraws
   one not taken. */
ZOL_INTERNAL void newobj_handpatcher(t_dictionary *d, t_object *patcher) ZOL_NOEXCEPT;
/* "enter": the text was edited; makes the object anew (newobj_enter.cpp). */
ZOL_INTERNAL void *newobj_enter(t_jbox *x) ZOL_NOEXCEPT;
/* "jsave": what the held object saves, into the box's entry (newobj_save.cpp). */
ZOL_INTERNAL void *newobj_jsave(t_jbox *x, t_dictionary *d) ZOL_NOEXCEPT;
/* Fills the box dictionary d from an older-format object record of kind "newex" or "newobj"
   (x, y, width, font code, then the text); always 0. */
ZOL_INTERNAL t_zol_err newobj_convertlegacy(t_dictionary *d, t_symbol *kind, int32_t ac,
                                            t_atom *av) ZOL_NOEXCEPT;
/* Text margins 4, m, 4, m with m 6 under the patcher's "tallnewobj", else 4. */
ZOL_INTERNAL void newobj_textmargins(t_jbox *x) ZOL_NOEXCEPT;
/* A new box's text field: edited once unlocked, width fixed by the text, those margins. */
ZOL_INTERNAL void newobj_setuptextfield(t_jbox *x) ZOL_NOEXCEPT;
/* 1 for the words that make a sub-patcher ("p", "patcher"). */
ZOL_INTERNAL int32_t newobj_is_subpatcher_word(t_symbol *word) ZOL_NOEXCEPT;
/* 1 when the box's text begins with such a word. */
ZOL_INTERNAL int32_t newobj_starts_subpatcher(t_jbox *x) ZOL_NOEXCEPT;
/* Names the sub-patcher from the words after "p" (the first of them; none clears it). */
ZOL_INTERNAL void newobj_namesubpatcher(t_object *patcher, int32_t ac, t_atom *av) ZOL_NOEXCEPT;

/* The messages the object box passes on to its object, and "pupdate" (newobj_relay.cpp). */
ZOL_INTERNAL void newobj_addrelays(t_class *c) ZOL_NOEXCEPT;
/* The methods the box's text field asks while a class name is typed (newobj_completion.cpp). */
ZOL_INTERNAL void newobj_addcompletion(t_class *c) ZOL_NOEXCEPT;
/* Declares the object box's transforms on its class (newobj_transform.cpp). */
ZOL_INTERNAL void newobj_addtransforms(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

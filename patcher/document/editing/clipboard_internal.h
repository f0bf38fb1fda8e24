// SPDX-License-Identifier: GPL-3.0-or-later
/* The "clipboard" class of "nobox", through which the rest of the system reaches the clipboard
   by name, and the clipboard's text store. With a display (and not headless) the text goes to
   and comes from the system clipboard through the hosting layer's hooks; otherwise, and in
   tests, an in-process store holds it. The runtime's change counter rises with every write of
   ours; answers about the content are kept until it (or the system's count) changes. Main
   thread. */
#pragma once

#include <string>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the class once; later calls do nothing. */
ZOL_INTERNAL void clipboard_initclass(void) ZOL_NOEXCEPT;

/* Puts length bytes of text on the clipboard: 0, or -1 for null text or want of memory. */
ZOL_INTERNAL int32_t clipboard_settext(const char *text, t_ptr_size length) ZOL_NOEXCEPT;
/* The change counter: raised by each write and by the system's change notice. */
ZOL_INTERNAL t_atom_long clipboard_changecount(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void clipboard_notifychange(void) ZOL_NOEXCEPT;
/* How many times the clipboard's text was read (tests and benchmarks). */
ZOL_INTERNAL t_atom_long clipboard_readcount(void) ZOL_NOEXCEPT;
/* Whether the system clipboard may be used at all (tests turn it off); the previous value. */
ZOL_INTERNAL int32_t clipboard_usesystem(int32_t on) ZOL_NOEXCEPT;
/* The paste-in-progress counter, raised while a paste reads the clipboard. */
ZOL_INTERNAL void clipboard_beginread(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void clipboard_endread(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* The clipboard's text into out: 0, or -1 when there is none (empty text is none). */
ZOL_INTERNAL int32_t clipboard_gettext(std::string &out) noexcept;

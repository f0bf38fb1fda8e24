// SPDX-License-Identifier: GPL-3.0-or-later
/* The actions a "zol:" link may ask of the application object. Links come from documents,
   console lines and markup, so they reach only harmless actions: opening a document, a
   reference page or a window. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 1 when a link may send the application object this selector, else 0 (0 for null). */
ZOL_INTERNAL int32_t receiver_linkallowed(t_symbol *selector) ZOL_NOEXCEPT;
/* Runs the text of a "zol:" link: the rest of the text as a message to the application object
   when its selector is allowed, else the console error "zol: link: %s not allowed". Text
   without the prefix or message does nothing. 0 when a message was sent, else -1. */
ZOL_INTERNAL t_zol_err receiver_runlink(const char *text) ZOL_NOEXCEPT;
/* The same for a link already read as a message (the web view's links): selector and
   arguments to the application object when the selector is allowed, else the console error.
   0 when a message was sent, else -1. */
ZOL_INTERNAL t_zol_err receiver_runlinkmessage(t_symbol *selector, int32_t ac,
                                               t_atom *av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's windows and views: showing it, the window commands kept until its first
   window, the object that forwards messages to its patcher and hears the replies, and the
   patchers that hold it. Main thread. */
#pragma once

#include "patcher/document/jpatcher_services.h"
#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Messages of the windows, views and document, added to the patcher class at set-up. */
ZOL_INTERNAL void jpatcher_window_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_document_addmethods(t_class *c) ZOL_NOEXCEPT;
/* Frees the window commands still waiting for a window and the mixer owner's queue element. */
ZOL_INTERNAL void jpatcher_window_free(t_object *patcher) ZOL_NOEXCEPT;
/* Makes a window view when no view owns a window, runs the waiting window commands, with check
   asks every view to move onto the display, and tells the views "vis". The first view. */
ZOL_INTERNAL t_object *jpatcher_show(t_object *patcher, int32_t check) ZOL_NOEXCEPT;
/* The object forwarding a message to its patcher on this thread (its reader is in
   jpatcher_services.h); set around the forwarding, answering the one it replaces. */
ZOL_INTERNAL t_object *jpatcher_setforwarder(t_object *forwarder) ZOL_NOEXCEPT;
/* The outermost patcher: through the holding box, the owner's "parentpatcher" and a live
   patcher that was being built when this one was made. */
ZOL_INTERNAL t_object *jpatcher_outermost(t_object *patcher) ZOL_NOEXCEPT;
/* The patcher one level up, found the same way; null at the top. */
ZOL_INTERNAL t_object *jpatcher_parentpatcher(t_object *patcher) ZOL_NOEXCEPT;
/* 1 when the patcher shows inside its parent's window: with no view, when it has a parent;
   with views, when it asks for the root on its tab or its first view lives in another. */
ZOL_INTERNAL int32_t jpatcher_showninparentview(t_object *patcher) ZOL_NOEXCEPT;
/* Boxes made while nothing showed them lay out with their saved text layout now. */
ZOL_INTERNAL void jpatcher_flushboxtextinfo(t_object *patcher) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

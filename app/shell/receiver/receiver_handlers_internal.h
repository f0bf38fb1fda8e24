// SPDX-License-Identifier: GPL-3.0-or-later
/* Handlers of the application receiver that live in their own files: opening and closing
   documents by a bind symbol, the messages that reach other objects on the sender's behalf, the
   clue window's explanatory texts, the remote-object server's switches, the scheduler settings,
   the application's switches, settings and queries, and the kernel's debug flag and free count.
   The message table asks each file for a selector's handler. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The handler of selector name, or null when the file has none. */
ZOL_INTERNAL method receiver_documents_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_sends_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_jargon_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_scheduler_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_settings_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_kernel_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_queries_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_options_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_engines_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_themes_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_devicefiles_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_snippets_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_download_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_diagnostics_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_listings_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_membench_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_keycommands_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method receiver_newdocs_handler(const char *name) ZOL_NOEXCEPT;
/* Numbers new text windows from "Untitled1" again (tests). */
ZOL_INTERNAL void receiver_newdocs_forget(void) ZOL_NOEXCEPT;

/* A query's answer: "int" with value (or "float") sent as a typed message to the object bound
   to target. Nothing is sent when target is null or bound to nothing live. */
ZOL_INTERNAL void receiver_reply_long(t_symbol *target, t_atom_long value) ZOL_NOEXCEPT;
ZOL_INTERNAL void receiver_reply_float(t_symbol *target, double value) ZOL_NOEXCEPT;
/* The same with any selector and atoms. */
ZOL_INTERNAL void receiver_reply_message(t_symbol *target, t_symbol *selector, int32_t ac,
                                         t_atom *av) ZOL_NOEXCEPT;

/* The patcher entered for bind in the open-front table, or null (tests). */
ZOL_INTERNAL t_object *receiver_openfront_lookup(t_symbol *bind) ZOL_NOEXCEPT;
/* The badge stored for category by "setbadgeforcategory", or null; read by the object
   browser. */
ZOL_INTERNAL t_symbol *receiver_badgeforcategory(t_symbol *category) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

#ifdef __cplusplus
#include "app/shell/receiver/receiver_handler_table.h"
#endif

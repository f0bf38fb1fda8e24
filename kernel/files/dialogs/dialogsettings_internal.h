// SPDX-License-Identifier: GPL-3.0-or-later
/* The two switches of the file dialogs that the application receiver sets: suppression, under
   which every modal dialog of the runtime answers at once as cancelled (so tests and unattended
   runs never wait on a window), and whether a request for the save dialog's folder takes
   effect also when it is not forced. Any thread: each is one relaxed atomic value. */
#pragma once

#include "kernel/files/dialogs/dialogsuppress.h"
#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The dialog suppression value; nonzero: dialogs answer cancel without showing. 0 at start. */
ZOL_INTERNAL void dialog_setsuppressed(int32_t value) ZOL_NOEXCEPT;
/* The dialog-to-file-path flag, 0 or 1; 1 at start. */
ZOL_INTERNAL void dialog_setdlgtofilepath(int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t dialog_getdlgtofilepath(void) ZOL_NOEXCEPT;

/* The key dialog_setkey left for the next dialog, forgotten here; 0 when none. Main thread. */
ZOL_INTERNAL t_fourcc dialog_takekey(void) ZOL_NOEXCEPT;
/* The key dialog_setkey left, kept. Main thread. */
ZOL_INTERNAL t_fourcc dialog_getkey(void) ZOL_NOEXCEPT;

/* The titles open_promptset and saveas_promptset left, and the messages the message setters
   left (kept, not shown); null when none. Main thread. */
ZOL_INTERNAL const char *dialog_opentitle(void) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *dialog_savetitle(void) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *dialog_openmessage(void) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *dialog_savemessage(void) ZOL_NOEXCEPT;
/* The full name of the folder remembered for key into fullname (ZOL_PATH_MAX bytes); empty
   when the key is 0, has no folder or its folder has no name. */
ZOL_INTERNAL void dialog_folderforkey(t_fourcc key, char *fullname) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

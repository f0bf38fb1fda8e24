// SPDX-License-Identifier: GPL-3.0-or-later
/* Folders the runtime names by role: the user's settings and data folders and the private
   temporary folder. On Linux these follow the XDG layout; ZOL_HOME, when set, stands for all of
   the user's folders at once, so tests and scripted runs keep their files in one place.
   Main thread, except where a call says otherwise. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The user's settings folder ("$ZOL_HOME", else "$XDG_CONFIG_HOME/Zol", else
   "$HOME/.config/Zol"): its full name, or empty when none can be formed. Not created here. */
ZOL_INTERNAL const char *path_usersettingsname(void) ZOL_NOEXCEPT;
/* The user's data folder ("$ZOL_HOME", else "$XDG_DATA_HOME/Zol", else
   "$HOME/.local/share/Zol"), or empty. Not created here. */
ZOL_INTERNAL const char *path_userdataname(void) ZOL_NOEXCEPT;
/* The application folder (the executable's) and the support folder ("resources" in it, else
   the application folder itself), registered on first use; 0 when they cannot be had. */
ZOL_INTERNAL int16_t path_getapppath(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t path_getsupportpath(void) ZOL_NOEXCEPT;
/* The user's home folder ($HOME), Desktop folder ($XDG_DESKTOP_DIR, else "Desktop" in the
   home folder) and data folder (path_userdataname), registered on first use; 0 when the
   folder does not exist. Any thread. */
ZOL_INTERNAL int16_t path_gethomepath(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t path_getdesktoppath(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t path_getuserdatapath(void) ZOL_NOEXCEPT;
/* The path id of the folder fullname, registering it when needed; with create, the folder and
   its missing parents are made first, private to the user (0700). 0 when there is no such
   folder. Any thread. */
ZOL_INTERNAL int16_t path_folderid(const char *fullname, int32_t create) ZOL_NOEXCEPT;
/* The temporary folder "temp64-<base>" in the settings folder, base being the executable's
   name without suffix, cut to 19 characters past 20. The first call in the process empties it
   (a run's files never outlive the next start); later calls only make it when missing. 0 when
   it cannot be had. */
ZOL_INTERNAL int16_t path_tempfolder(void) ZOL_NOEXCEPT;
/* Deletes every file path_copytotempfile made and forgets them (quit). */
ZOL_INTERNAL void path_deletetempfiles(void) ZOL_NOEXCEPT;
/* Forgets the folder names and the temporary folder's preparation, so the next calls read the
   environment again (tests). */
ZOL_INTERNAL void specialfolders_forget(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

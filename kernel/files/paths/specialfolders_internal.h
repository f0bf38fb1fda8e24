// SPDX-License-Identifier: GPL-3.0-or-later
/* Folders the runtime names by role: the user's settings and data folders and the private
   temporary folder. On Linux these follow the XDG layout; ZOL_HOME, when set, stands for all of
   the user's folders at once, so tests and scripted runs keep their files in one place.
   Main thread, except where a call says otherwise. */
#pragma once

#include "kernel/files/paths/specialfolders.h"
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
/* The folder named name that the program brings: in the support folder, else beside the
   executable; registered, or 0 when neither holds one. */
ZOL_INTERNAL int16_t path_programsubfolder(const char *name) ZOL_NOEXCEPT;
/* The support folder's own name into out (ZOL_PATH_MAX bytes), at most 511 bytes; "resources"
   when it cannot be taken. */
ZOL_INTERNAL void path_supportfoldername(char *out) ZOL_NOEXCEPT;
/* The user's home folder ($HOME), Desktop folder ($XDG_DESKTOP_DIR, else the one the user's
   folder file names, else "Desktop" in the home folder) and data folder (path_userdataname),
   registered on first use; 0 when the folder does not exist. Any thread. */
ZOL_INTERNAL int16_t path_gethomepath(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t path_getdesktoppath(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t path_getuserdatapath(void) ZOL_NOEXCEPT;
/* The path id of the folder fullname, registering it when needed; with create, the folder and
   its missing parents are made first, private to the user (0700). 0 when there is no such
   folder. Any thread. */
ZOL_INTERNAL int16_t path_folderid(const char *fullname, int32_t create) ZOL_NOEXCEPT;
/* Deletes every file path_copytotempfile made and forgets them (quit). */
ZOL_INTERNAL void path_deletetempfiles(void) ZOL_NOEXCEPT;
/* Forgets the folder names, the shared folder's answer and the temporary folder's preparation,
   so the next calls read the environment again (tests). */
ZOL_INTERNAL void specialfolders_forget(void) ZOL_NOEXCEPT;

/* The running executable's full name, taken on first use; the text lives for the process. */
ZOL_INTERNAL const char *path_appexecutable(void) ZOL_NOEXCEPT;
/* Puts fullname (absolute) in place of the running executable, null the real one back, and
   forgets the application and support folders and the shared folder's answer (tests). */
ZOL_INTERNAL void specialfolders_setexecutable(const char *fullname) ZOL_NOEXCEPT;
/* Makes path the application folder; the support folder is worked out again from it. Start-up
   sets it (path_init); 0 makes the next call take the executable's folder again. */
ZOL_INTERNAL void path_setapppath(int16_t path) ZOL_NOEXCEPT;
/* The application folder name into out (512 bytes): the executable's file name, less a suffix
   of the application type; at most 511 bytes. */
ZOL_INTERNAL void path_appfoldername(char *out) ZOL_NOEXCEPT;

/* Folders by role, registered; 0 when the folder does not exist (none of them is made, except
   the configuration folder that holds the maker's folder):
   - the Documents folder ($XDG_DOCUMENTS_DIR, else the one the user's folder file names,
     else "Documents" in $HOME, else $HOME), posting an error when it is missing;
   - the user's runtime folder (path_userzolfolder, in specialfolders.h);
   - the profile ($HOME), with a debugger line when missing, and the Desktop, the profile in
     its place when the user has none, with a debugger line when both are missing;
   - the maker's folder "Orvane" in $XDG_CONFIG_HOME (else $HOME/.config);
   - the program data folder: the first of $XDG_DATA_DIRS, else /usr/local/share;
   - the shared folder (path_sharedfolder, in specialfolders.h);
   - the examples folder: the one the program brings (path_examplesfolder). */
ZOL_INTERNAL int16_t path_userdocfolder(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t path_userprofilefolder(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t path_desktopfolder(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t path_appdatafolder(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t path_programdatafolder(void) ZOL_NOEXCEPT;

/* The full name (ZOL_PATH_MAX bytes) of the install's main program: from the executable's
   folder upwards, the first program file whose version record names it "zolrt". 0, or -1
   with an empty name and a debugger line when no folder up to the root holds one. */
ZOL_INTERNAL int16_t path_qdr_getapppath(char *name) ZOL_NOEXCEPT;

/* 1 for the application, support, Desktop, temporary, profile, Documents, maker's and shared
   folders, else 0. */
ZOL_INTERNAL int32_t path_isspecialfolder(int16_t path) ZOL_NOEXCEPT;
/* 1 when folder path, not a special one, holds a project file. */
ZOL_INTERNAL int32_t path_holdsproject(int16_t path) ZOL_NOEXCEPT;
/* 1 when path, not a special folder, lies in the user's projects or devices folder or it or
   its parent holds a project file. */
ZOL_INTERNAL int32_t path_isprojectfolder(int16_t path) ZOL_NOEXCEPT;
/* 1 when the fast cache does not hold path and it lies neither in the user's runtime folder nor
   in the shared folder and is no project folder: its files are not found by name otherwise. */
ZOL_INTERNAL int32_t path_isunmanaged(int16_t path) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* Package installation from zip archives into the user package folder, removal, and the
   start-up pass over installs and removals left pending by the last run (a package with
   modules may be in use, so changing it waits for the next start). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The start-up pass: runs the "remove" then the "install" requests of "packages_install.json"
   in the "packages_install" folder of the preferences folder, then deletes that folder. 1 when
   there was pending work, 0 when there was none or safe mode is on. */
ZOL_INTERNAL int32_t packages_install_pending(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* Installs the package in the zip archive file of folder: 0 installed, 1 scheduled for the
   next start (a package in use), -1 failure (the archive and any installed copy untouched). */
ZOL_INTERNAL int32_t packages_install_archive(const char *file, int16_t folder) noexcept;
/* Removes a package of the user package folder: 0 removed, 1 scheduled, -1 failure. */
ZOL_INTERNAL int32_t packages_uninstall(t_symbol *name) noexcept;
/* Drops every trace of a package from the registry, the enable store and the search path. */
ZOL_INTERNAL void packages_forget(t_symbol *name) noexcept;
/* Marks a package as placed by the installer: 1 when it holds binaries and the start-up pass is
   not running (the caller enables it), else 0 (enabled here). */
ZOL_INTERNAL int32_t packages_markuserinstalled(t_symbol *name) noexcept;
/* True when a file or folder of the package is more than 5 s newer than its "installdate". */
ZOL_INTERNAL int32_t packages_modifiedsinceinstall(t_symbol *name) noexcept;
/* Now in the file dates' base: seconds since 1 January 1904, UTC. */
ZOL_INTERNAL uint32_t packages_now(void) noexcept;

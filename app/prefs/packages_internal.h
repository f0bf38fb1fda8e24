// SPDX-License-Identifier: GPL-3.0-or-later
/* Packages in their least form: every folder inside the package roots ("packages" in the
   support folder and in the application folder) is a package, and other code asks for the
   subfolders of one name across them; at start-up they join the search path. None while safe
   mode is on. A chosen translation may bring translated packages. Main thread. */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/internal_api.h"
#include "zol_dictionary.h"

/* Start-up: every package folder joins the search list with its subfolders, packages in name
   order, the first root's first, then the packages only the translation has. A translated
   package joins instead of its own folder, and the subfolders of its own folder that the
   translation lacks join beside it. Nothing in safe mode. */
ZOL_INTERNAL void packages_scan(void) noexcept;
/* The path id of the package folder name, found ignoring letter case; 0 when there is none or
   in safe mode. */
ZOL_INTERNAL int16_t packages_getpackagepath(const char *name) noexcept;
/* The path ids of the subfolder name of every package, packages in name order (byte order),
   the first root's first, then the packages only the translation has; a translated package
   gives its own folder's subfolder when the translation lacks it. Each folder once. Empty in
   safe mode. */
ZOL_INTERNAL std::vector<int16_t> packages_createsubpathlist(const char *name);
/* Reads the translated packages, the folders of the "packages" folder of the translation's
   folder: each stands in for the package of its folder name. Once: a second call does nothing
   until packages_forgettranslationpackages. */
ZOL_INTERNAL void packages_readtranslationpackages(int16_t translation) noexcept;
/* Forgets the translated packages (a translation read again). */
ZOL_INTERNAL void packages_forgettranslationpackages(void) noexcept;

/* A new dictionary, package name -> version, of the packages that did not come with the
   application; the caller frees it. Both package roots are the application's own, so it is
   empty until the user has a root of their own. Null when memory is short. */
ZOL_INTERNAL t_dictionary *packages_getuserlist(void) noexcept;

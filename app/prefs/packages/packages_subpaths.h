// SPDX-License-Identifier: GPL-3.0-or-later
/* The folders of one name across the enabled packages, for code that reads its own kind of
   file from every package. Main thread. */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/internal_api.h"

/* The path ids of the subfolder name of every enabled package in registry order ("." the
   package folders themselves); a translated package gives its own folder's subfolder when the
   translation lacks it. With first nonzero the list starts with first when it is a folder id,
   else the application's own folder of that name (the support folder for "."). Each folder
   once. Empty in safe mode. */
ZOL_INTERNAL std::vector<int16_t> packages_createsubpathlist(const char *name, int16_t first = 0);

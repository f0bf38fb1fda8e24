// SPDX-License-Identifier: GPL-3.0-or-later
/* The completion of "openprojecturl"'s download, as the downloader calls it: opens the file
   name file of the temporary folder as a project when the response says a body was written
   with status 200 or 304; posts the status otherwise. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"

ZOL_INTERNAL void receiver_download_done(t_dictionary *response, t_symbol *file) ZOL_NOEXCEPT;

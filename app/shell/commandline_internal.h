// SPDX-License-Identifier: GPL-3.0-or-later
/* Documents named on the command line, at start-up and when a second launch hands its command
   line over. Main thread. */
#pragma once

#include <string>
#include <vector>

#include "platform/internal_api.h"

/* Opens the documents the arguments name, in order. Each is trimmed and unquoted; "/szs" and
   "qdr_<number>" end the list; "-psn_<n>_<n>" and anything else beginning with "-" are
   skipped. A name that reaches no file writes "Zol: unable to open <name>" to the debugger
   output, a file of a kind nothing opens is posted as an error, and the next one is tried. A
   relative name is taken from the working folder. The result is how many names were given;
   *opened (may be null) how many of them opened. */
ZOL_INTERNAL int32_t commandline_openfiles(const std::vector<std::string> &arguments,
                                           int32_t *opened = nullptr) noexcept;
/* Splits a command line at blanks, newlines, carriage returns and tabs; double quotes group
   (and are kept, for commandline_openfiles to remove). */
ZOL_INTERNAL std::vector<std::string> commandline_tokenize(const std::string &text);

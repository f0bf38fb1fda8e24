// SPDX-License-Identifier: GPL-3.0-or-later
/* The user's folders of a test process. Every test program (and the fuzz corpus replay) points
   ZOL_HOME at a fresh folder of its own before the kernel starts, so no test reads or writes
   the real user's settings. */
#pragma once

#include <string>

/* Makes the folder, with a Desktop folder in it, and sets ZOL_HOME and XDG_DESKTOP_DIR, unless
   ZOL_HOME is already set (a death test's re-run child uses its parent's folder and Desktop).
   Unless XDG_DATA_DIRS is set, it names the folder's "share" folder, for the shared data.
   The folder goes when the process ends, also through exit, but only in the process that made
   it (a death test's forked child shares it). */
void test_home_make();

/* The runtime folder test_home_make made for the process (XDG_RUNTIME_DIR, readable by the user
   only), or the one a re-run child inherited; empty when none could be made. */
std::string test_home_runtimefolder();

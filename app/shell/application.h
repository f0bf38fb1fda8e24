// SPDX-License-Identifier: GPL-3.0-or-later
/* The process around the runtime: the entry zolrt calls, the toolkit application object that
   drives start-up and quit, and what the process knows about itself (executable, folders,
   names, command line). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_app.h"

ZOL_EXTERN_C_BEGIN

/* The process entry: runs the toolkit application (start-up, message loop, quit) with the
   command line; "--headless" runs it with no windows and the console on standard output.
   Returns the exit code. */
ZOL_INTERNAL int runtime_entry(int argc, char **argv) ZOL_NOEXCEPT;
/* The web view's browser child: a process started with the toolkit's child flag first
   ("--juce-gtkwebkitfork-child", then its two pipes) runs the browser until its parent lets
   it go and ends there, before anything of the runtime starts; any other process returns at
   once. A child with no display to open ends quietly with status 1, which its parent sees as a
   browser that could not start. */
ZOL_INTERNAL void runtime_webchild(int argc, char **argv) ZOL_NOEXCEPT;
/* Nonzero when the process runs without windows. */
ZOL_INTERNAL int32_t application_isheadless(void) ZOL_NOEXCEPT;

/* The folder of the executable (no trailing slash). */
ZOL_INTERNAL const char *application_getfolder(void) ZOL_NOEXCEPT;
/* Remembers the library folder, "resources/support" beside the executable, where the audio
   engine library is looked for first; made once, whether or not the folder exists. */
ZOL_INTERNAL void application_setdlldirectory(void) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *application_getdlldirectory(void) ZOL_NOEXCEPT;
/* Records the executable's file name and the application name, once. */
ZOL_INTERNAL void application_names_init(void) ZOL_NOEXCEPT;
/* The application's display name: "Zol". */
ZOL_INTERNAL const char *application_name(void) ZOL_NOEXCEPT;
/* Writes "code: %s, name %s\n" for the user's language to the debugger output. */
ZOL_INTERNAL void application_reportlanguage(void) ZOL_NOEXCEPT;
/* Registers the built-in object classes. */
ZOL_INTERNAL void builtin_classes_register(void) ZOL_NOEXCEPT;
/* Keeps the process's arguments for main_get_commandline (the entry does this). */
ZOL_INTERNAL void application_setarguments(int argc, char **argv) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

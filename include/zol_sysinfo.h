// SPDX-License-Identifier: GPL-3.0-or-later
/* Questions about the machine and the process: the environment, the command-line arguments,
   the host name, memory, processors, the executable, the process id and the operating
   system's name and version. Values come back as symbols, numbers, an atom array or a
   dictionary, ready to be sent as messages. Any thread. */
#pragma once

#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A new dictionary with one entry per environment variable: backslashes become slashes, a
   value holding a blank reads as one symbol, an empty value gives an entry of no atoms, names
   starting with "=" are left out. The caller frees it with object_free; null when the
   environment cannot be read. */
ZOL_API t_dictionary *sysinfo_gestalt_get_environment(void) ZOL_NOEXCEPT;
/* A new array owning one string object per argument of the process after the program's own
   name, in order; the caller frees it with object_free. Null when there are none. */
ZOL_API t_atomarray *sysinfo_gestalt_get_arguments(void) ZOL_NOEXCEPT;
/* The host name (at most 127 characters). */
ZOL_API t_symbol *sysinfo_gestalt_get_hostname(void) ZOL_NOEXCEPT;
/* The total physical memory in bytes; 0 when the system cannot tell. */
ZOL_API uint64_t sysinfo_gestalt_get_physicalmemory(void) ZOL_NOEXCEPT;
ZOL_API int32_t sysinfo_gestalt_get_processorcount(void) ZOL_NOEXCEPT;
/* The full path of the running executable; the empty symbol when it cannot be had. */
ZOL_API t_symbol *sysinfo_gestalt_get_processname(void) ZOL_NOEXCEPT;
ZOL_API int32_t sysinfo_gestalt_get_pid(void) ZOL_NOEXCEPT;
/* The system text, for example "Debian GNU/Linux 12 (bookworm) (kernel 6.1.0-18-amd64),
   64-bit"; the empty symbol when it cannot be built. */
ZOL_API t_symbol *sysinfo_gestalt_get_systemversion(void) ZOL_NOEXCEPT;
/* The system's version triple, from the kernel release ("6.1.0-18-amd64" gives 6, 1, 0); any
   out pointer may be null. Returns bugfix. */
ZOL_API int32_t sysinfo_gestalt_get_sysvers(int32_t *major, int32_t *minor,
                                            int32_t *bugfix) ZOL_NOEXCEPT;
ZOL_API int32_t sysinfo_getosversion(int32_t *major, int32_t *minor,
                                     int32_t *bugfix) ZOL_NOEXCEPT;
/* The triple as decimal-coded bytes: major << 16 | minor << 8 | bugfix, each n + 6 * (n / 10)
   kept to 8 bits (10.0.x gives 0x10 in the top byte). */
ZOL_API int32_t sysinfo_gestalt_get_sysv(void) ZOL_NOEXCEPT;
/* No longer supported, whatever the arguments: posts a bug report and answers -1. */
ZOL_API t_zol_err sysinfo_query(void *unused, ...) ZOL_NOEXCEPT;

/* The registry stand-in: the text of value under key of root ("HKEY_LOCAL_MACHINE", ...) in
   "registry.json" of the settings folder, laid out as {root: {key: {value: text}}}; null when
   the file, the key or the value is missing or the value is no text. Main thread. */
ZOL_API t_symbol *sysinfo_registry_getstring(const char *root, const char *key,
                                             const char *value) ZOL_NOEXCEPT;
/* The sub-keys of key under root: the names after "key\\" of the keys written as that
   prefix and one more name (compared without regard to ASCII case, as the registry does), in
   the file's order; at most room of them into names (may be null to count). Answers their
   number. Main thread. */
ZOL_API int32_t sysinfo_registry_subkeys(const char *root, const char *key, t_symbol **names,
                                         int32_t room) ZOL_NOEXCEPT;
/* Sets value under key of root to text, making the levels that are missing, and saves the
   file whole; the error of the write (the file keeps its old content then). Main thread. */
ZOL_API t_zol_err sysinfo_registry_setstring(const char *root, const char *key,
                                             const char *value, const char *text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

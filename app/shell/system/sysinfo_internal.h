// SPDX-License-Identifier: GPL-3.0-or-later
/* The parts of the system information that tests feed with their own input: an environment
   block, an argument vector and a kernel release. */
#pragma once

#include <string>
#include <vector>

#include "platform/internal_api.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"

/* The environment dictionary of a null-ended block of NAME=value entries. */
ZOL_INTERNAL t_dictionary *sysinfo_environment_of(const char *const *entries) noexcept;
/* The argument array of an argument vector (program first); null when it holds no more than
   the program. */
ZOL_INTERNAL t_atomarray *sysinfo_arguments_of(const std::vector<std::string> &argv) noexcept;
/* Puts release in place of the kernel's release text; null takes the kernel's again. */
ZOL_INTERNAL void sysinfo_setkernelrelease(const char *release) noexcept;
/* The system text of a distribution name (empty: "Linux"), a kernel release and a word size,
   cut to 255 characters. */
ZOL_INTERNAL std::string sysinfo_systemtext(const std::string &distribution,
                                            const std::string &release, int bits);

/* The version triple of the kernel release into the outputs given; they are left as they are
   when the release has no leading number. */
ZOL_INTERNAL void sysinfo_kernelversion(int32_t *major, int32_t *minor,
                                        int32_t *bugfix) noexcept;
/* The system text into buffer (at least 256 bytes): 1, or 0 when it cannot be built. */
ZOL_INTERNAL int32_t sysinfo_os_version_string(char *buffer) noexcept;
/* The system text in a buffer of the process, rewritten by each call. Main thread. */
ZOL_INTERNAL const char *sysinfo_os_text(void) noexcept;

/* Keeps the executable's file name (after the last slash of its full path) and the display name
   of the application, each in a buffer of 512 bytes. Once at start-up, before other threads. */
ZOL_INTERNAL void sysinfo_appnames_init(void) noexcept;
/* The buffers that sysinfo_appnames_init fills; empty before it runs. */
ZOL_INTERNAL const char *sysinfo_appfilename(void) noexcept;
ZOL_INTERNAL const char *sysinfo_appdisplayname(void) noexcept;

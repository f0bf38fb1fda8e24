// SPDX-License-Identifier: GPL-3.0-or-later
/* What the system tells about itself and this process: the kernel release, the distribution's
   name, physical memory, and the process's own argument vector. Any thread. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/internal_api.h"

/* The kernel release, "6.1.0-18-amd64"; empty when the system does not say. */
ZOL_INTERNAL std::string os_kernelrelease();
/* PRETTY_NAME of the os-release file at path (null: /etc/os-release, else
   /usr/lib/os-release), unquoted; empty when there is none. */
ZOL_INTERNAL std::string os_distributionname(const char *path);
/* Total physical memory in bytes; 0 when the system does not say. */
ZOL_INTERNAL uint64_t os_physicalmemory();
/* The process's argument vector as it was started, program first; empty when it cannot be
   read. */
ZOL_INTERNAL std::vector<std::string> os_process_arguments();
/* 64 or 32: the word size this program was built for. */
ZOL_INTERNAL int os_wordbits();

// SPDX-License-Identifier: GPL-3.0-or-later
/* Start and quit of the audio device wrapper classes (jaudiowrapper_internal.h). */
#pragma once

#include "platform/internal_api.h"

/* Registers "jaudiowrapper" and "jaw_typelist" in "nobox"; later calls do nothing. */
ZOL_INTERNAL void jaw_initclasses(void) noexcept;
/* Deletes the device types and the manager; wrappers must be gone. Message thread. */
ZOL_INTERNAL void jaw_quit(void) noexcept;

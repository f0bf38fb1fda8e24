// SPDX-License-Identifier: GPL-3.0-or-later
/* The "yaml" class, which the dictionary reaches by name for YAML files. */
#pragma once

#include "platform/internal_api.h"

/* Makes and registers the "yaml" class in "nobox"; later calls do nothing. Main thread. */
ZOL_INTERNAL void yaml_initclass(void) noexcept;

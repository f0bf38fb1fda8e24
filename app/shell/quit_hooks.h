// SPDX-License-Identifier: GPL-3.0-or-later
/* The quit steps of the layers above the shell: the parameter settings, the class-information
   provider, the open projects, the swatches and font lists written back, the console model, the
   patcher views' shared objects, the SVG cache and the image resampler. The shell never
   includes those layers; quit calls through this table, in the order of its steps. Every entry
   starts as doing nothing, is set once when the library loads, before start-up runs, by the
   folder whose step it is (the params, browser, graphics and user interface layers), and is
   read without a lock afterwards. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"

typedef struct quit_hooks {
    void (*parameter_settings_free)(void);
    void (*classinfo_provider_shutdown)(void);
    void (*open_projects_free)(void);
    /* Write the swatches and the font lists back when they changed: 1 when written, 0 when
       nothing changed. */
    int32_t (*swatches_write)(void);
    int32_t (*fontlists_write)(void);
    void (*console_model_free)(void);
    void (*patcherview_singletons_free)(void);
    void (*bitwrap_free)(void);
    /* Frees the cache of SVG drawings by name when the interface shuts down. */
    void (*jsvg_cache_free)(void);
    /* After the open projects are freed: the project categories go and empty default project
       folders are deleted. */
    void (*projects_quit)(void);
} t_quit_hooks;

ZOL_INTERNAL extern t_quit_hooks quit_hooks;

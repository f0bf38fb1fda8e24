// SPDX-License-Identifier: GPL-3.0-or-later
/* A plug-in module carrying properties in its ".zolprops" section, built once per properties
   text: ZOL_PROPS_TEXT is the section's text (left out when undefined) and ZOL_PROPS_CLASS the
   box class its entry point registers. Its entry point counts its calls
   (props_entry_calls). */
#include "zol_object.h"

#ifdef ZOL_PROPS_TEXT
__attribute__((section(".zolprops"), used)) static const char properties[] = ZOL_PROPS_TEXT;
#endif

typedef struct _props {
    t_object ob;
} t_props;

static t_class *props_class;
static int32_t entry_calls; /* read through props_entry_calls */

static void *props_new(void)
{
    return object_alloc(props_class);
}

ZOL_API void ext_main(void *module);
ZOL_API int32_t props_entry_calls(void);

int32_t props_entry_calls(void)
{
    return entry_calls;
}

void ext_main(void *module)
{
    (void)module;
    ++entry_calls;
    /* Entered again, the module keeps its class; once that class is freed it makes a new one. */
    if (class_getifloaded(gensym("box"), gensym(ZOL_PROPS_CLASS))) return;
    props_class = class_new(ZOL_PROPS_CLASS, (method)(void (*)(void))props_new, NULL,
                            sizeof(t_props), NULL, 0);
    class_register(gensym("box"), props_class);
}

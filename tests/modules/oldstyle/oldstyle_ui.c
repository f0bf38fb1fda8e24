/* SPDX-License-Identifier: GPL-3.0-or-later */
/* An older-kind module that gives setup a menu function, as the old user-interface objects did:
   zol_oldstyle_ui.zxt64. The class must be refused and nothing registered. */
#include "zol_object.h"
#include "zol_oldclass.h"

#define AS_METHOD(f) ((method)(void (*)(void))(f))

static t_messlist *oldui_messlist;

static void *oldui_new(void)
{
    return object_alloc((t_class *)oldui_messlist[0].m_sym);
}

static void *oldui_menu(void)
{
    return NULL;
}

static void oldui_bang(t_object *x)
{
    (void)x;
}

ZOL_API void ext_main(void *module);

void ext_main(void *module)
{
    (void)module;
    setup(&oldui_messlist, AS_METHOD(oldui_new), NULL, sizeof(t_object), AS_METHOD(oldui_menu),
          0);
    addbang(AS_METHOD(oldui_bang));
}

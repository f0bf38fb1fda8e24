/* SPDX-License-Identifier: GPL-3.0-or-later */
/* An older-kind module whose file name is not its class name: zol_oldfile.zxt64 defines the class
   "zol_oldnamed", with a second name given through alias and no leftmost inlet. Found by its
   file name first, it must afterwards be found by either name. */
#include "zol_object.h"
#include "zol_oldclass.h"

#define AS_METHOD(f) ((method)(void (*)(void))(f))

typedef struct _oldnamed {
    t_object ob;
    t_symbol *s;    /* the constructor's symbol */
    double f;       /* and its optional float */
} t_oldnamed;

static t_messlist *oldnamed_messlist;

static void *oldnamed_new(t_symbol *s, double f)
{
    t_oldnamed *x = (t_oldnamed *)object_alloc((t_class *)oldnamed_messlist[0].m_sym);
    if (x) {
        x->s = s;
        x->f = f;
    }
    return x;
}

ZOL_API void ext_main(void *module);

void ext_main(void *module)
{
    (void)module;
    setup(&oldnamed_messlist, AS_METHOD(oldnamed_new), NULL, sizeof(t_oldnamed), NULL,
          ZOL_ARG_SYM, ZOL_ARG_DEFFLOAT, 0);
    class_setname("zol_oldnamed", "zol_oldnamed");
    class_noinlet(oldnamed_messlist); /* still null here: the class being set up */
    alias("zol_oldnamed_alias");
}

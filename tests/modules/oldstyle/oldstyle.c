/* SPDX-License-Identifier: GPL-3.0-or-later */
/* A plug-in module of the older kind, written in C against the older class-building interface:
   zol_oldstyle.zxt64. Its entry point describes the box class "zol_oldstyle" with setup and the
   add calls and never registers it: the loader finishes the class when the entry returns. Each
   message records what it received in the instance, whose layout the tests mirror. */
#include "zol_object.h"
#include "zol_oldclass.h"

#define AS_METHOD(f) ((method)(void (*)(void))(f))

typedef struct _oldstyle {
    t_object ob;
    t_atom_long value; /* the constructor's argument, then each "int" */
    t_atom_long bangs;
    double real;       /* the last "float" */
    t_atom_long in3;
    double ft2;
    t_symbol *name;    /* the last "name" message */
    t_atom_long count; /* and its optional number */
} t_oldstyle;

static t_messlist *oldstyle_messlist;
static int32_t frees;

static void *oldstyle_new(t_atom_long value)
{
    t_oldstyle *x = (t_oldstyle *)object_alloc((t_class *)oldstyle_messlist[0].m_sym);
    if (x) x->value = value;
    return x;
}

static void oldstyle_free(t_oldstyle *x)
{
    (void)x;
    ++frees;
}

static void oldstyle_bang(t_oldstyle *x)
{
    ++x->bangs;
}

static void oldstyle_int(t_oldstyle *x, t_atom_long n)
{
    x->value = n;
}

static void oldstyle_float(t_oldstyle *x, double f)
{
    x->real = f;
}

static void oldstyle_in3(t_oldstyle *x, t_atom_long n)
{
    x->in3 = n;
}

static void oldstyle_ft2(t_oldstyle *x, double f)
{
    x->ft2 = f;
}

static void oldstyle_name(t_oldstyle *x, t_symbol *s, t_atom_long n)
{
    x->name = s;
    x->count = n;
}

ZOL_API void ext_main(void *module);
ZOL_API int32_t zol_oldstyle_frees(void);

void ext_main(void *module)
{
    (void)module;
    setup(&oldstyle_messlist, AS_METHOD(oldstyle_new), AS_METHOD(oldstyle_free),
          sizeof(t_oldstyle), NULL, ZOL_ARG_DEFLONG, 0);
    addbang(AS_METHOD(oldstyle_bang));
    addint(AS_METHOD(oldstyle_int));
    addfloat(AS_METHOD(oldstyle_float));
    addinx(AS_METHOD(oldstyle_in3), 3);
    addftx(AS_METHOD(oldstyle_ft2), 2);
    addmess(AS_METHOD(oldstyle_name), "name", ZOL_ARG_SYM, ZOL_ARG_DEFLONG, 0);
}

int32_t zol_oldstyle_frees(void)
{
    return frees;
}

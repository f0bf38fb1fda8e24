/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Compiles every exported header as C, and uses a few calls, so C modules are known to build. */
#include "zol_atom.h"
#include "zol_binbuf.h"
#include "zol_atomarray.h"
#include "zol_fileformat.h"
#include "zol_hashtab.h"
#include "zol_inout.h"
#include "zol_linklist.h"
#include "zol_eventcontext.h"
#include "zol_random.h"
#include "zol_string.h"
#include "zol_sched.h"
#include "zol_clock.h"
#include "zol_systimer.h"
#include "zol_systime.h"
#include "zol_path.h"
#include "zol_object.h"
#include "zol_oldclass.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

int zol_c_headers_roundtrip(void)
{
    t_atom a;
    t_ptr block;
    t_critical region = NULL;
    int ok = 1;
    atom_setlong(&a, 42);
    ok = ok && atom_getlong(&a) == 42 && atom_gettype(&a) == atomtype_long;
    ok = ok && sizeof(t_atom) == 16 && sizeof(t_object) == 32;
    block = sysmem_newptr(8);
    ok = ok && block != NULL;
    sysmem_freeptr(block);
    critical_enter(region);
    critical_exit(region);
    ok = ok && gensym("bang") == gensym("bang");
    ok = ok && sizeof(t_sysdatetime) == 7 * sizeof(int32_t);
    return ok;
}

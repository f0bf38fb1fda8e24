/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Compiles every exported header as C, and uses a few calls, so C modules are known to build. */
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_atomarray.h"
#include "zol_fileformat.h"
#include "zol_filekind.h"
#include "zol_jgraphics.h"
#include "zol_hashtab.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_json.h"
#include "zol_xmltree.h"
#include "zol_astar.h"
#include "zol_compression.h"
#include "zol_linklist.h"
#include "zol_eventcontext.h"
#include "zol_random.h"
#include "zol_string.h"
#include "zol_strutil.h"
#include "zol_sched.h"
#include "zol_clock.h"
#include "zol_commonsyms.h"
#include "zol_lockfreequeue.h"
#include "zol_systimer.h"
#include "zol_systime.h"
#include "zol_path.h"
#include "zol_object.h"
#include "zol_oldclass.h"
#include "zol_trace.h"
#include "zol_patcher.h"
#include "zol_loader.h"
#include "zol_remote.h"
#include "zol_windows.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"
#include "zol_sysfile.h"
#include "zol_toolfile.h"
#include "zol_charset.h"
#include "zol_binfile.h"
#include "zol_itm.h"
#include "zol_time.h"
#include "zol_through.h"
#include "zol_app.h"
#include "zol_keys.h"
#include "zol_prefs.h"
#include "zol_globalsymbol.h"
#include "zol_async.h"
#include "zol_workers.h"
#include "zol_graph.h"
#include "zol_dictobj.h"
#include "zol_filewatcher.h"
#include "zol_debugvalues.h"

int zol_c_headers_roundtrip(void)
{
    t_atom a;
    t_ptr block;
    t_critical region = NULL;
    char text[4];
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
    ok = ok && common_symbols_gettable()->words[0].number == 500;
    ok = ok && strncpy_zero(text, "abcdef", (int32_t)sizeof text) == text && text[3] == '\0';
    ok = ok && sizeof(t_sysdatetime) == 7 * sizeof(int32_t);
    ok = ok && sizeof(t_asyncfile_params) == 72;
    return ok;
}

/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Compiles every exported header as C, and uses a few calls, so C modules are known to build.
   It also pins the layout of every struct the headers export, as a module built earlier sees
   it (64-bit Linux): a field that moves or a size that changes stops the build here. Layouts
   only grow at the end; a new field adds its line below. */
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_atomarray.h"
#include "zol_audio.h"
#include "zol_winmm.h"
#include "zol_dsound.h"
#include "zol_asio.h"
#include "zol_fileformat.h"
#include "zol_filekind.h"
#include "zol_fontinfo.h"
#include "zol_jdesktopui.h"
#include "zol_jgraphics.h"
#include "zol_jsurface.h"
#include "zol_base64.h"
#include "zol_jcolor.h"
#include "zol_jdataview.h"
#include "zol_jpopupmenu.h"
#include "zol_hashtab.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jdrag.h"
#include "zol_json.h"
#include "zol_xmltree.h"
#include "zol_astar.h"
#include "zol_compression.h"
#include "zol_linklist.h"
#include "zol_eventcontext.h"
#include "zol_classflags.h"
#include "zol_random.h"
#include "zol_expr.h"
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
#include "zol_patcherdomain.h"
#include "zol_parameter.h"
#include "zol_geometry.h"
#include "zol_loader.h"
#include "zol_remote.h"
#include "zol_windows.h"
#include "zol_post.h"
#include "zol_popup.h"
#include "zol_textfield.h"
#include "zol_syntax.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"
#include "zol_sysfile.h"
#include "zol_toolfile.h"
#include "zol_sndfile.h"
#include "zol_charset.h"
#include "zol_binfile.h"
#include "zol_itm.h"
#include "zol_time.h"
#include "zol_setclock.h"
#include "zol_through.h"
#include "zol_app.h"
#include "zol_keys.h"
#include "zol_prefs.h"
#include "zol_preset.h"
#include "zol_recent.h"
#include "zol_textprefs.h"
#include "zol_translation.h"
#include "zol_patcherdefaults.h"
#include "zol_globalsymbol.h"
#include "zol_async.h"
#include "zol_workers.h"
#include "zol_graph.h"
#include "zol_dictobj.h"
#include "zol_filewatcher.h"
#include "zol_debugvalues.h"
#include "zol_connection.h"
#include "zol_fifo.h"
#include "zol_typelist.h"
#include "zol_usergesture.h"
#include "zol_coll.h"
#include "zol_vyx.h"
#include "zol_sysinfo.h"
#include "zol_sysprocess.h"
#include "zol_sysshmem.h"
#include "zol_sysdateformat.h"
#include "zol_style.h"
#include "zol_sysmidi.h"
#include "zol_patcheraccess.h"
#include "zol_jdisplay.h"
#include "zol_jsvg.h"
#include "zol_qd.h"
#include "zol_bitwrap.h"
#include "zol_fileusage.h"
#include "zol_moduleprops.h"
#include "zol_project.h"

#include <stddef.h>

/* Checks the size while compiling and produces no code. The # operator puts the type's name in the
   message, so a failed build says which struct changed. */
#define PIN_SIZE(type, size) _Static_assert(sizeof(type) == (size), "size of " #type)
/* Checks one field's distance from the start of its struct. The size alone would miss two fields
   of equal width changing places, and offsets alone would miss growth after the last field, so the
   structs below are mostly pinned both ways. */
#define PIN_FIELD(type, field, offset) \
    _Static_assert(offsetof(type, field) == (offset), "offset of " #type "." #field)

/* The type and flags fields share the eight bytes after file, at 8 and 12, which puts count at 16
   with no gap. The result field at 64 closes the struct at 72. */
PIN_SIZE(t_asyncfile_params, 72);
PIN_FIELD(t_asyncfile_params, file, 0);
PIN_FIELD(t_asyncfile_params, type, 8);
PIN_FIELD(t_asyncfile_params, flags, 12);
PIN_FIELD(t_asyncfile_params, count, 16);
PIN_FIELD(t_asyncfile_params, transferred, 24);
PIN_FIELD(t_asyncfile_params, buffer, 32);
PIN_FIELD(t_asyncfile_params, offset, 40);
PIN_FIELD(t_asyncfile_params, callback, 48);
PIN_FIELD(t_asyncfile_params, userdata, 56);
PIN_FIELD(t_asyncfile_params, result, 64);

/* This struct and the next three are runs of eight-byte slots: two in a point, four in a rect or a
   colour, six in a matrix. The last matrix slot, y0, is at 5 * 8 = 40. */
PIN_SIZE(t_pt, 16);
PIN_FIELD(t_pt, y, 8);
PIN_SIZE(t_rect, 32);
PIN_FIELD(t_rect, width, 16);
PIN_FIELD(t_rect, height, 24);
PIN_SIZE(t_jrgba, 32);
PIN_FIELD(t_jrgba, green, 8);
PIN_FIELD(t_jrgba, alpha, 24);
PIN_SIZE(t_jmatrix, 48);
PIN_FIELD(t_jmatrix, yx, 8);
PIN_FIELD(t_jmatrix, xy, 16);
PIN_FIELD(t_jmatrix, y0, 40);

/* Four two-byte edges, with top before left. Swapping those two would keep the size at 8, so only
   the offsets catch it. */
PIN_SIZE(Rect, 8);
PIN_FIELD(Rect, top, 0);
PIN_FIELD(Rect, left, 2);
PIN_FIELD(Rect, bottom, 4);
PIN_FIELD(Rect, right, 6);
/* Three two-byte channels make 6 bytes. Nothing in it needs wider alignment, so no padding
   follows. */
PIN_SIZE(RGBColor, 6);
PIN_FIELD(RGBColor, green, 2);
PIN_FIELD(RGBColor, blue, 4);
/* The fields from width to bitsperplane follow at steps of four bytes, 8 to 24; reserved then
   starts on a multiple of eight, at 32. */
PIN_SIZE(t_bitwrap_image, 40);
PIN_FIELD(t_bitwrap_image, width, 8);
PIN_FIELD(t_bitwrap_image, height, 12);
PIN_FIELD(t_bitwrap_image, rowbytes, 16);
PIN_FIELD(t_bitwrap_image, planes, 20);
PIN_FIELD(t_bitwrap_image, bitsperplane, 24);
PIN_FIELD(t_bitwrap_image, reserved, 32);

/* Every member starts at 0, so they overlay one another in the same eight bytes. Which one is
   valid has to be known from elsewhere; in an atom, a_type tells it. */
PIN_SIZE(t_word, 8);
PIN_FIELD(t_word, w_long, 0);
PIN_FIELD(t_word, w_float, 0);
PIN_FIELD(t_word, w_sym, 0);
PIN_FIELD(t_word, w_obj, 0);

/* The word needs eight-byte alignment, so it starts at 8 whatever the width of a_type. Arrays of
   atoms are walked in steps of this size: the third atom is at 2 * 16 = 32, and a module built
   with another size would read the wrong bytes. */
PIN_SIZE(t_atom, 16);
PIN_FIELD(t_atom, a_type, 0);
PIN_FIELD(t_atom, a_w, 8);

PIN_SIZE(t_atomrecord, 16);
PIN_FIELD(t_atomrecord, r_atoms, 0);
PIN_FIELD(t_atomrecord, r_count, 8);

/* Number and symbol overlay each other, so a reader must know which kind an entry holds. */
PIN_SIZE(t_common_symbols_word, 8);
PIN_FIELD(t_common_symbols_word, number, 0);
PIN_FIELD(t_common_symbols_word, symbol, 0);

/* At eight bytes a word this is 11640 / 8 = 1455 words. Modules reach a word by its index, so one
   put in the middle would shift all that follow it; adding one at the end still changes the size
   pinned here. */
PIN_SIZE(t_common_symbols_table, 11640);
PIN_FIELD(t_common_symbols_table, words, 0);

/* The kind and variant fields share the first eight bytes; the remaining fields start at multiples
   of eight. */
PIN_SIZE(t_eventcontext, 48);
PIN_FIELD(t_eventcontext, kind, 0);
PIN_FIELD(t_eventcontext, variant, 4);
PIN_FIELD(t_eventcontext, value, 8);
PIN_FIELD(t_eventcontext, data, 16);
PIN_FIELD(t_eventcontext, serial, 24);
PIN_FIELD(t_eventcontext, parent, 32);
PIN_FIELD(t_eventcontext, inuse, 40);

/* The object header comes first and takes 32 bytes, so a pointer to the struct also serves as a
   pointer to its t_object. The struct's own fields start right after it, at 32. The other structs
   here that begin with ob follow the same rule. */
PIN_SIZE(t_symobject, 56);
PIN_FIELD(t_symobject, ob, 0);
PIN_FIELD(t_symobject, sym, 32);
PIN_FIELD(t_symobject, flags, 40);
PIN_FIELD(t_symobject, thing, 48);

/* Four-byte counts stand in pairs, indegree with outletcount at 64 and 68, outdegree with
   readycount at 80 and 84, so the pointers after them stay on multiples of eight without padding. */
PIN_SIZE(t_multinode, 96);
PIN_FIELD(t_multinode, ob, 0);
PIN_FIELD(t_multinode, flags, 32);
PIN_FIELD(t_multinode, data, 40);
PIN_FIELD(t_multinode, inletcount, 48);
PIN_FIELD(t_multinode, inlets, 56);
PIN_FIELD(t_multinode, indegree, 64);
PIN_FIELD(t_multinode, outletcount, 68);
PIN_FIELD(t_multinode, outlets, 72);
PIN_FIELD(t_multinode, outdegree, 80);
PIN_FIELD(t_multinode, readycount, 84);
PIN_FIELD(t_multinode, graph, 88);

/* After the header come six slots of eight bytes: 32 + 6 * 8 = 80. Each end of the edge is a node
   followed by its outlet or inlet. */
PIN_SIZE(t_multiedge, 80);
PIN_FIELD(t_multiedge, ob, 0);
PIN_FIELD(t_multiedge, flags, 32);
PIN_FIELD(t_multiedge, data, 40);
PIN_FIELD(t_multiedge, source, 48);
PIN_FIELD(t_multiedge, outlet, 56);
PIN_FIELD(t_multiedge, destination, 64);
PIN_FIELD(t_multiedge, inlet, 72);

PIN_SIZE(t_multigraph, 80);
PIN_FIELD(t_multigraph, ob, 0);
PIN_FIELD(t_multigraph, flags, 32);
PIN_FIELD(t_multigraph, owner, 40);
PIN_FIELD(t_multigraph, nodes, 48);
PIN_FIELD(t_multigraph, edges, 56);
PIN_FIELD(t_multigraph, roots, 64);
PIN_FIELD(t_multigraph, leaves, 72);

PIN_SIZE(t_zol_resource, 24);
PIN_FIELD(t_zol_resource, name, 0);
PIN_FIELD(t_zol_resource, bytes, 8);
PIN_FIELD(t_zol_resource, size, 16);
/* The header is followed by four slots of eight bytes, which gives 32 + 4 * 8 = 64. */
PIN_SIZE(t_hashtab_entry, 64);
PIN_FIELD(t_hashtab_entry, ob, 0);
PIN_FIELD(t_hashtab_entry, key, 32);
PIN_FIELD(t_hashtab_entry, value, 40);
PIN_FIELD(t_hashtab_entry, flags, 48);
PIN_FIELD(t_hashtab_entry, parent, 56);

/* The reserved field holds the slot at 56. Taking it out would pull gettempo from 64 to 56 and the
   two after it along, and a module built earlier would then call the wrong function. */
PIN_SIZE(t_itm_clocksource, 88);
PIN_FIELD(t_itm_clocksource, ob, 0);
PIN_FIELD(t_itm_clocksource, getticks, 32);
PIN_FIELD(t_itm_clocksource, getstate, 40);
PIN_FIELD(t_itm_clocksource, name, 48);
PIN_FIELD(t_itm_clocksource, reserved, 56);
PIN_FIELD(t_itm_clocksource, gettempo, 64);
PIN_FIELD(t_itm_clocksource, gettimesignature, 72);
PIN_FIELD(t_itm_clocksource, getsr, 80);

/* The two four-byte numbers fill the first slot, so ticks starts at 8. */
PIN_SIZE(t_itm_timesignature, 24);
PIN_FIELD(t_itm_timesignature, numerator, 0);
PIN_FIELD(t_itm_timesignature, denominator, 4);
PIN_FIELD(t_itm_timesignature, ticks, 8);
PIN_FIELD(t_itm_timesignature, bar, 16);

/* Whatever the width of flags, tempo starts at the next multiple of eight; six slots make 48. */
PIN_SIZE(t_itm_notifymult, 48);
PIN_FIELD(t_itm_notifymult, flags, 0);
PIN_FIELD(t_itm_notifymult, tempo, 8);
PIN_FIELD(t_itm_notifymult, seekfrom, 16);
PIN_FIELD(t_itm_notifymult, seekto, 24);
PIN_FIELD(t_itm_notifymult, state, 32);
PIN_FIELD(t_itm_notifymult, timesignature, 40);

/* The header, at 0, is followed by fields that box modules can reach directly. Each rect takes 32
   bytes, so the patching rect at 48 puts the presentation rect at 80 and b_varname at 112. */
PIN_SIZE(t_jbox, 272);
PIN_FIELD(t_jbox, b_ob, 0);
PIN_FIELD(t_jbox, b_obex, 32);
PIN_FIELD(t_jbox, b_patcher, 40);
PIN_FIELD(t_jbox, b_patching_rect, 48);
PIN_FIELD(t_jbox, b_presentation_rect, 80);
PIN_FIELD(t_jbox, b_varname, 112);
PIN_FIELD(t_jbox, b_id, 120);
PIN_FIELD(t_jbox, b_firstin, 128);
PIN_FIELD(t_jbox, b_textfield, 136);
PIN_FIELD(t_jbox, b_fontname, 144);
PIN_FIELD(t_jbox, b_fontsize, 152);
PIN_FIELD(t_jbox, b_hint, 160);
/* The colour takes 32 bytes as well, from 168 to 200. */
PIN_FIELD(t_jbox, b_color, 168);
PIN_FIELD(t_jbox, b_binbuf, 200);
PIN_FIELD(t_jbox, b_temp, 208);
/* From here to b_drawbackground at 229 each field takes one byte. One more flag put among them
   would move every flag after it, and the struct's size might not show it, because the padding
   before b_annotation could absorb the byte. */
PIN_FIELD(t_jbox, b_redraw, 212);
PIN_FIELD(t_jbox, b_hidden, 213);
PIN_FIELD(t_jbox, b_canhilite, 214);
PIN_FIELD(t_jbox, b_background, 215);
PIN_FIELD(t_jbox, b_ignoreclick, 216);
PIN_FIELD(t_jbox, b_placeholder, 217);
PIN_FIELD(t_jbox, b_drawfirstin, 218);
PIN_FIELD(t_jbox, b_border, 219);
PIN_FIELD(t_jbox, b_growy, 220);
PIN_FIELD(t_jbox, b_growboth, 221);
PIN_FIELD(t_jbox, b_nogrow, 222);
PIN_FIELD(t_jbox, b_drawinlast, 223);
PIN_FIELD(t_jbox, b_paintoverchildren, 224);
PIN_FIELD(t_jbox, b_mousedragdelta, 225);
PIN_FIELD(t_jbox, b_presentation, 226);
PIN_FIELD(t_jbox, b_drawiolocked, 227);
PIN_FIELD(t_jbox, b_hilitedragging, 228);
PIN_FIELD(t_jbox, b_drawbackground, 229);
PIN_FIELD(t_jbox, b_fontface, 230);
/* Eight-byte alignment moves this from 231 to 232. */
PIN_FIELD(t_jbox, b_annotation, 232);
PIN_FIELD(t_jbox, b_opaque, 240);
PIN_FIELD(t_jbox, b_useimagebuffer, 241);
PIN_FIELD(t_jbox, b_ownhelp, 242);
PIN_FIELD(t_jbox, b_editactive, 243);
/* After the one-byte fields at 240 to 243, the next multiple of eight is 248. */
PIN_FIELD(t_jbox, b_prototypename, 248);
PIN_FIELD(t_jbox, b_madeasnewobj, 256);
PIN_FIELD(t_jbox, b_state, 257);
PIN_FIELD(t_jbox, b_textjustification, 258);
/* The last field; it starts at 264 and fills the struct up to 272. */
PIN_FIELD(t_jbox, b_dropview, 264);

/* Three slots of eight bytes, with the name first. */
PIN_SIZE(t_symbol, 24);
PIN_FIELD(t_symbol, s_name, 0);
PIN_FIELD(t_symbol, s_thing, 8);
PIN_FIELD(t_symbol, s_next, 16);

PIN_SIZE(t_messlist, 24);
PIN_FIELD(t_messlist, m_sym, 0);
PIN_FIELD(t_messlist, m_fun, 8);
PIN_FIELD(t_messlist, m_type, 16);

/* Four slots of eight bytes. Every struct here that begins with an object header counts on this
   size: if it grew by eight, b_patcher in a box would move from 40 to 48, and the pins of the
   other structs would fail along with this one. */
PIN_SIZE(t_object, 32);
PIN_FIELD(t_object, o_messlist, 0);
PIN_FIELD(t_object, o_magic, 8);
PIN_FIELD(t_object, o_inlet, 16);
PIN_FIELD(t_object, o_outlet, 24);

/* Four fields of four bytes each, so there is no padding. */
PIN_SIZE(t_extfileinfo, 16);
PIN_FIELD(t_extfileinfo, type, 0);
PIN_FIELD(t_extfileinfo, creator, 4);
PIN_FIELD(t_extfileinfo, reserved, 8);
PIN_FIELD(t_extfileinfo, flags, 12);

/* Seven four-byte numbers make 28. With four-byte alignment the size is not rounded up to 32, so
   an array of them has a step of 28. */
PIN_SIZE(t_sysdatetime, 28);
PIN_FIELD(t_sysdatetime, year, 0);
PIN_FIELD(t_sysdatetime, month, 4);
PIN_FIELD(t_sysdatetime, day, 8);
PIN_FIELD(t_sysdatetime, hour, 12);
PIN_FIELD(t_sysdatetime, minute, 16);
PIN_FIELD(t_sysdatetime, second, 20);
PIN_FIELD(t_sysdatetime, millisecond, 24);

/* The priority and benchmark fields take one byte each, at 64 and 65. The iteration field needs
   four-byte alignment and starts at 68, which leaves 66 and 67 as padding. */
PIN_SIZE(t_sysparallel_task, 112);
PIN_FIELD(t_sysparallel_task, ob, 0);
PIN_FIELD(t_sysparallel_task, data, 32);
PIN_FIELD(t_sysparallel_task, workerproc, 40);
PIN_FIELD(t_sysparallel_task, workercount, 48);
PIN_FIELD(t_sysparallel_task, workers, 56);
PIN_FIELD(t_sysparallel_task, priority, 64);
PIN_FIELD(t_sysparallel_task, benchmark, 65);
PIN_FIELD(t_sysparallel_task, iteration, 68);
PIN_FIELD(t_sysparallel_task, begintime, 72);
PIN_FIELD(t_sysparallel_task, endtime, 80);
PIN_FIELD(t_sysparallel_task, cancel, 88);
PIN_FIELD(t_sysparallel_task, pool, 96);
PIN_FIELD(t_sysparallel_task, maxworkercount, 104);

/* The first three fields have the same offsets as in the task. From 48 on the two differ: here
   that is the pointer to the task, there the worker count. */
PIN_SIZE(t_sysparallel_worker, 80);
PIN_FIELD(t_sysparallel_worker, ob, 0);
PIN_FIELD(t_sysparallel_worker, data, 32);
PIN_FIELD(t_sysparallel_worker, workerproc, 40);
PIN_FIELD(t_sysparallel_worker, task, 48);
PIN_FIELD(t_sysparallel_worker, id, 56);
PIN_FIELD(t_sysparallel_worker, begintime, 64);
PIN_FIELD(t_sysparallel_worker, endtime, 72);

PIN_SIZE(t_xmltree_textbuffer, 24);
PIN_FIELD(t_xmltree_textbuffer, text, 0);
PIN_FIELD(t_xmltree_textbuffer, count, 8);
PIN_FIELD(t_xmltree_textbuffer, capacity, 16);

/* The same shape as RGBColor: three two-byte channels in 6 bytes. */
PIN_SIZE(t_boxcolor, 6);
PIN_FIELD(t_boxcolor, red, 0);
PIN_FIELD(t_boxcolor, green, 2);
PIN_FIELD(t_boxcolor, blue, 4);

/* Each colour takes 32 bytes: 8 + 32 = 40 for offcolor, and 40 + 32 = 72 for single. The single
   and flags fields then share one slot before label at 80. */
PIN_SIZE(t_jcolor, 96);
PIN_FIELD(t_jcolor, name, 0);
PIN_FIELD(t_jcolor, oncolor, 8);
PIN_FIELD(t_jcolor, offcolor, 40);
PIN_FIELD(t_jcolor, single, 72);
PIN_FIELD(t_jcolor, flags, 76);
PIN_FIELD(t_jcolor, label, 80);
PIN_FIELD(t_jcolor, category, 88);
/* Its fields add up to 18 bytes, but the four-byte ones among them would round the size up to 20
   under natural alignment. The struct therefore has to stay packed. */
PIN_SIZE(WAVEFORMATEX, 18);
/* The Windows DWORD fields must be four bytes wide here, although long has eight on 64-bit Linux;
   with wider ones dwFlags would not be at 24. */
PIN_SIZE(WAVEHDR, 48);
PIN_FIELD(WAVEHDR, dwFlags, 24);
PIN_SIZE(ASIOSamples, 8);
/* The two version numbers and a 32-byte name come to 40. The message of 124 bytes ends at 164, and
   the pointer sysRef is aligned up to 168. */
PIN_SIZE(ASIODriverInfo, 176);
PIN_FIELD(ASIODriverInfo, errorMessage, 40);
PIN_FIELD(ASIODriverInfo, sysRef, 168);
/* Four four-byte numbers, then a name of 32 bytes: 16 + 32 = 48. */
PIN_SIZE(ASIOClockSource, 48);
PIN_FIELD(ASIOClockSource, name, 16);
PIN_SIZE(ASIOChannelInfo, 52);
PIN_FIELD(ASIOChannelInfo, type, 16);
PIN_FIELD(ASIOChannelInfo, name, 20);
PIN_SIZE(ASIOBufferInfo, 24);
PIN_FIELD(ASIOBufferInfo, buffers, 8);
PIN_SIZE(ASIOTimeInfo, 48);
PIN_FIELD(ASIOTimeInfo, flags, 32);
/* Sixteen reserved bytes and the 48 bytes of ASIOTimeInfo put timeCode at 64. */
PIN_SIZE(ASIOTime, 152);
PIN_FIELD(ASIOTime, timeCode, 64);
PIN_SIZE(ASIOCallbacks, 32);
PIN_FIELD(ASIOCallbacks, bufferSwitchTimeInfo, 24);
PIN_SIZE(ASIOInputMonitor, 20);
PIN_FIELD(ASIOInputMonitor, pan, 16);

/* Returns 1 when every check holds, otherwise 0. Once ok is 0 the later checks are skipped by the
   && operator, but the plain calls between them still run, so the block is freed and the region is
   left in either case. */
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
    /* Equal names must give the same pointer, which is what lets code compare symbols by address. */
    ok = ok && gensym("bang") == gensym("bang");
    /* The first word is read through its number side; it does not hold a symbol. */
    ok = ok && common_symbols_gettable()->words[0].number == 500;
    /* The source is longer than the four-byte buffer, so "abc" and the closing zero at text[3]
       fit, and the call returns its destination. */
    ok = ok && strncpy_zero(text, "abcdef", (int32_t)sizeof text) == text && text[3] == '\0';
    ok = ok && sizeof(t_sysdatetime) == 7 * sizeof(int32_t);
    ok = ok && sizeof(t_asyncfile_params) == 72;
    return ok;
}

/* The name takes the 128 bytes from 32 to 160; a longer one would move the fields after it. */
PIN_SIZE(t_sndinfo, 208);
PIN_FIELD(t_sndinfo, samplerate, 0);
PIN_FIELD(t_sndinfo, datasize, 8);
PIN_FIELD(t_sndinfo, samplesize, 16);
PIN_FIELD(t_sndinfo, filetype, 24);
PIN_FIELD(t_sndinfo, sampleformat, 28);
PIN_FIELD(t_sndinfo, name, 32);
PIN_FIELD(t_sndinfo, bigendian, 160);
PIN_FIELD(t_sndinfo, channels, 164);
PIN_FIELD(t_sndinfo, frames, 168);
PIN_FIELD(t_sndinfo, instrument, 176);
PIN_FIELD(t_sndinfo, markers, 184);
PIN_FIELD(t_sndinfo, framesize, 192);
PIN_FIELD(t_sndinfo, dataoffset, 200);

/* MIDI driver modules read and write these records. */
PIN_SIZE(t_sysmidi_current, 24);
PIN_FIELD(t_sysmidi_current, data, 16);
/* The current record is held in place, not by pointer: 48 plus its 24 bytes gives mapping at 72.
   The abbrev and offset fields take two bytes each, at 24 and 26, ahead of the one-byte fields
   from 28 to 31. */
PIN_SIZE(t_sysmidi_port, 80);
PIN_FIELD(t_sysmidi_port, driver, 8);
PIN_FIELD(t_sysmidi_port, drivervalue, 16);
PIN_FIELD(t_sysmidi_port, id, 20);
PIN_FIELD(t_sysmidi_port, abbrev, 24);
PIN_FIELD(t_sysmidi_port, offset, 26);
PIN_FIELD(t_sysmidi_port, enabled, 28);
PIN_FIELD(t_sysmidi_port, marked, 31);
PIN_FIELD(t_sysmidi_port, data1, 32);
PIN_FIELD(t_sysmidi_port, data2, 40);
PIN_FIELD(t_sysmidi_port, current, 48);
PIN_FIELD(t_sysmidi_port, mapping, 72);
PIN_SIZE(t_sysmidi_packetheader, 24);
PIN_FIELD(t_sysmidi_packetheader, flags, 8);
PIN_FIELD(t_sysmidi_packetheader, length, 12);
PIN_FIELD(t_sysmidi_packetheader, time, 16);
PIN_SIZE(t_sysmidi_packet, 24);
PIN_FIELD(t_sysmidi_packet, block, 16);
/* The dim and dimstride arrays take 128 bytes each, 24 to 152 and 152 to 280. A change in the
   number of dimensions would move planecount. */
PIN_SIZE(t_vyx_matrix_info, 288);
PIN_FIELD(t_vyx_matrix_info, type, 8);
PIN_FIELD(t_vyx_matrix_info, dimcount, 20);
PIN_FIELD(t_vyx_matrix_info, dim, 24);
PIN_FIELD(t_vyx_matrix_info, dimstride, 152);
PIN_FIELD(t_vyx_matrix_info, planecount, 280);
/* Two four-byte fields fill the struct, with default_item second. */
PIN_SIZE(t_jpopupmenu_options, 8);
PIN_FIELD(t_jpopupmenu_options, default_item, 4);

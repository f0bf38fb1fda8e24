// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher symbol table: the attribute and message names the accessors and the patcher code
   read, interned once at start-up so no call looks a name up. Until jpatcher_syms_init runs
   every slot is null, and the accessors fail softly. Written on the main thread before any
   reader exists; read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* One row per slot: the slot's name in code and the text it interns. */
#define JPATCHER_SYMBOLS(X)                                                                    \
    X(patcher, "patcher") X(jpatcher, "jpatcher") X(rect, "rect") X(free, "free")               \
    X(imbed, "imbed") X(snaptogrid, "snaptogrid") X(invis, "invis")                             \
    X(toolbarvisible, "toolbarvisible") X(newobject, "newobject") X(redraw, "redraw")           \
    X(redrawcontents, "redrawcontents") X(grabfocus, "grabfocus")                               \
    X(inletoutlet, "inletoutlet") X(freecontainedview, "freecontainedview")                     \
    X(rebuildcontainedview, "rebuildcontainedview") X(viewvisibility, "viewvisibility")         \
    X(viewvisibilitychanged, "viewvisibilitychanged") X(linechanged, "linechanged")             \
    X(box, "box") X(count, "count") X(locked, "locked") X(firstobject, "firstobject")           \
    X(lastobject, "lastobject") X(firstline, "firstline") X(firstview, "firstview")             \
    X(title, "title") X(name, "name") X(filepath, "filepath") X(savefilepath, "savefilepath")   \
    X(filename, "filename") X(dirty, "dirty") X(bglocked, "bglocked")                           \
    X(showcaption, "showcaption") X(hidecaption, "hidecaption") X(bgcolor, "bgcolor")           \
    X(locked_bgcolor, "locked_bgcolor") X(editing_bgcolor, "editing_bgcolor")                   \
    X(gridsize, "gridsize") X(controller, "controller") X(zolclass, "zolclass")                 \
    X(parentclass, "parentclass") X(toppatcher, "toppatcher") X(noedit, "noedit")               \
    X(collective, "collective") X(remove, "remove") X(presentation_rect, "presentation_rect")   \
    X(patching_rect, "patching_rect") X(presentation_position, "presentation_position")         \
    X(patching_position, "patching_position") X(presentation_size, "presentation_size")         \
    X(patching_size, "patching_size") X(hint, "hint") X(fontname, "fontname")                   \
    X(fontsize, "fontsize") X(fontface, "fontface") X(textcolor, "textcolor")                   \
    X(hidden, "hidden") X(nextobject, "nextobject") X(prevobject, "prevobject")                 \
    X(varname, "varname") X(id, "id") X(canhilite, "canhilite") X(zorder, "zorder")             \
    X(color, "color") X(background, "background") X(ignoreclick, "ignoreclick")                 \
    X(offset, "offset") X(restoring, "#PD") X(appversion, "appversion") X(major, "major")       \
    X(minor, "minor") X(revision, "revision") X(architecture, "architecture") X(x86, "x86")     \
    X(x64, "x64") X(modernui, "modernui") X(drawfirstin, "drawfirstin") X(outline, "outline")   \
    X(growy, "growy") X(growboth, "growboth") X(nogrow, "nogrow") X(drawinlast, "drawinlast")   \
    X(mousedragdelta, "mousedragdelta") X(textfield, "textfield") X(opaque, "opaque")           \
    X(useimagebuffer, "useimagebuffer") X(startpoint, "startpoint") X(endpoint, "endpoint")     \
    X(pending, "pending") X(nummidpoints, "nummidpoints") X(midpoints, "midpoints")             \
    X(box1, "box1") X(outletnum, "outletnum") X(box2, "box2") X(inletnum, "inletnum")           \
    X(straightthresh, "straightthresh") X(straightstart, "straightstart")                       \
    X(straightend, "straightend") X(nextline, "nextline") X(visible, "visible")                 \
    X(presentation, "presentation") X(zoomfactor, "zoomfactor") X(nextview, "nextview")         \
    X(topview, "topview") X(removesegment, "removesegment")                                     \
    X(completeconnection, "completeconnection") X(keyfilter, "keyfilter") X(vis, "vis")         \
    X(bcopy, "bcopy") X(owner, "owner") X(textmargins, "textmargins")                           \
    X(editonclick, "editonclick") X(selectallonedit, "selectallonedit")                         \
    X(noactivate, "noactivate") X(readonly, "readonly") X(wordwrap, "wordwrap")                 \
    X(useellipsis, "useellipsis") X(autoscroll, "autoscroll") X(wantsreturn, "wantsreturn")     \
    X(wantstab, "wantstab") X(underline, "underline") X(autofixwidth, "autofixwidth")           \
    X(emptytext, "emptytext") X(justification, "justification") X(red, "red")                   \
    X(defaultname, "defaultname") X(varname_set, "varname_set")                                 \
    X(varname_unset, "varname_unset") X(classnamespace, "classnamespace")                       \
    X(defaultattr, "defaultattr") X(devicewidth, "devicewidth") X(boxentry, "###box###")        \
    X(lineconnected, "lineconnected") X(linedisconnected, "linedisconnected")                   \
    X(zolwindow_updated, "zolwindow_updated") X(patchlinecolor, "patchlinecolor")               \
    X(redo, "redo") X(scalefactor, "scalefactor") X(selectioncolor, "selectioncolor")           \
    X(snapshotlistchanged, "snapshotlistchanged") X(stripecolor, "stripecolor")                 \
    X(subpatcher_template, "subpatcher_template") X(tallnewobj, "tallnewobj")                   \
    X(textjustification, "textjustification")

#define JPATCHER_SYMBOL_SLOT(slot, text) JSYM_##slot,
typedef enum {
    JPATCHER_SYMBOLS(JPATCHER_SYMBOL_SLOT)
    JSYM_COUNT
} t_jpatcher_symbol;
#undef JPATCHER_SYMBOL_SLOT

ZOL_EXTERN_C_BEGIN

/* The slots, in the order of JPATCHER_SYMBOLS; null before jpatcher_syms_init. */
ZOL_INTERNAL extern t_symbol *jpatcher_syms[JSYM_COUNT];
/* The text each slot interns, for tests that walk the whole table. */
ZOL_INTERNAL const char *jpatcher_syms_text(t_jpatcher_symbol slot) ZOL_NOEXCEPT;
/* Fills every slot; step 1 of the class initialisation. Main thread. */
ZOL_INTERNAL void jpatcher_syms_init(void) ZOL_NOEXCEPT;
/* Empties every slot again, as before start-up, so a test can watch the accessors fail softly;
   it calls jpatcher_syms_init when done. Main thread, no accessor running. */
ZOL_INTERNAL void jpatcher_syms_clear(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* The interned name of a slot: JSYM(locked). */
#define JSYM(slot) (jpatcher_syms[JSYM_##slot])

// SPDX-License-Identifier: GPL-3.0-or-later
/* The names that user-interface boxes compare by pointer (keys, patcher, box and cord
   messages, box attributes), interned once per module into module-wide variables sym_<name>.
   Modules whose boxes need them call module_syms_init from ext_main right after
   module_common_init, before registering classes; the others link it and leave it. */
#pragma once

#include "zol_object.h"

/* Every name once, in the order of its first interning; one variable each. */
#define MODULE_SYMS_NAMES(X) \
    X(key_return) X(key_enter) X(key_spacebar) X(key_leftarrow) X(key_rightarrow) X(key_uparrow) \
    X(key_downarrow) X(key_home) X(key_end) X(key_pageup) X(key_pagedown) X(key_backspace) \
    X(key_clear) X(key_delete) X(key_tab) X(key_insert) X(key_esc) X(key_backslash) \
    X(key_vertbar) X(key_grave) X(key_tilde) X(key_optionspace) X(key_helpkey) X(object) \
    X(patcher) X(jpatcher) X(jpatchline) X(patcherview) X(juiobject) X(patchernotify) \
    X(boxnotify) X(linenotify) X(user) X(rect) X(free) X(imbed) X(unimbed) X(snaptogrid) \
    X(invis) X(toolbarvisible) X(newobject) X(redraw) X(textchanged) X(grabfocus) X(bfixwidth) \
    X(fontchanged) X(linechanged) X(box) X(count) X(locked) X(firstobject) X(lastobject) \
    X(firstline) X(firstview) X(title) X(name) X(filepath) X(filename) X(dirty) X(bglocked) \
    X(bghidden) X(fghidden) X(font) X(bgcolor) X(gridsize) X(controller) X(zolclass) \
    X(parentclass) X(parentpatcher) X(toppatcher) X(scrolloffset) X(scrollorigin) X(wind) \
    X(noedit) X(collective) X(cansave) X(newdefault) X(connect) X(hiddenconnect) X(disconnect) \
    X(apply) X(applydeep) X(applyif) X(applydeepif) X(remove) X(getnamed) X(getlogical) \
    X(bringtofront) X(sendtoback) X(unlockedinteraction) X(presentation_rect) X(patching_rect) \
    X(position) X(presentation_position) X(patching_position) X(size) X(presentation_size) \
    X(patching_size) X(hint) X(fontname) X(fontsize) X(fontface) X(textcolor) X(hidden) \
    X(nextobject) X(prevobject) X(varname) X(id) X(canhilite) X(zorder) X(color) X(background) \
    X(ignoreclick) X(drawfirstin) X(outline) X(growy) X(growboth) X(nogrow) X(drawinlast) \
    X(transparent) X(mousedragdelta) X(textfield) X(opaque) X(useimagebuffer) X(message) X(help) \
    X(subpatcher) X(understands) X(startpoint) X(endpoint) X(pending) X(nummidpoints) \
    X(midpoints) X(box1) X(outletnum) X(box2) X(inletnum) X(boundingbox) X(straightthresh) \
    X(straightstart) X(straightend) X(nextline) X(visible) X(presentation) X(zoomfactor) \
    X(nextview) X(jgraphics) X(insertsegment) X(removesegment) X(setmidpoint) \
    X(completeconnection) X(focusgained) X(focuslost) X(key) X(keyfilter) X(mouseenter) \
    X(mousemove) X(mousedown) X(mousedrag) X(mouseup) X(mousedoubleclick) X(mousewheel) \
    X(mouseleave) X(dropfiles) X(moved) X(resized) X(vis) X(owner) X(textmargins) X(editonclick) \
    X(selectallonedit) X(noactivate) X(readonly) X(wordwrap) X(useellipsis) X(autoscroll) \
    X(wantsreturn) X(autofixwidth) X(emptytext) X(red) X(green) X(blue) X(alpha) X(rgba) X(set) \
    X(defaultname) X(varname_set) X(varname_unset)

#define MODULE_SYMS_DECLARE(name) extern t_symbol *sym_##name;
MODULE_SYMS_NAMES(MODULE_SYMS_DECLARE)
#undef MODULE_SYMS_DECLARE

/* Interns every name into its variable. Main thread, at module load; running it again stores
   the same symbols again. */
void module_syms_init(void) noexcept;

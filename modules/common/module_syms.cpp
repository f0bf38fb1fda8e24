// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/module_syms.h"

// Defines one symbol pointer per name and fills them all in one pass at module load. Two name
// lists work together: the header's list, where each name stands once, defines the variables, and
// the interning list below decides the order of the gensym calls. Until module_syms_init has run,
// every variable is null and no comparison against it can match a real symbol.
#define MODULE_SYMS_DEFINE(name) t_symbol *sym_##name = nullptr;
// Expands the header's list and not the interning one, because a repeated name such as free or
// newobject would define the same variable twice and fail to compile.
MODULE_SYMS_NAMES(MODULE_SYMS_DEFINE)
#undef MODULE_SYMS_DEFINE

/* The interning order of the boxes' older glue, which met some names more than once; a name met
   again stores the same symbol into its variable again, so the order only matters to readers
   comparing the two. */
#define MODULE_SYMS_INTERNING_ORDER(X) \
    X(key_return) X(key_enter) X(key_spacebar) X(key_leftarrow) X(key_rightarrow) X(key_uparrow) \
    X(key_downarrow) X(key_home) X(key_end) X(key_pageup) X(key_pagedown) X(key_backspace) \
    X(key_clear) X(key_delete) X(key_tab) X(key_insert) X(key_esc) X(key_backslash) \
    X(key_vertbar) X(key_grave) X(key_tilde) X(key_optionspace) X(key_helpkey) X(object) \
    X(patcher) X(jpatcher) X(jpatchline) X(patcherview) X(juiobject) X(patchernotify) \
    X(boxnotify) X(linenotify) X(user) X(rect) X(free) X(imbed) X(unimbed) X(snaptogrid) \
    X(invis) X(toolbarvisible) X(newobject) X(free) X(redraw) X(textchanged) X(grabfocus) \
    X(bfixwidth) X(fontchanged) X(newobject) X(free) X(linechanged) X(box) X(count) X(locked) \
    X(firstobject) X(lastobject) X(firstline) X(firstview) X(title) X(name) X(filepath) \
    X(filename) X(dirty) X(bglocked) X(bghidden) X(fghidden) X(font) X(bgcolor) X(gridsize) \
    X(controller) X(zolclass) X(parentclass) X(parentpatcher) X(toppatcher) X(scrolloffset) \
    X(scrollorigin) X(wind) X(noedit) X(collective) X(cansave) X(newobject) X(newdefault) \
    X(connect) X(hiddenconnect) X(disconnect) X(apply) X(applydeep) X(applyif) X(applydeepif) \
    X(remove) X(getnamed) X(getlogical) X(bringtofront) X(sendtoback) X(rect) \
    X(unlockedinteraction) X(presentation_rect) X(patching_rect) X(position) \
    X(presentation_position) X(patching_position) X(size) X(presentation_size) X(patching_size) \
    X(zolclass) X(patcher) X(hint) X(fontname) X(fontsize) X(fontface) X(textcolor) X(hidden) \
    X(nextobject) X(prevobject) X(varname) X(id) X(canhilite) X(zorder) X(color) X(background) \
    X(ignoreclick) X(drawfirstin) X(outline) X(growy) X(growboth) X(nogrow) X(drawinlast) \
    X(transparent) X(mousedragdelta) X(textfield) X(presentation_rect) X(opaque) \
    X(useimagebuffer) X(message) X(help) X(subpatcher) X(understands) X(startpoint) X(endpoint) \
    X(pending) X(nummidpoints) X(midpoints) X(box1) X(outletnum) X(box2) X(inletnum) X(hidden) \
    X(color) X(boundingbox) X(straightthresh) X(straightstart) X(straightend) X(nextline) \
    X(visible) X(locked) X(presentation) X(zoomfactor) X(nextview) X(jgraphics) X(patcher) \
    X(insertsegment) X(removesegment) X(setmidpoint) X(completeconnection) X(focusgained) \
    X(focuslost) X(key) X(keyfilter) X(mouseenter) X(mousemove) X(mousedown) X(mousedrag) \
    X(mouseup) X(mousedoubleclick) X(mousewheel) X(mouseleave) X(dropfiles) X(moved) X(resized) \
    X(vis) X(owner) X(textcolor) X(textmargins) X(editonclick) X(selectallonedit) X(noactivate) \
    X(readonly) X(wordwrap) X(useellipsis) X(autoscroll) X(wantsreturn) X(autofixwidth) \
    X(emptytext) X(red) X(green) X(blue) X(alpha) X(rgba) X(set) X(defaultname) X(varname_set) \
    X(varname_unset)

void module_syms_init(void) noexcept
{
// The name serves both as a variable suffix and as text: rect becomes sym_rect = gensym("rect").
#define MODULE_SYMS_INTERN(name) sym_##name = gensym(#name);
    // A new name has to go into both lists. Left out of the header's list it does not compile,
    // since the variable is undeclared; left out of the interning list it compiles, but its
    // variable stays null.
    MODULE_SYMS_INTERNING_ORDER(MODULE_SYMS_INTERN)
#undef MODULE_SYMS_INTERN
}

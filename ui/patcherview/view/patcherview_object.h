// SPDX-License-Identifier: GPL-3.0-or-later
/* The record of a patcher view, shared by the files of the class: creation and freeing
   (patcherview.cpp), attributes (patcherview_attrs.cpp) and the title (patcherview_title.cpp).
   Main thread. */
#pragma once

#include <vector>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/SelectionSummary.h"
#include "zol_geometry.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

class PatcherComponent;
class PatcherFrameComponent;
class BoxGroupOutlines;

struct PatcherView {
    t_object ob;
    t_object *patcher;        // not owned; null once it is being freed
    t_object *owner;          // not owned
    t_object *window;         // owned when windowmade
    char windowmade;          // 1 when this view made its window and frees it
    char defaultwindow;       // 1 when it asked for a jwind of its own (no class, no window given)
    PatcherComponent *canvas;          // owned
    PatcherFrameComponent *patcherframe;  // owned
    t_jgraphics *jgraphics;   // set only during a paint pass
    t_symbol *title;          // the override, or null
    char visible, locked, autolockunselected, operateselected, unlockedinteraction,
        presentation, ismappingenabled, enablehscroll, enablevscroll, listwindow, grid,
        gridsnap, snaptoobjects, toolbarvisible, active, closing, showcpuusage;
    t_symbol *toolbarid;
    // Find (patcherview_find.cpp): the master searching while the view is locked (not owned);
    // the queue element of the find update (owned); whether the find bar was shown for the
    // unlocked and for the locked mode; the matches as box atoms, in the patcher's order; the
    // nested patchers with matches as pairs of patcher id and count; both lists sysmem, owned
    // until the next update; the match shown last, -1 before the first "next" or "previous".
    t_object *findmaster;
    t_object *findqelem;
    int32_t findindex;
    char findactive, findactivelocked;
    int32_t findcount;
    t_atom *findmatches;
    int32_t findsubcount;
    t_atom *findsubpatchers;
    int32_t drawerwidth;
    double minimumviewspan[4];
    double rect[4];           // the view's rectangle until it moves with its window
    t_object *mouselisteners;  // the list is owned, its items are not
    t_object *drawercontroller;  // owned
    t_object *keydelegate, *explorertarget, *captionowner;
    t_object *tempwindows;    // owned list
    char fitinwindow, overridelockedcommandenable;
    char drawer_cantresize;  // the divider no longer sizes the drawer
    t_object *commandupdater;  // owned
    t_object *mapping_ctx_box;
    // Window, visibility and closing: a "window" "exec" under way keeps "active" objects quiet
    // until the next activation, and keeps the window's hiding from sending "closebang".
    char windowexecpending, noclosebang;
    char dragactive;          // a drag over the canvas is under way
    // The canvas's selection summary, refilled at most once per toolkit event (the serial of
    // the event context it was taken in), so that many enablers asking cost one walk.
    SelectionSummary summary;
    int32_t summaryserial;
    char newmessages, newerrors;  // the console badge, set only by "zolwindow_updated"
    BoxGroupOutlines *groupoutlines;  // owned; freed before the canvas
    t_object *palette;             // owned: the object palette aimed at this view, or null
    t_object *palettedescription;  // owned: the dictionary the palette shows
};

/* A number as a message's answer word. */
inline void *patcherview_answer(t_ptr_int n)
{
    return reinterpret_cast<void *>(n);
}
/* The patcher's boxes, back-most first, taken in one walk of its list (asking each box for the
   next finds it in the list first). A caller that runs code between boxes checks each is live. */
ZOL_INTERNAL std::vector<t_object *> patcherview_boxes(t_object *patcher);
/* The frame the view shows in: its own, or its window's root view's ("getframecomponent"). */
ZOL_INTERNAL PatcherFrameComponent *patcherview_frame(PatcherView *x) ZOL_NOEXCEPT;
/* o when it is a patcher view, else null. */
ZOL_INTERNAL PatcherView *patcherview_cast(t_object *o) ZOL_NOEXCEPT;
/* The view at the root of x's window (the window's "assoc" when that is a view), else x. */
ZOL_INTERNAL PatcherView *patcherview_root(PatcherView *x) ZOL_NOEXCEPT;
/* The class, once registered. */
ZOL_INTERNAL t_class *patcherview_class(void) ZOL_NOEXCEPT;
/* Adds the attributes of the class. */
ZOL_INTERNAL void patcherview_addattributes(t_class *c) ZOL_NOEXCEPT;
/* Adds the messages about the canvas's geometry. */
ZOL_INTERNAL void patcherview_addgeometrymessages(t_class *c) ZOL_NOEXCEPT;
/* Adds the drawer messages and the "patcherdraweropen" attribute. */
ZOL_INTERNAL void patcherview_adddrawermessages(t_class *c) ZOL_NOEXCEPT;
/* The `drawerwidth` read: the stored width while the window's "getwind" object can grow, else
   the space the display leaves right of the view, less 40. */
ZOL_INTERNAL t_atom_long patcherview_drawerwidth(PatcherView *x) ZOL_NOEXCEPT;
/* Before x goes: the view shown in its drawer lets go of x's window. */
ZOL_INTERNAL void patcherview_releasedrawer(PatcherView *x) ZOL_NOEXCEPT;
/* Adds "showtarget" (the palette drop mark) and "fadetinge". */
ZOL_INTERNAL void patcherview_addoverlaymessages(t_class *c) ZOL_NOEXCEPT;
/* The computed title (owner's, override, then the patcher's). */
ZOL_INTERNAL t_symbol *patcherview_title(PatcherView *x) ZOL_NOEXCEPT;
/* Schedules one refresh of the toolbar items' states. */
ZOL_INTERNAL void patcherview_commandupdate(PatcherView *x) ZOL_NOEXCEPT;
/* A box's notice ("boxnotify": kind, box): the canvas's part, then the view's. */
ZOL_INTERNAL void *patcherview_boxnotify(PatcherView *x, t_symbol *s, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
/* Adds "addmouselistener" and "removemouselistener". */
ZOL_INTERNAL void patcherview_addmouselistenermessages(t_class *c) ZOL_NOEXCEPT;
/* Adds the messages handing out components and reaching box components. */
ZOL_INTERNAL void patcherview_addcomponentmessages(t_class *c) ZOL_NOEXCEPT;
/* Adds "disableui", "devicestate", "colors_changed" and "tinge". */
ZOL_INTERNAL void patcherview_addeffectmessages(t_class *c) ZOL_NOEXCEPT;
/* Adds "showobjectpalette", which opens the view's object palette. */
ZOL_INTERNAL void patcherview_addpalettemessages(t_class *c) ZOL_NOEXCEPT;
/* The view's palette and its description go (before the canvas). */
ZOL_INTERNAL void patcherview_freepalette(PatcherView *x) ZOL_NOEXCEPT;
/* Adds the in-box text editing messages. */
ZOL_INTERNAL void patcherview_addtexteditmessages(t_class *c) ZOL_NOEXCEPT;
/* Adds "getimage", "getzoomedimage" and "getboximage". */
ZOL_INTERNAL void patcherview_addpicturemessages(t_class *c) ZOL_NOEXCEPT;
/* A picture of the canvas's rectangle (patcher coordinates; an empty one: all of it) drawn at
   zoom, with the snapshot's two options; the view's zoom and scroll position come back after.
   A new surface with one reference for the caller, or null without a canvas or picture. */
ZOL_INTERNAL t_jsurface *patcherview_picture(PatcherView *x, t_rect rect, double zoom,
                                             bool onlySelection, bool noAnimation) ZOL_NOEXCEPT;
/* Adds the file drag messages, each handed to the owner. */
ZOL_INTERNAL void patcherview_addfiledragmessages(t_class *c) ZOL_NOEXCEPT;
/* Adds the file type queries and "rawsave". */
ZOL_INTERNAL void patcherview_addfilemessages(t_class *c) ZOL_NOEXCEPT;
/* Adds the mapping and learning messages and those answered with nothing. */
ZOL_INTERNAL void patcherview_addmappingmessages(t_class *c) ZOL_NOEXCEPT;
/* The views alive now. */
ZOL_INTERNAL long patcherview_instances(void) ZOL_NOEXCEPT;
/* The zoom levels offered for views, in percent, and their count (9). */
ZOL_INTERNAL const int32_t *patcherview_zoomlevels(int32_t *count) ZOL_NOEXCEPT;

/* The owner's class has a method of that name. */
ZOL_INTERNAL bool patcherview_ownerhas(PatcherView *x, t_symbol *name) ZOL_NOEXCEPT;
/* When the owner has the command's method: calls it with the atoms and the result atom while
   its "activeview" names x (null again after), puts its error into err; else false. */
ZOL_INTERNAL bool patcherview_ownercommand(PatcherView *x, t_symbol *command, int32_t ac, t_atom *av,
                                           t_atom *result, t_zol_err *err) ZOL_NOEXCEPT;
/* When the owner has "updatecommand": sends it the command and the handled flag while its
   "activeview" names x; its answer goes to answer; else false. */
ZOL_INTERNAL bool patcherview_ownerupdatecommand(PatcherView *x, t_symbol *command,
                                                 int32_t *handled, void **answer) ZOL_NOEXCEPT;
/* Adds the messages the owner may answer first ("getcomponent", "ownerdrawsresizer"). */
ZOL_INTERNAL void patcherview_addownermessages(t_class *c) ZOL_NOEXCEPT;
/* The `rect` and `windowrect` attributes, owner first. */
ZOL_INTERNAL t_zol_err patcherview_rect_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err patcherview_rect_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err patcherview_windowrect_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err patcherview_windowrect_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
/* Adds the window, visibility and closing messages. */
ZOL_INTERNAL void patcherview_addwindowmessages(t_class *c) ZOL_NOEXCEPT;
/* Shows x ("vis" and `visible` 1 with front set, "makevisible" without): it counts as visible,
   its window shows and, in front, gives the keyboard focus (patcherview_show.cpp). */
ZOL_INTERNAL void patcherview_show(PatcherView *x, bool front) ZOL_NOEXCEPT;
/* Hides x ("invis", `visible` 0, the first step of its free); nothing when it is hidden. */
ZOL_INTERNAL void patcherview_hide(PatcherView *x) ZOL_NOEXCEPT;
/* The `visible` attribute's setter: 1 shows in front, 0 hides. */
ZOL_INTERNAL t_zol_err patcherview_visible_set(PatcherView *x, t_object *, int32_t ac,
                                               t_atom *av) ZOL_NOEXCEPT;
/* `visiblecanvasrect` and `unclippedcanvasrect` (the part of the canvas no ancestor clips) and
   the setter that zooms and scrolls to show a rectangle (patcherview_geometry.cpp). */
ZOL_INTERNAL t_zol_err patcherview_visiblecanvasrect_get(PatcherView *x, t_object *, int32_t *ac,
                                                         t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err patcherview_visiblecanvasrect_set(PatcherView *x, t_object *, int32_t ac,
                                                         t_atom *av) ZOL_NOEXCEPT;
/* Adds the window, holder and focus questions and the temporary windows. */
ZOL_INTERNAL void patcherview_addwindowquerymessages(t_class *c) ZOL_NOEXCEPT;
/* Adds the scrolling messages and the rectangle notices. */
ZOL_INTERNAL void patcherview_addscrollingmessages(t_class *c) ZOL_NOEXCEPT;
/* Adds the class commands, "command", "anything", "updatecommand" and "commandupdate". */
ZOL_INTERNAL void patcherview_addcommandmessages(t_class *c) ZOL_NOEXCEPT;
/* The enabler of one of the view's class commands (called as enabler(view, command)), or null. */
ZOL_INTERNAL method patcherview_commandenabler(t_symbol *command) ZOL_NOEXCEPT;
/* The view's copy of its canvas's selection summary, refilled once per toolkit event; cleared
   without a canvas. */
ZOL_INTERNAL const SelectionSummary &patcherview_selectionsummary(PatcherView *x) ZOL_NOEXCEPT;
/* Adds "reference" and "reference_enable" (the reference commands' state and menu text),
   "help" for the selected boxes and "reveal" of a box. */
ZOL_INTERNAL void patcherview_addreferencemessages(t_class *c) ZOL_NOEXCEPT;
/* Adds "patchernotify", "boxnotify", "linenotify" and "notify". */
ZOL_INTERNAL void patcherview_addnotifymessages(t_class *c) ZOL_NOEXCEPT;
/* Adds "toolbarcommandvisible", the frame's toolbar refreshes, "paintovericon" and the toolbar
   item bounds questions. */
ZOL_INTERNAL void patcherview_addtoolbarmessages(t_class *c) ZOL_NOEXCEPT;
/* Adds the find messages (patcherview_find.cpp). */
ZOL_INTERNAL void patcherview_addfindmessages(t_class *c) ZOL_NOEXCEPT;
/* Whether the frame of x's root view shows its find bar. */
ZOL_INTERNAL bool patcherview_findbarshown(PatcherView *x) ZOL_NOEXCEPT;
/* Shows the root frame's find bar searching for x (or its find master when locked). */
ZOL_INTERNAL void patcherview_showfindbar(PatcherView *x) ZOL_NOEXCEPT;
/* Schedules one find update at idle; many requests before it run one search. */
ZOL_INTERNAL void patcherview_schedulefind(PatcherView *x) ZOL_NOEXCEPT;
/* Makes the find queue element and sets the match index to -1 (the view's creation). */
ZOL_INTERNAL void patcherview_initfind(PatcherView *x) ZOL_NOEXCEPT;
/* Frees the find results and the find queue element (the view's free). */
ZOL_INTERNAL void patcherview_freefind(PatcherView *x) ZOL_NOEXCEPT;
/* The text of the root frame's find bar as a new sysmem block, the caller's to free; null
   without a frame. */
ZOL_INTERNAL char *patcherview_findtext(PatcherView *x) ZOL_NOEXCEPT;
/* Adds "findresults1clicked" and "findresults2clicked" (patcherview_findresults.cpp). */
ZOL_INTERNAL void patcherview_addfindresultsmessages(t_class *c) ZOL_NOEXCEPT;
/* Adds "listparents". */
ZOL_INTERNAL void patcherview_addparentsmessages(t_class *c) ZOL_NOEXCEPT;

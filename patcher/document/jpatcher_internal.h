// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's calls for the runtime's own code: start-up, the outlets-disabled mark of a top
   patcher, its obtrusive error message, the documents opened as top patchers, and what the box
   and cord code, the walks, box creation, box order and cord handling share. Main thread unless
   a call says otherwise. */
#pragma once

#include "patcher/document/groups/jpatcher_boxgroups.h"
#include "patcher/document/jpatcher_services.h"
#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

ZOL_EXTERN_C_BEGIN

/* Start-up, main thread: makes class "jpatcher" and the box and cord classes. */
ZOL_INTERNAL void jpatcher_initclass(void) ZOL_NOEXCEPT;
/* The outermost patcher above this one, by its parents (the "toppatcher" attribute); null for
   a non-patcher. */
ZOL_INTERNAL t_object *jpatcher_toppatcher_of(t_object *patcher) ZOL_NOEXCEPT;
/* The outlets-disabled mark: 1 while a stack overflow keeps the patch's outlets silent. Any
   thread. */
ZOL_INTERNAL int32_t jpatcher_getoutletsdisabled(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_setoutletsdisabled(t_object *patcher, int32_t on) ZOL_NOEXCEPT;
/* Shows message for object until the user clears it; owner (may be null) then gets
   "errordismissed" with param. Texts and id may be null. With no window the message goes to
   the console as an error of object. */
ZOL_INTERNAL t_zol_err jpatcher_post_obtrusive_error(t_object *patcher, t_object *object,
                                                     const char *message, t_object *owner,
                                                     t_atom_long param, const char *linktext,
                                                     const char *hyperlink,
                                                     t_symbol *dontshowid) ZOL_NOEXCEPT;

/* Opens the patcher document filename of folder path as a top patcher, kept open until quit
   (least form: the document is checked to be readable; its boxes are not made yet). The
   patcher, or null after the error "<name>: error opening file". */
ZOL_INTERNAL t_object *jpatcher_opendocument(const char *filename, int16_t path) ZOL_NOEXCEPT;
/* Keeps a loaded patcher as an open document until quit. */
ZOL_INTERNAL t_zol_err jpatcher_keepdocument(t_object *patcher) ZOL_NOEXCEPT;
/* The open document loaded from filename of folder path, or null. */
ZOL_INTERNAL t_object *jpatcher_finddocument(const char *filename, int16_t path) ZOL_NOEXCEPT;
/* The objects of a patcher's boxes that hold one, in box order. */
ZOL_INTERNAL int32_t jpatcher_boxcount(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jpatcher_boxobject(t_object *patcher, int32_t index) ZOL_NOEXCEPT;
/* The open documents, oldest first: how many, and the file name of one (null past the end). */
ZOL_INTERNAL int32_t jpatcher_documentcount(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *jpatcher_documentname(int32_t index) ZOL_NOEXCEPT;
/* Frees every open document (quit). */
ZOL_INTERNAL void jpatcher_closedocuments(void) ZOL_NOEXCEPT;
/* Sends every view "patchernotify" with the atoms. */
ZOL_INTERNAL void jpatcher_patchernotify(t_object *patcher, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
/* The file type of the patcher as a symbol ("JSON", "azod", ...). */
ZOL_INTERNAL t_symbol *jpatcher_filetype(t_object *patcher) ZOL_NOEXCEPT;
/* The same as a four-character code; 0 for no patcher or an owner that gives none. */
ZOL_INTERNAL t_fourcc jpatcher_getfiletype(t_object *patcher) ZOL_NOEXCEPT;
/* Sets the file name and folder as the "filename" message does. */
ZOL_INTERNAL void jpatcher_setfilename(t_object *patcher, const char *name,
                                       int16_t path) ZOL_NOEXCEPT;

/* Boxes and cords in the patcher's tables (the box and cord code). */
ZOL_INTERNAL t_linklist *jpatcher_boxlist(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL t_linklist *jpatcher_cordlist(t_object *patcher) ZOL_NOEXCEPT;
/* Puts a new box into the list ("orderfront", "orderbefore" of d, else at the head) and the id
   table. The box becomes the newest only when it is ready. -4 when the list had no room: the
   box is then in neither. */
ZOL_INTERNAL t_zol_err jpatcher_addbox(t_object *patcher, t_object *box,
                                       t_dictionary *d) ZOL_NOEXCEPT;
/* A listed box's background switch changed: the patcher's count of background boxes follows.
   Every change of the switch of a box in a patcher comes here ("background" does). */
ZOL_INTERNAL void jpatcher_boxbackgroundchanged(t_object *patcher, t_object *box) ZOL_NOEXCEPT;
/* A box's rectangle was stored: the patcher's alignment index follows. Every write of a box's
   rectangle fields comes here (jbox_applyrect, the "presentation" switch clearing its own). */
ZOL_INTERNAL void jpatcher_boxrectstored(t_object *patcher, t_object *box) ZOL_NOEXCEPT;
/* The coordinate of a rectangle (x, y, width, height) an alignment mode compares: 1 left,
   2 top, 3 right, 4 bottom, 5 vertical centre (a y), 6 horizontal centre (an x). */
inline double jpatcher_aligncoordinate(int32_t mode, const double *r)
{
    switch (mode) {
    case 1: return r[0];
    case 2: return r[1];
    case 3: return r[0] + r[2];
    case 4: return r[1] + r[3];
    case 5: return r[1] + r[3] / 2;
    default: return r[0] + r[2] / 2;
    }
}
/* The squared distance from a point to a rectangle (x, y, width, height); 0 inside it. The
   near-point searches compare boxes by it. */
inline double jpatcher_pointrectdistance2(double x, double y, const double *r)
{
    const double dx = x < r[0] ? r[0] - x : x > r[0] + r[2] ? x - (r[0] + r[2]) : 0.0;
    const double dy = y < r[1] ? r[1] - y : y > r[1] + r[3] ? y - (r[1] + r[3]) : 0.0;
    return dx * dx + dy * dy;
}
/* Takes a box out of the list and the id table, unless the patcher is freeing its boxes. */
ZOL_INTERNAL void jpatcher_forgetbox(t_object *patcher, t_object *box) ZOL_NOEXCEPT;
/* A new cord joins the front of the list and the key index; -3 when the key is taken. */
ZOL_INTERNAL t_zol_err jpatcher_addcord(t_object *patcher, t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_forgetcord(t_object *patcher, t_object *cord) ZOL_NOEXCEPT;
/* Moves a listed cord just in front of behind, or to the end of the list for null; the cords
   of its boxes keep the list's order. Main thread. */
ZOL_INTERNAL void jpatcher_movecord(t_object *patcher, t_object *cord,
                                    t_object *behind) ZOL_NOEXCEPT;
/* The same for a cord whose key its free has just taken out of the key index. */
ZOL_INTERNAL void jpatcher_forgetunkeyedcord(t_object *patcher, t_object *cord) ZOL_NOEXCEPT;
/* The cord's key index entry under its current ends: dropped before a cord changes an end
   and stored again after (-3 when another cord holds the key). */
ZOL_INTERNAL t_zol_err jpatcher_cordkey_store(t_object *patcher, t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_cordkey_drop(t_object *patcher, t_object *cord) ZOL_NOEXCEPT;
/* The cord with this key, or null. */
ZOL_INTERNAL t_object *jpatcher_findcord(t_object *patcher, t_object *box1, t_atom_long outlet,
                                         t_object *box2, t_atom_long inlet) ZOL_NOEXCEPT;

/* Walks (a box walk answers the box where fn answered nonzero; a sub-patcher walk 1 when it
   was stopped). Box walk flags: */
#define JPATCHER_WALK_DESCEND 1     /* into the sub-patchers of each box's object */
#define JPATCHER_WALK_SKIPEMPTY 2   /* pass over boxes holding no object */
#define JPATCHER_WALK_BOXES 4       /* hand fn the box, not its object */
#define JPATCHER_WALK_BOXSPACE 8    /* descend only into patchers of namespace "box" */
#define JPATCHER_WALK_ASKFIRST 16   /* ask fn about a sub-patcher before descending into it */
/* Sub-patcher walk flags: */
#define JPATCHER_SUBWALK_SKIPFILES 1 /* pass over sub-patchers with a file of their own */
#define JPATCHER_SUBWALK_POSTORDER 2
#define JPATCHER_SUBWALK_PRUNE 4     /* pre-order: nonzero stops only that descent */
typedef t_atom_long (*t_jpatcher_boxwalk_fn)(void *data, t_object *target);
typedef t_atom_long (*t_jpatcher_subwalk_fn)(t_object *subpatcher, void *data);
ZOL_INTERNAL t_object *jpatcher_boxwalk(t_object *patcher, t_jpatcher_boxwalk_fn fn, void *data,
                                        int32_t flags) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatcher_subpatcherwalk(t_object *patcher, t_jpatcher_subwalk_fn fn,
                                             void *data, int32_t flags,
                                             t_hashtab *visited) ZOL_NOEXCEPT;
/* The "traverseunique" message: unless visited holds patcher, *result = fn(patcher, arg),
   patcher joins visited and, while *result is 0, so does every sub-patcher inside it. visited
   holds references only. */
ZOL_INTERNAL void *jpatcher_traverseunique(t_object *patcher, t_patcher_eachdo_fn fn, void *arg,
                                           t_hashtab *visited,
                                           t_atom_long *result) ZOL_NOEXCEPT;
/* The "traverse" message with flags: fn(patcher, arg) for the patcher and every sub-patcher,
   the patcher first, or with JPATCHER_SUBWALK_POSTORDER last (and only when no sub-patcher
   stopped the walk); *result is the nonzero answer that stopped it, else 0. */
ZOL_INTERNAL void *jpatcher_traverse_ex(t_object *patcher, t_patcher_eachdo_fn fn, void *arg,
                                        t_atom_long *result, int32_t flags) ZOL_NOEXCEPT;
/* fn(cord, arg) for every cord of the patcher, in list order; fn may free its cord. */
typedef void (*t_jpatcher_cord_fn)(t_object *cord, void *arg);
ZOL_INTERNAL void jpatcher_cordsdo(t_object *patcher, t_jpatcher_cord_fn fn,
                                   void *arg) ZOL_NOEXCEPT;
/* The first patcher among the boxes' objects at any depth whose "filename" is filename. */
ZOL_INTERNAL t_object *jpatcher_findsubpatcher_byfilename(t_object *patcher,
                                                          t_symbol *filename) ZOL_NOEXCEPT;
/* Sets or clears the abstraction flag of the patcher and every sub-patcher inside it. */
ZOL_INTERNAL void jpatcher_setabstraction(t_object *patcher, int32_t on) ZOL_NOEXCEPT;
/* Calls "freebang" of every box's object, sub-patchers deepest first. */
ZOL_INTERNAL void jpatcher_freebang(t_object *patcher) ZOL_NOEXCEPT;

/* The objects following scripting names ("addpvar") bind to the box now named name (its
   object, or the box when it holds none), and the clients hear "varname_set"; or they let go
   of name. Deferred after the box's own notices. */
ZOL_INTERNAL void jpatcher_pvars_varnameset(t_object *patcher, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_pvars_varnameunset(t_object *patcher, t_symbol *name) ZOL_NOEXCEPT;

/* Creation. */
ZOL_INTERNAL t_symbol *jpatcher_newboxid(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_beginlognewobjects(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_lognewobject(t_object *patcher, t_object *box) ZOL_NOEXCEPT;
/* A new sysmem block of object atoms into *av (the caller frees it); -1 when not logging, the
   log is empty or an output is missing. */
ZOL_INTERNAL t_zol_err jpatcher_getlognewobjects(t_object *patcher, t_atom_long *ac,
                                                 t_atom **av) ZOL_NOEXCEPT;
/* A new reference dictionary naming thing (box, object in a box, cord or patcher), or null;
   the caller frees it. */
ZOL_INTERNAL t_dictionary *jpatcher_reference_todictionary(t_object *patcher,
                                                           t_object *thing) ZOL_NOEXCEPT;
/* What a reference dictionary names, or thing itself when it is no dictionary. */
ZOL_INTERNAL t_object *jpatcher_reference_fromdictionary(t_object *patcher,
                                                         t_object *thing) ZOL_NOEXCEPT;
/* The box a symbol atom (id) or object atom (reference) names, or null. */
ZOL_INTERNAL t_object *jpatcher_resolveboxatom(t_object *patcher, t_atom *a) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jpatcher_newplaceholder(t_object *patcher, t_symbol *classname,
                                               t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_applycreationoffset(t_object *patcher, t_object *box) ZOL_NOEXCEPT;
/* The offset added to the position of each new box (the edit controller sets it for a paste). */
ZOL_INTERNAL void jpatcher_setcreationoffset(t_object *patcher, double dx, double dy) ZOL_NOEXCEPT;

/* Temporary box marks. */
ZOL_INTERNAL uint32_t jpatcher_box_pushtemp(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_box_marktemp(t_object *patcher, t_atom_long ac,
                                        t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_box_cleartemp(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_box_unmarktemp(t_object *patcher, t_object *box) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatcher_box_istemp(t_object *patcher, t_object *box) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long jpatcher_box_counttemp(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_box_poptemp(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_box_offsetsize(t_object *box, t_symbol *rectname, double dx,
                                               double dy) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_box_offsetposition(t_object *box, t_symbol *rectname, double dx,
                                                   double dy) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_notifydirty_up(t_object *patcher) ZOL_NOEXCEPT;

/* Cords and box changes. */
ZOL_INTERNAL t_object *jpatcher_connectboxes(t_object *patcher, t_object *from,
                                             t_atom_long outlet, t_object *to,
                                             t_atom_long inlet) ZOL_NOEXCEPT;
/* A cord coloured from the cord colour table (index 0 leaves the colour alone), hidden when
   asked. 0, or -1 when no cord was made. */
ZOL_INTERNAL t_zol_err jpatcher_connect_colorindex(t_object *patcher, t_object *from,
                                                   t_atom_long outlet, t_object *to,
                                                   t_atom_long inlet, int32_t colorindex,
                                                   int32_t hidden) ZOL_NOEXCEPT;
/* A box reports a change (kind "free", "varname_set", "patching_rect", ...); deferred to the
   main thread when called on another. */
ZOL_INTERNAL void jpatcher_boxnotify(t_object *patcher, t_object *box,
                                     t_symbol *kind) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_boxnotify_impl(t_object *patcher, t_symbol *s, int32_t ac,
                                          t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_updatelinesofbox(t_object *patcher, t_object *box) ZOL_NOEXCEPT;
/* The marked form: every cord whose first or second box carries the current mark. */
ZOL_INTERNAL void jpatcher_updatelinesofmarked(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_freelinesofbox(t_object *patcher, t_object *box) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_linenotify(t_object *patcher, t_object *cord,
                                      t_symbol *kind) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_flushboxredraws(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_markreferences(t_object *patcher, t_atom_long ac,
                                          t_atom *av) ZOL_NOEXCEPT;

/* Cord sets: a new sysmem block of cord atoms into *av with its count (null and 0 when none);
   -1 when av or ac is missing. */
ZOL_INTERNAL t_zol_err jpatcher_cords_leaving(t_object *patcher, t_atom *box, t_atom_long *ac,
                                              t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_cords_entering(t_object *patcher, t_atom *box, t_atom_long *ac,
                                               t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_cords_touching(t_object *patcher, t_atom_long count,
                                               t_atom *boxes, t_atom_long *ac,
                                               t_atom **av) ZOL_NOEXCEPT;
/* Inside a mark scope the caller opened and filled. */
ZOL_INTERNAL t_zol_err jpatcher_cords_within(t_object *patcher, t_atom_long *ac,
                                             t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_countboxcords(t_object *patcher, t_object *box, t_atom_long *leaving,
                                         t_atom_long *entering) ZOL_NOEXCEPT;
/* n cord wrappers {"patchline": ...} for n references, in a new sysmem block; -1 when n is 0
   or out is missing. */
ZOL_INTERNAL t_zol_err jpatcher_corddictionaries(t_object *patcher, t_atom_long n,
                                                 t_atom *references,
                                                 t_atom **out) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatcher_samesaveditem(t_atom *a, t_atom *b) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatcher_samereference(t_dictionary *a, t_dictionary *b) ZOL_NOEXCEPT;

/* The saved dictionary. Writing puts the patcher under d's "patcher": 0, or -1 when d is null
   or a box or cord could not be written (the document is then incomplete: do not save it). */
ZOL_INTERNAL t_zol_err jpatcher_appendtodictionary(t_object *patcher,
                                                   t_dictionary *d) ZOL_NOEXCEPT;
/* The running version under "appversion" of d (replacing what was there). */
ZOL_INTERNAL void jpatcher_writeappversion(t_dictionary *d) ZOL_NOEXCEPT;
/* The same for a patcher fragment made in memory (a box made anew from its text): stamped as
   of this version, it is restored as a modern document, without the legacy defaults. */
ZOL_INTERNAL void jpatcher_dictionary_addappversion(t_dictionary *d) ZOL_NOEXCEPT;
/* Only the "boxes" of the boxes carrying the current temporary mark, or only the "lines" of
   the cords whose include mark is set, into d. */
ZOL_INTERNAL t_zol_err jpatcher_writeboxes_marked(t_object *patcher, t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_writelines_included(t_object *patcher,
                                                    t_dictionary *d) ZOL_NOEXCEPT;
/* Only the "boxes" and "lines" of every box and cord into d, as the whole patcher writes them:
   0, or -1 when one could not be written. */
ZOL_INTERNAL t_zol_err jpatcher_writecontent(t_object *patcher, t_dictionary *d) ZOL_NOEXCEPT;
/* The content stage alone: the boxes and cords of d (a dictionary holding "patcher", or the
   patcher dictionary itself) added to the patcher, saved ids that are taken remapped. 0. */
ZOL_INTERNAL t_zol_err jpatcher_restorecontent(t_object *patcher, t_dictionary *d) ZOL_NOEXCEPT;
/* The new id of a box restored under a taken saved id, else the id itself. */
ZOL_INTERNAL t_symbol *jpatcher_remapid(t_object *patcher, t_symbol *id) ZOL_NOEXCEPT;
/* Evaluates old-format patcher text into the patcher; with fill nonzero its first "vpatcher"
   fills this patcher instead of making one. 0. */
ZOL_INTERNAL t_zol_err jpatcher_evaluateoldformat(t_object *patcher, t_object *binbuf,
                                                  int32_t fill) ZOL_NOEXCEPT;
/* The height-to-character-height ratio of a font (0 when no font could be made), used to
   bring old documents' font sizes forward. The drawing layer sets it at start-up; tests set
   their own. */
typedef double (*t_jpatcher_fontratio_fn)(t_symbol *fontname, double size);
ZOL_INTERNAL void jpatcher_setfontratio(t_jpatcher_fontratio_fn fn) ZOL_NOEXCEPT;

/* Obtrusive errors: the whole queue dismissed and freed (at free), a queued error's text
   compared, and the queue's length. */
ZOL_INTERNAL void jpatcher_free_obtrusive_errors(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatcher_obtrusive_error_matches(t_dictionary *error,
                                                      const char *text) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long jpatcher_obtrusive_error_count(t_object *patcher) ZOL_NOEXCEPT;

/* "patchernotify" "redraw" now on the main thread, later from another (dropped when the
   patcher is freed first). Any thread. */
ZOL_INTERNAL void jpatcher_redraw_deferred(t_object *patcher) ZOL_NOEXCEPT;

/* Old text form: "#N vpatcher" (the patcher bound to "#PO", else a new locked, hidden patcher
   of rectangle left, top, right - left, bottom - top); whether "pop" may show a window. */
ZOL_INTERNAL t_object *jpatcher_vpatcher(t_atom_long left, t_atom_long top, t_atom_long right,
                                         t_atom_long bottom) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatcher_subpatchers_shown(void) ZOL_NOEXCEPT;

/* Load time: the parameter step; the whole sequence the loader runs for one patcher (the
   parameter step, sub-patchers deepest first, then the patcher); whether the patcher's top
   patcher, or any patcher, is being loaded on this thread; a new untitled patcher, shown and
   load-banged (null when it cannot be made). */
ZOL_INTERNAL void jpatcher_parameter_loadbang(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_loadbang_all(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatcher_isbeingloaded(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatcher_anyloading(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jpatcher_newuntitled(void) ZOL_NOEXCEPT;
/* A patcher inside a box's view (jpatcher_boxdevice.cpp): 1 when its box (or the box being made,
   "#B") can show a view and the view is visible. The background of that view: the colour is
   kept (mode 1), the box's "bgcolor" (mode 2) or made transparent (other modes); nothing for a
   patcher in no visible box view. */
ZOL_INTERNAL int32_t jpatcher_shownin_visibleboxview(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_get_boxview_bgcolor(t_object *patcher,
                                                    t_jrgba *color) ZOL_NOEXCEPT;
/* The project knows the patcher by a volume: its collective's, else its folder; kept under
   "vol" and told to the project ("parentpatcher_changed"). */
ZOL_INTERNAL void jpatcher_setprojectvolume(t_object *patcher, t_object *project) ZOL_NOEXCEPT;
/* A patcher from a collective whose top patcher has a project: the collective's frozen device
   is unpacked into the project, then the volume set. */
ZOL_INTERNAL void jpatcher_unfreezedevice(t_object *patcher) ZOL_NOEXCEPT;
/* Construction of the top patcher of a device-file load that is not itself run by a host
   device: jpatcher_unfreezedevice is queued (low priority) to run once the load is over. */
ZOL_INTERNAL void jpatcher_deferunfreeze(t_object *patcher) ZOL_NOEXCEPT;
/* "Untitled<n>", the counter shared by every untitled document raised. */
ZOL_INTERNAL t_symbol *jpatcher_nextuntitledname(void) ZOL_NOEXCEPT;
/* The number the next untitled document takes; a restore raises it past restored names. */
ZOL_INTERNAL int32_t jpatcher_getuntitledcounter(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_setuntitledcounter(int32_t next) ZOL_NOEXCEPT;

/* Names and registries: name, or the first "name[n]" no other patcher holds (null when none
   fits); the collective kept (use count raised, its delayed-free clock stopped) and given up;
   a "zol:" link run (allowed actions only); the edit controller's transaction notices, to
   object's clients or, for null, to every view. */
ZOL_INTERNAL t_symbol *jpatcher_uniqueglobalname(t_object *patcher, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_keepcollective(t_object *patcher, t_object *collective) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_releasecollective(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_notify_begintransaction(t_object *patcher,
                                                   t_object *object) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_notify_endtransaction(t_object *patcher, t_object *object) ZOL_NOEXCEPT;
/* What boxes read of their patcher (jpatcher_boxdefaults.cpp). */
typedef struct jpatcher_boxdefaults {
    t_symbol *fontname;          /* null when the patcher has none */
    double fontsize;
    int32_t fontface;
    int32_t textjustification;
    int32_t fileversion;
    double inlettargetwidth;
    double inletinset;
    double inletscaleratio;
    double inletheight;
    double inletoffset;
    double outletheight;
    double outletoffset;         /* from the bottom */
    double cornersize;
    double borderthickness;
    double bordercolor[4];
    double fillcolor[4];
    char createhidden;           /* boxes made now start hidden */
    char freeing;                /* the patcher is tearing its boxes down */
} t_jpatcher_boxdefaults;
/* Fills out from the patcher; the stock values for anything that is no patcher. */
ZOL_INTERNAL void jpatcher_getboxdefaults(t_object *patcher,
                                          t_jpatcher_boxdefaults *out) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_setletgeometry(t_object *patcher, double targetwidth, double inset,
                                          double scaleratio) ZOL_NOEXCEPT;
/* The let geometry alone, as jpatcher_getboxdefaults gives it: every let placed reads it. */
typedef struct jpatcher_letgeometry {
    double targetwidth;
    double inset;
    double scaleratio;
    double cornersize;
} t_jpatcher_letgeometry;
ZOL_INTERNAL t_jpatcher_letgeometry jpatcher_getletgeometry(t_object *patcher) ZOL_NOEXCEPT;
/* The atoms the patcher was opened with: a copy is kept; *av stays the patcher's. */
ZOL_INTERNAL t_zol_err jpatcher_setarguments(t_object *patcher, int32_t ac,
                                             t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatcher_getarguments(t_object *patcher, t_atom **av) ZOL_NOEXCEPT;
/* The count of visible views (the view layer keeps it) and whether any view is listed. */
ZOL_INTERNAL int32_t jpatcher_getvisviews(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_setvisviews(t_object *patcher, int32_t count) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatcher_hasviewlist(t_object *patcher) ZOL_NOEXCEPT;
/* The id-renaming dictionary kept while the patcher loads or pastes, or null; not owned. */
ZOL_INTERNAL t_dictionary *jpatcher_getidrenaming(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_setidrenaming(t_object *patcher, t_dictionary *renaming) ZOL_NOEXCEPT;
/* The name-renaming dictionary kept while the patcher is pasted into, or null; not owned. A box
   whose scripting name was taken enters the name asked for with the free name it got. */
ZOL_INTERNAL t_dictionary *jpatcher_getnamerenaming(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_setnamerenaming(t_object *patcher, t_dictionary *renaming) ZOL_NOEXCEPT;
/* Sets the redraw queue element: the views repaint the boxes marked for it. Any thread. */
ZOL_INTERNAL void jpatcher_requestredraw(t_object *patcher) ZOL_NOEXCEPT;

/* The explicit dependencies: files and folders a user added (type "fold" for a folder). Adding
   answers -1 for a null patcher, a record already there (type 0 matches any type) or want of
   memory. The saved form is "dependencies", written only without a project; read back with a
   project, the entries go to the project, which is then told "update". */
ZOL_INTERNAL t_zol_err jpatcher_adddependency(t_object *patcher, t_symbol *name,
                                              uint32_t type) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_freedependencies(t_object *patcher) ZOL_NOEXCEPT;
/* The records: how many (0 without a list); the name and type at index (0, or -1 without a
   list or out of range); the index of the first with name and, unless type is 0, type (-1). */
ZOL_INTERNAL t_atom_long jpatcher_dependencycount(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_getdependency(t_object *patcher, t_atom_long index,
                                              t_symbol **name, uint32_t *type) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long jpatcher_finddependency(t_object *patcher, t_symbol *name,
                                                 uint32_t type) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_dependencies_fromdictionary(t_object *patcher,
                                                       t_dictionary *p) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_dependencies_todictionary(t_object *patcher,
                                                     t_dictionary *p) ZOL_NOEXCEPT;
/* Appends to cache one {"name": "<class>.zxt64", "type": "zx64"} per class of the patcher and
   its sub-patchers that came from a module file, except modules marked as the maker's own or
   kept out of collectives. Only for a patcher of namespace "box". */
ZOL_INTERNAL void jpatcher_dependencycache_modules(t_object *patcher,
                                                   t_atomarray *cache) ZOL_NOEXCEPT;
/* The cached dependency list of patcher goes (a file changed, or on request); the next
   "getdependencylist" makes a fresh one. */
ZOL_INTERNAL void jpatcher_cleardependencylist(t_object *patcher) ZOL_NOEXCEPT;
/* Asks for a collective file with the save dialog and writes the patcher's dependencies into
   it; nothing when cancelled. */
ZOL_INTERNAL void jpatcher_builddependencies(t_object *patcher) ZOL_NOEXCEPT;
/* "listfiles": every abstraction and module object of the patcher and its sub-patchers, one
   line each with the file it came from, in a new text window. */
ZOL_INTERNAL void jpatcher_listfiles(t_object *patcher) ZOL_NOEXCEPT;

/* The parameter hub of patcher's holder and the patcher's own snapshot list through the
   parameter layer's hooks (jpatcher_services.h): null without the layer or for no patcher. */
ZOL_INTERNAL t_object *jpatcher_paramhub(t_object *patcher, int32_t create) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jpatcher_snapshotlist(t_object *patcher, int32_t create) ZOL_NOEXCEPT;
/* The object prototypes through the parameter layer: -1 and 0 without it. */
ZOL_INTERNAL t_zol_err jpatcher_proto_read(t_symbol *classname, t_symbol *name,
                                           t_dictionary **out) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatcher_proto_file(t_symbol *classname, t_symbol *name, t_symbol **file,
                                         int16_t *folder) ZOL_NOEXCEPT;
/* The class attribute's default follows the named theme colour; nothing without the layer. */
ZOL_INTERNAL void jpatcher_parameter_register_default(t_class *c, const char *attribute,
                                                      const char *colorname) ZOL_NOEXCEPT;
/* The hub's saved keys: read back ("parameters") when patcher holds its own hub, written by
   the hub in the patcher's table ("_parameter_hub") when there is one. */
ZOL_INTERNAL void jpatcher_parameters_fromdictionary(t_object *patcher,
                                                     t_dictionary *p) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_parameters_todictionary(t_object *patcher,
                                                   t_dictionary *p) ZOL_NOEXCEPT;
/* The snapshot list's saved keys ("autosave", "snapshot"): read back by the list, made for
   them when the document holds either; written by the list in the patcher's table
   ("jpatcher_snaphotlist") when there is one. */
ZOL_INTERNAL void jpatcher_snapshots_fromdictionary(t_object *patcher,
                                                    t_dictionary *p) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_snapshots_todictionary(t_object *patcher,
                                                  t_dictionary *p) ZOL_NOEXCEPT;
/* "cansnapshot": the answer of the hub in patcher's own table to "hasparameters"; null
   without one. */
ZOL_INTERNAL void *jpatcher_cansnapshot(t_object *patcher) ZOL_NOEXCEPT;

/* Box groups (jboxgroup.h) in "boxgroups", each group with its members by their ids; they are
   read back by jpatcher_restoreboxgroups (jboxgroup.h). */
ZOL_INTERNAL void jpatcher_boxgroups_todictionary(t_object *patcher,
                                                  t_dictionary *p) ZOL_NOEXCEPT;
/* Group edits by boxes (object atoms; the list's reading calls are in jpatcher_boxgroups.h): a
   new group (-1 for fewer than two boxes or a box already grouped); every group holding one of
   the boxes removed (-1 when none); the boxes taken out of their groups (a group left with one
   box goes). Each change tells the views "boxgroups". */
ZOL_INTERNAL t_zol_err jpatcher_boxgroups_create(t_object *patcher, int32_t ac,
                                                 t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatcher_boxgroups_delete(t_object *patcher, int32_t ac,
                                                 t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_boxgroups_removeboxes(t_object *patcher, int32_t ac,
                                                 t_atom *av) ZOL_NOEXCEPT;

/* The document's styles ("styles"), kept for the patcher unless it sees a style of that name
   already. Reading answers a new dictionary of name -> the document's definition for the
   styles whose kept namesake differs (the caller frees it), or null when none did; each box
   made by the same restore is then given the differences as local values with
   jpatcher_styles_applyconflict. Writing puts out the patcher's local styles. */
ZOL_INTERNAL t_dictionary *jpatcher_styles_fromdictionary(t_object *patcher,
                                                          t_dictionary *p) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_styles_applyconflict(t_object *patcher, t_object *box,
                                                t_dictionary *conflicts) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_styles_todictionary(t_object *patcher, t_dictionary *p) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

#ifdef __cplusplus
#include <vector>
/* Boxes (object atoms) join the one group some of them are in, or leave their groups; moved
   receives the boxes that did. -1 when none moved, when they touch no group or two, or when
   too few boxes were given. */
ZOL_INTERNAL t_zol_err jpatcher_boxgroups_append(t_object *patcher, int32_t ac, t_atom *av,
                                    std::vector<t_object *> *moved) noexcept;
ZOL_INTERNAL t_zol_err jpatcher_boxgroups_remove(t_object *patcher, int32_t ac, t_atom *av,
                                    std::vector<t_object *> *moved) noexcept;
#endif

// SPDX-License-Identifier: GPL-3.0-or-later
/* Patcher documents: a patcher of class "jpatcher" ("nobox"), made with object_new_typed from
   one dictionary atom, up to six numbers or nothing; its parent and top patchers; box creation
   inside it, box ids and scripting names, the log of new boxes and the box listeners, and the
   edit controller's exported edits. Main thread. */
#pragma once

#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_API t_object *jpatcher_get_parentpatcher(t_object *patcher) ZOL_NOEXCEPT;
/* The outermost patcher above patcher (itself when it has no parent); null for a non-patcher. */
ZOL_API t_object *jpatcher_get_toppatcher(t_object *patcher) ZOL_NOEXCEPT;
/* The patcher's "title" attribute (the empty symbol when it has none); null for a null object
   or one without the attribute. */
ZOL_API t_symbol *jpatcher_get_title(t_object *patcher) ZOL_NOEXCEPT;

/* The sub-patcher number *index of x (a patcher answers itself for 0), or null; *index goes up
   by one whenever x has a "subpatcher" method. */
ZOL_API t_object *object_subpatcher(t_object *x, int32_t *index, void *argument) ZOL_NOEXCEPT;
/* Calls fn once for every patcher of every open window, nested ones included, until it answers
   nonzero. Always 0. */
typedef int32_t (*t_patcher_eachdo_fn)(t_object *patcher, void *arg);
ZOL_API int32_t patcher_eachdo(t_patcher_eachdo_fn fn, void *arg) ZOL_NOEXCEPT;
/* The box's scripting name into *out: 0, or -1 for a null box or out. */
ZOL_API int32_t patcher_boxname(t_object *patcher, t_object *box, t_symbol **out) ZOL_NOEXCEPT;
/* Opens the document file name of folder path once: an open one is given again instead of a
   second copy, and shown. */
ZOL_API t_object *onecopy_fileload(const char *name, int16_t path) ZOL_NOEXCEPT;

/* Makes a box in patcher from a box dictionary (or one holding it under "box"), as the message
   "newobject" does; the box, or null. A null or freed patcher warns "method newobject called
   on invalid object". */
ZOL_API t_object *newobject_fromdictionary(t_object *patcher, t_dictionary *d) ZOL_NOEXCEPT;
/* The same from text: "@zolclass name @patching_rect x y w h ..." formatted (cut at 4,095
   characters) and parsed into the box dictionary. format is the caller's own text, never user
   text. */
ZOL_API t_object *newobject_strformat(t_object *patcher, const char *format,
                                      ...) ZOL_NOEXCEPT ZOL_FORMAT(2, 3);
/* Makes a box in patcher from its box text alone, as typed into a new box: a class name and
   its arguments become an object box's "text" (a text starting with "newobj" is read as
   attribute arguments), cut at 4,095 bytes. The box, or null; posts nothing itself. */
ZOL_API t_object *newobject_fromboxtext(t_object *patcher, const char *text) ZOL_NOEXCEPT;
/* Binds x as the obex prototype the next new patcher takes; answers the previous binding. */
ZOL_API t_object *jpatcher_setnextobexprototype(t_object *x) ZOL_NOEXCEPT;
/* name when no box of the patcher has it as scripting name, else the first of name[1],
   name[2], ... that none has; null when the name with its suffix exceeds 511 characters. */
ZOL_API t_symbol *jpatcher_uniqueboxname(t_object *patcher, t_symbol *name) ZOL_NOEXCEPT;
/* The box whose id is id, or null. */
ZOL_API t_object *jpatcher_getboxfromid(t_object *patcher, t_symbol *id) ZOL_NOEXCEPT;
/* Announces the box as freed and frees it. */
ZOL_API t_zol_err jpatcher_deleteobj(t_object *patcher, t_object *box) ZOL_NOEXCEPT;
/* Drops the log of new boxes (not the boxes). */
ZOL_API t_zol_err jpatcher_endlognewobjects(t_object *patcher) ZOL_NOEXCEPT;
/* Objects kept to be told about boxes; the list is made on first use and dropped when empty.
   addboxlistener answers the position appended at, -1 on failure. */
ZOL_API t_atom_long jpatcher_addboxlistener(t_object *patcher, t_object *listener) ZOL_NOEXCEPT;
ZOL_API void jpatcher_removeboxlistener(t_object *patcher, t_object *listener) ZOL_NOEXCEPT;

/* The saved dictionary d (one holding "patcher") in canonical order: every box and cord
   entry's keys sorted by name (sub-patchers too), the cords by source id, destination id, then
   outlet and inlet, higher numbers first. 0 when every element of "boxes" and "lines" is a
   wrapper around a dictionary, else -1; -2 for a null d. */
ZOL_API t_zol_err jpatcher_sortdictionary(t_dictionary *d) ZOL_NOEXCEPT;
/* Shows message in the patcher's window until the user clears it (each text once), else in the
   console as an error of object. linktext, hyperlink and dontshowid may be null. */
ZOL_API t_zol_err jpatcher_error_obtrusive(t_object *patcher, t_object *object,
                                           const char *message, const char *linktext,
                                           const char *hyperlink,
                                           t_symbol *dontshowid) ZOL_NOEXCEPT;

/* Saves the patcher as file name of folder path: a device as the bytes its project builds,
   any other patcher as its document in JSON, replacing the old file in one step. The patcher
   then takes the file's name (unless it is an embedded sub-patcher saved elsewhere) and counts
   as saved; the other patchers using the file reload it. The ignored argument is kept for
   callers of the older form. 0, -1 when refused, else the error of the freeze or the write,
   after "jpatcher_saveto: error %d writing %s"; a failed save changes nothing. Main thread. */
ZOL_API t_zol_err jpatcher_saveto(t_object *patcher, void *ignored, const char *name,
                                  int16_t path) ZOL_NOEXCEPT;
/* A copy of the first message of the patcher's window queue ("object", "owner", "param",
   "message", "linktext", "hyperlink", "dontshowid"; objects by reference), for the caller to
   free; null when the queue is empty. Main thread. */
ZOL_API t_dictionary *jpatcher_get_obtrusive_error(t_object *patcher) ZOL_NOEXCEPT;
/* What the window does when the user clears the message: drops the first one. */
ZOL_API void jpatcher_dismiss_obtrusive_error(t_object *patcher) ZOL_NOEXCEPT;
/* Runs a "zol:" link text through the application's allow-list; -1 when refused or not a
   link. Main thread. */
ZOL_API t_zol_err jpatcher_runlink(const char *text) ZOL_NOEXCEPT;

/* The patcher takes list as its cord or box list; the old list container is freed, not its
   elements. -2 for a null argument. */
ZOL_API t_zol_err jpatcher_swaplinelist(t_object *patcher, struct linklist *list) ZOL_NOEXCEPT;
ZOL_API t_zol_err jpatcher_swapboxlist(t_object *patcher, struct linklist *list) ZOL_NOEXCEPT;

/* Compound attribute values, by attribute name; no class check. 0, or -1 for a null argument
   or a value count that is not the expected one (the output is then untouched), or the
   attribute call's error. */
ZOL_API t_zol_err object_attr_setpt(t_object *o, t_symbol *name, t_pt *pt) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_getpt(t_object *o, t_symbol *name, t_pt *pt) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setsize(t_object *o, t_symbol *name, t_size *size) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_getsize(t_object *o, t_symbol *name, t_size *size) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_set_rect(t_object *o, t_symbol *name, t_rect *rect) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_get_rect(t_object *o, t_symbol *name, t_rect *rect) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setcolor(t_object *o, t_symbol *name, t_jrgba *color) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_getcolor(t_object *o, t_symbol *name, t_jrgba *color) ZOL_NOEXCEPT;
/* Colours from atoms: jrgba_attr_set needs four (else -1, unchanged); atomstojrgba takes what
   there is, 0 for a missing component and 1 for a missing alpha. jrgbatoatoms fills four. */
ZOL_API t_zol_err jrgba_attr_set(t_jrgba *color, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_API void atomstojrgba(int32_t ac, t_atom *av, t_jrgba *color) ZOL_NOEXCEPT;
ZOL_API void jrgbatoatoms(t_jrgba *color, t_atom *av) ZOL_NOEXCEPT;
/* Colour number 1 to 16 of the old box palette; any other number gives 1 (white). */
ZOL_API void set_jrgba_from_boxcolor_index(int32_t number, t_jrgba *color) ZOL_NOEXCEPT;
/* Compound values as dictionary entries. dictionary_gettrect reads the first four numbers
   (missing ones read 0); dictionary_getdefjrgba copies the default and answers -1 for a
   missing key. */
ZOL_API t_zol_err dictionary_appendtpt(t_dictionary *d, t_symbol *key, t_pt *pt) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_appendtrect(t_dictionary *d, t_symbol *key,
                                         t_rect *rect) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_appendjrgba(t_dictionary *d, t_symbol *key,
                                         t_jrgba *color) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_gettrect(t_dictionary *d, t_symbol *key, t_rect *rect) ZOL_NOEXCEPT;
ZOL_API t_zol_err dictionary_getdefjrgba(t_dictionary *d, t_symbol *key, t_jrgba *color,
                                         t_jrgba *fallback) ZOL_NOEXCEPT;
/* The interface's default font name, and the same in double quotes (in quotestring's shared
   buffer: copy it before the next call). */
ZOL_API t_symbol *systemfontsym(void) ZOL_NOEXCEPT;
ZOL_API const char *systemfontname(void) ZOL_NOEXCEPT;
/* Posts the dictionary as JSON text, one plain post. */
ZOL_API void postdictionary(t_object *d) ZOL_NOEXCEPT;

/* Box paths: scripting names joined by colons ("synth::osc"), "parent", a leading colon for a
   global patcher name ("::main::osc"), ".n" for instance n of a "poly~" box ("voices.3::env")
   and, last, an attribute of the box before it ("synth::gain": *attribute is set). Null when
   nothing is named, *attribute then untouched; *holder is the patcher holding the box, or the
   patcher a "parent" or global path ends in. resolveobj answers the box's object (the box
   when it holds none). The boxpath forms walk box ids instead and know no "parent", global
   name or attribute. Nothing is posted. */
ZOL_API t_object *jpatcher_resolvebox(t_object *patcher, t_symbol *path,
                                      t_symbol **attribute) ZOL_NOEXCEPT;
ZOL_API t_object *jpatcher_resolvebox_ex(t_object *patcher, t_symbol *path, t_symbol **attribute,
                                         t_object **holder) ZOL_NOEXCEPT;
ZOL_API t_object *jpatcher_resolveobj(t_object *patcher, t_symbol *path,
                                      t_symbol **attribute) ZOL_NOEXCEPT;
ZOL_API t_object *jpatcher_resolvepatcher(t_object *patcher, t_symbol *path) ZOL_NOEXCEPT;
ZOL_API t_object *jpatcher_resolvebox_boxpath(t_object *patcher, t_symbol *path) ZOL_NOEXCEPT;
ZOL_API t_object *jpatcher_resolveobj_boxpath(t_object *patcher, t_symbol *path) ZOL_NOEXCEPT;

/* Legacy colours: the index (0 to 15) of the box palette entry that color matches once each
   channel is rounded to 16 bits, or -1; the palette by index into *color (white outside the
   table), answering the bit pattern of the double 1.0. */
ZOL_API int32_t get_boxcolor_index_from_jrgba(t_jrgba *color) ZOL_NOEXCEPT;
ZOL_API t_atom_long set_jrgba_from_palette_index(int32_t index, t_jrgba *color) ZOL_NOEXCEPT;
/* The box font of a patcher: without an old-format font record, *name is the name of font
   number and number is answered; else *size (when given) and *name are the record's and 0 is
   answered. */
ZOL_API int16_t jpatcher_getboxfont(t_object *patcher, int16_t number, int32_t *size,
                                    t_symbol **name) ZOL_NOEXCEPT;
/* The major version of the document being restored, else of the running program. */
ZOL_API t_atom_long jpatcher_dictionary_version(void) ZOL_NOEXCEPT;
/* A new dictionary holding the default application-version record of a patcher dictionary:
   "major" 5, "minor" 0, "revision" 0, "architecture" "x86", in that order. The caller frees
   it (object_free) or hands it to a dictionary. */
ZOL_API t_dictionary *appversion_default_new(void) ZOL_NOEXCEPT;
/* The "modernui" of d's "appversion" record: 0 without the key or the record. A null d means
   the patcher dictionary being loaded now; with none loading, 1. Main thread. */
ZOL_API t_atom_long jpatcher_dictionary_modernui(t_dictionary *d) ZOL_NOEXCEPT;
/* The process-wide send context, after adding 1. Any thread. */
ZOL_API int32_t jpatcher_inc_zolsendcontext(void) ZOL_NOEXCEPT;
/* The help of a class: works out its help file's name (the object name table's, else the
   loaded class's file name, else name) and posts the error "no help file found for <that>".
   Opens nothing. */
ZOL_API void classname_openhelp(const char *name) ZOL_NOEXCEPT;
/* The reference page of a class: its name is worked out and nothing more; opens nothing. */
ZOL_API void classname_openrefpage(const char *name) ZOL_NOEXCEPT;
/* Opens the object browser on a search for text; nothing without the browser. */
ZOL_API void classname_openquery(const char *text) ZOL_NOEXCEPT;
/* The first two numbers under key as a point: 0, the lookup's error, or -1 for fewer. */
ZOL_API t_zol_err dictionary_gettpt(t_dictionary *d, t_symbol *key, t_pt *pt) ZOL_NOEXCEPT;

/* The edit controller of a patcher (its "controller" attribute): edits that undo takes back as
   one step each. Main thread. */
/* Makes one box from its dictionary with creation flags, as "newobjects" does; the box, or
   null. */
ZOL_API t_object *jpatchercontroller_createobject(t_object *controller, t_dictionary *d,
                                                  t_atom_long flags) ZOL_NOEXCEPT;
/* Connects outlet of from to inlet of to as a step named by key (null: "insertobject");
   nothing for a cord that is there already. 0. */
ZOL_API t_zol_err jpatchercontroller_connectobjects(t_object *controller, t_object *from,
                                                    t_atom_long outlet, t_object *to,
                                                    t_atom_long inlet,
                                                    const char *key) ZOL_NOEXCEPT;
/* Pastes the patcher file found by name with its boxes' top-left at (x, y); answers null. */
ZOL_API void *jpatchercontroller_pastefileat(t_object *controller, const char *filename,
                                             double x, double y) ZOL_NOEXCEPT;
/* Pastes the patcher file at (0, 0) into every sub-patcher of object; answers null. */
ZOL_API void *jpatchercontroller_pastefileintoobject(void *ignored, t_object *object,
                                                     const char *filename) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

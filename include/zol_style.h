// SPDX-License-Identifier: GPL-3.0-or-later
/* Styles of objects, so far what boxes need: class attributes that may take their value from
   an object's style, an object's style record, which knows which of those attributes were
   set on the object itself rather than taken from its style, the styles a patcher keeps by
   name, the style files read at start-up with the menu that offers their styles, and the
   transforms classes offer on their boxes' menus. Main thread. */
#pragma once

#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

struct jpopupmenu;

/* Makes the class attribute name styleable. -2 for a null class or name, -1 when the class
   has no attribute of that name. */
ZOL_API t_zol_err class_attr_setstyle(t_class *c, const char *name) ZOL_NOEXCEPT;
/* Makes the class attribute name take its value from key of the style ("tricolor" from
   "color"); the attribute becomes styleable. Errors as class_attr_setstyle. */
ZOL_API t_zol_err class_attr_stylemap(t_class *c, const char *name,
                                      const char *key) ZOL_NOEXCEPT;
/* Gives x a style record (a second call keeps the first). The record is x's own: it goes
   with x. -2 for null, -4 without memory. */
ZOL_API t_zol_err object_style_new(t_object *x) ZOL_NOEXCEPT;
/* 1 when x has a style record and its attribute name is styleable, else 0. */
ZOL_API int32_t object_attr_isstylebound(t_object *x, t_symbol *name) ZOL_NOEXCEPT;
/* 1 when the attribute name was set on x itself rather than taken from its style. An object
   without a style record answers for an attribute flagged "defaultattr" itself: its
   "defaultattr" (name) answering 0 means local. */
ZOL_API int32_t object_attr_islocal(t_object *x, t_symbol *name) ZOL_NOEXCEPT;
/* Marks the attribute name as set on x itself (flag non-zero) or as taken from its style
   (flag 0). Without a style record, an attribute flagged "defaultattr" has the object sent
   "setdefaultattr" (name, is-default, 0); others, nothing. */
ZOL_API void object_attr_markinherited(t_object *x, t_symbol *name, int32_t flag) ZOL_NOEXCEPT;

/* Style sheets. A style (class "style") names values for the style keys ("fontname",
   "bgcolor", ...), per class entry ("default" for a single-class style); objects name one in
   their "style" attribute and inherit from it, its parents, their patcher and last the default
   style "global", which lies in no table. A patcher keeps its own styles under "__styletab__";
   the library, factory and greenroom tables are process-wide. Main thread, unless stated. */

/* A new style of that name: single-class, no parent, no values. The caller owns it until it
   is stored in a table. Null without memory. */
ZOL_API t_object *style_new(t_symbol *name) ZOL_NOEXCEPT;
/* Stores count atoms under key for classname ("default" for a single-class style); one object
   atom is stored as a clone of that dictionary. The key is not flagged as defined. */
ZOL_API t_zol_err style_setvalue(t_object *style, t_symbol *key, t_symbol *classname,
                                 int32_t count, t_atom *atoms) ZOL_NOEXCEPT;
/* The value style holds for an object of classname (object may be null); with *count and
   *atoms set, at most *count atoms go into the caller's array, else a new block the caller
   frees with sysmem_freeptr. A fill for a plain colour attribute (or a buffer of 4) gives its
   "color". -1 when the style has no value. */
ZOL_API t_zol_err style_getvalue(t_object *style, t_symbol *key, t_symbol *attrname,
                                 t_symbol *classname, int32_t *count, t_atom **atoms,
                                 t_object *object) ZOL_NOEXCEPT;
/* The style name means as seen from object (null: the library): the object's patcher table,
   or the library table without one, then the factory and greenroom tables. Null for none. */
ZOL_API t_object *style_find(t_object *object, t_symbol *name) ZOL_NOEXCEPT;
/* The table key of name as seen from object: "%p|||%s" with its owning patcher, else name. */
ZOL_API t_symbol *style_tablekey(t_object *object, t_symbol *name) ZOL_NOEXCEPT;
/* Stores style (the table then owns it) under style_tablekey(object, name) in object's own
   table (a patcher; made when missing), or in the library table for a null object. */
ZOL_API t_zol_err style_addtotable(t_object *object, t_symbol *name,
                                   t_object *style) ZOL_NOEXCEPT;
/* The names of the local styles of object's owning patcher (the library's for null), sorted:
   *names a new block of *count symbols freed with sysmem_freeptr (null with 0 for none). */
ZOL_API t_zol_err style_listnames(t_object *object, t_atom_long *count,
                                  t_symbol ***names) ZOL_NOEXCEPT;
/* The first of "name-1", "name-2" ... under which object's own table (the library's when it
   holds none) has no style. */
ZOL_API t_symbol *style_uniquename(t_object *object, t_symbol *name) ZOL_NOEXCEPT;
/* 1 when the two styles hold equal values (colours compared at 8 bits, fills by content);
   names and parents are not compared. */
ZOL_API int32_t style_equal(t_object *a, t_object *b) ZOL_NOEXCEPT;
/* A new style read from the dictionary form ("name", "parentstyle", "multi", one dictionary
   per class entry); without a symbol "name" it gets a fresh unique one. Owned by the caller. */
ZOL_API t_object *style_fromdictionary(t_dictionary *d) ZOL_NOEXCEPT;
/* Makes the library style *name local to object's patcher; *name becomes the local name
   (a copy under style_uniquename when a different style of that name is visible). */
ZOL_API t_zol_err style_importlibrary(t_object *object, t_symbol **name) ZOL_NOEXCEPT;
/* A document's style definition d for patcher: kept unless a style of its name is visible;
   *conflict 1 when that style differs from it. */
ZOL_API t_zol_err style_keepdefinition(t_object *patcher, t_dictionary *d,
                                       int32_t *conflict) ZOL_NOEXCEPT;
/* Gives object, whose style stylename differs from the document's definition d, the values
   in which d differs from the kept style as its own local values. */
ZOL_API t_zol_err style_applyaslocal(t_object *patcher, t_object *object, t_symbol *stylename,
                                     t_dictionary *d) ZOL_NOEXCEPT;
/* Registers the "style" class, makes the library, factory and greenroom tables and the default
   style; once (a second call does nothing). Start-up, or the first style made. */
ZOL_API void style_initclass(void) ZOL_NOEXCEPT;
/* Makes the default style "global" once; its values are the drawing layer's default-style
   table, so "setdefaultstylecolor" and "resetdefaultstyle" act on it there. */
ZOL_API void style_initdefault(void) ZOL_NOEXCEPT;
/* The default style "global" (made on first use; never freed). */
ZOL_API t_object *style_default(void) ZOL_NOEXCEPT;
/* Frees the library, factory and greenroom tables' styles (tests start clean with it). */
ZOL_API void style_cleartables(void) ZOL_NOEXCEPT;
/* Which process-wide table style_addtotable's null object means: 0 library, 1 factory,
   2 greenroom (styles read from the runtime's own folders). */
ZOL_API t_zol_err style_addtoglobal(int32_t table, t_symbol *name, t_object *style) ZOL_NOEXCEPT;

/* Style files and the style menu. A style file is any file whose name holds ".zolstyle": one
   dictionary in the style's dictionary form. Main thread. */

/* Reads every style file once, at start-up: the runtime's factory folder (its "greenroom"
   subfolders into the greenroom table), the user styles folder, the packages' "styles"
   folders, then the user folder again, so the user's styles replace packages' of their name. */
ZOL_API void style_loadall(void) ZOL_NOEXCEPT;
/* Reads the style files of folder path and its subfolders into the library table (factory 0),
   the factory table (factory 1) or the greenroom table (factory 1, greenroom 1); a folder named
   "greenroom" sets greenroom for what it holds, one named otherwise clears it. A style replaces
   one of its name. A file that is no style is named on the console and skipped. */
ZOL_API void style_loadfolder(int16_t path, int32_t factory, int32_t greenroom) ZOL_NOEXCEPT;
/* The user styles folder, "styles" in the preferences folder, made when missing; 0 when there
   is no preferences folder. */
ZOL_API int16_t style_userfolder(void) ZOL_NOEXCEPT;
/* Moves the entries of the old shared "Packages/Zol/styles" folder into userfolder; an entry
   the user folder already holds, or one that cannot be moved, stays. The old folder goes only
   once empty, and its "Zol" folder only when that holds nothing else. */
ZOL_API void style_migrateoldfolder(int16_t userfolder) ZOL_NOEXCEPT;
/* The menu text of the style name as seen from object: "name (based on parent)" for a style
   with a parent, else the name. */
ZOL_API t_symbol *style_menutext(t_object *object, t_symbol *name) ZOL_NOEXCEPT;
/* A new popup menu of the styles object's patcher may take: "No Style" (id base|1), then the
   sections of local (base|2000+i), library (base|4000+i) and factory (base|6000+i) styles,
   each sorted and headed. *tickrow: the row of the ticked item (-1 none; rows count separators
   and headers), *section: its 1-based section (0 for none or "No Style"). Null for a null
   object. The caller destroys the menu with jpopupmenu_destroy. */
ZOL_API struct jpopupmenu *style_getmenu(t_object *object, t_symbol *current, int32_t base,
                                         int32_t *tickrow, int32_t *section) ZOL_NOEXCEPT;
/* The style name the menu item id (base bits removed) stands for: 6000 on a factory style,
   4000 on a library style, made local to object's patcher first (*name the local name), 2000
   on a local style, 0 to 1999 the empty symbol. Null and -1 for a negative id or one past its
   list; -2 for a null name. */
ZOL_API t_zol_err style_handlemenu(t_object *object, int32_t id, t_symbol **name) ZOL_NOEXCEPT;

/* Styled attributes. */

/* Adds "style" and "parentstyle" and the style methods to c (once). */
ZOL_API t_zol_err class_addstyleattr(t_class *c) ZOL_NOEXCEPT;
/* Keeps c's own getter ("get") or setter ("set") of attribute name in a flag of that name
   before the styled accessors replace it; nothing for a missing attribute. */
ZOL_API void class_attr_saveaccessor(t_class *c, const char *name,
                                     const char *which) ZOL_NOEXCEPT;
/* Adds the alias attribute aliasname forwarding to targetname; legacy marks it "aliaslegacy". */
ZOL_API t_zol_err class_attr_style_alias(t_class *c, const char *targetname,
                                         const char *aliasname, int32_t legacy) ZOL_NOEXCEPT;
/* The styled getter and setter (t_attr_getter, t_attr_setter). The setter, called off the
   main thread, acts later on the main thread and answers 0 at once. */
ZOL_API t_zol_err styleattr_get(void *x, t_object *attribute, int32_t *count,
                                t_atom **atoms) ZOL_NOEXCEPT;
ZOL_API t_zol_err styleattr_set(void *x, t_object *attribute, int32_t count,
                                t_atom *atoms) ZOL_NOEXCEPT;
/* Makes the patcher class's style keys ("bgcolor", "textcolor", "fontname", ...) take part in
   styles: setting one to a value that differs marks it local to the patcher, so its boxes take
   it before the patcher's style and the default style. The class's own accessors stay. */
ZOL_API void style_patcherkeys_declare(t_class *c) ZOL_NOEXCEPT;
/* The attribute's "stylemap" key, or null. */
ZOL_API t_symbol *object_attr_stylemapname(t_object *x, t_symbol *name) ZOL_NOEXCEPT;
/* The attribute x's class maps key to, or key itself. */
ZOL_API t_symbol *object_attr_attrname_forstylemap(t_object *x, t_symbol *key) ZOL_NOEXCEPT;
/* Marks name inherited (or local) and, with notify, sends "attr_modified". */
ZOL_API void object_attr_setinherited(t_object *x, t_symbol *name, int32_t inherited,
                                      int32_t notify) ZOL_NOEXCEPT;
/* 1 when name is not local to x. */
ZOL_API int32_t object_attr_getinherited(t_object *x, t_symbol *name) ZOL_NOEXCEPT;
/* The attribute's "fill" flag (0 when absent). */
ZOL_API t_atom_long object_attr_getfill(t_object *x, t_symbol *name) ZOL_NOEXCEPT;
/* 1 unless name's current value is count atoms equal to atoms. */
ZOL_API int32_t object_attr_valuediffers(t_object *x, t_symbol *name, int32_t count,
                                         t_atom *atoms) ZOL_NOEXCEPT;
/* Gives x an inheritance table when its class has a "style" attribute. */
ZOL_API t_zol_err object_style_attachtable(t_object *x) ZOL_NOEXCEPT;
/* Keeps d (a clone when clone is non-zero) as x's own fill for name. */
ZOL_API t_zol_err inheritab_storefill(t_object *x, t_symbol *name, t_dictionary *d,
                                      int32_t clone) ZOL_NOEXCEPT;
/* x's kept fill for name: its "color" into a buffer of 4, else one object atom (the table's).
   "no fill dictionary" on the console and -1 without one. */
ZOL_API t_zol_err inheritab_getfill(t_object *x, t_symbol *name, int32_t *count,
                                    t_atom **atoms) ZOL_NOEXCEPT;

/* Fill attributes. A fill attribute's value is a fill dictionary ("type" "color" or
   "gradient", "color", "color1", "color2", "angle", "proportion", "autogradient", "pt1",
   "pt2"): the object's own, kept in its inheritance table, or its style's, which is never
   changed in place. Every read or change holds the object's attribute lock. */

/* Makes c's attribute name (declared already) a fill: flags "fill" and "selfsave" on it (its
   "save" off), name_dictionary, the entry attributes name_type ... name_pt2, and, for
   "bgfillcolor" in a class without "bgcolor", the plain-colour alias "bgcolor". With flags bit
   0 the class's "jsave" is kept as "jsave_internal" and the saver of fills takes its place.
   0, or the error of the last flag added; -2 for a null class or name. Class set-up. */
ZOL_API t_zol_err class_attr_setfill(t_class *c, const char *name, int32_t flags) ZOL_NOEXCEPT;
/* Sets one entry (key) of x's fill name to the atoms; a fill taken from a style is copied
   first, so the style keeps its own. Nothing for no atoms. Main thread. */
ZOL_API void object_style_setfillattribute(t_object *x, t_symbol *name, t_symbol *key,
                                           int32_t ac, t_atom *av) ZOL_NOEXCEPT;
/* The colour of x's fill name at position (0..1 along the gradient; color1 at 0 or less,
   color2 at 1 or more, at 8 bits); a plain fill's "color". Any thread. */
ZOL_API void object_attr_getfillcolor_atposition(t_object *x, const char *name, double position,
                                                 t_jrgba *out) ZOL_NOEXCEPT;

/* Adds a transform of boxes: the method name (code only; fn, or with fn null a default that
   answers the dictionary read from dictionarytext's attribute arguments), whose method object
   carries "transformlabel" (label), "transformenabler" (when enablername is given) and
   "transform" (when dictionarytext is given). The method is called with (object, name, out
   dictionary reference) and answers non-zero when it stored a new box dictionary in *out.
   -2 for a null class or name. Main thread, while the class is built. */
ZOL_API t_zol_err class_addtransform(t_class *c, method fn, const char *name,
                                     const char *enablername, const char *label,
                                     const char *dictionarytext) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

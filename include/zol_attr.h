// SPDX-License-Identifier: GPL-3.0-or-later
/* Attributes: named, typed values of an object, read and written as atom lists. Every attribute
   is itself an object of one of four classes, by where its value lives: "attr_offset" (one value
   at a byte offset in the object), "attr_offset_array" (an array at an offset, with an optional
   count field), "attribute" (a value list of its own, under its own lock) and
   "attribute_threadspecific" (one word per thread). An attribute may carry a get and a set
   filter ("attr_filter_clip", "attr_filter_proc") that change the atoms on their way out or in.
   Attributes are declared on a class (shared by its instances) or added to one object, and may
   carry attributes of their own ("label", "default", "min" ...).

   Getters are called as getter(target, attribute, int32_t *count, t_atom **atoms) and setters
   as setter(target, attribute, int32_t count, t_atom *atoms); both return a t_zol_err. The
   target is the object that holds the value: the object, or what its "attr_gettarget" method
   names. Out pairs follow the atom convention of zol_atom.h: with a non-zero count and an array
   the caller's atoms are filled, otherwise a block is made that the caller frees with
   sysmem_freeptr.

   Classes and their attributes are built on the main thread; values may be read and written
   from any thread, the owner bracketing shared accesses with object_attr_lock/unlock. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

struct hashtab;
struct dictionary;
struct binbuf;

/* Attribute flags */
#define ZOL_ATTR_NOT_READABLE 0x1u
#define ZOL_ATTR_NOT_WRITABLE 0x2u
#define ZOL_ATTR_USER_NOT_READABLE 0x100u  /* hidden from users: no "get" message */
#define ZOL_ATTR_USER_NOT_WRITABLE 0x200u  /* refused as a message or "@" argument */
/* The getter's and setter's method type codes 65 to 68 (else 8). */
#define ZOL_ATTR_GETTER_CODE65 0x10000u
#define ZOL_ATTR_GETTER_CODE66 0x20000u
#define ZOL_ATTR_GETTER_CODE67 0x40000u
#define ZOL_ATTR_GETTER_CODE68 0x80000u
#define ZOL_ATTR_SETTER_CODE65 0x1000000u
#define ZOL_ATTR_SETTER_CODE66 0x2000000u
#define ZOL_ATTR_SETTER_CODE67 0x4000000u
#define ZOL_ATTR_SETTER_CODE68 0x8000000u
#define ZOL_ATTR_BOX 0x10000000u      /* a common box attribute: dictionaries skip it */
#define ZOL_ATTR_SETMARK 0x20000000u  /* set or touched since the marks were last cleared */

typedef t_zol_err (*t_attr_getter)(void *target, t_object *attribute, int32_t *ac,
                                   t_atom **av);
typedef t_zol_err (*t_attr_setter)(void *target, t_object *attribute, int32_t ac, t_atom *av);
typedef t_zol_err (*t_attr_filterproc)(void *target, t_object *attribute, int32_t ac,
                                       t_atom *av);

/* Attribute objects. A null getter or setter means the class's own. Null when no object can be
   had. The type symbol is "char", "long", "int32", "atom_long", "float32", "float64",
   "symbol", "object", "pointer", "atom" or "filepath" (attr_offset only). */
ZOL_API t_object *attribute_new(const char *name, t_symbol *type, int32_t flags, method getter,
                                method setter) ZOL_NOEXCEPT;
ZOL_API t_object *attr_offset_new(const char *name, t_symbol *type, int32_t flags, method getter,
                                  method setter, int32_t offset) ZOL_NOEXCEPT;
/* Note the order: size before flags, offsetcount before offset. An offsetcount of 0 means the
   array is always size elements long. */
ZOL_API t_object *attr_offset_array_new(const char *name, t_symbol *type, int32_t size,
                                        int32_t flags, method getter, method setter,
                                        int32_t offsetcount, int32_t offset) ZOL_NOEXCEPT;
/* Fills the common fields of an attribute object the caller made with object_alloc of an
   attribute class; filters are cleared. -2 for a null attribute. */
ZOL_API t_zol_err attribute_setfields(t_object *attribute, const char *name, t_symbol *type,
                                      int32_t flags, method getter, method setter) ZOL_NOEXCEPT;
/* An attribute made with attribute_new (no getter or setter) and set from the atoms; a
   "symbol" attribute with no atoms holds the empty symbol. */
ZOL_API t_object *attribute_new_atoms(const char *name, t_symbol *type, int32_t flags,
                                      int32_t ac, t_atom *av) ZOL_NOEXCEPT;
/* The same from the atoms of a source: format letters (zol_atom.h), an object's value, an
   attribute's value, a message buffer or parsed text. */
ZOL_API t_object *attribute_new_format(const char *name, t_symbol *type, int32_t flags,
                                       const char *format, ...) ZOL_NOEXCEPT;
ZOL_API t_object *attribute_new_objval(const char *name, t_symbol *type, int32_t flags,
                                       t_object *o) ZOL_NOEXCEPT;
ZOL_API t_object *attribute_new_attrval(const char *name, t_symbol *type, int32_t flags,
                                        t_symbol *attribute, t_object *o) ZOL_NOEXCEPT;
ZOL_API t_object *attribute_new_binbuf(const char *name, t_symbol *type, int32_t flags,
                                       struct binbuf *b) ZOL_NOEXCEPT;
ZOL_API t_object *attribute_new_parse(const char *name, t_symbol *type, int32_t flags,
                                      const char *text) ZOL_NOEXCEPT;
/* The messages every attribute class answers ("getname", "get", "set", "getmethod" ...), for
   classes that behave as attributes. Main thread, while the class is built. */
ZOL_API t_zol_err attr_addmethods(t_class *c) ZOL_NOEXCEPT;

/* Filters. The installers return 0, or -1 for a null attribute or when no filter is made. */
ZOL_API t_object *attr_filter_proc_new(method proc) ZOL_NOEXCEPT;
ZOL_API t_object *attr_filter_clip_new(void) ZOL_NOEXCEPT;
ZOL_API t_zol_err attr_addfilterset_proc(t_object *attribute, method proc) ZOL_NOEXCEPT;
ZOL_API t_zol_err attr_addfilterget_proc(t_object *attribute, method proc) ZOL_NOEXCEPT;
ZOL_API t_zol_err attr_addfilterset_clip(t_object *attribute, double min, double max,
                                         int32_t usemin, int32_t usemax) ZOL_NOEXCEPT;
ZOL_API t_zol_err attr_addfilterget_clip(t_object *attribute, double min, double max,
                                         int32_t usemin, int32_t usemax) ZOL_NOEXCEPT;
ZOL_API t_zol_err attr_addfilterset_clip_scale(t_object *attribute, double scale, double min,
                                               double max, int32_t usemin,
                                               int32_t usemax) ZOL_NOEXCEPT;
ZOL_API t_zol_err attr_addfilterget_clip_scale(t_object *attribute, double scale, double min,
                                               double max, int32_t usemin,
                                               int32_t usemax) ZOL_NOEXCEPT;
ZOL_API t_zol_err attr_addfilter_clip(t_object *attribute, double min, double max,
                                      int32_t usemin, int32_t usemax) ZOL_NOEXCEPT;
/* Scales and clips on the way in, divides by the scale on the way out. */
ZOL_API t_zol_err attr_addfilter_clip_scale(t_object *attribute, double scale, double min,
                                            double max, int32_t usemin,
                                            int32_t usemax) ZOL_NOEXCEPT;

/* Finding. A per-object attribute hides the class attribute of the same name. */
ZOL_API t_object *object_attr_get(void *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_object *class_attr_get(t_class *c, t_symbol *name) ZOL_NOEXCEPT;
/* The names of the class's own attributes, in no order; the caller frees *names. */
ZOL_API t_zol_err class_attr_getnames(t_class *c, t_atom_long *count,
                                      t_symbol ***names) ZOL_NOEXCEPT;
/* Class names first, then per-object names not among them; the caller frees *names. */
ZOL_API t_zol_err object_attr_getnames(void *x, t_atom_long *count,
                                       t_symbol ***names) ZOL_NOEXCEPT;
/* The function a message reaches when it names an attribute ("name" sets it, "getname" reads
   it), or null; *attribute and *isget say which. */
ZOL_API method object_attr_method(void *x, t_symbol *selector, t_object **attribute,
                                  int32_t *isget) ZOL_NOEXCEPT;
ZOL_API method class_attr_method(t_class *c, t_symbol *selector, t_object **attribute,
                                 int32_t *isget) ZOL_NOEXCEPT;
ZOL_API int32_t object_attr_usercanget(void *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API int32_t object_attr_usercanset(void *x, t_symbol *name) ZOL_NOEXCEPT;

/* Values. -1 when the object, attribute or function is missing; else the getter's or setter's
   result. A set marks the attribute and notifies "attr_modified". */
ZOL_API t_zol_err object_attr_getvalueof(void *x, t_symbol *name, int32_t *ac,
                                         t_atom **av) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setvalueof(void *x, t_symbol *name, int32_t ac,
                                         t_atom *av) ZOL_NOEXCEPT;
/* For a "get" + name message: reads the attribute and passes it to the object's "dumpout". */
ZOL_API void object_attr_getdump(void *x, t_symbol *selector, int32_t ac,
                                 t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_touch(void *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_touch_parse(void *x, const char *names) ZOL_NOEXCEPT;

/* Typed values. The setters return -1 for a null object or name; the getters give 0, 0.0 or
   null when nothing is read. */
ZOL_API t_zol_err object_attr_setlong(void *x, t_symbol *name, t_atom_long value) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setfloat(void *x, t_symbol *name, double value) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setsym(void *x, t_symbol *name, t_symbol *value) ZOL_NOEXCEPT;
/* The value's low 8 bits, read as signed. */
ZOL_API t_zol_err object_attr_setchar(void *x, t_symbol *name, t_atom_long value) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setobj(void *x, t_symbol *name, void *value) ZOL_NOEXCEPT;
ZOL_API t_atom_long object_attr_getlong(void *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_atom_float object_attr_getfloat(void *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_symbol *object_attr_getsym(void *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API int8_t object_attr_getchar(void *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API void *object_attr_getobj(void *x, t_symbol *name) ZOL_NOEXCEPT;
/* At most 256 values; -1 for a null values pointer or more than 256 values. */
ZOL_API t_zol_err object_attr_setlong_array(void *x, t_symbol *name, int32_t count,
                                            const t_atom_long *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setfloat_array(void *x, t_symbol *name, int32_t count,
                                             const float *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setdouble_array(void *x, t_symbol *name, int32_t count,
                                              const double *values) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setsym_array(void *x, t_symbol *name, int32_t count,
                                           t_symbol *const *values) ZOL_NOEXCEPT;
/* The bytes read as unsigned. */
ZOL_API t_zol_err object_attr_setchar_array(void *x, t_symbol *name, int32_t count,
                                            const uint8_t *values) ZOL_NOEXCEPT;
/* Fill at most max values; the result is the attribute's full count (0 when unread). */
ZOL_API t_atom_long object_attr_getlong_array(void *x, t_symbol *name, int32_t max,
                                              t_atom_long *values) ZOL_NOEXCEPT;
ZOL_API t_atom_long object_attr_getfloat_array(void *x, t_symbol *name, int32_t max,
                                               float *values) ZOL_NOEXCEPT;
ZOL_API t_atom_long object_attr_getdouble_array(void *x, t_symbol *name, int32_t max,
                                                double *values) ZOL_NOEXCEPT;
ZOL_API t_atom_long object_attr_getsym_array(void *x, t_symbol *name, int32_t max,
                                             t_symbol **values) ZOL_NOEXCEPT;
ZOL_API t_atom_long object_attr_getchar_array(void *x, t_symbol *name, int32_t max,
                                              uint8_t *values) ZOL_NOEXCEPT;

/* Declaring. The table (class or object) owns the attribute from then on. -2 for a null
   argument or an attribute without a name; -1 when the table cannot be made. Class attributes
   are added before the class is registered. */
ZOL_API t_zol_err class_addattr(t_class *c, t_object *attribute) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_addattr(void *x, t_object *attribute) ZOL_NOEXCEPT;
/* Adds a clone of every value of the table to the attribute as its own attribute. 0, also for
   a null table; -2 for a null attribute. */
ZOL_API t_zol_err object_attrhash_apply(t_object *attribute, struct hashtab *table) ZOL_NOEXCEPT;
/* Attributes of attributes. On a class attribute they are shared by every instance; the
   object_ forms first give the object a private copy of its attribute. */
ZOL_API t_zol_err class_attr_addattr(t_class *c, t_symbol *name,
                                     t_object *attribute) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_addattr(void *x, t_symbol *name,
                                      t_object *attribute) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_enforcelocal(void *x, t_symbol *name) ZOL_NOEXCEPT;
/* An attribute made from atoms (as attribute_new_atoms) and declared at once: on the class,
   on the object, on the class attribute name or on the object's attribute name (made private
   first). The result of the declaring call; -1 when no attribute was made or the class has no
   attribute name. A refused attribute is freed. class_addattr_format and
   object_attr_addattr_format take only the letters whose values fit in the first eight
   argument words after the format (one per single letter, two per array letter or "@"). */
ZOL_API t_zol_err class_addattr_atoms(t_class *c, const char *name, t_symbol *type,
                                      int32_t flags, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_addattr_parse(t_class *c, const char *name, t_symbol *type,
                                      int32_t flags, const char *text) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_addattr_format(t_class *c, const char *name, t_symbol *type,
                                       int32_t flags, const char *format, ...) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_addattr_atoms(void *x, const char *name, t_symbol *type,
                                       int32_t flags, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_addattr_parse(void *x, const char *name, t_symbol *type,
                                       int32_t flags, const char *text) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_addattr_format(void *x, const char *name, t_symbol *type,
                                        int32_t flags, const char *format, ...) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_attr_addattr_atoms(t_class *c, const char *name, const char *name2,
                                           t_symbol *type, int32_t flags, int32_t ac,
                                           t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_attr_addattr_parse(t_class *c, const char *name, const char *name2,
                                           t_symbol *type, int32_t flags,
                                           const char *text) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_attr_addattr_format(t_class *c, const char *name, const char *name2,
                                            t_symbol *type, int32_t flags, const char *format,
                                            ...) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_addattr_atoms(void *x, const char *name, const char *name2,
                                            t_symbol *type, int32_t flags, int32_t ac,
                                            t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_addattr_parse(void *x, const char *name, const char *name2,
                                            t_symbol *type, int32_t flags,
                                            const char *text) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_addattr_format(void *x, const char *name, const char *name2,
                                             t_symbol *type, int32_t flags, const char *format,
                                             ...) ZOL_NOEXCEPT;
ZOL_API t_object *class_attr_attr_get(t_class *c, t_symbol *name, t_symbol *name2) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_attr_attr_getvalueof(t_class *c, t_symbol *name, t_symbol *name2,
                                             int32_t *ac, t_atom **av) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_attr_attr_setvalueof(t_class *c, t_symbol *name, t_symbol *name2,
                                             int32_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_object *object_attr_attr_get(void *x, t_symbol *name, t_symbol *name2) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_attr_getvalueof(void *x, t_symbol *name, t_symbol *name2,
                                              int32_t *ac, t_atom **av) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_attr_setvalueof(void *x, t_symbol *name, t_symbol *name2,
                                              int32_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_symbol *object_attr_attr_getsym(void *x, t_symbol *name,
                                          t_symbol *name2) ZOL_NOEXCEPT;
ZOL_API t_atom_long object_attr_attr_getlong(void *x, t_symbol *name,
                                             t_symbol *name2) ZOL_NOEXCEPT;

/* Attribute arguments: a symbol "@name" followed by its values, after the ordinary arguments.
   The count is a signed 16-bit number. */
ZOL_API int32_t attr_args_offset(int16_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_API void attr_args_process(void *x, int16_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_API void attr_args_dictionary(struct dictionary *d, int16_t ac, t_atom *av) ZOL_NOEXCEPT;
/* Sets the object's attributes from the dictionary's entries (box attributes, "style" and
   "parameter_enable" aside), then clears every set mark. */
ZOL_API void attr_dictionary_process(void *x, struct dictionary *d) ZOL_NOEXCEPT;
/* Posts "invalid attribute" for every entry that names no attribute of the object. */
ZOL_API void attr_dictionary_check(void *x, struct dictionary *d) ZOL_NOEXCEPT;

/* Per-object marks and lock. The lock is re-entrant; unlock is -1 when never locked. */
ZOL_API t_zol_err object_attr_lock(void *x) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_unlock(void *x) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setdisabled(void *x, t_symbol *name, int32_t flag) ZOL_NOEXCEPT;
ZOL_API int32_t object_attr_getdisabled(void *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_freeze(void *x, t_symbol *name, int32_t flag) ZOL_NOEXCEPT;
/* The frozen value while frozen; otherwise -1 with frozenonly set, else the live value. */
ZOL_API t_zol_err object_attr_getfrozenvalue(void *x, t_symbol *name, int32_t frozenonly,
                                             int32_t *ac, t_atom **av) ZOL_NOEXCEPT;
/* 1 when the object's attribute carries a non-zero "frozen" mark, else 0. */
ZOL_API int32_t object_attr_isfrozen(void *x, t_symbol *name) ZOL_NOEXCEPT;
/* Changed from the default: 1 when the attribute carries the set mark, has a value, and is
   frozen or differs from its entry in "transform-defaults.json" (class name, then attribute
   name; no file, no entry or another count counts as a change); else 0. Main thread. */
ZOL_API int32_t object_attr_getdirty(void *x, t_symbol *name) ZOL_NOEXCEPT;
/* 1 when current differs from the default def, 0 when they count as equal: a float default
   within 1e-7 of a number, a "##uniqueid##" default against "u" and nine digits, otherwise
   atom_equal. A string object counts as the symbol of its text; null atoms differ. */
ZOL_API int32_t attr_atom_differs(const t_atom *current, const t_atom *def) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_setinvisible(void *x, t_symbol *name, int32_t flag) ZOL_NOEXCEPT;
/* Accessors of obsolete attributes: nothing read, nothing written. */
ZOL_API t_zol_err object_attr_obsolete_getter(void *target, t_object *attribute, int32_t *ac,
                                              t_atom **av) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_obsolete_setter(void *target, t_object *attribute, int32_t ac,
                                              t_atom *av) ZOL_NOEXCEPT;
/* A setter that calls the method object held by the attribute's own "typedfun" attribute. */
ZOL_API t_zol_err attr_typedfun_set(void *target, t_object *attribute, int32_t ac,
                                    t_atom *av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

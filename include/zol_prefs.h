// SPDX-License-Identifier: GPL-3.0-or-later
/* Preferences: attributes of the application object (class "zol") saved as JSON under
   "preferences" in zolpreferences.zolpref in the user's preferences folder, and the small file
   calls other stores of that folder use. Any code may add a preference by defining an attribute
   of the application class here; get and set calls reach it by name. Before the application
   object exists the get calls answer 0 or null and the set calls do nothing.

   Preference flags: ZOL_PREFS_INVISIBLE keeps it out of the preferences window,
   ZOL_PREFS_NOTSAVED out of the file; 0 is listed and saved. An option preference keeps its
   value in a byte the caller owns (the option pointer); its notifier is called as
   notifier(attribute, value) after every set. Main thread unless said otherwise. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

struct dictionary;

#define ZOL_PREFS_INVISIBLE 1
#define ZOL_PREFS_NOTSAVED 2

typedef void (*t_prefs_notifier)(t_object *attribute, t_atom_long value);

/* The path id of the preferences folder: the settings folder, or its subfolder name when name
   is not empty; with create the folder is made when missing. 0 with *path set, or -1 (*path
   untouched). */
ZOL_API int32_t preferences_path(const char *name, int32_t create, int16_t *path) ZOL_NOEXCEPT;
/* The path id of the subfolder name of the folder parent; made when missing and create is set.
   0 with *path set; -1 when it is missing and create is 0 (nothing made), or the creation's
   error. */
ZOL_API int32_t preferences_subpath(const char *name, int16_t parent, int32_t create,
                                    int16_t *path) ZOL_NOEXCEPT;
/* Reads the JSON file name of the preferences folder into a new dictionary the caller frees;
   the folder's or the reader's error. */
ZOL_API t_zol_err preferences_readdictionary(const char *name,
                                             struct dictionary **d) ZOL_NOEXCEPT;
/* Saves the dictionary as the JSON file name of the preferences folder, atomically. */
ZOL_API t_zol_err preferences_writedictionary(struct dictionary *d,
                                              const char *name) ZOL_NOEXCEPT;

/* Defines the preference name on the application class and returns its attribute. A name that
   exists already (defined before, or kept from the file) keeps its attribute: the presentation
   is refreshed, the current value is passed once through the new setter, then the given
   accessors replace the old ones. type is an attribute type name; getter and setter may be
   null. attrflags are attribute flags, prefflags preference flags. */
ZOL_API t_object *preferences_define(const char *name, const char *type, const char *label,
                                     const char *style, const char *category, int32_t attrflags,
                                     method getter, method setter,
                                     int32_t prefflags) ZOL_NOEXCEPT;
/* A "char" preference over the byte at option (option accessors; none when option is null),
   style "onoff". An existing attribute only gets the presentation. */
ZOL_API t_object *preferences_defineoption(const char *name, const char *label,
                                           const char *category, char *option,
                                           t_prefs_notifier notifier,
                                           int32_t prefflags) ZOL_NOEXCEPT;
/* The same on another class c; unused is ignored. flags are preference flags only. */
ZOL_API t_object *preferences_class_define(t_class *c, const char *name, const char *type,
                                           const char *label, const char *style,
                                           const char *category, int32_t unused, method getter,
                                           method setter, int32_t flags) ZOL_NOEXCEPT;
ZOL_API t_object *preferences_class_defineoption(t_class *c, const char *name,
                                                 const char *label, const char *category,
                                                 char *option, t_prefs_notifier notifier,
                                                 int32_t flags) ZOL_NOEXCEPT;

/* File hooks: hook(kind, folder) is called after the preferences file was read at start-up
   (kind 1) and after every write of it (kind 2), folder being the preferences folder's path
   id, so a store of its own in that folder is read and written with the preferences. A hook
   added after the read hears only the writes. */
typedef void (*t_prefs_filehook)(int32_t kind, int16_t folder);
ZOL_API void preferences_addfilehook(t_prefs_filehook hook) ZOL_NOEXCEPT;

/* Values by name. getatoms follows the atom convention of zol_atom.h (fills the caller's array
   when *count and *atoms are set, else makes one the caller frees with sysmem_freeptr). The
   setters return the attribute layer's result. Any thread. */
ZOL_API t_zol_err preferences_getatoms(const char *name, int32_t *count,
                                       t_atom **atoms) ZOL_NOEXCEPT;
ZOL_API t_zol_err preferences_setatoms(const char *name, int32_t count,
                                       const t_atom *atoms) ZOL_NOEXCEPT;
/* 0 when missing. */
ZOL_API t_atom_long preferences_getlong(const char *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err preferences_setlong(const char *name, int32_t value) ZOL_NOEXCEPT;
/* The value cut to a signed byte (200 reads as -56); 0 when missing. */
ZOL_API int8_t preferences_getchar(const char *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err preferences_setchar(const char *name, t_atom_long value) ZOL_NOEXCEPT;
/* The first atom as a symbol (a number converted); null when missing. */
ZOL_API t_symbol *preferences_getsym(const char *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err preferences_setsym(const char *name, t_symbol *value) ZOL_NOEXCEPT;
/* The first atom stored under key in the preferences file as it was read at start-up (a
   string as a symbol), not the current value; ZOL_ERR_GENERIC when no file was read or the key
   is absent. */
ZOL_API t_zol_err preferences_getatomforkey(t_symbol *key, t_atom *value) ZOL_NOEXCEPT;

/* The simple preferences: one dictionary any code keeps its own keys in, saved as
   zolsimplepreferences.json soon after every store. Null before start-up made it; never free
   it. Any thread. */
ZOL_API struct dictionary *simpleprefs_dictionary(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

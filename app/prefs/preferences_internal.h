// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's preferences inside the runtime: their start-up defaults, the reads and
   the write of zolpreferences.zolpref, the definition step of the application class's own
   preferences, the preference watcher functions, the object defaults (defaults.zoldefaults
   under "defaults") and the simple preferences (zolsimplepreferences.json). Main thread unless
   said otherwise. */
#pragma once

#include "platform/internal_api.h"
#include "zol_prefs.h"

ZOL_EXTERN_C_BEGIN

/* Sets the start-up defaults on the application object (export_dpi 96, wiggletime 350, ...):
   right after the object is made, and again when the main read fails. */
ZOL_INTERNAL void preferences_setdefaults(void) ZOL_NOEXCEPT;
/* First start-up stage: defines the "translation" preference, then reads the file and applies
   only "highdpirendering". */
ZOL_INTERNAL void preferences_readearly(void) ZOL_NOEXCEPT;
/* Nonzero while high-resolution rendering is switched on. */
ZOL_INTERNAL int32_t preferences_highdpi(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void preferences_sethighdpi(int32_t on) ZOL_NOEXCEPT;
/* Second start-up stage: reads the file into the application object's attributes (the
   defaults again when that fails), keeps what it read for preferences_getatomforkey, tells the
   watcher functions (kind 1) and starts the watcher that writes the file after every change of
   a saved preference. */
ZOL_INTERNAL void preferences_read(void) ZOL_NOEXCEPT;
/* Writes every saved preference to the file, then tells the watcher functions (kind 2). */
ZOL_INTERNAL void preferences_write(void) ZOL_NOEXCEPT;
/* Quit, after the write: ends the watcher and forgets what was read. */
ZOL_INTERNAL void preferences_free(void) ZOL_NOEXCEPT;

/* The class the definitions go to while the application class is built (before it is
   registered); null afterwards, when they go to the application object's class. */
ZOL_INTERNAL void preferences_setclass(t_class *c) ZOL_NOEXCEPT;
/* Attaches the presentation to the class attribute name: category and label (translated; a
   label with a space quoted), style, option pointer and notifier when given; "invisible" 1 with
   ZOL_PREFS_INVISIBLE, else 0 when it was there; "save" 1 without ZOL_PREFS_NOTSAVED. */
ZOL_INTERNAL void preferences_attr_setinfo(t_class *c, const char *name, const char *label,
                                           const char *category, const char *style,
                                           char *option, t_prefs_notifier notifier,
                                           int32_t flags) ZOL_NOEXCEPT;
ZOL_INTERNAL float preferences_getfloat(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err preferences_setfloat(const char *name, double value) ZOL_NOEXCEPT;
/* The application class's own preferences and the preferences window's methods, added while
   the class is built, before it is registered. */
ZOL_INTERNAL void appprefs_define(t_class *c) ZOL_NOEXCEPT;

/* Watcher functions: told function(kind, path) after the preferences file was read at start-up
   (kind 1) and after every write (kind 2), path being the preferences folder. */
typedef void (*t_prefwatcher)(int32_t kind, int16_t path);
ZOL_INTERNAL void prefwatchers_add(t_prefwatcher watcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void prefwatchers_notify(int32_t kind, int16_t path) ZOL_NOEXCEPT;

/* Object defaults: read at start-up, written at quit when changed, then freed. */
ZOL_INTERNAL void defaults_read(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void defaults_write(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err defaults_set(t_symbol *key, int32_t count,
                                    const t_atom *atoms) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err defaults_get(t_symbol *key, t_atom *value) ZOL_NOEXCEPT;

/* Simple preferences: the end of the first start-up stage reads the file into the dictionary
   and starts its watcher, which saves the file on the main thread after stores. */
ZOL_INTERNAL void simpleprefs_init(void) ZOL_NOEXCEPT;
/* Ends the watcher and frees the dictionary, so simpleprefs_init starts over (tests). */
ZOL_INTERNAL void simpleprefs_free(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

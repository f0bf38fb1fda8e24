// SPDX-License-Identifier: GPL-3.0-or-later
/* The dict box, its method-only twin "dictwrap" and the coll it copies to and from: class
   set-up for the kernel's start, the record both dict classes share and the calls their files
   share, and the coll's shared data as the dict box reads it (through calls, never by
   layout). */
#pragma once

#include "outside/coll_internal.h"
#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_inout.h"

ZOL_EXTERN_C_BEGIN

/* Start-up, main thread: makes "dict" (in "box") and the coll classes. Later calls do
   nothing. */
ZOL_INTERNAL void dict_initclass(void) ZOL_NOEXCEPT;
ZOL_EXTERN_C_END

/* The record of "dict" and "dictwrap"; a dictwrap has no outlets and no proxy. */
struct dict_object {
    t_object ob;
    t_outlet *dictionary_outlet;  /* outlet 0: "dictionary <name>" */
    t_outlet *value_outlet;       /* outlet 1: answers of get, getsize, gettype */
    t_outlet *keys_outlet;        /* outlet 2: getkeys, contains */
    t_outlet *names_outlet;       /* outlet 3: getnames */
    void *proxy;                  /* inlet 1 */
    int32_t inlet;                /* the proxy's inlet number during a delivery */
    t_symbol *name;
    t_dictionary *dictionary;     /* one reference held */
    char embed;
    char quiet;
    t_symbol *file_path;          /* full name of the file last read or written, or null */
    int16_t file_folder;
    t_symbol *file_name;
    t_object *watcher;            /* watches the remembered file; owned */
    t_object *text;               /* dictwrap: the string of the last "stringify", owned */
};
typedef struct dict_object t_dict;

/* Shared by the dict files. */
const char *dict_atomtext(const t_atom *a) noexcept;      /* a symbol's or string's text */
t_symbol *dict_keysymbol(const t_atom *a) noexcept;       /* an integer key as its text */
void dict_modified(t_dict *x) noexcept;                   /* dictobj_modify of x */
/* The value at a key path: its atoms (the dictionary's own, not copied); false when the path
   cannot be resolved. */
bool dict_valueat(t_dict *x, t_symbol *keyname, int32_t *index, int32_t *count,
                  t_atom **atoms) noexcept;
/* Names registered in "dictionary", sorted; without all, not those made by symbol_unique. */
t_zol_err dict_registerednames(bool all, t_atom_long *count, t_symbol ***names) noexcept;

/* Messages, shared by both classes. */
void dict_clone(t_dict *x, t_symbol *name) noexcept;
void dict_clear(t_dict *x) noexcept;
void dict_set(t_dict *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void dict_replace(t_dict *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void dict_append(t_dict *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void dict_remove(t_dict *x, t_symbol *keyname) noexcept;
void dict_parse(t_dict *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void dict_setparse(t_dict *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void dict_read(t_dict *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void dict_readagain(t_dict *x) noexcept;
void dict_filechanged(t_dict *x, const char *name, long path) noexcept;
void dict_write(t_dict *x, t_symbol *name) noexcept;
void dict_writeagain(t_dict *x) noexcept;
void dict_push_to_coll(t_dict *x, t_symbol *name) noexcept;
void dict_pull_from_coll(t_dict *x, t_symbol *name) noexcept;
void *dict_getdictionary(t_dict *x) noexcept;

/* The type-14 methods of "dictwrap". */
void dictwrap_addmethods(t_class *c) noexcept;

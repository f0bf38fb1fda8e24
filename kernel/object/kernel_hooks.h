// SPDX-License-Identifier: GPL-3.0-or-later
/* What the kernel reaches above itself: the patcher document behind a cord, the debugger and
   trace views, translations, collectives, projects, packages, module properties, text
   preference files and the user database. The kernel never includes the layers that provide
   them; it calls through this one table instead. Every entry starts as the plain thing (no
   document, no project, nothing open, the text untranslated), so the kernel runs on its own,
   and each upper layer overwrites its entries once, when the library loads, before start-up
   runs. Entries are never changed afterwards, so calls read them without a lock. */
#pragma once

#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_hashtab.h"
#include "zol_object.h"
#include "zol_path.h"

namespace juce {
class AudioFormat;
class AudioFormatWriter;
class OutputStream;
}  // namespace juce

typedef struct kernel_hooks {
    /* Console errors to the objects that subscribed to them (posting). */
    void (*error_dispatch)(t_object *source, const char *text);
    /* Loads the module or patcher file behind a class name that is not registered yet. */
    t_zol_err (*loader_loadclass)(t_symbol *classname);

    /* The patcher document: its top patcher, the "outlets disabled" mark of a stack overflow
       and the error shown in its window. */
    int32_t (*jpatcher_is)(t_object *x);
    t_object *(*jpatcher_get_toppatcher)(t_object *patcher);
    int32_t (*jpatcher_getoutletsdisabled)(t_object *patcher);
    void (*jpatcher_setoutletsdisabled)(t_object *patcher, int32_t on);
    void (*jpatcher_post_obtrusive_error)(t_object *patcher, t_object *object, const char *text,
                                          t_object *listener);

    /* The debugger pause and the trace views. */
    t_symbol *(*symbol_tr)(t_symbol *text);
    int32_t (*app_fullenvironment)(void);
    int32_t (*app_stoprequested)(void);
    void (*app_afterdebugger)(void);
    void (*tracecommand_afterpause)(void);
    void (*trace_overdrive_release)(void);
    void (*object_reveal)(t_object *x, int32_t show);
    void (*wiretap_freeall)(void);

    /* File lookup in open collectives; each answers "not found" (nonzero) by default. */
    int16_t (*xpcoll_locatefile_incontext)(char *name, int16_t *path, t_fourcc *type,
                                           const t_fourcc *types, int16_t count);
    int16_t (*xpcoll_locatefile)(char *name, int16_t volume, int16_t *path, t_fourcc *type,
                                 const t_fourcc *types, int16_t count, int32_t *yields);
    int16_t (*xpcoll_locatefile_invol)(const char *name, int16_t volume, const t_fourcc *types,
                                       int16_t count, t_extfileinfo *info);
    t_object *(*xpcoll_findbyname)(t_symbol *name);
    int16_t (*xpcoll_findfile)(t_object *collective, const char *name, int16_t *path,
                               t_fourcc *type);
    int16_t (*xpcoll_volumepath)(int16_t volume, int16_t *path, char *name);
    int32_t (*xpcoll_isstandalone_for)(const char *executable);
    /* Opens a file of the collective of a volume (a positive path id) for reading: 0 or -1. */
    int16_t (*xpcoll_openfile)(const char *name, int16_t volume, struct sysfile **out,
                               int16_t permission);

    /* Projects: the one of this thread, its own search path, and the user's project folders
       (0 for none). */
    t_object *(*project_fromcontext)(void);
    int16_t (*project_locatefile)(t_object *project, char *name, int16_t *path, uint32_t *type,
                                  const uint32_t *types, int16_t count, int32_t flags,
                                  int32_t reserved);
    void (*projects_userfolders)(int16_t *projects, int16_t *devices);

    /* A package's folder id (0 for none), a module's properties, a text preference file, and
       the user database's record of single files. */
    int16_t (*packages_getpackagepath)(const char *name);
    int32_t (*module_readproperties)(const char *name, int16_t path, t_hashtab *table);
    int32_t (*textpreferences_read)(const char *name, int16_t path, int32_t report);
    void (*userdb_singleton_add)(const char *name);
    int32_t (*userdb_singleton_exists)(const char *name);
    void (*userdb_singleton_remove)(const char *name);

    /* Object defaults: the global store (null: none), and a class attribute whose
       "defaultname" the user's defaults may override. */
    t_object *(*defaults_store)(void);
    void (*defaults_addclassattr)(t_symbol *classname, t_object *attribute);

    /* The save dialog of the user interface: proposes *name in *path (0: the dialog's own
       choice) for the first of the types; on a choice fills name, path and type. 0 for a
       choice, 1 for cancel. */
    int16_t (*saveasdialog)(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                            int16_t count);
    /* The open-file and folder dialogs of the user interface: the chosen item's full name in
       fullname (size bytes). The open dialog offers files of the count types (0: every file),
       whose registered suffixes patterns lists ("*.txt;*.json"; empty for every file). 0 for a
       choice, nonzero for cancel. */
    int32_t (*opendialog_choose)(const t_fourcc *types, int16_t count, const char *patterns,
                                 char *fullname, size_t size);
    int32_t (*folderdialog_choose)(char *fullname, size_t size);

    /* The headerless sample-file format of the hosting layer: a new format the caller owns
       (null: there is none), and its writer, marked float or not, which owns stream (null
       when none is made; the stream is then still the caller's). */
    juce::AudioFormat *(*rawaudioformat_new)(void);
    juce::AudioFormatWriter *(*rawaudioformat_newwriter)(juce::OutputStream *stream,
                                                         double samplerate, uint32_t channels,
                                                         int32_t bits, int32_t isfloat);

    /* A box's patching origin read straight from the box, for sorting an outlet's cords by
       where they go: 1 with *x, *y set, 0 when box is not a box of the patcher layer (the
       caller then reads the "patching_rect" attribute). */
    int32_t (*box_patching_origin)(t_object *box, double *x, double *y);
} t_kernel_hooks;

/* The one table; upper layers assign their entries from a static initialiser of theirs. */
ZOL_INTERNAL extern t_kernel_hooks kernel_hooks;

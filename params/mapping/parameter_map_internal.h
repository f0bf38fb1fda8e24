// SPDX-License-Identifier: GPL-3.0-or-later
/* Parameter mappings: outside controls (MIDI controllers, notes, pitch bend, computer keys)
   driving parameters by long name. Each top patcher keeps one store, class "_parameter_map" of
   "nobox", in its table under "##parameter_maps##" (freed with it). Records are kept by source
   type, then by parameter long name (owning), and by source name (not owning); a read-write
   lock guards them. The mapping sources, the events that reach every store, learn mode and MIDI
   feedback live beside it in this folder. Functions say their thread when it is not the main
   one. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* One mapping; the store owns the records it holds. */
typedef struct parameter_mapping {
    t_object *patcher;  /* the top patcher whose store holds it */
    t_symbol *srctype;  /* "midi" or "key" */
    t_symbol *srcname;
    t_symbol *dstname;  /* the parameter's long name */
    double min;         /* sent for input 0 */
    double max;         /* sent for input 1 */
    double scale;       /* exponent on the normalized input */
    t_atom_long steps;  /* 0 continuous */
    int32_t flags;      /* 1 switch-like source, 2 MIDI source */
    char active;
    int32_t relative;   /* relative encoder mode, 0 off */
    int32_t trigger;    /* switch behaviour */
    int32_t pickup;     /* takeover rule */
    double lastinput;   /* last normalized input seen; never saved */
} t_parameter_mapping;

/* A MIDI message handed in by the MIDI input path: kind 0 note-off, 1 note-on, 3 control
   change, 6 pitch bend; the channel from 0 with the port's offset added; the port number 1 to
   26 for the letters a to z, 0 for none. */
typedef struct midi_packet {
    unsigned char kind;
    unsigned char data1;
    unsigned char data2;
    int32_t channel;
    void *port;
    int16_t portnumber;
} t_midi_packet;

/* One incoming control value on its way to every store. */
typedef struct parameter_map_event {
    t_symbol *srctype;
    t_symbol *srcname;
    t_midi_packet *packet; /* null for keys */
    t_atom raw;            /* MIDI data byte, or key state 1/0 */
    double value;          /* normalized, 0 to 1 */
    t_object *source;      /* the registered source record */
    int32_t flags;
    int32_t handled;       /* bit 0 set by every store that used it */
} t_parameter_map_event;

/* Store. */
ZOL_INTERNAL t_object *parameter_map_get(t_object *patcher, int32_t create) ZOL_NOEXCEPT;
ZOL_INTERNAL void parameter_map_ensure(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long parameter_map_countmappings(t_object *patcher,
                                                     t_symbol *type) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t parameter_map_hasmapping(t_object *patcher, t_symbol *type,
                                              t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t parameter_map_getlearn(t_object *patcher, t_symbol **type) ZOL_NOEXCEPT;
/* 0, -1, or 255 when the parameter has no mapping of that type. */
ZOL_INTERNAL t_zol_err parameter_map_removemapping(t_object *patcher, t_symbol *type,
                                                   t_symbol *name) ZOL_NOEXCEPT;
/* Of the listed records (pointers in the list), or of all with a null list. */
ZOL_INTERNAL t_zol_err parameter_map_removemappings(t_object *patcher,
                                                    t_linklist *records) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_setactive(t_object *patcher, t_parameter_mapping *m,
                                               int32_t flag) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_updatemapping(t_object *patcher, t_parameter_mapping *m,
                                                   t_parameter_mapping *edited) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_replacemapping(t_object *patcher, t_parameter_mapping *m,
                                                    t_symbol *name, int32_t parameter,
                                                    t_parameter_mapping **out) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_fromdictionary(t_object *top, t_dictionary *d,
                                                    int32_t existingonly) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_appendtodictionary(t_object *top,
                                                        t_dictionary *d) ZOL_NOEXCEPT;
/* The do steps of the controller's mapping messages. */
ZOL_INTERNAL t_zol_err parameter_map_addfromdictionary(t_object *patcher,
                                                       t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_deletefromdictionary(t_object *patcher,
                                                          t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_updatefromdictionary(t_object *patcher, t_dictionary *old,
                                                          t_dictionary *fresh) ZOL_NOEXCEPT;
/* The patcher document's hooks: a controller do step (0 create, 1 delete, 2 update, 3 state),
   a document's mappings (kept whether or not their parameters exist), and a MIDI message of an
   input port (any thread). */
ZOL_INTERNAL t_zol_err parameter_map_dostep(t_object *patcher, int32_t op, t_dictionary *a,
                                            t_dictionary *b) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_loaddocument(t_object *top, t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t parameter_map_midimessage(int32_t kind, int32_t data1, int32_t data2,
                                               int32_t channel, void *port,
                                               int32_t portnumber) ZOL_NOEXCEPT;
/* The mapping of type of a box's parameter, for the patcher view. */
ZOL_INTERNAL int32_t parameter_map_hasbox(t_object *patcher, t_symbol *type,
                                          t_object *box) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_removebox(t_object *patcher, t_symbol *type,
                                               t_object *box) ZOL_NOEXCEPT;
ZOL_INTERNAL void parameter_map_setfocusparameter(t_object *patcher,
                                                  t_symbol *name) ZOL_NOEXCEPT;
/* Moves the learning focus to name's box and makes sure learn mode is on for type; a null
   name takes the focus away. */
ZOL_INTERNAL t_zol_err parameter_map_setlearntarget(t_object *patcher, t_symbol *type,
                                                    t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL void parameter_map_parameterchanged(t_object *patcher, t_symbol *name) ZOL_NOEXCEPT;

/* Inside the store; the caller holds a lock where said. */
ZOL_INTERNAL t_parameter_mapping *parameter_map_find(t_object *store, t_symbol *type,
                                                     t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_add(t_object *store, t_parameter_mapping *m,
                                         int32_t lock) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_remove(t_object *store, t_parameter_mapping *m,
                                            int32_t lock) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_add_undoable(t_object *store,
                                                  t_parameter_mapping *m) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_delete_undoable(t_object *store,
                                                     t_parameter_mapping *m) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_update_undoable(t_object *store, t_parameter_mapping *m,
                                                     t_parameter_mapping *edited) ZOL_NOEXCEPT;
/* A new list of the records of type, or of all types for "all"; null when none. */
ZOL_INTERNAL t_linklist *parameter_map_getmappings(t_object *store, t_symbol *type) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_loaddictionary(t_object *store, t_dictionary *d,
                                                    int32_t existingonly) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_setstate(t_object *store, t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL t_parameter_mapping *parameter_map_mappingfromdictionary(
    t_object *patcher, t_symbol *type, t_symbol *name, t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL t_dictionary *parameter_map_mappingtodictionary(t_parameter_mapping *m,
                                                             int32_t full) ZOL_NOEXCEPT;
/* The records of one source under the read lock the caller holds (lookup cache); the count,
   and a pointer to them valid while the lock is held. */
ZOL_INTERNAL int32_t parameter_map_sourcerecords(t_object *store, t_symbol *type,
                                                 t_symbol *srcname,
                                                 t_parameter_mapping *const **out) ZOL_NOEXCEPT;
ZOL_INTERNAL void parameter_map_readlock(t_object *store, int32_t lock) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *parameter_map_patcher(t_object *store) ZOL_NOEXCEPT;
ZOL_INTERNAL void parameter_map_setupdate(t_object *store) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t parameter_map_learning(t_object *store, t_symbol **type) ZOL_NOEXCEPT;
/* Sets the learning flag, and the learn type too when settype is set. */
ZOL_INTERNAL void parameter_map_setlearnstate(t_object *store, int32_t learning, t_symbol *type,
                                              int32_t settype) ZOL_NOEXCEPT;
/* The process-wide list of stores, for dispatch: each store in turn, the list's lock released
   around each call. */
ZOL_INTERNAL void parameter_map_eachstore(void (*fn)(t_object *store, void *data),
                                          void *data) ZOL_NOEXCEPT;
/* Every view of patcher and of its sub-patchers at any depth gets message with a, b and c; with
   stop set, the views are asked until one answers non-null, which is returned. */
ZOL_INTERNAL void *parameter_map_eachview(t_object *patcher, t_symbol *message, void *a,
                                          void *b, void *c, int32_t firstonly) ZOL_NOEXCEPT;
/* Record copies: a new block with m's fields. */
ZOL_INTERNAL t_parameter_mapping *parameter_map_copy(const t_parameter_mapping *m) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t parameter_map_equal(double a, double b) ZOL_NOEXCEPT;

/* Sources. */
ZOL_INTERNAL void parameter_map_initclasses(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_registersource(t_object *global, t_object *source,
                                                    t_symbol *type, int32_t flags) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *parameter_map_global(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t parameter_map_sourcecount(t_object *global) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *parameter_map_sourcetype(t_object *global, int32_t index) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t parameter_map_isregistered(t_object *global, t_symbol *type) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *parameter_map_getsource(t_object *global, t_symbol *type) ZOL_NOEXCEPT;
/* A source record's readable name of srcname / source name of readable; null when none. */
ZOL_INTERNAL t_symbol *parameter_map_getreadablename(t_object *record,
                                                     t_symbol *srcname) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *parameter_map_setreadablename(t_object *record,
                                                     t_symbol *readable) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t parameter_map_sourceequal(t_object *record, t_symbol *existing,
                                               t_symbol *fresh) ZOL_NOEXCEPT;
/* The source's conversion: 0 and *out set, nonzero to leave the parameter alone. */
ZOL_INTERNAL int32_t parameter_map_custommap(t_object *record, t_parameter_mapping *m,
                                             double x, double *out) ZOL_NOEXCEPT;
ZOL_INTERNAL void parameter_map_sourcecolor(t_object *record, double *rgb) ZOL_NOEXCEPT;
/* Any thread. -1 for packet kinds other than 0, 1, 3 and 6. */
ZOL_INTERNAL int32_t parameter_map_midiin(const t_midi_packet *packet) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t parameter_map_keyin(t_atom_long code, t_atom_long modifiers,
                                         int32_t down) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t parameter_map_dispatch(t_symbol *type, t_symbol *srcname,
                                            t_midi_packet *packet, t_atom *raw,
                                            double value) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t parameter_map_dispatch_flags(t_symbol *type, t_symbol *srcname,
                                                  t_midi_packet *packet, t_atom *raw,
                                                  double value, int32_t flags) ZOL_NOEXCEPT;

/* Events and learn mode. */
ZOL_INTERNAL void parameter_map_handleevent(t_object *store,
                                            t_parameter_map_event *e) ZOL_NOEXCEPT;
/* Learn mode on for a registered type, or off: the body of parameter_map_setlearn, which the
   patcher document declares and reaches through its hook. */
ZOL_INTERNAL t_zol_err parameter_map_learn(t_object *patcher, t_symbol *type,
                                           int32_t flag) ZOL_NOEXCEPT;
ZOL_INTERNAL void parameter_map_focus(t_object *store, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_learnmapping(t_object *store, t_symbol *type,
                                                  t_symbol *srcname, t_symbol *name,
                                                  int32_t flags) ZOL_NOEXCEPT;
ZOL_INTERNAL double parameter_map_scale(const t_parameter_mapping *m, double x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_trigger(t_parameter_mapping *m, double x,
                                             double *out) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_pickup(t_parameter_mapping *m, double *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_decoderelative(t_parameter_map_event *e,
                                                    t_parameter_mapping *m,
                                                    double *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_setparameter(t_object *store, t_parameter_map_event *e,
                                                  t_parameter_mapping *m,
                                                  double value) ZOL_NOEXCEPT;

/* MIDI feedback. */
ZOL_INTERNAL void parameter_map_sendfeedback(t_object *patcher, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err parameter_map_echo(t_object *store, t_parameter_map_event *e,
                                          t_parameter_mapping *m) ZOL_NOEXCEPT;
/* Messages (three bytes each) written into bytes for the outgoing event: 0, 1 or 2. */
ZOL_INTERNAL int32_t parameter_map_buildmidi(t_object *outgoing,
                                             unsigned char *bytes) ZOL_NOEXCEPT;
/* The store's outgoing event of a parameter, made (empty, or from the source name with
   fromname) when missing; the store owns it. */
ZOL_INTERNAL t_object *parameter_map_outgoing(t_object *store, t_symbol *name,
                                              int32_t fromname) ZOL_NOEXCEPT;
ZOL_INTERNAL void parameter_map_freefeedback(t_object *store) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

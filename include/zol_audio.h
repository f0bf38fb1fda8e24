// SPDX-License-Identifier: GPL-3.0-or-later
/* The signal engine (libZolAudio.so): signal objects and boxes, perform routines, the engine's
   calls for audio drivers and for the audio output object, and the header every audio driver
   object starts with. Modules that use it link libZolAudio.so; the runtime loads it at start-up
   and calls z_sysinit. Main thread unless a call says otherwise. */
#pragma once

#include "zol_atom.h"
#include "zol_jbox.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Flag word bits of a signal object or box. */
#define ZOL_SIGNAL_FLAG_MULTICHANNEL_INLETS 0x20 /* its signal inlets take multichannel input */

/* The header of a signal object: the object header, then the engine's fields. */
typedef struct pxobject {
    t_object z_ob;
    int32_t z_in;       /* the inlet a message came in through (proxy inlets) */
    void *z_proxy;      /* the engine's record of the object */
    int32_t z_disabled; /* non-zero: left out of the chain */
    int16_t z_count;    /* signal inlets */
    int16_t z_misc;     /* ZOL_SIGNAL_FLAG_ bits */
} t_pxobject;

/* The header of a signal box: the box header, then the same fields. */
typedef struct pxjbox {
    t_jbox z_box;
    int32_t z_in;
    void *z_proxy;
    int32_t z_disabled;
    int16_t z_count;
    int16_t z_misc;
} t_pxjbox;

typedef struct dspchain t_dspchain;

/* A perform routine: audio thread; no locks, no allocation. */
typedef void (*t_perfroutine64)(t_object *x, t_object *chain, double **ins, int32_t numins,
                                double **outs, int32_t numouts, int32_t sampleframes,
                                int32_t flags, void *userparam);

/* Engine set-up: binds "dsp", "#DI2", "__#austc__" and "##controlfp_info##". Again: no effect. */
ZOL_API void *z_sysinit(void) ZOL_NOEXCEPT;

/* Signal classes, objects and boxes. dsp64 is called as
   (x, chain, int16_t *counts per inlet, double samplerate, int32_t maxvectorsize, int32_t flags). */
ZOL_API void class_dspinit(t_class *c) ZOL_NOEXCEPT;
ZOL_API void class_dspinitjbox(t_class *c) ZOL_NOEXCEPT;
ZOL_API void z_dsp_setup(t_pxobject *x, int32_t signal_inlets) ZOL_NOEXCEPT;
ZOL_API void z_dsp_free(t_pxobject *x) ZOL_NOEXCEPT;
ZOL_API void z_jbox_dsp_setup(t_pxjbox *x, int32_t signal_inlets) ZOL_NOEXCEPT;
ZOL_API void z_jbox_dsp_free(t_pxjbox *x) ZOL_NOEXCEPT;
/* Inside dsp64 only: adds the routine for x to the chain being built. */
ZOL_API void dsp_add64(t_object *chain, t_object *x, t_perfroutine64 routine, int32_t flags,
                       void *userparam) ZOL_NOEXCEPT;

/* Any thread. */
ZOL_API float sys_getsr(void) ZOL_NOEXCEPT;
ZOL_API int32_t sys_getblksize(void) ZOL_NOEXCEPT;
ZOL_API int32_t sys_getdspstate(void) ZOL_NOEXCEPT;
/* Main thread: non-zero while audio runs with x in the chain. */
ZOL_API int32_t sys_getdspobjdspstate(t_object *x) ZOL_NOEXCEPT;
/* Audio thread: 1 before a driver fills its inputs, 0 after it has read its outputs. */
ZOL_API void sys_setprocessflag(int32_t on) ZOL_NOEXCEPT;
ZOL_API int32_t sys_getprocessflag(void) ZOL_NOEXCEPT;

/* An uncleared block; t_freebytes takes the size it was asked with. */
ZOL_API void *t_getbytes(t_ptr_size size) ZOL_NOEXCEPT;
ZOL_API void t_freebytes(void *block, t_ptr_size size) ZOL_NOEXCEPT;

/* The audio output object's behaviour. The record lives inside the object, after its
   t_pxobject header; only these calls write it. */
typedef struct dacimpl {
    int32_t d_count;     /* channels, one per inlet (multichannel: one inlet) */
    int32_t *d_channels; /* 1-based output channel of each inlet */
    int8_t d_flavour;    /* 0 one signal per inlet, 2 one multichannel inlet */
    t_object *d_owner;
} t_dacimpl;

ZOL_API void dacimpl_initclass(t_class *c) ZOL_NOEXCEPT;
ZOL_API void dacimpl_initwithargs(t_dacimpl *impl, t_object *x, int32_t ac, t_atom *av,
                                  int32_t reserved, int32_t flavour) ZOL_NOEXCEPT;
ZOL_API void dacimpl_uninitialize(t_dacimpl *impl) ZOL_NOEXCEPT;

/* Audio drivers. */
typedef void (*t_drv_vector_callback)(t_object *driver, int32_t vectorsize);

/* The header at the start of every driver object; the engine reads and writes it directly. */
typedef struct drv_header {
    t_object d_ob;
    int32_t d_numinputs;
    int32_t d_numoutputs;
    double **d_inputs;
    double **d_outputs;
    int32_t *d_inputused;  /* non-zero for an input channel the engine uses */
    int32_t *d_outputused;
    int32_t d_engine_word; /* the engine's own; drivers never touch it */
    int32_t d_maxvectorsize;
    int32_t d_vectorsize;
    int32_t d_signalvectorsize; /* written by the engine */
    double d_samplerate;        /* 0 until first set */
    t_drv_vector_callback vector_callback;
    int32_t info_only;
} t_drv_header;

typedef struct drv_channel_desc {
    t_symbol *c_name;
    int32_t c_input;
    int32_t c_number;
    int32_t c_bytespersample;
    int32_t c_reserved;
} t_drv_channel_desc;

typedef struct drv_option_desc {
    t_symbol *o_label;
    t_symbol *o_message;
    t_symbol *o_reserved_symbol;
    int32_t o_reserved;
    int32_t o_menuflag;
    t_symbol **o_items; /* the engine's array; ZOL_DRV_OPTION_ITEMS entries */
    int32_t o_count;
} t_drv_option_desc;

#define ZOL_DRV_OPTION_ITEMS 64

/* Milliseconds of systimer_gettime: this vector, its input captured, its output heard. */
typedef struct drv_timeinfo {
    double t_now;
    double t_input;
    double t_output;
} t_drv_timeinfo;

/* Sample buffers of a driver: at least size doubles, on a 32-byte boundary. *block keeps the
   unrounded allocation, which drv_buffer_free takes. */
ZOL_API double *drv_buffer_new(int32_t size, void **block) ZOL_NOEXCEPT;
ZOL_API void drv_buffer_free(void *block) ZOL_NOEXCEPT;

/* The drivers the engine offers, for the audio status object's driver menu: each with its
   sub-devices (null: none), hidden nodes skipped, menu indexes from 1 (0 is "None"). */
typedef struct dspsubdevice {
    t_symbol *s_name;
    int32_t s_hidden;
    int32_t s_menuindex;
    struct dspsubdevice *s_next;
} t_dspsubdevice;

typedef struct dspdriver {
    t_symbol *d_name;
    t_dspsubdevice *d_subdevices;
    int32_t d_hidden;
    int32_t d_menuindex;
    struct dspdriver *d_next;
} t_dspdriver;

/* The DSP object bound to "dsp". The audio status object reads these fields in this order
   without a lock; the engine's own words follow them. The tables describe the current driver
   and are filled again whenever a driver is opened or reset, on the main thread. */
typedef struct dspobject {
    t_object d_ob;
    t_object *d_driver;               /* null when none */
    t_drv_channel_desc *d_channels;   /* the driver's inputs, then its outputs */
    t_drv_option_desc *d_options;
    int16_t *d_inrouting;             /* device channel from 0 per logical channel; -1 none */
    int16_t *d_outrouting;
    int32_t d_numlogical;
    int32_t d_numoptions;
    int32_t d_numsrchoices;
    int32_t d_numiovschoices;
    int32_t d_numsigvschoices;
    int32_t d_srchoices[32];
    int32_t d_iovschoices[32];
    int32_t d_sigvschoices[32];
    t_dspdriver *d_driverlist;
    t_symbol *d_drivername;
    t_symbol *d_subdevice;
    int32_t d_nodriver_sr;
    int32_t d_nodriver_iovs;
    int32_t d_nodriver_sigvs;
    int32_t d_takeover;
    double d_cpuload;
    int32_t d_info[2];
    double d_cpuraw;                  /* share of each vector's time the chain took; audio thread */
    double d_cpulimit;                /* past it status objects hear "overlimit" */
    int32_t d_optimize;
    double d_cpuscale;
} t_dspobject;

/* The DSP object, null before z_sysinit. */
ZOL_API t_dspobject *zolaudio_dsp(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* The older class-building interface, for modules written against it. A class is described in
   steps while its module loads: setup names the constructor, destructor, instance size and
   constructor codes, the add calls append messages one at a time, and the kernel makes the class
   when the module's entry point has returned. Such a class is a box class: it can be typed into
   a box, and its constructor is reached by class name through the kernel's object creator. The
   finished message list goes to the holder given to setup; its entry 0 holds the class. Also
   here: the older memory calls and stubs of the same age. All calls run on the main thread,
   inside a module's entry point unless said otherwise. */
#pragma once

#include "zol_object.h"
#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

/* Starts the class of the module being loaded. holder receives the class's message list when
   the class is made; codes end with 0, at most 6 are kept. A non-null menufun refuses the class
   (error "%s: old user interface objects not supported"). Returns the constructor entry, valid
   until the module's entry point returns, or null when refused or called outside a module's
   entry point (bug report "extern class install: no newmess defined"). */
ZOL_API t_messlist *setup(t_messlist **holder, method constructor, method destructor,
                          t_ptr_size size, method menufun, int32_t type, ...) ZOL_NOEXCEPT;
/* Appends a message to the class being set up; codes end with 0, at most 7 are kept. */
ZOL_API void addmess(method m, const char *selector, int32_t type, ...) ZOL_NOEXCEPT;
ZOL_API void addbang(method m) ZOL_NOEXCEPT;  /* "bang", no arguments */
ZOL_API void addint(method m) ZOL_NOEXCEPT;   /* "int", one integer */
ZOL_API void addfloat(method m) ZOL_NOEXCEPT; /* "float", one float */
/* "in1" to "in9" (one integer) and "ft1" to "ft9" (one float); n outside 1 to 9 posts the error
   "inlet method out of range" and makes the message for inlet 1. */
ZOL_API void addinx(method m, int32_t n) ZOL_NOEXCEPT;
ZOL_API void addftx(method m, int32_t n) ZOL_NOEXCEPT;
/* Renames the class being set up and sets its file name (null keeps it). */
ZOL_API void class_setname(const char *classname, const char *filename) ZOL_NOEXCEPT;
/* Instances of the class in entry 0 of messlist get no leftmost inlet; a null messlist (the
   holder is only filled once the class is made) means the class being set up. Returns the class,
   or null when it is not made yet. */
ZOL_API t_class *class_noinlet(t_messlist *messlist) ZOL_NOEXCEPT;
/* Registers the class being set up under a second name too, once it is made. Returns the
   previous head of its list of alias names (opaque; null for the first). */
ZOL_API void *alias(const char *name) ZOL_NOEXCEPT;

/* Memory blocks of the kernel allocator: getbytes gives null for 0 bytes; freebytes ignores a
   null block and refuses one the allocator did not make, like sysmem_freeptr. Any thread. */
ZOL_API char *getbytes(t_ptr_size size) ZOL_NOEXCEPT;
ZOL_API void freebytes(void *block, t_ptr_size size) ZOL_NOEXCEPT;

/* Kept for modules that still call them; they do nothing and return null. */
ZOL_API void *appbuilder_keyword(void *x, ...) ZOL_NOEXCEPT;
ZOL_API void *appbuilder_register(void *x, ...) ZOL_NOEXCEPT;

/* Objects without a box. newobject makes an instance of the class in entry 0 of a message list
   that setup filled (a plain object of a class of its own for null). newinstance calls the
   constructor the object creator holds for the class name with the atoms; null when there is
   none. Main thread. */
ZOL_API void *newobject(t_messlist *messlist) ZOL_NOEXCEPT;
ZOL_API void *newinstance(t_symbol *classname, int16_t ac, const struct atom *av) ZOL_NOEXCEPT;

/* Time and events. gettime and getschedtime: the calling thread's scheduler time in ms,
   truncated toward zero (wrapping past 32 bits); gettime_forobject: the time of the object's
   scheduler in ms (its audio time on an audio thread). getexttime is always 0; evnum_get the
   serial number of the event being handled on this thread (0 when none); evnum_incr does
   nothing; defvolume the first folder of the search path (0 when it is empty). Any thread but
   defvolume, main thread. */
ZOL_API int32_t gettime(void) ZOL_NOEXCEPT;
ZOL_API int32_t getschedtime(void) ZOL_NOEXCEPT;
ZOL_API double gettime_forobject(t_object *x) ZOL_NOEXCEPT;
ZOL_API int32_t getexttime(void) ZOL_NOEXCEPT;
ZOL_API int32_t evnum_get(void) ZOL_NOEXCEPT;
ZOL_API void evnum_incr(void) ZOL_NOEXCEPT;
ZOL_API int16_t defvolume(void) ZOL_NOEXCEPT;

/* Calls of facilities the runtime no longer has (a patcher-box call, the text-editor window,
   offscreen drawing buffers), kept so that older modules still load. Each ignores its
   arguments and posts that it is not available: patchbox and the ed_ calls as errors, the off_
   calls as bug reports. patchbox, ed_new and off_new return null. Any thread. */
ZOL_API void *patchbox(void *x, ...) ZOL_NOEXCEPT;
ZOL_API void *ed_new(void *x, ...) ZOL_NOEXCEPT;
ZOL_API void ed_vis(void *x, ...) ZOL_NOEXCEPT;
ZOL_API void ed_settext(void *x, ...) ZOL_NOEXCEPT;
ZOL_API void *off_new(void *x, ...) ZOL_NOEXCEPT;
ZOL_API void off_free(void *x, ...) ZOL_NOEXCEPT;
ZOL_API void off_copy(void *x, ...) ZOL_NOEXCEPT;
ZOL_API void off_copyrect(void *x, ...) ZOL_NOEXCEPT;
ZOL_API void off_maxrect(void *x, ...) ZOL_NOEXCEPT;
ZOL_API void off_size(void *x, ...) ZOL_NOEXCEPT;
ZOL_API void off_tooff(void *x, ...) ZOL_NOEXCEPT;

/* Whatever arguments a caller passes, none included: C reads an empty list as "unspecified". */
#ifdef __cplusplus
#define ZOL_ANY_ARGUMENTS ...
#else
#define ZOL_ANY_ARGUMENTS
#endif

/* More calls the runtime no longer supports, kept so that older modules still load. Each
   ignores its arguments. These post a bug report "<name>: ..." saying so and return nothing,
   null (qti_extra_new), 0 (qti_extra_flags_set and _get) or -1 (the rest): */
ZOL_API void plug_setloopfun(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void drawstr(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void GWorldFromPict(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void CopyFromGWorld(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void post_displayrecent(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err textpreferences_default(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err handle2tempfile(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void *qti_extra_new(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void qti_extra_free(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qti_extra_flags_set(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qti_extra_flags_get(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qti_extra_time_set(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qti_extra_time_get(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qti_extra_scalemode_set(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qti_extra_scalemode_get(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qti_extra_rect_set(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qti_extra_rect_get(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qti_extra_pixelformat_set(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qti_extra_pixelformat_get(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qti_extra_matrix_set(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qti_extra_matrix_get(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qtimage_getrect(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err qtimage_open(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
/* An error "assist_string: function no longer supported". */
ZOL_API void assist_string(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
/* A console line "<name>: not supported!"; 0. */
ZOL_API int32_t isr_set(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API int32_t inisr_set(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
/* These do nothing at all: 0, -1 (rescopy) or nothing. finder_addclass, also of this kind, is
   with the class category list (zol_app.h). */
ZOL_API int32_t errorcount_get(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void errorcount_set(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API int32_t lockout_set(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API int32_t clock_getextfmt(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API t_zol_err rescopy(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void plug_init(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void plug_free(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void sched_suspend(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void sched_resume(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void inspector_open(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void notify_free(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;
ZOL_API void helpstring(ZOL_ANY_ARGUMENTS) ZOL_NOEXCEPT;

/* The older memory-handle calls: newhandle and disposhandle are sysmem_newhandle and
   sysmem_freehandle; growhandle sets the used length, doubling the capacity while it is short
   (never shrinking it): 0, or -1 for a null handle or when the block cannot be had. Any
   thread. */
ZOL_API t_handle newhandle(t_ptr_size size) ZOL_NOEXCEPT;
ZOL_API void disposhandle(t_handle h) ZOL_NOEXCEPT;
ZOL_API int16_t growhandle(t_handle h, t_ptr_size size) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

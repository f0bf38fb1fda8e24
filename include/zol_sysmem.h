// SPDX-License-Identifier: GPL-3.0-or-later
/* Kernel memory blocks and relocatable handles. Every block carries a 16-byte header (its size
   and the tag "GRAL") in front of the caller's pointer, so the free calls can refuse pointers
   that did not come from here. Any thread may make and free blocks; a handle must not be
   changed by two threads at once. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A handle points at a master record whose first word is the data pointer, so (*h)[i] is byte i
   of the data. */
typedef char **t_handle;

ZOL_API t_ptr sysmem_newptr(t_ptr_size size) ZOL_NOEXCEPT;
ZOL_API t_ptr sysmem_newptrclear(t_ptr_size size) ZOL_NOEXCEPT;
ZOL_API void sysmem_freeptr(void *ptr) ZOL_NOEXCEPT;
ZOL_API t_ptr sysmem_resizeptr(void *ptr, t_ptr_size newsize) ZOL_NOEXCEPT;
ZOL_API t_ptr sysmem_resizeptrclear(void *ptr, t_ptr_size newsize) ZOL_NOEXCEPT;
ZOL_API t_ptr_size sysmem_ptrsize(void *ptr) ZOL_NOEXCEPT;
/* Note the order: source first. Overlapping ranges are allowed. */
ZOL_API void *sysmem_copyptr(const void *src, void *dst, t_ptr_size bytes) ZOL_NOEXCEPT;

ZOL_API t_handle sysmem_newhandle(t_ptr_size size) ZOL_NOEXCEPT;
ZOL_API t_handle sysmem_newhandleclear(t_ptr_size size) ZOL_NOEXCEPT;
ZOL_API t_zol_err sysmem_freehandle(t_handle h) ZOL_NOEXCEPT;
ZOL_API t_ptr_size sysmem_handlesize(t_handle h) ZOL_NOEXCEPT;
ZOL_API t_zol_err sysmem_resizehandle(t_handle h, t_ptr_size newsize) ZOL_NOEXCEPT;
ZOL_API int32_t sysmem_lockhandle(t_handle h, int32_t lock) ZOL_NOEXCEPT;
ZOL_API t_zol_err sysmem_ptrandhand(const void *src, t_handle h, t_ptr_size size) ZOL_NOEXCEPT;
ZOL_API t_zol_err sysmem_ptrbeforehand(const void *src, t_handle h, t_ptr_size size) ZOL_NOEXCEPT;
ZOL_API t_zol_err sysmem_nullterminatehandle(t_handle h) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* Hub internals the tests reach: the peer list's lock and size. */
#pragma once

#include "platform/internal_api.h"
#include "zol_systhread.h"
#include "zol_through.h"

ZOL_EXTERN_C_BEGIN

/* Null until the first peer is made. */
ZOL_INTERNAL t_systhread_rwlock through_peerslock(t_through *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t through_peercount(t_through *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t through_refcount(t_through *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

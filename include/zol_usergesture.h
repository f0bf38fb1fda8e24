// SPDX-License-Identifier: GPL-3.0-or-later
/* User gestures: the span of one continuous user action (a pointer held down on a box), per
   thread. Code that makes live changes during the span subscribes to be called when it ends,
   so the changes can go to undo as one step. Each thread has its own gesture; nothing is
   shared or locked. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct usergesture t_usergesture;
typedef void (*t_usergesture_subscriber)(void *data);

/* The kind of a live gesture of the pointer. */
#define ZOL_USERGESTURE_LIVE 1

/* Makes a new gesture of that kind the thread's gesture. One already current is dropped
   without being ended: its subscribers are not called and it is freed with them. */
ZOL_API void usergesture_begin(int32_t kind) ZOL_NOEXCEPT;
/* Ends the thread's gesture: calls its subscribers in the order they came, then frees them and
   the gesture. Nothing without a gesture. */
ZOL_API void usergesture_end(void) ZOL_NOEXCEPT;
/* 1 when (function, data) was added to the thread's gesture; 0 without a gesture or when the
   same pair is subscribed already. */
ZOL_API int32_t usergesture_add_live_undo_subscriber(t_usergesture_subscriber function,
                                                     void *data) ZOL_NOEXCEPT;
/* Nonzero when the thread's gesture exists and is of kind ZOL_USERGESTURE_LIVE. */
ZOL_API int32_t usergesture_islive(void) ZOL_NOEXCEPT;
/* The thread's gesture pointer, read or replaced with no other effect: the caller of set takes
   over the one it replaces. */
ZOL_API t_usergesture *usergesture_get(void) ZOL_NOEXCEPT;
ZOL_API void usergesture_set(t_usergesture *gesture) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

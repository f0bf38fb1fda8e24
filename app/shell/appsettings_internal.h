// SPDX-License-Identifier: GPL-3.0-or-later
/* Process-wide settings of the application that the receiver's messages switch and that have
   no other home yet: the refresh switch, the default size of a new patcher, the patcher
   editor's automatic box editing and select-text-on-click, and the collectives' directory
   dump. Their readers (the patcher editor, the preferences, the collective reader) ask here.
   Any thread: each is one relaxed atomic value. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Flags are 0 or 1: the setters store 1 for any nonzero value. */
ZOL_INTERNAL void appsettings_setrefreshenabled(int32_t on) ZOL_NOEXCEPT;  /* 1 at start */
ZOL_INTERNAL int32_t appsettings_getrefreshenabled(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void appsettings_setautoboxedit(int32_t on) ZOL_NOEXCEPT;     /* 0 at start */
ZOL_INTERNAL int32_t appsettings_getautoboxedit(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void appsettings_setselecttextonclick(int32_t on) ZOL_NOEXCEPT;  /* 0 at start */
ZOL_INTERNAL int32_t appsettings_getselecttextonclick(void) ZOL_NOEXCEPT;
/* While set, reading a collective's directory writes its steps to the debugger output. */
ZOL_INTERNAL void appsettings_setdumpcollectives(int32_t on) ZOL_NOEXCEPT;  /* 0 at start */
ZOL_INTERNAL int32_t appsettings_getdumpcollectives(void) ZOL_NOEXCEPT;

/* The default size of a new patcher in pixels: 600 by 400 at start. */
ZOL_INTERNAL void appsettings_setdefaultpatcherwidth(int16_t width) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t appsettings_getdefaultpatcherwidth(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void appsettings_setdefaultpatcherheight(int16_t height) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t appsettings_getdefaultpatcherheight(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

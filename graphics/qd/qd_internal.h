// SPDX-License-Identifier: GPL-3.0-or-later
/* The record of the older drawing calls and what their files share. The record points at a
   context it never references; the reserved fields are read by no call, only copied and
   zeroed where the calls say. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_qd.h"

enum { QD_RECORDING_NONE = 0, QD_RECORDING_POLYGON = 1, QD_RECORDING_REGION = 2 };

struct qd {
    t_object ob;
    double pen_h;               /* pen location, user units */
    double pen_v;
    t_jgraphics *context;       /* drawn on; not owned, not referenced */
    t_jrgba fore;               /* framing, painting and lines */
    t_jrgba back;               /* erasing */
    double pen_width;           /* the one the calls draw with */
    double pen_height;
    uint16_t recording;         /* QD_RECORDING_ */
    uint64_t reserved[2];       /* copied by qd_copystate */
    uint64_t reserved_lone;     /* zeroed by qd_new, qd_initialize and qd_ClosePoly; not copied */
    uint16_t reserved_words[3]; /* copied; left by qd_initialize */
    uint8_t reserved_block[32]; /* copied; qd_initialize zeroes all but the last 8 bytes */
};

ZOL_EXTERN_C_BEGIN

/* Registers the class "qd" in "nobox"; a second call does nothing. */
ZOL_INTERNAL void qd_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* Makes c the context's source (nothing without a context). */
void qd_set_source(t_qd *x, const t_jrgba &c) noexcept;
/* True while a polygon or a region is being recorded. */
inline bool qd_recording(const t_qd *x) noexcept
{
    return x->recording != QD_RECORDING_NONE;
}

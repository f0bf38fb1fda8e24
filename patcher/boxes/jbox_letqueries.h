// SPDX-License-Identifier: GPL-3.0-or-later
/* What the views ask about a box's lets while a cord is drawn: how many there are, where the
   centre of one lies in the rectangle a view shows, and whether a cord may join two lets.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The number of outlets (isoutlet set) or inlets of box; 0 for anything but a box. */
ZOL_INTERNAL int32_t jbox_letcount(t_object *box, int32_t isoutlet) ZOL_NOEXCEPT;
/* Marks in connected[0 .. count - 1] (zeroed first) the outlets (isoutlet set) or inlets of box
   that a cord of its patcher ends in. Asks the patcher's index for the box's own cords, so a
   box painted among thousands of cords reads only its own. */
ZOL_INTERNAL void jbox_connectedlets(t_object *box, int32_t isoutlet, char *connected,
                                     int32_t count) ZOL_NOEXCEPT;
/* The centre of let n in patcher coordinates, in the rectangle view shows (presentation or
   patching; patching without a view). -1 when the box or the let does not exist. */
ZOL_INTERNAL t_zol_err jbox_letcentre(t_object *box, t_object *view, int32_t n, int32_t isoutlet,
                                      double *x, double *y) ZOL_NOEXCEPT;
/* The rectangle of let n (x, y, width, height) in the box's own coordinates. -1 when the box or
   the let does not exist. */
ZOL_INTERNAL t_zol_err jbox_letrect(t_object *box, int32_t n, int32_t isoutlet,
                                    double *rect) ZOL_NOEXCEPT;
/* The assistance text of inlet (io 1) or outlet (io 2) number n of box, written into text (at
   most ZOL_ASSIST_SIZE bytes): what the held object's "assist" answers, else empty. *cold, when
   given, tells whether an inlet is cold: the object's "inletinfo" where it has one, else every
   inlet but the leftmost. The held object in *object when asked. -1 with an empty text for a
   box without an object. */
ZOL_INTERNAL t_zol_err jbox_get_assist_text(t_object *box, int32_t io, int32_t n, char *text,
                                            char *cold, t_object **object) ZOL_NOEXCEPT;
/* Non-zero when a cord may join outlet of source to inlet of destination. */
ZOL_INTERNAL int32_t jbox_canconnectlets(t_object *source, int32_t outlet, t_object *destination,
                                         int32_t inlet) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

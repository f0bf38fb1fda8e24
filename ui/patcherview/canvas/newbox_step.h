// SPDX-License-Identifier: GPL-3.0-or-later
/* The edit step of an object box made for typing (a double-click on the canvas): it stays
   open while the box's first text is typed, so the box and its text are one step that one
   undo takes back whole. When the edit ends with the box still empty, the step is cancelled
   and its edits undone: the empty box goes, and nothing of it is left to undo or save. One
   step per canvas. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

class PatcherComponent;

/* Opens the canvas's step through the patcher's edit controller (none while it replays an
   undo or redo); a step still open from an earlier box ends first. */
ZOL_INTERNAL void newbox_step_open(PatcherComponent *canvas, t_object *controller);
/* The box the step made, by id: its text may replace it by a new box under the same id. A
   null box ends the step. */
ZOL_INTERNAL void newbox_step_made(PatcherComponent *canvas, t_object *box);
/* The edit of the box with this id ended: an empty object box is taken back with its step,
   any other ends the step. Nothing for another box or without a step. May free the box and
   its component. */
ZOL_INTERNAL void newbox_step_end(PatcherComponent *canvas, t_symbol *id);
/* The edit of the box with this id ended where the box must stay (the view was locked while
   it was typed in): the step ends, the box kept. */
ZOL_INTERNAL void newbox_step_close(PatcherComponent *canvas, t_symbol *id);
/* The canvas goes: its step, if any, is let go of unclosed, as its other gestures are. */
ZOL_INTERNAL void newbox_step_forget(PatcherComponent *canvas);

// SPDX-License-Identifier: GPL-3.0-or-later
/* The small user-interface boxes a patcher makes by name: the message box, the comment, the
   buttons, the toggle and the two number boxes. Each is a box class of "box" whose box is its
   own object (inlet 0 is the box), made from a box dictionary holding the patcher under "#P".
   What their files share: their start-up, the steps of making one, the colours they paint
   with and the text they draw. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"

ZOL_EXTERN_C_BEGIN

/* Makes the classes "message", "comment", "button", "textbutton", "toggle", "number" and
   "flonum" of "box"; once, while the stock box classes are made. */
ZOL_INTERNAL void uiboxes_initclasses(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void message_box_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void comment_box_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void button_box_initclasses(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void toggle_box_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void number_box_initclasses(void) ZOL_NOEXCEPT;
/* "stage.line", only when no module filed that class. */
ZOL_INTERNAL void stageline_box_initclass(void) ZOL_NOEXCEPT;

/* A box class made from a box dictionary, with the common box attributes of flags; a box
   given only a position takes width by height. */
ZOL_INTERNAL t_class *uibox_class_new(const char *name, method constructor, method destructor,
                                      size_t size, int32_t flags, double width,
                                      double height) ZOL_NOEXCEPT;
/* Starts a freshly allocated box of d (its "#P" the patcher) with the creation flags, as its
   own object; 0, or -1 when there is no patcher (the box is then freed by the caller). */
ZOL_INTERNAL t_zol_err uibox_start(t_jbox *b, int32_t flags, t_dictionary *d) ZOL_NOEXCEPT;
/* Ends construction: d's attributes, then the box is ready. */
ZOL_INTERNAL void uibox_finish(t_jbox *b, t_dictionary *d) ZOL_NOEXCEPT;
/* Adds a saved colour attribute of four numbers at offset, with its label. */
ZOL_INTERNAL void uibox_addcolor(t_class *c, const char *name, const char *label,
                                 size_t offset) ZOL_NOEXCEPT;
/* Fills and outlines the box's rectangle (0, 0, width, height). */
ZOL_INTERNAL void uibox_fill(t_jgraphics *g, const double *rgba, double width,
                             double height) ZOL_NOEXCEPT;
ZOL_INTERNAL void uibox_frame(t_jgraphics *g, const double *rgba, double width,
                              double height) ZOL_NOEXCEPT;
/* Draws text in the box's font, colour rgba, in the rectangle, justified as justification
   (0 left, 1 centre), one line. */
ZOL_INTERNAL void uibox_text(t_jbox *b, t_jgraphics *g, const char *text, const double *rgba,
                             double x, double y, double width, double height,
                             int32_t justification) ZOL_NOEXCEPT;
/* Gives a text box's field an object box's set-up (edited once unlocked, its margins), and
   light text on the box's dark ground unless its dictionary d names a text colour of its own
   or its class's text colour follows the style chain (jbox_textcolor_show gave it then). */
ZOL_INTERNAL void uibox_setupfield(t_jbox *b, double margin, t_dictionary *d) ZOL_NOEXCEPT;
/* "enter" of a text box: its text atoms are read again from its edited field. */
ZOL_INTERNAL void *uibox_enter(t_jbox *b) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

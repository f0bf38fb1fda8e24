// SPDX-License-Identifier: GPL-3.0-or-later
/* The picture control's record and what its two files share. imagetoggle.cpp holds the class,
   its messages, attributes and the loading of pictures; imagetoggle_view.cpp the frame
   geometry, the mask step, painting and the mouse. The picture shown is never written in
   place when it is shared (through the image cache, or the module's own default): the mask
   step works on a private copy, made once per load. Main thread. */
#pragma once

#include <cstdint>

#include "zol_geometry.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"

struct t_imagetoggle {
    t_jbox box;
    int32_t trackstate;     /* 0 idle, 1 pressed on the picture, 2 dragged off it, 3 a click step */
    char active;
    int32_t mode;           /* imagetoggle_mode */
    char inactiveimage;     /* the picture has a row for the disabled look */
    char tracking;          /* a button reports leaving and re-entering while pressed */
    char trackhorizontal;
    char trackvertical;
    char clickedimage;      /* a dial picture has a row for the pressed look */
    char imagemask;         /* mask rows give the alpha channel */
    char trackcircular;
    char clickincrement;
    char clip;              /* dial values clipped, else wrapped */
    int32_t snap;           /* the box keeps the size of one frame */
    int32_t curvalue;
    int32_t range;          /* dial values, at least 2 */
    int32_t degrees;        /* circular tracking arc, 1..360 */
    int32_t offset;         /* added to a dial's output */
    int32_t multiplier;     /* a dial's output factor */
    int32_t frames;         /* frame columns of a dial picture, at least 1 */
    int32_t ratio;          /* px (linear) or degrees (circular) per value step */
    double dragaccum;       /* linear tracking: motion since the last step, px */
    t_pt dragpos;           /* mouse-down point plus every delta, box coordinates */
    double lastangle;       /* circular tracking: dial angle at the last step */
    double framewidth;      /* one frame, picture pixels */
    double frameheight;
    double framesperstep;   /* dial: frame columns per value step */
    int16_t pathid;         /* folder of the loaded file */
    t_outlet *intoutlet;
    t_symbol *name;         /* the file, or "<default>", "<none>" or the empty symbol */
    char mousedownflag;     /* between a mouse down and its mouse up */
    t_rect srcrect;         /* frame drawn last, picture pixels */
    double threshold;       /* alpha a masked pixel must exceed to be hit */
    t_jsurface *surface;    /* the picture shown: `loaded`, or a private masked copy of it */
    char maskpending;       /* the mask step runs at the next geometry computation */
    char ready;
    t_jsurface *loaded;     /* the picture as loaded (one reference), or the shared default */
};

enum imagetoggle_mode : int32_t { imagetoggle_button, imagetoggle_toggle, imagetoggle_dial };

// The module's default picture (never destroyed), null when it could not be read.
t_jsurface *imagetoggle_default_picture() noexcept;
// n by the value rules of the mode.
int32_t imagetoggle_rule(const t_imagetoggle *x, int32_t n) noexcept;
// Stores n by the value rules, with or without a "modified" notification; true when it changed.
bool imagetoggle_store(t_imagetoggle *x, int32_t n, bool notify) noexcept;
// Sends the output value (a dial's scaled and offset; 32-bit wraparound).
void imagetoggle_output(t_imagetoggle *x) noexcept;
// Frame sizes (and the mask step when pending) from the picture and the attributes.
void imagetoggle_geometry(t_imagetoggle *x) noexcept;
// Lets go of the private copy and of the loaded picture (never of the shared default).
void imagetoggle_release(t_imagetoggle *x) noexcept;
/* The mask step on s (format 0, private to the caller) for the given image rows and columns:
   each frame's alpha from the mask row below it, or, with no mask, an all-clear picture made
   opaque. */
void imagetoggle_mask(t_jsurface *s, int32_t rows, int32_t columns, bool masked) noexcept;
// The dial angle of the point (px, py) in a box of width w and height h, and its inverse.
double imagetoggle_angle(const t_imagetoggle *x, double px, double py, double w, double h) noexcept;
t_pt imagetoggle_circle_point(const t_imagetoggle *x, double v, double w, double h) noexcept;

// Adds "paint", "mousedown", "mousedrag", "mousedragdelta" and "mouseup".
void imagetoggle_view_initclass(t_class *c) noexcept;

// SPDX-License-Identifier: GPL-3.0-or-later
/* Let counts, let centres in a view's rectangle and the connection check, for the views. */
#include "patcher/boxes/jbox_letqueries.h"

#include <cstring>
#include <vector>

#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "zol_attr.h"
#include "zol_inout.h"

// Answers questions about a box's lets for callers that hold plain objects. Each query first
// checks jbox_is, and only then takes the box record or the held object, so a null or foreign
// object ends in 0, an error or a zeroed array. Counting, rectangles and the connection rule are
// left to the functions in jbox_lets.cpp; cords come from the patcher's index, and assistance from
// the held object's own methods.
int32_t jbox_letcount(t_object *box, int32_t isoutlet) noexcept
{
    t_jbox *b = box && jbox_is(box) ? jbox_record(box) : nullptr;
    if (!b) return 0;
    return isoutlet ? jbox_countoutlets(b) : jbox_countinlets(b);
}

void jbox_connectedlets(t_object *box, int32_t isoutlet, char *connected, int32_t count) noexcept
{
    if (!connected || count <= 0) return;
    // Cleared before the box is looked up, so every early return still leaves a defined answer:
    // nothing connected.
    std::memset(connected, 0, size_t(count));
    t_jbox *b = box && jbox_is(box) ? jbox_record(box) : nullptr;
    t_jpatcher *p = b ? jpatcher_record(jbox_get_patcher(box)) : nullptr;
    if (!p) return;
    // The vector may throw, and an exception leaving a noexcept function would end the program.
    try {
        std::vector<t_object *> cords;
        jpatcher_index_cordsof(p, box, cords);
        for (t_object *cord : cords) {
            // The index gives cords at both ends of the box. An outlet query keeps those whose
            // box1 is this box, an inlet query those whose box2 is.
            if ((isoutlet ? jpatchline_box1_of(cord) : jpatchline_box2_of(cord)) != box) continue;
            const t_atom_long n =
                isoutlet ? jpatchline_outletnum_of(cord) : jpatchline_inletnum_of(cord);
            // count is the caller's array size, which may be less than the number of lets: with
            // count 2, a cord in let 3 is skipped.
            if (n >= 0 && n < count) connected[n] = 1;
        }
    } catch (...) {
        // Out of memory: the lets are drawn unconnected this once.
    }
}

t_zol_err jbox_letcentre(t_object *box, t_object *view, int32_t n, int32_t isoutlet, double *x,
                         double *y) noexcept
{
    if (x) *x = 0.0;
    if (y) *y = 0.0;
    t_jbox *b = box && jbox_is(box) ? jbox_record(box) : nullptr;
    if (!b || !x || !y) return ZOL_ERR_GENERIC;
    double let[4] = {};
    if (jbox_getletrect(b, n, let, nullptr, isoutlet) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    const bool presentation = view && object_attr_getlong(view, gensym("presentation")) != 0;
    double origin[4] = {};
    // The let rectangle is relative to the box, so only the origin is added: a box at x 100 with a
    // let at 5, 10 wide, gives 100 + 5 + 5 = 110.
    jbox_getstoredrect(box, gensym(presentation ? "presentation_rect" : "patching_rect"), origin);
    *x = origin[0] + let[0] + let[2] / 2.0;
    *y = origin[1] + let[1] + let[3] / 2.0;
    return ZOL_ERR_NONE;
}

// On an error rect keeps what the caller had in it, unlike the outputs of jbox_letcentre, which
// are zeroed first.
t_zol_err jbox_letrect(t_object *box, int32_t n, int32_t isoutlet, double *rect) noexcept
{
    t_jbox *b = box && jbox_is(box) ? jbox_record(box) : nullptr;
    if (!b || !rect) return ZOL_ERR_GENERIC;
    return jbox_getletrect(b, n, rect, nullptr, isoutlet);
}

t_zol_err jbox_get_assist_text(t_object *box, int32_t io, int32_t n, char *text, char *cold,
                               t_object **object) noexcept
{
    if (text) text[0] = 0;
    if (cold) *cold = 0;
    if (object) *object = nullptr;
    t_object *held = box && jbox_is(box) ? jbox_get_object(box) : nullptr;
    if (!held || !text || n < 0) return ZOL_ERR_GENERIC;
    if (object) *object = held;
    if (zgetfn(held, gensym("assist")))
        object_method(held, gensym("assist"), box, reinterpret_cast<void *>(t_ptr_int(io)),
                      reinterpret_cast<void *>(t_ptr_int(n)), text);
    // Written whatever the object answered, so text must really have room for ZOL_ASSIST_SIZE
    // bytes.
    text[ZOL_ASSIST_SIZE - 1] = 0;
    if (cold && io == ZOL_ASSIST_INLET) {
        if (zgetfn(held, gensym("inletinfo")))
            object_method(held, gensym("inletinfo"), nullptr,
                          reinterpret_cast<void *>(t_ptr_int(n)), cold);
        else
            *cold = n > 0;
    }
    return ZOL_ERR_NONE;
}

int32_t jbox_canconnectlets(t_object *source, int32_t outlet, t_object *destination,
                            int32_t inlet) noexcept
{
    t_jbox *s = source && jbox_is(source) ? jbox_record(source) : nullptr;
    t_jbox *d = destination && jbox_is(destination) ? jbox_record(destination) : nullptr;
    // jbox_canconnect reads a negative number as "any let", so negatives are refused here, where
    // one exact pair is asked about.
    if (!s || !d || outlet < 0 || inlet < 0) return 0;
    return jbox_canconnect(d, s, outlet, inlet);
}

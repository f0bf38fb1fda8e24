// SPDX-License-Identifier: GPL-3.0-or-later
/* What the patcher, the views and the box files share of the box code: start-up of the stock
   box classes, rectangles, lets, hit testing and the font rules. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "patcher/boxes/jbox_style.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"

ZOL_EXTERN_C_BEGIN

/* Start-up: makes the box classes "newobj", "jbogus" and "juibogus" of "box", and with them
   the small user-interface boxes a patcher makes by name (outside/boxes). */
ZOL_INTERNAL void jbox_initclasses(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbogus_initclass(void) ZOL_NOEXCEPT;
/* "int", "float", "bang", "list" and "anything" that do nothing, for the placeholders. */
ZOL_INTERNAL void jbogus_addignoremethods(t_class *c) ZOL_NOEXCEPT;
/* The patcher's inlet and outlet boxes ("inlet", "outlet" of "box"). */
ZOL_INTERNAL void inoutlet_initclasses(void) ZOL_NOEXCEPT;
/* The box showing a patcher inside itself, "bpatcher" of "box" (bpatcher_box.cpp). */
ZOL_INTERNAL void bpatcher_initclass(void) ZOL_NOEXCEPT;
/* The text an inlet or outlet box shows into text: its number, else "i" or "o"; 0 (empty
   text) when the box is under 14 wide or is not such a box. */
ZOL_INTERNAL int32_t inoutlet_label(t_object *box, char *text, size_t size) ZOL_NOEXCEPT;
/* Marks a box as standing for a class that could not be made. */
ZOL_INTERNAL void jbox_setplaceholder(t_object *box) ZOL_NOEXCEPT;
/* The record of a live box, or null. */
ZOL_INTERNAL t_jbox *jbox_record(void *x) ZOL_NOEXCEPT;
/* jbox_is for an object its holder vouches for as live (a patcher's listed box): only its
   class is asked. */
ZOL_INTERNAL int32_t jbox_is_held(const t_object *x) ZOL_NOEXCEPT;
/* Live boxes, as reported under "jbox_instances". */
ZOL_INTERNAL int64_t jbox_instancecount(void) ZOL_NOEXCEPT;
/* The include mark of reference marking (kept beside the record, not in it). */
ZOL_INTERNAL void jbox_setinclude(t_object *box, int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jbox_getinclude(t_object *box) ZOL_NOEXCEPT;
/* 1 when the object has a method of its own for selector (not the kernel's stock false). */
ZOL_INTERNAL int32_t jbox_answers(t_object *object, t_symbol *selector) ZOL_NOEXCEPT;
/* The method object's class has for selector, which object_method would call: null when its
   objects may have methods of their own or the class has none (send the message then). */
ZOL_INTERNAL method jbox_classmethod(t_object *object, t_symbol *selector) ZOL_NOEXCEPT;
/* The box's text field, made on this first ask for a box whose flags want one (with the text,
   justification and set-up the box gave it so far); null for a box without one. Every reader
   of the field goes through here; b_textfield alone tells whether it is made yet. */
ZOL_INTERNAL t_object *jbox_textfield(t_jbox *b) ZOL_NOEXCEPT;
/* Writes the text atoms into the made field as its text, and nothing else. */
ZOL_INTERNAL void jbox_writefieldtext(t_jbox *b) ZOL_NOEXCEPT;
/* object_method(field, selector, argument) for a message of one word to a box's text field:
   the method its class has for selector is called straight, as object_method would call it;
   any other answer goes the whole way through object_method. */
ZOL_INTERNAL void *jbox_fieldmethod(t_object *field, t_symbol *selector,
                                    const void *argument) ZOL_NOEXCEPT;
/* 1 when attribute is one of the box's stock switches ("hidden", "ignoreclick" at 0,
   "presentation", "background") and the one integer of av leaves it as it is: setting it would
   change nothing but send notices of no change. */
ZOL_INTERNAL int32_t jbox_switch_unchanged(t_jbox *b, t_object *attribute, int32_t ac,
                                           t_atom *av) ZOL_NOEXCEPT;
/* 1 when the box's patcher shows it in a visible view; posts when the view count is bad. */
ZOL_INTERNAL int32_t jbox_patcherhasvisibleview(t_jbox *b) ZOL_NOEXCEPT;

/* The name the first atom gives: a symbol, a string object's text, else the empty symbol. */
ZOL_INTERNAL t_symbol *jbox_atomsymbol(int32_t ac, t_atom *av) ZOL_NOEXCEPT;

/* Rectangles (jbox_rect.cpp). which is "patching_rect" or "presentation_rect". The stored
   rectangle of that name (the attribute reads the patching rectangle for the presentation one
   while the box is out of presentation); zeros for another name or a non-box. */
ZOL_INTERNAL void jbox_getstoredrect(t_object *box, t_symbol *which, double *rect) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_applyrect(t_jbox *b, t_symbol *which, double x, double y, double width,
                                 double height) ZOL_NOEXCEPT;
/* Sets the rectangle which ("patching_rect" or "presentation_rect", else nothing) from up to
   four number atoms, x, y, width, height; values not given keep theirs. Through jbox_applyrect. */
ZOL_INTERNAL void jbox_setrect_fromatoms(t_jbox *b, t_symbol *which, int32_t ac,
                                         t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_constrainrect(t_jbox *b, t_symbol *which, double *rect) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_rect_addattributes(t_class *c) ZOL_NOEXCEPT;
/* The four numbers getter gives for b's rectangle when it is the box's own rectangle getter,
   read from b's fields; null for any other getter. */
ZOL_INTERNAL const double *jbox_rect_fields(t_jbox *b, method getter) ZOL_NOEXCEPT;
/* The patching origin for the kernel's cord sort: 1 with *x, *y set, 0 for anything but a box. */
ZOL_INTERNAL int32_t jbox_patching_origin(t_object *box, double *x, double *y) ZOL_NOEXCEPT;

/* Fonts and justification (jbox_font.cpp). */
ZOL_INTERNAL void jbox_font_addattributes(t_class *c, int32_t flags) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_applyjustification(t_jbox *b, t_atom_long code) ZOL_NOEXCEPT;
/* The size a "fontsize" value gives: the old-file conversion, then at least 4; -1 for a value
   that is not a finite number. */
ZOL_INTERNAL t_zol_err jbox_fontsize_rule(t_jbox *b, double proposed, double *out) ZOL_NOEXCEPT;
/* The text colour of a class whose "textcolor" is styleable follows the style chain (under its
   "stylemap" key, else "textcolor") until a colour is set on the box; only then is it the
   box's own, and saved. _fromchain: the chain's colour into rgba (the default style's for a
   box outside a patcher), 1, or 0 when nothing answers. _show: puts that colour into the made
   field of a box that follows the chain, when the field shows another (painting and a new
   field ask). _isinherited: 1 while the box follows the chain. */
ZOL_INTERNAL int32_t jbox_textcolor_fromchain(t_jbox *b, double *rgba) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_textcolor_show(t_jbox *b) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jbox_textcolor_isinherited(t_object *box) ZOL_NOEXCEPT;

/* Text (jbox_text.cpp): fits the rectangle named which to lines lines (0: one line when that
   stays near the box's width), fixes its width to the text, and the text methods of a class. */
ZOL_INTERNAL void jbox_reline(t_jbox *b, t_symbol *which, t_atom_long lines) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_fixwidth(t_jbox *b, t_symbol *which) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_text_addmethods(t_class *c, int32_t flags) ZOL_NOEXCEPT;
/* Fits a text box to its saved layout: a non-zero fixwidth fixes the width to the text, the
   patching rectangle takes linecount lines unless the box grows both ways, and a box in
   presentation fits its presentation rectangle to presentation_linecount. */
ZOL_INTERNAL void jbox_fittext(t_jbox *b, t_atom_long fixwidth, t_atom_long linecount,
                               t_atom_long presentation_linecount) ZOL_NOEXCEPT;
/* A box made while its patcher had no visible view lays out now: the deferral ends, the saved
   layout ("boxtextinfo") is applied and dropped, and the rectangles are validated. Nothing for
   a box that never waited. */
ZOL_INTERNAL void jbox_layoutdeferred(t_jbox *b) ZOL_NOEXCEPT;

/* The saved layout a waiting box keeps, in one word stored as data when the line counts fit in
   31 bits each (always, for any file a view could show): a list object for every box of a
   large patcher loaded without a view cost it about a tenth of its memory. Other counts are
   kept as a list of the three numbers. */
struct JboxTextInfo {
    t_atom_long fixwidth;
    t_atom_long linecount;
    t_atom_long presentation_linecount;
};
constexpr t_atom_long jbox_textinfo_limit = t_atom_long{1} << 30;
inline bool jbox_textinfo_packs(const JboxTextInfo &info)
{
    return info.linecount >= -jbox_textinfo_limit && info.linecount < jbox_textinfo_limit &&
           info.presentation_linecount >= -jbox_textinfo_limit &&
           info.presentation_linecount < jbox_textinfo_limit;
}
/* Only whether fixwidth is 0 counts (jbox_fittext); the word is 0 when all three are. */
inline uintptr_t jbox_textinfo_pack(const JboxTextInfo &info)
{
    const auto bits31 = [](t_atom_long v) { return static_cast<uint64_t>(v) & 0x7fffffffu; };
    return static_cast<uintptr_t>((info.fixwidth != 0 ? 1u : 0u) | bits31(info.linecount) << 1 |
                                  bits31(info.presentation_linecount) << 32);
}
inline JboxTextInfo jbox_textinfo_unpack(uintptr_t word)
{
    const auto signed31 = [](uint64_t bits) {
        return static_cast<t_atom_long>(static_cast<int64_t>(bits << 33) >> 33);
    };
    const auto w = static_cast<uint64_t>(word);
    return JboxTextInfo{static_cast<t_atom_long>(w & 1u), signed31(w >> 1 & 0x7fffffffu),
                        signed31(w >> 32 & 0x7fffffffu)};
}
/* Sets the rectangle named which to rect (x, y, width, height); a text box's font scales with
   the height and the box keeps its line count. */
ZOL_INTERNAL void jbox_set_rect_scalefont(t_jbox *b, t_symbol *which,
                                          const double *rect) ZOL_NOEXCEPT;

/* What an entry restores besides attribute values (jbox_attrs_restore.cpp): jbox_new makes the
   entry's "instance_attributes" and keeps a copy of its "saved_attribute_attributes" ("#N" items
   of its "valueof" replaced by the patcher's arguments); jbox_ready applies the copy to the
   box's attributes and drops it. */
ZOL_INTERNAL void jbox_read_instanceattrs(t_jbox *b, t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_keep_attributeattributes(t_jbox *b, t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_apply_attributeattributes(t_jbox *b) ZOL_NOEXCEPT;

/* The painter script attribute, "scriptobjpainterfile" (jbox_painter.cpp). */
ZOL_INTERNAL void jbox_painter_addattribute(t_class *c) ZOL_NOEXCEPT;
/* "boxcontextmenu", the menu of a box in a locked patcher (jbox_lockedmenu.cpp). */
ZOL_INTERNAL void jbox_lockedmenu_addmethod(t_class *c) ZOL_NOEXCEPT;

/* Drawing parameters, copied from the patcher; the border only with the border switch. */
typedef struct jbox_drawparams {
    float inletheight;
    float inletoffset;
    float outletheight;
    float outletoffset;
    float unused;                /* left as the caller had it */
    float cornersize;
    float borderthickness;
    double bordercolor[4];
    double fillcolor[4];
} t_jbox_drawparams;

/* Lets (jbox_lets.cpp). */
ZOL_INTERNAL int32_t jbox_countinlets(t_jbox *b) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jbox_countoutlets(t_jbox *b) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_getdrawparams(t_jbox *b, t_jbox_drawparams *params) ZOL_NOEXCEPT;
/* rect: x, y, width, height in box coordinates. 0, or -1 for a null rect or n out of range. */
ZOL_INTERNAL t_zol_err jbox_getletrect(t_jbox *b, int32_t n, double *rect, double *value,
                                       int32_t isoutlet) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_refreshlets(t_jbox *b) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_adoptobject(t_jbox *b) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jbox_canconnect(t_jbox *destination, t_jbox *source, int32_t outlet,
                                     int32_t inlet) ZOL_NOEXCEPT;
/* The least width that shows all lets side by side; 0 without a patcher. */
/* The box's outlet (inlet) n, after appending untyped ones to the held object until it has
   it; null when they could not be made. For placeholders, which take any cord. */
ZOL_INTERNAL void *jbox_grow_outlet(t_jbox *b, int32_t n) ZOL_NOEXCEPT;
ZOL_INTERNAL void *jbox_grow_inlet(t_jbox *b, int32_t n) ZOL_NOEXCEPT;
ZOL_INTERNAL double jbox_minletwidth(t_jbox *b) ZOL_NOEXCEPT;
ZOL_INTERNAL void jbox_lets_addmethods(t_class *c) ZOL_NOEXCEPT;
/* "help" and "reference": the documents of the class the box stands for. */
ZOL_INTERNAL void jbox_help_addmethods(t_class *c) ZOL_NOEXCEPT;
/* The drawing-order messages ("sendtoback" ... "canmovebackward"). */
ZOL_INTERNAL void jbox_order_addmethods(t_class *c) ZOL_NOEXCEPT;
/* The messages passed on to the held object or the patcher, "boxdump", and "color" for a
   class whose flags ask for it (ZOL_JBOX_COLORMETHOD). */
ZOL_INTERNAL void jbox_messages_addmethods(t_class *c, int32_t flags) ZOL_NOEXCEPT;
/* Drops onto the box: "acceptsdrag", the hover messages and the drop actions; and the getter of
   "droprole" ("box" and the target's unlocked roles, or its locked ones). */
ZOL_INTERNAL void jbox_drop_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jbox_droprole_get(t_jbox *b, t_object *attr, int32_t *ac,
                                         t_atom **av) ZOL_NOEXCEPT;
/* Asks the box's patcher to replace the box by the one fragment describes (a dictionary whose
   "boxes" holds one dictionary whose "box" is the new box's); the patcher's answer, or -1
   without a box, a fragment or a patcher. The fragment stays the caller's. */
ZOL_INTERNAL t_zol_err jbox_requestreplace(t_jbox *b, t_dictionary *fragment) ZOL_NOEXCEPT;

/* Hit testing (jbox_hittest.cpp). The view is read through its attributes "locked",
   "unlockedinteraction", "presentation", "zoomfactor" and "autolockunselected". */
ZOL_INTERNAL void jbox_hittest_part(t_jbox *b, t_object *view, double x, double y,
                                    int32_t flags, int32_t *part, int32_t *n) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jbox_is_invisible_in_view(t_jbox *b, t_object *view) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jbox_containspoint_for_sym(t_jbox *b, t_symbol *which, double x,
                                                double y) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jbox_intersectsrect_for_sym(t_jbox *b, t_symbol *which,
                                                 const double *rect) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jbox_linecrossings_for_sym(t_jbox *b, t_symbol *which, double x1, double y1,
                                                double x2, double y2) ZOL_NOEXCEPT;

/* The name of the style a box uses (jbox_style.cpp), taken from a box dictionary's "style" (a
   non-symbol is ignored); read and set through jbox_style.h. */
ZOL_INTERNAL void jbox_style_fromdictionary(t_object *box, t_dictionary *d) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

// SPDX-License-Identifier: GPL-3.0-or-later
/* "stillimage": a picture from a bitmap or SVG file, drawn at a chosen rectangle and offset
   or scaled to the box, at an overall opacity. The bitmap may travel inside the document (the
   encoded file, or a PNG made from the picture), so it shows again when its file is gone. The
   box owns its bitmap reference, its SVG drawing and the encoded bytes; what older documents
   hand it through "#K" stays theirs. "bang" sends the bitmap out as a matrix of the video
   engine when one answers, else nothing. Main thread; loads are deferred to it. */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "common/module_attr.h"
#include "common/module_box.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "common/module_read.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_compression.h"
#include "zol_dictionary.h"
#include "zol_fileusage.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jdisplay.h"
#include "zol_jdrag.h"
#include "zol_jsurface.h"
#include "zol_jsvg.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_translation.h"
#include "zol_vyx.h"

namespace {

// Holds at most one picture, a bitmap or an SVG drawing, and paints it into the box. File loads,
// surfaces handed over by code and pictures embedded in a document all replace the old picture,
// and with it discard or replace the encoded bytes, so the bytes match the bitmap on show. Saving
// writes those bytes, encoding the bitmap first if there are none. The constructor applies the
// saved attributes, then turns embedded data into the picture, and sets the destination rectangle
// after that because a new bitmap resets it.
struct t_stillimage {
    t_jbox box;
    t_jsurface *surface;        /* the bitmap, one reference owned, or none */
    t_jsvg *svgimage;           /* owned, or none (never with a bitmap) */
    t_rect imagerect;           /* 0, 0, the bitmap's size in pixels */
    t_rect lastpatchingrect;    /* the box last painted or sized, per view kind */
    t_rect lastpresentationrect;
    char autofit;               /* scale the picture to the box */
    char forceaspect;           /* the box keeps the picture's aspect ratio */
    t_rect destrect;            /* where the picture goes when not scaled */
    double xoffset;             /* px */
    double yoffset;
    t_pt lastmouse;             /* during an offset drag */
    char dragging;
    t_symbol *pic;              /* the file name; empty or "<none>" for none */
    int16_t defaultpath;        /* the default path when the box was made */
    int32_t pathid;             /* the file's folder, 0 while none */
    t_object *data;             /* the embedded picture as read from a document; owned */
    // Nonzero saves the bitmap with the document; stillimage_surfacebuffer turns it on as well.
    char embed;
    char *filedata;             /* the encoded picture kept for embedding; sysmem, owned */
    t_atom_long filedatasize;   /* bytes */
    double alpha;               /* 0..1 */
    t_symbol *filedataformat;   /* "png" when encoded here */
    t_object *matrixwrapper;    /* the video engine's wrapper, or none */
    t_outlet *matrixoutlet;
};

t_class *stillimage_class = nullptr;

// Needed whenever a new picture comes in: stillimage_jsave writes these bytes as they stand if
// there are any, so left-over ones would save the former picture.
void stillimage_forget_filedata(t_stillimage *x)
{
    sysmem_freeptr(x->filedata);
    x->filedata = nullptr;
    x->filedatasize = 0;
}

// Clearing both kinds keeps the rule that a box holds a bitmap or a drawing but not both. The
// pointers are set to null so that a later call, the destructor's included, does not release the
// same picture twice.
void stillimage_drop_picture(t_stillimage *x)
{
    jgraphics_surface_destroy(x->surface);
    x->surface = nullptr;
    jsvg_destroy(x->svgimage);
    x->svgimage = nullptr;
}

// A new bitmap (its reference taken over) becomes the picture at its own size.
void stillimage_take_bitmap(t_stillimage *x, t_jsurface *s)
{
    // The old picture is released first, so a caller that passes the surface already on show must
    // hold a further reference to it; stillimage_surfacebuffer takes one.
    stillimage_drop_picture(x);
    x->surface = s;
    x->imagerect = {0, 0, static_cast<double>(jgraphics_image_surface_get_width(s)),
                    static_cast<double>(jgraphics_image_surface_get_height(s))};
    // A destination rectangle set earlier is lost here: a bitmap of 200 by 100 makes it 0, 0, 200,
    // 100.
    x->destrect = x->imagerect;
}

bool stillimage_is_svg(const char *name)
{
    const size_t n = std::strlen(name);
    // Five characters is the shortest name with something before the suffix: a.svg counts, .svg
    // alone does not.
    if (n < 5) return false;
    const char *tail = name + n - 4;
    // Case does not matter, so a.SVG counts too. The casts are needed because tolower is undefined
    // for a negative char other than EOF.
    return tail[0] == '.' && std::tolower(static_cast<unsigned char>(tail[1])) == 's' &&
           std::tolower(static_cast<unsigned char>(tail[2])) == 'v' &&
           std::tolower(static_cast<unsigned char>(tail[3])) == 'g';
}

// Loads the named file, or asks with a dialog when there is no argument. The new picture is made
// in full before the old one is let go, so a missing file, an unreadable one or a cancelled dialog
// leaves the old picture on show.
void stillimage_load(t_stillimage *x, int32_t ac, t_atom *av, bool typed)
{
    char name[ZOL_PATH_MAX] = {};
    int16_t path = 0;
    t_fourcc type = 0;
    if (ac >= 1 && av) {
        t_symbol *s = atom_gettype(av) == atomtype_sym ? atom_getsym(av) : gensym("");
        if (s == gensym("<none>")) return;
        strncpy_zero(name, s->s_name, ZOL_PATH_MAX);
        // Three places are tried in turn: the general file search, the default path from the time
        // the box was made, and the folder of the file loaded last.
        if (locatefile_extended(name, &path, &type, nullptr, 0) != 0) {
            t_extfileinfo info;
            // Copied again because the search was given this buffer to write in.
            strncpy_zero(name, s->s_name, ZOL_PATH_MAX);
            if (path_fileinfo(name, x->defaultpath, &info) == 0) path = x->defaultpath;
            else if (x->pathid && path_fileinfo(name, static_cast<int16_t>(x->pathid), &info) == 0)
                path = static_cast<int16_t>(x->pathid);
            else return;  // not found: skipped without a word
        }
    } else {
        t_fourcc *types = nullptr;
        int32_t count = 0;
        char alloc = 0;
        // Without typed, the dialog gets a null type list and a count of 0.
        if (typed) jgraphics_getfiletypes(nullptr, &count, &types, &alloc);
        if (open_dialog(name, &path, &type, types, static_cast<int16_t>(count)) != 0) return;
    }
    t_jsvg *svg = nullptr;
    t_jsurface *bitmap = nullptr;
    // The suffix alone decides which loader gets the file; the other pointer stays null.
    if (stillimage_is_svg(name)) svg = jsvg_create_from_file(name, path);
    else bitmap = jgraphics_image_surface_create_from_file(name, path);
    // Unlike a missing file, one that was found but cannot be read is reported.
    if (!svg && !bitmap) {
        object_error(&x->box.b_ob, "can't load file %s", name);
        return;
    }
    stillimage_forget_filedata(x);
    if (bitmap) {
        stillimage_take_bitmap(x, bitmap);
    } else {
        stillimage_drop_picture(x);
        x->svgimage = svg;
    }
    object_notify(x, gensym("picture_loaded"), nullptr);
    x->pic = gensym(name);
    x->pathid = path;
    // A drawing is painted to fill the box in any case, so the choice means nothing for it.
    // Loading a bitmap enables the attribute again.
    object_attr_setdisabled(x, gensym("autofit"), svg != nullptr);
    object_attr_touch(&x->box.b_ob, gensym("pic"));
    jbox_redraw(&x->box);
}

using stillimage_reads = ModuleReadCalls<t_stillimage, stillimage_load>;

void stillimage_setpic_now(t_stillimage *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac >= 1 && av && atom_gettype(av) == atomtype_sym && atom_getsym(av) != gensym(""))
        stillimage_load(x, 1, av, true);
    // Runs whether or not the load worked, so a document whose file cannot be found still keeps
    // its name. After a successful load it also puts the name as given in place of the one
    // stillimage_load stored.
    if (ac >= 1 && av && atom_gettype(av) == atomtype_sym) x->pic = atom_getsym(av);
}

t_zol_err stillimage_setpic(t_stillimage *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Only the first atom is handed on. The setter reports success whatever becomes of the load.
    defer(x, module_method(stillimage_setpic_now), gensym(""), static_cast<int16_t>(std::min(ac, 1)), av);
    return ZOL_ERR_NONE;
}

void *stillimage_paint(t_stillimage *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r{};
    if (!g || jbox_get_rect_for_view(&x->box.b_ob, view, &r) != ZOL_ERR_NONE) return nullptr;
    if (patcherview_get_presentation(view)) x->lastpresentationrect = r;
    else x->lastpatchingrect = r;
    const double w = r.width, h = r.height;
    // The frame appears only while the patcher is unlocked. It comes before the opacity test, so a
    // fully transparent picture can still be found for editing.
    if (!patcherview_get_locked(view)) {
        jgraphics_set_source_shared(g);
        jgraphics_set_line_width(g, 1);
        // Set in by half a pixel, a line one wide covers whole pixels: at a width of 100 its sides
        // lie at 0.5 and 99.5 and fill columns 0 and 99.
        jgraphics_rectangle(g, 0.5, 0.5, w - 1, h - 1);
        jgraphics_stroke(g);
    }
    if (x->alpha <= 0) return nullptr;
    if (x->surface) {
        jgraphics_set_source_rgba(g, 1, 1, 1, x->alpha);
        // Scaling swaps only the target; the offsets are added in both cases. An unscaled picture
        // of 200 by 100 with xoffset -20 is drawn from x = -20 to 180, so its first 20 columns
        // fall outside the box.
        const t_rect at = x->autofit ? t_rect{0, 0, w, h} : x->destrect;
        jgraphics_image_surface_draw(g, x->surface, x->imagerect,
                                     t_rect{at.x + x->xoffset, at.y + x->yoffset, at.width, at.height});
    } else if (x->svgimage) {
        // A drawing fills the box; the offsets and destrect play no part in it.
        jgraphics_draw_jsvg(g, x->svgimage, t_rect{0, 0, w, h}, 0, x->alpha);
    }
    return nullptr;
}

// Undoes autofit, offset and rect in one go: the bitmap is back at its own size in the top left
// corner.
void stillimage_noscale(t_stillimage *x) noexcept
{
    x->autofit = 0;
    x->xoffset = x->yoffset = 0;
    x->destrect = x->imagerect;
    jbox_redraw(&x->box);
}

void stillimage_offset(t_stillimage *x, double dx, double dy) noexcept
{
    // A NaN or infinite offset would stick, because dragging only adds to what is there.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    x->xoffset = dx;
    x->yoffset = dy;
    jbox_redraw(&x->box);
}

void stillimage_rect(t_stillimage *x, double left, double top, double width, double height) noexcept
{
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(width) || !std::isfinite(height))
        return;
    x->destrect = {left, top, width, height};
    // Painting ignores destrect while autofit is on, so a rectangle with a size switches it off.
    // One of 0 by 0 leaves the setting alone.
    if (width != 0 || height != 0) x->autofit = 0;
    jbox_redraw(&x->box);
}

void stillimage_nothing(t_stillimage *) noexcept {}

void *stillimage_mousedown(t_stillimage *x, t_object *view, t_pt pt, long modifiers) noexcept
{
    // Both low modifier bits are needed: 3 and 7 start a drag, 1 and 2 do not.
    if ((modifiers & 3) != 3) return nullptr;
    x->dragging = 1;
    x->lastmouse = pt;
    jmouse_setcursor(view, &x->box.b_ob, 7);
    return nullptr;
}

void *stillimage_mousedrag(t_stillimage *x, t_object *, t_pt pt, long) noexcept
{
    // A press without the modifiers leaves dragging at 0, so its moves end here. A point that is
    // not finite is skipped without moving lastmouse, so the next good one still covers the whole
    // way.
    if (!x->dragging || !std::isfinite(pt.x) || !std::isfinite(pt.y)) return nullptr;
    // Adds only the movement since the last event, which is why lastmouse is advanced below. Going
    // from (10, 10) to (14, 9) and on to (15, 9), the x offset grows by 4 and then by 1.
    x->xoffset += pt.x - x->lastmouse.x;
    x->yoffset += pt.y - x->lastmouse.y;
    x->lastmouse = pt;
    jbox_redraw(&x->box);
    return nullptr;
}

void *stillimage_mouseup(t_stillimage *x, t_object *view, t_pt, long) noexcept
{
    x->dragging = 0;
    jmouse_setcursor(view, &x->box.b_ob, 1);
    return nullptr;
}

// From code: the surface becomes the picture, embedded; the caller keeps its own reference.
void stillimage_surfacebuffer(t_stillimage *x, t_jsurface *s) noexcept
{
    if (!s) return;
    stillimage_forget_filedata(x);
    // The reference is taken before the old surface is let go, so handing in the surface already
    // on show keeps it alive.
    stillimage_take_bitmap(x, jgraphics_surface_reference(s));
    // The surface comes without a file to load it from again, so it has to be saved with the
    // document.
    x->embed = 1;
    jbox_redraw(&x->box);
}

// The picture is forgotten, and with it the reference this box held.
void stillimage_clearsurfacebuffer(t_stillimage *x) noexcept
{
    // Encoded bytes may stay behind, but stillimage_jsave asks for a surface before it writes
    // them, and the next picture discards them.
    jgraphics_surface_destroy(x->surface);
    x->surface = nullptr;
}

t_atom_long stillimage_acceptsdrag(t_stillimage *x, t_object *drag, t_object *) noexcept
{
    // Either role is enough; the drop is then offered the box's read message.
    if (!jdrag_matchdragrole(drag, gensym("imagefile"), 0) &&
        !jdrag_matchdragrole(drag, gensym("vectorimagefile"), 0))
        return 0;
    jdrag_box_add(drag, &x->box.b_ob, gensym("read"));
    return 1;
}

// The kernel asks with the rectangle kind (patching or presentation) it is about to set.
t_atom_long stillimage_oksize(t_stillimage *x, t_rect *rect, t_symbol *which) noexcept
{
    // 1 lets the rectangle through untouched. A width of 0 means that no bitmap has given its
    // size, and it would be the divisor below.
    if (!rect || !x->forceaspect || x->imagerect.width == 0) return 1;
    const double ratio = x->imagerect.height / x->imagerect.width;
    // Keeps the shorter side at 10 or more. A bitmap of 200 by 100 has the ratio 0.5: a width of
    // 60 gives 60 by 30, while a width of 10 would be 5 high and so becomes 20 by 10. For a bitmap
    // of 100 by 200, a width of 4 becomes 10 by 20.
    if (ratio > 1) rect->width = std::max(rect->width, 10.0);
    else if (ratio * rect->width < 10) rect->width = 10 / ratio;
    rect->height = ratio * rect->width;
    if (which == gensym("presentation_rect")) x->lastpresentationrect = *rect;
    else x->lastpatchingrect = *rect;
    return 0;
}

void stillimage_assist(t_stillimage *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (text)
        snprintf_zero(text, ZOL_ASSIST_SIZE, "%s",
                      io == ZOL_ASSIST_INLET ? "read Changes File, offset Changes Visible Area"
                                             : "(matrix) out");
}

void stillimage_fileusage(t_stillimage *x, void *report) noexcept
{
    // Folder 0 means that no file has been loaded, so there is none to report.
    if (!x->pic || !*x->pic->s_name || x->pathid == 0) return;
    fileusage_addfile(static_cast<t_binbuf *>(report), 0, x->pic->s_name,
                      static_cast<int16_t>(x->pathid));
}

void stillimage_updatepath(t_stillimage *x) noexcept
{
    if (!x->pic || !*x->pic->s_name || x->pic == gensym("<none>")) return;
    // Reloads only when the recorded folder no longer holds for the file; a needless reload would
    // also reset destrect.
    if (!updatepath_pathhaschanged(x->pic->s_name, static_cast<int16_t>(x->pathid))) return;
    t_atom a;
    atom_setsym(&a, x->pic);
    stillimage_load(x, 1, &a, true);
}

// The matrix engine is outside this runtime: without one that answers, nothing is sent.
void stillimage_bang(t_stillimage *x) noexcept
{
    // This test and the ones after it end the bang in silence. Only a bitmap can be sent, not a
    // drawing.
    if (!x->surface || !vyx_hooks_ready()) return;
    t_object *wrapper = x->matrixwrapper;
    if (!wrapper) return;
    auto *matrix = static_cast<t_object *>(vyx_object_method_imp(
        wrapper, gensym("getmatrix"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr));
    if (!matrix) return;
    // The pixels go to the engine's matrix here, and the outlet below carries only a name. The
    // argument slots that are not used are filled with null.
    vyx_object_method_imp(matrix, gensym("from_image_surface"), x->surface, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr);
    t_symbol *name = object_attr_getsym(wrapper, gensym("name"));
    if (!name) return;
    t_atom a;
    atom_setsym(&a, name);
    outlet_anything(x->matrixoutlet, gensym("vyx_matrix"), 1, &a);
}

void stillimage_jsave(t_stillimage *x, t_dictionary *d) noexcept
{
    // A drawing is not embedded even with embed on, as it has no surface.
    if (!d || !x->embed || !x->surface) return;
    // Bytes that came with the document are written back as they are, without encoding the picture
    // a second time. Otherwise the PNG is made once and kept for later saves. If the encoder gives
    // nothing, no entry is written.
    if (!x->filedata) {
        void *bytes = nullptr;
        int32_t size = 0;
        jgraphics_write_image_surface_to_filedata(x->surface, 0, &bytes, &size);
        if (!bytes || size <= 0) return;
        x->filedata = static_cast<char *>(bytes);
        x->filedatasize = size;
        x->filedataformat = gensym("png");
    }
    // The key is the name of the data attribute, through which stillimage_setdata gets the picture
    // back when the document is opened.
    binarydata_appendtodictionary(x->filedata, static_cast<t_ptr_size>(x->filedatasize),
                                  gensym("data"), x->filedataformat, d);
}

// The four corners of an old argument list as a box rectangle inside the old frame.
void stillimage_old_rect(t_dictionary *d, const char *key, const t_atom *av)
{
    const double l = atom_getfloat(av), t = atom_getfloat(av + 1);
    t_atom rect[4];
    // av holds left, top, right and bottom, and one pixel comes off each side: 10 20 110 70
    // becomes 11, 21, 98, 48.
    atom_setfloat(&rect[0], l + 1);
    atom_setfloat(&rect[1], t + 1);
    atom_setfloat(&rect[2], atom_getfloat(av + 2) - l - 2);
    atom_setfloat(&rect[3], atom_getfloat(av + 3) - t - 2);
    dictionary_appendatoms(d, gensym(key), 4, rect);
}

// Turns an old positional list into dictionary entries. Exactly four items are the corners of the
// frame. In a longer list the first four go in as they stand, the fifth is the file name, and the
// offsets follow if the list reaches that far.
t_atom_long stillimage_stdargs(t_dictionary *d, t_symbol *, t_atom_long ac, t_atom *av) noexcept
{
    if (!d || !av || ac < 4) return 0;
    if (ac == 4) {
        stillimage_old_rect(d, "patching_rect", av);
        return 0;
    }
    dictionary_appendatoms(d, gensym("patching_rect"), 4, av);
    dictionary_appendatom(d, gensym("pic"), av + 4);
    if (ac >= 6) dictionary_appendlong(d, gensym("xoffset"), atom_getlong(av + 5));
    if (ac >= 7) dictionary_appendlong(d, gensym("yoffset"), atom_getlong(av + 6));
    if (ac >= 12) {
        // Item 11 chooses the scaling: 3 fills the box, and 2 takes the corners in items 12 to 15,
        // so it needs at least 16 items. Other values add nothing.
        const t_atom_long scaling = atom_getlong(av + 11);
        if (scaling == 3) dictionary_appendlong(d, gensym("autofit"), 1);
        else if (scaling == 2 && ac >= 16) stillimage_old_rect(d, "destrect", av + 12);
    }
    return 0;
}

t_zol_err stillimage_setautofit(t_stillimage *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // Reduced to 0 or 1 before it goes into a char; 256 cut down to eight bits would read as off.
    const char value = atom_getlong(av) != 0;
    // Setting the same value again must change nothing, because a real change throws the offsets
    // away. The constructor relies on this.
    if (value == x->autofit) return ZOL_ERR_NONE;
    x->autofit = value;
    x->xoffset = x->yoffset = 0;
    jbox_redraw(&x->box);
    return ZOL_ERR_NONE;
}

// Keeps the longer side and works out the other. For a bitmap of 200 by 100, a box of 100 by 60
// becomes 100 by 50, and one of 60 by 100 becomes 200 by 100. With no bitmap size the factor is 1
// and the box becomes square.
void stillimage_reshape(t_stillimage *x, t_symbol *which)
{
    t_rect r{};
    if (object_attr_get_rect(&x->box.b_ob, which, &r) != ZOL_ERR_NONE) return;
    const double iw = x->imagerect.width, ih = x->imagerect.height;
    if (r.width > r.height) r.height = r.width * (iw != 0 ? ih / iw : 1);
    else r.width = r.height * (ih != 0 ? iw / ih : 1);
    object_attr_set_rect(&x->box.b_ob, which, &r);
}

t_zol_err stillimage_setforceaspect(t_stillimage *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const char value = atom_getlong(av) != 0;
    const bool turned_on = value && !x->forceaspect;
    x->forceaspect = value;
    // Only the step from off to on reshapes the box; later size changes are held to the ratio by
    // stillimage_oksize.
    if (!turned_on) return ZOL_ERR_NONE;
    // The presentation rectangle is touched only when the box is marked as part of the
    // presentation.
    if (x->box.b_presentation) stillimage_reshape(x, gensym("presentation_rect"));
    stillimage_reshape(x, gensym("patching_rect"));
    return ZOL_ERR_NONE;
}

// One setter for both offsets: the pointer to member picks the field at compile time, and each
// instance has the plain signature an attribute setter needs. A value that is not finite is
// dropped without an error.
template <double t_stillimage::*field>
t_zol_err stillimage_setoffset(t_stillimage *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || !std::isfinite(atom_getfloat(av))) return ZOL_ERR_NONE;
    x->*field = atom_getfloat(av);
    jbox_redraw(&x->box);
    return ZOL_ERR_NONE;
}

t_zol_err stillimage_setdestrect(t_stillimage *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 4 || !av) return ZOL_ERR_NONE;
    // Goes through the rect message, so the same checks apply and a rectangle with a size turns
    // autofit off.
    stillimage_rect(x, atom_getfloat(av), atom_getfloat(av + 1), atom_getfloat(av + 2),
                    atom_getfloat(av + 3));
    return ZOL_ERR_NONE;
}

// The embedded picture as a document gives it: kept as an array of its own.
t_zol_err stillimage_setdata(t_stillimage *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // The former array goes first, so an empty list, or an object whose atoms cannot be read,
    // leaves the box with no data.
    if (x->data) object_free(x->data);
    x->data = nullptr;
    // A single object is taken as an atom array. Its atoms go into a new array, and the box keeps
    // no pointer to the one passed in.
    if (ac == 1 && av && atom_gettype(av) == atomtype_obj) {
        t_atom_long n = 0;
        t_atom *atoms = nullptr;
        auto *held = static_cast<t_atomarray *>(atom_getobj(av));
        if (atomarray_getatoms(held, &n, &atoms) == ZOL_ERR_NONE)
            x->data = reinterpret_cast<t_object *>(atomarray_new(n, atoms));
    } else if (ac > 0 && av) {
        x->data = reinterpret_cast<t_object *>(atomarray_new(ac, av));
    }
    return ZOL_ERR_NONE;
}

/* Whether the text of an embedded picture can hold the byte count it claims (six bits a
   character), checked before any block of that size is asked for. */
bool stillimage_embedded_fits(t_object *data)
{
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    // Item 0 is the byte count and item 2 the text, so fewer than three items cannot describe a
    // picture.
    if (atomarray_getatoms(reinterpret_cast<t_atomarray *>(data), &ac, &av) != ZOL_ERR_NONE ||
        ac < 3 || !av || atom_gettype(av) != atomtype_long)
        return false;
    const t_atom_long count = atom_getlong(av);
    const char *text = nullptr;
    // The text is a symbol or an object that answers getptr; anything else leaves text null and is
    // refused below.
    if (atom_gettype(av + 2) == atomtype_sym) text = atom_getsym(av + 2)->s_name;
    else if (atom_gettype(av + 2) == atomtype_obj && atom_getobj(av + 2))
        text = static_cast<const char *>(object_method(atom_getobj(av + 2), gensym("getptr")));
    if (!text || count <= 0) return false;
    const auto chars = static_cast<t_atom_long>(std::strlen(text));
    // Four characters carry three bytes: with 120 characters a count of 90 passes and 91 is
    // refused.
    return count <= chars * 6 / 8;
}

// Call it only with x->data set. A failure posts one error and leaves the present picture and its
// bytes alone.
void stillimage_from_embedded(t_stillimage *x)
{
    if (!stillimage_embedded_fits(x->data)) {
        object_error(&x->box.b_ob, "error decoding embedded image data");
        return;
    }
    char *bytes = nullptr;
    t_ptr_size count = 0;
    t_symbol *format = nullptr;
    t_jsurface *s = nullptr;
    if (atomarray_decodebinarydata(reinterpret_cast<t_atomarray *>(x->data), &bytes, &count,
                                   &format) == ZOL_ERR_NONE &&
        bytes && count > 0)
        s = jgraphics_image_surface_create_from_filedata(bytes, count);
    if (!s) {
        // Nothing has taken over the decoded bytes on this way out, so they are freed here.
        sysmem_freeptr(bytes);
        object_error(&x->box.b_ob, "error decoding embedded image data");
        return;
    }
    stillimage_forget_filedata(x);
    // The box now owns the decoded bytes. Keeping them beside the surface lets a save write the
    // picture in the format it arrived in.
    x->filedata = bytes;
    x->filedatasize = static_cast<t_atom_long>(count);
    x->filedataformat = format ? format : gensym("png");
    stillimage_take_bitmap(x, s);
}

/* An old document's embedded picture, lent through "#K": its surface is taken and the binding
   cleared, so the next box of the load does not take it too; the lender stays its owner's. */
void stillimage_from_old_binding(t_stillimage *x)
{
    t_symbol *binding = gensym("#K");
    t_object *lender = binding->s_thing;
    if (!lender) return;
    binding->s_thing = nullptr;
    // Asks whether the lender knows the message before sending it. A lender that does not has lost
    // the binding all the same.
    if (!zgetfn(lender, gensym("getpictsurface"))) return;
    auto *s = static_cast<t_jsurface *>(object_method(lender, gensym("getpictsurface")));
    // The call takes a reference of its own and turns embed on, so the next save stores the
    // picture in the dictionary.
    if (s) stillimage_surfacebuffer(x, s);
}

void *stillimage_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Without a dictionary among the arguments no box is made.
    t_dictionary *d = object_dictionaryarg(ac, av);
    if (!d) return nullptr;
    auto *x = static_cast<t_stillimage *>(object_alloc(stillimage_class));
    if (!x) return nullptr;
    // Taken now because stillimage_load may need it while the attributes are applied below, and
    // because the default path can be another one later.
    x->defaultpath = path_getdefault();
    x->pic = gensym("");
    x->filedataformat = gensym("");
    // Opaque unless the dictionary says otherwise.
    x->alpha = 1;
    if (jbox_new(&x->box, 0x54F, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    x->matrixoutlet = outlet_new(x, "vyx_matrix");
    // Straight into the record, so applying the attributes neither resets nor reshapes.
    double offset = 0;
    if (dictionary_getfloat(d, gensym("xoffset"), &offset) == ZOL_ERR_NONE) x->xoffset = offset;
    if (dictionary_getfloat(d, gensym("yoffset"), &offset) == ZOL_ERR_NONE) x->yoffset = offset;
    t_atom_long flag = 0;
    // With autofit already at its saved value, stillimage_setautofit returns early and a saved
    // offset of, say, 15 survives. In the same way stillimage_setforceaspect sees no step from off
    // to on and leaves the saved rectangles.
    if (dictionary_getlong(d, gensym("autofit"), &flag) == ZOL_ERR_NONE) x->autofit = flag != 0;
    if (dictionary_getlong(d, gensym("forceaspect"), &flag) == ZOL_ERR_NONE) x->forceaspect = flag != 0;
    attr_dictionary_process(x, d);
    // Has to follow the attributes, since stillimage_setdata fills x->data among them. When there
    // is embedded data the old binding is not touched.
    if (x->data) stillimage_from_embedded(x);
    else stillimage_from_old_binding(x);
    t_rect dest{};
    // Set after the picture, because stillimage_take_bitmap has just put the bitmap's own size
    // into destrect.
    if (dictionary_gettrect(d, gensym("destrect"), &dest) == ZOL_ERR_NONE) x->destrect = dest;
    jbox_ready(&x->box);
    return x;
}

void stillimage_free(t_stillimage *x) noexcept
{
    // What the box owns is released before jbox_free takes the box itself apart.
    if (x->matrixwrapper) object_free(x->matrixwrapper);
    stillimage_drop_picture(x);
    stillimage_forget_filedata(x);
    if (x->data) object_free(x->data);
    jbox_free(&x->box);
}

// Adds an attribute with the properties most of them share; a null or false argument leaves that
// property out. The name is asked of the attribute itself, so the caller gives it once.
void stillimage_attr(t_class *c, t_object *attr, const char *label, bool saved, bool paint,
                     const char *fallback)
{
    t_symbol *name = static_cast<t_symbol *>(object_method(attr, gensym("getname")));
    class_addattr(c, attr);
    if (!name) return;
    if (label) module_attr_setsymbol(c, name->s_name, "label", gensym_tr(label));
    if (saved) class_attr_addattr_parse(c, name->s_name, "save", gensym("long"), 0, "1");
    if (paint) class_attr_addattr_parse(c, name->s_name, "paint", gensym("long"), 0, "1");
    if (fallback) class_attr_addattr_parse(c, name->s_name, "default", gensym("atom"), 0, fallback);
}

void stillimage_add_attributes(t_class *c)
{
    using T = t_stillimage;
    stillimage_attr(c, attr_offset_new("pic", gensym("symbol"), 0, nullptr,
                                       module_method(stillimage_setpic), offsetof(T, pic)),
                    "Image File", true, true, "<none>");
    class_attr_addattr_parse(c, "pic", "style", gensym("symbol"), 0, "bitmapandvectorfile");
    stillimage_attr(c, attr_offset_new("autofit", gensym("char"), 0, nullptr,
                                       module_method(stillimage_setautofit), offsetof(T, autofit)),
                    "Scale to Box", true, true, "0");
    stillimage_attr(c, attr_offset_new("forceaspect", gensym("char"), 0, nullptr,
                                       module_method(stillimage_setforceaspect),
                                       offsetof(T, forceaspect)),
                    "Fixed Aspect Ratio", true, true, "0");
    stillimage_attr(c, attr_offset_new("xoffset", gensym("float64"), 0, nullptr,
                                       module_method(stillimage_setoffset<&T::xoffset>),
                                       offsetof(T, xoffset)),
                    "Source X Offset", true, true, "0.");
    stillimage_attr(c, attr_offset_new("yoffset", gensym("float64"), 0, nullptr,
                                       module_method(stillimage_setoffset<&T::yoffset>),
                                       offsetof(T, yoffset)),
                    "Source Y Offset", true, true, "0.");
    stillimage_attr(c, attr_offset_array_new("destrect", gensym("float64"), 4, 0, nullptr,
                                             module_method(stillimage_setdestrect), 0,
                                             offsetof(T, destrect)),
                    "Destination Rectangle", false, false, nullptr);
    class_attr_addattr_parse(c, "destrect", "style", gensym("symbol"), 0, "rect");
    for (const char *name : {"pic", "autofit", "forceaspect", "xoffset", "yoffset", "destrect"})
        module_attr_setsymbol(c, name, "category", gensym_tr("Value"));
    stillimage_attr(c, attr_offset_new("embed", gensym("char"), 0, nullptr, nullptr, offsetof(T, embed)),
                    "Embed Image in Patcher", true, false, "0");
    // Brings the embedded picture from the document to stillimage_setdata. It is not marked as
    // saved, because stillimage_jsave writes that entry itself.
    stillimage_attr(c, attr_offset_new("data", gensym("object"), 0, nullptr,
                                       module_method(stillimage_setdata), offsetof(T, data)),
                    nullptr, false, false, nullptr);
    class_attr_addattr_parse(c, "data", "atomarray", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "data", "invisible", gensym("long"), 0, "1");
    // Makes pathid reachable as an attribute, hidden and not marked as saved.
    stillimage_attr(c, attr_offset_new("j_vol2", gensym("long"), 514, nullptr, nullptr, offsetof(T, pathid)),
                    nullptr, false, false, nullptr);
    class_attr_addattr_parse(c, "j_vol2", "invisible", gensym("long"), 0, "1");
    t_object *alpha = attr_offset_new("alpha", gensym("float64"), 0, nullptr, nullptr, offsetof(T, alpha));
    // Holds alpha between 0 and 1, so 1.5 becomes 1. At 1 the picture is opaque, and at 0 painting
    // stops after the frame.
    attr_addfilter_clip(alpha, 0, 1, 1, 1);
    stillimage_attr(c, alpha, "Transparency", true, true, "1.");
    module_attr_setsymbol(c, "alpha", "category", gensym_tr("Appearance"));
    for (const char *name : {"autofit", "forceaspect", "embed"})
        class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "onoff");
    for (const char *name : {"pic", "autofit", "forceaspect", "embed", "alpha"})
        class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "forceaspect", "introduced", gensym("symbol"), 0, "7.0.0");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 100. 50.");
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = module_box_class_new("stillimage", module_method(stillimage_new),
                                      module_method(stillimage_free), sizeof(t_stillimage),
                                      0x100000);
    class_addmethod(c, module_method(stillimage_paint), "paint", ZOL_ARG_CANT, 0);
    // pict and read are two names for the same call, which ModuleReadCalls builds around
    // stillimage_load.
    class_addmethod(c, module_method(stillimage_reads::read), "pict", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(stillimage_reads::read), "read", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(stillimage_reads::readany), "readany", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(stillimage_noscale), "noscale", 0);
    class_addmethod(c, module_method(stillimage_offset), "offset", ZOL_ARG_FLOAT, ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(stillimage_rect), "rect", ZOL_ARG_DEFFLOAT, ZOL_ARG_DEFFLOAT,
                    ZOL_ARG_DEFFLOAT, ZOL_ARG_DEFFLOAT, 0);
    // matrix and scalemode are accepted without effect, so a patcher that still sends them gets no
    // error. Both are marked undocumented below.
    class_addmethod(c, module_method(stillimage_nothing), "matrix", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(stillimage_nothing), "scalemode", ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, module_method(stillimage_mousedown), "mousedown", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stillimage_mousedrag), "mousedrag", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stillimage_mouseup), "mouseup", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stillimage_surfacebuffer), "surfacebuffer", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stillimage_clearsurfacebuffer), "clearsurfacebuffer", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(jgraphics_getfiletypes), "getfiletypes", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stillimage_acceptsdrag), "acceptsdrag_unlocked", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stillimage_oksize), "oksize", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(jbox_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stillimage_stdargs), "stdargs", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stillimage_jsave), "jsave", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stillimage_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stillimage_fileusage), "fileusage", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stillimage_updatepath), "updatepath", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stillimage_bang), "bang", 0);
    t_atom one, introduced;
    atom_setlong(&one, 1);
    atom_setsym(&introduced, gensym("7.0.0"));
    module_method_setattr(c, "matrix", "undocumented", one);
    module_method_setattr(c, "scalemode", "undocumented", one);
    module_method_setattr(c, "bang", "introduced", introduced);
    stillimage_add_attributes(c);
    class_register(gensym("box"), c);
    // stillimage_new allocates from this pointer, so it is stored once the class is complete.
    stillimage_class = c;
}

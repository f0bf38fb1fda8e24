// SPDX-License-Identifier: GPL-3.0-or-later
/* "imagetoggle": a picture that acts as a push button, a toggle or a dial. Its look is one
   picture file of equally sized frames (or the module's own two-frame button); every value,
   from a message, the mouse or a caller, goes through one rule per mode, and a dial's output is
   multiplier x value + offset in 32-bit arithmetic (a multiplier of 0, which saved documents
   may hold, sends the offset alone). Pictures come through the image cache and are shared with
   every box showing the same file. Main thread; loads are deferred to it. */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "common/module_attr.h"
#include "common/module_box.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "common/module_read.h"
#include "imagetoggle/imagetoggle.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_fileusage.h"
#include "zol_inout.h"
#include "zol_jdrag.h"
#include "zol_jsurface.h"
#include "zol_parameter.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_preset.h"
#include "zol_sched.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Set at the end of ext_main and handed to module_box_new for each new box.
t_class *imagetoggle_class = nullptr;
t_jsurface *imagetoggle_default = nullptr;  /* made once in ext_main, never destroyed */

// The names must match those registered in imagetoggle_add_attributes, since imagetoggle_setmode
// finds the attributes by these strings to grey them out outside dial mode.
constexpr const char *imagetoggle_dial_only[] = {
    "trackhorizontal", "trackvertical", "trackcircular", "clickincrement", "clickedimage", "clip",
    "range", "offset", "multiplier", "degrees", "frames", "ratio"};

bool imagetoggle_placeholder(t_symbol *name)
{
    return !name || name == gensym("") || name == gensym("<none>") || name == gensym("<default>");
}

// The box keeps one frame's size (patching, and presentation when shown there).
void imagetoggle_snap_size(t_imagetoggle *x)
{
    if (!x->snap || !x->loaded) return;
    // Frame sizes can be fractional: a 335 px wide dial picture of 10 frames gives 33.5, and the
    // box is made 33 wide, the same truncation imagetoggle_paint applies to the source rectangle.
    t_pt size{std::trunc(x->framewidth), std::trunc(x->frameheight)};
    // A picture with fewer pixels than frames truncates to 0, for example 80 px over 100 frames;
    // the box then keeps the size it has instead of collapsing.
    if (size.x < 1 || size.y < 1) return;
    t_pt now{};
    if (jbox_get_patching_size(&x->box.b_ob, &now) == ZOL_ERR_NONE && now.x == size.x && now.y == size.y)
        return;
    jbox_set_patching_size(&x->box.b_ob, &size);
    if (x->box.b_presentation) jbox_set_presentation_size(&x->box.b_ob, &size);
}

// The order matters: imagetoggle_snap_size reads the frame size that imagetoggle_geometry has just
// computed, and the redraw comes last so that it sees both the new layout and the new box size.
void imagetoggle_relayout(t_imagetoggle *x)
{
    imagetoggle_geometry(x);
    imagetoggle_snap_size(x);
    jbox_redraw(&x->box);
}

// Releases first, while the fields still name the old picture, then points both fields at the
// shared default. With loaded and surface equal there is no private copy, and imagetoggle_release
// will recognise the pointer and leave it alone.
void imagetoggle_use_default(t_imagetoggle *x)
{
    imagetoggle_release(x);
    x->loaded = imagetoggle_default;
    x->surface = imagetoggle_default;
}

/* Loads a picture: with an argument by name (a placeholder name shows the default picture or
   none), else through the open dialog; typed filters the files by the image types. */
void imagetoggle_load(t_imagetoggle *x, int32_t ac, t_atom *av, bool typed)
{
    // Without typed, the null list and zero count go to the lookup or the dialog as they are, so
    // no image types are passed on.
    t_fourcc *types = nullptr;
    int32_t count = 0;
    char alloc = 0;
    if (typed) jgraphics_getfiletypes(nullptr, &count, &types, &alloc);
    char name[ZOL_PATH_MAX] = {};
    int16_t path = 0;
    t_fourcc type = 0;
    if (ac >= 1 && av) {
        // An argument that is not a symbol, such as a number, is treated as the empty name and so
        // clears the picture rather than opening the dialog.
        t_symbol *s = atom_gettype(av) == atomtype_sym ? atom_getsym(av) : gensym("");
        if (imagetoggle_placeholder(s)) {
            imagetoggle_release(x);
            if (s == gensym("<default>")) {
                // The row flags are set along with the default picture because they decide how it
                // is cut up: no inactive row, one clicked row for a dial and no mask rows. Flags
                // left from the previous file would make imagetoggle_geometry divide the height
                // wrongly.
                imagetoggle_use_default(x);
                x->inactiveimage = 0;
                x->clickedimage = 1;
                x->imagemask = 0;
            }
            x->name = s;
            imagetoggle_relayout(x);
            return;
        }
        // The lookup works on a local buffer, not on the symbol's own text, which is shared by all
        // users of that symbol.
        strncpy_zero(name, s->s_name, ZOL_PATH_MAX);
        // A file that is not found, like a cancelled dialog below, returns before the release, so
        // the box keeps its present picture and name.
        if (locatefile_extended(name, &path, &type, types, static_cast<int16_t>(count)) != 0) {
            object_error(&x->box.b_ob, "can't find file %s", s->s_name);
            return;
        }
    } else if (open_dialog(name, &path, &type, types, static_cast<int16_t>(count)) != 0) {
        return;
    }
    // From here the old picture is gone. If the new one can't be read, both picture fields stay
    // null, painting and mouse handling do nothing, and the old name is kept.
    imagetoggle_release(x);
    t_jsurface *s = jgraphics_image_surface_create_referenced(name, path);
    if (!s) {
        object_error(&x->box.b_ob, "error %ld loading %s", -1L, name);
        x->trackstate = 0;
        return;
    }
    x->loaded = s;
    x->surface = s;
    // Taken from the buffer, so a file chosen in the dialog is named as well as one given by
    // argument; pathid is kept beside it for imagetoggle_fileusage.
    x->name = gensym(name);
    x->pathid = path;
    // Storing the current value again brings it under the present mode's rule and sends
    // "modified", even when the number stays the same.
    imagetoggle_store(x, x->curvalue, true);
    x->trackstate = 0;
    // Has to be set before the relayout, because the geometry call in there is what builds the
    // private masked copy. The release above dropped the copy made for the previous file.
    if (x->imagemask) x->maskpending = 1;
    imagetoggle_relayout(x);
}

using imagetoggle_reads = ModuleReadCalls<t_imagetoggle, imagetoggle_load>;

// Wraps the name in one atom and takes the same route as the "readany" message. A null name
// becomes the empty symbol, which clears the picture.
void imagetoggle_link(t_imagetoggle *x, t_symbol *name) noexcept
{
    t_atom a;
    atom_setsym(&a, name ? name : gensym(""));
    imagetoggle_reads::readany(x, gensym("readany"), 1, &a);
}

// The value is stored before the output, since imagetoggle_output reads curvalue and not the
// argument. The cast keeps the low 32 bits, so 4294967297 arrives as 1. Output follows even when
// the value did not change.
void imagetoggle_int(t_imagetoggle *x, t_atom_long n) noexcept
{
    imagetoggle_store(x, static_cast<int32_t>(n), true);
    jbox_redraw(&x->box);
    imagetoggle_output(x);
}

void imagetoggle_float(t_imagetoggle *x, double f) noexcept
{
    // NaN and infinities are dropped, because converting them to an integer is undefined. Finite
    // values lose their fraction toward zero and are held to the 32-bit range, so the cast in
    // imagetoggle_int loses nothing: 3.9 gives 3, -3.9 gives -3, 1e12 gives 2147483647.
    if (!std::isfinite(f)) return;
    imagetoggle_int(x, static_cast<t_atom_long>(std::clamp(std::trunc(f), -2147483648.0, 2147483647.0)));
}

void imagetoggle_bang(t_imagetoggle *x) noexcept
{
    imagetoggle_output(x);
}

// The same steps as imagetoggle_int without the output: the value, the look and the "modified"
// notification change, but nothing leaves the outlet.
void imagetoggle_set(t_imagetoggle *x, t_atom_long n) noexcept
{
    imagetoggle_store(x, static_cast<int32_t>(n), true);
    jbox_redraw(&x->box);
}

void imagetoggle_preset(t_imagetoggle *x) noexcept
{
    // Records the stored value, not the scaled output, so recalling it as an int does not apply
    // multiplier and offset twice.
    preset_int(&x->box.b_ob, x->curvalue);
}

void imagetoggle_assist(t_imagetoggle *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (text)
        snprintf_zero(text, ZOL_ASSIST_SIZE, "%s",
                      io == ZOL_ASSIST_INLET ? "int (0-1) Sets Value, read Opens File"
                                             : "Button or Dial Value");
}

// With snap on, replaces the proposed size by one frame's whole-pixel size. The result is 0 when
// the proposal already had that size and 1 in the other cases, including when snap is off or no
// picture is loaded and the rectangle is left as proposed.
t_atom_long imagetoggle_oksize(t_imagetoggle *x, t_rect *rect) noexcept
{
    imagetoggle_geometry(x);
    if (!x->snap || !rect || !x->loaded) return 1;
    const double w = std::trunc(x->framewidth), h = std::trunc(x->frameheight);
    if (rect->width == w && rect->height == h) return 0;
    rect->width = w;
    rect->height = h;
    return 1;
}

// Fits the box to one frame on request, whether or not snap is on. The first argument picks the
// rectangle: a symbol names it directly, a view object selects presentation or patching by its
// state, and anything else means patching.
void imagetoggle_bfixwidth(t_imagetoggle *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return;
    imagetoggle_geometry(x);
    if (!x->loaded) return;
    t_symbol *which = gensym("patching_rect");
    if (atom_gettype(av) == atomtype_sym) which = atom_getsym(av);
    else if (atom_gettype(av) == atomtype_obj && patcherview_get_presentation(static_cast<t_object *>(atom_getobj(av))))
        which = gensym("presentation_rect");
    t_rect r{};
    // The current rectangle is read first so that only width and height are replaced and the
    // position stays where it was.
    if (jbox_get_rect_for_sym(&x->box.b_ob, which, &r) != ZOL_ERR_NONE) return;
    r.width = std::trunc(x->framewidth);
    r.height = std::trunc(x->frameheight);
    jbox_set_rect_for_sym(&x->box.b_ob, which, &r);
}

t_zol_err imagetoggle_getvalueof(t_imagetoggle *x, int32_t *ac, t_atom **av) noexcept
{
    return module_valueof_long(ac, av, x->curvalue);
}

// Stores with notify off, so listeners for "modified" are not told about a value that a caller has
// just set; output and redraw still happen. An empty argument list changes nothing and still
// returns ZOL_ERR_NONE.
t_zol_err imagetoggle_setvalueof(t_imagetoggle *x, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    imagetoggle_store(x, static_cast<int32_t>(atom_getlong(av)), false);
    imagetoggle_output(x);
    jbox_redraw(&x->box);
    return ZOL_ERR_NONE;
}

void imagetoggle_fileusage(t_imagetoggle *x, void *report) noexcept
{
    // Placeholder names have no file on disk to list. The test also covers a null name, which the
    // next line would dereference.
    if (imagetoggle_placeholder(x->name)) return;
    fileusage_addfile(static_cast<t_binbuf *>(report), 0, x->name->s_name, x->pathid);
}

// Refuses drags without the "imagefile" role by returning 0. For the others it registers "read" as
// the message for this box, so a dropped file loads just as a typed "read" does.
t_atom_long imagetoggle_acceptsdrag(t_imagetoggle *x, t_object *drag, t_object *) noexcept
{
    if (!jdrag_matchdragrole(drag, gensym("imagefile"), 0)) return 0;
    jdrag_box_add(drag, &x->box.b_ob, gensym("read"));
    return 1;
}

// The file part of a path, or the folder part when there is none.
t_symbol *imagetoggle_file_part(t_symbol *s)
{
    // Worked through: "/pics/dial.png" gives "dial.png", a name without a slash comes back
    // unchanged, "/pics/" ends in a slash and gives "pics", and "/" alone gives the empty symbol.
    if (!s || !*s->s_name) return gensym("");
    const char *text = s->s_name;
    const char *slash = std::strrchr(text, '/');
    if (!slash) return s;
    if (slash[1]) return gensym(slash + 1);
    char folder[ZOL_PATH_MAX];
    strncpy_zero(folder, text, ZOL_PATH_MAX);
    folder[slash - text] = 0;
    const char *inner = std::strrchr(folder, '/');
    return gensym(inner ? inner + 1 : folder);
}

// Turns a positional argument list into the dictionary keys the attributes read: 0 to 3 are the
// rectangle, 4 the name, 8 the mode, 9 a word of flag bits, 15 to 20 six numbers. Positions in
// between are ignored. Keys are added only for arguments present, so a shorter list leaves the
// remaining attributes at their defaults.
t_atom_long imagetoggle_stdargs(t_dictionary *d, t_symbol *, t_atom_long ac, t_atom *av) noexcept
{
    if (!d || !av || ac < 4) return 0;
    dictionary_appendatoms(d, gensym("patching_rect"), 4, av);
    if (ac > 4)
        dictionary_appendsym(d, gensym("name"), imagetoggle_file_part(atom_gettype(av + 4) == atomtype_sym
                                                                          ? atom_getsym(av + 4)
                                                                          : gensym("")));
    if (ac > 8) dictionary_appendlong(d, gensym("mode"), atom_getlong(av + 8));
    if (ac > 9) {
        // Each flag is one bit of the word: 10 is binary 1010, so bits 1 and 3 switch on tracking
        // and trackhorizontal and the others are written as 0. Bit 2 is not read.
        const t_atom_long bits = atom_getlong(av + 9);
        const struct {
            int bit;
            const char *key;
        } flags[] = {{0, "inactiveimage"}, {1, "tracking"},     {3, "trackhorizontal"},
                     {4, "trackvertical"}, {5, "clickedimage"}, {6, "imagemask"},
                     {7, "trackcircular"}, {8, "clickincrement"}};
        for (const auto &f : flags) dictionary_appendlong(d, gensym(f.key), (bits >> f.bit) & 1);
    }
    // The order of the keys is the argument order, with range at position 15 and snap at 20;
    // rearranging the list would assign the numbers to the wrong attributes.
    const char *keys[] = {"range", "offset", "multiplier", "frames", "ratio", "snap"};
    for (int i = 0; i < 6; ++i)
        if (ac > 15 + i) dictionary_appendlong(d, gensym(keys[i]), atom_getlong(av + 15 + i));
    return 0;
}

// The two box flags are kept opposite: with snap on the box is marked as not growable, with it off
// as growable both ways. The frame size is refreshed before the box is fitted to it; without a
// loaded picture both calls return at once.
t_zol_err imagetoggle_setsnap(t_imagetoggle *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->snap = atom_getlong(av) != 0;
    x->box.b_nogrow = static_cast<char>(x->snap);
    x->box.b_growboth = static_cast<char>(!x->snap);
    imagetoggle_geometry(x);
    imagetoggle_snap_size(x);
    return ZOL_ERR_NONE;
}

t_zol_err imagetoggle_setmode(t_imagetoggle *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // Out-of-range modes go to the nearest valid one, for example 7 becomes dial. The clamp runs
    // on the wide integer, before the cast could cut it.
    const int32_t mode = static_cast<int32_t>(std::clamp<t_atom_long>(atom_getlong(av), 0, 2));
    const bool changed = mode != x->mode;
    x->mode = mode;
    for (const char *name : imagetoggle_dial_only)
        object_attr_setdisabled(x, gensym(name), mode != imagetoggle_dial);
    // Circular tracking overrides the two linear directions, so they stay disabled even in dial
    // mode. imagetoggle_settrackcircular applies the same condition, which makes the result
    // independent of the order in which the two attributes are set.
    if (x->trackcircular && mode == imagetoggle_dial)
        for (const char *name : {"trackhorizontal", "trackvertical"}) object_attr_setdisabled(x, gensym(name), 1);
    // The mode decides the rows and columns of the frame grid, so a real change needs new frame
    // sizes. During construction ready is still 0 and imagetoggle_new computes the geometry itself
    // afterwards.
    if (x->ready && changed) {
        imagetoggle_geometry(x);
        imagetoggle_snap_size(x);
    }
    return ZOL_ERR_NONE;
}

// imagetoggle_load writes the name field itself on success, so a file that can't be found leaves
// the old name standing. Atoms after the first are ignored, and an empty list opens the dialog.
t_zol_err imagetoggle_setname(t_imagetoggle *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    imagetoggle_load(x, std::min(ac, 1), av, true);
    return ZOL_ERR_NONE;
}

// One setter for the flags that add a row of frames, inactiveimage and clickedimage; the member
// pointer picks the field. A new row count changes the frame height, hence the relayout, which is
// skipped when the flag keeps its value or the box is still being built.
template <char t_imagetoggle::*field>
t_zol_err imagetoggle_setlook(t_imagetoggle *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const char value = atom_getlong(av) != 0;
    const bool changed = value != x->*field;
    x->*field = value;
    if (x->ready && changed) imagetoggle_relayout(x);
    return ZOL_ERR_NONE;
}

t_zol_err imagetoggle_setimagemask(t_imagetoggle *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->imagemask = atom_getlong(av) != 0;
    // Marked pending when the mask is switched off too: the surface shown may be a masked copy,
    // and the geometry step has to replace it with one made without mask rows.
    x->maskpending = 1;
    if (x->ready) imagetoggle_relayout(x);
    return ZOL_ERR_NONE;
}

t_zol_err imagetoggle_settrackcircular(t_imagetoggle *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->trackcircular = atom_getlong(av) != 0;
    for (const char *name : {"trackhorizontal", "trackvertical"})
        object_attr_setdisabled(x, gensym(name), x->trackcircular || x->mode != imagetoggle_dial);
    return ZOL_ERR_NONE;
}

t_zol_err imagetoggle_setrange(t_imagetoggle *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // At least 2, because imagetoggle_geometry divides the frame count by range - 1. The geometry
    // is recomputed here since the number of frame columns per value step depends on the range.
    x->range = static_cast<int32_t>(std::clamp<t_atom_long>(atom_getlong(av), 2, 2147483647));
    imagetoggle_geometry(x);
    return ZOL_ERR_NONE;
}

t_zol_err imagetoggle_setframes(t_imagetoggle *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->frames = static_cast<int32_t>(std::clamp<t_atom_long>(atom_getlong(av), 1, 2147483647));
    if (x->ready) imagetoggle_relayout(x);
    return ZOL_ERR_NONE;
}

// Reports the inclusive span of stored values, without offset or multiplier: a dial with range 128
// gives 0 to 127, a button or toggle 0 to 1. Either pointer may be null.
int32_t imagetoggle_range_get(t_object *o, double *low, double *high) noexcept
{
    auto *x = reinterpret_cast<t_imagetoggle *>(o);
    if (x->mode == imagetoggle_dial) {
        if (low) *low = 0;
        if (high) *high = x->range - 1;
    } else if (x->mode == imagetoggle_button || x->mode == imagetoggle_toggle) {
        if (low) *low = 0;
        if (high) *high = 1;
    }
    return 0;
}

// The inverse of imagetoggle_range_get for dials: a high of 127 sets range 128. It goes through
// the attribute, so the lower limit of 2 and the geometry update in imagetoggle_setrange apply.
// The low bound is ignored, and other modes answer -1.
int32_t imagetoggle_range_set(t_object *o, double, double high) noexcept
{
    auto *x = reinterpret_cast<t_imagetoggle *>(o);
    if (x->mode != imagetoggle_dial) return -1;
    object_attr_setlong(o, gensym("range"), static_cast<t_atom_long>(high) + 1);
    return 0;
}

void *imagetoggle_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = nullptr;
    auto *x =
        reinterpret_cast<t_imagetoggle *>(module_box_new(imagetoggle_class, 0x4F, ac, av, &d));
    if (!x) return nullptr;
    x->box.b_firstin = &x->box.b_ob;
    // These defaults have to stand before attr_dictionary_process runs, which then overwrites
    // those the saved dictionary holds. The setters called from there already compute with range
    // and frames.
    x->name = gensym("<default>");
    x->active = 1;
    x->clip = 1;
    x->range = 128;
    x->degrees = 270;
    x->frames = 10;
    x->ratio = 2;
    x->intoutlet = intout(x);
    attr_dictionary_process(x, d);
    // If no name was given, or its file could not be loaded, the name is still "<default>" here
    // and the box starts with the shared picture. A box with the empty name starts blank.
    if ((x->name == gensym("<default>") || x->name == gensym("<none>")) && !x->loaded) {
        x->loaded = imagetoggle_default;
        x->surface = imagetoggle_default;
    }
    // Computed once after all attributes are in, so the frame size and a pending mask are settled
    // before the box is declared ready. Setting ready last lets the later attribute setters do
    // their own relayout.
    imagetoggle_geometry(x);
    jbox_ready(&x->box);
    x->ready = 1;
    return x;
}

// The pictures are let go first, while the record that holds them is still intact.
void imagetoggle_free(t_imagetoggle *x) noexcept
{
    imagetoggle_release(x);
    jbox_free(&x->box);
}

// One row of the attribute table. A null setter leaves storing to the toolkit, which writes the
// field at offset; a null style adds no style. The fallback is the default value as text, and
// paint marks attributes whose change should redraw the box.
struct ImagetoggleAttr {
    const char *name, *type, *fallback, *label, *category, *style;
    size_t offset;
    method setter;
    bool paint;
};

void imagetoggle_add_attributes(t_class *c)
{
    using T = t_imagetoggle;
    const ImagetoggleAttr attrs[] = {
        {"snap", "long", "0", "Snap Size to Picture Size", "Appearance", "onoff", offsetof(T, snap),
         module_method(imagetoggle_setsnap), true},
        {"active", "char", "1", "Enabled", "Appearance", "onoff", offsetof(T, active), nullptr, true},
        {"mode", "long", "0", "Control Type", "Behavior", "enumindex", offsetof(T, mode),
         module_method(imagetoggle_setmode), true},
        {"threshold", "float64", "0", "Button Alpha Hit Threshold", "Behavior", nullptr,
         offsetof(T, threshold), nullptr, true},
        {"tracking", "char", "0", "Button Live Tracking", "Behavior", "onoff", offsetof(T, tracking),
         nullptr, false},
        {"name", "symbol", "<default>", "Image File", "Image", "imagefile", offsetof(T, name),
         module_method(imagetoggle_setname), true},
        {"inactiveimage", "char", "0", "Has Inactive Image", "Image", "onoff",
         offsetof(T, inactiveimage), module_method(imagetoggle_setlook<&T::inactiveimage>), true},
        {"imagemask", "char", "0", "Has Image Mask", "Image", "onoff", offsetof(T, imagemask),
         module_method(imagetoggle_setimagemask), true},
        {"trackhorizontal", "char", "0", "Dial Horizontal Tracking", "Dial", "onoff",
         offsetof(T, trackhorizontal), nullptr, false},
        {"trackvertical", "char", "0", "Dial Vertical Tracking", "Dial", "onoff",
         offsetof(T, trackvertical), nullptr, false},
        {"trackcircular", "char", "0", "Dial Circular Tracking", "Dial", "onoff",
         offsetof(T, trackcircular), module_method(imagetoggle_settrackcircular), false},
        {"clickincrement", "char", "0", "Dial Increment on Click", "Dial", "onoff",
         offsetof(T, clickincrement), nullptr, false},
        {"clickedimage", "char", "0", "Dial Has Clicked Image", "Dial", "onoff",
         offsetof(T, clickedimage), module_method(imagetoggle_setlook<&T::clickedimage>), true},
        {"clip", "char", "1", "Clip Dial Value", "Dial", "onoff", offsetof(T, clip), nullptr, false},
        {"range", "long", "128", "Dial Range", "Dial", nullptr, offsetof(T, range),
         module_method(imagetoggle_setrange), true},
        {"offset", "long", "0", "Dial Minimum", "Dial", nullptr, offsetof(T, offset), nullptr, true},
        {"multiplier", "long", "0", "Dial Output Multiplier", "Dial", nullptr,
         offsetof(T, multiplier), nullptr, false},
        {"degrees", "long", "270", "Dial Tracking Degree Range", "Dial", nullptr,
         offsetof(T, degrees), nullptr, true},
        {"frames", "long", "10", "Dial Number of Images", "Dial", nullptr, offsetof(T, frames),
         module_method(imagetoggle_setframes), true},
        {"ratio", "long", "2", "Dial Pixels Per Value Change", "Dial", nullptr, offsetof(T, ratio),
         nullptr, false},
    };
    // The type string and the field at the offset must agree in size: "long" goes with the int32_t
    // fields, "char" with char and "float64" with double. A new attribute needs its row here, and
    // its name in imagetoggle_dial_only if it belongs to dials.
    for (const ImagetoggleAttr &a : attrs) {
        class_addattr(c, attr_offset_new(a.name, gensym(a.type), 0, nullptr, a.setter,
                                         static_cast<int32_t>(a.offset)));
        class_attr_addattr_parse(c, a.name, "default", gensym("atom"), 0, a.fallback);
        class_attr_addattr_parse(c, a.name, "save", gensym("long"), 0, "1");
        if (a.paint) class_attr_addattr_parse(c, a.name, "paint", gensym("long"), 0, "1");
        if (a.style) class_attr_addattr_parse(c, a.name, "style", gensym("symbol"), 0, a.style);
        module_attr_setsymbol(c, a.name, "label", gensym_tr(a.label));
        module_attr_setsymbol(c, a.name, "category", gensym_tr(a.category));
    }
    module_attr_setsymbols(c, "mode", "enumvals", {"Button", "Toggle", "Dial"});
    // Degrees are limited at both ends, to 1 and 360; for frames the last two flags enable the
    // lower limit alone, and the 0 given as upper limit is unused. Degrees has no setter of its
    // own, so this filter is what keeps the arc in the range the angle functions expect.
    attr_addfilter_clip(class_attr_get(c, gensym("degrees")), 1, 360, 1, 1);
    attr_addfilter_clip(class_attr_get(c, gensym("frames")), 1, 0, 1, 0);
    class_attr_addattr_parse(c, "name", "order", gensym("long"), 0, "1");
    for (const char *name : {"mode", "name", "trackhorizontal", "trackvertical", "trackcircular"})
        class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 20. 20.");
}

// At quit: the default picture goes with the toolkit it was made by.
void imagetoggle_quit(void *) noexcept
{
    jgraphics_surface_destroy(imagetoggle_default);
    imagetoggle_default = nullptr;
}

}  // namespace

// Gives imagetoggle_release the pointer it compares with, so the shared picture is not destroyed
// along with a box.
t_jsurface *imagetoggle_default_picture() noexcept
{
    return imagetoggle_default;
}

// Buttons and toggles keep the lowest bit: 2 gives 0, 7 and -1 give 1. For a dial with range 128,
// clipping turns 200 into 127 and -5 into 0, while wrapping turns them into 72 and 123.
int32_t imagetoggle_rule(const t_imagetoggle *x, int32_t n) noexcept
{
    if (x->mode != imagetoggle_dial) return n & 1;
    const int32_t range = std::max(x->range, 2);
    if (x->clip) return n < 1 ? 0 : std::min(n, range - 1);
    int64_t v = n % range;  // raised by the range until not negative: the same remainder
    if (v < 0) v += range;
    return static_cast<int32_t>(v);
}

// The notification depends on notify alone and goes out even when the value is unchanged; the
// return value tells callers whether it moved, which the drag code uses to decide on output.
// Redrawing and sending are left to the caller.
bool imagetoggle_store(t_imagetoggle *x, int32_t n, bool notify) noexcept
{
    const int32_t value = imagetoggle_rule(x, n);
    const bool changed = value != x->curvalue;
    x->curvalue = value;
    if (notify) object_notify(x, gensym("modified"), nullptr);
    return changed;
}

void imagetoggle_output(t_imagetoggle *x) noexcept
{
    if (x->mode != imagetoggle_dial) {
        outlet_int(x->intoutlet, x->curvalue);
        return;
    }
    // 32-bit arithmetic, wrapping as the stored documents expect.
    const auto product = static_cast<uint32_t>(x->multiplier) * static_cast<uint32_t>(x->curvalue);
    outlet_int(x->intoutlet, static_cast<int32_t>(product + static_cast<uint32_t>(x->offset)));
}

// Builds the class first, then its messages and attributes, and registers it once these are in
// place. The mouse and paint messages come from imagetoggle_view_initclass, and "picture" and
// "read" share one handler.
void ext_main(void *module) noexcept
{
    module_common_init();
    t_class *c = module_box_class_new("imagetoggle", module_method(imagetoggle_new),
                                      module_method(imagetoggle_free), sizeof(t_imagetoggle), 0);
    class_addmethod(c, module_method(imagetoggle_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(imagetoggle_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(imagetoggle_bang), "bang", 0);
    class_addmethod(c, module_method(imagetoggle_set), "set", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(imagetoggle_preset), "preset", 0);
    imagetoggle_view_initclass(c);
    class_addmethod(c, module_method(jbox_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(imagetoggle_link), "link", ZOL_ARG_SYM, 0);
    class_addmethod(c, module_method(imagetoggle_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(imagetoggle_reads::read), "picture", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(imagetoggle_reads::read), "read", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(imagetoggle_reads::readany), "readany", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(jgraphics_getfiletypes), "getfiletypes", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(imagetoggle_oksize), "oksize", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(imagetoggle_bfixwidth), "bfixwidth", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(imagetoggle_getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(imagetoggle_setvalueof), "setvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(imagetoggle_fileusage), "fileusage", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(imagetoggle_stdargs), "stdargs", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(imagetoggle_acceptsdrag), "acceptsdrag_unlocked", ZOL_ARG_CANT, 0);
    imagetoggle_add_attributes(c);
    class_register(gensym("box"), c);
    // Hands the toolkit the two range callbacks together with the name of the attribute behind
    // them, so that a mapping can read the span of values and, for a dial, change it.
    t_param_mappable range{};
    range.flags = 16;
    range.override_kind = 3;
    range.a = reinterpret_cast<void *>(imagetoggle_range_get);
    range.b = reinterpret_cast<void *>(imagetoggle_range_set);
    range.c = gensym("range");
    class_parameter_mappable(c, &range);
    imagetoggle_class = c;
    // The test makes the load and the quit task happen once even if this function runs again. If
    // the resource can't be read the pointer stays null, and boxes using the default simply have
    // no picture.
    if (!imagetoggle_default) {
        imagetoggle_default = jgraphics_image_surface_create_from_resource(module, "imagetoggle1");
        quittask_install(module_method(imagetoggle_quit), nullptr);
    }
}

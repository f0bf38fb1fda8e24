// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour popup's menus, palette arrows and clipboard. Each menu is a list of items made
   once and then either shown (the program's popup menu, below the catcher) or handed to a
   test's chooser; choosing an id runs one action. Copy and paste go through a `clipboard`
   object; pasted text is read by colortext_parse and changes nothing when it holds no colour.
   Main thread. */
#include <cstring>
#include <string>

#include "ui/colors/colorpalettes.h"
#include "ui/colors/colorpopup.h"
#include "ui/colors/colorpopup_record.h"
#include "ui/colors/colortext.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jpopupmenu.h"
#include "zol_patcheraccess.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {
namespace colorpopup_menus_local {

// Bits of the mask that the clipboard object's datatypes method answers; clip_text also names the
// format for setdata and getdata.
constexpr t_ptr_int clip_text = 1, clip_patcher = 4;
// Size of the item array in colorpopup_showmenu; items beyond it are dropped.
constexpr int32_t most_items = 256;
t_colorpopup_menu_fn chooser = nullptr;

// The public functions take a plain object, so the class is checked before the cast. Null or an
// object of another class gives null, and the callers then do nothing.
t_colorpopup *popup_of(t_object *popup)
{
    return popup && object_classname(popup) == gensym("colorpopup")
               ? reinterpret_cast<t_colorpopup *>(popup)
               : nullptr;
}

// Appends one item and advances the count. A full list is left unchanged, so callers need no
// bounds checks of their own. The text is copied into the item, which lets callers free or reuse
// their string at once.
void item(t_colorpopup_item *items, int32_t max, int32_t *n, int32_t id, const char *text,
          bool ticked, bool enabled)
{
    if (*n >= max) return;
    t_colorpopup_item &it = items[(*n)++];
    it.id = id;
    safe_format(it.text, sizeof it.text, "%s", text ? text : "");
    it.ticked = ticked ? 1 : 0;
    it.enabled = enabled ? 1 : 0;
}

// A null palette, or one without the key, counts as writable.
bool readonly(t_dictionary *palette)
{
    t_atom_long v = 0;
    return palette && dictionary_getlong(palette, gensym("readonly"), &v) == ZOL_ERR_NONE && v;
}

// Makes a new clipboard object that the caller must free. The class is looked up first, so a
// missing class gives null.
t_object *clipboard()
{
    if (!class_findbyname(gensym("nobox"), gensym("clipboard"))) return nullptr;
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("clipboard"), 0,
                                                    nullptr));
}

t_ptr_int clipboard_types()
{
    t_object *c = clipboard();
    if (!c) return 0;
    // The method's result comes back as a pointer but is an integer mask, hence the cast.
    const auto types = reinterpret_cast<t_ptr_int>(object_method(c, gensym("datatypes")));
    object_free(c);
    return types;
}

// Ids follow the list position. With three palettes, 1 to 3 select a palette, 4 imports and 5
// exports. choose_palette decodes the same numbering, so change both together.
int32_t palette_items(t_colorpopup_item *items, int32_t max)
{
    int32_t n = 0;
    const int32_t count = colorpalettes_count();
    t_symbol *current = colorpalettes_currentlabel();
    for (int32_t i = 0; i < count; ++i) {
        t_symbol *label = colorpalettes_label(i);
        item(items, max, &n, i + 1, label->s_name, label == current, true);
    }
    item(items, max, &n, 0, "", false, false);
    item(items, max, &n, count + 1, str_tr("Import..."), false, true);
    // A read-only palette gets no export item; choose_palette repeats this test, since an id can
    // also arrive without the menu having been shown.
    if (!readonly(colorpalettes_get(colorpalettes_current()))) {
        char text[512];
        strnformat_tr(text, sizeof text, "Export %s...", current ? current->s_name : "");
        item(items, max, &n, count + 2, text, false, true);
    }
    return n;
}

// The shade strip's transform names, in a block the caller frees.
t_atom_long transforms(t_colorpopup *x, t_symbol ***names)
{
    *names = nullptr;
    t_object *shades = colorpopup_role(x, PopupRole::shades);
    // The box is asked for the method before it is called, so a strip without transforms gives an
    // empty menu.
    if (!shades || !zgetfn(shades, gensym("gettransforms"))) return 0;
    t_atom_long count = 0;
    object_method(shades, gensym("gettransforms"), &count, names);
    // A block that came with no names is freed here, since the caller sees a null pointer and
    // would not free it.
    if (count <= 0 && *names) {
        sysmem_freeptr(*names);
        *names = nullptr;
    }
    return *names ? count : 0;
}

int32_t transform_items(t_colorpopup *x, t_colorpopup_item *items, int32_t max)
{
    t_symbol **names = nullptr;
    const t_atom_long count = transforms(x, &names);
    t_object *shades = colorpopup_role(x, PopupRole::shades);
    t_symbol *current = shades ? object_attr_getsym(shades, gensym("transform")) : nullptr;
    int32_t n = 0;
    for (t_atom_long i = 0; i < count; ++i)
        item(items, max, &n, int32_t(i + 1), names[i]->s_name, names[i] == current, true);
    // The names can go now because item has copied their text.
    if (names) sysmem_freeptr(names);
    return n;
}

int32_t text_items(t_colorpopup *x, t_colorpopup_item *items, int32_t max)
{
    double rgba[4];
    colorpopup_current_of(x, rgba);
    char hex[8], decimal[128], text[256];
    colortext_hex(rgba, hex);
    colortext_decimal(rgba, decimal, sizeof decimal);
    int32_t n = 0;
    strnformat_tr(text, sizeof text, "Copy Hex Value (%s)", hex);
    item(items, max, &n, 1, text, false, true);
    strnformat_tr(text, sizeof text, "Copy Float Values (%s)", decimal);
    item(items, max, &n, 2, text, false, true);
    item(items, max, &n, 0, "", false, false);
    const t_ptr_int types = clipboard_types();
    // Paste needs text and no patcher data on the clipboard: a mask of 1 enables it, while 1 + 4 =
    // 5 does not.
    item(items, max, &n, 3, str_tr("Paste"), false,
         (types & clip_text) && !(types & clip_patcher));
    return n;
}

void choose_palette(t_colorpopup *x, int32_t id)
{
    const int32_t count = colorpalettes_count();
    if (id >= 1 && id <= count) {
        colorpalettes_setcurrent(id - 1);
        colorpopup_refreshpalette(x);
    } else if (id == count + 1) {
        colorpalettes_import();
    } else if (id == count + 2 && !readonly(colorpalettes_get(colorpalettes_current()))) {
        colorpalettes_export();
    }
}

void choose_transform(t_colorpopup *x, int32_t id)
{
    t_symbol **names = nullptr;
    const t_atom_long count = transforms(x, &names);
    // A count above zero means the shades box exists, so the call below needs no null test. The
    // range check also covers an id from a list that has since become shorter.
    if (id >= 1 && id <= count) {
        object_attr_setsym(colorpopup_role(x, PopupRole::shades), gensym("transform"),
                           names[id - 1]);
        colorpopup_updatetransformlabel(x);
    }
    // Freed last, because the chosen name is read from this block.
    if (names) sysmem_freeptr(names);
}

// Menu ids 1 and 2 become fill types 0 and 1. Other ids, or a popup without the gradient row,
// change nothing.
void choose_filltype(t_colorpopup *x, int32_t id)
{
    if (!x->gradientflag || id < 1 || id > 2) return;
    x->filltype = uint8_t(id - 1);
    if (x->target) object_attr_setchar(x->target, gensym("filltype"), x->filltype);
    colorpopup_edittargetchanged(x);
    double rgba[4];
    colorpopup_current_of(x, rgba);
    object_method(x->target, gensym("updatecolor"), rgba);
}

}  // namespace colorpopup_menus_local
}  // namespace

using namespace colorpopup_menus_local;

// Builds the list afresh on each call, so ticks and the clipboard state are current. An unknown
// menu name, or the fill type menu without a gradient row, gives 0 and colorpopup_showmenu then
// opens nothing.
int32_t colorpopup_menuitems(t_object *popup, const char *menu, t_colorpopup_item *items,
                             int32_t max) noexcept
{
    t_colorpopup *x = popup_of(popup);
    if (!x || !menu || !items || max <= 0) return 0;
    if (std::strcmp(menu, "palette") == 0) return palette_items(items, max);
    if (std::strcmp(menu, "transform") == 0) return transform_items(x, items, max);
    if (std::strcmp(menu, "text") == 0) return text_items(x, items, max);
    if (std::strcmp(menu, "filltype") == 0 && x->gradientflag) {
        int32_t n = 0;
        item(items, max, &n, 1, str_tr("Color Fill"), x->filltype == 0, true);
        item(items, max, &n, 2, str_tr("Gradient"), x->filltype != 0, true);
        return n;
    }
    return 0;
}

void colorpopup_choose(t_object *popup, const char *menu, int32_t id) noexcept
{
    t_colorpopup *x = popup_of(popup);
    // Id 0 stands for a dismissed menu or a separator, so a caller can pass on the result of
    // colorpopup_showmenu unchecked.
    if (!x || !menu || id <= 0) return;
    if (std::strcmp(menu, "palette") == 0) choose_palette(x, id);
    if (std::strcmp(menu, "transform") == 0) choose_transform(x, id);
    if (std::strcmp(menu, "filltype") == 0) choose_filltype(x, id);
    if (std::strcmp(menu, "text") == 0) {
        if (id == 1 || id == 2) colorpopup_copy(popup, id);
        if (id == 3) colorpopup_paste(popup);
    }
}

void colorpopup_copy(t_object *popup, int32_t which) noexcept
{
    t_colorpopup *x = popup_of(popup);
    if (!x) return;
    double rgba[4];
    colorpopup_current_of(x, rgba);
    char text[128];
    // Any value other than 1 gives the decimal form.
    if (which == 1) {
        colortext_hex(rgba, text);
    } else {
        colortext_decimal(rgba, text, sizeof text);
    }
    t_object *c = clipboard();
    if (!c) return;
    // The length excludes the terminating zero. Length and format are integers widened to pointer
    // size to pass through the untyped method call.
    object_method(c, gensym("setdata"), reinterpret_cast<void *>(t_ptr_int(std::strlen(text))),
                  reinterpret_cast<void *>(clip_text), text);
    object_free(c);
}

void colorpopup_paste(t_object *popup) noexcept
{
    t_colorpopup *x = popup_of(popup);
    if (!x) return;
    t_object *c = clipboard();
    if (!c) return;
    // Starts as an empty handle for getdata to fill. The clipboard object is freed before the
    // handle is tested, so neither is leaked if the allocation failed.
    t_handle h = sysmem_newhandle(0);
    if (h) object_method(c, gensym("getdata"), h, reinterpret_cast<void *>(clip_text));
    object_free(c);
    if (!h) return;
    double rgba[4];
    // Parsing must come before the handle is freed; afterwards the colour lives in rgba alone.
    const bool pasted = *h && colortext_parse(*h, rgba);
    sysmem_freehandle(h);
    if (pasted) colorpopup_apply(x, rgba, 1);
}

void colorpopup_step(t_object *popup, int32_t direction) noexcept
{
    t_colorpopup *x = popup_of(popup);
    if (!x) return;
    const int32_t now = colorpalettes_current();
    // With four palettes the last index is 3, so a forward step from 3 returns without a refresh,
    // as does a backward step from 0.
    if (direction > 0 && now < colorpalettes_count() - 1) {
        colorpalettes_setcurrent(now + 1);
    } else if (direction < 0 && now > 0) {
        colorpalettes_setcurrent(now - 1);
    } else {
        return;
    }
    colorpopup_refreshpalette(x);
}

void colorpopup_setmenuchooser(t_colorpopup_menu_fn fn) noexcept
{
    chooser = fn;
}

// Brings the label and the grid in line with the current palette; the callers here run it after
// setting a new one. Without a label the text is just the menu mark, and without a palette or grid
// box the label alone is updated.
void colorpopup_refreshpalette(t_colorpopup *x) noexcept
{
    t_symbol *label = colorpalettes_currentlabel();
    char text[512];
    safe_format(text, sizeof text, "%s%s", label ? label->s_name : "", colorpopup_menumark);
    colorpopup_setlabel(x, PopupRole::palettelabel, text);
    t_dictionary *palette = colorpalettes_get(colorpalettes_current());
    t_object *grid = colorpopup_role(x, PopupRole::palette);
    if (palette && grid) object_method(grid, gensym("palette"), palette);
}

// Answers the chosen id and performs no action itself; 0 means nothing was chosen or could be
// shown.
int32_t colorpopup_showmenu(t_colorpopup *x, const char *menu, PopupRole catcher) noexcept
{
    t_colorpopup_item items[most_items];
    const int32_t n = colorpopup_menuitems(&x->ob, menu, items, most_items);
    if (n <= 0) return 0;
    // Comes before the box and view are needed, so a test chooser works without a visible window.
    if (chooser) return chooser(menu, items, n);
    t_object *box = colorpopup_role(x, catcher);
    if (!box || !x->view) return 0;
    t_rect r = {0.0, 0.0, 0.0, 0.0};
    if (patcherview_get_presentation(x->view)) {
        jbox_get_presentation_rect(box, &r);
    } else {
        jbox_get_patching_rect(box, &r);
    }
    t_rect view = {0.0, 0.0, 0.0, 0.0};
    object_attr_get_rect(x->view, gensym("rect"), &view);
    // The box rectangle is relative to the view, so the view's position is added: a box at x = 3
    // in a view at 500 puts the menu at 503.
    r.x += view.x;
    r.y += view.y;
    t_jpopupmenu *m = jpopupmenu_create();
    if (!m) return 0;
    jpopupmenu_setstandardstyle(m, 1, 0.0, 0);
    for (int32_t i = 0; i < n; ++i) {
        if (!items[i].id) {
            jpopupmenu_addseparator(m);
            continue;
        }
        // The toolkit takes a disabled flag, so enabled is inverted here.
        jpopupmenu_additem(m, items[i].id, items[i].text, nullptr, items[i].ticked,
                           items[i].enabled ? 0 : 1, nullptr);
    }
    const int32_t chosen = jpopupmenu_popup_belowrect(m, r, 0);
    jpopupmenu_destroy(m);
    return chosen;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The text editor object and its window. The class is registered when the first editor is
   made. Editors without a window are kept in a list, so nothing made is lost; a windowed one
   is freed by its window's close button. */
#include "ui/widgets/jed_internal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/shell/application.h"
#include "graphics/colors/themecolour.h"
#include "kernel/files/io/path_savefile.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/widgets/code/JedFrameComponent.h"
#include "ui/windows/dialogs/modaldialogs_internal.h"
#include "ui/windows/frames/nativeglue_internal.h"
#include "ui/windows/keys/command_internal.h"
#include "zol_attr.h"
#include "zol_charset.h"
#include "zol_compression.h"
#include "zol_dictionary.h"
#include "zol_jfont.h"
#include "zol_linklist.h"
#include "zol_fontinfo.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_string.h"
#include "zol_sysfile.h"
#include "zol_sysmem.h"
#include "zol_translation.h"
#include "zol_app.h"

namespace {

class EditorWindow;

typedef struct jed {
    t_object ob;
    t_object *owner;        // the object whose text this is, or null
    std::string *text;      // what was inserted; the window's text once it has one
    EditorWindow *window;   // null without one
    t_symbol *title;        // the window's title; null until set
    t_symbol *filename;     // the file shown, without its folder; null for none
    int16_t path;           // the file's folder; 0 for none
    t_symbol *syntax;       // the syntax set, for an editor without a file name
    char dirty;             // unsaved changes
    char scratch;           // closes without asking to save
    char visible;           // the window is shown
    double rect[4];         // x, y, width, height kept while there is no window
    t_symbol *fontname;     // the editor's font, from the preferences at creation
    double fontsize;
    t_atom_long fontface;   // 0 plain, 1 bold, 2 italic, 3 bold italic
    t_linklist *errors;     // copies of the error records set, marked again on a new frame
} t_jed;

t_class *jed_class = nullptr;

// Never destroyed, so the editors it holds stay reachable up to the process's very end.
std::vector<t_jed *> &windowless()
{
    static auto *all = new std::vector<t_jed *>;
    return *all;
}

// Editors with a window, in the order made: quitting asks each about its unsaved text.
std::vector<t_jed *> &windowed()
{
    static auto *all = new std::vector<t_jed *>;
    return *all;
}

// The font every new editor starts with; "fontinfochanged" makes an editor's font the next
// one's. "<Monospaced>" is the toolkit's own name for its fixed-width typeface.
t_symbol *jed_fontname_pref = nullptr;
double jed_fontsize_pref = 12.0;

t_symbol *jed_fontname_now()
{
    return jed_fontname_pref ? jed_fontname_pref : gensym("<Monospaced>");
}

// A name the toolkit cannot draw becomes the default font's.
t_symbol *drawable_fontname(t_symbol *name)
{
    if (!name || !*name->s_name) return fontname_default();
    if (name == gensym("<Monospaced>") || jfont_isinstalled(name->s_name)) return name;
    return fontname_default();
}

// A symbol, or a string object's text; anything else gives the empty symbol.
t_symbol *jed_symbol_arg(int32_t ac, const t_atom *av)
{
    if (ac < 1 || !av) return gensym("");
    if (atom_gettype(av) == atomtype_sym) return atom_getsym(av);
    if (atom_gettype(av) == atomtype_obj) {
        auto *o = static_cast<t_object *>(atom_getobj(av));
        if (o && !object_isnogood(o) && object_classname(o) == gensym("string"))
            return gensym(string_getptr(reinterpret_cast<t_string *>(o)));
    }
    return gensym("");
}

t_zol_err jed_pref_getfontname(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setsym(*av, jed_fontname_now());
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err jed_pref_setfontname(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    jed_fontname_pref = drawable_fontname(jed_symbol_arg(ac, av));
    return ZOL_ERR_NONE;
}

t_zol_err jed_pref_getfontsize(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, jed_fontsize_pref);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err jed_pref_setfontsize(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    const double size = atom_getfloat(av);
    // A size nobody can read (or draw) keeps the one before.
    if (std::isfinite(size) && size >= 1.0 && size <= 512.0) jed_fontsize_pref = size;
    return ZOL_ERR_NONE;
}

// Where each title's window was, for this run only: title -> x, y, width, height.
t_dictionary *window_rects()
{
    static t_dictionary *rects = dictionary_new();
    return rects;
}

juce::Colour editor_window_background()
{
    return jcolor_themecolour("texteditor_window_background", juce::Colours::white);
}

bool jed_mayclose(t_jed *x) noexcept;

// Windows still open when the toolkit shuts down are deleted by it, and free their editors.
// The content is the code editor frame, made for the editor's syntax and made anew when the
// syntax changes.
class EditorWindow : public juce::DocumentWindow, private juce::DeletedAtShutdown {
public:
    EditorWindow(t_jed *owner, bool show)
        : juce::DocumentWindow("Untitled", editor_window_background(),
                               juce::DocumentWindow::allButtons),
          owner(owner), themeWatch([this] { setBackgroundColour(editor_window_background()); })
    {
        setUsingNativeTitleBar(true);
        setResizable(true, false);
        makeFrame(640, 480);
        centreWithSize(getWidth(), getHeight());
        if (!show) return;
        setVisible(true);
        // In front and with the keys, as the window just asked for.
        toFront(true);
        focusEditor();
    }
    // Deleted by the toolkit at shutdown while still open, it takes its editor along.
    ~EditorWindow() override
    {
        const bool shutdown = owner->window == this;
        if (shutdown) owner->window = nullptr;
        clearContentComponent();
        frame.reset();
        if (shutdown) object_free(&owner->ob);
    }

    void insert(const char *text)
    {
        JedCodeEditorComponent &editor = frame->getTextEditor().getEditor();
        editor.getDocument().insertText(editor.getCaretPos(), juce::String::fromUTF8(text));
    }
    void replace(const char *text) { frame->getTextEditor().setText(juce::String::fromUTF8(text), true); }
    std::string text() const { return frame->getTextEditor().getText().toStdString(); }
    // After the syntax may have changed: the editor is made anew for it, its text kept.
    void syntaxChanged()
    {
        if (object_attr_getsym(&owner->ob, gensym("syntax")) == shownSyntax) return;
        const juce::String kept = frame->getTextEditor().getText();
        const juce::Rectangle<int> size = frame->getLocalBounds();
        makeFrame(size.getWidth(), size.getHeight());
        frame->getTextEditor().setText(kept, true);
        const t_atom_long count = owner->errors ? linklist_getsize(owner->errors) : 0;
        for (t_atom_long i = 0; i < count; ++i)
            if (auto *record = static_cast<t_dictionary *>(linklist_getindex(owner->errors, i)))
                frame->getTextEditor().getAnnotationComponent().addError(record);
    }
    JedFrameComponent &getFrame() { return *frame; }
    JedCodeEditorComponent &getEditor() { return frame->getTextEditor().getEditor(); }
    void focusEditor()
    {
        if (getEditor().isShowing()) getEditor().grabKeyboardFocus();
    }
    void applyFont(const juce::Font &font) { getEditor().setFont(font); }

    // The native window takes the keys when it becomes active; without a focused part they
    // would reach the window itself, not the text.
    // A key the text leaves may be a menu shortcut; those of the application's commands (quit,
    // new ...) run from here as from any window.
    bool keyPressed(const juce::KeyPress &key) override
    {
        if (const int32_t id = nativeglue_accelerator(key))
            if (jmenu_process(id, nullptr) == 0) return true;
        return juce::DocumentWindow::keyPressed(key);
    }

    // The native window gives the focus to the window itself when it is activated: the text
    // takes it on.
    void focusGained(FocusChangeType) override { focusEditor(); }
    void activeWindowStatusChanged() override
    {
        juce::DocumentWindow::activeWindowStatusChanged();
        if (!isActiveWindow()) return;
        juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
        if (!focused || focused == this || !isParentOf(focused)) focusEditor();
    }

    // Freeing the owner deletes this window, so it happens after the click is handled; unsaved
    // text is asked about first.
    void closeButtonPressed() override
    {
        juce::Component::SafePointer<EditorWindow> self(this);
        juce::MessageManager::callAsync([self] {
            if (self && jed_mayclose(self->owner) && self) object_free(&self->owner->ob);
        });
    }

private:
    // The window takes the frame's size, so the frame has it before it goes in.
    void makeFrame(int width, int height)
    {
        shownSyntax = object_attr_getsym(&owner->ob, gensym("syntax"));
        clearContentComponent();
        frame = std::make_unique<JedFrameComponent>(&owner->ob);
        frame->setSize(std::max(1, width), std::max(1, height));
        setContentNonOwned(frame.get(), true);
    }

    t_jed *owner;
    ThemeColourWatch themeWatch;
    std::unique_ptr<JedFrameComponent> frame;
    t_symbol *shownSyntax = nullptr;
};

// The owner answers rectangle questions first when it has the method and says nonzero.
bool owner_answers_rect(t_jed *x, const char *selector, double *rect)
{
    t_symbol *name = gensym(selector);
    if (!x->owner || !object_getmethod(x->owner, name)) return false;
    return object_method(x->owner, name, x, rect) != nullptr;
}

// "rect": the owner's, else the window's place on the screen, else the one kept.
void jed_getrectangle(t_jed *x, double rect[4])
{
    if (object_classname(x->owner) != gensym("vyx.gl.slab") && owner_answers_rect(x, "getrect", rect))
        return;
    if (x->window) {
        const juce::Rectangle<int> b = x->window->getBounds();
        const double now[4] = {double(b.getX()), double(b.getY()), double(b.getWidth()),
                               double(b.getHeight())};
        std::copy(now, now + 4, rect);
        return;
    }
    std::copy(x->rect, x->rect + 4, rect);
}

void jed_setrectangle(t_jed *x, const double rect[4])
{
    double r[4];
    std::copy(rect, rect + 4, r);
    if (!x->window || owner_answers_rect(x, "setrect", r)) {
        std::copy(r, r + 4, x->rect);
        return;
    }
    // Kept on the screen at a size the window can take.
    auto whole = [](double v, double low, double high) {
        return static_cast<int>(std::isfinite(v) ? std::clamp(v, low, high) : low);
    };
    x->window->setBounds(whole(r[0], -32768, 32768), whole(r[1], -32768, 32768),
                         whole(r[2], 50, 32768), whole(r[3], 50, 32768));
}

void jed_getwindowrectangle(t_jed *x, double rect[4])
{
    if (!owner_answers_rect(x, "getwindowrect", rect)) jed_getrectangle(x, rect);
}

void jed_setwindowrectangle(t_jed *x, const double rect[4])
{
    double r[4];
    std::copy(rect, rect + 4, r);
    if (owner_answers_rect(x, "setwindowrect", r)) return;
    if (x->window) jed_setrectangle(x, r);
    else std::copy(r, r + 4, x->rect);
}

template <void (*Get)(t_jed *, double *)>
t_zol_err jed_rect_get(t_jed *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc_array(4, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    double r[4] = {0, 0, 0, 0};
    Get(x, r);
    for (int i = 0; i < 4; ++i) atom_setfloat(*av + i, r[i]);
    *ac = 4;
    return ZOL_ERR_NONE;
}

// Fewer than four numbers change nothing.
template <void (*Set)(t_jed *, const double *)>
t_zol_err jed_rect_set(t_jed *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 4 || !av) return ZOL_ERR_NONE;
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = atom_getfloat(av + i);
    Set(x, r);
    return ZOL_ERR_NONE;
}

// The window's place is kept under key for this run.
void jed_storerect(t_jed *x, t_symbol *key)
{
    if (!key || !*key->s_name || !window_rects()) return;
    double r[4];
    jed_getwindowrectangle(x, r);
    t_atom atoms[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(atoms + i, r[i]);
    dictionary_appendatoms(window_rects(), key, 4, atoms);
}

// A title (else a file name) seen before in this run puts the window where it was then.
void jed_restorerect(t_jed *x)
{
    t_symbol *key = x->title && *x->title->s_name ? x->title : x->filename;
    if (!key || !*key->s_name || !window_rects() || !dictionary_hasentry(window_rects(), key))
        return;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(window_rects(), key, &count, &atoms) != ZOL_ERR_NONE || count < 4 ||
        !atoms)
        return;
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = atom_getfloat(atoms + i);
    jed_setwindowrectangle(x, r);
}

juce::Font jed_font(const t_jed *x)
{
    int style = juce::Font::plain;
    if (x->fontface & 1) style |= juce::Font::bold;
    if (x->fontface & 2) style |= juce::Font::italic;
    t_symbol *name = x->fontname ? x->fontname : jed_fontname_now();
    return juce::Font(juce::String::fromUTF8(name->s_name), static_cast<float>(x->fontsize), style);
}

void jed_applyfont(t_jed *x)
{
    try {
        if (x->window) x->window->applyFont(jed_font(x));
    } catch (...) {
        // Out of memory: the editor keeps its font.
    }
}

// "fontinfochanged": the editor's font attributes go to the text, and become the next
// editor's font.
void jed_fontinfochanged(t_jed *x) noexcept
{
    x->fontname = drawable_fontname(x->fontname);
    if (!std::isfinite(x->fontsize) || x->fontsize < 1.0 || x->fontsize > 512.0)
        x->fontsize = jed_fontsize_pref;
    jed_applyfont(x);
    jed_fontname_pref = x->fontname;
    jed_fontsize_pref = x->fontsize;
}

void jed_invis(t_jed *x) noexcept;

void jed_free(t_jed *x) noexcept
{
    jed_invis(x);
    jed_storerect(x, x->title);
    // The owner hears the final text; when it cannot be copied the teardown goes on without it.
    if (x->owner) {
        const char *text = jed_gettext(&x->ob);
        const size_t length = std::strlen(text);
        if (t_handle h = sysmem_newhandle(static_cast<t_ptr_size>(length + 1))) {
            std::memcpy(*h, text, length + 1);
            object_method(x->owner, gensym("edclose"), h, reinterpret_cast<void *>(length), x);
            sysmem_freehandle(h);
        } else {
            object_error(&x->ob, "jed_free: error allocating memory");
        }
    }
    for (std::vector<t_jed *> *list : {&windowless(), &windowed()})
        list->erase(std::remove(list->begin(), list->end(), x), list->end());
    EditorWindow *window = x->window;
    x->window = nullptr;
    delete window;
    delete x->text;
    x->text = nullptr;
    if (x->errors) object_free(x->errors);
    x->errors = nullptr;
}

// "title": a symbol or a string object's text; anything else gives the empty symbol.
t_zol_err jed_settitle(t_jed *x, void *, int32_t ac, t_atom *av) noexcept
{
    x->title = jed_symbol_arg(ac, av);
    try {
        if (x->window) x->window->setName(juce::String::fromUTF8(x->title->s_name));
    } catch (...) {
        // Out of memory: the window keeps its title.
    }
    jed_restorerect(x);
    return ZOL_ERR_NONE;
}

// "filename" as an attribute: the name alone (the folder stays), then the window goes where
// that name's was.
t_zol_err jed_setfilenameattr(t_jed *x, void *, int32_t ac, t_atom *av) noexcept
{
    x->filename = jed_symbol_arg(ac, av);
    jed_restorerect(x);
    return ZOL_ERR_NONE;
}

void jed_inserttext(t_jed *x, const char *text, t_symbol *) noexcept
{
    if (!text) return;
    try {
        if (x->window) x->window->insert(text);
        else x->text->append(text);
    } catch (...) {
        // Out of memory: the text is not inserted.
    }
}

// "settext" (text, encoding): the text replaces the editor's. Without an encoding, text that
// is not well-formed UTF-8 is read as "macroman"; any encoding but "utf-8" is converted first.
// Text that still is not UTF-8 is refused with an error and the old text kept: -1 (also after
// a conversion that seemed to work). 0, or the failure.
t_atom_long jed_settext(t_jed *x, const char *text, t_symbol *encoding) noexcept
{
    if (!x || !text) return -1;
    static t_symbol *const utf8 = gensym("utf-8");
    if (!encoding || !*encoding->s_name)
        encoding = charset_isvalidutf8(text, -1, nullptr) ? utf8 : gensym("macroman");
    char *converted = nullptr;
    t_atom_long length = static_cast<t_atom_long>(std::strlen(text));
    if (encoding != utf8) {
        const t_atom_long failed = charset_convert(encoding, text, length, utf8, &converted, &length);
        if (failed != ZOL_ERR_NONE) {
            if (converted) sysmem_freeptr(converted);
            return failed;
        }
        if (!converted) return -1;
        text = converted;
        length = static_cast<t_atom_long>(std::strlen(text));
    }
    if (!charset_isvalidutf8(text, length, nullptr)) {
        object_error(x->owner ? x->owner : &x->ob,
                     "invalid text data, could not display in editor window");
        if (converted) sysmem_freeptr(converted);
        return -1;
    }
    t_atom_long result = ZOL_ERR_NONE;
    try {
        if (x->window) x->window->replace(text);
        else x->text->assign(text, static_cast<size_t>(length));
    } catch (...) {
        result = -1;  // out of memory: the text is kept as it was
    }
    if (converted) sysmem_freeptr(converted);
    return result;
}

// "filename" (name, path): the file the editor shows, which also titles it.
t_atom_long jed_filename(t_jed *x, const char *name, t_atom_long path) noexcept
{
    if (!name) return -1;
    x->filename = gensym(name);
    x->path = static_cast<int16_t>(path);
    object_attr_setsym(x, gensym("title"), x->filename);
    try {
        if (x->window) x->window->syntaxChanged();
    } catch (...) {
        // Out of memory: the editor keeps its colouring.
    }
    jed_applyfont(x);
    return 0;
}

void jed_getpath(t_jed *x, int16_t *path) noexcept
{
    if (path) *path = x->path;
}

// The syntax a file name's extension (from its last ".", at most 63 characters) gives: the
// kind of code it holds, or the empty symbol for plain text.
t_symbol *syntax_of_filename(const char *name)
{
    static const char *const table[][2] = {{".cp", ".cpp"},
                                           {".cpp", ".cpp"},
                                           {".js", ".js"},
                                           {".lua", ".lua"},
                                           {".qubexpr", ".qubexpr"}};
    const char *dot = name ? std::strrchr(name, '.') : nullptr;
    if (!dot || std::strlen(dot) > 63) return gensym("");
    for (const auto &row : table)
        if (std::strcmp(dot, row[0]) == 0) return gensym(row[1]);
    return gensym("");
}

t_zol_err jed_getsyntax(t_jed *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;
    // The owner may name the kind of text it keeps.
    t_symbol *syntax = nullptr;
    static t_symbol *const getsyntax = gensym("getsyntax");
    if (x->owner && object_getmethod(x->owner, getsyntax))
        object_method(x->owner, getsyntax, &syntax, x);
    if (!syntax)
        syntax = x->filename && *x->filename->s_name ? syntax_of_filename(x->filename->s_name)
                                                     : x->syntax;
    atom_setsym(*av, syntax ? syntax : gensym(""));
    return ZOL_ERR_NONE;
}

bool can_show_window()
{
    return application_isheadless() == 0 && modaldialog_candraw();
}

// The clipboard's text, read through the clipboard class, goes in at the caret; compressed
// patcher text goes in as its JSON text when it unpacks. Any arguments (the editor asking)
// are not needed: an editor has one text.
void *jed_paste(t_jed *x, t_symbol *, int32_t, t_atom *) noexcept
{
    auto *clip = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
    if (!clip) return nullptr;
    t_handle h = sysmem_newhandle(0);
    if (h && !object_method(clip, gensym("getdata"), h, reinterpret_cast<void *>(1)) && *h) {
        const auto size = static_cast<size_t>(sysmem_handlesize(h));
        const std::string text(*h, strnlen(*h, size));
        t_handle json = nullptr;
        if (compression_hasbeginmarker(text.c_str(), text.size())) {
            json = sysmem_newhandle(0);
            if (json && compression_decompressjson(text.c_str(), text.size(), json) != ZOL_ERR_NONE) {
                sysmem_freehandle(json);
                json = nullptr;
            }
        }
        jed_inserttext(x, json && *json ? *json : text.c_str(), nullptr);
        if (json) sysmem_freehandle(json);
    }
    if (h) sysmem_freehandle(h);
    object_free(clip);
    return nullptr;
}

// "selectline" (line from 1), "scroll" (from, to: the characters highlighted) and
// "finddoneclicked" act on the window's editor; without a window there is nothing to show.
void jed_selectline(t_jed *x, t_atom_long line) noexcept
{
    if (x->window) x->window->getFrame().getTextEditor().selectLine(line);
}

void jed_scroll(t_jed *x, t_atom_long from, t_atom_long to) noexcept
{
    if (x->window) x->window->getFrame().getTextEditor().highlight(from, to);
}

// Find next and previous look for the find bar's text.
void jed_findnext(t_jed *x) noexcept
{
    if (!x->window) return;
    JedFrameComponent &frame = x->window->getFrame();
    frame.getTextEditor().findNext(frame.getFindBar().getSearchText());
}

void jed_findprev(t_jed *x) noexcept
{
    if (!x->window) return;
    JedFrameComponent &frame = x->window->getFrame();
    frame.getTextEditor().findPrevious(frame.getFindBar().getSearchText());
}

void jed_findignored(t_jed *) noexcept {}

void jed_finddone(t_jed *x) noexcept
{
    if (x->window) x->window->getFrame().showFindBar(false);
}

// The text as a text file holds it: every line break CR LF. Null without memory.
t_handle with_crlf_breaks(t_handle text)
{
    t_handle out = sysmem_newhandle(0);
    t_sysfile *f = nullptr;
    if (!out || sysfile_openhandle(out, ZOL_SYSFILE_HANDLE | ZOL_SYSFILE_WRITABLE |
                                            ZOL_SYSFILE_GROW | ZOL_SYSFILE_NOFREE,
                                   &f) != ZOL_ERR_NONE) {
        if (out) sysmem_freehandle(out);
        return nullptr;
    }
    const bool written = sysfile_writetextfile(f, text, ZOL_TEXT_BREAK_NATIVE) == ZOL_ERR_NONE;
    sysfile_close(f);
    if (!written) {
        sysmem_freehandle(out);
        return nullptr;
    }
    return out;
}

// "saveto" (name, path): the text goes to the owner's "edsave" when it takes it, else to the
// file, written whole beside it and renamed over it, so a failed save leaves the old file as it
// was and the editor as it was: still dirty, under its old name. After a save the editor is
// clean under the new name (its syntax following) and the owner hears "eddidsave". 0 or -1.
t_atom_long jed_saveto(t_jed *x, const char *name, t_atom_long path) noexcept
{
    if (!name || !*name) return -1;
    const char *text = jed_gettext(&x->ob);
    const size_t length = std::strlen(text);
    t_handle h = sysmem_newhandle(static_cast<t_ptr_size>(length + 1));
    if (!h) {
        object_error(&x->ob, "%s: error allocating memory to write file", name);
        return -1;
    }
    std::memcpy(*h, text, length + 1);
    static t_symbol *const edsave = gensym("edsave");
    bool saved = x->owner && object_getmethod(x->owner, edsave) &&
                 object_method(x->owner, edsave, h, reinterpret_cast<void *>(length), name,
                               reinterpret_cast<void *>(path)) != nullptr;
    if (!saved) {
        int32_t step = 0;
        t_handle lines = with_crlf_breaks(h);
        const int16_t failed =
            lines ? path_savefile(name, static_cast<int16_t>(path), *lines,
                                  static_cast<size_t>(sysmem_handlesize(lines)), 1, &step)
                  : -1;
        if (lines) sysmem_freehandle(lines);
        if (failed == 0) saved = true;
        else if (step == PATH_SAVE_CREATE || step == 0)
            object_error(&x->ob, "%s: error %d creating file", name, -1);
        else
            object_error(&x->ob, "%s: error %d writing file", name, static_cast<int>(failed));
    }
    sysmem_freehandle(h);
    if (!saved) return -1;
    jed_storerect(x, gensym(name));
    jed_filename(x, name, path);
    object_attr_setchar(x, gensym("dirty"), 0);
    // Undoing back to the text saved is clean again, and to the text before it dirty.
    if (x->window) x->window->getFrame().getTextEditor().getDocument().setSavePoint();
    if (x->owner)
        object_method(x->owner, gensym("eddidsave"), name, reinterpret_cast<void *>(path));
    return 0;
}

// "okclose" (prompt, answer), asked before the window closes: a scratch editor closes without
// asking (3), any other asks whether to save (0); an owner with "okclose" has the last word.
void jed_okclose(t_jed *x, const char *prompt, int16_t *answer) noexcept
{
    if (!answer) return;
    *answer = x->scratch ? 3 : 0;
    static t_symbol *const okclose = gensym("okclose");
    if (x->owner && object_getmethod(x->owner, okclose))
        object_method(x->owner, okclose, prompt, answer);
}

t_atom_long jed_windsave(t_jed *x) noexcept;

// Whether the window may close: yes when clean; else its owner ("okclose": 2 or 3 close, 4
// keeps it) or the person answers, and "Save" closes only once the text is saved. A question
// nobody can answer keeps the text.
bool jed_mayclose(t_jed *x) noexcept
{
    if (!x->dirty) return true;
    t_symbol *name = x->title && *x->title->s_name ? x->title : gensym("Untitled");
    char prompt[2048];
    strnformat_tr(prompt, sizeof prompt, "Save changes to %s before closing?", name->s_name);
    int16_t answer = 0;
    jed_okclose(x, prompt, &answer);
    if (answer == 2 || answer == 3) return true;
    if (answer == 4) return false;
    const int32_t pressed = wind_advise(nullptr, "%s", prompt);
    if (pressed == 1) return jed_windsave(x) == 0;
    return pressed == 2;
}

// Quitting: every editor window closes as its close button closes it, the last made first; -1
// as soon as one keeps its text (the rest stay open).
int32_t jed_closeall(void) noexcept
{
    const std::vector<t_jed *> open = windowed();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        auto still = [x = *it] {
            const auto &now = windowed();
            return std::find(now.begin(), now.end(), x) != now.end();
        };
        if (!still()) continue;
        if (!jed_mayclose(*it)) return -1;
        if (still()) object_free(&(*it)->ob);
    }
    return 0;
}

// "getdefext", "getdeftype", "gettypelist": what the save dialog offers, the owner's when it
// has them.
void *jed_getdefext(t_jed *x, char *extension) noexcept
{
    if (!extension) return nullptr;
    static t_symbol *const getdefext = gensym("getdefext");
    if (x->owner && object_getmethod(x->owner, getdefext))
        return object_method(x->owner, getdefext, x, extension);
    std::strcpy(extension, ".txt");
    return nullptr;
}

void *jed_getdeftype(t_jed *x, t_fourcc *type) noexcept
{
    if (!type) return nullptr;
    static t_symbol *const getdeftype = gensym("getdeftype");
    if (x->owner && object_getmethod(x->owner, getdeftype))
        return object_method(x->owner, getdeftype, x, type);
    *type = ZOL_FOURCC('T', 'E', 'X', 'T');
    return nullptr;
}

// The list is a new block the caller frees (sysmem_freeptr).
void *jed_gettypelist(t_jed *x, int32_t *count, t_fourcc **types) noexcept
{
    if (!count || !types) return nullptr;
    static t_symbol *const gettypelist = gensym("gettypelist");
    if (x->owner && object_getmethod(x->owner, gettypelist))
        return object_method(x->owner, gettypelist, x, count, types);
    *types = reinterpret_cast<t_fourcc *>(sysmem_newptrclear(sizeof(t_fourcc)));
    *count = *types ? 1 : 0;
    if (*types) **types = ZOL_FOURCC('T', 'E', 'X', 'T');
    return nullptr;
}

// "windsaveas": the save dialog, starting on the title and the default extension, then a save
// to the choice. 0, 1 when cancelled, -1 when the save failed.
t_atom_long jed_windsaveas(t_jed *x) noexcept
{
    char extension[64] = "";
    jed_getdefext(x, extension);
    extension[sizeof extension - 1] = 0;
    int32_t count = 0;
    t_fourcc *types = nullptr;
    jed_gettypelist(x, &count, &types);
    t_fourcc type = 0;
    jed_getdeftype(x, &type);
    char name[ZOL_PATH_MAX] = "";
    const char *title = x->title && *x->title->s_name ? x->title->s_name : "Untitled";
    std::snprintf(name, sizeof name, "%s", title);
    if (!std::strchr(name, '.') && std::strlen(name) + std::strlen(extension) < sizeof name)
        std::strcat(name, extension);
    int16_t path = x->path;
    const int16_t cancelled = saveasdialog_extended(
        name, &path, &type, types, static_cast<int16_t>(std::clamp<int32_t>(count, 0, 64)));
    if (types) sysmem_freeptr(types);
    if (cancelled) return 1;
    return jed_saveto(x, name, path) == 0 ? 0 : -1;
}

// "windsave": the text goes back to its file; an editor without one asks where first.
t_atom_long jed_windsave(t_jed *x) noexcept
{
    if (x->filename && *x->filename->s_name) return jed_saveto(x, x->filename->s_name, x->path);
    return jed_windsaveas(x);
}

// The window's commands. Each has its own action and enabler; the owner is offered every one
// first (see jed_dispatch).
bool jed_editorfocused(t_jed *x)
{
    return x->window && x->window->getEditor().hasKeyboardFocus(true);
}

bool jed_hasselection(t_jed *x)
{
    return jed_editorfocused(x) && !x->window->getEditor().getHighlightedRegion().isEmpty();
}

void *jed_command_cut(t_jed *x, t_symbol *, void *, void *, void *) noexcept
{
    if (x->window) x->window->getEditor().cutToClipboard();
    return nullptr;
}

void *jed_command_copy(t_jed *x, t_symbol *, void *, void *, void *) noexcept
{
    if (x->window) x->window->getEditor().copyToClipboard();
    return nullptr;
}

void *jed_command_paste(t_jed *x, t_symbol *, void *, void *, void *) noexcept
{
    jed_paste(x, nullptr, 0, nullptr);
    return nullptr;
}

void *jed_command_selectall(t_jed *x, t_symbol *, void *, void *, void *) noexcept
{
    if (x->window) x->window->getEditor().selectAll();
    return nullptr;
}

void *jed_command_undo(t_jed *x, t_symbol *, void *, void *, void *) noexcept
{
    if (x->window) x->window->getEditor().undo();
    return nullptr;
}

void *jed_command_redo(t_jed *x, t_symbol *, void *, void *, void *) noexcept
{
    if (x->window) x->window->getEditor().redo();
    return nullptr;
}

void *jed_command_windsave(t_jed *x, t_symbol *, void *, void *, void *) noexcept
{
    jed_windsave(x);
    return nullptr;
}

void *jed_command_windsaveas(t_jed *x, t_symbol *, void *, void *, void *) noexcept
{
    jed_windsaveas(x);
    return nullptr;
}

void *jed_command_find(t_jed *x, t_symbol *, void *, void *, void *) noexcept
{
    if (!x->window) return nullptr;
    x->window->getFrame().showFindBar(true);
    x->window->getFrame().getFindBar().grabKeyboardFocus();
    return nullptr;
}

void *jed_command_findnext(t_jed *x, t_symbol *, void *, void *, void *) noexcept
{
    jed_findnext(x);
    return nullptr;
}

void *jed_command_findprev(t_jed *x, t_symbol *, void *, void *, void *) noexcept
{
    jed_findprev(x);
    return nullptr;
}

void *as_enabled(bool on)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(on ? 1 : 0));
}

void *jed_enable_selection(t_jed *x, t_symbol *) noexcept
{
    return as_enabled(jed_hasselection(x));
}

void *jed_enable_paste(t_jed *x, t_symbol *) noexcept
{
    if (!jed_editorfocused(x)) return as_enabled(false);
    auto *clip = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
    if (!clip) return as_enabled(false);
    const auto kinds = reinterpret_cast<t_ptr_int>(object_method(clip, gensym("datatypes")));
    object_free(clip);
    return as_enabled((kinds & (1 | 4)) != 0);
}

void *jed_enable_focused(t_jed *x, t_symbol *) noexcept
{
    return as_enabled(jed_editorfocused(x));
}

void *jed_enable_undo(t_jed *x, t_symbol *) noexcept
{
    return as_enabled(jed_editorfocused(x) &&
                      x->window->getFrame().getTextEditor().getDocument().getUndoManager().canUndo());
}

void *jed_enable_redo(t_jed *x, t_symbol *) noexcept
{
    return as_enabled(jed_editorfocused(x) &&
                      x->window->getFrame().getTextEditor().getDocument().getUndoManager().canRedo());
}

void *jed_enable_always(t_jed *, t_symbol *) noexcept
{
    return as_enabled(true);
}

// This window has no external editor to hand its file to.
void *jed_enable_never(t_jed *, t_symbol *) noexcept
{
    return as_enabled(false);
}

void *jed_command_nothing(t_jed *, t_symbol *, void *, void *, void *) noexcept
{
    return nullptr;
}

using jed_commandfn = void *(*)(t_jed *, t_symbol *, void *, void *, void *);
using jed_enablerfn = void *(*)(t_jed *, t_symbol *);
struct JedCommand {
    const char *name;
    jed_commandfn run;
    jed_enablerfn enabled;
};

const JedCommand jed_commands[] = {
    {"cut", jed_command_cut, jed_enable_selection},
    {"copy", jed_command_copy, jed_enable_selection},
    {"paste", jed_command_paste, jed_enable_paste},
    {"clr", jed_command_cut, jed_enable_selection},
    {"selectall", jed_command_selectall, jed_enable_focused},
    {"showinfinder", jed_command_nothing, jed_enable_never},
    {"openexternaleditor", jed_command_nothing, jed_enable_never},
    {"windsave", jed_command_windsave, jed_enable_always},
    {"windsaveas", jed_command_windsaveas, jed_enable_always},
    {"undo", jed_command_undo, jed_enable_undo},
    {"redo", jed_command_redo, jed_enable_redo},
    {"find", jed_command_find, jed_enable_always},
    {"findnext", jed_command_findnext, jed_enable_always},
    {"findprev", jed_command_findprev, jed_enable_always},
};

// What an owner's answer to a command counts for: nonzero is handled; a symbol must read as a
// whole number.
bool jed_answered(t_jed *x, const t_atom &result)
{
    switch (atom_gettype(&result)) {
    case atomtype_long: return atom_getlong(&result) != 0;
    case atomtype_float: return static_cast<t_atom_long>(atom_getfloat(&result)) != 0;
    case atomtype_sym: {
        t_symbol *s = atom_getsym(&result);
        long long value = 0;
        if (s && std::sscanf(s->s_name, "%lld", &value) == 1) return value != 0;
        object_warn(&x->ob, "%s: bad number", s ? s->s_name : "");
        return false;
    }
    default: return false;
    }
}

// Every command: the owner may take it (a method of its name answering nonzero), else the
// editor's own action runs.
void *jed_dispatch(t_jed *x, t_symbol *command, int32_t ac, t_atom *av) noexcept
{
    if (!command) return nullptr;
    if (x->owner && object_getmethod(x->owner, command)) {
        t_atom result;
        atom_setlong(&result, 0);
        object_method_typed(x->owner, command, ac, av, &result);
        if (jed_answered(x, result)) return nullptr;
    }
    object_handlecommand(x, command, reinterpret_cast<void *>(static_cast<t_ptr_int>(ac)), av,
                         nullptr);
    return nullptr;
}

// "updatecommand" (command): the owner's answer when it says it handled the question, else
// the command's enabler; a command without one is disabled.
void *jed_updatecommand(t_jed *x, t_symbol *command) noexcept
{
    if (!command) return as_enabled(false);
    static t_symbol *const update = gensym("updatecommand");
    if (x->owner && object_getmethod(x->owner, update)) {
        int32_t handled = 0;
        void *answer = object_method(x->owner, update, command, &handled);
        if (handled) return answer;
    }
    return as_enabled(object_commandenabled(x, command) != 0);
}

// "vis": the window where its title's was, in front, the text taking the keys.
void jed_vis(t_jed *x) noexcept
{
    if (!x->window) return;
    jed_restorerect(x);
    x->window->setVisible(true);
    x->window->toFront(true);
    x->window->focusEditor();
    x->visible = 1;
}

void jed_invis(t_jed *x) noexcept
{
    if (!x->window || !x->visible) return;
    x->window->setVisible(false);
    x->visible = 0;
}

// "visible": nonzero shows the window, zero hides it.
t_zol_err jed_setvisible(t_jed *x, void *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    if (atom_getlong(av)) jed_vis(x);
    else jed_invis(x);
    return ZOL_ERR_GENERIC;
}

// "gettext" (out pointer): the whole text in a new zeroed block the caller frees.
t_atom_long jed_gettextmessage(t_jed *x, char **out) noexcept
{
    if (!out || !x->text) return -1;
    const char *text = jed_gettext(&x->ob);
    const size_t length = std::strlen(text);
    *out = sysmem_newptrclear(static_cast<t_ptr_size>(length + 1));
    if (!*out) return -1;
    std::memcpy(*out, text, length);
    return 0;
}

// "normalize": every CR LF and lone CR becomes LF.
void jed_normalize(t_jed *x) noexcept
{
    try {
        if (x->window) x->window->getFrame().getTextEditor().normaliseLineEndings();
        else
            *x->text = juce::String::fromUTF8(x->text->c_str())
                           .replace("\r\n", "\n")
                           .replace("\r", "\n")
                           .toStdString();
    } catch (...) {
        // Out of memory: the breaks stay as they were.
    }
}

// "errorstatuschanged": the status line shows the owner's new status.
void jed_errorstatuschanged(t_jed *x) noexcept
{
    if (x->window) x->window->getFrame().getLineComponent().repaint();
}

// "getcomponent": the window's content, null without a window. The answer is the result, as
// the window layer asks every owner for its content.
void *jed_getcomponent(t_jed *x) noexcept
{
    return x->window ? &x->window->getFrame() : nullptr;
}

// "wclose": the window closes as its close button closes it, unsaved text asked about.
void jed_wclose(t_jed *x) noexcept
{
    if (jed_mayclose(x)) object_free(&x->ob);
}

// "close": the place is kept under the title as the editor goes.
void jed_close(t_jed *x) noexcept
{
    object_free(&x->ob);
}

// "seterror" (a dictionary first) marks a line from a copy of the record, which is kept, so a
// frame made anew for another syntax is marked again; "clearerrors" takes every mark and
// record away.
void jed_seterror(t_jed *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_obj) return;
    auto *given = static_cast<t_dictionary *>(atom_getobj(av));
    if (!given || object_isnogood(given) || object_classname(given) != gensym("dictionary"))
        return;
    t_dictionary *record = dictionary_clone(given);
    if (!record) return;
    try {
        if (x->window) x->window->getFrame().getTextEditor().getAnnotationComponent().addError(record);
    } catch (...) {
        // Out of memory: the line stays unmarked.
    }
    if (!x->errors || linklist_append(x->errors, record) < 0) object_free(record);
}

void jed_clearerrors(t_jed *x, t_symbol *, int32_t, t_atom *) noexcept
{
    if (x->window) x->window->getFrame().getTextEditor().getAnnotationComponent().clearErrors();
    if (x->errors) object_free(x->errors);
    x->errors = linklist_new();
}

t_class *editor_class()
{
    if (jed_class) return jed_class;
    t_class *c = class_new("jed", nullptr, as_method(jed_free), sizeof(t_jed), nullptr, 0, 0);
    if (!c) return nullptr;
    class_addmethod(c, as_method(jed_inserttext), "inserttext", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_settext), "settext", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_filename), "filename", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_getpath), "getpath", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_saveto), "saveto", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_getdefext), "getdefext", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_getdeftype), "getdeftype", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_gettypelist), "gettypelist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_updatecommand), "updatecommand", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_fontinfochanged), "fontinfochanged", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(jed_vis), "vis", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(jed_invis), "invis", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(jed_gettextmessage), "gettext", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_normalize), "normalize", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(jed_errorstatuschanged), "errorstatuschanged", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(jed_getcomponent), "getcomponent", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_close), "close", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(jed_wclose), "wclose", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(jed_seterror), "seterror", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(jed_clearerrors), "clearerrors", ZOL_ARG_GIMME, 0);
    // Menus and keys send the commands with plain atoms, code with a result atom as well.
    for (const JedCommand &k : jed_commands) {
        class_addcommand(c, as_method(k.run), as_method(k.enabled), as_method(jed_dispatch),
                         k.name);
        class_addmethod(c, as_method(jed_dispatch), k.name, ZOL_ARG_GIMME, 0);
    }
    class_addmethod(c, as_method(jed_okclose), "okclose", ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(jed_closeall), "closeall");
    class_addmethod(c, as_method(jed_selectline), "selectline", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(jed_scroll), "scroll", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(jed_finddone), "finddoneclicked", ZOL_ARG_NOTHING);
    for (const char *name : {"findnextclicked", "findreturnkeypressed"})
        class_addmethod(c, as_method(jed_findnext), name, ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(jed_findprev), "findprevclicked", ZOL_ARG_NOTHING);
    // The find bar tells of these as well; the editor has nothing to do for them.
    for (const char *name : {"findselectallclicked", "findtextchanged", "findresults1clicked",
                             "findresults2clicked"})
        class_addmethod(c, as_method(jed_findignored), name, ZOL_ARG_NOTHING);
    class_addattr(c, attr_offset_new("title", gensym("symbol"), 0, nullptr,
                                     as_method(jed_settitle), offsetof(t_jed, title)));
    class_addattr(c, attr_offset_new("filename", gensym("symbol"), 0, nullptr,
                                     as_method(jed_setfilenameattr), offsetof(t_jed, filename)));
    class_addattr(c, attr_offset_new("syntax", gensym("symbol"), 0, as_method(jed_getsyntax),
                                     nullptr, offsetof(t_jed, syntax)));
    class_addattr(c, attr_offset_new("dirty", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jed, dirty)));
    class_addattr(c, attr_offset_new("scratch", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jed, scratch)));
    class_addattr(c, attr_offset_new("visible", gensym("char"), 0, nullptr,
                                     as_method(jed_setvisible), offsetof(t_jed, visible)));
    class_addattr(c, attr_offset_new("listwindow", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jed, visible)));
    class_addattr(c, attr_offset_array_new("rect", gensym("float64"), 4, 0,
                                           as_method(jed_rect_get<jed_getrectangle>),
                                           as_method(jed_rect_set<jed_setrectangle>), 0,
                                           offsetof(t_jed, rect)));
    class_addattr(c, attr_offset_array_new("windowrect", gensym("float64"), 4, 0,
                                           as_method(jed_rect_get<jed_getwindowrectangle>),
                                           as_method(jed_rect_set<jed_setwindowrectangle>), 0,
                                           offsetof(t_jed, rect)));
    class_addattr(c, attr_offset_new("fontname", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(t_jed, fontname)));
    class_addattr(c, attr_offset_new("fontsize", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(t_jed, fontsize)));
    class_addattr(c, attr_offset_new("fontface", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_jed, fontface)));
    preferences_define("jed_fontname", "symbol", "Text Editor Font", "font", "Font", 0,
                       as_method(jed_pref_getfontname), as_method(jed_pref_setfontname), 0);
    preferences_define("jed_fontsize", "float64", "Text Editor Font Size", nullptr, "Font", 0,
                       as_method(jed_pref_getfontsize), as_method(jed_pref_setfontsize), 0);
    class_register(gensym("nobox"), c);
    jed_class = c;
    return c;
}

}  // namespace

t_object *jed_new(t_object *owner, int32_t flags) noexcept
{
    t_class *c = editor_class();
    if (!c) return nullptr;
    auto *x = static_cast<t_jed *>(object_alloc(c));
    if (!x) return nullptr;
    // Known by a name of its own in "nobox", as every window's object is.
    x = static_cast<t_jed *>(object_register(gensym("nobox"), symbol_unique(), x));
    if (!x) return nullptr;
    x->owner = owner;
    x->filename = x->title = gensym("");
    const double rect[4] = {0, 0, 640, 480};
    std::copy(rect, rect + 4, x->rect);
    x->fontname = jed_fontname_now();
    x->fontsize = jed_fontsize_pref;
    x->errors = linklist_new();
    try {
        x->text = new std::string;
        if (can_show_window()) {
            // Bit 0 of the flags: made hidden, shown by "vis" later.
            const bool show = (flags & 1) == 0;
            x->window = new EditorWindow(x, show);
            x->visible = show ? 1 : 0;
            windowed().push_back(x);
        } else {
            windowless().push_back(x);
        }
    } catch (...) {
        object_free(&x->ob);
        return nullptr;
    }
    jed_applyfont(x);
    return &x->ob;
}

const char *jed_gettext(t_object *editor) noexcept
{
    auto *x = reinterpret_cast<t_jed *>(editor);
    if (!x || !x->text) return "";
    try {
        if (x->window) *x->text = x->window->text();
    } catch (...) {
    }
    return x->text->c_str();
}

int32_t jed_haswindow(t_object *editor) noexcept
{
    auto *x = reinterpret_cast<t_jed *>(editor);
    return x && x->window ? 1 : 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* The text editor object and its window. The class is registered when the first editor is
   made. Editors without a window are kept in a list, so nothing made is lost; a windowed one
   is freed by its window's close button. */
#include "ui/widgets/jed_internal.h"

#include <algorithm>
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
#include "zol_attr.h"
#include "zol_charset.h"
#include "zol_compression.h"
#include "zol_post.h"
#include "zol_sysmem.h"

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
} t_jed;

t_class *jed_class = nullptr;

// Never destroyed, so the editors it holds stay reachable up to the process's very end.
std::vector<t_jed *> &windowless()
{
    static auto *all = new std::vector<t_jed *>;
    return *all;
}

juce::Colour editor_window_background()
{
    return jcolor_themecolour("texteditor_window_background", juce::Colours::white);
}

// Windows still open when the toolkit shuts down are deleted by it; their editors then stay.
// The content is the code editor frame, made for the editor's syntax and made anew when the
// syntax changes.
class EditorWindow : public juce::DocumentWindow, private juce::DeletedAtShutdown {
public:
    explicit EditorWindow(t_jed *owner)
        : juce::DocumentWindow("Untitled", editor_window_background(),
                               juce::DocumentWindow::allButtons),
          owner(owner), themeWatch([this] { setBackgroundColour(editor_window_background()); })
    {
        setUsingNativeTitleBar(true);
        setResizable(true, false);
        makeFrame(640, 480);
        centreWithSize(getWidth(), getHeight());
        setVisible(true);
    }
    ~EditorWindow() override
    {
        if (owner->window == this) owner->window = nullptr;
        clearContentComponent();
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
    }
    JedFrameComponent &getFrame() { return *frame; }

    // Freeing the owner deletes this window, so it happens after the click is handled.
    void closeButtonPressed() override
    {
        juce::Component::SafePointer<EditorWindow> self(this);
        juce::MessageManager::callAsync([self] {
            if (self) object_free(&self->owner->ob);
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

void jed_free(t_jed *x) noexcept
{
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
    auto &list = windowless();
    list.erase(std::remove(list.begin(), list.end(), x), list.end());
    EditorWindow *window = x->window;
    x->window = nullptr;
    delete window;
    delete x->text;
    x->text = nullptr;
}

t_zol_err jed_settitle(t_jed *x, void *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) return ZOL_ERR_GENERIC;
    x->title = atom_getsym(av);
    try {
        if (x->window) x->window->setName(juce::String::fromUTF8(x->title->s_name));
    } catch (...) {
        // Out of memory: the window keeps its title.
    }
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
        object_error(&x->ob, "invalid text data, could not display in editor window");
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
void jed_filename(t_jed *x, const char *name, t_atom_long path) noexcept
{
    if (!name) return;
    x->filename = gensym(name);
    x->path = static_cast<int16_t>(path);
    object_attr_setsym(x, gensym("title"), x->filename);
    try {
        if (x->window) x->window->syntaxChanged();
    } catch (...) {
        // Out of memory: the editor keeps its colouring.
    }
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
    t_symbol *syntax = x->filename ? syntax_of_filename(x->filename->s_name) : x->syntax;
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

void jed_finddone(t_jed *x) noexcept
{
    if (x->window) x->window->getFrame().showFindBar(false);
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
        const int16_t failed = path_savefile(name, static_cast<int16_t>(path), *h, length, 1, &step);
        if (failed == 0) saved = true;
        else if (step == PATH_SAVE_CREATE || step == 0)
            object_error(&x->ob, "%s: error %d creating file", name, -1);
        else
            object_error(&x->ob, "%s: error %d writing file", name, static_cast<int>(failed));
    }
    sysmem_freehandle(h);
    if (!saved) return -1;
    jed_filename(x, name, path);
    object_attr_setchar(x, gensym("dirty"), 0);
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

// "windsave": the text goes back to its file; an editor without one has nowhere to save yet.
void jed_windsave(t_jed *x) noexcept
{
    if (x->filename && *x->filename->s_name) jed_saveto(x, x->filename->s_name, x->path);
}

t_class *editor_class()
{
    if (jed_class) return jed_class;
    t_class *c = class_new("jed", nullptr, as_method(jed_free), sizeof(t_jed), nullptr, 0, 0);
    if (!c) return nullptr;
    class_addmethod(c, as_method(jed_inserttext), "inserttext", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_paste), "paste", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(jed_settext), "settext", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_filename), "filename", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_getpath), "getpath", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_saveto), "saveto", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_windsave), "windsave", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(jed_okclose), "okclose", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jed_selectline), "selectline", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(jed_scroll), "scroll", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(jed_finddone), "finddoneclicked", ZOL_ARG_NOTHING);
    for (const char *name : {"findnextclicked", "findreturnkeypressed", "findnext"})
        class_addmethod(c, as_method(jed_findnext), name, ZOL_ARG_NOTHING);
    for (const char *name : {"findprevclicked", "findprev"})
        class_addmethod(c, as_method(jed_findprev), name, ZOL_ARG_NOTHING);
    class_addattr(c, attr_offset_new("title", gensym("symbol"), 0, nullptr,
                                     as_method(jed_settitle), offsetof(t_jed, title)));
    class_addattr(c, attr_offset_new("syntax", gensym("symbol"), 0, as_method(jed_getsyntax),
                                     nullptr, offsetof(t_jed, syntax)));
    class_addattr(c, attr_offset_new("dirty", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jed, dirty)));
    class_addattr(c, attr_offset_new("scratch", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jed, scratch)));
    class_register(gensym("nobox"), c);
    jed_class = c;
    return c;
}

}  // namespace

t_object *jed_new(t_object *owner, int32_t) noexcept
{
    t_class *c = editor_class();
    if (!c) return nullptr;
    auto *x = static_cast<t_jed *>(object_alloc(c));
    if (!x) return nullptr;
    x->owner = owner;
    try {
        x->text = new std::string;
        if (can_show_window()) x->window = new EditorWindow(x);
        else windowless().push_back(x);
    } catch (...) {
        object_free(&x->ob);
        return nullptr;
    }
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

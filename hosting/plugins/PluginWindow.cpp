// SPDX-License-Identifier: GPL-3.0-or-later
/* The plug-in's editor window, the host object's editor messages, the embeddable generic
   editor view and the adapter that reports to the owner. */
#include "hosting/plugins/PluginWindow.h"

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"

namespace {

// Shows a plug-in's editor in two ways: as a desktop window held in the wrapper's window and
// editor fields, and as a separate view object whose viewport holds a generic editor. Opening
// fills those two fields; they are emptied either by jpluginwrapper_closeeditor, which deletes the
// window, or by the close button, which has the wrapper drop its pointers before the window
// deletes itself. In the other direction, the listener object passes the instance's parameter and
// processor changes to the owner and turns the owner's time record into a JUCE play position. Both
// kinds of editor refer to the instance, so they must go before it does.
t_class *view_class = nullptr;

// Null when nothing is bound to the symbol, so callers test it before using attributes.
t_object *application() noexcept
{
    return gensym("zol")->s_thing;
}

struct t_editorview {
    t_object ob;
    juce::Viewport *viewport;
    char enablehscroll;
    char enablevscroll;
};

// The viewport is taken out of its parent first, because whoever embedded it does not own it; this
// object does.
void view_free(t_editorview *x) noexcept
{
    if (!x->viewport) return;
    if (auto *parent = x->viewport->getParentComponent()) parent->removeChildComponent(x->viewport);
    delete x->viewport;  // and the editor it shows
    x->viewport = nullptr;
}

void *view_patchercomponent(t_editorview *x, juce::Component **out) noexcept
{
    if (out) *out = x->viewport;
    return x->viewport;
}

void view_updateoffset(t_editorview *x, double px, double py) noexcept
{
    if (auto *c = x->viewport ? x->viewport->getViewedComponent() : nullptr)
        c->setTopLeftPosition(int(px), int(py));
}

// Applies both fields together, whichever attribute was set, and touches the viewport only when
// one of them differs from what it shows.
void view_scrollbars(t_editorview *x) noexcept
{
    if (!x->viewport) return;
    if (x->viewport->isVerticalScrollBarShown() != bool(x->enablevscroll) ||
        x->viewport->isHorizontalScrollBarShown() != bool(x->enablehscroll))
        x->viewport->setScrollBarsShown(x->enablevscroll, x->enablehscroll, false, false);
}

template <char t_editorview::*Field>
t_zol_err view_setscroll(t_editorview *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    // Comparing before the cast keeps a value such as 256 true; cast straight to char it would
    // become 0.
    x->*Field = char(atom_getlong(av) != 0);
    view_scrollbars(x);
    return ZOL_ERR_NONE;
}

}  // namespace

PluginWindow::PluginWindow(juce::Component *editor, t_jpluginwrapper *wrapper,
                           const juce::String &title, bool layer)
    : juce::DocumentWindow(title,
                           juce::LookAndFeel::getDefaultLookAndFeel().findColour(
                               juce::ResizableWindow::backgroundColourId),
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                           true),
      wrapper(wrapper), layer(layer)
{
    // Switching to the native title bar makes JUCE build the desktop window again, and layer is
    // already set by then for getDesktopWindowStyleFlags to read.
    setUsingNativeTitleBar(true);
    setSize(400, 300);
    // The window takes ownership of the editor and resizes itself to fit it, so 400 by 300 is only
    // a starting size.
    setContentOwned(editor, true);
    setTopLeftPosition(100, 100);
    setVisible(true);
}

PluginWindow::~PluginWindow() = default;

void PluginWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    t_object *app = application();
    // A window being torn down must not name its wrapper as active again after
    // jpluginwrapper_closeeditor has cleared that attribute.
    if (!isActiveWindow() || closing || !app) return;
    object_attr_setobj(app, gensym("activewindow"), wrapper);
    object_attr_setobj(app, gensym("activenonfloatingwindow"), wrapper);
}

int PluginWindow::getDesktopWindowStyleFlags() const
{
    int flags = juce::DocumentWindow::getDesktopWindowStyleFlags();
    return layer ? flags : flags | 0x8000;
}

void PluginWindow::closeButtonPressed()
{
    t_jpluginwrapper *w = wrapper;
    // The message goes out while the window still exists; its handler then empties the wrapper's
    // window and editor, so a later closeeditor returns early. Nothing of this object may be
    // touched after the delete.
    object_method(w, gensym("notifyclose"));
    closing = 1;
    delete this;
}

// The method is fetched and called through its real type because a float cannot go through the
// untyped message call. JUCE calls this on whatever thread changed the parameter, so the owner's
// method runs there too.
void WrapperInterface::audioProcessorParameterChanged(juce::AudioProcessor *, int index, float value)
{
    using Changed = void (*)(t_object *, t_atom_long, float);
    if (method m = owner ? object_getmethod(owner, gensym("parameterchanged")) : nullptr)
        as_function<Changed>(m)(owner, index, value);
}

void WrapperInterface::audioProcessorChanged(juce::AudioProcessor *, const ChangeDetails &)
{
    if (owner) object_method(owner, gensym("processorchanged"));
}

juce::Optional<juce::AudioPlayHead::PositionInfo> WrapperInterface::getPosition() const
{
    if (!owner) return {};
    t_plugin_timeinfo *record = nullptr;
    // The owner points record at its own data; if it leaves it null, the plug-in is told that no
    // position is known.
    object_method(owner, gensym("timeupdate"), &record);
    if (!record) return {};
    PositionInfo p;
    if (record->flags & PLUGIN_TIME_TEMPO) p.setBpm(record->tempo);
    if (record->flags & PLUGIN_TIME_SIGNATURE)
        p.setTimeSignature(juce::AudioPlayHead::TimeSignature{record->numerator, record->denominator});
    p.setTimeInSeconds(0.0);
    p.setEditOriginTime(0.0);
    if (record->flags & PLUGIN_TIME_POSITION) {
        p.setPpqPosition(record->ppqposition);
        // The offset counts back from the current position: at 9.5 quarter notes with an offset of
        // 1.5, the bar began at 8.0.
        p.setPpqPositionOfLastBarStart(record->ppqposition - record->barstartoffset);
    }
    p.setFrameRate(juce::AudioPlayHead::FrameRate());
    if (record->flags & PLUGIN_TIME_PLAYING) p.setIsPlaying(true);
    p.setIsRecording(false);
    return p;
}

void *jpluginwrapper_openeditor(t_jpluginwrapper *x, void *, t_atom_long px, t_atom_long py) noexcept
{
    if (!x->instance) return nullptr;
    try {
        if (!x->window) {
            juce::Component *editor = x->instance->createEditorIfNeeded();
            if (!editor) editor = new juce::GenericAudioProcessorEditor(*x->instance);
            bool layer = x->owner && object_attr_getchar(x->owner, gensym("viewwantslayer")) != 0;
            x->window = new PluginWindow(editor, x, x->instance->getName(), layer);
            x->editor = editor;
            // A new window opened with 0, 0 stays at the constructor's 100, 100. For a window
            // already open, 0, 0 only brings it to the front, while 0, 40 also moves it.
            if (px == 0 && py == 0) return nullptr;
        }
        x->window->toFront(true);
        if (px || py) x->window->setTopLeftPosition(int(px), int(py));
    } catch (...) {
    }
    return nullptr;
}

void jpluginwrapper_closeeditor(t_jpluginwrapper *x) noexcept
{
    if (!x->window) return;
    t_object *app = application();
    if (app && object_attr_getobj(app, gensym("activewindow")) == x)
        object_attr_setobj(app, gensym("activewindow"), nullptr);
    PluginWindow *w = x->window;
    w->closing = 1;
    w->setVisible(false);
    // Both fields are emptied before the delete, so code reached from the window's destructor
    // finds no window on the wrapper.
    x->editor = nullptr;
    x->window = nullptr;
    delete w;
}

void jpluginwrapper_notifyclose(t_jpluginwrapper *x) noexcept
{
    // Listeners are told first, while the window's bounds can still be read through the wrapper.
    object_notify(x, gensym("windowclosing"), nullptr);
    x->window = nullptr;  // the window deletes itself
    x->editor = nullptr;
}

void *jpluginwrapper_geteditor(t_jpluginwrapper *x) noexcept
{
    if (!x->instance || !view_class) return nullptr;
    auto *v = static_cast<t_editorview *>(object_alloc(view_class));
    if (!v) return nullptr;
    try {
        v->viewport = new juce::Viewport();
        // The viewport owns this editor, which is separate from the one in the window and keeps a
        // reference to the instance: the view must be freed before the wrapper.
        v->viewport->setViewedComponent(new juce::GenericAudioProcessorEditor(*x->instance), true);
    } catch (...) {
        object_free(v);
        return nullptr;
    }
    return v;
}

void jpluginwrapper_windowrect(t_jpluginwrapper *x, double *rect) noexcept
{
    juce::Rectangle<int> r = x->window ? x->window->getBounds() : juce::Rectangle<int>();
    // Used with no window or one collapsed in both directions: 1 by 1 gives 500 by 200, but 1 by
    // 300 is reported as it is.
    if (r.getWidth() <= 1 && r.getHeight() <= 1) r = {0, 0, 500, 200};
    rect[0] = r.getX();
    rect[1] = r.getY();
    rect[2] = r.getWidth();
    rect[3] = r.getHeight();
}

void jpluginwrapper_editorview_initclass(void) noexcept
{
    if (view_class) return;
    t_class *c = class_new("jpluginwrapper_editorview", nullptr, as_method(view_free),
                           sizeof(t_editorview), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(view_patchercomponent), "patchercomponent");
    class_addcodemethod(c, as_method(view_updateoffset), "updateoffset");
    for (auto [name, set] : {std::pair{"enablehscroll", as_method(view_setscroll<&t_editorview::enablehscroll>)},
                             {"enablevscroll", as_method(view_setscroll<&t_editorview::enablevscroll>)}}) {
        size_t offset = std::string_view(name) == "enablehscroll" ? offsetof(t_editorview, enablehscroll)
                                                                  : offsetof(t_editorview, enablevscroll);
        if (t_object *a = attr_offset_new(name, gensym("char"), 0, nullptr, set, int32_t(offset)))
            class_addattr(c, a);
    }
    class_register(gensym("nobox"), c);
    // Set last, so jpluginwrapper_geteditor answers null until the class is complete.
    view_class = c;
}

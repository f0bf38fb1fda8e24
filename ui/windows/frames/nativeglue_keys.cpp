// SPDX-License-Identifier: GPL-3.0-or-later
/* Shortcut keys of the menus: a key listener that follows the keyboard focus, so that a key
   pressed in a window with glue is looked up in the menus' shortcut table before the focused
   component handles it. The key is used when it names a command whose item is not greyed
   (after the menu's refresh) or a command without item; otherwise, and in every window
   without glue, the key goes where the toolkit sends it. Main thread. */
#include <cctype>

#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/keys/accelerators_internal.h"
#include "ui/windows/frames/nativeglue_internal.h"

namespace {

ZolTopLevelWindow *glued_window_of(juce::Component *c)
{
    auto *w = c ? dynamic_cast<ZolTopLevelWindow *>(c->getTopLevelComponent()) : nullptr;
    return nativeglue_installed(w) ? w : nullptr;
}

class FocusFollower : public juce::FocusChangeListener, public juce::KeyListener {
public:
    void globalFocusChanged(juce::Component *focused) override
    {
        if (focused != target.getComponent()) {
            if (juce::Component *old = target.getComponent()) old->removeKeyListener(this);
            target = nullptr;
            if (focused && glued_window_of(focused) && focused != focused->getTopLevelComponent()) {
                focused->addKeyListener(this);
                target = focused;
            }
        }
        nativeglue_checkactivation();
    }

    bool keyPressed(const juce::KeyPress &key, juce::Component *origin) override
    {
        // The window's own listener leaves keys the focused component's was asked about.
        juce::Component *inner = target.getComponent();
        if (inner && origin != inner && origin->isParentOf(inner)) return false;
        return nativeglue_translatekey(origin, key);
    }

    juce::Component::SafePointer<juce::Component> target;
};

FocusFollower &follower()
{
    static auto *f = new FocusFollower;  // outlives quit-time callers
    return *f;
}

}  // namespace

void nativeglue_follow(bool on) noexcept
{
    FocusFollower &f = follower();
    if (on) {
        juce::Desktop::getInstance().addFocusChangeListener(&f);
        return;
    }
    juce::Desktop::getInstance().removeFocusChangeListener(&f);
    if (juce::Component *old = f.target.getComponent()) old->removeKeyListener(&f);
    f.target = nullptr;
}

void nativeglue_windowkeys(ZolTopLevelWindow *window, bool on) noexcept
{
    if (!window) return;
    if (on) window->addKeyListener(&follower());
    else window->removeKeyListener(&follower());
}

juce::Component *nativeglue_keytarget(void) noexcept
{
    return follower().target.getComponent();
}

int32_t nativeglue_accelerator(const juce::KeyPress &key) noexcept
{
    int32_t count = 0;
    const t_jaccelerator *table = accelerators_get(&count);
    if (!table || count <= 0) return 0;
    int code = key.getKeyCode();
    if (code > 0 && code < 128) code = std::tolower(code);
    const juce::ModifierKeys mods = key.getModifiers();
    int32_t flags = JACCEL_VIRTKEY;
    if (mods.isShiftDown()) flags |= JACCEL_SHIFT;
    if (mods.isCtrlDown()) flags |= JACCEL_CONTROL;
    if (mods.isAltDown()) flags |= JACCEL_ALT;
    for (int32_t i = 0; i < count; ++i)
        if (table[i].key == code && table[i].flags == flags) return table[i].id;
    return 0;
}

bool nativeglue_translatekey(juce::Component *focused, const juce::KeyPress &key) noexcept
{
    ZolTopLevelWindow *w = glued_window_of(focused);
    if (!w) return false;
    int32_t id = nativeglue_accelerator(key);
    if (id == 0) return false;
    return jwind_windowproc(w->getWindowObject(), JWND_ACCELERATOR, id) != 0;
}

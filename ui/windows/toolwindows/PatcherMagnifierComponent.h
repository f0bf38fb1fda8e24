// SPDX-License-Identifier: GPL-3.0-or-later
/* The magnifier: a floating round lens that shows, at twice the size, a second live view of
   the patcher under the pointer or under the lens. The "magnifier" object holds the two views
   and hears both; its component is the lens window, which finds its target canvas, makes and
   places the lens view, copies the view settings the two share, and carries the settings
   button whose menu picks what is magnified. Main thread. */
#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/widgets/ClippedToPathComponent.h"
#include "zol_jpopupmenu.h"
#include "zol_object.h"

class PatcherComponent;

class ZOL_INTERNAL SettingsButtonComponentListener {
public:
    virtual ~SettingsButtonComponentListener() = default;
    virtual void settingsButtonPressed() = 0;
};

/* The small triangle in the lens's lower-right corner; a press opens the settings menu. */
class ZOL_INTERNAL SettingsButtonComponent : public juce::Component {
public:
    explicit SettingsButtonComponent(SettingsButtonComponentListener &listener);
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;

private:
    SettingsButtonComponentListener &listener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsButtonComponent)
};

class ZOL_INTERNAL PatcherMagnifierComponent : public juce::Component,
                                               public SettingsButtonComponentListener {
public:
    enum Mode { underCursor = 1, underCursorWithAlt = 2, underMagnifier = 3 };

    explicit PatcherMagnifierComponent(t_object *magnifier);
    ~PatcherMagnifierComponent() override;

    /* Shows the window when it is not on the desktop, hides it otherwise. */
    void toggle();
    void show();
    void hide();
    /* Ends the magnification: both views are forgotten, the lens view freed, no target. */
    void release();
    /* Copies attribute name from the view that changed to the other, when both exist and name
       is one the two share; a copy does not come back. */
    void mirror(t_object *changed, t_symbol *name);
    static bool isMirrored(t_symbol *name);

    /* Magnifies the canvas under the screen point, when one may be magnified. */
    void retarget(juce::Point<int> screen);
    /* The point the mode magnifies: the lens centre, or the mouse (in mode 2 only with Alt). */
    std::optional<juce::Point<int>> modePoint() const;
    int getMode() const { return mode; }
    /* A new mode retargets at once. */
    void setMode(int newMode);

    PatcherComponent *getTargetCanvas() const;
    t_object *getSourceView() const;
    t_object *getLensView() const;
    SettingsButtonComponent &getSettingsButton() { return settingsButton; }
    bool isMenuOpen() const { return menuOpen; }

    void paint(juce::Graphics &g) override;
    void resized() override;
    bool hitTest(int x, int y) override;
    void settingsButtonPressed() override;

private:
    // Hears every component's mouse events while the lens shows.
    class GlobalMouse : public juce::MouseListener {
    public:
        explicit GlobalMouse(PatcherMagnifierComponent &m) : magnifier(m) {}
        void mouseMove(const juce::MouseEvent &e) override;
        void mouseDown(const juce::MouseEvent &e) override;
        void mouseDrag(const juce::MouseEvent &e) override;

    private:
        PatcherMagnifierComponent &magnifier;
    };

    bool onLens(juce::Point<float> local) const;
    void moved(const juce::MouseEvent &e);
    void attachLensView(PatcherComponent *canvas, t_object *sourceView);
    void place(juce::Point<int> screen);

    t_object *owner;
    int mode = underCursor;
    SettingsButtonComponent settingsButton{*this};
    ClippedToPathComponent clip;
    float ringThickness = 5.0f;
    juce::Path lensPath, cornerPath;
    juce::Point<int> dragStart;  // the window's top-left at the press
    juce::Component::SafePointer<juce::Component> target;  // a PatcherComponent
    bool dragIgnored = true;
    bool menuOpen = false;
    bool mirroring = false;
    GlobalMouse globalMouse{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PatcherMagnifierComponent)
};

/* Registers the "magnifier" class ("nobox") and the quit task that frees the shared one. */
ZOL_INTERNAL void magnifier_initclass(void) noexcept;
/* The process's one magnifier, made on first use. */
ZOL_INTERNAL t_object *magnifier_shared(void) noexcept;
ZOL_INTERNAL PatcherMagnifierComponent *magnifier_component(t_object *x) noexcept;
/* Forgets where the window was last hidden, as at the start of the process. */
ZOL_INTERNAL void magnifier_forgetplace(void) noexcept;
/* The mode menu with mode ticked; the caller destroys it with jpopupmenu_destroy. */
ZOL_INTERNAL t_jpopupmenu *magnifier_modemenu(int mode) noexcept;

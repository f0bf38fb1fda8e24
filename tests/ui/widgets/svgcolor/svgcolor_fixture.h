// SPDX-License-Identifier: GPL-3.0-or-later
/* What the SVG colour box tests share: SVG files in a folder of the test's own made the
   default path (each test its own names, since the SVG cache keeps what it read), a real
   patcher view whose canvas is on screen, "svgcolor" boxes made from their box dictionary with
   their components in that view, the colours a component shows left and right of its middle,
   and a listener that records what the box tells its clients. */
#pragma once

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/path_ids.h"
#include "support/patcher_new.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/widgets/svgcolor/SvgButtonComponent.h"
#include "ui/widgets/svgcolor/svgcolor.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_patcher.h"
#include "zol_path.h"

namespace svgcolor_fixture {

// A square picture: black on the left half, white on the right.
inline std::string halves_svg(const char *left = "#000000", const char *right = "#ffffff")
{
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)") +
           R"(<rect x="0" y="0" width="50" height="100" fill=")" + left + R"("/>)" +
           R"(<rect x="50" y="0" width="50" height="100" fill=")" + right + R"("/></svg>)";
}

// Records the names of the notifications a box sends its clients.
struct Listener {
    t_object ob;
    std::vector<std::string> *heard;
};

inline void *listener_notify(Listener *x, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    if (x->heard && msg) x->heard->push_back(msg->s_name);
    return nullptr;
}

inline t_class *listener_class()
{
    static t_class *c = test_class_new("zp_svgcolor_listener", sizeof(Listener), [](t_class *k) {
        class_addmethod(k, as_method(listener_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

// The four doubles of a colour list.
inline std::vector<double> rgba(double r, double g, double b, double a)
{
    return {r, g, b, a};
}

class SvgColorTest : public testing::Test {
protected:
    void SetUp() override
    {
        fileformat_add(gensym(".svg"), gensym("svg"), 0, gensym("SVG image"), gensym("image"));
        path_setdefault_plain(id_of(folder.path()));
        svgcolor_initclass();
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        t_atom a[2];
        atom_setobj(&a[0], patcher);
        atom_setsym(&a[1], gensym(""));
        view = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
        ASSERT_NE(nullptr, view);
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        top = canvas->getTopLevelComponent();
        if (!top->isOnDesktop()) {
            top->addToDesktop(0);
            ownsWindow = true;
        }
        top->setBounds(100, 100, 500, 400);
        if (top != canvas) canvas->setBounds(top->getLocalBounds());
        top->setVisible(true);
        canvas->setVisible(true);
        object_attr_setlong(view, gensym("locked"), 1);
        listener = static_cast<Listener *>(object_alloc(listener_class()));
        listener->heard = &heard;
    }
    void TearDown() override
    {
        for (t_object *b : attached) object_detach_byptr(listener, b);
        if (listener) object_free(listener);
        if (ownsWindow && top) top->removeFromDesktop();
        if (view) object_free(view);
        view = nullptr;
        if (patcher) object_free(patcher);
        patcher = nullptr;
    }
    // A file of this test's own name holding text; its name.
    std::string file(const std::string &text)
    {
        static int count = 0;
        const std::string name = "svgcolor-" + std::to_string(++count) + ".svg";
        write_file(folder.path() + "/" + name, text);
        return name;
    }
    // A box at (20, 20), 100 by 100, of the attribute text given, with its component here.
    t_object *box(const std::string &attributes = "")
    {
        const std::string text =
            "@zolclass svgcolor @patching_rect 20. 20. 100. 100. " + attributes;
        t_object *b = newobject_strformat(patcher, "%s", text.c_str());
        if (!b) return nullptr;
        if (!canvas->findBoxComponent(b)) canvas->addBoxComponent(b);
        if (BoxComponent *c = canvas->findBoxComponent(b)) c->updateBounds();
        return b;
    }
    SvgButtonComponent *component(t_object *b) { return svgcolor_component(b, view); }
    void listen(t_object *b)
    {
        object_attach_byptr_register(listener, b, gensym("box"));
        attached.push_back(b);
    }
    static void send(t_object *b, const char *text)
    {
        object_method_parse(b, gensym(text_selector(text).c_str()), text_arguments(text).c_str(),
                            nullptr);
    }
    // The colours the component shows a quarter and three quarters across, half way down.
    static std::pair<juce::Colour, juce::Colour> shown(SvgButtonComponent *c)
    {
        const juce::Image image = c->createComponentSnapshot(c->getLocalBounds());
        const int side = std::min(c->getWidth(), c->getHeight());
        return {image.getPixelAt(side / 4, side / 2), image.getPixelAt(side * 3 / 4, side / 2)};
    }
    static std::vector<std::vector<double>> targets(t_object *b, int index)
    {
        int32_t count = -1;
        double sources[32], targets[32];
        object_method(b, gensym("getremap"), reinterpret_cast<void *>(t_ptr_int(index)), &count,
                      sources, targets);
        std::vector<std::vector<double>> out;
        for (int32_t i = 0; i < count; ++i)
            out.push_back({targets[4 * i], targets[4 * i + 1], targets[4 * i + 2],
                           targets[4 * i + 3]});
        return out;
    }
    static std::vector<std::vector<double>> sources(t_object *b, int index)
    {
        int32_t count = -1;
        double from[32], to[32];
        object_method(b, gensym("getremap"), reinterpret_cast<void *>(t_ptr_int(index)), &count,
                      from, to);
        std::vector<std::vector<double>> out;
        for (int32_t i = 0; i < count; ++i)
            out.push_back({from[4 * i], from[4 * i + 1], from[4 * i + 2], from[4 * i + 3]});
        return out;
    }
    // Mouse events on the component at its middle: still, or dragged since the press.
    static juce::MouseEvent at_middle(juce::Component *c, bool down, bool dragged)
    {
        const juce::Point<float> middle = c->getLocalBounds().getCentre().toFloat();
        const juce::Time now = juce::Time::getCurrentTime();
        return gui_events::mouse_event(
            c, dragged ? middle + juce::Point<float>(12.0f, 0.0f) : middle,
            down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)
                 : juce::ModifierKeys(),
            1.0f, now, middle, now, 1, dragged);
    }

    juce::ScopedJuceInitialiser_GUI toolkit;
    TempFolder folder;
    t_object *patcher = nullptr;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    juce::Component *top = nullptr;
    bool ownsWindow = false;
    Listener *listener = nullptr;
    std::vector<std::string> heard;
    std::vector<t_object *> attached;

private:
    static std::string text_selector(const std::string &text)
    {
        return text.substr(0, text.find(' '));
    }
    static std::string text_arguments(const std::string &text)
    {
        const size_t space = text.find(' ');
        return space == std::string::npos ? "" : text.substr(space + 1);
    }
};

// Colours as the components show them, within rounding.
inline bool near_colour(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) <= 2 && std::abs(a.getGreen() - b.getGreen()) <= 2 &&
           std::abs(a.getBlue() - b.getBlue()) <= 2 && std::abs(a.getAlpha() - b.getAlpha()) <= 2;
}

}  // namespace svgcolor_fixture

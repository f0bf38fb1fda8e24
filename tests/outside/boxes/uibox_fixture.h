// SPDX-License-Identifier: GPL-3.0-or-later
/* What the tests of the small user-interface boxes share: patchers built from document text
   (boxes by id, cords between them), a listener on a box's outlet, a real patcher view whose
   canvas is on screen with the boxes' components, toolkit mouse events and keys on a box in
   that view, snapshots of a box's component, and a save of a patcher to a file read back as a
   new patcher. */
#pragma once

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/gui/mouse_events.h"
#include "support/message_fixture.h"
#include "support/temp_folder.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_path.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace uibox_fixture {

/* One box of a document: its id, its class and the rest of its entry as JSON members. */
struct BoxText {
    std::string id, zolclass, members;
};

/* A patcher document's text: the boxes, each at its own place, and cords "a 0 b 0". */
inline std::string document(const std::vector<BoxText> &boxes,
                            const std::vector<std::string> &cords = {})
{
    std::ostringstream out;
    out << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1}, "boxes": [)";
    int row = 0;
    for (const BoxText &b : boxes) {
        out << (row ? "," : "") << R"({"box": {"id": ")" << b.id << R"(", "zolclass": ")"
            << b.zolclass << R"(", "patching_rect": [20.0, )" << 20 + 40 * row
            << ".0, 100.0, 22.0]" << (b.members.empty() ? "" : ", ") << b.members << "}}";
        ++row;
    }
    out << R"(], "lines": [)";
    row = 0;
    for (const std::string &cord : cords) {
        std::istringstream words(cord);
        std::string from, to;
        int outlet = 0, inlet = 0;
        words >> from >> outlet >> to >> inlet;
        out << (row++ ? "," : "") << R"({"patchline": {"source": [")" << from << "\", "
            << outlet << R"(], "destination": [")" << to << "\", " << inlet << "]}}";
    }
    out << "]}}";
    return out.str();
}

/* The text of a file, whole. */
inline std::string file_text(const std::string &name)
{
    std::ifstream in(name);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class UIBoxTest : public patcher_fixture::PatcherTest {
protected:
    t_object *box(t_object *patcher, const char *id)
    {
        return jpatcher_getboxfromid(patcher, gensym(id));
    }
    /* Saves the patcher to a file of a fresh folder and makes a new patcher of that file. */
    t_object *saved_and_read(t_object *patcher)
    {
        const int16_t path = path_folderid(folder.path().c_str(), 0);
        if (jpatcher_saveto(patcher, nullptr, "saved.zolpat", path) != ZOL_ERR_NONE)
            return nullptr;
        savedText = file_text(folder.at("saved.zolpat"));
        return from_text(savedText);
    }
    /* The box's entry in the saved text's "boxes", by id. */
    std::string saved_value(const char *id, const char *key)
    {
        patcher_fixture::Dict d(dictionary_fromjsontext(savedText.c_str()));
        t_dictionary *patcher = d ? patcher_fixture::inner(d.get(), "patcher") : nullptr;
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (!patcher || dictionary_getatoms(patcher, gensym("boxes"), &ac, &av) != ZOL_ERR_NONE)
            return "<no boxes>";
        for (int32_t i = 0; i < ac; ++i) {
            auto *entry = static_cast<t_dictionary *>(atom_getobj(&av[i]));
            t_dictionary *b = entry ? patcher_fixture::inner(entry, "box") : nullptr;
            t_symbol *found = nullptr;
            if (!b || dictionary_getsym(b, gensym("id"), &found) != ZOL_ERR_NONE ||
                found != gensym(id))
                continue;
            if (!dictionary_hasentry(b, gensym(key))) return "<none>";
            const char *written = nullptr;
            if (dictionary_entryisstring(b, gensym(key)) &&
                dictionary_getstring(b, gensym(key), &written) == ZOL_ERR_NONE)
                return written ? written : "";
            t_atom_long textsize = 0;
            char *text = nullptr;
            if (dictionary_getatoms(b, gensym(key), &ac, &av) != ZOL_ERR_NONE) return "<bad>";
            atom_gettext(ac, av, &textsize, &text, 0);
            std::string got = text ? text : "";
            if (text) sysmem_freeptr(text);
            return got;
        }
        return "<no such box>";
    }
    TempFolder folder;
    std::string savedText;
};

/* A real patcher view of a patcher, on screen, with a component for each box. */
class UIBoxViewTest : public UIBoxTest {
protected:
    void SetUp() override
    {
        UIBoxTest::SetUp();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    }
    void TearDown() override
    {
        closeView();
        UIBoxTest::TearDown();
    }
    void show(t_object *patcher, bool locked = true)
    {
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
        for (t_object *b : patcher_fixture::boxes_of(patcher)) {
            if (!canvas->findBoxComponent(b)) canvas->addBoxComponent(b);
            if (BoxComponent *c = canvas->findBoxComponent(b)) c->updateBounds();
        }
        object_attr_setlong(view, gensym("locked"), locked ? 1 : 0);
    }
    void closeView()
    {
        if (ownsWindow && top) top->removeFromDesktop();
        ownsWindow = false;
        if (view) object_free(view);
        view = nullptr;
    }
    BoxComponent *comp(t_object *b) const { return canvas->findBoxComponent(b); }
    /* A toolkit event on the box's component at (x, y) of the box. */
    juce::MouseEvent on(t_object *b, double x, double y, juce::ModifierKeys mods, bool dragged,
                        juce::Point<float> down)
    {
        BoxComponent *c = comp(b);
        const double r = c->marginPixels();
        const juce::Point<float> at(float(x + r), float(y + r));
        clock = clock + juce::RelativeTime::seconds(1.0);
        return gui_events::mouse_event(c, at, mods, 1.0f, clock, dragged ? down : at, clock, 1,
                                       dragged);
    }
    void press(t_object *b, double x, double y)
    {
        pressedAt = {float(x + comp(b)->marginPixels()), float(y + comp(b)->marginPixels())};
        comp(b)->mouseDown(on(b, x, y, juce::ModifierKeys::leftButtonModifier, false, {}));
    }
    void dragTo(t_object *b, double x, double y)
    {
        comp(b)->mouseDrag(on(b, x, y, juce::ModifierKeys::leftButtonModifier, true, pressedAt));
    }
    void release(t_object *b, double x, double y)
    {
        comp(b)->mouseUp(on(b, x, y, {}, false, {}));
    }
    void click(t_object *b, double x = 10, double y = 10)
    {
        press(b, x, y);
        release(b, x, y);
    }
    void typeKeys(t_object *b, const std::string &keys)
    {
        for (char ch : keys) {
            const juce::KeyPress key = ch == '\r'
                                           ? juce::KeyPress(juce::KeyPress::returnKey)
                                           : juce::KeyPress(ch, juce::ModifierKeys(), ch);
            comp(b)->keyPressed(key);
        }
    }
    juce::Image shot(t_object *b)
    {
        BoxComponent *c = comp(b);
        c->invalidateLayers();
        return c->createComponentSnapshot(c->getLocalBounds());
    }
    /* The snapshot's colour at (x, y) of the box. */
    juce::Colour at(t_object *b, const juce::Image &image, int x, int y)
    {
        const int m = comp(b)->marginPixels();
        return image.getPixelAt(m + x, m + y);
    }
    /* Keeps the snapshot as a picture in the folder ZOL_BOX_SHOTS names, when it names one,
       for a person to look at. */
    static void keep(const juce::Image &image, const std::string &name)
    {
        const char *shots = std::getenv("ZOL_BOX_SHOTS");
        if (!shots || !*shots) return;
        juce::File file = juce::File(shots).getChildFile(name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    juce::Component *top = nullptr;
    bool ownsWindow = false;
    juce::Time clock = juce::Time(1000000);
    juce::Point<float> pressedAt;
};

inline bool brighter(juce::Colour a, juce::Colour b)
{
    return a.getBrightness() > b.getBrightness() + 0.05f;
}

}  // namespace uibox_fixture

// SPDX-License-Identifier: GPL-3.0-or-later
/* The About window through the receiver's "about": one instance, a locked patcher centred on
   the first display's work area with the window messages in their order, the five boxes (as
   placeholders until their classes exist, so their dictionaries are checked), the hidden cord
   from the button to the message box, and the rebuild after the window was closed. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/sysabout_internal.h"
#include "app/shell/version_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/files/jbox_save_internal.h"
#include "support/class_standin.h"
#include "support/console_capture.h"
#include "support/method_standin.h"
#include "support/patcher_new.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jdisplay.h"
#include "zol_patcheraccess.h"

namespace sysabout_test {

std::vector<std::string> window_messages;
method window_original = nullptr;

void *window_recorder(t_object *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    std::string words;
    for (int32_t i = 0; i < ac; ++i) {
        if (i) words += ' ';
        words += atom_gettype(&av[i]) == atomtype_sym ? atom_getsym(&av[i])->s_name : "?";
    }
    window_messages.push_back(words);
    return as_function<void *(*)(t_object *, t_symbol *, int32_t, t_atom *)>(window_original)(
        x, s, ac, av);
}

// Hears the patchers' "window" messages and passes them on.
class WindowMessages {
public:
    WindowMessages()
    {
        window_original = recorder.kept();
        window_messages.clear();
    }

private:
    MethodStandIn recorder{class_findbyname(gensym("nobox"), gensym("jpatcher")), "window",
                           as_method(window_recorder), ZOL_ARG_GIMME};
};

std::string text_of(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    if (dictionary_getsym(d, gensym(key), &s) == ZOL_ERR_NONE && s) return s->s_name;
    const char *text = nullptr;
    if (dictionary_getstring(d, gensym(key), &text) == ZOL_ERR_NONE && text) return text;
    return "(none)";
}

std::vector<double> numbers_of(t_dictionary *d, const char *key)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    std::vector<double> values;
    if (dictionary_getatoms(d, gensym(key), &ac, &av) == ZOL_ERR_NONE)
        for (int32_t i = 0; i < ac; ++i) values.push_back(atom_getfloat(&av[i]));
    return values;
}

t_object *first_view(t_object *patcher)
{
    return static_cast<t_object *>(
        object_method(patcher, gensym("getnthview"), reinterpret_cast<void *>(t_ptr_int{0})));
}

class SysAbout : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI gui;  // the displays, as in a windowed run
    void TearDown() override
    {
        if (t_object *patcher = sysabout_patcher()) object_free(patcher);
    }
    static void about() { typedmess(zol_receiver(), gensym("about"), 0, nullptr); }
    // The box whose patching rectangle is rect, or null.
    /* What a box says of itself: a placeholder the dictionary it keeps, a box of a class
       that exists the entry it writes of itself. */
    struct Described {
        explicit Described(t_object *box) : placeholder(jbox_placeholder_saved(box) != nullptr)
        {
            if (placeholder) {
                d = dictionary_clone(jbox_placeholder_saved(box));
            } else if ((d = dictionary_new())) {
                object_method(box, gensym("appendtodictionary"), d);
            }
        }
        Described(Described &&other) noexcept : placeholder(other.placeholder), d(other.d)
        {
            other.d = nullptr;
        }
        ~Described()
        {
            if (d) object_free(d);
        }
        bool placeholder;
        t_dictionary *d = nullptr;
    };
    /* The box of that class at the rectangle: a placeholder keeps the rectangle whole, a text
       box fits its size to its text where the rectangle puts it. */
    static t_object *box_placed(t_object *patcher, const char *zolclass,
                                const std::vector<double> &rect)
    {
        if (t_object *whole = box_at(patcher, rect)) return whole;
        for (t_object *box : boxes(patcher)) {
            t_rect r{};
            jbox_get_patching_rect(box, &r);
            if (object_classname(box) == gensym(zolclass) && !jbox_placeholder_saved(box) &&
                r.x == rect[0] && r.y == rect[1])
                return box;
        }
        return nullptr;
    }
    static t_object *box_at(t_object *patcher, const std::vector<double> &rect)
    {
        for (t_object *box : boxes(patcher)) {
            t_rect r{};
            jbox_get_patching_rect(box, &r);
            if (std::vector<double>{r.x, r.y, r.width, r.height} == rect) return box;
        }
        return nullptr;
    }
    static std::vector<t_object *> boxes(t_object *patcher)
    {
        std::vector<t_object *> found;
        for (t_object *box = jpatcher_get_firstobject(patcher); box;
             box = jbox_get_nextobject(box))
            found.push_back(box);
        return found;
    }
};

TEST_F(SysAbout, OneInstanceOwnsALockedCentredPatcher)
{
    WindowMessages heard;
    about();
    t_object *instance = sysabout_instance();
    t_object *patcher = sysabout_patcher();
    ASSERT_NE(nullptr, instance);
    ASSERT_NE(nullptr, patcher);
    EXPECT_EQ(gensym("sysabout"), object_classname(instance));

    t_rect area{};
    jmonitor_getdisplayrect(1, 0, &area);
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(patcher, gensym("defrect"), &ac, &av));
    ASSERT_EQ(4, ac);
    EXPECT_NEAR(area.x + area.width / 2 - 246, atom_getfloat(&av[0]), 1e-6);
    EXPECT_NEAR(area.y + area.height / 2 - 222, atom_getfloat(&av[1]), 1e-6);
    EXPECT_DOUBLE_EQ(492.0, atom_getfloat(&av[2]));
    EXPECT_DOUBLE_EQ(444.0, atom_getfloat(&av[3]));
    sysmem_freeptr(av);
    EXPECT_EQ(1, object_attr_getlong(patcher, gensym("locked")));
    EXPECT_EQ(1, object_attr_getlong(patcher, gensym("noedit")));
    EXPECT_EQ(gensym(""), object_attr_getsym(patcher, gensym("title")));
    // Sent before the window exists; showing it replays them to the window.
    const std::vector<std::string> sent = {"flags nozoom", "flags nominimize", "flags nogrow",
                                           "nomenu", "exec"};
    ASSERT_GE(window_messages.size(), sent.size());
    EXPECT_EQ(sent, std::vector<std::string>(window_messages.begin(),
                                             window_messages.begin() + sent.size()));
    // Shown again: the same instance and patcher, nothing built twice.
    size_t count = boxes(patcher).size();
    about();
    EXPECT_EQ(instance, sysabout_instance());
    EXPECT_EQ(patcher, sysabout_patcher());
    EXPECT_EQ(count, boxes(patcher).size());
}

TEST_F(SysAbout, TheFiveBoxesAsTheirDictionariesSayThem)
{
    about();
    t_object *patcher = sysabout_patcher();
    ASSERT_NE(nullptr, patcher);
    struct Case {
        const char *zolclass;
        std::vector<double> rect;
        std::vector<std::pair<const char *, const char *>> texts;
        std::vector<std::pair<const char *, std::vector<double>>> numbers;
    };
    const Case cases[] = {
        {"comment",
         {17, 0, 220, 12},
         {{"fontname", "Lato Regular"}},
         {{"fixwidth", {1}}, {"fontsize", {11}}, {"textcolor", {.8, .8, .8, 1}},
          {"bgcolor", {1, 1, 1, 0}}}},
        {"textbutton",
         {240, 0, 227, 20},
         {{"varname", "about_tb"},
          {"text", "Copy support information to clipboard"},
          {"fontname", "Lato Regular"}},
         {{"selectioncolor", {.55, .55, .55, 1}}, {"bgcolor", {0, 0, 0, 0}},
          {"textcolor", {.8, .8, .8, 1}}, {"color", {.96, .82, .15, 1}}}},
        {"message",
         {301, 239, 180, 32},
         {{"varname", "about_mm"}, {"text", ";zol copysupportinfotoclipboard"}},
         {{"hidden", {1}}}},
        {"comment",
         {24, 364, 464, 60},
         {{"fontname", "Lato Regular"}},
         {{"fontsize", {11}}, {"textcolor", {.8, .8, .8, 1}}}},
        {"svgcolor",
         {0, 0, 492, 444},
         {{"filename", "aboutbox.svg"}},
         {{"draggable", {0}}, {"freesize", {1}}}},
    };
    EXPECT_EQ(std::size(cases), boxes(patcher).size());
    std::vector<Described> kept;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zolclass);
        t_object *box = box_placed(patcher, c.zolclass, c.rect);
        ASSERT_NE(nullptr, box);
        kept.emplace_back(box);
        t_dictionary *d = kept.back().d;
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(c.zolclass, text_of(d, "zolclass"));
        for (const auto &[key, value] : c.texts) {
            // A made box writes its text as the text writer does: a line after a semicolon.
            std::string got = text_of(d, key);
            for (size_t at; (at = got.find(";\r\n")) != std::string::npos;) got.erase(at + 1, 2);
            EXPECT_EQ(value, got) << key;
        }
        for (const auto &[key, values] : c.numbers) {
            // A request of the layout, not a setting: a made text box has fitted its width.
            if (!kept.back().placeholder && std::string(key) == "fixwidth") continue;
            std::vector<double> got = numbers_of(d, key);
            // A setting the made box's class does not save is read from the box itself.
            if (!kept.back().placeholder && got.empty() &&
                object_attr_attr_getlong(box, gensym(key), gensym("save")) == 0) {
                got.assign(values.size(), 0.0);
                object_attr_getdouble_array(box, gensym(key), int32_t(got.size()), got.data());
            }
            ASSERT_EQ(values.size(), got.size()) << key;
            for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(values[i], got[i], 1e-9) << key;
        }
    }
    std::string line = text_of(kept[0].d, "text");
    // The one version: the release the build names, as every other version text says it.
    EXPECT_EQ(0u, line.find(std::string("Version ") + zol_releaseversion() + " (")) << line;
    ASSERT_GT(line.size(), std::strlen("(64-bit linux)"));
    EXPECT_EQ(line.size() - std::strlen("(64-bit linux)"), line.rfind("(64-bit linux)"));
    std::string notice = text_of(kept[3].d, "text");
    EXPECT_EQ(438u, notice.size());
}

// Boxes of the two classes the button and the message box will have: the button sends a bang
// out of its outlet, the message box notes what reaches its inlet.
struct WiredBox {
    t_jbox box;
    t_outlet *out;
};
t_class *button_class = nullptr;
t_class *message_class = nullptr;
std::vector<std::string> reached;  // "<varname> <text>" of the message box a bang reached

void *wired_new(t_class *c, int32_t ac, t_atom *av, bool outlet)
{
    auto *x = static_cast<WiredBox *>(object_alloc(c));
    if (!x) return nullptr;
    if (jbox_new(&x->box, ZOL_JBOX_DRAWFIRSTIN, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    if (outlet) x->out = static_cast<t_outlet *>(outlet_new(x, nullptr));
    if (ac > 1) attr_dictionary_process(x, static_cast<t_dictionary *>(atom_getobj(&av[1])));
    jbox_ready(&x->box);
    return x;
}

void *button_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    return wired_new(button_class, ac, av, true);
}

void *message_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    return wired_new(message_class, ac, av, false);
}

void wired_free(WiredBox *x) noexcept
{
    jbox_free(&x->box);
}

void message_bang(WiredBox *x) noexcept
{
    t_symbol *varname = jbox_get_varname(&x->box.b_ob);
    reached.push_back(std::string(varname ? varname->s_name : "") + " " +
                      (object_attr_getsym(x, gensym("text")) ? object_attr_getsym(x, gensym("text"))->s_name : ""));
}

t_class *wired_class(const char *name, method constructor, bool message)
{
    t_class *c = class_new(name, constructor, as_method(wired_free), sizeof(WiredBox), nullptr,
                           ZOL_ARG_GIMME, 0);
    jbox_initclass(c, 0);
    class_addattr(c, attribute_new("text", gensym("symbol"), 0, nullptr, nullptr));
    if (message) class_addmethod(c, as_method(message_bang), "bang", 0);
    return c;
}

TEST_F(SysAbout, AHiddenCordLeadsFromTheButtonToTheMessageBox)
{
    if (t_object *patcher = sysabout_patcher()) object_free(patcher);
    button_class = wired_class("textbutton", as_method(button_new), false);
    message_class = wired_class("message", as_method(message_new), true);
    ClassStandIn button{"box", button_class};
    ClassStandIn message{"box", message_class};
    reached.clear();
    struct PatcherFirst {  // freed before its classes go, however the test ends
        ~PatcherFirst()
        {
            if (t_object *patcher = sysabout_patcher()) object_free(patcher);
        }
    } patcher_first;
    ConsoleCapture console;
    about();
    t_object *patcher = sysabout_patcher();
    ASSERT_NE(nullptr, patcher);
    t_object *from = box_at(patcher, {240, 0, 227, 20});
    t_object *to = box_at(patcher, {301, 239, 180, 32});
    ASSERT_NE(nullptr, from);
    ASSERT_NE(nullptr, to);
    EXPECT_EQ(gensym("about_tb"), jbox_get_varname(from));
    EXPECT_EQ(gensym("about_mm"), jbox_get_varname(to));
    EXPECT_EQ(1, jbox_get_hidden(to));

    t_object *cord = jpatcher_get_firstline(patcher);
    ASSERT_NE(nullptr, cord);
    EXPECT_EQ(from, jpatchline_get_box1(cord));
    EXPECT_EQ(0, jpatchline_get_outletnum(cord));
    EXPECT_EQ(to, jpatchline_get_box2(cord));
    EXPECT_EQ(0, jpatchline_get_inletnum(cord));
    EXPECT_EQ(1, jpatchline_get_hidden(cord));
    EXPECT_EQ(nullptr, jpatchline_get_nextline(cord));

    outlet_bang(reinterpret_cast<WiredBox *>(from)->out);
    EXPECT_EQ(std::vector<std::string>{"about_mm ;zol copysupportinfotoclipboard"}, reached);
}

TEST_F(SysAbout, ItsFirstViewIsOwnedByTheInstance)
{
    about();
    t_object *patcher = sysabout_patcher();
    ASSERT_NE(nullptr, patcher);
    t_object *view = first_view(patcher);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(sysabout_instance(), object_attr_getobj(view, gensym("owner")));
}

TEST_F(SysAbout, ClosingForgetsThePatcherAndAboutRebuildsIt)
{
    about();
    t_object *first = sysabout_patcher();
    ASSERT_NE(nullptr, first);
    t_object *instance = sysabout_instance();
    object_free(first);
    EXPECT_EQ(nullptr, sysabout_patcher());
    about();
    EXPECT_EQ(instance, sysabout_instance());
    t_object *second = sysabout_patcher();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(5u, boxes(second).size());
}

void *no_patcher(t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

TEST_F(SysAbout, WithoutAPatcherNothingIsShownOrPosted)
{
    if (t_object *patcher = sysabout_patcher()) object_free(patcher);
    ConsoleCapture console;
    {
        ClassStandIn failing{"nobox", "jpatcher", as_method(no_patcher), ZOL_ARG_GIMME};
        about();
    }
    EXPECT_EQ(nullptr, sysabout_patcher());
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

}  // namespace sysabout_test

// SPDX-License-Identifier: GPL-3.0-or-later
/* What the preset box's tests share: a real framed patcher view, locked, holding a preset box,
   three number boxes and a signal number box, with listeners on the numbers' outlets and the
   preset box's number outlets; and the numbers a recall sends, read from the listeners. */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "support/patcher_new.h"
#include "tests/modules/signal_view_fixture.h"
#include "zol_inout.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace preset_fixture {

class PresetTest : public signal_view_fixture::SignalViewTest {
protected:
    void SetUp() override
    {
        SignalViewTest::SetUp();
        if (IsSkipped()) return;
        for (int i = 0; i < 3; ++i) {
            numbers[i] = boxAt(p, "number", 20 + 60 * i, 100, 50, 22);
            ASSERT_NE(nullptr, numbers[i]);
            heard.listen(numbers[i], 0, i + 1);  // tagged 1 to 3
        }
        level = boxAt(p, "sigvalue~", 20, 140, 60, 22);
        ASSERT_NE(nullptr, level);
        b = boxAt(p, "preset", left, top, 100, 40);
        ASSERT_NE(nullptr, b);
        heard.listen(b, 1, 11);  // recalled
        heard.listen(b, 3, 13);  // stored
    }
    // A box of zolclass at (l, t) of width by height.
    static t_object *boxAt(t_object *patcher, const char *zolclass, double l, double t, double w,
                           double h)
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym(zolclass));
        t_atom rect[4];
        atom_setfloat(&rect[0], l);
        atom_setfloat(&rect[1], t);
        atom_setfloat(&rect[2], w);
        atom_setfloat(&rect[3], h);
        dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
        t_object *made = newobject_fromdictionary(patcher, d);
        object_free(d);
        return made;
    }
    static void say(t_object *to, const std::string &text)
    {
        message_fixture::send_text(jbox_get_object(to), text.c_str());
    }
    // Sets the three numbers and the signal number box without any output.
    void setAll(int a, int c, int d, double signal)
    {
        say(numbers[0], "set " + std::to_string(a));
        say(numbers[1], "set " + std::to_string(c));
        say(numbers[2], "set " + std::to_string(d));
        say(level, std::to_string(signal));
        heard.take();
    }
    double signal() const
    {
        double v = 0;
        object_attr_getdouble_array(jbox_get_object(level), gensym("sig"), 1, &v);
        return v;
    }
    void TearDown() override
    {
        SignalViewTest::TearDown();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    // A file name in a folder of this test's own, removed after it.
    std::string fileNamed(const std::string &name)
    {
        if (folder.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "zolpresetXXXXXX");
            if (mkdtemp(pattern.data())) folder = pattern;
        }
        return folder + "/" + name;
    }
    // Sets the box's (b's by default) "preset_data" from the JSON text of a dictionary
    // holding it.
    void loadData(const std::string &json, t_object *box = nullptr)
    {
        t_dictionary *d = dictionary_fromjsontext(json.c_str());
        ASSERT_NE(nullptr, d);
        int32_t count = 0;
        t_atom *atoms = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d, gensym("preset_data"), &count, &atoms));
        object_attr_setvalueof(jbox_get_object(box ? box : b), gensym("preset_data"), count,
                               atoms);
        object_free(d);
    }
    // What the box saves: one line per saved slot, "number: data" with the data's atoms as
    // text (ids shown as they are saved).
    static std::vector<std::string> savedSlots(t_object *box)
    {
        t_dictionary *d = dictionary_new();
        object_method(jbox_get_object(box), gensym("jsave"), d);
        std::vector<std::string> out;
        int32_t count = 0;
        t_atom *entries = nullptr;
        if (dictionary_getatoms(d, gensym("preset_data"), &count, &entries) == ZOL_ERR_NONE)
            for (int32_t i = 0; i < count; ++i) {
                auto *entry = static_cast<t_dictionary *>(atom_getobj(&entries[i]));
                t_atom_long number = 0;
                int32_t ac = 0;
                t_atom *av = nullptr;
                dictionary_getlong(entry, gensym("number"), &number);
                dictionary_getatoms(entry, gensym("data"), &ac, &av);
                char *text = nullptr;
                t_atom_long size = 0;
                atom_gettext(ac, av, &size, &text, 2);
                out.push_back(std::to_string(number) + ": " + (text ? text : ""));
                sysmem_freeptr(text);
            }
        object_free(d);
        return out;
    }
    static void drain()
    {
        for (int pass = 0; pass < 20; ++pass) sched_dequeue();
    }
    std::string folder;
    message_fixture::Listener heard;
    t_object *numbers[3] = {};
    t_object *level = nullptr, *b = nullptr;
};

}  // namespace preset_fixture

// SPDX-License-Identifier: GPL-3.0-or-later
/* Signal boxes: a box class whose record starts with the signal box header ("zasigbox": its
   one inlet's signal doubled), set up with z_jbox_dsp_setup in its constructor and taken out
   with z_jbox_dsp_free first in its destructor, so freeing it while audio runs is safe. */
#include "outside/zolaudio/audio_fixture.h"

namespace signalbox_test {

using namespace audio_fixture;

struct SignalBox {
    t_pxjbox box;
    double gain;
};

t_class *box_class = nullptr;

void double_perform(t_object *, t_object *, double **ins, int32_t, double **outs, int32_t,
                    int32_t n, int32_t, void *) noexcept
{
    for (int32_t i = 0; i < n; ++i) outs[0][i] = 2.0 * ins[0][i];
}

void *box_dsp64(SignalBox *x, t_object *chain, int16_t *, double, int32_t, int32_t) noexcept
{
    dsp_add64(chain, &x->box.z_box.b_ob, double_perform, 0, nullptr);
    return nullptr;
}

void *box_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<SignalBox *>(object_alloc(box_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box.z_box, ZOL_JBOX_DRAWFIRSTIN, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.z_box.b_firstin = &x->box.z_box.b_ob;
    z_jbox_dsp_setup(&x->box, 1);
    outlet_new(x, "signal");
    jbox_ready(&x->box.z_box);
    return x;
}

void *box_free(SignalBox *x) noexcept
{
    z_jbox_dsp_free(&x->box);
    jbox_free(&x->box.z_box);
    return nullptr;
}

class SignalBoxes : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        if (box_class) return;
        box_class = class_new("zasigbox", as_method(box_new), as_method(box_free),
                              sizeof(SignalBox), nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(box_class, 0);
        class_dspinitjbox(box_class);
        class_addmethod(box_class, as_method(box_dsp64), "dsp64", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), box_class);
    }
    void cord(t_object *from, t_object *to, int32_t inlet)
    {
        send_typed(p, "connect", {obj_atom(from), long_atom(0), obj_atom(to), long_atom(inlet)});
    }
};

TEST_F(SignalBoxes, SignalBoxRunsInTheChainAndLeavesItWhenFreed)
{
    t_object *source = object_from(p, "zaconst 0.25");
    t_object *doubled = make_box(p, "", 0, 40, nullptr, "zasigbox");
    t_object *out = object_from(p, "soundout~ 1 2");
    ASSERT_NE(nullptr, doubled);
    ASSERT_EQ(doubled, jbox_get_object(doubled));
    cord(box_of(source), doubled, 0);
    cord(doubled, box_of(out), 0);
    cord(box_of(source), box_of(out), 1);
    Capture first(3, 64);
    ASSERT_TRUE(run(first));
    EXPECT_EQ(0.5, first.samples[0]);
    EXPECT_EQ(0.25, first.samples[64]);

    t_object *d = driver();
    send(d, "timing 1");
    send(&dsp()->d_ob, "start");
    ASSERT_EQ(1, sys_getdspobjdspstate(doubled));
    object_free(doubled);  // under the address sanitizer, a later read of it fails
    EXPECT_EQ(1, sys_getdspstate());
    Capture after(3, 64);
    ASSERT_TRUE(more(after, 3));
    EXPECT_EQ(0.0, after.samples[0]);
    EXPECT_EQ(0.25, after.samples[64]);
}

}  // namespace signalbox_test

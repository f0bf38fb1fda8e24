// SPDX-License-Identifier: GPL-3.0-or-later
/* The rounding bits of the engine's control-word record, which the audio status box writes,
   set the rounding of the arithmetic on the audio thread: each of the four as a perform
   routine sees it. */
#include <cfenv>

#include "outside/zolaudio/audio_fixture.h"

namespace controlword_test {

using namespace audio_fixture;

std::atomic<int> seen_rounding{-1};

void round_perform(t_object *, t_object *, double **, int32_t, double **outs, int32_t,
                   int32_t n, int32_t, void *) noexcept
{
    seen_rounding.store(fegetround(), std::memory_order_relaxed);
    for (int32_t i = 0; i < n; ++i) outs[0][i] = 0;
}

void *round_dsp64(TestSignal *x, t_object *chain, int16_t *, double, int32_t, int32_t) noexcept
{
    dsp_add64(chain, &x->ob.z_ob, round_perform, 0, nullptr);
    return nullptr;
}

void *round_new(t_symbol *, int32_t ac, t_atom *av) noexcept;

t_class *round_class()
{
    static t_class *c = signal_class("zaround", as_method(round_dsp64), as_method(round_new));
    return c;
}

void *round_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    return signal_new(round_class(), 0, ac, av);
}

struct ControlWord {
    int32_t word;
    int32_t counters[6];
    void *qelem;
};

class ControlWordRounding : public AudioTest {};

TEST_F(ControlWordRounding, TheAudioThreadRoundsAsTheWordSays)
{
    auto *record = reinterpret_cast<ControlWord *>(gensym("##controlfp_info##")->s_thing);
    ASSERT_NE(nullptr, record);
    int32_t kept = record->word;
    round_class();
    ASSERT_NE(nullptr, object_from(p, "zaround"));
    struct Case {
        int32_t bits;
        int mode;
    } cases[] = {{0x200, FE_UPWARD}, {0x100, FE_DOWNWARD}, {0x300, FE_TOWARDZERO},
                 {0, FE_TONEAREST}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bits);
        record->word = (kept & ~0x300) | c.bits;
        seen_rounding.store(-1);
        Capture capture(3, 64);
        ASSERT_TRUE(run(capture));
        EXPECT_EQ(c.mode, seen_rounding.load());
    }
    record->word = kept;
    EXPECT_EQ(FE_TONEAREST, fegetround());  // the main thread's own is not touched
}

}  // namespace controlword_test

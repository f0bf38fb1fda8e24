// SPDX-License-Identifier: GPL-3.0-or-later
/* midiparse and midiformat: bytes to message parts and back, running status, pitch bend in
   its three resolutions, and the channel. */
#include "support/message_fixture.h"

namespace {
namespace midiparse_test {

namespace {

using namespace message_fixture;

// Each case names the object to create, then what it is sent in order, then the lines it must put
// out, written as outlet number and message. An empty last list means that nothing may come out.
class MidiParse : public ObjectTableTest {};

// The channel comes out first, then the decoded part, then the whole event as midievent. Channels
// count from 1: status 162 is 160 + 2, so outlet 6 says 3, and 207 is 192 + 15, so it says 16.
TEST_F(MidiParse, BytesBecomeMessages)
{
    // The second note has no status byte of its own and reuses 144. A bang ends that reuse, so the
    // 100 and 60 after it are lost. A note-off reports velocity 0 in the list, but midievent keeps
    // its release velocity of 64. For @hires 2 the bend is low + 128 * high - 8192: bytes 0 and 64
    // give 0, bytes 0 and 0 give -8192.
    const Case cases[] = {
        {"midiparse", {"144", "60", "100", "62", "90"},
         {"6: int 1", "0: list 60 100", "7: midievent 144 60 100", "6: int 1", "0: list 62 90",
          "7: midievent 144 62 90"}},
        {"midiparse", {"128", "60", "64"},
         {"6: int 1", "0: list 60 0", "7: midievent 128 60 64"}},
        {"midiparse", {"145", "248", "60", "100"}, {}},  // a real-time byte ends the status
        {"midiparse", {"144", "60", "bang", "100", "60"}, {}},
        {"midiparse", {"162", "1", "2"}, {"6: int 3", "1: list 1 2", "7: midievent 162 1 2"}},
        {"midiparse", {"176", "7", "300", "1", "2"}, {}},  // 300 & 255 is no status byte
        {"midiparse", {"207", "5", "6"},
         {"6: int 16", "3: int 5", "7: midievent 207 5", "6: int 16", "3: int 6",
          "7: midievent 207 6"}},
        {"midiparse", {"208", "9.7"}, {"6: int 1", "4: int 9", "7: midievent 208 9"}},
        {"midiparse", {"224", "0", "64"}, {"6: int 1", "5: int 64", "7: midievent 224 0 64"}},
        {"midiparse @hires 2", {"224", "0", "64"},
         {"6: int 1", "5: int 0", "7: midievent 224 0 64"}},
        {"midiparse @hires 1", {"224", "0", "64"},
         {"6: int 1", "5: float 0.0", "7: midievent 224 0 64"}},
        {"midiparse @hires 2", {"224", "0", "0"},
         {"6: int 1", "5: int -8192", "7: midievent 224 0 0"}},
    };
    run(cases);
}

// The event comes out whole on outlet 1 before its bytes follow one at a time on outlet 0.
TEST_F(MidiParse, MessagesBecomeBytes)
{
    // Velocity 0 becomes a note-off only when a third number gives the release velocity; "60 0"
    // stays status 144. Data keeps seven bits, so 200 becomes 72, and channel 17 wraps round to 1.
    // In the plain bend the low byte varies too: 127 gives 2 * (127 - 64) = 126, 66 gives 4, but
    // 65 gives 0. A bend below zero is held at 0.
    const Case cases[] = {
        {"midiformat 2", {"60 100"},
         {"1: midievent 145 60 100", "0: int 145", "0: int 60", "0: int 100"}},
        {"midiformat", {"60 0 40"},
         {"1: midievent 128 60 40", "0: int 128", "0: int 60", "0: int 40"}},
        {"midiformat", {"60 0"}, {"1: midievent 144 60 0", "0: int 144", "0: int 60", "0: int 0"}},
        {"midiformat", {"60"}, {}},
        {"midiformat", {"1> 3 4"}, {"1: midievent 160 3 4", "0: int 160", "0: int 3", "0: int 4"}},
        {"midiformat", {"2> 7 200"},
         {"1: midievent 176 7 72", "0: int 176", "0: int 7", "0: int 72"}},
        {"midiformat", {"6> 16", "3> 5"}, {"1: midievent 207 5", "0: int 207", "0: int 5"}},
        {"midiformat", {"6> 17", "4> 9"}, {"1: midievent 208 9", "0: int 208", "0: int 9"}},
        {"midiformat", {"5> 127"}, {"1: midievent 224 126 127", "0: int 224", "0: int 126",
                                    "0: int 127"}},
        {"midiformat", {"5> 65"}, {"1: midievent 224 0 65", "0: int 224", "0: int 0",
                                   "0: int 65"}},
        {"midiformat", {"5> 66"}, {"1: midievent 224 4 66", "0: int 224", "0: int 4",
                                   "0: int 66"}},
        {"midiformat", {"5> -3"}, {"1: midievent 224 0 0", "0: int 224", "0: int 0",
                                   "0: int 0"}},
        {"midiformat @hires 1", {"5> 1.0"}, {"1: midievent 224 127 127", "0: int 224",
                                             "0: int 127", "0: int 127"}},
        {"midiformat @hires 1", {"5> -1.0"}, {"1: midievent 224 0 0", "0: int 224", "0: int 0",
                                              "0: int 0"}},
        {"midiformat @hires 1", {"5> 0.0"}, {"1: midievent 224 0 64", "0: int 224", "0: int 0",
                                             "0: int 64"}},
        {"midiformat @hires 2", {"5> 8191"}, {"1: midievent 224 127 127", "0: int 224",
                                              "0: int 127", "0: int 127"}},
        {"midiformat @hires 2", {"5> -8192"}, {"1: midievent 224 0 0", "0: int 224",
                                               "0: int 0", "0: int 0"}},
        {"midiformat", {"3> 2.0"}, {"1: midievent 192 2", "0: int 192", "0: int 2"}},
    };
    run(cases);
}

}  // namespace

}  // namespace midiparse_test
}  // namespace

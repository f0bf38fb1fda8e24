// SPDX-License-Identifier: GPL-3.0-or-later
/* Playback of the jsoundfile object: the open reader behind a reader source, a transport and
   a two-channel resampler, read block by block on the client's audio thread ("playsamples"),
   with no read-ahead thread. Blocks go through playbuffer and come out as doubles. The
   transport messages do nothing, and "playsamples" gives silence, without a chain, and
   "playsamples" also until "preparetoplay" gave the resampler its block size and rate. */
#include "kernel/files/sound/jsoundfile_object.h"

#include <algorithm>

#include "kernel/object/classes/method_cast.h"

namespace {

void *silence(int32_t channels, int32_t count, double **outputs, int32_t from)
{
    for (int32_t c = from; c < channels; ++c) {
        if (outputs[c]) std::fill(outputs[c], outputs[c] + count, 0.0);
    }
    return nullptr;
}

/* Fills count samples of each output from the resampler through playbuffer, in pieces that
   never pass the buffer's end. */
void play(JSoundfileMedia &m, int32_t channels, int32_t count, double **outputs)
{
    const int size = m.playbuffer.getNumSamples();
    const int played = std::min(channels, m.playbuffer.getNumChannels());
    for (int32_t done = 0; done < count;) {
        const int n = std::min(count - done, size - m.startsample);
        juce::AudioSourceChannelInfo info(&m.playbuffer, m.startsample, n);
        m.resampler->getNextAudioBlock(info);
        for (int c = 0; c < played; ++c) {
            const float *from = m.playbuffer.getReadPointer(c, m.startsample);
            if (outputs[c]) std::copy(from, from + n, outputs[c] + done);
        }
        m.startsample += n;
        if (m.startsample >= size) m.startsample = 0;
        done += n;
    }
    silence(channels, count, outputs, played);
}

void *playsamples(t_jsoundfile *x, int32_t channels, int32_t count, double **outputs) noexcept
{
    JSoundfileMedia &m = *x->media;
    if (!outputs || channels <= 0 || count <= 0) return nullptr;
    if (!m.resampler || x->blocksize <= 0 || m.playbuffer.getNumSamples() == 0)
        return silence(channels, count, outputs, 0);
    play(m, channels, count, outputs);
    if (!m.transport->isPlaying() && x->opened &&
        m.started.exchange(false, std::memory_order_acq_rel)) {
        if (x->donefunction) x->donefunction(x->clientdata);
    }
    return nullptr;
}

void *preparetoplay(t_jsoundfile *x, int32_t blocksize, const double *rate) noexcept
{
    x->blocksize = blocksize;
    if (rate) x->samplerate = static_cast<int32_t>(*rate);
    JSoundfileMedia &m = *x->media;
    if (m.resampler && x->blocksize > 0) m.resampler->prepareToPlay(x->blocksize, x->samplerate);
    return nullptr;
}

void *start(t_jsoundfile *x) noexcept
{
    JSoundfileMedia &m = *x->media;
    if (!m.transport) return nullptr;
    m.transport->setPosition(0);
    m.transport->start();
    m.started.store(true, std::memory_order_release);
    return nullptr;
}

void *stop(t_jsoundfile *x) noexcept
{
    if (x->media->transport) x->media->transport->stop();
    return nullptr;
}

void *resume(t_jsoundfile *x) noexcept
{
    if (x->media->transport) x->media->transport->start();
    return nullptr;
}

void *loop(t_jsoundfile *x, int32_t on) noexcept
{
    JSoundfileMedia &m = *x->media;
    if (!m.transport) return nullptr;
    m.transport->setLooping(on != 0);
    m.readersource->setLooping(on != 0);
    return nullptr;
}

void *speed(t_jsoundfile *x, const double *ratio) noexcept
{
    if (x->media->resampler && ratio && *ratio >= 0)
        x->media->resampler->setResamplingRatio(*ratio);
    return nullptr;
}

void *getposition(t_jsoundfile *x, double *out) noexcept
{
    if (!out) return nullptr;
    const juce::AudioTransportSource *transport = x->media->transport.get();
    // Both are 0 until the transport knows its rate.
    const double length = transport ? transport->getLengthInSeconds() : 0;
    *out = length > 0 ? transport->getCurrentPosition() / length : 0;
    return nullptr;
}

}  // namespace

void jsoundfile_makeplayback(t_jsoundfile *x, int32_t channels, int32_t buffersize)
{
    JSoundfileMedia &m = *x->media;
    m.readersource = std::make_unique<juce::AudioFormatReaderSource>(m.reader.get(), false);
    m.transport = std::make_unique<juce::AudioTransportSource>();
    // No read-ahead: the toolkit's read-ahead needs a thread of its own to fill it.
    m.transport->setSource(m.readersource.get(), 0, nullptr, 0.0);
    m.resampler = std::make_unique<juce::ResamplingAudioSource>(m.transport.get(), false, 2);
    const int played = channels < 0 ? static_cast<int>(m.reader->numChannels) : channels;
    m.playbuffer.setSize(played, buffersize);
    m.playbuffer.clear();
    m.startsample = 0;
    if (x->blocksize > 0) m.resampler->prepareToPlay(x->blocksize, x->samplerate);
}

void jsoundfile_addplayback(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(playsamples), "playsamples");
    class_addcodemethod(c, as_method(preparetoplay), "preparetoplay");
    class_addcodemethod(c, as_method(start), "start");
    class_addcodemethod(c, as_method(stop), "stop");
    class_addcodemethod(c, as_method(stop), "pause");
    class_addcodemethod(c, as_method(resume), "resume");
    class_addcodemethod(c, as_method(loop), "loop");
    class_addcodemethod(c, as_method(speed), "speed");
    class_addcodemethod(c, as_method(getposition), "getposition");
}

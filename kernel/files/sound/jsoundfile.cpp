// SPDX-License-Identifier: GPL-3.0-or-later
/* The jsoundfile object: opening a sound file through the toolkit's formats (WAV, AIFF, FLAC,
   Ogg Vorbis) and the headerless format of the hosting layer, what it tells of the file, and
   its AIFF instrument and markers. A file in a folder is read from disk; one through the
   default path or a collective is read whole into memory first. The AIFF instrument and
   marker chunks come from the kernel's own chunk reader, which turns their fields into the
   machine's order; the toolkit's AIFF reader does not hand them out. Reading and writing
   samples live in jsoundfile_io.cpp, playback in jsoundfile_playback.cpp. */
#include "kernel/files/sound/jsoundfile_object.h"

#include <cstring>
#include <new>

#include "kernel/files/hooks/audioformat_hooks.h"
#include "kernel/files/sound/sndfile_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_sndfile.h"
#include "zol_sysfile.h"
#include "zol_sysmem.h"

namespace {

t_class *jsoundfile_class = nullptr;

constexpr t_fourcc FLAC = ZOL_FOURCC('F', 'L', 'A', 'C');
constexpr t_fourcc AIFF = ZOL_FOURCC('A', 'I', 'F', 'F');
constexpr t_fourcc RAW = ZOL_FOURCC('D', 'A', 'T', 'A');

struct FormatName {
    const char *name;
    t_fourcc code;
};
const FormatName format_names[] = {
    {"FLAC file", FLAC},
    {"WAV file", ZOL_FOURCC('W', 'A', 'V', 'E')},
    {"AIFF file", AIFF},
    {"Q58 Raw file", RAW},
};

t_fourcc format_of(const juce::AudioFormatReader &reader)
{
    for (const FormatName &known : format_names) {
        if (reader.getFormatName() == known.name) return known.code;
    }
    return ZOL_FOURCC('?', '?', '?', '?');
}

void *word(t_ptr_int value)
{
    return reinterpret_cast<void *>(value);
}

void *jsoundfile_new() noexcept
{
    auto *x = static_cast<t_jsoundfile *>(object_alloc(jsoundfile_class));
    if (!x) return nullptr;
    x->media = new (std::nothrow) JSoundfileMedia;
    if (!x->media) {
        object_free(x);
        return nullptr;
    }
    x->format = FLAC;
    return x;
}

void jsoundfile_close(t_jsoundfile *x) noexcept
{
    JSoundfileMedia &m = *x->media;
    m.resampler.reset();
    m.transport.reset();
    m.readersource.reset();
    m.reader.reset();  // and the memory stream it owns
    m.file = juce::File();
    m.hasfile = false;
    m.playbuffer.setSize(0, 0);
    m.startsample = 0;
    m.started.store(false, std::memory_order_relaxed);  // its playback is gone
    sysmem_freeptr(x->markers);
    x->markers = nullptr;
    sysmem_freeptr(x->filedata);
    x->filedata = nullptr;
    x->opened = 0;
}

void jsoundfile_free(t_jsoundfile *x) noexcept
{
    if (!x->media) return;
    jsoundfile_close(x);
    delete x->media;
    x->media = nullptr;
}

std::unique_ptr<juce::AudioFormatManager> new_manager()
{
    auto manager = std::make_unique<juce::AudioFormatManager>();
    manager->registerBasicFormats();
    // Last: it takes any stream, so the formats that check their headers go first.
    if (juce::AudioFormat *raw = audioformat_hooks.rawaudioformat_new())
        manager->registerFormat(raw, false);
    return manager;
}

void clear_instrument(t_jsoundfile *x)
{
    x->sustainmode = x->sustainstart = x->sustainend = 0;
    x->releasemode = x->releasestart = x->releaseend = 0;
    x->basepitch = x->detune = x->lowpitch = x->highpitch = 0;
    x->lowvelocity = x->highvelocity = x->gain = 0;
}

/* The instrument chunk's fields, from a block in machine order. */
void take_instrument(t_jsoundfile *x, const unsigned char *inst)
{
    auto field16 = [inst](int at) {
        int16_t v;
        std::memcpy(&v, inst + at, 2);
        return static_cast<int32_t>(v);
    };
    x->basepitch = inst[8];
    x->detune = inst[9];
    x->lowpitch = inst[10];
    x->highpitch = inst[11];
    x->lowvelocity = inst[12];
    x->highvelocity = inst[13];
    x->gain = field16(14);
    x->sustainmode = field16(16);
    x->sustainstart = field16(18);
    x->sustainend = field16(20);
    x->releasemode = field16(22);
    x->releasestart = field16(24);
    x->releaseend = field16(26);
}

/* The AIFF chunks the toolkit's reader leaves out, from the same bytes it read. */
void read_aiff_chunks(t_jsoundfile *x, t_ptr_size datasize)
{
    t_sysfile *f = nullptr;
    if (x->filedata) {
        if (sysfile_openptrsize(x->filedata, datasize, 0, &f) != 0) return;
    } else {
        const juce::String name = x->media->file.getFullPathName();
        if (path_opensysfile(name.toRawUTF8(), 0, &f, 1) != 0) return;
    }
    t_sndinfo info{};
    sndfile_readheader(f, AIFF, &info);
    sysfile_close(f);
    if (info.instrument) take_instrument(x, reinterpret_cast<unsigned char *>(info.instrument));
    sysmem_freeptr(info.instrument);
    x->markers = info.markers;
}

/* The reader of a file in a folder; the file is kept even when none can be made. */
juce::AudioFormatReader *reader_from_folder(t_jsoundfile *x, juce::AudioFormatManager &formats,
                                            int16_t path, const char *name)
{
    char fullname[512];
    if (path_toabsolutesystempath(path, name, fullname) != 0) return nullptr;
    if (!juce::File::isAbsolutePath(fullname)) return nullptr;
    x->media->file = juce::File(juce::String::fromUTF8(fullname));
    x->media->hasfile = true;
    return formats.createReaderFor(x->media->file);
}

/* The reader of a whole file read into filedata. 0 or the error of opening the file. */
int16_t reader_from_memory(t_jsoundfile *x, juce::AudioFormatManager &formats, int16_t path,
                           const char *name, juce::AudioFormatReader **reader,
                           t_ptr_size *size)
{
    t_sysfile *f = nullptr;
    if (int16_t failed = path_opensysfile(name, path, &f, 1)) return failed;
    sysfile_geteof(f, size);
    sysfile_readtoptr(f, &x->filedata);
    sysfile_close(f);
    if (!x->filedata) return 0;
    // Over the block, not a copy of it: the block lives until "close", after the reader.
    *reader = formats.createReaderFor(
        std::make_unique<juce::MemoryInputStream>(x->filedata, *size, false));
    return 0;
}

void *jsoundfile_open(t_jsoundfile *x, int16_t path, const char *name, int32_t channels,
                      int32_t buffersize) noexcept
{
    JSoundfileMedia &m = *x->media;
    if (m.transport) m.transport->stop();
    try {
        std::unique_ptr<juce::AudioFormatManager> formats = new_manager();
        jsoundfile_close(x);
        clear_instrument(x);
        if (!name) return word(-1);
        juce::AudioFormatReader *reader = nullptr;
        t_ptr_size size = 0;
        if (path < 0) {
            reader = reader_from_folder(x, *formats, path, name);
        } else if (int16_t failed = reader_from_memory(x, *formats, path, name, &reader,
                                                       &size)) {
            return word(failed);
        }
        if (!reader) return word(-1);
        m.reader.reset(reader);
        x->format = format_of(*reader);
        if (x->format == RAW) {
            // Nothing in the file tells its length: every 4 bytes are a sample.
            const juce::int64 bytes = x->filedata ? static_cast<juce::int64>(size)
                                                  : m.file.getSize();
            reader->lengthInSamples = bytes / 4;
        }
        if (x->format == AIFF) read_aiff_chunks(x, size);
        if (buffersize > 0) jsoundfile_makeplayback(x, channels, buffersize);
        x->opened = 1;
        return word(0);
    } catch (...) {
        jsoundfile_close(x);
        return word(-1);
    }
}

void *jsoundfile_closemethod(t_jsoundfile *x) noexcept
{
    jsoundfile_close(x);
    return nullptr;
}

void *jsoundfile_sr(t_jsoundfile *x, double rate) noexcept
{
    x->samplerate = static_cast<int32_t>(rate);
    return word(x->samplerate);
}

void *jsoundfile_format(t_jsoundfile *x, t_fourcc format) noexcept
{
    x->format = format;
    return word(static_cast<t_ptr_int>(format));
}

template <auto Field>
void *answer_field(t_jsoundfile *x) noexcept
{
    return word(x->*Field);
}

/* What the open reader tells; 0 with none. */
template <class F>
void *ask_reader(t_jsoundfile *x, F question) noexcept
{
    const juce::AudioFormatReader *reader = x->media->reader.get();
    return word(reader ? static_cast<t_ptr_int>(question(*reader)) : 0);
}

void *jsoundfile_getsr(t_jsoundfile *x) noexcept
{
    return ask_reader(x, [](const auto &r) { return static_cast<int32_t>(r.sampleRate); });
}
void *jsoundfile_getchannelcount(t_jsoundfile *x) noexcept
{
    return ask_reader(x, [](const auto &r) { return r.numChannels; });
}
void *jsoundfile_getlength(t_jsoundfile *x) noexcept
{
    return ask_reader(x, [](const auto &r) { return static_cast<uint32_t>(r.lengthInSamples); });
}
void *jsoundfile_getbitspersample(t_jsoundfile *x) noexcept
{
    return ask_reader(x, [](const auto &r) { return r.bitsPerSample; });
}
void *jsoundfile_getisfloatdata(t_jsoundfile *x) noexcept
{
    return ask_reader(x, [](const auto &r) { return r.usesFloatingPointData ? 1 : 0; });
}

/* The position of the first marker with the identifier, walking the block's markers in
   order; 0 with no block or no such marker. The block's count was cut to the markers that
   lie inside it when it was read. */
void *jsoundfile_searchmarkers(t_jsoundfile *x, int32_t identifier) noexcept
{
    const auto *block = reinterpret_cast<const unsigned char *>(x->markers);
    if (!block) return word(0);
    uint16_t count;
    std::memcpy(&count, block + 8, 2);
    size_t at = 10;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t id;
        uint32_t position;
        std::memcpy(&id, block + at, 2);
        std::memcpy(&position, block + at + 2, 4);
        // The stored identifier is 16 bits: the argument's low 16 bits are what it can equal,
        // so 65534 and -2 both find 0xFFFE.
        if (id == static_cast<uint16_t>(identifier)) return word(position);
        const size_t text = 1 + static_cast<size_t>(block[at + 6]);
        at += 6 + text + (text & 1);
    }
    return word(0);
}

void *jsoundfile_readmethod(t_jsoundfile *x, float *out, uint32_t start, uint32_t count,
                            int32_t channels) noexcept
{
    jsoundfile_readfloats(x, out, start, count, channels);
    return nullptr;
}

void *jsoundfile_writemethod(t_jsoundfile *x, const float *in, uint32_t frames,
                             uint32_t channels, int32_t bits, t_ptr_int isfloat) noexcept
{
    return word(jsoundfile_writefloats(x, in, frames, channels, bits, isfloat));
}

void *jsoundfile_setcallback(t_jsoundfile *x, void *clientdata, void (*done)(void *)) noexcept
{
    x->clientdata = clientdata;
    x->donefunction = done;
    return nullptr;
}

struct Getter {
    const char *name;
    method function;
};

void add_getters(t_class *c)
{
    const Getter getters[] = {
        {"getformat", as_method(answer_field<&t_jsoundfile::format>)},
        {"getsustainloopmode", as_method(answer_field<&t_jsoundfile::sustainmode>)},
        {"getsustainloopstart", as_method(answer_field<&t_jsoundfile::sustainstart>)},
        {"getsustainloopend", as_method(answer_field<&t_jsoundfile::sustainend>)},
        {"getreleaseloopmode", as_method(answer_field<&t_jsoundfile::releasemode>)},
        {"getreleaseloopstart", as_method(answer_field<&t_jsoundfile::releasestart>)},
        {"getreleaseloopend", as_method(answer_field<&t_jsoundfile::releaseend>)},
        {"getbasepitch", as_method(answer_field<&t_jsoundfile::basepitch>)},
        {"getdetune", as_method(answer_field<&t_jsoundfile::detune>)},
        {"getlowpitch", as_method(answer_field<&t_jsoundfile::lowpitch>)},
        {"gethighpitch", as_method(answer_field<&t_jsoundfile::highpitch>)},
        {"getlowvelocity", as_method(answer_field<&t_jsoundfile::lowvelocity>)},
        {"gethighvelocity", as_method(answer_field<&t_jsoundfile::highvelocity>)},
        {"getgain", as_method(answer_field<&t_jsoundfile::gain>)},
        {"getsr", as_method(jsoundfile_getsr)},
        {"getchannelcount", as_method(jsoundfile_getchannelcount)},
        {"getlength", as_method(jsoundfile_getlength)},
        {"getbitspersample", as_method(jsoundfile_getbitspersample)},
        {"getisfloatdata", as_method(jsoundfile_getisfloatdata)},
    };
    for (const Getter &g : getters) class_addcodemethod(c, g.function, g.name);
}

}  // namespace

void jsoundfile_initclass(void) noexcept
{
    if (jsoundfile_class) return;
    t_class *c = class_new("jsoundfile", as_method(jsoundfile_new), as_method(jsoundfile_free),
                           sizeof(t_jsoundfile), nullptr, ZOL_ARG_NOTHING);
    if (!c) return;
    class_addcodemethod(c, as_method(jsoundfile_open), "open");
    class_addcodemethod(c, as_method(jsoundfile_closemethod), "close");
    class_addcodemethod(c, as_method(jsoundfile_readmethod), "readfloats");
    class_addcodemethod(c, as_method(jsoundfile_writemethod), "writefloats");
    // A double travels outside the machine words of an untyped call on this platform, so the
    // rate comes as a typed float (typedmess) or through the method's own prototype.
    class_addmethod(c, as_method(jsoundfile_sr), "sr", ZOL_ARG_FLOAT, 0);
    class_addcodemethod(c, as_method(jsoundfile_format), "format");
    class_addcodemethod(c, as_method(jsoundfile_searchmarkers), "searchmarkers");
    class_addcodemethod(c, as_method(jsoundfile_setcallback), "setcallback");
    add_getters(c);
    jsoundfile_addplayback(c);
    class_addattr(c, attr_offset_new("forcefloat", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jsoundfile, forcefloat)));
    class_register(gensym("nobox"), c);
    jsoundfile_class = c;
}

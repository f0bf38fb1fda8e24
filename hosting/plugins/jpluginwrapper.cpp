// SPDX-License-Identifier: GPL-3.0-or-later
/* "jpluginwrapper": finding the plug-in's description (the scan cache, else the file), making
   the instance, its parameters, programs, buses and state, and freeing it. */
#include "hosting/plugins/jpluginwrapper_internal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "hosting/plugins/PluginWindow.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sysfile.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Wraps one hosted plug-in instance as an object driven by named messages and attributes. Creation
// picks a format, takes a description from the per-format cache or scans the file and adds the
// result to the cache, then instantiates it and attaches a listener that is also its play head.
// Most later calls do nothing or give a neutral answer without an instance. Counts and flags are
// copied into the object at creation, and the parameter count is read again on prepare and
// refresh. The format manager and the preset-type table are shared by all wrappers; initclass must
// run before the first one is made.
constexpr size_t max_state_bytes = size_t(64) << 20;  // preset files and blobs
// Used both when giving out a parameter's name and when searching by name, so a name obtained here
// can be found again even if it was cut at this length.
constexpr int name_limit = 1024;

// Null until registration succeeds; it also stops a second registration.
t_class *wrapper_class = nullptr;
// Filled by the manager's own constructor and emptied by its destructor, so it does not dangle
// after the toolkit deletes the manager.
Q58AudioPluginFormatManager *manager = nullptr;
// Maps a format's name to a static record; the entries are plain pointers, not objects to be
// freed.
t_hashtab *presettable = nullptr;

/* Made again after a toolkit shutdown deleted it (a process that starts the toolkit anew). */
Q58AudioPluginFormatManager *ensure_manager() noexcept
{
    if (manager) return manager;
    try {
        // If adding the formats throws, the unique_ptr deletes the half-made manager and its
        // destructor resets the shared pointer, so the function returns null and the next call
        // tries again.
        auto made = std::make_unique<Q58AudioPluginFormatManager>();
        made->addDefaultFormats();
        manager = made.release();
    } catch (...) {
    }
    return manager;
}

// The results serve as format strings for error messages, so a translation must keep the same
// conversions in the same order.
const char *tr(const char *text) noexcept
{
    return symbol_tr(gensym(text))->s_name;
}

juce::AudioPluginFormat *find_format(t_symbol *name) noexcept
{
    // This creates the shared manager when needed, which is why wrapper_new can use it directly
    // once a format has been found.
    if (!ensure_manager()) return nullptr;
    for (int i = 0; i < manager->getNumFormats(); ++i) {
        auto *f = manager->getFormat(i);
        if (f->getName() == juce::String(name && name->s_name ? name->s_name : "")) return f;
    }
    return nullptr;
}

// One file per format in the preferences folder: "VST3" gives VST3_Scanned_64.xml. An empty File
// means the folder could not be resolved, and both callers then go on without a cache.
juce::File cache_file(t_symbol *format) noexcept
{
    int16_t folder = 0;
    if (preferences_path("", 0, &folder) != 0) return {};
    char native[4096] = "";
    if (path_toabsolutesystempath(folder, "", native) != 0 || !*native) return {};
    return juce::File(native).getChildFile(juce::String(format->s_name) + "_Scanned_64.xml");
}

// A missing or unparsable file leaves the list empty, which reads as a cache with no entries.
void load_list(const juce::File &file, juce::KnownPluginList &list)
{
    if (!file.existsAsFile()) return;
    if (auto xml = juce::XmlDocument::parse(file)) list.recreateFromXml(*xml);
}

// Tries the strictest match first: file and unique id together, then the exact identifier, then
// the name, and last an AudioUnit's component part. Returns false with found untouched when
// nothing matches, and the caller then scans the file.
bool lookup_cache(t_symbol *format, const char *identifier, const char *name,
                  t_atom_long uniqueid, juce::PluginDescription &found)
{
    juce::File file = cache_file(format);
    if (file == juce::File()) return false;
    juce::KnownPluginList list;
    load_list(file, list);
    juce::String id = juce::String::fromUTF8(identifier), n = juce::String::fromUTF8(name);
    if (uniqueid) {
        // JUCE ends its identifier strings with the hash of the file or identifier and the unique
        // id, both in hex. An id of 255 therefore has to end in "-ff", and the plug-in's name
        // plays no part in the match.
        juce::String suffix = "-" + juce::String::toHexString(id.hashCode()) + "-" +
                              juce::String::toHexString(int(uniqueid));
        for (const auto &d : list.getTypes())
            if (d.createIdentifierString().endsWith(suffix)) {
                found = d;
                return true;
            }
    }
    // With a unique id asked for, a type of the same file with another id is another plug-in.
    for (const juce::String &wanted : {id, n})
        for (const auto &d : list.getTypes())
            if (d.fileOrIdentifier == wanted && (!uniqueid || d.uniqueId == uniqueid)) {
                found = d;
                return true;
            }
    // An AudioUnit identifier names its component after the first '/'.
    if (id.startsWith("AudioUnit:") && id.containsChar('/')) {
        // The '/' stays in the tail, so "AudioUnit:Effects/aufx,abcd,efgh" is compared by
        // "/aufx,abcd,efgh" and the part before the slash may differ.
        juce::String tail = id.fromFirstOccurrenceOf("/", true, false);
        for (const auto &d : list.getTypes())
            if (d.fileOrIdentifier.startsWith("AudioUnit:") && d.fileOrIdentifier.endsWith(tail)) {
                found = d;
                return true;
            }
    }
    return false;
}

// Reads the whole list, adds one entry and writes it all back, so descriptions cached earlier are
// kept.
void add_to_cache(t_symbol *format, const juce::PluginDescription &d)
{
    juce::File file = cache_file(format);
    if (file == juce::File()) return;
    juce::KnownPluginList list;
    load_list(file, list);
    list.addType(d);
    if (auto xml = list.createXml()) xml->writeTo(file);  // a temporary file renamed over it
}

// An identifier that is an existing absolute path wins; otherwise the folder and name are resolved
// and must exist. Empty means not found. Neither string may be null, which wrapper_new ensures by
// replacing null with "".
juce::String plugin_path(const char *identifier, const char *name, int16_t folder)
{
    if (*identifier && juce::File::isAbsolutePath(identifier) && juce::File(identifier).exists())
        return identifier;
    char full[4096] = "";
    if (path_toabsolutesystempath(folder, name, full) != 0 || !*full) return {};
    if (!juce::File::isAbsolutePath(full) || !juce::File(full).exists()) return {};
    return full;
}

juce::OwnedArray<juce::PluginDescription> find_types(juce::AudioPluginFormat &format,
                                                     const juce::String &path)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, path);
    // A VST3 plug-in can be a folder. When asking about the folder itself yields nothing, it is
    // searched recursively, and the first file inside that describes any plug-in supplies the
    // result.
    if (types.isEmpty() && format.getName() == "VST3" && juce::File(path).isDirectory()) {
        juce::StringArray files = format.searchPathsForPlugins(juce::FileSearchPath(path), true, false);
        for (const auto &f : files) {
            format.findAllTypesForFile(types, f);
            if (!types.isEmpty()) break;
        }
    }
    return types;
}

// Maps each plug-in name in a shell file to its unique id. The id itself is stored in the pointer
// slot, so a value read from this table must be cast back to a number and never dereferenced.
t_hashtab *id_table(const juce::OwnedArray<juce::PluginDescription> &types) noexcept
{
    t_hashtab *t = hashtab_new(0);
    if (!t) return nullptr;
    hashtab_flags(t, 2);
    for (const auto *d : types)
        hashtab_storeflags(t, gensym(d->name.toRawUTF8()),
                           reinterpret_cast<t_object *>(t_ptr_int(d->uniqueId)), 2);
    return t;
}

// Copies what the offset attributes report. These are snapshots: a value the plug-in changes later
// stays old here unless something reads it again, as prepare and refreshparameters do for the
// parameter count.
void read_instance(t_jpluginwrapper *x, const juce::PluginDescription &d) noexcept
{
    juce::AudioPluginInstance &p = *x->instance;
    x->producesmidi = p.producesMidi();
    x->acceptsmidi = p.acceptsMidi();
    x->parametercount = int32_t(p.getParameters().size());
    x->programcount = p.getNumPrograms();
    x->haseditor = p.hasEditor();
    x->issynth = d.isInstrument;
    x->latency = p.getLatencySamples();
    p.enableAllBuses();
    x->savesuserpresets = 0;  // the instances of this system keep no preset files of their own
}

// Returns null on any failure after reporting the ones the user can act on. Once the object is
// allocated, each failure path frees it through wrapper_free, which therefore has to cope with an
// object only partly filled in.
void *wrapper_new(t_symbol *formatname, const char *name, int16_t folder, t_object *owner,
                  const char *identifier, t_atom_long uniqueid) noexcept
{
    if (!name) name = "";
    if (!identifier) identifier = "";
    juce::AudioPluginFormat *format = find_format(formatname);
    if (!format) {
        object_error(owner, tr("%s: not a valid plug-in format"),
                     formatname ? formatname->s_name : "");
        return nullptr;
    }
    auto *x = static_cast<t_jpluginwrapper *>(object_alloc(wrapper_class));
    if (!x) return nullptr;
    x->formatname = formatname;
    x->owner = owner;
    x->format = format;
    x->title = gensym(*identifier ? identifier : name);
    x->listwindow = 1;
    x->presettypes = jpluginwrapper_presettypes(formatname);
    try {
        juce::PluginDescription chosen;
        juce::OwnedArray<juce::PluginDescription> types;
        // Without an identifier the cache is not consulted, and the file is always scanned.
        bool cached = *identifier && lookup_cache(formatname, identifier, name, uniqueid, chosen);
        if (!cached) {
            juce::String path = plugin_path(identifier, name, folder);
            if (path.isEmpty()) {
                error(tr("%s: plugin file not found"), name);
                object_free(x);
                return nullptr;
            }
            types = find_types(*format, path);
            if (types.isEmpty()) {
                error(tr("%s: no format %s exists"), name, formatname->s_name);
                object_free(x);
                return nullptr;
            }
            // The first type is the default; a nonzero unique id that matches another type
            // replaces it. An id that matches none still loads the first.
            const juce::PluginDescription *pick = types[0];
            for (const auto *d : types)
                if (uniqueid && d->uniqueId == uniqueid) {
                    pick = d;
                    break;
                }
            chosen = *pick;
            // Only the chosen type is cached, not the other plug-ins found in the same file.
            add_to_cache(formatname, chosen);
        }
        juce::String message;
        // The rate and block size here are starting values; prepare sets the real ones before
        // processing.
        auto made = manager->createPluginInstance(chosen, 44100.0, 256, message);
        if (!made) {
            error(tr("%s (format %s): failed to instantiate, error: %s"), name,
                  formatname->s_name, message.toRawUTF8());
            object_free(x);
            return nullptr;
        }
        x->instance = made.release();
        x->midi = new juce::MidiBuffer();
        // types stays empty when the cache answered, so the table exists only after a file scan
        // that found more than one plug-in.
        if (types.size() > 1) x->idtab = id_table(types);
        // A single object serves as listener and play head, and the instance keeps bare pointers
        // to it, so it has to stay alive until both are detached in wrapper_free.
        x->listener = new WrapperInterface(owner);
        x->instance->addListener(x->listener);
        x->instance->setPlayHead(x->listener);
        read_instance(x, chosen);
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    // Stored last with release order, so a thread that loads this state with acquire order also
    // sees the instance, MIDI buffer and listener in place.
    x->state.store(PLUGIN_ATTACHED, std::memory_order_release);
    // Registration waits until everything has worked, so a failed attempt leaves no registered
    // name behind.
    object_register(gensym("nobox"), symbol_unique(), x);
    return x;
}

// The order matters: detach first, then the editor window, because an editor must be deleted
// before its processor, then the instance, and only after it the listener and MIDI buffer it
// worked with.
void wrapper_free(t_jpluginwrapper *x) noexcept
{
    jpluginwrapper_detach(x);
    jpluginwrapper_closeeditor(x);
    if (x->instance) {
        // Resources are released only if prepare ran to its end, which pairs each release with an
        // earlier prepareToPlay.
        if (x->prepared) x->instance->releaseResources();
        x->prepared = 0;
        // The play head and listener are unhooked before the delete, so the plug-in's destructor
        // can no longer call the owner through them.
        x->instance->setPlayHead(nullptr);
        if (x->listener)
            x->instance->removeListener(x->listener);
        delete x->instance;
        x->instance = nullptr;
    }
    delete x->listener;
    x->listener = nullptr;
    delete x->midi;
    x->midi = nullptr;
    if (x->idtab) object_free(x->idtab);
    x->idtab = nullptr;
}

// Does nothing for a zero or negative rate or vector size. It may run again with new settings, and
// precision, rate and size are all set before prepareToPlay because the plug-in may size its
// buffers from them there.
void prepare(t_jpluginwrapper *x, t_atom_long rate, t_atom_long vector, t_atom_long usedouble) noexcept
{
    if (!x->instance || rate <= 0 || vector <= 0) return;
    juce::AudioPluginInstance &p = *x->instance;
    // Double precision is used only when asked for and supported; otherwise the request falls back
    // to single without an error, and usingperform64 tells which was chosen.
    p.setProcessingPrecision(usedouble && p.supportsDoublePrecisionProcessing()
                                 ? juce::AudioProcessor::doublePrecision
                                 : juce::AudioProcessor::singlePrecision);
    p.setRateAndBufferSizeDetails(double(rate), int(vector));
    try {
        x->midi->ensureSize(4096);  // the perform adds to it without allocating
    } catch (...) {
    }
    p.prepareToPlay(double(rate), int(vector));
    // A plug-in may change its parameter list while preparing, so the count is taken again.
    x->parametercount = int32_t(p.getParameters().size());
    x->prepared = 1;
}

// Keeps the precision chosen by the last prepare, which the caller of this message has no way to
// pass.
void setsamplerateandvectorsize(t_jpluginwrapper *x, t_atom_long rate, t_atom_long vector) noexcept
{
    if (!x->instance) return;
    prepare(x, rate, vector, x->instance->getProcessingPrecision() == juce::AudioProcessor::doublePrecision);
}

// The one bounds check the indexed parameter calls share: with 10 parameters, 0 to 9 are valid,
// while -1 and 10 give null.
juce::AudioProcessorParameter *parameter(t_jpluginwrapper *x, t_atom_long index) noexcept
{
    if (!x->instance || index < 0) return nullptr;
    const auto &list = x->instance->getParameters();
    return index < list.size() ? list[int(index)] : nullptr;
}

// Callers receive the symbol's characters, since those of the String passed in are gone as soon as
// the calling expression ends.
const char *interned(const juce::String &text) noexcept
{
    return gensym(text.toRawUTF8())->s_name;
}

// A missing parameter reads as 0.0, the same as one truly at zero, so callers that need to tell
// them apart must check the index. The value also goes through out, because a double cannot be
// returned as a machine word.
double getparameter(t_jpluginwrapper *x, t_atom_long index, double *out) noexcept
{
    auto *p = parameter(x, index);
    double v = p ? double(p->getValue()) : 0.0;
    if (out) *out = v;
    return v;
}

// JUCE's normalised range of 0 to 1 applies. Setting notifies listeners, so the owner gets
// parameterchanged for its own change as well and must not answer it by setting the value again
// without end.
void setparameter(t_jpluginwrapper *x, t_atom_long index, double value) noexcept
{
    if (auto *p = parameter(x, index)) p->setValueNotifyingHost(float(value));
}

// One body for the name, the value text and the label; the template argument selects which String
// is read. A bad index gives null, whereas a parameter with no label gives an empty string.
template <juce::String (*Text)(juce::AudioProcessorParameter &)>
const char *parametertext(t_jpluginwrapper *x, t_atom_long index, const char **out) noexcept
{
    auto *p = parameter(x, index);
    const char *text = p ? interned(Text(*p)) : nullptr;
    if (out) *out = text;
    return text;
}

juce::String name_of(juce::AudioProcessorParameter &p) { return p.getName(name_limit); }
juce::String text_of(juce::AudioProcessorParameter &p) { return p.getCurrentValueAsText(); }
juce::String label_of(juce::AudioProcessorParameter &p) { return p.getLabel(); }

// Compares whole names, case included, in list order: if two parameters share a name, the lower
// index is returned. -1 means no match, no name or no instance.
t_atom_long getparameterindex(t_jpluginwrapper *x, const char *name) noexcept
{
    if (!x->instance || !name) return -1;
    const auto &list = x->instance->getParameters();
    for (int i = 0; i < list.size(); ++i)
        if (list[i]->getName(name_limit) == juce::String(juce::CharPointer_UTF8(name))) return i;
    return -1;
}

// Has the instance rebuild its list, then brings the stored count back in line; indexes held by
// callers may mean other parameters afterwards.
void refreshparameters(t_jpluginwrapper *x) noexcept
{
    if (!x->instance) return;
    x->instance->refreshParameterList();
    x->parametercount = int32_t(x->instance->getParameters().size());
}

const char *getprogramname(t_jpluginwrapper *x, t_atom_long index, const char **out) noexcept
{
    const char *text = x->instance ? interned(x->instance->getProgramName(int(index))) : nullptr;
    if (out) *out = text;
    return text;
}

void setprogram(t_jpluginwrapper *x, t_atom_long index) noexcept
{
    if (x->instance) x->instance->setCurrentProgram(int(index));
}

// Renames the current program only; to rename another, select it with setprogram first.
void setprogramname(t_jpluginwrapper *x, const char *name) noexcept
{
    if (x->instance && name)
        x->instance->changeProgramName(x->instance->getCurrentProgram(),
                                       juce::String(juce::CharPointer_UTF8(name)));
}

const char *getpresetname(t_jpluginwrapper *, t_atom_long, const char **out) noexcept
{
    if (out) *out = nullptr;  // no instance here keeps presets of its own
    return nullptr;
}

const char *getpluginname(t_jpluginwrapper *x, const char **out) noexcept
{
    const char *text = x->instance ? interned(x->instance->getName()) : nullptr;
    if (out) *out = text;
    return text;
}

void setlatency(t_jpluginwrapper *x, t_atom_long samples) noexcept
{
    // A changed latency makes JUCE call the listeners, which reaches the owner as
    // processorchanged; an unchanged value is dropped here.
    if (x->instance && x->instance->getLatencySamples() != samples)
        x->instance->setLatencySamples(int(samples));
}

/* The state a bank or preset means: the whole state, or the current program's. */
bool whole_state(t_jpluginwrapper *x, t_atom_long bank) noexcept
{
    // For VST3 a single preset is also the whole state, so bank 0 and bank 1 act alike; for VST,
    // bank 0 means the current program. The comparison is by pointer, which holds because equal
    // names share one symbol.
    return bank || x->formatname == gensym("VST3");
}

// Needs an instance, which the callers check. What is saved with one bank value should be loaded
// with the same one, since set_state makes the same choice.
void get_state(t_jpluginwrapper *x, t_atom_long bank, juce::MemoryBlock &m)
{
    if (whole_state(x, bank))
        x->instance->getStateInformation(m);
    else
        x->instance->getCurrentProgramStateInformation(m);
}

void set_state(t_jpluginwrapper *x, t_atom_long bank, const juce::MemoryBlock &m)
{
    // The limit also keeps the size well within int for the casts below.
    if (m.getSize() > max_state_bytes) return;
    if (whole_state(x, bank))
        x->instance->setStateInformation(m.getData(), int(m.getSize()));
    else
        x->instance->setCurrentProgramStateInformation(m.getData(), int(m.getSize()));
}

void savepresetfile(t_jpluginwrapper *x, const char *name, int16_t folder, t_atom_long bank) noexcept
{
    if (!x->instance || !name || !*name || !x->presettypes) return;
    try {
        const t_plugin_presettypes &t = *x->presettypes;
        std::string ext = (bank ? t.bankextension : t.presetextension)->s_name;
        std::string file = name;
        std::string ending = "." + ext;
        // "lead" and "lead." both become "lead.fxp" when the extension is fxp, and "lead.fxp"
        // stays as it is. Case counts, so "lead.FXP" becomes "lead.FXP.fxp".
        if (file.size() < ending.size() || file.compare(file.size() - ending.size(), ending.size(), ending) != 0) {
            while (!file.empty() && file.back() == '.') file.pop_back();
            file += ending;
        }
        juce::MemoryBlock m;
        get_state(x, bank, m);
        // Tested before the file is created, so a plug-in that returns no state does not replace
        // an existing preset with an empty one.
        if (m.isEmpty()) return;
        t_sysfile *f = nullptr;
        if (path_createsysfile(file.c_str(), folder, bank ? t.banktype : t.presettype, &f) || !f) return;
        t_ptr_size n = m.getSize();
        // The end of file is set to the length written, so no bytes of a longer earlier file can
        // remain after the state. After a failed write the end is left alone.
        if (sysfile_write(f, &n, m.getData()) == 0) sysfile_seteof(f, n);
        sysfile_close(f);
    } catch (...) {
    }
}

void loadpresetfile(t_jpluginwrapper *x, const char *name, int16_t folder, t_atom_long bank) noexcept
{
    if (!x->instance || !name) return;
    try {
        t_sysfile *f = nullptr;
        if (path_opensysfile(name, folder, &f, 1) || !f) return;
        t_ptr_size size = 0;
        sysfile_geteof(f, &size);
        // Checked before the block is allocated, so an oversized file costs no memory.
        if (size > max_state_bytes) {
            sysfile_close(f);
            error("%s: preset file larger than 64 MiB refused", name);
            return;
        }
        juce::MemoryBlock m(size);
        t_ptr_size n = size;
        t_zol_err err = sysfile_read(f, &n, m.getData());
        sysfile_close(f);
        // A short read is dropped whole; the plug-in does not see part of a state.
        if (err || n != size) return;
        set_state(x, bank, m);
    } catch (...) {
    }
}

// Entry 0 is the preset type and entry 1 the bank type, so the caller's arrays need room for two.
// The count is 2 for a format with banks, 1 for one without, and 0 for an unknown format, whose
// arrays stay untouched.
void presetfiletypes(t_jpluginwrapper *x, uint32_t *types, t_symbol **extensions, int16_t *count) noexcept
{
    const t_plugin_presettypes *t = x->presettypes;
    int16_t n = t ? (t->hasbank ? 2 : 1) : 0;
    if (t && types) types[0] = t->presettype;
    if (t && extensions) extensions[0] = t->presetextension;
    if (n == 2 && types) types[1] = t->banktype;
    if (n == 2 && extensions) extensions[1] = t->bankextension;
    if (count) *count = n;
}

// The text is allocated with sysmem_newptr and passes to the caller, who has to free it. On
// failure neither output is written, so the caller should clear both beforehand.
void getpresetblobbase64(t_jpluginwrapper *x, t_atom_long bank, t_atom_long *length, char **text) noexcept
{
    if (!x->instance) return;
    try {
        juce::MemoryBlock m;
        get_state(x, bank, m);
        juce::String b = m.toBase64Encoding();
        // The length includes the terminating zero: 40 characters of text are reported as 41. The
        // text is JUCE's own form, a byte count and a dot before the data, so it has to be decoded
        // by JUCE as well.
        size_t n = b.getNumBytesAsUTF8() + 1;
        char *out = static_cast<char *>(sysmem_newptr(t_ptr_size(n)));
        if (!out) return;
        std::memcpy(out, b.toRawUTF8(), n);
        if (length) *length = t_atom_long(n);
        if (text) *text = out;
    } catch (...) {
    }
}

void setpresetblobbase64(t_jpluginwrapper *x, t_atom_long bank, const char *text) noexcept
{
    if (!x->instance || !text) return;
    try {
        size_t n = std::strlen(text);
        // Base64 spends 4 characters on 3 bytes, so the 64 MiB limit becomes 89,478,484
        // characters, plus 32 to spare for the leading count and rounding. The decoded size is
        // checked again in set_state.
        if (n > max_state_bytes / 3 * 4 + 32) {
            error("jpluginwrapper: state larger than 64 MiB refused");
            return;
        }
        juce::MemoryBlock m;
        if (!m.fromBase64Encoding(juce::StringRef(text))) return;
        set_state(x, bank, m);
    } catch (...) {
    }
}

/* Bus sizes: the main bus's layout with n channels, else the largest count below n it takes. */
t_zol_err set_bus_channels(t_jpluginwrapper *x, bool input, t_atom_long n) noexcept
{
    juce::AudioPluginInstance *p = x->instance;
    if (!p) return 0;
    auto *bus = p->getBus(input, 0);
    if (!bus || bus->getMaxSupportedChannels(36) == 0) return 0;
    auto layout = p->getBusesLayout();
    // The layout is changed only if the plug-in accepts the one it has now; if not, nothing is
    // changed and the call still returns 0, as it does without an instance or a usable main bus.
    if (layout.inputBuses.size() != p->getBusCount(true) ||
        layout.outputBuses.size() != p->getBusCount(false) || !p->checkBusesLayoutSupported(layout))
        return 0;
    bool done = false;
    if (n > 0) {
        auto wanted = bus->supportedLayoutWithChannels(int(n));
        done = !wanted.isDisabled() && bus->setCurrentLayout(wanted);
        // On a bus that takes only mono or stereo, a request for 6 tries 6, 5, 4 and 3 in vain,
        // settles on 2 and reports success. The message and -1 come only when no count down to 1
        // works, or when n is not positive.
        for (t_atom_long c = n; !done && c >= 1; --c)
            if (bus->isNumberOfChannelsSupported(int(c)))
                done = bus->setCurrentLayout(bus->supportedLayoutWithChannels(int(c)));
    }
    if (done) return 0;
    if (input)
        cpost("could not set %ld inputs\n", long(n));
    else
        cpost("could not set %ld outputs\n", long(n));
    return -1;
}

// Shared by the getters that return a single number; atom_alloc sees to it that *av has room
// before the value is stored.
t_zol_err give_long(int32_t *ac, t_atom **av, t_atom_long v) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc)) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, v);
    return ZOL_ERR_NONE;
}

// Counts the channels of every bus, while main_get counts the main bus only: a stereo main input
// with a stereo side chain reads as 4 here and 2 there.
template <bool Input>
t_zol_err channels_get(t_jpluginwrapper *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_long(ac, av, x->instance ? (Input ? x->instance->getTotalNumInputChannels()
                                                  : x->instance->getTotalNumOutputChannels())
                                         : 0);
}

// Resizes the main bus only, so with further buses the total read back can be larger than the
// number set.
template <bool Input>
t_zol_err channels_set(t_jpluginwrapper *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    return set_bus_channels(x, Input, atom_getlong(av));
}

template <bool Input>
t_zol_err main_get(t_jpluginwrapper *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    auto *bus = x->instance ? x->instance->getBus(Input, 0) : nullptr;
    return give_long(ac, av, bus ? bus->getNumberOfChannels() : 0);
}

t_zol_err acceptsmidi_get(t_jpluginwrapper *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_long(ac, av, x->instance ? x->instance->acceptsMidi() : 0);
}

// Asks the instance each time, so it follows a latency the plug-in changed after the copy made in
// read_instance.
t_zol_err initialdelay_get(t_jpluginwrapper *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_long(ac, av, x->instance ? x->instance->getLatencySamples() : 0);
}

t_zol_err presetcount_get(t_jpluginwrapper *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_long(ac, av, 0);
}

t_zol_err windowrect_get(t_jpluginwrapper *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    double rect[4];
    jpluginwrapper_windowrect(x, rect);
    // Four atoms are needed for x, y, width and height. A smaller array from the caller is freed
    // and replaced, so it must have come from sysmem.
    if (*ac < 4 || !*av) {
        sysmem_freeptr(*av);
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * 4));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 4;
    for (int i = 0; i < 4; ++i) atom_setfloat(*av + i, rect[i]);
    return ZOL_ERR_NONE;
}

t_zol_err windowrect_set(t_jpluginwrapper *, t_object *, int32_t ac, t_atom *) noexcept
{
    return ac < 4 ? ZOL_ERR_GENERIC : ZOL_ERR_NONE;
}

// The answer travels as 0 or 1 in the pointer value and is not an address.
void *canperform64(t_jpluginwrapper *x) noexcept
{
    return reinterpret_cast<void *>(
        t_ptr_int(x->instance && x->instance->supportsDoublePrecisionProcessing()));
}

void *usingperform64(t_jpluginwrapper *x) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(
        x->instance && x->instance->getProcessingPrecision() == juce::AudioProcessor::doublePrecision));
}

// The table remains the wrapper's and is freed with it; null is a normal answer for a file with
// one plug-in.
void *getidtab(t_jpluginwrapper *x, t_hashtab **out) noexcept
{
    if (out) *out = x->idtab;
    return x->idtab;
}

void *getcomponent(t_jpluginwrapper *x, juce::Component **out) noexcept
{
    // The editor is given out only while its window exists; it belongs to that window, so callers
    // must not delete it or keep it past a close.
    juce::Component *c = x->window ? x->editor : nullptr;
    if (out) *out = c;
    return c;
}

void *answer_zero(t_jpluginwrapper *) noexcept { return nullptr; }
// Registered as canclose, so the wrapper never objects to being closed.
void *answer_one(t_jpluginwrapper *) noexcept { return reinterpret_cast<void *>(t_ptr_int(1)); }
void close_list(t_jpluginwrapper *x, t_symbol *, int32_t, t_atom *) noexcept { jpluginwrapper_closeeditor(x); }

// With a getter or setter the attribute goes through those functions and offset is ignored; with
// neither, it reads and writes the struct field at offset, whose C type must then match the type
// name given.
void add_attr(t_class *c, const char *name, const char *type, int32_t flags, method get,
              method set, size_t offset) noexcept
{
    t_object *a = get || set ? attribute_new(name, gensym(type), flags, get, set)
                             : attr_offset_new(name, gensym(type), flags, nullptr, nullptr,
                                               int32_t(offset));
    if (a) class_addattr(c, a);
}

constexpr int32_t read_only = 0x202;

// Attributes given by offset report the copies held in the struct, while those with a getter ask
// the instance at each read. An entry moved from one kind to the other changes how fresh its value
// is.
void add_attributes(t_class *c) noexcept
{
    using X = t_jpluginwrapper;
    add_attr(c, "title", "symbol", 0, nullptr, nullptr, offsetof(X, title));
    add_attr(c, "dirty", "char", 0, nullptr, nullptr, offsetof(X, dirty));
    add_attr(c, "listwindow", "char", 0, nullptr, nullptr, offsetof(X, listwindow));
    add_attr(c, "windowrect", "float64", 0, as_method(windowrect_get), as_method(windowrect_set), 0);
    add_attr(c, "acceptsmidi", "char", read_only, as_method(acceptsmidi_get), nullptr, 0);
    add_attr(c, "producesmidi", "char", read_only, nullptr, nullptr, offsetof(X, producesmidi));
    add_attr(c, "parametercount", "int32", read_only, nullptr, nullptr, offsetof(X, parametercount));
    add_attr(c, "programcount", "int32", read_only, nullptr, nullptr, offsetof(X, programcount));
    add_attr(c, "presetcount", "int32", read_only, as_method(presetcount_get), nullptr, 0);
    add_attr(c, "haseditor", "char", read_only, nullptr, nullptr, offsetof(X, haseditor));
    add_attr(c, "issynth", "char", read_only, nullptr, nullptr, offsetof(X, issynth));
    add_attr(c, "uniqueid", "atom_long", read_only, nullptr, nullptr, offsetof(X, uniqueid));
    add_attr(c, "initialdelay", "int32", read_only, as_method(initialdelay_get), nullptr, 0);
    add_attr(c, "numinputs", "int32", 0, as_method(channels_get<true>), as_method(channels_set<true>), 0);
    add_attr(c, "savesuserpresets", "char", read_only, nullptr, nullptr, offsetof(X, savesuserpresets));
    add_attr(c, "numoutputs", "int32", 0, as_method(channels_get<false>), as_method(channels_set<false>), 0);
    add_attr(c, "nummaininputs", "int32", read_only, as_method(main_get<true>), nullptr, 0);
    add_attr(c, "nummainoutputs", "int32", read_only, as_method(main_get<false>), nullptr, 0);
}

// Functions returning nothing are registered through answer_null with their full parameter list,
// and those returning a pointer go in as they are. The list must match the function exactly,
// because callers reach it by name with no type checking between them.
void add_methods(t_class *c) noexcept
{
    using X = t_jpluginwrapper *;
    using L = t_atom_long;
    class_addcodemethod(c, as_method(answer_null<setsamplerateandvectorsize, X, L, L>), "setsamplerateandvectorsize");
    class_addcodemethod(c, as_method(answer_null<prepare, X, L, L, L>), "prepare");
    class_addcodemethod(c, as_method(answer_null<jpluginwrapper_perform, X, float **, L, L, t_plugin_midiqueue *, t_plugin_midiqueue *>), "perform");
    class_addcodemethod(c, as_method(answer_null<jpluginwrapper_perform64, X, double **, L, L, t_plugin_midiqueue *, t_plugin_midiqueue *>), "perform64");
    class_addcodemethod(c, as_method(canperform64), "canperform64");
    class_addcodemethod(c, as_method(usingperform64), "usingperform64");
    class_addcodemethod(c, as_method(jpluginwrapper_openeditor), "openeditor");
    class_addcodemethod(c, as_method(jpluginwrapper_geteditor), "geteditor");
    class_addcodemethod(c, as_method(answer_null<jpluginwrapper_closeeditor, X>), "closeeditor");
    class_addmethod(c, as_method(close_list), "close", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(getcomponent), "getcomponent");
    class_addcodemethod(c, as_method(answer_zero), "updatecommand");
    class_addcodemethod(c, as_method(answer_zero), "setpower");
    class_addcodemethod(c, as_method(getidtab), "getidtab");
    class_addcodemethod(c, as_method(answer_null<jpluginwrapper_notifyclose, X>), "notifyclose");
    class_addcodemethod(c, as_method(answer_null<refreshparameters, X>), "refreshparameters");
    // A double does not travel in a machine word: callers call this one through its prototype.
    class_addcodemethod(c, as_method(setparameter), "setparameter");
    class_addcodemethod(c, as_method(answer_null<getparameter, X, L, double *>), "getparameter");
    class_addcodemethod(c, as_method(parametertext<name_of>), "getparametername");
    class_addcodemethod(c, as_method(parametertext<text_of>), "getparametertext");
    class_addcodemethod(c, as_method(parametertext<label_of>), "getparameterlabel");
    class_addcodemethod(c, as_method(answer_word<getparameterindex, X, const char *>), "getparameterindex");
    class_addcodemethod(c, as_method(getprogramname), "getprogramname");
    class_addcodemethod(c, as_method(answer_null<setprogram, X, L>), "setprogram");
    class_addcodemethod(c, as_method(answer_null<setprogramname, X, const char *>), "setprogramname");
    class_addcodemethod(c, as_method(getpresetname), "getpresetname");
    class_addcodemethod(c, as_method(getpluginname), "getpluginname");
    class_addcodemethod(c, as_method(answer_null<setlatency, X, L>), "setlatency");
    class_addcodemethod(c, as_method(answer_null<savepresetfile, X, const char *, int16_t, L>), "savepresetfile");
    class_addcodemethod(c, as_method(answer_null<loadpresetfile, X, const char *, int16_t, L>), "loadpresetfile");
    class_addcodemethod(c, as_method(answer_null<presetfiletypes, X, uint32_t *, t_symbol **, int16_t *>), "presetfiletypes");
    class_addcodemethod(c, as_method(answer_null<getpresetblobbase64, X, L, L *, char **>), "getpresetblobbase64");
    class_addcodemethod(c, as_method(answer_null<setpresetblobbase64, X, L, const char *>), "setpresetblobbase64");
    class_addcodemethod(c, as_method(answer_one), "canclose");
}

void build_presettable() noexcept
{
    presettable = hashtab_new(0);
    if (!presettable) return;
    hashtab_flags(presettable, 2);
    // The records are static because the table and every wrapper's presettypes keep bare pointers
    // to them for as long as the process runs.
    static t_plugin_presettypes vst{1, 0, 0, gensym("fxb"), gensym("fxp"), 0x41467842, 0x41467850};
    static t_plugin_presettypes vst3{0, 0, 0, gensym(""), gensym("vst3preset"), 0, 0x56337073};
    static t_plugin_presettypes au{0, 1, 1, gensym(""), gensym("aupreset"), 0, 0x41557073};
    for (auto [name, record] : {std::pair{"VST", &vst}, {"VST3", &vst3}, {"AudioUnit", &au}})
        hashtab_storeflags(presettable, gensym(name), reinterpret_cast<t_object *>(record), 2);
}

}  // namespace

Q58AudioPluginFormatManager::Q58AudioPluginFormatManager()
{
    // The first manager built becomes the shared one, wherever it was built; later ones leave it
    // in place.
    if (!manager) manager = this;
}
Q58AudioPluginFormatManager::~Q58AudioPluginFormatManager()
{
    // Only the shared manager clears the pointer, so deleting another one does no harm, and the
    // next ensure_manager builds a new one.
    if (manager == this) manager = nullptr;
}

Q58AudioPluginFormatManager *jpluginwrapper_formatmanager() noexcept
{
    return ensure_manager();
}

// Null for an unknown or null name, or before initclass has built the table; savepresetfile then
// writes nothing and presetfiletypes reports 0.
const t_plugin_presettypes *jpluginwrapper_presettypes(t_symbol *name) noexcept
{
    t_object *record = nullptr;
    if (!presettable || !name || hashtab_lookup(presettable, name, &record)) return nullptr;
    return reinterpret_cast<const t_plugin_presettypes *>(record);
}

void jpluginwrapper_initclass(void) noexcept
{
    if (wrapper_class) return;
    build_presettable();  // the format manager comes with the first object: it needs the toolkit
    t_class *c = class_new("jpluginwrapper", as_method(wrapper_new), as_method(wrapper_free),
                           sizeof(t_jpluginwrapper), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    add_methods(c);
    add_attributes(c);
    class_register(gensym("nobox"), c);
    // Set after the methods and attributes are added and the class is registered. If class_new
    // fails it stays null, and a later call tries again.
    wrapper_class = c;
    jpluginwrapper_editorview_initclass();
}

// SPDX-License-Identifier: GPL-3.0-or-later
/* Making SVG drawings. Text comes from outside (files, modules, strings), so before the
   toolkit's recursive XML reader sees it a flat scan bounds how deep elements nest; a document
   deeper than that is refused rather than risk the stack. The drawable is the toolkit's own
   tree. Making one from a file and freeing one hold the toolkit's message-thread lock, so
   other threads may do those two; a string is made on the main thread without it. */
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>

#include "graphics/svg/jsvg_internal.h"
#include "graphics/svg/jsvg_toolkit.h"
#include "zol_fileformat.h"
#include "zol_jsurface.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"

namespace {

constexpr int max_depth = 256;

// Skips to just past the first occurrence of end, or to the end of the text.
const char *skip_past(const char *at, const char *end)
{
    const char *found = std::strstr(at, end);
    return found ? found + std::strlen(end) : at + std::strlen(at);
}

// Whether elements nest at most max_depth deep. Comments, character data, declarations and
// quoted attribute values are stepped over, so a '<' or '/' in them does not count.
bool nesting_within_bounds(const char *text)
{
    int depth = 0;
    const char *at = text;
    while ((at = std::strchr(at, '<')) != nullptr) {
        if (std::strncmp(at, "<!--", 4) == 0) {
            at = skip_past(at + 4, "-->");
        } else if (std::strncmp(at, "<![CDATA[", 9) == 0) {
            at = skip_past(at + 9, "]]>");
        } else if (at[1] == '?' || at[1] == '!') {
            at = skip_past(at + 2, ">");
        } else if (at[1] == '/') {
            --depth;
            at = skip_past(at + 2, ">");
        } else {
            char quote = 0, last = 0;
            for (++at; *at && (quote || *at != '>'); ++at) {
                if (quote) {
                    if (*at == quote) quote = 0;
                } else if (*at == '"' || *at == '\'') {
                    quote = *at;
                } else if (*at != ' ' && *at != '\t' && *at != '\n' && *at != '\r') {
                    last = *at;
                }
            }
            if (last != '/' && ++depth > max_depth) return false;
            if (*at) ++at;
        }
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parse(const juce::String &text)
{
    if (!nesting_within_bounds(text.toRawUTF8())) return nullptr;
    // The toolkit's reader hands back an element whose start tag the text cut off ("<svg"
    // alone): a whole document ends with the close of its outer element.
    if (!text.trimEnd().endsWithChar('>')) return nullptr;
    juce::XmlDocument document(text);
    return document.getDocumentElement();
}

// A temporary copy of a file inside a collective, deleted when the load is over.
struct TemporaryCopy {
    int16_t path = 0;
    char name[ZOL_PATH_MAX] = {};
    bool made = false;
    ~TemporaryCopy()
    {
        if (made) path_deletefile(name, path);
    }
};

}  // namespace

t_jsvg *jsvg_wrap(std::unique_ptr<juce::Drawable> drawable) noexcept
{
    auto *svg = new (std::nothrow) jsvg;
    if (svg) svg->drawable = std::move(drawable);
    return svg;
}

t_jsvg *jsvg_create_from_xmlstring(const char *xml) noexcept
{
    if (!xml) return nullptr;
    try {
        std::unique_ptr<juce::XmlElement> top = parse(juce::String::fromUTF8(xml));
        if (!top) return nullptr;
        return jsvg_wrap(juce::Drawable::createFromSVG(*top));
    } catch (...) {
        return nullptr;
    }
}

t_jsvg *jsvg_create_from_resource(void *module, const char *name) noexcept
{
    if (!module || !name) return nullptr;
    void *data = nullptr;
    uint64_t size = 0;
    jgraphics_get_resource_data(module, name, 0, nullptr, &data, &size);
    if (!data || size == 0 || size >= uint64_t(INT32_MAX)) return nullptr;
    // The resource is bytes without an end mark: the text needs one.
    char *text = static_cast<char *>(sysmem_newptr(t_ptr_size(size + 1)));
    if (!text) return nullptr;
    std::memcpy(text, data, size_t(size));
    text[size] = 0;
    t_jsvg *svg = jsvg_create_from_xmlstring(text);
    sysmem_freeptr(text);
    return svg;
}

t_jsvg *jsvg_create_from_file(const char *name, int16_t path) noexcept
{
    if (!name) return nullptr;
    char file[ZOL_PATH_MAX];
    string_copywhole(file, sizeof file, name);  // a longer name is cut
    TemporaryCopy copy;
    if (path > 0) {  // inside a collective: no file of its own on disk
        if (path_copytotempfile(path, file, &copy.path, copy.name) != 0) {
            post("jsvg_create_from_file: unable to write temp file");
            return nullptr;
        }
        copy.made = true;
        path = copy.path;
        string_copywhole(file, sizeof file, copy.name);
    }
    char found[ZOL_PATH_MAX], fullname[ZOL_PATH_MAX];
    if (path_topathname(path, file, found) != 0 ||
        path_nameconform(found, fullname, 1, 1) != 0) {
        error("jsvg_create_from_file: can't get pathname");
        return nullptr;
    }
    try {
        juce::String text = juce::File(juce::String::fromUTF8(fullname)).loadFileAsString();
        std::unique_ptr<juce::XmlElement> top = parse(text);
        if (!top) return nullptr;
        std::optional<juce::MessageManagerLock> lock;
        if (juce::MessageManager::getInstanceWithoutCreating()) lock.emplace();
        return jsvg_wrap(juce::Drawable::createFromSVG(*top));
    } catch (...) {
        return nullptr;
    }
}

void jsvg_destroy(t_jsvg *svg) noexcept
{
    if (!svg) return;
    try {
        std::optional<juce::MessageManagerLock> lock;
        if (juce::MessageManager::getInstanceWithoutCreating()) lock.emplace();
        svg->drawable.reset();
    } catch (...) {
    }
    delete svg;
}

void jsvg_get_size(t_jsvg *svg, double *width, double *height) noexcept
{
    if (width) *width = 0;
    if (height) *height = 0;
    if (!svg || !svg->drawable) return;
    const juce::Rectangle<int> bounds = svg->drawable->getBounds();
    if (width) *width = bounds.getRight();
    if (height) *height = bounds.getBottom();
}

juce::Drawable *jsvg_drawable(t_jsvg *svg) noexcept
{
    return svg ? svg->drawable.get() : nullptr;
}

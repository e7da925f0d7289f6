#include "base/xml_library.h"

#include "common/cp1252.h"

#include <libxml/encoding.h>
#include <stdexcept>

namespace kelvora
{

namespace
{

// Windows-1252 to UTF-8, for a libxml2 built without iconv (the Windows build's): as many
// whole characters as `out` holds; every byte has a character (cp1252.h).
int windows1252ToUtf8(unsigned char* out, int* outLength, const unsigned char* in, int* inLength)
{
    int read = 0;
    int written = 0;
    while (read < *inLength) {
        const char16_t c = cp1252::toUnicode(in[read]);
        const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (written + size > *outLength)
            break;
        if (size == 1) {
            out[written] = static_cast<unsigned char>(c);
        } else if (size == 2) {
            out[written] = static_cast<unsigned char>(0xC0 | (c >> 6));
            out[written + 1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            out[written] = static_cast<unsigned char>(0xE0 | (c >> 12));
            out[written + 1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            out[written + 2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
        written += size;
        ++read;
    }
    *inLength = read;
    *outLength = written;
    return written;
}

// Gives the library a windows-1252 decoder by both of the code page's names when it has none
// of its own; a library with iconv keeps its own.
void ensureWindows1252(const SharedObject& library)
{
    decltype(&::xmlFindCharEncodingHandler) find = nullptr;
    decltype(&::xmlNewCharEncodingHandler) add = nullptr;
    decltype(&::xmlCharEncCloseFunc) close = nullptr;
    if (!library.bind("xmlFindCharEncodingHandler", find) ||
        !library.bind("xmlNewCharEncodingHandler", add) ||
        !library.bind("xmlCharEncCloseFunc", close))
        return;
    for (const char* name : {"WINDOWS-1252", "CP1252"}) {
        if (xmlCharEncodingHandler* found = find(name))
            close(found); // an iconv handler is made for each look-up
        else
            add(name, windows1252ToUtf8, nullptr);
    }
}

} // namespace

LoadedFunctions<LibXml> loadLibXml(const std::string& file)
{
    return loadFunctions<std::runtime_error, LibXml>(
        file, "Bibliothèque XML", [](const auto& bind, LibXml& f) {
            bind("xmlNewParserCtxt", f.newParserCtxt);
            bind("xmlFreeParserCtxt", f.freeParserCtxt);
            bind("xmlCtxtReadMemory", f.ctxtReadMemory);
            bind("xmlFreeDoc", f.freeDoc);
            bind("xmlDocGetRootElement", f.docGetRootElement);
            bind("xmlStrEqual", f.strEqual);
            bind("xmlGetDocEntity", f.getDocEntity);
        });
}

const LibXml& libXml()
{
    // By its versioned name, as the dynamic linker would have found it for the program.
    static const LoadedFunctions<LibXml> library = [] {
        LoadedFunctions<LibXml> loaded = loadLibXml(KELVORA_LIBXML2_SONAME);
        ensureWindows1252(*loaded.library);
        return loaded;
    }();
    return library.functions;
}

} // namespace kelvora

#include "engine/platform/PlistSalvage.h"

#include <cctype>

#include "engine/base/AsciiText.h"
#include "engine/base/Utf8.h"
#include "engine/platform/Plist.h"

namespace engine {

namespace {

constexpr size_t npos = std::string::npos;
const std::string kKeyOpen = "<key>";
const std::string kKeyClose = "</key>";

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
}

// The name of the element whose tag starts at xml[open] ('<'); empty for a closing tag, a comment
// or anything else that opens no element.
std::string elementName(const std::string& xml, size_t open) {
    size_t i = open + 1;
    while (i < xml.size() && isNameChar(xml[i])) ++i;
    return xml.substr(open + 1, i - open - 1);
}

bool blankBetween(const std::string& xml, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (!AsciiText::isBlank(xml[i])) return false;
    }
    return true;
}

// The root dict's contents start after its tag: the first element of the document (or of its
// <plist>) must be a dict, so that entries of a dict inside an array are never taken for the root's.
size_t rootDictStart(const std::string& xml) {
    const size_t dict = xml.find("<dict");
    if (dict == npos) return npos;
    const size_t array = xml.find("<array");
    if (array < dict) return npos;
    const size_t tagEnd = xml.find('>', dict);
    if (tagEnd == npos || xml[tagEnd - 1] == '/') return npos;  // none, or an empty <dict/>
    return tagEnd + 1;
}

}  // namespace

PlistSalvage::Result PlistSalvage::read(const std::string& xml) {
    Result r;
    size_t pos = rootDictStart(xml);
    if (pos == npos) return r;
    size_t keyClose = 0;  // the first "</key>" at or after the key being read; found once for many broken keys
    for (;;) {
        const size_t key = xml.find(kKeyOpen, pos);
        if (key == npos) break;
        const size_t keyText = key + kKeyOpen.size();
        if (keyClose < keyText) keyClose = xml.find(kKeyClose, keyText);
        if (keyClose == npos) {
            ++r.lost;  // cut short in its key
            break;
        }
        // Key text holds no element: a '<' inside is a key whose end was lost.
        const size_t inner = xml.find('<', keyText);
        if (inner < keyClose) {
            ++r.lost;
            pos = inner;
            continue;
        }
        const size_t open = xml.find('<', keyClose + kKeyClose.size());
        if (open == npos) {
            ++r.lost;  // cut short before its value
            break;
        }
        const std::string name = elementName(xml, open);
        if (!blankBetween(xml, keyClose + kKeyClose.size(), open) || name.empty() || name == "key") {
            ++r.lost;  // a key without its value
            pos = open;
            continue;
        }
        const size_t end = valueEnd(xml, open);
        if (end == npos) {
            ++r.lost;  // cut short in its value
            break;
        }
        if (readEntry(xml.substr(key, end - key), r.values)) {
            ++r.kept;
        } else {
            ++r.lost;
        }
        pos = end;
    }
    return r;
}

size_t PlistSalvage::valueEnd(const std::string& xml, size_t open) {
    const std::string name = elementName(xml, open);
    const size_t tagEnd = xml.find('>', open);
    if (tagEnd == npos) return npos;
    if (xml[tagEnd - 1] == '/') return tagEnd + 1;  // <true/>, <dict/>
    if (name == "dict" || name == "array") return containerEnd(xml, open, name);
    // A leaf holds text only: its first '<' must close it. Anything else ends the entry there,
    // and it is left out.
    const size_t close = xml.find('<', tagEnd + 1);
    if (close == npos) return npos;
    const std::string closing = "</" + name + ">";
    if (xml.compare(close, closing.size(), closing) != 0) return close;
    return close + closing.size();
}

// Past the tag that closes the container opened at xml[open], counting those of its name inside.
size_t PlistSalvage::containerEnd(const std::string& xml, size_t open, const std::string& name) {
    int depth = 0;
    for (size_t i = open; (i = xml.find('<', i)) != npos; ++i) {
        const bool closing = i + 1 < xml.size() && xml[i + 1] == '/';
        const size_t nameAt = i + (closing ? 2 : 1);
        if (xml.compare(nameAt, name.size(), name) != 0) continue;
        if (nameAt + name.size() < xml.size() && isNameChar(xml[nameAt + name.size()])) continue;  // <dictx>
        const size_t tagEnd = xml.find('>', nameAt);
        if (tagEnd == npos) return npos;
        if (closing) {
            if (--depth == 0) return tagEnd + 1;
        } else if (xml[tagEnd - 1] != '/') {
            ++depth;
        }
        i = tagEnd;
    }
    return npos;
}

// One "<key>...</key><value>" entry, read as a dict of its own.
bool PlistSalvage::readEntry(const std::string& entry, ValueMap& into) {
    if (entry.find('\0') != npos || !Utf8::isValid(entry)) return false;
    Value dict;
    int badValues = 0;
    if (!Plist::parseKeepingBadValues("<plist><dict>" + entry + "</dict></plist>", dict, badValues) || !dict.isMap())
        return false;
    for (auto& kv : dict.asValueMap()) into[kv.first] = std::move(kv.second);
    return true;
}

}  // namespace engine

/*
 * Loads the text table for the device language once, when the instance is first asked for, and
 * answers lookups from memory. Texts are checked and their line and tab marks replaced while
 * loading, so lookups return them ready for use. Texts with conversions go through formatString or
 * fillTemplate, which leave the filling to the formatter and log a template that does not fit its
 * arguments.
 */
#include "kit/KtTextManager.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

namespace {

KtTextManager* g_textManager = nullptr;

constexpr const char* kTableName = "strings/gameinfo.plist";
constexpr const char* kEnglishTable = "strings/gameinfo_en.plist";

// The mark ends in a dot because it replaces the dot before "plist". Codes not listed get the
// English mark.
std::string languageMark(const std::string& code) {
    if (code == "zh") return "_zh.";
    if (code == "sp") return "_sp.";
    if (code == "ar") return "_ar.";
    return "_en.";
}

// Each refused template is reported once; the record of them stays small even with junk data.
constexpr size_t kMaxReportedTemplates = 256;

}  // namespace

KtTextManager* KtTextManager::getInstance() {
    if (!g_textManager) {
        g_textManager = new (std::nothrow) KtTextManager();
        if (!g_textManager) return nullptr;
        engine::registerSingletonRelease(&KtTextManager::releaseInstance);
        // The global is already set here, so the table is loaded once per instance; a language
        // change afterwards does not reload it.
        g_textManager->loadFFStringData();
    }
    return g_textManager;
}

void KtTextManager::releaseInstance() {
    KtTextManager* old = g_textManager;
    g_textManager = nullptr;
    if (old) old->release();
}

void KtTextManager::loadFFStringData() {
    std::string name = kTableName;
    const std::string language = engine::Device::getLanguageCode();
    // Six characters from the end is the dot of ".plist": for "zh", "strings/gameinfo.plist"
    // becomes "strings/gameinfo_zh.plist". A table name with another ending would be cut in the
    // wrong place.
    name.replace(name.size() - 6, 1, languageMark(language));
    if (languageMark(language) == "_en." && language != "en")
        engine::log("KtTextManager: no text table for the language '%s'; the English one is used", language.c_str());
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A known language whose table file is absent falls back to English too.
    const std::string tableName = files->isFileExist(name) ? name : kEnglishTable;
    if (!files->isFileExist(tableName)) {
        engine::log("KtTextManager: no text table for %s, every text is empty", name.c_str());
        return;
    }
    engine::ValueMap table = engine::Plist::readMapFromFile(tableName);
    for (const auto& [key, value] : table) {
        // No caller can ask for a text under no key, and getStringKey's "" means "none".
        if (key.empty()) {
            engine::log("KtTextManager: a text under an empty key in %s, left out", tableName.c_str());
            continue;
        }
        std::string text = value.asString();
        if (!TemplateFormatter::isValidUtf8(text)) {
            engine::log("KtTextManager: text of %s in %s is not valid UTF-8, left out", key.c_str(), tableName.c_str());
            continue;
        }
        // In the tables a single backslash stands for a line break and '#' for a tab. Both are
        // ASCII, so replacing them cannot split a UTF-8 character.
        replaceAll(text, "\\", "\n");
        replaceAll(text, "#", "\t");
        textTable.emplace(key, std::move(text));
    }
}

std::string KtTextManager::getStringByName(const std::string& key) const {
    auto it = textTable.find(key);
    return it == textTable.end() ? std::string() : it->second;
}

std::string KtTextManager::getStringKey(const std::string& text) const {
    // A search through the whole table; if several keys hold the same text, the first one met is
    // returned.
    for (const auto& [key, value] : textTable) {
        if (value == text) return key;
    }
    return {};
}

std::string KtTextManager::getLocalImg(const std::string& name) const {
    // Names below four characters are returned as they are, since the subtraction below would
    // wrap.
    if (engine::Device::getLanguageCode() == "zh" || name.size() < 4) return name;
    // Expects a dot and a three-letter extension: "btn.png" becomes "btn_en.png".
    return name.substr(0, name.size() - 4) + "_en" + name.substr(name.size() - 4);
}

void KtTextManager::printAllString() const {
    // The text is passed as an argument, not as the format, because texts may hold conversions
    // such as "%d".
    for (const auto& entry : textTable) engine::log("%s", entry.second.c_str());
}

void KtTextManager::replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    size_t pos = text.find(from);
    while (pos != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Searching goes on after the inserted text; otherwise a replacement that contains the
        // searched text would never end.
        pos = text.find(from, pos + to.size());
    }
}

std::string KtTextManager::formatString(const std::string& key, const std::vector<TemplateFormatter::Arg>& args,
                                        size_t bufferSize) {
    // An unknown key gives an empty template: without arguments the result is simply empty, with
    // arguments it is also reported as a mismatch.
    return fillTemplate(getStringByName(key), args, bufferSize);
}

std::string KtTextManager::fillTemplate(const std::string& templ, const std::vector<TemplateFormatter::Arg>& args,
                                        size_t bufferSize) {
    std::string out;
    std::string problem;
    // The order of the tests matters: fill runs first and always sets the result, and insert runs
    // only while there is room. Its answer is true only for a template not seen before, so a text
    // drawn repeatedly is logged once. After 256 different templates nothing more is logged.
    if (!TemplateFormatter::fill(templ, args, bufferSize, out, &problem) &&
        reportedTemplates_.size() < kMaxReportedTemplates && reportedTemplates_.insert(templ).second) {
        engine::log("KtTextManager: template \"%s\" does not fit its arguments (%s); shown as it is", templ.c_str(),
                    problem.c_str());
    }
    return out;
}

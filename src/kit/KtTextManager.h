#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "kit/TemplateFormatter.h"

// Every word the game shows, from the text table of the device language
// ("strings/gameinfo_<mark>.plist": en, zh, sp, ar; any other language reads the English one).
// The table is read once, on first use.
class KtTextManager : public engine::Ref {
public:
    static KtTextManager* getInstance();
    static void releaseInstance();

    // Reads the text table now rather than at first use (the name is kept for outside callers).
    void loadFFStringData();

    // The text under `key`, or an empty text.
    std::string getStringByName(const std::string& key) const;
    // The same, of the one instance.
    static std::string text(const std::string& key) { return getInstance()->getStringByName(key); }
    // The first key, in key order, whose text is exactly `text`; empty when none is.
    std::string getStringKey(const std::string& text) const;
    // "_en" before the last four characters ("btn.png" -> "btn_en.png") unless the device is Chinese.
    std::string getLocalImg(const std::string& name) const;
    void printAllString() const;
    // Replaces every occurrence of `from`, never searching inside a replacement.
    static void replaceAll(std::string& text, const std::string& from, const std::string& to);

    // Fills the "format_" template under `key` with the caller's arguments (see TemplateFormatter), for a
    // caller buffer of bufferSize bytes. A template that does not fit is shown as it stands and
    // logged once.
    std::string formatString(const std::string& key, const std::vector<TemplateFormatter::Arg>& args,
                             size_t bufferSize = TemplateFormatter::SMALL_BUFFER);
    std::string fillTemplate(const std::string& templ, const std::vector<TemplateFormatter::Arg>& args,
                             size_t bufferSize = TemplateFormatter::SMALL_BUFFER);

    size_t size() const { return textTable.size(); }

private:
    KtTextManager() = default;
    std::map<std::string, std::string> textTable;
    std::set<std::string> reportedTemplates_;
};

#pragma once

#include <optional>
#include <string>

// The texts the share commands send, made from the shown location's share
// text ("#Weather #Place " and then ">" with the forecast, its lines ending
// in "\n\r").
class ShareTexts {
public:
    static constexpr std::size_t kShortTextLength = 100;
    static constexpr const char* kVia = " via #Zephyrix";
    static constexpr const char* kMailLinkText = "via Zephyrix HD for iPhone and iPad";
    static constexpr const char* kGooglePlusPromotion = "#Zephyrix HD - weather app & widgets for iOS. Download now: ";

    // The first 100 characters (not bytes), cut before the first ">", then " via #Zephyrix".
    static std::string shortMessage(const std::string& description);
    // The mail's HTML body: the text escaped as HTML, its line ends as
    // "<br/>", and a link to the store page; empty without a text.
    static std::string mailBody(const std::optional<std::string>& description, const std::string& storeLink);
    // The text before the first ">", or without one the whole text with "\r" line ends.
    static std::string photoCaption(const std::string& description);
    // The text with "\r" line ends.
    static std::string postText(const std::string& description);
    // "<text> via <promotion><store link>".
    static std::string googlePlusText(const std::string& description, const std::string& storeLink);

    static std::string escapeHTML(const std::string& text);
    static std::string replaceAll(std::string text, const std::string& from, const std::string& to);
    // The first `count` characters of UTF-8 text.
    static std::string firstCharacters(const std::string& text, std::size_t count);
};

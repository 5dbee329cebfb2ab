#pragma once

#include <optional>
#include <string>
#include <string_view>

// The settings file holds the user's own secrets (the proxy password), so it is
// written readable by its owner only (mode 0600) and atomically: a temporary file
// in the same folder, flushed, then renamed over the old one.
class PrefsFile {
public:
    // What stands at a settings file's path, as far as reading it goes. A
    // Forbidden file is one this program may not open (its mode, or a folder
    // on the way it may not enter); what it holds is unknown, not wrong.
    enum class Entry { Missing, File, Folder, OtherKind, Forbidden };
    static Entry inspect(const std::string& path);

    // The text of the root's string record for key (plain letters) when the
    // damaged property list text ends inside it ("<key>ls</key><string>&lt;sl&gt;
    // &lt;l ..." and no more, or a part of its closing tag after the whole
    // text): as far as it goes, a character cut in two dropped. nullopt when
    // the text does not end inside that record.
    static std::optional<std::string> cutStringValue(std::string_view text, std::string_view key);

    // A settings file others may read or write (left so by an older version, or
    // copied in by hand) is narrowed to its owner: it may hold the proxy password.
    static void keepPrivate(const std::string& path);

    // 0 when the file was written, else the errno of the step that failed (the
    // old file, if any, is then as it was). A settings file that is a
    // symbolic link (kept with the user's other files elsewhere) is written
    // through to the file it names: the link stays.
    static int writePrivately(const std::string& path, std::string_view bytes);
    // The file a save at path writes: path, or the end of its chain of links.
    static std::string writtenPath(const std::string& path);
};

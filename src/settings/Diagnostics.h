#pragma once

#include <memory>
#include <string>

class cfgFileManager;
class cfgService;

// What the program tells about itself when the user asks for support: its
// settings and saved places in short, the device, the paired watch and what the
// caches hold; the thread a line was written on; and the disk-cache janitor.
// A base of cfgService, so reached through it (cfgService::getDeviceInfoString(),
// a store's getAppDebugString()).
class Diagnostics {
public:
    static std::shared_ptr<cfgFileManager> sharedFileManager();
    // The support text of a store; a widget program's store has none to tell.
    static std::string getAppDebugString(cfgService& settings);
    static std::string getDeviceInfoString();
    static std::string getCurrentThreadID();
};

#pragma once

#include <string>
#include <string_view>

// The names of a location's files in the feed cache. A location code is
// outside text (a place search hands back codes with dots, slashes, anything),
// while the cache tells its files apart by what follows the code: ".idx" for
// an index, "-map" for the map's copy, "." and a session for a pending answer.
// So the code is written into a name that none of those endings can be part
// of: '%', '.', '/' and control bytes become %XX, and a code that ends in
// "-map" has that '-' written %2D. No two codes, and no code and another's
// index, map copy or pending answer, share a name. A code with none of those
// characters ("10001", "USNY0996", "Current location Intellicast") is its own
// name, as it always was, so caches written before stay readable.
//
// A name too long for a file system is cut and ends in "%%" and the digest of
// the whole code, which no written code produces ("%" is otherwise always
// followed by two hexadecimal digits).
//
// The map layers' feeds keep fixed names of their own ("sst1", "ridge1", ...).
// A code that holds one of them has the first letter of it written %XX, so
// that a location coded "sst1" never shares the sea temperature layer's file.
// A name alone cannot tell a layer from a location: the caller says which it
// names (layerData or data), see weatherService::setFetchesLayers.
class FeedCacheName {
public:
    // Whether a cache name holds a map layer's name.
    static bool isLayerName(std::string_view name);
    // A map layer's feed and its index, named as the layer is.
    static std::string layerData(std::string_view name);
    static std::string layerIndex(std::string_view name);

    // The feed's data: the code as written.
    static std::string data(std::string_view code);
    // The index beside it.
    static std::string index(std::string_view code);
    // The map's copy of the feed, and its index.
    static std::string mapData(std::string_view code);
    static std::string mapIndex(std::string_view code);
    // A pending answer of a session, kept beside the data until it completes.
    static std::string pending(std::string_view code, std::string_view sessionID);

private:
    static std::string written(std::string_view text, std::size_t longest, bool apartFromLayers = false);
};

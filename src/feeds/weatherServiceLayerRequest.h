#pragma once

#include "feeds/sWxMapParams.h"
#include "feeds/weatherService.h"

#include "platform/xml/XmlParser.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The map layers, tides, alert map and place lookup share one request shape:
// the cached feed of a fixed name, a parameter text that says what the cached
// feed was made for, a download through the service domains in order and a
// parse into the layer's list. Each request kind only fills a LayerRequest.
struct weatherService::LayerRequest {
    std::string name;
    int options { 0 };
    int expiretime { 0 };
    // Saved as "strpar" and compared with the cached feed's.
    Text parameter;
    // The alert map has no parameter text and compares none.
    bool comparesParameter { true };
    // Radar and satellite loops are fetched again when the cached one was
    // made for other parameters, even by a request for the cached feed only.
    bool refetchForOtherParameter { false };
    std::vector<int> domains { 1, 2, 3, 4 };
    std::function<std::string(int domainNumber)> url;
    std::function<bool(feedInfo& result, const std::string& bytes)> parse;
    // Set for layers whose answer must hold something to show (the radar and
    // satellite loops): an answer without it, or one that does not parse, is
    // an error that moves on to the next domain, and the cached feed is
    // answered when no domain gives one. The other layers take the first
    // answer, and one that does not parse answers none.
    std::function<bool(const feedInfo& result)> holdsContent;
    // The alert map is saved without a parameter text.
    bool plainSave { false };

    // The request of a region layer (forecast points, air quality, sea
    // temperature), whose parameter text is the region's query text; none
    // without a name, without parameters or with an empty query text.
    static std::optional<LayerRequest> forRegion(
        const Text& name, int options, int expiretime, const sWxMapParams* params)
    {
        if (!name || name->empty() || !params)
            return std::nullopt;
        std::string query = params->toString();
        if (query.empty())
            return std::nullopt;
        LayerRequest request;
        request.name = *name;
        request.options = options;
        request.expiretime = expiretime;
        request.parameter = query;
        return request;
    }

    // Runs the parser over the bytes with a list as its delegate; false for a
    // malformed document.
    static bool parseXML(zx::XmlParserDelegate& delegate, const std::string& bytes)
    {
        zx::XmlParser parser(bytes);
        parser.setDelegate(&delegate);
        return parser.parse();
    }
};

// A layer's download: the parsed answer a domain gave and its bytes, or none
// (with `refused` when some domain's answer was of no use).
struct weatherService::LayerAnswer {
    std::unique_ptr<feedInfo> result;
    std::string bytes;
    bool refused { false };
};

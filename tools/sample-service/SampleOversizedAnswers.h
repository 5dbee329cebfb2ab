#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace zx {

class SampleHttpExchange;

// Answers no client should take in whole, as a broken or hostile service
// sends them: a small compressed answer that expands to a gigabyte, and a
// plain one that never ends. Clients are expected to stop them at their body
// limit.
class SampleOversizedAnswers {
public:
    // What the compressed answer decodes to: spaces, far more of them than
    // any client accepts.
    static constexpr std::size_t gzipBombDecodedSize = std::size_t(1) << 30;

    // Status 200, "Content-Encoding: gzip" whatever the client offered, about
    // a megabyte on the wire.
    static void answerGzipBomb(SampleHttpExchange& exchange);
    // Status 200 with no length: a forecast document whose hours go on until
    // the client goes away, stillRunning() answers false or limitSeconds pass.
    static void answerEndless(
        SampleHttpExchange& exchange, double limitSeconds, const std::function<bool()>& stillRunning);

    // The compressed answer's bytes (a gzip member), made once per process.
    static const std::string& gzipBomb();
};

} // namespace zx

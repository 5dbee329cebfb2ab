/*
 * Serves two answers that are far larger than a client should accept. The compressed one is put
 * together from a single deflated megabyte, repeated, with its checksum worked out by combination,
 * and is then kept for later requests. The endless one sends an opening and then the same block of
 * text again and again until a deadline passes or its caller says to stop.
 */
#include "sample-service/SampleOversizedAnswers.h"

#include "sample-service/SampleHttpServer.h"
#include "sample-service/SampleText.h"

#include <chrono>
#include <zlib.h>

namespace zx {

namespace {

    // Must divide the decoded size evenly, or the length written at the end of the gzip member
    // would not match its content; here it goes in 1024 times.
    constexpr std::size_t oversizedPieceSize = std::size_t(1) << 20;

    // Raw deflate of one piece of spaces, ended by a full flush: the output
    // ends on a byte boundary and refers to nothing before it, so copies of
    // it laid end to end are a valid stream of any length, made without
    // compressing a gigabyte.
    std::string deflatedPiece(const std::string& piece, int flush)
    {
        z_stream stream {};
        // Negative window bits ask for raw deflate with no zlib header, since the gzip header and
        // trailer are written by hand.
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        // Room for the whole output and the flush marker, so one deflate call is enough.
        std::string out(deflateBound(&stream, piece.size()) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(piece.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        out.resize(stream.total_out);
        deflateEnd(&stream);
        return out;
    }

    // Lowest byte first, as the gzip trailer requires: 0x40000000 goes out as 00 00 00 40.
    void appendLittleEndian32(std::string& out, unsigned long value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out += static_cast<char>((value >> shift) & 0xff);
    }

    std::string makeGzipBomb()
    {
        constexpr std::size_t pieces = SampleOversizedAnswers::gzipBombDecodedSize / oversizedPieceSize;
        const std::string spaces(oversizedPieceSize, ' ');
        std::string block = deflatedPiece(spaces, Z_FULL_FLUSH);
        // Magic, deflate, no flags, no time, best compression, Unix.
        std::string member("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
        member.reserve(member.size() + block.size() * pieces + 32);
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(spaces.data()), static_cast<uInt>(spaces.size()));
        uLong whole = crc;
        member += block;
        for (std::size_t i = 1; i < pieces; ++i) {
            member += block;
            // Gives the checksum of the joined text from the two checksums and the length of the
            // second part, so the gigabyte is never read through.
            whole = crc32_combine(whole, crc, static_cast<z_off_t>(oversizedPieceSize));
        }
        // The flushed blocks are not marked as last. This empty final block ends the stream;
        // without it a decoder would take the trailer for more data.
        member += deflatedPiece({}, Z_FINISH);
        appendLittleEndian32(member, whole);
        appendLittleEndian32(member, static_cast<unsigned long>(SampleOversizedAnswers::gzipBombDecodedSize));
        return member;
    }

    // A run of forecast hours, sent again and again.
    const std::string& endlessHour()
    {
        // Built from whole lines until it reaches 64 KiB, so repeated blocks never split an
        // element.
        static const std::string hour = [] {
            std::string text;
            while (text.size() < 64 * 1024)
                text += "<hour c=\"1\"><t>Sunny</t><tmp>20</tmp><hmid>40</hmid><wind><s>5</s></wind></hour>\n";
            return text;
        }();
        return hour;
    }

} // namespace

const std::string& SampleOversizedAnswers::gzipBomb()
{
    static const std::string bomb = makeGzipBomb();
    return bomb;
}

void SampleOversizedAnswers::answerGzipBomb(SampleHttpExchange& exchange)
{
    exchange.respond(200, "text/xml; charset=utf-8", gzipBomb(), { { "Content-Encoding", "gzip" } });
}

void SampleOversizedAnswers::answerEndless(
    SampleHttpExchange& exchange, double limitSeconds, const std::function<bool()>& stillRunning)
{
    // The steady clock keeps the limit right when the system time is changed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    bool opened = false;
    exchange.respondUntilClosed(
        200, "text/xml; charset=utf-8",
        [&opened] {
            // Only the first call sends the XML declaration and the opening tags; later ones add
            // hours alone, and the document is never closed. The flag is a local held by
            // reference, so the callback must not outlive this call.
            if (opened)
                return endlessHour();
            opened = true;
            return sampletext::xmlDeclaration + "<weather ver=\"2.0\"><hbhf>\n" + endlessHour();
        },
        [&] { return std::chrono::steady_clock::now() < deadline && stillRunning(); });
}

} // namespace zx

/*
 * Turns rows of pixels into a PNG stream on disk. The constructor prepares the header chunk, open
 * writes it after the signature, each addRow filters a row and feeds it to zlib, and finish drains
 * zlib and writes the end chunk. Compressed bytes gather in one buffer that goes out as a data
 * chunk whenever it runs short of room. A failed write or compression is remembered in m_failed,
 * after which further rows are refused and finish answers false.
 */
#include "platform/gfx/PngEncoder.h"

#include "platform/foundation/Crypto.h"

#include <algorithm>
#include <gio/gio.h>
#include <string_view>

namespace zx {

namespace {

    // zlib's fastest level: a screen compresses to about a tenth either way,
    // and the higher levels take two to three times as long.
    constexpr int kCompressionLevel = 1;
    // Compressed bytes are written in data chunks of about this size.
    constexpr size_t kChunkBytes = size_t(256) << 10;
    // The PNG filter type that stands in front of each row and tells the reader to add the row
    // above.
    constexpr uint8_t kFilterUp = 2;

    // PNG stores its integers high byte first: 1280 becomes 00 00 05 00.
    void putBigEndian(uint8_t* at, uint32_t value)
    {
        at[0] = uint8_t(value >> 24);
        at[1] = uint8_t(value >> 16);
        at[2] = uint8_t(value >> 8);
        at[3] = uint8_t(value);
    }

}

// m_previous starts as zeros because PNG filters the first row against a row of zeros. m_out has
// four bytes in front for the chunk type, so type and data can be checksummed in one pass.
PngEncoder::PngEncoder(int width, int height, Channels channels)
    : m_width(width)
    , m_height(height)
    , m_rowBytes(size_t(width > 0 ? width : 0) * size_t(channels))
    , m_previous(m_rowBytes, 0)
    , m_filtered(m_rowBytes + 1, 0)
    , m_out(4 + kChunkBytes)
{
    m_filtered[0] = kFilterUp;
    m_compressor.reset(G_CONVERTER(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB, kCompressionLevel)));
    std::copy_n("IDAT", 4, m_out.begin());
    uint8_t header[4 + 13] = { 'I', 'H', 'D', 'R' };
    putBigEndian(header + 4, uint32_t(m_width));
    putBigEndian(header + 8, uint32_t(m_height));
    header[12] = 8;
    // PNG colour type 6 is RGB with alpha and 2 is plain RGB. The three bytes after it stay zero:
    // the standard compression and filter methods, and no interlacing.
    header[13] = channels == Channels::RGBA ? 6 : 2;
    m_pending.assign(header, header + sizeof header);
}

PngEncoder::~PngEncoder()
{
    if (m_file)
        std::fclose(m_file);
}

bool PngEncoder::open(const std::string& path)
{
    if (m_width <= 0 || m_height <= 0 || m_file)
        return false;
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file)
        return false;
    static const uint8_t kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    m_failed = std::fwrite(kSignature, 1, sizeof kSignature, m_file) != sizeof kSignature;
    // The size leaves out the four type bytes that lead the buffer.
    m_failed = m_failed || !writeChunk(m_pending.data(), m_pending.size() - 4);
    m_pending.clear();
    return !m_failed;
}

bool PngEncoder::addRow(const uint8_t* pixels)
{
    if (!m_file || m_failed || m_rows >= m_height)
        return false;
    // The difference wraps modulo 256, which the reader's addition undoes: 5 below 250 is stored
    // as 11.
    uint8_t* out = m_filtered.data() + 1;
    for (size_t i = 0; i < m_rowBytes; ++i)
        out[i] = uint8_t(pixels[i] - m_previous[i]);
    std::copy(pixels, pixels + m_rowBytes, m_previous.begin());
    ++m_rows;
    return compress(m_filtered.data(), m_filtered.size(), false);
}

bool PngEncoder::finish()
{
    if (!m_file)
        return false;
    // Each step runs only if the ones before it succeeded, so a picture short of rows gets no end
    // chunk.
    bool whole = m_rows == m_height && !m_failed && compress(nullptr, 0, true);
    static const uint8_t kEnd[4] = { 'I', 'E', 'N', 'D' };
    whole = whole && flushChunk() && writeChunk(kEnd, 0);
    // fclose stands first so that the file is closed even after a failure, and so that an error in
    // its last flush counts too.
    whole = std::fclose(m_file) == 0 && whole;
    m_file = nullptr;
    return whole;
}

// Loops because one call may take only part of the input or fill the output. An ordinary row is
// done when its bytes are consumed, the last call only when zlib reports its stream finished.
bool PngEncoder::compress(const uint8_t* bytes, size_t size, bool last)
{
    auto flags = last ? G_CONVERTER_INPUT_AT_END : G_CONVERTER_NO_FLAGS;
    for (;;) {
        // Room for what zlib may give back at once, else the data so far goes out as a chunk.
        if (kChunkBytes - m_used < kChunkBytes / 4 && !flushChunk())
            return false;
        gsize read = 0, written = 0;
        GErrorPtr error;
        GConverterResult result = g_converter_convert(m_compressor.get(), bytes, size, m_out.data() + 4 + m_used,
            kChunkBytes - m_used, flags, &read, &written, outParam(error));
        if (result == G_CONVERTER_ERROR) {
            m_failed = true;
            return false;
        }
        m_used += written;
        bytes += read;
        size -= read;
        if (last ? result == G_CONVERTER_FINISHED : size == 0)
            return true;
    }
}

bool PngEncoder::flushChunk()
{
    bool ok = writeChunk(m_out.data(), m_used);
    // The buffer counts as empty even after a failed write, since m_failed already dooms the file.
    m_used = 0;
    return ok;
}

// The length counts the data alone, while the checksum covers type and data: the end chunk has
// length 0 and a checksum over its four letters.
bool PngEncoder::writeChunk(const uint8_t* typed, size_t size)
{
    uint8_t head[8];
    putBigEndian(head, uint32_t(size));
    std::copy_n(typed, 4, head + 4);
    uint8_t tail[4];
    putBigEndian(tail, crc32(std::string_view(reinterpret_cast<const char*>(typed), 4 + size)));
    bool ok = std::fwrite(head, 1, 8, m_file) == 8 && (size == 0 || std::fwrite(typed + 4, 1, size, m_file) == size)
        && std::fwrite(tail, 1, 4, m_file) == 4;
    m_failed = m_failed || !ok;
    return ok;
}

}

#pragma once

#include "platform/base/GLibHandles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

typedef struct _GConverter GConverter;

namespace zx {

// Writes rows of 8-bit pixels as a PNG file, row by row, as fast as a picture
// of a screen can be written: each row is told as its difference from the
// row above (one filter for all rows instead of trying five on each), the
// rows go through zlib's fastest level and the compressed bytes are written
// as they come, so no second copy of the picture is ever made.
//
// Kept beside cairo's writer for its speed: a 1280x800 picture of the dial
// (bench_png) takes 8.7 ms opaque and 17 ms with transparency here, against
// 32 ms and 47 ms through cairo_surface_write_to_png_stream, 3.7 and 2.8
// times as long; the files are a third to two fifths larger (67 KB against
// 50 KB, 82 KB against 57 KB).
class PngEncoder {
public:
    enum class Channels { RGB = 3, RGBA = 4 };

    PngEncoder(int width, int height, Channels channels);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // Creates the file and writes the header; false when it cannot.
    bool open(const std::string& path);
    // The next row of the picture: width times the channels bytes, red first.
    bool addRow(const uint8_t* pixels);
    // Writes the end of the picture and closes the file; false when a row is
    // missing or the file could not be written.
    bool finish();

private:
    bool compress(const uint8_t* bytes, size_t size, bool last);
    bool flushChunk();
    // A chunk of the file from its type (four bytes) followed by size bytes of its data.
    bool writeChunk(const uint8_t* typed, size_t size);

    int m_width { 0 };
    int m_height { 0 };
    size_t m_rowBytes { 0 };
    int m_rows { 0 };
    std::FILE* m_file { nullptr };
    GObjectRef<GConverter> m_compressor;
    bool m_failed { false };
    std::vector<uint8_t> m_previous;
    std::vector<uint8_t> m_filtered;
    std::vector<uint8_t> m_pending; // the header chunk until the file opens
    std::vector<uint8_t> m_out; // "IDAT" and the compressed bytes not written yet
    size_t m_used { 0 };
};

}

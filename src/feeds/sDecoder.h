#pragma once

#include <cstdint>

// Reads the packed tide height series one bit at a time. Each code of the
// stream completes one point: a small rise or fall (types 0 and 1, up to 7), a
// medium step with a sign (type 2, up to 127) or an absolute value (type 3, up
// to 4095). Bits arrive most significant first.
class sDecoder {
public:
    sDecoder() = default;

    // Answers true when the bit completed a code; getDecoded() then holds its point.
    bool pushBit(int bit);
    int32_t getDecoded() const { return m_current; }

private:
    void startCode(int bit);
    bool readType2Length(int bit);
    bool readMagnitude(int bit);
    bool complete();

    bool m_blSignMinus { false };
    uint8_t m_length { 0 };
    int32_t m_type { 0 };
    uint8_t m_byte { 0 };
    int32_t m_current { 0 };
    int32_t m_short { 0 };
    int32_t m_edsStage { 0 };
};

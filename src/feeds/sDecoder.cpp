/*
 * Decodes a stream of single bits into a series of whole numbers. pushBit() walks a small state
 * machine: two type bits, then sign or length bits depending on the type, then the magnitude. It
 * answers true when a code is complete and m_current holds the next value. Three of the four types
 * change the previous value and one sets it outright, so the bits must arrive in order with none
 * left out.
 */
#include "feeds/sDecoder.h"

namespace {

constexpr int32_t kReadingType = 99;
constexpr int32_t kAbsoluteBits = 12;

// A stream of nothing but rises can run past the 32-bit range; it wraps
// instead of overflowing.
int32_t wrappingAdd(int32_t value, int32_t step)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(step));
}

} // namespace

// Type 0 is a rise, 1 a fall, 2 a signed step with a three-bit length, and 3 a signed 12-bit
// value. The bits 00 10 11 mean type 0, length 2, magnitude 3: the value grows by 3.
bool sDecoder::pushBit(int bit)
{
    int b = bit ? 1 : 0;
    switch (m_edsStage) {
    case 0:
        startCode(b);
        return false;
    case 2:
        m_byte = static_cast<uint8_t>(m_byte * 2 + b);
        m_type = m_byte;
        m_edsStage = 3;
        return false;
    case 3:
        if (m_type == 0 || m_type == 1) {
            m_length = static_cast<uint8_t>(2 * b);
            m_edsStage = 5;
        } else if (m_type == 2) {
            m_blSignMinus = b == 1;
            m_edsStage = 4;
        } else {
            m_blSignMinus = b == 1;
            m_short = 0;
            m_edsStage = 8;
        }
        return false;
    case 4:
        m_length = static_cast<uint8_t>(4 * b);
        m_edsStage = 5;
        return false;
    case 5:
        if (m_type == 2) {
            m_length = static_cast<uint8_t>(m_length + 2 * b);
            m_edsStage = 6;
            return false;
        }
        m_length = static_cast<uint8_t>(m_length + b);
        // With length 0 no magnitude follows, and the previous value repeats.
        if (m_length == 0) {
            m_edsStage = 0;
            return true;
        }
        m_short = 0;
        m_edsStage = 8;
        return false;
    case 6:
        return readType2Length(b);
    default:
        return readMagnitude(b);
    }
}

void sDecoder::startCode(int bit)
{
    m_length = 0;
    m_short = 0;
    m_byte = static_cast<uint8_t>(bit);
    m_type = kReadingType;
    m_edsStage = 2;
}

bool sDecoder::readType2Length(int bit)
{
    m_length = static_cast<uint8_t>(m_length + bit);
    m_short = 0;
    // A medium step with no magnitude bits would otherwise never complete and
    // swallow the rest of the series; it stands for an unchanged value.
    if (m_length == 0) {
        m_edsStage = 0;
        return true;
    }
    m_edsStage = 8;
    return false;
}

bool sDecoder::readMagnitude(int bit)
{
    // Stage 8 + k awaits magnitude bit k, the highest bit first.
    int32_t k = m_edsStage - 8;
    int32_t bits = m_type == 3 ? kAbsoluteBits : m_length;
    if (bit)
        m_short |= 1 << (bits - 1 - k);
    if (k < bits - 1) {
        ++m_edsStage;
        return false;
    }
    return complete();
}

bool sDecoder::complete()
{
    switch (m_type) {
    case 0:
        m_current = wrappingAdd(m_current, m_short);
        break;
    case 1:
        m_current = wrappingAdd(m_current, -m_short);
        break;
    case 2:
        m_current = wrappingAdd(m_current, m_blSignMinus ? -m_short : m_short);
        break;
    default:
        m_current = m_blSignMinus ? -m_short : m_short;
        break;
    }
    m_edsStage = 0;
    return true;
}

/*
 * Tests the bit decoder by feeding it hand-written codes and comparing the points that come out.
 * SeriesWriter lays codes out as a text of '0' and '1', decodeBits pushes that text through a new
 * decoder, and the cases compare the resulting list. One test starts from Base64 text instead, so
 * it also covers the step from text to bytes.
 */
#include "feeds/sDecoder.h"
#include "feeds/tideParser.h"

#include "platform/foundation/Crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes series codes bit by bit, most significant first.
class SeriesWriter {
public:
    // Only the low count bits of value are written, and a count of 0 writes nothing, which is how
    // a code of length 0 ends without magnitude bits.
    void put(unsigned value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            m_bits.push_back(((value >> i) & 1) ? '1' : '0');
    }
    // Type, 2 bits of length, then the magnitude: a rise of 3 with length 2 gives 00 10 11.
    void small(bool fall, unsigned length, unsigned magnitude)
    {
        put(fall ? 1 : 0, 2);
        put(length, 2);
        put(magnitude, static_cast<int>(length));
    }
    // A rise of 37 with length 6 gives 10 0 110 100101, 12 bits in all.
    void medium(bool fall, unsigned length, unsigned magnitude)
    {
        put(2, 2);
        put(fall ? 1 : 0, 1);
        put(length, 3);
        put(magnitude, static_cast<int>(length));
    }
    void absolute(bool negative, unsigned magnitude)
    {
        put(3, 2);
        put(negative ? 1 : 0, 1);
        put(magnitude, 12);
    }
    const std::string& bits() const { return m_bits; }
    std::string bytes() const
    {
        std::string out((m_bits.size() + 7) / 8, '\0');
        for (std::size_t i = 0; i < m_bits.size(); ++i) {
            if (m_bits[i] == '1')
                out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
        }
        return out;
    }

private:
    std::string m_bits;
};

// Each call starts a new decoder, so a leading step counts from 0 and no state passes between
// cases.
std::vector<int32_t> decodeBits(const std::string& bits)
{
    sDecoder decoder;
    std::vector<int32_t> values;
    for (char bit : bits) {
        if (decoder.pushBit(bit == '1'))
            values.push_back(decoder.getDecoded());
    }
    return values;
}

// The 40 bits split into codes of 15, 6, 5, 4 and 10 bits: absolute 100, a rise of 3, a fall of 1,
// a small step of length 0 and a medium fall of 10. No padding bits remain.
TEST(sDecoder, WorkedExampleDecodesFromItsBase64Text)
{
    auto bytes = tideParser::dataFromBase64EncodedString("wMhawso=");
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 5u);
    std::string bits;
    for (unsigned char byte : *bytes) {
        for (int i = 7; i >= 0; --i)
            bits.push_back((byte >> i) & 1 ? '1' : '0');
    }
    EXPECT_EQ(decodeBits(bits), (std::vector<int32_t> { 100, 103, 102, 102, 92 }));
}

TEST(sDecoder, CodesOfEveryType)
{
    struct Case {
        const char* what;
        // The writers capture nothing, so they convert to plain function pointers.
        void (*write)(SeriesWriter&);
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        { "a delta at the start applies to 0", [](SeriesWriter& w) { w.small(true, 2, 3); }, { -3 } },
        { "length 0 repeats",
            [](SeriesWriter& w) {
                w.absolute(false, 40);
                w.small(false, 0, 0);
                w.small(true, 0, 0);
            },
            { 40, 40, 40 } },
        { "medium rise of 37 with 6 bits",
            [](SeriesWriter& w) {
                w.absolute(false, 100);
                w.medium(false, 6, 37);
            },
            { 100, 137 } },
        { "medium fall with 7 magnitude bits",
            [](SeriesWriter& w) {
                w.absolute(false, 100);
                w.medium(true, 7, 127);
            },
            { 100, -27 } },
        { "absolute negative replaces the value",
            [](SeriesWriter& w) {
                w.absolute(false, 12);
                w.absolute(true, 4095);
            },
            { 12, -4095 } },
        // A medium step without magnitude bits used to swallow the rest of the series.
        { "medium step of length 0 repeats and decoding goes on",
            [](SeriesWriter& w) {
                w.absolute(false, 7);
                w.medium(false, 0, 0);
                w.small(false, 1, 1);
            },
            { 7, 7, 8 } },
    };
    for (const auto& c : cases) {
        SeriesWriter writer;
        c.write(writer);
        EXPECT_EQ(decodeBits(writer.bits()), c.expected) << c.what;
    }
}

TEST(sDecoder, ABitCountEndingInsideACodeAddsNoPoint)
{
    SeriesWriter writer;
    writer.absolute(false, 100);
    writer.medium(false, 6, 37);
    std::string bits = writer.bits();
    // Without its last bit the 12-bit medium code stays open, so pushBit never reports it and only
    // 100 remains.
    EXPECT_EQ(decodeBits(bits.substr(0, bits.size() - 1)), (std::vector<int32_t> { 100 }));
}

} // namespace

/*
 * Pins down the byte format that BinaryWriter produces and BinaryReader accepts. Values are
 * written, the bytes are compared with literal arrays, and the same bytes are read back, so a
 * matching mistake in both classes would still show up. Malformed input goes to the reader alone,
 * which must throw DataReadError or, in the Try form, return false. The failing cases that check
 * Position() also require that a failed read consumes nothing.
 */
#include <gtest/gtest.h>

#include "framework/datatable/BinaryReader.h"
#include "framework/datatable/DataReadError.h"

#include <climits>
#include <cstdint>
#include <vector>

using framework::BinaryReader;
using framework::BinaryWriter;
using framework::DataReadError;

namespace {

struct SevenBitCase {
    int32_t value;
    std::vector<uint8_t> bytes;
};

TEST(BinaryReaderTest, SevenBitEncodingBothWays) {
    // Seven bits go in each byte, lowest group first, and the high bit says that another byte
    // follows. 300 is 0xAC 0x02: 0x2C is 44, plus 2 * 128. Negative values are encoded as their
    // unsigned 32-bit pattern, so they take five bytes.
    const SevenBitCase cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16384, {0x80, 0x80, 0x01}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {INT32_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
        {INT32_MIN, {0x80, 0x80, 0x80, 0x80, 0x08}},
    };
    for (const auto& c : cases) {
        BinaryWriter w;
        w.Write7BitEncodedInt32(c.value);
        EXPECT_EQ(w.Bytes(), c.bytes) << c.value;
        BinaryReader r(c.bytes);
        EXPECT_EQ(r.Read7BitEncodedInt32(), c.value);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(BinaryReaderTest, SevenBitDropsBitsBeyondThe32nd) {
    // The fifth byte's upper bits do not fit in 32 bits and are dropped.
    const std::vector<uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    BinaryReader r(bytes);
    // Four bytes supply 28 one bits, and the low four bits of 0x7F fill bits 28 to 31, which gives
    // -1.
    EXPECT_EQ(r.Read7BitEncodedInt32(), -1);
}

TEST(BinaryReaderTest, SevenBitRejectsFifthByteWithHighBitAndCutOffValues) {
    const std::vector<std::vector<uint8_t>> bad = {
        {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, // a sixth byte would be needed
        {0x80},                               // ends inside the value
        {0xFF, 0xFF},
        {},
    };
    for (const auto& bytes : bad) {
        BinaryReader r(bytes);
        int32_t v = 42;
        EXPECT_FALSE(r.TryRead7BitEncodedInt32(v));
        // The starting 42 shows that a failed try leaves the output untouched. The position also
        // stays at 0, so the throwing call below meets the same bytes.
        EXPECT_EQ(v, 42);
        EXPECT_EQ(r.Position(), 0u);
        EXPECT_THROW(r.Read7BitEncodedInt32(), DataReadError);
    }
}

TEST(BinaryReaderTest, TextIsLengthPrefixedUtf8) {
    BinaryWriter w;
    w.WriteString("");
    w.WriteString("盘子");
    // The prefix counts bytes, not characters: two characters of three bytes each give 0x06.
    const std::vector<uint8_t> expected = {0x00, 0x06, 0xE7, 0x9B, 0x98, 0xE5, 0xAD, 0x90};
    EXPECT_EQ(w.Bytes(), expected);
    BinaryReader r(w.Bytes());
    EXPECT_EQ(r.ReadString(), "");
    EXPECT_EQ(r.ReadString(), "盘子");
    EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryReaderTest, LengthsAndCountsAreCheckedAgainstTheBytesLeft) {
    // A text claiming 2^31-1 bytes, a negative text length, and an element count larger than
    // the data: each must fail before anything is read or allocated.
    const std::vector<uint8_t> hugeText = {0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a'};
    const std::vector<uint8_t> negativeText = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'};
    const std::vector<uint8_t> hugeCount = {0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x01, 0x02};
    BinaryReader a(hugeText), b(negativeText), c(hugeCount);
    EXPECT_THROW(a.ReadString(), DataReadError);
    EXPECT_THROW(b.ReadString(), DataReadError);
    EXPECT_THROW(c.ReadCount(1), DataReadError);

    const std::vector<uint8_t> fits = {0x02, 0x01, 0x02};
    BinaryReader d(fits);
    // The argument is the smallest size of one element, so 2 elements of 1 byte exactly fill the 2
    // bytes left.
    EXPECT_EQ(d.ReadCount(1), 2);
    BinaryReader e(fits);
    EXPECT_THROW(e.ReadCount(4), DataReadError) << "two 4-byte elements cannot fit in 2 bytes";
}

TEST(BinaryReaderTest, FixedSizeValuesAreLittleEndianAndBounded) {
    BinaryWriter w;
    w.WriteSingle(1.0f);
    w.WriteInt64(0x0102030405060708);
    // 1.0f has the bit pattern 0x3F800000, stored lowest byte first.
    const std::vector<uint8_t> expected = {0x00, 0x00, 0x80, 0x3F, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(w.Bytes(), expected);
    BinaryReader r(w.Bytes());
    EXPECT_EQ(r.ReadSingle(), 1.0f);
    EXPECT_EQ(r.ReadInt64(), 0x0102030405060708);
    EXPECT_THROW(r.ReadByte(), DataReadError);
    const std::vector<uint8_t> three = {1, 2, 3};
    BinaryReader s(three);
    EXPECT_THROW(s.ReadSingle(), DataReadError);
    EXPECT_EQ(s.Position(), 0u);
}

} // namespace

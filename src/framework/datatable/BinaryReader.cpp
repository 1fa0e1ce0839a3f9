/*
 * Decodes and encodes the binary values of tables and configuration, with a reader that walks a
 * borrowed span and a writer that appends to its own buffer. Fixed-size reads pass through Require
 * before they touch a byte, so a failed one leaves the position alone. Texts and counts start with
 * a 7-bit integer that is checked against the bytes left before it is used. The two classes mirror
 * each other, so a change to one encoding has to be made on both sides.
 */
#include "framework/datatable/BinaryReader.h"

#include "framework/datatable/DataReadError.h"
#include "framework/helpers/ITextHelper.h"

#include <bit>
#include <cstring>

namespace framework {

static_assert(std::endian::native == std::endian::little,
              "the binary forms are read and written as they lie in memory");

bool BinaryReader::TryRead7BitEncodedInt32(int32_t& value) {
    uint32_t result = 0;
    // Works on a copy of the position, so a failed attempt consumes nothing and
    // Read7BitEncodedInt32 can still report where the value began.
    size_t pos = m_Position;
    for (int i = 0; i < 5; ++i) {
        if (pos >= m_Bytes.size()) return false;
        const uint8_t b = m_Bytes[pos++];
        // For AC 02 the first byte gives 44 and the second 2 << 7 = 256, together 300.
        result |= static_cast<uint32_t>(b & 0x7F) << (7 * i); // the fifth byte's upper bits fall off
        if ((b & 0x80) == 0) {
            m_Position = pos;
            value = static_cast<int32_t>(result);
            return true;
        }
    }
    return false;
}

int32_t BinaryReader::Read7BitEncodedInt32() {
    int32_t value = 0;
    if (TryRead7BitEncodedInt32(value)) return value;
    // With five or more bytes left the attempt can't have run out of data, so the fifth byte must
    // have asked for another.
    if (Remaining() >= 5)
        throw DataReadError(TextUtility::Format("Invalid 7-bit encoded integer at byte {0}.", m_Position));
    throw DataReadError(TextUtility::Format("The data ends inside a 7-bit encoded integer at byte {0}.", m_Position));
}

void BinaryReader::Require(size_t count) const {
    // Comparing with what is left, rather than adding count to the position, can't overflow for a
    // huge count.
    if (count > Remaining())
        throw DataReadError(TextUtility::Format("The data ends at byte {0}: {1} more bytes needed, {2} left.",
                                                m_Bytes.size(), count, Remaining()));
}

uint8_t BinaryReader::ReadByte() {
    Require(1);
    return m_Bytes[m_Position++];
}

bool BinaryReader::ReadBoolean() {
    return ReadByte() != 0;
}

float BinaryReader::ReadSingle() {
    Require(4);
    float v;
    // Copied bytewise because the value may lie at any offset, where a cast pointer could be
    // misaligned.
    std::memcpy(&v, m_Bytes.data() + m_Position, 4);
    m_Position += 4;
    return v;
}

double BinaryReader::ReadDouble() {
    Require(8);
    double v;
    std::memcpy(&v, m_Bytes.data() + m_Position, 8);
    m_Position += 8;
    return v;
}

int64_t BinaryReader::ReadInt64() {
    Require(8);
    int64_t v;
    std::memcpy(&v, m_Bytes.data() + m_Position, 8);
    m_Position += 8;
    return v;
}

std::span<const uint8_t> BinaryReader::ReadBytes(size_t count) {
    Require(count);
    const auto view = m_Bytes.subspan(m_Position, count);
    m_Position += count;
    return view;
}

std::string BinaryReader::ReadString() {
    // Kept so that the error names the place of the length prefix; the position has moved past it
    // by the time the length is checked.
    const size_t at = m_Position;
    const int32_t length = Read7BitEncodedInt32();
    if (length < 0 || static_cast<size_t>(length) > Remaining())
        throw DataReadError(TextUtility::Format(
            "Text length {0} at byte {1} runs past the end of the data ({2} bytes left).", length, at, Remaining()));
    const auto bytes = ReadBytes(static_cast<size_t>(length));
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

int32_t BinaryReader::ReadCount(size_t minElementSize) {
    const size_t at = m_Position;
    const int32_t count = Read7BitEncodedInt32();
    // Multiplied in 64 bits so that a large count doesn't wrap. Ten elements of at least 4 bytes
    // need 40, so 39 left throws. A minElementSize of 0 leaves only the negative check.
    if (count < 0 || static_cast<uint64_t>(count) * minElementSize > Remaining())
        throw DataReadError(TextUtility::Format(
            "Element count {0} at byte {1} is larger than the data left ({2} bytes).", count, at, Remaining()));
    return count;
}

void BinaryWriter::Write7BitEncodedInt32(int32_t value) {
    // Unsigned, so the shift brings in zeros and the loop ends for negative values too: -1 is down
    // to 0F after four rounds, which makes the fifth byte.
    uint32_t v = static_cast<uint32_t>(value);
    while (v >= 0x80) {
        m_Bytes.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    m_Bytes.push_back(static_cast<uint8_t>(v));
}

void BinaryWriter::WriteSingle(float value) {
    uint8_t b[4];
    std::memcpy(b, &value, 4);
    m_Bytes.insert(m_Bytes.end(), b, b + 4);
}

void BinaryWriter::WriteDouble(double value) {
    uint8_t b[8];
    std::memcpy(b, &value, 8);
    m_Bytes.insert(m_Bytes.end(), b, b + 8);
}

void BinaryWriter::WriteInt64(int64_t value) {
    uint8_t b[8];
    std::memcpy(b, &value, 8);
    m_Bytes.insert(m_Bytes.end(), b, b + 8);
}

void BinaryWriter::WriteString(std::string_view value) {
    Write7BitEncodedInt32(static_cast<int32_t>(value.size()));
    m_Bytes.insert(m_Bytes.end(), value.begin(), value.end());
}

} // namespace framework

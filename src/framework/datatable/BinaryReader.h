#pragma once
// Reading and writing the binary forms of data tables and configuration files. Every value is
// little-endian; integers and lengths use the 7-bit encoding:
//
//   the value's 32-bit pattern in groups of 7 bits, lowest group first, one group per byte in
//   the low 7 bits; the high bit says another byte follows. At most 5 bytes: a fifth byte that
//   still has its high bit set makes the value invalid. Negative values take 5 bytes; bits
//   beyond the 32nd are dropped. 300 is AC 02, -1 is FF FF FF FF 0F.
//
// A text is its length in UTF-8 bytes (7-bit encoded) followed by the bytes; the empty text is
// the single byte 00.
//
// BinaryReader only ever reads inside the span it was given: reading past its end throws
// DataReadError, and so does a length that is negative or larger than the bytes left, before
// anything is allocated for it. The span must outlive the reader.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

class BinaryReader {
public:
    explicit BinaryReader(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}

    size_t Position() const { return m_Position; }
    size_t Remaining() const { return m_Bytes.size() - m_Position; }
    bool AtEnd() const { return m_Position >= m_Bytes.size(); }

    // False (position unchanged) when the bytes end inside the value or a fifth byte has its
    // high bit set.
    bool TryRead7BitEncodedInt32(int32_t& value);

    // Each throws DataReadError when the value does not fit in the bytes left.
    int32_t Read7BitEncodedInt32();
    uint8_t ReadByte();
    bool ReadBoolean(); // any byte other than 0 is true
    float ReadSingle();
    double ReadDouble();
    int64_t ReadInt64();
    // Length-prefixed UTF-8; malformed UTF-8 is kept as it stands (callers that show it clean it).
    std::string ReadString();
    // The next count bytes; the view lives as long as the reader's span.
    std::span<const uint8_t> ReadBytes(size_t count);
    // A 7-bit element count that is checked against the bytes left: every element takes at
    // least minElementSize bytes, so a larger count cannot be right.
    int32_t ReadCount(size_t minElementSize = 1);

private:
    void Require(size_t count) const;

    std::span<const uint8_t> m_Bytes;
    size_t m_Position = 0;
};

class BinaryWriter {
public:
    void Write7BitEncodedInt32(int32_t value);
    void WriteByte(uint8_t value) { m_Bytes.push_back(value); }
    void WriteBoolean(bool value) { m_Bytes.push_back(value ? 1 : 0); }
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WriteInt64(int64_t value);
    void WriteString(std::string_view value);
    void WriteBytes(std::span<const uint8_t> bytes) { m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end()); }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    std::vector<uint8_t> TakeBytes() { return std::move(m_Bytes); }
    void Clear() { m_Bytes.clear(); }

private:
    std::vector<uint8_t> m_Bytes;
};

} // namespace framework

/*
 * Checks the CRC-32 hash helpers, the text form of a version list and the compression used for its
 * data. The tests share no state, and Bytes turns literals into the byte vectors that hashing and
 * decompression take. A valid list goes through Serialize and Parse and must come back equal,
 * while broken texts must give no list at all and an error naming the line. Decompression is held
 * to the same all-or-nothing rule against an expected length.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/resource/VersionList.h"

using namespace framework;

namespace {

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(VersionListTest, HashCodeIsTheCrc32AsASignedInteger) {
    // 0xCBF43926 is the well-known CRC-32 check value for these nine digits. Its top bit is set,
    // so as a signed 32-bit number it is -873187034, and the cast keeps both sides signed.
    EXPECT_EQ(HashCodeOf(Bytes("123456789")), static_cast<int32_t>(0xCBF43926u));
    EXPECT_EQ(HashCodeOf({}), 0);
    EXPECT_EQ(HashHex(static_cast<int32_t>(0xCBF43926u)), "cbf43926");
    // Small hashes are padded with zeros, so the text is eight digits long for 7 just as for a
    // full-width value.
    EXPECT_EQ(HashHex(7), "00000007");
}

TEST(VersionListTest, ATextRoundTripKeepsEveryValue) {
    VersionList list;
    list.InternalResourceVersion = 12;
    // The hash -5 is 0xfffffffb in two's complement, which is the text that the file name check
    // below expects between the asset name and ".dat".
    list.Entries.push_back({"Config/GameConfig.txt", 120, -5, 80, 77});
    // This entry holds the edge values: a non-ASCII name, zero length, zero hash and the lowest
    // 32-bit integer, whose magnitude doesn't fit in a positive int32_t.
    list.Entries.push_back({"Sprites/Test/金币.png", 0, 0, 8, INT32_MIN});
    std::string error;
    auto back = VersionList::Parse(list.Serialize(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->InternalResourceVersion, 12);
    ASSERT_EQ(back->Entries.size(), 2u);
    EXPECT_EQ(back->Entries[1].Name, "Sprites/Test/金币.png");
    EXPECT_EQ(back->Entries[1].CompressedHashCode, INT32_MIN);
    EXPECT_EQ(back->Find("Config/GameConfig.txt")->Length, 120);
    EXPECT_EQ(back->Find("Config/Gone.txt"), nullptr);
    EXPECT_EQ(VersionList::FileName(back->Entries[0]), "Config/GameConfig.txt.fffffffb.dat");
    EXPECT_EQ(VersionList::ListFileName(-5), "VersionList.fffffffb.dat");
}

TEST(VersionListTest, ABrokenListIsRefusedWholeWithItsLine) {
    const std::string head = "CatGameVersionList\t1\nInternalResourceVersion\t3\n";
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "line 0: not a version list"},
        {"{\"json\":1}", "line 1: not a version list"},
        {"CatGameVersionList\t2\n", "line 1: unknown version list format"},
        {head + "Count\t-1\n", "line 3: Count of at most 200000 expected"},
        {head + "Count\t999999999\n", "line 3: Count of at most 200000 expected"},
        {head + "Count\t2\na.txt\t1\t2\t3\t4\n", "line 4: the list ends before its 2 entries"},
        {head + "Count\t1\na.txt\t1\t2\t3\n", "line 4: an entry needs 5 tab-separated fields"},
        {head + "Count\t1\n../etc/passwd\t1\t2\t3\t4\n", "line 4: '../etc/passwd' is not a valid asset name"},
        {head + "Count\t1\n/etc/passwd\t1\t2\t3\t4\n", "line 4: '/etc/passwd' is not a valid asset name"},
        {head + "Count\t1\nC:/x\t1\t2\t3\t4\n", "line 4: 'C:/x' is not a valid asset name"},
        {head + "Count\t1\na\\b\t1\t2\t3\t4\n", "line 4: 'a\\b' is not a valid asset name"},
        {head + "Count\t1\na//b\t1\t2\t3\t4\n", "line 4: 'a//b' is not a valid asset name"},
        {head + "Count\t2\na\t1\t2\t3\t4\na\t1\t2\t3\t4\n", "line 5: 'a' is listed twice"},
        {head + "Count\t1\na\t-1\t2\t3\t4\n",
         "line 4: lengths and hash codes must be 32-bit integers, lengths not negative"},
        {head + "Count\t1\na\t1\t2\t3\t4294967296\n",
         "line 4: lengths and hash codes must be 32-bit integers, lengths not negative"},
        {head + "Count\t1\na\t1\t2\t3\t 4\n",
         "line 4: lengths and hash codes must be 32-bit integers, lengths not negative"},
        {head + "Count\t0\nextra\n", "line 4: text after the last entry"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case keeps a message left by the previous one from passing the
        // check.
        std::string error;
        EXPECT_FALSE(VersionList::Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(VersionListTest, DecompressGivesExactlyTheExpectedLengthOrNothing) {
    // The plain data is 5000 + 3 = 5003 bytes, and its long run of one letter ensures that it
    // packs smaller.
    std::vector<uint8_t> plain = Bytes(std::string(5000, 'm') + "eow");
    std::vector<uint8_t> packed = Compress(plain);
    ASSERT_LT(packed.size(), plain.size());
    std::string error;
    auto back = Decompress(packed, plain.size(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, plain);

    // With 4903 expected, the error only says that the data is longer. With 5002 expected, one
    // byte short, it gives the real size of 5003, so the two cases need different texts.
    EXPECT_FALSE(Decompress(packed, plain.size() - 100, &error));
    EXPECT_EQ(error, "the data is longer than 4903 bytes");
    EXPECT_FALSE(Decompress(packed, plain.size() - 1, &error));
    EXPECT_EQ(error, "the data is 5003 bytes, not 5002");
    EXPECT_FALSE(Decompress(packed, plain.size() + 10, &error));
    EXPECT_EQ(error, "the data is 5003 bytes, not 5013");
    std::vector<uint8_t> damaged = packed;
    // Flipping a whole byte in the middle must be refused, but the message is left unchecked here.
    damaged[damaged.size() / 2] ^= 0xff;
    EXPECT_FALSE(Decompress(damaged, plain.size(), &error));
    std::vector<uint8_t> cut(packed.begin(), packed.begin() + packed.size() / 2);
    EXPECT_FALSE(Decompress(cut, plain.size(), &error));
    EXPECT_EQ(error, "the compressed data is damaged");
    std::vector<uint8_t> trailing = packed;
    // A complete stream followed by one extra byte is refused too, even though the data before it
    // unpacks to the right length.
    trailing.push_back(0);
    EXPECT_FALSE(Decompress(trailing, plain.size(), &error));
    EXPECT_EQ(error, "the compressed data has bytes after its end");
    EXPECT_FALSE(Decompress(Bytes("not zlib"), 10, &error));
}

} // namespace

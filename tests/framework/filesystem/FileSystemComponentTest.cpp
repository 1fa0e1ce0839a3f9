/*
 * Writes small packs into a temporary asset root, opens them through FileSystemComponent and
 * checks what is read, refused and logged. Pack turns names and contents into bytes, and its shift
 * fields falsify single numbers so that a case breaks one rule of the format. The fixture owns the
 * asset root and the component; a test writes its pack first, loads it, then reads through the
 * returned FileSystem. Where a failure is meant, the expected log text is announced before the
 * call that causes it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/GameEntry.h"
#include "framework/filesystem/FileSystemComponent.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using framework::FileSystem;
using framework::FileSystemAccess;

namespace {

// Builds pack bytes; the entries' offsets can be bent to make broken packs.
struct Pack {
    // The shifts are added to the true offset and length as the index is written; the data itself
    // stays in place. With both at 0 the entry is valid.
    struct Entry {
        std::string name, bytes;
        int64_t offsetShift = 0;
        int64_t lengthShift = 0;
    };
    std::vector<Entry> entries;
    uint32_t version = 1;
    std::string magic = "CGFS";
    // Added to the real number of entries, so the header can promise files that the index does not
    // list.
    int64_t countShift = 0;

    // Appends the low byte first: Put(out, 2, 4) gives 02 00 00 00. Bits above the given width are
    // dropped.
    static void Put(std::string& out, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    // Layout: magic, 4-byte version, 4-byte count, then per entry a 2-byte name length, the name,
    // an 8-byte offset and an 8-byte length, and after the index the data. Offsets count from the
    // start of the pack.
    std::string Bytes() const {
        std::string out = magic;
        Put(out, version, 4);
        Put(out, static_cast<uint64_t>(static_cast<int64_t>(entries.size()) + countShift), 4);
        uint64_t offset = out.size();
        // The first file starts after the whole index, so its size must be known before any entry
        // is written. For one entry named "a" that is 12 + 2 + 1 + 16 = 31.
        for (const Entry& e : entries) offset += 2 + e.name.size() + 16;
        std::string data;
        for (const Entry& e : entries) {
            Put(out, e.name.size(), 2);
            out += e.name;
            // The sum is signed so that a negative shift works: 31 with a shift of -10 is written
            // as 21. data.size() is what earlier entries have added so far.
            Put(out, static_cast<uint64_t>(static_cast<int64_t>(offset + data.size()) + e.offsetShift), 8);
            Put(out, static_cast<uint64_t>(static_cast<int64_t>(e.bytes.size()) + e.lengthShift), 8);
            data += e.bytes;
        }
        return out + data;
    }
};

class FileSystemComponentTest : public testing_support::EngineTest {
protected:
    FileSystemComponentTest() {
        root = framework_test::MakeRoot();
        files = framework_test::AddOnChild<framework::FileSystemComponent>(root, "FileSystem");
    }
    // The body runs before the members are destroyed, so the component goes while the temporary
    // asset root still exists.
    ~FileSystemComponentTest() override { engine::GameObject::DestroyImmediate(root); }
    static std::string Text(const std::optional<std::vector<uint8_t>>& bytes) {
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }
    framework_test::TempAssetRoot assets;
    engine::GameObject* root = nullptr;
    framework::FileSystemComponent* files = nullptr;
};

TEST_F(FileSystemComponentTest, APackOpensThroughTheAssetRootAndReadsItsFiles) {
    Pack pack;
    pack.entries = {{"Language/zh.json", R"({"Coins":"金币"})"}, {"empty.txt", ""}, {"notes.txt", "fish, more fish"}};
    assets.Write("Packs/base.pack", pack.Bytes());
    FileSystem* fs = files->LoadFileSystem("Assets/ZIVAvav/Packs/base.pack");
    ASSERT_NE(fs, nullptr);
    EXPECT_EQ(framework::GameEntry::GetComponent<framework::FileSystemComponent>(), files);
    EXPECT_EQ(fs->FullPath(), "Assets/ZIVAvav/Packs/base.pack");
    EXPECT_EQ(fs->Access(), FileSystemAccess::Read);
    EXPECT_EQ(fs->FileCount(), 3);
    EXPECT_EQ(fs->GetAllFileInfos()[2].Name, "notes.txt");
    EXPECT_EQ(fs->GetFileInfo("notes.txt")->Length, 15u);
    EXPECT_FALSE(fs->GetFileInfo("none.txt"));
    EXPECT_EQ(Text(fs->ReadFile("Language/zh.json")), R"({"Coins":"金币"})");
    EXPECT_EQ(Text(fs->ReadFile("empty.txt")), "");
    // In "fish, more fish" the word "more" starts at 6 and the last "fish" at 11. Offset 15 equals
    // the length, and reading there gives an empty result, not a failure.
    EXPECT_EQ(Text(fs->ReadFileSegment("notes.txt", 6, 4)), "more");
    EXPECT_EQ(Text(fs->ReadFileSegment("notes.txt", 11, 100)), "fish"); // cut at the file's end
    EXPECT_EQ(Text(fs->ReadFileSegment("notes.txt", 15, 1)), "");
    // The same pack by either form of its path is the one already open.
    EXPECT_EQ(files->LoadFileSystem("Packs/base.pack"), fs);
    EXPECT_TRUE(files->HasFileSystem("Packs/base.pack"));
    EXPECT_EQ(files->FileSystemCount(), 1);
    EXPECT_TRUE(files->DestroyFileSystem("Assets/ZIVAvav/Packs/base.pack"));
    EXPECT_FALSE(files->DestroyFileSystem(fs)); // gone already
    EXPECT_EQ(files->FileSystemCount(), 0);
}

TEST_F(FileSystemComponentTest, ReadsAreBoundedAndMissingFilesSaySo) {
    log.ExpectError("has no file 'none.txt'");
    log.ExpectError("more than the 8 read at once");
    Pack pack;
    pack.entries = {{"big.bin", "0123456789"}};
    assets.Write("Packs/big.pack", pack.Bytes());
    FileSystem* fs = files->LoadFileSystem("Packs/big.pack");
    ASSERT_NE(fs, nullptr);
    // The limit may be lowered after opening and holds for the reads that follow.
    fs->SetMaxReadBytes(8);
    // A whole file over the limit is refused, not cut, so a caller can not mistake a part for the
    // file. ReadFileSegment cuts instead, because its caller asks for a part anyway.
    EXPECT_FALSE(fs->ReadFile("big.bin"));
    EXPECT_EQ(log.Count("File 'big.bin' of file system 'Assets/ZIVAvav/Packs/big.pack' is 10 bytes, more than the 8 "
                        "read at once.",
                        engine::LogLevel::Error),
              1);
    EXPECT_EQ(Text(fs->ReadFileSegment("big.bin", 1, 100)), "12345678"); // at most the limit
    EXPECT_FALSE(fs->ReadFile("none.txt"));
    EXPECT_EQ(log.Count("File system 'Assets/ZIVAvav/Packs/big.pack' has no file 'none.txt'.", engine::LogLevel::Error),
              1);
}

// The text in what names the case and its pack file; reason is the part of the log line that
// differs between cases.
struct BrokenCase {
    const char* what;
    Pack pack;
    std::string reason;
};

TEST_F(FileSystemComponentTest, ABrokenPackDoesNotOpenAndSaysWhy) {
    auto make = [](std::vector<Pack::Entry> entries) {
        Pack p;
        p.entries = std::move(entries);
        return p;
    };
    Pack badMagic = make({{"a", "x"}});
    badMagic.magic = "ZIPS";
    Pack newVersion = make({{"a", "x"}});
    newVersion.version = 2;
    Pack tooMany = make({});
    // No entry is written, so the count alone must cause the refusal, before the index is found
    // too short.
    tooMany.countShift = 70000;
    Pack cutShort = make({{"a", "x"}});
    // The header says two entries but one is there. After the first, a single data byte is left,
    // too little even for the next name length.
    cutShort.countShift = 1;
    // In the offset cases the pack is 34 bytes long and 'a' covers 31 to 34. A length one greater
    // ends at 35, past the end; an offset of 21 points into the index.
    std::vector<BrokenCase> cases = {
        {"magic", badMagic, "it is no file system"},
        {"version", newVersion, "version 2 is unknown"},
        {"count", tooMany, "70000 files are more than it may hold"},
        {"index", cutShort, "the index is cut short"},
        {"past the end", make({{"a", "xyz", 0, 1}}), "'a' lies outside the file"},
        {"far offset", make({{"a", "xyz", 1ll << 40, 0}}), "'a' lies outside the file"},
        {"into the index", make({{"a", "xyz", -10, 0}}), "'a' overlaps the index"},
        {"twice", make({{"a", "1"}, {"a", "2"}}), "'a' is listed twice"},
        {"climbs out", make({{"../save.json", "1"}}), "entry 0 has an invalid name"},
        {"absolute", make({{"/etc/passwd", "1"}}), "entry 0 has an invalid name"},
        {"empty name", make({{"", "1"}}), "entry 0 has an invalid name"},
    };
    for (const BrokenCase& c : cases) {
        // Each case gets its own pack file. The message for a pack that does not open quotes the
        // path as it was given, while messages of an open file system use the full path.
        const std::string path = std::string("Packs/") + c.what + ".pack";
        const std::string line = "File system '" + path + "' can not be opened: " + c.reason + ".";
        log.ExpectError(line);
        assets.Write(path, c.pack.Bytes());
        EXPECT_EQ(files->LoadFileSystem(path), nullptr) << c.what;
        EXPECT_EQ(log.Count(line, engine::LogLevel::Error), 1) << c.what;
    }
    // A refused pack must leave nothing registered, or a later load by the same path could find
    // it.
    EXPECT_EQ(files->FileSystemCount(), 0);
}

TEST_F(FileSystemComponentTest, OnlyReadingAndOnlyBelowTheAssetRoot) {
    log.ExpectError("File system 'Packs/base.pack' can only be opened for reading.");
    log.ExpectError("File system '../outside.pack' does not exist.");
    log.ExpectError("File system 'Packs/none.pack' does not exist.");
    Pack pack;
    pack.entries = {{"a", "x"}};
    assets.Write("Packs/base.pack", pack.Bytes());
    // The pack is valid and would open for reading, so the access asked for is the one reason for
    // the refusal.
    EXPECT_EQ(files->LoadFileSystem("Packs/base.pack", FileSystemAccess::ReadWrite), nullptr);
    // A path that climbs out of the root gets the same answer as a missing file.
    EXPECT_EQ(files->LoadFileSystem("../outside.pack"), nullptr);
    EXPECT_EQ(files->LoadFileSystem("Packs/none.pack"), nullptr);
    EXPECT_EQ(files->FileSystemCount(), 0);
}

TEST_F(FileSystemComponentTest, APackThatShrankAfterOpeningFailsItsReads) {
    log.ExpectError("File 'a' of file system 'Assets/ZIVAvav/Packs/base.pack' can not be read.");
    Pack pack;
    pack.entries = {{"a", "whiskers"}};
    assets.Write("Packs/base.pack", pack.Bytes());
    FileSystem* fs = files->LoadFileSystem("Packs/base.pack");
    ASSERT_NE(fs, nullptr);
    std::string cut = pack.Bytes();
    // The full pack is 31 + 8 = 39 bytes; 36 remain, while the index read at opening still
    // promises "whiskers" up to 39. The read must fail and not return the five bytes that are
    // left.
    assets.Write("Packs/base.pack", cut.substr(0, cut.size() - 3));
    EXPECT_FALSE(fs->ReadFile("a"));
}

} // namespace

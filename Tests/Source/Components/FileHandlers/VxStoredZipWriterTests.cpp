/*
 * Checks in three ways that a writer of uncompressed zip archives does its work: by comparing
 * bytes with juce::ZipFile::Builder, by running the Python and unzip tools, and by reading back
 * with the application's own archive reader. The fixture gives each test a fresh folder to fill
 * and an archive path beside it. Tests add files to a writer, write it to a stream and close the
 * stream before anything reads the archive. Archives of gigabytes go through a stream that leaves
 * zeros out of the file, so sizes beyond 32 bits can be tried.
 */
#include "AudioTestFiles.h"
#include "Components/FileHandlers/VxStoredZipWriter.h"
#include "Components/FileHandlers/VxZipArchiveReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using VX::FileHandling::VxStoredZipWriter;

namespace
{
// Writes a file whose runs of zero bytes are holes: an archive of gigabytes of zeros takes no room on the disk.
class SparseFileOutputStream : public juce::OutputStream
{
public:
    // An archive left under the same name is emptied first, so ranges skipped later read as zeros
    // and not as old bytes. A failed open leaves -1, which openedOk reports.
    explicit SparseFileOutputStream(const juce::File& file)
        : m_descriptor(::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600))
    {
    }

    ~SparseFileOutputStream() override
    {
        if (m_descriptor >= 0)
        {
            // Zeros skipped at the end never reached the file, which may therefore be shorter than
            // m_length; setting the length turns them into a final hole.
            [[maybe_unused]] const auto truncated = ::ftruncate(m_descriptor, m_length);
            ::close(m_descriptor);
        }
    }

    bool openedOk() const { return m_descriptor >= 0; }
    void flush() override {}
    juce::int64 getPosition() override { return m_position; }

    // Only the place of the next write moves. The length grows in write, so a jump alone adds
    // nothing to the file.
    bool setPosition(juce::int64 position) override
    {
        m_position = position;
        return true;
    }

    bool write(const void* data, size_t bytes) override
    {
        const auto* begin = static_cast<const char*>(data);
        const bool zeros = std::all_of(begin, begin + bytes, [](char byte) { return byte == 0; });
        // pwrite takes its offset as an argument, so skipped blocks need no seek. A short write
        // counts as a failure and leaves position and length as they were.
        if (!zeros && ::pwrite(m_descriptor, data, bytes, m_position) != static_cast<ssize_t>(bytes))
            return false;
        m_position += static_cast<juce::int64>(bytes);
        // The maximum keeps the length when a caller goes back to fill in earlier bytes: after 100
        // bytes, a write of 4 bytes at 10 ends at 14 and the length stays 100.
        m_length = std::max(m_length, m_position);
        return true;
    }

private:
    int m_descriptor;
    juce::int64 m_position = 0;
    juce::int64 m_length = 0;
};

class VxStoredZipWriterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = juce::File::createTempFile("stored-zip");
        ASSERT_TRUE(m_folder.createDirectory());
    }

    void TearDown() override
    {
        m_folder.deleteRecursively();
        archiveFile().deleteFile();
    }

    // Files larger than the writer's buffer, an empty one, one in a sub-folder, a name beyond ASCII and a link.
    juce::Array<juce::File> makeFiles() const
    {
        // A fixed seed gives the same bytes in each run, so a failure can be repeated.
        juce::Random random(17);
        juce::MemoryBlock large(2'500'001);
        random.fillBitsRandomly(large.getData(), large.getSize());
        m_folder.getChildFile("0a1b2c3d4e5f60718293a4b5c6d7e8f9").replaceWithData(large.getData(), large.getSize());
        m_folder.getChildFile("settings.json").replaceWithText("{\n    \"project_settings\": {}\n}\n");
        m_folder.getChildFile("empty").create();
        m_folder.getChildFile("sub").createDirectory();
        // The literal is split because a hex escape takes in every hex digit that follows: in one
        // piece, the c of "chte" would be read as part of the escape.
        m_folder.getChildFile(juce::CharPointer_UTF8("sub/N\xc3\xa4" "chte")).replaceWithText("notes");
        ::symlink("settings.json", m_folder.getChildFile("link").getFullPathName().toRawUTF8());
        // Gives five files: the folder "sub" is not a file, and the link is listed as itself.
        return m_folder.findChildFiles(juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
    }

    juce::String entryName(const juce::File& file) const { return file.getRelativePathFrom(m_folder); }

    // Lies beside the folder and not in it, so makeFiles does not list it among the files to pack,
    // and TearDown has to delete it separately.
    juce::File archiveFile() const { return m_folder.getSiblingFile(m_folder.getFileName() + ".zip"); }

    juce::File m_folder;
};
} // namespace

TEST_F(VxStoredZipWriterTest, WritesTheBytesJucesBuilderWritesWithStoredEntries)
{
    const auto files = makeFiles();
    ASSERT_EQ(files.size(), 5);
    juce::ZipFile::Builder builder;
    VxStoredZipWriter writer;
    for (const auto& file : files)
    {
        // Level 0 stores the data without compressing it. Both archives get the same files in the
        // same order; otherwise their bytes could not agree.
        builder.addFile(file, 0, entryName(file));
        writer.addFile(file, entryName(file));
    }
    juce::MemoryOutputStream expected;
    double builderProgress = -1.0;
    ASSERT_TRUE(builder.writeToStream(expected, &builderProgress));

    // Through a file stream whose buffer is smaller than the data, as a save writes it.
    const auto archive = archiveFile();
    double progress = -1.0;
    {
        // The inner scope ends the stream, which flushes its last buffer before the archive is
        // loaded.
        juce::FileOutputStream stream(archive, 16384);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(writer.writeToStream(stream, &progress));
    }
    juce::MemoryBlock written;
    archive.loadFileAsData(written);
    archive.deleteFile();

    // Both values start at -1, so a writer that never reported progress would differ from a
    // builder that did.
    EXPECT_EQ(progress, builderProgress);
    ASSERT_EQ(written.getSize(), expected.getDataSize());
    EXPECT_TRUE(written == expected.getMemoryBlock()) << "the archive differs from the builder's";
}

TEST_F(VxStoredZipWriterTest, AFileThatCannotBeReadFailsTheWrite)
{
    const auto files = makeFiles();
    VxStoredZipWriter writer;
    for (const auto& file : files)
        writer.addFile(file, entryName(file));
    // Removed after it was added, so that the missing file is met in writeToStream.
    m_folder.getChildFile("settings.json").deleteFile();

    juce::MemoryOutputStream stream;
    EXPECT_FALSE(writer.writeToStream(stream, nullptr));
}

// A file of more bytes than 32 bits count, and an entry whose header starts beyond them, as other readers see them.
TEST_F(VxStoredZipWriterTest, AnEntryBeyondFourGibibytesAndOneAfterItAreWrittenWithZip64Records)
{
    // About 105 million more than 4,294,967,296, the first size that 32 bits cannot hold.
    constexpr juce::int64 bigBytes = 4'400'000'000LL;
    m_folder.getChildFile("first").replaceWithText("one");
    const auto big = m_folder.getChildFile("big");
    ASSERT_TRUE(big.create());
    std::filesystem::resize_file(big.getFullPathName().toStdString(), bigBytes);
    m_folder.getChildFile("after").replaceWithText("after the big one");

    VxStoredZipWriter writer;
    for (const auto* name : {"first", "big", "after"})
        writer.addFile(m_folder.getChildFile(name), name);
    {
        // Closed at the end of this scope, where the destructor gives the file its full length;
        // the tool below needs that.
        SparseFileOutputStream stream(archiveFile());
        ASSERT_TRUE(stream.openedOk());
        ASSERT_TRUE(writer.writeToStream(stream, nullptr));
    }

    // The local header of the big entry carries its sizes in a Zip64 field of 20 bytes.
    const juce::int64 bigOffset = 30 + 5 + 3;
    // 38 + 30 + 3 + 20 + 4,400,000,000 = 4,400,000,091, so the header offset of "after" does not
    // fit 32 bits either.
    const juce::int64 afterOffset = bigOffset + 30 + 3 + 20 + bigBytes;
    const auto listed = AudioTestFiles::runTool(
        {"/usr/bin/python3", "-c",
         "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
         "for i in z.infolist(): print(i.filename, i.file_size, i.compress_size, i.header_offset)\n"
         "print(z.read('after').decode())",
         archiveFile().getFullPathName()});
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_EQ(listed.output, "first 3 3 0\nbig " + std::to_string(bigBytes) + " " + std::to_string(bigBytes) + " " +
                                 std::to_string(bigOffset) + "\nafter 17 17 " + std::to_string(afterOffset) +
                                 "\nafter the big one\n");
}

// Zip64 records on every entry and at the end of an archive of a few kilobytes, as `zip -fz` writes them: read
// whole by other readers and by ours.
TEST_F(VxStoredZipWriterTest, Zip64RecordsWrittenOnRequestAreReadBackWhole)
{
    const auto files = makeFiles();
    VxStoredZipWriter writer(VxStoredZipWriter::Zip64Records::Always);
    for (const auto& file : files)
        writer.addFile(file, entryName(file));
    {
        juce::FileOutputStream stream(archiveFile(), 16384);
        ASSERT_TRUE(stream.openedOk());
        ASSERT_TRUE(writer.writeToStream(stream, nullptr));
    }

    const auto python = AudioTestFiles::runTool(
        {"/usr/bin/python3", "-c",
         "import sys, zipfile\nb = open(sys.argv[1], 'rb').read()\nz = zipfile.ZipFile(sys.argv[1])\n"
         "print(z.testzip(), b.count(b'PK\\x06\\x06'), b.count(b'PK\\x06\\x07'),"
         " all(i.extra[:2] == b'\\x01\\x00' for i in z.infolist()))",
         archiveFile().getFullPathName()});
    // testzip gives None when the CRC of every entry holds. Then follow one Zip64 end record, one
    // locator for it, and True if the extra field of each entry starts with the Zip64 id.
    EXPECT_EQ(python.output, "None 1 1 True\n");
    const auto unzip = AudioTestFiles::runTool({"unzip", "-tq", archiveFile().getFullPathName()});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output;

    const VX::FileHandling::VxZipArchiveReader reader(archiveFile());
    EXPECT_EQ(reader.getFailure(), "");
    // Has to hold before the loop, which pairs entries and files by index and so also checks that
    // entries keep the order in which they were added.
    ASSERT_EQ(reader.getNumEntries(), files.size());
    for (int index = 0; index < files.size(); ++index)
    {
        const auto* entry = reader.getEntry(index);
        EXPECT_EQ(entry->filename, entryName(files[index]));
        const auto stream = reader.createStreamForEntry(index);
        ASSERT_NE(stream, nullptr) << entry->filename;
        juce::MemoryBlock data;
        stream->readIntoMemoryBlock(data);
        // For a link the archive holds the target's path as data. Loading the link as a file would
        // follow it and give the text of settings.json instead.
        if (entry->isSymbolicLink)
            EXPECT_EQ(data.toString(), "settings.json");
        else
            EXPECT_TRUE(data == [&] {
                juce::MemoryBlock expected;
                files[index].loadFileAsData(expected);
                return expected;
            }()) << entry->filename;
    }
}

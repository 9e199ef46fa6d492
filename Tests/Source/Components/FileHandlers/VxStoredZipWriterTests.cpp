#include "Components/FileHandlers/VxStoredZipWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

using VX::FileHandling::VxStoredZipWriter;

namespace
{
class VxStoredZipWriterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = juce::File::createTempFile("stored-zip");
        ASSERT_TRUE(m_folder.createDirectory());
    }

    void TearDown() override { m_folder.deleteRecursively(); }

    // Files larger than the writer's buffer, an empty one, one in a sub-folder, a name beyond ASCII and a link.
    juce::Array<juce::File> makeFiles() const
    {
        juce::Random random(17);
        juce::MemoryBlock large(2'500'001);
        random.fillBitsRandomly(large.getData(), large.getSize());
        m_folder.getChildFile("0a1b2c3d4e5f60718293a4b5c6d7e8f9").replaceWithData(large.getData(), large.getSize());
        m_folder.getChildFile("settings.json").replaceWithText("{\n    \"project_settings\": {}\n}\n");
        m_folder.getChildFile("empty").create();
        m_folder.getChildFile("sub").createDirectory();
        m_folder.getChildFile(juce::CharPointer_UTF8("sub/N\xc3\xa4" "chte")).replaceWithText("notes");
        ::symlink("settings.json", m_folder.getChildFile("link").getFullPathName().toRawUTF8());
        return m_folder.findChildFiles(juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
    }

    juce::String entryName(const juce::File& file) const { return file.getRelativePathFrom(m_folder); }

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
        builder.addFile(file, 0, entryName(file));
        writer.addFile(file, entryName(file));
    }
    juce::MemoryOutputStream expected;
    double builderProgress = -1.0;
    ASSERT_TRUE(builder.writeToStream(expected, &builderProgress));

    // Through a file stream whose buffer is smaller than the data, as a save writes it.
    const auto archive = m_folder.getSiblingFile(m_folder.getFileName() + ".zip");
    double progress = -1.0;
    {
        juce::FileOutputStream stream(archive, 16384);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(writer.writeToStream(stream, &progress));
    }
    juce::MemoryBlock written;
    archive.loadFileAsData(written);
    archive.deleteFile();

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
    m_folder.getChildFile("settings.json").deleteFile();

    juce::MemoryOutputStream stream;
    EXPECT_FALSE(writer.writeToStream(stream, nullptr));
}

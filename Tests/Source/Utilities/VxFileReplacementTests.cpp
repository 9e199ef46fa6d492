/*
 * Checks that replacing a file's content is all or nothing: the target ends up with the whole new
 * content or keeps the old one, and no temporary stays beside it. The replacement does its system
 * work through a VxFileSystemCalls object, so a test can swap in a subclass that breaks one step,
 * for as long as a Scoped object lives. The tests work in a fresh folder and judge the outcome by
 * the failure reported, the content of the target and the names left in the folder. The last one
 * uses a real, tiny file system instead.
 */
#include "Utilities/VxFileReplacement.h"
#include "Utilities/VxFileSystemCalls.h"

#include "Support/SmallDisk.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using VX::Util::VxFileReplacement;
using Quorvin::Test::SmallDisk;
using VX::Util::VxFileSystemCalls;
using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

namespace
{
// A file system that reports every write whole but keeps only half of it.
class ForgetfulDisk : public VxFileSystemCalls
{
public:
    ssize_t write(int descriptor, const void* data, std::size_t count) override
    {
        // Every write loses at least half, so of 200,000 bytes no more than 100,000 arrive,
        // however they are split. The caller sees no error and has no reason to write again.
        VxFileSystemCalls::write(descriptor, data, count / 2);
        return static_cast<ssize_t>(count);
    }
};

// One call that fails with the given error; the others work.
class FailingCall : public VxFileSystemCalls
{
public:
    enum class Step
    {
        Create,
        Sync,
        Close,
        Rename
    };

    FailingCall(Step step, int errorNumber) : m_step(step), m_error_number(errorNumber) {}

    int createNew(const char* path, mode_t mode) override
    {
        return m_step == Step::Create ? refuse() : VxFileSystemCalls::createNew(path, mode);
    }
    int sync(int descriptor) override { return m_step == Step::Sync ? refuse() : VxFileSystemCalls::sync(descriptor); }
    int close(int descriptor) override
    {
        // The descriptor is really closed first, even when a failure is to be reported, so that no
        // test leaks one. The answer of the real close is dropped.
        VxFileSystemCalls::close(descriptor);
        return m_step == Step::Close ? refuse() : 0;
    }
    int rename(const char* from, const char* to) override
    {
        return m_step == Step::Rename ? refuse() : VxFileSystemCalls::rename(from, to);
    }

private:
    // Answers as a system call does, with -1 and the cause in errno. Nothing runs between setting
    // errno and returning that could change it.
    int refuse() const
    {
        errno = m_error_number;
        return -1;
    }

    Step m_step;
    int m_error_number;
};

class VxFileReplacementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_root = juce::File::createTempFile("replacement");
        ASSERT_TRUE(m_root.createDirectory());
    }

    // Links are not followed, so a link that leads out of the folder loses only itself.
    void TearDown() override { m_root.deleteRecursively(false); }

    // Lists the direct children, without descending. The names are sorted because a folder is read
    // in no fixed order, while ElementsAre compares position by position.
    static std::vector<std::string> namesIn(const juce::File& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*",
                                                       juce::File::FollowSymlinks::no))
            names.push_back(entry.getFileName().toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }

    // readlink writes no closing zero, so the string is built from the returned length. A path
    // that is no link gives an empty string.
    static std::string linkTextOf(const juce::File& link)
    {
        char buffer[4096];
        const auto length = ::readlink(link.getFullPathName().toRawUTF8(), buffer, sizeof buffer);
        return length < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(length));
    }

    // The target need not exist, and a relative text counts from the folder the link lies in, not
    // from the working directory.
    static bool makeLink(const juce::File& link, const std::string& text)
    {
        return ::symlink(text.c_str(), link.getFullPathName().toRawUTF8()) == 0;
    }

    static VxFileReplacement::Failure replace(const juce::File& target, const std::string& text)
    {
        return VxFileReplacement::replaceWithData(target, text.data(), text.size());
    }

    juce::File m_root;
};

TEST_F(VxFileReplacementTest, LinksAreFollowedToTheFileTheyNameWhichGetsTheContentWhileTheLinksStay)
{
    struct Case
    {
        const char* name;
        // Builds the folders below the root and answers the path written to and the file that must get the content.
        std::function<std::pair<juce::File, juce::File>(const juce::File&)> build;
    };
    const std::vector<Case> cases{
        {"an absolute link",
         [](const juce::File& root) {
             root.getChildFile("data/real.quorvin").replaceWithText("old");
             makeLink(root.getChildFile("p/link.quorvin"), root.getChildFile("data/real.quorvin").getFullPathName().toStdString());
             return std::pair{root.getChildFile("p/link.quorvin"), root.getChildFile("data/real.quorvin")};
         }},
        {"a relative link",
         [](const juce::File& root) {
             root.getChildFile("data/real.quorvin").replaceWithText("old");
             makeLink(root.getChildFile("p/link.quorvin"), "../data/real.quorvin");
             return std::pair{root.getChildFile("p/link.quorvin"), root.getChildFile("data/real.quorvin")};
         }},
        {"a link to a link",
         [](const juce::File& root) {
             root.getChildFile("data/real.quorvin").replaceWithText("old");
             makeLink(root.getChildFile("data/middle.quorvin"), "real.quorvin");
             makeLink(root.getChildFile("p/link.quorvin"), "../data/middle.quorvin");
             return std::pair{root.getChildFile("p/link.quorvin"), root.getChildFile("data/real.quorvin")};
         }},
        {"\"..\" after a linked folder means the folder the system finds",
         [](const juce::File& root) {
             root.getChildFile("data/deep/x").createDirectory();
             root.getChildFile("data/real.quorvin").replaceWithText("old");
             // p/folder is really data/deep, so the link made next lies in data/deep, and its
             // "../real.quorvin" means data/real.quorvin. Shortening the text of the path instead
             // would give p/real.quorvin, which the loop below checks for.
             makeLink(root.getChildFile("p/folder"), "../data/deep");
             makeLink(root.getChildFile("p/folder/link.quorvin"), "../real.quorvin");
             return std::pair{root.getChildFile("p/folder/link.quorvin"), root.getChildFile("data/real.quorvin")};
         }},
        {"a link that points nowhere gets its file made",
         [](const juce::File& root) {
             root.getChildFile("data").createDirectory();
             makeLink(root.getChildFile("p/link.quorvin"), "../data/new.quorvin");
             return std::pair{root.getChildFile("p/link.quorvin"), root.getChildFile("data/new.quorvin")};
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The index of the case names its folder, so no case sees the files of another.
        const auto root = m_root.getChildFile(juce::String(&c - cases.data()));
        ASSERT_TRUE(root.getChildFile("p").createDirectory());
        ASSERT_TRUE(root.getChildFile("data").createDirectory());
        const auto [written, expected] = c.build(root);
        const auto linkText = linkTextOf(written);
        const auto before = namesIn(root.getChildFile("data"));

        const auto failure = replace(written, "new content");

        EXPECT_FALSE(failure.failed()) << failure.describe();
        EXPECT_EQ(expected.loadFileAsString(), "new content");
        EXPECT_TRUE(written.isSymbolicLink());
        EXPECT_EQ(linkTextOf(written), linkText);
        EXPECT_EQ(written.loadFileAsString(), "new content");
        EXPECT_FALSE(root.getChildFile("p/real.quorvin").exists()) << "not where the text of the path leads";
        // Only the link to nowhere adds a name: data starts empty there and must end with
        // new.quorvin. The other cases must end with the names they began with.
        auto after = before;
        if (std::find(after.begin(), after.end(), expected.getFileName().toStdString()) == after.end())
            after.push_back(expected.getFileName().toStdString());
        EXPECT_THAT(namesIn(root.getChildFile("data")), UnorderedElementsAreArray(after)) << "no temporary is left";
    }
}

// The two links name each other, so following them never ends at a file. The replacement has to
// give up with ELOOP before it creates anything that stays.
TEST_F(VxFileReplacementTest, ALinkLoopIsRefusedAndStaysAsItWas)
{
    ASSERT_TRUE(makeLink(m_root.getChildFile("one"), "two"));
    ASSERT_TRUE(makeLink(m_root.getChildFile("two"), "one"));

    const auto failure = replace(m_root.getChildFile("one"), "new");

    EXPECT_EQ(failure.error_number, ELOOP);
    EXPECT_EQ(linkTextOf(m_root.getChildFile("one")), "two");
    EXPECT_EQ(linkTextOf(m_root.getChildFile("two")), "one");
    EXPECT_THAT(namesIn(m_root), ElementsAre("one", "two"));
}

// Runs the same replacement against one broken step after another. The cause must come through
// unchanged in error_number, and the two flags sort it into lack of space or lack of permission.
TEST_F(VxFileReplacementTest, AFailureAtAnyStepKeepsTheOldFileRemovesTheTemporaryAndKeepsTheCause)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<VxFileSystemCalls>()> calls;
        int error;
        bool diskFull;
        bool folderNotWritable;
    };
    using Step = FailingCall::Step;
    // ENOSPC and EDQUOT both count as a full disk, EACCES and EROFS as a folder that may not be
    // written, and EIO as neither. In the last case no write reports an error, so its EIO must
    // come from a check of what reached the disk.
    const std::vector<Case> cases{
        {"a full disk", [] { return std::make_unique<SmallDisk>(0); }, ENOSPC, true, false},
        {"a disk that fills part-way", [] { return std::make_unique<SmallDisk>(150'000); }, ENOSPC, true,
         false},
        {"a disk one byte short", [] { return std::make_unique<SmallDisk>(199'999); }, ENOSPC, true, false},
        {"a folder that may not be written", [] { return std::make_unique<FailingCall>(Step::Create, EACCES); },
         EACCES, false, true},
        {"a read-only file system", [] { return std::make_unique<FailingCall>(Step::Create, EROFS); }, EROFS, false,
         true},
        {"a sync that fails", [] { return std::make_unique<FailingCall>(Step::Sync, EIO); }, EIO, false, false},
        {"a close that fails", [] { return std::make_unique<FailingCall>(Step::Close, EDQUOT); }, EDQUOT, true, false},
        {"a rename that is refused", [] { return std::make_unique<FailingCall>(Step::Rename, EACCES); }, EACCES, false,
         true},
        {"a file that ends short on disk", [] { return std::make_unique<ForgetfulDisk>(); }, EIO, false, false},
    };
    const auto target = m_root.getChildFile("Issues.html");
    const std::string content(200'000, 'x');
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(target.replaceWithText("old content"));
        const auto calls = c.calls();
        VxFileReplacement::Failure failure;
        {
            // The swapped calls last only for this block. The object behind them was made earlier
            // and so outlives the Scoped built on it.
            const VxFileSystemCalls::Scoped scoped(*calls);
            failure = replace(target, content);
        }
        EXPECT_EQ(failure.error_number, c.error) << failure.describe();
        EXPECT_EQ(failure.isDiskFull(), c.diskFull);
        EXPECT_EQ(failure.isFolderNotWritable(), c.folderNotWritable);
        EXPECT_EQ(failure.folder, m_root);
        EXPECT_EQ(target.loadFileAsString(), "old content");
        EXPECT_THAT(namesIn(m_root), ElementsAre("Issues.html")) << "no partial file is left";
    }
}

TEST_F(VxFileReplacementTest, AWriterThatSeeksIsCompleteUpToItsFurthestByteAndTheFileKeepsItsMode)
{
    const auto target = m_root.getChildFile("state.xml");
    ASSERT_TRUE(target.replaceWithText("old"));
    ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), 0640), 0);
    {
        VxFileReplacement replacement(target);
        ASSERT_TRUE(replacement.isOpen());
        auto& stream = replacement.getStream();
        ASSERT_TRUE(stream.writeRepeatedByte('a', 100'000));
        // Going back does not shorten the file: HEAD overwrites bytes 10 to 13 and leaves the
        // position at 14, where the standard stream goes on with "tail" in bytes 14 to 17. Both
        // streams must share one position, and the size stays 100,000.
        ASSERT_TRUE(stream.setPosition(10));
        ASSERT_TRUE(stream.write("HEAD", 4));
        EXPECT_EQ(stream.getPosition(), 14);
        replacement.getStandardStream() << "tail";
        ASSERT_TRUE(replacement.commit()) << replacement.getFailure().describe();
    }
    const auto text = target.loadFileAsString().toStdString();
    ASSERT_EQ(text.size(), 100'000u);
    // The 22 bytes are the 10 untouched ones, the 8 of HEAD and tail, and 4 more that show where
    // the overwriting ended.
    EXPECT_EQ(text.substr(0, 22), std::string(10, 'a') + "HEADtail" + std::string(4, 'a'));
    struct stat status{};
    ASSERT_EQ(::stat(target.getFullPathName().toRawUTF8(), &status), 0);
    // The mask drops the file type from st_mode. 0640 was set on the old file, so the new one must
    // take it over.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_THAT(namesIn(m_root), ElementsAre("state.xml"));
}

// The real thing where this process may mount a small file system of its own.
TEST_F(VxFileReplacementTest, AFullFileSystemIsReportedAsFullAndKeepsTheOldFile)
{
    const auto disk = m_root.getChildFile("disk");
    ASSERT_TRUE(disk.createDirectory());
    // Mounting needs rights an ordinary process lacks, so a refusal skips the test and does not
    // fail it.
    if (::mount("tmpfs", disk.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
    // Runs when the test body ends, also after a failed ASSERT, and thus before TearDown deletes
    // the folder that serves as mount point.
    const juce::ScopeGuard unmount{[&] { ::umount(disk.getFullPathName().toRawUTF8()); }};
    const auto target = disk.getChildFile("Issues.html");
    {
        ASSERT_TRUE(target.replaceWithText("old content"));
        const std::string content(256 * 1024, 'x');

        const auto failure = replace(target, content);

        EXPECT_TRUE(failure.isDiskFull()) << failure.describe();
        EXPECT_EQ(failure.folder, disk);
        EXPECT_EQ(target.loadFileAsString(), "old content");
        EXPECT_THAT(namesIn(disk), ElementsAre("Issues.html"));
        // A small content goes in afterwards, which shows that the failed attempt gave back the
        // space it had used.
        EXPECT_FALSE(replace(target, "fits").failed());
        EXPECT_EQ(target.loadFileAsString(), "fits");
    }
}
} // namespace

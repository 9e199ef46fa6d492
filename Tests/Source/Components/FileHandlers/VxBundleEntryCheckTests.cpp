/*
 * Feeds damaged, hostile or unusual zip archives to unzipProjectBundle and checks what comes of
 * them. Python scripts or the zip tool make each archive, often by writing a sound one and then
 * changing bytes in place. A refusal must carry one fixed error code, name the bundle and, where
 * the data of an entry is at fault, that entry, and give the reason as additional text. The table
 * tests use a new handler for each case and, where they expect a refusal, also check that its
 * working folder is gone. The last test is the counterpart: odd archive comments that must not
 * prevent unpacking.
 */
#include "AudioTestFiles.h"
#include "ProjectFileHandlerFixture.h"

#include <gtest/gtest.h>

#include <string>

using Quorvin::Test::ProjectFileHandlerFixture;

namespace
{
// The refusals in these tests share this code, so only the value and the additional text tell one
// cause from another.
constexpr int entryCheckFileCorrupt = 51;

class VxBundleEntryCheckTest : public ProjectFileHandlerFixture
{
protected:
    // A bundle of the python zipfile module, made from a script that writes to the path given as argv[1].
    juce::File scriptedBundle(const juce::String& name, const juce::String& script)
    {
        const auto bundle = m_root.getChildFile(name + ".quorvin");
        // The import line is put in front, so a script needs only its own statements. With -c,
        // Python counts the arguments after the script from argv[1].
        const auto result = AudioTestFiles::runTool(
            {"/usr/bin/python3", "-c", "import sys, zipfile\n" + script, bundle.getFullPathName()});
        // This cannot be an ASSERT, which returns without a value and so does not compile in a
        // function that returns a file. After a failed script the caller goes on with whatever
        // file is there.
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return bundle;
    }
};
} // namespace

// A refused bundle names what in it is wrong, as a refused document names its item: the entry and the reason.
TEST_F(VxBundleEntryCheckTest, EachRefusedBundleNamesTheEntryAndTheReasonInItsRecord)
{
    // A file outside the working folders. The "absolute" case uses its path as an entry name, so
    // an unpacking that followed the name would replace "alive" with "x".
    const auto canary = m_root.getChildFile("canary");
    canary.replaceWithText("alive");
    // deep(2) gives "d/d/". The name deep(2000) + "0" has 4001 bytes, within the limit of 4095, so
    // that case is stopped for its depth and not for its length.
    const auto deep = [](int folders) { return juce::String::repeatedString("d/", folders).toStdString(); };
    // System 3 stands for Unix, which puts the file mode into the upper 16 bits of the external
    // attributes; 0o120777 is the mode of a symbolic link.
    const juce::String link = "i = zipfile.ZipInfo('link')\ni.create_system = 3\ni.external_attr = 0o120777 << 16\n";
    // An empty reason accepts whatever text is given, as long as there is one. damagedEntry is set
    // where the fault shows in an entry's data, and stays null where the names or the directory
    // give it away.
    struct Case
    {
        const char* name;
        juce::String script;
        std::string reason;
        const char* damagedEntry = nullptr;
    };
    // Names that zipfile would not write as they are get a placeholder, aQb or dXta, replaced
    // afterwards in the local header and the directory alike. The replacement is as long as the
    // original, so the recorded offsets stay right. In a directory record, which starts with PK 01
    // 02, the flags are at offset 8, with bit 0 for encryption, and the method is at offset 10.
    // The 64 KB name has 32767 * 2 + 1 = 65535 bytes, the most a 16-bit length can tell; it is
    // also too deep, but its length is reported.
    const Case cases[] = {
        {"parent", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', '{}')\nz.writestr('../e', 'x')",
         "the name of the entry \"../e\" leads out of its folder"},
        {"absolute",
         "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr(zipfile.ZipInfo('" + canary.getFullPathName() + "'), 'x')",
         "the entry \"" + canary.getFullPathName().toStdString() + "\" has an absolute name"},
        {"backslash", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('a\\\\b', 'x')",
         "the name of the entry \"a\\b\" holds a backslash"},
        {"NUL in a name",
         "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', '{}')\nz.writestr('aQb', 'x')\nz.close()\n"
         "b = open(sys.argv[1], 'rb').read().replace(b'aQb', b'a\\x00b')\nopen(sys.argv[1], 'wb').write(b)",
         "the name of the entry \"a\" goes on after a NUL character"},
        {"dot", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('a/./b', 'x')",
         "the name of the entry \"a/./b\" is no path of plain names"},
        {"duplicate", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', '{}')\nz.writestr('data.json', '[]')",
         "two entries are named \"data.json\""},
        {"symlink", "z = zipfile.ZipFile(sys.argv[1], 'w')\n" + link + "z.writestr(i, '../../e')",
         "the entry \"link\" is a symbolic link"},
        {"folder beside a file", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('x', 'x')\nz.writestr('x/', '')",
         "a folder entry and a file entry are both named \"x\""},
        {"file beside a folder", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('x/', '')\nz.writestr('x', 'x')",
         "a folder entry and a file entry are both named \"x\""},
        {"inside a file", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('x', 'x')\nz.writestr('x/y/z', 'x')",
         "the entry \"x/y/z\" lies in a folder that the file entry \"x\" names"},
        {"inside a file, names between",
         "z = zipfile.ZipFile(sys.argv[1], 'w')\nfor n in ('x/y', 'x.z', 'x', 'x-y', 'w/x'): z.writestr(n, 'x')",
         "the entry \"x/y\" lies in a folder that the file entry \"x\" names"},
        {"too deep",
         "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', '{}')\nz.writestr('d/' * 65 + 'e', 'x')",
         "the entry \"" + deep(65) + "e\" lies 65 folders deep, deeper than 64"},
        // Thousands of entries, each thousands of folders deep: the check of one used to cost the square of its length.
        {"thousands of folders deep",
         "z = zipfile.ZipFile(sys.argv[1], 'w')\nfor i in range(2000): z.writestr('d/' * 2000 + str(i), '')",
         "the entry \"" + deep(2000) + "0\" lies 2000 folders deep, deeper than 64"},
        {"a name of 64 KB",
         "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', '{}')\nz.writestr('d/' * 32767 + 'e', 'x')",
         "the name of an entry is 65535 bytes long, longer than 4095"},
        {"name not UTF-8",
         "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('dXta/x', 'x')\nz.close()\n"
         "b = open(sys.argv[1], 'rb').read().replace(b'dXta', b'd\\xd1ta')\nopen(sys.argv[1], 'wb').write(b)",
         "the name of an entry is no valid UTF-8 text"},
        {"empty", "zipfile.ZipFile(sys.argv[1], 'w').close()", "it is no zip archive, or one without entries"},
        {"not a zip", "open(sys.argv[1], 'w').write('plain text')", "it is no zip archive, or one without entries"},
        {"broken data",
         "import random\nr = random.Random(7)\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
         "z.writestr('data.json', bytes(r.getrandbits(8) for _ in range(1000)) * 50)\nz.close()\n"
         "b = bytearray(open(sys.argv[1], 'rb').read())\nb[300:340] = b'\\xff' * 40\nopen(sys.argv[1], 'wb').write(b)",
         "", "data.json"},
        {"bzip2", "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_BZIP2)\nz.writestr('data.json', '{}' * 9000)",
         "the entry \"data.json\" is compressed with bzip2 (method 12), which Quorvin does not read"},
        {"LZMA", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('settings.json', '{}')\n"
         "z.writestr('data.json', '{}' * 9000, zipfile.ZIP_LZMA)",
         "the entry \"data.json\" is compressed with LZMA (method 14), which Quorvin does not read"},
        {"unknown method", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', '{}')\nz.close()\n"
         "b = bytearray(open(sys.argv[1], 'rb').read())\nat = b.index(b'PK\\x01\\x02') + 10\n"
         "b[at:at + 2] = (77).to_bytes(2, 'little')\nopen(sys.argv[1], 'wb').write(b)",
         "the entry \"data.json\" is compressed with method 77, which Quorvin does not read"},
        {"encrypted", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', '{}')\nz.close()\n"
         "b = bytearray(open(sys.argv[1], 'rb').read())\nb[b.index(b'PK\\x01\\x02') + 8] |= 1\n"
         "open(sys.argv[1], 'wb').write(b)",
         "the entry \"data.json\" is encrypted"},
        {"stored data changed",
         "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', '{\"sides\": []}')\nz.close()\n"
         "b = open(sys.argv[1], 'rb').read().replace(b'sides', b'sidez')\nopen(sys.argv[1], 'wb').write(b)",
         "its data does not match the checksum the archive records", "data.json"},
    };
    for (const auto& testCase : cases)
    {
        const auto bundle = scriptedBundle(testCase.name, testCase.script);
        // A handler for each case, so nothing left by one refused bundle can affect the next.
        VxProjectFileHandler handler;
        handler.createWorkingDirectory();
        // Kept before the unpacking, so that the check at the end looks at the very folder this
        // bundle was given.
        const auto folder = handler.getWorkingDirectory();

        const auto record = raisedBy([&] { handler.unzipProjectBundle(bundle); });

        // Fatal, unlike the checks below, which make sense only for a record with this code.
        ASSERT_EQ(codeOf(record), entryCheckFileCorrupt) << testCase.name;
        // Damage within an entry's data puts the entry behind the path, as in "broken data.quorvin
        // (data.json)". For other faults the value is the path alone, and the reason names the
        // entry where it can.
        const auto named = testCase.damagedEntry == nullptr
                               ? bundle.getFullPathName()
                               : bundle.getFullPathName() + " (" + testCase.damagedEntry + ")";
        EXPECT_EQ(valueOf(record), named.toStdString()) << testCase.name;
        // How inflating broken data fails is left open here; the record only has to say something
        // about it.
        if (testCase.reason.empty())
            EXPECT_FALSE(record->getAdditionalText().empty()) << testCase.name;
        else
            EXPECT_EQ(record->getAdditionalText(), testCase.reason) << testCase.name;
        // A refusal has to take the working folder with it, even when some entries were already
        // unpacked.
        EXPECT_FALSE(folder.exists()) << testCase.name;
        EXPECT_EQ(canary.loadFileAsString(), "alive") << testCase.name;
    }
}

// Sizes an entry cannot have are refused before anything is written, naming the sizes.
TEST_F(VxBundleEntryCheckTest, SizesThatNoEntryOfTheBundleCanHaveAreNamedWithTheEntry)
{
    // Sets the declared size of the only entry, in its local header and in the central directory.
    const juce::String declare = "b = bytearray(open(sys.argv[1], 'rb').read())\n"
                                 "for signature, offset in ((b'PK\\x03\\x04', 22), (b'PK\\x01\\x02', 24)):\n"
                                 "    at = b.index(signature) + offset\n"
                                 "    b[at:at + 4] = size.to_bytes(4, 'little')\n"
                                 "open(sys.argv[1], 'wb').write(b)\n";
    // The script sets size before the shared lines use it. The uncompressed size is at offset 22
    // of a local header and at 24 of a directory record. 0xFFFFFF00 is 4294967040, just below
    // 0xFFFFFFFF, which would send the reader to a Zip64 field instead.
    const auto tooLarge = scriptedBundle(
        "too large", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', '{}')\nz.close()\n"
                     "size = 0xFFFFFF00\n" + declare);
    auto record = raisedBy([&] {
        files().createWorkingDirectory();
        files().unzipProjectBundle(tooLarge);
    });
    ASSERT_EQ(codeOf(record), entryCheckFileCorrupt);
    // The declared sizes alone condemn this bundle, before any data is read, so the value has no
    // entry in brackets; the entry appears in the reason.
    EXPECT_EQ(valueOf(record), tooLarge.getFullPathName().toStdString());
    EXPECT_EQ(record->getAdditionalText(), "the entries declare more bytes than an archive of " +
                                               std::to_string(tooLarge.getSize()) +
                                               " bytes can hold, at the entry \"data.json\" of 4294967040 bytes");

    // The entry is stored uncompressed, so the archive is a little over 5000 bytes long. Declaring
    // 6000 is believable for that size and passes the first check; the shortfall shows only when
    // the data runs out.
    const auto shortData = scriptedBundle(
        "short", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', 'x' * 5000)\nz.close()\n"
                 "size = 6000\n" + declare);
    // Both bundles go through the fixture's handler, so the working folder is made again for the
    // second one: the refusal of the first is expected to remove it.
    record = raisedBy([&] {
        files().createWorkingDirectory();
        files().unzipProjectBundle(shortData);
    });
    ASSERT_EQ(codeOf(record), entryCheckFileCorrupt);
    // Here the entry's data was being read, so the entry follows the path in brackets.
    EXPECT_EQ(valueOf(record), (shortData.getFullPathName() + " (data.json)").toStdString());
    EXPECT_EQ(record->getAdditionalText(), "its data ends after 5000 of the 6000 bytes it declares");
}

// Zip64 records that do not give what the directory's fields leave to them: nothing of such an archive is read.
TEST_F(VxBundleEntryCheckTest, AZip64DirectoryThatCannotBeReadWholeIsRefused)
{
    const auto content = m_root.getChildFile("content");
    content.createDirectory();
    content.getChildFile("data.json").replaceWithText("{\"sides\": []}");
    content.getChildFile("settings.json").replaceWithText("{}");
    const auto zipped = m_root.getChildFile("zipped.zip");
    // -fz forces Zip64 records even for these tiny files, and -j leaves out the folder names.
    // data.json is given first, so the first directory record the scripts find is the one of
    // data.json.
    ASSERT_EQ(AudioTestFiles::runTool({"zip", "-q", "-j", "-fz", zipped.getFullPathName(),
                                       content.getChildFile("data.json").getFullPathName(),
                                       content.getChildFile("settings.json").getFullPathName()})
                  .exitCode,
              0);
    // Each case changes its own copy, held in b between these lines and the saving ones, so the
    // zipped original serves all of them.
    const juce::String load = "import shutil\nshutil.copy(sys.argv[2], sys.argv[1])\n"
                              "b = bytearray(open(sys.argv[1], 'rb').read())\n";
    const juce::String save = "\nopen(sys.argv[1], 'wb').write(b)";
    // The locator, PK 06 07, holds the offset of the Zip64 end record at 8; the value 3 points to
    // no such record. The second script walks the extra fields of data.json, which start after 46
    // bytes and the name, and gives the Zip64 field another identifier. It then fills both 32-bit
    // sizes with FF, which refers the reader to the field that is no longer there. In the Zip64
    // end record, PK 06 06, the total number of entries is at 32.
    const struct
    {
        const char* name;
        juce::String script;
        std::string reason;
    } cases[] = {
        {"Zip64 end record moved", load + "at = b.rindex(b'PK\\x06\\x07') + 8\nb[at:at + 8] = (3).to_bytes(8, 'little')" + save,
         "its Zip64 end record cannot be read"},
        {"Zip64 field of an entry missing",
         load + "at = b.index(b'PK\\x01\\x02')\nn = int.from_bytes(b[at + 28:at + 30], 'little')\n"
                "e = at + 46 + n\nend = e + int.from_bytes(b[at + 30:at + 32], 'little')\n"
                "while e < end:\n"
                "    if b[e:e + 2] == b'\\x01\\x00': b[e:e + 2] = b'\\xff\\xff'\n"
                "    e += 4 + int.from_bytes(b[e + 2:e + 4], 'little')\n"
                "b[at + 20:at + 28] = b'\\xff' * 8" + save,
         "the entry \"data.json\" lacks the Zip64 sizes its record calls for"},
        {"more entries than a bundle holds", load + "at = b.rindex(b'PK\\x06\\x06') + 32\n"
                                                    "b[at:at + 8] = (70000).to_bytes(8, 'little')" + save,
         "it declares 70000 entries, more than 65535"},
    };
    for (const auto& testCase : cases)
    {
        const auto bundle = m_root.getChildFile(juce::String(testCase.name) + ".quorvin");
        const auto result = AudioTestFiles::runTool({"/usr/bin/python3", "-c", "import sys\n" + testCase.script,
                                                     bundle.getFullPathName(), zipped.getFullPathName()});
        // Fatal, because a script that failed leaves no bundle with the intended fault, and a
        // refusal would then prove nothing.
        ASSERT_EQ(result.exitCode, 0) << testCase.name << ": " << result.output;
        VxProjectFileHandler handler;
        handler.createWorkingDirectory();
        const auto folder = handler.getWorkingDirectory();

        const auto record = raisedBy([&] { handler.unzipProjectBundle(bundle); });

        ASSERT_EQ(codeOf(record), entryCheckFileCorrupt) << testCase.name;
        // The fault lies in the archive's directory, so the value is the bundle's path without an
        // entry, even where the reason names one.
        EXPECT_EQ(valueOf(record), bundle.getFullPathName().toStdString()) << testCase.name;
        EXPECT_EQ(record->getAdditionalText(), testCase.reason) << testCase.name;
        EXPECT_FALSE(folder.exists()) << testCase.name;
    }
}

// An archive comment may hold the end record's signature, even a whole end record: the end record is the one whose
// comment runs to the end of the file, as other zip readers find it, also in front of a Zip64 locator.
TEST_F(VxBundleEntryCheckTest, ABundleWhoseCommentHoldsTheEndRecordSignatureIsUnpacked)
{
    const auto content = m_root.getChildFile("content");
    content.createDirectory();
    content.getChildFile("data.json").replaceWithText("{\"sides\": []}");
    content.getChildFile("settings.json").replaceWithText("{}");
    // Two makers of the same archive, since tools differ in what they write. zipfile takes the
    // comment as bytes, while zip with -z reads it from standard input. check=True turns a failure
    // of zip into an exception, and so into an exit code the test notices.
    const juce::String write = "import subprocess, zipfile\n"
                               "def python(comment):\n"
                               "    z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                               "    for n in ('data.json', 'settings.json'): z.write(sys.argv[2] + '/' + n, n)\n"
                               "    z.comment = comment\n"
                               "    z.close()\n"
                               "def zip(options, comment):\n"
                               "    subprocess.run(['zip', '-q', '-j', '-z'] + options + [sys.argv[1], "
                               "sys.argv[2] + '/data.json', sys.argv[2] + '/settings.json'], input=comment, check=True)\n";
    // An end record has 22 bytes, the last two giving the length of its comment. The made-up
    // records are followed by 4 bytes, "tail", but declare 9 or 2, so their comments would end
    // beyond the file or 2 bytes before its end. A search from the back meets these first and has
    // to pass them over. "signature last" leaves no room for a record at all, and -fz puts a Zip64
    // locator before the real one.
    const struct
    {
        const char* name;
        const char* call;
    } cases[] = {
        {"signature", "python(b'made with PK\\x05\\x06 and a good many more words after it')"},
        {"signature last", "python(b'ends in PK\\x05\\x06')"},
        {"record whose comment is longer than the rest",
         "python(b'PK\\x05\\x06' + bytes(16) + (9).to_bytes(2, 'little') + b'tail')"},
        {"record whose comment is shorter than the rest",
         "python(b'PK\\x05\\x06' + b'\\x01' * 16 + (2).to_bytes(2, 'little') + b'tail')"},
        {"zip", "zip([], b'notes PK\\x05\\x06 and then a good many more words\\n')"},
        {"zip, Zip64", "zip(['-fz'], b'notes PK\\x05\\x06 and then a good many more words\\n')"},
    };
    for (const auto& testCase : cases)
    {
        // A file name for each case matters here, because zip adds to an archive that already
        // exists.
        const auto bundle = m_root.getChildFile(juce::String(testCase.name) + ".quorvin");
        const auto result =
            AudioTestFiles::runTool({"/usr/bin/python3", "-c", "import sys\n" + write + testCase.call,
                                     bundle.getFullPathName(), content.getFullPathName()});
        ASSERT_EQ(result.exitCode, 0) << testCase.name << ": " << result.output;
        VxProjectFileHandler handler;
        handler.createWorkingDirectory();

        const auto record = raisedBy([&] { handler.unzipProjectBundle(bundle); });

        // No record means that nothing was refused. The message looks at the pointer first, as
        // there is no text to read when it is null.
        EXPECT_EQ(record, nullptr) << testCase.name << ": " << (record ? record->getAdditionalText() : "");
        // Reading the content back shows that the real directory was used: accepting the bundle
        // without unpacking its documents would not be enough.
        EXPECT_EQ(handler.getWorkingDirectory().getChildFile("data.json").loadFileAsString(), "{\"sides\": []}")
            << testCase.name;
    }
}

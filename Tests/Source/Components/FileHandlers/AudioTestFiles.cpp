#include "AudioTestFiles.h"

#include "Infrastructure/ErrorHandler/VxErrorHandler.h"

#include <cstring>

namespace AudioTestFiles
{
ToolResult runTool(const juce::StringArray& arguments, bool withErrorOutput)
{
    juce::ChildProcess process;
    const int streams = juce::ChildProcess::wantStdOut | (withErrorOutput ? juce::ChildProcess::wantStdErr : 0);
    if (!process.start(arguments, streams))
        return {};
    ToolResult result;
    result.output = process.readAllProcessOutput().toStdString();
    process.waitForProcessToFinish(60000);
    result.exitCode = static_cast<int>(process.getExitCode());
    return result;
}

void makeNoise(const juce::File& file, int sampleRate, int channels, int bits, int samples,
               const juce::StringArray& encoding, const char* volume)
{
    juce::StringArray arguments{
        "sox", "-R", "-r", juce::String(sampleRate), "-c", juce::String(channels), "-n", "-b", juce::String(bits)};
    arguments.addArray(encoding);
    arguments.addArray(
        juce::StringArray{file.getFullPathName(), "synth", juce::String(samples) + "s", "whitenoise", "vol", volume});
    const auto result = runTool(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.output;
}

std::vector<float> samplesBySox(const juce::File& file)
{
    const auto raw = file.getSiblingFile(file.getFileName() + ".f32");
    const auto result = runTool({"sox", "-D", file.getFullPathName(), "-t", "f32", raw.getFullPathName()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const auto bytes = bytesOf(raw);
    raw.deleteFile();
    std::vector<float> samples(bytes.getSize() / sizeof(float));
    std::memcpy(samples.data(), bytes.getData(), samples.size() * sizeof(float));
    return samples;
}

std::string soxInfo(const juce::File& file, const char* field)
{
    const auto result = runTool({"soxi", field, file.getFullPathName()}, false);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return juce::String(result.output).trim().toStdString();
}

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

void writeBytes(const juce::File& file, const juce::MemoryBlock& bytes)
{
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
}

juce::MemoryBlock chunk(const char* id, const juce::MemoryBlock& body)
{
    juce::MemoryOutputStream out;
    out.write(id, 4);
    out.writeInt(static_cast<int>(body.getSize()));
    out.write(body.getData(), body.getSize());
    if (body.getSize() % 2 != 0)
        out.writeByte(0);
    return out.getMemoryBlock();
}

juce::MemoryBlock pcmWav(int channels, int sampleRate, int bits, const juce::MemoryBlock& data,
                         const std::vector<juce::MemoryBlock>& extraChunks,
                         std::optional<juce::uint32> declaredDataSize)
{
    juce::MemoryOutputStream format;
    const int blockAlign = channels * bits / 8;
    format.writeShort(1);
    format.writeShort(static_cast<short>(channels));
    format.writeInt(sampleRate);
    format.writeInt(sampleRate * blockAlign);
    format.writeShort(static_cast<short>(blockAlign));
    format.writeShort(static_cast<short>(bits));

    juce::MemoryOutputStream body;
    body.write("WAVE", 4);
    body << chunk("fmt ", format.getMemoryBlock());
    for (const auto& extra : extraChunks)
        body << extra;
    body.write("data", 4);
    body.writeInt(static_cast<int>(declaredDataSize.value_or(static_cast<juce::uint32>(data.getSize()))));
    body << data;
    if (data.getSize() % 2 != 0)
        body.writeByte(0);
    return chunk("RIFF", body.getMemoryBlock());
}
} // namespace AudioTestFiles

void FileHandlerFixture::SetUp()
{
    m_folder = juce::File::createTempFile("audio-files");
    ASSERT_TRUE(m_folder.createDirectory());
    m_translation.create();
    m_message_handler.create();
    m_error_handler.create();
}

void FileHandlerFixture::TearDown()
{
    m_error_handler.destroy();
    m_message_handler.destroy();
    m_translation.destroy();
    m_folder.deleteRecursively();
}

FileHandlerFixture::ErrorDataPtr FileHandlerFixture::raisedBy(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const VX::ErrorHandling::VxError& error)
    {
        return error.getErrorData();
    }
    return {};
}

std::string FileHandlerFixture::fileNameOf(const ErrorDataPtr& record)
{
    using Record = VX::ErrorHandling::VxErrorDataGeneric<std::string>;
    const auto* typed = dynamic_cast<const Record*>(record.get());
    return typed != nullptr ? std::get<0>(typed->getValues()) : std::string();
}

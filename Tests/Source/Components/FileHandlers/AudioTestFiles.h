#pragma once

#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace AudioTestFiles
{
struct ToolResult
{
    int exitCode = -1;
    std::string output;
};

// Runs a tool directly (no shell) and collects its standard output, and its error output when asked.
ToolResult runTool(const juce::StringArray& arguments, bool withErrorOutput = true);

// Writes sox's repeatable white noise (fixed seed) of the given shape and volume; extra sox output
// options (for example "-e", "floating-point") come before the file name.
void makeNoise(const juce::File& file, int sampleRate, int channels, int bits, int samples,
               const juce::StringArray& encoding = {}, const char* volume = "0.7");

// The samples of a file as sox decodes them, interleaved, as 32-bit floats.
std::vector<float> samplesBySox(const juce::File& file);

// The samples of a file as ffmpeg decodes them, interleaved, as 32-bit floats.
std::vector<float> samplesByFfmpeg(const juce::File& file);

// One field of soxi: "-r" sample rate, "-b" bits, "-c" channels, "-s" samples.
std::string soxInfo(const juce::File& file, const char* field);

// Raw bytes of a file, and writing bytes to one.
juce::MemoryBlock bytesOf(const juce::File& file);
void writeBytes(const juce::File& file, const juce::MemoryBlock& bytes);

// A RIFF chunk: four-character id, little-endian size, body padded to an even length.
juce::MemoryBlock chunk(const char* id, const juce::MemoryBlock& body);
// A PCM WAV file built byte by byte: format chunk, the extra chunks, then the data chunk, whose size
// field says declaredDataSize when given and the data's size otherwise.
juce::MemoryBlock pcmWav(int channels, int sampleRate, int bits, const juce::MemoryBlock& data,
                         const std::vector<juce::MemoryBlock>& extraChunks = {},
                         std::optional<juce::uint32> declaredDataSize = {});

// The source encoded to MP3 by lame and decoded again by lame into a pipe, as "lame --decode in.mp3 - | cat > out.wav"
// writes it: its RIFF and data sizes are lame's stand-ins for an unknown length.
void writeLameDecodedThroughAPipe(const juce::File& source, const juce::File& wav);
// The source in 16 bits as ffmpeg writes it with -rf64 always, its ds64 chunk of 28 bytes declaring a table of
// tableCount entries that it does not hold.
void writeRf64DeclaringAnAbsentTable(const juce::File& source, const juce::File& rf64, juce::uint32 tableCount);

// How an action ends in a child process whose address space has room for what the process holds and 256 MiB more,
// as where memory runs short: 0 when it threw std::bad_alloc, 1 when it returned, 2 for another exception, and the
// signal's number as a negative value when the child ended by a signal.
int outcomeWithLittleMemory(const std::function<void()>& action);

// The bytes of an MPEG Layer III file, with or without an ID3v2 tag before its frames, cut before its last frames.
juce::MemoryBlock withoutLastMpegFrames(const juce::MemoryBlock& bytes, int frames);

// Where each page of an Ogg file begins, and how long it is, as its header and segment table say.
struct OggPage
{
    std::size_t start;
    std::size_t size;
};
std::vector<OggPage> oggPages(const juce::MemoryBlock& bytes);
// Fits the checksum of a page to its bytes.
void fitOggPageChecksum(juce::MemoryBlock& bytes, const OggPage& page);
// The Ogg file with the end-of-stream flag of its last page cleared, as the file of a captured live stream ends.
juce::MemoryBlock withoutEndOfStreamFlag(const juce::MemoryBlock& bytes);
} // namespace AudioTestFiles

// Error handling and translation switched on as the components factory would; a private folder per test.
class FileHandlerFixture : public testing::Test
{
protected:
    using ErrorDataPtr = std::shared_ptr<VX::ErrorHandling::VxErrorData_Base>;

    void SetUp() override;
    void TearDown() override;

    juce::File file(const juce::String& name) const { return m_folder.getChildFile(name); }

    // The record of the VxError the action raised; none when it raised nothing.
    static ErrorDataPtr raisedBy(const std::function<void()>& action);
    // The file-name value of a record of a kind that carries one.
    static std::string fileNameOf(const ErrorDataPtr& record);

    juce::File m_folder;
    Quorvin::Test::LogCapture m_log;

private:
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
};

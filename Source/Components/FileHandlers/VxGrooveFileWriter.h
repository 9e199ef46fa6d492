#pragma once

#include "Components/FileHandlers/VxGrooveFileHeader.h"
#include "SignalProcessing/Common/VxGrooveBuffer.h"
#include "Utilities/VxFileReplacement.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace VX::FileHandling
{
// Writes the groove of one side as a groove file: "!GRV", the format version (configuration item
// GrooveFileVersion) as uint32, then flags, sample rate, sample count and scale, 8 bytes each (40 bytes, all
// little-endian), followed by the edge radii as raw doubles or as a "!LAF" lossless stream.
//
// One writer writes one file: the constructor opens a temporary file beside it, write() is called once and puts
// the complete file in the place of an existing one, which a failed write leaves as it was.
class VxGrooveFileWriter
{
public:
    // Creates any missing folders and opens the temporary file; raises FileOpen with the cause otherwise.
    explicit VxGrooveFileWriter(const juce::File& file);
    ~VxGrooveFileWriter();

    VxGrooveFileWriter(const VxGrooveFileWriter&) = delete;
    VxGrooveFileWriter& operator=(const VxGrooveFileWriter&) = delete;

    // Two-channel data (flag TwoChannels, tested first) holds the left- and right-edge radius of every groove
    // sample; three-channel data (ThreeChannels) the equidistant groove, which is not implemented and raises
    // NotImplemented. The payload is raw (RawPayload, tested first) or compressed (CompressedPayload,
    // two channels only); other combinations raise FormatNotSupported after the header. An empty groove, a
    // compressed payload that cannot be encoded and a stream that failed raise FileWrite.
    void write(const Data::VxGrooveBuffer& groove, std::uint64_t flags);

private:
    bool writeHeader(const VxGrooveFileHeader& header);
    bool writeTwoChannelPayload(const juce::AudioBuffer<double>& edges, const VxGrooveFileHeader& header);
    bool writeThreeChannelPayload(const juce::AudioBuffer<double>& points, const VxGrooveFileHeader& header);
    bool writeInterleaved(const juce::AudioBuffer<double>& data, const VxGrooveFileHeader& header);
    bool writeCompressed(const juce::AudioBuffer<double>& edges, const VxGrooveFileHeader& header);
    void raiseFormatNotSupported(const VxSourceLocationInfo& location) const;

    juce::String m_file_name;
    std::unique_ptr<Util::VxFileReplacement> m_replacement;
    juce::OutputStream* m_stream = nullptr;
};
} // namespace VX::FileHandling

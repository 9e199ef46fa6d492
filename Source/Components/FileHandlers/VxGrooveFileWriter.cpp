/*
 * Turns the groove of one side into edge radii or equidistant points and stores them behind a
 * fixed header. The constructor either leaves m_stream pointing into m_replacement or raises.
 * write() picks the channel layout and then the payload form from the flags, sends header and
 * payload through m_stream, and commits the replacement. After the commit both members are
 * cleared, so another call returns without doing anything.
 */
#include "Components/FileHandlers/VxGrooveFileWriter.h"

#include "Components/FileHandlers/VxLosslessAudioFormat.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxFileWriteFailureError.h"
#include "SignalProcessing/Common/VxEquidistantGrooveBuffer.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace VX::FileHandling
{
namespace
{
using ErrorHandling::ErrorCode;
using ErrorHandling::VxConditionVerifier;

constexpr int grooveFileFramesPerBlock = 4096;
// Must stay the base-2 logarithm of the block length, since 1 << 12 = 4096: the shift counts the
// blocks and the other constant sizes them.
constexpr int grooveFileBlockShift = 12;

bool hasFlag(std::uint64_t flags, VxGrooveFileHeader::Flags flag)
{
    return (flags & flag) != 0;
}

// Appends the little-endian bytes of the double.
void appendGrooveFileDouble(std::vector<char>& bytes, double value)
{
    std::uint64_t bits = 0;
    // Copying the bytes is the defined way to get at the bit pattern of a double; a pointer cast
    // to an integer type would break the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    bits = juce::ByteOrder::swapIfBigEndian(bits);
    const auto* raw = reinterpret_cast<const char*>(&bits);
    bytes.insert(bytes.end(), raw, raw + sizeof bits);
}

// The left- and right-edge radius of every groove sample, from the double radius and the widened float channels.
juce::AudioBuffer<double> grooveEdges(const Data::VxGrooveBuffer& groove)
{
    const int samples = groove.getNumSamples();
    juce::AudioBuffer<double> edges(2, samples);
    edges.clear();
    const float* left = groove.getReadPointer(Data::VxGrooveBuffer::LeftExcursion);
    const float* right = groove.getReadPointer(Data::VxGrooveBuffer::RightExcursion);
    const float* depth = groove.getReadPointer(Data::VxGrooveBuffer::Depth);
    double* leftEdge = edges.getWritePointer(0);
    double* rightEdge = edges.getWritePointer(1);
    // The radius goes into the left channel first and is replaced there by the edge.
    groove.readRadius(0, samples, leftEdge);
    for (int i = 0; i < samples; ++i)
    {
        // Taken out before the next line overwrites its slot, because the right edge needs it too.
        // With radius 100, depth 0.05, left 0.01 and right 0.02 the edges become 99.94 and 100.03;
        // both excursions are subtracted, and only the depth changes sign.
        const double radius = leftEdge[i];
        leftEdge[i] = radius - static_cast<double>(depth[i]) - static_cast<double>(left[i]);
        rightEdge[i] = radius + static_cast<double>(depth[i]) - static_cast<double>(right[i]);
    }
    return edges;
}

// The reference radius: the right edge of the first frame. A side without groove writes its header with no
// frames, and 0 stands for the radius it does not have.
double grooveFileScale(const juce::AudioBuffer<double>& frames)
{
    // The 0 is not used as a divisor for an empty side, as the payload loops then have no frame to
    // run over.
    return frames.getNumSamples() > 0 ? frames.getSample(1, 0) : 0.0;
}
} // namespace

VxGrooveFileWriter::VxGrooveFileWriter(const juce::File& file)
    : m_file_name(file.getFullPathName())
{
    // This starting value is what gets reported when the path is a directory; in that case no
    // folder is created and no temporary file is opened. Otherwise the cause from the failed
    // opening replaces it.
    Util::VxFileReplacement::Failure failure{EISDIR, file.getParentDirectory()};
    if (!file.isDirectory())
    {
        file.getParentDirectory().createDirectory();
        m_replacement = std::make_unique<Util::VxFileReplacement>(file);
        if (m_replacement->isOpen())
        {
            // A borrowed pointer: the replacement owns the stream, so the two have to be dropped
            // together.
            m_stream = &m_replacement->getStream();
            return;
        }
        failure = m_replacement->getFailure();
        m_replacement.reset();
    }
    ErrorHandling::raiseFileWriteFailure<ErrorCode::File::Open>(VX_SOURCE_LOCATION(), m_file_name.toStdString(),
                                                                failure);
}

VxGrooveFileWriter::~VxGrooveFileWriter() = default;

void VxGrooveFileWriter::write(const Data::VxGrooveBuffer& groove, std::uint64_t flags)
{
    // Captured once at the top, so that the errors raised further down all name this place.
    const auto location = VX_SOURCE_LOCATION();
    if (m_stream == nullptr)
        return;
    bool written = false;
    if (hasFlag(flags, VxGrooveFileHeader::TwoChannels))
    {
        const auto edges = grooveEdges(groove);
        const VxGrooveFileHeader header{flags, groove.getSampleRate(), edges.getNumSamples(), grooveFileScale(edges)};
        written = writeHeader(header);
        // The payload call stands on the left of && on purpose: it runs even after a failed
        // header, and an earlier failure still keeps the result false.
        if (hasFlag(flags, VxGrooveFileHeader::RawPayload))
            written = writeTwoChannelPayload(edges, header) && written;
        else if (hasFlag(flags, VxGrooveFileHeader::CompressedPayload))
            written = writeCompressed(edges, header) && written;
        else
            return raiseFormatNotSupported(location);
    }
    else if (hasFlag(flags, VxGrooveFileHeader::ThreeChannels))
    {
        const Data::VxEquidistantGrooveBuffer equidistant(groove);
        const auto& points = equidistant.getPoints();
        // Count and scale come from the equidistant points and not from the groove, because the
        // points are what the payload loop walks through.
        const VxGrooveFileHeader header{flags, groove.getSampleRate(), points.getNumSamples(), grooveFileScale(points)};
        written = writeHeader(header);
        if (hasFlag(flags, VxGrooveFileHeader::RawPayload))
            written = writeThreeChannelPayload(points, header) && written;
        else
            return raiseFormatNotSupported(location);
    }
    else
        return raiseFormatNotSupported(location);

    written = m_replacement->commit() && written;
    // Copied before reset() destroys the replacement that reports it; the raise below still needs
    // the cause.
    const auto failure = m_replacement->getFailure();
    m_stream = nullptr;
    m_replacement.reset();
    if (!written)
        ErrorHandling::raiseFileWriteFailure<ErrorCode::File::Write>(location, m_file_name.toStdString(), failure);
}

void VxGrooveFileWriter::raiseFormatNotSupported(const VxSourceLocationInfo& location) const
{
    ErrorHandling::VxErrorHandler::setErrorAndThrow<ErrorHandling::VxErrorData_FormatNotSupported>(location,
                                                                                                   "Unknown");
}

bool VxGrooveFileWriter::writeHeader(const VxGrooveFileHeader& header)
{
    const auto* version = Config::getConfigItem<Config::VxConfigItemId::GrooveFileVersion>();
    VX_PRECONDITION(version != nullptr);
    // If the check above lets execution continue without the configuration item, the file gets
    // version 0.
    const std::uint32_t formatVersion = version != nullptr ? version->get() : 0u;

    // The order and widths of these writes are the file format: 4 + 4 + 8 + 8 + 8 + 8 = 40 bytes.
    // JUCE writes these numbers little-endian on every platform.
    bool written = m_stream->setPosition(0);
    written = m_stream->write("!GRV", 4) && written;
    written = m_stream->writeInt(static_cast<int>(formatVersion)) && written;
    written = m_stream->writeInt64(static_cast<juce::int64>(header.flags)) && written;
    written = m_stream->writeDouble(header.sample_rate) && written;
    written = m_stream->writeInt64(header.sample_count) && written;
    written = m_stream->writeDouble(header.scale) && written;
    return written;
}

bool VxGrooveFileWriter::writeTwoChannelPayload(const juce::AudioBuffer<double>& edges,
                                                const VxGrooveFileHeader& header)
{
    return writeInterleaved(edges, header);
}

bool VxGrooveFileWriter::writeThreeChannelPayload(const juce::AudioBuffer<double>& points,
                                                  const VxGrooveFileHeader& header)
{
    return writeInterleaved(points, header);
}

// Frame by frame: the two edge channels divided by the scale, a third channel (the angle) as it is. Full blocks
// of 4,096 frames go out with one write each, the frames after them one by one.
bool VxGrooveFileWriter::writeInterleaved(const juce::AudioBuffer<double>& data, const VxGrooveFileHeader& header)
{
    const int channels = data.getNumChannels();
    // The count was taken from getNumSamples(), an int, so keeping the low 32 bits does not change
    // it.
    const auto frames = static_cast<int>(header.sample_count & 0xffffffff);
    // For 10,000 frames this gives 2 blocks, or 8,192 frames, and leaves 1,808 for the second
    // loop.
    const int fullBlocks = frames >> grooveFileBlockShift;
    std::vector<char> bytes;
    // Room for one whole block, 4096 * 2 * 8 = 65,536 bytes with two channels. clear() keeps the
    // capacity, so the buffer is not allocated again.
    bytes.reserve(static_cast<size_t>(grooveFileFramesPerBlock * channels) * sizeof(double));

    const auto appendFrame = [&](int frame) {
        for (int channel = 0; channel < channels; ++channel)
        {
            const double value = data.getSample(channel, frame);
            // With a scale of 100.03, a left edge of 99.94 is stored as about 0.9991, and the
            // right edge of the first frame as exactly 1. A reader multiplies by the scale in the
            // header to get the radii back.
            appendGrooveFileDouble(bytes, channel < 2 ? value / header.scale : value);
        }
    };

    bool written = true;
    int frame = 0;
    for (int block = 0; block < fullBlocks; ++block)
    {
        bytes.clear();
        for (int end = frame + grooveFileFramesPerBlock; frame < end; ++frame)
            appendFrame(frame);
        written = m_stream->write(bytes.data(), bytes.size()) && written;
    }
    // Carries on from where the block loop left the frame index, so no frame is skipped or written
    // twice.
    for (; frame < frames; ++frame)
    {
        bytes.clear();
        appendFrame(frame);
        written = m_stream->write(bytes.data(), bytes.size()) && written;
    }
    return written;
}

// Hands the edges to the encoder as they are; unlike the raw payload they are not divided by the
// scale.
bool VxGrooveFileWriter::writeCompressed(const juce::AudioBuffer<double>& edges, const VxGrooveFileHeader& header)
{
    const auto location = VX_SOURCE_LOCATION();
    const auto writer = VxLosslessAudioFormat::createWriterFor(m_stream, header.sample_rate);
    if (writer == nullptr)
        Util::VxAssertionControl::failedCheck(location, "writer->isOk()");
    else
        VX_ASSERT(writer->isOk());

    const auto frames = static_cast<int>(header.sample_count & 0xffffffff);
    // The null test is repeated here so that a failed check that returns cannot lead to a null
    // call. A count short of the header's makes the result false.
    const bool complete = writer != nullptr && writer->write(edges, frames) == header.sample_count;
    VxConditionVerifier<ErrorCode::File::Write>(location, complete, m_file_name.toStdString());
    return complete;
}
} // namespace VX::FileHandling

/*
 * Takes WAV files in memory apart and builds the cue and label chunks that tests put into them.
 * The walks start at byte 12, behind the RIFF header, and step from chunk to chunk by the length
 * in each header, plus a pad byte after an odd length. Reading hands an adtl list on to a second
 * walk over its sub-chunks. The building functions lay out the same fields in the same order as
 * the reading side expects them.
 */
#include "RiffChunks.h"

#include "AudioTestFiles.h"

#include <algorithm>

namespace RiffChunks
{
namespace
{
std::uint32_t word(const std::uint8_t* bytes)
{
    // Puts the bytes together least significant first, independent of alignment and of the host's
    // byte order: 10 27 00 00 gives 0x2710, or 10000. The casts come before the shifts because a
    // byte of 0x80 or more, promoted to int, would be shifted into the sign bit.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
           | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::string fourCharacters(const std::uint8_t* bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes), 4);
}

// Text up to its terminating zero, or to the end of the field.
std::string zeroTerminated(const std::uint8_t* bytes, size_t size)
{
    size_t length = 0;
    while (length < size && bytes[length] != 0)
        ++length;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

void readAssociatedData(const std::uint8_t* list, size_t size, WaveChunks& chunks)
{
    size_t position = 4; // after "adtl"
    while (position + 8 <= size)
    {
        const auto id = fourCharacters(list + position);
        const size_t length = word(list + position + 4);
        const auto* body = list + position + 8;
        // A sub-chunk that claims more than the list holds ends the walk; what was collected
        // before it stays.
        if (position + 8 + length > size)
            break;
        // The minimum lengths cover the fixed fields before the text: 4 bytes for a label, 20 for
        // a labelled text. A second label with the same identifier replaces the first.
        if (id == "labl" && length >= 4)
            chunks.labels[word(body)] = zeroTerminated(body + 4, length - 4);
        else if (id == "ltxt" && length >= 20)
            chunks.labelledTexts.push_back(
                {word(body), word(body + 4), fourCharacters(body + 8), zeroTerminated(body + 20, length - 20)});
        position += 8 + length + (length & 1);
    }
}

void writeWord(juce::MemoryOutputStream& out, std::uint32_t value)
{
    out.writeInt(static_cast<int>(value));
}

juce::MemoryBlock textBody(std::uint32_t identifier, const std::string& text)
{
    juce::MemoryOutputStream body;
    writeWord(body, identifier);
    // One byte more than the text writes its terminating zero, so "Intro" makes a body of 4 + 5 +
    // 1 = 10 bytes.
    body.write(text.c_str(), text.size() + 1);
    return body.getMemoryBlock();
}
} // namespace

WaveChunks read(const juce::MemoryBlock& file)
{
    WaveChunks chunks;
    const auto* bytes = static_cast<const std::uint8_t*>(file.getData());
    const size_t size = file.getSize();
    if (size < 12 || fourCharacters(bytes) != "RIFF" || fourCharacters(bytes + 8) != "WAVE")
        return chunks;
    chunks.isRiffWave = true;

    size_t position = 12;
    while (position + 8 <= size)
    {
        const auto id = fourCharacters(bytes + position);
        const size_t length = word(bytes + position + 4);
        const auto* body = bytes + position + 8;
        // Noted before the length is checked, so a last chunk that is cut short still appears
        // among the ids although its content is not parsed.
        chunks.chunkIds.push_back(id);
        if (position + 8 + length > size)
            break;
        if (id == "cue ")
        {
            const auto count = word(body);
            // Bounded by the declared count and by the chunk's length: a body of 52 bytes yields
            // at most two points, as 4 + 2 * 24 = 52, even when the count says five.
            for (std::uint32_t i = 0; i < count && 4 + (i + 1) * 24 <= length; ++i)
            {
                const auto* point = body + 4 + i * 24;
                chunks.cuePoints.push_back({word(point), word(point + 4), fourCharacters(point + 8), word(point + 12),
                                            word(point + 16), word(point + 20)});
            }
        }
        else if (id == "LIST" && length >= 4 && fourCharacters(body) == "adtl")
        {
            readAssociatedData(body, length, chunks);
        }
        // Chunks start at even offsets: a length of 5 moves on by 8 + 5 + 1 = 14 bytes.
        position += 8 + length + (length & 1);
    }
    return chunks;
}

juce::MemoryBlock body(const juce::MemoryBlock& file, const std::string& id)
{
    const auto* bytes = static_cast<const std::uint8_t*>(file.getData());
    const size_t size = file.getSize();
    // Returns the first chunk with the id, cut to the bytes present when its header declares more.
    // An absent chunk and one without content both give an empty block.
    for (size_t position = 12; position + 8 <= size;)
    {
        const size_t length = word(bytes + position + 4);
        if (fourCharacters(bytes + position) == id)
            return juce::MemoryBlock(bytes + position + 8, std::min(length, size - position - 8));
        position += 8 + length + (length & 1);
    }
    return {};
}

juce::MemoryBlock cueChunk(const std::vector<CuePoint>& points)
{
    juce::MemoryOutputStream body;
    writeWord(body, static_cast<std::uint32_t>(points.size()));
    for (const auto& point : points)
    {
        writeWord(body, point.identifier);
        writeWord(body, point.position);
        // Exactly four bytes are copied, so the id has to have four characters.
        body.write(point.chunkId.c_str(), 4);
        writeWord(body, point.chunkStart);
        writeWord(body, point.blockStart);
        writeWord(body, point.sampleOffset);
    }
    return AudioTestFiles::chunk("cue ", body.getMemoryBlock());
}

juce::MemoryBlock associatedDataList(const std::map<std::uint32_t, std::string>& labels,
                                     const std::vector<LabelledText>& texts)
{
    juce::MemoryOutputStream body;
    body.write("adtl", 4);
    // The map hands out the labels by ascending identifier; the labelled texts follow in the order
    // given.
    for (const auto& [identifier, text] : labels)
        body << AudioTestFiles::chunk("labl", textBody(identifier, text));
    for (const auto& text : texts)
    {
        juce::MemoryOutputStream ltxt;
        writeWord(ltxt, text.identifier);
        writeWord(ltxt, text.sampleLength);
        ltxt.write(text.purpose.c_str(), 4);
        ltxt.writeRepeatedByte(0, 8); // country, language, dialect, code page
        ltxt.write(text.text.c_str(), text.text.size() + 1);
        body << AudioTestFiles::chunk("ltxt", ltxt.getMemoryBlock());
    }
    return AudioTestFiles::chunk("LIST", body.getMemoryBlock());
}
} // namespace RiffChunks

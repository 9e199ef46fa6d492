/*
 * Serves readers from a short list ordered by last use and opens a file only when no entry
 * matches.
 */
#include "Components/ProjectData/Tracks/VxMasterFileReaders.h"

#include <algorithm>

namespace VX::Data
{
FileHandling::VxAudioFileReader& VxMasterFileReaders::readerOf(const juce::File& file, const juce::String& nameInErrors,
                                                               bool keepingEncoderDelays)
{
    // The flag is part of the key, so one file can hold two entries, with and without the encoder
    // delays.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.file == file && entry.keepingEncoderDelays == keepingEncoderDelays;
    });
    if (found != m_entries.end())
    {
        m_entries.splice(m_entries.begin(), m_entries, found);
        m_entries.front().reader->setNameInErrors(nameInErrors);
        return *m_entries.front().reader;
    }
    auto reader = std::make_unique<FileHandling::VxAudioFileReader>(file, nameInErrors);
    if (keepingEncoderDelays)
        reader->keepEncoderDelays();
    m_entries.push_front({file, keepingEncoderDelays, std::move(reader)});
    // With four kept, a fifth entry destroys the reader at the back, so a returned reference ends
    // once four other entries have been used after it.
    if (m_entries.size() > keptReaders)
        m_entries.pop_back();
    return *m_entries.front().reader;
}
} // namespace VX::Data

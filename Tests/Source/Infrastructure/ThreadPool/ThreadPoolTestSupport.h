/*
 * Records what a job group tells its announcer and its progress consumer, so tests can compare it
 * afterwards. The calls may come from pool threads while the test reads, so writers and readers of
 * one recorder share a mutex and the readers return copies. Announcements of jobs and groups go
 * into one list, which keeps their order relative to each other; progress updates and start/stop
 * calls are kept in separate lists, which do not.
 */
#pragma once

#include "Infrastructure/ThreadPool/VxIProgressConsumer.h"
#include "Infrastructure/ThreadPool/VxIThreadPoolAnnouncer.h"

#include <mutex>
#include <string>
#include <vector>

// Records what the job groups announce, in order: "43:<job name>" and "44:<group>:<cancelled>:<job count>".
class RecordingAnnouncer : public VX::ThreadPool::VxIThreadPoolAnnouncer
{
public:
    void announceJobFinished(const VX::ThreadPool::VxJobControlObject& control) override
    {
        std::lock_guard lock(m_mutex);
        // Gives "43:", the abbreviated id and, for a cancelled job alone, the suffix ":cancelled".
        m_events.push_back("43:" + control.getJobId().getAbbreviatedString() +
                           (control.isCancelled() ? ":cancelled" : ""));
        m_finished_controls.push_back(control);
    }

    void announceGroupFinished(VX::ThreadPool::VxJobGroupId group, bool wasCancelled,
                               std::vector<VX::Util::VxUuid> jobIds) override
    {
        std::lock_guard lock(m_mutex);
        // A group 3 that ended normally with two jobs gives "44:3:0:2"; cancelled, it gives
        // "44:3:1:2". The size is read here because the ids are moved away below.
        m_events.push_back("44:" + std::to_string(group) + ":" + (wasCancelled ? "1" : "0") + ":" +
                           std::to_string(jobIds.size()));
        m_group_job_ids.push_back(std::move(jobIds));
    }

    std::vector<std::string> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

    std::vector<VX::ThreadPool::VxJobControlObject> finishedControls() const
    {
        std::lock_guard lock(m_mutex);
        return m_finished_controls;
    }

    std::vector<std::vector<VX::Util::VxUuid>> groupJobIds() const
    {
        std::lock_guard lock(m_mutex);
        return m_group_job_ids;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::vector<VX::ThreadPool::VxJobControlObject> m_finished_controls;
    std::vector<std::vector<VX::Util::VxUuid>> m_group_job_ids;
};

// Records the calls of a job group on its progress consumer.
class RecordingConsumer : public VX::ThreadPool::VxIProgressConsumer
{
public:
    void start(VX::ThreadPool::VxJobGroupId group) override
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back("start:" + std::to_string(group));
    }

    void progressUpdate(double percent, const juce::String& text) override
    {
        std::lock_guard lock(m_mutex);
        // Percent and text are added under one lock, so equal positions in the two lists belong to
        // the same update.
        m_percents.push_back(percent);
        m_texts.push_back(text);
    }

    void stop() override
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back("stop");
    }

    std::vector<std::string> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    std::vector<double> percents() const
    {
        std::lock_guard lock(m_mutex);
        return m_percents;
    }

    std::vector<juce::String> texts() const
    {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::vector<double> m_percents;
    std::vector<juce::String> m_texts;
};

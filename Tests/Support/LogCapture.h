#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace Quorvin::Test
{
// Collects the lines written to the logger "default" while it exists; nothing goes to the console.
class LogCapture
{
public:
    struct Line
    {
        int level; // easylogging++ level
        std::string message;
    };

    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    std::vector<std::string> messages() const;
    // The texts of the lines: what follows the thread id and the category brackets.
    std::vector<std::string> texts() const;
    // Whether any captured message contains the text.
    bool contains(const std::string& text) const;
    void clear();

    void add(int level, std::string message);

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    LogCapture* m_previous = nullptr;
};
} // namespace Quorvin::Test

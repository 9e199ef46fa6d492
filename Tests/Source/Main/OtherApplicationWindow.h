#pragma once

#include <string>

namespace Quorvin::Test::Run
{
// A window of another application on the test's display, for as long as the object lives: a plain X window of a
// connection of its own, named as given, that the window manager frames and focuses like any other.
class OtherApplicationWindow
{
public:
    explicit OtherApplicationWindow(const std::string& name);
    ~OtherApplicationWindow();

    OtherApplicationWindow(const OtherApplicationWindow&) = delete;
    OtherApplicationWindow& operator=(const OtherApplicationWindow&) = delete;

    // The window as xdotool names it; empty when there is no display.
    std::string id() const;

private:
    void* m_display = nullptr;
    unsigned long m_window = 0;
};
} // namespace Quorvin::Test::Run

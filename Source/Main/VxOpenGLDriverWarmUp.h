#pragma once

#include <functional>
#include <thread>

namespace VX::Main
{
// Loads the system's OpenGL driver on a thread of its own, so that the first OpenGL context of the process
// (the record view's) finds the driver's libraries loaded instead of loading them on the message thread.
// Loading them takes longer than anything else in the start-up under a software renderer. whenLoaded runs on
// the warm-up's thread once the loading has ended, also when it failed, or at once when no thread could start.
//
// The driver stays loaded only while a display connection that used it is open: the connection of the
// warm-up is closed by the destructor, which is meant to run once the views' contexts exist.
class VxOpenGLDriverWarmUp
{
public:
    explicit VxOpenGLDriverWarmUp(std::function<void()> whenLoaded);
    ~VxOpenGLDriverWarmUp();
    VxOpenGLDriverWarmUp(const VxOpenGLDriverWarmUp&) = delete;
    VxOpenGLDriverWarmUp& operator=(const VxOpenGLDriverWarmUp&) = delete;

private:
    void loadDriver();

    // The X display of the warm-up (a Display*), kept opaque so that the X headers stay in the source file.
    void* m_display = nullptr;
    std::thread m_thread;
};
} // namespace VX::Main

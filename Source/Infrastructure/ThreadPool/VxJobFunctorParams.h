#pragma once

namespace VX::ThreadPool
{
// Base of the parameter objects handed to the bodies of jobs with parameters.
class VxJobFunctorParams
{
public:
    virtual ~VxJobFunctorParams() = default;
};

// The side a groove-processing job works on: its position in the project's list of sides.
class VxJobFunctorParams_SideIndex : public VxJobFunctorParams
{
public:
    explicit VxJobFunctorParams_SideIndex(int sideIndex) : m_side_index(sideIndex) {}

    int getSideIndex() const { return m_side_index; }

private:
    int m_side_index;
};
} // namespace VX::ThreadPool

#pragma once

namespace VX::ThreadPool
{
// Base of the parameter objects handed to the bodies of jobs with parameters.
class VxJobFunctorParams
{
public:
    virtual ~VxJobFunctorParams() = default;
};
} // namespace VX::ThreadPool

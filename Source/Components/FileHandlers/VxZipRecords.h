#pragma once

#include <cstdint>

// The record signatures and fixed sizes of the zip format that the bundle writer and reader share.
namespace VX::FileHandling::ZipRecords
{
constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::uint32_t directoryRecordSignature = 0x02014b50;
constexpr std::uint32_t endRecordSignature = 0x06054b50;
constexpr std::uint32_t zip64EndRecordSignature = 0x06064b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t zip64ExtraId = 0x0001;
constexpr int localHeaderBytes = 30;
} // namespace VX::FileHandling::ZipRecords

#pragma once

// The payload of every message without data.
struct VxMessageEmptyPayload
{
};

#pragma once

#include <cereal/archives/json.hpp>

#include <string>

namespace VX::Data
{
// The archive's failure to read an item's member (missing, or of another JSON kind), with the item's key in its
// text. Still a failure of the JSON library: a document of a bundle names it as the corrupt entry's reason.
class VxUnreadableMember : public cereal::Exception
{
public:
    VxUnreadableMember(const std::string& key, const cereal::Exception& failure)
        : cereal::Exception("the value of \"" + key + "\" cannot be read: " + failure.what())
    {
    }
};
} // namespace VX::Data

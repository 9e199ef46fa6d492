#pragma once

#include <stdexcept>

namespace VX::Data
{
// A document whose content the data model cannot hold: an empty or mismatched effect, or a value its item
// refuses. The document reader turns it into the corrupt-file error, with this text as its reason.
class VxRefusedDocumentContent : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
} // namespace VX::Data

#pragma once

#include <string>
#include <string_view>

namespace VX::Util
{
// The text of a file as the readers of JSON documents take it, whatever editor saved it: UTF-8 without a
// byte-order mark, as Quorvin writes it; UTF-8 with one; and UTF-16 with one, in either byte order, as JUCE's text
// reading takes it. No state; callable from any thread.
class VxTextEncoding
{
public:
    VxTextEncoding() = delete;

    // Whether the bytes begin with a byte-order mark, which utf8Of then takes away or decodes by.
    static bool hasByteOrderMark(std::string_view bytes);
    // The bytes as UTF-8: a UTF-8 byte-order mark dropped, text after a UTF-16 one decoded (its surrogate pairs
    // joined, a lone or cut-off surrogate as U+FFFD); other bytes as they are.
    static std::string utf8Of(std::string_view bytes);
};
} // namespace VX::Util

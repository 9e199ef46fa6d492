#include "Components/ProjectData/Serialization/VxJsonNumberCanonicalizer.h"

#include "Utilities/VxUtf8Text.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace VX::Data
{
namespace
{
bool isJsonDigit(char character)
{
    return character >= '0' && character <= '9';
}

int jsonHexDigitValue(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

bool isJsonLetter(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

bool isJsonWhiteSpace(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

bool isJsonStructuralCharacter(char character)
{
    return character == '{' || character == '}' || character == '[' || character == ']' || character == ','
           || character == ':';
}

bool isJsonWord(std::string_view word)
{
    static constexpr std::array<std::string_view, 9> words{"true", "false", "null",      "NaN", "Inf",
                                                             "Infinity", "-NaN", "-Inf", "-Infinity"};
    for (const auto known : words)
        if (word == known)
            return true;
    return false;
}

// The value of a number text by the C library's rules, whatever the locale of the process.
double cLibraryValueOf(const std::string& number)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(number.c_str(), nullptr, cLocale);
}

// Starts no JSON value and is no white space, for either parser.
constexpr char noJsonToken = '#';

// Walks the text token by token and writes it out again with every number rewritten.
class JsonNumberRewriter
{
public:
    JsonNumberRewriter(std::string_view text, VxJsonNumberCanonicalizer::Dialect dialect)
        : m_text(text)
        , m_dialect(dialect)
    {
        m_rewritten.reserve(text.size());
    }

    std::optional<std::string> rewrite()
    {
        while (m_position < m_text.size())
            if (!takeToken())
            {
                if (m_beyondADouble)
                    return std::nullopt;
                // Whatever follows could hold a number the parser must not see; the parser fails here as it would
                // have on the original text.
                m_rewritten += noJsonToken;
                break;
            }
        return std::move(m_rewritten);
    }

private:
    bool takeToken()
    {
        const char character = m_text[m_position];
        if (isJsonWhiteSpace(character) || isJsonStructuralCharacter(character))
        {
            m_rewritten += character;
            ++m_position;
            return true;
        }
        if (character == '"' || (character == '\'' && m_dialect == VxJsonNumberCanonicalizer::Dialect::Juce))
            return takeString(character);
        const bool wordAfterMinus = character == '-' && m_position + 1 < m_text.size()
                                    && isJsonLetter(m_text[m_position + 1]);
        if (isJsonLetter(character) || wordAfterMinus)
            return takeWord();
        if (character == '-' || isJsonDigit(character))
            return takeNumber();
        return false;
    }

    // Copied with its text made valid UTF-8, as the parsers would not: each broken sequence and each escaped
    // surrogate that is not one of a pair becomes U+FFFD, and a pair of escaped surrogates becomes its character,
    // which JUCE's parser would keep as two surrogates. A text without its closing quote is no token.
    bool takeString(char quote)
    {
        const auto start = m_rewritten.size();
        m_rewritten += quote;
        ++m_position;
        while (m_position < m_text.size() && m_text[m_position] != quote)
        {
            if (m_text[m_position] == '\\')
                takeEscape(m_rewritten);
            else
                takeCharacter(m_rewritten);
        }
        if (m_position >= m_text.size())
        {
            m_rewritten.resize(start);
            return false;
        }
        ++m_position;
        m_rewritten += quote;
        return true;
    }

    void takeCharacter(std::string& rewritten)
    {
        const auto sequence = Util::VxUtf8Text::sequenceAt(m_text, m_position);
        if (sequence.valid)
            rewritten.append(m_text.substr(m_position, sequence.length));
        else
            Util::VxUtf8Text::append(rewritten, Util::VxUtf8Text::ReplacementCharacter);
        m_position += sequence.length;
    }

    // An escape the parser reads as it stands, unless it escapes a surrogate. The backslash alone is copied
    // before a byte that is no character of an escape, which the parser then refuses.
    void takeEscape(std::string& rewritten)
    {
        const auto codeUnit = escapedCodeUnitAt(m_position);
        if (!codeUnit)
        {
            rewritten += '\\';
            ++m_position;
            if (m_position < m_text.size() && static_cast<unsigned char>(m_text[m_position]) < 0x80)
                rewritten += m_text[m_position++];
            return;
        }
        m_position += escapedCodeUnitLength;
        if (*codeUnit < 0xD800 || *codeUnit > 0xDFFF)
        {
            rewritten.append(m_text.substr(m_position - escapedCodeUnitLength, escapedCodeUnitLength));
            return;
        }
        const auto low = escapedCodeUnitAt(m_position);
        if (*codeUnit <= 0xDBFF && low && *low >= 0xDC00 && *low <= 0xDFFF)
        {
            m_position += escapedCodeUnitLength;
            Util::VxUtf8Text::append(rewritten, 0x10000 + ((*codeUnit - 0xD800) << 10) + (*low - 0xDC00));
            return;
        }
        Util::VxUtf8Text::append(rewritten, Util::VxUtf8Text::ReplacementCharacter);
    }

    static constexpr std::size_t escapedCodeUnitLength = 6;

    // The UTF-16 code unit of an escape "\\uXXXX" at the position; none for any other text.
    std::optional<char32_t> escapedCodeUnitAt(std::size_t position) const
    {
        if (position + escapedCodeUnitLength > m_text.size() || m_text[position] != '\\' || m_text[position + 1] != 'u')
            return std::nullopt;
        char32_t codeUnit = 0;
        for (std::size_t digit = position + 2; digit < position + escapedCodeUnitLength; ++digit)
        {
            const auto value = jsonHexDigitValue(m_text[digit]);
            if (value < 0)
                return std::nullopt;
            codeUnit = codeUnit * 16 + static_cast<char32_t>(value);
        }
        return codeUnit;
    }

    bool takeWord()
    {
        const auto start = m_position++;
        while (m_position < m_text.size() && isJsonLetter(m_text[m_position]))
            ++m_position;
        const auto word = m_text.substr(start, m_position - start);
        if (!isJsonWord(word) || !atEndOfToken())
            return false;
        m_rewritten.append(word);
        return true;
    }

    // A number as JSON writes it: a minus, an integer without leading zeros, a fraction and an exponent, the
    // first, third and fourth optional.
    bool takeNumber()
    {
        const auto start = m_position;
        bool integral = true;
        skip('-');
        if (!skip('0') && skipDigits() == 0)
            return false;
        if (skip('.'))
        {
            integral = false;
            if (skipDigits() == 0)
                return false;
        }
        if (skip('e') || skip('E'))
        {
            integral = false;
            if (!skip('+'))
                skip('-');
            if (skipDigits() == 0)
                return false;
        }
        if (!atEndOfToken())
            return false;
        const auto number = m_text.substr(start, m_position - start);
        if (integral && isCountedInteger(number))
        {
            m_rewritten.append(number);
            return true;
        }
        return appendDouble(number);
    }

    bool isCountedInteger(std::string_view number) const
    {
        const bool juce = m_dialect == VxJsonNumberCanonicalizer::Dialect::Juce;
        const char* const end = number.data() + number.size();
        if (number.front() == '-')
        {
            std::int64_t value = 0;
            const auto [stop, error] = std::from_chars(number.data(), end, value);
            return error == std::errc() && stop == end && !(juce && value == std::numeric_limits<std::int64_t>::min());
        }
        std::uint64_t value = 0;
        const auto [stop, error] = std::from_chars(number.data(), end, value);
        return error == std::errc() && stop == end
               && !(juce && value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    }

    bool appendDouble(std::string_view number)
    {
        const double value = cLibraryValueOf(std::string(number));
        if (std::isinf(value))
        {
            m_beyondADouble = true;
            return false;
        }
        std::array<char, 32> shortest{};
        const auto [end, error] =
            std::to_chars(shortest.data(), shortest.data() + shortest.size(), value, std::chars_format::scientific);
        if (error != std::errc())
            return false;
        m_rewritten.append(shortest.data(), end);
        return true;
    }

    bool skip(char character)
    {
        if (m_position >= m_text.size() || m_text[m_position] != character)
            return false;
        ++m_position;
        return true;
    }

    std::size_t skipDigits()
    {
        const auto start = m_position;
        while (m_position < m_text.size() && isJsonDigit(m_text[m_position]))
            ++m_position;
        return m_position - start;
    }

    // A number or a word ends at white space, a structural character or the end of the text.
    bool atEndOfToken() const
    {
        return m_position >= m_text.size() || isJsonWhiteSpace(m_text[m_position])
               || isJsonStructuralCharacter(m_text[m_position]);
    }

    std::string_view m_text;
    VxJsonNumberCanonicalizer::Dialect m_dialect;
    std::size_t m_position = 0;
    std::string m_rewritten;
    bool m_beyondADouble = false;
};
} // namespace

std::optional<std::string> VxJsonNumberCanonicalizer::canonicalize(std::string_view text, Dialect dialect)
{
    return JsonNumberRewriter(text, dialect).rewrite();
}
} // namespace VX::Data

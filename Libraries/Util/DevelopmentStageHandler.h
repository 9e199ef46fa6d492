#pragma once

#include <locale>
#include <string>

namespace Ostrel::Lib::Util
{
// The development stage of the build, as configured text and parsed into the enumeration E. The state is
// shared by every handler object of one E: it is set once at start-up, and later users construct a
// handler of their own only to read it. The namespace of E provides getStageName(E), the name of a
// value or the empty text.
template <typename E>
class DevelopmentStageHandler
{
public:
    enum StageStringFormat : int
    {
        AsConfigured = 0,
        LowerCase = 1,
        UpperCase = 2,
        Capitalised = 3,
        EnumName = 4
    };

    virtual ~DevelopmentStageHandler() = default;
    virtual void setStage() = 0;
    virtual E getInvalidStage() const = 0;
    virtual bool isRelease() const = 0;
    virtual bool setEnumFromString() = 0;

    std::string getStageString(int format) const
    {
        switch (format)
        {
        case AsConfigured:
            return m_stage_as_string;
        case LowerCase:
            return lowerCase(m_stage_as_string);
        case UpperCase:
            return upperCase(m_stage_as_string);
        case Capitalised:
            return capitalised(lowerCase(m_stage_as_string));
        case EnumName:
            return getStageName(m_stage);
        default:
            return {};
        }
    }

    std::string getStageStringLowerCase() const { return getStageString(LowerCase); }
    E getStage() const { return m_stage; }

protected:
    inline static std::string m_stage_as_string;
    inline static E m_stage{};

private:
    static const std::ctype<char>& characterClass() { return std::use_facet<std::ctype<char>>(std::locale()); }

    static std::string lowerCase(std::string text)
    {
        for (char& character : text)
            character = characterClass().tolower(character);
        return text;
    }

    static std::string upperCase(std::string text)
    {
        for (char& character : text)
            character = characterClass().toupper(character);
        return text;
    }

    static std::string capitalised(std::string text)
    {
        if (!text.empty())
            text.front() = characterClass().toupper(text.front());
        return text;
    }
};
} // namespace Ostrel::Lib::Util

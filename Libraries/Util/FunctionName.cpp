#include "Util/FunctionName.h"

#include <cctype>
#include <map>

namespace Ostrel::Lib::Util
{
namespace
{
using Substitutions = std::map<std::string, std::string>;

bool isIdentifierCharacter(char character)
{
    return std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '_';
}

// "[with int N = 3; T = VX::Foo]" at the end of the signature: the values of the template parameters.
Substitutions takeTemplateArguments(std::string& signature)
{
    Substitutions substitutions;
    const auto clauseStart = signature.rfind(" [with ");
    if (clauseStart == std::string::npos || signature.back() != ']')
        return substitutions;

    const auto clause = signature.substr(clauseStart + 7, signature.size() - clauseStart - 8);
    signature.erase(clauseStart);

    std::size_t start = 0;
    while (start < clause.size())
    {
        auto end = clause.find("; ", start);
        if (end == std::string::npos)
            end = clause.size();
        const auto assignment = clause.substr(start, end - start);
        const auto equals = assignment.find(" = ");
        if (equals != std::string::npos)
        {
            auto nameStart = equals;
            while (nameStart > 0 && isIdentifierCharacter(assignment[nameStart - 1]))
                --nameStart;
            substitutions[assignment.substr(nameStart, equals - nameStart)] = assignment.substr(equals + 3);
        }
        start = end + 2;
    }
    return substitutions;
}

// Drops the parameter list and whatever follows it (const, noexcept, reference qualifiers).
std::string withoutParameterList(const std::string& signature)
{
    const auto close = signature.rfind(')');
    if (close == std::string::npos)
        return signature;

    int depth = 0;
    for (auto position = close + 1; position-- > 0;)
    {
        if (signature[position] == ')')
            ++depth;
        else if (signature[position] == '(' && --depth == 0)
            return signature.substr(0, position);
    }
    return signature;
}

// "operator bool", "operator new": the blank belongs to the name.
bool followsOperatorKeyword(const std::string& declaration, std::size_t position)
{
    static const std::string keyword = "operator";
    return position >= keyword.size() && declaration.compare(position - keyword.size(), keyword.size(), keyword) == 0;
}

// Drops the return type and specifiers in front of the name: everything up to the last blank outside
// template brackets.
std::string withoutReturnType(const std::string& declaration)
{
    int depth = 0;
    std::size_t nameStart = 0;
    for (std::size_t position = 0; position < declaration.size(); ++position)
    {
        const char character = declaration[position];
        if (character == '<' || character == '(')
            ++depth;
        else if ((character == '>' || character == ')') && depth > 0)
            --depth;
        else if (character == ' ' && depth == 0 && !followsOperatorKeyword(declaration, position))
            nameStart = position + 1;
    }
    return declaration.substr(nameStart);
}

std::string substituteTemplateParameters(const std::string& name, const Substitutions& substitutions)
{
    if (substitutions.empty())
        return name;

    std::string result;
    int depth = 0;
    for (std::size_t position = 0; position < name.size();)
    {
        const char character = name[position];
        if (isIdentifierCharacter(character))
        {
            auto end = position;
            while (end < name.size() && isIdentifierCharacter(name[end]))
                ++end;
            const auto identifier = name.substr(position, end - position);
            const auto found = substitutions.find(identifier);
            result += depth > 0 && found != substitutions.end() ? found->second : identifier;
            position = end;
            continue;
        }
        if (character == '<')
            ++depth;
        else if (character == '>' && depth > 0)
            --depth;
        result += character;
        ++position;
    }
    return result;
}
} // namespace

std::string qualifiedFunctionName(const char* prettyFunction)
{
    std::string signature(prettyFunction != nullptr ? prettyFunction : "");
    const auto substitutions = takeTemplateArguments(signature);

    // Inside a lambda the enclosing function is named.
    const auto lambda = signature.find("::<lambda");
    if (lambda != std::string::npos)
        signature.erase(lambda);

    const auto name = withoutReturnType(withoutParameterList(signature));
    return substituteTemplateParameters(name, substitutions);
}
} // namespace Ostrel::Lib::Util

/*
 * Cuts a compiler's function signature down to a qualified name by plain text work, one part after
 * the other. The template values are taken off the end first, then the lambdas, the parameter list
 * and the return type. What remains gets the values put in for the parameter names and, on
 * request, the type keywords in front of listed types. The helpers keep no state between calls;
 * takeTemplateArguments and takeLambdas shorten the signature they are given, so their order
 * matters.
 */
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
    // The cast keeps characters outside ASCII from reaching isalnum as negative numbers, for which
    // it is undefined.
    return std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '_';
}

// "[with int N = 3; T = VX::Foo]" at the end of the signature: the values of the template parameters.
Substitutions takeTemplateArguments(std::string& signature)
{
    Substitutions substitutions;
    const auto clauseStart = signature.rfind(" [with ");
    if (clauseStart == std::string::npos || signature.back() != ']')
        return substitutions;

    // 7 is the length of " [with " and 8 adds the closing bracket, so the clause holds just the
    // assignments.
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
            // Walks back from " = " over one identifier, which drops a type in front of it: "int N
            // = 3" yields N with the value 3.
            auto nameStart = equals;
            while (nameStart > 0 && isIdentifierCharacter(assignment[nameStart - 1]))
                --nameStart;
            // "auto:1" of a generic lambda is no template parameter of an enclosing class.
            const bool namedParameter =
                nameStart < equals && std::isdigit(static_cast<unsigned char>(assignment[nameStart])) == 0;
            if (namedParameter)
                substitutions[assignment.substr(nameStart, equals - nameStart)] = assignment.substr(equals + 3);
        }
        // Steps over the "; ". After the last assignment this lies beyond the end of the clause
        // and ends the loop.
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

    // Searches backwards from the last ')' for its partner, so parentheses inside the list do not
    // end it early: "VX::f(void (*)(int)) const" becomes "VX::f".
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
    // The position is that of the blank; the keyword must end directly in front of it.
    return position >= keyword.size() && declaration.compare(position - keyword.size(), keyword.size(), keyword) == 0;
}

// Drops the return type and specifiers in front of the name: everything up to the last blank outside
// template brackets.
std::string withoutReturnType(const std::string& declaration)
{
    // The start of the name moves on with each blank at depth 0: in "static void VX::f" it goes
    // from 0 to 7 and then to 12. The blank in "std::map<int, char> VX::f" after the comma is at
    // depth 1 and does not count.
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
            // Replaces whole identifiers, and only inside angle brackets: with N = 3, "N::A<N>::f"
            // becomes "N::A<3>::f". An inserted value is not searched again, because the scan runs
            // over the original name.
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

// A '<' or '>' of a template argument list, not of "operator<", "operator<<" and the like.
bool isTemplateBracket(const std::string& text, std::size_t position)
{
    // Goes back to the start of a run of brackets, so that the second '<' of "operator<<" is
    // recognised as well as the first.
    auto start = position;
    while (start > 0 && (text[start - 1] == '<' || text[start - 1] == '>'))
        --start;
    return !followsOperatorKeyword(text, start);
}

// The position of the '>' that closes the template argument list opened at open, or npos.
std::size_t closingBracket(const std::string& text, std::size_t open)
{
    // Parentheses count as well, so that the list of "A<void (int)>" is followed through the
    // function type to its own '>'. A ')' that brings the depth to 0 means that the brackets do
    // not match.
    int depth = 0;
    for (auto position = open; position < text.size(); ++position)
    {
        if (text[position] == '<' || text[position] == '(')
            ++depth;
        else if ((text[position] == '>' || text[position] == ')') && --depth == 0)
            return text[position] == '>' ? position : std::string::npos;
    }
    return std::string::npos;
}

// Splits "Function(...)::<lambda(...)>::<lambda(...)>" into the enclosing function and the number of lambdas
// around the call site.
std::size_t takeLambdas(std::string& signature)
{
    static const std::string marker = "::<lambda";
    // A lambda outside any function has no enclosing name.
    if (signature.compare(0, marker.size() - 2, marker, 2) == 0)
        signature.insert(0, "::");
    // The first marker must lie outside all brackets; a lambda type inside a parameter or template
    // argument list does not enclose the call site.
    int depth = 0;
    for (std::size_t position = 0; position < signature.size(); ++position)
    {
        const char character = signature[position];
        if (depth == 0 && signature.compare(position, marker.size(), marker) == 0)
        {
            std::size_t count = 0;
            // Counts this marker and those after it: "VX::f(int)::<lambda(int)>::<lambda()>" gives
            // 2 and leaves "VX::f(int)".
            for (auto found = position; found != std::string::npos; found = signature.find(marker, found + 1))
                ++count;
            signature.erase(position);
            return count;
        }
        if (character == '(' || (character == '<' && isTemplateBracket(signature, position)))
            ++depth;
        else if ((character == ')' || character == '>') && depth > 0)
            --depth;
    }
    return 0;
}

// "VX::A<int>::f<int, char>" -> "VX::A<int>::f": a function template's own arguments are not printed.
std::string withoutFunctionTemplateArguments(const std::string& name)
{
    if (name.empty() || name.back() != '>')
        return name;
    int depth = 0;
    for (auto position = name.size(); position-- > 0;)
    {
        if (name[position] == '>')
            ++depth;
        else if (name[position] == '<' && --depth == 0)
        {
            const auto componentStart = name.rfind("::", position);
            const auto component = name.substr(componentStart == std::string::npos ? 0 : componentStart + 2);
            // The brackets of "operator<=>" look like an argument list, so a last component that
            // begins with "operator" stays whole.
            return component.compare(0, 8, "operator") == 0 ? name : name.substr(0, position);
        }
    }
    return name;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (auto position = text.find(from); position != std::string::npos; position = text.find(from, position + to.size()))
        text.replace(position, from.size(), to);
}

// A template argument as the type-name helper writes the type without its keyword.
std::string asReadableTypeName(std::string argument)
{
    // The result serves for comparison alone and is not printed. Removing the blanks after commas
    // makes "A<int, char>" match a listed "A<int,char>".
    replaceAll(argument, "{anonymous}", "`anonymous namespace'");
    replaceAll(argument, "std::__cxx11::", "std::");
    replaceAll(argument, "[abi:cxx11]", "");
    replaceAll(argument, ", ", ",");
    return argument;
}

std::string withoutKeyword(const std::string& printedName)
{
    for (const char* keyword : {"enum ", "class ", "struct ", "union "})
    {
        // Removes one leading keyword: "enum VX::E" becomes "VX::E". Keywords further inside the
        // name stay.
        const std::string word(keyword);
        if (printedName.compare(0, word.size(), word) == 0)
            return printedName.substr(word.size());
    }
    return printedName;
}

std::string trimmed(const std::string& text)
{
    // A text of blanks alone gives the empty text.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Declared ahead because printArgument and printArguments call each other, once for each level of
// nested argument lists.
std::string printArguments(const std::string& name, const std::vector<std::string>& printedTypes);

// One template argument: the printed form of a listed type, or the argument with its own lists printed.
std::string printArgument(const std::string& argument, const std::vector<std::string>& printedTypes)
{
    const auto readable = asReadableTypeName(trimmed(argument));
    // The first listed type that matches is taken. The argument's leading blanks are kept: with
    // "enum VX::E" listed, "A<int, VX::E>" becomes "A<int, enum VX::E>".
    for (const auto& printed : printedTypes)
        if (withoutKeyword(printed) == readable)
            return argument.substr(0, argument.find_first_not_of(' ')) + printArguments(printed, printedTypes);
    return printArguments(argument, printedTypes);
}

std::string printArguments(const std::string& name, const std::vector<std::string>& printedTypes)
{
    std::string result;
    for (std::size_t position = 0; position < name.size();)
    {
        const auto close = name[position] == '<' && isTemplateBracket(name, position) ? closingBracket(name, position)
                                                                                       : std::string::npos;
        // Ordinary characters, operator brackets and a '<' without a matching end are copied as
        // they are.
        if (close == std::string::npos)
        {
            result += name[position++];
            continue;
        }
        result += '<';
        int depth = 0;
        std::size_t argumentStart = position + 1;
        // Runs up to and including the closing bracket, which completes the last argument just as
        // a comma completes the others. Commas in nested lists do not split: "A<B<int, char>,
        // int>" has the arguments "B<int, char>" and " int".
        for (auto inner = position + 1; inner <= close; ++inner)
        {
            const char character = name[inner];
            if (inner == close || (character == ',' && depth == 0))
            {
                result += printArgument(name.substr(argumentStart, inner - argumentStart), printedTypes);
                result += character;
                argumentStart = inner + 1;
            }
            else if (character == '<' || character == '(')
                ++depth;
            else if (character == '>' || character == ')')
                --depth;
        }
        position = close + 1;
    }
    return result;
}
} // namespace

std::string qualifiedFunctionName(const char* prettyFunction, const std::vector<std::string>& printedTemplateArguments)
{
    // A null signature is treated as an empty one and gives an empty name.
    std::string signature(prettyFunction != nullptr ? prettyFunction : "");
    // Must come before takeLambdas, which erases everything from the first lambda on and would
    // take the template values with it.
    const auto substitutions = takeTemplateArguments(signature);
    const auto lambdas = takeLambdas(signature);

    // The parameter list has to go first. Otherwise the last blank outside brackets in "void
    // VX::f(int) const" would be the one before "const", and that word would be taken for the
    // name.
    auto name = withoutReturnType(withoutParameterList(signature));
    name = substituteTemplateParameters(name, substitutions);
    if (lambdas > 0)
        name = withoutFunctionTemplateArguments(name);
    // Follows the substitution, because the type names are in place only then: with T = VX::E,
    // "VX::A<T>::f" becomes "VX::A<VX::E>::f" and here "VX::A<enum VX::E>::f".
    if (!printedTemplateArguments.empty())
        name = printArguments(name, printedTemplateArguments);

    // The Windows compiler's names of closures; it numbers the lambdas of a function, which a signature here
    // cannot tell apart, so each is the first.
    for (std::size_t lambda = 0; lambda < lambdas; ++lambda)
        name += name.empty() ? "<lambda_1>::operator ()" : "::<lambda_1>::operator ()";
    return name;
}
} // namespace Ostrel::Lib::Util

#pragma once

// Included first into every translation unit of the components layer and its users (compiler option
// -include), so that all of them see the same RapidJSON: failed checks throw cereal's exception with
// RapidJSON's condition text, NaN and the infinities are written and read as bare words, and numbers are
// parsed at full precision. Parsing does not recurse once per nesting level: a damaged document nested a
// million levels deep would otherwise overflow the stack. Texts must be valid UTF-8, as every document is
// written: JUCE's strings, which the texts become, read past the end of invalid sequences. The readers hand the
// parser only text that VxJsonNumberCanonicalizer has made valid. RapidJSON is only ever included through
// cereal's JSON archive header, which declares the exception.
#define RAPIDJSON_ASSERT_THROWS
#define RAPIDJSON_ASSERT(x)                                                                                            \
    if (!(x))                                                                                                          \
    {                                                                                                                  \
        throw ::cereal::RapidJSONException("rapidjson internal assertion failure: " #x);                               \
    }
#define RAPIDJSON_WRITE_DEFAULT_FLAGS kWriteNanAndInfFlag
#define RAPIDJSON_PARSE_DEFAULT_FLAGS                                                                                  \
    kParseFullPrecisionFlag | kParseNanAndInfFlag | kParseIterativeFlag | kParseValidateEncodingFlag

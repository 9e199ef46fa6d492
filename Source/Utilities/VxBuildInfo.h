#pragma once

namespace VX::Util
{
// Facts of the build, written into a generated source file by the build itself.

// The application's version, "2.1.0".
const char* getAppVersion();
// The first nine hexadecimal digits of the source revision the build was made from; nine zeros when the
// sources were not a git checkout.
const char* getVersionHash();
// The build number.
int getVersionCounter();
// The development stage the build was configured with ("Release", "Beta", …).
const char* getDevelopmentStage();
} // namespace VX::Util

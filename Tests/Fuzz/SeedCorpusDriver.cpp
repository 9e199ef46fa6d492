// Runs a fuzz target over the files of its seed corpus once, without fuzzing: the build without libFuzzer
// keeps every target compiling and every seed passing. Arguments: files or folders (searched recursively).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{
// Index 0 is the program name and is skipped. A path that is neither a folder nor a regular file
// is only reported, and the remaining arguments still count.
std::vector<std::filesystem::path> seedFilesOf(int argc, char** argv)
{
    std::vector<std::filesystem::path> files;
    for (int index = 1; index < argc; ++index)
    {
        const std::filesystem::path argument(argv[index]);
        if (std::filesystem::is_directory(argument))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(argument))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        }
        else if (std::filesystem::is_regular_file(argument))
            files.push_back(argument);
        else
            std::fprintf(stderr, "no seed file or folder: %s\n", argv[index]);
    }
    // Directory iteration has no specified order. Sorting makes runs over the same paths
    // repeatable, which matters because all seeds share one process and its state.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> bytesOfSeed(const std::filesystem::path& file)
{
    // Binary mode and stream buffer iterators keep every byte as it is, whitespace and line ends
    // included.
    std::ifstream stream(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}
} // namespace

int main(int argc, char** argv)
{
    const auto files = seedFilesOf(argc, argv);
    // An empty corpus fails the run; otherwise a wrong path would look like a pass.
    if (files.empty())
    {
        std::fprintf(stderr, "usage: %s <seed file or folder>...; no seed found\n", argv[0]);
        return 1;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    for (const auto& file : files)
    {
        std::printf("seed %s\n", file.string().c_str());
        // Flushed before the target runs, so that the name of a seed that crashes the process is
        // already out.
        std::fflush(stdout);
        const auto bytes = bytesOfSeed(file);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu seeds passed\n", files.size());
    return 0;
}

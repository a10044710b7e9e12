// The fuzz targets outside clang's fuzzing build: each input of the seed
// corpus (a folder given on the command line, or the corpus built in) runs
// once through the target, so the targets stay compiled and every input that
// once broke a reader keeps passing in the ordinary test run.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {
std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int RunFolder(const fs::path& folder) {
  int inputs = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::vector<std::uint8_t> bytes = ReadBytes(entry.path());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++inputs;
  }
  return inputs;
}
}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path(FUZZ_CORPUS_DIR);
  const int inputs = RunFolder(folder);
  std::printf("%d inputs of %s passed\n", inputs, folder.string().c_str());
  // An empty folder would pass without testing anything.
  return inputs > 0 ? 0 : 1;
}

// vectorize_logo's work as the window runs it, in a process of its own so that a test can
// bound its memory: one logo file traced under the engine's own decoding limit (logos up to 8000
// pixels per side), as in every host.
//   vectorize_probe LOGO.png OUT.svg    exit 0 with the SVG written, 1 with the error on stderr

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "src/trace/logo_vectorizer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vectorize_probe LOGO SVG\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> logo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto svg = linewright::engine::vectorizeLogoBytes(logo.data(), logo.size());
  if (!svg) {
    std::fprintf(stderr, "%s\n", svg.error().c_str());
    return 1;
  }
  std::ofstream(argv[2], std::ios::binary) << svg.value();
  return 0;
}

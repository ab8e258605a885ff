// sf-artgen: writes the game's generated models and picture sheets.
//   sf-artgen <out-root>                 write <out-root>/BundleRes/...
//   sf-artgen --preview <png> [<out-root>]  also (or only) render a preview picture
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/artgen/artgen.h"

namespace {
// Reads the command line into an artgen::Options, runs the generator once and turns the outcome
// into an exit code: 0 for success or help, 1 when generation fails, 2 for wrong arguments.
void Usage() {
  std::fprintf(stderr,
               "usage: sf-artgen [--preview <png>] [--emoji-font <ttf>] [--text-font <ttc>] [<out-root>]\n"
               "Writes the generated models and textures below <out-root>/BundleRes/.\n");
}
}  // namespace

int main(int argc, char** argv) {
  artgen::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Steps i onto the option's value, so the loop's own ++i then moves past it. An option that
    // comes last has no value and gives false, which ends in the usage text.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    bool ok = true;
    if (arg == "--preview") {
      ok = value(options.previewPath);
    } else if (arg == "--emoji-font") {
      ok = value(options.emojiFont);
    } else if (arg == "--text-font") {
      ok = value(options.textFont);
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (!arg.empty() && arg[0] != '-' && options.outRoot.empty()) {
      // Takes the first bare argument; a second one finds outRoot already filled and counts as an
      // error.
      options.outRoot = arg;
    } else {
      ok = false;
    }
    if (!ok) {
      Usage();
      return 2;
    }
  }
  if (options.outRoot.empty() && options.previewPath.empty()) {
    Usage();
    return 2;
  }
  artgen::Result result = artgen::Generate(options);
  if (!result.ok) {
    std::fprintf(stderr, "sf-artgen: %s\n", result.error.c_str());
    return 1;
  }
  if (!options.outRoot.empty()) {
    std::printf("sf-artgen: wrote %zu files below %s\n", result.files.size(), options.outRoot.c_str());
  }
  return 0;
}

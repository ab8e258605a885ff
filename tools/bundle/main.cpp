// serpentforge-bundle: packs content into scrambled bundles and shows what ships.
#include <iostream>
#include <string>
#include <vector>

#include "game/content/app_config.h"
#include "tools/bundle/bundle_catalog.h"
#include "tools/bundle/bundle_packer.h"

namespace {

// Parses the command line and hands it to one of four bundle commands. Options are gathered first,
// whichever command was given; only then does the chosen command check that those it needs are
// present. Exit code 0 means success, 1 that the command met problems, and 2 that the command line
// was wrong.
const char* kUsage =
    "usage:\n"
    "  serpentforge-bundle pack --out <dir> --input <root> [--input <root2> ...] [--key <key>]\n"
    "      packs <root>/BundleRes/<Folder>/... into <dir>/Bundle/ (one bundle per folder, later inputs\n"
    "      override the same paths) and copies <root>/Scenes/ to <dir>/Scenes/\n"
    "  serpentforge-bundle list --dir <dir> [--key <key>]\n"
    "  serpentforge-bundle extract --dir <dir> --out <folder> [--key <key>] [bundle ...]\n"
    "  serpentforge-bundle verify --dir <dir> [--input <root> ...] [--key <key>]\n"
    "      checks that every bundle in the map reads back (and matches the sources, given --input)\n"
    "The key defaults to the game's built-in asset key.\n";

// For mistakes only, so it writes to standard error; help that was asked for goes to standard
// output with code 0. An empty `problem` prints the usage text alone.
int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "serpentforge-bundle: " << problem << "\n";
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("");
  if (args[0] == "--help" || args[0] == "-h") {
    std::cout << kUsage;
    return 0;
  }
  std::string command = args[0];
  std::string out, dir, key = Common::AppConfig::kDefaultAssetSecretKey;
  std::vector<std::filesystem::path> inputs;
  std::vector<std::string> positional;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the value and moves i past it, so the loop doesn't read it again.
    // The value is taken whatever it looks like: "--out --dir" sets the folder to "--dir". With no
    // argument left it returns false.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string input;
    if (arg == "--out") {
      if (!value(out)) return Usage("--out needs a folder");
    } else if (arg == "--dir") {
      if (!value(dir)) return Usage("--dir needs a folder");
    } else if (arg == "--key") {
      if (!value(key)) return Usage("--key needs a value");
    } else if (arg == "--input") {
      if (!value(input)) return Usage("--input needs a folder");
      // Order is kept because later inputs override earlier ones; the other options keep just
      // their last value.
      inputs.emplace_back(input);
    } else if (arg.rfind("--", 0) == 0) {
      // Only a leading "--" marks an option, so "-x" lands among the positional arguments.
      return Usage("unknown option " + arg);
    } else {
      positional.push_back(arg);
    }
  }
  if (key.empty()) return Usage("the key may not be empty");

  if (command == "pack") {
    if (out.empty() || inputs.empty() || !positional.empty()) return Usage("pack needs --out and --input");
    // Pack returns a bool, which becomes an exit code here; the other commands return theirs
    // directly.
    return bundle_tool::Pack({out, inputs, key}, std::cout, std::cerr) ? 0 : 1;
  }
  if (command == "list") {
    if (dir.empty() || !positional.empty()) return Usage("list needs --dir");
    return bundle_tool::List(dir, key, std::cout, std::cerr);
  }
  if (command == "extract") {
    if (dir.empty() || out.empty()) return Usage("extract needs --dir and --out");
    // Positional arguments are bundle names here; the other commands refuse them.
    return bundle_tool::Extract(dir, key, out, positional, std::cout, std::cerr);
  }
  if (command == "verify") {
    if (dir.empty() || !positional.empty()) return Usage("verify needs --dir");
    // With no inputs, only the packed content itself is checked.
    return bundle_tool::Verify(dir, key, inputs, std::cout, std::cerr);
  }
  return Usage("unknown command " + command);
}

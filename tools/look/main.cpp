// sf-look: renders a scene headless and writes a PNG.
//   sf-look [--scene RenderTest] [--out look.png] [--width 1080] [--height 1920] [--frames 3] [--gles]
//           [--crop X Y W H]   (a part of the picture, pixels from its top-left, scaled up 2x)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/texture.h"

#include "engine/platform/log.h"
#include "tools/look/look_content.h"

// Parses the options, installs the file content, creates the render system and loads the scene, in
// that order, then steps the app and requests a screenshot of the last frame. With a crop, the
// written picture is read back, cut out, enlarged and saved over itself. Bad arguments exit with
// 2; failed setup, loading or cropping exits with 1.
int main(int argc, char** argv) {
  std::string scene = "RenderTest", out = "look.png";
  int width = 1080, height = 1920, frames = 3;
  bool gles = false;
  int crop[4] = {0, 0, 0, 0};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Null on the last argument, so an option without its value falls through to the usage text.
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--gles") {
      gles = true;
    } else if (next && arg == "--scene") {
      scene = argv[++i];
    } else if (next && arg == "--out") {
      out = argv[++i];
    } else if (next && arg == "--width") {
      width = std::atoi(argv[++i]);
    } else if (next && arg == "--height") {
      height = std::atoi(argv[++i]);
    } else if (next && arg == "--frames") {
      frames = std::atoi(argv[++i]);
    } else if (arg == "--crop" && i + 4 < argc) {
      for (int& c : crop)
        c = std::atoi(argv[++i]);
    } else {
      std::fprintf(
          stderr,
          "usage: sf-look [--scene NAME] [--out PNG] [--width W] [--height H] [--frames N] [--gles]\n");
      return 2;
    }
  }
  engine::App app(engine::AppOptions{.headless = true, .fixedDelta = 1.0 / 30.0});
  if (look::InstallFileContent(app) == 0) {
    std::fprintf(stderr, "sf-look: no shaders found\n");
    return 1;
  }
  auto render = look::MakeRenderSystem(app, width, height, gles);
  if (!render) return 1;
  if (!app.scenes().LoadSceneNow(scene)) return 1;
  // Runs frames - 1 plain frames, since the captured one comes after: 3 gives two here plus one. A
  // count of 0 or 1 still renders the captured frame.
  for (int f = 1; f < frames; ++f)
    app.RunFrame();
  // The request has to precede the RunFrame that fulfils it.
  render->RequestScreenshot(out);
  app.RunFrame();
  if (crop[2] > 0 && crop[3] > 0) {
    // Re-read the picture and keep the asked part, each pixel doubled.
    std::ifstream in(out, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto whole = engine::Texture::Decode(bytes);
    if (!whole) return 1;
    engine::Texture part(crop[2] * 2, crop[3] * 2);
    // Rows are addressed from the bottom, while the crop is given from the top. With height 1920,
    // Y 100 and H 50, y = 0 reads row 1770, the crop's lowest, and y = 99 reads row 1819, its
    // highest.
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x)
        part.SetPixel(
            x, y, whole->GetPixel(crop[0] + x / 2, whole->height() - 1 - (crop[1] + crop[3] - 1 - y / 2)));
    if (!part.SavePNG(out)) return 1;
  }
  engine::Log::Info("sf-look: wrote " + out);
  return 0;
}

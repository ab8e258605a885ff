// Scene and prefab documents from arbitrary bytes: a built tree or a clear error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/log.h"
#include "engine/scene/document.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace {
// A component with one field of each kind listed here, so that input documents can drive the field
// reader through numbers, text, vectors, colours, curves and object references, single and in a
// list. The fuzzer below registers it once, then loads the input first as a scene and then as a
// prefab.
class Probe : public engine::Component {
  SF_COMPONENT(Probe)
 public:
  int n = 0;
  float f = 0;
  std::string s;
  engine::Vector3 v;
  engine::Color c;
  engine::AnimationCurve curve;
  engine::ObjectRef ref;
  std::vector<engine::ObjectRef> refs;
  void Serialize(engine::FieldVisitor& fv) override {
    fv.Field("n", n);
    fv.Field("f", f);
    fv.Field("s", s);
    fv.Field("v", v);
    fv.Field("c", c);
    fv.Field("curve", curve);
    fv.Field("ref", ref);
    fv.Field("refs", refs);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    engine::ComponentRegistry::Global().Register<Probe>();
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)once;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  {
    engine::Scene scene("fuzz");
    engine::LoadSceneDocument(text, "fuzz.scene", scene, error);
  }
  // An accepted prefab is also copied and written back out, which takes the parsed tree through
  // cloning and the writer.
  if (auto prefab = engine::Prefab::FromDocument(text, "fuzz.prefab", error)) {
    engine::Scene scene("copies");
    engine::Instantiate(*prefab->root());
    engine::WriteObjectDocument(*prefab->root());
  }
  return 0;
}

// Material documents (JSON) read into Material.
#include "engine/render/material_file.h"

#include <algorithm>
#include <cfloat>

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Out-of-range doubles saturate instead of overflowing the float conversion.
float ToFloat(const Json& number) {
  double d = number.get<double>();
  // Only NaN differs from itself. It is handled first because clamp would pass it through. A
  // finite 1e39 becomes FLT_MAX.
  if (!(d == d)) return 0.0f;
  return float(std::clamp(d, double(-FLT_MAX), double(FLT_MAX)));
}

// Missing components become 0, so [1, 0.5] reads as (1, 0.5, 0, 0) and a three-number color gets 0
// as its fourth component. The output is written only on success.
bool ReadVector(const Json& value, Vector4& out) {
  if (!value.is_array() || value.empty() || value.size() > 4) return false;
  float v[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) return false;
    v[i] = ToFloat(value[i]);
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// Reads one property; returns a problem description, or "" when it was applied.
std::string ReadProperty(Material& material, const std::string& key, const Json& value,
                         const MaterialLoadContext& context, std::string_view sourceName) {
  int id = PropertyToID(key);
  if (value.is_number()) {
    material.SetFloat(id, ToFloat(value));
    return "";
  }
  if (value.is_array()) {
    Vector4 v;
    if (!ReadVector(value, v)) return "a vector is 1 to 4 numbers";
    material.SetVector(id, v);
    return "";
  }
  if (value.is_string()) {
    std::string path = value.get<std::string>();
    if (!context.loadTexture) return "";
    auto texture = context.loadTexture(path);
    if (!texture) {
      Log::Error(Cat(sourceName, ": texture '", path, "' for ", key, " not found"));
      return "";
    }
    material.SetTexture(id, std::move(texture));
    return "";
  }
  // A texture with its sampling: {"texture": path, "filter": "point" | "bilinear" | "trilinear"}.
  if (value.is_object() && value.size() == 2 && value.contains("texture") && value.contains("filter")) {
    const Json& filter = value["filter"];
    static const std::pair<const char*, FilterMode> kFilters[] = {{"point", FilterMode::Point},
                                                                  {"bilinear", FilterMode::Bilinear},
                                                                  {"trilinear", FilterMode::Trilinear}};
    const auto* mode = std::find_if(std::begin(kFilters), std::end(kFilters),
                                    [&](const auto& f) { return filter.is_string() && filter == f.first; });
    if (mode == std::end(kFilters)) return "filter is \"point\", \"bilinear\" or \"trilinear\"";
    if (!value["texture"].is_string()) return "texture needs an asset path";
    std::string problem = ReadProperty(material, key, value["texture"], context, sourceName);
    if (problem.empty())
      if (const std::shared_ptr<TextureBase>& texture = material.GetTexture(id))
        texture->SetFilterMode(mode->second);
    return problem;
  }
  if (!value.is_object() || value.size() != 1)
    return "expected a number, an array, a path or {\"type\": value}";
  auto first = value.begin();
  const std::string& type = first.key();
  const Json& inner = first.value();
  if (type == "int") {
    if (!inner.is_number_integer() || inner.get<int64_t>() < INT32_MIN || inner.get<int64_t>() > INT32_MAX)
      return "int needs a 32-bit integer";
    material.SetInt(id, inner.get<int>());
  } else if (type == "float") {
    if (!inner.is_number()) return "float needs a number";
    material.SetFloat(id, ToFloat(inner));
  } else if (type == "color" || type == "vector") {
    Vector4 v;
    if (!ReadVector(inner, v)) return "a vector is 1 to 4 numbers";
    material.SetVector(id, v);
  } else if (type == "matrix") {
    if (!inner.is_array() || inner.size() != 16) return "matrix needs 16 numbers";
    Matrix4x4 m = Matrix4x4::identity();
    for (size_t i = 0; i < 16; ++i) {
      if (!inner[i].is_number()) return "matrix needs 16 numbers";
      m.m[i] = ToFloat(inner[i]);
    }
    material.SetMatrix(id, m);
  } else if (type == "floats") {
    if (!inner.is_array()) return "floats needs an array of numbers";
    std::vector<float> values;
    for (const auto& f : inner) {
      if (!f.is_number()) return "floats needs an array of numbers";
      values.push_back(ToFloat(f));
    }
    material.SetFloatArray(id, std::move(values));
  } else if (type == "vectors") {
    if (!inner.is_array()) return "vectors needs an array of vectors";
    std::vector<Vector4> values;
    for (const auto& item : inner) {
      Vector4 v;
      if (!ReadVector(item, v)) return "vectors needs an array of vectors";
      values.push_back(v);
    }
    material.SetVectorArray(id, std::move(values));
  } else if (type == "texture") {
    if (!inner.is_string()) return "texture needs an asset path";
    return ReadProperty(material, key, inner, context, sourceName);
  } else {
    return Cat("unknown property type '", type, "'");
  }
  return "";
}

}  // namespace

std::shared_ptr<Material> LoadMaterial(std::string_view text, std::string_view sourceName,
                                       const MaterialLoadContext& context) {
  // The false argument turns exceptions off; a syntax error then yields a discarded value, which
  // the next line tests.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error(Cat(sourceName, ": not a material document (invalid JSON)"));
    return nullptr;
  }
  auto shaderIt = doc.find("shader");
  if (shaderIt == doc.end() || !shaderIt->is_string()) {
    Log::Error(Cat(sourceName, ": material needs a \"shader\" name"));
    return nullptr;
  }
  std::string shaderName = shaderIt->get<std::string>();
  auto material = std::make_shared<Material>();
  auto shader = context.findShader ? context.findShader(shaderName) : Shader::Find(shaderName);
  // An unknown shader is not fatal: the material is still returned, without a shader, and its
  // renderQueue() falls back to Geometry unless the document sets a queue.
  if (!shader) Log::Error(Cat(sourceName, ": shader '", shaderName, "' not found"));
  material->SetShader(std::move(shader));

  // Without a slash, find_last_of gives npos and adding 1 wraps to 0, keeping the whole name.
  // "materials/red.json" becomes "red.json" and then "red"; a name without a dot is kept whole.
  std::string_view base = sourceName.substr(sourceName.find_last_of('/') + 1);
  material->name = std::string(base.substr(0, base.rfind('.')));
  if (auto it = doc.find("name"); it != doc.end()) {
    if (!it->is_string()) {
      Log::Error(Cat(sourceName, ": \"name\" must be text"));
      return nullptr;
    }
    material->name = it->get<std::string>();
  }
  if (auto it = doc.find("queue"); it != doc.end()) {
    // The lower bound also keeps documents from setting -1, which Material reads as "use the
    // shader's queue".
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 5000) {
      Log::Error(Cat(sourceName, ": \"queue\" must be an integer in 0..5000"));
      return nullptr;
    }
    material->SetRenderQueue(it->get<int>());
  }
  if (auto it = doc.find("instancing"); it != doc.end()) {
    if (!it->is_boolean()) {
      Log::Error(Cat(sourceName, ": \"instancing\" must be true or false"));
      return nullptr;
    }
    material->enableInstancing = it->get<bool>();
  }
  if (auto it = doc.find("properties"); it != doc.end()) {
    if (!it->is_object()) {
      Log::Error(Cat(sourceName, ": \"properties\" must be an object"));
      return nullptr;
    }
    // The JSON object iterates in key order, not document order, so with several bad properties
    // the first by key is the one reported. That one problem discards the material.
    for (const auto& [key, value] : it->items()) {
      std::string problem = ReadProperty(*material, key, value, context, sourceName);
      if (!problem.empty()) {
        Log::Error(Cat(sourceName, ": property ", key, ": ", problem));
        return nullptr;
      }
    }
  }
  return material;
}

}  // namespace engine

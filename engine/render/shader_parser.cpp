// Reader for the shader file format described in shader.h.
#include <cctype>
#include <charconv>
#include <optional>

#include "engine/platform/log.h"
#include "engine/render/shader.h"

namespace engine {

namespace {

// Turns shader text into a Shader by walking its lines once and stopping at the first error. A
// line is a section marker, a Pass line, GLSL for the open section or a header statement, and the
// current section decides between the last two. Statements fill pending fields of a parser object;
// once the whole text is accepted, the shared and per-pass code pieces are joined and the Shader
// is built. A failure records a line and a message and travels back as false, so one place logs it
// and returns null.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool IsIdentifier(std::string_view s) {
  // The casts are needed because passing a negative char to std::isalpha is undefined. The first
  // character may not be a digit, so _Tint passes, while 2a and the empty word fail.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

std::optional<float> ParseFloat(std::string_view s) {
  float v = 0;
  // std::from_chars does not accept a leading plus sign, so it is dropped here; a minus sign is
  // handled by from_chars itself.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The number must use up the whole word: 1.5x stops at the x and is refused, as are an empty
  // word and a value out of range.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<int> ParseInt(std::string_view s) {
  int v = 0;
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The same whole-word rule makes 2.5 fail, since parsing stops at the dot. A value too large for
  // int sets ec and fails too.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<BlendFactor> ParseBlendFactor(std::string_view s) {
  static const std::pair<std::string_view, BlendFactor> kFactors[] = {
      {"Zero", BlendFactor::Zero},         {"One", BlendFactor::One},
      {"SrcColor", BlendFactor::SrcColor}, {"OneMinusSrcColor", BlendFactor::OneMinusSrcColor},
      {"SrcAlpha", BlendFactor::SrcAlpha}, {"OneMinusSrcAlpha", BlendFactor::OneMinusSrcAlpha},
      {"DstColor", BlendFactor::DstColor}, {"OneMinusDstColor", BlendFactor::OneMinusDstColor},
      {"DstAlpha", BlendFactor::DstAlpha}, {"OneMinusDstAlpha", BlendFactor::OneMinusDstAlpha},
  };
  // Names match exactly, including case, so srcalpha is refused.
  for (auto& [name, factor] : kFactors)
    if (name == s) return factor;
  return std::nullopt;
}

// Splits a statement line into words; a double-quoted run is one word (without its quotes).
bool Tokenize(std::string_view line, std::vector<std::string>& out, std::string& problem) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
      ++i;
    if (i >= line.size()) break;
    // A comment is looked for only where a word would start, so a//b stays one word while a //b
    // ends the line after a.
    if (line.compare(i, 2, "//") == 0) break;
    std::string word;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      // A quoted run joins whatever touches it, so Queue="Geometry" becomes Queue=Geometry, and
      // blanks inside the quotes do not split the word. An empty pair of quotes still yields a
      // word, which is empty.
      if (line[i] == '"') {
        size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) {
          problem = "unterminated quoted name";
          return false;
        }
        // In Shader "Game/Food" the quotes sit at 7 and 17, so the copy starts at 8 and takes 17 -
        // 7 - 1 = 9 characters.
        word.append(line.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        word += line[i++];
      }
    }
    out.push_back(std::move(word));
  }
  return true;
}

class ShaderParser {
 public:
  ShaderParser(std::string_view text, std::string_view sourceName) : text_(text), source_(sourceName) {}

  std::shared_ptr<Shader> Parse(std::string* error) {
    if (!Run()) {
      std::string message = Cat(source_, ":", errorLine_, ": ", problem_);
      Log::Error(message);
      if (error) *error = std::move(message);
      return nullptr;
    }
    std::vector<ShaderPass> passes;
    for (auto& p : passes_) {
      ShaderPass pass;
      pass.name = std::move(p.name);
      pass.lightMode = std::move(p.lightMode);
      pass.state = p.state;
      pass.colorOutputs = p.colorOutputs;
      pass.vertexSource = globalCommon_ + p.common + p.vertex;
      pass.fragmentSource = globalCommon_ + p.common + p.fragment;
      passes.push_back(std::move(pass));
    }
    auto shader = std::make_shared<Shader>(std::move(name_), std::move(passes));
    shader->SetSourceName(std::string(source_));
    shader->SetRenderQueue(queue_);
    for (auto& info : properties_)
      shader->AddProperty(std::move(info));
    shader->SetInstancedProperties(std::move(instanced_));
    return shader;
  }

 private:
  // Header accepts statements, Code collects GLSL, and PassHead is the gap after a Pass line,
  // where only a marker, another Pass line, blanks or comments may follow.
  enum class Section { Header, Code, PassHead };

  struct PendingPass {
    std::string name;
    std::string lightMode = "SRPDefaultUnlit";
    RenderState state;
    int colorOutputs = 1;
    std::string common, vertex, fragment;
    bool hasVertex = false, hasFragment = false, hasCommon = false;
    int line = 0;
  };

  // Returns false every time, so a caller can record the error and leave in one statement.
  bool Fail(int line, std::string problem) {
    errorLine_ = line;
    problem_ = std::move(problem);
    return false;
  }

  bool Run() {
    size_t pos = 0;
    int lineNumber = 0;
    // The test is <= so that empty text, or the empty piece after a final newline, still counts as
    // a line. The break below ends the loop once the end of the text was used as the line end.
    while (pos <= text_.size()) {
      size_t end = text_.find('\n', pos);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view raw = text_.substr(pos, end - pos);
      ++lineNumber;
      if (!Line(raw, lineNumber)) return false;
      if (end == text_.size()) break;
      pos = end + 1;
    }
    // Reached only when the text holds nothing but blank and comment lines; any other first
    // statement has already failed with its own line number.
    if (!sawShader_) return Fail(1, "expected 'Shader \"Name\"' as the first statement");
    // No further Pass line follows the last pass to trigger its check, so it is checked here.
    if (!ClosePass()) return false;
    if (passes_.empty()) return Fail(lineNumber, Cat("shader '", name_, "' has no Pass"));
    return true;
  }

  bool Line(std::string_view raw, int number) {
    std::string_view line = Trim(raw);
    // Section markers are recognised everywhere.
    if (line == "#vertex" || line == "#fragment" || line == "#common") return BeginCode(line, number);
    // The blank or line end after the word keeps an identifier such as Passthrough from opening a
    // pass. The test runs before the code branch, so a GLSL line whose first word is Pass also
    // ends the section.
    if (line.substr(0, 4) == "Pass" && (line.size() == 4 || line[4] == ' ' || line[4] == '\t'))
      return BeginPass(line, number);
    if (section_ == Section::Code) {
      // The untrimmed line is stored, blank and comment lines included, because dropping one would
      // shift every later line number counted from the #line marker.
      code_->append(raw);
      code_->push_back('\n');
      return true;
    }
    if (line.empty() || line.substr(0, 2) == "//") return true;
    // Without this check, a line after a Pass line would be read as a header statement. Statements
    // are also not read once a #common section has begun, so Property and Instanced lines belong
    // before it.
    if (section_ == Section::PassHead)
      return Fail(number, "GLSL code must follow a #common, #vertex or #fragment line");
    return HeaderStatement(line, number);
  }

  bool HeaderStatement(std::string_view line, int number) {
    std::vector<std::string> words;
    if (!Tokenize(line, words, problem_)) return Fail(number, problem_);
    if (words.empty()) return true;
    const std::string& keyword = words[0];
    // Everything else depends on the Shader statement having been seen, so it is demanded before
    // the keyword is looked at further.
    if (!sawShader_) {
      if (keyword != "Shader") return Fail(number, "expected 'Shader \"Name\"' as the first statement");
      return ShaderStatement(words, number);
    }
    if (keyword == "Shader") return Fail(number, "a file holds one Shader");
    if (keyword == "Property") return PropertyStatement(words, number);
    if (keyword == "Instanced") return InstancedStatement(words, number);
    return Fail(number,
                Cat("unknown statement '", keyword, "' (expected Property, Instanced, #common or Pass)"));
  }

  bool ShaderStatement(const std::vector<std::string>& words, int number) {
    if (words.size() < 2 || words[1].empty()) return Fail(number, "Shader needs a quoted name");
    name_ = words[1];
    sawShader_ = true;
    // Settings after the name are applied in turn, so a repeated Queue takes its last value.
    for (size_t i = 2; i < words.size(); ++i) {
      std::string_view word = words[i];
      if (word.substr(0, 6) != "Queue=") return Fail(number, Cat("unknown shader setting '", word, "'"));
      auto queue = ParseQueue(word.substr(6));
      if (!queue) return Fail(number, Cat("bad render queue '", word.substr(6), "'"));
      queue_ = *queue;
    }
    return true;
  }

  static std::optional<int> ParseQueue(std::string_view s) {
    // A plain number is tried first and used as it is: Queue=2500 gives 2500.
    if (auto n = ParseInt(s)) return n;
    static const std::pair<std::string_view, int> kNames[] = {{"Background", RenderQueue::Background},
                                                              {"Geometry", RenderQueue::Geometry},
                                                              {"AlphaTest", RenderQueue::AlphaTest},
                                                              {"Transparent", RenderQueue::Transparent},
                                                              {"Overlay", RenderQueue::Overlay}};
    for (auto& [name, value] : kNames) {
      // No queue name is a prefix of another, so the first match is the right one and a bad
      // remainder can fail at once.
      if (s.substr(0, name.size()) != name) continue;
      std::string_view rest = s.substr(name.size());
      if (rest.empty()) return value;
      if (rest[0] != '+' && rest[0] != '-') return std::nullopt;
      auto offset = ParseInt(rest.substr(1));
      if (!offset) return std::nullopt;
      // Transparent-5 leaves -5 as the remainder; the 5 is parsed alone and subtracted from the
      // Transparent value.
      return rest[0] == '+' ? value + *offset : value - *offset;
    }
    return std::nullopt;
  }

  bool PropertyStatement(const std::vector<std::string>& words, int number) {
    if (words.size() < 3) return Fail(number, "Property needs a name and a type");
    ShaderPropertyInfo info;
    info.name = words[1];
    if (!IsIdentifier(info.name)) return Fail(number, Cat("'", info.name, "' is not a property name"));
    const std::string& type = words[2];
    // The size check above guarantees three words, so this range is valid and is empty when no
    // default is given.
    std::vector<std::string> args(words.begin() + 3, words.end());
    if (type == "float" || type == "int") {
      if (args.size() > 1) return Fail(number, Cat(type, " property takes one default value"));
      if (type == "float") {
        auto v = args.empty() ? std::optional<float>(0.0f) : ParseFloat(args[0]);
        if (!v) return Fail(number, Cat("'", args[0], "' is not a number"));
        info.type = PropertyType::Float;
        info.defaultValue = *v;
      } else {
        auto v = args.empty() ? std::optional<int>(0) : ParseInt(args[0]);
        if (!v) return Fail(number, Cat("'", args[0], "' is not an integer"));
        info.type = PropertyType::Int;
        info.defaultValue = *v;
      }
    } else if (type == "color" || type == "vector") {
      if (!args.empty() && args.size() != 4)
        return Fail(number, Cat(type, " property takes four default values"));
      // Values are given all four or not at all, so these defaults are either kept or fully
      // replaced. A color without values is opaque black (0, 0, 0, 1), a vector is all zero.
      float v[4] = {0, 0, 0, type == "color" ? 1.0f : 0.0f};
      for (size_t i = 0; i < args.size(); ++i) {
        auto f = ParseFloat(args[i]);
        if (!f) return Fail(number, Cat("'", args[i], "' is not a number"));
        v[i] = *f;
      }
      info.type = PropertyType::Vector;
      info.defaultValue = Vector4{v[0], v[1], v[2], v[3]};
    } else if (type == "texture") {
      if (args.size() > 1)
        return Fail(number, "texture property takes one default (white, black, gray or bump)");
      std::string def = args.empty() ? "white" : args[0];
      if (def == "white")
        info.defaultTexture = DefaultTexture::White;
      else if (def == "black")
        info.defaultTexture = DefaultTexture::Black;
      else if (def == "gray" || def == "grey")
        info.defaultTexture = DefaultTexture::Gray;
      else if (def == "bump")
        info.defaultTexture = DefaultTexture::Bump;
      else
        return Fail(number, Cat("unknown default texture '", def, "' (white, black, gray or bump)"));
      info.type = PropertyType::Texture;
      // A null pointer of the texture type still selects the Texture alternative of the variant;
      // which built-in texture to use is carried by defaultTexture.
      info.defaultValue = std::shared_ptr<TextureBase>();
    } else if (type == "matrix") {
      if (!args.empty()) return Fail(number, "matrix property takes no default (identity)");
      info.type = PropertyType::Matrix;
      info.defaultValue = Matrix4x4::identity();
    } else {
      return Fail(number,
                  Cat("unknown property type '", type, "' (float, int, color, vector, texture, matrix)"));
    }
    properties_.push_back(std::move(info));
    return true;
  }

  bool InstancedStatement(const std::vector<std::string>& words, int number) {
    if (words.size() < 2) return Fail(number, "Instanced needs property names");
    for (size_t i = 1; i < words.size(); ++i) {
      if (!IsIdentifier(words[i])) return Fail(number, Cat("'", words[i], "' is not a property name"));
      for (auto& n : instanced_)
        if (n == words[i]) return Fail(number, Cat("'", words[i], "' is already instanced"));
      // The count runs over all Instanced statements in the file: three names on one line and four
      // on the next fill the limit of 7, and an eighth fails.
      if (int(instanced_.size()) == Shader::kMaxInstancedProperties)
        return Fail(number, Cat("at most ", Shader::kMaxInstancedProperties, " instanced properties"));
      instanced_.push_back(words[i]);
    }
    return true;
  }

  bool BeginCode(std::string_view marker, int number) {
    if (!sawShader_) return Fail(number, "expected 'Shader \"Name\"' as the first statement");
    std::string* target = nullptr;
    // Before the first Pass only #common makes sense, and its code goes to every pass. After that,
    // a marker applies to the latest pass.
    if (passes_.empty()) {
      if (marker != "#common") return Fail(number, Cat(marker, " outside a Pass"));
      // Emptiness works as the seen flag because opening the section writes a #line marker at
      // once, even if no code follows.
      if (!globalCommon_.empty()) return Fail(number, "second shared #common section");
      target = &globalCommon_;
    } else {
      PendingPass& p = passes_.back();
      bool* seen = marker == "#vertex" ? &p.hasVertex : marker == "#fragment" ? &p.hasFragment : &p.hasCommon;
      if (*seen) return Fail(number, Cat("second ", marker, " section in pass '", p.name, "'"));
      *seen = true;
      target = marker == "#vertex" ? &p.vertex : marker == "#fragment" ? &p.fragment : &p.common;
    }
    // The code starts on the next line; compiler messages then name lines of this file.
    *target += Cat("#line ", number + 1, "\n");
    // This may point into the last element of passes_, so it is valid only until another pass is
    // added.
    code_ = target;
    section_ = Section::Code;
    return true;
  }

  bool BeginPass(std::string_view line, int number) {
    if (!sawShader_) return Fail(number, "expected 'Shader \"Name\"' as the first statement");
    if (!ClosePass()) return false;
    std::vector<std::string> words;
    if (!Tokenize(line, words, problem_)) return Fail(number, problem_);
    PendingPass pass;
    pass.line = number;
    size_t i = 1;
    if (words.size() > 1 && words[1].find('=') == std::string::npos) pass.name = words[i++];
    bool seenState[6] = {false, false, false, false, false, false};
    for (; i < words.size(); ++i) {
      std::string_view word = words[i];
      size_t eq = word.find('=');
      if (eq == std::string_view::npos || eq == 0 || eq + 1 == word.size())
        return Fail(number, Cat("pass setting '", word, "' is not Key=Value"));
      std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
      int slot = key == "LightMode" ? 0
                 : key == "Cull"    ? 1
                 : key == "ZWrite"  ? 2
                 : key == "ZTest"   ? 3
                 : key == "Blend"   ? 4
                 : key == "Outputs" ? 5
                                    : -1;
      if (slot < 0)
        return Fail(number, Cat("unknown pass setting '", key,
                                "' (LightMode, Cull, ZWrite, ZTest, Blend or Outputs)"));
      if (seenState[slot]) return Fail(number, Cat("pass setting '", key, "' given twice"));
      seenState[slot] = true;
      if (!PassSetting(pass, key, value, number)) return false;
    }
    passes_.push_back(std::move(pass));
    passClosed_ = false;
    section_ = Section::PassHead;
    code_ = nullptr;
    return true;
  }

  bool PassSetting(PendingPass& pass, std::string_view key, std::string_view value, int number) {
    RenderState& s = pass.state;
    if (key == "LightMode") {
      pass.lightMode = std::string(value);
    } else if (key == "Cull") {
      if (value == "Back")
        s.cull = CullMode::Back;
      else if (value == "Front")
        s.cull = CullMode::Front;
      else if (value == "Off")
        s.cull = CullMode::Off;
      else
        return Fail(number, Cat("Cull must be Back, Front or Off, not '", value, "'"));
    } else if (key == "ZWrite") {
      if (value != "On" && value != "Off")
        return Fail(number, Cat("ZWrite must be On or Off, not '", value, "'"));
      s.zWrite = value == "On";
    } else if (key == "ZTest") {
      static const std::pair<std::string_view, CompareFunction> kTests[] = {
          {"Less", CompareFunction::Less},       {"LEqual", CompareFunction::LessEqual},
          {"Equal", CompareFunction::Equal},     {"GEqual", CompareFunction::GreaterEqual},
          {"Greater", CompareFunction::Greater}, {"NotEqual", CompareFunction::NotEqual},
          {"Always", CompareFunction::Always},   {"Never", CompareFunction::Never},
          {"Off", CompareFunction::Always}};
      bool found = false;
      for (auto& [name, test] : kTests) {
        if (name == value) {
          s.zTest = test;
          found = true;
        }
      }
      if (!found) return Fail(number, Cat("unknown ZTest '", value, "'"));
    } else if (key == "Blend") {
      return BlendSetting(s, value, number);
    } else if (key == "Outputs") {
      auto outputs = ParseInt(value);
      if (!outputs || *outputs < 1 || *outputs > ShaderPass::kMaxColorOutputs)
        return Fail(number, Cat("Outputs must be 1 … ", ShaderPass::kMaxColorOutputs, ", not '", value, "'"));
      pass.colorOutputs = *outputs;
    }
    return true;
  }

  bool BlendSetting(RenderState& s, std::string_view value, int number) {
    s.blend = true;
    if (value == "Off") {
      // Rebuilds the state with blending off and neutral factors while keeping the cull and depth
      // settings already read, so the order of settings on the line does not matter. The values
      // are positional and must follow the field order of RenderState.
      s = RenderState{s.cull, s.zWrite, s.zTest, false, BlendFactor::One, BlendFactor::Zero};
    } else if (value == "Alpha") {
      s.blendSrc = BlendFactor::SrcAlpha, s.blendDst = BlendFactor::OneMinusSrcAlpha;
    } else if (value == "Premultiply") {
      s.blendSrc = BlendFactor::One, s.blendDst = BlendFactor::OneMinusSrcAlpha;
    } else if (value == "Additive") {
      s.blendSrc = BlendFactor::One, s.blendDst = BlendFactor::One;
    } else if (value == "Multiply") {
      // The source is scaled by the destination colour and the destination by zero, so with
      // factors summed 0.5 over 0.4 gives 0.2.
      s.blendSrc = BlendFactor::DstColor, s.blendDst = BlendFactor::Zero;
    } else {
      size_t comma = value.find(',');
      // A value without a comma leaves both factors empty and ends in the same error as an unknown
      // name. Only the first comma splits, so One,Zero,One fails on Zero,One.
      auto src = comma == std::string_view::npos ? std::nullopt : ParseBlendFactor(value.substr(0, comma));
      auto dst = comma == std::string_view::npos ? std::nullopt : ParseBlendFactor(value.substr(comma + 1));
      if (!src || !dst)
        return Fail(number, Cat("Blend must be Off, Alpha, Premultiply, Additive, Multiply or Src,Dst, not '",
                                value, "'"));
      s.blendSrc = *src, s.blendDst = *dst;
    }
    return true;
  }

  // Checks that the open pass has both stages.
  bool ClosePass() {
    if (passes_.empty() || passClosed_) return true;
    PendingPass& p = passes_.back();
    std::string label = p.name.empty() ? std::string("(unnamed)") : "'" + p.name + "'";
    // The error points at the Pass line, since the gap itself is noticed only at the next Pass or
    // at the end of the text.
    if (!p.hasVertex) return Fail(p.line, Cat("pass ", label, " has no #vertex section"));
    if (!p.hasFragment) return Fail(p.line, Cat("pass ", label, " has no #fragment section"));
    passClosed_ = true;
    return true;
  }

  std::string_view text_;
  std::string_view source_;
  std::string problem_;
  int errorLine_ = 0;
  bool sawShader_ = false;
  bool passClosed_ = false;
  Section section_ = Section::Header;
  // Where Code lines are appended: globalCommon_ or a section of the last pass. It is null before
  // the first marker and after each Pass line.
  std::string* code_ = nullptr;
  std::string name_;
  int queue_ = RenderQueue::Geometry;
  std::vector<ShaderPropertyInfo> properties_;
  std::vector<std::string> instanced_;
  std::string globalCommon_;
  std::vector<PendingPass> passes_;
};

}  // namespace

std::shared_ptr<Shader> Shader::Parse(std::string_view text, std::string_view sourceName,
                                      std::string* error) {
  // The parser lives only for this call and the Shader owns its strings, so the caller may release
  // the text afterwards.
  return ShaderParser(text, sourceName).Parse(error);
}

}  // namespace engine

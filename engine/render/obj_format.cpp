// OBJ reading and writing. The reader works on the text in place (no per-line strings) so that a model
// of 100 k vertices parses in a few milliseconds.
#include "engine/render/obj_format.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/platform/log.h"

namespace engine {

namespace {

// Converts between OBJ text and Mesh. Reading goes line by line: statements fill separate
// position, colour, uv and normal arrays, and each face corner is looked up in a hash table that
// gives equal index combinations one shared vertex. Build then expands those combinations into the
// parallel streams a Mesh needs. The first bad line ends the read with a message and no mesh.
// Writing goes the other way and uses one index for all the streams of a vertex.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// One line, consumed token by token.
struct LineCursor {
  // Both pointers look into the caller's text, which is not null-terminated at the line end, so
  // reads test p against end first.
  const char* p;
  const char* end;

  // A carriage return counts as space, so lines ending in CR LF parse like those ending in LF.
  void SkipSpace() {
    while (p < end && IsSpace(*p))
      ++p;
  }
  bool AtEnd() {
    SkipSpace();
    return p >= end;
  }
  std::string_view Token() {
    SkipSpace();
    const char* start = p;
    while (p < end && !IsSpace(*p))
      ++p;
    return {start, size_t(p - start)};
  }
  bool Float(float& out) {
    SkipSpace();
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (p < end && *p == '+') ++p;
    auto [next, ec] = std::from_chars(p, end, out);
    // The number must fill its whole token: "1.5" passes and "1.5x" fails.
    if (ec != std::errc() || (next < end && !IsSpace(*next))) return false;
    p = next;
    return true;
  }
};

// Zero-based indices into the position, uv and normal arrays, with -1 in t or n when the face gave
// none. Two corners become one mesh vertex only when all three are equal.
struct Corner {
  int v, t, n;
  bool operator==(const Corner&) const = default;
};
struct CornerHash {
  size_t operator()(const Corner& c) const {
    // Each field has its own multiplier, so the same numbers in another order usually hash
    // differently. The last shift folds high bits down into the low bits that the table mask
    // keeps.
    uint64_t h = uint64_t(uint32_t(c.v)) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(uint32_t(c.t)) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= (uint64_t(uint32_t(c.n)) + 0x165667B19E3779F9ull) * 0x94D049BB133111EBull;
    return size_t(h ^ (h >> 29));
  }
};

// A decimal index with an optional sign; at most 12 digits (far beyond any model).
bool ParseIndex(const char*& p, const char* end, long& out) {
  bool negative = p < end && *p == '-';
  if (negative || (p < end && *p == '+')) ++p;
  const char* start = p;
  long value = 0;
  while (p < end && *p >= '0' && *p <= '9' && p - start < 12)
    value = value * 10 + (*p++ - '0');
  // Fails when there are no digits, or when a digit is left over after the twelfth.
  if (p == start || (p < end && *p >= '0' && *p <= '9')) return false;
  out = negative ? -value : value;
  return true;
}

// Resolves a 1-based or negative (relative) OBJ index against `count` entries; -1 when out of range.
int ResolveIndex(long value, size_t count) {
  // With 5 entries, 1 gives 0, 5 gives 4 and -1 gives 4, while 0, 6 and -6 all give -1.
  long resolved = value > 0 ? value - 1 : long(count) + value;
  if (value == 0 || resolved < 0 || resolved >= long(count)) return -1;
  return int(resolved);
}

class ObjReader {
 public:
  ObjReader(std::string_view text, std::string_view sourceName) : text_(text), source_(sourceName) {}

  std::shared_ptr<Mesh> Read(std::string* error) {
    const char* p = text_.data();
    const char* end = p + text_.size();
    Reserve();
    int lineNumber = 0;
    while (p < end) {
      const char* lineEnd = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
      // The last line may lack a newline; it then runs to the end of the text.
      if (!lineEnd) lineEnd = end;
      ++lineNumber;
      LineCursor line{p, lineEnd};
      if (!ParseLine(line)) {
        std::string message = Cat(source_, ":", lineNumber, ": ", problem_);
        Log::Error(message);
        if (error) *error = std::move(message);
        return nullptr;
      }
      p = lineEnd + 1;
    }
    return Build();
  }

 private:
  bool Fail(std::string message) {
    problem_ = std::move(message);
    return false;
  }

  bool ParseLine(LineCursor& line) {
    std::string_view keyword = line.Token();
    if (keyword.empty() || keyword[0] == '#') return true;
    if (keyword == "v") return ParseVertex(line);
    if (keyword == "vn") return ParseFloats(line, normals_, 3, 3, "vn needs 3 numbers");
    if (keyword == "vt") return ParseFloats(line, uvs_, 2, 3, "vt needs 2 or 3 numbers");
    if (keyword == "f") return ParseFace(line);
    if (keyword == "usemtl") {
      line.SkipSpace();
      // The name is the rest of the line, not one token, so spaces inside it are kept.
      std::string_view name(line.p, size_t(line.end - line.p));
      while (!name.empty() && IsSpace(name.back()))
        name.remove_suffix(1);
      if (name.empty()) return Fail("usemtl needs a material name");
      // A new sub-mesh starts only if the current one has triangles. Otherwise it is just renamed,
      // so a usemtl before the first face names sub-mesh 0.
      if (!subMeshes_.back().indices.empty()) subMeshes_.emplace_back();
      subMeshes_.back().name = std::string(name);
      return true;
    }
    // Grouping, smoothing and material library statements are accepted and ignored.
    if (keyword == "o" || keyword == "g" || keyword == "s" || keyword == "mtllib") return true;
    return Fail(Cat("unknown statement '", keyword, "'"));
  }

  bool ParseVertex(LineCursor& line) {
    float values[7];
    int count = 0;
    while (!line.AtEnd()) {
      // Tested before the parse, so an eighth number cannot be written past the array.
      if (count == 7) return Fail("v takes at most 7 numbers (x y z r g b a)");
      if (!line.Float(values[count])) return Fail("v has a value that is not a number");
      ++count;
    }
    // Five numbers fit neither form and are refused. A fourth number alone is w, which is read and
    // dropped.
    if (count != 3 && count != 4 && count != 6 && count != 7)
      return Fail(Cat("v needs x y z, optionally w or r g b [a]; got ", count, " numbers"));
    positions_.push_back({values[0], values[1], values[2]});
    if (count >= 6) {
      // Colours may start partway through the file, so earlier vertices are filled in as white. If
      // the third vertex is the first with a colour, two white entries go in before it.
      if (colors_.size() < positions_.size() - 1) colors_.resize(positions_.size() - 1, Color{1, 1, 1, 1});
      colors_.push_back({values[3], values[4], values[5], count == 7 ? values[6] : 1.0f});
    }
    return true;
  }

  template <class Vec>
  bool ParseFloats(LineCursor& line, std::vector<Vec>& out, int minCount, int maxCount, const char* message) {
    float values[4] = {0, 0, 0, 0};
    int count = 0;
    while (!line.AtEnd()) {
      if (count == maxCount || !line.Float(values[count])) return Fail(message);
      ++count;
    }
    if (count < minCount) return Fail(message);
    // The element size picks two or three components, so a third vt number must parse but is not
    // stored.
    if constexpr (sizeof(Vec) == sizeof(Vector3))
      out.push_back({values[0], values[1], values[2]});
    else
      out.push_back({values[0], values[1]});
    return true;
  }

  // Reads "v", "v/t", "v//n" or "v/t/n".
  bool ParseCorner(std::string_view token, Corner& corner) {
    long parts[3] = {0, 0, 0};
    bool present[3] = {false, false, false};
    const char* p = token.data();
    const char* end = p + token.size();
    // Each pass reads one optional number and the slash after it. For "5//7" the first pass reads
    // 5, the second finds a slash at once and leaves the uv absent, and the third reads 7.
    for (int i = 0; i < 3; ++i) {
      if (p < end && *p != '/') {
        if (!ParseIndex(p, end, parts[i]))
          return Fail(Cat("face corner '", token, "' is not v, v/t, v//n or v/t/n"));
        present[i] = true;
      }
      if (p == end) break;
      if (*p != '/' || i == 2) return Fail(Cat("face corner '", token, "' is not v, v/t, v//n or v/t/n"));
      ++p;
    }
    if (!present[0]) return Fail(Cat("face corner '", token, "' has no vertex index"));
    // Indices resolve against what has been read so far, so a face can use only statements above
    // it, and -1 means the latest one.
    corner.v = ResolveIndex(parts[0], positions_.size());
    if (corner.v < 0) return Fail(Cat("face uses vertex ", parts[0], " of ", positions_.size()));
    corner.t = -1;
    corner.n = -1;
    if (present[1]) {
      corner.t = ResolveIndex(parts[1], uvs_.size());
      if (corner.t < 0) return Fail(Cat("face uses uv ", parts[1], " of ", uvs_.size()));
    }
    if (present[2]) {
      corner.n = ResolveIndex(parts[2], normals_.size());
      if (corner.n < 0) return Fail(Cat("face uses normal ", parts[2], " of ", normals_.size()));
    }
    return true;
  }

  bool ParseFace(LineCursor& line) {
    uint32_t first = 0, previous = 0;
    int count = 0;
    auto& indices = subMeshes_.back().indices;
    while (!line.AtEnd()) {
      Corner corner;
      if (!ParseCorner(line.Token(), corner)) return false;
      uint32_t index = VertexFor(corner);
      if (count == 0) {
        first = index;
      } else if (count >= 2) {
        // Polygons become a fan around the first corner, which keeps their winding: corners a b c
        // d give a b c and a c d.
        indices.push_back(first);
        indices.push_back(previous);
        indices.push_back(index);
      }
      previous = index;
      ++count;
    }
    if (count < 3) return Fail(Cat("face needs at least 3 corners, has ", count));
    return true;
  }

  // Sizes the arrays from a quick count of the statements, so the parse does not keep regrowing them.
  void Reserve() {
    size_t positions = 0, faces = 0;
    const char* p = text_.data();
    const char* end = p + text_.size();
    while (p < end) {
      // This is only an estimate. Lines that are indented or use a tab are not counted, and the
      // arrays then grow as needed.
      if (end - p > 1 && p[1] == ' ') {
        positions += p[0] == 'v';
        faces += p[0] == 'f';
      }
      const char* next = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
      p = next ? next + 1 : end;
    }
    positions_.reserve(positions);
    corners_.reserve(positions);
    subMeshes_.back().indices.reserve(faces * 3);
    // Two slots per expected vertex keep the table half empty, so it need not grow if each
    // position yields one vertex.
    GrowTable(positions * 2);
  }

  // Open-addressing table from corner to vertex index (slot value = index + 1; 0 is empty).
  void GrowTable(size_t minimum) {
    size_t size = 64;
    // The size stays a power of two so that size - 1 works as a mask; a minimum of 200 gives 256.
    while (size < minimum)
      size *= 2;
    if (size <= table_.size()) return;
    table_.assign(size, 0);
    // A corner's slot depends on the table size, so all are placed again. They are already
    // distinct, so finding an empty slot is enough.
    for (uint32_t i = 0; i < corners_.size(); ++i) {
      size_t slot = CornerHash()(corners_[i]) & (size - 1);
      while (table_[slot])
        slot = (slot + 1) & (size - 1);
      table_[slot] = i + 1;
    }
  }

  uint32_t VertexFor(const Corner& corner) {
    // At most half the slots are ever used, so the search below is sure to meet an empty one. 64
    // slots hold 32 corners, and the next call grows the table to 128.
    if ((corners_.size() + 1) * 2 > table_.size()) GrowTable(table_.size() * 2);
    const size_t mask = table_.size() - 1;
    size_t slot = CornerHash()(corner) & mask;
    while (uint32_t entry = table_[slot]) {
      // Different corners can share a hash, so the full corner is compared before its vertex is
      // reused.
      if (corners_[entry - 1] == corner) return entry - 1;
      slot = (slot + 1) & mask;
    }
    uint32_t index = uint32_t(corners_.size());
    table_[slot] = index + 1;
    corners_.push_back(corner);
    anyUv_ |= corner.t >= 0;
    anyNormal_ |= corner.n >= 0;
    return index;
  }

  // Makes one vertex per distinct corner. A position used with two normals appears twice, and one
  // that no face uses is left out. The sub-mesh data is moved out, so this runs once, at the end
  // of Read.
  std::shared_ptr<Mesh> Build() {
    auto mesh = std::make_shared<Mesh>();
    size_t n = corners_.size();
    std::vector<Vector3> positions(n);
    // A stream exists for all vertices or for none. If just some corners had a normal or uv, the
    // others keep the default value.
    std::vector<Vector3> normals(anyNormal_ ? n : 0);
    std::vector<Vector2> uvs(anyUv_ ? n : 0);
    std::vector<Color> colors(colors_.empty() ? 0 : n);
    // Vertices after the last coloured one have no entry yet; white fills them in so that the
    // lookup by c.v stays in range.
    if (!colors_.empty()) colors_.resize(positions_.size(), Color{1, 1, 1, 1});
    for (size_t i = 0; i < n; ++i) {
      const Corner& c = corners_[i];
      positions[i] = positions_[size_t(c.v)];
      if (anyNormal_ && c.n >= 0) normals[i] = normals_[size_t(c.n)];
      if (anyUv_ && c.t >= 0) uvs[i] = uvs_[size_t(c.t)];
      if (!colors.empty()) colors[i] = colors_[size_t(c.v)];
    }
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uvs));
    mesh->SetColors(std::move(colors));
    // A trailing usemtl with no faces after it adds no sub-mesh.
    if (subMeshes_.size() > 1 && subMeshes_.back().indices.empty()) subMeshes_.pop_back();
    mesh->SetSubMeshCount(int(subMeshes_.size()));
    for (size_t s = 0; s < subMeshes_.size(); ++s) {
      mesh->SetTriangles(std::move(subMeshes_[s].indices), int(s));
      mesh->SetSubMeshName(int(s), std::move(subMeshes_[s].name));
    }
    return mesh;
  }

  struct PendingSubMesh {
    std::vector<uint32_t> indices;
    std::string name;
  };

  // Views, not copies: the text and the source name must outlive the reader.
  std::string_view text_;
  std::string_view source_;
  std::string problem_;
  std::vector<Vector3> positions_;
  std::vector<Color> colors_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uvs_;
  std::vector<Corner> corners_;
  std::vector<uint32_t> table_;
  std::vector<PendingSubMesh> subMeshes_ = std::vector<PendingSubMesh>(1);
  bool anyUv_ = false;
  bool anyNormal_ = false;
};

void AppendFloats(std::string& out, const char* prefix, std::initializer_list<float> values) {
  out += prefix;
  char buf[32];
  for (float v : values) {
    // std::to_chars writes the shortest text that reads back as the same float, and does so
    // regardless of locale.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out += ' ';
    out.append(buf, end);
  }
  out += '\n';
}

}  // namespace

std::shared_ptr<Mesh> ReadObj(std::string_view text, std::string_view sourceName, std::string* error) {
  ObjReader reader(text, sourceName);
  auto mesh = reader.Read(error);
  if (mesh) {
    // "models/crate.obj" gives "crate". With no slash, npos + 1 wraps to 0 and the whole name is
    // used; with no ".obj", nothing is cut off.
    std::string_view base = sourceName.substr(sourceName.find_last_of('/') + 1);
    mesh->name = std::string(base.substr(0, base.rfind(".obj")));
  }
  return mesh;
}

// Expects streams that Validate accepts, because colours and face indices assume one entry per
// vertex. The second uv set is not written.
std::string WriteObj(const Mesh& mesh) {
  std::string out;
  out.reserve(size_t(mesh.vertexCount()) * 64);
  out += "# " + mesh.name + "\n";
  const bool hasColor = !mesh.colors().empty();
  for (int i = 0; i < mesh.vertexCount(); ++i) {
    const Vector3& p = mesh.vertices()[size_t(i)];
    if (hasColor) {
      const Color& c = mesh.colors()[size_t(i)];
      // Alpha is written only when it is not 1, since the reader fills in 1 when it is absent.
      if (c.a != 1.0f)
        AppendFloats(out, "v", {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
      else
        AppendFloats(out, "v", {p.x, p.y, p.z, c.r, c.g, c.b});
    } else {
      AppendFloats(out, "v", {p.x, p.y, p.z});
    }
  }
  for (const Vector2& t : mesh.uv())
    AppendFloats(out, "vt", {t.x, t.y});
  for (const Vector3& n : mesh.normals())
    AppendFloats(out, "vn", {n.x, n.y, n.z});
  const bool hasUv = !mesh.uv().empty(), hasNormal = !mesh.normals().empty();
  char buf[64];
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    std::string subName = mesh.subMeshName(s);
    // The reader splits sub-meshes only at usemtl, so unnamed ones get a made-up name such as
    // "submesh1" when there are several.
    if (subName.empty() && mesh.subMeshCount() > 1) subName = Cat("submesh", s);
    if (!subName.empty()) out += "usemtl " + subName + "\n";
    const auto& idx = mesh.GetTriangles(s);
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      out += 'f';
      for (size_t k = 0; k < 3; ++k) {
        // OBJ counts from 1, and one index serves all the streams: triangle 0 1 2 with uvs and
        // normals becomes "f 1/1/1 2/2/2 3/3/3".
        unsigned i = idx[t + k] + 1;
        if (hasUv && hasNormal)
          std::snprintf(buf, sizeof buf, " %u/%u/%u", i, i, i);
        else if (hasUv)
          std::snprintf(buf, sizeof buf, " %u/%u", i, i);
        else if (hasNormal)
          std::snprintf(buf, sizeof buf, " %u//%u", i, i);
        else
          std::snprintf(buf, sizeof buf, " %u", i);
        out += buf;
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace engine

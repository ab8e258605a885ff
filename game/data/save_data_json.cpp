// The saved document's writer (by hand, byte for byte) and its tolerant reader (on nlohmann::json).
#include "game/data/save_data_json.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// ---- Writer --------------------------------------------------------------------------------------------

namespace {

// Turns a SaveData into text and back by two separate paths. WriteSaveData appends straight into
// one string, using AppendName for the fixed field names and AppendJsonString, fed by DecodeUtf8,
// for texts and map keys. ReadSaveData parses the text into a tree and walks it with nested
// ObjectReaders that share one error string. Field names are spelled out on both sides, so a new
// or renamed field has to be changed in both, or its value is lost on the way through.
constexpr char kHex[] = "0123456789ABCDEF";

void AppendUnit(std::string& out, uint32_t unit) {
  out += "\\u";
  out += kHex[(unit >> 12) & 0xF];
  out += kHex[(unit >> 8) & 0xF];
  out += kHex[(unit >> 4) & 0xF];
  out += kHex[unit & 0xF];
}

// Decodes one code point at text[i], advancing i. Returns nullopt (advancing one byte) for a byte that
// does not start a well-formed sequence: a stray continuation, an overlong form, a surrogate, or a value
// above U+10FFFF.
std::optional<uint32_t> DecodeUtf8(std::string_view text, size_t& i) {
  // Goes through uint8_t because plain char may be signed, and a byte such as 0xE4 would then be
  // negative and pass as ASCII.
  const auto byte = [&](size_t k) { return uint8_t(text[k]); };
  uint8_t lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int length;
  uint32_t cp;
  uint32_t least;
  // The leading one bits give the length, and `least` is the smallest code point that needs it.
  // 0xE4 is 1110 0100: three bytes, with 0x4 as the top bits.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    ++i;
    return std::nullopt;
  }
  // Checked before the loop so that a sequence cut off by the end of the text is not read past it.
  if (i + size_t(length) > text.size()) {
    ++i;
    return std::nullopt;
  }
  for (int k = 1; k < length; ++k) {
    uint8_t next = byte(i + size_t(k));
    // Skips only the lead byte, so the byte that broke the sequence is decoded on its own: E4 41
    // gives one replacement and then "A".
    if ((next & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    // E4 B8 AD grows from 0x4 to 0x138 to 0x4E2D.
    cp = (cp << 6) | (next & 0x3F);
  }
  // C0 80 decodes to 0, below its least of 0x80, and is refused; the 80 left behind then fails as
  // a stray continuation.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return std::nullopt;
  }
  i += size_t(length);
  return cp;
}

template <class Int>
void AppendNumber(std::string& out, Int value) {
  // The longest uint64_t has 20 digits and the longest int32_t 11 characters with its sign, so
  // to_chars cannot run out of room.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// `"name":` — member names are the field names, plain ASCII.
void AppendName(std::string& out, std::string_view name) {
  out += '"';
  out += name;
  out += "\":";
}

void AppendText(std::string& out, const OptionalText& text) {
  if (text)
    AppendJsonString(out, *text);
  else
    out += "null";
}

// The comma goes before each record except the first, so an empty map gives {}. Keys are escaped,
// unlike field names, since a document read earlier may have brought in any text as a key.
template <class V, class WriteRecord>
void AppendMap(std::string& out, const RecordMap<V>& map, WriteRecord writeRecord) {
  out += '{';
  bool first = true;
  for (const auto& [key, record] : map) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, key);
    out += ':';
    writeRecord(record);
  }
  out += '}';
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  size_t i = 0;
  while (i < utf8.size()) {
    std::optional<uint32_t> cp = DecodeUtf8(utf8, i);
    if (!cp) {
      // DecodeUtf8 has already stepped past the bad byte, so the loop still moves forward.
      AppendUnit(out, 0xFFFD);
      continue;
    }
    // `continue` here goes on with the while loop; a `break` would fall into the general output
    // below and write the character twice.
    switch (*cp) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\b':
        out += "\\b";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\f':
        out += "\\f";
        continue;
      case '\r':
        out += "\\r";
        continue;
      default:
        break;
    }
    if (*cp >= 0x20 && *cp <= 0x7E) {
      out += char(*cp);
    } else if (*cp <= 0xFFFF) {
      AppendUnit(out, *cp);
    } else {
      uint32_t v = *cp - 0x10000;  // a surrogate pair, as UTF-16 holds it
      AppendUnit(out, 0xD800 + (v >> 10));
      AppendUnit(out, 0xDC00 + (v & 0x3FF));
    }
  }
  out += '"';
}

std::string WriteSaveData(const SaveData& data) {
  std::string out;
  out.reserve(256 + 48 * (data.dataGoods.size() + data.dataEquips.size()) + 128 * data.dataTasks.size());
  const UDataBase& base = data.dataBase;
  out += '{';
  AppendName(out, "dataBase");
  out += '{';
  AppendName(out, "nickname");
  AppendText(out, base.nickname);
  out += ',';
  AppendName(out, "avatarUrl");
  AppendText(out, base.avatarUrl);
  out += ',';
  AppendName(out, "unlockLevel");
  AppendNumber(out, base.unlockLevel);
  out += ',';
  AppendName(out, "gold");
  AppendNumber(out, base.gold);
  out += ',';
  AppendName(out, "money");
  AppendNumber(out, base.money);
  out += "},";

  AppendName(out, "dataSetting");
  out += '{';
  AppendName(out, "OperaValue");
  AppendNumber(out, data.dataSetting.OperaValue);
  out += ',';
  AppendName(out, "SoundValue");
  AppendNumber(out, data.dataSetting.SoundValue);
  // Only a left-handed player's document carries the key, so every other document reads as it always has.
  if (data.dataSetting.LeftHanded != 0) {
    out += ',';
    AppendName(out, "LeftHanded");
    AppendNumber(out, data.dataSetting.LeftHanded);
  }
  out += "},";

  AppendName(out, "dataGoods");
  AppendMap(out, data.dataGoods, [&](const UDataGoods& g) {
    out += '{';
    AppendName(out, "goodsID");
    AppendNumber(out, g.goodsID);
    out += ',';
    AppendName(out, "goodsCount");
    AppendNumber(out, g.goodsCount);
    out += '}';
  });
  out += ',';

  AppendName(out, "dataEquips");
  AppendMap(out, data.dataEquips, [&](const UDataEquip& e) {
    out += '{';
    AppendName(out, "equipId");
    AppendNumber(out, e.equipId);
    out += ',';
    AppendName(out, "equipCount");
    AppendNumber(out, e.equipCount);
    out += '}';
  });
  out += ',';

  AppendName(out, "dataTasks");
  AppendMap(out, data.dataTasks, [&](const UDataTask& t) {
    out += '{';
    AppendName(out, "taskType");
    AppendNumber(out, int32_t(t.taskType));
    out += ',';
    AppendName(out, "time");
    AppendNumber(out, t.time);
    out += ',';
    AppendName(out, "taskId");
    AppendNumber(out, t.taskId);
    out += ',';
    AppendName(out, "progress");
    AppendNumber(out, t.progress);
    out += ',';
    AppendName(out, "taskState");
    AppendNumber(out, t.taskState);
    out += '}';
  });
  out += '}';
  return out;
}

// ---- Reader --------------------------------------------------------------------------------------------

namespace {

// Member order in the stored text is free, but map keys keep the text's order. The document is parsed into
// plain (sorted) JSON objects, since an insertion-ordered one searches linearly on every insert and makes a
// large map quadratic to load; the three maps' key order is taken down while parsing.
using Json = nlohmann::json;
using KeyOrder = std::map<std::string, std::vector<std::string>, std::less<>>;

bool IsMapName(std::string_view name) {
  return name == "dataGoods" || name == "dataEquips" || name == "dataTasks";
}

// A reading pass that only notes the three maps' keys in the text's order (nlohmann's own parse callback
// rescans each parent object as a child ends, which is quadratic too).
struct KeyOrderPass : nlohmann::json_sax<Json> {
  KeyOrder order;
  std::string member;  // the root member being read
  int depth = 0;       // containers open

  bool key(string_t& name) override {
    if (depth == 1)
      member = name;
    else if (depth == 2 && IsMapName(member))
      order[member].push_back(name);
    return true;
  }
  bool start_object(std::size_t) override { return ++depth, true; }
  bool end_object() override { return --depth, true; }
  bool start_array(std::size_t) override { return ++depth, true; }
  bool end_array() override { return --depth, true; }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

// Reads the members of one JSON object into fields, remembering the first fault with its path.
class ObjectReader {
 public:
  ObjectReader(const Json& object, std::string path, std::string* error, const KeyOrder* order = nullptr)
      : object_(object), path_(std::move(path)), error_(error), order_(order) {}

  bool ok() const { return ok_; }

  // Null and missing differ: null clears the field, a missing member leaves the value it had.
  void Text(const char* name, OptionalText& field) {
    const Json* v = Member(name);
    if (!v) return;
    if (v->is_null())
      field.reset();
    else if (v->is_string())
      field = v->get<std::string>();
    else
      Fail(name, "a text or null", *v);
  }

  void Int32(const char* name, int32_t& field) {
    const Json* v = Member(name);
    if (!v) return;
    // The parser holds non-negative integers as unsigned and negative ones as signed. 3000000000
    // fails the limit here and goes on to Fail, as does 5.0, which is a float.
    if (v->is_number_unsigned()) {
      uint64_t n = v->get<uint64_t>();
      if (n <= uint64_t(std::numeric_limits<int32_t>::max())) {
        field = int32_t(n);
        return;
      }
    } else if (v->is_number_integer()) {
      int64_t n = v->get<int64_t>();
      if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
        field = int32_t(n);
        return;
      }
    }
    Fail(name, "a 32-bit integer", *v);
  }

  void UInt64(const char* name, uint64_t& field) {
    const Json* v = Member(name);
    if (!v) return;
    if (v->is_number_unsigned()) {
      field = v->get<uint64_t>();
    } else if (v->is_number_integer() && v->get<int64_t>() >= 0) {
      field = uint64_t(v->get<int64_t>());
    } else {
      Fail(name, "an unsigned integer", *v);
    }
  }

  // A nested object (or null, which leaves the defaults); `read` gets a reader for its members.
  template <class F>
  void Object(const char* name, F&& read) {
    const Json* v = Member(name);
    if (!v || v->is_null()) return;
    if (!v->is_object()) return Fail(name, "an object", *v);
    ObjectReader inner(*v, path_ + name + ".", error_);
    read(inner);
    // The inner reader has its own flag, so its fault must be handed up here, or the outer reader
    // would go on and the document would be accepted.
    if (!inner.ok()) ok_ = false;
  }

  // A map of records: every member of the object is one record, read by `read` into a default V.
  template <class V, class F>
  void Map(const char* name, RecordMap<V>& map, F&& read) {
    static const std::vector<std::string> kNone;
    auto keys = order_ ? order_->find(name) : KeyOrder::const_iterator{};
    const std::vector<std::string>& inOrder = order_ && keys != order_->end() ? keys->second : kNone;
    Object(name, [&](ObjectReader& members) {
      for (const std::string& key : inOrder) {
        if (!members.ok()) return;
        if (map.Find(key)) continue;  // a key given twice: its last value, in its first place
        const Json& value = members.object_.at(key);
        std::string where = members.path_ + key;
        if (!value.is_object()) {
          members.Fail(key.c_str(), "an object", value);
          return;
        }
        V record{};
        ObjectReader fields(value, where + ".", error_);
        read(fields, record);
        if (!fields.ok()) {
          members.ok_ = false;
          return;
        }
        map.Insert(key, record);
      }
    });
  }

 private:
  // After a fault this answers null for everything, so later reads do nothing and the first reason
  // stands.
  const Json* Member(const char* name) {
    if (!ok_) return nullptr;
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
  }

  void Fail(const char* name, const char* expected, const Json& got) {
    // Tests ok_ before clearing it below, so only the first fault is written. A gold of -5 gives
    // "dataBase.gold: expected an unsigned integer, got number -5".
    if (ok_ && error_) *error_ = path_ + name + ": expected " + expected + ", got " + got.type_name();
    if (ok_ && error_ && got.is_number()) *error_ += " " + got.dump();
    ok_ = false;
  }

  const Json& object_;
  std::string path_;
  std::string* error_;
  const KeyOrder* order_;
  bool ok_ = true;
};

}  // namespace

bool ReadSaveData(std::string_view text, SaveData* out, std::string* error) {
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  if (!root.is_object()) {
    if (error) *error = std::string("expected an object, got ") + root.type_name();
    return false;
  }

  KeyOrderPass keys;
  Json::sax_parse(text.begin(), text.end(), &keys);
  SaveData doc;
  ObjectReader reader(root, "", error, &keys.order);
  reader.Object("dataBase", [&](ObjectReader& r) {
    r.Text("nickname", doc.dataBase.nickname);
    r.Text("avatarUrl", doc.dataBase.avatarUrl);
    r.Int32("unlockLevel", doc.dataBase.unlockLevel);
    r.UInt64("gold", doc.dataBase.gold);
    r.UInt64("money", doc.dataBase.money);
  });
  reader.Object("dataSetting", [&](ObjectReader& r) {
    r.Int32("OperaValue", doc.dataSetting.OperaValue);
    r.Int32("SoundValue", doc.dataSetting.SoundValue);
    r.Int32("LeftHanded", doc.dataSetting.LeftHanded);
  });
  reader.Map("dataGoods", doc.dataGoods, [](ObjectReader& r, UDataGoods& g) {
    r.Int32("goodsID", g.goodsID);
    r.Int32("goodsCount", g.goodsCount);
  });
  reader.Map("dataEquips", doc.dataEquips, [](ObjectReader& r, UDataEquip& e) {
    r.Int32("equipId", e.equipId);
    r.Int32("equipCount", e.equipCount);
  });
  reader.Map("dataTasks", doc.dataTasks, [](ObjectReader& r, UDataTask& t) {
    int32_t type = int32_t(t.taskType);
    r.Int32("taskType", type);
    t.taskType = TaskType(type);
    r.Int32("time", t.time);
    r.Int32("taskId", t.taskId);
    r.Int32("progress", t.progress);
    r.Int32("taskState", t.taskState);
  });
  if (!reader.ok()) return false;
  *out = std::move(doc);
  return true;
}

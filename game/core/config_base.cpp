// Table rows: header parsing, cell parsing and the typed reads.
#include "game/core/config_base.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "engine/platform/log.h"

namespace Common {

namespace {

// Turns comma-separated table text into rows whose cells are parsed on demand. A header line
// becomes a ConfigColumns name list, InitData records where the named cells start in a data line,
// and GetConfigValue cuts a cell out by its column's index. The typed getters hand that text to
// the two number parsers, so a bad number is reported when it is read; the id is the exception,
// being parsed while the row is filled. Until InitData has succeeded, a row has no header and its
// cells read as empty text.
std::string_view Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
    ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
    --end;
  return text.substr(begin, end - begin);
}

// Strips one leading "+" unless a sign follows it, which from_chars would otherwise accept.
bool StripPlus(std::string_view* text) {
  // from_chars takes no leading "+" itself, so "+5" has to become "5" here. A lone "+" leaves
  // nothing and is refused.
  if (text->empty() || text->front() != '+') return true;
  text->remove_prefix(1);
  return !text->empty() && text->front() != '-' && text->front() != '+';
}

// Calls `each` with every "|"-separated element of `cell`.
template <class Each>
void ForEachElement(std::string_view cell, Each&& each) {
  // Empty elements are passed on too, so positions are kept: "1||3" yields "1", "" and "3".
  size_t start = 0;
  for (;;) {
    size_t bar = cell.find('|', start);
    if (bar == std::string_view::npos) {
      each(cell.substr(start));
      return;
    }
    each(cell.substr(start, bar - start));
    start = bar + 1;
  }
}

}  // namespace

// `*value` is written only on success, so a caller's default survives a refusal.
bool ParseConfigInt(std::string_view text, int32_t* value) {
  text = Trim(text);
  if (!StripPlus(&text) || text.empty()) return false;
  int32_t parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, 10);
  // from_chars stops quietly at the first character it can't use: "12abc" parses as 12 and is
  // refused only because `end` falls short. Overflow, such as 2147483648, comes back through `ec`.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  *value = parsed;
  return true;
}

bool ParseConfigFloat(std::string_view text, float* value) {
  text = Trim(text);
  if (!StripPlus(&text) || text.empty()) return false;
  float parsed = 0;
  // The general format takes both "1.5" and "1.5e3", with "." as the decimal point whatever the
  // locale.
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  // Refuses "inf" and "nan", which from_chars accepts but no designer means.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

std::shared_ptr<const ConfigColumns> ConfigColumns::Parse(std::string_view line, std::string* error,
                                                          std::shared_ptr<const std::string> text) {
  auto columns = std::make_shared<ConfigColumns>();
  columns->text_ = std::move(text);
  size_t start = 0;
  for (size_t index = 0;; ++index) {
    // "id,name(string),hp(int)" gives the names "id", "name" and "hp"; what follows "(" is
    // dropped. A trailing comma makes one more, empty cell, which is refused for having no "(".
    size_t comma = line.find(',', start);
    std::string_view cell = line.substr(start, comma == std::string_view::npos ? line.npos : comma - start);
    std::string_view name = cell;
    if (index > 0) {
      size_t paren = cell.find('(');
      if (paren == std::string_view::npos) {
        if (error)
          *error = engine::Cat("header cell ", index + 1, " \"", cell, "\" has no \"(\" after its name");
        return nullptr;
      }
      name = cell.substr(0, paren);
    }
    // IndexOf returns the first match, so a second column of the same name could not be reached.
    // Names are compared untrimmed, spaces included.
    if (columns->IndexOf(name) >= 0) {
      if (error) *error = engine::Cat("column \"", name, "\" appears twice in the header");
      return nullptr;
    }
    columns->names_.emplace_back(name);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return columns;
}

int ConfigColumns::IndexOf(std::string_view name) const {
  // Tables have a handful of columns: a scan beats hashing here.
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return int(i);
  return -1;
}

bool ConfigColumns::Holds(std::string_view view) const {
  if (!text_) return false;
  // std::less orders pointers into unrelated buffers, which the built-in < does not guarantee;
  // `view` may well come from another string.
  const std::less<const char*> before;
  const char* begin = text_->data();
  const char* end = begin + text_->size();
  // A view ending exactly at `end` counts as inside, as the last line does when no line break
  // follows it.
  return !before(view.data(), begin) && !before(end, view.data() + view.size());
}

bool ConfigBase::InitData(std::shared_ptr<const ConfigColumns> columns, std::string_view lineValue,
                          std::string* error) {
  // Clearing comes first and the members are set only after the last check, so each failure return
  // below leaves an empty row, even if this one was filled before.
  columns_.reset();
  line_ = {};
  ownLine_.clear();
  starts_.clear();
  id_ = 0;
  if (!columns) {
    if (error) *error = "the table has no header";
    return false;
  }

  // Finds where each cell the header names begins; later cells are ignored.
  const size_t count = columns->size();
  std::vector<uint32_t> starts;
  starts.reserve(count + 1);
  size_t start = 0;
  for (size_t j = 0; j < count; ++j) {
    // `start` passes the end only once the line's last cell is used up. With three columns, "1,2"
    // fails at j = 2, while "1,2," still has an empty third cell.
    if (start > lineValue.size()) {
      if (error) *error = engine::Cat("the line has ", j, " cells, the header has ", count);
      return false;
    }
    starts.push_back(uint32_t(start));
    size_t comma = lineValue.find(',', start);
    // The last cell is treated as if a comma stood just past the line's end, so the length formula
    // below fits it too.
    start = comma == std::string_view::npos ? lineValue.size() + 1 : comma + 1;
  }
  // For "7,ab,x" under two columns, `starts` is 0, 2, 5. Cell 1 then has 5 - 2 - 1 = 2 characters,
  // "ab"; the extra 1 is the comma.
  starts.push_back(uint32_t(start));  // one past the last kept cell's end

  int idColumn = columns->IndexOf("id");
  int32_t id = 0;
  if (idColumn < 0) {
    if (error) *error = "the header has no \"id\" column";
    return false;
  }
  std::string_view idText =
      lineValue.substr(starts[size_t(idColumn)], starts[size_t(idColumn) + 1] - starts[size_t(idColumn)] - 1);
  if (!ParseConfigInt(idText, &id)) {
    if (error) *error = engine::Cat("id \"", idText, "\" is not an integer");
    return false;
  }

  // Drops the ignored cells: "7,ab,x" with `start` at 5 keeps "7,ab". An id column was found, so
  // at least one cell was walked and `start` is 1 or more.
  line_ = lineValue.substr(0, start - 1);
  // A line inside the header's kept text can be viewed, since `columns_` keeps that text alive.
  // Any other line may vanish after the call, so the row copies it. This test has to precede the
  // move of `columns` below.
  if (!columns->Holds(line_)) {
    ownLine_.assign(line_);
    line_ = ownLine_;
  }
  starts_ = std::move(starts);
  columns_ = std::move(columns);
  id_ = id;
  return true;
}

bool ConfigBase::InitData(std::string_view lineKey, std::string_view lineValue, std::string* error) {
  // No table text is passed, so Holds() is false for this header and the row stores its own copy
  // of the line.
  std::shared_ptr<const ConfigColumns> columns = ConfigColumns::Parse(lineKey, error);
  if (!columns) {
    // Passing a null error pointer keeps the message Parse has already put in `*error`.
    InitData(std::shared_ptr<const ConfigColumns>(), lineValue, nullptr);  // leaves the row empty
    return false;
  }
  return InitData(std::move(columns), lineValue, error);
}

std::string_view ConfigBase::GetConfigValue(std::string_view conf_name) const {
  if (!columns_) return {};
  int index = columns_->IndexOf(conf_name);
  // An unknown column and an empty cell look the same to callers: both give empty text.
  if (index < 0) return {};
  uint32_t begin = starts_[size_t(index)];
  return line_.substr(begin, starts_[size_t(index) + 1] - begin - 1);
}

void ConfigBase::ReportBadCell(std::string_view column, std::string_view text, const char* kind) const {
  engine::Log::Error(
      engine::Cat(TypeName(), " ", id_, ": column ", column, " holds \"", text, "\", not ", kind));
}

std::string ConfigBase::GetString(std::string_view column) const {
  return std::string(GetConfigValue(column));
}

int32_t ConfigBase::GetInt(std::string_view column) const {
  std::string_view cell = GetConfigValue(column);
  int32_t value = 0;
  // A missing column or empty cell is reported here as well, because the parser refuses empty
  // text.
  if (!ParseConfigInt(cell, &value)) {
    ReportBadCell(column, cell, "an int");
    return 0;
  }
  return value;
}

float ConfigBase::GetFloat(std::string_view column) const {
  std::string_view cell = GetConfigValue(column);
  float value = 0;
  if (!ParseConfigFloat(cell, &value)) {
    ReportBadCell(column, cell, "a float");
    return 0;
  }
  return value;
}

std::vector<int32_t> ConfigBase::GetIntArray(std::string_view column) const {
  std::string_view cell = GetConfigValue(column);
  std::vector<int32_t> values;
  // Needed before the split, which would hand over one empty element and yield {0} instead of an
  // empty array.
  if (cell.empty()) {
    ReportBadCell(column, cell, "an int array");
    return values;
  }
  bool bad = false;
  ForEachElement(cell, [&](std::string_view element) {
    int32_t value = 0;
    // A bad element keeps its slot as 0, so "1|x|3" becomes {1, 0, 3}. The flag holds the report
    // back until after the split, giving one message per cell however many elements are bad.
    if (!ParseConfigInt(element, &value)) bad = true;
    values.push_back(value);
  });
  if (bad) ReportBadCell(column, cell, "an int array");
  return values;
}

std::vector<float> ConfigBase::GetFloatArray(std::string_view column) const {
  std::string_view cell = GetConfigValue(column);
  std::vector<float> values;
  if (cell.empty()) {
    ReportBadCell(column, cell, "a float array");
    return values;
  }
  // Same scheme as GetIntArray: zeros stand in for bad elements, and the cell is reported once.
  bool bad = false;
  ForEachElement(cell, [&](std::string_view element) {
    float value = 0;
    if (!ParseConfigFloat(element, &value)) bad = true;
    values.push_back(value);
  });
  if (bad) ReportBadCell(column, cell, "a float array");
  return values;
}

std::vector<std::string> ConfigBase::GetStringArray(std::string_view column) const {
  std::vector<std::string> values;
  ForEachElement(GetConfigValue(column), [&](std::string_view element) { values.emplace_back(element); });
  return values;
}

}  // namespace Common

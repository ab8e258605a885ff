#pragma once
// Table rows. A table is comma-separated text: line 0 is a title nobody reads, line 1 the header, and every
// later non-empty line one row. ConfigColumns is a table's header, shared by all of its rows; ConfigBase
// is one row, kept as text and parsed on every typed read; ConfigRow<T> gives a row class its file and name.
//
// Cells have no quoting: a cell never holds a comma or a line break. Array cells separate their elements
// with "|". A numeric read of a cell that is not a number logs an error and reads as 0.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Common {

// The column names of one table in header order, and optionally the table's whole text, which rows then
// view instead of copying their lines.
class ConfigColumns {
 public:
  // Parses header line `line`: the first cell is a name as it stands, every later cell is "name(type...)".
  // Returns nullptr and sets *error when a later cell has no "(" or a name appears twice. `text`, when
  // given, is kept for the rows whose lines lie inside it.
  static std::shared_ptr<const ConfigColumns> Parse(std::string_view line, std::string* error,
                                                    std::shared_ptr<const std::string> text = nullptr);

  size_t size() const { return names_.size(); }
  const std::string& name(size_t index) const { return names_[index]; }
  // The column's index, or -1 when the table has no such column.
  int IndexOf(std::string_view name) const;
  // True if `view` lies inside the kept table text.
  bool Holds(std::string_view view) const;

 private:
  std::vector<std::string> names_;
  std::shared_ptr<const std::string> text_;
};

// Strict cell parsers shared by the getters and the loader. Surrounding spaces and tabs and a leading "+"
// are accepted; anything else that is not a whole number in range is refused.
bool ParseConfigInt(std::string_view text, int32_t* value);
bool ParseConfigFloat(std::string_view text, float* value);

class ConfigBase {
 public:
  ConfigBase() = default;
  virtual ~ConfigBase() = default;
  ConfigBase(const ConfigBase&) = delete;
  ConfigBase& operator=(const ConfigBase&) = delete;

  // Fills the row from an already parsed header and one data line. Returns false and sets *error (when
  // given) if the line has fewer cells than the header or its "id" cell is not an integer; the row is then
  // left empty.
  virtual bool InitData(std::shared_ptr<const ConfigColumns> columns, std::string_view lineValue,
                        std::string* error = nullptr);
  // Same from the header's text, for a row read on its own.
  bool InitData(std::string_view lineKey, std::string_view lineValue, std::string* error = nullptr);

  // The cell text of column `conf_name`, or "" when the row has no such column. The view lives as long
  // as the row.
  virtual std::string_view GetConfigValue(std::string_view conf_name) const;
  // The table's asset path, "BundleRes/Config/<file>"; "" for the base.
  virtual std::string GetPath() const { return {}; }
  // The row class's name as written in messages.
  virtual std::string_view TypeName() const { return "ConfigBase"; }

  int32_t ID() const { return id_; }

  // Typed reads of a column, parsed anew each call.
  std::string GetString(std::string_view column) const;
  int32_t GetInt(std::string_view column) const;
  float GetFloat(std::string_view column) const;
  // An empty cell reads as an empty array (logged for numbers); a bad element reads as 0 so that
  // index-aligned columns stay aligned.
  std::vector<int32_t> GetIntArray(std::string_view column) const;
  std::vector<float> GetFloatArray(std::string_view column) const;
  std::vector<std::string> GetStringArray(std::string_view column) const;

 protected:
  static std::string TablePath(std::string_view file) { return "BundleRes/Config/" + std::string(file); }

 private:
  void ReportBadCell(std::string_view column, std::string_view text, const char* kind) const;

  std::shared_ptr<const ConfigColumns> columns_;
  std::string_view line_;         // the data line, cut after the last cell the header names
  std::string ownLine_;           // line_'s storage when the header does not keep the table text
  std::vector<uint32_t> starts_;  // start of cell j in line_; one extra entry one past the end + 1
  int32_t id_ = 0;
};

// Base of every row class: Row declares kTypeName ("Config_Food") and kFile ("Config_Food.csv").
template <class Row>
class ConfigRow : public ConfigBase {
 public:
  std::string GetPath() const override { return TablePath(Row::kFile); }
  std::string_view TypeName() const override { return Row::kTypeName; }
};

}  // namespace Common

// The text form of a run's record.
#include "game/bot/run_record.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

namespace bot {

namespace {

// Converts a run record to text and back, one item per line: the magic line, header fields led by
// a keyword, entries led by a frame number, and a closing end line when the frame count is known.
// Format joins the pieces that FormatHeader, FormatEntry and FormatEnd produce. Parse walks the
// text line by line and stops at the first error, naming its line. Number underlies the numeric
// fields and accepts a value only if it uses up the whole text.
template <class T>
bool Number(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string Double(double v) {
  char buf[40];
  // to_chars writes the shortest text that reads back as the same double, whatever the locale, so
  // 0.02 stays "0.02" and the step survives the round trip exactly.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? end : buf);
}

// The first word and the rest of a line, trimmed.
std::pair<std::string_view, std::string_view> Split(std::string_view line) {
  size_t cut = line.find(' ');
  if (cut == std::string_view::npos) return {line, {}};
  std::string_view rest = line.substr(cut + 1);
  while (!rest.empty() && rest.front() == ' ')
    rest.remove_prefix(1);
  return {line.substr(0, cut), rest};
}

}  // namespace

std::string RunRecord::FormatHeader() const {
  std::string out;
  out += std::string(kMagic) + "\n";
  if (!gameVersion.empty()) out += "game " + gameVersion + "\n";
  out += "seed " + std::to_string(seed) + "\n";
  out += "fixed-dt " + Double(fixedDelta) + "\n";
  out += "scene " + scene + "\n";
  out += "clock " + std::to_string(clock) + "\n";
  if (userData) out += "userdata " + nlohmann::json(*userData).dump() + "\n";
  if (language) out += "language " + std::to_string(*language) + "\n";
  if (mode != "solo") out += "mode " + mode + "\n";
  if (!inputMapping.empty()) {
    auto mapping = nlohmann::json::parse(inputMapping, nullptr, false);
    if (!mapping.is_discarded()) out += "mapping " + mapping.dump() + "\n";
  }
  if (screenWidth > 0 && screenHeight > 0)
    out += "screen " + std::to_string(screenWidth) + " " + std::to_string(screenHeight) + "\n";
  if (leaderboard) out += "leaderboard " + nlohmann::json(*leaderboard).dump() + "\n";
  return out;
}

std::string RunRecord::FormatDelta(int frame, double seconds) {
  return std::to_string(frame) + " dt " + Double(seconds) + "\n";
}

std::string RunRecord::FormatEntry(const Entry& entry) {
  std::string out = std::to_string(entry.frame) + " ";
  if (auto* event = std::get_if<engine::InputEvent>(&entry.what))
    out += engine::EncodeInputEvent(*event);
  else
    out += "call " + std::get<GameCommand>(entry.what).Encode();
  return out + "\n";
}

std::string RunRecord::FormatEnd(int frameCount) {
  return "end " + std::to_string(frameCount) + "\n";
}

std::string RunRecord::Format() const {
  std::string out = FormatHeader();
  // In frame order, each frame's length after its entries, as a recording writes them.
  size_t next = 0;
  for (size_t frame = 0; frame < frameDeltas.size(); ++frame) {
    for (; next < entries.size() && entries[next].frame <= int(frame); ++next)
      out += FormatEntry(entries[next]);
    out += FormatDelta(int(frame), frameDeltas[frame]);
  }
  for (; next < entries.size(); ++next)
    out += FormatEntry(entries[next]);
  if (frames >= 0) out += FormatEnd(frames);
  return out;
}

std::optional<RunRecord> RunRecord::Parse(std::string_view text, std::string& error) {
  RunRecord record;
  int lineNo = 0;
  bool sawMagic = false, ended = false;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  while (!text.empty()) {
    size_t cut = text.find('\n');
    std::string_view line = text.substr(0, cut);
    text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
    ++lineNo;
    while (!line.empty() && line.back() == '\r')  // a Windows line end, however many times over
      line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ')
      line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    if (!sawMagic) {
      if (line != kMagic)
        return fail("not a run record (it must start with \"" + std::string(kMagic) + "\")");
      sawMagic = true;
      continue;
    }
    if (ended) return fail("nothing may follow the end line");
    auto [word, rest] = Split(line);
    if (word == "game") {
      if (rest.empty() || std::any_of(rest.begin(), rest.end(), [](char c) { return c <= ' ' || c > '~'; }))
        return fail("bad game version");
      record.gameVersion = std::string(rest);
    } else if (word == "seed") {
      if (!Number(rest, record.seed)) return fail("bad seed");
    } else if (word == "fixed-dt") {
      if (!Number(rest, record.fixedDelta) || !(record.fixedDelta >= 0 && record.fixedDelta <= 1))
        return fail("bad fixed-dt");
    } else if (word == "scene") {
      if (rest.empty()) return fail("no scene name");
      record.scene = std::string(rest);
    } else if (word == "clock") {
      if (!Number(rest, record.clock)) return fail("bad clock");
    } else if (word == "userdata") {
      auto value = nlohmann::json::parse(rest, nullptr, false);
      if (value.is_discarded() || !value.is_string()) return fail("userdata is not a JSON string");
      record.userData = value.get<std::string>();
    } else if (word == "language") {
      int language = 0;
      if (!Number(rest, language)) return fail("bad language");
      record.language = language;
    } else if (word == "mode") {
      if (rest != "solo" && rest != "versus") return fail("bad mode (solo or versus)");
      record.mode = std::string(rest);
    } else if (word == "mapping") {
      auto value = nlohmann::json::parse(rest, nullptr, false);
      if (value.is_discarded() || !value.is_object()) return fail("mapping is not a JSON object");
      record.inputMapping = std::string(rest);
    } else if (word == "screen") {
      auto [w, h] = Split(rest);
      if (!Number(w, record.screenWidth) || !Number(h, record.screenHeight) || record.screenWidth <= 0 ||
          record.screenHeight <= 0 || record.screenWidth > 16384 || record.screenHeight > 16384)
        return fail("bad screen size");
    } else if (word == "leaderboard") {
      auto value = nlohmann::json::parse(rest, nullptr, false);
      if (value.is_discarded() || !value.is_string()) return fail("leaderboard is not a JSON string");
      record.leaderboard = value.get<std::string>();
    } else if (word == "end") {
      if (!Number(rest, record.frames) || record.frames < 0) return fail("bad frame count");
      if ((!record.entries.empty() && record.entries.back().frame > record.frames) ||
          int(record.frameDeltas.size()) > record.frames)
        return fail("the run ends before its last entry");
      ended = true;
    } else {
      Entry entry;
      if (!Number(word, entry.frame) || entry.frame < 0)
        return fail("unknown line \"" + std::string(line) + "\"");
      if (!record.entries.empty() && entry.frame < record.entries.back().frame)
        return fail("frame " + std::to_string(entry.frame) + " comes after frame " +
                    std::to_string(record.entries.back().frame));
      auto [kind, what] = Split(rest);
      if (kind == "dt") {
        double seconds = 0;
        if (!Number(what, seconds) || !(seconds >= 0 && seconds <= 10)) return fail("bad frame length");
        if (entry.frame != int(record.frameDeltas.size()))
          return fail("the length of frame " + std::to_string(record.frameDeltas.size()) + " is missing");
        record.frameDeltas.push_back(seconds);
        continue;
      }
      if (kind == "call") {
        auto command = GameCommand::Decode(what);
        if (!command) return fail("unknown game command \"" + std::string(what) + "\"");
        entry.what = *command;
      } else {
        auto event = engine::DecodeInputEvent(rest);
        if (!event) return fail("not an input event: \"" + std::string(rest) + "\"");
        entry.what = *event;
      }
      record.entries.push_back(entry);
    }
  }
  if (!sawMagic) {
    error = "empty: not a run record";
    return std::nullopt;
  }
  return record;
}

}  // namespace bot

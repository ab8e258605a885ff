#pragma once
// How the data layer's log lines spell a flag.

inline const char* BoolText(bool value) {
  return value ? "True" : "False";
}

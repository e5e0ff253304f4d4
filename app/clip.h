// Outside text as echoed in a message: a stray megabyte argument or line is never printed whole.
#pragma once
#include <string>

inline std::string Clip(const std::string& s, size_t max = 64) {
    return s.size() <= max ? s : s.substr(0, max) + "...";
}

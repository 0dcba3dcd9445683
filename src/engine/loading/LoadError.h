#pragma once
#include <string>
#include <vector>

// 1-based line and column in a file; 0 when unknown.
struct FileMark {
  int line = 0;
  int column = 0;
};

// One problem found while reading a data file, reported as FILE:LINE:COLUMN: message.
struct LoadError {
  std::string file;
  int line = 0;    // 1-based; 0 when unknown
  int column = 0;  // 1-based; 0 when unknown
  std::string message;
  std::string text() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
  }
};
using LoadErrors = std::vector<LoadError>;

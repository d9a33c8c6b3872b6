// A JSON file read back by the system Python's json module, the independent reader the
// tests check the JSON writers against. Qt-free; included as "tests/support/pythonjson.hpp".
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace velmor::testsupport {

inline const char* systemPython = "/usr/bin/python3";

// json.dumps of `expression` evaluated on the document `d` read from path, or
// "FAILED: ..." when Python refuses the file; nullopt without the system Python.
inline std::optional<std::string> pythonJson(const std::string& path,
                                             const std::string& expression) {
  if (!std::filesystem::exists(systemPython)) return std::nullopt;
  const std::string script =
      "import json, sys\n"
      "try:\n"
      "    d = json.load(open(sys.argv[1]), parse_constant=lambda c: 1 / 0)\n"
      "    print(json.dumps(eval(sys.argv[2])))\n"
      "except Exception as e:\n"
      "    print('FAILED:', type(e).__name__, e)\n";
  const auto quoted = [](const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  const std::string command = std::string(systemPython) + " -c " + quoted(script) + ' ' +
                              quoted(path) + ' ' + quoted(expression) + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace velmor::testsupport

// The services layer's log: every line goes to the engine log (subject to its on/off switch) and,
// unfiltered, to the maker's Android plug-in ("logMessage", "logWarning", "logError"). Secrets are
// masked before either sees a line. Any thread.
#pragma once

#include <exception>
#include <string>
#include <string_view>

class MonetizationLogger {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  // Two error lines: the message, then the exception's trace. C++ keeps no stack trace in an
  // exception, so the trace line is its type and text, followed by any nested exceptions.
  static void LogException(std::string_view message, const std::exception& e);
  static void LogException(std::string_view message, std::exception_ptr e);

  // The trace line LogException writes for `e`.
  static std::string Describe(std::exception_ptr e);
};

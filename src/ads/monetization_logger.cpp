/*
 * Redacts each line once, then sends the same text to the engine log and, when a bridge is
 * installed, to the Android plug-in. The public calls differ in the level they hand to Write.
 * Exceptions become text through DescribeInto, which follows the chain of nested exceptions; both
 * LogException overloads write the message first and the trace second.
 */
#include "ads/monetization_logger.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/android/android_bridge.h"
#include "platform/engine/log/log.h"
#include "platform/sdk/redactor.h"

namespace {

enum class Level { Message, Warning, Error };

// The plug-in handle is the bridge installed at start-up; taken per line so a line written from a
// service thread keeps it alive for the call.
void Write(Level level, std::string_view message) {
  const std::string line = sdk::Redactor::Redact(message);
  switch (level) {
    case Level::Message:
      engine::Log::Info(line);
      break;
    case Level::Warning:
      engine::Log::Warning(line);
      break;
    case Level::Error:
      engine::Log::Error(line);
      break;
  }
  std::shared_ptr<android::AndroidBridge> plugin = android::Bridge::Shared();
  if (!plugin) return;
  switch (level) {
    case Level::Message:
      plugin->LogMessage(line);
      break;
    case Level::Warning:
      plugin->LogWarning(line);
      break;
    case Level::Error:
      plugin->LogError(line);
      break;
  }
}

// The demangler allocates its result with malloc, hence std::free as the deleter. On failure the
// raw type name is used.
std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                  std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

void DescribeInto(const std::exception& e, std::string& out, int depth) {
  if (depth > 0) out += "\n  caused by ";
  out += Demangle(typeid(e).name()) + ": " + e.what();
  // Depth counts from 0, so a trace describes at most nine exceptions; a longer chain is cut here
  // without a note.
  if (depth >= 8) return;
  try {
    // Returns normally when e is not a std::nested_exception, which ends the recursion.
    std::rethrow_if_nested(e);
  } catch (const std::exception& inner) {
    DescribeInto(inner, out, depth + 1);
  } catch (...) {
    out += "\n  caused by an exception of unknown type";
  }
}

}  // namespace

void MonetizationLogger::Log(std::string_view message) {
  Write(Level::Message, message);
}
void MonetizationLogger::LogWarning(std::string_view message) {
  Write(Level::Warning, message);
}
void MonetizationLogger::LogError(std::string_view message) {
  Write(Level::Error, message);
}

std::string MonetizationLogger::Describe(std::exception_ptr e) {
  if (!e) return "no exception";
  try {
    // An exception_ptr gives no direct access to its object, so it is thrown again and caught by
    // type.
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    std::string out;
    DescribeInto(ex, out, 0);
    return out;
  } catch (...) {
    return "an exception of unknown type";
  }
}

void MonetizationLogger::LogException(std::string_view message, const std::exception& e) {
  LogError(message);
  std::string trace;
  DescribeInto(e, trace, 0);
  LogError(trace);
}

void MonetizationLogger::LogException(std::string_view message, std::exception_ptr e) {
  LogError(message);
  LogError(Describe(e));
}

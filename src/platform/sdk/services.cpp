/*
 * Holds the one process-wide ServiceSet; Install and Reset replace it whole, dropping the old
 * set's shared pointers.
 */
#include "platform/sdk/services.h"

namespace sdk {
namespace {

ServiceSet& Current() {
  static ServiceSet set;
  return set;
}

}  // namespace

void Services::Install(ServiceSet set) {
  Current() = std::move(set);
}
void Services::Reset() {
  Current() = ServiceSet{};
}
const ServiceSet& Services::Get() {
  return Current();
}

}  // namespace sdk
